// textTagBind.cc -- tag bindings: which tags are under the mouse, Enter
// and Leave as the pointer crosses them, and dispatching events to the
// bindings of the current tags.

#include "text/zuTextInt.h"

namespace {

// On a ButtonRelease X reports the button state from just before the event, so the state still
// contains the button being let go. ZuTextBindProc relies on this to tell the last button going up
// from one of several.
const unsigned int allButtonsMask =
    Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// TagBindEvent --
//   Runs the bindings of the given tags (by name) for an event.
void TagBindEvent(ZuText *textPtr, XEvent *eventPtr, int numTags, ZuTextTag **tagArrayPtr) {
    // Names are passed as uids because TagBind registers its bindings under Zu_GetUid of the tag
    // name, and equal names give the same uid pointer.
    std::vector<ClientData> names;
    names.reserve(static_cast<size_t>(numTags));
    for (int i = 0; i < numTags; i++) {
        // Null slots are tags that ZuTextPickCurrent cancelled because they were current both
        // before and after; skipping them keeps the order of the rest.
        if (tagArrayPtr[i]) names.push_back(const_cast<char *>(Zu_GetUid(tagArrayPtr[i]->name)));
    }
    if (names.empty()) return;
    Zu_BindEvent(textPtr->sharedTextPtr->bindingTable, eventPtr, textPtr->core.zuwin,
                 static_cast<int>(names.size()), names.data());
}

// Asked again before a dispatch, since an earlier binding may have destroyed the widget. A null
// table is ordinary: TagBind creates it on first use.
bool CanDispatch(ZuText *textPtr) {
    return textPtr->sharedTextPtr->bindingTable && textPtr->core.zuwin &&
           !(textPtr->flags & DESTROYED);
}

}  // namespace

// Updates BUTTON_DOWN, repicks the current tags where the event calls for it, and dispatches to
// them. Motion picks first, so its bindings run for the tags at the new point; a release
// dispatches first and picks afterwards, so it still reaches the tags held while the button was
// down. The reference taken here keeps the widget's memory through bindings that destroy it, and
// both exits must drop it.
void ZuTextBindProc(ClientData clientData, XEvent *eventPtr) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    ZuTextPreserve(textPtr);
    bool repick = false;
    switch (eventPtr->type) {
    case ButtonPress: textPtr->flags |= BUTTON_DOWN; break;
    case ButtonRelease: {
        unsigned int mask = 0;
        switch (eventPtr->xbutton.button) {
        case Button1: mask = Button1Mask; break;
        case Button2: mask = Button2Mask; break;
        case Button3: mask = Button3Mask; break;
        case Button4: mask = Button4Mask; break;
        case Button5: mask = Button5Mask; break;
        }
        // Letting go of button 1 alone arrives with state Button1Mask, which equals mask, so the
        // flag clears. With button 3 also held the state has both bits, the test fails and the
        // tags stay fixed.
        if ((eventPtr->xbutton.state & allButtonsMask) == mask) {
            textPtr->flags &= ~BUTTON_DOWN;
            repick = true;
        }
        break;
    }
    case EnterNotify:
    case LeaveNotify:
        if (eventPtr->xcrossing.state & allButtonsMask) {
            textPtr->flags |= BUTTON_DOWN;
        } else {
            textPtr->flags &= ~BUTTON_DOWN;
        }
        // Crossings are not dispatched as they come: the pick sends its own Enter and Leave to
        // just those tags that changed.
        ZuTextPickCurrent(textPtr, eventPtr);
        ZuTextDecrRefCount(textPtr);
        return;
    case MotionNotify:
        if (eventPtr->xmotion.state & allButtonsMask) {
            textPtr->flags |= BUTTON_DOWN;
        } else {
            textPtr->flags &= ~BUTTON_DOWN;
        }
        ZuTextPickCurrent(textPtr, eventPtr);
        break;
    }
    if (textPtr->numCurTags > 0 && CanDispatch(textPtr)) {
        // A binding may repick: dispatch over a copy.
        std::vector<ZuTextTag *> tags(textPtr->curTagArrayPtr,
                                      textPtr->curTagArrayPtr + textPtr->numCurTags);
        TagBindEvent(textPtr, eventPtr, static_cast<int>(tags.size()), tags.data());
    }
    if (repick && !(textPtr->flags & DESTROYED)) {
        unsigned int oldState = eventPtr->xbutton.state;
        // The pick copies this state into the remembered event, so the released button is masked
        // out first; otherwise the Enter and Leave events it sends would still show a button down.
        // The caller's event is restored afterwards.
        eventPtr->xbutton.state &= ~allButtonsMask;
        ZuTextPickCurrent(textPtr, eventPtr);
        eventPtr->xbutton.state = oldState;
    }
    ZuTextDecrRefCount(textPtr);
}

// Recomputes the tags under the pointer, then sends Leave to the tags that dropped out and Enter
// to the new ones. The new list is stored before a binding runs, so a nested pick compares against
// current state. Passing &textPtr->pickEvent itself picks again at the remembered point.
void ZuTextPickCurrent(ZuText *textPtr, XEvent *eventPtr) {
    // While a button is down the current tags stay fixed, except for the
    // crossings a grab or an ungrab causes.
    if (textPtr->flags & BUTTON_DOWN) {
        if ((eventPtr->type == EnterNotify || eventPtr->type == LeaveNotify) &&
            (eventPtr->xcrossing.mode == NotifyGrab || eventPtr->xcrossing.mode == NotifyUngrab)) {
            textPtr->flags &= ~BUTTON_DOWN;
        } else {
            return;
        }
    }

    // Remember the event; releases and motion as an entering at that point.
    if (eventPtr != &textPtr->pickEvent) {
        if (eventPtr->type == MotionNotify || eventPtr->type == ButtonRelease) {
            // A ButtonRelease is read through xmotion as well, which works because both event
            // structures lay out these fields alike.
            XCrossingEvent &c = textPtr->pickEvent.xcrossing;
            c.type = EnterNotify;
            c.serial = eventPtr->xmotion.serial;
            c.send_event = eventPtr->xmotion.send_event;
            c.display = eventPtr->xmotion.display;
            c.window = eventPtr->xmotion.window;
            c.root = eventPtr->xmotion.root;
            c.subwindow = None;
            c.time = eventPtr->xmotion.time;
            c.x = eventPtr->xmotion.x;
            c.y = eventPtr->xmotion.y;
            c.x_root = eventPtr->xmotion.x_root;
            c.y_root = eventPtr->xmotion.y_root;
            c.mode = NotifyNormal;
            c.detail = NotifyNonlinear;
            c.same_screen = eventPtr->xmotion.same_screen;
            c.focus = False;
            c.state = eventPtr->xmotion.state;
        } else {
            textPtr->pickEvent = *eventPtr;
        }
    }

    // The tags under the remembered point, by priority.
    std::vector<ZuTextTag *> newTags;
    ZuTextIndex index;
    // Starts at 1 so that a remembered LeaveNotify, which skips the lookup, gives no new tags and
    // no Enter further down.
    int nearby = 1;
    if (textPtr->pickEvent.type != LeaveNotify) {
        ZuTextPixelIndex(textPtr, textPtr->pickEvent.xcrossing.x, textPtr->pickEvent.xcrossing.y,
                         &index, &nearby);
        if (!nearby) {
            int numTags;
            ZuTextTag **arrayPtr = ZuBTreeGetTags(&index, textPtr, &numTags);
            newTags.assign(arrayPtr, arrayPtr + numTags);
            if (arrayPtr) ZuFree(arrayPtr);
            ZuTextSortTags(static_cast<int>(newTags.size()), newTags.data());
        }
    }

    // Tags in both lists neither leave nor enter.
    std::vector<ZuTextTag *> oldTags(textPtr->curTagArrayPtr,
                                     textPtr->curTagArrayPtr + textPtr->numCurTags);
    ZuTextSortTags(static_cast<int>(oldTags.size()), oldTags.data());
    std::vector<ZuTextTag *> entering = newTags;
    // With old tags a and b and new tags b and c, b is nulled in both lists, a gets Leave and c
    // gets Enter. newTags stays whole because it becomes the current list.
    for (ZuTextTag *&oldPtr : oldTags) {
        for (ZuTextTag *&newPtr : entering) {
            if (newPtr && newPtr == oldPtr) {
                oldPtr = nullptr;
                newPtr = nullptr;
                break;
            }
        }
    }

    if (textPtr->curTagArrayPtr) ZuFree(textPtr->curTagArrayPtr);
    textPtr->curTagArrayPtr = nullptr;
    textPtr->numCurTags = static_cast<int>(newTags.size());
    if (!newTags.empty()) {
        textPtr->curTagArrayPtr = ZuAlloc<ZuTextTag *>(newTags.size());
        std::copy(newTags.begin(), newTags.end(), textPtr->curTagArrayPtr);
    }

    bool anyOld = std::any_of(oldTags.begin(), oldTags.end(), [](ZuTextTag *t) { return t; });
    if (anyOld && CanDispatch(textPtr)) {
        // Events are sent from a copy, so the remembered event keeps its own type, which is tested
        // again below.
        XEvent event = textPtr->pickEvent;
        event.type = LeaveNotify;
        event.xcrossing.detail = NotifyAncestor;
        TagBindEvent(textPtr, &event, static_cast<int>(oldTags.size()), oldTags.data());
    }
    if (textPtr->flags & DESTROYED) return;

    // "current" follows the pointer whether or not it is over a character.
    if (textPtr->pickEvent.type != LeaveNotify) {
        // Looked up a second time because a Leave binding may have changed the text or the view,
        // which would leave the first index stale.
        ZuTextPixelIndex(textPtr, textPtr->pickEvent.xcrossing.x, textPtr->pickEvent.xcrossing.y,
                         &index, &nearby);
        ZuTextSetMark(textPtr, "current", &index);
    }
    if (!nearby && CanDispatch(textPtr)) {
        XEvent event = textPtr->pickEvent;
        event.type = EnterNotify;
        event.xcrossing.detail = NotifyAncestor;
        TagBindEvent(textPtr, &event, static_cast<int>(entering.size()), entering.data());
    }
}
