// message.cc -- the message widget: a read-only text wrapped so that the
// widget comes out with a chosen aspect ratio (width x 100 / height),
// unless a width is given. It draws straight into its window.

#include "zuInt.h"

namespace {

// Shows a read-only wrapped text whose shape follows an aspect ratio or a fixed width.
// Configuration enters through MessageApply, which couples the text variable and hands over to
// MessageWorldChanged; that derives the GC and the pads, lays the text out and schedules a redraw.
// A write to the traced variable enters at MessageTextVarProc and repeats only the layout and
// redraw. The record owns the text layout and GC that these steps leave behind, and DisplayMessage
// draws from them without measuring again. Pads must be settled before the geometry, and the
// geometry before drawing.
struct Message {
    ZuWidgetCore core;
    char *string;
    int numChars;
    char *textVarName;
    Zu_3DBorder border;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    Zu_Font zufont;
    XColor *fgColorPtr;
    Tcl_Obj *padXPtr;
    Tcl_Obj *padYPtr;
    int padX;  // in use: a negative option value is replaced from the font
    int padY;
    int width;
    int aspect;
    // Size of the laid-out text alone, without pads or border; DisplayMessage hands it to the
    // anchor computation.
    int msgWidth;
    int msgHeight;
    int anchor;
    int justify;
    GC textGC;
    Zu_TextLayout textLayout;
    Cursor cursor;
    char *takeFocus;
    int padXOption;  // -padx and -pady in pixels, as configured
    int padYOption;
    ZuTextVar textVar;  // the trace on -textvariable
};
ZU_WIDGET_RECORD(Message);

#define M(field) ZU_OFFSET(Message, field)

// The defaults choose behaviour as well as looks: -1 for a pad means "take it from the font", and
// 0 for -width means "search for the aspect ratio".
const Zu_OptionSpec messageOptSpec[] = {
    ZuOptAnchor("-anchor", "anchor", "Anchor", "center", M(anchor)),
    ZuOptInt("-aspect", "aspect", "Aspect", "150", M(aspect)),
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", M(border)).Mono("#ffffff"),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", M(borderWidth)),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", M(cursor)).NullOk(),
    ZuOptSynonym("-fg", "-foreground", "foreground"),
    ZuOptFont("-font", "font", "Font", "ZuDefaultFont", M(zufont)),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", M(fgColorPtr)),
    ZuOptColor("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
               M(highlightBgColorPtr)),
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",
               M(highlightColorPtr)),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "0",
                M(highlightWidth)),
    ZuOptJustify("-justify", "justify", "Justify", "left", M(justify)),
    ZuOptPixels("-padx", "padX", "Pad", "-1", M(padXOption)).Obj(M(padXPtr)),
    ZuOptPixels("-pady", "padY", "Pad", "-1", M(padYOption)).Obj(M(padYPtr)),
    ZuOptRelief("-relief", "relief", "Relief", "flat", M(relief)),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", "0", M(takeFocus)).NullOk(),
    ZuOptString("-text", "text", "Text", "", M(string)),
    ZuOptString("-textvariable", "textVariable", "Variable", "", M(textVarName)).NullOk(),
    ZuOptPixels("-width", "width", "Width", "0", M(width)),
    ZuOptEnd(),
};

Message *Record(void *recordPtr) { return static_cast<Message *>(recordPtr); }

// Counts characters, not bytes, up to the terminating NUL; a null string counts as empty. It has
// to run after each change of the string.
void Recount(Message *m) { m->numChars = Tcl_NumUtfChars(m->string ? m->string : "", -1); }

// The width and height a layout asks for with the border and padding.
void PaddedSize(const Message *m, int inset, int layoutW, int layoutH, long long *w, long long *h) {
    *w = layoutW + 2LL * (static_cast<long long>(inset) + m->padX);
    *h = layoutH + 2LL * (static_cast<long long>(inset) + m->padY);
}

// ComputeMessageGeometry --
//   Lays the text out: at -width when one is given, else at the wrap
//   length whose size has the aspect ratio asked for (within a
//   tolerance), found by halving steps from half the screen's width.
//   Requests the size.
void ComputeMessageGeometry(Message *m) {
    Zu_Window zuwin = m->core.zuwin;
    int inset = m->borderWidth + m->highlightWidth;
    // A tenth of the aspect, but at least 5: aspect 150 accepts 135 to 165, aspect 20 accepts 15
    // to 25. Without the floor a small aspect would leave almost no range to hit.
    int tolerance = std::max(m->aspect / 10, 5);
    long long lower = static_cast<long long>(m->aspect) - tolerance;
    long long upper = static_cast<long long>(m->aspect) + tolerance;
    int layoutW, layoutH;
    // Replaces the record's layout, freeing the one before, so the search keeps just its latest
    // try. The resulting size comes back in layoutW and layoutH, captured by reference.
    auto layOut = [&](int wrapLength) {
        Zu_FreeTextLayout(m->textLayout);
        m->textLayout =
            Zu_ComputeTextLayout(m->zufont, m->string ? m->string : "", -1, wrapLength,
                                 static_cast<Zu_Justify>(m->justify), 0, &layoutW, &layoutH);
    };
    long long width, height;
    // A given width is used as the wrap length and the aspect plays no part.
    if (m->width > 0) {
        layOut(m->width);
        PaddedSize(m, inset, layoutW, layoutH, &width, &height);
    } else {
        // On a screen 1920 wide the search starts at 960 with a step of 480.
        int wrapLength = WidthOfScreen(Zu_Screen(zuwin)) / 2;
        int step = wrapLength / 2;
        layOut(wrapLength);
        PaddedSize(m, inset, layoutW, layoutH, &width, &height);
        // The step halves on each pass, 480, 240, 120, 60, 30, 15, 7, 3, so that start gives at
        // most eight further layouts. When no length lands within the tolerance, the last one
        // tried is kept.
        while (step > 2) {
            // Borders and pads may cancel the height out.
            if (height <= 0) break;
            // The padded size is judged, not the bare text: 300 by 200 gives 150. A ratio that is
            // too low means too tall and narrow, so the wrap length grows.
            long long ratio = 100 * width / height;
            if (ratio < lower) {
                wrapLength += step;
            } else if (ratio > upper) {
                wrapLength -= step;
            } else {
                break;
            }
            layOut(wrapLength);
            PaddedSize(m, inset, layoutW, layoutH, &width, &height);
            step /= 2;
        }
    }
    m->msgWidth = layoutW;
    m->msgHeight = layoutH;
    Zu_GeometryRequest(zuwin, ZuContentClampSize(width), ZuContentClampSize(height));
    // The internal border covers border and highlight but not the pads, which the anchor
    // computation receives separately.
    Zu_SetInternalBorder(zuwin, inset);
}

// MessageWorldChanged --
//   The window background, the text GC, the pads (from the font when
//   negative), the geometry; then a redisplay.
void MessageWorldChanged(void *recordPtr) {
    Message *m = Record(recordPtr);
    Zu_Window zuwin = m->core.zuwin;
    if (zuwin == nullptr) return;
    if (m->border != nullptr) Zu_SetBackgroundFromBorder(zuwin, m->border);
    XGCValues v;
    v.foreground = m->fgColorPtr->pixel;
    v.font = Zu_FontId(m->zufont);
    v.graphics_exposures = False;
    // The new GC is obtained before the old one is released and replaced, so repeated
    // configuration does not pile up GCs.
    GC gc = Zu_GetGC(zuwin, GCForeground | GCFont | GCGraphicsExposures, &v);
    if (m->textGC != nullptr) Zu_FreeGC(m->core.display, m->textGC);
    m->textGC = gc;

    Zu_FontMetrics fm;
    Zu_GetFontMetrics(m->zufont, &fm);
    // The options stay untouched in padXOption and padYOption, so a later font change derives the
    // pads afresh. An ascent of 12 gives 6 across and 3 down.
    m->padX = m->padXOption < 0 ? fm.ascent / 2 : m->padXOption;
    m->padY = m->padYOption < 0 ? fm.ascent / 4 : m->padYOption;
    // Reads padX and padY, so it must follow the two lines above.
    ComputeMessageGeometry(m);
    ZuWidgetEventuallyRedraw(m);
}

char *MessageTextVarProc(ClientData clientData, Tcl_Interp *, const char *, const char *,
                         int flags) {
    Message *m = Record(clientData);
    // The trace can still fire for a widget that is going away; its record must not be laid out
    // then.
    if (ZuWidgetGone(&m->core)) return nullptr;
    if (ZuTextVarTraced(&m->textVar, flags, &m->string)) {
        Recount(m);
        // The GC and pads do not depend on the text, so the full MessageWorldChanged is not needed
        // here.
        ComputeMessageGeometry(m);
        ZuWidgetEventuallyRedraw(m);
    }
    return nullptr;
}

int MessageApply(void *recordPtr, int) {
    Message *m = Record(recordPtr);
    int code = ZuTextVarCouple(&m->textVar, m->textVarName, &m->string);
    // Tested before the result code: after coupling, the widget itself may be gone, and then
    // nothing below may touch its window.
    if (ZuWidgetGone(&m->core)) return ZuWidgetDestroyedError(&m->core);
    if (code != TCL_OK) return TCL_ERROR;
    Recount(m);
    // Clamped before the geometry, since the highlight width is part of the inset on both sides.
    m->highlightWidth = std::clamp(m->highlightWidth, 0, ZU_CONTENT_MAX_SIZE);
    MessageWorldChanged(m);
    return TCL_OK;
}

void DisplayMessage(void *recordPtr) {
    Message *m = Record(recordPtr);
    Zu_Window zuwin = m->core.zuwin;
    Display *display = m->core.display;
    Window window = Zu_WindowId(zuwin);
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    int hw = m->highlightWidth;
    // A flat border is painted as background, so the fill starts right inside the highlight. With
    // highlight 2 and border 1, b is 2 when flat and 3 otherwise.
    int b = m->relief == ZU_RELIEF_FLAT ? hw : hw + m->borderWidth;
    Zu_Fill3DRectangle(zuwin, window, m->border, b, b, winW - 2 * b, winH - 2 * b, 0,
                       ZU_RELIEF_FLAT);
    int x, y;
    ZuComputeAnchor(static_cast<Zu_Anchor>(m->anchor), zuwin, m->padX, m->padY, m->msgWidth,
                    m->msgHeight, &x, &y);
    Zu_DrawTextLayout(display, window, m->textGC, m->textLayout, x, y, 0, -1);
    // Drawn after the text, so text that runs into the border is covered by it; the focus ring
    // then goes outermost.
    if (b > hw) {
        Zu_Draw3DRectangle(zuwin, window, m->border, hw, hw, winW - 2 * hw, winH - 2 * hw,
                           m->borderWidth, m->relief);
    }
    if (hw > 0) {
        XColor *color =
            (m->core.flags & ZU_WIDGET_GOT_FOCUS) ? m->highlightColorPtr : m->highlightBgColorPtr;
        Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, window), hw, window);
    }
}

// The variable is uncoupled first so that no trace lays out text again while the GC and layout are
// being freed. Both pointers are cleared afterwards.
void ReleaseMessage(void *recordPtr) {
    Message *m = Record(recordPtr);
    ZuTextVarUncouple(&m->textVar);
    if (m->textGC != nullptr) Zu_FreeGC(m->core.display, m->textGC);
    m->textGC = nullptr;
    Zu_FreeTextLayout(m->textLayout);
    m->textLayout = nullptr;
}

int MessagePreCreate(void *recordPtr, ZuWidgetCreation *) {
    Message *m = Record(recordPtr);
    m->anchor = ZU_ANCHOR_CENTER;
    m->aspect = 150;
    m->justify = ZU_JUSTIFY_LEFT;
    m->cursor = None;
    // Ties the trace to this record; it must be in place before MessageApply couples the variable.
    m->textVar = {m->core.interp, MessageTextVarProc, m, nullptr};
    return TCL_OK;
}

const ZuWidgetClass messageClass = {
    .className = "Message",
    .recordSize = sizeof(Message),
    .optionSpecs = messageOptSpec,
    .highlightOffset = M(highlightWidth),
    .preCreateProc = MessagePreCreate,
    .applyProc = MessageApply,
    .displayProc = DisplayMessage,
    .worldChangedProc = MessageWorldChanged,
    .releaseProc = ReleaseMessage,
};

}  // namespace

int Zu_MessageObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&messageClass, interp, objc, objv);
}
