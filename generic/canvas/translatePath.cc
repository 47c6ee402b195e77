// translatePath.cc -- canvas point lists to drawable XPoints, clipped to a
// box around the window small enough for X's 16-bit coordinates.
//
// Points far outside the window would wrap around in the X request; the
// path is clipped against a box reaching 1000 pixels beyond the window on
// the top and left, 32000 pixels wide and high. What the clipping adds lies
// on the box's edges, outside the window, so it never shows.

#include "zuInt.h"

namespace {

// Canvas coordinate to drawable pixel: subtract the drawable origin and
// round half away from zero.
short DrawableRound(double v, int origin) {
    double d = v - origin;
    d = d > 0 ? d + 0.5 : d - 0.5;
    if (!(d == d)) return 0;
    return static_cast<short>(std::clamp(d, -32768.0, 32767.0));
}

// ClipPass --
//   Keeps the part of the path strictly left of x = limit, adding the
//   crossing points, and writes every kept point turned by 90 degrees
//   ((x, y) becomes (-y, x)) so that the next pass clips the next edge the
//   same way. Returns the number of points written (at most maxOut).
int ClipPass(const double *in, int n, double limit, bool closed, double *out, int maxOut) {
    int count = 0;
    bool haveExit = false;
    double exitY = 0;
    auto put = [&](double x, double y) {
        if (count < maxOut) {
            out[2 * count] = -y;
            out[2 * count + 1] = x;
            count++;
        }
    };
    auto crossing = [&](const double *a, const double *b) {
        return a[1] + (limit - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
    };
    for (int i = 0; i < n; i++) {
        const double *p = in + 2 * i;
        const double *prev = nullptr;
        if (i > 0) {
            prev = p - 2;
        } else if (closed) {
            prev = in + 2 * (n - 1);
        }
        bool inside = p[0] < limit;
        if (prev != nullptr && (prev[0] < limit) != inside) {
            double y = crossing(prev, p);
            if (inside) {
                if (!haveExit || exitY != y) put(limit, y);
            } else {
                put(limit, y);
                haveExit = true;
                exitY = y;
            }
        }
        if (inside) put(p[0], p[1]);
    }
    return count;
}

}  // namespace

int ZuCanvTranslatePath(ZuCanvas *canvasPtr, int numVertex, double *coordArr, int closedPath,
                        XPoint *outArr) {
    double lft = canvasPtr->xOrigin - 1000.0, top = canvasPtr->yOrigin - 1000.0;
    double rgh = lft + 32000.0, btm = top + 32000.0;
    int dx = canvasPtr->drawableXOrigin, dy = canvasPtr->drawableYOrigin;
    bool allInside = true;
    for (int i = 0; i < numVertex && allInside; i++) {
        double x = coordArr[2 * i], y = coordArr[2 * i + 1];
        allInside = x >= lft && x <= rgh && y >= top && y <= btm;
    }
    if (allInside) {
        for (int i = 0; i < numVertex; i++) {
            outArr[i].x = DrawableRound(coordArr[2 * i], dx);
            outArr[i].y = DrawableRound(coordArr[2 * i + 1], dy);
        }
        return numVertex;
    }

    // Two work buffers of three points per input point; the stack area
    // serves paths of up to 40 points.
    int maxPoints = 3 * numVertex;
    double staticSpace[480];
    std::vector<double> heap;
    double *a = staticSpace;
    if (static_cast<size_t>(maxPoints) * 4 > sizeof(staticSpace) / sizeof(double)) {
        heap.resize(static_cast<size_t>(maxPoints) * 4);
        a = heap.data();
    }
    double *b = a + 2 * maxPoints;
    memcpy(a, coordArr, sizeof(double) * 2 * static_cast<size_t>(numVertex));
    int n = numVertex;
    for (double limit : {rgh, -top, -lft, btm}) {
        n = ClipPass(a, n, limit, closedPath != 0, b, maxPoints);
        std::swap(a, b);
    }
    for (int i = 0; i < n; i++) {
        outArr[i].x = DrawableRound(a[2 * i], dx);
        outArr[i].y = DrawableRound(a[2 * i + 1], dy);
    }
    return n;
}
