// console.cc -- the console: an interpreter's standard channels redirected
// into a second interpreter that runs the console window of the script
// library (console.tcl).
//
// Zu_InitConsoleChannels replaces the thread's standard channels by three
// "console" channels; Zu_CreateConsoleWindow makes the console interpreter
// and the commands that join the two: `console` in the redirected
// interpreter, `consoleinterp` in the console's. Everything written to
// standard output or error is handed to zu::ConsoleOutput in the console
// interpreter; standard input is always at its end.
//
// The channels, the commands, the console interpreter and the main-window
// handler share one ConsoleInfo, counted, so that whichever of them goes
// last frees it.

#include "zuInt.h"

#include <algorithm>

namespace {

struct ConsoleInfo {
    Tcl_Interp *consoleInterp;  // the console's interpreter, NULL once deleted
    Tcl_Interp *interp;         // the interpreter whose channels are redirected
    int refCount;
    int outputDepth;  // output being handed over right now
    // The words of every output call but its text, kept so that the
    // procedure's name stays resolved from one write to the next.
    Tcl_Obj *outputWords[3];  // zu::ConsoleOutput, stdout, stderr
    Tcl_Encoding utf8;
};

// One console channel.
struct ChannelData {
    ConsoleInfo *info;
    int type;  // TCL_STDIN, TCL_STDOUT or TCL_STDERR
};

struct ConsoleThreadData {
    int channelsInitialized;
};
Tcl_ThreadDataKey dataKey;

ConsoleInfo *NewInfo() {
    auto *info = ZuAlloc<ConsoleInfo>();
    info->consoleInterp = nullptr;
    info->interp = nullptr;
    info->refCount = 0;
    info->outputDepth = 0;
    static const char *const words[] = {"zu::ConsoleOutput", "stdout", "stderr"};
    for (int i = 0; i < 3; i++) {
        info->outputWords[i] = Tcl_NewStringObj(words[i], -1);
        Tcl_IncrRefCount(info->outputWords[i]);
    }
    info->utf8 = Tcl_GetEncoding(nullptr, "utf-8");
    return info;
}

void ReleaseInfo(ConsoleInfo *info) {
    if (--info->refCount > 0) return;
    for (Tcl_Obj *word : info->outputWords) Tcl_DecrRefCount(word);
    Tcl_FreeEncoding(info->utf8);
    ZuFree(info);
}

int ConsoleClose(ClientData instanceData, Tcl_Interp *) {
    auto *data = static_cast<ChannelData *>(instanceData);
    ReleaseInfo(data->info);
    ZuFree(data);
    return 0;
}

int ConsoleClose2(ClientData instanceData, Tcl_Interp *interp, int flags) {
    if ((flags & (TCL_CLOSE_READ | TCL_CLOSE_WRITE)) != 0) return EINVAL;
    return ConsoleClose(instanceData, interp);
}

// ConsoleInput --
//   Standard input of a console is always at its end.
int ConsoleInput(ClientData, char *, int, int *errorCodePtr) {
    *errorCodePtr = 0;
    return 0;
}

// ConsoleOutput --
//   Hands the bytes to zu::ConsoleOutput in the console interpreter and
//   reports them all written; without a console they are dropped. Output
//   that the console's own procedure writes while it runs is dropped too,
//   since it would come straight back to it.
int ConsoleOutput(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr) {
    auto *data = static_cast<ChannelData *>(instanceData);
    *errorCodePtr = 0;
    Tcl_SetErrno(0);
    ConsoleInfo *info = data->info;
    Tcl_Interp *consoleInterp = info->consoleInterp;
    if (consoleInterp == nullptr || Tcl_InterpDeleted(consoleInterp) || info->outputDepth > 0) {
        return toWrite;
    }
    // The words are those of the list {zu::ConsoleOutput channel text},
    // evaluated as a command of its own. Text without NULs and bytes past
    // 0x7F is the same in UTF-8 and in Tcl's own form.
    Tcl_Obj *textObj;
    auto plain = [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte != 0 && byte < 0x80;
    };
    if (std::all_of(buf, buf + toWrite, plain)) {
        textObj = Tcl_NewStringObj(buf, toWrite);
    } else {
        Tcl_DString text;
        Tcl_ExternalToUtfDString(info->utf8, buf, toWrite, &text);
        textObj = Tcl_NewStringObj(Tcl_DStringValue(&text), Tcl_DStringLength(&text));
        Tcl_DStringFree(&text);
    }
    Tcl_Obj *words[3] = {info->outputWords[0], info->outputWords[data->type == TCL_STDERR ? 2 : 1],
                         textObj};
    for (Tcl_Obj *word : words) Tcl_IncrRefCount(word);
    info->refCount++;
    info->outputDepth++;
    {
        ZuPreserved keep(consoleInterp);
        Tcl_EvalObjv(consoleInterp, 3, words, TCL_EVAL_GLOBAL);
        Tcl_ResetResult(consoleInterp);
    }
    info->outputDepth--;
    ReleaseInfo(info);
    for (Tcl_Obj *word : words) Tcl_DecrRefCount(word);
    return toWrite;
}

void ConsoleWatch(ClientData, int) {}

int ConsoleHandle(ClientData, int, ClientData *) { return TCL_ERROR; }

const Tcl_ChannelType consoleChannelType = {
    "console",    TCL_CHANNEL_VERSION_5, ConsoleClose,  ConsoleInput, ConsoleOutput,
    nullptr,  // seek
    nullptr,  // set option
    nullptr,  // get option
    ConsoleWatch, ConsoleHandle,         ConsoleClose2,
    nullptr,  // block mode
    nullptr,  // flush
    nullptr,  // handler
    nullptr,  // wide seek
    nullptr,  // thread action
    nullptr,  // truncate
};

// ConsoleChannelData --
//   The record of a standard channel that is a console channel, or NULL.
ChannelData *ConsoleChannelData(int type) {
    Tcl_Channel chan = Tcl_GetStdChannel(type);
    if (chan == nullptr || Tcl_GetChannelType(chan) != &consoleChannelType) return nullptr;
    return static_cast<ChannelData *>(Tcl_GetChannelInstanceData(chan));
}

const int stdTypes[] = {TCL_STDIN, TCL_STDOUT, TCL_STDERR};

bool ConsoleAlive(ConsoleInfo *info) {
    return info->consoleInterp != nullptr && !Tcl_InterpDeleted(info->consoleInterp);
}

// CopyOutcome --
//   Gives `to` the result and return options of a script run in `from`.
int CopyOutcome(Tcl_Interp *from, Tcl_Interp *to, int code) {
    Tcl_Obj *result = Tcl_GetObjResult(from);
    Tcl_IncrRefCount(result);
    Tcl_SetReturnOptions(to, Tcl_GetReturnOptions(from, code));
    Tcl_SetObjResult(to, result);
    Tcl_DecrRefCount(result);
    return code;
}

// DeleteConsoleInterp --
//   Thread exit: the console interpreter goes with the thread.
void DeleteConsoleInterp(ClientData clientData) {
    auto *consoleInterp = static_cast<Tcl_Interp *>(clientData);
    if (!Tcl_InterpDeleted(consoleInterp)) Tcl_DeleteInterp(consoleInterp);
}

// InterpDeleteProc --
//   The console interpreter is being deleted.
void InterpDeleteProc(ClientData clientData, Tcl_Interp *consoleInterp) {
    auto *info = static_cast<ConsoleInfo *>(clientData);
    if (info->consoleInterp == consoleInterp) {
        Tcl_DeleteThreadExitHandler(DeleteConsoleInterp, consoleInterp);
        info->consoleInterp = nullptr;
    }
    ReleaseInfo(info);
}

// ConsoleDeleteProc --
//   The `console` command is gone (its interpreter may be going): so is
//   the console.
void ConsoleDeleteProc(ClientData clientData) {
    auto *info = static_cast<ConsoleInfo *>(clientData);
    info->interp = nullptr;
    if (ConsoleAlive(info)) Tcl_DeleteInterp(info->consoleInterp);
    ReleaseInfo(info);
}

void InterpreterDeleteProc(ClientData clientData) {
    ReleaseInfo(static_cast<ConsoleInfo *>(clientData));
}

// ConsoleEventProc --
//   The redirected interpreter's main window is destroyed: the console
//   closes its window.
void ConsoleEventProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type != DestroyNotify) return;
    auto *info = static_cast<ConsoleInfo *>(clientData);
    if (ConsoleAlive(info)) {
        Tcl_Interp *consoleInterp = info->consoleInterp;
        ZuPreserved keep(consoleInterp);
        if (Tcl_EvalEx(consoleInterp, "zu::ConsoleExit", -1, TCL_EVAL_GLOBAL) != TCL_OK) {
            Tcl_BackgroundException(consoleInterp, TCL_ERROR);
        }
    }
    ReleaseInfo(info);
}

// ConsoleObjCmd --
//   console eval|hide|show|title: the console window, seen from the
//   redirected interpreter.
int ConsoleObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *info = static_cast<ConsoleInfo *>(clientData);
    static const char *const options[] = {"eval", "hide", "show", "title", nullptr};
    enum { CON_EVAL, CON_HIDE, CON_SHOW, CON_TITLE };
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Tcl_Obj *cmd = nullptr;
    switch (index) {
    case CON_EVAL:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "script");
            return TCL_ERROR;
        }
        cmd = objv[2];
        break;
    case CON_HIDE:
    case CON_SHOW:
        if (objc != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, nullptr);
            return TCL_ERROR;
        }
        cmd = Tcl_NewStringObj(index == CON_HIDE ? "wm withdraw ." : "wm deiconify .", -1);
        break;
    case CON_TITLE:
        if (objc > 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "?title?");
            return TCL_ERROR;
        }
        cmd = Tcl_NewStringObj("wm title .", -1);
        if (objc == 3) Tcl_ListObjAppendElement(nullptr, cmd, objv[2]);
        break;
    }
    Tcl_IncrRefCount(cmd);
    int code;
    if (!ConsoleAlive(info)) {
        code = ZuError(interp, {"ZU", "CONSOLE", "NONE"}, "no active console interp");
    } else {
        Tcl_Interp *consoleInterp = info->consoleInterp;
        ZuPreserved keep(consoleInterp);
        code =
            CopyOutcome(consoleInterp, interp, Tcl_EvalObjEx(consoleInterp, cmd, TCL_EVAL_GLOBAL));
    }
    Tcl_DecrRefCount(cmd);
    return code;
}

// InterpreterObjCmd --
//   consoleinterp eval|record script: the console's way into the
//   redirected interpreter. record adds the script to its history and
//   always succeeds; the outcome is for eval to tell.
int InterpreterObjCmd(ClientData clientData, Tcl_Interp *consoleInterp, int objc,
                      Tcl_Obj *const objv[]) {
    auto *info = static_cast<ConsoleInfo *>(clientData);
    static const char *const options[] = {"eval", "record", nullptr};
    if (objc < 2) {
        Tcl_WrongNumArgs(consoleInterp, 1, objv, "option arg");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(consoleInterp, objv[1], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc != 3) {
        Tcl_WrongNumArgs(consoleInterp, 2, objv, "script");
        return TCL_ERROR;
    }
    Tcl_Interp *interp = info->interp;
    if (interp == nullptr || Tcl_InterpDeleted(interp)) {
        return ZuError(consoleInterp, {"ZU", "CONSOLE", "NO_INTERP"}, "no active master interp");
    }
    ZuPreserved keep(interp);
    Tcl_Obj *script = objv[2];
    Tcl_IncrRefCount(script);
    int code;
    if (index == 0) {
        code = CopyOutcome(interp, consoleInterp, Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL));
    } else {
        Tcl_RecordAndEvalObj(interp, script, TCL_EVAL_GLOBAL);
        Tcl_SetObjResult(consoleInterp, Tcl_GetObjResult(interp));
        code = TCL_OK;
    }
    Tcl_DecrRefCount(script);
    return code;
}

}  // namespace

extern "C" void Zu_InitConsoleChannels(Tcl_Interp *interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return;
    auto *tsdPtr =
        static_cast<ConsoleThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(ConsoleThreadData)));
    if (tsdPtr->channelsInitialized) return;
    tsdPtr->channelsInitialized = 1;

    ConsoleInfo *info = NewInfo();
    static const char *const names[] = {"console0", "console1", "console2"};
    for (int i = 0; i < 3; i++) {
        Tcl_Channel old = Tcl_GetStdChannel(stdTypes[i]);
        auto *data = ZuAlloc<ChannelData>();
        data->info = info;
        data->type = stdTypes[i];
        info->refCount++;
        Tcl_Channel chan = Tcl_CreateChannel(&consoleChannelType, names[i], data,
                                             i == 0 ? TCL_READABLE : TCL_WRITABLE);
        Tcl_SetChannelOption(nullptr, chan, "-translation", "lf");
        Tcl_SetChannelOption(nullptr, chan, "-buffering", "none");
        Tcl_SetChannelOption(nullptr, chan, "-encoding", "utf-8");
        Tcl_SetStdChannel(chan, stdTypes[i]);
        Tcl_RegisterChannel(nullptr, chan);
        // An interpreter whose channel table exists already registered the
        // old standard channels; it must find the new ones by name too.
        if (Tcl_GetChannel(interp, names[i], nullptr) == nullptr) {
            Tcl_ResetResult(interp);
            Tcl_RegisterChannel(interp, chan);
        }
        // Tcl caches the channel a name such as "stdout" stood for in the
        // name's value (`puts text` uses one such value for the whole
        // thread) until the channel leaves an interpreter. The old channel
        // leaves and comes back, so that those lookups find the new one.
        if (old != nullptr && Tcl_DetachChannel(interp, old) == TCL_OK) {
            Tcl_RegisterChannel(interp, old);
        }
        Tcl_ResetResult(interp);
    }
}

extern "C" int Zu_CreateConsoleWindow(Tcl_Interp *interp) {
    Tcl_Interp *consoleInterp = Tcl_CreateInterp();
    ZuPreserved keepConsole(consoleInterp);
    ConsoleInfo *info = nullptr;
    Zu_Window mainWin = nullptr;
    int code;

    if (Tcl_Init(consoleInterp) != TCL_OK || Zu_Init(consoleInterp) != TCL_OK) {
        CopyOutcome(consoleInterp, interp, TCL_ERROR);
        goto failed;
    }

    // The info of the console channels in place; one that already serves
    // a console is left to it, and the channels move to a fresh one.
    for (int type : stdTypes) {
        if (ChannelData *data = ConsoleChannelData(type)) {
            info = data->info;
            break;
        }
    }
    if (info != nullptr && info->consoleInterp != nullptr) {
        ConsoleInfo *old = info;
        info = NewInfo();
        for (int type : stdTypes) {
            ChannelData *data = ConsoleChannelData(type);
            if (data == nullptr || data->info != old) continue;
            data->info = info;
            info->refCount++;
            ReleaseInfo(old);
        }
    } else if (info == nullptr) {
        info = NewInfo();
    }

    info->consoleInterp = consoleInterp;
    info->interp = interp;
    info->refCount++;
    Tcl_CallWhenDeleted(consoleInterp, InterpDeleteProc, info);
    Tcl_CreateThreadExitHandler(DeleteConsoleInterp, consoleInterp);

    info->refCount++;
    Tcl_CreateObjCommand(interp, "console", ConsoleObjCmd, info, ConsoleDeleteProc);
    info->refCount++;
    Tcl_CreateObjCommand(consoleInterp, "consoleinterp", InterpreterObjCmd, info,
                         InterpreterDeleteProc);

    mainWin = Zu_MainWindow(interp);
    if (mainWin != nullptr) {
        info->refCount++;
        Zu_CreateEventHandler(mainWin, StructureNotifyMask, ConsoleEventProc, info);
    }
    Tcl_ResetResult(interp);

    code = Tcl_EvalEx(consoleInterp, "source $zu_library/console.tcl", -1, TCL_EVAL_GLOBAL);
    if (code == TCL_OK) return TCL_OK;

    CopyOutcome(consoleInterp, interp, code);
    {
        // The console command's end deletes the console interpreter; the
        // extra count keeps the info until the handler is gone too.
        info->refCount++;
        Tcl_DeleteCommand(interp, "console");
        if (mainWin != nullptr) {
            Zu_DeleteEventHandler(mainWin, StructureNotifyMask, ConsoleEventProc, info);
            ReleaseInfo(info);
        }
        ReleaseInfo(info);
    }

failed:
    Tcl_AddErrorInfo(interp, "\n    (creating console window)");
    if (!Tcl_InterpDeleted(consoleInterp)) Tcl_DeleteInterp(consoleInterp);
    return TCL_ERROR;
}
