// border.cc -- the per-display cache of 3-D borders (a background colour
// with light and dark shades and their GCs), keyed by colour name, and the
// "border" value type.

#include "zuInt.h"

namespace {

void BorderInit(ZuDisplay *dispPtr) {
    if (dispPtr->borderInit) return;
    Tcl_InitHashTable(&dispPtr->borderTable, TCL_STRING_KEYS);
    dispPtr->borderInit = 1;
}

// Pixel values have meaning only within one colormap, so a border is shared only between windows
// with the same screen and colormap. Detached records never match, as their display has closed.
bool Matches(const ZuBorder *b, Zu_Window zuwin) {
    return !b->detached && b->screen == Zu_Screen(zuwin) && b->colormap == Zu_Colormap(zuwin);
}

// Serves as the type's free procedure and is also called to empty the cache of a value that
// remains a border. The record is freed only when both counts are 0.
void FreeBorderObj(Tcl_Obj *objPtr) {
    auto *b = static_cast<ZuBorder *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (b != nullptr) {
        b->objRefCount--;
        if (b->objRefCount == 0 && b->resourceRefCount == 0) ZuFree(b);
        objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
    }
}

void DupBorderObj(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    auto *b = static_cast<ZuBorder *>(srcPtr->internalRep.twoPtrValue.ptr1);
    dupPtr->typePtr = srcPtr->typePtr;
    dupPtr->internalRep.twoPtrValue.ptr1 = b;
    // The copy is counted as one more value that caches the record; the resource count, which
    // keeps the colours and GCs, does not change.
    if (b) b->objRefCount++;
}

int SetBorderFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    // The name must exist as a string before the old internal form is freed, since that form may
    // be the only one.
    Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuBorderObjType;
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
    return TCL_OK;
}

}  // namespace

const Tcl_ObjType zuBorderObjType = {"border", FreeBorderObj, DupBorderObj, nullptr,
                                     SetBorderFromAny};

extern "C" Zu_3DBorder Zu_Get3DBorder(Tcl_Interp *interp, Zu_Window zuwin, const char *colorName) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    BorderInit(dispPtr);
    int isNew;
    // One entry per colour name heads a list of records, one for each screen and colormap in use.
    // A new entry stays null until the record is stored below.
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&dispPtr->borderTable, colorName, &isNew);
    ZuBorder *existing = nullptr;
    if (!isNew) {
        existing = static_cast<ZuBorder *>(Tcl_GetHashValue(hPtr));
        for (ZuBorder *b = existing; b; b = b->nextPtr) {
            if (Matches(b, zuwin)) {
                b->resourceRefCount++;
                return ZuBorderHandle(b);
            }
        }
    }
    XColor *bgColorPtr = Zu_GetColor(interp, zuwin, colorName);
    if (bgColorPtr == nullptr) {
        // An entry made by this call is removed so that no name is left without a record. An older
        // entry stays, because it holds borders for other screens or colormaps.
        if (isNew) Tcl_DeleteHashEntry(hPtr);
        return nullptr;
    }
    ZuBorder *b = ZupGetBorder();
    b->screen = Zu_Screen(zuwin);
    b->visual = Zu_Visual(zuwin);
    b->depth = Zu_Depth(zuwin);
    b->colormap = Zu_Colormap(zuwin);
    b->resourceRefCount = 1;
    b->objRefCount = 0;
    b->bgColorPtr = bgColorPtr;
    // The shadow colours and their GCs are left empty and made on the first request for a light or
    // dark GC in Zu_3DBorderGC.
    b->darkColorPtr = nullptr;
    b->lightColorPtr = nullptr;
    b->shadow = None;
    b->darkGC = None;
    b->lightGC = None;
    b->solidGC = None;
    XGCValues gcValues;
    // Only the foreground is set, and the GCForeground mask tells the GC lookup to ignore the
    // other fields, which are uninitialized.
    gcValues.foreground = bgColorPtr->pixel;
    b->bgGC = Zu_GetGC(zuwin, GCForeground, &gcValues);
    b->hashPtr = hPtr;
    b->nextPtr = existing;
    Tcl_SetHashValue(hPtr, b);
    return ZuBorderHandle(b);
}

extern "C" void Zu_Free3DBorder(Zu_3DBorder border) {
    ZuBorder *b = ZuBorderOf(border);
    // A record with no resource references may survive because a value caches it. Freeing it once
    // more is a caller's error and is fatal.
    if (b == nullptr || b->resourceRefCount <= 0)
        Tcl_Panic("Zu_Free3DBorder called with bogus border");
    if (--b->resourceRefCount > 0) return;
    if (b->detached) {
        // Its display closed: the GCs went with it, the colours are
        // detached records of their own.
        if (b->bgColorPtr) Zu_FreeColor(b->bgColorPtr);
        if (b->darkColorPtr) Zu_FreeColor(b->darkColorPtr);
        if (b->lightColorPtr) Zu_FreeColor(b->lightColorPtr);
        b->bgColorPtr = b->darkColorPtr = b->lightColorPtr = nullptr;
        if (b->objRefCount == 0) ZuFree(b);
        return;
    }
    // The display is reached through the screen, which is possible only for records that are not
    // detached; those returned above.
    Display *display = DisplayOfScreen(b->screen);
    ZupFreeBorder(b);  // solidGC and the stipple
    if (b->bgColorPtr) Zu_FreeColor(b->bgColorPtr);
    if (b->darkColorPtr) Zu_FreeColor(b->darkColorPtr);
    if (b->lightColorPtr) Zu_FreeColor(b->lightColorPtr);
    if (b->bgGC != None) Zu_FreeGC(display, b->bgGC);
    if (b->darkGC != None) Zu_FreeGC(display, b->darkGC);
    if (b->lightGC != None) Zu_FreeGC(display, b->lightGC);
    // The record may live on in a value's cache, so the released pointers and GCs are cleared and
    // not left stale.
    b->bgColorPtr = b->darkColorPtr = b->lightColorPtr = nullptr;
    b->bgGC = b->darkGC = b->lightGC = None;
    if (b->hashPtr) {
        auto *first = static_cast<ZuBorder *>(Tcl_GetHashValue(b->hashPtr));
        if (first == b) {
            if (b->nextPtr == nullptr) {
                // The name entry goes with its last record. If others remain, either the head
                // moves to the next record or the one before b is linked past it.
                Tcl_DeleteHashEntry(b->hashPtr);
            } else {
                Tcl_SetHashValue(b->hashPtr, b->nextPtr);
            }
        } else {
            while (first->nextPtr != b) first = first->nextPtr;
            first->nextPtr = b->nextPtr;
        }
        b->hashPtr = nullptr;
        b->nextPtr = nullptr;
    }
    if (b->objRefCount == 0) ZuFree(b);
}

extern "C" Zu_3DBorder Zu_Alloc3DBorderFromObj(Tcl_Interp *interp, Zu_Window zuwin,
                                               Tcl_Obj *objPtr) {
    if (objPtr->typePtr != &zuBorderObjType) SetBorderFromAny(interp, objPtr);
    auto *b = static_cast<ZuBorder *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (b != nullptr) {
        // Detached records must be dropped here even if their resource count is above 0: their
        // hashPtr is null, and the search below follows it.
        if (b->resourceRefCount == 0 || b->detached) {
            FreeBorderObj(objPtr);
            b = nullptr;
        } else if (Matches(b, zuwin)) {
            b->resourceRefCount++;
            return ZuBorderHandle(b);
        }
    }
    if (b != nullptr) {
        // This list covers the display of the cached record, so it can hold a match for another
        // screen or colormap. If it has none, Zu_Get3DBorder searches the table of the window's
        // own display.
        auto *first = static_cast<ZuBorder *>(Tcl_GetHashValue(b->hashPtr));
        FreeBorderObj(objPtr);
        for (ZuBorder *s = first; s; s = s->nextPtr) {
            if (Matches(s, zuwin)) {
                s->resourceRefCount++;
                s->objRefCount++;
                objPtr->internalRep.twoPtrValue.ptr1 = s;
                return ZuBorderHandle(s);
            }
        }
    }
    Zu_3DBorder border = Zu_Get3DBorder(interp, zuwin, Tcl_GetString(objPtr));
    if (border != nullptr) {
        // Zu_Get3DBorder has already taken the resource reference for the caller; this adds the
        // separate count for the value that now caches the record.
        ZuBorderOf(border)->objRefCount++;
        objPtr->internalRep.twoPtrValue.ptr1 = ZuBorderOf(border);
    }
    return border;
}

// Takes no resource reference, so the border must have been allocated for this screen and colormap
// before. A value that caches nothing suitable is resolved by name and then caches the match.
extern "C" Zu_3DBorder Zu_Get3DBorderFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    if (objPtr->typePtr != &zuBorderObjType) SetBorderFromAny(nullptr, objPtr);
    auto *b = static_cast<ZuBorder *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (b != nullptr && b->resourceRefCount > 0 && Matches(b, zuwin)) return ZuBorderHandle(b);
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    BorderInit(dispPtr);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&dispPtr->borderTable, Tcl_GetString(objPtr));
    if (hPtr != nullptr) {
        for (auto *s = static_cast<ZuBorder *>(Tcl_GetHashValue(hPtr)); s; s = s->nextPtr) {
            if (Matches(s, zuwin)) {
                FreeBorderObj(objPtr);
                s->objRefCount++;
                objPtr->internalRep.twoPtrValue.ptr1 = s;
                return ZuBorderHandle(s);
            }
        }
    }
    Tcl_Panic("Zu_Get3DBorderFromObj called with non-existent border!");
    return nullptr;
}

extern "C" void Zu_Free3DBorderFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    // The order matters. With one reference of each kind, the first call releases colours and GCs
    // but keeps the record for the value, going from 1 and 1 to 0 and 1; FreeBorderObj then brings
    // the second count to 0 and frees it.
    Zu_Free3DBorder(Zu_Get3DBorderFromObj(zuwin, objPtr));
    FreeBorderObj(objPtr);
}

extern "C" const char *Zu_NameOf3DBorder(Zu_3DBorder border) {
    ZuBorder *b = ZuBorderOf(border);
    // A record that has left the table has no key to return, so the name comes from its colour, or
    // is empty if the colour is gone too.
    if (b->hashPtr == nullptr) return b->bgColorPtr ? Zu_NameOfColor(b->bgColorPtr) : "";
    return static_cast<const char *>(Tcl_GetHashKey(b->hashPtr->tablePtr, b->hashPtr));
}

extern "C" XColor *Zu_3DBorderColor(Zu_3DBorder border) { return ZuBorderOf(border)->bgColorPtr; }

extern "C" GC Zu_3DBorderGC(Zu_Window zuwin, Zu_3DBorder border, int which) {
    ZuBorder *b = ZuBorderOf(border);
    if (which == ZU_3D_FLAT_GC) return b->bgGC;
    if (which != ZU_3D_LIGHT_GC && which != ZU_3D_DARK_GC) {
        Tcl_Panic("bogus \"which\" value in Zu_3DBorderGC");
    }
    // The shadows are made once, on the first request for either shade; asking for the flat GC
    // never creates them.
    if (b->lightGC == None) ZupGetShadows(b, zuwin);
    return which == ZU_3D_LIGHT_GC ? b->lightGC : b->darkGC;
}

extern "C" void Zu_SetBackgroundFromBorder(Zu_Window zuwin, Zu_3DBorder border) {
    Zu_SetWindowBackground(zuwin, ZuBorderOf(border)->bgColorPtr->pixel);
}

// ZuBorderCleanup --
//   The display is closing: detaches every cached border from the table;
//   records still held are freed when their last holder lets go.
void ZuBorderCleanup(ZuDisplay *dispPtr) {
    if (!dispPtr->borderInit) return;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&dispPtr->borderTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *b = static_cast<ZuBorder *>(Tcl_GetHashValue(h));
        while (b) {
            // The link is saved first because the record's nextPtr is cleared below.
            ZuBorder *next = b->nextPtr;
            // The resource count is left as it is, unlike in ZuBitmapCleanup, so holders still
            // call Zu_Free3DBorder as usual. The mark sends that call down the branch that frees
            // only colours and touches no display.
            b->detached = 1;
            b->hashPtr = nullptr;
            b->nextPtr = nullptr;
            b->bgGC = b->darkGC = b->lightGC = b->solidGC = None;
            b->shadow = None;
            b = next;
        }
    }
    Tcl_DeleteHashTable(&dispPtr->borderTable);
    dispPtr->borderInit = 0;
}
