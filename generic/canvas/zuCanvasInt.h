// zuCanvasInt.h -- the canvas widget record and what its modules share: tag
// search, the spatial index of item boxes, the item utilities, the geometry
// helpers and the built-in item kinds.

#ifndef ZU_CANVAS_INT_H
#define ZU_CANVAS_INT_H

#include <cstdint>

struct TagSearchExpr;
struct ZuCanvasIndex;

// Canvas flag bits (ZuCanvas.flags).
enum : int {
    ZU_CANVAS_REDRAW_PENDING = 0x1,
    ZU_CANVAS_REDRAW_BORDERS = 0x2,
    ZU_CANVAS_REPICK_NEEDED = 0x4,
    ZU_CANVAS_UPDATE_SCROLLBARS = 0x20,
    ZU_CANVAS_LEFT_GRABBED_ITEM = 0x40,
    ZU_CANVAS_REPICK_IN_PROGRESS = 0x100,
    ZU_CANVAS_BBOX_NOT_EMPTY = 0x200,
};

// The record starts with the widget base's core: the window (NULL once it
// is destroyed), display, interpreter and widget command are core's.
struct ZuCanvas {
    ZuWidgetCore core;
    Zu_Item *firstItemPtr;
    Zu_Item *lastItemPtr;
    int borderWidth;
    Zu_3DBorder bgBorder;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    GC pixmapGC;
    int width, height;
    int redrawX1, redrawY1, redrawX2, redrawY2;
    int confine;
    Zu_CanvasTextInfo textInfo;
    int insertOnTime, insertOffTime;
    Tcl_TimerToken insertBlinkHandler;
    int xOrigin, yOrigin;
    int drawableXOrigin, drawableYOrigin;
    Zu_BindingTable bindingTable;
    Zu_Item *currentItemPtr;
    Zu_Item *newCurrentPtr;
    double closeEnough;
    XEvent pickEvent;
    int state;
    char *xScrollCmd, *yScrollCmd;
    int scrollX1, scrollY1, scrollX2, scrollY2;
    char *regionString;
    int xScrollIncrement, yScrollIncrement;
    int scanX, scanXOrigin, scanY, scanYOrigin;
    Zu_Item *hotPtr, *hotPrevPtr;
    Cursor cursor;
    char *takeFocus;
    double pixelsPerMM;
    int flags;
    int nextId;
    void *psInfo;
    void *reserved1;
    Zu_State canvas_state;
    void *reserved2, *reserved3;
    Zu_TSOffset tsoffset;
    TagSearchExpr *bindTagExprs;
    // Beyond the fields above: the spatial index of item boxes, the items
    // whose forced-redraw bit is set, and the number of items.
    ZuCanvasIndex *index;
    int numItems;
    Zu_State appliedState;  // the canvas state the last Apply saw
    // The last copy of a redrawn area to the window: its request serial
    // and its rectangle in window coordinates. An Expose the server sent
    // before that copy, inside it, was painted over by it.
    unsigned long copySerial;
    int copyX1, copyY1, copyX2, copyY2;
};

inline ZuCanvas *ZuCanvasOf(Zu_Canvas c) { return reinterpret_cast<ZuCanvas *>(c); }
inline Zu_Canvas ZuCanvasHandle(ZuCanvas *c) { return reinterpret_cast<Zu_Canvas>(c); }

// Doubles that become ints in box arithmetic: NaN gives 0, everything is
// kept within +-2^29 so that a few sums of such values cannot overflow.
inline int ZuCanvInt(double d) {
    constexpr double lim = 536870912.0;
    if (!(d == d)) return 0;
    if (d > lim) return static_cast<int>(lim);
    if (d < -lim) return -static_cast<int>(lim);
    return static_cast<int>(d);
}
// Rounds half away from zero, then saturates like ZuCanvInt.
inline int ZuCanvRound(double d) { return ZuCanvInt(d >= 0 ? d + 0.5 : d - 0.5); }
// Saturating int sum for origins and boxes.
inline int ZuCanvAdd(long long a, long long b) {
    long long s = a + b;
    if (s > INT_MAX / 2) return INT_MAX / 2;
    if (s < INT_MIN / 2) return INT_MIN / 2;
    return static_cast<int>(s);
}

// Item state --------------------------------------------------------------

// The state an item draws in: its own, or the canvas's when it has none.
inline Zu_State ZuItemState(ZuCanvas *c, Zu_Item *item) {
    return item->state == ZU_STATE_NULL ? c->canvas_state : item->state;
}

// Tag search (tagSearch.cc) --------------------------------------------

struct SearchUids {
    Zu_Uid allUid, currentUid, andUid, orUid, xorUid, parenUid, negparenUid, endparenUid, tagvalUid,
        negtagvalUid;
};

struct TagSearchExpr {
    TagSearchExpr *next;
    Zu_Uid uid;
    Zu_Uid *uids;
    int allocated;
    int length;
    int index;
    int match;
};

struct TagSearch {
    ZuCanvas *canvasPtr;
    Zu_Item *currentPtr;
    Zu_Item *lastPtr;
    int searchOver;
    int type;  // SEARCH_TYPE_*
    int id;
    const char *string;
    int stringIndex;
    int stringLength;
    char *rewritebuffer;
    unsigned rewritebufferAllocated;
    TagSearchExpr *expr;
};

enum : int {
    SEARCH_TYPE_EMPTY = 0,
    SEARCH_TYPE_ID = 1,
    SEARCH_TYPE_ALL = 2,
    SEARCH_TYPE_TAG = 3,
    SEARCH_TYPE_EXPR = 4,
};

const SearchUids *GetStaticUids();
int TagSearchScan(ZuCanvas *canvasPtr, Tcl_Obj *tagObj, TagSearch **searchPtrPtr);
Zu_Item *TagSearchFirst(TagSearch *searchPtr);
Zu_Item *TagSearchNext(TagSearch *searchPtr);
void TagSearchDestroy(TagSearch *searchPtr);
void TagSearchExprInit(TagSearchExpr **exprPtrPtr);
void TagSearchExprDestroy(TagSearchExpr *expr);
int TagSearchEvalExpr(TagSearchExpr *expr, Zu_Item *itemPtr);
bool ZuItemHasTag(const Zu_Item *itemPtr, Zu_Uid uid);

// Owns the search record of one subcommand.
class TagSearchHolder {
 public:
    TagSearchHolder() = default;
    ~TagSearchHolder() { TagSearchDestroy(p_); }
    TagSearchHolder(const TagSearchHolder &) = delete;
    TagSearchHolder &operator=(const TagSearchHolder &) = delete;
    TagSearch **addr() { return &p_; }
    TagSearch *get() { return p_; }

 private:
    TagSearch *p_ = nullptr;
};

// Spatial index (canvasIndex.cc) --------------------------------------------
//
// Every item record is preceded by a hidden ZuItemExtra: its stacking
// number (growing bottom to top), its place in the index and in the list of
// items with a pending forced redraw.

struct ZuItemExtra {
    uint64_t order;
    int flaggedPos;   // index in the forced-redraw list, -1 when not there
    int place;        // index in the big list, or ZU_INDEX_NONE / ZU_INDEX_CELLS
    int ix1, iy1;     // first cell of the box as indexed
    uint16_t dx, dy;  // further cells (an item in cells spans at most 64)
    unsigned stamp;
};

enum : int { ZU_INDEX_NONE = -2, ZU_INDEX_CELLS = -1 };

constexpr size_t ZU_ITEM_EXTRA_SIZE = (sizeof(ZuItemExtra) + 15) & ~size_t(15);
static_assert(ZU_ITEM_EXTRA_SIZE == 32, "the hidden item prefix stays small");
inline ZuItemExtra *ZuExtraOf(Zu_Item *item) {
    return reinterpret_cast<ZuItemExtra *>(reinterpret_cast<char *>(item) - ZU_ITEM_EXTRA_SIZE);
}

Zu_Item *ZuCanvAllocItem(int itemSize);
// Items by id (ids only grow, so a dense table serves).
void ZuCanvIdSet(ZuCanvas *canvasPtr, int id, Zu_Item *itemPtr);
Zu_Item *ZuCanvIdFind(ZuCanvas *canvasPtr, int id);
void ZuCanvFreeItem(Zu_Item *itemPtr);
void ZuCanvIndexCreate(ZuCanvas *canvasPtr);
void ZuCanvIndexDestroy(ZuCanvas *canvasPtr);
// The item was linked into the display list: give it a stacking number
// between its neighbours and index its box.
void ZuCanvIndexLinked(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
// A chain of count items starting at first was relinked in a new place.
void ZuCanvIndexRestacked(ZuCanvas *canvasPtr, Zu_Item *first, int count);
void ZuCanvIndexRemove(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
// The item's box may have changed: move it in the index.
void ZuCanvasReindexItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
// Items whose box, taken as closed, meets the closed area [x1,x2] x [y1,y2],
// bottom to top (callers apply their exact tests); false when the area is
// so large that walking the display list is cheaper.
bool ZuCanvIndexQuery(ZuCanvas *canvasPtr, int x1, int y1, int x2, int y2,
                      std::vector<Zu_Item *> &out);
// The forced-redraw list.
void ZuCanvFlagItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
void ZuCanvUnflagItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
std::vector<Zu_Item *> ZuCanvTakeFlagged(ZuCanvas *canvasPtr);

// Core (canvas.cc, canvasDisplay.cc, canvasPick.cc) -----------------------

// The widget command's subcommands but cget and configure (the base's).
extern const ZuWidgetCommand zuCanvasCommands[];
Zu_ItemType *ZuCanvFindItemType(const char *name);
int ZuCanvCreateItem(ZuCanvas *canvasPtr, Zu_ItemType *typePtr, int objc, Tcl_Obj *const objv[]);
void ZuCanvEventuallyRedrawItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
void ZuCanvSetOrigin(ZuCanvas *canvasPtr, int xOrigin, int yOrigin);
void ZuCanvDisplay(ClientData clientData);
void ZuCanvUpdateScrollbars(ZuCanvas *canvasPtr);
Tcl_Obj *ZuCanvScrollFractions(int screen1, int screen2, int object1, int object2);
void ZuCanvPickCurrentItem(ZuCanvas *canvasPtr, XEvent *eventPtr);
void ZuCanvBindProc(ClientData clientData, XEvent *eventPtr);
void ZuCanvFocusProc(ZuCanvas *canvasPtr, int gotFocus);
void ZuCanvSelectTo(ZuCanvas *canvasPtr, Zu_Item *itemPtr, int index);
void ZuCanvLostSelection(ClientData clientData);
int ZuCanvFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
Zu_Item *ZuCanvFindClosest(ZuCanvas *canvasPtr, double coords[2]);
void ZuCanvDeleteItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr);
void ZuCanvDoItemAddTag(Zu_Item *itemPtr, Zu_Uid tag);
// Calls an item's procedures with its kind's word convention.
int ZuCanvItemConfigure(ZuCanvas *canvasPtr, Zu_Item *itemPtr, int objc, Tcl_Obj *const objv[],
                        int flags);
int ZuCanvItemCoords(ZuCanvas *canvasPtr, Zu_Item *itemPtr, int objc, Tcl_Obj *const objv[]);

// PostScript (canvPs.cc, psImage.cc) ---------------------------------------

// The state of one postscript subcommand (the canvas's psInfo meanwhile).
struct ZuPostscriptInfo {
    int x, y, width, height;
    int x2, y2;
    char *pageXString, *pageYString;
    double pageX, pageY;
    char *pageWidthString, *pageHeightString;
    double scale;
    Zu_Anchor pageAnchor;
    int rotate;
    char *fontVar, *colorVar, *colorMode;
    int colorLevel;
    char *fileName, *channelName;
    Tcl_Channel chan;
    Tcl_HashTable fontTable;
    int prepass;
    int prolog;
    Zu_Window zuwin;
    // The -colormap and -fontmap arrays as they were when the run began
    // (ZuPsMaps, canvPs.cc): item procedures read them without running
    // variable traces, so no script changes an item while it prints.
    struct ZuPsMaps *maps;
};

inline ZuPostscriptInfo *ZuPsInfoOf(Zu_PostscriptInfo p) {
    return reinterpret_cast<ZuPostscriptInfo *>(p);
}
inline Zu_PostscriptInfo ZuPsHandle(ZuPostscriptInfo *p) {
    return reinterpret_cast<Zu_PostscriptInfo>(p);
}

int ZuCanvPostscriptCmd(ZuCanvas *canvasPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuMakeBezierPostscript(Tcl_Interp *interp, Zu_Canvas canvas, double *pointPtr, int numPoints,
                           int numSteps);
int ZuMakeRawCurvePostscript(Tcl_Interp *interp, Zu_Canvas canvas, double *pointPtr, int numPoints,
                             int numSteps);
// The interpreter's result, unshared, to append PostScript to.
Tcl_Obj *ZuPsResult(Tcl_Interp *interp);
void ZuPsAppendObj(Tcl_Interp *interp, Tcl_Obj *obj);
void ZuPsAppend(Tcl_Interp *interp, const char *text);
void ZuPsPrintf(Tcl_Interp *interp, const char *format, ...) __attribute__((format(printf, 2, 3)));
// An X image region as PostScript image operators (window read-back and
// images without their own PostScript).
int ZuPostscriptImage(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo, XImage *ximage,
                      int x, int y, int width, int height);
// Reads a window's contents back from the screen and converts them with
// ZuPostscriptImage using canvasWin's visual; nothing when unreadable.
int ZuPostscriptWindowImage(Tcl_Interp *interp, Zu_Window zuwin, Zu_Window canvasWin, void *psInfo,
                            int width, int height);
// The outline's PostScript for an item state (Zu_CanvasPsOutline) and the
// fill of the current path with a colour and an optional stipple.
int ZuCanvPsFill(Tcl_Interp *interp, Zu_Canvas canvas, XColor *color, Pixmap stipple, bool evenOdd);

// Reading from the server for PostScript (unix/psRead.cc).
XImage *ZupGetBitmapImage(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr);
XImage *ZupGetWindowImage(Zu_Window zuwin, int width, int height);
// The colours of every map entry of the window's visual, as pixel values
// map them (TrueColor and DirectColor: per channel).
void ZupQueryVisualColors(Zu_Window zuwin, std::vector<XColor> &colors);

// Item utilities (itemUtil.cc, smooth.cc, translatePath.cc) ---------------

extern const Zu_CustomOption zuCanvasTagsOption;
extern const Zu_CustomOption zuCanvasDashOption;
extern const Zu_CustomOption zuCanvasSmoothOption;
extern const Zu_CustomOption zuCanvasItemStateOption;    // normal, disabled, hidden or empty
extern const Zu_CustomOption zuCanvasCanvasStateOption;  // normal or disabled
extern const Zu_CustomOption zuCanvasOffsetOption;       // anchors, x,y, #x,y
extern const Zu_CustomOption zuCanvasIndexOffsetOption;  // and <index> for lines/polygons
extern const Zu_CustomOption zuCanvasPixelOption;        // fractional, not negative

Zu_OptionParseProc ZuCanvasDashParseProc;
Zu_OptionPrintProc ZuCanvasDashPrintProc;
Zu_OptionParseProc ZuSmoothParseProc;
Zu_OptionPrintProc ZuSmoothPrintProc;
int ZuDashConvert(char *out, const char *pattern, int n, double width);
void ZuFreeDash(Zu_Dash *dash);
const Zu_SmoothMethod *ZuBezierSmoothMethod();

// The outline width, dash, colour and stipple for the item's state.
double ZuOutlineWidth(ZuCanvas *canvasPtr, Zu_Item *itemPtr, const Zu_Outline *outline);

// Splits item words at the first that starts with "-" and a lower-case
// letter (the first word is always a coordinate when firstIsCoord).
int ZuCanvSplitCoords(int objc, Tcl_Obj *const objv[], bool firstIsCoord);
// Coordinate words: the objc words, or the elements of a single list word.
int ZuCanvCoordWords(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int *countPtr,
                     Tcl_Obj *const **wordsPtr);
// Converts count coordinate words (canvas distances) into out.
int ZuCanvGetCoords(Tcl_Interp *interp, ZuCanvas *canvasPtr, int count, Tcl_Obj *const words[],
                    double *out);
// Sets the interpreter result to a list of doubles.
void ZuCanvSetCoordResult(Tcl_Interp *interp, const double *coords, int count);
// Resolves an anchor-form stipple offset against a box (rectangles, ovals,
// arcs, lines): left/centre/right and top/middle/bottom.
void ZuCanvOffsetFromBox(Zu_TSOffset *ts, double x1, double y1, double x2, double y2);
// Sets a fill GC's stipple origin from an offset, shifting centred ones back
// by half the stipple size (Zu_CanvasSetOffset otherwise).
void ZuCanvSetFillOffset(ZuCanvas *canvasPtr, GC gc, Zu_TSOffset *ts, Pixmap stipple);

int ZuCanvTranslatePath(ZuCanvas *canvasPtr, int numVertex, double *coordArr, int closedPath,
                        XPoint *outArr);

// Geometry (trig.cc) ----------------------------------------------------

double ZuLineToPoint(double end1Ptr[], double end2Ptr[], double pointPtr[]);
int ZuLineToArea(double end1Ptr[], double end2Ptr[], double rectPtr[]);
int ZuThickPolyLineToArea(double *coordPtr, int numPoints, double width, int capStyle,
                          int joinStyle, double *rectPtr);
double ZuPolygonToPoint(double *polyPtr, int numPoints, double *pointPtr);
int ZuPolygonToArea(double *polyPtr, int numPoints, double *rectPtr);
double ZuOvalToPoint(double ovalPtr[], double width, int filled, double pointPtr[]);
int ZuOvalToArea(double *ovalPtr, double *rectPtr);
void ZuIncludePoint(Zu_Item *itemPtr, double *pointPtr);
int ZuGetMiterPoints(double p1[], double p2[], double p3[], double width, double m1[], double m2[]);
void ZuGetButtPoints(double p1[], double p2[], double width, int project, double m1[], double m2[]);
void ZuBezierPoints(double control[], int numSteps, double *coordPtr);
void ZuBezierScreenPoints(Zu_Canvas canvas, double control[], int numSteps, XPoint *xPointPtr);
// The control points of the curve through the middle of the segments
// a-b and b-c (from a itself when first, to c itself when last).
void ZuBezierControls(const double *a, const double *b, const double *c, bool first, bool last,
                      double control[8]);
int ZuMakeBezierCurve(Zu_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                      XPoint xPoints[], double dblPoints[]);
int ZuMakeRawCurve(Zu_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                   XPoint xPoints[], double dblPoints[]);
void ZuFillPolygon(Zu_Canvas canvas, double *coordPtr, int numPoints, Display *display,
                   Drawable drawable, GC gc, GC outlineGC);

// ZuWalkThickLine --
//   Walks the segments of a polyline of the given width as the hit tests
//   see it: circle(point) at every round cap (first and last point) and
//   round join, polygon(poly) with the five-point (closed) polygon of each
//   segment and of each wedge filling a bevelled joint (also where a miter
//   was too sharp). Stops and returns false as soon as a callback does.
template <class Circle, class Polygon>
bool ZuWalkThickLine(const double *coords, int numPoints, double width, int capStyle, int joinStyle,
                     Circle circle, Polygon polygon) {
    double poly[10];
    bool changedMiterToBevel = false;
    double *p = const_cast<double *>(coords);
    int project = capStyle == CapProjecting;
    for (int count = numPoints; count >= 2; count--, p += 2) {
        if ((capStyle == CapRound && count == numPoints) ||
            (joinStyle == JoinRound && count != numPoints)) {
            if (!circle(p)) return false;
        }
        if (count == numPoints) {
            ZuGetButtPoints(p + 2, p, width, project, poly, poly + 2);
        } else if (joinStyle == JoinMiter && !changedMiterToBevel) {
            poly[0] = poly[6];
            poly[1] = poly[7];
            poly[2] = poly[4];
            poly[3] = poly[5];
        } else {
            ZuGetButtPoints(p + 2, p, width, 0, poly, poly + 2);
            if (joinStyle == JoinBevel || changedMiterToBevel) {
                poly[8] = poly[0];
                poly[9] = poly[1];
                if (!polygon(poly)) return false;
                changedMiterToBevel = false;
            }
        }
        if (count == 2) {
            ZuGetButtPoints(p, p + 2, width, project, poly + 4, poly + 6);
        } else if (joinStyle == JoinMiter) {
            if (ZuGetMiterPoints(p, p + 2, p + 4, width, poly + 4, poly + 6) == 0) {
                changedMiterToBevel = true;
                ZuGetButtPoints(p, p + 2, width, 0, poly + 4, poly + 6);
            }
        } else {
            ZuGetButtPoints(p, p + 2, width, 0, poly + 4, poly + 6);
        }
        poly[8] = poly[0];
        poly[9] = poly[1];
        if (!polygon(poly)) return false;
    }
    if (capStyle == CapRound && numPoints >= 2 && !circle(p)) return false;
    return true;
}

// A curve's points from a smoothing method, in doubles: stack room for 200
// points, more from the heap.
class ZuSmoothedPoints {
 public:
    ZuSmoothedPoints(Zu_Canvas canvas, const Zu_SmoothMethod *smooth, double *coords, int numPoints,
                     int numSteps) {
        int bound = smooth->coordProc(canvas, nullptr, numPoints, numSteps, nullptr, nullptr);
        if (bound > 200) {
            heap_.resize(2 * static_cast<size_t>(bound));
            points_ = heap_.data();
        }
        count_ = smooth->coordProc(canvas, coords, numPoints, numSteps, nullptr, points_);
    }
    double *points() { return points_; }
    int count() const { return count_; }

 private:
    double stack_[400];
    std::vector<double> heap_;
    double *points_ = stack_;
    int count_ = 0;
};

// Built-in item kinds ------------------------------------------------------

// One row of an item kind's option table (items have no database names).
#define ZU_ITEM_OPT(type, name, def, T, field, flags, custom) \
    { type, name, nullptr, nullptr, def, static_cast<int>(offsetof(T, field)), flags, custom }
#define ZU_ITEM_OPT_END \
    { ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr }

// Picks the variant of an attribute for an item's state: the active one for
// the current item, the disabled one for a disabled item, each falling
// back to the normal value when unset.
template <class V>
V ZuByState(ZuCanvas *c, Zu_Item *item, V normal, V active, V disabled) {
    if (c->currentItemPtr == item) return active ? active : normal;
    if (ZuItemState(c, item) == ZU_STATE_DISABLED) return disabled ? disabled : normal;
    return normal;
}

extern Zu_ItemType zuRectangleType, zuOvalType, zuLineType, zuPolygonType, zuArcType, zuTextType;
// Items placed at one point by an anchor (anchored.cc) ----------------------

// Where the options start: after one coordinate word when there is only
// one word or the second is "-" and a lower-case letter, else after two.
int ZuAnchoredSplit(int objc, Tcl_Obj *const objv[]);
// The coords procedure of such items: no words give {x y}; one word a list
// of two, or two words, set the point. kind is the error code's last word.
int ZuAnchoredCoords(Tcl_Interp *interp, Zu_Canvas canvas, int objc, Tcl_Obj *const objv[],
                     const char *kind, double *xPtr, double *yPtr);
// The point scaled about the origin.
void ZuAnchoredScale(double *xPtr, double *yPtr, double originX, double originY, double scaleX,
                     double scaleY);
// The box of width x height content at (x, y) rounded half away from zero,
// moved by the anchor in integer halves; without content, the point with
// emptySize pixels of extent (0 or 1).
void ZuAnchoredBox(Zu_Item *item, double x, double y, int width, int height, Zu_Anchor anchor,
                   bool hasContent, int emptySize);
// The lower-left corner of the content in PostScript coordinates (real
// halves).
void ZuAnchoredPsCorner(Zu_Canvas canvas, double x, double y, int width, int height,
                        Zu_Anchor anchor, double *xPtr, double *yPtr);
// Distance to the box whose far edges are at x2 - inset and y2 - inset.
double ZuAnchoredToPoint(const Zu_Item *item, const double *pointPtr, int inset);
int ZuAnchoredToArea(const Zu_Item *item, const double *rectPtr);
// The point and area procedures of bitmap and image items.
double ZuAnchoredPointProc(Zu_Canvas canvas, Zu_Item *item, double *pointPtr);
int ZuAnchoredAreaProc(Zu_Canvas canvas, Zu_Item *item, double *rectPtr);

extern Zu_ItemType zuWindowType;
extern Zu_ItemType zuBitmapType, zuImageType;

// Window items (canvWind.cc): the canvas is being destroyed; the item
// lets its window go while both windows exist.
void ZuCanvWindowItemRelease(ZuCanvas *canvasPtr, Zu_Item *itemPtr);

#endif  // ZU_CANVAS_INT_H
