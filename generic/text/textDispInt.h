// textDispInt.h -- the text display's records, shared by the files of the
// display (styles, layout, line heights, redisplay, scrolling) and by the
// segment types that make display chunks (marks, embedded windows and
// images).
//
// A peer's display holds the display lines on the screen (DLine), each a
// list of chunks (ZuTextDispChunk) made by the segments' layout procedures
// with a shared style (TextStyle). Line heights of the whole text are kept
// per peer in the B-tree and brought up to date in the background.

#ifndef ZU_TEXT_DISP_INT_H
#define ZU_TEXT_DISP_INT_H

#include "text/zuTextInt.h"

struct TextStyle;

// Chunk procedures. Display: x in window coordinates; y, height and
// baseline relative to the drawable line without its spacing above and
// below; screenY where the line's top lands in the window.
typedef void(Zu_ChunkDisplayProc)(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y,
                                  int height, int baseline, Display *display, Drawable dst,
                                  int screenY);
typedef void(Zu_ChunkUndisplayProc)(ZuText *textPtr, ZuTextDispChunk *chunkPtr);
typedef int(Zu_ChunkMeasureProc)(ZuTextDispChunk *chunkPtr, int x);
typedef void(Zu_ChunkBboxProc)(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int index, int y,
                               int lineHeight, int baseline, int *xPtr, int *yPtr, int *widthPtr,
                               int *heightPtr);

struct ZuTextDispChunk {
    int x;  // left end relative to the text area, before horizontal scrolling
    ZuTextDispChunk *nextPtr;
    TextStyle *stylePtr;
    Zu_ChunkDisplayProc *displayProc;
    Zu_ChunkUndisplayProc *undisplayProc;
    Zu_ChunkMeasureProc *measureProc;
    Zu_ChunkBboxProc *bboxProc;
    int numBytes;
    int minAscent;
    int minDescent;
    int minHeight;
    int width;
    int breakIndex;  // bytes after which the line may break; <= 0 none
    ClientData clientData;
};

// The appearance of a run of characters, the key of a shared style. Every
// field is compared bitwise, so a record is zeroed before it is filled.
struct StyleValues {
    Zu_3DBorder border;
    int borderWidth;
    int relief;
    Pixmap bgStipple;
    XColor *fgColor;
    Zu_Font zufont;
    Pixmap fgStipple;
    int justify;
    int lMargin1;
    int lMargin2;
    int offset;
    int overstrike;
    int rMargin;
    int spacing1;
    int spacing2;
    int spacing3;
    ZuTextTabArray *tabArrayPtr;
    int tabStyle;
    int underline;
    int elide;
    ZuWrapMode wrapMode;
};

struct TextStyle {
    int refCount;
    GC bgGC;  // none without a border
    GC fgGC;
    StyleValues *sValuePtr;
    Tcl_HashEntry *hPtr;
};

// DLine flags.
enum : int {
    HAS_3D_BORDER = 1,
    NEW_LAYOUT = 2,
    TOP_LINE = 4,
    BOTTOM_LINE = 8,
    OLD_Y_INVALID = 16,
    MOVED_BY_COPY = 32,  // moved with a window copy in this redisplay: its windows follow
};

struct DLine {
    ZuTextIndex index;
    int byteCount;
    int logicalLinesMerged;
    int y;
    int oldY;
    int height;
    int baseline;
    int spaceAbove;
    int spaceBelow;
    int length;
    ZuTextDispChunk *chunkPtr;
    DLine *nextPtr;
    int flags;
};

// TextDInfo flags.
enum : int { DINFO_OUT_OF_DATE = 1, REDRAW_PENDING = 2, REDRAW_BORDERS = 4, REPICK_NEEDED = 8 };

struct TextDInfo {
    Tcl_HashTable styleTable;
    DLine *dLinePtr;
    int topPixelOffset;
    int newTopPixelOffset;
    GC copyGC;
    GC scrollGC;
    int x, y;
    int maxX, maxY;
    int topOfEof;
    int newXPixelOffset;
    int curXPixelOffset;
    int maxLength;
    double xScrollFirst, xScrollLast;
    double yScrollFirst, yScrollLast;
    int scanMarkXPixel;
    int scanMarkX;
    int scanTotalYScroll;
    int scanMarkY;
    int dLinesInvalidated;
    int flags;
    int lineMetricUpdateEpoch;
    int currentMetricUpdateLine;
    ZuTextIndex metricIndex;
    int metricPixelHeight;
    int metricEpoch;
    int lastMetricUpdateLine;
    Tcl_TimerToken lineUpdateTimer;
    Tcl_TimerToken scrollbarTimer;
    // The style of characters without tags (one reference held), until
    // the widget's options change.
    TextStyle *plainStylePtr;
    // Counters of work done, for tests and benchmarks.
    int numRedisplays;
    int linesRedrawn;
    int numCopies;
    int lineHeightsRecalculated;
};

// FreeDLines actions.
enum : int { DLINE_FREE = 0, DLINE_UNLINK = 1, DLINE_FREE_TEMP = 2 };

// Cross-file calls of the display. Each is described where it is defined.
namespace zuTextDisp {

// Styles (textStyle.cc).
TextStyle *GetStyle(ZuText *textPtr, const ZuTextIndex *indexPtr);
void FreeStyle(ZuText *textPtr, TextStyle *stylePtr);
void ForgetPlainStyle(ZuText *textPtr);

// Layout (textLayout.cc).
DLine *LayoutDLine(ZuText *textPtr, const ZuTextIndex *indexPtr);
void FreeDLines(ZuText *textPtr, DLine *firstPtr, DLine *lastPtr, int action);
// The width of a space in the widget font: the least a tab takes.
int SpaceWidth(ZuText *textPtr);

// Line heights (textMetrics.cc).
int CalculateDisplayLineHeight(ZuText *textPtr, const ZuTextIndex *indexPtr, int *byteCountPtr,
                               int *mergedLinePtr);
void StartMetricUpdates(ZuText *textPtr);
void StartMetricTimers(ZuText *textPtr);
void CancelMetricTimers(ZuText *textPtr);
int ByteDistance(const ZuTextIndex *fromPtr, const ZuTextIndex *toPtr);

// Redisplay (textDisp.cc).
void Schedule(ZuText *textPtr, int bits);
void UpdateDisplayInfo(ZuText *textPtr);
DLine *FindDLine(ZuText *textPtr, DLine *dlPtr, const ZuTextIndex *indexPtr);
int DlineXOfIndex(ZuText *textPtr, DLine *dlPtr, int byteIndex);
void DlineIndexOfX(ZuText *textPtr, DLine *dlPtr, int x, ZuTextIndex *indexPtr);
void TextInvalidateRegion(ZuText *textPtr, Region region);
void AppendDebug(ZuText *textPtr, const char *varName, const char *value);
void AppendDebugIndex(ZuText *textPtr, const char *varName, const ZuTextIndex *indexPtr);

// Scrolling (textView.cc).
void MeasureUp(ZuText *textPtr, const ZuTextIndex *srcPtr, int distance, ZuTextIndex *dstPtr,
               int *overlap);
void GetYView(Tcl_Interp *interp, ZuText *textPtr, int report);
void GetXView(Tcl_Interp *interp, ZuText *textPtr, int report);
void ScheduleScrollbarUpdate(ZuText *textPtr);

}  // namespace zuTextDisp

// The insertion cursor's display procedure (textDisp.cc), and an embedded
// window's (textWind.cc): the redisplay treats both specially.
void ZuTextInsertDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                             int baseline, Display *display, Drawable dst, int screenY);
void ZuTextEmbWinDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                             int baseline, Display *display, Drawable dst, int screenY);

// What the "window" and "image" subcommands share (textWind.cc).
// ZuTextEmbIndex: the index of a new item, never on the artificial last
// line. ZuTextEmbLink: links a new item's segment at the index and
// configures it with the remaining words; on failure the position goes
// again and the error stays the result. ZuTextEmbNames: the names of a
// table of items as the result.
using ZuTextEmbConfigureProc = int(ZuText *textPtr, ZuTextSegment *segPtr, int objc,
                                   Tcl_Obj *const objv[]);
int ZuTextEmbIndex(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *objPtr, ZuTextIndex *indexPtr);
int ZuTextEmbLink(ZuText *textPtr, ZuTextSegment *segPtr, ZuTextIndex *indexPtr,
                  ZuTextLine *const *linePtrPtr, Zu_OptionTable optionTable,
                  ZuTextEmbConfigureProc *configureProc, int objc, Tcl_Obj *const objv[]);
int ZuTextEmbNames(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Tcl_HashTable *tablePtr);

#endif  // ZU_TEXT_DISP_INT_H
