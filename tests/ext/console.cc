// console.cc -- the console as a host program opens it:
//   zutest::console channels   Zu_InitConsoleChannels
//   zutest::console window     Zu_CreateConsoleWindow (its error, if any)
//   zutest::console delete     (in the console interpreter) deletes it
//   zutest::console orphan     (in the console interpreter) has the
//                              application delete its `console` command,
//                              then calls `consoleinterp eval {}`: the
//                              error of a console whose application is gone

#include "zutest.h"

namespace {

int ConsoleCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const ops[] = {"channels", "window", "delete", "orphan", nullptr};
    int op;
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "channels|window|delete|orphan");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], ops, "operation", 0, &op) != TCL_OK) return TCL_ERROR;
    switch (op) {
    case 0: Zu_InitConsoleChannels(interp); return TCL_OK;
    case 1: return Zu_CreateConsoleWindow(interp);
    case 2: Tcl_DeleteInterp(interp); return TCL_OK;
    }
    // Deleting the application's command deletes this interpreter too, so
    // no script could run here afterwards: the command is called directly.
    Tcl_CmdInfo info;
    if (!Tcl_GetCommandInfo(interp, "consoleinterp", &info)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no consoleinterp command", -1));
        return TCL_ERROR;
    }
    if (Tcl_EvalEx(interp, "consoleinterp eval {rename console {}}", -1, 0) != TCL_OK) {
        return TCL_ERROR;
    }
    Tcl_Obj *args[] = {Tcl_NewStringObj("consoleinterp", -1), Tcl_NewStringObj("eval", -1),
                       Tcl_NewObj()};
    for (Tcl_Obj *arg : args) Tcl_IncrRefCount(arg);
    int code = info.objProc(info.objClientData, interp, 3, args);
    for (Tcl_Obj *arg : args) Tcl_DecrRefCount(arg);
    return code;
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::console", ConsoleCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
