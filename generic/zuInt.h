// zuInt.h -- declarations shared by the toolkit's modules.
//
// The records every module works on (windows, displays, applications), the
// per-thread lists, the error helper, small RAII guards, and the calls that
// cross from one module into another. A module's private types stay in its
// own file.

#ifndef ZU_INT_H
#define ZU_INT_H

#include "zu.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/keysym.h>

#include <cstdarg>
#include <cstddef>
#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// ------------------------------------------------------------------
// Forward declarations of records owned by other modules.
// ------------------------------------------------------------------

struct ZuDisplay;
struct ZuMainInfo;
struct ZuEventHandler;
struct ZuErrorHandler;
struct ZuSelHandler;
struct ZuSelectionInfo;
struct ZuClipboardTarget;
struct ZuWmInfo;
struct ZuColormap;
struct ZuStressedCmap;
struct ZuBindInfo_;
struct ZuFontInfo;
struct ZuToplevelFocusInfo;
struct ZuDisplayFocusInfo;
struct ZuOptionElArray;
struct ZuGrabEvent;
struct ZuStyleInfo;
struct ZuGeomNode;
typedef struct Zu_GeomMgr Zu_GeomMgr;

// ------------------------------------------------------------------
// The window record.
// ------------------------------------------------------------------

// Window flags.
enum : unsigned {
    ZU_WF_MAPPED = 0x1,
    ZU_WF_TOPLEVEL = 0x2,
    ZU_WF_DEAD = 0x4,
    ZU_WF_NEED_CONFIG_NOTIFY = 0x8,
    ZU_WF_ANCESTOR_MARK = 0x10,
    ZU_WF_IC_TRIED = 0x20,
    ZU_WF_KEEP_X_WINDOW = 0x40,
    ZU_WF_IN_COLORMAP_LIST = 0x80,
    ZU_WF_EMBEDDED = 0x100,
    ZU_WF_CONTAINER = 0x200,
    ZU_WF_BOTH_HALVES = 0x400,
    ZU_WF_WRAPPER = 0x1000,
    ZU_WF_REPARENTED = 0x2000,
    ZU_WF_ANONYMOUS = 0x4000,
    ZU_WF_HAS_WRAPPER = 0x8000,
    ZU_WF_WM_MANAGED = 0x10000,
    ZU_WF_TOP_HIERARCHY = 0x20000,
    ZU_WF_PARENT_PROPERTY = 0x40000,
    ZU_WF_MANAGEABLE = 0x80000,
    // Some geometry manager has arranged a slave in the window (set by the
    // slave base and by Zu_MaintainGeometry, never cleared): windows
    // without it or children cannot be part of a management loop.
    ZU_WF_GEOM_MASTER = 0x100000,
};

struct ZuEventHandler {
    unsigned long mask;
    Zu_EventProc *proc;
    ClientData clientData;
    ZuEventHandler *nextPtr;
};

// The geometry every window has: the fields of XWindowChanges but the
// stacking ones, which live in ZuWindowExtra.
struct ZuWindowGeometry {
    int x, y, width, height, border_width;
};

// The attributes every window uses; the rest of XSetWindowAttributes lives
// in ZuWindowExtra, with defaults while a window has none.
struct ZuWindowAtts {
    unsigned long background_pixel;
    long event_mask;
    Colormap colormap;
};

// What few windows need (toplevels, windows with binding tags, selection
// handlers, internal borders, input contexts, rare attributes), made on
// first need (ZuWinExtra). changes and atts are whole X structures, kept
// current once made, for Zu_Changes and Zu_Attributes; only their fields
// outside ZuWindowGeometry and ZuWindowAtts are read from them.
struct ZuWindowExtra {
    XWindowChanges changes;
    XSetWindowAttributes atts;
    XIC inputContext;
    ClientData *tagPtr;
    int numTags;
    int internalBorderLeft;
    int internalBorderRight;
    int internalBorderTop;
    int internalBorderBottom;
    int minReqWidth;
    int minReqHeight;
    ZuSelHandler *selHandlerList;
    ZuWmInfo *wmInfoPtr;
    char *geometryMaster;
    // The last copy of a drawn buffer to the window (ZuWindowBuffer): its
    // request serial and rectangle; an empty one when the copy's GC may
    // have clipped it. An Expose the server sent before that copy, inside
    // it, was painted over by it.
    unsigned long copySerial;
    XRectangle copyRect;
};

// The window record. It is kept to 240 bytes, the largest record Tcl's
// allocator keeps in a 256-byte block: everything a typical window does
// not use is in ZuWindowExtra.
struct ZuWindow {
    ZuDisplay *dispPtr;
    Visual *visual;
    Window window;
    ZuWindow *childList;
    // The previous sibling; the first child's is the last child, so that
    // the highest child is found and any child unlinked at once.
    ZuWindow *prevPtr;
    ZuWindow *parentPtr;
    ZuWindow *nextPtr;
    ZuMainInfo *mainPtr;
    char *pathName;
    Zu_Uid classUid;
    const Zu_GeomMgr *geomMgrPtr;
    ClientData geomData;
    const Zu_ClassProcs *classProcsPtr;
    ClientData instanceData;
    // The records geometry managers keep for the window
    // (geometry/zuGeomSlave.h), chained through their nodes.
    ZuGeomNode *geomNodeList;
    ZuWindowExtra *extra;
    ZuWindowAtts atts;
    // The event handlers, in creation order; the first node is part of the
    // record (free while its proc is null), since most windows have one or
    // two handlers and the first then costs no allocation.
    ZuEventHandler firstHandler;
    int screenNum;
    int depth;
    ZuWindowGeometry changes;
    unsigned short dirtyChanges;
    unsigned short dirtyAtts;
    unsigned int flags;
    int optionLevel;
    int reqWidth, reqHeight;
    // Position among the siblings (grows along the child list), and the
    // highest position of a child that has an X window in ours: a new X
    // window need not look for later siblings to stack under when none
    // can have one, which keeps creating N children linear.
    unsigned int stackOrder;
    unsigned int maxXChildOrder;
};
static_assert(sizeof(ZuWindow) <= 240, "a window record fits a 256-byte block");

// ZuWinExtra --
//   The window's extra record, made (with the defaults) when it has none.
ZuWindowExtra *ZuWinExtra(ZuWindow *winPtr);
// ZuSyncExtra --
//   Copies the geometry and the attributes kept in the record itself into
//   the extra record's X structures, if the window has one. Every change of
//   them calls it.
void ZuSyncExtra(ZuWindow *winPtr);
// ZuFullChanges, ZuFullAtts --
//   The window's whole geometry and attributes as X structures, for the
//   requests that send them.
void ZuFullChanges(const ZuWindow *winPtr, XWindowChanges *changesPtr);
void ZuFullAtts(const ZuWindow *winPtr, XSetWindowAttributes *attsPtr);
// ZuRareAtts --
//   The attributes outside ZuWindowAtts: the window's, or the defaults.
const XSetWindowAttributes &ZuRareAtts(const ZuWindow *winPtr);
// ZU_EXTRA --
//   A field of the window's extra record, or its zero default when the
//   window has none.
#define ZU_EXTRA(winPtr, field) \
    ((winPtr)->extra ? (winPtr)->extra->field : decltype((winPtr)->extra->field){})
// ZuLastChild --
//   The highest child, or NULL.
inline ZuWindow *ZuLastChild(const ZuWindow *winPtr) {
    return winPtr->childList ? winPtr->childList->prevPtr : nullptr;
}
// ZuWindowName --
//   The window's name: the last part of its path name, the application
//   name for a main window, NULL for an anonymous or destroyed window.
const char *ZuWindowName(const ZuWindow *winPtr);
inline const char *ZuWindowNameOrEmpty(const ZuWindow *winPtr) {
    const char *name = ZuWindowName(winPtr);
    return name ? name : "";
}

inline ZuWindow *ZuWin(Zu_Window w) { return reinterpret_cast<ZuWindow *>(w); }
inline Zu_Window ZuHandle(ZuWindow *w) { return reinterpret_cast<Zu_Window>(w); }

// Class procedures count only when the caller's record reaches them.
#define ZU_CLASS_PROC(winPtr, field)                                                           \
    ((winPtr)->classProcsPtr && (winPtr)->classProcsPtr->size > offsetof(Zu_ClassProcs, field) \
         ? (winPtr)->classProcsPtr->field                                                      \
         : nullptr)

// ------------------------------------------------------------------
// The application record.
// ------------------------------------------------------------------

struct ZuMainInfo {
    int refCount;
    ZuWindow *winPtr;
    Tcl_Interp *interp;
    Tcl_HashTable nameTable;
    long deletionEpoch;
    Zu_BindingTable bindingTable;
    ZuBindInfo_ *bindInfo;
    ZuFontInfo *fontInfoPtr;
    ZuToplevelFocusInfo *tlFocusPtr;
    ZuDisplayFocusInfo *displayFocusPtr;
    ZuOptionElArray *optionRootPtr;
    Tcl_HashTable imageTable;
    int strictMotif;
    int alwaysShowSelection;
    ZuMainInfo *nextPtr;
    Tcl_HashTable busyTable;
    // Per-application data of modules beyond the table above.
    ZuStyleInfo *styleInfoPtr;  // element styles
    void *themeInfoPtr;         // themed layer
    void *sendInfoPtr;          // inter-application send
    // Events every window of the application selects beyond the default
    // set: VisibilityChangeMask once a binding asks for Visibility.
    unsigned long extraEventMask;
    // The application name, the main window's name (a unique string).
    Zu_Uid appNameUid;
};

// ------------------------------------------------------------------
// The display record.
// ------------------------------------------------------------------

struct ZuCaret {
    ZuWindow *winPtr;
    int x, y, height;
};

// Display flags.
enum : unsigned {
    ZU_DISPLAY_COLLAPSE_MOTION_EVENTS = 0x1,
    ZU_DISPLAY_USE_IM = 0x2,
    ZU_DISPLAY_WM_TRACING = 0x8,
    ZU_DISPLAY_IN_WARP = 0x10,
};

// ZuWindowTable --
//   A display's windows by X id (winTable.cc); each record is its own
//   entry, keyed by its window field, which must not change while it is
//   in the table. Zeroed, the table is empty.
struct ZuWindowTable {
    ZuWindow **entries;
    size_t mask;  // the number of slots less one
    size_t count;
    int shift;  // log2 of the number of slots
};
ZuWindow *ZuWinTableGet(const ZuWindowTable *t, Window id);
void ZuWinTablePut(ZuWindowTable *t, ZuWindow *winPtr);
void ZuWinTableRemove(ZuWindowTable *t, Window id);
void ZuWinTableFree(ZuWindowTable *t);

struct ZuDisplay {
    Display *display;
    ZuDisplay *nextPtr;
    char *name;
    Time lastEventTime;

    // 3-D borders.
    int borderInit;
    Tcl_HashTable borderTable;

    // Atoms.
    int atomInit;
    Tcl_HashTable nameTable;
    Tcl_HashTable atomTable;

    // Modifier mapping (bindings).
    int bindInfoStale;
    unsigned int modeModMask;
    unsigned int metaModMask;
    unsigned int altModMask;
    int lockUsage;
    int numModKeyCodes;
    KeyCode *modKeyCodes;

    // Bitmaps.
    int bitmapInit;
    int bitmapAutoNumber;
    Tcl_HashTable bitmapNameTable;
    Tcl_HashTable bitmapIdTable;
    Tcl_HashTable bitmapDataTable;

    int numIdSearches;
    int numSlowSearches;

    // Colours.
    int colorInit;
    ZuStressedCmap *stressPtr;
    Tcl_HashTable colorNameTable;
    Tcl_HashTable colorValueTable;

    // Cursors.
    int cursorInit;
    Tcl_HashTable cursorNameTable;
    Tcl_HashTable cursorDataTable;
    Tcl_HashTable cursorIdTable;
    char *cursorString;
    Font cursorFont;

    // X error handlers.
    ZuErrorHandler *errorPtr;
    int deleteCount;

    // Motion held back for collapsing.
    ZuEvent *delayedMotionPtr;

    // Focus.
    int focusDebug;
    ZuWindow *implicitWinPtr;
    ZuWindow *focusPtr;

    // Graphics contexts.
    Tcl_HashTable gcValueTable;
    Tcl_HashTable gcIdTable;
    int gcInit;

    // Geometry: maintained slaves.
    Tcl_HashTable maintainHashTable;
    int geomInit;

    // Unique strings.
    Tcl_HashTable uidTable;
    int uidInit;

    // Grabs.
    ZuWindow *grabWinPtr;
    ZuWindow *eventualGrabWinPtr;
    ZuWindow *buttonWinPtr;
    ZuWindow *serverWinPtr;
    ZuGrabEvent *firstGrabEventPtr;
    ZuGrabEvent *lastGrabEventPtr;
    int grabFlags;

    // Images.
    int imageId;

    // Menus.
    int postCommandGeneration;

    // Selection.
    ZuSelectionInfo *selectionInfoPtr;
    Atom multipleAtom;
    Atom incrAtom;
    Atom targetsAtom;
    Atom timestampAtom;
    Atom textAtom;
    Atom compoundTextAtom;
    Atom applicationAtom;
    Atom windowAtom;
    Atom clipboardAtom;
    Atom utf8Atom;

    // Clipboard.
    Zu_Window clipWindow;
    int clipboardActive;
    ZuMainInfo *clipboardAppPtr;
    ZuClipboardTarget *clipTargetPtr;

    // Send.
    Zu_Window commZuwin;
    Atom commProperty;
    Atom registryProperty;
    Atom appNameProperty;

    // Window manager.
    ZuWmInfo *firstWmPtr;
    ZuWmInfo *foregroundWmPtr;

    // Colormaps created for visuals.
    ZuColormap *cmapPtr;

    // Input method.
    XIM inputMethod;
    XIMStyle inputStyle;
    XFontSet inputXfs;
    int imOpened;  // the input method has been looked for

    // X window id -> ZuWindow*.
    ZuWindowTable winTable;
    int refCount;

    // Button state for synthesised events.
    int mouseButtonState;
    Window mouseButtonWindow;

    // Pending pointer warp.
    Zu_Window warpWindow;
    Zu_Window warpMainwin;
    int warpX;
    int warpY;

    unsigned int flags;

    ZuCaret caret;

    // Default icon photo data.
    int iconDataSize;
    unsigned char *iconDataPtr;

    // Serial of the request of our last synchronisation (ZupSync).
    unsigned long syncedRequest;

    // Windows with ZU_WF_PARENT_PROPERTY (ZuSetParentProperty).
    int parentPropertyCount;
};

struct ZuColormap {
    Colormap colormap;
    Visual *visual;
    int refCount;
    int shareable;
    ZuColormap *nextPtr;
};

// Steps of a destruction already done (ZuHalfdeadWindow.flags).
enum : int {
    ZU_HD_CLEANUP = 0x1,
    ZU_HD_FOCUS = 0x2,
    ZU_HD_MAIN_WIN = 0x4,
    ZU_HD_DEAD_COUNTED = 0x8,
    ZU_HD_DESTROY_EVENT = 0x10,
};

struct ZuHalfdeadWindow {
    int flags;
    ZuWindow *winPtr;
    ZuHalfdeadWindow *nextPtr;
};

// Per-thread data of the window module.
struct ZuThreadData {
    int numMainWindows;
    ZuMainInfo *mainWindowList;
    ZuHalfdeadWindow *halfdeadWindowList;
    ZuDisplay *displayList;
    int initialized;
};

ZuThreadData *ZuGetThreadData();
// The unique string equal to string if there is one already, else NULL;
// for lookups that must not grow the table (a string nobody interned
// cannot be the key of anything).
Zu_Uid ZuFindUid(const char *string);

// ------------------------------------------------------------------
// Memory: Tcl's allocator, typed.
// ------------------------------------------------------------------

template <class T>
T *ZuAlloc(size_t n = 1) {
    return reinterpret_cast<T *>(Tcl_Alloc(static_cast<unsigned>(sizeof(T) * n)));
}
inline void ZuFree(void *p) { Tcl_Free(static_cast<char *>(p)); }

// ------------------------------------------------------------------
// Errors and small guards.
// ------------------------------------------------------------------

// ZuError --
//   Sets the interpreter result to the formatted message and the error code
//   to the given words together, and returns TCL_ERROR. A NULL interp only
//   returns.
int ZuError(Tcl_Interp *interp, std::initializer_list<const char *> code, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// ZuFormat --
//   printf into a std::string.
std::string ZuFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Keeps a record alive across callbacks that may destroy it.
class ZuPreserved {
 public:
    explicit ZuPreserved(void *p) : p_(p) {
        if (p_) Tcl_Preserve(p_);
    }
    ~ZuPreserved() {
        if (p_) Tcl_Release(p_);
    }
    ZuPreserved(const ZuPreserved &) = delete;
    ZuPreserved &operator=(const ZuPreserved &) = delete;

 private:
    void *p_;
};

// Installs an X error handler that swallows every error for its lifetime.
class ZuErrorTrap {
 public:
    explicit ZuErrorTrap(Display *display)
        : handler_(Zu_CreateErrorHandler(display, -1, -1, -1, nullptr, nullptr)) {}
    ~ZuErrorTrap() { Zu_DeleteErrorHandler(handler_); }
    ZuErrorTrap(const ZuErrorTrap &) = delete;
    ZuErrorTrap &operator=(const ZuErrorTrap &) = delete;

 private:
    Zu_ErrorHandler handler_;
};

// ------------------------------------------------------------------
// Core: windows (window.cc, visual.cc, display.cc).
// ------------------------------------------------------------------

ZuWindow *ZuAllocWindow(ZuDisplay *dispPtr, int screenNum, ZuWindow *parentPtr);
Zu_Window ZuCreateMainWindow(Tcl_Interp *interp, const char *screenName, const char *baseName);
ZuDisplay *ZuGetDisplay(Display *display);
ZuDisplay *ZuGetDisplayList();
ZuMainInfo *ZuGetMainInfoList();
void ZuCloseDisplay(ZuDisplay *dispPtr);
void ZuDoConfigureNotify(ZuWindow *winPtr);

// ZuSelectEvents --
//   Adds event types to what the window selects from the server (events
//   most windows need no one to ask for, such as VisibilityNotify, are
//   selected on demand). ZuSelectEventsForAll does it for every window of
//   the application, now and from then on.
void ZuSelectEvents(ZuWindow *winPtr, unsigned long mask);
void ZuSelectEventsForAll(ZuMainInfo *mainPtr, unsigned long mask);
ZuWindow *ZuGetTopHierarchy(ZuWindow *winPtr);
int ZupAlwaysShowSelection(Zu_Window zuwin);
int ZupScanWindowId(Tcl_Interp *interp, const char *string, Window *idPtr);
void ZuMakeDeadCommands(ZuMainInfo *mainPtr);

// Built-in commands (builtins.cc).
void ZuCreateBuiltinCommands(Tcl_Interp *interp, ZuWindow *mainWinPtr, int isSafe);
void ZuReplaceBuiltinCommands(Tcl_Interp *interp);
int ZuDeadAppCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// ------------------------------------------------------------------
// Core: start-up (init.cc, main.cc) and the platform (unix/).
// ------------------------------------------------------------------

int ZupInit(Tcl_Interp *interp);
void ZupGetAppName(Tcl_Interp *interp, Tcl_DString *namePtr);
void ZupDisplayWarning(const char *msg, const char *title);
const char *ZuDefaultLibraryDir();

// ------------------------------------------------------------------
// Core: events (event.cc, xerror.cc, atom.cc, exit.cc) and the X event
// source (unix/xevent.cc).
// ------------------------------------------------------------------

struct ZuErrorHandler {
    ZuDisplay *dispPtr;
    unsigned long firstRequest;
    unsigned long lastRequest;
    int error;
    int request;
    int minorCode;
    Zu_ErrorProc *errorProc;
    ClientData clientData;
    ZuErrorHandler *nextPtr;
};

void ZuEventInit();
// ZuHandleEventOn --
//   Zu_HandleEvent for an event of a display whose record the caller has,
//   and, when knownPtr is not NULL, of that window (the toolkit's own
//   synthesised events), sparing the lookups.
void ZuHandleEventOn(ZuDisplay *dispPtr, ZuWindow *knownPtr, XEvent *eventPtr);
void ZuEventDeadWindow(ZuWindow *winPtr);
// ZuSetParentProperty --
//   Sets or clears ZU_WF_PARENT_PROPERTY, which is only ever changed here:
//   the dispatcher asks the server for the parent of an unknown window's
//   PropertyNotify only while some window of the display has the flag.
void ZuSetParentProperty(ZuWindow *winPtr, bool on);
void ZuQueueEventForAllChildren(ZuWindow *winPtr, XEvent *eventPtr);
Time ZuCurrentTime(ZuDisplay *dispPtr);
void ZuCreateExitHandler(Zu_ExitProc *proc, ClientData clientData);
void ZuDeleteExitHandler(Zu_ExitProc *proc, ClientData clientData);
void ZuCreateThreadExitHandler(Zu_ExitProc *proc, ClientData clientData);
void ZuDeleteThreadExitHandler(Zu_ExitProc *proc, ClientData clientData);
void ZuFreeErrorHandlers(ZuDisplay *dispPtr);
// ZuInstallErrorProc --
//   Makes the toolkit's X error procedure Xlib's (once per process), so that
//   errors on windows the toolkit still lists are ignored from the moment a
//   display is open, not only once a handler has been created.
void ZuInstallErrorProc();
void ZuDeleteAtomTables(ZuDisplay *dispPtr);
unsigned long ZuEventMask(const XEvent *eventPtr);

void ZuCreateXEventSource();
ZuDisplay *ZupOpenDisplay(const char *displayName);
void ZupCloseDisplay(ZuDisplay *dispPtr);
void ZupUseInputMethods(ZuDisplay *dispPtr);
void ZupSync(Display *display);
int ZuUnixDoOneXEvent(Tcl_Time *timePtr);
void ZupWarpPointer(ZuDisplay *dispPtr);
Window ZupMakeWindow(ZuWindow *winPtr, Window parent);
void ZupTransferEvents(Display *display);
// What update is made of, none of which waits. ZupReadEvents: flush every
// display and move into Tcl's queue what the server has already sent.
// ZupTransferQueued: the same for what Xlib has read. ZupSyncIfSent: one
// round trip on each display that sent requests since its last sync.
// ZupServiceSources: one pass of every Tcl event source's checks, the
// queued events and the idle callbacks, without asking the notifier.
// ZupNotifierPollDue: Tcl's notifier has not looked at file handlers for a
// while. Each returns whether it found something.
int ZupReadEvents();
int ZupTransferQueued();
int ZupSyncIfSent();
int ZupServiceSources();
int ZupNotifierPollDue();

// ------------------------------------------------------------------
// Calls from the core into the modules it drives.
// ------------------------------------------------------------------

// Core commands.
void ZuBindEventProc(ZuWindow *winPtr, XEvent *eventPtr);
void ZuFreeBindingTags(ZuWindow *winPtr);

// Values.
void ZuRegisterObjTypes();

// Bindings.
Zu_BindingTable Zu_CreateBindingTable(Tcl_Interp *interp);
void Zu_DeleteBindingTable(Zu_BindingTable table);
void Zu_DeleteAllBindings(Zu_BindingTable table, ClientData object);
void Zu_BindEvent(Zu_BindingTable table, XEvent *eventPtr, Zu_Window zuwin, int numObjects,
                  ClientData *objects);
void ZuBindInit(ZuMainInfo *mainPtr);
void ZuBindFree(ZuMainInfo *mainPtr);
void ZupGetString(ZuWindow *winPtr, XEvent *eventPtr, Tcl_DString *dsPtr);

// Focus and grabs.
int ZuFocusFilterEvent(ZuWindow *winPtr, XEvent *eventPtr);
ZuWindow *ZuFocusKeyEvent(ZuWindow *winPtr, XEvent *eventPtr);
void ZuFocusDeadWindow(ZuWindow *winPtr);
void ZuFocusFree(ZuMainInfo *mainPtr);
ZuWindow *ZuGetFocusWin(ZuDisplay *dispPtr);
int ZuPointerEvent(XEvent *eventPtr, ZuWindow *winPtr);
void ZuGrabDeadWindow(ZuWindow *winPtr);

// Option database.
void ZuOptionClassChanged(ZuWindow *winPtr);
void ZuOptionDeadWindow(ZuWindow *winPtr);

// Fonts.
void ZuFontPkgInit(ZuMainInfo *mainPtr);
void ZuFontPkgFree(ZuMainInfo *mainPtr);

// Element styles.
void ZuStylePkgInit(ZuMainInfo *mainPtr);
void ZuStylePkgFree(ZuMainInfo *mainPtr);

// Graphics contexts.
void ZuGCCleanup(ZuDisplay *dispPtr);

// Frames (the main window is created through the frame module).
int ZuCreateFrame(ClientData clientData, Tcl_Interp *interp, int argc, const char *const *argv,
                  int toplevel, const char *appName);

// Themed layer.
int Szu_Init(Tcl_Interp *interp);

// Window manager.
void ZuWmNewWindow(ZuWindow *winPtr);
void ZuWmMapWindow(ZuWindow *winPtr);
void ZuWmUnmapWindow(ZuWindow *winPtr);
void ZuWmDeadWindow(ZuWindow *winPtr);
void ZuWmSetClass(ZuWindow *winPtr);
void ZuWmRestackToplevel(ZuWindow *winPtr, int aboveBelow, ZuWindow *otherPtr);
void ZuWmProtocolEventProc(ZuWindow *winPtr, XEvent *eventPtr);
void ZuWmAddToColormapWindows(ZuWindow *winPtr);
void ZuWmRemoveFromColormapWindows(ZuWindow *winPtr);
void ZuWmCleanup(ZuDisplay *dispPtr);
void ZuGetPointerCoords(Zu_Window zuwin, int *xPtr, int *yPtr);

// Embedding (unix/embed.cc).
ZuWindow *ZupGetOtherWindow(ZuWindow *winPtr);
Window ZuUnixContainerId(ZuWindow *winPtr);
Window ZuEmbedParentRoot(ZuWindow *winPtr);
bool ZuIsContainerWindow(Display *display, Window window);

// Busy windows (core/busy.cc).
void ZuBusyDeleteTable(ZuMainInfo *mainPtr);

// ------------------------------------------------------------------
// Each subsystem's own cross-module declarations.
// ------------------------------------------------------------------

#if __has_include("core/zuCmdInt.h")
#include "core/zuCmdInt.h"
#endif
#if __has_include("config/zuValueInt.h")
#include "config/zuValueInt.h"
#endif
#if __has_include("config/zuColorInt.h")
#include "config/zuColorInt.h"
#endif
#if __has_include("config/zuBitmapInt.h")
#include "config/zuBitmapInt.h"
#endif
#if __has_include("config/zuOptionInt.h")
#include "config/zuOptionInt.h"
#endif
#if __has_include("config/zuStyleInt.h")
#include "config/zuStyleInt.h"
#endif
#if __has_include("input/zuBindInt.h")
#include "input/zuBindInt.h"
#endif
#if __has_include("input/zuOptionDbInt.h")
#include "input/zuOptionDbInt.h"
#endif
#if __has_include("input/zuFocusInt.h")
#include "input/zuFocusInt.h"
#endif
#if __has_include("geometry/zuGeomInt.h")
#include "geometry/zuGeomInt.h"
#endif
#if __has_include("font/zuFontInt.h")
#include "font/zuFontInt.h"
#endif
#if __has_include("widgets/zuWidgetInt.h")
#include "widgets/zuWidgetInt.h"
#endif
#if __has_include("widgets/zuContentInt.h")
#include "widgets/zuContentInt.h"
#endif
#if __has_include("image/zuImgInt.h")
#include "image/zuImgInt.h"
#endif
#if __has_include("canvas/zuCanvasInt.h")
#include "canvas/zuCanvasInt.h"
#endif
#if __has_include("zuWmInt.h")
#include "zuWmInt.h"
#endif
#if __has_include("select/zuSelInt.h")
#include "select/zuSelInt.h"
#endif

#endif  // ZU_INT_H
