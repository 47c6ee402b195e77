// fuzz.h -- shared by the fuzz targets: one interpreter bound through the
// stubs table, and a stand-in screen for conversions that need one.

#ifndef ZU_FUZZ_H
#define ZU_FUZZ_H

#include "zuInt.h"

#include <string>
#include <type_traits>

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

inline Tcl_Interp *FuzzInterp() {
    static Tcl_Interp *interp = [] {
        Tcl_FindExecutable(nullptr);
        Tcl_Interp *i = Tcl_CreateInterp();
        Tcl_InitStubs(i, "8.6", 0);
        return i;
    }();
    return interp;
}

// A window on a screen of 1280 x 1024 pixels, 338 x 270 mm.
struct FuzzScreen {
    std::remove_pointer_t<_XPrivDisplay> display{};
    Screen screen{};
    ZuWindow win{};
    FuzzScreen() {
        screen.width = 1280;
        screen.height = 1024;
        screen.mwidth = 338;
        screen.mheight = 270;
        display.screens = &screen;
        display.nscreens = 1;
        win.display = reinterpret_cast<Display *>(&display);
        win.changes.width = 200;
        win.changes.height = 100;
    }
    Zu_Window handle() { return ZuHandle(&win); }
};

#endif
