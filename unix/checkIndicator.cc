// checkIndicator.cc -- draws check and radio indicators on X: the letters
// of the indicator picture (generic/widgets/checkIndicator.cc) become
// pixels of a client-side image that is put into the drawable in one
// request.

#include "zuInt.h"

void ZupDrawCheckIndicator(Zu_Window zuwin, Display *display, Drawable drawable, int x, int y,
                           Zu_3DBorder border, XColor *indicatorColor, XColor *selectColor,
                           XColor *disableColor, int on, int disabled, int mode) {
    // The border and indicatorColor are dereferenced below without a further check, while a null
    // selectColor or disableColor is allowed and falls back to the background.
    if (zuwin == nullptr || display == nullptr || drawable == None || border == nullptr ||
        indicatorColor == nullptr) {
        return;
    }
    char letters[ZU_INDICATOR_MAX_DIM * ZU_INDICATOR_MAX_DIM];
    // The buffer holds dim rows of dim letters without gaps; a side of 0 means there is nothing to
    // draw.
    int dim = ZuCheckIndicatorImage(mode, on, disabled, letters);
    if (dim == 0) return;

    ZuBorder *b = ZuBorderOf(border);
    // Must come before the light and dark colours are read; if one is still null, the screen's
    // white or black replaces it.
    ZupGetShadows(b, zuwin);
    unsigned long bg = b->bgColorPtr->pixel;
    // Indexed by letter minus 'A', so the order matters: 'D' is entry 3, the select colour.
    unsigned long pixels[8] = {
        bg,                                                                                 // A
        bg,                                                                                 // B
        b->lightColorPtr ? b->lightColorPtr->pixel : WhitePixelOfScreen(Zu_Screen(zuwin)),  // C
        selectColor ? selectColor->pixel : bg,                                              // D
        b->darkColorPtr ? b->darkColorPtr->pixel : BlackPixelOfScreen(Zu_Screen(zuwin)),    // E
        bg,                                                                                 // F
        indicatorColor->pixel,                                                              // G
        disableColor ? disableColor->pixel : bg,                                            // H
    };

    int depth = Zu_Depth(zuwin);
    // Created without data and with 0 bytes per line, so Xlib works out the line length that sizes
    // the buffer below.
    XImage *image =
        XCreateImage(display, Zu_Visual(zuwin), static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(dim), static_cast<unsigned>(dim), 32, 0);
    if (image == nullptr) return;
    std::vector<char> data(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(dim));
    image->data = data.data();
    for (int r = 0; r < dim; r++) {
        for (int c = 0; c < dim; c++) {
            int letter = letters[r * dim + c] - 'A';
            // Letters outside A to H are clamped to the nearest end, which keeps the index inside
            // the table.
            XPutPixel(image, c, r, pixels[std::clamp(letter, 0, 7)]);
        }
    }
    XGCValues values;
    values.graphics_exposures = False;
    GC gc = Zu_GetGC(zuwin, GCGraphicsExposures, &values);
    // x and y are the centre: a side of 13 at x 20 starts at 14 and ends at 26.
    XPutImage(display, drawable, gc, image, 0, 0, x - dim / 2, y - dim / 2,
              static_cast<unsigned>(dim), static_cast<unsigned>(dim));
    Zu_FreeGC(display, gc);
    image->data = nullptr;  // the vector owns it
    // Frees the data pointer along with the image, so that pointer has to be cleared first.
    XDestroyImage(image);
}
