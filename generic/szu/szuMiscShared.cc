// szuMiscShared.cc -- pieces the themed notebook, panedwindow,
// progressbar, scale, scrollbar, separator and sizegrip share: the
// orientation words, a numeric -value linked to a global -variable, and
// the start-up that creates their commands.

#include "szu/szuMiscInt.h"

// The closing null ends the table for lookups that walk it without a count.
const char *const szuOrientStrings[] = {"horizontal", "vertical", nullptr};

int SzuOrientOf(Tcl_Obj *orientObj) { return SzuOrientValue(orientObj, ZU_ORIENT_HORIZONTAL); }

// The null interpreter keeps a failed parse silent: no message is left in any result, the caller
// just gets the fallback.
double SzuDoubleValue(Tcl_Obj *objPtr, double fallback) {
    double v;
    if (objPtr == nullptr || Tcl_GetDoubleFromObj(nullptr, objPtr, &v) != TCL_OK) return fallback;
    return v;
}

// Climbs from the container until it meets a window with the same parent as the child, since
// stacking order only has meaning among siblings. For child .p and container .f.nb, the first step
// finds parent .f, the second finds .f itself beside .p, and .p goes just above .f.
void SzuRaiseChild(Zu_Window child, Zu_Window container) {
    Zu_Window parent = Zu_Parent(child);
    if (parent == container) return;
    for (Zu_Window w = container; w; w = Zu_Parent(w)) {
        if (Zu_Parent(w) == parent) {
            Zu_RestackWindow(child, Above, w);
            return;
        }
        // Stacking does not reach past a toplevel, so without a sibling by now the order stays as
        // it is.
        if (Zu_IsTopLevel(w)) return;
    }
}

bool SzuChildOptions(Tcl_Interp *interp, void *childPtr, const Zu_OptionSpec *specs,
                     Zu_OptionTable table, Zu_Window zuwin, int objc, Tcl_Obj *const objv[],
                     const char *usage, int *codePtr) {
    *codePtr = TCL_OK;
    if (objc == 3) {
        Tcl_SetObjResult(interp, SzuEnumerateOptions(interp, childPtr, specs, table, zuwin));
        return true;
    }
    if (objc == 4) {
        Tcl_Obj *value = Zu_GetOptionValue(interp, childPtr, table, objv[3], zuwin);
        if (value == nullptr) {
            *codePtr = TCL_ERROR;
        } else {
            Tcl_SetObjResult(interp, value);
        }
        return true;
    }
    // Counts include the widget, the subcommand and the child, so pairs make the total odd: ".nb
    // tab 0 -text Hi" is 5 words and returns false, while 6 words leave an option without its
    // value.
    if (objc % 2 == 0) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        *codePtr = TCL_ERROR;
        return true;
    }
    return false;
}

int SzuSlavePaths(Szu_Manager *mgr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < Szu_NumberSlaves(mgr); i++) {
        Tcl_ListObjAppendElement(nullptr, result,
                                 Tcl_NewStringObj(Zu_PathName(Szu_SlaveWindow(mgr, i)), -1));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int SzuIdentifyArgs(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                    const char *const whatTable[], int *whatPtr, int *xPtr, int *yPtr) {
    if (objc < 4 || objc > 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "?what? x y");
        return TCL_ERROR;
    }
    // Flags of 0 let Tcl accept a unique abbreviation, such as "t" for "tab".
    if (objc == 5 &&
        Tcl_GetIndexFromObj(interp, objv[2], whatTable, "option", 0, whatPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    // The point is counted from the end, so the same code serves calls with and without the
    // leading word.
    if (Tcl_GetIntFromObj(interp, objv[objc - 2], xPtr) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[objc - 1], yPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

namespace {

bool NonEmpty(Tcl_Obj *objPtr) { return objPtr && Tcl_GetString(objPtr)[0] != '\0'; }

// The slot owns one reference to its object. A new object is made instead of changing the old one,
// which the linked variable may share.
void ReplaceValue(SzuLinkedValue *link, double value) {
    Tcl_Obj *objPtr = Tcl_NewDoubleObj(value);
    Tcl_IncrRefCount(objPtr);
    if (link->valueObj) Tcl_DecrRefCount(link->valueObj);
    link->valueObj = objPtr;
}

}  // namespace

int SzuLinkVariable(Tcl_Interp *interp, void *recordPtr, SzuLinkedValue *link,
                    Szu_TraceProc callback, Szu_TraceHandle **oldTracePtr) {
    *oldTracePtr = link->trace;
    // Cleared first, so that an empty variable name leaves the widget unlinked.
    link->trace = nullptr;
    if (NonEmpty(link->variableObj)) {
        link->trace = Szu_TraceVariable(interp, link->variableObj, callback, recordPtr);
        if (link->trace == nullptr) {
            // Tracing failed: the link takes its former trace back and the caller is handed none.
            link->trace = *oldTracePtr;
            *oldTracePtr = nullptr;
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

void SzuLinkDone(SzuLinkedValue *link, Szu_TraceHandle *oldTrace, bool succeeded) {
    if (succeeded) {
        Szu_UntraceVariable(oldTrace);
    } else {
        // The new trace must go before its handle is overwritten, or nothing could remove it
        // later.
        Szu_UntraceVariable(link->trace);
        link->trace = oldTrace;
    }
}

void SzuUnlinkVariable(SzuLinkedValue *link) {
    Szu_UntraceVariable(link->trace);
    link->trace = nullptr;
}

int SzuSyncVariable(Tcl_Interp *interp, WidgetCore *corePtr, SzuLinkedValue *link,
                    bool valueGiven) {
    if (link->trace == nullptr) return TCL_OK;
    Tcl_Obj *current = Tcl_ObjGetVar2(interp, link->variableObj, nullptr, TCL_GLOBAL_ONLY);
    // A value that does not parse is written to the variable as 0.0.
    if (valueGiven || current == nullptr) {
        return SzuSetLinkedValue(interp, corePtr, link, SzuDoubleValue(link->valueObj, 0.0));
    }
    // Firing the trace sends the variable's present content through the callback, the same path a
    // later write takes.
    return Szu_FireTrace(link->trace);
}

bool SzuValueFromVariable(WidgetCore *corePtr, SzuLinkedValue *link, const char *value) {
    if (corePtr->flags & SZU_WIDGET_DESTROYED) return false;
    if (value == nullptr) return false;  // unset: the widget keeps its value
    double v;
    Tcl_Obj *objPtr = Tcl_NewStringObj(value, -1);
    Tcl_IncrRefCount(objPtr);
    // NaN counts as no number, so it can never become the widget's value.
    bool number = Tcl_GetDoubleFromObj(nullptr, objPtr, &v) == TCL_OK && !std::isnan(v);
    Tcl_DecrRefCount(objPtr);
    if (!number) {
        SzuWidgetChangeState(corePtr, SZU_STATE_INVALID, 0);
        return false;
    }
    SzuWidgetChangeState(corePtr, 0, SZU_STATE_INVALID);
    // With a value of 40, the text "abc" keeps 40 and sets the invalid state; a following "55"
    // clears that state and stores 55.0.
    ReplaceValue(link, v);
    return true;
}

int SzuSetLinkedValue(Tcl_Interp *interp, WidgetCore *corePtr, SzuLinkedValue *link, double value) {
    // Stored before the variable is written, so the value stays changed even if that write fails.
    ReplaceValue(link, value);
    SzuWidgetChangeState(corePtr, 0, SZU_STATE_INVALID);
    if (link->trace == nullptr) return TCL_OK;
    Tcl_Obj *name = link->variableObj;
    Tcl_Obj *valueObj = link->valueObj;
    // Traces run inside the write and may replace the link's value object or destroy the widget,
    // so both objects are held until it returns.
    Tcl_IncrRefCount(name);
    Tcl_IncrRefCount(valueObj);
    Tcl_Obj *result =
        Tcl_ObjSetVar2(interp, name, nullptr, valueObj, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(valueObj);
    Tcl_DecrRefCount(name);
    if (result == nullptr) return TCL_ERROR;
    // The flags are read after traces have run, so the caller must keep the widget record
    // allocated across this call.
    if (corePtr->flags & SZU_WIDGET_DESTROYED) {
        return ZuError(interp, {"SZU", "WIDGET", "DESTROYED"}, "widget has been destroyed");
    }
    return TCL_OK;
}

// SzuMisc_Init --
//   Creates the commands of the notebook, panedwindow, progressbar, scale,
//   scrollbar, separator and sizegrip, with their layouts in the default
//   theme.
void SzuMisc_Init(Tcl_Interp *interp) {
    SzuSeparator_Init(interp);
    SzuProgressbar_Init(interp);
    SzuScrollbar_Init(interp);
    SzuScale_Init(interp);
    SzuPaned_Init(interp);
    // This call looks up the default theme to register its layouts there, so that theme has to
    // exist by now.
    SzuNotebook_Init(interp);
}
