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
        // The window remembers the copy, so that exposures it painted over
        // are not drawn again. A GC of the widget's own may carry a clip,
        // and then the copy may paint less than its rectangle.
        ZuWindowExtra *extra = ZuWinExtra(ZuWin(zuwin_));
        bool whole = ZuGCIsShared(display_, copyGC_);
        extra->copySerial = NextRequest(display_);
        extra->copyRect.x = static_cast<short>(copyX_);
        extra->copyRect.y = static_cast<short>(copyY_);
        extra->copyRect.width = whole ? static_cast<unsigned short>(copyW_) : 0;
        extra->copyRect.height = static_cast<unsigned short>(copyH_);
        XCopyArea(display_, pixmap_, Zu_WindowId(zuwin_), copyGC_, copyX_, copyY_,
                  static_cast<unsigned>(copyW_), static_cast<unsigned>(copyH_), copyX_, copyY_);
    }
    Zu_FreePixmap(display_, pixmap_);
}

bool ZuBufferPaintedOver(Zu_Window zuwin, const XExposeEvent &e) {
    const ZuWindowExtra *extra = ZuWin(zuwin)->extra;
    if (extra == nullptr || extra->copyRect.width == 0) return false;
    const XRectangle &r = extra->copyRect;
    return static_cast<long>(e.serial - extra->copySerial) < 0 && e.x >= r.x && e.y >= r.y &&
           e.x + e.width <= r.x + r.width && e.y + e.height <= r.y + r.height;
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
