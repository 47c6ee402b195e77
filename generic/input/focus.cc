// focus.cc -- the keyboard focus of each application: the window inside
// every toplevel that should have it, the X focus events that move it
// between toplevels (consumed here and replaced by events of our own),
// key-event redirection, and the focus command.

#include "zuInt.h"

#include <cstdio>

namespace {

// FindDisplayFocusInfo --
//   The application's focus record for a display, created on first use.
ZuDisplayFocusInfo *FindDisplayFocusInfo(ZuMainInfo *mainPtr, ZuDisplay *dispPtr) {
    // Records are kept per application and display, so one application can have a separate focus
    // on each display. The list is short, which makes a linear search enough.
    for (ZuDisplayFocusInfo *p = mainPtr->displayFocusPtr; p; p = p->nextPtr) {
        if (p->dispPtr == dispPtr) return p;
    }
    // New records go to the front of the list owned by the application, and ZuFocusFree releases
    // them. The fields are set one by one to the state of having no focus and no pending request.
    auto *p = ZuAlloc<ZuDisplayFocusInfo>();
    p->dispPtr = dispPtr;
    p->focusWinPtr = nullptr;
    p->focusOnMapPtr = nullptr;
    p->forceFocus = 0;
    p->focusSerial = 0;
    p->nextPtr = mainPtr->displayFocusPtr;
    mainPtr->displayFocusPtr = p;
    return p;
}

// FindToplevelFocusInfo --
//   The focus record of a toplevel; created (focused on the toplevel
//   itself) when create is set.
ZuToplevelFocusInfo *FindToplevelFocusInfo(ZuWindow *topLevelPtr, bool create) {
    ZuMainInfo *mainPtr = topLevelPtr->mainPtr;
    // The record outlives changes of the focus between toplevels: it remembers which window inside
    // this one gets the keyboard when the toplevel is focused again.
    for (ZuToplevelFocusInfo *p = mainPtr->tlFocusPtr; p; p = p->nextPtr) {
        if (p->topLevelPtr == topLevelPtr) return p;
    }
    if (!create) return nullptr;
    auto *p = ZuAlloc<ZuToplevelFocusInfo>();
    p->topLevelPtr = topLevelPtr;
    p->focusWinPtr = topLevelPtr;
    p->nextPtr = mainPtr->tlFocusPtr;
    mainPtr->tlFocusPtr = p;
    return p;
}

// For debug output; copes with a null window and with one that has no path name.
const char *Name(ZuWindow *winPtr) { return winPtr && winPtr->pathName ? winPtr->pathName : "??"; }

// GenerateFocusEvents --
//   Queues the FocusOut and FocusIn events of a move of the focus from
//   source to dest (either may be null).
void GenerateFocusEvents(ZuWindow *sourcePtr, ZuWindow *destPtr) {
    if (sourcePtr == nullptr && destPtr == nullptr) return;
    // One of the two exists at this point, and it is needed just for its display.
    ZuWindow *winPtr = sourcePtr ? sourcePtr : destPtr;
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xfocus.type = FocusIn;
    event.xfocus.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
    // The marker makes ZuFocusFilterEvent pass these events on to bindings instead of acting on
    // them, which would start another focus change.
    event.xfocus.send_event = static_cast<Bool>(ZU_GENERATED_FOCUS_EVENT_MAGIC);
    event.xfocus.display = winPtr->dispPtr->display;
    event.xfocus.mode = NotifyNormal;
    // The event is a template: the call is given the types for leaving and entering, so the
    // FocusIn set above is not final. Queueing at the mark keeps the generated events in order,
    // ahead of those already waiting behind it.
    ZuInOutEvents(&event, sourcePtr, destPtr, FocusOut, FocusIn, TCL_QUEUE_MARK);
}

// FocusMapProc --
//   A window waiting to be mapped before it gets the focus became visible.
void FocusMapProc(ClientData clientData, XEvent *eventPtr) {
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    // The handler is registered for visibility changes, but other types and a window that has lost
    // its application are ignored.
    if (eventPtr->type != VisibilityNotify || winPtr->mainPtr == nullptr) return;
    ZuDisplayFocusInfo *displayFocusPtr = FindDisplayFocusInfo(winPtr->mainPtr, winPtr->dispPtr);
    if (displayFocusPtr->dispPtr->focusDebug) {
        printf("auto-focussing on %s, force %d\n", Name(winPtr), displayFocusPtr->forceFocus);
    }
    // The wait is over, so the handler and the pending mark are removed before the focus is set.
    // If an ancestor is still unmapped, ZuSetFocusWin registers the wait afresh, and clearing it
    // afterwards would lose that.
    Zu_DeleteEventHandler(ZuHandle(winPtr), VisibilityChangeMask, FocusMapProc, clientData);
    displayFocusPtr->focusOnMapPtr = nullptr;
    ZuSetFocusWin(winPtr, displayFocusPtr->forceFocus);
}

// AppFocusWin --
//   The application's focus window on a display, or null.
ZuWindow *AppFocusWin(ZuMainInfo *mainPtr, ZuDisplay *dispPtr) {
    // Does not create a record, unlike FindDisplayFocusInfo, so a mere query leaves the
    // application unchanged.
    if (mainPtr == nullptr) return nullptr;
    for (ZuDisplayFocusInfo *p = mainPtr->displayFocusPtr; p; p = p->nextPtr) {
        if (p->dispPtr == dispPtr) return p->focusWinPtr;
    }
    return nullptr;
}

// Starts with the window itself, so a toplevel gives itself. The result is null if the chain of
// parents ends before a toplevel.
ZuWindow *ToplevelOf(ZuWindow *winPtr) {
    while (winPtr && !(winPtr->flags & ZU_WF_TOPLEVEL)) winPtr = winPtr->parentPtr;
    return winPtr;
}

}  // namespace

void ZuSetFocusWin(ZuWindow *winPtr, int force) {
    if ((winPtr->flags & ZU_WF_DEAD) || winPtr->mainPtr == nullptr) return;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuDisplayFocusInfo *displayFocusPtr = FindDisplayFocusInfo(winPtr->mainPtr, dispPtr);
    // With force the call goes on even for the current focus window, because the X focus may have
    // moved to another application meanwhile.
    if (winPtr == displayFocusPtr->focusWinPtr && !force) return;

    // The window and its ancestors up to the toplevel must be mapped, since X refuses to focus a
    // window that is not viewable. The same walk finds the toplevel.
    bool allMapped = true;
    ZuWindow *topLevelPtr = winPtr;
    for (;;) {
        if (!(topLevelPtr->flags & ZU_WF_MAPPED)) allMapped = false;
        if (topLevelPtr->flags & ZU_WF_TOPLEVEL) break;
        topLevelPtr = topLevelPtr->parentPtr;
        if (topLevelPtr == nullptr) return;  // being deleted
    }

    // A newer request replaces one still waiting for its window to appear. Without this the older
    // window would take the focus back on becoming visible.
    if (displayFocusPtr->focusOnMapPtr != nullptr) {
        Zu_DeleteEventHandler(ZuHandle(displayFocusPtr->focusOnMapPtr), VisibilityChangeMask,
                              FocusMapProc, displayFocusPtr->focusOnMapPtr);
        displayFocusPtr->focusOnMapPtr = nullptr;
    }
    // Nothing else changes yet: the request is remembered with its force value, and FocusMapProc
    // repeats it when the window becomes visible.
    if (!allMapped) {
        Zu_CreateEventHandler(ZuHandle(winPtr), VisibilityChangeMask, FocusMapProc, winPtr);
        displayFocusPtr->focusOnMapPtr = winPtr;
        displayFocusPtr->forceFocus = force;
        return;
    }

    ZuToplevelFocusInfo *tlFocusPtr = FindToplevelFocusInfo(topLevelPtr, true);
    // Recorded even if the focus does not move now, so that a later FocusIn on this toplevel leads
    // to this window.
    tlFocusPtr->focusWinPtr = winPtr;

    if (topLevelPtr->flags & ZU_WF_EMBEDDED) {
        // The container hands the focus on: when the application has none,
        // and also when it has it elsewhere and the container is in this
        // process (nobody else would move it into the embedded toplevel).
        ZuWindow *curPtr = displayFocusPtr->focusWinPtr;
        if (curPtr == nullptr || ((topLevelPtr->flags & ZU_WF_BOTH_HALVES) &&
                                  ZuWmFocusToplevel(curPtr) != topLevelPtr)) {
            ZupClaimFocus(topLevelPtr, force);
        }
        return;
    }
    // The application does not have the focus, and without force it must not take it from another
    // one. The choice just recorded takes effect when the toplevel is focused.
    if (displayFocusPtr->focusWinPtr == nullptr && !force) return;

    // The X focus goes to the wrapper when there is one; the inner window is tracked here and not
    // known to the server.
    ZuWindow *wrapperPtr = ZupGetWrapperWindow(topLevelPtr);
    unsigned long serial = ZupChangeFocus(wrapperPtr ? wrapperPtr : topLevelPtr, force);
    // A serial of 0 means that no X request was made. Otherwise ZuFocusFilterEvent uses the number
    // to drop events that were on their way before the change.
    if (serial != 0) displayFocusPtr->focusSerial = serial;
    // The old focus window is needed as the source, so the events are made before the record is
    // overwritten.
    GenerateFocusEvents(displayFocusPtr->focusWinPtr, winPtr);
    displayFocusPtr->focusWinPtr = winPtr;
    dispPtr->focusPtr = winPtr;
}

ZuWindow *ZuGetFocusWin(ZuDisplay *dispPtr) { return dispPtr->focusPtr; }

// Returns 1 if the event should go on to the bindings and 0 if it was used up here. Types other
// than FocusIn and FocusOut are read as crossing events, so no others may be passed in.
int ZuFocusFilterEvent(ZuWindow *winPtr, XEvent *eventPtr) {
    ZuDisplay *dispPtr = winPtr->dispPtr;
    int type = eventPtr->type;
    bool isFocus = type == FocusIn || type == FocusOut;

    if (isFocus &&
        static_cast<unsigned int>(eventPtr->xfocus.send_event) == ZU_GENERATED_FOCUS_EVENT_MAGIC) {
        // The marker is removed so that bindings see an ordinary send_event of 0.
        eventPtr->xfocus.send_event = 0;
        return 1;
    }
    if (type == FocusIn && eventPtr->xfocus.mode == ZU_EMBEDDED_FOCUS_MODE) {
        // An embedded application asks its container for the focus. Any
        // client can send such an event, so only a container of ours may
        // take the focus this way.
        if ((winPtr->flags & ZU_WF_CONTAINER) && !(winPtr->flags & ZU_WF_DEAD) && winPtr->mainPtr) {
            // In this private mode the detail field carries the force flag instead of a notify
            // detail.
            ZuSetFocusWin(winPtr, eventPtr->xfocus.detail);
        }
        return 0;
    }

    int retValue;
    if (isFocus) {
        retValue = 0;
        int detail = eventPtr->xfocus.detail;
        // These FocusIn details tell of a focus passing through or below the window, or going to
        // the pointer root, not of the toplevel itself getting it.
        if (type == FocusIn && (detail == NotifyVirtual || detail == NotifyInferior ||
                                detail == NotifyNonlinearVirtual || detail == NotifyPointerRoot)) {
            return retValue;
        }
        // NotifyInferior means the focus went to a window inside, so the toplevel has not lost it;
        // the two pointer details are likewise no real loss.
        if (type == FocusOut &&
            (detail == NotifyInferior || detail == NotifyPointer || detail == NotifyPointerRoot)) {
            return retValue;
        }
    } else {
        retValue = 1;
        if (eventPtr->xcrossing.detail == NotifyInferior) return retValue;
    }

    // An event may arrive on a wrapper or a toplevel; for another window there is nothing to
    // track.
    ZuWindow *topLevelPtr = ZuWmFocusToplevel(winPtr);
    if (topLevelPtr == nullptr || topLevelPtr->mainPtr == nullptr) return retValue;
    // A toplevel shut out by a grab must not gain or lose the focus through these events.
    if (ZuGrabState(topLevelPtr) == ZU_GRAB_EXCLUDED) return retValue;
    ZuDisplayFocusInfo *displayFocusPtr = FindDisplayFocusInfo(topLevelPtr->mainPtr, dispPtr);
    // Drops events older than our last focus change. The difference is taken as signed so that it
    // survives wrapping: with focusSerial 100, serial 90 gives -10 and is dropped, while 100 gives
    // 0 and is handled.
    if (static_cast<long>(eventPtr->xany.serial - displayFocusPtr->focusSerial) < 0)
        return retValue;

    ZuToplevelFocusInfo *tlFocusPtr = FindToplevelFocusInfo(topLevelPtr, true);
    // The toplevel received the X focus, but the window it remembers is the one that gets it in
    // the application.
    ZuWindow *newFocusPtr = tlFocusPtr->focusWinPtr;
    if (newFocusPtr->flags & ZU_WF_DEAD) return retValue;
    bool embedded = (topLevelPtr->flags & ZU_WF_EMBEDDED) != 0;

    if (type == FocusIn) {
        GenerateFocusEvents(displayFocusPtr->focusWinPtr, newFocusPtr);
        displayFocusPtr->focusWinPtr = newFocusPtr;
        dispPtr->focusPtr = newFocusPtr;
        if (!embedded) {
            // NotifyPointer means the toplevel has the keyboard merely because the pointer is in
            // it. It is noted as implicit, so that the matching LeaveNotify can give the focus
            // back.
            if (eventPtr->xfocus.detail == NotifyPointer) {
                dispPtr->implicitWinPtr = topLevelPtr;
                if (dispPtr->focusDebug) printf("Focussed implicitly on %s\n", Name(newFocusPtr));
            } else {
                dispPtr->implicitWinPtr = nullptr;
            }
        }
    } else if (type == FocusOut) {
        GenerateFocusEvents(displayFocusPtr->focusWinPtr, nullptr);
        // The display's focus may already belong to another application in this process, so it is
        // cleared just when it is still ours.
        if (dispPtr->focusPtr == displayFocusPtr->focusWinPtr) dispPtr->focusPtr = nullptr;
        displayFocusPtr->focusWinPtr = nullptr;
    } else if (type == EnterNotify) {
        // With no focus window known, entering a toplevel whose focus flag is set means keys are
        // going to it through the pointer, so it is treated like an implicit FocusIn.
        if (eventPtr->xcrossing.focus && displayFocusPtr->focusWinPtr == nullptr && !embedded) {
            if (dispPtr->focusDebug) printf("Focussed implicitly on %s\n", Name(newFocusPtr));
            GenerateFocusEvents(displayFocusPtr->focusWinPtr, newFocusPtr);
            displayFocusPtr->focusWinPtr = newFocusPtr;
            dispPtr->implicitWinPtr = topLevelPtr;
            dispPtr->focusPtr = newFocusPtr;
        }
    } else if (type == LeaveNotify) {
        // Only leaving the implicitly focused toplevel itself gives the
        // focus back; crossings between its own windows do not.
        bool leavesTop = winPtr == topLevelPtr || (winPtr->flags & ZU_WF_WRAPPER);
        if (dispPtr->implicitWinPtr != nullptr && dispPtr->implicitWinPtr == topLevelPtr &&
            leavesTop && !embedded) {
            if (dispPtr->focusDebug) printf("Defocussed implicit Async\n");
            GenerateFocusEvents(displayFocusPtr->focusWinPtr, nullptr);
            // Hands the X focus back to the pointer root, so that keys go to whatever window the
            // pointer enters next.
            ZupSetFocusToPointerRoot(winPtr->dispPtr->display);
            if (dispPtr->focusPtr == displayFocusPtr->focusWinPtr) dispPtr->focusPtr = nullptr;
            displayFocusPtr->focusWinPtr = nullptr;
            dispPtr->implicitWinPtr = nullptr;
        }
    }
    return retValue;
}

// Returns the window that should receive the key event, with the event rewritten to fit it, or
// null if the application has no usable focus window on this display.
ZuWindow *ZuFocusKeyEvent(ZuWindow *winPtr, XEvent *eventPtr) {
    ZuWindow *focusWinPtr = AppFocusWin(winPtr->mainPtr, winPtr->dispPtr);
    if (focusWinPtr != nullptr && focusWinPtr->mainPtr == winPtr->mainPtr &&
        !(focusWinPtr->flags & ZU_WF_DEAD) && focusWinPtr->window != None) {
        if (focusWinPtr->dispPtr->display == winPtr->dispPtr->display &&
            focusWinPtr->screenNum == winPtr->screenNum && eventPtr->xkey.same_screen) {
            int x, y;
            Zu_GetRootCoords(ZuHandle(focusWinPtr), &x, &y);
            // Positions are recomputed from the root: a pointer at x_root 350 over a focus window
            // whose origin is 300 gives x 50. The result can be negative when the pointer is
            // outside the window.
            eventPtr->xkey.x = eventPtr->xkey.x_root - x;
            eventPtr->xkey.y = eventPtr->xkey.y_root - y;
        } else {
            // On another screen no position relative to the focus window exists, and -1 marks
            // that.
            eventPtr->xkey.x = -1;
            eventPtr->xkey.y = -1;
        }
        eventPtr->xkey.window = focusWinPtr->window;
        return focusWinPtr;
    }
    // This application does not have the focus, so the event is handed on to be delivered
    // elsewhere.
    ZupRedirectKeyEvent(winPtr, eventPtr);
    return nullptr;
}

// Must run while the window's application and parent links are still in place. It removes the
// window from the focus records, so that no pointer to it remains there.
void ZuFocusDeadWindow(ZuWindow *winPtr) {
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (mainPtr == nullptr) return;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuDisplayFocusInfo *displayFocusPtr = FindDisplayFocusInfo(mainPtr, dispPtr);

    // Walks through the address of each link, so a record can be unhooked without tracking its
    // predecessor.
    for (ZuToplevelFocusInfo **pp = &mainPtr->tlFocusPtr; *pp; pp = &(*pp)->nextPtr) {
        ZuToplevelFocusInfo *tl = *pp;
        if (winPtr == tl->topLevelPtr) {
            if (dispPtr->implicitWinPtr == winPtr) {
                if (dispPtr->focusDebug)
                    printf("releasing focus to root after %s died\n", Name(winPtr));
                dispPtr->implicitWinPtr = nullptr;
                displayFocusPtr->focusWinPtr = nullptr;
                dispPtr->focusPtr = nullptr;
            }
            // The focus was on a window inside the dying toplevel, so the application is left with
            // none.
            if (displayFocusPtr->focusWinPtr == tl->focusWinPtr) {
                displayFocusPtr->focusWinPtr = nullptr;
                dispPtr->focusPtr = nullptr;
            }
            *pp = tl->nextPtr;
            // The loop must stop after this, because its step would read the freed record's link.
            ZuFree(tl);
            break;
        }
        // An inner window died: its toplevel takes over as the remembered window, and gets the
        // focus too if the dead window had it and the toplevel is not going down itself.
        if (winPtr == tl->focusWinPtr) {
            tl->focusWinPtr = tl->topLevelPtr;
            if (displayFocusPtr->focusWinPtr == winPtr && !(tl->topLevelPtr->flags & ZU_WF_DEAD)) {
                if (dispPtr->focusDebug) {
                    printf("forwarding focus to %s after %s died\n", Name(tl->topLevelPtr),
                           Name(winPtr));
                }
                GenerateFocusEvents(displayFocusPtr->focusWinPtr, tl->topLevelPtr);
                displayFocusPtr->focusWinPtr = tl->topLevelPtr;
                dispPtr->focusPtr = tl->topLevelPtr;
            }
            break;
        }
    }
    // Catches a focus window that the loop did not clear or forward, for instance when its
    // toplevel is dying as well.
    if (displayFocusPtr->focusWinPtr == winPtr) {
        if (dispPtr->focusDebug) printf("focus cleared after %s died\n", Name(winPtr));
        displayFocusPtr->focusWinPtr = nullptr;
    }
    if (dispPtr->focusPtr == winPtr) dispPtr->focusPtr = nullptr;
    if (dispPtr->implicitWinPtr == winPtr) dispPtr->implicitWinPtr = nullptr;
    // Otherwise the next ZuSetFocusWin would try to remove a handler from the dead window.
    if (displayFocusPtr->focusOnMapPtr == winPtr) displayFocusPtr->focusOnMapPtr = nullptr;
}

// Each head is moved on before its record is freed, so the lists are valid at every step and both
// heads end as null.
void ZuFocusFree(ZuMainInfo *mainPtr) {
    while (mainPtr->displayFocusPtr) {
        ZuDisplayFocusInfo *p = mainPtr->displayFocusPtr;
        mainPtr->displayFocusPtr = p->nextPtr;
        ZuFree(p);
    }
    while (mainPtr->tlFocusPtr) {
        ZuToplevelFocusInfo *p = mainPtr->tlFocusPtr;
        mainPtr->tlFocusPtr = p->nextPtr;
        ZuFree(p);
    }
}

// Used when a window turns into a toplevel of its own: if the old toplevel's remembered focus lies
// within it, the new toplevel takes that window over and the old one falls back to itself.
void ZuFocusSplit(ZuWindow *winPtr) {
    if (winPtr->mainPtr == nullptr || winPtr->parentPtr == nullptr) return;
    // Starts at the parent, because winPtr may already be flagged as a toplevel and would then be
    // found itself.
    ZuWindow *topLevelPtr = ToplevelOf(winPtr->parentPtr);
    if (topLevelPtr == nullptr) return;
    ZuToplevelFocusInfo *tl = FindToplevelFocusInfo(topLevelPtr, false);
    if (tl == nullptr) return;
    if (ZuPositionInTree(tl->focusWinPtr, winPtr) == ZU_GRAB_IN_TREE) {
        ZuToplevelFocusInfo *mine = FindToplevelFocusInfo(winPtr, true);
        mine->focusWinPtr = tl->focusWinPtr;
        tl->focusWinPtr = topLevelPtr;
    }
}

// The reverse step, when a toplevel becomes an ordinary window again: its own record is dropped.
// The enclosing toplevel keeps the focus window it had.
void ZuFocusJoin(ZuWindow *winPtr) {
    if (winPtr->mainPtr == nullptr) return;
    for (ZuToplevelFocusInfo **pp = &winPtr->mainPtr->tlFocusPtr; *pp; pp = &(*pp)->nextPtr) {
        if ((*pp)->topLevelPtr == winPtr) {
            ZuToplevelFocusInfo *p = *pp;
            *pp = p->nextPtr;
            ZuFree(p);
            return;
        }
    }
}

// Zu_FocusObjCmd --
//   focus ?-displayof|-force|-lastfor? ?window?
int Zu_FocusObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const focusOptions[] = {"-displayof", "-force", "-lastfor", nullptr};
    auto *mainWinPtr = static_cast<ZuWindow *>(clientData);
    // Falls back to the interpreter's main window when the command was registered without client
    // data.
    if (mainWinPtr == nullptr) mainWinPtr = ZuWin(Zu_MainWindow(interp));
    if (mainWinPtr == nullptr || mainWinPtr->mainPtr == nullptr) return TCL_ERROR;
    auto setResult = [interp](ZuWindow *w) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(w && w->pathName ? w->pathName : "", -1));
    };
    auto lookup = [&](Tcl_Obj *objPtr) {
        return ZuWin(Zu_NameToWindow(interp, Tcl_GetString(objPtr), ZuHandle(mainWinPtr)));
    };

    if (objc == 1) {
        setResult(AppFocusWin(mainWinPtr->mainPtr, mainWinPtr->dispPtr));
        return TCL_OK;
    }
    if (objc == 2) {
        const char *word = Tcl_GetString(objv[1]);
        // An empty window name is accepted and does nothing, so a script can pass on the result of
        // a focus query that found no window.
        if (word[0] == '\0') return TCL_OK;
        // A word with neither an empty start nor a dot goes on to the option lookup, so "focus
        // -force" alone gets a usage error and an unknown word a bad option error.
        if (word[0] == '.') {
            ZuWindow *winPtr = lookup(objv[1]);
            if (winPtr == nullptr) return TCL_ERROR;
            ZuSetFocusWin(winPtr, 0);
            return TCL_OK;
        }
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], focusOptions, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "window");
        return TCL_ERROR;
    }
    switch (index) {
    case 0: {
        ZuWindow *winPtr = lookup(objv[2]);
        if (winPtr == nullptr) return TCL_ERROR;
        // Uses the application and display of the named window, which may differ from those of the
        // main window.
        setResult(AppFocusWin(winPtr->mainPtr, winPtr->dispPtr));
        return TCL_OK;
    }
    case 1: {
        if (Tcl_GetString(objv[2])[0] == '\0') return TCL_OK;
        ZuWindow *winPtr = lookup(objv[2]);
        if (winPtr == nullptr) return TCL_ERROR;
        ZuSetFocusWin(winPtr, 1);
        return TCL_OK;
    }
    case 2: {
        ZuWindow *winPtr = lookup(objv[2]);
        if (winPtr == nullptr) return TCL_ERROR;
        ZuWindow *topLevelPtr = ToplevelOf(winPtr);
        if (topLevelPtr == nullptr) return TCL_OK;
        ZuToplevelFocusInfo *tl = FindToplevelFocusInfo(topLevelPtr, false);
        // Without a record the toplevel itself is the answer, the same window a new record would
        // start with. The query does not create one.
        setResult(tl ? tl->focusWinPtr : topLevelPtr);
        return TCL_OK;
    }
    }
    // Not reached while the cases cover the three entries of focusOptions; it catches an option
    // added there without a case.
    Tcl_Panic("bad const entries to focusOptions in focus command");
    return TCL_ERROR;
}
