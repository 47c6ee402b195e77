// zuSelInt.h -- selections, the clipboard and send: the records shared by
// the generic half (handlers, ownership, local retrieval, default targets,
// the selection and clipboard commands) and the X half in unix/ (the wire
// protocol, INCR, the send registry and communication windows).

#ifndef ZU_SEL_INT_H
#define ZU_SEL_INT_H

// Every handler call gets room for this many bytes; a piece of exactly this
// size means more may follow.
constexpr int ZU_SEL_PIECE = 4000;

// A producer gave more bytes than it had room for: a programming error.
[[noreturn]] inline void ZuSelTooManyBytes() {
    Tcl_Panic("selection handler returned too many bytes");
    abort();
}

// One handler per window, selection and target (newest first in the
// window's selHandlerList).
struct ZuSelHandler {
    Atom selection;
    Atom target;
    Atom format;  // type announced for the data
    Zu_SelectionProc *proc;
    ClientData clientData;
    int size;      // 8 for STRING, else 32
    int autoTwin;  // the UTF8_STRING twin made along with a STRING handler
    ZuSelHandler *nextPtr;
};

// One per selection this process owns on a display.
struct ZuSelectionInfo {
    Atom selection;
    Zu_Window owner;
    unsigned long serial;  // the display's next request at claim time
    Time time;             // claim time: always CurrentTime
    Zu_LostSelProc *clearProc;
    ClientData clearData;
    ZuSelectionInfo *nextPtr;
};

// A handler call under way; deleting the handler clears selPtr in every
// record that names it, so the caller can tell.
struct ZuSelInProgress {
    ZuSelHandler *selPtr;
    ZuSelInProgress *nextPtr;
};

ZuSelInProgress *ZuSelGetInProgress();
void ZuSelSetInProgress(ZuSelInProgress *ip);

// Pushes an in-progress record for a handler for its lifetime.
class ZuSelCall {
 public:
    explicit ZuSelCall(ZuSelHandler *selPtr) {
        ip_.selPtr = selPtr;
        ip_.nextPtr = ZuSelGetInProgress();
        ZuSelSetInProgress(&ip_);
    }
    ~ZuSelCall() { ZuSelSetInProgress(ip_.nextPtr); }
    ZuSelCall(const ZuSelCall &) = delete;
    ZuSelCall &operator=(const ZuSelCall &) = delete;
    // True once the handler has been deleted or replaced.
    bool Gone() const { return ip_.selPtr == nullptr; }

 private:
    ZuSelInProgress ip_;
};

// The clipboard: each appended string is one buffer of its target.
struct ZuClipboardBuffer {
    char *buffer;
    long length;
    ZuClipboardBuffer *nextPtr;
};

struct ZuClipboardTarget {
    Atom type;
    Atom format;
    ZuClipboardBuffer *firstBufferPtr;
    ZuClipboardBuffer *lastBufferPtr;
    ZuClipboardTarget *nextPtr;
    // Where the last handler call stopped, so that serving a value made of
    // many appends does not walk the buffers from the start for each piece.
    ZuClipboardBuffer *cursorPtr;
    long cursorStart;  // byte offset of cursorPtr's first byte
};

// Generic half (generic/select/).
void ZuSelInit(Zu_Window zuwin);
ZuSelectionInfo *ZuSelFindInfo(ZuDisplay *dispPtr, Atom selection);
ZuSelHandler *ZuSelFindHandler(ZuWindow *winPtr, Atom selection, Atom target);
// ZuSelScriptHandler --
//   The producer and client data of a script handler for a command text.
void ZuSelScriptHandler(Tcl_Interp *interp, const char *command, int length,
                        Zu_SelectionProc **procPtr, ClientData *clientDataPtr);
// ZuSelFreeLostCommand --
//   Frees the script of a lost-ownership procedure made by the selection
//   command, without running it; does nothing for other procedures.
void ZuSelFreeLostCommand(Zu_LostSelProc *proc, ClientData clientData);
// ZuSelAtom --
//   The atom of a name given to a command (dflt when nameObj is NULL);
//   names too long to be atoms are refused with a message.
int ZuSelAtom(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *nameObj, const char *dflt,
              Atom *atomPtr);
// ZuSelGetToResult --
//   Retrieves a selection and makes the whole value the result.
int ZuSelGetToResult(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target);
// ZuSelNoAnswer --
//   Fails a retrieval with "SEL selection doesn't exist or form "TARGET"
//   not defined"; with refused (the owner said no) the error code is
//   ZU SELECTION NONE.
int ZuSelNoAnswer(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target, bool refused);
int ZuSelDefaultSelection(ZuSelectionInfo *infoPtr, Atom target, char *buffer, int maxBytes,
                          Atom *typePtr);
void ZuSelClearSelection(Zu_Window zuwin, XEvent *eventPtr);
void ZuSelDeadWindow(ZuWindow *winPtr);
// ZuHiddenWindow --
//   A window that is never mapped (the clipboard's, send's communication
//   window): no parent, no path, override-redirect, preserved until its
//   owner releases it.
ZuWindow *ZuHiddenWindow(ZuDisplay *dispPtr);
int ZuClipInit(Tcl_Interp *interp, ZuDisplay *dispPtr);
void ZuClipCleanup(ZuDisplay *dispPtr);
int Zu_SelectionObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_ClipboardObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// X half (unix/xsel*.cc).
int ZuSelGetSelection(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target,
                      Zu_GetSelProc *proc, ClientData clientData);
void ZuSelEventProc(Zu_Window zuwin, XEvent *eventPtr);
// ZuSelPropProc --
//   A PropertyNotify on a window not the toolkit's; true when it was a
//   requestor's deletion during an INCR transfer and was handled.
bool ZuSelPropProc(XEvent *eventPtr);
// ZupSetSelectionOwner --
//   Makes window (None: nobody) the selection's owner on the server at
//   CurrentTime; returns the serial of that request.
unsigned long ZupSetSelectionOwner(Display *display, Atom selection, Window window);

// Send (unix/send*.cc).
void ZuSendCleanup(ZuDisplay *dispPtr);
int ZuGetInterpNames(Tcl_Interp *interp, Zu_Window zuwin);

#endif  // ZU_SEL_INT_H
