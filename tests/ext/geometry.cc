// geometry.cc -- test commands for the geometry managers: plain internal
// windows with a requested size, and direct access to the geometry
// protocol (requests, borders, minimum sizes, maintenance) and to the
// window record's geometry and map state.

#include "zutest.h"

#include <cstring>

namespace {

Zu_Window Lookup(Tcl_Interp *interp, Tcl_Obj *obj) {
    return Zu_NameToWindow(interp, Tcl_GetString(obj), Zu_MainWindow(interp));
}

int GetInts(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int first, int n, int *out) {
    if (objc != first + n) return TCL_ERROR;
    for (int i = 0; i < n; i++) {
        if (Tcl_GetIntFromObj(interp, objv[first + i], &out[i]) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

// zutest::win path ?-width w? ?-height h? ?-borderwidth b? -- creates a
// plain internal window requesting w x h (default 1 x 1).
int WinCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 2 || (objc % 2) != 0) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?-width w? ?-height h? ?-borderwidth b?");
        return TCL_ERROR;
    }
    int width = 1, height = 1, bw = 0;
    for (int i = 2; i < objc; i += 2) {
        static const char *const opts[] = {"-width", "-height", "-borderwidth", nullptr};
        int index, value;
        if (Tcl_GetIndexFromObj(interp, objv[i], opts, "option", 0, &index) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[i + 1], &value) != TCL_OK) {
            return TCL_ERROR;
        }
        (index == 0 ? width : index == 1 ? height : bw) = value;
    }
    Zu_Window zuwin =
        Zu_CreateWindowFromPath(interp, Zu_MainWindow(interp), Tcl_GetString(objv[1]), nullptr);
    if (zuwin == nullptr) return TCL_ERROR;
    if (bw) Zu_SetWindowBorderWidth(zuwin, bw);
    Zu_GeometryRequest(zuwin, width, height);
    Tcl_SetObjResult(interp, objv[1]);
    return TCL_OK;
}

// zutest::geometry path -- "WxH+X+Y" from the window record.
int GeometryCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp,
                     Tcl_ObjPrintf("%dx%d+%d+%d", Zu_Width(w), Zu_Height(w), Zu_X(w), Zu_Y(w)));
    return TCL_OK;
}

// zutest::request path ?w h? -- queries or sets the requested size.
int RequestCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?width height?");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr) return TCL_ERROR;
    if (objc == 4) {
        int v[2];
        if (GetInts(interp, objc, objv, 2, 2, v) != TCL_OK) return TCL_ERROR;
        Zu_GeometryRequest(w, v[0], v[1]);
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d", Zu_ReqWidth(w), Zu_ReqHeight(w)));
    return TCL_OK;
}

// zutest::resize path w h -- gives an unmanaged window its size.
int ResizeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[2];
    Zu_Window w = objc > 1 ? Lookup(interp, objv[1]) : nullptr;
    if (w == nullptr || GetInts(interp, objc, objv, 2, 2, v) != TCL_OK) {
        if (w) Tcl_WrongNumArgs(interp, 1, objv, "path width height");
        return TCL_ERROR;
    }
    Zu_ResizeWindow(w, v[0], v[1]);
    return TCL_OK;
}

// zutest::move path x y
int MoveCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[2];
    Zu_Window w = objc > 1 ? Lookup(interp, objv[1]) : nullptr;
    if (w == nullptr || GetInts(interp, objc, objv, 2, 2, v) != TCL_OK) {
        if (w) Tcl_WrongNumArgs(interp, 1, objv, "path x y");
        return TCL_ERROR;
    }
    Zu_MoveWindow(w, v[0], v[1]);
    return TCL_OK;
}

// zutest::border path left right top bottom -- sets the internal border.
int BorderCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[4];
    Zu_Window w = objc > 1 ? Lookup(interp, objv[1]) : nullptr;
    if (w == nullptr || GetInts(interp, objc, objv, 2, 4, v) != TCL_OK) {
        if (w) Tcl_WrongNumArgs(interp, 1, objv, "path left right top bottom");
        return TCL_ERROR;
    }
    Zu_SetInternalBorderEx(w, v[0], v[1], v[2], v[3]);
    return TCL_OK;
}

// zutest::minsize path w h -- sets the minimum requested size.
int MinsizeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[2];
    Zu_Window w = objc > 1 ? Lookup(interp, objv[1]) : nullptr;
    if (w == nullptr || GetInts(interp, objc, objv, 2, 2, v) != TCL_OK) {
        if (w) Tcl_WrongNumArgs(interp, 1, objv, "path width height");
        return TCL_ERROR;
    }
    Zu_SetMinimumRequestSize(w, v[0], v[1]);
    return TCL_OK;
}

// zutest::map path / zutest::unmap path / zutest::ismapped path
int MapCmd(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr) return TCL_ERROR;
    switch (reinterpret_cast<intptr_t>(cd)) {
    case 0: Zu_MapWindow(w); break;
    case 1: Zu_UnmapWindow(w); break;
    default: Tcl_SetObjResult(interp, Tcl_NewBooleanObj(Zu_IsMapped(w))); break;
    }
    return TCL_OK;
}

// zutest::maintain slave master x y w h / zutest::unmaintain slave master
int MaintainCmd(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    bool maintain = cd == nullptr;
    if (objc != (maintain ? 7 : 3)) {
        Tcl_WrongNumArgs(interp, 1, objv,
                         maintain ? "slave master x y width height" : "slave master");
        return TCL_ERROR;
    }
    Zu_Window s = Lookup(interp, objv[1]), m = s ? Lookup(interp, objv[2]) : nullptr;
    if (m == nullptr) return TCL_ERROR;
    if (!maintain) {
        Zu_UnmaintainGeometry(s, m);
        return TCL_OK;
    }
    int v[4];
    if (GetInts(interp, objc, objv, 3, 4, v) != TCL_OK) return TCL_ERROR;
    Zu_MaintainGeometry(s, m, v[0], v[1], v[2], v[3]);
    return TCL_OK;
}

// zutest::onevent path Configure|Map|Unmap script -- evaluates script
// (at global level) whenever the window gets that structure event, as a
// binding would; an empty script removes it.
struct EventScript {
    Tcl_Interp *interp;
    Zu_Window zuwin;
    int type;
    Tcl_Obj *script;
};

void EventScriptProc(ClientData cd, XEvent *eventPtr) {
    auto *es = static_cast<EventScript *>(cd);
    if (eventPtr->type == DestroyNotify) {
        Zu_DeleteEventHandler(es->zuwin, StructureNotifyMask, EventScriptProc, es);
        Tcl_DecrRefCount(es->script);
        delete es;
        return;
    }
    if (eventPtr->type != es->type) return;
    Tcl_Interp *interp = es->interp;
    Tcl_Obj *script = es->script;
    Tcl_IncrRefCount(script);
    Tcl_Preserve(interp);
    if (Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL) != TCL_OK) {
        Tcl_BackgroundException(interp, TCL_ERROR);
    }
    Tcl_Release(interp);
    Tcl_DecrRefCount(script);
}

int OnEventCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const types[] = {"Configure", "Map", "Unmap", nullptr};
    static const int xtypes[] = {ConfigureNotify, MapNotify, UnmapNotify};
    int index;
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "path type script");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr || Tcl_GetIndexFromObj(interp, objv[2], types, "type", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    auto *es = new EventScript{interp, w, xtypes[index], objv[3]};
    Tcl_IncrRefCount(es->script);
    Zu_CreateEventHandler(w, StructureNotifyMask, EventScriptProc, es);
    return TCL_OK;
}

// zutest::sync path -- a round trip to the X server of the window's
// display, so that timings include the server's work.
int SyncCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr) return TCL_ERROR;
    XSync(Zu_Display(w), False);
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    struct {
        const char *name;
        Tcl_ObjCmdProc *proc;
        intptr_t cd;
    } cmds[] = {
        {"::zutest::win", WinCmd, 0},           {"::zutest::geometry", GeometryCmd, 0},
        {"::zutest::request", RequestCmd, 0},   {"::zutest::resize", ResizeCmd, 0},
        {"::zutest::move", MoveCmd, 0},         {"::zutest::border", BorderCmd, 0},
        {"::zutest::minsize", MinsizeCmd, 0},   {"::zutest::map", MapCmd, 0},
        {"::zutest::unmap", MapCmd, 1},         {"::zutest::ismapped", MapCmd, 2},
        {"::zutest::maintain", MaintainCmd, 0}, {"::zutest::unmaintain", MaintainCmd, 1},
        {"::zutest::onevent", OnEventCmd, 0},   {"::zutest::sync", SyncCmd, 0},
    };
    for (auto &c : cmds) {
        Tcl_CreateObjCommand(interp, c.name, c.proc, reinterpret_cast<ClientData>(c.cd), nullptr);
    }
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
