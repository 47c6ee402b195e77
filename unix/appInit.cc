// appInit.cc -- drev, the windowing shell: creates the interpreter and hands
// control to the toolkit's main entry with its application initialisation.

#include "zu.h"

extern "C" int Tcl_AppInit(Tcl_Interp *interp);

int main(int argc, char **argv) {
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp *interp = Tcl_CreateInterp();
    Zu_MainEx(argc, argv, Tcl_AppInit, interp);
    return 0;
}

// Tcl_AppInit --
//   Initialises Tcl and the toolkit, registers the toolkit as a static
//   package for child interpreters, and names the start-up file.
extern "C" int Tcl_AppInit(Tcl_Interp *interp) {
    if (Tcl_Init(interp) == TCL_ERROR) return TCL_ERROR;
    if (Zu_Init(interp) == TCL_ERROR) return TCL_ERROR;
    Tcl_StaticPackage(interp, "Zu", Zu_Init, Zu_SafeInit);
    Tcl_SetVar(interp, "tcl_rcFileName", "~/.drevrc", TCL_GLOBAL_ONLY);
    return TCL_OK;
}
