// screen.cc -- test commands that compare what a window shows and that
// cover part of the screen with a window of another X client.
//
// zutest::windowDigest window ?x y width height? -- a digest of the
//   window's pixels in the rectangle (the whole window by default): two
//   equal digests mean the same picture.
// zutest::cover x y width height -- a window of a second connection to
//   the display (so, of another client), override-redirect, mapped over
//   the root-window rectangle; zutest::uncover takes it away again.

#include "zutest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>

namespace {

Display *coverDisplay = nullptr;
Window coverWindow = None;

int WindowDigestCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?x y width height?");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    int x = 0, y = 0, w = Zu_Width(zuwin), h = Zu_Height(zuwin);
    if (objc == 6) {
        if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[4], &w) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[5], &h) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    Display *display = Zu_Display(zuwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Zu_WindowId(zuwin), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
        return TCL_ERROR;
    }
    uint64_t hash = 1469598103934665603ULL;
    for (int j = 0; j < h; j++) {
        for (int i = 0; i < w; i++) {
            hash ^= XGetPixel(image, i, j);
            hash *= 1099511628211ULL;
        }
    }
    XDestroyImage(image);
    char buf[32];
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
    return TCL_OK;
}

int UncoverCmd(ClientData, Tcl_Interp *, int, Tcl_Obj *const[]) {
    if (coverDisplay) {
        XDestroyWindow(coverDisplay, coverWindow);
        XCloseDisplay(coverDisplay);
        coverDisplay = nullptr;
        coverWindow = None;
    }
    return TCL_OK;
}

int CoverCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 1, objv, "x y width height");
        return TCL_ERROR;
    }
    int v[4];
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i + 1], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    UncoverCmd(nullptr, interp, 0, nullptr);
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    coverDisplay = XOpenDisplay(DisplayString(Zu_Display(mainWin)));
    if (coverDisplay == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't open a second connection", -1));
        return TCL_ERROR;
    }
    XSetWindowAttributes attrs;
    attrs.override_redirect = True;
    attrs.background_pixel = BlackPixel(coverDisplay, DefaultScreen(coverDisplay));
    coverWindow =
        XCreateWindow(coverDisplay, DefaultRootWindow(coverDisplay), v[0], v[1],
                      static_cast<unsigned>(v[2]), static_cast<unsigned>(v[3]), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XMapRaised(coverDisplay, coverWindow);
    XSync(coverDisplay, False);
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::windowDigest", WindowDigestCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::cover", CoverCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::uncover", UncoverCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
