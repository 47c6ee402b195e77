// argv.cc -- a test command for the exported command-line parser, with a
// table holding an entry of every kind.
//
//   zutest::parseargv ?-window? flags ?arg ...?
//       Parses {prog arg ...} (the program name is element 0). Returns the
//       leftover words (without the program name unless flag 0x8 is set)
//       and a dictionary of the destinations; errors are Zu_ParseArgv's.
//       With -window the main window is passed, so the option-database
//       entries (-copt, -optval, -optnv) count.

#include "zutest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// FuncProc -- consumes the next argument when there is one.
int FuncProc(void *dst, const char *key, const char *nextArg) {
    if (nextArg == nullptr) return 0;
    *static_cast<std::string *>(dst) = std::string(key) + "=" + nextArg;
    return 1;
}

// GenFuncProc -- consumes two arguments, moving the rest down; fails
// without two.
int GenFuncProc(void *dst, Tcl_Interp *interp, const char *key, int argc, const char **argv) {
    if (argc < 2) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("\"%s\" needs two words", key));
        return -1;
    }
    *static_cast<std::string *>(dst) = std::string(argv[0]) + "+" + argv[1];
    for (int i = 2; i <= argc; i++) argv[i - 2] = argv[i];
    return argc - 2;
}

int ParseArgvCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int first = 1;
    Zu_Window zuwin = nullptr;
    if (objc > 1 && strcmp(Tcl_GetString(objv[1]), "-window") == 0) {
        zuwin = Zu_MainWindow(interp);
        if (zuwin == nullptr) return TCL_ERROR;
        first = 2;
    }
    int flags;
    if (objc <= first) {
        Tcl_WrongNumArgs(interp, 1, objv, "?-window? flags ?arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[first], &flags) != TCL_OK) return TCL_ERROR;

    int constVal = 0, intVal = 0, restVal = -1;
    const char *strVal = nullptr;
    Zu_Uid uidVal = nullptr;
    double dblVal = 0;
    std::string funcVal, genVal;
    const Zu_ArgvInfo table[] = {
        {"-const", ZU_ARGV_CONSTANT, reinterpret_cast<void *>(7), &constVal, "Set a constant"},
        {"-int", ZU_ARGV_INT, nullptr, &intVal, "An integer"},
        {"-string", ZU_ARGV_STRING, nullptr, &strVal, "A string"},
        {"-uid", ZU_ARGV_UID, nullptr, &uidVal, "A unique string"},
        {"-float", ZU_ARGV_FLOAT, nullptr, &dblVal, "A number"},
        {"-func", ZU_ARGV_FUNC, reinterpret_cast<void *>(FuncProc), &funcVal, "A function"},
        {"-genfunc", ZU_ARGV_GENFUNC, reinterpret_cast<void *>(GenFuncProc), &genVal, "Two words"},
        {"-copt", ZU_ARGV_CONST_OPTION, const_cast<char *>("fixed"), const_cast<char *>("*copt"),
         "Option database constant"},
        {"-optval", ZU_ARGV_OPTION_VALUE, nullptr, const_cast<char *>("*optval"),
         "Option database value"},
        {"-optnv", ZU_ARGV_OPTION_NAME_VALUE, nullptr, nullptr, "Option database entry"},
        {"-bogus", 99, nullptr, nullptr, "Not a type"},
        {"-usage", ZU_ARGV_HELP, nullptr, nullptr, "Print this"},
        {nullptr, ZU_ARGV_HELP, nullptr, nullptr, "A line of its own"},
        {"--", ZU_ARGV_REST, nullptr, &restVal, "The rest"},
        {nullptr, ZU_ARGV_END, nullptr, nullptr, nullptr}};

    std::vector<std::string> words = {"prog"};
    for (int i = first + 1; i < objc; i++) words.push_back(Tcl_GetString(objv[i]));
    std::vector<const char *> argv;
    for (const std::string &w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    if (Zu_ParseArgv(interp, zuwin, &argc, argv.data(), table, flags) != TCL_OK) return TCL_ERROR;

    Tcl_Obj *left = Tcl_NewListObj(0, nullptr);
    int start = (flags & ZU_ARGV_DONT_SKIP_FIRST_ARG) ? 0 : 1;
    for (int i = start; i < argc; i++) {
        Tcl_ListObjAppendElement(nullptr, left, Tcl_NewStringObj(argv[i], -1));
    }
    if (argv[argc] != nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("argv not ended by NULL", -1));
        return TCL_ERROR;
    }
    Tcl_Obj *values = Tcl_NewDictObj();
    auto put = [&](const char *k, Tcl_Obj *v) {
        Tcl_DictObjPut(nullptr, values, Tcl_NewStringObj(k, -1), v);
    };
    put("const", Tcl_NewIntObj(constVal));
    put("int", Tcl_NewIntObj(intVal));
    put("string", Tcl_NewStringObj(strVal ? strVal : "", -1));
    put("uid", Tcl_NewStringObj(uidVal ? uidVal : "", -1));
    put("float", Tcl_NewDoubleObj(dblVal));
    put("func", Tcl_NewStringObj(funcVal.c_str(), -1));
    put("genfunc", Tcl_NewStringObj(genVal.c_str(), -1));
    put("rest", Tcl_NewIntObj(restVal));
    Tcl_Obj *result[2] = {left, values};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, result));
    return TCL_OK;
}

int Register(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::parseargv", ParseArgvCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Register);

}  // namespace
