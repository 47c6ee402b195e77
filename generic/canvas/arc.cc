// arc.cc -- the "arc" canvas item: part of an oval drawn as a pie slice, a
// chord or an open arc.
//
// The straight parts of thick outlines are polygons computed with the box
// (outlinePtr) and reused by drawing and hit testing.

#include "zuInt.h"

#include <cmath>
#include <cstddef>

namespace {

// Implements an arc item as an oval's bounding box plus a start angle and an extent in degrees,
// counterclockwise when positive. Creating, configuring, moving or scaling the item ends in
// ComputeArcBbox, which orders the corners, rebuilds the end points and outline polygons through
// ComputeArcOutline, and derives the header's integer box. Drawing and hit testing then read those
// cached values, so a change to the geometry, style or width must go through that step again.
// Canvas y points down, which is why angles are negated before sines and cosines are taken.
enum Style { PIESLICE_STYLE = 0, CHORD_STYLE = 1, ARC_STYLE = 2 };
// The polygons are closed, so each count includes the repeated first point. A pie slice needs 6 +
// 7 = 13 points, or 26 doubles, which sets the size of the outline array.
constexpr int chordPoints = 7, pieFirstPoints = 6, pieSecondPoints = 7;

// The header must stay the first member: the canvas hands over a Zu_Item pointer and each handler
// casts it to ArcItem.
struct ArcItem {
    Zu_Item header;
    Zu_Outline outline;
    // The oval's corners as x1, y1, x2, y2. They may arrive in either order; ComputeArcBbox swaps
    // them so that the first pair is the smaller, unless the item is hidden.
    double bbox[4];
    double start;
    // Signed sweep in degrees. ConfigureArc reduces it by whole turns, so it lies strictly between
    // -360 and 360, and a value of exactly 360 becomes 0.
    double extent;
    // Owned by the item: allocated once at its largest size, reused for all styles, and freed in
    // DeleteArc.
    double *outlinePtr;
    int numOutlinePoints;
    Zu_TSOffset tsoffset;
    XColor *fillColor;
    XColor *activeFillColor;
    XColor *disabledFillColor;
    Pixmap fillStipple;
    Pixmap activeFillStipple;
    Pixmap disabledFillStipple;
    int style;
    GC fillGC;
    // The points on the oval's centre line where the arc starts (center1) and ends (center2), in
    // canvas coordinates.
    double center1[2];
    double center2[2];
    Zu_Canvas canvas;  // for the width by state
};

// Accepts any leading part of a style name, so "c" means chord. A null or empty value means
// pieslice, and a bad value also stores pieslice before the error is returned.
int StyleParseProc(ClientData, Tcl_Interp *interp, Zu_Window, const char *value, char *widgRec,
                   int offset) {
    int *stylePtr = reinterpret_cast<int *>(widgRec + offset);
    size_t length = value ? strlen(value) : 0;
    if (length == 0 || strncmp(value, "pieslice", length) == 0) {
        *stylePtr = PIESLICE_STYLE;
    } else if (strncmp(value, "chord", length) == 0) {
        *stylePtr = CHORD_STYLE;
    } else if (strncmp(value, "arc", length) == 0) {
        *stylePtr = ARC_STYLE;
    } else {
        *stylePtr = PIESLICE_STYLE;
        return ZuError(interp, {"ZU", "CANVAS", "ARC_STYLE"},
                       "bad -style option \"%s\": must be arc, chord, or pieslice", value);
    }
    return TCL_OK;
}

// The names are string literals, so the free procedure is left unset.
const char *StylePrintProc(ClientData, Zu_Window, char *widgRec, int offset, Tcl_FreeProc **) {
    switch (*reinterpret_cast<int *>(widgRec + offset)) {
    case CHORD_STYLE: return "chord";
    case ARC_STYLE: return "arc";
    }
    return "pieslice";
}

const Zu_CustomOption styleOption = {StyleParseProc, StylePrintProc, nullptr};

using A = ArcItem;
// Maps option names to offsets inside ArcItem. ConfigureArc fills the fields through this table
// and DeleteArc releases them through the same one, so a new resource field belongs here to be
// released with the rest.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activedash", nullptr, A, outline.activeDash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activefill", nullptr, A, activeFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activeoutline", nullptr, A, outline.activeColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activeoutlinestipple", nullptr, A, outline.activeStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activestipple", nullptr, A, activeFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activewidth", "0.0", A, outline.activeWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-dash", nullptr, A, outline.dash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-dashoffset", "0", A, outline.offset, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disableddash", nullptr, A, outline.disabledDash,
                ZU_CONFIG_NULL_OK, &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledfill", nullptr, A, disabledFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledoutline", nullptr, A, outline.disabledColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledoutlinestipple", nullptr, A, outline.disabledStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledstipple", nullptr, A, disabledFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disabledwidth", "0.0", A, outline.disabledWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_DOUBLE, "-extent", "90", A, extent, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-fill", nullptr, A, fillColor, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-offset", "0,0", A, tsoffset, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-outline", "black", A, outline.color, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-outlineoffset", "0,0", A, outline.tsoffset,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-outlinestipple", nullptr, A, outline.stipple, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_DOUBLE, "-start", "0", A, start, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, A, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-stipple", nullptr, A, fillStipple, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-style", nullptr, A, style, ZU_CONFIG_NULL_OK, &styleOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, A, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-width", "1.0", A, outline.width, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasPixelOption),
    ZU_ITEM_OPT_END,
};

double Width(ArcItem *a) { return ZuOutlineWidth(ZuCanvasOf(a->canvas), &a->header, &a->outline); }

// Reduces an angle by whole turns; a value that is not finite becomes 0.
double WholeTurns(double a) {
    // fmod keeps the sign of its first argument: -450 becomes -90. Infinities and NaN are caught
    // first because fmod would turn them into NaN.
    if (!std::isfinite(a)) return 0.0;
    return std::fmod(a, 360.0);
}

// Is the direction of (x, y) from the centre within the arc?
bool AngleInRange(double x, double y, double start, double extent) {
    // The centre has no direction, so it counts as within every arc.
    if (x == 0.0 && y == 0.0) return true;
    double diff = -atan2(y, x) * (180.0 / M_PI) - start;
    while (diff > 360.0) diff -= 360.0;
    while (diff < 0.0) diff += 360.0;
    // diff is now the counterclockwise turn from start, 0 to 360. For a negative extent the same
    // direction is read as a clockwise turn: with start 0 and extent -90, the point (1, 1) lies at
    // 315, and 315 - 360 = -45 is within -90.
    if (extent >= 0) return diff <= extent;
    return diff - 360.0 >= extent;
}

// Computes the arc's two end points and the polygons for its thick straight edges. For the box
// 0,0,100,100 with start 0 and extent 90, the ends are (100, 50) and (50, 0).
void ComputeArcOutline(ArcItem *a) {
    if (a->outlinePtr == nullptr) a->outlinePtr = ZuAlloc<double>(26);
    double *o = a->outlinePtr;
    double vertex[2] = {(a->bbox[0] + a->bbox[2]) / 2.0, (a->bbox[1] + a->bbox[3]) / 2.0};
    double bw = a->bbox[2] - a->bbox[0], bh = a->bbox[3] - a->bbox[1];
    double angle = -a->start * M_PI / 180.0;
    double sin1 = sin(angle), cos1 = cos(angle);
    angle -= a->extent * M_PI / 180.0;
    double sin2 = sin(angle), cos2 = cos(angle);
    a->center1[0] = vertex[0] + cos1 * bw / 2.0;
    a->center1[1] = vertex[1] + sin1 * bh / 2.0;
    a->center2[0] = vertex[0] + cos2 * bw / 2.0;
    a->center2[1] = vertex[1] + sin2 * bh / 2.0;

    // The outer corners at both ends: half the width further out along
    // the oval's normal.
    double width = Width(a), half = width / 2.0;
    // The normal of an ellipse is not the direction from its centre, except on a circle or an
    // axis, so it is computed from the swapped diameters. When both terms are zero the angle is
    // set to 0. On the circle above, a width of 10 puts the first corner at (105, 50).
    auto outer = [&](const double *center, double s, double c, double *corner) {
        double n = (bw * s == 0.0 && bh * c == 0.0) ? 0.0 : atan2(bw * s, bh * c);
        corner[0] = center[0] + cos(n) * half;
        corner[1] = center[1] + sin(n) * half;
    };
    double corner1[2], corner2[2];
    outer(a->center1, sin1, cos1, corner1);
    outer(a->center2, sin2, cos2, corner2);

    // The polygon runs from the first outer corner along one side of the chord to the second
    // corner and back along the other side. Both ends use the same butt offsets, shifted by
    // center2 - center1, which keeps the sides parallel.
    if (a->style == CHORD_STYLE) {
        o[0] = o[12] = corner1[0];
        o[1] = o[13] = corner1[1];
        ZuGetButtPoints(a->center2, a->center1, width, 0, o + 10, o + 2);
        o[4] = a->center2[0] + o[2] - a->center1[0];
        o[5] = a->center2[1] + o[3] - a->center1[1];
        o[6] = corner2[0];
        o[7] = corner2[1];
        o[8] = a->center2[0] + o[10] - a->center1[0];
        o[9] = a->center2[1] + o[11] - a->center1[1];
        a->numOutlinePoints = chordPoints;
    } else if (a->style == PIESLICE_STYLE) {
        // The first radius: two butt points at the centre, the same two shifted out to center1,
        // and the outer corner between them as the tip.
        ZuGetButtPoints(a->center1, vertex, width, 0, o, o + 2);
        o[4] = a->center1[0] + o[2] - vertex[0];
        o[5] = a->center1[1] + o[3] - vertex[1];
        o[6] = corner1[0];
        o[7] = corner1[1];
        o[8] = a->center1[0] + o[0] - vertex[0];
        o[9] = a->center1[1] + o[1] - vertex[1];
        o[10] = o[0];
        o[11] = o[1];
        // Slots 12 and 16 take the butt points of the second radius; slot 14 between them is left
        // for the corner that ties it to the first.
        ZuGetButtPoints(a->center2, vertex, width, 0, o + 12, o + 16);
        // The two radii share their corner at the centre.
        if (a->extent > 180 || (a->extent < 0 && a->extent > -180)) {
            // The side of the first radius to join depends on which way the slice turns and
            // whether it passes a half turn: -90 and 270 come here, while 90 and -270 take the
            // other side.
            o[14] = o[0];
            o[15] = o[1];
        } else {
            o[14] = o[2];
            o[15] = o[3];
        }
        o[18] = a->center2[0] + o[16] - vertex[0];
        o[19] = a->center2[1] + o[17] - vertex[1];
        o[20] = corner2[0];
        o[21] = corner2[1];
        o[22] = a->center2[0] + o[12] - vertex[0];
        o[23] = a->center2[1] + o[13] - vertex[1];
        o[24] = o[12];
        o[25] = o[13];
        a->numOutlinePoints = pieFirstPoints + pieSecondPoints;
    } else {
        // An open arc has no straight edges, so the polygon data is left unset and must not be
        // used for this style.
        a->numOutlinePoints = 0;
    }
}

// Rebuilds everything derived from the geometry. A hidden item gets a box of -1s and keeps its old
// outline, so it has to be computed again when the item is shown.
void ComputeArcBbox(ArcItem *a) {
    Zu_Item *h = &a->header;
    ZuCanvas *c = ZuCanvasOf(a->canvas);
    if (ZuItemState(c, h) == ZU_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    // The corners can be reversed by the user's coordinates or by a negative scale; the code below
    // and the drawing need non-negative sizes.
    if (a->bbox[1] > a->bbox[3]) std::swap(a->bbox[1], a->bbox[3]);
    if (a->bbox[0] > a->bbox[2]) std::swap(a->bbox[0], a->bbox[2]);
    ComputeArcOutline(a);
    // The box starts as the single point center1 and grows with each included point.
    h->x1 = h->x2 = ZuCanvInt(a->center1[0]);
    h->y1 = h->y2 = ZuCanvInt(a->center1[1]);
    ZuIncludePoint(h, a->center2);
    double center[2] = {(a->bbox[0] + a->bbox[2]) / 2, (a->bbox[1] + a->bbox[3]) / 2};
    if (a->style == PIESLICE_STYLE) ZuIncludePoint(h, center);
    // The oval's extreme points in the directions the arc passes.
    struct Extreme {
        double angle;
        double x, y;
    };
    Extreme extremes[] = {{0, a->bbox[2], center[1]},
                          {90, center[0], a->bbox[1]},
                          {180, a->bbox[0], center[1]},
                          {270, center[0], a->bbox[3]}};
    // The end points alone miss the bulge. With start 45 and extent 90, the top at 90 is 45 past
    // the start and is included, while the right side at 0 becomes 315 and is not. The second test
    // does the same for negative extents.
    for (const Extreme &e : extremes) {
        double tmp = e.angle - a->start;
        if (tmp < 0) tmp += 360.0;
        if (tmp < a->extent || (tmp - 360) > a->extent) {
            double p[2] = {e.x, e.y};
            ZuIncludePoint(h, p);
        }
    }
    // Leaves room for half the outline plus a margin: a width of 3 grows the box by (3 + 1) / 2 +
    // 1 = 3 on each side. This depends on the outline GC, so the GC must be set before the box is
    // computed.
    int grow = a->outline.gc != nullptr ? ZuCanvInt((Width(a) + 1) / 2 + 1) : 1;
    h->x1 -= grow;
    h->x2 += grow;
    h->y1 -= grow;
    h->y2 += grow;
}

// With no words it reports the box; otherwise it takes four coordinates, given singly or as one
// list.
int ArcCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
              Tcl_Obj *const objv[]) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    if (objc == 0) {
        ZuCanvSetCoordResult(interp, a->bbox, 4);
        return TCL_OK;
    }
    int count = objc;
    Tcl_Obj *const *words = objv;
    if (objc == 1) {
        if (ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) return TCL_ERROR;
        if (count != 4) {
            return ZuError(interp, {"ZU", "CANVAS", "COORDS", "ARC"},
                           "wrong # coordinates: expected 4, got %d", count);
        }
    } else if (objc != 4) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", "ARC"},
                       "wrong # coordinates: expected 0 or 4, got %d", objc);
    }
    double box[4];
    if (ZuCanvGetCoords(interp, ZuCanvasOf(canvas), 4, words, box) != TCL_OK) return TCL_ERROR;
    // Copied only once all four have parsed, so an error leaves the old arc in place.
    memcpy(a->bbox, box, sizeof(box));
    ComputeArcBbox(a);
    return TCL_OK;
}

// Applies the options, then replaces both GCs and recomputes the box. The values written to
// gcValues by the outline step are overwritten field by field for the fill, and the mask decides
// which of them count.
int ConfigureArc(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                 Tcl_Obj *const objv[], int flags) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (Zu_ConfigureWidget(interp, c->core.zuwin, configSpecs, objc, objv,
                           reinterpret_cast<char *>(a), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Outline &o = a->outline;
    // Any active variant that could change the look marks the item, so that the canvas knows its
    // appearance depends on the state.
    if (o.activeWidth > o.width || o.activeDash.number != 0 || o.activeColor || o.activeStipple ||
        a->activeFillColor || a->activeFillStipple) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    ZuCanvOffsetFromBox(&o.tsoffset, a->bbox[0], a->bbox[1], a->bbox[2], a->bbox[3]);
    // Brings start into the range from 0 up to 360, which lets the range tests correct a negative
    // difference by adding a single turn. The extent keeps its sign because that gives the
    // direction.
    a->start = WholeTurns(a->start);
    if (a->start < 0) a->start += 360.0;
    a->extent = WholeTurns(a->extent);

    XGCValues gcValues;
    unsigned long mask =
        static_cast<unsigned long>(Zu_ConfigOutlineGC(&gcValues, canvas, item, &o));
    GC newGC = nullptr;
    if (mask != 0) {
        // Butt caps end the stroke exactly at the arc's end points, where the polygons of the
        // straight edges take over.
        gcValues.cap_style = CapButt;
        newGC = Zu_GetGC(c->core.zuwin, mask | GCCapStyle, &gcValues);
    }
    if (o.gc != nullptr) Zu_FreeGC(c->core.display, o.gc);
    o.gc = newGC;
    // A hidden item returns before the fill GC is rebuilt, keeping the one it had; the box must
    // still collapse.
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN) {
        ComputeArcBbox(a);
        return TCL_OK;
    }
    XColor *color = ZuByState(c, item, a->fillColor, a->activeFillColor, a->disabledFillColor);
    Pixmap stipple =
        ZuByState(c, item, a->fillStipple, a->activeFillStipple, a->disabledFillStipple);
    newGC = nullptr;
    // An open arc is not filled even if a fill colour is set, so its fill GC stays null and the
    // hit tests see no fill.
    if (a->style != ARC_STYLE && color != nullptr) {
        gcValues.foreground = color->pixel;
        // The arc mode tells XFillArc whether to close the region across the chord or through the
        // centre.
        gcValues.arc_mode = a->style == CHORD_STYLE ? ArcChord : ArcPieSlice;
        mask = GCForeground | GCArcMode;
        if (stipple != None) {
            gcValues.stipple = stipple;
            gcValues.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        newGC = Zu_GetGC(c->core.zuwin, mask, &gcValues);
    }
    if (a->fillGC != nullptr) Zu_FreeGC(c->core.display, a->fillGC);
    a->fillGC = newGC;
    ZuCanvOffsetFromBox(&a->tsoffset, a->bbox[0], a->bbox[1], a->bbox[2], a->bbox[3]);
    // Must come last, as the box depends on the style, the angles and the new outline GC.
    ComputeArcBbox(a);
    return TCL_OK;
}

// Also cleans up after a failed creation, so each pointer is checked: either GC or the outline may
// not exist yet.
void DeleteArc(Zu_Canvas canvas, Zu_Item *item, Display *display) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    Zu_DeleteOutline(display, &a->outline);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(a), display, 0);
    if (a->outlinePtr) ZuFree(a->outlinePtr);
    a->outlinePtr = nullptr;
    if (a->fillGC) Zu_FreeGC(display, a->fillGC);
    a->fillGC = nullptr;
}

int CreateArc(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
              Tcl_Obj *const objv[]) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    // These defaults must be set before ArcCoords, which already computes an outline from the
    // canvas, style and extent, ahead of any option.
    Zu_CreateOutline(&a->outline);
    a->canvas = canvas;
    a->style = PIESLICE_STYLE;
    a->extent = 90;
    int i = ZuCanvSplitCoords(objc, objv, true);
    if (ArcCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureArc(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    // Releases whatever was acquired before the failure.
    DeleteArc(canvas, item, ZuCanvasOf(canvas)->core.display);
    return TCL_ERROR;
}

// Draws the fill, then the curved stroke, then the straight edges on top.
void DisplayArc(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x, int y,
                int width, int height) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    double w = Width(a);
    // The active and disabled dashes are offered only when they hold a pattern; otherwise a null
    // stands in for them.
    const Zu_Dash *dash = ZuByState(
        c, item, &a->outline.dash, a->outline.activeDash.number ? &a->outline.activeDash : nullptr,
        a->outline.disabledDash.number ? &a->outline.disabledDash : nullptr);
    Pixmap stipple =
        ZuByState(c, item, a->fillStipple, a->activeFillStipple, a->disabledFillStipple);
    short x1, y1, x2, y2;
    Zu_CanvasDrawableCoords(canvas, a->bbox[0], a->bbox[1], &x1, &y1);
    Zu_CanvasDrawableCoords(canvas, a->bbox[2], a->bbox[3], &x2, &y2);
    // At least one pixel each way, so a flat oval still has a size to draw.
    unsigned bw = static_cast<unsigned>(std::max(x2 - x1, 1));
    unsigned bh = static_cast<unsigned>(std::max(y2 - y1, 1));
    // X measures arc angles in 64ths of a degree, so 90 becomes 5760.
    int start = static_cast<int>(a->start * 64 + 0.5);
    int extent = static_cast<int>(a->extent * 64 + 0.5);
    // A zero extent has no area and is skipped.
    if (a->fillGC != nullptr && extent != 0) {
        if (stipple != None) ZuCanvSetFillOffset(c, a->fillGC, &a->tsoffset, stipple);
        XFillArc(display, drawable, a->fillGC, x1, y1, bw, bh, start, extent);
        // Puts the stipple origin back, so this item's offset does not carry over to later uses of
        // the GC.
        if (stipple != None) XSetTSOrigin(display, a->fillGC, 0, 0);
    }
    GC gc = a->outline.gc;
    if (gc == nullptr) return;
    // Adapts the GC to the item's state; it must be paired with the reset at the end, so no return
    // may be added in between.
    Zu_ChangeOutlineGC(canvas, item, &a->outline);
    if (extent != 0) XDrawArc(display, drawable, gc, x1, y1, bw, bh, start, extent);
    double center[2] = {(a->bbox[0] + a->bbox[2]) / 2, (a->bbox[1] + a->bbox[3]) / 2};
    auto line = [&](const double *p, const double *q) {
        short px, py, qx, qy;
        Zu_CanvasDrawableCoords(canvas, p[0], p[1], &px, &py);
        Zu_CanvasDrawableCoords(canvas, q[0], q[1], &qx, &qy);
        XDrawLine(display, drawable, gc, px, py, qx, qy);
    };
    // Dashed edges are drawn as lines at any width, since a filled polygon would show no dash
    // pattern. Undashed edges from 1.5 up use the polygons.
    bool thin = w < 1.5 || dash->number != 0;
    if (a->style == CHORD_STYLE) {
        if (thin) {
            line(a->center1, a->center2);
        } else {
            ZuFillPolygon(canvas, a->outlinePtr, chordPoints, display, drawable, gc, nullptr);
        }
    } else if (a->style == PIESLICE_STYLE) {
        if (thin) {
            line(center, a->center1);
            line(center, a->center2);
        } else {
            ZuFillPolygon(canvas, a->outlinePtr, pieFirstPoints, display, drawable, gc, nullptr);
            // The second radius starts after the first six points, at index 12 of the array.
            ZuFillPolygon(canvas, a->outlinePtr + 2 * pieFirstPoints, pieSecondPoints, display,
                          drawable, gc, nullptr);
        }
    }
    Zu_ResetOutlineGC(canvas, item, &a->outline);
}

// Returns the distance from the point to the visible shape, 0 when the point is on it. The angle
// decides whether the curve or only the straight edges and end points can be nearest.
double ArcToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    double vertex[2] = {(a->bbox[0] + a->bbox[2]) / 2.0, (a->bbox[1] + a->bbox[3]) / 2.0};
    double bw = a->bbox[2] - a->bbox[0], bh = a->bbox[3] - a->bbox[1];
    // Dividing by the height and width turns the oval into a circle, so the angle found is in the
    // same terms as start and extent. A flat oval gives 0 instead of a division by zero.
    double t1 = bh != 0.0 ? (pointPtr[1] - vertex[1]) / bh : 0.0;
    double t2 = bw != 0.0 ? (pointPtr[0] - vertex[0]) / bw : 0.0;
    double angle = (t1 == 0.0 && t2 == 0.0) ? 0.0 : -atan2(t1, t2) * 180 / M_PI;
    double diff = angle - a->start;
    diff -= static_cast<int>(diff / 360.0) * 360.0;
    if (diff < 0) diff += 360.0;
    bool inRange = diff <= a->extent || (a->extent < 0 && (diff - 360.0) >= a->extent);

    double width = Width(a);
    // Without an outline the item counts as filled, so an arc with neither fill nor outline can
    // still be hit in its interior.
    int filled = a->fillGC != nullptr || a->outline.gc == nullptr;
    if (a->outline.gc == nullptr) width = 0.0;
    if (a->outlinePtr == nullptr) ComputeArcOutline(a);

    if (a->style == ARC_STYLE) {
        // Within the sweep the curve is nearest, measured as an unfilled oval; outside it, the
        // nearer end point is used.
        if (inRange) return ZuOvalToPoint(a->bbox, width, 0, pointPtr);
        double d1 = hypot(pointPtr[0] - a->center1[0], pointPtr[1] - a->center1[1]);
        double d2 = hypot(pointPtr[0] - a->center2[0], pointPtr[1] - a->center2[1]);
        return std::min(d1, d2);
    }
    double dist;
    if (a->style == PIESLICE_STYLE) {
        if (width > 1.0) {
            dist = std::min(ZuPolygonToPoint(a->outlinePtr, pieFirstPoints, pointPtr),
                            ZuPolygonToPoint(a->outlinePtr + 12, pieSecondPoints, pointPtr));
        } else {
            dist = std::min(ZuLineToPoint(vertex, a->center1, pointPtr),
                            ZuLineToPoint(vertex, a->center2, pointPtr));
        }
        if (inRange) dist = std::min(dist, ZuOvalToPoint(a->bbox, width, filled, pointPtr));
        return dist;
    }
    // Chord.
    if (width > 1.0) {
        dist = ZuPolygonToPoint(a->outlinePtr, chordPoints, pointPtr);
    } else {
        dist = ZuLineToPoint(a->center1, a->center2, pointPtr);
    }
    // The triangle between the centre and the chord, closed by repeating the centre. It separates
    // the pie-shaped sector from the chord's region.
    double poly[8] = {vertex[0],     vertex[1],     a->center1[0], a->center1[1],
                      a->center2[0], a->center2[1], vertex[0],     vertex[1]};
    double polyDist = ZuPolygonToPoint(poly, 4, pointPtr);
    bool wide = a->extent < -180.0 || a->extent > 180.0;
    if (inRange) {
        // For a sweep of up to 180, a point in the triangle lies between the centre and the chord,
        // outside the shape, so the oval must not count there. A wider chord includes the
        // triangle.
        if (wide || polyDist > 0.0) {
            dist = std::min(dist, ZuOvalToPoint(a->bbox, width, filled, pointPtr));
        }
    } else if (wide && filled) {
        // Beyond a half turn the triangle lies outside the sweep but inside the filled shape, so
        // it needs its own test.
        dist = std::min(dist, polyDist);
    }
    return dist;
}

// Does the side y = const, x1 <= x <= x2 meet the arc's perimeter (an
// ellipse of radii rx, ry about the origin)?
bool HorizLineToArc(double x1, double x2, double y, double rx, double ry, double start,
                    double extent) {
    double ty = y / ry, tmp = 1 - ty * ty;
    // Negative when the line passes beyond the ellipse. Written as a negated test so that NaN, as
    // from 0 / 0 on a flat oval, is rejected too.
    if (!(tmp >= 0)) return false;
    // The line meets the ellipse at x and -x: with radii of 50 and y = 30, 1 - 0.36 = 0.64 gives x
    // = 40 and -40. Each must lie on the side and within the sweep.
    double x = rx * sqrt(tmp);
    return (x >= x1 && x <= x2 && AngleInRange(x, y, start, extent)) ||
           (-x >= x1 && -x <= x2 && AngleInRange(-x, y, start, extent));
}

// The same test for a vertical side, with the roles of x and y exchanged.
bool VertLineToArc(double x, double y1, double y2, double rx, double ry, double start,
                   double extent) {
    double tx = x / rx, tmp = 1 - tx * tx;
    if (!(tmp >= 0)) return false;
    double y = ry * sqrt(tmp);
    return (y >= y1 && y <= y2 && AngleInRange(x, y, start, extent)) ||
           (-y >= y1 && -y <= y2 && AngleInRange(x, -y, start, extent));
}

// Returns -1 for outside, 0 for overlap and 1 for enclosed. It tries the extreme points first,
// then the straight edges, the curve, and finally a rectangle lying wholly within the shape.
int ArcToArea(Zu_Canvas canvas, Zu_Item *item, double *rectPtr) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    double width = Width(a);
    int filled = a->fillGC != nullptr || a->outline.gc == nullptr;
    if (a->outline.gc == nullptr) width = 0.0;
    if (a->outlinePtr == nullptr) ComputeArcOutline(a);
    double vx = (a->bbox[0] + a->bbox[2]) / 2.0, vy = (a->bbox[1] + a->bbox[3]) / 2.0;
    double t[4] = {rectPtr[0] - vx, rectPtr[1] - vy, rectPtr[2] - vx, rectPtr[3] - vy};
    // Radii to the outer edge of the stroke, half a width beyond the box.
    double rx = a->bbox[2] - vx + width / 2.0, ry = a->bbox[3] - vy + width / 2.0;

    // The arc's extreme points, relative to the centre.
    double pts[14];
    // At most two ends, the centre and four axis points, which is 7 pairs and fills pts exactly.
    int n = 0;
    double angle = -a->start * (M_PI / 180.0);
    pts[n++] = rx * cos(angle);
    pts[n++] = ry * sin(angle);
    angle -= a->extent * (M_PI / 180.0);
    pts[n++] = rx * cos(angle);
    pts[n++] = ry * sin(angle);
    if (a->style == PIESLICE_STYLE && a->extent < 180.0) {
        pts[n++] = 0.0;
        pts[n++] = 0.0;
    }
    const double axis[4][2] = {{rx, 0.0}, {0.0, -ry}, {-rx, 0.0}, {0.0, ry}};
    for (int k = 0; k < 4; k++) {
        double tmp = 90.0 * k - a->start;
        if (tmp < 0) tmp += 360.0;
        if (tmp < a->extent || (tmp - 360) > a->extent) {
            pts[n++] = axis[k][0];
            pts[n++] = axis[k][1];
        }
    }
    // -2 means no point has been seen yet. One point in and another out proves an overlap; all of
    // them in means the whole arc is enclosed.
    int inside = -2;
    for (int i = 0; i < n; i += 2) {
        bool in = pts[i] > t[0] && pts[i] < t[2] && pts[i + 1] > t[1] && pts[i + 1] < t[3];
        if (inside == -2) {
            inside = in;
        } else if (inside != static_cast<int>(in)) {
            return 0;
        }
    }
    if (inside == 1) return 1;

    // From here on all the extreme points are outside, but an edge may still cross the rectangle.
    double center[2] = {vx, vy};
    if (a->style == PIESLICE_STYLE) {
        if (width >= 1.0) {
            if (ZuPolygonToArea(a->outlinePtr, pieFirstPoints, rectPtr) != -1 ||
                ZuPolygonToArea(a->outlinePtr + 12, pieSecondPoints, rectPtr) != -1) {
                return 0;
            }
        } else if (ZuLineToArea(center, a->center1, rectPtr) != -1 ||
                   ZuLineToArea(center, a->center2, rectPtr) != -1) {
            return 0;
        }
    } else if (a->style == CHORD_STYLE) {
        if (width >= 1.0) {
            if (ZuPolygonToArea(a->outlinePtr, chordPoints, rectPtr) != -1) return 0;
        } else if (ZuLineToArea(a->center1, a->center2, rectPtr) != -1) {
            return 0;
        }
    }
    auto perimeter = [&](double prx, double pry) {
        return HorizLineToArc(t[0], t[2], t[1], prx, pry, a->start, a->extent) ||
               HorizLineToArc(t[0], t[2], t[3], prx, pry, a->start, a->extent) ||
               VertLineToArc(t[0], t[1], t[3], prx, pry, a->start, a->extent) ||
               VertLineToArc(t[2], t[1], t[3], prx, pry, a->start, a->extent);
    };
    if (perimeter(rx, ry)) return 0;
    // An unfilled thick stroke has an inner edge as well: a radius of 50 with width 10 is tested
    // at 55 and then at 45. A filled shape has no inner edge to cross.
    if (width > 1.0 && !filled && perimeter(rx - width, ry - width)) return 0;
    // With no boundary crossing found, the rectangle is wholly in or wholly out, so testing one
    // corner settles it.
    if (ArcToPoint(canvas, item, rectPtr) == 0.0) return 0;
    return -1;
}

// Scales the oval's box only; the angles and the outline width stay as they are. A negative factor
// reverses the corners, which ComputeArcBbox puts back in order.
void ScaleArc(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
              double scaleY) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    a->bbox[0] = originX + scaleX * (a->bbox[0] - originX);
    a->bbox[1] = originY + scaleY * (a->bbox[1] - originY);
    a->bbox[2] = originX + scaleX * (a->bbox[2] - originX);
    a->bbox[3] = originY + scaleY * (a->bbox[3] - originY);
    ComputeArcBbox(a);
}

// The cached end points and polygons hold absolute coordinates, so they must be recomputed even
// for a plain move.
void TranslateArc(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    a->bbox[0] += deltaX;
    a->bbox[1] += deltaY;
    a->bbox[2] += deltaX;
    a->bbox[3] += deltaY;
    ComputeArcBbox(a);
}

// ArcToPostscript --
//   The arc on its ellipse (PostScript angles run the same way as the
//   canvas's once y points up), closed to the centre for a pie slice or
//   across for a chord, filled and stroked like the screen's.
int ArcToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *a = reinterpret_cast<ArcItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    // The arc has nothing to contribute to the preliminary pass.
    if (prepass) return TCL_OK;
    double x1 = a->bbox[0], x2 = a->bbox[2];
    double y1 = Zu_CanvasPsY(canvas, a->bbox[1]), y2 = Zu_CanvasPsY(canvas, a->bbox[3]);
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // After the flip y1 is the larger value, hence y1 - y2. The small minimum keeps the scale
    // below from being zero, which would make the matrix singular.
    double rx = std::max((x2 - x1) / 2, 1e-6), ry = std::max((y1 - y2) / 2, 1e-6);
    double ang1 = a->start, ang2 = a->start + a->extent;
    // The PostScript arc operator runs counterclockwise from the first angle to the second, so a
    // negative extent is given from its other end: start 0 with extent -90 becomes -90 to 0.
    if (ang2 < ang1) std::swap(ang1, ang2);
    char buf[320];
    auto path = [&](bool closed) {
        // The unit circle is stretched into the oval while the old matrix waits on the stack.
        // Restoring it before any stroke keeps the line width even all round.
        snprintf(buf, sizeof buf,
                 "matrix currentmatrix\n%.15g %.15g translate %.15g %.15g scale\n%s0 0 1 %.15g "
                 "%.15g arc\n%ssetmatrix\n",
                 cx, cy, rx, ry, closed && a->style == PIESLICE_STYLE ? "0 0 moveto " : "", ang1,
                 ang2, closed && a->style != ARC_STYLE ? "closepath\n" : "");
        ZuPsAppend(interp, buf);
    };
    XColor *fill = ZuByState(c, item, a->fillColor, a->activeFillColor, a->disabledFillColor);
    Pixmap stipple =
        ZuByState(c, item, a->fillStipple, a->activeFillStipple, a->disabledFillStipple);
    if (fill != nullptr && a->fillGC != nullptr && a->style != ARC_STYLE) {
        path(true);
        bool outline = a->outline.gc != nullptr;
        // Filling uses up the path and changes the graphics state; saving the state confines that
        // to the fill, and the outline then builds the path again.
        if (outline) ZuPsAppend(interp, "gsave\n");
        if (ZuCanvPsFill(interp, canvas, fill, stipple, false) != TCL_OK) return TCL_ERROR;
        if (outline) ZuPsAppend(interp, "grestore\n");
    }
    if (a->outline.gc == nullptr) return TCL_OK;
    path(true);
    // Mitred joins and butt caps, the latter matching the cap style of the screen's GC.
    ZuPsAppend(interp, "0 setlinejoin 0 setlinecap\n");
    return Zu_CanvasPsOutline(canvas, item, &a->outline);
}

}  // namespace

// The handlers the canvas calls for this type. The size must be that of the whole ArcItem, because
// the handlers cast the header they receive to it.
Zu_ItemType zuArcType = {"arc",       sizeof(ArcItem), CreateArc,
                         configSpecs, ConfigureArc,    ArcCoords,
                         DeleteArc,   DisplayArc,      ZU_CONFIG_OBJS_ITEM,
                         ArcToPoint,  ArcToArea,       ArcToPostscript,
                         ScaleArc,    TranslateArc,    nullptr,
                         nullptr,     nullptr,         nullptr,
                         nullptr,     nullptr,         nullptr,
                         0,           nullptr,         nullptr};
