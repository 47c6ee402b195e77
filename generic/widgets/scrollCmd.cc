// scrollCmd.cc -- calling a widget's scroll command with its view's two
// fractions, as scrollbars expect.

#include "zuInt.h"

// Builds a script from the command prefix and both numbers, evaluates it globally and reports any
// error in the background, so callers get no status.
void ZuWidgetScrollCommand(Tcl_Interp *interp, const char *command, double first, double last,
                           const char *context) {
    char a[TCL_DOUBLE_SPACE], b[TCL_DOUBLE_SPACE];
    Tcl_PrintDouble(nullptr, first, a);
    Tcl_PrintDouble(nullptr, last, b);
    Tcl_DString script;
    Tcl_DStringInit(&script);
    // Appended unquoted, so a prefix may hold several words: ".s set" with 0 and 0.5 becomes ".s
    // set 0.0 0.5".
    Tcl_DStringAppend(&script, command, -1);
    Tcl_DStringAppend(&script, " ", 1);
    Tcl_DStringAppend(&script, a, -1);
    Tcl_DStringAppend(&script, " ", 1);
    Tcl_DStringAppend(&script, b, -1);
    // The script may delete the interpreter, which is still needed below.
    ZuPreserved keep(interp);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    int code =
        Tcl_EvalEx(interp, Tcl_DStringValue(&script), Tcl_DStringLength(&script), TCL_EVAL_GLOBAL);
    Tcl_DStringFree(&script);
    if (code != TCL_OK) {
        Tcl_AddErrorInfo(interp, context);
        Tcl_BackgroundException(interp, code);
    }
    Tcl_RestoreInterpState(interp, state);
}
