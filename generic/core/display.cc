// display.cc -- display records of this thread: lookup by connection, the
// list, closing at thread exit, and the X resources handed out by id.

#include "zuInt.h"

ZuDisplay *ZuGetDisplay(Display *display) {
    for (ZuDisplay *d = ZuGetThreadData()->displayList; d; d = d->nextPtr) {
        if (d->display == display) return d;
    }
    return nullptr;
}

ZuDisplay *ZuGetDisplayList() { return ZuGetThreadData()->displayList; }

void ZuCloseDisplay(ZuDisplay *dispPtr) {
    ZuClipCleanup(dispPtr);
    if (dispPtr->name) {
        Tcl_Free(dispPtr->name);
        dispPtr->name = nullptr;
    }
    ZuDeleteAtomTables(dispPtr);
    ZuFreeErrorHandlers(dispPtr);
    ZuGCCleanup(dispPtr);
    ZuBitmapCleanup(dispPtr);
    ZuCursorCleanup(dispPtr);
    // The geometry managers' records went with the windows; the table of
    // maintained slaves goes with the display.
    if (dispPtr->geomInit) Tcl_DeleteHashTable(&dispPtr->maintainHashTable);
    dispPtr->geomInit = 0;
    ZupCloseDisplay(dispPtr);
    ZuWinTableFree(&dispPtr->winTable);
    ZuFree(dispPtr);
}

extern "C" Pixmap Zu_GetPixmap(Display *display, Drawable d, int width, int height, int depth) {
    return XCreatePixmap(display, d, static_cast<unsigned>(width), static_cast<unsigned>(height),
                         static_cast<unsigned>(depth));
}

extern "C" void Zu_FreePixmap(Display *display, Pixmap pixmap) { XFreePixmap(display, pixmap); }

extern "C" void Zu_FreeXId(Display *display, XID xid) {}

int ZupScanWindowId(Tcl_Interp *interp, const char *string, Window *idPtr) {
    Tcl_Obj *obj = Tcl_NewStringObj(string, -1);
    Tcl_IncrRefCount(obj);
    Tcl_WideInt value;
    int code = Tcl_GetWideIntFromObj(interp, obj, &value);
    Tcl_DecrRefCount(obj);
    if (code != TCL_OK) return TCL_ERROR;
    *idPtr = static_cast<Window>(value);
    return TCL_OK;
}
