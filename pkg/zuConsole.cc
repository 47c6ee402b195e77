// zuConsole.cc -- the package "ZuConsole": opens the console window for an
// application that did not start with one, such as a drev script.
//
//   package require ZuConsole      (in a script, or in ~/.drevrc)
//
// Loading it turns the thread's standard channels into console channels
// (Zu_InitConsoleChannels), makes the console (Zu_CreateConsoleWindow) and
// shows it. From then on everything the application writes to stdout and
// stderr appears in the console, and standard input is at its end: the
// console's prompt takes the place of the terminal's. Loading it into an
// interpreter that has a console already only shows that console.

#include "zu.h"

#include <cstring>

namespace {

// What a failed attempt leaves to the next one: the console channels made
// by the first attempt (the thread makes them only once) and nothing else.
struct ThreadData {
    Tcl_Channel consoleChannels[3];
};
Tcl_ThreadDataKey dataKey;

const int stdTypes[] = {TCL_STDIN, TCL_STDOUT, TCL_STDERR};

// OpenConsole --
//   Puts the console channels in place and makes the console window. When
//   the window cannot be made, the standard channels the application had
//   come back, so that the error (and all later output) is not lost.
int OpenConsole(Tcl_Interp *interp) {
    auto *tsdPtr = static_cast<ThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(ThreadData)));
    Tcl_Channel saved[3];
    for (int i = 0; i < 3; i++) {
        saved[i] = Tcl_GetStdChannel(stdTypes[i]);
        // What was written before the console opens goes where it was meant.
        if (saved[i] != nullptr && i > 0) Tcl_Flush(saved[i]);
    }
    if (tsdPtr->consoleChannels[0] == nullptr) {
        Zu_InitConsoleChannels(interp);
        for (int i = 0; i < 3; i++) tsdPtr->consoleChannels[i] = Tcl_GetStdChannel(stdTypes[i]);
    } else {
        for (int i = 0; i < 3; i++) Tcl_SetStdChannel(tsdPtr->consoleChannels[i], stdTypes[i]);
    }
    if (Zu_CreateConsoleWindow(interp) == TCL_OK) return TCL_OK;
    for (int i = 0; i < 3; i++) Tcl_SetStdChannel(saved[i], stdTypes[i]);
    return TCL_ERROR;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Zuconsole_Init(Tcl_Interp *interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Zu_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    if (Zu_MainWindow(interp) == nullptr) return TCL_ERROR;
    Tcl_CmdInfo info;
    if (!Tcl_GetCommandInfo(interp, "console", &info)) {
        if (OpenConsole(interp) != TCL_OK) return TCL_ERROR;
        // An interactive shell's prompt would now be written into the
        // console, after the console's own: the shell's goes quiet.
        const char *interactive = Tcl_GetVar(interp, "tcl_interactive", TCL_GLOBAL_ONLY);
        if (interactive != nullptr && strcmp(interactive, "1") == 0 &&
            Tcl_GetVar(interp, "tcl_prompt1", TCL_GLOBAL_ONLY) == nullptr) {
            Tcl_SetVar(interp, "tcl_prompt1", "", TCL_GLOBAL_ONLY);
        }
    }
    if (Tcl_EvalEx(interp, "console show", -1, TCL_EVAL_GLOBAL) != TCL_OK) return TCL_ERROR;
    Tcl_ResetResult(interp);
    return Tcl_PkgProvide(interp, "ZuConsole", "8.6.0");
}
