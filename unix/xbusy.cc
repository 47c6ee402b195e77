// xbusy.cc -- the X side of busy windows: the input-only window that
// catches the pointer and keys over a covered window, and showing and
// hiding it.

#include "zuUnixInt.h"
#include "core/zuBusyInt.h"

namespace {

// The events a busy window takes, and those it keeps from its ancestors.
constexpr long busyEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                               EnterWindowMask | LeaveWindowMask | PointerMotionMask;
constexpr long busyDontPropagateMask =
    KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// CreateTransparentWindow --
//   The class procedure that makes a busy window's X window: input only,
//   in the X parent chosen for it.
Window CreateTransparentWindow(Zu_Window zuwin, Window parent, ClientData instanceData) {
    auto *busyPtr = static_cast<ZuBusy *>(instanceData);
    ZuWindow *winPtr = ZuWin(zuwin);
    if (busyPtr->parentX != None) parent = busyPtr->parentX;
    XSetWindowAttributes atts;
    unsigned long mask = CWEventMask | CWDontPropagate;
    atts.event_mask = busyEventMask;
    atts.do_not_propagate_mask = busyDontPropagateMask;
    if ((winPtr->dirtyAtts & CWCursor) && ZuRareAtts(winPtr).cursor != None) {
        atts.cursor = ZuRareAtts(winPtr).cursor;
        mask |= CWCursor;
    }
    return XCreateWindow(winPtr->dispPtr->display, parent, winPtr->changes.x, winPtr->changes.y,
                         static_cast<unsigned>(winPtr->changes.width),
                         static_cast<unsigned>(winPtr->changes.height), 0, 0, InputOnly,
                         winPtr->visual, mask, &atts);
}

const Zu_ClassProcs busyClassProcs = {sizeof(Zu_ClassProcs), nullptr, CreateTransparentWindow,
                                      nullptr};

}  // namespace

Window ZupCreateBusy(Zu_Window zuRef, Zu_Window zuParent, ZuBusy *) {
    ZuWindow *refPtr = ZuWin(zuRef);
    if (!(refPtr->flags & ZU_WF_REPARENTED)) return Zu_WindowId(zuParent);
    // A reparented window (a menubar in its wrapper, say) is covered in the
    // X window that really holds it.
    Window root, parent = None, *children = nullptr;
    unsigned int n;
    if (XQueryTree(refPtr->dispPtr->display, refPtr->window, &root, &parent, &children, &n) == 0) {
        return None;
    }
    if (children) XFree(children);
    return parent;
}

void ZupMakeTransparentWindowExist(Zu_Window zuwin, Window parentX, ZuBusy *busyPtr) {
    if (Zu_WindowId(zuwin) != None) return;
    busyPtr->parentX = parentX;
    Zu_SetClassProcs(zuwin, &busyClassProcs, busyPtr);
    Zu_MakeWindowExist(zuwin);
}

void ZupShowBusyWindow(ZuBusy *busyPtr) {
    if (busyPtr->zuBusy == nullptr) return;
    Window w = Zu_WindowId(busyPtr->zuBusy);
    if (w == None) return;
    XMapRaised(busyPtr->display, w);
}

void ZupHideBusyWindow(ZuBusy *busyPtr) {
    if (busyPtr->zuBusy == nullptr) return;
    Window w = Zu_WindowId(busyPtr->zuBusy);
    if (w == None) return;
    XUnmapWindow(busyPtr->display, w);
}
