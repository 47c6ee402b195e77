// font.cc -- font objects: the per-application cache that shares one
// realised font among all users of a description on a screen, the Tcl
// value type that caches a font pointer, named fonts, and the idle walk
// that tells every widget when named fonts changed.
//
// A font has two counts: resource holders (the X side is released when
// they are gone) and Tcl values pointing at it (the record's memory lives
// until both are zero), so a value can always check whether its cached
// pointer is still alive.

#include "zuInt.h"

namespace {

void FreeFontObjProc(Tcl_Obj *objPtr);
void DupFontObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr);
int SetFontFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);

}  // namespace

// The "font" value type: the internal representation caches the font the
// value was last allocated for (or null).
const Tcl_ObjType zuFontObjType = {
    "font", FreeFontObjProc, DupFontObjProc, nullptr, SetFontFromAny,
};

namespace {

inline ZuFont *&ObjFont(Tcl_Obj *objPtr) {
    return reinterpret_cast<ZuFont *&>(objPtr->internalRep.twoPtrValue.ptr1);
}

// SetFontFromAny --
//   Makes the value a font value with no font looked up yet.
int SetFontFromAny(Tcl_Interp *, Tcl_Obj *objPtr) {
    (void)Tcl_GetString(objPtr);
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuFontObjType;
    ObjFont(objPtr) = nullptr;
    return TCL_OK;
}

// DropObjFont --
//   Removes the value's reference to its cached font, freeing the record
//   when nobody holds it any more.
void DropObjFont(Tcl_Obj *objPtr) {
    ZuFont *fontPtr = ObjFont(objPtr);
    if (fontPtr == nullptr) return;
    ObjFont(objPtr) = nullptr;
    if (--fontPtr->objRefCount == 0 && fontPtr->resourceRefCount == 0) ZuFree(fontPtr);
}

void FreeFontObjProc(Tcl_Obj *objPtr) {
    DropObjFont(objPtr);
    objPtr->typePtr = nullptr;
}

void DupFontObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    ZuFont *fontPtr = ObjFont(srcPtr);
    dupPtr->typePtr = srcPtr->typePtr;
    ObjFont(dupPtr) = fontPtr;
    if (fontPtr) fontPtr->objRefCount++;
}

// SetObjFont --
//   Points the value at a font whose objRefCount already counts it.
void SetObjFont(Tcl_Obj *objPtr, ZuFont *fontPtr) {
    if (ObjFont(objPtr) == fontPtr) {
        fontPtr->objRefCount--;
        return;
    }
    DropObjFont(objPtr);
    ObjFont(objPtr) = fontPtr;
}

// SetDerivedMetrics --
//   Computes the tab width and the underline position and thickness of a
//   freshly realised (or re-realised) font.
void SetDerivedMetrics(ZuFont *fontPtr, Zu_Window zuwin) {
    int width = 0;
    Zu_MeasureChars(ZuFontHandle(fontPtr), "0", 1, -1, 0, &width);
    if (width == 0) width = fontPtr->fm.maxWidth;
    fontPtr->tabWidth = width * 8;
    if (fontPtr->tabWidth <= 0) fontPtr->tabWidth = 1;

    int descent = fontPtr->fm.descent;
    fontPtr->underlinePos = descent / 2;
    fontPtr->underlineHeight = ZuFontGetPixels(zuwin, fontPtr->fa.size) / 10;
    if (fontPtr->underlineHeight < 1) fontPtr->underlineHeight = 1;
    if (fontPtr->underlinePos + fontPtr->underlineHeight > descent) {
        fontPtr->underlineHeight = descent - fontPtr->underlinePos;
        if (fontPtr->underlineHeight <= 0) {
            fontPtr->underlineHeight = 1;
            fontPtr->underlinePos--;
        }
    }
}

// WindowOnScreen --
//   Some live window of the application on the screen, or null.
ZuWindow *WindowOnScreen(ZuWindow *winPtr, Screen *screen) {
    if (winPtr == nullptr) return nullptr;
    if (!(winPtr->flags & ZU_WF_DEAD) && Zu_Screen(ZuHandle(winPtr)) == screen) return winPtr;
    for (ZuWindow *childPtr = winPtr->childList; childPtr; childPtr = childPtr->nextPtr) {
        if (ZuWindow *w = WindowOnScreen(childPtr, screen)) return w;
    }
    return nullptr;
}

// CollectWindows --
//   The window and all its descendants, depth first in child-list order.
void CollectWindows(ZuWindow *winPtr, std::vector<ZuWindow *> &out) {
    out.push_back(winPtr);
    for (ZuWindow *childPtr = winPtr->childList; childPtr; childPtr = childPtr->nextPtr) {
        CollectWindows(childPtr, out);
    }
}

// RecomputeWidgets --
//   Calls the world-changed procedure of the window and of all its
//   descendants, depth first in child-list order. The windows are held
//   while the procedures run, so one that destroys windows cannot pull
//   the walk's next step away; destroyed ones are skipped.
void RecomputeWidgets(ZuWindow *winPtr) {
    std::vector<ZuWindow *> windows;
    CollectWindows(winPtr, windows);
    for (ZuWindow *w : windows) Tcl_Preserve(w);
    for (ZuWindow *w : windows) {
        if (w->flags & ZU_WF_DEAD) continue;
        Zu_ClassWorldChangedProc *proc = ZU_CLASS_PROC(w, worldChangedProc);
        if (proc) proc(w->instanceData);
    }
    for (ZuWindow *w : windows) Tcl_Release(w);
}

// TheWorldHasChanged --
//   Idle callback after named fonts changed: every widget recomputes.
void TheWorldHasChanged(ClientData clientData) {
    auto *fiPtr = static_cast<ZuFontInfo *>(clientData);
    fiPtr->updatePending = 0;
    if (fiPtr->mainPtr && fiPtr->mainPtr->winPtr) RecomputeWidgets(fiPtr->mainPtr->winPtr);
}

}  // namespace

ZuFontInfo *ZuGetFontInfo(Zu_Window zuwin) { return ZuWin(zuwin)->mainPtr->fontInfoPtr; }

// ZuFontPkgInit --
//   Creates the application's font cache and named-font table.
void ZuFontPkgInit(ZuMainInfo *mainPtr) {
    ZuFontInfo *fiPtr = ZuAlloc<ZuFontInfo>();
    Tcl_InitHashTable(&fiPtr->fontCache, TCL_STRING_KEYS);
    Tcl_InitHashTable(&fiPtr->namedTable, TCL_STRING_KEYS);
    fiPtr->mainPtr = mainPtr;
    fiPtr->updatePending = 0;
    mainPtr->fontInfoPtr = fiPtr;
    ZupFontPkgInit(mainPtr);
}

// ZuFontPkgFree --
//   Frees the application's font state. Fonts still held by a careless
//   user are cut loose from the tables so their later release is safe.
void ZuFontPkgFree(ZuMainInfo *mainPtr) {
    ZuFontInfo *fiPtr = mainPtr->fontInfoPtr;
    if (fiPtr == nullptr) return;
    if (fiPtr->updatePending) Tcl_CancelIdleCall(TheWorldHasChanged, fiPtr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&fiPtr->fontCache, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        for (auto *f = static_cast<ZuFont *>(Tcl_GetHashValue(h)); f; f = f->nextPtr) {
            f->cacheHashPtr = nullptr;
            f->namedHashPtr = nullptr;
        }
    }
    Tcl_DeleteHashTable(&fiPtr->fontCache);
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&fiPtr->namedTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        ZuFree(Tcl_GetHashValue(h));
    }
    Tcl_DeleteHashTable(&fiPtr->namedTable);
    ZuFree(fiPtr);
    mainPtr->fontInfoPtr = nullptr;
}

extern "C" Zu_Font Zu_AllocFontFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuFontInfo *fiPtr = ZuGetFontInfo(zuwin);
    if (objPtr->typePtr != &zuFontObjType) SetFontFromAny(interp, objPtr);
    Screen *screen = Zu_Screen(zuwin);

    ZuFont *oldPtr = ObjFont(objPtr);
    if (oldPtr) {
        if (oldPtr->resourceRefCount == 0) {
            DropObjFont(objPtr);
        } else if (oldPtr->screen == screen) {
            oldPtr->resourceRefCount++;
            return ZuFontHandle(oldPtr);
        }
    }

    int isNew;
    const char *string = Tcl_GetString(objPtr);
    Tcl_HashEntry *cacheHashPtr = Tcl_CreateHashEntry(&fiPtr->fontCache, string, &isNew);
    auto *firstPtr = static_cast<ZuFont *>(Tcl_GetHashValue(cacheHashPtr));
    if (isNew) firstPtr = nullptr;
    for (ZuFont *f = firstPtr; f; f = f->nextPtr) {
        if (f->screen == screen) {
            f->resourceRefCount++;
            f->objRefCount++;
            SetObjFont(objPtr, f);
            return ZuFontHandle(f);
        }
    }

    // Realise a new font for this screen.
    ZuFont *fontPtr = nullptr;
    NamedFont *nfPtr = nullptr;
    Tcl_HashEntry *namedHashPtr = Tcl_FindHashEntry(&fiPtr->namedTable, string);
    if (namedHashPtr) {
        nfPtr = static_cast<NamedFont *>(Tcl_GetHashValue(namedHashPtr));
        nfPtr->refCount++;
        fontPtr = ZupGetFontFromAttributes(nullptr, zuwin, &nfPtr->fa);
    } else {
        fontPtr = ZupGetNativeFont(zuwin, string);
        if (fontPtr == nullptr) {
            ZuFontAttributes fa;
            if (ZuParseFontDescription(interp, zuwin, objPtr, &fa) != TCL_OK) {
                if (isNew) Tcl_DeleteHashEntry(cacheHashPtr);
                return nullptr;
            }
            fontPtr = ZupGetFontFromAttributes(nullptr, zuwin, &fa);
        }
    }
    if (fontPtr == nullptr) {
        if (nfPtr) nfPtr->refCount--;
        if (isNew) Tcl_DeleteHashEntry(cacheHashPtr);
        ZuError(interp, {"ZU", "FONT", "INTERNAL_PROBLEM"},
                "failed to allocate font due to internal system font engine problem");
        return nullptr;
    }

    fontPtr->resourceRefCount = 1;
    fontPtr->objRefCount = 1;
    fontPtr->cacheHashPtr = cacheHashPtr;
    fontPtr->namedHashPtr = namedHashPtr;
    fontPtr->screen = screen;
    fontPtr->nextPtr = firstPtr;
    Tcl_SetHashValue(cacheHashPtr, fontPtr);
    SetDerivedMetrics(fontPtr, zuwin);
    if (objPtr->typePtr != &zuFontObjType) SetFontFromAny(interp, objPtr);
    SetObjFont(objPtr, fontPtr);
    return ZuFontHandle(fontPtr);
}

extern "C" Zu_Font Zu_GetFont(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    Tcl_Obj *objPtr = Tcl_NewStringObj(string, -1);
    Tcl_IncrRefCount(objPtr);
    Zu_Font font = Zu_AllocFontFromObj(interp, zuwin, objPtr);
    Tcl_DecrRefCount(objPtr);
    return font;
}

extern "C" Zu_Font Zu_GetFontFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    ZuFontInfo *fiPtr = ZuGetFontInfo(zuwin);
    if (objPtr->typePtr != &zuFontObjType) SetFontFromAny(nullptr, objPtr);
    Screen *screen = Zu_Screen(zuwin);
    ZuFont *fontPtr = ObjFont(objPtr);
    if (fontPtr) {
        if (fontPtr->resourceRefCount > 0 && fontPtr->screen == screen) {
            return ZuFontHandle(fontPtr);
        }
        DropObjFont(objPtr);
    }
    Tcl_HashEntry *h = Tcl_FindHashEntry(&fiPtr->fontCache, Tcl_GetString(objPtr));
    if (h) {
        for (auto *f = static_cast<ZuFont *>(Tcl_GetHashValue(h)); f; f = f->nextPtr) {
            if (f->screen == screen) {
                f->objRefCount++;
                ObjFont(objPtr) = f;
                return ZuFontHandle(f);
            }
        }
    }
    Tcl_Panic("Zu_GetFontFromObj called with non-existent font!");
    return nullptr;
}

extern "C" void Zu_FreeFont(Zu_Font font) {
    ZuFont *fontPtr = ZuFontOf(font);
    if (fontPtr == nullptr) return;
    if (--fontPtr->resourceRefCount > 0) return;
    if (fontPtr->namedHashPtr) {
        auto *nfPtr = static_cast<NamedFont *>(Tcl_GetHashValue(fontPtr->namedHashPtr));
        if (--nfPtr->refCount == 0 && nfPtr->deletePending) {
            Tcl_DeleteHashEntry(fontPtr->namedHashPtr);
            ZuFree(nfPtr);
        }
        fontPtr->namedHashPtr = nullptr;
    }
    if (fontPtr->cacheHashPtr) {
        auto *headPtr = static_cast<ZuFont *>(Tcl_GetHashValue(fontPtr->cacheHashPtr));
        if (headPtr == fontPtr) {
            if (fontPtr->nextPtr == nullptr) {
                Tcl_DeleteHashEntry(fontPtr->cacheHashPtr);
            } else {
                Tcl_SetHashValue(fontPtr->cacheHashPtr, fontPtr->nextPtr);
            }
        } else {
            for (ZuFont *p = headPtr; p; p = p->nextPtr) {
                if (p->nextPtr == fontPtr) {
                    p->nextPtr = fontPtr->nextPtr;
                    break;
                }
            }
        }
        fontPtr->cacheHashPtr = nullptr;
    }
    ZupDeleteFont(fontPtr);
    if (fontPtr->objRefCount == 0) ZuFree(fontPtr);
}

extern "C" void Zu_FreeFontFromObj(Zu_Window zuwin, Tcl_Obj *objPtr) {
    Zu_FreeFont(Zu_GetFontFromObj(zuwin, objPtr));
}

extern "C" const char *Zu_NameOfFont(Zu_Font font) {
    ZuFont *fontPtr = ZuFontOf(font);
    if (fontPtr->cacheHashPtr == nullptr) return "";
    return static_cast<const char *>(
        Tcl_GetHashKey(fontPtr->cacheHashPtr->tablePtr, fontPtr->cacheHashPtr));
}

extern "C" Font Zu_FontId(Zu_Font font) { return ZuFontOf(font)->fid; }

extern "C" void Zu_GetFontMetrics(Zu_Font font, Zu_FontMetrics *fmPtr) {
    ZuFont *fontPtr = ZuFontOf(font);
    fmPtr->ascent = fontPtr->fm.ascent;
    fmPtr->descent = fontPtr->fm.descent;
    fmPtr->linespace = fontPtr->fm.ascent + fontPtr->fm.descent;
}

extern "C" int Zu_TextWidth(Zu_Font font, const char *string, int numBytes) {
    if (numBytes < 0) numBytes = static_cast<int>(strlen(string));
    int width = 0;
    Zu_MeasureChars(font, string, numBytes, -1, 0, &width);
    return width;
}

extern "C" void Zu_UnderlineChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                                  const char *string, int x, int y, int firstByte, int lastByte) {
    ZuUnderlineCharsInContext(display, drawable, gc, font, string, lastByte, x, y, firstByte,
                              lastByte);
}

extern "C" void ZuUnderlineCharsInContext(Display *display, Drawable drawable, GC gc, Zu_Font font,
                                          const char *string, int numBytes, int x, int y,
                                          int firstByte, int lastByte) {
    ZuFont *fontPtr = ZuFontOf(font);
    int startX = 0, endX = 0;
    ZupMeasureCharsInContext(font, string, numBytes, 0, firstByte, -1, 0, &startX);
    ZupMeasureCharsInContext(font, string, numBytes, 0, lastByte, -1, 0, &endX);
    if (endX <= startX) return;
    ZupFillRectangle(display, drawable, gc, x + startX, y + fontPtr->underlinePos, endX - startX,
                     fontPtr->underlineHeight);
}

// ------------------------------------------------------------------
// Named fonts.
// ------------------------------------------------------------------

// ZuUpdateDependentFonts --
//   Re-realises in place every font made from the named font, so holders
//   keep valid handles, and schedules one recompute of all widgets.
void ZuUpdateDependentFonts(ZuFontInfo *fiPtr, Zu_Window zuwin, Tcl_HashEntry *namedHashPtr) {
    auto *nfPtr = static_cast<NamedFont *>(Tcl_GetHashValue(namedHashPtr));
    if (nfPtr->refCount == 0) return;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&fiPtr->fontCache, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        for (auto *f = static_cast<ZuFont *>(Tcl_GetHashValue(h)); f; f = f->nextPtr) {
            if (f->namedHashPtr != namedHashPtr) continue;
            // Realise on the font's own screen, through any window there.
            ZuWindow *onScreen = WindowOnScreen(ZuWin(zuwin)->mainPtr->winPtr, f->screen);
            if (onScreen == nullptr) continue;
            ZupGetFontFromAttributes(f, ZuHandle(onScreen), &nfPtr->fa);
            SetDerivedMetrics(f, ZuHandle(onScreen));
        }
    }
    if (!fiPtr->updatePending) {
        fiPtr->updatePending = 1;
        Tcl_DoWhenIdle(TheWorldHasChanged, fiPtr);
    }
}

// ZuFindNamedFont --
//   The live named font of that name, or null with the lookup error.
NamedFont *ZuFindNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name) {
    Tcl_HashEntry *h = Tcl_FindHashEntry(&ZuGetFontInfo(zuwin)->namedTable, name);
    NamedFont *nfPtr = h ? static_cast<NamedFont *>(Tcl_GetHashValue(h)) : nullptr;
    if (nfPtr == nullptr || nfPtr->deletePending) {
        ZuError(interp, {"ZU", "LOOKUP", "FONT", name}, "named font \"%s\" doesn't exist", name);
        return nullptr;
    }
    return nfPtr;
}

int ZuCreateNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                      ZuFontAttributes *faPtr) {
    ZuFontInfo *fiPtr = ZuGetFontInfo(zuwin);
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(&fiPtr->namedTable, name, &isNew);
    if (!isNew) {
        auto *nfPtr = static_cast<NamedFont *>(Tcl_GetHashValue(h));
        if (!nfPtr->deletePending) {
            return ZuError(interp, {"ZU", "FONT", "EXISTS"}, "named font \"%s\" already exists",
                           name);
        }
        // Revive a font deleted while in use.
        nfPtr->fa = *faPtr;
        nfPtr->deletePending = 0;
        ZuUpdateDependentFonts(fiPtr, zuwin, h);
        return TCL_OK;
    }
    NamedFont *nfPtr = ZuAlloc<NamedFont>();
    nfPtr->refCount = 0;
    nfPtr->deletePending = 0;
    nfPtr->fa = *faPtr;
    Tcl_SetHashValue(h, nfPtr);
    return TCL_OK;
}

int ZuDeleteNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name) {
    ZuFontInfo *fiPtr = ZuGetFontInfo(zuwin);
    Tcl_HashEntry *h = Tcl_FindHashEntry(&fiPtr->namedTable, name);
    auto *nfPtr = h ? static_cast<NamedFont *>(Tcl_GetHashValue(h)) : nullptr;
    if (nfPtr == nullptr || nfPtr->deletePending) {
        return ZuError(interp, {"ZU", "LOOKUP", "FONT", name}, "named font \"%s\" doesn't exist",
                       name);
    }
    if (nfPtr->refCount != 0) {
        nfPtr->deletePending = 1;
    } else {
        Tcl_DeleteHashEntry(h);
        ZuFree(nfPtr);
    }
    return TCL_OK;
}

// ------------------------------------------------------------------
// PostScript font names.
// ------------------------------------------------------------------

extern "C" int Zu_PostscriptFontName(Zu_Font font, Tcl_DString *dsPtr) {
    ZuFont *fontPtr = ZuFontOf(font);
    std::string family = fontPtr->fa.family ? fontPtr->fa.family : "";
    if (strncasecmp(family.c_str(), "itc ", 4) == 0) family.erase(0, 4);
    auto is = [&](const char *s) { return strcasecmp(family.c_str(), s) == 0; };
    std::string name;
    if (is("Arial") || is("Geneva")) {
        name = "Helvetica";
    } else if (is("Times New Roman") || is("New York")) {
        name = "Times";
    } else if (is("Courier New") || is("Monaco")) {
        name = "Courier";
    } else if (is("AvantGarde")) {
        name = "AvantGarde";
    } else if (is("ZapfChancery")) {
        name = "ZapfChancery";
    } else if (is("ZapfDingbats")) {
        name = "ZapfDingbats";
    } else {
        // Capitalise each word and drop the spaces.
        bool upper = true;
        for (unsigned char ch : family) {
            if (ch == ' ') {
                upper = true;
                continue;
            }
            name += static_cast<char>(upper ? toupper(ch) : tolower(ch));
            upper = false;
        }
        if (name == "NewCenturySchoolbook") name = "NewCenturySchlbk";
    }

    const char *weightString = nullptr;
    if (fontPtr->fa.weight == ZU_FW_NORMAL) {
        if (name == "Bookman") {
            weightString = "Light";
        } else if (name == "AvantGarde") {
            weightString = "Book";
        } else if (name == "ZapfChancery") {
            weightString = "Medium";
        }
    } else if (name == "Bookman" || name == "AvantGarde") {
        weightString = "Demi";
    } else {
        weightString = "Bold";
    }
    const char *slantString = nullptr;
    if (fontPtr->fa.slant != ZU_FS_ROMAN) {
        slantString = (name == "Helvetica" || name == "Courier" || name == "AvantGarde") ? "Oblique"
                                                                                         : "Italic";
    }
    if (weightString == nullptr && slantString == nullptr) {
        if (name == "Times" || name == "NewCenturySchlbk" || name == "Palatino") name += "-Roman";
    } else {
        name += "-";
        if (weightString) name += weightString;
        if (slantString) name += slantString;
    }
    Tcl_DStringAppend(dsPtr, name.c_str(), -1);
    return fontPtr->fa.size;
}
