// wmGeometry.cc -- a toplevel's size and position: following its requested
// size at idle time, the geometry the script or the user asked for, size
// hints (WM_NORMAL_HINTS), gridding, the configure and reparent events of
// the window manager, and the bounded waits for the server's answers.

#include "zuUnixInt.h"

#include <cctype>

namespace {

// What a bounded wait is looking for.
struct WaitInfo {
    Display *display;
    ZuWindow *winPtr;
    int type;
    // Storage supplied by the caller, which receives a copy of the awaited event.
    XEvent *eventPtr;
    bool found;
};

// WaitRestrictProc --
//   While waiting for the window manager: structure events of this
//   toplevel's wrapper and frame are handled, the awaited one is copied as
//   well; everything else waits in the queue.
Zu_RestrictAction WaitRestrictProc(ClientData clientData, XEvent *eventPtr) {
    auto *info = static_cast<WaitInfo *>(clientData);
    // Reparenting is let through before the other tests, since it can change the frame that the
    // window test below compares with.
    if (eventPtr->type == ReparentNotify) return ZU_PROCESS_EVENT;
    if (eventPtr->xany.display != info->display) return ZU_DEFER_EVENT;
    // A container of ours must see a wrapper's creation and map request
    // for the map we may be waiting for to happen at all.
    if ((eventPtr->type == CreateNotify || eventPtr->type == MapRequest) &&
        ZuIsContainerWindow(eventPtr->xany.display, eventPtr->xany.window)) {
        return ZU_PROCESS_EVENT;
    }
    // Looked up anew for each event, because handling an earlier one may have destroyed the
    // toplevel or its wrapper.
    ZuWmInfo *wmPtr = ZU_EXTRA(info->winPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr) return ZU_DEFER_EVENT;
    Window w = eventPtr->xany.window;
    if (w != wmPtr->wrapperPtr->window && (wmPtr->reparent == None || w != wmPtr->reparent)) {
        return ZU_DEFER_EVENT;
    }
    if (eventPtr->type == info->type) {
        *info->eventPtr = *eventPtr;
        // The event is still processed after copying, because WrapperEventProc has to update the
        // records from it; the copy just tells the waiter what arrived.
        info->found = true;
        return ZU_PROCESS_EVENT;
    }
    if (eventPtr->type == ConfigureNotify || eventPtr->type == MapNotify ||
        eventPtr->type == UnmapNotify) {
        return ZU_PROCESS_EVENT;
    }
    return ZU_DEFER_EVENT;
}

// WaitForEvent --
//   Services X events for up to two seconds until an event of the given
//   type arrives for the toplevel's wrapper or frame. Returns false on
//   timeout or when the toplevel died meanwhile.
bool WaitForEvent(ZuWindow *winPtr, int type, XEvent *eventPtr) {
    WaitInfo info = {winPtr->dispPtr->display, winPtr, type, eventPtr, false};
    ClientData prevArg;
    // The earlier filter is kept and put back at the end, so a wait started from inside another
    // wait leaves the outer one intact. The loop is left by break and not by return, so that the
    // filter and the grab hold are both undone.
    Zu_RestrictProc *prevProc = Zu_RestrictEvents(WaitRestrictProc, &info, &prevArg);
    ZuHoldGrabChanges(1);
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    // The deadline is fixed once, so a stream of other events can't stretch this wait beyond two
    // seconds.
    deadline.sec += 2;
    while (!info.found && !(winPtr->flags & ZU_WF_DEAD) && ZU_EXTRA(winPtr, wmInfoPtr)) {
        if (!ZuUnixDoOneXEvent(&deadline)) break;
    }
    ZuHoldGrabChanges(0);
    ClientData dummy;
    Zu_RestrictEvents(prevProc, prevArg, &dummy);
    return info.found && !(winPtr->flags & ZU_WF_DEAD);
}

// WaitForConfigureNotify --
//   Waits until the server has answered our configure request of the given
//   serial; gives up silently when the window manager does not answer.
void WaitForConfigureNotify(ZuWindow *winPtr, unsigned long serial) {
    // Handlers run during the wait may destroy the toplevel. Preserving it keeps the flags
    // readable afterwards.
    ZuPreserved keep(winPtr);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // While this is set, ZuWmConfigureEvent does not record a changed size as the user's wish.
    wmPtr->flags |= ZU_WM_SYNC_PENDING;
    for (;;) {
        XEvent event;
        if (!WaitForEvent(winPtr, ConfigureNotify, &event)) {
            if (!(winPtr->flags & ZU_WF_DEAD)) {
                ZuWmTrace(winPtr->dispPtr, "WaitForConfigureNotify giving up on %s\n",
                          winPtr->pathName ? winPtr->pathName : "?");
            }
            break;
        }
        // The signed difference copes with serial numbers that wrap around. For request 100, an
        // event with serial 98 gives -2 and is an older one, so the wait goes on; serial 100 gives
        // 0 and ends it.
        if (static_cast<long>(event.xconfigure.serial - serial) >= 0) break;
    }
    // The saved pointer is used again only if the window still has the same record, since the
    // record may have been freed during the wait.
    if (ZU_EXTRA(winPtr, wmInfoPtr) == wmPtr && !(winPtr->flags & ZU_WF_DEAD)) {
        wmPtr->flags &= ~(ZU_WM_SYNC_PENDING | ZU_WM_MOVE_PENDING);
    }
}

// ComputeReparentGeometry --
//   Reads the frame's geometry and the wrapper's offset in it; false (and
//   no frame) when the frame is gone.
bool ComputeReparentGeometry(ZuWmInfo *wmPtr) {
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    Display *display = wrapperPtr->dispPtr->display;
    int xOffset = 0, yOffset = 0, x, y;
    unsigned int width, height, bd, depth;
    Window child, root;
    Status ok;
    {
        // The frame belongs to another program and can disappear between two requests. Errors are
        // trapped and the returned status decides.
        ZuErrorTrap trap(display);
        XTranslateCoordinates(display, wrapperPtr->window, wmPtr->reparent, 0, 0, &xOffset,
                              &yOffset, &child);
        ok = XGetGeometry(display, wmPtr->reparent, &root, &x, &y, &width, &height, &bd, &depth);
    }
    if (!ok) {
        wmPtr->reparent = None;
        return false;
    }
    // The translated offset starts inside the frame's border, so the border is added. With a
    // border of 1 and an offset of 4 and 24, the wrapper sits at 5 and 25; a frame 408 wide counts
    // as 410 with both borders.
    wmPtr->xInParent = xOffset + static_cast<int>(bd);
    wmPtr->yInParent = yOffset + static_cast<int>(bd);
    wmPtr->parentWidth = static_cast<int>(width + 2 * bd);
    wmPtr->parentHeight = static_cast<int>(height + 2 * bd);
    // While a move of ours is outstanding the frame may still be at its old place, and storing
    // that would overwrite the position asked for.
    if (!(wmPtr->flags & ZU_WM_MOVE_PENDING)) {
        // With the negative flag the stored value is the distance from the right edge to the
        // frame. A root 1000 wide with a frame of 410 at 580 gives 10. ZuWmUpdateGeometryInfo does
        // the reverse calculation.
        int newX =
            (wmPtr->flags & ZU_WM_NEGATIVE_X) ? wmPtr->vRootWidth - x - wmPtr->parentWidth : x;
        int newY =
            (wmPtr->flags & ZU_WM_NEGATIVE_Y) ? wmPtr->vRootHeight - y - wmPtr->parentHeight : y;
        wmPtr->x = newX;
        wmPtr->y = newY;
    }
    // The wrapper's recorded position is relative to the root, not to the frame: a frame at 100
    // with an inner offset of 5 gives 105.
    wrapperPtr->changes.x = x + wmPtr->xInParent;
    wrapperPtr->changes.y = y + wmPtr->yInParent;
    ZuSyncExtra(wrapperPtr);
    return true;
}

// ReadVirtualRoot --
//   The virtual root a window manager names on the wrapper, or None.
Window ReadVirtualRoot(ZuWmInfo *wmPtr) {
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    // The names are tried in order and the first one that yields a window wins. A failed read or a
    // value of the wrong form moves on to the next.
    for (const char *name : {"__WM_ROOT", "__SWM_ROOT"}) {
        Atom actualType;
        int actualFormat;
        unsigned long numItems, bytesAfter;
        unsigned char *data = nullptr;
        int status;
        {
            ZuErrorTrap trap(wrapperPtr->dispPtr->display);
            status = XGetWindowProperty(wrapperPtr->dispPtr->display, wrapperPtr->window,
                                        Zu_InternAtom(ZuHandle(wmPtr->winPtr), name), 0, 1, False,
                                        XA_WINDOW, &actualType, &actualFormat, &numItems,
                                        &bytesAfter, &data);
        }
        if (status != Success) continue;
        Window vRoot = None;
        if (actualType == XA_WINDOW && actualFormat == 32 && numItems == 1 && data) {
            // Xlib delivers format 32 data as longs, even where a long has 64 bits, so the value
            // is read through a long pointer.
            vRoot = static_cast<Window>(*reinterpret_cast<long *>(data));
        } else if (actualType != None) {
            ZuWmTrace(wmPtr->winPtr->dispPtr, "%s property has unexpected form\n", name);
        }
        // Xlib allocated the data, and it is released even if its form was wrong.
        if (data) XFree(data);
        if (vRoot != None) return vRoot;
    }
    return None;
}

// The largest size and position the X protocol can carry.
constexpr long maxDimension = 32767;

long Clamp(long v, long lo, long hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ZuWmGridPixels --
//   Pixel size of a dimension given in grid units, kept within what a
//   window can be.
int ZuWmGridPixels(int req, int reqGrid, int inc, int units) {
    // The requested pixels stand for reqGrid units, and each unit more or less adds or removes one
    // increment. With 560 pixels for 80 units and an increment of 7, 100 units give 560 + 20 * 7 =
    // 700. The product is formed in long long, so it can't overflow before it is cut to the
    // limits.
    long long v = static_cast<long long>(req) +
                  (static_cast<long long>(units) - reqGrid) * static_cast<long long>(inc);
    if (v > maxDimension) v = maxDimension;
    if (v < -maxDimension) v = -maxDimension;
    return static_cast<int>(v);
}

namespace {

int GridPixels(int req, int reqGrid, int inc, int units) {
    return ZuWmGridPixels(req, reqGrid, inc, units);
}

}  // namespace

void ZuWmUpdateVRootGeometry(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    wmPtr->flags &= ~ZU_WM_VROOT_OFFSET_STALE;
    // A virtual root is a window of the manager's and may have gone. If its geometry can't be
    // read, it is forgotten and the screen's size is used from then on.
    if (wmPtr->vRoot != None) {
        Window root;
        int x, y;
        unsigned int w, h, bd, depth;
        Status ok;
        {
            ZuErrorTrap trap(winPtr->dispPtr->display);
            ok = XGetGeometry(winPtr->dispPtr->display, wmPtr->vRoot, &root, &x, &y, &w, &h, &bd,
                              &depth);
        }
        if (ok) {
            wmPtr->vRootX = x;
            wmPtr->vRootY = y;
            wmPtr->vRootWidth = static_cast<int>(w);
            wmPtr->vRootHeight = static_cast<int>(h);
            return;
        }
        wmPtr->vRoot = None;
    }
    Screen *screen = ScreenOfDisplay(winPtr->dispPtr->display, winPtr->screenNum);
    wmPtr->vRootX = wmPtr->vRootY = 0;
    wmPtr->vRootWidth = WidthOfScreen(screen);
    wmPtr->vRootHeight = HeightOfScreen(screen);
}

// The results are in grid units for a gridded toplevel and in pixels otherwise, so callers have to
// convert them as they do wmPtr->width. With no maximum set, a screen of 1920, a request of 560
// pixels for 80 units and an increment of 7 give (1920 - 560 - 15) / 7 + 80 = 272 units.
int ZuWmGetMaxSize(ZuWmInfo *wmPtr, int *maxWidthPtr, int *maxHeightPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    Screen *screen = ScreenOfDisplay(winPtr->dispPtr->display, winPtr->screenNum);
    if (wmPtr->maxWidth > 0) {
        *maxWidthPtr = wmPtr->maxWidth;
    } else if (wmPtr->gridWin) {
        *maxWidthPtr =
            (WidthOfScreen(screen) - winPtr->reqWidth - 15) / wmPtr->widthInc + wmPtr->reqGridWidth;
    } else {
        *maxWidthPtr = WidthOfScreen(screen) - 15;
    }
    if (wmPtr->maxHeight > 0) {
        *maxHeightPtr = wmPtr->maxHeight;
    } else if (wmPtr->gridWin) {
        *maxHeightPtr = (HeightOfScreen(screen) - winPtr->reqHeight - 30) / wmPtr->heightInc +
                        wmPtr->reqGridHeight;
    } else {
        *maxHeightPtr = HeightOfScreen(screen) - 30;
    }
    return TCL_OK;
}

// UpdateSizeHints --
//   Writes WM_NORMAL_HINTS from the minimum and maximum sizes, grid,
//   aspect, gravity and the stored flags. A dimension that must not change
//   is pinned to its new size.
static void UpdateSizeHints(ZuWindow *winPtr, int newWidth, int newHeight) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // Cleared even if there is no wrapper to write to; ZuWmMapWindow sets the flag again on the
    // first mapping.
    wmPtr->flags &= ~ZU_WM_UPDATE_SIZE_HINTS;
    if (wmPtr->wrapperPtr == nullptr) return;
    XSizeHints *hintsPtr = XAllocSizeHints();
    // If the allocation fails, the property is left as it was.
    if (hintsPtr == nullptr) return;
    int maxWidth, maxHeight;
    ZuWmGetMaxSize(wmPtr, &maxWidth, &maxHeight);
    int baseWidth = 0, baseHeight = 0;
    if (wmPtr->gridWin) {
        // The base is the size left at zero grid units. A request of 564 pixels for 80 units of 7
        // leaves 564 - 560 = 4, and a minimum of 10 units then becomes 4 + 70 = 74. A negative
        // base is raised to 0.
        baseWidth = GridPixels(winPtr->reqWidth, 0, wmPtr->widthInc, -wmPtr->reqGridWidth);
        if (baseWidth < 0) baseWidth = 0;
        baseHeight = GridPixels(winPtr->reqHeight, 0, wmPtr->heightInc, -wmPtr->reqGridHeight);
        if (baseHeight < 0) baseHeight = 0;
        // Added before the minimum and maximum are derived from the base, so they take in the
        // menubar as well.
        baseHeight += wmPtr->menuHeight;
        hintsPtr->min_width = GridPixels(baseWidth, 0, wmPtr->widthInc, wmPtr->minWidth);
        hintsPtr->min_height = GridPixels(baseHeight, 0, wmPtr->heightInc, wmPtr->minHeight);
        hintsPtr->max_width = GridPixels(baseWidth, 0, wmPtr->widthInc, maxWidth);
        hintsPtr->max_height = GridPixels(baseHeight, 0, wmPtr->heightInc, maxHeight);
    } else {
        hintsPtr->min_width = static_cast<int>(Clamp(wmPtr->minWidth, 0, maxDimension));
        hintsPtr->min_height = static_cast<int>(
            Clamp(static_cast<long>(wmPtr->minHeight) + wmPtr->menuHeight, 0, maxDimension));
        hintsPtr->max_width = static_cast<int>(Clamp(maxWidth, 0, maxDimension));
        hintsPtr->max_height = static_cast<int>(
            Clamp(static_cast<long>(maxHeight) + wmPtr->menuHeight, 0, maxDimension));
    }
    hintsPtr->base_width = baseWidth;
    hintsPtr->base_height = baseHeight;
    hintsPtr->width_inc = wmPtr->widthInc;
    hintsPtr->height_inc = wmPtr->heightInc;
    hintsPtr->min_aspect.x = wmPtr->minAspect.x;
    hintsPtr->min_aspect.y = wmPtr->minAspect.y;
    hintsPtr->max_aspect.x = wmPtr->maxAspect.x;
    hintsPtr->max_aspect.y = wmPtr->maxAspect.y;
    hintsPtr->win_gravity = wmPtr->gravity;
    // Obsolete fields, filled in for tools that still show them.
    hintsPtr->x = wmPtr->x;
    hintsPtr->y = wmPtr->y;
    hintsPtr->width = newWidth;
    hintsPtr->height = newHeight + wmPtr->menuHeight;
    // The manager ignores fields whose flag is missing. The minimum and the gravity are announced
    // on every call, while a maximum counts only if the stored flags or one of the cases below add
    // PMaxSize.
    hintsPtr->flags = wmPtr->sizeHintsFlags | PMinSize | PWinGravity;
    if (wmPtr->flags & ZU_WM_WIDTH_NOT_RESIZABLE) {
        // Equal minimum and maximum forbid resizing in this direction. This comes after the
        // general calculation because it has to override it.
        hintsPtr->max_width = hintsPtr->min_width = newWidth;
        hintsPtr->flags |= PMaxSize;
    }
    if (wmPtr->flags & ZU_WM_HEIGHT_NOT_RESIZABLE) {
        hintsPtr->max_height = hintsPtr->min_height = newHeight + wmPtr->menuHeight;
        hintsPtr->flags |= PMaxSize;
    }
    XSetWMNormalHints(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, hintsPtr);
    XFree(hintsPtr);
}

// Works out size and position from the record and sends the server what differs. It runs as an
// idle call and is also called directly; such callers first cancel a queued call and clear the
// pending flag.
void ZuWmUpdateGeometryInfo(ClientData clientData) {
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    // Cleared at the start, so that changes made while this runs, for instance by handlers during
    // the wait at the end, can queue a new update.
    wmPtr->flags &= ~ZU_WM_UPDATE_PENDING;
    if ((winPtr->flags & ZU_WF_DEAD) || wmPtr->wrapperPtr == nullptr) return;
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;

    // The size: requested, or asked for by the script or the user, clamped.
    int maxWidth, maxHeight;
    ZuWmGetMaxSize(wmPtr, &maxWidth, &maxHeight);
    int width, height, min, max;
    bool grid = wmPtr->gridWin != nullptr;
    // Width and height are decided separately, so one may follow the request while the other is
    // fixed. In grid mode wmPtr->width counts units and has to be converted; otherwise it is in
    // pixels.
    if (wmPtr->width == -1) {
        width = winPtr->reqWidth;
    } else if (grid) {
        width = GridPixels(winPtr->reqWidth, wmPtr->reqGridWidth, wmPtr->widthInc, wmPtr->width);
    } else {
        width = wmPtr->width;
    }
    if (width <= 0) width = 1;
    min = grid ? GridPixels(winPtr->reqWidth, wmPtr->reqGridWidth, wmPtr->widthInc, wmPtr->minWidth)
               : wmPtr->minWidth;
    // Only an explicit maximum limits the size here. The default that ZuWmGetMaxSize derives from
    // the screen goes into the hints, so a request for 3000 pixels on a 1920 screen is not cut.
    if (wmPtr->maxWidth > 0) {
        max = grid ? GridPixels(winPtr->reqWidth, wmPtr->reqGridWidth, wmPtr->widthInc, maxWidth)
                   : maxWidth;
        if (width > max) width = max;
    }
    // Applied after the maximum, so the minimum wins if the two contradict each other: a maximum
    // of 100 and a minimum of 200 give 200.
    if (width < min) width = min;

    if (wmPtr->height == -1) {
        height = winPtr->reqHeight;
    } else if (grid) {
        height =
            GridPixels(winPtr->reqHeight, wmPtr->reqGridHeight, wmPtr->heightInc, wmPtr->height);
    } else {
        height = wmPtr->height;
    }
    if (height <= 0) height = 1;
    min = grid ? GridPixels(winPtr->reqHeight, wmPtr->reqGridHeight, wmPtr->heightInc,
                            wmPtr->minHeight)
               : wmPtr->minHeight;
    if (wmPtr->maxHeight > 0) {
        max = grid
                  ? GridPixels(winPtr->reqHeight, wmPtr->reqGridHeight, wmPtr->heightInc, maxHeight)
                  : maxHeight;
        if (height > max) height = max;
    }
    if (height < min) height = min;
    width = static_cast<int>(Clamp(width, 1, maxDimension));
    // The menubar is added next, and the sum must still fit the protocol limit. With a bar of 24,
    // the content may be 32743 high.
    height = static_cast<int>(Clamp(height, 1, maxDimension - wmPtr->menuHeight));
    // From here on height includes the menubar, like the wrapper's recorded height it is compared
    // with.
    height += wmPtr->menuHeight;

    // The position, from the left/top or the right/bottom edge.
    int x, y;
    if (wmPtr->flags & ZU_WM_NEGATIVE_X) {
        // The parent's width less the wrapper's is what the frame adds. With a root of 1000, an
        // offset of 10, a frame of 410 around a wrapper of 400 and a new width of 300, x is 1000 -
        // 10 - 310 = 680, and the frame ends 10 pixels before the edge.
        x = wmPtr->vRootWidth - wmPtr->x - (wmPtr->parentWidth - wrapperPtr->changes.width + width);
    } else {
        x = wmPtr->x;
    }
    if (wmPtr->flags & ZU_WM_NEGATIVE_Y) {
        y = wmPtr->vRootHeight - wmPtr->y -
            (wmPtr->parentHeight - wrapperPtr->changes.height + height);
    } else {
        y = wmPtr->y;
    }
    x = static_cast<int>(Clamp(x, -maxDimension, maxDimension));
    y = static_cast<int>(Clamp(y, -maxDimension, maxDimension));

    // The hints carry the size itself, and the pinned size of a window that may not be resized.
    // They are rewritten before the resize request, so the manager does not judge it by the old
    // values.
    if ((width != wrapperPtr->changes.width || height != wrapperPtr->changes.height) && !grid &&
        !(wmPtr->sizeHintsFlags & (PMinSize | PMaxSize))) {
        wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    }
    if (wmPtr->flags & ZU_WM_UPDATE_SIZE_HINTS)
        UpdateSizeHints(winPtr, width, height - wmPtr->menuHeight);

    // An embedded toplevel whose container is ours asks the container.
    if (winPtr->flags & ZU_WF_EMBEDDED) {
        ZuWindow *containerPtr = ZupGetOtherWindow(winPtr);
        // A null pointer means that the container is not one of ours, and the normal requests
        // below are used. Otherwise the container decides on the size and there is no answer to
        // wait for here.
        if (containerPtr != nullptr) {
            Zu_GeometryRequest(ZuHandle(containerPtr), width, height);
            return;
        }
    }

    // Taken before the request is sent, so it is the serial number that the request will carry.
    // WaitForConfigureNotify uses it to skip events caused by earlier requests.
    unsigned long serial = NextRequest(winPtr->dispPtr->display);
    bool sent = false;
    if (wmPtr->flags & ZU_WM_MOVE_PENDING) {
        // The wrapper's recorded position includes its offset in the frame, while x and y place
        // the frame itself, so the offset is added before comparing. If nothing differs, no
        // request is sent: a request without effect might bring no answer, and the wait would run
        // into its timeout.
        if (x + wmPtr->xInParent == wrapperPtr->changes.x &&
            y + wmPtr->yInParent == wrapperPtr->changes.y && width == wrapperPtr->changes.width &&
            height == wrapperPtr->changes.height) {
            wmPtr->flags &= ~ZU_WM_MOVE_PENDING;
            return;
        }
        XMoveResizeWindow(winPtr->dispPtr->display, wrapperPtr->window, x, y,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
        sent = true;
    } else if (width != wrapperPtr->changes.width || height != wrapperPtr->changes.height) {
        // With no move pending just the size is sent, which leaves the position to the window
        // manager.
        XResizeWindow(winPtr->dispPtr->display, wrapperPtr->window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        sent = true;
    } else if (wmPtr->menubar && wmPtr->menubar->changes.width != width) {
        Zu_MoveResizeWindow(ZuHandle(wmPtr->menubar), 0, 0, width, wmPtr->menuHeight);
    }
    // Remembered before waiting, so that ZuWmConfigureEvent can recognise the answer to this
    // request, even if it comes after the wait has given up.
    wmPtr->configWidth = width;
    wmPtr->configHeight = height;
    // Before mapping there is no wait here; ZuWmMapWindow waits for the map event instead.
    if (sent && !(wmPtr->flags & ZU_WM_ABOUT_TO_MAP)) {
        WaitForConfigureNotify(winPtr, serial);
    }
}

// Brings the records in line with what the server reports for the wrapper, fits toplevel and
// menubar into it and then informs the toplevel's handlers.
void ZuWmConfigureEvent(ZuWmInfo *wmPtr, XEvent *eventPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    XConfigureEvent *ev = &eventPtr->xconfigure;

    // A size counts as chosen by the user or the manager only if it is new, no wait is under way
    // and it is not the one last asked for. If 400 by 300 was requested and the answer arrives
    // after the wait gave up, it is not taken for the user's choice.
    if ((wrapperPtr->changes.width != ev->width || wrapperPtr->changes.height != ev->height) &&
        !(wmPtr->flags & ZU_WM_SYNC_PENDING) &&
        !(ev->width == wmPtr->configWidth && ev->height == wmPtr->configHeight)) {
        // The user or the window manager resized the window: remember the
        // size it was given as the one asked for.
        if (!(winPtr->flags & ZU_WF_EMBEDDED)) {
            // Turns pixels back into units. With 560 pixels for 80 units of 7, an event of 700
            // gives 80 + 140 / 7 = 100. A negative result becomes 0, because -1 would mean
            // following the request.
            if (wmPtr->gridWin) {
                wmPtr->width =
                    wmPtr->reqGridWidth + (ev->width - winPtr->reqWidth) / wmPtr->widthInc;
                if (wmPtr->width < 0) wmPtr->width = 0;
                wmPtr->height =
                    wmPtr->reqGridHeight +
                    (ev->height - wmPtr->menuHeight - winPtr->reqHeight) / wmPtr->heightInc;
                if (wmPtr->height < 0) wmPtr->height = 0;
            } else {
                // If the dimension follows the request and the event brings just that size, it
                // stays at -1. Storing the number would stop the toplevel from following later
                // requests.
                if (!(wmPtr->width == -1 && ev->width == winPtr->reqWidth))
                    wmPtr->width = ev->width;
                int h = ev->height - wmPtr->menuHeight;
                if (!(wmPtr->height == -1 && h == winPtr->reqHeight)) wmPtr->height = h;
            }
        }
        wmPtr->configWidth = ev->width;
        wmPtr->configHeight = ev->height;
    }
    // Updated after the test above, which needs the old size for its comparison.
    wrapperPtr->changes.width = ev->width;
    wrapperPtr->changes.height = ev->height;
    wrapperPtr->changes.border_width = ev->border_width;
    // An extra part is not created merely to store an empty sibling, but an existing one has to be
    // updated, or it would keep an old sibling.
    if (ev->above != None || wrapperPtr->extra) {
        ZuWinExtra(wrapperPtr)->changes.sibling = ev->above;
        wrapperPtr->extra->changes.stack_mode = Above;
    }
    ZuSyncExtra(wrapperPtr);

    // Inside a frame the event's coordinates may be relative to the frame, so the position is read
    // from the server. Without a frame, or if it has just gone, the event's own values are used.
    if (wmPtr->reparent == None || !ComputeReparentGeometry(wmPtr)) {
        wmPtr->parentWidth = ev->width + 2 * ev->border_width;
        wmPtr->parentHeight = ev->height + 2 * ev->border_width;
        wrapperPtr->changes.x = ev->x;
        wrapperPtr->changes.y = ev->y;
        ZuSyncExtra(wrapperPtr);
        if (!(wmPtr->flags & ZU_WM_MOVE_PENDING)) {
            wmPtr->x = (wmPtr->flags & ZU_WM_NEGATIVE_X)
                           ? wmPtr->vRootWidth - ev->x - wmPtr->parentWidth
                           : ev->x;
            wmPtr->y = (wmPtr->flags & ZU_WM_NEGATIVE_Y)
                           ? wmPtr->vRootHeight - ev->y - wmPtr->parentHeight
                           : ev->y;
        }
    }

    // The manager may make the wrapper lower than the menubar. A wrapper of 10 with a bar of 24
    // would give -14, and the toplevel gets one pixel instead.
    int innerHeight = wrapperPtr->changes.height - wmPtr->menuHeight;
    if (innerHeight < 1) innerHeight = 1;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        XMoveResizeWindow(winPtr->dispPtr->display, winPtr->window, 0, wmPtr->menuHeight,
                          static_cast<unsigned>(wrapperPtr->changes.width),
                          static_cast<unsigned>(innerHeight));
    }
    if (wmPtr->menubar != nullptr && (wmPtr->menubar->changes.width != wrapperPtr->changes.width ||
                                      wmPtr->menubar->changes.height != wmPtr->menuHeight)) {
        Zu_MoveResizeWindow(ZuHandle(wmPtr->menubar), 0, 0, wrapperPtr->changes.width,
                            wmPtr->menuHeight);
    }
    // The toplevel's recorded position is relative to the root as well, so the menubar's height is
    // added to the wrapper's y.
    winPtr->changes.x = wrapperPtr->changes.x;
    winPtr->changes.y = wrapperPtr->changes.y + wmPtr->menuHeight;
    winPtr->changes.width = wrapperPtr->changes.width;
    winPtr->changes.height = innerHeight;
    winPtr->changes.border_width = 0;
    ZuSyncExtra(winPtr);
    // Called last, when the records of wrapper, menubar and toplevel agree, since handlers may
    // read them.
    ZuDoConfigureNotify(winPtr);
}

// Finds the manager's frame after the wrapper got a new parent. The virtual root is read first,
// because both the test for a missing frame and the end of the climb compare with it.
void ZuWmReparentEvent(ZuWmInfo *wmPtr, XEvent *eventPtr) {
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    Display *display = wrapperPtr->dispPtr->display;
    wmPtr->vRoot = ReadVirtualRoot(wmPtr);
    ZuWmUpdateVRootGeometry(wmPtr);
    Window root = RootWindow(display, wrapperPtr->screenNum);
    Window parent = eventPtr->xreparent.parent;
    // A parent that is the root means there is no frame, for example after the manager has exited.
    // The offsets go back to 0 and the wrapper's own outer size stands in for the frame's.
    if (parent == root || (wmPtr->vRoot != None && parent == wmPtr->vRoot)) {
        wmPtr->reparent = None;
        wmPtr->xInParent = wmPtr->yInParent = 0;
        wmPtr->parentWidth = wrapperPtr->changes.width + 2 * wrapperPtr->changes.border_width;
        wmPtr->parentHeight = wrapperPtr->changes.height + 2 * wrapperPtr->changes.border_width;
        wrapperPtr->changes.x = eventPtr->xreparent.x;
        wrapperPtr->changes.y = eventPtr->xreparent.y;
        ZuSyncExtra(wrapperPtr);
        return;
    }
    // Walk up to the child of the (virtual) root: the manager's frame.
    Window ancestor = parent;
    // Managers may nest several windows. With the wrapper in an inner window, that window in a
    // frame and the frame in the root, the first query returns the frame and the second the root,
    // so the loop ends with ancestor at the frame.
    for (;;) {
        Window r, p = None, *children = nullptr;
        unsigned int n;
        Status ok;
        {
            ZuErrorTrap trap(display);
            ok = XQueryTree(display, ancestor, &r, &p, &children, &n);
        }
        // XQueryTree allocates the list of children even though just the parent is needed here.
        if (children) XFree(children);
        // A window on the way up has gone, so the toplevel is treated as having no frame.
        if (!ok) {
            wmPtr->reparent = None;
            return;
        }
        if (p == root || (wmPtr->vRoot != None && p == wmPtr->vRoot) || p == None) break;
        ancestor = p;
    }
    wmPtr->reparent = ancestor;
    ComputeReparentGeometry(wmPtr);
}

void ZuWmWaitForMapNotify(ZuWindow *winPtr, int mapped) {
    ZuPreserved keep(winPtr);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // The loop tests the toplevel's flag and not the event, because WrapperEventProc changes the
    // flag while the event is handled. If the state is right already, there is no wait.
    while (!(winPtr->flags & ZU_WF_DEAD) && ZU_EXTRA(winPtr, wmInfoPtr) == wmPtr &&
           ((winPtr->flags & ZU_WF_MAPPED) != 0) != (mapped != 0)) {
        wmPtr->flags |= ZU_WM_SYNC_PENDING;
        XEvent event;
        bool ok = WaitForEvent(winPtr, mapped ? MapNotify : UnmapNotify, &event);
        // Checked before wmPtr is touched again, since the wait may have freed it.
        if (ZU_EXTRA(winPtr, wmInfoPtr) != wmPtr || (winPtr->flags & ZU_WF_DEAD)) return;
        wmPtr->flags &= ~ZU_WM_SYNC_PENDING;
        if (!ok) {
            ZuWmTrace(winPtr->dispPtr, "WaitForMapNotify giving up on %s\n",
                      winPtr->pathName ? winPtr->pathName : "?");
            // After one timeout the flag stays as it is and the caller goes on; a manager that
            // does not answer must not block the program.
            break;
        }
    }
    if (ZU_EXTRA(winPtr, wmInfoPtr) == wmPtr && !(winPtr->flags & ZU_WF_DEAD)) {
        wmPtr->flags &= ~(ZU_WM_SYNC_PENDING | ZU_WM_MOVE_PENDING);
    }
}

// Reads size, position or both, in the form WxH with signed offsets. The parts are collected in
// local copies, so a faulty string leaves the record unchanged. A missing part keeps its old
// value: 200x100 leaves the position alone.
int ZuWmParseGeometry(Tcl_Interp *interp, const char *string, ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    const char *p = string;
    int width = wmPtr->width, height = wmPtr->height, x = wmPtr->x, y = wmPtr->y;
    int flags = wmPtr->flags;
    auto bad = [&]() {
        return ZuError(interp, {"ZU", "VALUE", "GEOMETRY"}, "bad geometry specifier \"%s\"",
                       string);
    };
    // Accepts a minus sign of its own after the separator, so +-10 means 10 pixels beyond the left
    // edge. Values are limited to half the range of int, which leaves room for the sums in
    // ZuWmUpdateGeometryInfo.
    auto number = [&](int *valuePtr) -> bool {
        const char *start = p;
        if (*p == '-') p++;
        if (!isdigit(static_cast<unsigned char>(*p))) {
            p = start;
            return false;
        }
        long v = strtol(start, const_cast<char **>(&p), 10);
        if (v > INT_MAX / 2 || v < INT_MIN / 2) return false;
        *valuePtr = static_cast<int>(v);
        return true;
    };
    if (*p == '=') p++;
    if (isdigit(static_cast<unsigned char>(*p))) {
        long w = strtol(p, const_cast<char **>(&p), 10);
        // A digit must follow the x directly, so 200x and 200x-5 are refused.
        if (*p != 'x' || !isdigit(static_cast<unsigned char>(p[1]))) return bad();
        p++;
        long h = strtol(p, const_cast<char **>(&p), 10);
        // strtol returns the largest long for numbers that don't fit, so this test catches those
        // too.
        if (w > 1000000 || h > 1000000) return bad();
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    if (*p != '\0') {
        if (*p == '-') {
            // The sign picks the edge and the number is stored without it: -5-10 gives x 5 and y
            // 10, with both negative flags set.
            flags |= ZU_WM_NEGATIVE_X;
        } else if (*p == '+') {
            flags &= ~ZU_WM_NEGATIVE_X;
        } else {
            return bad();
        }
        p++;
        if (!number(&x)) return bad();
        if (*p == '-') {
            flags |= ZU_WM_NEGATIVE_Y;
        } else if (*p == '+') {
            flags &= ~ZU_WM_NEGATIVE_Y;
        } else {
            return bad();
        }
        p++;
        if (!number(&y)) return bad();
        if (*p != '\0') return bad();
        // Tells the manager that the position was chosen, unless a flag that says so is present
        // already. It comes after the last parsing error, so a refused string does not alter the
        // hints.
        if (!(wmPtr->sizeHintsFlags & (USPosition | PPosition))) {
            wmPtr->sizeHintsFlags |= USPosition;
            flags |= ZU_WM_UPDATE_SIZE_HINTS;
        }
        wmPtr->x = x;
        wmPtr->y = y;
        flags |= ZU_WM_MOVE_PENDING;
    }
    wmPtr->width = width;
    wmPtr->height = height;
    // Replaces the whole flag word with the local copy, so nothing called since the copy was made
    // may change wmPtr->flags.
    wmPtr->flags = flags;
    if (!(wmPtr->flags & (ZU_WM_UPDATE_PENDING | ZU_WM_NEVER_MAPPED))) {
        Tcl_DoWhenIdle(ZuWmUpdateGeometryInfo, winPtr);
        wmPtr->flags |= ZU_WM_UPDATE_PENDING;
    }
    return TCL_OK;
}

// Makes the toplevel above the given window count its size in units of that window, with reqWidth
// and reqHeight as the units its current request stands for. The increments are kept at 1 or more
// because the geometry code divides by them.
extern "C" void Zu_SetGrid(Zu_Window zuwin, int reqWidth, int reqHeight, int widthInc,
                           int heightInc) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Grids beyond what a window can show are cut to that.
    widthInc = static_cast<int>(Clamp(widthInc, 1, maxDimension));
    heightInc = static_cast<int>(Clamp(heightInc, 1, maxDimension));
    reqWidth = static_cast<int>(Clamp(reqWidth, 0, maxDimension));
    reqHeight = static_cast<int>(Clamp(reqHeight, 0, maxDimension));
    while (winPtr && !(winPtr->flags & ZU_WF_TOPLEVEL)) winPtr = winPtr->parentPtr;
    if (winPtr == nullptr || ZU_EXTRA(winPtr, wmInfoPtr) == nullptr) return;
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // The first window to set a grid owns it until Zu_UnsetGrid; calls from other windows in the
    // same toplevel have no effect.
    if (wmPtr->gridWin != nullptr && wmPtr->gridWin != ZuWin(zuwin)) return;
    // Repeating the same grid ends here, which avoids writing the hints and updating the geometry
    // again.
    if (wmPtr->reqGridWidth == reqWidth && wmPtr->reqGridHeight == reqHeight &&
        wmPtr->widthInc == widthInc && wmPtr->heightInc == heightInc &&
        (wmPtr->sizeHintsFlags & (PBaseSize | PResizeInc)) == (PBaseSize | PResizeInc)) {
        return;
    }
    if (wmPtr->gridWin == nullptr && !(wmPtr->flags & ZU_WM_NEVER_MAPPED)) {
        // A newly gridded, already mapped window: its pixel size means
        // nothing in grid units.
        wmPtr->width = -1;
        wmPtr->height = -1;
    }
    wmPtr->gridWin = ZuWin(zuwin);
    wmPtr->reqGridWidth = reqWidth;
    wmPtr->reqGridHeight = reqHeight;
    wmPtr->widthInc = widthInc;
    wmPtr->heightInc = heightInc;
    wmPtr->sizeHintsFlags |= PBaseSize | PResizeInc;
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    // The pixel size may change with the grid, and a position counted from the right or bottom
    // edge then has to be sent anew.
    if (wmPtr->flags & (ZU_WM_NEGATIVE_X | ZU_WM_NEGATIVE_Y)) wmPtr->flags |= ZU_WM_MOVE_PENDING;
    ZuWmScheduleUpdate(wmPtr);
}

extern "C" void Zu_UnsetGrid(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    while (winPtr && !(winPtr->flags & ZU_WF_TOPLEVEL)) winPtr = winPtr->parentPtr;
    if (winPtr == nullptr || ZU_EXTRA(winPtr, wmInfoPtr) == nullptr) return;
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // Only the window that owns the grid may end it.
    if (wmPtr->gridWin != ZuWin(zuwin)) return;
    wmPtr->gridWin = nullptr;
    wmPtr->sizeHintsFlags &= ~(PBaseSize | PResizeInc);
    // Turns a size fixed in units into pixels, so the toplevel keeps its size: 100 units become
    // 700 pixels if 560 pixels stand for 80 units of 7. This has to happen before the increments
    // are reset to 1.
    if (wmPtr->width != -1) {
        wmPtr->width =
            ZuWmGridPixels(winPtr->reqWidth, wmPtr->reqGridWidth, wmPtr->widthInc, wmPtr->width);
        wmPtr->height = ZuWmGridPixels(winPtr->reqHeight, wmPtr->reqGridHeight, wmPtr->heightInc,
                                       wmPtr->height);
    }
    wmPtr->widthInc = 1;
    wmPtr->heightInc = 1;
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    if (wmPtr->flags & (ZU_WM_NEGATIVE_X | ZU_WM_NEGATIVE_Y)) wmPtr->flags |= ZU_WM_MOVE_PENDING;
    ZuWmScheduleUpdate(wmPtr);
}

// Stores a position and, once the toplevel has been mapped, applies it directly and not at idle
// time. Before that the record holds it for the first mapping.
extern "C" void Zu_MoveToplevelWindow(Zu_Window zuwin, int x, int y) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (!(winPtr->flags & ZU_WF_TOPLEVEL) || wmPtr == nullptr) {
        Tcl_Panic("Zu_MoveToplevelWindow called with non-toplevel window");
    }
    wmPtr->x = x;
    wmPtr->y = y;
    wmPtr->flags |= ZU_WM_MOVE_PENDING;
    // The coordinates given are for the left and top edges, so an earlier position relative to the
    // right or bottom no longer applies.
    wmPtr->flags &= ~(ZU_WM_NEGATIVE_X | ZU_WM_NEGATIVE_Y);
    if (!(wmPtr->sizeHintsFlags & (USPosition | PPosition))) {
        wmPtr->sizeHintsFlags |= USPosition;
        wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    }
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) {
        // The direct call below covers whatever the queued one would have done, so the idle call
        // is cancelled along with its flag.
        if (wmPtr->flags & ZU_WM_UPDATE_PENDING) {
            Tcl_CancelIdleCall(ZuWmUpdateGeometryInfo, winPtr);
            wmPtr->flags &= ~ZU_WM_UPDATE_PENDING;
        }
        ZuWmUpdateGeometryInfo(winPtr);
    }
}
