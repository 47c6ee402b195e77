/*
 * console-host.c -- a host program that runs a Tcl script with the
 * toolkit and shows everything the script writes to its standard output
 * and error in a console window.
 *
 *   cc console-host.c $(pkg-config --cflags --libs zu tcl) -lX11 -o console-host
 *   ./console-host script.tcl
 *
 * The console channels must be in place before anything is written; the
 * console window is created once the toolkit is initialised.
 */

#include <zu.h>

static int AppInit(Tcl_Interp *interp) {
    Zu_InitConsoleChannels(interp);
    if (Tcl_Init(interp) != TCL_OK || Zu_Init(interp) != TCL_OK) return TCL_ERROR;
    Tcl_StaticPackage(interp, "Zu", Zu_Init, Zu_SafeInit);
    if (Zu_CreateConsoleWindow(interp) != TCL_OK) return TCL_ERROR;
    /* Show it; a script may hide it again with `console hide`. */
    return Tcl_Eval(interp, "console show");
}

int main(int argc, char **argv) {
    Zu_MainEx(argc, argv, AppInit, Tcl_CreateInterp());
    return 0;
}
