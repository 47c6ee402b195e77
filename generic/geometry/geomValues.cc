// geomValues.cc -- the few value forms the geometry managers read: screen
// distances, pad amounts (one distance or a pair), and anchors, plus the
// placement of content inside a window by an anchor.

#include "zuInt.h"

#include <cmath>
#include <cstdlib>

namespace {

// The position of each name is its anchor value: ZuGeomGetAnchor hands out the index and
// ZuGeomNameOfAnchor looks it up again. The order must therefore match the ZU_GEOM_ANCHOR
// constants, with "center" last because it serves as the upper bound there.
const char *const anchorNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "center", nullptr};

// ParseDistance --
//   Reads "number ?unit?" (units c, i, m, p) into pixels of zuwin's screen,
//   rounded half away from zero. Only white space may follow the unit.
bool ParseDistance(Zu_Window zuwin, const char *string, double *pixelsPtr) {
    char *end;
    double d = strtod(string, &end);
    // strtod leaves end at the start when it read no number, so an empty word or "abc" fails here.
    if (end == string) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') end++;
    double mmPerUnit = 0.0;
    switch (*end) {
        case '\0': break;
        case 'c': mmPerUnit = 10.0; end++; break;
        case 'i': mmPerUnit = 25.4; end++; break;
        case 'm': mmPerUnit = 1.0; end++; break;
        case 'p': mmPerUnit = 25.4 / 72.0; end++; break;
        default: return false;
    }
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') end++;
    if (*end != '\0') return false;
    // strtod also accepts "inf" and "nan". They must stop here, because a NaN would pass both
    // range comparisons in ZuGeomGetPixels.
    if (!std::isfinite(d)) return false;
    if (mmPerUnit != 0.0) {
        Screen *screen = Zu_Screen(zuwin);
        // Millimetres times pixels per millimetre. On a screen 1000 pixels and 254 mm wide, "1i"
        // gives 25.4 * 1000 / 254 = 100 pixels. A bare number skips this step, being in pixels
        // already.
        d = d * mmPerUnit * WidthOfScreen(screen) / WidthMMOfScreen(screen);
    }
    *pixelsPtr = d;
    return true;
}

}  // namespace

int ZuGeomGetPixels(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, int *intPtr) {
    double d;
    const char *string = Tcl_GetString(objPtr);
    // The range is tested before the cast, since converting a double that does not fit into an int
    // is undefined. The rounding happens below: 2.5 becomes 3 and -2.5 becomes -3.
    if (!ParseDistance(zuwin, string, &d) || d > INT_MAX || d < INT_MIN) {
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"", string);
    }
    *intPtr = static_cast<int>(d < 0 ? d - 0.5 : d + 0.5);
    return TCL_OK;
}

int ZuGeomParsePad(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *specObj, int *halfPtr,
                   int *allPtr) {
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(nullptr, specObj, &objc, &objv) != TCL_OK || objc < 1 ||
        objc > 2) {
        return ZuError(interp, {"ZU", "VALUE", "PADDING", "PARTS"},
                       "wrong number of parts to pad specification");
    }
    int first, second;
    // The inner call gets no interp, as the message that names the pad value is made here.
    if (ZuGeomGetPixels(nullptr, zuwin, objv[0], &first) != TCL_OK || first < 0) {
        return ZuError(interp, {"ZU", "VALUE", "PADDING", "DIST"},
                       "bad pad value \"%s\": must be positive screen distance",
                       Tcl_GetString(objv[0]));
    }
    if (objc == 2) {
        if (ZuGeomGetPixels(nullptr, zuwin, objv[1], &second) != TCL_OK || second < 0) {
            return ZuError(interp, {"ZU", "VALUE", "PADDING", "DIST"},
                           "bad 2nd pad value \"%s\": must be positive screen distance",
                           Tcl_GetString(objv[1]));
        }
    } else {
        second = first;
    }
    // Nothing is stored until both parts have passed. "4" gives half 4 and all 8, while "3 5"
    // gives half 3 and all 8. halfPtr may be null, allPtr may not.
    if (halfPtr) *halfPtr = first;
    *allPtr = first + second;
    return TCL_OK;
}

Tcl_Obj *ZuGeomAppendPad(Tcl_Obj *listObj, const char *switchName, int halfPad, int allPad) {
    Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewStringObj(switchName, -1));
    // The reverse of ZuGeomParsePad: 4 of 8 is written as the single number 4, and 3 of 8 as the
    // pair 3 5.
    if (halfPad * 2 == allPad) {
        Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewIntObj(halfPad));
    } else {
        Tcl_Obj *pair[2] = {Tcl_NewIntObj(halfPad), Tcl_NewIntObj(allPad - halfPad)};
        Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewListObj(2, pair));
    }
    return listObj;
}

int ZuGeomGetAnchor(Tcl_Interp *interp, Tcl_Obj *objPtr, int *anchorPtr) {
    // With flags 0 Tcl accepts unique abbreviations, so "c" means center, and an exact match such
    // as "n" wins over "ne" and "nw".
    return Tcl_GetIndexFromObj(interp, objPtr, anchorNames, "anchor", 0, anchorPtr);
}

const char *ZuGeomNameOfAnchor(int anchor) {
    if (anchor < 0 || anchor > ZU_GEOM_ANCHOR_CENTER) return "unknown anchor position";
    return anchorNames[anchor];
}

void ZuGeomComputeAnchor(int anchor, Zu_Window zuwin, int padX, int padY, int innerWidth,
                         int innerHeight, int *xPtr, int *yPtr) {
    // Padding moves the content away from the side it is anchored to and is ignored on a centred
    // axis. In a window 200 wide with borders of 2, content 100 wide is centred at 2 + (200 - 100
    // - 4) / 2 = 50.
    const ZuWindow *w = ZuWin(zuwin);
    int width = w->changes.width, height = w->changes.height;
    switch (anchor) {
        case ZU_GEOM_ANCHOR_NW:
        case ZU_GEOM_ANCHOR_W:
        case ZU_GEOM_ANCHOR_SW: *xPtr = w->internalBorderLeft + padX; break;
        case ZU_GEOM_ANCHOR_N:
        case ZU_GEOM_ANCHOR_CENTER:
        case ZU_GEOM_ANCHOR_S:
            *xPtr = w->internalBorderLeft +
                    (width - innerWidth - w->internalBorderLeft - w->internalBorderRight) / 2;
            break;
        default: *xPtr = width - innerWidth - w->internalBorderRight - padX; break;
    }
    switch (anchor) {
        case ZU_GEOM_ANCHOR_NW:
        case ZU_GEOM_ANCHOR_N:
        case ZU_GEOM_ANCHOR_NE: *yPtr = w->internalBorderTop + padY; break;
        case ZU_GEOM_ANCHOR_W:
        case ZU_GEOM_ANCHOR_CENTER:
        case ZU_GEOM_ANCHOR_E:
            *yPtr = w->internalBorderTop +
                    (height - innerHeight - w->internalBorderTop - w->internalBorderBottom) / 2;
            break;
        default: *yPtr = height - innerHeight - w->internalBorderBottom - padY; break;
    }
}
