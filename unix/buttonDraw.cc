// buttonDraw.cc -- the geometry and the drawing of labels, buttons, check
// and radio buttons on X: content placement, indicators, the press offset,
// default rings, the disabled stipple and the focus ring, drawn off-screen
// and copied to the window in one request.

#include "widgets/zuButtonInt.h"

namespace {

// The type has to be tested as well as indicatorOn, so labels and push buttons get no indicator
// whatever that field holds.
bool HasIndicator(const ZuButton *b) {
    return (b->type == TYPE_CHECK_BUTTON || b->type == TYPE_RADIO_BUTTON) && b->indicatorOn;
}

// The indicator beside a picture (alone or with text) is a share of the
// content's height.
void PictureIndicator(ZuButton *b, int height) {
    // Without an indicator, both fields keep the zeros that ZupComputeButtonGeometry stored just
    // before, and no strip is reserved.
    if (!HasIndicator(b)) return;
    b->indicatorSpace = height;
    // Multiplying before dividing keeps the integer share: a height of 20 gives 13 for a check
    // button and 15 for a radio button.
    b->indicatorDiameter = b->type == TYPE_CHECK_BUTTON ? height * 65 / 100 : height * 75 / 100;
}

// ButtonCompoundOffsets --
//   Where picture and text of a compound lie in their common box: stacked
//   or side by side with the pad between them, each centred across the
//   other direction; "center" centres both.
ZuContentOffsets ButtonCompoundOffsets(const ZuButton *b, const ZuContentSize &s) {
    ZuContentOffsets o = {};
    // Uses the same helper and pads as ZupComputeButtonGeometry, so the box placed here matches
    // the size that was measured.
    ZuContentCompoundSize(b->compound, s, b->padX, b->padY, &o.fullWidth, &o.fullHeight);
    int iw = s.imageWidth, ih = s.imageHeight, tw = s.textWidth, th = s.textHeight;
    // Centring in both directions is the default, and the switch then overrides only the direction
    // in which the parts are stacked. With the picture on top, 16 pixels high and padY 2, the text
    // starts at y 18.
    o.imageX = (o.fullWidth - iw) / 2;
    o.textX = (o.fullWidth - tw) / 2;
    o.imageY = (o.fullHeight - ih) / 2;
    o.textY = (o.fullHeight - th) / 2;
    switch (b->compound) {
    case ZU_COMPOUND_TOP:
        o.imageY = 0;
        o.textY = ih + b->padY;
        break;
    case ZU_COMPOUND_BOTTOM:
        o.textY = 0;
        o.imageY = th + b->padY;
        break;
    case ZU_COMPOUND_LEFT:
        o.imageX = 0;
        o.textX = iw + b->padX;
        break;
    case ZU_COMPOUND_RIGHT:
        o.textX = 0;
        o.imageX = tw + b->padX;
        break;
    default: break;
    }
    return o;
}

// The image drawn: the select image when selected, the tristate image in
// the tristate, when they exist; else the image. They stand in for an
// image only: a bitmap stays a bitmap.
Zu_Image ShownImage(const ZuButton *b) {
    if (b->image == nullptr) return nullptr;
    // Selected is tested before tristate, so it wins if both flags are set; a missing special
    // image falls through to the next choice.
    if ((b->flags & ZU_BUTTON_SELECTED) && b->selectImage) return b->selectImage;
    if ((b->flags & ZU_BUTTON_TRISTATE) && b->tristateImage) return b->tristateImage;
    return b->image;
}

}  // namespace

void ZupComputeButtonGeometry(ZuButton *b) {
    Zu_Window zuwin = b->core.zuwin;
    if (zuwin == nullptr) return;
    // Summed in long long so that large option values cannot overflow an int before
    // ZuContentClampSize brings the result back into range.
    long long inset = static_cast<long long>(b->highlightWidth) + b->borderWidth;
    // Five pixels are the 2 + 1 + 2 bands of the default ring in ZupDisplayButton. They are
    // reserved for the normal state too, so switching between normal and active does not change
    // the requested size.
    if (b->defaultState != DEFAULT_DISABLED) inset += 5;
    b->inset = ZuContentClampSize(inset);
    // Cleared first because the branches below set these only when there is an indicator; values
    // from an earlier configuration would otherwise survive.
    b->indicatorSpace = 0;
    b->indicatorDiameter = 0;

    ZuContentSize s;
    // The layout and the text size stay in the record, because ZupDisplayButton draws from them
    // without measuring again. This function must therefore run after a change of text, font or
    // wrap length and before the next redraw.
    ZuContentMeasure(b->core.display, b->image, b->bitmap, b->compound, b->zufont,
                     b->textPtr ? Tcl_GetString(b->textPtr) : "", b->wrapLength,
                     static_cast<Zu_Justify>(b->justify), &b->textLayout, &s);
    b->textWidth = s.textWidth;
    b->textHeight = s.textHeight;

    long long width, height;
    if (ZuContentIsCompound(b->compound, s)) {
        int w, h;
        ZuContentCompoundSize(b->compound, s, b->padX, b->padY, &w, &h);
        // With a picture present, a positive width or height is in pixels and replaces the
        // measured size; zero or less keeps the measured one.
        if (b->width > 0) w = b->width;
        if (b->height > 0) h = b->height;
        // Runs after the override, so the indicator follows the requested height rather than the
        // natural one.
        PictureIndicator(b, h);
        width = w + 2LL * b->padX;
        height = h + 2LL * b->padY;
    } else if (s.haveImage) {
        int w = b->width > 0 ? b->width : s.imageWidth;
        int h = b->height > 0 ? b->height : s.imageHeight;
        PictureIndicator(b, h);
        // A picture alone gets no padding; the anchor call for this case in ZupDisplayButton
        // passes zero pads to match.
        width = w;
        height = h;
    } else {
        // For text alone the options count average characters and lines, so they are scaled by the
        // font's metrics instead of being taken as pixels.
        int w = b->width > 0 ? ZuContentScale(b->width, s.avgWidth) : s.textWidth;
        int h = b->height > 0 ? ZuContentScale(b->height, s.fm.linespace) : s.textHeight;
        if (HasIndicator(b)) {
            int diameter = s.fm.linespace;
            if (b->type == TYPE_CHECK_BUTTON) diameter = diameter * 80 / 100;
            b->indicatorDiameter = diameter;
            // The extra average character is the gap between indicator and text. With a linespace
            // of 15 and an average width of 7, a check button gets diameter 12 and space 19, a
            // radio button 15 and 22.
            b->indicatorSpace = diameter + s.avgWidth;
        }
        width = w + 2LL * b->padX;
        height = h + 2LL * b->padY;
    }
    // Room for the press offset.
    if (b->type == TYPE_BUTTON && !Zu_StrictMotif(zuwin)) {
        // Two pixels cover the full travel of the content, from shift 0 when raised to shift 2
        // when sunken.
        width += 2;
        height += 2;
    }
    // The indicator widens the request but never heightens it. A check button with text 40 wide,
    // padX 3, inset 2 and indicator space 19 asks for 40 + 6 + 19 + 4 = 69 pixels.
    Zu_GeometryRequest(zuwin, ZuContentClampSize(width + b->indicatorSpace + 2 * inset),
                       ZuContentClampSize(height + 2 * inset));
    Zu_SetInternalBorder(zuwin, b->inset);
}

void ZupDisplayButton(void *recordPtr) {
    auto *b = static_cast<ZuButton *>(recordPtr);
    Zu_Window zuwin = b->core.zuwin;
    Display *display = b->core.display;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    bool strict = Zu_StrictMotif(zuwin) != 0;
    bool toggle = b->type == TYPE_CHECK_BUTTON || b->type == TYPE_RADIO_BUTTON;
    bool selected = (b->flags & ZU_BUTTON_SELECTED) != 0;

    // Colours for the state.
    GC gc;
    Zu_3DBorder border;
    // Disabled colours are used only when a disabledFg exists. Otherwise the last branch picks the
    // normal ones, and the stipple further down greys the whole window.
    if (b->state == ZU_STATE_DISABLED && b->disabledFg != nullptr) {
        gc = b->disabledGC;
        border = b->normalBorder;
    } else if (b->state == ZU_STATE_ACTIVE && !strict) {
        gc = b->activeTextGC ? b->activeTextGC : b->normalTextGC;
        border = b->activeBorder;
    } else {
        gc = b->normalTextGC;
        border = b->normalBorder;
    }
    // The selected colour replaces whichever border the state chose, even the active one. The flag
    // is kept because the stipple must later use the same background.
    bool selectColoured = toggle && !b->indicatorOn && selected && b->selectBorder != nullptr;
    if (selectColoured) border = b->selectBorder;

    // An indicatorless check or radio button shows its state in its relief.
    int relief = b->relief;
    if (toggle && !b->indicatorOn) {
        // Selected always looks sunken. When not selected, offRelief applies unless relief equals
        // overRelief, in which case the current relief is left in place.
        if (selected) {
            relief = ZU_RELIEF_SUNKEN;
        } else if (b->relief != b->overRelief) {
            relief = b->offRelief;
        }
    }
    int offset = b->type == TYPE_BUTTON && !strict ? 1 : 0;

    ZuWindowBuffer buffer(zuwin, b->copyGC);
    Drawable pixmap = buffer.drawable();
    // Filled flat and without an edge; the real relief is drawn after the content, so it lies on
    // top of anything that reaches the edge.
    Zu_Fill3DRectangle(zuwin, pixmap, border, 0, 0, winW, winH, 0, ZU_RELIEF_FLAT);

    // The content, placed by the anchor.
    ZuContentSize s;
    s.haveImage = b->image != nullptr || b->bitmap != None;
    s.imageWidth = s.imageHeight = 0;
    if (b->image != nullptr) {
        // Measures the plain image, not the one ShownImage picks, so the content keeps its place
        // when the select or tristate image is swapped in.
        Zu_SizeOfImage(b->image, &s.imageWidth, &s.imageHeight);
    } else if (b->bitmap != None) {
        Zu_SizeOfBitmap(display, b->bitmap, &s.imageWidth, &s.imageHeight);
    }
    s.textWidth = b->textWidth;
    s.textHeight = b->textHeight;
    s.haveText = s.textWidth != 0 && s.textHeight != 0;

    ZuContentDrawing d = {};
    d.zuwin = zuwin;
    d.drawable = pixmap;
    d.gc = gc;
    d.image = ShownImage(b);
    d.bitmap = b->bitmap;
    d.imageWidth = s.imageWidth;
    d.imageHeight = s.imageHeight;
    d.clipImage = true;
    d.layout = b->textLayout;
    d.underline = b->underline;

    int pressX = 0;
    // With offset 1 the content shifts right and down by 0 when raised, 2 when sunken and 1 for
    // other reliefs. With offset 0 it never moves.
    if (relief == ZU_RELIEF_SUNKEN) {
        pressX = 2 * offset;
    } else if (relief != ZU_RELIEF_RAISED) {
        pressX = offset;
    }

    int x, y;
    bool imageShown = false;
    XRectangle imageBox = {};
    if (ZuContentIsCompound(b->compound, s)) {
        ZuContentOffsets o = ButtonCompoundOffsets(b, s);
        // Indicator strip and content are anchored as one box; x then skips the strip, so it marks
        // the left edge of the content.
        ZuComputeAnchor(static_cast<Zu_Anchor>(b->anchor), zuwin, b->padX, b->padY,
                        o.fullWidth + b->indicatorSpace, o.fullHeight, &x, &y);
        x += b->indicatorSpace + pressX;
        y += pressX;
        imageBox = ZuContentDrawPicture(d, x + o.imageX, y + o.imageY);
        // Stays false for a bitmap, which therefore gets no stipple of its own when a disabledFg
        // exists.
        imageShown = d.image != nullptr;
        ZuContentDrawText(d, x + o.textX, y + o.textY);
    } else if (s.haveImage) {
        ZuComputeAnchor(static_cast<Zu_Anchor>(b->anchor), zuwin, 0, 0,
                        s.imageWidth + b->indicatorSpace, s.imageHeight, &x, &y);
        x += b->indicatorSpace + pressX;
        y += pressX;
        imageBox = ZuContentDrawPicture(d, x, y);
        imageShown = d.image != nullptr;
    } else {
        ZuComputeAnchor(static_cast<Zu_Anchor>(b->anchor), zuwin, b->padX, b->padY,
                        s.textWidth + b->indicatorSpace, s.textHeight, &x, &y);
        x += b->indicatorSpace + pressX;
        y += pressX;
        ZuContentDrawText(d, x, y);
    }

    // The stored diameter only decides whether to draw; it is not passed on, and the indicator
    // picture has its own size.
    if (HasIndicator(b) && b->indicatorDiameter > 2 * b->borderWidth) {
        XColor *selectColor = b->selectBorder ? Zu_3DBorderColor(b->selectBorder) : nullptr;
        int on = selected ? 1 : (b->flags & ZU_BUTTON_TRISTATE) ? 2 : 0;
        // The centre lies half the strip left of the content: x 30 with space 20 gives 20.
        // Vertically it is the middle of the window, whatever the anchor.
        ZupDrawCheckIndicator(zuwin, display, pixmap, x - b->indicatorSpace / 2, winH / 2, border,
                              b->normalFg, selectColor, b->disabledFg, on,
                              b->state == ZU_STATE_DISABLED,
                              b->type == TYPE_CHECK_BUTTON ? ZU_CHECK_BUTTON : ZU_RADIO_BUTTON);
    }

    // The disabled look: a stipple of the background over everything, or
    // over the image only when the text has a disabled colour of its own.
    if (b->state == ZU_STATE_DISABLED && (b->disabledFg == nullptr || imageShown)) {
        Zu_3DBorder under = selectColoured ? b->selectBorder : b->normalBorder;
        unsigned long pixel = Zu_3DBorderColor(under)->pixel;
        if (b->disabledFg == nullptr) {
            ZuContentStipple(zuwin, pixmap, &b->stippleGC, &b->gray, pixel, 0, 0, winW, winH);
        } else {
            ZuContentStipple(zuwin, pixmap, &b->stippleGC, &b->gray, pixel, imageBox.x, imageBox.y,
                             imageBox.width, imageBox.height);
        }
    }

    // Default ring and border.
    if (relief != ZU_RELIEF_FLAT) {
        // Starts inside the focus ring and moves inward past each band. With highlightWidth 1 the
        // active bands start at 1, 3 and 4, and the border at 6.
        int inset = b->highlightWidth;
        if (b->defaultState == DEFAULT_ACTIVE) {
            Zu_Draw3DRectangle(zuwin, pixmap, b->highlightBorder, inset, inset, winW - 2 * inset,
                               winH - 2 * inset, 2, ZU_RELIEF_FLAT);
            inset += 2;
            Zu_Draw3DRectangle(zuwin, pixmap, b->highlightBorder, inset, inset, winW - 2 * inset,
                               winH - 2 * inset, 1, ZU_RELIEF_SUNKEN);
            inset++;
            Zu_Draw3DRectangle(zuwin, pixmap, b->highlightBorder, inset, inset, winW - 2 * inset,
                               winH - 2 * inset, 2, ZU_RELIEF_FLAT);
            inset += 2;
        } else if (b->defaultState == DEFAULT_NORMAL) {
            // No ring is visible here, but the flat band takes the same five pixels, so the border
            // starts where it does in the active state.
            Zu_Draw3DRectangle(zuwin, pixmap, b->highlightBorder, 0, 0, winW, winH, 5,
                               ZU_RELIEF_FLAT);
            inset += 5;
        }
        Zu_Draw3DRectangle(zuwin, pixmap, border, inset, inset, winW - 2 * inset, winH - 2 * inset,
                           b->borderWidth, relief);
    }

    // Focus ring.
    if (b->highlightWidth > 0) {
        // Without the focus the ring is painted in the flat highlight background; its width stays
        // reserved, so nothing moves when the focus arrives.
        GC ringGC = (b->core.flags & ZU_WIDGET_GOT_FOCUS)
                        ? Zu_GCForColor(b->highlightColorPtr, pixmap)
                        : Zu_3DBorderGC(zuwin, b->highlightBorder, ZU_3D_FLAT_GC);
        if (b->defaultState == DEFAULT_NORMAL) {
            // The flat band fills the outer five pixels in this state, so the focus ring goes
            // inside it, right against the border.
            ZuDrawInsetFocusHighlight(zuwin, ringGC, b->highlightWidth, pixmap, 5);
        } else {
            Zu_DrawFocusHighlight(zuwin, ringGC, b->highlightWidth, pixmap);
        }
    }
}
