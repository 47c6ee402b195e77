// gc.cc -- graphics contexts shared by value: one GC per distinct set of
// values, display, screen and depth, reference counted. Users must treat
// a shared GC as read-only.

#include "zuUnixInt.h"

namespace {

// Key of the value table: every GC value (X's default where the caller
// did not set it) plus where the GC can be used. Zero-filled so padding
// hashes alike.
struct GCValueKey {
    XGCValues values;
    Display *display;
    int screenNum;
    int depth;
};

// The gcInit field has three states: 0 before the first request, 1 while both tables live, -1 once
// ZuGCCleanup has run. A request after cleanup panics, because tables rebuilt then would have no
// later cleanup to free them.
void GCInit(ZuDisplay *dispPtr) {
    if (dispPtr->gcInit < 0) Tcl_Panic("called GCInit after GCCleanup");
    if (dispPtr->gcInit > 0) return;
    // The key is hashed and compared as a plain array of ints, so every byte of GCValueKey counts,
    // padding included.
    Tcl_InitHashTable(&dispPtr->gcValueTable, sizeof(GCValueKey) / sizeof(int));
    // Here the GC pointer itself is the key, which lets Zu_FreeGC find the record when it is given
    // nothing but the GC.
    Tcl_InitHashTable(&dispPtr->gcIdTable, TCL_ONE_WORD_KEYS);
    dispPtr->gcInit = 1;
}

// Fills the key with the caller's values over X's defaults.
void MakeKey(GCValueKey *key, unsigned long mask, const XGCValues *v) {
    memset(key, 0, sizeof *key);
    XGCValues &k = key->values;
    // Filling in defaults makes equal requests meet: a caller that sets GCForeground to 0 and one
    // that leaves it out get the same key and share one GC.
    k.function = (mask & GCFunction) ? v->function : GXcopy;
    k.plane_mask = (mask & GCPlaneMask) ? v->plane_mask : 0xffffffffUL;
    k.foreground = (mask & GCForeground) ? v->foreground : 0;
    k.background = (mask & GCBackground) ? v->background : 1;
    k.line_width = (mask & GCLineWidth) ? v->line_width : 0;
    k.line_style = (mask & GCLineStyle) ? v->line_style : LineSolid;
    k.cap_style = (mask & GCCapStyle) ? v->cap_style : CapButt;
    k.join_style = (mask & GCJoinStyle) ? v->join_style : JoinMiter;
    k.fill_style = (mask & GCFillStyle) ? v->fill_style : FillSolid;
    k.fill_rule = (mask & GCFillRule) ? v->fill_rule : EvenOddRule;
    k.arc_mode = (mask & GCArcMode) ? v->arc_mode : ArcPieSlice;
    // None only marks "not set" in the key. XCreateGC gets the caller's own mask and values, so
    // this None is not sent to the server; the same goes for stipple and font.
    k.tile = (mask & GCTile) ? v->tile : None;
    k.stipple = (mask & GCStipple) ? v->stipple : None;
    k.ts_x_origin = (mask & GCTileStipXOrigin) ? v->ts_x_origin : 0;
    k.ts_y_origin = (mask & GCTileStipYOrigin) ? v->ts_y_origin : 0;
    k.font = (mask & GCFont) ? v->font : None;
    k.subwindow_mode = (mask & GCSubwindowMode) ? v->subwindow_mode : ClipByChildren;
    k.graphics_exposures = (mask & GCGraphicsExposures) ? v->graphics_exposures : True;
    k.clip_x_origin = (mask & GCClipXOrigin) ? v->clip_x_origin : 0;
    k.clip_y_origin = (mask & GCClipYOrigin) ? v->clip_y_origin : 0;
    k.clip_mask = (mask & GCClipMask) ? v->clip_mask : None;
    k.dash_offset = (mask & GCDashOffset) ? v->dash_offset : 0;
    k.dashes = (mask & GCDashList) ? v->dashes : 4;
}

}  // namespace

// Looks the values up first and creates a GC only on a miss, entering it in both tables. Each call
// counts as one reference and needs its own Zu_FreeGC. A null valuePtr reads as all zeros for the
// bits set in valueMask.
extern "C" GC Zu_GetGC(Zu_Window zuwin, unsigned long valueMask, XGCValues *valuePtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    GCInit(dispPtr);
    GCValueKey key;
    XGCValues none;
    memset(&none, 0, sizeof none);
    MakeKey(&key, valueMask, valuePtr ? valuePtr : &none);
    // X lets a GC be used only on drawables of the same screen and depth, so equal values alone
    // are not enough to share one.
    key.display = winPtr->dispPtr->display;
    key.screenNum = winPtr->screenNum;
    key.depth = winPtr->depth;
    int isNew;
    // The table copies the key, so the local one may go out of scope. A new entry stays without a
    // value until the record is stored in it below.
    Tcl_HashEntry *valueHashPtr =
        Tcl_CreateHashEntry(&dispPtr->gcValueTable, reinterpret_cast<char *>(&key), &isNew);
    if (!isNew) {
        auto *gcPtr = static_cast<ZuGC *>(Tcl_GetHashValue(valueHashPtr));
        gcPtr->refCount++;
        return gcPtr->gc;
    }
    Screen *screen = ScreenOfDisplay(winPtr->dispPtr->display, winPtr->screenNum);
    XGCValues *v = valuePtr ? valuePtr : &none;
    GC gc;
    // XCreateGC needs a drawable only to learn the screen and depth. Before the window exists the
    // root stands in for it, and for a depth other than the default, such as 32 on a 24-bit
    // screen, a 1x1 pixmap does.
    if (winPtr->window != None) {
        gc = XCreateGC(winPtr->dispPtr->display, winPtr->window, valueMask, v);
    } else if (winPtr->depth == DefaultDepthOfScreen(screen)) {
        gc = XCreateGC(winPtr->dispPtr->display, RootWindowOfScreen(screen), valueMask, v);
    } else {
        Pixmap pixmap = XCreatePixmap(winPtr->dispPtr->display, RootWindowOfScreen(screen), 1, 1,
                                      static_cast<unsigned>(winPtr->depth));
        gc = XCreateGC(winPtr->dispPtr->display, pixmap, valueMask, v);
        // The GC keeps no tie to the drawable it was created with, so the pixmap can go at once.
        XFreePixmap(winPtr->dispPtr->display, pixmap);
    }
    auto *gcPtr = ZuAlloc<ZuGC>();
    gcPtr->gc = gc;
    gcPtr->display = winPtr->dispPtr->display;
    gcPtr->refCount = 1;
    // Kept so that Zu_FreeGC can delete the value entry without building the key again.
    gcPtr->valueHashPtr = valueHashPtr;
    Tcl_HashEntry *idHashPtr =
        Tcl_CreateHashEntry(&dispPtr->gcIdTable, reinterpret_cast<char *>(gc), &isNew);
    if (!isNew) Tcl_Panic("GC already registered in Zu_GetGC");
    Tcl_SetHashValue(valueHashPtr, gcPtr);
    Tcl_SetHashValue(idHashPtr, gcPtr);
    return gc;
}

extern "C" void Zu_FreeGC(Display *display, GC gc) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) return;  // the display is closed: its GCs went with it
    // With no tables yet, no shared GC can have been handed out, so this is a caller's error. A
    // negative state means cleanup has already freed them all, and a late release is simply
    // ignored.
    if (dispPtr->gcInit == 0) Tcl_Panic("Zu_FreeGC called before Zu_GetGC");
    if (dispPtr->gcInit < 0) return;
    Tcl_HashEntry *idHashPtr = Tcl_FindHashEntry(&dispPtr->gcIdTable, reinterpret_cast<char *>(gc));
    if (idHashPtr == nullptr) Tcl_Panic("Zu_FreeGC received unknown gc argument");
    auto *gcPtr = static_cast<ZuGC *>(Tcl_GetHashValue(idHashPtr));
    if (--gcPtr->refCount > 0) return;
    // Must come before XFreeGC, which frees the structure that XGContextFromGC reads the id from.
    Zu_FreeXId(gcPtr->display, XGContextFromGC(gcPtr->gc));
    XFreeGC(gcPtr->display, gcPtr->gc);
    // Both entries go along with the record; a value entry left behind would make the next equal
    // Zu_GetGC return freed memory.
    Tcl_DeleteHashEntry(gcPtr->valueHashPtr);
    Tcl_DeleteHashEntry(idHashPtr);
    ZuFree(gcPtr);
}

// ZuGCCleanup --
//   The display is closing: frees every shared GC, and drops the colour
//   and border caches whose records hold them.
void ZuGCCleanup(ZuDisplay *dispPtr) {
    // Borders and colours go first, while gcInit is still positive, so that a Zu_FreeGC made on
    // their behalf still finds its record.
    ZuBorderCleanup(dispPtr);
    ZuColorCleanup(dispPtr);
    if (dispPtr->gcInit > 0) {
        Tcl_HashSearch search;
        // Each record appears once in the id table however many users it has, so this walk frees
        // it exactly once, whatever its refCount.
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&dispPtr->gcIdTable, &search); h;
             h = Tcl_NextHashEntry(&search)) {
            auto *gcPtr = static_cast<ZuGC *>(Tcl_GetHashValue(h));
            XFreeGC(gcPtr->display, gcPtr->gc);
            ZuFree(gcPtr);
        }
        Tcl_DeleteHashTable(&dispPtr->gcValueTable);
        Tcl_DeleteHashTable(&dispPtr->gcIdTable);
    }
    // Set even if no GC was ever requested, so that from here on GCInit panics and Zu_FreeGC does
    // nothing.
    dispPtr->gcInit = -1;
}

// Compares the pointer only and does not look inside gc. The answer is false for GCs from
// ZupCreateOwnGC.
bool ZuGCIsShared(Display *display, GC gc) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr || dispPtr->gcInit <= 0) return false;
    return Tcl_FindHashEntry(&dispPtr->gcIdTable, reinterpret_cast<char *>(gc)) != nullptr;
}

// The GC enters neither table, so its owner may change it freely. It must be released with
// ZupFreeOwnGC, since Zu_FreeGC panics on a GC missing from a live table.
GC ZupCreateOwnGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values) {
    return XCreateGC(display, drawable, valueMask, values);
}

void ZupFreeOwnGC(Display *display, GC gc) { XFreeGC(display, gc); }
