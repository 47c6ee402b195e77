// szuElements.cc -- the generic elements of the "default" theme, which
// every other theme inherits: backgrounds, borders, paddings, the focus
// ring, separators, indicators, arrows, troughs, thumbs, sliders,
// progress bars, tabs and the client area of a notebook.
//
// Element code reads its options from the record the engine filled; a
// value that does not parse keeps the compiled fallback, so drawing never
// fails. Bevels are drawn with the 3-D border routines.

#include "szu/szuInt.h"

namespace {

// ------------------------------------------------------------------
// Background, fill, border, field, padding.
// ------------------------------------------------------------------

struct BackgroundElement {
    Tcl_Obj *backgroundObj;
};

// Each row gives the option name, its type, the place of its value in the element record and a
// default. A row with a null name ends the table. The offsets tie the table to the struct, so a
// field and its row have to change together.
const Szu_ElementOptionSpec backgroundOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(BackgroundElement, backgroundObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Leaves the size and padding as the caller set them; used by elements that ask for no room of
// their own.
void NoSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *) {}

// Paints just the box it is given. Border width 0 and a flat relief make this a plain fill, and
// without a usable border nothing is painted.
void FillDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<BackgroundElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    if (border)
        Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
}

// Ignores the box from the layout and fills the whole window from 0,0, which is the one difference
// from the "fill" element.
void BackgroundDraw(void *cd, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box,
                    Szu_State state) {
    FillDraw(cd, elementRecord, zuwin, d, Szu_MakeBox(0, 0, Zu_Width(zuwin), Zu_Height(zuwin)),
             state);
}

const Szu_ElementSpec fillElementSpec = {ZU_STYLE_VERSION_2, sizeof(BackgroundElement),
                                         backgroundOptions, NoSize, FillDraw};
const Szu_ElementSpec backgroundElementSpec = {ZU_STYLE_VERSION_2, sizeof(BackgroundElement),
                                               backgroundOptions, NoSize, BackgroundDraw};

struct BorderElement {
    // Filled from -background: the edge is drawn in the light and dark shades of that colour, not
    // in a colour of its own.
    Tcl_Obj *borderObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
};

const Szu_ElementOptionSpec borderOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(BorderElement, borderObj), "#d9d9d9"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(BorderElement, borderWidthObj), "2"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(BorderElement, reliefObj), "flat"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Padding members are short, so a plain cast of a large distance could wrap to a negative one.
// Here 40000 becomes 32767 and -3 becomes 0.
short Short(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// The border width is reserved whatever the relief is, even a flat one that draws nothing. A
// relief that changes with the state therefore does not move the content.
void BorderSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 2)));
}

void BorderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_FLAT);
    // Only the edge is drawn; the inside keeps what an earlier element painted. A flat relief or a
    // width of zero or less draws nothing at all.
    if (border && bw > 0 && relief != ZU_RELIEF_FLAT) {
        Zu_Draw3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, relief);
    }
}

const Szu_ElementSpec borderElementSpec = {ZU_STYLE_VERSION_2, sizeof(BorderElement), borderOptions,
                                           BorderSize, BorderDraw};

struct FieldElement {
    // Filled from -fieldbackground, not -background, so that the field can differ from the widget
    // around it. It is a 3-D border because the sunken edge takes its shades from it too.
    Tcl_Obj *borderObj;
    Tcl_Obj *borderWidthObj;
};

const Szu_ElementOptionSpec fieldOptions[] = {
    {"-fieldbackground", ZU_OPTION_BORDER, offsetof(FieldElement, borderObj), "white"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(FieldElement, borderWidthObj), "2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void FieldSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
               Szu_Padding *paddingPtr) {
    auto *e = static_cast<FieldElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 2)));
}

// Fills the inside and draws the edge in one call. The relief is fixed as sunken: the field has no
// relief option, unlike the border element.
void FieldDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<FieldElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    if (border) {
        Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, ZU_RELIEF_SUNKEN);
    }
}

const Szu_ElementSpec fieldElementSpec = {ZU_STYLE_VERSION_2, sizeof(FieldElement), fieldOptions,
                                          FieldSize, FieldDraw};

struct PaddingElement {
    Tcl_Obj *paddingObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *shiftreliefObj;
};

const Szu_ElementOptionSpec paddingOptions[] = {
    {"-padding", ZU_OPTION_STRING, offsetof(PaddingElement, paddingObj), "0"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(PaddingElement, reliefObj), "flat"},
    {"-shiftrelief", ZU_OPTION_INT, offsetof(PaddingElement, shiftreliefObj), "0"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The content moves by -shiftrelief pixels when the relief says pressed.
void PaddingSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                 Szu_Padding *paddingPtr) {
    // The relief is read here for the shift only, since this element draws nothing. With the
    // default -shiftrelief of 0 the padding is the same for a pressed and a raised relief.
    auto *e = static_cast<PaddingElement *>(elementRecord);
    int shift = SzuIntValue(e->shiftreliefObj, 0);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_FLAT);
    *paddingPtr = Szu_RelievePadding(SzuPaddingValue(zuwin, e->paddingObj), relief, shift);
}

// For elements that take part in the layout but leave no marks, such as the padding.
void NoDraw(void *, void *, Zu_Window, Drawable, Szu_Box, Szu_State) {}

const Szu_ElementSpec paddingElementSpec = {ZU_STYLE_VERSION_2, sizeof(PaddingElement),
                                            paddingOptions, PaddingSize, NoDraw};

// ------------------------------------------------------------------
// The focus ring.
// ------------------------------------------------------------------

struct FocusElement {
    Tcl_Obj *focusColorObj;
    Tcl_Obj *focusThicknessObj;
};

const Szu_ElementOptionSpec focusOptions[] = {
    {"-focuscolor", ZU_OPTION_COLOR, offsetof(FocusElement, focusColorObj), "black"},
    {"-focusthickness", ZU_OPTION_PIXELS, offsetof(FocusElement, focusThicknessObj), "1"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Room for the ring is kept whether or not the widget has the focus, so gaining or losing it does
// not change the layout.
void FocusSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
               Szu_Padding *paddingPtr) {
    auto *e = static_cast<FocusElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->focusThicknessObj, 1)));
}

void FocusDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<FocusElement *>(elementRecord);
    // Without the focus the reserved strip stays as it was painted before. The thickness option
    // plays no part in the drawing: it sets the room in FocusSize, while the ring itself comes
    // from SzuDrawFocusRing.
    if (!(state & SZU_STATE_FOCUS)) return;
    XColor *color = SzuColorValue(zuwin, e->focusColorObj);
    if (color) SzuDrawFocusRing(zuwin, d, color, b);
}

const Szu_ElementSpec focusElementSpec = {ZU_STYLE_VERSION_2, sizeof(FocusElement), focusOptions,
                                          FocusSize, FocusDraw};

// ------------------------------------------------------------------
// Separators and the size grip.
// ------------------------------------------------------------------

struct SeparatorElement {
    Tcl_Obj *orientObj;
    Tcl_Obj *borderObj;
};

const Szu_ElementOptionSpec separatorOptions[] = {
    {"-orient", ZU_OPTION_STRING, offsetof(SeparatorElement, orientObj), "horizontal"},
    {"-background", ZU_OPTION_BORDER, offsetof(SeparatorElement, borderObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Two pixels are what the pair of lines needs across. The same figure is asked along the
// separator, where its real length comes from the box at drawing time.
void SeparatorSize(void *, void *, Zu_Window, int *widthPtr, int *heightPtr, Szu_Padding *) {
    *widthPtr = *heightPtr = 2;
}

// Two lines side by side look like an engraved groove: the dark one lies on the top or left edge
// of the box and the light one a pixel further in. A horizontal separator in a box at 10,20 has
// its dark line at y 20 and its light one at y 21.
void DrawSeparator(Zu_Window zuwin, Drawable d, Tcl_Obj *borderObj, Szu_Box b, int orient) {
    Zu_3DBorder border = SzuBorderValue(zuwin, borderObj);
    if (border == nullptr) return;
    Display *display = Zu_Display(zuwin);
    // Both GCs belong to the border, so they are used as they are and neither changed nor freed
    // here.
    GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    if (orient == ZU_ORIENT_HORIZONTAL) {
        XDrawLine(display, d, dark, b.x, b.y, b.x + b.width, b.y);
        XDrawLine(display, d, light, b.x, b.y + 1, b.x + b.width, b.y + 1);
    } else {
        XDrawLine(display, d, dark, b.x, b.y, b.x, b.y + b.height);
        XDrawLine(display, d, light, b.x + 1, b.y, b.x + 1, b.y + b.height);
    }
}

// The direction is fixed by the element's name here, so an -orient option has no effect on it.
void HSeparatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                    Szu_State) {
    DrawSeparator(zuwin, d, static_cast<SeparatorElement *>(elementRecord)->borderObj, b,
                  ZU_ORIENT_HORIZONTAL);
}

void VSeparatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                    Szu_State) {
    DrawSeparator(zuwin, d, static_cast<SeparatorElement *>(elementRecord)->borderObj, b,
                  ZU_ORIENT_VERTICAL);
}

// Takes its direction from -orient and falls back to horizontal, which is also the default in the
// table.
void GeneralSeparatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                          Szu_State) {
    auto *e = static_cast<SeparatorElement *>(elementRecord);
    DrawSeparator(zuwin, d, e->borderObj, b, SzuOrientValue(e->orientObj, ZU_ORIENT_HORIZONTAL));
}

// The three separators share one record, one option table and one size function; they differ in
// the draw function alone.
const Szu_ElementSpec hseparatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(SeparatorElement),
                                               separatorOptions, SeparatorSize, HSeparatorDraw};
const Szu_ElementSpec vseparatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(SeparatorElement),
                                               separatorOptions, SeparatorSize, VSeparatorDraw};
const Szu_ElementSpec separatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(SeparatorElement),
                                              separatorOptions, SeparatorSize,
                                              GeneralSeparatorDraw};

// Matches the drawing below: each of the three groups moves on by 1 + 1 + 1 + 2 = 5 pixels, 15 in
// all. Changing the steps or the number of groups means changing this figure too.
void SizegripSize(void *, void *, Zu_Window, int *widthPtr, int *heightPtr, Szu_Padding *) {
    *widthPtr = *heightPtr = 15;
}

// Three diagonal groups of two dark lines and a light one in the
// bottom-right corner.
void SizegripDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<BackgroundElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    if (border == nullptr) return;
    Display *display = Zu_Display(zuwin);
    GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    // The corner x2,y2 stays fixed while x1 walks left along the bottom edge and y1 walks up the
    // right edge. Since both move by the same amount, the lines joining them are parallel
    // diagonals.
    int x1 = b.x + b.width - 1, y2 = b.y + b.height - 1;
    int x2 = x1, y1 = y2;
    // In a 15 by 15 box at 0,0 the corner is 14,14. The first group runs from 13,14 to 14,13, from
    // 12,14 to 14,12 and, in light, from 11,14 to 14,11. The second group starts at 8,14.
    for (int i = 0; i < 3; i++) {
        x1 -= 1;
        y1 -= 1;
        XDrawLine(display, d, dark, x1, y2, x2, y1);
        x1 -= 1;
        y1 -= 1;
        XDrawLine(display, d, dark, x1, y2, x2, y1);
        x1 -= 1;
        y1 -= 1;
        XDrawLine(display, d, light, x1, y2, x2, y1);
        // The wider step leaves the gap between two groups.
        x1 -= 2;
        y1 -= 2;
    }
}

const Szu_ElementSpec sizegripElementSpec = {ZU_STYLE_VERSION_2, sizeof(BackgroundElement),
                                             backgroundOptions, SizegripSize, SizegripDraw};

// ------------------------------------------------------------------
// Check and radio indicators.
// ------------------------------------------------------------------

struct IndicatorElement {
    Tcl_Obj *backgroundObj;
    // A 3-D border rather than a plain colour, because the 3-D fill routines used in IndicatorDraw
    // take one.
    Tcl_Obj *colorObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *diameterObj;
    Tcl_Obj *marginObj;
    Tcl_Obj *borderWidthObj;
};

const Szu_ElementOptionSpec indicatorOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(IndicatorElement, backgroundObj), "#d9d9d9"},
    {"-indicatorcolor", ZU_OPTION_BORDER, offsetof(IndicatorElement, colorObj), "#d9d9d9"},
    {"-indicatorrelief", ZU_OPTION_RELIEF, offsetof(IndicatorElement, reliefObj), "raised"},
    {"-indicatordiameter", ZU_OPTION_PIXELS, offsetof(IndicatorElement, diameterObj), "12"},
    {"-indicatormargin", ZU_OPTION_STRING, offsetof(IndicatorElement, marginObj), "0 2 4 2"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(IndicatorElement, borderWidthObj), "2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The client data tells the two kinds apart: null for the check square, anything else for the
// radio diamond, which asks for 3 pixels more each way. With the defaults, a diameter of 12 and
// margins "0 2 4 2" (left, top, right, bottom), the check asks for 16 by 16 and the radio for 19
// by 19.
void IndicatorSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr,
                   int *heightPtr, Szu_Padding *) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    bool radio = clientData != nullptr;
    Szu_Padding margins = SzuPaddingValue(zuwin, e->marginObj);
    // A negative diameter counts as zero, so it cannot eat into the margins.
    int diameter = std::max(0, SzuPixelsValue(zuwin, e->diameterObj, 12));
    int extra = radio ? 3 : 0;
    *widthPtr = diameter + margins.left + margins.right + extra;
    *heightPtr = diameter + margins.top + margins.bottom + extra;
}

// The state argument is not looked at. A selected or pressed look has to come through the option
// values, that is -indicatorcolor and -indicatorrelief.
void IndicatorDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                   Szu_State) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    bool radio = clientData != nullptr;
    Zu_3DBorder background = SzuBorderValue(zuwin, e->backgroundObj);
    Zu_3DBorder color = SzuBorderValue(zuwin, e->colorObj);
    if (background == nullptr || color == nullptr) return;
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    // Takes off the margins that IndicatorSize added, leaving the room for the mark itself.
    b = Szu_PadBox(b, SzuPaddingValue(zuwin, e->marginObj));
    // The mark follows the box it really got, not -indicatordiameter, and the shorter side keeps
    // it square when the box is squeezed.
    int side = std::min(b.width, b.height);
    if (!radio) {
        Szu_Box s = Szu_AnchorBox(b, side, side, ZU_ANCHOR_CENTER);
        // The inside is filled flat with the indicator colour first, then the edge goes over it in
        // the shades of the widget's background. In the other order the fill would cover the edge.
        Zu_Fill3DRectangle(zuwin, d, color, s.x, s.y, side, side, 0, ZU_RELIEF_FLAT);
        Zu_Draw3DRectangle(zuwin, d, background, s.x, s.y, side, side, bw, relief);
        return;
    }
    side -= side % 2;  // an even side keeps the diamond's points on pixels
    // Also catches a side of 1, which the rounding above turns into 0.
    if (side <= 0) return;
    Szu_Box s = Szu_AnchorBox(b, side, side, ZU_ANCHOR_CENTER);
    int half = side / 2;
    // Left, top, right and bottom corner, then the left one again to close the outline. A side of
    // 12 at 0,0 has half 6 and gives 0,6, then 6,0, then 12,6, then 6,12 and back to 0,6.
    XPoint points[5] = {
        {static_cast<short>(s.x), static_cast<short>(s.y + half)},
        {static_cast<short>(s.x + half), static_cast<short>(s.y)},
        {static_cast<short>(s.x + side), static_cast<short>(s.y + half)},
        {static_cast<short>(s.x + half), static_cast<short>(s.y + side)},
        {static_cast<short>(s.x), static_cast<short>(s.y + half)},
    };
    Zu_Fill3DPolygon(zuwin, d, color, points, 5, 0, ZU_RELIEF_FLAT);
    Zu_Draw3DPolygon(zuwin, d, background, points, 5, bw, relief);
}

// Only its address counts: registered as client data, it makes IndicatorSize and IndicatorDraw
// treat the element as a radio indicator. The value is not read.
int radioTag = 1;
const Szu_ElementSpec indicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(IndicatorElement),
                                              indicatorOptions, IndicatorSize, IndicatorDraw};

// ------------------------------------------------------------------
// The menubutton's indicator.
// ------------------------------------------------------------------

struct MenuIndicatorElement {
    Tcl_Obj *backgroundObj;
    // The defaults for width and height are in millimetres ("4.0m" and "1.7m"), so their size in
    // pixels depends on the screen. The plain 10 and 4 in the code stand in when a value does not
    // parse.
    Tcl_Obj *widthObj;
    Tcl_Obj *heightObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *marginObj;
};

const Szu_ElementOptionSpec menuIndicatorOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(MenuIndicatorElement, backgroundObj), "#d9d9d9"},
    {"-indicatorwidth", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, widthObj), "4.0m"},
    {"-indicatorheight", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, heightObj), "1.7m"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, borderWidthObj), "2"},
    {"-indicatorrelief", ZU_OPTION_RELIEF, offsetof(MenuIndicatorElement, reliefObj), "raised"},
    {"-indicatormargin", ZU_OPTION_STRING, offsetof(MenuIndicatorElement, marginObj), "5 0"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The requested room is the bar plus its margins. Negative sizes count as zero before the margins
// are added.
void MenuIndicatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                       Szu_Padding *) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    Szu_Padding margins = SzuPaddingValue(zuwin, e->marginObj);
    *widthPtr = std::max(0, SzuPixelsValue(zuwin, e->widthObj, 10)) + margins.left + margins.right;
    *heightPtr = std::max(0, SzuPixelsValue(zuwin, e->heightObj, 4)) + margins.top + margins.bottom;
}

void MenuIndicatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                       Szu_State) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    if (border == nullptr) return;
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    int width = SzuPixelsValue(zuwin, e->widthObj, 10);
    int height = SzuPixelsValue(zuwin, e->heightObj, 4);
    // First the margins come off, then the bar is centred in what is left. In a box taller or
    // wider than requested it therefore keeps its configured size instead of stretching.
    b = Szu_PadBox(b, SzuPaddingValue(zuwin, e->marginObj));
    b = Szu_AnchorBox(b, width, height, ZU_ANCHOR_CENTER);
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, relief);
}

const Szu_ElementSpec menuIndicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(MenuIndicatorElement),
                                                  menuIndicatorOptions, MenuIndicatorSize,
                                                  MenuIndicatorDraw};

// ------------------------------------------------------------------
// Arrows.
// ------------------------------------------------------------------

struct ArrowElement {
    // Background of the button around the arrow; the arrow itself is drawn in colorObj, which is a
    // plain colour.
    Tcl_Obj *borderObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *colorObj;
    Tcl_Obj *sizeObj;
};

const Szu_ElementOptionSpec arrowOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(ArrowElement, borderObj), "#d9d9d9"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ArrowElement, reliefObj), "raised"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(ArrowElement, borderWidthObj), "1"},
    {"-arrowcolor", ZU_OPTION_COLOR, offsetof(ArrowElement, colorObj), "black"},
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(ArrowElement, sizeObj), "14"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Room between the edge of the button and the triangle. ArrowSize adds it and ArrowDraw takes it
// off again, so both have to use the same figure.
constexpr int kArrowMargin = 3;

// Turns -arrowsize into the height of a triangle and asks for its box plus the margins. The
// default of 14 gives (14 - 6) / 2 = 4; an up or down arrow of that height is 9 by 5, so the
// element asks for 15 by 11, and a left or right one for 11 by 15.
void ArrowSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr,
               int *heightPtr, Szu_Padding *) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 14));
    // A size below 6 would make the height negative. It becomes 0 instead, which still yields a
    // triangle of one pixel.
    SzuArrowSize(std::max(0, (size - 2 * kArrowMargin) / 2), SzuDirection(clientData), widthPtr,
                 heightPtr);
    *widthPtr += 2 * kArrowMargin;
    *heightPtr += 2 * kArrowMargin;
}

void ArrowDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (border == nullptr || color == nullptr) return;
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    // The state is checked against this arrow's own direction, so with several arrows in one
    // widget a press can sink one of them and leave the others raised. It overrides the -relief
    // option.
    if (SzuArrowPressed(state, SzuDirection(clientData))) relief = ZU_RELIEF_SUNKEN;
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 1);
    // The button face goes first, since its fill would otherwise hide the arrow.
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, relief);
    GC gc = Zu_GCForColor(color, d);
    SzuFillArrow(Zu_Display(zuwin), d, gc, Szu_PadBox(b, Szu_UniformPadding(kArrowMargin)),
                 SzuDirection(clientData));
}

const Szu_ElementSpec arrowElementSpec = {ZU_STYLE_VERSION_2, sizeof(ArrowElement), arrowOptions,
                                          ArrowSize, ArrowDraw};

// ------------------------------------------------------------------
// Scrollbar and scale parts: trough, thumb, slider, progress bar.
// ------------------------------------------------------------------

struct TroughElement {
    // Filled from -troughcolor, yet kept as a 3-D border: the fill and the shades of the edge both
    // come from it.
    Tcl_Obj *colorObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
};

const Szu_ElementOptionSpec troughOptions[] = {
    {"-troughcolor", ZU_OPTION_BORDER, offsetof(TroughElement, colorObj), "#d9d9d9"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(TroughElement, borderWidthObj), "2"},
    {"-troughrelief", ZU_OPTION_RELIEF, offsetof(TroughElement, reliefObj), "sunken"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The border width becomes padding, which keeps what lies inside the trough off its edge.
void TroughSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<TroughElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 2)));
}

// Fills the box and draws the edge together. Unlike the plain border element, it still fills the
// box when the relief is flat.
void TroughDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<TroughElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->colorObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height,
                       SzuPixelsValue(zuwin, e->borderWidthObj, 2),
                       SzuReliefValue(e->reliefObj, ZU_RELIEF_SUNKEN));
}

const Szu_ElementSpec troughElementSpec = {ZU_STYLE_VERSION_2, sizeof(TroughElement), troughOptions,
                                           TroughSize, TroughDraw};

struct ThumbElement {
    Tcl_Obj *orientObj;
    // Filled from -width, which here means the size across the direction of travel, also for a
    // horizontal thumb.
    Tcl_Obj *thicknessObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *borderObj;
    Tcl_Obj *borderWidthObj;
};

const Szu_ElementOptionSpec thumbOptions[] = {
    {"-orient", ZU_OPTION_STRING, offsetof(ThumbElement, orientObj), "horizontal"},
    {"-width", ZU_OPTION_PIXELS, offsetof(ThumbElement, thicknessObj), "15"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ThumbElement, reliefObj), "raised"},
    {"-background", ZU_OPTION_BORDER, offsetof(ThumbElement, borderObj), "#d9d9d9"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(ThumbElement, borderWidthObj), "2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Asks for 10 pixels along the orientation and the thickness across it. By default that is 10 wide
// and 15 high when horizontal, and the reverse when vertical.
void ThumbSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
               Szu_Padding *) {
    auto *e = static_cast<ThumbElement *>(elementRecord);
    int thickness = SzuPixelsValue(zuwin, e->thicknessObj, 15);
    SzuOrientedSize(e->orientObj, 10, thickness, widthPtr, heightPtr);
}

void ThumbDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<ThumbElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height,
                       SzuPixelsValue(zuwin, e->borderWidthObj, 2),
                       SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED));
}

const Szu_ElementSpec thumbElementSpec = {ZU_STYLE_VERSION_2, sizeof(ThumbElement), thumbOptions,
                                          ThumbSize, ThumbDraw};

struct SliderElement {
    // Length runs along the orientation and thickness across it, so which of them is the width
    // depends on orientObj.
    Tcl_Obj *lengthObj;
    Tcl_Obj *thicknessObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *borderObj;
    Tcl_Obj *orientObj;
};

const Szu_ElementOptionSpec sliderOptions[] = {
    {"-sliderlength", ZU_OPTION_PIXELS, offsetof(SliderElement, lengthObj), "30"},
    {"-sliderthickness", ZU_OPTION_PIXELS, offsetof(SliderElement, thicknessObj), "15"},
    {"-sliderrelief", ZU_OPTION_RELIEF, offsetof(SliderElement, reliefObj), "raised"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(SliderElement, borderWidthObj), "2"},
    {"-background", ZU_OPTION_BORDER, offsetof(SliderElement, borderObj), "#d9d9d9"},
    {"-orient", ZU_OPTION_STRING, offsetof(SliderElement, orientObj), "horizontal"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The default slider asks for 30 by 15 when horizontal and 15 by 30 when vertical. The border
// width is not added, because the edge is drawn inside this size.
void SliderSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                Szu_Padding *) {
    auto *e = static_cast<SliderElement *>(elementRecord);
    int length = SzuPixelsValue(zuwin, e->lengthObj, 30);
    int thickness = SzuPixelsValue(zuwin, e->thicknessObj, 15);
    SzuOrientedSize(e->orientObj, length, thickness, widthPtr, heightPtr);
}

void SliderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<SliderElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, relief);
    // A flat slider shows no bevel, so it gets no groove either.
    if (relief == ZU_RELIEF_FLAT) return;
    // A groove across the middle.
    Display *display = Zu_Display(zuwin);
    GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    // The groove lies across the direction of travel: a level line on a vertical slider, an
    // upright one on a horizontal slider.
    if (SzuOrientValue(e->orientObj, ZU_ORIENT_HORIZONTAL) == ZU_ORIENT_VERTICAL) {
        // With 4 pixels or less along the slider there is no room for the two lines between its
        // edges.
        if (b.height <= 4) return;
        int y = b.y + b.height / 2;
        XDrawLine(display, d, dark, b.x + bw, y - 1, b.x + b.width - bw - 1, y - 1);
        XDrawLine(display, d, light, b.x + bw, y, b.x + b.width - bw - 1, y);
    } else {
        if (b.width <= 4) return;
        // A horizontal slider of 30 by 15 at 0,0 with border width 2 has its middle at x 15. The
        // dark line is drawn at x 14 and the light one at x 15, both from y 2 to y 12, so that
        // they stop short of the bevel.
        int x = b.x + b.width / 2;
        XDrawLine(display, d, dark, x - 1, b.y + bw, x - 1, b.y + b.height - bw - 1);
        XDrawLine(display, d, light, x, b.y + bw, x, b.y + b.height - bw - 1);
    }
}

const Szu_ElementSpec sliderElementSpec = {ZU_STYLE_VERSION_2, sizeof(SliderElement), sliderOptions,
                                           SliderSize, SliderDraw};

struct PbarElement {
    Tcl_Obj *orientObj;
    Tcl_Obj *thicknessObj;
    // Filled from -barsize, the bar's extent along the orientation.
    Tcl_Obj *lengthObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *borderObj;
};

const Szu_ElementOptionSpec pbarOptions[] = {
    {"-orient", ZU_OPTION_STRING, offsetof(PbarElement, orientObj), "horizontal"},
    {"-thickness", ZU_OPTION_PIXELS, offsetof(PbarElement, thicknessObj), "15"},
    {"-barsize", ZU_OPTION_PIXELS, offsetof(PbarElement, lengthObj), "30"},
    {"-pbarrelief", ZU_OPTION_RELIEF, offsetof(PbarElement, reliefObj), "raised"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(PbarElement, borderWidthObj), "2"},
    {"-background", ZU_OPTION_BORDER, offsetof(PbarElement, borderObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Unlike the slider, the bar adds its border on both sides, so thickness and length describe the
// inside. The defaults give 30 + 4 by 15 + 4, that is 34 by 19 for a horizontal bar.
void PbarSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
              Szu_Padding *) {
    auto *e = static_cast<PbarElement *>(elementRecord);
    int thickness = SzuPixelsValue(zuwin, e->thicknessObj, 15);
    int length = SzuPixelsValue(zuwin, e->lengthObj, 30);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    SzuOrientedSize(e->orientObj, length + 2 * bw, thickness + 2 * bw, widthPtr, heightPtr);
}

// Draws the bar over the whole box it is given. How far the bar reaches is thus decided by the
// box, not by an option read here.
void PbarDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<PbarElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height,
                       SzuPixelsValue(zuwin, e->borderWidthObj, 2),
                       SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED));
}

const Szu_ElementSpec pbarElementSpec = {ZU_STYLE_VERSION_2, sizeof(PbarElement), pbarOptions,
                                         PbarSize, PbarDraw};

// ------------------------------------------------------------------
// Notebook tabs and client area.
// ------------------------------------------------------------------

struct TabElement {
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *backgroundObj;
    // The edge of the notebook the tabs sit on, read by SzuTabSideValue. The client element shares
    // this record but does not use the field.
    Tcl_Obj *sideObj;
};

const Szu_ElementOptionSpec tabOptions[] = {
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(TabElement, borderWidthObj), "1"},
    {"-background", ZU_OPTION_BORDER, offsetof(TabElement, backgroundObj), "#d9d9d9"},
    {"-side", ZU_OPTION_STRING, offsetof(TabElement, sideObj), "n"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The border takes room on three sides and none towards the client area, where the tab is open. It
// is written for tabs on the top edge and then turned: with width 1, side "n" gives left 1, top 1,
// right 1, bottom 0, and side "s" gives top 0 and bottom 1.
void TabSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *, Szu_Padding *paddingPtr) {
    auto *e = static_cast<TabElement *>(elementRecord);
    short bw = Short(SzuPixelsValue(zuwin, e->borderWidthObj, 1));
    *paddingPtr = SzuTurnPadding(Szu_MakePadding(bw, bw, bw, 0), SzuTabSideValue(e->sideObj));
}

// TabDraw --
//   A tab with cut outer corners, open towards the client area, filled
//   with the background; the border width's worth of rings, each one
//   pixel further in, light on the sides that face up or left and dark on
//   the others. The selected tab reaches one border width further towards
//   the client area, so that it merges with it.
void TabDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State state) {
    auto *e = static_cast<TabElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    // An empty box has no outline to work out, so it is left before any of the arithmetic below.
    if (border == nullptr || b.width <= 0 || b.height <= 0) return;
    int bw = std::max(0, SzuPixelsValue(zuwin, e->borderWidthObj, 1));
    int side = SzuTabSideValue(e->sideObj);
    Display *display = Zu_Display(zuwin);
    if (state & SZU_STATE_SELECTED) {
        // Written as bottom padding for a tab on the top edge, then turned. There, with border
        // width 2, the box grows 2 pixels downwards.
        b = Szu_ExpandBox(b, SzuTurnPadding(Szu_MakePadding(0, 0, 0, Short(bw)), side));
    }
    XPoint pts[6];
    SzuTabOutline(b, side, 2, pts);
    // The fill comes before the rings, which are drawn on top of it. X closes the polygon by
    // itself, so the open side is filled straight across.
    XFillPolygon(display, d, Zu_3DBorderGC(zuwin, border, ZU_3D_FLAT_GC), pts, 6, Convex,
                 CoordModeOrigin);
    GC light = Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    GC dark = Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    // The centre of the whole tab, after any growth, serves all the rings; SzuFacesTopLeft needs
    // it to tell which way is outwards.
    int cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    // The second test stops the rings before they would meet in the middle, however large the
    // border width is. A box 20 by 6 with width 5 gets the rings 0, 1 and 2 but not 3, since 2 * 3
    // is not below 6.
    for (int i = 0; i < bw && 2 * i < std::min(b.width, b.height); i++) {
        // The inset on the client side stays 0, so each ring runs on to the open side instead of
        // ending one pixel earlier than the ring before.
        Szu_Box ring =
            Szu_PadBox(b, SzuTurnPadding(Szu_MakePadding(Short(i), Short(i), Short(i), 0), side));
        SzuTabOutline(ring, side, 2, pts);
        // Six points have five sides between them. The missing sixth, from the last point back to
        // the first, is the side open towards the client area.
        for (int j = 0; j < 5; j++) {
            GC gc = SzuFacesTopLeft(pts[j], pts[j + 1], cx, cy) ? light : dark;
            XDrawLine(display, d, gc, pts[j].x, pts[j].y, pts[j + 1].x, pts[j + 1].y);
        }
    }
}

const Szu_ElementSpec tabElementSpec = {ZU_STYLE_VERSION_2, sizeof(TabElement), tabOptions, TabSize,
                                        TabDraw};

// Padding on all four sides, because the client area has a full frame, unlike the tab.
void ClientSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<TabElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 1)));
}

// The relief is fixed as raised and there is no option for it. The default background and border
// width are the same as the tab's, so that the two look like one surface when a selected tab is
// drawn over the edge.
void ClientDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<TabElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height,
                       SzuPixelsValue(zuwin, e->borderWidthObj, 1), ZU_RELIEF_RAISED);
}

// The client area reads the tab's options but the edge.
const Szu_ElementOptionSpec clientOptions[] = {
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(TabElement, borderWidthObj), "1"},
    {"-background", ZU_OPTION_BORDER, offsetof(TabElement, backgroundObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The record is TabElement although clientOptions has no row for -side, so nothing here may read
// sideObj.
const Szu_ElementSpec clientElementSpec = {ZU_STYLE_VERSION_2, sizeof(TabElement), clientOptions,
                                           ClientSize, ClientDraw};

// The "indicator" element is the null element under another name.
struct NoOptions {
    // Gives the record a member; no option row fills it and no function reads it.
    Tcl_Obj *unused;
};
// Just the row that ends a table, so the element has no options.
const Szu_ElementOptionSpec noOptions[] = {{nullptr, ZU_OPTION_STRING, 0, nullptr}};
const Szu_ElementSpec nullIndicatorSpec = {ZU_STYLE_VERSION_2, sizeof(NoOptions), noOptions, NoSize,
                                           NoDraw};

}  // namespace

// ------------------------------------------------------------------
// Drawing helpers shared with the other themes.
// ------------------------------------------------------------------

void SzuArrowSize(int h, int direction, int *widthPtr, int *heightPtr) {
    // h is the distance from tip to base. The base measures 2h + 1 pixels, an odd number, so that
    // the tip sits exactly over its middle. With h 4 an up or down arrow is 9 wide and 5 high, a
    // left or right one 5 wide and 9 high.
    if (direction == SZU_ARROW_UP || direction == SZU_ARROW_DOWN) {
        *widthPtr = 2 * h + 1;
        *heightPtr = h + 1;
    } else {
        *widthPtr = h + 1;
        *heightPtr = 2 * h + 1;
    }
}

// Gives the tip, the two corners of the base and the tip again. The sides run at 45 degrees
// because the base reaches as far to each side as the tip is away from it. The tip touches the
// edge of the box it points to, and in a box with room to spare the base does not reach the
// opposite edge.
void SzuArrowPoints(Szu_Box b, int direction, XPoint points[4]) {
    int cx = b.x + (b.width - 1) / 2, cy = b.y + (b.height - 1) / 2;
    auto pt = [](int x, int y) {
        XPoint p = {static_cast<short>(x), static_cast<short>(y)};
        return p;
    };
    switch (direction) {
    case SZU_ARROW_DOWN: {
        // The largest triangle that fits both half the width and the full height. In a 9 by 5 box
        // at 0,0 both limits are 4, so the tip is at 4,4 and the base runs from 0,0 to 8,0. For an
        // empty box the limit of 0 puts all the points in one place instead of turning the arrow
        // inside out.
        int u = std::max(0, std::min((b.width - 1) / 2, b.height - 1));
        int yb = b.y + b.height - 1;
        points[0] = pt(cx, yb);
        points[1] = pt(cx - u, yb - u);
        points[2] = pt(cx + u, yb - u);
        break;
    }
    case SZU_ARROW_LEFT: {
        // As for the up and down arrows but with width and height exchanged: the base is upright,
        // so half the height and the full width set the limits.
        int v = std::max(0, std::min((b.height - 1) / 2, b.width - 1));
        points[0] = pt(b.x, cy);
        points[1] = pt(b.x + v, cy - v);
        points[2] = pt(b.x + v, cy + v);
        break;
    }
    case SZU_ARROW_RIGHT: {
        int v = std::max(0, std::min((b.height - 1) / 2, b.width - 1));
        int xr = b.x + b.width - 1;
        points[0] = pt(xr, cy);
        points[1] = pt(xr - v, cy - v);
        points[2] = pt(xr - v, cy + v);
        break;
    }
    // Up, and also the answer for a value that is none of the four directions.
    default: {
        int u = std::max(0, std::min((b.width - 1) / 2, b.height - 1));
        points[0] = pt(cx, b.y);
        points[1] = pt(cx - u, b.y + u);
        points[2] = pt(cx + u, b.y + u);
        break;
    }
    }
    // The repeated tip closes the outline for XDrawLines, which does not join the ends itself.
    points[3] = points[0];
}

// Fills the triangle and then draws its outline in the same GC.
void SzuFillArrow(Display *display, Drawable d, GC gc, Szu_Box b, int direction) {
    XPoint points[4];
    SzuArrowPoints(b, direction, points);
    // Three points are enough, since a fill closes itself. By the X rules a fill leaves out pixels
    // on the right and bottom boundary, so without the outline below the arrow would come out
    // lopsided.
    XFillPolygon(display, d, gc, points, 3, Convex, CoordModeOrigin);
    XDrawLines(display, d, gc, points, 4, CoordModeOrigin);
}

// The outline alone, on the same points as SzuFillArrow, so that the two cover the same shape.
void SzuDrawArrow(Display *display, Drawable d, GC gc, Szu_Box b, int direction) {
    XPoint points[4];
    SzuArrowPoints(b, direction, points);
    XDrawLines(display, d, gc, points, 4, CoordModeOrigin);
}

// Looks at the first letter alone, so "s" and "south" mean the same. A null object, an empty
// string or any other letter gives the top edge.
int SzuTabSideValue(Tcl_Obj *objPtr) {
    const char *s = objPtr ? Tcl_GetString(objPtr) : "n";
    switch (s[0]) {
    case 's': return SZU_SIDE_S;
    case 'e': return SZU_SIDE_E;
    case 'w': return SZU_SIDE_W;
    default: return SZU_SIDE_N;
    }
}

// Lets callers write a padding once, for a tab on the top edge, and use it for any side. The
// arguments of Szu_MakePadding are left, top, right, bottom.
Szu_Padding SzuTurnPadding(Szu_Padding p, int side) {
    // p.left and p.right run along the edge, p.top is the outer side and
    // p.bottom the side towards the client area.
    switch (side) {
    case SZU_SIDE_S: return Szu_MakePadding(p.left, p.bottom, p.right, p.top);
    // For tabs on the left edge the outer side is the left one and the client area lies to the
    // right. The tab border 1, 1, 1, 0 becomes left 1, top 1, right 0, bottom 1.
    case SZU_SIDE_W: return Szu_MakePadding(p.top, p.left, p.bottom, p.right);
    case SZU_SIDE_E: return Szu_MakePadding(p.bottom, p.left, p.top, p.right);
    // Already written for the top edge, so nothing needs turning.
    default: return p;
    }
}

// The points run from the client side, around the outer edge with its two cut corners, and back to
// the client side. A 10 by 8 box at 0,0 on the top edge with cut 2 gives 0,8, then 0,2, then 2,0,
// then 7,0, then 9,2 and 9,8. TabDraw relies on this order, which leaves the open side between the
// last point and the first.
void SzuTabOutline(Szu_Box b, int side, int cut, XPoint points[6]) {
    auto pt = [](int x, int y) {
        // X points hold 16-bit coordinates. A tab far outside that range is held at its limit,
        // where a bare cast could wrap round to the opposite side.
        return XPoint{static_cast<short>(std::clamp(x, -32768, 32767)),
                      static_cast<short>(std::clamp(y, -32768, 32767))};
    };
    // x2 and y2 are the last pixels inside the box. The end points go one pixel beyond it on the
    // client side, hence the + 1 or - 1 in each case.
    int x1 = b.x, y1 = b.y, x2 = b.x + b.width - 1, y2 = b.y + b.height - 1;
    // Keeps the two cuts from meeting on a small tab. With a shorter side of 4 the cut is at most
    // 4 / 2 - 1 = 1, and with 3 or less it is 0, which leaves square corners.
    cut = std::clamp(cut, 0, std::max(0, std::min(b.width, b.height) / 2 - 1));
    switch (side) {
    case SZU_SIDE_S:
        points[0] = pt(x1, y1 - 1), points[1] = pt(x1, y2 - cut), points[2] = pt(x1 + cut, y2);
        points[3] = pt(x2 - cut, y2), points[4] = pt(x2, y2 - cut), points[5] = pt(x2, y1 - 1);
        break;
    case SZU_SIDE_W:
        points[0] = pt(x2 + 1, y1), points[1] = pt(x1 + cut, y1), points[2] = pt(x1, y1 + cut);
        points[3] = pt(x1, y2 - cut), points[4] = pt(x1 + cut, y2), points[5] = pt(x2 + 1, y2);
        break;
    case SZU_SIDE_E:
        points[0] = pt(x1 - 1, y1), points[1] = pt(x2 - cut, y1), points[2] = pt(x2, y1 + cut);
        points[3] = pt(x2, y2 - cut), points[4] = pt(x2 - cut, y2), points[5] = pt(x1 - 1, y2);
        break;
    default:
        points[0] = pt(x1, y2 + 1), points[1] = pt(x1, y1 + cut), points[2] = pt(x1 + cut, y1);
        points[3] = pt(x2 - cut, y1), points[4] = pt(x2, y1 + cut), points[5] = pt(x2, y2 + 1);
        break;
    }
}

// Decides between the light and the dark shade for the side from a to c of a shape around cx,cy.
// The order of the two points does not matter, because the normal is turned outwards first.
bool SzuFacesTopLeft(XPoint a, XPoint c, int cx, int cy) {
    // The normal of the side that points away from the centre.
    int nx = c.y - a.y, ny = a.x - c.x;
    // Twice the way from the centre to the middle of the side. Doubling avoids a division that
    // would round, and long long keeps the products below from overflowing.
    long long mx = a.x + c.x - 2LL * cx, my = a.y + c.y - 2LL * cy;
    // A negative product means that the normal points towards the centre, so it is reversed.
    if (nx * mx + ny * my < 0) nx = -nx, ny = -ny;
    // With y growing downwards, a negative sum means more up and left than down and right. Around
    // centre 5,4 the side from 2,0 to 7,0 has the normal 0,-5 and is light; the one from 9,2 to
    // 9,8 has 6,0 and is dark. The top right cut from 7,0 to 9,2 has 2,-2, a sum of 0, and counts
    // as dark.
    return nx + ny < 0;
}

void SzuDrawFocusRing(Zu_Window zuwin, Drawable d, XColor *color, Szu_Box b) {
    // Below 2 pixels there is no rectangle to draw, and for a box of size 0 the subtraction below
    // would turn into a huge unsigned number.
    if (b.width < 2 || b.height < 2) return;
    Display *display = Zu_Display(zuwin);
    // The GC comes from the interpreter's resource cache and is not freed here. Since it is a
    // scratch GC, the colour and the dash settings are put in anew on each call.
    GC gc = SzuScratchGC(Szu_GetResourceCache(Zu_Interp(zuwin)), zuwin);
    XGCValues values;
    values.foreground = color->pixel;
    values.line_style = LineOnOffDash;
    // One pixel on, one pixel off: a dotted line. With LineOnOffDash the gaps are not drawn, so
    // the background shows through.
    values.dashes = 1;
    values.dash_offset = 0;
    XChangeGC(display, gc, GCForeground | GCLineStyle | GCDashList | GCDashOffset, &values);
    // X draws the far sides at x + width and y + height, so one is taken off to stay inside the
    // box: a width of 10 at 0 covers the pixels 0 to 9.
    XDrawRectangle(display, d, gc, b.x, b.y, static_cast<unsigned>(b.width - 1),
                   static_cast<unsigned>(b.height - 1));
}

// Puts the elements into the default theme of the interpreter. Several names share one spec and
// differ in the client data: the radio indicator is the check one with radioTag, and the arrows
// are one element with five names, where plain "arrow" points up like "uparrow".
void SzuElements_Init(Tcl_Interp *interp) {
    Szu_Theme theme = Szu_GetDefaultTheme(interp);
    // The table is local, but the specs and the tag it points to have static storage, so those
    // pointers stay valid after the return.
    const SzuElementEntry entries[] = {
        {"background", &backgroundElementSpec, nullptr},
        {"fill", &fillElementSpec, nullptr},
        {"border", &borderElementSpec, nullptr},
        {"field", &fieldElementSpec, nullptr},
        {"padding", &paddingElementSpec, nullptr},
        {"focus", &focusElementSpec, nullptr},
        {"separator", &separatorElementSpec, nullptr},
        {"hseparator", &hseparatorElementSpec, nullptr},
        {"vseparator", &vseparatorElementSpec, nullptr},
        {"sizegrip", &sizegripElementSpec, nullptr},
        {"Checkbutton.indicator", &indicatorElementSpec, nullptr},
        {"Radiobutton.indicator", &indicatorElementSpec, &radioTag},
        {"Menubutton.indicator", &menuIndicatorElementSpec, nullptr},
        {"indicator", &nullIndicatorSpec, nullptr},
        {"uparrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"downarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_DOWN)},
        {"leftarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_LEFT)},
        {"rightarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_RIGHT)},
        {"arrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"trough", &troughElementSpec, nullptr},
        {"thumb", &thumbElementSpec, nullptr},
        {"slider", &sliderElementSpec, nullptr},
        {"pbar", &pbarElementSpec, nullptr},
        {"tab", &tabElementSpec, nullptr},
        {"client", &clientElementSpec, nullptr},
    };
    SzuRegisterElements(interp, theme, entries);
    SzuMiscElements_Default(interp, theme);
    // Announced last, when the elements above are already registered.
    Tcl_PkgProvideEx(interp, "szu::theme::default", "8.6", nullptr);
}
