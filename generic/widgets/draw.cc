// draw.cc -- drawing helpers the widgets share: an off-screen buffer the
// size of a window, GCs of a widget's own, and clips on them.

#include "zuInt.h"

namespace {

// True when a window is larger than its whole screen.
bool LargerThanScreen(Zu_Window zuwin, int width, int height) {
    Screen *screen = Zu_Screen(zuwin);
    return static_cast<long long>(width) * height >
           static_cast<long long>(WidthOfScreen(screen)) * HeightOfScreen(screen);
}

}  // namespace

ZuWindowBuffer::ZuWindowBuffer(Zu_Window zuwin, GC copyGC, int inset)
    : zuwin_(zuwin),
      display_(Zu_Display(zuwin)),
      copyGC_(copyGC),
      inset_(inset),
      width_(Zu_Width(zuwin)),
      height_(Zu_Height(zuwin)),
      pixmap_(None),
      copyX_(inset),
      copyY_(inset),
      copyW_(width_ - 2 * inset),
      copyH_(height_ - 2 * inset) {
    if (inset == 0 && LargerThanScreen(zuwin, width_, height_)) return;
    pixmap_ = Zu_GetPixmap(display_, Zu_WindowId(zuwin), width_, height_, Zu_Depth(zuwin));
}

ZuWindowBuffer::~ZuWindowBuffer() {
    if (pixmap_ == None) return;
    if (copy_ && copyW_ > 0 && copyH_ > 0) {
        XCopyArea(display_, pixmap_, Zu_WindowId(zuwin_), copyGC_, copyX_, copyY_,
                  static_cast<unsigned>(copyW_), static_cast<unsigned>(copyH_), copyX_, copyY_);
    }
    Zu_FreePixmap(display_, pixmap_);
}

ZuOwnGC::ZuOwnGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values)
    : display_(display), gc_(ZupCreateOwnGC(display, drawable, valueMask, values)) {}

void ZuOwnGC::Reset() {
    if (gc_ != nullptr) ZupFreeOwnGC(display_, gc_);
    gc_ = nullptr;
}

ZuClipGuard::ZuClipGuard(Display *display, GC gc, const XRectangle &clip)
    : display_(display), gc_(gc) {
    if (ZuGCIsShared(display, gc)) Tcl_Panic("ZuClipGuard given a shared GC");
    XRectangle r = clip;
    XSetClipRectangles(display, gc, 0, 0, &r, 1, Unsorted);
}

ZuClipGuard::~ZuClipGuard() { XSetClipMask(display_, gc_, None); }
