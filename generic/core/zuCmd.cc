// zuCmd.cc -- the zu ensemble: application name, input-method caret,
// user inactivity, scaling, input methods and the windowing system. The
// font chooser (::zu::fontchooser) comes from the script library and busy
// windows from their own module.
//
// The subcommands live as ::zu::appname and so on. Unlike the built-in
// commands they are not retired when the application is destroyed, so each
// one first checks that its application still exists.

#include "zuInt.h"

#include <cmath>

namespace {

// LiveMainWindow --
//   The application's main window if the application still exists in this
//   interpreter; NULL with the retired-command message otherwise.
ZuWindow *LiveMainWindow(ClientData clientData, Tcl_Interp *interp, Tcl_Obj *cmdObj) {
    // The stored pointer is only compared with the list until an entry matches, so it may already
    // be stale when a subcommand runs after its application is gone. Callers must use the returned
    // window rather than clientData.
    for (ZuMainInfo *m = ZuGetMainInfoList(); m; m = m->nextPtr) {
        if (m->winPtr == clientData && m->interp == interp) return m->winPtr;
    }
    ZuError(interp, {"ZU", "APPLICATION_GONE"},
            "can't invoke \"%s\" command: application has been destroyed", Tcl_GetString(cmdObj));
    return nullptr;
}

// Any rename happens first and the result is then read from the window, so both forms return the
// name now in force. A safe interpreter is refused even the plain query, before the arguments are
// counted.
int AppnameCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWindow *winPtr = LiveMainWindow(clientData, interp, objv[0]);
    if (winPtr == nullptr) return TCL_ERROR;
    if (Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "APPLICATION"},
                       "appname not accessible in a safe interpreter");
    }
    if (objc > 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "?newName?");
        return TCL_ERROR;
    }
    if (objc == 2) {
        const char *name = Tcl_GetString(objv[1]);
        // Registration for send may make the name unique on the display.
        name = Zu_SetAppName(ZuHandle(winPtr), name);
        // Store the name that Zu_SetAppName returned, not the requested word, since the two can
        // differ.
        winPtr->mainPtr->appNameUid = Zu_GetUid(name);
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(ZuWindowName(winPtr), -1));
    return TCL_OK;
}

// The word count selects the form: two words list all three caret values, three words query one
// option, and an even count from four up sets option and value pairs.
int CaretCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const caretOptions[] = {"-x", "-y", "-height", nullptr};
    // These constants index caretOptions, so both must keep the same order.
    enum { CARET_X, CARET_Y, CARET_HEIGHT };
    ZuWindow *mainPtr = LiveMainWindow(clientData, interp, objv[0]);
    if (mainPtr == nullptr) return TCL_ERROR;
    // An odd count above three means an option without its value: five words are the command, the
    // window, one pair and a stray option. Three words pass because that is the single-option
    // query.
    if (objc < 2 || (objc > 3 && (objc & 1))) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?-x x? ?-y y? ?-height height?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), ZuHandle(mainPtr));
    if (zuwin == nullptr) return TCL_ERROR;
    // The caret record belongs to the display, so a query gives the same answer for whichever
    // window of that display is named.
    ZuCaret *caret = &ZuWin(zuwin)->dispPtr->caret;

    if (objc == 2) {
        Tcl_Obj *items[6] = {Tcl_NewStringObj("-height", -1), Tcl_NewIntObj(caret->height),
                             Tcl_NewStringObj("-x", -1),      Tcl_NewIntObj(caret->x),
                             Tcl_NewStringObj("-y", -1),      Tcl_NewIntObj(caret->y)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(6, items));
        return TCL_OK;
    }
    int index;
    if (objc == 3) {
        if (Tcl_GetIndexFromObj(interp, objv[2], caretOptions, "caret option", 0, &index) !=
            TCL_OK) {
            return TCL_ERROR;
        }
        int value = index == CARET_X ? caret->x : index == CARET_Y ? caret->y : caret->height;
        Tcl_SetObjResult(interp, Tcl_NewIntObj(value));
        return TCL_OK;
    }
    // Options left out do not keep their earlier values. Giving just "-x 5" passes x 5, y 0 and
    // the window's own height.
    int x = 0, y = 0, height = -1;
    // All pairs are parsed before the caret is moved, so an error in a later pair leaves it
    // untouched. A repeated option takes its last value.
    for (int i = 2; i < objc; i += 2) {
        int value;
        if (Tcl_GetIndexFromObj(interp, objv[i], caretOptions, "caret option", 0, &index) !=
                TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[i + 1], &value) != TCL_OK) {
            return TCL_ERROR;
        }
        if (index == CARET_X)
            x = value;
        else if (index == CARET_Y)
            y = value;
        else
            height = value;
    }
    // An explicit negative height also falls back to the window height, while zero is kept.
    if (height < 0) height = Zu_Height(zuwin);
    Zu_SetCaretPos(zuwin, x, y, height);
    return TCL_OK;
}

int InactiveCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWindow *mainPtr = LiveMainWindow(clientData, interp, objv[0]);
    if (mainPtr == nullptr) return TCL_ERROR;
    Zu_Window zuwin = ZuHandle(mainPtr);
    // skip is 0 or 2, and objc - skip still counts the command word. For "inactive -displayof .w
    // reset" that is 4 - 2 = 2, the reset form. Without the pair, zuwin stays the main window.
    int skip = ZuGetDisplayOf(interp, objc - 1, objv + 1, &zuwin);
    if (skip < 0) return TCL_ERROR;
    if (objc - skip == 1) {
        // A safe interpreter gets -1 instead of an error, so scripts can still make the query.
        long inactive = Tcl_IsSafe(interp) ? -1 : Zu_GetUserInactiveTime(Zu_Display(zuwin));
        Tcl_SetObjResult(interp, Tcl_NewLongObj(inactive));
        return TCL_OK;
    }
    if (objc - skip == 2) {
        const char *string = Tcl_GetString(objv[objc - 1]);
        // The word must match in full; abbreviations of reset are refused.
        if (strcmp(string, "reset") != 0) {
            return ZuError(interp, {"TCL", "LOOKUP", "INDEX", "option", string},
                           "bad option \"%s\": must be reset", string);
        }
        if (Tcl_IsSafe(interp)) {
            return ZuError(interp, {"ZU", "SAFE", "INACTIVITY_TIMER"},
                           "resetting the user inactivity timer is not allowed in a safe "
                           "interpreter");
        }
        Zu_ResetUserInactiveTime(Zu_Display(zuwin));
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_WrongNumArgs(interp, 1, objv, "?-displayof window? ?reset?");
    return TCL_ERROR;
}

// zu scaling -- pixels per point of the screen. A new factor rewrites the
// screen's millimetre size; factors that are not finite and positive, or
// that would make the size overflow, are refused instead of corrupting it.
int ScalingCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWindow *mainPtr = LiveMainWindow(clientData, interp, objv[0]);
    if (mainPtr == nullptr) return TCL_ERROR;
    if (Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "SCALING"},
                       "scaling not accessible in a safe interpreter");
    }
    Zu_Window zuwin = ZuHandle(mainPtr);
    int skip = ZuGetDisplayOf(interp, objc - 1, objv + 1, &zuwin);
    if (skip < 0) return TCL_ERROR;
    Screen *screen = Zu_Screen(zuwin);
    if (objc - skip == 1) {
        // 25.4 / 72 is the millimetres in one point. A screen 1920 pixels and 508 mm wide gives
        // 25.4 / 72 * 1920 / 508, about 1.333 pixels per point. The height plays no part in the
        // query.
        double d = 25.4 / 72 * WidthOfScreen(screen) / WidthMMOfScreen(screen);
        Tcl_SetObjResult(interp, Tcl_NewDoubleObj(d));
        return TCL_OK;
    }
    if (objc - skip == 2) {
        double factor;
        Tcl_Obj *factorObj = objv[1 + skip];
        if (Tcl_GetDoubleFromObj(interp, factorObj, &factor) != TCL_OK) return TCL_ERROR;
        // Zero marks a refused factor and also keeps the division away from zero.
        double mmPerPixel = std::isfinite(factor) && factor > 0 ? 25.4 / 72 / factor : 0;
        // Adding 0.5 makes the later truncation round to nearest. Factor 2 on 1920 pixels gives
        // 338.67 + 0.5, stored as 339, so reading the factor back yields about 1.998 rather than
        // exactly 2.
        double width = mmPerPixel * WidthOfScreen(screen) + 0.5;
        double height = mmPerPixel * HeightOfScreen(screen) + 0.5;
        // The negated comparisons also catch infinity and NaN, which a very small factor could
        // produce. Both sizes are tested before either is stored, so a refused factor changes
        // nothing, and the casts below stay within int range.
        if (!(mmPerPixel > 0) || !(width < INT_MAX) || !(height < INT_MAX)) {
            return ZuError(interp, {"ZU", "VALUE", "SCALING"},
                           "bad scaling factor \"%s\": must be a finite number greater than zero",
                           Tcl_GetString(factorObj));
        }
        // At least 1 mm is kept, because the query form divides by the width.
        screen->mwidth = width < 1 ? 1 : static_cast<int>(width);
        screen->mheight = height < 1 ? 1 : static_cast<int>(height);
        return TCL_OK;
    }
    Tcl_WrongNumArgs(interp, 1, objv, "?-displayof window? ?factor?");
    return TCL_ERROR;
}

int UseinputmethodsCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWindow *mainPtr = LiveMainWindow(clientData, interp, objv[0]);
    if (mainPtr == nullptr) return TCL_ERROR;
    if (Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "INPUT_METHODS"},
                       "useinputmethods not accessible in a safe interpreter");
    }
    Zu_Window zuwin = ZuHandle(mainPtr);
    int skip = ZuGetDisplayOf(interp, objc - 1, objv + 1, &zuwin);
    if (skip < 0) return TCL_ERROR;
    // The setting is a flag on the display, so it is shared by the windows on it.
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (objc - skip == 2) {
        int on;
        if (Tcl_GetBooleanFromObj(interp, objv[1 + skip], &on) != TCL_OK) return TCL_ERROR;
        if (on) {
            // This runs on every request to turn input methods on, even if the flag is already
            // set; turning them off just clears the flag.
            ZupUseInputMethods(dispPtr);
            dispPtr->flags |= ZU_DISPLAY_USE_IM;
        } else {
            dispPtr->flags &= ~ZU_DISPLAY_USE_IM;
        }
    } else if (objc - skip != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "?-displayof window? ?boolean?");
        return TCL_ERROR;
    }
    // Both forms end here, so setting also returns the state. Tcl_NewBooleanObj reduces the masked
    // bit to 0 or 1.
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(dispPtr->flags & ZU_DISPLAY_USE_IM));
    return TCL_OK;
}

// The answer is a constant that needs no window, so clientData is ignored and the command still
// answers after the application is gone.
int WindowingsystemCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj("x11", -1));
    return TCL_OK;
}

}  // namespace

// clientData must be the application's main window pointer, since LiveMainWindow looks for that
// exact value in the application list.
int ZuInitZuCmd(Tcl_Interp *interp, ClientData clientData) {
    std::vector<ZuEnsemble> map = {{"appname", AppnameCmd, nullptr}};
    map.push_back({"busy", Zu_BusyObjCmd, nullptr});
    map.push_back({"caret", CaretCmd, nullptr});
    map.push_back({"fontchooser", nullptr, nullptr});
    map.push_back({"inactive", InactiveCmd, nullptr});
    map.push_back({"scaling", ScalingCmd, nullptr});
    map.push_back({"useinputmethods", UseinputmethodsCmd, nullptr});
    map.push_back({"windowingsystem", WindowingsystemCmd, nullptr});
    // The table is passed without a length, so this NULL name must stay last; new subcommands go
    // above it.
    map.push_back({nullptr, nullptr, nullptr});
    ZuMakeEnsemble(interp, "::", "zu", clientData, map.data());
    return TCL_OK;
}
