// color.cc -- the per-display colour caches: colours by name (one record
// per screen and colormap, chained under the name) and by RGB value, with
// reference counts, and the "color" value type that remembers the record a
// value was last resolved to.

#include "zuInt.h"

#include <cstdio>

namespace {

// Key of the value table; zero-filled so that padding hashes alike.
struct ColorValueKey {
    int red, green, blue;
    Colormap colormap;
    Display *display;
};

void ColorInit(ZuDisplay *dispPtr) {
    if (dispPtr->colorInit) return;
    Tcl_InitHashTable(&dispPtr->colorNameTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&dispPtr->colorValueTable, sizeof(ColorValueKey) / sizeof(int));
    dispPtr->colorInit = 1;
}

ZuDisplay *DisplayOf(Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    ColorInit(dispPtr);
    return dispPtr;
}

// Records detached at display closing (type 0) match nothing.
bool Matches(const ZuColor *c, Zu_Window zuwin) {
    return c->type != 0 && c->screen == Zu_Screen(zuwin) && c->colormap == Zu_Colormap(zuwin);
}

// Drops a value's pointer to a record, freeing the record when neither
// resources nor values use it any more.
void FreeColorObj(Tcl_Obj *objPtr) {
    auto *c = static_cast<ZuColor *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (c != nullptr) {
        c->objRefCount--;
        if (c->objRefCount == 0 && c->resourceRefCount == 0) ZuFree(c);
        objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
    }
}

void DupColorObj(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    auto *c = static_cast<ZuColor *>(srcPtr->internalRep.twoPtrValue.ptr1);
    dupPtr->typePtr = srcPtr->typePtr;
    dupPtr->internalRep.twoPtrValue.ptr1 = c;
    if (c) c->objRefCount++;
}

int SetColorFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuColorObjType;
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
    return TCL_OK;
}

// Unlinks a record from the name or value entry that lists it.
void UnlinkColor(ZuColor *c) {
    auto *first = static_cast<ZuColor *>(Tcl_GetHashValue(c->hashPtr));
    if (first == c) {
        if (c->nextPtr == nullptr) {
            Tcl_DeleteHashEntry(c->hashPtr);
        } else {
            Tcl_SetHashValue(c->hashPtr, c->nextPtr);
        }
    } else {
        ZuColor *prev = first;
        while (prev->nextPtr != c) prev = prev->nextPtr;
        prev->nextPtr = c->nextPtr;
    }
    c->hashPtr = nullptr;
    c->nextPtr = nullptr;
}

// EnterColor --
//   Fills in a colour the platform just allocated for the window's screen
//   and colormap, and puts it at the head of its cache entry's chain.
XColor *EnterColor(ZuColor *c, Zu_Window zuwin, int type, Tcl_HashEntry *hPtr, ZuColor *existing) {
    c->magic = ZU_COLOR_MAGIC;
    c->gc = None;
    c->screen = Zu_Screen(zuwin);
    c->colormap = Zu_Colormap(zuwin);
    c->visual = Zu_Visual(zuwin);
    c->resourceRefCount = 1;
    c->objRefCount = 0;
    c->type = type;
    c->hashPtr = hPtr;
    c->nextPtr = existing;
    Tcl_SetHashValue(hPtr, c);
    return &c->color;
}

}  // namespace

const Tcl_ObjType zuColorObjType = {"color", FreeColorObj, DupColorObj, nullptr, SetColorFromAny};

extern "C" XColor *Zu_GetColor(Tcl_Interp *interp, Zu_Window zuwin, const char *name) {
    ZuDisplay *dispPtr = DisplayOf(zuwin);
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&dispPtr->colorNameTable, name, &isNew);
    ZuColor *existing = nullptr;
    if (!isNew) {
        existing = static_cast<ZuColor *>(Tcl_GetHashValue(hPtr));
        for (ZuColor *c = existing; c; c = c->nextPtr) {
            if (Matches(c, zuwin)) {
                c->resourceRefCount++;
                return &c->color;
            }
        }
    }
    ZuColor *c = ZupGetColor(zuwin, name);
    if (c == nullptr) {
        if (name[0] == '#') {
            ZuError(interp, {"ZU", "LOOKUP", "COLOR", name}, "invalid color name \"%s\"", name);
        } else {
            ZuError(interp, {"ZU", "LOOKUP", "COLOR", name}, "unknown color name \"%s\"", name);
        }
        if (isNew) Tcl_DeleteHashEntry(hPtr);
        return nullptr;
    }
    return EnterColor(c, zuwin, ZU_COLOR_BY_NAME, hPtr, existing);
}

extern "C" XColor *Zu_GetColorByValue(Zu_Window zuwin, XColor *colorPtr) {
    ZuDisplay *dispPtr = DisplayOf(zuwin);
    ColorValueKey key;
    memset(&key, 0, sizeof key);
    key.red = colorPtr->red;
    key.green = colorPtr->green;
    key.blue = colorPtr->blue;
    key.colormap = Zu_Colormap(zuwin);
    key.display = Zu_Display(zuwin);
    int isNew;
    Tcl_HashEntry *hPtr =
        Tcl_CreateHashEntry(&dispPtr->colorValueTable, reinterpret_cast<char *>(&key), &isNew);
    ZuColor *existing = nullptr;
    if (!isNew) {
        existing = static_cast<ZuColor *>(Tcl_GetHashValue(hPtr));
        for (ZuColor *c = existing; c; c = c->nextPtr) {
            if (Matches(c, zuwin)) {
                c->resourceRefCount++;
                return &c->color;
            }
        }
    }
    ZuColor *c = ZupGetColorByValue(zuwin, colorPtr);
    if (c == nullptr) {
        if (isNew) Tcl_DeleteHashEntry(hPtr);
        return nullptr;
    }
    return EnterColor(c, zuwin, ZU_COLOR_BY_VALUE, hPtr, existing);
}

extern "C" const char *Zu_NameOfColor(XColor *colorPtr) {
    ZuColor *c = ZuColorOf(colorPtr);
    if (c->magic == ZU_COLOR_MAGIC && c->type == ZU_COLOR_BY_NAME && c->hashPtr != nullptr) {
        return static_cast<const char *>(Tcl_GetHashKey(c->hashPtr->tablePtr, c->hashPtr));
    }
    static Tcl_ThreadDataKey bufKey;
    char *buf = static_cast<char *>(Tcl_GetThreadData(&bufKey, 20));
    unsigned r = colorPtr->red, g = colorPtr->green, b = colorPtr->blue;
    if ((r >> 8) == (r & 0xff) && (g >> 8) == (g & 0xff) && (b >> 8) == (b & 0xff)) {
        snprintf(buf, 20, "#%02x%02x%02x", r >> 8, g >> 8, b >> 8);
    } else {
        snprintf(buf, 20, "#%04x%04x%04x", r, g, b);
    }
    return buf;
}

extern "C" void Zu_FreeColor(XColor *colorPtr) {
    ZuColor *c = ZuColorOf(colorPtr);
    if (c == nullptr || c->magic != ZU_COLOR_MAGIC || c->resourceRefCount <= 0) {
        Tcl_Panic("Zu_FreeColor called with bogus color");
    }
    if (--c->resourceRefCount > 0) return;
    if (c->type == 0) {
        // Detached when its display closed: the server side is gone.
        if (c->objRefCount == 0) {
            c->magic = 0;
            ZuFree(c);
        }
        return;
    }
    ZupFreeColor(c);  // the GC and the pixel
    c->gc = None;
    if (c->hashPtr) UnlinkColor(c);
    if (c->objRefCount == 0) {
        c->magic = 0;
        ZuFree(c);
    }
}

extern "C" XColor *Zu_AllocColorFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    if (objPtr->typePtr != &zuColorObjType) SetColorFromAny(interp, objPtr);
    auto *c = static_cast<ZuColor *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (c != nullptr) {
        if (c->resourceRefCount == 0 || c->type == 0) {
            // Freed (or its display closed) while the value pointed at it:
            // look it up again.
            FreeColorObj(objPtr);
            c = nullptr;
        } else if (Matches(c, zuwin)) {
            c->resourceRefCount++;
            return &c->color;
        }
    }
    if (c != nullptr) {
        // A live colour of another screen or colormap: try its siblings.
        auto *first = static_cast<ZuColor *>(Tcl_GetHashValue(c->hashPtr));
        FreeColorObj(objPtr);
        for (ZuColor *s = first; s; s = s->nextPtr) {
            if (Matches(s, zuwin)) {
                s->resourceRefCount++;
                s->objRefCount++;
                objPtr->internalRep.twoPtrValue.ptr1 = s;
                return &s->color;
            }
        }
    }
    XColor *colorPtr = Zu_GetColor(interp, zuwin, Tcl_GetString(objPtr));
    if (colorPtr != nullptr) {
        ZuColor *n = ZuColorOf(colorPtr);
        n->objRefCount++;
        objPtr->internalRep.twoPtrValue.ptr1 = n;
    }
    return colorPtr;
}

extern "C" XColor *Zu_GetColorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    if (objPtr->typePtr != &zuColorObjType) SetColorFromAny(nullptr, objPtr);
    auto *c = static_cast<ZuColor *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (c != nullptr && c->resourceRefCount > 0 && Matches(c, zuwin)) return &c->color;
    ZuDisplay *dispPtr = DisplayOf(zuwin);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&dispPtr->colorNameTable, Tcl_GetString(objPtr));
    if (hPtr != nullptr) {
        for (auto *s = static_cast<ZuColor *>(Tcl_GetHashValue(hPtr)); s; s = s->nextPtr) {
            if (Matches(s, zuwin)) {
                FreeColorObj(objPtr);
                s->objRefCount++;
                objPtr->internalRep.twoPtrValue.ptr1 = s;
                return &s->color;
            }
        }
    }
    Tcl_Panic("Zu_GetColorFromObj called with non-existent color!");
    return nullptr;
}

extern "C" void Zu_FreeColorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    Zu_FreeColor(Zu_GetColorFromObj(zuwin, objPtr));
    FreeColorObj(objPtr);
}

// ZuColorCleanup --
//   The display is closing: detaches every cached colour from the tables.
//   Records still held are freed when their last holder lets go.
void ZuColorCleanup(ZuDisplay *dispPtr) {
    if (!dispPtr->colorInit) return;
    Tcl_HashTable *tables[] = {&dispPtr->colorNameTable, &dispPtr->colorValueTable};
    for (Tcl_HashTable *t : tables) {
        Tcl_HashSearch search;
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(t, &search); h; h = Tcl_NextHashEntry(&search)) {
            auto *c = static_cast<ZuColor *>(Tcl_GetHashValue(h));
            while (c) {
                ZuColor *next = c->nextPtr;
                c->type = 0;
                c->hashPtr = nullptr;
                c->nextPtr = nullptr;
                c->gc = None;
                c = next;
            }
        }
        Tcl_DeleteHashTable(t);
    }
    while (ZuStressedCmap *s = dispPtr->stressPtr) {
        dispPtr->stressPtr = s->nextPtr;
        ZuFree(s->colorPtr);
        ZuFree(s);
    }
    dispPtr->colorInit = 0;
}
