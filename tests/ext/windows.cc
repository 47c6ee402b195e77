// windows.cc -- test commands for window records and event dispatch:
// plain windows made and changed through the public calls, event handlers
// that run a script for each event they see, events queued by hand, X
// errors provoked on purpose and the server's view of windows.
//
//   zutest::makewindow path ?-screen name?   a plain window (a top-level
//                                           one with -screen); path result
//   zutest::anonymous parent                 an anonymous child
//   zutest::window op path ?arg ...?         move x y | resize w h |
//       moveresize x y w h | border bw | map | unmap | exist | destroy |
//       restack above|below ?other? | xgeometry | xchildren | xdestroy |
//       flags | setclass name | request w h (Zu_GeometryRequest: how a
//       top-level window asks the window manager module for a size)
//   zutest::handler create path name masks script
//   zutest::handler delete path name
//       A handler named name on path; creating the same name again reuses
//       its procedure and client data (so the core replaces its mask). The
//       script is called with the event: {type path ?details?}.
//   zutest::queue path type ?x y? ?head|tail|mark?   queue Motion, Expose
//       or ButtonPress through Zu_QueueWindowEvent
//   zutest::collapse path boolean            Zu_CollapseMotionEvents
//   zutest::xerror handled|stale path|unhandled
//       handled: a BadWindow request under a counting handler, returns the
//       count; stale: the X window of path is destroyed behind the
//       toolkit's back and then used; unhandled: a BadWindow request with
//       no handler (Xlib's default procedure reports it).
//   zutest::visual path string               Zu_GetVisual's choice
//   zutest::unsynced                         requests the server has not
//       yet been seen to process
//   zutest::lastrequest                      serial of the last request sent
//   zutest::foreignproperty path             requests sent in dispatching a
//       PropertyNotify of a window no record holds
//   zutest::heldchanges path ?forget?        geometry read through a kept
//       Zu_Changes pointer
//   zutest::generic, zutest::clientmessage, zutest::restrict: generic and
//       client-message handlers and the event filter (see each below)

#include "zutest.h"

#include <X11/Xatom.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

struct HandlerRec {
    Tcl_Interp *interp;
    std::string path;  // the window the handler is on
    std::string script;
    unsigned long mask;
    bool active;
};

// Records live until the process ends, so that a script that deletes its
// own handler never frees the record it runs from.
std::vector<std::unique_ptr<HandlerRec>> &AllHandlers() {
    static std::vector<std::unique_ptr<HandlerRec>> all;
    return all;
}
std::map<std::string, HandlerRec *> &HandlerNames() {
    static std::map<std::string, HandlerRec *> names;
    return names;
}

Zu_Window Lookup(Tcl_Interp *interp, Tcl_Obj *pathObj) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    return Zu_NameToWindow(interp, Tcl_GetString(pathObj), mainWin);
}

const char *EventName(int type) {
    switch (type) {
    case KeyPress: return "KeyPress";
    case ButtonPress: return "ButtonPress";
    case ButtonRelease: return "ButtonRelease";
    case MotionNotify: return "Motion";
    case Expose: return "Expose";
    case VisibilityNotify: return "Visibility";
    case DestroyNotify: return "Destroy";
    case UnmapNotify: return "Unmap";
    case MapNotify: return "Map";
    case ConfigureNotify: return "Configure";
    case PropertyNotify: return "Property";
    }
    return "Other";
}

void HandlerProc(ClientData clientData, XEvent *eventPtr) {
    auto *rec = static_cast<HandlerRec *>(clientData);
    Tcl_Interp *interp = rec->interp;
    // An event naming no X window (the DestroyNotify of a window that never
    // had one) is about the handler's own window.
    Zu_Window zuwin = Zu_IdToWindow(eventPtr->xany.display, eventPtr->xany.window);
    const char *path = zuwin && Zu_PathName(zuwin)     ? Zu_PathName(zuwin)
                       : eventPtr->xany.window == None ? rec->path.c_str()
                                                       : "";
    Tcl_Obj *cmd = Tcl_NewStringObj(rec->script.c_str(), -1);
    Tcl_IncrRefCount(cmd);
    Tcl_Obj *ev = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, ev, Tcl_NewStringObj(EventName(eventPtr->type), -1));
    Tcl_ListObjAppendElement(nullptr, ev, Tcl_NewStringObj(path, -1));
    switch (eventPtr->type) {
    case ConfigureNotify:
        Tcl_ListObjAppendElement(
            nullptr, ev,
            Tcl_ObjPrintf("%dx%d+%d+%d", eventPtr->xconfigure.width, eventPtr->xconfigure.height,
                          eventPtr->xconfigure.x, eventPtr->xconfigure.y));
        break;
    case MotionNotify:
        Tcl_ListObjAppendElement(nullptr, ev, Tcl_NewIntObj(eventPtr->xmotion.x));
        Tcl_ListObjAppendElement(nullptr, ev, Tcl_NewIntObj(eventPtr->xmotion.y));
        break;
    case ButtonPress:
        Tcl_ListObjAppendElement(nullptr, ev,
                                 Tcl_NewIntObj(static_cast<int>(eventPtr->xbutton.button)));
        break;
    }
    Tcl_ListObjAppendElement(nullptr, cmd, ev);
    Tcl_Preserve(interp);
    if (Tcl_EvalObjEx(interp, cmd, TCL_EVAL_GLOBAL) != TCL_OK)
        Tcl_BackgroundException(interp, TCL_ERROR);
    Tcl_Release(interp);
    Tcl_DecrRefCount(cmd);
}

int ParseMask(Tcl_Interp *interp, Tcl_Obj *listObj, unsigned long *maskPtr) {
    static const char *const names[] = {"Structure", "Substructure", "Visibility",
                                        "Exposure",  "Motion",       "ButtonPress",
                                        "KeyPress",  "Property",     nullptr};
    static const unsigned long bits[] = {
        StructureNotifyMask, SubstructureNotifyMask, VisibilityChangeMask, ExposureMask,
        PointerMotionMask,   ButtonPressMask,        KeyPressMask,         PropertyChangeMask};
    int n;
    Tcl_Obj **items;
    if (Tcl_ListObjGetElements(interp, listObj, &n, &items) != TCL_OK) return TCL_ERROR;
    unsigned long mask = 0;
    for (int i = 0; i < n; i++) {
        int index;
        if (Tcl_GetIndexFromObj(interp, items[i], names, "mask", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        mask |= bits[index];
    }
    *maskPtr = mask;
    return TCL_OK;
}

int HandlerCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const ops[] = {"create", "delete", nullptr};
    int op;
    if (objc < 4 || Tcl_GetIndexFromObj(interp, objv[1], ops, "operation", 0, &op) != TCL_OK) {
        if (objc < 4) Tcl_WrongNumArgs(interp, 1, objv, "create|delete path name ?masks script?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[2]);
    if (zuwin == nullptr) return TCL_ERROR;
    std::string key = std::string(Tcl_GetString(objv[2])) + " " + Tcl_GetString(objv[3]);
    auto &names = HandlerNames();
    if (op == 0) {
        if (objc != 6) {
            Tcl_WrongNumArgs(interp, 2, objv, "path name masks script");
            return TCL_ERROR;
        }
        unsigned long mask;
        if (ParseMask(interp, objv[4], &mask) != TCL_OK) return TCL_ERROR;
        HandlerRec *rec;
        auto it = names.find(key);
        if (it == names.end()) {
            AllHandlers().push_back(std::make_unique<HandlerRec>());
            rec = AllHandlers().back().get();
            names[key] = rec;
        } else {
            rec = it->second;
        }
        rec->interp = interp;
        rec->path = Tcl_GetString(objv[2]);
        rec->script = Tcl_GetString(objv[5]);
        rec->mask = mask;
        rec->active = true;
        Zu_CreateEventHandler(zuwin, mask, HandlerProc, rec);
        return TCL_OK;
    }
    auto it = names.find(key);
    if (it == names.end()) return TCL_OK;
    Zu_DeleteEventHandler(zuwin, it->second->mask, HandlerProc, it->second);
    it->second->active = false;
    names.erase(it);
    return TCL_OK;
}

int MakeWindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && !(objc == 4 && strcmp(Tcl_GetString(objv[2]), "-screen") == 0)) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?-screen name?");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    const char *screen = objc == 4 ? Tcl_GetString(objv[3]) : nullptr;
    Zu_Window zuwin = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), screen);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_SetClass(zuwin, "Plain");
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(zuwin), -1));
    return TCL_OK;
}

int AnonymousCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "parent");
        return TCL_ERROR;
    }
    Zu_Window parent = Lookup(interp, objv[1]);
    if (parent == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_CreateAnonymousWindow(interp, parent, nullptr);
    return zuwin ? TCL_OK : TCL_ERROR;
}

int Ints(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int first, int n, int *out) {
    if (objc != first + n) {
        Tcl_WrongNumArgs(interp, first, objv, n == 2 ? "a b" : n == 1 ? "a" : "x y w h");
        return TCL_ERROR;
    }
    for (int i = 0; i < n; i++) {
        if (Tcl_GetIntFromObj(interp, objv[first + i], &out[i]) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

int WindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const ops[] = {
        "move",    "resize",    "moveresize", "border",   "map",   "unmap",    "exist",   "destroy",
        "restack", "xgeometry", "xchildren",  "xdestroy", "flags", "setclass", "request", nullptr};
    enum {
        MOVE,
        RESIZE,
        MOVERESIZE,
        BORDER,
        MAP,
        UNMAP,
        EXIST,
        DESTROY,
        RESTACK,
        XGEOMETRY,
        XCHILDREN,
        XDESTROY,
        FLAGS,
        SETCLASS,
        REQUEST
    };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "op path ?arg ...?");
        return TCL_ERROR;
    }
    int op;
    if (Tcl_GetIndexFromObj(interp, objv[1], ops, "operation", 0, &op) != TCL_OK) return TCL_ERROR;
    Zu_Window zuwin = Lookup(interp, objv[2]);
    if (zuwin == nullptr) return TCL_ERROR;
    int v[4];
    switch (op) {
    case MOVE:
        if (Ints(interp, objc, objv, 3, 2, v) != TCL_OK) return TCL_ERROR;
        Zu_MoveWindow(zuwin, v[0], v[1]);
        break;
    case RESIZE:
        if (Ints(interp, objc, objv, 3, 2, v) != TCL_OK) return TCL_ERROR;
        Zu_ResizeWindow(zuwin, v[0], v[1]);
        break;
    case MOVERESIZE:
        if (Ints(interp, objc, objv, 3, 4, v) != TCL_OK) return TCL_ERROR;
        Zu_MoveResizeWindow(zuwin, v[0], v[1], v[2], v[3]);
        break;
    case BORDER:
        if (Ints(interp, objc, objv, 3, 1, v) != TCL_OK) return TCL_ERROR;
        Zu_SetWindowBorderWidth(zuwin, v[0]);
        break;
    case REQUEST:
        if (Ints(interp, objc, objv, 3, 2, v) != TCL_OK) return TCL_ERROR;
        Zu_GeometryRequest(zuwin, v[0], v[1]);
        break;
    case MAP: Zu_MapWindow(zuwin); break;
    case UNMAP: Zu_UnmapWindow(zuwin); break;
    case EXIST: Zu_MakeWindowExist(zuwin); break;
    case DESTROY: Zu_DestroyWindow(zuwin); break;
    case RESTACK: {
        static const char *const modes[] = {"above", "below", nullptr};
        int mode;
        if (objc < 4 || objc > 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "above|below ?other?");
            return TCL_ERROR;
        }
        if (Tcl_GetIndexFromObj(interp, objv[3], modes, "mode", 0, &mode) != TCL_OK) {
            return TCL_ERROR;
        }
        Zu_Window other = nullptr;
        if (objc == 5 && (other = Lookup(interp, objv[4])) == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp,
                         Tcl_NewIntObj(Zu_RestackWindow(zuwin, mode == 0 ? Above : Below, other)));
        break;
    }
    case XGEOMETRY: {
        if (Zu_WindowId(zuwin) == None) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("none", -1));
            break;
        }
        Window root;
        int x, y;
        unsigned int w, h, bw, depth;
        XGetGeometry(Zu_Display(zuwin), Zu_WindowId(zuwin), &root, &x, &y, &w, &h, &bw, &depth);
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%ux%u+%d+%d", w, h, x, y));
        break;
    }
    case XCHILDREN: {
        // The toolkit windows among the X children, lowest first.
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        Window root, parent, *children = nullptr;
        unsigned int n = 0;
        if (Zu_WindowId(zuwin) != None &&
            XQueryTree(Zu_Display(zuwin), Zu_WindowId(zuwin), &root, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n; i++) {
                Zu_Window c = Zu_IdToWindow(Zu_Display(zuwin), children[i]);
                if (c && Zu_PathName(c)) {
                    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(Zu_PathName(c), -1));
                }
            }
            if (children) XFree(children);
        }
        Tcl_SetObjResult(interp, result);
        break;
    }
    case XDESTROY:
        if (Zu_WindowId(zuwin) != None) {
            XDestroyWindow(Zu_Display(zuwin), Zu_WindowId(zuwin));
            XSync(Zu_Display(zuwin), False);
        }
        break;
    case FLAGS: Tcl_SetObjResult(interp, Tcl_ObjPrintf("0x%x", Zu_WindowFlags(zuwin))); break;
    case SETCLASS:
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "name");
            return TCL_ERROR;
        }
        Zu_SetClass(zuwin, Tcl_GetString(objv[3]));
        break;
    }
    return TCL_OK;
}

int QueueCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const types[] = {"Motion", "Expose", "ButtonPress", nullptr};
    static const char *const positions[] = {"tail", "head", "mark", nullptr};
    static const Tcl_QueuePosition posValues[] = {TCL_QUEUE_TAIL, TCL_QUEUE_HEAD, TCL_QUEUE_MARK};
    if (objc < 3 || objc > 6) {
        Tcl_WrongNumArgs(interp, 1, objv, "path type ?x y? ?position?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    int type;
    if (Tcl_GetIndexFromObj(interp, objv[2], types, "type", 0, &type) != TCL_OK) return TCL_ERROR;
    int x = 0, y = 0, pos = 0;
    if (objc >= 5 && (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
                      Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK)) {
        return TCL_ERROR;
    }
    if ((objc == 4 || objc == 6) &&
        Tcl_GetIndexFromObj(interp, objv[objc - 1], positions, "position", 0, &pos) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_MakeWindowExist(zuwin);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xany.display = Zu_Display(zuwin);
    event.xany.window = Zu_WindowId(zuwin);
    event.xany.serial = NextRequest(Zu_Display(zuwin));
    switch (type) {
    case 0:
        event.type = MotionNotify;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.root = RootWindowOfScreen(Zu_Screen(zuwin));
        event.xmotion.same_screen = True;
        break;
    case 1:
        event.type = Expose;
        event.xexpose.width = 10;
        event.xexpose.height = 10;
        break;
    case 2:
        event.type = ButtonPress;
        event.xbutton.button = 1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.root = RootWindowOfScreen(Zu_Screen(zuwin));
        event.xbutton.same_screen = True;
        break;
    }
    Zu_QueueWindowEvent(&event, posValues[pos]);
    return TCL_OK;
}

int CollapseCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int on;
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "path boolean");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr || Tcl_GetBooleanFromObj(interp, objv[2], &on) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(Zu_CollapseMotionEvents(Zu_Display(zuwin), on)));
    return TCL_OK;
}

int CountError(ClientData clientData, XErrorEvent *) {
    ++*static_cast<int *>(clientData);
    return 0;
}

// A window id no client has: beyond every resource base the server hands out.
constexpr Window bogusWindow = 0x1fffffff;

int XErrorCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const modes[] = {"handled", "stale", "unhandled", nullptr};
    int mode;
    if (objc < 2 || Tcl_GetIndexFromObj(interp, objv[1], modes, "mode", 0, &mode) != TCL_OK) {
        if (objc < 2) Tcl_WrongNumArgs(interp, 1, objv, "handled|stale path|unhandled");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(mainWin);
    if (mode == 0) {
        int count = 0;
        Zu_ErrorHandler h = Zu_CreateErrorHandler(display, BadWindow, -1, -1, CountError, &count);
        XMapWindow(display, bogusWindow);
        XSync(display, False);
        Zu_DeleteErrorHandler(h);
        Tcl_SetObjResult(interp, Tcl_NewIntObj(count));
        return TCL_OK;
    }
    if (mode == 1) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "path");
            return TCL_ERROR;
        }
        Zu_Window zuwin = Lookup(interp, objv[2]);
        if (zuwin == nullptr) return TCL_ERROR;
        Zu_MakeWindowExist(zuwin);
        Window id = Zu_WindowId(zuwin);
        XDestroyWindow(display, id);
        XMapWindow(display, id);
        XSync(display, False);
        return TCL_OK;
    }
    XMapWindow(display, bogusWindow);
    XSync(display, False);
    return TCL_OK;
}

// zutest::visual path string -- the visual Zu_GetVisual picks for the
// window: "class depth" (the X class number); its colormap is released.
int VisualCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "path string");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    int depth;
    Colormap cmap;
    Visual *visual = Zu_GetVisual(interp, zuwin, Tcl_GetString(objv[2]), &depth, &cmap);
    if (visual == nullptr) return TCL_ERROR;
    Zu_FreeColormap(Zu_Display(zuwin), cmap);
    static const char *const names[] = {"staticgray",  "grayscale", "staticcolor",
                                        "pseudocolor", "truecolor", "directcolor"};
    int c = visual->c_class;
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s %d", c >= 0 && c < 6 ? names[c] : "?", depth));
    return TCL_OK;
}

// Generic, client-message and restriction procedures that report through
// global Tcl variables of the interpreter that installed them.
Tcl_Interp *reportInterp = nullptr;
int consumeType = -1;  // event type the generic handler consumes
Zu_RestrictAction restrictAnswer = ZU_PROCESS_EVENT;

int GenericProc(ClientData, XEvent *eventPtr) {
    if (reportInterp) {
        Tcl_SetVar2(reportInterp, "::zutest::generic", nullptr, EventName(eventPtr->type),
                    TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
    }
    return eventPtr->type == consumeType;
}

int ClientMessageProc(Zu_Window zuwin, XEvent *eventPtr) {
    if (reportInterp) {
        const char *name = Zu_GetAtomName(zuwin, eventPtr->xclient.message_type);
        Tcl_SetVar2(reportInterp, "::zutest::clientmessages", nullptr, name,
                    TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
    }
    return 0;
}

Zu_RestrictAction RestrictProc(ClientData, XEvent *) { return restrictAnswer; }

// zutest::generic add ?consumeType?|delete -- a generic handler that logs
// every event type to ::zutest::generic and consumes one type.
int GenericCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const ops[] = {"add", "delete", nullptr};
    int op;
    if (objc < 2 || objc > 3 ||
        Tcl_GetIndexFromObj(interp, objv[1], ops, "operation", 0, &op) != TCL_OK) {
        if (objc < 2 || objc > 3) Tcl_WrongNumArgs(interp, 1, objv, "add ?consume?|delete");
        return TCL_ERROR;
    }
    reportInterp = interp;
    if (op == 0) {
        consumeType = -1;
        if (objc == 3)
            consumeType = strcmp(Tcl_GetString(objv[2]), "Expose") == 0 ? Expose : ButtonPress;
        Zu_CreateGenericHandler(GenericProc, nullptr);
    } else {
        Zu_DeleteGenericHandler(GenericProc, nullptr);
    }
    return TCL_OK;
}

// zutest::clientmessage path type ?install|remove? -- with install or
// remove, (un)registers a client-message handler logging to
// ::zutest::clientmessages; with a type, dispatches a ClientMessage of that
// atom to path through Zu_HandleEvent.
int ClientMessageCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "install|remove|path type");
        return TCL_ERROR;
    }
    reportInterp = interp;
    if (objc == 2) {
        if (strcmp(Tcl_GetString(objv[1]), "install") == 0) {
            Zu_CreateClientMessageHandler(ClientMessageProc);
        } else {
            Zu_DeleteClientMessageHandler(ClientMessageProc);
        }
        return TCL_OK;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_MakeWindowExist(zuwin);
    XEvent event;
    memset(&event, 0, sizeof event);
    event.type = ClientMessage;
    event.xclient.display = Zu_Display(zuwin);
    event.xclient.window = Zu_WindowId(zuwin);
    event.xclient.message_type = Zu_InternAtom(zuwin, Tcl_GetString(objv[2]));
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Zu_InternAtom(zuwin, "ZU_TEST_PROTOCOL"));
    Zu_HandleEvent(&event);
    return TCL_OK;
}

// zutest::restrict process|defer|discard|off -- installs an event filter
// giving that answer for every event, or removes it.
int RestrictCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const answers[] = {"defer", "process", "discard", "off", nullptr};
    int index;
    if (objc != 2 || Tcl_GetIndexFromObj(interp, objv[1], answers, "answer", 0, &index) != TCL_OK) {
        if (objc != 2) Tcl_WrongNumArgs(interp, 1, objv, "process|defer|discard|off");
        return TCL_ERROR;
    }
    ClientData prev;
    if (index == 3) {
        Zu_RestrictEvents(nullptr, nullptr, &prev);
    } else {
        restrictAnswer = static_cast<Zu_RestrictAction>(index);
        Zu_RestrictEvents(RestrictProc, nullptr, &prev);
    }
    return TCL_OK;
}

// zutest::unsynced -- how many requests sent on the main window's display
// the server is not yet known to have processed.
int UnsyncedCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(mainWin);
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(
                                 NextRequest(display) - 1 - LastKnownRequestProcessed(display))));
    return TCL_OK;
}

// zutest::lastrequest -- the serial of the last request sent on the main
// window's display.
int LastRequestCmd(ClientData, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(mainWin);
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(NextRequest(display) - 1)));
    return TCL_OK;
}

// zutest::foreignproperty path -- an X window that no window record holds
// (as another client's window looks to the dispatcher), made a child of
// path's X window with property changes selected; a property is changed
// on it and the PropertyNotify handed to Zu_HandleEvent. The result is the
// number of requests the dispatch sent.
int ForeignPropertyCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Lookup(interp, objv[1]);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_MakeWindowExist(zuwin);
    Display *display = Zu_Display(zuwin);
    Window w = XCreateSimpleWindow(display, Zu_WindowId(zuwin), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, w, PropertyChangeMask);
    Atom atom = XInternAtom(display, "ZUTEST_FOREIGN", False);
    unsigned char byte = 'x';
    XChangeProperty(display, w, atom, XA_STRING, 8, PropModeReplace, &byte, 1);
    XSync(display, False);
    XEvent event;
    int sent = -1;
    if (XCheckTypedWindowEvent(display, w, PropertyNotify, &event)) {
        unsigned long before = NextRequest(display);
        Zu_HandleEvent(&event);
        sent = static_cast<int>(NextRequest(display) - before);
    }
    XDestroyWindow(display, w);
    XSync(display, False);
    if (sent < 0) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no PropertyNotify", -1));
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(sent));
    return TCL_OK;
}

// zutest::heldchanges path ?forget? -- the geometry of path read through the
// structure Zu_Changes handed out at the first call for path (as a caller
// keeping the pointer reads it): x y width height border_width. forget
// drops the kept pointer.
int HeldChangesCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static std::map<std::string, XWindowChanges *> held;
    if (objc != 2 && !(objc == 3 && strcmp(Tcl_GetString(objv[2]), "forget") == 0)) {
        Tcl_WrongNumArgs(interp, 1, objv, "path ?forget?");
        return TCL_ERROR;
    }
    std::string path = Tcl_GetString(objv[1]);
    if (objc == 3) {
        held.erase(path);
        return TCL_OK;
    }
    auto it = held.find(path);
    if (it == held.end()) {
        Zu_Window zuwin = Lookup(interp, objv[1]);
        if (zuwin == nullptr) return TCL_ERROR;
        it = held.emplace(path, Zu_Changes(zuwin)).first;
    }
    const XWindowChanges *c = it->second;
    Tcl_SetObjResult(
        interp, Tcl_ObjPrintf("%d %d %d %d %d", c->x, c->y, c->width, c->height, c->border_width));
    return TCL_OK;
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::unsynced", UnsyncedCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::lastrequest", LastRequestCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::foreignproperty", ForeignPropertyCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::heldchanges", HeldChangesCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::generic", GenericCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::clientmessage", ClientMessageCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::restrict", RestrictCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::visual", VisualCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::makewindow", MakeWindowCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::anonymous", AnonymousCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::window", WindowCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::handler", HandlerCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::queue", QueueCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::collapse", CollapseCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::xerror", XErrorCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
