#!/usr/bin/env bash
# teardown.sh -- tearing down many frames that never got X windows, by
# "destroy ." and by exit, at growing counts to show how it scales; also
# with the last frame shown, so that one sibling above all the others has
# an X window (which is what made teardown quadratic). The
# baseline is the creation of the same frames in the same run: teardown
# that grows linearly keeps its ratio to creation flat as the count grows.
# Printed per count: creation time, teardown time, their ratio, and the
# teardown time per frame.
#
# Usage: bench/teardown.sh [build-dir]   (needs $DISPLAY, or starts Xvfb)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
if [ -z "${DISPLAY:-}" ]; then
    exec 3>/tmp/zubench.fd.$$
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    for _ in $(seq 1 100); do [ -s /tmp/zubench.fd.$$ ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 /tmp/zubench.fd.$$)"
    rm -f /tmp/zubench.fd.$$
fi
export ZU_LIBRARY=$here/../library
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for run in "destroy none" "exit none" "destroy last" "exit last"; do
    read -r mode layout <<< "$run"
    for n in ${COUNTS:-5000 20000 50000}; do
        cr=() td=()
        for _ in 1 2 3; do
            if [ "$mode" = destroy ]; then
                read -r c t < <("$build/drev" "$here/scripts/teardown.tcl" "$n" destroy "$layout")
            else
                out=$("$build/drev" "$here/scripts/teardown.tcl" "$n" exit "$layout")
                end=$(( $(date +%s%N) / 1000 ))
                read -r c begin <<< "$out"
                t=$(awk -v a="$begin" -v b="$end" 'BEGIN { printf "%.6f", (b - a) / 1e6 }')
            fi
            cr+=("$c"); td+=("$t")
        done
        tc=$(printf '%s\n' "${cr[@]}" | median)
        tt=$(printf '%s\n' "${td[@]}" | median)
        awk -v m="$mode/$layout" -v n="$n" -v tc="$tc" -v tt="$tt" 'BEGIN {
            printf "teardown %-12s %6d frames: create %.3fs  teardown %.3fs  ratio %.2f  %.2f us/frame\n",
                   m, n, tc, tt, tt / tc, tt * 1e6 / n }'
    done
done
