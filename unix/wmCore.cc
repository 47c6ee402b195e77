// wmCore.cc -- the life of a toplevel under the window manager: its record,
// the wrapper window the manager reparents, mapping and unmapping, the
// events the manager sends back, and destruction.
//
// Geometry (requested size, size hints, configure events) is in
// wmGeometry.cc, properties in wmProps.cc, coordinates and stacking in
// wmCoords.cc and the wm command in wmCmd.cc.

#include "zuUnixInt.h"

#include <cstdio>

namespace {

// TopLevelReqProc --
//   The toplevel asked for a new size: follow it at idle time unless the
//   script or the user fixed both dimensions.
void TopLevelReqProc(ClientData clientData, Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    // A value of -1 in either dimension means that it still follows the request. A size of 300 by
    // -1 therefore goes on to schedule an update, while 300 by 200 returns here.
    if (wmPtr->width >= 0 && wmPtr->height >= 0) return;
    ZuWmScheduleUpdate(wmPtr);
    // A position measured from the right or bottom edge depends on the size, so a new size also
    // needs a move. With a root 1000 wide, an offset of 10 and no frame, growing from 200 to 300
    // takes the left edge from 790 to 690. Without the flag ZuWmUpdateGeometryInfo would send a
    // resize alone.
    if (wmPtr->flags & (ZU_WM_NEGATIVE_X | ZU_WM_NEGATIVE_Y)) wmPtr->flags |= ZU_WM_MOVE_PENDING;
}

// The address of this record also serves as an identity: ZuWmDeadWindow compares geomMgrPtr with
// it before it clears the toplevel's manager.
const Zu_GeomMgr wmMgrType = {"wm", TopLevelReqProc, nullptr};

// WrapperEventProc --
//   Events on the wrapper: destruction from outside, mapping by the window
//   manager, reparenting, configuration and the _NET_WM_STATE property.
void WrapperEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *wmPtr = static_cast<ZuWmInfo *>(clientData);
    ZuWindow *winPtr = wmPtr->winPtr;
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    // Set before the switch, so that events ignored below count too. ZuWmUpdateVRootGeometry
    // clears the flag when it reads the root's geometry again.
    wmPtr->flags |= ZU_WM_VROOT_OFFSET_STALE;
    switch (eventPtr->type) {
    case DestroyNotify:
        // A toplevel already marked dead is being destroyed by its own path, and must not be sent
        // through Zu_DestroyWindow a second time.
        if (!(winPtr->flags & ZU_WF_DEAD)) {
            // Someone else destroyed the wrapper: the toplevel goes too.
            ZuWmTrace(winPtr->dispPtr, "wrapper of %s destroyed from outside\n",
                      winPtr->pathName ? winPtr->pathName : "?");
            // The server destroys a window's children along with it, so the toplevel's X window is
            // gone by now and requests that still name it can fail. The trap has to live until
            // Zu_DestroyWindow returns.
            ZuErrorTrap trap(winPtr->dispPtr->display);
            Zu_DestroyWindow(ZuHandle(winPtr));
        }
        return;
    case MapNotify:
    case UnmapNotify: {
        if (eventPtr->xany.window != wrapperPtr->window) return;
        bool mapped = eventPtr->type == MapNotify;
        // The wrapper may be on its way out, taking our window along.
        ZuErrorTrap trap(winPtr->dispPtr->display);
        if (mapped) {
            // ZuWmWaitForMapNotify loops on the toplevel's ZU_WF_MAPPED flag, so changing it here
            // and in the other branch is what ends that wait. Both records are updated before the
            // handlers run below, which lets them see the new state.
            wrapperPtr->flags |= ZU_WF_MAPPED;
            winPtr->flags |= ZU_WF_MAPPED;
            // The toplevel's X window is a child of the wrapper and can be seen only while both
            // are mapped, so its mapping follows the wrapper's.
            XMapWindow(winPtr->dispPtr->display, winPtr->window);
        } else {
            wrapperPtr->flags &= ~ZU_WF_MAPPED;
            winPtr->flags &= ~ZU_WF_MAPPED;
            XUnmapWindow(winPtr->dispPtr->display, winPtr->window);
        }
        // The server's event names the wrapper, while handlers such as MasterStructureProc are
        // registered on the toplevel. A copy with the toplevel's window filled in reaches them;
        // the original event stays unchanged.
        XEvent copy = *eventPtr;
        if (mapped) {
            copy.xmap.event = copy.xmap.window = winPtr->window;
        } else {
            copy.xunmap.event = copy.xunmap.window = winPtr->window;
        }
        Zu_HandleEvent(&copy);
        return;
    }
    case ReparentNotify:
        if (eventPtr->xreparent.window == wrapperPtr->window) ZuWmReparentEvent(wmPtr, eventPtr);
        return;
    case ConfigureNotify:
        if (eventPtr->xconfigure.window != wrapperPtr->window) return;
        // ZuWmConfigureEvent can store the size in the event as the size asked for. Events from
        // before the first mapping are left out so that they don't replace what the script set.
        if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmConfigureEvent(wmPtr, eventPtr);
        return;
    case PropertyNotify:
        if (eventPtr->xproperty.atom == Zu_InternAtom(ZuHandle(winPtr), "_NET_WM_STATE")) {
            ZuWmReadNetWmState(wmPtr);
        }
        return;
    }
}

// MenubarDestroyProc / MenubarReqProc --
//   The menubar went away, or wants another height.
void MenubarDestroyProc(ClientData clientData, XEvent *eventPtr) {
    // The handler is registered with StructureNotifyMask, which also delivers mapping and
    // configure events of the menubar.
    if (eventPtr->type != DestroyNotify) return;
    auto *wmPtr = static_cast<ZuWmInfo *>(clientData);
    // ZuUnixSetMenubar made the menubar's extra point at the toplevel's record. The link is cut
    // here, while the record itself lives on with the toplevel.
    if (wmPtr->menubar && wmPtr->menubar->extra) wmPtr->menubar->extra->wmInfoPtr = nullptr;
    wmPtr->menubar = nullptr;
    wmPtr->menuHeight = 0;
    // The size hints include the menubar's height, so they must be written again whenever
    // menuHeight changes, as in MenubarReqProc.
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
}

// Records the new height and leaves the resizing to later steps. The scheduled update changes the
// wrapper's height, and ZuWmConfigureEvent then moves the toplevel and sizes the bar. With 200
// pixels of content, a bar growing from 20 to 24 takes the wrapper from 220 to 224 and the
// toplevel's offset from 20 to 24.
void MenubarReqProc(ClientData clientData, Zu_Window zuwin) {
    auto *wmPtr = static_cast<ZuWmInfo *>(clientData);
    ZuWindow *menubar = ZuWin(zuwin);
    // X does not accept a window of height 0, so a menubar that has asked for nothing yet counts
    // as one pixel high.
    wmPtr->menuHeight = menubar->reqHeight < 1 ? 1 : menubar->reqHeight;
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
}

const Zu_GeomMgr menubarMgrType = {"menubar", MenubarReqProc, nullptr};

// MasterStructureProc --
//   A transient follows its master: it is shown when the master is mapped
//   (unless the script withdrew it) and withdrawn when the master is.
void MasterStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // The client data is the transient, while the event belongs to its master. The transient may
    // have lost its record or be half destroyed when the master's event arrives.
    if (wmPtr == nullptr || (winPtr->flags & ZU_WF_DEAD)) return;
    if (eventPtr->type == MapNotify) {
        // A transient hidden along with its master and one withdrawn by the script both have
        // WithdrawnState as initial state; the ZU_WM_WITHDRAWN flag tells them apart. A transient
        // not mapped so far is left to ZuWmMapWindow, which looks at the master itself.
        if (!(wmPtr->flags & ZU_WM_WITHDRAWN) && wmPtr->hints.initial_state == WithdrawnState &&
            !(wmPtr->flags & ZU_WM_NEVER_MAPPED)) {
            ZupWmSetState(winPtr, NormalState);
        }
    } else if (eventPtr->type == UnmapNotify) {
        // A transient that is withdrawn already is skipped, which spares a second withdrawal and
        // the wait that comes with it.
        if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED) && wmPtr->hints.initial_state != WithdrawnState) {
            ZupWmSetState(winPtr, WithdrawnState);
        }
    }
}

}  // namespace

void ZuWmTrace(ZuDisplay *dispPtr, const char *fmt, ...) {
    if (!(dispPtr->flags & ZU_DISPLAY_WM_TRACING)) return;
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    // Flushing after each message keeps the trace in step with what the program does, even if it
    // stops abruptly afterwards.
    fflush(stdout);
}

// Folds several changes into one idle call: the pending flag turns later requests away until
// ZuWmUpdateGeometryInfo clears it. Before the first mapping nothing is queued, because
// ZuWmMapWindow runs the update itself.
void ZuWmScheduleUpdate(ZuWmInfo *wmPtr) {
    if (wmPtr->flags & (ZU_WM_UPDATE_PENDING | ZU_WM_NEVER_MAPPED)) return;
    wmPtr->flags |= ZU_WM_UPDATE_PENDING;
    Tcl_DoWhenIdle(ZuWmUpdateGeometryInfo, wmPtr->winPtr);
}

void ZuWmNewWindow(ZuWindow *winPtr) {
    auto *wmPtr = ZuAlloc<ZuWmInfo>();
    // Fields not set below start as null or 0, which the other functions read as absent: no
    // wrapper, master, menubar or grid window, and no explicit maximum size.
    memset(wmPtr, 0, sizeof(ZuWmInfo));
    ZuDisplay *dispPtr = winPtr->dispPtr;
    wmPtr->winPtr = winPtr;
    wmPtr->reparent = None;
    wmPtr->hints.flags = InputHint | StateHint;
    wmPtr->hints.input = True;
    wmPtr->hints.initial_state = NormalState;
    wmPtr->hints.icon_pixmap = None;
    wmPtr->hints.icon_window = None;
    wmPtr->hints.icon_mask = None;
    wmPtr->hints.window_group = None;
    wmPtr->minWidth = wmPtr->minHeight = 1;
    wmPtr->widthInc = wmPtr->heightInc = 1;
    wmPtr->minAspect = {1, 1};
    wmPtr->maxAspect = {1, 1};
    wmPtr->reqGridWidth = wmPtr->reqGridHeight = -1;
    wmPtr->gravity = NorthWestGravity;
    // -1 means that the size follows what the toplevel requests. A size from the script or the
    // user replaces it later.
    wmPtr->width = wmPtr->height = -1;
    wmPtr->x = winPtr->changes.x;
    wmPtr->y = winPtr->changes.y;
    // Until a frame is known the parent size is the window's own outer size, so a position counted
    // from the right or bottom edge can be worked out before any manager has answered.
    wmPtr->parentWidth = winPtr->changes.width + 2 * winPtr->changes.border_width;
    wmPtr->parentHeight = winPtr->changes.height + 2 * winPtr->changes.border_width;
    // No real window has this size, so an early ConfigureNotify can't be mistaken for the answer
    // to a request of ours.
    wmPtr->configWidth = wmPtr->configHeight = -1;
    wmPtr->vRoot = None;
    wmPtr->attributes = {1.0, 0, 0, 0};
    wmPtr->reqState = {1.0, 0, 0, 0};
    wmPtr->flags = ZU_WM_NEVER_MAPPED;
    wmPtr->nextPtr = dispPtr->firstWmPtr;
    dispPtr->firstWmPtr = wmPtr;
    ZuWinExtra(winPtr)->wmInfoPtr = wmPtr;
    ZuWmUpdateVRootGeometry(wmPtr);
    // TopLevelReqProc finds the record through the window's extra and not through its client data,
    // so the record is attached before the manager is registered.
    Zu_ManageGeometry(ZuHandle(winPtr), &wmMgrType, wmPtr);
}

// Builds the window that the window manager deals with and puts the toplevel inside it, below the
// strip for the menubar. Callers may come before the first mapping, for instance to attach a
// menubar. A second call returns without doing anything.
void ZuWmCreateWrapper(ZuWmInfo *wmPtr) {
    ZuWindow *winPtr = wmPtr->winPtr;
    if (wmPtr->wrapperPtr != nullptr) return;
    if (winPtr->window == None) Zu_MakeWindowExist(ZuHandle(winPtr));

    ZuWindow *wrapperPtr = ZuAllocWindow(winPtr->dispPtr, winPtr->screenNum, winPtr);
    wrapperPtr->parentPtr = nullptr;  // not in the toplevel's child list
    // This mask goes to XCreateWindow. By default the border is copied from the parent, which X
    // refuses when the depths differ, so a border pixel is given explicitly.
    wrapperPtr->dirtyAtts |= CWBorderPixel;
    wrapperPtr->flags |= ZU_WF_WRAPPER | ZU_WF_TOP_HIERARCHY | ZU_WF_ANONYMOUS;
    // Keys reach the wrapper when it has the focus and the pointer is
    // elsewhere; pointer events are for the windows inside it.
    wrapperPtr->atts.event_mask =
        KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
    // The wrapper, not the toplevel, is the child of the root, so the window manager looks for
    // override_redirect there.
    if (ZuRareAtts(winPtr).override_redirect) {
        ZuWinExtra(wrapperPtr)->atts.override_redirect = True;
        wrapperPtr->dirtyAtts |= CWOverrideRedirect;
    }
    wrapperPtr->changes.x = winPtr->changes.x;
    wrapperPtr->changes.y = winPtr->changes.y;
    wrapperPtr->changes.width = winPtr->changes.width;
    // The wrapper's height includes the menubar and the toplevel's does not: 300 pixels of content
    // and a bar of 20 make 320. The geometry code relies on this difference throughout.
    wrapperPtr->changes.height = winPtr->changes.height + wmPtr->menuHeight;
    ZuSyncExtra(wrapperPtr);
    XSetWindowAttributes wrapperAtts;
    ZuFullAtts(wrapperPtr, &wrapperAtts);

    Window parent = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    if (winPtr->flags & ZU_WF_EMBEDDED) parent = ZuUnixContainerId(winPtr);
    wrapperPtr->window =
        XCreateWindow(winPtr->dispPtr->display, parent, wrapperPtr->changes.x,
                      wrapperPtr->changes.y, static_cast<unsigned>(wrapperPtr->changes.width),
                      static_cast<unsigned>(wrapperPtr->changes.height),
                      static_cast<unsigned>(wrapperPtr->changes.border_width), wrapperPtr->depth,
                      InputOutput, wrapperPtr->visual, wrapperPtr->dirtyAtts, &wrapperAtts);
    // The create request has just carried these values, so nothing is left to send for them.
    wrapperPtr->dirtyAtts = 0;
    wrapperPtr->dirtyChanges = 0;
    ZuWinTablePut(&winPtr->dispPtr->winTable, wrapperPtr);
    wrapperPtr->mainPtr = winPtr->mainPtr;
    // The wrapper holds a reference of its own to the main record, next to the toplevel's.
    if (wrapperPtr->mainPtr) wrapperPtr->mainPtr->refCount++;
    // Toplevel and wrapper share one record. ZuWmFocusToplevel uses this link to get from the
    // wrapper back to the toplevel.
    ZuWinExtra(wrapperPtr)->wmInfoPtr = wmPtr;
    wmPtr->wrapperPtr = wrapperPtr;

    XReparentWindow(winPtr->dispPtr->display, winPtr->window, wrapperPtr->window, 0,
                    wmPtr->menuHeight);
    // WrapperEventProc reads wmPtr->wrapperPtr, so that field is set first. ZuWmDeadWindow removes
    // the handler with the same mask, procedure and data; a change here has to be made there as
    // well.
    Zu_CreateEventHandler(ZuHandle(wrapperPtr), StructureNotifyMask | PropertyChangeMask,
                          WrapperEventProc, wmPtr);
}

// The toplevel flag must be tested because a menubar and the wrapper carry the same record in
// their extra. The result is null until ZuWmCreateWrapper has run.
ZuWindow *ZupGetWrapperWindow(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || !(winPtr->flags & ZU_WF_TOPLEVEL)) return nullptr;
    return wmPtr->wrapperPtr;
}

// A wrapper has no parent pointer, so it is resolved through its record. Other windows climb to
// the nearest toplevel, and the result is null if the chain ends before one is found.
ZuWindow *ZuWmFocusToplevel(ZuWindow *winPtr) {
    if (winPtr->flags & ZU_WF_WRAPPER) {
        ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
        return wmPtr ? wmPtr->winPtr : nullptr;
    }
    while (winPtr && !(winPtr->flags & ZU_WF_TOPLEVEL)) winPtr = winPtr->parentPtr;
    return winPtr;
}

// The first mapping creates the wrapper, writes the stored properties and settles the layout
// before the wrapper is shown. Later mappings skip to the geometry update and the map request.
void ZuWmMapWindow(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    bool firstMap = (wmPtr->flags & ZU_WM_NEVER_MAPPED) != 0;
    if (firstMap) {
        if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
        // From here on ZuWmScheduleUpdate queues work and WrapperEventProc accepts configure
        // events.
        wmPtr->flags &= ~ZU_WM_NEVER_MAPPED;
        // Window managers read these properties when they handle the map request, so they have to
        // be on the wrapper before XMapWindow is sent.
        if (winPtr->classUid) ZuWmSetClass(winPtr);
        ZuWmUpdateTitle(winPtr);
        ZuWmUpdatePhotoIcon(winPtr);
        if (wmPtr->masterPtr != nullptr) {
            // A transient whose master is hidden starts withdrawn.
            if (!(wmPtr->masterPtr->flags & ZU_WF_MAPPED)) {
                wmPtr->withdrawn = 1;
                wmPtr->hints.initial_state = WithdrawnState;
            }
            ZuWmUpdateTransientFor(winPtr);
        }
        wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
        ZuWmUpdateHints(winPtr);
        ZuWmUpdateProtocols(wmPtr);
        if (wmPtr->cmdArgv != nullptr) ZuWmUpdateCommand(winPtr);
        if (wmPtr->clientMachine != nullptr) ZuWmUpdateClient(winPtr);
        // An opacity asked for before the wrapper existed.
        if (wmPtr->reqState.alpha != 1.0) ZuWmSetAlpha(wmPtr);
        if (wmPtr->menubar) XMapWindow(winPtr->dispPtr->display, wmPtr->menubar->window);
    }
    // A withdrawn toplevel stops here with its wrapper and properties in place. It no longer
    // counts as never mapped, so ZupWmSetState can show it later by the shorter path.
    if (wmPtr->hints.initial_state == WithdrawnState) return;
    if (wmPtr->iconFor != nullptr) {
        // An icon window: the window manager maps it.
        ZuWmUpdateGeometryInfo(winPtr);
        return;
    }
    if (firstMap) {
        // The first time, the toplevel takes its size before it is shown
        // and the work that size starts (its slaves' arrangement) runs
        // first: children then appear together with their toplevel instead
        // of one by one inside a visible window, which costs the server
        // time for every sibling.
        // The toplevel counts as mapped from here on (its geometry managers
        // map slaves only into mapped masters); its X window follows when
        // the wrapper's MapNotify arrives.
        ZuPreserved keep(winPtr);
        // The update runs directly below, so a queued call would only repeat it. The flag and the
        // idle call have to be dropped together.
        if (wmPtr->flags & ZU_WM_UPDATE_PENDING) Tcl_CancelIdleCall(ZuWmUpdateGeometryInfo, winPtr);
        wmPtr->flags &= ~ZU_WM_UPDATE_PENDING;
        ZuWmUpdateGeometryInfo(winPtr);
        // A toplevel that starts as an icon is not announced as mapped, since its content will not
        // be visible yet.
        if (wmPtr->hints.initial_state == NormalState) {
            winPtr->flags |= ZU_WF_MAPPED;
            XEvent event;
            memset(&event, 0, sizeof event);
            event.type = MapNotify;
            event.xmap.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
            event.xmap.display = winPtr->dispPtr->display;
            event.xmap.event = event.xmap.window = winPtr->window;
            Zu_HandleEvent(&event);
        }
        // Runs the queued idle work until none is left, without blocking for new events. A
        // callback may destroy the toplevel; the preserved window record keeps its flags readable
        // for the test inside the loop.
        while (Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT)) {
            if (winPtr->flags & ZU_WF_DEAD) return;
        }
        if ((winPtr->flags & ZU_WF_DEAD) || ZU_EXTRA(winPtr, wmInfoPtr) != wmPtr) return;
    }
    // Tells ZuWmUpdateGeometryInfo not to wait for a ConfigureNotify. On a first mapping this is
    // its second run, which picks up sizes that the idle work has changed.
    wmPtr->flags |= ZU_WM_ABOUT_TO_MAP;
    if (wmPtr->flags & ZU_WM_UPDATE_PENDING) Tcl_CancelIdleCall(ZuWmUpdateGeometryInfo, winPtr);
    wmPtr->flags &= ~ZU_WM_UPDATE_PENDING;
    ZuWmUpdateGeometryInfo(winPtr);
    wmPtr->flags &= ~ZU_WM_ABOUT_TO_MAP;
    ZuWmUpdateNetWmState(wmPtr);
    XMapWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window);
    // On a first mapping the mapped flag is set already, so the call does not block. On later ones
    // it waits for the wrapper's MapNotify, giving up after a timeout.
    if (wmPtr->hints.initial_state == NormalState) ZuWmWaitForMapNotify(winPtr, 1);
}

void ZuWmUnmapWindow(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr || wmPtr->wrapperPtr == nullptr) return;
    XUnmapWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window);
    ZuWmWaitForMapNotify(winPtr, 0);
}

// Returns 0 if the window has no record or Xlib could not send the request, and 1 otherwise.
// Before the first mapping it just stores the state, which ZuWmMapWindow reads when the time
// comes.
int ZupWmSetState(ZuWindow *winPtr, int state) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return 0;
    if (state == WithdrawnState) {
        wmPtr->hints.initial_state = WithdrawnState;
        wmPtr->withdrawn = 1;
        if (wmPtr->flags & ZU_WM_NEVER_MAPPED) return 1;
        // XWithdrawWindow also sends the root a synthetic UnmapNotify. That lets the manager
        // notice the withdrawal of an iconic window, whose wrapper is unmapped already and would
        // produce no event.
        if (XWithdrawWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                            winPtr->screenNum) == 0) {
            return 0;
        }
        ZuWmWaitForMapNotify(winPtr, 0);
    } else if (state == NormalState) {
        wmPtr->hints.initial_state = NormalState;
        wmPtr->withdrawn = 0;
        if (wmPtr->flags & ZU_WM_NEVER_MAPPED) return 1;
        // The manager takes the starting state from the hints when a withdrawn window is mapped,
        // so the hints are written before the map request.
        ZuWmUpdateHints(winPtr);
        Zu_MapWindow(ZuHandle(winPtr));
        if (winPtr->flags & ZU_WF_MAPPED) {
            // Already mapped (iconic): ask for the normal state again.
            XMapWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window);
        }
    } else if (state == IconicState) {
        wmPtr->hints.initial_state = IconicState;
        if (wmPtr->flags & ZU_WM_NEVER_MAPPED) return 1;
        // XIconifyWindow asks the manager to change a window it is managing. A withdrawn one is
        // not managed, so it is mapped instead, with hints that name the iconic state.
        if (wmPtr->withdrawn) {
            ZuWmUpdateHints(winPtr);
            Zu_MapWindow(ZuHandle(winPtr));
            wmPtr->withdrawn = 0;
        } else {
            if (XIconifyWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                               winPtr->screenNum) == 0) {
                return 0;
            }
            ZuWmWaitForMapNotify(winPtr, 0);
        }
    }
    return 1;
}

// Installs the handler and nothing more. The masterPtr field and the master's numTransients count
// are not touched here, although ZuWmClearMasterHandler resets the one and lowers the other.
void ZuWmSetMasterHandler(ZuWindow *winPtr, ZuWindow *masterPtr) {
    Zu_CreateEventHandler(ZuHandle(masterPtr), StructureNotifyMask, MasterStructureProc, winPtr);
}

void ZuWmClearMasterHandler(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // Without a master there is nothing to undo, which lets ZuWmDeadWindow call this for every
    // toplevel.
    if (wmPtr == nullptr || wmPtr->masterPtr == nullptr) return;
    ZuWindow *masterPtr = wmPtr->masterPtr;
    Zu_DeleteEventHandler(ZuHandle(masterPtr), StructureNotifyMask, MasterStructureProc, winPtr);
    if (ZU_EXTRA(masterPtr, wmInfoPtr)) ZU_EXTRA(masterPtr, wmInfoPtr)->numTransients--;
    wmPtr->masterPtr = nullptr;
}

// Takes the record apart while the window structure still exists. Handlers and back pointers are
// removed before the windows they belong to are destroyed, so no callback can reach a record that
// is about to be freed.
void ZuWmDeadWindow(ZuWindow *winPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    // The record leaves the list first, so the search for transients further down does not meet
    // it. Walking with a pointer to the link treats the head and later entries alike.
    for (ZuWmInfo **pp = &dispPtr->firstWmPtr; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == wmPtr) {
            *pp = wmPtr->nextPtr;
            break;
        }
    }
    if (dispPtr->foregroundWmPtr == wmPtr) dispPtr->foregroundWmPtr = nullptr;
    Tcl_Free(wmPtr->title);
    Tcl_Free(wmPtr->iconName);
    Tcl_Free(reinterpret_cast<char *>(wmPtr->iconDataPtr));
    if (wmPtr->hints.flags & IconPixmapHint) {
        Zu_FreeBitmap(winPtr->dispPtr->display, wmPtr->hints.icon_pixmap);
    }
    if (wmPtr->hints.flags & IconMaskHint) {
        Zu_FreeBitmap(winPtr->dispPtr->display, wmPtr->hints.icon_mask);
    }
    Tcl_Free(wmPtr->leaderName);
    if (wmPtr->icon != nullptr && ZU_EXTRA(wmPtr->icon, wmInfoPtr)) {
        ZuWmInfo *iconWm = ZU_EXTRA(wmPtr->icon, wmInfoPtr);
        iconWm->iconFor = nullptr;
        iconWm->withdrawn = 1;
    }
    if (wmPtr->iconFor != nullptr && ZU_EXTRA(wmPtr->iconFor, wmInfoPtr)) {
        ZuWmInfo *forWm = ZU_EXTRA(wmPtr->iconFor, wmInfoPtr);
        forWm->icon = nullptr;
        // The other toplevel would go on naming a dead icon window in its hints, so the bit is
        // removed and the hints are written again.
        forWm->hints.flags &= ~IconWindowHint;
        ZuWmUpdateHints(wmPtr->iconFor);
    }
    if (wmPtr->menubar != nullptr) {
        ZuWindow *menubar = wmPtr->menubar;
        // With the handler still in place, destroying the menubar would run MenubarDestroyProc,
        // which schedules an update on this record.
        Zu_DeleteEventHandler(ZuHandle(menubar), StructureNotifyMask, MenubarDestroyProc, wmPtr);
        wmPtr->menubar = nullptr;
        if (menubar->extra) menubar->extra->wmInfoPtr = nullptr;
        Zu_DestroyWindow(ZuHandle(menubar));
    }
    if (wmPtr->wrapperPtr != nullptr) {
        ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
        // Destroying the wrapper would make the server destroy the toplevel's X window too. Moving
        // it to the root first leaves it to its own destruction. The trap covers a wrapper
        // destroyed from outside, which has already taken the window along.
        if (winPtr->window != None) {
            ZuErrorTrap trap(winPtr->dispPtr->display);
            XUnmapWindow(winPtr->dispPtr->display, winPtr->window);
            XReparentWindow(winPtr->dispPtr->display, winPtr->window,
                            RootWindow(winPtr->dispPtr->display, winPtr->screenNum), 0, 0);
        }
        // The handler goes before the wrapper; otherwise WrapperEventProc would receive the
        // DestroyNotify with this record as its data.
        Zu_DeleteEventHandler(ZuHandle(wrapperPtr), StructureNotifyMask | PropertyChangeMask,
                              WrapperEventProc, wmPtr);
        wmPtr->wrapperPtr = nullptr;
        Zu_DestroyWindow(ZuHandle(wrapperPtr));
    }
    ZuWmFreeProtocols(wmPtr);
    Tcl_Free(reinterpret_cast<char *>(wmPtr->cmdArgv));
    Tcl_Free(wmPtr->clientMachine);
    // A queued idle call holds the window pointer and must not outlive it.
    if (wmPtr->flags & ZU_WM_UPDATE_PENDING) Tcl_CancelIdleCall(ZuWmUpdateGeometryInfo, winPtr);

    // Transients of this window lose their master.
    if (wmPtr->numTransients > 0) {
        // Clearing a master leaves the transient's record in the list, so reading nextPtr
        // afterwards is fine. A transient that was never mapped has had no WM_TRANSIENT_FOR
        // written by ZuWmMapWindow, so there is none to delete.
        for (ZuWmInfo *w = dispPtr->firstWmPtr; w; w = w->nextPtr) {
            if (w->masterPtr != winPtr) continue;
            ZuWindow *t = w->winPtr;
            ZuWmClearMasterHandler(t);
            if (!(w->flags & ZU_WM_NEVER_MAPPED) && w->wrapperPtr) {
                ZuErrorTrap trap(t->dispPtr->display);
                XDeleteProperty(t->dispPtr->display, w->wrapperPtr->window,
                                Zu_InternAtom(ZuHandle(t), "WM_TRANSIENT_FOR"));
            }
        }
    }
    ZuWmClearMasterHandler(winPtr);
    if (winPtr->geomMgrPtr == &wmMgrType) {
        winPtr->geomMgrPtr = nullptr;
        winPtr->geomData = nullptr;
    }
    ZuFree(wmPtr);
    // The link is cut last, because ZuWmClearMasterHandler above still finds the record through
    // it.
    if (winPtr->extra) winPtr->extra->wmInfoPtr = nullptr;
}

void ZuWmCleanup(ZuDisplay *dispPtr) {
    for (ZuWmInfo *wmPtr = dispPtr->firstWmPtr; wmPtr;) {
        // The next pointer is read before the record is freed.
        ZuWmInfo *next = wmPtr->nextPtr;
        // Records are normally gone with their windows; free what is left.
        if (wmPtr->winPtr && wmPtr->winPtr->extra) wmPtr->winPtr->extra->wmInfoPtr = nullptr;
        Tcl_Free(wmPtr->title);
        Tcl_Free(wmPtr->iconName);
        Tcl_Free(reinterpret_cast<char *>(wmPtr->iconDataPtr));
        Tcl_Free(wmPtr->leaderName);
        Tcl_Free(reinterpret_cast<char *>(wmPtr->cmdArgv));
        Tcl_Free(wmPtr->clientMachine);
        ZuWmFreeProtocols(wmPtr);
        ZuFree(wmPtr);
        wmPtr = next;
    }
    dispPtr->firstWmPtr = nullptr;
    Tcl_Free(reinterpret_cast<char *>(dispPtr->iconDataPtr));
    dispPtr->iconDataPtr = nullptr;
    dispPtr->iconDataSize = 0;
}

void ZuUnixSetMenubar(Zu_Window zuwin, Zu_Window menubarWin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    ZuWindow *menubar = ZuWin(menubarWin);
    if (wmPtr->menubar != nullptr) {
        ZuWindow *old = wmPtr->menubar;
        if (old == menubar) return;
        Zu_UnmapWindow(ZuHandle(old));
        // The old bar sits inside the wrapper on the server. It returns to its own parent when
        // both X windows exist, so that it no longer depends on the wrapper.
        if (old->window != None && old->parentPtr && old->parentPtr->window != None) {
            XReparentWindow(old->dispPtr->display, old->window, old->parentPtr->window, 0, 0);
        }
        Zu_DeleteEventHandler(ZuHandle(old), StructureNotifyMask, MenubarDestroyProc, wmPtr);
        // Without this, size requests of the old bar would keep changing menuHeight through
        // MenubarReqProc.
        Zu_ManageGeometry(ZuHandle(old), nullptr, nullptr);
        if (old->extra) old->extra->wmInfoPtr = nullptr;
        old->flags &= ~ZU_WF_REPARENTED;
    }
    wmPtr->menubar = nullptr;
    wmPtr->menuHeight = 0;
    if (menubar != nullptr) {
        // X can't move a window to a parent on another screen, and a toplevel has a wrapper of its
        // own, so either case is treated as a programming error.
        if ((menubar->flags & ZU_WF_TOPLEVEL) || menubar->screenNum != winPtr->screenNum ||
            menubar->dispPtr->display != winPtr->dispPtr->display) {
            Tcl_Panic("ZuUnixSetMenubar got bad menubar");
        }
        wmPtr->menubar = menubar;
        wmPtr->menuHeight = menubar->reqHeight < 1 ? 1 : menubar->reqHeight;
        Zu_MakeWindowExist(ZuHandle(menubar));
        // menuHeight is set by now, so a wrapper created here already has room for the bar. If the
        // wrapper exists, the update scheduled at the end makes the room.
        if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
        XReparentWindow(menubar->dispPtr->display, menubar->window, wmPtr->wrapperPtr->window, 0,
                        0);
        ZuWinExtra(menubar)->wmInfoPtr = wmPtr;
        Zu_MoveResizeWindow(ZuHandle(menubar), 0, 0, winPtr->changes.width, wmPtr->menuHeight);
        Zu_MapWindow(ZuHandle(menubar));
        Zu_CreateEventHandler(ZuHandle(menubar), StructureNotifyMask, MenubarDestroyProc, wmPtr);
        Zu_ManageGeometry(ZuHandle(menubar), &menubarMgrType, wmPtr);
        menubar->flags |= ZU_WF_REPARENTED;
    }
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
}

void ZupMakeMenuWindow(Zu_Window zuwin, int transient) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    ZuWindow *wrapperPtr = wmPtr->wrapperPtr;
    const char *typeName = transient == 0   ? "_NET_WM_WINDOW_TYPE_MENU"
                           : transient == 1 ? "_NET_WM_WINDOW_TYPE_POPUP_MENU"
                                            : "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
    Atom atom = Zu_InternAtom(zuwin, typeName);
    // Xlib takes data of format 32 as an array of longs, whatever the size of a long. An Atom is
    // an unsigned long, so its address can be passed directly.
    XChangeProperty(winPtr->dispPtr->display, wrapperPtr->window,
                    Zu_InternAtom(zuwin, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&atom), 1);
    XSetWindowAttributes atts;
    // Popup and dropdown menus bypass the window manager, while a torn-off menu, with transient 0,
    // stays under its control. The wrapper needs the attributes as well, since it is the window
    // the manager sees. The mask names just the two fields that are filled in.
    atts.override_redirect = transient ? True : False;
    atts.save_under = transient ? True : False;
    Zu_ChangeWindowAttributes(zuwin, CWOverrideRedirect | CWSaveUnder, &atts);
    Zu_ChangeWindowAttributes(ZuHandle(wrapperPtr), CWOverrideRedirect | CWSaveUnder, &atts);
}
