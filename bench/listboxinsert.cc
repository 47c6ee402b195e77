// listboxinsert.cc -- one "insert end" of 1,000,000 items into a listbox
// against XTextWidth of the same strings in the listbox's X font, which is
// the measuring the listbox cannot avoid (goal: at most 3 times).
//
// Usage: listboxinsert [items]   (needs DISPLAY; run by hand or bench/run)

#include "zu.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a script and prints its error, if any. The result stays in the interpreter, where the final
// report picks up the item count.
int Eval(Tcl_Interp *interp, const char *script) {
    int code = Tcl_Eval(interp, script);
    if (code != TCL_OK) fprintf(stderr, "listboxinsert: %s\n", Tcl_GetStringResult(interp));
    return code;
}

}  // namespace

int main(int argc, char **argv) {
    int items = argc > 1 ? atoi(argv[1]) : 1000000;
    // A count that is zero, negative or not a number (atoi gives 0) falls back to the default.
    if (items <= 0) items = 1000000;
    if (getenv("ZU_LIBRARY") == nullptr) setenv("ZU_LIBRARY", ZU_SOURCE_LIBRARY, 1);
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp *interp = Tcl_CreateInterp();
    if (Tcl_Init(interp) != TCL_OK || Zu_Init(interp) != TCL_OK) {
        fprintf(stderr, "listboxinsert: %s\n", Tcl_GetStringResult(interp));
        return 1;
    }
    // The update handles the window's first events now, outside the timed part.
    if (Eval(interp, "listbox .l -height 20; pack .l; update") != TCL_OK) return 1;

    // Item texts of varied length, as a file of names or numbers would be.
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(items));
    for (int i = 0; i < items; i++) {
        // Every third text is short: 0 gives "item 0", 1 gives "item 1 of the list".
        texts.push_back("item " + std::to_string(i) + (i % 3 ? " of the list" : ""));
    }

    Zu_Window mainWin = Zu_MainWindow(interp);
    Zu_Font font = Zu_GetFont(interp, mainWin, "ZuDefaultFont");
    Display *display = Zu_Display(mainWin);
    // Fetches the metrics of the font already loaded, so XTextWidth can add up widths on the
    // client side.
    XFontStruct *fs = XQueryFont(display, Zu_FontId(font));

    // The fastest of three rounds is kept for each side, which reduces the effect of other load on
    // the machine.
    double best = 1e9, bestX = 1e9;
    for (int round = 0; round < 3; round++) {
        // New objects each round, so nothing cached in them by an earlier insertion carries over.
        std::vector<Tcl_Obj *> objv;
        objv.reserve(static_cast<size_t>(items) + 3);
        objv.push_back(Tcl_NewStringObj(".l", -1));
        objv.push_back(Tcl_NewStringObj("insert", -1));
        objv.push_back(Tcl_NewStringObj("end", -1));
        for (const std::string &t : texts) {
            objv.push_back(Tcl_NewStringObj(t.data(), static_cast<int>(t.size())));
        }
        // New objects have a count of zero; these references keep them alive through the
        // evaluation.
        for (Tcl_Obj *o : objv) Tcl_IncrRefCount(o);
        // Empties the listbox so that each round inserts into the same state.
        Eval(interp, ".l delete 0 end; update");

        auto start = std::chrono::steady_clock::now();
        if (Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), 0) != TCL_OK) {
            fprintf(stderr, "listboxinsert: %s\n", Tcl_GetStringResult(interp));
            return 1;
        }
        // Idle work that the insertion put off belongs to its cost, so it runs before the clock is
        // read.
        Eval(interp, "update idletasks");
        best = std::min(best, Seconds(start));
        for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);

        // Being volatile, it forces every measured width to be used.
        volatile long sink = 0;
        start = std::chrono::steady_clock::now();
        for (const std::string &t : texts) {
            sink = sink + XTextWidth(fs, t.data(), static_cast<int>(t.size()));
        }
        bestX = std::min(bestX, Seconds(start));
    }
    // The set command leaves the size as its result, read just below.
    Eval(interp, "set n [.l size]");
    printf("listbox insert end of %d items: %.1f ms  XTextWidth %.1f ms  ratio %.2f (goal <= 3)\n",
           atoi(Tcl_GetStringResult(interp)), best * 1e3, bestX * 1e3, best / bestX);

    // Frees only the metrics; the font itself is released through Zu_FreeFont.
    XFreeFontInfo(nullptr, fs, 1);
    Zu_FreeFont(font);
    Tcl_DeleteInterp(interp);
    return 0;
}
