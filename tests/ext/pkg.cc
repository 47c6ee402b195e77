// pkg.cc -- zutest::stubscheck version exact: Zu_PkgInitStubsCheck's
// answer (the provided version), or its error.

#include "zutest.h"

namespace {

// Passes a version string and an exact flag from Tcl to Zu_PkgInitStubsCheck and returns the
// string it answers with.
int StubsCheckCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int exact;
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "version exact");
        return TCL_ERROR;
    }
    // Tcl's boolean words are accepted here, so yes, on and 1 all give exact = 1.
    if (Tcl_GetBooleanFromObj(interp, objv[2], &exact) != TCL_OK) return TCL_ERROR;
    const char *version = Zu_PkgInitStubsCheck(interp, Tcl_GetString(objv[1]), exact);
    if (version == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(version, -1));
    return TCL_OK;
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::stubscheck", StubsCheckCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
