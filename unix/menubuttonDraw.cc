// menubuttonDraw.cc -- the geometry and the drawing of menubuttons on X:
// the content placed by the anchor beside the room of the indicator bar,
// the bar itself, the disabled stipple, the border and the focus ring.

#include "widgets/zuMenubuttonInt.h"

namespace {

// MenuButtonCompoundOffsets --
//   Where picture and text of a compound lie in their common box: stacked
//   or side by side with the pad between them, each centred across the
//   other direction; "center" puts the smaller part in the middle of the
//   larger.
ZuContentOffsets MenuButtonCompoundOffsets(const ZuMenuButton *mb, const ZuContentSize &s) {
    ZuContentOffsets o = {};
    int iw = s.imageWidth, ih = s.imageHeight, tw = s.textWidth, th = s.textHeight;
    switch (mb->compound) {
    case ZU_COMPOUND_CENTER:
        o.fullWidth = std::max(iw, tw);
        o.fullHeight = std::max(ih, th);
        // The difference is held at zero before halving, so a picture wider than the text starts
        // at 0. A picture 20 wide over text 50 wide gives fullWidth 50, imageX 15 and textX 0.
        o.imageX = std::max(tw - iw, 0) / 2;
        o.imageY = std::max(th - ih, 0) / 2;
        o.textX = (o.fullWidth - tw) / 2;
        o.textY = (o.fullHeight - th) / 2;
        break;
    case ZU_COMPOUND_LEFT:
    case ZU_COMPOUND_RIGHT:
        // padX serves as the gap between the parts here, apart from the outer padding. With a
        // picture of 16, a pad of 4 and text of 40 the box is 60 wide: LEFT puts the text at 20,
        // RIGHT puts the picture at 44.
        o.fullWidth = iw + mb->padX + tw;
        o.fullHeight = std::max(ih, th);
        o.imageX = mb->compound == ZU_COMPOUND_LEFT ? 0 : tw + mb->padX;
        o.textX = mb->compound == ZU_COMPOUND_LEFT ? iw + mb->padX : 0;
        o.imageY = (o.fullHeight - ih) / 2;
        o.textY = (o.fullHeight - th) / 2;
        break;
    default:  // top, bottom
        o.fullHeight = ih + mb->padY + th;
        o.fullWidth = std::max(iw, tw);
        o.imageY = mb->compound == ZU_COMPOUND_TOP ? 0 : th + mb->padY;
        o.textY = mb->compound == ZU_COMPOUND_TOP ? ih + mb->padY : 0;
        o.imageX = (o.fullWidth - iw) / 2;
        o.textX = (o.fullWidth - tw) / 2;
        break;
    }
    return o;
}

// The picture's size (image, else bitmap) as the geometry measured it.
void PictureSize(const ZuMenuButton *mb, ZuContentSize *s) {
    // An image wins over a bitmap when both are set. With neither, the sizes are left as they
    // were, so the caller must hand in a zeroed record.
    s->haveImage = mb->image != nullptr || mb->bitmap != None;
    if (mb->image != nullptr) {
        Zu_SizeOfImage(mb->image, &s->imageWidth, &s->imageHeight);
    } else if (mb->bitmap != None) {
        Zu_SizeOfBitmap(mb->core.display, mb->bitmap, &s->imageWidth, &s->imageHeight);
    }
}

}  // namespace

// Leaves the inset, the text layout and the sizes of text and bar in the record, where
// ZupDisplayMenuButton reads them. A change to text, font, padding or border must pass through
// here before the next redraw.
void ZupComputeMenuButtonGeometry(ZuMenuButton *mb) {
    Zu_Window zuwin = mb->core.zuwin;
    if (zuwin == nullptr) return;
    // Summed in 64 bits, so two huge option values cannot overflow before the clamp.
    long long inset = static_cast<long long>(mb->highlightWidth) + mb->borderWidth;
    mb->inset =
        static_cast<int>(std::clamp<long long>(inset, -ZU_CONTENT_MAX_SIZE, ZU_CONTENT_MAX_SIZE));
    ZuContentSize s;
    ZuContentMeasure(mb->core.display, mb->image, mb->bitmap, mb->compound, mb->zufont, mb->text,
                     mb->wrapLength, static_cast<Zu_Justify>(mb->justify), &mb->textLayout, &s);
    mb->textWidth = s.textWidth;
    mb->textHeight = s.textHeight;

    long long width, height;
    if (ZuContentIsCompound(mb->compound, s)) {
        int w, h;
        ZuContentCompoundSize(mb->compound, s, mb->padX, mb->padY, &w, &h);
        // An explicit size replaces the measured box and the padding is still added to it; zero or
        // less means the natural size.
        if (mb->width > 0) w = mb->width;
        if (mb->height > 0) h = mb->height;
        width = w + 2LL * mb->padX;
        height = h + 2LL * mb->padY;
    } else if (s.haveImage) {
        // A lone picture gets no padding, and the drawing passes pads of 0 to the anchor to match.
        width = mb->width > 0 ? mb->width : s.imageWidth;
        height = mb->height > 0 ? mb->height : s.imageHeight;
    } else {
        // For plain text the options count average characters and lines instead of pixels.
        width = mb->width > 0 ? ZuContentScale(mb->width, s.avgWidth) : s.textWidth;
        height = mb->height > 0 ? ZuContentScale(mb->height, s.fm.linespace) : s.textHeight;
        width += 2LL * mb->padX;
        height += 2LL * mb->padY;
    }

    // The bar's size from the screen's resolution: about 1.7 mm high and
    // 4 mm wide, with its height of room on either side.
    if (mb->indicatorOn) {
        Screen *screen = Zu_Screen(zuwin);
        // A server may report a width of 0 mm; the floor of 1 prevents a division by zero.
        long long px = WidthOfScreen(screen), mm = std::max(WidthMMOfScreen(screen), 1);
        // Tenths of a millimetre keep this in integers. A screen of 1920 pixels and 508 mm gives a
        // height of 32640 / 5080 = 6 and a width of 15 + 2 * 6 = 27.
        mb->indicatorHeight = ZuContentClampSize(17 * px / (10 * mm));
        mb->indicatorWidth = ZuContentClampSize(40 * px / (10 * mm) + 2LL * mb->indicatorHeight);
        width += mb->indicatorWidth;
    } else {
        // Zeroed so that the drawing can add indicatorWidth without asking whether the bar is on.
        mb->indicatorHeight = mb->indicatorWidth = 0;
    }
    Zu_GeometryRequest(zuwin, ZuContentClampSize(width + 2 * inset),
                       ZuContentClampSize(height + 2 * inset));
    Zu_SetInternalBorder(zuwin, mb->inset);
}

// Paints from back to front: background, content, stipple, bar, border, focus ring. The order
// matters, as the bar and the border would be greyed too if the stipple came after them.
void ZupDisplayMenuButton(void *recordPtr) {
    auto *mb = static_cast<ZuMenuButton *>(recordPtr);
    Zu_Window zuwin = mb->core.zuwin;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);

    GC gc = mb->normalTextGC;
    Zu_3DBorder border = mb->normalBorder;
    if (mb->state == ZU_STATE_DISABLED) {
        // With no disabled colour the normal GC stays, and the stipple further down does the
        // greying.
        if (mb->disabledFg != nullptr) gc = mb->disabledGC;
    } else if (mb->state == ZU_STATE_ACTIVE && !Zu_StrictMotif(zuwin)) {
        gc = mb->activeTextGC;
        border = mb->activeBorder;
    }

    ZuWindowBuffer buffer(zuwin, mb->normalTextGC);
    Drawable pixmap = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, pixmap, border, 0, 0, winW, winH, 0, ZU_RELIEF_FLAT);

    // Must start zeroed, because PictureSize writes no sizes when there is no picture.
    ZuContentSize s = {};
    PictureSize(mb, &s);
    // Taken from the last geometry pass and not measured again, so the size agrees with the stored
    // textLayout.
    s.textWidth = mb->textWidth;
    s.textHeight = mb->textHeight;
    s.haveText = s.textWidth != 0 && s.textHeight != 0;

    ZuContentDrawing d = {};
    d.zuwin = zuwin;
    d.drawable = pixmap;
    d.gc = gc;
    d.image = mb->image;
    d.bitmap = mb->bitmap;
    d.imageWidth = s.imageWidth;
    d.imageHeight = s.imageHeight;
    d.layout = mb->textLayout;
    d.underline = mb->underline;

    Zu_Anchor anchor = static_cast<Zu_Anchor>(mb->anchor);
    int x, y;
    XRectangle imageBox = {};
    if (ZuContentIsCompound(mb->compound, s)) {
        ZuContentOffsets o = MenuButtonCompoundOffsets(mb, s);
        // Content and bar room are anchored as one block with the content at its left, so centred
        // content sits half of indicatorWidth left of the middle.
        ZuComputeAnchor(anchor, zuwin, 0, 0, o.fullWidth + mb->indicatorWidth, o.fullHeight, &x,
                        &y);
        imageBox = ZuContentDrawPicture(d, x + o.imageX, y + o.imageY);
        ZuContentDrawText(d, x + o.textX, y + o.textY);
    } else if (s.haveImage) {
        ZuComputeAnchor(anchor, zuwin, 0, 0, s.imageWidth + mb->indicatorWidth, s.imageHeight, &x,
                        &y);
        imageBox = ZuContentDrawPicture(d, x, y);
    } else {
        ZuComputeAnchor(anchor, zuwin, mb->padX, mb->padY, s.textWidth + mb->indicatorWidth,
                        s.textHeight, &x, &y);
        ZuContentDrawText(d, x, y);
    }

    // The disabled look: a stipple of the background inside the border,
    // or over the image only when the text has a disabled colour.
    if (mb->state == ZU_STATE_DISABLED) {
        // Disabled buttons are filled from normalBorder, so this pixel matches the background
        // already painted.
        unsigned long pixel = Zu_3DBorderColor(mb->normalBorder)->pixel;
        int inset = mb->inset;
        if (mb->disabledFg == nullptr) {
            ZuContentStipple(zuwin, pixmap, &mb->stippleGC, &mb->gray, pixel, inset, inset,
                             winW - 2 * inset, winH - 2 * inset);
        } else if (mb->image != nullptr) {
            ZuContentStipple(zuwin, pixmap, &mb->stippleGC, &mb->gray, pixel, imageBox.x,
                             imageBox.y, imageBox.width, imageBox.height);
        }
    }

    if (mb->indicatorOn) {
        // A third of the height, rounded to nearest: 6 gives 2. A height of 1 would give 0, hence
        // the minimum.
        int barBorder = std::max(1, (mb->indicatorHeight + 1) / 3);
        // One bar height stays free on either side. In a window 120 wide with inset 3, height 6
        // and width 27, the bar runs from 96 to 111, 6 short of the inset edge at 117.
        Zu_Draw3DRectangle(
            zuwin, pixmap, border, winW - mb->inset - mb->indicatorWidth + mb->indicatorHeight,
            (winH - mb->indicatorHeight) / 2, mb->indicatorWidth - 2 * mb->indicatorHeight,
            mb->indicatorHeight, barBorder, ZU_RELIEF_RAISED);
    }

    int hw = mb->highlightWidth;
    if (mb->relief != ZU_RELIEF_FLAT) {
        Zu_Draw3DRectangle(zuwin, pixmap, border, hw, hw, winW - 2 * hw, winH - 2 * hw,
                           mb->borderWidth, mb->relief);
    }
    // The ring is painted without the focus too, in the other colour. Its width is part of the
    // inset either way, so a focus change does not move the content.
    if (hw > 0) {
        XColor *color = (mb->core.flags & ZU_WIDGET_GOT_FOCUS) ? mb->highlightColorPtr
                                                               : mb->highlightBgColorPtr;
        Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, pixmap), hw, pixmap);
    }
}
