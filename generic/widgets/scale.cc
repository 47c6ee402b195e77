// scale.cc -- the scale widget: a slider over a numeric range, its value
// rounded to a resolution, tied to a global variable and reported to a
// command at the next redisplay; options, the value arithmetic, the
// variable trace, the widget command and the geometry. Drawing is in
// scaleDraw.cc.

#include "widgets/zuScaleInt.h"

#include <cmath>
#include <string>

namespace {

// What an option change makes Apply redo (the options' type masks).
enum : int {
    SCALE_VARIABLE = 0x1,  // the traced variable
};

constexpr int SPACING = 2;      // between the parts of the layout
constexpr int maxSize = 32767;  // widths and lengths are cut to what a window can be

const char *const orientStrings[] = {"horizontal", "vertical", nullptr};
const char *const stateStrings[] = {"active", "disabled", "normal", nullptr};

#define S(field) ZU_OFFSET(ZuScale, field)

const Zu_OptionSpec scaleOptSpec[] = {
    ZuOptBorder("-activebackground", "activeBackground", "Foreground", "#ececec", S(activeBorder))
        .Mono("#000000"),
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", S(bgBorder)).Mono("#ffffff"),
    ZuOptDouble("-bigincrement", "bigIncrement", "BigIncrement", "0", S(bigIncrement)),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", S(borderWidth)),
    ZuOptString("-command", "command", "Command", "", S(command)).NullOk(),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", S(cursor)).NullOk(),
    ZuOptInt("-digits", "digits", "Digits", "0", S(digits)),
    ZuOptSynonym("-fg", "-foreground"),
    ZuOptFont("-font", "font", "Font", "ZuDefaultFont", S(zufont)),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", S(textColorPtr))
        .Mono("#000000"),
    ZuOptDouble("-from", "from", "From", "0", S(fromValue)),
    ZuOptBorder("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
                S(highlightBorder))
        .Mono("#ffffff"),
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",
               S(highlightColorPtr)),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "1",
                S(highlightWidth)),
    ZuOptString("-label", "label", "Label", "", S(label)).NullOk(),
    ZuOptPixels("-length", "length", "Length", "100", S(length)),
    ZuOptStringTable("-orient", "orient", "Orient", "vertical", S(orient), orientStrings),
    ZuOptRelief("-relief", "relief", "Relief", "flat", S(relief)),
    ZuOptInt("-repeatdelay", "repeatDelay", "RepeatDelay", "300", S(repeatDelay)),
    ZuOptInt("-repeatinterval", "repeatInterval", "RepeatInterval", "100", S(repeatInterval)),
    ZuOptDouble("-resolution", "resolution", "Resolution", "1", S(resolution)),
    ZuOptBoolean("-showvalue", "showValue", "ShowValue", "1", S(showValue)),
    ZuOptPixels("-sliderlength", "sliderLength", "SliderLength", "30", S(sliderLength)),
    ZuOptRelief("-sliderrelief", "sliderRelief", "SliderRelief", "raised", S(sliderRelief)),
    ZuOptStringTable("-state", "state", "State", "normal", S(state), stateStrings),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", nullptr, -1).Obj(S(takeFocusPtr)).NullOk(),
    ZuOptDouble("-tickinterval", "tickInterval", "TickInterval", "0", S(tickInterval)),
    ZuOptDouble("-to", "to", "To", "100", S(toValue)),
    ZuOptColor("-troughcolor", "troughColor", "Background", "#b3b3b3", S(troughColorPtr))
        .Mono("#ffffff"),
    ZuOptString("-variable", "variable", "Variable", "", -1)
        .Obj(S(varNamePtr))
        .NullOk()
        .Mask(SCALE_VARIABLE),
    ZuOptPixels("-width", "width", "Width", "15", S(width)),
    ZuOptEnd(),
};

ZuScale *Rec(void *recordPtr) { return static_cast<ZuScale *>(recordPtr); }

bool Vertical(const ZuScale *s) { return s->orient == 1; }

// The variable's name, or NULL for none (an empty name is none too).
Tcl_Obj *Variable(const ZuScale *s) {
    Tcl_Obj *name = s->varNamePtr;
    return (name != nullptr && Tcl_GetString(name)[0] != '\0') ? name : nullptr;
}

void EventuallyRedrawScale(ZuScale *s, int what) {
    if (ZuWidgetGone(&s->core)) return;
    s->flags |= what;
    ZuWidgetEventuallyRedraw(s);
}

// The trough's extent along the orientation that the slider's centre
// moves over.
int PixelRange(const ZuScale *s) {
    Zu_Window zuwin = s->core.zuwin;
    int extent = Vertical(s) ? Zu_Height(zuwin) : Zu_Width(zuwin);
    return extent - s->sliderLength - 2 * s->inset - 2 * s->borderWidth;
}

char *ScaleVarProc(ClientData clientData, Tcl_Interp *interp, const char *name1, const char *name2,
                   int flags);

// ScaleSetVariable --
//   Writes the value, formatted, into the variable; the trace knows the
//   write is the widget's own.
void ScaleSetVariable(ZuScale *s) {
    Tcl_Obj *varName = Variable(s);
    if (varName == nullptr) return;
    const char *text = ZuScaleFormat(s, s->value);
    ZuPreserved keep(s);
    Tcl_IncrRefCount(varName);  // a trace of the write may reconfigure the scale
    s->flags |= ZU_SCALE_SETTING_VAR;
    Tcl_ObjSetVar2(s->core.interp, varName, nullptr, Tcl_NewStringObj(text, -1), TCL_GLOBAL_ONLY);
    s->flags &= ~ZU_SCALE_SETTING_VAR;
    Tcl_DecrRefCount(varName);
}

// ZuScaleSetValue --
//   Rounds and clamps value and makes it the scale's: nothing happens when
//   it is unchanged, unless the scale was never set. invokeCommand asks for
//   -command at the next redisplay; setVar writes the variable.
void ZuScaleSetValue(ZuScale *s, double value, bool setVar, bool invokeCommand) {
    value = ZuScaleRoundToResolution(s, value);
    double lo = std::min(s->fromValue, s->toValue), hi = std::max(s->fromValue, s->toValue);
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    if (s->flags & ZU_SCALE_NEVER_SET) {
        s->flags &= ~ZU_SCALE_NEVER_SET;
    } else if (s->value == value) {
        return;
    }
    s->value = value;
    if (invokeCommand) s->flags |= ZU_SCALE_INVOKE_COMMAND;
    EventuallyRedrawScale(s, ZU_SCALE_REDRAW_SLIDER);
    if (setVar) ScaleSetVariable(s);
}

// ScaleVarProc --
//   The variable's trace. An unset puts the trace back and writes the
//   value again; a write from outside becomes the scale's value (rounded,
//   clamped, and written back when it was out of range), and a value that
//   is no number is replaced by the scale's and the write fails.
char *ScaleVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                   int flags) {
    ZuScale *s = Rec(clientData);
    if (ZuWidgetGone(&s->core)) return nullptr;
    ZuPreserved keep(s);
    if (flags & TCL_TRACE_UNSETS) {
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED) &&
            s->tracedVar != nullptr) {
            Tcl_TraceVar2(interp, Tcl_GetString(s->tracedVar), nullptr,
                          TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, ScaleVarProc,
                          clientData);
            s->flags |= ZU_SCALE_NEVER_SET;
            ScaleSetVariable(s);
        }
        return nullptr;
    }
    if (s->flags & ZU_SCALE_SETTING_VAR) return nullptr;
    // name1 is the name the writer used, which may be a procedure's alias
    // of the variable (upvar): read the global the scale is tied to.
    Tcl_Obj *valueObj = s->tracedVar != nullptr
                            ? Tcl_ObjGetVar2(interp, s->tracedVar, nullptr, TCL_GLOBAL_ONLY)
                            : nullptr;
    double value;
    if (valueObj == nullptr || Tcl_GetDoubleFromObj(nullptr, valueObj, &value) != TCL_OK) {
        ScaleSetVariable(s);
        return const_cast<char *>("can't assign non-numeric value to scale variable");
    }
    s->value = ZuScaleRoundToResolution(s, value);
    ZuScaleSetValue(s, s->value, true, false);
    EventuallyRedrawScale(s, ZU_SCALE_REDRAW_SLIDER);
    return nullptr;
}

// ComputeFormat --
//   The format of every value shown: as many significant digits as
//   -digits asks for, or as the resolution (or a pixel's worth of the
//   range) makes visible, in the shorter of fixed and exponent notation.
void ComputeFormat(ZuScale *s) {
    int mostSig = ZuMostSignificantDigit(s->fromValue, s->toValue);
    int numDigits = s->digits;
    if (numDigits <= 0) {
        int leastSig = 0;
        if (s->resolution > 0) {
            leastSig = ZuDecimalExponent(s->resolution);
        } else {
            double x = std::fabs(s->fromValue - s->toValue);
            if (s->length > 0) x /= s->length;
            if (x > 0) leastSig = ZuDecimalExponent(x);
        }
        numDigits = std::max(1, mostSig - leastSig + 1);
    }
    ZuChooseNumberFormat(mostSig, numDigits, s->format, sizeof s->format);
}

int TextWidth(ZuScale *s, const char *text) {
    return Zu_TextWidth(s->zufont, text, static_cast<int>(strlen(text)));
}

// ComputeScaleGeometry --
//   Lays out label, value, trough and ticks across the orientation and
//   requests the size they need.
void ComputeScaleGeometry(void *recordPtr) {
    ZuScale *s = Rec(recordPtr);
    Zu_Window zuwin = s->core.zuwin;
    if (zuwin == nullptr) return;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(s->zufont, &fm);
    s->fontHeight = fm.linespace + SPACING;
    long long bw = s->borderWidth, inset = s->inset;
    if (!Vertical(s)) {
        long long y = inset, extra = 0;
        if (s->labelLength != 0) {
            s->horizLabelY = static_cast<int>(y + SPACING);
            y += s->fontHeight;
            extra = SPACING;
        }
        if (s->showValue) {
            s->horizValueY = static_cast<int>(y + SPACING);
            y += s->fontHeight;
            extra = SPACING;
        } else {
            s->horizValueY = static_cast<int>(y);
        }
        y += extra;
        s->horizTroughY = static_cast<int>(y);
        y += s->width + 2 * bw;
        if (s->tickInterval != 0) {
            s->horizTickY = static_cast<int>(y + SPACING);
            y += s->fontHeight + SPACING;
        }
        Zu_GeometryRequest(zuwin, ZuClampSize(s->length + 2 * inset), ZuClampSize(y + inset));
    } else {
        long long valuePixels = std::max(TextWidth(s, ZuScaleFormat(s, s->fromValue)),
                                         TextWidth(s, ZuScaleFormat(s, s->toValue)));
        valuePixels = std::min<long long>(valuePixels, maxSize);
        long long x = inset, tickRight, valueRight;
        if (s->tickInterval != 0 && s->showValue) {
            tickRight = x + SPACING + valuePixels;
            valueRight = tickRight + valuePixels + fm.ascent / 2;
            x = valueRight + SPACING;
        } else if (s->tickInterval != 0) {
            tickRight = valueRight = x + SPACING + valuePixels;
            x = tickRight + SPACING;
        } else if (s->showValue) {
            tickRight = x;
            valueRight = x + SPACING + valuePixels;
            x = valueRight + SPACING;
        } else {
            tickRight = valueRight = x;
        }
        s->vertTickRightX = static_cast<int>(tickRight);
        s->vertValueRightX = static_cast<int>(valueRight);
        s->vertTroughX = static_cast<int>(x);
        x += 2 * bw + s->width;
        if (s->labelLength == 0) {
            s->labelVertX = 0;
        } else {
            s->labelVertX = static_cast<int>(x + fm.ascent / 2);
            long long labelWidth = std::min(TextWidth(s, s->label), maxSize);
            x = s->labelVertX + fm.ascent / 2 + labelWidth;
        }
        Zu_GeometryRequest(zuwin, ZuClampSize(x + inset), ZuClampSize(s->length + 2 * inset));
    }
    Zu_SetInternalBorder(zuwin, s->inset);
}

// ScaleWorldChanged --
//   GCs for the trough and the text, the copy GC, the layout; then
//   everything is drawn again.
void ScaleWorldChanged(void *recordPtr) {
    ZuScale *s = Rec(recordPtr);
    Zu_Window zuwin = s->core.zuwin;
    if (zuwin == nullptr) return;
    XGCValues values;
    values.foreground = s->troughColorPtr->pixel;
    GC gc = Zu_GetGC(zuwin, GCForeground, &values);
    if (s->troughGC) Zu_FreeGC(s->core.display, s->troughGC);
    s->troughGC = gc;
    values.foreground = s->textColorPtr->pixel;
    values.font = Zu_FontId(s->zufont);
    gc = Zu_GetGC(zuwin, GCForeground | GCFont, &values);
    if (s->textGC) Zu_FreeGC(s->core.display, s->textGC);
    s->textGC = gc;
    if (s->copyGC == nullptr) {
        values.graphics_exposures = False;
        s->copyGC = Zu_GetGC(zuwin, GCGraphicsExposures, &values);
    }
    s->inset = s->highlightWidth + s->borderWidth;
    ComputeScaleGeometry(s);
    EventuallyRedrawScale(s, ZU_SCALE_REDRAW_ALL);
}

// ScaleApply --
//   The derived state after a change of options: the value read from an
//   existing variable, from, to and the tick interval on the resolution's
//   grid, the format, the value set again (with -command when it changed)
//   and the variable written when it does not show it.
int ScaleApply(void *recordPtr, int mask) {
    ZuScale *s = Rec(recordPtr);
    Tcl_Interp *interp = s->core.interp;
    if (mask & ZU_WIDGET_CREATING) s->flags |= ZU_SCALE_NEVER_SET;
    Tcl_Obj *varName = Variable(s);
    if (varName != nullptr) {
        Tcl_Obj *valueObj = Tcl_ObjGetVar2(interp, varName, nullptr, TCL_GLOBAL_ONLY);
        double value;
        if (valueObj != nullptr && Tcl_GetDoubleFromObj(nullptr, valueObj, &value) == TCL_OK) {
            s->value = ZuScaleRoundToResolution(s, value);
        }
    }
    s->fromValue = ZuScaleRoundToResolution(s, s->fromValue);
    s->toValue = ZuScaleRoundToResolution(s, s->toValue);
    s->tickInterval = ZuScaleRoundToResolution(s, s->tickInterval);
    if ((s->toValue > s->fromValue && s->tickInterval < 0) ||
        (s->toValue < s->fromValue && s->tickInterval > 0)) {
        s->tickInterval = -s->tickInterval;
    }
    // Sizes beyond what a window can be are cut to that, so the sums of
    // the layout stay in range.
    s->borderWidth = std::clamp(s->borderWidth, 0, maxSize);
    s->highlightWidth = std::clamp(s->highlightWidth, 0, maxSize);
    s->width = std::clamp(s->width, 0, maxSize);
    s->length = std::clamp(s->length, 0, maxSize);
    s->sliderLength = std::clamp(s->sliderLength, 0, maxSize);
    ComputeFormat(s);
    s->labelLength = s->label ? static_cast<int>(strlen(s->label)) : 0;
    Zu_SetBackgroundFromBorder(s->core.zuwin, s->bgBorder);
    s->inset = s->highlightWidth + s->borderWidth;

    ZuScaleSetValue(s, s->value, false, true);
    if (ZuWidgetGone(&s->core)) return TCL_OK;
    if (varName != nullptr) {
        Tcl_Obj *valueObj = Tcl_ObjGetVar2(interp, varName, nullptr, TCL_GLOBAL_ONLY);
        double value;
        bool differs =
            valueObj == nullptr || Tcl_GetDoubleFromObj(nullptr, valueObj, &value) != TCL_OK;
        if (!differs) {
            std::string varText = ZuScaleFormat(s, value);
            differs = varText != ZuScaleFormat(s, s->value);
        }
        if (differs) ScaleSetVariable(s);
        if (ZuWidgetGone(&s->core)) return TCL_OK;
    }
    if (ZuWidgetTraceVariable(s, &s->tracedVar, varName, ScaleVarProc) != TCL_OK) {
        return TCL_ERROR;
    }
    ScaleWorldChanged(s);
    return TCL_OK;
}

// The standard events need the scale's own redraw bits too.
int ScaleEvent(void *recordPtr, XEvent *eventPtr) {
    ZuScale *s = Rec(recordPtr);
    switch (eventPtr->type) {
    case Expose:
    case ConfigureNotify:
    case FocusIn:
    case FocusOut: s->flags |= ZU_SCALE_REDRAW_ALL; break;
    default: break;
    }
    return 0;
}

void ScaleRelease(void *recordPtr) {
    ZuScale *s = Rec(recordPtr);
    ZuWidgetTraceVariable(s, &s->tracedVar, nullptr, ScaleVarProc);
}

void FreeScale(void *recordPtr) {
    ZuScale *s = Rec(recordPtr);
    Display *display = s->core.display;
    if (s->troughGC) Zu_FreeGC(display, s->troughGC);
    if (s->textGC) Zu_FreeGC(display, s->textGC);
    if (s->copyGC) Zu_FreeGC(display, s->copyGC);
    if (s->valueBuf) ZuFree(s->valueBuf);
}

// ScalePixelToValue --
//   The value whose slider centre lies at the point (the current value
//   when the slider fills the trough).
double ScalePixelToValue(ZuScale *s, int x, int y) {
    int range = PixelRange(s);
    if (range <= 0) return s->value;
    double coordinate = Vertical(s) ? y : x;
    double f = (coordinate - s->sliderLength / 2 - s->inset - s->borderWidth) / range;
    f = std::clamp(f, 0.0, 1.0);
    // Weighted this way the sum stays finite for any finite from and to.
    double value = (1 - f) * s->fromValue + f * s->toValue;
    return ZuScaleRoundToResolution(s, value);
}

// ScaleElement --
//   The part of the scale at a point: "trough1" before the slider,
//   "slider", "trough2" after it, or "" outside the trough.
const char *ScaleElement(ZuScale *s, int x, int y) {
    Zu_Window zuwin = s->core.zuwin;
    int along, across, acrossStart;
    int extent = Vertical(s) ? Zu_Height(zuwin) : Zu_Width(zuwin);
    if (Vertical(s)) {
        along = y;
        across = x;
        acrossStart = s->vertTroughX;
    } else {
        along = x;
        across = y;
        acrossStart = s->horizTroughY;
    }
    if (across < acrossStart || across >= acrossStart + 2 * s->borderWidth + s->width) return "";
    if (along < s->inset || along >= extent - s->inset) return "";
    int sliderFirst = ZuScaleValueToPixel(s, s->value) - s->sliderLength / 2;
    if (along < sliderFirst) return "trough1";
    if (along < sliderFirst + s->sliderLength) return "slider";
    return "trough2";
}

int GetPoint(Tcl_Interp *interp, Tcl_Obj *const objv[], int *xPtr, int *yPtr) {
    if (Tcl_GetIntFromObj(interp, objv[0], xPtr) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[1], yPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

int CoordsCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuScale *s = Rec(recordPtr);
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "coords ?value?");
        return TCL_ERROR;
    }
    double value = s->value;
    if (objc == 3 && Tcl_GetDoubleFromObj(interp, objv[2], &value) != TCL_OK) return TCL_ERROR;
    int x, y;
    if (Vertical(s)) {
        x = s->vertTroughX + s->width / 2 + s->borderWidth;
        y = ZuScaleValueToPixel(s, value);
    } else {
        x = ZuScaleValueToPixel(s, value);
        y = s->horizTroughY + s->width / 2 + s->borderWidth;
    }
    Tcl_Obj *point[2] = {Tcl_NewIntObj(x), Tcl_NewIntObj(y)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, point));
    return TCL_OK;
}

int GetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuScale *s = Rec(recordPtr);
    if (objc != 2 && objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "get ?x y?");
        return TCL_ERROR;
    }
    double value = s->value;
    if (objc == 4) {
        int x, y;
        if (GetPoint(interp, objv + 2, &x, &y) != TCL_OK) return TCL_ERROR;
        value = ScalePixelToValue(s, x, y);
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(ZuScaleFormat(s, value), -1));
    return TCL_OK;
}

int IdentifyCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuScale *s = Rec(recordPtr);
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "identify x y");
        return TCL_ERROR;
    }
    int x, y;
    if (GetPoint(interp, objv + 2, &x, &y) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(ScaleElement(s, x, y), -1));
    return TCL_OK;
}

int SetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuScale *s = Rec(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "set value");
        return TCL_ERROR;
    }
    double value;
    if (Tcl_GetDoubleFromObj(interp, objv[2], &value) != TCL_OK) return TCL_ERROR;
    if (s->state != ZU_SCALE_DISABLED) ZuScaleSetValue(s, value, true, true);
    return TCL_OK;
}

const ZuWidgetCommand scaleCommands[] = {
    {"coords", CoordsCmd}, {"get", GetCmd},    {"identify", IdentifyCmd},
    {"set", SetCmd},       {nullptr, nullptr},
};

const ZuWidgetClass scaleClass = {
    .className = "Scale",
    .recordSize = sizeof(ZuScale),
    .optionSpecs = scaleOptSpec,
    .commands = scaleCommands,
    .highlightOffset = S(highlightWidth),
    .applyProc = ScaleApply,
    .displayProc = ZuDisplayScale,
    .worldChangedProc = ScaleWorldChanged,
    .resizedProc = ComputeScaleGeometry,
    .eventProc = ScaleEvent,
    .releaseProc = ScaleRelease,
    .freeProc = FreeScale,
};

}  // namespace

const char *ZuScaleFormat(ZuScale *s, double value) {
    ZuFormatNumber(s->format, value, &s->valueBuf, &s->valueBufSize);
    return s->valueBuf;
}

int ZuScaleToInt(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

double ZuScaleRoundToResolution(ZuScale *s, double value) {
    double r = s->resolution;
    if (!(r > 0) || !std::isfinite(r)) return value;
    double q = value / r;
    if (!std::isfinite(q)) return value;
    double n = std::floor(q);
    if (value - n * r >= r / 2) n += 1;
    double rounded = n * r;
    return std::isfinite(rounded) ? rounded : value;
}

int ZuScaleValueToPixel(ZuScale *s, double value) {
    int range = PixelRange(s);
    double y = 0;
    if (s->toValue != s->fromValue) {
        y = std::floor((value - s->fromValue) * range / (s->toValue - s->fromValue) + 0.5);
        if (std::isnan(y)) y = 0;
        y = std::clamp(y, 0.0, static_cast<double>(std::max(range, 0)));
    }
    return ZuScaleToInt(y) + s->sliderLength / 2 + s->inset + s->borderWidth;
}

int Zu_ScaleObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&scaleClass, interp, objc, objv);
}
