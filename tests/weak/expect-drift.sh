#!/usr/bin/env bash
# expect-drift.sh -- runs the weak-reference check on the drift fixture:
# it must fail and name both drifted functions, and not the one whose
# module is simply absent.
#
# Usage: expect-drift.sh path/to/check-weak-symbols.sh path/to/fixture.so
set -u
out=$("$1" "$2" 2>&1)
rc=$?
echo "$out"
fail() { echo "expect-drift: $*" >&2; exit 1; }
[ "$rc" -ne 0 ] || fail "the check passed a library with drifted declarations"
grep -q 'weak reference ZuDriftedLinkage(int)' <<< "$out" || fail "linkage drift not reported"
grep -q 'weak reference ZuDriftedParameters(int)' <<< "$out" || fail "parameter drift not reported"
grep -q 'weak reference ZuNeverBuilt' <<< "$out" && fail "an absent module was reported"
echo "drift found as expected"
