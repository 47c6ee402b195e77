// pixel.cc -- test commands that read back what a window shows.

#include "zutest.h"

#include <cstdio>

namespace {

// zutest::pixel window x y -- the colour of one pixel of the window as
// #rrggbb (8 bits per channel), read from the server.
int PixelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    int x, y;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    Display *display = Zu_Display(zuwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Zu_WindowId(zuwin), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
        return TCL_ERROR;
    }
    XColor color;
    color.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    XQueryColor(display, Zu_Colormap(zuwin), &color);
    char buf[16];
    snprintf(buf, sizeof buf, "#%02x%02x%02x", color.red >> 8, color.green >> 8, color.blue >> 8);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::pixel", PixelCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
