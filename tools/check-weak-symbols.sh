#!/usr/bin/env bash
# check-weak-symbols.sh -- fails when a shared library has weak undefined
# symbols of ours. Every module is part of every build, so each call
# between modules must resolve at link time; a weak reference would let a
# declaration that drifted from its definition (another linkage, other
# parameters) leave the call silently unresolved. For each one found, the
# definitions of the same name the library does have are listed, which is
# where a drifted declaration shows. The toolchain's own weak references
# (__gmon_start__, _ITM_*, __cxa_finalize) are not ours and are ignored.
#
# Usage: tools/check-weak-symbols.sh path/to/library.so
set -eu
lib=$1
# The name of a function: its demangled form up to the parameter list.
base() { sed -e 's/(.*$//'; }
weak=$(nm -D --undefined-only "$lib" | awk '$1 == "w" { print $2 }' | c++filt |
    grep -E '^(Zu|Szu|zu|szu)' || true)
defined=$(nm --defined-only "$lib" | awk '$2 ~ /^[TtWw]$/ { print $3 }' | c++filt | sort -u)
count=0
while IFS= read -r sym; do
    [ -n "$sym" ] || continue
    count=$((count + 1))
    echo "weak reference $sym" >&2
    name=$(printf '%s\n' "$sym" | base)
    matches=$(printf '%s\n' "$defined" | awk -v n="$name" '$0 == n || index($0, n "(") == 1')
    if [ -n "$matches" ]; then
        echo "  declared differently from what the library defines:" >&2
        printf '%s\n' "$matches" | sed 's/^/    /' >&2
    fi
done <<< "$weak"
echo "$count weak references of ours in $(basename "$lib")"
[ "$count" -eq 0 ]
