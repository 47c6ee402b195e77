// main.cc -- Zu_MainEx, the main entry of a windowing shell: the start-up
// script or the interactive prompt on standard input, the event loop, and
// the exit.

#include "zuInt.h"

#include <unistd.h>

namespace {

// Runs a shell from its command line to process exit. Zu_MainEx picks the start-up script, sets
// argv0, argc and argv, calls the application's initialisation and then either evaluates the
// script or reads commands from standard input. In the second case StdinProc runs as a channel
// handler inside Zu_MainLoop, gathers lines until a command is complete, evaluates it and calls
// Prompt. The handler and Prompt share one InteractiveState, which lives on the stack of Zu_MainEx
// and stays valid because that function ends by calling Tcl_Exit.
struct InteractiveState {
    // Null when there is no standard input; fetched again after each command.
    Tcl_Channel input;
    int tty;
    // The text of the command so far, with a newline after each line; line holds just the one
    // being read.
    Tcl_DString command;
    Tcl_DString line;
    // Nonzero between the first line of an unfinished command and its last; it selects
    // tcl_prompt2.
    int gotPartial;
    Tcl_Interp *interp;
};

// NewNativeObj --
//   A Tcl string from a command-line argument in the system encoding.
Tcl_Obj *NewNativeObj(const char *string) {
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(nullptr, string, -1, &ds);
    Tcl_Obj *obj = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    // The object is returned without a reference, so the caller must take one or hand it to a list
    // or variable.
    return obj;
}

// Prompt --
//   Prints tcl_prompt2 while a command is incomplete, else tcl_prompt1, or
//   the default prompt when the variable is unset or its script fails.
void Prompt(Tcl_Interp *interp, InteractiveState *isPtr) {
    Tcl_Obj *promptCmd = Tcl_GetVar2Ex(interp, isPtr->gotPartial ? "tcl_prompt2" : "tcl_prompt1",
                                       nullptr, TCL_GLOBAL_ONLY);
    Tcl_Channel outChannel = Tcl_GetStdChannel(TCL_STDOUT);
    bool useDefault = promptCmd == nullptr;
    if (promptCmd != nullptr) {
        // The script may reset the very variable it came from, so it is held while it runs.
        Tcl_IncrRefCount(promptCmd);
        int code = Tcl_EvalObjEx(interp, promptCmd, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(promptCmd);
        if (code != TCL_OK) {
            Tcl_AddErrorInfo(interp, "\n    (script that generates prompt)");
            Tcl_Channel errChannel = Tcl_GetStdChannel(TCL_STDERR);
            if (errChannel && Tcl_GetCharLength(Tcl_GetObjResult(interp)) > 0) {
                Tcl_WriteObj(errChannel, Tcl_GetObjResult(interp));
                Tcl_WriteChars(errChannel, "\n", 1);
            }
            useDefault = true;
        }
    }
    // A continuation line has no default prompt: without a working tcl_prompt2 nothing is printed.
    if (useDefault && !isPtr->gotPartial && outChannel) Tcl_WriteChars(outChannel, "% ", 2);
    if (outChannel) Tcl_Flush(outChannel);
}

// StdinProc --
//   Standard input is readable: collect a line, and evaluate the command
//   once it is complete. At end of input a pending partial command is
//   dropped, not evaluated.
void StdinProc(ClientData clientData, int mask) {
    auto *isPtr = static_cast<InteractiveState *>(clientData);
    Tcl_Channel chan = isPtr->input;
    Tcl_Interp *interp = isPtr->interp;

    int length = Tcl_Gets(chan, &isPtr->line);
    if (length < 0) {
        // Only part of a line has arrived; the channel keeps it and the handler is called again
        // when more comes.
        if (Tcl_InputBlocked(chan)) return;
        // End of input on a terminal ends the process. For a pipe or file only the handler goes
        // away, and the windows stay in service.
        if (isPtr->tty) Tcl_Exit(0);
        Tcl_DeleteChannelHandler(chan, StdinProc, isPtr);
        Tcl_DStringFree(&isPtr->command);
        isPtr->gotPartial = 0;
        return;
    }
    Tcl_DStringAppend(&isPtr->command, Tcl_DStringValue(&isPtr->line), -1);
    // Tcl_Gets strips the line end. It is put back so that the lines of a longer command stay
    // separate.
    Tcl_DStringAppend(&isPtr->command, "\n", 1);
    // Tcl_Gets appends to its buffer, so the buffer is emptied before the next line.
    Tcl_DStringFree(&isPtr->line);
    // Open braces, brackets or quotes make a command incomplete: "proc f {} {" waits for its
    // closing brace.
    if (!Tcl_CommandComplete(Tcl_DStringValue(&isPtr->command))) {
        isPtr->gotPartial = 1;
    } else {
        isPtr->gotPartial = 0;
        // No more input is read while the command runs, even if it enters
        // the event loop.
        Tcl_CreateChannelHandler(chan, 0, StdinProc, isPtr);
        int code = Tcl_RecordAndEval(interp, Tcl_DStringValue(&isPtr->command), TCL_EVAL_GLOBAL);
        // The command may have closed or replaced standard input, so the channel is looked up
        // again before the handler is turned back on.
        isPtr->input = Tcl_GetStdChannel(TCL_STDIN);
        if (isPtr->input) Tcl_CreateChannelHandler(isPtr->input, TCL_READABLE, StdinProc, isPtr);
        Tcl_DStringFree(&isPtr->command);
        Tcl_Obj *result = Tcl_GetObjResult(interp);
        if (Tcl_GetCharLength(result) > 0) {
            Tcl_Channel out = Tcl_GetStdChannel(code != TCL_OK ? TCL_STDERR : TCL_STDOUT);
            // Errors are always written, while ordinary results appear only when the input is a
            // terminal.
            if (out && (code != TCL_OK || isPtr->tty)) {
                Tcl_WriteObj(out, result);
                Tcl_WriteChars(out, "\n", 1);
            }
        }
    }
    if (isPtr->tty && isPtr->input) Prompt(interp, isPtr);
    Tcl_ResetResult(interp);
}

}  // namespace

extern "C" void Zu_MainEx(int argc, char **argv, Tcl_AppInitProc *appInitProc, Tcl_Interp *interp) {
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) abort();
    // Matches the Tcl_Release at the end and keeps the interpreter's memory valid after
    // Tcl_DeleteInterp.
    Tcl_Preserve(interp);

    InteractiveState is;
    is.input = nullptr;
    is.interp = interp;
    is.gotPartial = 0;

    Tcl_Obj *path = nullptr;
    const char *encodingName = nullptr;
    // A start-up script that is already set wins, and the command line then goes to it unchanged.
    if (Tcl_GetStartupScript(nullptr) == nullptr) {
        if (argc > 3 && strcmp(argv[1], "-encoding") == 0 && argv[3][0] != '-') {
            path = NewNativeObj(argv[3]);
            Tcl_IncrRefCount(path);
            Tcl_SetStartupScript(path, argv[2]);
            Tcl_DecrRefCount(path);
            // After the shift argv[0] is the script name. For "sh -encoding utf-8 app.tcl x" argc
            // goes from 5 to 2, and the common step below leaves 1 with only "x" in argv.
            argc -= 3;
            argv += 3;
        } else if (argc > 1 && argv[1][0] != '-') {
            path = NewNativeObj(argv[1]);
            Tcl_IncrRefCount(path);
            Tcl_SetStartupScript(path, nullptr);
            Tcl_DecrRefCount(path);
            argc--;
            argv++;
        } else if (argc > 2 && strlen(argv[1]) >= 2 &&
                   strncmp(argv[1], "-file", strlen(argv[1])) == 0 && argv[2][0] != '-') {
            // Any prefix of -file with at least two characters leads here, so "-f" is accepted and
            // a lone "-" is not.
            path = NewNativeObj(argv[2]);
            Tcl_IncrRefCount(path);
            Tcl_SetStartupScript(path, nullptr);
            Tcl_DecrRefCount(path);
            argc -= 2;
            argv += 2;
        }
    }

    path = Tcl_GetStartupScript(&encodingName);
    if (path == nullptr) {
        Tcl_SetVar2Ex(interp, "argv0", nullptr, NewNativeObj(argv[0]), TCL_GLOBAL_ONLY);
    } else {
        Tcl_SetVar2Ex(interp, "argv0", nullptr, path, TCL_GLOBAL_ONLY);
    }
    argc--;
    argv++;
    Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(argc), TCL_GLOBAL_ONLY);
    Tcl_Obj *argvObj = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < argc; i++)
        Tcl_ListObjAppendElement(nullptr, argvObj, NewNativeObj(argv[i]));
    Tcl_SetVar2Ex(interp, "argv", nullptr, argvObj, TCL_GLOBAL_ONLY);

    is.tty = isatty(0);
    // The variable is 1 only when there is no script and standard input is a terminal.
    Tcl_SetVar2Ex(interp, "tcl_interactive", nullptr, Tcl_NewIntObj(path == nullptr && is.tty),
                  TCL_GLOBAL_ONLY);

    // A failure here is reported but does not stop the shell.
    if (appInitProc(interp) != TCL_OK) {
        ZupDisplayWarning(Tcl_GetStringResult(interp),
                          "application-specific initialization failed");
    }

    // Looked up again because the initialisation may have set or changed the start-up script.
    path = Tcl_GetStartupScript(&encodingName);
    if (path != nullptr) {
        Tcl_ResetResult(interp);
        if (Tcl_FSEvalFileEx(interp, path, encodingName) != TCL_OK) {
            // Adding an empty string makes Tcl bring the errorInfo variable up to date before it
            // is read.
            Tcl_AddErrorInfo(interp, "");
            const char *info = Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
            ZupDisplayWarning(info ? info : Tcl_GetStringResult(interp), "Error in startup script");
            Tcl_DeleteInterp(interp);
            Tcl_Exit(1);
        }
        is.tty = 0;
    } else {
        Tcl_SourceRCFile(interp);
        is.input = Tcl_GetStdChannel(TCL_STDIN);
        if (is.input) Tcl_CreateChannelHandler(is.input, TCL_READABLE, StdinProc, &is);
        if (is.tty) Prompt(interp, &is);
    }

    Tcl_Channel outChannel = Tcl_GetStdChannel(TCL_STDOUT);
    if (outChannel) Tcl_Flush(outChannel);
    Tcl_DStringInit(&is.command);
    Tcl_DStringInit(&is.line);
    Tcl_ResetResult(interp);

    // Returns when the last main window is gone, and only then is the interpreter deleted.
    Zu_MainLoop();
    Tcl_DeleteInterp(interp);
    Tcl_Release(interp);
    Tcl_SetStartupScript(nullptr, nullptr);
    Tcl_Exit(0);
}
