// menuGeometry.cc -- where the entries of a menu lie: columns for ordinary
// and torn-off menus, wrapping rows for menubars.
//
// The arithmetic follows the look of the toolkit's menus on X exactly
// (the margins of 2 pixels, the width of "M" after labels when a column
// has accelerators, the 10 pixels around menubar entries), so layouts can
// be computed by hand from the font metrics.

#include "widgets/zuMenuInt.h"

namespace {

// Positions and sizes are kept well inside an int: a menu with absurd
// borders or labels gets an absurd but finite layout (the window itself is
// cut to what X allows).
constexpr long long kLimit = 0x3fffffff;
int Cap(long long v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); }

// The size of an entry's label: its picture and its text as -compound
// puts them together.
void GetMenuLabelGeometry(const ZuMenuEntry *mePtr, Zu_Font font, const Zu_FontMetrics &fm,
                          int *widthPtr, int *heightPtr) {
    bool havePicture;
    int width, height;
    ZuMenuEntryImageSize(mePtr, &havePicture, &width, &height);
    if (!(havePicture && mePtr->compound == ZU_COMPOUND_NONE)) {
        if (mePtr->labelPtr != nullptr) {
            int textWidth = Zu_TextWidth(font, Tcl_GetString(mePtr->labelPtr), mePtr->labelLength);
            if (havePicture) {
                switch (mePtr->compound) {
                case ZU_COMPOUND_TOP:
                case ZU_COMPOUND_BOTTOM:
                    width = std::max(width, textWidth);
                    height += fm.linespace + 2;
                    break;
                case ZU_COMPOUND_LEFT:
                case ZU_COMPOUND_RIGHT:
                    height = std::max(height, fm.linespace);
                    width += textWidth + 2;
                    break;
                case ZU_COMPOUND_CENTER:
                    height = std::max(height, fm.linespace);
                    width = std::max(width, textWidth);
                    break;
                default: break;
                }
            } else {
                width = textWidth;
                height = fm.linespace;
            }
        } else {
            height = fm.linespace;
        }
    }
    *widthPtr = width;
    *heightPtr = height + 1;
}

// The room the indicator of a check or radio entry takes beside the label,
// for an entry as high as entryHeight; other entries take the menu's
// border width. Also keeps the indicator's own size in the entry.
void GetMenuIndicatorGeometry(ZuMenuEntry *mePtr, int entryHeight, int *widthPtr, int *heightPtr) {
    bool check = mePtr->type == ZU_CHECK_BUTTON_ENTRY;
    if ((check || mePtr->type == ZU_RADIO_BUTTON_ENTRY) && mePtr->indicatorOn &&
        !mePtr->hideMargin) {
        bool havePicture;
        int w, h;
        ZuMenuEntryImageSize(mePtr, &havePicture, &w, &h);
        if (havePicture) {
            *widthPtr = 14 * entryHeight / 10;
            *heightPtr = entryHeight;
            mePtr->platformEntryData = (check ? 65 : 75) * entryHeight / 100;
        } else {
            *widthPtr = *heightPtr = entryHeight;
            mePtr->platformEntryData = (check ? 80 : 100) * entryHeight / 100;
        }
        return;
    }
    *widthPtr = mePtr->menuPtr->borderWidth;
    *heightPtr = 0;
}

// The metrics of the font an entry is drawn in.
Zu_Font EntryMetrics(const ZuMenuEntry *mePtr, Zu_Font menuFont, const Zu_FontMetrics &menuMetrics,
                     Zu_FontMetrics *fmPtr) {
    if (mePtr->fontPtr == nullptr) {
        *fmPtr = menuMetrics;
        return menuFont;
    }
    Zu_Font font = ZuMenuEntryFont(mePtr);
    Zu_GetFontMetrics(font, fmPtr);
    return font;
}

// A column of entries is done: each gets the column's sizes.
void CloseColumn(ZuMenu *menuPtr, int first, int end, int x, int indicatorSpace, int labelWidth,
                 int accelWidth, int accelSpace, bool last) {
    if (accelWidth != 0) labelWidth = Cap(static_cast<long long>(labelWidth) + accelSpace);
    int abw = menuPtr->activeBorderWidth;
    for (int j = first; j < end; j++) {
        ZuMenuEntry *mePtr = menuPtr->entries[j];
        mePtr->indicatorSpace = indicatorSpace;
        mePtr->labelWidth = labelWidth;
        mePtr->width =
            Cap(static_cast<long long>(indicatorSpace) + labelWidth + accelWidth + 2LL * abw);
        mePtr->x = x;
        if (last) {
            mePtr->entryFlags |= ZU_ENTRY_LAST_COLUMN;
        } else {
            mePtr->entryFlags &= ~ZU_ENTRY_LAST_COLUMN;
        }
    }
}

// Places entries first..end-1 of a menubar side by side from x = bw,
// their bottoms on the row's bottom; the help cascade keeps its place.
void PlaceRow(ZuMenu *menuPtr, int first, int end, int y, int rowHeight, const ZuMenuEntry *help) {
    int x = menuPtr->borderWidth;
    for (int j = first; j < end; j++) {
        ZuMenuEntry *mePtr = menuPtr->entries[j];
        if (mePtr == help) continue;
        mePtr->x = x;
        mePtr->y = y + rowHeight - mePtr->height;
        x = Cap(static_cast<long long>(x) + mePtr->width);
    }
}

}  // namespace

void ZupComputeStandardMenuGeometry(ZuMenu *menuPtr) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr) return;
    int bw = menuPtr->borderWidth, abw = menuPtr->activeBorderWidth;
    Zu_Font menuFont = Zu_GetFontFromObj(zuwin, menuPtr->fontPtr);
    Zu_FontMetrics menuMetrics;
    Zu_GetFontMetrics(menuFont, &menuMetrics);
    int accelSpace = Zu_TextWidth(menuFont, "M", 1);
    bool normal = menuPtr->menuType == ZU_MENU_NORMAL;

    long long x = bw, y = bw, maxY = 0;
    int indicatorSpace = 0, labelWidth = 0, accelWidth = 0;
    int columnStart = 0;
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        if (i > 0 && mePtr->columnBreak) {
            CloseColumn(menuPtr, columnStart, i, Cap(x), indicatorSpace, labelWidth, accelWidth,
                        accelSpace, false);
            x += menuPtr->entries[columnStart]->width;
            indicatorSpace = labelWidth = accelWidth = 0;
            columnStart = i;
            y = bw;
        }
        Zu_FontMetrics fm;
        Zu_Font font = EntryMetrics(mePtr, menuFont, menuMetrics, &fm);
        int margin = mePtr->hideMargin ? 0 : 2;
        if (mePtr->type == ZU_SEPARATOR_ENTRY) {
            mePtr->height = fm.linespace;
        } else if (mePtr->type == ZU_TEAROFF_ENTRY) {
            if (normal) {
                mePtr->height = fm.linespace;
                labelWidth = std::max(labelWidth, Zu_TextWidth(font, "W", 1));
            } else {
                mePtr->height = 0;
            }
        } else {
            int width, height;
            GetMenuLabelGeometry(mePtr, font, fm, &width, &height);
            mePtr->height = height;
            labelWidth = std::max(labelWidth, Cap(static_cast<long long>(width) + margin));

            int aw = 0;
            if (mePtr->type == ZU_CASCADE_ENTRY) {
                aw = 16;
            } else if (mePtr->accelPtr != nullptr && menuPtr->menuType != ZU_MENU_MENUBAR) {
                aw = Zu_TextWidth(font, Tcl_GetString(mePtr->accelPtr), mePtr->accelLength);
            }
            accelWidth = std::max(accelWidth, aw + margin);
            mePtr->height = std::max(mePtr->height, fm.linespace);

            int iw, ih;
            GetMenuIndicatorGeometry(mePtr, mePtr->height, &iw, &ih);
            indicatorSpace = std::max(indicatorSpace, iw + margin);
            mePtr->height = std::max(mePtr->height, ih);
        }
        mePtr->height = Cap(mePtr->height + 2LL * abw + 2);
        mePtr->y = Cap(y);
        y += mePtr->height;
        maxY = std::max(maxY, y);
    }
    int columnWidth = 0;
    if (menuPtr->numEntries > 0) {
        CloseColumn(menuPtr, columnStart, menuPtr->numEntries, Cap(x), indicatorSpace, labelWidth,
                    accelWidth, accelSpace, true);
        columnWidth = menuPtr->entries[columnStart]->width;
    }
    menuPtr->totalWidth = std::max(1, Cap(x + columnWidth + 2LL * bw));
    menuPtr->totalHeight = std::max(1, Cap(maxY + bw));
}

void ZupComputeMenubarGeometry(ZuMenu *menuPtr) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr) return;
    if (menuPtr->numEntries == 0) {
        menuPtr->totalWidth = 0;
        menuPtr->totalHeight = 1;
        return;
    }
    int bw = menuPtr->borderWidth, abw = menuPtr->activeBorderWidth;
    Zu_Font menuFont = Zu_GetFontFromObj(zuwin, menuPtr->fontPtr);
    Zu_FontMetrics menuMetrics;
    Zu_GetFontMetrics(menuFont, &menuMetrics);
    // A width of 1 means the window has not been laid out: no wrapping.
    int maxWindowWidth = Zu_Width(zuwin);
    if (maxWindowWidth == 1) maxWindowWidth = 0x7ffffff;

    long long x = bw, y = bw, rowHeight = 0, maxWidth = 0;
    int rowStart = 0;
    ZuMenuEntry *help = nullptr;
    ZuMenuEntry *lastPlain = nullptr;
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        mePtr->entryFlags &= ~ZU_ENTRY_LAST_COLUMN;
        if (mePtr->type == ZU_SEPARATOR_ENTRY || mePtr->type == ZU_TEAROFF_ENTRY) {
            mePtr->width = mePtr->height = 0;
        } else {
            Zu_FontMetrics fm;
            Zu_Font font = EntryMetrics(mePtr, menuFont, menuMetrics, &fm);
            int width, height;
            GetMenuLabelGeometry(mePtr, font, fm, &width, &height);
            int iw, ih;
            GetMenuIndicatorGeometry(mePtr, height, &iw, &ih);
            mePtr->height = Cap(height + 2LL * abw + 10);
            mePtr->width = Cap(static_cast<long long>(width) + (iw > 0 ? iw : 0) + 2LL * abw + 10);
            mePtr->indicatorSpace = iw;
        }
        if (mePtr->entryFlags & ZU_ENTRY_HELP_MENU) {
            help = mePtr;
            continue;
        }
        lastPlain = mePtr;
        if (x + mePtr->width + bw > maxWindowWidth) {
            if (i == rowStart) {
                mePtr->x = Cap(x);
                mePtr->y = Cap(y);
                y += mePtr->height;
                rowHeight = 0;
                rowStart = i + 1;
            } else {
                PlaceRow(menuPtr, rowStart, i, Cap(y), Cap(rowHeight), help);
                y += rowHeight;
                rowHeight = mePtr->height;
                rowStart = i;
            }
            maxWidth = std::max(maxWidth, x);
            x = bw;
        } else {
            x += mePtr->width;
            rowHeight = std::max<long long>(rowHeight, mePtr->height);
        }
    }
    if (lastPlain != nullptr) maxWidth = std::max(maxWidth, x + lastPlain->width + bw);
    PlaceRow(menuPtr, rowStart, menuPtr->numEntries, Cap(y), Cap(rowHeight), help);
    if (help != nullptr) {
        if (x + help->width + bw > maxWindowWidth) {
            y += rowHeight;
            rowHeight = help->height;
        } else {
            rowHeight = std::max<long long>(rowHeight, help->height);
        }
        help->x = Cap(static_cast<long long>(maxWindowWidth) - bw - help->width);
        help->y = Cap(y + rowHeight - help->height);
    }
    menuPtr->totalWidth = Cap(maxWidth);
    menuPtr->totalHeight = std::max(1, Cap(y + rowHeight + bw));
}
