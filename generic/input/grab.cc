// grab.cc -- pointer grabs: local grabs made by filtering and redirecting
// events, global grabs made with an X grab, the temporary global grab while
// a button is held, the crossing events a grab change implies, and the
// grab command.
//
// ZuInOutEvents, shared with the focus code, synthesises crossing and focus
// events between two windows following the X rules for event details.

#include "zuInt.h"

namespace {

const unsigned int allButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// The private event that makes a grab-window change take effect in order
// with the events queued before it.
struct NewGrabWinEvent {
    // The header must stay the first member: Tcl handles the event as a plain Tcl_Event, and
    // GrabWinEventProc casts that pointer back to this type. The grab window is kept as an X id
    // and looked up when the event is serviced, so no window pointer is held while the event
    // waits.
    Tcl_Event header;
    Display *display;
    Window grabWindow;
};

// While grab events are being discarded (or the window manager is awaited)
// the other events wait in the queue; a grab change queued after them must
// wait as well.
thread_local int eatingGrabEvents = 0;

// Returning 0 leaves the event in the Tcl queue for a later attempt; returning 1 tells Tcl it is
// finished and may be freed, which is why QueueGrabWindowChange allocates it with Tcl_Alloc. An id
// of None ends the grab.
int GrabWinEventProc(Tcl_Event *evPtr, int flags) {
    if (eatingGrabEvents) return 0;
    auto *ev = reinterpret_cast<NewGrabWinEvent *>(evPtr);
    ZuDisplay *dispPtr = ZuGetDisplay(ev->display);
    if (dispPtr != nullptr) {
        dispPtr->grabWinPtr =
            ev->grabWindow == None ? nullptr : ZuWin(Zu_IdToWindow(ev->display, ev->grabWindow));
    }
    return 1;
}

// Changes dispPtr->grabWinPtr only when the event is serviced; callers set eventualGrabWinPtr at
// once. TCL_QUEUE_MARK is also the position MovePointer2 uses, so crossing events and grab changes
// take effect in the order they were queued.
void QueueGrabWindowChange(ZuDisplay *dispPtr, ZuWindow *grabWinPtr) {
    auto *ev = reinterpret_cast<NewGrabWinEvent *>(Tcl_Alloc(sizeof(NewGrabWinEvent)));
    ev->header.proc = GrabWinEventProc;
    ev->display = dispPtr->display;
    ev->grabWindow = grabWinPtr ? grabWinPtr->window : None;
    Tcl_QueueEvent(&ev->header, TCL_QUEUE_MARK);
}

// Lives on the stack of EatGrabEvents, so it is valid only while GrabRestrictProc is installed
// there.
struct EatInfo {
    Display *display;
    unsigned long serial;
};

// GrabRestrictProc --
//   Drops the crossing and focus events the server made for a grab change
//   itself; everything else waits.
Zu_RestrictAction GrabRestrictProc(ClientData clientData, XEvent *eventPtr) {
    auto *info = static_cast<EatInfo *>(clientData);
    if (eventPtr->xany.display != info->display) return ZU_DEFER_EVENT;
    int mode;
    switch (eventPtr->type) {
    case EnterNotify:
    case LeaveNotify: mode = eventPtr->xcrossing.mode; break;
    case FocusIn:
    case FocusOut: mode = eventPtr->xfocus.mode; break;
    default: return ZU_DEFER_EVENT;
    }
    // The signed difference keeps the comparison right when the serial counter wraps: with a start
    // just 2 below the wrap and an event serial of 1, the difference is 3, so the event still
    // counts as later. Events with mode NotifyNormal come from real pointer or focus movement and
    // must survive.
    if (mode != NotifyNormal && static_cast<long>(eventPtr->xany.serial - info->serial) >= 0) {
        return ZU_DISCARD_EVENT;
    }
    return ZU_DEFER_EVENT;
}

}  // namespace

// A count instead of a flag, so holds can nest, also with the one in EatGrabEvents. Each call with
// a nonzero argument needs a matching call with 0, or grab changes stay queued.
void ZuHoldGrabChanges(int hold) { eatingGrabEvents += hold ? 1 : -1; }

namespace {

// Callers take serial from NextRequest before they send the grab or ungrab, so the events it
// causes carry that serial or a later one. The sync comes first so that those events have arrived
// before the loop looks for them.
void EatGrabEvents(ZuDisplay *dispPtr, unsigned long serial) {
    ZupSync(dispPtr->display);
    EatInfo info = {dispPtr->display, serial};
    ClientData prevArg;
    Zu_RestrictProc *prevProc = Zu_RestrictEvents(GrabRestrictProc, &info, &prevArg);
    // Servicing the queue also reaches queued NewGrabWinEvents, which the restrict procedure does
    // not hold back. Without this count they would overtake the window events being deferred
    // around them.
    eatingGrabEvents++;
    while (Tcl_ServiceEvent(TCL_WINDOW_EVENTS)) {}
    eatingGrabEvents--;
    // The previous restriction is put back with its own argument, so a caller that was already
    // filtering events carries on as before.
    ClientData dummy;
    Zu_RestrictEvents(prevProc, prevArg, &dummy);
}

// MovePointer2 --
//   Queues the crossing events of the pointer moving from source to dest
//   as the user would have seen them, with the given mode.
void MovePointer2(ZuWindow *sourcePtr, ZuWindow *destPtr, int mode, bool leaveEvents,
                  bool enterEvents) {
    // Either end may be null or have no X window yet; the other one then supplies the display and
    // screen. With neither there is nothing to report.
    ZuWindow *winPtr = sourcePtr;
    if (winPtr == nullptr || winPtr->window == None) winPtr = destPtr;
    if (winPtr == nullptr || winPtr->window == None) return;
    XEvent event;
    memset(&event, 0, sizeof event);
    // This serial is below whatever NextRequest returns afterwards. ReleaseButtonGrab relies on
    // that: its EatGrabEvents call then keeps these events although their mode is NotifyUngrab.
    event.xcrossing.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
    // The marker lets ZuPointerEvent tell these events from the server's, so they do not alter
    // serverWinPtr, the record of where the pointer really is.
    event.xcrossing.send_event = static_cast<Bool>(ZU_GENERATED_CROSSING_EVENT_MAGIC);
    event.xcrossing.display = winPtr->dispPtr->display;
    event.xcrossing.root = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    event.xcrossing.time = ZuCurrentTime(winPtr->dispPtr);
    int rootX = 0, rootY = 0;
    unsigned int state = 0;
    // Only root coordinates are needed here; ZuChangeEventWindow works out x and y for each window
    // that gets an event.
    ZupQueryPointer(winPtr, &rootX, &rootY, &state);
    event.xcrossing.x_root = rootX;
    event.xcrossing.y_root = rootY;
    event.xcrossing.state = state;
    event.xcrossing.mode = mode;
    event.xcrossing.focus = False;
    ZuInOutEvents(&event, sourcePtr, destPtr, leaveEvents ? LeaveNotify : 0,
                  enterEvents ? EnterNotify : 0, TCL_QUEUE_MARK);
}

// ReleaseButtonGrab --
//   The button that made the grab temporarily global went up.
void ReleaseButtonGrab(ZuDisplay *dispPtr) {
    // During the button grab, crossings for other windows were withheld, so the pointer may really
    // be elsewhere by now. The move is queued, not delivered, and buttonWinPtr is cleared before
    // it is handled; otherwise ZuPointerEvent would drop the enter event for the new window.
    if (dispPtr->buttonWinPtr != nullptr) {
        if (dispPtr->buttonWinPtr != dispPtr->serverWinPtr) {
            MovePointer2(dispPtr->buttonWinPtr, dispPtr->serverWinPtr, NotifyUngrab, true, true);
        }
        dispPtr->buttonWinPtr = nullptr;
    }
    if (dispPtr->grabFlags & ZU_GRAB_TEMP_GLOBAL) {
        dispPtr->grabFlags &= ~ZU_GRAB_TEMP_GLOBAL;
        unsigned long serial = NextRequest(dispPtr->display);
        ZupUngrabPointerAndKeyboard(dispPtr->display);
        EatGrabEvents(dispPtr, serial);
    }
}

// FindCommonAncestor --
//   The deepest window both are in (within one toplevel), and how many
//   windows lie from each up to it. Without a common ancestor the counts
//   reach up to and include each toplevel.
ZuWindow *FindCommonAncestor(ZuWindow *win1, ZuWindow *win2, int *count1, int *count2) {
    // Marks win1 and its ancestors, so the walk up from win2 can stop at the first marked window.
    // For .a.b and .a.c.d that is .a, with count1 = 1 and count2 = 2. A null window gives a count
    // of 0 for its side.
    for (ZuWindow *w = win1; w; w = w->parentPtr) {
        w->flags |= ZU_WF_ANCESTOR_MARK;
        if (w->flags & ZU_WF_TOP_HIERARCHY) break;
    }
    ZuWindow *ancestor = nullptr;
    *count2 = 0;
    for (ZuWindow *w = win2; w; w = w->parentPtr) {
        if (w->flags & ZU_WF_ANCESTOR_MARK) {
            ancestor = w;
            break;
        }
        (*count2)++;
        if (w->flags & ZU_WF_TOP_HIERARCHY) break;
    }
    *count1 = 0;
    for (ZuWindow *w = win1; w && w != ancestor; w = w->parentPtr) {
        (*count1)++;
        if (w->flags & ZU_WF_TOP_HIERARCHY) break;
    }
    // The marks sit in the windows' shared flags, so they must be cleared on the same path; a
    // leftover one would give a later call a false ancestor.
    for (ZuWindow *w = win1; w; w = w->parentPtr) {
        w->flags &= ~ZU_WF_ANCESTOR_MARK;
        if (w->flags & ZU_WF_TOP_HIERARCHY) break;
    }
    return ancestor;
}

// With n = 0 this is the window itself; it is null if the parents run out first.
ZuWindow *NthAncestor(ZuWindow *winPtr, int n) {
    while (n-- > 0 && winPtr) winPtr = winPtr->parentPtr;
    return winPtr;
}

}  // namespace

// The caller fills in the fields common to all the events; type, window and detail are overwritten
// for each one queued. A leaveType or enterType of 0 suppresses that half, and windows without an
// X window are skipped.
void ZuInOutEvents(XEvent *eventPtr, ZuWindow *sourcePtr, ZuWindow *destPtr, int leaveType,
                   int enterType, Tcl_QueuePosition position) {
    if (sourcePtr == destPtr) return;
    bool focus = leaveType == FocusOut || enterType == FocusIn;
    auto queue = [&](ZuWindow *w, int type, int detail) {
        if (w == nullptr || w->window == None) return;
        // The type has to be set before ZuChangeEventWindow runs, since that function uses it to
        // find the same_screen field.
        eventPtr->type = type;
        if (focus) {
            eventPtr->xfocus.window = w->window;
            eventPtr->xfocus.detail = detail;
        } else {
            eventPtr->xcrossing.detail = detail;
            ZuChangeEventWindow(eventPtr, w);
        }
        Zu_QueueWindowEvent(eventPtr, position);
    };
    int up, down;
    FindCommonAncestor(sourcePtr, destPtr, &up, &down);
    if (down == 0) {
        // Dest is an ancestor of source (or there is no dest).
        if (leaveType) {
            queue(sourcePtr, leaveType, NotifyAncestor);
            ZuWindow *w = sourcePtr ? sourcePtr->parentPtr : nullptr;
            // The source has had its event, so up - 1 windows remain below the ancestor. From
            // .a.b.c to .a, up is 2: .a.b.c gets NotifyAncestor, .a.b NotifyVirtual, and .a is
            // entered with NotifyInferior.
            for (int i = up - 1; i > 0 && w; i--, w = w->parentPtr)
                queue(w, leaveType, NotifyVirtual);
        }
        if (enterType && destPtr) queue(destPtr, enterType, NotifyInferior);
    } else if (up == 0) {
        // Source is an ancestor of dest (or there is no source).
        if (leaveType && sourcePtr) queue(sourcePtr, leaveType, NotifyInferior);
        if (enterType) {
            // Enter events run from the outermost window inwards, the reverse of leave events,
            // hence the countdown through NthAncestor.
            for (int i = down - 1; i > 0; i--)
                queue(NthAncestor(destPtr, i), enterType, NotifyVirtual);
            queue(destPtr, enterType, NotifyAncestor);
        }
    } else {
        // Neither window contains the other. From .a.b to .c.d, .a.b and .a are left, then .c and
        // .c.d are entered, and their common parent gets nothing. Across toplevels the counts
        // include the toplevels, so these get virtual events too.
        if (leaveType) {
            queue(sourcePtr, leaveType, NotifyNonlinear);
            ZuWindow *w = sourcePtr->parentPtr;
            for (int i = up - 1; i > 0 && w; i--, w = w->parentPtr) {
                queue(w, leaveType, NotifyNonlinearVirtual);
            }
        }
        if (enterType) {
            for (int i = down - 1; i > 0; i--) {
                queue(NthAncestor(destPtr, i), enterType, NotifyNonlinearVirtual);
            }
            queue(destPtr, enterType, NotifyNonlinear);
        }
    }
}

// Retargets an event to winPtr. Position is rebuilt from x_root and y_root, which do not depend on
// the window: x_root 300 in a window whose root x is 250 gives x = 50.
void ZuChangeEventWindow(XEvent *eventPtr, ZuWindow *winPtr) {
    eventPtr->xany.window = winPtr->window;
    // Motion, button and crossing events share the fields up to y_root.
    bool sameScreen =
        eventPtr->xmotion.root == RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    if (sameScreen) {
        int x, y;
        Zu_GetRootCoords(ZuHandle(winPtr), &x, &y);
        eventPtr->xmotion.x = eventPtr->xmotion.x_root - x;
        eventPtr->xmotion.y = eventPtr->xmotion.y_root - y;
        eventPtr->xmotion.subwindow = None;
        // There is no break, so where children overlap the last match in the list wins. Toplevels
        // are skipped because they are not placed inside their parent.
        for (ZuWindow *c = winPtr->childList; c; c = c->nextPtr) {
            if (c->flags & ZU_WF_TOP_HIERARCHY) continue;
            int bw = c->changes.border_width;
            int cx = eventPtr->xmotion.x, cy = eventPtr->xmotion.y;
            if (cx >= c->changes.x - bw && cy >= c->changes.y - bw &&
                cx < c->changes.x + c->changes.width + bw &&
                cy < c->changes.y + c->changes.height + bw) {
                eventPtr->xmotion.subwindow = c->window;
            }
        }
    } else {
        // The root coordinates belong to another screen, so no position relative to this window
        // can be derived.
        eventPtr->xmotion.x = 0;
        eventPtr->xmotion.y = 0;
        eventPtr->xmotion.subwindow = None;
    }
    // same_screen lies beyond the shared fields, at a place that differs between the event
    // structures, so it must be set through the right member.
    switch (eventPtr->type) {
    case MotionNotify: eventPtr->xmotion.same_screen = sameScreen; break;
    case ButtonPress:
    case ButtonRelease: eventPtr->xbutton.same_screen = sameScreen; break;
    case EnterNotify:
    case LeaveNotify: eventPtr->xcrossing.same_screen = sameScreen; break;
    case KeyPress:
    case KeyRelease: eventPtr->xkey.same_screen = sameScreen; break;
    }
}

// Climbs from winPtr to look for treePtr, then from treePtr to look for winPtr, neither past a
// toplevel. With treePtr .a.b, .a.b.c is in the tree, .a is an ancestor and .x is excluded. The
// match is tested before the toplevel flag, so a toplevel treePtr still contains its own children.
int ZuPositionInTree(ZuWindow *winPtr, ZuWindow *treePtr) {
    for (ZuWindow *w = winPtr; w != treePtr; w = w->parentPtr) {
        if (w == nullptr || (w->flags & ZU_WF_TOP_HIERARCHY)) {
            for (ZuWindow *v = treePtr; v != winPtr; v = v->parentPtr) {
                if (v == nullptr || (v->flags & ZU_WF_TOP_HIERARCHY)) return ZU_GRAB_EXCLUDED;
            }
            return ZU_GRAB_ANCESTOR;
        }
    }
    return ZU_GRAB_IN_TREE;
}

// Uses the grab in effect for the events now being handled, not the one last requested. A local
// grab does not touch windows of other applications, so they get ZU_GRAB_NONE.
int ZuGrabState(ZuWindow *winPtr) {
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuWindow *grabWinPtr = dispPtr->grabWinPtr;
    if (grabWinPtr == nullptr) return ZU_GRAB_NONE;
    if (grabWinPtr->mainPtr != winPtr->mainPtr && !(dispPtr->grabFlags & ZU_GRAB_GLOBAL)) {
        return ZU_GRAB_NONE;
    }
    return ZuPositionInTree(winPtr, grabWinPtr);
}

extern "C" int Zu_Grab(Tcl_Interp *interp, Zu_Window zuwin, int grabGlobal) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ReleaseButtonGrab(dispPtr);
    if (dispPtr->eventualGrabWinPtr != nullptr) {
        if (dispPtr->eventualGrabWinPtr == winPtr &&
            (grabGlobal != 0) == ((dispPtr->grabFlags & ZU_GRAB_GLOBAL) != 0)) {
            return TCL_OK;
        }
        // A grab held by the same application is replaced; one held by another application on this
        // display makes the request fail.
        if (dispPtr->eventualGrabWinPtr->mainPtr != winPtr->mainPtr) {
            return ZuError(interp, {"ZU", "GRAB", "GRABBED"},
                           "grab failed: another application has grab");
        }
        Zu_Ungrab(ZuHandle(dispPtr->eventualGrabWinPtr));
    }
    // The X grab needs a real window, and the queued grab change carries its id.
    Zu_MakeWindowExist(zuwin);

    bool xGrab = grabGlobal != 0;
    if (!grabGlobal) {
        dispPtr->grabFlags &= ~(ZU_GRAB_GLOBAL | ZU_GRAB_TEMP_GLOBAL);
        int rx, ry;
        unsigned int state = 0;
        ZupQueryPointer(winPtr, &rx, &ry, &state);
        if (state & allButtons) {
            // Buttons are down: grab globally until they are released, so
            // that the release is seen.
            dispPtr->grabFlags |= ZU_GRAB_TEMP_GLOBAL;
            xGrab = true;
        }
    } else {
        dispPtr->grabFlags |= ZU_GRAB_GLOBAL;
    }
    if (xGrab) {
        ZupUngrabPointer(dispPtr->display);
        unsigned long serial = NextRequest(dispPtr->display);
        int result = ZupGrabPointer(
            winPtr, ButtonPressMask | ButtonReleaseMask | PointerMotionMask | ButtonMotionMask, 10);
        if (result == GrabSuccess) {
            result = ZupGrabKeyboard(winPtr);
            // Pointer and keyboard are held together or not at all.
            if (result != GrabSuccess) ZupUngrabPointer(dispPtr->display);
        }
        if (result != GrabSuccess) {
            // The flags were set before the attempt, so a failure must undo them. An earlier grab
            // of this application has already been released by then and is not restored.
            dispPtr->grabFlags &= ~(ZU_GRAB_GLOBAL | ZU_GRAB_TEMP_GLOBAL);
            switch (result) {
            case GrabNotViewable:
                return ZuError(interp, {"ZU", "GRAB", "UNVIEWABLE"},
                               "grab failed: window not viewable");
            case AlreadyGrabbed:
                return ZuError(interp, {"ZU", "GRAB", "GRABBED"},
                               "grab failed: another application has grab");
            case GrabFrozen:
                return ZuError(interp, {"ZU", "GRAB", "FROZEN"},
                               "grab failed: keyboard or pointer frozen");
            case GrabInvalidTime:
                return ZuError(interp, {"ZU", "GRAB", "BAD_TIME"}, "grab failed: invalid time");
            default:
                return ZuError(interp, {"ZU", "GRAB", "UNKNOWN"},
                               "grab failed for unknown reason (code %d)", result);
            }
        }
        EatGrabEvents(dispPtr, serial);
    }

    // The pointer is in this application but outside the grab: it leaves.
    ZuWindow *serverWinPtr = dispPtr->serverWinPtr;
    if (serverWinPtr != nullptr && serverWinPtr->mainPtr == winPtr->mainPtr &&
        ZuPositionInTree(serverWinPtr, winPtr) != ZU_GRAB_IN_TREE) {
        // Only leave events are sent, because the pointer is not really inside the grab window.
        MovePointer2(serverWinPtr, winPtr, NotifyGrab, true, false);
    }
    // Queued after the leave events, so they are judged under the old grab state; under the new
    // one ZuPointerEvent would discard those for excluded windows.
    QueueGrabWindowChange(dispPtr, winPtr);
    dispPtr->eventualGrabWinPtr = winPtr;
    return TCL_OK;
}

// Does nothing unless zuwin holds the most recently requested grab.
extern "C" void Zu_Ungrab(Zu_Window zuwin) {
    ZuWindow *grabWinPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = grabWinPtr->dispPtr;
    if (grabWinPtr != dispPtr->eventualGrabWinPtr) return;
    ReleaseButtonGrab(dispPtr);
    // Queued ahead of the enter events below, so that these are handled once the grab is gone and
    // are not filtered by it.
    QueueGrabWindowChange(dispPtr, nullptr);
    dispPtr->eventualGrabWinPtr = nullptr;
    if (dispPtr->grabFlags & (ZU_GRAB_GLOBAL | ZU_GRAB_TEMP_GLOBAL)) {
        dispPtr->grabFlags &= ~(ZU_GRAB_GLOBAL | ZU_GRAB_TEMP_GLOBAL);
        unsigned long serial = NextRequest(dispPtr->display);
        ZupUngrabPointerAndKeyboard(dispPtr->display);
        EatGrabEvents(dispPtr, serial);
    }
    // The pointer is outside the grab: it enters where it really is.
    ZuWindow *serverWinPtr = dispPtr->serverWinPtr;
    if (serverWinPtr == nullptr) return;
    // Inside the grab tree the pointer was never reported as leaving, so no enter event is due.
    if (ZuPositionInTree(serverWinPtr, grabWinPtr) == ZU_GRAB_IN_TREE) return;
    if (serverWinPtr->mainPtr == grabWinPtr->mainPtr) {
        MovePointer2(grabWinPtr, serverWinPtr, NotifyUngrab, false, true);
    }
}

// Returns 1 if the event should be processed for winPtr, and 0 if it was dropped or queued again
// for another window.
int ZuPointerEvent(XEvent *eventPtr, ZuWindow *winPtr) {
    ZuDisplay *dispPtr = winPtr->dispPtr;
    int state = ZuGrabState(winPtr);
    bool outside = state == ZU_GRAB_ANCESTOR || state == ZU_GRAB_EXCLUDED;
    bool grabbed = state != ZU_GRAB_NONE;

    if (eventPtr->type == EnterNotify || eventPtr->type == LeaveNotify) {
        // Runs even without a grab, so serverWinPtr is already right when one starts.
        if (static_cast<unsigned int>(eventPtr->xcrossing.send_event) !=
            ZU_GENERATED_CROSSING_EVENT_MAGIC) {
            if (eventPtr->type == LeaveNotify && (winPtr->flags & ZU_WF_TOPLEVEL)) {
                dispPtr->serverWinPtr = nullptr;
            } else {
                dispPtr->serverWinPtr = winPtr;
            }
        }
        if (dispPtr->grabWinPtr == nullptr) return 1;
        if (outside && grabbed) {
            if (state == ZU_GRAB_EXCLUDED) return 0;
            // The pointer may pass through ancestors but never ends there.
            switch (eventPtr->xcrossing.detail) {
            case NotifyInferior: return 0;
            case NotifyAncestor: eventPtr->xcrossing.detail = NotifyVirtual; break;
            case NotifyNonlinear: eventPtr->xcrossing.detail = NotifyNonlinearVirtual; break;
            }
        }
        // While a button is held, crossings reach only the window where it was pressed;
        // ReleaseButtonGrab makes up the difference later.
        if (dispPtr->buttonWinPtr != nullptr && winPtr != dispPtr->buttonWinPtr) return 0;
        return 1;
    }
    if (!grabbed) return 1;
    ZuWindow *grabWinPtr = dispPtr->grabWinPtr;

    if (eventPtr->type == MotionNotify) {
        ZuWindow *targetPtr;
        // The button window comes first, then the grab window if the pointer is outside the grab
        // or in no known window. A redirected event goes to the head of the queue to keep its
        // place before later ones; once winPtr is the target it passes.
        if (dispPtr->buttonWinPtr != nullptr) {
            targetPtr = dispPtr->buttonWinPtr;
        } else if (outside || dispPtr->serverWinPtr == nullptr) {
            targetPtr = grabWinPtr;
        } else {
            targetPtr = winPtr;
        }
        if (targetPtr != winPtr && targetPtr->window != None) {
            ZuChangeEventWindow(eventPtr, targetPtr);
            Zu_QueueWindowEvent(eventPtr, TCL_QUEUE_HEAD);
            return 0;
        }
        return 1;
    }
    if (eventPtr->type == ButtonPress || eventPtr->type == ButtonRelease) {
        // Chosen before ReleaseButtonGrab can clear buttonWinPtr, so the final release still goes
        // to the window that got the press.
        ZuWindow *targetPtr = dispPtr->buttonWinPtr ? dispPtr->buttonWinPtr
                              : outside             ? grabWinPtr
                                                    : winPtr;
        unsigned int button = eventPtr->xbutton.button;
        unsigned int buttonMask = (button >= 1 && button <= 5) ? (Button1Mask << (button - 1)) : 0;
        // X reports the button state as it was just before the event, so equality means the last
        // button is going up. With buttons 1 and 3 down, releasing 1 shows 0x500 against 0x100 and
        // the grab stays; releasing 3 then shows 0x400 against 0x400 and ends it.
        if (eventPtr->type == ButtonRelease &&
            (eventPtr->xbutton.state & allButtons) == buttonMask) {
            ReleaseButtonGrab(dispPtr);
        }
        // No button was down before this press, so it starts a new button grab. Outside the grab
        // tree the press is first redirected to the grab window.
        if (eventPtr->type == ButtonPress && (eventPtr->xbutton.state & allButtons) == 0) {
            if (outside) {
                if (grabWinPtr->window != None) {
                    ZuChangeEventWindow(eventPtr, grabWinPtr);
                    Zu_QueueWindowEvent(eventPtr, TCL_QUEUE_HEAD);
                }
                return 0;
            }
            // A local grab needs the X grab while a button is down, so that the release is seen
            // even outside the application's windows. A global grab already has one.
            if (!(dispPtr->grabFlags & ZU_GRAB_GLOBAL)) {
                unsigned long serial = NextRequest(dispPtr->display);
                if (ZupGrabPointer(grabWinPtr,
                                   ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
                                   1) == GrabSuccess) {
                    EatGrabEvents(dispPtr, serial);
                    if (ZupGrabKeyboard(winPtr) == GrabSuccess) {
                        dispPtr->grabFlags |= ZU_GRAB_TEMP_GLOBAL;
                    } else {
                        ZupUngrabPointer(dispPtr->display);
                    }
                }
            }
            // Set even if the X grab failed, so motion and release events that do arrive still go
            // to the pressed window.
            dispPtr->buttonWinPtr = winPtr;
            return 1;
        }
        if (targetPtr != winPtr && targetPtr->window != None) {
            ZuChangeEventWindow(eventPtr, targetPtr);
            Zu_QueueWindowEvent(eventPtr, TCL_QUEUE_HEAD);
            return 0;
        }
        return 1;
    }
    return 1;
}

// Clears the display's references to a window that is going away. Zu_Ungrab only queues its change
// of grabWinPtr, so that pointer is also reset directly here.
void ZuGrabDeadWindow(ZuWindow *winPtr) {
    ZuDisplay *dispPtr = winPtr->dispPtr;
    if (winPtr == dispPtr->eventualGrabWinPtr) {
        Zu_Ungrab(ZuHandle(winPtr));
    } else if (winPtr == dispPtr->buttonWinPtr) {
        ReleaseButtonGrab(dispPtr);
    }
    if (winPtr == dispPtr->buttonWinPtr) dispPtr->buttonWinPtr = nullptr;
    if (winPtr == dispPtr->serverWinPtr) {
        // With the window gone the pointer counts as being in its parent; a toplevel has no
        // enclosing window to fall back on.
        dispPtr->serverWinPtr = (winPtr->flags & ZU_WF_TOPLEVEL) ? nullptr : winPtr->parentPtr;
    }
    if (winPtr == dispPtr->grabWinPtr) dispPtr->grabWinPtr = nullptr;
}

// Zu_GrabObjCmd --
//   grab ?-global? window, grab current|release|set|status ...
int Zu_GrabObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"current", "release", "set", "status", nullptr};
    auto *mainWinPtr = static_cast<ZuWindow *>(clientData);
    if (mainWinPtr == nullptr) mainWinPtr = ZuWin(Zu_MainWindow(interp));
    if (mainWinPtr == nullptr) return TCL_ERROR;
    Zu_Window mainWin = ZuHandle(mainWinPtr);

    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "?-global? window");
        Tcl_AppendResult(interp, " or \"", Tcl_GetString(objv[0]), " option ?arg ...?\"", nullptr);
        return TCL_ERROR;
    }
    const char *arg = Tcl_GetString(objv[1]);
    size_t len = strlen(arg);
    // A leading dot can only be a window path, since no option starts with one, so this is the
    // short form of a local grab.
    if (arg[0] == '.') {
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 1, objv, "?-global? window");
            return TCL_ERROR;
        }
        Zu_Window w = Zu_NameToWindow(interp, arg, mainWin);
        if (w == nullptr) return TCL_ERROR;
        return Zu_Grab(interp, w, 0);
    }
    // Accepts abbreviations from "-g" up to "-global". A lone "-" is too short and falls through
    // to the option lookup, which reports the error.
    if (arg[0] == '-' && len >= 2 && strncmp(arg, "-global", len) == 0) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 1, objv, "?-global? window");
            return TCL_ERROR;
        }
        Zu_Window w = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin);
        if (w == nullptr) return TCL_ERROR;
        return Zu_Grab(interp, w, 1);
    }
    int index;
    // Unique abbreviations are accepted, but "s" is ambiguous between set and status. The case
    // numbers below follow the order of the options array, so both must change together.
    if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case 0: {  // current
        if (objc > 3) {
            Tcl_WrongNumArgs(interp, 1, objv, "current ?window?");
            return TCL_ERROR;
        }
        if (objc == 3) {
            ZuWindow *w = ZuWin(Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin));
            if (w == nullptr) return TCL_ERROR;
            // Reports the requested grab, so a grab just set shows up before its queued change is
            // serviced. Without a grab the result is left untouched.
            ZuWindow *g = w->dispPtr->eventualGrabWinPtr;
            if (g && g->pathName) Tcl_SetObjResult(interp, Tcl_NewStringObj(g->pathName, -1));
            return TCL_OK;
        }
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
            ZuWindow *g = d->eventualGrabWinPtr;
            if (g && g->pathName)
                Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(g->pathName, -1));
        }
        Tcl_SetObjResult(interp, r);
        return TCL_OK;
    }
    case 1: {  // release
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 1, objv, "release window");
            return TCL_ERROR;
        }
        Zu_Window w = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin);
        // Releasing a window that does not exist is not an error, so the lookup's message is
        // cleared.
        if (w == nullptr) {
            Tcl_ResetResult(interp);
        } else {
            Zu_Ungrab(w);
        }
        return TCL_OK;
    }
    case 2: {  // set
        int global = 0;
        const char *name;
        if (objc == 3) {
            name = Tcl_GetString(objv[2]);
        } else if (objc == 4) {
            const char *flag = Tcl_GetString(objv[2]);
            size_t n = strlen(flag);
            if (n < 2 || strncmp(flag, "-global", n) != 0) {
                Tcl_WrongNumArgs(interp, 1, objv, "set ?-global? window");
                return TCL_ERROR;
            }
            global = 1;
            name = Tcl_GetString(objv[3]);
        } else {
            Tcl_WrongNumArgs(interp, 1, objv, "set ?-global? window");
            return TCL_ERROR;
        }
        Zu_Window w = Zu_NameToWindow(interp, name, mainWin);
        if (w == nullptr) return TCL_ERROR;
        return Zu_Grab(interp, w, global);
    }
    case 3: {  // status
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 1, objv, "status window");
            return TCL_ERROR;
        }
        ZuWindow *w = ZuWin(Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin));
        if (w == nullptr) return TCL_ERROR;
        const char *status = "none";
        // Only ZU_GRAB_GLOBAL counts, so a local grab still reads "local" while a held button
        // makes it temporarily global.
        if (w->dispPtr->eventualGrabWinPtr == w) {
            status = (w->dispPtr->grabFlags & ZU_GRAB_GLOBAL) ? "global" : "local";
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(status, -1));
        return TCL_OK;
    }
    }
    return TCL_ERROR;
}
