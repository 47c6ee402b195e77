// selHandlers.cc -- selection handlers: the per-window table of producers
// by (selection, target), script handlers, the in-progress stack that lets
// a caller notice a handler deleted under it, and the targets every owner
// answers without a handler (TARGETS, TIMESTAMP, ZU_APPLICATION, ZU_WINDOW).
//
// Handler calls may run scripts, and scripts may replace or delete the
// handler being called: a handler record is never freed while a call names
// it without clearing that call's reference first, and a script handler's
// record is freed through Tcl's deferred free.

#include "zuInt.h"

namespace {

struct SelThreadData {
    ZuSelInProgress *pendingPtr;
};
Tcl_ThreadDataKey selDataKey;

SelThreadData *Data() {
    return static_cast<SelThreadData *>(Tcl_GetThreadData(&selDataKey, sizeof(SelThreadData)));
}

// Client data of a script handler: the command text lives in the same
// allocation, after the record.
struct CommandInfo {
    Tcl_Interp *interp;  // NULL once the handler is deleted
    int cmdLength;
    int charOffset;  // characters already delivered
    int byteOffset;  // bytes already delivered
    char buffer[3];  // tail bytes of a character cut at a piece boundary
    char command[1];
};

int HandleTclCommand(ClientData clientData, int offset, char *buffer, int maxBytes);

CommandInfo *NewCommandInfo(Tcl_Interp *interp, const char *command, int length) {
    auto *cmdInfo = reinterpret_cast<CommandInfo *>(
        Tcl_Alloc(static_cast<unsigned>(sizeof(CommandInfo) + static_cast<size_t>(length))));
    cmdInfo->interp = interp;
    cmdInfo->cmdLength = length;
    cmdInfo->charOffset = 0;
    cmdInfo->byteOffset = 0;
    cmdInfo->buffer[0] = '\0';
    memcpy(cmdInfo->command, command, static_cast<size_t>(length));
    cmdInfo->command[length] = '\0';
    return cmdInfo;
}

// ForgetCalls --
//   Clears every in-progress reference to a handler record.
void ForgetCalls(ZuSelHandler *selPtr) {
    for (ZuSelInProgress *ip = Data()->pendingPtr; ip; ip = ip->nextPtr) {
        if (ip->selPtr == selPtr) ip->selPtr = nullptr;
    }
}

// RetireProducer --
//   A handler's producer stops serving: calls under way learn it, and a
//   script handler's record is freed once no call holds it.
void RetireProducer(ZuSelHandler *selPtr) {
    ForgetCalls(selPtr);
    if (selPtr->proc == HandleTclCommand) {
        auto *cmdInfo = static_cast<CommandInfo *>(selPtr->clientData);
        cmdInfo->interp = nullptr;
        Tcl_EventuallyFree(cmdInfo, TCL_DYNAMIC);
    }
    selPtr->proc = nullptr;
    selPtr->clientData = nullptr;
}

// Unlink --
//   Removes a handler record from its window's list, retires and frees it.
void Unlink(ZuWindow *winPtr, ZuSelHandler *selPtr) {
    ZuSelHandler **pp = winPtr->extra ? &winPtr->extra->selHandlerList : nullptr;
    for (; pp && *pp; pp = &(*pp)->nextPtr) {
        if (*pp == selPtr) {
            *pp = selPtr->nextPtr;
            break;
        }
    }
    RetireProducer(selPtr);
    ZuFree(selPtr);
}

// AutoTwin --
//   The UTF8_STRING handler made along with the window's STRING handler
//   for the selection, if there is one.
ZuSelHandler *AutoTwin(ZuWindow *winPtr, Atom selection) {
    ZuSelHandler *twin = ZuSelFindHandler(winPtr, selection, winPtr->dispPtr->utf8Atom);
    return (twin && twin->autoTwin) ? twin : nullptr;
}

// CopyScript --
//   A private copy of a script handler's record, for its UTF8_STRING twin.
ClientData CopyScript(ClientData clientData) {
    auto *src = static_cast<CommandInfo *>(clientData);
    return NewCommandInfo(src->interp, src->command, src->cmdLength);
}

void Fill(ZuSelHandler *selPtr, Atom selection, Atom target, Zu_SelectionProc *proc,
          ClientData clientData, Atom format) {
    selPtr->selection = selection;
    selPtr->target = target;
    selPtr->format = format;
    selPtr->proc = proc;
    selPtr->clientData = clientData;
    selPtr->size = (format == XA_STRING) ? 8 : 32;
    selPtr->autoTwin = 0;
}

ZuSelHandler *Prepend(ZuWindow *winPtr) {
    auto *selPtr = ZuAlloc<ZuSelHandler>();
    memset(selPtr, 0, sizeof *selPtr);
    selPtr->nextPtr = ZU_EXTRA(winPtr, selHandlerList);
    ZuWinExtra(winPtr)->selHandlerList = selPtr;
    return selPtr;
}

// HandleTclCommand --
//   The producer of a script handler: runs "command charOffset room" and
//   copies as much of its result as fits. A character cut at the end of
//   the room counts as delivered; its remaining bytes are kept and start
//   the next piece, so the character offset and the byte offset stay in
//   step. Returns the byte count, or -1 when the script fails.
int HandleTclCommand(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *cmdInfo = static_cast<CommandInfo *>(clientData);
    Tcl_Interp *interp = cmdInfo->interp;
    if (interp == nullptr) return -1;
    ZuPreserved keepRecord(cmdInfo);
    ZuPreserved keepInterp(interp);

    int carried = 0;
    if (offset == cmdInfo->byteOffset) {
        carried = static_cast<int>(strlen(cmdInfo->buffer));
        if (carried > maxBytes) carried = maxBytes;
        memcpy(buffer, cmdInfo->buffer, static_cast<size_t>(carried));
        buffer += carried;
        maxBytes -= carried;
    } else {
        cmdInfo->byteOffset = 0;
        cmdInfo->charOffset = 0;
        cmdInfo->buffer[0] = '\0';
    }

    std::string script = ZuFormat("%s %d %d", cmdInfo->command, cmdInfo->charOffset, maxBytes);
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    int count;
    if (code == TCL_OK) {
        int length;
        const char *string = Tcl_GetStringFromObj(Tcl_GetObjResult(interp), &length);
        int copied = std::min(length, maxBytes);
        memcpy(buffer, string, static_cast<size_t>(copied));
        buffer[copied] = '\0';
        count = carried + copied;
        if (cmdInfo->interp != nullptr) {
            // The handler still exists: account for what was delivered.
            if (copied < length) {
                const char *p = string;
                int chars = 0;
                while (p < string + copied) {
                    p = Tcl_UtfNext(p);
                    chars++;
                }
                cmdInfo->charOffset += chars;
                size_t tail = static_cast<size_t>(p - (string + copied));
                if (tail > sizeof cmdInfo->buffer - 1) tail = sizeof cmdInfo->buffer - 1;
                memcpy(cmdInfo->buffer, string + copied, tail);
                cmdInfo->buffer[tail] = '\0';
            } else {
                cmdInfo->charOffset += Tcl_NumUtfChars(string, length);
                cmdInfo->buffer[0] = '\0';
            }
            cmdInfo->byteOffset += count;
        }
    } else {
        if (code == TCL_ERROR) {
            Tcl_AddErrorInfo(interp, "\n    (command handling selection)");
            Tcl_BackgroundException(interp, code);
        }
        count = -1;
    }
    Tcl_RestoreInterpState(interp, saved);
    return count;
}

}  // namespace

ZuSelInProgress *ZuSelGetInProgress() { return Data()->pendingPtr; }

void ZuSelSetInProgress(ZuSelInProgress *ip) { Data()->pendingPtr = ip; }

void ZuSelInit(Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (dispPtr->multipleAtom != None) return;
    dispPtr->multipleAtom = Zu_InternAtom(zuwin, "MULTIPLE");
    dispPtr->incrAtom = Zu_InternAtom(zuwin, "INCR");
    dispPtr->targetsAtom = Zu_InternAtom(zuwin, "TARGETS");
    dispPtr->timestampAtom = Zu_InternAtom(zuwin, "TIMESTAMP");
    dispPtr->textAtom = Zu_InternAtom(zuwin, "TEXT");
    dispPtr->compoundTextAtom = Zu_InternAtom(zuwin, "COMPOUND_TEXT");
    dispPtr->applicationAtom = Zu_InternAtom(zuwin, "ZU_APPLICATION");
    dispPtr->windowAtom = Zu_InternAtom(zuwin, "ZU_WINDOW");
    dispPtr->clipboardAtom = Zu_InternAtom(zuwin, "CLIPBOARD");
    dispPtr->utf8Atom = Zu_InternAtom(zuwin, "UTF8_STRING");
}

ZuSelHandler *ZuSelFindHandler(ZuWindow *winPtr, Atom selection, Atom target) {
    for (ZuSelHandler *s = ZU_EXTRA(winPtr, selHandlerList); s; s = s->nextPtr) {
        if (s->selection == selection && s->target == target) return s;
    }
    return nullptr;
}

// Zu_SelectionScriptHandler --
//   Makes a script handler's producer and client data for a command text.
void ZuSelScriptHandler(Tcl_Interp *interp, const char *command, int length,
                        Zu_SelectionProc **procPtr, ClientData *clientDataPtr) {
    *procPtr = HandleTclCommand;
    *clientDataPtr = NewCommandInfo(interp, command, length);
}

extern "C" void Zu_CreateSelHandler(Zu_Window zuwin, Atom selection, Atom target,
                                    Zu_SelectionProc *proc, ClientData clientData, Atom format) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuSelInit(zuwin);

    ZuSelHandler *selPtr = ZuSelFindHandler(winPtr, selection, target);
    if (selPtr != nullptr) {
        // Replacing: calls under way see the old producer as gone.
        RetireProducer(selPtr);
    } else {
        selPtr = Prepend(winPtr);
    }
    Fill(selPtr, selection, target, proc, clientData, format);

    if (target != XA_STRING || dispPtr->utf8Atom == None) return;
    // A STRING handler also answers UTF8_STRING, through a twin that goes
    // with it; a UTF8_STRING handler made on purpose is left alone.
    ZuSelHandler *twin = AutoTwin(winPtr, selection);
    if (twin != nullptr) {
        RetireProducer(twin);
    } else if (ZuSelFindHandler(winPtr, selection, dispPtr->utf8Atom) == nullptr) {
        twin = Prepend(winPtr);
    } else {
        return;
    }
    ClientData twinData = (proc == HandleTclCommand) ? CopyScript(clientData) : clientData;
    Fill(twin, selection, dispPtr->utf8Atom, proc, twinData, dispPtr->utf8Atom);
    twin->size = 8;
    twin->autoTwin = 1;
}

extern "C" void Zu_DeleteSelHandler(Zu_Window zuwin, Atom selection, Atom target) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuSelHandler *selPtr = ZuSelFindHandler(winPtr, selection, target);
    if (selPtr == nullptr) return;
    if (target == XA_STRING && winPtr->dispPtr->utf8Atom != None) {
        ZuSelHandler *twin = AutoTwin(winPtr, selection);
        if (twin != nullptr) Unlink(winPtr, twin);
    }
    Unlink(winPtr, selPtr);
}

void ZuSelDeadWindow(ZuWindow *winPtr) {
    while (ZU_EXTRA(winPtr, selHandlerList) != nullptr)
        Unlink(winPtr, ZU_EXTRA(winPtr, selHandlerList));

    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuSelectionInfo **pp = &dispPtr->selectionInfoPtr;
    while (*pp != nullptr) {
        ZuSelectionInfo *infoPtr = *pp;
        if (ZuWin(infoPtr->owner) != winPtr) {
            pp = &infoPtr->nextPtr;
            continue;
        }
        *pp = infoPtr->nextPtr;
        ZuSelFreeLostCommand(infoPtr->clearProc, infoPtr->clearData);
        ZuFree(infoPtr);
    }

    // The clipboard names the application that last cleared it; once that
    // application's main window goes, nobody may read the name through it.
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (mainPtr != nullptr && mainPtr->winPtr == winPtr) {
        for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
            if (d->clipboardAppPtr == mainPtr) d->clipboardAppPtr = nullptr;
        }
    }
}

int ZuSelDefaultSelection(ZuSelectionInfo *infoPtr, Atom target, char *buffer, int maxBytes,
                          Atom *typePtr) {
    ZuWindow *winPtr = ZuWin(infoPtr->owner);
    ZuDisplay *dispPtr = winPtr->dispPtr;

    if (target == dispPtr->timestampAtom) {
        if (maxBytes < 20) return -1;
        snprintf(buffer, static_cast<size_t>(maxBytes), "0x%x",
                 static_cast<unsigned>(infoPtr->time));
        *typePtr = XA_INTEGER;
        return static_cast<int>(strlen(buffer));
    }

    if (target == dispPtr->targetsAtom) {
        if (maxBytes < 50) return -1;
        Tcl_DString ds;
        Tcl_DStringInit(&ds);
        Tcl_DStringAppend(&ds, "MULTIPLE TARGETS TIMESTAMP ZU_APPLICATION ZU_WINDOW", -1);
        for (ZuSelHandler *s = ZU_EXTRA(winPtr, selHandlerList); s; s = s->nextPtr) {
            if (s->selection == infoPtr->selection && s->target != dispPtr->applicationAtom &&
                s->target != dispPtr->windowAtom) {
                const char *name = Zu_GetAtomName(infoPtr->owner, s->target);
                Tcl_DStringAppendElement(&ds, name);
            }
        }
        int length = Tcl_DStringLength(&ds);
        if (length >= maxBytes) {
            Tcl_DStringFree(&ds);
            return -1;
        }
        memcpy(buffer, Tcl_DStringValue(&ds), static_cast<size_t>(length) + 1);
        Tcl_DStringFree(&ds);
        *typePtr = XA_ATOM;
        return length;
    }

    const char *text = nullptr;
    if (target == dispPtr->applicationAtom) {
        if (winPtr->mainPtr != nullptr) text = ZuWindowName(winPtr->mainPtr->winPtr);
    } else if (target == dispPtr->windowAtom) {
        text = winPtr->pathName;
    }
    if (text == nullptr) return -1;
    int length = static_cast<int>(strlen(text));
    if (length > maxBytes) return -1;
    memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = '\0';
    *typePtr = XA_STRING;
    return length;
}
