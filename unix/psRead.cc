// psRead.cc -- what canvas PostScript reads back from the server: bitmaps,
// window contents and the colours of a visual.

#include "zuInt.h"

// The sizes become nonzero only together with a returned image, which the caller must release with
// XDestroyImage.
XImage *ZupGetBitmapImage(Display *display, Pixmap bitmap, int *widthPtr, int *heightPtr) {
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    *widthPtr = *heightPtr = 0;
    ZuErrorTrap trap(display);
    if (!XGetGeometry(display, bitmap, &root, &x, &y, &width, &height, &border, &depth) ||
        width == 0 || height == 0) {
        return nullptr;
    }
    // A bitmap has a single plane, so plane mask 1 reads all of it.
    XImage *image = XGetImage(display, bitmap, 0, 0, width, height, 1, XYPixmap);
    if (image == nullptr) return nullptr;
    *widthPtr = static_cast<int>(width);
    *heightPtr = static_cast<int>(height);
    return image;
}

XImage *ZupGetWindowImage(Zu_Window zuwin, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Window w = Zu_WindowId(zuwin);
    if (w == None) return nullptr;
    Display *display = Zu_Display(zuwin);
    // A window that is not viewable, or partly off the screen, cannot be
    // read (BadMatch): nothing is drawn then.
    ZuErrorTrap trap(display);
    XImage *image = XGetImage(display, w, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // Synchronises while the trap is still in scope, so errors from earlier requests arrive before
    // it ends.
    XSync(display, False);
    return image;
}

// Entry i of the result describes colormap index i; the pixels must be filled in first, as the
// query looks colours up by them.
void ZupQueryVisualColors(Zu_Window zuwin, std::vector<XColor> &colors) {
    Visual *visual = Zu_Visual(zuwin);
    int n = visual->map_entries;
    colors.assign(static_cast<size_t>(n), XColor{});
    if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
        auto spread = [](unsigned long mask, int i) {
            int shift = 0;
            // The test for zero ends the loop for an empty mask, which has no low bit to find.
            while (mask != 0 && !(mask & 1)) {
                mask >>= 1;
                shift++;
            }
            // Moves the index into the channel and cuts off bits outside it: mask 0x07e0 has shift
            // 5, so index 33 becomes 0x0420.
            return (static_cast<unsigned long>(i) << shift) & (mask << shift);
        };
        for (int i = 0; i < n; i++) {
            colors[static_cast<size_t>(i)].pixel = spread(visual->red_mask, i) |
                                                   spread(visual->green_mask, i) |
                                                   spread(visual->blue_mask, i);
        }
    } else {
        for (int i = 0; i < n; i++)
            colors[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
    }
    // Fills in red, green and blue for all n pixels with one request.
    XQueryColors(Zu_Display(zuwin), Zu_Colormap(zuwin), colors.data(), n);
}
