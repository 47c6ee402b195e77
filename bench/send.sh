#!/usr/bin/env bash
# send.sh -- the round trip of "send" with a trivial script between two
# drev processes, against two raw Xlib clients exchanging a small property
# each way in the same run (build/bench/xlib_propping); then the same send
# with 100 names in the registry instead of 2.
#
# Usage: bench/send.sh [build-dir] (default: build); N=n sets the number of
# round trips per measurement (default 2000).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
n=${N:-2000}
work=$(mktemp -d "${TMPDIR:-/tmp}/zubench.XXXXXX")
xpid=
tpid=
cleanup() {
    [ -n "$tpid" ] && kill "$tpid" 2>/dev/null && wait "$tpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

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

cat >"$work/target.tcl" <<'TCL'
wm withdraw .
zu appname benchtarget
puts ready
flush stdout
vwait forever
TCL
cat >"$work/sender.tcl" <<'TCL'
wm withdraw .
set n [lindex $argv 0]
send benchtarget {set x 1}
set t0 [clock microseconds]
for {set i 0} {$i < $n} {incr i} { send benchtarget {set x 1} }
puts [format %.1f [expr {([clock microseconds] - $t0) / double($n)}]]
exit
TCL

"$build/drev" "$work/target.tcl" >"$work/ready" &
tpid=$!
for _ in $(seq 1 200); do grep -q ready "$work/ready" 2>/dev/null && break; sleep 0.05; done

floor=$("$build/bench/xlib_propping" "$n")
two=$("$build/drev" "$work/sender.tcl" "$n")
# 98 more names (of applications that are gone) ahead of the target's.
for i in $(seq 1 98); do printf '%x zu-bench-name-%d\0' $((0x100000 + i)) "$i"; done >"$work/names"
"$build/selpeer" append root InterpRegistry <"$work/names"
hundred=$("$build/drev" "$work/sender.tcl" "$n")

awk -v f="$floor" -v a="$two" -v b="$hundred" 'BEGIN {
    printf "send round trip: raw Xlib %.1f us; drev %.1f us, ratio %.2f; with 100 names %.1f us, ratio %.2f\n", f, a, a / f, b, b / f
}'
