// pixel.cc -- test commands that read back what a window shows.

#include "zutest.h"

#include <cstdio>
#include <string>
#include <unordered_map>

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

// ReadPixels --
//   The colours of a rectangle of a window as 8-bit RGB triples, row by
//   row, asking the server once per distinct pixel value.
bool ReadPixels(Tcl_Interp *interp, Tcl_Obj *windowObj, int x, int y, int width, int height,
                std::string *rgb) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return false;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(windowObj), mainWin);
    if (zuwin == nullptr) return false;
    if (width <= 0 || height <= 0) return true;
    Display *display = Zu_Display(zuwin);
    XSync(display, False);
    XImage *image = XGetImage(display, Zu_WindowId(zuwin), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
        return false;
    }
    Colormap colormap = Zu_Colormap(zuwin);
    std::unordered_map<unsigned long, XColor> known;
    for (int j = 0; j < height; j++) {
        for (int i = 0; i < width; i++) {
            unsigned long pixel = XGetPixel(image, i, j);
            auto it = known.find(pixel);
            if (it == known.end()) {
                XColor c;
                c.pixel = pixel;
                XQueryColor(display, colormap, &c);
                it = known.emplace(pixel, c).first;
            }
            *rgb += static_cast<char>(it->second.red >> 8);
            *rgb += static_cast<char>(it->second.green >> 8);
            *rgb += static_cast<char>(it->second.blue >> 8);
        }
    }
    XDestroyImage(image);
    return true;
}

// zutest::pixels window x y width height -- the colours of a rectangle
// of the window as a list of #rrggbb, row by row.
int PixelsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "window x y width height");
        return TCL_ERROR;
    }
    int v[4];
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[2 + i], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    std::string rgb;
    if (!ReadPixels(interp, objv[1], v[0], v[1], v[2], v[3], &rgb)) return TCL_ERROR;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        char buf[16];
        snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned char>(rgb[i]),
                 static_cast<unsigned char>(rgb[i + 1]), static_cast<unsigned char>(rgb[i + 2]));
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(buf, -1));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// zutest::screenshot window file -- writes what the window shows to a
// binary PPM file, for a person to look at.
int ScreenshotCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "window file");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    std::string data = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    if (!ReadPixels(interp, objv[1], 0, 0, width, height, &data)) return TCL_ERROR;
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, Tcl_GetString(objv[2]), "w", 0644);
    if (chan == nullptr) return TCL_ERROR;
    Tcl_SetChannelOption(interp, chan, "-translation", "binary");
    Tcl_Write(chan, data.data(), static_cast<int>(data.size()));
    return Tcl_Close(interp, chan);
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::pixel", PixelCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::pixels", PixelsCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::screenshot", ScreenshotCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
