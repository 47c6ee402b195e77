// canvBmap.cc -- the "bitmap" canvas item: a two-colour bitmap at an anchor
// point. Without a background only the set bits are drawn (the bitmap is
// the GC's clip mask); with one the whole box is painted.
//
// The GC is the item's own, not a shared one: drawing moves its clip
// origin to where the bitmap lands.

#include "zuInt.h"

#include <cstddef>

namespace {

// Draws a one-plane pixmap at an anchor point, on screen and as PostScript. Coordinates and
// options are stored in the item record; Choose then picks the bitmap and colours for the current
// state, and ComputeBitmapBbox refreshes the box that DisplayBitmap clips against. The GC is built
// in ConfigureBitmap alone, so drawing uses the colours and mask of the last configure and picks
// only the bitmap afresh. CreateBitmap has to empty the fields before its first step that can
// fail, because DeleteBitmap doubles as its error cleanup.
struct BitmapItem {
    // Must stay the first field: the item procedures receive a Zu_Item pointer and reinterpret it
    // as a BitmapItem.
    Zu_Item header;
    double x, y;
    Zu_Anchor anchor;
    Pixmap bitmap, activeBitmap, disabledBitmap;
    XColor *fgColor, *activeFgColor, *disabledFgColor;
    XColor *bgColor, *activeBgColor, *disabledBgColor;
    // Null when the last configure found the item hidden or without a bitmap; DisplayBitmap then
    // draws nothing.
    GC gc;
};

using B = BitmapItem;
// The normal foreground is the one colour without ZU_CONFIG_NULL_OK, and ConfigureBitmap leans on
// that: it reads the chosen foreground's pixel with no null test.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activebackground", nullptr, B, activeBgColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activebitmap", nullptr, B, activeBitmap, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activeforeground", nullptr, B, activeFgColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_ANCHOR, "-anchor", "center", B, anchor, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-background", nullptr, B, bgColor, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-bitmap", nullptr, B, bitmap, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledbackground", nullptr, B, disabledBgColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledbitmap", nullptr, B, disabledBitmap, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledforeground", nullptr, B, disabledFgColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-foreground", "black", B, fgColor, 0, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, B, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, B, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT_END,
};

struct Chosen {
    Pixmap bitmap;
    XColor *fg, *bg;
};

// Bitmap, foreground and background go through ZuByState with the same item, so all three follow
// one state. The bitmap can come back as None and the background as null, which callers have to
// test.
Chosen Choose(ZuCanvas *c, BitmapItem *b) {
    Zu_Item *h = &b->header;
    return {ZuByState(c, h, b->bitmap, b->activeBitmap, b->disabledBitmap),
            ZuByState(c, h, b->fgColor, b->activeFgColor, b->disabledFgColor),
            ZuByState(c, h, b->bgColor, b->activeBgColor, b->disabledBgColor)};
}

void ComputeBitmapBbox(ZuCanvas *c, BitmapItem *b) {
    Pixmap bitmap = Choose(c, b).bitmap;
    // A hidden item or one without a bitmap gets a zero size, and the size query below is skipped
    // because it needs a real pixmap.
    if (ZuItemState(c, &b->header) == ZU_STATE_HIDDEN || bitmap == None) {
        ZuAnchoredBox(&b->header, b->x, b->y, 0, 0, b->anchor, false, 0);
        return;
    }
    int w, h;
    Zu_SizeOfBitmap(c->core.display, bitmap, &w, &h);
    ZuAnchoredBox(&b->header, b->x, b->y, w, h, b->anchor, true, 0);
}

int BitmapCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                 Tcl_Obj *const objv[]) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    if (ZuAnchoredCoords(interp, canvas, objc, objv, "BITMAP", &b->x, &b->y) != TCL_OK) {
        return TCL_ERROR;
    }
    // With no arguments the call is a query: the anchor point has not moved, so the box still
    // holds.
    if (objc == 0) return TCL_OK;
    ComputeBitmapBbox(ZuCanvasOf(canvas), b);
    return TCL_OK;
}

// Clearing the pointer lets this run twice in a row, as happens when ConfigureBitmap frees the GC
// without making a new one and DeleteBitmap follows.
void FreeGC(Display *display, BitmapItem *b) {
    if (b->gc != nullptr) ZupFreeOwnGC(display, b->gc);
    b->gc = nullptr;
}

int ConfigureBitmap(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                    Tcl_Obj *const objv[], int flags) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    Zu_Window zuwin = c->core.zuwin;
    // A failure returns before the GC and the box are touched, so both stay as the last successful
    // configure left them.
    if (Zu_ConfigureWidget(interp, zuwin, configSpecs, objc, objv, reinterpret_cast<char *>(b),
                           flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    // Any one of the active variants raises the flag, and it drops again once all three are unset.
    // The disabled variants have no part in it.
    if (b->activeFgColor || b->activeBgColor || b->activeBitmap) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    // The old GC goes even when no new one follows; otherwise an item whose bitmap was just
    // cleared would keep a GC masked by the former one.
    FreeGC(c->core.display, b);
    Chosen ch = Choose(c, b);
    if (ZuItemState(c, item) != ZU_STATE_HIDDEN && ch.bitmap != None) {
        XGCValues gcValues;
        unsigned long mask = GCForeground;
        gcValues.foreground = ch.fg->pixel;
        // Exactly one of the two goes into the mask. With a background, XCopyPlane paints the
        // clear bits in that colour and needs no clipping; without one, the bitmap clips its own
        // clear bits away.
        if (ch.bg != nullptr) {
            gcValues.background = ch.bg->pixel;
            mask |= GCBackground;
        } else {
            gcValues.clip_mask = ch.bitmap;
            mask |= GCClipMask;
        }
        // The GC is created against the window's id, so the window has to exist first.
        Zu_MakeWindowExist(zuwin);
        b->gc = ZupCreateOwnGC(c->core.display, Zu_WindowId(zuwin), mask, &gcValues);
    }
    // Comes last because the new options may have changed the bitmap, its size, the anchor or the
    // state.
    ComputeBitmapBbox(c, b);
    return TCL_OK;
}

void DeleteBitmap(Zu_Canvas canvas, Zu_Item *item, Display *) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    // The display is taken from the canvas, not from the unnamed parameter, which is why
    // CreateBitmap can pass null there.
    Display *display = ZuCanvasOf(canvas)->core.display;
    FreeGC(display, b);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(b), display, 0);
}

int CreateBitmap(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                 Tcl_Obj *const objv[]) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    if (objc == 0) Tcl_Panic("canvas did not pass any coords");
    b->x = b->y = 0.0;
    b->anchor = ZU_ANCHOR_CENTER;
    b->bitmap = b->activeBitmap = b->disabledBitmap = None;
    b->fgColor = b->activeFgColor = b->disabledFgColor = nullptr;
    b->bgColor = b->activeBgColor = b->disabledBgColor = nullptr;
    b->gc = nullptr;
    // i is the number of leading words that are coordinates. For "10 20 -anchor nw" a split at 2
    // gives two words to BitmapCoords and two to ConfigureBitmap.
    int i = ZuAnchoredSplit(objc, objv);
    // Bad coordinates stop the chain before any option is parsed. The box from the first call is
    // for an item with no bitmap yet; ConfigureBitmap computes the real one.
    if (BitmapCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureBitmap(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteBitmap(canvas, item, nullptr);
    return TCL_ERROR;
}

void DisplayBitmap(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x,
                   int y, int width, int height) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    Pixmap bitmap = Choose(ZuCanvasOf(canvas), b).bitmap;
    if (bitmap == None || b->gc == nullptr) return;
    // Intersects the redraw area with the item's box. An area from 40 to 100 and a box from 30 to
    // 80 leave 40 to 80, so bx becomes 10 and 40 columns are copied; an empty overlap returns
    // early.
    int ox1 = std::max(x, item->x1), oy1 = std::max(y, item->y1);
    int ox2 = std::min(x + width, item->x2), oy2 = std::min(y + height, item->y2);
    if (ox1 >= ox2 || oy1 >= oy2) return;
    int bx = ox1 - item->x1, by = oy1 - item->y1;
    short dx, dy;
    Zu_CanvasDrawableCoords(canvas, ox1, oy1, &dx, &dy);
    // The clip origin is where the bitmap's own top left pixel would land, even if that pixel is
    // not being drawn. With bx 10 and dx 40 it is 30, which keeps mask and copied bits aligned.
    XSetClipOrigin(display, b->gc, dx - bx, dy - by);
    XCopyPlane(display, bitmap, drawable, b->gc, bx, by, static_cast<unsigned>(ox2 - ox1),
               static_cast<unsigned>(oy2 - oy1), dx, dy, 1);
    // Puts the origin back so that the GC carries no position from one redraw to the next.
    XSetClipOrigin(display, b->gc, 0, 0);
}

void ScaleBitmap(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
                 double scaleY) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    // Only the anchor point is scaled. The box is rebuilt from the pixmap's own size, so the
    // bitmap keeps its dimensions.
    ZuAnchoredScale(&b->x, &b->y, originX, originY, scaleX, scaleY);
    ComputeBitmapBbox(ZuCanvasOf(canvas), b);
}

void TranslateBitmap(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    // The position is kept in doubles, so two moves of 0.5 add up to one whole unit.
    b->x += deltaX;
    b->y += deltaY;
    ComputeBitmapBbox(ZuCanvasOf(canvas), b);
}

// BitmapToPostscript --
//   The background as a filled box, then the set bits as imagemask in
//   bands of at most 60000 bits, from the top.
int BitmapToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *b = reinterpret_cast<BitmapItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    Chosen ch = Choose(c, b);
    // The prepass is there to collect fonts, and a bitmap uses none.
    if (ch.bitmap == None || prepass) return TCL_OK;
    int w, h;
    Zu_SizeOfBitmap(c->core.display, ch.bitmap, &w, &h);
    double x, y;
    ZuAnchoredPsCorner(canvas, b->x, b->y, w, h, b->anchor, &x, &y);
    if (ch.bg != nullptr) {
        // x and y are the lower left corner: the path runs w to the right, h up and w back. The
        // colour follows the path and takes effect at the fill.
        ZuPsPrintf(interp, "%.15g %.15g moveto %d 0 rlineto 0 %d rlineto %d 0 rlineto closepath\n",
                   x, y, w, h, -w);
        if (Zu_CanvasPsColor(interp, canvas, ch.bg) != TCL_OK) return TCL_ERROR;
        ZuPsAppend(interp, "fill\n");
    }
    if (ch.fg == nullptr || w <= 0 || h <= 0) return TCL_OK;
    if (Zu_CanvasPsColor(interp, canvas, ch.fg) != TCL_OK) return TCL_ERROR;
    // A band holds at least one full row, so a row wider than the limit cannot be split any
    // further.
    if (w > 60000) {
        return ZuError(interp, {"ZU", "CANVAS", "PS", "MEMLIMIT"},
                       "can't generate Postscript for bitmaps more than 60000 pixels wide");
    }
    // Starts at the top edge. Each band first moves the origin down by its own height and is then
    // drawn upwards from its lower edge.
    ZuPsPrintf(interp, "%.15g %.15g translate\n", x, y + h);
    // A bitmap 100 wide and 1000 high gets 600 rows per band, hence one band of 600 rows and a
    // last one of 400.
    int rowsPerBand = std::max(60000 / w, 1);
    for (int row = 0; row < h; row += rowsPerBand) {
        int rows = std::min(rowsPerBand, h - row);
        ZuPsPrintf(interp, "0 -%.15g translate\n%d %d true matrix {\n", static_cast<double>(rows),
                   w, rows);
        if (Zu_CanvasPsBitmap(interp, canvas, ch.bitmap, 0, row, w, rows) != TCL_OK) {
            return TCL_ERROR;
        }
        ZuPsAppend(interp, "\n} imagemask\n");
    }
    return TCL_OK;
}

}  // namespace

// The entry through which the canvas reaches this item kind; everything else above has internal
// linkage. The order of the initialisers has to match the fields of Zu_ItemType.
Zu_ItemType zuBitmapType = {"bitmap",
                            sizeof(BitmapItem),
                            CreateBitmap,
                            configSpecs,
                            ConfigureBitmap,
                            BitmapCoords,
                            DeleteBitmap,
                            DisplayBitmap,
                            ZU_CONFIG_OBJS_ITEM,
                            ZuAnchoredPointProc,
                            ZuAnchoredAreaProc,
                            BitmapToPostscript,
                            ScaleBitmap,
                            TranslateBitmap,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            0,
                            nullptr,
                            nullptr};
