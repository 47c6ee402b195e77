// windowAttrs.cc -- geometry and attribute setters of window records.
//
// Each setter stores the value in the record; when the X window exists it
// sends the change at once, otherwise it marks it dirty so that it goes out
// with the single create request.

#include "zuInt.h"

namespace {

// GeometryChanged --
//   Sends the changed geometry bits, or remembers them until the X window
//   exists (then a ConfigureNotify is owed).
void GeometryChanged(ZuWindow *winPtr, unsigned int mask) {
    ZuSyncExtra(winPtr);
    if (winPtr->window != None) {
        XWindowChanges changes;
        // All members are filled in, but Xlib reads just the ones named by the mask, so values
        // that did not change are harmless here.
        ZuFullChanges(winPtr, &changes);
        XConfigureWindow(winPtr->dispPtr->display, winPtr->window, mask, &changes);
        // The event is built from the record straight after the request, so ConfigureNotify
        // handling sees the new geometry without waiting for the server.
        ZuDoConfigureNotify(winPtr);
    } else {
        // Bits pile up until creation. A move followed by a resize gives 1|2 and then 4|8, so the
        // mask is 15; the values themselves are already in the record, and the last one stored
        // wins.
        winPtr->dirtyChanges |= mask;
        winPtr->flags |= ZU_WF_NEED_CONFIG_NOTIFY;
    }
}

// AttributesChanged --
//   Sends the changed attribute bits, or marks them dirty.
void AttributesChanged(ZuWindow *winPtr, unsigned long mask) {
    ZuSyncExtra(winPtr);
    if (winPtr->window != None) {
        XSetWindowAttributes atts;
        // The record must already hold the new values when this runs, since the request is built
        // from it and not from the caller's arguments.
        ZuFullAtts(winPtr, &atts);
        XChangeWindowAttributes(winPtr->dispPtr->display, winPtr->window, mask, &atts);
    } else {
        winPtr->dirtyAtts |= mask;
    }
}

// SameRareAtts --
//   The attributes outside ZuWindowAtts are equal.
bool SameRareAtts(const XSetWindowAttributes &a, const XSetWindowAttributes &b) {
    // Compared member by member, because padding could make a memcmp differ for equal values. An
    // attribute added to the rare mask in Zu_ChangeWindowAttributes must be added here too, or a
    // change to it alone would be lost while the window has no extra record.
    return a.background_pixmap == b.background_pixmap && a.border_pixmap == b.border_pixmap &&
           a.border_pixel == b.border_pixel && a.bit_gravity == b.bit_gravity &&
           a.win_gravity == b.win_gravity && a.backing_store == b.backing_store &&
           a.backing_planes == b.backing_planes && a.backing_pixel == b.backing_pixel &&
           a.save_under == b.save_under && a.do_not_propagate_mask == b.do_not_propagate_mask &&
           a.override_redirect == b.override_redirect && a.cursor == b.cursor;
}

}  // namespace

void ZuFullChanges(const ZuWindow *winPtr, XWindowChanges *changesPtr) {
    changesPtr->x = winPtr->changes.x;
    changesPtr->y = winPtr->changes.y;
    changesPtr->width = winPtr->changes.width;
    changesPtr->height = winPtr->changes.height;
    changesPtr->border_width = winPtr->changes.border_width;
    // The extra record is only read here, not created. Without one the window has no sibling and
    // counts as stacked above.
    changesPtr->sibling = winPtr->extra ? winPtr->extra->changes.sibling : None;
    changesPtr->stack_mode = winPtr->extra ? winPtr->extra->changes.stack_mode : Above;
}

void ZuFullAtts(const ZuWindow *winPtr, XSetWindowAttributes *attsPtr) {
    *attsPtr = ZuRareAtts(winPtr);
    // These three are kept in winPtr->atts, so they have to be written after the structure copy,
    // which would otherwise overwrite them.
    attsPtr->background_pixel = winPtr->atts.background_pixel;
    attsPtr->event_mask = winPtr->atts.event_mask;
    attsPtr->colormap = winPtr->atts.colormap;
}

// Hands a locally built ConfigureNotify directly to the event dispatcher, without a trip through
// the server. The geometry comes from the record, so callers store the new values first.
void ZuDoConfigureNotify(ZuWindow *winPtr) {
    XEvent event;
    // Zeroing also sets the above member to None, which is what it keeps when the stacking test
    // further down fails.
    memset(&event, 0, sizeof event);
    event.type = ConfigureNotify;
    // Uses the serial of the last request the server is known to have processed, as an event read
    // from the connection at this moment would.
    event.xconfigure.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
    event.xconfigure.send_event = False;
    event.xconfigure.display = winPtr->dispPtr->display;
    event.xconfigure.event = winPtr->window;
    event.xconfigure.window = winPtr->window;
    event.xconfigure.x = winPtr->changes.x;
    event.xconfigure.y = winPtr->changes.y;
    event.xconfigure.width = winPtr->changes.width;
    event.xconfigure.height = winPtr->changes.height;
    event.xconfigure.border_width = winPtr->changes.border_width;
    // The sibling is the window directly below only for stack mode Above; for other modes it would
    // say something untrue, so the member stays None.
    if (winPtr->extra && winPtr->extra->changes.stack_mode == Above) {
        event.xconfigure.above = winPtr->extra->changes.sibling;
    }
    event.xconfigure.override_redirect = ZuRareAtts(winPtr).override_redirect;
    ZuHandleEventOn(winPtr->dispPtr, winPtr, &event);
}

extern "C" void Zu_ConfigureWindow(Zu_Window zuwin, unsigned int valueMask,
                                   XWindowChanges *valuePtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Tested before anything is stored. These two values belong to the extra record, which this
    // function does not fill, so letting the bits through would send stale stacking data.
    if (valueMask & (CWSibling | CWStackMode)) {
        Tcl_Panic("Can't set sibling or stack mode from Zu_ConfigureWindow");
    }
    // Only the members named in valueMask are read, so the caller may leave the others unset.
    if (valueMask & CWX) winPtr->changes.x = valuePtr->x;
    if (valueMask & CWY) winPtr->changes.y = valuePtr->y;
    if (valueMask & CWWidth) winPtr->changes.width = valuePtr->width;
    if (valueMask & CWHeight) winPtr->changes.height = valuePtr->height;
    if (valueMask & CWBorderWidth) winPtr->changes.border_width = valuePtr->border_width;
    GeometryChanged(winPtr, valueMask);
}

// There is no comparison with the old position, so a move to the same place still sends a request
// and a ConfigureNotify.
extern "C" void Zu_MoveWindow(Zu_Window zuwin, int x, int y) {
    ZuWindow *winPtr = ZuWin(zuwin);
    winPtr->changes.x = x;
    winPtr->changes.y = y;
    GeometryChanged(winPtr, CWX | CWY);
}

// The sizes are stored as given. X rejects a zero width or height, so both need to be at least 1.
extern "C" void Zu_ResizeWindow(Zu_Window zuwin, int width, int height) {
    ZuWindow *winPtr = ZuWin(zuwin);
    winPtr->changes.width = width;
    winPtr->changes.height = height;
    GeometryChanged(winPtr, CWWidth | CWHeight);
}

extern "C" void Zu_MoveResizeWindow(Zu_Window zuwin, int x, int y, int width, int height) {
    ZuWindow *winPtr = ZuWin(zuwin);
    winPtr->changes.x = x;
    winPtr->changes.y = y;
    winPtr->changes.width = width;
    winPtr->changes.height = height;
    // One call with all four bits gives one request and one ConfigureNotify carrying the final
    // geometry; separate move and resize calls would expose a state in between.
    GeometryChanged(winPtr, CWX | CWY | CWWidth | CWHeight);
}

extern "C" void Zu_SetWindowBorderWidth(Zu_Window zuwin, int width) {
    ZuWindow *winPtr = ZuWin(zuwin);
    winPtr->changes.border_width = width;
    GeometryChanged(winPtr, CWBorderWidth);
}

void ZuSelectEvents(ZuWindow *winPtr, unsigned long mask) {
    auto want = static_cast<long>(mask);
    // Returns early only if all wanted bits are present. With 0x5 selected, asking for 0x4 sends
    // nothing, while asking for 0x6 goes on and leaves 0x7. Bits are added here, not removed.
    if ((winPtr->atts.event_mask & want) == want) return;
    winPtr->atts.event_mask |= want;
    AttributesChanged(winPtr, CWEventMask);
}

void ZuSelectEventsForAll(ZuMainInfo *mainPtr, unsigned long mask) {
    // The bits already asked for are remembered per application, so a repeated request avoids the
    // walk over the name table.
    if ((mainPtr->extraEventMask & mask) == mask) return;
    mainPtr->extraEventMask |= mask;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&mainPtr->nameTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        ZuSelectEvents(static_cast<ZuWindow *>(Tcl_GetHashValue(h)), mask);
    }
}

extern "C" void Zu_ChangeWindowAttributes(Zu_Window zuwin, unsigned long valueMask,
                                          XSetWindowAttributes *attsPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (valueMask & CWBackPixel) winPtr->atts.background_pixel = attsPtr->background_pixel;
    // This replaces the whole event mask, whereas ZuSelectEvents adds to it.
    if (valueMask & CWEventMask) winPtr->atts.event_mask = attsPtr->event_mask;
    if (valueMask & CWColormap) winPtr->atts.colormap = attsPtr->colormap;
    // The others go to the extra record, made only for a value other than
    // the default.
    constexpr unsigned long rare = CWBackPixmap | CWBorderPixmap | CWBorderPixel | CWBitGravity |
                                   CWWinGravity | CWBackingStore | CWBackingPlanes |
                                   CWBackingPixel | CWSaveUnder | CWDontPropagate |
                                   CWOverrideRedirect | CWCursor;
    if (valueMask & rare) {
        // Changes are made on a copy, so the result can be compared with the current values before
        // an extra record is allocated.
        XSetWindowAttributes a = ZuRareAtts(winPtr);
        if (valueMask & CWBackPixmap) a.background_pixmap = attsPtr->background_pixmap;
        if (valueMask & CWBorderPixmap) a.border_pixmap = attsPtr->border_pixmap;
        if (valueMask & CWBorderPixel) a.border_pixel = attsPtr->border_pixel;
        if (valueMask & CWBitGravity) a.bit_gravity = attsPtr->bit_gravity;
        if (valueMask & CWWinGravity) a.win_gravity = attsPtr->win_gravity;
        if (valueMask & CWBackingStore) a.backing_store = attsPtr->backing_store;
        if (valueMask & CWBackingPlanes) a.backing_planes = attsPtr->backing_planes;
        if (valueMask & CWBackingPixel) a.backing_pixel = attsPtr->backing_pixel;
        if (valueMask & CWSaveUnder) a.save_under = attsPtr->save_under;
        if (valueMask & CWDontPropagate) a.do_not_propagate_mask = attsPtr->do_not_propagate_mask;
        if (valueMask & CWOverrideRedirect) a.override_redirect = attsPtr->override_redirect;
        if (valueMask & CWCursor) a.cursor = attsPtr->cursor;
        // Once the record exists it is always written, since a return to the default must replace
        // the earlier value.
        if (winPtr->extra || !SameRareAtts(a, ZuRareAtts(winPtr))) {
            ZuWinExtra(winPtr)->atts = a;
        }
    }
    if (winPtr->window == None) {
        // The pixel and pixmap forms exclude each other.
        if (valueMask & CWBackPixel) winPtr->dirtyAtts &= ~CWBackPixmap;
        // At creation X lets the pixel override the pixmap. If a pixel was set first and its bit
        // stayed, the later pixmap would be ignored; clearing the opposite bit makes the last call
        // win. AttributesChanged adds the new bits afterwards.
        if (valueMask & CWBackPixmap) winPtr->dirtyAtts &= ~CWBackPixel;
        if (valueMask & CWBorderPixel) winPtr->dirtyAtts &= ~CWBorderPixmap;
        if (valueMask & CWBorderPixmap) winPtr->dirtyAtts &= ~CWBorderPixel;
    }
    AttributesChanged(winPtr, valueMask);
    // Applies only to an existing window that the window manager does not manage itself; the flag
    // records that it was put on the colormap list.
    if ((valueMask & CWColormap) && winPtr->window != None && !(winPtr->flags & ZU_WF_WM_MANAGED)) {
        ZuWmAddToColormapWindows(winPtr);
        winPtr->flags |= ZU_WF_IN_COLORMAP_LIST;
    }
}

extern "C" void Zu_SetWindowBackground(Zu_Window zuwin, unsigned long pixel) {
    XSetWindowAttributes a;
    // Only the member named by the mask is set; the shared setter does not read the others.
    a.background_pixel = pixel;
    Zu_ChangeWindowAttributes(zuwin, CWBackPixel, &a);
}

extern "C" void Zu_SetWindowBackgroundPixmap(Zu_Window zuwin, Pixmap pixmap) {
    XSetWindowAttributes a;
    a.background_pixmap = pixmap;
    Zu_ChangeWindowAttributes(zuwin, CWBackPixmap, &a);
}

extern "C" void Zu_SetWindowBorder(Zu_Window zuwin, unsigned long pixel) {
    XSetWindowAttributes a;
    a.border_pixel = pixel;
    Zu_ChangeWindowAttributes(zuwin, CWBorderPixel, &a);
}

extern "C" void Zu_SetWindowBorderPixmap(Zu_Window zuwin, Pixmap pixmap) {
    XSetWindowAttributes a;
    a.border_pixmap = pixmap;
    Zu_ChangeWindowAttributes(zuwin, CWBorderPixmap, &a);
}

extern "C" void Zu_DefineCursor(Zu_Window zuwin, Cursor cursor) {
    XSetWindowAttributes a;
    a.cursor = cursor;
    Zu_ChangeWindowAttributes(zuwin, CWCursor, &a);
}

// In X a cursor of None means the window shows its parent's cursor.
extern "C" void Zu_UndefineCursor(Zu_Window zuwin) { Zu_DefineCursor(zuwin, None); }

extern "C" void Zu_SetWindowColormap(Zu_Window zuwin, Colormap colormap) {
    XSetWindowAttributes a;
    a.colormap = colormap;
    Zu_ChangeWindowAttributes(zuwin, CWColormap, &a);
}

extern "C" int Zu_SetWindowVisual(Zu_Window zuwin, Visual *visual, int depth, Colormap colormap) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // X fixes visual and depth when the window is created, so afterwards the call returns 0 and
    // leaves the record untouched.
    if (winPtr->window != None) return 0;
    winPtr->visual = visual;
    winPtr->depth = depth;
    winPtr->atts.colormap = colormap;
    ZuSyncExtra(winPtr);
    // The colormap must go into the create request, because a window with a visual unlike its
    // parent's cannot inherit the parent's colormap.
    winPtr->dirtyAtts |= CWColormap;
    // A new depth needs a border of that depth, unless a pixmap is set.
    if (!(winPtr->dirtyAtts & CWBorderPixmap)) winPtr->dirtyAtts |= CWBorderPixel;
    return 1;
}
