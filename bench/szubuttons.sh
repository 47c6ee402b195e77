#!/usr/bin/env bash
# szubuttons.sh -- themed buttons against raw Xlib drawing what a button
# shows (background, 3-D border, string, through a pixmap):
#   create: create, pack and show N szu::buttons, against creating N
#           windows and drawing each once (goal <= 3x, linear in N);
#   redraw: a state change and redraw of one button, against the same
#           drawing done directly (goal <= 2x; no X resources per redraw);
#   theme:  "szu::style theme use" with N buttons shown, to the last redraw,
#           against redrawing them all by a state change (goal <= 1.5x): to
#           a twin of the theme (same sizes) and to "alt" (every size
#           changes, so the server also moves and resizes every window).
# Medians of five runs.
#
# Usage: bench/szubuttons.sh [build-dir]   (needs $DISPLAY, or starts Xvfb)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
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
zu() { (cd "$build" && ./drev "$here/scripts/szubuttons.tcl" "$@"); }

for n in 1000 5000; do
    z=() x=()
    for _ in 1 2 3 4 5; do
        z+=("$(zu create "$n")")
        x+=("$("$build/bench/xlib_szubuttons" create "$n")")
    done
    tz=$(printf '%s\n' "${z[@]}" | median)
    tx=$(printf '%s\n' "${x[@]}" | median)
    awk -v n="$n" -v tz="$tz" -v tx="$tx" 'BEGIN {
        printf "szu buttons create %5d: zu %.3fs  xlib %.3fs  ratio %.2f  per button %.1fus\n",
               n, tz, tx, tz / tx, tz / n * 1e6 }'
done

n=2000
z=() x=() made=
for _ in 1 2 3 4 5; do
    read -r t made < <(zu redraw "$n")
    z+=("$t")
    x+=("$("$build/bench/xlib_szubuttons" redraw "$n")")
done
tz=$(printf '%s\n' "${z[@]}" | median)
tx=$(printf '%s\n' "${x[@]}" | median)
awk -v n="$n" -v tz="$tz" -v tx="$tx" -v made="$made" 'BEGIN {
    printf "szu button redraw %6d: zu %.3fs  xlib %.3fs  ratio %.2f  X resources made %s\n",
           n, tz, tx, tz / tx, made }'

for n in 1000 5000; do
    s=() a=() r=() x=()
    for _ in 1 2 3 4 5; do
        read -r ts ta tr < <(zu theme "$n")
        s+=("$ts"); a+=("$ta"); r+=("$tr")
        x+=("$("$build/bench/xlib_szubuttons" resize "$n")")
    done
    ts=$(printf '%s\n' "${s[@]}" | median)
    ta=$(printf '%s\n' "${a[@]}" | median)
    tr=$(printf '%s\n' "${r[@]}" | median)
    tx=$(printf '%s\n' "${x[@]}" | median)
    awk -v n="$n" -v ts="$ts" -v ta="$ta" -v tr="$tr" -v tx="$tx" 'BEGIN {
        printf "szu theme switch  %5d: same sizes %.3fs (ratio %.2f)  new sizes %.3fs (ratio %.2f; the server resizing %d windows alone takes %.3fs)  state redraw %.3fs\n",
               n, ts, ts / tr, ta, ta / tr, n, tx, tr }'
done
