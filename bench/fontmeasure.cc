// fontmeasure.cc -- how fast "font measure" is against Xlib's own
// XTextWidth on the same X font, for a 1,000-character Latin-1 string.
//
// Usage: fontmeasure [iterations]   (needs DISPLAY; run by hand)
// Prints both times per call and their ratio; the goal is a ratio of at
// most 1.5.

#include "zu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv) {
    int iterations = argc > 1 ? atoi(argv[1]) : 20000;
    if (iterations <= 0) iterations = 20000;
    if (getenv("ZU_LIBRARY") == nullptr) setenv("ZU_LIBRARY", ZU_SOURCE_LIBRARY, 1);
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp *interp = Tcl_CreateInterp();
    if (Tcl_Init(interp) != TCL_OK || Zu_Init(interp) != TCL_OK) {
        fprintf(stderr, "fontmeasure: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }

    // 1,000 printable Latin-1 characters, as UTF-8 for Tcl and as bytes
    // for Xlib.
    std::string latin1, utf8;
    for (int i = 0; latin1.size() < 1000; i++) {
        int c = 0x20 + i % 0xc0;
        if (c >= 0x7f && c < 0xa0) continue;
        latin1 += static_cast<char>(c);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xc0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3f));
        }
    }

    const char *desc = "-family helvetica -size -12";
    Zu_Window mainWin = Zu_MainWindow(interp);
    Zu_Font font = Zu_GetFont(interp, mainWin, desc);
    if (font == nullptr) {
        fprintf(stderr, "fontmeasure: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }
    Display *display = Zu_Display(mainWin);
    XFontStruct *fs = XQueryFont(display, Zu_FontId(font));

    Tcl_Obj *objv[4] = {Tcl_NewStringObj("font", -1), Tcl_NewStringObj("measure", -1),
                        Tcl_NewStringObj(desc, -1),
                        Tcl_NewStringObj(utf8.data(), static_cast<int>(utf8.size()))};
    for (Tcl_Obj *o : objv) Tcl_IncrRefCount(o);

    // Warm up both, and check they agree.
    Tcl_EvalObjv(interp, 4, objv, 0);
    int zuWidth = atoi(Tcl_GetStringResult(interp));
    int xWidth = XTextWidth(fs, latin1.data(), static_cast<int>(latin1.size()));

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; i++) Tcl_EvalObjv(interp, 4, objv, 0);
    double zuTime = Seconds(start);

    volatile int sink = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; i++) {
        sink = sink + XTextWidth(fs, latin1.data(), static_cast<int>(latin1.size()));
    }
    double xTime = Seconds(start);

    printf("font measure: %.2f us/call (width %d)\n", zuTime / iterations * 1e6, zuWidth);
    printf("XTextWidth:   %.2f us/call (width %d)\n", xTime / iterations * 1e6, xWidth);
    printf("ratio: %.2f (goal <= 1.5)\n", zuTime / xTime);

    for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);
    XFreeFontInfo(nullptr, fs, 1);
    Zu_FreeFont(font);
    Tcl_DeleteInterp(interp);
    return zuWidth == xWidth ? 0 : 2;
}
