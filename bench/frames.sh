#!/usr/bin/env bash
# frames.sh -- frame creation, packing and mapping against raw Xlib
# creating and mapping the same windows, at three sizes to show growth.
# Prints the median time ratio and the resident memory per frame.
#
# Usage: bench/frames.sh [build-dir]   (needs $DISPLAY, or starts Xvfb)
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
for n in 1000 10000 30000; do
    zu=() xl=() mem=()
    for _ in 1 2 3; do
        read -r t m < <("$build/drev" "$here/scripts/frames.tcl" "$n")
        zu+=("$t"); mem+=("$m")
        xl+=("$("$build/bench/xlib_windows" "$n" children-first | cut -d" " -f1)")
    done
    tz=$(printf '%s\n' "${zu[@]}" | median)
    tx=$(printf '%s\n' "${xl[@]}" | median)
    m=$(printf '%s\n' "${mem[@]}" | median)
    awk -v n="$n" -v tz="$tz" -v tx="$tx" -v m="$m" 'BEGIN {
        printf "frames %6d: zu %.3fs  xlib %.3fs  ratio %.2f  memory/frame %.0f bytes\n",
               n, tz, tx, tz / tx, m / n }'
done
