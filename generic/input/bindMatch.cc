// bindMatch.cc -- dispatching one event through a binding table: the ring
// of recent events, matching sequences against it, choosing the most
// specific binding of each object (binding tag), and running the chosen
// scripts with break and continue.

#include "zuInt.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Where an event keeps its state, root position and time, if it has them.
unsigned int EventState(const XEvent *e) {
    unsigned cat = ZuEventCategory(e->type);
    if (cat & ZU_EV_KEY_BUTTON_MOTION_VIRTUAL) return e->xkey.state;
    if (cat & ZU_EV_CROSSING) return e->xcrossing.state;
    return 0;
}

bool IsPointerLike(const XEvent *e) {
    return ZuEventCategory(e->type) & ZU_EV_KEY_BUTTON_MOTION_CROSSING;
}

// The window an event happened on, for "all events of a sequence on one
// window": a CreateNotify counts for its parent.
Window EventWindow(const XEvent *e) {
    return e->type == CreateNotify ? e->xcreatewindow.parent : e->xany.window;
}

bool IsKeyEvent(int type) { return type == KeyPress || type == KeyRelease; }
bool IsButtonEvent(int type) { return type == ButtonPress || type == ButtonRelease; }

// IsBetter --
//   Whether a newly matched sequence is more specific than the best so far:
//   more patterns win; then, pattern by pattern, a detail beats none and a
//   superset of modifiers beats a subset. Complete ties keep the old one.
bool IsBetter(const ZuPatSeq *newPtr, const ZuPatSeq *bestPtr) {
    if (bestPtr == nullptr) return true;
    if (newPtr->numPats != bestPtr->numPats) return newPtr->numPats > bestPtr->numPats;
    for (int i = 0; i < newPtr->numPats; i++) {
        const ZuPattern &n = newPtr->pats[i], &b = bestPtr->pats[i];
        bool nd = n.detail.clientData != nullptr, bd = b.detail.clientData != nullptr;
        if (nd != bd) return nd;
        if (n.needMods != b.needMods) {
            if ((n.needMods & b.needMods) == b.needMods) return true;
            if ((n.needMods & b.needMods) == n.needMods) return false;
        }
    }
    return false;
}

// MatchOne --
//   Whether a sequence matches the newest events of the ring.
bool MatchOne(ZuDisplay *dispPtr, Zu_BindingTable table, const ZuPatSeq *psPtr) {
    const XEvent *newest = &table->eventRing[table->curEvent];
    Window window = EventWindow(newest);
    int idx = table->curEvent;
    int patCount = psPtr->numPats;
    const ZuPattern *patPtr = psPtr->pats;
    for (int ringCount = ZU_EVENT_BUFFER_SIZE; patCount > 0; ringCount--) {
        if (ringCount <= 0) return false;
        const XEvent *e = &table->eventRing[idx];
        const ZuDetail &detail = table->detailRing[idx];
        idx = (idx == 0) ? ZU_EVENT_BUFFER_SIZE - 1 : idx - 1;
        if (e->type != patPtr->eventType) {
            // Button presses interrupt key sequences and keys (other than
            // modifiers) interrupt button sequences; all else is skipped.
            if (IsKeyEvent(patPtr->eventType) && IsButtonEvent(e->type)) return false;
            if (IsButtonEvent(patPtr->eventType) && IsKeyEvent(e->type) &&
                !ZuIsModifierKeycode(dispPtr, e->xkey.keycode)) {
                return false;
            }
            continue;
        }
        if (EventWindow(e) != window) return false;
        if (patPtr->detail.clientData != nullptr &&
            patPtr->detail.clientData != detail.clientData) {
            if (e->type == KeyPress && ZuIsModifierKeycode(dispPtr, e->xkey.keycode)) continue;
            return false;
        }
        if (patPtr->needMods != 0) {
            unsigned long need = patPtr->needMods;
            unsigned long state = EventState(e);
            if ((need & ZU_META_MASK) && dispPtr->metaModMask) {
                need = (need & ~ZU_META_MASK) | dispPtr->metaModMask;
                if (state & ZU_META_MASK) state = (state & ~ZU_META_MASK) | dispPtr->metaModMask;
            }
            if ((need & ZU_ALT_MASK) && dispPtr->altModMask) {
                need = (need & ~ZU_ALT_MASK) | dispPtr->altModMask;
                if (state & ZU_ALT_MASK) state = (state & ~ZU_ALT_MASK) | dispPtr->altModMask;
            }
            if ((need & ~state) != 0) return false;
        }
        if ((psPtr->flags & ZU_PAT_NEARBY) && e != newest) {
            // Multi-clicks: close in space (5 pixels) and time (500 ms).
            if (!IsPointerLike(e) || !IsPointerLike(newest)) return false;
            if (std::abs(newest->xkey.x_root - e->xkey.x_root) > 5 ||
                std::abs(newest->xkey.y_root - e->xkey.y_root) > 5) {
                return false;
            }
            // X times are 32-bit milliseconds that wrap around.
            auto age = static_cast<uint32_t>(newest->xkey.time - e->xkey.time);
            if (age > 500) return false;
        }
        patPtr++;
        patCount--;
    }
    return true;
}

// MatchPatterns --
//   Walks a hash chain of sequences and keeps the most specific match in
//   *bestPtrPtr, with the sequence whose script would run in *sourcePtrPtr.
//   For the virtual-event table (objectPtr given), a match counts only when
//   the object binds one of the virtual events the sequence defines.
void MatchPatterns(ZuDisplay *dispPtr, Zu_BindingTable table, ZuPatSeq *psPtr,
                   ZuPatSeq **bestPtrPtr, ClientData *objectPtr, ZuPatSeq **sourcePtrPtr,
                   Tcl_HashTable *nameTablePtr = nullptr) {
    for (; psPtr; psPtr = psPtr->nextSeqPtr) {
        if (!MatchOne(dispPtr, table, psPtr)) continue;
        ZuPatSeq *sourcePtr = psPtr;
        if (objectPtr != nullptr) {
            sourcePtr = nullptr;
            if (psPtr->voPtr == nullptr) continue;
            for (Tcl_HashEntry *vhPtr : psPtr->voPtr->owners) {
                ZuPatternTableKey key;
                memset(&key, 0, sizeof key);
                key.object = *objectPtr;
                key.type = ZU_VIRTUAL_EVENT;
                key.detail.name = static_cast<Zu_Uid>(Tcl_GetHashKey(nameTablePtr, vhPtr));
                Tcl_HashEntry *h =
                    Tcl_FindHashEntry(&table->patternTable, reinterpret_cast<char *>(&key));
                if (h == nullptr) continue;
                auto *vps = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h));
                if (vps->numPats != 1 || vps->nextSeqPtr != nullptr) {
                    Tcl_Panic("MatchPattern: badly constructed virtual event");
                }
                sourcePtr = vps;
                break;
            }
            if (sourcePtr == nullptr) continue;
        }
        if (IsBetter(psPtr, *bestPtrPtr)) {
            *bestPtrPtr = psPtr;
            *sourcePtrPtr = sourcePtr;
        }
    }
}

ZuPatSeq *Lookup(Tcl_HashTable *tablePtr, ClientData object, int type, ClientData detail) {
    ZuPatternTableKey key;
    memset(&key, 0, sizeof key);
    key.object = object;
    key.type = type;
    key.detail.clientData = detail;
    Tcl_HashEntry *h = Tcl_FindHashEntry(tablePtr, reinterpret_cast<char *>(&key));
    return h ? static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)) : nullptr;
}

// ChangeScreen --
//   Makes the event's screen the application's current one and tells the
//   script library.
void ChangeScreen(Tcl_Interp *interp, ZuDisplay *dispPtr, int screenIndex) {
    std::string cmd =
        ZuFormat("::zu::ScreenChanged %s.%d", dispPtr->name ? dispPtr->name : "", screenIndex);
    int code = Tcl_EvalEx(interp, cmd.c_str(), -1, TCL_EVAL_GLOBAL);
    if (code != TCL_OK) {
        Tcl_AddErrorInfo(interp, "\n    (changing screen in event binding)");
        Tcl_BackgroundException(interp, code);
    }
}

// Scripts without % substitutions run from a value kept with the binding,
// so that they stay compiled between events.
Tcl_Obj *ScriptFor(ZuPatSeq *psPtr, ZuWindow *winPtr, XEvent *eventPtr, KeySym keySym) {
    if (strchr(psPtr->script, '%') == nullptr) {
        if (psPtr->scriptObj == nullptr) {
            psPtr->scriptObj = Tcl_NewStringObj(psPtr->script, -1);
            Tcl_IncrRefCount(psPtr->scriptObj);
        }
        Tcl_IncrRefCount(psPtr->scriptObj);
        return psPtr->scriptObj;
    }
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    ZuExpandPercents(winPtr, psPtr->script, eventPtr, keySym, &ds);
    Tcl_Obj *obj = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    Tcl_IncrRefCount(obj);
    return obj;
}

}  // namespace

bool ZuIsModifierKeycode(ZuDisplay *dispPtr, unsigned int keycode) {
    for (int i = 0; i < dispPtr->numModKeyCodes; i++) {
        if (dispPtr->modKeyCodes[i] == keycode) return true;
    }
    return false;
}

extern "C" void Zu_BindEvent(Zu_BindingTable table, XEvent *eventPtr, Zu_Window zuwin,
                             int numObjects, ClientData *objects) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr == nullptr || winPtr->pathName == nullptr || winPtr->mainPtr == nullptr) return;
    int type = eventPtr->type;
    if (type < 0 || type >= ZU_LASTEVENT) return;
    if ((type == EnterNotify || type == LeaveNotify) &&
        eventPtr->xcrossing.detail == NotifyInferior) {
        return;
    }
    if ((type == FocusIn || type == FocusOut) && eventPtr->xfocus.detail == NotifyInferior) return;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    if (dispPtr->bindInfoStale) ZupInitKeymapInfo(dispPtr);

    // Remember the event. Motion compresses; auto-repeat of a held modifier
    // key (release and press of the same key) collapses into one press.
    int cur = table->curEvent;
    XEvent *ringPtr = &table->eventRing[cur];
    int prev = (cur == 0) ? ZU_EVENT_BUFFER_SIZE - 1 : cur - 1;
    if (type == MotionNotify && ringPtr->type == MotionNotify) {
        // overwrite in place
    } else if (type == KeyPress && ZuIsModifierKeycode(dispPtr, eventPtr->xkey.keycode) &&
               ringPtr->type == KeyRelease && ringPtr->xkey.keycode == eventPtr->xkey.keycode &&
               table->eventRing[prev].type == KeyPress &&
               table->eventRing[prev].xkey.keycode == eventPtr->xkey.keycode) {
        ringPtr->type = -1;
        cur = prev;
    } else {
        cur = (cur + 1) % ZU_EVENT_BUFFER_SIZE;
    }
    table->curEvent = cur;
    table->eventRing[cur] = *eventPtr;
    ZuDetail detail;
    detail.clientData = nullptr;
    unsigned cat = ZuEventCategory(type);
    if ((cat & ZU_EV_KEY) && type != ZU_MOUSE_WHEEL_EVENT) {
        detail.keySym = ZupGetKeySym(dispPtr, eventPtr);
    } else if (cat & ZU_EV_BUTTON) {
        detail.button = static_cast<int>(eventPtr->xbutton.button);
    } else if (cat & ZU_EV_VIRTUAL) {
        detail.name = reinterpret_cast<ZuVirtualEvent *>(eventPtr)->name;
    }
    table->detailRing[cur] = detail;

    // The virtual-event sequences that could end with this event.
    ZuBindInfo_ *bindInfoPtr = winPtr->mainPtr->bindInfo;
    uint64_t bound = table->boundTypes;
    if (bindInfoPtr) bound |= bindInfoPtr->virtualEventTable.boundTypes;
    if (numObjects == 0 || !(bound & ZuTypeBit(type))) return;
    ZuPatSeq *vMatchDetail = nullptr, *vMatchNoDetail = nullptr;
    Tcl_HashTable *nameTablePtr = nullptr;
    if (bindInfoPtr) {
        nameTablePtr = &bindInfoPtr->virtualEventTable.nameTable;
        Tcl_HashTable *vt = &bindInfoPtr->virtualEventTable.patternTable;
        vMatchDetail = Lookup(vt, nullptr, type, detail.clientData);
        if (detail.clientData != nullptr) vMatchNoDetail = Lookup(vt, nullptr, type, nullptr);
    }

    KeySym keySym = (cat & ZU_EV_KEY) ? detail.keySym : NoSymbol;
    // One script at most per object; a few fit without allocation.
    Tcl_Obj *fixed[20];
    std::vector<Tcl_Obj *> grown;
    Tcl_Obj **scripts = fixed;
    if (numObjects > 20) {
        grown.resize(static_cast<size_t>(numObjects));
        scripts = grown.data();
    }
    size_t numScripts = 0;
    for (int i = 0; i < numObjects; i++) {
        ClientData object = objects[i];
        if (object == nullptr) continue;
        ZuPatSeq *bestPtr = nullptr, *sourcePtr = nullptr;
        MatchPatterns(dispPtr, table, Lookup(&table->patternTable, object, type, detail.clientData),
                      &bestPtr, nullptr, &sourcePtr);
        MatchPatterns(dispPtr, table, vMatchDetail, &bestPtr, &object, &sourcePtr, nameTablePtr);
        if (bestPtr == nullptr && detail.clientData != nullptr) {
            MatchPatterns(dispPtr, table, Lookup(&table->patternTable, object, type, nullptr),
                          &bestPtr, nullptr, &sourcePtr);
            MatchPatterns(dispPtr, table, vMatchNoDetail, &bestPtr, &object, &sourcePtr,
                          nameTablePtr);
        }
        if (sourcePtr != nullptr && sourcePtr->script != nullptr) {
            scripts[numScripts++] = ScriptFor(sourcePtr, winPtr, eventPtr, keySym);
        }
    }
    if (numScripts == 0) return;

    Tcl_Interp *interp = table->interp;
    ZuPreserved keepInfo(bindInfoPtr);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    ZuDisplay *oldDispPtr = nullptr;
    int oldScreen = -1;
    if (bindInfoPtr && !bindInfoPtr->deleted) {
        ZuScreenInfo &si = bindInfoPtr->screenInfo;
        oldDispPtr = si.curDispPtr;
        oldScreen = si.curScreenIndex;
        if (si.curDispPtr != dispPtr || si.curScreenIndex != winPtr->screenNum) {
            si.curDispPtr = dispPtr;
            si.curScreenIndex = winPtr->screenNum;
            ChangeScreen(interp, dispPtr, winPtr->screenNum);
        }
    }
    size_t n = 0;
    for (; n < numScripts; n++) {
        if (bindInfoPtr && !bindInfoPtr->deleted) bindInfoPtr->screenInfo.bindingDepth++;
        // break and continue are the script's answers, even when the event
        // loop runs the binding outside of any command.
        Tcl_AllowExceptions(interp);
        int code = Tcl_EvalObjEx(interp, scripts[n], TCL_EVAL_GLOBAL);
        if (bindInfoPtr && !bindInfoPtr->deleted) bindInfoPtr->screenInfo.bindingDepth--;
        Tcl_DecrRefCount(scripts[n]);
        // return ends a script early as at the top of the event loop.
        if (code == TCL_OK || code == TCL_CONTINUE || code == TCL_RETURN) continue;
        if (code != TCL_BREAK) {
            Tcl_AddErrorInfo(interp, "\n    (command bound to event)");
            Tcl_BackgroundException(interp, code);
        }
        n++;
        break;
    }
    for (; n < numScripts; n++) Tcl_DecrRefCount(scripts[n]);
    if (bindInfoPtr && !bindInfoPtr->deleted) {
        ZuScreenInfo &si = bindInfoPtr->screenInfo;
        if (si.bindingDepth > 0 && oldDispPtr != nullptr &&
            (si.curDispPtr != oldDispPtr || si.curScreenIndex != oldScreen)) {
            // An outer binding is still running on the previous screen.
            si.curDispPtr = oldDispPtr;
            si.curScreenIndex = oldScreen;
            ChangeScreen(interp, oldDispPtr, oldScreen);
        }
    }
    Tcl_RestoreInterpState(interp, state);
}
