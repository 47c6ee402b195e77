// szuProgressbar.cc -- the themed progress bar. In determinate mode the
// bar fills the part -value / -maximum of the trough; in indeterminate
// mode a bar of the theme's size runs back and forth, once along the
// trough for every -maximum units of -value. "start" steps the value on
// a timer, "step" by hand; -value may be linked to a -variable.

#include "szu/szuMiscInt.h"

namespace {

// The order must match modeStrings, because Mode returns the index of the matching string as one
// of these values.
enum : int { MODE_DETERMINATE, MODE_INDETERMINATE };
const char *const modeStrings[] = {"determinate", "indeterminate", nullptr};

constexpr int kDefaultInterval = 50;  // milliseconds between timer steps

// Type masks beyond the core's.
constexpr int VALUE_CHANGED = 0x100;
// Tells ProgressbarConfigure that -variable was set and has to be linked again.
constexpr int VARIABLE_CHANGED = 0x200;

struct Progressbar {
    WidgetCore core;
    Tcl_Obj *orientObj;
    Tcl_Obj *lengthObj;
    Tcl_Obj *modeObj;
    Tcl_Obj *maximumObj;
    Tcl_Obj *phaseObj;
    SzuLinkedValue value;  // -value and -variable
    Tcl_TimerToken timer;  // pending step of "start", or NULL
    // Milliseconds, set by "start" to at least 1 and used again each time TimerStep rearms the
    // timer.
    int interval;
};

#define PB_OFF(field) static_cast<int>(offsetof(Progressbar, field))

// The internal offsets are all -1, so the record keeps just the Tcl objects and the code converts
// them to numbers where it needs them.
const Zu_OptionSpec ProgressbarOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-orient", "orient", "Orient", "horizontal", PB_OFF(orientObj), -1, 0,
     szuOrientStrings, SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-length", "length", "Length", "100", PB_OFF(lengthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING_TABLE, "-mode", "mode", "ProgressMode", "determinate", PB_OFF(modeObj), -1, 0,
     modeStrings, 0},
    {ZU_OPTION_DOUBLE, "-maximum", "maximum", "Maximum", "100", PB_OFF(maximumObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_DOUBLE, "-value", "value", "Value", "0.0", PB_OFF(value.valueObj), -1, 0, nullptr,
     VALUE_CHANGED},
    {ZU_OPTION_STRING, "-variable", "variable", "Variable", "", PB_OFF(value.variableObj), -1,
     ZU_OPT_NULL_OK, nullptr, VARIABLE_CHANGED},
    {ZU_OPTION_INT, "-phase", "phase", "Phase", "0", PB_OFF(phaseObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Progressbar *AsBar(void *recordPtr) { return static_cast<Progressbar *>(recordPtr); }

// Without an interpreter a failed lookup leaves no message, and mode then keeps its determinate
// default.
int Mode(Progressbar *pb) {
    int mode = MODE_DETERMINATE;
    if (pb->modeObj) Tcl_GetIndexFromObj(nullptr, pb->modeObj, modeStrings, "mode", 0, &mode);
    return mode;
}

// Callback of the trace on the linked variable. It redraws when SzuValueFromVariable reports a
// nonzero result.
void VariableChanged(void *clientData, const char *value) {
    Progressbar *pb = AsBar(clientData);
    if (SzuValueFromVariable(&pb->core, &pb->value, value)) SzuRedisplayWidget(&pb->core);
}

// Clearing the token makes a repeated call harmless and tells TimerStep that nothing is pending.
void StopTimer(Progressbar *pb) {
    if (pb->timer) Tcl_DeleteTimerHandler(pb->timer);
    pb->timer = nullptr;
}

// The pending timer holds a pointer to this record, so it has to be cancelled before the record
// goes away.
void ProgressbarCleanup(void *recordPtr) {
    Progressbar *pb = AsBar(recordPtr);
    StopTimer(pb);
    SzuUnlinkVariable(&pb->value);
}

// Links the new variable before the core is configured, so that a bad one fails early. The
// previous trace is held in oldTrace until the core's outcome is known, and SzuLinkDone is then
// told whether the change stands.
int ProgressbarConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Progressbar *pb = AsBar(recordPtr);
    Szu_TraceHandle *oldTrace = nullptr;
    bool relink = (mask & VARIABLE_CHANGED) != 0;
    if (relink &&
        SzuLinkVariable(interp, recordPtr, &pb->value, VariableChanged, &oldTrace) != TCL_OK) {
        return TCL_ERROR;
    }
    int code = SzuCoreConfigure(interp, recordPtr, mask);
    if (relink) SzuLinkDone(&pb->value, oldTrace, code == TCL_OK);
    return code;
}

int ProgressbarPostConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Progressbar *pb = AsBar(recordPtr);
    // At creation the variable, when it exists, has the last word.
    bool valueGiven = (mask & VALUE_CHANGED) && mask != ~0;
    // At creation the mask is ~0, which has the VALUE_CHANGED bit set too, hence the extra test.
    // Later, a configure that names -value counts as giving one.
    return SzuSyncVariable(interp, &pb->core, &pb->value, valueGiven);
}

Szu_Layout ProgressbarGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    return SzuWidgetGetOrientedLayout(interp, theme, recordPtr, AsBar(recordPtr)->orientObj);
}

// The layout's size, at least -length long.
int ProgressbarSize(void *recordPtr, int *widthPtr, int *heightPtr) {
    Progressbar *pb = AsBar(recordPtr);
    if (!SzuWidgetSize(recordPtr, widthPtr, heightPtr)) return 0;
    int length = std::clamp(SzuPixelsValue(pb->core.zuwin, pb->lengthObj, 100), 0, 32767);
    // A reference to the caller's width or height, so the next line updates the result in place.
    // With -length 100, a layout 60 long becomes 100 and one 120 long stays 120.
    int &along = SzuOrientOf(pb->orientObj) == ZU_ORIENT_VERTICAL ? *heightPtr : *widthPtr;
    along = std::max(along, length);
    return 1;
}

// ProgressbarDoLayout --
//   The bar gets its share of the trough: from the start (the bottom when
//   vertical) in determinate mode, a moving block in indeterminate mode.
void ProgressbarDoLayout(void *recordPtr) {
    Progressbar *pb = AsBar(recordPtr);
    // The general layout has to run first: it settles the trough, whose inner region is read
    // below, and the bar's box is then replaced.
    SzuWidgetDoLayout(recordPtr);
    Szu_Layout layout = pb->core.layout;
    if (layout == nullptr) return;
    Szu_Element bar = Szu_FindElement(layout, "pbar");
    if (bar == nullptr) return;
    Szu_Box trough = Szu_ClientRegion(layout, "trough");
    int orient = SzuOrientOf(pb->orientObj);
    bool vertical = orient == ZU_ORIENT_VERTICAL;
    int room = std::max(0, SzuAlong(trough, orient));
    double maximum = SzuDoubleValue(pb->maximumObj, 100.0);
    double value = SzuDoubleValue(pb->value.valueObj, 0.0);
    int start = 0, length = 0;
    if (Mode(pb) == MODE_DETERMINATE) {
        // A maximum of zero or less gives an empty bar, and values outside the range stop at its
        // ends. With value 25, maximum 100 and 200 pixels of room, the bar is 50 long; a vertical
        // one starts at 150 and so grows upwards.
        double fraction = maximum > 0 ? std::clamp(value / maximum, 0.0, 1.0) : 0.0;
        length = static_cast<int>(room * fraction + 0.5);
        start = vertical ? room - length : 0;
    } else {
        int reqWidth, reqHeight;
        Szu_LayoutNodeReqSize(layout, bar, &reqWidth, &reqHeight);
        // At least one pixel long, but no longer than the trough. The inner max keeps the upper
        // bound from falling below the lower one when there is no room.
        length = std::clamp(vertical ? reqHeight : reqWidth, 1, std::max(1, room));
        // Back and forth: one way for every -maximum units.
        double t = 0.0;
        if (maximum > 0 && std::isfinite(value)) {
            // f runs from 0 up to 2 over a full round trip, and its second half is mirrored. With
            // value 150 and maximum 100, f is 1.5 and t is 0.5, on the way back; a 40 pixel block
            // in 200 pixels of room then starts at 80.
            double f = std::fmod(std::fabs(value), 2 * maximum) / maximum;
            t = f <= 1.0 ? f : 2.0 - f;
        }
        start = static_cast<int>((room - length) * t + 0.5);
    }
    Szu_Box box = vertical ? Szu_MakeBox(trough.x, trough.y + start, trough.width, length)
                           : Szu_MakeBox(trough.x + start, trough.y, length, trough.height);
    Szu_PlaceElement(layout, bar, box);
}

// Step --
//   Adds amount to the value (wrapping at -maximum in determinate mode)
//   and advances -phase while the bar shows progress.
int Step(Tcl_Interp *interp, Progressbar *pb, double amount) {
    double maximum = SzuDoubleValue(pb->maximumObj, 100.0);
    double value = SzuDoubleValue(pb->value.valueObj, 0.0) + amount;
    bool determinate = Mode(pb) == MODE_DETERMINATE;
    // Checked before anything is stored, so an infinite or NaN sum leaves both -value and -phase
    // as they were.
    if (!std::isfinite(value)) {
        return ZuError(interp, {"SZU", "VALUE", "RANGE"}, "value out of range");
    }
    // 95 plus 10 with maximum 100 becomes 5, and exactly 100 becomes 0. Indeterminate values may
    // keep growing, since ProgressbarDoLayout folds them itself.
    if (determinate && maximum > 0 && value >= maximum) value = std::fmod(value, maximum);
    // A value that wrapped to exactly 0 does not advance the phase.
    if (value > 0 && (!determinate || value < maximum)) {
        Tcl_Obj *phase = Tcl_NewIntObj(SzuIntValue(pb->phaseObj, 0) + 1);
        // The record needs its own reference, as a new Tcl object starts with a count of zero.
        Tcl_IncrRefCount(phase);
        if (pb->phaseObj) Tcl_DecrRefCount(pb->phaseObj);
        pb->phaseObj = phase;
    }
    int code = SzuSetLinkedValue(interp, &pb->core, &pb->value, value);
    SzuRedisplayWidget(&pb->core);
    return code;
}

void TimerStep(ClientData clientData) {
    Progressbar *pb = AsBar(clientData);
    // A Tcl timer handler fires once, so this token is spent and must not reach StopTimer.
    pb->timer = nullptr;
    Tcl_Interp *interp = pb->core.interp;
    // Setting the linked variable can run scripts that destroy the widget. This keeps the record
    // readable for the flag test after Step.
    ZuPreserved keep(pb);
    if (Step(interp, pb, 1.0) != TCL_OK) {
        // A variable that refuses the value stops the animation.
        Tcl_AddErrorInfo(interp, "\n    (stepping a progressbar)");
        Tcl_BackgroundException(interp, TCL_ERROR);
        return;
    }
    // A timer already present here was set by a "start" run from a script during Step; adding
    // another would make the bar step twice as often.
    if (!(pb->core.flags & SZU_WIDGET_DESTROYED) && pb->timer == nullptr) {
        pb->timer = Tcl_CreateTimerHandler(pb->interval, TimerStep, pb);
    }
}

int StartCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Progressbar *pb = AsBar(recordPtr);
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?interval?");
        return TCL_ERROR;
    }
    int interval = kDefaultInterval;
    // Parsed before the old timer is stopped, so a bad interval leaves a running animation alone.
    if (objc == 3 && Tcl_GetIntFromObj(interp, objv[2], &interval) != TCL_OK) return TCL_ERROR;
    StopTimer(pb);
    // Zero and negative intervals become 1 millisecond.
    pb->interval = std::max(1, interval);
    pb->timer = Tcl_CreateTimerHandler(pb->interval, TimerStep, pb);
    return TCL_OK;
}

int StopCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, nullptr);
        return TCL_ERROR;
    }
    // The value and phase stay where they are, so a later "start" carries on from there.
    StopTimer(AsBar(recordPtr));
    return TCL_OK;
}

int StepCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?amount?");
        return TCL_ERROR;
    }
    // The same amount as a timer step. A negative amount moves the value back, and a determinate
    // bar below zero is drawn empty.
    double amount = 1.0;
    if (objc == 3 && Tcl_GetDoubleFromObj(interp, objv[2], &amount) != TCL_OK) return TCL_ERROR;
    return Step(interp, AsBar(recordPtr), amount);
}

const Szu_Ensemble progressbarCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"start", StartCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {"step", StepCommand, nullptr},
    {"stop", StopCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

WidgetSpec progressbarWidgetSpec = {
    "SProgressbar",       sizeof(Progressbar), ProgressbarOptionSpecs, progressbarCommands,
    SzuNullInitialize,    ProgressbarCleanup,  ProgressbarConfigure,   ProgressbarPostConfigure,
    ProgressbarGetLayout, ProgressbarSize,     ProgressbarDoLayout,    SzuWidgetDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

// ProgressbarDoLayout finds the elements as "pbar" and "trough", so a theme's layout needs those
// names for the bar to move. The packing side matters little, because the bar's box is set again
// there.
SZU_LAYOUT_TABLE(progressbarLayouts)
SZU_LAYOUT_NAMED("Horizontal.SProgressbar")
SZU_GROUP("Horizontal.Progressbar.trough", ALL,
          SZU_NODE("Horizontal.Progressbar.pbar", SZU_PACK_LEFT | SZU_FILL_Y))
SZU_LAYOUT_NAMED("Vertical.SProgressbar")
SZU_GROUP("Vertical.Progressbar.trough", ALL,
          SZU_NODE("Vertical.Progressbar.pbar", SZU_PACK_BOTTOM | SZU_FILL_X))
SZU_LAYOUT_TABLE_END

}  // namespace

// The widget spec is passed as the command's client data, so it must outlive the command; it is
// static for that reason.
void SzuProgressbar_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), progressbarLayouts);
    Tcl_CreateObjCommand(interp, "::szu::progressbar", SzuWidgetConstructorObjCmd,
                         &progressbarWidgetSpec, nullptr);
}
