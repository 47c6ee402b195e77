#!/usr/bin/env bash
# expect-drift.sh -- runs the weak-reference check on the drift fixture:
# it must fail, name every weak reference of ours (the two whose
# declarations drifted from their definitions, shown with those, and the
# one that is simply never defined), and leave the toolchain's alone.
#
# Usage: expect-drift.sh path/to/check-weak-symbols.sh path/to/fixture.so
set -u
out=$("$1" "$2" 2>&1)
rc=$?
echo "$out"
fail() { echo "expect-drift: $*" >&2; exit 1; }
[ "$rc" -ne 0 ] || fail "the check passed a library with weak references"
grep -q 'weak reference ZuDriftedLinkage(int)' <<< "$out" || fail "linkage drift not reported"
grep -q 'weak reference ZuDriftedParameters(int)' <<< "$out" || fail "parameter drift not reported"
grep -q '^    ZuDriftedParameters(long)' <<< "$out" || fail "the drifted definition not shown"
grep -q 'weak reference ZuNeverBuilt(int)' <<< "$out" || fail "an undefined weak reference not reported"
grep -q '__gmon_start__\|_ITM_\|__cxa_finalize' <<< "$out" && fail "a toolchain symbol was reported"
grep -q '^3 weak references of ours' <<< "$out" || fail "wrong count"
echo "weak references found as expected"
