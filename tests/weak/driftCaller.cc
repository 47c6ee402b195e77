// driftCaller.cc -- a fixture for the weak-reference check: calls through
// weak references, two of whose declarations drifted from the definitions
// in driftModule.cc (other linkage, other parameters), so they stay
// unresolved although the definitions are linked, and one never defined.

extern "C" int printf(const char *, ...);

__attribute__((weak)) void ZuDriftedLinkage(int value);
__attribute__((weak)) void ZuDriftedParameters(int value);
__attribute__((weak)) void ZuNeverBuilt(int value);

int ZuDriftCaller(int value) {
    int called = 0;
    if (ZuDriftedLinkage) ZuDriftedLinkage(value), called++;
    if (ZuDriftedParameters) ZuDriftedParameters(value), called++;
    if (ZuNeverBuilt) ZuNeverBuilt(value), called++;
    return called;
}
