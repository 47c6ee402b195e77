// wm.cc -- test commands for the window manager, focus and grab tests:
// toplevels and plain child windows without the widget commands, window
// geometry as the toolkit sees it, and a recorder of the events windows
// receive.

#include "zutest.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Resolves a path name starting from the interpreter's main window. A missing main window and an
// unknown name both give nullptr; DestroyCmd skips such a name, the other callers fail with
// TCL_ERROR.
Zu_Window Lookup(Tcl_Interp *interp, Tcl_Obj *obj) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    return Zu_NameToWindow(interp, Tcl_GetString(obj), mainWin);
}

// Idle callback queued by ToplevelCmd. The release has to run whether or not the window gets
// mapped, because it pairs with the Tcl_Preserve made when the callback was queued.
void MapAtIdle(ClientData clientData) {
    auto zuwin = static_cast<Zu_Window>(clientData);
    if (!(Zu_WindowFlags(zuwin) & 0x4)) Zu_MapWindow(zuwin);
    Tcl_Release(clientData);
}

// zutest::toplevel path ?-class name? ?-width w -height h? ?-nomap 1?
int ToplevelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // objc counts the command name and the path, so complete option pairs keep it even: "toplevel
    // .t -width 100" gives 4 and passes, "toplevel .t -width" gives 3 and is refused. This is also
    // what makes objv[i + 1] valid in the loop below.
    if (objc < 2 || objc % 2 != 0) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?-class name? ?-width w? ?-height h? ?-nomap b?");
        return TCL_ERROR;
    }
    const char *cls = "Toplevel";
    int width = 0, height = 0, nomap = 0;
    for (int i = 2; i < objc; i += 2) {
        std::string opt = Tcl_GetString(objv[i]);
        if (opt == "-class") {
            cls = Tcl_GetString(objv[i + 1]);
        } else if (opt == "-width") {
            if (Tcl_GetIntFromObj(interp, objv[i + 1], &width) != TCL_OK) return TCL_ERROR;
        } else if (opt == "-height") {
            if (Tcl_GetIntFromObj(interp, objv[i + 1], &height) != TCL_OK) return TCL_ERROR;
        } else if (opt == "-nomap") {
            if (Tcl_GetBooleanFromObj(interp, objv[i + 1], &nomap) != TCL_OK) return TCL_ERROR;
        } else {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(("bad option " + opt).c_str(), -1));
            return TCL_ERROR;
        }
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    // ChildCmd makes the same call with nullptr as the last argument to get a plain child; the
    // non-null string here asks for a toplevel.
    Zu_Window w = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), "");
    if (w == nullptr) return TCL_ERROR;
    Zu_SetClass(w, cls);
    // One positive dimension is enough to make a request, and the other is passed along as it
    // stands: -width 200 alone requests 200 by 0. With neither option no request is made.
    if (width > 0 || height > 0) Zu_GeometryRequest(w, width, height);
    if (!nomap) {
        // Mapping waits until the event loop is idle, so a script can still set the window up
        // after this command returns. The block is preserved before the callback is queued, since
        // the callback holds only a raw pointer to it.
        Tcl_Preserve(w);
        Tcl_DoWhenIdle(MapAtIdle, w);
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(w), -1));
    return TCL_OK;
}

// zutest::child path x y width height ?-nomap 1?: a plain mapped window.
int ChildCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6 && objc != 8) {
        Tcl_WrongNumArgs(interp, 1, objv, "path x y width height ?-nomap b?");
        return TCL_ERROR;
    }
    int v[4], nomap = 0;
    // Words 2 to 5 land in v as x, y, width and height, the order Zu_MoveResizeWindow takes them
    // below.
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[2 + i], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    // objc is 6 or 8 at this point, so the first test guards the read of objv[7].
    if (objc == 8 && Tcl_GetBooleanFromObj(interp, objv[7], &nomap) != TCL_OK) return TCL_ERROR;
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window w = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), nullptr);
    if (w == nullptr) return TCL_ERROR;
    Zu_SetClass(w, "Frame");
    // The geometry is set before mapping, so the window first appears at its requested place and
    // size. Unlike ToplevelCmd, the map happens at once and not at idle.
    Zu_MoveResizeWindow(w, v[0], v[1], v[2], v[3]);
    if (!nomap) Zu_MapWindow(w);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(w), -1));
    return TCL_OK;
}

// Destroys the named windows in argument order. Names that don't resolve are not an error, so a
// test can use this for cleanup without knowing which windows still exist.
int DestroyCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    for (int i = 1; i < objc; i++) {
        Zu_Window w = Lookup(interp, objv[i]);
        if (w == nullptr) {
            // Clears whatever message the failed lookup left, which would otherwise show up as the
            // result of a command that succeeds.
            Tcl_ResetResult(interp);
            continue;
        }
        Zu_DestroyWindow(w);
    }
    return TCL_OK;
}

// zutest::reqsize path width height: asks for a size as a widget would.
int ReqsizeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "path width height");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    int width, height;
    // The lookup is tested first and both sizes are parsed before the request, so a bad argument
    // leaves the window's requested size alone.
    if (w == nullptr || Tcl_GetIntFromObj(interp, objv[2], &width) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &height) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_GeometryRequest(w, width, height);
    return TCL_OK;
}

// zutest::info path: a dict of what the toolkit knows about a window.
int InfoCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr) return TCL_ERROR;
    int rx = 0, ry = 0;
    Zu_GetRootCoords(w, &rx, &ry);
    Tcl_Obj *d = Tcl_NewDictObj();
    // The dict is new and unshared, so the put needs no interpreter for error messages. Each value
    // handed in is a fresh object that the dict takes over.
    auto put = [&](const char *k, Tcl_Obj *v) {
        Tcl_DictObjPut(nullptr, d, Tcl_NewStringObj(k, -1), v);
    };
    put("mapped", Tcl_NewIntObj(Zu_IsMapped(w) ? 1 : 0));
    put("x", Tcl_NewIntObj(Zu_X(w)));
    put("y", Tcl_NewIntObj(Zu_Y(w)));
    put("width", Tcl_NewIntObj(Zu_Width(w)));
    put("height", Tcl_NewIntObj(Zu_Height(w)));
    put("rootx", Tcl_NewIntObj(rx));
    put("rooty", Tcl_NewIntObj(ry));
    char buf[32];
    // Ids are written in hex with a 0x prefix, a form Tcl reads back as an integer, so a script
    // can pass this value straight to the commands that parse a windowId through GetId.
    snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(Zu_WindowId(w)));
    put("id", Tcl_NewStringObj(buf, -1));
    // Stays None, and is reported as 0x0, when the toolkit window has no X window yet.
    Window parent = None;
    if (Zu_WindowId(w) != None) {
        Window root, *children = nullptr;
        unsigned int n;
        // The parent comes from the X server rather than from the toolkit's own records, so it
        // shows a reparenting by a window manager. Xlib allocates the child list, which is not
        // needed here but must be freed; it is null when there are no children.
        if (XQueryTree(Zu_Display(w), Zu_WindowId(w), &root, &parent, &children, &n) && children) {
            XFree(children);
        }
    }
    snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(parent));
    put("xparent", Tcl_NewStringObj(buf, -1));
    Tcl_SetObjResult(interp, d);
    return TCL_OK;
}

// zutest::containing rootX rootY: the window at a root position.
int ContainingCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int x, y;
    // A coordinate that is not an integer gets the same usage message as a wrong argument count.
    if (objc != 3 || Tcl_GetIntFromObj(interp, objv[1], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[2], &y) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "rootX rootY");
        return TCL_ERROR;
    }
    Zu_Window w = Zu_CoordsToWindow(x, y, Zu_MainWindow(interp));
    // When no window with a path is found, the command still succeeds and its result stays empty.
    if (w && Zu_PathName(w)) Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(w), -1));
    return TCL_OK;
}

// Client data shared by the two event handlers that RecordCmd installs on a window: where to
// append the entries and which window to name in them.
struct Recorder {
    Tcl_Interp *interp;
    Zu_Window zuwin;
};
// Owns the records, while the event handlers hold raw pointers to them. Growing the vector moves
// only the unique_ptrs, so those pointers stay valid until ForgetRecorder erases the entry.
std::vector<std::unique_ptr<Recorder>> recorders;

// The table follows the numbering of the X detail constants, from 0 to 7: detail 3 gives
// "NotifyNonlinear". A value outside that range gives "?" instead of reading past the table.
const char *DetailName(int d) {
    static const char *const names[] = {
        "NotifyAncestor",         "NotifyVirtual", "NotifyInferior",    "NotifyNonlinear",
        "NotifyNonlinearVirtual", "NotifyPointer", "NotifyPointerRoot", "NotifyDetailNone"};
    return (d >= 0 && d < 8) ? names[d] : "?";
}

// Same scheme as DetailName for the crossing modes 0 to 3, so mode 1 gives "NotifyGrab".
const char *ModeName(int m) {
    static const char *const names[] = {"NotifyNormal", "NotifyGrab", "NotifyUngrab",
                                        "NotifyWhileGrabbed"};
    return (m >= 0 && m < 4) ? names[m] : "?";
}

// RecordProc --
//   Appends {type window detail mode} (or other fields) to ::zutest::events.
void RecordProc(ClientData clientData, XEvent *eventPtr) {
    auto *r = static_cast<Recorder *>(clientData);
    const char *path = Zu_PathName(r->zuwin) ? Zu_PathName(r->zuwin) : "?";
    std::string entry;
    // Holds one formatted entry; snprintf cuts anything longer than 127 characters.
    char buf[128];
    switch (eventPtr->type) {
    // Focus entries carry only the detail, as in "FocusIn .t NotifyAncestor"; the crossing entries
    // below add the mode as a fourth word.
    case FocusIn:
    case FocusOut:
        snprintf(buf, sizeof buf, "%s %s %s", eventPtr->type == FocusIn ? "FocusIn" : "FocusOut",
                 path, DetailName(eventPtr->xfocus.detail));
        break;
    case EnterNotify:
    case LeaveNotify:
        snprintf(buf, sizeof buf, "%s %s %s %s", eventPtr->type == EnterNotify ? "Enter" : "Leave",
                 path, DetailName(eventPtr->xcrossing.detail), ModeName(eventPtr->xcrossing.mode));
        break;
    case ButtonPress:
    case ButtonRelease:
        snprintf(buf, sizeof buf, "%s %s %u",
                 eventPtr->type == ButtonPress ? "ButtonPress" : "ButtonRelease", path,
                 eventPtr->xbutton.button);
        break;
    case KeyPress: snprintf(buf, sizeof buf, "KeyPress %s %u", path, eventPtr->xkey.keycode); break;
    case ConfigureNotify:
        snprintf(buf, sizeof buf, "Configure %s %d %d", path, eventPtr->xconfigure.width,
                 eventPtr->xconfigure.height);
        break;
    case MapNotify: snprintf(buf, sizeof buf, "Map %s", path); break;
    case UnmapNotify: snprintf(buf, sizeof buf, "Unmap %s", path); break;
    // StructureNotifyMask also delivers types not listed here, DestroyNotify among them. Returning
    // skips the append, for which buf would hold nothing.
    default: return;
    }
    // The flags add buf as a single, properly quoted list element of the global variable, so two
    // events read as {Map .t} {FocusIn .t NotifyAncestor} and a test can index or compare them as
    // a list.
    Tcl_SetVar2(r->interp, "::zutest::events", nullptr, buf,
                TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
}

// Finds the record by address and frees it when its window is destroyed. It must return right
// after the erase, as both the iterator and r are dead by then.
void ForgetRecorder(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type != DestroyNotify) return;
    auto *r = static_cast<Recorder *>(clientData);
    for (auto it = recorders.begin(); it != recorders.end(); ++it) {
        if (it->get() == r) {
            recorders.erase(it);
            return;
        }
    }
}

// zutest::record path ?path ...?: records the events of these windows.
int RecordCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    for (int i = 1; i < objc; i++) {
        Zu_Window w = Lookup(interp, objv[i]);
        // Stops at the first unknown path; windows earlier in the argument list are already being
        // recorded and stay so.
        if (w == nullptr) return TCL_ERROR;
        auto r = std::make_unique<Recorder>(Recorder{interp, w});
        unsigned long mask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ButtonPressMask |
                             ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
        // The handlers get the raw address before ownership moves into the vector, which is fine
        // because moving a unique_ptr doesn't move the Recorder.
        Zu_CreateEventHandler(w, mask, RecordProc, r.get());
        // Runs after RecordProc for the same DestroyNotify, so the record
        // is never used after it is freed.
        Zu_CreateEventHandler(w, StructureNotifyMask, ForgetRecorder, r.get());
        recorders.push_back(std::move(r));
    }
    return TCL_OK;
}

// zutest::raise path ?above?: restacks a window as raise would.
int RaiseCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?other?");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    Zu_Window other = objc == 3 ? Lookup(interp, objv[2]) : nullptr;
    // The objc test tells an omitted second path from one that failed to resolve. Without it a
    // mistyped name would pass as a plain raise with no sibling.
    if (w == nullptr || (objc == 3 && other == nullptr)) return TCL_ERROR;
    Zu_RestackWindow(w, Above, other);
    return TCL_OK;
}

// A second connection, standing for another X client.
Display *otherClient = nullptr;
// Opens the connection on first use, on the display named by the environment, and keeps it for
// later calls. PingStartCmd and PingReplyCmd depend on getting the same one, since event
// selections and the event queue belong to a connection.
Display *OtherClient() {
    if (otherClient == nullptr) otherClient = XOpenDisplay(nullptr);
    return otherClient;
}

// Reads an X window id in any integer form Tcl accepts, such as the 0x strings from InfoCmd and
// ForeignCmd. *idPtr is written only on success.
bool GetId(Tcl_Interp *interp, Tcl_Obj *obj, Window *idPtr) {
    long v;
    if (Tcl_GetLongFromObj(interp, obj, &v) != TCL_OK) return false;
    *idPtr = static_cast<Window>(v);
    return true;
}

// zutest::sendprotocol windowId protocol: a WM_PROTOCOLS message from
// another client, as a window manager sends it.
int SendProtocolCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window w;
    if (objc != 3 || !GetId(interp, objv[1], &w)) {
        Tcl_WrongNumArgs(interp, 1, objv, "windowId protocol");
        return TCL_ERROR;
    }
    Display *d = OtherClient();
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    // Atoms are shared by all clients of a server, so those interned on this connection match the
    // ones the toolkit gets for the same names.
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, Tcl_GetString(objv[2]), False));
    e.xclient.data.l[1] = CurrentTime;
    e.xclient.data.l[2] = static_cast<long>(w);
    // With an empty event mask the server sends the event to the client that created the window,
    // whatever that client has selected.
    XSendEvent(d, w, False, 0, &e);
    // Flushes the request and waits until the server has processed it, so the message is on its
    // way to the window's owner before the script goes on.
    XSync(d, False);
    return TCL_OK;
}

// zutest::sendfocus windowId mode detail: a FocusIn from another client.
int SendFocusCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window w;
    int mode, detail;
    // Mode and detail are given as X numbers, not names; the positions in ModeName and DetailName
    // show which is which, so detail 0 is NotifyAncestor.
    if (objc != 4 || !GetId(interp, objv[1], &w) ||
        Tcl_GetIntFromObj(interp, objv[2], &mode) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &detail) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "windowId mode detail");
        return TCL_ERROR;
    }
    Display *d = OtherClient();
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xfocus.type = FocusIn;
    e.xfocus.window = w;
    e.xfocus.mode = mode;
    e.xfocus.detail = detail;
    XSendEvent(d, w, False, 0, &e);
    XSync(d, False);
    return TCL_OK;
}

// zutest::foreign x y w h: a mapped window of another client; its id.
int ForeignCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[4];
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 1, objv, "x y width height");
        return TCL_ERROR;
    }
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[1 + i], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    Display *d = OtherClient();
    // The window belongs to the second connection and has no path name in the toolkit, so
    // DestroyCmd can't reach it.
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), v[0], v[1], static_cast<unsigned>(v[2]),
                                   static_cast<unsigned>(v[3]), 0, 0, 0);
    XStoreName(d, w, "foreign");
    XMapWindow(d, w);
    // The create request must have reached the server before the id is returned, or the toolkit's
    // own connection could use an id the server doesn't know yet.
    XSync(d, False);
    char buf[32];
    snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(w));
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
    return TCL_OK;
}

// zutest::pingstart windowId: another client pings the window as a window
// manager would and listens on the root for the answer.
int PingStartCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window w;
    if (objc != 2 || !GetId(interp, objv[1], &w)) {
        Tcl_WrongNumArgs(interp, 1, objv, "windowId");
        return TCL_ERROR;
    }
    Display *d = OtherClient();
    // Selected before the ping goes out, so that a quick answer sent to the root isn't missed.
    // PingReplyCmd removes the selection again.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "_NET_WM_PING", False));
    // This is the timestamp slot of the ping. The fixed number serves as a marker: the answer
    // carries the data back, and PingReplyCmd looks for the same value.
    e.xclient.data.l[1] = 12345;
    e.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(d, w, False, 0, &e);
    // Only the sending is complete here. The toolkit answers from its event loop, so a script has
    // to process events before it calls pingreply.
    XSync(d, False);
    return TCL_OK;
}

// zutest::pingreply: whether the answer to the ping reached the root.
int PingReplyCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Display *d = OtherClient();
    // The round trip brings answers the server has already passed on into the local queue, where
    // the loop below can see them.
    XSync(d, False);
    bool found = false;
    XEvent e;
    // Takes every queued client message, even after a match, so a leftover answer can't be counted
    // for a later ping. Events of other types stay in the queue.
    while (XCheckTypedEvent(d, ClientMessage, &e)) {
        // An answer is the ping message sent back with its window field changed to the root, so
        // window, protocol atom and marker must all match.
        if (e.xclient.window == DefaultRootWindow(d) &&
            static_cast<Atom>(e.xclient.data.l[0]) == XInternAtom(d, "_NET_WM_PING", False) &&
            e.xclient.data.l[1] == 12345) {
            found = true;
        }
    }
    // Ends the listening begun by PingStartCmd, so each further check needs a new pingstart first.
    XSelectInput(d, DefaultRootWindow(d), 0);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(found));
    return TCL_OK;
}

// zutest::movetoplevel path x y: Zu_MoveToplevelWindow.
int MoveToplevelCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int x, y;
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "path x y");
        return TCL_ERROR;
    }
    Zu_Window w = Lookup(interp, objv[1]);
    if (w == nullptr || Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // Checked before the move so that a child window's path yields a Tcl error instead of reaching
    // Zu_MoveToplevelWindow.
    if (!Zu_IsTopLevel(w)) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("not a toplevel", -1));
        return TCL_ERROR;
    }
    Zu_MoveToplevelWindow(w, x, y);
    return TCL_OK;
}

// Creates the commands in the given interpreter. They get no client data, which is why the
// handlers leave that parameter unnamed; a new command needs only a row in this table.
int Init(Tcl_Interp *interp) {
    struct {
        const char *name;
        Tcl_ObjCmdProc *proc;
    } cmds[] = {
        {"::zutest::toplevel", ToplevelCmd},
        {"::zutest::child", ChildCmd},
        {"::zutest::destroy", DestroyCmd},
        {"::zutest::reqsize", ReqsizeCmd},
        {"::zutest::info", InfoCmd},
        {"::zutest::containing", ContainingCmd},
        {"::zutest::record", RecordCmd},
        {"::zutest::raise", RaiseCmd},
        {"::zutest::sendprotocol", SendProtocolCmd},
        {"::zutest::sendfocus", SendFocusCmd},
        {"::zutest::foreign", ForeignCmd},
        {"::zutest::pingstart", PingStartCmd},
        {"::zutest::pingreply", PingReplyCmd},
        {"::zutest::movetoplevel", MoveToplevelCmd},
    };
    for (auto &c : cmds) Tcl_CreateObjCommand(interp, c.name, c.proc, nullptr, nullptr);
    return TCL_OK;
}

// Constructed during static initialization, which hands Init over without any explicit call in
// this code.
ZutestRegistration registration(Init);

}  // namespace
