// menuDisplay.cc -- the graphics contexts of menus and their entries, the
// idle geometry computation and the redisplay.
//
// A menu draws straight into its window, entry by entry: only entries
// flagged for redisplay are drawn again (every entry of a menubar, whose
// rows are filled afresh), so moving the active entry through a long menu
// redraws two entries, not all of them.

#include "widgets/zuMenuInt.h"

namespace {

// A null objPtr stands for the menu's own background, which lets an entry pass its borderPtr
// straight in, set or not.
Zu_3DBorder MenuBorder(const ZuMenu *menuPtr, Tcl_Obj *objPtr) {
    return Zu_Get3DBorderFromObj(menuPtr->core.zuwin, objPtr ? objPtr : menuPtr->borderPtr);
}

// Null in, null out: MakeGCs tests the result for the disabled foreground, but dereferences the
// other colours at once, so those options must hold a value.
XColor *Color(const ZuMenu *menuPtr, Tcl_Obj *objPtr) {
    return objPtr ? Zu_GetColorFromObj(menuPtr->core.zuwin, objPtr) : nullptr;
}

// The pointer is cleared after the release, so freeing twice, or freeing a context never made,
// does nothing.
void FreeGC(Display *display, GC *gcPtr) {
    if (*gcPtr != nullptr) Zu_FreeGC(display, *gcPtr);
    *gcPtr = nullptr;
}

// StippledBackground --
//   GC values that paint pixel through the "gray50" stipple (fetched once
//   for the menu; solid when it cannot be had); returns their mask.
unsigned long StippledBackground(ZuMenu *menuPtr, unsigned long pixel, XGCValues *v) {
    v->foreground = pixel;
    unsigned long mask = GCForeground;
    // A failed fetch leaves gray at None, so the next call tries again.
    if (menuPtr->gray == None) {
        menuPtr->gray = Zu_GetBitmap(menuPtr->core.interp, menuPtr->core.zuwin, "gray50");
    }
    if (menuPtr->gray != None) {
        v->fill_style = FillStippled;
        v->stipple = menuPtr->gray;
        mask |= GCFillStyle | GCStipple;
    }
    return mask;
}

// The gray stipple stays: ZuMenuConfigureDrawOptions calls this when the new contexts, which may
// use that bitmap, have already been made.
void FreeMenuGCs(ZuMenu *menuPtr) {
    Display *display = menuPtr->core.display;
    FreeGC(display, &menuPtr->textGC);
    FreeGC(display, &menuPtr->activeGC);
    FreeGC(display, &menuPtr->disabledGC);
    FreeGC(display, &menuPtr->indicatorGC);
    FreeGC(display, &menuPtr->disabledImageGC);
}

// The four GCs a menu or an entry draws with.
struct EntryGCs {
    GC text, active, disabled, indicator;
};

// MakeGCs --
//   Text in the foreground on the background, the active foreground on
//   the active background, disabled text (in the disabled foreground, or
//   the background through the gray stipple) and the select colour.
EntryGCs MakeGCs(ZuMenu *menuPtr, Zu_Font font, Zu_3DBorder border, XColor *fg,
                 Zu_3DBorder activeBorder, XColor *activeFg, XColor *indicatorFg) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    unsigned long bg = Zu_3DBorderColor(border)->pixel;
    EntryGCs g;
    XGCValues v;
    v.foreground = fg->pixel;
    v.background = bg;
    v.font = Zu_FontId(font);
    g.text = Zu_GetGC(zuwin, GCForeground | GCBackground | GCFont, &v);

    // Entries have no disabled foreground of their own, so the menu's is used for them too.
    XColor *disabledFg = Color(menuPtr, menuPtr->disabledFgPtr);
    unsigned long mask = GCForeground | GCBackground | GCFont;
    if (disabledFg != nullptr) {
        v.foreground = disabledFg->pixel;
    } else {
        mask |= StippledBackground(menuPtr, bg, &v);
    }
    g.disabled = Zu_GetGC(zuwin, mask, &v);

    // v is reused from here on. The font set above still holds, and a stipple left in it by the
    // disabled case is ignored because these masks name neither fill style nor stipple.
    v.foreground = activeFg->pixel;
    v.background = Zu_3DBorderColor(activeBorder)->pixel;
    g.active = Zu_GetGC(zuwin, GCForeground | GCBackground | GCFont, &v);

    v.foreground = indicatorFg->pixel;
    v.background = bg;
    g.indicator = Zu_GetGC(zuwin, GCForeground | GCBackground | GCFont, &v);
    return g;
}

// ComputeMenuGeometry --
//   Lays the entries out (as a menubar or as columns), asks for the size
//   that needs, and has every entry drawn again.
void ComputeMenuGeometry(ClientData clientData) {
    auto *menuPtr = static_cast<ZuMenu *>(clientData);
    // Cleared before the layout, and before the early return, because the idle call has fired or
    // been cancelled by now; a change made from here on can schedule a new one.
    menuPtr->menuFlags &= ~ZU_MENU_RESIZE_PENDING;
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr || ZuWidgetGone(&menuPtr->core)) return;
    if (menuPtr->menuType == ZU_MENU_MENUBAR) {
        ZupComputeMenubarGeometry(menuPtr);
    } else {
        ZupComputeStandardMenuGeometry(menuPtr);
    }
    // The geometry request is skipped when the size is unchanged, but the redraw below is not,
    // since entries can move or change within the same total size.
    if (menuPtr->totalWidth != Zu_ReqWidth(zuwin) || menuPtr->totalHeight != Zu_ReqHeight(zuwin)) {
        Zu_GeometryRequest(zuwin, menuPtr->totalWidth, menuPtr->totalHeight);
    }
    ZuEventuallyRedrawMenu(menuPtr, nullptr);
}

void Fill(ZuMenu *menuPtr, Zu_3DBorder border, int x, int y, int width, int height) {
    // Callers get these sizes by subtraction, so they can reach zero or less: in a window 100 high
    // with top 98 and an active border of 2, nothing is left to fill.
    if (width <= 0 || height <= 0) return;
    Zu_Fill3DRectangle(menuPtr->core.zuwin, Zu_WindowId(menuPtr->core.zuwin), border, x, y, width,
                       height, 0, ZU_RELIEF_FLAT);
}

}  // namespace

void ZuMenuConfigureDrawOptions(ZuMenu *menuPtr) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr) return;
    Zu_3DBorder border = MenuBorder(menuPtr, nullptr);
    Zu_SetBackgroundFromBorder(zuwin, border);
    Zu_Font font = Zu_GetFontFromObj(zuwin, menuPtr->fontPtr);
    // The new contexts are gathered in locals first and the old ones released afterwards, so the
    // menu's fields are replaced in one go.
    EntryGCs g =
        MakeGCs(menuPtr, font, border, Color(menuPtr, menuPtr->fgPtr),
                MenuBorder(menuPtr, menuPtr->activeBorderPtr), Color(menuPtr, menuPtr->activeFgPtr),
                Color(menuPtr, menuPtr->indicatorFgPtr));
    // The stippled background that covers a disabled entry's picture.
    XGCValues v;
    unsigned long mask = StippledBackground(menuPtr, Zu_3DBorderColor(border)->pixel, &v);
    GC disabledImage = Zu_GetGC(zuwin, mask, &v);
    FreeMenuGCs(menuPtr);
    menuPtr->textGC = g.text;
    menuPtr->activeGC = g.active;
    menuPtr->disabledGC = g.disabled;
    menuPtr->indicatorGC = g.indicator;
    menuPtr->disabledImageGC = disabledImage;
}

// Brings the menu's active index into line with the entry's state, then rebuilds the entry's own
// contexts. It returns TCL_OK on each path, though ConfigureEntryParts checks the result.
int ZuMenuConfigureEntryDrawOptions(ZuMenuEntry *mePtr, int index) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    // This comes before the window test, so the active index follows the state even without a
    // window. If entry 3 is active and is configured to normal, the index becomes -1.
    if (mePtr->state == ZU_ENTRY_ACTIVE) {
        if (menuPtr->active != index) ZuActivateMenuEntry(menuPtr, index);
    } else if (menuPtr->active == index) {
        ZuActivateMenuEntry(menuPtr, -1);
    }
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr) return TCL_OK;
    // Four null contexts mark an entry that sets no font or colour of its own.
    EntryGCs g = {nullptr, nullptr, nullptr, nullptr};
    // One option of its own is enough to give the entry all four contexts, as each combines a font
    // with colours. What the entry leaves unset is taken from the menu now, so a later change to
    // the menu's options shows up here only when this runs again.
    if (mePtr->fontPtr || mePtr->borderPtr || mePtr->fgPtr || mePtr->activeBorderPtr ||
        mePtr->activeFgPtr || mePtr->indicatorFgPtr) {
        Zu_Font font = Zu_GetFontFromObj(zuwin, mePtr->fontPtr ? mePtr->fontPtr : menuPtr->fontPtr);
        auto pick = [&](Tcl_Obj *own, Tcl_Obj *menus) { return Color(menuPtr, own ? own : menus); };
        g = MakeGCs(menuPtr, font, MenuBorder(menuPtr, mePtr->borderPtr),
                    pick(mePtr->fgPtr, menuPtr->fgPtr),
                    MenuBorder(menuPtr, mePtr->activeBorderPtr ? mePtr->activeBorderPtr
                                                               : menuPtr->activeBorderPtr),
                    pick(mePtr->activeFgPtr, menuPtr->activeFgPtr),
                    pick(mePtr->indicatorFgPtr, menuPtr->indicatorFgPtr));
    }
    ZuMenuEntryFreeDrawOptions(mePtr);
    mePtr->textGC = g.text;
    mePtr->activeGC = g.active;
    mePtr->disabledGC = g.disabled;
    mePtr->indicatorGC = g.indicator;
    return TCL_OK;
}

void ZuMenuFreeDrawOptions(ZuMenu *menuPtr) {
    FreeMenuGCs(menuPtr);
    if (menuPtr->gray != None) Zu_FreeBitmap(menuPtr->core.display, menuPtr->gray);
    // Back to None, so that StippledBackground fetches the bitmap afresh if the menu is configured
    // again.
    menuPtr->gray = None;
}

void ZuMenuEntryFreeDrawOptions(ZuMenuEntry *mePtr) {
    Display *display = mePtr->menuPtr->core.display;
    FreeGC(display, &mePtr->textGC);
    FreeGC(display, &mePtr->activeGC);
    FreeGC(display, &mePtr->disabledGC);
    FreeGC(display, &mePtr->indicatorGC);
}

// ------------------------------------------------------------------
// Geometry and redisplay.
// ------------------------------------------------------------------

void ZuEventuallyRecomputeMenu(ZuMenu *menuPtr) {
    // The flag allows one idle call at a time: ten option changes in a row lead to a single
    // layout.
    if (menuPtr->menuFlags & ZU_MENU_RESIZE_PENDING) return;
    if (ZuWidgetGone(&menuPtr->core) || (menuPtr->menuFlags & ZU_MENU_DELETION_PENDING)) return;
    menuPtr->menuFlags |= ZU_MENU_RESIZE_PENDING;
    Tcl_DoWhenIdle(ComputeMenuGeometry, menuPtr);
}

// Runs a scheduled layout at once, for callers that need current positions; with none scheduled it
// does nothing.
void ZuRecomputeMenu(ZuMenu *menuPtr) {
    if (!(menuPtr->menuFlags & ZU_MENU_RESIZE_PENDING)) return;
    // Without the cancel, the idle call would lay the menu out a second time.
    Tcl_CancelIdleCall(ComputeMenuGeometry, menuPtr);
    ComputeMenuGeometry(menuPtr);
}

// Tcl keeps the bare menu pointer with the idle call, so this has to run before the record is
// freed.
void ZuMenuCancelIdle(ZuMenu *menuPtr) {
    if (menuPtr->menuFlags & ZU_MENU_RESIZE_PENDING) {
        Tcl_CancelIdleCall(ComputeMenuGeometry, menuPtr);
        menuPtr->menuFlags &= ~ZU_MENU_RESIZE_PENDING;
    }
}

// A null mePtr flags every entry. The flags are what ZuDisplayMenu reads later to choose what to
// draw, so marking an entry without scheduling a redraw shows nothing.
void ZuEventuallyRedrawMenu(ZuMenu *menuPtr, ZuMenuEntry *mePtr) {
    if (menuPtr->core.zuwin == nullptr || ZuWidgetGone(&menuPtr->core)) return;
    if (mePtr != nullptr) {
        mePtr->entryFlags |= ZU_ENTRY_NEEDS_REDISPLAY;
    } else {
        for (int i = 0; i < menuPtr->numEntries; i++) {
            menuPtr->entries[i]->entryFlags |= ZU_ENTRY_NEEDS_REDISPLAY;
        }
    }
    ZuWidgetEventuallyRedraw(menuPtr);
}

void ZuDisplayMenu(void *recordPtr) {
    auto *menuPtr = static_cast<ZuMenu *>(recordPtr);
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr) return;
    // A pending layout comes first: the entries must be where they are drawn.
    ZuRecomputeMenu(menuPtr);
    // Tested after the layout rather than before it, because that step makes a geometry request
    // and the rest reads the window and the entries.
    if (ZuWidgetGone(&menuPtr->core)) return;
    Drawable d = Zu_WindowId(zuwin);
    int bw = menuPtr->borderWidth, abw = menuPtr->activeBorderWidth;
    int winWidth = Zu_Width(zuwin), winHeight = Zu_Height(zuwin);
    bool menubar = menuPtr->menuType == ZU_MENU_MENUBAR;
    Zu_3DBorder border = MenuBorder(menuPtr, nullptr);
    int strictMotif = Zu_StrictMotif(zuwin);
    Zu_Font menuFont = Zu_GetFontFromObj(zuwin, menuPtr->fontPtr);
    Zu_FontMetrics menuMetrics;
    Zu_GetFontMetrics(menuFont, &menuMetrics);

    // The fill stays inside the border: a 200 by 30 menubar with a border of 2 gets 196 by 26 at
    // (2, 2).
    if (menubar) Fill(menuPtr, border, bw, bw, winWidth - 2 * bw, winHeight - 2 * bw);
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        if (!menubar && !(mePtr->entryFlags & ZU_ENTRY_NEEDS_REDISPLAY)) continue;
        mePtr->entryFlags &= ~ZU_ENTRY_NEEDS_REDISPLAY;
        int width;
        if (menubar) {
            width = mePtr->width;
        } else if (mePtr->entryFlags & ZU_ENTRY_LAST_COLUMN) {
            // The last column stretches to the window's edge, less the active border: in a window
            // 200 wide, an entry at x 102 with an active border of 1 is drawn 97 wide.
            width = winWidth - mePtr->x - abw;
        } else {
            width = mePtr->width + bw;
        }
        Zu_Font font = menuFont;
        Zu_FontMetrics metrics = menuMetrics;
        if (mePtr->fontPtr != nullptr) {
            font = Zu_GetFontFromObj(zuwin, mePtr->fontPtr);
            Zu_GetFontMetrics(font, &metrics);
        }
        ZupDrawMenuEntry(mePtr, d, font, &metrics, mePtr->x, mePtr->y, width, mePtr->height,
                         strictMotif, 1);
        // Entry i starts a new column, so the one before it ends a column that may be shorter than
        // the window. With a window height of 200, a previous entry at y 150 that is 20 high and
        // an active border of 1, the 29 rows from 170 are filled.
        if (!menubar && i > 0 && mePtr->columnBreak) {
            ZuMenuEntry *prev = menuPtr->entries[i - 1];
            int top = prev->y + prev->height;
            Fill(menuPtr, border, prev->x, top, prev->width, winHeight - top - abw);
        }
    }
    if (!menubar) {
        if (menuPtr->numEntries == 0) {
            Fill(menuPtr, border, bw, bw, winWidth - 2 * abw, winHeight - 2 * abw);
        } else {
            ZuMenuEntry *last = menuPtr->entries[menuPtr->numEntries - 1];
            int top = last->y + last->height;
            Fill(menuPtr, border, last->x, top, last->width, winHeight - top - abw);
            // Covers the corner to the right of the last entry, below it, when the window is wider
            // than the columns need.
            Fill(menuPtr, border, last->x + last->width, top,
                 winWidth - (last->x + last->width) - abw, winHeight - top - abw);
        }
    }
    // The border is drawn last, so its relief lies over whatever the fills and entries painted at
    // the edges.
    Zu_Draw3DRectangle(zuwin, d, border, 0, 0, winWidth, winHeight, bw, menuPtr->relief);
}

// A changed image may have a new size, so the menu is laid out again, which also redraws each
// entry.
void ZuMenuImageProc(ClientData clientData, int, int, int, int, int, int) {
    auto *mePtr = static_cast<ZuMenuEntry *>(clientData);
    if (mePtr->menuPtr->core.zuwin != nullptr) ZuEventuallyRecomputeMenu(mePtr->menuPtr);
}

// Redraws just this entry, with no new layout: ZuMenuEntryImageSize measures the normal image or
// bitmap and not the select image.
void ZuMenuSelectImageProc(ClientData clientData, int, int, int, int, int, int) {
    auto *mePtr = static_cast<ZuMenuEntry *>(clientData);
    // Only a selected entry shows its select image.
    if (mePtr->entryFlags & ZU_ENTRY_SELECTED) ZuEventuallyRedrawMenu(mePtr->menuPtr, mePtr);
}

Zu_Font ZuMenuEntryFont(const ZuMenuEntry *mePtr) {
    const ZuMenu *menuPtr = mePtr->menuPtr;
    return Zu_GetFontFromObj(menuPtr->core.zuwin,
                             mePtr->fontPtr ? mePtr->fontPtr : menuPtr->fontPtr);
}

// An image wins over a bitmap. *havePtr tells a missing picture from an empty one, as both can
// give a size of 0 by 0.
void ZuMenuEntryImageSize(const ZuMenuEntry *mePtr, bool *havePtr, int *widthPtr, int *heightPtr) {
    *havePtr = false;
    *widthPtr = *heightPtr = 0;
    if (mePtr->image != nullptr) {
        Zu_SizeOfImage(mePtr->image, widthPtr, heightPtr);
        *havePtr = true;
    } else if (mePtr->bitmapPtr != nullptr) {
        Zu_Window zuwin = mePtr->menuPtr->core.zuwin;
        Pixmap bitmap = Zu_GetBitmapFromObj(zuwin, mePtr->bitmapPtr);
        // A bitmap that cannot be had counts as no picture, leaving false and zero sizes.
        if (bitmap != None) {
            Zu_SizeOfBitmap(Zu_Display(zuwin), bitmap, widthPtr, heightPtr);
            *havePtr = true;
        }
    }
}
