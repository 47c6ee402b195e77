// canvas.cc -- test commands for canvas pixel tests: raw Xlib drawing of
// reference shapes with explicit GC values, and a compact read-back of a
// window area to compare with what the canvas drew.

#include "zutest.h"

#include <string>
#include <vector>

namespace {

Zu_Window WindowOf(Tcl_Interp *interp, Tcl_Obj *name) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    return Zu_NameToWindow(interp, Tcl_GetString(name), mainWin);
}

int Ints(Tcl_Interp *interp, Tcl_Obj *const *objv, int n, int *out) {
    for (int i = 0; i < n; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i], &out[i]) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

// zutest::xdraw window op ?op ...? -- draws in black on the window with a
// fresh GC per op. Ops:
//   {lines width cap join dashes x y x y ...}  (cap butt|round|projecting,
//                                                join miter|round|bevel)
//   {fillpoly x y x y ...}
//   {rect x y w h width}  {fillrect x y w h}
//   {arc x y w h start64 extent64 width}  {fillarc x y w h start64 extent64}
int XDrawCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?op ...?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = WindowOf(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(zuwin);
    Window w = Zu_WindowId(zuwin);
    for (int i = 2; i < objc; i++) {
        int n;
        Tcl_Obj **v;
        if (Tcl_ListObjGetElements(interp, objv[i], &n, &v) != TCL_OK || n < 1) return TCL_ERROR;
        std::string kind = Tcl_GetString(v[0]);
        XGCValues gv;
        gv.foreground = BlackPixelOfScreen(Zu_Screen(zuwin));
        GC gc = XCreateGC(display, w, GCForeground, &gv);
        int a[8] = {0};
        std::vector<XPoint> pts;
        auto points = [&](int from) {
            for (int k = from; k + 1 < n; k += 2) {
                int x, y;
                if (Tcl_GetIntFromObj(interp, v[k], &x) != TCL_OK ||
                    Tcl_GetIntFromObj(interp, v[k + 1], &y) != TCL_OK) {
                    return false;
                }
                pts.push_back({static_cast<short>(x), static_cast<short>(y)});
            }
            return true;
        };
        int code = TCL_OK;
        if (kind == "lines" && n >= 5) {
            int width;
            code = Tcl_GetIntFromObj(interp, v[1], &width);
            std::string cap = Tcl_GetString(v[2]), join = Tcl_GetString(v[3]);
            int capStyle = cap == "round"        ? CapRound
                           : cap == "projecting" ? CapProjecting
                                                 : CapButt;
            int joinStyle = join == "miter" ? JoinMiter : join == "bevel" ? JoinBevel : JoinRound;
            int nd;
            Tcl_Obj **dv;
            Tcl_ListObjGetElements(nullptr, v[4], &nd, &dv);
            XSetLineAttributes(display, gc, static_cast<unsigned>(width),
                               nd > 0 ? LineOnOffDash : LineSolid, capStyle, joinStyle);
            if (nd > 0) {
                std::vector<char> d;
                for (int k = 0; k < nd; k++) {
                    int x = 1;
                    Tcl_GetIntFromObj(nullptr, dv[k], &x);
                    d.push_back(static_cast<char>(x));
                }
                XSetDashes(display, gc, 0, d.data(), nd);
            }
            if (code == TCL_OK && points(5)) {
                XDrawLines(display, w, gc, pts.data(), static_cast<int>(pts.size()),
                           CoordModeOrigin);
            }
        } else if (kind == "fillpoly") {
            if (points(1)) {
                XFillPolygon(display, w, gc, pts.data(), static_cast<int>(pts.size()), Complex,
                             CoordModeOrigin);
            }
        } else if ((kind == "rect" && n == 6) || (kind == "fillrect" && n == 5)) {
            code = Ints(interp, v + 1, n - 1, a);
            if (code == TCL_OK && kind == "rect") {
                XSetLineAttributes(display, gc, static_cast<unsigned>(a[4]), LineSolid,
                                   CapProjecting, JoinMiter);
                XDrawRectangle(display, w, gc, a[0], a[1], static_cast<unsigned>(a[2]),
                               static_cast<unsigned>(a[3]));
            } else if (code == TCL_OK) {
                XFillRectangle(display, w, gc, a[0], a[1], static_cast<unsigned>(a[2]),
                               static_cast<unsigned>(a[3]));
            }
        } else if ((kind == "arc" && n == 8) || (kind == "fillarc" && n == 7)) {
            code = Ints(interp, v + 1, n - 1, a);
            if (code == TCL_OK && kind == "arc") {
                XSetLineAttributes(display, gc, static_cast<unsigned>(a[6]), LineSolid, CapButt,
                                   JoinMiter);
                XDrawArc(display, w, gc, a[0], a[1], static_cast<unsigned>(a[2]),
                         static_cast<unsigned>(a[3]), a[4], a[5]);
            } else if (code == TCL_OK) {
                XFillArc(display, w, gc, a[0], a[1], static_cast<unsigned>(a[2]),
                         static_cast<unsigned>(a[3]), a[4], a[5]);
            }
        } else {
            code = TCL_ERROR;
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("bad op \"%s\"", Tcl_GetString(objv[i])));
        }
        XFreeGC(display, gc);
        if (code != TCL_OK) return TCL_ERROR;
    }
    XSync(display, False);
    return TCL_OK;
}

// zutest::dark window x y w h -- the area as rows of "#" (dark pixel) and
// "." (light pixel), one row per line: shapes compare as text.
int DarkCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y w h");
        return TCL_ERROR;
    }
    Zu_Window zuwin = WindowOf(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    int a[4];
    if (Ints(interp, objv + 2, 4, a) != TCL_OK) return TCL_ERROR;
    Display *display = Zu_Display(zuwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Zu_WindowId(zuwin), a[0], a[1], static_cast<unsigned>(a[2]),
                              static_cast<unsigned>(a[3]), AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
        return TCL_ERROR;
    }
    std::string out;
    for (int y = 0; y < a[3]; y++) {
        for (int x = 0; x < a[2]; x++) {
            unsigned long p = XGetPixel(image, x, y);
            // True colour: the green channel decides (shapes are drawn
            // black on light backgrounds).
            unsigned long g = (p & image->green_mask);
            out += g < image->green_mask / 2 ? '#' : '.';
        }
        out += '\n';
    }
    XDestroyImage(image);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(out.data(), static_cast<int>(out.size())));
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::xdraw", XDrawCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::dark", DarkCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
