// xselServe.cc -- answering other clients' requests for selections this
// thread owns: SelectionRequest (one target or MULTIPLE), values converted
// to the wire's encodings, and INCR sending for values that fill a first
// piece, driven by the requestor deleting each piece it has read.
//
// Requestors may vanish at any time, so X errors are ignored while
// answering; an INCR transfer with no progress for five seconds is given
// up. The owner window is held (Tcl_Preserve) for the whole conversion:
// if it dies, its handlers are gone and the transfer ends as refused.

#include "zuXselInt.h"

namespace {

// One target/property pair of a request.
struct ConvertInfo {
    int offset;  // next byte to ask the handler for; -1: no INCR; -2: empty end piece owed
    Tcl_EncodingState state;
    int carried;     // input bytes not yet converted, at the front of buffer
    char buffer[8];  // (a cut character, or a high surrogate waiting for its pair)
};

// One SelectionRequest that needs INCR, on the converting call's stack.
struct IncrInfo {
    ZuWindow *winPtr;  // owner
    Atom selection;
    std::vector<Atom> multAtoms;  // target/property pairs
    int numConversions;
    std::vector<ConvertInfo> converts;
    int numIncrs;  // conversions still in INCR transfer
    Tcl_TimerToken timeout;
    int idleTime;
    Window reqWindow;
    Time time;
    IncrInfo *nextPtr;
};

struct ServeThreadData {
    IncrInfo *pendingIncrs;
    std::string text;  // conversion buffer, reused for every piece
    std::vector<long> items;
};
Tcl_ThreadDataKey serveDataKey;

void FreeServeData(ClientData clientData) {
    auto *slot = static_cast<ServeThreadData **>(clientData);
    delete *slot;
    *slot = nullptr;
}

ServeThreadData *Data() {
    auto *tsdPtr =
        static_cast<ServeThreadData **>(Tcl_GetThreadData(&serveDataKey, sizeof(void *)));
    if (*tsdPtr == nullptr) {
        *tsdPtr = new ServeThreadData();
        Tcl_CreateThreadExitHandler(FreeServeData, tsdPtr);
    }
    return *tsdPtr;
}

bool IsTextFormat(ZuDisplay *dispPtr, Atom format) {
    return format == XA_STRING || format == dispPtr->utf8Atom ||
           format == dispPtr->compoundTextAtom;
}

// WriteText --
//   Converts a piece of the toolkit's text to the format's encoding and
//   writes it as the property's value. Unless this is the last piece, a
//   character cut at its end stays in the pair's buffer for the next one.
void WriteText(ZuWindow *winPtr, Window requestor, Atom property, Atom format, const char *src,
               int length, bool first, bool last, ConvertInfo *ci) {
    ServeThreadData *tsdPtr = Data();
    int flags = (first ? TCL_ENCODING_START : 0) | (last ? TCL_ENCODING_END : 0);
    int usable = last ? length : ZupCompleteUtf8(src, length, true);
    Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, ZupTextEncoding(winPtr->dispPtr, format));
    tsdPtr->text.clear();
    int consumed = ZupConvert(encoding, true, src, usable, flags, &ci->state, &tsdPtr->text);
    Tcl_FreeEncoding(encoding);
    int left = length - consumed;
    if (left > static_cast<int>(sizeof ci->buffer) - 1) {
        Tcl_Panic("selection conversion left too many bytes unconverted");
    }
    memcpy(ci->buffer, src + consumed, static_cast<size_t>(left));
    ci->carried = left;
    XChangeProperty(winPtr->dispPtr->display, requestor, property, format, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(tsdPtr->text.data()),
                    static_cast<int>(tsdPtr->text.size()));
}

// WriteItems --
//   Writes a value of a non-text type as 32-bit items; false when the text
//   is not a list.
bool WriteItems(ZuWindow *winPtr, Window requestor, Atom property, Atom format, const char *text) {
    ServeThreadData *tsdPtr = Data();
    bool ok = ZupSelCvtToX(text, format, ZuHandle(winPtr), &tsdPtr->items);
    if (!ok) tsdPtr->items.clear();
    XChangeProperty(winPtr->dispPtr->display, requestor, property, format, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(tsdPtr->items.data()),
                    static_cast<int>(tsdPtr->items.size()));
    return ok;
}

// SelectionSize --
//   The size of a handler's whole value, asked for piece by piece after
//   the first full one; 0 when the handler goes away meanwhile.
int SelectionSize(ZuSelHandler *selPtr) {
    ZuSelCall call(selPtr);
    char buffer[ZU_SEL_PIECE + 1];
    int size = ZU_SEL_PIECE;
    for (int offset = ZU_SEL_PIECE;; offset += ZU_SEL_PIECE) {
        int count = selPtr->proc(selPtr->clientData, offset, buffer, ZU_SEL_PIECE);
        if (call.Gone()) return 0;
        if (count > ZU_SEL_PIECE) ZuSelTooManyBytes();
        if (count > 0) size += count;
        if (count < ZU_SEL_PIECE) return size;
    }
}

void IncrTimeoutProc(ClientData clientData) {
    auto *incrPtr = static_cast<IncrInfo *>(clientData);
    incrPtr->timeout = nullptr;
    if (++incrPtr->idleTime >= 5) {
        incrPtr->numIncrs = 0;
        return;
    }
    incrPtr->timeout = Tcl_CreateTimerHandler(1000, IncrTimeoutProc, incrPtr);
}

// ConvertPair --
//   Produces the first piece for one target and writes it to the pair's
//   property: the whole value when it is shorter than a piece, else the
//   INCR announcement. Returns false when the pair is refused; sets
//   *notList when a non-text value is not a list (which refuses the whole
//   request).
bool ConvertPair(IncrInfo *incrPtr, int pair, const XSelectionRequestEvent *reqPtr, bool *notList) {
    ZuWindow *winPtr = incrPtr->winPtr;
    ZuDisplay *dispPtr = winPtr->dispPtr;
    Atom target = incrPtr->multAtoms[2 * pair];
    Atom property = incrPtr->multAtoms[2 * pair + 1];
    ConvertInfo &ci = incrPtr->converts[pair];
    if (property == None) return false;

    char buffer[ZU_SEL_PIECE + 1];
    Atom format;
    int count;
    ZuSelHandler *selPtr = ZuSelFindHandler(winPtr, incrPtr->selection, target);
    if (selPtr != nullptr) {
        format = selPtr->format;
        ZuSelCall call(selPtr);
        count = selPtr->proc(selPtr->clientData, 0, buffer, ZU_SEL_PIECE);
        if (call.Gone() || count < 0) return false;
        if (count > ZU_SEL_PIECE) ZuSelTooManyBytes();
    } else {
        ZuSelectionInfo *infoPtr = ZuSelFindInfo(dispPtr, incrPtr->selection);
        if (infoPtr == nullptr || ZuWin(infoPtr->owner) != winPtr) return false;
        count = ZuSelDefaultSelection(infoPtr, target, buffer, ZU_SEL_PIECE, &format);
        if (count < 0) return false;
    }
    buffer[count] = '\0';

    if (count == ZU_SEL_PIECE) {
        int size = selPtr ? SelectionSize(selPtr) : 0;
        if (size == 0) return false;
        incrPtr->numIncrs++;
        ci.offset = 0;
        long value = size;
        XChangeProperty(winPtr->dispPtr->display, reqPtr->requestor, property, dispPtr->incrAtom,
                        32, PropModeReplace, reinterpret_cast<unsigned char *>(&value), 1);
        return true;
    }
    if (IsTextFormat(dispPtr, format)) {
        WriteText(winPtr, reqPtr->requestor, property, format, buffer, count, true, true, &ci);
        return true;
    }
    if (!WriteItems(winPtr, reqPtr->requestor, property, format, buffer)) {
        *notList = true;
        return false;
    }
    return true;
}

void Unlink(IncrInfo *incrPtr) {
    for (IncrInfo **pp = &Data()->pendingIncrs; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == incrPtr) {
            *pp = incrPtr->nextPtr;
            return;
        }
    }
}

// ConvertSelection --
//   Answers a SelectionRequest, then keeps INCR transfers going until they
//   end or stall.
void ConvertSelection(ZuWindow *ownerPtr, const XSelectionRequestEvent *reqPtr) {
    ZuDisplay *dispPtr = ownerPtr->dispPtr;
    Display *display = ownerPtr->dispPtr->display;

    XSelectionEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.type = SelectionNotify;
    reply.serial = 0;
    reply.send_event = True;
    reply.display = display;
    reply.requestor = reqPtr->requestor;
    reply.selection = reqPtr->selection;
    reply.target = reqPtr->target;
    reply.time = reqPtr->time;
    // An old-style request names no property: the target's is used.
    reply.property = reqPtr->property != None ? reqPtr->property : reqPtr->target;

    IncrInfo incr;
    incr.selection = reqPtr->selection;
    incr.numConversions = 0;
    incr.numIncrs = 0;
    incr.timeout = nullptr;
    incr.idleTime = 0;
    incr.reqWindow = reqPtr->requestor;
    incr.time = CurrentTime;
    incr.nextPtr = nullptr;

    ZuSelectionInfo *infoPtr = ZuSelFindInfo(dispPtr, reqPtr->selection);
    ZuWindow *winPtr = infoPtr ? ZuWin(infoPtr->owner) : nullptr;
    incr.winPtr = winPtr;
    ZuPreserved keepOwner(winPtr);
    bool multiple = reqPtr->target == dispPtr->multipleAtom;
    {
        ZuErrorTrap trap(display);
        bool refused = winPtr == nullptr;
        if (!refused && multiple) {
            ZuProperty prop;
            refused = reqPtr->property == None ||
                      !ZupReadProperty(display, reqPtr->requestor, reqPtr->property, false, XA_ATOM,
                                       &prop) ||
                      prop.type == None || prop.format != 32 || (prop.numItems & 1) != 0;
            if (!refused) incr.multAtoms.assign(prop.Longs(), prop.Longs() + prop.numItems);
        } else if (!refused) {
            incr.multAtoms = {reqPtr->target, reply.property};
        }
        if (!refused) {
            incr.time = infoPtr->time;
            incr.numConversions = static_cast<int>(incr.multAtoms.size() / 2);
            incr.converts.assign(static_cast<size_t>(incr.numConversions), ConvertInfo{-1});
            bool notList = false;
            for (int i = 0; i < incr.numConversions && !notList; i++) {
                if (!ConvertPair(&incr, i, reqPtr, &notList)) incr.multAtoms[2 * i + 1] = None;
            }
            refused = notList;
        }
        if (incr.numIncrs > 0) {
            XSelectInput(display, reqPtr->requestor, PropertyChangeMask);
            incr.timeout = Tcl_CreateTimerHandler(1000, IncrTimeoutProc, &incr);
            incr.idleTime = 0;
            incr.nextPtr = Data()->pendingIncrs;
            Data()->pendingIncrs = &incr;
        }
        if (refused) {
            reply.property = None;
        } else if (multiple) {
            std::vector<long> pairs(incr.multAtoms.begin(), incr.multAtoms.end());
            XChangeProperty(display, reqPtr->requestor, reqPtr->property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char *>(pairs.data()),
                            static_cast<int>(pairs.size()));
        } else {
            reply.property = incr.multAtoms[1];
        }
        XSendEvent(display, reqPtr->requestor, False, 0, reinterpret_cast<XEvent *>(&reply));
    }
    if (incr.numIncrs == 0) return;

    while (incr.numIncrs > 0) Tcl_DoOneEvent(0);
    Tcl_DeleteTimerHandler(incr.timeout);
    {
        ZuErrorTrap trap(display);
        XSelectInput(display, reqPtr->requestor, 0);
    }
    Unlink(&incr);
}

// SendPiece --
//   The requestor deleted the pair's property: writes the next piece.
void SendPiece(IncrInfo *incrPtr, int pair) {
    ZuWindow *winPtr = incrPtr->winPtr;
    ConvertInfo &ci = incrPtr->converts[pair];
    Atom target = incrPtr->multAtoms[2 * pair];
    Atom property = incrPtr->multAtoms[2 * pair + 1];
    incrPtr->idleTime = 0;

    ZuSelHandler *selPtr = ZuSelFindHandler(winPtr, incrPtr->selection, target);
    if (selPtr == nullptr) {
        // The handler (or its window) is gone: the transfer is over.
        incrPtr->multAtoms[2 * pair + 1] = None;
        ci.offset = -1;
        incrPtr->numIncrs--;
        return;
    }
    Atom format = selPtr->format;
    char buffer[ZU_SEL_PIECE + 1];
    int length = 0, count = 0;
    bool first = ci.offset == 0;
    if (ci.offset != -2) {
        memcpy(buffer, ci.buffer, static_cast<size_t>(ci.carried));
        ZuSelCall call(selPtr);
        count = selPtr->proc(selPtr->clientData, ci.offset, buffer + ci.carried,
                             ZU_SEL_PIECE - ci.carried);
        if (call.Gone()) {
            incrPtr->multAtoms[2 * pair + 1] = None;
            ci.offset = -1;
            incrPtr->numIncrs--;
            return;
        }
        if (count < 0) count = 0;
        length = ci.carried + count;
        if (length > ZU_SEL_PIECE) ZuSelTooManyBytes();
    }
    buffer[length] = '\0';
    bool last = length < ZU_SEL_PIECE;
    {
        ZuErrorTrap trap(winPtr->dispPtr->display);
        if (IsTextFormat(winPtr->dispPtr, format)) {
            WriteText(winPtr, incrPtr->reqWindow, property, format, buffer, length, first, last,
                      &ci);
        } else {
            ci.carried = 0;
            WriteItems(winPtr, incrPtr->reqWindow, property, format, buffer);
        }
    }
    if (!last) {
        ci.offset += count;
    } else if (length > 0) {
        ci.offset = -2;
    } else {
        ci.offset = -1;
        incrPtr->numIncrs--;
    }
}

}  // namespace

bool ZuSelPropProc(XEvent *eventPtr) {
    if (eventPtr->xproperty.state != PropertyDelete) return false;
    for (IncrInfo *incrPtr = Data()->pendingIncrs; incrPtr; incrPtr = incrPtr->nextPtr) {
        if (incrPtr->reqWindow != eventPtr->xproperty.window) continue;
        for (int i = 0; i < incrPtr->numConversions; i++) {
            if (incrPtr->multAtoms[2 * i + 1] == eventPtr->xproperty.atom &&
                incrPtr->converts[i].offset != -1) {
                SendPiece(incrPtr, i);
                return true;
            }
        }
    }
    return false;
}

void ZuSelEventProc(Zu_Window zuwin, XEvent *eventPtr) {
    switch (eventPtr->type) {
    case SelectionClear: ZuSelClearSelection(zuwin, eventPtr); break;
    case SelectionNotify: ZupSelNotify(eventPtr); break;
    case SelectionRequest: ConvertSelection(ZuWin(zuwin), &eventPtr->xselectionrequest); break;
    }
}
