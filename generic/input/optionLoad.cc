// optionLoad.cc -- loading the option database from resource text: the
// display's X resources, ~/.Xdefaults and files named by scripts.
//
// Resource text is a sequence of lines "pattern: value". Lines starting
// with "#" or "!" are comments; a backslash just before a newline joins two
// lines. No other escapes are interpreted.

#include "zuInt.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// ZuOptionAddFromString --
//   Parses resource text and adds each line's pattern at the given level.
//   On a malformed line, leaves a message naming the line in interp and
//   returns TCL_ERROR; the lines before it stay added.
int ZuOptionAddFromString(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int priority) {
    const char *p = string;
    int lineNum = 1;
    std::string name, value;
    for (;;) {
        while (IsBlank(*p)) p++;
        if (*p == '#' || *p == '!') {
            // A comment runs to the next newline that is not escaped.
            for (;;) {
                if (*p == '\0') break;
                if (*p == '\\' && p[1] == '\n') {
                    p += 2;
                    lineNum++;
                    continue;
                }
                if (*p == '\n') {
                    p++;
                    lineNum++;
                    break;
                }
                p++;
            }
            continue;
        }
        if (*p == '\n') {
            p++;
            lineNum++;
            continue;
        }
        if (*p == '\0') return TCL_OK;

        // The pattern runs up to the colon.
        name.clear();
        for (;;) {
            if (*p == '\\' && p[1] == '\n') {
                p += 2;
                lineNum++;
                continue;
            }
            if (*p == '\0' || *p == '\n') {
                return ZuError(interp, {"ZU", "OPTIONDB", "COLON"}, "missing colon on line %d",
                               lineNum);
            }
            if (*p == ':') break;
            name.push_back(*p++);
        }
        while (!name.empty() && IsBlank(name.back())) name.pop_back();

        // The value runs up to the newline and may be empty.
        p++;
        while (IsBlank(*p)) p++;
        if (*p == '\0') {
            return ZuError(interp, {"ZU", "OPTIONDB", "VALUE"}, "missing value on line %d",
                           lineNum);
        }
        value.clear();
        for (;;) {
            if (*p == '\\' && p[1] == '\n') {
                p += 2;
                lineNum++;
                continue;
            }
            if (*p == '\0') {
                return ZuError(interp, {"ZU", "OPTIONDB", "NEWLINE"}, "missing newline on line %d",
                               lineNum);
            }
            if (*p == '\n') break;
            value.push_back(*p++);
        }
        p++;
        lineNum++;
        Zu_AddOption(zuwin, name.c_str(), value.c_str(), priority);
    }
}

// ZuOptionReadFile --
//   Reads a resource file (the name may start with "~") and adds its
//   patterns at the given level. Leaves a message and returns TCL_ERROR if
//   the file cannot be read or is malformed, or in a safe interpreter.
int ZuOptionReadFile(Tcl_Interp *interp, Zu_Window zuwin, const char *fileName, int priority) {
    if (interp != nullptr && Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "OPTION_FILE"},
                       "can't read options from a file in a safe interpreter");
    }
    Tcl_DString ds;
    const char *realName = Tcl_TranslateFileName(interp, fileName, &ds);
    if (realName == nullptr) return TCL_ERROR;
    Tcl_Channel chan = Tcl_OpenFileChannel(nullptr, realName, "r", 0);
    if (chan == nullptr) {
        Tcl_DStringFree(&ds);
        return ZuError(interp, {"ZU", "OPTIONDB", "OPEN"}, "couldn't open \"%s\": %s", fileName,
                       Tcl_ErrnoMsg(Tcl_GetErrno()));
    }
    Tcl_DStringFree(&ds);

    int result = TCL_OK;
    Tcl_WideInt size = Tcl_Seek(chan, 0, SEEK_END);
    if (size < 0 || Tcl_Seek(chan, 0, SEEK_SET) < 0) {
        result =
            ZuError(interp, {"ZU", "OPTIONDB", "SEEK"}, "error seeking to end of file \"%s\": %s",
                    fileName, Tcl_ErrnoMsg(Tcl_GetErrno()));
    }
    Tcl_Obj *text = Tcl_NewObj();
    Tcl_IncrRefCount(text);
    if (result == TCL_OK && Tcl_ReadChars(chan, text, -1, 0) < 0) {
        result = ZuError(interp, {"ZU", "OPTIONDB", "READ"}, "error reading file \"%s\": %s",
                         fileName, Tcl_ErrnoMsg(Tcl_GetErrno()));
    }
    Tcl_Close(nullptr, chan);
    if (result == TCL_OK) {
        result = ZuOptionAddFromString(interp, zuwin, Tcl_GetString(text), priority);
    }
    Tcl_DecrRefCount(text);
    return result;
}

// ZuOptionLoadDefaults --
//   Adds the user's defaults at level userDefault: the display's
//   RESOURCE_MANAGER property when it is set, ~/.Xdefaults otherwise.
//   Errors in either are ignored, keeping the lines before them.
void ZuOptionLoadDefaults(ZuWindow *mainWinPtr) {
    Zu_Window zuwin = ZuHandle(mainWinPtr);
    std::string text;
    if (ZupGetResourceManager(mainWinPtr->dispPtr->display, &text)) {
        ZuOptionAddFromString(nullptr, zuwin, text.c_str(), ZU_USER_DEFAULT_PRIO);
    } else {
        ZuOptionReadFile(nullptr, zuwin, "~/.Xdefaults", ZU_USER_DEFAULT_PRIO);
    }
}
