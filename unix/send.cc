// send.cc -- the send command and the messages behind it. A command is
// appended to the target's communication window ("Comm" property); the
// target runs it and appends the result to the sender's window. A
// synchronous send waits in a loop that handles only those property
// events, so applications may send to each other recursively; answers are
// matched to the waiting sends by serial.
//
// Any client that may connect to the server can write these properties,
// so commands are run only while the server admits nobody but local users
// (checked for every command, as access control may change at any time).

#include "zuSendInt.h"

#include <atomic>
#include <cstdlib>

namespace {

// The serial of the last command this process sent.
std::atomic<int> sendSerial{0};

// A message on the wire: "\0<type>\0" then "-<letter> <value>\0" lines.
struct Message {
    std::string bytes;

    explicit Message(char type) {
        bytes.push_back('\0');
        bytes.push_back(type);
        bytes.push_back('\0');
    }
    void Line(char letter, std::string_view value) {
        bytes.push_back('-');
        bytes.push_back(letter);
        bytes.push_back(' ');
        bytes.append(value);
        bytes.push_back('\0');
    }
};

PendingCommand *FindPending(int serial) {
    for (PendingCommand *p = ZuSendData()->pendingCommands; p; p = p->nextPtr) {
        if (p->serial == serial && !p->gotResponse) return p;
    }
    return nullptr;
}

// AppendErrorProc --
//   Appending to the target's window failed: it is gone. The record is
//   found by serial, as the error may come after the send gave up.
int AppendErrorProc(ClientData clientData, XErrorEvent *) {
    int serial = static_cast<int>(reinterpret_cast<intptr_t>(clientData));
    PendingCommand *pendingPtr = serial ? FindPending(serial) : nullptr;
    if (pendingPtr != nullptr) {
        pendingPtr->code = TCL_ERROR;
        pendingPtr->result = ZuFormat("no application named \"%s\"", pendingPtr->target);
        pendingPtr->gotResponse = 1;
    }
    return 0;
}

// AppendPropCarefully --
//   Appends a message to a communication window that may no longer exist.
void AppendPropCarefully(Display *display, Window window, Atom property, const Message &msg,
                         int serial) {
    Zu_ErrorHandler handler = Zu_CreateErrorHandler(display, -1, -1, -1, AppendErrorProc,
                                                    reinterpret_cast<ClientData>(intptr_t{serial}));
    XChangeProperty(display, window, property, XA_STRING, 8, PropModeAppend,
                    reinterpret_cast<const unsigned char *>(msg.bytes.data()),
                    static_cast<int>(msg.bytes.size()));
    Zu_DeleteErrorHandler(handler);
}

// SendRestrictProc --
//   While a send waits: only property changes on communication windows.
Zu_RestrictAction SendRestrictProc(ClientData, XEvent *eventPtr) {
    if (eventPtr->type != PropertyNotify) return ZU_DEFER_EVENT;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        if (d->display == eventPtr->xany.display && d->commZuwin != nullptr &&
            ZuWin(d->commZuwin)->window == eventPtr->xany.window) {
            return ZU_PROCESS_EVENT;
        }
    }
    return ZU_DEFER_EVENT;
}

RegisteredInterp *LocalTarget(ZuDisplay *dispPtr, std::string_view name) {
    for (RegisteredInterp *r = ZuSendData()->interpListPtr; r; r = r->nextPtr) {
        if (r->dispPtr == dispPtr && r->interp && r->name && name == r->name) return r;
    }
    return nullptr;
}

// SendLocal --
//   The target is an interpreter of this thread: runs the script there
//   and moves its result and error information to the sender.
int SendLocal(Tcl_Interp *interp, RegisteredInterp *targetPtr, const std::string &script) {
    Tcl_Interp *localInterp = targetPtr->interp;
    ZuPreserved keepRecord(targetPtr);
    ZuPreserved keepInterp(localInterp);
    int code =
        Tcl_EvalEx(localInterp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    if (localInterp == interp) return code;
    if (code == TCL_ERROR) {
        Tcl_Obj *errorInfo = Tcl_GetVar2Ex(localInterp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
        Tcl_Obj *errorCode = Tcl_GetVar2Ex(localInterp, "errorCode", nullptr, TCL_GLOBAL_ONLY);
        Tcl_ResetResult(interp);
        if (errorInfo) Tcl_AddErrorInfo(interp, Tcl_GetString(errorInfo));
        if (errorCode) Tcl_SetObjErrorCode(interp, errorCode);
    }
    Tcl_SetObjResult(interp, Tcl_GetObjResult(localInterp));
    Tcl_ResetResult(localInterp);
    return code;
}

// WaitForAnswer --
//   Handles communication-window events until the send is answered; every
//   two seconds without an answer, checks that the target still lives.
void WaitForAnswer(PendingCommand *pendingPtr) {
    ClientData prevArg;
    Zu_RestrictProc *prevProc = Zu_RestrictEvents(SendRestrictProc, nullptr, &prevArg);
    auto deadline = [] {
        Tcl_Time t;
        Tcl_GetTime(&t);
        t.sec += 2;
        return t;
    };
    Tcl_Time timeout = deadline();
    while (!pendingPtr->gotResponse) {
        if (ZuUnixDoOneXEvent(&timeout)) continue;
        if (pendingPtr->gotResponse) break;
        ZuDisplay *dispPtr = pendingPtr->dispPtr;
        if (ZuSendValidateName(dispPtr, pendingPtr->target, pendingPtr->commWindow, false)) {
            timeout = deadline();
            continue;
        }
        pendingPtr->code = TCL_ERROR;
        pendingPtr->result =
            ZuSendValidateName(dispPtr, pendingPtr->target, pendingPtr->commWindow, true)
                ? "target application died or uses a Zu version before 4.0"
                : "target application died";
        pendingPtr->gotResponse = 1;
    }
    ClientData dummy;
    Zu_RestrictEvents(prevProc, prevArg, &dummy);
}

// Option line values of one message.
struct Fields {
    const char *n = nullptr, *r = nullptr, *s = nullptr, *i = nullptr, *e = nullptr, *c = nullptr;
};

// ParseMessage --
//   Reads the option lines that follow a message's type, starting at p;
//   returns where the next message may start.
const char *ParseMessage(const char *p, const char *end, Fields *f) {
    while (p < end && *p == '-') {
        size_t len = strlen(p);
        if (len >= 3 && p[2] == ' ') {
            const char *value = p + 3;
            switch (p[1]) {
            case 'n': f->n = value; break;
            case 'r': f->r = value; break;
            case 's': f->s = value; break;
            case 'i': f->i = value; break;
            case 'e': f->e = value; break;
            case 'c': f->c = value; break;
            }
        }
        p += len + 1;
    }
    return p;
}

// RunCommand --
//   A command message: runs it if the server is secure and the name is
//   ours, and answers when an answer is wanted.
void RunCommand(ZuDisplay *dispPtr, const Fields &f) {
    if (f.n == nullptr || f.s == nullptr) return;
    Window replyWindow = 0;
    const char *serialText = nullptr;
    if (f.r != nullptr) {
        char *idEnd;
        replyWindow = strtoul(f.r, &idEnd, 16);
        if (idEnd != f.r && *idEnd == ' ') {
            serialText = idEnd + 1;
        } else {
            replyWindow = 0;
        }
    }
    Message reply('r');
    if (serialText) reply.Line('s', serialText);

    int code = TCL_ERROR;
    if (!ZuSendServerSecure(dispPtr)) {
        reply.Line('r', "X server insecure (must use xauth-style authorization); command ignored");
    } else if (RegisteredInterp *riPtr = LocalTarget(dispPtr, f.n); riPtr == nullptr) {
        reply.Line('r', ZuFormat("receiver never heard of interpreter \"%s\"", f.n));
    } else {
        Tcl_Interp *interp = riPtr->interp;
        ZuPreserved keepRecord(riPtr);
        ZuPreserved keepInterp(interp);
        code = Tcl_EvalEx(interp, f.s, -1, TCL_EVAL_GLOBAL);
        int length;
        const char *result = Tcl_GetStringFromObj(Tcl_GetObjResult(interp), &length);
        reply.Line('r', std::string_view(result, static_cast<size_t>(length)));
        if (code == TCL_ERROR) {
            const char *info = Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
            if (info) reply.Line('i', info);
            const char *ecode = Tcl_GetVar2(interp, "errorCode", nullptr, TCL_GLOBAL_ONLY);
            if (ecode) reply.Line('e', ecode);
        }
        Tcl_ResetResult(interp);
    }
    if (serialText == nullptr) return;
    if (code != TCL_OK) reply.Line('c', std::to_string(code));
    // The display may have gone while the script ran.
    bool open = false;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) open = open || d == dispPtr;
    if (!open) return;
    AppendPropCarefully(dispPtr->display, replyWindow, dispPtr->commProperty, reply, 0);
    XFlush(dispPtr->display);
}

// TakeResult --
//   A result message: answers the waiting send with that serial.
void TakeResult(const Fields &f) {
    if (f.s == nullptr) return;
    char *serialEnd;
    long serial = strtol(f.s, &serialEnd, 10);
    if (serialEnd == f.s) return;
    PendingCommand *pendingPtr = FindPending(static_cast<int>(serial));
    if (pendingPtr == nullptr) return;
    pendingPtr->code = f.c ? atoi(f.c) : TCL_OK;
    pendingPtr->result = f.r ? f.r : "";
    if (pendingPtr->code == TCL_ERROR) {
        if (f.i) pendingPtr->errorInfo = f.i;
        if (f.e) pendingPtr->errorCode = f.e;
    }
    pendingPtr->gotResponse = 1;
}

}  // namespace

void ZuSendEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *dispPtr = static_cast<ZuDisplay *>(clientData);
    if (eventPtr->xproperty.atom != dispPtr->commProperty ||
        eventPtr->xproperty.state != PropertyNewValue || dispPtr->commZuwin == nullptr) {
        return;
    }
    Display *display = dispPtr->display;
    Window window = ZuWin(dispPtr->commZuwin)->window;
    ZuProperty prop;
    bool ok;
    {
        ZuErrorTrap trap(display);
        ok = ZupReadProperty(display, window, dispPtr->commProperty, true, XA_STRING, &prop);
        if (ok && prop.type != None && (prop.type != XA_STRING || prop.format != 8)) {
            // Not ours to read, but it must go, or no later message arrives.
            XDeleteProperty(display, window, dispPtr->commProperty);
            ok = false;
        }
    }
    if (!ok || prop.type == None) return;

    // The property's bytes stay ours while scripts run (they may send too).
    const char *p = prop.Bytes();
    const char *end = p + prop.numItems;
    while (p < end) {
        if (*p == '\0') {
            p++;
            continue;
        }
        char type = *p;
        bool known = (type == 'c' || type == 'r') && p + 1 < end && p[1] == '\0';
        if (!known) {
            p += strlen(p) + 1;
            continue;
        }
        Fields f;
        p = ParseMessage(p + 2, end, &f);
        if (type == 'c') {
            RunCommand(dispPtr, f);
        } else {
            TakeResult(f);
        }
    }
}

int Zu_SendCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *riPtr = static_cast<RegisteredInterp *>(clientData);
    ZuDisplay *dispPtr = riPtr->dispPtr;
    bool async = false;
    int i;
    for (i = 1; i < objc - 1; i++) {
        int length;
        const char *word = Tcl_GetStringFromObj(objv[i], &length);
        if (word[0] != '-') break;
        if (strcmp(word, "--") == 0) {
            i++;
            break;
        }
        if (length >= 2 && strncmp(word, "-async", static_cast<size_t>(length)) == 0) {
            async = true;
        } else if (length >= 2 && strncmp(word, "-displayof", static_cast<size_t>(length)) == 0) {
            i++;
            Zu_Window zuwin =
                Zu_NameToWindow(interp, Tcl_GetString(objv[i]), Zu_MainWindow(interp));
            if (zuwin == nullptr) return TCL_ERROR;
            dispPtr = ZuWin(zuwin)->dispPtr;
        } else {
            return ZuError(interp, {"ZU", "SEND", "OPTION"},
                           "bad option \"%s\": must be -async, -displayof, or --", word);
        }
    }
    if (objc - i < 2) {
        return ZuError(interp, {"TCL", "WRONGARGS"},
                       "wrong # args: should be \"%s ?-option value ...? interpName arg ?arg "
                       "...?\"",
                       Tcl_GetString(objv[0]));
    }
    if (dispPtr == nullptr) {
        return ZuError(interp, {"ZU", "APPLICATION_GONE"},
                       "can't send: the application's display is closed");
    }
    const char *destName = Tcl_GetString(objv[i]);
    std::string script;
    for (int k = i + 1; k < objc; k++) {
        if (k > i + 1) script.push_back(' ');
        int length;
        const char *word = Tcl_GetStringFromObj(objv[k], &length);
        script.append(word, static_cast<size_t>(length));
    }

    if (RegisteredInterp *targetPtr = LocalTarget(dispPtr, destName)) {
        return SendLocal(interp, targetPtr, script);
    }

    ZuSendInit(dispPtr);
    Window commWindow;
    {
        NameRegistry registry(dispPtr, false);
        commWindow = registry.Find(destName);
    }
    if (commWindow == 0) {
        return ZuError(interp, {"ZU", "LOOKUP", "APPLICATION", destName},
                       "no application named \"%s\"", destName);
    }

    int serial = ++sendSerial;
    Message msg('c');
    msg.Line('n', destName);
    if (!async) {
        msg.Line('r',
                 ZuFormat("%lx %d", static_cast<unsigned long>(ZuWin(dispPtr->commZuwin)->window),
                          serial));
    }
    msg.Line('s', script);

    if (async) {
        AppendPropCarefully(dispPtr->display, commWindow, dispPtr->commProperty, msg, 0);
        XFlush(dispPtr->display);
        return TCL_OK;
    }

    SendThreadData *tsdPtr = ZuSendData();
    PendingCommand pending;
    pending.serial = serial;
    pending.dispPtr = dispPtr;
    pending.target = destName;
    pending.commWindow = commWindow;
    pending.interp = interp;
    pending.code = TCL_OK;
    pending.gotResponse = 0;
    pending.nextPtr = tsdPtr->pendingCommands;
    tsdPtr->pendingCommands = &pending;
    AppendPropCarefully(dispPtr->display, commWindow, dispPtr->commProperty, msg, serial);

    WaitForAnswer(&pending);

    if (tsdPtr->pendingCommands != &pending) Tcl_Panic("Zu_SendCmd: corrupted send stack");
    tsdPtr->pendingCommands = pending.nextPtr;

    if (!pending.errorInfo.empty()) {
        Tcl_ResetResult(interp);
        Tcl_AddErrorInfo(interp, pending.errorInfo.c_str());
    }
    if (!pending.errorCode.empty()) {
        Tcl_SetObjErrorCode(interp, Tcl_NewStringObj(pending.errorCode.data(),
                                                     static_cast<int>(pending.errorCode.size())));
    }
    Tcl_SetObjResult(
        interp, Tcl_NewStringObj(pending.result.data(), static_cast<int>(pending.result.size())));
    return pending.code;
}
