// zuTextInt.h -- the records and cross-module calls of the text widget.
//
// One content (ZuSharedText) holds a B-tree of lines made of segments, the
// shared tags and marks and the undo stack; every peer widget (ZuText)
// showing it adds its own "insert" and "current" marks, its "sel" tag, a
// line range and its display. The B-tree (textBTree*.cc) knows nothing of
// Tcl commands; indices, marks and tags (textIndex.cc, textMark.cc,
// textTag*.cc) work on it for every peer; the widget (text*.cc) drives
// them; the display (textDisp.cc) lays out and draws.

#ifndef ZU_TEXT_INT_H
#define ZU_TEXT_INT_H

#include "zuInt.h"

struct ZuText;
struct ZuSharedText;
struct ZuTextTag;
struct ZuTextLine;
struct ZuTextSegment;
struct ZuTextNode;
struct ZuTextDispChunk;
struct ZuTextTabArray;
struct ZuUndoRedoStack;
struct TextDInfo;
typedef struct ZuTextBTree_ *ZuTextBTree;

// ------------------------------------------------------------------
// Indices.
// ------------------------------------------------------------------

struct ZuTextIndex {
    ZuTextBTree tree;
    ZuTextLine *linePtr;
    int byteIndex;    // counted over segment sizes
    ZuText *textPtr;  // the peer in whose terms it was made, or NULL
};

// Count types: bit 1 counts embedded windows and images, bit 2 skips
// elided text.
typedef int ZuTextCountType;
enum : int {
    COUNT_CHARS = 0,
    COUNT_INDICES = 1,
    COUNT_DISPLAY = 2,
    COUNT_DISPLAY_CHARS = 2,
    COUNT_DISPLAY_INDICES = 3,
};

// ------------------------------------------------------------------
// Segments.
// ------------------------------------------------------------------

typedef enum {
    TEXT_WRAPMODE_CHAR = 0,
    TEXT_WRAPMODE_NONE = 1,
    TEXT_WRAPMODE_WORD = 2,
    TEXT_WRAPMODE_NULL = 3
} ZuWrapMode;

typedef ZuTextSegment *(Zu_SegSplitProc)(ZuTextSegment *segPtr, int index);
typedef int(Zu_SegDeleteProc)(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
typedef ZuTextSegment *(Zu_SegCleanupProc)(ZuTextSegment *segPtr, ZuTextLine *linePtr);
typedef void(Zu_SegLineChangeProc)(ZuTextSegment *segPtr, ZuTextLine *linePtr);
typedef int(Zu_SegLayoutProc)(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr,
                              int offset, int maxX, int maxChars, int noCharsYet,
                              ZuWrapMode wrapMode, ZuTextDispChunk *chunkPtr);
typedef void(Zu_SegCheckProc)(ZuTextSegment *segPtr, ZuTextLine *linePtr);

struct Zu_SegType {
    const char *name;
    int leftGravity;
    Zu_SegSplitProc *splitProc;
    Zu_SegDeleteProc *deleteProc;
    Zu_SegCleanupProc *cleanupProc;
    Zu_SegLineChangeProc *lineChangeProc;
    Zu_SegLayoutProc *layoutProc;
    Zu_SegCheckProc *checkProc;
};

struct ZuTextToggle {
    ZuTextTag *tagPtr;
    int inNodeCounts;
};

struct ZuTextMark {
    ZuText *textPtr;
    ZuTextLine *linePtr;
    Tcl_HashEntry *hPtr;  // NULL for a peer's "insert" and "current"
};

// Embedded images and windows (one position each); their segment types and
// subcommands are the embedded-items module's.
struct ZuTextEmbWindowClient {
    ZuText *textPtr;
    Zu_Window zuwin;
    int chunkCount;
    int displayed;
    ZuTextSegment *parent;  // NULL once the client is let go
    ZuTextEmbWindowClient *next;
    int createState;  // the -create script: 0 not asked for, 1 waiting to run, 2 failed
};

struct ZuTextEmbWindow {
    ZuSharedText *sharedTextPtr;
    Zu_Window zuwin;
    ZuTextLine *linePtr;
    char *create;
    int align;
    int padX, padY;
    int stretch;
    Zu_OptionTable optionTable;
    ZuTextEmbWindowClient *clients;
};

struct ZuTextEmbImage {
    ZuSharedText *sharedTextPtr;
    ZuTextLine *linePtr;
    char *imageString;
    char *imageName;
    char *name;
    void *image;  // the image instance
    int align;
    int padX, padY;
    int chunkCount;
    Zu_OptionTable optionTable;
};

struct ZuTextSegment {
    const Zu_SegType *typePtr;
    ZuTextSegment *nextPtr;
    int size;  // bytes in the line's numbering: 0 toggles and marks, 1 embedded items
    union {
        char chars[4];  // the UTF-8 bytes and a zero; allocated to the exact size
        ZuTextToggle toggle;
        ZuTextMark mark;
        ZuTextEmbWindow ew;
        ZuTextEmbImage ei;
    } body;
};

// The characters of a character segment follow its size field directly
// (not the union, which pointers align further), to the exact length.
constexpr size_t ZuSegCharsOffset = offsetof(ZuTextSegment, size) + sizeof(int);
inline char *ZuSegChars(ZuTextSegment *segPtr) {
    return reinterpret_cast<char *>(segPtr) + ZuSegCharsOffset;
}
inline const char *ZuSegChars(const ZuTextSegment *segPtr) {
    return reinterpret_cast<const char *>(segPtr) + ZuSegCharsOffset;
}
// Bytes of a segment record with a body of n bytes.
inline size_t ZuSegSize(size_t n) { return offsetof(ZuTextSegment, body) + n; }

// Segments and lines come from the C allocator: a text holds millions of
// them, each a few dozen bytes, which Tcl's allocator would round up to a
// power of two after its own header (about half again the memory). Every
// segment type allocates and frees its segments with these two.
inline ZuTextSegment *ZuTextSegAlloc(size_t bodyBytes) {
    void *p = malloc(ZuSegSize(bodyBytes));
    if (p == nullptr)
        Tcl_Panic("unable to alloc %u bytes", static_cast<unsigned>(ZuSegSize(bodyBytes)));
    return static_cast<ZuTextSegment *>(p);
}
inline void ZuTextSegFree(ZuTextSegment *segPtr) { free(segPtr); }
// A character segment with room for n bytes (the zero included).
inline ZuTextSegment *ZuTextCharSegAlloc(size_t n) {
    void *p = malloc(ZuSegCharsOffset + n);
    if (p == nullptr) Tcl_Panic("unable to alloc %u bytes", static_cast<unsigned>(n));
    return static_cast<ZuTextSegment *>(p);
}
// The body room of a whole segment record: what segments other than
// characters are allocated with.
constexpr size_t ZuSegBodyMax = sizeof(ZuTextSegment) - offsetof(ZuTextSegment, body);

struct ZuTextLine {
    ZuTextNode *parentPtr;
    ZuTextLine *nextPtr;
    ZuTextSegment *segPtr;
    int *pixels;  // two entries per pixel reference: height, metric epoch
};

// The layout procedures the display provides for characters and marks
// (a mark makes a chunk only for the peer's insertion cursor).
int ZuTextCharLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr, int offset,
                         int maxX, int maxChars, int noCharsYet, ZuWrapMode wrapMode,
                         ZuTextDispChunk *chunkPtr);
int ZuTextMarkLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr, int offset,
                         int maxX, int maxChars, int noCharsYet, ZuWrapMode wrapMode,
                         ZuTextDispChunk *chunkPtr);

extern const Zu_SegType zuTextCharType;
extern const Zu_SegType zuTextToggleOnType;
extern const Zu_SegType zuTextToggleOffType;
extern const Zu_SegType zuTextRightMarkType;
extern const Zu_SegType zuTextLeftMarkType;
extern const Zu_SegType zuTextEmbWindowType;
extern const Zu_SegType zuTextEmbImageType;

// ------------------------------------------------------------------
// Tags.
// ------------------------------------------------------------------

struct ZuTextTab {
    int location;
    int alignment;  // LEFT, RIGHT, CENTER, NUMERIC
};
enum : int { LEFT = 0, RIGHT = 1, CENTER = 2, NUMERIC = 3 };

struct ZuTextTabArray {
    int numTabs;
    double lastTab;
    double tabIncrement;
    ZuTextTab tabs[1];  // numTabs entries
};

// -tabstyle values.
enum : int {
    ZU_TEXT_TABSTYLE_TABULAR = 0,
    ZU_TEXT_TABSTYLE_WORDPROCESSOR = 1,
    ZU_TEXT_TABSTYLE_NONE = 2
};

struct ZuTextTag {
    const char *name;
    ZuText *textPtr;  // the owning peer (only a peer's "sel" tag), else NULL
    int priority;
    ZuTextNode *tagRootPtr;
    int toggleCount;
    Zu_3DBorder border;
    int borderWidth;
    Tcl_Obj *borderWidthPtr;
    char *reliefString;
    int relief;
    Pixmap bgStipple;
    XColor *fgColor;
    Zu_Font zufont;
    Pixmap fgStipple;
    char *justifyString;
    Zu_Justify justify;
    char *lMargin1String;
    int lMargin1;
    char *lMargin2String;
    int lMargin2;
    char *offsetString;
    int offset;
    char *overstrikeString;
    int overstrike;
    char *rMarginString;
    int rMargin;
    char *spacing1String;
    int spacing1;
    char *spacing2String;
    int spacing2;
    char *spacing3String;
    int spacing3;
    Tcl_Obj *tabStringPtr;
    ZuTextTabArray *tabArrayPtr;
    int tabStyle;
    char *underlineString;
    int underline;
    ZuWrapMode wrapMode;
    char *elideString;
    int elide;
    int affectsDisplay;
    Zu_OptionTable optionTable;
    int affectsDisplayGeometry;
};

// Elide state at a position (ZuTextIsElided); counts and tags are indexed
// by tag priority, in fixed arrays up to ZU_TEXT_FIXED_TAGS tags.
enum : int { ZU_TEXT_FIXED_TAGS = 1000 };
struct ZuTextElideInfo {
    int numTags;
    int elide;
    int elidePriority;
    ZuTextSegment *segPtr;
    int segOffset;
    int deftagCnts[ZU_TEXT_FIXED_TAGS];
    ZuTextTag *deftagPtrs[ZU_TEXT_FIXED_TAGS];
    int *tagCnts;
    ZuTextTag **tagPtrs;
};

// A search for the toggles of one tag.
struct ZuTextSearch {
    ZuTextIndex curIndex;
    ZuTextSegment *segPtr;
    ZuTextSegment *nextPtr;
    ZuTextSegment *lastPtr;
    ZuTextTag *tagPtr;
    int linesLeft;
    int allTags;
    // Kept for unlinking what a forward search returns without walking the
    // line again: the segments before nextPtr and before segPtr.
    ZuTextSegment *prevPtr;
    ZuTextSegment *segPrevPtr;
};

// ------------------------------------------------------------------
// The shared content and the peer widget.
// ------------------------------------------------------------------

enum ZuTextDirtyMode : int {
    ZU_TEXT_DIRTY_NORMAL = 0,
    ZU_TEXT_DIRTY_UNDO = 1,
    ZU_TEXT_DIRTY_REDO = 2,
    ZU_TEXT_DIRTY_FIXED = 3
};

enum ZuTextEditMode : int {
    ZU_TEXT_EDIT_INSERT = 0,
    ZU_TEXT_EDIT_DELETE = 1,
    ZU_TEXT_EDIT_REPLACE = 2,
    ZU_TEXT_EDIT_OTHER = 3
};

struct ZuSharedText {
    int refCount;
    ZuTextBTree tree;
    Tcl_HashTable tagTable;
    int numTags;
    Tcl_HashTable markTable;
    Tcl_HashTable windowTable;
    Tcl_HashTable imageTable;
    Zu_BindingTable bindingTable;
    int stateEpoch;
    ZuUndoRedoStack *undoStack;
    int undo;
    int maxUndo;
    int autoSeparators;
    int isDirty;
    ZuTextDirtyMode dirtyMode;
    ZuTextEditMode lastEditMode;
    ZuText *peers;
    // Every embedded window segment (keys: the segments), made on first use.
    Tcl_HashTable *embWindowSegs;
};

// Peer flags.
enum : int {
    GOT_SELECTION = 0x1,
    INSERT_ON = 0x2,
    GOT_FOCUS = 0x4,
    BUTTON_DOWN = 0x8,
    UPDATE_SCROLLBARS = 0x10,
    NEED_REPICK = 0x20,
    OPTIONS_FREED = 0x40,
    DESTROYED = 0x80,
};

// -state, -insertunfocussed.
enum : int { ZU_TEXT_STATE_DISABLED = 0, ZU_TEXT_STATE_NORMAL = 1 };
enum : int {
    ZU_TEXT_INSERT_NOFOCUS_HOLLOW = 0,
    ZU_TEXT_INSERT_NOFOCUS_NONE = 1,
    ZU_TEXT_INSERT_NOFOCUS_SOLID = 2
};

// A peer widget. Its window, display, interpreter, command and option
// table are the widget core's; the fields below follow it.
struct ZuText {
    ZuWidgetCore core;
    ZuSharedText *sharedTextPtr;
    ZuText *next;
    ZuTextLine *start;
    ZuTextLine *end;
    int pixelReference;
    int abortSelections;
    int state;
    Zu_3DBorder border;
    int borderWidth;
    int padX, padY;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    Tcl_Obj *cursor;
    XColor *fgColor;
    Zu_Font zufont;
    int charWidth;
    int charHeight;
    int spacing1, spacing2, spacing3;
    Tcl_Obj *tabOptionPtr;
    ZuTextTabArray *tabArrayPtr;
    int tabStyle;
    ZuWrapMode wrapMode;
    int width, height;
    int setGrid;
    int prevWidth, prevHeight;
    ZuTextIndex topIndex;
    TextDInfo *dInfoPtr;
    ZuTextTag *selTagPtr;
    Zu_3DBorder selBorder;
    Zu_3DBorder inactiveSelBorder;
    int selBorderWidth;
    Tcl_Obj *selBorderWidthPtr;
    XColor *selFgColorPtr;
    int exportSelection;
    ZuTextIndex selIndex;
    ZuTextSegment *insertMarkPtr;
    Zu_3DBorder insertBorder;
    int insertWidth;
    int insertBorderWidth;
    int insertUnfocussed;
    int insertOnTime, insertOffTime;
    Tcl_TimerToken insertBlinkHandler;
    ZuTextSegment *currentMarkPtr;
    XEvent pickEvent;
    int numCurTags;
    ZuTextTag **curTagArrayPtr;
    Tcl_Obj *takeFocus;
    Tcl_Obj *xScrollCmd;
    Tcl_Obj *yScrollCmd;
    int flags;
    int refCount;
    int insertCursorType;
    int undo;
    int maxUndo;
    int autoSeparators;
    // The selection options as given, to hand on to the "sel" tag.
    Tcl_Obj *selBorderObj;
    Tcl_Obj *selFgColorObj;
    // What the last configure applied, to tell what changed.
    int appliedExportSelection;
    Tcl_Obj *appliedSelBorderWidthPtr;
    // Undo options given when a peer was created (bits 1, 2, 4: -undo,
    // -maxundo, -autoseparators); the others come from the content.
    int undoOptionsGiven;
};

// ------------------------------------------------------------------
// The B-tree (textBTree.cc, textBTreeTags.cc, textBTreeCheck.cc).
// ------------------------------------------------------------------

extern int zuBTreeDebug;
extern int zuTextDebug;

ZuTextBTree ZuBTreeCreate(ZuSharedText *sharedTextPtr);
void ZuBTreeDestroy(ZuTextBTree tree);
int ZuBTreeEpoch(ZuTextBTree tree);
void ZuBTreeAddClient(ZuTextBTree tree, ZuText *textPtr, int defaultHeight);
void ZuBTreeRemoveClient(ZuTextBTree tree, ZuText *textPtr);
void ZuBTreeClientRangeChanged(ZuText *textPtr, int defaultHeight);
int ZuBTreeAdjustPixelHeight(const ZuText *textPtr, ZuTextLine *linePtr, int newPixelHeight,
                             int mergedLogicalLines);
void ZuBTreeInsertChars(ZuTextBTree tree, ZuTextIndex *indexPtr, const char *string);
void ZuBTreeDeleteIndexRange(ZuTextBTree tree, ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr);
ZuTextLine *ZuBTreeFindLine(ZuTextBTree tree, const ZuText *textPtr, int line);
ZuTextLine *ZuBTreeFindPixelLine(ZuTextBTree tree, const ZuText *textPtr, int pixels,
                                 int *pixelOffset);
ZuTextLine *ZuBTreeNextLine(const ZuText *textPtr, ZuTextLine *linePtr);
ZuTextLine *ZuBTreePreviousLine(const ZuText *textPtr, ZuTextLine *linePtr);
int ZuBTreeLinesTo(const ZuText *textPtr, ZuTextLine *linePtr);
int ZuBTreePixelsTo(const ZuText *textPtr, ZuTextLine *linePtr);
int ZuBTreeNumLines(ZuTextBTree tree, const ZuText *textPtr);
int ZuBTreeNumPixels(ZuTextBTree tree, const ZuText *textPtr);
void ZuBTreeLinkSegment(ZuTextSegment *segPtr, ZuTextIndex *indexPtr);
void ZuBTreeUnlinkSegment(ZuTextSegment *segPtr, ZuTextLine *linePtr);
int ZuBTreeTag(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr, int add);
void ZuBTreeStartSearch(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr,
                        ZuTextSearch *searchPtr);
void ZuBTreeStartSearchBack(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr,
                            ZuTextSearch *searchPtr);
int ZuBTreeNextTag(ZuTextSearch *searchPtr);
int ZuBTreePrevTag(ZuTextSearch *searchPtr);
int ZuBTreeCharTagged(const ZuTextIndex *indexPtr, ZuTextTag *tagPtr);
ZuTextTag **ZuBTreeGetTags(const ZuTextIndex *indexPtr, const ZuText *textPtr, int *numTagsPtr);
int ZuTextIsElided(const ZuText *textPtr, const ZuTextIndex *indexPtr, ZuTextElideInfo *infoPtr);
void ZuTextFreeElideInfo(ZuTextElideInfo *infoPtr);
void ZuBTreeCheck(ZuTextBTree tree);

// The B-tree's own epoch and shared text, for modules that hold only a tree.
ZuSharedText *ZuBTreeSharedText(ZuTextBTree tree);

// ZuTextTagElides --
//   Whether a tag's -elide setting takes part in what the peer shows: it
//   must set -elide, belong to no other peer, and a "sel" tag takes part
//   only while the peer has the focus or an inactive selection background.
//   Every walk that honours elision (counts, moves, get, search, display)
//   asks this one question.
bool ZuTextTagElides(const ZuText *textPtr, const ZuTextTag *tagPtr);

// Elide tracking through toggles while walking (textIndex.cc): starts from
// ZuTextIsElided at a position and follows every toggle passed.
void ZuTextElideToggle(const ZuText *textPtr, ZuTextElideInfo *infoPtr, ZuTextSegment *segPtr,
                       bool forward);

// ------------------------------------------------------------------
// Indices (textIndex.cc).
// ------------------------------------------------------------------

extern const Tcl_ObjType zuTextIndexType;

const ZuTextIndex *ZuTextGetIndexFromObj(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *objPtr);
int ZuTextGetObjIndex(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *idxPtr, ZuTextIndex *indexPtr);
int ZuTextSharedGetObjIndex(Tcl_Interp *interp, ZuSharedText *sharedTextPtr, Tcl_Obj *idxPtr,
                            ZuTextIndex *indexPtr);
int ZuTextGetIndex(Tcl_Interp *interp, ZuText *textPtr, const char *string, ZuTextIndex *indexPtr);
Tcl_Obj *ZuTextNewIndexObj(ZuText *textPtr, const ZuTextIndex *indexPtr);
ZuTextIndex *ZuTextMakeByteIndex(ZuTextBTree tree, const ZuText *textPtr, int lineIndex,
                                 int byteIndex, ZuTextIndex *indexPtr);
ZuTextIndex *ZuTextMakeCharIndex(ZuTextBTree tree, ZuText *textPtr, int lineIndex, int charIndex,
                                 ZuTextIndex *indexPtr);
int ZuTextMakePixelIndex(ZuText *textPtr, int pixelIndex, ZuTextIndex *indexPtr);
int ZuTextPrintIndex(const ZuText *textPtr, const ZuTextIndex *indexPtr, char *string);
int ZuTextIndexCmp(const ZuTextIndex *index1Ptr, const ZuTextIndex *index2Ptr);
int ZuTextIndexForwBytes(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                         ZuTextIndex *dstPtr);
int ZuTextIndexBackBytes(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                         ZuTextIndex *dstPtr);
void ZuTextIndexForwChars(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                          ZuTextIndex *dstPtr, ZuTextCountType type);
void ZuTextIndexBackChars(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                          ZuTextIndex *dstPtr, ZuTextCountType type);
int ZuTextIndexCount(const ZuText *textPtr, const ZuTextIndex *index1Ptr,
                     const ZuTextIndex *index2Ptr, ZuTextCountType type);
ZuTextSegment *ZuTextIndexToSeg(const ZuTextIndex *indexPtr, int *offsetPtr);
int ZuTextSegToOffset(const ZuTextSegment *segPtr, const ZuTextLine *linePtr);

// Room for a printed index ("line.char" with two ints).
enum : int { ZU_TEXT_INDEX_MAX = 2 * TCL_INTEGER_SPACE + 2 };

// ------------------------------------------------------------------
// Marks (textMark.cc) and tags (textTag.cc, textTagCmd.cc, textTagBind.cc).
// ------------------------------------------------------------------

ZuTextSegment *ZuTextSetMark(ZuText *textPtr, const char *name, ZuTextIndex *indexPtr);
void ZuTextMarkSegToIndex(ZuText *textPtr, ZuTextSegment *markPtr, ZuTextIndex *indexPtr);
int ZuTextMarkNameToIndex(ZuText *textPtr, const char *name, ZuTextIndex *indexPtr);
int ZuTextMarkCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
// The name of a mark as the peer sees it ("insert", "current", a shared
// name), or NULL for another peer's own marks.
const char *ZuTextMarkName(const ZuText *textPtr, const ZuTextSegment *markPtr);
void ZuTextFreeMark(ZuTextSegment *markPtr);

ZuTextTag *ZuTextCreateTag(ZuText *textPtr, const char *tagName, int *newTag);
ZuTextTag *ZuTextFindTag(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *tagName);
void ZuTextDeleteTag(ZuText *textPtr, ZuTextTag *tagPtr);
void ZuTextFreeTag(ZuText *textPtr, ZuTextTag *tagPtr);
void ZuTextSortTags(int numTags, ZuTextTag **tagArrayPtr);
int ZuTextTagCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
void ZuTextBindProc(ClientData clientData, XEvent *eventPtr);
void ZuTextPickCurrent(ZuText *textPtr, XEvent *eventPtr);
// Adds or removes a tag over a range with everything that goes with it:
// redraw, and for "sel" the selection event and PRIMARY claim.
void ZuTextTagChangeRange(ZuText *textPtr, ZuTextTag *tagPtr, ZuTextIndex *index1Ptr,
                          ZuTextIndex *index2Ptr, int add);
void ZuTextChangeTagPriority(ZuText *textPtr, ZuTextTag *tagPtr, int prio);
int ZuTextConfigureTag(ZuText *textPtr, Tcl_Interp *interp, const char *tagName, int objc,
                       Tcl_Obj *const objv[]);
// Sets affectsDisplay and affectsDisplayGeometry from the options set.
void ZuTextTagSetDisplayFlags(ZuTextTag *tagPtr);
Zu_OptionTable ZuTextTagOptionTable(Tcl_Interp *interp);

// ------------------------------------------------------------------
// The widget (text.cc, textCmd.cc, ...).
// ------------------------------------------------------------------

void ZuTextLostSelection(ClientData clientData);
void ZuTextSelectionEvent(ZuText *textPtr);
// The peer's "sel" tag changed over some range (added when add is set):
// the selection event, and on an add the PRIMARY claim.
void ZuTextSelectionChanged(ZuText *textPtr, int add);
// The "sel" tag was configured directly: the widget's selection options
// follow it.
void ZuTextSelTagConfigured(ZuText *textPtr);
ZuTextTabArray *ZuTextGetTabs(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *stringPtr);
// Holds a peer record (index values, events that may destroy the widget)
// and lets it go: the widget base frees it once destroyed and let go by all.
inline void ZuTextPreserve(ZuText *textPtr) { Tcl_Preserve(textPtr); }
inline void ZuTextDecrRefCount(ZuText *textPtr) { Tcl_Release(textPtr); }
int Zu_TextObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// Subcommands (textCmd.cc, textEdit.cc, textDump.cc, textSearch.cc): objv[0]
// is the widget, objv[1] the subcommand.
int ZuTextCompareCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextCountCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextDebugCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextDeleteCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextDumpCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextEditCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextGetCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextIndexCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextInsertCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextReplaceCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextSearchCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// Editing (textEdit.cc). With textPtr NULL the shared content is edited
// directly (undo replays when every peer shows only part of it). Both may
// run <<Modified>> and <<Selection>> bindings: callers check DESTROYED.
int ZuTextInsertChars(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextIndex *indexPtr,
                      Tcl_Obj *stringPtr, int viewUpdate);
void ZuTextDeleteIndexRange(ZuSharedText *sharedTextPtr, ZuText *textPtr,
                            const ZuTextIndex *index1Ptr, const ZuTextIndex *index2Ptr,
                            int viewUpdate);
// The characters between two positions (elided ones left out when
// visibleOnly), appended to *dsPtr.
void ZuTextGetText(const ZuText *textPtr, const ZuTextIndex *index1Ptr,
                   const ZuTextIndex *index2Ptr, bool visibleOnly, std::string *stringPtr);
// Sends a virtual event to one peer at once (not queued).
void ZuTextSendVirtualEvent(ZuText *textPtr, const char *name);

// The PRIMARY selection (textSelection.cc).
void ZuTextSelectionInit(ZuText *textPtr);
void ZuTextSelectionRelease(ZuText *textPtr);
void ZuTextClaimSelection(ZuText *textPtr);
// The peer's "sel" changed beneath a possibly running selection transfer.
void ZuTextAbortSelections(ZuSharedText *sharedTextPtr);

// ------------------------------------------------------------------
// The display (textDisp.cc): what the content modules call.
// ------------------------------------------------------------------

// Actions of ZuTextInvalidateLineMetrics.
enum : int { TEXT_INVALIDATE_ONLY = 0, TEXT_INVALIDATE_INSERT = 1, TEXT_INVALIDATE_DELETE = 2 };

// Bits of ZuTextRelayoutWindow's mask (also the option change mask).
enum : int { ZU_TEXT_LINE_GEOMETRY = 0x1, ZU_TEXT_LINE_RANGE = 0x2 };

void ZuTextCreateDInfo(ZuText *textPtr);
void ZuTextFreeDInfo(ZuText *textPtr);
void ZuTextChanged(ZuSharedText *sharedTextPtr, ZuText *textPtr, const ZuTextIndex *index1Ptr,
                   const ZuTextIndex *index2Ptr);
void ZuTextRedrawTag(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextIndex *index1Ptr,
                     ZuTextIndex *index2Ptr, ZuTextTag *tagPtr, int withTag);
void ZuTextRelayoutWindow(ZuText *textPtr, int mask);
void ZuTextSetYView(ZuText *textPtr, ZuTextIndex *indexPtr, int pickPlace);
void ZuTextInvalidateLineMetrics(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextLine *linePtr,
                                 int lineCount, int action);
void ZuTextEventuallyRepick(ZuText *textPtr);
void ZuTextRedrawRegion(ZuText *textPtr, int x, int y, int width, int height);
int ZuTextPixelIndex(ZuText *textPtr, int x, int y, ZuTextIndex *indexPtr, int *nearest);
int ZuTextIndexBbox(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *charWidthPtr);
int ZuTextDLineInfo(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *basePtr);
void ZuTextFindDisplayLineEnd(ZuText *textPtr, ZuTextIndex *indexPtr, int end, int *xOffset);
void ZuTextIndexOfX(ZuText *textPtr, int x, ZuTextIndex *indexPtr);
int ZuTextUpdateLineMetrics(ZuText *textPtr, int lineNum, int endLine, int doThisMuch);
int ZuTextUpdateOneLine(ZuText *textPtr, ZuTextLine *linePtr, int pixelHeight,
                        ZuTextIndex *indexPtr, int partial);
int ZuTextIndexYPixels(ZuText *textPtr, const ZuTextIndex *indexPtr);
int ZuTextMeasureDown(ZuText *textPtr, ZuTextIndex *indexPtr, int distance);
// The display lines between two indices (from not after to).
int ZuTextCountDisplayLines(ZuText *textPtr, const ZuTextIndex *fromPtr, const ZuTextIndex *toPtr);

// The display's subcommands (textView.cc, textWind.cc, textImage.cc).
int ZuTextBboxCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextDLineInfoCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextScanCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextSeeCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextXviewCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextYviewCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextWindowCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuTextImageCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
// Embedded windows (textWind.cc): a peer going lets go of its windows
// (the last one destroys them at idle time, after its command); windows
// whose segments were deleted are destroyed once the B-tree operation
// that deleted them has returned.
void ZuTextEmbWinPeerGone(ZuText *textPtr, bool lastPeer);
void ZuTextDestroyPendingWindows();

// ------------------------------------------------------------------
// Undo (undo.cc): a generic stack of compound actions.
// ------------------------------------------------------------------

typedef int(ZuUndoProc)(Tcl_Interp *interp, ClientData clientData, Tcl_Obj *objPtr);

enum ZuUndoAtomType : int { ZU_UNDO_SEPARATOR = 0, ZU_UNDO_ACTION = 1 };

struct ZuUndoSubAtom {
    Tcl_Command command;
    ZuUndoProc *funcPtr;
    ClientData clientData;
    Tcl_Obj *action;
    ZuUndoSubAtom *next;
};

struct ZuUndoAtom {
    ZuUndoAtomType type;
    ZuUndoSubAtom *apply;
    ZuUndoSubAtom *revert;
    ZuUndoAtom *next;
};

struct ZuUndoRedoStack {
    ZuUndoAtom *undoStack;
    ZuUndoAtom *redoStack;
    Tcl_Interp *interp;
    int maxdepth;
    int depth;
};

void ZuUndoPushStack(ZuUndoAtom **stack, ZuUndoAtom *elem);
ZuUndoAtom *ZuUndoPopStack(ZuUndoAtom **stack);
int ZuUndoInsertSeparator(ZuUndoAtom **stack);
void ZuUndoClearStack(ZuUndoAtom **stack);
ZuUndoRedoStack *ZuUndoInitStack(Tcl_Interp *interp, int maxdepth);
void ZuUndoSetDepth(ZuUndoRedoStack *stack, int maxdepth);
void ZuUndoClearStacks(ZuUndoRedoStack *stack);
void ZuUndoFreeStack(ZuUndoRedoStack *stack);
void ZuUndoInsertUndoSeparator(ZuUndoRedoStack *stack);
void ZuUndoPushAction(ZuUndoRedoStack *stack, ZuUndoSubAtom *apply, ZuUndoSubAtom *revert);
ZuUndoSubAtom *ZuUndoMakeSubAtom(ZuUndoProc *funcPtr, ClientData clientData, Tcl_Obj *actionScript,
                                 ZuUndoSubAtom *subAtomList);
ZuUndoSubAtom *ZuUndoMakeCmdSubAtom(Tcl_Command command, Tcl_Obj *actionScript,
                                    ZuUndoSubAtom *subAtomList);
int ZuUndoRevert(ZuUndoRedoStack *stack);
int ZuUndoApply(ZuUndoRedoStack *stack);
// Whether a stack holds a compound action to undo (or redo).
bool ZuUndoHasAction(const ZuUndoAtom *stack);

#endif  // ZU_TEXT_INT_H
