// szuClassicTheme.cc -- the "classic" theme: the look of the classic
// widgets. A highlight ring around the widget shows the focus, buttons keep
// room for the default ring, scrollbar arrows are 3-D triangles and paned
// window sashes carry a handle. Its layouts put the highlight outermost.

#include "szu/szuInt.h"

namespace {

// Keeps option values within what a short padding can hold: negative widths become 0 and large
// ones stop at 32767 instead of wrapping.
short Short(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// ------------------------------------------------------------------
// Highlight ring.
// ------------------------------------------------------------------

struct HighlightElement {
    // The default equals the default -background of the buttons in this theme, so a ring with a
    // width but no colour of its own blends into the surface.
    Tcl_Obj *colorObj;
    // 0 by default, which means no ring and no room for one until a style or widget asks for it.
    Tcl_Obj *thicknessObj;
};

const Szu_ElementOptionSpec highlightOptions[] = {
    {"-highlightcolor", ZU_OPTION_COLOR, offsetof(HighlightElement, colorObj), "#d9d9d9"},
    {"-highlightthickness", ZU_OPTION_PIXELS, offsetof(HighlightElement, thicknessObj), "0"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Keeps room for the ring whatever its colour, so a focus change that only alters -highlightcolor
// does not shift the content.
void HighlightSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                   Szu_Padding *paddingPtr) {
    auto *e = static_cast<HighlightElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->thicknessObj, 0)));
}

void HighlightDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<HighlightElement *>(elementRecord);
    int t = SzuPixelsValue(zuwin, e->thicknessObj, 0);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (t <= 0 || color == nullptr) return;
    // Stops an oversized ring from reaching outside the box. In a box 10 high a thickness of 20
    // becomes 6, and the top and bottom bars then overlap and cover it entirely.
    t = std::min({t, b.width / 2 + 1, b.height / 2 + 1});
    Display *display = Zu_Display(zuwin);
    GC gc = Zu_GCForColor(color, d);
    // The size test matters for thick rings: with a height of 10 and a thickness of 6 the side
    // bars would be -2 high, and the cast would make that enormous.
    auto fill = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) {
            XFillRectangle(display, d, gc, x, y, static_cast<unsigned>(w),
                           static_cast<unsigned>(h));
        }
    };
    fill(b.x, b.y, b.width, t);
    fill(b.x, b.y + b.height - t, b.width, t);
    // The side bars fit between the top and bottom ones. In a box 20 high with a ring of 2 they
    // are 16 high, so the corners are painted once.
    fill(b.x, b.y + t, t, b.height - 2 * t);
    fill(b.x + b.width - t, b.y + t, t, b.height - 2 * t);
}

const Szu_ElementSpec highlightElementSpec = {ZU_STYLE_VERSION_2, sizeof(HighlightElement),
                                              highlightOptions, HighlightSize, HighlightDraw};

// ------------------------------------------------------------------
// Button border with room for the default ring.
// ------------------------------------------------------------------

// The default ring is drawn at the outside of this much room.
constexpr int kDefaultRoom = 5;
// Less than kDefaultRoom, so three clear pixels separate the default ring from the button's own
// border.
constexpr int kDefaultRingWidth = 2;

struct ButtonBorderElement {
    Tcl_Obj *borderObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
    // Chooses between three cases: disabled keeps no room for the ring, active keeps room and
    // draws it, and any other state keeps the room but leaves it empty.
    Tcl_Obj *defaultStateObj;
};

const Szu_ElementOptionSpec buttonBorderOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(ButtonBorderElement, borderObj), "#d9d9d9"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(ButtonBorderElement, borderWidthObj), "2"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ButtonBorderElement, reliefObj), "flat"},
    {"-default", ZU_OPTION_STRING, offsetof(ButtonBorderElement, defaultStateObj), "disabled"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Starts from disabled, so a missing option means no default ring. The null interpreter tells the
// parser not to leave an error message, which suits code that runs while drawing.
int DefaultState(Tcl_Obj *objPtr) {
    int state = SZU_BUTTON_DEFAULT_DISABLED;
    if (objPtr) Szu_GetButtonDefaultStateFromObj(nullptr, objPtr, &state);
    return state;
}

void ButtonBorderSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                      Szu_Padding *paddingPtr) {
    auto *e = static_cast<ButtonBorderElement *>(elementRecord);
    int bw = std::max(0, SzuPixelsValue(zuwin, e->borderWidthObj, 2));
    // The room depends on whether the button can be the default, not on whether it is now. Going
    // from normal to active therefore does not move the label: the padding is 2 + 5 = 7 in both.
    if (DefaultState(e->defaultStateObj) != SZU_BUTTON_DEFAULT_DISABLED) bw += kDefaultRoom;
    *paddingPtr = Szu_UniformPadding(Short(bw));
}

void ButtonBorderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                      Szu_State) {
    auto *e = static_cast<ButtonBorderElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_FLAT);
    int defaultState = DefaultState(e->defaultStateObj);
    // Drawn around the full box, so this has to come before b is reduced below.
    if (defaultState == SZU_BUTTON_DEFAULT_ACTIVE) {
        Zu_Draw3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, kDefaultRingWidth,
                           ZU_RELIEF_SUNKEN);
    }
    // The same condition as in ButtonBorderSize. If the two differed, the border would be drawn
    // away from the padding reserved for it.
    if (defaultState != SZU_BUTTON_DEFAULT_DISABLED) {
        b = Szu_PadBox(b, Szu_UniformPadding(kDefaultRoom));
    }
    // The ring above does not depend on this test: a flat or zero-width default button still shows
    // it.
    if (bw > 0 && relief != ZU_RELIEF_FLAT) {
        Zu_Draw3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, bw, relief);
    }
}

const Szu_ElementSpec buttonBorderElementSpec = {ZU_STYLE_VERSION_2, sizeof(ButtonBorderElement),
                                                 buttonBorderOptions, ButtonBorderSize,
                                                 ButtonBorderDraw};

// ------------------------------------------------------------------
// Arrows: 3-D triangles.
// ------------------------------------------------------------------

struct ArrowElement {
    Tcl_Obj *sizeObj;
    // A 3-D border rather than a single colour, because ArrowDraw takes its flat, light and dark
    // shades from it.
    Tcl_Obj *borderObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
};

const Szu_ElementOptionSpec arrowOptions[] = {
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(ArrowElement, sizeObj), "15"},
    {"-background", ZU_OPTION_BORDER, offsetof(ArrowElement, borderObj), "#d9d9d9"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(ArrowElement, borderWidthObj), "2"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(ArrowElement, reliefObj), "raised"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Asks for a square in any direction; ArrowBounds later fits the triangle into whatever box is
// given.
void ArrowSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
               Szu_Padding *) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    *widthPtr = *heightPtr = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 15));
}

// ArrowBounds --
//   Where a triangle pointing in direction goes in box b, centred: its
//   base spans the box across (an odd number of pixels, so that the tip
//   sits on the middle line) and it reaches as far along as it is wide,
//   or as far as the box allows.
Szu_Box ArrowBounds(Szu_Box b, int direction) {
    bool vertical = direction == SZU_ARROW_UP || direction == SZU_ARROW_DOWN;
    int across = vertical ? b.width : b.height;
    int along = vertical ? b.height : b.width;
    // The base is at most twice the length available, so a wide, low box does not give a flattened
    // arrow. A box 20 wide and 6 high, pointing down, allows 12, made odd as 11, with a length of
    // 6. The lower limit of 1 keeps the next line from reaching 0.
    int base = std::max(1, std::min(across, 2 * along));
    if (base % 2 == 0) base--;
    int length = std::max(1, std::min(along, base));
    return vertical ? Szu_AnchorBox(b, base, length, ZU_ANCHOR_CENTER)
                    : Szu_AnchorBox(b, length, base, ZU_ANCHOR_CENTER);
}

// Triangle --
//   The corners of the triangle that fills box t, pointing in direction:
//   the tip, then the base corners clockwise from it.
void Triangle(Szu_Box t, int direction, XPoint p[3]) {
    auto pt = [](int x, int y) { return XPoint{static_cast<short>(x), static_cast<short>(y)}; };
    // Last pixels inside the box, so that the corners and the lines between them stay within it.
    int x2 = t.x + t.width - 1, y2 = t.y + t.height - 1;
    // With the odd base from ArrowBounds this is the exact middle: a base of 11 has five pixels on
    // either side of the tip.
    int cx = t.x + t.width / 2, cy = t.y + t.height / 2;
    // ArrowDraw decides which sides are lit from the clockwise order of these corners, so a new
    // case must keep to it.
    switch (direction) {
    case SZU_ARROW_DOWN: p[0] = pt(cx, y2), p[1] = pt(t.x, t.y), p[2] = pt(x2, t.y); break;
    case SZU_ARROW_LEFT: p[0] = pt(t.x, cy), p[1] = pt(x2, t.y), p[2] = pt(x2, y2); break;
    case SZU_ARROW_RIGHT: p[0] = pt(x2, cy), p[1] = pt(t.x, y2), p[2] = pt(t.x, t.y); break;
    // Up, and any unknown direction as well, so p is filled in every case.
    default: p[0] = pt(cx, t.y), p[1] = pt(x2, y2), p[2] = pt(t.x, y2); break;
    }
}

// ArrowDraw --
//   A 3-D triangle in the background's shades, lit from the top left:
//   raised, sunken while held, and greyed (its sides half-toned) while
//   disabled. Each ring of the border is the triangle
//   of a box one pixel smaller, so slanted sides stay solid lines.
void ArrowDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<ArrowElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr || b.width <= 0 || b.height <= 0) return;
    int direction = SzuDirection(clientData);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_RAISED);
    // Pressing overrides the configured relief, even a flat one, so the arrow always responds.
    if (SzuArrowPressed(state, direction)) relief = ZU_RELIEF_SUNKEN;
    // A pixel of margin keeps neighbouring arrows (a spinbox's pair) apart.
    if (b.width > 4 && b.height > 4) b = Szu_PadBox(b, Szu_UniformPadding(1));
    Szu_Box t = ArrowBounds(b, direction);
    // A border as wide as the style asks, but thin enough to leave a face
    // on small arrows.
    int bw = std::clamp(SzuPixelsValue(zuwin, e->borderWidthObj, 2), 1,
                        std::max(1, std::min(t.width, t.height) / 6));
    Display *display = Zu_Display(zuwin);
    XPoint p[3];
    // The face is filled first in the flat shade; the lit and shaded sides are then drawn over its
    // edge.
    Triangle(t, direction, p);
    XFillPolygon(display, d, Zu_3DBorderGC(zuwin, border, ZU_3D_FLAT_GC), p, 3, Convex,
                 CoordModeOrigin);
    if (relief == ZU_RELIEF_FLAT) return;
    // Ridge and solid are treated as raised here. There is a single bevel, so the double lines of
    // groove and ridge are reduced to their nearest simple relief.
    bool raised = relief != ZU_RELIEF_SUNKEN && relief != ZU_RELIEF_GROOVE;
    // Sides are sorted into two lists first, so that each shade needs one GC and one drawing call
    // for the rings together.
    std::vector<XSegment> lit, shaded;
    // The size tests end the loop before the padding would use up the triangle's box, so each ring
    // has at least one pixel to work with.
    for (int i = 0; i < bw && t.width > 2 * i && t.height > 2 * i; i++) {
        Triangle(Szu_PadBox(t, Szu_UniformPadding(static_cast<short>(i))), direction, p);
        // The sides run clockwise on screen, so the outward normal of a
        // side from a to c is (dy, -dx): the side faces the top left when
        // the normal's x + y is negative.
        for (int j = 0; j < 3; j++) {
            XPoint a = p[j], c = p[(j + 1) % 3];
            // For an arrow pointing up in a box of 11 by 11, the left side runs from (0, 10) to
            // (5, 0): -10 - 5 is -15, so it faces the top left. The right side, from (5, 0) to
            // (10, 10), gives 10 - 5 = 5 and does not.
            bool topLeft = (c.y - a.y) - (c.x - a.x) < 0;
            (topLeft == raised ? lit : shaded).push_back(XSegment{a.x, a.y, c.x, c.y});
        }
    }
    // Light goes first, so the dark shade wins at the corners where both meet.
    for (int shade : {ZU_3D_LIGHT_GC, ZU_3D_DARK_GC}) {
        std::vector<XSegment> &segments = shade == ZU_3D_LIGHT_GC ? lit : shaded;
        GC gc = Zu_3DBorderGC(zuwin, border, shade);
        if (state & SZU_STATE_DISABLED) {
            // Greyed: the sides half-toned, the two shades in opposite
            // phases so that every slope stays a dotted line.
            Szu_ResourceCache cache = Szu_GetResourceCache(Zu_Interp(zuwin));
            Pixmap stipple = SzuUseBitmap(cache, zuwin, "gray50");
            // Without the bitmap the arrow remains a plain flat face with no sides.
            if (stipple == None) return;
            XGCValues values;
            // Only the foreground is taken from the border's GC. The stipple settings go into a
            // scratch GC, so the shade used for other drawing is left as it was.
            XGetGCValues(display, gc, GCForeground, &values);
            values.fill_style = FillStippled;
            values.stipple = stipple;
            values.ts_x_origin = shade == ZU_3D_LIGHT_GC ? 0 : 1;
            values.ts_y_origin = 0;
            // The scratch GC is set up anew for each shade, because the second pass needs another
            // foreground and origin.
            gc = SzuScratchGC(cache, zuwin);
            XChangeGC(
                display, gc,
                GCForeground | GCFillStyle | GCStipple | GCTileStipXOrigin | GCTileStipYOrigin,
                &values);
        }
        // Each list holds separate segments and not a connected line, as the sides of one shade
        // come from several rings.
        XDrawSegments(display, d, gc, segments.data(), static_cast<int>(segments.size()));
    }
}

const Szu_ElementSpec arrowElementSpec = {ZU_STYLE_VERSION_2, sizeof(ArrowElement), arrowOptions,
                                          ArrowSize, ArrowDraw};

// ------------------------------------------------------------------
// Sashes of paned windows, with a handle near one end.
// ------------------------------------------------------------------

struct SashElement {
    Tcl_Obj *borderObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *thicknessObj;
    // Empty space on both sides of the sash. Only SashSize reads it; SashDraw gets the same effect
    // by centring the sash in its box.
    Tcl_Obj *padObj;
    Tcl_Obj *handleSizeObj;
    // Distance of the handle from the far end of the sash. It adds nothing to the requested size.
    Tcl_Obj *handlePadObj;
};

const Szu_ElementOptionSpec sashOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(SashElement, borderObj), "#d9d9d9"},
    {"-sashrelief", ZU_OPTION_RELIEF, offsetof(SashElement, reliefObj), "sunken"},
    {"-sashthickness", ZU_OPTION_PIXELS, offsetof(SashElement, thicknessObj), "6"},
    {"-sashpad", ZU_OPTION_PIXELS, offsetof(SashElement, padObj), "2"},
    {"-handlesize", ZU_OPTION_PIXELS, offsetof(SashElement, handleSizeObj), "8"},
    {"-handlepad", ZU_OPTION_PIXELS, offsetof(SashElement, handlePadObj), "8"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Tests the pointer alone: "vsash" is registered with the address of verticalTag and "hsash" with
// null.
bool IsVertical(void *clientData) { return clientData != nullptr; }

void SashSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
              Szu_Padding *) {
    auto *e = static_cast<SashElement *>(elementRecord);
    int thickness = std::max(0, SzuPixelsValue(zuwin, e->thicknessObj, 6));
    int pad = std::max(0, SzuPixelsValue(zuwin, e->padObj, 2));
    // The sash needs room for its thickness with padding on both sides, or for the handle if that
    // is larger. The defaults give 6 + 2 * 2 = 10, which already holds a handle of 8; a handle of
    // 14 would raise it to 14.
    int across = thickness + 2 * pad;
    int handle = std::max(0, SzuPixelsValue(zuwin, e->handleSizeObj, 8));
    across = std::max(across, handle);
    // Only the size across the sash is requested. The 0 along it leaves the length to the paned
    // window.
    if (IsVertical(clientData)) {
        *widthPtr = across;
        *heightPtr = 0;
    } else {
        *widthPtr = 0;
        *heightPtr = across;
    }
}

void SashDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
              Szu_State) {
    auto *e = static_cast<SashElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->borderObj);
    if (border == nullptr) return;
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_SUNKEN);
    int thickness = std::max(0, SzuPixelsValue(zuwin, e->thicknessObj, 6));
    int handle = std::max(0, SzuPixelsValue(zuwin, e->handleSizeObj, 8));
    int handlePad = std::max(0, SzuPixelsValue(zuwin, e->handlePadObj, 8));
    if (IsVertical(clientData)) {
        // Centres the sash across its box: a thickness of 6 in a width of 10 leaves two pixels on
        // either side.
        int x = b.x + (b.width - thickness) / 2;
        Zu_Fill3DRectangle(zuwin, d, border, x, b.y, thickness, b.height, 1, relief);
        // Measured from the bottom end: in a height of 100 with the default size and padding of 8,
        // the handle starts at 84 and ends at 91.
        int hy = b.y + b.height - handlePad - handle;
        // A sash too short for handle and padding goes without one; with the defaults that means a
        // height of 16 or less.
        if (hy > b.y) {
            // Centred on its own size, so it may stand out on both sides of the sash, and drawn
            // afterwards so that it lies on top.
            Zu_Fill3DRectangle(zuwin, d, border, b.x + (b.width - handle) / 2, hy, handle, handle,
                               1, ZU_RELIEF_RAISED);
        }
    } else {
        int y = b.y + (b.height - thickness) / 2;
        Zu_Fill3DRectangle(zuwin, d, border, b.x, y, b.width, thickness, 1, relief);
        // The horizontal sash mirrors this with x and y exchanged, which puts its handle near the
        // right end.
        int hx = b.x + b.width - handlePad - handle;
        if (hx > b.x) {
            Zu_Fill3DRectangle(zuwin, d, border, hx, b.y + (b.height - handle) / 2, handle, handle,
                               1, ZU_RELIEF_RAISED);
        }
    }
}

const Szu_ElementSpec sashElementSpec = {ZU_STYLE_VERSION_2, sizeof(SashElement), sashOptions,
                                         SashSize, SashDraw};

// Provides the address that marks the vertical sash; IsVertical does not look at the value.
int verticalTag = 1;

// ------------------------------------------------------------------
// Layouts: the highlight ring outermost.
// ------------------------------------------------------------------

constexpr unsigned ALL = SZU_FILL_BOTH;

// There is no focus node in these layouts, as the highlight around the whole widget does that job.
// In the menubutton the indicator is a sibling of the padding group, so it sits directly inside
// the border, and it comes first to claim the right side before the group expands.
SZU_LAYOUT_TABLE(classicLayouts)
SZU_LAYOUT_NAMED("SButton")
SZU_GROUP("Button.highlight", ALL,
          SZU_GROUP("Button.border", ALL | SZU_BORDER,
                    SZU_GROUP("Button.padding", ALL, SZU_NODE("Button.label", ALL))))
SZU_LAYOUT_NAMED("SCheckbutton")
SZU_GROUP("Checkbutton.highlight", ALL,
          SZU_GROUP("Checkbutton.border", ALL,
                    SZU_GROUP("Checkbutton.padding", ALL,
                              SZU_NODE("Checkbutton.indicator", SZU_PACK_LEFT)
                                  SZU_NODE("Checkbutton.label", SZU_PACK_LEFT | ALL))))
SZU_LAYOUT_NAMED("SRadiobutton")
SZU_GROUP("Radiobutton.highlight", ALL,
          SZU_GROUP("Radiobutton.border", ALL,
                    SZU_GROUP("Radiobutton.padding", ALL,
                              SZU_NODE("Radiobutton.indicator", SZU_PACK_LEFT)
                                  SZU_NODE("Radiobutton.label", SZU_PACK_LEFT | ALL))))
SZU_LAYOUT_NAMED("SMenubutton")
SZU_GROUP("Menubutton.highlight", ALL,
          SZU_GROUP("Menubutton.border", ALL,
                    SZU_NODE("Menubutton.indicator", SZU_PACK_RIGHT)
                        SZU_GROUP("Menubutton.padding", SZU_PACK_LEFT | SZU_EXPAND | SZU_FILL_X,
                                  SZU_NODE("Menubutton.label", SZU_PACK_LEFT))))
SZU_LAYOUT_TABLE_END

}  // namespace

// Follows the order theme, elements, layouts, package. When the theme cannot be created, it
// returns early and the package is not announced.
void SzuClassicTheme_Init(Tcl_Interp *interp) {
    Szu_Theme theme = Szu_CreateTheme(interp, "classic", nullptr);
    if (theme == nullptr) return;
    // The arrow names share one spec and differ in the direction passed as clientData; the plain
    // "arrow" points up. The specs and verticalTag have static storage, so the pointers stay valid
    // after this function returns.
    const SzuElementEntry entries[] = {
        {"highlight", &highlightElementSpec, nullptr},
        {"Button.border", &buttonBorderElementSpec, nullptr},
        {"uparrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"downarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_DOWN)},
        {"leftarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_LEFT)},
        {"rightarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_RIGHT)},
        {"arrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"hsash", &sashElementSpec, nullptr},
        {"vsash", &sashElementSpec, &verticalTag},
    };
    SzuRegisterElements(interp, theme, entries);
    Szu_RegisterLayouts(theme, classicLayouts);
    Tcl_PkgProvideEx(interp, "szu::theme::classic", "8.6", nullptr);
}
