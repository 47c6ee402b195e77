// text.cc -- the "text" canvas item: a laid-out, optionally wrapped and
// rotated string with an insertion cursor and a share of the canvas-wide
// selection.
//
// The layout is computed with the box and reused for drawing, hit tests
// and index lookups; selection, anchor and cursor indices are kept
// consistent with the text on every edit and reconfiguration.

#include "zuInt.h"

#include "font/zuFontInt.h"

#include <cmath>
#include <cstddef>

namespace {

// Places a string around an anchor point, draws it turned, and answers hit tests and index lookups
// from the same layout. ConfigureText derives GCs, character counts and the sine and cosine from
// the options, then ComputeTextBbox builds the layout, the draw origin and the bounding box the
// other routines read. Edits and moves change the text or position and then call ComputeTextBbox
// again, since a stale layout would no longer match numChars or drawOrigin. Selection and focus
// live in the Zu_CanvasTextInfo obtained from the canvas, so code here checks selItemPtr or
// focusItemPtr before treating them as this item's own.
struct TextItem {
    // Has to stay the first member: the item routines receive a Zu_Item pointer and cast it
    // straight to TextItem.
    Zu_Item header;
    Zu_CanvasTextInfo *textInfoPtr;
    double x, y;
    // Character index of the character the cursor stands before, from 0 to numChars inclusive;
    // numChars puts the cursor after the last character.
    int insertPos;
    int anchor;  // Zu_Anchor
    Zu_TSOffset tsoffset;
    XColor *color;
    XColor *activeColor;
    XColor *disabledColor;
    Zu_Font zufont;
    int justify;  // Zu_Justify
    Pixmap stipple;
    Pixmap activeStipple;
    Pixmap disabledStipple;
    char *text;
    int width;
    int underline;
    // Degrees, brought into the range from 0 up to but not including 360 by ConfigureText; sine
    // and cosine must be recomputed whenever it changes.
    double angle;
    // Length in characters, while numBytes is the length in UTF-8 bytes without the closing NUL.
    // Indices from scripts and the selection count characters; allocation and copying need bytes,
    // so an edit has to update both.
    int numChars;
    int numBytes;
    Zu_TextLayout textLayout;
    // Layout width in pixels before rotation, or 0 when the item is hidden or has no colour.
    // Selection rows that run to the end of a line stop here.
    int actualWidth;
    // Canvas position of the layout's top left corner after rotation. Hit tests subtract it before
    // turning a point back into the layout's own frame.
    double drawOrigin[2];
    GC gc;
    GC selTextGC;
    // Null unless the selection and the cursor share a colour; without it the cursor's off phase
    // paints nothing.
    GC cursorOffGC;
    double sine;
    double cosine;
    Zu_Canvas canvas;
};

using T = TextItem;
// Binds each option to its field. The same table serves ConfigureText for parsing and DeleteText
// for releasing, so a resource option added here is covered by both. Several rows marked
// ZU_CONFIG_DONT_SET_DEFAULT depend on the field already holding the default, which is why
// CreateText presets anchor, justify and underline.
const Zu_ConfigSpec configSpecs[] = {
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-activefill", nullptr, T, activeColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-activestipple", nullptr, T, activeStipple, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_ANCHOR, "-anchor", "center", T, anchor, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_DOUBLE, "-angle", "0.0", T, angle, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-disabledfill", nullptr, T, disabledColor, ZU_CONFIG_NULL_OK,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-disabledstipple", nullptr, T, disabledStipple,
                ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_COLOR, "-fill", "black", T, color, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_FONT, "-font", "ZuDefaultFont", T, zufont, 0, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_JUSTIFY, "-justify", "left", T, justify, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-offset", "0,0", T, tsoffset, ZU_CONFIG_DONT_SET_DEFAULT,
                &zuCanvasOffsetOption),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-state", nullptr, T, header.state, ZU_CONFIG_NULL_OK,
                &zuCanvasItemStateOption),
    ZU_ITEM_OPT(ZU_CONFIG_BITMAP, "-stipple", nullptr, T, stipple, ZU_CONFIG_NULL_OK, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_CUSTOM, "-tags", nullptr, T, header, ZU_CONFIG_NULL_OK,
                &zuCanvasTagsOption),
    ZU_ITEM_OPT(ZU_CONFIG_STRING, "-text", "", T, text, 0, nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_INT, "-underline", "-1", T, underline, ZU_CONFIG_DONT_SET_DEFAULT,
                nullptr),
    ZU_ITEM_OPT(ZU_CONFIG_PIXELS, "-width", "0", T, width, ZU_CONFIG_DONT_SET_DEFAULT, nullptr),
    ZU_ITEM_OPT_END,
};

// Picks the fill colour for the item's current state. A null result means the item has no visible
// text: the box shrinks, no drawing GC is made and hit tests miss.
XColor *Color(TextItem *t) {
    return ZuByState(ZuCanvasOf(t->canvas), &t->header, t->color, t->activeColor, t->disabledColor);
}

// Same choice as Color, for the fill pattern; None means solid text.
Pixmap Stipple(TextItem *t) {
    return ZuByState(ZuCanvasOf(t->canvas), &t->header, t->stipple, t->activeStipple,
                     t->disabledStipple);
}

void ComputeTextBbox(TextItem *t) {
    ZuCanvas *c = ZuCanvasOf(t->canvas);
    Zu_Item *h = &t->header;
    if (t->textLayout) Zu_FreeTextLayout(t->textLayout);
    int w = 0, hh = 0;
    t->textLayout = Zu_ComputeTextLayout(t->zufont, t->text ? t->text : "", t->numChars, t->width,
                                         static_cast<Zu_Justify>(t->justify), 0, &w, &hh);
    // The size is dropped but the layout is kept, so index lookups still have one to work with.
    // The box then collapses to the anchor point plus the cursor margin.
    if (ZuItemState(c, h) == ZU_STATE_HIDDEN || Color(t) == nullptr) w = hh = 0;
    int dx = 0, dy = 0;
    // Offsets from the anchor point to the top left corner, in the unrotated frame. A 100 by 20
    // layout anchored at its centre gives dx = -50 and dy = -10; the default case here covers the
    // three southern anchors, and in the next switch the three eastern ones.
    switch (t->anchor) {
    case ZU_ANCHOR_NW:
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_NE: dy = 0; break;
    case ZU_ANCHOR_W:
    case ZU_ANCHOR_CENTER:
    case ZU_ANCHOR_E: dy = -hh / 2; break;
    default: dy = -hh; break;
    }
    switch (t->anchor) {
    case ZU_ANCHOR_NW:
    case ZU_ANCHOR_W:
    case ZU_ANCHOR_SW: dx = 0; break;
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_CENTER:
    case ZU_ANCHOR_S: dx = -w / 2; break;
    default: dx = -w; break;
    }
    t->actualWidth = w;
    // Turns the offset anticlockwise on a screen whose y axis points down. With dx = -50, dy = -10
    // and an angle of 90 degrees, the origin lands at (x - 10, y + 50), so the text reads upwards
    // from there.
    double s = t->sine, co = t->cosine;
    t->drawOrigin[0] = t->x + dx * co + dy * s;
    t->drawOrigin[1] = t->y + dy * co - dx * s;

    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    // Widens the box sideways for what is painted beyond the glyphs: the selection border, or half
    // the cursor width rounded up when the cursor stands at an edge. An insertWidth of 3 asks for
    // 2 pixels. The long long keeps the + 1 from overflowing.
    double fudge = std::max(static_cast<double>(ti->selBorderWidth),
                            static_cast<double>((static_cast<long long>(ti->insertWidth) + 1) / 2));
    double px[4] = {static_cast<double>(dx) - fudge, static_cast<double>(dx) + w + fudge,
                    static_cast<double>(dx) + w + fudge, static_cast<double>(dx) - fudge};
    double py[4] = {static_cast<double>(dy), static_cast<double>(dy), static_cast<double>(dy) + hh,
                    static_cast<double>(dy) + hh};
    // The box is the upright rectangle around the four rotated corners. The first corner seeds
    // both extremes, so nothing of the previous box survives.
    for (int i = 0; i < 4; i++) {
        int X = ZuCanvInt(floor(t->x + px[i] * co + py[i] * s + 0.5));
        int Y = ZuCanvInt(floor(t->y + py[i] * co - px[i] * s + 0.5));
        if (i == 0) {
            h->x1 = h->x2 = X;
            h->y1 = h->y2 = Y;
        }
        h->x1 = std::min(h->x1, X);
        h->y1 = std::min(h->y1, Y);
        h->x2 = std::max(h->x2, X);
        h->y2 = std::max(h->y2, Y);
    }
}

// With no words it reports the position; otherwise it takes two words, or one word that is a list
// of two. Coordinates are parsed into a local pair, so a bad value leaves the item where it was.
int TextCoords(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
               Tcl_Obj *const objv[]) {
    auto *t = reinterpret_cast<TextItem *>(item);
    if (objc == 0) {
        double xy[2] = {t->x, t->y};
        ZuCanvSetCoordResult(interp, xy, 2);
        return TCL_OK;
    }
    int count = objc;
    Tcl_Obj *const *words = objv;
    if (objc == 1) {
        if (ZuCanvCoordWords(interp, objc, objv, &count, &words) != TCL_OK) return TCL_ERROR;
        if (count != 2) {
            return ZuError(interp, {"ZU", "CANVAS", "COORDS", "TEXT"},
                           "wrong # coordinates: expected 2, got %d", count);
        }
    } else if (objc != 2) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", "TEXT"},
                       "wrong # coordinates: expected 0 or 2, got %d", objc);
    }
    double xy[2];
    if (ZuCanvGetCoords(interp, ZuCanvasOf(canvas), 2, words, xy) != TCL_OK) return TCL_ERROR;
    t->x = xy[0];
    t->y = xy[1];
    ComputeTextBbox(t);
    return TCL_OK;
}

// Applies options and then rebuilds everything derived from them, in dependency order: GCs, text
// lengths, the indices bounded by those lengths, the rotation, and last the layout and box that
// use them.
int ConfigureText(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
                  Tcl_Obj *const objv[], int flags) {
    auto *t = reinterpret_cast<TextItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    if (Zu_ConfigureWidget(interp, c->core.zuwin, configSpecs, objc, objv,
                           reinterpret_cast<char *>(t), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    // An active colour or pattern makes the look depend on the item's state, so the canvas is told
    // through this flag; it is cleared again once both options are gone.
    if (t->activeColor || t->activeStipple) {
        item->redraw_flags |= ZU_ITEM_STATE_DEPENDANT;
    } else {
        item->redraw_flags &= ~ZU_ITEM_STATE_DEPENDANT;
    }
    XColor *color = Color(t);
    Pixmap stipple = Stipple(t);
    GC newGC = nullptr, newSelGC = nullptr;
    if (t->zufont != nullptr) {
        XGCValues gcValues;
        gcValues.font = Zu_FontId(t->zufont);
        unsigned long mask = GCFont;
        if (stipple != None) {
            gcValues.stipple = stipple;
            gcValues.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        // Without a colour newGC stays null, and DisplayCanvText takes a null gc as the sign to
        // draw nothing.
        if (color != nullptr) {
            gcValues.foreground = color->pixel;
            newGC = Zu_GetGC(c->core.zuwin, mask | GCForeground, &gcValues);
        }
        // Selected text falls back to the item's own colour when the canvas sets no selection
        // foreground.
        XColor *selColor = ti->selFgColorPtr ? ti->selFgColorPtr : color;
        if (selColor != nullptr) {
            gcValues.foreground = selColor->pixel;
            newSelGC = Zu_GetGC(c->core.zuwin, mask | GCForeground, &gcValues);
        }
    }
    if (t->gc) Zu_FreeGC(c->core.display, t->gc);
    if (t->selTextGC) Zu_FreeGC(c->core.display, t->selTextGC);
    t->gc = newGC;
    t->selTextGC = newSelGC;

    // Over a selection of the cursor's own colour, the cursor's off phase
    // paints black (white on black) so that its place stays visible.
    GC offGC = nullptr;
    if (ti->selBorder && ti->insertBorder &&
        Zu_3DBorderColor(ti->selBorder)->pixel == Zu_3DBorderColor(ti->insertBorder)->pixel) {
        Screen *screen = Zu_Screen(c->core.zuwin);
        XGCValues gcValues;
        gcValues.foreground = BlackPixelOfScreen(screen);
        if (Zu_3DBorderColor(ti->insertBorder)->pixel == gcValues.foreground) {
            gcValues.foreground = WhitePixelOfScreen(screen);
        }
        offGC = Zu_GetGC(c->core.zuwin, GCForeground, &gcValues);
    }
    if (t->cursorOffGC) Zu_FreeGC(c->core.display, t->cursorOffGC);
    t->cursorOffGC = offGC;

    // The lengths are counted afresh because -text may have replaced the string. They must be
    // right before the index checks and the layout below.
    t->numBytes = static_cast<int>(strlen(t->text));
    t->numChars = Tcl_NumUtfChars(t->text, t->numBytes);
    // Fits the selection to the new text. With characters 4 to 8 selected, a new text of 6
    // characters leaves 4 to 5, while one of 3 characters gives up the selection. selectLast is
    // inclusive, so its limit is numChars - 1.
    if (ti->selItemPtr == item) {
        if (ti->selectFirst >= t->numChars) {
            ti->selItemPtr = nullptr;
        } else {
            if (ti->selectLast >= t->numChars) ti->selectLast = t->numChars - 1;
            if (ti->anchorItemPtr == item && ti->selectAnchor >= t->numChars) {
                ti->selectAnchor = t->numChars - 1;
            }
        }
    }
    if (t->insertPos >= t->numChars) t->insertPos = t->numChars;
    // Normalises the angle: 450 becomes 90, -90 becomes 270, and infinities or NaN become 0. The
    // test for 360 after the addition is needed because a tiny negative angle such as -1e-20
    // rounds to exactly 360 when 360 is added.
    double angle = std::isfinite(t->angle) ? std::fmod(t->angle, 360.0) : 0.0;
    if (angle < 0) angle += 360.0;
    if (angle == 0.0 || angle >= 360.0) angle = 0.0;
    t->angle = angle;
    t->sine = sin(angle * M_PI / 180.0);
    t->cosine = cos(angle * M_PI / 180.0);
    ComputeTextBbox(t);
    return TCL_OK;
}

// Releases the options, layout and GCs. CreateText also calls it for a half-built item, so the
// layout and each GC are tested for null and reset afterwards.
void DeleteText(Zu_Canvas canvas, Zu_Item *item, Display *display) {
    auto *t = reinterpret_cast<TextItem *>(item);
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(t), display, 0);
    if (t->textLayout) Zu_FreeTextLayout(t->textLayout);
    t->textLayout = nullptr;
    for (GC *g : {&t->gc, &t->selTextGC, &t->cursorOffGC}) {
        if (*g) Zu_FreeGC(display, *g);
        *g = nullptr;
    }
}

// Builds the item in two steps, coordinates and then options, and tears it down if either fails.
// Fields not set here have to arrive zeroed, since ComputeTextBbox and ConfigureText release
// whatever non-null layout or GCs they find.
int CreateText(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int objc,
               Tcl_Obj *const objv[]) {
    auto *t = reinterpret_cast<TextItem *>(item);
    t->canvas = canvas;
    t->textInfoPtr = Zu_CanvasGetTextInfo(canvas);
    t->anchor = ZU_ANCHOR_CENTER;
    t->justify = ZU_JUSTIFY_LEFT;
    t->underline = -1;
    // The identity rotation has to be in place already: TextCoords computes a box before
    // ConfigureText has derived sine and cosine from the angle.
    t->sine = 0.0;
    t->cosine = 1.0;
    // The first i words are the coordinates and the rest are option pairs.
    int i = ZuCanvSplitCoords(objc, objv, true);
    if (TextCoords(interp, canvas, item, i, objv) == TCL_OK &&
        ConfigureText(interp, canvas, item, objc - i, objv + i, 0) == TCL_OK) {
        return TCL_OK;
    }
    DeleteText(canvas, item, ZuCanvasOf(canvas)->core.display);
    return TCL_ERROR;
}

// A rectangle of the layout's frame turned into drawable points.
void Quad(TextItem *t, double originX, double originY, double x, double y, double w, double h,
          XPoint points[4]) {
    double s = t->sine, co = t->cosine;
    double px[4] = {x, x + w, x + w, x}, py[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; i++) {
        double X = originX + px[i] * co + py[i] * s;
        double Y = originY + py[i] * co - px[i] * s;
        // XPoint holds 16-bit values, so a far corner is pinned to the range instead of wrapping:
        // 40000 becomes 32767. The cast drops the fraction, so 10.9 becomes 10.
        points[i].x = static_cast<short>(std::clamp(X, -32768.0, 32767.0));
        points[i].y = static_cast<short>(std::clamp(Y, -32768.0, 32767.0));
    }
}

// Paints from back to front: selection background, cursor, then the text over both. Changing that
// order would let the background or the cursor hide the glyphs.
void DisplayCanvText(Zu_Canvas canvas, Zu_Item *item, Display *display, Drawable drawable, int x,
                     int y, int width, int height) {
    auto *t = reinterpret_cast<TextItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    if (t->gc == nullptr) return;
    Pixmap stipple = Stipple(t);
    if (stipple != None) Zu_CanvasSetOffset(canvas, t->gc, &t->tsoffset);
    // Unrounded drawable coordinates for the rectangles that Quad turns; dx and dy below are the
    // short versions used for the text itself.
    double ox = t->drawOrigin[0] - c->drawableXOrigin, oy = t->drawOrigin[1] - c->drawableYOrigin;
    short dx, dy;
    Zu_CanvasDrawableCoords(canvas, t->drawOrigin[0], t->drawOrigin[1], &dx, &dy);

    int selFirst = -1, selLast = -1;
    if (ti->selItemPtr == item) {
        selFirst = ti->selectFirst;
        // Limits the inclusive end to the last existing character. If the item owns no selection
        // both ends stay -1 and haveSel is false.
        selLast = std::min(ti->selectLast, t->numChars - 1);
    }
    bool haveSel = selFirst >= 0 && selFirst <= selLast;
    if (haveSel) {
        int xFirst, yFirst, hFirst, xLast, yLast, wLast;
        // A positive line height is required because the row loop advances by it and would not end
        // with 0.
        if (Zu_CharBbox(t->textLayout, selFirst, &xFirst, &yFirst, nullptr, &hFirst) &&
            Zu_CharBbox(t->textLayout, selLast, &xLast, &yLast, &wLast, nullptr) && hFirst > 0) {
            int sx = xFirst;
            double bw = ti->selBorderWidth;
            // One raised rectangle per selected line. The first begins at the first selected
            // character, later ones at 0, and all but the last run to actualWidth. With 15-pixel
            // lines, a selection from x = 30 on row 0 to a character at x = 12, 8 wide, on row 30
            // gives 30 to actualWidth, 0 to actualWidth, then 0 to 20, before the border is added
            // on both sides.
            for (int ly = yFirst; ly <= yLast; ly += hFirst) {
                int w = ly == yLast ? xLast + wLast - sx : t->actualWidth - sx;
                XPoint points[4];
                Quad(t, ox, oy, static_cast<double>(sx) - bw, ly, static_cast<double>(w) + 2.0 * bw,
                     hFirst, points);
                Zu_Fill3DPolygon(c->core.zuwin, drawable, ti->selBorder, points, 4,
                                 ti->selBorderWidth, ZU_RELIEF_RAISED);
                sx = 0;
            }
        }
    }
    if (ti->focusItemPtr == item && ti->gotFocus) {
        int xc, yc, hc;
        if (Zu_CharBbox(t->textLayout, t->insertPos, &xc, &yc, nullptr, &hc)) {
            XPoint points[4];
            // Centres the cursor bar on the left edge of the character at insertPos.
            Quad(t, ox, oy, xc - ti->insertWidth / 2, yc, ti->insertWidth, hc, points);
            // Converts the corner from drawable to canvas coordinates by adding the drawable
            // origin, then to window coordinates by subtracting the window's. This is reported in
            // both blink phases.
            Zu_SetCaretPos(c->core.zuwin, points[0].x + c->drawableXOrigin - c->xOrigin,
                           points[0].y + c->drawableYOrigin - c->yOrigin, hc);
            if (ti->cursorOn) {
                Zu_Fill3DPolygon(c->core.zuwin, drawable, ti->insertBorder, points, 4,
                                 ti->insertBorderWidth, ZU_RELIEF_RAISED);
            } else if (t->cursorOffGC != nullptr) {
                XFillPolygon(display, drawable, t->cursorOffGC, points, 4, Convex, CoordModeOrigin);
            }
        }
    }
    // Draws three runs, before, inside and after the selection. The end index is exclusive while
    // selLast is inclusive, hence the + 1; -1 as the end means up to the end of the text.
    if (haveSel && t->selTextGC != nullptr) {
        ZuDrawAngledTextLayout(display, drawable, t->gc, t->textLayout, dx, dy, t->angle, 0,
                               selFirst);
        ZuDrawAngledTextLayout(display, drawable, t->selTextGC, t->textLayout, dx, dy, t->angle,
                               selFirst, selLast + 1);
        ZuDrawAngledTextLayout(display, drawable, t->gc, t->textLayout, dx, dy, t->angle,
                               selLast + 1, -1);
    } else {
        ZuDrawAngledTextLayout(display, drawable, t->gc, t->textLayout, dx, dy, t->angle, 0, -1);
    }
    ZuUnderlineAngledTextLayout(display, drawable, t->gc, t->textLayout, dx, dy, t->angle,
                                t->underline);
    // Undoes the pattern origin set at the start, so that the offset does not stay behind in the
    // GC after this drawing.
    if (stipple != None) XSetTSOrigin(display, t->gc, 0, 0);
}

// Distance from a canvas point to the text. An item with nothing to see returns a huge distance,
// so it is not picked as the closest one.
double TextToPoint(Zu_Canvas canvas, Zu_Item *item, double *pointPtr) {
    auto *t = reinterpret_cast<TextItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN || Color(t) == nullptr || t->numChars == 0) {
        return 1.0e36;
    }
    // Inverse of the rotation in ComputeTextBbox. At 90 degrees a point 10 pixels above the
    // origin, (0, -10), turns back into (10, 0), ten pixels along the line.
    double px = pointPtr[0] - t->drawOrigin[0], py = pointPtr[1] - t->drawOrigin[1];
    double value = Zu_DistanceToTextLayout(t->textLayout, ZuCanvInt(px * t->cosine - py * t->sine),
                                           ZuCanvInt(py * t->cosine + px * t->sine));
    return value;
}

// Tests the text against a canvas rectangle; an item with nothing to see counts as outside, -1.
// The two corners are passed on as a position relative to the draw origin plus a width and height,
// and the rotation is left to the called routine.
int TextToArea(Zu_Canvas canvas, Zu_Item *item, double *rectPtr) {
    auto *t = reinterpret_cast<TextItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN || Color(t) == nullptr || t->numChars == 0) {
        return -1;
    }
    return ZuIntersectAngledTextLayout(
        t->textLayout, ZuCanvInt(rectPtr[0] + 0.5 - t->drawOrigin[0]),
        ZuCanvInt(rectPtr[1] + 0.5 - t->drawOrigin[1]), ZuCanvInt(rectPtr[2] - rectPtr[0] + 0.5),
        ZuCanvInt(rectPtr[3] - rectPtr[1] + 0.5), t->angle);
}

// Scales the anchor position alone; font size, wrap width and angle stay as they are. With originX
// = 10 and scaleX = 2, an x of 15 moves to 20.
void ScaleText(Zu_Canvas canvas, Zu_Item *item, double originX, double originY, double scaleX,
               double scaleY) {
    auto *t = reinterpret_cast<TextItem *>(item);
    t->x = originX + scaleX * (t->x - originX);
    t->y = originY + scaleY * (t->y - originY);
    ComputeTextBbox(t);
}

// Goes through ComputeTextBbox because drawOrigin has to move together with x, y and the box.
void TranslateText(Zu_Canvas canvas, Zu_Item *item, double deltaX, double deltaY) {
    auto *t = reinterpret_cast<TextItem *>(item);
    t->x += deltaX;
    t->y += deltaY;
    ComputeTextBbox(t);
}

// Turns an index word into a character index: end, insert, sel.first, sel.last, @x,y or a number.
// The comparisons run over the length of the given word, so an abbreviation such as "en" matches
// but "endx" does not.
int GetTextIndex(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, Tcl_Obj *obj, int *indexPtr) {
    auto *t = reinterpret_cast<TextItem *>(item);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    size_t n = static_cast<size_t>(length);
    auto bad = [&]() {
        return ZuError(interp, {"ZU", "CANVAS", "ITEM_INDEX", "TEXT"}, "bad index \"%s\"", s);
    };
    if (length == 0) return bad();
    if (s[0] == 'e' && strncmp(s, "end", n) == 0) {
        *indexPtr = t->numChars;
        return TCL_OK;
    }
    if (s[0] == 'i' && strncmp(s, "insert", n) == 0) {
        *indexPtr = t->insertPos;
        return TCL_OK;
    }
    // At least five characters are needed, because "sel." fits both names; "sel.f" is the shortest
    // form that tells them apart.
    if (s[0] == 's' && length >= 5) {
        bool first = strncmp(s, "sel.first", n) == 0, last = strncmp(s, "sel.last", n) == 0;
        if (first || last) {
            if (ti->selItemPtr != item) {
                return ZuError(interp, {"ZU", "CANVAS", "UNSELECTED"}, "selection isn't in item");
            }
            *indexPtr = first ? ti->selectFirst : ti->selectLast;
            return TCL_OK;
        }
    }
    if (s[0] == '@') {
        char *end;
        double x = strtod(s + 1, &end);
        if (end == s + 1 || *end != ',') return bad();
        const char *ys = end + 1;
        double y = strtod(ys, &end);
        if (end == ys || *end != '\0') return bad();
        // Moves the canvas point into the layout's frame by the same inverse rotation as
        // TextToPoint, then asks the layout for the character there.
        int ix = ZuCanvRound(x) - ZuCanvInt(t->drawOrigin[0]);
        int iy = ZuCanvRound(y) - ZuCanvInt(t->drawOrigin[1]);
        double co = t->cosine, si = t->sine;
        *indexPtr = Zu_PointToChar(t->textLayout, ZuCanvInt(ix * co - iy * si),
                                   ZuCanvInt(iy * co + ix * si));
        return TCL_OK;
    }
    int i;
    // The null interpreter suppresses Tcl's own message, so every unreadable index gets the same
    // error text. Numbers out of range are clamped instead: in a text of 5 characters, -3 gives 0
    // and 99 gives 5.
    if (Tcl_GetIntFromObj(nullptr, obj, &i) != TCL_OK) return bad();
    *indexPtr = std::clamp(i, 0, t->numChars);
    return TCL_OK;
}

void SetTextCursor(Zu_Canvas canvas, Zu_Item *item, int index) {
    auto *t = reinterpret_cast<TextItem *>(item);
    t->insertPos = std::clamp(index, 0, t->numChars);
}

// Copies part of the selected text; offset, maxBytes and the result count bytes. It does not check
// selItemPtr, so the caller must ask the item that owns the selection. For "héllo" with characters
// 1 to 2 selected there are 3 bytes: a buffer of 2 receives the two bytes of é without a NUL, and
// a second call at offset 2 returns 1. A piece may end inside a multibyte character.
int GetSelText(Zu_Canvas canvas, Zu_Item *item, int offset, char *buffer, int maxBytes) {
    auto *t = reinterpret_cast<TextItem *>(item);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    int first = ti->selectFirst, last = std::min(ti->selectLast, t->numChars - 1);
    if (first < 0 || first > last || offset < 0 || maxBytes <= 0) return 0;
    const char *selStart = Tcl_UtfAtIndex(t->text, first);
    const char *selEnd = Tcl_UtfAtIndex(selStart, last + 1 - first);
    long long count = static_cast<long long>(selEnd - selStart) - offset;
    if (count <= 0) return 0;
    if (count > maxBytes) count = maxBytes;
    memcpy(buffer, selStart + offset, static_cast<size_t>(count));
    // The NUL only when it fits in the caller's buffer.
    if (count < maxBytes) buffer[count] = '\0';
    return static_cast<int>(count);
}

// Builds a new string around the insertion point and shifts the indices at or after it. An empty
// insertion changes nothing.
void TextInsert(Zu_Canvas canvas, Zu_Item *item, int index, Tcl_Obj *obj) {
    auto *t = reinterpret_cast<TextItem *>(item);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    int byteCount;
    const char *string = Tcl_GetStringFromObj(obj, &byteCount);
    if (byteCount == 0) return;
    index = std::clamp(index, 0, t->numChars);
    int charsAdded = Tcl_NumUtfChars(string, byteCount);
    int byteIndex = static_cast<int>(Tcl_UtfAtIndex(t->text, index) - t->text);
    char *newStr = Tcl_Alloc(static_cast<unsigned>(t->numBytes + byteCount + 1));
    memcpy(newStr, t->text, static_cast<size_t>(byteIndex));
    memcpy(newStr + byteIndex, string, static_cast<size_t>(byteCount));
    // The + 1 carries the closing NUL over with the tail.
    memcpy(newStr + byteIndex + byteCount, t->text + byteIndex,
           static_cast<size_t>(t->numBytes - byteIndex + 1));
    ZuFree(t->text);
    t->text = newStr;
    t->numChars += charsAdded;
    t->numBytes += byteCount;
    // With characters 2 to 4 selected, adding 3 characters at 3 stretches the selection to 2 to 7;
    // adding them at 2 moves it to 5 to 7, and at 5 leaves it alone.
    if (ti->selItemPtr == item) {
        if (ti->selectFirst >= index) ti->selectFirst += charsAdded;
        if (ti->selectLast >= index) ti->selectLast += charsAdded;
        if (ti->anchorItemPtr == item && ti->selectAnchor >= index) ti->selectAnchor += charsAdded;
    }
    // A cursor standing at the insertion point ends up behind the new text, so successive
    // insertions at the cursor come out in typing order.
    if (t->insertPos >= index) t->insertPos += charsAdded;
    ComputeTextBbox(t);
}

// Removes characters first to last, both inclusive, after trimming the range to the text; an empty
// range returns early. The string is closed up in place, so the buffer keeps its size.
void TextDeleteChars(Zu_Canvas canvas, Zu_Item *item, int first, int last) {
    auto *t = reinterpret_cast<TextItem *>(item);
    Zu_CanvasTextInfo *ti = t->textInfoPtr;
    first = std::max(first, 0);
    last = std::min(last, t->numChars - 1);
    if (first > last) return;
    int charsRemoved = last + 1 - first;
    const char *from = Tcl_UtfAtIndex(t->text, first);
    const char *to = Tcl_UtfAtIndex(from, charsRemoved);
    int byteIndex = static_cast<int>(from - t->text), byteCount = static_cast<int>(to - from);
    memmove(t->text + byteIndex, t->text + byteIndex + byteCount,
            static_cast<size_t>(t->numBytes - byteIndex - byteCount + 1));
    t->numChars -= charsRemoved;
    t->numBytes -= byteCount;
    // Indices behind the gap move back, those inside it fall to its edge. Deleting 2 to 4 turns a
    // selection of 3 to 6 into 2 to 3. If 2 to 5 is deleted around a selection of 3 to 4, the ends
    // become 2 and 1, and the crossed pair shows that nothing is left selected.
    if (ti->selItemPtr == item) {
        if (ti->selectFirst > first)
            ti->selectFirst = std::max(ti->selectFirst - charsRemoved, first);
        if (ti->selectLast >= first) {
            ti->selectLast = std::max(ti->selectLast - charsRemoved, first - 1);
        }
        if (ti->selectFirst > ti->selectLast) ti->selItemPtr = nullptr;
        if (ti->anchorItemPtr == item && ti->selectAnchor > first) {
            ti->selectAnchor = std::max(ti->selectAnchor - charsRemoved, first);
        }
    }
    if (t->insertPos > first) t->insertPos = std::max(t->insertPos - charsRemoved, first);
    ComputeTextBbox(t);
}

// TextToPostscript --
//   The layout's lines in the PostScript font that stands for the item's
//   font, turned by the angle about the anchor point and placed in the
//   printer font's own widths by ZuDrawText; spacing and the first
//   baseline follow the screen font.
int TextToPostscript(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Item *item, int prepass) {
    auto *t = reinterpret_cast<TextItem *>(item);
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (t->zufont == nullptr || t->textLayout == nullptr) return TCL_OK;
    // The prepass deals with the font alone and emits no text.
    if (prepass) return Zu_CanvasPsFont(interp, canvas, t->zufont);
    XColor *color = ZuByState(c, item, t->color, t->activeColor, t->disabledColor);
    if (color == nullptr || t->text == nullptr || t->numChars == 0) return TCL_OK;
    if (Zu_CanvasPsFont(interp, canvas, t->zufont) != TCL_OK ||
        Zu_CanvasPsColor(interp, canvas, color) != TCL_OK) {
        return TCL_ERROR;
    }
    // Moves the PostScript origin to the anchor point and rotates there. PostScript's y axis
    // points up, so a positive angle turns anticlockwise, as it does on the screen.
    ZuPsPrintf(interp, "%.15g %.15g translate %.15g rotate\n[\n", t->x, Zu_CanvasPsY(canvas, t->y),
               t->angle);
    Zu_TextLayoutToPostscript(interp, t->textLayout);
    // Shares of the text block's width and height lying left of and above the anchor point. They
    // are fractions, not pixels, because the printer font's widths are not known here.
    double xoff = 0, yoff = 0;
    switch (t->anchor) {
    case ZU_ANCHOR_NW: break;
    case ZU_ANCHOR_N: xoff = 0.5; break;
    case ZU_ANCHOR_NE: xoff = 1; break;
    case ZU_ANCHOR_E:
        xoff = 1;
        yoff = 0.5;
        break;
    case ZU_ANCHOR_SE:
        xoff = 1;
        yoff = 1;
        break;
    case ZU_ANCHOR_S:
        xoff = 0.5;
        yoff = 1;
        break;
    case ZU_ANCHOR_SW: yoff = 1; break;
    case ZU_ANCHOR_W: yoff = 0.5; break;
    default:
        xoff = 0.5;
        yoff = 0.5;
        break;
    }
    double justify = t->justify == ZU_JUSTIFY_RIGHT ? 1 : t->justify == ZU_JUSTIFY_CENTER ? 0.5 : 0;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(t->zufont, &fm);
    // The underlined character as its line and its place in that line.
    std::string underChar = "[]";
    int cx, cy, cw, ch;
    // An index outside the text or a character without width leaves the pair empty, so nothing is
    // underlined.
    if (t->underline >= 0 && t->underline < t->numChars && fm.linespace > 0 &&
        Zu_CharBbox(t->textLayout, t->underline, &cx, &cy, &cw, &ch) && cw > 0) {
        // Probing just left of the line finds its first character. With a linespace of 15, cy =
        // 30, underline = 12 and a line starting at character 10, the result is "[2 2]": third
        // line, third character, both counted from 0.
        int first = Zu_PointToChar(t->textLayout, -1, cy);
        underChar = "[" + std::to_string(cy / fm.linespace) + " " +
                    std::to_string(t->underline - first) + "]";
    }
    ZuPsPrintf(interp, "] %.15g %.15g %.15g %d %d %s %s ZuDrawText\n", xoff, yoff, justify,
               fm.linespace, fm.ascent, ZuFontOf(t->zufont)->fa.underline ? "true" : "false",
               underChar.c_str());
    return TCL_OK;
}

}  // namespace

// Entry through which the canvas reaches the routines above. The initialisers are positional, so
// their order must follow the members of Zu_ItemType; sizeof(TextItem) gives the full record size,
// beyond the common header.
Zu_ItemType zuTextType = {"text",
                          sizeof(TextItem),
                          CreateText,
                          configSpecs,
                          ConfigureText,
                          TextCoords,
                          DeleteText,
                          DisplayCanvText,
                          ZU_CONFIG_OBJS_ITEM,
                          TextToPoint,
                          TextToArea,
                          TextToPostscript,
                          ScaleText,
                          TranslateText,
                          GetTextIndex,
                          SetTextCursor,
                          GetSelText,
                          TextInsert,
                          TextDeleteChars,
                          nullptr,
                          nullptr,
                          0,
                          nullptr,
                          nullptr};
