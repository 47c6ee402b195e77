// button.cc -- the label, button, checkbutton and radiobutton widgets: one
// record and one implementation for the four classes (their option tables,
// subcommands, configuration and variable coupling). Geometry and drawing
// are in unix/buttonDraw.cc.
//
// A checkbutton or radiobutton shows the value of a global variable: its
// selected and tristate states follow from that variable alone, through a
// trace, and change in no other way. -textvariable likewise replaces the
// text with a variable's value. Apply takes both traces down before it
// looks at the variables and always puts them back on the names then
// configured, so that a configuration rolled back leaves them where they
// were.

#include "widgets/zuButtonInt.h"

namespace {

// Holds the words -default accepts, ended by a null pointer. The option's default, "disabled", has
// to stay one of them, and ButtonPreCreate sets the matching DEFAULT_DISABLED.
const char *const defaultStrings[] = {"active", "disabled", "normal", nullptr};

// Gives the place of a field inside the record, which lets constant tables say where an option's
// value goes. BUTTON_CLASS uses it too, so the macro must stay defined that far down.
#define B(field) ZU_OFFSET(ZuButton, field)

// The options, one builder each; the four tables below list them in
// alphabetical order, so that configure answers in that order.
#define OPT_ACTIVEBACKGROUND                                                                       \
    ZuOptBorder("-activebackground", "activeBackground", "Foreground", "#ececec", B(activeBorder)) \
        .Mono("#000000")
// With no colour the record holds a null activeFg. ZuButtonWorldChanged tests for that and then
// keeps no text GC for the active state.
#define OPT_ACTIVEFOREGROUND                                                                  \
    ZuOptColor("-activeforeground", "activeForeground", "Background", "#000000", B(activeFg)) \
        .Mono("#ffffff")                                                                      \
        .NullOk()
#define OPT_ANCHOR ZuOptAnchor("-anchor", "anchor", "Anchor", "center", B(anchor))
#define OPT_BACKGROUND                                                                 \
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", B(normalBorder)) \
        .Mono("#ffffff")
#define OPT_BD ZuOptSynonym("-bd", "-borderwidth")
#define OPT_BG ZuOptSynonym("-bg", "-background")
#define OPT_BITMAP ZuOptBitmap("-bitmap", "bitmap", "Bitmap", "", B(bitmap)).NullOk()
// Two slots are filled: the pixel count, and through Obj the value as an object. ConfigureSteps
// clamps the pixel count alone, so the object is left as it was given.
#define OPT_BORDERWIDTH                                                            \
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", B(borderWidth)) \
        .Obj(B(borderWidthPtr))
// An offset of -1 means there is no converted form in the record; the value is kept just as the
// object in the Obj slot. The slot may be null, which ZuInvokeButton takes as nothing to run.
#define OPT_COMMAND \
    ZuOptString("-command", "command", "Command", "", -1).Obj(B(commandPtr)).NullOk()
#define OPT_COMPOUND \
    ZuOptStringTable("-compound", "compound", "Compound", "none", B(compound), zuCompoundStrings)
#define OPT_CURSOR ZuOptCursor("-cursor", "cursor", "Cursor", "", B(cursor)).NullOk()
#define OPT_DEFAULT \
    ZuOptStringTable("-default", "default", "Default", "disabled", B(defaultState), defaultStrings)
// The colour may be missing. ZuButtonWorldChanged then builds the disabled GC with the background
// pixel as its foreground.
#define OPT_DISABLEDFOREGROUND                                                               \
    ZuOptColor("-disabledforeground", "disabledForeground", "DisabledForeground", "#a3a3a3", \
               B(disabledFg))                                                                \
        .Mono("")                                                                            \
        .NullOk()
#define OPT_FG ZuOptSynonym("-fg", "-foreground", "foreground")
#define OPT_FONT ZuOptFont("-font", "font", "Font", "ZuDefaultFont", B(zufont))
#define OPT_FOREGROUND ZuOptColor("-foreground", "foreground", "Foreground", "#000000", B(normalFg))
// Kept unparsed because its unit depends on other options: ConfigureSteps reads it as pixels or as
// a text size, depending on whether the widget has a bitmap or image.
#define OPT_HEIGHT ZuOptString("-height", "height", "Height", "0", -1).Obj(B(heightPtr))
#define OPT_HIGHLIGHTBACKGROUND                                                                  \
    ZuOptBorder("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9", \
                B(highlightBorder))                                                              \
        .Mono("#ffffff")
#define OPT_HIGHLIGHTCOLOR                                                       \
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000", \
               B(highlightColorPtr))
// The default is a parameter because the classes differ: the label's table passes "0" and the
// other tables pass "1".
#define OPT_HIGHLIGHTTHICKNESS(def)                                                     \
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", def, \
                B(highlightWidth))                                                      \
        .Obj(B(highlightWidthPtr))
// This holds just the image's name. ConfigureSteps turns it into an image, and a null name means
// the widget has none.
#define OPT_IMAGE ZuOptString("-image", "image", "Image", nullptr, -1).Obj(B(imagePtr)).NullOk()
#define OPT_INDICATORON \
    ZuOptBoolean("-indicatoron", "indicatorOn", "IndicatorOn", "1", B(indicatorOn))
#define OPT_JUSTIFY ZuOptJustify("-justify", "justify", "Justify", "center", B(justify))
#define OPT_OFFRELIEF ZuOptRelief("-offrelief", "offRelief", "OffRelief", "raised", B(offRelief))
// Listed for checkbuttons alone. A radiobutton's offValuePtr is set by no option, so code shared
// by both classes must allow for a null there.
#define OPT_OFFVALUE ZuOptString("-offvalue", "offValue", "Value", "0", -1).Obj(B(offValuePtr))
#define OPT_ONVALUE ZuOptString("-onvalue", "onValue", "Value", "1", -1).Obj(B(onValuePtr))
#define OPT_OVERRELIEF \
    ZuOptRelief("-overrelief", "overRelief", "OverRelief", "", B(overRelief)).NullOk()
#define OPT_PADX(def) ZuOptPixels("-padx", "padX", "Pad", def, B(padX)).Obj(B(padXPtr))
#define OPT_PADY(def) ZuOptPixels("-pady", "padY", "Pad", def, B(padY)).Obj(B(padYPtr))
#define OPT_RELIEF(def) ZuOptRelief("-relief", "relief", "Relief", def, B(relief))
#define OPT_REPEATDELAY ZuOptInt("-repeatdelay", "repeatDelay", "RepeatDelay", "0", B(repeatDelay))
#define OPT_REPEATINTERVAL \
    ZuOptInt("-repeatinterval", "repeatInterval", "RepeatInterval", "0", B(repeatInterval))
#define OPT_SELECTCOLOR                                                                  \
    ZuOptBorder("-selectcolor", "selectColor", "Background", "#ffffff", B(selectBorder)) \
        .Mono("#000000")                                                                 \
        .NullOk()
#define OPT_SELECTIMAGE                                                    \
    ZuOptString("-selectimage", "selectImage", "SelectImage", nullptr, -1) \
        .Obj(B(selectImagePtr))                                            \
        .NullOk()
#define OPT_STATE \
    ZuOptStringTable("-state", "state", "State", "normal", B(state), zuContentStateStrings)
#define OPT_TAKEFOCUS(def) \
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", def, -1).Obj(B(takeFocusPtr)).NullOk()
#define OPT_TEXT ZuOptString("-text", "text", "Text", "", -1).Obj(B(textPtr))
#define OPT_TEXTVARIABLE \
    ZuOptString("-textvariable", "textVariable", "Variable", "", -1).Obj(B(textVarNamePtr)).NullOk()
#define OPT_TRISTATEIMAGE                                                        \
    ZuOptString("-tristateimage", "tristateImage", "TristateImage", nullptr, -1) \
        .Obj(B(tristateImagePtr))                                                \
        .NullOk()
#define OPT_TRISTATEVALUE \
    ZuOptString("-tristatevalue", "tristateValue", "TristateValue", "", -1).Obj(B(tristateValuePtr))
#define OPT_UNDERLINE ZuOptInt("-underline", "underline", "Underline", "-1", B(underline))
// Writes to the same slot as -onvalue. A radiobutton's -value is thereby its on value, and the
// selection code needs no separate case for it.
#define OPT_VALUE ZuOptString("-value", "value", "Value", "", -1).Obj(B(onValuePtr))
// Neither NullOk nor the default is fixed here, since the two classes differ: a checkbutton may
// have no name, while a radiobutton falls back on a name shared by others of its class.
#define OPT_VARIABLE(def) \
    ZuOptString("-variable", "variable", "Variable", def, -1).Obj(B(selVarNamePtr))
#define OPT_WIDTH ZuOptString("-width", "width", "Width", "0", -1).Obj(B(widthPtr))
#define OPT_WRAPLENGTH \
    ZuOptPixels("-wraplength", "wrapLength", "WrapLength", "0", B(wrapLength)).Obj(B(wrapLengthPtr))

// A label has no -command, -default, -overrelief or repeat options, so those fields keep what
// ButtonPreCreate or the new record gave them. ZuOptEnd must stay last, as it marks the end of the
// table.
const Zu_OptionSpec labelOptionSpecs[] = {
    OPT_ACTIVEBACKGROUND,
    OPT_ACTIVEFOREGROUND,
    OPT_ANCHOR,
    OPT_BACKGROUND,
    OPT_BD,
    OPT_BG,
    OPT_BITMAP,
    OPT_BORDERWIDTH,
    OPT_COMPOUND,
    OPT_CURSOR,
    OPT_DISABLEDFOREGROUND,
    OPT_FG,
    OPT_FONT,
    OPT_FOREGROUND,
    OPT_HEIGHT,
    OPT_HIGHLIGHTBACKGROUND,
    OPT_HIGHLIGHTCOLOR,
    OPT_HIGHLIGHTTHICKNESS("0"),
    OPT_IMAGE,
    OPT_JUSTIFY,
    OPT_PADX("1"),
    OPT_PADY("1"),
    OPT_RELIEF("flat"),
    OPT_STATE,
    OPT_TAKEFOCUS("0"),
    OPT_TEXT,
    OPT_TEXTVARIABLE,
    OPT_UNDERLINE,
    OPT_WIDTH,
    OPT_WRAPLENGTH,
    ZuOptEnd(),
};

// The one table with -default, -repeatdelay and -repeatinterval. Its padding defaults are in
// millimetres, 3m by 1m, where the other tables use one pixel.
const Zu_OptionSpec buttonOptionSpecs[] = {
    OPT_ACTIVEBACKGROUND,
    OPT_ACTIVEFOREGROUND,
    OPT_ANCHOR,
    OPT_BACKGROUND,
    OPT_BD,
    OPT_BG,
    OPT_BITMAP,
    OPT_BORDERWIDTH,
    OPT_COMMAND,
    OPT_COMPOUND,
    OPT_CURSOR,
    OPT_DEFAULT,
    OPT_DISABLEDFOREGROUND,
    OPT_FG,
    OPT_FONT,
    OPT_FOREGROUND,
    OPT_HEIGHT,
    OPT_HIGHLIGHTBACKGROUND,
    OPT_HIGHLIGHTCOLOR,
    OPT_HIGHLIGHTTHICKNESS("1"),
    OPT_IMAGE,
    OPT_JUSTIFY,
    OPT_OVERRELIEF,
    OPT_PADX("3m"),
    OPT_PADY("1m"),
    OPT_RELIEF("raised"),
    OPT_REPEATDELAY,
    OPT_REPEATINTERVAL,
    OPT_STATE,
    OPT_TAKEFOCUS(nullptr),
    OPT_TEXT,
    OPT_TEXTVARIABLE,
    OPT_UNDERLINE,
    OPT_WIDTH,
    OPT_WRAPLENGTH,
    ZuOptEnd(),
};

// The builders return an option that can be refined further, which is how NullOk is added to
// -variable in this table alone. That is what lets ReadSelectionVariable find a null name and
// choose one itself.
const Zu_OptionSpec checkbuttonOptionSpecs[] = {
    OPT_ACTIVEBACKGROUND,
    OPT_ACTIVEFOREGROUND,
    OPT_ANCHOR,
    OPT_BACKGROUND,
    OPT_BD,
    OPT_BG,
    OPT_BITMAP,
    OPT_BORDERWIDTH,
    OPT_COMMAND,
    OPT_COMPOUND,
    OPT_CURSOR,
    OPT_DISABLEDFOREGROUND,
    OPT_FG,
    OPT_FONT,
    OPT_FOREGROUND,
    OPT_HEIGHT,
    OPT_HIGHLIGHTBACKGROUND,
    OPT_HIGHLIGHTCOLOR,
    OPT_HIGHLIGHTTHICKNESS("1"),
    OPT_IMAGE,
    OPT_INDICATORON,
    OPT_JUSTIFY,
    OPT_OFFRELIEF,
    OPT_OFFVALUE,
    OPT_ONVALUE,
    OPT_OVERRELIEF,
    OPT_PADX("1"),
    OPT_PADY("1"),
    OPT_RELIEF("flat"),
    OPT_SELECTCOLOR,
    OPT_SELECTIMAGE,
    OPT_STATE,
    OPT_TAKEFOCUS(nullptr),
    OPT_TEXT,
    OPT_TEXTVARIABLE,
    OPT_TRISTATEIMAGE,
    OPT_TRISTATEVALUE,
    OPT_UNDERLINE,
    OPT_VARIABLE("").NullOk(),
    OPT_WIDTH,
    OPT_WRAPLENGTH,
    ZuOptEnd(),
};

// Has -value where the checkbutton has -onvalue and -offvalue. Radiobuttons created without
// -variable all name "selectedButton", so within one interpreter they form a single group.
const Zu_OptionSpec radiobuttonOptionSpecs[] = {
    OPT_ACTIVEBACKGROUND,
    OPT_ACTIVEFOREGROUND,
    OPT_ANCHOR,
    OPT_BACKGROUND,
    OPT_BD,
    OPT_BG,
    OPT_BITMAP,
    OPT_BORDERWIDTH,
    OPT_COMMAND,
    OPT_COMPOUND,
    OPT_CURSOR,
    OPT_DISABLEDFOREGROUND,
    OPT_FG,
    OPT_FONT,
    OPT_FOREGROUND,
    OPT_HEIGHT,
    OPT_HIGHLIGHTBACKGROUND,
    OPT_HIGHLIGHTCOLOR,
    OPT_HIGHLIGHTTHICKNESS("1"),
    OPT_IMAGE,
    OPT_INDICATORON,
    OPT_JUSTIFY,
    OPT_OFFRELIEF,
    OPT_OVERRELIEF,
    OPT_PADX("1"),
    OPT_PADY("1"),
    OPT_RELIEF("flat"),
    OPT_SELECTCOLOR,
    OPT_SELECTIMAGE,
    OPT_STATE,
    OPT_TAKEFOCUS(nullptr),
    OPT_TEXT,
    OPT_TEXTVARIABLE,
    OPT_TRISTATEIMAGE,
    OPT_TRISTATEVALUE,
    OPT_UNDERLINE,
    OPT_VALUE,
    OPT_VARIABLE("selectedButton"),
    OPT_WIDTH,
    OPT_WRAPLENGTH,
    ZuOptEnd(),
};

ZuButton *Record(void *recordPtr) { return static_cast<ZuButton *>(recordPtr); }
// Tells the classes that have a selection variable from the label and button. ButtonApply and
// ConfigureSteps use it to skip the reading and tracing of that variable for the others.
bool IsToggle(const ZuButton *b) {
    return b->type == TYPE_CHECK_BUTTON || b->type == TYPE_RADIO_BUTTON;
}

// Two option values compare as strings; a missing value is empty.
bool SameValue(Tcl_Obj *a, Tcl_Obj *b) {
    // No number is parsed: an on value of "1" does not match a variable holding "01" or "1.0". A
    // null and an empty object do match.
    const char *s = a ? Tcl_GetString(a) : "";
    const char *t = b ? Tcl_GetString(b) : "";
    return strcmp(s, t) == 0;
}

// The string of an option's value, NULL for none.
const char *NameOf(Tcl_Obj *objPtr) { return objPtr ? Tcl_GetString(objPtr) : nullptr; }

// Replaces an option's value object (the slot holds one reference).
void ReplaceObj(Tcl_Obj **slotPtr, Tcl_Obj *value) {
    // The new value is counted before the old one is let go, because both can be the same object:
    // ReadTextVariable may store textPtr in a variable and a later call reads it back. The other
    // order could free it in between.
    Tcl_IncrRefCount(value);
    if (*slotPtr) Tcl_DecrRefCount(*slotPtr);
    *slotPtr = value;
}

// ------------------------------------------------------------------
// Variable traces.
// ------------------------------------------------------------------

constexpr int traceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

// Declared ahead because UntraceAll names both procedures, while they in turn are defined after
// the helpers they call.
char *ButtonVarProc(ClientData clientData, Tcl_Interp *interp, const char *name1, const char *name2,
                    int flags);
char *ButtonTextVarProc(ClientData clientData, Tcl_Interp *interp, const char *name1,
                        const char *name2, int flags);

// Moves a trace to the variable nameObj names (none for NULL); a name that
// cannot be traced is let go without a word (the error that matters came
// from reading or setting it).
void Trace(ZuButton *b, Tcl_Obj *nameObj, Tcl_Obj **tracedPtr, Tcl_VarTraceProc *proc) {
    // ButtonApply comes here after ConfigureSteps may have left an error message in the
    // interpreter. Saving and restoring the state keeps that message from being replaced by one
    // about the trace.
    Tcl_InterpState state = Tcl_SaveInterpState(b->core.interp, TCL_OK);
    // The traced name is held in its own slot, apart from the option's value. By the time a trace
    // has to come down, the option may already hold another name.
    ZuWidgetTraceVariable(b, tracedPtr, nameObj, proc);
    Tcl_RestoreInterpState(b->core.interp, state);
}

// A null name takes a trace down and puts up no other. For a label or button the selection slot
// has no name in it, and the call is still made.
void UntraceAll(ZuButton *b) {
    Trace(b, nullptr, &b->tracedTextVar, ButtonTextVarProc);
    Trace(b, nullptr, &b->tracedSelVar, ButtonVarProc);
}

// The selected and tristate bits a variable's value means.
int SelectionFlags(const ZuButton *b, Tcl_Obj *value) {
    // The order of the tests decides when values coincide. With an on value of 1 and both off and
    // tristate values of 0, a variable holding 0 gives no bits, since the off value is tried
    // before the tristate one. A value matching none of them also gives no bits.
    if (SameValue(value, b->onValuePtr)) return ZU_BUTTON_SELECTED;
    if (b->offValuePtr != nullptr && SameValue(value, b->offValuePtr)) return 0;
    if (SameValue(value, b->tristateValuePtr)) return ZU_BUTTON_TRISTATE;
    return 0;
}

// Runs inside each write or unset of the traced variable, so the flags are already up to date when
// Tcl_ObjSetVar2 returns to SetSelectionVariable. A null result tells Tcl that the trace raised no
// error.
char *ButtonVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                    int flags) {
    ZuButton *b = Record(clientData);
    // The trace can still fire while the widget is being taken down, or with no traced name left
    // in the record. Neither case leaves anything to update.
    if (ZuWidgetGone(&b->core) || b->tracedSelVar == nullptr) return nullptr;
    // Kept for comparison at the end, so that writing the same value again causes no redraw.
    int old = b->flags;
    if (flags & TCL_TRACE_UNSETS) {
        b->flags &= ~(ZU_BUTTON_SELECTED | ZU_BUTTON_TRISTATE);
        // Unsetting a variable removes its traces, so a new one is put on the same name to catch
        // the variable when it is set again. This is skipped while the interpreter is going away,
        // as nothing could use the trace then.
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED) &&
            !Tcl_InterpDeleted(interp)) {
            Tcl_TraceVar2(interp, Tcl_GetString(b->tracedSelVar), nullptr, traceFlags,
                          ButtonVarProc, b);
        }
    } else {
        Tcl_Obj *value = Tcl_ObjGetVar2(interp, b->tracedSelVar, nullptr, TCL_GLOBAL_ONLY);
        // A variable that cannot be read is treated as if it held the tristate value, so the
        // widget shows neither on nor off unless that value equals one of those.
        if (value == nullptr) value = b->tristateValuePtr;
        // Both selection bits are replaced together and the other flags are left alone, so the two
        // bits are not set at once.
        b->flags =
            (b->flags & ~(ZU_BUTTON_SELECTED | ZU_BUTTON_TRISTATE)) | SelectionFlags(b, value);
    }
    if (b->flags != old) ZuWidgetEventuallyRedraw(b);
    return nullptr;
}

// Carries changes of the -textvariable into textPtr. Unlike the selection trace it restores an
// unset variable, because the widget still has a text to give it.
char *ButtonTextVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                        int flags) {
    ZuButton *b = Record(clientData);
    if (ZuWidgetGone(&b->core) || b->tracedTextVar == nullptr) return nullptr;
    if (flags & TCL_TRACE_UNSETS) {
        // The variable comes back with the text shown.
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED) &&
            !Tcl_InterpDeleted(interp)) {
            // Text may be null in the record; the variable is then given an empty object. The
            // write comes before the new trace goes up, so it does not call this procedure again.
            Tcl_Obj *text = b->textPtr ? b->textPtr : Tcl_NewObj();
            // The extra reference keeps the text alive while the variable is set, since other code
            // tracing the variable may replace textPtr meanwhile. It also frees a new object that
            // was not stored.
            Tcl_IncrRefCount(text);
            Tcl_ObjSetVar2(interp, b->tracedTextVar, nullptr, text, TCL_GLOBAL_ONLY);
            Tcl_DecrRefCount(text);
            Tcl_TraceVar2(interp, Tcl_GetString(b->tracedTextVar), nullptr, traceFlags,
                          ButtonTextVarProc, b);
        }
        return nullptr;
    }
    Tcl_Obj *value = Tcl_ObjGetVar2(interp, b->tracedTextVar, nullptr, TCL_GLOBAL_ONLY);
    // An unreadable variable gives an empty text, so textPtr is not null after this.
    ReplaceObj(&b->textPtr, value ? value : Tcl_NewObj());
    // A new text can change the size the widget asks for, so the geometry is computed before the
    // redraw. Without a window neither can be done, but the text is kept.
    if (b->core.zuwin != nullptr) {
        ZupComputeButtonGeometry(b);
        ZuWidgetEventuallyRedraw(b);
    }
    return nullptr;
}

// Sets the selection variable (globally, reporting errors); the selected
// state follows through the trace.
int SetSelectionVariable(ZuButton *b, Tcl_Obj *value) {
    // A widget with no selection variable has nothing to set, and that counts as success.
    if (b->selVarNamePtr == nullptr) return TCL_OK;
    // A null value stands for the empty string. DeselectCmd relies on this to clear a
    // radiobutton's variable.
    Tcl_Obj *hold = value ? value : Tcl_NewObj();
    // The value often is an option's own object. Setting the variable runs traces, which may
    // reconfigure or destroy the widget and drop the option's reference, so one is held here for
    // the length of the call.
    Tcl_IncrRefCount(hold);
    Tcl_Obj *result = Tcl_ObjSetVar2(b->core.interp, b->selVarNamePtr, nullptr, hold,
                                     TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(hold);
    return result ? TCL_OK : TCL_ERROR;
}

// ------------------------------------------------------------------
// Images.
// ------------------------------------------------------------------

void ButtonImageProc(ClientData clientData, int, int, int, int, int, int) {
    // The main image takes part in the widget's size, so a change to it computes the geometry
    // again before redrawing.
    ZuButton *b = Record(clientData);
    if (ZuWidgetGone(&b->core) || b->core.zuwin == nullptr) return;
    ZupComputeButtonGeometry(b);
    ZuWidgetEventuallyRedraw(b);
}

// The image matters to the display just while the widget is selected, so at other times a change
// to it costs no redraw. Unlike ButtonImageProc, this leaves the geometry as it is.
void ButtonSelectImageProc(ClientData clientData, int, int, int, int, int, int) {
    ZuButton *b = Record(clientData);
    if (ZuWidgetGone(&b->core)) return;
    if (b->flags & ZU_BUTTON_SELECTED) ZuWidgetEventuallyRedraw(b);
}

// Works like ButtonSelectImageProc, but for the tristate bit.
void ButtonTristateImageProc(ClientData clientData, int, int, int, int, int, int) {
    ZuButton *b = Record(clientData);
    if (ZuWidgetGone(&b->core)) return;
    if (b->flags & ZU_BUTTON_TRISTATE) ZuWidgetEventuallyRedraw(b);
}

// ------------------------------------------------------------------
// Configuration.
// ------------------------------------------------------------------

int DestroyedError(ZuButton *b) { return ZuWidgetDestroyedError(&b->core); }

// ReadSelectionVariable --
//   The selected and tristate states from the variable, which is created
//   when it does not exist (a checkbutton's with its off value, a
//   radiobutton's empty). A checkbutton without a variable uses the one
//   named like its window.
int ReadSelectionVariable(ZuButton *b) {
    Tcl_Interp *interp = b->core.interp;
    // A radiobutton's -variable cannot be null, so this is the checkbutton case. The chosen name
    // goes into the option's own slot, where ButtonApply then finds it for the trace.
    if (b->selVarNamePtr == nullptr) {
        ReplaceObj(&b->selVarNamePtr, Tcl_NewStringObj(Zu_Name(b->core.zuwin), -1));
    }
    // Cleared first so that the paths below need only set a bit, including the one that creates
    // the variable.
    b->flags &= ~(ZU_BUTTON_SELECTED | ZU_BUTTON_TRISTATE);
    Tcl_Obj *value = Tcl_ObjGetVar2(interp, b->selVarNamePtr, nullptr, TCL_GLOBAL_ONLY);
    // Reading a variable can run scripts traced on it, and these may destroy the widget. The
    // record's options must not be used after that.
    if (ZuWidgetGone(&b->core)) return DestroyedError(b);
    if (value != nullptr) {
        if (SameValue(value, b->onValuePtr)) {
            b->flags |= ZU_BUTTON_SELECTED;
        } else if (SameValue(value, b->tristateValuePtr)) {
            // When a checkbutton's off and tristate values are equal, off wins: with both set to
            // "none", a variable holding "none" shows the widget as unselected. SelectionFlags
            // decides the same way by the order of its tests.
            bool offIsTristate =
                b->type == TYPE_CHECK_BUTTON && SameValue(b->offValuePtr, b->tristateValuePtr);
            if (!offIsTristate) b->flags |= ZU_BUTTON_TRISTATE;
        }
        return TCL_OK;
    }
    Tcl_Obj *initial =
        b->type == TYPE_CHECK_BUTTON && b->offValuePtr ? b->offValuePtr : Tcl_NewObj();
    // Covers both cases: the off value could be released by a script run during the write, and a
    // new empty object has no reference yet.
    Tcl_IncrRefCount(initial);
    Tcl_Obj *result = Tcl_ObjSetVar2(interp, b->selVarNamePtr, nullptr, initial,
                                     TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(initial);
    if (result == nullptr) return TCL_ERROR;
    if (ZuWidgetGone(&b->core)) return DestroyedError(b);
    // ButtonApply has taken the trace down, so creating the variable does not update the flags and
    // this must do it. A radiobutton whose value is empty matches the empty variable just made. A
    // checkbutton's new variable holds the off value, so its bits stay clear.
    if (b->type == TYPE_RADIO_BUTTON && SameValue(b->onValuePtr, nullptr)) {
        b->flags |= ZU_BUTTON_SELECTED;
    }
    return TCL_OK;
}

// ReadTextVariable --
//   A widget that shows text takes it from its -textvariable, or creates
//   the variable with the text it has.
int ReadTextVariable(ZuButton *b) {
    Tcl_Interp *interp = b->core.interp;
    // A bitmap or image hides the text unless -compound shows both. A hidden text neither reads
    // nor creates the variable, though ButtonApply still puts the trace on it and later writes
    // reach textPtr.
    bool showsText =
        (b->imagePtr == nullptr && b->bitmap == None) || b->compound != ZU_COMPOUND_NONE;
    if (!showsText || b->textVarNamePtr == nullptr) return TCL_OK;
    Tcl_Obj *value = Tcl_ObjGetVar2(interp, b->textVarNamePtr, nullptr, TCL_GLOBAL_ONLY);
    if (ZuWidgetGone(&b->core)) return DestroyedError(b);
    // An existing variable wins over -text: configured with text "a" and a variable that holds
    // "b", the widget shows "b".
    if (value != nullptr) {
        ReplaceObj(&b->textPtr, value);
        return TCL_OK;
    }
    Tcl_Obj *text = b->textPtr ? b->textPtr : Tcl_NewObj();
    Tcl_IncrRefCount(text);
    Tcl_Obj *result = Tcl_ObjSetVar2(interp, b->textVarNamePtr, nullptr, text,
                                     TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(text);
    if (result == nullptr) return TCL_ERROR;
    // Creating the variable can also run scripts, so the widget is checked once more before
    // success is reported.
    return ZuWidgetGone(&b->core) ? DestroyedError(b) : TCL_OK;
}

void ZuButtonWorldChanged(void *recordPtr);

// ConfigureSteps --
//   Everything the options decide but the traces and the drawing
//   resources, in order; the first failure ends it.
int ConfigureSteps(ZuButton *b) {
    // ButtonApply must have taken the traces down, since the variable steps here write to the
    // variables. A failure leaves the earlier steps done; nothing is undone here.
    Tcl_Interp *interp = b->core.interp;
    Zu_Window zuwin = b->core.zuwin;
    bool strict = Zu_StrictMotif(zuwin) != 0;
    // Under strict Motif the active state does not change the background, so the normal border is
    // used for it as well.
    Zu_SetBackgroundFromBorder(
        zuwin, b->state == ZU_STATE_ACTIVE && !strict ? b->activeBorder : b->normalBorder);

    // Sizes out of range are corrected without an error: a -padx of -5 becomes 0, and anything
    // above ZU_CONTENT_MAX_SIZE becomes that limit.
    b->borderWidth = std::clamp(b->borderWidth, 0, ZU_CONTENT_MAX_SIZE);
    b->highlightWidth = std::clamp(b->highlightWidth, 0, ZU_CONTENT_MAX_SIZE);
    b->padX = std::clamp(b->padX, 0, ZU_CONTENT_MAX_SIZE);
    b->padY = std::clamp(b->padY, 0, ZU_CONTENT_MAX_SIZE);

    if (IsToggle(b) && ReadSelectionVariable(b) != TCL_OK) return TCL_ERROR;

    // The calls run left to right and stop at the first failure, so a bad -selectimage is reported
    // after the main image has been set and before -tristateimage is looked at.
    if (ZuContentSetImage(interp, zuwin, NameOf(b->imagePtr), ButtonImageProc, b, &b->image) !=
            TCL_OK ||
        ZuContentSetImage(interp, zuwin, NameOf(b->selectImagePtr), ButtonSelectImageProc, b,
                          &b->selectImage) != TCL_OK ||
        ZuContentSetImage(interp, zuwin, NameOf(b->tristateImagePtr), ButtonTristateImageProc, b,
                          &b->tristateImage) != TCL_OK) {
        return TCL_ERROR;
    }

    if (ReadTextVariable(b) != TCL_OK) return TCL_ERROR;

    // The presence of a bitmap or image alone decides the unit, whatever -compound says. A -width
    // of 20 is parsed as pixels beside an image and as a text size without one.
    bool pixels = b->bitmap != None || b->imagePtr != nullptr;
    if (ZuContentParseSize(interp, zuwin, b->widthPtr, pixels, "-width", &b->width) != TCL_OK ||
        ZuContentParseSize(interp, zuwin, b->heightPtr, pixels, "-height", &b->height) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

// ButtonApply --
//   Brings the widget in line with its options. The traces come down
//   first and go up again on the names now configured, whatever happened.
int ButtonApply(void *recordPtr, int) {
    ZuButton *b = Record(recordPtr);
    if (ZuWidgetGone(&b->core)) return DestroyedError(b);
    // Besides freeing the old names, this keeps ConfigureSteps from calling the trace procedures
    // with its own writes while the options are half applied.
    UntraceAll(b);
    int code = ConfigureSteps(b);
    // A script run by a variable may have destroyed the widget, and ReleaseButton has then given
    // everything back. Going on would put traces on a dead record and make new GCs for it.
    if (ZuWidgetGone(&b->core)) return TCL_ERROR;
    // Reached after a failure too, which is why the code is kept and returned last. Returning
    // early would leave the widget deaf to its variables.
    Trace(b, b->textVarNamePtr, &b->tracedTextVar, ButtonTextVarProc);
    if (IsToggle(b)) Trace(b, b->selVarNamePtr, &b->tracedSelVar, ButtonVarProc);
    ZuButtonWorldChanged(b);
    return code;
}

// ZuButtonWorldChanged --
//   The text GCs for each state, the copy GC, the geometry; then a
//   redisplay. Also the class's procedure for font and colour changes.
void ZuButtonWorldChanged(void *recordPtr) {
    ZuButton *b = Record(recordPtr);
    Zu_Window zuwin = b->core.zuwin;
    // GCs are made for a window, so without one there is nothing to bring up to date.
    if (zuwin == nullptr) return;
    unsigned long background = Zu_3DBorderColor(b->normalBorder)->pixel;
    ZuContentTextGC(zuwin, &b->normalTextGC, b->zufont, b->normalFg->pixel, background);
    // Without an active colour the GC from an earlier configuration is released, so that it does
    // not stay behind with a colour that no longer applies.
    if (b->activeFg != nullptr) {
        ZuContentTextGC(zuwin, &b->activeTextGC, b->zufont, b->activeFg->pixel,
                        Zu_3DBorderColor(b->activeBorder)->pixel);
    } else {
        ZuContentFreeGC(b->core.display, &b->activeTextGC);
    }
    ZuContentTextGC(zuwin, &b->disabledGC, b->zufont,
                    b->disabledFg ? b->disabledFg->pixel : background, background);

    // Depends on no option, so it is made once and kept until ReleaseButton. The value mask is 0,
    // so no field of the uninitialised struct is read.
    if (b->copyGC == nullptr) {
        XGCValues none;
        b->copyGC = Zu_GetGC(zuwin, 0, &none);
    }
    // The font may have changed and with it the size of the text, so the geometry comes before the
    // redraw that uses it.
    ZupComputeButtonGeometry(b);
    ZuWidgetEventuallyRedraw(b);
}

// ReleaseButton --
//   Destruction, while the window exists: the traces, the images and every
//   drawing resource go.
void ReleaseButton(void *recordPtr) {
    ZuButton *b = Record(recordPtr);
    // Goes first, so that no variable change can call back into the record while its resources are
    // being released.
    UntraceAll(b);
    ZuContentFreeImage(&b->image);
    ZuContentFreeImage(&b->selectImage);
    ZuContentFreeImage(&b->tristateImage);
    ZuContentFreeGC(b->core.display, &b->normalTextGC);
    ZuContentFreeGC(b->core.display, &b->activeTextGC);
    ZuContentFreeGC(b->core.display, &b->disabledGC);
    ZuContentFreeGC(b->core.display, &b->copyGC);
    ZuContentFreeStipple(b->core.display, &b->stippleGC, &b->gray);
    Zu_FreeTextLayout(b->textLayout);
    // Cleared because the layout is passed by value, and the pointer would otherwise still point
    // to freed memory.
    b->textLayout = nullptr;
}

// ------------------------------------------------------------------
// Subcommands.
// ------------------------------------------------------------------

// Subcommands that take no arguments.
bool NoArguments(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The two words are the widget's name and the subcommand, so ".b flash" passes and ".b flash
    // now" gets the usage error.
    if (objc == 2) return true;
    Tcl_WrongNumArgs(interp, 2, objv, nullptr);
    return false;
}

// Swaps the state four times with 50 ms between, holding up the application for about 200 ms. The
// even count brings a normal or active widget back to its first state: normal, active, normal,
// active, normal. An odd count would leave it changed.
int FlashCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuButton *b = Record(recordPtr);
    if (!NoArguments(interp, objc, objv)) return TCL_ERROR;
    if (b->state == ZU_STATE_DISABLED) return TCL_OK;
    // The widget is checked before each round, as the previous one may have ended with it
    // destroyed.
    for (int i = 0; i < 4 && !ZuWidgetGone(&b->core); i++) {
        if (b->state == ZU_STATE_NORMAL) {
            b->state = ZU_STATE_ACTIVE;
            Zu_SetBackgroundFromBorder(b->core.zuwin, b->activeBorder);
        } else {
            b->state = ZU_STATE_NORMAL;
            Zu_SetBackgroundFromBorder(b->core.zuwin, b->normalBorder);
        }
        // A redraw left for idle time would not happen here, because the event loop does not run
        // during the loop. XFlush then sends the drawing to the server before the sleep; without
        // it the change could stay in the output buffer.
        ZuWidgetRedrawNow(b);
        XFlush(b->core.display);
        Tcl_Sleep(50);
    }
    return TCL_OK;
}

// The disabled test is made here, since ZuInvokeButton does not look at the state. A disabled
// widget returns success and runs nothing; otherwise the result is that of the -command.
int InvokeCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuButton *b = Record(recordPtr);
    if (!NoArguments(interp, objc, objv)) return TCL_ERROR;
    if (b->state == ZU_STATE_DISABLED) return TCL_OK;
    return ZuInvokeButton(b);
}

// Unlike invoke, this works on a disabled widget too and does not run the -command.
int SelectCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuButton *b = Record(recordPtr);
    if (!NoArguments(interp, objc, objv)) return TCL_ERROR;
    return SetSelectionVariable(b, b->onValuePtr);
}

int DeselectCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuButton *b = Record(recordPtr);
    if (!NoArguments(interp, objc, objv)) return TCL_ERROR;
    if (b->type == TYPE_CHECK_BUTTON) return SetSelectionVariable(b, b->offValuePtr);
    // Radiobuttons share their variable, so it is cleared just when this one is selected.
    // Otherwise deselecting one button would also turn off another of its group.
    if (b->flags & ZU_BUTTON_SELECTED) return SetSelectionVariable(b, nullptr);
    return TCL_OK;
}

// A tristate checkbutton does not have the selected bit, so toggling it writes the on value.
int ToggleCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuButton *b = Record(recordPtr);
    if (!NoArguments(interp, objc, objv)) return TCL_ERROR;
    return SetSelectionVariable(b,
                                (b->flags & ZU_BUTTON_SELECTED) ? b->offValuePtr : b->onValuePtr);
}

// A null entry ends the table. The label has no table of its own and passes a null pointer in
// buttonClasses.
const ZuWidgetCommand buttonCommands[] = {
    {"flash", FlashCmd}, {"invoke", InvokeCmd}, {nullptr, nullptr}};
const ZuWidgetCommand checkbuttonCommands[] = {{"deselect", DeselectCmd}, {"flash", FlashCmd},
                                               {"invoke", InvokeCmd},     {"select", SelectCmd},
                                               {"toggle", ToggleCmd},     {nullptr, nullptr}};
// There is no toggle here: a radiobutton has no off value to switch to.
const ZuWidgetCommand radiobuttonCommands[] = {{"deselect", DeselectCmd},
                                               {"flash", FlashCmd},
                                               {"invoke", InvokeCmd},
                                               {"select", SelectCmd},
                                               {nullptr, nullptr}};

// ------------------------------------------------------------------
// Classes.
// ------------------------------------------------------------------

int ButtonPreCreate(void *recordPtr, ZuWidgetCreation *);

// The classes differ in name, options and subcommands and share the rest. The initializers must
// keep the order in which ZuWidgetClass declares its members, as C++ requires.
#define BUTTON_CLASS(name, specs, cmds)                                                            \
    {                                                                                              \
        .className = name, .recordSize = sizeof(ZuButton), .optionSpecs = specs, .commands = cmds, \
        .highlightOffset = B(highlightWidth), .preCreateProc = ButtonPreCreate,                    \
        .applyProc = ButtonApply, .displayProc = ZupDisplayButton,                                 \
        .worldChangedProc = ZuButtonWorldChanged, .releaseProc = ReleaseButton,                    \
    }

// The position in this array is the widget's type: ButtonPreCreate computes it from the address,
// and the creation commands index by the TYPE_ constants. A class moved or inserted here needs
// those constants changed to match.
const ZuWidgetClass buttonClasses[] = {
    BUTTON_CLASS("Label", labelOptionSpecs, nullptr),
    BUTTON_CLASS("Button", buttonOptionSpecs, buttonCommands),
    BUTTON_CLASS("Checkbutton", checkbuttonOptionSpecs, checkbuttonCommands),
    BUTTON_CLASS("Radiobutton", radiobuttonOptionSpecs, radiobuttonCommands),
};

// ButtonPreCreate --
//   The class type, and the values a record starts with before its
//   defaults apply.
int ButtonPreCreate(void *recordPtr, ZuWidgetCreation *) {
    ZuButton *b = Record(recordPtr);
    // Subtracting the start of the array gives the index, so a record of the third class,
    // Checkbutton, gets 2. This has to come before any option is applied, since ButtonApply asks
    // for the type.
    b->type = static_cast<int>(b->core.classPtr - buttonClasses);
    // Some of these fields have no option in every class; a label, for one, has no -default or
    // -overrelief. For such a class the value set here is the one that stays.
    b->defaultState = DEFAULT_DISABLED;
    b->underline = -1;
    b->state = ZU_STATE_NORMAL;
    b->anchor = ZU_ANCHOR_CENTER;
    b->justify = ZU_JUSTIFY_CENTER;
    b->relief = ZU_RELIEF_FLAT;
    b->overRelief = ZU_RELIEF_NULL;
    b->cursor = None;
    return TCL_OK;
}

}  // namespace

// Sets the variable first and runs the -command second, so the script sees the new value. The
// guard holds the record until the return, because either step can destroy the widget.
int ZuInvokeButton(ZuButton *b) {
    ZuPreserved keep(b);
    if (b->type == TYPE_CHECK_BUTTON) {
        Tcl_Obj *value = (b->flags & ZU_BUTTON_SELECTED) ? b->offValuePtr : b->onValuePtr;
        // A failed write, for instance one refused by a trace, ends the call before the -command
        // is run.
        if (SetSelectionVariable(b, value) != TCL_OK) return TCL_ERROR;
    } else if (b->type == TYPE_RADIO_BUTTON) {
        // The on value is written even when the button is already selected, so invoking it again
        // still fires the variable's traces and runs the command.
        if (SetSelectionVariable(b, b->onValuePtr) != TCL_OK) return TCL_ERROR;
    }
    // A trace may have destroyed the widget, taking its -command along.
    if (b->type == TYPE_LABEL || b->commandPtr == nullptr) return TCL_OK;
    // The script may change -command or destroy the widget while it runs, and either would release
    // the option's object. The separate reference keeps the script alive until evaluation ends.
    Tcl_Obj *command = b->commandPtr;
    Tcl_IncrRefCount(command);
    int code = Tcl_EvalObjEx(b->core.interp, command, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(command);
    return code;
}

// The creation commands differ just in the class entry they pass on. That entry is also how the
// new record learns its type in ButtonPreCreate.
int Zu_LabelObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&buttonClasses[TYPE_LABEL], interp, objc, objv);
}

int Zu_ButtonObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&buttonClasses[TYPE_BUTTON], interp, objc, objv);
}

int Zu_CheckbuttonObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&buttonClasses[TYPE_CHECK_BUTTON], interp, objc, objv);
}

int Zu_RadiobuttonObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&buttonClasses[TYPE_RADIO_BUTTON], interp, objc, objv);
}
