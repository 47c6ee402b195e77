// border.cc -- the X halves of 3-D borders: shade GCs (real colours, or
// stipples when colours are scarce), bevels, 3-D rectangles and polygons,
// and focus highlight rings.

#include "zuUnixInt.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps computed coordinates in int range; anything this far out is off
// every drawable anyway.
int Far(long long v) {
    // With x = 2147483647 and an offset of 5 the sum is held to 1073741824, which FillRect then
    // finds to lie beyond its right limit and drops. A plain int sum would overflow.
    return static_cast<int>(std::max<long long>(-(1LL << 30), std::min<long long>(v, 1LL << 30)));
}

// A 50% checkerboard for stippled shadows.
const unsigned char gray50Bits[] = {0x01, 0x02};

GC SolidGC(Zu_Window zuwin, ZuBorder *b) {
    // Created at the first solid relief and kept in the border, so later calls reuse it until
    // ZupFreeBorder releases it.
    if (b->solidGC == None) {
        XGCValues v;
        v.foreground = BlackPixelOfScreen(b->screen);
        b->solidGC = Zu_GetGC(zuwin, GCForeground, &v);
    }
    return b->solidGC;
}

// Fills a rectangle clipped to the 16-bit coordinate space of the X
// protocol, so that huge sizes neither wrap nor draw in the wrong place.
void FillRect(Zu_Window zuwin, Drawable d, GC gc, int x, int y, int w, int h) {
    // Callers rely on empty sizes being ignored: a one-pixel groove has a half of width 0, and a
    // border that fills its rectangle leaves an interior of 0.
    if (w <= 0 || h <= 0) return;
    long long x1 = std::max<long long>(x, -32768), y1 = std::max<long long>(y, -32768);
    // The far edges are summed in 64 bits and clipped separately from the near ones. For x =
    // -40000 and w = 50000 this gives x1 = -32768 and x2 = 10000, so a width of 42768 is drawn.
    // The widest result is 65535, which still fits the protocol's 16-bit size.
    long long x2 = std::min<long long>(static_cast<long long>(x) + w, 32767);
    long long y2 = std::min<long long>(static_cast<long long>(y) + h, 32767);
    if (x1 >= x2 || y1 >= y2) return;
    XFillRectangle(Zu_Display(zuwin), d, gc, static_cast<int>(x1), static_cast<int>(y1),
                   static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1));
}

}  // namespace

ZuBorder *ZupGetBorder() {
    auto *b = ZuAlloc<ZuBorder>();
    // The zero fill matters: the code below tests solidGC, shadow and lightGC against None to see
    // whether they have been created yet.
    memset(b, 0, sizeof *b);
    return b;
}

// Releases the solid GC and the stipple bitmap and resets both fields, so a second call finds
// nothing to free. The record itself, the shade GCs and the shade colours are left alone here.
void ZupFreeBorder(ZuBorder *b) {
    Display *display = DisplayOfScreen(b->screen);
    if (b->solidGC != None) Zu_FreeGC(display, b->solidGC);
    b->solidGC = None;
    // The bitmap is a server resource of this display, so it is freed only if ZuGetDisplay still
    // has a record for the connection.
    if (b->shadow != None && ZuGetDisplay(display) != nullptr) XFreePixmap(display, b->shadow);
    b->shadow = None;
}

// ZupGetShadows --
//   Computes a border's light and dark GCs, once: real shade colours when
//   the display has colours to spare, else stipples over black and white.
void ZupGetShadows(ZuBorder *b, Zu_Window zuwin) {
    // lightGC stands for the pair: each path below that returns has set darkGC as well, so one
    // test is enough.
    if (b->lightGC != None) return;
    XGCValues v;
    if (!ZupCmapStressed(zuwin, b->colormap) && Zu_Depth(zuwin) >= 6) {
        XColor dark, light;
        ZuComputeShadows(*b->bgColorPtr, &dark, &light);
        b->darkColorPtr = Zu_GetColorByValue(zuwin, &dark);
        b->lightColorPtr = Zu_GetColorByValue(zuwin, &light);
        // Both colours are needed. If just one was allocated it is given back below, both pointers
        // are cleared, and the stipples take over.
        if (b->darkColorPtr && b->lightColorPtr) {
            v.foreground = b->darkColorPtr->pixel;
            b->darkGC = Zu_GetGC(zuwin, GCForeground, &v);
            v.foreground = b->lightColorPtr->pixel;
            b->lightGC = Zu_GetGC(zuwin, GCForeground, &v);
            return;
        }
        if (b->darkColorPtr) Zu_FreeColor(b->darkColorPtr);
        if (b->lightColorPtr) Zu_FreeColor(b->lightColorPtr);
        b->darkColorPtr = b->lightColorPtr = nullptr;
    }
    Display *display = Zu_Display(zuwin);
    if (b->shadow == None) {
        b->shadow = XCreateBitmapFromData(display, RootWindowOfScreen(b->screen),
                                          reinterpret_cast<const char *>(gray50Bits), 2, 2);
        // Tcl_Panic does not return, so the code below can count on a valid bitmap.
        if (b->shadow == None) Tcl_Panic("ZupGetShadows couldn't allocate bitmap for border");
    }
    unsigned long black = BlackPixelOfScreen(b->screen), white = WhitePixelOfScreen(b->screen);
    unsigned long bg = b->bgColorPtr->pixel;
    // The opaque style paints the set bits in the foreground and the clear bits in the background.
    // With plain stippling the clear bits would leave the old pixels showing.
    v.fill_style = FillOpaqueStippled;
    v.stipple = b->shadow;
    unsigned long mask = GCForeground | GCBackground | GCStipple | GCFillStyle;
    // With more than two colour map entries, the background colour is mixed half and half with
    // black for the dark shade and with white for the light one. The foreground set here serves
    // both GCs.
    if (Zu_Visual(zuwin)->map_entries > 2) {
        v.foreground = bg;
        v.background = black;
        b->darkGC = Zu_GetGC(zuwin, mask, &v);
        v.background = white;
        b->lightGC = Zu_GetGC(zuwin, mask, &v);
        return;
    }
    v.foreground = white;
    v.background = black;
    GC stippled = Zu_GetGC(zuwin, mask, &v);
    XGCValues plain;
    // With two entries the possible shades are black, white and the checkerboard. The shade that
    // would vanish into the background gets the checkerboard: on white, light is stippled and dark
    // is black; otherwise dark is stippled and light is white.
    if (bg == white) {
        b->lightGC = stippled;
        plain.foreground = black;
        b->darkGC = Zu_GetGC(zuwin, GCForeground, &plain);
    } else {
        b->darkGC = stippled;
        plain.foreground = white;
        b->lightGC = Zu_GetGC(zuwin, GCForeground, &plain);
    }
}

// Draws one vertical edge as a single rectangle, or as two side by side for groove and ridge. The
// corners are square; the mitre comes from the horizontal bevels drawn over them.
extern "C" void Zu_3DVerticalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                   int y, int width, int height, int leftBevel, int relief) {
    ZuBorder *b = ZuBorderOf(border);
    if (relief == ZU_RELIEF_FLAT) {
        FillRect(zuwin, drawable, b->bgGC, x, y, width, height);
        return;
    }
    if (relief == ZU_RELIEF_SOLID) {
        FillRect(zuwin, drawable, SolidGC(zuwin, b), x, y, width, height);
        return;
    }
    GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    int half = width / 2;
    // The odd pixel goes to the inner half on both sides, so the edges mirror each other. For
    // width 5 the left bevel splits 2 + 3 and the right one 3 + 2.
    if (!leftBevel && (width & 1)) half++;
    switch (relief) {
    case ZU_RELIEF_RAISED:
        // The light comes from the upper left, so a raised left edge is light and a raised right
        // edge dark; sunken swaps the two.
        FillRect(zuwin, drawable, leftBevel ? light : dark, x, y, width, height);
        break;
    case ZU_RELIEF_SUNKEN:
        FillRect(zuwin, drawable, leftBevel ? dark : light, x, y, width, height);
        break;
    case ZU_RELIEF_GROOVE:
        FillRect(zuwin, drawable, dark, x, y, half, height);
        FillRect(zuwin, drawable, light, Far(static_cast<long long>(x) + half), y, width - half,
                 height);
        break;
    case ZU_RELIEF_RIDGE:
        FillRect(zuwin, drawable, light, x, y, half, height);
        FillRect(zuwin, drawable, dark, Far(static_cast<long long>(x) + half), y, width - half,
                 height);
        break;
    default: FillRect(zuwin, drawable, b->bgGC, x, y, width, height); break;
    }
}

extern "C" void Zu_3DHorizontalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                     int y, int width, int height, int leftIn, int rightIn,
                                     int topBevel, int relief) {
    ZuBorder *b = ZuBorderOf(border);
    if (relief == ZU_RELIEF_SOLID) {
        FillRect(zuwin, drawable, SolidGC(zuwin, b), x, y, width, height);
        return;
    }
    // Relief only picks these two GCs. They differ just for groove and ridge; in the other cases
    // the split at halfway below does not show.
    GC topGC = b->bgGC, bottomGC = b->bgGC;
    if (relief != ZU_RELIEF_FLAT) {
        GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
        GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
        switch (relief) {
        case ZU_RELIEF_RAISED: topGC = bottomGC = topBevel ? light : dark; break;
        case ZU_RELIEF_SUNKEN: topGC = bottomGC = topBevel ? dark : light; break;
        case ZU_RELIEF_GROOVE: topGC = dark, bottomGC = light; break;
        case ZU_RELIEF_RIDGE: topGC = light, bottomGC = dark; break;
        default: break;
        }
    }
    // Rows of one pixel, mitred at the ends against the vertical bevels.
    long long x1 = leftIn ? x : static_cast<long long>(x) + height;
    // x1 and x2 are the ends of the first row, and each further row moves them by one pixel. With
    // x = 0, width 100 and height 3, both ends inward give 0-100, 1-99, 2-98; both outward start
    // at 3-97 and widen to 2-98, 1-99.
    long long x2 =
        rightIn ? static_cast<long long>(x) + width : static_cast<long long>(x) + width - height;
    long long halfway = static_cast<long long>(y) + height / 2;
    // As in the vertical bevel, the odd row goes to the inner half: height 5 splits 2 + 3 at the
    // top edge and 3 + 2 at the bottom one.
    if (!topBevel && (height & 1)) halfway++;
    // Only rows inside the 16-bit coordinate space can be drawn.
    long long first = std::max<long long>(y, -32768);
    // This limit is exclusive, so the last row is 32767 and fits a short. Clipping before the loop
    // also keeps a huge height from running through rows that cannot be seen.
    long long last = std::min<long long>(static_cast<long long>(y) + height, 32768);
    std::vector<XRectangle> top, bottom;
    for (long long row = first; row < last; row++) {
        // Counted from the unclipped y, so the mitre keeps its slope when the first rows are cut
        // off.
        long long step = row - y;
        long long a = x1 + (leftIn ? step : -step), e = x2 + (rightIn ? -step : step);
        // Ends within -32767 and 32767 keep e - a at 65534 or less, which fits the unsigned short
        // width. Rows whose ends meet or cross, as in a bevel narrower than its mitres, are left
        // out.
        a = std::max<long long>(a, -32767);
        e = std::min<long long>(e, 32767);
        if (a < e) {
            XRectangle r = {static_cast<short>(a), static_cast<short>(row),
                            static_cast<unsigned short>(e - a), 1};
            (row < halfway ? top : bottom).push_back(r);
        }
    }
    Display *display = Zu_Display(zuwin);
    if (!top.empty())
        XFillRectangles(display, drawable, topGC, top.data(), static_cast<int>(top.size()));
    if (!bottom.empty()) {
        XFillRectangles(display, drawable, bottomGC, bottom.data(),
                        static_cast<int>(bottom.size()));
    }
}

namespace {

// The border width reduced to fit the rectangle.
int FitBorder(int width, int height, int borderWidth) {
    // The arithmetic is 64-bit so that doubling a huge border width cannot overflow. A 10 by 7
    // rectangle with border 6 is first cut to 5 by its width, then to 3 by its height.
    long long bw = borderWidth;
    if (width < 2 * bw) bw = width / 2;
    if (height < 2 * bw) bw = height / 2;
    return static_cast<int>(bw);
}

}  // namespace

extern "C" void Zu_Draw3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                   int y, int width, int height, int borderWidth, int relief) {
    borderWidth = FitBorder(width, height, borderWidth);
    if (borderWidth <= 0) return;
    long long right = static_cast<long long>(x) + width - borderWidth;
    long long bottom = static_cast<long long>(y) + height - borderWidth;
    // The order makes the corners: the vertical bevels cover the full height first, then the
    // mitred horizontal ones paint over half of each corner square. Drawn the other way round, the
    // verticals would hide the diagonals.
    Zu_3DVerticalBevel(zuwin, drawable, border, x, y, borderWidth, height, 1, relief);
    Zu_3DVerticalBevel(zuwin, drawable, border, Far(right), y, borderWidth, height, 0, relief);
    Zu_3DHorizontalBevel(zuwin, drawable, border, x, y, width, borderWidth, 1, 1, 1, relief);
    Zu_3DHorizontalBevel(zuwin, drawable, border, x, Far(bottom), width, borderWidth, 0, 0, 0,
                         relief);
}

extern "C" void Zu_Fill3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                   int y, int width, int height, int borderWidth, int relief) {
    ZuBorder *b = ZuBorderOf(border);
    if (relief == ZU_RELIEF_FLAT) {
        FillRect(zuwin, drawable, b->bgGC, x, y, width, height);
        return;
    }
    if (borderWidth < 0) borderWidth = 0;
    borderWidth = FitBorder(width, height, borderWidth);
    // The interior stops where the border begins, so border pixels are not painted first in the
    // background and then again in the shade.
    FillRect(zuwin, drawable, b->bgGC, Far(static_cast<long long>(x) + borderWidth),
             Far(static_cast<long long>(y) + borderWidth), width - 2 * borderWidth,
             height - 2 * borderWidth);
    if (borderWidth != 0) {
        Zu_Draw3DRectangle(zuwin, drawable, border, x, y, width, height, borderWidth, relief);
    }
}

extern "C" void Zu_Draw3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                                 XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief) {
    // Groove and ridge are two half-width bands with opposite reliefs, one on each side of the
    // path; the negative width shifts the second band to the other side. Width 5 gives 2 and -2.
    // The inner calls pass raised or sunken, so the recursion ends after one level.
    if (leftRelief == ZU_RELIEF_GROOVE || leftRelief == ZU_RELIEF_RIDGE) {
        int half = borderWidth / 2;
        bool groove = leftRelief == ZU_RELIEF_GROOVE;
        Zu_Draw3DPolygon(zuwin, drawable, border, pointPtr, numPoints, half,
                         groove ? ZU_RELIEF_RAISED : ZU_RELIEF_SUNKEN);
        Zu_Draw3DPolygon(zuwin, drawable, border, pointPtr, numPoints, -half,
                         groove ? ZU_RELIEF_SUNKEN : ZU_RELIEF_RAISED);
        return;
    }
    if (pointPtr == nullptr || numPoints < 2) return;
    // The closed path without repeated points.
    std::vector<XPoint> pts;
    // A repeated point would make a side of length zero, which has no direction to shift along.
    // The points (0,0), (0,0), (10,0), (10,10), (0,0) shrink to three, and the side back to the
    // start is implied.
    for (int i = 0; i < numPoints; i++) {
        if (pts.empty() || pts.back().x != pointPtr[i].x || pts.back().y != pointPtr[i].y) {
            pts.push_back(pointPtr[i]);
        }
    }
    while (pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y) {
        pts.pop_back();
    }
    size_t n = pts.size();
    if (n < 2) return;
    GC lightGC = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    GC darkGC = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    Display *display = Zu_Display(zuwin);

    // Side j runs from pts[j] to pts[j+1]; its border line is the side
    // shifted left by borderWidth. The corner at pts[j] joins the border
    // lines of sides j-1 and j; when they are parallel, the perpendicular
    // through pts[j] gives one end for each side.
    auto borderLine = [&](size_t j, XPoint *b1, XPoint *b2) {
        const XPoint &p1 = pts[j], &p2 = pts[(j + 1) % n];
        ZuShiftLine(&p1, &p2, borderWidth, b1);
        // Adding the side's own vector to the shifted start keeps the border line exactly parallel
        // to the side and as long.
        b2->x = static_cast<short>(b1->x + (p2.x - p1.x));
        b2->y = static_cast<short>(b1->y + (p2.y - p1.y));
    };
    auto corners = [&](size_t j, XPoint *endOfPrev, XPoint *startOfThis) {
        XPoint a1, a2, b1, b2;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at j = 0, where the
        // previous side is the last one.
        borderLine((j + n - 1) % n, &a1, &a2);
        borderLine(j, &b1, &b2);
        if (ZuIntersect(&a1, &a2, &b1, &b2, endOfPrev)) {
            *startOfThis = *endOfPrev;
            return;
        }
        const XPoint &p1 = pts[j], &p2 = pts[(j + 1) % n];
        // Turns the side's vector by a right angle: for a side from (0,0) to (10,0) the second
        // point is (0,-10), straight up on the screen.
        XPoint perp = {static_cast<short>(p1.x + (p2.y - p1.y)),
                       static_cast<short>(p1.y - (p2.x - p1.x))};
        if (!ZuIntersect(&p1, &perp, &a1, &a2, endOfPrev)) *endOfPrev = b1;
        if (!ZuIntersect(&p1, &perp, &b1, &b2, startOfThis)) *startOfThis = b1;
    };
    XPoint startCorner, endPrev, firstStart;
    // Side 0 needs its start before the loop. The end returned here goes unused, since the last
    // side works out corner 0 again for its own end.
    corners(0, &endPrev, &firstStart);
    startCorner = firstStart;
    for (size_t j = 0; j < n; j++) {
        XPoint endCorner, nextStart;
        corners((j + 1) % n, &endCorner, &nextStart);
        const XPoint &p1 = pts[j], &p2 = pts[(j + 1) % n];
        XPoint quad[4] = {p1, startCorner, endCorner, p2};
        int dx = p2.x - p1.x, dy = p2.y - p1.y;
        // Reversing a side flips the answer, also on the diagonal: (5,5) gives true and (-5,-5)
        // false, hence <= in one branch and < in the other.
        bool lightOnLeft = dx > 0 ? dy <= dx : dy < dx;
        // For a side going right, lightOnLeft is true. If the left is raised the two values agree
        // and the band is dark, being the lower edge of the raised area above it; if it is sunken
        // the band is light.
        GC gc = (lightOnLeft != (leftRelief == ZU_RELIEF_RAISED)) ? lightGC : darkGC;
        XFillPolygon(display, drawable, gc, quad, 4, Convex, CoordModeOrigin);
        // nextStart differs from endCorner just where neighbouring border lines do not cross, so
        // each side must begin from its own point.
        startCorner = nextStart;
    }
}

extern "C" void Zu_Fill3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                                 XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief) {
    if (pointPtr == nullptr || numPoints < 1) return;
    ZuBorder *b = ZuBorderOf(border);
    // The caller's outline may be concave or cross itself, so the shape is given as Complex. The
    // fill comes first because the border bands may lie inside it.
    XFillPolygon(Zu_Display(zuwin), drawable, b->bgGC, pointPtr, numPoints, Complex,
                 CoordModeOrigin);
    if (leftRelief != ZU_RELIEF_FLAT) {
        Zu_Draw3DPolygon(zuwin, drawable, border, pointPtr, numPoints, borderWidth, leftRelief);
    }
}

void ZuDrawInsetFocusHighlight(Zu_Window zuwin, GC gc, int width, Drawable drawable, int padding) {
    int w = Zu_Width(zuwin), h = Zu_Height(zuwin);
    auto clip = [](long long v) {
        return static_cast<short>(std::max<long long>(-32768, std::min<long long>(32767, v)));
    };
    auto len = [](long long v) {
        // In a window smaller than the ring the lengths go negative. They become 0, which draws
        // nothing, where a bare cast would turn -4 into 65532.
        return static_cast<unsigned short>(std::max<long long>(0, std::min<long long>(65535, v)));
    };
    // Top and bottom bars run the full inset width and the side bars fit between them, so the bars
    // do not overlap in a window large enough. For 100 by 50, width 2 and padding 3, they are 94
    // by 2 at y = 3 and y = 45, and 2 by 40 at x = 3 and x = 95.
    XRectangle rects[4] = {
        {clip(padding), clip(padding), len(w - 2LL * padding), len(width)},
        {clip(padding), clip(static_cast<long long>(h) - width - padding), len(w - 2LL * padding),
         len(width)},
        {clip(padding), clip(static_cast<long long>(padding) + width), len(width),
         len(h - 2LL * width - 2LL * padding)},
        {clip(static_cast<long long>(w) - width - padding),
         clip(static_cast<long long>(padding) + width), len(width),
         len(h - 2LL * width - 2LL * padding)},
    };
    XFillRectangles(Zu_Display(zuwin), drawable, gc, rects, 4);
}

extern "C" void Zu_DrawFocusHighlight(Zu_Window zuwin, GC gc, int width, Drawable drawable) {
    ZuDrawInsetFocusHighlight(zuwin, gc, width, drawable, 0);
}
