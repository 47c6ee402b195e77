// line.cc -- the "line" canvas item: a polyline with caps, joins, dashes,
// arrowheads and optional smoothing.
//
// Arrowheads keep the unshortened end point as their point 0; the line's
// own end points are pulled back inside the arrowheads, and put back from
// there before every edit, so that recomputing them is stable.

#include "zuInt.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace {

// Implements the line item: it stores the points, builds the arrowheads, and handles drawing, hit
// tests, editing and PostScript output. LineCoords and ConfigureLine feed ConfigureArrows and then
// ComputeLineBbox, and the editing functions finish with the bounding box as well. Most code
// shares one arrangement: while an arrowhead exists, the matching end in coordPtr is pulled back
// and the true end is point 0 of the arrowhead record. Whoever changes points must therefore
// restore or shift both together. Smoothing is not stored but worked out afresh for each drawing,
// hit test or PostScript run.
enum Arrows { ARROWS_NONE = 0, ARROWS_FIRST = 1, ARROWS_LAST = 2, ARROWS_BOTH = 3 };
// Point 5 repeats point 0 to close the polygon, so a record holds 12 doubles.
constexpr int ptsInArrow = 6;

// The header has to stay first, because the item functions cast Zu_Item pointers to LineItem and
// back.
struct LineItem {
    Zu_Item header;
    Zu_Outline outline;
    Zu_Canvas canvas;
    int numPoints;
    // Owned array of 2 * numPoints doubles, x before y. Its ends are the shortened ones while
    // arrowheads exist.
    double *coordPtr;
    int capStyle;
    int joinStyle;
    // Same attributes as outline.gc but with line width 0, used to fill the arrowheads.
    GC arrowGC;
    // A bit mask of Arrows values, so "both" satisfies the tests for first and for last.
    int arrow;
    float arrowShapeA, arrowShapeB, arrowShapeC;
    // Owned, or null when that end has no arrowhead. The first two doubles are the true end point,
    // which is the sole copy of it.
    double *firstArrowPtr;
    double *lastArrowPtr;
    // Null means straight segments. A method takes effect from three points upwards.
    const Zu_SmoothMethod *smooth;
    int splineSteps;
};

// Accepts abbreviations, since the comparison covers just the length given: "b" means both. A null
// or empty value means none, and a bad one also leaves none behind.
int ArrowParseProc(ClientData, Tcl_Interp *interp, Zu_Window, const char *value, char *widgRec,
                   int offset) {
    int *arrowPtr = reinterpret_cast<int *>(widgRec + offset);
    size_t length = value ? strlen(value) : 0;
    struct Choice {
        const char *name;
        int value;
    };
    static const Choice choices[] = {{"none", ARROWS_NONE},
                                     {"first", ARROWS_FIRST},
                                     {"last", ARROWS_LAST},
                                     {"both", ARROWS_BOTH}};
    if (length == 0) {
        *arrowPtr = ARROWS_NONE;
        return TCL_OK;
    }
    for (const Choice &ch : choices) {
        if (strncmp(value, ch.name, length) == 0) {
            *arrowPtr = ch.value;
            return TCL_OK;
        }
    }
    *arrowPtr = ARROWS_NONE;
    return ZuError(interp, {"ZU", "CANVAS", "ARROW"},
                   "bad arrow spec \"%s\": must be none, first, last, or both", value);
}

const char *ArrowPrintProc(ClientData, Zu_Window, char *widgRec, int offset, Tcl_FreeProc **) {
    switch (*reinterpret_cast<int *>(widgRec + offset)) {
    case ARROWS_FIRST: return "first";
    case ARROWS_LAST: return "last";
    case ARROWS_BOTH: return "both";
    }
    return "none";
}

// Sets the three shape fields through the record and ignores offset. It needs line->canvas for
// unit conversion, so CreateLine has to set that before options are parsed.
int ArrowShapeParseProc(ClientData, Tcl_Interp *interp, Zu_Window, const char *value, char *widgRec,
                        int offset) {
    auto *line = reinterpret_cast<LineItem *>(widgRec);
    int argc;
    const char **argv = nullptr;
    double a, b, c;
    // The order of the tests matters: argv is read only once the list has split into exactly three
    // elements. The fields are written after all three have converted, so an error keeps the old
    // shape.
    if (Tcl_SplitList(interp, value ? value : "", &argc, &argv) != TCL_OK || argc != 3 ||
        Zu_CanvasGetCoord(interp, line->canvas, argv[0], &a) != TCL_OK ||
        Zu_CanvasGetCoord(interp, line->canvas, argv[1], &b) != TCL_OK ||
        Zu_CanvasGetCoord(interp, line->canvas, argv[2], &c) != TCL_OK) {
        if (argv) Tcl_Free(reinterpret_cast<char *>(argv));
        return ZuError(interp, {"ZU", "CANVAS", "ARROW_SHAPE"},
                       "bad arrow shape \"%s\": must be list with three numbers", value);
    }
    Tcl_Free(reinterpret_cast<char *>(argv));
    // Converting a double beyond the float range is undefined, so values are held within 1e30
    // either way.
    auto clampF = [](double d) { return static_cast<float>(std::clamp(d, -1e30, 1e30)); };
    line->arrowShapeA = clampF(a);
    line->arrowShapeB = clampF(b);
    line->arrowShapeC = clampF(c);
    return TCL_OK;
}

const char *ArrowShapePrintProc(ClientData, Zu_Window, char *widgRec, int offset,
                                Tcl_FreeProc **freeProcPtr) {
    auto *line = reinterpret_cast<LineItem *>(widgRec);
    std::string s =
        ZuFormat("%.5g %.5g %.5g", line->arrowShapeA, line->arrowShapeB, line->arrowShapeC);
    char *buf = Tcl_Alloc(static_cast<unsigned>(s.size() + 1));
    memcpy(buf, s.c_str(), s.size() + 1);
    *freeProcPtr = TCL_DYNAMIC;
    return buf;
}

const Zu_CustomOption arrowOption = {ArrowParseProc, ArrowPrintProc, nullptr};
const Zu_CustomOption arrowShapeOption = {ArrowShapeParseProc, ArrowShapePrintProc, nullptr};

using L = LineItem;
// Options marked ZU_CONFIG_DONT_SET_DEFAULT get their starting values from CreateLine and
// Zu_CreateOutline, so a changed default string has to be changed there too. The -tags entry names
// the whole header because its parser works on the item rather than on one field.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activedash", nullptr, L, outline.activeDash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activefill", nullptr, L, outline.activeColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activestipple", nullptr, L, outline.activeStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-activewidth", "0.0", L, outline.activeWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-arrow", "none", L, arrow, ZU_CONFIG_DONT_SET_DEFAULT,
                &arrowOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-arrowshape", "8 10 3", L, arrowShapeA,
                ZU_CONFIG_DONT_SET_DEFAULT, &arrowShapeOption),
    ZU_ITEM_OPT(ZU_CONFIG_CAP_STYLE, "-capstyle", "butt", L, capStyle, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-fill", "black", L, outline.color, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-dash", nullptr, L, outline.dash, ZU_CONFIG_NULL_OK,
                &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-dashoffset", "0", L, outline.offset, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disableddash", nullptr, L, outline.disabledDash,
                ZU_CONFIG_NULL_OK, &zuCanvasDashOption),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledfill", nullptr, L, outline.disabledColor,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledstipple", nullptr, L, outline.disabledStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-disabledwidth", "0.0", L, outline.disabledWidth,
                ZU_CONFIG_DONT_SET_DEFAULT, &zuCanvasPixelOption),
    ZU_ITEM_OPT(ZU_CONFIG_JOIN_STYLE, "-joinstyle", "round", L, joinStyle,
                ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-offset", "0,0", L, outline.tsoffset, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasIndexOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-smooth", "0", L, smooth, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasSmoothOption),
    ZU_ITEM_OPT(ZU_CONFIG_INT, "-splinesteps", "12", L, splineSteps, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, L, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-stipple", nullptr, L, outline.stipple, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, L, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-width", "1.0", L, outline.width, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasPixelOption),
    ZU_ITEM_OPT_END,
};

double Width(LineItem *l) { return ZuOutlineWidth(ZuCanvasOf(l->canvas), &l->header, &l->outline); }

// An integer box that grows to take in points.
struct Box {
    // False until the first point is added; the corners mean nothing before that, and Damage then
    // does nothing.
    bool any = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    void Add(const double *p) {
        int x = ZuCanvInt(p[0]), y = ZuCanvInt(p[1]);
        if (!any) {
            x1 = x2 = x;
            y1 = y2 = y;
            any = true;
        }
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        // The far side takes the coordinate plus one, so that even a single point spans some area.
        x2 = std::max(x2, ZuCanvInt(p[0] + 1.0));
        y2 = std::max(y2, ZuCanvInt(p[1] + 1.0));
    }
    void AddArrow(const double *poly) {
        if (poly == nullptr) return;
        for (int i = 0; i < ptsInArrow; i++) Add(poly + 2 * i);
    }
    void Damage(Zu_Canvas canvas, double width) {
        if (!any) return;
        // The margin is the full rounded width, and at least one pixel for very thin lines.
        int grow = std::max(1, ZuCanvInt(width + 0.5));
        Zu_CanvasEventuallyRedraw(canvas, x1 - grow, y1 - grow, ZuCanvAdd(x2, grow),
                                  ZuCanvAdd(y2, grow));
    }
};

// Puts the unshortened end points back from the arrowhead records and
// drops the records.
void RestoreEnds(LineItem *l) {
    if (l->firstArrowPtr != nullptr) {
        // With no points left there is no end to write to, but the record still has to be freed.
        if (l->numPoints > 0) {
            l->coordPtr[0] = l->firstArrowPtr[0];
            l->coordPtr[1] = l->firstArrowPtr[1];
        }
        ZuFree(l->firstArrowPtr);
        l->firstArrowPtr = nullptr;
    }
    if (l->lastArrowPtr != nullptr) {
        if (l->numPoints > 0) {
            int i = 2 * l->numPoints - 2;
            l->coordPtr[i] = l->lastArrowPtr[0];
            l->coordPtr[i + 1] = l->lastArrowPtr[1];
        }
        ZuFree(l->lastArrowPtr);
        l->lastArrowPtr = nullptr;
    }
}

// Builds one arrowhead with its tip at *tipPtr (which is pulled back)
// pointing away from the neighbouring point.
void BuildArrow(double **polyPtrPtr, double *tip, const double *neighbour, double shapeA,
                double shapeB, double shapeC, double fracHeight, double backup) {
    // On the first call the tip is saved as point 0. Later calls start from that saved tip and not
    // from the shortened end in *tip, so repeated calls do not pull the line back further and
    // further.
    double *poly = *polyPtrPtr;
    if (poly == nullptr) {
        poly = ZuAlloc<double>(2 * ptsInArrow);
        poly[0] = poly[10] = tip[0];
        poly[1] = poly[11] = tip[1];
        *polyPtrPtr = poly;
    }
    double dx = poly[0] - neighbour[0], dy = poly[1] - neighbour[1];
    double length = hypot(dx, dy);
    double sinTheta = 0.0, cosTheta = 0.0;
    // When both points coincide there is no direction. Sine and cosine stay 0, the whole arrowhead
    // collapses onto the tip, and the end is not pulled back.
    if (length != 0.0) {
        sinTheta = dy / length;
        cosTheta = dx / length;
    }
    // Take a tip at (100,0), its neighbour at (0,0), shape 8 10 3 and width 2, leaving out the
    // 0.001 terms. The notch point is then (92,0), shapeC is 4, and the two barbs land at (90,-4)
    // and (90,4).
    double vertX = poly[0] - shapeA * cosTheta, vertY = poly[1] - shapeA * sinTheta;
    double temp = shapeC * sinTheta;
    poly[2] = poly[0] - shapeB * cosTheta + temp;
    poly[8] = poly[2] - 2 * temp;
    temp = shapeC * cosTheta;
    poly[3] = poly[1] - shapeB * sinTheta - temp;
    poly[9] = poly[3] + 2 * temp;
    // The inner points lie between barb and notch, at the height of the line's edge. In the
    // example fracHeight is 0.25, which gives (91.5,-1) and (91.5,1), half the width of 2 on
    // either side.
    poly[4] = poly[2] * fracHeight + vertX * (1.0 - fracHeight);
    poly[5] = poly[3] * fracHeight + vertY * (1.0 - fracHeight);
    poly[6] = poly[8] * fracHeight + vertX * (1.0 - fracHeight);
    poly[7] = poly[9] * fracHeight + vertY * (1.0 - fracHeight);
    // The line must stop inside the arrowhead, or its square end would show beside the tip. In the
    // example backup is 5.5 and the line ends at (94.5,0).
    tip[0] = poly[0] - backup * cosTheta;
    tip[1] = poly[1] - backup * sinTheta;
}

void ConfigureArrows(LineItem *l) {
    // A direction needs two points. With fewer, existing arrow pointers are left as they are.
    if (l->numPoints < 2) return;
    double w = Width(l);
    // The small additions keep shapeC from being 0 when both the third shape value and the width
    // are 0, since the next step divides by it.
    double shapeA = l->arrowShapeA + 0.001, shapeB = l->arrowShapeB + 0.001;
    // Half the width is added so that arrowShapeC measures how far the barbs stand out from the
    // line's edge rather than from its centre.
    double shapeC = l->arrowShapeC + w / 2.0 + 0.001;
    double fracHeight = (w / 2.0) / shapeC;
    // For shape 8 10 3 and width 2 this is 0.25 * 10 + 8 * 0.75 / 2 = 5.5, again without the 0.001
    // terms.
    double backup = fracHeight * shapeB + shapeA * (1.0 - fracHeight) / 2.0;
    double *c = l->coordPtr;
    if (l->arrow & ARROWS_FIRST) {
        BuildArrow(&l->firstArrowPtr, c, c + 2, shapeA, shapeB, shapeC, fracHeight, backup);
    }
    if (l->arrow & ARROWS_LAST) {
        double *end = c + 2 * l->numPoints - 2;
        BuildArrow(&l->lastArrowPtr, end, end - 2, shapeA, shapeB, shapeC, fracHeight, backup);
    }
}

// Works in stages: bare points, then the stipple offset, then the margins for width, miters and
// arrowheads. The offset has to be taken before the margins, or the pattern's anchor would move
// with the line width.
void ComputeLineBbox(LineItem *l) {
    Zu_Item *h = &l->header;
    ZuCanvas *c = ZuCanvasOf(l->canvas);
    if (l->coordPtr == nullptr || l->numPoints < 1 || ZuItemState(c, h) == ZU_STATE_HIDDEN) {
        // A line without points or in the hidden state gets an all -1 box.
        h->x1 = h->y1 = h->x2 = h->y2 = -1;
        return;
    }
    double width = Width(l);
    if (width < 1.0) width = 1.0;
    double *p = l->coordPtr;
    h->x1 = h->x2 = ZuCanvInt(p[0]);
    h->y1 = h->y2 = ZuCanvInt(p[1]);
    for (int i = 1; i < l->numPoints; i++) ZuIncludePoint(h, p + 2 * i);
    // The true tips count towards the anchor box, because coordPtr holds the shortened ends. The
    // complete arrowheads are added further down.
    if (l->firstArrowPtr) ZuIncludePoint(h, l->firstArrowPtr);
    if (l->lastArrowPtr) ZuIncludePoint(h, l->lastArrowPtr);

    Zu_TSOffset &ts = l->outline.tsoffset;
    if (ts.flags & ZU_OFFSET_INDEX) {
        // The flags word carries a coordinate index along with the index bit, and INT_MAX stands
        // for the end of the line.
        int index = ts.flags == INT_MAX ? 2 * l->numPoints : (ts.flags & ~ZU_OFFSET_INDEX);
        const double *point;
        // At either end the arrow's tip is preferred, as it is the end point the user gave.
        if (index <= 0) {
            point = l->firstArrowPtr ? l->firstArrowPtr : p;
        } else if (index >= 2 * l->numPoints) {
            point = l->lastArrowPtr ? l->lastArrowPtr : p + 2 * l->numPoints - 2;
        } else {
            // An odd index names a y value, so it is rounded down to its point's x: 5 becomes 4,
            // which is the third point.
            point = p + (index & ~1);
        }
        ts.xoffset = ZuCanvInt(point[0] + 0.5);
        ts.yoffset = ZuCanvInt(point[1] + 0.5);
    } else {
        ZuCanvOffsetFromBox(&ts, h->x1, h->y1, h->x2, h->y2);
    }

    // The full width is added on each side although half would cover a straight stroke.
    int i = ZuCanvInt(width + 0.5);
    h->x1 -= i;
    h->x2 += i;
    h->y1 -= i;
    h->y2 += i;
    // A single point has neither joins nor arrowheads, so one pixel of slack finishes the box.
    if (l->numPoints == 1) {
        h->x1 -= 1;
        h->x2 += 1;
        h->y1 -= 1;
        h->y2 += 1;
        return;
    }
    // The spike of a mitered corner can reach beyond the width margin, so each run of three
    // neighbouring points is checked for one.
    if (l->joinStyle == JoinMiter) {
        double miter[4];
        for (int k = 0; k + 2 < l->numPoints; k++) {
            if (ZuGetMiterPoints(p + 2 * k, p + 2 * k + 2, p + 2 * k + 4, width, miter,
                                 miter + 2)) {
                ZuIncludePoint(h, miter);
                ZuIncludePoint(h, miter + 2);
            }
        }
    }
    for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
        if (arrow == nullptr) continue;
        for (int k = 0; k < ptsInArrow; k++) ZuIncludePoint(h, arrow + 2 * k);
    }
    // A last pixel of slack on each side covers rounding when coordinates become pixels.
    h->x1 -= 1;
    h->x2 += 1;
    h->y1 -= 1;
    h->y2 += 1;
}

// Without arguments it reports the coordinates; otherwise it replaces them. Replacing rebuilds the
// arrowheads and the box, while reporting changes nothing in the item.
int LineCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
               Tcl_Obj *const objv[]) {
    auto *l = reinterpret_cast<LineItem *>(item);
    if (objc == 0) {
        std::vector<double> out(l->coordPtr, l->coordPtr + 2 * l->numPoints);
        if (!out.empty()) {
            // The copy gets the true ends from the arrow records, so the shortening stays
            // invisible to scripts.
            if (l->firstArrowPtr) {
                out[0] = l->firstArrowPtr[0];
                out[1] = l->firstArrowPtr[1];
            }
            if (l->lastArrowPtr) {
                out[out.size() - 2] = l->lastArrowPtr[0];
                out[out.size() - 1] = l->lastArrowPtr[1];
            }
        }
        ZuCanvSetCoordResult(interp, out.data(), static_cast<int>(out.size()));
        return TCL_OK;
    }
    int count;
    Tcl_Obj *const *words;
    if (ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) return TCL_ERROR;
    // Parity is tested before the minimum, so three coordinates are reported as an odd count
    // rather than as too few.
    if (count & 1) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", "LINE"},
                       "wrong # coordinates: expected an even number, got %d", count);
    }
    if (count < 4) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", "LINE"},
                       "wrong # coordinates: expected at least 4, got %d", count);
    }
    // The new values are parsed into their own array, so a bad word leaves the old line intact.
    double *coords = ZuAlloc<double>(static_cast<size_t>(count));
    if (ZuCanvGetCoords(interp, ZuCanvasOf(canvas), count, words, coords) != TCL_OK) {
        ZuFree(coords);
        return TCL_ERROR;
    }
    if (l->coordPtr) ZuFree(l->coordPtr);
    l->coordPtr = coords;
    l->numPoints = count / 2;
    // The records are dropped without restoring, since the ends they hold belong to the replaced
    // points.
    if (l->firstArrowPtr) ZuFree(l->firstArrowPtr);
    if (l->lastArrowPtr) ZuFree(l->lastArrowPtr);
    l->firstArrowPtr = l->lastArrowPtr = nullptr;
    if (l->arrow != ARROWS_NONE) ConfigureArrows(l);
    ComputeLineBbox(l);
    return TCL_OK;
}

// Applies options and then brings everything derived from them up to date: the state flag, both
// GCs, the arrowheads and the box. The order matters, because the arrowheads depend on the new
// width and the box on the new arrowheads.
int ConfigureLine(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[], int flags) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (Zu_ConfigureWidget(interp, c->core.zuwin, configSpecs, objc, objv,
                           reinterpret_cast<char *>(l), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Outline &o = l->outline;
    // The flag marks lines that look different while they are the current item. An active width
    // that is not larger has no effect in ResolveOutline, so it does not count here.
    if (o.activeWidth > o.width || o.activeDash.number != 0 || o.activeColor || o.activeStipple) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    XGCValues gcValues;
    unsigned long mask =
        static_cast<unsigned long>(Zu_ConfigOutlineGC(&gcValues, canvas, item, &o));
    GC newGC = nullptr, arrowGC = nullptr;
    // A zero mask means hidden or without colour. Both GCs then stay null, and DisplayLine returns
    // at once on a null outline.gc.
    if (mask != 0) {
        // Arrowheads need butt ends.
        if (l->arrow == ARROWS_NONE) {
            gcValues.cap_style = l->capStyle;
            // With arrowheads this bit stays unset, and the GC keeps X's default cap, CapButt.
            mask |= GCCapStyle;
        }
        gcValues.join_style = l->joinStyle;
        mask |= GCJoinStyle;
        newGC = Zu_GetGC(c->core.zuwin, mask, &gcValues);
        // Changed after the first GC has been obtained, so the two differ in line width alone.
        gcValues.line_width = 0;
        arrowGC = Zu_GetGC(c->core.zuwin, mask, &gcValues);
    }
    // The old GCs are released once their replacements exist.
    if (o.gc != nullptr) Zu_FreeGC(c->core.display, o.gc);
    if (l->arrowGC != nullptr) Zu_FreeGC(c->core.display, l->arrowGC);
    o.gc = newGC;
    l->arrowGC = arrowGC;
    // Values outside 1 to 100 are quietly corrected: 0 becomes 1 and 500 becomes 100.
    l->splineSteps = std::clamp(l->splineSteps, 1, 100);

    if (l->numPoints > 0 && ZuItemState(c, item) != ZU_STATE_HIDDEN) {
        // An arrowhead that has been switched off must give its true end back to coordPtr before
        // its record is freed, or the line would stay shortened.
        if (l->firstArrowPtr != nullptr && !(l->arrow & ARROWS_FIRST)) {
            l->coordPtr[0] = l->firstArrowPtr[0];
            l->coordPtr[1] = l->firstArrowPtr[1];
            ZuFree(l->firstArrowPtr);
            l->firstArrowPtr = nullptr;
        }
        if (l->lastArrowPtr != nullptr && !(l->arrow & ARROWS_LAST)) {
            int i = 2 * l->numPoints - 2;
            l->coordPtr[i] = l->lastArrowPtr[0];
            l->coordPtr[i + 1] = l->lastArrowPtr[1];
            ZuFree(l->lastArrowPtr);
            l->lastArrowPtr = nullptr;
        }
        // Arrowheads that remain are rebuilt in place from their saved tips, as the width or shape
        // may have changed.
        if (l->arrow != ARROWS_NONE) ConfigureArrows(l);
    }
    ComputeLineBbox(l);
    return TCL_OK;
}

// Also used by CreateLine to clean up after a failure, so it has to cope with a partly built item;
// hence the null tests. Zu_DeleteOutline runs first and clears the handles it frees before
// Zu_FreeOptions walks the same fields.
void DeleteLine(Zu_Canvas canvas, Zu_Item *item, Display *display) {
    auto *l = reinterpret_cast<LineItem *>(item);
    Zu_DeleteOutline(display, &l->outline);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(l), display, 0);
    if (l->coordPtr) ZuFree(l->coordPtr);
    if (l->arrowGC) Zu_FreeGC(display, l->arrowGC);
    if (l->firstArrowPtr) ZuFree(l->firstArrowPtr);
    if (l->lastArrowPtr) ZuFree(l->lastArrowPtr);
    l->coordPtr = l->firstArrowPtr = l->lastArrowPtr = nullptr;
    l->arrowGC = nullptr;
}

// Sets the defaults and the canvas before coordinates and options are read, because both steps use
// them. The pointers, numPoints and smooth are not set here and must arrive zeroed, since
// LineCoords frees the pointers that are not null.
int CreateLine(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
               Tcl_Obj *const objv[]) {
    auto *l = reinterpret_cast<LineItem *>(item);
    Zu_CreateOutline(&l->outline);
    l->canvas = canvas;
    l->capStyle = CapButt;
    l->joinStyle = JoinRound;
    l->arrow = ARROWS_NONE;
    l->arrowShapeA = 8.0f;
    l->arrowShapeB = 10.0f;
    l->arrowShapeC = 3.0f;
    l->splineSteps = 12;
    // The first word is taken as a coordinate without a test, so a line cannot begin with an
    // option.
    int i = ZuCanvSplitCoords(objc, objv, true);
    if (LineCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureLine(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteLine(canvas, item, ZuCanvasOf(canvas)->core.display);
    return TCL_ERROR;
}

// Converts the path to drawable coordinates, strokes it and fills the arrowheads over its ends.
// The GC changes made on the way have to be undone before returning.
void DisplayLine(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x, int y,
                 int width, int height) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (l->outline.gc == nullptr || l->numPoints < 1) return;
    // Up to 200 output points stay on the stack. The vector takes over beyond that and must live
    // as long as points refers to it.
    XPoint staticPoints[200];
    std::vector<XPoint> heap;
    XPoint *points = staticPoints;
    int numPoints;
    auto room = [&](int n) {
        if (n > 200) {
            heap.resize(static_cast<size_t>(n));
            points = heap.data();
        }
    };
    if (l->smooth != nullptr && l->numPoints > 2) {
        // Called without coordinates, coordProc just says how much room it needs; the second call
        // fills the array and returns the count.
        room(l->smooth->coordProc(canvas, nullptr, l->numPoints, l->splineSteps, nullptr, nullptr));
        numPoints = l->smooth->coordProc(canvas, l->coordPtr, l->numPoints, l->splineSteps, points,
                                         nullptr);
    } else {
        // Three slots are kept per input point: 66 points need 198 and fit on the stack, while 67
        // need 201 and use the heap.
        room(3 * l->numPoints);
        numPoints = ZuCanvTranslatePath(c, l->numPoints, l->coordPtr, 0, points);
    }
    // The fill of the arrowheads must share the line's stipple origin, or the patterns would not
    // meet.
    if (Zu_ChangeOutlineGC(canvas, item, &l->outline) && l->arrowGC != nullptr) {
        Zu_CanvasSetOffset(canvas, l->arrowGC, &l->outline.tsoffset);
    }
    // A single point is drawn as a round dot. Width 5 gives a 6 by 6 box that begins 2 pixels left
    // of and above the point.
    if (numPoints == 1) {
        int d = std::max(1, ZuCanvInt(Width(l) + 0.5));
        XFillArc(display, drawable, l->outline.gc, points[0].x - d / 2, points[0].y - d / 2,
                 static_cast<unsigned>(d + 1), static_cast<unsigned>(d + 1), 0, 64 * 360);
    } else if (numPoints > 1) {
        XDrawLines(display, drawable, l->outline.gc, points, numPoints, CoordModeOrigin);
    }
    for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
        if (arrow != nullptr) {
            ZuFillPolygon(canvas, arrow, ptsInArrow, display, drawable, l->arrowGC, nullptr);
        }
    }
    // Matches the Zu_ChangeOutlineGC call above and also returns the arrow GC's stipple origin to
    // zero.
    if (Zu_ResetOutlineGC(canvas, item, &l->outline) && l->arrowGC != nullptr) {
        XSetTSOrigin(display, l->arrowGC, 0, 0);
    }
}

// Returns the distance from the point to the painted line, 0 when it lies on it. A hidden or empty
// line answers 1.0e36, which is farther than a real item would be.
double LineToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *l = reinterpret_cast<LineItem *>(item);
    if (item->state == ZU_STATE_HIDDEN || l->numPoints == 0 || l->coordPtr == nullptr) {
        return 1.0e36;
    }
    double width = Width(l);
    double *points = l->coordPtr;
    int numPoints = l->numPoints;
    // Owns the smoothed points that the local pointer refers to, so it is declared out here to
    // last until the walk is over.
    std::unique_ptr<ZuSmoothedPoints> smoothed;
    if (l->smooth != nullptr && l->numPoints > 2) {
        smoothed = std::make_unique<ZuSmoothedPoints>(canvas, l->smooth, l->coordPtr, l->numPoints,
                                                      l->splineSteps);
        points = smoothed->points();
        numPoints = smoothed->count();
    }
    if (numPoints == 1) {
        // A single point is a disc: with width 4, a pointer 5 units from the centre is at distance
        // 3.
        double d = hypot(points[0] - pointPtr[0], points[1] - pointPtr[1]) - width / 2.0;
        return d < 0.0 ? 0.0 : d;
    }
    double best = 1.0e36;
    // Keeps the smallest distance so far and returns false at 0, since nothing can be nearer and
    // the walk may stop.
    auto take = [&](double d) {
        if (d <= 0.0) {
            best = 0.0;
            return false;
        }
        best = std::min(best, d);
        return true;
    };
    // The outline is visited in pieces: discs of the line's width around a point, and closed
    // polygons of five points for the flat parts.
    bool goOn = ZuWalkThickLine(
        points, numPoints, width, l->capStyle, l->joinStyle,
        [&](const double *p) {
            return take(hypot(p[0] - pointPtr[0], p[1] - pointPtr[1]) - width / 2.0);
        },
        [&](double *poly) { return take(ZuPolygonToPoint(poly, 5, pointPtr)); });
    // Arrowheads are tested when the body has not already given 0.
    if (goOn) {
        for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
            if (arrow != nullptr && !take(ZuPolygonToPoint(arrow, ptsInArrow, pointPtr))) break;
        }
    }
    return best;
}

// Returns -1 for a line outside the rectangle and 0 for one that overlaps its edge; a line fully
// inside gets a positive result.
int LineToArea(Zu_Canvas canvas, Zu_Item *item, double *rectPtr) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN || l->numPoints == 0 || l->coordPtr == nullptr) {
        return -1;
    }
    double width = Width(l);
    if (l->numPoints == 1) {
        // Half a unit is added to the radius, so width 4 is tested as a disc of radius 2.5.
        double r = (width + 1.0) / 2.0;
        double oval[4] = {l->coordPtr[0] - r, l->coordPtr[1] - r, l->coordPtr[0] + r,
                          l->coordPtr[1] + r};
        return ZuOvalToArea(oval, rectPtr);
    }
    double *points = l->coordPtr;
    int numPoints = l->numPoints;
    std::unique_ptr<ZuSmoothedPoints> smoothed;
    if (l->smooth != nullptr && l->numPoints > 2) {
        smoothed = std::make_unique<ZuSmoothedPoints>(canvas, l->smooth, l->coordPtr, l->numPoints,
                                                      l->splineSteps);
        points = smoothed->points();
        numPoints = smoothed->count();
    }
    int result = ZuThickPolyLineToArea(points, numPoints, std::max(width, 1.0), l->capStyle,
                                       l->joinStyle, rectPtr);
    if (result == 0) return 0;
    // The body lies wholly in or wholly out at this point. An arrowhead with another answer means
    // that the line crosses the edge.
    for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
        if (arrow != nullptr && ZuPolygonToArea(arrow, ptsInArrow, rectPtr) != result) return 0;
    }
    return result;
}

// Turns "end", "@x,y" or a number into an index into the coordinate array. Results are even, so
// they refer to the x of a point, and they range from 0 to 2 * numPoints.
int GetLineIndex(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, Tcl_Obj *obj, int *indexPtr) {
    auto *l = reinterpret_cast<LineItem *>(item);
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    auto bad = [&]() {
        return ZuError(interp, {"ZU", "CANVAS", "ITEM_INDEX", "LINE"}, "bad index \"%s\"", s);
    };
    // Accepts "e", "en" and "end". The result is one past the last coordinate, which is the place
    // to append in LineInsert.
    if (s[0] == 'e' && strncmp(s, "end", static_cast<size_t>(length)) == 0 && length <= 3) {
        *indexPtr = 2 * l->numPoints;
        return TCL_OK;
    }
    if (s[0] == '@') {
        char *end;
        double x = strtod(s + 1, &end);
        // Each number must really have been read and must end at the comma or at the end of the
        // string, so "@3" and "@3,4z" are rejected.
        if (end == s + 1 || *end != ',') return bad();
        const char *ys = end + 1;
        double y = strtod(ys, &end);
        if (end == ys || *end != '\0') return bad();
        double best = 1.0e36;
        *indexPtr = 0;
        for (int i = 0; i < l->numPoints; i++) {
            double d = hypot(l->coordPtr[2 * i] - x, l->coordPtr[2 * i + 1] - y);
            // The strict comparison keeps the first of several equally near points.
            if (d < best) {
                best = d;
                *indexPtr = 2 * i;
            }
        }
        return TCL_OK;
    }
    int i;
    if (Tcl_GetIntFromObj(nullptr, obj, &i) != TCL_OK) return bad();
    // Rounds down to an even index, negative numbers included: 7 becomes 6, and -1 becomes -2 and
    // is then raised to 0.
    i &= -2;
    *indexPtr = std::clamp(i, 0, 2 * l->numPoints);
    return TCL_OK;
}

// Reads insertion data: a list of an even, non-zero number of doubles.
bool ReadPoints(Tcl_Obj *obj, std::vector<double> &out) {
    // Null interpreters are passed because the caller ignores bad data without a message. After a
    // false result the contents of out are not to be used.
    int objc;
    Tcl_Obj **objv;
    if (obj == nullptr || Tcl_ListObjGetElements(nullptr, obj, &objc, &objv) != TCL_OK ||
        objc == 0 || (objc & 1)) {
        return false;
    }
    out.resize(static_cast<size_t>(objc));
    for (int i = 0; i < objc; i++) {
        if (Tcl_GetDoubleFromObj(nullptr, objv[i], &out[static_cast<size_t>(i)]) != TCL_OK) {
            return false;
        }
    }
    return true;
}

// Inserts points before an index and redraws just the stretch affected where possible. It restores
// the true ends, builds a new array, notes the old arrowheads' area, and then makes new
// arrowheads.
void LineInsert(Zu_Canvas canvas, Zu_Item *item, int beforeThis, Tcl_Obj *obj) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    std::vector<double> add;
    if (!ReadPoints(obj, add)) return;
    int objc = static_cast<int>(add.size());
    int length = 2 * l->numPoints;
    // The index should be even, as GetLineIndex delivers it; an odd one would split a point's x
    // from its y.
    beforeThis = std::clamp(beforeThis, 0, length);
    double *oldFirst = l->firstArrowPtr, *oldLast = l->lastArrowPtr;
    // Clearing the fields makes ConfigureArrows start new records from the present ends, while the
    // locals keep the old shapes for the damage box.
    l->firstArrowPtr = l->lastArrowPtr = nullptr;
    if (oldFirst && length > 0) {
        l->coordPtr[0] = oldFirst[0];
        l->coordPtr[1] = oldFirst[1];
    }
    if (oldLast && length > 0) {
        l->coordPtr[length - 2] = oldLast[0];
        l->coordPtr[length - 1] = oldLast[1];
    }
    double *coords = ZuAlloc<double>(static_cast<size_t>(length + objc));
    // Inserting two values at index 2 of four copies two old values, then the two new ones, then
    // the remaining two.
    if (beforeThis > 0)
        memcpy(coords, l->coordPtr, sizeof(double) * static_cast<size_t>(beforeThis));
    memcpy(coords + beforeThis, add.data(), sizeof(double) * static_cast<size_t>(objc));
    if (length > beforeThis) {
        memcpy(coords + beforeThis + objc, l->coordPtr + beforeThis,
               sizeof(double) * static_cast<size_t>(length - beforeThis));
    }
    if (l->coordPtr) ZuFree(l->coordPtr);
    l->coordPtr = coords;
    int newLength = length + objc;
    l->numPoints = newLength / 2;

    Box damage;
    bool partial = newLength > 3 && ZuItemState(c, item) != ZU_STATE_HIDDEN;
    int lo = 0, hi = 0;
    if (partial) {
        // Only the changed stretch: the new points and their neighbours.
        item->redraw_flags |= ZU_ITEM_DONT_REDRAW;
        // Smoothing spreads a change over more of the curve, so two neighbouring points are taken
        // on each side instead of one.
        int n = l->smooth ? 4 : 2;
        lo = std::max(0, beforeThis - n);
        // For a straight line of 12 values with one point inserted at 6, lo is 4 and hi is min(12,
        // 8) = 8, so three points are damaged.
        hi = std::min(newLength - 2, beforeThis + objc - 2 + n);
        for (int i = lo; i <= hi; i += 2) damage.Add(coords + i);
        // An old arrowhead has to be erased if the changed stretch touches its end of the line.
        if (lo == 0) damage.AddArrow(oldFirst);
        if (hi == newLength - 2) damage.AddArrow(oldLast);
    }
    if (oldFirst) ZuFree(oldFirst);
    if (oldLast) ZuFree(oldLast);
    if (l->arrow != ARROWS_NONE) ConfigureArrows(l);
    if (partial) {
        // The new arrowheads may cover other ground than the old ones, so both go into the box
        // before it is reported.
        if (lo == 0) damage.AddArrow(l->firstArrowPtr);
        if (hi == newLength - 2) damage.AddArrow(l->lastArrowPtr);
        damage.Damage(canvas, Width(l));
    }
    ComputeLineBbox(l);
}

// Removes the points from first to last inclusive. As in LineInsert, the true ends come back first
// and the redraw is limited to the neighbourhood if the change leaves part of the line alone.
void LineDeleteCoords(Zu_Canvas canvas, Zu_Item *item, int first, int last) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    int length = 2 * l->numPoints;
    // Indices go down to the x of their point, so first 2 and last 3 both become 2 and remove one
    // whole point.
    first &= -2;
    last &= -2;
    if (first < 0) first = 0;
    if (last >= length) last = length - 2;
    // This also covers a line without points: last becomes -2 while first is 0, so the writes to
    // the ends below have a point to go to.
    if (first > last) return;
    double *oldFirst = l->firstArrowPtr, *oldLast = l->lastArrowPtr;
    l->firstArrowPtr = l->lastArrowPtr = nullptr;
    if (oldFirst) {
        l->coordPtr[0] = oldFirst[0];
        l->coordPtr[1] = oldFirst[1];
    }
    if (oldLast) {
        l->coordPtr[length - 2] = oldLast[0];
        l->coordPtr[length - 1] = oldLast[1];
    }
    int n = l->smooth ? 4 : 2;
    int first1 = first - n, last1 = last + n;
    Box damage;
    // If the stretch with its neighbours reaches both ends, the redraw is left to the canvas as
    // usual.
    bool partial = (first1 > 0 || last1 < length - 2) && ZuItemState(c, item) != ZU_STATE_HIDDEN;
    if (partial) {
        item->redraw_flags |= ZU_ITEM_DONT_REDRAW;
        // The old positions must be recorded now, because the move below overwrites them.
        for (int i = std::max(0, first1); i <= std::min(length - 2, last1); i += 2) {
            damage.Add(l->coordPtr + i);
        }
        if (first1 <= 0) damage.AddArrow(oldFirst);
        if (last1 >= length - 2) damage.AddArrow(oldLast);
    }
    // last names the x of the last point to go, so its pair is added: first 2 and last 4 remove
    // four values, or two points.
    int count = last + 2 - first;
    // The tail moves down within the same array, which keeps its size; numPoints alone says how
    // much is in use.
    memmove(l->coordPtr + first, l->coordPtr + last + 2,
            sizeof(double) * static_cast<size_t>(length - last - 2));
    l->numPoints -= count / 2;
    if (oldFirst) ZuFree(oldFirst);
    if (oldLast) ZuFree(oldLast);
    if (l->arrow != ARROWS_NONE) ConfigureArrows(l);
    if (partial) {
        // The limits for the new arrowheads are one point wider than those for the old ones above.
        if (first1 <= 2) damage.AddArrow(l->firstArrowPtr);
        if (last1 >= length - 4) damage.AddArrow(l->lastArrowPtr);
        damage.Damage(canvas, Width(l));
    }
    // If no point is left, this gives the item the -1 box.
    ComputeLineBbox(l);
}

// Arrowheads keep their size under scaling. The true ends are restored, the bare points scaled,
// and new arrowheads built from the result. With origin 10 and factor 2, x = 15 becomes 20.
void ScaleLine(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
               double scaleY) {
    auto *l = reinterpret_cast<LineItem *>(item);
    RestoreEnds(l);
    for (int i = 0; i < l->numPoints; i++) {
        double *p = l->coordPtr + 2 * i;
        p[0] = originX + scaleX * (p[0] - originX);
        p[1] = originY + scaleY * (p[1] - originY);
    }
    if (l->arrow != ARROWS_NONE) ConfigureArrows(l);
    ComputeLineBbox(l);
}

// A shift changes neither direction nor shape, so the arrow records move along with the points and
// need no rebuilding. Moving both keeps the saved tips in step with the shortened ends.
void TranslateLine(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *l = reinterpret_cast<LineItem *>(item);
    for (int i = 0; i < l->numPoints; i++) {
        l->coordPtr[2 * i] += deltaX;
        l->coordPtr[2 * i + 1] += deltaY;
    }
    for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
        if (arrow == nullptr) continue;
        for (int i = 0; i < ptsInArrow; i++) {
            arrow[2 * i] += deltaX;
            arrow[2 * i + 1] += deltaY;
        }
    }
    ComputeLineBbox(l);
}

// LineToPostscript --
//   The path (smoothed with the method's own curves), stroked with the
//   outline of the item's state, and the arrowheads filled in its colour.
int LineToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *l = reinterpret_cast<LineItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    // The prepass has nothing to collect for a line, so output is written on the real pass alone.
    if (prepass || l->numPoints < 1 || l->coordPtr == nullptr) return TCL_OK;
    XColor *color =
        ZuByState(c, item, l->outline.color, l->outline.activeColor, l->outline.disabledColor);
    Pixmap stipple = ZuByState(c, item, l->outline.stipple, l->outline.activeStipple,
                               l->outline.disabledStipple);
    if (color == nullptr) return TCL_OK;
    if (l->numPoints == 1) {
        // The radius is half the rounded width and at least 0.5: width 5 gives 2.5.
        double r = std::max(1.0, static_cast<double>(ZuCanvInt(Width(l) + 0.5))) / 2.0;
        ZuPsPrintf(interp, "%.15g %.15g %.15g 0 360 arc closepath\n", l->coordPtr[0],
                   Zu_CanvasPsY(canvas, l->coordPtr[1]), r);
        return ZuCanvPsFill(interp, canvas, color, stipple, false);
    }
    // A smoothing method without its own PostScript procedure falls back to the straight path
    // through the stored points.
    if (l->smooth != nullptr && l->numPoints > 2 && l->smooth->postscriptProc != nullptr) {
        l->smooth->postscriptProc(interp, canvas, l->coordPtr, l->numPoints, l->splineSteps);
    } else {
        Zu_CanvasPsPath(interp, canvas, l->coordPtr, l->numPoints);
    }
    // X numbers caps from CapButt = 1 and PostScript from 0, hence the subtraction. The join
    // numbers agree in both. The path must already be in place, as the outline call that follows
    // strokes it.
    ZuPsPrintf(interp, "%d setlinecap\n%d setlinejoin\n", l->capStyle - CapButt, l->joinStyle);
    if (Zu_CanvasPsOutline(canvas, item, &l->outline) != TCL_OK) return TCL_ERROR;
    for (double *arrow : {l->firstArrowPtr, l->lastArrowPtr}) {
        if (arrow == nullptr) continue;
        // Each arrowhead is a path of its own, started after the line has been stroked, and it is
        // filled in the colour chosen for the item's state.
        Zu_CanvasPsPath(interp, canvas, arrow, ptsInArrow);
        ZuPsAppend(interp, "closepath\n");
        if (ZuCanvPsFill(interp, canvas, color, stipple, false) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

}  // namespace

// The entries are matched by position, so the order must follow Zu_ItemType. Null stands for
// operations that a line does not offer.
Zu_ItemType zuLineType = {"line",
                          sizeof(LineItem),
                          CreateLine,
                          configSpecs,
                          ConfigureLine,
                          LineCoords,
                          DeleteLine,
                          DisplayLine,
                          ZU_CONFIG_OBJS_ITEM | ZU_MOVABLE_POINTS,
                          LineToPoint,
                          LineToArea,
                          LineToPostscript,
                          ScaleLine,
                          TranslateLine,
                          GetLineIndex,
                          nullptr,
                          nullptr,
                          LineInsert,
                          LineDeleteCoords,
                          nullptr,
                          nullptr,
                          0,
                          nullptr,
                          nullptr};
