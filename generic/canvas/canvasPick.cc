// canvasPick.cc -- the canvas's "current" item and item bindings: picking
// the item under the pointer with synthesised Enter and Leave events,
// dispatching events to item bindings, keyboard focus with the blinking
// insertion cursor, and the canvas-wide text selection as PRIMARY.

#include "zuInt.h"

namespace {

// Routes window events to canvas items and keeps the "current" item, the focus cursor and the
// selection up to date. The event handler stores the button state, then picks and dispatches in an
// order that depends on the event type. A pick searches for the topmost item near the pointer,
// sends Leave to the old item and Enter to the new one through the same dispatcher, and moves the
// "current" tag. While a button is down the old item stays current, and a flag lets a later pick
// complete the change. Focus, blinking and selection share the canvas's text info record.
constexpr unsigned allButtons = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// Button 3 gives Button1Mask << 2, which is Button3Mask. A button outside 1 to 5 gives 0, so
// OR-ing or XOR-ing the result into a state changes nothing.
unsigned ButtonMask(unsigned button) {
    return button >= 1 && button <= 5 ? (Button1Mask << (button - 1)) : 0;
}

bool Unpickable(ZuCanvas *c, Zu_Item *item) {
    Zu_State s = item->state;
    if (s == ZU_STATE_HIDDEN || s == ZU_STATE_DISABLED) return true;
    // An item without a state of its own takes the canvas's, so an item with an explicit normal
    // state can still be picked on a disabled canvas.
    return s == ZU_STATE_NULL &&
           (c->canvas_state == ZU_STATE_HIDDEN || c->canvas_state == ZU_STATE_DISABLED);
}

// CanvasDoEvent --
//   Runs the item bindings for an event: the focus item's for keys, the
//   current item's otherwise.
void CanvasDoEvent(ZuCanvas *c, XEvent *eventPtr) {
    if (c->bindingTable == nullptr) return;
    Zu_Item *item = (eventPtr->type == KeyPress || eventPtr->type == KeyRelease)
                        ? c->textInfo.focusItemPtr
                        : c->currentItemPtr;
    if (item == nullptr) return;
    int matched = 0;
    // The results are stored in the expressions, so that the count that sizes the array and the
    // loop that fills it agree.
    for (TagSearchExpr *e = c->bindTagExprs; e != nullptr; e = e->next) {
        e->index = 0;
        e->match = TagSearchEvalExpr(e, item);
        if (e->match) matched++;
    }
    ClientData staticObjects[3];
    std::vector<ClientData> heap;
    // The 2 stands for the "all" uid and the item itself. One tag and no matching expression make
    // 3 and fit the stack array; a second tag moves the list to the heap.
    int numObjects = item->numTags + 2 + matched;
    ClientData *objects = staticObjects;
    if (numObjects > 3) {
        heap.resize(static_cast<size_t>(numObjects));
        objects = heap.data();
    }
    int n = 0;
    objects[n++] = const_cast<char *>(GetStaticUids()->allUid);
    for (int i = 0; i < item->numTags; i++) objects[n++] = const_cast<char *>(item->tagPtr[i]);
    objects[n++] = item;
    for (TagSearchExpr *e = c->bindTagExprs; e != nullptr; e = e->next) {
        if (e->match) objects[n++] = const_cast<char *>(e->uid);
    }
    if (c->core.zuwin != nullptr)
        Zu_BindEvent(c->bindingTable, eventPtr, c->core.zuwin, n, objects);
}

void CanvasBlinkProc(ClientData clientData) {
    auto *c = static_cast<ZuCanvas *>(clientData);
    // This timer has fired, so its token is dropped before any return; otherwise a focus change
    // would try to delete a spent timer.
    c->insertBlinkHandler = nullptr;
    if (c->core.zuwin == nullptr || !c->textInfo.gotFocus || c->insertOffTime == 0) return;
    if (c->textInfo.cursorOn) {
        c->textInfo.cursorOn = 0;
        c->insertBlinkHandler = Tcl_CreateTimerHandler(c->insertOffTime, CanvasBlinkProc, c);
    } else {
        c->textInfo.cursorOn = 1;
        c->insertBlinkHandler = Tcl_CreateTimerHandler(c->insertOnTime, CanvasBlinkProc, c);
    }
    ZuCanvEventuallyRedrawItem(c, c->textInfo.focusItemPtr);
}

}  // namespace

// Returns the topmost pickable item within closeEnough of the point, or null; despite the name, a
// nearer item lower in the stack loses.
Zu_Item *ZuCanvFindClosest(ZuCanvas *c, double coords[2]) {
    int x1 = ZuCanvInt(coords[0] - c->closeEnough), y1 = ZuCanvInt(coords[1] - c->closeEnough);
    int x2 = ZuCanvInt(coords[0] + c->closeEnough), y2 = ZuCanvInt(coords[1] + c->closeEnough);
    auto hit = [&](Zu_Item *item) {
        // Needed even after an index query, which returns always-redraw items wherever they lie;
        // it also spares the costlier pointProc call.
        if (item->x1 > x2 || item->x2 < x1 || item->y1 > y2 || item->y2 < y1) return false;
        if (Unpickable(c, item)) return false;
        return item->typePtr->pointProc(ZuCanvasHandle(c), item, coords) <= c->closeEnough;
    };
    std::vector<Zu_Item *> items;
    if (ZuCanvIndexQuery(c, x1, y1, x2, y2, items)) {
        // The query sorts bottom to top, so walking backwards meets the topmost item first.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (hit(*it)) return *it;
        }
        return nullptr;
    }
    // A false return means that the index declined the search, not that nothing was found, so the
    // display list is walked from the top.
    for (Zu_Item *item = c->lastItemPtr; item != nullptr; item = item->prevPtr) {
        if (hit(item)) return item;
    }
    return nullptr;
}

void ZuCanvPickCurrentItem(ZuCanvas *c, XEvent *eventPtr) {
    unsigned buttonDown = static_cast<unsigned>(c->state) & allButtons;
    // Passing the stored event itself repeats the pick at the last known pointer place.
    if (eventPtr != &c->pickEvent) {
        if (eventPtr->type == MotionNotify || eventPtr->type == ButtonRelease) {
            // Turn it into an EnterNotify at the same place.
            XCrossingEvent &p = c->pickEvent.xcrossing;
            const XMotionEvent &m = eventPtr->xmotion;
            const XButtonEvent &b = eventPtr->xbutton;
            bool motion = eventPtr->type == MotionNotify;
            p.type = EnterNotify;
            // Motion and button events have the same layout up to these fields, so reading them
            // through the motion view also works for a release.
            p.serial = m.serial;
            p.send_event = m.send_event;
            p.display = m.display;
            p.window = m.window;
            p.root = m.root;
            p.subwindow = None;
            p.time = motion ? m.time : b.time;
            p.x = motion ? m.x : b.x;
            p.y = motion ? m.y : b.y;
            p.x_root = motion ? m.x_root : b.x_root;
            p.y_root = motion ? m.y_root : b.y_root;
            p.mode = NotifyNormal;
            p.detail = NotifyNonlinear;
            p.same_screen = motion ? m.same_screen : b.same_screen;
            p.focus = False;
            p.state = motion ? m.state : b.state;
        } else {
            c->pickEvent = *eventPtr;
        }
    }
    // A pick started by a Leave binding stops here, having only stored its event; the outer pick
    // then builds its Enter from that event.
    if (c->flags & ZU_CANVAS_REPICK_IN_PROGRESS) return;

    double coords[2] = {static_cast<double>(c->pickEvent.xcrossing.x) + c->xOrigin,
                        static_cast<double>(c->pickEvent.xcrossing.y) + c->yOrigin};
    c->newCurrentPtr = c->pickEvent.type != LeaveNotify && c->core.zuwin != nullptr
                           ? ZuCanvFindClosest(c, coords)
                           : nullptr;
    // With the flag set, the pointer has come back to the item it left with a button down, so the
    // pick goes on and sends a fresh Enter.
    if (c->newCurrentPtr == c->currentItemPtr && !(c->flags & ZU_CANVAS_LEFT_GRABBED_ITEM)) {
        return;
    }
    // Once the buttons are up the delayed change can finish: clearing the flag lets the block
    // below send Leave and take the tag away.
    if (!buttonDown) c->flags &= ~ZU_CANVAS_LEFT_GRABBED_ITEM;

    if (c->newCurrentPtr != c->currentItemPtr && c->currentItemPtr != nullptr &&
        !(c->flags & ZU_CANVAS_LEFT_GRABBED_ITEM)) {
        XEvent event = c->pickEvent;
        event.type = LeaveNotify;
        event.xcrossing.detail = NotifyAncestor;
        Zu_Item *left = c->currentItemPtr;
        c->flags |= ZU_CANVAS_REPICK_IN_PROGRESS;
        CanvasDoEvent(c, &event);
        c->flags &= ~ZU_CANVAS_REPICK_IN_PROGRESS;
        // The binding may have deleted the item (then it is no longer
        // current) or made it current again.
        if (left == c->currentItemPtr && !buttonDown) {
            Zu_Uid currentUid = GetStaticUids()->currentUid;
            for (int i = left->numTags - 1; i >= 0; i--) {
                if (left->tagPtr[i] == currentUid) {
                    // The last tag fills the gap, so tag order is not kept: "current", a, b
                    // becomes b, a.
                    left->tagPtr[i] = left->tagPtr[left->numTags - 1];
                    left->numTags--;
                    break;
                }
            }
        }
    }
    // Press on A and drag to B: A gets one Leave but stays current, so motion and release still go
    // to A. Further moves during the drag end here without another Leave.
    if (c->newCurrentPtr != c->currentItemPtr && buttonDown) {
        c->flags |= ZU_CANVAS_LEFT_GRABBED_ITEM;
        return;
    }

    c->flags &= ~ZU_CANVAS_LEFT_GRABBED_ITEM;
    Zu_Item *prev = c->currentItemPtr;
    c->currentItemPtr = c->newCurrentPtr;
    // Done after currentItemPtr has changed, so that reconfiguring sees the item as no longer
    // current.
    if (prev != nullptr && prev != c->currentItemPtr &&
        (prev->redraw_flags & ZU_ITEM_STATE_DEPENDANT)) {
        ZuCanvEventuallyRedrawItem(c, prev);
        ZuCanvItemConfigure(c, prev, 0, nullptr, ZU_CONFIG_ARGV_ONLY);
    }
    Zu_Item *cur = c->currentItemPtr;
    if (cur != nullptr) {
        // The tag goes on before Enter is dispatched, so bindings on "current" match that event.
        ZuCanvDoItemAddTag(cur, GetStaticUids()->currentUid);
        if ((cur->redraw_flags & ZU_ITEM_STATE_DEPENDANT) && cur != prev) {
            ZuCanvItemConfigure(c, cur, 0, nullptr, ZU_CONFIG_ARGV_ONLY);
            ZuCanvEventuallyRedrawItem(c, cur);
        }
        XEvent event = c->pickEvent;
        event.type = EnterNotify;
        event.xcrossing.detail = NotifyAncestor;
        CanvasDoEvent(c, &event);
    }
}

void ZuCanvBindProc(ClientData clientData, XEvent *eventPtr) {
    auto *c = static_cast<ZuCanvas *>(clientData);
    // Bindings run below may destroy the canvas; this holds its memory until the handler returns.
    ZuPreserved keep(c);
    switch (eventPtr->type) {
    case ButtonPress:
    case ButtonRelease: {
        unsigned mask = ButtonMask(eventPtr->xbutton.button);
        if (eventPtr->type == ButtonPress) {
            c->state = static_cast<int>(eventPtr->xbutton.state);
            // The event's state does not yet include the pressed button, so the pick can still
            // change the current item. The mask is added afterwards, and picks made from the
            // bindings see the button as down.
            ZuCanvPickCurrentItem(c, eventPtr);
            c->state |= static_cast<int>(mask);
            CanvasDoEvent(c, eventPtr);
        } else {
            c->state = static_cast<int>(eventPtr->xbutton.state);
            // The release goes to the item that was current during the drag, before the pick can
            // replace it.
            CanvasDoEvent(c, eventPtr);
            // A release event still reports its button as down. With only button 1 held, the XOR
            // turns Button1Mask into 0, so the pick ends the grab; the second XOR restores the
            // caller's event.
            eventPtr->xbutton.state ^= mask;
            c->state = static_cast<int>(eventPtr->xbutton.state);
            ZuCanvPickCurrentItem(c, eventPtr);
            eventPtr->xbutton.state ^= mask;
        }
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        c->state = static_cast<int>(eventPtr->xcrossing.state);
        ZuCanvPickCurrentItem(c, eventPtr);
        break;
    case MotionNotify:
        c->state = static_cast<int>(eventPtr->xmotion.state);
        // Picking first sends the motion to the item now under the pointer, unless a held button
        // keeps the old one.
        ZuCanvPickCurrentItem(c, eventPtr);
        CanvasDoEvent(c, eventPtr);
        break;
    default: CanvasDoEvent(c, eventPtr); break;
    }
}

// Focus and the blinking cursor ---------------------------------------------

void ZuCanvFocusProc(ZuCanvas *c, int gotFocus) {
    // Stops a running blink cycle, so that repeated focus events never leave two timers toggling
    // the cursor.
    Tcl_DeleteTimerHandler(c->insertBlinkHandler);
    c->insertBlinkHandler = nullptr;
    if (gotFocus) {
        c->textInfo.gotFocus = 1;
        c->textInfo.cursorOn = 1;
        // With an off time of 0 no timer starts and the cursor stays on.
        if (c->insertOffTime != 0) {
            c->insertBlinkHandler = Tcl_CreateTimerHandler(c->insertOnTime, CanvasBlinkProc, c);
        }
    } else {
        c->textInfo.gotFocus = 0;
        c->textInfo.cursorOn = 0;
    }
    ZuCanvEventuallyRedrawItem(c, c->textInfo.focusItemPtr);
    if (c->highlightWidth > 0 && c->core.zuwin != nullptr) {
        c->flags |= ZU_CANVAS_REDRAW_BORDERS;
        // The pending flag keeps the redisplay from being queued twice; one already queued finds
        // the border flag set.
        if (!(c->flags & ZU_CANVAS_REDRAW_PENDING)) {
            Tcl_DoWhenIdle(ZuCanvDisplay, c);
            c->flags |= ZU_CANVAS_REDRAW_PENDING;
        }
    }
}

// The selection --------------------------------------------------------------

void ZuCanvSelectTo(ZuCanvas *c, Zu_Item *item, int index) {
    Zu_CanvasTextInfo &t = c->textInfo;
    int oldFirst = t.selectFirst, oldLast = t.selectLast;
    Zu_Item *oldSel = t.selItemPtr;
    // PRIMARY is claimed only when no item holds the selection; extending it or moving it to
    // another item keeps the ownership.
    if (t.selItemPtr == nullptr) {
        if (c->core.zuwin != nullptr) {
            Zu_OwnSelection(c->core.zuwin, XA_PRIMARY, ZuCanvLostSelection, c);
        }
    } else if (t.selItemPtr != item) {
        ZuCanvEventuallyRedrawItem(c, t.selItemPtr);
    }
    t.selItemPtr = item;
    // An anchor in another item means nothing here, so the selection restarts at index, with first
    // and last equal.
    if (t.anchorItemPtr != item) {
        t.anchorItemPtr = item;
        t.selectAnchor = index;
    }
    // Both ends are inclusive, and the anchor acts as the gap before its character. Anchor 5 with
    // index 8 selects 5 to 8; with index 2 it selects 2 to 4.
    if (t.selectAnchor <= index) {
        t.selectFirst = t.selectAnchor;
        t.selectLast = index;
    } else {
        t.selectFirst = index;
        t.selectLast = t.selectAnchor - 1;
    }
    if (t.selectFirst != oldFirst || t.selectLast != oldLast || item != oldSel) {
        ZuCanvEventuallyRedrawItem(c, item);
    }
}

int ZuCanvFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *c = static_cast<ZuCanvas *>(clientData);
    Zu_Item *item = c->textInfo.selItemPtr;
    if (item == nullptr || item->typePtr->selectionProc == nullptr) return -1;
    return item->typePtr->selectionProc(ZuCanvasHandle(c), item, offset, buffer, maxBytes);
}

void ZuCanvLostSelection(ClientData clientData) {
    auto *c = static_cast<ZuCanvas *>(clientData);
    // The redraw must be requested before the pointer is cleared. The null then makes the next
    // selection claim PRIMARY again.
    ZuCanvEventuallyRedrawItem(c, c->textInfo.selItemPtr);
    c->textInfo.selItemPtr = nullptr;
}
