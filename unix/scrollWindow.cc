// scrollWindow.cc -- moving part of a window's contents within it on X,
// for widgets that scroll by copying what is already drawn: the parts the
// server could not copy (the source was covered by another window) come
// back as graphics exposures, which the caller draws again.

#include "zuUnixInt.h"

namespace {

struct ExposeMatch {
    Window window;
};

// Picks the GraphicsExpose and NoExpose events of one window.
Bool IsCopyExposure(Display *, XEvent *eventPtr, XPointer arg) {
    auto *matchPtr = reinterpret_cast<ExposeMatch *>(arg);
    if (eventPtr->type == GraphicsExpose) {
        return eventPtr->xgraphicsexpose.drawable == matchPtr->window;
    }
    if (eventPtr->type == NoExpose) return eventPtr->xnoexpose.drawable == matchPtr->window;
    return False;
}

}  // namespace

bool ZuScrollWindow(Zu_Window zuwin, GC gc, int x, int y, int width, int height, int dx, int dy,
                    Region damageRgn) {
    Display *display = Zu_Display(zuwin);
    Window w = Zu_WindowId(zuwin);
    if (w == None || width <= 0 || height <= 0) return false;
    XCopyArea(display, w, w, gc, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
              x + dx, y + dy);
    // The server answers the copy with GraphicsExpose events (ending with
    // one of count 0) or a single NoExpose.
    ExposeMatch match = {w};
    bool damaged = false;
    for (;;) {
        XEvent event;
        XIfEvent(display, &event, IsCopyExposure, reinterpret_cast<XPointer>(&match));
        if (event.type == NoExpose) break;
        XRectangle rect;
        rect.x = static_cast<short>(event.xgraphicsexpose.x);
        rect.y = static_cast<short>(event.xgraphicsexpose.y);
        rect.width = static_cast<unsigned short>(event.xgraphicsexpose.width);
        rect.height = static_cast<unsigned short>(event.xgraphicsexpose.height);
        XUnionRectWithRegion(&rect, damageRgn, damageRgn);
        damaged = true;
        if (event.xgraphicsexpose.count == 0) break;
    }
    return damaged;
}
