// window.cc -- window records: creation (named, anonymous, top-level, main),
// naming, lazy creation of the X window, mapping, restacking, class, lookup
// and destruction in the order that keeps every other module's tables
// consistent.
//
// Geometry and attribute setters live in windowAttrs.cc, visuals and
// colormaps in visual.cc, display records in display.cc.

#include "zuInt.h"

namespace {

// Keeps the tree of windows of each application and the X windows behind it. Creation calls funnel
// into CreateChild, which allocates a record and links and names it without making an X window;
// Zu_MakeWindowExist does that later, ancestors first, when mapping or another caller needs it. A
// parent's child list runs from lowest to highest, and stackOrder and maxXChildOrder tell whether
// a new X window must be restacked to match it. Windows of one application share a counted
// ZuMainInfo holding the path-name table. Zu_DestroyWindow takes a window apart in a fixed order,
// and the last one to go frees the ZuMainInfo. Displays, applications and half-dead windows hang
// off per-thread data.
Tcl_ThreadDataKey dataKey;

// UnlinkWindow --
//   Removes a window from its parent's child list.
void UnlinkWindow(ZuWindow *winPtr) {
    ZuWindow *parentPtr = winPtr->parentPtr;
    if (parentPtr == nullptr) return;
    ZuWindow *firstPtr = parentPtr->childList;
    // A linked window has a non-NULL prevPtr, even an only child, which points at itself. NULL
    // here therefore means the window was unlinked before while its parentPtr was left set.
    if (firstPtr == nullptr || winPtr->prevPtr == nullptr) {
        Tcl_Panic("UnlinkWindow couldn't find child in parent");
    }
    if (winPtr == firstPtr) {
        parentPtr->childList = winPtr->nextPtr;
        // The new first child inherits the pointer to the last child. With children a and b,
        // removing a copies a's prevPtr, which is b, so b ends up pointing at itself as an only
        // child must.
        if (winPtr->nextPtr) winPtr->nextPtr->prevPtr = winPtr->prevPtr;
    } else {
        winPtr->prevPtr->nextPtr = winPtr->nextPtr;
        // The first child's previous is the last child.
        (winPtr->nextPtr ? winPtr->nextPtr : firstPtr)->prevPtr = winPtr->prevPtr;
    }
    winPtr->nextPtr = nullptr;
    winPtr->prevPtr = nullptr;
}

// LinkAfter --
//   Puts an unlinked window into its parent's child list right after
//   prevPtr, or first when prevPtr is NULL.
void LinkAfter(ZuWindow *parentPtr, ZuWindow *winPtr, ZuWindow *prevPtr) {
    // Changes the links alone: parentPtr, stackOrder and maxXChildOrder are up to the caller. The
    // prevPtr argument must already be in this parent's list.
    ZuWindow *firstPtr = parentPtr->childList;
    if (firstPtr == nullptr) {
        parentPtr->childList = winPtr;
        winPtr->prevPtr = winPtr;
        winPtr->nextPtr = nullptr;
    } else if (prevPtr == nullptr) {
        // The old first child holds the pointer to the last child, so it is copied before that
        // field is overwritten with the new window.
        winPtr->prevPtr = firstPtr->prevPtr;
        winPtr->nextPtr = firstPtr;
        firstPtr->prevPtr = winPtr;
        parentPtr->childList = winPtr;
    } else {
        // The new window takes over prevPtr's successor before prevPtr->nextPtr changes. If
        // prevPtr was the last child, the first child's prevPtr is moved to the new window
        // instead.
        winPtr->nextPtr = prevPtr->nextPtr;
        winPtr->prevPtr = prevPtr;
        (prevPtr->nextPtr ? prevPtr->nextPtr : firstPtr)->prevPtr = winPtr;
        prevPtr->nextPtr = winPtr;
    }
}

// NameWindow --
//   Appends the window as the highest child of its parent, joins it to the
//   parent's application and enters its path name. The window is linked
//   even when naming fails, so that the caller's destroy can unlink it.
int NameWindow(Tcl_Interp *interp, ZuWindow *winPtr, ZuWindow *parentPtr, const char *name) {
    winPtr->parentPtr = parentPtr;
    ZuWindow *lastPtr = ZuLastChild(parentPtr);
    // Orders grow from 1 towards the top. They need not be consecutive, since destroying a child
    // leaves a gap; comparing two siblings is what they are for.
    winPtr->stackOrder = lastPtr ? lastPtr->stackOrder + 1 : 1;
    LinkAfter(parentPtr, winPtr, lastPtr);
    winPtr->mainPtr = parentPtr->mainPtr;
    // Each window holds one reference to its application record, dropped near the end of
    // Zu_DestroyWindow. It is taken before naming can fail, so the destroy that follows a failure
    // balances it.
    winPtr->mainPtr->refCount++;
    winPtr->atts.event_mask |= static_cast<long>(winPtr->mainPtr->extraEventMask);

    // An anonymous window keeps a NULL pathName and stays out of the name table. Its name argument
    // is NULL as well, so this return must come before name[0] is read.
    if (winPtr->flags & ZU_WF_ANONYMOUS) return TCL_OK;

    if (name[0] >= 'A' && name[0] <= 'Z') {
        return ZuError(interp, {"ZU", "VALUE", "WINDOW", "NOTCLASS"},
                       "window name starts with an upper-case letter: \"%s\"", name);
    }
    std::string path;
    // The root's path already ends in a dot, so it is not doubled: "f" under "." gives ".f", and
    // "b" under ".f" gives ".f.b".
    if (parentPtr->pathName[0] == '.' && parentPtr->pathName[1] == '\0') {
        path = std::string(".") + name;
    } else {
        path = std::string(parentPtr->pathName) + "." + name;
    }
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&parentPtr->mainPtr->nameTable, path.c_str(), &isNew);
    // The entry found belongs to the existing window and is left alone. The new window's pathName
    // is still NULL, so destroying it cannot delete the other one's entry.
    if (!isNew) {
        return ZuError(interp, {"ZU", "VALUE", "WINDOW", "EXISTS"},
                       "window name \"%s\" already exists in parent", name);
    }
    Tcl_SetHashValue(hPtr, winPtr);
    // pathName points at the key stored inside the hash entry, not at a copy. It is valid just as
    // long as the entry, which is why Zu_DestroyWindow clears it before deleting the entry.
    winPtr->pathName = static_cast<char *>(Tcl_GetHashKey(&parentPtr->mainPtr->nameTable, hPtr));
    return TCL_OK;
}

// GetScreen --
//   Finds or opens the display named by screenName (the default display
//   when empty) and returns its record with the screen number; NULL with a
//   message on failure.
ZuDisplay *GetScreen(Tcl_Interp *interp, const char *screenName, int *screenPtr) {
    ZuThreadData *tsdPtr = ZuGetThreadData();
    if (screenName == nullptr || screenName[0] == '\0') {
        // The variable is read from the interpreter's env array, so a script that sets
        // env(DISPLAY) affects the choice.
        screenName = Tcl_GetVar2(interp, "env", "DISPLAY", TCL_GLOBAL_ONLY);
        if (screenName == nullptr || screenName[0] == '\0') {
            ZuError(interp, {"ZU", "NO_DISPLAY"},
                    "no display name and no $DISPLAY environment variable");
            return nullptr;
        }
    }
    std::string name(screenName);
    int screenId = 0;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 1 < name.size() &&
        name.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
        // Only a dot after the colon is a screen number; "host.domain:0" keeps its dots.
        size_t colon = name.rfind(':');
        // "host:0.1" is split into display "host:0" and screen 1. With the screen number cut off,
        // different screens of one server match the same record and share one connection.
        if (colon == std::string::npos || colon < dot) {
            screenId = static_cast<int>(strtol(name.c_str() + dot + 1, nullptr, 10));
            name.resize(dot);
        }
    }
    ZuDisplay *dispPtr = tsdPtr->displayList;
    for (; dispPtr; dispPtr = dispPtr->nextPtr) {
        if (dispPtr->name && name == dispPtr->name) break;
    }
    if (dispPtr == nullptr) {
        dispPtr = ZupOpenDisplay(name.c_str());
        if (dispPtr == nullptr) {
            ZuError(interp, {"ZU", "DISPLAY", "CONNECT"}, "couldn't connect to display \"%s\"",
                    screenName);
            return nullptr;
        }
        // A newly opened display goes to the head of the thread's list, so the next request for
        // the same name finds it above.
        dispPtr->nextPtr = tsdPtr->displayList;
        tsdPtr->displayList = dispPtr;
        dispPtr->lastEventTime = CurrentTime;
        dispPtr->bindInfoStale = 1;
        dispPtr->cursorFont = None;
        dispPtr->warpWindow = nullptr;
        dispPtr->multipleAtom = None;
        dispPtr->flags |= ZU_DISPLAY_COLLAPSE_MOTION_EVENTS;
        dispPtr->name = static_cast<char *>(Tcl_Alloc(name.size() + 1));
        memcpy(dispPtr->name, name.c_str(), name.size() + 1);
    }
    // The number can be checked only once the display is open, because the server says how many
    // screens it has. After a bad number the display stays in the list for later calls.
    if (screenId >= ScreenCount(dispPtr->display)) {
        ZuError(interp, {"ZU", "DISPLAY", "SCREEN_NUMBER"}, "bad screen number \"%d\"", screenId);
        return nullptr;
    }
    *screenPtr = screenId;
    return dispPtr;
}

// CreateTopLevelWindow --
//   A new top-level window, named under parent when there is one; NULL with
//   a message on failure.
ZuWindow *CreateTopLevelWindow(Tcl_Interp *interp, ZuWindow *parentPtr, const char *name,
                               const char *screenName, unsigned int flags) {
    ZuThreadData *tsdPtr = ZuGetThreadData();
    // Image types are registered once per thread, when its first top-level window is created.
    if (!tsdPtr->initialized) {
        tsdPtr->initialized = 1;
        ZuRegisterImageTypes();
    }
    ZuDisplay *dispPtr;
    int screenId;
    // With a parent, an empty screen name means the parent's own screen and needs no lookup.
    // Without one, an empty name goes to GetScreen, which falls back to DISPLAY.
    if (parentPtr && screenName && screenName[0] == '\0') {
        dispPtr = parentPtr->dispPtr;
        screenId = parentPtr->screenNum;
    } else {
        dispPtr = GetScreen(interp, screenName, &screenId);
        if (dispPtr == nullptr) return nullptr;
    }
    ZuWindow *winPtr = ZuAllocWindow(dispPtr, screenId, parentPtr);
    winPtr->flags |= flags;
    // A top-level window is a child of the root window and may differ from it in depth. X refuses
    // such a window if its border is left to be copied from the parent, so the border pixel is
    // marked as set.
    winPtr->dirtyAtts |= CWBorderPixel;
    winPtr->flags |= ZU_WF_TOPLEVEL | ZU_WF_HAS_WRAPPER | ZU_WF_WM_MANAGED | ZU_WF_TOP_HIERARCHY;
    // A main window has no parent and no ZuMainInfo yet; ZuCreateMainWindow gives it both the
    // application record and the name ".".
    if (parentPtr) {
        if (NameWindow(interp, winPtr, parentPtr, name) != TCL_OK) {
            Zu_DestroyWindow(ZuHandle(winPtr));
            return nullptr;
        }
    }
    ZuWmNewWindow(winPtr);
    return winPtr;
}

// CheckParent --
//   A parent that is dying or is a container cannot take new children.
int CheckParent(Tcl_Interp *interp, ZuWindow *parentPtr) {
    // ZU_WF_DEAD is set at the very start of Zu_DestroyWindow, so an event handler that runs
    // during the destruction cannot add children to the list being emptied.
    if (parentPtr->flags & ZU_WF_DEAD) {
        return ZuError(interp, {"ZU", "CREATE", "DEAD_PARENT"},
                       "can't create window: parent has been destroyed");
    }
    if (parentPtr->flags & ZU_WF_CONTAINER) {
        return ZuError(interp, {"ZU", "CREATE", "CONTAINER"},
                       "can't create window: its parent has -container = yes");
    }
    return TCL_OK;
}

// CreateChild --
//   The common body of the three creation calls.
ZuWindow *CreateChild(Tcl_Interp *interp, ZuWindow *parentPtr, const char *name,
                      const char *screenName, unsigned int flags) {
    if (parentPtr && CheckParent(interp, parentPtr) != TCL_OK) return nullptr;
    // A NULL screen name asks for an internal window on the parent's display and screen. A
    // non-NULL one, even "", makes a top-level window.
    if (parentPtr && screenName == nullptr) {
        ZuWindow *winPtr = ZuAllocWindow(parentPtr->dispPtr, parentPtr->screenNum, parentPtr);
        winPtr->flags |= flags;
        if (NameWindow(interp, winPtr, parentPtr, name) != TCL_OK) {
            // NameWindow has linked the window and counted its reference even though it failed, so
            // the full destroy is needed here rather than just freeing the record.
            Zu_DestroyWindow(ZuHandle(winPtr));
            return nullptr;
        }
        return winPtr;
    }
    return CreateTopLevelWindow(interp, parentPtr, name, screenName, flags);
}

// FirstStackableSibling --
//   The first sibling after winPtr that has an X window in the parent's X
//   window (not a top of hierarchy, not reparented away).
ZuWindow *FirstStackableSibling(ZuWindow *winPtr) {
    // Siblings without an X window cannot serve as a reference for the server. They are skipped
    // here and find their own place when Zu_MakeWindowExist creates them.
    for (ZuWindow *w = winPtr->nextPtr; w; w = w->nextPtr) {
        if (w->window != None && !(w->flags & (ZU_WF_TOP_HIERARCHY | ZU_WF_REPARENTED))) return w;
    }
    return nullptr;
}

// Stackable --
//   The window's X window is a child of its parent's X window.
bool Stackable(const ZuWindow *w) {
    return w->window != None && !(w->flags & (ZU_WF_TOP_HIERARCHY | ZU_WF_REPARENTED));
}

// RenumberChildren --
//   Gives a parent's children fresh stacking positions after a restack.
void RenumberChildren(ZuWindow *parentPtr) {
    // Positions become 1, 2, 3 in list order, and maxXChildOrder the highest one that has an X
    // window in the parent. If just the first two of three children have one, the maximum is 2.
    unsigned long order = 0;
    parentPtr->maxXChildOrder = 0;
    for (ZuWindow *w = parentPtr->childList; w; w = w->nextPtr) {
        w->stackOrder = ++order;
        if (Stackable(w)) parentPtr->maxXChildOrder = order;
    }
}

// RestackBelowNextSibling --
//   Puts the X window directly below the next stackable sibling, or on top
//   of its siblings when there is none, so X order equals child-list order.
void RestackBelowNextSibling(ZuWindow *winPtr, bool topIfNone) {
    // The list runs upwards, so the next stackable sibling is the nearest one that must lie above
    // this window. A fresh X window is already on top, so Zu_MakeWindowExist passes false and
    // spares a request; Zu_RestackWindow passes true because an existing window may lie anywhere.
    ZuWindow *sib = FirstStackableSibling(winPtr);
    XWindowChanges changes;
    unsigned int mask = CWStackMode;
    if (sib) {
        changes.sibling = sib->window;
        changes.stack_mode = Below;
        mask |= CWSibling;
    } else if (topIfNone) {
        changes.stack_mode = Above;
    } else {
        return;
    }
    // The server interface reads just the fields named in mask, so the others in changes may stay
    // unset.
    XConfigureWindow(winPtr->dispPtr->display, winPtr->window, mask, &changes);
}

// FindHalfdead --
//   The half-dead record of a window being destroyed: the head of the list
//   when the exit cleanup is completing it, otherwise a new one.
ZuHalfdeadWindow *FindHalfdead(ZuThreadData *tsdPtr, ZuWindow *winPtr) {
    // The record's flags note which steps of a destruction have been done, so that a resumed one
    // skips them. A nested destruction pushes its own record in front of the outer one and removes
    // it when it gets that far.
    ZuHalfdeadWindow *hd = tsdPtr->halfdeadWindowList;
    if (hd && (hd->flags & ZU_HD_CLEANUP) && hd->winPtr == winPtr) return hd;
    hd = ZuAlloc<ZuHalfdeadWindow>();
    hd->flags = 0;
    hd->winPtr = winPtr;
    hd->nextPtr = tsdPtr->halfdeadWindowList;
    tsdPtr->halfdeadWindowList = hd;
    return hd;
}

// Frees the record too, so the caller must not read hd afterwards. A missing record means the list
// was changed behind the destruction's back, hence the panic.
void RemoveHalfdead(ZuThreadData *tsdPtr, ZuHalfdeadWindow *hd) {
    ZuHalfdeadWindow **pp = &tsdPtr->halfdeadWindowList;
    while (*pp && *pp != hd) pp = &(*pp)->nextPtr;
    if (*pp == nullptr) Tcl_Panic("window not found on half dead list");
    *pp = hd->nextPtr;
    ZuFree(hd);
}

// MainInterpDeleted --
//   The interpreter of an application is being deleted while its main
//   window lives (for example a child interpreter that loaded the toolkit):
//   the application goes with it, so that nothing is left pointing at the
//   deleted interpreter.
void MainInterpDeleted(ClientData clientData, Tcl_Interp *) {
    // The pointer is still valid here, because Zu_DestroyWindow withdraws this callback as soon as
    // it starts on a main window.
    Zu_DestroyWindow(static_cast<Zu_Window>(clientData));
}

// FreeMainInfo --
//   The last window of an application is gone: retire its commands and
//   free every module's per-application data.
void FreeMainInfo(ZuMainInfo *mainPtr, ZuWindow *winPtr) {
    Tcl_Interp *interp = mainPtr->interp;
    // In an interpreter already being deleted, commands and variable links are left to that
    // deletion.
    if (interp && !Tcl_InterpDeleted(interp)) {
        ZuReplaceBuiltinCommands(interp);
        // Both linked variables live inside mainPtr. Without the unlinking, a later script access
        // would reach the freed record.
        Tcl_UnlinkVar(interp, "zu_strictMotif");
        Tcl_UnlinkVar(interp, "::zu::AlwaysShowSelection");
    }
    ZuBusyDeleteTable(mainPtr);
    // Each module empties its table before the table itself is deleted: busy entries here, images
    // further down.
    Tcl_DeleteHashTable(&mainPtr->busyTable);
    Tcl_DeleteHashTable(&mainPtr->nameTable);
    ZuBindFree(mainPtr);
    ZuDeleteAllImages(mainPtr);
    Tcl_DeleteHashTable(&mainPtr->imageTable);
    ZuFontPkgFree(mainPtr);
    ZuFocusFree(mainPtr);
    ZuStylePkgFree(mainPtr);
    // XSync waits until the server has handled what was sent for the embedded window. winPtr is
    // already destroyed but its record is still allocated, so flags and dispPtr can be read.
    if (winPtr->flags & ZU_WF_EMBEDDED) XSync(winPtr->dispPtr->display, False);
    ZuFree(mainPtr);
}

// FreeWindowRecord --
//   The last reference to a destroyed window's record is gone.
void FreeWindowRecord(char *blockPtr) {
    // Called by Tcl_EventuallyFree once no Tcl_Preserve holds the record. Until then a caller up
    // the stack can still read the flags of the dead window.
    auto *winPtr = reinterpret_cast<ZuWindow *>(blockPtr);
    if (winPtr->extra) ZuFree(winPtr->extra);
    ZuFree(winPtr);
}

// The attributes of a window that has set none beyond ZuWindowAtts.
const XSetWindowAttributes defaultAtts = {
    .background_pixmap = None,
    .background_pixel = 0,
    .border_pixmap = CopyFromParent,
    .border_pixel = 0,
    .bit_gravity = NorthWestGravity,
    .win_gravity = NorthWestGravity,
    .backing_store = NotUseful,
    .backing_planes = 0xffffffffUL,
    .backing_pixel = 0,
    .save_under = False,
    .event_mask = 0,
    .do_not_propagate_mask = 0,
    .override_redirect = False,
    .colormap = None,
    .cursor = None,
};

}  // namespace

// Allocates the rarely needed part of a window on first use and fills it from the defaults and
// from the window's current values. The window owns it, and FreeWindowRecord frees it.
ZuWindowExtra *ZuWinExtra(ZuWindow *winPtr) {
    if (winPtr->extra) return winPtr->extra;
    auto *extra = ZuAlloc<ZuWindowExtra>();
    memset(extra, 0, sizeof *extra);
    extra->changes.sibling = None;
    extra->changes.stack_mode = Above;
    extra->atts = defaultAtts;
    winPtr->extra = extra;
    ZuSyncExtra(winPtr);
    return extra;
}

// Copies one way, from the compact fields in the window to the full X structures in extra. Code
// that changes those fields must call this again for extra to agree; fields kept only in extra,
// such as the cursor, are left alone.
void ZuSyncExtra(ZuWindow *winPtr) {
    ZuWindowExtra *extra = winPtr->extra;
    if (extra == nullptr) return;
    extra->changes.x = winPtr->changes.x;
    extra->changes.y = winPtr->changes.y;
    extra->changes.width = winPtr->changes.width;
    extra->changes.height = winPtr->changes.height;
    extra->changes.border_width = winPtr->changes.border_width;
    extra->atts.background_pixel = winPtr->atts.background_pixel;
    extra->atts.event_mask = winPtr->atts.event_mask;
    extra->atts.colormap = winPtr->atts.colormap;
}

// Without an extra part this is the shared default set, whose event mask and colormap are not the
// window's own; read those from winPtr->atts. A reference taken before ZuWinExtra allocates the
// part keeps pointing at the defaults.
const XSetWindowAttributes &ZuRareAtts(const ZuWindow *winPtr) {
    return winPtr->extra ? winPtr->extra->atts : defaultAtts;
}

// A main window answers with its application name, others with the last part of the path, so
// ".f.b" gives "b". That pointer lies inside pathName and dies with it; anonymous and destroyed
// windows give NULL.
const char *ZuWindowName(const ZuWindow *winPtr) {
    if (winPtr->mainPtr && winPtr->mainPtr->winPtr == winPtr) return winPtr->mainPtr->appNameUid;
    if (winPtr->pathName == nullptr || (winPtr->flags & ZU_WF_ANONYMOUS)) return nullptr;
    const char *dot = strrchr(winPtr->pathName, '.');
    return dot ? dot + 1 : winPtr->pathName;
}

// Tcl zero-fills the block on a thread's first call, so the lists start empty and the flags clear
// without further setup.
ZuThreadData *ZuGetThreadData() {
    return static_cast<ZuThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(ZuThreadData)));
}

// Builds a record in memory only: no X window, no parent link and no name. The parent is used just
// for its visual, depth and colormap.
ZuWindow *ZuAllocWindow(ZuDisplay *dispPtr, int screenNum, ZuWindow *parentPtr) {
    auto *winPtr = ZuAlloc<ZuWindow>();
    memset(winPtr, 0, sizeof(ZuWindow));
    winPtr->dispPtr = dispPtr;
    winPtr->screenNum = screenNum;
    // Visuals and colormaps belong to one screen of one display, so they are inherited only when
    // both match; otherwise the screen's defaults apply.
    if (parentPtr && parentPtr->dispPtr->display == winPtr->dispPtr->display &&
        parentPtr->screenNum == screenNum) {
        winPtr->visual = parentPtr->visual;
        winPtr->depth = parentPtr->depth;
        winPtr->atts.colormap = parentPtr->atts.colormap;
    } else {
        winPtr->visual = DefaultVisual(dispPtr->display, screenNum);
        winPtr->depth = DefaultDepth(dispPtr->display, screenNum);
        winPtr->atts.colormap = DefaultColormap(dispPtr->display, screenNum);
    }
    winPtr->window = None;
    winPtr->changes.x = winPtr->changes.y = 0;
    // X rejects windows of zero width or height, so a window starts at 1 by 1 until it is given a
    // size.
    winPtr->changes.width = winPtr->changes.height = 1;
    winPtr->changes.border_width = 0;
    winPtr->dirtyChanges = CWX | CWY | CWWidth | CWHeight | CWBorderWidth;
    winPtr->atts.background_pixel = 0;
    winPtr->atts.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              EnterWindowMask | LeaveWindowMask | PointerMotionMask | ExposureMask |
                              PropertyChangeMask | ColormapChangeMask;
    // Bit gravity is marked because the default used here, NorthWestGravity, differs from X's own
    // default, which discards the contents on a resize.
    winPtr->dirtyAtts = CWEventMask | CWColormap | CWBitGravity;
    winPtr->optionLevel = -1;
    winPtr->reqWidth = winPtr->reqHeight = 1;
    return winPtr;
}

extern "C" Zu_Window Zu_CreateWindow(Tcl_Interp *interp, Zu_Window parent, const char *name,
                                     const char *screenName) {
    return ZuHandle(CreateChild(interp, ZuWin(parent), name, screenName, 0));
}

extern "C" Zu_Window Zu_CreateAnonymousWindow(Tcl_Interp *interp, Zu_Window parent,
                                              const char *screenName) {
    // The NULL name is never read, because NameWindow returns early for anonymous windows.
    // Zu_NameToWindow cannot find such a window, and its destruction sends no DestroyNotify.
    return ZuHandle(CreateChild(interp, ZuWin(parent), nullptr, screenName, ZU_WF_ANONYMOUS));
}

extern "C" Zu_Window Zu_CreateWindowFromPath(Tcl_Interp *interp, Zu_Window zuwin,
                                             const char *pathName, const char *screenName) {
    // Splits at the last dot: ".f.b" gives parent ".f" and name "b", ".f" gives parent "." and
    // name "f". The parent must already exist. The path "." gives an empty name under ".", which
    // NameWindow turns down as already existing.
    const char *dot = strrchr(pathName, '.');
    if (dot == nullptr) {
        ZuError(interp, {"ZU", "VALUE", "WINDOW_PATH"}, "bad window path name \"%s\"", pathName);
        return nullptr;
    }
    std::string parentName = (dot == pathName)
                                 ? std::string(".")
                                 : std::string(pathName, static_cast<size_t>(dot - pathName));
    Zu_Window parent = Zu_NameToWindow(interp, parentName.c_str(), zuwin);
    if (parent == nullptr) return nullptr;
    return Zu_CreateWindow(interp, parent, dot + 1, screenName);
}

Zu_Window ZuCreateMainWindow(Tcl_Interp *interp, const char *screenName, const char *baseName) {
    ZuWindow *winPtr = CreateTopLevelWindow(interp, nullptr, baseName, screenName, 0);
    if (winPtr == nullptr) return nullptr;
    ZuThreadData *tsdPtr = ZuGetThreadData();

    auto *mainPtr = ZuAlloc<ZuMainInfo>();
    memset(mainPtr, 0, sizeof(ZuMainInfo));
    winPtr->mainPtr = mainPtr;
    // This first reference is the main window's own; NameWindow adds one for each descendant.
    mainPtr->refCount = 1;
    mainPtr->winPtr = winPtr;
    mainPtr->interp = interp;
    Tcl_InitHashTable(&mainPtr->nameTable, TCL_STRING_KEYS);
    mainPtr->deletionEpoch = 0;
    ZuEventInit();
    ZuBindInit(mainPtr);
    ZuFontPkgInit(mainPtr);
    ZuStylePkgInit(mainPtr);
    Tcl_InitHashTable(&mainPtr->imageTable, TCL_STRING_KEYS);

    // The script variable is tied directly to the field in mainPtr. A failed link is not fatal:
    // the message is dropped and the field keeps its zero.
    if (Tcl_LinkVar(interp, "zu_strictMotif", reinterpret_cast<char *>(&mainPtr->strictMotif),
                    TCL_LINK_BOOLEAN) != TCL_OK) {
        Tcl_ResetResult(interp);
    }
    // The namespace has to exist before a variable inside it can be linked. Failure, for instance
    // because it is already there, is ignored.
    if (Tcl_CreateNamespace(interp, "::zu", nullptr, nullptr) == nullptr) {
        Tcl_ResetResult(interp);
    }
    if (Tcl_LinkVar(interp, "::zu::AlwaysShowSelection",
                    reinterpret_cast<char *>(&mainPtr->alwaysShowSelection),
                    TCL_LINK_BOOLEAN) != TCL_OK) {
        Tcl_ResetResult(interp);
    }

    mainPtr->nextPtr = tsdPtr->mainWindowList;
    tsdPtr->mainWindowList = mainPtr;
    int isNew;
    // The main window is entered by hand as ".", the path that NameWindow builds the names of its
    // children on.
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&mainPtr->nameTable, ".", &isNew);
    Tcl_SetHashValue(hPtr, winPtr);
    winPtr->pathName = static_cast<char *>(Tcl_GetHashKey(&mainPtr->nameTable, hPtr));
    Tcl_InitHashTable(&mainPtr->busyTable, TCL_ONE_WORD_KEYS);
    // Counts main windows on the display; the matching decrement is in the main-window step of
    // Zu_DestroyWindow.
    winPtr->dispPtr->refCount++;

    // The name returned is the one kept, as it need not be the one asked for.
    const char *appName = Zu_SetAppName(ZuHandle(winPtr), baseName);
    mainPtr->appNameUid = Zu_GetUid(appName);

    ZuCreateBuiltinCommands(interp, winPtr, Tcl_IsSafe(interp));
    // Registered with the same function and pointer that Zu_DestroyWindow passes to
    // Tcl_DontCallWhenDeleted; the pair must match for the withdrawal to work.
    Tcl_CallWhenDeleted(interp, MainInterpDeleted, winPtr);

    Tcl_SetVar2(interp, "zu_patchLevel", nullptr, ZU_PATCH_LEVEL, TCL_GLOBAL_ONLY);
    Tcl_SetVar2(interp, "zu_version", nullptr, ZU_VERSION, TCL_GLOBAL_ONLY);
    tsdPtr->numMainWindows++;
    return ZuHandle(winPtr);
}

extern "C" void Zu_DestroyWindow(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuThreadData *tsdPtr = ZuGetThreadData();
    // Handlers called below may destroy this window again. The flag is set before they run, so the
    // inner call returns at once and the outer one finishes the work.
    if (winPtr->flags & ZU_WF_DEAD) return;
    winPtr->flags |= ZU_WF_DEAD;

    ZuHalfdeadWindow *hd = FindHalfdead(tsdPtr, winPtr);

    if (!(hd->flags & ZU_HD_FOCUS)) {
        hd->flags |= ZU_HD_FOCUS;
        ZuFocusDeadWindow(winPtr);
    }

    // The application leaves the thread's list before its children are destroyed, so from here on
    // Zu_MainWindow no longer finds it, even though its ZuMainInfo lives until the last reference
    // goes.
    if (!(hd->flags & ZU_HD_MAIN_WIN) && winPtr->mainPtr && winPtr->mainPtr->winPtr == winPtr) {
        hd->flags |= ZU_HD_MAIN_WIN;
        Tcl_DontCallWhenDeleted(winPtr->mainPtr->interp, MainInterpDeleted, winPtr);
        winPtr->dispPtr->refCount--;
        ZuMainInfo **pp = &tsdPtr->mainWindowList;
        while (*pp && *pp != winPtr->mainPtr) pp = &(*pp)->nextPtr;
        if (*pp) *pp = winPtr->mainPtr->nextPtr;
        tsdPtr->numMainWindows--;
    }

    if (!(hd->flags & ZU_HD_DEAD_COUNTED)) hd->flags |= ZU_HD_DEAD_COUNTED;

    // Children first, lowest first; their X windows go with ours.
    while (winPtr->childList != nullptr) {
        ZuWindow *childPtr = winPtr->childList;
        // The server destroys subwindows along with their parent, so a request for each child
        // would be wasted. A child that is a top of hierarchy lies in the root window and is still
        // destroyed explicitly below.
        childPtr->flags |= ZU_WF_KEEP_X_WINDOW;
        Zu_DestroyWindow(ZuHandle(childPtr));
        if (winPtr->childList == childPtr) {
            // The child's destruction did not complete (it is re-entrant or
            // was already dying): unlink it here so the loop ends.
            UnlinkWindow(childPtr);
            // With no parent, the child's own unfinished destruction passes through UnlinkWindow
            // quietly instead of panicking when it resumes.
            childPtr->parentPtr = nullptr;
        }
    }
    // Both the container and the window embedded in it belong to this process, so one takes the
    // other along. The recursion ends because this window is already marked dead.
    if ((winPtr->flags & (ZU_WF_CONTAINER | ZU_WF_BOTH_HALVES)) ==
        (ZU_WF_CONTAINER | ZU_WF_BOTH_HALVES)) {
        ZuWindow *otherPtr = ZupGetOtherWindow(winPtr);
        if (otherPtr) {
            otherPtr->flags |= ZU_WF_KEEP_X_WINDOW;
            Zu_DestroyWindow(ZuHandle(otherPtr));
        }
    }

    // Handlers run while the path name, parent and application are still in place, so they can
    // look the window up. A window whose naming failed has no path and sends nothing.
    if (!(hd->flags & ZU_HD_DESTROY_EVENT) && winPtr->pathName != nullptr &&
        !(winPtr->flags & ZU_WF_ANONYMOUS)) {
        hd->flags |= ZU_HD_DESTROY_EVENT;
        // A window that never got an X window gets none now: its event
        // names no X window and goes to the record directly. (Making one
        // here would restack it among all its later siblings, which made
        // tearing down many such children quadratic.)
        XEvent event;
        memset(&event, 0, sizeof event);
        event.type = DestroyNotify;
        event.xdestroywindow.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
        event.xdestroywindow.send_event = False;
        event.xdestroywindow.display = winPtr->dispPtr->display;
        event.xdestroywindow.event = winPtr->window;
        event.xdestroywindow.window = winPtr->window;
        ZuHandleEventOn(winPtr->dispPtr, winPtr, &event);
    }

    // The steps that run handlers through the event above are over, so the progress record is no
    // longer needed; hd must not be used below.
    RemoveHalfdead(tsdPtr, hd);

    if (winPtr->flags & ZU_WF_WM_MANAGED) {
        ZuWmDeadWindow(winPtr);
    } else if (winPtr->flags & ZU_WF_IN_COLORMAP_LIST) {
        ZuWmRemoveFromColormapWindows(winPtr);
    }

    if (winPtr->window != None) {
        if (!(winPtr->flags & ZU_WF_KEEP_X_WINDOW) || (winPtr->flags & ZU_WF_TOP_HIERARCHY)) {
            XDestroyWindow(winPtr->dispPtr->display, winPtr->window);
        }
        // The table finds a record by the id stored in the record itself, so the removal must come
        // before window is set to None. The other way round, the entry would stay behind.
        ZuWinTableRemove(&winPtr->dispPtr->winTable, winPtr->window);
        winPtr->window = None;
    }

    // Done after the event, which handlers may use to look at the parent. A main window has no
    // parent and passes straight through.
    UnlinkWindow(winPtr);
    winPtr->parentPtr = nullptr;

    ZuEventDeadWindow(winPtr);
    if (ZU_EXTRA(winPtr, inputContext) != nullptr) {
        XDestroyIC(ZU_EXTRA(winPtr, inputContext));
        if (winPtr->extra) winPtr->extra->inputContext = nullptr;
    }
    if (ZU_EXTRA(winPtr, tagPtr) != nullptr) ZuFreeBindingTags(winPtr);
    ZuOptionDeadWindow(winPtr);
    ZuSelDeadWindow(winPtr);
    ZuGrabDeadWindow(winPtr);
    if (ZU_EXTRA(winPtr, geometryMaster)) {
        Tcl_Free(ZU_EXTRA(winPtr, geometryMaster));
        if (winPtr->extra) winPtr->extra->geometryMaster = nullptr;
    }

    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (mainPtr != nullptr) {
        if (winPtr->pathName != nullptr) {
            // A path never interned cannot have bindings.
            Zu_Uid pathUid = ZuFindUid(winPtr->pathName);
            // Bindings are keyed by the interned path, so they must be deleted while the path can
            // still be read. Otherwise a later window of the same name would inherit them.
            if (pathUid && mainPtr->bindingTable) {
                Zu_DeleteAllBindings(mainPtr->bindingTable, const_cast<char *>(pathUid));
            }
            Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&mainPtr->nameTable, winPtr->pathName);
            // Deleting the entry frees the key that pathName points at, so the pointer is cleared
            // first and the lookup is done before that.
            winPtr->pathName = nullptr;
            if (hPtr) Tcl_DeleteHashEntry(hPtr);
            // A changed epoch tells that some named window has gone, so a path lookup remembered
            // from before may no longer hold.
            mainPtr->deletionEpoch++;
        }
        winPtr->mainPtr = nullptr;
        // FreeMainInfo still reads winPtr, so the record is released only after it.
        if (--mainPtr->refCount == 0) FreeMainInfo(mainPtr, winPtr);
    }
    // The record may still be in use further up the stack, for example by a handler's caller, so
    // freeing waits for outstanding Tcl_Preserve calls.
    Tcl_EventuallyFree(winPtr, FreeWindowRecord);
}

extern "C" void Zu_MakeWindowExist(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Repeated calls are harmless, so callers need not check first.
    if (winPtr->window != None) return;

    Window parent;
    if (winPtr->parentPtr == nullptr || (winPtr->flags & ZU_WF_TOP_HIERARCHY)) {
        parent = RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    } else {
        // The recursion climbs to the nearest ancestor that has an X window or belongs in the root
        // window, then creates downwards, since X needs the parent first.
        if (winPtr->parentPtr->window == None) Zu_MakeWindowExist(ZuHandle(winPtr->parentPtr));
        parent = winPtr->parentPtr->window;
    }

    // A widget class can supply its own creation function; it must be set through Zu_SetClassProcs
    // before this point to have an effect.
    Zu_ClassCreateProc *createProc = ZU_CLASS_PROC(winPtr, createProc);
    if (createProc && parent != None) {
        winPtr->window = createProc(zuwin, parent, winPtr->instanceData);
    } else {
        winPtr->window = ZupMakeWindow(winPtr, parent);
    }

    // The table is keyed by winPtr->window, so the record can be entered only after the id is
    // known.
    ZuWinTablePut(&winPtr->dispPtr->winTable, winPtr);
    // Nothing is pending any more: settings collected before creation went into the new X window.
    winPtr->dirtyAtts = 0;
    winPtr->dirtyChanges = 0;

    if (!(winPtr->flags & ZU_WF_TOP_HIERARCHY)) {
        ZuWindow *parentPtr = winPtr->parentPtr;
        // X puts a new window on top, which is right unless a higher sibling already has one. If
        // child 3 of three was created first, the maximum is 3, and creating child 1 restacks it
        // below child 3. Creating 1, 2, 3 in order needs no restacking.
        if (parentPtr == nullptr || parentPtr->maxXChildOrder > winPtr->stackOrder) {
            RestackBelowNextSibling(winPtr, false);
        }
        if (parentPtr && parentPtr->maxXChildOrder < winPtr->stackOrder) {
            parentPtr->maxXChildOrder = winPtr->stackOrder;
        }
        // A window with a colormap other than its parent's has to be made known to the window
        // manager for the colormap to be installed. The flag reminds Zu_DestroyWindow to take it
        // out again.
        if (winPtr->parentPtr && winPtr->atts.colormap != winPtr->parentPtr->atts.colormap) {
            ZuWmAddToColormapWindows(winPtr);
            winPtr->flags |= ZU_WF_IN_COLORMAP_LIST;
        }
    }

    if ((winPtr->flags & ZU_WF_NEED_CONFIG_NOTIFY) && !(winPtr->flags & ZU_WF_DEAD)) {
        // Cleared before delivery, so that a handler leading back here does not send the same
        // notice twice.
        winPtr->flags &= ~ZU_WF_NEED_CONFIG_NOTIFY;
        ZuDoConfigureNotify(winPtr);
    }
}

extern "C" void Zu_MapWindow(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->flags & ZU_WF_MAPPED) return;
    if (winPtr->window == None) Zu_MakeWindowExist(zuwin);
    // Creating the window can run other code, so the window may have died since the call began.
    if (winPtr->flags & ZU_WF_DEAD) return;
    // For managed windows the window-manager module does the whole job, including the event;
    // ZU_WF_MAPPED is not set here.
    if (winPtr->flags & ZU_WF_WM_MANAGED) {
        ZuWmMapWindow(winPtr);
        return;
    }
    // Set before the event is delivered, so handlers already see the window as mapped and a nested
    // call returns at once.
    winPtr->flags |= ZU_WF_MAPPED;
    XMapWindow(winPtr->dispPtr->display, winPtr->window);
    // The default event mask does not ask the server for structure events, so the MapNotify is
    // made up here and handed to the handlers directly.
    XEvent event;
    memset(&event, 0, sizeof event);
    event.type = MapNotify;
    event.xmap.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
    event.xmap.send_event = False;
    event.xmap.display = winPtr->dispPtr->display;
    event.xmap.event = winPtr->window;
    event.xmap.window = winPtr->window;
    event.xmap.override_redirect = ZuRareAtts(winPtr).override_redirect;
    ZuHandleEventOn(winPtr->dispPtr, winPtr, &event);
}

extern "C" void Zu_UnmapWindow(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Dying windows are left alone, since their X window is about to go anyway.
    if (!(winPtr->flags & ZU_WF_MAPPED) || (winPtr->flags & ZU_WF_DEAD)) return;
    if (winPtr->flags & ZU_WF_WM_MANAGED) {
        ZuWmUnmapWindow(winPtr);
        return;
    }
    winPtr->flags &= ~ZU_WF_MAPPED;
    XUnmapWindow(winPtr->dispPtr->display, winPtr->window);
    // The event is made up as in Zu_MapWindow, but not for a top of hierarchy.
    if (!(winPtr->flags & ZU_WF_TOP_HIERARCHY)) {
        XEvent event;
        memset(&event, 0, sizeof event);
        event.type = UnmapNotify;
        event.xunmap.serial = LastKnownRequestProcessed(winPtr->dispPtr->display);
        event.xunmap.send_event = False;
        event.xunmap.display = winPtr->dispPtr->display;
        event.xunmap.event = winPtr->window;
        event.xunmap.window = winPtr->window;
        event.xunmap.from_configure = False;
        ZuHandleEventOn(winPtr->dispPtr, winPtr, &event);
    }
}

// Above or Below is relative to other, or to all siblings when other is NULL. The child list is
// changed first and the X window then follows it, so a window without an X window is restacked
// too.
extern "C" int Zu_RestackWindow(Zu_Window zuwin, int aboveBelow, Zu_Window other) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWindow *otherPtr = ZuWin(other);

    if (winPtr->flags & ZU_WF_WM_MANAGED) {
        while (otherPtr && !(otherPtr->flags & ZU_WF_TOP_HIERARCHY)) otherPtr = otherPtr->parentPtr;
        ZuWmRestackToplevel(winPtr, aboveBelow, otherPtr);
        return TCL_OK;
    }
    if (winPtr->parentPtr == nullptr) return TCL_OK;

    if (otherPtr) {
        // Climbs from other to its ancestor that is a sibling of the window: for ".a" and ".b.c"
        // that is ".b". Reaching a top of hierarchy first means the two share no parent, which
        // gives TCL_ERROR without a message.
        while (otherPtr->parentPtr != winPtr->parentPtr) {
            if ((otherPtr->flags & ZU_WF_TOP_HIERARCHY) || otherPtr->parentPtr == nullptr) {
                return TCL_ERROR;
            }
            otherPtr = otherPtr->parentPtr;
        }
    }
    // Also covers an other that lies inside the window. This must precede the unlinking, or the
    // window would be linked in after itself.
    if (otherPtr == winPtr) return TCL_OK;

    ZuWindow *parentPtr = winPtr->parentPtr;
    // Unlinked before the new place is looked up, so that neither ZuLastChild nor
    // otherPtr->prevPtr can yield the window itself. With a, b, c, moving a above c leaves b, c
    // and then gives b, c, a.
    UnlinkWindow(winPtr);
    // The sibling the window goes after; nullptr puts it lowest.
    ZuWindow *prevPtr;
    if (otherPtr == nullptr) {
        prevPtr = (aboveBelow == Above) ? ZuLastChild(parentPtr) : nullptr;
    } else if (aboveBelow == Above) {
        prevPtr = otherPtr;
    } else {
        // The first child's prevPtr is the last child, so using it here would put the window on
        // top instead of at the bottom.
        prevPtr = (otherPtr == parentPtr->childList) ? nullptr : otherPtr->prevPtr;
    }
    LinkAfter(parentPtr, winPtr, prevPtr);
    RenumberChildren(parentPtr);
    if (winPtr->window != None) RestackBelowNextSibling(winPtr, true);
    return TCL_OK;
}

extern "C" void Zu_SetClass(Zu_Window zuwin, const char *className) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // The new class is stored before the window-manager and option modules are told, as they are
    // given only the window.
    winPtr->classUid = Zu_GetUid(className);
    if (winPtr->flags & ZU_WF_WM_MANAGED) ZuWmSetClass(winPtr);
    ZuOptionClassChanged(winPtr);
}

extern "C" void Zu_SetClassProcs(Zu_Window zuwin, const Zu_ClassProcs *procs,
                                 ClientData instanceData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // The pointer is stored, not the table, so procs must outlive the window. instanceData is
    // handed back to the class's createProc.
    winPtr->classProcsPtr = procs;
    winPtr->instanceData = instanceData;
}

// zuwin only selects the application, so any of its windows will do; pathName is a full path, not
// relative to zuwin. A destroyed zuwin has no application left and gives the ordinary error. A
// window being destroyed is still found until its name is removed.
extern "C" Zu_Window Zu_NameToWindow(Tcl_Interp *interp, const char *pathName, Zu_Window zuwin) {
    if (zuwin == nullptr) {
        ZuError(interp, {"ZU", "NO_MAIN_WINDOW"}, "NULL main window");
        return nullptr;
    }
    ZuWindow *winPtr = ZuWin(zuwin);
    Tcl_HashEntry *hPtr =
        winPtr->mainPtr ? Tcl_FindHashEntry(&winPtr->mainPtr->nameTable, pathName) : nullptr;
    if (hPtr == nullptr) {
        ZuError(interp, {"ZU", "LOOKUP", "WINDOW", pathName}, "bad window path name \"%s\"",
                pathName);
        return nullptr;
    }
    return static_cast<Zu_Window>(Tcl_GetHashValue(hPtr));
}

// Gives NULL without a message for an unknown display, an id outside its table, or None.
extern "C" Zu_Window Zu_IdToWindow(Display *display, Window window) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) return nullptr;
    return ZuHandle(ZuWinTableGet(&dispPtr->winTable, window));
}

extern "C" Zu_Window Zu_MainWindow(Tcl_Interp *interp) {
    // Without the Tcl stubs table there is no way to call Tcl at all, not even to fetch the thread
    // data or report an error.
    if (interp == nullptr || tclStubsPtr == nullptr) return nullptr;
    for (ZuMainInfo *m = ZuGetThreadData()->mainWindowList; m; m = m->nextPtr) {
        if (m->interp == interp) return ZuHandle(m->winPtr);
    }
    ZuError(interp, {"ZU", "NO_MAIN_WINDOW"}, "this isn't a Zu application");
    return nullptr;
}

extern "C" int Zu_GetNumMainWindows(void) {
    if (tclStubsPtr == nullptr) return 0;
    return ZuGetThreadData()->numMainWindows;
}

ZuMainInfo *ZuGetMainInfoList() { return ZuGetThreadData()->mainWindowList; }

// A top of hierarchy is its own answer. NULL comes back when the chain ends first, as for a window
// already cut from its parent.
ZuWindow *ZuGetTopHierarchy(ZuWindow *winPtr) {
    while (winPtr && !(winPtr->flags & ZU_WF_TOP_HIERARCHY)) winPtr = winPtr->parentPtr;
    return winPtr;
}
