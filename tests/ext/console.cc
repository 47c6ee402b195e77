// console.cc -- the console as a host program opens it:
//   zutest::console channels   Zu_InitConsoleChannels
//   zutest::console window     Zu_CreateConsoleWindow (its error, if any)

#include "zutest.h"

namespace {

int ConsoleCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const ops[] = {"channels", "window", nullptr};
    int op;
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "channels|window");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], ops, "operation", 0, &op) != TCL_OK) return TCL_ERROR;
    if (op == 0) {
        Zu_InitConsoleChannels(interp);
        return TCL_OK;
    }
    return Zu_CreateConsoleWindow(interp);
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::console", ConsoleCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
