#!/usr/bin/env bash
# gridframes.sh -- creating, gridding and destroying N small frames in one
# toplevel (bench/scripts/gridframes.tcl) against a raw Xlib client
# creating, mapping and destroying the same windows at the same places
# (bench/xlib_gridframes.c). At 1,000, 10,000 and 50,000 frames to show
# growth, gridded and then placed. Prints the median time of each phase
# and its ratio; the ratios should stay flat as N grows.
#
# Usage: bench/gridframes.sh [build-dir]   (needs $DISPLAY, or starts Xvfb)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
if [ -z "${DISPLAY:-}" ]; then
    exec 3>/tmp/zubench.fd.$$
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    for _ in $(seq 1 100); do [ -s /tmp/zubench.fd.$$ ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 /tmp/zubench.fd.$$)"
    rm -f /tmp/zubench.fd.$$
fi
export ZU_LIBRARY=$here/../library
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run() {
    local n=$1 manager=$2 zc=() zd=() xc=() xd=() c d
    for _ in 1 2 3; do
        read -r c d < <("$build/drev" "$here/scripts/gridframes.tcl" "$n" "$manager")
        zc+=("$c"); zd+=("$d")
        read -r c d < <("$build/bench/xlib_gridframes" "$n")
        xc+=("$c"); xd+=("$d")
    done
    local tzc tzd txc txd
    tzc=$(printf '%s\n' "${zc[@]}" | median)
    tzd=$(printf '%s\n' "${zd[@]}" | median)
    txc=$(printf '%s\n' "${xc[@]}" | median)
    txd=$(printf '%s\n' "${xd[@]}" | median)
    awk -v n="$n" -v g="$manager" -v zc="$tzc" -v zd="$tzd" -v xc="$txc" -v xd="$txd" 'BEGIN {
        printf "gridframes %6d %-5s: create zu %.3fs xlib %.3fs ratio %5.2f | destroy zu %.3fs xlib %.3fs ratio %5.2f\n",
               n, g, zc, xc, zc / xc, zd, xd, zd / xd }'
}
for manager in grid place; do
    for n in 1000 10000 50000; do
        run "$n" "$manager"
    done
done
