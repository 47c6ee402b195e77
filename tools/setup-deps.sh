#!/usr/bin/env bash
# setup-deps.sh -- makes sure the Debian packages the build, the tests and
# the demo need are present: installs the missing ones when run as root,
# otherwise prints the exact command that would.
#
# Usage: tools/setup-deps.sh [build|test|bench|demo]...
set -eu
build_pkgs="build-essential cmake pkg-config tcl8.6 tcl8.6-dev libx11-dev libxss-dev libxext-dev"
test_pkgs="xvfb xauth openbox xdotool x11-utils x11-xserver-utils x11-xkb-utils xclip xsel xfonts-base xfonts-75dpi xfonts-100dpi xfonts-scalable libgtest-dev imagemagick ghostscript"
bench_pkgs="xvfb xauth xfonts-base libpng-dev libgif-dev zlib1g-dev libcairo2-dev"
demo_pkgs="xvfb xauth x11-utils xfonts-base xfonts-75dpi xfonts-100dpi imagemagick"

want=""
for what in "${@:-build}"; do
    case $what in
        build) want="$want $build_pkgs" ;;
        test) want="$want $build_pkgs $test_pkgs" ;;
        bench) want="$want $build_pkgs $bench_pkgs" ;;
        demo) want="$want $build_pkgs $demo_pkgs" ;;
        *) echo "setup-deps: unknown set '$what'" >&2; exit 2 ;;
    esac
done

missing=""
for p in $(echo $want | tr ' ' '\n' | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "setup-deps: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "setup-deps: missing packages; install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
fi
