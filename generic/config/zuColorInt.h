// zuColorInt.h -- the records of the shared colour, 3-D border and GC
// caches, and the calls between their generic halves and the X platform.

#ifndef ZU_COLOR_INT_H
#define ZU_COLOR_INT_H

// A colour allocated on one screen and colormap; callers hold &color.
struct ZuColor {
    XColor color;
    unsigned int magic;
    GC gc;
    Screen *screen;
    Colormap colormap;
    Visual *visual;
    int resourceRefCount;
    int objRefCount;
    int type;
    Tcl_HashEntry *hashPtr;
    ZuColor *nextPtr;
};

enum : unsigned { ZU_COLOR_MAGIC = 0x46140277u };
// Record types; 0 marks a record detached when its display closed.
enum : int { ZU_COLOR_DETACHED = 0, ZU_COLOR_BY_NAME = 1, ZU_COLOR_BY_VALUE = 2 };

inline ZuColor *ZuColorOf(XColor *colorPtr) { return reinterpret_cast<ZuColor *>(colorPtr); }

// A colormap in which an allocation failed: its cells as read from the
// server, candidates for the closest-colour search.
struct ZuStressedCmap {
    Colormap colormap;
    int numColors;
    XColor *colorPtr;
    ZuStressedCmap *nextPtr;
};

// A background colour with its light and dark shades on one screen and
// colormap; callers hold it as a Zu_3DBorder.
struct ZuBorder {
    Screen *screen;
    Visual *visual;
    int depth;
    Colormap colormap;
    int resourceRefCount;
    int objRefCount;
    XColor *bgColorPtr;
    XColor *darkColorPtr;
    XColor *lightColorPtr;
    Pixmap shadow;
    GC bgGC;
    GC darkGC;
    GC lightGC;
    Tcl_HashEntry *hashPtr;
    ZuBorder *nextPtr;
    GC solidGC;
    int detached;  // its display closed: the server side is gone
};

inline ZuBorder *ZuBorderOf(Zu_3DBorder b) { return reinterpret_cast<ZuBorder *>(b); }
inline Zu_3DBorder ZuBorderHandle(ZuBorder *b) { return reinterpret_cast<Zu_3DBorder>(b); }

// A shared GC.
struct ZuGC {
    GC gc;
    Display *display;
    int refCount;
    Tcl_HashEntry *valueHashPtr;
};

// Colour names (colorParse.cc): the "#" forms, gray/grey and the fixed web
// names. Returns 1 with *colorPtr filled, 0 for a bad "#" form or an
// over-long name, -1 for a name to look up in the X colour database.
int ZuParseColorSpec(const char *name, XColor *colorPtr);
Status ZuParseColor(Display *display, Colormap map, const char *name, XColor *colorPtr);

// Shadows of a background (shades.cc): pure arithmetic on 16-bit
// components.
void ZuComputeShadows(const XColor &bg, XColor *darkPtr, XColor *lightPtr);

// Geometry of 3-D polygons (shades.cc).
void ZuShiftLine(const XPoint *p1, const XPoint *p2, int distance, XPoint *p3);
bool ZuIntersect(const XPoint *a1, const XPoint *a2, const XPoint *b1, const XPoint *b2,
                 XPoint *iPtr);

// The X platform's halves (unix/color.cc, unix/border.cc).
ZuColor *ZupGetColor(Zu_Window zuwin, const char *name);
ZuColor *ZupGetColorByValue(Zu_Window zuwin, XColor *colorPtr);
void ZupFreeColor(ZuColor *colorPtr);
int ZupCmapStressed(Zu_Window zuwin, Colormap colormap);
ZuBorder *ZupGetBorder();
void ZupFreeBorder(ZuBorder *borderPtr);
void ZupGetShadows(ZuBorder *borderPtr, Zu_Window zuwin);

// Display closing: detaches every cached colour and border of the display
// (records still held stay until their holders let go).
void ZuColorCleanup(ZuDisplay *dispPtr);
void ZuBorderCleanup(ZuDisplay *dispPtr);

#endif  // ZU_COLOR_INT_H
