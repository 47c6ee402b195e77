#!/usr/bin/env bash
# unit-display.sh -- runs a GoogleTest command, on a private X server when
# it runs tests that need one (test suites named ...XTest); listing tests
# and the other tests run as they are.
#
# Usage: unit-display.sh path/to/zu_unit [gtest arguments...]
set -u
needs=0
for a in "$@"; do
    case $a in
        --gtest_list_tests) exec "$@" ;;
        --gtest_filter=*XTest.*) needs=1 ;;
    esac
done
[ "$needs" = 1 ] || exec "$@"
work=$(mktemp -d "${TMPDIR:-/tmp}/zuunit.XXXXXX")
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 100); do
    [ -s "$work/displayfd" ] && break
    sleep 0.05
done
num=$(head -n1 "$work/displayfd" 2>/dev/null)
if [ -z "$num" ]; then
    echo "unit-display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 2
fi
export DISPLAY=":$num"
export HOME="$work"
"$@"
