// optionCmd.cc -- the option command: add patterns to the application's
// option database, clear it, query it for a window, read resource files.

#include "zuInt.h"

namespace {

// ParsePriority --
//   A level name (unique prefixes accepted) or an integer from 0 to 100.
int ParsePriority(Tcl_Interp *interp, Tcl_Obj *obj, int *priorityPtr) {
    static const char *const names[] = {"widgetDefault", "startupFile", "userDefault",
                                        "interactive", nullptr};
    // Runs parallel to names: the index found there picks the level here, so both arrays must keep
    // the same order.
    static const int levels[] = {ZU_WIDGET_DEFAULT_PRIO, ZU_STARTUP_FILE_PRIO, ZU_USER_DEFAULT_PRIO,
                                 ZU_INTERACTIVE_PRIO};
    int index;
    // The null interp keeps a failed name lookup silent, because the word may still be a number;
    // only the final error below leaves a message.
    if (Tcl_GetIndexFromObj(nullptr, obj, names, "priority", 0, &index) == TCL_OK) {
        *priorityPtr = levels[index];
        return TCL_OK;
    }
    int value;
    // A number outside the range gets the same error as a word that is no level: 100 is accepted,
    // 101 falls through.
    if (Tcl_GetIntFromObj(nullptr, obj, &value) == TCL_OK && value >= 0 && value <= ZU_MAX_PRIO) {
        *priorityPtr = value;
        return TCL_OK;
    }
    return ZuError(interp, {"ZU", "VALUE", "PRIORITY"},
                   "bad priority level \"%s\": must be widgetDefault, startupFile, "
                   "userDefault, interactive, or a number between 0 and 100",
                   Tcl_GetString(obj));
}

}  // namespace

// clientData is the application's main window: add and readfile store into its database, and get
// resolves window paths against it.
int Zu_OptionObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *mainWinPtr = static_cast<ZuWindow *>(clientData);
    Zu_Window zuwin = ZuHandle(mainWinPtr);
    static const char *const subcommands[] = {"add", "clear", "get", "readfile", nullptr};
    // Values follow the order of subcommands, since the index found there drives the switch.
    enum { OPTION_ADD, OPTION_CLEAR, OPTION_GET, OPTION_READFILE };

    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "cmd arg ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case OPTION_ADD: {
        if (objc != 4 && objc != 5) {
            Tcl_WrongNumArgs(interp, 2, objv, "pattern value ?priority?");
            return TCL_ERROR;
        }
        // Stays in force when no priority is given; ParsePriority writes to it only on success.
        int priority = ZU_INTERACTIVE_PRIO;
        if (objc == 5 && ParsePriority(interp, objv[4], &priority) != TCL_OK) return TCL_ERROR;
        // Nothing is reported back: a pattern such as other.x, whose first field is neither this
        // application's name nor its class, is dropped and the command still succeeds.
        Zu_AddOption(zuwin, Tcl_GetString(objv[2]), Tcl_GetString(objv[3]), priority);
        return TCL_OK;
    }
    case OPTION_CLEAR:
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        // The tree is freed, not just emptied, so the next add or get builds a new one and loads
        // the user's defaults again.
        if (mainWinPtr->mainPtr != nullptr) ZuOptionClear(mainWinPtr->mainPtr);
        return TCL_OK;
    case OPTION_GET: {
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 2, objv, "window name class");
            return TCL_ERROR;
        }
        Zu_Window window = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), zuwin);
        if (window == nullptr) return TCL_ERROR;
        Zu_Uid value = Zu_GetOption(window, Tcl_GetString(objv[3]), Tcl_GetString(objv[4]));
        // Without a match the result stays empty, which a script can't tell from an option set to
        // the empty string.
        if (value != nullptr) Tcl_SetObjResult(interp, Tcl_NewStringObj(value, -1));
        return TCL_OK;
    }
    case OPTION_READFILE: {
        if (objc != 3 && objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "fileName ?priority?");
            return TCL_ERROR;
        }
        int priority = ZU_INTERACTIVE_PRIO;
        if (objc == 4 && ParsePriority(interp, objv[3], &priority) != TCL_OK) return TCL_ERROR;
        return ZuOptionReadFile(interp, zuwin, Tcl_GetString(objv[2]), priority);
    }
    }
    return TCL_OK;
}
