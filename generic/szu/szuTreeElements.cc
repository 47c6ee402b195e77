// szuTreeElements.cc -- the elements the treeview is drawn with, in every
// built-in theme: the row background, the open/close indicator, the
// heading cell and the heading separator; and the tree area's place.
//
// The default theme gets all of them, so every theme has one; "classic"
// draws its indicator as a raised box with a plus or minus ("alt" brings
// its own box indicator), and "clam" draws flat headings divided by a
// separator line, through a heading layout of its own.

#include "szu/szuTreeviewInt.h"

namespace {

// ------------------------------------------------------------------
// Row: the background behind one item's cells.
// ------------------------------------------------------------------

struct RowElement {
    Tcl_Obj *backgroundObj;
};

const Szu_ElementOptionSpec rowOptions[] = {
    {"-rowbackground", ZU_OPTION_COLOR, offsetof(RowElement, backgroundObj), nullptr},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void RowSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *) {}

// RowDraw --
//   A row without a background of its own (from a tag, or the style's
//   -rowbackground, say for the selection) lets the field show through.
void RowDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<RowElement *>(elementRecord);
    XColor *color = SzuColorValue(zuwin, e->backgroundObj);
    if (color == nullptr) return;
    XFillRectangle(Zu_Display(zuwin), d, Zu_GCForColor(color, d), b.x, b.y,
                   static_cast<unsigned>(b.width), static_cast<unsigned>(b.height));
}

const Szu_ElementSpec rowElementSpec = {ZU_STYLE_VERSION_2, sizeof(RowElement), rowOptions, RowSize,
                                        RowDraw};

// ------------------------------------------------------------------
// Indicators: a triangle (default, clam) or a box with a plus or minus
// (classic). Nothing on a leaf (state user2); open is state user1.
// ------------------------------------------------------------------

struct IndicatorElement {
    Tcl_Obj *foregroundObj;
    Tcl_Obj *backgroundObj;
    Tcl_Obj *sizeObj;
    Tcl_Obj *marginObj;
};

const Szu_ElementOptionSpec indicatorOptions[] = {
    {"-foreground", ZU_OPTION_COLOR, offsetof(IndicatorElement, foregroundObj), "black"},
    {"-indicatorbackground", ZU_OPTION_BORDER, offsetof(IndicatorElement, backgroundObj),
     "#d9d9d9"},
    {"-indicatorsize", ZU_OPTION_PIXELS, offsetof(IndicatorElement, sizeObj), "12"},
    {"-indicatormargins", ZU_OPTION_STRING, offsetof(IndicatorElement, marginObj), "2 2 4 2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

enum IndicatorLook { TRIANGLE, BOX };

void IndicatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                   Szu_Padding *) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    int size = std::clamp(SzuPixelsValue(zuwin, e->sizeObj, 12), 0, 1000);
    Szu_Padding m = SzuPaddingValue(zuwin, e->marginObj);
    *widthPtr = std::max(0, size + m.left + m.right);
    *heightPtr = std::max(0, size + m.top + m.bottom);
}

void IndicatorDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                   Szu_State state) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    if (state & SZU_TREE_LEAF) return;
    XColor *color = SzuColorValue(zuwin, e->foregroundObj);
    if (color == nullptr) return;
    Display *display = Zu_Display(zuwin);
    GC gc = Zu_GCForColor(color, d);
    b = Szu_PadBox(b, SzuPaddingValue(zuwin, e->marginObj));
    int side = std::min(b.width, b.height);
    int size = std::clamp(SzuPixelsValue(zuwin, e->sizeObj, 12), 1, 1000);
    side = std::min(side, size);
    Szu_Box square = Szu_AnchorBox(b, side, side, ZU_ANCHOR_CENTER);
    bool open = (state & SZU_TREE_OPEN) != 0;
    if (static_cast<IndicatorLook>(reinterpret_cast<intptr_t>(clientData)) == BOX) {
        // An odd side keeps the plus centred.
        if (square.width % 2 == 0) square.width--, square.height--;
        if (square.width < 5) return;
        if (Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj)) {
            Zu_Fill3DRectangle(zuwin, d, border, square.x, square.y, square.width, square.height, 1,
                               ZU_RELIEF_RAISED);
        }
        int cx = square.x + square.width / 2, cy = square.y + square.height / 2;
        int arm = square.width / 2 - 2;
        XDrawLine(display, d, gc, cx - arm, cy, cx + arm, cy);
        if (!open) XDrawLine(display, d, gc, cx, cy - arm, cx, cy + arm);
        return;
    }
    int direction = open ? SZU_ARROW_DOWN : SZU_ARROW_RIGHT;
    int w, h;
    SzuArrowSize(std::max(0, (side - 1) / 2 - 1), direction, &w, &h);
    SzuFillArrow(display, d, gc, Szu_AnchorBox(square, w, h, ZU_ANCHOR_CENTER), direction);
}

const Szu_ElementSpec indicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(IndicatorElement),
                                              indicatorOptions, IndicatorSize, IndicatorDraw};

// ------------------------------------------------------------------
// Heading cell and separator.
// ------------------------------------------------------------------

struct HeadingCellElement {
    Tcl_Obj *backgroundObj;
};

const Szu_ElementOptionSpec headingCellOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(HeadingCellElement, backgroundObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void HeadingCellDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                     Szu_State) {
    auto *e = static_cast<HeadingCellElement *>(elementRecord);
    if (Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj)) {
        Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    }
}

const Szu_ElementSpec headingCellElementSpec = {ZU_STYLE_VERSION_2, sizeof(HeadingCellElement),
                                                headingCellOptions, RowSize, HeadingCellDraw};

struct SeparatorElement {
    Tcl_Obj *colorObj;
    Tcl_Obj *widthObj;
};

const Szu_ElementOptionSpec separatorOptions[] = {
    {"-separatorcolor", ZU_OPTION_COLOR, offsetof(SeparatorElement, colorObj), nullptr},
    {"-separatorwidth", ZU_OPTION_PIXELS, offsetof(SeparatorElement, widthObj), "0"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void SeparatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *,
                   Szu_Padding *) {
    auto *e = static_cast<SeparatorElement *>(elementRecord);
    *widthPtr = std::clamp(SzuPixelsValue(zuwin, e->widthObj, 0), 0, 100);
}

// SeparatorDraw --
//   A line down the right of a heading, the full width of its box.
void SeparatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<SeparatorElement *>(elementRecord);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (color == nullptr || SzuPixelsValue(zuwin, e->widthObj, 0) <= 0) return;
    XFillRectangle(Zu_Display(zuwin), d, Zu_GCForColor(color, d), b.x, b.y,
                   static_cast<unsigned>(b.width), static_cast<unsigned>(b.height));
}

const Szu_ElementSpec separatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(SeparatorElement),
                                              separatorOptions, SeparatorSize, SeparatorDraw};

// The tree area: nothing to draw; its parcel is where the rows go.
const Szu_ElementOptionSpec noOptions[] = {{nullptr, ZU_OPTION_STRING, 0, nullptr}};

void NoDraw(void *, void *, Zu_Window, Drawable, Szu_Box, Szu_State) {}

const Szu_ElementSpec treeareaElementSpec = {ZU_STYLE_VERSION_2, 0, noOptions, RowSize, NoDraw};

void *Look(IndicatorLook look) { return reinterpret_cast<void *>(static_cast<intptr_t>(look)); }

constexpr unsigned ALL = SZU_FILL_BOTH;

// clam's headings: a flat cell with a separator line on the right.
SZU_LAYOUT_TABLE(clamLayouts)
SZU_LAYOUT_NAMED("Heading")
SZU_GROUP("Treeheading.cell", ALL,
          SZU_NODE("Treeheading.separator", SZU_PACK_RIGHT | SZU_FILL_Y)
              SZU_GROUP("Treeheading.border", ALL | SZU_PACK_LEFT | SZU_EXPAND,
                        SZU_GROUP("Treeheading.padding", ALL,
                                  SZU_NODE("Treeheading.image", SZU_PACK_RIGHT)
                                      SZU_NODE("Treeheading.text", SZU_FILL_X))))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuTreeElements_Init(Tcl_Interp *interp) {
    const SzuElementEntry common[] = {
        {"Treeitem.row", &rowElementSpec, nullptr},
        {"Treeitem.indicator", &indicatorElementSpec, Look(TRIANGLE)},
        {"Treeheading.cell", &headingCellElementSpec, nullptr},
        {"Treeheading.separator", &separatorElementSpec, nullptr},
        {"treearea", &treeareaElementSpec, nullptr},
    };
    SzuRegisterElements(interp, Szu_GetDefaultTheme(interp), common);
    if (Szu_Theme classic = Szu_GetTheme(interp, "classic")) {
        const SzuElementEntry entries[] = {
            {"Treeitem.indicator", &indicatorElementSpec, Look(BOX)},
        };
        SzuRegisterElements(interp, classic, entries);
    }
    if (Szu_Theme clam = Szu_GetTheme(interp, "clam")) Szu_RegisterLayouts(clam, clamLayouts);
}
