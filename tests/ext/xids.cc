// xids.cc -- test commands about X resources a client allocates.

#include "zutest.h"

namespace {

// zutest::xid window -- takes the next resource id of the window's display
// connection and returns it. Two calls around some work tell how many ids
// (windows, pixmaps, GCs, fonts, cursors, colormaps) the work made: the
// difference less one.
int XidCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "window");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(zuwin);
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(XAllocID(display))));
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::xid", XidCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
