// embed.cc -- zutest::otherwindow path: the other half of a container and
// its embedded toplevel when both are in this process (Zu_GetOtherWindow),
// as a path name; empty when there is none.

#include "zutest.h"

namespace {

int OtherWindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window w = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), Zu_MainWindow(interp));
    if (w == nullptr) return TCL_ERROR;
    Zu_Window other = Zu_GetOtherWindow(w);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(other ? Zu_PathName(other) : "", -1));
    return TCL_OK;
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::otherwindow", OtherWindowCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
