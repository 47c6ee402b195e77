// cmds.cc -- the core commands that act on windows and on the event loop:
// bell, destroy, raise, lower, update and zuwait, and the "-displayof"
// parser they share with winfo and zu.
//
// Each command gets the application's main window as client data. update
// and zuwait run nested event loops in which any script may run, including
// one that destroys the waited-for window or the whole application: they
// keep the records they hold preserved and never use them once dead.

#include "zuInt.h"

namespace {

// WaitInterrupted --
//   Checked before each event of a wait: a cancelled evaluation, or an
//   interpreter deleted meanwhile (nothing it waits for matters any more,
//   and the wait would keep the process alive), ends the wait with an error.
bool WaitInterrupted(Tcl_Interp *interp) {
    if (Tcl_Canceled(interp, TCL_LEAVE_ERR_MSG) == TCL_ERROR) return true;
    if (Tcl_InterpDeleted(interp)) {
        ZuError(interp, {"ZU", "WAIT", "DELETED"}, "can't wait: the interpreter has been deleted");
        return true;
    }
    return false;
}

// WaitVariableProc --
//   Trace on the waited-for variable: a write or an unset ends the wait.
char *WaitVariableProc(ClientData clientData, Tcl_Interp *, const char *, const char *, int) {
    *static_cast<int *>(clientData) = 1;
    return nullptr;
}

// What a zuwait on a window has seen so far.
struct WaitState {
    bool done;       // the awaited event (VisibilityNotify or DestroyNotify)
    bool destroyed;  // the window went away first
};

void WaitVisibilityProc(ClientData clientData, XEvent *eventPtr) {
    auto *state = static_cast<WaitState *>(clientData);
    if (eventPtr->type == VisibilityNotify) state->done = true;
    if (eventPtr->type == DestroyNotify) state->destroyed = true;
}

void WaitWindowProc(ClientData clientData, XEvent *eventPtr) {
    auto *state = static_cast<WaitState *>(clientData);
    if (eventPtr->type == DestroyNotify) state->done = true;
}

// RestackCmd --
//   The body of raise and lower.
int RestackCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
               int aboveBelow) {
    bool lower = (aboveBelow == Below);
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, lower ? "window ?belowThis?" : "window ?aboveThis?");
        return TCL_ERROR;
    }
    Zu_Window mainWin = static_cast<Zu_Window>(clientData);
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_Window other = nullptr;
    if (objc == 3) {
        other = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin);
        if (other == nullptr) return TCL_ERROR;
    }
    if (Zu_RestackWindow(zuwin, aboveBelow, other) == TCL_OK) return TCL_OK;
    const char *verb = lower ? "lower" : "raise";
    std::initializer_list<const char *> code = {"ZU", "RESTACK", lower ? "LOWER" : "RAISE"};
    if (objc == 3) {
        return ZuError(interp, code, "can't %s \"%s\" %s \"%s\"", verb, Tcl_GetString(objv[1]),
                       lower ? "below" : "above", Tcl_GetString(objv[2]));
    }
    return ZuError(interp, code, "can't %s \"%s\" to %s", verb, Tcl_GetString(objv[1]),
                   lower ? "bottom" : "top");
}

}  // namespace

int ZuGetDisplayOf(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Zu_Window *zuwinPtr) {
    if (objc < 1) return 0;
    int length;
    const char *string = Tcl_GetStringFromObj(objv[0], &length);
    if (length < 2 || strncmp(string, "-displayof", static_cast<size_t>(length)) != 0) return 0;
    if (objc < 2) {
        ZuError(interp, {"ZU", "NO_VALUE", "DISPLAYOF"}, "value for \"-displayof\" missing");
        return -1;
    }
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), *zuwinPtr);
    if (zuwin == nullptr) return -1;
    *zuwinPtr = zuwin;
    return 2;
}

int Zu_BellObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"-displayof", "-nice", nullptr};
    if (objc > 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "?-displayof window? ?-nice?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = static_cast<Zu_Window>(clientData);
    bool nice = false;
    for (int i = 1; i < objc; i++) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], options, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (index == 0) {
            if (++i >= objc) {
                Tcl_WrongNumArgs(interp, 1, objv, "?-displayof window? ?-nice?");
                return TCL_ERROR;
            }
            zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[i]), zuwin);
            if (zuwin == nullptr) return TCL_ERROR;
        } else {
            nice = true;
        }
    }
    ZupBell(Zu_Display(zuwin), nice);
    return TCL_OK;
}

// destroy ?window ...? -- unknown names are skipped. The main window is kept
// preserved: a Destroy binding of one named window may destroy the whole
// application, and then the remaining names are not looked at.
int Zu_DestroyObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWindow *mainPtr = static_cast<ZuWindow *>(clientData);
    ZuPreserved keepMain(mainPtr);
    for (int i = 1; i < objc; i++) {
        if (mainPtr->flags & ZU_WF_DEAD) break;
        Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[i]), ZuHandle(mainPtr));
        if (zuwin == nullptr) {
            Tcl_ResetResult(interp);
            continue;
        }
        Zu_DestroyWindow(zuwin);
        if (ZuWin(zuwin) == mainPtr) break;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int Zu_LowerObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return RestackCmd(clientData, interp, objc, objv, Below);
}

int Zu_RaiseObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return RestackCmd(clientData, interp, objc, objv, Above);
}

// update ?idletasks? -- services events (or idle callbacks only) until none
// is left, synchronising with the server each display that sent requests
// so that what it sends back in reply is serviced too. Nothing here waits:
// events are read as far as the server has sent them, and Tcl's notifier
// (whose polls are answered by another thread) is asked about other file
// handlers only when it has not looked for a while.
int Zu_UpdateObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"idletasks", nullptr};
    bool idleOnly = false;
    if (objc == 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        idleOnly = true;
    } else if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "?idletasks?");
        return TCL_ERROR;
    }
    ZuPreserved keepInterp(interp);
    // The display list only grows while the thread runs, and reading or
    // syncing runs no script, so walking it is safe.
    if (!idleOnly) ZupReadEvents();
    for (;;) {
        bool done = false;
        if (!idleOnly) {
            ZupTransferQueued();
            done = Tcl_ServiceEvent(TCL_ALL_EVENTS & ~TCL_IDLE_EVENTS) != 0;
        }
        if (!done) done = Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0;
        if (!done) done = ZupSyncIfSent() != 0;
        if (!done && !idleOnly) {
            done = ZupServiceSources() != 0 ||
                   (ZupNotifierPollDue() && Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0);
        }
        if (Tcl_Canceled(interp, TCL_LEAVE_ERR_MSG) == TCL_ERROR) return TCL_ERROR;
        if (!done) break;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int Zu_ZuwaitObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"variable", "visibility", "window", nullptr};
    enum { WAIT_VARIABLE, WAIT_VISIBILITY, WAIT_WINDOW };
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "variable|visibility|window name");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuPreserved keepInterp(interp);
    std::string name = Tcl_GetString(objv[2]);

    if (index == WAIT_VARIABLE) {
        int done = 0;
        const int traceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;
        if (Tcl_TraceVar2(interp, name.c_str(), nullptr, traceFlags, WaitVariableProc, &done) !=
            TCL_OK) {
            return TCL_ERROR;
        }
        int code = TCL_OK;
        while (!done) {
            if (WaitInterrupted(interp)) {
                code = TCL_ERROR;
                break;
            }
            if (Tcl_DoOneEvent(0) == 0) {
                // No event source is left: nothing could ever set it.
                code = ZuError(interp, {"ZU", "WAIT", "FOREVER"},
                               "can't wait for variable \"%s\": would wait forever", name.c_str());
                break;
            }
        }
        Tcl_UntraceVar2(interp, name.c_str(), nullptr, traceFlags, WaitVariableProc, &done);
        if (code == TCL_OK) Tcl_ResetResult(interp);
        return code;
    }

    Zu_Window zuwin = Zu_NameToWindow(interp, name.c_str(), static_cast<Zu_Window>(clientData));
    if (zuwin == nullptr) return TCL_ERROR;
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->flags & ZU_WF_DEAD) {
        // Called from within the window's own destruction (a Destroy
        // handler or binding): it is gone already, and a handler added now
        // would outlive this call in the list being dispatched.
        if (index == WAIT_WINDOW) {
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
        return ZuError(interp, {"ZU", "WAIT", "PREMATURE"},
                       "window \"%s\" was deleted before its visibility changed", name.c_str());
    }
    // The record stays readable after a destruction inside the wait; its
    // handlers go with the window, so ours is removed only while it lives.
    ZuPreserved keepWindow(winPtr);
    WaitState state = {false, false};
    unsigned long mask;
    Zu_EventProc *proc;
    if (index == WAIT_VISIBILITY) {
        mask = VisibilityChangeMask | StructureNotifyMask;
        proc = WaitVisibilityProc;
    } else {
        mask = StructureNotifyMask;
        proc = WaitWindowProc;
    }
    Zu_CreateEventHandler(zuwin, mask, proc, &state);
    int code = TCL_OK;
    while (!state.done && !state.destroyed && !(winPtr->flags & ZU_WF_DEAD)) {
        if (WaitInterrupted(interp)) {
            code = TCL_ERROR;
            break;
        }
        Tcl_DoOneEvent(0);
    }
    bool dead = (winPtr->flags & ZU_WF_DEAD) != 0;
    if (!dead) Zu_DeleteEventHandler(zuwin, mask, proc, &state);
    if (code != TCL_OK) return code;
    if (index == WAIT_VISIBILITY && !state.done) {
        return ZuError(interp, {"ZU", "WAIT", "PREMATURE"},
                       "window \"%s\" was deleted before its visibility changed", name.c_str());
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}
