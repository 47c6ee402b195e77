// widget.cc -- zutest::widget, a small widget on the classic widget base
// that shows what the base does with a class: its own subcommands, Apply
// with change masks and a failing Apply, scripts that destroy the widget
// from Apply, from a subcommand or from the event hook, and blank windows.
//
//   zutest::widget path ?-option value ...?
//   options: -number int, -text string, -width/-height pixels,
//            -highlightthickness pixels, -fail boolean (Apply refuses),
//            -applyscript script (run by Apply), -eventscript script (run
//            by the event hook on ButtonPress), -blank boolean, -variable
//            name (traced: its value is kept), -class (creation only)
//   subcommands: applied (the masks Apply saw), displays (how often
//            Display ran), eval script (then touches the record),
//            destroyself (destroys the window, then touches the record),
//            seen (the traced variable's last value written)
//   zutest::displays path: how often any classic widget's display ran

#include "zutest.h"

#include "config/zuOptionSpecs.h"

namespace {

enum : int {
    M_NUMBER = 0x1,
    M_TEXT = 0x2,
    M_SIZE = 0x4,
    M_FAIL = 0x8,
    M_BLANK = 0x10,
    M_VARIABLE = 0x20
};

struct TestWidget {
    ZuWidgetCore core;
    int number;
    char *text;
    int width;
    int height;
    int highlightWidth;
    int fail;
    int blank;
    Tcl_Obj *applyScript;
    Tcl_Obj *eventScript;
    char *className;
    Tcl_Obj *variable;
    Tcl_Obj *traced;   // the variable traced (Apply keeps it in line with -variable)
    Tcl_Obj *seen;     // its last value written
    Tcl_Obj *applied;  // the masks Apply saw, as a list
    int displays;
    int touched;  // written after scripts ran, so a freed record shows
};
static_assert(offsetof(TestWidget, core) == 0, "the record starts with its core");

#define T(field) ZU_OFFSET(TestWidget, field)

const Zu_OptionSpec testOptSpec[] = {
    ZuOptString("-applyscript", "applyScript", "Script", nullptr, -1).Obj(T(applyScript)).NullOk(),
    ZuOptBoolean("-blank", "blank", "Blank", "0", T(blank)).Mask(M_BLANK),
    ZuOptString("-class", "class", "Class", "Zutestwidget", T(className)).CreateOnly(),
    ZuOptString("-eventscript", "eventScript", "Script", nullptr, -1).Obj(T(eventScript)).NullOk(),
    ZuOptBoolean("-fail", "fail", "Fail", "0", T(fail)).Mask(M_FAIL),
    ZuOptPixels("-height", "height", "Height", "10", T(height)).Mask(M_SIZE),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "0",
                T(highlightWidth)),
    ZuOptInt("-number", "number", "Number", "0", T(number)).Mask(M_NUMBER),
    ZuOptString("-text", "text", "Text", "", T(text)).Mask(M_TEXT),
    ZuOptString("-variable", "variable", "Variable", nullptr, -1)
        .Obj(T(variable))
        .NullOk()
        .Mask(M_VARIABLE),
    ZuOptPixels("-width", "width", "Width", "10", T(width)).Mask(M_SIZE),
    ZuOptEnd(),
};

// RunScript --
//   Evaluates a script of the widget at global level; its errors become
//   background errors.
void RunScript(TestWidget *w, Tcl_Obj *script) {
    Tcl_Interp *interp = w->core.interp;
    Tcl_IncrRefCount(script);
    if (Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL) != TCL_OK) {
        Tcl_BackgroundException(interp, TCL_ERROR);
    }
    Tcl_DecrRefCount(script);
}

char *TraceProc(ClientData clientData, Tcl_Interp *interp, const char *name1, const char *name2,
                int flags) {
    auto *w = static_cast<TestWidget *>(clientData);
    if (flags & TCL_TRACE_WRITES) {
        Tcl_Obj *value = Tcl_GetVar2Ex(interp, name1, name2, TCL_GLOBAL_ONLY);
        if (value) Tcl_IncrRefCount(value);
        if (w->seen) Tcl_DecrRefCount(w->seen);
        w->seen = value;
    }
    return nullptr;
}

int TestApply(void *recordPtr, int mask) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    if (w->applied == nullptr) {
        w->applied = Tcl_NewListObj(0, nullptr);
        Tcl_IncrRefCount(w->applied);
    }
    Tcl_ListObjAppendElement(
        nullptr, w->applied,
        (mask & ZU_WIDGET_CREATING) ? Tcl_NewStringObj("creating", -1) : Tcl_NewIntObj(mask));
    if (w->applyScript) {
        RunScript(w, w->applyScript);
        w->touched++;
        if (w->core.flags & ZU_WIDGET_DESTROYED) return TCL_OK;
    }
    if ((mask & M_VARIABLE) &&
        ZuWidgetTraceVariable(w, &w->traced, w->variable, TraceProc) != TCL_OK) {
        return TCL_ERROR;
    }
    if (w->fail) {
        Tcl_SetObjResult(w->core.interp, Tcl_NewStringObj("Apply refuses -fail", -1));
        Tcl_SetErrorCode(w->core.interp, "ZUTEST", "APPLY", nullptr);
        return TCL_ERROR;
    }
    if (w->blank) {
        w->core.flags |= ZU_WIDGET_BLANK;
    } else {
        w->core.flags &= ~ZU_WIDGET_BLANK;
    }
    Zu_GeometryRequest(w->core.zuwin, w->width, w->height);
    ZuWidgetEventuallyRedraw(w);
    return TCL_OK;
}

void TestDisplay(void *recordPtr) { static_cast<TestWidget *>(recordPtr)->displays++; }

int TestEvent(void *recordPtr, XEvent *eventPtr) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    if (eventPtr->type != ButtonPress || w->eventScript == nullptr) return 0;
    RunScript(w, w->eventScript);
    w->touched++;
    return 1;
}

void TestRelease(void *recordPtr) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    ZuWidgetTraceVariable(w, &w->traced, nullptr, TraceProc);
}

void TestFree(void *recordPtr) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    if (w->applied) Tcl_DecrRefCount(w->applied);
    if (w->seen) Tcl_DecrRefCount(w->seen);
}

int SeenCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    Tcl_SetObjResult(interp, w->seen ? w->seen : Tcl_NewObj());
    return TCL_OK;
}

int AppliedCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    Tcl_SetObjResult(interp, w->applied ? w->applied : Tcl_NewObj());
    return TCL_OK;
}

int DisplaysCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Tcl_SetObjResult(interp, Tcl_NewIntObj(static_cast<TestWidget *>(recordPtr)->displays));
    return TCL_OK;
}

int EvalCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "script");
        return TCL_ERROR;
    }
    int code = Tcl_EvalObjEx(interp, objv[2], TCL_EVAL_GLOBAL);
    w->touched++;
    return code;
}

int DestroySelfCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *w = static_cast<TestWidget *>(recordPtr);
    if (w->core.zuwin) Zu_DestroyWindow(w->core.zuwin);
    w->touched++;
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(w->core.zuwin == nullptr));
    return TCL_OK;
}

const ZuWidgetCommand testCommands[] = {
    {"applied", AppliedCmd},   {"destroyself", DestroySelfCmd},
    {"displays", DisplaysCmd}, {"eval", EvalCmd},
    {"seen", SeenCmd},         {nullptr, nullptr},
};

const ZuWidgetClass testClass = {
    .className = "Zutestwidget",
    .recordSize = sizeof(TestWidget),
    .optionSpecs = testOptSpec,
    .eventMask = ButtonPressMask,
    .commands = testCommands,
    .highlightOffset = T(highlightWidth),
    .applyProc = TestApply,
    .displayProc = TestDisplay,
    .eventProc = TestEvent,
    .releaseProc = TestRelease,
    .freeProc = TestFree,
};

int WidgetCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&testClass, interp, objc, objv);
}

// zutest::displays path -- how often the display procedure of a widget on
// the classic base ran. A widget's command is known by its procedure,
// the one the main window's command has.
int BaseDisplaysCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    Tcl_CmdInfo info, mainInfo;
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), Zu_MainWindow(interp));
    if (zuwin == nullptr) return TCL_ERROR;
    if (!Tcl_GetCommandInfo(interp, Tcl_GetString(objv[1]), &info) ||
        !Tcl_GetCommandInfo(interp, ".", &mainInfo) || info.objProc != mainInfo.objProc ||
        static_cast<ZuWidgetCore *>(info.objClientData)->zuwin != zuwin) {
        Tcl_SetObjResult(interp,
                         Tcl_ObjPrintf("\"%s\" is not a classic widget", Tcl_GetString(objv[1])));
        return TCL_ERROR;
    }
    Tcl_SetObjResult(
        interp,
        Tcl_NewIntObj(static_cast<int>(static_cast<ZuWidgetCore *>(info.objClientData)->displays)));
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::widget", WidgetCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::displays", BaseDisplaysCmd, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
