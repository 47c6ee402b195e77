// driftModule.cc -- the fixture's module: defines the functions
// driftCaller.cc means, declared differently there.

extern "C" void ZuDriftedLinkage(int) {}
void ZuDriftedParameters(long) {}
