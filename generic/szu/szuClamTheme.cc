// szuClamTheme.cc -- the "clam" theme: flat, light surfaces outlined in a
// border colour with a one-pixel bevel of light and dark colours inside;
// check marks and radio dots on white; grips on thumbs and sliders.

#include "szu/szuInt.h"

namespace {

// Clamps before narrowing, because a plain cast would wrap: -3 becomes 0 and 40000 becomes 32767.
// Padding widths read from options pass through here before they reach the short padding values.
short Short(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// A null colour gives a null GC, which Rectangle and FillBox take as "leave this part out". One
// unusable colour therefore drops one line or fill, not the whole element.
GC ColorGC(XColor *color, Drawable d) { return color ? Zu_GCForColor(color, d) : nullptr; }

// Rectangle --
//   A one-pixel outline of b: top and left in one GC, bottom and right in
//   another (either may be NULL: that part is not drawn).
void Rectangle(Display *display, Drawable d, GC topLeft, GC bottomRight, Szu_Box b) {
    // Without this test an empty box would still leave marks, as XDrawLine paints both end points
    // even when x2 lies left of b.x.
    if (b.width <= 0 || b.height <= 0) return;
    // These are the last pixels inside the box, not the first ones outside: x 10 with width 5
    // covers 10 to 14.
    int x2 = b.x + b.width - 1, y2 = b.y + b.height - 1;
    // Bottom and right go first, so the top-left colour wins the two corners that the pairs share,
    // top right and bottom left.
    if (bottomRight) {
        XDrawLine(display, d, bottomRight, b.x, y2, x2, y2);
        XDrawLine(display, d, bottomRight, x2, b.y, x2, y2);
    }
    if (topLeft) {
        XDrawLine(display, d, topLeft, b.x, b.y, x2, b.y);
        XDrawLine(display, d, topLeft, b.x, b.y, b.x, y2);
    }
}

void FillBox(Display *display, Drawable d, GC gc, Szu_Box b) {
    // The sizes must be positive before the casts below, since a width of -1 would turn into a
    // huge unsigned number.
    if (gc && b.width > 0 && b.height > 0) {
        XFillRectangle(display, d, gc, b.x, b.y, static_cast<unsigned>(b.width),
                       static_cast<unsigned>(b.height));
    }
}

// Takes n pixels off each of the four sides, so a box 20 wide with n 3 keeps 14. A negative n
// counts as 0 through Short and never enlarges the box.
Szu_Box Inset(Szu_Box b, int n) { return Szu_PadBox(b, Szu_UniformPadding(Short(n))); }

// FramedBox --
//   clam's piece of surface: filled with the background, outlined in the
//   border colour, with a one-pixel bevel inside (top-left, bottom-right).
void FramedBox(Zu_Window zuwin, Drawable d, Szu_Box b, Tcl_Obj *backgroundObj,
               Tcl_Obj *borderColorObj, Tcl_Obj *topLeftObj, Tcl_Obj *bottomRightObj) {
    // The background is the one value this cannot do without: if it is null nothing is drawn,
    // while a null line colour only loses its own line.
    Zu_3DBorder background = SzuBorderValue(zuwin, backgroundObj);
    if (background == nullptr) return;
    Display *display = Zu_Display(zuwin);
    // The fill covers the whole of b, outline pixels included, so it has to come before both
    // rectangles. Width 0 and flat relief paint the surface alone; the bevel is drawn by hand
    // because its colours are options of their own.
    Zu_Fill3DRectangle(zuwin, d, background, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    GC border = ColorGC(SzuColorValue(zuwin, borderColorObj), d);
    Rectangle(display, d, border, border, b);
    // The bevel sits one pixel in, directly inside the outline. Together they take two pixels per
    // side, which is the padding that FieldSize and ClientSize report.
    Rectangle(display, d, ColorGC(SzuColorValue(zuwin, topLeftObj), d),
              ColorGC(SzuColorValue(zuwin, bottomRightObj), d), Inset(b, 1));
}

// ------------------------------------------------------------------
// Border.
// ------------------------------------------------------------------

struct BorderElement {
    // The fields are tied to their options by the offsetof entries of borderOptions, so a new
    // field needs a row there before BorderDraw can read it.
    Tcl_Obj *borderColorObj;
    Tcl_Obj *lightColorObj;
    Tcl_Obj *darkColorObj;
    Tcl_Obj *reliefObj;
    // Sets how much room is kept, but not how thick the drawing is: a width of 5 reserves five
    // pixels a side, and BorderDraw still paints two at most.
    Tcl_Obj *borderWidthObj;
};

// The last column holds the default as a string, and the row with a null name ends the table. The
// fallbacks passed in BorderSize and BorderDraw repeat these defaults (2 and flat), so change both
// together.
const Szu_ElementOptionSpec borderOptions[] = {
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(BorderElement, borderColorObj), "#9e9a91"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(BorderElement, lightColorObj), "#ffffff"},
    {"-darkcolor", ZU_OPTION_COLOR, offsetof(BorderElement, darkColorObj), "#cfcdc8"},
    {"-relief", ZU_OPTION_RELIEF, offsetof(BorderElement, reliefObj), "flat"},
    {"-borderwidth", ZU_OPTION_PIXELS, offsetof(BorderElement, borderWidthObj), "2"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Reports only padding and leaves width and height as the caller set them. The relief is not
// consulted: a flat border keeps its room, so switching to raised or sunken does not move the
// content.
void BorderSize(void *, void *elementRecord, Zu_Window zuwin, int *, int *,
                Szu_Padding *paddingPtr) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    *paddingPtr = Szu_UniformPadding(Short(SzuPixelsValue(zuwin, e->borderWidthObj, 2)));
}

void BorderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<BorderElement *>(elementRecord);
    int bw = SzuPixelsValue(zuwin, e->borderWidthObj, 2);
    int relief = SzuReliefValue(e->reliefObj, ZU_RELIEF_FLAT);
    // Flat means no outline either, not just no bevel; the padding from BorderSize then simply
    // stays empty.
    if (bw <= 0 || relief == ZU_RELIEF_FLAT) return;
    Display *display = Zu_Display(zuwin);
    GC border = ColorGC(SzuColorValue(zuwin, e->borderColorObj), d);
    GC light = ColorGC(SzuColorValue(zuwin, e->lightColorObj), d);
    GC dark = ColorGC(SzuColorValue(zuwin, e->darkColorObj), d);
    // The outline, then the bevel inside it.
    GC outerTL = border, outerBR = border, innerTL = nullptr, innerBR = nullptr;
    // Raised and sunken keep the border colour for the outer ring and differ only in the bevel.
    // Groove and ridge recolour both rings and do not use the border colour at all.
    switch (relief) {
    case ZU_RELIEF_RAISED:
        innerTL = light;
        innerBR = dark;
        break;
    case ZU_RELIEF_SUNKEN:
        innerTL = dark;
        innerBR = light;
        break;
    // The two rings are lit in opposite ways, the outer one as if sunken and the inner one as if
    // raised, which reads as a carved line. Ridge is the exact reverse.
    case ZU_RELIEF_GROOVE:
        outerTL = dark;
        outerBR = light;
        innerTL = light;
        innerBR = dark;
        break;
    case ZU_RELIEF_RIDGE:
        outerTL = light;
        outerBR = dark;
        innerTL = dark;
        innerBR = light;
        break;
    // Any other relief gets both rings in the border colour, which makes a plain line two pixels
    // thick when the width allows it.
    default: innerTL = innerBR = border; break;  // solid
    }
    Rectangle(display, d, outerTL, outerBR, b);
    // With a width of 1 there is room for the outer ring only; a second ring would run into the
    // content.
    if (bw > 1) Rectangle(display, d, innerTL, innerBR, Inset(b, 1));
}

// The record size must belong to the same struct whose offsets the option table uses, here
// BorderElement in both.
const Szu_ElementSpec borderElementSpec = {ZU_STYLE_VERSION_2, sizeof(BorderElement), borderOptions,
                                           BorderSize, BorderDraw};

// ------------------------------------------------------------------
// Fields.
// ------------------------------------------------------------------

struct FieldElement {
    // The first three options have the same names and defaults as those of the border element, but
    // they live in a separate record with its own offsets.
    Tcl_Obj *borderColorObj;
    Tcl_Obj *lightColorObj;
    Tcl_Obj *darkColorObj;
    // Bound to -fieldbackground, not -background, so the editing area can stay white while the
    // surfaces around it take the theme's colour.
    Tcl_Obj *backgroundObj;
};

const Szu_ElementOptionSpec fieldOptions[] = {
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(FieldElement, borderColorObj), "#9e9a91"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(FieldElement, lightColorObj), "#ffffff"},
    {"-darkcolor", ZU_OPTION_COLOR, offsetof(FieldElement, darkColorObj), "#cfcdc8"},
    {"-fieldbackground", ZU_OPTION_BORDER, offsetof(FieldElement, backgroundObj), "white"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Fixed at 2 because FramedBox spends one pixel on the outline and one on the bevel; there is no
// width option to read.
void FieldSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *paddingPtr) {
    *paddingPtr = Szu_UniformPadding(2);
}

void FieldDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<FieldElement *>(elementRecord);
    // Dark is passed for the top left and light for the bottom right, so the field looks sunken.
    // RaisedBox and ClientDraw pass the same pair the other way round.
    FramedBox(zuwin, d, b, e->backgroundObj, e->borderColorObj, e->darkColorObj, e->lightColorObj);
}

const Szu_ElementSpec fieldElementSpec = {ZU_STYLE_VERSION_2, sizeof(FieldElement), fieldOptions,
                                          FieldSize, FieldDraw};

// ------------------------------------------------------------------
// Scrollbar and scale parts: one option set for all of them.
// ------------------------------------------------------------------

struct ScrollbarElement {
    // Read by the slider alone, in SliderSize (which the bar shares) and in SliderDraw. The thumb
    // goes by the shape of its box instead.
    Tcl_Obj *orientObj;
    Tcl_Obj *backgroundObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *troughColorObj;
    Tcl_Obj *lightColorObj;
    Tcl_Obj *darkColorObj;
    Tcl_Obj *arrowColorObj;
    // Used beyond the arrows: it is also the side of the smallest thumb and the thickness of
    // sliders and bars, so that these parts match across a scrollbar.
    Tcl_Obj *arrowSizeObj;
    // Counts pairs of lines, not single lines, and is held to 0 to 100 where it is read.
    Tcl_Obj *gripCountObj;
    // Read as a plain integer, while -arrowsize goes through the pixel conversion.
    Tcl_Obj *sliderLengthObj;
};

// One table serves the trough, thumb, slider, bar and arrows, though each reads only some of the
// fields. The defaults for -arrowsize, -gripcount and -sliderlength appear again as fallbacks in
// the functions below and should be kept in step.
const Szu_ElementOptionSpec scrollbarOptions[] = {
    {"-orient", ZU_OPTION_STRING, offsetof(ScrollbarElement, orientObj), "horizontal"},
    {"-background", ZU_OPTION_BORDER, offsetof(ScrollbarElement, backgroundObj), "#dcdad5"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(ScrollbarElement, borderColorObj), "#9e9a91"},
    {"-troughcolor", ZU_OPTION_COLOR, offsetof(ScrollbarElement, troughColorObj), "#bab5ab"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(ScrollbarElement, lightColorObj), "#ffffff"},
    {"-darkcolor", ZU_OPTION_COLOR, offsetof(ScrollbarElement, darkColorObj), "#cfcdc8"},
    {"-arrowcolor", ZU_OPTION_COLOR, offsetof(ScrollbarElement, arrowColorObj), "#000000"},
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(ScrollbarElement, arrowSizeObj), "14"},
    {"-gripcount", ZU_OPTION_INT, offsetof(ScrollbarElement, gripCountObj), "5"},
    {"-sliderlength", ZU_OPTION_INT, offsetof(ScrollbarElement, sliderLengthObj), "30"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Horizontal is the fallback as well as the table's default, so an unset -orient gives the same
// answer in both ways.
bool Vertical(ScrollbarElement *e) {
    return SzuOrientValue(e->orientObj, ZU_ORIENT_HORIZONTAL) == ZU_ORIENT_VERTICAL;
}

// RaisedBox --
//   A filled, outlined piece with a light top-left and dark bottom-right.
void RaisedBox(ScrollbarElement *e, Zu_Window zuwin, Drawable d, Szu_Box b) {
    FramedBox(zuwin, d, b, e->backgroundObj, e->borderColorObj, e->lightColorObj, e->darkColorObj);
}

// Grip --
//   -gripcount pairs of light and border lines across the middle of b.
void Grip(ScrollbarElement *e, Zu_Window zuwin, Drawable d, Szu_Box b, bool vertical) {
    // The upper limit bounds the drawing loop for a wild option value, and a negative count
    // becomes 0 and draws no lines.
    int count = std::clamp(SzuIntValue(e->gripCountObj, 5), 0, 100);
    GC light = ColorGC(SzuColorValue(zuwin, e->lightColorObj), d);
    GC border = ColorGC(SzuColorValue(zuwin, e->borderColorObj), d);
    // A grip needs both colours to look like a ridge, so with either one missing no lines are
    // drawn, rather than half of each pair.
    if (light == nullptr || border == nullptr) return;
    Display *display = Zu_Display(zuwin);
    // Each pair is one border line and one light line side by side, so the default count of 5
    // takes 10 pixels.
    int span = 2 * count;
    if (vertical) {
        // A piece too short for the whole grip gets none instead of fewer lines. With 5 pairs the
        // height must be at least 14, which leaves two pixels free at either end for the outline
        // and bevel.
        if (b.height < span + 4 || b.width < 6) return;
        // Centres the stack. For a box at y 0 that is 30 high, 5 pairs start at 10 and end at 19,
        // leaving ten rows above and ten below.
        int y = b.y + (b.height - span) / 2;
        for (int i = 0; i < count; i++, y += 2) {
            // The lines keep three pixels clear at both ends, the outline, the bevel and one more:
            // in a box 14 wide they run from 3 to 10.
            XDrawLine(display, d, border, b.x + 3, y, b.x + b.width - 4, y);
            XDrawLine(display, d, light, b.x + 3, y + 1, b.x + b.width - 4, y + 1);
        }
    } else {
        if (b.width < span + 4 || b.height < 6) return;
        // The same layout turned on its side: the pairs advance along x, and the lines run down
        // the piece with the same three-pixel gaps.
        int x = b.x + (b.width - span) / 2;
        for (int i = 0; i < count; i++, x += 2) {
            XDrawLine(display, d, border, x, b.y + 3, x, b.y + b.height - 4);
            XDrawLine(display, d, light, x + 1, b.y + 3, x + 1, b.y + b.height - 4);
        }
    }
}

// One pixel is enough here, since TroughDraw paints an outline but no bevel.
void TroughSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *paddingPtr) {
    *paddingPtr = Szu_UniformPadding(1);
}

void TroughDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    Display *display = Zu_Display(zuwin);
    // The fill covers the full box, so the outline must follow it. If the trough colour is
    // missing, the outline is still drawn.
    FillBox(display, d, ColorGC(SzuColorValue(zuwin, e->troughColorObj), d), b);
    GC border = ColorGC(SzuColorValue(zuwin, e->borderColorObj), d);
    Rectangle(display, d, border, border, b);
}

const Szu_ElementSpec troughElementSpec = {ZU_STYLE_VERSION_2, sizeof(ScrollbarElement),
                                           scrollbarOptions, TroughSize, TroughDraw};

// The smallest thumb is a square with -arrowsize as its side, so it suits either orientation
// without reading -orient. A negative size counts as 0.
void ThumbSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
               Szu_Padding *) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    *widthPtr = *heightPtr = std::max(0, SzuPixelsValue(zuwin, e->arrowSizeObj, 14));
}

void ThumbDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    RaisedBox(e, zuwin, d, b);
    // The direction of the grip comes from the box: 14 by 60 stacks its lines downwards, 60 by 14
    // sets them side by side, and a square counts as horizontal.
    Grip(e, zuwin, d, b, b.height > b.width);
}

const Szu_ElementSpec thumbElementSpec = {ZU_STYLE_VERSION_2, sizeof(ScrollbarElement),
                                          scrollbarOptions, ThumbSize, ThumbDraw};

// -sliderlength is the size along the orientation and -arrowsize the size across it;
// SzuOrientedSize assigns them to width and height. Both are kept from going negative first.
void SliderSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                Szu_Padding *) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    int length = std::max(0, SzuIntValue(e->sliderLengthObj, 30));
    int thickness = std::max(0, SzuPixelsValue(zuwin, e->arrowSizeObj, 14));
    SzuOrientedSize(e->orientObj, length, thickness, widthPtr, heightPtr);
}

void SliderDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    RaisedBox(e, zuwin, d, b);
    // Follows -orient rather than the shape of the box, so a slider that is thicker than it is
    // long still has its lines running across its direction of travel.
    Grip(e, zuwin, d, b, Vertical(e));
}

const Szu_ElementSpec sliderElementSpec = {ZU_STYLE_VERSION_2, sizeof(ScrollbarElement),
                                           scrollbarOptions, SliderSize, SliderDraw};

// The same raised piece as a thumb or slider but without a grip. It serves both the "bar" and
// "pbar" elements.
void BarDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    RaisedBox(static_cast<ScrollbarElement *>(elementRecord), zuwin, d, b);
}

// Borrowing SliderSize means that -sliderlength and -arrowsize also set the smallest size of a
// bar.
const Szu_ElementSpec barElementSpec = {ZU_STYLE_VERSION_2, sizeof(ScrollbarElement),
                                        scrollbarOptions, SliderSize, BarDraw};

// A square whatever the direction, so the client data with the direction is not needed until
// ArrowDraw.
void ArrowSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
               Szu_Padding *) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    *widthPtr = *heightPtr = std::max(0, SzuPixelsValue(zuwin, e->arrowSizeObj, 14));
}

// One function draws the four arrows: the direction arrives in clientData, put there by the
// element table in SzuClamTheme_Init.
void ArrowDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State) {
    auto *e = static_cast<ScrollbarElement *>(elementRecord);
    RaisedBox(e, zuwin, d, b);
    XColor *color = SzuColorValue(zuwin, e->arrowColorObj);
    // The box is already painted at this point, so a missing arrow colour leaves a blank button
    // and not a hole.
    if (color == nullptr) return;
    // Three pixels clear the outline, the bevel and one pixel of air.
    Szu_Box inner = Inset(b, 3);
    int direction = SzuDirection(clientData);
    // The arrow's size follows from the shorter side of the inner box. A 14-pixel button has an
    // inner box of 8, and (8 - 1) / 2 gives 3; a box too small for an arrow gives 0. SzuArrowSize
    // then turns this into a width and height for the direction.
    int h = std::max(0, (std::min(inner.width, inner.height) - 1) / 2), w, ht;
    SzuArrowSize(h, direction, &w, &ht);
    SzuFillArrow(Zu_Display(zuwin), d, Zu_GCForColor(color, d),
                 Szu_AnchorBox(inner, w, ht, ZU_ANCHOR_CENTER), direction);
}

const Szu_ElementSpec arrowElementSpec = {ZU_STYLE_VERSION_2, sizeof(ScrollbarElement),
                                          scrollbarOptions, ArrowSize, ArrowDraw};

// ------------------------------------------------------------------
// Check and radio indicators.
// ------------------------------------------------------------------

struct IndicatorElement {
    // The side of the square or circle alone; IndicatorSize adds the margin on top of it.
    Tcl_Obj *sizeObj;
    // Read as a padding, so the four sides can differ, for instance to keep more space on the side
    // of the label.
    Tcl_Obj *marginObj;
    Tcl_Obj *backgroundObj;
    Tcl_Obj *foregroundObj;
    // Colours the top and left of the outline, and lowerColorObj the bottom and right. Two shades
    // are what make the box look recessed without a separate bevel.
    Tcl_Obj *upperColorObj;
    Tcl_Obj *lowerColorObj;
};

const Szu_ElementOptionSpec indicatorOptions[] = {
    {"-indicatorsize", ZU_OPTION_PIXELS, offsetof(IndicatorElement, sizeObj), "10"},
    {"-indicatormargin", ZU_OPTION_STRING, offsetof(IndicatorElement, marginObj), "1"},
    {"-indicatorbackground", ZU_OPTION_COLOR, offsetof(IndicatorElement, backgroundObj), "white"},
    {"-indicatorforeground", ZU_OPTION_COLOR, offsetof(IndicatorElement, foregroundObj), "black"},
    {"-upperbordercolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, upperColorObj), "#9e9a91"},
    {"-lowerbordercolor", ZU_OPTION_COLOR, offsetof(IndicatorElement, lowerColorObj), "#cfcdc8"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The request includes the margin: a size of 10 with 1 on each side asks for 12 by 12.
// IndicatorBox takes the same margin off again before drawing.
void IndicatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                   Szu_Padding *) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 10));
    Szu_Padding m = SzuPaddingValue(zuwin, e->marginObj);
    *widthPtr = size + m.left + m.right;
    *heightPtr = size + m.top + m.bottom;
}

struct IndicatorColors {
    // The four are usable only after IndicatorBox has returned true; on failure some of them may
    // be null.
    GC background, foreground, upper, lower;
};

// Shared first step of CheckDraw and RadioDraw. It looks up the colours and replaces *b, the whole
// parcel, with the centred square to draw in. False means that a colour is missing or the square
// is too small, and the caller must then draw nothing.
bool IndicatorBox(IndicatorElement *e, Zu_Window zuwin, Drawable d, Szu_Box *b,
                  IndicatorColors *c) {
    c->background = ColorGC(SzuColorValue(zuwin, e->backgroundObj), d);
    c->foreground = ColorGC(SzuColorValue(zuwin, e->foregroundObj), d);
    c->upper = ColorGC(SzuColorValue(zuwin, e->upperColorObj), d);
    c->lower = ColorGC(SzuColorValue(zuwin, e->lowerColorObj), d);
    if (!c->background || !c->foreground || !c->upper || !c->lower) return false;
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 10));
    *b = Szu_PadBox(*b, SzuPaddingValue(zuwin, e->marginObj));
    // The square shrinks to what the parcel offers after the margin: a size of 10 in a space of 8
    // by 12 becomes 8. It never grows beyond the option's value.
    size = std::min({size, b->width, b->height});
    *b = Szu_AnchorBox(*b, size, size, ZU_ANCHOR_CENTER);
    // Callers rely on this lower limit: RadioDraw subtracts 1 from the sides and casts them to
    // unsigned.
    return size >= 4;
}

void CheckDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    IndicatorColors c;
    if (!IndicatorBox(e, zuwin, d, &b, &c)) return;
    Display *display = Zu_Display(zuwin);
    FillBox(display, d, c.background, b);
    Rectangle(display, d, c.upper, c.lower, b);
    // Leaves out the outline and one clear pixel, so the mark does not touch the frame.
    Szu_Box in = Inset(b, 2);
    // Tested before the selected state, so a widget with both bits set shows the bar and not the
    // tick.
    if (state & SZU_STATE_ALTERNATE) {
        // A bar two pixels thick across the middle: for a box of 10 at the origin, the inner box
        // runs from 2 to 7 and the bar takes rows 4 and 5.
        FillBox(display, d, c.foreground, Szu_MakeBox(in.x, in.y + in.height / 2 - 1, in.width, 2));
    } else if (state & SZU_STATE_SELECTED) {
        // A tick: down from the left third, then up to the top right.
        int x0 = in.x, x1 = in.x + in.width / 3, x2 = in.x + in.width - 1;
        // y grows downwards, so y1, the foot of the tick, is the largest. For a box of 10 at the
        // origin the three points are (2, 5), (4, 7) and (7, 2).
        int y0 = in.y + in.height / 2, y1 = in.y + in.height - 1, y2 = in.y;
        // Two passes one row apart thicken the stroke. The offset k - 1 keeps the foot on or above
        // the last inner row, while the top right end uses k alone, as k - 1 would lift it above
        // the inner box.
        for (int k = 0; k < 2; k++) {
            XDrawLine(display, d, c.foreground, x0, y0 + k - 1, x1, y1 + k - 1);
            XDrawLine(display, d, c.foreground, x1, y1 + k - 1, x2, y2 + k);
        }
    }
}

void RadioDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
               Szu_State state) {
    auto *e = static_cast<IndicatorElement *>(elementRecord);
    IndicatorColors c;
    if (!IndicatorBox(e, zuwin, d, &b, &c)) return;
    Display *display = Zu_Display(zuwin);
    // X arcs reach one pixel beyond the given width and height when outlined, so the sides are
    // reduced by 1 to stay in the box. IndicatorBox has made sure they are at least 4 before this.
    unsigned w = static_cast<unsigned>(b.width - 1), h = static_cast<unsigned>(b.height - 1);
    // X counts angles in 64ths of a degree, hence the factor. The disc goes first so that the two
    // outline arcs lie on top of it.
    XFillArc(display, d, c.background, b.x, b.y, w, h, 0, 360 * 64);
    // Angles run anticlockwise from three o'clock, so starting at 45 and sweeping 180 degrees
    // covers the top-left half. The next arc starts where this one ends and covers the
    // bottom-right half.
    XDrawArc(display, d, c.upper, b.x, b.y, w, h, 45 * 64, 180 * 64);
    XDrawArc(display, d, c.lower, b.x, b.y, w, h, 225 * 64, 180 * 64);
    // The inset grows with the circle to keep the dot in proportion: 10 wide gives an inset of 3
    // and a dot of 4, and 16 wide gives 5 and 6. In a circle of 4 nothing remains, which is why
    // the dot is tested for a positive width below.
    Szu_Box in = Inset(b, std::max(2, b.width / 4 + 1));
    if (state & SZU_STATE_ALTERNATE) {
        FillBox(display, d, c.foreground, Szu_MakeBox(in.x, in.y + in.height / 2 - 1, in.width, 2));
    } else if ((state & SZU_STATE_SELECTED) && in.width > 0) {
        XFillArc(display, d, c.foreground, in.x, in.y, static_cast<unsigned>(in.width),
                 static_cast<unsigned>(in.height), 0, 360 * 64);
    }
}

// The check and radio specs share their options and size function and differ only in how they
// draw, so both kinds of button line up in a column.
const Szu_ElementSpec checkElementSpec = {ZU_STYLE_VERSION_2, sizeof(IndicatorElement),
                                          indicatorOptions, IndicatorSize, CheckDraw};
const Szu_ElementSpec radioElementSpec = {ZU_STYLE_VERSION_2, sizeof(IndicatorElement),
                                          indicatorOptions, IndicatorSize, RadioDraw};

// ------------------------------------------------------------------
// The menubutton's arrow.
// ------------------------------------------------------------------

struct MenuIndicatorElement {
    // Has the option name of the scrollbar arrows but another meaning: it is the size passed to
    // SzuArrowSize, not the side of a button, hence the much smaller default.
    Tcl_Obj *sizeObj;
    Tcl_Obj *colorObj;
    // Applied to the left and right only; the height stays that of the bare arrow.
    Tcl_Obj *paddingObj;
};

const Szu_ElementOptionSpec menuIndicatorOptions[] = {
    {"-arrowsize", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, sizeObj), "5"},
    {"-arrowcolor", ZU_OPTION_COLOR, offsetof(MenuIndicatorElement, colorObj), "black"},
    {"-arrowpadding", ZU_OPTION_PIXELS, offsetof(MenuIndicatorElement, paddingObj), "3"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

void MenuIndicatorSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                       Szu_Padding *) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 5));
    int pad = std::max(0, SzuPixelsValue(zuwin, e->paddingObj, 3));
    // Sets both dimensions, so the padding can only be added after this call.
    SzuArrowSize(size, SZU_ARROW_DOWN, widthPtr, heightPtr);
    *widthPtr += 2 * pad;
}

void MenuIndicatorDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                       Szu_State) {
    auto *e = static_cast<MenuIndicatorElement *>(elementRecord);
    XColor *color = SzuColorValue(zuwin, e->colorObj);
    if (color == nullptr) return;
    // The size and padding are worked out just as in MenuIndicatorSize. The two must agree, or the
    // arrow would no longer fit the space that was requested for it.
    int size = std::max(0, SzuPixelsValue(zuwin, e->sizeObj, 5));
    int pad = std::max(0, SzuPixelsValue(zuwin, e->paddingObj, 3));
    int w, h;
    SzuArrowSize(size, SZU_ARROW_DOWN, &w, &h);
    b = Szu_PadBox(b, Szu_MakePadding(Short(pad), 0, Short(pad), 0));
    SzuFillArrow(Zu_Display(zuwin), d, Zu_GCForColor(color, d),
                 Szu_AnchorBox(b, w, h, ZU_ANCHOR_CENTER), SZU_ARROW_DOWN);
}

const Szu_ElementSpec menuIndicatorElementSpec = {ZU_STYLE_VERSION_2, sizeof(MenuIndicatorElement),
                                                  menuIndicatorOptions, MenuIndicatorSize,
                                                  MenuIndicatorDraw};

// ------------------------------------------------------------------
// Notebook tabs and client area.
// ------------------------------------------------------------------

struct NotebookElement {
    Tcl_Obj *backgroundObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *lightColorObj;
    Tcl_Obj *darkColorObj;
    // Names the edge of the notebook on which the tabs sit. Only the tab element has an option for
    // it, so client code must not read this field.
    Tcl_Obj *sideObj;
};

const Szu_ElementOptionSpec notebookOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(NotebookElement, backgroundObj), "#dcdad5"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(NotebookElement, borderColorObj), "#9e9a91"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(NotebookElement, lightColorObj), "#ffffff"},
    {"-darkcolor", ZU_OPTION_COLOR, offsetof(NotebookElement, darkColorObj), "#cfcdc8"},
    {"-side", ZU_OPTION_STRING, offsetof(NotebookElement, sideObj), "n"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Written for a tab at the top: two pixels for outline and inner line on three sides and none at
// the bottom, where the tab meets the client area. SzuTurnPadding rotates that to the actual side.
void TabSize(void *, void *elementRecord, Zu_Window, int *, int *, Szu_Padding *paddingPtr) {
    auto *e = static_cast<NotebookElement *>(elementRecord);
    *paddingPtr = SzuTurnPadding(Szu_MakePadding(2, 2, 2, 0), SzuTabSideValue(e->sideObj));
}

// TabDraw --
//   A flat tab framed in the border colour on its three outer sides, with
//   a light line inside the outer side when that faces up or left (dark
//   otherwise) and a dark line inside the side that faces down or right.
//   The selected tab reaches a pixel further, joining the client area.
void TabDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State state) {
    auto *e = static_cast<NotebookElement *>(elementRecord);
    Zu_3DBorder background = SzuBorderValue(zuwin, e->backgroundObj);
    if (background == nullptr || b.width <= 0 || b.height <= 0) return;
    int side = SzuTabSideValue(e->sideObj);
    Display *display = Zu_Display(zuwin);
    if (state & SZU_STATE_SELECTED) {
        // Has to happen before the fill and the outline, so that both include the extra row. A top
        // tab 20 high becomes 21 high, and the added row covers the client area's border below it.
        b = Szu_ExpandBox(b, SzuTurnPadding(Szu_MakePadding(0, 0, 0, 1), side));
    }
    Zu_Fill3DRectangle(zuwin, d, background, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
    GC border = ColorGC(SzuColorValue(zuwin, e->borderColorObj), d);
    GC light = ColorGC(SzuColorValue(zuwin, e->lightColorObj), d);
    GC dark = ColorGC(SzuColorValue(zuwin, e->darkColorObj), d);
    // The centre tells SzuFacesTopLeft which way a side of the outline faces. It is taken after
    // the expansion and serves the inner outline too.
    int cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    XPoint pts[6];
    SzuTabOutline(b, side, 1, pts);
    // The six points form an open line, as XDrawLines does not join the last to the first. The
    // side along the client area therefore stays undrawn, and the tab runs into the page.
    if (border) XDrawLines(display, d, border, pts, 6, CoordModeOrigin);
    // A tab this small has no room for inner lines and keeps just its fill and outline.
    if (b.width < 4 || b.height < 4) return;
    // One pixel in: the outer side (points 2 to 3) and the sides along
    // the edge (0 to 1, 4 to 5).
    SzuTabOutline(Szu_PadBox(b, SzuTurnPadding(Szu_MakePadding(1, 1, 1, 0), side)), side, 0, pts);
    GC outer = SzuFacesTopLeft(pts[2], pts[3], cx, cy) ? light : dark;
    if (outer) XDrawLine(display, d, outer, pts[2].x, pts[2].y, pts[3].x, pts[3].y);
    // 0 and 4 are the first points of the two sides next to the outer one. For a top tab the left
    // side faces the light and gets no line, while the right side gets a dark one.
    for (int j : {0, 4}) {
        if (dark && !SzuFacesTopLeft(pts[j], pts[j + 1], cx, cy)) {
            XDrawLine(display, d, dark, pts[j].x, pts[j].y, pts[j + 1].x, pts[j + 1].y);
        }
    }
}

const Szu_ElementSpec tabElementSpec = {ZU_STYLE_VERSION_2, sizeof(NotebookElement),
                                        notebookOptions, TabSize, TabDraw};

// Room for the outline and the bevel that FramedBox draws.
void ClientSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *paddingPtr) {
    *paddingPtr = Szu_UniformPadding(2);
}

void ClientDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<NotebookElement *>(elementRecord);
    // Light at the top left makes the page look raised, in keeping with the light line on the tabs
    // above it.
    FramedBox(zuwin, d, b, e->backgroundObj, e->borderColorObj, e->lightColorObj, e->darkColorObj);
}

// The client area reads the tab's options but the edge.
const Szu_ElementOptionSpec clientOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(NotebookElement, backgroundObj), "#dcdad5"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(NotebookElement, borderColorObj), "#9e9a91"},
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(NotebookElement, lightColorObj), "#ffffff"},
    {"-darkcolor", ZU_OPTION_COLOR, offsetof(NotebookElement, darkColorObj), "#cfcdc8"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Uses the full NotebookElement size although its table has no -side row, because the offsets in
// that table refer to this struct.
const Szu_ElementSpec clientElementSpec = {ZU_STYLE_VERSION_2, sizeof(NotebookElement),
                                           clientOptions, ClientSize, ClientDraw};

// ------------------------------------------------------------------
// Grips of sashes and size grips.
// ------------------------------------------------------------------

struct GripElement {
    // A smaller record than ScrollbarElement, because these grips have no surface or outline of
    // their own; only the lines are drawn.
    Tcl_Obj *lightColorObj;
    Tcl_Obj *borderColorObj;
    Tcl_Obj *gripCountObj;
};

const Szu_ElementOptionSpec gripOptions[] = {
    {"-lightcolor", ZU_OPTION_COLOR, offsetof(GripElement, lightColorObj), "#ffffff"},
    {"-bordercolor", ZU_OPTION_COLOR, offsetof(GripElement, borderColorObj), "#9e9a91"},
    {"-gripcount", ZU_OPTION_INT, offsetof(GripElement, gripCountObj), "5"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Only the presence of the pointer counts. SzuClamTheme_Init passes the address of verticalTag for
// "vgrip" and null for "hgrip".
bool VerticalGrip(void *clientData) { return clientData != nullptr; }

// Sets only the dimension along which the lines are stacked and leaves the other as the caller had
// it. With 5 pairs that is 10 pixels, high for a vertical grip and wide for a horizontal one.
void GripSize(void *clientData, void *elementRecord, Zu_Window, int *widthPtr, int *heightPtr,
              Szu_Padding *) {
    auto *e = static_cast<GripElement *>(elementRecord);
    // Clamping before doubling rules out overflow and matches the limit in GripDraw, so the space
    // asked for fits the lines drawn.
    int span = 2 * std::clamp(SzuIntValue(e->gripCountObj, 5), 0, 100);
    if (VerticalGrip(clientData)) {
        *heightPtr = span;
    } else {
        *widthPtr = span;
    }
}

// Unlike Grip, the lines run the full breadth of the box, since there is no frame to keep clear
// of.
void GripDraw(void *clientData, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
              Szu_State) {
    auto *e = static_cast<GripElement *>(elementRecord);
    GC light = ColorGC(SzuColorValue(zuwin, e->lightColorObj), d);
    GC border = ColorGC(SzuColorValue(zuwin, e->borderColorObj), d);
    if (light == nullptr || border == nullptr) return;
    Display *display = Zu_Display(zuwin);
    int count = std::clamp(SzuIntValue(e->gripCountObj, 5), 0, 100);
    if (VerticalGrip(clientData)) {
        // Centres the pairs when the box is larger than requested: 5 pairs in a height of 40 take
        // rows 15 to 24.
        int y = b.y + (b.height - 2 * count) / 2;
        for (int i = 0; i < count; i++, y += 2) {
            XDrawLine(display, d, border, b.x, y, b.x + b.width - 1, y);
            XDrawLine(display, d, light, b.x, y + 1, b.x + b.width - 1, y + 1);
        }
    } else {
        int x = b.x + (b.width - 2 * count) / 2;
        for (int i = 0; i < count; i++, x += 2) {
            XDrawLine(display, d, border, x, b.y, x, b.y + b.height - 1);
            XDrawLine(display, d, light, x + 1, b.y, x + 1, b.y + b.height - 1);
        }
    }
}

const Szu_ElementSpec gripElementSpec = {ZU_STYLE_VERSION_2, sizeof(GripElement), gripOptions,
                                         GripSize, GripDraw};

// Serves as a non-null address for VerticalGrip to test; its value plays no part.
int verticalTag = 1;

// ------------------------------------------------------------------
// Layouts: the focus ring hugs the label, the menubutton's arrow sits
// inside the padding.
// ------------------------------------------------------------------

constexpr unsigned ALL = SZU_FILL_BOTH;

// Nesting gives the order from outside to inside. Among siblings the order matters too: the
// menubutton's indicator takes its space on the right first, and the focus group then expands into
// what is left. In check and radio buttons the focus group is packed left and not stretched, so
// the ring surrounds the label alone.
SZU_LAYOUT_TABLE(clamLayouts)
SZU_LAYOUT_NAMED("SButton")
SZU_GROUP("Button.border", ALL | SZU_BORDER,
          SZU_GROUP("Button.padding", ALL,
                    SZU_GROUP("Button.focus", ALL, SZU_NODE("Button.label", ALL))))
SZU_LAYOUT_NAMED("SCheckbutton")
SZU_GROUP("Checkbutton.padding", ALL,
          SZU_NODE("Checkbutton.indicator", SZU_PACK_LEFT)
              SZU_GROUP("Checkbutton.focus", SZU_PACK_LEFT | SZU_STICK_W,
                        SZU_NODE("Checkbutton.label", ALL)))
SZU_LAYOUT_NAMED("SRadiobutton")
SZU_GROUP("Radiobutton.padding", ALL,
          SZU_NODE("Radiobutton.indicator", SZU_PACK_LEFT)
              SZU_GROUP("Radiobutton.focus", SZU_PACK_LEFT | SZU_STICK_W,
                        SZU_NODE("Radiobutton.label", ALL)))
SZU_LAYOUT_NAMED("SMenubutton")
SZU_GROUP("Menubutton.border", ALL | SZU_BORDER,
          SZU_GROUP("Menubutton.padding", ALL,
                    SZU_NODE("Menubutton.indicator", SZU_PACK_RIGHT)
                        SZU_GROUP("Menubutton.focus", SZU_PACK_LEFT | SZU_EXPAND | SZU_FILL_X,
                                  SZU_NODE("Menubutton.label", SZU_PACK_LEFT))))
SZU_LAYOUT_TABLE_END

}  // namespace

// Creates the theme, then adds its elements and layouts, and announces the package last. If the
// theme cannot be created it returns before any of this, so the package is not provided either.
void SzuClamTheme_Init(Tcl_Interp *interp) {
    Szu_Theme theme = Szu_CreateTheme(interp, "clam", nullptr);
    if (theme == nullptr) return;
    // Names that share a spec behave alike, such as "bar" and "pbar"; the third column is the
    // clientData that tells the arrows and grips apart. The array is local, but the specs and
    // verticalTag it points to have static storage and outlive this call.
    const SzuElementEntry entries[] = {
        {"border", &borderElementSpec, nullptr},
        {"field", &fieldElementSpec, nullptr},
        {"Combobox.field", &fieldElementSpec, nullptr},
        {"trough", &troughElementSpec, nullptr},
        {"thumb", &thumbElementSpec, nullptr},
        {"slider", &sliderElementSpec, nullptr},
        {"bar", &barElementSpec, nullptr},
        {"pbar", &barElementSpec, nullptr},
        {"uparrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_UP)},
        {"downarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_DOWN)},
        {"leftarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_LEFT)},
        {"rightarrow", &arrowElementSpec, SzuDirectionData(SZU_ARROW_RIGHT)},
        {"Radiobutton.indicator", &radioElementSpec, nullptr},
        {"Checkbutton.indicator", &checkElementSpec, nullptr},
        {"Menubutton.indicator", &menuIndicatorElementSpec, nullptr},
        {"tab", &tabElementSpec, nullptr},
        {"client", &clientElementSpec, nullptr},
        {"hgrip", &gripElementSpec, nullptr},
        {"vgrip", &gripElementSpec, &verticalTag},
    };
    SzuRegisterElements(interp, theme, entries);
    Szu_RegisterLayouts(theme, clamLayouts);
    SzuMiscElements_Clam(interp, theme);
    Tcl_PkgProvideEx(interp, "szu::theme::clam", "8.6", nullptr);
}
