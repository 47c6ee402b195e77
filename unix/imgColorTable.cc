// imgColorTable.cc -- the colour tables of photo instances: the colours
// allocated in one colormap for a palette and gamma, shared by every
// instance that wants the same, kept until idle time after their last
// release. A full colormap is met by taking the colours of idle tables,
// then by shrinking the palette down to black and white.
//
// The cache is per thread: displays (and so colormaps) belong to the
// thread that opened them, so tables never cross threads and need no lock.

#include "zuInt.h"

#include <cmath>

namespace {

// Tcl hands out thread data zero-filled, so initialized starts at 0 in each thread.
struct CacheData {
    // Maps a ColorTableId, taken as raw ints, to its ColorTable.
    Tcl_HashTable table;
    int initialized;
};
Tcl_ThreadDataKey cacheKey;

void DisposeColorTable(ClientData clientData);

}  // namespace

// Frees the calling thread's records whatever their reference counts, so no ColorTable pointer may
// be used afterwards. It touches memory only and makes no X calls.
void ZuImgFreeColorCache() {
    auto *tsdPtr = static_cast<CacheData *>(Tcl_GetThreadData(&cacheKey, sizeof(CacheData)));
    if (!tsdPtr->initialized) return;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&tsdPtr->table, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *colorPtr = static_cast<ColorTable *>(Tcl_GetHashValue(h));
        // An idle call left queued would run DisposeColorTable on a freed record.
        if (colorPtr->flags & ZU_CT_DISPOSE_PENDING)
            Tcl_CancelIdleCall(DisposeColorTable, colorPtr);
        ZuFree(colorPtr->pixelMap);
        ZuFree(colorPtr);
    }
    Tcl_DeleteHashTable(&tsdPtr->table);
    // Lets Cache build a fresh table if the thread asks for one again.
    tsdPtr->initialized = 0;
}

namespace {

Tcl_HashTable *Cache() {
    auto *tsdPtr = static_cast<CacheData *>(Tcl_GetThreadData(&cacheKey, sizeof(CacheData)));
    if (!tsdPtr->initialized) {
        tsdPtr->initialized = 1;
        Tcl_InitHashTable(&tsdPtr->table, sizeof(ColorTableId) / sizeof(int));
    }
    return &tsdPtr->table;
}

// Each round clears the lowest set bit, so the loop runs once per set bit: 0xF800 gives 5.
int CountBits(unsigned long mask) {
    int n = 0;
    for (; mask; mask &= mask - 1) n++;
    return n;
}

// Parses a palette: one number, or three separated by slashes; each
// read as a decimal integer. Returns how many were read (1 or 3), 0 when
// malformed.
int ParsePalette(const char *palette, int n[3]) {
    const char *p = palette;
    for (int i = 0; i < 3; i++) {
        char *end;
        long v = strtol(p, &end, 10);
        // Rejects an empty part, as in "8//4", and numbers that do not fit an int. Whether the
        // count makes sense for a visual is left to ZuImgIsValidPalette.
        if (end == p || v < INT_MIN || v > INT_MAX) return 0;
        n[i] = static_cast<int>(v);
        // The string may end only after the first or third number: "8" gives 1, "8/8/4" gives 3,
        // "8/8" gives 0.
        if (*end == '\0') return i == 0 ? 1 : (i == 2 ? 3 : 0);
        if (i == 2 || *end != '/') return 0;
        p = end + 1;
    }
    return 0;
}

void DisposeColorTable(ClientData clientData);

// Shades of one component's ramp: value i of n, under gamma.
unsigned short Ramp(int i, int n, double igam) {
    // Spreads n shades evenly over 0..65535, so n must be at least 2. With n = 6, shade 1 is 65535
    // / 5 = 13107.
    if (igam == 1.0) return static_cast<unsigned short>(i * 65535 / (n - 1));
    // With gamma 2, igam is 0.5, and shade 1 of 5 becomes sqrt(0.25) * 65535, cut to 32767.
    return static_cast<unsigned short>(pow(static_cast<double>(i) / (n - 1), igam) * 65535.0);
}

// ReclaimColors --
//   Frees the colours of idle tables (no live users, another palette or
//   gamma) of the same display and colormap when they add up to needed.
bool ReclaimColors(const ColorTableId &id, int needed) {
    Tcl_HashTable *cache = Cache();
    Tcl_HashSearch search;
    auto candidate = [&](ColorTable *c) {
        return c->id.display == id.display && c->id.colormap == id.colormap &&
               c->liveRefCount == 0 && c->numColors != 0 &&
               (c->id.palette != id.palette || c->id.gamma != id.gamma);
    };
    // Counts before freeing anything, so a shortage costs no table its colours: with 40 needed and
    // idle tables of 27 and 8, the sum is 35 and both stay intact.
    int available = 0;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(cache, &search); h; h = Tcl_NextHashEntry(&search)) {
        auto *c = static_cast<ColorTable *>(Tcl_GetHashValue(h));
        if (candidate(c)) available += c->numColors;
    }
    if (available < needed) return false;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(cache, &search); h && needed > 0;
         h = Tcl_NextHashEntry(&search)) {
        auto *c = static_cast<ColorTable *>(Tcl_GetHashValue(h));
        if (!candidate(c)) continue;
        XFreeColors(c->id.display, c->id.colormap, c->pixelMap, c->numColors, 0);
        needed -= c->numColors;
        // The emptied table stays in the cache. Zero numColors makes ZuImgGetColorTable allocate
        // again on its next use, and the null pixelMap tells DisposeColorTable there is nothing to
        // free.
        c->numColors = 0;
        ZuFree(c->pixelMap);
        c->pixelMap = nullptr;
    }
    return true;
}

// AllocateColors --
//   Allocates the palette's colours, shrinking it until the colormap can
//   give them all, and fills the lookup tables.
void AllocateColors(ColorTable *colorPtr) {
    int n[3] = {0, 0, 0};
    int count = ParsePalette(colorPtr->id.palette, n);
    bool mono = count < 3;
    // A malformed palette is treated as two greys, which the loop below turns into black and
    // white.
    if (count == 0) n[0] = 2;
    int nRed = n[0], nGreen = n[1], nBlue = n[2];
    double gamma = colorPtr->id.gamma;
    double igam = 1.0 / gamma;
    int cls = colorPtr->visualInfo.c_class;
    bool trueColor = cls == TrueColor || cls == DirectColor;
    std::vector<XColor> colors;
    int numColors;
    for (;;) {
        // Fewer than three greys need no colours of their own: numColors stays 0, the lookup
        // tables stay unfilled, and the flag keeps ZuImgGetColorTable from trying again. This also
        // ends the shrinking, before Ramp could be asked for a single shade.
        if (mono && nRed < 3) {
            colorPtr->flags |= ZU_CT_BLACK_AND_WHITE;
            return;
        }
        if (trueColor) {
            if (mono) nGreen = nBlue = nRed;
            // The components sit in separate bits of the pixel, so one allocation serves a shade
            // of all three and the longest ramp sets the count: 8/4/2 takes 8 colours, not 64. The
            // shorter ramps repeat their last shade.
            numColors = std::max({nRed, nGreen, nBlue});
            colors.assign(static_cast<size_t>(numColors), XColor{});
            for (int i = 0; i < numColors; i++) {
                colors[i].red = Ramp(std::min(i, nRed - 1), nRed, igam);
                colors[i].green = Ramp(std::min(i, nGreen - 1), nGreen, igam);
                colors[i].blue = Ramp(std::min(i, nBlue - 1), nBlue, igam);
            }
        } else if (mono) {
            numColors = nRed;
            colors.assign(static_cast<size_t>(numColors), XColor{});
            for (int i = 0; i < numColors; i++) {
                colors[i].red = colors[i].green = colors[i].blue = Ramp(i, nRed, igam);
            }
        } else {
            numColors = nRed * nGreen * nBlue;
            colors.assign(static_cast<size_t>(numColors), XColor{});
            for (int r = 0; r < nRed; r++) {
                for (int g = 0; g < nGreen; g++) {
                    for (int b = 0; b < nBlue; b++) {
                        // Blue varies fastest, then green, then red. The index tables filled
                        // further down depend on this order.
                        XColor &c = colors[static_cast<size_t>((r * nGreen + g) * nBlue + b)];
                        c.red = Ramp(r, nRed, igam);
                        c.green = Ramp(g, nGreen, igam);
                        c.blue = Ramp(b, nBlue, igam);
                    }
                }
            }
        }
        int allocated = 0;
        for (; allocated < numColors; allocated++) {
            XColor &c = colors[static_cast<size_t>(allocated)];
            c.flags = DoRed | DoGreen | DoBlue;
            // On success Xlib also overwrites the red, green and blue with what the colormap
            // really gave; the colorQuant levels are computed from those values.
            if (XAllocColor(colorPtr->id.display, colorPtr->id.colormap, &c)) continue;
            // Asks for room for all colours still to come, not just this one, then tries the same
            // colour once more.
            if (ReclaimColors(colorPtr->id, numColors - allocated) &&
                XAllocColor(colorPtr->id.display, colorPtr->id.colormap, &c)) {
                continue;
            }
            break;
        }
        if (allocated == numColors) break;
        // Free what we had and try a smaller palette.
        for (int i = 0; i < allocated; i++) {
            // The cells must be given back before the next round, or they would take up room the
            // smaller palette needs.
            XFreeColors(colorPtr->id.display, colorPtr->id.colormap,
                        &colors[static_cast<size_t>(i)].pixel, 1, 0);
        }
        if (mono) {
            // Greys halve, for example 16, 8, 4, 2, and at 2 the next round settles for black and
            // white.
            nRed /= 2;
        } else if (nRed == 2 && nGreen == 2 && nBlue == 2) {
            // The smallest colour cube failed too. nRed is 2 here, so the next round ends in black
            // and white at once.
            mono = true;
        } else {
            // Keeps about three quarters of each ramp: 6, 5, 4, 3, 2. From 2 it gives (6 + 2) / 4
            // = 2 again, so a ramp that starts at 2 or more stays there and the cube ends at
            // 2/2/2.
            nRed = (nRed * 3 + 2) / 4;
            nGreen = (nGreen * 3 + 2) / 4;
            nBlue = (nBlue * 3 + 2) / 4;
        }
    }

    // Undoes the gamma of Ramp and scales to 0..255. The factor 255.99 makes the cast give 255 for
    // 65535, and never 256.
    auto level = [gamma](unsigned short v) -> unsigned char {
        double f = v / 65535.0;
        if (gamma != 1.0) f = pow(f, gamma);
        return static_cast<unsigned char>(f * 255.99);
    };
    if (mono) {
        for (int j = 0; j < 256; j++) {
            // Picks the nearest shade by rounding: with 4 greys, 42 gives 253 / 255 = 0, 43 gives
            // 256 / 255 = 1, and 255 gives 3.
            int i = (j * (nRed - 1) + 127) / 255;
            colorPtr->redValues[j] = colors[static_cast<size_t>(i)].pixel;
            colorPtr->colorQuant[0][j] = level(colors[static_cast<size_t>(i)].red);
        }
    } else {
        colorPtr->flags |= ZU_CT_COLOR_WINDOW;
        // Without separate bits per component, a pixel cannot be put together from three parts, so
        // the tables hold parts of an index into pixelMap instead.
        bool map = !trueColor;
        if (map) colorPtr->flags |= ZU_CT_MAP_COLORS;
        const XVisualInfo &vi = colorPtr->visualInfo;
        for (int j = 0; j < 256; j++) {
            int ri = (j * (nRed - 1) + 127) / 255;
            int gi = (j * (nGreen - 1) + 127) / 255;
            int bi = (j * (nBlue - 1) + 127) / 255;
            if (map) {
                // The three parts add up to the cube index: in a 6/6/6 palette, steps 2, 3 and 4
                // give 72 + 18 + 4 = 94.
                colorPtr->redValues[j] = static_cast<unsigned long>(ri * nGreen * nBlue);
                colorPtr->greenValues[j] = static_cast<unsigned long>(gi * nBlue);
                colorPtr->blueValues[j] = static_cast<unsigned long>(bi);
                // Reads each component's shade from the cube entry where the other two are at step
                // 0.
                colorPtr->colorQuant[0][j] =
                    level(colors[static_cast<size_t>(ri * nGreen * nBlue)].red);
                colorPtr->colorQuant[1][j] = level(colors[static_cast<size_t>(gi * nBlue)].green);
                colorPtr->colorQuant[2][j] = level(colors[static_cast<size_t>(bi)].blue);
            } else {
                // Only this component's bits are kept, so or-ing the three values gives a whole
                // pixel.
                colorPtr->redValues[j] = colors[static_cast<size_t>(ri)].pixel & vi.red_mask;
                colorPtr->greenValues[j] = colors[static_cast<size_t>(gi)].pixel & vi.green_mask;
                colorPtr->blueValues[j] = colors[static_cast<size_t>(bi)].pixel & vi.blue_mask;
                colorPtr->colorQuant[0][j] = level(colors[static_cast<size_t>(ri)].red);
                colorPtr->colorQuant[1][j] = level(colors[static_cast<size_t>(gi)].green);
                colorPtr->colorQuant[2][j] = level(colors[static_cast<size_t>(bi)].blue);
            }
        }
    }
    // A count above zero marks the table as filled. pixelMap lists every allocated pixel, both for
    // freeing them later and for the cube index.
    colorPtr->numColors = numColors;
    colorPtr->pixelMap = ZuAlloc<unsigned long>(static_cast<size_t>(numColors));
    for (int i = 0; i < numColors; i++)
        colorPtr->pixelMap[i] = colors[static_cast<size_t>(i)].pixel;
}

// Runs at idle time or directly from a forced release, once refCount is 0. The colours are freed
// before the colormap is let go, and the hash entry is found through the record's own id before
// the record is freed.
void DisposeColorTable(ClientData clientData) {
    auto *colorPtr = static_cast<ColorTable *>(clientData);
    // Black-and-white tables, and those emptied by ReclaimColors, have no pixelMap.
    if (colorPtr->pixelMap) {
        if (colorPtr->numColors > 0) {
            XFreeColors(colorPtr->id.display, colorPtr->id.colormap, colorPtr->pixelMap,
                        colorPtr->numColors, 0);
        }
        ZuFree(colorPtr->pixelMap);
    }
    // Gives back the hold taken with Zu_PreserveColormap when the record was created.
    Zu_FreeColormap(colorPtr->id.display, colorPtr->id.colormap);
    Tcl_HashEntry *h = Tcl_FindHashEntry(Cache(), reinterpret_cast<const char *>(&colorPtr->id));
    if (h == nullptr) Tcl_Panic("DisposeColorTable couldn't find hash entry");
    Tcl_DeleteHashEntry(h);
    ZuFree(colorPtr);
}

}  // namespace

// Takes gamma itself and inverts it as AllocateColors does. n must be at least 2.
unsigned short ZuImgRampValue(int i, int n, double gamma) { return Ramp(i, n, 1.0 / gamma); }

bool ZuImgIsValidPalette(const XVisualInfo &vi, const char *palette) {
    int n[3];
    int count = ParsePalette(palette, n);
    if (count == 0) return false;
    for (int i = 0; i < count; i++) {
        // The lower limit keeps the division by n - 1 in Ramp from being one by zero.
        if (n[i] < 2 || n[i] > 256) return false;
    }
    if (count == 1) n[1] = n[2] = n[0];
    // Computed as a double, so a depth of 32 does not overflow an int.
    double cells = std::ldexp(1.0, vi.depth);
    switch (vi.c_class) {
    case StaticGray:
    case GrayScale: return count == 1 && n[0] <= cells;
    case StaticColor:
    case PseudoColor:
        if (count == 1) return n[0] <= cells;
        // The whole cube has to fit the colormap: at depth 8, 6/6/6 needs 216 of 256 cells and
        // passes, while 7/7/6 needs 294 and fails.
        return static_cast<double>(n[0]) * n[1] * n[2] <= cells;
    case TrueColor:
    case DirectColor:
        // Each ramp is limited by its own mask: 5 red bits allow up to 32 shades of red.
        return n[0] <= std::ldexp(1.0, CountBits(vi.red_mask)) &&
               n[1] <= std::ldexp(1.0, CountBits(vi.green_mask)) &&
               n[2] <= std::ldexp(1.0, CountBits(vi.blue_mask));
    default: return true;
    }
}

std::string ZuImgDefaultPalette(const XVisualInfo &vi) {
    static const char *const table[] = {"2/2/2",    "2/3/2",    "3/4/2",   "4/5/3",   "5/6/4",
                                        "7/7/4",    "8/10/6",   "10/12/8", "14/15/9", "16/20/12",
                                        "20/24/16", "26/30/20", "32/32/30"};
    switch (vi.c_class) {
    case TrueColor:
    case DirectColor:
        // One shade per value the mask can hold, at most 256: masks of 5, 6 and 5 bits give
        // "32/64/32".
        return ZuFormat("%d/%d/%d", 1 << std::min(CountBits(vi.red_mask), 8),
                        1 << std::min(CountBits(vi.green_mask), 8),
                        1 << std::min(CountBits(vi.blue_mask), 8));
    case StaticColor:
    case PseudoColor:
        if (vi.depth >= 16) return "32/32/32";
        // The 13 entries serve depths 3 to 15, and each cube fits its depth: depth 8 takes entry
        // 5, "7/7/4", which is 196 colours out of 256.
        if (vi.depth >= 3) return table[vi.depth - 3];
        return "2";
    case StaticGray:
    case GrayScale: return ZuFormat("%d", 1 << std::min(vi.depth, 8));
    default: return "2";
    }
}

// Returns the cached table for the instance's display, colormap, gamma and palette, filling it if
// it has no colours. The caller owns one reference and gives it back through ZuImgFreeColorTable.
ColorTable *ZuImgGetColorTable(PhotoInstance *instancePtr) {
    ColorTableId id;
    // The id is hashed byte for byte, so stray padding would make equal ids miss each other.
    memset(&id, 0, sizeof id);
    id.display = instancePtr->display;
    id.colormap = instancePtr->colormap;
    id.gamma = instancePtr->gamma;
    id.palette = instancePtr->palette;
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(Cache(), reinterpret_cast<const char *>(&id), &isNew);
    ColorTable *colorPtr;
    if (isNew) {
        colorPtr = ZuAlloc<ColorTable>();
        memset(colorPtr, 0, sizeof *colorPtr);
        colorPtr->id = id;
        Zu_PreserveColormap(id.display, id.colormap);
        colorPtr->visualInfo = instancePtr->visualInfo;
        Tcl_SetHashValue(h, colorPtr);
    } else {
        colorPtr = static_cast<ColorTable *>(Tcl_GetHashValue(h));
    }
    colorPtr->refCount++;
    colorPtr->liveRefCount++;
    // The table was waiting for disposal; without this cancel the idle call would free it under
    // its new user.
    if (colorPtr->flags & ZU_CT_DISPOSE_PENDING) {
        Tcl_CancelIdleCall(DisposeColorTable, colorPtr);
        colorPtr->flags &= ~ZU_CT_DISPOSE_PENDING;
    }
    // True for a new record and for one that ReclaimColors has emptied. The mode flags are cleared
    // first, because this time the palette may shrink to greys.
    if (colorPtr->numColors == 0 && !(colorPtr->flags & ZU_CT_BLACK_AND_WHITE)) {
        colorPtr->flags &= ~(ZU_CT_COLOR_WINDOW | ZU_CT_MAP_COLORS);
        AllocateColors(colorPtr);
    }
    return colorPtr;
}

// Only the last release acts. Normally disposal waits for idle time, so a request made before then
// gets the same colours back; with force it happens before the call returns.
void ZuImgFreeColorTable(ColorTable *colorPtr, int force) {
    if (--colorPtr->refCount > 0) return;
    if (force) {
        // Cancelled first, since a queued call would otherwise run on the record freed here.
        if (colorPtr->flags & ZU_CT_DISPOSE_PENDING) {
            Tcl_CancelIdleCall(DisposeColorTable, colorPtr);
            colorPtr->flags &= ~ZU_CT_DISPOSE_PENDING;
        }
        DisposeColorTable(colorPtr);
    } else if (!(colorPtr->flags & ZU_CT_DISPOSE_PENDING)) {
        Tcl_DoWhenIdle(DisposeColorTable, colorPtr);
        colorPtr->flags |= ZU_CT_DISPOSE_PENDING;
    }
}
