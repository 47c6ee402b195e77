// anchored.cc -- what the bitmap, image and window items share: one point
// placed by an anchor, its coordinate words, its box and the area test.

#include "zuInt.h"

#include <cmath>

// Handles items placed by one point and an anchor: reads or reports that point, scales it, turns
// it into a box, and tests the box against points and areas. A caller first splits the leading
// coordinate words from the options, then parses them, then computes the box stored in the item
// header. The distance and area tests read only that stored box, so it must be recomputed after
// the point, size or anchor changes.
int ZuAnchoredSplit(int objc, Tcl_Obj *const objv[]) {
    if (objc <= 1) return objc;
    const char *second = Tcl_GetString(objv[1]);
    if (second[0] == '-' && second[1] >= 'a' && second[1] <= 'z') return 1;
    return 2;
}

// No words reports the current point; one word is taken as a list that must hold two coordinates;
// two words are the coordinates themselves.
int ZuAnchoredCoords(Tcl_Interp *interp, Zu_Canvas canvas, int objc, Tcl_Obj *const objv[],
                     const char *kind, double *xPtr, double *yPtr) {
    if (objc == 0) {
        double xy[2] = {*xPtr, *yPtr};
        ZuCanvSetCoordResult(interp, xy, 2);
        return TCL_OK;
    }
    Tcl_Obj *const *words = objv;
    int count = objc;
    if (objc == 1) {
        if (ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) return TCL_ERROR;
        if (count != 2) {
            return ZuError(interp, {"ZU", "CANVAS", "COORDS", kind},
                           "wrong # coordinates: expected 2, got %d", count);
        }
    } else if (objc != 2) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", kind},
                       "wrong # coordinates: expected 0 or 2, got %d", objc);
    }
    // Parsing into a local array leaves the caller's point untouched when either coordinate is
    // bad.
    double point[2];
    if (ZuCanvGetCoords(interp, ZuCanvasOf(canvas), 2, words, point) != TCL_OK) return TCL_ERROR;
    *xPtr = point[0];
    *yPtr = point[1];
    return TCL_OK;
}

void ZuAnchoredScale(double *xPtr, double *yPtr, double originX, double originY, double scaleX,
                     double scaleY) {
    *xPtr = originX + scaleX * (*xPtr - originX);
    *yPtr = originY + scaleY * (*yPtr - originY);
}

// Canvas y grows downwards, so a southern anchor moves the box up by its height. A 21x10 item
// centred on (100, 50) gets 90,45 to 111,55, as 21 / 2 drops the half.
void ZuAnchoredBox(Zu_Item *item, double x, double y, int width, int height, Zu_Anchor anchor,
                   bool hasContent, int emptySize) {
    int ix = ZuCanvRound(x), iy = ZuCanvRound(y);
    // Without content the anchor is ignored and the box is a square of emptySize from the point.
    if (!hasContent) {
        item->x1 = ix;
        item->y1 = iy;
        item->x2 = ZuCanvAdd(ix, emptySize);
        item->y2 = ZuCanvAdd(iy, emptySize);
        return;
    }
    switch (anchor) {
    case ZU_ANCHOR_N: ix -= width / 2; break;
    case ZU_ANCHOR_NE: ix -= width; break;
    case ZU_ANCHOR_E:
        ix -= width;
        iy -= height / 2;
        break;
    case ZU_ANCHOR_SE:
        ix -= width;
        iy -= height;
        break;
    case ZU_ANCHOR_S:
        ix -= width / 2;
        iy -= height;
        break;
    case ZU_ANCHOR_SW: iy -= height; break;
    case ZU_ANCHOR_W: iy -= height / 2; break;
    case ZU_ANCHOR_NW: break;
    case ZU_ANCHOR_CENTER:
        ix -= width / 2;
        iy -= height / 2;
        break;
    }
    item->x1 = ix;
    item->y1 = iy;
    item->x2 = ZuCanvAdd(ix, width);
    item->y2 = ZuCanvAdd(iy, height);
}

// Gives the lower left corner for PostScript, where y grows upwards: northern anchors subtract the
// height and southern ones leave y alone.
void ZuAnchoredPsCorner(Zu_Canvas canvas, double x, double y, int width, int height,
                        Zu_Anchor anchor, double *xPtr, double *yPtr) {
    double w = width, h = height;
    y = Zu_CanvasPsY(canvas, y);
    switch (anchor) {
    case ZU_ANCHOR_N:
        x -= w / 2.0;
        y -= h;
        break;
    case ZU_ANCHOR_NE:
        x -= w;
        y -= h;
        break;
    case ZU_ANCHOR_E:
        x -= w;
        y -= h / 2.0;
        break;
    case ZU_ANCHOR_SE: x -= w; break;
    case ZU_ANCHOR_S: x -= w / 2.0; break;
    case ZU_ANCHOR_SW: break;
    case ZU_ANCHOR_W: y -= h / 2.0; break;
    case ZU_ANCHOR_NW: y -= h; break;
    case ZU_ANCHOR_CENTER:
        x -= w / 2.0;
        y -= h / 2.0;
        break;
    }
    *xPtr = x;
    *yPtr = y;
}

// Distance to the box, 0 inside it. For a box from 10 to 20 both ways, (23, 24) gives hypot(3, 4)
// = 5; inset pulls in the right and bottom edges only.
double ZuAnchoredToPoint(const Zu_Item *item, const double *pointPtr, int inset) {
    double x1 = item->x1, y1 = item->y1, x2 = item->x2 - inset, y2 = item->y2 - inset;
    double px = pointPtr[0], py = pointPtr[1];
    double dx = px < x1 ? x1 - px : (px > x2 ? px - x2 : 0.0);
    double dy = py < y1 ? y1 - py : (py > y2 ? py - y2 : 0.0);
    return hypot(dx, dy);
}

double ZuAnchoredPointProc(Zu_Canvas, Zu_Item *item, double *pointPtr) {
    return ZuAnchoredToPoint(item, pointPtr, 0);
}

int ZuAnchoredAreaProc(Zu_Canvas, Zu_Item *item, double *rectPtr) {
    return ZuAnchoredToArea(item, rectPtr);
}

// Returns -1 for outside, 1 for enclosed, 0 for overlap. Merely touching edges count as outside.
int ZuAnchoredToArea(const Zu_Item *item, const double *rectPtr) {
    if (rectPtr[2] <= item->x1 || rectPtr[0] >= item->x2 || rectPtr[3] <= item->y1 ||
        rectPtr[1] >= item->y2) {
        return -1;
    }
    if (rectPtr[0] <= item->x1 && rectPtr[1] <= item->y1 && rectPtr[2] >= item->x2 &&
        rectPtr[3] >= item->y2) {
        return 1;
    }
    return 0;
}
