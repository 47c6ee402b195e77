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

typedef struct Zu_Window_ *Zu_Window;       /* opaque window handle */
typedef const char *Zu_Uid;                  /* unique (interned) string */
typedef struct Zu_ErrorHandler_ *Zu_ErrorHandler;
typedef struct Zu_BindingTable_ *Zu_BindingTable;

/* Per-class procedures of a widget (Zu_SetClassProcs). A procedure counts
 * only if size reaches past it, so older, shorter records stay valid. */
typedef void (Zu_ClassWorldChangedProc)(ClientData instanceData);
typedef Window (Zu_ClassCreateProc)(Zu_Window zuwin, Window parent, ClientData instanceData);
typedef void (Zu_ClassModalProc)(Zu_Window zuwin, XEvent *eventPtr);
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

#define ZU_ARGV_CONSTANT        15
#define ZU_ARGV_INT             16
#define ZU_ARGV_STRING          17
#define ZU_ARGV_UID             18
#define ZU_ARGV_REST            19
#define ZU_ARGV_FLOAT           20
#define ZU_ARGV_FUNC            21
#define ZU_ARGV_GENFUNC         22
#define ZU_ARGV_HELP            23
#define ZU_ARGV_CONST_OPTION    24
#define ZU_ARGV_OPTION_VALUE    25
#define ZU_ARGV_OPTION_NAME_VALUE 26
#define ZU_ARGV_END             27

#define ZU_ARGV_NO_DEFAULTS     0x1
#define ZU_ARGV_NO_LEFTOVERS    0x2
#define ZU_ARGV_NO_ABBREV       0x4
#define ZU_ARGV_DONT_SKIP_FIRST_ARG 0x8

typedef int (Zu_ArgvFuncProc)(void *dst, const char *key, const char *nextArg);
typedef int (Zu_ArgvGenFuncProc)(void *dst, Tcl_Interp *interp, const char *key,
                                 int argc, const char **argv);

/* ------------------------------------------------------------------ */
/* Events.                                                             */
/* ------------------------------------------------------------------ */

/* The toolkit's own event types beyond X's, and their mask bits. */
#define ZU_VIRTUAL_EVENT   35
#define ZU_ACTIVATE_EVENT  36
#define ZU_DEACTIVATE_EVENT 37
#define ZU_MOUSE_WHEEL_EVENT 38
#define ZU_LASTEVENT       39

#define ZU_VIRTUAL_EVENT_MASK   (1L << 30)
#define ZU_ACTIVATE_MASK        (1L << 29)
#define ZU_MOUSE_WHEEL_MASK     (1L << 28)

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

/* Every event the toolkit queues or dispatches fits in this union. */
typedef union ZuEvent {
    XEvent general;
    ZuKeyEvent key;
    ZuVirtualEvent virt;
    long pad[32];
} ZuEvent;

typedef void (Zu_EventProc)(ClientData clientData, XEvent *eventPtr);
typedef int (Zu_GenericProc)(ClientData clientData, XEvent *eventPtr);
typedef int (Zu_ClientMessageProc)(Zu_Window zuwin, XEvent *eventPtr);
typedef int (Zu_ErrorProc)(ClientData clientData, XErrorEvent *errEventPtr);

typedef enum {
    ZU_DEFER_EVENT = 0,
    ZU_PROCESS_EVENT = 1,
    ZU_DISCARD_EVENT = 2
} Zu_RestrictAction;
typedef Zu_RestrictAction (Zu_RestrictProc)(ClientData clientData, XEvent *eventPtr);

typedef void (Zu_ExitProc)(ClientData clientData);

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

/* ------------------------------------------------------------------ */
/* Windows.                                                            */
/* ------------------------------------------------------------------ */

ZUAPI Zu_Window Zu_CreateWindow(Tcl_Interp *interp, Zu_Window parent, const char *name,
                                const char *screenName);
ZUAPI Zu_Window Zu_CreateAnonymousWindow(Tcl_Interp *interp, Zu_Window parent,
                                         const char *screenName);
ZUAPI Zu_Window Zu_CreateWindowFromPath(Tcl_Interp *interp, Zu_Window zuwin,
                                        const char *pathName, const char *screenName);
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
ZUAPI Visual *Zu_GetVisual(Tcl_Interp *interp, Zu_Window zuwin, const char *string,
                           int *depthPtr, Colormap *colormapPtr);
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
ZUAPI Zu_ErrorHandler Zu_CreateErrorHandler(Display *display, int error, int request,
                                            int minorCode, Zu_ErrorProc *errorProc,
                                            ClientData clientData);
ZUAPI void Zu_DeleteErrorHandler(Zu_ErrorHandler handler);
ZUAPI Atom Zu_InternAtom(Zu_Window zuwin, const char *name);
ZUAPI const char *Zu_GetAtomName(Zu_Window zuwin, Atom atom);

/* ------------------------------------------------------------------ */
/* Values, unique strings and enumerations.                            */
/* ------------------------------------------------------------------ */

ZUAPI Zu_Uid Zu_GetUid(const char *string);

/* Anchor positions, justification and widget states. */
typedef enum {
    ZU_ANCHOR_N, ZU_ANCHOR_NE, ZU_ANCHOR_E, ZU_ANCHOR_SE, ZU_ANCHOR_S, ZU_ANCHOR_SW,
    ZU_ANCHOR_W, ZU_ANCHOR_NW, ZU_ANCHOR_CENTER
} Zu_Anchor;

typedef enum { ZU_JUSTIFY_LEFT, ZU_JUSTIFY_RIGHT, ZU_JUSTIFY_CENTER } Zu_Justify;

typedef enum {
    ZU_STATE_NULL = -1, ZU_STATE_ACTIVE, ZU_STATE_DISABLED, ZU_STATE_NORMAL, ZU_STATE_HIDDEN
} Zu_State;

typedef enum { ZU_ORIENT_HORIZONTAL, ZU_ORIENT_VERTICAL } Zu_Orient;

/* Reliefs; ZU_RELIEF_NULL is "no relief" for options that may be empty. */
#define ZU_RELIEF_NULL   (-1)
#define ZU_RELIEF_FLAT   0
#define ZU_RELIEF_GROOVE 1
#define ZU_RELIEF_RAISED 2
#define ZU_RELIEF_RIDGE  3
#define ZU_RELIEF_SOLID  4
#define ZU_RELIEF_SUNKEN 5

/* Results of Zu_GetScrollInfo and Zu_GetScrollInfoObj. */
#define ZU_SCROLL_MOVETO 1
#define ZU_SCROLL_PAGES  2
#define ZU_SCROLL_UNITS  3
#define ZU_SCROLL_ERROR  4

/* A stipple or tile offset (the -offset options). flags holds either an
 * index (bit ZU_OFFSET_INDEX set; INT_MAX is "end") or an anchor
 * combination, or ZU_OFFSET_RELATIVE for offsets relative to the item. */
typedef struct Zu_TSOffset {
    int flags;
    int xoffset;
    int yoffset;
} Zu_TSOffset;

#define ZU_OFFSET_INDEX    0x1
#define ZU_OFFSET_RELATIVE 0x2
#define ZU_OFFSET_LEFT     0x4
#define ZU_OFFSET_CENTER   0x8
#define ZU_OFFSET_RIGHT    0x10
#define ZU_OFFSET_TOP      0x20
#define ZU_OFFSET_MIDDLE   0x40
#define ZU_OFFSET_BOTTOM   0x80

/* Custom options of the legacy configuration specs: a parse procedure
 * stores a string value into the record at offset, a print procedure
 * returns the value's text and sets *freeProcPtr when it must be freed. */
#ifndef ZU_CUSTOM_OPTION_DEFINED
#define ZU_CUSTOM_OPTION_DEFINED
typedef int (Zu_OptionParseProc)(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                 const char *value, char *widgRec, int offset);
typedef const char *(Zu_OptionPrintProc)(ClientData clientData, Zu_Window zuwin, char *widgRec,
                                         int offset, Tcl_FreeProc **freeProcPtr);
typedef struct Zu_CustomOption {
    Zu_OptionParseProc *parseProc;
    Zu_OptionPrintProc *printProc;
    ClientData clientData;
} Zu_CustomOption;
#endif

ZUAPI int Zu_GetPixels(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int *intPtr);
ZUAPI int Zu_GetScreenMM(Tcl_Interp *interp, Zu_Window zuwin, const char *string,
                         double *doublePtr);
ZUAPI int Zu_GetPixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, int *intPtr);
ZUAPI int Zu_GetDoublePixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                    double *doublePtr);
ZUAPI int Zu_GetMMFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                          double *doublePtr);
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
ZUAPI int Zu_GetScrollInfoObj(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                              double *dblPtr, int *intPtr);
ZUAPI void Zu_DrawFocusHighlight(Zu_Window zuwin, GC gc, int width, Drawable drawable);

/* (end of values) */

/* ------------------------------------------------------------------ */
/* Colours, 3-D borders and graphics contexts.                         */
/* ------------------------------------------------------------------ */

typedef struct Zu_3DBorder_ *Zu_3DBorder;   /* shared 3-D border */

/* Selectors of Zu_3DBorderGC. */
#define ZU_3D_FLAT_GC  1
#define ZU_3D_LIGHT_GC 2
#define ZU_3D_DARK_GC  3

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
ZUAPI void Zu_Draw3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                              int y, int width, int height, int borderWidth, int relief);
ZUAPI void Zu_Fill3DRectangle(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                              int y, int width, int height, int borderWidth, int relief);
ZUAPI void Zu_Draw3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                            XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
ZUAPI void Zu_Fill3DPolygon(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border,
                            XPoint *pointPtr, int numPoints, int borderWidth, int leftRelief);
ZUAPI void Zu_3DVerticalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                              int y, int width, int height, int leftBevel, int relief);
ZUAPI void Zu_3DHorizontalBevel(Zu_Window zuwin, Drawable drawable, Zu_3DBorder border, int x,
                                int y, int width, int height, int leftIn, int rightIn,
                                int topBevel, int relief);

ZUAPI GC Zu_GetGC(Zu_Window zuwin, unsigned long valueMask, XGCValues *valuePtr);
ZUAPI void Zu_FreeGC(Display *display, GC gc);

/* (end of colours) */

/* ------------------------------------------------------------------ */
/* Bitmaps and cursors.                                                */
/* ------------------------------------------------------------------ */

/* (end of bitmaps) */

/* ------------------------------------------------------------------ */
/* Option tables and legacy configuration specs.                       */
/* ------------------------------------------------------------------ */

/* (end of options) */

/* ------------------------------------------------------------------ */
/* Bindings and the option database.                                   */
/* ------------------------------------------------------------------ */

/* Priority levels of the option database: a pattern of a higher level wins;
 * among equal levels the later addition wins. */
#define ZU_WIDGET_DEFAULT_PRIO  20
#define ZU_STARTUP_FILE_PRIO    40
#define ZU_USER_DEFAULT_PRIO    60
#define ZU_INTERACTIVE_PRIO     80
#define ZU_MAX_PRIO             100

ZUAPI void Zu_AddOption(Zu_Window zuwin, const char *name, const char *value, int priority);
ZUAPI Zu_Uid Zu_GetOption(Zu_Window zuwin, const char *name, const char *className);
ZUAPI int Zu_Grab(Tcl_Interp *interp, Zu_Window zuwin, int grabGlobal);
ZUAPI void Zu_Ungrab(Zu_Window zuwin);

/* (end of bindings) */

/* ------------------------------------------------------------------ */
/* Geometry management.                                                */
/* ------------------------------------------------------------------ */

/* A geometry manager type: its name (reported by winfo manager), the
 * procedure told when a slave's requested size changes, and the one told
 * when another manager takes a slave away. */
typedef void (Zu_GeomRequestProc)(ClientData clientData, Zu_Window zuwin);
typedef void (Zu_GeomLostSlaveProc)(ClientData clientData, Zu_Window zuwin);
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

/* (end of window manager) */

/* ------------------------------------------------------------------ */
/* Images and photos.                                                  */
/* ------------------------------------------------------------------ */

/* (end of images) */

/* ------------------------------------------------------------------ */
/* Canvas item kinds and services.                                     */
/* ------------------------------------------------------------------ */

/* (end of canvas) */

#ifdef __cplusplus
}
#endif

#include "zuDecls.h"

#endif /* ZU_H */
