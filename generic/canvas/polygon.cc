// polygon.cc -- the "polygon" canvas item: a closed, filled and outlined
// point list with optional smoothing.
//
// The point storage always has room for one more point and holds a copy
// of the first point after the last; when the given points do not close
// the polygon, that copy counts as a point (autoClosed).

#include "zuInt.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace {

// Keeps one closed polygon per canvas item and answers the canvas's calls to create, configure,
// draw, hit-test, edit and print it. PolygonCoords, PolygonInsert and PolygonDeleteCoords rewrite
// the shared point array, ConfigurePolygon turns options into the outline and fill GCs, and each
// of them ends by having ComputePolygonBbox renew the item's box. Drawing, hit tests and
// PostScript output then only read the points and GCs, where a null GC means that part is not
// drawn. The box depends on the outline GC, so it has to be computed after the GCs are in place.
struct PolygonItem {
    // Must stay the first member: the item procedures receive a Zu_Item pointer and cast it
    // straight to PolygonItem.
    Zu_Item header;
    Zu_Outline outline;
    // Counts points, not coordinates, and includes the closing copy when autoClosed is 1. The
    // number of points the user gave is therefore numPoints - autoClosed.
    int numPoints;
    // Capacity of coordPtr in points, two doubles each. It may exceed numPoints, since deleting
    // points does not shrink the array.
    int pointsAllocated;
    double *coordPtr;
    int joinStyle;
    Zu_TSOffset tsoffset;
    XColor *fillColor;
    XColor *activeFillColor;
    XColor *disabledFillColor;
    Pixmap fillStipple;
    Pixmap activeFillStipple;
    Pixmap disabledFillStipple;
    // Null when the current state has no fill colour; drawing and PostScript output then leave out
    // the fill.
    GC fillGC;
    const Zu_SmoothMethod *smooth;
    int splineSteps;
    int autoClosed;
    Zu_Canvas canvas;  // for the width by state
};

using P = PolygonItem;
// Ties each option to a field of PolygonItem. The same table serves ConfigurePolygon, the release
// of option values in DeletePolygon and the item type record, so an option added here reaches all
// three. It must end with ZU_ITEM_OPT_END.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activedash", nullptr, P, outline.activeDash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activefill", nullptr, P, activeFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activeoutline", nullptr, P, outline.activeColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activeoutlinestipple", nullptr, P, outline.activeStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activestipple", nullptr, P, activeFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activewidth", "0.0", P, outline.activeWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-dash", nullptr, P, outline.dash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-dashoffset", "0", P, outline.offset, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disableddash", nullptr, P, outline.disabledDash,
                ZU_CONFIG_NULL_OK, &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledfill", nullptr, P, disabledFillColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledoutline", nullptr, P, outline.disabledColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledoutlinestipple", nullptr, P, outline.disabledStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledstipple", nullptr, P, disabledFillStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disabledwidth", "0.0", P, outline.disabledWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-fill", "black", P, fillColor, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_JOIN_STYLE, "-joinstyle", "round", P, joinStyle,
                ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-offset", "0,0", P, tsoffset, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasIndexOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-outline", nullptr, P, outline.color, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-outlineoffset", "0,0", P, outline.tsoffset,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasIndexOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-outlinestipple", nullptr, P, outline.stipple, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-smooth", "0", P, smooth, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasSmoothOption),
    ZU_ITEM_OPT(ZU_CONFIG_INT, "-splinesteps", "12", P, splineSteps, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, P, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-stipple", nullptr, P, fillStipple, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, P, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-width", "1.0", P, outline.width, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasPixelOption),
    ZU_ITEM_OPT_END,
};

// Outline width for the item's present state. It reads p->canvas, so CreatePolygon has to store
// the canvas before anything computes a box.
double Width(PolygonItem *p) {
    return ZuOutlineWidth(ZuCanvasOf(p->canvas), &p->header, &p->outline);
}

// Resolves an index-form offset to the point at that (reduced) index.
void OffsetFromIndex(Zu_TSOffset *ts, const double *coords, int count) {
    // INT_MAX is taken as count, which the reduction below turns into 0, the first point. Other
    // values carry the index in the bits beside ZU_OFFSET_INDEX.
    int index = ts->flags == INT_MAX ? count : (ts->flags & ~ZU_OFFSET_INDEX);
    if (count <= 0) {
        index = 0;
    } else {
        // Wraps the index around the polygon. With count 8, index 11 becomes 3, and clearing the
        // low bit then gives 2, the x of the second point. The second step is needed because %
        // keeps the sign of a negative index.
        index %= count;
        if (index < 0) index += count;
    }
    index &= ~1;
    ts->xoffset = ZuCanvInt(coords[index] + 0.5);
    ts->yoffset = ZuCanvInt(coords[index + 1] + 0.5);
}

// Derives the item's box from the points, the outline width and the miter tips, and refreshes both
// stipple offsets on the way. Call it after every change to points, options or GCs.
void ComputePolygonBbox(PolygonItem *p) {
    Zu_Item *h = &p->header;
    ZuCanvas *c = ZuCanvasOf(p->canvas);
    // An item with no points or in the hidden state gets the box -1,-1,-1,-1. Leaving here also
    // keeps the code below from reading coords[0] when there is none.
    if (p->coordPtr == nullptr || p->numPoints < 1 || ZuItemState(c, h) == ZU_STATE_HIDDEN) {
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double width = Width(p);
    double *coords = p->coordPtr;
    h->x1 = h->x2 = ZuCanvInt(coords[0]);
    h->y1 = h->y2 = ZuCanvInt(coords[1]);
    // Starts at the second point because the first one seeded the box, and stops before the last
    // counted point, which repeats the first after PolygonCoords or PolygonInsert.
    for (int i = 1; i < p->numPoints - 1; i++) ZuIncludePoint(h, coords + 2 * i);

    // The offsets are resolved while the box still covers the bare points, before the outline
    // widens it, so the box-based anchors do not shift with the line width.
    if (p->tsoffset.flags & ZU_OFFSET_INDEX) {
        OffsetFromIndex(&p->tsoffset, coords, 2 * (p->numPoints - p->autoClosed));
    } else {
        ZuCanvOffsetFromBox(&p->tsoffset, h->x1, h->y1, h->x2, h->y2);
    }
    if (p->outline.gc != nullptr) {
        if (p->outline.tsoffset.flags & ZU_OFFSET_INDEX) {
            OffsetFromIndex(&p->outline.tsoffset, coords, 2 * (p->numPoints - 1));
        } else {
            ZuCanvOffsetFromBox(&p->outline.tsoffset, h->x1, h->y1, h->x2, h->y2);
        }
        // Half the line lies outside the points, so the box grows by about half the width, with
        // some extra for rounding.
        int i = ZuCanvInt((width + 1.5) / 2.0);
        h->x1 -= i;
        h->x2 += i;
        h->y1 -= i;
        h->y2 += i;
        // A miter join can reach well beyond half the line width at a sharp corner, so its two
        // tips are added to the box one vertex at a time.
        if (p->joinStyle == JoinMiter) {
            double miter[4];
            int n = p->numPoints;
            // The join at the first vertex needs the point before the closing copy, the first
            // point and the second. For a triangle stored as four points these are points 2, 0 and
            // 1, and the loop below then covers vertices 1 and 2.
            if (n > 3 && ZuGetMiterPoints(coords + 2 * (n - 2), coords, coords + 2, width, miter,
                                          miter + 2)) {
                ZuIncludePoint(h, miter);
                ZuIncludePoint(h, miter + 2);
            }
            for (int k = 0; k + 2 < n; k++) {
                if (ZuGetMiterPoints(coords + 2 * k, coords + 2 * k + 2, coords + 2 * k + 4, width,
                                     miter, miter + 2)) {
                    ZuIncludePoint(h, miter);
                    ZuIncludePoint(h, miter + 2);
                }
            }
        }
    }
    // One more pixel on each side is added whether or not there is an outline.
    h->x1 -= 1;
    h->x2 += 1;
    h->y1 -= 1;
    h->y2 += 1;
}

// Makes room for n points plus the closing copy.
void Reserve(PolygonItem *p, int n) {
    // Existing storage is kept when it is large enough, so pointers into coordPtr stay valid only
    // if no growth happens.
    if (p->pointsAllocated >= n + 1) return;
    double *coords = ZuAlloc<double>(2 * static_cast<size_t>(n + 1));
    if (p->coordPtr) {
        // Only numPoints points are carried over. Callers that are about to overwrite everything
        // set numPoints to 0 first, which makes this copy nothing.
        memcpy(coords, p->coordPtr, sizeof(double) * 2 * static_cast<size_t>(p->numPoints));
        ZuFree(p->coordPtr);
    }
    p->coordPtr = coords;
    p->pointsAllocated = n + 1;
}

// With no arguments it reports the given points without the added closing copy; otherwise it
// replaces all points. An empty coordinate list is accepted and leaves a polygon with no points.
int PolygonCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[]) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    if (objc == 0) {
        ZuCanvSetCoordResult(interp, p->coordPtr, 2 * (p->numPoints - p->autoClosed));
        return TCL_OK;
    }
    int count;
    Tcl_Obj *const *words;
    if (ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) return TCL_ERROR;
    if (count & 1) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", "POLYGON"},
                       "wrong # coordinates: expected an even number, got %d", count);
    }
    // All words are converted into a scratch array first, so one bad word leaves the item's old
    // points untouched.
    std::vector<double> coords(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; i--) {
        if (Zu_CanvasGetCoordFromObj(interp, canvas, words[i], &coords[static_cast<size_t>(i)]) !=
            TCL_OK) {
            return TCL_ERROR;
        }
    }
    int n = count / 2;
    p->numPoints = 0;
    // Reserve adds one point of its own, so this makes room for n + 2 points: the given ones, the
    // closing copy and a spare.
    Reserve(p, n + 1);
    if (count > 0) memcpy(p->coordPtr, coords.data(), sizeof(double) * static_cast<size_t>(count));
    p->numPoints = n;
    p->autoClosed = 0;
    if (n > 0) {
        double *c = p->coordPtr;
        // Compares the last given point with the first exactly. For 0 0 10 0 10 10 the count is 6
        // and 10,10 differs from 0,0, so autoClosed becomes 1 and numPoints 4. Had 0 0 been given
        // again at the end, numPoints would also be 4, but with autoClosed 0. A single point is
        // not closed.
        if (n > 1 && (c[count - 2] != c[0] || c[count - 1] != c[1])) {
            p->autoClosed = 1;
            p->numPoints++;
        }
        // The copy is written in both cases; with autoClosed 0 it simply lies beyond the counted
        // points.
        c[count] = c[0];
        c[count + 1] = c[1];
    }
    ComputePolygonBbox(p);
    return TCL_OK;
}

// Parses the options into the record, then rebuilds both GCs for the item's present state and
// recomputes the box. If parsing fails, the GCs and the box are not touched.
int ConfigurePolygon(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                     Tcl_Obj *const objv[], int flags) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (Zu_ConfigureWidget(interp, c->core.zuwin, configSpecs, objc, objv,
                           reinterpret_cast<char *>(p), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Outline &o = p->outline;
    // Marks the item as needing a redraw when it becomes or stops being the active one. An active
    // width counts only when it is larger than the normal width.
    if (o.activeWidth > o.width || o.activeDash.number != 0 || o.activeColor || o.activeStipple ||
        p->activeFillColor || p->activeFillStipple) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    // Keeps the curve resolution from 1 to 100 steps, so a request of 0 becomes 1 and 500 becomes
    // 100.
    p->splineSteps = std::clamp(p->splineSteps, 1, 100);
    // A hidden item only gets its empty box; its GCs stay as they were.
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN) {
        ComputePolygonBbox(p);
        return TCL_OK;
    }
    XGCValues gcValues;
    unsigned long mask =
        static_cast<unsigned long>(Zu_ConfigOutlineGC(&gcValues, canvas, item, &o));
    GC newGC = nullptr;
    // A zero mask means there is no outline to draw. newGC then stays null, and the box, drawing
    // and hit tests read that as no outline.
    if (mask != 0) {
        gcValues.cap_style = CapRound;
        gcValues.join_style = p->joinStyle;
        newGC = Zu_GetGC(c->core.zuwin, mask | GCCapStyle | GCJoinStyle, &gcValues);
    }
    if (o.gc != nullptr) Zu_FreeGC(c->core.display, o.gc);
    o.gc = newGC;

    XColor *color = ZuByState(c, item, p->fillColor, p->activeFillColor, p->disabledFillColor);
    Pixmap stipple =
        ZuByState(c, item, p->fillStipple, p->activeFillStipple, p->disabledFillStipple);
    newGC = nullptr;
    if (color != nullptr) {
        gcValues.foreground = color->pixel;
        // The mask is assigned afresh, not extended. X reads only the fields named in the mask, so
        // the outline values still in gcValues do not leak into the fill GC.
        mask = GCForeground;
        if (stipple != None) {
            gcValues.stipple = stipple;
            gcValues.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        newGC = Zu_GetGC(c->core.zuwin, mask, &gcValues);
    }
    if (p->fillGC != nullptr) Zu_FreeGC(c->core.display, p->fillGC);
    p->fillGC = newGC;
    ComputePolygonBbox(p);
    return TCL_OK;
}

// Frees what the item owns. It also runs when creation fails halfway, hence the null checks; the
// points and the fill GC are reset to null so that they cannot be freed twice.
void DeletePolygon(Zu_Canvas canvas, Zu_Item *item, Display *display) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    Zu_DeleteOutline(display, &p->outline);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(p), display, 0);
    if (p->coordPtr) ZuFree(p->coordPtr);
    p->coordPtr = nullptr;
    if (p->fillGC) Zu_FreeGC(display, p->fillGC);
    p->fillGC = nullptr;
}

int CreatePolygon(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[]) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    // The outline, the canvas and the preset options must be in place before PolygonCoords runs,
    // because it computes a box. The fields not set here, such as coordPtr and pointsAllocated,
    // are read by Reserve and so must arrive zeroed.
    Zu_CreateOutline(&p->outline);
    p->canvas = canvas;
    // These match the table's "round" and "12", whose entries are marked
    // ZU_CONFIG_DONT_SET_DEFAULT.
    p->joinStyle = JoinRound;
    p->splineSteps = 12;
    // Splits the arguments: the first i words are coordinates and the rest are options. The box
    // from PolygonCoords is provisional, as ConfigurePolygon computes it again once the GCs exist.
    int i = ZuCanvSplitCoords(objc, objv, false);
    if (PolygonCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigurePolygon(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeletePolygon(canvas, item, ZuCanvasOf(canvas)->core.display);
    return TCL_ERROR;
}

void DisplayPolygon(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x,
                    int y, int width, int height) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    GC outlineGC = p->outline.gc;
    // With fewer than three counted points there is no area to fill, so only an outline GC can
    // make anything visible.
    if ((p->fillGC == nullptr && outlineGC == nullptr) || p->numPoints < 1 ||
        (p->numPoints < 3 && outlineGC == nullptr)) {
        return;
    }
    Pixmap stipple =
        ZuByState(c, item, p->fillStipple, p->activeFillStipple, p->disabledFillStipple);
    if (stipple != None && p->fillGC != nullptr) {
        ZuCanvSetFillOffset(c, p->fillGC, &p->tsoffset, stipple);
    }
    if (outlineGC != nullptr) Zu_ChangeOutlineGC(canvas, item, &p->outline);
    if (p->numPoints >= 3) {
        if (p->smooth != nullptr && p->numPoints > 3) {
            XPoint staticPoints[200];
            std::vector<XPoint> heap;
            XPoint *points = staticPoints;
            // The first call passes no coordinates and only asks how many points the curve may
            // need. Up to 200 fit in the stack array, a larger bound goes to the heap, and the
            // second call returns the number really produced.
            int bound = p->smooth->coordProc(canvas, nullptr, p->numPoints, p->splineSteps, nullptr,
                                             nullptr);
            if (bound > 200) {
                heap.resize(static_cast<size_t>(bound));
                points = heap.data();
            }
            int n = p->smooth->coordProc(canvas, p->coordPtr, p->numPoints, p->splineSteps, points,
                                         nullptr);
            if (p->fillGC != nullptr) {
                // Complex tells X that the path may cross itself, which user-supplied points can
                // do.
                XFillPolygon(display, drawable, p->fillGC, points, n, Complex, CoordModeOrigin);
            }
            if (outlineGC != nullptr) {
                XDrawLines(display, drawable, outlineGC, points, n, CoordModeOrigin);
            }
        } else {
            ZuFillPolygon(canvas, p->coordPtr, p->numPoints, display, drawable, p->fillGC,
                          outlineGC);
        }
    } else {
        short px, py;
        Zu_CanvasDrawableCoords(canvas, p->coordPtr[0], p->coordPtr[1], &px, &py);
        // Too few points for a polygon are drawn as a dot as wide as the outline, at least one
        // pixel. With d = 4 the circle's box starts 2 pixels left of and above the point and
        // measures 5 each way. X counts angles in 64ths of a degree, so 64 * 360 is the full
        // circle.
        int d = std::max(1, ZuCanvInt(Width(p) + 0.5));
        XFillArc(display, drawable, outlineGC, px - d / 2, py - d / 2, static_cast<unsigned>(d + 1),
                 static_cast<unsigned>(d + 1), 0, 64 * 360);
    }
    // Undoes Zu_ChangeOutlineGC, and the next line the stipple origin set earlier, so the GCs go
    // back to their neutral settings. A return added between the two ends would skip this.
    if (outlineGC != nullptr) Zu_ResetOutlineGC(canvas, item, &p->outline);
    if (stipple != None && p->fillGC != nullptr) XSetTSOrigin(display, p->fillGC, 0, 0);
}

// The points hit tests use: the smoothed curve, or the points themselves.
struct TestPoints {
    std::unique_ptr<ZuSmoothedPoints> smoothed;
    double *points;
    int count;
    explicit TestPoints(PolygonItem *p) : points(p->coordPtr), count(p->numPoints) {
        if (p->smooth != nullptr && p->numPoints > 2) {
            smoothed = std::make_unique<ZuSmoothedPoints>(p->canvas, p->smooth, p->coordPtr,
                                                          p->numPoints, p->splineSteps);
            points = smoothed->points();
            count = smoothed->count();
        }
    }
};

// Outline edges are walked with round "caps" at the closing vertex when the
// joins are round, so that every vertex gets its circle.
int OutlineCap(PolygonItem *p) { return p->joinStyle == JoinRound ? CapRound : CapButt; }

// Returns the distance from the point to the drawn shape, 0 when it lies within the shape. Hidden
// and empty items answer 1.0e36, so that any real item is nearer.
double PolygonToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN || p->numPoints < 1) return 1.0e36;
    double width = Width(p);
    TestPoints tp(p);
    double best = ZuPolygonToPoint(tp.points, tp.count, pointPtr);
    if (best <= 0.0) return 0.0;
    // With round joins the outline is the shape grown by half the width on every side, so the
    // distance shrinks by that much: 5 from the edge with width 4 gives 3.
    if (p->outline.gc != nullptr && p->joinStyle == JoinRound) {
        double d = best - width / 2.0;
        if (d <= 0.0) return 0.0;
        best = d;
    }
    if (p->outline.gc == nullptr || width <= 1) return best;
    // Keeps the smallest distance seen and returns false once it reaches 0, since no later piece
    // of the outline can improve on that.
    auto take = [&](double d) {
        if (d <= 0.0) {
            best = 0.0;
            return false;
        }
        best = std::min(best, d);
        return true;
    };
    // Walks the outline piece by piece: the first callback gets the centre of a round join or cap,
    // the second the five-point closed outline of a thick segment.
    ZuWalkThickLine(
        tp.points, tp.count, width, OutlineCap(p), p->joinStyle,
        [&](const double *q) {
            return take(hypot(q[0] - pointPtr[0], q[1] - pointPtr[1]) - width / 2.0);
        },
        [&](double *poly) { return take(ZuPolygonToPoint(poly, 5, pointPtr)); });
    return best;
}

// Gives -1 when the item lies outside the rectangle, 0 when it overlaps the border and 1 when it
// lies wholly inside.
int PolygonToArea(Zu_Canvas canvas, Zu_Item *item, double *rectPtr) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN || p->numPoints < 2) return -1;
    double width = Width(p);
    double radius = width / 2.0;
    if (p->numPoints < 3) {
        // Two counted points are tested as the dot around the first one: at 10,10 with width 4 the
        // oval runs from 8,8 to 12,12.
        double oval[4] = {p->coordPtr[0] - radius, p->coordPtr[1] - radius, p->coordPtr[0] + radius,
                          p->coordPtr[1] + radius};
        return ZuOvalToArea(oval, rectPtr);
    }
    TestPoints tp(p);
    int inside = ZuPolygonToArea(tp.points, tp.count, rectPtr);
    if (inside == 0 || p->outline.gc == nullptr) return inside;
    // The filled shape gave a clear answer, so every piece of the outline must give the same one.
    // A single piece that differs means the item straddles the border, and the result is 0.
    bool same = ZuWalkThickLine(
        tp.points, tp.count, width, OutlineCap(p), p->joinStyle,
        [&](const double *q) {
            double oval[4] = {q[0] - radius, q[1] - radius, q[0] + radius, q[1] + radius};
            return ZuOvalToArea(oval, rectPtr) == inside;
        },
        [&](double *poly) { return ZuPolygonToArea(poly, 5, rectPtr) == inside; });
    return same ? inside : 0;
}

int GetPolygonIndex(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, Tcl_Obj *obj,
                    int *indexPtr) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    int count = 2 * (p->numPoints - p->autoClosed);
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    auto bad = [&]() {
        return ZuError(interp, {"ZU", "CANVAS", "ITEM_INDEX", "POLY"}, "bad index \"%s\"", s);
    };
    // Comparing only length characters lets "e" and "en" stand for "end". The result is one past
    // the last given coordinate, which PolygonInsert takes as appending.
    if (s[0] == 'e' && strncmp(s, "end", static_cast<size_t>(length)) == 0) {
        *indexPtr = count;
        return TCL_OK;
    }
    if (s[0] == '@') {
        char *end;
        double x = strtod(s + 1, &end);
        if (end == s + 1 || *end != ',') return bad();
        const char *ys = end + 1;
        double y = strtod(ys, &end);
        if (end == ys || *end != '\0') return bad();
        double best = 1.0e36;
        *indexPtr = 0;
        // Looks for the nearest vertex and leaves out the last counted point. On a tie the earlier
        // vertex wins, and with a single point the loop does not run and the index stays 0.
        for (int i = 0; i < p->numPoints - 1; i++) {
            double d = hypot(p->coordPtr[2 * i] - x, p->coordPtr[2 * i + 1] - y);
            if (d < best) {
                best = d;
                *indexPtr = 2 * i;
            }
        }
        return TCL_OK;
    }
    int i;
    if (Tcl_GetIntFromObj(nullptr, obj, &i) != TCL_OK) return bad();
    // Rounds down to the x of a point, also for negative values: 5 becomes 4 and -3 becomes -4.
    i &= -2;
    if (count == 0) {
        i = 0;
    } else if (i > 0) {
        // Wraps into 2..count, so that count itself still means the end. With count 8, index 8
        // stays 8 and 10 becomes 2.
        i = ((i - 2) % count) + 2;
    } else {
        // Zero and negative values keep their sign here, so with count 8, -10 becomes -2;
        // ReduceIndex later turns that into 6. The wider type keeps the negation of the smallest
        // int from overflowing.
        i = -((-static_cast<long long>(i)) % count);
    }
    *indexPtr = i;
    return TCL_OK;
}

// Reduces a coordinate index into 0..length, as repeated steps of length
// would (a zero length gives 0).
int ReduceIndex(long long index, int length, bool upToLength) {
    if (length <= 0) return 0;
    // An insertion may stand after the last coordinate, so length itself is kept: with length 8, 8
    // stays 8 and 10 becomes 2. A deletion needs an existing coordinate, so there 8 becomes 0.
    if (upToLength) {
        if (index > length) return static_cast<int>((index - 1) % length + 1);
        if (index < 0) return static_cast<int>(((index % length) + length) % length);
        return static_cast<int>(index);
    }
    return static_cast<int>(((index % length) + length) % length);
}

void PolygonInsert(Zu_Canvas canvas, Zu_Item *item, int beforeThis, Tcl_Obj *obj) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    int objc;
    Tcl_Obj **objv;
    // There is no interpreter to report to, so an empty, odd or unreadable list leaves the item
    // unchanged.
    if (obj == nullptr || Tcl_ListObjGetElements(nullptr, obj, &objc, &objv) != TCL_OK ||
        objc == 0 || (objc & 1)) {
        return;
    }
    std::vector<double> add(static_cast<size_t>(objc));
    for (int i = 0; i < objc; i++) {
        if (Tcl_GetDoubleFromObj(nullptr, objv[i], &add[static_cast<size_t>(i)]) != TCL_OK) return;
    }
    // Works on the given points only; the closing copy is dropped here and decided anew below.
    // beforeThis should be even, as GetPolygonIndex delivers it, or the new values would split an
    // x,y pair.
    int length = 2 * (p->numPoints - p->autoClosed);
    beforeThis = ReduceIndex(beforeThis, length, true);
    int newLength = length + objc;
    std::vector<double> coords(static_cast<size_t>(newLength) + 2);
    if (beforeThis > 0)
        memcpy(coords.data(), p->coordPtr, sizeof(double) * static_cast<size_t>(beforeThis));
    memcpy(coords.data() + beforeThis, add.data(), sizeof(double) * static_cast<size_t>(objc));
    if (length > beforeThis) {
        memcpy(coords.data() + beforeThis + objc, p->coordPtr + beforeThis,
               sizeof(double) * static_cast<size_t>(length - beforeThis));
    }
    // The complete new list is already in coords, so clearing numPoints spares Reserve from
    // copying the old points.
    p->numPoints = 0;
    Reserve(p, newLength / 2 + 1);
    memcpy(p->coordPtr, coords.data(), sizeof(double) * static_cast<size_t>(newLength));
    double *cp = p->coordPtr;
    p->numPoints = newLength / 2 + p->autoClosed;
    // An insertion at either end can close or open the polygon. Adding 0,0 after an automatically
    // closed 0,0 10,0 10,10 makes the user's own point the closing one: numPoints goes from 5 back
    // to 4 and autoClosed to 0.
    bool lastIsFirst = cp[newLength - 2] == cp[0] && cp[newLength - 1] == cp[1];
    if (p->autoClosed && lastIsFirst) {
        p->autoClosed = 0;
        p->numPoints--;
    } else if (!p->autoClosed && !lastIsFirst) {
        p->autoClosed = 1;
        p->numPoints++;
    }
    cp[newLength] = cp[0];
    cp[newLength + 1] = cp[1];

    if (length > 3 && ZuItemState(c, item) != ZU_STATE_HIDDEN) {
        // Only the stretch around the new points, wrapping around.
        item->redraw_flags |= ZU_ITEM_DONT_REDRAW;
        // Covers the new points and one old point on each side, or two when smoothing, as a curve
        // is affected further out. Inserting one point at index 0 of an 8-coordinate polygon
        // visits -2, 0 and 2, and -2 wraps to 8, the last point of the new list.
        int from = beforeThis - 2, n = objc + 4;
        if (p->smooth != nullptr) {
            from -= 2;
            n += 4;
        }
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool any = false;
        for (int i = from; i < from + n; i += 2) {
            int j = i;
            if (j < 0) j += newLength;
            if (j >= newLength) j -= newLength;
            if (j < 0 || j >= newLength) continue;
            int px = ZuCanvInt(cp[j] + 0.5), py = ZuCanvInt(cp[j + 1] + 0.5);
            if (!any) {
                x1 = x2 = px;
                y1 = y2 = py;
                any = true;
            }
            x1 = std::min(x1, px);
            y1 = std::min(y1, py);
            x2 = std::max(x2, px);
            y2 = std::max(y2, py);
        }
        // The points are widened by the outline width before the area is queued for redrawing.
        int w = ZuCanvInt(Width(p));
        Zu_CanvasEventuallyRedraw(canvas, x1 - w, y1 - w, ZuCanvAdd(x2, w), ZuCanvAdd(y2, w));
    }
    ComputePolygonBbox(p);
}

void PolygonDeleteCoords(Zu_Canvas canvas, Zu_Item *item, int first, int last) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    int length = 2 * (p->numPoints - p->autoClosed);
    if (length <= 0) return;
    // Both ends are rounded down to whole points, and last names the last point removed, hence the
    // + 2 in count.
    first = ReduceIndex(first, length, false) & -2;
    last = ReduceIndex(last, length, false) & -2;
    int count = last + 2 - first;
    // A range with last before first wraps past the end. With length 8, first 6 and last 0 the
    // count is -4 + 8 = 4, removing the last point and the first.
    if (count <= 0) count += length;
    double *cp = p->coordPtr;
    // Removing everything keeps the storage for later use; the box computed below becomes the
    // empty one.
    if (count >= length) {
        p->numPoints = 0;
        p->autoClosed = 0;
    } else {
        if (last >= first) {
            // Closes the gap by moving the tail down. In the wrapped case below, the kept middle
            // stretch moves to the front instead: for first 6 and last 0, coordinates 2 to 5 go to
            // 0.
            memmove(cp + first, cp + last + 2,
                    sizeof(double) * static_cast<size_t>(length - last - 2));
        } else {
            memmove(cp, cp + last + 2, sizeof(double) * static_cast<size_t>(first - last - 2));
        }
        // The first point may be a different one now, so the closing copy is written again behind
        // the remaining points.
        cp[length - count] = cp[0];
        cp[length - count + 1] = cp[1];
        p->numPoints -= count / 2;
    }
    ComputePolygonBbox(p);
}

void ScalePolygon(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
                  double scaleY) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    // The loop runs over the counted points, so an automatic closing copy moves together with the
    // first point. The outline width is not scaled.
    for (int i = 0; i < p->numPoints; i++) {
        double *q = p->coordPtr + 2 * i;
        q[0] = originX + scaleX * (q[0] - originX);
        q[1] = originY + scaleY * (q[1] - originY);
    }
    ComputePolygonBbox(p);
}

void TranslatePolygon(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    for (int i = 0; i < p->numPoints; i++) {
        p->coordPtr[2 * i] += deltaX;
        p->coordPtr[2 * i + 1] += deltaY;
    }
    // Besides moving the box, this renews stipple offsets that are tied to a point.
    ComputePolygonBbox(p);
}

// PolygonToPostscript --
//   The closed path (smoothed with the method's own curves), filled by
//   the even-odd rule as on the screen, then stroked with the outline.
int PolygonToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *p = reinterpret_cast<PolygonItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (prepass || p->numPoints < 1 || p->coordPtr == nullptr) return TCL_OK;
    XColor *fill = ZuByState(c, item, p->fillColor, p->activeFillColor, p->disabledFillColor);
    Pixmap fillStipple =
        ZuByState(c, item, p->fillStipple, p->activeFillStipple, p->disabledFillStipple);
    XColor *outline =
        ZuByState(c, item, p->outline.color, p->outline.activeColor, p->outline.disabledColor);
    if (p->numPoints < 3) {
        if (outline == nullptr) return TCL_OK;
        Pixmap stipple = ZuByState(c, item, p->outline.stipple, p->outline.activeStipple,
                                   p->outline.disabledStipple);
        // The dot's radius is half the outline width but at least 0.5, as on the screen, where the
        // diameter is at least one pixel.
        double r = std::max(1.0, static_cast<double>(ZuCanvInt(Width(p) + 0.5))) / 2.0;
        ZuPsPrintf(interp, "%.15g %.15g %.15g 0 360 arc closepath\n", p->coordPtr[0],
                   Zu_CanvasPsY(canvas, p->coordPtr[1]), r);
        return ZuCanvPsFill(interp, canvas, outline, stipple, false);
    }
    auto path = [&]() {
        // A smoothing method without a PostScript procedure falls back to the straight path
        // through the points.
        if (p->smooth != nullptr && p->numPoints > 3 && p->smooth->postscriptProc != nullptr) {
            p->smooth->postscriptProc(interp, canvas, p->coordPtr, p->numPoints, p->splineSteps);
        } else {
            Zu_CanvasPsPath(interp, canvas, p->coordPtr, p->numPoints);
        }
    };
    if (fill != nullptr && p->fillGC != nullptr) {
        path();
        ZuPsAppend(interp, "closepath\n");
        // Filling consumes the current PostScript path. Saving the graphics state first and
        // restoring it afterwards brings the path back for the stroke, so it is written only once.
        if (outline != nullptr && p->outline.gc != nullptr) ZuPsAppend(interp, "gsave\n");
        if (ZuCanvPsFill(interp, canvas, fill, fillStipple, true) != TCL_OK) return TCL_ERROR;
        if (outline == nullptr || p->outline.gc == nullptr) return TCL_OK;
        ZuPsAppend(interp, "grestore\n");
    } else {
        if (outline == nullptr || p->outline.gc == nullptr) return TCL_OK;
        path();
        ZuPsAppend(interp, "closepath\n");
    }
    // X numbers its miter, round and bevel joins 0, 1 and 2, as setlinejoin does, so joinStyle
    // goes out unchanged. Cap style 1 is round, matching CapRound in the outline GC.
    ZuPsPrintf(interp, "%d setlinejoin 1 setlinecap\n", p->joinStyle);
    return Zu_CanvasPsOutline(canvas, item, &p->outline);
}

}  // namespace

// The entries are positional, so their order must follow Zu_ItemType, with null for operations a
// polygon does not provide. The size given is that of the whole PolygonItem, not just its header.
Zu_ItemType zuPolygonType = {"polygon",
                             sizeof(PolygonItem),
                             CreatePolygon,
                             configSpecs,
                             ConfigurePolygon,
                             PolygonCoords,
                             DeletePolygon,
                             DisplayPolygon,
                             ZU_CONFIG_OBJS_ITEM | ZU_MOVABLE_POINTS,
                             PolygonToPoint,
                             PolygonToArea,
                             PolygonToPostscript,
                             ScalePolygon,
                             TranslatePolygon,
                             GetPolygonIndex,
                             nullptr,
                             nullptr,
                             PolygonInsert,
                             PolygonDeleteCoords,
                             nullptr,
                             nullptr,
                             0,
                             nullptr,
                             nullptr};
