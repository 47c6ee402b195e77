// rectOval.cc -- the "rectangle" and "oval" canvas items: a box with an
// outline and a fill, sharing everything but their hit tests.

#include "zuInt.h"

#include <cmath>
#include <cstddef>

namespace {

// Implements two canvas item types over one record: a box given by two corners, with an optional
// outline and an optional fill. Coordinates are stored first, then configuring turns the options
// into graphics contexts, and those contexts drive drawing, hit tests and printing. A null context
// means that part is absent. Changes to the corners or options end by recomputing the header's
// integer box, which depends on the outline context. The two types share their functions and
// option table except for the point and area tests, and shared code asks the item's type pointer
// where the shapes differ.
struct RectOvalItem {
    // Must stay the first member, because the callbacks receive a Zu_Item pointer and cast it to
    // the whole record.
    Zu_Item header;
    Zu_Outline outline;
    // Two corners as x1, y1, x2, y2 in canvas coordinates. ComputeRectOvalBbox puts them in order,
    // but not while the item is hidden.
    double bbox[4];
    // Stipple origin of the fill; the outline carries its own.
    Zu_TSOffset tsoffset;
    XColor *fillColor;
    XColor *activeFillColor;
    XColor *disabledFillColor;
    Pixmap fillStipple;
    Pixmap activeFillStipple;
    Pixmap disabledFillStipple;
    // Null while there is no fill colour. The hit tests use it to tell a solid shape from a hollow
    // one.
    GC fillGC;
};

using R = RectOvalItem;
// One table serves both types and is also what DeleteRectOval uses to release the option values.
// With no options given, an item has a black outline of width 1 and no fill.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activedash", nullptr, R, outline.activeDash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activefill", nullptr, R, activeFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activeoutline", nullptr, R, outline.activeColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activeoutlinestipple", nullptr, R, outline.activeStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activestipple", nullptr, R, activeFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activewidth", "0.0", R, outline.activeWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-dash", nullptr, R, outline.dash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-dashoffset", "0", R, outline.offset, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disableddash", nullptr, R, outline.disabledDash,
                ZU_CONFIG_NULL_OK, &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledfill", nullptr, R, disabledFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledoutline", nullptr, R, outline.disabledColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledoutlinestipple", nullptr, R, outline.disabledStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledstipple", nullptr, R, disabledFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disabledwidth", "0.0", R, outline.disabledWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-fill", nullptr, R, fillColor, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-offset", "0,0", R, tsoffset, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-outline", "black", R, outline.color, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-outlineoffset", "0,0", R, outline.tsoffset,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-outlinestipple", nullptr, R, outline.stipple, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, R, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-stipple", nullptr, R, fillStipple, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, R, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-width", "1.0", R, outline.width, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasPixelOption),
    ZU_ITEM_OPT_END,
};

// Tells the types apart by the address of the type record, so it depends on both types keeping
// separate records.
bool IsRect(Zu_Item *item) { return item->typePtr == &zuRectangleType; }

// Passes the header along with the outline, so the item's state can decide which of the widths
// applies.
double Width(Zu_Canvas canvas, RectOvalItem *r) {
    return ZuOutlineWidth(ZuCanvasOf(canvas), &r->header, &r->outline);
}

// Has to run after a change to the corners, the outline or the state, since it derives the
// header's box from all three.
void ComputeRectOvalBbox(Zu_Canvas canvas, RectOvalItem *r) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    Zu_Item *h = &r->header;
    if (ZuItemState(c, h) == ZU_STATE_HIDDEN) {
        // A hidden item gets an empty box. The corners are left unsorted in this case and are put
        // in order by a later call, once the item is shown.
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    if (r->bbox[1] > r->bbox[3]) std::swap(r->bbox[1], r->bbox[3]);
    if (r->bbox[0] > r->bbox[2]) std::swap(r->bbox[0], r->bbox[2]);
    // Half of the stroke lies outside the box, so the margin is half the width, rounded up: a
    // width of 3 gives 4 / 2 = 2 pixels on each side. Without an outline there is no margin.
    int bloat = r->outline.gc == nullptr ? 0 : ZuCanvInt(Width(canvas, r) + 1) / 2;
    // The item covers at least one pixel.
    h->x1 = ZuCanvRound(r->bbox[0]) - bloat;
    h->y1 = ZuCanvRound(r->bbox[1]) - bloat;
    // A box with both x values at 10 reaches to 11 here, while the stored corners stay as they
    // were.
    h->x2 = ZuCanvRound(std::max(r->bbox[2], r->bbox[0] + 1)) + bloat;
    h->y2 = ZuCanvRound(std::max(r->bbox[3], r->bbox[1] + 1)) + bloat;
}

// With no words it reports the current corners; otherwise it replaces them.
int RectOvalCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                   Tcl_Obj *const objv[]) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    if (objc == 0) {
        ZuCanvSetCoordResult(interp, r->bbox, 4);
        return TCL_OK;
    }
    int count = objc;
    Tcl_Obj *const *words = objv;
    // A single word may be a list holding the coordinates, in which case count and words are
    // redirected to its elements.
    if (objc == 1 && ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) {
        return TCL_ERROR;
    }
    if (count != 4) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", IsRect(item) ? "RECTANGLE" : "OVAL"},
                       "wrong # coordinates: expected 0 or 4, got %d", count);
    }
    double box[4];
    // Parsed into a local array first, so a bad number leaves the item's corners untouched.
    if (ZuCanvGetCoords(interp, ZuCanvasOf(canvas), 4, words, box) != TCL_OK) return TCL_ERROR;
    memcpy(r->bbox, box, sizeof(box));
    ComputeRectOvalBbox(canvas, r);
    return TCL_OK;
}

// Reads the corners for the stipple offsets, so coordinates have to be set before the first call.
// A rejected option returns before either graphics context is replaced.
int ConfigureRectOval(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                      Tcl_Obj *const objv[], int flags) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    Zu_Window zuwin = c->core.zuwin;
    if (Zu_ConfigureWidget(interp, zuwin, configSpecs, objc, objv, reinterpret_cast<char *>(r),
                           flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Outline &o = r->outline;
    // Marks the item as looking different when active. An active width counts only if it is larger
    // than the normal one: 3 against 1 does, 1 against 3 does not.
    if (o.activeWidth > o.width || o.activeDash.number != 0 || o.activeColor || o.activeStipple ||
        r->activeFillColor || r->activeFillStipple) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        // Clears the mark again, for when the active options have been taken away since the last
        // call.
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    ZuCanvOffsetFromBox(&o.tsoffset, r->bbox[0], r->bbox[1], r->bbox[2], r->bbox[3]);

    XGCValues gcValues;
    int mask = Zu_ConfigOutlineGC(&gcValues, canvas, item, &o);
    GC newGC = nullptr;
    // An empty mask or a zero width leaves the context null, which the rest of the code reads as
    // having no outline.
    if (mask != 0 && o.width != 0.0) {
        gcValues.cap_style = CapProjecting;
        // X ignores cap_style unless GCCapStyle is in the mask.
        newGC = Zu_GetGC(zuwin, static_cast<unsigned long>(mask) | GCCapStyle, &gcValues);
    }
    if (o.gc != nullptr) Zu_FreeGC(c->core.display, o.gc);
    o.gc = newGC;

    // A hidden item needs just its empty box. Its fill context stays as it was until the item is
    // configured in another state.
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN) {
        ComputeRectOvalBbox(canvas, r);
        return TCL_OK;
    }
    XColor *color = ZuByState(c, item, r->fillColor, r->activeFillColor, r->disabledFillColor);
    Pixmap stipple =
        ZuByState(c, item, r->fillStipple, r->activeFillStipple, r->disabledFillStipple);
    newGC = nullptr;
    // Without a colour there is no fill, even if a stipple is set.
    if (color != nullptr) {
        gcValues.foreground = color->pixel;
        // The structure still holds values from the outline, but X reads just the fields named in
        // the mask, so the fill must have a mask of its own.
        unsigned long fillMask = GCForeground;
        if (stipple != None) {
            gcValues.stipple = stipple;
            gcValues.fill_style = FillStippled;
            fillMask |= GCStipple | GCFillStyle;
        }
        newGC = Zu_GetGC(zuwin, fillMask, &gcValues);
    }
    if (r->fillGC != nullptr) Zu_FreeGC(c->core.display, r->fillGC);
    r->fillGC = newGC;
    ZuCanvOffsetFromBox(&r->tsoffset, r->bbox[0], r->bbox[1], r->bbox[2], r->bbox[3]);
    // Comes last because the margin depends on the outline context chosen above.
    ComputeRectOvalBbox(canvas, r);
    return TCL_OK;
}

// Also called by CreateRectOval on an item that was only partly set up, so both graphics contexts
// may still be null.
void DeleteRectOval(Zu_Canvas canvas, Zu_Item *item, Display *display) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    Zu_DeleteOutline(display, &r->outline);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(r), display, 0);
    if (r->fillGC != nullptr) Zu_FreeGC(display, r->fillGC);
    r->fillGC = nullptr;
}

// The outline is initialised before anything can fail, so the cleanup at the end has a valid one
// to release. The fill context is tested in ConfigureRectOval before it is first assigned, so the
// record has to arrive zeroed.
int CreateRectOval(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                   Tcl_Obj *const objv[]) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    Zu_CreateOutline(&r->outline);
    // Splits the words into leading coordinates and options: for "10 10 50 40 -fill red" the first
    // four go to RectOvalCoords and the other two to ConfigureRectOval.
    int i = ZuCanvSplitCoords(objc, objv, true);
    if (RectOvalCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureRectOval(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteRectOval(canvas, item, ZuCanvasOf(canvas)->core.display);
    return TCL_ERROR;
}

void DisplayRectOval(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x,
                     int y, int width, int height) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    short x1, y1, x2, y2;
    Zu_CanvasDrawableCoords(canvas, r->bbox[0], r->bbox[1], &x1, &y1);
    Zu_CanvasDrawableCoords(canvas, r->bbox[2], r->bbox[3], &x2, &y2);
    // A degenerate box is still drawn one pixel wide and high.
    int w = std::max(x2 - x1, 1), h = std::max(y2 - y1, 1);
    bool rect = IsRect(item);
    if (r->fillGC != nullptr) {
        Pixmap stipple =
            ZuByState(c, item, r->fillStipple, r->activeFillStipple, r->disabledFillStipple);
        // Shifts the stipple pattern to the item's own offset; the origin is set back to 0,0 after
        // the fill so the shift does not stay in the context.
        if (stipple != None) ZuCanvSetFillOffset(c, r->fillGC, &r->tsoffset, stipple);
        if (rect) {
            XFillRectangle(display, drawable, r->fillGC, x1, y1, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
        } else {
            // X measures arc angles in 64ths of a degree, so this is the full ellipse.
            XFillArc(display, drawable, r->fillGC, x1, y1, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), 0, 360 * 64);
        }
        if (stipple != None) XSetTSOrigin(display, r->fillGC, 0, 0);
    }
    if (r->outline.gc != nullptr) {
        // Adjusts the outline context for the item before drawing. Zu_ResetOutlineGC has to follow
        // to undo it, so the two calls must stay paired around the drawing.
        Zu_ChangeOutlineGC(canvas, item, &r->outline);
        if (rect) {
            XDrawRectangle(display, drawable, r->outline.gc, x1, y1, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
        } else {
            XDrawArc(display, drawable, r->outline.gc, x1, y1, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), 0, 360 * 64);
        }
        Zu_ResetOutlineGC(canvas, item, &r->outline);
    }
}

// Returns the distance from the point to the shape, 0 when the point is on it.
double RectToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    double w = Width(canvas, r);
    double x1 = r->bbox[0], y1 = r->bbox[1], x2 = r->bbox[2], y2 = r->bbox[3];
    // The stroke is centred on the edge, so the outer border lies half a width further out.
    if (r->outline.gc != nullptr) {
        double inc = w / 2.0;
        x1 -= inc;
        y1 -= inc;
        x2 += inc;
        y2 += inc;
    }
    double px = pointPtr[0], py = pointPtr[1];
    if (px >= x1 && px < x2 && py >= y1 && py < y2) {
        // An item with neither fill nor outline also counts as solid, so it can still be hit
        // inside.
        if (r->fillGC != nullptr || r->outline.gc == nullptr) return 0.0;
        // Distance to the nearest outer edge, less the stroke, gives the distance to the inner
        // edge. For a box from 0 to 100 with width 4, the point 50,10 is 12 from the outer edge
        // and so 8 from the stroke; a negative value means it is on the stroke.
        double d = std::min({px - x1, x2 - px, py - y1, y2 - py}) - w;
        return d < 0.0 ? 0.0 : d;
    }
    // A gap is 0 along an axis where the point is level with the box. Gaps of 3 and 4 give a
    // distance of 5.
    double xDiff = px < x1 ? x1 - px : (px > x2 ? px - x2 : 0.0);
    double yDiff = py < y1 ? y1 - py : (py > y2 ? py - y2 : 0.0);
    return hypot(xDiff, yDiff);
}

double OvalToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    double w = Width(canvas, r);
    int filled = r->fillGC != nullptr;
    // Without an outline the oval is tested as solid, with no stroke width added, just as the
    // rectangle is.
    if (r->outline.gc == nullptr) {
        w = 0.0;
        filled = 1;
    }
    return ZuOvalToPoint(r->bbox, w, filled, pointPtr);
}

// Returns -1 when the area misses the shape, 1 when the area encloses it and 0 when they overlap
// in part.
int RectToArea(Zu_Canvas canvas, Zu_Item *item, double *areaPtr) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    double h = r->outline.gc != nullptr ? Width(canvas, r) / 2.0 : 0.0;
    const double *b = r->bbox;
    if (areaPtr[2] <= b[0] - h || areaPtr[0] >= b[2] + h || areaPtr[3] <= b[1] - h ||
        areaPtr[1] >= b[3] + h) {
        return -1;
    }
    // An area that fits in the hole of an unfilled rectangle misses it. With corners at 0 and 100
    // and width 4, the hole runs from 2 to 98.
    if (r->fillGC == nullptr && r->outline.gc != nullptr && areaPtr[0] >= b[0] + h &&
        areaPtr[1] >= b[1] + h && areaPtr[2] <= b[2] - h && areaPtr[3] <= b[3] - h) {
        return -1;
    }
    // The area must take in the outer half of the stroke as well as the box.
    if (areaPtr[0] <= b[0] - h && areaPtr[1] <= b[1] - h && areaPtr[2] >= b[2] + h &&
        areaPtr[3] >= b[3] + h) {
        return 1;
    }
    return 0;
}

int OvalToArea(Zu_Canvas canvas, Zu_Item *item, double *areaPtr) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    double h = r->outline.gc != nullptr ? Width(canvas, r) / 2.0 : 0.0;
    // The test uses the outer border of the stroke, half a width beyond the box.
    double oval[4] = {r->bbox[0] - h, r->bbox[1] - h, r->bbox[2] + h, r->bbox[3] + h};
    int result = ZuOvalToArea(oval, areaPtr);
    // A clear inside or outside is final. A partial overlap needs the further test for the hole
    // just when there is an outline and no fill.
    if (result != 0 || r->outline.gc == nullptr || r->fillGC != nullptr) return result;
    // A hollow oval does not overlap an area that lies inside its hole.
    double cx = (r->bbox[0] + r->bbox[2]) / 2.0, cy = (r->bbox[1] + r->bbox[3]) / 2.0;
    // Radii of the hole, measured to the inner border of the stroke.
    double rx = (r->bbox[2] - r->bbox[0]) / 2.0 - h, ry = (r->bbox[3] - r->bbox[1]) / 2.0 - h;
    // Dividing by the radii maps the hole onto a unit circle, so a corner lies in it when its
    // squares add up to less than 1. With radii 50 and 25, a corner 30 across and 10 down gives
    // 0.36 + 0.16 = 0.52.
    double dx1 = (areaPtr[0] - cx) / rx, dy1 = (areaPtr[1] - cy) / ry;
    double dx2 = (areaPtr[2] - cx) / rx, dy2 = (areaPtr[3] - cy) / ry;
    dx1 *= dx1;
    dy1 *= dy1;
    dx2 *= dx2;
    dy2 *= dy2;
    // An ellipse is convex, so if the four corners of the area are in the hole, the whole area is.
    if (dx1 + dy1 < 1.0 && dx1 + dy2 < 1.0 && dx2 + dy1 < 1.0 && dx2 + dy2 < 1.0) return -1;
    return 0;
}

// Scales the corners about the origin point: with origin 10 and factor 2, a corner at 15 moves to
// 20. A negative factor swaps the corners, which ComputeRectOvalBbox puts right for a visible
// item. The outline width is not scaled.
void ScaleRectOval(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
                   double scaleY) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    r->bbox[0] = originX + scaleX * (r->bbox[0] - originX);
    r->bbox[1] = originY + scaleY * (r->bbox[1] - originY);
    r->bbox[2] = originX + scaleX * (r->bbox[2] - originX);
    r->bbox[3] = originY + scaleY * (r->bbox[3] - originY);
    ComputeRectOvalBbox(canvas, r);
}

// Both corners move by the same amount, so the size is kept and just the header's box has to
// follow.
void TranslateRectOval(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    r->bbox[0] += deltaX;
    r->bbox[1] += deltaY;
    r->bbox[2] += deltaX;
    r->bbox[3] += deltaY;
    ComputeRectOvalBbox(canvas, r);
}

// RectOvalToPostscript --
//   The box's path (an ellipse for ovals), filled and then stroked with
//   the outline of the item's state.
int RectOvalToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *r = reinterpret_cast<RectOvalItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (prepass) return TCL_OK;
    double x1 = r->bbox[0], x2 = r->bbox[2];
    // PostScript's y axis points up, so after the conversion the top edge y1 is the larger value.
    // This is why the height below is taken as y1 - y2.
    double y1 = Zu_CanvasPsY(canvas, r->bbox[1]), y2 = Zu_CanvasPsY(canvas, r->bbox[3]);
    std::string path;
    char buf[256];
    if (IsRect(item)) {
        // Runs along the top, down the right side and back along the bottom. With x from 10 to 30
        // and y from 90 to 70, the steps are 20 across, -20 down and -20 back.
        snprintf(buf, sizeof buf,
                 "%.15g %.15g moveto %.15g 0 rlineto 0 %.15g rlineto %.15g 0 rlineto closepath\n",
                 x1, y1, x2 - x1, y2 - y1, x1 - x2);
    } else {
        // Draws a unit circle under a scaled matrix, then restores the saved matrix so that a
        // later stroke keeps an even width. The lower bound of 1e-6 keeps a flat oval from
        // producing a matrix that cannot be inverted.
        snprintf(buf, sizeof buf,
                 "matrix currentmatrix\n%.15g %.15g translate %.15g %.15g scale 1 0 moveto 0 0 1 0 "
                 "360 arc\nsetmatrix\n",
                 (x1 + x2) / 2, (y1 + y2) / 2, std::max((x2 - x1) / 2, 1e-6),
                 std::max((y1 - y2) / 2, 1e-6));
    }
    path = buf;
    XColor *fill = ZuByState(c, item, r->fillColor, r->activeFillColor, r->disabledFillColor);
    Pixmap stipple =
        ZuByState(c, item, r->fillStipple, r->activeFillStipple, r->disabledFillStipple);
    if (fill != nullptr && r->fillGC != nullptr) {
        ZuPsAppend(interp, path.c_str());
        bool outline = r->outline.gc != nullptr;
        // Filling consumes the current path, so it is saved first and brought back for the stroke.
        if (outline) ZuPsAppend(interp, "gsave\n");
        if (ZuCanvPsFill(interp, canvas, fill, stipple, false) != TCL_OK) return TCL_ERROR;
        if (outline) ZuPsAppend(interp, "grestore\n");
    }
    if (r->outline.gc == nullptr) return TCL_OK;
    // The path was not written above when there is no fill, and the stroke needs it.
    if (fill == nullptr || r->fillGC == nullptr) ZuPsAppend(interp, path.c_str());
    // Mitred joins and projecting caps; the caps match the CapProjecting style used on screen.
    ZuPsAppend(interp, "0 setlinejoin 2 setlinecap\n");
    return Zu_CanvasPsOutline(canvas, item, &r->outline);
}

}  // namespace

// IsRect compares against the address of this record. The entries are positional, so their order
// must follow the fields of Zu_ItemType, with null for callbacks these items do not provide.
Zu_ItemType zuRectangleType = {"rectangle",
                               sizeof(RectOvalItem),
                               CreateRectOval,
                               configSpecs,
                               ConfigureRectOval,
                               RectOvalCoords,
                               DeleteRectOval,
                               DisplayRectOval,
                               ZU_CONFIG_OBJS_ITEM,
                               RectToPoint,
                               RectToArea,
                               RectOvalToPostscript,
                               ScaleRectOval,
                               TranslateRectOval,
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

// Differs from the rectangle's record in its name and its two hit tests, so a change to a shared
// callback has to suit both shapes.
Zu_ItemType zuOvalType = {"oval",
                          sizeof(RectOvalItem),
                          CreateRectOval,
                          configSpecs,
                          ConfigureRectOval,
                          RectOvalCoords,
                          DeleteRectOval,
                          DisplayRectOval,
                          ZU_CONFIG_OBJS_ITEM,
                          OvalToPoint,
                          OvalToArea,
                          RectOvalToPostscript,
                          ScaleRectOval,
                          TranslateRectOval,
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
