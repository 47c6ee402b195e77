// widget.cc -- the classic widget base: one creation call, the widget
// command built from a class's subcommands, configure with rollback, the
// standard event procedure, the idle redisplay and the destruction tail.
//
// A record starts with its ZuWidgetCore and is described by a constant
// ZuWidgetClass (zu.h); the base reaches the class's procedures through
// core->classPtr. Records are freed through Tcl_EventuallyFree, and every
// call into the class that may run a script holds the record, so a widget
// destroyed from its own subcommand or event hook is freed only after the
// call has returned.

#include "zuInt.h"

#include <memory>
#include <mutex>

namespace {

// The events every widget gets.
constexpr unsigned long standardEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask;

unsigned long EventMask(const ZuWidgetClass *classPtr) {
    return standardEventMask | classPtr->eventMask;
}

void DisplayWhenIdle(ClientData clientData);
void EventProc(ClientData clientData, XEvent *eventPtr);
void WorldChangedProc(ClientData instanceData);
void CommandDeletedProc(ClientData clientData);

// Every widget of the base has these class procedures, so a window's
// record can be told apart from other widgets' (ZuWidgetOfWindow).
const Zu_ClassProcs widgetClassProcs = {sizeof(Zu_ClassProcs), WorldChangedProc, nullptr, nullptr};

// ------------------------------------------------------------------
// Subcommand tables.
// ------------------------------------------------------------------

int CgetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ConfigureCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

const ZuWidgetCommand baseCommands[] = {{"cget", CgetCmd}, {"configure", ConfigureCmd}};

// The merged table of each class, made on the class's first widget and
// kept for the process: the base's subcommands and the class's own in name
// order (a class's entry of the same name replaces the base's).
struct MergedTable {
    const ZuWidgetClass *classPtr;
    std::unique_ptr<ZuWidgetCommand[]> commands;
};
std::mutex mergedMutex;
std::vector<MergedTable> *mergedTables;

const ZuWidgetCommand *CommandTable(const ZuWidgetClass *classPtr) {
    std::lock_guard<std::mutex> lock(mergedMutex);
    if (mergedTables == nullptr) mergedTables = new std::vector<MergedTable>;
    for (const MergedTable &t : *mergedTables) {
        if (t.classPtr == classPtr) return t.commands.get();
    }
    std::vector<ZuWidgetCommand> all;
    for (const ZuWidgetCommand *c = classPtr->commands; c && c->name; c++) all.push_back(*c);
    for (const ZuWidgetCommand &b : baseCommands) {
        bool replaced = false;
        for (const ZuWidgetCommand &c : all) replaced = replaced || strcmp(c.name, b.name) == 0;
        if (!replaced) all.push_back(b);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const ZuWidgetCommand &a, const ZuWidgetCommand &b) {
                         return strcmp(a.name, b.name) < 0;
                     });
    auto commands = std::make_unique<ZuWidgetCommand[]>(all.size() + 1);
    for (size_t i = 0; i < all.size(); i++) commands[i] = all[i];
    commands[all.size()] = {nullptr, nullptr};
    mergedTables->push_back({classPtr, std::move(commands)});
    return mergedTables->back().commands.get();
}

ZuWidgetCore *Core(void *recordPtr) { return static_cast<ZuWidgetCore *>(recordPtr); }

// Legacy configuration specs (ZuWidgetClass.configSpecs) ------------------

const Zu_ConfigSpec *LegacySpecs(const ZuWidgetCore *core) { return core->classPtr->configSpecs; }

// Sets option words through the legacy specs (the defaults and the option
// database too when creating), then derives the record's state; nothing
// is rolled back.
int LegacyConfigure(ZuWidgetCore *core, int objc, Tcl_Obj *const objv[], bool creating) {
    if (Zu_ConfigureWidget(core->interp, core->zuwin, LegacySpecs(core), objc, objv,
                           reinterpret_cast<char *>(core),
                           ZU_CONFIG_OBJS | (creating ? 0 : ZU_CONFIG_ARGV_ONLY)) != TCL_OK) {
        return TCL_ERROR;
    }
    return core->classPtr->applyProc(core, creating ? ~0 : ZU_WIDGET_LEGACY_MASK);
}

void FreeOptions(ZuWidgetCore *core) {
    if (LegacySpecs(core)) {
        Zu_FreeOptions(LegacySpecs(core), reinterpret_cast<char *>(core), core->display, 0);
    } else {
        Zu_FreeConfigOptions(core, core->optionTable, core->zuwin);
    }
}

int CgetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWidgetCore *core = Core(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option");
        return TCL_ERROR;
    }
    if (LegacySpecs(core)) {
        return Zu_ConfigureValue(interp, core->zuwin, LegacySpecs(core),
                                 reinterpret_cast<char *>(core), Tcl_GetString(objv[2]), 0);
    }
    Tcl_Obj *value = Zu_GetOptionValue(interp, recordPtr, core->optionTable, objv[2], core->zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, value);
    return TCL_OK;
}

// RefuseCreateOnly --
//   configure may not change options flagged creation-only. Every word in
//   an option-name position of two characters or more that is a prefix of
//   such an option is refused before anything changes (so "-c" is refused
//   for -class although it is ambiguous, while a value that reads like an
//   option name is just a value).
int RefuseCreateOnly(ZuWidgetCore *core, int objc, Tcl_Obj *const objv[]) {
    for (int i = 0; i < objc; i += 2) {
        int length;
        const char *word = Tcl_GetStringFromObj(objv[i], &length);
        if (length < 2) continue;
        for (OptionTable *t = ZuOptTable(core->optionTable); t; t = t->nextPtr) {
            for (int j = 0; j < t->numOptions; j++) {
                const Zu_OptionSpec *specPtr = t->options[j].specPtr;
                if (!(specPtr->flags & ZU_OPT_CREATE_ONLY)) continue;
                if (strncmp(specPtr->optionName, word, static_cast<size_t>(length)) != 0) continue;
                // The error belongs to the frame family, the only classic
                // widgets with creation-only options.
                return ZuError(core->interp, {"ZU", "FRAME", "CREATE_ONLY"},
                               "can't modify %s option after widget is created", word);
            }
        }
    }
    return TCL_OK;
}

int ConfigureCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWidgetCore *core = Core(recordPtr);
    if (LegacySpecs(core) && objc <= 3) {
        return Zu_ConfigureInfo(interp, core->zuwin, LegacySpecs(core),
                                reinterpret_cast<char *>(core),
                                objc == 3 ? Tcl_GetString(objv[2]) : nullptr, 0);
    }
    if (objc <= 3) {
        Tcl_Obj *info = Zu_GetOptionInfo(interp, recordPtr, core->optionTable,
                                         objc == 3 ? objv[2] : nullptr, core->zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    if (!LegacySpecs(core) && RefuseCreateOnly(core, objc - 2, objv + 2) != TCL_OK) {
        return TCL_ERROR;
    }
    return ZuWidgetConfigure(recordPtr, objc - 2, objv + 2);
}

// ------------------------------------------------------------------
// Events, redisplay and destruction.
// ------------------------------------------------------------------

void DisplayWhenIdle(ClientData clientData) {
    ZuWidgetCore *core = Core(clientData);
    core->flags &= ~ZU_WIDGET_REDRAW_PENDING;
    if (core->zuwin == nullptr || !Zu_IsMapped(core->zuwin)) return;
    core->displays++;
    core->classPtr->displayProc(clientData);
}

void FreeRecord(char *memPtr) {
    ZuWidgetCore *core = Core(memPtr);
    if (core->classPtr->freeProc) core->classPtr->freeProc(memPtr);
    ZuWidgetFreeRecord(memPtr);
}

// DestroyTail --
//   DestroyNotify: first what needs the window (the class's release and
//   the options), then the handler, the window field and the command go,
//   the pending redisplay is cancelled, and the record is freed once the
//   last holder lets go.
void DestroyTail(ZuWidgetCore *core) {
    const ZuWidgetClass *classPtr = core->classPtr;
    core->flags |= ZU_WIDGET_DESTROYED;
    if (classPtr->releaseProc) classPtr->releaseProc(core);
    FreeOptions(core);
    Zu_DeleteEventHandler(core->zuwin, EventMask(classPtr), EventProc, core);
    core->zuwin = nullptr;
    if (!(core->flags & ZU_WIDGET_CMD_DELETED)) {
        core->flags |= ZU_WIDGET_CMD_DELETED;
        Tcl_DeleteCommandFromToken(core->interp, core->widgetCmd);
    }
    if (core->flags & ZU_WIDGET_REDRAW_PENDING) {
        Tcl_CancelIdleCall(DisplayWhenIdle, core);
        core->flags &= ~ZU_WIDGET_REDRAW_PENDING;
    }
    Tcl_EventuallyFree(core, FreeRecord);
}

// Redraw --
//   An event asks for a redisplay; a blank widget needs none, since the
//   server paints the background itself.
void Redraw(ZuWidgetCore *core) {
    if (!(core->flags & ZU_WIDGET_BLANK)) ZuWidgetEventuallyRedraw(core);
}

void EventProc(ClientData clientData, XEvent *eventPtr) {
    ZuWidgetCore *core = Core(clientData);
    const ZuWidgetClass *classPtr = core->classPtr;
    if (core->flags & ZU_WIDGET_DESTROYED) return;
    if (eventPtr->type == DestroyNotify) {
        DestroyTail(core);
        return;
    }
    if (classPtr->eventProc) {
        Tcl_Preserve(core);
        bool done = classPtr->eventProc(core, eventPtr) != 0;
        bool gone = ZuWidgetGone(core);
        Tcl_Release(core);
        if (done || gone) return;
    }
    switch (eventPtr->type) {
    case Expose:
        // Moving or shrinking children uncovers strips of the window after
        // the redisplay that follows the layout was sent; its copy paints
        // them, so one redisplay answers each change. Any area not painted
        // over asks for one, whatever its place in the series.
        if (!ZuBufferPaintedOver(core->zuwin, eventPtr->xexpose)) Redraw(core);
        break;
    case ConfigureNotify:
        if (classPtr->resizedProc) classPtr->resizedProc(core);
        Redraw(core);
        break;
    case FocusIn:
    case FocusOut: {
        if (eventPtr->xfocus.detail == NotifyInferior) break;
        if (eventPtr->type == FocusIn) {
            core->flags |= ZU_WIDGET_GOT_FOCUS;
        } else {
            core->flags &= ~ZU_WIDGET_GOT_FOCUS;
        }
        int off = classPtr->highlightOffset;
        if (off > 0 && *reinterpret_cast<int *>(reinterpret_cast<char *>(core) + off) > 0) {
            ZuWidgetEventuallyRedraw(core);
        }
        break;
    }
    default: break;
    }
}

void WorldChangedProc(ClientData instanceData) {
    ZuWidgetCore *core = Core(instanceData);
    if (ZuWidgetGone(core)) return;
    if (core->classPtr->worldChangedProc) {
        core->classPtr->worldChangedProc(core);
    } else {
        ZuWidgetEventuallyRedraw(core);
    }
}

// CommandDeletedProc --
//   A script deleted the widget command: the window goes too, unless the
//   widget is being destroyed already.
void CommandDeletedProc(ClientData clientData) {
    ZuWidgetCore *core = Core(clientData);
    core->flags |= ZU_WIDGET_CMD_DELETED;
    if (!ZuWidgetGone(core) && core->zuwin != nullptr) Zu_DestroyWindow(core->zuwin);
}

// DestroyKeepingResult --
//   Destroys a widget that failed to come into being; <Destroy> bindings
//   may run, and must not replace the error being reported.
void DestroyKeepingResult(Tcl_Interp *interp, Zu_Window zuwin) {
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
    Zu_DestroyWindow(zuwin);
    Tcl_RestoreInterpState(interp, state);
}

}  // namespace

// Records come from Tcl's allocator, whose blocks the address sanitizer
// cannot see into; a sanitizer build takes them from malloc instead, so
// that a widget touched after it was freed is caught.
void *ZuWidgetAllocRecord(size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return calloc(1, size);
#else
    void *p = Tcl_Alloc(static_cast<unsigned>(size));
    memset(p, 0, size);
    return p;
#endif
}

void ZuWidgetFreeRecord(void *p) {
#if defined(__SANITIZE_ADDRESS__)
    free(p);
#else
    ZuFree(p);
#endif
}

// ------------------------------------------------------------------
// Creation.
// ------------------------------------------------------------------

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

int ZuWidgetMakeWindow(ZuWidgetCreation *c, const char *screenName) {
    c->zuwin = ZuWidgetCreateWindow(c->interp, Tcl_GetString(c->objv[1]), screenName, c->appName);
    return c->zuwin ? TCL_OK : TCL_ERROR;
}

void ZuWidgetScanCreation(const ZuWidgetCreation *c, const char *const names[],
                          const char *values[]) {
    for (int n = 0; names[n]; n++) values[n] = nullptr;
    for (int i = 2; i + 1 < c->objc; i += 2) {
        int length;
        const char *word = Tcl_GetStringFromObj(c->objv[i], &length);
        if (length < 2) continue;
        int found = -1, matches = 0;
        for (int n = 0; names[n] && matches >= 0; n++) {
            if (strncmp(names[n], word, static_cast<size_t>(length)) != 0) continue;
            found = n;
            // An exact name wins over the others it is a prefix of.
            matches = names[n][length] == '\0' ? -1 : matches + 1;
        }
        if (matches > 1) found = -1;
        if (found >= 0) values[found] = Tcl_GetString(c->objv[i + 1]);
    }
}

int ZuWidgetCreateMain(const ZuWidgetClass *classPtr, Tcl_Interp *interp, int objc,
                       Tcl_Obj *const objv[], const char *appName) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?-option value ...?");
        return TCL_ERROR;
    }
    auto *core = static_cast<ZuWidgetCore *>(ZuWidgetAllocRecord(classPtr->recordSize));
    core->classPtr = classPtr;
    core->interp = interp;
    if (classPtr->configSpecs == nullptr) {
        core->optionTable = Zu_CreateOptionTable(interp, classPtr->optionSpecs);
    }

    // Before the window exists: the class may make it itself.
    ZuWidgetCreation creation = {interp, objc, objv, appName, nullptr};
    int code = TCL_OK;
    if (classPtr->preCreateProc) code = classPtr->preCreateProc(core, &creation);
    if (code == TCL_OK && creation.zuwin == nullptr) code = ZuWidgetMakeWindow(&creation, nullptr);
    if (code != TCL_OK) {
        if (creation.zuwin) DestroyKeepingResult(interp, creation.zuwin);
        FreeRecord(reinterpret_cast<char *>(core));
        return TCL_ERROR;
    }
    Zu_Window zuwin = creation.zuwin;
    if (Zu_Class(zuwin) == nullptr) Zu_SetClass(zuwin, classPtr->className);

    core->zuwin = zuwin;
    core->display = Zu_Display(zuwin);
    core->commands = CommandTable(classPtr);
    core->widgetCmd = Tcl_CreateObjCommand(interp, Zu_PathName(zuwin), ZuWidgetCommandProc, core,
                                           CommandDeletedProc);
    Zu_SetClassProcs(zuwin, &widgetClassProcs, core);
    Zu_CreateEventHandler(zuwin, EventMask(classPtr), EventProc, core);

    // From here on a failure destroys the window, whose DestroyNotify frees
    // the record.
    ZuPreserved keep(core);
    int configured;
    if (classPtr->configSpecs) {
        configured = LegacyConfigure(core, objc - 2, objv + 2, true);
    } else if (Zu_InitOptions(interp, core, core->optionTable, zuwin) != TCL_OK ||
               Zu_SetOptions(interp, core, core->optionTable, objc - 2, objv + 2, zuwin, nullptr,
                             nullptr) != TCL_OK) {
        configured = TCL_ERROR;
    } else {
        configured = classPtr->applyProc(core, ~0);
    }
    if (configured != TCL_OK) {
        if (!ZuWidgetGone(core)) DestroyKeepingResult(interp, zuwin);
        return TCL_ERROR;
    }
    if (ZuWidgetGone(core)) {
        // A script run by the first Apply destroyed the widget.
        Tcl_SetObjResult(interp, objv[1]);
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, ZuNewWindowObj(zuwin));
    return TCL_OK;
}

extern "C" int ZuWidgetCreate(const ZuWidgetClass *classPtr, Tcl_Interp *interp, int objc,
                              Tcl_Obj *const objv[]) {
    return ZuWidgetCreateMain(classPtr, interp, objc, objv, nullptr);
}

// ------------------------------------------------------------------
// The widget command and configure.
// ------------------------------------------------------------------

int ZuWidgetCommandProc(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
    ZuWidgetCore *core = Core(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    const char *noun = core->classPtr->commandNoun ? core->classPtr->commandNoun : "option";
    if (Tcl_GetIndexFromObjStruct(interp, objv[1], core->commands, sizeof(ZuWidgetCommand), noun, 0,
                                  &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuPreserved keep(core);
    return core->commands[index].proc(core, interp, objc, objv);
}

extern "C" int ZuWidgetConfigure(void *recordPtr, int objc, Tcl_Obj *const objv[]) {
    ZuWidgetCore *core = Core(recordPtr);
    Tcl_Interp *interp = core->interp;
    if (ZuWidgetGone(core)) {
        return ZuError(interp, {"ZU", "WIDGET", "DESTROYED"}, "the widget has been destroyed");
    }
    ZuPreserved keep(core);
    if (LegacySpecs(core)) return LegacyConfigure(core, objc, objv, false);
    ZuPreserved keepWindow(core->zuwin);  // the saved options free through it
    ZuSavedOptionsGuard saved;
    int mask = 0;
    if (Zu_SetOptions(interp, recordPtr, core->optionTable, objc, objv, core->zuwin, saved.get(),
                      &mask) != TCL_OK) {
        return TCL_ERROR;  // nothing changed
    }
    int code = core->classPtr->applyProc(recordPtr, mask);
    if (ZuWidgetGone(core)) {
        // The destruction released the new values; the old ones go now.
        saved.Commit();
        return code;
    }
    if (code == TCL_OK) {
        saved.Commit();
        return TCL_OK;
    }
    // Put the old values back and derive everything from them again; the
    // first error is the one reported.
    Tcl_InterpState state = Tcl_SaveInterpState(interp, code);
    saved.Restore();
    core->classPtr->applyProc(recordPtr, mask);
    Tcl_RestoreInterpState(interp, state);
    return TCL_ERROR;
}

extern "C" void ZuWidgetEventuallyRedraw(void *recordPtr) {
    ZuWidgetCore *core = Core(recordPtr);
    if (core->flags & (ZU_WIDGET_REDRAW_PENDING | ZU_WIDGET_DESTROYED)) return;
    if (core->zuwin == nullptr || core->classPtr->displayProc == nullptr ||
        !Zu_IsMapped(core->zuwin)) {
        return;
    }
    core->flags |= ZU_WIDGET_REDRAW_PENDING;
    Tcl_DoWhenIdle(DisplayWhenIdle, core);
}

extern "C" void ZuWidgetRedrawNow(void *recordPtr) {
    ZuWidgetCore *core = Core(recordPtr);
    if (core->flags & ZU_WIDGET_REDRAW_PENDING) {
        Tcl_CancelIdleCall(DisplayWhenIdle, core);
        core->flags &= ~ZU_WIDGET_REDRAW_PENDING;
    }
    if (ZuWidgetGone(core) || core->zuwin == nullptr || core->classPtr->displayProc == nullptr ||
        !Zu_IsMapped(core->zuwin)) {
        return;
    }
    core->displays++;
    core->classPtr->displayProc(recordPtr);
}

extern "C" int ZuWidgetTraceVariable(void *recordPtr, Tcl_Obj **tracedPtr, Tcl_Obj *nameObj,
                                     Tcl_VarTraceProc *traceProc) {
    ZuWidgetCore *core = Core(recordPtr);
    constexpr int flags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;
    Tcl_Obj *old = *tracedPtr;
    if (old != nullptr && nameObj != nullptr &&
        strcmp(Tcl_GetString(old), Tcl_GetString(nameObj)) == 0) {
        return TCL_OK;
    }
    if (old != nullptr) {
        Tcl_UntraceVar2(core->interp, Tcl_GetString(old), nullptr, flags, traceProc, recordPtr);
        Tcl_DecrRefCount(old);
        *tracedPtr = nullptr;
    }
    if (nameObj == nullptr) return TCL_OK;
    if (Tcl_TraceVar2(core->interp, Tcl_GetString(nameObj), nullptr, flags, traceProc, recordPtr) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    *tracedPtr = Tcl_DuplicateObj(nameObj);
    Tcl_IncrRefCount(*tracedPtr);
    return TCL_OK;
}

ZuWidgetCore *ZuWidgetOfWindow(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr == nullptr || winPtr->classProcsPtr != &widgetClassProcs) return nullptr;
    return static_cast<ZuWidgetCore *>(winPtr->instanceData);
}

int ZuWidgetDestroyedError(ZuWidgetCore *core) {
    return ZuError(core->interp, {"ZU", "WIDGET", "DESTROYED"},
                   "widget was destroyed while it was being configured");
}
