// menuDraw.cc -- drawing one menu entry on X: its background, the label
// with its picture, the accelerator or the cascade arrow, the check or
// radio indicator, separators and the tear-off line.

#include "widgets/zuMenuInt.h"

namespace {

// Everything one entry is drawn with.
struct EntryLook {
    Zu_Window zuwin;
    Display *display;
    Drawable d;
    GC gc;
    Zu_3DBorder border;        // the entry's background
    // The cascade arrow is filled with this border even when the entry is not active.
    Zu_3DBorder activeBorder;  // the normal border under strict Motif
    XColor *indicatorColor;
    XColor *disableColor;  // the menu's disabled foreground, or NULL
    // Set when the menu's active index is this entry; it selects the background and the
    // indicator's border.
    bool active;
    bool menubar;
};

// A raised line one pixel thick across a separator or a tear-off dash.
void RaisedLine(const EntryLook &look, int x1, int x2, int y) {
    XPoint points[2] = {{static_cast<short>(x1), static_cast<short>(y)},
                        {static_cast<short>(x2), static_cast<short>(y)}};
    Zu_Draw3DPolygon(look.zuwin, look.d, look.border, points, 2, 1, ZU_RELIEF_RAISED);
}

// True when a cascade leading to this menu is disabled: the menu then
// shows its entries in the disabled colour.
bool CascadeDisabled(const ZuMenu *menuPtr) {
    if (menuPtr->menuRefPtr == nullptr) return false;
    // One disabled parent is enough, even when other cascades leading to the same menu are
    // enabled.
    for (ZuMenuEntry *e = menuPtr->menuRefPtr->parentCascadePtr; e; e = e->nextCascadePtr) {
        if (e->state == ZU_ENTRY_DISABLED) return true;
    }
    return false;
}

// Picks the picture, works out offsets for picture and text from the compound mode, draws both,
// then lays the disabled stipple over them. In a menubar y and height arrive already inset by 3
// pixels at top and bottom, while fullY and fullHeight still span the whole entry, which the
// stipple has to cover.
void DrawLabel(ZuMenuEntry *mePtr, const EntryLook &look, Zu_Font font, const Zu_FontMetrics &fm,
               int x, int y, int width, int height, int fullY, int fullHeight) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    int indicatorSpace = mePtr->indicatorSpace;
    // The 5 is half of the 10 pixels that ZupComputeMenubarGeometry adds to an entry's width, so
    // the label has equal room on both sides.
    int left = x + indicatorSpace + menuPtr->activeBorderWidth + (look.menubar ? 5 : 0);

    Zu_Image image = mePtr->image;
    // The select image replaces the normal one before anything is measured, so the offsets and the
    // stippled area follow the picture actually shown.
    if ((mePtr->entryFlags & ZU_ENTRY_SELECTED) && mePtr->selectImage != nullptr) {
        image = mePtr->selectImage;
    }
    int iw = 0, ih = 0;
    bool havePicture = false;
    Pixmap bitmap = None;
    if (image != nullptr) {
        Zu_SizeOfImage(image, &iw, &ih);
        havePicture = true;
    } else if (mePtr->bitmapPtr != nullptr) {
        bitmap = Zu_GetBitmapFromObj(look.zuwin, mePtr->bitmapPtr);
        // A bitmap that cannot be had leaves havePicture false, and the entry falls back to its
        // text.
        if (bitmap != None) {
            Zu_SizeOfBitmap(look.display, bitmap, &iw, &ih);
            havePicture = true;
        }
    }
    const char *label = mePtr->labelPtr ? Tcl_GetString(mePtr->labelPtr) : "";

    // Where picture and text go relative to each other.
    int imageX = 0, imageY = 0, textX = 0, textY = 0;
    // With ZU_COMPOUND_NONE the offsets stay 0 and the text is skipped further down, so the
    // picture stands alone.
    if (havePicture && mePtr->compound != ZU_COMPOUND_NONE) {
        int tw = mePtr->labelLength > 0 ? Zu_TextWidth(font, label, mePtr->labelLength) : 0;
        // The narrower of the two is centred on the wider, so at least one offset is 0: text 40
        // wide with a picture 16 wide gives imageX 12 and textX 0.
        int centredImageX = std::max(tw - iw, 0) / 2;
        int centredTextX = (std::max(iw, tw) - tw) / 2;
        switch (mePtr->compound) {
        case ZU_COMPOUND_BOTTOM:
            // Offsets are from the entry's vertical middle. With linespace 14 and a picture 16
            // high, imageY is 9 and textY is -8: the text spans -15 to -1 and the picture 1 to 17.
            // That is 32 pixels with a gap of 2, the same total as GetMenuLabelGeometry reserves,
            // so the two must change together.
            imageY = fm.linespace / 2 + 2;
            textY = -ih / 2;
            imageX = centredImageX;
            textX = centredTextX;
            break;
        case ZU_COMPOUND_TOP:
            imageY = -fm.linespace / 2;
            textY = ih / 2 + 2;
            imageX = centredImageX;
            textX = centredTextX;
            break;
        case ZU_COMPOUND_CENTER:
            imageX = centredImageX;
            textX = centredTextX;
            break;
        case ZU_COMPOUND_LEFT:
            // Here the room on the left holds the indicator, so the picture has to start after it.
            if (mePtr->type == ZU_CHECK_BUTTON_ENTRY || mePtr->type == ZU_RADIO_BUTTON_ENTRY) {
                imageX = 0;
                textX = iw + 2;
            } else {
                // Other entries let the picture use the empty indicator room. With a room of 20, a
                // picture 16 wide fits inside and textX is 0, in line with the other labels; one
                // 30 wide ends at 10, so the text starts at 12.
                imageX = -indicatorSpace;
                textX = std::max(iw - indicatorSpace + 2, 0);
            }
            break;
        case ZU_COMPOUND_RIGHT:
            imageX = tw + 2;
            textX = 0;
            break;
        default: break;
        }
    }

    int pictureX = left + imageX, pictureY = y + imageY + (height - ih) / 2;
    if (havePicture) {
        ZuContentDrawing picture = {look.zuwin, look.d, look.gc, image,   bitmap,
                                    iw,         ih,     false,   nullptr, -1};
        ZuContentDrawPicture(picture, pictureX, pictureY);
    }
    if ((!havePicture || mePtr->compound != ZU_COMPOUND_NONE) && mePtr->labelLength > 0) {
        // Centres the ascent plus descent in the height: for height 20, ascent 11 and descent 3
        // the baseline is 14 below y, leaving 3 pixels above and below.
        int baseline = y + textY + (height + fm.ascent - fm.descent) / 2;
        Zu_DrawChars(look.display, look.d, look.gc, font, label, mePtr->labelLength, left + textX,
                     baseline);
        // The underline index counts characters, but Zu_UnderlineChars is given byte offsets, so
        // the index is converted through the UTF-8 text: index 1 in "Öffnen" becomes bytes 2 to 3.
        // An index outside the label draws nothing.
        if (mePtr->underline >= 0 &&
            mePtr->underline < Tcl_NumUtfChars(label, mePtr->labelLength)) {
            const char *first = Tcl_UtfAtIndex(label, mePtr->underline);
            const char *after = Tcl_UtfNext(first);
            Zu_UnderlineChars(look.display, look.d, look.gc, font, label, left + textX, baseline,
                              static_cast<int>(first - label), static_cast<int>(after - label));
        }
    }

    // The disabled look: the whole entry through the stipple, or only the
    // picture when the text has a disabled colour of its own.
    if (mePtr->state == ZU_ENTRY_DISABLED) {
        if (menuPtr->disabledFgPtr == nullptr) {
            GC stipple = mePtr->disabledGC ? mePtr->disabledGC : menuPtr->disabledGC;
            // The sizes are cast to unsigned for X, where a negative value would turn into a huge
            // one.
            if (width > 0 && fullHeight > 0) {
                XFillRectangle(look.display, look.d, stipple, x, fullY,
                               static_cast<unsigned>(width), static_cast<unsigned>(fullHeight));
            }
        } else if (havePicture && iw > 0 && ih > 0) {
            XFillRectangle(look.display, look.d, menuPtr->disabledImageGC, pictureX, pictureY,
                           static_cast<unsigned>(iw), static_cast<unsigned>(ih));
        }
    }
}

// Draws the arrow of a cascade or the accelerator text of another entry, never both: an
// accelerator set on a cascade is not shown.
void DrawAccelerator(ZuMenuEntry *mePtr, const EntryLook &look, Zu_Font font,
                     const Zu_FontMetrics &fm, int x, int y, int width, int height, int drawArrow) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    if (look.menubar) return;
    if (mePtr->type == ZU_CASCADE_ENTRY) {
        if (!drawArrow) return;
        // The arrow's tip lies at r, inside both borders, with its base 8 pixels to the left and
        // 10 high. At height 20 it spans y + 5 to y + 15, with the tip at y + 10.
        int r = x + width - menuPtr->borderWidth - menuPtr->activeBorderWidth;
        int t = y + (height - 10) / 2;
        XPoint points[3] = {{static_cast<short>(r - 8), static_cast<short>(t)},
                            {static_cast<short>(r - 8), static_cast<short>(t + 10)},
                            {static_cast<short>(r), static_cast<short>(t + 5)}};
        int relief = menuPtr->postedCascade == mePtr ? ZU_RELIEF_SUNKEN : ZU_RELIEF_RAISED;
        Zu_Fill3DPolygon(look.zuwin, look.d, look.activeBorder, points, 3, 2, relief);
    } else if (mePtr->accelLength > 0) {
        // CloseColumn gives every entry of a column the same labelWidth and indicatorSpace, so the
        // accelerators line up whatever the length of their own labels.
        int left = x + menuPtr->activeBorderWidth + mePtr->labelWidth + mePtr->indicatorSpace;
        int baseline = y + (height + fm.ascent - fm.descent) / 2;
        Zu_DrawChars(look.display, look.d, look.gc, font, Tcl_GetString(mePtr->accelPtr),
                     mePtr->accelLength, left, baseline);
    }
}

void DrawIndicator(ZuMenuEntry *mePtr, const EntryLook &look, int x, int y, int height) {
    bool check = mePtr->type == ZU_CHECK_BUTTON_ENTRY;
    // The same test as in GetMenuIndicatorGeometry, which reserves the indicator's room; if they
    // differed, the indicator could be drawn over the label.
    if (!(check || mePtr->type == ZU_RADIO_BUTTON_ENTRY) || !mePtr->indicatorOn ||
        mePtr->hideMargin) {
        return;
    }
    ZuMenu *menuPtr = mePtr->menuPtr;
    Zu_3DBorder border = look.active ? look.activeBorder : look.border;
    int cx = x + menuPtr->activeBorderWidth + 2 + mePtr->indicatorSpace / 2;
    int cy = y + height / 2;
    ZupDrawCheckIndicator(look.zuwin, look.display, look.d, cx, cy, border, look.indicatorColor,
                          Zu_3DBorderColor(border), look.disableColor,
                          (mePtr->entryFlags & ZU_ENTRY_SELECTED) ? 1 : 0,
                          mePtr->state == ZU_ENTRY_DISABLED, check ? ZU_CHECK_MENU : ZU_RADIO_MENU);
}

}  // namespace

// Resolves colours, borders and GC into one EntryLook, fills the background and then draws the
// parts over it. The geometry code must have run first, since the parts are placed by the
// indicatorSpace and labelWidth it stores in the entry.
void ZupDrawMenuEntry(ZuMenuEntry *mePtr, Drawable d, Zu_Font font, const Zu_FontMetrics *fmPtr,
                      int x, int y, int width, int height, int strictMotif, int drawArrow) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    Zu_Window zuwin = menuPtr->core.zuwin;
    EntryLook look;
    look.zuwin = zuwin;
    look.display = Zu_Display(zuwin);
    look.d = d;
    look.active = menuPtr->active == mePtr->index;
    look.menubar = menuPtr->menuType == ZU_MENU_MENUBAR;
    look.disableColor =
        menuPtr->disabledFgPtr ? Zu_GetColorFromObj(zuwin, menuPtr->disabledFgPtr) : nullptr;
    // Active wins over disabled, except under strict Motif, where an active entry keeps its
    // disabled or normal text GC. Without a disabled colour a disabled entry is drawn with the
    // normal GC, and DrawLabel stipples it afterwards. In each case the entry's own GC goes before
    // the menu's.
    if (look.active && !strictMotif) {
        look.gc = mePtr->activeGC ? mePtr->activeGC : menuPtr->activeGC;
    } else if ((mePtr->state == ZU_ENTRY_DISABLED || CascadeDisabled(menuPtr)) &&
               look.disableColor != nullptr) {
        look.gc = mePtr->disabledGC ? mePtr->disabledGC : menuPtr->disabledGC;
    } else {
        look.gc = mePtr->textGC ? mePtr->textGC : menuPtr->textGC;
    }
    look.indicatorColor = Zu_GetColorFromObj(
        zuwin, mePtr->indicatorFgPtr ? mePtr->indicatorFgPtr : menuPtr->indicatorFgPtr);
    look.border =
        Zu_Get3DBorderFromObj(zuwin, mePtr->borderPtr ? mePtr->borderPtr : menuPtr->borderPtr);
    look.activeBorder = strictMotif ? look.border
                                    : Zu_Get3DBorderFromObj(zuwin, mePtr->activeBorderPtr
                                                                       ? mePtr->activeBorderPtr
                                                                       : menuPtr->activeBorderPtr);

    if (look.active) {
        int relief = ZU_RELIEF_RAISED;
        // In a menubar the active entry looks raised only while its cascade is posted.
        if (look.menubar && menuPtr->postedCascade != mePtr) relief = ZU_RELIEF_FLAT;
        Zu_Fill3DRectangle(zuwin, d, look.activeBorder, x, y, width, height,
                           menuPtr->activeBorderWidth, relief);
    } else {
        Zu_Fill3DRectangle(zuwin, d, look.border, x, y, width, height, 0, ZU_RELIEF_FLAT);
    }

    // Saved before the menubar inset below, which comes after the background fill so that the fill
    // still covers the whole entry.
    int fullY = y, fullHeight = height;
    if (look.menubar) {
        y += 3;
        height -= 6;
    }
    switch (mePtr->type) {
    case ZU_SEPARATOR_ENTRY:
        if (!look.menubar) RaisedLine(look, x, x + width - 1, y + height / 2);
        break;
    case ZU_TEAROFF_ENTRY:
        // Only a normal menu shows the dashed line; for other types ZupComputeStandardMenuGeometry
        // leaves no line height for it.
        if (menuPtr->menuType == ZU_MENU_NORMAL) {
            for (int start = x; start < width - 1; start += 12) {
                int end = std::min(start + 6, width - 1);
                RaisedLine(look, start, end, y + height / 2);
            }
        }
        break;
    default:
        DrawLabel(mePtr, look, font, *fmPtr, x, y, width, height, fullY, fullHeight);
        DrawAccelerator(mePtr, look, font, *fmPtr, x, y, width, height, drawArrow);
        DrawIndicator(mePtr, look, x, y, height);
        break;
    }
}
