// zuBusyInt.h -- the busy window record, shared by the generic busy module
// (core/busy.cc) and its X side (unix/xbusy.cc).

#ifndef ZU_BUSY_INT_H
#define ZU_BUSY_INT_H

#include "zuInt.h"

// One covered window, in the application's busy table keyed by it.
struct ZuBusy {
    Display *display;
    Tcl_Interp *interp;
    Zu_Window zuBusy;         // the busy window; NULL once it is gone
    Zu_Window zuParent;       // parent of the busy window
    Zu_Window zuRef;          // the covered window; NULL once the record is ending
    int x, y, width, height;  // last seen geometry of the covered window
    Cursor cursor;            // -cursor
    Tcl_HashEntry *hashPtr;   // entry in the busy table, NULL once out of it
    Tcl_HashTable *tablePtr;
    Zu_OptionTable optionTable;
    Window parentX;  // X parent chosen for the busy window
    int dying;       // destruction scheduled
};

// The X side (unix/xbusy.cc).
Window ZupCreateBusy(Zu_Window zuRef, Zu_Window zuParent, ZuBusy *busyPtr);
void ZupMakeTransparentWindowExist(Zu_Window zuwin, Window parentX, ZuBusy *busyPtr);
void ZupShowBusyWindow(ZuBusy *busyPtr);
void ZupHideBusyWindow(ZuBusy *busyPtr);

#endif  // ZU_BUSY_INT_H
