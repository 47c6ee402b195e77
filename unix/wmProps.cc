// wmProps.cc -- the ICCCM and EWMH properties of a toplevel's wrapper:
// class, names, hints, protocols and their client messages, command and
// client machine, transient-for, window state and type, opacity, icon
// data and the colormap-window list.

#include "zuUnixInt.h"

#include <unistd.h>

namespace {

Atom A(ZuWindow *winPtr, const char *name) { return Zu_InternAtom(ZuHandle(winPtr), name); }

// ToSystem --
//   A UTF-8 string in the system encoding, for the ICCCM text properties.
std::string ToSystem(const char *utf8) {
    // Passing nullptr as the encoding selects Tcl's system encoding, and -1 makes Tcl read up to
    // the terminating NUL. The result is copied out with its explicit length before the DString,
    // which owns the bytes, is freed.
    Tcl_DString ds;
    Tcl_UtfToExternalDString(nullptr, utf8, -1, &ds);
    std::string s(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return s;
}

// The text goes to the server unconverted, so callers pass UTF-8 here and keep ToSystem for the
// older text properties. Format 8 counts bytes, and strlen leaves the terminating NUL out of the
// property.
void SetUtf8Property(ZuWindow *winPtr, Window w, const char *prop, const char *utf8) {
    XChangeProperty(winPtr->dispPtr->display, w, A(winPtr, prop), A(winPtr, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(utf8),
                    static_cast<int>(strlen(utf8)));
}

}  // namespace

// Does nothing until the wrapper exists and a class is set, so it has to be called again once both
// are there. The hint only borrows the buffers of the two local strings, which therefore have to
// outlive the XSetClassHint call.
void ZuWmSetClass(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr || winPtr->classUid == nullptr) return;
    std::string name = ToSystem(ZuWindowNameOrEmpty(winPtr));
    std::string cls = ToSystem(winPtr->classUid);
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = cls.data();
    XSetClassHint(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, &hint);
}

// Writes each name twice: in the system encoding for window managers that read only the ICCCM
// properties, and in UTF-8 for those that follow EWMH. Both forms come from the same source
// string, so they have to be updated together.
void ZuWmUpdateTitle(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr) return;
    Window w = wmPtr->wrapperPtr->window;
    // Only a null title falls back to the window's own name; a title set to the empty string is
    // used as it is.
    const char *title = wmPtr->title ? wmPtr->title : ZuWindowNameOrEmpty(winPtr);
    std::string sys = ToSystem(title);
    XStoreName(winPtr->dispPtr->display, w, sys.c_str());
    SetUtf8Property(winPtr, w, "_NET_WM_NAME", title);
    if (wmPtr->iconName != nullptr) {
        std::string icon = ToSystem(wmPtr->iconName);
        XSetIconName(winPtr->dispPtr->display, w, icon.c_str());
        SetUtf8Property(winPtr, w, "_NET_WM_ICON_NAME", wmPtr->iconName);
    }
}

// Picks the toplevel's own icon if it has one, otherwise the display-wide default that
// ZuWmSetIconData stores with isDefault. Pointer and size are switched together because each size
// belongs to its own buffer.
void ZuWmUpdatePhotoIcon(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr) return;
    unsigned char *data = wmPtr->iconDataPtr;
    int size = wmPtr->iconDataSize;
    if (data == nullptr) {
        data = winPtr->dispPtr->iconDataPtr;
        size = winPtr->dispPtr->iconDataSize;
    }
    if (data == nullptr) return;
    // For format 32 the size is a number of items, not bytes, and Xlib reads the buffer as an
    // array of longs. That is the layout ZuWmSetIconData builds.
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, A(winPtr, "_NET_WM_ICON"),
                    XA_CARDINAL, 32, PropModeReplace, data, size);
}

void ZuWmSetIconData(ZuWindow *winPtr, int isDefault, const std::vector<unsigned long> &items) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    // Format-32 property data is passed to Xlib as an array of longs.
    long *data = nullptr;
    // An empty list leaves data null, which ZuWmUpdatePhotoIcon takes to mean that there is no
    // icon at this level. Clearing a window's own icon thus brings the display default back.
    if (!items.empty()) {
        data =
            reinterpret_cast<long *>(Tcl_Alloc(static_cast<unsigned>(items.size() * sizeof(long))));
        // Each item fills a whole long, which may be 64 bits wide, while only the low 32 bits are
        // sent. The mask drops the rest: 0x1FF00FF00 is stored as 0xFF00FF00.
        for (size_t i = 0; i < items.size(); i++)
            data[i] = static_cast<long>(items[i] & 0xffffffffUL);
    }
    // The same replacement code serves both levels by pointing at either the display's fields or
    // the toplevel's. The structure owns its buffer, so the old one is freed before the new
    // pointer and its item count are stored.
    unsigned char **dataPtrPtr = isDefault ? &dispPtr->iconDataPtr : &wmPtr->iconDataPtr;
    int *sizePtr = isDefault ? &dispPtr->iconDataSize : &wmPtr->iconDataSize;
    Tcl_Free(reinterpret_cast<char *>(*dataPtrPtr));
    *dataPtrPtr = reinterpret_cast<unsigned char *>(data);
    *sizePtr = static_cast<int>(items.size());
    if (!isDefault) {
        // A toplevel that was never mapped only has its data stored here; nothing is sent to the
        // server for it yet.
        if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdatePhotoIcon(winPtr);
        return;
    }
    // A new default matters only to mapped toplevels without an icon of their own, so the others
    // are skipped.
    for (ZuWmInfo *w = dispPtr->firstWmPtr; w; w = w->nextPtr) {
        if (w->iconDataPtr == nullptr && !(w->flags & ZU_WM_NEVER_MAPPED))
            ZuWmUpdatePhotoIcon(w->winPtr);
    }
}

// The hints structure is sent as a whole. Code that changes a field of wmPtr->hints calls this
// afterwards; before the first map the change just stays in the structure.
void ZuWmUpdateHints(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || (wmPtr->flags & ZU_WM_NEVER_MAPPED) || wmPtr->wrapperPtr == nullptr) {
        return;
    }
    XSetWMHints(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, &wmPtr->hints);
}

// Rebuilds the whole WM_PROTOCOLS list from the handler chain, so it has to run after a handler is
// added or removed. The first two atoms are announced even without a handler, because
// ZuWmProtocolEventProc answers both by itself.
void ZuWmUpdateProtocols(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr == nullptr) return;
    std::vector<Atom> atoms;
    atoms.push_back(A(winPtr, "WM_DELETE_WINDOW"));
    atoms.push_back(A(winPtr, "_NET_WM_PING"));
    for (ZuProtocolHandler *p = wmPtr->protPtr; p; p = p->nextPtr) {
        // Relies on the two built-in atoms having been pushed first, and keeps them from being
        // listed twice. With handlers for WM_DELETE_WINDOW and WM_TAKE_FOCUS, the list ends up
        // with three atoms, not four.
        if (p->protocol == atoms[0] || p->protocol == atoms[1]) continue;
        atoms.push_back(p->protocol);
    }
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, A(winPtr, "WM_PROTOCOLS"),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// Each handler is unlinked before it is released, so the chain never points at freed memory. The
// command string goes at once, but the handler itself goes through Tcl_EventuallyFree, since
// ZuWmProtocolEventProc may still be running its script.
void ZuWmFreeProtocols(ZuWmInfo *wmPtr) {
    while (wmPtr->protPtr) {
        ZuProtocolHandler *p = wmPtr->protPtr;
        wmPtr->protPtr = p->nextPtr;
        Tcl_Free(p->command);
        Tcl_EventuallyFree(p, TCL_DYNAMIC);
    }
}

// Dispatches a WM_PROTOCOLS client message in a fixed order: pings are answered directly, then the
// first matching handler runs, and only without one does WM_DELETE_WINDOW get its default action.
// Any other protocol without a handler is ignored.
void ZuWmProtocolEventProc(ZuWindow *winPtr, XEvent *eventPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    // The window manager talks to the wrapper; the toplevel answers.
    if (winPtr->flags & ZU_WF_WRAPPER) winPtr = wmPtr->winPtr;
    // Checked after the switch from wrapper to toplevel, so it is the toplevel's own state that
    // decides.
    if (winPtr->flags & ZU_WF_DEAD) return;
    // By ICCCM convention the first data item of a WM_PROTOCOLS message names the protocol.
    Atom protocol = static_cast<Atom>(eventPtr->xclient.data.l[0]);
    if (protocol == A(winPtr, "_NET_WM_PING")) {
        // EWMH wants the ping sent back unchanged except for the window field, which becomes the
        // root. The timestamp and the client window in the data must survive, hence the copy of
        // the whole event.
        XEvent reply = *eventPtr;
        Window root = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
        reply.xclient.window = root;
        XSendEvent(winPtr->dispPtr->display, root, False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        return;
    }
    for (ZuProtocolHandler *p = wmPtr->protPtr; p; p = p->nextPtr) {
        if (p->protocol != protocol) continue;
        Tcl_Interp *interp = p->interp;
        // The script may remove its own handler or delete the interpreter, so both are held until
        // this scope ends.
        ZuPreserved keepHandler(p);
        ZuPreserved keepInterp(interp);
        // A copy is needed because ZuWmFreeProtocols frees p->command immediately, even while the
        // script is running.
        std::string script = p->command;
        int code = Tcl_EvalEx(interp, script.c_str(), -1, TCL_EVAL_GLOBAL);
        // No caller is waiting for the result of an event handler, so an error is reported in the
        // background. The context line is appended first so that it shows up in the reported stack
        // trace.
        if (code != TCL_OK) {
            const char *name = Zu_GetAtomName(ZuHandle(winPtr), protocol);
            std::string info = ZuFormat("\n    (command for \"%s\" window manager protocol)", name);
            Tcl_AddErrorInfo(interp, info.c_str());
            Tcl_BackgroundException(interp, code);
        }
        return;
    }
    if (protocol == A(winPtr, "WM_DELETE_WINDOW") && winPtr->mainPtr) {
        // The default lives in the script library when it can run there.
        Tcl_Interp *interp = winPtr->mainPtr->interp;
        ZuPreserved keepInterp(interp);
        // The script default needs both commands and a path name. If one is missing, for instance
        // because destroy was renamed or deleted, the window is destroyed directly instead.
        if (Tcl_FindCommand(interp, "::zu::WmDeleteWindow", nullptr, 0) != nullptr &&
            Tcl_FindCommand(interp, "::destroy", nullptr, 0) != nullptr && winPtr->pathName) {
            // Building the call as a list keeps the path a single word, even if it contains spaces
            // or characters special to Tcl.
            Tcl_Obj *cmd = Tcl_NewListObj(0, nullptr);
            Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj("::zu::WmDeleteWindow", -1));
            Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj(winPtr->pathName, -1));
            // The reference keeps the command object alive during evaluation and lets the matching
            // decrement free it.
            Tcl_IncrRefCount(cmd);
            int code = Tcl_EvalObjEx(interp, cmd, TCL_EVAL_GLOBAL);
            Tcl_DecrRefCount(cmd);
            if (code != TCL_OK) Tcl_BackgroundException(interp, code);
        } else {
            Zu_DestroyWindow(ZuHandle(winPtr));
        }
    }
}

void ZuWmUpdateCommand(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr->wrapperPtr == nullptr) return;
    std::vector<std::string> words;
    std::vector<char *> ptrs;
    // All words are converted before any pointer is taken. Growing the vector can move its
    // strings, and pointers gathered in the same loop could then dangle.
    for (int i = 0; i < wmPtr->cmdArgc; i++) words.push_back(ToSystem(wmPtr->cmdArgv[i]));
    for (std::string &w : words) ptrs.push_back(w.data());
    XSetCommand(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, ptrs.data(),
                static_cast<int>(ptrs.size()));
}

// Without a client machine neither property is written, because a process id means something to
// the window manager only together with the host it belongs to.
void ZuWmUpdateClient(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr->wrapperPtr == nullptr || wmPtr->clientMachine == nullptr) return;
    std::string sys = ToSystem(wmPtr->clientMachine);
    XTextProperty text;
    char *list[1] = {sys.data()};
    // A nonzero status means Xlib has allocated text.value, which must then be released with
    // XFree.
    if (XStringListToTextProperty(list, 1, &text)) {
        XSetWMClientMachine(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, &text);
        XFree(text.value);
    }
    // Format 32 makes Xlib read a long, so the pid is widened first; passing the address of a
    // smaller integer would let it read past the variable.
    long pid = static_cast<long>(getpid());
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, A(winPtr, "_NET_WM_PID"),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char *>(&pid), 1);
}

// Mirrors wmPtr->masterPtr into the property, deleting it when there is no master. The hint names
// the master's wrapper, not its toplevel window, since the wrapper is what the window manager
// deals with.
void ZuWmUpdateTransientFor(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr->wrapperPtr == nullptr) return;
    ZuWindow *masterPtr = wmPtr->masterPtr;
    if (masterPtr == nullptr) {
        XDeleteProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                        A(winPtr, "WM_TRANSIENT_FOR"));
        return;
    }
    ZuWmInfo *mWm = ZU_EXTRA(masterPtr, wmInfoPtr);
    if (mWm == nullptr) return;
    // The hint needs an X id, so a master that has no wrapper yet gets one now.
    if (mWm->wrapperPtr == nullptr) ZuWmCreateWrapper(mWm);
    XSetTransientForHint(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                         mWm->wrapperPtr->window);
}

// Accepts any window as parent and climbs to the nearest one flagged as top of a hierarchy. A null
// parent, or one without wm information, gives no new master.
void ZuSetTransientFor(Zu_Window zuwin, Zu_Window parent) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    ZuWindow *masterPtr = ZuWin(parent);
    while (masterPtr && !(masterPtr->flags & ZU_WF_TOP_HIERARCHY)) masterPtr = masterPtr->parentPtr;
    // A window cannot be transient for itself. Returning before the old handler is cleared leaves
    // the existing master in place.
    if (masterPtr == winPtr) return;
    // The old link is dropped before the new master is stored, counted in its numTransients and
    // given a handler.
    ZuWmClearMasterHandler(winPtr);
    if (masterPtr && ZU_EXTRA(masterPtr, wmInfoPtr)) {
        wmPtr->masterPtr = masterPtr;
        ZU_EXTRA(masterPtr, wmInfoPtr)->numTransients++;
        ZuWmSetMasterHandler(winPtr, masterPtr);
    }
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateTransientFor(winPtr);
}

// The EWMH state atoms a toplevel asks for, as a list.
static std::vector<Atom> RequestedStates(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    std::vector<Atom> atoms;
    if (wmPtr->reqState.topmost) atoms.push_back(A(winPtr, "_NET_WM_STATE_ABOVE"));
    // EWMH has no single maximized state, so zoomed stands for two atoms. A topmost and zoomed
    // window yields ABOVE, MAXIMIZED_VERT and MAXIMIZED_HORZ, in that order.
    if (wmPtr->reqState.zoomed) {
        atoms.push_back(A(winPtr, "_NET_WM_STATE_MAXIMIZED_VERT"));
        atoms.push_back(A(winPtr, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    if (wmPtr->reqState.fullscreen) atoms.push_back(A(winPtr, "_NET_WM_STATE_FULLSCREEN"));
    return atoms;
}

// Replaces the whole property with the requested states; with none requested it becomes an empty
// list. Writing it directly suits a window that is not yet mapped; for a mapped one EWMH expects
// the message that ZuWmSendNetWmState sends.
void ZuWmUpdateNetWmState(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr == nullptr) return;
    std::vector<Atom> atoms = RequestedStates(wmPtr);
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, A(winPtr, "_NET_WM_STATE"),
                    XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// Asks for one state change. Before the first map it writes the property from wmPtr->reqState and
// ignores the other arguments, so reqState must already hold the new value when this is called.
void ZuWmSendNetWmState(ZuWmInfo *wmPtr, bool on, const char *atom1, const char *atom2) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    if (wmPtr->flags & ZU_WM_NEVER_MAPPED) {
        ZuWmUpdateNetWmState(wmPtr);
        return;
    }
    XEvent e;
    // Zeroing the event also clears the data items that are not set below.
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.serial = 0;
    e.xclient.send_event = True;
    e.xclient.display = winPtr->dispPtr->display;
    e.xclient.window = wmPtr->wrapperPtr->window;
    e.xclient.message_type = A(winPtr, "_NET_WM_STATE");
    e.xclient.format = 32;
    // In this message 1 adds the state and 0 removes it.
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(A(winPtr, atom1));
    // One message can carry two states, which lets both maximized atoms change together; 0 means
    // there is no second one.
    e.xclient.data.l[2] = atom2 ? static_cast<long>(A(winPtr, atom2)) : 0;
    e.xclient.data.l[3] = 1;  // a normal application
    Window root = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    // Sent to the root with these masks, the message reaches the window manager, which selects for
    // them there.
    XSendEvent(winPtr->dispPtr->display, root, False,
               SubstructureNotifyMask | SubstructureRedirectMask, &e);
}

// Goes the other way from ZuWmUpdateNetWmState: it takes what the property now says and stores it
// in attributes, leaving reqState alone.
void ZuWmReadNetWmState(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr == nullptr) return;
    Atom actualType;
    int actualFormat;
    unsigned long n = 0, bytesAfter;
    unsigned char *data = nullptr;
    int status;
    {
        // The trap covers just this request, which can raise an X error if the window no longer
        // exists. The length 1024 counts 32-bit units, so at most 1024 atoms are read.
        ZuErrorTrap trap(winPtr->dispPtr->display);
        status = XGetWindowProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                                    A(winPtr, "_NET_WM_STATE"), 0, 1024, False, XA_ATOM,
                                    &actualType, &actualFormat, &n, &bytesAfter, &data);
    }
    // Starting from a copy keeps the fields this property does not describe, such as alpha. The
    // three states are cleared first, so a missing or unreadable property reads as none of them
    // being set.
    ZuWmAttributes cur = wmPtr->attributes;
    cur.topmost = cur.zoomed = cur.fullscreen = 0;
    if (status == Success && data && actualType == XA_ATOM && actualFormat == 32) {
        // Xlib returns format-32 data as longs, whatever their width on the platform.
        auto *atoms = reinterpret_cast<long *>(data);
        bool vert = false, horz = false;
        for (unsigned long i = 0; i < n; i++) {
            Atom a = static_cast<Atom>(atoms[i]);
            if (a == A(winPtr, "_NET_WM_STATE_ABOVE")) cur.topmost = 1;
            if (a == A(winPtr, "_NET_WM_STATE_MAXIMIZED_VERT")) vert = true;
            if (a == A(winPtr, "_NET_WM_STATE_MAXIMIZED_HORZ")) horz = true;
            if (a == A(winPtr, "_NET_WM_STATE_FULLSCREEN")) cur.fullscreen = 1;
        }
        // A window maximized in one direction only does not count as zoomed.
        cur.zoomed = vert && horz;
    }
    // Freed outside the check above, since data may have been returned with an unexpected type or
    // format.
    if (data) XFree(data);
    wmPtr->attributes = cur;
}

// Turns each list element into an atom by adding the prefix and upper-casing it, so "dialog"
// becomes _NET_WM_WINDOW_TYPE_DIALOG. The list order is kept because EWMH treats it as the order
// of preference.
void ZuWmSetNetWmType(ZuWindow *winPtr, Tcl_Obj *typePtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // The type is usually set before the first map, when the window
    // manager reads it: the wrapper is made for it.
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    int n;
    Tcl_Obj **elems;
    // A value that is not a valid list leaves the property as it was, and no error is reported
    // from here.
    if (Tcl_ListObjGetElements(nullptr, typePtr, &n, &elems) != TCL_OK) return;
    std::vector<Atom> atoms;
    for (int i = 0; i < n; i++) {
        std::string name = "_NET_WM_WINDOW_TYPE_";
        for (const char *c = Tcl_GetString(elems[i]); *c; c++) {
            // The cast to unsigned char matters because toupper is undefined for negative values,
            // which bytes of non-ASCII text can be where char is signed.
            name += static_cast<char>(toupper(static_cast<unsigned char>(*c)));
        }
        atoms.push_back(A(winPtr, name.c_str()));
    }
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                    A(winPtr, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// Reverses ZuWmSetNetWmType by reading the property back from the server:
// _NET_WM_WINDOW_TYPE_DROPDOWN_MENU comes back as "dropdown_menu". The result is an empty list if
// there is no wrapper or the property cannot be read.
Tcl_Obj *ZuWmGetNetWmType(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    if (wmPtr->wrapperPtr == nullptr) return result;
    Atom actualType;
    int actualFormat;
    unsigned long n = 0, bytesAfter;
    unsigned char *data = nullptr;
    int status;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        status = XGetWindowProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                                    A(winPtr, "_NET_WM_WINDOW_TYPE"), 0, 1024, False, XA_ATOM,
                                    &actualType, &actualFormat, &n, &bytesAfter, &data);
    }
    if (status == Success && data && actualType == XA_ATOM && actualFormat == 32) {
        auto *atoms = reinterpret_cast<long *>(data);
        const std::string prefix = "_NET_WM_WINDOW_TYPE_";
        for (unsigned long i = 0; i < n; i++) {
            std::string name = Zu_GetAtomName(ZuHandle(winPtr), static_cast<Atom>(atoms[i]));
            // An atom without the standard prefix is kept whole and merely lower-cased.
            if (name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
            for (char &c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(name.c_str(), -1));
        }
    }
    if (data) XFree(data);
    return result;
}

void ZuWmSetAlpha(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr == nullptr) return;
    double alpha = wmPtr->reqState.alpha;
    // Scales alpha to the full 32-bit range: 1.0 gives 0xffffffff, and 0.5 gives 2147483647 after
    // truncation.
    unsigned long opacity = static_cast<unsigned long>(alpha * 4294967295.0);
    long value = static_cast<long>(opacity & 0xffffffffUL);
    XChangeProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                    A(winPtr, "_NET_WM_WINDOW_OPACITY"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&value), 1);
    // Recorded here at once, because ZuWmReadNetWmState does not read the opacity back.
    wmPtr->attributes.alpha = alpha;
}

// ReadColormapWindows / WriteColormapWindows --
//   WM_COLORMAP_WINDOWS of the toplevel's wrapper, as X ids.
static std::vector<Window> ReadColormapWindows(ZuWindow *topPtr) {
    std::vector<Window> list;
    ZuWmInfo *wmPtr = ZU_EXTRA(topPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr) return list;
    Window *windows = nullptr;
    int count = 0;
    {
        // The trap ends before the list is copied. A failed call sets count to 0, so callers
        // cannot tell it from an absent property: both give an empty list.
        ZuErrorTrap trap(topPtr->dispPtr->display);
        if (!XGetWMColormapWindows(topPtr->dispPtr->display, wmPtr->wrapperPtr->window, &windows,
                                   &count)) {
            count = 0;
        }
    }
    // Copying into a vector lets the Xlib array be freed here, so callers have nothing to release.
    for (int i = 0; i < count; i++) list.push_back(windows[i]);
    if (windows) XFree(windows);
    return list;
}

// Uses the wrapper without checking for it. Callers see to that first, either by creating it or by
// returning when there is none.
static void WriteColormapWindows(ZuWindow *topPtr, std::vector<Window> &list) {
    ZuWmInfo *wmPtr = ZU_EXTRA(topPtr, wmInfoPtr);
    XSetWMColormapWindows(topPtr->dispPtr->display, wmPtr->wrapperPtr->window, list.data(),
                          static_cast<int>(list.size()));
}

// Called for a window inside a toplevel; the search starts at the parent, so a toplevel is never
// added to its own list this way. Without an X window there is no id to add.
void ZuWmAddToColormapWindows(ZuWindow *winPtr) {
    if (winPtr->window == None) return;
    ZuWindow *topPtr = winPtr->parentPtr;
    while (topPtr && !(topPtr->flags & ZU_WF_TOPLEVEL)) topPtr = topPtr->parentPtr;
    if (topPtr == nullptr || ZU_EXTRA(topPtr, wmInfoPtr) == nullptr) return;
    ZuWmInfo *wmPtr = ZU_EXTRA(topPtr, wmInfoPtr);
    // An explicitly set list is not extended automatically.
    if (wmPtr->flags & ZU_WM_COLORMAPS_EXPLICIT) return;
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    std::vector<Window> list = ReadColormapWindows(topPtr);
    // An id already in the list ends the call, which prevents duplicates and spares the server a
    // write.
    for (Window w : list) {
        if (w == winPtr->window) return;
    }
    // The toplevel itself stays last so that its colormap wins.
    if (!list.empty() && list.back() == topPtr->window) list.pop_back();
    // With a list of a and the toplevel, adding b first drops the toplevel from the end and then
    // gives a, b, toplevel.
    list.push_back(winPtr->window);
    if (topPtr->window != None) list.push_back(topPtr->window);
    wmPtr->flags |= ZU_WM_ADDED_TOPLEVEL_COLORMAP;
    WriteColormapWindows(topPtr, list);
}

// Needs the X id to find the entry, so it has to run while winPtr->window is still set. Unlike
// adding, it never creates a wrapper: without one there is no list to edit.
void ZuWmRemoveFromColormapWindows(ZuWindow *winPtr) {
    if (winPtr->window == None) return;
    ZuWindow *topPtr = winPtr->parentPtr;
    while (topPtr && !(topPtr->flags & ZU_WF_TOPLEVEL)) topPtr = topPtr->parentPtr;
    if (topPtr == nullptr || (topPtr->flags & ZU_WF_DEAD) ||
        ZU_EXTRA(topPtr, wmInfoPtr) == nullptr ||
        ZU_EXTRA(topPtr, wmInfoPtr)->wrapperPtr == nullptr) {
        return;
    }
    std::vector<Window> list = ReadColormapWindows(topPtr);
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] == winPtr->window) {
            // Erasing shifts the later entries, so the loop is left right after the write instead
            // of going on with the old index.
            list.erase(list.begin() + static_cast<long>(i));
            ZuErrorTrap trap(topPtr->dispPtr->display);
            WriteColormapWindows(topPtr, list);
            return;
        }
    }
}

std::vector<Window> ZuWmReadColormapWindows(ZuWindow *topPtr) {
    return ReadColormapWindows(topPtr);
}

// Unlike the read counterpart, which returns an empty list when there is no wrapper, this creates
// the wrapper so that a list set early is not lost.
void ZuWmWriteColormapWindows(ZuWindow *topPtr, std::vector<Window> &list) {
    ZuWmInfo *wmPtr = ZU_EXTRA(topPtr, wmInfoPtr);
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    WriteColormapWindows(topPtr, list);
}
