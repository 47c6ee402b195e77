// szuTrack.cc -- the element state tracker: gives the element under the
// pointer "active" and the element a button was pressed on "pressed", so
// that parts of one widget (the arrows and thumb of a scrollbar, the tabs
// of a notebook) light up on their own.

#include "szu/szuInt.h"

namespace {

struct ElementStateTracker {
    WidgetCore *corePtr;
    Zu_Window zuwin;      // the widget's window, kept for the handler
    Szu_Layout tracking;  // the layout the two nodes below belong to
    Szu_Element activeElement;
    Szu_Element pressedElement;
};

constexpr unsigned long kTrackMask = ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                                     LeaveWindowMask | PointerMotionMask | StructureNotifyMask;

void ActivateElement(ElementStateTracker *es, Szu_Element element) {
    if (es->activeElement == element) return;
    if (es->pressedElement == nullptr) {
        if (es->activeElement) Szu_ChangeElementState(es->activeElement, 0, SZU_STATE_ACTIVE);
        if (element) Szu_ChangeElementState(element, SZU_STATE_ACTIVE, 0);
        SzuRedisplayWidget(es->corePtr);
    }
    es->activeElement = element;
}

void ReleaseElement(ElementStateTracker *es) {
    if (es->pressedElement == nullptr) return;
    Szu_ChangeElementState(es->pressedElement, 0, SZU_STATE_PRESSED | SZU_STATE_ACTIVE);
    es->pressedElement = nullptr;
    if (es->activeElement) Szu_ChangeElementState(es->activeElement, SZU_STATE_ACTIVE, 0);
    SzuRedisplayWidget(es->corePtr);
}

void PressElement(ElementStateTracker *es, Szu_Element element) {
    ReleaseElement(es);
    if (element) {
        Szu_ChangeElementState(element, SZU_STATE_PRESSED | SZU_STATE_ACTIVE, 0);
        es->pressedElement = element;
        SzuRedisplayWidget(es->corePtr);
    }
}

Szu_Element ElementAt(ElementStateTracker *es, int x, int y) {
    return es->tracking ? Szu_IdentifyElement(es->tracking, x, y) : nullptr;
}

void TrackerEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *es = static_cast<ElementStateTracker *>(clientData);
    if (eventPtr->type == DestroyNotify) {
        // The core may have seen this event first: only our own fields.
        Zu_DeleteEventHandler(es->zuwin, kTrackMask, TrackerEventProc, es);
        ZuFree(es);
        return;
    }
    WidgetCore *corePtr = es->corePtr;
    if (corePtr->flags & SZU_WIDGET_DESTROYED) return;
    // A new layout has new nodes: forget the old ones.
    if (SzuTrackerLayoutChanged(corePtr) || es->tracking != corePtr->layout) {
        es->tracking = corePtr->layout;
        es->activeElement = es->pressedElement = nullptr;
    }
    switch (eventPtr->type) {
    case ButtonPress:
        PressElement(es, ElementAt(es, eventPtr->xbutton.x, eventPtr->xbutton.y));
        break;
    case ButtonRelease: ReleaseElement(es); break;
    case MotionNotify:
        ActivateElement(es, ElementAt(es, eventPtr->xmotion.x, eventPtr->xmotion.y));
        break;
    case EnterNotify:
        ActivateElement(es, ElementAt(es, eventPtr->xcrossing.x, eventPtr->xcrossing.y));
        break;
    case LeaveNotify:
        ActivateElement(es, nullptr);
        if (eventPtr->xcrossing.mode == NotifyGrab) ReleaseElement(es);
        break;
    default: break;
    }
}

}  // namespace

void SzuTrackElementState(WidgetCore *corePtr) {
    auto *es = ZuAlloc<ElementStateTracker>();
    es->corePtr = corePtr;
    es->zuwin = corePtr->zuwin;
    es->tracking = nullptr;
    es->activeElement = es->pressedElement = nullptr;
    Zu_CreateEventHandler(corePtr->zuwin, kTrackMask, TrackerEventProc, es);
}
