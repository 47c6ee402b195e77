// builtins.cc -- the table of built-in commands each application gets, and
// the command that replaces them once the application is destroyed.
//
// Commands are created in the table's order, then the widget classes again
// under ::zu::.

#include "zuInt.h"

// Command procedures of the modules (object interface unless noted).
#define ZU_OBJ_CMD(name) int name(ClientData, Tcl_Interp *, int, Tcl_Obj *const[])
// Installs an application's commands in an interpreter from one static table, and later overwrites
// them with a stub that reports that the application is gone. Each row's flags decide how its
// command is registered, whether it receives the main window as client data, whether it is hidden
// in a safe interpreter and whether it gets a second name under ::zu::. Creation and replacement
// walk the same table, so a new row takes part in both.
ZU_OBJ_CMD(Zu_BellObjCmd);
ZU_OBJ_CMD(Zu_BindObjCmd);
ZU_OBJ_CMD(Zu_BindtagsObjCmd);
ZU_OBJ_CMD(Zu_ClipboardObjCmd);
ZU_OBJ_CMD(Zu_DestroyObjCmd);
ZU_OBJ_CMD(Zu_EventObjCmd);
ZU_OBJ_CMD(Zu_FocusObjCmd);
ZU_OBJ_CMD(Zu_FontObjCmd);
ZU_OBJ_CMD(Zu_GrabObjCmd);
ZU_OBJ_CMD(Zu_GridObjCmd);
ZU_OBJ_CMD(Zu_ImageObjCmd);
ZU_OBJ_CMD(Zu_LowerObjCmd);
ZU_OBJ_CMD(Zu_OptionObjCmd);
ZU_OBJ_CMD(Zu_PackObjCmd);
ZU_OBJ_CMD(Zu_PlaceObjCmd);
ZU_OBJ_CMD(Zu_RaiseObjCmd);
ZU_OBJ_CMD(Zu_SelectionObjCmd);
ZU_OBJ_CMD(Zu_ZuwaitObjCmd);
ZU_OBJ_CMD(Zu_UpdateObjCmd);
ZU_OBJ_CMD(Zu_WinfoObjCmd);
ZU_OBJ_CMD(Zu_WmObjCmd);
ZU_OBJ_CMD(Zu_ButtonObjCmd);
ZU_OBJ_CMD(Zu_CanvasObjCmd);
ZU_OBJ_CMD(Zu_CheckbuttonObjCmd);
ZU_OBJ_CMD(Zu_EntryObjCmd);
ZU_OBJ_CMD(Zu_FrameObjCmd);
ZU_OBJ_CMD(Zu_LabelObjCmd);
ZU_OBJ_CMD(Zu_LabelframeObjCmd);
ZU_OBJ_CMD(Zu_ListboxObjCmd);
ZU_OBJ_CMD(Zu_MenubuttonObjCmd);
ZU_OBJ_CMD(Zu_MessageObjCmd);
ZU_OBJ_CMD(Zu_PanedWindowObjCmd);
ZU_OBJ_CMD(Zu_RadiobuttonObjCmd);
ZU_OBJ_CMD(Zu_ScaleObjCmd);
ZU_OBJ_CMD(Zu_SpinboxObjCmd);
ZU_OBJ_CMD(Zu_TextObjCmd);
ZU_OBJ_CMD(Zu_ToplevelObjCmd);
#undef ZU_OBJ_CMD
// The scrollbar still takes its arguments as C strings, so its signature differs from those above
// and its row needs USE_STRING.
int Zu_ScrollbarCmd(ClientData, Tcl_Interp *, int, const char **);
int ZuInitZuCmd(Tcl_Interp *, ClientData);
int ZuCreateMenuCmd(Tcl_Interp *);

namespace {

// Entry flags.
enum : int {
    SAFE_CMD = 0x1,  // stays callable in a safe interpreter
    PASS_MAIN_WINDOW = 0x2,
    USE_STRING = 0x4,  // string-based command interface
    WIDGET_CMD = 0x8,  // a widget class: entered again under ::zu::
    IS_INIT = 0x10,    // the procedure creates the command itself
};

// One row of the table. Exactly one of the three procedure pointers is set, and the flags must
// agree with it: IS_INIT goes with initProc, USE_STRING with strProc, neither with objProc.
// CreateOne picks the pointer by flag alone and does not test it for null.
struct BuiltinCmd {
    const char *name;
    Tcl_ObjCmdProc *objProc;
    Tcl_CmdProc *strProc;
    int (*initProc)(Tcl_Interp *, ClientData);
    int flags;
};

// The table, in creation order.
constexpr int numBuiltins = 39;

const BuiltinCmd *Table() {
    // The array has a fixed size, so numBuiltins must change with the rows. An extra row fails to
    // compile, but a missing one would leave a zeroed entry with a null name for the loops to trip
    // over.
    static const BuiltinCmd table[numBuiltins] = {
        {"bell", Zu_BellObjCmd, nullptr, nullptr, PASS_MAIN_WINDOW},
        {"bind", Zu_BindObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"bindtags", Zu_BindtagsObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"clipboard", Zu_ClipboardObjCmd, nullptr, nullptr, PASS_MAIN_WINDOW},
        {"destroy", Zu_DestroyObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"event", Zu_EventObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"focus", Zu_FocusObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"font", Zu_FontObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"grab", Zu_GrabObjCmd, nullptr, nullptr, PASS_MAIN_WINDOW},
        {"grid", Zu_GridObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"image", Zu_ImageObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"lower", Zu_LowerObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"option", Zu_OptionObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"pack", Zu_PackObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"place", Zu_PlaceObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"raise", Zu_RaiseObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"selection", Zu_SelectionObjCmd, nullptr, nullptr, PASS_MAIN_WINDOW},
        {"zu", nullptr, nullptr, ZuInitZuCmd, SAFE_CMD | PASS_MAIN_WINDOW | IS_INIT},
        {"zuwait", Zu_ZuwaitObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"update", Zu_UpdateObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"winfo", Zu_WinfoObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW},
        {"wm", Zu_WmObjCmd, nullptr, nullptr, PASS_MAIN_WINDOW},
        {"button", Zu_ButtonObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"canvas", Zu_CanvasObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW | WIDGET_CMD},
        {"checkbutton", Zu_CheckbuttonObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"entry", Zu_EntryObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"frame", Zu_FrameObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"label", Zu_LabelObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"labelframe", Zu_LabelframeObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"listbox", Zu_ListboxObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"menubutton", Zu_MenubuttonObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"message", Zu_MessageObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"panedwindow", Zu_PanedWindowObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"radiobutton", Zu_RadiobuttonObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"scale", Zu_ScaleObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"scrollbar", nullptr, Zu_ScrollbarCmd, nullptr,
         SAFE_CMD | PASS_MAIN_WINDOW | USE_STRING | WIDGET_CMD},
        {"spinbox", Zu_SpinboxObjCmd, nullptr, nullptr, SAFE_CMD | WIDGET_CMD},
        {"text", Zu_TextObjCmd, nullptr, nullptr, SAFE_CMD | PASS_MAIN_WINDOW | WIDGET_CMD},
        {"toplevel", Zu_ToplevelObjCmd, nullptr, nullptr, WIDGET_CMD},
    };
    return table;
}

// Registers one row under the given name, which is either the row's own or its ::zu:: form, and
// then hides it if the interpreter is safe and the row lacks SAFE_CMD.
void CreateOne(Tcl_Interp *interp, const BuiltinCmd &cmd, const char *name, ClientData cd,
               int isSafe) {
    if (cmd.flags & IS_INIT) {
        // The name is not passed on here, so an initialising row could not be entered a second
        // time under ::zu::. The only such row, "zu", is no widget class.
        cmd.initProc(interp, cd);
    } else if (cmd.flags & USE_STRING) {
        Tcl_CreateCommand(interp, name, cmd.strProc, cd, nullptr);
    } else {
        Tcl_CreateObjCommand(interp, name, cmd.objProc, cd, nullptr);
    }
    // This affects bell, clipboard, grab, selection, wm and toplevel. A hidden command still
    // exists, but scripts in the safe interpreter cannot call it by name.
    if (isSafe && !(cmd.flags & SAFE_CMD)) {
        // Hidden commands take a plain name; the ::zu:: copies are
        // renamed out of their namespace first.
        const char *tail = strrchr(name, ':');
        // strrchr finds the last colon, so "::zu::toplevel" gives the tail ":toplevel" and the
        // hidden name "zu_toplevel". The prefix keeps it apart from the plain "toplevel", which
        // was hidden in the first pass.
        if (tail) {
            std::string hidden = std::string("zu_") + (tail + 1);
            // Tcl hides only commands of the global namespace, hence the move to "::" before the
            // hiding.
            Tcl_Eval(interp, ("rename " + std::string(name) + " ::" + hidden).c_str());
            Tcl_HideCommand(interp, hidden.c_str(), hidden.c_str());
        } else {
            Tcl_HideCommand(interp, name, name);
        }
        // Drops any message the renaming or hiding left, so that it does not show up as the
        // interpreter's result.
        Tcl_ResetResult(interp);
    }
}

}  // namespace

// mainWinPtr is stored unchanged as client data, so the commands that receive it depend on the
// window record until ZuReplaceBuiltinCommands takes them away.
void ZuCreateBuiltinCommands(Tcl_Interp *interp, ZuWindow *mainWinPtr, int isSafe) {
    const BuiltinCmd *table = Table();
    for (int i = 0; i < numBuiltins; i++) {
        const BuiltinCmd &cmd = table[i];
        ClientData cd =
            (cmd.flags & PASS_MAIN_WINDOW) ? static_cast<ClientData>(mainWinPtr) : nullptr;
        CreateOne(interp, cmd, cmd.name, cd, isSafe);
    }
    // The ::zu:: copies follow the same client data rule as the plain commands, so both names of a
    // widget class behave alike.
    for (int i = 0; i < numBuiltins; i++) {
        const BuiltinCmd &cmd = table[i];
        if (!(cmd.flags & WIDGET_CMD)) continue;
        ClientData cd =
            (cmd.flags & PASS_MAIN_WINDOW) ? static_cast<ClientData>(mainWinPtr) : nullptr;
        CreateOne(interp, cmd, (std::string("::zu::") + cmd.name).c_str(), cd, isSafe);
    }
    // The menu command has no row in the table. It is set up last and is given neither the main
    // window nor isSafe.
    ZuCreateMenuCmd(interp);
}

// One procedure serves all replaced names, because objv[0] tells it which command the script
// called.
int ZuDeadAppCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuError(interp, {"ZU", "APPLICATION_GONE"},
                   "can't invoke \"%s\" command: application has been destroyed",
                   Tcl_GetString(objv[0]));
}

// Creating a command under an existing name deletes the old one first, and its client data goes
// with it, so no replaced command can still reach the main window. Scripts that call one later get
// a clear error instead of an unknown command.
void ZuReplaceBuiltinCommands(Tcl_Interp *interp) {
    const BuiltinCmd *table = Table();
    auto replace = [interp](const std::string &name) {
        Tcl_CreateObjCommand(interp, name.c_str(), ZuDeadAppCmd, nullptr, nullptr);
    };
    for (int i = 0; i < numBuiltins; i++) {
        replace(table[i].name);
        if (table[i].flags & WIDGET_CMD) replace(std::string("::zu::") + table[i].name);
    }
    // "send" has no row in the table either, so it is replaced by name.
    replace("send");
}
