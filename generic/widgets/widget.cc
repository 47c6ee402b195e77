// widget.cc -- the classic widgets' shared life cycle: window creation for
// a class command, the widget command's query forms, the idle redisplay
// and the destruction tail (see zuWidgetInt.h).

#include "zuInt.h"

Zu_Window ZuWidgetCreateWindow(Tcl_Interp *interp, const char *pathName, const char *screenName,
                               const char *appName) {
    Zu_Window mainWin = nullptr;
    for (ZuMainInfo *m = ZuGetMainInfoList(); m; m = m->nextPtr) {
        if (m->interp == interp) {
            mainWin = ZuHandle(m->winPtr);
            break;
        }
    }
    if (mainWin != nullptr) return Zu_CreateWindowFromPath(interp, mainWin, pathName, screenName);
    if (appName == nullptr) {
        ZuError(interp, {"ZU", "APPLICATION_GONE"}, "unable to create widget \"%s\"", pathName);
        return nullptr;
    }
    return ZuCreateMainWindow(interp, screenName, appName);
}

void ZuWidgetInit(ZuWidgetCore *core, Tcl_Interp *interp, Zu_Window zuwin,
                  Zu_OptionTable optionTable, Tcl_ObjCmdProc *cmdProc,
                  Tcl_CmdDeleteProc *deleteProc, const Zu_ClassProcs *classProcs,
                  unsigned long eventMask, Zu_EventProc *eventProc) {
    core->zuwin = zuwin;
    core->display = Zu_Display(zuwin);
    core->interp = interp;
    core->optionTable = optionTable;
    core->widgetCmd = Tcl_CreateObjCommand(interp, Zu_PathName(zuwin), cmdProc, core, deleteProc);
    Zu_SetClassProcs(zuwin, classProcs, core);
    Zu_CreateEventHandler(zuwin, eventMask, eventProc, core);
}

int ZuWidgetCget(ZuWidgetCore *core, void *record, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(core->interp, 2, objv, "option");
        return TCL_ERROR;
    }
    Tcl_Obj *value = Zu_GetOptionValue(core->interp, static_cast<char *>(record), core->optionTable,
                                       objv[2], core->zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(core->interp, value);
    return TCL_OK;
}

int ZuWidgetConfigureInfo(ZuWidgetCore *core, void *record, Tcl_Obj *optionPtr) {
    Tcl_Obj *info = Zu_GetOptionInfo(core->interp, static_cast<char *>(record), core->optionTable,
                                     optionPtr, core->zuwin);
    if (info == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(core->interp, info);
    return TCL_OK;
}

void ZuWidgetEventuallyRedraw(ZuWidgetCore *core, int *flagsPtr, int pendingBit,
                              Tcl_IdleProc *displayProc) {
    if (core->zuwin == nullptr || (*flagsPtr & pendingBit)) return;
    *flagsPtr |= pendingBit;
    Tcl_DoWhenIdle(displayProc, core);
}

void ZuWidgetDestroyed(ZuWidgetCore *core, Zu_EventProc *eventProc, unsigned long eventMask,
                       int *flagsPtr, int pendingBit, Tcl_IdleProc *displayProc,
                       Tcl_FreeProc *freeProc) {
    if (core->zuwin != nullptr) {
        Zu_DeleteEventHandler(core->zuwin, eventMask, eventProc, core);
        core->zuwin = nullptr;
        Tcl_DeleteCommandFromToken(core->interp, core->widgetCmd);
    }
    if (*flagsPtr & pendingBit) {
        Tcl_CancelIdleCall(displayProc, core);
        *flagsPtr &= ~pendingBit;
    }
    Tcl_EventuallyFree(core, freeProc);
}
