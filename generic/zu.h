/*
 * zu.h -- the public interface of the Zu toolkit.
 *
 * Everything an application or an extension may use: the window handle and
 * its accessors, start-up and the main loop, event handlers, values, option
 * tables, resources, bindings, geometry management, fonts, images and the
 * window-manager and selection services. Every function declared with ZUAPI
 * is exported with a C ABI and also reachable through the package's
 * function table (zuDecls.h, generated from this file), which extensions
 * bind to with Zu_InitStubs.
 *
 * Sections follow the toolkit's subsystems; new declarations go at the end
 * of their section so that the function table only grows.
 */

#ifndef ZU_H
#define ZU_H

#include <tcl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZU_MAJOR_VERSION 8
#define ZU_MINOR_VERSION 6
#define ZU_VERSION "8.6"
#define ZU_PATCH_LEVEL "8.6.0"

#ifndef ZUAPI
#define ZUAPI __attribute__((visibility("default")))
#endif

/* ------------------------------------------------------------------ */
/* Basic types.                                                        */
/* ------------------------------------------------------------------ */

typedef struct Zu_Window_ *Zu_Window; /* opaque window handle */
typedef const char *Zu_Uid;           /* unique (interned) string */
typedef struct Zu_ErrorHandler_ *Zu_ErrorHandler;
typedef struct Zu_BindingTable_ *Zu_BindingTable;

/* Per-class procedures of a widget (Zu_SetClassProcs). A procedure counts
 * only if size reaches past it, so older, shorter records stay valid. */
typedef void(Zu_ClassWorldChangedProc)(ClientData instanceData);
typedef Window(Zu_ClassCreateProc)(Zu_Window zuwin, Window parent, ClientData instanceData);
typedef void(Zu_ClassModalProc)(Zu_Window zuwin, XEvent *eventPtr);
typedef struct Zu_ClassProcs {
    unsigned int size;
    Zu_ClassWorldChangedProc *worldChangedProc;
    Zu_ClassCreateProc *createProc;
    Zu_ClassModalProc *modalProc;
} Zu_ClassProcs;

/* Command-line argument tables (Zu_ParseArgv). */
typedef struct Zu_ArgvInfo {
    const char *key;
    int type;
    void *src;
    void *dst;
    const char *help;
} Zu_ArgvInfo;

#define ZU_ARGV_CONSTANT 15
#define ZU_ARGV_INT 16
#define ZU_ARGV_STRING 17
#define ZU_ARGV_UID 18
#define ZU_ARGV_REST 19
#define ZU_ARGV_FLOAT 20
#define ZU_ARGV_FUNC 21
#define ZU_ARGV_GENFUNC 22
#define ZU_ARGV_HELP 23
#define ZU_ARGV_CONST_OPTION 24
#define ZU_ARGV_OPTION_VALUE 25
#define ZU_ARGV_OPTION_NAME_VALUE 26
#define ZU_ARGV_END 27

#define ZU_ARGV_NO_DEFAULTS 0x1
#define ZU_ARGV_NO_LEFTOVERS 0x2
#define ZU_ARGV_NO_ABBREV 0x4
#define ZU_ARGV_DONT_SKIP_FIRST_ARG 0x8

typedef int(Zu_ArgvFuncProc)(void *dst, const char *key, const char *nextArg);
typedef int(Zu_ArgvGenFuncProc)(void *dst, Tcl_Interp *interp, const char *key, int argc,
                                const char **argv);

/* ------------------------------------------------------------------ */
/* Events.                                                             */
/* ------------------------------------------------------------------ */

/* The toolkit's own event types beyond X's, and their mask bits. */
#define ZU_VIRTUAL_EVENT 35
#define ZU_ACTIVATE_EVENT 36
#define ZU_DEACTIVATE_EVENT 37
#define ZU_MOUSE_WHEEL_EVENT 38
#define ZU_LASTEVENT 39

#define ZU_VIRTUAL_EVENT_MASK (1L << 30)
#define ZU_ACTIVATE_MASK (1L << 29)
#define ZU_MOUSE_WHEEL_MASK (1L << 28)

/* A key event with the text it produces, computed once and freed by the
 * dispatcher after the event has been handled. */
typedef struct ZuKeyEvent {
    XKeyEvent keyEvent;
    char *charValuePtr;
    int charValueLen;
    KeySym keysym;
} ZuKeyEvent;

/* A virtual event: the fields of a key event, then the event's name and a
 * user-data value held with one reference by the event. */
typedef struct ZuVirtualEvent {
    int type;
    unsigned long serial;
    Bool send_event;
    Display *display;
    Window event;
    Window root;
    Window subwindow;
    Time time;
    int x, y;
    int x_root, y_root;
    unsigned int state;
    Zu_Uid name;
    Bool same_screen;
    Tcl_Obj *user_data;
} ZuVirtualEvent;

/* Every event the toolkit queues or dispatches fits in this union; the
 * toolkit's own event records are no larger than an XEvent. */
typedef union ZuEvent {
    XEvent general;
    ZuKeyEvent key;
    ZuVirtualEvent virt;
} ZuEvent;

typedef void(Zu_EventProc)(ClientData clientData, XEvent *eventPtr);
typedef int(Zu_GenericProc)(ClientData clientData, XEvent *eventPtr);
typedef int(Zu_ClientMessageProc)(Zu_Window zuwin, XEvent *eventPtr);
typedef int(Zu_ErrorProc)(ClientData clientData, XErrorEvent *errEventPtr);

typedef enum { ZU_DEFER_EVENT = 0, ZU_PROCESS_EVENT = 1, ZU_DISCARD_EVENT = 2 } Zu_RestrictAction;
typedef Zu_RestrictAction(Zu_RestrictProc)(ClientData clientData, XEvent *eventPtr);

typedef void(Zu_ExitProc)(ClientData clientData);

/* ------------------------------------------------------------------ */
/* Start-up and the main loop.                                         */
/* ------------------------------------------------------------------ */

ZUAPI void Zu_MainEx(int argc, char **argv, Tcl_AppInitProc *appInitProc, Tcl_Interp *interp);
ZUAPI int Zu_Init(Tcl_Interp *interp);
ZUAPI int Zu_SafeInit(Tcl_Interp *interp);
ZUAPI void Zu_MainLoop(void);
ZUAPI int Zu_ParseArgv(Tcl_Interp *interp, Zu_Window zuwin, int *argcPtr, const char **argv,
                       const Zu_ArgvInfo *argTable, int flags);
ZUAPI const char *Zu_PkgInitStubsCheck(Tcl_Interp *interp, const char *version, int exact);
/* The console: standard channels that feed a console window's interpreter
 * (console.tcl in the script library). */
ZUAPI void Zu_InitConsoleChannels(Tcl_Interp *interp);
ZUAPI int Zu_CreateConsoleWindow(Tcl_Interp *interp);

/* ------------------------------------------------------------------ */
/* Windows.                                                            */
/* ------------------------------------------------------------------ */

ZUAPI Zu_Window Zu_CreateWindow(Tcl_Interp *interp, Zu_Window parent, const char *name,
                                const char *screenName);
ZUAPI Zu_Window Zu_CreateAnonymousWindow(Tcl_Interp *interp, Zu_Window parent,
                                         const char *screenName);
ZUAPI Zu_Window Zu_CreateWindowFromPath(Tcl_Interp *interp, Zu_Window zuwin, const char *pathName,
                                        const char *screenName);
ZUAPI void Zu_ConfigureWindow(Zu_Window zuwin, unsigned int valueMask, XWindowChanges *valuePtr);
ZUAPI void Zu_MoveWindow(Zu_Window zuwin, int x, int y);
ZUAPI void Zu_ResizeWindow(Zu_Window zuwin, int width, int height);
ZUAPI void Zu_MoveResizeWindow(Zu_Window zuwin, int x, int y, int width, int height);
ZUAPI void Zu_SetWindowBorderWidth(Zu_Window zuwin, int width);
ZUAPI void Zu_ChangeWindowAttributes(Zu_Window zuwin, unsigned long valueMask,
                                     XSetWindowAttributes *attsPtr);
ZUAPI void Zu_SetWindowBackground(Zu_Window zuwin, unsigned long pixel);
ZUAPI void Zu_SetWindowBackgroundPixmap(Zu_Window zuwin, Pixmap pixmap);
ZUAPI void Zu_SetWindowBorder(Zu_Window zuwin, unsigned long pixel);
ZUAPI void Zu_SetWindowBorderPixmap(Zu_Window zuwin, Pixmap pixmap);
ZUAPI void Zu_DefineCursor(Zu_Window zuwin, Cursor cursor);
ZUAPI void Zu_UndefineCursor(Zu_Window zuwin);
ZUAPI void Zu_SetWindowColormap(Zu_Window zuwin, Colormap colormap);
ZUAPI int Zu_SetWindowVisual(Zu_Window zuwin, Visual *visual, int depth, Colormap colormap);
ZUAPI void Zu_MakeWindowExist(Zu_Window zuwin);
ZUAPI void Zu_MapWindow(Zu_Window zuwin);
ZUAPI void Zu_UnmapWindow(Zu_Window zuwin);
ZUAPI int Zu_RestackWindow(Zu_Window zuwin, int aboveBelow, Zu_Window other);
ZUAPI void Zu_DestroyWindow(Zu_Window zuwin);
ZUAPI void Zu_SetClass(Zu_Window zuwin, const char *className);
ZUAPI void Zu_SetClassProcs(Zu_Window zuwin, const Zu_ClassProcs *procs, ClientData instanceData);
ZUAPI Zu_Window Zu_NameToWindow(Tcl_Interp *interp, const char *pathName, Zu_Window zuwin);
ZUAPI Zu_Window Zu_IdToWindow(Display *display, Window window);
ZUAPI Zu_Window Zu_MainWindow(Tcl_Interp *interp);
ZUAPI int Zu_GetNumMainWindows(void);
ZUAPI Tcl_Interp *Zu_Interp(Zu_Window zuwin);
ZUAPI const char *Zu_DisplayName(Zu_Window zuwin);
ZUAPI int Zu_StrictMotif(Zu_Window zuwin);
ZUAPI Visual *Zu_GetVisual(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int *depthPtr,
                           Colormap *colormapPtr);
ZUAPI Colormap Zu_GetColormap(Tcl_Interp *interp, Zu_Window zuwin, const char *string);
ZUAPI void Zu_PreserveColormap(Display *display, Colormap colormap);
ZUAPI void Zu_FreeColormap(Display *display, Colormap colormap);
ZUAPI Pixmap Zu_GetPixmap(Display *display, Drawable d, int width, int height, int depth);
ZUAPI void Zu_FreePixmap(Display *display, Pixmap pixmap);
ZUAPI void Zu_FreeXId(Display *display, XID xid);

/* Accessors of the window record. */
ZUAPI Display *Zu_Display(Zu_Window zuwin);
ZUAPI int Zu_ScreenNumber(Zu_Window zuwin);
ZUAPI Screen *Zu_Screen(Zu_Window zuwin);
ZUAPI Window Zu_WindowId(Zu_Window zuwin);
ZUAPI const char *Zu_PathName(Zu_Window zuwin);
ZUAPI Zu_Uid Zu_Name(Zu_Window zuwin);
ZUAPI Zu_Uid Zu_Class(Zu_Window zuwin);
ZUAPI int Zu_X(Zu_Window zuwin);
ZUAPI int Zu_Y(Zu_Window zuwin);
ZUAPI int Zu_Width(Zu_Window zuwin);
ZUAPI int Zu_Height(Zu_Window zuwin);
ZUAPI int Zu_BorderWidth(Zu_Window zuwin);
ZUAPI XWindowChanges *Zu_Changes(Zu_Window zuwin);
ZUAPI XSetWindowAttributes *Zu_Attributes(Zu_Window zuwin);
ZUAPI int Zu_ReqWidth(Zu_Window zuwin);
ZUAPI int Zu_ReqHeight(Zu_Window zuwin);
ZUAPI int Zu_MinReqWidth(Zu_Window zuwin);
ZUAPI int Zu_MinReqHeight(Zu_Window zuwin);
ZUAPI int Zu_InternalBorderLeft(Zu_Window zuwin);
ZUAPI int Zu_InternalBorderRight(Zu_Window zuwin);
ZUAPI int Zu_InternalBorderTop(Zu_Window zuwin);
ZUAPI int Zu_InternalBorderBottom(Zu_Window zuwin);
ZUAPI int Zu_Depth(Zu_Window zuwin);
ZUAPI Visual *Zu_Visual(Zu_Window zuwin);
ZUAPI Colormap Zu_Colormap(Zu_Window zuwin);
ZUAPI Zu_Window Zu_Parent(Zu_Window zuwin);
ZUAPI int Zu_IsMapped(Zu_Window zuwin);
ZUAPI int Zu_IsTopLevel(Zu_Window zuwin);
ZUAPI int Zu_IsEmbedded(Zu_Window zuwin);
ZUAPI int Zu_IsContainer(Zu_Window zuwin);
ZUAPI unsigned int Zu_WindowFlags(Zu_Window zuwin);

/* ------------------------------------------------------------------ */
/* Events, handlers, errors, atoms.                                    */
/* ------------------------------------------------------------------ */

ZUAPI void Zu_CreateEventHandler(Zu_Window zuwin, unsigned long mask, Zu_EventProc *proc,
                                 ClientData clientData);
ZUAPI void Zu_DeleteEventHandler(Zu_Window zuwin, unsigned long mask, Zu_EventProc *proc,
                                 ClientData clientData);
ZUAPI void Zu_CreateGenericHandler(Zu_GenericProc *proc, ClientData clientData);
ZUAPI void Zu_DeleteGenericHandler(Zu_GenericProc *proc, ClientData clientData);
ZUAPI void Zu_CreateClientMessageHandler(Zu_ClientMessageProc *proc);
ZUAPI void Zu_DeleteClientMessageHandler(Zu_ClientMessageProc *proc);
ZUAPI void Zu_HandleEvent(XEvent *eventPtr);
ZUAPI void Zu_QueueWindowEvent(XEvent *eventPtr, Tcl_QueuePosition position);
ZUAPI Zu_RestrictProc *Zu_RestrictEvents(Zu_RestrictProc *proc, ClientData arg,
                                         ClientData *prevArgPtr);
ZUAPI int Zu_CollapseMotionEvents(Display *display, int collapse);
ZUAPI Zu_ErrorHandler Zu_CreateErrorHandler(Display *display, int error, int request, int minorCode,
                                            Zu_ErrorProc *errorProc, ClientData clientData);
ZUAPI void Zu_DeleteErrorHandler(Zu_ErrorHandler handler);
ZUAPI Atom Zu_InternAtom(Zu_Window zuwin, const char *name);
ZUAPI const char *Zu_GetAtomName(Zu_Window zuwin, Atom atom);

/* The user's inactivity (XScreenSaver): milliseconds since the last input,
 * -1 when the server cannot tell; and its reset. */
ZUAPI long Zu_GetUserInactiveTime(Display *display);
ZUAPI void Zu_ResetUserInactiveTime(Display *display);

/* ------------------------------------------------------------------ */
/* Values, unique strings and enumerations.                            */
/* ------------------------------------------------------------------ */

ZUAPI Zu_Uid Zu_GetUid(const char *string);

/* Anchor positions, justification and widget states. */
typedef enum {
    ZU_ANCHOR_N,
    ZU_ANCHOR_NE,
    ZU_ANCHOR_E,
    ZU_ANCHOR_SE,
    ZU_ANCHOR_S,
    ZU_ANCHOR_SW,
    ZU_ANCHOR_W,
    ZU_ANCHOR_NW,
    ZU_ANCHOR_CENTER
} Zu_Anchor;

typedef enum { ZU_JUSTIFY_LEFT, ZU_JUSTIFY_RIGHT, ZU_JUSTIFY_CENTER } Zu_Justify;

typedef enum {
    ZU_STATE_NULL = -1,
    ZU_STATE_ACTIVE,
    ZU_STATE_DISABLED,
    ZU_STATE_NORMAL,
    ZU_STATE_HIDDEN
} Zu_State;

typedef enum { ZU_ORIENT_HORIZONTAL, ZU_ORIENT_VERTICAL } Zu_Orient;

/* Reliefs; ZU_RELIEF_NULL is "no relief" for options that may be empty. */
#define ZU_RELIEF_NULL (-1)
#define ZU_RELIEF_FLAT 0
#define ZU_RELIEF_GROOVE 1
#define ZU_RELIEF_RAISED 2
#define ZU_RELIEF_RIDGE 3
#define ZU_RELIEF_SOLID 4
#define ZU_RELIEF_SUNKEN 5

/* Results of Zu_GetScrollInfo and Zu_GetScrollInfoObj. */
#define ZU_SCROLL_MOVETO 1
#define ZU_SCROLL_PAGES 2
#define ZU_SCROLL_UNITS 3
#define ZU_SCROLL_ERROR 4

/* A stipple or tile offset (the -offset options). flags holds either an
 * index (bit ZU_OFFSET_INDEX set; INT_MAX is "end") or an anchor
 * combination, or ZU_OFFSET_RELATIVE for offsets relative to the item. */
typedef struct Zu_TSOffset {
    int flags;
    int xoffset;
    int yoffset;
} Zu_TSOffset;

#define ZU_OFFSET_INDEX 0x1
#define ZU_OFFSET_RELATIVE 0x2
#define ZU_OFFSET_LEFT 0x4
#define ZU_OFFSET_CENTER 0x8
#define ZU_OFFSET_RIGHT 0x10
#define ZU_OFFSET_TOP 0x20
#define ZU_OFFSET_MIDDLE 0x40
#define ZU_OFFSET_BOTTOM 0x80

/* Custom options of the legacy configuration specs: a parse procedure
 * stores a string value into the record at offset, a print procedure
 * returns the value's text and sets *freeProcPtr when it must be freed. */
typedef int(Zu_OptionParseProc)(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                const char *value, char *widgRec, int offset);
typedef const char *(Zu_OptionPrintProc)(ClientData clientData, Zu_Window zuwin, char *widgRec,
                                         int offset, Tcl_FreeProc **freeProcPtr);
typedef struct Zu_CustomOption {
    Zu_OptionParseProc *parseProc;
    Zu_OptionPrintProc *printProc;
    ClientData clientData;
} Zu_CustomOption;

ZUAPI int Zu_GetPixels(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int *intPtr);
ZUAPI int Zu_GetScreenMM(Tcl_Interp *interp, Zu_Window zuwin, const char *string,
                         double *doublePtr);
ZUAPI int Zu_GetPixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, int *intPtr);
ZUAPI int Zu_GetDoublePixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                    double *doublePtr);
ZUAPI int Zu_GetMMFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, double *doublePtr);
ZUAPI int Zu_GetAnchor(Tcl_Interp *interp, const char *string, Zu_Anchor *anchorPtr);
ZUAPI int Zu_GetAnchorFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Zu_Anchor *anchorPtr);
ZUAPI const char *Zu_NameOfAnchor(Zu_Anchor anchor);
ZUAPI int Zu_GetJustify(Tcl_Interp *interp, const char *string, Zu_Justify *justifyPtr);
ZUAPI int Zu_GetJustifyFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Zu_Justify *justifyPtr);
ZUAPI const char *Zu_NameOfJustify(Zu_Justify justify);
ZUAPI int Zu_GetRelief(Tcl_Interp *interp, const char *string, int *reliefPtr);
ZUAPI int Zu_GetReliefFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *reliefPtr);
ZUAPI const char *Zu_NameOfRelief(int relief);
ZUAPI int Zu_GetCapStyle(Tcl_Interp *interp, const char *string, int *capPtr);
ZUAPI const char *Zu_NameOfCapStyle(int cap);
ZUAPI int Zu_GetJoinStyle(Tcl_Interp *interp, const char *string, int *joinPtr);
ZUAPI const char *Zu_NameOfJoinStyle(int join);
ZUAPI int Zu_GetScrollInfo(Tcl_Interp *interp, int argc, const char **argv, double *dblPtr,
                           int *intPtr);
ZUAPI int Zu_GetScrollInfoObj(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], double *dblPtr,
                              int *intPtr);
ZUAPI void Zu_DrawFocusHighlight(Zu_Window zuwin, GC gc, int width, Drawable drawable);

/* (end of values) */

/* ------------------------------------------------------------------ */
/* Colours, 3-D borders and graphics contexts.                         */
/* ------------------------------------------------------------------ */

typedef struct Zu_3DBorder_ *Zu_3DBorder; /* shared 3-D border */

/* Selectors of Zu_3DBorderGC. */
#define ZU_3D_FLAT_GC 1
#define ZU_3D_LIGHT_GC 2
#define ZU_3D_DARK_GC 3

ZUAPI XColor *Zu_GetColor(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
ZUAPI XColor *Zu_AllocColorFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI XColor *Zu_GetColorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI XColor *Zu_GetColorByValue(Zu_Window zuwin, XColor *colorPtr);
ZUAPI const char *Zu_NameOfColor(XColor *colorPtr);
ZUAPI GC Zu_GCForColor(XColor *colorPtr, Drawable drawable);
ZUAPI void Zu_FreeColor(XColor *colorPtr);
ZUAPI void Zu_FreeColorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);

ZUAPI Zu_3DBorder Zu_Get3DBorder(Tcl_Interp *interp, Zu_Window zuwin, const char *colorName);
ZUAPI Zu_3DBorder Zu_Alloc3DBorderFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI Zu_3DBorder Zu_Get3DBorderFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI void Zu_Free3DBorder(Zu_3DBorder border);
ZUAPI void Zu_Free3DBorderFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI const char *Zu_NameOf3DBorder(Zu_3DBorder border);
ZUAPI XColor *Zu_3DBorderColor(Zu_3DBorder border);
ZUAPI GC Zu_3DBorderGC(Zu_Window zuwin, Zu_3DBorder border, int which);
ZUAPI void Zu_SetBackgroundFromBorder(Zu_Window zuwin, Zu_3DBorder border);
ZUAPI void Zu_Draw3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x, int y,
                              int width, int height, int borderWidth, int relief);
ZUAPI void Zu_Fill3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x, int y,
                              int width, int height, int borderWidth, int relief);
ZUAPI void Zu_Draw3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                            XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
ZUAPI void Zu_Fill3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                            XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
ZUAPI void Zu_3DVerticalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x, int y,
                              int width, int height, int leftBevel, int relief);
ZUAPI void Zu_3DHorizontalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                int y, int width, int height, int leftIn, int rightIn, int topBevel,
                                int relief);

ZUAPI GC Zu_GetGC(Zu_Window zuwin, unsigned long valueMask, XGCValues *valuePtr);
ZUAPI void Zu_FreeGC(Display *display, GC gc);

/* (end of colours) */

/* ------------------------------------------------------------------ */
/* Bitmaps and cursors.                                                */
/* ------------------------------------------------------------------ */

/* Bitmaps: built-in or defined names and "@file" names, shared per
 * display and screen. Cursors: descriptions from the X cursor font, the
 * toolkit's own cursors and XBM files, shared per display. */
ZUAPI Pixmap Zu_AllocBitmapFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI Pixmap Zu_GetBitmap(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
ZUAPI Pixmap Zu_GetBitmapFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI void Zu_FreeBitmap(Display *display, Pixmap bitmap);
ZUAPI void Zu_FreeBitmapFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI int Zu_DefineBitmap(Tcl_Interp *interp, const char *name, const void *source, int width,
                          int height);
ZUAPI Pixmap Zu_GetBitmapFromData(Tcl_Interp *interp, Zu_Window zuwin, const void *source,
                                  int width, int height);
ZUAPI const char *Zu_NameOfBitmap(Display *display, Pixmap bitmap);
ZUAPI void Zu_SizeOfBitmap(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr);
ZUAPI Cursor Zu_AllocCursorFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI Cursor Zu_GetCursor(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
ZUAPI Cursor Zu_GetCursorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI void Zu_FreeCursor(Display *display, Cursor cursor);
ZUAPI void Zu_FreeCursorFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI Cursor Zu_GetCursorFromData(Tcl_Interp *interp, Zu_Window zuwin, const char *source,
                                  const char *mask, int width, int height, int xHot, int yHot,
                                  const char *fg, const char *bg);
ZUAPI const char *Zu_NameOfCursor(Display *display, Cursor cursor);

/* (end of bitmaps) */

/* ------------------------------------------------------------------ */
/* Option tables and legacy configuration specs.                       */
/* ------------------------------------------------------------------ */

/* Option tables: a widget describes its options in a static template of
 * Zu_OptionSpec entries ended by ZU_OPTION_END; Zu_CreateOptionTable
 * compiles it once per interpreter. Each option may keep, at the given
 * offsets of the widget record, the Tcl value as passed and an internal
 * form. */
typedef enum {
    ZU_OPTION_BOOLEAN = 0,
    ZU_OPTION_INT = 1,
    ZU_OPTION_DOUBLE = 2,
    ZU_OPTION_STRING = 3,
    ZU_OPTION_STRING_TABLE = 4,
    ZU_OPTION_COLOR = 5,
    ZU_OPTION_FONT = 6,
    ZU_OPTION_BITMAP = 7,
    ZU_OPTION_BORDER = 8,
    ZU_OPTION_RELIEF = 9,
    ZU_OPTION_CURSOR = 10,
    ZU_OPTION_JUSTIFY = 11,
    ZU_OPTION_ANCHOR = 12,
    ZU_OPTION_SYNONYM = 13,
    ZU_OPTION_PIXELS = 14,
    ZU_OPTION_WINDOW = 15,
    ZU_OPTION_END = 16,
    ZU_OPTION_CUSTOM = 17,
    ZU_OPTION_STYLE = 18
} Zu_OptionType;

/* Zu_OptionSpec.flags. */
#define ZU_OPT_NULL_OK 0x1
#define ZU_OPT_NO_INIT_DEFAULT 0x8

/* A custom option type (the clientData of a ZU_OPTION_CUSTOM entry). Every
 * procedure but setProc may be NULL. */
typedef int(Zu_CustomOptionSetProc)(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                    Tcl_Obj **valuePtrPtr, char *recordPtr, int internalOffset,
                                    char *saveInternalPtr, int flags);
typedef Tcl_Obj *(Zu_CustomOptionGetProc)(ClientData clientData, Zu_Window zuwin, char *recordPtr,
                                          int internalOffset);
typedef void(Zu_CustomOptionRestoreProc)(ClientData clientData, Zu_Window zuwin, char *internalPtr,
                                         char *saveInternalPtr);
typedef void(Zu_CustomOptionFreeProc)(ClientData clientData, Zu_Window zuwin, char *internalPtr);
typedef struct Zu_ObjCustomOption {
    const char *name;
    Zu_CustomOptionSetProc *setProc;
    Zu_CustomOptionGetProc *getProc;
    Zu_CustomOptionRestoreProc *restoreProc;
    Zu_CustomOptionFreeProc *freeProc;
    ClientData clientData;
} Zu_ObjCustomOption;

typedef struct Zu_OptionSpec {
    Zu_OptionType type;
    const char *optionName; /* with its leading "-" */
    const char *dbName;     /* option database name, or NULL */
    const char *dbClass;    /* option database class, or NULL */
    const char *defValue;   /* default, or NULL for none */
    int objOffset;          /* Tcl_Obj* slot in the record, or -1 */
    int internalOffset;     /* internal form in the record, or -1 */
    int flags;              /* ZU_OPT_* */
    const void *clientData; /* type-dependent (string table, mono default,
                                 * synonym target, custom type, next template) */
    int typeMask;           /* OR-ed into Zu_SetOptions' mask when set */
} Zu_OptionSpec;

typedef struct Zu_OptionTable_ *Zu_OptionTable;

/* The values an option had before a Zu_SetOptions call, to put back on
 * failure. A block lives on the caller's stack and ends with exactly one
 * of Zu_RestoreSavedOptions or Zu_FreeSavedOptions. */
#define ZU_NUM_SAVED_OPTIONS 20
typedef struct Zu_SavedOption {
    struct ZuOption *optionPtr;
    Tcl_Obj *valuePtr;
    double internalForm; /* any internal form fits in a double's room */
} Zu_SavedOption;
typedef struct Zu_SavedOptions {
    char *recordPtr;
    Zu_Window zuwin;
    int numItems;
    Zu_SavedOption items[ZU_NUM_SAVED_OPTIONS];
    struct Zu_SavedOptions *nextPtr;
} Zu_SavedOptions;

ZUAPI Zu_OptionTable Zu_CreateOptionTable(Tcl_Interp *interp, const Zu_OptionSpec *templatePtr);
ZUAPI void Zu_DeleteOptionTable(Zu_OptionTable optionTable);
ZUAPI int Zu_InitOptions(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                         Zu_Window zuwin);
ZUAPI int Zu_SetOptions(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable, int objc,
                        Tcl_Obj *const objv[], Zu_Window zuwin, Zu_SavedOptions *savePtr,
                        int *maskPtr);
ZUAPI void Zu_RestoreSavedOptions(Zu_SavedOptions *savePtr);
ZUAPI void Zu_FreeSavedOptions(Zu_SavedOptions *savePtr);
ZUAPI void Zu_FreeConfigOptions(void *recordPtr, Zu_OptionTable optionTable, Zu_Window zuwin);
ZUAPI Tcl_Obj *Zu_GetOptionInfo(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                                Tcl_Obj *namePtr, Zu_Window zuwin);
ZUAPI Tcl_Obj *Zu_GetOptionValue(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                                 Tcl_Obj *namePtr, Zu_Window zuwin);

/* Legacy configuration specs: a record's options described as strings. */
#define ZU_CONFIG_BOOLEAN 0
#define ZU_CONFIG_INT 1
#define ZU_CONFIG_DOUBLE 2
#define ZU_CONFIG_STRING 3
#define ZU_CONFIG_UID 4
#define ZU_CONFIG_COLOR 5
#define ZU_CONFIG_FONT 6
#define ZU_CONFIG_BITMAP 7
#define ZU_CONFIG_BORDER 8
#define ZU_CONFIG_RELIEF 9
#define ZU_CONFIG_CURSOR 10
#define ZU_CONFIG_ACTIVE_CURSOR 11
#define ZU_CONFIG_JUSTIFY 12
#define ZU_CONFIG_ANCHOR 13
#define ZU_CONFIG_SYNONYM 14
#define ZU_CONFIG_CAP_STYLE 15
#define ZU_CONFIG_JOIN_STYLE 16
#define ZU_CONFIG_PIXELS 17
#define ZU_CONFIG_MM 18
#define ZU_CONFIG_WINDOW 19
#define ZU_CONFIG_CUSTOM 20
#define ZU_CONFIG_END 21

/* Entry flags. */
#define ZU_CONFIG_NULL_OK 0x1
#define ZU_CONFIG_COLOR_ONLY 0x2
#define ZU_CONFIG_MONO_ONLY 0x4
#define ZU_CONFIG_DONT_SET_DEFAULT 0x8
#define ZU_CONFIG_OPTION_SPECIFIED 0x10
#define ZU_CONFIG_USER_BIT 0x100

/* Call flags. */
#define ZU_CONFIG_ARGV_ONLY 0x1
#define ZU_CONFIG_OBJS 0x80

/* Custom entries use Zu_CustomOption (values section). */

typedef struct Zu_ConfigSpec {
    int type;
    const char *argvName; /* NULL: one more slot of the previous option */
    const char *dbName;
    const char *dbClass;
    const char *defValue;
    int offset;
    int specFlags;
    const Zu_CustomOption *customPtr;
} Zu_ConfigSpec;

ZUAPI int Zu_ConfigureWidget(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                             int argc, const void *argv, char *widgRec, int flags);
ZUAPI int Zu_ConfigureInfo(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                           char *widgRec, const char *argvName, int flags);
ZUAPI int Zu_ConfigureValue(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                            char *widgRec, const char *argvName, int flags);
ZUAPI void Zu_FreeOptions(const Zu_ConfigSpec *specs, char *widgRec, Display *display,
                          int needFlags);

/* Element styles: pluggable drawing of named elements. */
typedef struct Zu_StyleEngine_ *Zu_StyleEngine;
typedef struct Zu_Style_ *Zu_Style;
typedef struct Zu_StyledElement_ *Zu_StyledElement;

typedef struct Zu_ElementOptionSpec {
    const char *name;
    int type; /* an option type; ZU_OPTION_END accepts any */
} Zu_ElementOptionSpec;

typedef void(Zu_GetElementSizeProc)(ClientData clientData, char *recordPtr,
                                    const struct Zu_OptionSpec **optionsPtr, Zu_Window zuwin,
                                    int width, int height, int inner, int *widthPtr,
                                    int *heightPtr);
typedef void(Zu_GetElementBoxProc)(ClientData clientData, char *recordPtr,
                                   const struct Zu_OptionSpec **optionsPtr, Zu_Window zuwin, int x,
                                   int y, int width, int height, int inner, int *xPtr, int *yPtr,
                                   int *widthPtr, int *heightPtr);
typedef int(Zu_GetElementBorderWidthProc)(ClientData clientData, char *recordPtr,
                                          const struct Zu_OptionSpec **optionsPtr, Zu_Window zuwin);
typedef void(Zu_DrawElementProc)(ClientData clientData, char *recordPtr,
                                 const struct Zu_OptionSpec **optionsPtr, Zu_Window zuwin,
                                 Drawable d, int x, int y, int width, int height, int state);

typedef struct Zu_ElementSpec {
    int version; /* ZU_STYLE_VERSION_1 */
    const char *name;
    const Zu_ElementOptionSpec *options; /* ends with a NULL name */
    Zu_GetElementSizeProc *getSize;
    Zu_GetElementBoxProc *getBox;
    Zu_GetElementBorderWidthProc *getBorderWidth;
    Zu_DrawElementProc *draw;
} Zu_ElementSpec;

#define ZU_STYLE_VERSION_1 1

ZUAPI Zu_StyleEngine Zu_RegisterStyleEngine(const char *name, Zu_StyleEngine parent);
ZUAPI Zu_StyleEngine Zu_GetStyleEngine(const char *name);
ZUAPI int Zu_RegisterStyledElement(Zu_StyleEngine engine, const Zu_ElementSpec *templatePtr);
ZUAPI int Zu_GetElementId(const char *name);
ZUAPI Zu_StyledElement Zu_GetStyledElement(Zu_Style style, int elementId,
                                           Zu_OptionTable optionTable);
ZUAPI void Zu_GetElementSize(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                             Zu_Window zuwin, int width, int height, int inner, int *widthPtr,
                             int *heightPtr);
ZUAPI void Zu_GetElementBox(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                            Zu_Window zuwin, int x, int y, int width, int height, int inner,
                            int *xPtr, int *yPtr, int *widthPtr, int *heightPtr);
ZUAPI int Zu_GetElementBorderWidth(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                                   Zu_Window zuwin);
ZUAPI void Zu_DrawElement(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                          Zu_Window zuwin, Drawable d, int x, int y, int width, int height,
                          int state);
ZUAPI Zu_Style Zu_CreateStyle(const char *name, Zu_StyleEngine engine, ClientData clientData);
ZUAPI Zu_Style Zu_GetStyle(Tcl_Interp *interp, const char *name);
ZUAPI const char *Zu_NameOfStyle(Zu_Style style);
ZUAPI void Zu_FreeStyle(Zu_Style style);
ZUAPI Zu_Style Zu_AllocStyleFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr);
ZUAPI Zu_Style Zu_GetStyleFromObj(Tcl_Obj *objPtr);
ZUAPI void Zu_FreeStyleFromObj(Tcl_Obj *objPtr);

/* (end of options) */

/* ------------------------------------------------------------------ */
/* Bindings and the option database.                                   */
/* ------------------------------------------------------------------ */

/* Priority levels of the option database: a pattern of a higher level wins;
 * among equal levels the later addition wins. */
#define ZU_WIDGET_DEFAULT_PRIO 20
#define ZU_STARTUP_FILE_PRIO 40
#define ZU_USER_DEFAULT_PRIO 60
#define ZU_INTERACTIVE_PRIO 80
#define ZU_MAX_PRIO 100

ZUAPI void Zu_AddOption(Zu_Window zuwin, const char *name, const char *value, int priority);
ZUAPI Zu_Uid Zu_GetOption(Zu_Window zuwin, const char *name, const char *className);

/* Binding tables: objects (binding tags, canvas items, text tags) and event
 * sequences mapped to scripts. */
ZUAPI Zu_BindingTable Zu_CreateBindingTable(Tcl_Interp *interp);
ZUAPI void Zu_DeleteBindingTable(Zu_BindingTable table);
ZUAPI unsigned long Zu_CreateBinding(Tcl_Interp *interp, Zu_BindingTable table, ClientData object,
                                     const char *eventString, const char *script, int append);
ZUAPI int Zu_DeleteBinding(Tcl_Interp *interp, Zu_BindingTable table, ClientData object,
                           const char *eventString);
ZUAPI const char *Zu_GetBinding(Tcl_Interp *interp, Zu_BindingTable table, ClientData object,
                                const char *eventString);
ZUAPI void Zu_GetAllBindings(Tcl_Interp *interp, Zu_BindingTable table, ClientData object);
ZUAPI void Zu_DeleteAllBindings(Zu_BindingTable table, ClientData object);
ZUAPI void Zu_BindEvent(Zu_BindingTable table, XEvent *eventPtr, Zu_Window zuwin, int numObjects,
                        ClientData *objects);
ZUAPI void Zu_SetCaretPos(Zu_Window zuwin, int x, int y, int height);

ZUAPI int Zu_Grab(Tcl_Interp *interp, Zu_Window zuwin, int grabGlobal);
ZUAPI void Zu_Ungrab(Zu_Window zuwin);

/* (end of bindings) */

/* ------------------------------------------------------------------ */
/* Geometry management.                                                */
/* ------------------------------------------------------------------ */

/* A geometry manager type: its name (reported by winfo manager), the
 * procedure told when a slave's requested size changes, and the one told
 * when another manager takes a slave away. */
typedef void(Zu_GeomRequestProc)(ClientData clientData, Zu_Window zuwin);
typedef void(Zu_GeomLostSlaveProc)(ClientData clientData, Zu_Window zuwin);
typedef struct Zu_GeomMgr {
    const char *name;
    Zu_GeomRequestProc *requestProc;
    Zu_GeomLostSlaveProc *lostSlaveProc;
} Zu_GeomMgr;

ZUAPI void Zu_ManageGeometry(Zu_Window zuwin, const Zu_GeomMgr *mgrPtr, ClientData clientData);
ZUAPI void Zu_GeometryRequest(Zu_Window zuwin, int reqWidth, int reqHeight);
ZUAPI void Zu_SetInternalBorder(Zu_Window zuwin, int width);
ZUAPI void Zu_SetInternalBorderEx(Zu_Window zuwin, int left, int right, int top, int bottom);
ZUAPI void Zu_SetMinimumRequestSize(Zu_Window zuwin, int minWidth, int minHeight);
ZUAPI void Zu_MaintainGeometry(Zu_Window slave, Zu_Window master, int x, int y, int width,
                               int height);
ZUAPI void Zu_UnmaintainGeometry(Zu_Window slave, Zu_Window master);

/* (end of geometry) */

/* ------------------------------------------------------------------ */
/* Fonts and text layout.                                              */
/* ------------------------------------------------------------------ */

/* A realised font (reference counted, shared by description) and a
 * multi-line layout of a string in a font. */
typedef struct Zu_Font_ *Zu_Font;
typedef struct Zu_TextLayout_ *Zu_TextLayout;

typedef struct Zu_FontMetrics {
    int ascent;
    int descent;
    int linespace; /* ascent + descent */
} Zu_FontMetrics;

/* Flags of Zu_MeasureChars; Zu_ComputeTextLayout takes only the last two. */
#define ZU_WHOLE_WORDS 1
#define ZU_AT_LEAST_ONE 2
#define ZU_PARTIAL_OK 4
#define ZU_IGNORE_TABS 8
#define ZU_IGNORE_NEWLINES 16

ZUAPI Zu_Font Zu_AllocFontFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI Zu_Font Zu_GetFont(Tcl_Interp *interp, Zu_Window zuwin, const char *string);
ZUAPI Zu_Font Zu_GetFontFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI void Zu_FreeFont(Zu_Font font);
ZUAPI void Zu_FreeFontFromObj(Zu_Window zuwin, Tcl_Obj *objPtr);
ZUAPI const char *Zu_NameOfFont(Zu_Font font);
ZUAPI Font Zu_FontId(Zu_Font font);
ZUAPI void Zu_GetFontMetrics(Zu_Font font, Zu_FontMetrics *fmPtr);
ZUAPI int Zu_PostscriptFontName(Zu_Font font, Tcl_DString *dsPtr);
ZUAPI int Zu_TextWidth(Zu_Font font, const char *string, int numBytes);
ZUAPI int Zu_MeasureChars(Zu_Font font, const char *source, int numBytes, int maxLength, int flags,
                          int *lengthPtr);
ZUAPI void Zu_DrawChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                        const char *source, int numBytes, int x, int y);
ZUAPI void Zu_UnderlineChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                             const char *string, int x, int y, int firstByte, int lastByte);
ZUAPI void ZuUnderlineCharsInContext(Display *display, Drawable drawable, GC gc, Zu_Font font,
                                     const char *string, int numBytes, int x, int y, int firstByte,
                                     int lastByte);
ZUAPI void ZuDrawAngledChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                             const char *source, int numBytes, double x, double y, double angle);
ZUAPI Zu_TextLayout Zu_ComputeTextLayout(Zu_Font font, const char *string, int numChars,
                                         int wrapLength, Zu_Justify justify, int flags,
                                         int *widthPtr, int *heightPtr);
ZUAPI void Zu_FreeTextLayout(Zu_TextLayout layout);
ZUAPI void Zu_DrawTextLayout(Display *display, Drawable drawable, GC gc, Zu_TextLayout layout,
                             int x, int y, int firstChar, int lastChar);
ZUAPI void ZuDrawAngledTextLayout(Display *display, Drawable drawable, GC gc, Zu_TextLayout layout,
                                  int x, int y, double angle, int firstChar, int lastChar);
ZUAPI void Zu_UnderlineTextLayout(Display *display, Drawable drawable, GC gc, Zu_TextLayout layout,
                                  int x, int y, int underline);
ZUAPI void ZuUnderlineAngledTextLayout(Display *display, Drawable drawable, GC gc,
                                       Zu_TextLayout layout, int x, int y, double angle,
                                       int underline);
ZUAPI int Zu_PointToChar(Zu_TextLayout layout, int x, int y);
ZUAPI int Zu_CharBbox(Zu_TextLayout layout, int index, int *xPtr, int *yPtr, int *widthPtr,
                      int *heightPtr);
ZUAPI int Zu_DistanceToTextLayout(Zu_TextLayout layout, int x, int y);
ZUAPI int Zu_IntersectTextLayout(Zu_TextLayout layout, int x, int y, int width, int height);
ZUAPI int ZuIntersectAngledTextLayout(Zu_TextLayout layout, int x, int y, int width, int height,
                                      double angle);
ZUAPI void Zu_TextLayoutToPostscript(Tcl_Interp *interp, Zu_TextLayout layout);
ZUAPI int ZuFontGetFirstTextLayout(Zu_TextLayout layout, Zu_Font *fontPtr, char *dst, int dstSize);

/* (end of fonts) */

/* ------------------------------------------------------------------ */
/* Window manager, selection and send.                                 */
/* ------------------------------------------------------------------ */

ZUAPI void Zu_GetRootCoords(Zu_Window zuwin, int *xPtr, int *yPtr);
ZUAPI void Zu_GetVRootGeometry(Zu_Window zuwin, int *xPtr, int *yPtr, int *widthPtr,
                               int *heightPtr);
ZUAPI Zu_Window Zu_CoordsToWindow(int rootX, int rootY, Zu_Window zuwin);
ZUAPI void Zu_MoveToplevelWindow(Zu_Window zuwin, int x, int y);
ZUAPI void Zu_SetGrid(Zu_Window zuwin, int reqWidth, int reqHeight, int widthInc, int heightInc);
ZUAPI void Zu_UnsetGrid(Zu_Window zuwin);
/* The other half of a container and its embedded toplevel when both are
 * in this process, else NULL. */
ZUAPI Zu_Window Zu_GetOtherWindow(Zu_Window zuwin);

/* Selections: a handler produces up to maxBytes bytes of the value from
 * byte offset (fewer marks the end, -1 means no value); a receiver gets the
 * retrieved value piece by piece, each NUL-terminated. */
typedef int(Zu_SelectionProc)(ClientData clientData, int offset, char *buffer, int maxBytes);
typedef void(Zu_LostSelProc)(ClientData clientData);
typedef int(Zu_GetSelProc)(ClientData clientData, Tcl_Interp *interp, const char *portion);

ZUAPI void Zu_CreateSelHandler(Zu_Window zuwin, Atom selection, Atom target,
                               Zu_SelectionProc *proc, ClientData clientData, Atom format);
ZUAPI void Zu_DeleteSelHandler(Zu_Window zuwin, Atom selection, Atom target);
ZUAPI void Zu_OwnSelection(Zu_Window zuwin, Atom selection, Zu_LostSelProc *proc,
                           ClientData clientData);
ZUAPI void Zu_ClearSelection(Zu_Window zuwin, Atom selection);
ZUAPI int Zu_GetSelection(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target,
                          Zu_GetSelProc *proc, ClientData clientData);
ZUAPI int Zu_ClipboardClear(Tcl_Interp *interp, Zu_Window zuwin);
ZUAPI int Zu_ClipboardAppend(Tcl_Interp *interp, Zu_Window zuwin, Atom type, Atom format,
                             const char *buffer);
ZUAPI const char *Zu_SetAppName(Zu_Window zuwin, const char *name);

/* (end of window manager) */

/* ------------------------------------------------------------------ */
/* Images and photos.                                                  */
/* ------------------------------------------------------------------ */

/* Image types: a type's master holds the picture; instances draw it in
 * windows. Old-style types take string arguments in createProc (the field
 * then holds a Zu_OldImageCreateProc). */
typedef struct Zu_ImageMaster_ *Zu_ImageMaster;
typedef struct Zu_Image_ *Zu_Image;
typedef struct Zu_PostscriptInfo_ *Zu_PostscriptInfo;
struct Zu_ImageType;

typedef int(Zu_ImageCreateProc)(Tcl_Interp *interp, const char *name, int objc,
                                Tcl_Obj *const objv[], const struct Zu_ImageType *typePtr,
                                Zu_ImageMaster master, ClientData *masterDataPtr);
typedef int(Zu_OldImageCreateProc)(Tcl_Interp *interp, const char *name, int argc,
                                   const char **argv, const struct Zu_ImageType *typePtr,
                                   Zu_ImageMaster master, ClientData *masterDataPtr);
typedef ClientData(Zu_ImageGetProc)(Zu_Window zuwin, ClientData masterData);
typedef void(Zu_ImageDisplayProc)(ClientData instanceData, Display *display, Drawable drawable,
                                  int imageX, int imageY, int width, int height, int drawableX,
                                  int drawableY);
typedef void(Zu_ImageFreeProc)(ClientData instanceData, Display *display);
typedef void(Zu_ImageDeleteProc)(ClientData masterData);
typedef void(Zu_ImageChangedProc)(ClientData clientData, int x, int y, int width, int height,
                                  int imageWidth, int imageHeight);
typedef int(Zu_ImagePostscriptProc)(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                    Zu_PostscriptInfo psinfo, int x, int y, int width, int height,
                                    int prepass);

typedef struct Zu_ImageType {
    const char *name;
    Zu_ImageCreateProc *createProc;
    Zu_ImageGetProc *getProc;
    Zu_ImageDisplayProc *displayProc;
    Zu_ImageFreeProc *freeProc;
    Zu_ImageDeleteProc *deleteProc;
    Zu_ImagePostscriptProc *postscriptProc;
    struct Zu_ImageType *nextPtr;
    char *reserved;
} Zu_ImageType;

/* Photo images: a pixel block described by the caller, the compositing
 * rules, and the file formats. Old-style formats (names beginning with an
 * upper-case letter, or registered with Zu_CreateOldPhotoImageFormat) get
 * strings for data and format; their procedure fields hold the
 * Zu_Old... procedure types. */
typedef struct Zu_PhotoHandle_ *Zu_PhotoHandle;

typedef struct Zu_PhotoImageBlock {
    unsigned char *pixelPtr;
    int width;
    int height;
    int pitch;
    int pixelSize;
    int offset[4];
} Zu_PhotoImageBlock;

#define ZU_PHOTO_COMPOSITE_OVERLAY 0
#define ZU_PHOTO_COMPOSITE_SET 1

typedef int(Zu_ImageFileMatchProc)(Tcl_Channel chan, const char *fileName, Tcl_Obj *format,
                                   int *widthPtr, int *heightPtr, Tcl_Interp *interp);
typedef int(Zu_ImageStringMatchProc)(Tcl_Obj *dataObj, Tcl_Obj *format, int *widthPtr,
                                     int *heightPtr, Tcl_Interp *interp);
typedef int(Zu_ImageFileReadProc)(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
                                  Tcl_Obj *format, Zu_PhotoHandle imageHandle, int destX,
                                  int destY, int width, int height, int srcX, int srcY);
typedef int(Zu_ImageStringReadProc)(Tcl_Interp *interp, Tcl_Obj *dataObj, Tcl_Obj *format,
                                    Zu_PhotoHandle imageHandle, int destX, int destY, int width,
                                    int height, int srcX, int srcY);
typedef int(Zu_ImageFileWriteProc)(Tcl_Interp *interp, const char *fileName, Tcl_Obj *format,
                                   Zu_PhotoImageBlock *blockPtr);
typedef int(Zu_ImageStringWriteProc)(Tcl_Interp *interp, Tcl_Obj *format,
                                     Zu_PhotoImageBlock *blockPtr);

typedef int(Zu_OldImageFileMatchProc)(Tcl_Channel chan, const char *fileName, const char *format,
                                      int *widthPtr, int *heightPtr, Tcl_Interp *interp);
typedef int(Zu_OldImageStringMatchProc)(const char *data, const char *format, int *widthPtr,
                                        int *heightPtr, Tcl_Interp *interp);
typedef int(Zu_OldImageFileReadProc)(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
                                     const char *format, Zu_PhotoHandle imageHandle, int destX,
                                     int destY, int width, int height, int srcX, int srcY);
typedef int(Zu_OldImageStringReadProc)(Tcl_Interp *interp, const char *data, const char *format,
                                       Zu_PhotoHandle imageHandle, int destX, int destY,
                                       int width, int height, int srcX, int srcY);
typedef int(Zu_OldImageFileWriteProc)(Tcl_Interp *interp, const char *fileName,
                                      const char *format, Zu_PhotoImageBlock *blockPtr);
typedef int(Zu_OldImageStringWriteProc)(Tcl_Interp *interp, Tcl_DString *dataPtr,
                                        const char *format, Zu_PhotoImageBlock *blockPtr);

typedef struct Zu_PhotoImageFormat {
    const char *name;
    Zu_ImageFileMatchProc *fileMatchProc;
    Zu_ImageStringMatchProc *stringMatchProc;
    Zu_ImageFileReadProc *fileReadProc;
    Zu_ImageStringReadProc *stringReadProc;
    Zu_ImageFileWriteProc *fileWriteProc;
    Zu_ImageStringWriteProc *stringWriteProc;
    struct Zu_PhotoImageFormat *nextPtr;
} Zu_PhotoImageFormat;

ZUAPI void Zu_CreateImageType(const Zu_ImageType *typePtr);
ZUAPI void Zu_CreateOldImageType(const Zu_ImageType *typePtr);
ZUAPI Zu_Image Zu_GetImage(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                           Zu_ImageChangedProc *changeProc, ClientData clientData);
ZUAPI void Zu_FreeImage(Zu_Image image);
ZUAPI void Zu_RedrawImage(Zu_Image image, int imageX, int imageY, int width, int height,
                          Drawable drawable, int drawableX, int drawableY);
ZUAPI void Zu_SizeOfImage(Zu_Image image, int *widthPtr, int *heightPtr);
ZUAPI void Zu_ImageChanged(Zu_ImageMaster master, int x, int y, int width, int height,
                           int imageWidth, int imageHeight);
ZUAPI const char *Zu_NameOfImage(Zu_ImageMaster master);
ZUAPI void Zu_DeleteImage(Tcl_Interp *interp, const char *name);
ZUAPI ClientData Zu_GetImageMasterData(Tcl_Interp *interp, const char *name,
                                       const Zu_ImageType **typePtrPtr);
ZUAPI int Zu_PostscriptImage(Zu_Image image, Tcl_Interp *interp, Zu_Window zuwin,
                             Zu_PostscriptInfo psinfo, int x, int y, int width, int height,
                             int prepass);
ZUAPI void Zu_SetTSOrigin(Zu_Window zuwin, GC gc, int x, int y);

ZUAPI void Zu_CreatePhotoImageFormat(const Zu_PhotoImageFormat *formatPtr);
ZUAPI void Zu_CreateOldPhotoImageFormat(const Zu_PhotoImageFormat *formatPtr);
ZUAPI Zu_PhotoHandle Zu_FindPhoto(Tcl_Interp *interp, const char *imageName);
ZUAPI int Zu_PhotoPutBlock(Tcl_Interp *interp, Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr,
                           int x, int y, int width, int height, int compRule);
ZUAPI int Zu_PhotoPutZoomedBlock(Tcl_Interp *interp, Zu_PhotoHandle handle,
                                 Zu_PhotoImageBlock *blockPtr, int x, int y, int width, int height,
                                 int zoomX, int zoomY, int subsampleX, int subsampleY,
                                 int compRule);
ZUAPI int Zu_PhotoGetImage(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr);
ZUAPI void Zu_PhotoBlank(Zu_PhotoHandle handle);
ZUAPI int Zu_PhotoExpand(Tcl_Interp *interp, Zu_PhotoHandle handle, int width, int height);
ZUAPI void Zu_PhotoGetSize(Zu_PhotoHandle handle, int *widthPtr, int *heightPtr);
ZUAPI int Zu_PhotoSetSize(Tcl_Interp *interp, Zu_PhotoHandle handle, int width, int height);
ZUAPI void Zu_DitherPhoto(Zu_PhotoHandle handle, int x, int y, int width, int height);
ZUAPI void Zu_PhotoPutBlock_NoComposite(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr,
                                        int x, int y, int width, int height);
ZUAPI void Zu_PhotoPutZoomedBlock_NoComposite(Zu_PhotoHandle handle,
                                              Zu_PhotoImageBlock *blockPtr, int x, int y,
                                              int width, int height, int zoomX, int zoomY,
                                              int subsampleX, int subsampleY);
ZUAPI void Zu_PhotoPutBlock_Panic(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr, int x,
                                  int y, int width, int height, int compRule);
ZUAPI void Zu_PhotoPutZoomedBlock_Panic(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr,
                                        int x, int y, int width, int height, int zoomX, int zoomY,
                                        int subsampleX, int subsampleY, int compRule);
ZUAPI void Zu_PhotoExpand_Panic(Zu_PhotoHandle handle, int width, int height);
ZUAPI void Zu_PhotoSetSize_Panic(Zu_PhotoHandle handle, int width, int height);

/* (end of images) */

/* ------------------------------------------------------------------ */
/* Canvas item kinds and services.                                     */
/* ------------------------------------------------------------------ */

/* A canvas widget (opaque) and the header every canvas item starts with. */
typedef struct Zu_Canvas_ *Zu_Canvas;

typedef struct Zu_Item {
    int id;                        /* unique within the canvas, never reused */
    struct Zu_Item *nextPtr;       /* next item above in the display list */
    Zu_Uid staticTagSpace[3];      /* inline tag storage */
    Zu_Uid *tagPtr;                /* staticTagSpace or a heap array */
    int tagSpace;                  /* capacity of tagPtr */
    int numTags;                   /* tags in use */
    struct Zu_ItemType *typePtr;   /* the item's kind */
    int x1, y1, x2, y2;            /* bounding box; x2/y2 exclusive */
    struct Zu_Item *prevPtr;       /* next item below */
    Zu_State state;                /* -state; ZU_STATE_NULL follows the canvas */
    char *reserved1;
    int redraw_flags;              /* ZU_ITEM_* redraw bits */
} Zu_Item;

/* Zu_Item.redraw_flags. */
#define ZU_ITEM_STATE_DEPENDANT 0x1 /* looks different while current */
#define ZU_ITEM_DONT_REDRAW 0x2     /* insert/delete damaged its own area */
#define ZU_ITEM_FORCED_REDRAW 0x8   /* set by the canvas: redraw pending */

/* Zu_ItemType.alwaysRedraw bits. */
#define ZU_ITEM_ALWAYS_REDRAW 0x1
#define ZU_MOVABLE_POINTS 0x2
#define ZU_CONFIG_OBJS_ITEM 0x80

/* Item kind procedures. Kinds without ZU_CONFIG_OBJS_ITEM receive their
 * words as a NULL-terminated array of strings in place of objv. */
typedef int(Zu_ItemCreateProc)(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *itemPtr, int objc,
                               Tcl_Obj *const objv[]);
typedef int(Zu_ItemConfigureProc)(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *itemPtr,
                                  int objc, Tcl_Obj *const objv[], int flags);
typedef int(Zu_ItemCoordProc)(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *itemPtr, int objc,
                              Tcl_Obj *const objv[]);
typedef void(Zu_ItemDeleteProc)(Zu_Canvas canvas, Zu_Item *itemPtr, Display *display);
typedef void(Zu_ItemDisplayProc)(Zu_Canvas canvas, Zu_Item *itemPtr, Display *display,
                                 Drawable dst, int x, int y, int width, int height);
typedef double(Zu_ItemPointProc)(Zu_Canvas canvas, Zu_Item *itemPtr, double *pointPtr);
typedef int(Zu_ItemAreaProc)(Zu_Canvas canvas, Zu_Item *itemPtr, double *rectPtr);
typedef int(Zu_ItemPostscriptProc)(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *itemPtr,
                                   int prepass);
typedef void(Zu_ItemScaleProc)(Zu_Canvas canvas, Zu_Item *itemPtr, double originX,
                               double originY, double scaleX, double scaleY);
typedef void(Zu_ItemTranslateProc)(Zu_Canvas canvas, Zu_Item *itemPtr, double deltaX,
                                   double deltaY);
typedef int(Zu_ItemIndexProc)(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *itemPtr,
                              Tcl_Obj *indexObj, int *indexPtr);
typedef void(Zu_ItemCursorProc)(Zu_Canvas canvas, Zu_Item *itemPtr, int index);
typedef int(Zu_ItemSelectionProc)(Zu_Canvas canvas, Zu_Item *itemPtr, int offset, char *buffer,
                                  int maxBytes);
typedef void(Zu_ItemInsertProc)(Zu_Canvas canvas, Zu_Item *itemPtr, int beforeThis,
                                Tcl_Obj *string);
typedef void(Zu_ItemDCharsProc)(Zu_Canvas canvas, Zu_Item *itemPtr, int first, int last);

typedef struct Zu_ItemType {
    const char *name;
    int itemSize;
    Zu_ItemCreateProc *createProc;
    const Zu_ConfigSpec *configSpecs;
    Zu_ItemConfigureProc *configProc;
    Zu_ItemCoordProc *coordProc;
    Zu_ItemDeleteProc *deleteProc;
    Zu_ItemDisplayProc *displayProc;
    int alwaysRedraw;
    Zu_ItemPointProc *pointProc;
    Zu_ItemAreaProc *areaProc;
    Zu_ItemPostscriptProc *postscriptProc;
    Zu_ItemScaleProc *scaleProc;
    Zu_ItemTranslateProc *translateProc;
    Zu_ItemIndexProc *indexProc;
    Zu_ItemCursorProc *icursorProc;
    Zu_ItemSelectionProc *selectionProc;
    Zu_ItemInsertProc *insertProc;
    Zu_ItemDCharsProc *dCharsProc;
    struct Zu_ItemType *nextPtr;
    char *reserved1;
    int reserved2;
    char *reserved3;
    char *reserved4;
} Zu_ItemType;

/* Selection, insertion cursor and focus state shared by text-like items. */
typedef struct Zu_CanvasTextInfo {
    Zu_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    Zu_Item *selItemPtr;
    int selectFirst;
    int selectLast;
    Zu_Item *anchorItemPtr;
    int selectAnchor;
    Zu_3DBorder insertBorder;
    int insertWidth;
    int insertBorderWidth;
    Zu_Item *focusItemPtr;
    int gotFocus;
    int cursorOn;
} Zu_CanvasTextInfo;

/* A dash pattern: number > 0 segment lengths, number < 0 a character
 * pattern of -number characters, 0 solid; inline up to 8 entries. */
typedef struct Zu_Dash {
    int number;
    union {
        char *pt;
        char array[8];
    } pattern;
} Zu_Dash;

/* Outline attributes of an item and their active/disabled variants. */
typedef struct Zu_Outline {
    GC gc;
    double width;
    double activeWidth;
    double disabledWidth;
    int offset; /* -dashoffset */
    Zu_Dash dash;
    Zu_Dash activeDash;
    Zu_Dash disabledDash;
    void *reserved1;
    void *reserved2;
    void *reserved3;
    Zu_TSOffset tsoffset;
    XColor *color;
    XColor *activeColor;
    XColor *disabledColor;
    Pixmap stipple;
    Pixmap activeStipple;
    Pixmap disabledStipple;
} Zu_Outline;

/* A smoothing method for -smooth: coordProc with a NULL point array
 * returns the bound on its output size; otherwise it writes to whichever
 * of xPoints and dblPoints is not NULL and returns the count. */
typedef struct Zu_SmoothMethod {
    const char *name;
    int (*coordProc)(Zu_Canvas canvas, double *pointPtr, int numPoints, int numSteps,
                     XPoint xPoints[], double dblPoints[]);
    int (*postscriptProc)(Tcl_Interp *interp, Zu_Canvas canvas, double *coordPtr, int numPoints,
                          int numSteps);
} Zu_SmoothMethod;

ZUAPI void Zu_CreateItemType(Zu_ItemType *typePtr);
ZUAPI Zu_ItemType *Zu_GetItemTypes(void);
ZUAPI void Zu_CanvasEventuallyRedraw(Zu_Canvas canvas, int x1, int y1, int x2, int y2);
ZUAPI Zu_Window Zu_CanvasZuwin(Zu_Canvas canvas);
ZUAPI Zu_CanvasTextInfo *Zu_CanvasGetTextInfo(Zu_Canvas canvas);
ZUAPI void Zu_CanvasDrawableCoords(Zu_Canvas canvas, double x, double y, short *drawableXPtr,
                                   short *drawableYPtr);
ZUAPI void Zu_CanvasWindowCoords(Zu_Canvas canvas, double x, double y, short *screenXPtr,
                                 short *screenYPtr);
ZUAPI int Zu_CanvasGetCoord(Tcl_Interp *interp, Zu_Canvas canvas, const char *string,
                            double *doublePtr);
ZUAPI int Zu_CanvasGetCoordFromObj(Tcl_Interp *interp, Zu_Canvas canvas, Tcl_Obj *obj,
                                   double *doublePtr);
ZUAPI void Zu_CanvasSetStippleOrigin(Zu_Canvas canvas, GC gc);
ZUAPI void Zu_CanvasSetOffset(Zu_Canvas canvas, GC gc, Zu_TSOffset *offset);
ZUAPI int Zu_CanvasTagsParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                 const char *value, char *widgRec, int offset);
ZUAPI const char *Zu_CanvasTagsPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec,
                                         int offset, Tcl_FreeProc **freeProcPtr);
ZUAPI int Zu_GetDash(Tcl_Interp *interp, const char *value, Zu_Dash *dash);
ZUAPI void Zu_CreateOutline(Zu_Outline *outline);
ZUAPI void Zu_DeleteOutline(Display *display, Zu_Outline *outline);
ZUAPI int Zu_ConfigOutlineGC(XGCValues *gcValues, Zu_Canvas canvas, Zu_Item *item,
                             Zu_Outline *outline);
ZUAPI int Zu_ChangeOutlineGC(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline);
ZUAPI int Zu_ResetOutlineGC(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline);
ZUAPI void Zu_CreateSmoothMethod(Tcl_Interp *interp, const Zu_SmoothMethod *method);

/* PostScript output of a canvas: the state of one postscript subcommand
 * (opaque), the procedures that append PostScript to the interpreter's
 * result (they do nothing during the prepass), and the canvas wrappers
 * that pass the running subcommand's state. */
ZUAPI int Zu_PostscriptColor(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, XColor *colorPtr);
ZUAPI int Zu_PostscriptFont(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, Zu_Font font);
ZUAPI int Zu_PostscriptBitmap(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                              Pixmap bitmap, int x, int y, int width, int height);
ZUAPI int Zu_PostscriptStipple(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                               Pixmap bitmap);
ZUAPI double Zu_PostscriptY(double y, Zu_PostscriptInfo psInfo);
ZUAPI void Zu_PostscriptPath(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, double *coordPtr,
                             int numPoints);
ZUAPI int Zu_CanvasPsColor(Tcl_Interp *interp, Zu_Canvas canvas, XColor *colorPtr);
ZUAPI int Zu_CanvasPsFont(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Font font);
ZUAPI int Zu_CanvasPsBitmap(Tcl_Interp *interp, Zu_Canvas canvas, Pixmap bitmap, int x, int y,
                            int width, int height);
ZUAPI int Zu_CanvasPsStipple(Tcl_Interp *interp, Zu_Canvas canvas, Pixmap bitmap);
ZUAPI double Zu_CanvasPsY(Zu_Canvas canvas, double y);
ZUAPI void Zu_CanvasPsPath(Tcl_Interp *interp, Zu_Canvas canvas, double *coordPtr, int numPoints);
/* The outline of an item as PostScript: width, dash, colour and stipple
 * for its state, stroking the current path. */
ZUAPI int Zu_CanvasPsOutline(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline);
/* A photo block as PostScript (the photo type's PostScript procedure). */
ZUAPI int Zu_PostscriptPhoto(Tcl_Interp *interp, Zu_PhotoImageBlock *blockPtr,
                             Zu_PostscriptInfo psInfo, int width, int height);

/* (end of canvas) */

/* ------------------------------------------------------------------ */
/* The classic widget base.                                            */
/* ------------------------------------------------------------------ */

/* A classic widget's record starts with a ZuWidgetCore. Its class is one
 * constant ZuWidgetClass: ZuWidgetCreate makes widgets from it, and the base
 * runs the widget command (cget, configure and the class's subcommands),
 * configure with rollback, the standard events, the idle redisplay and the
 * destruction; the class supplies Apply, Display and what else it needs. */

/* ZuWidgetCore.flags. */
#define ZU_WIDGET_REDRAW_PENDING 0x1 /* the display procedure is scheduled */
#define ZU_WIDGET_GOT_FOCUS 0x4      /* the window has the keyboard focus */
#define ZU_WIDGET_DESTROYED 0x8      /* DestroyNotify seen; the record waits to be freed */
#define ZU_WIDGET_BLANK 0x10         /* the window's background is all there is to draw */
#define ZU_WIDGET_CMD_DELETED 0x20   /* the widget command is gone */

/* The change mask of the first Apply of a new widget holds every bit,
 * this one included; no option may set it. */
#define ZU_WIDGET_CREATING 0x40000000
/* The change mask of a configure of a class with legacy specs. */
#define ZU_WIDGET_LEGACY_MASK 0x3fffffff

typedef struct ZuWidgetClass ZuWidgetClass;
typedef struct ZuWidgetCommand ZuWidgetCommand;
typedef struct ZuWidgetCreation ZuWidgetCreation;

typedef struct ZuWidgetCore {
    Zu_Window zuwin;  /* NULL once the window is destroyed */
    Display *display; /* kept to free resources after zuwin is gone */
    Tcl_Interp *interp;
    Tcl_Command widgetCmd;
    Zu_OptionTable optionTable;
    const ZuWidgetClass *classPtr;
    const ZuWidgetCommand *commands; /* every subcommand, base's and class's */
    unsigned int flags;              /* ZU_WIDGET_* */
    unsigned int displays;           /* how often the display procedure ran */
} ZuWidgetCore;

/* A subcommand: objv[0] is the widget, objv[1] the subcommand's name. */
typedef int(ZuWidgetCmdProc)(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
struct ZuWidgetCommand {
    const char *name;
    ZuWidgetCmdProc *proc;
};

/* What makes a widget class. Every procedure but applyProc may be NULL. */
struct ZuWidgetClass {
    const char *className;            /* the window class */
    size_t recordSize;                /* the record, ZuWidgetCore first */
    const Zu_OptionSpec *optionSpecs; /* the option template */
    unsigned long eventMask;          /* beyond Expose, StructureNotify and FocusChange */
    const ZuWidgetCommand *commands;  /* own subcommands, in order, ended by a NULL name */
    int highlightOffset;              /* where the int focus-ring width is; 0: no ring */
    int kind;                         /* for classes that share one implementation */
    /* Before the record has options: may make the window itself
     * (ZuWidgetMakeWindow) and set its class. */
    int (*preCreateProc)(void *recordPtr, ZuWidgetCreation *creationPtr);
    /* Derives the record's state from its options; mask is the OR of the
     * type masks of the options set. An error undoes the configure. */
    int (*applyProc)(void *recordPtr, int mask);
    void (*displayProc)(void *recordPtr);      /* idle redisplay, window mapped */
    void (*worldChangedProc)(void *recordPtr); /* fonts or colours changed */
    void (*resizedProc)(void *recordPtr);      /* ConfigureNotify */
    /* Every event but DestroyNotify, before the standard handling; a
     * non-zero result means the event needs nothing more. */
    int (*eventProc)(void *recordPtr, XEvent *eventPtr);
    void (*releaseProc)(void *recordPtr); /* destruction, while the window exists */
    void (*freeProc)(void *recordPtr);    /* the last holder let go of the record */
    const char *commandNoun; /* what an unknown subcommand is called; NULL: "option" */
    /* A class that configures through legacy configuration specs sets
     * these in place of optionSpecs: cget and configure then use them, a
     * configure has no rollback (Apply sees ZU_WIDGET_LEGACY_MASK, or every
     * bit at creation) and the options are freed with Zu_FreeOptions. */
    const Zu_ConfigSpec *configSpecs;
};

ZUAPI int ZuWidgetCreate(const ZuWidgetClass *classPtr, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]);
/* Sets option/value words with rollback: Apply with the change mask; if it
 * fails, the old values come back and are applied again. */
ZUAPI int ZuWidgetConfigure(void *recordPtr, int objc, Tcl_Obj *const objv[]);
/* Schedules the display procedure once at idle time (a mapped widget only). */
ZUAPI void ZuWidgetEventuallyRedraw(void *recordPtr);
/* Draws at once, cancelling a pending idle redisplay (a mapped widget only). */
ZUAPI void ZuWidgetRedrawNow(void *recordPtr);
/* Keeps one variable trace of a widget in line with an option: the trace
 * on *tracedPtr (the name traced before, a copy the widget owns) moves to
 * nameObj, global, for writes and unsets; NULL only removes it. Apply calls
 * it with the option's value, releaseProc with NULL. */
ZUAPI int ZuWidgetTraceVariable(void *recordPtr, Tcl_Obj **tracedPtr, Tcl_Obj *nameObj,
                                Tcl_VarTraceProc *traceProc);

/* The default -width of scrollbars. */
ZUAPI extern const char zuDefScrollbarWidth[];

/* (end of the widget base) */

#ifdef __cplusplus
}
#endif

#include "zuDecls.h"

#endif /* ZU_H */
