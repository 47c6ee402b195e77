#!/usr/bin/env bash
# startup.sh -- drev start-up time to the main window's first Expose,
# against a floor measured in the same run.
#
# Usage: bench/startup.sh [build-dir] (default: build); RUNS=n sets the
# number of runs of each program (default 21).
#
# drev runs a script that loads the test extension and puts an Exposure
# handler on "." that exits: so the time covers process start, Tcl and
# toolkit initialisation, the script library, mapping "." at idle time and
# the server's first Expose for it -- and nothing after. The floor is what
# no toolkit can avoid: a tclsh that starts and exits, plus a raw Xlib
# client (build/bench/xlib_expose) that maps a window and waits for its
# Expose. Printed: the median of each and the ratio of drev's median to
# the floor's (sum of the two medians).
#
# Uses $DISPLAY when set; otherwise starts a private Xvfb for the run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-21}
work=$(mktemp -d "${TMPDIR:-/tmp}/zubench.XXXXXX")
xpid=
cleanup() {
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
export HOME="$work"            # no ~/.drevrc

cat >"$work/expose.tcl" <<TCL
load [file join {$build} libzutest.so] Zutest
zutest::handler create . first Exposure {apply {{ev} {exit}}}
TCL
echo 'exit' >"$work/empty.tcl"
tclsh=$(command -v tclsh8.6 || command -v tclsh)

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
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]/1000}'
}

drev_ms=$(median_ms "$build/drev" "$work/expose.tcl")
tclsh_ms=$(median_ms "$tclsh" "$work/empty.tcl")
xlib_ms=$(median_ms "$build/bench/xlib_expose")
awk -v d="$drev_ms" -v t="$tclsh_ms" -v x="$xlib_ms" 'BEGIN {
    floor = t + x
    printf "startup: drev to first Expose %.2f ms; floor %.2f ms (tclsh %.2f + xlib %.2f); ratio %.2f\n",
           d, floor, t, x, d / floor
}'
