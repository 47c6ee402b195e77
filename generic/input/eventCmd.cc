// eventCmd.cc -- the "event" command: defining, deleting and listing
// virtual events, and synthesising events ("event generate") with every
// field a script may set.

#include "zuInt.h"

namespace {

// send_event of a FocusIn or FocusOut made here: the focus module's marker,
// by which it recognises generated focus events.
#if __has_include("zuFocusInt.h")
constexpr long generatedFocusMarker = ZU_GENERATED_FOCUS_EVENT_MAGIC;
#else
// This must equal the value that ZuFocusFilterEvent compares send_event with. If the two differed,
// focus events made here would be taken for real X ones and run through the toplevel logic.
constexpr long generatedFocusMarker = 0x547321ac;
#endif

// Gives null once the application record or its binding data is gone; Zu_EventObjCmd relies on
// this to refuse further work.
ZuVirtualEventTable *VirtualTable(ZuWindow *mainWinPtr) {
    ZuMainInfo *mainPtr = mainWinPtr->mainPtr;
    return (mainPtr && mainPtr->bindInfo) ? &mainPtr->bindInfo->virtualEventTable : nullptr;
}

// GetDistance --
//   A screen distance of the window, rounded to pixels.
int GetDistance(Tcl_Interp *interp, ZuWindow *winPtr, Tcl_Obj *obj, int *intPtr) {
    return Zu_GetPixelsFromObj(interp, ZuHandle(winPtr), obj, intPtr);
}

// GetWindowId --
//   A window given by path name or X id.
int GetWindowId(Tcl_Interp *interp, Zu_Window mainWin, Tcl_Obj *obj, Window *idPtr) {
    // A leading dot selects the path name lookup, and other text must scan as a window id. An id
    // is not checked for belonging to this application, so foreign windows can be named in event
    // fields.
    const char *s = Tcl_GetString(obj);
    if (s[0] == '.') {
        Zu_Window w = Zu_NameToWindow(interp, s, mainWin);
        if (w == nullptr) return TCL_ERROR;
        *idPtr = Zu_WindowId(w);
        return TCL_OK;
    }
    // The scan gets no interpreter, so the error message is built here, in the same wording that
    // HandleEventGenerate uses.
    if (ZupScanWindowId(nullptr, s, idPtr) != TCL_OK) {
        return ZuError(interp, {"ZU", "LOOKUP", "WINDOW_ID"}, "bad window name/identifier \"%s\"",
                       s);
    }
    return TCL_OK;
}

// GetNamed --
//   A value from one of the event-field name tables, by exact name.
int GetNamed(Tcl_Interp *interp, Tcl_Obj *obj, const ZuNameValue *table, const char *what,
             int *valuePtr) {
    // On a match the function returns at once and count is left unused; after a failed search
    // count holds the full number of names, which the message below needs for its punctuation.
    const char *s = Tcl_GetString(obj);
    std::string all;
    int count = 0;
    for (const ZuNameValue *p = table; p->name; p++, count++) {
        if (strcmp(p->name, s) == 0) {
            *valuePtr = p->value;
            return TCL_OK;
        }
    }
    int i = 0;
    for (const ZuNameValue *p = table; p->name; p++, i++) {
        // Two names are joined as "PlaceOnTop or PlaceOnBottom"; with three or more, commas are
        // used and the last name is preceded by ", or ".
        if (i > 0) all += (i == count - 1) ? (count > 2 ? ", or " : " or ") : ", ";
        all += p->name;
    }
    return ZuError(interp, {"ZU", "LOOKUP", "EVENT_FIELD", what}, "bad %s \"%s\": must be %s", what,
                   s, all.c_str());
}

// DoWarp --
//   Idle time: moves the pointer to the recorded warp target (relative to
//   a window, or to the root when there is none), unless the window or its
//   application went away in the meantime.
void DoWarp(ClientData clientData) {
    auto *dispPtr = static_cast<ZuDisplay *>(clientData);
    // Both windows were preserved when the warp was recorded, so their flags can still be read
    // here even if they have been destroyed since.
    ZuWindow *winPtr = ZuWin(dispPtr->warpWindow);
    ZuWindow *mainPtr = ZuWin(dispPtr->warpMainwin);
    // A null winPtr is a valid state, meaning a warp relative to the root, so it does not count as
    // a dead window. A window with no X id yet cannot be a warp target.
    bool alive = mainPtr != nullptr && !(mainPtr->flags & ZU_WF_DEAD) &&
                 (winPtr == nullptr || (!(winPtr->flags & ZU_WF_DEAD) && winPtr->window != None));
    if (alive) {
        ZupWarpPointer(dispPtr);
        // Resets the screen saver, since a pointer moved by program should count as activity.
        XForceScreenSaver(dispPtr->display, ScreenSaverReset);
    }
    // These balance the Tcl_Preserve calls of HandleEventGenerate. They come after the warp
    // because releasing may free the windows.
    if (winPtr) Tcl_Release(winPtr);
    if (mainPtr) Tcl_Release(mainPtr);
    dispPtr->warpWindow = nullptr;
    dispPtr->warpMainwin = nullptr;
    // Clearing the flag lets the next warp request schedule a new idle call.
    dispPtr->flags &= ~ZU_DISPLAY_IN_WARP;
}

// The order must match genOptions, because Tcl_GetIndexFromObj returns a position in that array
// and the switch reads it as one of these values.
enum GenOption {
    EVENT_WHEN,
    EVENT_ABOVE,
    EVENT_BORDER,
    EVENT_BUTTON,
    EVENT_COUNT,
    EVENT_DATA,
    EVENT_DELTA,
    EVENT_DETAIL,
    EVENT_FOCUS,
    EVENT_HEIGHT,
    EVENT_KEYCODE,
    EVENT_KEYSYM,
    EVENT_MODE,
    EVENT_OVERRIDE,
    EVENT_PLACE,
    EVENT_ROOT,
    EVENT_ROOTX,
    EVENT_ROOTY,
    EVENT_SEND,
    EVENT_SERIAL,
    EVENT_STATE,
    EVENT_SUBWINDOW,
    EVENT_TIME,
    EVENT_WARP,
    EVENT_WIDTH,
    EVENT_WINDOW,
    EVENT_X,
    EVENT_Y,
};
// Kept parallel to GenOption: a new option needs an entry at the same position in both. The
// closing null ends Tcl's search.
const char *const genOptions[] = {
    "-when",  "-above",  "-borderwidth", "-button", "-count", "-data",      "-delta", "-detail",
    "-focus", "-height", "-keycode",     "-keysym", "-mode",  "-override",  "-place", "-root",
    "-rootx", "-rooty",  "-sendevent",   "-serial", "-state", "-subwindow", "-time",  "-warp",
    "-width", "-window", "-x",           "-y",      nullptr,
};

// The positions are used as numbers below: 0 handles the event at once, 1 to 3 choose a place in
// the queue.
const char *const whenNames[] = {"now", "tail", "head", "mark", nullptr};

// HandleEventGenerate --
//   "event generate window event ?-option value ...?".
int HandleEventGenerate(Tcl_Interp *interp, ZuWindow *mainWinPtr, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = ZuHandle(mainWinPtr);
    const char *name = Tcl_GetString(objv[0]);
    ZuWindow *winPtr;
    bool useRoot = false;
    // An empty name addresses the root window. The main window still stands in for winPtr, to
    // supply the display, the screen and the base for distances.
    if (name[0] == '\0') {
        winPtr = mainWinPtr;
        useRoot = true;
    } else if (name[0] == '.') {
        winPtr = ZuWin(Zu_NameToWindow(interp, name, mainWin));
        if (winPtr == nullptr) return TCL_ERROR;
    } else {
        Window id;
        if (ZupScanWindowId(nullptr, name, &id) != TCL_OK) {
            return ZuError(interp, {"ZU", "LOOKUP", "WINDOW_ID"},
                           "bad window name/identifier \"%s\"", name);
        }
        // The id must belong to a window known on the main window's display; a well-formed number
        // that matches none gets the same error as bad text.
        winPtr = ZuWin(Zu_IdToWindow(mainWinPtr->dispPtr->display, id));
        if (winPtr == nullptr) {
            return ZuError(interp, {"ZU", "LOOKUP", "WINDOW_ID"},
                           "bad window name/identifier \"%s\"", name);
        }
        // Several applications can share one process, so a window found by id may belong to
        // another one. Such a window is refused.
        if (winPtr->mainPtr != mainWinPtr->mainPtr) {
            return ZuError(interp, {"ZU", "LOOKUP", "WINDOW", name},
                           "window id \"%s\" doesn't exist in this application", name);
        }
    }

    ZuPattern pat;
    ZuBindInfo_ *bindInfoPtr = mainWinPtr->mainPtr->bindInfo;
    const char *description = Tcl_GetString(objv[1]);
    // Scripts often generate the same event repeatedly, so the last parsed description is kept
    // with its pattern. Only descriptions that passed the checks below are stored, so a hit needs
    // no new checks. The test for empty keeps an empty description from matching a cache not yet
    // filled.
    if (bindInfoPtr->lastGenerated == description && !bindInfoPtr->lastGenerated.empty()) {
        pat = bindInfoPtr->lastGeneratedPattern;
    } else {
        const char *p = description;
        while (isspace(static_cast<unsigned char>(*p))) p++;
        unsigned long eventMask = 0;
        if (*p == '\0') {
            return ZuError(interp, {"ZU", "EVENT", "NO_EVENTS"}, "no events specified in binding");
        }
        // The parser moves p past what it has read, and a count of 0 means it failed and left the
        // message in the interpreter. The mask is required by the call but not used here.
        int count = ZuParseEventDescription(interp, &p, &pat, &eventMask);
        if (count == 0) return TCL_ERROR;
        // A count above 1 comes from a click modifier such as Double, which describes a sequence
        // and cannot be turned into one event.
        if (count != 1) {
            return ZuError(interp, {"ZU", "EVENT", "BAD_MODIFIER"},
                           "Double or Triple modifier not allowed");
        }
        while (isspace(static_cast<unsigned char>(*p))) p++;
        // Text left after the first event and its trailing blanks would be a second event, so
        // "<Key-a><Key-b>" is refused.
        if (*p != '\0') {
            return ZuError(interp, {"ZU", "EVENT", "MULTIPLE"},
                           "only one event specification allowed");
        }
        // Stored after the last check, so that a rejected description does not enter the cache.
        bindInfoPtr->lastGenerated = description;
        bindInfoPtr->lastGeneratedPattern = pat;
    }

    ZuEvent event;
    // Fields that no option sets must read as zero, since the options fill just a part of the
    // event.
    memset(&event, 0, sizeof event);
    XEvent *e = &event.general;
    e->xany.type = pat.eventType;
    // Uses the number the next X request will get, so the event ranks as at least as recent as
    // requests already sent. The -serial option can replace it.
    e->xany.serial = NextRequest(winPtr->dispPtr->display);
    e->xany.send_event = False;
    e->xany.display = winPtr->dispPtr->display;
    // This may be None when the window has not been created on the server; the options are still
    // parsed and checked before that ends the command.
    e->xany.window =
        useRoot ? RootWindow(winPtr->dispPtr->display, winPtr->screenNum) : winPtr->window;

    // Destroy is carried out on the window instead of being simulated. The command returns before
    // the option loop, so options given with it are not examined.
    if (pat.eventType == DestroyNotify) {
        Zu_DestroyWindow(ZuHandle(winPtr));
        return TCL_OK;
    }
    unsigned cat = ZuEventCategory(pat.eventType);
    // The mouse wheel is in the key category but uses the keycode field for its delta, so the
    // key-only steps and options must leave it out.
    bool realKey = (cat & ZU_EV_KEY) && pat.eventType != ZU_MOUSE_WHEEL_EVENT;
    if (cat & ZU_EV_KEY_BUTTON_MOTION_VIRTUAL) {
        // Modifiers in the description become the event's state, so <Control-Button-1> starts with
        // ControlMask set. A later -state replaces the value.
        e->xkey.state = static_cast<unsigned int>(pat.needMods);
        if (realKey) {
            ZupSetKeycodeAndState(ZuHandle(winPtr), pat.detail.keySym, e);
        } else if (cat & ZU_EV_BUTTON) {
            e->xbutton.button = static_cast<unsigned int>(pat.detail.button);
        } else if (cat & ZU_EV_VIRTUAL) {
            // The name is the one the parser put in the pattern. For this type the event is used
            // through its virtual member, not as a plain X event.
            event.virt.name = pat.detail.name;
        }
    }
    if (cat & (ZU_EV_CREATE | ZU_EV_UNMAP | ZU_EV_MAP | ZU_EV_REPARENT | ZU_EV_CONFIG |
               ZU_EV_GRAVITY | ZU_EV_CIRC)) {
        // In these X structures the affected window sits at the same offset, after the window the
        // event is reported to, so one assignment through xcreatewindow serves them all. The
        // default is the target window itself.
        e->xcreatewindow.window = e->xany.window;
    }
    if (cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING) {
        // Here -1 marks a root coordinate as not given. The -x and -y options fill it in from the
        // window position if the mark is still there.
        e->xkey.x_root = -1;
        e->xkey.y_root = -1;
    }
    // ZuFocusFilterEvent lets a focus event with this marker pass, where a real one would be
    // absorbed and could move the focus.
    if (cat & ZU_EV_FOCUS) e->xfocus.send_event = static_cast<Bool>(generatedFocusMarker);

    Tcl_QueuePosition position = TCL_QUEUE_TAIL;
    bool synch = true;
    int warp = 0;
    Tcl_Obj *userData = nullptr;
    const char *eventName = Tcl_GetString(objv[1]);
    // Index 0 is the window and index 1 the event, so pairs start at 2. They are applied in order,
    // and a repeated plain field keeps the last value.
    for (int i = 2; i < objc; i += 2) {
        int index;
        // Option names must be written in full, unlike the -when values and the subcommand names,
        // which may be shortened.
        if (Tcl_GetIndexFromObj(interp, objv[i], genOptions, "option", TCL_EXACT, &index) !=
            TCL_OK) {
            return TCL_ERROR;
        }
        const char *opt = genOptions[index];
        // Tested after the name lookup, so an unknown option is reported as such even when its
        // value is missing too.
        if (i + 1 >= objc) {
            return ZuError(interp, {"ZU", "EVENT", "MISSING_VALUE"}, "value for \"%s\" missing",
                           opt);
        }
        Tcl_Obj *valueObj = objv[i + 1];
        // Each case clears ok if the option does not suit the event, and the shared test after the
        // switch reports it. The value is not parsed in that case, so the wrong option is reported
        // rather than a bad value.
        bool ok = true;  // the option applies to this event type
        int number;
        Window id;
        switch (index) {
        case EVENT_WHEN: {
            int when;
            if (Tcl_GetIndexFromObj(interp, valueObj, whenNames, "position", 0, &when) != TCL_OK) {
                return TCL_ERROR;
            }
            synch = (when == 0);
            // For "now" the position computed here has no effect, since synch sends the event past
            // the queue.
            position = (when == 1) ? TCL_QUEUE_TAIL : (when == 2) ? TCL_QUEUE_HEAD : TCL_QUEUE_MARK;
            break;
        }
        case EVENT_ABOVE:
            if (!(ok = cat & ZU_EV_CONFIG)) break;
            if (GetWindowId(interp, mainWin, valueObj, &id) != TCL_OK) return TCL_ERROR;
            e->xconfigure.above = id;
            break;
        case EVENT_BORDER:
            if (!(ok = cat & (ZU_EV_CREATE | ZU_EV_CONFIG))) break;
            if (GetDistance(interp, winPtr, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_CREATE)
                e->xcreatewindow.border_width = number;
            else
                e->xconfigure.border_width = number;
            break;
        case EVENT_BUTTON:
            if (!(ok = cat & ZU_EV_BUTTON)) break;
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            e->xbutton.button = static_cast<unsigned int>(number);
            break;
        case EVENT_COUNT:
            if (!(ok = cat & ZU_EV_EXPOSE)) break;
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            e->xexpose.count = number;
            break;
        case EVENT_DATA:
            if (!(ok = cat & ZU_EV_VIRTUAL)) break;
            // Only noted here; the reference is taken after the loop, so an error in a later
            // option leaves no count to undo.
            userData = valueObj;
            break;
        case EVENT_DELTA:
            if (!(ok = pat.eventType == ZU_MOUSE_WHEEL_EVENT)) break;
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            // The wheel has no field of its own, so the delta travels as the bit pattern of the
            // keycode: -120 is stored as 4294967176 and must be read back as signed.
            e->xkey.keycode = static_cast<unsigned int>(number);
            break;
        case EVENT_DETAIL:
            if (!(ok = cat & (ZU_EV_FOCUS | ZU_EV_CROSSING))) break;
            // GetNamed leaves number alone on failure, so the event is changed only after a valid
            // name.
            if (GetNamed(interp, valueObj, zuNotifyDetail, "detail", &number) != TCL_OK) {
                return TCL_ERROR;
            }
            if (cat & ZU_EV_FOCUS)
                e->xfocus.detail = number;
            else
                e->xcrossing.detail = number;
            break;
        case EVENT_FOCUS:
            if (!(ok = cat & ZU_EV_CROSSING)) break;
            if (Tcl_GetBooleanFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            e->xcrossing.focus = number;
            break;
        case EVENT_HEIGHT:
            if (!(ok = cat & (ZU_EV_EXPOSE | ZU_EV_CONFIG))) break;
            if (GetDistance(interp, winPtr, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_EXPOSE)
                e->xexpose.height = number;
            else
                e->xconfigure.height = number;
            break;
        case EVENT_KEYCODE:
            if (!(ok = realKey)) break;
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            e->xkey.keycode = static_cast<unsigned int>(number);
            break;
        case EVENT_KEYSYM: {
            if (!(ok = realKey)) break;
            const char *symName = Tcl_GetString(valueObj);
            KeySym sym = XStringToKeysym(symName);
            if (sym == NoSymbol) {
                return ZuError(interp, {"ZU", "LOOKUP", "KEYSYM"}, "unknown keysym \"%s\"",
                               symName);
            }
            // Finds the keycode for this window's display; the call also works on the state, so a
            // -state that should win has to come after -keysym.
            ZupSetKeycodeAndState(ZuHandle(winPtr), sym, e);
            // X keycodes start at 8, so 0 can mean that no key of the current keyboard produces
            // the symbol.
            if (e->xkey.keycode == 0) {
                return ZuError(interp, {"ZU", "LOOKUP", "KEYCODE"}, "no keycode for keysym \"%s\"",
                               symName);
            }
            break;
        }
        case EVENT_MODE:
            if (!(ok = cat & (ZU_EV_CROSSING | ZU_EV_FOCUS))) break;
            if (GetNamed(interp, valueObj, zuNotifyMode, "mode", &number) != TCL_OK)
                return TCL_ERROR;
            if (cat & ZU_EV_FOCUS)
                e->xfocus.mode = number;
            else
                e->xcrossing.mode = number;
            break;
        case EVENT_OVERRIDE:
            if (!(ok = cat & (ZU_EV_CREATE | ZU_EV_MAP | ZU_EV_REPARENT | ZU_EV_CONFIG))) break;
            if (Tcl_GetBooleanFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_CREATE)
                e->xcreatewindow.override_redirect = number;
            else if (cat & ZU_EV_MAP)
                e->xmap.override_redirect = number;
            else if (cat & ZU_EV_REPARENT)
                e->xreparent.override_redirect = number;
            else
                e->xconfigure.override_redirect = number;
            break;
        case EVENT_PLACE:
            if (!(ok = cat & ZU_EV_CIRC)) break;
            if (GetNamed(interp, valueObj, zuCirculatePlace, "place", &number) != TCL_OK) {
                return TCL_ERROR;
            }
            e->xcirculate.place = number;
            break;
        case EVENT_ROOT:
            if (!(ok = cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING)) break;
            if (GetWindowId(interp, mainWin, valueObj, &id) != TCL_OK) return TCL_ERROR;
            // The key, button, motion and crossing structures agree from root up to y_root, so the
            // key member can set these fields for the whole group.
            e->xkey.root = id;
            break;
        case EVENT_ROOTX:
        case EVENT_ROOTY:
            if (!(ok = cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING)) break;
            if (GetDistance(interp, winPtr, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (index == EVENT_ROOTX)
                e->xkey.x_root = number;
            else
                e->xkey.y_root = number;
            break;
        case EVENT_SEND: {
            const char *v = Tcl_GetString(valueObj);
            // A number is kept as it is, so "-sendevent 5" stores 5, while words such as "true"
            // are read as booleans and store 1. Without this split a number would be reduced to 0
            // or 1.
            if (isdigit(static_cast<unsigned char>(v[0]))) {
                if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            } else if (Tcl_GetBooleanFromObj(interp, valueObj, &number) != TCL_OK) {
                return TCL_ERROR;
            }
            e->xany.send_event = number;
            break;
        }
        case EVENT_SERIAL:
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            e->xany.serial = static_cast<unsigned long>(number);
            break;
        case EVENT_STATE:
            if (cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING) {
                if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
                // The shared layout ends before state: a crossing event has mode, detail and focus
                // first, so it needs its own member here.
                if (cat & ZU_EV_CROSSING)
                    e->xcrossing.state = static_cast<unsigned int>(number);
                else
                    e->xkey.state = static_cast<unsigned int>(number);
            } else if (cat & ZU_EV_VISIBILITY) {
                if (GetNamed(interp, valueObj, zuVisibilityState, "state", &number) != TCL_OK) {
                    return TCL_ERROR;
                }
                e->xvisibility.state = number;
            } else {
                ok = false;
            }
            break;
        case EVENT_SUBWINDOW:
            if (!(ok = cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING)) break;
            if (GetWindowId(interp, mainWin, valueObj, &id) != TCL_OK) return TCL_ERROR;
            e->xkey.subwindow = id;
            break;
        case EVENT_TIME:
            if (!(ok = cat & (ZU_EV_KEY_BUTTON_MOTION_CROSSING | ZU_EV_PROP))) break;
            if (Tcl_GetIntFromObj(interp, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_PROP)
                e->xproperty.time = static_cast<Time>(static_cast<unsigned>(number));
            else if (cat & ZU_EV_CROSSING)
                e->xcrossing.time = static_cast<Time>(static_cast<unsigned>(number));
            else
                e->xkey.time = static_cast<Time>(static_cast<unsigned>(number));
            break;
        case EVENT_WARP:
            if (!(ok = cat & ZU_EV_KEY_BUTTON_MOTION_VIRTUAL)) break;
            // Just recorded here; the pointer is moved from an idle call, after the event has been
            // handled or queued.
            if (Tcl_GetBooleanFromObj(interp, valueObj, &warp) != TCL_OK) return TCL_ERROR;
            break;
        case EVENT_WIDTH:
            if (!(ok = cat & (ZU_EV_EXPOSE | ZU_EV_CREATE | ZU_EV_CONFIG))) break;
            if (GetDistance(interp, winPtr, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_EXPOSE)
                e->xexpose.width = number;
            else if (cat & ZU_EV_CREATE)
                e->xcreatewindow.width = number;
            else
                e->xconfigure.width = number;
            break;
        case EVENT_WINDOW:
            if (!(ok = cat & (ZU_EV_CREATE | ZU_EV_UNMAP | ZU_EV_MAP | ZU_EV_REPARENT |
                              ZU_EV_CONFIG | ZU_EV_GRAVITY | ZU_EV_CIRC))) {
                break;
            }
            if (GetWindowId(interp, mainWin, valueObj, &id) != TCL_OK) return TCL_ERROR;
            // Uses the same shared offset as the default set above the loop.
            e->xcreatewindow.window = id;
            break;
        case EVENT_X:
        case EVENT_Y: {
            bool isX = (index == EVENT_X);
            if (!(ok = cat & (ZU_EV_KEY_BUTTON_MOTION_CROSSING | ZU_EV_EXPOSE | ZU_EV_CREATE |
                              ZU_EV_CONFIG | ZU_EV_GRAVITY | ZU_EV_REPARENT)))
                break;
            if (GetDistance(interp, winPtr, valueObj, &number) != TCL_OK) return TCL_ERROR;
            if (cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING) {
                int rx, ry;
                // Root coordinates follow from the window's origin: with the origin at 300 across,
                // "-x 10" gives x_root 310. A root value set earlier is kept, and a later -rootx
                // overwrites the derived one, so both orders work.
                Zu_GetRootCoords(ZuHandle(winPtr), &rx, &ry);
                if (isX) {
                    e->xkey.x = number;
                    if (e->xkey.x_root == -1) e->xkey.x_root = rx + number;
                } else {
                    e->xkey.y = number;
                    if (e->xkey.y_root == -1) e->xkey.y_root = ry + number;
                }
            } else if (cat & ZU_EV_EXPOSE) {
                (isX ? e->xexpose.x : e->xexpose.y) = number;
            } else if (cat & ZU_EV_CREATE) {
                (isX ? e->xcreatewindow.x : e->xcreatewindow.y) = number;
            } else if (cat & ZU_EV_CONFIG) {
                (isX ? e->xconfigure.x : e->xconfigure.y) = number;
            } else if (cat & ZU_EV_GRAVITY) {
                (isX ? e->xgravity.x : e->xgravity.y) = number;
            } else {
                (isX ? e->xreparent.x : e->xreparent.y) = number;
            }
            break;
        }
        }
        if (!ok) {
            return ZuError(interp, {"ZU", "EVENT", "BAD_OPTION"},
                           "%s event doesn't accept \"%s\" option", eventName, opt);
        }
    }

    // A window not yet created on the server has nothing to receive it.
    if (e->xany.window == None) return TCL_OK;
    // Reached after the last early return, so the reference cannot leak. The event needs its own
    // because a queued one may be handled after the command's arguments are released.
    if (userData != nullptr) {
        Tcl_IncrRefCount(userData);
        event.virt.user_data = userData;
    }
    if (synch) {
        // Bindings run inside this call, before the command returns, and may execute arbitrary
        // scripts.
        Zu_HandleEvent(e);
    } else {
        Zu_QueueWindowEvent(e, position);
    }
    if (warp && !(winPtr->flags & ZU_WF_DEAD) && (winPtr->flags & ZU_WF_MAPPED)) {
        ZuDisplay *dispPtr = winPtr->dispPtr;
        // A warp still waiting for its idle call is replaced by this one, so the references it
        // held are given up first.
        if (dispPtr->warpWindow) Tcl_Release(ZuWin(dispPtr->warpWindow));
        if (dispPtr->warpMainwin) Tcl_Release(ZuWin(dispPtr->warpMainwin));
        // The empty window name warps relative to the root window.
        dispPtr->warpWindow = useRoot ? nullptr : ZuHandle(winPtr);
        // Preserved until DoWarp has run, since the script may destroy the window before the
        // process is idle.
        if (!useRoot) Tcl_Preserve(winPtr);
        dispPtr->warpMainwin = mainWin;
        Tcl_Preserve(mainWinPtr);
        // The target is the event's position relative to the window, or to the root for the empty
        // name.
        dispPtr->warpX = e->xkey.x;
        dispPtr->warpY = e->xkey.y;
        // At most one idle call is pending per display. Two warps before the process is idle lead
        // to one move, to the second target.
        if (!(dispPtr->flags & ZU_DISPLAY_IN_WARP)) {
            dispPtr->flags |= ZU_DISPLAY_IN_WARP;
            Tcl_DoWhenIdle(DoWarp, dispPtr);
        }
    }
    // Scripts run by the bindings may have left a result; the command's own result is empty.
    Tcl_ResetResult(interp);
    return TCL_OK;
}

}  // namespace

// Checks the argument count of each subcommand itself and passes the rest on; HandleEventGenerate
// gets the arguments from the window on, so its objv[0] is the window.
int Zu_EventObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *mainWinPtr = static_cast<ZuWindow *>(clientData);
    static const char *const subcommands[] = {"add", "delete", "generate", "info", nullptr};
    enum { EVENT_ADD, EVENT_DELETE, EVENT_GENERATE, EVENT_INFO };
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuVirtualEventTable *vetPtr = VirtualTable(mainWinPtr);
    // Besides protecting the table users, this check lets HandleEventGenerate use the binding data
    // without testing it again.
    if (vetPtr == nullptr) {
        return ZuError(interp, {"ZU", "APPLICATION_GONE"}, "application has been destroyed");
    }
    switch (index) {
    case EVENT_ADD: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "virtual sequence ?sequence ...?");
            return TCL_ERROR;
        }
        const char *name = Tcl_GetString(objv[2]);
        // Sequences are added one by one. If one is faulty the command stops with its error, and
        // those before it stay defined.
        for (int i = 3; i < objc; i++) {
            if (ZuCreateVirtualEvent(interp, vetPtr, name, Tcl_GetString(objv[i])) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        return TCL_OK;
    }
    case EVENT_DELETE: {
        if (objc < 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "virtual ?sequence ...?");
            return TCL_ERROR;
        }
        const char *name = Tcl_GetString(objv[2]);
        // Without a sequence the null argument stands for the whole virtual event; otherwise the
        // named sequences are removed in turn, up to the first failure.
        if (objc == 3) return ZuDeleteVirtualEvent(interp, vetPtr, name, nullptr);
        for (int i = 3; i < objc; i++) {
            if (ZuDeleteVirtualEvent(interp, vetPtr, name, Tcl_GetString(objv[i])) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        return TCL_OK;
    }
    case EVENT_GENERATE:
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window event ?-option value ...?");
            return TCL_ERROR;
        }
        return HandleEventGenerate(interp, mainWinPtr, objc - 2, objv + 2);
    case EVENT_INFO:
        if (objc == 2) {
            ZuGetAllVirtualEvents(interp, vetPtr);
            return TCL_OK;
        }
        if (objc == 3) {
            // Called for its check alone: it rejects a malformed virtual event name and leaves the
            // message, before the listing looks it up.
            if (ZuGetVirtualEventUid(interp, Tcl_GetString(objv[2])) == nullptr) return TCL_ERROR;
            ZuGetVirtualEvent(interp, vetPtr, objv[2]);
            return TCL_OK;
        }
        Tcl_WrongNumArgs(interp, 2, objv, "?virtual?");
        return TCL_ERROR;
    }
    return TCL_OK;
}
