// xcmds.cc -- the X requests behind the core commands: the bell, server
// information and the user's inactivity time (XScreenSaver).

#include "zuInt.h"

#include <X11/extensions/scrnsaver.h>

void ZupBell(Display *display, bool nice) {
    XBell(display, 0);
    // Without nice, the bell also resets the screen saver, so a blanked screen comes back.
    if (!nice) XForceScreenSaver(display, ScreenSaverReset);
    // Xlib buffers both requests; without the flush the bell could wait for later traffic.
    XFlush(display);
}

void ZuGetServerInfo(Tcl_Interp *interp, Zu_Window zuwin) {
    Display *display = Zu_Display(zuwin);
    // Protocol 11, revision 0 gives "X11R0", then the vendor string and release number.
    Tcl_SetObjResult(
        interp, Tcl_ObjPrintf("X%dR%d %s %d", ProtocolVersion(display), ProtocolRevision(display),
                              ServerVendor(display), VendorRelease(display)));
}

extern "C" long Zu_GetUserInactiveTime(Display *display) {
    int eventBase, errorBase, major, minor;
    // A server without the extension yields -1, which no real idle time can be mistaken for.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) ||
        !XScreenSaverQueryVersion(display, &major, &minor)) {
        return -1;
    }
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        Tcl_Panic("Out of memory: XScreenSaverAllocInfo failed in Zu_GetUserInactiveTime");
    }
    // Stays -1 if the query fails; otherwise it becomes the idle time in milliseconds.
    long inactive = -1;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        inactive = static_cast<long>(info->idle);
    }
    XFree(info);
    return inactive;
}

extern "C" void Zu_ResetUserInactiveTime(Display *display) { XResetScreenSaver(display); }
