// bitmap.cc -- the per-display cache of one-bit X pixmaps, by name.
//
// A name is a built-in or application-defined bitmap of the thread's
// table, or "@" and an XBM file. Each name has a list of records, one per
// display and screen; records are reference counted by users of the C
// interface and by Tcl values of the type "bitmap", which cache the record
// they were last resolved to.

#include "zuInt.h"
#include "zuBitmaps.h"

namespace {

// One block per thread, handed out by Tcl_GetThreadData. Tcl zeroes it on first request, so
// initialized starts at 0 and PredefData knows the table is still to be built.
struct BitmapThreadData {
    int initialized;
    Tcl_HashTable predefBitmapTable;
};

Tcl_ThreadDataKey dataKey;

// Key of the display's data table: bits given by address and size.
struct DataKey {
    // The address of the bits is the key, not their contents: equal bits at two addresses give two
    // entries, and the same address with another width or height gives another entry.
    const void *source;
    int width, height;
};

void FreeBitmapObjProc(Tcl_Obj *objPtr);
void DupBitmapObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr);
int SetBitmapFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);

// The names of the built-in bitmaps, in the order they are defined.
const char *const builtinOrder[] = {"error",     "gray75", "gray50",    "gray25",   "gray12",
                                    "hourglass", "info",   "questhead", "question", "warning"};

// Runs at thread exit. The ZuPredefBitmap records belong to the table and are freed with it, but
// the source bits they point to are left alone because Zu_DefineBitmap never copied them.
void PredefCleanup(ClientData clientData) {
    auto *tsdPtr = static_cast<BitmapThreadData *>(clientData);
    if (!tsdPtr->initialized) return;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&tsdPtr->predefBitmapTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        ZuFree(Tcl_GetHashValue(h));
    }
    Tcl_DeleteHashTable(&tsdPtr->predefBitmapTable);
    // With the flag back at 0, a second run returns at once and a later PredefData call would
    // build a fresh table instead of using the deleted one.
    tsdPtr->initialized = 0;
}

// PredefTable --
//   The thread's table of named bits, made and filled with the built-in
//   bitmaps on first use.
BitmapThreadData *PredefData() {
    auto *tsdPtr = static_cast<BitmapThreadData *>(
        Tcl_GetThreadData(&dataKey, static_cast<int>(sizeof(BitmapThreadData))));
    if (!tsdPtr->initialized) {
        // The flag must be set before the loops below. Zu_DefineBitmap calls PredefData itself,
        // and with the flag still 0 that call would initialize the table again and recurse without
        // end.
        tsdPtr->initialized = 1;
        Tcl_InitHashTable(&tsdPtr->predefBitmapTable, TCL_STRING_KEYS);
        Tcl_CreateThreadExitHandler(PredefCleanup, tsdPtr);
        for (const char *name : builtinOrder) {
            // The array ends at an entry whose name is null. A name of builtinOrder that the array
            // lacks is passed over without an error.
            for (const ZuBuiltinBitmap *b = zuBuiltinBitmaps; b->name; b++) {
                if (strcmp(b->name, name) == 0) {
                    Zu_DefineBitmap(nullptr, b->name, b->bits, b->width, b->height);
                }
            }
        }
        // Any further file in the bitmap folder is a built-in as well.
        for (const ZuBuiltinBitmap *b = zuBuiltinBitmaps; b->name; b++) {
            // Names defined by the ordered pass are skipped, since Zu_DefineBitmap refuses a name
            // that is already in the table.
            if (Tcl_FindHashEntry(&tsdPtr->predefBitmapTable, b->name) == nullptr) {
                Zu_DefineBitmap(nullptr, b->name, b->bits, b->width, b->height);
            }
        }
    }
    return tsdPtr;
}

// Safe to repeat: the first call for a display makes its three tables and later calls return at
// once. ZuBitmapCleanup resets the flag, so the tables can be made again after it.
void BitmapInit(ZuDisplay *dispPtr) {
    if (dispPtr->bitmapInit) return;
    dispPtr->bitmapInit = 1;
    Tcl_InitHashTable(&dispPtr->bitmapNameTable, TCL_STRING_KEYS);
    // Tcl takes the length of an array key in ints. With 8-byte pointers and 4-byte ints, DataKey
    // is 16 bytes, so the key type is 4.
    Tcl_InitHashTable(&dispPtr->bitmapDataTable, static_cast<int>(sizeof(DataKey) / sizeof(int)));
    // One-word keys store the pixmap id itself in place of a pointer, which is why callers cast
    // the id to char * for lookups.
    Tcl_InitHashTable(&dispPtr->bitmapIdTable, TCL_ONE_WORD_KEYS);
}

// GetBitmap --
//   The record of a bitmap name for the window's display and screen, with
//   one more resource reference; NULL with a message on failure.
ZuBitmap *GetBitmap(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    BitmapInit(dispPtr);
    BitmapThreadData *tsdPtr = PredefData();

    int isNew;
    // The entry is made before the bitmap exists and holds a null value until the record is stored
    // in it. Each failure on the way must therefore go through the error label.
    Tcl_HashEntry *nameHashPtr = Tcl_CreateHashEntry(&dispPtr->bitmapNameTable, string, &isNew);
    ZuBitmap *existingPtr = nullptr;
    if (!isNew) {
        existingPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(nameHashPtr));
        // A name known on this display can still lack a record for this screen. The loop then ends
        // without a match and the new record joins the same list.
        for (ZuBitmap *p = existingPtr; p; p = p->nextPtr) {
            if (p->display == winPtr->dispPtr->display && p->screenNum == winPtr->screenNum) {
                p->resourceRefCount++;
                return p;
            }
        }
    }

    // The root window only tells the server which screen the pixmap is for, so the result can
    // serve other windows of that screen too.
    Window root = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    Pixmap bitmap = None;
    unsigned int width = 0, height = 0;
    if (string[0] == '@') {
        if (interp && Tcl_IsSafe(interp)) {
            ZuError(interp, {"ZU", "SAFE", "BITMAP_FILE"},
                    "can't specify bitmap with '@' in a safe interpreter");
            goto error;
        }
        Tcl_DString buffer;
        const char *fileName = Tcl_TranslateFileName(interp, string + 1, &buffer);
        if (fileName == nullptr) {
            Tcl_DStringFree(&buffer);
            goto error;
        }
        int dummy2;
        if (ZuReadBitmapFile(winPtr->dispPtr->display, root, fileName, &width, &height, &bitmap,
                             &dummy2, &dummy2) != 0) {
            // fileName may point into buffer, so the message has to be formatted before the string
            // is freed.
            ZuError(interp, {"ZU", "BITMAP", "FILE_ERROR"}, "error reading bitmap file \"%s\"",
                    fileName);
            Tcl_DStringFree(&buffer);
            goto error;
        }
        Tcl_DStringFree(&buffer);
    } else {
        // Names without '@' come from the thread's table. A definition is only bits in memory; the
        // pixmap is made here, the first time a screen asks for the name.
        Tcl_HashEntry *predefHashPtr = Tcl_FindHashEntry(&tsdPtr->predefBitmapTable, string);
        if (predefHashPtr == nullptr) {
            ZuError(interp, {"ZU", "LOOKUP", "BITMAP", string}, "bitmap \"%s\" not defined",
                    string);
            goto error;
        }
        auto *predefPtr = static_cast<ZuPredefBitmap *>(Tcl_GetHashValue(predefHashPtr));
        width = static_cast<unsigned>(predefPtr->width);
        height = static_cast<unsigned>(predefPtr->height);
        // Zu_DefineBitmap stores native as 0, so definitions made through it pass this test.
        if (predefPtr->native) Tcl_Panic("native bitmap creation failed");
        bitmap = XCreateBitmapFromData(winPtr->dispPtr->display, root,
                                       static_cast<const char *>(predefPtr->source), width, height);
    }

    {
        auto *bitmapPtr = ZuAlloc<ZuBitmap>();
        bitmapPtr->bitmap = bitmap;
        bitmapPtr->width = static_cast<int>(width);
        bitmapPtr->height = static_cast<int>(height);
        bitmapPtr->display = winPtr->dispPtr->display;
        bitmapPtr->screenNum = winPtr->screenNum;
        // The caller owns this first resource reference and gives it back through FreeBitmap.
        // objRefCount starts at 0 because a Tcl value that caches the record adds its own count
        // afterwards.
        bitmapPtr->resourceRefCount = 1;
        bitmapPtr->objRefCount = 0;
        bitmapPtr->nameHashPtr = nameHashPtr;
        // The id table leads from a bare Pixmap back to its record, as Zu_FreeBitmap and
        // Zu_NameOfBitmap need. Two records under one id could not be told apart, so a duplicate
        // is fatal.
        bitmapPtr->idHashPtr =
            Tcl_CreateHashEntry(&dispPtr->bitmapIdTable, reinterpret_cast<char *>(bitmap), &isNew);
        if (!isNew) Tcl_Panic("bitmap already registered in Zu_GetBitmap");
        // New records go to the front. If the name has a record for screen 0 and screen 1 asks for
        // it, the list becomes screen 1, then screen 0; existingPtr is null for a new name.
        bitmapPtr->nextPtr = existingPtr;
        Tcl_SetHashValue(nameHashPtr, bitmapPtr);
        Tcl_SetHashValue(bitmapPtr->idHashPtr, bitmapPtr);
        return bitmapPtr;
    }

error:
    // Here isNew still describes the name entry, as the jumps come before it is reused for the id
    // table. A new entry is removed because ZuDebugBitmap panics on an empty one; an older entry
    // stays, since it holds records for other screens.
    if (isNew) Tcl_DeleteHashEntry(nameHashPtr);
    return nullptr;
}

// FreeBitmap --
//   Drops one resource reference; the last one frees the pixmap and
//   unlinks the record, which goes too unless values still cache it.
void FreeBitmap(ZuBitmap *bitmapPtr) {
    // With two holders the first call takes the count from 2 to 1 and stops here; the second takes
    // it to 0 and goes on to release the pixmap.
    if (--bitmapPtr->resourceRefCount > 0) return;
    Zu_FreePixmap(bitmapPtr->display, bitmapPtr->bitmap);
    // The id entry goes together with the pixmap, because the server connection may hand out the
    // same id again and GetBitmap panics if it is still registered.
    Tcl_DeleteHashEntry(bitmapPtr->idHashPtr);
    auto *prevPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(bitmapPtr->nameHashPtr));
    if (prevPtr == bitmapPtr) {
        if (bitmapPtr->nextPtr == nullptr) {
            // The last record takes the name entry with it, so an entry in the name table does not
            // outlive its list.
            Tcl_DeleteHashEntry(bitmapPtr->nameHashPtr);
        } else {
            Tcl_SetHashValue(bitmapPtr->nameHashPtr, bitmapPtr->nextPtr);
        }
    } else {
        while (prevPtr->nextPtr != bitmapPtr) prevPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = bitmapPtr->nextPtr;
    }
    // A record kept for its values has a resource count of 0 and a nameHashPtr that may point to a
    // deleted entry. Zu_AllocBitmapFromObj therefore tests the count before it follows that
    // pointer.
    if (bitmapPtr->objRefCount == 0) ZuFree(bitmapPtr);
}

// Returns a reference to the value's first internal pointer, so the same call serves for reading
// and for assignment. It is meaningful only while the value has the type zuBitmapObjType.
ZuBitmap *&ObjBitmap(Tcl_Obj *objPtr) {
    return reinterpret_cast<ZuBitmap *&>(objPtr->internalRep.twoPtrValue.ptr1);
}

// FreeBitmapObj --
//   Drops the value's cached record, freeing it when nothing else uses it.
void FreeBitmapObj(Tcl_Obj *objPtr) {
    ZuBitmap *bitmapPtr = ObjBitmap(objPtr);
    if (bitmapPtr) {
        // objRefCount counts values that cache the record and keeps only its memory alive; the
        // pixmap depends on resourceRefCount. The record is freed here only when both are 0,
        // otherwise FreeBitmap or another value does it later.
        bitmapPtr->objRefCount--;
        if (bitmapPtr->objRefCount == 0 && bitmapPtr->resourceRefCount == 0) ZuFree(bitmapPtr);
        ObjBitmap(objPtr) = nullptr;
    }
}

void FreeBitmapObjProc(Tcl_Obj *objPtr) {
    FreeBitmapObj(objPtr);
    objPtr->typePtr = nullptr;
}

// The copy shares the record and adds one objRefCount. It takes no resource reference, so
// duplicating a value does not prolong the life of the pixmap.
void DupBitmapObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    ZuBitmap *bitmapPtr = ObjBitmap(srcPtr);
    dupPtr->typePtr = srcPtr->typePtr;
    ObjBitmap(dupPtr) = bitmapPtr;
    if (bitmapPtr) bitmapPtr->objRefCount++;
}

// SetBitmapFromAny --
//   Makes any value a bitmap value with nothing cached yet; never fails.
int SetBitmapFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    (void)Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuBitmapObjType;
    ObjBitmap(objPtr) = nullptr;
    return TCL_OK;
}

// FindBitmapForDisplay --
//   The record of the value's name for this window's display and screen,
//   found through the record the value caches (any display); NULL if none.
ZuBitmap *FindInNameList(ZuBitmap *firstPtr, ZuWindow *winPtr) {
    for (ZuBitmap *p = firstPtr; p; p = p->nextPtr) {
        if (p->display == winPtr->dispPtr->display && p->screenNum == winPtr->screenNum) return p;
    }
    return nullptr;
}

}  // namespace

// The null entry is the update-string procedure. None is needed, because SetBitmapFromAny makes
// sure the string form exists before it sets this type.
const Tcl_ObjType zuBitmapObjType = {"bitmap", FreeBitmapObjProc, DupBitmapObjProc, nullptr,
                                     SetBitmapFromAny};

Tcl_HashTable *ZuGetBitmapPredefTable() { return &PredefData()->predefBitmapTable; }

int ZuReadBitmapFile(Display *display, Drawable d, const char *fileName, unsigned int *widthPtr,
                     unsigned int *heightPtr, Pixmap *bitmapPtr, int *xHotPtr, int *yHotPtr) {
    ZuXbmData data;
    // The file is parsed in full before the server is asked for anything, so an unreadable file
    // fails without an X request.
    if (!ZuReadXbmFile(fileName, &data)) return BitmapFileInvalid;
    // A file may ask for a bitmap larger than the server will make.
    ZuXErrorCatcher catcher(display);
    *bitmapPtr = XCreateBitmapFromData(display, d, reinterpret_cast<const char *>(data.bits.data()),
                                       static_cast<unsigned>(data.width),
                                       static_cast<unsigned>(data.height));
    if (*bitmapPtr == None) return BitmapFileInvalid;
    // A pixmap id other than None does not prove success: Xlib picks the id on the client side and
    // the server's refusal comes back later as an error event.
    if (catcher.Failed()) {
        XFreePixmap(display, *bitmapPtr);
        *bitmapPtr = None;
        return BitmapFileInvalid;
    }
    *widthPtr = static_cast<unsigned>(data.width);
    *heightPtr = static_cast<unsigned>(data.height);
    // Callers that have no use for the hot spot may pass null for either pointer.
    if (xHotPtr) *xHotPtr = data.xHot;
    if (yHotPtr) *yHotPtr = data.yHot;
    return BitmapSuccess;
}

// Returns one pair per record, resource count then value count, with the newest record first. A
// result of {2 1} {1 0} means two records, the first held twice and cached by one value. An
// unknown name gives an empty list.
Tcl_Obj *ZuDebugBitmap(Zu_Window zuwin, const char *name) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    Tcl_Obj *resultPtr = Tcl_NewObj();
    if (!dispPtr->bitmapInit) return resultPtr;
    Tcl_HashEntry *hashPtr = Tcl_FindHashEntry(&dispPtr->bitmapNameTable, name);
    if (hashPtr == nullptr) return resultPtr;
    auto *bitmapPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(hashPtr));
    if (bitmapPtr == nullptr) Tcl_Panic("ZuDebugBitmap found empty hash table entry");
    for (; bitmapPtr; bitmapPtr = bitmapPtr->nextPtr) {
        Tcl_Obj *objPtr = Tcl_NewObj();
        Tcl_ListObjAppendElement(nullptr, objPtr, Tcl_NewIntObj(bitmapPtr->resourceRefCount));
        Tcl_ListObjAppendElement(nullptr, objPtr, Tcl_NewIntObj(bitmapPtr->objRefCount));
        Tcl_ListObjAppendElement(nullptr, resultPtr, objPtr);
    }
    return resultPtr;
}

extern "C" Pixmap Zu_AllocBitmapFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // A value of another type is converted with nothing cached, so its first use goes on to the
    // lookup by name in GetBitmap.
    if (objPtr->typePtr != &zuBitmapObjType) SetBitmapFromAny(interp, objPtr);
    ZuBitmap *bitmapPtr = ObjBitmap(objPtr);

    // A cached record whose pixmap was freed cannot be used again.
    if (bitmapPtr && bitmapPtr->resourceRefCount == 0) {
        FreeBitmapObj(objPtr);
        bitmapPtr = nullptr;
    }
    if (bitmapPtr) {
        if (bitmapPtr->display == winPtr->dispPtr->display &&
            bitmapPtr->screenNum == winPtr->screenNum) {
            // The quick path: the value already caches this record and is counted in objRefCount,
            // so only the resource count grows.
            bitmapPtr->resourceRefCount++;
            return bitmapPtr->bitmap;
        }
        // Another display or screen: the same name may have a record here.
        auto *firstPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(bitmapPtr->nameHashPtr));
        FreeBitmapObj(objPtr);
        // The list belongs to the display of the cached record, so this can find a record for
        // another screen of it. For a different display nothing matches, and GetBitmap searches
        // that display's own table.
        ZuBitmap *p = FindInNameList(firstPtr, winPtr);
        if (p) {
            p->resourceRefCount++;
            p->objRefCount++;
            ObjBitmap(objPtr) = p;
            return p->bitmap;
        }
    }
    bitmapPtr = GetBitmap(interp, zuwin, Tcl_GetString(objPtr));
    // Whatever the value cached before was dropped above, so no reference is lost by the
    // assignment. On failure it stores null and the value stays a bitmap value with nothing
    // cached.
    ObjBitmap(objPtr) = bitmapPtr;
    if (bitmapPtr == nullptr) return None;
    bitmapPtr->objRefCount++;
    return bitmapPtr->bitmap;
}

// Each successful call adds a resource reference, which the caller must return with Zu_FreeBitmap.
extern "C" Pixmap Zu_GetBitmap(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuBitmap *bitmapPtr = GetBitmap(interp, zuwin, string);
    return bitmapPtr ? bitmapPtr->bitmap : None;
}

extern "C" int Zu_DefineBitmap(Tcl_Interp *interp, const char *name, const void *source, int width,
                               int height) {
    // The first call in a thread fills the table with the built-in bitmaps, so a later definition
    // under one of their names is refused as already defined.
    BitmapThreadData *tsdPtr = PredefData();
    // X cannot make bitmaps outside 16-bit sizes; refusing them here keeps
    // a bad request (and Xlib's fatal default handler) away from the server.
    if (source == nullptr || width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return ZuError(interp, {"ZU", "BITMAP", "SIZE"}, "bad size %d x %d for bitmap \"%s\"",
                       width, height, name);
    }
    int isNew;
    Tcl_HashEntry *predefHashPtr = Tcl_CreateHashEntry(&tsdPtr->predefBitmapTable, name, &isNew);
    if (!isNew) {
        return ZuError(interp, {"ZU", "BITMAP", "EXISTS"}, "bitmap \"%s\" is already defined",
                       name);
    }
    auto *predefPtr = ZuAlloc<ZuPredefBitmap>();
    // Only the pointer is kept, and GetBitmap reads the bits whenever another screen first needs
    // the name. The caller must keep them valid and unchanged for as long as the definition
    // exists.
    predefPtr->source = source;
    predefPtr->width = width;
    predefPtr->height = height;
    predefPtr->native = 0;
    Tcl_SetHashValue(predefHashPtr, predefPtr);
    return TCL_OK;
}

extern "C" const char *Zu_NameOfBitmap(Display *display, Pixmap bitmap) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr || !dispPtr->bitmapInit) {
        Tcl_Panic("Zu_NameOfBitmap received unknown bitmap argument");
    }
    Tcl_HashEntry *idHashPtr =
        Tcl_FindHashEntry(&dispPtr->bitmapIdTable, reinterpret_cast<char *>(bitmap));
    if (idHashPtr == nullptr) Tcl_Panic("Zu_NameOfBitmap received unknown bitmap argument");
    auto *bitmapPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(idHashPtr));
    // The result is the key stored in the name table, not a copy. It stays valid only until the
    // last record of that name is freed or the display is cleaned up.
    return static_cast<const char *>(
        Tcl_GetHashKey(&dispPtr->bitmapNameTable, bitmapPtr->nameHashPtr));
}

extern "C" void Zu_SizeOfBitmap(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr || !dispPtr->bitmapInit) {
        Tcl_Panic("Zu_SizeOfBitmap received unknown bitmap argument");
    }
    Tcl_HashEntry *idHashPtr =
        Tcl_FindHashEntry(&dispPtr->bitmapIdTable, reinterpret_cast<char *>(bitmap));
    if (idHashPtr == nullptr) Tcl_Panic("Zu_SizeOfBitmap received unknown bitmap argument");
    auto *bitmapPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(idHashPtr));
    *widthPtr = bitmapPtr->width;
    *heightPtr = bitmapPtr->height;
}

// Gives back one reference taken by Zu_GetBitmap or one of the allocating calls. The pixmap itself
// goes only when FreeBitmap sees the count reach 0.
extern "C" void Zu_FreeBitmap(Display *display, Pixmap bitmap) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr || !dispPtr->bitmapInit) {
        Tcl_Panic("Zu_FreeBitmap called before Zu_GetBitmap");
    }
    Tcl_HashEntry *idHashPtr =
        Tcl_FindHashEntry(&dispPtr->bitmapIdTable, reinterpret_cast<char *>(bitmap));
    if (idHashPtr == nullptr) Tcl_Panic("Zu_FreeBitmap received unknown bitmap argument");
    FreeBitmap(static_cast<ZuBitmap *>(Tcl_GetHashValue(idHashPtr)));
}

// GetBitmapFromObj --
//   The record a value was allocated to for this window, without a new
//   reference; fatal when there is none.
static ZuBitmap *GetBitmapRecordFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (objPtr->typePtr != &zuBitmapObjType) SetBitmapFromAny(nullptr, objPtr);
    ZuBitmap *bitmapPtr = ObjBitmap(objPtr);
    // A cached record counts only if its pixmap is still alive and it is for this display and
    // screen; otherwise the name is looked up again.
    if (bitmapPtr && bitmapPtr->resourceRefCount > 0 &&
        bitmapPtr->display == winPtr->dispPtr->display &&
        bitmapPtr->screenNum == winPtr->screenNum) {
        return bitmapPtr;
    }
    ZuDisplay *dispPtr = winPtr->dispPtr;
    if (dispPtr->bitmapInit) {
        Tcl_HashEntry *nameHashPtr =
            Tcl_FindHashEntry(&dispPtr->bitmapNameTable, Tcl_GetString(objPtr));
        if (nameHashPtr) {
            ZuBitmap *p =
                FindInNameList(static_cast<ZuBitmap *>(Tcl_GetHashValue(nameHashPtr)), winPtr);
            if (p) {
                // The old record loses this value's count before the new one gains it. Records in
                // the list still hold resource references, so p cannot be freed by this call.
                FreeBitmapObj(objPtr);
                ObjBitmap(objPtr) = p;
                p->objRefCount++;
                return p;
            }
        }
    }
    Tcl_Panic("GetBitmapFromObj called with non-existent bitmap!");
    return nullptr;
}

extern "C" Pixmap Zu_GetBitmapFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    return GetBitmapRecordFromObj(zuwin, objPtr)->bitmap;
}

extern "C" void Zu_FreeBitmapFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    // The value goes on caching the record. If this was the last resource reference, the record
    // stays with a count of 0 until the next allocation or the end of the value drops it.
    FreeBitmap(GetBitmapRecordFromObj(zuwin, objPtr));
}

extern "C" Pixmap Zu_GetBitmapFromData(Tcl_Interp *interp, Zu_Window zuwin, const void *source,
                                       int width, int height) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    BitmapInit(dispPtr);
    DataKey key;
    // Tcl compares array keys int by int, so any padding in the structure has to be zeroed for
    // equal keys to match.
    memset(&key, 0, sizeof key);
    key.source = source;
    key.width = width;
    key.height = height;
    int isNew;
    Tcl_HashEntry *dataHashPtr =
        Tcl_CreateHashEntry(&dispPtr->bitmapDataTable, reinterpret_cast<char *>(&key), &isNew);
    const char *name;
    if (!isNew) {
        // The same bits and size were seen before on this display, so the generated name is reused
        // and Zu_GetBitmap can find the existing record by it.
        name = static_cast<const char *>(Tcl_GetHashValue(dataHashPtr));
    } else {
        // Generated names are unique in the thread: another display may
        // already have defined the next number of this display.
        Tcl_HashTable *predefTable = ZuGetBitmapPredefTable();
        std::string generated;
        // With the counter at 4 and _zu5 already defined through another display, the first pass
        // rejects _zu5 and the second settles on _zu6.
        do {
            dispPtr->bitmapAutoNumber++;
            generated = ZuFormat("_zu%d", dispPtr->bitmapAutoNumber);
        } while (Tcl_FindHashEntry(predefTable, generated.c_str()) != nullptr);
        if (Zu_DefineBitmap(interp, generated.c_str(), source, width, height) != TCL_OK) {
            // Without this the key would stay with a null name, and the next call with the same
            // data would pass that null to Zu_GetBitmap.
            Tcl_DeleteHashEntry(dataHashPtr);
            return None;
        }
        // The data table owns this copy, since generated ends with the block. It comes from
        // Tcl_Alloc because ZuBitmapCleanup releases it with Tcl_Free; the extra byte is the
        // terminator.
        char *copy = Tcl_Alloc(static_cast<unsigned>(generated.size() + 1));
        memcpy(copy, generated.c_str(), generated.size() + 1);
        Tcl_SetHashValue(dataHashPtr, copy);
        name = copy;
    }
    return Zu_GetBitmap(interp, zuwin, name);
}

// ZuBitmapCleanup --
//   The display is closing (its pixmaps go with the connection): every
//   record leaves the tables, and those that values still cache are freed
//   when the last value lets go.
void ZuBitmapCleanup(ZuDisplay *dispPtr) {
    if (!dispPtr->bitmapInit) return;
    Tcl_HashSearch search;
    // Live records are all registered by id, one entry each, so this walk meets each of them once
    // whatever its name or screen.
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&dispPtr->bitmapIdTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *bitmapPtr = static_cast<ZuBitmap *>(Tcl_GetHashValue(h));
        // A count of 0 marks the record as unusable for values that still cache it:
        // Zu_AllocBitmapFromObj drops it, and FreeBitmapObj frees it with the last value. The
        // table pointers are cleared because the tables are about to go.
        bitmapPtr->resourceRefCount = 0;
        bitmapPtr->nameHashPtr = bitmapPtr->idHashPtr = nullptr;
        bitmapPtr->nextPtr = nullptr;
        if (bitmapPtr->objRefCount == 0) ZuFree(bitmapPtr);
    }
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&dispPtr->bitmapDataTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        Tcl_Free(static_cast<char *>(Tcl_GetHashValue(h)));
    }
    Tcl_DeleteHashTable(&dispPtr->bitmapIdTable);
    Tcl_DeleteHashTable(&dispPtr->bitmapNameTable);
    Tcl_DeleteHashTable(&dispPtr->bitmapDataTable);
    dispPtr->bitmapInit = 0;
}
