#!/usr/bin/env bash
# runtest.sh -- runs one tcltest file inside drev on a private X server.
#
# Usage: runtest.sh path/to/drev path/to/file.test
#
# Starts Xvfb on a free display (Xvfb -displayfd picks it), and openbox as
# well when the test file has a line "# needs: wm"; stops everything it
# started on any exit. A line "# needs: depth D CLASS" (CLASS one of
# StaticGray GrayScale StaticColor PseudoColor TrueColor DirectColor)
# gives the screen that depth and default visual class instead of 24-bit
# TrueColor. A line "# needs: noshm" starts the server without the
# MIT-SHM extension. The exit status is drev's: non-zero when a test
# failed or the file could not run.
set -u
drev=$1
file=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zutest.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

screen=1280x1024x24
visual=()
if spec=$(grep -m1 '^# needs: depth ' "$file"); then
    set -- $spec
    classes=(StaticGray GrayScale StaticColor PseudoColor TrueColor DirectColor)
    for i in "${!classes[@]}"; do
        [ "${classes[$i]}" = "${5:-}" ] && visual=(-cc "$i")
    done
    screen=1280x1024x$4
fi
grep -q '^# needs: noshm' "$file" && visual+=(-extension MIT-SHM)
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 "$screen" "${visual[@]}" -nolisten tcp -noreset \
     >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do
    [ -s "$work/displayfd" ] && break
    sleep 0.05
done
num=$(head -n1 "$work/displayfd" 2>/dev/null)
if [ -z "$num" ]; then
    echo "runtest: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 2
fi
export DISPLAY=":$num"

if grep -q '^# needs: wm' "$file"; then
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 200); do
        [ -e "$work/wm-ready" ] && break
        sleep 0.05
    done
    if [ ! -e "$work/wm-ready" ]; then
        echo "runtest: openbox did not start" >&2
        cat "$work/wm.log" >&2
        exit 2
    fi
fi

export HOME="$work"          # no user start-up files
export ZU_LIBRARY="$here/../library"
if [ "${ZU_SANITIZE:-OFF}" = "ON" ]; then
    # drev carries the sanitizer runtime; a plain tclsh needs it preloaded.
    ZU_PRELOAD=$(gcc -print-file-name=libasan.so):$(gcc -print-file-name=libubsan.so)
    export ZU_PRELOAD
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=3"
    export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cd "$work"
"$drev" "$here/harness.tcl" "$file"
