// szuBlink.cc -- the blinking insertion cursor of themed widgets that take
// text: one widget per interpreter owns the cursor (the one with the
// focus), and a timer toggles its SZU_CURSOR_ON flag, longer on than off.

#include "szu/szuInt.h"

namespace {

constexpr const char *kCursorManagerKey = "szu::CursorManager";

// One record per interpreter, kept as assoc data under kCursorManagerKey and shared by the widgets
// that blink there. A pending timer belongs to the current owner, and LoseCursor clears both
// together.
struct CursorManager {
    WidgetCore *owner;
    Tcl_TimerToken timer;
    int onTime;
    int offTime;
};

// One blinking widget: what its handler needs even after the widget's
// record may be gone.
struct Blinker {
    // Serves as a plain address to compare with the owner once the widget is being destroyed; only
    // other events read through it.
    WidgetCore *corePtr;
    Zu_Window zuwin;
    Tcl_Interp *interp;
};

constexpr unsigned long kBlinkMask = FocusChangeMask | StructureNotifyMask;

void CursorBlinkProc(ClientData clientData) {
    auto *cm = static_cast<CursorManager *>(clientData);
    // A Tcl timer runs once, so the token of the handler now running is dropped first and a new
    // one is stored below.
    cm->timer = nullptr;
    WidgetCore *owner = cm->owner;
    if (owner == nullptr) return;
    int delay;
    // The flag still shows the phase that just ended, so its opposite picks the next delay: with
    // the defaults, 600 ms on is followed by 300 ms off.
    if (owner->flags & SZU_CURSOR_ON) {
        owner->flags &= ~SZU_CURSOR_ON;
        delay = cm->offTime;
    } else {
        owner->flags |= SZU_CURSOR_ON;
        delay = cm->onTime;
    }
    cm->timer = Tcl_CreateTimerHandler(delay, CursorBlinkProc, cm);
    SzuRedisplayWidget(owner);
}

// Runs when the interpreter drops its assoc data. The timer holds this record as its client data,
// so it is cancelled before the record is freed.
void DeleteCursorManager(ClientData clientData, Tcl_Interp *) {
    auto *cm = static_cast<CursorManager *>(clientData);
    if (cm->timer) Tcl_DeleteTimerHandler(cm->timer);
    ZuFree(cm);
}

CursorManager *GetCursorManager(Tcl_Interp *interp) {
    auto *cm = static_cast<CursorManager *>(Tcl_GetAssocData(interp, kCursorManagerKey, nullptr));
    // No manager is made for an interpreter under deletion, so callers must expect null there.
    if (cm == nullptr && !Tcl_InterpDeleted(interp)) {
        cm = ZuAlloc<CursorManager>();
        cm->owner = nullptr;
        cm->timer = nullptr;
        cm->onTime = 600;
        cm->offTime = 300;
        Tcl_SetAssocData(interp, kCursorManagerKey, DeleteCursorManager, cm);
    }
    return cm;
}

// LoseCursor --
//   The widget no longer owns the cursor; its flag is only touched while
//   its record is alive.
void LoseCursor(CursorManager *cm, WidgetCore *corePtr, bool alive) {
    if (alive && (corePtr->flags & SZU_CURSOR_ON)) {
        corePtr->flags &= ~SZU_CURSOR_ON;
        SzuRedisplayWidget(corePtr);
    }
    if (cm->owner == corePtr) {
        cm->owner = nullptr;
        if (cm->timer) Tcl_DeleteTimerHandler(cm->timer);
        cm->timer = nullptr;
    }
}

void ClaimCursor(CursorManager *cm, WidgetCore *corePtr) {
    if (cm->owner && cm->owner != corePtr) LoseCursor(cm, cm->owner, true);
    corePtr->flags |= SZU_CURSOR_ON;
    SzuRedisplayWidget(corePtr);
    cm->owner = corePtr;
    // An earlier timer is replaced so that a widget gaining the focus starts with a full on phase,
    // even if it already owned the cursor.
    if (cm->timer) Tcl_DeleteTimerHandler(cm->timer);
    cm->timer = Tcl_CreateTimerHandler(cm->onTime, CursorBlinkProc, cm);
}

void BlinkEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *b = static_cast<Blinker *>(clientData);
    auto *cm =
        static_cast<CursorManager *>(Tcl_GetAssocData(b->interp, kCursorManagerKey, nullptr));
    if (eventPtr->type == DestroyNotify) {
        if (cm && cm->owner == b->corePtr) LoseCursor(cm, b->corePtr, false);
        Zu_DeleteEventHandler(b->zuwin, kBlinkMask, BlinkEventProc, b);
        ZuFree(b);
        return;
    }
    if (cm == nullptr || (b->corePtr->flags & SZU_WIDGET_DESTROYED)) return;
    if (eventPtr->type != FocusIn && eventPtr->type != FocusOut) return;
    int detail = eventPtr->xfocus.detail;
    // The virtual and pointer details of X focus events are ignored: they report focus passing
    // through this window or following the pointer, not the window itself gaining or losing it.
    if (detail != NotifyAncestor && detail != NotifyInferior && detail != NotifyNonlinear) return;
    if (eventPtr->type == FocusIn) {
        ClaimCursor(cm, b->corePtr);
    } else if (cm->owner == b->corePtr) {
        LoseCursor(cm, b->corePtr, true);
    }
}

}  // namespace

void SzuBlinkCursor(WidgetCore *corePtr) {
    if (GetCursorManager(corePtr->interp) == nullptr) return;
    auto *b = ZuAlloc<Blinker>();
    b->corePtr = corePtr;
    b->zuwin = corePtr->zuwin;
    b->interp = corePtr->interp;
    Zu_CreateEventHandler(corePtr->zuwin, kBlinkMask, BlinkEventProc, b);
}
