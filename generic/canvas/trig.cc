// trig.cc -- geometry of canvas items: distances and area tests for
// segments, thick polylines, polygons and ovals, miter and butt corners,
// and the point generators behind -smooth (Bezier and raw curves), plus
// polygon filling in drawable coordinates.

#include "zuInt.h"

#include <cmath>

namespace {

// The rectangle is closed: a point exactly on an edge counts as inside. The corners must be
// ordered, r[0] <= r[2] and r[1] <= r[3], or no point is ever inside.
bool InRect(const double p[2], const double r[4]) {
    return p[0] >= r[0] && p[0] <= r[2] && p[1] >= r[1] && p[1] <= r[3];
}

// Emits one point to whichever output is present.
void Emit(Zu_Canvas canvas, XPoint *xPoints, double *dblPoints, int i, double x, double y) {
    // xPoints wins when both outputs are given, so dblPoints must be valid whenever xPoints is
    // null. The index i counts points, which is why the double output uses 2 * i.
    if (xPoints != nullptr) {
        Zu_CanvasDrawableCoords(canvas, x, y, &xPoints[i].x, &xPoints[i].y);
    } else {
        dblPoints[2 * i] = x;
        dblPoints[2 * i + 1] = y;
    }
}

// Emits a Bezier segment: numSteps points (the start is not emitted).
int EmitBezier(Zu_Canvas canvas, double control[8], int numSteps, XPoint *xPoints,
               double *dblPoints, int at) {
    if (xPoints != nullptr) {
        ZuBezierScreenPoints(canvas, control, numSteps, xPoints + at);
    } else {
        ZuBezierPoints(control, numSteps, dblPoints + 2 * at);
    }
    // The callers add this count to their output position, so it must equal the number of points
    // just written.
    return numSteps;
}

}  // namespace

// Finds the point (x, y) of the segment nearest to pointPtr and returns the distance to it.
// Vertical and horizontal segments are handled apart because the slopes m1 and m2 below would
// divide by zero. A segment of zero length takes the first branch, where lo equals hi, and so
// gives the distance to that one point.
double ZuLineToPoint(double end1Ptr[], double end2Ptr[], double pointPtr[]) {
    double x, y;
    if (end1Ptr[0] == end2Ptr[0]) {
        x = end1Ptr[0];
        double lo = std::min(end1Ptr[1], end2Ptr[1]), hi = std::max(end1Ptr[1], end2Ptr[1]);
        y = std::clamp(pointPtr[1], lo, hi);
    } else if (end1Ptr[1] == end2Ptr[1]) {
        y = end1Ptr[1];
        double lo = std::min(end1Ptr[0], end2Ptr[0]), hi = std::max(end1Ptr[0], end2Ptr[0]);
        x = std::clamp(pointPtr[0], lo, hi);
    } else {
        // Project the point on the segment's line, then clamp to its ends.
        double m1 = (end2Ptr[1] - end1Ptr[1]) / (end2Ptr[0] - end1Ptr[0]);
        double b1 = end1Ptr[1] - m1 * end1Ptr[0];
        // The perpendicular through the point meets the segment's line at (x, y). For the segment
        // (0,0)-(4,4) and the point (4,0): m1 = 1, b1 = 0, m2 = -1, b2 = 4, so x = y = 2 and the
        // distance is about 2.83.
        double m2 = -1.0 / m1;
        double b2 = pointPtr[1] - m2 * pointPtr[0];
        x = (b2 - b1) / (m1 - m2);
        y = m1 * x + b1;
        // The line is not vertical here, so comparing x alone tells whether the foot of the
        // perpendicular lies beyond an end.
        if (end1Ptr[0] > end2Ptr[0]) {
            if (x > end1Ptr[0]) {
                x = end1Ptr[0];
                y = end1Ptr[1];
            } else if (x < end2Ptr[0]) {
                x = end2Ptr[0];
                y = end2Ptr[1];
            }
        } else {
            if (x > end2Ptr[0]) {
                x = end2Ptr[0];
                y = end2Ptr[1];
            } else if (x < end1Ptr[0]) {
                x = end1Ptr[0];
                y = end1Ptr[1];
            }
        }
    }
    return hypot(pointPtr[0] - x, pointPtr[1] - y);
}

// Returns 1 when the segment is wholly inside the rectangle, 0 when it is partly inside, and -1
// when it is wholly outside. The other area tests here use the same three values and compare them
// directly.
int ZuLineToArea(double end1Ptr[], double end2Ptr[], double rectPtr[]) {
    bool inside1 = InRect(end1Ptr, rectPtr), inside2 = InRect(end2Ptr, rectPtr);
    if (inside1 != inside2) return 0;
    if (inside1) return 1;
    // Both ends outside: does the segment cross the rectangle?
    if (end1Ptr[0] == end2Ptr[0]) {
        // Neither end is inside, so with x in range the segment crosses only if its ends lie on
        // opposite sides, and testing against one edge is enough. For rectangle y 0 to 10, ends at
        // -5 and 20 differ and give 0, while ends at 12 and 20 agree and fall through to -1.
        if (rectPtr[0] <= end1Ptr[0] && end1Ptr[0] <= rectPtr[2] &&
            ((end1Ptr[1] >= rectPtr[1]) != (end2Ptr[1] >= rectPtr[1]))) {
            return 0;
        }
    } else if (end1Ptr[1] == end2Ptr[1]) {
        if (rectPtr[1] <= end1Ptr[1] && end1Ptr[1] <= rectPtr[3] &&
            ((end1Ptr[0] >= rectPtr[0]) != (end2Ptr[0] >= rectPtr[0]))) {
            return 0;
        }
    } else {
        // The slope is finite and not zero here, so both the product with m and the division by m
        // further down are defined.
        double m = (end2Ptr[1] - end1Ptr[1]) / (end2Ptr[0] - end1Ptr[0]);
        double low = std::min(end1Ptr[0], end2Ptr[0]), high = std::max(end1Ptr[0], end2Ptr[0]);
        // Left and right edges.
        for (double x : {rectPtr[0], rectPtr[2]}) {
            double y = end1Ptr[1] + (x - end1Ptr[0]) * m;
            // The crossing must lie both within the segment's own span and within the rectangle's
            // edge; either test alone would accept points on the extended line.
            if (x >= low && x <= high && y >= rectPtr[1] && y <= rectPtr[3]) return 0;
        }
        // Top and bottom edges.
        double lowY = std::min(end1Ptr[1], end2Ptr[1]), highY = std::max(end1Ptr[1], end2Ptr[1]);
        for (double y : {rectPtr[1], rectPtr[3]}) {
            double x = end1Ptr[0] + (y - end1Ptr[1]) / m;
            if (y >= lowY && y <= highY && x >= rectPtr[0] && x <= rectPtr[2]) return 0;
        }
    }
    return -1;
}

// The first point sets the expected answer, and every cap, joint and segment shape from
// ZuWalkThickLine must then agree with it. The first shape that differs stops the walk and gives
// 0. At least one point is needed; with exactly one, no shape is visited and the state of that
// bare point is returned.
int ZuThickPolyLineToArea(double *coordPtr, int numPoints, double width, int capStyle,
                          int joinStyle, double *rectPtr) {
    double radius = width / 2.0;
    int inside = InRect(coordPtr, rectPtr) ? 1 : -1;
    bool same = ZuWalkThickLine(
        coordPtr, numPoints, width, capStyle, joinStyle,
        [&](const double *p) {
            // Round caps and joins are circles of half the line width, passed on as their bounding
            // box.
            double oval[4] = {p[0] - radius, p[1] - radius, p[0] + radius, p[1] + radius};
            return ZuOvalToArea(oval, rectPtr) == inside;
        },
        [&](double *poly) { return ZuPolygonToArea(poly, 5, rectPtr) == inside; });
    return same ? inside : 0;
}

// Returns 0 for a point inside by the even-odd rule, else the distance to the nearest edge. Only
// edges between consecutive points are seen, so the caller must repeat the first point at the end
// to close the shape.
double ZuPolygonToPoint(double *polyPtr, int numPoints, double *pointPtr) {
    double bestDist = 1.0e36;
    int intersections = 0;
    double px = pointPtr[0], py = pointPtr[1];
    for (int i = 0; i + 1 < numPoints; i++) {
        double *a = polyPtr + 2 * i, *b = a + 2;
        double dist = ZuLineToPoint(a, b, pointPtr);
        if (dist < bestDist) bestDist = dist;
        // A vertical ray from the point towards increasing y crosses this
        // edge when the point's x is in [smaller x, larger x) and the edge
        // lies beyond the point there. Vertical edges never count.
        if (a[0] == b[0]) continue;
        double lo = std::min(a[0], b[0]), hi = std::max(a[0], b[0]);
        // The half-open range counts a shared vertex once: with edges spanning x 0 to 5 and 5 to
        // 10, a ray at x = 5 meets only the second.
        if (px < lo || px >= hi) continue;
        double y = a[1] + (px - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
        if (y > py) intersections++;
    }
    // An area that the outline covers twice has an even count, so it is treated as outside.
    if (intersections & 1) return 0.0;
    return bestDist;
}

// The first edge sets the state and all others must match it; a mixture means that the outline
// crosses the rectangle. Fewer than two points make no edge and count as outside.
int ZuPolygonToArea(double *polyPtr, int numPoints, double *rectPtr) {
    if (numPoints < 2) return -1;
    int state = ZuLineToArea(polyPtr, polyPtr + 2, rectPtr);
    if (state == 0) return 0;
    for (int i = 1; i + 1 < numPoints; i++) {
        if (ZuLineToArea(polyPtr + 2 * i, polyPtr + 2 * i + 2, rectPtr) != state) return 0;
    }
    if (state == 1) return 1;
    // Every edge is outside: the polygon may still hold the rectangle.
    if (ZuPolygonToPoint(polyPtr, numPoints, rectPtr) == 0.0) return 0;
    return -1;
}

// Measures along the ray from the centre through the point. Dividing by the radii, widened by half
// the outline, makes scaledDistance 1 on the outer edge. For the oval 0,0,10,10 with width 2 the
// radius is 6; the point (17,5) is 12 from the centre, scaledDistance is 2, and the result is (12
// / 2) * (2 - 1) = 6.
double ZuOvalToPoint(double ovalPtr[], double width, int filled, double pointPtr[]) {
    double xCenter = (ovalPtr[0] + ovalPtr[2]) / 2.0;
    double yCenter = (ovalPtr[1] + ovalPtr[3]) / 2.0;
    double xDelta = pointPtr[0] - xCenter, yDelta = pointPtr[1] - yCenter;
    double distToCenter = hypot(xDelta, yDelta);
    double scaledDistance = hypot(xDelta / ((ovalPtr[2] + width - ovalPtr[0]) / 2.0),
                                  yDelta / ((ovalPtr[3] + width - ovalPtr[1]) / 2.0));
    if (scaledDistance > 1.0) return (distToCenter / scaledDistance) * (scaledDistance - 1.0);
    if (filled) return 0.0;
    double distToOutline;
    if (scaledDistance > 1.0e-10) {
        // The gap to the outer edge less the outline width is the gap to the inner edge; it is
        // negative on the outline itself and becomes 0 below. In the same oval the point (7,5)
        // gives 6 * 2/3 - 2 = 2.
        distToOutline = (distToCenter / scaledDistance) * (1.0 - scaledDistance) - width;
    } else {
        // Near the centre the division by scaledDistance would break down, so the smaller inner
        // radius is used: (10 - 2) / 2 = 4 in the same oval.
        distToOutline = (std::min(ovalPtr[2] - ovalPtr[0], ovalPtr[3] - ovalPtr[1]) - width) / 2.0;
    }
    return distToOutline < 0.0 ? 0.0 : distToOutline;
}

// Settles the easy cases by bounding box first: an oval whose box is enclosed is inside, and one
// whose box is apart is outside. What remains is decided by whether a side of the rectangle
// reaches into the oval.
int ZuOvalToArea(double *ovalPtr, double *rectPtr) {
    if (rectPtr[0] <= ovalPtr[0] && rectPtr[2] >= ovalPtr[2] && rectPtr[1] <= ovalPtr[1] &&
        rectPtr[3] >= ovalPtr[3]) {
        return 1;
    }
    if (rectPtr[2] < ovalPtr[0] || rectPtr[0] > ovalPtr[2] || rectPtr[3] < ovalPtr[1] ||
        rectPtr[1] > ovalPtr[3]) {
        return -1;
    }
    double centerX = (ovalPtr[0] + ovalPtr[2]) / 2, centerY = (ovalPtr[1] + ovalPtr[3]) / 2;
    double radX = (ovalPtr[2] - ovalPtr[0]) / 2, radY = (ovalPtr[3] - ovalPtr[1]) / 2;

    // The points of the left and right sides nearest the centre.
    double deltaY = rectPtr[1] - centerY;
    // Gives the vertical distance from the centre to the rectangle, or 0 when the centre's y is
    // within it. For a centre at y 5, both 8 to 12 and 0 to 2 give 3, and 0 to 10 gives 0.
    if (deltaY < 0.0) {
        deltaY = centerY - rectPtr[3];
        if (deltaY < 0.0) deltaY = 0;
    }
    // In units of the radii the oval is a unit circle, so a point is in it when the squares of its
    // two offsets add up to at most 1.
    deltaY /= radY;
    deltaY *= deltaY;
    double deltaX = (rectPtr[0] - centerX) / radX;
    if (deltaX * deltaX + deltaY <= 1.0) return 0;
    deltaX = (rectPtr[2] - centerX) / radX;
    if (deltaX * deltaX + deltaY <= 1.0) return 0;

    // The points of the top and bottom sides nearest the centre.
    deltaX = rectPtr[0] - centerX;
    if (deltaX < 0.0) {
        deltaX = centerX - rectPtr[2];
        if (deltaX < 0.0) deltaX = 0;
    }
    deltaX /= radX;
    deltaX *= deltaX;
    deltaY = (rectPtr[1] - centerY) / radY;
    if (deltaX + deltaY * deltaY < 1.0) return 0;
    deltaY = (rectPtr[3] - centerY) / radY;
    if (deltaX + deltaY * deltaY < 1.0) return 0;
    // Only the boxes meet, as when the rectangle sits in a corner of the oval's box outside the
    // curve.
    return -1;
}

// Only ever grows the item's box, so the box must hold a valid starting point before the first
// call. ZuCanvInt keeps huge coordinates within range and turns NaN into 0.
void ZuIncludePoint(Zu_Item *itemPtr, double *pointPtr) {
    int tmp = ZuCanvInt(pointPtr[0] + 0.5);
    if (tmp < itemPtr->x1) itemPtr->x1 = tmp;
    if (tmp > itemPtr->x2) itemPtr->x2 = tmp;
    tmp = ZuCanvInt(pointPtr[1] + 0.5);
    if (tmp < itemPtr->y1) itemPtr->y1 = tmp;
    if (tmp > itemPtr->y2) itemPtr->y2 = tmp;
}

// Computes the two corners where the edges of a thick line meet at p2. Returns 0 and leaves m1 and
// m2 untouched when the joint is too sharp; the caller must then supply other corners, as
// ZuWalkThickLine does with butt ends and a bevel.
int ZuGetMiterPoints(double p1[], double p2[], double p3[], double width, double m1[],
                     double m2[]) {
    constexpr double elevenDegrees = 0.19198621771937624;
    // The angles and the corners are taken from coordinates rounded to whole units, so the corners
    // are centred on the rounded joint and not on p2 itself.
    double a[2] = {floor(p1[0] + 0.5), floor(p1[1] + 0.5)};
    double b[2] = {floor(p2[0] + 0.5), floor(p2[1] + 0.5)};
    double c[2] = {floor(p3[0] + 0.5), floor(p3[1] + 0.5)};
    auto direction = [](double dx, double dy) {
        if (dy == 0) return dx < 0 ? M_PI : 0.0;
        if (dx == 0) return dy > 0 ? M_PI / 2.0 : -M_PI / 2.0;
        return atan2(dy, dx);
    };
    double theta1 = direction(a[0] - b[0], a[1] - b[1]);
    double theta2 = direction(c[0] - b[0], c[1] - b[1]);
    double deltaTheta = theta1 - theta2;
    // Brings the difference into the range above -pi up to pi. Directions of 170 and -170 degrees
    // differ by 340, which becomes -20, the real opening of the joint.
    if (deltaTheta > M_PI) {
        deltaTheta -= 2 * M_PI;
    } else if (deltaTheta <= -M_PI) {
        deltaTheta += 2 * M_PI;
    }
    // The miter length grows as 1 / sin of half the angle, so without this limit a nearly folded
    // line would get an enormous spike.
    if (deltaTheta < elevenDegrees && deltaTheta > -elevenDegrees) return 0;
    double theta = (theta1 + theta2) / 2.0;
    // The average of two angles may point either way along the bisector. The half turn keeps m1 on
    // the same side of the direction from p1 to p2 in every case.
    if (sin(theta - (theta1 + M_PI)) < 0.0) theta += M_PI;
    double dist = fabs(0.5 * width / sin(0.5 * deltaTheta));
    double dx = dist * cos(theta), dy = dist * sin(theta);
    m1[0] = b[0] + dx;
    m1[1] = b[1] + dy;
    m2[0] = b[0] - dx;
    m2[1] = b[1] - dy;
    return 1;
}

// Computes the two corners of a square end at p2, half the width to either side of the segment
// from p1. The order of p1 and p2 matters: the corners belong to the second point.
void ZuGetButtPoints(double p1[], double p2[], double width, int project, double m1[],
                     double m2[]) {
    width *= 0.5;
    double length = hypot(p2[0] - p1[0], p2[1] - p1[1]);
    // A segment without length has no direction, so both corners fall on p2, even when project is
    // set.
    if (length == 0.0) {
        m1[0] = m2[0] = p2[0];
        m1[1] = m2[1] = p2[1];
        return;
    }
    double deltaX = -width * (p2[1] - p1[1]) / length;
    double deltaY = width * (p2[0] - p1[0]) / length;
    m1[0] = p2[0] - deltaX;
    m1[1] = p2[1] - deltaY;
    m2[0] = p2[0] + deltaX;
    m2[1] = p2[1] + deltaY;
    // (deltaX, deltaY) is perpendicular to the segment, so (deltaY, -deltaX) points along it with
    // the length of half the width. For (0,0)-(10,0) and width 4 both corners move from x = 10 to
    // x = 12.
    if (project) {
        // Half the width further along the segment's direction.
        m1[0] += deltaY;
        m2[0] += deltaY;
        m1[1] -= deltaX;
        m2[1] -= deltaX;
    }
}

// Writes numSteps points, so coordPtr needs room for twice as many doubles. The curve's start is
// left out because it is the end of the preceding segment, or a point that the caller emitted. At
// the last step t is 1 and u is 0, which lands on the final control point.
void ZuBezierPoints(double control[], int numSteps, double *coordPtr) {
    for (int i = 1; i <= numSteps; i++, coordPtr += 2) {
        double t = static_cast<double>(i) / numSteps, t2 = t * t, t3 = t2 * t;
        double u = 1.0 - t, u2 = u * u, u3 = u2 * u;
        coordPtr[0] =
            control[0] * u3 + 3.0 * (control[2] * t * u2 + control[4] * t2 * u) + control[6] * t3;
        coordPtr[1] =
            control[1] * u3 + 3.0 * (control[3] * t * u2 + control[5] * t2 * u) + control[7] * t3;
    }
}

// Uses the same formula as ZuBezierPoints and converts each point to drawable coordinates. A
// change to one must be made in the other, or the drawn curve departs from the one computed in
// doubles.
void ZuBezierScreenPoints(Zu_Canvas canvas, double control[], int numSteps, XPoint *xPointPtr) {
    double pt[2];
    for (int i = 1; i <= numSteps; i++, xPointPtr++) {
        double t = static_cast<double>(i) / numSteps, t2 = t * t, t3 = t2 * t;
        double u = 1.0 - t, u2 = u * u, u3 = u2 * u;
        pt[0] =
            control[0] * u3 + 3.0 * (control[2] * t * u2 + control[4] * t2 * u) + control[6] * t3;
        pt[1] =
            control[1] * u3 + 3.0 * (control[3] * t * u2 + control[5] * t2 * u) + control[7] * t3;
        Zu_CanvasDrawableCoords(canvas, pt[0], pt[1], &xPointPtr->x, &xPointPtr->y);
    }
}

void ZuBezierControls(const double *a, const double *b, const double *c, bool first, bool last,
                      double control[8]) {
    // Neighbouring segments join smoothly: one ends at the middle of b-c and the next starts
    // there, with the control points on either side placed symmetrically about it. On one axis
    // with a = 0, b = 6, c = 12 an inner segment gets 3, 4.998, 7.002 and 9.
    for (int k = 0; k < 2; k++) {
        if (first) {
            control[k] = a[k];
            control[2 + k] = 0.333 * a[k] + 0.667 * b[k];
        } else {
            control[k] = 0.5 * a[k] + 0.5 * b[k];
            control[2 + k] = 0.167 * a[k] + 0.833 * b[k];
        }
        if (last) {
            control[4 + k] = 0.667 * b[k] + 0.333 * c[k];
            control[6 + k] = c[k];
        } else {
            control[4 + k] = 0.833 * b[k] + 0.167 * c[k];
            control[6 + k] = 0.5 * b[k] + 0.5 * c[k];
        }
    }
}

int ZuMakeBezierCurve(Zu_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                      XPoint xPoints[], double dblPoints[]) {
    // Without points this returns only an upper bound for sizing the buffer, as ZuSmoothedPoints
    // does. The second call returns the real count, which can be smaller.
    if (pointPtr == nullptr) return numPoints * numSteps + 1;
    if (numPoints < 1) return 0;
    double *p = pointPtr;
    int n2 = 2 * numPoints;
    bool closed = numPoints >= 3 && p[0] == p[n2 - 2] && p[1] == p[n2 - 1];
    int out = 0;
    double control[8];
    auto segment = [&](const double *a, const double *b, const double *c, bool first, bool last) {
        ZuBezierControls(a, b, c, first, last, control);
        // When two neighbouring points coincide, all the control points lie on one line, so the
        // end point alone draws the segment. Doubling a point is thus a way to get straight pieces
        // and a sharp corner.
        if ((a[0] == b[0] && a[1] == b[1]) || (b[0] == c[0] && b[1] == c[1])) {
            Emit(canvas, xPoints, dblPoints, out++, control[6], control[7]);
        } else {
            out += EmitBezier(canvas, control, numSteps, xPoints, dblPoints, out);
        }
    };
    if (closed) {
        // The last point repeats the first, so the one before it is the true neighbour. A closed
        // curve starts in the middle of that final edge and first rounds p[0]; the loop's last
        // segment ends at the same middle.
        const double *last = p + n2 - 4;
        Emit(canvas, xPoints, dblPoints, out++, 0.5 * last[0] + 0.5 * p[0],
             0.5 * last[1] + 0.5 * p[1]);
        segment(last, p, p + 2, false, false);
    } else {
        Emit(canvas, xPoints, dblPoints, out++, p[0], p[1]);
    }
    // Here i is the index of the third point of each segment. An open curve is pinned to its first
    // and last points, and with fewer than three points only the start is emitted.
    for (int i = 2; i < numPoints; i++) {
        const double *a = p + 2 * (i - 2);
        segment(a, a + 2, a + 4, i == 2 && !closed, i == numPoints - 1 && !closed);
    }
    return out;
}

// Takes the points as ready-made control points, four to a segment, with each segment's end
// serving as the next one's start: 0 to 3, then 3 to 6.
int ZuMakeRawCurve(Zu_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                   XPoint xPoints[], double dblPoints[]) {
    // The upper bound on the count also allows for a closing segment: 7 points give 8 / 3 = 2
    // segments, and 5 points also give 2, one full and one completed from the start of the list.
    if (pointPtr == nullptr) return numSteps * ((numPoints + 1) / 3) + 1;
    if (numPoints < 1) return 0;
    int out = 0;
    Emit(canvas, xPoints, dblPoints, out++, pointPtr[0], pointPtr[1]);
    double control[8];
    auto segment = [&]() {
        // Inner control points that coincide with their ends make a straight line, which needs
        // only its end point.
        if (control[0] == control[2] && control[1] == control[3] && control[4] == control[6] &&
            control[5] == control[7]) {
            Emit(canvas, xPoints, dblPoints, out++, control[6], control[7]);
        } else {
            out += EmitBezier(canvas, control, numSteps, xPoints, dblPoints, out);
        }
    };
    double *seg = pointPtr;
    int i = numPoints;
    // Each step consumes three points because the fourth is shared. One point left over means that
    // the list ended exactly on a segment's end, and nothing more is drawn.
    for (; i >= 4; i -= 3, seg += 6) {
        memcpy(control, seg, sizeof(control));
        segment();
    }
    // Two or three points left over: complete them from the start of the
    // list, so that the curve closes back to the first point.
    if (i == 3) {
        memcpy(control, seg, 6 * sizeof(double));
        control[6] = pointPtr[0];
        control[7] = pointPtr[1];
        segment();
    } else if (i == 2) {
        memcpy(control, seg, 4 * sizeof(double));
        // Only the start and its control point are left, so the first point serves as both the
        // other control point and the end.
        control[4] = control[6] = pointPtr[0];
        control[5] = control[7] = pointPtr[1];
        segment();
    }
    return out;
}

void ZuFillPolygon(Zu_Canvas canvas, double *coordPtr, int numPoints, Display *display,
                   Drawable drawable, GC gc, GC outlineGC) {
    XPoint staticPoints[200];
    std::vector<XPoint> heap;
    XPoint *points = staticPoints;
    // Larger polygons use the heap; the vector lives until the function returns, so points stays
    // valid for both drawing calls.
    if (numPoints > 200) {
        heap.resize(static_cast<size_t>(numPoints));
        points = heap.data();
    }
    for (int i = 0; i < numPoints; i++) {
        Zu_CanvasDrawableCoords(canvas, coordPtr[2 * i], coordPtr[2 * i + 1], &points[i].x,
                                &points[i].y);
    }
    // With the first point repeated at the end a triangle has four points, so three or fewer
    // enclose no area. Complex lets the outline cross itself.
    if (gc != nullptr && numPoints > 3) {
        XFillPolygon(display, drawable, gc, points, numPoints, Complex, CoordModeOrigin);
    }
    // The outline is drawn after the fill so that it stays on top. It joins consecutive points
    // only, so it closes only if the list ends at its first point.
    if (outlineGC != nullptr) {
        XDrawLines(display, drawable, outlineGC, points, numPoints, CoordModeOrigin);
    }
}
