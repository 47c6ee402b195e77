// zuCmdInt.h -- declarations of the core commands (bell, destroy, raise,
// lower, update, zuwait, winfo, zu) and what they share with other
// modules: ensembles, the "-displayof" parser, the server query, and the
// X-side helpers of the commands in unix/.

#ifndef ZU_CMD_INT_H
#define ZU_CMD_INT_H

// One subcommand of an ensemble built by ZuMakeEnsemble. A table ends with
// an entry whose name is NULL. An entry with neither a procedure nor a
// sub-table is still mapped: the command it names is supplied elsewhere
// (for example by the script library).
struct ZuEnsemble {
    const char *name;
    Tcl_ObjCmdProc *proc;
    const ZuEnsemble *subensemble;
};

// ZuMakeEnsemble --
//   Creates (or extends) the prefix-matching ensemble command `name` in the
//   namespace `namesp`; every subcommand maps to namesp::name::sub, created
//   with clientData when the entry has a procedure. NULL for a NULL map.
Tcl_Command ZuMakeEnsemble(Tcl_Interp *interp, const char *namesp, const char *name,
                           ClientData clientData, const ZuEnsemble *map);

// ZuGetDisplayOf --
//   Parses an optional leading "-displayof window" pair; returns the number
//   of words consumed (0 or 2), or -1 with a message.
int ZuGetDisplayOf(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Zu_Window *zuwinPtr);

// ZuGetServerInfo --
//   Sets the result to "X<major>R<minor> <vendor> <release>".
void ZuGetServerInfo(Tcl_Interp *interp, Zu_Window zuwin);

// The core commands (registered by the built-in command table).
int Zu_BellObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_DestroyObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_LowerObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_RaiseObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_UpdateObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_ZuwaitObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_WinfoObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuInitZuCmd(Tcl_Interp *interp, ClientData clientData);

// X-side helpers of the commands (unix/xcmds.cc).
void ZupBell(Display *display, bool nice);

// Busy windows (busy.cc).
int Zu_BusyObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

#endif  // ZU_CMD_INT_H
