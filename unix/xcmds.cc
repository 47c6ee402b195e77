// xcmds.cc -- the X requests behind the core commands: the bell, server
// information, the user's inactivity time (XScreenSaver), and the pointer,
// root-coordinate and window-at-point queries that `winfo` uses when the
// window-manager module is not part of the build.

#include "zuInt.h"

#include <X11/extensions/scrnsaver.h>

void ZupBell(Display *display, bool nice) {
    XBell(display, 0);
    if (!nice) XForceScreenSaver(display, ScreenSaverReset);
    XFlush(display);
}

void ZuGetServerInfo(Tcl_Interp *interp, Zu_Window zuwin) {
    Display *display = Zu_Display(zuwin);
    Tcl_SetObjResult(
        interp, Tcl_ObjPrintf("X%dR%d %s %d", ProtocolVersion(display), ProtocolRevision(display),
                              ServerVendor(display), VendorRelease(display)));
}

extern "C" long Zu_GetUserInactiveTime(Display *display) {
    int eventBase, errorBase, major, minor;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
        !XScreenSaverQueryVersion(display, &major, &minor)) {
        return -1;
    }
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        Tcl_Panic("Out of memory: XScreenSaverAllocInfo failed in Zu_GetUserInactiveTime");
    }
    long inactive = -1;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        inactive = static_cast<long>(info->idle);
    }
    XFree(info);
    return inactive;
}

extern "C" void Zu_ResetUserInactiveTime(Display *display) { XResetScreenSaver(display); }

// ZupRootOrigin --
//   The root coordinates of the inside upper-left corner of an existing X
//   window; false when the window has no X window yet.
bool ZupRootOrigin(ZuWindow *winPtr, int *xPtr, int *yPtr) {
    if (winPtr->window == None) return false;
    ZuErrorTrap trap(winPtr->dispPtr->display);
    Window child;
    return XTranslateCoordinates(winPtr->dispPtr->display, winPtr->window,
                                 RootWindow(winPtr->dispPtr->display, winPtr->screenNum), 0, 0,
                                 xPtr, yPtr, &child) != 0;
}

// ZupQueryPointer --
//   The pointer position on the window's screen; false when the pointer is
//   on another screen.
bool ZupQueryPointer(ZuWindow *winPtr, int *xPtr, int *yPtr) {
    Window root, child;
    int wx, wy;
    unsigned int state;
    return XQueryPointer(winPtr->dispPtr->display,
                         RootWindow(winPtr->dispPtr->display, winPtr->screenNum), &root, &child,
                         xPtr, yPtr, &wx, &wy, &state) != 0;
}

// ZupCoordsToWindow --
//   The deepest viewable window of refPtr's application that contains the
//   root position, found by descending the server's window tree (so
//   window-manager frames are passed through); NULL if there is none.
ZuWindow *ZupCoordsToWindow(ZuWindow *refPtr, int rootX, int rootY) {
    Display *display = refPtr->dispPtr->display;
    Window root = RootWindow(display, refPtr->screenNum);
    ZuErrorTrap trap(display);
    ZuWindow *found = nullptr;
    Window current = root, child = None;
    int x, y;
    if (!XTranslateCoordinates(display, root, root, rootX, rootY, &x, &y, &child)) return nullptr;
    // Guard against a tree that changes under us: X trees are finite, but a
    // depth limit keeps a misbehaving server from looping us forever.
    for (int depth = 0; child != None && depth < 1000; depth++) {
        ZuWindow *winPtr = ZuWin(Zu_IdToWindow(display, child));
        if (winPtr && winPtr->mainPtr == refPtr->mainPtr && !(winPtr->flags & ZU_WF_DEAD)) {
            found = winPtr;
        }
        current = child;
        if (!XTranslateCoordinates(display, root, current, rootX, rootY, &x, &y, &child)) break;
    }
    return found;
}
