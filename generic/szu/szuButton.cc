// szuButton.cc -- the themed label, button, checkbutton, radiobutton and
// menubutton: a shared base part (text, text variable, image, compound,
// padding, -state) and each widget's own options, hooks and "invoke".
//
// The behaviour on input lives in the script library's class bindings;
// this file provides the state changes, the variable traces that keep a
// check or radio button in line with its variable, and invoking.

#include "szu/szuInt.h"

namespace {

// Type masks beyond the core's.
constexpr int STATE_CHANGED = 0x100;
constexpr int DEFAULTSTATE_CHANGED = 0x200;

// The options shared by all the widgets here. The Tcl_Obj fields are filled through the option
// table; the trace and the image spec are not options but are made by BaseConfigure from
// -textvariable and -image and released by BaseCleanup.
struct BasePart {
    Tcl_Obj *textObj;
    Tcl_Obj *textVariableObj;
    Tcl_Obj *underlineObj;
    Tcl_Obj *widthObj;
    Szu_TraceHandle *textVariableTrace;
    Szu_ImageSpec *imageSpec;
    Tcl_Obj *imageObj;
    Tcl_Obj *compoundObj;
    Tcl_Obj *paddingObj;
    Tcl_Obj *stateObj;
};

// The common head of the widget records: each later widget struct starts with core and base in
// this order, so its pointer can be read as a Base and the offsets from BASE_OFF hold for it too.
// Putting a field ahead of these two would break the option table and the Base hooks.
struct Base {
    WidgetCore core;
    BasePart base;
};

#define BASE_OFF(field) static_cast<int>(offsetof(Base, base.field))

// The last field of an option entry is the mask bit handed to the configure hooks when that option
// changes. The end entry names the table to go on with, so the chain runs from a widget's own
// table through this one to the core's.
const Zu_OptionSpec BaseOptionSpecs[] = {
    {ZU_OPTION_STRING, "-text", "text", "Text", "", BASE_OFF(textObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-textvariable", "textVariable", "Variable", "", BASE_OFF(textVariableObj),
     -1, ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_INT, "-underline", "underline", "Underline", "-1", BASE_OFF(underlineObj), -1, 0,
     nullptr, 0},
    {ZU_OPTION_STRING, "-width", "width", "Width", nullptr, BASE_OFF(widthObj), -1, ZU_OPT_NULL_OK,
     nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-image", "image", "Image", nullptr, BASE_OFF(imageObj), -1, ZU_OPT_NULL_OK,
     nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING_TABLE, "-compound", "compound", "Compound", "none", BASE_OFF(compoundObj), -1,
     0, szuCompoundStrings, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-padding", "padding", "Pad", nullptr, BASE_OFF(paddingObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-state", "state", "State", "normal", BASE_OFF(stateObj), -1, 0, nullptr,
     STATE_CHANGED},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Base *AsBase(void *recordPtr) { return static_cast<Base *>(recordPtr); }

bool Destroyed(void *recordPtr) {
    return (static_cast<WidgetCore *>(recordPtr)->flags & SZU_WIDGET_DESTROYED) != 0;
}

// Treats a null object and an empty string alike, since -textvariable and -image may be given as
// either to mean none.
bool NonEmpty(Tcl_Obj *objPtr) { return objPtr && Tcl_GetString(objPtr)[0] != '\0'; }

// TextVariableChanged --
//   -textvariable was written or unset: the text follows it.
void TextVariableChanged(void *clientData, const char *value) {
    Base *basePtr = AsBase(clientData);
    if (Destroyed(basePtr)) return;
    // An unset variable arrives as null and shows as empty text. The new object gets its reference
    // before the old one is released, and it takes the place of the -text value itself, so the
    // variable overwrites what -text was set to.
    Tcl_Obj *text = Tcl_NewStringObj(value ? value : "", -1);
    Tcl_IncrRefCount(text);
    if (basePtr->base.textObj) Tcl_DecrRefCount(basePtr->base.textObj);
    basePtr->base.textObj = text;
    SzuResizeWidget(&basePtr->core);
}

// ImageChanged --
//   An image the widget shows changed (its size or its pixels): the
//   widget asks for its size again and is drawn again.
void ImageChanged(ClientData clientData, int, int, int, int, int, int) {
    Base *basePtr = AsBase(clientData);
    if (!Destroyed(basePtr)) SzuResizeWidget(&basePtr->core);
}

void BaseInitialize(Tcl_Interp *, void *recordPtr) {
    Base *basePtr = AsBase(recordPtr);
    // BaseConfigure releases the previous trace and spec on its first run too, so both need a
    // defined start value.
    basePtr->base.textVariableTrace = nullptr;
    basePtr->base.imageSpec = nullptr;
}

void BaseCleanup(void *recordPtr) {
    Base *basePtr = AsBase(recordPtr);
    Szu_UntraceVariable(basePtr->base.textVariableTrace);
    basePtr->base.textVariableTrace = nullptr;
    SzuFreeImageSpec(basePtr->base.imageSpec);
    basePtr->base.imageSpec = nullptr;
}

// BaseConfigure --
//   Sets up the new trace and image spec; only when everything succeeded
//   do they replace the old ones.
int BaseConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Base *basePtr = AsBase(recordPtr);
    Szu_TraceHandle *trace = nullptr;
    Szu_ImageSpec *imageSpec = nullptr;
    // Trace and image spec are rebuilt on every configure call, whichever option changed. An empty
    // name leaves trace null, and storing that null below ends the link to the old variable.
    if (NonEmpty(basePtr->base.textVariableObj)) {
        trace =
            Szu_TraceVariable(interp, basePtr->base.textVariableObj, TextVariableChanged, basePtr);
        if (trace == nullptr) return TCL_ERROR;
    }
    if (NonEmpty(basePtr->base.imageObj)) {
        imageSpec = SzuGetImageSpec(interp, basePtr->core.zuwin, basePtr->base.imageObj,
                                    ImageChanged, basePtr);
        if (imageSpec == nullptr) {
            Szu_UntraceVariable(trace);
            return TCL_ERROR;
        }
    }
    // The last step that can fail. On failure the two new resources are released and the record's
    // handles stay as they were; past this point the old ones can be given up.
    if (SzuCoreConfigure(interp, recordPtr, mask) != TCL_OK) {
        Szu_UntraceVariable(trace);
        SzuFreeImageSpec(imageSpec);
        return TCL_ERROR;
    }
    Szu_UntraceVariable(basePtr->base.textVariableTrace);
    basePtr->base.textVariableTrace = trace;
    SzuFreeImageSpec(basePtr->base.imageSpec);
    basePtr->base.imageSpec = imageSpec;
    // Applied only when -state was among the changed options, so configuring -text, for example,
    // does not impose the -state value again on bits changed since by the state subcommand.
    if (mask & STATE_CHANGED) SzuCheckStateOption(&basePtr->core, basePtr->base.stateObj);
    return TCL_OK;
}

int BasePostConfigure(Tcl_Interp *, void *recordPtr, int) {
    Base *basePtr = AsBase(recordPtr);
    // Reads the variable once through its trace callback, so the text shows the current value
    // without waiting for a write. This has to follow BaseConfigure, which stores the trace that
    // is fired here.
    return Szu_FireTrace(basePtr->base.textVariableTrace);
}

// EvalCommand --
//   Runs a widget's -command at global level; its result is the result.
int EvalCommand(Tcl_Interp *interp, Tcl_Obj *commandObj) {
    if (commandObj == nullptr) return TCL_OK;
    Tcl_Obj *script = commandObj;
    Tcl_IncrRefCount(script);  // the script may reconfigure -command
    int code = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(script);
    return code;
}

// InvokeRefused --
//   The checks every "invoke" makes first: the word count (an error) and
//   a disabled widget (nothing to do). True when invoking stops there,
//   with *codePtr the result code.
bool InvokeRefused(WidgetCore *corePtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                   int *codePtr) {
    // The widget's name and the subcommand make two words. Passing 1 keeps the name in the usage
    // message, as in: should be ".b invoke".
    if (objc > 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "invoke");
        *codePtr = TCL_ERROR;
        return true;
    }
    *codePtr = TCL_OK;
    // A disabled widget stops with TCL_OK already stored, so a script that invokes it sees no
    // error and the command does not run.
    return (corePtr->state & SZU_STATE_DISABLED) != 0;
}

// The subcommands of the widgets that can be invoked.
// clang-format off
#define SZU_INVOKABLE_COMMANDS(invokeCommand)              \
    {                                                      \
        {"configure", SzuWidgetConfigureCommand, nullptr}, \
        {"cget", SzuWidgetCgetCommand, nullptr},           \
        {"invoke", invokeCommand, nullptr},                \
        {"instate", SzuWidgetInstateCommand, nullptr},     \
        {"state", SzuWidgetStateCommand, nullptr},         \
        {"identify", SzuWidgetIdentifyCommand, nullptr},   \
        {nullptr, nullptr, nullptr},                       \
    }
// clang-format on

// ------------------------------------------------------------------
// Label.
// ------------------------------------------------------------------

struct LabelPart {
    Tcl_Obj *backgroundObj;
    Tcl_Obj *foregroundObj;
    Tcl_Obj *fontObj;
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *anchorObj;
    Tcl_Obj *justifyObj;
    Tcl_Obj *wrapLengthObj;
};

struct Label {
    WidgetCore core;
    BasePart base;
    LabelPart label;
};

#define LABEL_OFF(field) static_cast<int>(offsetof(Label, label.field))

// -takefocus writes into the core part, not LabelPart; its default is empty here, while the other
// widgets name szu::takefocus. The two colour options carry no mask bit, as they do not affect the
// size.
const Zu_OptionSpec LabelOptionSpecs[] = {
    {ZU_OPTION_BORDER, "-background", "frameColor", "FrameColor", nullptr, LABEL_OFF(backgroundObj),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-foreground", "textColor", "TextColor", nullptr, LABEL_OFF(foregroundObj),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_FONT, "-font", "font", "Font", nullptr, LABEL_OFF(fontObj), -1, ZU_OPT_NULL_OK,
     nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", nullptr,
     LABEL_OFF(borderWidthObj), -1, ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", nullptr, LABEL_OFF(reliefObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_ANCHOR, "-anchor", "anchor", "Anchor", nullptr, LABEL_OFF(anchorObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_JUSTIFY, "-justify", "justify", "Justify", nullptr, LABEL_OFF(justifyObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-wraplength", "wrapLength", "WrapLength", nullptr, LABEL_OFF(wrapLengthObj),
     -1, ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, BaseOptionSpecs, 0},
};

// Has no invoke entry, which is why the menubutton can share it. The row of nulls ends the table.
const Szu_Ensemble labelCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr}, {"cget", SzuWidgetCgetCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},     {"state", SzuWidgetStateCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},   {nullptr, nullptr, nullptr},
};

// Connects a class to the generic widget code: first class name, record size, options and
// subcommands, then the initialize, cleanup, configure and post-configure hooks, then layout
// lookup, size, placement and display. The size must be that of the full Label, because the option
// offsets reach past the Base part.
WidgetSpec labelWidgetSpec = {
    "SLabel",           sizeof(Label), LabelOptionSpecs,  labelCommands,
    BaseInitialize,     BaseCleanup,   BaseConfigure,     BasePostConfigure,
    SzuWidgetGetLayout, SzuWidgetSize, SzuWidgetDoLayout, SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Button.
// ------------------------------------------------------------------

struct ButtonPart {
    Tcl_Obj *commandObj;
    Tcl_Obj *defaultStateObj;
};

struct Button {
    WidgetCore core;
    BasePart base;
    ButtonPart button;
};

#define BUTTON_OFF(field) static_cast<int>(offsetof(Button, button.field))

const Zu_OptionSpec ButtonOptionSpecs[] = {
    {ZU_OPTION_STRING, "-command", "command", "Command", "", BUTTON_OFF(commandObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_STRING_TABLE, "-default", "default", "Default", "normal",
     BUTTON_OFF(defaultStateObj), -1, 0, szuDefaultStrings, DEFAULTSTATE_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, BaseOptionSpecs, 0},
};

int ButtonConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *buttonPtr = static_cast<Button *>(recordPtr);
    // The base runs first and undoes its own work on failure; what follows reports no error, so
    // nothing has to be rolled back here.
    if (BaseConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;
    // -default active shows the default ring, through "alternate".
    if (mask & DEFAULTSTATE_CHANGED) {
        // Preset because the conversion's result is not checked and a null interpreter leaves no
        // message; -default was already limited to szuDefaultStrings by its option type.
        int defaultState = SZU_BUTTON_DEFAULT_DISABLED;
        Szu_GetButtonDefaultStateFromObj(nullptr, buttonPtr->button.defaultStateObj, &defaultState);
        if (defaultState == SZU_BUTTON_DEFAULT_ACTIVE) {
            SzuWidgetChangeState(&buttonPtr->core, SZU_STATE_ALTERNATE, 0);
        } else {
            SzuWidgetChangeState(&buttonPtr->core, 0, SZU_STATE_ALTERNATE);
        }
    }
    return TCL_OK;
}

int ButtonInvokeCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *buttonPtr = static_cast<Button *>(recordPtr);
    int code;
    if (InvokeRefused(&buttonPtr->core, interp, objc, objv, &code)) return code;
    return EvalCommand(interp, buttonPtr->button.commandObj);
}

const Szu_Ensemble buttonCommands[] = SZU_INVOKABLE_COMMANDS(ButtonInvokeCommand);

WidgetSpec buttonWidgetSpec = {
    "SButton",          sizeof(Button), ButtonOptionSpecs, buttonCommands,
    BaseInitialize,     BaseCleanup,    ButtonConfigure,   BasePostConfigure,
    SzuWidgetGetLayout, SzuWidgetSize,  SzuWidgetDoLayout, SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Checkbutton and radiobutton: a variable decides "selected".
// ------------------------------------------------------------------

struct CheckbuttonPart {
    Tcl_Obj *variableObj;
    Tcl_Obj *onValueObj;
    Tcl_Obj *offValueObj;
    Tcl_Obj *commandObj;
    Szu_TraceHandle *variableTrace;
};

struct Checkbutton {
    WidgetCore core;
    BasePart base;
    CheckbuttonPart checkbutton;
};

#define CHECK_OFF(field) static_cast<int>(offsetof(Checkbutton, checkbutton.field))

// ZU_OPT_NO_INIT_DEFAULT keeps the empty default from replacing the name that
// CheckbuttonInitialize has stored. The masks are 0 although -onvalue affects the look, because
// CheckbuttonPostConfigure fires the trace after a configure and so compares again.
const Zu_OptionSpec CheckbuttonOptionSpecs[] = {
    {ZU_OPTION_STRING, "-variable", "variable", "Variable", "", CHECK_OFF(variableObj), -1,
     ZU_OPT_NO_INIT_DEFAULT, nullptr, 0},
    {ZU_OPTION_STRING, "-onvalue", "onValue", "OnValue", "1", CHECK_OFF(onValueObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-offvalue", "offValue", "OffValue", "0", CHECK_OFF(offValueObj), -1, 0,
     nullptr, 0},
    {ZU_OPTION_STRING, "-command", "command", "Command", "", CHECK_OFF(commandObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, BaseOptionSpecs, 0},
};

// SelectFromValue --
//   An unset variable shows the tri-state look ("alternate"); a value
//   selects the button when it equals the button's own value.
void SelectFromValue(WidgetCore *corePtr, const char *value, Tcl_Obj *selectValue) {
    if (corePtr->flags & SZU_WIDGET_DESTROYED) return;
    // Only the alternate bit is set; the selected bit stays as it was.
    if (value == nullptr) {
        SzuWidgetChangeState(corePtr, SZU_STATE_ALTERNATE, 0);
        return;
    }
    const char *selected = selectValue ? Tcl_GetString(selectValue) : "";
    // Values are compared as strings, not numbers: with an own value of 1, a variable holding 1.0
    // or 01 does not select. Either outcome clears alternate, since the variable now has a value.
    if (strcmp(value, selected) == 0) {
        SzuWidgetChangeState(corePtr, SZU_STATE_SELECTED, SZU_STATE_ALTERNATE);
    } else {
        SzuWidgetChangeState(corePtr, 0, SZU_STATE_SELECTED | SZU_STATE_ALTERNATE);
    }
}

void CheckbuttonVariableChanged(void *clientData, const char *value) {
    auto *cb = static_cast<Checkbutton *>(clientData);
    SelectFromValue(&cb->core, value, cb->checkbutton.onValueObj);
}

void CheckbuttonInitialize(Tcl_Interp *interp, void *recordPtr) {
    auto *cb = static_cast<Checkbutton *>(recordPtr);
    // The variable is named after the widget unless told otherwise.
    cb->checkbutton.variableObj = Tcl_NewStringObj(Zu_PathName(cb->core.zuwin), -1);
    // The option field owns a reference, so this object needs one just as a configured value
    // would. For a widget .f.c the variable is named .f.c.
    Tcl_IncrRefCount(cb->checkbutton.variableObj);
    BaseInitialize(interp, recordPtr);
}

// The trace calls back with this record as client data, so it has to go before the record does;
// the base part follows.
void CheckbuttonCleanup(void *recordPtr) {
    auto *cb = static_cast<Checkbutton *>(recordPtr);
    Szu_UntraceVariable(cb->checkbutton.variableTrace);
    cb->checkbutton.variableTrace = nullptr;
    BaseCleanup(recordPtr);
}

// ConfigureWithVariable --
//   Traces the (new) variable first, then the base configuration; the new
//   trace replaces the old one only when both succeed.
int ConfigureWithVariable(Tcl_Interp *interp, void *recordPtr, int mask, Tcl_Obj *variableObj,
                          Szu_TraceProc callback, Szu_TraceHandle **tracePtr) {
    // BaseConfigure commits its own trace and image once it succeeds, so nothing that can fail may
    // come after it; that is why this trace is made first. Until the swap below the old trace
    // stays in place, and a failure leaves it working.
    Szu_TraceHandle *trace = Szu_TraceVariable(interp, variableObj, callback, recordPtr);
    if (trace == nullptr) return TCL_ERROR;
    if (BaseConfigure(interp, recordPtr, mask) != TCL_OK) {
        Szu_UntraceVariable(trace);
        return TCL_ERROR;
    }
    Szu_UntraceVariable(*tracePtr);
    *tracePtr = trace;
    return TCL_OK;
}

int CheckbuttonConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *cb = static_cast<Checkbutton *>(recordPtr);
    return ConfigureWithVariable(interp, recordPtr, mask, cb->checkbutton.variableObj,
                                 CheckbuttonVariableChanged, &cb->checkbutton.variableTrace);
}

int CheckbuttonPostConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *cb = static_cast<Checkbutton *>(recordPtr);
    // Firing passes the variable's current value to SelectFromValue, which sets the selected or
    // alternate bit at once instead of at the next write.
    int code = Szu_FireTrace(cb->checkbutton.variableTrace);
    // Tested before code, because a widget destroyed while the trace was fired must not go on to
    // BasePostConfigure; the caller gets TCL_ERROR even if firing succeeded.
    if (Destroyed(recordPtr)) return TCL_ERROR;
    if (code == TCL_OK) code = BasePostConfigure(interp, recordPtr, mask);
    return code;
}

// SetVariableAndInvoke --
//   Writes the variable at global level (its traces may run scripts that
//   destroy the widget), then runs -command.
int SetVariableAndInvoke(Tcl_Interp *interp, WidgetCore *corePtr, Tcl_Obj *variableObj,
                         Tcl_Obj *value, Tcl_Obj *commandObj) {
    // Traces run by the write may reconfigure -variable or the value options, which would release
    // these objects in the middle of the call, so references are held across it.
    Tcl_IncrRefCount(variableObj);
    Tcl_IncrRefCount(value);
    // The selected bit is not set here: the write reaches the widget's own trace, whose callback
    // changes the state before -command runs.
    Tcl_Obj *result =
        Tcl_ObjSetVar2(interp, variableObj, nullptr, value, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(value);
    Tcl_DecrRefCount(variableObj);
    // A write that fails, for instance because a trace refuses it, ends here with Tcl's message in
    // the interpreter, and -command is skipped.
    if (result == nullptr) return TCL_ERROR;
    if (corePtr->flags & SZU_WIDGET_DESTROYED) {
        return ZuError(interp, {"SZU", "WIDGET", "DESTROYED"}, "widget has been destroyed");
    }
    return EvalCommand(interp, commandObj);
}

int CheckbuttonInvokeCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *cb = static_cast<Checkbutton *>(recordPtr);
    int code;
    if (InvokeRefused(&cb->core, interp, objc, objv, &code)) return code;
    // The state bit, not the variable, decides the toggle. With values 1 and 0 and a variable
    // holding 2, the button is not selected, so invoking writes 1 and the next invoke writes 0.
    Tcl_Obj *value = (cb->core.state & SZU_STATE_SELECTED) ? cb->checkbutton.offValueObj
                                                           : cb->checkbutton.onValueObj;
    return SetVariableAndInvoke(interp, &cb->core, cb->checkbutton.variableObj, value,
                                cb->checkbutton.commandObj);
}

const Szu_Ensemble checkbuttonCommands[] = SZU_INVOKABLE_COMMANDS(CheckbuttonInvokeCommand);

WidgetSpec checkbuttonWidgetSpec = {
    "SCheckbutton",        sizeof(Checkbutton), CheckbuttonOptionSpecs, checkbuttonCommands,
    CheckbuttonInitialize, CheckbuttonCleanup,  CheckbuttonConfigure,   CheckbuttonPostConfigure,
    SzuWidgetGetLayout,    SzuWidgetSize,       SzuWidgetDoLayout,      SzuWidgetDisplay,
};

// One button of a group: the group is the set of buttons whose -variable names the same variable,
// and each is selected while that variable equals its own valueObj.
struct RadiobuttonPart {
    Tcl_Obj *variableObj;
    Tcl_Obj *valueObj;
    Tcl_Obj *commandObj;
    Szu_TraceHandle *variableTrace;
};

struct Radiobutton {
    WidgetCore core;
    BasePart base;
    RadiobuttonPart radiobutton;
};

#define RADIO_OFF(field) static_cast<int>(offsetof(Radiobutton, radiobutton.field))

// Left at the defaults, buttons share ::selectedButton and the value 1, so two of them would be
// selected together; each button of a group needs its own -value. Unlike the checkbutton, the
// -variable default is applied at creation.
const Zu_OptionSpec RadiobuttonOptionSpecs[] = {
    {ZU_OPTION_STRING, "-variable", "variable", "Variable", "::selectedButton",
     RADIO_OFF(variableObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-value", "Value", "Value", "1", RADIO_OFF(valueObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-command", "command", "Command", "", RADIO_OFF(commandObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, BaseOptionSpecs, 0},
};

void RadiobuttonVariableChanged(void *clientData, const char *value) {
    auto *rb = static_cast<Radiobutton *>(clientData);
    SelectFromValue(&rb->core, value, rb->radiobutton.valueObj);
}

void RadiobuttonCleanup(void *recordPtr) {
    auto *rb = static_cast<Radiobutton *>(recordPtr);
    Szu_UntraceVariable(rb->radiobutton.variableTrace);
    rb->radiobutton.variableTrace = nullptr;
    BaseCleanup(recordPtr);
}

int RadiobuttonConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *rb = static_cast<Radiobutton *>(recordPtr);
    return ConfigureWithVariable(interp, recordPtr, mask, rb->radiobutton.variableObj,
                                 RadiobuttonVariableChanged, &rb->radiobutton.variableTrace);
}

int RadiobuttonPostConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *rb = static_cast<Radiobutton *>(recordPtr);
    int code = Szu_FireTrace(rb->radiobutton.variableTrace);
    if (Destroyed(recordPtr)) return TCL_ERROR;
    if (code == TCL_OK) code = BasePostConfigure(interp, recordPtr, mask);
    return code;
}

int RadiobuttonInvokeCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *rb = static_cast<Radiobutton *>(recordPtr);
    int code;
    if (InvokeRefused(&rb->core, interp, objc, objv, &code)) return code;
    // Writes the same value whether or not the button is selected, so invoking a selected one runs
    // -command again. The other buttons on this variable are cleared by their own traces when the
    // value does not match theirs.
    return SetVariableAndInvoke(interp, &rb->core, rb->radiobutton.variableObj,
                                rb->radiobutton.valueObj, rb->radiobutton.commandObj);
}

const Szu_Ensemble radiobuttonCommands[] = SZU_INVOKABLE_COMMANDS(RadiobuttonInvokeCommand);

// BaseInitialize is enough here, since the variable's name comes from the option table and not
// from the widget's path.
WidgetSpec radiobuttonWidgetSpec = {
    "SRadiobutton",     sizeof(Radiobutton), RadiobuttonOptionSpecs, radiobuttonCommands,
    BaseInitialize,     RadiobuttonCleanup,  RadiobuttonConfigure,   RadiobuttonPostConfigure,
    SzuWidgetGetLayout, SzuWidgetSize,       SzuWidgetDoLayout,      SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Menubutton: -menu and -direction are for the bindings and the theme.
// ------------------------------------------------------------------

struct MenubuttonPart {
    Tcl_Obj *menuObj;
    Tcl_Obj *directionObj;
};

struct Menubutton {
    WidgetCore core;
    BasePart base;
    MenubuttonPart menubutton;
};

#define MENU_OFF(field) static_cast<int>(offsetof(Menubutton, menubutton.field))

// The null entry ends the list for the string table option, which rejects words not listed.
const char *const directionStrings[] = {"above", "below", "left", "right", "flush", nullptr};

const Zu_OptionSpec MenubuttonOptionSpecs[] = {
    {ZU_OPTION_STRING, "-menu", "menu", "Menu", "", MENU_OFF(menuObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING_TABLE, "-direction", "direction", "Direction", "below",
     MENU_OFF(directionObj), -1, 0, directionStrings, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, BaseOptionSpecs, 0},
};

// Adds options but no behaviour: the hooks are the base ones and, with labelCommands, there is no
// invoke subcommand.
WidgetSpec menubuttonWidgetSpec = {
    "SMenubutton",      sizeof(Menubutton), MenubuttonOptionSpecs, labelCommands,
    BaseInitialize,     BaseCleanup,        BaseConfigure,         BasePostConfigure,
    SzuWidgetGetLayout, SzuWidgetSize,      SzuWidgetDoLayout,     SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Layouts of the default theme.
// ------------------------------------------------------------------

constexpr unsigned ALL = SZU_FILL_BOTH;

// Each group encloses its children, and siblings are taken in order, each from the space the
// earlier ones left. That is why the indicators come first: in SCheckbutton it takes the left edge
// before the text, in SMenubutton the right edge before the padding group, whose SZU_EXPAND then
// claims the remainder. The layout names match the class names in the widget specs.
SZU_LAYOUT_TABLE(buttonLayouts)
SZU_LAYOUT_NAMED("SLabel")
SZU_GROUP("Label.border", ALL | SZU_BORDER,
          SZU_GROUP("Label.padding", ALL | SZU_BORDER, SZU_NODE("Label.label", ALL)))
SZU_LAYOUT_NAMED("SButton")
SZU_GROUP("Button.border", ALL | SZU_BORDER,
          SZU_GROUP("Button.focus", ALL,
                    SZU_GROUP("Button.padding", ALL, SZU_NODE("Button.label", ALL))))
SZU_LAYOUT_NAMED("SCheckbutton")
SZU_GROUP("Checkbutton.padding", ALL,
          SZU_NODE("Checkbutton.indicator", SZU_PACK_LEFT)
              SZU_GROUP("Checkbutton.focus", SZU_PACK_LEFT | SZU_STICK_W,
                        SZU_NODE("Checkbutton.label", ALL)))
SZU_LAYOUT_NAMED("SRadiobutton")
SZU_GROUP("Radiobutton.padding", ALL,
          SZU_NODE("Radiobutton.indicator", SZU_PACK_LEFT)
              SZU_GROUP("Radiobutton.focus", SZU_PACK_LEFT, SZU_NODE("Radiobutton.label", ALL)))
SZU_LAYOUT_NAMED("SMenubutton")
SZU_GROUP("Menubutton.border", ALL,
          SZU_GROUP("Menubutton.focus", ALL,
                    SZU_NODE("Menubutton.indicator", SZU_PACK_RIGHT)
                        SZU_GROUP("Menubutton.padding", SZU_PACK_LEFT | SZU_EXPAND | SZU_FILL_X,
                                  SZU_NODE("Menubutton.label", SZU_PACK_LEFT))))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuButton_Init(Tcl_Interp *interp) {
    // Layouts are registered ahead of the commands, so that a widget can find its layout as soon
    // as it can be created.
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), buttonLayouts);
    struct Command {
        const char *name;
        WidgetSpec *spec;
    };
    const Command commands[] = {
        {"::szu::label", &labelWidgetSpec},
        {"::szu::button", &buttonWidgetSpec},
        {"::szu::checkbutton", &checkbuttonWidgetSpec},
        {"::szu::radiobutton", &radiobuttonWidgetSpec},
        {"::szu::menubutton", &menubuttonWidgetSpec},
    };
    for (const Command &c : commands) {
        // One constructor serves the five commands and learns its class from the spec passed as
        // client data. The specs are static objects, so no delete procedure is given.
        Tcl_CreateObjCommand(interp, c.name, SzuWidgetConstructorObjCmd, c.spec, nullptr);
    }
}
