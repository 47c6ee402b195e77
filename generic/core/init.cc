// init.cc -- bringing the toolkit up in an interpreter: Zu_Init and
// Zu_SafeInit (command-line options from argv, the main window, the
// package, the themed layer, the event source and the script library),
// the main loop, the extension version check, and the thread-exit cleanup.

#include "zuInt.h"

#include <unistd.h>

#include <array>

// Brings the toolkit up in one interpreter and tears it down again at thread exit. Zu_Init and
// Zu_SafeInit both run Initialize, which parses argv into statics, builds the main window from
// them, provides the package and then runs the library script. The statics are shared by all
// threads, so they are filled and read under windowMutex, which is released before the platform
// set-up and the script. DeleteWindowsExitProc is registered last and undoes the window and
// display state of the thread. Zu_MainLoop runs events while main windows remain, and
// Zu_PkgInitStubsCheck applies the exact-version rule for extensions.
extern "C" const struct ZuStubs zuStubs;

namespace {

// Initialize holds this from the reset of the statics until Szu_Init has succeeded, or until an
// earlier error return.
TCL_DECLARE_MUTEX(windowMutex)

// Destinations of the start-up argument table (guarded by windowMutex).
const char *colormap;
const char *display;
const char *geometry;
const char *name;
int synchronize;
const char *visual;
const char *use;
int rest;

// Each entry ties an option to the static that receives it; for -sync the stored value is the
// constant 1. The entry with the null key ends the table.
const Zu_ArgvInfo argTable[] = {
    {"-colormap", ZU_ARGV_STRING, nullptr, &colormap, "Colormap for main window"},
    {"-display", ZU_ARGV_STRING, nullptr, &display, "Display to use"},
    {"-geometry", ZU_ARGV_STRING, nullptr, &geometry, "Initial geometry for window"},
    {"-name", ZU_ARGV_STRING, nullptr, &name, "Name to use for application"},
    {"-sync", ZU_ARGV_CONSTANT, reinterpret_cast<void *>(1), &synchronize,
     "Use synchronous mode for display server"},
    {"-visual", ZU_ARGV_STRING, nullptr, &visual, "Visual for main window"},
    {"-use", ZU_ARGV_STRING, nullptr, &use, "Id of window in which to embed application"},
    {"--", ZU_ARGV_REST, reinterpret_cast<void *>(1), &rest,
     "Pass all remaining arguments through to script"},
    {nullptr, ZU_ARGV_END, nullptr, nullptr, nullptr},
};

// Holds windowMutex for the part of initialisation that fills the
// argument statics, releasing it on every way out.
class WindowMutexLock {
 public:
    WindowMutexLock() { Tcl_MutexLock(&windowMutex); }
    ~WindowMutexLock() { Unlock(); }
    // The locked_ flag lets the destructor run after an explicit Unlock without unlocking the
    // mutex a second time.
    void Unlock() {
        if (locked_) {
            Tcl_MutexUnlock(&windowMutex);
        }
        locked_ = false;
    }
    // A copy would carry its own locked_ flag and unlock the same mutex again, so copying is ruled
    // out.
    WindowMutexLock(const WindowMutexLock &) = delete;
    WindowMutexLock &operator=(const WindowMutexLock &) = delete;

 private:
    bool locked_ = true;
};

// DeleteWindowsExitProc --
//   Thread exit: completes interrupted destructions, destroys the remaining
//   main windows and closes the displays.
void DeleteWindowsExitProc(ClientData clientData) {
    auto *tsdPtr = static_cast<ZuThreadData *>(clientData);
    // The loop always takes the head of the list, so it ends only because destroying the window
    // removes its entry.
    while (tsdPtr->halfdeadWindowList != nullptr) {
        ZuHalfdeadWindow *hd = tsdPtr->halfdeadWindowList;
        ZuWindow *winPtr = hd->winPtr;
        // A half-destroyed window may already have lost its mainPtr, in which case there is no
        // interpreter to keep.
        Tcl_Interp *interp = winPtr->mainPtr ? winPtr->mainPtr->interp : nullptr;
        ZuPreserved keep(interp);
        hd->flags |= ZU_HD_CLEANUP;
        // The dead mark is left from the destruction that was interrupted; it is cleared so that
        // the window can be passed to Zu_DestroyWindow once more.
        winPtr->flags &= ~ZU_WF_DEAD;
        Zu_DestroyWindow(ZuHandle(winPtr));
    }
    while (tsdPtr->mainWindowList != nullptr) {
        ZuMainInfo *mainPtr = tsdPtr->mainWindowList;
        // The interpreter is held for the whole loop body because destroying a main window can run
        // code that deletes it.
        ZuPreserved keep(mainPtr->interp);
        Zu_DestroyWindow(ZuHandle(mainPtr->winPtr));
    }
    while (tsdPtr->displayList != nullptr) {
        ZuDisplay *dispPtr = tsdPtr->displayList;
        // The list is detached before any display is closed, so code run by the closing doesn't
        // find displays that are going away. The outer loop then picks up a list that has been
        // started meanwhile.
        tsdPtr->displayList = nullptr;
        while (dispPtr != nullptr) {
            // The link is read first because the display can't be relied on after ZuCloseDisplay.
            ZuDisplay *next = dispPtr->nextPtr;
            ZuCloseDisplay(dispPtr);
            dispPtr = next;
        }
    }
    tsdPtr->numMainWindows = 0;
    tsdPtr->mainWindowList = nullptr;
    tsdPtr->initialized = 0;
}

// GetSafeArguments --
//   A safe interpreter's arguments come from its nearest unsafe master's
//   ::safe::ZuInit.
int GetSafeArguments(Tcl_Interp *interp, Tcl_Obj **argStringPtr) {
    // The climb starts at the interpreter itself and stops at the first one that is not safe;
    // running past the top leaves null and gives the NO_MASTER error.
    Tcl_Interp *master = interp;
    while (master && Tcl_IsSafe(master)) master = Tcl_GetMaster(master);
    if (master == nullptr) {
        return ZuError(interp, {"ZU", "SAFE", "NO_MASTER"}, "no controlling master interpreter");
    }
    // Tcl_GetInterpPath leaves the path as the result of master, and the command built below takes
    // it from there as its argument. Nothing that changes the result of master may come in
    // between.
    if (Tcl_GetInterpPath(master, interp) != TCL_OK) {
        return ZuError(interp, {"ZU", "SAFE", "FAILED"}, "error in Tcl_GetInterpPath");
    }
    Tcl_Obj *cmd = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(cmd);
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_NewStringObj("::safe::ZuInit", -1));
    Tcl_ListObjAppendElement(nullptr, cmd, Tcl_GetObjResult(master));
    int code = Tcl_EvalObjEx(master, cmd, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(cmd);
    if (code != TCL_OK) {
        // The details of the failure are wiped from master, and the safe interpreter gets only a
        // general message.
        Tcl_ResetResult(master);
        return ZuError(interp, {"ZU", "SAFE", "FAILED"},
                       "not allowed to start Zu by master's safe::ZuInit");
    }
    *argStringPtr = Tcl_DuplicateObj(Tcl_GetObjResult(master));
    // The caller receives this reference and must release it; Initialize does so right after
    // splitting the list.
    Tcl_IncrRefCount(*argStringPtr);
    Tcl_ResetResult(master);
    return TCL_OK;
}

// The library bootstrap: an application may define its own zuInit first.
const char initScript[] =
    "if {[namespace which -command zuInit] eq \"\"} {\n"
    "    proc zuInit {} {\n"
    "        global zu_library zu_version zu_patchLevel\n"
    "        rename zuInit {}\n"
    "        tcl_findLibrary zu $zu_version $zu_patchLevel zu.tcl ZU_LIBRARY zu_library\n"
    "    }\n"
    "}\n"
    "zuInit";

// EnvLibraryUsable --
//   True when the environment variable ZU_LIBRARY names a folder holding
//   zu.tcl, so the library search will find it there.
bool EnvLibraryUsable(Tcl_Interp *interp) {
    // An unset or empty variable counts as not usable, so the built-in folder may then be offered.
    const char *dir = Tcl_GetVar2(interp, "env", "ZU_LIBRARY", TCL_GLOBAL_ONLY);
    if (dir == nullptr || *dir == '\0') return false;
    Tcl_Obj *path = Tcl_NewStringObj(dir, -1);
    Tcl_IncrRefCount(path);
    Tcl_Obj *file =
        Tcl_FSJoinToPath(path, 1, std::array<Tcl_Obj *, 1>{Tcl_NewStringObj("zu.tcl", -1)}.data());
    Tcl_IncrRefCount(file);
    bool usable = Tcl_FSAccess(file, R_OK) == 0;
    Tcl_DecrRefCount(file);
    Tcl_DecrRefCount(path);
    return usable;
}

int Initialize(Tcl_Interp *interp) {
    // This comes before the other Tcl calls, since in a stubs build they go through the table that
    // it fills in.
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return TCL_ERROR;
    ZuRegisterObjTypes();

    ZuThreadData *tsdPtr = ZuGetThreadData();
    WindowMutexLock lock;
    // Values from an earlier initialisation would point into an argument list that has since been
    // freed, so all of them are cleared under the lock.
    colormap = display = geometry = name = visual = use = nullptr;
    synchronize = rest = 0;
    Tcl_ResetResult(interp);

    // The split argument list lives until the statics are no longer used.
    struct ArgList {
        int n = 0;
        const char **v = nullptr;
        ~ArgList() {
            if (v) ZuFree(v);
        }
    } args;

    Tcl_Obj *argString = nullptr;
    if (Tcl_IsSafe(interp)) {
        if (GetSafeArguments(interp, &argString) != TCL_OK) return TCL_ERROR;
    } else {
        Tcl_Obj *v = Tcl_GetVar2Ex(interp, "argv", nullptr, TCL_GLOBAL_ONLY);
        if (v) {
            // The reference keeps the value alive while it is split, and balances the release that
            // a safe interpreter's private copy needs as well.
            argString = v;
            Tcl_IncrRefCount(argString);
        }
    }
    if (argString) {
        int code = Tcl_SplitList(interp, Tcl_GetString(argString), &args.n, &args.v);
        Tcl_DecrRefCount(argString);
        int count = 0;
        std::vector<const char *> vec;
        if (code == TCL_OK) {
            vec.assign(args.v, args.v + args.n);
            // The parser works on this copy of the pointers, so args.v stays intact for freeing.
            // The null ends the vector and is not part of count.
            vec.push_back(nullptr);
            count = args.n;
            // The first element is parsed too, because the argv variable holds no program name.
            // Afterwards count and the front of vec describe the arguments that were not consumed.
            code = Zu_ParseArgv(interp, nullptr, &count, vec.data(), argTable,
                                ZU_ARGV_NO_DEFAULTS | ZU_ARGV_DONT_SKIP_FIRST_ARG);
        }
        if (code != TCL_OK) {
            Tcl_AddErrorInfo(interp, "\n    (processing arguments in argv variable)");
            return TCL_ERROR;
        }
        // This local list hides the static of the same name. With argv "-name foo a b" it becomes
        // "a b" and argc becomes 2.
        Tcl_Obj *rest = Tcl_NewListObj(0, nullptr);
        for (int i = 0; i < count; i++) {
            Tcl_ListObjAppendElement(nullptr, rest, Tcl_NewStringObj(vec[i], -1));
        }
        Tcl_SetVar2Ex(interp, "argv", nullptr, rest, TCL_GLOBAL_ONLY);
        Tcl_SetVar2Ex(interp, "argc", nullptr, Tcl_NewIntObj(count), TCL_GLOBAL_ONLY);
    }

    Tcl_DString appName, className;
    Tcl_DStringInit(&appName);
    Tcl_DStringInit(&className);
    if (name) {
        Tcl_DStringAppend(&appName, name, -1);
    } else {
        ZupGetAppName(interp, &appName);
    }
    Tcl_DStringAppend(&className, Tcl_DStringValue(&appName), Tcl_DStringLength(&appName));
    // Tcl_UtfToTitle changes the text in place and returns its new length, which can differ from
    // the old one. The name "myApp" gives the class "Myapp".
    Tcl_DStringSetLength(&className, Tcl_UtfToTitle(Tcl_DStringValue(&className)));

    std::vector<const char *> vec = {"toplevel", ".", "-class", Tcl_DStringValue(&className)};
    if (display) {
        vec.push_back("-screen");
        vec.push_back(display);
        // Only the first main window of the thread changes env(DISPLAY); a later one on another
        // display leaves it as it is.
        if (tsdPtr->numMainWindows == 0) {
            Tcl_SetVar2(interp, "env", "DISPLAY", display, TCL_GLOBAL_ONLY);
        }
    }
    if (colormap) {
        vec.push_back("-colormap");
        vec.push_back(colormap);
    }
    if (use) {
        vec.push_back("-use");
        vec.push_back(use);
    }
    if (visual) {
        vec.push_back("-visual");
        vec.push_back(visual);
    }
    vec.push_back(nullptr);

    // The count leaves out the closing null: with no options set, vec has five entries and 4 is
    // passed. The strings in vec are borrowed, so both dynamic strings are freed only after this
    // call.
    int code = ZuCreateFrame(nullptr, interp, static_cast<int>(vec.size()) - 1, vec.data(), 1,
                             Tcl_DStringValue(&appName));
    Tcl_DStringFree(&appName);
    Tcl_DStringFree(&className);
    if (code != TCL_OK) return TCL_ERROR;
    Tcl_ResetResult(interp);

    if (synchronize) XSynchronize(Zu_Display(Zu_MainWindow(interp)), True);
    if (geometry) {
        Tcl_SetVar2(interp, "geometry", nullptr, geometry, TCL_GLOBAL_ONLY);
        Tcl_Obj *g = Tcl_NewStringObj(geometry, -1);
        Tcl_IncrRefCount(g);
        // Built as a list, the command passes the geometry text as one word, so spaces or brackets
        // in it are not interpreted by Tcl.
        Tcl_Obj *script = Tcl_NewListObj(0, nullptr);
        Tcl_IncrRefCount(script);
        Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("wm", -1));
        Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj("geometry", -1));
        Tcl_ListObjAppendElement(nullptr, script, Tcl_NewStringObj(".", -1));
        Tcl_ListObjAppendElement(nullptr, script, g);
        code = Tcl_EvalObjEx(interp, script, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(script);
        Tcl_DecrRefCount(g);
        if (code != TCL_OK) return TCL_ERROR;
    }
    if (Tcl_PkgRequire(interp, "Tcl", "8.6", 0) == nullptr) return TCL_ERROR;
    // The function table travels as the package's client data, which is where Zu_InitStubs picks
    // it up.
    if (Tcl_PkgProvideEx(interp, "Zu", ZU_PATCH_LEVEL, &zuStubs) != TCL_OK) return TCL_ERROR;
    Tcl_SetMainLoop(Zu_MainLoop);
    if (Szu_Init(interp) != TCL_OK) return TCL_ERROR;
    // None of the statics is read past this point, so the platform set-up and the library script
    // run without blocking initialisation in other threads.
    lock.Unlock();

    code = ZupInit(interp);
    if (code != TCL_OK) return code;

    // A library folder known to this build is offered to the search,
    // after ZU_LIBRARY and an explicitly set zu_library. tcl_findLibrary
    // tries a set zu_library before the environment, so the folder is only
    // offered when ZU_LIBRARY names no library.
    if (Tcl_GetVar2(interp, "zu_library", nullptr, TCL_GLOBAL_ONLY) == nullptr &&
        !EnvLibraryUsable(interp)) {
        if (const char *dir = ZuDefaultLibraryDir()) {
            Tcl_SetVar2(interp, "zu_library", nullptr, dir, TCL_GLOBAL_ONLY);
        }
    }
    code = Tcl_EvalEx(interp, initScript, -1, TCL_EVAL_GLOBAL);
    // The handler is registered only when the script succeeded; every earlier return leaves
    // without it.
    if (code == TCL_OK) ZuCreateThreadExitHandler(DeleteWindowsExitProc, tsdPtr);
    return code;
}

}  // namespace

extern "C" int Zu_Init(Tcl_Interp *interp) { return Initialize(interp); }

// The two entries need no separate code because Initialize asks Tcl_IsSafe where the arguments
// have to come from.
extern "C" int Zu_SafeInit(Tcl_Interp *interp) { return Initialize(interp); }

// Each call waits until there is an event to handle. With no main window at the start the function
// returns at once.
extern "C" void Zu_MainLoop(void) {
    while (Zu_GetNumMainWindows() > 0) Tcl_DoOneEvent(0);
}

extern "C" const char *Zu_PkgInitStubsCheck(Tcl_Interp *interp, const char *version, int exact) {
    const char *actual = Tcl_PkgRequire(interp, "Zu", version, 0);
    if (actual && exact && version) {
        // The count of non-digits tells how precise the version is. "1.2" has one, so it is
        // compared as a prefix and accepts "1.2.3"; "1.2.3" has two and goes to Tcl's own exact
        // check.
        int count = 0;
        for (const char *p = version; *p; p++) {
            if (!isdigit(static_cast<unsigned char>(*p))) count++;
        }
        if (count == 1) {
            if (strncmp(version, actual, strlen(version)) != 0) {
                // Called for its error message, which it leaves in the interpreter when the exact
                // version is not the one present.
                Tcl_PkgPresent(interp, "Zu", version, 1);
                return nullptr;
            }
        } else {
            return Tcl_PkgPresent(interp, "Zu", version, 1);
        }
    }
    return actual;
}
