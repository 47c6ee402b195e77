// canvWind.cc -- the "window" canvas item: another widget placed at an
// anchor point. The canvas is the window's geometry manager ("canvas");
// children of the canvas are moved and mapped directly, other descendants
// of the canvas's ancestors are kept in place with maintained geometry.
//
// The display procedure runs on every redisplay (and with drawable None
// when the canvas is unmapped), so it sends nothing to the server unless
// the window's place or visibility changed.

#include "zuInt.h"

#include "geometry/zuGeomSlave.h"

#include <cstddef>

namespace {

// Holds an item's state and drives its embedded window through configuring, geometry and display.
// ConfigureWinItem attaches a window by registering a structure handler and claiming its geometry;
// ReleaseWindow undoes both. The item procedures recompute the bounding box in header after a
// change, and DisplayWinItem later places the window from that box or takes it off the screen.
// Events from outside (a new requested size, the window's destruction, another manager claiming
// it) go through ChangeBox, which also schedules redraws and updates the spatial index. A null
// zuwin means the item has no window, and most procedures test for it first.
struct WindowItem {
    Zu_Item header;
    double x, y;
    Zu_Window zuwin;
    int width, height;
    Zu_Anchor anchor;
    Zu_Canvas canvas;
};

using W = WindowItem;
// Each entry writes straight into a WindowItem field. The entries marked
// ZU_CONFIG_DONT_SET_DEFAULT rely on CreateWinItem having stored the same values beforehand:
// center, 0 and 0.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_ANCHOR, "-anchor", "center", W, anchor, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-height", "0", W, height, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, W, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, W, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-width", "0", W, width, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_WINDOW, "-window", nullptr, W, zuwin, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT_END,
};

// Declared ahead because the manager table below needs their addresses, while their bodies need
// helpers defined further down.
void WinItemRequestProc(ClientData clientData, Zu_Window zuwin);
void WinItemLostSlaveProc(ClientData clientData, Zu_Window zuwin);
void DisplayWinItem(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x,
                    int y, int width, int height);

// The client data passed with this manager is the WindowItem itself, so the last entry can find
// the managing canvas window from it.
const ZuGeomManager canvasGeomManager = {
    {"canvas", WinItemRequestProc, WinItemLostSlaveProc},
    nullptr,
    nullptr,
    nullptr,
    [](ClientData d) { return Zu_CanvasZuwin(static_cast<WindowItem *>(d)->canvas); },
};
ZuGeomRegistration registration(&canvasGeomManager);

// The result can be null when the canvas has no window; HideWindow and WinItemRequestProc both
// handle that case.
Zu_Window CanvasWindow(WindowItem *w) { return Zu_CanvasZuwin(w->canvas); }

bool IsHidden(WindowItem *w) {
    return ZuItemState(ZuCanvasOf(w->canvas), &w->header) == ZU_STATE_HIDDEN;
}

// Must run after any change to the position, size options, anchor, state or window, since display
// and indexing read the stored box and not these fields. Without a visible window the box is
// computed for size 0 by 0.
void ComputeWindowBbox(WindowItem *w) {
    if (w->zuwin == nullptr || IsHidden(w)) {
        ZuAnchoredBox(&w->header, w->x, w->y, 0, 0, w->anchor, false, 1);
        return;
    }
    // A size option of 0 means "follow the window's request": with -width 0 and a request of 120
    // the box is 120 wide, with -width 80 it is 80. The lower bound of 1 below covers a window
    // that requests 0.
    int width = w->width > 0 ? w->width : Zu_ReqWidth(w->zuwin);
    int height = w->height > 0 ? w->height : Zu_ReqHeight(w->zuwin);
    ZuAnchoredBox(&w->header, w->x, w->y, std::max(width, 1), std::max(height, 1), w->anchor, true,
                  1);
}

// Takes the window off the screen: unmapped when a child of the canvas,
// no longer maintained otherwise.
void HideWindow(WindowItem *w) {
    // Expects a non-null zuwin. Without a canvas window there is no master to hand to
    // ZuGeomHideSlave, so the window is simply unmapped.
    Zu_Window canvasWin = CanvasWindow(w);
    if (canvasWin == nullptr) {
        Zu_UnmapWindow(w->zuwin);
    } else {
        ZuGeomHideSlave(w->zuwin, canvasWin);
    }
}

void WinItemStructureProc(ClientData clientData, XEvent *eventPtr);

// Lets the item's window go: no handler, no manager, off the screen.
void ReleaseWindow(WindowItem *w) {
    // Makes a second release harmless, for example DeleteWinItem after ZuCanvWindowItemRelease.
    if (w->zuwin == nullptr) return;
    Zu_DeleteEventHandler(w->zuwin, StructureNotifyMask, WinItemStructureProc, w);
    Zu_ManageGeometry(w->zuwin, nullptr, nullptr);
    HideWindow(w);
    // Cleared last, because the calls above still need the pointer.
    w->zuwin = nullptr;
}

// The box changed outside the item procedures: damage the old and the new
// box and move the item in the spatial index.
template <class F>
void ChangeBox(WindowItem *w, F change) {
    // The order matters: the old box has to be damaged before change() and ComputeWindowBbox
    // overwrite it, and the index can be updated once the new box is known. Redraws are skipped
    // when the canvas has no window.
    Zu_Item *h = &w->header;
    ZuCanvas *c = ZuCanvasOf(w->canvas);
    if (c->core.zuwin != nullptr) Zu_CanvasEventuallyRedraw(w->canvas, h->x1, h->y1, h->x2, h->y2);
    change();
    ComputeWindowBbox(w);
    ZuCanvasReindexItem(c, h);
    if (c->core.zuwin != nullptr) Zu_CanvasEventuallyRedraw(w->canvas, h->x1, h->y1, h->x2, h->y2);
}

void WinItemStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *w = static_cast<WindowItem *>(clientData);
    // StructureNotifyMask also delivers moves, resizes and mapping changes, which need no action
    // here.
    if (eventPtr->type != DestroyNotify) return;
    // The window is already being destroyed, so the pointer is just dropped, without the unmapping
    // and unmanaging of ReleaseWindow. With it null, the recomputed box collapses.
    ChangeBox(w, [w]() { w->zuwin = nullptr; });
}

void WinItemRequestProc(ClientData clientData, Zu_Window) {
    auto *w = static_cast<WindowItem *>(clientData);
    // Nothing in the item itself changes; the recomputed box picks up the new requested size
    // wherever -width or -height is 0.
    ChangeBox(w, []() {});
    Zu_Window canvasWin = CanvasWindow(w);
    if (canvasWin != nullptr && w->zuwin != nullptr) {
        // Places the window at once instead of waiting for the redraw. The zeros stand for a
        // redraw region, which DisplayWinItem ignores; the drawable matters, since None would hide
        // the window.
        DisplayWinItem(w->canvas, &w->header, Zu_Display(canvasWin), Zu_WindowId(canvasWin), 0, 0,
                       0, 0);
    }
}

void WinItemLostSlaveProc(ClientData clientData, Zu_Window) {
    auto *w = static_cast<WindowItem *>(clientData);
    // Unlike ReleaseWindow, this leaves the manager setting alone, because the window now belongs
    // to another geometry manager. The handler is removed so that later events no longer reach
    // this item.
    ChangeBox(w, [w]() {
        Zu_DeleteEventHandler(w->zuwin, StructureNotifyMask, WinItemStructureProc, w);
        HideWindow(w);
        w->zuwin = nullptr;
    });
}

int WinItemCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[]) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    if (ZuAnchoredCoords(interp, canvas, objc, objv, "WINDOW", &w->x, &w->y) != TCL_OK) {
        return TCL_ERROR;
    }
    // A call without coordinates leaves the box as it is.
    if (objc == 0) return TCL_OK;
    ComputeWindowBbox(w);
    return TCL_OK;
}

// Whether slave may live in a window item of the canvas: not a top-level
// window, not the canvas, and its parent the canvas or one of the
// canvas's ancestors below its top-level window.
bool FitsCanvas(Zu_Window slave, Zu_Window canvasWin) {
    if (Zu_IsTopLevel(slave) || slave == canvasWin) return false;
    return ZuGeomCheckHierarchy(slave, canvasWin, true) == ZU_GEOM_FITS;
}

int ConfigureWinItem(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                     Tcl_Obj *const objv[], int flags) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    Zu_Window canvasWin = CanvasWindow(w);
    // Zu_ConfigureWidget overwrites zuwin in place, so the old value is kept to detect a change.
    // The comparison is made even when configuring failed, as -window may have been stored before
    // the failing option.
    Zu_Window oldWindow = w->zuwin;
    int code = Zu_ConfigureWidget(interp, canvasWin, configSpecs, objc, objv,
                                  reinterpret_cast<char *>(w), flags | ZU_CONFIG_OBJS);
    if (oldWindow != w->zuwin) {
        Zu_Window newWindow = w->zuwin;
        // The old window is put back for a moment so that ReleaseWindow detaches that one and not
        // the new one.
        w->zuwin = oldWindow;
        ReleaseWindow(w);
        // The old window is already released at this point, so a refused window leaves the item
        // with none and an empty box.
        if (newWindow != nullptr && !FitsCanvas(newWindow, canvasWin)) {
            ComputeWindowBbox(w);
            return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"},
                           "can't use %s in a window item of this canvas", Zu_PathName(newWindow));
        }
        if (newWindow != nullptr) {
            w->zuwin = newWindow;
            Zu_CreateEventHandler(newWindow, StructureNotifyMask, WinItemStructureProc, w);
            Zu_ManageGeometry(newWindow, &canvasGeomManager.type, w);
        }
    }
    // A hidden item's window goes off the screen right away. The opposite case needs nothing here,
    // as DisplayWinItem places the window on the next redraw.
    if (w->zuwin != nullptr && IsHidden(w)) HideWindow(w);
    ComputeWindowBbox(w);
    return code;
}

void DeleteWinItem(Zu_Canvas canvas, Zu_Item *item, Display *) {
    ReleaseWindow(reinterpret_cast<WindowItem *>(item));
    // Takes the display from the canvas and ignores the parameter, which lets CreateWinItem pass
    // nullptr for it.
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(item), ZuCanvasOf(canvas)->core.display,
                   0);
}

int CreateWinItem(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[]) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    if (objc == 0) Tcl_Panic("canvas did not pass any coords");
    // Every field must be set before the calls below: the configuration reads the old zuwin, and
    // DeleteWinItem releases whatever it holds if either step fails.
    w->x = w->y = 0.0;
    w->zuwin = nullptr;
    w->width = w->height = 0;
    w->anchor = ZU_ANCHOR_CENTER;
    w->canvas = canvas;
    // The first i arguments are coordinates and the rest are options.
    int i = ZuAnchoredSplit(objc, objv);
    if (WinItemCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureWinItem(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteWinItem(canvas, item, nullptr);
    return TCL_ERROR;
}

void DisplayWinItem(Zu_Canvas canvas, Zu_Item *item, Display *, Drawable drawable, int, int, int,
                    int) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    Zu_Window canvasWin = Zu_CanvasZuwin(canvas);
    if (w->zuwin == nullptr || canvasWin == nullptr) return;
    // This comes before the coordinate work because a None drawable asks for the window to be
    // hidden, wherever it lies.
    if (IsHidden(w) || drawable == None) {
        HideWindow(w);
        return;
    }
    short x, y;
    Zu_CanvasWindowCoords(canvas, item->x1, item->y1, &x, &y);
    int width = item->x2 - item->x1, height = item->y2 - item->y1;
    // Merely touching an edge counts as outside: a window 30 wide at x = -30 gives 0 and is
    // hidden, while at x = -29 one column still shows and it is placed.
    if (x + width <= 0 || y + height <= 0 || x >= Zu_Width(canvasWin) ||
        y >= Zu_Height(canvasWin)) {
        HideWindow(w);
        return;
    }
    ZuGeomPlaceSlave(w->zuwin, canvasWin, x, y, width, height, nullptr);
}

double WinItemToPoint(Zu_Canvas, Zu_Item *item, double *pointPtr) {
    return ZuAnchoredToPoint(item, pointPtr, 1);
}

void ScaleWinItem(Zu_Canvas, Zu_Item *item, double originX, double originY, double scaleX,
                  double scaleY) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    ZuAnchoredScale(&w->x, &w->y, originX, originY, scaleX, scaleY);
    // Explicit sizes scale, so 80 with a factor of 1.5 becomes 120. A 0 is left alone and keeps
    // following the window's requested size.
    if (w->width > 0) w->width = ZuCanvInt(scaleX * w->width);
    if (w->height > 0) w->height = ZuCanvInt(scaleY * w->height);
    ComputeWindowBbox(w);
}

void TranslateWinItem(Zu_Canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    w->x += deltaX;
    w->y += deltaY;
    ComputeWindowBbox(w);
}

// WinItemPostscript --
//   The window's own PostScript when it can print itself (a canvas),
//   otherwise its contents read back from the screen as an image.
int WinItemPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *w = reinterpret_cast<WindowItem *>(item);
    if (prepass || w->zuwin == nullptr) return TCL_OK;
    Zu_Window zuwin = w->zuwin;
    // The window's current size is used, not the options or the item's box, and it is read before
    // the script runs, since the window may be gone afterwards.
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    double x, y;
    ZuAnchoredPsCorner(canvas, w->x, w->y, width, height, w->anchor, &x, &y);

    Tcl_Obj *out = Tcl_NewObj();
    Tcl_IncrRefCount(out);
    Tcl_AppendPrintfToObj(out, "\n%%%% %s item (%s, %d x %d)\n%.15g %.15g translate\n",
                          Zu_Class(zuwin), Zu_PathName(zuwin), width, height, x, y);

    // The window's command may be any script (a megawidget's): it may
    // destroy the window, the canvas or this item, which is not used
    // after it.
    ZuPreserved keepWindow(zuwin);
    // The script and the screen readback both overwrite the interpreter's result, so what it held
    // is set aside. Each path below must end in exactly one restore or discard of this state.
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj *words[4] = {Tcl_NewStringObj(Zu_PathName(zuwin), -1),
                         Tcl_NewStringObj("postscript", -1), Tcl_NewStringObj("-prolog", -1),
                         Tcl_NewStringObj("0", -1)};
    // Tcl_EvalObjv needs its words to hold references for the length of the call.
    for (Tcl_Obj *word : words) Tcl_IncrRefCount(word);
    int code = Tcl_EvalObjv(interp, 4, words, 0);
    for (Tcl_Obj *word : words) Tcl_DecrRefCount(word);
    if (code == TCL_OK) {
        // Clears the window's area to white before its own drawing. For a window of 40 by 20 the
        // path starts at 0 20, runs 40 right, 20 down and 40 back left. The save and dict opened
        // here are closed by the restore and end appended after the window's output.
        Tcl_AppendPrintfToObj(out,
                              "50 dict begin\nsave\ngsave\n0 %d moveto %d 0 rlineto 0 -%d rlineto "
                              "-%d 0 rlineto closepath\n1.000 1.000 1.000 setrgbcolor "
                              "AdjustColor\nfill\ngrestore\n",
                              height, width, height, width);
        Tcl_AppendObjToObj(out, Tcl_GetObjResult(interp));
        Tcl_AppendToObj(out, "\nrestore\nend\n\n\n", -1);
    } else {
        // Read back from the screen; a window that cannot be read (or is
        // gone) draws nothing.
        Tcl_ResetResult(interp);
        // A window without a working postscript command is not an error for the item, so the
        // failure is replaced by the outcome of the readback.
        code = TCL_OK;
        Zu_Window canvasWin = Zu_CanvasZuwin(canvas);
        if (canvasWin != nullptr && !(ZuWin(zuwin)->flags & ZU_WF_DEAD)) {
            code = ZuPostscriptWindowImage(interp, zuwin, canvasWin, ZuCanvasOf(canvas)->psInfo,
                                           width, height);
            if (code == TCL_OK) Tcl_AppendObjToObj(out, Tcl_GetObjResult(interp));
        }
    }
    if (code == TCL_OK) {
        // Restoring replaces the interpreter's current result, so it has to come before the
        // collected text is handed over. On failure the saved state is dropped instead, which
        // keeps the error message.
        Tcl_RestoreInterpState(interp, state);
        ZuPsAppendObj(interp, out);
    } else {
        Tcl_DiscardInterpState(state);
    }
    Tcl_DecrRefCount(out);
    return code;
}

}  // namespace

// Detaches the window while the item itself lives on; its options are not freed, which remains the
// work of DeleteWinItem.
void ZuCanvWindowItemRelease(ZuCanvas *, Zu_Item *item) {
    ReleaseWindow(reinterpret_cast<WindowItem *>(item));
}

// ZU_ITEM_ALWAYS_REDRAW matters here: DisplayWinItem must also run for items outside the redrawn
// region, or a window scrolled out of view would never be hidden.
Zu_ItemType zuWindowType = {"window",
                            sizeof(WindowItem),
                            CreateWinItem,
                            configSpecs,
                            ConfigureWinItem,
                            WinItemCoords,
                            DeleteWinItem,
                            DisplayWinItem,
                            ZU_CONFIG_OBJS_ITEM | ZU_ITEM_ALWAYS_REDRAW,
                            WinItemToPoint,
                            ZuAnchoredAreaProc,
                            WinItemPostscript,
                            ScaleWinItem,
                            TranslateWinItem,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            nullptr,
                            0,
                            nullptr,
                            nullptr};
