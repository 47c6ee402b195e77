#!/usr/bin/env bash
# check-headers.sh -- every header of the toolkit that zuInt.h does not
# gather must compile on its own: a module's header includes what it
# needs (zuInt.h first), so it can be included anywhere, one way.
#
# Usage: tools/check-headers.sh compiler source-dir include-dir...
set -u
cxx=$1
src=$2
shift 2
incs=()
for d in "$@"; do incs+=("-I$d"); done
status=0
count=0
while IFS= read -r h; do
    rel=${h#"$src"/generic/}
    rel=${rel#"$src"/unix/}
    case $rel in zu.h | zuInt.h) continue ;; esac
    grep -q "#include \"$rel\"" "$src/generic/zuInt.h" && continue
    count=$((count + 1))
    if ! out=$(echo "#include \"$rel\"" |
        "$cxx" -std=c++20 -fsyntax-only -x c++ "${incs[@]}" - 2>&1); then
        echo "$rel does not compile on its own:" >&2
        echo "$out" | head -20 >&2
        status=1
    fi
done < <(find "$src/generic" "$src/unix" -name '*.h' | sort)
echo "$count headers compile on their own"
exit $status
