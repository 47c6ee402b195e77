// szuWidget.cc -- the core every themed widget is built on: creation from
// a class descriptor, the widget command and its generic subcommands,
// configuration with rollback, the core event handler, the widget state,
// size requests and redisplay through an off-screen pixmap.
//
// The core knows no particular widget: a WidgetSpec supplies the record
// size, the option template, the subcommands and the hooks, and the widget
// is drawn as its layout in the current theme.
//
// Scripts run by hooks (variable traces, -command) may destroy the widget;
// the record is preserved around them and flag SZU_WIDGET_DESTROYED says
// what happened, so nothing touches a window or layout that is gone.

#include "szu/szuInt.h"

namespace {

// The layout was replaced since the element state tracker last looked.
constexpr unsigned kLayoutChanged = 0x40;
// The window has not been exposed since it was created or last unmapped:
// what would be drawn now is lost, and the Expose to come redraws it.
constexpr unsigned kNotExposed = 0x80;

constexpr unsigned long kCoreEventMask = EnterWindowMask | LeaveWindowMask | ExposureMask |
                                         StructureNotifyMask | FocusChangeMask | ZU_ACTIVATE_MASK |
                                         ZU_VIRTUAL_EVENT_MASK;

void CoreEventProc(ClientData clientData, XEvent *eventPtr);
void WidgetWorldChanged(ClientData clientData);

const Zu_ClassProcs widgetClassProcs = {sizeof(Zu_ClassProcs), WidgetWorldChanged, nullptr,
                                        nullptr};

WidgetCore *Core(void *recordPtr) { return static_cast<WidgetCore *>(recordPtr); }

// SizeChanged --
//   Asks the widget for its size and requests it when it wants one.
void SizeChanged(WidgetCore *corePtr) {
    int width = 1, height = 1;
    if (corePtr->widgetSpec->sizeProc(corePtr, &width, &height)) {
        Zu_GeometryRequest(corePtr->zuwin, width, height);
    }
}

// DrawWidget --
//   Idle time: lays the widget out and draws it into the shared scratch
//   pixmap, then copies that to the window in one piece.
void DrawWidget(ClientData clientData) {
    WidgetCore *corePtr = Core(clientData);
    corePtr->flags &= ~SZU_REDISPLAY_PENDING;
    Zu_Window zuwin = corePtr->zuwin;
    if (zuwin == nullptr || !Zu_IsMapped(zuwin) || (corePtr->flags & kNotExposed)) return;
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    if (width <= 0 || height <= 0) return;
    Szu_ResourceCache cache = Szu_GetResourceCache(corePtr->interp);
    Pixmap d = SzuScratchPixmap(cache, zuwin, width, height);
    corePtr->drawnWidth = width;
    corePtr->drawnHeight = height;
    corePtr->widgetSpec->layoutProc(corePtr);
    corePtr->widgetSpec->displayProc(corePtr, d);
    GC gc = SzuScratchGC(cache, zuwin);
    XCopyArea(Zu_Display(zuwin), d, Zu_WindowId(zuwin), gc, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height), 0, 0);
    SzuScratchDone(cache);
}

// ReplaceLayout --
//   Installs a newly built layout in place of the old one.
void ReplaceLayout(WidgetCore *corePtr, Szu_Layout layout) {
    Szu_FreeLayout(corePtr->layout);
    corePtr->layout = layout;
    corePtr->flags |= kLayoutChanged;
}

// DestroyWidget --
//   The window is going away: the widget releases everything it holds and
//   its record is freed once nobody holds it.
void DestroyWidget(WidgetCore *corePtr) {
    corePtr->flags |= SZU_WIDGET_DESTROYED;
    Zu_DeleteEventHandler(corePtr->zuwin, kCoreEventMask, CoreEventProc, corePtr);
    corePtr->widgetSpec->cleanupProc(corePtr);
    Zu_FreeConfigOptions(corePtr, corePtr->optionTable, corePtr->zuwin);
    Szu_FreeLayout(corePtr->layout);
    corePtr->layout = nullptr;
    if (corePtr->flags & SZU_REDISPLAY_PENDING) {
        Tcl_CancelIdleCall(DrawWidget, corePtr);
        corePtr->flags &= ~SZU_REDISPLAY_PENDING;
    }
    corePtr->zuwin = nullptr;
    if (corePtr->widgetCmd) {
        Tcl_Command cmd = corePtr->widgetCmd;
        corePtr->widgetCmd = nullptr;
        Tcl_DeleteCommandFromToken(corePtr->interp, cmd);
    }
    Tcl_EventuallyFree(corePtr, TCL_DYNAMIC);
}

// RebuildLayout --
//   The theme changed: the layout is built again in the current theme (the
//   old one stays when that fails, and the failure is a background error).
void RebuildLayout(WidgetCore *corePtr) {
    Tcl_Interp *interp = corePtr->interp;
    Szu_Layout layout =
        corePtr->widgetSpec->getLayoutProc(interp, Szu_GetCurrentTheme(interp), corePtr);
    if (layout) {
        ReplaceLayout(corePtr, layout);
    } else {
        // Only the failure touches the result: it goes to the background
        // error handler, and the result is left empty.
        Tcl_BackgroundException(interp, TCL_ERROR);
        Tcl_ResetResult(interp);
    }
    SizeChanged(corePtr);
    SzuRedisplayWidget(corePtr);
}

bool TrackedFocusDetail(int detail) {
    return detail == NotifyAncestor || detail == NotifyInferior || detail == NotifyNonlinear;
}

void CoreEventProc(ClientData clientData, XEvent *eventPtr) {
    WidgetCore *corePtr = Core(clientData);
    switch (eventPtr->type) {
    case EnterNotify:
        SzuWidgetChangeState(corePtr, SZU_STATE_HOVER, 0);
        SzuRedisplayWidget(corePtr);
        break;
    case LeaveNotify:
        SzuWidgetChangeState(corePtr, 0, SZU_STATE_HOVER);
        SzuRedisplayWidget(corePtr);
        break;
    case FocusIn:
    case FocusOut:
        if (!TrackedFocusDetail(eventPtr->xfocus.detail)) break;
        if (eventPtr->type == FocusIn) {
            SzuWidgetChangeState(corePtr, SZU_STATE_FOCUS, 0);
        } else {
            SzuWidgetChangeState(corePtr, 0, SZU_STATE_FOCUS);
        }
        SzuRedisplayWidget(corePtr);
        break;
    case Expose:
        corePtr->flags &= ~kNotExposed;
        if (eventPtr->xexpose.count == 0) SzuRedisplayWidget(corePtr);
        break;
    case UnmapNotify: corePtr->flags |= kNotExposed; break;
    case ConfigureNotify:
        // A window that changed size is exposed whole by the server, which
        // redraws it then: drawing before that would be lost.
        if (corePtr->drawnWidth > 0 && (eventPtr->xconfigure.width != corePtr->drawnWidth ||
                                        eventPtr->xconfigure.height != corePtr->drawnHeight)) {
            corePtr->flags |= kNotExposed;
        }
        SzuRedisplayWidget(corePtr);
        break;
    case ZU_ACTIVATE_EVENT:
        SzuWidgetChangeState(corePtr, 0, SZU_STATE_BACKGROUND);
        SzuRedisplayWidget(corePtr);
        break;
    case ZU_DEACTIVATE_EVENT:
        SzuWidgetChangeState(corePtr, SZU_STATE_BACKGROUND, 0);
        SzuRedisplayWidget(corePtr);
        break;
    case ZU_VIRTUAL_EVENT: {
        auto *virt = reinterpret_cast<ZuVirtualEvent *>(eventPtr);
        if (virt->name && strcmp(virt->name, "ThemeChanged") == 0) RebuildLayout(corePtr);
        break;
    }
    case DestroyNotify: DestroyWidget(corePtr); break;
    default: break;
    }
}

void WidgetWorldChanged(ClientData clientData) {
    WidgetCore *corePtr = Core(clientData);
    if (corePtr->flags & SZU_WIDGET_DESTROYED) return;
    SizeChanged(corePtr);
    SzuRedisplayWidget(corePtr);
}

int WidgetInstanceObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(clientData);
    ZuPreserved keep(corePtr);
    return Szu_InvokeEnsemble(corePtr->widgetSpec->commands, 1, corePtr, interp, objc, objv);
}

void WidgetInstanceObjCmdDeleted(ClientData clientData) {
    WidgetCore *corePtr = Core(clientData);
    corePtr->widgetCmd = nullptr;
    if (corePtr->zuwin != nullptr) Zu_DestroyWindow(corePtr->zuwin);
}

}  // namespace

// The core options: every themed widget's template chain ends here.
const Zu_OptionSpec szuCoreOptionSpecs[] = {
    {ZU_OPTION_CURSOR, "-cursor", "cursor", "Cursor", nullptr, SZU_CORE_OFF(cursorObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-style", "style", "Style", "", SZU_CORE_OFF(styleObj), -1, 0, nullptr,
     SZU_STYLE_CHANGED},
    {ZU_OPTION_STRING, "-class", "", "", nullptr, SZU_CORE_OFF(classObj), -1, 0, nullptr,
     SZU_READONLY_OPTION},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

int SzuWidgetConstructorObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]) {
    auto *widgetSpec = static_cast<WidgetSpec *>(clientData);
    if (objc < 2 || objc % 2 == 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?-option value ...?");
        return TCL_ERROR;
    }
    Zu_OptionTable optionTable = Zu_CreateOptionTable(interp, widgetSpec->optionSpecs);

    // The window class must be known before the option database is read.
    const char *className = widgetSpec->className;
    for (int i = 2; i < objc; i += 2) {
        if (strcmp(Tcl_GetString(objv[i]), "-class") == 0) {
            className = Tcl_GetString(objv[i + 1]);
            break;
        }
    }

    Zu_Window zuwin = ZuWidgetCreateWindow(interp, Tcl_GetString(objv[1]), nullptr, nullptr);
    if (zuwin == nullptr) return TCL_ERROR;

    auto *corePtr =
        reinterpret_cast<WidgetCore *>(Tcl_Alloc(static_cast<unsigned>(widgetSpec->recordSize)));
    memset(corePtr, 0, widgetSpec->recordSize);
    corePtr->zuwin = zuwin;
    corePtr->interp = interp;
    corePtr->widgetSpec = widgetSpec;
    corePtr->flags = kNotExposed;
    corePtr->widgetCmd = Tcl_CreateObjCommand(interp, Zu_PathName(zuwin), WidgetInstanceObjCmd,
                                              corePtr, WidgetInstanceObjCmdDeleted);
    corePtr->optionTable = optionTable;

    Zu_SetClass(zuwin, className);
    Zu_SetClassProcs(zuwin, &widgetClassProcs, corePtr);
    Zu_SetWindowBackgroundPixmap(zuwin, ParentRelative);

    widgetSpec->initializeProc(interp, corePtr);
    Zu_CreateEventHandler(zuwin, kCoreEventMask, CoreEventProc, corePtr);

    Tcl_Preserve(corePtr);
    int code = Zu_InitOptions(interp, corePtr, optionTable, zuwin);
    if (code == TCL_OK) {
        ZuSavedOptionsGuard saved;
        code = Zu_SetOptions(interp, corePtr, optionTable, objc - 2, objv + 2, zuwin, saved.get(),
                             nullptr);
        if (code == TCL_OK) {
            saved.Commit();
            code = widgetSpec->configureProc(interp, corePtr, ~0);
            if (code == TCL_OK && !(corePtr->flags & SZU_WIDGET_DESTROYED)) {
                code = widgetSpec->postConfigureProc(interp, corePtr, ~0);
            }
        }
    }
    if (corePtr->flags & SZU_WIDGET_DESTROYED) {
        // A script run during configuration destroyed the widget.
        Tcl_Release(corePtr);
        return TCL_ERROR;
    }
    if (code != TCL_OK) {
        Tcl_InterpState saved = Tcl_SaveInterpState(interp, code);
        Zu_DestroyWindow(zuwin);
        Tcl_Release(corePtr);
        return Tcl_RestoreInterpState(interp, saved);
    }
    Tcl_Release(corePtr);
    SizeChanged(corePtr);
    Zu_MakeWindowExist(zuwin);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(zuwin), -1));
    return TCL_OK;
}

// ------------------------------------------------------------------
// Hooks widgets use as their own.
// ------------------------------------------------------------------

void SzuNullInitialize(Tcl_Interp *, void *) {}

void SzuNullCleanup(void *) {}

int SzuNullPostConfigure(Tcl_Interp *, void *, int) { return TCL_OK; }

int SzuCoreConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    WidgetCore *corePtr = Core(recordPtr);
    if (mask & SZU_STYLE_CHANGED) {
        Szu_Layout layout =
            corePtr->widgetSpec->getLayoutProc(interp, Szu_GetCurrentTheme(interp), recordPtr);
        if (layout == nullptr) return TCL_ERROR;
        ReplaceLayout(corePtr, layout);
    }
    return TCL_OK;
}

Szu_Layout SzuWidgetGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    WidgetCore *corePtr = Core(recordPtr);
    const char *styleName = corePtr->styleObj ? Tcl_GetString(corePtr->styleObj) : "";
    if (styleName[0] == '\0') styleName = corePtr->widgetSpec->className;
    return Szu_CreateLayout(interp, theme, styleName, recordPtr, corePtr->optionTable,
                            corePtr->zuwin);
}

Szu_Layout SzuWidgetGetOrientedLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr,
                                      Tcl_Obj *orientObj) {
    WidgetCore *corePtr = Core(recordPtr);
    int orient = ZU_ORIENT_HORIZONTAL;
    if (orientObj) Szu_GetOrientFromObj(nullptr, orientObj, &orient);
    std::string styleName = orient == ZU_ORIENT_VERTICAL ? "Vertical." : "Horizontal.";
    const char *base = corePtr->styleObj ? Tcl_GetString(corePtr->styleObj) : "";
    styleName += base[0] ? base : corePtr->widgetSpec->className;
    return Szu_CreateLayout(interp, theme, styleName.c_str(), recordPtr, corePtr->optionTable,
                            corePtr->zuwin);
}

int SzuWidgetSize(void *recordPtr, int *widthPtr, int *heightPtr) {
    WidgetCore *corePtr = Core(recordPtr);
    if (corePtr->layout == nullptr) return 0;
    Szu_LayoutSize(corePtr->layout, corePtr->state, widthPtr, heightPtr);
    return 1;
}

void SzuWidgetDoLayout(void *recordPtr) {
    WidgetCore *corePtr = Core(recordPtr);
    if (corePtr->layout == nullptr) return;
    Szu_PlaceLayout(corePtr->layout, corePtr->state,
                    Szu_MakeBox(0, 0, Zu_Width(corePtr->zuwin), Zu_Height(corePtr->zuwin)));
}

void SzuWidgetDisplay(void *recordPtr, Drawable d) {
    WidgetCore *corePtr = Core(recordPtr);
    if (corePtr->layout == nullptr) return;
    Szu_DrawLayout(corePtr->layout, corePtr->state, d);
}

// ------------------------------------------------------------------
// Services.
// ------------------------------------------------------------------

void SzuRedisplayWidget(WidgetCore *corePtr) {
    if (corePtr->flags & (SZU_WIDGET_DESTROYED | SZU_REDISPLAY_PENDING)) return;
    corePtr->flags |= SZU_REDISPLAY_PENDING;
    Tcl_DoWhenIdle(DrawWidget, corePtr);
}

void SzuResizeWidget(WidgetCore *corePtr) {
    if (corePtr->flags & SZU_WIDGET_DESTROYED) return;
    SizeChanged(corePtr);
    SzuRedisplayWidget(corePtr);
}

void SzuWidgetChangeState(WidgetCore *corePtr, unsigned int setBits, unsigned int clearBits) {
    Szu_State old = corePtr->state;
    corePtr->state = (old & ~clearBits) | setBits;
    if (corePtr->state != old) SzuRedisplayWidget(corePtr);
}

// SzuTrackerLayoutChanged --
//   For the element state tracker: whether the widget's layout was
//   replaced since the last call.
bool SzuTrackerLayoutChanged(WidgetCore *corePtr) {
    bool changed = (corePtr->flags & kLayoutChanged) != 0;
    corePtr->flags &= ~kLayoutChanged;
    return changed;
}

// ------------------------------------------------------------------
// Generic subcommands.
// ------------------------------------------------------------------

int SzuWidgetCgetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option");
        return TCL_ERROR;
    }
    Tcl_Obj *value =
        Zu_GetOptionValue(interp, recordPtr, corePtr->optionTable, objv[2], corePtr->zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, value);
    return TCL_OK;
}

int SzuWidgetConfigureCommand(void *recordPtr, Tcl_Interp *interp, int objc,
                              Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(recordPtr);
    WidgetSpec *widgetSpec = corePtr->widgetSpec;
    if (objc <= 3) {
        Tcl_Obj *info = Zu_GetOptionInfo(interp, recordPtr, corePtr->optionTable,
                                         objc == 3 ? objv[2] : nullptr, corePtr->zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    ZuSavedOptionsGuard saved;
    int mask = 0;
    if (Zu_SetOptions(interp, recordPtr, corePtr->optionTable, objc - 2, objv + 2, corePtr->zuwin,
                      saved.get(), &mask) != TCL_OK) {
        return TCL_ERROR;
    }
    if (mask & SZU_READONLY_OPTION) {
        saved.Restore();
        return ZuError(interp, {"SZU", "CONFIGURE", "READONLY"},
                       "attempt to change read-only option");
    }
    if (widgetSpec->configureProc(interp, recordPtr, mask) != TCL_OK) {
        saved.Restore();
        return TCL_ERROR;
    }
    saved.Commit();
    int code = widgetSpec->postConfigureProc(interp, recordPtr, mask);
    if (corePtr->flags & SZU_WIDGET_DESTROYED) {
        return ZuError(interp, {"SZU", "WIDGET", "DESTROYED"}, "widget has been destroyed");
    }
    if (code != TCL_OK) return TCL_ERROR;
    if (mask & (SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED)) SizeChanged(corePtr);
    SzuRedisplayWidget(corePtr);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int SzuWidgetStateCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(recordPtr);
    if (objc == 2) {
        Tcl_SetObjResult(interp, Szu_NewStateSpecObj(corePtr->state, 0));
        return TCL_OK;
    }
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "state-spec");
        return TCL_ERROR;
    }
    Szu_StateSpec spec;
    if (Szu_GetStateSpecFromObj(interp, objv[2], &spec) != TCL_OK) return TCL_ERROR;
    Szu_State oldState = corePtr->state;
    SzuWidgetChangeState(corePtr, spec.onbits, spec.offbits);
    Szu_State newState = corePtr->state;
    SzuRedisplayWidget(corePtr);
    // What undoes the change: bits set before and clear now go on again,
    // bits clear before and set now go off.
    Tcl_SetObjResult(interp, Szu_NewStateSpecObj(oldState & ~newState, newState & ~oldState));
    return TCL_OK;
}

int SzuWidgetInstateCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(recordPtr);
    if (objc < 3 || objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "state-spec ?script?");
        return TCL_ERROR;
    }
    Szu_StateSpec spec;
    if (Szu_GetStateSpecFromObj(interp, objv[2], &spec) != TCL_OK) return TCL_ERROR;
    bool matches = Szu_StateMatches(corePtr->state, &spec);
    if (objc == 3) {
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(matches));
        return TCL_OK;
    }
    if (!matches) return TCL_OK;
    return Tcl_EvalObjEx(interp, objv[3], 0);
}

int SzuWidgetIdentifyCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    WidgetCore *corePtr = Core(recordPtr);
    static const char *const whatTable[] = {"element", nullptr};
    if (objc < 4 || objc > 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "?what? x y");
        return TCL_ERROR;
    }
    int x, y, what;
    if (objc == 5 &&
        Tcl_GetIndexFromObj(interp, objv[2], whatTable, "option", 0, &what) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[objc - 2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[objc - 1], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    Szu_Element node = corePtr->layout ? Szu_IdentifyElement(corePtr->layout, x, y) : nullptr;
    if (node) Tcl_SetObjResult(interp, Tcl_NewStringObj(Szu_ElementName(node), -1));
    return TCL_OK;
}
