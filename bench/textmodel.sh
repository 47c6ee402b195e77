#!/usr/bin/env bash
# textmodel.sh -- the text content against GtkTextBuffer (GTK 3) doing the
# same work in the same run: inserting a million lines, random line
# lookups, tags, a long tagged line, search and memory per character. The
# toolkit is timed at its C entry points (textbench) and through the text
# widget command (scripts/textmodel.tcl); each figure prints both ratios.
# The GTK baseline is built here, never linked into the toolkit.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/textbench.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! pkg-config --exists gtk+-3.0; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y libgtk-3-dev >"$work/apt.log" 2>&1
    fi
    if ! pkg-config --exists gtk+-3.0; then
        echo "textmodel: needs libgtk-3-dev (apt-get install libgtk-3-dev)" >&2
        exit 1
    fi
fi
gcc -O2 -o "$work/gtktext" "$here/gtktext.c" $(pkg-config --cflags --libs gtk+-3.0) || exit 1
[ -x "$build/bench/textbench" ] || { echo "textmodel: build bench/textbench first" >&2; exit 1; }

"$work/gtktext" 2>/dev/null | grep -v '^#' >"$work/gtk" || exit 1
"$work/gtktext" memory 2>/dev/null | grep -v '^#' >>"$work/gtk" || exit 1
"$build/bench/textbench" | grep -v '^#' >"$work/zuc" || exit 1
"$build/bench/textbench" memory | grep -v '^#' >>"$work/zuc" || exit 1
(cd "$build" && ./drev "$here/scripts/textmodel.tcl") | grep -v '^#' >"$work/zus" || exit 1

echo "text content against GtkTextBuffer (ratio = zu / gtk; below 1 is faster)"
printf "%-28s %8s %11s %11s %7s %11s %7s\n" figure size gtk zu-C ratio zu-script ratio
awk '
    FILENAME == ARGV[1] { gtk[$1 " " $2] = $3; order[n++] = $1 " " $2; next }
    FILENAME == ARGV[2] { zuc[$1 " " $2] = $3; next }
    { zus[$1 " " $2] = $3 }
    END {
        for (i = 0; i < n; i++) {
            k = order[i]; split(k, p, " ")
            g = gtk[k]
            c = (k in zuc) ? zuc[k] : "-"; s = (k in zus) ? zus[k] : "-"
            rc = (c == "-" || g == 0) ? "-" : sprintf("%.2f", c / g)
            rs = (s == "-" || g == 0) ? "-" : sprintf("%.2f", s / g)
            printf "%-28s %8s %11s %11s %7s %11s %7s\n", p[1], p[2], g, c, rc, s, rs
        }
    }' "$work/gtk" "$work/zuc" "$work/zus"
