// zuPanedInt.h -- the panedwindow's records and the layout arithmetic
// shared by panedwindow.cc (the widget, its commands and its panes as a
// geometry manager) and panedLayout.cc (requested size, arrangement,
// sash moves).

#ifndef ZU_PANED_INT_H
#define ZU_PANED_INT_H

#include "zuInt.h"

struct ZuPanedWindow;

enum ZuPaneStretch {
    ZU_STRETCH_ALWAYS = 0,
    ZU_STRETCH_FIRST = 1,
    ZU_STRETCH_LAST = 2,
    ZU_STRETCH_MIDDLE = 3,
    ZU_STRETCH_NEVER = 4
};

// Sticky sides of a pane's window.
enum : int { ZU_STICK_N = 0x1, ZU_STICK_E = 0x2, ZU_STICK_S = 0x4, ZU_STICK_W = 0x8 };

// ZuPanedWindow.flags (the base keeps the redraw-pending bit itself).
enum : int {
    ZU_PW_DELETED = 0x2,
    ZU_PW_RELAYOUT = 0x4,         // the next redisplay arranges the panes first
    ZU_PW_PROXY_REDRAW = 0x10,    // the proxy's redisplay is scheduled
    ZU_PW_ARRANGE_PENDING = 0x20  // an idle arrangement is scheduled
};

// One pane: a managed window and its options.
struct ZuPane {
    Zu_Window zuwin;
    int minSize;
    int padx;
    int pady;
    Tcl_Obj *widthPtr;
    Tcl_Obj *heightPtr;
    int width;  // -width and -height; <= 0: the requested size counts
    int height;
    int sticky;
    int x;  // top left of the pane's parcel
    int y;
    int paneWidth;  // the pane's size along the paned axis
    int paneHeight;
    int sashx;  // top left of the sash after the pane
    int sashy;
    int markx;
    int marky;
    int handlex;
    int handley;
    int stretch;
    int hide;
    ZuPanedWindow *masterPtr;  // NULL once unlinked
    Zu_Window after;
    Zu_Window before;
};

struct ZuPanedWindow {
    ZuWidgetCore core;
    Zu_Window proxywin;
    Zu_OptionTable slaveOpts;
    Zu_3DBorder background;
    int borderWidth;
    int relief;
    Tcl_Obj *widthPtr;
    Tcl_Obj *heightPtr;
    int width;
    int height;
    int orient;  // horizontal 0, vertical 1
    Cursor cursor;
    int resizeOpaque;
    int sashRelief;
    int sashWidth;
    Tcl_Obj *sashWidthPtr;
    int sashPad;
    Tcl_Obj *sashPadPtr;
    int showHandle;
    int handleSize;
    int handlePad;
    Tcl_Obj *handleSizePtr;
    Cursor sashCursor;
    GC gc;
    int proxyx;
    int proxyy;
    ZuPane **slaves;
    int numSlaves;
    int sizeofSlaves;
    int flags;
    Tcl_Obj *sashCursorPtr;  // the -sashcursor text (sashCursor is its cursor)
    // Counts changes to the panes, so an arrangement notices when a script
    // it ran removed or added some.
    unsigned generation;
};

// The space a sash takes along the paned axis, where in it the sash and
// the handle start.
struct ZuSashGeometry {
    int total;
    int sashOffset;
    int handleOffset;
};
ZuSashGeometry ZuPanedSashGeometry(const ZuPanedWindow *pw);

// ZuPanedComputeGeometry --
//   The requested size and the sash positions of the panes at their
//   stored sizes; asks for a redisplay that arranges them.
void ZuPanedComputeGeometry(ZuPanedWindow *pw);

// ZuPanedArrangePanes --
//   Distributes the window's actual size over the panes and places their
//   windows; the stored pane sizes are not changed.
void ZuPanedArrangePanes(ZuPanedWindow *pw);

// ZuPanedMoveSash --
//   Moves sash `sash` by diff pixels along the paned axis as far as the
//   minimum sizes of the panes on the shrinking side allow.
void ZuPanedMoveSash(ZuPanedWindow *pw, int sash, int diff);

// Schedules the redisplay (which arranges first when asked to).
void ZuPanedEventuallyRedraw(ZuPanedWindow *pw);

#endif  // ZU_PANED_INT_H
