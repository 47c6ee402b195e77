// bind.cc -- test commands for bindings: plain windows of a given size and
// place (no widget needed), X focus and root positions for real input, and
// a private binding table driven through the public binding interface the
// way a canvas or text widget uses it.

#include "zutest.h"

#include <cstring>
#include <vector>

namespace {

// One table serves every interpreter in the process. TableCmd makes it on first use, and it goes
// away through "table reset" or FreeTable. Null means there is no table, so whoever deletes it
// must also set it back to null, or the next TableCmd would work on freed memory.
Zu_BindingTable privateTable = nullptr;

// Null stands for two cases, no main window and no window of that name. Most callers turn it into
// TCL_ERROR, while ExistsCmd reports false for both.
Zu_Window Lookup(Tcl_Interp *interp, Tcl_Obj *obj) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    return Zu_NameToWindow(interp, Tcl_GetString(obj), mainWin);
}

// zutest::binding::window path x y width height ?class? ?-unmade? -- a child
// window, placed, sized and mapped (created on the server unless -unmade).
int WindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 6 || objc > 8) {
        Tcl_WrongNumArgs(interp, 1, objv, "path x y width height ?class? ?-unmade?");
        return TCL_ERROR;
    }
    int x, y, w, h;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &w) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[5], &h) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    // The null last argument asks for a child inside its parent. ToplevelCmd passes a non-null
    // string there, and that is what makes its window a top-level one.
    Zu_Window zuwin = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), nullptr);
    if (zuwin == nullptr) return TCL_ERROR;
    // With seven words the last is either a class or the flag: ".f 0 0 50 20 -unmade" gives class
    // Frame and no mapping, while ".f 0 0 50 20 Button" gives class Button and a mapped window.
    bool unmade = objc == 8 || (objc == 7 && strcmp(Tcl_GetString(objv[6]), "-unmade") == 0);
    if (objc >= 7 && strcmp(Tcl_GetString(objv[6]), "-unmade") != 0) {
        Zu_SetClass(zuwin, Tcl_GetString(objv[6]));
    } else {
        Zu_SetClass(zuwin, "Frame");
    }
    // The geometry is set before the mapping, so the window first appears at its final place and
    // size.
    Zu_MoveResizeWindow(zuwin, x, y, w, h);
    if (!unmade) Zu_MapWindow(zuwin);
    Tcl_SetObjResult(interp, objv[1]);
    return TCL_OK;
}

// zutest::binding::toplevel path width height -- a top-level window, mapped.
int ToplevelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int w, h;
    // The word count is tested first, so objv[2] and objv[3] are read only when they exist. A size
    // that is not an integer ends in the usage message too, unlike in WindowCmd, which keeps the
    // integer error.
    if (objc != 4 || Tcl_GetIntFromObj(interp, objv[2], &w) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &h) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "path width height");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), "");
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_SetClass(zuwin, "Toplevel");
    Zu_ResizeWindow(zuwin, w, h);
    Zu_MapWindow(zuwin);
    Tcl_SetObjResult(interp, objv[1]);
    return TCL_OK;
}

// zutest::binding::resize path width height -- resizes (and maps) a window.
int ResizeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int w, h;
    if (objc != 4 || Tcl_GetIntFromObj(interp, objv[2], &w) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &h) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "path width height");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_ResizeWindow(zuwin, w, h);
    // Mapping here also brings up a window that WindowCmd left unmapped because of -unmade.
    Zu_MapWindow(zuwin);
    return TCL_OK;
}

// zutest::binding::destroy path -- destroys a window.
int DestroyCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_DestroyWindow(zuwin);
    return TCL_OK;
}

// zutest::binding::exists path -- whether a window of that name exists.
int ExistsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    // A missing window is an answer here, not a failure, so whatever error state the lookup left
    // is cleared before the boolean is set.
    Tcl_ResetResult(interp);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(zuwin != nullptr));
    return TCL_OK;
}

// zutest::binding::xinfo path -- {X-id rootx rooty} of a window (created if needed).
int XinfoCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    // A window has no X id until it is created on the server, and both the translation below and
    // the returned list need that id.
    Zu_MakeWindowExist(zuwin);
    Display *d = Zu_Display(zuwin);
    int rx = 0, ry = 0;
    Window child;
    XSync(d, False);
    // The window's own origin (0,0) is translated by the server into root coordinates. A
    // borderless child at 30,40 in a window whose origin is at 100,200 on the root gives 130 and
    // 240. The call insists on a place for the child window, which is not used.
    XTranslateCoordinates(d, Zu_WindowId(zuwin), RootWindow(d, Zu_ScreenNumber(zuwin)), 0, 0, &rx,
                          &ry, &child);
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r,
                             Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(Zu_WindowId(zuwin))));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(rx));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(ry));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::binding::xfocus path -- gives a window the X input focus.
int XfocusCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_MakeWindowExist(zuwin);
    // X refuses the focus to a window that is not viewable, and creating the window does not map
    // it, so the caller must have mapped it and its ancestors. The sync that follows makes sure
    // the server has handled the request before the command returns.
    XSetInputFocus(Zu_Display(zuwin), Zu_WindowId(zuwin), RevertToParent, CurrentTime);
    XSync(Zu_Display(zuwin), False);
    return TCL_OK;
}

// zutest::binding::table create|get|delete|all|deleteall|fire|reset ... -- a
// private binding table. "fire path keysym ?state? object ..." hands a key
// press to the table for the given objects.
int TableCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "subcommand ?arg ...?");
        return TCL_ERROR;
    }
    // This runs before the subcommand is looked at, so every branch below can count on a table.
    // The table is tied to the interpreter of the call that made it.
    if (privateTable == nullptr) privateTable = Zu_CreateBindingTable(interp);
    std::string sub = Tcl_GetString(objv[1]);
    // A binding table tells objects apart by pointer. A Uid is the same pointer for the same text,
    // so the word "x" given to "create" and later to "fire" names the same object.
    auto object = [](Tcl_Obj *o) {
        return static_cast<ClientData>(const_cast<char *>(Zu_GetUid(Tcl_GetString(o))));
    };
    // Each branch tests the name and the word count together, so a known subcommand with a wrong
    // count falls through to the shared error at the end.
    if (sub == "create" && (objc == 5 || objc == 6)) {
        int append = 0;
        if (objc == 6 && Tcl_GetBooleanFromObj(interp, objv[5], &append) != TCL_OK)
            return TCL_ERROR;
        unsigned long mask =
            Zu_CreateBinding(interp, privateTable, object(objv[2]), Tcl_GetString(objv[3]),
                             Tcl_GetString(objv[4]), append);
        // A zero mask signals that the binding was not made. Otherwise the mask is returned in
        // hex, so KeyPressMask alone (1L<<0) reads "0x1".
        if (mask == 0) return TCL_ERROR;
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("0x%lx", mask));
        return TCL_OK;
    }
    if (sub == "get" && objc == 4) {
        const char *s =
            Zu_GetBinding(interp, privateTable, object(objv[2]), Tcl_GetString(objv[3]));
        Tcl_SetObjResult(interp, Tcl_NewStringObj(s ? s : "<none>", -1));
        return TCL_OK;
    }
    if (sub == "delete" && objc == 4) {
        return Zu_DeleteBinding(interp, privateTable, object(objv[2]), Tcl_GetString(objv[3]));
    }
    if (sub == "all" && objc == 3) {
        Zu_GetAllBindings(interp, privateTable, object(objv[2]));
        return TCL_OK;
    }
    if (sub == "deleteall" && objc == 3) {
        Zu_DeleteAllBindings(privateTable, object(objv[2]));
        return TCL_OK;
    }
    if (sub == "reset" && objc == 2) {
        Zu_DeleteBindingTable(privateTable);
        privateTable = nullptr;
        return TCL_OK;
    }
    if (sub == "fire" && objc >= 5) {
        Zu_Window zuwin = Lookup(interp, objv[2]);
        if (zuwin == nullptr) return TCL_ERROR;
        Zu_MakeWindowExist(zuwin);
        Display *d = Zu_Display(zuwin);
        XEvent e;
        // Fields not set below stay zero, among them the modifier state, the time and the pointer
        // position.
        memset(&e, 0, sizeof e);
        e.xkey.type = KeyPress;
        e.xkey.display = d;
        e.xkey.window = Zu_WindowId(zuwin);
        e.xkey.root = RootWindow(d, Zu_ScreenNumber(zuwin));
        // The keysym is looked up in the current keyboard mapping, so RemapCmd can change the
        // outcome, and a keysym on no key gives keycode 0. Only the key is kept, not its column:
        // where "a" and "A" share a key, both produce the same event, as the state is zero.
        e.xkey.keycode = XKeysymToKeycode(d, XStringToKeysym(Tcl_GetString(objv[3])));
        e.xkey.same_screen = True;
        // Every word after the keysym is an object: "table fire .w a x y" has objc 6, so n is 2
        // and the objects are x and y, in that order.
        int n = objc - 4;
        std::vector<ClientData> objs;
        for (int i = 0; i < n; i++) objs.push_back(object(objv[4 + i]));
        // The event goes straight to the table, past the X server and the event queue, so neither
        // the X focus nor a mapped window is needed.
        Zu_BindEvent(privateTable, &e, zuwin, n, objs.data());
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj("bad table subcommand or arguments", -1));
    return TCL_ERROR;
}

// A generic handler that records the send_event field of focus events in
// ::zutest::focusSendEvent, before any filtering of the event.
int WatchFocusProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type == FocusIn || eventPtr->type == FocusOut) {
        auto *interp = static_cast<Tcl_Interp *>(clientData);
        // The field is stored as a number and not as a boolean, so special values other than 0 and
        // 1 can be told apart. The cast to unsigned keeps it non-negative: -1 would read
        // 4294967295.
        Tcl_SetVar2Ex(interp, "::zutest::focusSendEvent", nullptr,
                      Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(
                          static_cast<unsigned>(eventPtr->xany.send_event))),
                      TCL_GLOBAL_ONLY);
    }
    // Zero says the event was not consumed, so its normal handling goes on.
    return 0;
}

// zutest::binding::watchfocus on|off
int WatchFocusCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int on;
    if (objc != 2 || Tcl_GetBooleanFromObj(interp, objv[1], &on) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "boolean");
        return TCL_ERROR;
    }
    // Removal finds the handler by the same procedure and client data pair, so "off" must be run
    // in the interpreter that ran "on". The handler holds that interpreter as a bare pointer and
    // must be removed before the interpreter is deleted.
    if (on)
        Zu_CreateGenericHandler(WatchFocusProc, interp);
    else
        Zu_DeleteGenericHandler(WatchFocusProc, interp);
    return TCL_OK;
}

// zutest::binding::remap keycode keysym ?shifted? -- changes the server's
// keyboard mapping of one keycode (first two columns), as keyboard tools do.
int RemapCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int keycode;
    if (objc < 3 || objc > 4 || Tcl_GetIntFromObj(interp, objv[1], &keycode) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "keycode keysym ?shifted?");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Display *d = Zu_Display(mainWin);
    KeySym syms[2] = {XStringToKeysym(Tcl_GetString(objv[2])), NoSymbol};
    // Without a shifted keysym both columns get the same one: "38 a" stores a and a, "38 a A"
    // stores a and A.
    syms[1] = (objc == 4) ? XStringToKeysym(Tcl_GetString(objv[3])) : syms[0];
    // This changes one keycode for the whole server, so other clients see it as well, and it lasts
    // until the mapping is changed again. A test should put the old keysyms back. X accepts only
    // keycodes within the display's own range.
    XChangeKeyboardMapping(d, keycode, 2, syms, 1);
    XSync(d, False);
    return TCL_OK;
}

// Runs when an interpreter that went through Init is deleted. The table may never have been made,
// or "reset" may have removed it already, hence the null test.
void FreeTable(ClientData, Tcl_Interp *) {
    if (privateTable) Zu_DeleteBindingTable(privateTable);
    privateTable = nullptr;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateNamespace(interp, "::zutest::binding", nullptr, nullptr);
    Tcl_CallWhenDeleted(interp, FreeTable, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::window", WindowCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::toplevel", ToplevelCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::resize", ResizeCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::destroy", DestroyCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::exists", ExistsCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::xinfo", XinfoCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::xfocus", XfocusCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::table", TableCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::watchfocus", WatchFocusCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::binding::remap", RemapCmd, nullptr, nullptr);
    return TCL_OK;
}

// Constructing this object at load time hands Init over for registration, so a new command needs
// only its own line in Init.
ZutestRegistration registration(Init);

}  // namespace
