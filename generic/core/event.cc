// event.cc -- the event dispatcher: per-window, generic and client-message
// handlers, the queue of window events with motion collapsing, the event
// filter, and Zu_HandleEvent, which walks every event through the global
// filters, focus and grab redirection, the window's handlers and bindings.

#include "zuInt.h"

namespace {

// Both handler lists use this record: entries of genericList set proc and leave cmProc null,
// entries of cmList do the reverse. Deletion only sets deleteFlag while a walk is running, so the
// walk can still read nextPtr from a record whose handler has just been deleted.
struct GenericHandler {
    Zu_GenericProc *proc;
    Zu_ClientMessageProc *cmProc;
    ClientData clientData;
    int deleteFlag;
    GenericHandler *nextPtr;
};

// One record on the stack for every dispatch in progress, newest first, so
// that handler and window deletions can correct dispatches below them.
struct InProgress {
    XEvent *eventPtr;
    // Becomes null when ZuEventDeadWindow runs for the window; the dispatch tests it after each
    // callback before touching the window again.
    ZuWindow *winPtr;
    // Kept here rather than in a local variable of the loop, so that Zu_DeleteEventHandler can
    // move it past a record it is about to free.
    ZuEventHandler *nextHandler;
    InProgress *nextPtr;
};

// The header must stay the first member: Tcl hands WindowEventProc a Tcl_Event pointer, which is
// cast back to this type.
struct ZuWindowEvent {
    Tcl_Event header;
    ZuEvent event;
};
static_assert(sizeof(ZuEvent) == sizeof(XEvent), "queued events carry no more than an XEvent");

struct EventThreadData {
    // Nesting depth of the generic and client-message walks together. Flagged records of either
    // list stay allocated while it is above zero.
    int handlersActive;
    InProgress *pendingPtr;
    GenericHandler *genericList;
    GenericHandler *lastGenericPtr;
    GenericHandler *cmList;
    GenericHandler *lastCmPtr;
    Zu_RestrictProc *restrictProc;
    ClientData restrictArg;
};
Tcl_ThreadDataKey eventDataKey;

EventThreadData *Data() {
    // Tcl gives each thread its own block, zeroed on first use, so the lists and the dispatch
    // stack need no lock.
    return static_cast<EventThreadData *>(
        Tcl_GetThreadData(&eventDataKey, sizeof(EventThreadData)));
}

// Which mask bit an X event type is selected by.
unsigned long TypeMask(int type) {
    switch (type) {
    case KeyPress: return KeyPressMask;
    case KeyRelease: return KeyReleaseMask;
    case ButtonPress: return ButtonPressMask;
    case ButtonRelease: return ButtonReleaseMask;
    case MotionNotify:
        // A handler is called when it shares at least one bit with this mask, so one registered
        // for Button1MotionMask alone matches every motion event that reaches the dispatch loop,
        // whatever buttons the event reports.
        return PointerMotionMask | PointerMotionHintMask | Button1MotionMask | Button2MotionMask |
               Button3MotionMask | Button4MotionMask | Button5MotionMask | ButtonMotionMask;
    case EnterNotify: return EnterWindowMask;
    case LeaveNotify: return LeaveWindowMask;
    case FocusIn:
    case FocusOut: return FocusChangeMask;
    case KeymapNotify: return KeymapStateMask;
    case Expose:
    case GraphicsExpose:
    case NoExpose: return ExposureMask;
    case VisibilityNotify: return VisibilityChangeMask;
    case CreateNotify: return SubstructureNotifyMask;
    case DestroyNotify:
    case UnmapNotify:
    case MapNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case GravityNotify:
    // Right for events about the window itself; ZuEventMask changes the answer when the event was
    // delivered to the parent.
    case CirculateNotify: return StructureNotifyMask;
    case MapRequest:
    case ConfigureRequest:
    case CirculateRequest: return SubstructureRedirectMask;
    case ResizeRequest: return ResizeRedirectMask;
    case PropertyNotify: return PropertyChangeMask;
    case ColormapNotify: return ColormapChangeMask;
    case ZU_VIRTUAL_EVENT: return ZU_VIRTUAL_EVENT_MASK;
    case ZU_ACTIVATE_EVENT:
    case ZU_DEACTIVATE_EVENT: return ZU_ACTIVATE_MASK;
    case ZU_MOUSE_WHEEL_EVENT: return ZU_MOUSE_WHEEL_MASK;
    }
    // Zero makes ZuHandleEventOn skip the window's handlers and bindings and take the selection or
    // client-message branch instead.
    return 0;  // selections, client messages, mapping changes
}

// FreeDeletedHandlers --
//   Frees generic or client-message handlers marked deleted, once no such
//   handler is running.
void FreeDeletedHandlers(GenericHandler **headPtr, GenericHandler **tailPtr) {
    // Trails at the last surviving record. If the tail is freed, the tail pointer falls back to
    // it; if nothing survives, head and tail both end up null, which AppendHandler takes as an
    // empty list.
    GenericHandler *prevPtr = nullptr;
    for (GenericHandler *h = *headPtr; h;) {
        GenericHandler *next = h->nextPtr;
        if (h->deleteFlag) {
            if (prevPtr)
                prevPtr->nextPtr = next;
            else
                *headPtr = next;
            if (*tailPtr == h) *tailPtr = prevPtr;
            ZuFree(h);
        } else {
            prevPtr = h;
        }
        h = next;
    }
}

void AppendHandler(GenericHandler **headPtr, GenericHandler **tailPtr, GenericHandler *h) {
    h->nextPtr = nullptr;
    if (*tailPtr)
        (*tailPtr)->nextPtr = h;
    else
        *headPtr = h;
    *tailPtr = h;
}

// RunGenericHandlers --
//   Offers the event to every generic handler; true when one consumed it.
bool RunGenericHandlers(EventThreadData *tsdPtr, XEvent *eventPtr) {
    bool consumed = false;
    // A handler may dispatch another event or delete handlers, itself included. The raised count
    // makes the delete functions leave flagged records in place until the outermost walk has
    // ended.
    tsdPtr->handlersActive++;
    for (GenericHandler *h = tsdPtr->genericList; h; h = h->nextPtr) {
        if (h->deleteFlag) continue;
        if (h->proc(h->clientData, eventPtr)) {
            consumed = true;
            break;
        }
    }
    tsdPtr->handlersActive--;
    // Both lists are swept, because a generic handler may have deleted a client-message handler
    // during the walk, and the other way round.
    if (tsdPtr->handlersActive == 0) {
        FreeDeletedHandlers(&tsdPtr->genericList, &tsdPtr->lastGenericPtr);
        FreeDeletedHandlers(&tsdPtr->cmList, &tsdPtr->lastCmPtr);
    }
    return consumed;
}

void RunClientMessageHandlers(EventThreadData *tsdPtr, ZuWindow *winPtr, XEvent *eventPtr) {
    tsdPtr->handlersActive++;
    for (GenericHandler *h = tsdPtr->cmList; h; h = h->nextPtr) {
        if (h->deleteFlag) continue;
        // The first handler that returns nonzero ends the walk, so later ones do not see the
        // message.
        if (h->cmProc(ZuHandle(winPtr), eventPtr)) break;
    }
    tsdPtr->handlersActive--;
    if (tsdPtr->handlersActive == 0) {
        FreeDeletedHandlers(&tsdPtr->genericList, &tsdPtr->lastGenericPtr);
        FreeDeletedHandlers(&tsdPtr->cmList, &tsdPtr->lastCmPtr);
    }
}

// UpdateButtonState --
//   Keeps the display's record of pressed buttons and repairs the state of
//   events in which the server reports none.
void UpdateButtonState(ZuDisplay *dispPtr, XEvent *eventPtr) {
    switch (eventPtr->type) {
    case ButtonPress: {
        unsigned b = eventPtr->xbutton.button;
        dispPtr->mouseButtonWindow = eventPtr->xbutton.window;
        // X reports the state from before the press, so the old record is merged before the new
        // button joins it. With button 1 held, pressing button 3 gives the event Button1Mask and
        // leaves Button1Mask | Button3Mask in the record.
        eventPtr->xbutton.state |= dispPtr->mouseButtonState;
        // Only buttons 1 to 5 have state bits. Button 3 shifts Button1Mask (256) left by 2, which
        // gives 1024, Button3Mask.
        if (b >= 1 && b <= 5) dispPtr->mouseButtonState |= (Button1Mask << (b - 1));
        break;
    }
    case ButtonRelease: {
        unsigned b = eventPtr->xbutton.button;
        dispPtr->mouseButtonWindow = None;
        // The released button leaves the record first, so the merge below adds only the other
        // buttons still recorded as down.
        if (b >= 1 && b <= 5) dispPtr->mouseButtonState &= ~(Button1Mask << (b - 1));
        eventPtr->xbutton.state |= dispPtr->mouseButtonState;
        break;
    }
    case MotionNotify:
        // The record is believed only while motion stays in the window that got the press. Motion
        // anywhere else clears it, so a release that never arrived cannot leave a button recorded
        // as down for good.
        if (dispPtr->mouseButtonState && dispPtr->mouseButtonWindow == eventPtr->xmotion.window) {
            eventPtr->xmotion.state |= dispPtr->mouseButtonState;
        } else {
            dispPtr->mouseButtonWindow = None;
            dispPtr->mouseButtonState = 0;
        }
        break;
    }
}

// ParentXId --
//   The X parent of a window, with every X error ignored; None if unknown.
Window ParentXId(Display *display, Window w) {
    // The window may belong to another client and vanish before the server answers; without the
    // trap that would raise a BadWindow error.
    ZuErrorTrap trap(display);
    // children starts null so that a failed query leaves nothing to free.
    Window root, parent = None, *children = nullptr;
    unsigned int n;
    if (!XQueryTree(display, w, &root, &parent, &children, &n)) parent = None;
    if (children) XFree(children);
    return parent;
}

// CreateXIC --
//   Creates a window's input context and selects the events it filters.
void CreateXIC(ZuWindow *winPtr) {
    ZuDisplay *dispPtr = winPtr->dispPtr;
    if (winPtr->window == None) return;
    // This input style needs the spot location and the font set when the context is created, so
    // they go along as a nested list, which is freed after the call.
    if (dispPtr->inputStyle & XIMPreeditPosition) {
        XPoint spot = {0, 0};
        XVaNestedList preedit =
            XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, dispPtr->inputXfs, nullptr);
        ZuWinExtra(winPtr)->inputContext = XCreateIC(
            dispPtr->inputMethod, XNInputStyle, dispPtr->inputStyle, XNClientWindow, winPtr->window,
            XNFocusWindow, winPtr->window, XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
    } else {
        ZuWinExtra(winPtr)->inputContext =
            XCreateIC(dispPtr->inputMethod, XNInputStyle, dispPtr->inputStyle, XNClientWindow,
                      winPtr->window, XNFocusWindow, winPtr->window, nullptr);
    }
    // On failure the window goes on without an input context. The caller set ZU_WF_IC_TRIED
    // beforehand, so later events do not try again.
    if (ZU_EXTRA(winPtr, inputContext) == nullptr) return;
    long im_event_mask = 0;
    XGetICValues(ZU_EXTRA(winPtr, inputContext), XNFilterEvents, &im_event_mask, nullptr);
    auto filterMask = static_cast<unsigned long>(im_event_mask);
    // XSelectInput replaces this client's whole event mask for the window, so the filter's bits
    // are added to the recorded mask and the sum is sent. With mask 0x5 and filter 0x3 the window
    // ends up with 0x7; if the bits are already there, no request is made.
    if ((winPtr->atts.event_mask & filterMask) != filterMask) {
        winPtr->atts.event_mask |= filterMask;
        ZuSyncExtra(winPtr);
        XSelectInput(winPtr->dispPtr->display, winPtr->window, winPtr->atts.event_mask);
    }
}

// CleanUpEvent --
//   Frees what an event carries beyond its X fields.
void CleanUpEvent(XEvent *eventPtr) {
    // Pointers are cleared as they are released, so a second call on the same event does nothing.
    if (eventPtr->type == KeyPress || eventPtr->type == KeyRelease) {
        auto *kePtr = reinterpret_cast<ZuKeyEvent *>(eventPtr);
        if (kePtr->charValuePtr) {
            Tcl_Free(kePtr->charValuePtr);
            kePtr->charValuePtr = nullptr;
        }
        kePtr->charValueLen = 0;
    } else if (eventPtr->type == ZU_VIRTUAL_EVENT) {
        auto *vePtr = reinterpret_cast<ZuVirtualEvent *>(eventPtr);
        if (vePtr->user_data) {
            Tcl_DecrRefCount(vePtr->user_data);
            vePtr->user_data = nullptr;
        }
    }
}

// WindowEventProc --
//   Services one queued window event, subject to the event filter.
int WindowEventProc(Tcl_Event *evPtr, int flags) {
    // Returning 0 leaves the event in Tcl's queue; returning 1 lets Tcl unlink and free it.
    if (!(flags & TCL_WINDOW_EVENTS)) return 0;
    auto *wevPtr = reinterpret_cast<ZuWindowEvent *>(evPtr);
    EventThreadData *tsdPtr = Data();
    if (tsdPtr->restrictProc) {
        Zu_RestrictAction result =
            tsdPtr->restrictProc(tsdPtr->restrictArg, &wevPtr->event.general);
        // A deferred event keeps its place in the queue and is offered to the filter again on a
        // later pass.
        if (result == ZU_DEFER_EVENT) return 0;
        if (result == ZU_DISCARD_EVENT) {
            // A discarded event never reaches ZuHandleEventOn, which otherwise releases this data.
            CleanUpEvent(&wevPtr->event.general);
            return 1;
        }
    }
    Zu_HandleEvent(&wevPtr->event.general);
    return 1;
}

void QueueCopy(const ZuEvent *eventPtr, Tcl_QueuePosition position) {
    auto *wevPtr = ZuAlloc<ZuWindowEvent>();
    wevPtr->header.proc = WindowEventProc;
    // The copy is shallow: a key event's string or a virtual event's user data is now reached
    // through the queued record and is released when that is dispatched or discarded. Cleaning up
    // the source event as well would release it twice.
    wevPtr->event = *eventPtr;
    Tcl_QueueEvent(&wevPtr->header, position);
}

// DelayedMotionProc --
//   Idle time: the held-back motion event joins the queue.
void DelayedMotionProc(ClientData clientData) {
    auto *dispPtr = static_cast<ZuDisplay *>(clientData);
    // The held event and this idle callback exist only together: Zu_QueueWindowEvent sets both up,
    // and cancels the callback when it flushes the event early.
    if (dispPtr->delayedMotionPtr == nullptr) {
        Tcl_Panic("DelayedMotionProc found no delayed mouse motion event");
    }
    ZuEvent *ev = dispPtr->delayedMotionPtr;
    dispPtr->delayedMotionPtr = nullptr;
    QueueCopy(ev, TCL_QUEUE_TAIL);
    ZuFree(ev);
}

}  // namespace

// A window's handler list starts with the handler in its record, which
// stays first in the list, free while its proc is null; the others are
// allocated and follow it in creation order.

unsigned long ZuEventMask(const XEvent *eventPtr) {
    unsigned long mask = TypeMask(eventPtr->type);
    // Structure events carry the window they report on after the one they
    // were delivered to; they differ for events of a child.
    if (mask == StructureNotifyMask && eventPtr->xmap.event != eventPtr->xmap.window) {
        mask = SubstructureNotifyMask;
    }
    return mask;
}

extern "C" void Zu_CreateEventHandler(Zu_Window zuwin, unsigned long mask, Zu_EventProc *proc,
                                      ClientData clientData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuEventHandler *lastPtr = nullptr;
    bool found = false;
    for (ZuEventHandler *h = &winPtr->firstHandler; h; h = h->nextPtr) {
        // Registering the same proc and data again changes the mask in place, so the handler is
        // not called twice for one event. The new mask replaces the old one; the two are not
        // merged.
        if (h->proc == proc && h->clientData == clientData && proc != nullptr) {
            h->mask = mask;
            found = true;
        }
        lastPtr = h;
    }
    // Done for a changed mask as well as for a new handler, hence before the early return.
    if (mask & VisibilityChangeMask) ZuSelectEvents(winPtr, VisibilityChangeMask);
    if (found) return;
    ZuEventHandler *h = &winPtr->firstHandler;
    // The embedded slot is reused only when nothing follows it, which keeps creation order. If A
    // sits in the slot, B follows, A is deleted and C is added, C goes after B and the calls run
    // B, C.
    if (h->proc != nullptr || h->nextPtr != nullptr) {
        // Only the last handler is new: the free first slot stays empty
        // while others follow it.
        h = ZuAlloc<ZuEventHandler>();
        h->nextPtr = nullptr;
        lastPtr->nextPtr = h;
    }
    h->mask = mask;
    h->proc = proc;
    h->clientData = clientData;
}

extern "C" void Zu_DeleteEventHandler(Zu_Window zuwin, unsigned long mask, Zu_EventProc *proc,
                                      ClientData clientData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (proc == nullptr) return;
    ZuEventHandler *prevPtr = nullptr;
    ZuEventHandler *h = &winPtr->firstHandler;
    for (; h; prevPtr = h, h = h->nextPtr) {
        // The mask must match exactly too: after a handler has been registered again with another
        // mask, only the newer mask finds it.
        if (h->mask == mask && h->proc == proc && h->clientData == clientData) break;
    }
    if (h == nullptr) return;
    // Dispatches about to call this handler skip to the one after.
    for (InProgress *ip = Data()->pendingPtr; ip; ip = ip->nextPtr) {
        if (ip->nextHandler == h) ip->nextHandler = h->nextPtr;
    }
    if (prevPtr == nullptr) {
        // The record's own slot stays in the list, free.
        h->proc = nullptr;
        h->clientData = nullptr;
        h->mask = 0;
    } else {
        prevPtr->nextPtr = h->nextPtr;
        // A handler may delete itself while running, because the dispatch loop advanced
        // nextHandler before the call and does not read the record afterwards.
        ZuFree(h);
    }
}

extern "C" void Zu_CreateGenericHandler(Zu_GenericProc *proc, ClientData clientData) {
    EventThreadData *tsdPtr = Data();
    auto *h = ZuAlloc<GenericHandler>();
    h->proc = proc;
    h->cmProc = nullptr;
    h->clientData = clientData;
    h->deleteFlag = 0;
    // Appending makes handlers run in creation order. One added by a running handler is still
    // reached by the same walk, unless the event is consumed first.
    AppendHandler(&tsdPtr->genericList, &tsdPtr->lastGenericPtr, h);
}

extern "C" void Zu_DeleteGenericHandler(Zu_GenericProc *proc, ClientData clientData) {
    EventThreadData *tsdPtr = Data();
    for (GenericHandler *h = tsdPtr->genericList; h; h = h->nextPtr) {
        // Every match is flagged, so a pair registered twice is removed completely by one call.
        if (h->proc == proc && h->clientData == clientData) h->deleteFlag = 1;
    }
    if (tsdPtr->handlersActive == 0)
        FreeDeletedHandlers(&tsdPtr->genericList, &tsdPtr->lastGenericPtr);
}

extern "C" void Zu_CreateClientMessageHandler(Zu_ClientMessageProc *proc) {
    EventThreadData *tsdPtr = Data();
    auto *h = ZuAlloc<GenericHandler>();
    h->proc = nullptr;
    h->cmProc = proc;
    h->clientData = nullptr;
    h->deleteFlag = 0;
    AppendHandler(&tsdPtr->cmList, &tsdPtr->lastCmPtr, h);
}

extern "C" void Zu_DeleteClientMessageHandler(Zu_ClientMessageProc *proc) {
    EventThreadData *tsdPtr = Data();
    for (GenericHandler *h = tsdPtr->cmList; h; h = h->nextPtr) {
        if (h->cmProc == proc) h->deleteFlag = 1;
    }
    if (tsdPtr->handlersActive == 0) FreeDeletedHandlers(&tsdPtr->cmList, &tsdPtr->lastCmPtr);
}

void ZuEventInit() {
    EventThreadData *tsdPtr = Data();
    // The pointers are overwritten and nothing is freed, so this must run before the thread
    // registers handlers or dispatches events.
    tsdPtr->handlersActive = 0;
    tsdPtr->pendingPtr = nullptr;
    tsdPtr->genericList = nullptr;
    tsdPtr->lastGenericPtr = nullptr;
    tsdPtr->cmList = nullptr;
    tsdPtr->lastCmPtr = nullptr;
    tsdPtr->restrictProc = nullptr;
    tsdPtr->restrictArg = nullptr;
}

void ZuEventDeadWindow(ZuWindow *winPtr) {
    ZuEventHandler *first = &winPtr->firstHandler;
    // The whole stack is searched, since nested dispatches may be serving the same window at
    // several levels. Clearing both fields ends each of their handler loops and skips the geometry
    // and binding steps that follow.
    for (InProgress *ip = Data()->pendingPtr; ip; ip = ip->nextPtr) {
        if (ip->winPtr == winPtr) {
            ip->winPtr = nullptr;
            ip->nextHandler = nullptr;
        }
    }
    while (first->nextPtr != nullptr) {
        ZuEventHandler *h = first->nextPtr;
        first->nextPtr = h->nextPtr;
        ZuFree(h);
    }
    // The first handler is part of the window record, so it is emptied and not freed.
    first->proc = nullptr;
    first->clientData = nullptr;
    first->mask = 0;
    // Gives back the window's share of parentPropertyCount, if it had one.
    ZuSetParentProperty(winPtr, false);
}

Time ZuCurrentTime(ZuDisplay *dispPtr) {
    // Only the newest dispatch is consulted. If its event is on another display or carries no
    // time, as with ConfigureNotify, the display's last recorded time is the answer.
    InProgress *ip = Data()->pendingPtr;
    if (ip != nullptr) {
        XEvent *e = ip->eventPtr;
        if (e->xany.display == dispPtr->display) {
            switch (e->type) {
            case ButtonPress:
            case ButtonRelease: return e->xbutton.time;
            case KeyPress:
            case KeyRelease: return e->xkey.time;
            case MotionNotify: return e->xmotion.time;
            case EnterNotify:
            case LeaveNotify: return e->xcrossing.time;
            case PropertyNotify: return e->xproperty.time;
            }
        }
    }
    return dispPtr->lastEventTime;
}

extern "C" void Zu_HandleEvent(XEvent *eventPtr) {
    ZuDisplay *dispPtr = ZuGetDisplay(eventPtr->xany.display);
    if (dispPtr == nullptr) return;
    ZuHandleEventOn(dispPtr, nullptr, eventPtr);
}

void ZuSetParentProperty(ZuWindow *winPtr, bool on) {
    // Only real changes pass, so the display's count equals the number of flagged windows.
    // Switching a window on twice adds one, not two.
    if (on == ((winPtr->flags & ZU_WF_PARENT_PROPERTY) != 0)) return;
    if (on) {
        winPtr->flags |= ZU_WF_PARENT_PROPERTY;
        winPtr->dispPtr->parentPropertyCount++;
    } else {
        winPtr->flags &= ~ZU_WF_PARENT_PROPERTY;
        winPtr->dispPtr->parentPropertyCount--;
    }
}

void ZuHandleEventOn(ZuDisplay *dispPtr, ZuWindow *knownPtr, XEvent *eventPtr) {
    EventThreadData *tsdPtr = Data();

    // Comes first so that generic handlers already see the repaired button state.
    UpdateButtonState(dispPtr, eventPtr);

    // Generic handlers run before the window lookup, so they also see events for windows the
    // toolkit does not know. A consumed event still goes through the cleanup at the end.
    if (tsdPtr->genericList && RunGenericHandlers(tsdPtr, eventPtr)) goto done;

    if (eventPtr->type == MappingNotify) {
        XRefreshKeyboardMapping(&eventPtr->xmapping);
        dispPtr->bindInfoStale = 1;
        goto done;
    }

    {
        // The block is needed because C++ forbids a goto that jumps forward past initialized
        // variables in the same scope. Leaving the block is allowed, and destroys keepInterp on
        // the way out.
        unsigned long mask = ZuEventMask(eventPtr);
        Window id = eventPtr->xany.window;
        // A known window takes its events even without an X window (the
        // DestroyNotify of a window that never had one).
        ZuWindow *winPtr =
            (knownPtr && knownPtr->window == id) ? knownPtr : ZuWinTableGet(&dispPtr->winTable, id);
        if (winPtr == nullptr && eventPtr->type == PropertyNotify) {
            // A piece of an INCR transfer is the selection module's alone.
            if (ZuSelPropProc(eventPtr)) goto done;
            // Most such events are on other clients' windows (the requestor
            // of a selection transfer sees one for each piece written): no
            // round trip for them unless a window asked for its parent's.
            if (dispPtr->parentPropertyCount == 0) goto done;
            Window parent = ParentXId(eventPtr->xany.display, eventPtr->xany.window);
            ZuWindow *parentPtr = ZuWin(Zu_IdToWindow(eventPtr->xany.display, parent));
            if (parentPtr && (parentPtr->flags & ZU_WF_PARENT_PROPERTY)) winPtr = parentPtr;
        }
        if (winPtr == nullptr) goto done;
        // A window marked dead accepts nothing but its own DestroyNotify.
        if ((winPtr->flags & ZU_WF_DEAD) && eventPtr->type != DestroyNotify) goto done;

        Tcl_Interp *interp = winPtr->mainPtr ? winPtr->mainPtr->interp : nullptr;
        ZuPreserved keepInterp(interp);

        if (winPtr->mainPtr != nullptr) {
            int type = eventPtr->type;
            if (type == EnterNotify || type == LeaveNotify || type == FocusIn || type == FocusOut) {
                if (!ZuFocusFilterEvent(winPtr, eventPtr)) goto done;
            } else if (type == KeyPress || type == KeyRelease) {
                dispPtr->lastEventTime = eventPtr->xkey.time;
                // Key events may move to another window here, so from now on winPtr need not be
                // the window named by the event. A null result drops the event.
                winPtr = ZuFocusKeyEvent(winPtr, eventPtr);
                if (winPtr == nullptr) goto done;
            }
            if (type == ButtonPress || type == ButtonRelease || type == MotionNotify ||
                type == EnterNotify || type == LeaveNotify) {
                // Recorded before ZuPointerEvent decides, so the time advances even when that call
                // stops the event.
                dispPtr->lastEventTime = (type == MotionNotify) ? eventPtr->xmotion.time
                                         : (type == EnterNotify || type == LeaveNotify)
                                             ? eventPtr->xcrossing.time
                                             : eventPtr->xbutton.time;
                if (!ZuPointerEvent(eventPtr, winPtr)) goto done;
            }
        }

        if ((dispPtr->flags & ZU_DISPLAY_USE_IM) &&
            !(winPtr->flags & (ZU_WF_DEAD | ZU_WF_IC_TRIED))) {
            // Set before the attempt, so each window gets one try, made on its first event to get
            // this far. A missing input method uses up the try as well.
            winPtr->flags |= ZU_WF_IC_TRIED;
            if (dispPtr->inputMethod) CreateXIC(winPtr);
        }
        if (eventPtr->type == FocusIn && ZU_EXTRA(winPtr, inputContext))
            XSetICFocus(ZU_EXTRA(winPtr, inputContext));

        if (eventPtr->type == PropertyNotify) dispPtr->lastEventTime = eventPtr->xproperty.time;

        // The record lives on the C stack and is linked into the thread's list. Nothing between
        // the push and the pop below may leave by goto or return, or pendingPtr would point into a
        // dead stack frame.
        InProgress ip;
        ip.eventPtr = eventPtr;
        ip.winPtr = winPtr;
        ip.nextHandler = nullptr;
        ip.nextPtr = tsdPtr->pendingPtr;
        tsdPtr->pendingPtr = &ip;

        if (mask != 0) {
            ip.nextHandler = &winPtr->firstHandler;
            while (ip.nextHandler != nullptr) {
                ZuEventHandler *h = ip.nextHandler;
                // Advanced before the call, since the handler may free its own record. If it
                // deletes the next handler instead, the deletion corrects this field.
                ip.nextHandler = h->nextPtr;
                if ((h->mask & mask) && h->proc) h->proc(h->clientData, eventPtr);
                if (ip.winPtr == nullptr) break;  // the window is gone
            }
            // Handlers come first, then geometry nodes, then bindings, each step only if the
            // window survived the one before. Events about a child carry SubstructureNotifyMask
            // and so do not reach the geometry nodes.
            if (ip.winPtr != nullptr && winPtr->geomNodeList && (mask & StructureNotifyMask)) {
                ZuGeomNodesEvent(winPtr, eventPtr);
            }
            if (ip.winPtr != nullptr &&
                !(mask == SubstructureNotifyMask && eventPtr->type != CreateNotify)) {
                ZuBindEventProc(winPtr, eventPtr);
            }
        } else if (eventPtr->type == SelectionClear || eventPtr->type == SelectionRequest ||
                   eventPtr->type == SelectionNotify) {
            ZuSelEventProc(ZuHandle(winPtr), eventPtr);
        } else if (eventPtr->type == ClientMessage) {
            if (eventPtr->xclient.message_type == Zu_InternAtom(ZuHandle(winPtr), "WM_PROTOCOLS")) {
                ZuWmProtocolEventProc(winPtr, eventPtr);
            } else {
                RunClientMessageHandlers(tsdPtr, winPtr, eventPtr);
            }
        }
        tsdPtr->pendingPtr = ip.nextPtr;
    }

done:
    CleanUpEvent(eventPtr);
}

extern "C" void Zu_QueueWindowEvent(XEvent *eventPtr, Tcl_QueuePosition position) {
    ZuDisplay *dispPtr = ZuGetDisplay(eventPtr->xany.display);
    if (dispPtr == nullptr) return;
    ZuEvent copy;
    memset(&copy, 0, sizeof copy);
    // Key and virtual events carry fields beyond XEvent; both fit in it.
    copy.general = *eventPtr;

    // With collapsing off, every event is queued at once, at the position asked for.
    if (!(dispPtr->flags & ZU_DISPLAY_COLLAPSE_MOTION_EVENTS)) {
        QueueCopy(&copy, position);
        return;
    }
    if (dispPtr->delayedMotionPtr != nullptr) {
        // An event placed at the head or the mark does not join the tail, so the held motion event
        // keeps waiting.
        if (position != TCL_QUEUE_TAIL) {
            QueueCopy(&copy, position);
            return;
        }
        ZuEvent *delayed = dispPtr->delayedMotionPtr;
        // Newer motion in the same window overwrites the held event: motions at x = 10, 20 and 30
        // with nothing between them are delivered as the one at 30. The idle callback is already
        // scheduled.
        if (eventPtr->type == MotionNotify &&
            eventPtr->xmotion.window == delayed->general.xmotion.window) {
            *delayed = copy;
            return;
        }
        // Exposures are queued ahead of the held motion, which stays open to collapsing. Anything
        // else, motion in another window included, first flushes it to the tail, so a motion
        // followed by a button press is delivered in that order.
        if (eventPtr->type != Expose && eventPtr->type != GraphicsExpose &&
            eventPtr->type != NoExpose) {
            dispPtr->delayedMotionPtr = nullptr;
            Tcl_CancelIdleCall(DelayedMotionProc, dispPtr);
            QueueCopy(delayed, TCL_QUEUE_TAIL);
            ZuFree(delayed);
        }
    }
    if (eventPtr->type != MotionNotify || position != TCL_QUEUE_TAIL) {
        QueueCopy(&copy, position);
        return;
    }
    // Motion for the same window returned above and motion for another window flushed the held
    // event, so nothing can be held here.
    if (dispPtr->delayedMotionPtr != nullptr) {
        Tcl_Panic("Zu_QueueWindowEvent found unexpected delayed motion event");
    }
    dispPtr->delayedMotionPtr = ZuAlloc<ZuEvent>();
    *dispPtr->delayedMotionPtr = copy;
    // Idle callbacks run when Tcl has no event ready, so a burst of motion can collapse before the
    // event is queued.
    Tcl_DoWhenIdle(DelayedMotionProc, dispPtr);
}

void ZuQueueEventForAllChildren(ZuWindow *winPtr, XEvent *eventPtr) {
    // An unmapped window ends the descent, so its whole subtree gets nothing.
    if (!(winPtr->flags & ZU_WF_MAPPED)) return;
    // One event is reused for the entire tree. That works because queueing copies it before the
    // next window id is written.
    eventPtr->xany.window = winPtr->window;
    Zu_QueueWindowEvent(eventPtr, TCL_QUEUE_TAIL);
    for (ZuWindow *c = winPtr->childList; c; c = c->nextPtr) {
        if (!(c->flags & ZU_WF_TOP_HIERARCHY)) ZuQueueEventForAllChildren(c, eventPtr);
    }
}

extern "C" Zu_RestrictProc *Zu_RestrictEvents(Zu_RestrictProc *proc, ClientData arg,
                                              ClientData *prevArgPtr) {
    EventThreadData *tsdPtr = Data();
    // Each thread has one filter. The caller keeps the returned proc and argument and passes them
    // back to restore the earlier filter; a null proc turns filtering off.
    Zu_RestrictProc *prev = tsdPtr->restrictProc;
    *prevArgPtr = tsdPtr->restrictArg;
    tsdPtr->restrictProc = proc;
    tsdPtr->restrictArg = arg;
    return prev;
}

extern "C" int Zu_CollapseMotionEvents(Display *display, int collapse) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) return 0;
    int prev = (dispPtr->flags & ZU_DISPLAY_COLLAPSE_MOTION_EVENTS) != 0;
    if (collapse) {
        dispPtr->flags |= ZU_DISPLAY_COLLAPSE_MOTION_EVENTS;
    } else {
        // A motion event already held is not flushed here; its idle callback still queues it.
        dispPtr->flags &= ~ZU_DISPLAY_COLLAPSE_MOTION_EVENTS;
    }
    return prev;
}
