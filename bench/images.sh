#!/usr/bin/env bash
# images.sh -- photo images against well-known libraries and raw Xlib,
# each measured in the same run:
#   PNG: read and write an RGBA photo, against libpng on the same file
#        (writing with filter None and zlib's default level, as Zu does);
#   GIF: read a 256-colour file, against giflib decoding it to RGBA;
#   display: a photo put, redithered and drawn into a mapped window, then
#        XSync, against XPutImage of as many pixels;
# at 512/2048/4096 (PNG, GIF) and 256/1024/2048 (display) pixels square,
# so linearity shows; and the client memory of a photo per pixel, not
# shown and shown at 24 bits.
#
# Usage: bench/images.sh [build-dir] (default: build); RUNS=n (default 5).
# The baselines are C programs compiled here (libpng, giflib: see
# tools/setup-deps.sh bench); nothing of them is linked into the toolkit.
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

"$here/../tools/setup-deps.sh" bench
cc -O2 -o "$work/png_baseline" "$here/png_baseline.c" -lpng
cc -O2 -o "$work/gif_baseline" "$here/gif_baseline.c" -lgif

# A screen large enough for the largest window of the display benchmark.
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 2560x2560x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
export ZU_LIBRARY="$here/../library"
export HOME="$work"

for s in 512 2048 4096; do
    "$work/png_baseline" make "$work/rgba$s.png" $s
    "$work/png_baseline" make256 "$work/few$s.png" $s
done
"$build/drev" "$here/scripts/images.tcl" "$build" "$work" "$runs"
cat >"$work/ppm.tcl" <<TCL
image create photo p -file {$work/rgba2048.png}
p write {$work/rgb2048.ppm} -format ppm
exit
TCL
"$build/drev" "$work/ppm.tcl"
"$build/drev" "$here/scripts/imageMemory.tcl" "$build" "$work/rgb2048.ppm"
