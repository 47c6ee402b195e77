// content.cc -- what label-like widgets display: measuring text, bitmaps
// and images, the -width/-height values, the size of a compound, drawing
// the parts, and the stipple of the disabled look.
//
// The widgets (labels and buttons, menubuttons, menu entries) each keep
// their own arithmetic for padding and for the offsets of a compound's
// parts; this file holds what they do alike.

#include "zuInt.h"

const char *const zuCompoundStrings[] = {"bottom", "center", "left", "none",
                                         "right",  "top",    nullptr};
const char *const zuContentStateStrings[] = {"active", "disabled", "normal", nullptr};

// The new image is obtained before the old one is touched, so a name that fails returns TCL_ERROR
// with *imagePtr unchanged. A null name succeeds and just clears the slot. *imagePtr must hold
// null or an owned image on entry, since it is freed here.
int ZuContentSetImage(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                      Zu_ImageChangedProc *changeProc, ClientData clientData, Zu_Image *imagePtr) {
    Zu_Image image = nullptr;
    if (name != nullptr) {
        image = Zu_GetImage(interp, zuwin, name, changeProc, clientData);
        if (image == nullptr) return TCL_ERROR;
    }
    ZuContentFreeImage(imagePtr);
    *imagePtr = image;
    return TCL_OK;
}

void ZuContentFreeImage(Zu_Image *imagePtr) {
    if (*imagePtr != nullptr) Zu_FreeImage(*imagePtr);
    *imagePtr = nullptr;
}

// A null valueObj yields 0 with TCL_OK, so an unset option reads the same as an explicit 0.
// Negative numbers are not limited here; ZuContentClampSize does that.
int ZuContentParseSize(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *valueObj, bool pixels,
                       const char *optionName, int *valuePtr) {
    *valuePtr = 0;
    if (valueObj == nullptr) return TCL_OK;
    int code = pixels ? Zu_GetPixelsFromObj(interp, zuwin, valueObj, valuePtr)
                      : Tcl_GetIntFromObj(interp, valueObj, valuePtr);
    if (code != TCL_OK) {
        *valuePtr = 0;
        std::string info = std::string("\n    (processing ") + optionName + " option)";
        Tcl_AddErrorInfo(interp, info.c_str());
    }
    return code;
}

int ZuContentClampSize(long long size) {
    return static_cast<int>(std::clamp<long long>(size, 0, ZU_CONTENT_MAX_SIZE));
}

// Widening count before the multiplication keeps the product exact until it is clamped: 100000 *
// 30000 is 3000000000, which a 32-bit int cannot hold.
int ZuContentScale(int count, int unit) {
    return ZuContentClampSize(static_cast<long long>(count) * unit);
}

// Refills *s from scratch and replaces the layout. An image takes precedence over a bitmap, and
// both report through the same imageWidth and imageHeight. *layoutPtr must be null or a layout
// owned by the caller, because the old one is freed even when no new one is made.
void ZuContentMeasure(Display *display, Zu_Image image, Pixmap bitmap, int compound, Zu_Font font,
                      const char *text, int wrapLength, Zu_Justify justify,
                      Zu_TextLayout *layoutPtr, ZuContentSize *s) {
    *s = ZuContentSize{};
    if (image != nullptr) {
        Zu_SizeOfImage(image, &s->imageWidth, &s->imageHeight);
        s->haveImage = true;
    } else if (bitmap != None) {
        Zu_SizeOfBitmap(display, bitmap, &s->imageWidth, &s->imageHeight);
        s->haveImage = true;
    }
    Zu_FreeTextLayout(*layoutPtr);
    *layoutPtr = nullptr;
    // A layout refers to its string: none is kept while only the picture
    // shows, so none can outlive the text it was made from.
    if (s->haveImage && compound == ZU_COMPOUND_NONE) return;
    *layoutPtr = Zu_ComputeTextLayout(font, text ? text : "", -1, wrapLength, justify, 0,
                                      &s->textWidth, &s->textHeight);
    // Reached only when text is laid out; for a picture alone, avgWidth and fm keep their reset
    // values.
    s->avgWidth = Zu_TextWidth(font, "0", 1);
    Zu_GetFontMetrics(font, &s->fm);
    // A layout can exist while this is false, since null text is laid out as an empty string.
    s->haveText = s->textWidth != 0 && s->textHeight != 0;
}

// Adds the gap once, between picture and text, and no outer padding. With a 16x16 image, 40x12
// text, padX 4 and padY 2, left or right gives 60x16, top or bottom 40x30, and center 40x16.
void ZuContentCompoundSize(int compound, const ZuContentSize &s, int padX, int padY, int *widthPtr,
                           int *heightPtr) {
    long long w, h;
    switch (compound) {
    case ZU_COMPOUND_TOP:
    case ZU_COMPOUND_BOTTOM:
        h = static_cast<long long>(s.imageHeight) + s.textHeight + padY;
        w = std::max(s.imageWidth, s.textWidth);
        break;
    case ZU_COMPOUND_LEFT:
    case ZU_COMPOUND_RIGHT:
        w = static_cast<long long>(s.imageWidth) + s.textWidth + padX;
        h = std::max(s.imageHeight, s.textHeight);
        break;
    // Center overlays the parts, so the larger one decides. None also lands here: after
    // ZuContentMeasure the part not shown has size 0, and the maximum is the size of the other.
    default:
        w = std::max(s.imageWidth, s.textWidth);
        h = std::max(s.imageHeight, s.textHeight);
        break;
    }
    *widthPtr = ZuContentClampSize(w);
    *heightPtr = ZuContentClampSize(h);
}

XRectangle ZuContentDrawPicture(const ZuContentDrawing &d, int x, int y) {
    // X coordinates are signed 16-bit values; a plain cast would typically turn 40000 into -25536
    // and draw on the wrong side.
    auto coord = [](long long v) {
        return static_cast<short>(std::clamp<long long>(v, -32768, 32767));
    };
    auto length = [](int v) { return static_cast<unsigned short>(std::clamp(v, 0, 65535)); };
    // Taken before any clipping, so the caller gets the requested position and full picture size,
    // even if the image is drawn smaller or shifted.
    XRectangle where = {coord(x), coord(y), length(d.imageWidth), length(d.imageHeight)};
    Display *display = Zu_Display(d.zuwin);
    if (d.image != nullptr) {
        int width = d.imageWidth, height = d.imageHeight;
        // The size is cut to the window first, then the position is moved to fit. In a window 100
        // wide, a 30-wide image at x 80 moves to 70. As width is by then at most winW, winW -
        // width cannot go negative and undo the clamp to 0.
        if (d.clipImage) {
            int winW = Zu_Width(d.zuwin), winH = Zu_Height(d.zuwin);
            width = std::min(width, winW);
            height = std::min(height, winH);
            x = std::max(x, 0);
            y = std::max(y, 0);
            if (x + width > winW) x = winW - width;
            if (y + height > winH) y = winH - height;
        }
        if (width > 0 && height > 0) {
            Zu_RedrawImage(d.image, 0, 0, width, height, d.drawable, x, y);
        }
    } else if (d.bitmap != None && d.imageWidth > 0 && d.imageHeight > 0) {
        // Plane 1 of the bitmap is painted with the GC's foreground for set bits and its
        // background for clear ones. clipImage has no effect on this branch.
        XCopyPlane(display, d.bitmap, d.drawable, d.gc, 0, 0, static_cast<unsigned>(d.imageWidth),
                   static_cast<unsigned>(d.imageHeight), coord(x), coord(y), 1);
    }
    return where;
}

// The range 0 to -1 draws the whole layout. The underline must use the same x and y to stay
// beneath its character; a negative index means none.
void ZuContentDrawText(const ZuContentDrawing &d, int x, int y) {
    Display *display = Zu_Display(d.zuwin);
    Zu_DrawTextLayout(display, d.drawable, d.gc, d.layout, x, y, 0, -1);
    if (d.underline >= 0)
        Zu_UnderlineTextLayout(display, d.drawable, d.gc, d.layout, x, y, d.underline);
}

void ZuContentTextGC(Zu_Window zuwin, GC *gcPtr, Zu_Font font, unsigned long foreground,
                     unsigned long background) {
    XGCValues values;
    values.font = Zu_FontId(font);
    values.foreground = foreground;
    values.background = background;
    values.graphics_exposures = False;
    // The mask must name each field set above, as the rest of values is uninitialised. Turning
    // graphics exposures off keeps copies made with this GC from sending expose events.
    GC gc = Zu_GetGC(zuwin, GCForeground | GCBackground | GCFont | GCGraphicsExposures, &values);
    ZuContentFreeGC(Zu_Display(zuwin), gcPtr);
    *gcPtr = gc;
}

void ZuContentFreeGC(Display *display, GC *gcPtr) {
    if (*gcPtr != nullptr) Zu_FreeGC(display, *gcPtr);
    *gcPtr = nullptr;
}

// The GC is built on the first call and kept in *gcPtr, with its bitmap in *grayPtr, until
// ZuContentFreeStipple. Both slots must start out empty.
void ZuContentStipple(Zu_Window zuwin, Drawable drawable, GC *gcPtr, Pixmap *grayPtr,
                      unsigned long pixel, int x, int y, int width, int height) {
    Display *display = Zu_Display(zuwin);
    if (*gcPtr == nullptr) {
        XGCValues values;
        values.foreground = pixel;
        values.graphics_exposures = False;
        unsigned long mask = GCForeground | GCGraphicsExposures;
        if (*grayPtr == None) *grayPtr = Zu_GetBitmap(nullptr, zuwin, "gray50");
        if (*grayPtr != None) {
            values.fill_style = FillStippled;
            values.stipple = *grayPtr;
            mask |= GCFillStyle | GCStipple;
        }
        *gcPtr = ZupCreateOwnGC(display, drawable, mask, &values);
    }
    // Negative sizes would become huge once cast to unsigned.
    if (width <= 0 || height <= 0) return;
    // The kept GC may still carry the colour of an earlier call. Changing it in place is why this
    // GC is a private one and not from Zu_GetGC.
    XSetForeground(display, *gcPtr, pixel);
    XFillRectangle(display, drawable, *gcPtr, x, y, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
}

// The GC goes before the bitmap it stipples with, and through ZupFreeOwnGC to match its creation.
// Clearing both slots makes a repeated call harmless and lets the next ZuContentStipple build them
// anew.
void ZuContentFreeStipple(Display *display, GC *gcPtr, Pixmap *grayPtr) {
    if (*gcPtr != nullptr) ZupFreeOwnGC(display, *gcPtr);
    if (*grayPtr != None) Zu_FreeBitmap(display, *grayPtr);
    *gcPtr = nullptr;
    *grayPtr = None;
}
