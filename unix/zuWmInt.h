// zuWmInt.h -- the window-manager module: one record per toplevel with its
// wrapper window, requested and actual geometry, size hints and the ICCCM
// and EWMH state, and the calls other modules make into it.

#ifndef ZU_WM_INT_H
#define ZU_WM_INT_H

// Current or requested values of the attributes the window manager keeps.
struct ZuWmAttributes {
    double alpha;
    int topmost;
    int zoomed;
    int fullscreen;
};

// A script to run when the window manager sends a WM_PROTOCOLS message.
struct ZuProtocolHandler {
    Atom protocol;
    ZuProtocolHandler *nextPtr;
    Tcl_Interp *interp;
    char *command;
};

struct ZuAspect {
    int x, y;
};

struct ZuWmInfo {
    ZuWindow *winPtr;
    Window reparent;
    char *title;
    char *iconName;
    XWMHints hints;
    char *leaderName;
    ZuWindow *masterPtr;
    ZuWindow *icon;
    ZuWindow *iconFor;
    int withdrawn;
    ZuWindow *wrapperPtr;
    ZuWindow *menubar;
    int menuHeight;
    int sizeHintsFlags;
    int minWidth, minHeight;
    int maxWidth, maxHeight;
    ZuWindow *gridWin;
    int widthInc, heightInc;
    ZuAspect minAspect, maxAspect;
    int reqGridWidth, reqGridHeight;
    int gravity;
    int width, height;
    int x, y;
    int parentWidth, parentHeight;
    int xInParent, yInParent;
    int configWidth, configHeight;
    Window vRoot;
    int vRootX, vRootY, vRootWidth, vRootHeight;
    ZuWmAttributes attributes;
    ZuWmAttributes reqState;
    ZuProtocolHandler *protPtr;
    int cmdArgc;
    const char **cmdArgv;
    char *clientMachine;
    int flags;
    int numTransients;
    int iconDataSize;
    unsigned char *iconDataPtr;
    ZuWmInfo *nextPtr;
};

// ZuWmInfo.flags.
enum : int {
    ZU_WM_NEVER_MAPPED = 0x1,
    ZU_WM_UPDATE_PENDING = 0x2,
    ZU_WM_NEGATIVE_X = 0x4,
    ZU_WM_NEGATIVE_Y = 0x8,
    ZU_WM_UPDATE_SIZE_HINTS = 0x10,
    ZU_WM_SYNC_PENDING = 0x20,
    ZU_WM_VROOT_OFFSET_STALE = 0x40,
    ZU_WM_ABOUT_TO_MAP = 0x100,
    ZU_WM_MOVE_PENDING = 0x200,
    ZU_WM_COLORMAPS_EXPLICIT = 0x400,
    ZU_WM_ADDED_TOPLEVEL_COLORMAP = 0x800,
    ZU_WM_WIDTH_NOT_RESIZABLE = 0x1000,
    ZU_WM_HEIGHT_NOT_RESIZABLE = 0x2000,
    ZU_WM_WITHDRAWN = 0x4000,
};

// Window states for ZupWmSetState (the ICCCM values).
// WithdrawnState 0, NormalState 1, IconicState 3 come from Xutil.h.

// Toplevels (wmCore.cc).
ZuWindow *ZuWmFocusToplevel(ZuWindow *winPtr);
ZuWindow *ZupGetWrapperWindow(ZuWindow *winPtr);
ZuWindow **ZuWmStackorderToplevel(ZuWindow *parentPtr);
void ZuUnixSetMenubar(Zu_Window zuwin, Zu_Window menubar);
void ZupMakeMenuWindow(Zu_Window zuwin, int transient);
void ZuSetTransientFor(Zu_Window zuwin, Zu_Window parent);
int ZupWmSetState(ZuWindow *winPtr, int state);

// Shared by the files of the module.
void ZuWmCreateWrapper(ZuWmInfo *wmPtr);
void ZuWmScheduleUpdate(ZuWmInfo *wmPtr);
void ZuWmUpdateGeometryInfo(ClientData clientData);
void ZuWmUpdateHints(ZuWindow *winPtr);
void ZuWmUpdateTitle(ZuWindow *winPtr);
void ZuWmUpdatePhotoIcon(ZuWindow *winPtr);
void ZuWmUpdateProtocols(ZuWmInfo *wmPtr);
void ZuWmUpdateCommand(ZuWindow *winPtr);
void ZuWmUpdateClient(ZuWindow *winPtr);
void ZuWmUpdateTransientFor(ZuWindow *winPtr);
void ZuWmUpdateNetWmState(ZuWmInfo *wmPtr);
void ZuWmSendNetWmState(ZuWmInfo *wmPtr, bool on, const char *atom1, const char *atom2);
void ZuWmReadNetWmState(ZuWmInfo *wmPtr);
void ZuWmSetNetWmType(ZuWindow *winPtr, Tcl_Obj *typePtr);
Tcl_Obj *ZuWmGetNetWmType(ZuWindow *winPtr);
void ZuWmSetAlpha(ZuWmInfo *wmPtr);
void ZuWmSetIconData(ZuWindow *winPtr, int isDefault, const std::vector<unsigned long> &items);
std::vector<Window> ZuWmReadColormapWindows(ZuWindow *topPtr);
void ZuWmWriteColormapWindows(ZuWindow *topPtr, std::vector<Window> &list);
void ZuWmWaitForMapNotify(ZuWindow *winPtr, int mapped);
void ZuWmConfigureEvent(ZuWmInfo *wmPtr, XEvent *eventPtr);
void ZuWmReparentEvent(ZuWmInfo *wmPtr, XEvent *eventPtr);
int ZuWmGridPixels(int req, int reqGrid, int inc, int units);
int ZuWmGetMaxSize(ZuWmInfo *wmPtr, int *maxWidthPtr, int *maxHeightPtr);
void ZuWmUpdateVRootGeometry(ZuWmInfo *wmPtr);
void ZuWmFreeProtocols(ZuWmInfo *wmPtr);
int ZuWmParseGeometry(Tcl_Interp *interp, const char *string, ZuWindow *winPtr);
void ZuWmSetMasterHandler(ZuWindow *winPtr, ZuWindow *masterPtr);
void ZuWmClearMasterHandler(ZuWindow *winPtr);
void ZuWmTrace(ZuDisplay *dispPtr, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// The iconphoto subcommand's work on photo images, done by the image
// module (generic/image/imgIconPhoto.cc): check that every word names a photo (else the "not a photo
// image" error), build the items (per image its width, its height, then
// 0xAARRGGBB per pixel, row by row) and hand them to ZuWmSetIconData.
int ZuWmSetIconPhoto(Tcl_Interp *interp, ZuWindow *winPtr, int isDefault, int objc,
                     Tcl_Obj *const objv[]);

#endif  // ZU_WM_INT_H
