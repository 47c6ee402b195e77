// optiondb.cc -- test commands for the option database: plain windows with
// a chosen class, Zu_AddOption and Zu_GetOption called directly, and the
// display's RESOURCE_MANAGER property.

#include "zutest.h"

#include <X11/Xatom.h>

#include <cstring>

namespace {

Zu_Window Lookup(Tcl_Interp *interp, Tcl_Obj *path) {
    return Zu_NameToWindow(interp, Tcl_GetString(path), Zu_MainWindow(interp));
}

// zutest::optionWindow path ?class? -- creates a plain child window (no
// widget) and gives it a class.
int WindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?class?");
        return TCL_ERROR;
    }
    Zu_Window zuwin =
        Zu_CreateWindowFromPath(interp, Zu_MainWindow(interp), Tcl_GetString(objv[1]), nullptr);
    if (zuwin == nullptr) return TCL_ERROR;
    if (objc == 3) Zu_SetClass(zuwin, Tcl_GetString(objv[2]));
    Tcl_SetObjResult(interp, objv[1]);
    return TCL_OK;
}

// zutest::optionSetClass path class
int SetClassCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "path class");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_SetClass(zuwin, Tcl_GetString(objv[2]));
    return TCL_OK;
}

// zutest::optionDestroy path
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

// zutest::optionNames path -- the window's name and class.
int NamesCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(Zu_Name(zuwin), -1));
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(Zu_Class(zuwin), -1));
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// zutest::optionAddMany path pattern value priority count -- adds the same
// pattern count times, to push the database's serial far along.
int AddManyCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "path pattern value priority count");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    int priority, count;
    if (zuwin == nullptr || Tcl_GetIntFromObj(interp, objv[4], &priority) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[5], &count) != TCL_OK) {
        return TCL_ERROR;
    }
    const char *pattern = Tcl_GetString(objv[2]), *value = Tcl_GetString(objv[3]);
    for (int i = 0; i < count; i++) Zu_AddOption(zuwin, pattern, value, priority);
    return TCL_OK;
}

// zutest::optionGet path name ?class? -- Zu_GetOption; the class is null
// when omitted. Returns {} for no match, else a one-element list.
int GetCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "path name ?class?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_Uid value =
        Zu_GetOption(zuwin, Tcl_GetString(objv[2]), objc == 4 ? Tcl_GetString(objv[3]) : nullptr);
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    if (value != nullptr) Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(value, -1));
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// zutest::optionAdd path pattern value priority -- Zu_AddOption with any
// integer level (the C interface clamps it).
int AddCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 1, objv, "path pattern value priority");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    int priority;
    if (zuwin == nullptr || Tcl_GetIntFromObj(interp, objv[4], &priority) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_AddOption(zuwin, Tcl_GetString(objv[2]), Tcl_GetString(objv[3]), priority);
    return TCL_OK;
}

// zutest::optionResources ?text? -- sets the RESOURCE_MANAGER property of
// the first screen's root window, or deletes it without text.
int ResourcesCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "?text?");
        return TCL_ERROR;
    }
    Display *display = Zu_Display(Zu_MainWindow(interp));
    Window root = RootWindow(display, 0);
    if (objc == 2) {
        int length;
        const char *text = Tcl_GetStringFromObj(objv[1], &length);
        XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(text), length);
    } else {
        XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    }
    XSync(display, False);
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::optionWindow", WindowCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionSetClass", SetClassCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionDestroy", DestroyCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionGet", GetCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionAdd", AddCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionAddMany", AddManyCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionNames", NamesCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optionResources", ResourcesCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
