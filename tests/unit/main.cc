// main.cc -- the unit tests' entry: one Tcl interpreter, bound through the
// stubs table like the library itself, shared by every test.

#include "unit.h"

// The entry itself runs before the stubs table is bound: call libtcl
// directly for the first two calls.
#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

namespace {

Tcl_Interp *unitInterp = nullptr;

}  // namespace

Tcl_Interp *ZuUnitInterp() { return unitInterp; }

int main(int argc, char **argv) {
    Tcl_FindExecutable(argv[0]);
    unitInterp = Tcl_CreateInterp();
    if (Tcl_InitStubs(unitInterp, "8.6", 0) == nullptr) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    int code = RUN_ALL_TESTS();
    Tcl_DeleteInterp(unitInterp);
    return code;
}
