// menubutton.cc -- the menubutton widget: a label-like button whose
// bindings post a menu. The widget itself keeps -menu and -direction for
// them, shows its content (and the indicator bar when asked) and follows
// its text variable. Geometry and drawing are in unix/menubuttonDraw.cc.

#include "widgets/zuMenubuttonInt.h"

namespace {

// nullptr ends the list. The field these words fill is also preset with DIRECTION_FLUSH, so their
// order and the DIRECTION_ constants must be changed together.
const char *const directionStrings[] = {"above", "below", "flush", "left", "right", nullptr};

#define MB(field) ZU_OFFSET(ZuMenuButton, field)

// -width and -height are kept only as objects, in widthString and heightString, because how they
// are read depends on -bitmap and -image. ConfigureSteps turns them into the numbers in width and
// height once all options are known.
const Zu_OptionSpec menubuttonOptSpec[] = {
    ZuOptBorder("-activebackground", "activeBackground", "Foreground", "#ececec", MB(activeBorder))
        .Mono("#000000"),
    ZuOptColor("-activeforeground", "activeForeground", "Background", "#000000", MB(activeFg))
        .Mono("#ffffff"),
    ZuOptAnchor("-anchor", "anchor", "Anchor", "center", MB(anchor)),
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", MB(normalBorder))
        .Mono("#ffffff"),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptBitmap("-bitmap", "bitmap", "Bitmap", "", MB(bitmap)).NullOk(),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", MB(borderWidth)),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", MB(cursor)).NullOk(),
    ZuOptStringTable("-direction", "direction", "Direction", "below", MB(direction),
                     directionStrings),
    ZuOptColor("-disabledforeground", "disabledForeground", "DisabledForeground", "#a3a3a3",
               MB(disabledFg))
        .Mono("")
        .NullOk(),
    ZuOptSynonym("-fg", "-foreground", "foreground"),
    ZuOptFont("-font", "font", "Font", "ZuDefaultFont", MB(zufont)),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", MB(normalFg)),
    ZuOptString("-height", "height", "Height", "0", -1).Obj(MB(heightString)),
    ZuOptColor("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
               MB(highlightBgColorPtr)),
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",
               MB(highlightColorPtr)),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "0",
                MB(highlightWidth)),
    ZuOptString("-image", "image", "Image", nullptr, MB(imageString)).NullOk(),
    ZuOptBoolean("-indicatoron", "indicatorOn", "IndicatorOn", "0", MB(indicatorOn)),
    ZuOptJustify("-justify", "justify", "Justify", "center", MB(justify)),
    ZuOptString("-menu", "menu", "Menu", "", MB(menuName)).NullOk(),
    ZuOptPixels("-padx", "padX", "Pad", "4p", MB(padX)),
    ZuOptPixels("-pady", "padY", "Pad", "3p", MB(padY)),
    ZuOptRelief("-relief", "relief", "Relief", "flat", MB(relief)),
    ZuOptStringTable("-compound", "compound", "Compound", "none", MB(compound), zuCompoundStrings),
    ZuOptStringTable("-state", "state", "State", "normal", MB(state), zuContentStateStrings),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", "0", MB(takeFocus)).NullOk(),
    ZuOptString("-text", "text", "Text", "", MB(text)),
    ZuOptString("-textvariable", "textVariable", "Variable", "", MB(textVarName)).NullOk(),
    ZuOptInt("-underline", "underline", "Underline", "-1", MB(underline)),
    ZuOptString("-width", "width", "Width", "0", -1).Obj(MB(widthString)),
    ZuOptPixels("-wraplength", "wrapLength", "WrapLength", "0", MB(wrapLength)),
    ZuOptEnd(),
};

ZuMenuButton *Record(void *recordPtr) { return static_cast<ZuMenuButton *>(recordPtr); }

// Variable trace for -textvariable. Geometry is recomputed only when ZuTextVarTraced reports true
// and a window exists. Returning nullptr tells Tcl the trace succeeded; any other string would
// make the variable access fail.
char *MenuButtonTextVarProc(ClientData clientData, Tcl_Interp *, const char *, const char *,
                            int flags) {
    ZuMenuButton *mb = Record(clientData);
    // A trace can still fire while the widget is being destroyed, when the text and geometry must
    // no longer be touched.
    if (ZuWidgetGone(&mb->core)) return nullptr;
    if (ZuTextVarTraced(&mb->textVar, flags, &mb->text) && mb->core.zuwin != nullptr) {
        ZupComputeMenuButtonGeometry(mb);
        ZuWidgetEventuallyRedraw(mb);
    }
    return nullptr;
}

// Called when the -image changes. The area and size arguments are ignored: the new image may have
// another size, so the whole geometry is worked out again, not just a part redrawn.
void MenuButtonImageProc(ClientData clientData, int, int, int, int, int, int) {
    ZuMenuButton *mb = Record(clientData);
    if (ZuWidgetGone(&mb->core) || mb->core.zuwin == nullptr) return;
    ZupComputeMenuButtonGeometry(mb);
    ZuWidgetEventuallyRedraw(mb);
}

// ZuMenuButtonWorldChanged --
//   The text GCs of each state, the geometry, then a redisplay; also the
//   class's procedure for font and colour changes.
void ZuMenuButtonWorldChanged(void *recordPtr) {
    ZuMenuButton *mb = Record(recordPtr);
    Zu_Window zuwin = mb->core.zuwin;
    // Both the GCs and the geometry need a window, so without one there is nothing to do.
    if (zuwin == nullptr) return;
    unsigned long background = Zu_3DBorderColor(mb->normalBorder)->pixel;
    ZuContentTextGC(zuwin, &mb->normalTextGC, mb->zufont, mb->normalFg->pixel, background);
    // The active GC pairs its text colour with the active background; the normal and disabled ones
    // share the normal background.
    ZuContentTextGC(zuwin, &mb->activeTextGC, mb->zufont, mb->activeFg->pixel,
                    Zu_3DBorderColor(mb->activeBorder)->pixel);
    // -disabledforeground may be empty, which leaves disabledFg null. The GC then takes the
    // background colour as its foreground.
    ZuContentTextGC(zuwin, &mb->disabledGC, mb->zufont,
                    mb->disabledFg ? mb->disabledFg->pixel : background, background);
    // Comes after the GCs and before the redraw, so the display procedure finds both up to date.
    ZupComputeMenuButtonGeometry(mb);
    ZuWidgetEventuallyRedraw(mb);
}

// ConfigureSteps --
//   What the options decide before the text variable: the window
//   background, the image, the -width and -height values.
int ConfigureSteps(ZuMenuButton *mb) {
    Tcl_Interp *interp = mb->core.interp;
    Zu_Window zuwin = mb->core.zuwin;
    // Under strict Motif an active button keeps its normal background.
    bool active = mb->state == ZU_STATE_ACTIVE && !Zu_StrictMotif(zuwin);
    Zu_SetBackgroundFromBorder(zuwin, active ? mb->activeBorder : mb->normalBorder);
    // Out-of-range distances are corrected silently instead of raising an error: a -padx of -3
    // becomes 0.
    mb->highlightWidth = std::clamp(mb->highlightWidth, 0, ZU_CONTENT_MAX_SIZE);
    mb->padX = std::clamp(mb->padX, 0, ZU_CONTENT_MAX_SIZE);
    mb->padY = std::clamp(mb->padY, 0, ZU_CONTENT_MAX_SIZE);
    if (ZuContentSetImage(interp, zuwin, mb->imageString, MenuButtonImageProc, mb, &mb->image) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    // The sizes are read as pixels as soon as a bitmap or image is set, whatever -compound says.
    // Since this depends on other options, both sizes are parsed on every apply, even if neither
    // was changed.
    bool pixels = mb->bitmap != None || mb->imageString != nullptr;
    if (ZuContentParseSize(interp, zuwin, mb->widthString, pixels, "-width", &mb->width) !=
            TCL_OK ||
        ZuContentParseSize(interp, zuwin, mb->heightString, pixels, "-height", &mb->height) !=
            TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

// Applies the options in a fixed order. The old variable is let go first, since -textvariable may
// now name another, and the new one is coupled only if the other steps succeeded, so a bad -width
// or -image leaves it alone.
int MenuButtonApply(void *recordPtr, int) {
    ZuMenuButton *mb = Record(recordPtr);
    ZuTextVarUncouple(&mb->textVar);
    int code = ConfigureSteps(mb);
    if (code == TCL_OK) code = ZuTextVarCouple(&mb->textVar, mb->textVarName, &mb->text);
    // Coupling works on a script variable and the widget may be gone afterwards, so this is
    // checked before its window and colours are used again.
    if (ZuWidgetGone(&mb->core)) return ZuWidgetDestroyedError(&mb->core);
    // Done on failure too, because ConfigureSteps may have changed some fields before it stopped.
    // The error code is still returned.
    ZuMenuButtonWorldChanged(mb);
    return code;
}

// Frees what the widget built for itself: the variable link, image, GCs, stipple and text layout.
// The link goes first, so that no trace reaches a record that is half released. The display comes
// from the core, so no window is needed here.
void ReleaseMenuButton(void *recordPtr) {
    ZuMenuButton *mb = Record(recordPtr);
    ZuTextVarUncouple(&mb->textVar);
    ZuContentFreeImage(&mb->image);
    ZuContentFreeGC(mb->core.display, &mb->normalTextGC);
    ZuContentFreeGC(mb->core.display, &mb->activeTextGC);
    ZuContentFreeGC(mb->core.display, &mb->disabledGC);
    ZuContentFreeStipple(mb->core.display, &mb->stippleGC, &mb->gray);
    Zu_FreeTextLayout(mb->textLayout);
    // Cleared so that nothing later can use or free the old layout.
    mb->textLayout = nullptr;
}

// MenuButtonPreCreate --
//   The values a record starts with before its defaults apply.
int MenuButtonPreCreate(void *recordPtr, ZuWidgetCreation *) {
    ZuMenuButton *mb = Record(recordPtr);
    mb->underline = -1;
    mb->anchor = ZU_ANCHOR_CENTER;
    mb->justify = ZU_JUSTIFY_CENTER;
    mb->direction = DIRECTION_FLUSH;
    mb->state = ZU_STATE_NORMAL;
    mb->cursor = None;
    // Ties the trace procedure to this record, which it gets back as its client data. The
    // interpreter is copied from the core, so the core must be filled in before this runs.
    mb->textVar = {mb->core.interp, MenuButtonTextVarProc, mb, nullptr};
    return TCL_OK;
}

// Connects the shared widget code to the procedures above and to the geometry and drawing code.
// recordSize and the option offsets both refer to ZuMenuButton, so the table and the struct have
// to stay in step.
const ZuWidgetClass menubuttonClass = {
    .className = "Menubutton",
    .recordSize = sizeof(ZuMenuButton),
    .optionSpecs = menubuttonOptSpec,
    .highlightOffset = MB(highlightWidth),
    .preCreateProc = MenuButtonPreCreate,
    .applyProc = MenuButtonApply,
    .displayProc = ZupDisplayMenuButton,
    .worldChangedProc = ZuMenuButtonWorldChanged,
    .releaseProc = ReleaseMenuButton,
};

}  // namespace

int Zu_MenubuttonObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&menubuttonClass, interp, objc, objv);
}
