// bindPattern.cc -- fuzzes the event pattern parser and the canonical
// form: any input is parsed or refused without harm, and whatever is
// accepted reads back from its canonical text as the same sequence.

#include "zuInt.h"

#include <cstdint>
#include <string>

namespace {

Tcl_Interp *interp = nullptr;
Tcl_HashTable table;

}  // namespace

// The entry runs before the stubs table is bound: call libtcl directly.
#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

extern "C" int LLVMFuzzerInitialize(int *, char ***argv) {
    Tcl_FindExecutable((*argv)[0]);
    interp = Tcl_CreateInterp();
    Tcl_InitStubs(interp, "8.6", 0);
    Tcl_InitHashTable(&table, ZU_PATTERN_KEY_WORDS);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();  // up to the first NUL, as Tcl hands strings over
    int error = 0;
    ZuPatSeq *p = ZuFindSequence(interp, &table, nullptr, s.c_str(), 1, 1, nullptr, &error);
    if (p == nullptr) return 0;
    Tcl_Obj *o = ZuGetPatternObj(p);
    Tcl_IncrRefCount(o);
    ZuPatSeq *again =
        ZuFindSequence(interp, &table, nullptr, Tcl_GetString(o), 0, 1, nullptr, &error);
    if (again != p) abort();
    Tcl_DecrRefCount(o);
    ZuUnlinkFromHashChain(p, "fuzz: lost sequence");
    ZuFreePatSeq(p);
    return 0;
}
