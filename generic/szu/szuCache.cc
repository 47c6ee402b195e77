// szuCache.cc -- the resource cache shared by every element of an
// interpreter: fonts, colours, 3-D borders, images and bitmaps allocated
// once per name and kept until their window goes away, plus the scratch
// pixmap and GC that redisplay draws with.
//
// Resources depend on where they are used: a colour is a pixel of one
// colormap, a border's shades are GCs of one screen and depth. So the
// cache keeps one sub-cache per display, screen, visual and colormap,
// each allocating for the first window of that kind that asked. When that
// window is destroyed its sub-cache lets everything go, and the next
// window of the kind starts it again.

#include "szu/szuInt.h"

namespace {

// Sub-caches never keep a scratch pixmap larger than this many pixels:
// bigger windows get one for a single redisplay.
constexpr long kMaxKeptScratchArea = 1024L * 1024L;

struct SubCache {
    Display *display;
    int screenNum;
    Visual *visual;
    Colormap colormap;
    Zu_Window zuwin;            // the window resources are allocated for, or NULL
    Tcl_HashTable fontTable;    // name -> Tcl_Obj holding the font, or NULL
    Tcl_HashTable colorTable;   // name -> Tcl_Obj holding the colour, or NULL
    Tcl_HashTable borderTable;  // name -> Tcl_Obj holding the border, or NULL
    Tcl_HashTable imageTable;   // name -> Zu_Image, or NULL
    Tcl_HashTable bitmapTable;  // name -> Pixmap, or None
    Pixmap scratch;
    int scratchWidth, scratchHeight;
    GC scratchGC;
    SubCache *next;
};

void SubCacheDestroyed(ClientData clientData, XEvent *eventPtr);

}  // namespace

struct Szu_ResourceCache_ {
    Tcl_Interp *interp;
    SubCache *subCaches;
    Tcl_HashTable namedColors;  // name -> colour value object
    Pixmap temporary;           // a one-off scratch pixmap, for one redisplay
    Display *temporaryDisplay;
};

namespace {

void InitTables(SubCache *sub) {
    Tcl_InitHashTable(&sub->fontTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sub->colorTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sub->borderTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sub->imageTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sub->bitmapTable, TCL_STRING_KEYS);
}

// FreeObjTable --
//   Releases every resource a table holds through its value objects.
void FreeObjTable(Tcl_HashTable *table, Zu_Window zuwin, void (*freeProc)(Zu_Window, Tcl_Obj *)) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(table, &search); e; e = Tcl_NextHashEntry(&search)) {
        auto *objPtr = static_cast<Tcl_Obj *>(Tcl_GetHashValue(e));
        if (objPtr == nullptr) continue;
        freeProc(zuwin, objPtr);
        Tcl_DecrRefCount(objPtr);
    }
    Tcl_DeleteHashTable(table);
}

// ReleaseSubCache --
//   Lets go of everything a sub-cache allocated for its window and forgets
//   the window; the tables are left empty and usable.
void ReleaseSubCache(SubCache *sub) {
    Zu_Window zuwin = sub->zuwin;
    if (zuwin == nullptr) return;
    Zu_DeleteEventHandler(zuwin, StructureNotifyMask, SubCacheDestroyed, sub);
    FreeObjTable(&sub->fontTable, zuwin, Zu_FreeFontFromObj);
    FreeObjTable(&sub->colorTable, zuwin, Zu_FreeColorFromObj);
    FreeObjTable(&sub->borderTable, zuwin, Zu_Free3DBorderFromObj);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&sub->imageTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        auto image = static_cast<Zu_Image>(Tcl_GetHashValue(e));
        if (image) Zu_FreeImage(image);
    }
    Tcl_DeleteHashTable(&sub->imageTable);
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&sub->bitmapTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        auto bitmap = static_cast<Pixmap>(reinterpret_cast<uintptr_t>(Tcl_GetHashValue(e)));
        if (bitmap != None) Zu_FreeBitmap(sub->display, bitmap);
    }
    Tcl_DeleteHashTable(&sub->bitmapTable);
    if (sub->scratch != None) Zu_FreePixmap(sub->display, sub->scratch);
    if (sub->scratchGC != nullptr) XFreeGC(sub->display, sub->scratchGC);
    sub->scratch = None;
    sub->scratchWidth = sub->scratchHeight = 0;
    sub->scratchGC = nullptr;
    sub->zuwin = nullptr;
    InitTables(sub);
}

void SubCacheDestroyed(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type == DestroyNotify) ReleaseSubCache(static_cast<SubCache *>(clientData));
}

// FindSubCache --
//   The sub-cache for windows like zuwin, made on first use; a sub-cache
//   without a window adopts this one.
SubCache *FindSubCache(Szu_ResourceCache cache, Zu_Window zuwin) {
    Display *display = Zu_Display(zuwin);
    int screenNum = Zu_ScreenNumber(zuwin);
    Visual *visual = Zu_Visual(zuwin);
    Colormap colormap = Zu_Colormap(zuwin);
    SubCache *sub = cache->subCaches;
    for (; sub; sub = sub->next) {
        if (sub->display == display && sub->screenNum == screenNum && sub->visual == visual &&
            sub->colormap == colormap) {
            break;
        }
    }
    if (sub == nullptr) {
        sub = ZuAlloc<SubCache>();
        memset(sub, 0, sizeof *sub);
        sub->display = display;
        sub->screenNum = screenNum;
        sub->visual = visual;
        sub->colormap = colormap;
        InitTables(sub);
        sub->next = cache->subCaches;
        cache->subCaches = sub;
    }
    if (sub->zuwin == nullptr) {
        sub->zuwin = zuwin;
        Zu_CreateEventHandler(zuwin, StructureNotifyMask, SubCacheDestroyed, sub);
    }
    return sub;
}

// ReportOnce --
//   A failed allocation becomes a background error without disturbing
//   whatever the interpreter is in the middle of.
void ReportOnce(Tcl_Interp *interp, Tcl_InterpState saved) {
    Tcl_BackgroundException(interp, TCL_ERROR);
    Tcl_RestoreInterpState(interp, saved);
}

// UseResource --
//   The cached value object for a name in one table of the sub-cache,
//   allocating it on first use; NULL (then and later) when that fails.
Tcl_Obj *UseResource(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr,
                     Tcl_HashTable SubCache::*table, bool isColor,
                     bool (*alloc)(Tcl_Interp *, Zu_Window, Tcl_Obj *)) {
    if (cache == nullptr || zuwin == nullptr || objPtr == nullptr) return nullptr;
    SubCache *sub = FindSubCache(cache, zuwin);
    const char *name = Tcl_GetString(objPtr);
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&(sub->*table), name, &isNew);
    if (!isNew) return static_cast<Tcl_Obj *>(Tcl_GetHashValue(entry));

    if (isColor) {
        Tcl_HashEntry *named = Tcl_FindHashEntry(&cache->namedColors, name);
        if (named) objPtr = static_cast<Tcl_Obj *>(Tcl_GetHashValue(named));
    }
    Tcl_Obj *dup = Tcl_DuplicateObj(objPtr);
    Tcl_IncrRefCount(dup);
    Tcl_InterpState saved = Tcl_SaveInterpState(cache->interp, TCL_OK);
    if (alloc(cache->interp, sub->zuwin, dup)) {
        Tcl_DiscardInterpState(saved);
    } else {
        ReportOnce(cache->interp, saved);
        Tcl_DecrRefCount(dup);
        dup = nullptr;
        // A border fails when its colour does, and the other way round:
        // the name is reported once, whichever was asked for first.
        if (isColor) {
            Tcl_HashTable *other =
                (table == &SubCache::colorTable) ? &sub->borderTable : &sub->colorTable;
            Tcl_HashEntry *o = Tcl_CreateHashEntry(other, name, &isNew);
            if (isNew) Tcl_SetHashValue(o, nullptr);
        }
    }
    Tcl_SetHashValue(entry, dup);
    return dup;
}

bool AllocFont(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return Zu_AllocFontFromObj(interp, zuwin, objPtr) != nullptr;
}
bool AllocColor(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return Zu_AllocColorFromObj(interp, zuwin, objPtr) != nullptr;
}
bool AllocBorder(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return Zu_Alloc3DBorderFromObj(interp, zuwin, objPtr) != nullptr;
}

void NullImageChanged(ClientData, int, int, int, int, int, int) {}

}  // namespace

Szu_ResourceCache SzuCacheCreate(Tcl_Interp *interp) {
    auto *cache = ZuAlloc<Szu_ResourceCache_>();
    memset(cache, 0, sizeof *cache);
    cache->interp = interp;
    Tcl_InitHashTable(&cache->namedColors, TCL_STRING_KEYS);
    return cache;
}

void SzuCacheFree(Szu_ResourceCache cache) {
    while (SubCache *sub = cache->subCaches) {
        cache->subCaches = sub->next;
        ReleaseSubCache(sub);
        Tcl_DeleteHashTable(&sub->fontTable);
        Tcl_DeleteHashTable(&sub->colorTable);
        Tcl_DeleteHashTable(&sub->borderTable);
        Tcl_DeleteHashTable(&sub->imageTable);
        Tcl_DeleteHashTable(&sub->bitmapTable);
        ZuFree(sub);
    }
    SzuScratchDone(cache);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&cache->namedColors, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        Tcl_DecrRefCount(static_cast<Tcl_Obj *>(Tcl_GetHashValue(e)));
    }
    Tcl_DeleteHashTable(&cache->namedColors);
    ZuFree(cache);
}

extern "C" Tcl_Obj *Szu_UseFont(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return UseResource(cache, zuwin, objPtr, &SubCache::fontTable, false, AllocFont);
}

extern "C" Tcl_Obj *Szu_UseColor(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return UseResource(cache, zuwin, objPtr, &SubCache::colorTable, true, AllocColor);
}

extern "C" Tcl_Obj *Szu_UseBorder(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr) {
    return UseResource(cache, zuwin, objPtr, &SubCache::borderTable, true, AllocBorder);
}

extern "C" Zu_Image Szu_UseImage(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr) {
    if (cache == nullptr || zuwin == nullptr || objPtr == nullptr) return nullptr;
    SubCache *sub = FindSubCache(cache, zuwin);
    const char *name = Tcl_GetString(objPtr);
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&sub->imageTable, name, &isNew);
    if (!isNew) return static_cast<Zu_Image>(Tcl_GetHashValue(entry));
    Tcl_InterpState saved = Tcl_SaveInterpState(cache->interp, TCL_OK);
    Zu_Image image = Zu_GetImage(cache->interp, sub->zuwin, name, NullImageChanged, nullptr);
    if (image) {
        Tcl_DiscardInterpState(saved);
    } else {
        ReportOnce(cache->interp, saved);
    }
    Tcl_SetHashValue(entry, image);
    return image;
}

extern "C" void Szu_RegisterNamedColor(Szu_ResourceCache cache, const char *colorName,
                                       XColor *colorPtr) {
    char buf[32];
    snprintf(buf, sizeof buf, "#%04X%04X%04X", colorPtr->red, colorPtr->green, colorPtr->blue);
    Tcl_Obj *value = Tcl_NewStringObj(buf, -1);
    Tcl_IncrRefCount(value);
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&cache->namedColors, colorName, &isNew);
    if (!isNew) Tcl_DecrRefCount(static_cast<Tcl_Obj *>(Tcl_GetHashValue(entry)));
    Tcl_SetHashValue(entry, value);
}

Pixmap SzuUseBitmap(Szu_ResourceCache cache, Zu_Window zuwin, const char *name) {
    SubCache *sub = FindSubCache(cache, zuwin);
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&sub->bitmapTable, name, &isNew);
    if (isNew) {
        Pixmap bitmap = Zu_GetBitmap(nullptr, sub->zuwin, name);
        Tcl_SetHashValue(entry, reinterpret_cast<ClientData>(static_cast<uintptr_t>(bitmap)));
    }
    return static_cast<Pixmap>(reinterpret_cast<uintptr_t>(Tcl_GetHashValue(entry)));
}

void SzuScratchDone(Szu_ResourceCache cache) {
    if (cache->temporary != None) {
        Zu_FreePixmap(cache->temporaryDisplay, cache->temporary);
        cache->temporary = None;
    }
}

Pixmap SzuScratchPixmap(Szu_ResourceCache cache, Zu_Window zuwin, int width, int height) {
    SubCache *sub = FindSubCache(cache, zuwin);
    SzuScratchDone(cache);
    Drawable root = RootWindowOfScreen(Zu_Screen(zuwin));
    if (static_cast<long>(width) * height > kMaxKeptScratchArea) {
        cache->temporary = Zu_GetPixmap(sub->display, root, width, height, Zu_Depth(zuwin));
        cache->temporaryDisplay = sub->display;
        return cache->temporary;
    }
    if (sub->scratch == None || sub->scratchWidth < width || sub->scratchHeight < height) {
        int w = std::max(width, sub->scratchWidth), h = std::max(height, sub->scratchHeight);
        if (static_cast<long>(w) * h > kMaxKeptScratchArea) {
            w = width;
            h = height;
        }
        if (sub->scratch != None) Zu_FreePixmap(sub->display, sub->scratch);
        sub->scratch = Zu_GetPixmap(sub->display, root, w, h, Zu_Depth(zuwin));
        sub->scratchWidth = w;
        sub->scratchHeight = h;
    }
    return sub->scratch;
}

GC SzuScratchGC(Szu_ResourceCache cache, Zu_Window zuwin) {
    SubCache *sub = FindSubCache(cache, zuwin);
    XGCValues values;
    values.function = GXcopy;
    values.fill_style = FillSolid;
    values.line_style = LineSolid;
    values.line_width = 0;
    values.clip_mask = None;
    values.clip_x_origin = values.clip_y_origin = 0;
    values.ts_x_origin = values.ts_y_origin = 0;
    values.graphics_exposures = False;
    unsigned long mask = GCFunction | GCFillStyle | GCLineStyle | GCLineWidth | GCClipMask |
                         GCClipXOrigin | GCClipYOrigin | GCTileStipXOrigin | GCTileStipYOrigin |
                         GCGraphicsExposures;
    if (sub->scratchGC == nullptr) {
        // The GC must be made on a drawable of the sub-cache's depth; a
        // pixmap of its own, so that no scratch pixmap in use goes away.
        Pixmap p =
            Zu_GetPixmap(sub->display, RootWindowOfScreen(Zu_Screen(zuwin)), 1, 1, Zu_Depth(zuwin));
        sub->scratchGC = XCreateGC(sub->display, p, mask, &values);
        Zu_FreePixmap(sub->display, p);
    } else {
        XChangeGC(sub->display, sub->scratchGC, mask, &values);
    }
    return sub->scratchGC;
}

extern "C" Szu_ResourceCache Szu_GetResourceCache(Tcl_Interp *interp) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    return pkgPtr ? pkgPtr->cache : nullptr;
}
