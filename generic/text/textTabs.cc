// textTabs.cc -- the tab-stop lists of the text widget and its tags
// ("-tabs {2c left 4c numeric}").

#include "text/zuTextInt.h"

#include <cctype>
#include <cmath>

ZuTextTabArray *ZuTextGetTabs(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *stringPtr) {
    static const char *const alignStrings[] = {"left", "right", "center", "numeric", nullptr};
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, stringPtr, &objc, &objv) != TCL_OK) return nullptr;

    // Stops are the elements that do not start with a letter.
    int count = 0;
    for (int i = 0; i < objc; i++) {
        if (!isalpha(static_cast<unsigned char>(Tcl_GetString(objv[i])[0]))) count++;
    }
    size_t size = offsetof(ZuTextTabArray, tabs) + sizeof(ZuTextTab) * std::max(count, 1);
    auto *tabArrayPtr =
        static_cast<ZuTextTabArray *>(static_cast<void *>(Tcl_Alloc(static_cast<unsigned>(size))));
    tabArrayPtr->numTabs = 0;
    tabArrayPtr->lastTab = 0.0;
    tabArrayPtr->tabIncrement = 0.0;

    double prevStop = 0.0, lastStop = 0.0;
    for (int i = 0; i < objc; i++) {
        double stop;
        if (Zu_GetDoublePixelsFromObj(interp, textPtr->core.zuwin, objv[i], &stop) != TCL_OK) {
            ZuFree(tabArrayPtr);
            return nullptr;
        }
        if (stop <= 0.0) {
            ZuError(interp, {"ZU", "VALUE", "TAB_STOP"},
                    "tab stop \"%s\" is not at a positive distance", Tcl_GetString(objv[i]));
            ZuFree(tabArrayPtr);
            return nullptr;
        }
        prevStop = lastStop;
        if (tabArrayPtr->numTabs > 0 && stop <= lastStop) {
            // A stop not right of the one before moves just past it.
            stop = lastStop + (textPtr->charWidth >= 1 ? textPtr->charWidth : 8);
        }
        lastStop = stop;
        ZuTextTab &tab = tabArrayPtr->tabs[tabArrayPtr->numTabs++];
        // Stops beyond a billion pixels are held there: no line reaches
        // them, and positions after them stay within an int.
        tab.location = static_cast<int>(std::lround(std::min(stop, 1073741824.0)));
        tab.alignment = LEFT;
        if (i + 1 < objc && isalpha(static_cast<unsigned char>(Tcl_GetString(objv[i + 1])[0]))) {
            int index;
            if (Tcl_GetIndexFromObj(interp, objv[i + 1], alignStrings, "tab alignment", 0,
                                    &index) != TCL_OK) {
                ZuFree(tabArrayPtr);
                return nullptr;
            }
            tab.alignment = index;
            i++;
        }
    }
    tabArrayPtr->lastTab = lastStop;
    // Stops go on beyond the list at the distance of its last two; a single
    // stop repeats its own distance (2c, 4c, 6c...).
    if (tabArrayPtr->numTabs > 1) {
        tabArrayPtr->tabIncrement = lastStop - prevStop;
    } else if (tabArrayPtr->numTabs == 1) {
        tabArrayPtr->tabIncrement = lastStop;
    }
    return tabArrayPtr;
}
