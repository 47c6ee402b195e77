// xselGet.cc -- retrieving a selection from another X client: the request,
// the wait for the owner's SelectionNotify, the value read from the
// property and converted to the toolkit's strings, and INCR reception,
// where the owner sends the value piece by piece.
//
// The requestor is the display's clipboard window. Waits run the event
// loop, so scripts run meanwhile; five idle seconds end a wait.

#include "zuXselInt.h"

namespace {

struct ZuSelRetrievalInfo {
    Tcl_Interp *interp;
    ZuWindow *winPtr;  // requestor: the display's clipboard window
    Atom selection;
    Atom property;  // the selection atom itself
    Atom target;
    Zu_GetSelProc *proc;
    ClientData clientData;
    int result;  // -1 while pending, then the Tcl result code
    Tcl_TimerToken timeout;
    int idleTime;  // idle ticks since the last progress
    Tcl_EncodingState encState;
    int encFlags;
    std::string carried;  // input bytes of a character cut at a piece's end
    std::string text;     // conversion output, reused from piece to piece
    ZuProperty prop;      // property data, reused likewise
    ZuSelRetrievalInfo *nextPtr;
};

struct GetThreadData {
    ZuSelRetrievalInfo *pendingRetrievals;
};
Tcl_ThreadDataKey getDataKey;

GetThreadData *Data() {
    return static_cast<GetThreadData *>(Tcl_GetThreadData(&getDataKey, sizeof(GetThreadData)));
}

// SelTimeoutProc --
//   Once a second while a retrieval waits: five ticks without progress end
//   it with an error.
void SelTimeoutProc(ClientData clientData) {
    auto *retrPtr = static_cast<ZuSelRetrievalInfo *>(clientData);
    retrPtr->timeout = nullptr;
    if (retrPtr->result != -1) return;
    if (++retrPtr->idleTime >= 5) {
        ZuError(retrPtr->interp, {"ZU", "SELECTION", "IGNORED"}, "selection owner didn't respond");
        retrPtr->result = TCL_ERROR;
        return;
    }
    retrPtr->timeout = Tcl_CreateTimerHandler(1000, SelTimeoutProc, retrPtr);
}

bool IsTextType(ZuDisplay *dispPtr, Atom type) {
    return type == XA_STRING || type == dispPtr->textAtom || type == dispPtr->compoundTextAtom ||
           type == dispPtr->utf8Atom;
}

int FormatError(ZuSelRetrievalInfo *retrPtr, bool text, int format) {
    if (text) {
        return ZuError(retrPtr->interp, {"ZU", "SELECTION", "FORMAT"},
                       "bad format for string selection: wanted \"8\", got \"%d\"", format);
    }
    return ZuError(retrPtr->interp, {"ZU", "SELECTION", "FORMAT"},
                   "bad format for selection: wanted \"32\" or \"8\", got \"%d\"", format);
}

int Deliver(ZuSelRetrievalInfo *retrPtr, const char *text) {
    ZuPreserved keep(retrPtr->interp);
    return retrPtr->proc(retrPtr->clientData, retrPtr->interp, text);
}

// DeliverText --
//   Converts a piece of text of the given type to the toolkit's form and
//   hands it to the receiver. Bytes of a character cut at the piece's end
//   wait for the next piece unless this is the last. Returns the
//   receiver's code.
int DeliverText(ZuSelRetrievalInfo *retrPtr, Atom type, const char *data, int length, bool last) {
    ZuDisplay *dispPtr = retrPtr->winPtr->dispPtr;
    std::string input;
    if (!retrPtr->carried.empty()) {
        input = retrPtr->carried;
        input.append(data, static_cast<size_t>(length));
        data = input.data();
        length = static_cast<int>(input.size());
    }
    int flags = retrPtr->encFlags | (last ? TCL_ENCODING_END : 0);
    int usable = length;
    if (!last && type == dispPtr->utf8Atom) usable = ZupCompleteUtf8(data, length, false);
    Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, ZupTextEncoding(dispPtr, type));
    retrPtr->text.clear();
    int consumed =
        ZupConvert(encoding, false, data, usable, flags, &retrPtr->encState, &retrPtr->text);
    Tcl_FreeEncoding(encoding);
    retrPtr->encFlags &= ~TCL_ENCODING_START;
    retrPtr->carried.assign(data + consumed, static_cast<size_t>(length - consumed));
    if (last) retrPtr->carried.clear();
    return Deliver(retrPtr, retrPtr->text.c_str());
}

// DeliverItems --
//   A piece of a non-text type as a list of numbers or atom names.
int DeliverItems(ZuSelRetrievalInfo *retrPtr, Atom type, const ZuProperty &prop) {
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    if (prop.format == 32) {
        ZupSelCvtFromX32(prop.Longs(), prop.numItems, type, ZuHandle(retrPtr->winPtr), &ds);
    } else {
        ZupSelCvtFromX8(prop.Bytes(), prop.numItems, &ds);
    }
    int code = Deliver(retrPtr, Tcl_DStringValue(&ds));
    Tcl_DStringFree(&ds);
    return code;
}

// SelRcvIncrProc --
//   A PropertyNotify on the requestor during INCR reception: each new
//   value of the property is the next piece; an empty one ends the value.
void SelRcvIncrProc(ClientData clientData, XEvent *eventPtr) {
    auto *retrPtr = static_cast<ZuSelRetrievalInfo *>(clientData);
    if (eventPtr->xproperty.atom != retrPtr->property ||
        eventPtr->xproperty.state != PropertyNewValue || retrPtr->result != -1) {
        return;
    }
    ZuWindow *winPtr = retrPtr->winPtr;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuProperty &prop = retrPtr->prop;
    bool ok;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        ok = ZupReadProperty(winPtr->dispPtr->display, winPtr->window, retrPtr->property, true,
                             AnyPropertyType, &prop);
    }
    if (!ok || prop.type == None) return;
    retrPtr->idleTime = 0;

    bool empty = prop.numItems == 0;
    int code = TCL_OK;
    if (IsTextType(dispPtr, prop.type)) {
        if (prop.format != 8) {
            retrPtr->result = FormatError(retrPtr, true, prop.format);
            return;
        }
        if (empty && retrPtr->carried.empty()) {
            retrPtr->result = TCL_OK;
            return;
        }
        code =
            DeliverText(retrPtr, prop.type, prop.Bytes(), static_cast<int>(prop.numItems), empty);
    } else if (empty) {
        retrPtr->result = TCL_OK;
        return;
    } else if (prop.format != 8 && prop.format != 32) {
        retrPtr->result = FormatError(retrPtr, false, prop.format);
        return;
    } else {
        code = DeliverItems(retrPtr, prop.type, prop);
    }
    if (code != TCL_OK) {
        retrPtr->result = code;
    } else if (empty) {
        retrPtr->result = TCL_OK;  // the last cut character was flushed
    }
}

// ReceiveIncr --
//   The owner answered INCR: asks for the pieces (deleting the property
//   says "go on") and waits until the value is complete or the wait fails.
void ReceiveIncr(ZuSelRetrievalInfo *retrPtr) {
    ZuWindow *winPtr = retrPtr->winPtr;
    retrPtr->idleTime = 0;
    Zu_CreateEventHandler(ZuHandle(winPtr), PropertyChangeMask, SelRcvIncrProc, retrPtr);
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        XDeleteProperty(winPtr->dispPtr->display, winPtr->window, retrPtr->property);
    }
    while (retrPtr->result == -1) Tcl_DoOneEvent(0);
    Zu_DeleteEventHandler(ZuHandle(winPtr), PropertyChangeMask, SelRcvIncrProc, retrPtr);
}

}  // namespace

int ZuSelGetSelection(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target,
                      Zu_GetSelProc *proc, ClientData clientData) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (dispPtr->clipWindow == nullptr && ZuClipInit(interp, dispPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuPreserved keepInterp(interp);
    ZuSelRetrievalInfo retr;
    retr.interp = interp;
    retr.winPtr = ZuWin(dispPtr->clipWindow);
    retr.selection = selection;
    retr.property = selection;
    retr.target = target;
    retr.proc = proc;
    retr.clientData = clientData;
    retr.result = -1;
    retr.idleTime = 0;
    retr.encState = nullptr;
    retr.encFlags = TCL_ENCODING_START;
    GetThreadData *tsdPtr = Data();
    retr.nextPtr = tsdPtr->pendingRetrievals;
    tsdPtr->pendingRetrievals = &retr;

    {
        ZuErrorTrap trap(retr.winPtr->dispPtr->display);
        XConvertSelection(retr.winPtr->dispPtr->display, selection, target, retr.property,
                          retr.winPtr->window, CurrentTime);
    }
    retr.timeout = Tcl_CreateTimerHandler(1000, SelTimeoutProc, &retr);
    while (retr.result == -1) Tcl_DoOneEvent(0);
    Tcl_DeleteTimerHandler(retr.timeout);

    for (ZuSelRetrievalInfo **pp = &tsdPtr->pendingRetrievals; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == &retr) {
            *pp = retr.nextPtr;
            break;
        }
    }
    return retr.result;
}

void ZupSelNotify(XEvent *eventPtr) {
    const XSelectionEvent &ev = eventPtr->xselection;
    ZuSelRetrievalInfo *retrPtr;
    for (retrPtr = Data()->pendingRetrievals; retrPtr; retrPtr = retrPtr->nextPtr) {
        if (retrPtr->winPtr->window != ev.requestor || retrPtr->selection != ev.selection ||
            retrPtr->target != ev.target || retrPtr->result != -1) {
            continue;
        }
        if (ev.property == retrPtr->property) break;
        if (ev.property == None) {
            retrPtr->result = ZuSelNoAnswer(retrPtr->interp, ZuHandle(retrPtr->winPtr),
                                            retrPtr->selection, retrPtr->target, true);
            return;
        }
    }
    if (retrPtr == nullptr) return;

    ZuWindow *winPtr = retrPtr->winPtr;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuProperty &prop = retrPtr->prop;
    bool ok;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        ok = ZupReadProperty(winPtr->dispPtr->display, winPtr->window, retrPtr->property, false,
                             AnyPropertyType, &prop);
    }
    if (!ok || prop.type == None) return;

    if (prop.type == dispPtr->incrAtom) {
        ReceiveIncr(retrPtr);
        return;
    }
    int result;
    if (IsTextType(dispPtr, prop.type)) {
        result = prop.format != 8 ? FormatError(retrPtr, true, prop.format)
                                  : DeliverText(retrPtr, prop.type, prop.Bytes(),
                                                static_cast<int>(prop.numItems), true);
    } else if (prop.format != 8 && prop.format != 32) {
        result = FormatError(retrPtr, false, prop.format);
    } else {
        result = DeliverItems(retrPtr, prop.type, prop);
    }
    {
        // The value is read: the property is ours to remove.
        ZuErrorTrap trap(winPtr->dispPtr->display);
        XDeleteProperty(winPtr->dispPtr->display, winPtr->window, retrPtr->property);
    }
    retrPtr->result = result;
}
