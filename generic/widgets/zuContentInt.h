// zuContentInt.h -- what label-like widgets display (content.cc): text, a
// bitmap, an image, or an image combined with text.
//
// Labels, buttons, check and radio buttons, menubuttons and menu entries
// show the same kinds of content. This piece measures it, parses the
// -width/-height options that mean pixels with an image and characters
// and lines with text, places the parts of a compound, draws them and
// covers a disabled widget with the gray stipple. Where the widgets differ
// (the offsets of a compound's parts, the padding, what is stippled) the
// caller decides: each widget keeps its own arithmetic and passes the
// results in.

#ifndef ZU_CONTENT_INT_H
#define ZU_CONTENT_INT_H

// ------------------------------------------------------------------
// Options.
// ------------------------------------------------------------------

// The compound positions of -compound, in table order.
enum ZuCompound {
    ZU_COMPOUND_BOTTOM,
    ZU_COMPOUND_CENTER,
    ZU_COMPOUND_LEFT,
    ZU_COMPOUND_NONE,
    ZU_COMPOUND_RIGHT,
    ZU_COMPOUND_TOP
};
extern const char *const zuCompoundStrings[];
// The values of -state, in table order (ZU_STATE_ACTIVE, _DISABLED, _NORMAL).
extern const char *const zuContentStateStrings[];

// The largest size, in pixels, a widget asks for its content: counts of
// characters and lines are multiplied out in 64 bits and cut to this.
constexpr int ZU_CONTENT_MAX_SIZE = 32767;

// ZuContentSetImage --
//   Replaces the image instance in *imagePtr by the one named (none for
//   NULL): the new one is got first, then the old one freed, so
//   the same image is never let go in between. TCL_ERROR with the image
//   manager's message if the name is unknown; *imagePtr is then
//   unchanged.
int ZuContentSetImage(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                      Zu_ImageChangedProc *changeProc, ClientData clientData, Zu_Image *imagePtr);
void ZuContentFreeImage(Zu_Image *imagePtr);

// ZuContentParseSize --
//   Parses a -width or -height value: a screen distance when pixels is
//   true (an image or bitmap is shown), else an integer count. A bad value
//   fails with the parse message and "(processing -width option)" in the
//   error information; *valuePtr is then 0.
int ZuContentParseSize(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *valueObj, bool pixels,
                       const char *optionName, int *valuePtr);

// count x unit in 64 bits, cut to ZU_CONTENT_MAX_SIZE.
int ZuContentScale(int count, int unit);
// A sum of sizes in 64 bits, cut to [0, ZU_CONTENT_MAX_SIZE].
int ZuContentClampSize(long long size);

// ------------------------------------------------------------------
// Measuring.
// ------------------------------------------------------------------

// What a widget shows, measured.
struct ZuContentSize {
    bool haveImage;  // an image, or else a bitmap
    int imageWidth, imageHeight;
    bool haveText;  // the text layout has a width and a height
    int textWidth, textHeight;
    int avgWidth;  // width of "0" in the font
    Zu_FontMetrics fm;
};

// ZuContentMeasure --
//   Measures the picture (the image if any, else the bitmap) and, unless
//   only a picture is shown (compound "none"), lays the text out again
//   into *layoutPtr with the wrap length and justification given. The old
//   layout is freed in any case (NULL while only the picture shows).
void ZuContentMeasure(Display *display, Zu_Image image, Pixmap bitmap, int compound, Zu_Font font,
                      const char *text, int wrapLength, Zu_Justify justify,
                      Zu_TextLayout *layoutPtr, ZuContentSize *sizePtr);

// True when both a picture and text are shown side by side or stacked.
inline bool ZuContentIsCompound(int compound, const ZuContentSize &s) {
    return compound != ZU_COMPOUND_NONE && s.haveImage && s.haveText;
}

// ZuContentCompoundSize --
//   The box a compound of picture and text needs: stacked (top, bottom)
//   with padY between them, side by side (left, right) with padX between,
//   or one over the other (center); no outer padding.
void ZuContentCompoundSize(int compound, const ZuContentSize &s, int padX, int padY, int *widthPtr,
                           int *heightPtr);

// Where the parts of a compound lie within its box.
struct ZuContentOffsets {
    int fullWidth, fullHeight;  // the box
    int imageX, imageY;         // the picture's top-left corner in it
    int textX, textY;           // the text layout's
};

// ------------------------------------------------------------------
// Drawing.
// ------------------------------------------------------------------

// One drawing of a widget's content into a drawable the size of the window.
struct ZuContentDrawing {
    Zu_Window zuwin;
    Drawable drawable;
    GC gc;  // text and bitmap colours
    // The picture: the image instance to draw if any, else the bitmap.
    Zu_Image image;
    Pixmap bitmap;
    int imageWidth, imageHeight;
    bool clipImage;  // keep the image inside the window (see ZuContentDrawPicture)
    Zu_TextLayout layout;
    int underline;  // character index, -1 for none
};

// ZuContentDrawPicture --
//   Draws the image (or the bitmap, through the GC) with its top-left
//   corner at (x, y). A clipped image is no larger than the window and
//   lies inside it: a negative position becomes 0 and an overhang moves it
//   back in. Returns where the picture went (the unclipped size).
XRectangle ZuContentDrawPicture(const ZuContentDrawing &d, int x, int y);

// ZuContentDrawText --
//   Draws the whole text layout at (x, y) and underlines the -underline
//   character.
void ZuContentDrawText(const ZuContentDrawing &d, int x, int y);

// ZuContentTextGC --
//   Replaces *gcPtr by the shared GC that draws text of a font in the
//   foreground pixel on the background pixel (no graphics exposures).
void ZuContentTextGC(Zu_Window zuwin, GC *gcPtr, Zu_Font font, unsigned long foreground,
                     unsigned long background);
// Frees a shared GC held in *gcPtr and clears it.
void ZuContentFreeGC(Display *display, GC *gcPtr);

// ------------------------------------------------------------------
// The disabled look.
// ------------------------------------------------------------------

// ZuContentStipple --
//   Covers a rectangle with the "gray50" stipple in the given colour, on
//   the widget's own stipple GC, which is made at the first need (and
//   stays solid when the bitmap cannot be had). The GC and the bitmap are
//   the widget's fields *gcPtr and *grayPtr.
void ZuContentStipple(Zu_Window zuwin, Drawable drawable, GC *gcPtr, Pixmap *grayPtr,
                      unsigned long pixel, int x, int y, int width, int height);
void ZuContentFreeStipple(Display *display, GC *gcPtr, Pixmap *grayPtr);

// ------------------------------------------------------------------
// A text kept as an owned string, coupled to -textvariable
// (textVariable.cc).
// ------------------------------------------------------------------

// The trace a widget keeps on its text variable: the widget (the trace's
// client data), the trace procedure, and the variable's name as traced (a
// copy, NULL when none).
struct ZuTextVar {
    Tcl_Interp *interp;
    Tcl_VarTraceProc *proc;
    void *record;
    Tcl_Obj *traced;
};

// ZuTextVarCouple --
//   Takes the old trace down, then couples the text to varName (none for
//   NULL): the variable's value becomes the text, or the variable is
//   created with the text; then it is traced. TCL_ERROR with Tcl's message
//   when the variable cannot be set (no trace then).
int ZuTextVarCouple(ZuTextVar *tv, const char *varName, char **textPtr);
void ZuTextVarUncouple(ZuTextVar *tv);

// ZuTextVarTraced --
//   For the trace procedure: a write replaces the text with the value
//   (true: the widget recomputes); an unset that destroyed the variable
//   sets it again to the text and traces it anew (false).
bool ZuTextVarTraced(ZuTextVar *tv, int flags, char **textPtr);

// Replaces an owned text by a copy of value ("" for NULL).
void ZuTextVarSetText(char **textPtr, const char *value);

// ------------------------------------------------------------------
// Check and radio indicators (checkIndicator.cc, unix/checkIndicator.cc).
// ------------------------------------------------------------------

// Indicator modes.
enum ZuIndicatorMode {
    ZU_CHECK_BUTTON = 0,
    ZU_CHECK_MENU = 1,
    ZU_RADIO_BUTTON = 2,
    ZU_RADIO_MENU = 3,
};

// ZuCheckIndicatorImage --
//   The letters of the indicator picture for a mode, a state (on: 0 off,
//   1 on, 2 tristate) and the disabled flag: dim rows of dim letters 'A' to
//   'H', row after row, into out (room for 13 x 13). Returns dim, or 0 for
//   an unknown mode. The letters stand for colours: A, B and F the
//   border's background, C its light shadow, D the select colour, E the
//   dark shadow, G the indicator colour, H the disable colour.
constexpr int ZU_INDICATOR_MAX_DIM = 13;
int ZuCheckIndicatorImage(int mode, int on, int disabled, char *out);

// ZupDrawCheckIndicator --
//   Draws the indicator picture centred on (x, y) of the drawable, in the
//   colours of the border (and its shadows), the indicator colour, the
//   select colour and the disable colour (the last two default to the
//   border's background). Nothing without a window, display, drawable,
//   border or indicator colour. Used by check and radio buttons and by
//   check and radio menu entries.
void ZupDrawCheckIndicator(Zu_Window zuwin, Display *display, Drawable drawable, int x, int y,
                           Zu_3DBorder border, XColor *indicatorColor, XColor *selectColor,
                           XColor *disableColor, int on, int disabled, int mode);

#endif  // ZU_CONTENT_INT_H
