// szuAltTheme.cc -- the "alt" theme: borders drawn in two rings from a
// table of shades per relief (with a black outline and the default-button
// ring), check and radio indicators painted from small pixel maps, a
// pointing menubutton arrow, fields, troughs, thumbs, sliders, arrows and
// the tree item indicator.

#include "szu/szuInt.h"

namespace {

// The shades a border ring takes: the options' colours and the
// background's own light and dark.
enum Shade { BG, LIGHT, DARK, BORDERCOLOR };

// One pixel-wide ring of a border, as a pair of shades. DrawAltBorder indexes the table below with
// the relief number itself, so its rows must stay in the numeric order of the ZU_RELIEF constants.
struct Ring {
    Shade topLeft;
    Shade bottomRight;
};

// Two rings per relief, outside first; rings beyond these are background.
const Ring reliefRings[][2] = {
    /* flat   */ {{BG, BG}, {BG, BG}},
    /* groove */ {{DARK, LIGHT}, {LIGHT, DARK}},
    /* raised */ {{LIGHT, BORDERCOLOR}, {BG, DARK}},
    /* ridge  */ {{LIGHT, DARK}, {DARK, LIGHT}},
    /* solid  */ {{BORDERCOLOR, BORDERCOLOR}, {BG, BG}},
    /* sunken */ {{DARK, LIGHT}, {BORDERCOLOR, BG}},
};

// Turns a shade into a GC. Light, dark and flat come from the 3D border derived from the
// background. BORDERCOLOR falls back to the dark GC when the option gave no colour, so callers may
// pass a null borderColor. BG takes the default branch.
GC ShadeGC(Zu_Window zuwin, Zu_3DBorder border, XColor *borderColor, Shade shade, Drawable d) {
    switch (shade) {
    case LIGHT: return Zu_3DBorderGC(zuwin, border, ZU_3D_LIGHT_GC);
    case DARK: return Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    case BORDERCOLOR:
        if (borderColor) return Zu_GCForColor(borderColor, d);
        return Zu_3DBorderGC(zuwin, border, ZU_3D_DARK_GC);
    default: return Zu_3DBorderGC(zuwin, border, ZU_3D_FLAT_GC);
    }
}

// DrawRing --
//   One pixel ring at the edge of b: top and left in one GC, bottom and
//   right in another.
void DrawRing(Display *display, Drawable d, GC topLeft, GC bottomRight, Szu_Box b) {
    // An empty box has no edge; without this test x2 or y2 would fall before the origin and the
    // lines would run backwards.
    if (b.width <= 0 || b.height <= 0) return;
    // The last column and row are inclusive: a box at x 10 with width 20 ends at column 29.
    int x2 = b.x + b.width - 1, y2 = b.y + b.height - 1;
    // Bottom and right go first, so the top and left lines drawn after them own the two corners
    // they share, at the top right and the bottom left.
    XDrawLine(display, d, bottomRight, b.x, y2, x2, y2);
    XDrawLine(display, d, bottomRight, x2, b.y, x2, y2);
    XDrawLine(display, d, topLeft, b.x, b.y, x2, b.y);
    XDrawLine(display, d, topLeft, b.x, b.y, b.x, y2);
}

// DrawAltBorder --
//   The relief as rings from the table, width bw, in box b.
void DrawAltBorder(Zu_Window zuwin, Drawable d, Zu_3DBorder border, XColor *borderColor, Szu_Box b,
                   int bw, int relief) {
    // The range test guards the table index. Flat leaves too, because both of its rings are
    // background and the callers here have their surface painted already or want it left alone.
    if (relief < ZU_RELIEF_FLAT || relief > ZU_RELIEF_SUNKEN || relief == ZU_RELIEF_FLAT) return;
    Display *display = Zu_Display(zuwin);
    // The table holds two rings per relief, so a width of 5 still draws two and leaves the inner
    // three pixels untouched; a width of 0 draws nothing.
    for (int i = 0; i < bw && i < 2; i++) {
        const Ring &r = reliefRings[relief][i];
        DrawRing(display, d, ShadeGC(zuwin, border, borderColor, r.topLeft, d),
                 ShadeGC(zuwin, border, borderColor, r.bottomRight, d), b);
        // The second ring lies directly inside the first: a 20 by 10 box becomes 18 by 8.
        b = Szu_PadBox(b, Szu_UniformPadding(1));
    }
}

// Brings a pixel count into the range of the short fields of Szu_Padding before the cast: -3
// becomes 0 and 40000 becomes 32767, where a plain cast could wrap to a negative padding.
short Short(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// ------------------------------------------------------------------
// Border.
// ------------------------------------------------------------------

struct BorderElement {
    Tcl_Obj *borderObj;
    Tcl_Obj *borderColorObj;
    // Decides whether one extra pixel is kept around the relief, and whether that pixel is
    // painted.
    Tcl_Obj *defaultStateObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
};

// Each entry ties an option name to the slot in the record that its value is put in, so the
// offsets must follow the struct. The entry with a null name ends the list. The numeric fallbacks
// passed in the size and draw procs repeat the defaults given here and should change with them.
const Szu_ElementOptionSpec borderOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(BorderElement, borderObj), "#d9d9d9"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(BorderElement, borderColorObj), "black"},
    {"-default", ZU_OPTION_STRING, offsetof(BorderElement, defaultStateObj), "disabled"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(BorderElement, borderWidthObj), "2"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(BorderElement, reliefObj), "flat"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The state is preset to disabled, which is the answer for a missing value. The interpreter is
// null and the result code is dropped, since sizing and drawing have nowhere to report an error.
int DefaultState(Tcl_Obj *objPtr) {
    int state = SZU_BUTTON_DEFAULT_DISABLED;
    if (objPtr) Szu_GetButtonDefaultStateFromObj(nullptr, objPtr, &state);
    return state;
}

// Sets only the padding, leaving width and height as the caller had them. The whole -borderwidth
// counts here even though at most two rings are painted.
void BorderSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    // Normal and active both reserve the ring's pixel, so a button keeps its size when it moves
    // between the two. A border width of 2 gives a padding of 3 for them and 2 for disabled.
    if (DefaultState(e->defaultStateObj) != SZU_BUTTON_DEFAULT_DISABLED) bw += 1;
    *paddingPtr = Szu_UniformPadding(Short(bw));
}

// Paints lines only and never fills the box, so whatever lies beneath stays visible inside the
// border. A missing border stops the drawing, while a missing border colour only drops the default
// ring and lets ShadeGC use its dark fallback.
void BorderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    XColor *borderColor = SzuColorValue(zuwin, e->borderColorObj);
    if (border == nullptr) return;
    int defaultState = DefaultState(e->defaultStateObj);
    // The outer ring is painted for the active default button alone, in one colour on all four
    // sides.
    if (defaultState == SZU_BUTTON_DEFAULT_ACTIVE && borderColor) {
        GC gc = Zu_GCForColor(borderColor, d);
        DrawRing(Zu_Display(zuwin), d, gc, gc, b);
    }
    // This must match the extra pixel in BorderSize: the relief moves inward for normal as well as
    // active, so it sits in the same place whether or not the ring is painted.
    if (defaultState != SZU_BUTTON_DEFAULT_DISABLED) b = Szu_PadBox(b, Szu_UniformPadding(1));
    DrawAltBorder(zuwin, d, border, borderColor, b, SzuPixelsValue(zuwin, e->borderWidthObj, 2),
                  SzuReliefValue(e->reliefObj, ZU_RELIEF_FLAT));
}

// The size of the record goes with the option table, as the offsets there are only valid inside a
// record of this type. The same pairing holds for the other element specs below.
const Szu_ElementSpec borderElementSpec = {ZU_STYLE_VERSION_2, sizeof(BorderElement), borderOptions,
                                           BorderSize, BorderDraw};

// ------------------------------------------------------------------
// Check and radio indicators from pixel maps.
// ------------------------------------------------------------------

// Cells: 'b' border colour, 'l' light, 's' shade, 'i' indicator colour,
// 'x' the mark (foreground when selected, else indicator colour), 'g'
// background, ' ' left as it is.
struct IndicatorSpec {
    // Side of the square map, in pixels. It bounds both loops of IndicatorDraw, so the map needs
    // at least this many rows, each with at least this many characters.
    int size;
    const char *const *pixels;
    Szu_Box bar;  // the tri-state bar, in map coordinates
};

// Twelve rows of twelve cells, to agree with the size in checkSpec. The x cells form the tick;
// they lie inside the i area, so they vanish into it when they are painted in the indicator
// colour.
const char *const checkPixels[] = {
    "sssssssssssl",  // the box sits sunken in the background
    "sbbbbbbbbbgl", "sbiiiiiiiigl", "sbiiiiiixigl", "sbiiiiixxigl", "sbixiixxxigl", "sbixxxxxiigl",
    "sbiixxxiiigl", "sbiiixiiiigl", "sbiiiiiiiigl", "sggggggggggl", "llllllllllll",
};

// The blanks at the corners are not painted, which lets the background already there show around
// the circle. The s and l cells on its rim give it the same sunken look as the check box.
const char *const radioPixels[] = {
    "    ssss    ", "  ssbbbbll  ", " sbbiiiiggl ", " sbiiiiiigl ", "sbiiixxiiigl", "sbiixxxxiigl",
    "sbiixxxxiigl", "sbiiixxiiigl", " sbiiiiiigl ", " sggiiiiggl ", "  llggggll  ", "    llll    ",
};

// The bar covers columns 3 to 8 and rows 5 to 6. The inner area of the box runs from 2 to 9 both
// ways, so the bar is centred with one free column at either side and three free rows above and
// below.
const IndicatorSpec checkSpec = {12, checkPixels, {3, 5, 6, 2}};
const IndicatorSpec radioSpec = {12, radioPixels, {3, 5, 6, 2}};

struct IndicatorElement {
    Tcl_Obj *backgroundObj;
    Tcl_Obj *foregroundObj;
    Tcl_Obj *colorObj;
    Tcl_Obj *lightColorObj;
    Tcl_Obj *shadeColorObj;
    Tcl_Obj *borderColorObj;
    // Space around the pixel map, read as left, top, right, bottom. IndicatorSize adds it and
    // IndicatorDraw takes it off again.
    Tcl_Obj *marginObj;
};

const Szu_ElementOptionSpec indicatorOptions[] = {
    {"-background", ZU_OPTION_COLOR, offsetof(IndicatorElement, backgroundObj), "#d9d9d9"},
    {"-foreground", ZU_OPTION_COLOR, offsetof(IndicatorElement, foregroundObj), "black"},
    {"-indicatorcolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, colorObj), "#FFFFFF"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, lightColorObj), "#DDDDDD"},
    {"-shadecolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, shadeColorObj), "#888888"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, borderColorObj), "black"},
    {"-indicatormargin", ZU_OPTION_STRING, offsetof(IndicatorElement, marginObj), "0 2 4 2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The client data is the IndicatorSpec given at registration, which is how one pair of procs
// serves both check and radio. With the default margins "0 2 4 2" the request is 12 + 0 + 4 = 16
// wide and 12 + 2 + 2 = 16 high.
void IndicatorSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr,
                   int *heightPtr, Szu_Padding *) {
    auto *spec = static_cast<const IndicatorSpec *>(clientData);
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    Szu_Padding m = SzuPaddingValue(zuwin, e->marginObj);
    *widthPtr = spec->size + m.left + m.right;
    *heightPtr = spec->size + m.top + m.bottom;
}

void IndicatorDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                   Szu_State state) {
    auto *spec = static_cast<const IndicatorSpec *>(clientData);
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    XColor *bg = SzuColorValue(zuwin, e->backgroundObj);
    XColor *fg = SzuColorValue(zuwin, e->foregroundObj);
    XColor *ind = SzuColorValue(zuwin, e->colorObj);
    XColor *light = SzuColorValue(zuwin, e->lightColorObj);
    XColor *shade = SzuColorValue(zuwin, e->shadeColorObj);
    XColor *bc = SzuColorValue(zuwin, e->borderColorObj);
    // All six colours are needed before anything is painted, so a colour that can't be resolved
    // leaves no indicator instead of a partial one.
    if (!bg || !fg || !ind || !light || !shade || !bc) return;
    b = Szu_PadBox(b, SzuPaddingValue(zuwin, e->marginObj));
    // The map is never scaled. In a larger parcel it is centred in what the margins leave.
    b = Szu_AnchorBox(b, spec->size, spec->size, ZU_ANCHOR_CENTER);
    // Alternate wins over selected: with both bits set the tick or dot is hidden and the bar below
    // shows instead.
    bool mark = (state & SZU_STATE_SELECTED) && !(state & SZU_STATE_ALTERNATE);
    Display *display = Zu_Display(zuwin);
    // The points of each colour go to the server in one request.
    const char cells[] = "blsixg";
    // Runs parallel to the letters in cells, index by index; a new letter needs an entry in both
    // and a larger count in the loop. The x entry switches between foreground and indicator
    // colour, so an unselected indicator repaints the mark's cells as plain inside.
    XColor *colors[] = {bc, light, shade, ind, mark ? fg : ind, bg};
    std::vector<XPoint> points;
    // One pass over the map per colour. The passes never touch the same pixel, since a cell holds
    // one letter, so their order does not affect the picture.
    for (int k = 0; k < 6; k++) {
        points.clear();
        // The loops also stop at the edge of the box, so a parcel smaller than the map cuts off
        // its right and bottom part.
        for (int y = 0; y < spec->size && y < b.height; y++) {
            const char *row = spec->pixels[y];
            for (int x = 0; x < spec->size && x < b.width; x++) {
                if (row[x] != cells[k]) continue;
                XPoint p = {static_cast<short>(b.x + x), static_cast<short>(b.y + y)};
                points.push_back(p);
            }
        }
        // A letter that no visible cell uses sends no request.
        if (!points.empty()) {
            XDrawPoints(display, d, Zu_GCForColor(colors[k], d), points.data(),
                        static_cast<int>(points.size()), CoordModeOrigin);
        }
    }
    // The bar goes on after the cells because it covers pixels they have just painted. It uses the
    // foreground colour directly, as mark is false in this state.
    if (state & SZU_STATE_ALTERNATE) {
        const Szu_Box &bar = spec->bar;
        XFillRectangle(display, d, Zu_GCForColor(fg, d), b.x + bar.x, b.y + bar.y,
                       static_cast<unsigned>(bar.width), static_cast<unsigned>(bar.height));
    }
}

const Szu_ElementSpec indicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(IndicatorElement),
                                              indicatorOptions, IndicatorSize, IndicatorDraw};

// ------------------------------------------------------------------
// The menubutton's arrow.
// ------------------------------------------------------------------

struct MenuIndicatorElement {
    Tcl_Obj *directionObj;
    Tcl_Obj *sizeObj;
    Tcl_Obj *colorObj;
};

const Szu_ElementOptionSpec menuIndicatorOptions[] = {
    {"-direction", ZU_OPTION_STRING, offsetof(MenuIndicatorElement, directionObj), "below"},
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, sizeObj), "5"},
    {"-arrowcolor", ZU_OPTION_COLOR, offsetof(MenuIndicatorElement, colorObj), "black"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Maps the side on which the menu opens to the way the arrow points. "below", a missing value and
// any unknown word all end as a down arrow, so no error is raised for a bad option.
int ArrowDirection(Tcl_Obj *directionObj) {
    const char *s = directionObj ? Tcl_GetString(directionObj) : "below";
    if (strcmp(s, "above") == 0) return SZU_ARROW_UP;
    if (strcmp(s, "left") == 0) return SZU_ARROW_LEFT;
    if (strcmp(s, "right") == 0) return SZU_ARROW_RIGHT;
    return SZU_ARROW_DOWN;
}

// Free space at the left and right of the arrow. Size and draw both use this constant; if only one
// did, the arrow would no longer fit the space requested for it.
constexpr Szu_Padding kMenuArrowPadding = {3, 0, 3, 0};

void MenuIndicatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                       Szu_Padding *) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    // A negative -arrowsize counts as 0 here and in the draw proc, so both hand SzuArrowSize the
    // same number.
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 5));
    SzuArrowSize(size, ArrowDirection(e->directionObj), widthPtr, heightPtr);
    *widthPtr += kMenuArrowPadding.left + kMenuArrowPadding.right;
    *heightPtr += kMenuArrowPadding.top + kMenuArrowPadding.bottom;
}

void MenuIndicatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                       Szu_State) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (color == nullptr) return;
    int direction = ArrowDirection(e->directionObj);
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 5));
    int w, h;
    SzuArrowSize(size, direction, &w, &h);
    // The arrow keeps its requested size and is centred in a larger parcel, instead of growing
    // with it.
    b = Szu_AnchorBox(Szu_PadBox(b, kMenuArrowPadding), w, h, ZU_ANCHOR_CENTER);
    SzuFillArrow(Zu_Display(zuwin), d, Zu_GCForColor(color, d), b, direction);
}

const Szu_ElementSpec menuIndicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(MenuIndicatorElement),
                                                  menuIndicatorOptions, MenuIndicatorSize,
                                                  MenuIndicatorDraw};

// ------------------------------------------------------------------
// Field.
// ------------------------------------------------------------------

struct FieldElement {
    Tcl_Obj *borderObj;
    Tcl_Obj *borderColorObj;
};

const Szu_ElementOptionSpec fieldOptions[] = {
    {"-fieldbackground", ZU_OPTION_BORDER, offsetof(FieldElement, borderObj), "white"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(FieldElement, borderColorObj), "black"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The fixed 2 is room for the two rings that FieldDraw paints; text placed inside this padding
// stays clear of them. Change both together.
void FieldSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *paddingPtr) {
    *paddingPtr = Szu_UniformPadding(2);
}

void FieldDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<FieldElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    // The fill covers the whole box with no relief of its own, so it has to come before the rings,
    // which it would otherwise wipe out.
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    DrawAltBorder(zuwin, d, border, SzuColorValue(zuwin, e->borderColorObj), b, 2,
                  ZU_RELIEF_SUNKEN);
}

const Szu_ElementSpec fieldElementSpec = {ZU_STYLE_VERSION_2, sizeof(FieldElement), fieldOptions,
                                          FieldSize, FieldDraw};

// ------------------------------------------------------------------
// Trough, thumb, slider.
// ------------------------------------------------------------------

struct TroughElement {
    Tcl_Obj *orientObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *colorObj;
    Tcl_Obj *reliefObj;
    // Thickness of the visible trough across its orientation. Zero or less, as in the default of
    // -1, uses the whole box.
    Tcl_Obj *grooveWidthObj;
};

const Szu_ElementOptionSpec troughOptions[] = {
    {"-orient", ZU_OPTION_STRING, offsetof(TroughElement, orientObj), "horizontal"},
    {"-troughborderwidth", ZU_OPTION_PIXELS, offsetof(TroughElement, borderWidthObj), "1"},
    {"-troughcolor", ZU_OPTION_BORDER, offsetof(TroughElement, colorObj), "#d9d9d9"},
    {"-troughrelief", ZU_OPTION_RELIEF, offsetof(TroughElement, reliefObj), "sunken"},
    {"-groovewidth", ZU_OPTION_PIXELS, offsetof(TroughElement, grooveWidthObj), "-1"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The padding keeps the thumb or slider off the trough's relief. It follows -troughborderwidth
// alone; the groove width plays no part in it.
void TroughSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<TroughElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 1)));
}

void TroughDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<TroughElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->colorObj);
    if (border == nullptr) return;
    int groove = SzuPixelsValue(zuwin, e->grooveWidthObj, -1);
    // Only the painted box is narrowed, so the slider can be thicker than the groove it runs in. A
    // groove at least as thick as the box changes nothing.
    if (groove > 0) {
        // A groove of that width across the orientation, centred.
        if (SzuOrientValue(e->orientObj, ZU_ORIENT_HORIZONTAL) == ZU_ORIENT_HORIZONTAL) {
            if (groove < b.height) {
                // For a horizontal trough 15 high with a groove of 4, y moves down by (15 - 4) / 2
                // = 5 and the height becomes 4, leaving 5 pixels above and 6 below.
                b.y += (b.height - groove) / 2;
                b.height = groove;
            }
        } else if (groove < b.width) {
            b.x += (b.width - groove) / 2;
            b.width = groove;
        }
    }
    // The relief here is Zu's own, drawn in the same call as the fill, and not the rings of this
    // theme; its width is therefore not limited to two pixels.
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height,
                       SzuPixelsValue(zuwin, e->borderWidthObj, 1),
                       SzuReliefValue(e->reliefObj, ZU_RELIEF_SUNKEN));
}

const Szu_ElementSpec troughElementSpec = {ZU_STYLE_VERSION_2, sizeof(TroughElement), troughOptions,
                                           TroughSize, TroughDraw};

struct ThumbElement {
    Tcl_Obj *widthObj;
    Tcl_Obj *borderObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *orientObj;
};

const Szu_ElementOptionSpec thumbOptions[] = {
    {"-width", ZU_OPTION_PIXELS, offsetof(ThumbElement, widthObj), "14"},
    {"-background", ZU_OPTION_BORDER, offsetof(ThumbElement, borderObj), "#d9d9d9"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(ThumbElement, borderColorObj), "black"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ThumbElement, reliefObj), "raised"},
    {"-orient", ZU_OPTION_STRING, offsetof(ThumbElement, orientObj), "horizontal"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void ThumbSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
               Szu_Padding *) {
    auto *e = static_cast<ThumbElement *>(elementRecord);
    // A square thumb of -width, whichever way it moves.
    int size = SzuPixelsValue(zuwin, e->widthObj, 14);
    *widthPtr = *heightPtr = size;
}

// Fills first and then lays two rings on top. The border width is fixed at 2, as the element has
// no option for it, and the relief can be changed through -relief.
void ThumbDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<ThumbElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    DrawAltBorder(zuwin, d, border, SzuColorValue(zuwin, e->borderColorObj), b, 2,
                  SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED));
}

const Szu_ElementSpec thumbElementSpec = {ZU_STYLE_VERSION_2, sizeof(ThumbElement), thumbOptions,
                                          ThumbSize, ThumbDraw};

struct SliderElement {
    Tcl_Obj *lengthObj;
    Tcl_Obj *thicknessObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *borderObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *orientObj;
};

const Szu_ElementOptionSpec sliderOptions[] = {
    {"-sliderlength", ZU_OPTION_PIXELS, offsetof(SliderElement, lengthObj), "15"},
    {"-sliderthickness", ZU_OPTION_PIXELS, offsetof(SliderElement, thicknessObj), "15"},
    {"-sliderrelief", ZU_OPTION_RELIEF, offsetof(SliderElement, reliefObj), "raised"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(SliderElement, borderWidthObj), "2"},
    {"-background", ZU_OPTION_BORDER, offsetof(SliderElement, borderObj), "#d9d9d9"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(SliderElement, borderColorObj), "black"},
    {"-orient", ZU_OPTION_STRING, offsetof(SliderElement, orientObj), "horizontal"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Length is measured along the slider's travel and thickness across it; SzuOrientedSize assigns
// them to width and height from the orientation, so neither is tied to an axis here.
void SliderSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                Szu_Padding *) {
    auto *e = static_cast<SliderElement *>(elementRecord);
    int length = SzuPixelsValue(zuwin, e->lengthObj, 15);
    int thickness = SzuPixelsValue(zuwin, e->thicknessObj, 15);
    SzuOrientedSize(e->orientObj, length, thickness, widthPtr, heightPtr);
}

// Draws like the thumb, but the ring count comes from -borderwidth: 1 gives the outer ring alone,
// and more than 2 looks the same as 2.
void SliderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<SliderElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    DrawAltBorder(zuwin, d, border, SzuColorValue(zuwin, e->borderColorObj), b,
                  SzuPixelsValue(zuwin, e->borderWidthObj, 2),
                  SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED));
}

const Szu_ElementSpec sliderElementSpec = {ZU_STYLE_VERSION_2, sizeof(SliderElement), sliderOptions,
                                           SliderSize, SliderDraw};

// ------------------------------------------------------------------
// Arrows.
// ------------------------------------------------------------------

struct ArrowElement {
    Tcl_Obj *sizeObj;
    Tcl_Obj *borderObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *colorObj;
};

const Szu_ElementOptionSpec arrowOptions[] = {
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(ArrowElement, sizeObj), "14"},
    {"-background", ZU_OPTION_BORDER, offsetof(ArrowElement, borderObj), "#d9d9d9"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(ArrowElement, borderColorObj), "black"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ArrowElement, reliefObj), "raised"},
    {"-arrowcolor", ZU_OPTION_COLOR, offsetof(ArrowElement, colorObj), "black"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Space between the arrow box's edge and its triangle, one pixel more at the right and bottom than
// at the left and top. Two of the pixels on each side are taken by the rings.
constexpr Szu_Padding kArrowPadding = {3, 3, 4, 4};

void ArrowSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr,
               int *heightPtr, Szu_Padding *) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 14));
    // Works back from the wanted box size to the size of the triangle: 14 - 3 - 4 = 7, halved to
    // 3. The padding is added again below. A size under 7 would go negative, so it is held at 0.
    int h = std::max(0, (size - kArrowPadding.left - kArrowPadding.right) / 2);
    SzuArrowSize(h, SzuDirection(clientData), widthPtr, heightPtr);
    *widthPtr += kArrowPadding.left + kArrowPadding.right;
    *heightPtr += kArrowPadding.top + kArrowPadding.bottom;
}

// One proc serves all directions; the client data carries the direction packed by SzuDirectionData
// at registration, and SzuDirection unpacks it.
void ArrowDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (border == nullptr || color == nullptr) return;
    int direction = SzuDirection(clientData);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    // A pressed arrow looks sunken whatever -relief says. The direction is passed along so that
    // the test can tell which of a widget's arrows is meant.
    if (SzuArrowPressed(state, direction)) relief = ZU_RELIEF_SUNKEN;
    Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    DrawAltBorder(zuwin, d, border, SzuColorValue(zuwin, e->borderColorObj), b, 2, relief);
    // A 12 by 8 box is left with 5 by 1 after this padding, too low for a triangle, so the line
    // below pads by 2 instead and gets 8 by 4, just clear of the rings.
    Szu_Box inner = Szu_PadBox(b, kArrowPadding);
    // A small box (a spinbox's arrows) keeps room for a triangle.
    if (inner.width < 5 || inner.height < 3) inner = Szu_PadBox(b, Szu_UniformPadding(2));
    // The triangle follows the shorter side of the room inside. A 14 by 14 box leaves 7 by 7 and
    // gives (7 - 1) / 2 = 3, the same number ArrowSize starts from by default.
    int h = (std::min(inner.width, inner.height) - 1) / 2, w, ht;
    // Very small boxes can bring h below zero, which is held at 0 before it is used as a size.
    SzuArrowSize(std::max(0, h), direction, &w, &ht);
    SzuFillArrow(Zu_Display(zuwin), d, Zu_GCForColor(color, d),
                 Szu_AnchorBox(inner, w, ht, ZU_ANCHOR_CENTER), direction);
}

const Szu_ElementSpec arrowElementSpec = {ZU_STYLE_VERSION_2, sizeof(ArrowElement), arrowOptions,
                                          ArrowSize, ArrowDraw};

// ------------------------------------------------------------------
// Tree item indicator: a plus when closed, a minus when open.
// ------------------------------------------------------------------

struct TreeitemIndicator {
    Tcl_Obj *colorObj;
    Tcl_Obj *diameterObj;
    Tcl_Obj *marginObj;
};

const Szu_ElementOptionSpec treeitemOptions[] = {
    {"-foreground", ZU_OPTION_COLOR, offsetof(TreeitemIndicator, colorObj), "black"},
    {"-diameter", ZU_OPTION_PIXELS, offsetof(TreeitemIndicator, diameterObj), "9"},
    {"-indicatormargins", ZU_OPTION_STRING, offsetof(TreeitemIndicator, marginObj), "2 2 4 2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Leaf items request the same space although nothing is drawn for them, which keeps the text of
// leaves and branches aligned. The defaults give 9 + 2 + 4 = 15 wide and 9 + 2 + 2 = 13 high.
void TreeitemSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                  Szu_Padding *) {
    auto *e = static_cast<TreeitemIndicator *>(elementRecord);
    int diameter = std::max(0, SzuPixelsValue(zuwin, e->diameterObj, 9));
    Szu_Padding m = SzuPaddingValue(zuwin, e->marginObj);
    *widthPtr = diameter + m.left + m.right;
    *heightPtr = diameter + m.top + m.bottom;
}

void TreeitemDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                  Szu_State state) {
    auto *e = static_cast<TreeitemIndicator *>(elementRecord);
    if (state & SZU_STATE_USER2) return;  // a leaf: nothing to open
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (color == nullptr) return;
    Display *display = Zu_Display(zuwin);
    GC gc = Zu_GCForColor(color, d);
    // From here on the box alone sets the size of the square; -diameter has its effect through the
    // size requested in TreeitemSize.
    b = Szu_PadBox(b, SzuPaddingValue(zuwin, e->marginObj));
    int x2 = b.x + b.width - 1, y2 = b.y + b.height - 1;
    // An odd side has an exact middle: with 9 pixels the centre is offset 4, four on either side.
    // An even side of 10 also gives 4, half a pixel towards the top left.
    int cx = b.x + (b.width - 1) / 2, cy = b.y + (b.height - 1) / 2;
    // XDrawRectangle covers one pixel more than the width and height it is given, hence the - 1 to
    // end on x2 and y2.
    XDrawRectangle(display, d, gc, b.x, b.y, static_cast<unsigned>(b.width - 1),
                   static_cast<unsigned>(b.height - 1));
    // The strokes stay two pixels away from the frame's corners and edges: in a 9 pixel square
    // they run from offset 2 to 6.
    XDrawLine(display, d, gc, b.x + 2, cy, x2 - 2, cy);
    // USER1 marks an open item. Leaving out the upright stroke turns the plus into a minus.
    if (!(state & SZU_STATE_USER1)) XDrawLine(display, d, gc, cx, b.y + 2, cx, y2 - 2);
}

const Szu_ElementSpec treeitemElementSpec = {ZU_STYLE_VERSION_2, sizeof(TreeitemIndicator),
                                             treeitemOptions, TreeitemSize, TreeitemDraw};

}  // namespace

void SzuAltTheme_Init(Tcl_Interp *interp) {
    Szu_Theme theme = Szu_CreateTheme(interp, "alt", nullptr);
    // Without a theme there is nothing to register into, and the package is not announced either.
    if (theme == nullptr) return;
    // The third column is the client data that comes back to the size and draw procs, so what it
    // points to must outlive this call; checkSpec and radioSpec are namespace constants for that
    // reason. The plain "arrow" entry points up.
    const SzuElementEntry entries[] = {
        {"border", &borderElementSpec, nullptr},
        {"Checkbutton.indicator", &indicatorElementSpec, &checkSpec},
        {"Radiobutton.indicator", &indicatorElementSpec, &radioSpec},
        {"Menubutton.indicator", &menuIndicatorElementSpec, nullptr},
        {"field", &fieldElementSpec, nullptr},
        {"trough", &troughElementSpec, nullptr},
        {"thumb", &thumbElementSpec, nullptr},
        {"slider", &sliderElementSpec, nullptr},
        {"uparrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"downarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_DOWN)},
        {"leftarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_LEFT)},
        {"rightarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_RIGHT)},
        {"arrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"Treeitem.indicator", &treeitemElementSpec, nullptr},
    };
    SzuRegisterElements(interp, theme, entries);
    // Comes last, so the package counts as present only after its elements have been handed over
    // for registration.
    Tcl_PkgProvideEx(interp, "szu::theme::alt", "8.6", nullptr);
}
