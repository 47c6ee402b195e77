#!/usr/bin/env bash
# clipboard.sh -- 10 MB through CLIPBOARD, drev to xclip and xclip to drev,
# each against xclip to xclip in the same run; the same at 1 and 50 MB to
# show the cost is linear; and a clipboard made of 100,000 appends against
# one made of a single append of the same text.
#
# Usage: bench/clipboard.sh [build-dir] (default: build); RUNS=n sets the
# number of runs of each measurement (default 5; the median is printed).
#
# drev serves in the toolkit's 4000-byte pieces, so a 10 MB value takes
# about 2,600 INCR round trips with the reader, while xclip serves in
# pieces as large as a request may be. For scale the run also times xsel
# serving xclip: another server of small pieces.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/zubench.XXXXXX")
xpid=
cleanup() {
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
for tool in xclip xsel; do
    command -v $tool >/dev/null || { echo "clipboard: $tool is not installed"; exit 0; }
done

if [ -z "${DISPLAY:-}" ]; then
    exec 3>"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    exec 3>&-
    for _ in $(seq 1 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/displayfd")"
fi
export ZU_LIBRARY="$here/../library"
export HOME="$work"

# serve.tcl MB APPENDS -- fills the clipboard with MB megabytes of text in
# APPENDS appends, says "ready" and serves until standard input closes.
cat >"$work/serve.tcl" <<'TCL'
wm withdraw .
lassign $argv mb appends
set total [expr {$mb * 1000000}]
set line [string repeat "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/=\n" 1]
set piece [string repeat $line [expr {$total / $appends / [string length $line] + 1}]]
set piece [string range $piece 0 [expr {$total / $appends - 1}]]
clipboard clear
for {set i 0} {$i < $appends} {incr i} { clipboard append $piece }
update
puts ready
flush stdout
fileevent stdin readable exit
vwait forever
TCL

# get.tcl RUNS -- times clipboard get of what another client offers;
# prints the median in ms and the size.
cat >"$work/get.tcl" <<'TCL'
wm withdraw .
set times {}
for {set i 0} {$i < [lindex $argv 0]} {incr i} {
    set t0 [clock microseconds]
    set v [clipboard get -type UTF8_STRING]
    lappend times [expr {([clock microseconds] - $t0) / 1000.0}]
}
puts "[lindex [lsort -real $times] [expr {[llength $times] / 2}]] [string length $v]"
exit
TCL

# median_ms cmd... -- runs the command $runs times, prints the median in ms.
median_ms() {
    local times=()
    for _ in $(seq 1 "$runs"); do
        local t0 t1
        t0=$(date +%s%N)
        "$@" >/dev/null 2>&1 </dev/null
        t1=$(date +%s%N)
        times+=($(( (t1 - t0) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f\n", a[int((NR+1)/2)]/1000}'
}

# drev_serves MB APPENDS -- median ms for xclip to read drev's clipboard.
drev_serves() {
    local fifo="$work/in.$1.$2"
    mkfifo "$fifo"
    "$build/drev" "$work/serve.tcl" "$1" "$2" <"$fifo" >"$work/ready" &
    local pid=$!
    exec 4>"$fifo"
    for _ in $(seq 1 600); do grep -q ready "$work/ready" 2>/dev/null && break; sleep 0.05; done
    median_ms xclip -o -selection clipboard
    exec 4>&-
    wait $pid 2>/dev/null || true
    rm -f "$fifo" "$work/ready"
}

# xclip_file MB -- a file of MB megabytes of text.
xclip_file() {
    local f="$work/data.$1"
    [ -f "$f" ] || head -c $(( $1 * 750000 )) /dev/urandom | base64 -w 76 | head -c $(( $1 * 1000000 )) >"$f"
    echo "$f"
}

# offer TOOL MB -- TOOL takes CLIPBOARD with MB megabytes.
offer() {
    local f
    f=$(xclip_file "$2")
    if [ "$1" = xclip ]; then
        xclip -i -selection clipboard <"$f" >/dev/null 2>&1
    else
        xsel -i --clipboard <"$f" >/dev/null 2>&1
    fi
    sleep 0.3
}

offer xclip 10
base=$(median_ms xclip -o -selection clipboard)
offer xsel 10
xsel_ms=$(median_ms xclip -o -selection clipboard)
to_xclip=$(drev_serves 10 1)
offer xclip 10
read -r from_xclip size <<<"$("$build/drev" "$work/get.tcl" "$runs")"

awk -v b="$base" -v t="$to_xclip" -v f="$from_xclip" -v s="$xsel_ms" 'BEGIN {
    printf "clipboard 10 MB: xclip to xclip %.1f ms; drev to xclip %.1f ms, ratio %.2f; xclip to drev %.1f ms, ratio %.2f\n", b, t, t / b, f, f / b
    printf "clipboard 10 MB: for scale, xsel (small pieces) to xclip %.1f ms, ratio %.2f\n", s, s / b
}'

# Linear in the size: ms per MB at 1, 10 and 50 MB, each way.
line="clipboard ms per MB (drev to xclip / xclip to drev):"
for mb in 1 10 50; do
    t=$(drev_serves $mb 1)
    offer xclip $mb
    read -r f _ <<<"$("$build/drev" "$work/get.tcl" "$runs")"
    line="$line $(awk -v t="$t" -v f="$f" -v m="$mb" 'BEGIN { printf "%d MB %.1f/%.1f;", m, t / m, f / m }')"
done
echo "$line"

# 100,000 appends against one.
one=$(drev_serves 10 1)
many=$(drev_serves 10 100000)
awk -v o="$one" -v m="$many" 'BEGIN {
    printf "clipboard 10 MB in 100000 appends %.1f ms against one append %.1f ms; ratio %.2f\n", m, o, m / o
}'
