// pixel.cc -- test commands that read back what a window shows: one
// pixel, a rectangle of them, or where a colour lies.

#include "zutest.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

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

// A window's pixels read back in one request, with their colours named.
struct WindowPixels {
    Display *display = nullptr;
    XImage *image = nullptr;
    Colormap colormap = None;
    std::map<unsigned long, std::string> names;
    ~WindowPixels() {
        if (image) XDestroyImage(image);
    }
    std::string Name(int x, int y) {
        unsigned long pixel = XGetPixel(image, x, y);
        auto it = names.find(pixel);
        if (it != names.end()) return it->second;
        XColor color;
        color.pixel = pixel;
        XQueryColor(display, colormap, &color);
        char buf[16];
        snprintf(buf, sizeof buf, "#%02x%02x%02x", color.red >> 8, color.green >> 8,
                 color.blue >> 8);
        return names[pixel] = buf;
    }
};

// Reads the rectangle (x, y, width, height) of a named window, clipped to
// it; false with a message when there is nothing to read.
bool ReadPixels(Tcl_Interp *interp, Tcl_Obj *const objv[], int objc, WindowPixels *out, int *x0,
                int *y0) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return false;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return false;
    int x = 0, y = 0, w = Zu_Width(zuwin), h = Zu_Height(zuwin);
    if (objc == 6 && (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
                      Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK ||
                      Tcl_GetIntFromObj(interp, objv[4], &w) != TCL_OK ||
                      Tcl_GetIntFromObj(interp, objv[5], &h) != TCL_OK)) {
        return false;
    }
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, Zu_Width(zuwin) - x);
    h = std::min(h, Zu_Height(zuwin) - y);
    out->display = Zu_Display(zuwin);
    out->colormap = Zu_Colormap(zuwin);
    if (w > 0 && h > 0) {
        XSync(out->display, False);
        out->image = XGetImage(out->display, Zu_WindowId(zuwin), x, y, static_cast<unsigned>(w),
                               static_cast<unsigned>(h), AllPlanes, ZPixmap);
    }
    if (out->image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
        return false;
    }
    *x0 = x;
    *y0 = y;
    return true;
}

// zutest::pixels window ?x y width height? -- the colours of a rectangle
// of the window (all of it by default) as a list of rows, each a list of
// #rrggbb values.
int PixelsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?x y width height?");
        return TCL_ERROR;
    }
    WindowPixels px;
    int x0, y0;
    if (!ReadPixels(interp, objv, objc, &px, &x0, &y0)) return TCL_ERROR;
    Tcl_Obj *rows = Tcl_NewListObj(0, nullptr);
    for (int r = 0; r < px.image->height; r++) {
        Tcl_Obj *row = Tcl_NewListObj(0, nullptr);
        for (int c = 0; c < px.image->width; c++) {
            Tcl_ListObjAppendElement(nullptr, row, Tcl_NewStringObj(px.Name(c, r).c_str(), -1));
        }
        Tcl_ListObjAppendElement(nullptr, rows, row);
    }
    Tcl_SetObjResult(interp, rows);
    return TCL_OK;
}

// zutest::colorBox window color ?x y width height? -- the smallest
// rectangle {x0 y0 x1 y1} (inclusive, window coordinates) holding every
// pixel of that #rrggbb colour, or {} when there is none.
int ColorBoxCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3 && objc != 7) {
        Tcl_WrongNumArgs(interp, 1, objv, "window color ?x y width height?");
        return TCL_ERROR;
    }
    std::string want = Tcl_GetString(objv[2]);
    Tcl_Obj *words[6] = {objv[0], objv[1]};
    for (int i = 3; i < objc; i++) words[i - 1] = objv[i];
    WindowPixels px;
    int x0, y0;
    if (!ReadPixels(interp, words, objc - 1, &px, &x0, &y0)) return TCL_ERROR;
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    for (int r = 0; r < px.image->height; r++) {
        for (int c = 0; c < px.image->width; c++) {
            if (px.Name(c, r) != want) continue;
            minX = std::min(minX, c);
            minY = std::min(minY, r);
            maxX = std::max(maxX, c);
            maxY = std::max(maxY, r);
        }
    }
    Tcl_Obj *box = Tcl_NewListObj(0, nullptr);
    if (maxX >= 0) {
        for (int v : {minX + x0, minY + y0, maxX + x0, maxY + y0}) {
            Tcl_ListObjAppendElement(nullptr, box, Tcl_NewIntObj(v));
        }
    }
    Tcl_SetObjResult(interp, box);
    return TCL_OK;
}

// zutest::screenshot window file -- writes what the window shows to a
// binary PPM file, for a person to look at.
int ScreenshotCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "window file");
        return TCL_ERROR;
    }
    WindowPixels px;
    int x0, y0;
    if (!ReadPixels(interp, objv, 2, &px, &x0, &y0)) return TCL_ERROR;
    int width = px.image->width, height = px.image->height;
    std::string data = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int r = 0; r < height; r++) {
        for (int c = 0; c < width; c++) {
            unsigned int rgb = 0;
            sscanf(px.Name(c, r).c_str(), "#%06x", &rgb);
            data += static_cast<char>((rgb >> 16) & 0xFF);
            data += static_cast<char>((rgb >> 8) & 0xFF);
            data += static_cast<char>(rgb & 0xFF);
        }
    }
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, Tcl_GetString(objv[2]), "w", 0644);
    if (chan == nullptr) return TCL_ERROR;
    Tcl_SetChannelOption(interp, chan, "-translation", "binary");
    Tcl_Write(chan, data.data(), static_cast<int>(data.size()));
    return Tcl_Close(interp, chan);
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::pixel", PixelCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::pixels", PixelsCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::colorBox", ColorBoxCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::screenshot", ScreenshotCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
