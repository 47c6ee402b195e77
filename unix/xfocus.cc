// xfocus.cc -- the X side of focus and grabs: moving the X input focus,
// grabbing and releasing the pointer and keyboard, querying the pointer.

#include "zuUnixInt.h"

// Unless force is set, this climbs from the current focus window towards the root until it meets a
// window of the same application. Reaching the root, None or PointerRoot leaves the focus alone
// and gives 0. The server grab keeps the focus and the window tree still between the queries and
// the change.
unsigned long ZupChangeFocus(ZuWindow *winPtr, int force) {
    if (ZuRareAtts(winPtr).override_redirect) return 0;
    Display *display = winPtr->dispPtr->display;
    unsigned long serial = 0;
    ZuErrorTrap trap(display);
    XGrabServer(display);
    bool ok = true;
    if (!force) {
        // Only move the X focus if it is already in this application.
        Window focusWin;
        int revert;
        XGetInputFocus(display, &focusWin, &revert);
        Window root = RootWindow(display, winPtr->screenNum);
        for (;;) {
            if (focusWin == PointerRoot || focusWin == None || focusWin == root) {
                ok = false;
                break;
            }
            ZuWindow *w = ZuWin(Zu_IdToWindow(display, focusWin));
            if (w != nullptr && w->mainPtr == winPtr->mainPtr) break;
            Window r, parent = None, *children = nullptr;
            unsigned int n;
            // A failed query leaves parent as None, so the next round ends the climb without
            // moving the focus.
            if (!XQueryTree(display, focusWin, &r, &parent, &children, &n)) parent = None;
            if (children) XFree(children);
            focusWin = parent;
        }
    }
    if (ok) {
        if (winPtr->window == None) Tcl_Panic("ChangeXFocus got null X window");
        XSetInputFocus(display, winPtr->window, RevertToParent, CurrentTime);
        // This is the number the no-op below will carry, so the returned serial is one past that
        // of the focus request.
        serial = NextRequest(display);
        XNoOp(display);
    }
    XUngrabServer(display);
    XFlush(display);
    return serial;
}

int ZupGrabPointer(ZuWindow *winPtr, unsigned int eventMask, int attempts) {
    int result = GrabSuccess;
    for (int i = 0; i < attempts; i++) {
        result = XGrabPointer(winPtr->dispPtr->display, winPtr->window, True, eventMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        // Another client's grab may end soon, so just this result is retried; five attempts can
        // block for about half a second.
        if (result != AlreadyGrabbed) break;
        Tcl_Sleep(100);
    }
    return result;
}

int ZupGrabKeyboard(ZuWindow *winPtr) {
    return XGrabKeyboard(winPtr->dispPtr->display, winPtr->window, False, GrabModeAsync,
                         GrabModeAsync, CurrentTime);
}

void ZupUngrabPointer(Display *display) { XUngrabPointer(display, CurrentTime); }

void ZupUngrabPointerAndKeyboard(Display *display) {
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
}

void ZupSetFocusToPointerRoot(Display *display) {
    ZuErrorTrap trap(display);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
}

bool ZupQueryPointer(ZuWindow *winPtr, int *rootX, int *rootY, unsigned int *state) {
    Window root, child;
    int x, y;
    // A window not yet created in X is replaced by its screen's root; the coordinates handed back
    // are root-relative either way.
    Window w = winPtr->window != None ? winPtr->window
                                      : RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    return XQueryPointer(winPtr->dispPtr->display, w, &root, &child, rootX, rootY, &x, &y, state);
}
