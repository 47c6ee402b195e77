// shades.cc -- the arithmetic behind 3-D borders: the light and dark shades
// of a background colour, and the line geometry of bevelled polygons.

#include "zuInt.h"

#include <algorithm>
#include <array>
#include <cmath>

void ZuComputeShadows(const XColor &bg, XColor *darkPtr, XColor *lightPtr) {
    // 64-bit arithmetic throughout: 16-bit components times 100 overflow
    // narrower types.
    const long long max = 65535;
    long long c[3] = {bg.red, bg.green, bg.blue};
    double r = static_cast<double>(c[0]), g = static_cast<double>(c[1]),
           b = static_cast<double>(c[2]);
    long long dark[3], light[3];
    bool veryDark = r * r * 0.5 + g * g * 1.0 + b * b * 0.28 <
                    0.05 * static_cast<double>(max) * static_cast<double>(max);
    for (int i = 0; i < 3; i++) {
        dark[i] = veryDark ? (max + 3 * c[i]) / 4 : (60 * c[i]) / 100;
    }
    bool veryLight = g > 0.95 * static_cast<double>(max);
    for (int i = 0; i < 3; i++) {
        if (veryLight) {
            light[i] = (90 * c[i]) / 100;
        } else {
            long long a = std::min((14 * c[i]) / 10, max);
            long long h = (max + c[i]) / 2;
            light[i] = std::max(a, h);
        }
    }
    darkPtr->red = static_cast<unsigned short>(dark[0]);
    darkPtr->green = static_cast<unsigned short>(dark[1]);
    darkPtr->blue = static_cast<unsigned short>(dark[2]);
    lightPtr->red = static_cast<unsigned short>(light[0]);
    lightPtr->green = static_cast<unsigned short>(light[1]);
    lightPtr->blue = static_cast<unsigned short>(light[2]);
    darkPtr->flags = lightPtr->flags = DoRed | DoGreen | DoBlue;
    darkPtr->pixel = lightPtr->pixel = 0;
}

namespace {

// shiftTable[i] = round(128 / cos(atan(i / 128))): the length of a unit
// perpendicular step measured along one axis, in 1/128ths.
const int *ShiftTable() {
    // Built once; static initialisation is thread-safe.
    static const std::array<int, 129> table = [] {
        std::array<int, 129> t{};
        for (int i = 0; i <= 128; i++) {
            t[static_cast<size_t>(i)] =
                static_cast<int>(128.0 / std::cos(std::atan(i / 128.0)) + 0.5);
        }
        return t;
    }();
    return table.data();
}

short Clamp16(long long v) {
    return static_cast<short>(std::max<long long>(-32768, std::min<long long>(32767, v)));
}

// Rounded division, halves away from zero.
long long RoundDiv(long long num, long long den) {
    if (den < 0) num = -num, den = -den;
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace

// ZuShiftLine --
//   Moves p1 by distance pixels to the left of the line p1->p2 (seen along
//   its direction, y growing downwards) into p3.
void ZuShiftLine(const XPoint *p1, const XPoint *p2, int distance, XPoint *p3) {
    const int *table = ShiftTable();
    long long dx = p2->x - p1->x, dy = p2->y - p1->y;
    long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    *p3 = *p1;
    if (adx == 0 && ady == 0) return;
    if (adx >= ady) {
        long long shift = (distance * static_cast<long long>(table[(ady << 7) / adx]) + 64) >> 7;
        p3->y = Clamp16(p1->y + (dx < 0 ? shift : -shift));
    } else {
        long long shift = (distance * static_cast<long long>(table[(adx << 7) / ady]) + 64) >> 7;
        p3->x = Clamp16(p1->x + (dy > 0 ? shift : -shift));
    }
}

// ZuIntersect --
//   The crossing of the lines a1-a2 and b1-b2, rounded to whole pixels;
//   false for parallel lines.
bool ZuIntersect(const XPoint *a1, const XPoint *a2, const XPoint *b1, const XPoint *b2,
                 XPoint *iPtr) {
    long long dax = a2->x - a1->x, day = a2->y - a1->y;
    long long dbx = b2->x - b1->x, dby = b2->y - b1->y;
    long long denom = dax * dby - day * dbx;
    if (denom == 0) return false;
    // t = cross(b1 - a1, db) / denom along a.
    long long t = (b1->x - a1->x) * dby - (b1->y - a1->y) * dbx;
    iPtr->x = Clamp16(RoundDiv(a1->x * denom + t * dax, denom));
    iPtr->y = Clamp16(RoundDiv(a1->y * denom + t * day, denom));
    return true;
}
