#!/usr/bin/env bash
# check-weak-symbols.sh -- lists a shared library's weak undefined symbols
# (calls into modules that may not be built) and fails when one of them
# names a function the library itself defines under another declaration:
# a declaration that drifted from its definition would otherwise leave
# the feature silently absent.
#
# Usage: tools/check-weak-symbols.sh path/to/library.so
set -eu
lib=$1
# The name of a function: its demangled form up to the parameter list.
base() { sed -e 's/(.*$//'; }
weak=$(nm -D --undefined-only "$lib" | awk '$1 == "w" { print $2 }' | c++filt)
defined=$(nm --defined-only "$lib" | awk '$2 ~ /^[TtWw]$/ { print $3 }' | c++filt | sort -u)
definedBases=$(printf '%s\n' "$defined" | base | sort -u)
status=0
count=0
while IFS= read -r sym; do
    [ -n "$sym" ] || continue
    count=$((count + 1))
    name=$(printf '%s\n' "$sym" | base)
    [ -n "$name" ] || continue
    if printf '%s\n' "$definedBases" | grep -qxF -- "$name"; then
        echo "weak reference $sym, but the library defines:" >&2
        printf '%s\n' "$defined" | awk -v n="$name" '$0 == n || index($0, n "(") == 1' | sed 's/^/    /' >&2
        status=1
    fi
done <<< "$weak"
echo "$count weak references in $(basename "$lib")"
exit $status
