// windowObj.cc -- the "window" value type: a path name that remembers the
// window it named, valid while no window of that application was deleted.

#include "zuInt.h"

namespace {

// Caches the window a path name refers to inside the Tcl value. Conversion only attaches an empty
// record; ZuGetWindowFromObj fills it on first use and trusts it while the application and its
// deletionEpoch are unchanged. ZuNewWindowObj starts from a known window and fills the record at
// once.
struct WindowRep {
    Zu_Window zuwin;
    ZuMainInfo *mainPtr;
    long epoch;
};

void FreeWindowRep(Tcl_Obj *objPtr) {
    ZuFree(objPtr->internalRep.twoPtrValue.ptr1);
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
}

void DupWindowRep(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    // Each value needs a record of its own, because FreeWindowRep frees it with the value.
    auto *rep = ZuAlloc<WindowRep>();
    *rep = *static_cast<WindowRep *>(srcPtr->internalRep.twoPtrValue.ptr1);
    dupPtr->internalRep.twoPtrValue.ptr1 = rep;
    dupPtr->typePtr = srcPtr->typePtr;
}

// SetWindowFromAny --
//   Any string can become a window value; the lookup happens on use.
int SetWindowFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    // Forces the string to exist before the old form is dropped; this type cannot regenerate it.
    Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    auto *rep = ZuAlloc<WindowRep>();
    rep->zuwin = nullptr;
    rep->mainPtr = nullptr;
    rep->epoch = 0;
    objPtr->internalRep.twoPtrValue.ptr1 = rep;
    objPtr->typePtr = &zuWindowObjType;
    return TCL_OK;
}

}  // namespace

const Tcl_ObjType zuWindowObjType = {"window", FreeWindowRep, DupWindowRep, nullptr,
                                     SetWindowFromAny};

int ZuGetWindowFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, Zu_Window *windowPtr) {
    if (objPtr->typePtr != &zuWindowObjType) SetWindowFromAny(interp, objPtr);
    auto *rep = static_cast<WindowRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    ZuMainInfo *mainPtr = zuwin ? ZuWin(zuwin)->mainPtr : nullptr;
    // An empty record, another application or a changed epoch each force a new lookup by name.
    // Without an application the cache is never used.
    if (rep->zuwin == nullptr || mainPtr == nullptr || rep->mainPtr != mainPtr ||
        rep->epoch != mainPtr->deletionEpoch) {
        rep->zuwin = Zu_NameToWindow(interp, Tcl_GetString(objPtr), zuwin);
        if (rep->zuwin == nullptr) {
            // With zuwin null too, a failed name is looked up again next time, so a window created
            // later is found.
            rep->mainPtr = nullptr;
            return TCL_ERROR;
        }
        rep->mainPtr = mainPtr;
        rep->epoch = mainPtr ? mainPtr->deletionEpoch : 0;
    }
    *windowPtr = rep->zuwin;
    return TCL_OK;
}

Tcl_Obj *ZuNewWindowObj(Zu_Window zuwin) {
    Tcl_Obj *objPtr = Tcl_NewStringObj(Zu_PathName(zuwin), -1);
    // Attaches the empty record that the lines below fill, so the first use needs no name lookup.
    SetWindowFromAny(nullptr, objPtr);
    auto *rep = static_cast<WindowRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    ZuMainInfo *mainPtr = ZuWin(zuwin)->mainPtr;
    rep->zuwin = zuwin;
    rep->mainPtr = mainPtr;
    rep->epoch = mainPtr ? mainPtr->deletionEpoch : 0;
    return objPtr;
}
