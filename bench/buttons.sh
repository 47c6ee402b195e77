#!/usr/bin/env bash
# buttons.sh -- creating and gridding N text buttons, then changing the
# size of their font, against a raw Xlib client measuring, laying out,
# creating and drawing the same strings with a border and doing it again
# in the new font (bench/xlib_buttons.c). At three sizes to show growth,
# gridded as asked and then placed (the share of the grid manager).
# Prints the median ratio of each phase and the client memory per button.
#
# Usage: bench/buttons.sh [build-dir]   (needs $DISPLAY, or starts Xvfb)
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
xlfd() { echo "-*-helvetica-medium-r-normal--$1-*-*-*-*-*-iso8859-1"; }
run() {
    local n=$1 manager=$2 zc=() zf=() xc=() xf=() mem=() c f m px1 px2
    for _ in 1 2 3; do
        read -r c f m px1 px2 < <("$build/drev" "$here/scripts/buttons.tcl" "$n" 12 "$manager")
        zc+=("$c"); zf+=("$f"); mem+=("$m")
        read -r c f < <("$build/bench/xlib_buttons" "$n" "$(xlfd "$px1")" "$(xlfd "$px2")")
        xc+=("$c"); xf+=("$f")
    done
    local tzc tzf txc txf mm
    tzc=$(printf '%s\n' "${zc[@]}" | median)
    tzf=$(printf '%s\n' "${zf[@]}" | median)
    txc=$(printf '%s\n' "${xc[@]}" | median)
    txf=$(printf '%s\n' "${xf[@]}" | median)
    mm=$(printf '%s\n' "${mem[@]}" | median)
    awk -v n="$n" -v g="$manager" -v zc="$tzc" -v zf="$tzf" -v xc="$txc" -v xf="$txf" -v m="$mm" 'BEGIN {
        printf "buttons %6d %-5s: create zu %.3fs xlib %.3fs ratio %5.2f | font change zu %.3fs xlib %.3fs ratio %5.2f | memory/button %.0f bytes\n",
               n, g, zc, xc, zc / xc, zf, xf, zf / xf, m / n }'
}
for n in 1000 10000 30000; do
    run "$n" grid
done
for n in 1000 10000 30000; do
    run "$n" place
done
