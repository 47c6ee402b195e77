// szuEntryElements.cc -- what the themed entry, combobox and spinbox are
// drawn with: the "textarea" element (the text, the selection, the
// insertion cursor, the placeholder) and their layouts in the built-in
// themes. The fields, arrows and highlight rings are the themes' own.

#include "szu/szuEntryInt.h"

namespace {

// ------------------------------------------------------------------
// The text area.
// ------------------------------------------------------------------

struct TextareaElement {
    // Each field receives the value of the option in textareaOptions that names its offset, so a
    // new field needs a new row there. The fields hold unparsed objects; TextareaSize and
    // TextareaDraw convert them at each use.
    Tcl_Obj *fontObj;
    Tcl_Obj *foregroundObj;
    Tcl_Obj *selectBackgroundObj;
    Tcl_Obj *selectForegroundObj;
    Tcl_Obj *selectBorderWidthObj;
    Tcl_Obj *insertColorObj;
    Tcl_Obj *insertWidthObj;
    Tcl_Obj *placeholderObj;
    Tcl_Obj *placeholderForegroundObj;
    Tcl_Obj *widthObj;
};

// The last column is the default for an option that is not set otherwise. The defaults for -width,
// -selectborderwidth and -insertwidth match the fallback numbers passed to the conversion calls
// below, so change both together. The row with a null name ends the table.
const Szu_ElementOptionSpec textareaOptions[] = {
    {"-font", ZU_OPTION_FONT, offsetof(TextareaElement, fontObj), "ZuTextFont"},
    {"-foreground", ZU_OPTION_COLOR, offsetof(TextareaElement, foregroundObj), "black"},
    {"-selectbackground", ZU_OPTION_BORDER, offsetof(TextareaElement, selectBackgroundObj),
     "#c3c3c3"},
    {"-selectforeground", ZU_OPTION_COLOR, offsetof(TextareaElement, selectForegroundObj), "black"},
    {"-selectborderwidth", ZU_OPTION_PIXELS, offsetof(TextareaElement, selectBorderWidthObj), "0"},
    {"-insertcolor", ZU_OPTION_COLOR, offsetof(TextareaElement, insertColorObj), "black"},
    {"-insertwidth", ZU_OPTION_PIXELS, offsetof(TextareaElement, insertWidthObj), "1"},
    {"-placeholder", ZU_OPTION_STRING, offsetof(TextareaElement, placeholderObj), ""},
    {"-placeholderforeground", ZU_OPTION_COLOR, offsetof(TextareaElement, placeholderForegroundObj),
     "#808080"},
    {"-width", ZU_OPTION_INT, offsetof(TextareaElement, widthObj), "20"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// TextareaSize --
//   -width average characters ("0") of the font by one line.
void TextareaSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                  Szu_Padding *) {
    auto *t = static_cast<TextareaElement *>(elementRecord);
    Zu_Font font = SzuFontValue(zuwin, t->fontObj);
    // Without a usable font the size is left as the caller set it.
    if (font == nullptr) return;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(font, &fm);
    // A font may report no width for "0"; counting at least 1 keeps the text area from asking for
    // no width at all.
    int avgWidth = std::max(1, Zu_TextWidth(font, "0", 1));
    // A -width below 1 counts as one character. The product is formed in 64 bits, so a huge -width
    // reaches the 32767 cap without overflowing: 20 characters of 7 pixels give 140, while 10000
    // of them give 32767.
    long long width = static_cast<long long>(std::max(1, SzuIntValue(t->widthObj, 20))) * avgWidth;
    *widthPtr = static_cast<int>(std::min<long long>(width, 32767));
    *heightPtr = fm.linespace;
}

void SetColor(Display *display, GC gc, XColor *color) {
    // Without a colour the GC keeps the foreground it had, so the drawing that follows still takes
    // place.
    if (color) XSetForeground(display, gc, color->pixel);
}

// TextareaDraw --
//   The text of the entry being drawn, scrolled and clipped to the box;
//   under it the selection (while the widget has the focus, or always
//   when the application wants selections shown), over it the selected
//   characters in their colour and, in its visible phase, the insertion
//   cursor of an editable entry with the focus. An empty entry shows its
//   placeholder.
void TextareaDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                  Szu_State state) {
    auto *t = static_cast<TextareaElement *>(elementRecord);
    // The text, its layout and the scroll position live in the widget, not in the element record.
    // Outside an entry's redisplay there is no such widget, and the element draws nothing.
    SzuEntry *e = SzuEntryDrawing(zuwin);
    if (e == nullptr || e->textLayout == nullptr) return;
    Display *display = Zu_Display(zuwin);
    GC gc = SzuScratchGC(Szu_GetResourceCache(Zu_Interp(zuwin)), zuwin);
    XRectangle clip = {static_cast<short>(b.x), static_cast<short>(b.y),
                       static_cast<unsigned short>(b.width), static_cast<unsigned short>(b.height)};
    // The clip cuts off text that starts left of the box or runs past its right edge, since
    // characters at the edges may be only partly visible.
    XSetClipRectangles(display, gc, 0, 0, &clip, 1, Unsorted);
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(e->zufont, &fm);
    XSetFont(display, gc, Zu_FontId(e->zufont));
    int top = e->layoutY;
    int lineHeight = fm.ascent + fm.descent;
    int xBound = b.x + b.width;

    bool focused = (state & SZU_STATE_FOCUS) != 0;
    // A negative selectFirst means that nothing is selected. The result is used twice, for the
    // background here and for the character colours further down, so the two agree.
    bool showSelection = !(state & SZU_STATE_DISABLED) && e->selectFirst >= 0 &&
                         (focused || ZupAlwaysShowSelection(zuwin));
    // A selection that ends at or before the first visible character has scrolled out of view on
    // the left.
    if (showSelection && e->selectLast > e->leftIndex) {
        Zu_3DBorder border = SzuBorderValue(zuwin, t->selectBackgroundObj);
        int sbw = std::max(0, SzuPixelsValue(zuwin, t->selectBorderWidthObj, 0));
        // The rectangle call below does not take the clipped GC, so both ends are limited here.
        // With leftIndex 4 and a selection from 2 to 7, the bar runs from leftX to the left edge
        // of character 7, or to the box's right edge if that comes first. A selection that starts
        // beyond the right edge gives x1 <= x0 and is skipped.
        int x0 = e->selectFirst <= e->leftIndex ? e->leftX : ZuEntryCharX(e, e->selectFirst);
        int x1 = std::min(ZuEntryCharX(e, e->selectLast), xBound);
        if (border && x1 > x0) {
            // The raised border lies outside the characters: a bar 30 pixels wide with a border of
            // 1 is drawn 32 wide, starting one pixel further left and one pixel higher.
            Zu_Fill3DRectangle(zuwin, d, border, x0 - sbw, top - sbw, x1 - x0 + 2 * sbw,
                               lineHeight + 2 * sbw, sbw, ZU_RELIEF_RAISED);
        }
    }

    if (e->numChars == 0) {
        const char *placeholder = t->placeholderObj ? Tcl_GetString(t->placeholderObj) : "";
        if (placeholder[0] != '\0') {
            SetColor(display, gc, SzuColorValue(zuwin, t->placeholderForegroundObj));
            int width = Zu_TextWidth(e->zufont, placeholder, -1);
            // Left justification keeps the x of the empty layout; the others are worked out from
            // the placeholder's own width. In a box 100 wide at x 5, a placeholder of 40 starts at
            // 65 when right justified and at 35 when centred. One wider than the box starts left
            // of it and is cut by the clip.
            int x = e->layoutX;
            Zu_Justify justify = SzuJustifyValue(e->justifyObj, ZU_JUSTIFY_LEFT);
            if (justify == ZU_JUSTIFY_RIGHT) x = b.x + b.width - width;
            if (justify == ZU_JUSTIFY_CENTER) x = b.x + (b.width - width) / 2;
            Zu_DrawChars(display, d, gc, e->zufont, placeholder,
                         static_cast<int>(strlen(placeholder)), x, top + fm.ascent);
        }
    } else {
        int lastVisible = ZuEntryLastVisibleChar(e, xBound);
        SetColor(display, gc, SzuColorValue(zuwin, t->foregroundObj));
        // Drawing starts at the first visible character but keeps the origin of the whole layout,
        // so each character lands where ZuEntryCharX and the selection bar expect it.
        Zu_DrawTextLayout(display, d, gc, e->textLayout, e->layoutX, e->layoutY, e->leftIndex,
                          lastVisible);
        if (showSelection) {
            // The selected part is drawn again at the same origin in its own colour, exactly over
            // the first pass. It is limited to what is visible: a selection from 2 to 7 with
            // leftIndex 4 redraws characters 4 to 6.
            int first = std::max(e->selectFirst, e->leftIndex);
            int last = std::min(e->selectLast, lastVisible);
            if (last > first) {
                SetColor(display, gc, SzuColorValue(zuwin, t->selectForegroundObj));
                Zu_DrawTextLayout(display, d, gc, e->textLayout, e->layoutX, e->layoutY, first,
                                  last);
            }
        }
    }

    if (focused && SzuEntryEditable(e)) {
        int insertWidth = std::max(1, SzuPixelsValue(zuwin, t->insertWidthObj, 1));
        // The bar is centred on the boundary before the insertion character: a width of 3 at x 50
        // covers 49 to 51, and a width of 1 covers 50 itself.
        int x = ZuEntryCharX(e, e->insertPos) - insertWidth / 2;
        // The caret position is reported in both blink phases, while the bar itself is drawn only
        // when SZU_CURSOR_ON is set.
        Zu_SetCaretPos(zuwin, x, top, lineHeight);
        XColor *color = SzuColorValue(zuwin, t->insertColorObj);
        // A cursor left of the first visible character is skipped here; one beyond the right edge
        // is removed by the clip.
        if ((e->core.flags & SZU_CURSOR_ON) && color && e->insertPos >= e->leftIndex) {
            SetColor(display, gc, color);
            XFillRectangle(display, d, gc, x, top, static_cast<unsigned>(insertWidth),
                           static_cast<unsigned>(std::max(1, lineHeight)));
        }
    }
}

// The record size and the offsets in textareaOptions must describe the same struct, because the
// options are stored into the record by offset.
const Szu_ElementSpec textareaElementSpec = {ZU_STYLE_VERSION_2, sizeof(TextareaElement),
                                             textareaOptions, TextareaSize, TextareaDraw};

// ------------------------------------------------------------------
// Layouts.
// ------------------------------------------------------------------

constexpr unsigned ALL = SZU_FILL_BOTH;

// The default theme (and "alt", which inherits them): the arrows inside
// the field, at its right end.
SZU_LAYOUT_TABLE(defaultLayouts)
SZU_LAYOUT_NAMED("SEntry")
SZU_GROUP("Entry.field", ALL, SZU_GROUP("Entry.padding", ALL, SZU_NODE("Entry.textarea", ALL)))
SZU_LAYOUT_NAMED("SCombobox")
SZU_GROUP("Combobox.field", ALL,
          SZU_NODE("Combobox.downarrow", SZU_PACK_RIGHT | SZU_FILL_Y)
              SZU_GROUP("Combobox.padding", ALL | SZU_EXPAND, SZU_NODE("Combobox.textarea", ALL)))
SZU_LAYOUT_NAMED("SSpinbox")
SZU_GROUP("Spinbox.field", ALL,
          SZU_GROUP("null", SZU_PACK_RIGHT | SZU_FILL_Y,
                    SZU_NODE("Spinbox.uparrow", SZU_PACK_TOP | SZU_STICK_E)
                        SZU_NODE("Spinbox.downarrow", SZU_PACK_BOTTOM | SZU_STICK_E))
              SZU_GROUP("Spinbox.padding", ALL | SZU_EXPAND, SZU_NODE("Spinbox.textarea", ALL)))
SZU_LAYOUT_TABLE_END

// "classic": the highlight ring outermost, as the classic widgets have it,
// and the arrows beside the field, on the frame colour.
SZU_LAYOUT_TABLE(classicLayouts)
SZU_LAYOUT_NAMED("SEntry")
SZU_GROUP("Entry.highlight", ALL,
          SZU_GROUP("Entry.field", ALL,
                    SZU_GROUP("Entry.padding", ALL, SZU_NODE("Entry.textarea", ALL))))
SZU_LAYOUT_NAMED("SCombobox")
SZU_GROUP("Combobox.highlight", ALL,
          SZU_NODE("Combobox.downarrow", SZU_PACK_RIGHT | SZU_FILL_Y)
              SZU_GROUP("Combobox.field", ALL | SZU_EXPAND,
                        SZU_GROUP("Combobox.padding", ALL | SZU_EXPAND,
                                  SZU_NODE("Combobox.textarea", ALL))))
SZU_LAYOUT_NAMED("SSpinbox")
SZU_GROUP("Spinbox.highlight", ALL,
          SZU_GROUP("null", SZU_PACK_RIGHT | SZU_FILL_Y,
                    SZU_NODE("Spinbox.uparrow", SZU_PACK_TOP | SZU_STICK_E)
                        SZU_NODE("Spinbox.downarrow", SZU_PACK_BOTTOM | SZU_STICK_E))
              SZU_GROUP("Spinbox.field", ALL | SZU_EXPAND,
                        SZU_GROUP("Spinbox.padding", ALL | SZU_EXPAND,
                                  SZU_NODE("Spinbox.textarea", ALL))))
SZU_LAYOUT_TABLE_END

// "clam": the combobox's arrow is a button beside the field.
SZU_LAYOUT_TABLE(clamLayouts)
SZU_LAYOUT_NAMED("SCombobox")
SZU_NODE("Combobox.downarrow", SZU_PACK_RIGHT | SZU_FILL_Y)
SZU_GROUP("Combobox.field", ALL | SZU_EXPAND,
          SZU_GROUP("Combobox.padding", ALL | SZU_EXPAND, SZU_NODE("Combobox.textarea", ALL)))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuEntryElements_Init(Tcl_Interp *interp) {
    Szu_Theme defaultTheme = Szu_GetDefaultTheme(interp);
    // The element is registered once, in the default theme, and the layouts of all three tables
    // refer to it by name. Its last argument is null because the size and draw procedures ignore
    // their first parameter.
    Szu_RegisterElement(interp, defaultTheme, "textarea", &textareaElementSpec, nullptr);
    Szu_RegisterLayouts(defaultTheme, defaultLayouts);
    // A theme that is not found is skipped without an error, so "classic" and "clam" have to exist
    // before this runs, or their layouts are not installed. The classic table covers all three
    // widgets, the clam table only the combobox.
    if (Szu_Theme classic = Szu_GetTheme(interp, "classic")) {
        Szu_RegisterLayouts(classic, classicLayouts);
    }
    if (Szu_Theme clam = Szu_GetTheme(interp, "clam")) Szu_RegisterLayouts(clam, clamLayouts);
}
