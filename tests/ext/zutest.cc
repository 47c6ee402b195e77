// zutest.cc -- the test extension: binds to the toolkit through its
// function table and exposes C-level calls to script tests. Built with the
// tests, never installed. Each area adds its commands in a file of its own
// beside this one and registers them from Zutest_Init.

#include "zutest.h"

namespace {

// zutest::stubs -- proves the function table works: returns the toolkit's
// version as seen through it and the main window's path name.
int StubsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(Zu_PathName(mainWin), -1));
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewIntObj(Zu_GetNumMainWindows()));
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Zutest_Init(Tcl_Interp *interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Zu_InitStubs(interp, "8.6", 1) == nullptr) return TCL_ERROR;
    Tcl_CreateNamespace(interp, "::zutest", nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::stubs", StubsCmd, nullptr, nullptr);
    for (const ZutestRegistration *r = ZutestRegistration::head; r; r = r->next) {
        if (r->init(interp) != TCL_OK) return TCL_ERROR;
    }
    return Tcl_PkgProvide(interp, "Zutest", "1.0");
}
