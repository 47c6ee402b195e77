// szuMiscInt.h -- what the themed notebook, panedwindow, progressbar,
// scale, scrollbar, separator and sizegrip share: orientation words, a
// numeric -value linked to a -variable, and their start-up calls.

#ifndef SZU_MISC_INT_H
#define SZU_MISC_INT_H

#include "szu/szuInt.h"

#include <cmath>
#include <vector>

// "horizontal" and "vertical", for string-table -orient options.
extern const char *const szuOrientStrings[];

// The orientation an -orient value holds (horizontal when it is unset).
int SzuOrientOf(Tcl_Obj *orientObj);

// The box's extent along and across an orientation.
inline int SzuAlong(const Szu_Box &b, int orient) {
    return orient == ZU_ORIENT_VERTICAL ? b.height : b.width;
}
inline int SzuAcross(const Szu_Box &b, int orient) {
    return orient == ZU_ORIENT_VERTICAL ? b.width : b.height;
}

// SzuRaiseChild --
//   A window a container manages that is not its child goes just above
//   the container's ancestor that is its sibling, so that the container
//   does not hide it.
void SzuRaiseChild(Zu_Window child, Zu_Window container);

// ------------------------------------------------------------------
// Subcommand pieces of the containers (notebook, panedwindow).
// ------------------------------------------------------------------

// SzuChildOptions --
//   The query forms of "tab" and "pane": with no option word (objc == 3)
//   all options of the child as a flat list, with one its value. True when
//   the call was one of these or had a wrong word count (*codePtr says
//   how it went); false when option/value pairs are left to set.
bool SzuChildOptions(Tcl_Interp *interp, void *childPtr, const Zu_OptionSpec *specs,
                     Zu_OptionTable table, Zu_Window zuwin, int objc, Tcl_Obj *const objv[],
                     const char *usage, int *codePtr);

// SzuSlavePaths --
//   "tabs" and "panes": the managed windows' path names in order.
int SzuSlavePaths(Szu_Manager *mgr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// SzuIdentifyArgs --
//   "identify ?what? x y": the word picked from whatTable (left as it is
//   without one) and the point.
int SzuIdentifyArgs(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                    const char *const whatTable[], int *whatPtr, int *xPtr, int *yPtr);

// A double from a value object; the fallback when it is unset or does
// not parse.
double SzuDoubleValue(Tcl_Obj *objPtr, double fallback);

// ------------------------------------------------------------------
// A numeric -value kept in line with a global -variable (scale,
// progressbar). The widget holds the value object, the variable name
// object and the trace; these calls do the bookkeeping.
// ------------------------------------------------------------------

struct SzuLinkedValue {
    Tcl_Obj *valueObj;     // the -value option's slot
    Tcl_Obj *variableObj;  // the -variable option's slot
    Szu_TraceHandle *trace;
};

// SzuLinkVariable --
//   Configure, when -variable was given: traces the new variable with
//   callback (an empty name means none). The trace it replaces goes to
//   *oldTracePtr until SzuLinkDone says whether the configure succeeded.
int SzuLinkVariable(Tcl_Interp *interp, void *recordPtr, SzuLinkedValue *link,
                    Szu_TraceProc callback, Szu_TraceHandle **oldTracePtr);

// SzuLinkDone --
//   The configure succeeded (the old trace goes) or failed (the new one
//   goes and the old one is back).
void SzuLinkDone(SzuLinkedValue *link, Szu_TraceHandle *oldTrace, bool succeeded);

// SzuUnlinkVariable --
//   Cleanup: removes the trace.
void SzuUnlinkVariable(SzuLinkedValue *link);

// SzuSyncVariable --
//   Post-configure: when -value was given the variable gets it; otherwise
//   the value follows the variable when it holds one, and a variable that
//   does not exist yet is given the value.
int SzuSyncVariable(Tcl_Interp *interp, WidgetCore *corePtr, SzuLinkedValue *link, bool valueGiven);

// SzuValueFromVariable --
//   For the trace callback: the variable now holds value (NULL when it was
//   unset). A number becomes the widget's value (true is returned); any
//   other text marks the widget "invalid" and keeps the value.
bool SzuValueFromVariable(WidgetCore *corePtr, SzuLinkedValue *link, const char *value);

// SzuSetLinkedValue --
//   Stores a new value and writes it to the variable (whose trace brings
//   it back unchanged). Returns the result of the write; TCL_ERROR with
//   "widget has been destroyed" when a trace on the variable destroyed
//   the widget.
int SzuSetLinkedValue(Tcl_Interp *interp, WidgetCore *corePtr, SzuLinkedValue *link, double value);

// ------------------------------------------------------------------
// Start-up: the widget commands and their layouts in the default theme,
// and the elements and layouts of each built-in theme.
// ------------------------------------------------------------------

void SzuSeparator_Init(Tcl_Interp *interp);
void SzuProgressbar_Init(Tcl_Interp *interp);
void SzuScrollbar_Init(Tcl_Interp *interp);
void SzuScale_Init(Tcl_Interp *interp);
void SzuPaned_Init(Tcl_Interp *interp);
void SzuNotebook_Init(Tcl_Interp *interp);

#endif  // SZU_MISC_INT_H
