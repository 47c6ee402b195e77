// busy.cc -- busy windows: `zu busy` lays an input-only window over a
// window and so over all its descendants; it takes every pointer and key
// event aimed at them and shows a busy cursor while the application works.
//
// The busy window is a child named "_Busy" of a covered toplevel, or else
// a sibling named "<name>_Busy" of the covered window, stacked above the
// other siblings. It follows the covered window: hidden while that is
// unmapped, moved and resized with it. A record goes when it is forgotten,
// when the covered window is destroyed or reparented, when the busy window
// is destroyed or taken by another geometry manager; the destruction is
// always deferred so that the handlers running at that moment stay valid.

#include "zuInt.h"
#include "zuBusyInt.h"

namespace {

const Zu_OptionSpec busyOptionSpecs[] = {
    {ZU_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "watch", -1, offsetof(ZuBusy, cursor),
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

void BusyCustodyProc(ClientData clientData, Zu_Window zuwin);

const Zu_GeomMgr busyMgrInfo = {"busy", nullptr, BusyCustodyProc};

// The cursor of an application's first busy window stays allocated until
// the application ends: freeing it with every forget would make the next
// hold load it again (for font cursors, from the cursor theme's files).
struct KeptCursor {
    ZuMainInfo *mainPtr;
    Display *display;
    Cursor cursor;
    KeptCursor *nextPtr;
};
struct BusyThreadData {
    KeptCursor *keptList;
};
Tcl_ThreadDataKey dataKey;

KeptCursor **KeptListPtr() {
    return &static_cast<BusyThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(BusyThreadData)))
                ->keptList;
}

// KeepCursor --
//   Takes the application's lasting reference to a busy window's cursor,
//   unless it has one already.
void KeepCursor(ZuBusy *busyPtr) {
    ZuMainInfo *mainPtr = ZuWin(busyPtr->zuRef)->mainPtr;
    if (busyPtr->cursor == None || mainPtr == nullptr) return;
    for (KeptCursor *k = *KeptListPtr(); k; k = k->nextPtr) {
        if (k->mainPtr == mainPtr) return;
    }
    Tcl_Obj *name = Zu_GetOptionValue(nullptr, busyPtr, busyPtr->optionTable,
                                      Tcl_NewStringObj("-cursor", -1), busyPtr->zuBusy);
    if (name == nullptr) return;
    Tcl_IncrRefCount(name);
    Cursor cursor = Zu_AllocCursorFromObj(nullptr, busyPtr->zuBusy, name);
    Tcl_DecrRefCount(name);
    if (cursor == None) return;
    auto *k = ZuAlloc<KeptCursor>();
    k->mainPtr = mainPtr;
    k->display = busyPtr->display;
    k->cursor = cursor;
    k->nextPtr = *KeptListPtr();
    *KeptListPtr() = k;
}

void RefWinEventProc(ClientData clientData, XEvent *eventPtr);
void BusyEventProc(ClientData clientData, XEvent *eventPtr);

// BusyPosition --
//   Where the busy window goes in its parent: (0, 0) inside a covered
//   toplevel, otherwise the covered window's place inside its border.
void BusyPosition(ZuBusy *busyPtr, int *xPtr, int *yPtr) {
    int x = 0, y = 0;
    for (Zu_Window w = busyPtr->zuRef; w != nullptr && !Zu_IsTopLevel(w); w = Zu_Parent(w)) {
        if (w == busyPtr->zuParent) break;
        x += Zu_X(w) + Zu_BorderWidth(w);
        y += Zu_Y(w) + Zu_BorderWidth(w);
    }
    *xPtr = x;
    *yPtr = y;
}

// FitBusy --
//   Moves and resizes the busy window over the covered window.
void FitBusy(ZuBusy *busyPtr) {
    int x, y;
    BusyPosition(busyPtr, &x, &y);
    Zu_MoveResizeWindow(busyPtr->zuBusy, x, y, busyPtr->width, busyPtr->height);
}

// RefIsParent --
//   The busy window lies inside the covered window (a covered toplevel), so
//   it shows and hides with it and needs no help.
bool RefIsParent(ZuBusy *busyPtr) { return busyPtr->zuRef == busyPtr->zuParent; }

// DestroyBusy --
//   The deferred end of a record (Tcl_EventuallyFree).
void DestroyBusy(char *dataPtr) {
    auto *busyPtr = reinterpret_cast<ZuBusy *>(dataPtr);
    if (busyPtr->hashPtr != nullptr) Tcl_DeleteHashEntry(busyPtr->hashPtr);
    busyPtr->hashPtr = nullptr;
    if (busyPtr->zuRef != nullptr) {
        Zu_DeleteEventHandler(busyPtr->zuRef, StructureNotifyMask, RefWinEventProc, busyPtr);
    }
    if (busyPtr->zuBusy != nullptr) {
        Zu_Window zuBusy = busyPtr->zuBusy;
        busyPtr->zuBusy = nullptr;
        Zu_FreeConfigOptions(busyPtr, busyPtr->optionTable, zuBusy);
        Zu_DeleteEventHandler(zuBusy, StructureNotifyMask, BusyEventProc, busyPtr);
        Zu_ManageGeometry(zuBusy, nullptr, nullptr);
        Zu_DestroyWindow(zuBusy);
    }
    ZuFree(busyPtr);
}

// ScheduleDestroy --
//   Ends a record once. It stops covering at once: its table entry and the
//   covered window's handler go now, the rest when nobody holds it.
void ScheduleDestroy(ZuBusy *busyPtr) {
    if (busyPtr->dying) return;
    busyPtr->dying = 1;
    if (busyPtr->hashPtr != nullptr) Tcl_DeleteHashEntry(busyPtr->hashPtr);
    busyPtr->hashPtr = nullptr;
    Zu_DeleteEventHandler(busyPtr->zuRef, StructureNotifyMask, RefWinEventProc, busyPtr);
    busyPtr->zuRef = nullptr;
    Tcl_EventuallyFree(busyPtr, DestroyBusy);
}

// ForgetBusyWindow --
//   The busy window is going away by itself: release what needs it.
void ForgetBusyWindow(ZuBusy *busyPtr) {
    Zu_Window zuBusy = busyPtr->zuBusy;
    if (zuBusy == nullptr) return;
    busyPtr->zuBusy = nullptr;
    Zu_FreeConfigOptions(busyPtr, busyPtr->optionTable, zuBusy);
    Zu_DeleteEventHandler(zuBusy, StructureNotifyMask, BusyEventProc, busyPtr);
}

void RefWinEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *busyPtr = static_cast<ZuBusy *>(clientData);
    if (busyPtr->dying) return;
    switch (eventPtr->type) {
    case DestroyNotify:
    case ReparentNotify: ScheduleDestroy(busyPtr); break;
    case UnmapNotify:
        if (!RefIsParent(busyPtr)) ZupHideBusyWindow(busyPtr);
        break;
    case MapNotify:
        if (!RefIsParent(busyPtr)) ZupShowBusyWindow(busyPtr);
        break;
    case ConfigureNotify: {
        Zu_Window ref = busyPtr->zuRef;
        if (busyPtr->x == Zu_X(ref) && busyPtr->y == Zu_Y(ref) && busyPtr->width == Zu_Width(ref) &&
            busyPtr->height == Zu_Height(ref)) {
            break;
        }
        busyPtr->x = Zu_X(ref);
        busyPtr->y = Zu_Y(ref);
        busyPtr->width = Zu_Width(ref);
        busyPtr->height = Zu_Height(ref);
        if (busyPtr->zuBusy == nullptr) break;
        FitBusy(busyPtr);
        // A covered window that is not shown keeps its busy window hidden:
        // an input-only window over its siblings would eat their input.
        if (RefIsParent(busyPtr) || Zu_IsMapped(ref)) ZupShowBusyWindow(busyPtr);
        break;
    }
    }
}

void BusyEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *busyPtr = static_cast<ZuBusy *>(clientData);
    if (eventPtr->type != DestroyNotify) return;
    ForgetBusyWindow(busyPtr);
    ScheduleDestroy(busyPtr);
}

void BusyCustodyProc(ClientData clientData, Zu_Window) {
    auto *busyPtr = static_cast<ZuBusy *>(clientData);
    ZupHideBusyWindow(busyPtr);
    ForgetBusyWindow(busyPtr);
    ScheduleDestroy(busyPtr);
}

// ConfigureBusy --
//   Applies options; the cursor is defined or undefined on the busy window
//   when it changed. A failure leaves the old values.
int ConfigureBusy(Tcl_Interp *interp, ZuBusy *busyPtr, int objc, Tcl_Obj *const objv[]) {
    Cursor oldCursor = busyPtr->cursor;
    ZuSavedOptionsGuard saved;
    if (Zu_SetOptions(interp, busyPtr, busyPtr->optionTable, objc, objv, busyPtr->zuBusy,
                      saved.get(), nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    saved.Commit();
    if (busyPtr->cursor != oldCursor) {
        if (busyPtr->cursor == None) {
            Zu_UndefineCursor(busyPtr->zuBusy);
        } else {
            Zu_DefineCursor(busyPtr->zuBusy, busyPtr->cursor);
        }
    }
    return TCL_OK;
}

// CreateBusy --
//   Makes the busy window over zuRef; NULL with an error in interp.
ZuBusy *CreateBusy(Tcl_Interp *interp, Zu_Window zuRef) {
    Zu_Window zuParent;
    std::string name;
    if (Zu_IsTopLevel(zuRef)) {
        zuParent = zuRef;
        name = "_Busy";
    } else {
        zuParent = Zu_Parent(zuRef);
        name = std::string(Zu_Name(zuRef)) + "_Busy";
    }
    // The busy window must lie above every sibling. It is the parent's
    // newest child, and X windows are always stacked in child-list order
    // (a sibling's X window made later goes below the next sibling that
    // has one), so this holds without making the siblings' X windows now.
    Zu_Window zuBusy = Zu_CreateWindow(interp, zuParent, name.c_str(), nullptr);
    if (zuBusy == nullptr) return nullptr;
    Zu_MakeWindowExist(zuRef);

    auto *busyPtr = ZuAlloc<ZuBusy>();
    memset(busyPtr, 0, sizeof(ZuBusy));
    busyPtr->display = Zu_Display(zuRef);
    busyPtr->interp = interp;
    busyPtr->zuBusy = zuBusy;
    busyPtr->zuParent = zuParent;
    busyPtr->zuRef = zuRef;
    busyPtr->x = Zu_X(zuRef);
    busyPtr->y = Zu_Y(zuRef);
    busyPtr->width = Zu_Width(zuRef);
    busyPtr->height = Zu_Height(zuRef);
    busyPtr->cursor = None;
    Zu_SetClass(zuBusy, "Busy");
    busyPtr->optionTable = Zu_CreateOptionTable(interp, busyOptionSpecs);
    if (Zu_InitOptions(interp, busyPtr, busyPtr->optionTable, zuBusy) != TCL_OK) {
        Zu_DestroyWindow(zuBusy);
        ZuFree(busyPtr);
        return nullptr;
    }

    // Place and cursor go with the X window's creation: one request.
    FitBusy(busyPtr);
    if (busyPtr->cursor != None) Zu_DefineCursor(zuBusy, busyPtr->cursor);
    Window parentX = ZupCreateBusy(zuRef, zuParent, busyPtr);
    ZupMakeTransparentWindowExist(zuBusy, parentX, busyPtr);

    Zu_CreateEventHandler(zuBusy, StructureNotifyMask, BusyEventProc, busyPtr);
    Zu_ManageGeometry(zuBusy, &busyMgrInfo, busyPtr);
    Zu_CreateEventHandler(zuRef, StructureNotifyMask, RefWinEventProc, busyPtr);
    KeepCursor(busyPtr);
    return busyPtr;
}

// MainWindowOf --
//   The application's main window the command was made for.
Zu_Window MainWindowOf(ClientData clientData, Tcl_Interp *interp) {
    return clientData ? static_cast<Zu_Window>(clientData) : Zu_MainWindow(interp);
}

int HoldBusy(Tcl_HashTable *tablePtr, Tcl_Interp *interp, Zu_Window mainWin, Tcl_Obj *windowObj,
             int objc, Tcl_Obj *const objv[]) {
    Zu_Window zuRef;
    if (ZuGetWindowFromObj(interp, mainWin, windowObj, &zuRef) != TCL_OK) return TCL_ERROR;
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(tablePtr, reinterpret_cast<char *>(zuRef), &isNew);
    ZuBusy *busyPtr;
    if (isNew) {
        busyPtr = CreateBusy(interp, zuRef);
        if (busyPtr == nullptr) {
            // Nothing may stay behind for status, current or forget to
            // trip over.
            Tcl_DeleteHashEntry(hPtr);
            return TCL_ERROR;
        }
        Tcl_SetHashValue(hPtr, busyPtr);
        busyPtr->hashPtr = hPtr;
        busyPtr->tablePtr = tablePtr;
    } else {
        busyPtr = static_cast<ZuBusy *>(Tcl_GetHashValue(hPtr));
    }
    ZuPreserved keep(busyPtr);
    int result = ConfigureBusy(interp, busyPtr, objc, objv);
    if (result != TCL_OK && isNew) {
        // A fresh hold whose options fail covers nothing.
        ScheduleDestroy(busyPtr);
        return result;
    }
    if (busyPtr->zuBusy != nullptr && !busyPtr->dying) {
        if (Zu_IsMapped(zuRef)) {
            ZupShowBusyWindow(busyPtr);
        } else {
            ZupHideBusyWindow(busyPtr);
        }
    }
    return result;
}

// GetBusy --
//   The record of a covered window; NULL with an error when it has none.
ZuBusy *GetBusy(Tcl_Interp *interp, Tcl_HashTable *tablePtr, Zu_Window mainWin,
                Tcl_Obj *windowObj) {
    Zu_Window zuwin;
    if (ZuGetWindowFromObj(interp, mainWin, windowObj, &zuwin) != TCL_OK) return nullptr;
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(tablePtr, reinterpret_cast<char *>(zuwin));
    if (hPtr == nullptr) {
        const char *name = Tcl_GetString(windowObj);
        ZuError(interp, {"ZU", "LOOKUP", "BUSY", name}, "can't find busy window \"%s\"", name);
        return nullptr;
    }
    return static_cast<ZuBusy *>(Tcl_GetHashValue(hPtr));
}

}  // namespace

int Zu_BusyObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = MainWindowOf(clientData, interp);
    if (mainWin == nullptr) return TCL_ERROR;
    ZuMainInfo *mainPtr = ZuWin(mainWin)->mainPtr;
    if (mainPtr == nullptr) return TCL_ERROR;
    Tcl_HashTable *tablePtr = &mainPtr->busyTable;

    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "options ?arg arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetString(objv[1])[0] == '.') {
        if (objc % 2 == 1) {
            Tcl_WrongNumArgs(interp, 1, objv, "window ?option value ...?");
            return TCL_ERROR;
        }
        return HoldBusy(tablePtr, interp, mainWin, objv[1], objc - 2, objv + 2);
    }

    static const char *const subcommands[] = {"cget", "configure", "current", "forget",
                                              "hold", "status",    nullptr};
    enum { BUSY_CGET, BUSY_CONFIGURE, BUSY_CURRENT, BUSY_FORGET, BUSY_HOLD, BUSY_STATUS };
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case BUSY_CGET: {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window option");
            return TCL_ERROR;
        }
        ZuBusy *busyPtr = GetBusy(interp, tablePtr, mainWin, objv[2]);
        if (busyPtr == nullptr) return TCL_ERROR;
        ZuPreserved keep(busyPtr);
        Tcl_Obj *value =
            Zu_GetOptionValue(interp, busyPtr, busyPtr->optionTable, objv[3], busyPtr->zuBusy);
        if (value == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, value);
        return TCL_OK;
    }
    case BUSY_CONFIGURE: {
        if (objc < 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window ?option? ?value ...?");
            return TCL_ERROR;
        }
        ZuBusy *busyPtr = GetBusy(interp, tablePtr, mainWin, objv[2]);
        if (busyPtr == nullptr) return TCL_ERROR;
        ZuPreserved keep(busyPtr);
        if (objc > 4) return ConfigureBusy(interp, busyPtr, objc - 3, objv + 3);
        Tcl_Obj *info = Zu_GetOptionInfo(interp, busyPtr, busyPtr->optionTable,
                                         objc == 4 ? objv[3] : nullptr, busyPtr->zuBusy);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    case BUSY_CURRENT: {
        const char *pattern = objc > 2 ? Tcl_GetString(objv[2]) : nullptr;
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        Tcl_HashSearch search;
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(tablePtr, &search); h;
             h = Tcl_NextHashEntry(&search)) {
            auto *busyPtr = static_cast<ZuBusy *>(Tcl_GetHashValue(h));
            const char *path = Zu_PathName(busyPtr->zuRef);
            if (path == nullptr) continue;
            if (pattern == nullptr || Tcl_StringMatch(path, pattern)) {
                Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(path, -1));
            }
        }
        Tcl_SetObjResult(interp, result);
        return TCL_OK;
    }
    case BUSY_FORGET: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        ZuBusy *busyPtr = GetBusy(interp, tablePtr, mainWin, objv[2]);
        if (busyPtr == nullptr) return TCL_ERROR;
        ZupHideBusyWindow(busyPtr);
        ScheduleDestroy(busyPtr);
        return TCL_OK;
    }
    case BUSY_HOLD:
        if (objc < 3 || objc % 2 == 0) {
            Tcl_WrongNumArgs(interp, 2, objv, "window ?option value ...?");
            return TCL_ERROR;
        }
        return HoldBusy(tablePtr, interp, mainWin, objv[2], objc - 3, objv + 3);
    case BUSY_STATUS: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        // A window that does not exist is not covered either.
        Zu_Window zuwin;
        bool covered = ZuGetWindowFromObj(nullptr, mainWin, objv[2], &zuwin) == TCL_OK &&
                       Tcl_FindHashEntry(tablePtr, reinterpret_cast<char *>(zuwin)) != nullptr;
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(covered));
        return TCL_OK;
    }
    }
    return TCL_OK;
}

void ZuBusyDeleteTable(ZuMainInfo *mainPtr) {
    for (KeptCursor **pp = KeptListPtr(); *pp;) {
        KeptCursor *k = *pp;
        if (k->mainPtr != mainPtr) {
            pp = &k->nextPtr;
            continue;
        }
        *pp = k->nextPtr;
        Zu_FreeCursor(k->display, k->cursor);
        ZuFree(k);
    }
    // Every covered window is gone by now, and with it its record; free
    // whatever is left without touching windows.
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&mainPtr->busyTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *busyPtr = static_cast<ZuBusy *>(Tcl_GetHashValue(h));
        busyPtr->hashPtr = nullptr;
        if (!busyPtr->dying) {
            busyPtr->dying = 1;
            busyPtr->zuRef = nullptr;
            busyPtr->zuBusy = nullptr;
            Tcl_EventuallyFree(busyPtr, DestroyBusy);
        }
    }
}
