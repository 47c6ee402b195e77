// embed.cc -- embedding: a container frame or toplevel holds the toplevel of
// another application, of this process or another one.
//
// The two halves speak ordinary X protocol on the container's window. The
// container redirects its substructure: the embedded application's wrapper
// is created inside it, and its map and configure requests come to the
// container, which maps the wrapper, sizes it to the container and turns
// size requests into geometry requests of its own. A move is refused with a
// synthetic ConfigureNotify at (0, 0). Focus requests travel as synthetic
// FocusIn events of mode 20. When both halves live in this process they
// also know each other's records (ZU_WF_BOTH_HALVES), so sizes and root
// coordinates pass through without the server.
//
// The other half may vanish at any moment (another process dies, a window
// is destroyed from outside), so every X call made on its behalf runs with
// errors ignored.

#include "zuUnixInt.h"

namespace {

// One container/embedded pair known to this thread.
struct Container {
    Window parent;          // X window of the container
    Window parentRoot;      // root window of the container's screen
    ZuWindow *parentPtr;    // the container widget, if it is ours
    Window wrapper;         // the embedded application's wrapper, None until known
    ZuWindow *embeddedPtr;  // the embedded toplevel, if it is ours
    Container *nextPtr;
};

struct EmbedThreadData {
    Container *firstContainerPtr;
    int exitHandlerSet;
};
Tcl_ThreadDataKey dataKey;

EmbedThreadData *Data() {
    return static_cast<EmbedThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(EmbedThreadData)));
}

// The mode of a FocusIn that asks a container for the focus.
constexpr int EMBEDDED_APP_WANTS_FOCUS = NotifyNormal + 20;

// FreeContainers --
//   Thread exit: records whose halves never reported their end.
void FreeContainers(ClientData) {
    EmbedThreadData *tsdPtr = Data();
    while (Container *c = tsdPtr->firstContainerPtr) {
        tsdPtr->firstContainerPtr = c->nextPtr;
        Tcl_EventuallyFree(c, TCL_DYNAMIC);
    }
    tsdPtr->exitHandlerSet = 0;
}

Container *NewContainer(Window parent, Window parentRoot) {
    EmbedThreadData *tsdPtr = Data();
    if (!tsdPtr->exitHandlerSet) {
        tsdPtr->exitHandlerSet = 1;
        Tcl_CreateThreadExitHandler(FreeContainers, nullptr);
    }
    auto *c = reinterpret_cast<Container *>(Tcl_Alloc(sizeof(Container)));
    c->parent = parent;
    c->parentRoot = parentRoot;
    c->parentPtr = nullptr;
    c->wrapper = None;
    c->embeddedPtr = nullptr;
    c->nextPtr = tsdPtr->firstContainerPtr;
    tsdPtr->firstContainerPtr = c;
    return c;
}

// FindByParent --
//   The record of the container whose X window is parent, or null.
Container *FindByParent(Display *display, Window parent) {
    for (Container *c = Data()->firstContainerPtr; c; c = c->nextPtr) {
        if (c->parent != parent) continue;
        // Ids are per display: a record with a widget of ours must be on
        // the same one; a foreign container's record is found through
        // its embedded toplevel.
        ZuWindow *w = c->parentPtr ? c->parentPtr : c->embeddedPtr;
        if (w == nullptr || w->dispPtr->display == display) return c;
    }
    return nullptr;
}

Container *FindByEmbedded(ZuWindow *winPtr) {
    for (Container *c = Data()->firstContainerPtr; c; c = c->nextPtr) {
        if (c->embeddedPtr == winPtr) return c;
    }
    return nullptr;
}

// EmbedWindowDeleted --
//   One half of a pair is being destroyed: forget it, and free the record
//   once neither half is in this process.
void EmbedWindowDeleted(ZuWindow *winPtr) {
    EmbedThreadData *tsdPtr = Data();
    for (Container **pp = &tsdPtr->firstContainerPtr; *pp; pp = &(*pp)->nextPtr) {
        Container *c = *pp;
        if (c->embeddedPtr == winPtr) {
            c->wrapper = None;
            c->embeddedPtr = nullptr;
        } else if (c->parentPtr == winPtr) {
            c->parentPtr = nullptr;
        } else {
            continue;
        }
        if (c->parentPtr == nullptr && c->embeddedPtr == nullptr) {
            *pp = c->nextPtr;
            Tcl_EventuallyFree(c, TCL_DYNAMIC);
        }
        return;
    }
}

// EmbeddedEventProc --
//   StructureNotify on an embedded toplevel.
void EmbeddedEventProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type == DestroyNotify) EmbedWindowDeleted(static_cast<ZuWindow *>(clientData));
}

// EmbedSendConfigure --
//   Tells the embedded application its size with a synthetic ConfigureNotify
//   at (0, 0) with the container's size. A wrapper of another process is
//   also moved there, since nobody else will.
void EmbedSendConfigure(Container *c) {
    ZuWindow *containerPtr = c->parentPtr;
    if (containerPtr == nullptr || c->wrapper == None) return;
    Display *display = containerPtr->dispPtr->display;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.serial = LastKnownRequestProcessed(display);
    event.xconfigure.send_event = True;
    event.xconfigure.display = display;
    event.xconfigure.event = c->wrapper;
    event.xconfigure.window = c->wrapper;
    event.xconfigure.x = 0;
    event.xconfigure.y = 0;
    event.xconfigure.width = containerPtr->changes.width;
    event.xconfigure.height = containerPtr->changes.height;
    event.xconfigure.border_width = 0;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    ZuErrorTrap trap(display);
    XSendEvent(display, c->wrapper, False, 0, &event);
    if (c->embeddedPtr == nullptr) {
        XMoveResizeWindow(display, c->wrapper, 0, 0,
                          static_cast<unsigned>(containerPtr->changes.width),
                          static_cast<unsigned>(containerPtr->changes.height));
    }
}

// EmbedGeometryRequest --
//   The embedded application asks for a size: the container asks its own
//   geometry manager, lets the arrangement settle now, and tells the
//   application when it did not get what it asked for. Idle callbacks run
//   here, inside an X event handler, so the record and the widget are kept
//   alive across them and looked at again afterwards.
void EmbedGeometryRequest(Container *c, int width, int height) {
    ZuWindow *containerPtr = c->parentPtr;
    if (containerPtr == nullptr) return;
    ZuPreserved keepRecord(c);
    ZuPreserved keepWindow(containerPtr);
    Zu_GeometryRequest(ZuHandle(containerPtr), width, height);
    while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {}
    if (c->parentPtr != containerPtr || (containerPtr->flags & ZU_WF_DEAD)) return;
    if (containerPtr->changes.width != width || containerPtr->changes.height != height) {
        EmbedSendConfigure(c);
    }
}

// ContainerEventProc --
//   Substructure events of a container: its child is the embedded
//   application's wrapper.
void ContainerEventProc(ClientData, XEvent *eventPtr) {
    Display *display = eventPtr->xany.display;
    Container *c = FindByParent(display, eventPtr->xany.window);
    if (c == nullptr) Tcl_Panic("ContainerEventProc couldn't find Container record");
    ZuErrorTrap trap(display);
    switch (eventPtr->type) {
    case CreateNotify:
        c->wrapper = eventPtr->xcreatewindow.window;
        if (c->parentPtr != nullptr) {
            XMoveResizeWindow(display, c->wrapper, 0, 0,
                              static_cast<unsigned>(c->parentPtr->changes.width),
                              static_cast<unsigned>(c->parentPtr->changes.height));
        }
        break;
    case ConfigureRequest: {
        const XConfigureRequestEvent &req = eventPtr->xconfigurerequest;
        ZuWindow *containerPtr = c->parentPtr;
        if (containerPtr == nullptr) break;
        if ((req.x != 0 || req.y != 0) && req.width == containerPtr->changes.width &&
            req.height == containerPtr->changes.height) {
            EmbedSendConfigure(c);
        }
        EmbedGeometryRequest(c, req.width, req.height);
        break;
    }
    case MapRequest: XMapWindow(display, eventPtr->xmaprequest.window); break;
    case DestroyNotify:
        // The embedded application is gone: so is its container.
        if (c->parentPtr != nullptr && !(c->parentPtr->flags & ZU_WF_DEAD)) {
            Zu_DestroyWindow(ZuHandle(c->parentPtr));
        }
        break;
    }
}

// EmbedStructureProc --
//   StructureNotify of a container: the wrapper follows its size.
void EmbedStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *containerPtr = static_cast<ZuWindow *>(clientData);
    if (eventPtr->type == ConfigureNotify) {
        Container *c = FindByParent(containerPtr->dispPtr->display, containerPtr->window);
        if (c == nullptr || c->wrapper == None) return;
        ZuErrorTrap trap(containerPtr->dispPtr->display);
        XMoveResizeWindow(containerPtr->dispPtr->display, c->wrapper, 0, 0,
                          static_cast<unsigned>(containerPtr->changes.width),
                          static_cast<unsigned>(containerPtr->changes.height));
    } else if (eventPtr->type == DestroyNotify) {
        EmbedWindowDeleted(containerPtr);
    }
}

// EmbedFocusProc --
//   The container got the focus: hand it on to the embedded application.
void EmbedFocusProc(ClientData clientData, XEvent *eventPtr) {
    auto *containerPtr = static_cast<ZuWindow *>(clientData);
    if (eventPtr->type != FocusIn || containerPtr->window == None) return;
    Container *c = FindByParent(containerPtr->dispPtr->display, containerPtr->window);
    if (c == nullptr || c->wrapper == None) return;
    ZuErrorTrap trap(containerPtr->dispPtr->display);
    XSetInputFocus(containerPtr->dispPtr->display, c->wrapper, RevertToParent, CurrentTime);
}

const char *NameOf(ZuWindow *winPtr) { return winPtr->pathName ? winPtr->pathName : "?"; }

}  // namespace

int ZupUseWindow(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *string) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->window != None) {
        return ZuError(interp, {"ZU", "EMBED", "POST_CREATE"},
                       "can't modify container after widget is created");
    }
    Tcl_WideInt id;
    if (Tcl_GetWideIntFromObj(interp, string, &id) != TCL_OK) return TCL_ERROR;
    const char *idString = Tcl_GetString(string);
    auto noTarget = [&]() {
        return ZuError(interp, {"ZU", "EMBED", "NO_TARGET"},
                       "couldn't create child of window \"%s\"", idString);
    };
    // X ids have 29 bits; anything else names no window.
    if (id <= 0 || id > 0x1FFFFFFF) return noTarget();
    auto parent = static_cast<Window>(id);

    ZuWindow *usePtr = ZuWin(Zu_IdToWindow(winPtr->dispPtr->display, parent));
    if (usePtr != nullptr) {
        if (!(usePtr->flags & ZU_WF_CONTAINER)) {
            // A window without a path (a wrapper) is named by its id.
            return ZuError(interp, {"ZU", "EMBED", "CONTAINER"},
                           "window \"%s\" doesn't have -container option set",
                           usePtr->pathName ? usePtr->pathName : idString);
        }
        // A container of ours holds one application: a second one would
        // leave the first without a container record to find.
        Container *c = FindByParent(winPtr->dispPtr->display, parent);
        if (c != nullptr && c->embeddedPtr != nullptr) {
            return ZuError(interp, {"ZU", "EMBED", "IN_USE"},
                           "window \"%s\" already holds an embedded window", NameOf(usePtr));
        }
    }

    XWindowAttributes parentAtts;
    Status ok;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        ok = XGetWindowAttributes(winPtr->dispPtr->display, parent, &parentAtts);
        XSync(winPtr->dispPtr->display, False);
    }
    if (!ok) return noTarget();

    Zu_SetWindowVisual(zuwin, parentAtts.visual, parentAtts.depth, parentAtts.colormap);
    Zu_CreateEventHandler(zuwin, StructureNotifyMask, EmbeddedEventProc, winPtr);

    Container *c = FindByParent(winPtr->dispPtr->display, parent);
    if (c != nullptr && c->parentPtr != nullptr) {
        winPtr->flags |= ZU_WF_BOTH_HALVES;
        c->parentPtr->flags |= ZU_WF_BOTH_HALVES;
    } else {
        c = NewContainer(parent, parentAtts.root);
    }
    c->embeddedPtr = winPtr;
    winPtr->flags |= ZU_WF_EMBEDDED;
    return TCL_OK;
}

void ZupMakeContainer(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    Zu_MakeWindowExist(zuwin);
    Container *c =
        NewContainer(winPtr->window, RootWindow(winPtr->dispPtr->display, winPtr->screenNum));
    c->parentPtr = winPtr;
    winPtr->flags |= ZU_WF_CONTAINER;

    winPtr->atts.event_mask |= SubstructureNotifyMask | SubstructureRedirectMask;
    ZuSyncExtra(winPtr);
    XSelectInput(winPtr->dispPtr->display, winPtr->window, winPtr->atts.event_mask);
    Zu_CreateEventHandler(zuwin, SubstructureNotifyMask | SubstructureRedirectMask,
                          ContainerEventProc, winPtr);
    Zu_CreateEventHandler(zuwin, StructureNotifyMask, EmbedStructureProc, winPtr);
    Zu_CreateEventHandler(zuwin, FocusChangeMask, EmbedFocusProc, winPtr);
}

ZuWindow *ZupGetOtherWindow(ZuWindow *winPtr) {
    for (Container *c = Data()->firstContainerPtr; c; c = c->nextPtr) {
        if (c->embeddedPtr == winPtr) return c->parentPtr;
        if (c->parentPtr == winPtr) return c->embeddedPtr;
    }
    return nullptr;
}

extern "C" Zu_Window Zu_GetOtherWindow(Zu_Window zuwin) {
    return ZuHandle(ZupGetOtherWindow(ZuWin(zuwin)));
}

Window ZuUnixContainerId(ZuWindow *winPtr) {
    Container *c = FindByEmbedded(winPtr);
    if (c == nullptr) Tcl_Panic("ZuUnixContainerId couldn't find window");
    return c->parent;
}

Window ZuEmbedParentRoot(ZuWindow *winPtr) {
    Container *c = FindByEmbedded(winPtr);
    if (c == nullptr) Tcl_Panic("ZuMakeWindow couldn't find container for window");
    return c->parentRoot;
}

bool ZuIsContainerWindow(Display *display, Window window) {
    Container *c = FindByParent(display, window);
    return c != nullptr && c->parentPtr != nullptr;
}

void ZupRedirectKeyEvent(ZuWindow *winPtr, XEvent *eventPtr) {
    ZuWindow *topPtr = ZuWmFocusToplevel(winPtr);
    if (topPtr == nullptr || !(topPtr->flags & ZU_WF_EMBEDDED)) return;
    Container *c = FindByEmbedded(topPtr);
    if (c == nullptr) return;
    Window saved = eventPtr->xkey.window;
    eventPtr->xkey.window = c->parent;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        XSendEvent(winPtr->dispPtr->display, c->parent, False, KeyPressMask | KeyReleaseMask,
                   eventPtr);
    }
    eventPtr->xkey.window = saved;
}

void ZupClaimFocus(ZuWindow *topLevelPtr, int force) {
    if (!(topLevelPtr->flags & ZU_WF_EMBEDDED)) return;
    Container *c = FindByEmbedded(topLevelPtr);
    if (c == nullptr) return;
    Display *display = topLevelPtr->dispPtr->display;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xfocus.type = FocusIn;
    event.xfocus.send_event = True;
    event.xfocus.display = display;
    event.xfocus.window = c->parent;
    event.xfocus.mode = EMBEDDED_APP_WANTS_FOCUS;
    event.xfocus.detail = force;
    ZuErrorTrap trap(display);
    XSendEvent(display, c->parent, False, 0, &event);
}
