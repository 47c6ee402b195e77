// cursor.cc -- the per-display cache of X cursors.
//
// Cursors made from a description string are kept by that string in the
// display's name table; cursors made from bits are kept by their data in
// the data table. Every cursor is also in the id table so that the C
// interface can find its record from the X cursor id. Tcl values of the
// type "cursor" cache the record they were last resolved to.

#include "zuInt.h"

#include <cstdio>

namespace {

// Key of the data table (14 ints on LP64).
struct DataKey {
    // The pointers themselves are compared, not the bits behind them: equal bitmaps at two
    // addresses give two entries, and a cursor is shared when the same addresses, sizes, hot spot,
    // colours and display come again.
    const char *source;
    const char *mask;
    int width, height, xHot, yHot;
    Zu_Uid fg, bg;
    Display *display;
};

void CursorInit(ZuDisplay *dispPtr) {
    if (dispPtr->cursorInit) return;
    dispPtr->cursorInit = 1;
    Tcl_InitHashTable(&dispPtr->cursorNameTable, TCL_STRING_KEYS);
    // Tcl counts the size of an array key in ints: with 8-byte pointers and 4-byte ints the struct
    // has 56 bytes, which gives 14.
    Tcl_InitHashTable(&dispPtr->cursorDataTable, static_cast<int>(sizeof(DataKey) / sizeof(int)));
    // One-word keys are the key argument itself, so callers pass the X id cast to a pointer that
    // is not read through.
    Tcl_InitHashTable(&dispPtr->cursorIdTable, TCL_ONE_WORD_KEYS);
}

// GetCursor --
//   The record of a cursor description on the window's display, with one
//   more resource reference; NULL with a message on failure.
ZuCursor *GetCursor(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    CursorInit(dispPtr);
    int isNew;
    // Creating the entry at once saves a second lookup, but a new entry has no record until the
    // cursor exists, so the failure path has to remove it.
    Tcl_HashEntry *nameHashPtr = Tcl_CreateHashEntry(&dispPtr->cursorNameTable, string, &isNew);
    ZuCursor *existingPtr = nullptr;
    if (!isNew) {
        existingPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(nameHashPtr));
        // Records under one description are chained through nextPtr, at most one for a display,
        // because a match is shared here rather than added again.
        for (ZuCursor *p = existingPtr; p; p = p->nextPtr) {
            if (p->display == winPtr->dispPtr->display) {
                p->resourceRefCount++;
                return p;
            }
        }
    }
    ZuCursor *cursorPtr = ZuGetCursorByName(interp, zuwin, string);
    if (cursorPtr == nullptr) {
        // An entry that was there before belongs to the records chained on it and must stay. One
        // left without a record would make ZuDebugCursor panic.
        if (isNew) Tcl_DeleteHashEntry(nameHashPtr);
        return nullptr;
    }
    cursorPtr->resourceRefCount = 1;
    cursorPtr->objRefCount = 0;
    // The table address also tells how the cursor was made: Zu_NameOfCursor compares it to decide
    // whether the key is a readable name.
    cursorPtr->otherTable = &dispPtr->cursorNameTable;
    cursorPtr->hashPtr = nameHashPtr;
    cursorPtr->nextPtr = existingPtr;
    cursorPtr->idHashPtr = Tcl_CreateHashEntry(&dispPtr->cursorIdTable,
                                               reinterpret_cast<char *>(cursorPtr->cursor), &isNew);
    // isNew now refers to the id table. Two records under one X id would leave Zu_FreeCursor
    // unable to tell them apart, hence the fatal stop.
    if (!isNew) Tcl_Panic("cursor already registered in Zu_GetCursor");
    Tcl_SetHashValue(nameHashPtr, cursorPtr);
    Tcl_SetHashValue(cursorPtr->idHashPtr, cursorPtr);
    return cursorPtr;
}

// FreeCursor --
//   Drops one resource reference; the last one frees the X cursor and
//   unlinks the record, which goes too unless values still cache it.
void FreeCursor(ZuCursor *cursorPtr) {
    // Two counts decide the end of a record: resourceRefCount covers the X cursor and the table
    // entries, objRefCount the Tcl values that point at the struct. With counts 1 and 2, this call
    // frees the X cursor, unlinks the record and leaves the struct with 0 and 2 until both values
    // let go.
    if (--cursorPtr->resourceRefCount > 0) return;
    Tcl_DeleteHashEntry(cursorPtr->idHashPtr);
    // The entry's value is the head of a singly linked chain, so there are three cases: a sole
    // record takes the entry with it, a head hands the entry to its successor, and a later record
    // is cut out by its predecessor. Records of the data table have no chain and take the first
    // case.
    auto *prevPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(cursorPtr->hashPtr));
    if (prevPtr == cursorPtr) {
        if (cursorPtr->nextPtr == nullptr) {
            Tcl_DeleteHashEntry(cursorPtr->hashPtr);
        } else {
            Tcl_SetHashValue(cursorPtr->hashPtr, cursorPtr->nextPtr);
        }
    } else {
        while (prevPtr->nextPtr != cursorPtr) prevPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = cursorPtr->nextPtr;
    }
    ZupFreeCursor(cursorPtr);
    if (cursorPtr->objRefCount == 0) ZuFree(cursorPtr);
}

ZuCursor *&ObjCursor(Tcl_Obj *objPtr) {
    return reinterpret_cast<ZuCursor *&>(objPtr->internalRep.twoPtrValue.ptr1);
}

// Detaches the value from its record but leaves the type in place, so a caller can store another
// record at once. The struct is freed here if FreeCursor has already run and this was the last
// value.
void FreeCursorObj(Tcl_Obj *objPtr) {
    ZuCursor *cursorPtr = ObjCursor(objPtr);
    if (cursorPtr) {
        cursorPtr->objRefCount--;
        if (cursorPtr->objRefCount == 0 && cursorPtr->resourceRefCount == 0) ZuFree(cursorPtr);
        ObjCursor(objPtr) = nullptr;
    }
}

void FreeCursorObjProc(Tcl_Obj *objPtr) {
    FreeCursorObj(objPtr);
    objPtr->typePtr = nullptr;
}

// A copy shares the record and adds a value reference but no resource reference, so duplicating a
// value does not keep the X cursor alive.
void DupCursorObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    ZuCursor *cursorPtr = ObjCursor(srcPtr);
    dupPtr->typePtr = srcPtr->typePtr;
    ObjCursor(dupPtr) = cursorPtr;
    if (cursorPtr) cursorPtr->objRefCount++;
}

// Gives the value the cursor type without checking the description; a bad one shows up when the
// cursor is allocated. The text is produced first because the old internal form, freed next, may
// be its only source.
int SetCursorFromAny(Tcl_Interp *, Tcl_Obj *objPtr) {
    (void)Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuCursorObjType;
    ObjCursor(objPtr) = nullptr;
    return TCL_OK;
}

// GetCursorRecordFromObj --
//   The record a value was allocated to on this window's display, without
//   a new reference; fatal when there is none.
ZuCursor *GetCursorRecordFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (objPtr->typePtr != &zuCursorObjType) SetCursorFromAny(nullptr, objPtr);
    ZuCursor *cursorPtr = ObjCursor(objPtr);
    // A zero resourceRefCount means that the struct has outlived its X cursor, so such a record is
    // passed over and the name is looked up again.
    if (cursorPtr && cursorPtr->resourceRefCount > 0 &&
        cursorPtr->display == winPtr->dispPtr->display) {
        return cursorPtr;
    }
    ZuDisplay *dispPtr = winPtr->dispPtr;
    if (dispPtr->cursorInit) {
        Tcl_HashEntry *hashPtr =
            Tcl_FindHashEntry(&dispPtr->cursorNameTable, Tcl_GetString(objPtr));
        if (hashPtr) {
            for (auto *p = static_cast<ZuCursor *>(Tcl_GetHashValue(hashPtr)); p; p = p->nextPtr) {
                if (p->display == winPtr->dispPtr->display) {
                    // The old record is let go before the slot is overwritten, or its count would
                    // stay too high. The new one gains a value reference only.
                    FreeCursorObj(objPtr);
                    ObjCursor(objPtr) = p;
                    p->objRefCount++;
                    return p;
                }
            }
        }
    }
    Tcl_Panic("GetCursorFromObj called with non-existent cursor!");
    return nullptr;
}

// A buffer for names of cursors the display tables do not know.
thread_local char unknownCursorString[48];

}  // namespace

// The update-string slot is null, so a cursor value must keep its text; SetCursorFromAny generates
// it before switching the type.
const Tcl_ObjType zuCursorObjType = {"cursor", FreeCursorObjProc, DupCursorObjProc, nullptr,
                                     SetCursorFromAny};

extern "C" Cursor Zu_AllocCursorFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (objPtr->typePtr != &zuCursorObjType) SetCursorFromAny(interp, objPtr);
    ZuCursor *cursorPtr = ObjCursor(objPtr);
    // The hashPtr of a dead record may point to a deleted entry, so the record is dropped before
    // the code below can follow it.
    if (cursorPtr && cursorPtr->resourceRefCount == 0) {
        FreeCursorObj(objPtr);
        cursorPtr = nullptr;
    }
    if (cursorPtr) {
        if (cursorPtr->display == winPtr->dispPtr->display) {
            cursorPtr->resourceRefCount++;
            return cursorPtr->cursor;
        }
        // The record is live but belongs to another display. The chain head is read before the
        // value lets go of the record, and stays valid because FreeCursorObj does not free a
        // record with resource references.
        auto *firstPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(cursorPtr->hashPtr));
        FreeCursorObj(objPtr);
        for (ZuCursor *p = firstPtr; p; p = p->nextPtr) {
            if (p->display == winPtr->dispPtr->display) {
                p->resourceRefCount++;
                p->objRefCount++;
                ObjCursor(objPtr) = p;
                return p->cursor;
            }
        }
    }
    cursorPtr = GetCursor(interp, zuwin, Tcl_GetString(objPtr));
    ObjCursor(objPtr) = cursorPtr;
    if (cursorPtr == nullptr) return None;
    cursorPtr->objRefCount++;
    return cursorPtr->cursor;
}

extern "C" Cursor Zu_GetCursor(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuCursor *cursorPtr = GetCursor(interp, zuwin, string);
    return cursorPtr ? cursorPtr->cursor : None;
}

extern "C" Cursor Zu_GetCursorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    return GetCursorRecordFromObj(zuwin, objPtr)->cursor;
}

extern "C" void Zu_FreeCursorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    // The value's own objRefCount keeps the struct alive through FreeCursor, even if the X cursor
    // goes; the next call then drops that count and frees the struct.
    FreeCursor(GetCursorRecordFromObj(zuwin, objPtr));
    FreeCursorObj(objPtr);
}

extern "C" void Zu_FreeCursor(Display *display, Cursor cursor) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr || !dispPtr->cursorInit) {
        Tcl_Panic("Zu_FreeCursor called before Zu_GetCursor");
    }
    Tcl_HashEntry *idHashPtr =
        Tcl_FindHashEntry(&dispPtr->cursorIdTable, reinterpret_cast<char *>(cursor));
    if (idHashPtr == nullptr) Tcl_Panic("Zu_FreeCursor received unknown cursor argument");
    FreeCursor(static_cast<ZuCursor *>(Tcl_GetHashValue(idHashPtr)));
}

extern "C" Cursor Zu_GetCursorFromData(Tcl_Interp *interp, Zu_Window zuwin, const char *source,
                                       const char *mask, int width, int height, int xHot, int yHot,
                                       const char *fg, const char *bg) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    CursorInit(dispPtr);
    // The X server refuses sizes beyond 16 bits and hot spots outside the
    // source; either would reach Xlib's fatal default error handler.
    if (source == nullptr || mask == nullptr || width <= 0 || height <= 0 || width > 32767 ||
        height > 32767) {
        ZuError(interp, {"ZU", "CURSOR", "SIZE"}, "bad cursor size %d x %d", width, height);
        return None;
    }
    if (xHot < 0 || yHot < 0 || xHot >= width || yHot >= height) {
        ZuError(interp, {"ZU", "CURSOR", "HOTSPOT"}, "bad hot spot %d,%d in cursor data", xHot,
                yHot);
        return None;
    }
    DataKey key;
    // The table hashes and compares the key as raw ints, so any padding needs a fixed value or
    // equal keys could miss each other.
    memset(&key, 0, sizeof key);
    key.source = source;
    key.mask = mask;
    key.width = width;
    key.height = height;
    key.xHot = xHot;
    key.yHot = yHot;
    key.fg = Zu_GetUid(fg ? fg : "");
    key.bg = Zu_GetUid(bg ? bg : "");
    key.display = winPtr->dispPtr->display;
    int isNew;
    Tcl_HashEntry *dataHashPtr =
        Tcl_CreateHashEntry(&dispPtr->cursorDataTable, reinterpret_cast<char *>(&key), &isNew);
    if (!isNew) {
        auto *cursorPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(dataHashPtr));
        cursorPtr->resourceRefCount++;
        return cursorPtr->cursor;
    }
    XColor fgColor, bgColor;
    ZuCursor *cursorPtr = nullptr;
    Colormap cmap = Zu_Colormap(zuwin);
    // Until the record is stored the new entry is empty, so a failure from here on must leave
    // through the error label, which deletes it.
    if (!ZuCursorParseColor(winPtr->dispPtr->display, cmap, key.fg, &fgColor)) {
        ZuError(interp, {"ZU", "VALUE", "CURSOR", "COLOR"}, "invalid color name \"%s\"", key.fg);
        goto error;
    }
    if (!ZuCursorParseColor(winPtr->dispPtr->display, cmap, key.bg, &bgColor)) {
        ZuError(interp, {"ZU", "VALUE", "CURSOR", "COLOR"}, "invalid color name \"%s\"", key.bg);
        goto error;
    }
    cursorPtr =
        ZuCreateCursorFromData(zuwin, source, mask, width, height, xHot, yHot, fgColor, bgColor);
    if (cursorPtr == nullptr) goto error;
    cursorPtr->resourceRefCount = 1;
    cursorPtr->objRefCount = 0;
    cursorPtr->otherTable = &dispPtr->cursorDataTable;
    cursorPtr->hashPtr = dataHashPtr;
    // The display is part of the key, so an entry holds a single record and needs no chain.
    cursorPtr->nextPtr = nullptr;
    cursorPtr->idHashPtr = Tcl_CreateHashEntry(&dispPtr->cursorIdTable,
                                               reinterpret_cast<char *>(cursorPtr->cursor), &isNew);
    if (!isNew) Tcl_Panic("cursor already registered in Zu_GetCursorFromData");
    Tcl_SetHashValue(dataHashPtr, cursorPtr);
    Tcl_SetHashValue(cursorPtr->idHashPtr, cursorPtr);
    return cursorPtr->cursor;

error:
    Tcl_DeleteHashEntry(dataHashPtr);
    return None;
}

extern "C" const char *Zu_NameOfCursor(Display *display, Cursor cursor) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    char *buffer = unknownCursorString;
    if (dispPtr) {
        // Room for the pointer text of any id (the name is kept until the
        // next call on this display).
        if (dispPtr->cursorString == nullptr) dispPtr->cursorString = Tcl_Alloc(48);
        buffer = dispPtr->cursorString;
        if (dispPtr->cursorInit) {
            Tcl_HashEntry *idHashPtr =
                Tcl_FindHashEntry(&dispPtr->cursorIdTable, reinterpret_cast<char *>(cursor));
            if (idHashPtr) {
                auto *cursorPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(idHashPtr));
                // Keys of the data table are binary structs; a key from the name table is text and
                // can be returned as it is.
                if (cursorPtr->otherTable == &dispPtr->cursorNameTable) {
                    return static_cast<const char *>(
                        Tcl_GetHashKey(cursorPtr->otherTable, cursorPtr->hashPtr));
                }
            }
        }
    }
    snprintf(buffer, 48, "cursor id %p", reinterpret_cast<void *>(cursor));
    return buffer;
}

// Returns a list with one pair for each record chained under the name: its resource count, then
// its value count. A cursor allocated twice and cached in one value shows as "2 1". A name without
// an entry gives an empty list.
Tcl_Obj *ZuDebugCursor(Zu_Window zuwin, const char *name) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    Tcl_Obj *resultPtr = Tcl_NewObj();
    if (!dispPtr->cursorInit) return resultPtr;
    Tcl_HashEntry *hashPtr = Tcl_FindHashEntry(&dispPtr->cursorNameTable, name);
    if (hashPtr == nullptr) return resultPtr;
    auto *cursorPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(hashPtr));
    if (cursorPtr == nullptr) Tcl_Panic("ZuDebugCursor found empty hash table entry");
    for (; cursorPtr; cursorPtr = cursorPtr->nextPtr) {
        Tcl_Obj *objPtr = Tcl_NewObj();
        Tcl_ListObjAppendElement(nullptr, objPtr, Tcl_NewIntObj(cursorPtr->resourceRefCount));
        Tcl_ListObjAppendElement(nullptr, objPtr, Tcl_NewIntObj(cursorPtr->objRefCount));
        Tcl_ListObjAppendElement(nullptr, resultPtr, objPtr);
    }
    return resultPtr;
}

// ZuCursorCleanup --
//   The display is closing (its cursors go with the connection): every
//   record leaves the tables, and those that values still cache are freed
//   when the last value lets go.
void ZuCursorCleanup(ZuDisplay *dispPtr) {
    if (!dispPtr->cursorInit) return;
    Tcl_HashSearch search;
    // The id table is walked because records of both kinds are in it. The search steps through
    // table entries, not records, so a record may be freed inside the loop.
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&dispPtr->cursorIdTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *cursorPtr = static_cast<ZuCursor *>(Tcl_GetHashValue(h));
        // The zero count makes a surviving record look dead to the values that cache it. Its hash
        // pointers are cleared because the tables are deleted next.
        cursorPtr->resourceRefCount = 0;
        cursorPtr->hashPtr = cursorPtr->idHashPtr = nullptr;
        cursorPtr->otherTable = nullptr;
        cursorPtr->nextPtr = nullptr;
        if (cursorPtr->objRefCount == 0) ZuFree(cursorPtr);
    }
    Tcl_DeleteHashTable(&dispPtr->cursorIdTable);
    Tcl_DeleteHashTable(&dispPtr->cursorNameTable);
    Tcl_DeleteHashTable(&dispPtr->cursorDataTable);
    Tcl_Free(dispPtr->cursorString);
    dispPtr->cursorString = nullptr;
    dispPtr->cursorInit = 0;
}
