// szuLabel.cc -- the "text", "image" and "label" elements every theme
// inherits: a text layout in a font, an image chosen by state (stippled
// over when disabled and no disabled image was given), and a label that
// combines the two by the -compound rules.

#include "szu/szuInt.h"

#include <cstdlib>

namespace {

// ------------------------------------------------------------------
// Text.
// ------------------------------------------------------------------

struct TextElement {
    // The object fields are filled by offset from the option values before each size or draw call.
    // The functions here only read them.
    Tcl_Obj *textObj;
    Tcl_Obj *fontObj;
    Tcl_Obj *foregroundObj;
    Tcl_Obj *underlineObj;
    Tcl_Obj *widthObj;
    Tcl_Obj *anchorObj;
    Tcl_Obj *justifyObj;
    Tcl_Obj *wrapLengthObj;
    Tcl_Obj *embossedObj;

    // These fields hold results of TextSetup. The layout is owned by the record until TextCleanup,
    // while the font is only looked up and is not freed here.
    Zu_Font zufont;
    Zu_TextLayout textLayout;
    int width;
    int height;
    int embossed;
};

// Byte offset of a field as the int that the option table stores, so fields can be reordered
// without touching the table.
#define TEXT_OFF(field) static_cast<int>(offsetof(TextElement, field))

// Maps each option to its object field, with the default as a string; the entry with a null name
// ends the table. The -width default of -1 asks for at least one character's width, so even an
// empty text requests some room.
const Szu_ElementOptionSpec textElementOptions[] = {
    {"-text", ZU_OPTION_STRING, TEXT_OFF(textObj), ""},
    {"-font", ZU_OPTION_FONT, TEXT_OFF(fontObj), "ZuDefaultFont"},
    {"-foreground", ZU_OPTION_COLOR, TEXT_OFF(foregroundObj), "black"},
    {"-underline", ZU_OPTION_INT, TEXT_OFF(underlineObj), "-1"},
    {"-width", ZU_OPTION_INT, TEXT_OFF(widthObj), "-1"},
    {"-anchor", ZU_OPTION_ANCHOR, TEXT_OFF(anchorObj), "w"},
    {"-justify", ZU_OPTION_JUSTIFY, TEXT_OFF(justifyObj), "left"},
    {"-wraplength", ZU_OPTION_PIXELS, TEXT_OFF(wrapLengthObj), "0"},
    {"-embossed", ZU_OPTION_INT, TEXT_OFF(embossedObj), "0"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// TextSetup --
//   Lays the text out in its font; false when there is no font to use.
bool TextSetup(TextElement *text, Zu_Window zuwin) {
    // The record is reused between calls, so an old pointer must be cleared before the early
    // return. TextDraw and TextCleanup both take null to mean that there is no layout.
    text->textLayout = nullptr;
    text->zufont = SzuFontValue(zuwin, text->fontObj);
    if (text->zufont == nullptr) return false;
    // A missing text object is laid out as an empty string, so a usable font alone decides whether
    // the setup succeeds.
    const char *string = text->textObj ? Tcl_GetString(text->textObj) : "";
    Zu_Justify justify = SzuJustifyValue(text->justifyObj, ZU_JUSTIFY_LEFT);
    int wrapLength = SzuPixelsValue(zuwin, text->wrapLengthObj, 0);
    text->embossed = SzuBooleanValue(text->embossedObj, false);
    // The length of -1 takes the whole string. The width and height stored here are the natural
    // size of the text after wrapping; -width plays no part in them, and TextReqWidth applies it
    // later.
    text->textLayout = Zu_ComputeTextLayout(text->zufont, string, -1, wrapLength, justify, 0,
                                            &text->width, &text->height);
    return true;
}

// Calling this again, or after a failed TextSetup, does nothing, because the pointer is null by
// then.
void TextCleanup(TextElement *text) {
    if (text->textLayout) Zu_FreeTextLayout(text->textLayout);
    text->textLayout = nullptr;
}

// TextReqWidth --
//   -width w in characters of "0": w > 0 exactly, w < 0 at least, else
//   the text's own width.
int TextReqWidth(TextElement *text) {
    // Needs a successful TextSetup, since it reads both the font and the natural width. With a "0"
    // 7 pixels wide and a text of 95 pixels, w = 10 gives 70, w = -10 gives max(70, 95) = 95, and
    // w = 0 or a value that is no integer gives 95.
    int w;
    if (text->widthObj == nullptr || Tcl_GetIntFromObj(nullptr, text->widthObj, &w) != TCL_OK ||
        w == 0) {
        return text->width;
    }
    // In characters, but never more than a window can be.
    long long chars =
        static_cast<long long>(std::clamp(w, -32767, 32767)) * Zu_TextWidth(text->zufont, "0", 1);
    // The sign only selects between exact and minimum, so it is dropped here. For example w =
    // 100000 is first clamped to 32767, the product with 7 is 229369, and the result is capped at
    // 32767; the 64-bit product keeps the multiplication from overflowing on the way.
    int width = static_cast<int>(std::min<long long>(std::llabs(chars), 32767));
    return w > 0 ? width : std::max(width, text->width);
}

// Draws a text already prepared by TextSetup, placed in b by its anchor. Without a colour or a
// layout it draws nothing, and the caller still has to call TextCleanup.
void TextDraw(TextElement *text, Zu_Window zuwin, Drawable d, Szu_Box b) {
    XColor *color = SzuColorValue(zuwin, text->foregroundObj);
    if (color == nullptr || text->textLayout == nullptr) return;
    Display *display = Zu_Display(zuwin);
    // Centre applies only when the anchor object is missing or does not parse; the option tables
    // themselves default to "w".
    Zu_Anchor anchor = SzuAnchorValue(text->anchorObj, ZU_ANCHOR_CENTER);
    int underline = SzuIntValue(text->underlineObj, -1);
    // A layout larger than its box is clipped to the box.
    Szu_Box t = Szu_AnchorBox(b, text->width, text->height, anchor);
    int x = t.x, y = t.y;

    // The scratch GC is shared, but it is reset each time it is asked for. That is why the clip
    // and colours set below need not be undone, and why the GC must not be kept for a later call.
    GC gc = SzuScratchGC(Szu_GetResourceCache(Zu_Interp(zuwin)), zuwin);
    XGCValues values;
    values.font = Zu_FontId(text->zufont);
    // Clipping is set only when the text overflows. In a box 50 by 20, a text 80 wide is cut to 50
    // pixels; with embossing the clip becomes 51 by 21, so that the copy shifted by one pixel
    // keeps its last column and row.
    if (text->width > b.width || text->height > b.height) {
        int extra = text->embossed ? 1 : 0;
        XRectangle clip = {static_cast<short>(b.x), static_cast<short>(b.y),
                           static_cast<unsigned short>(b.width + extra),
                           static_cast<unsigned short>(b.height + extra)};
        XSetClipRectangles(display, gc, 0, 0, &clip, 1, Unsorted);
    }
    // The embossed look is a white copy one pixel to the right and down. It has to come first, so
    // that the text in its own colour covers it where the two overlap.
    if (text->embossed) {
        values.foreground = WhitePixelOfScreen(Zu_Screen(zuwin));
        XChangeGC(display, gc, GCFont | GCForeground, &values);
        Zu_DrawTextLayout(display, d, gc, text->textLayout, x + 1, y + 1, 0, -1);
        // The underline is a character index, and a negative one means no underline.
        if (underline >= 0) {
            Zu_UnderlineTextLayout(display, d, gc, text->textLayout, x + 1, y + 1, underline);
        }
    }
    values.foreground = color->pixel;
    // The font is set again here because the embossed branch, which also sets it, is usually
    // skipped.
    XChangeGC(display, gc, GCFont | GCForeground, &values);
    Zu_DrawTextLayout(display, d, gc, text->textLayout, x, y, 0, -1);
    if (underline >= 0) Zu_UnderlineTextLayout(display, d, gc, text->textLayout, x, y, underline);
}

void TextElementSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                     Szu_Padding *) {
    auto *text = static_cast<TextElement *>(elementRecord);
    // Without a font the width and height are left as the caller set them.
    if (!TextSetup(text, zuwin)) return;
    *heightPtr = text->height;
    *widthPtr = TextReqWidth(text);
    TextCleanup(text);
}

// Sets the text up afresh, because nothing is kept from the size call. The drawing uses the
// natural width, so -width affects the requested size but not where the text is cut.
void TextElementDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                     Szu_State) {
    auto *text = static_cast<TextElement *>(elementRecord);
    if (!TextSetup(text, zuwin)) return;
    TextDraw(text, zuwin, d, b);
    TextCleanup(text);
}

const Szu_ElementSpec textElementSpec = {ZU_STYLE_VERSION_2, sizeof(TextElement),
                                         textElementOptions, TextElementSize, TextElementDraw};

// ------------------------------------------------------------------
// Images.
// ------------------------------------------------------------------

struct ImageElement {
    Tcl_Obj *imageObj;
    Tcl_Obj *stippleObj;
    Tcl_Obj *backgroundObj;

    // The spec is owned from a successful ImageSetup until ImageCleanup. The chosen image comes
    // out of that spec, so the two are dropped together.
    Szu_ImageSpec *imageSpec;
    Zu_Image zuimg;
    int width;
    int height;
};

#define IMAGE_OFF(field) static_cast<int>(offsetof(ImageElement, field))

const Szu_ElementOptionSpec imageElementOptions[] = {
    {"-image", ZU_OPTION_STRING, IMAGE_OFF(imageObj), ""},
    {"-stipple", ZU_OPTION_STRING, IMAGE_OFF(stippleObj), "gray50"},
    {"-background", ZU_OPTION_COLOR, IMAGE_OFF(backgroundObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// ImageSetup --
//   Reads the image spec and picks the image for the state; false when
//   there is none (the element is then empty).
bool ImageSetup(ImageElement *image, Zu_Window zuwin, Szu_State state) {
    // Everything is cleared first, so each early return leaves an empty image of size 0 and no
    // stale pointer in the reused record.
    image->imageSpec = nullptr;
    image->zuimg = nullptr;
    image->width = image->height = 0;
    if (image->imageObj == nullptr || Tcl_GetString(image->imageObj)[0] == '\0') return false;
    // With no interpreter given, a bad image spec leaves no error message; the element just stays
    // empty.
    image->imageSpec = SzuGetImageSpec(nullptr, zuwin, image->imageObj);
    if (image->imageSpec == nullptr) return false;
    image->zuimg = SzuSelectImage(image->imageSpec, state);
    // A spec with no image for this state is freed at once, so a false result never leaves
    // anything for the caller to clean up.
    if (image->zuimg == nullptr) {
        SzuFreeImageSpec(image->imageSpec);
        image->imageSpec = nullptr;
        return false;
    }
    Zu_SizeOfImage(image->zuimg, &image->width, &image->height);
    return true;
}

void ImageCleanup(ImageElement *image) {
    SzuFreeImageSpec(image->imageSpec);
    // LabelCleanup tests this pointer, and a label with -compound text does not run ImageSetup to
    // clear it. It must therefore be null again after each use.
    image->imageSpec = nullptr;
    image->zuimg = nullptr;
}

void ImageDraw(ImageElement *image, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State state) {
    // Only the window's right and bottom edges limit the image; the size of b is not consulted. In
    // a window 100 wide, an image 32 wide at x = 80 is drawn 20 wide, and one starting at or
    // beyond the edge is skipped.
    int width = std::min(image->width, Zu_Width(zuwin) - b.x);
    int height = std::min(image->height, Zu_Height(zuwin) - b.y);
    if (width <= 0 || height <= 0) return;
    SzuDrawImage(zuwin, d, image->zuimg, b.x, b.y, width, height);

    // Disabled without an image of its own: greyed by a stipple of the
    // background over it.
    if ((state & SZU_STATE_DISABLED) &&
        SzuSelectImage(image->imageSpec, 0) == SzuSelectImage(image->imageSpec, state)) {
        // State 0 stands for the normal look, so getting the same image for both states means that
        // the spec has none for the disabled case. The stipple covers just the part of the image
        // that was drawn.
        const char *stippleName = image->stippleObj ? Tcl_GetString(image->stippleObj) : "gray50";
        SzuStippleBox(zuwin, d, SzuColorValue(zuwin, image->backgroundObj), stippleName,
                      Szu_MakeBox(b.x, b.y, width, height));
    }
}

void ImageElementSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                      Szu_Padding *) {
    auto *image = static_cast<ImageElement *>(elementRecord);
    // Measured for state 0, so the requested size does not change as the widget's state does. An
    // image of another size for some state gets no extra room.
    if (!ImageSetup(image, zuwin, 0)) return;
    *widthPtr = image->width;
    *heightPtr = image->height;
    ImageCleanup(image);
}

void ImageElementDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                      Szu_State state) {
    auto *image = static_cast<ImageElement *>(elementRecord);
    if (!ImageSetup(image, zuwin, state)) return;
    ImageDraw(image, zuwin, d, b, state);
    ImageCleanup(image);
}

const Szu_ElementSpec imageElementSpec = {ZU_STYLE_VERSION_2, sizeof(ImageElement),
                                          imageElementOptions, ImageElementSize, ImageElementDraw};

// ------------------------------------------------------------------
// Labels: text and image together.
// ------------------------------------------------------------------

struct LabelElement {
    Tcl_Obj *compoundObj;
    Tcl_Obj *spaceObj;
    // The text and image records are embedded whole, so the setup, draw and cleanup functions
    // above work on them unchanged.
    TextElement text;
    ImageElement image;

    // Results of LabelSetup. The totals use the natural text width, which is what drawing needs;
    // LabelElementSize corrects the width for -width.
    int compound;
    int space;
    int totalWidth;
    int totalHeight;
};

#define LABEL_OFF(field) static_cast<int>(offsetof(LabelElement, field))
// The option table needs offsets from the start of the label record, so the offset of the nested
// record is added to that of the field within it.
#define LABEL_TEXT(field) \
    static_cast<int>(offsetof(LabelElement, text) + offsetof(TextElement, field))
#define LABEL_IMAGE(field) \
    static_cast<int>(offsetof(LabelElement, image) + offsetof(ImageElement, field))

// The label's -width takes any string: a widget's -width is a string
// option, and only an integer has a meaning here.
const Szu_ElementOptionSpec labelElementOptions[] = {
    {"-compound", ZU_OPTION_STRING, LABEL_OFF(compoundObj), "none"},
    {"-space", ZU_OPTION_PIXELS, LABEL_OFF(spaceObj), "4"},
    {"-text", ZU_OPTION_STRING, LABEL_TEXT(textObj), ""},
    {"-font", ZU_OPTION_FONT, LABEL_TEXT(fontObj), "ZuDefaultFont"},
    {"-foreground", ZU_OPTION_COLOR, LABEL_TEXT(foregroundObj), "black"},
    {"-underline", ZU_OPTION_INT, LABEL_TEXT(underlineObj), "-1"},
    {"-width", ZU_OPTION_STRING, LABEL_TEXT(widthObj), ""},
    {"-anchor", ZU_OPTION_ANCHOR, LABEL_TEXT(anchorObj), "w"},
    {"-justify", ZU_OPTION_JUSTIFY, LABEL_TEXT(justifyObj), "left"},
    {"-wraplength", ZU_OPTION_PIXELS, LABEL_TEXT(wrapLengthObj), "0"},
    {"-embossed", ZU_OPTION_INT, LABEL_TEXT(embossedObj), "0"},
    {"-image", ZU_OPTION_STRING, LABEL_IMAGE(imageObj), ""},
    {"-stipple", ZU_OPTION_STRING, LABEL_IMAGE(stippleObj), "gray50"},
    {"-background", ZU_OPTION_COLOR, LABEL_IMAGE(backgroundObj), "#d9d9d9"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// Bits of a mask: a label with both parts has the value 3.
enum LabelParts { SHOW_NONE = 0, SHOW_TEXT = 1, SHOW_IMAGE = 2 };

// LabelSetup --
//   Which parts the label shows, set up; and the total size for -compound.
int LabelSetup(LabelElement *label, Zu_Window zuwin, Szu_State state) {
    label->space = SzuPixelsValue(zuwin, label->spaceObj, 4);
    // Set beforehand, so that a missing -compound object counts as "none".
    label->compound = SZU_COMPOUND_NONE;
    if (label->compoundObj) Szu_GetCompoundFromObj(nullptr, label->compoundObj, &label->compound);
    int parts = SHOW_NONE;
    switch (label->compound) {
    case SZU_COMPOUND_NONE:
        // With "none" the image wins, and the text appears only when there is no usable image; the
        // two are not combined.
        parts = ImageSetup(&label->image, zuwin, state) ? SHOW_IMAGE : SHOW_TEXT;
        break;
    case SZU_COMPOUND_TEXT: parts = SHOW_TEXT; break;
    default:
        // Without a usable image each remaining mode falls back to text, even "image".
        if (!ImageSetup(&label->image, zuwin, state)) {
            parts = SHOW_TEXT;
        } else {
            parts = label->compound == SZU_COMPOUND_IMAGE ? SHOW_IMAGE : SHOW_IMAGE | SHOW_TEXT;
        }
        break;
    }
    // TextSetup runs only if the text is wanted. If it finds no font the bit is removed, so a set
    // bit means that there is a layout to draw and free.
    if ((parts & SHOW_TEXT) && !TextSetup(&label->text, zuwin)) parts &= ~SHOW_TEXT;
    // A part that is not shown counts as 0, which lets the plain sums in the last branch below
    // give the size of the single part, or 0 by 0 for none.
    int tw = (parts & SHOW_TEXT) ? label->text.width : 0;
    int th = (parts & SHOW_TEXT) ? label->text.height : 0;
    int iw = (parts & SHOW_IMAGE) ? label->image.width : 0;
    int ih = (parts & SHOW_IMAGE) ? label->image.height : 0;
    // For a text of 60 by 14, an image of 16 by 16 and a space of 4, top and bottom give 60 by 34,
    // left and right give 80 by 16, and centre gives 60 by 16. The space counts only when the
    // parts stand side by side or one above the other.
    if (parts == (SHOW_TEXT | SHOW_IMAGE)) {
        switch (label->compound) {
        case SZU_COMPOUND_TOP:
        case SZU_COMPOUND_BOTTOM:
            label->totalWidth = std::max(tw, iw);
            label->totalHeight = th + ih + label->space;
            break;
        case SZU_COMPOUND_LEFT:
        case SZU_COMPOUND_RIGHT:
            label->totalWidth = tw + iw + label->space;
            label->totalHeight = std::max(th, ih);
            break;
        default:
            label->totalWidth = std::max(tw, iw);
            label->totalHeight = std::max(th, ih);
            break;
        }
    } else {
        label->totalWidth = tw + iw;
        label->totalHeight = th + ih;
    }
    return parts;
}

// Takes the mask that LabelSetup returned: the text layout is valid only if its bit is set,
// whereas the image is judged by its own pointer.
void LabelCleanup(LabelElement *label, int parts) {
    if (parts & SHOW_TEXT) TextCleanup(&label->text);
    if (label->image.imageSpec) ImageCleanup(&label->image);
}

void LabelElementSize(void *, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
                      Szu_Padding *) {
    auto *label = static_cast<LabelElement *>(elementRecord);
    int parts = LabelSetup(label, zuwin, 0);
    *widthPtr = label->totalWidth;
    *heightPtr = label->totalHeight;
    // The text counts with its requested width, not its drawn one.
    if (parts & SHOW_TEXT) {
        // Only the width is corrected; the height stays as LabelSetup computed it. With an image
        // 16 wide, a space of 4 and a requested text width of 70, left and right ask for 90, and
        // the other modes ask for max(16, 70) = 70.
        int textReq = TextReqWidth(&label->text);
        if (parts & SHOW_IMAGE) {
            switch (label->compound) {
            case SZU_COMPOUND_LEFT:
            case SZU_COMPOUND_RIGHT: *widthPtr = label->image.width + label->space + textReq; break;
            default: *widthPtr = std::max(label->image.width, textReq); break;
            }
        } else {
            *widthPtr = textReq;
        }
    }
    LabelCleanup(label, parts);
}

void LabelElementDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b,
                      Szu_State state) {
    auto *label = static_cast<LabelElement *>(elementRecord);
    int parts = LabelSetup(label, zuwin, state);
    Zu_Anchor anchor = SzuAnchorValue(label->text.anchorObj, ZU_ANCHOR_CENTER);
    // The label is anchored as one block of its natural size. If -width made the box 90 wide and
    // the block is 80, the anchor "w" leaves the 10 spare pixels on the right rather than between
    // image and text.
    b = Szu_AnchorBox(b, label->totalWidth, label->totalHeight, anchor);
    if (parts == SHOW_TEXT) {
        TextDraw(&label->text, zuwin, d, b);
    } else if (parts == SHOW_IMAGE) {
        ImageDraw(&label->image, zuwin, d, b, state);
    } else if (parts == (SHOW_TEXT | SHOW_IMAGE)) {
        int iw = label->image.width, ih = label->image.height;
        int tw = label->text.width, th = label->text.height;
        Szu_Side side = SZU_SIDE_TOP;
        switch (label->compound) {
        case SZU_COMPOUND_BOTTOM: side = SZU_SIDE_BOTTOM; break;
        case SZU_COMPOUND_LEFT: side = SZU_SIDE_LEFT; break;
        case SZU_COMPOUND_RIGHT: side = SZU_SIDE_RIGHT; break;
        case SZU_COMPOUND_TOP: side = SZU_SIDE_TOP; break;
        default: {
            // Centre: the image in the middle, the text over it.
            ImageDraw(&label->image, zuwin, d, Szu_AnchorBox(b, iw, ih, ZU_ANCHOR_CENTER), state);
            // Drawn after the image, or the image would cover it.
            TextDraw(&label->text, zuwin, d, Szu_AnchorBox(b, tw, th, ZU_ANCHOR_CENTER));
            // This branch returns early, so it has to release the parts itself.
            LabelCleanup(label, parts);
            return;
        }
        }
        // Indexed by the value of side, so the entries must stay in the order of the Szu_Side
        // values: the opposites of left, top, right and bottom.
        static const Szu_Side opposite[] = {SZU_SIDE_RIGHT, SZU_SIDE_BOTTOM, SZU_SIDE_LEFT,
                                            SZU_SIDE_TOP};
        // The image takes its side of the block and the text the opposite side of what is left, so
        // the space ends up between them without being added here. With "left" and a block 80
        // wide, the image covers 0 to 16 and the text, 60 wide, covers 20 to 80, leaving the gap
        // of 4.
        Szu_Box cavity = b;
        Szu_Box imageBox = Szu_PlaceBox(&cavity, iw, ih, side, 0);
        Szu_Box textBox = Szu_PlaceBox(&cavity, tw, th, opposite[side], 0);
        ImageDraw(&label->image, zuwin, d, imageBox, state);
        TextDraw(&label->text, zuwin, d, textBox);
    }
    LabelCleanup(label, parts);
}

const Szu_ElementSpec labelElementSpec = {ZU_STYLE_VERSION_2, sizeof(LabelElement),
                                          labelElementOptions, LabelElementSize, LabelElementDraw};

}  // namespace

// SzuStippleBox --
//   Greys what box b shows: a stipple of the colour over it.
void SzuStippleBox(Zu_Window zuwin, Drawable d, XColor *color, const char *stippleName, Szu_Box b) {
    Szu_ResourceCache cache = Szu_GetResourceCache(Zu_Interp(zuwin));
    Pixmap stipple = SzuUseBitmap(cache, zuwin, stippleName);
    // An unknown bitmap name, a missing colour or an empty box means that nothing is drawn. The
    // size check also keeps negative sizes from turning into huge unsigned ones below.
    if (color == nullptr || stipple == None || b.width <= 0 || b.height <= 0) return;
    GC gc = SzuScratchGC(cache, zuwin);
    XGCValues values;
    values.foreground = color->pixel;
    // A stippled fill paints only the set bits of the bitmap and leaves the other pixels alone, so
    // what was drawn before shows through. This must therefore come after the drawing it greys.
    values.fill_style = FillStippled;
    values.stipple = stipple;
    // The pattern starts at the corner of the box, so it looks the same wherever the box lies in
    // the window.
    values.ts_x_origin = b.x;
    values.ts_y_origin = b.y;
    // X reads only the fields named in the mask, so a field added to values above needs its bit
    // here too.
    XChangeGC(Zu_Display(zuwin), gc,
              GCForeground | GCFillStyle | GCStipple | GCTileStipXOrigin | GCTileStipYOrigin,
              &values);
    XFillRectangle(Zu_Display(zuwin), d, gc, b.x, b.y, static_cast<unsigned>(b.width),
                   static_cast<unsigned>(b.height));
}

// Registers the three elements in the default theme, which must exist by then. The client data is
// null because the size and draw functions ignore that argument, and the specs are static, so they
// outlive the theme's pointers to them.
void SzuLabel_Init(Tcl_Interp *interp) {
    Szu_Theme theme = Szu_GetDefaultTheme(interp);
    Szu_RegisterElement(interp, theme, "text", &textElementSpec, nullptr);
    Szu_RegisterElement(interp, theme, "image", &imageElementSpec, nullptr);
    Szu_RegisterElement(interp, theme, "label", &labelElementSpec, nullptr);
}
