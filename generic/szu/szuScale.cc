// szuScale.cc -- the themed scale: a slider in a trough over the range
// -from .. -to. "set" moves it (within the range) and runs -command with
// the new value; "get" and "coords" turn pixels into values and back for
// the class bindings, which do the dragging, stepping and keys. -value
// may be linked to a -variable.

#include "szu/szuMiscInt.h"

namespace {

// Type masks beyond the core's.
constexpr int VALUE_CHANGED = 0x100;
// ScaleConfigure relinks the variable only when this bit is set, so other option changes leave the
// trace as it is.
constexpr int VARIABLE_CHANGED = 0x200;
constexpr int STATE_CHANGED = 0x400;

// SZU_CORE_OFF names no record type, so the offsets of the shared options hold only while core
// keeps the same place in each widget's record.
struct Scale {
    WidgetCore core;
    Tcl_Obj *commandObj;
    Tcl_Obj *fromObj;
    Tcl_Obj *toObj;
    SzuLinkedValue value;  // -value and -variable
    Tcl_Obj *orientObj;
    Tcl_Obj *lengthObj;
    Tcl_Obj *stateObj;
};

#define SC_OFF(field) static_cast<int>(offsetof(Scale, field))

// A new -from or -to sets no bit here, so ScaleConfigure does not pull a stored -value into the
// new range. Fraction keeps the slider inside the trough in that case.
const Zu_OptionSpec ScaleOptionSpecs[] = {
    {ZU_OPTION_STRING, "-command", "command", "Command", "", SC_OFF(commandObj), -1, 0, nullptr, 0},
    {ZU_OPTION_DOUBLE, "-from", "from", "From", "0", SC_OFF(fromObj), -1, 0, nullptr, 0},
    {ZU_OPTION_DOUBLE, "-to", "to", "To", "1.0", SC_OFF(toObj), -1, 0, nullptr, 0},
    {ZU_OPTION_DOUBLE, "-value", "value", "Value", "0", SC_OFF(value.valueObj), -1, 0, nullptr,
     VALUE_CHANGED},
    {ZU_OPTION_STRING, "-variable", "variable", "Variable", "", SC_OFF(value.variableObj), -1,
     ZU_OPT_NULL_OK, nullptr, VARIABLE_CHANGED},
    {ZU_OPTION_STRING_TABLE, "-orient", "orient", "Orient", "horizontal", SC_OFF(orientObj), -1, 0,
     szuOrientStrings, SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-length", "length", "Length", "100", SC_OFF(lengthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-state", "state", "State", "normal", SC_OFF(stateObj), -1, 0, nullptr,
     STATE_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Scale *AsScale(void *recordPtr) { return static_cast<Scale *>(recordPtr); }

int Orient(Scale *sc) { return SzuOrientOf(sc->orientObj); }
double From(Scale *sc) { return SzuDoubleValue(sc->fromObj, 0.0); }
double To(Scale *sc) { return SzuDoubleValue(sc->toObj, 1.0); }
double Value(Scale *sc) { return SzuDoubleValue(sc->value.valueObj, 0.0); }

// The value's place in the range, 0 at -from and 1 at -to.
double Fraction(Scale *sc, double value) {
    double from = From(sc), to = To(sc);
    // Equal ends would divide by zero, and infinite ends give no usable length, so the slider
    // rests at the -from end.
    if (to == from || !std::isfinite(to - from)) return 0.0;
    // The signs cancel when -from is above -to: from 10 to 0, the value 7.5 gives -2.5 / -10 =
    // 0.25.
    double f = (value - from) / (to - from);
    // A NaN would pass through std::clamp and then be cast to int in CentreFor, which is
    // undefined. An infinite value also ends up at 0, not at 1.
    return std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
}

double ClampToRange(Scale *sc, double value) {
    // std::clamp needs its bounds in order, and -from may be the larger end: from 10 to 0 gives lo
    // 0 and hi 10.
    double lo = std::min(From(sc), To(sc)), hi = std::max(From(sc), To(sc));
    return std::clamp(value, lo, hi);
}

// Trace callback that ScaleConfigure hands to SzuLinkVariable; it redraws only when
// SzuValueFromVariable reports true.
void VariableChanged(void *clientData, const char *value) {
    Scale *sc = AsScale(clientData);
    if (SzuValueFromVariable(&sc->core, &sc->value, value)) SzuRedisplayWidget(&sc->core);
}

// The trace carries a pointer to this record, so the link must go before the record does.
void ScaleCleanup(void *recordPtr) { SzuUnlinkVariable(&AsScale(recordPtr)->value); }

int ScaleConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Scale *sc = AsScale(recordPtr);
    Szu_TraceHandle *oldTrace = nullptr;
    bool relink = (mask & VARIABLE_CHANGED) != 0;
    // The new link comes first while the old trace is kept in oldTrace, because SzuCoreConfigure
    // may still fail and the old link would then be needed.
    if (relink &&
        SzuLinkVariable(interp, recordPtr, &sc->value, VariableChanged, &oldTrace) != TCL_OK) {
        return TCL_ERROR;
    }
    int code = SzuCoreConfigure(interp, recordPtr, mask);
    // This must run on failure too: the last argument tells whether the new link or the old one is
    // to stay.
    if (relink) SzuLinkDone(&sc->value, oldTrace, code == TCL_OK);
    if (code == TCL_OK && (mask & STATE_CHANGED)) SzuCheckStateOption(&sc->core, sc->stateObj);
    return code;
}

int ScalePostConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Scale *sc = AsScale(recordPtr);
    // At creation the variable, when it exists, has the last word.
    bool valueGiven = (mask & VALUE_CHANGED) && mask != ~0;
    // A mask of ~0 also has VALUE_CHANGED set, so creation is told apart by the whole mask and not
    // by that bit.
    return SzuSyncVariable(interp, &sc->core, &sc->value, valueGiven);
}

Szu_Layout ScaleGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    return SzuWidgetGetOrientedLayout(interp, theme, recordPtr, AsScale(recordPtr)->orientObj);
}

// The layout's size, at least -length long.
int ScaleSize(void *recordPtr, int *widthPtr, int *heightPtr) {
    Scale *sc = AsScale(recordPtr);
    if (!SzuWidgetSize(recordPtr, widthPtr, heightPtr)) return 0;
    // 100 stands in when -length can't be read as pixels; the clamp keeps negative or huge lengths
    // out of the size request.
    int length = std::clamp(SzuPixelsValue(sc->core.zuwin, sc->lengthObj, 100), 0, 32767);
    // A reference to the dimension along the orientation, so the other one keeps the layout's
    // size. With a layout 120 long and -length 100, the result stays 120.
    int &along = Orient(sc) == ZU_ORIENT_VERTICAL ? *heightPtr : *widthPtr;
    along = std::max(along, length);
    return 1;
}

// Where the slider travels: inside the trough, its centre from
// start + sliderLength / 2 to start + length - sliderLength / 2.
struct Track {
    Szu_Element slider;
    Szu_Box room;  // the trough's inside
    int start, length, sliderLength;
};

// Fills the track from the trough's region and the slider's requested size, not from the slider's
// parcel, which ScaleDoLayout overwrites. It returns false, with the track not to be used, when
// there is no layout or no slider in it.
bool FindTrack(Scale *sc, Track *t) {
    Szu_Layout layout = sc->core.layout;
    if (layout == nullptr) return false;
    t->slider = Szu_FindElement(layout, "slider");
    if (t->slider == nullptr) return false;
    int orient = Orient(sc);
    t->room = Szu_ClientRegion(layout, "trough");
    t->start = orient == ZU_ORIENT_VERTICAL ? t->room.y : t->room.x;
    t->length = std::max(0, SzuAlong(t->room, orient));
    int w, h;
    Szu_LayoutNodeReqSize(layout, t->slider, &w, &h);
    // A slider longer than the trough is cut to it, so length - sliderLength is never negative.
    t->sliderLength = std::clamp(orient == ZU_ORIENT_VERTICAL ? h : w, 0, t->length);
    return true;
}

// The slider's centre along the orientation for a value.
int CentreFor(Scale *sc, const Track &t, double value) {
    // Adding 0.5 before the cast rounds to the nearest pixel. With start 2, length 100, a slider
    // of 20 and a fraction of 0.25, the centre is 2 + 10 + 20 = 32.
    return t.start + t.sliderLength / 2 +
           static_cast<int>((t.length - t.sliderLength) * Fraction(sc, value) + 0.5);
}

void ScaleDoLayout(void *recordPtr) {
    Scale *sc = AsScale(recordPtr);
    // The shared layout must run first: it places the trough that FindTrack measures and the
    // parcel that gives the slider its extent across the track.
    SzuWidgetDoLayout(recordPtr);
    Track t;
    if (!FindTrack(sc, &t)) return;
    Szu_Box parcel = Szu_ElementParcel(t.slider);
    // Takes off the same truncated half that CentreFor added, so an odd slider length causes no
    // shift of a pixel.
    int first = CentreFor(sc, t, Value(sc)) - t.sliderLength / 2;
    Szu_Box box = Orient(sc) == ZU_ORIENT_VERTICAL
                      ? Szu_MakeBox(parcel.x, first, parcel.width, t.sliderLength)
                      : Szu_MakeBox(first, parcel.y, t.sliderLength, parcel.height);
    Szu_PlaceElement(sc->core.layout, t.slider, box);
}

// PlacedTrack --
//   The track as the window's present size puts it.
bool PlacedTrack(Scale *sc, Track *t) {
    if (sc->core.layout == nullptr) return false;
    // A command may come before any drawing or after a resize, so the layout is placed again
    // before it is measured.
    ScaleDoLayout(sc);
    return FindTrack(sc, t);
}

// "get ?x y?": the value, or the value the slider would have centred at
// the point.
int GetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scale *sc = AsScale(recordPtr);
    if (objc != 2 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "?x y?");
        return TCL_ERROR;
    }
    if (objc == 2) {
        Tcl_SetObjResult(interp, Tcl_NewDoubleObj(Value(sc)));
        return TCL_OK;
    }
    int x, y;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // This is the answer when there is no track or when the slider fills the trough and has no
    // travel to divide by.
    double value = From(sc);
    Track t;
    if (PlacedTrack(sc, &t) && t.length > t.sliderLength) {
        int p = Orient(sc) == ZU_ORIENT_VERTICAL ? y : x;
        // The inverse of CentreFor: with start 2, length 100 and a slider of 20, pixel 32 gives
        // (32 - 2 - 10) / 80 = 0.25. Points beyond the travel clamp to an end of the range.
        double f =
            static_cast<double>(p - t.start - t.sliderLength / 2) / (t.length - t.sliderLength);
        value = From(sc) + std::clamp(f, 0.0, 1.0) * (To(sc) - From(sc));
    }
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(value));
    return TCL_OK;
}

// "coords ?value?": the point of the slider's centre for the value.
int CoordsCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scale *sc = AsScale(recordPtr);
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?value?");
        return TCL_ERROR;
    }
    double value = Value(sc);
    // A value outside the range is accepted; Fraction clamps it, so the point is that of the
    // nearer end.
    if (objc == 3 && Tcl_GetDoubleFromObj(interp, objv[2], &value) != TCL_OK) return TCL_ERROR;
    int x = 0, y = 0;
    Track t;
    if (PlacedTrack(sc, &t)) {
        int centre = CentreFor(sc, t, value);
        if (Orient(sc) == ZU_ORIENT_VERTICAL) {
            x = t.room.x + t.room.width / 2;
            y = centre;
        } else {
            x = centre;
            y = t.room.y + t.room.height / 2;
        }
    }
    Tcl_Obj *point[2] = {Tcl_NewIntObj(x), Tcl_NewIntObj(y)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, point));
    return TCL_OK;
}

// "set value": the value (within the range) is stored, written to the
// variable, and -command runs at global level with it appended.
int SetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scale *sc = AsScale(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "value");
        return TCL_ERROR;
    }
    double value;
    if (Tcl_GetDoubleFromObj(interp, objv[2], &value) != TCL_OK) return TCL_ERROR;
    // The number is parsed before this test, so a bad one is an error even when disabled; a good
    // one is silently ignored, with no change and no -command.
    if (sc->core.state & SZU_STATE_DISABLED) return TCL_OK;
    // From here on the clamped number is used, so "set 12" in a range of 0 to 10 stores 10 and
    // passes 10 to -command.
    value = ClampToRange(sc, value);
    if (SzuSetLinkedValue(interp, &sc->core, &sc->value, value) != TCL_OK) return TCL_ERROR;
    SzuRedisplayWidget(&sc->core);
    if (sc->commandObj == nullptr || Tcl_GetString(sc->commandObj)[0] == '\0') return TCL_OK;
    // The copy keeps the appended value out of the option's own object, and the reference keeps
    // the script alive if it reconfigures -command or destroys the widget. For the same reason sc
    // is not touched after the evaluation.
    Tcl_Obj *script = Tcl_DuplicateObj(sc->commandObj);
    Tcl_IncrRefCount(script);
    // The append fails when -command is not a proper list; the error is returned, but the new
    // value is already stored.
    int code = Tcl_ListObjAppendElement(interp, script, Tcl_NewDoubleObj(value));
    if (code == TCL_OK) code = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(script);
    return code;
}

const Szu_Ensemble scaleCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"coords", CoordsCommand, nullptr},
    {"get", GetCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"set", SetCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

WidgetSpec scaleWidgetSpec = {
    "SScale",          sizeof(Scale), ScaleOptionSpecs, scaleCommands,
    SzuNullInitialize, ScaleCleanup,  ScaleConfigure,   ScalePostConfigure,
    ScaleGetLayout,    ScaleSize,     ScaleDoLayout,    SzuWidgetDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

// ScaleDoLayout moves the slider from where packing puts it. FindTrack looks up "trough" and
// "slider" for both orientations, so those last name parts must stay.
SZU_LAYOUT_TABLE(scaleLayouts)
SZU_LAYOUT_NAMED("Horizontal.SScale")
SZU_GROUP("Horizontal.Scale.focus", ALL,
          SZU_GROUP("Horizontal.Scale.trough", ALL,
                    SZU_NODE("Horizontal.Scale.slider", SZU_PACK_LEFT)))
SZU_LAYOUT_NAMED("Vertical.SScale")
SZU_GROUP("Vertical.Scale.focus", ALL,
          SZU_GROUP("Vertical.Scale.trough", ALL, SZU_NODE("Vertical.Scale.slider", SZU_PACK_TOP)))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuScale_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), scaleLayouts);
    // The spec is passed by pointer as client data; it is static, so no delete procedure is
    // needed.
    Tcl_CreateObjCommand(interp, "::szu::scale", SzuWidgetConstructorObjCmd, &scaleWidgetSpec,
                         nullptr);
}
