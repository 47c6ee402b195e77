// zuSendInt.h -- inter-application send: the registry of application names
// on the root window, the records of this thread's registered
// interpreters and of sends waiting for their answers.

#ifndef ZU_SEND_INT_H
#define ZU_SEND_INT_H

#include "zuXselInt.h"

// An interpreter that registered a name (client data of its send command).
struct RegisteredInterp {
    char *name;          // the name registered, owned
    Tcl_Interp *interp;  // NULL once the send command is deleted
    ZuDisplay *dispPtr;  // NULL once the display is closed
    RegisteredInterp *nextPtr;
};

// A synchronous send waiting for its answer, on the sender's stack.
struct PendingCommand {
    int serial;
    ZuDisplay *dispPtr;
    const char *target;
    Window commWindow;  // the target's communication window
    Tcl_Interp *interp;
    int code;
    std::string result;
    std::string errorInfo;  // empty when there is none
    std::string errorCode;  // likewise
    int gotResponse;
    PendingCommand *nextPtr;
};

struct SendThreadData {
    RegisteredInterp *interpListPtr;  // newest first
    PendingCommand *pendingCommands;  // innermost first
};
SendThreadData *ZuSendData();

// The registry property while it is open. With the lock the server is
// grabbed, so no other application changes it meanwhile; the destructor
// writes it back if it changed and always lets the server go.
class NameRegistry {
 public:
    NameRegistry(ZuDisplay *dispPtr, bool lock);
    ~NameRegistry();
    NameRegistry(const NameRegistry &) = delete;
    NameRegistry &operator=(const NameRegistry &) = delete;

    struct Entry {
        Window commWindow;
        std::string_view name;
    };
    // The entries in registry order.
    std::vector<Entry> Entries() const;
    // The communication window of the first entry with the name, 0 if none.
    Window Find(std::string_view name) const;
    void Delete(std::string_view name);
    void Add(std::string_view name, Window commWindow);

 private:
    ZuDisplay *dispPtr_;
    bool locked_;
    bool modified_ = false;
    std::string property_;
};

// SendInit --
//   Makes the display's communication window and interns send's atoms, on
//   first need.
void ZuSendInit(ZuDisplay *dispPtr);

// ValidateName --
//   Whether the entry (name, commWindow) belongs to a live application: its
//   communication window lists the name. With oldOK, a window of the old
//   kind (1x1, unmapped, no list) counts as live too.
bool ZuSendValidateName(ZuDisplay *dispPtr, std::string_view name, Window commWindow, bool oldOK);

// ServerSecure --
//   True when only local users and groups may connect to the server: host
//   access control is on and every entry of its list is a server-
//   interpreted localuser or localgroup entry.
bool ZuSendServerSecure(ZuDisplay *dispPtr);

// UpdateCommWindow --
//   Rewrites the communication window's list of this thread's names.
void ZuSendUpdateCommWindow(ZuDisplay *dispPtr);

// SendEventProc --
//   New messages arrived on a communication window (send.cc).
void ZuSendEventProc(ClientData clientData, XEvent *eventPtr);

int Zu_SendCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
void ZuSendDeleteProc(ClientData clientData);

#endif  // ZU_SEND_INT_H
