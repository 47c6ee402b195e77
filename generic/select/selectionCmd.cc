// selectionCmd.cc -- the selection command (clear, get, handle, own) and
// the script run when a window loses a selection it claimed from a script.

#include "zuInt.h"

namespace {

// Client data of a lost-ownership script.
struct LostCommand {
    Tcl_Interp *interp;
    Tcl_Obj *cmdObj;  // a reference is held
};

// LostSelection --
//   The window lost the selection: runs its script at global level (errors
//   become background errors) and frees the record.
void LostSelection(ClientData clientData) {
    auto *lostPtr = static_cast<LostCommand *>(clientData);
    Tcl_Interp *interp = lostPtr->interp;
    // The script may delete its own interpreter, which is still needed afterwards to report an
    // error and restore the state.
    ZuPreserved keepInterp(interp);
    // Ownership can be lost in the middle of another command, for instance when a script claims
    // the selection for a different window. Saving the state keeps this script's result and errors
    // out of that command's result.
    Tcl_InterpState saved = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_ResetResult(interp);
    int code = Tcl_EvalObjEx(interp, lostPtr->cmdObj, TCL_EVAL_GLOBAL);
    if (code != TCL_OK) Tcl_BackgroundException(interp, code);
    Tcl_RestoreInterpState(interp, saved);
    // The callers detach this record from the selection before calling, so this is its one
    // release. ZuSelFreeLostCommand does the same release for claims that end without running the
    // script.
    Tcl_DecrRefCount(lostPtr->cmdObj);
    ZuFree(lostPtr);
}

// Options of the subcommands, in the order of each table.
const char *const clearOptions[] = {"-displayof", "-selection", nullptr};
const char *const getOptions[] = {"-displayof", "-selection", "-type", nullptr};
const char *const handleOptions[] = {"-format", "-selection", "-type", nullptr};
const char *const ownOptions[] = {"-command", "-displayof", "-selection", nullptr};

// The values given for a subcommand's options, by option name.
struct Options {
    // A member stays null when its option was not given, which lets the subcommands fall back to a
    // default. The values are borrowed from objv and no reference is taken.
    Tcl_Obj *displayof = nullptr;
    Tcl_Obj *selection = nullptr;
    Tcl_Obj *type = nullptr;
    Tcl_Obj *format = nullptr;
    Tcl_Obj *command = nullptr;
};

// ParseOptions --
//   Takes option/value pairs from objv[2] on while the next word begins
//   with "-". Returns the index of the first remaining word, or -1 with a
//   message.
int ParseOptions(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], const char *const *table,
                 Options *opts) {
    // Words 0 and 1 are the command and the subcommand. Parsing stops at the first word without a
    // leading dash, so a handler script or target name after the window path may itself begin with
    // one.
    int i = 2;
    while (i < objc && Tcl_GetString(objv[i])[0] == '-') {
        if (i + 1 == objc) {
            ZuError(interp, {"ZU", "SELECTION", "VALUE"}, "value for \"%s\" missing",
                    Tcl_GetString(objv[i]));
            return -1;
        }
        int index;
        // Tcl accepts unique abbreviations here, so the comparisons below use the full name from
        // the table rather than the word typed. An option given twice keeps its last value.
        if (Tcl_GetIndexFromObj(interp, objv[i], table, "option", 0, &index) != TCL_OK) return -1;
        std::string_view name = table[index];
        Tcl_Obj *value = objv[i + 1];
        if (name == "-displayof") opts->displayof = value;
        if (name == "-selection") opts->selection = value;
        if (name == "-type") opts->type = value;
        if (name == "-format") opts->format = value;
        if (name == "-command") opts->command = value;
        i += 2;
    }
    return i;
}

// SelGetProc --
//   Receiver of selection get and clipboard get: collects the pieces in a
//   dynamic string.
int SelGetProc(ClientData clientData, Tcl_Interp *, const char *portion) {
    Tcl_DStringAppend(static_cast<Tcl_DString *>(clientData), portion, -1);
    return TCL_OK;
}

}  // namespace

// The pieces gather in a local string, so the result is replaced only once the whole value has
// arrived. On failure the partial value is dropped and the error message left by the retrieval
// stands.
int ZuSelGetToResult(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target) {
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    int code = Zu_GetSelection(interp, zuwin, selection, target, SelGetProc, &ds);
    if (code == TCL_OK) {
        Tcl_DStringResult(interp, &ds);
    } else {
        Tcl_DStringFree(&ds);
    }
    return code;
}

// ZuSelAtom --
//   The atom of a selection, target or format name on the window's display;
//   names longer than an atom can be are refused.
int ZuSelAtom(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *nameObj, const char *dflt,
              Atom *atomPtr) {
    // A null nameObj means the argument was omitted, so dflt must be a usable name whenever
    // nameObj can be null.
    const char *name = nameObj ? Tcl_GetString(nameObj) : dflt;
    *atomPtr = Zu_InternAtom(zuwin, name);
    if (*atomPtr == None) {
        return ZuError(interp, {"ZU", "VALUE", "ATOM"}, "atom name \"%.40s...\" is too long", name);
    }
    return TCL_OK;
}

// The procedure pointer tells which claims came from the selection command. The client data of any
// other procedure has an unknown layout and belongs to its creator, so it must not be cast or
// freed here.
void ZuSelFreeLostCommand(Zu_LostSelProc *proc, ClientData clientData) {
    if (proc != LostSelection) return;
    auto *lostPtr = static_cast<LostCommand *>(clientData);
    Tcl_DecrRefCount(lostPtr->cmdObj);
    ZuFree(lostPtr);
}

// Parses the options by the subcommand's own table, then treats the remaining words as positional
// arguments. Where a value can be given both ways, the positional word wins over the option.
int Zu_SelectionObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subcommands[] = {"clear", "get", "handle", "own", nullptr};
    enum { SEL_CLEAR, SEL_GET, SEL_HANDLE, SEL_OWN };
    auto mainwin = static_cast<Zu_Window>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Indexed by the subcommand's number, so the order here must match both the subcommands array
    // and the enum.
    static const char *const *const tables[] = {clearOptions, getOptions, handleOptions,
                                                ownOptions};
    Options opts;
    // For "selection own -selection CLIPBOARD .w", objc is 5 and first is 4, which leaves rest at
    // 1 with args[0] being .w.
    int first = ParseOptions(interp, objc, objv, tables[index], &opts);
    if (first < 0) return TCL_ERROR;
    int rest = objc - first;
    Tcl_Obj *const *args = objv + first;

    // The window whose display the subcommand acts on.
    Zu_Window zuwin = mainwin;
    // Without a path zuwin stays the main window. On a bad path zuwin becomes null and the lookup
    // has left its message in interp, so callers must return at once.
    auto displayWindow = [&](Tcl_Obj *pathObj) -> bool {
        if (pathObj == nullptr) return true;
        zuwin = Zu_NameToWindow(interp, Tcl_GetString(pathObj), mainwin);
        return zuwin != nullptr;
    };
    Atom selection, target, format;

    switch (index) {
    case SEL_CLEAR:
        if (rest > 1) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...?");
            return TCL_ERROR;
        }
        if (!displayWindow(rest == 1 ? args[0] : opts.displayof)) return TCL_ERROR;
        if (ZuSelAtom(interp, zuwin, opts.selection, "PRIMARY", &selection) != TCL_OK) {
            return TCL_ERROR;
        }
        Zu_ClearSelection(zuwin, selection);
        return TCL_OK;

    case SEL_GET: {
        if (rest > 1) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...?");
            return TCL_ERROR;
        }
        if (!displayWindow(opts.displayof)) return TCL_ERROR;
        // Atoms belong to a display, so the names are resolved only after zuwin has been settled.
        if (ZuSelAtom(interp, zuwin, opts.selection, "PRIMARY", &selection) != TCL_OK ||
            ZuSelAtom(interp, zuwin, rest == 1 ? args[0] : opts.type, "STRING", &target) !=
                TCL_OK) {
            return TCL_ERROR;
        }
        return ZuSelGetToResult(interp, zuwin, selection, target);
    }

    case SEL_HANDLE: {
        if (rest < 2 || rest > 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...? window command");
            return TCL_ERROR;
        }
        zuwin = Zu_NameToWindow(interp, Tcl_GetString(args[0]), mainwin);
        if (zuwin == nullptr) return TCL_ERROR;
        // Type and format each default to STRING on their own: giving a target such as UTF8_STRING
        // does not change the announced format.
        if (ZuSelAtom(interp, zuwin, opts.selection, "PRIMARY", &selection) != TCL_OK ||
            ZuSelAtom(interp, zuwin, rest > 2 ? args[2] : opts.type, "STRING", &target) != TCL_OK ||
            ZuSelAtom(interp, zuwin, rest > 3 ? args[3] : opts.format, "STRING", &format) !=
                TCL_OK) {
            return TCL_ERROR;
        }
        int length;
        const char *command = Tcl_GetStringFromObj(args[1], &length);
        // An empty command removes the handler, so "selection handle .t {}" deletes the STRING
        // handler of .t for PRIMARY. Deleting one that does not exist is not an error.
        if (length == 0) {
            Zu_DeleteSelHandler(zuwin, selection, target);
            return TCL_OK;
        }
        Zu_SelectionProc *proc;
        ClientData cd;
        // The client data made here passes to the handler record, which releases it when the
        // handler is replaced or deleted. Nothing may fail between the two calls, or it would
        // leak.
        ZuSelScriptHandler(interp, command, length, &proc, &cd);
        Zu_CreateSelHandler(zuwin, selection, target, proc, cd, format);
        return TCL_OK;
    }

    case SEL_OWN: {
        if (rest > 2) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...? ?window?");
            return TCL_ERROR;
        }
        // With no window named this is a query, and a -command value has no effect.
        if (rest == 0) {
            if (!displayWindow(opts.displayof)) return TCL_ERROR;
            if (ZuSelAtom(interp, zuwin, opts.selection, "PRIMARY", &selection) != TCL_OK) {
                return TCL_ERROR;
            }
            ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
            ZuSelectionInfo *infoPtr = ZuSelFindInfo(dispPtr, selection);
            // The result stays empty when no window of this process owns the selection, when the
            // owner is the internal clipboard window, or when the owner has no path name to
            // report.
            if (infoPtr != nullptr && infoPtr->owner != dispPtr->clipWindow &&
                Zu_PathName(infoPtr->owner) != nullptr) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(infoPtr->owner), -1));
            }
            return TCL_OK;
        }
        zuwin = Zu_NameToWindow(interp, Tcl_GetString(args[0]), mainwin);
        if (zuwin == nullptr) return TCL_ERROR;
        if (ZuSelAtom(interp, zuwin, opts.selection, "PRIMARY", &selection) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_Obj *commandObj = rest == 2 ? args[1] : opts.command;
        // Without a command the claim carries no callback, and a later loss goes unnoticed by
        // scripts. An empty string still counts as a command.
        if (commandObj == nullptr) {
            Zu_OwnSelection(zuwin, selection, nullptr, nullptr);
            return TCL_OK;
        }
        // Allocated only after the window and atom lookups have succeeded, so their error returns
        // have nothing to free. The reference taken on the script keeps it alive after this
        // command's arguments are released.
        auto *lostPtr = ZuAlloc<LostCommand>();
        lostPtr->interp = interp;
        lostPtr->cmdObj = commandObj;
        Tcl_IncrRefCount(commandObj);
        Zu_OwnSelection(zuwin, selection, LostSelection, lostPtr);
        return TCL_OK;
    }
    }
    return TCL_OK;
}
