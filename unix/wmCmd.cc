// wmCmd.cc -- the wm command: queries and changes a toplevel's dealings
// with the window manager, one procedure per subcommand.

#include "zuUnixInt.h"

#include <cstdio>

namespace {

// Carries out the wm command: Zu_WmObjCmd looks up the subcommand in a table, resolves the window
// and calls one WmProc. With few exceptions a procedure checks the argument count, answers a query
// when no value is given, and otherwise changes the window's ZuWmInfo record. That record is the
// shared state; a change reaches the window manager through a ZuWm update call, by
// ZuWmScheduleUpdate for size and geometry, or through ZupWmSetState. Several property updates are
// skipped while ZU_WM_NEVER_MAPPED is set and just the record changes. Apart from forget and
// manage, procedures may rely on a toplevel with a non-null wmInfoPtr.
typedef int(WmProc)(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]);

// Null becomes an empty string, so unset fields such as clientMachine or iconName can be returned
// directly.
Tcl_Obj *Str(const char *s) { return Tcl_NewStringObj(s ? s : "", -1); }

int Result(Tcl_Interp *interp, Tcl_Obj *obj) {
    Tcl_SetObjResult(interp, obj);
    return TCL_OK;
}

// The 2 keeps "wm" and the subcommand word in the usage message, so msg starts with the window
// argument.
int WrongArgs(Tcl_Interp *interp, Tcl_Obj *const objv[], const char *msg) {
    Tcl_WrongNumArgs(interp, 2, objv, msg);
    return TCL_ERROR;
}

const char *PathOf(ZuWindow *winPtr) { return winPtr->pathName ? winPtr->pathName : ""; }

// SetString --
//   Replaces an owned string with a copy of value (NULL for none).
void SetString(char **fieldPtr, const char *value) {
    // The old string goes first, so value must not point into the string that the field currently
    // owns. The field must hold null or a Tcl allocation beforehand.
    Tcl_Free(*fieldPtr);
    *fieldPtr = nullptr;
    if (value != nullptr) {
        size_t n = strlen(value);
        *fieldPtr = Tcl_Alloc(static_cast<unsigned>(n + 1));
        // Copies n + 1 bytes to take the terminating NUL along.
        memcpy(*fieldPtr, value, n + 1);
    }
}

// GetToplevel --
//   The window named by objPtr, which must be a toplevel.
ZuWindow *NamedWindow(Tcl_Interp *interp, Tcl_Obj *objPtr, ZuWindow *mainPtr) {
    // Does not test for a toplevel; callers that need one check the flags or climb the parents
    // themselves. On null they return TCL_ERROR without setting a message of their own.
    return ZuWin(Zu_NameToWindow(interp, Tcl_GetString(objPtr), ZuHandle(mainPtr)));
}

// Climbs from the window itself towards the root, so a toplevel yields itself. Null results if no
// ancestor has the flag.
ZuWindow *TopHierarchyOf(ZuWindow *winPtr) {
    while (winPtr && !(winPtr->flags & ZU_WF_TOP_HIERARCHY)) winPtr = winPtr->parentPtr;
    return winPtr;
}

// Requires that iconFor is set, since its path is read. The format takes two strings: first the
// window's path, then the path of the window it is an icon for.
int IconError(Tcl_Interp *interp, const char *code, const char *fmt, ZuWindow *winPtr) {
    return ZuError(interp, {"ZU", "WM", code, "ICON"}, fmt, PathOf(winPtr),
                   PathOf(ZU_EXTRA(winPtr, wmInfoPtr)->iconFor));
}

int WmAspectCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 7) {
        return WrongArgs(interp, objv, "window ?minNumer minDenom maxNumer maxDenom?");
    }
    if (objc == 3) {
        // Without the PAspect flag the stored numbers are not in force, so the query gives an
        // empty result.
        if (!(wmPtr->sizeHintsFlags & PAspect)) return TCL_OK;
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (int v :
             {wmPtr->minAspect.x, wmPtr->minAspect.y, wmPtr->maxAspect.x, wmPtr->maxAspect.y}) {
            Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(v));
        }
        return Result(interp, r);
    }
    // An empty first value switches the limit off. The other three arguments must still be present
    // for the count to be 7, but they are not looked at.
    if (Tcl_GetString(objv[3])[0] == '\0') {
        wmPtr->sizeHintsFlags &= ~PAspect;
    } else {
        // Numbers are gathered in a local array, so a bad fourth value leaves the earlier limits
        // untouched.
        int v[4];
        for (int i = 0; i < 4; i++) {
            if (Tcl_GetIntFromObj(interp, objv[3 + i], &v[i]) != TCL_OK) return TCL_ERROR;
        }
        if (v[0] <= 0 || v[1] <= 0 || v[2] <= 0 || v[3] <= 0) {
            return ZuError(interp, {"ZU", "VALUE", "ASPECT"}, "aspect number can't be <= 0");
        }
        // Each pair is a ratio of width to height: "1 2 3 1" stores {1, 2} and {3, 1}, meaning
        // from half as wide as high up to three times as wide.
        wmPtr->minAspect = {v[0], v[1]};
        wmPtr->maxAspect = {v[2], v[3]};
        wmPtr->sizeHintsFlags |= PAspect;
    }
    // The flag marks the hints as changed and the scheduled update acts on it, which lets several
    // wm calls in a row share one update.
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
    return TCL_OK;
}

// Attribute names of the attributes subcommand.
const char *const attrNames[] = {"-alpha", "-topmost", "-zoomed", "-fullscreen", "-type", nullptr};
// The order must match attrNames, because indexes from Tcl_GetIndexFromObj are used as these
// constants.
enum { ATT_ALPHA, ATT_TOPMOST, ATT_ZOOMED, ATT_FULLSCREEN, ATT_TYPE };

Tcl_Obj *AttributeValue(ZuWindow *winPtr, int which) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    switch (which) {
    case ATT_ALPHA: return Tcl_NewDoubleObj(wmPtr->attributes.alpha);
    case ATT_TOPMOST: return Tcl_NewIntObj(wmPtr->attributes.topmost);
    case ATT_ZOOMED: return Tcl_NewIntObj(wmPtr->attributes.zoomed);
    case ATT_FULLSCREEN: return Tcl_NewIntObj(wmPtr->attributes.fullscreen);
    // ATT_TYPE has no field in the attributes record, so its value is fetched from the window
    // instead.
    default: return ZuWmGetNetWmType(winPtr);
    }
}

// Has three forms: no further argument lists the attributes with their values, one returns a
// single value, and pairs set values. Pairs are applied from left to right, so an error in a later
// pair leaves the earlier ones in effect.
int WmAttributesCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc == 3) {
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (int i = 0; attrNames[i]; i++) {
            Tcl_ListObjAppendElement(nullptr, r, Str(attrNames[i]));
            Tcl_ListObjAppendElement(nullptr, r, AttributeValue(winPtr, i));
        }
        return Result(interp, r);
    }
    if (objc == 4) {
        int which;
        if (Tcl_GetIndexFromObj(interp, objv[3], attrNames, "attribute", 0, &which) != TCL_OK) {
            return TCL_ERROR;
        }
        return Result(interp, AttributeValue(winPtr, which));
    }
    // With objc of 6, for example, three words follow the window and the last option lacks a
    // value.
    if ((objc - 3) % 2 != 0) return WrongArgs(interp, objv, "window ?-attribute ?value ...??");
    for (int i = 3; i < objc; i += 2) {
        int which;
        if (Tcl_GetIndexFromObj(interp, objv[i], attrNames, "attribute", 0, &which) != TCL_OK) {
            return TCL_ERROR;
        }
        if (which == ATT_TYPE) {
            int n;
            Tcl_Obj **elems;
            // The elements are not used here; the call checks that the value is a well-formed list
            // before it is handed on.
            if (Tcl_ListObjGetElements(interp, objv[i + 1], &n, &elems) != TCL_OK) return TCL_ERROR;
            ZuWmSetNetWmType(winPtr, objv[i + 1]);
            continue;
        }
        if (which == ATT_ALPHA) {
            double d;
            if (Tcl_GetDoubleFromObj(interp, objv[i + 1], &d) != TCL_OK) return TCL_ERROR;
            // A NaN fails every comparison, so the negated test catches it where d < 0.0 would let
            // it through.
            if (!(d >= 0.0)) d = 0.0;  // NaN and negatives
            if (d > 1.0) d = 1.0;
            wmPtr->reqState.alpha = d;
            // Alpha is stored as both requested and current value, so a query returns the clamped
            // number at once: 1.7 reads back as 1.0.
            wmPtr->attributes.alpha = d;
            ZuWmSetAlpha(wmPtr);
            continue;
        }
        int b;
        if (Tcl_GetBooleanFromObj(interp, objv[i + 1], &b) != TCL_OK) return TCL_ERROR;
        switch (which) {
        case ATT_TOPMOST:
            // After the first map only the request is recorded and sent here; attributes.topmost,
            // which queries read, is left as it was. Zoomed and fullscreen work the same way.
            wmPtr->reqState.topmost = b;
            ZuWmSendNetWmState(wmPtr, b, "_NET_WM_STATE_ABOVE", nullptr);
            break;
        case ATT_ZOOMED:
            wmPtr->reqState.zoomed = b;
            // Maximizing consists of two separate states, vertical and horizontal, and both are
            // passed in one call so that they change together.
            ZuWmSendNetWmState(wmPtr, b, "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ");
            break;
        case ATT_FULLSCREEN:
            wmPtr->reqState.fullscreen = b;
            ZuWmSendNetWmState(wmPtr, b, "_NET_WM_STATE_FULLSCREEN", nullptr);
            break;
        }
        if (wmPtr->flags & ZU_WM_NEVER_MAPPED) {
            // Before the first map the request is the state.
            wmPtr->attributes.topmost = wmPtr->reqState.topmost;
            wmPtr->attributes.zoomed = wmPtr->reqState.zoomed;
            wmPtr->attributes.fullscreen = wmPtr->reqState.fullscreen;
        }
    }
    return TCL_OK;
}

int WmClientCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?name?");
    if (objc == 3) return Result(interp, Str(wmPtr->clientMachine));
    const char *name = Tcl_GetString(objv[3]);
    if (name[0] == '\0') {
        SetString(&wmPtr->clientMachine, nullptr);
        // Before the first map there is nothing to take back from the window manager, and without
        // a wrapper there is no window that could carry the property.
        if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED) && wmPtr->wrapperPtr) {
            XDeleteProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                            Zu_InternAtom(ZuHandle(winPtr), "WM_CLIENT_MACHINE"));
        }
        return TCL_OK;
    }
    // Stored even before the window is mapped; just the property update waits for a mapped window.
    SetString(&wmPtr->clientMachine, name);
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateClient(winPtr);
    return TCL_OK;
}

int WmColormapwindowsCmd(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
                         Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?windowList?");
    // Done for queries as well as changes, so both of the branches below run with a wrapper in
    // place.
    if (wmPtr->wrapperPtr == nullptr) ZuWmCreateWrapper(wmPtr);
    if (objc == 3) {
        std::vector<Window> list = ZuWmReadColormapWindows(winPtr);
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (size_t i = 0; i < list.size(); i++) {
            // A toplevel that was appended by the setter below, and not named by the user, is left
            // out. After "wm colormapwindows . .f" the property holds .f and ., but the query
            // returns just .f.
            if (i == list.size() - 1 && list[i] == winPtr->window &&
                (wmPtr->flags & ZU_WM_ADDED_TOPLEVEL_COLORMAP)) {
                break;
            }
            ZuWindow *w = ZuWin(Zu_IdToWindow(winPtr->dispPtr->display, list[i]));
            if (w && w->pathName) {
                Tcl_ListObjAppendElement(nullptr, r, Str(w->pathName));
            } else {
                // Windows without a path name in this application are shown by their X id, such as
                // 0x4a0001.
                Tcl_ListObjAppendElement(
                    nullptr, r,
                    Str(ZuFormat("0x%lx", static_cast<unsigned long>(list[i])).c_str()));
            }
        }
        return Result(interp, r);
    }
    int n;
    Tcl_Obj **elems;
    if (Tcl_ListObjGetElements(interp, objv[3], &n, &elems) != TCL_OK) return TCL_ERROR;
    std::vector<Window> list;
    bool gotToplevel = false;
    for (int i = 0; i < n; i++) {
        ZuWindow *w = NamedWindow(interp, elems[i], mainPtr);
        if (w == nullptr) return TCL_ERROR;
        if (w == winPtr) gotToplevel = true;
        // The property holds X window ids, so a window that has not been created yet must be
        // created first.
        if (w->window == None) Zu_MakeWindowExist(ZuHandle(w));
        list.push_back(w->window);
    }
    // Flags change only after the whole list has resolved, so an unknown window name leaves the
    // previous setting in force. Windows created in the loop remain.
    wmPtr->flags |= ZU_WM_COLORMAPS_EXPLICIT;
    if (!gotToplevel) {
        wmPtr->flags |= ZU_WM_ADDED_TOPLEVEL_COLORMAP;
        // The toplevel goes last because the query recognizes an added one by its position at the
        // end of the list.
        list.push_back(winPtr->window);
    } else {
        wmPtr->flags &= ~ZU_WM_ADDED_TOPLEVEL_COLORMAP;
    }
    ZuWmWriteColormapWindows(winPtr, list);
    return TCL_OK;
}

int WmCommandCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                 Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?value?");
    if (objc == 3) {
        if (wmPtr->cmdArgv == nullptr) return TCL_OK;
        // Merging quotes the words again, so a word with spaces comes back as one list element.
        // Tcl_Merge returns an allocated string, which is freed once it is copied.
        char *merged = Tcl_Merge(wmPtr->cmdArgc, wmPtr->cmdArgv);
        Tcl_SetObjResult(interp, Str(merged));
        Tcl_Free(merged);
        return TCL_OK;
    }
    const char *value = Tcl_GetString(objv[3]);
    if (value[0] == '\0') {
        // The words and the pointer array are one block from Tcl_SplitList, so a single free is
        // enough.
        Tcl_Free(reinterpret_cast<char *>(wmPtr->cmdArgv));
        wmPtr->cmdArgv = nullptr;
        wmPtr->cmdArgc = 0;
        if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED) && wmPtr->wrapperPtr) {
            XDeleteProperty(winPtr->dispPtr->display, wmPtr->wrapperPtr->window,
                            Zu_InternAtom(ZuHandle(winPtr), "WM_COMMAND"));
        }
        return TCL_OK;
    }
    int argc;
    const char **argv;
    // Splitting comes before the old command is freed, so a malformed list returns an error with
    // the stored command intact.
    if (Tcl_SplitList(interp, value, &argc, &argv) != TCL_OK) return TCL_ERROR;
    Tcl_Free(reinterpret_cast<char *>(wmPtr->cmdArgv));
    wmPtr->cmdArgc = argc;
    // The record takes over the block from Tcl_SplitList; it is freed when the command is next
    // replaced or cleared.
    wmPtr->cmdArgv = argv;
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateCommand(winPtr);
    return TCL_OK;
}

int WmDeiconifyCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                   Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3) return WrongArgs(interp, objv, "window");
    // A window that serves as another window's icon has its visibility governed by that window, so
    // its state may not be changed directly.
    if (wmPtr->iconFor != nullptr) {
        return IconError(interp, "DEICONIFY", "can't deiconify %s: it is an icon for %s", winPtr);
    }
    if (winPtr->flags & ZU_WF_EMBEDDED) {
        return ZuError(interp, {"ZU", "WM", "DEICONIFY", "EMBEDDED"},
                       "can't deiconify %s: it is an embedded window", PathOf(winPtr));
    }
    // The withdrawn mark is cleared before the state is requested, as in WmIconifyCmd and
    // WmStateCmd.
    wmPtr->flags &= ~ZU_WM_WITHDRAWN;
    ZupWmSetState(winPtr, NormalState);
    return TCL_OK;
}

int WmFocusmodelCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    static const char *const models[] = {"active", "passive", nullptr};
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?active|passive?");
    // The input hint says whether the window manager should give the window the focus: True reads
    // as passive, False as active.
    if (objc == 3) return Result(interp, Str(wmPtr->hints.input ? "passive" : "active"));
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[3], models, "argument", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Index 0 is "active" in models, hence False for it and True for "passive".
    wmPtr->hints.input = index == 0 ? False : True;
    ZuWmUpdateHints(winPtr);
    return TCL_OK;
}

// Turns a toplevel back into an ordinary child of its parent, the reverse of WmManageCmd. The
// dispatcher admits windows that are not toplevels here, so wmInfoPtr may be null and is not read.
int WmForgetCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, objv, "window");
    // A window that is not a toplevel, one without a parent and the application's main window are
    // left alone, and the command still succeeds.
    if (!(winPtr->flags & ZU_WF_TOPLEVEL) || winPtr->parentPtr == nullptr ||
        winPtr->mainPtr->winPtr == winPtr) {
        return TCL_OK;
    }
    ZuFocusJoin(winPtr);
    Zu_UnmapWindow(ZuHandle(winPtr));
    // The window manager record is given up while the toplevel flags are still set; they are
    // cleared directly afterwards.
    ZuWmDeadWindow(winPtr);
    winPtr->flags &= ~(ZU_WF_TOPLEVEL | ZU_WF_TOP_HIERARCHY | ZU_WF_HAS_WRAPPER | ZU_WF_WM_MANAGED);
    // The parent must have an X window before it can serve as the target of XReparentWindow.
    if (winPtr->window != None && winPtr->parentPtr->window == None) {
        Zu_MakeWindowExist(ZuHandle(winPtr->parentPtr));
    }
    if (winPtr->window != None) {
        // Puts the window back inside its parent at the position recorded in changes. A window
        // that was never created has nothing to move.
        XReparentWindow(winPtr->dispPtr->display, winPtr->window, winPtr->parentPtr->window,
                        winPtr->changes.x, winPtr->changes.y);
    }
    ZuMapTopFrame(ZuHandle(winPtr));
    return TCL_OK;
}

int WmFrameCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3) return WrongArgs(interp, objv, "window");
    // Without a window manager frame the window's own id is the answer, so the window has to
    // exist.
    if (winPtr->window == None) Zu_MakeWindowExist(ZuHandle(winPtr));
    // None here means that no reparenting is recorded for the window, and the id falls back to its
    // own window.
    Window w = wmPtr->reparent;
    if (w == None) w = winPtr->window;
    // X resource ids fit in 29 bits, so the cast to unsigned loses nothing.
    return Result(interp, Str(ZuFormat("0x%x", static_cast<unsigned>(w)).c_str()));
}

int WmGeometryCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?newGeometry?");
    if (objc == 3) {
        // The sign tells which screen edge the offset is measured from, and the number follows it
        // unchanged. An x of 5 with ZU_WM_NEGATIVE_X prints as -5, while an x of -5 without the
        // flag prints as +-5.
        char xSign = (wmPtr->flags & ZU_WM_NEGATIVE_X) ? '-' : '+';
        char ySign = (wmPtr->flags & ZU_WM_NEGATIVE_Y) ? '-' : '+';
        int width, height;
        if (wmPtr->gridWin != nullptr) {
            // Converts pixels to grid units relative to the requested size. With reqGridWidth 80,
            // reqWidth 640, widthInc 8 and an actual width of 656, the result is 80 + 16 / 8 = 82.
            width =
                wmPtr->reqGridWidth + (winPtr->changes.width - winPtr->reqWidth) / wmPtr->widthInc;
            height = wmPtr->reqGridHeight +
                     (winPtr->changes.height - winPtr->reqHeight) / wmPtr->heightInc;
        } else {
            width = winPtr->changes.width;
            height = winPtr->changes.height;
        }
        return Result(interp,
                      Str(ZuFormat("%dx%d%c%d%c%d", width, height, xSign, wmPtr->x, ySign, wmPtr->y)
                              .c_str()));
    }
    const char *arg = Tcl_GetString(objv[3]);
    if (arg[0] == '\0') {
        // The value -1 means that no size has been requested, a convention that WmGridCmd also
        // tests for.
        wmPtr->width = -1;
        wmPtr->height = -1;
        ZuWmScheduleUpdate(wmPtr);
        return TCL_OK;
    }
    return ZuWmParseGeometry(interp, arg, winPtr);
}

int WmGridCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 7) {
        return WrongArgs(interp, objv, "window ?baseWidth baseHeight widthInc heightInc?");
    }
    if (objc == 3) {
        // PBaseSize marks gridding as active; without it the query returns an empty result.
        if (!(wmPtr->sizeHintsFlags & PBaseSize)) return TCL_OK;
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (int v :
             {wmPtr->reqGridWidth, wmPtr->reqGridHeight, wmPtr->widthInc, wmPtr->heightInc}) {
            Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(v));
        }
        return Result(interp, r);
    }
    if (Tcl_GetString(objv[3])[0] == '\0') {
        // Gridding off: a size in grid units becomes pixels again.
        wmPtr->sizeHintsFlags &= ~(PBaseSize | PResizeInc);
        // Width alone is tested because an unset size has both fields at -1, as WmGeometryCmd sets
        // them.
        if (wmPtr->width != -1) {
            // The conversion needs the old increments, so it has to come before they are reset to
            // 1 below.
            wmPtr->width = ZuWmGridPixels(winPtr->reqWidth, wmPtr->reqGridWidth, wmPtr->widthInc,
                                          wmPtr->width);
            wmPtr->height = ZuWmGridPixels(winPtr->reqHeight, wmPtr->reqGridHeight,
                                           wmPtr->heightInc, wmPtr->height);
        }
        // An increment of 1 keeps later divisions by widthInc and heightInc harmless and makes one
        // unit equal one pixel.
        wmPtr->widthInc = 1;
        wmPtr->heightInc = 1;
        wmPtr->gridWin = nullptr;
        wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
        ZuWmScheduleUpdate(wmPtr);
        return TCL_OK;
    }
    int v[4];
    for (int i = 0; i < 4; i++) {
        if (Tcl_GetIntFromObj(interp, objv[3 + i], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    // Base sizes may be zero, but an increment of zero is refused because WmGeometryCmd divides by
    // it.
    if (v[0] < 0) return ZuError(interp, {"ZU", "VALUE", "GRID"}, "baseWidth can't be < 0");
    if (v[1] < 0) return ZuError(interp, {"ZU", "VALUE", "GRID"}, "baseHeight can't be < 0");
    if (v[2] <= 0) return ZuError(interp, {"ZU", "VALUE", "GRID"}, "widthInc can't be <= 0");
    if (v[3] <= 0) return ZuError(interp, {"ZU", "VALUE", "GRID"}, "heightInc can't be <= 0");
    Zu_SetGrid(ZuHandle(winPtr), v[0], v[1], v[2], v[3]);
    return TCL_OK;
}

int WmGroupCmd(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
               Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?pathName?");
    if (objc == 3) {
        // Returns the name as the user gave it, and nothing when the group hint is off.
        if (wmPtr->hints.flags & WindowGroupHint) return Result(interp, Str(wmPtr->leaderName));
        return TCL_OK;
    }
    const char *arg = Tcl_GetString(objv[3]);
    if (arg[0] == '\0') {
        wmPtr->hints.flags &= ~WindowGroupHint;
        SetString(&wmPtr->leaderName, nullptr);
    } else {
        ZuWindow *leader = NamedWindow(interp, objv[3], mainPtr);
        if (leader == nullptr) return TCL_ERROR;
        while (leader && !(leader->flags & ZU_WF_TOP_HIERARCHY)) leader = leader->parentPtr;
        // The climb ends either at a toplevel or at null; a toplevel without a window manager
        // record cannot lead a group either.
        if (leader == nullptr || ZU_EXTRA(leader, wmInfoPtr) == nullptr) {
            return ZuError(interp, {"ZU", "WM", "GROUP", "TOPLEVEL"},
                           "can't use %s as group leader: not at top level", arg);
        }
        if (ZU_EXTRA(leader, wmInfoPtr)->wrapperPtr == nullptr)
            ZuWmCreateWrapper(ZU_EXTRA(leader, wmInfoPtr));
        // The hint names the leader's wrapper, which is why one is created first if it is missing.
        // For .b.c the search ends at .b, whose wrapper is used.
        wmPtr->hints.window_group = ZU_EXTRA(leader, wmInfoPtr)->wrapperPtr->window;
        wmPtr->hints.flags |= WindowGroupHint;
        // Keeps the argument and not the toplevel found, so a query after choosing .b.c returns
        // .b.c.
        SetString(&wmPtr->leaderName, arg);
    }
    ZuWmUpdateHints(winPtr);
    return TCL_OK;
}

// SetIconBitmap --
//   Shared by iconbitmap and iconmask: a bitmap hint from a bitmap name.
int SetIconBitmap(ZuWindow *winPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                  long hintFlag, Pixmap *fieldPtr) {
    // The hint flag doubles as the record of ownership: when it is set, *fieldPtr holds a bitmap
    // that has to be released before the field is overwritten.
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?bitmap?");
    if (objc == 3) {
        if ((wmPtr->hints.flags & hintFlag)) {
            return Result(interp, Str(Zu_NameOfBitmap(winPtr->dispPtr->display, *fieldPtr)));
        }
        return TCL_OK;
    }
    const char *name = Tcl_GetString(objv[3]);
    if (name[0] == '\0') {
        if ((wmPtr->hints.flags & hintFlag)) Zu_FreeBitmap(winPtr->dispPtr->display, *fieldPtr);
        *fieldPtr = None;
        wmPtr->hints.flags &= ~hintFlag;
    } else {
        // The new bitmap is obtained before the old one is released, so an unknown name leaves the
        // present icon unchanged.
        Pixmap pixmap = Zu_GetBitmap(interp, ZuHandle(winPtr), name);
        if (pixmap == None) return TCL_ERROR;
        if ((wmPtr->hints.flags & hintFlag)) Zu_FreeBitmap(winPtr->dispPtr->display, *fieldPtr);
        *fieldPtr = pixmap;
        wmPtr->hints.flags |= hintFlag;
    }
    ZuWmUpdateHints(winPtr);
    return TCL_OK;
}

int WmIconbitmapCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]) {
    // Differs from WmIconmaskCmd just in the hint flag and the Pixmap field, which have to be
    // passed as a matching pair.
    return SetIconBitmap(winPtr, interp, objc, objv, IconPixmapHint,
                         &ZU_EXTRA(winPtr, wmInfoPtr)->hints.icon_pixmap);
}

int WmIconmaskCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    return SetIconBitmap(winPtr, interp, objc, objv, IconMaskHint,
                         &ZU_EXTRA(winPtr, wmInfoPtr)->hints.icon_mask);
}

// CheckIconify --
//   The conditions under which a window cannot become an icon; code is
//   the subcommand's word in the error code.
int CheckIconify(ZuWindow *winPtr, Tcl_Interp *interp, const char *code, bool stateMsg) {
    // Tests run in a fixed order and the first that applies determines the message:
    // override-redirect, transient, icon, embedded. WmStateCmd passes stateMsg as true to get its
    // own wording for the icon case.
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (ZuRareAtts(winPtr).override_redirect) {
        return ZuError(interp, {"ZU", "WM", code, "OVERRIDE_REDIRECT"},
                       "can't iconify \"%s\": override-redirect flag is set", PathOf(winPtr));
    }
    // A window with a master follows that master, so it is not iconified separately.
    if (wmPtr->masterPtr != nullptr) {
        return ZuError(interp, {"ZU", "WM", code, "TRANSIENT"},
                       "can't iconify \"%s\": it is a transient", PathOf(winPtr));
    }
    if (wmPtr->iconFor != nullptr) {
        return IconError(interp, code,
                         stateMsg ? "can't change state of %s: it is an icon for %s"
                                  : "can't iconify %s: it is an icon for %s",
                         winPtr);
    }
    if (winPtr->flags & ZU_WF_EMBEDDED) {
        return ZuError(interp, {"ZU", "WM", code, "EMBEDDED"},
                       "can't iconify %s: it is an embedded window", PathOf(winPtr));
    }
    return TCL_OK;
}

int WmIconifyCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                 Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, objv, "window");
    // Checked before a flag is touched, so a refused request leaves the withdrawn mark as it was.
    if (CheckIconify(winPtr, interp, "ICONIFY", false) != TCL_OK) return TCL_ERROR;
    ZU_EXTRA(winPtr, wmInfoPtr)->flags &= ~ZU_WM_WITHDRAWN;
    if (!ZupWmSetState(winPtr, IconicState)) {
        return ZuError(interp, {"ZU", "WM", "COMMUNICATION"},
                       "couldn't send iconify message to window manager");
    }
    return TCL_OK;
}

int WmIconnameCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?newName?");
    if (objc == 3) return Result(interp, Str(wmPtr->iconName));
    SetString(&wmPtr->iconName, Tcl_GetString(objv[3]));
    // Title and icon name share one update routine, which WmTitleCmd calls as well.
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateTitle(winPtr);
    return TCL_OK;
}

int WmIconphotoCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                   Tcl_Obj *const objv[]) {
    if (objc < 4) return WrongArgs(interp, objv, "window ?-default? image1 ?image2 ...?");
    // The option must be spelled out in full; an abbreviation such as -def is taken for an image
    // name.
    int isDefault = strcmp(Tcl_GetString(objv[3]), "-default") == 0;
    if (isDefault && objc == 4)
        return WrongArgs(interp, objv, "window ?-default? image1 ?image2 ...?");
    // Index of the first image word. In "wm iconphoto . -default img" it is 4, so one image is
    // passed on.
    int first = isDefault ? 4 : 3;
    if (ZuWmSetIconPhoto(interp, winPtr, isDefault, objc - first, objv + first) != TCL_OK) {
        return TCL_ERROR;
    }
    // Before the first map the images are just recorded by ZuWmSetIconPhoto, and the property
    // update is left out.
    if (!(ZU_EXTRA(winPtr, wmInfoPtr)->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdatePhotoIcon(winPtr);
    return TCL_OK;
}

int WmIconpositionCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                      Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 5) return WrongArgs(interp, objv, "window ?x y?");
    if (objc == 3) {
        if (!(wmPtr->hints.flags & IconPositionHint)) return TCL_OK;
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(wmPtr->hints.icon_x));
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(wmPtr->hints.icon_y));
        return Result(interp, r);
    }
    // An empty x clears the hint; y has to be given for the argument count but is not read.
    if (Tcl_GetString(objv[3])[0] == '\0') {
        wmPtr->hints.flags &= ~IconPositionHint;
    } else {
        int x, y;
        // Both numbers are parsed into locals first, so a bad y does not leave a new x paired with
        // the old y.
        if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK) {
            return TCL_ERROR;
        }
        wmPtr->hints.icon_x = x;
        wmPtr->hints.icon_y = y;
        wmPtr->hints.flags |= IconPositionHint;
    }
    ZuWmUpdateHints(winPtr);
    return TCL_OK;
}

// Links two records in both directions: icon in this window's record and iconFor in the icon's.
// The checks come before the first change, so a rejected window leaves the present icon in place.
int WmIconwindowCmd(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?pathName?");
    if (objc == 3) {
        if (wmPtr->icon != nullptr) return Result(interp, Str(wmPtr->icon->pathName));
        return TCL_OK;
    }
    const char *arg = Tcl_GetString(objv[3]);
    ZuWindow *iconPtr = nullptr;
    if (arg[0] != '\0') {
        iconPtr = NamedWindow(interp, objv[3], mainPtr);
        if (iconPtr == nullptr) return TCL_ERROR;
        if (!(iconPtr->flags & ZU_WF_TOPLEVEL) || ZU_EXTRA(iconPtr, wmInfoPtr) == nullptr) {
            return ZuError(interp, {"ZU", "WM", "ICONWINDOW", "INNER"},
                           "can't use %s as icon window: not at top level", arg);
        }
        if (iconPtr == winPtr) {
            return ZuError(interp, {"ZU", "WM", "ICONWINDOW", "SELF"},
                           "can't use %s as its own icon window", arg);
        }
        ZuWmInfo *iconWm = ZU_EXTRA(iconPtr, wmInfoPtr);
        // Naming the current icon window again is allowed; only a window that serves a different
        // one is refused.
        if (iconWm->iconFor != nullptr && iconWm->iconFor != winPtr) {
            return ZuError(interp, {"ZU", "WM", "ICONWINDOW", "ICON"},
                           "%s is already an icon for %s", arg, PathOf(iconWm->iconFor));
        }
    }
    if (wmPtr->icon != nullptr) {
        // The previous icon window becomes an ordinary, withdrawn toplevel.
        ZuWmInfo *oldWm = ZU_EXTRA(wmPtr->icon, wmInfoPtr);
        // The old icon window may have lost its window manager record, in which case there is
        // nothing to reset.
        if (oldWm) {
            oldWm->iconFor = nullptr;
            oldWm->withdrawn = 1;
            oldWm->hints.initial_state = WithdrawnState;
        }
        wmPtr->icon = nullptr;
    }
    if (iconPtr == nullptr) {
        wmPtr->hints.flags &= ~IconWindowHint;
        wmPtr->hints.icon_window = None;
    } else {
        ZuWmInfo *iconWm = ZU_EXTRA(iconPtr, wmInfoPtr);
        XSetWindowAttributes atts;
        // X lets just one client select button presses on a window. Giving them up here allows the
        // window manager to select them on the icon.
        atts.event_mask = iconPtr->atts.event_mask & ~ButtonPressMask;
        Zu_ChangeWindowAttributes(ZuHandle(iconPtr), CWEventMask, &atts);
        if (iconWm->wrapperPtr == nullptr) ZuWmCreateWrapper(iconWm);
        // The window manager is told about the wrapper, the outermost window of the icon toplevel,
        // so it must exist by now.
        wmPtr->hints.icon_window = iconWm->wrapperPtr->window;
        wmPtr->hints.flags |= IconWindowHint;
        wmPtr->icon = iconPtr;
        iconWm->iconFor = winPtr;
        // An icon window that is on the screen as a toplevel is withdrawn, which leaves its
        // display to the window manager.
        if (iconPtr->flags & ZU_WF_MAPPED) {
            if (!ZupWmSetState(iconPtr, WithdrawnState)) {
                return ZuError(interp, {"ZU", "WM", "COMMUNICATION"},
                               "couldn't send withdraw message to window manager");
            }
        }
    }
    ZuWmUpdateHints(winPtr);
    return TCL_OK;
}

// MapManagedWindow --
//   Idle time after wm manage: the new toplevel appears unless it died,
//   stopped being a toplevel or is mapped already.
void MapManagedWindow(ClientData clientData) {
    // The Tcl_Preserve in WmManageCmd keeps this memory valid, so the flags can be read even if
    // the window was destroyed in the meantime.
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    // A wm forget issued before idle time clears ZU_WF_TOPLEVEL, and the window is then not mapped
    // here.
    if (!(winPtr->flags & ZU_WF_DEAD) && (winPtr->flags & ZU_WF_TOPLEVEL)) {
        Zu_MapWindow(ZuHandle(winPtr));
    }
    // Balances the Tcl_Preserve made when the callback was scheduled, so it has to run on either
    // path and come last.
    Tcl_Release(winPtr);
}

// Turns a child window into a toplevel in a fixed order: create it, split the focus, unmap, set
// the flags, then build the record and the wrapper. A window that is a toplevel already is
// accepted without change.
int WmManageCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, objv, "window");
    if (winPtr->flags & ZU_WF_TOPLEVEL) return TCL_OK;
    if (!(winPtr->flags & ZU_WF_MANAGEABLE)) {
        return ZuError(interp, {"ZU", "WM", "MANAGE"},
                       "window \"%s\" is not manageable: must be a frame, labelframe or toplevel",
                       PathOf(winPtr));
    }
    if (winPtr->window == None) Zu_MakeWindowExist(ZuHandle(winPtr));
    ZuFocusSplit(winPtr);
    Zu_UnmapWindow(ZuHandle(winPtr));
    // These are the same four flags that WmForgetCmd clears; a flag added to one place belongs in
    // the other.
    winPtr->flags |= ZU_WF_TOPLEVEL | ZU_WF_TOP_HIERARCHY | ZU_WF_HAS_WRAPPER | ZU_WF_WM_MANAGED;
    ZuWmNewWindow(winPtr);
    // wmInfoPtr is read only after ZuWmNewWindow, since a window that was no toplevel may not have
    // had a record before.
    ZuWmCreateWrapper(ZU_EXTRA(winPtr, wmInfoPtr));
    ZuMapTopFrame(ZuHandle(winPtr));
    // Windows that are not frames are shown the same way.
    Tcl_Preserve(winPtr);
    // Mapping waits for idle time, so a script can set a title or geometry right after wm manage
    // and before the window appears.
    Tcl_DoWhenIdle(MapManagedWindow, winPtr);
    return TCL_OK;
}

int WmMaxsizeCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                 Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 5) return WrongArgs(interp, objv, "window ?width height?");
    if (objc == 3) {
        int w, h;
        // Asks for the effective limit instead of reading maxWidth and maxHeight, which may hold
        // zero or negative values.
        ZuWmGetMaxSize(wmPtr, &w, &h);
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(w));
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(h));
        return Result(interp, r);
    }
    int w, h;
    if (Tcl_GetIntFromObj(interp, objv[3], &w) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &h) != TCL_OK) {
        return TCL_ERROR;
    }
    wmPtr->maxWidth = w;
    wmPtr->maxHeight = h;
    // The hint is dropped only if neither direction has a positive limit: "0 0" clears it, while
    // "800 0" keeps it.
    if (w <= 0 && h <= 0) {
        wmPtr->sizeHintsFlags &= ~PMaxSize;
    } else {
        wmPtr->sizeHintsFlags |= PMaxSize;
    }
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
    return TCL_OK;
}

int WmMinsizeCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                 Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 5) return WrongArgs(interp, objv, "window ?width height?");
    if (objc == 3) {
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(wmPtr->minWidth));
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(wmPtr->minHeight));
        return Result(interp, r);
    }
    int w, h;
    if (Tcl_GetIntFromObj(interp, objv[3], &w) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &h) != TCL_OK) {
        return TCL_ERROR;
    }
    // Values are stored as given, without a lower bound or a comparison with the maximum size.
    wmPtr->minWidth = w;
    wmPtr->minHeight = h;
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
    return TCL_OK;
}

int WmOverrideredirectCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                          Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?boolean?");
    if (objc == 3) return Result(interp, Tcl_NewBooleanObj(ZuRareAtts(winPtr).override_redirect));
    int b;
    if (Tcl_GetBooleanFromObj(interp, objv[3], &b) != TCL_OK) return TCL_ERROR;
    XSetWindowAttributes atts;
    // X expects a Bool, so the parsed value is mapped to True or False explicitly.
    atts.override_redirect = b ? True : False;
    Zu_ChangeWindowAttributes(ZuHandle(winPtr), CWOverrideRedirect, &atts);
    if (wmPtr->wrapperPtr != nullptr) {
        // The wrapper is the window that the window manager would manage, so it needs the
        // attribute as well as the window inside it.
        Zu_ChangeWindowAttributes(ZuHandle(wmPtr->wrapperPtr), CWOverrideRedirect, &atts);
    }
    return TCL_OK;
}

// FromCmd --
//   positionfrom and sizefrom: the user or program flag of one kind.
int FromCmd(ZuWindow *winPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], long userFlag,
            long programFlag) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    static const char *const sources[] = {"program", "user", nullptr};
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?user/program?");
    if (objc == 3) {
        // The user flag is tested first and would win if both were set; the setter below leaves
        // one of them at most.
        if (wmPtr->sizeHintsFlags & userFlag) return Result(interp, Str("user"));
        if (wmPtr->sizeHintsFlags & programFlag) return Result(interp, Str("program"));
        return TCL_OK;
    }
    if (Tcl_GetString(objv[3])[0] == '\0') {
        wmPtr->sizeHintsFlags &= ~(userFlag | programFlag);
    } else {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[3], sources, "argument", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        // Both flags are cleared before one is set, so the source is either user or program. An
        // invalid word returns earlier and changes nothing.
        wmPtr->sizeHintsFlags &= ~(userFlag | programFlag);
        wmPtr->sizeHintsFlags |= (index == 1) ? userFlag : programFlag;
    }
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
    return TCL_OK;
}

int WmPositionfromCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                      Tcl_Obj *const objv[]) {
    // Uses the position pair of the X size hints; WmSizefromCmd runs the same code on the size
    // pair.
    return FromCmd(winPtr, interp, objc, objv, USPosition, PPosition);
}

int WmSizefromCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    return FromCmd(winPtr, interp, objc, objv, USSize, PSize);
}

int WmProtocolCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc < 3 || objc > 5) return WrongArgs(interp, objv, "window ?name? ?command?");
    if (objc == 3) {
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (ZuProtocolHandler *p = wmPtr->protPtr; p; p = p->nextPtr) {
            Tcl_ListObjAppendElement(nullptr, r,
                                     Str(Zu_GetAtomName(ZuHandle(winPtr), p->protocol)));
        }
        return Result(interp, r);
    }
    // Names are compared as atoms from here on, which makes the search through the handlers a
    // comparison of integers.
    Atom protocol = Zu_InternAtom(ZuHandle(winPtr), Tcl_GetString(objv[3]));
    if (objc == 4) {
        for (ZuProtocolHandler *p = wmPtr->protPtr; p; p = p->nextPtr) {
            if (p->protocol == protocol) return Result(interp, Str(p->command));
        }
        return TCL_OK;
    }
    // Tested after the query forms, so a script may still ask about this protocol but not set or
    // remove a handler for it.
    if (protocol == Zu_InternAtom(ZuHandle(winPtr), "_NET_WM_PING")) {
        return ZuError(interp, {"ZU", "WM", "PROTOCOL", "RESERVED"},
                       "may not alter handling of that protocol");
    }
    // Replace: drop the old handler, then add the new one if non-empty.
    for (ZuProtocolHandler **pp = &wmPtr->protPtr; *pp; pp = &(*pp)->nextPtr) {
        if ((*pp)->protocol == protocol) {
            ZuProtocolHandler *p = *pp;
            *pp = p->nextPtr;
            // The command string goes at once, while the record itself may outlive this call if
            // other code has preserved it; the null command then marks it as having no script.
            Tcl_Free(p->command);
            p->command = nullptr;
            Tcl_EventuallyFree(p, TCL_DYNAMIC);
            break;
        }
    }
    const char *cmd = Tcl_GetString(objv[4]);
    // An empty command therefore just removes the handler.
    if (cmd[0] != '\0') {
        auto *p = ZuAlloc<ZuProtocolHandler>();
        p->protocol = protocol;
        p->interp = interp;
        // SetString frees the field's old value, so the new record's field has to be null before
        // the call.
        p->command = nullptr;
        SetString(&p->command, cmd);
        // New handlers go to the front, so the query lists the most recently set protocol first.
        p->nextPtr = wmPtr->protPtr;
        wmPtr->protPtr = p;
    }
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateProtocols(wmPtr);
    return TCL_OK;
}

int WmResizableCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                   Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 5) return WrongArgs(interp, objv, "window ?width height?");
    if (objc == 3) {
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        // The flags record the opposite of what the user sees, so they are negated for the answer:
        // no flag set reads as "1 1".
        Tcl_ListObjAppendElement(nullptr, r,
                                 Tcl_NewIntObj(!(wmPtr->flags & ZU_WM_WIDTH_NOT_RESIZABLE)));
        Tcl_ListObjAppendElement(nullptr, r,
                                 Tcl_NewIntObj(!(wmPtr->flags & ZU_WM_HEIGHT_NOT_RESIZABLE)));
        return Result(interp, r);
    }
    int w, h;
    // Both booleans are parsed before a flag changes, so a bad height does not leave a new width
    // setting behind.
    if (Tcl_GetBooleanFromObj(interp, objv[3], &w) != TCL_OK ||
        Tcl_GetBooleanFromObj(interp, objv[4], &h) != TCL_OK) {
        return TCL_ERROR;
    }
    if (w)
        wmPtr->flags &= ~ZU_WM_WIDTH_NOT_RESIZABLE;
    else
        wmPtr->flags |= ZU_WM_WIDTH_NOT_RESIZABLE;
    if (h)
        wmPtr->flags &= ~ZU_WM_HEIGHT_NOT_RESIZABLE;
    else
        wmPtr->flags |= ZU_WM_HEIGHT_NOT_RESIZABLE;
    wmPtr->flags |= ZU_WM_UPDATE_SIZE_HINTS;
    ZuWmScheduleUpdate(wmPtr);
    return TCL_OK;
}

int WmStackorderCmd(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
                    Tcl_Obj *const objv[]) {
    if (objc != 3 && objc != 5) return WrongArgs(interp, objv, "window ?isabove|isbelow window?");
    if (objc == 3) {
        // Covers the stacking order as seen from the given window; the list ends with a null
        // pointer and belongs to the caller.
        ZuWindow **list = ZuWmStackorderToplevel(winPtr);
        if (list == nullptr) {
            return ZuError(interp, {"ZU", "WM", "COMMUNICATION"}, "ZuWmStackorderToplevel failed");
        }
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        for (ZuWindow **p = list; *p; p++)
            Tcl_ListObjAppendElement(nullptr, r, Str((*p)->pathName));
        ZuFree(list);
        return Result(interp, r);
    }
    static const char *const opts[] = {"isabove", "isbelow", nullptr};
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[3], opts, "argument", 0, &index) != TCL_OK)
        return TCL_ERROR;
    ZuWindow *otherPtr = NamedWindow(interp, objv[4], mainPtr);
    if (otherPtr == nullptr) return TCL_ERROR;
    if (!(otherPtr->flags & ZU_WF_TOPLEVEL)) {
        return ZuError(interp, {"ZU", "WM", "STACK", "TOPLEVEL"},
                       "window \"%s\" isn't a top-level window", PathOf(otherPtr));
    }
    // Both windows must be on the screen, because an unmapped one has no place in the stacking
    // order.
    for (ZuWindow *w : {winPtr, otherPtr}) {
        if (!(w->flags & ZU_WF_MAPPED)) {
            return ZuError(interp, {"ZU", "WM", "STACK", "MAPPED"}, "window \"%s\" isn't mapped",
                           PathOf(w));
        }
    }
    // Starts from the main window and not from winPtr, so that the two windows can be found in one
    // list whatever their relation.
    ZuWindow **list = ZuWmStackorderToplevel(mainPtr);
    if (list == nullptr) {
        return ZuError(interp, {"ZU", "WM", "COMMUNICATION"}, "ZuWmStackorderToplevel failed");
    }
    // Stays at -1 if a window does not turn up in the list, which then ranks below those that do.
    int posWin = -1, posOther = -1;
    for (int i = 0; list[i]; i++) {
        if (list[i] == winPtr) posWin = i;
        if (list[i] == otherPtr) posOther = i;
    }
    ZuFree(list);
    // Later in the list means higher on the screen. For the list ., .b, .a the question ".a
    // isabove .b" compares 2 > 1 and yields true.
    bool result = index == 0 ? posWin > posOther : posWin < posOther;
    return Result(interp, Tcl_NewBooleanObj(result));
}

int WmStateCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    static const char *const states[] = {"normal", "iconic", "withdrawn", nullptr};
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?state?");
    if (objc == 3) {
        // The order matters: an icon window is reported as "icon" even though it is also withdrawn
        // or unmapped.
        if (wmPtr->iconFor != nullptr) return Result(interp, Str("icon"));
        if (wmPtr->withdrawn) return Result(interp, Str("withdrawn"));
        if ((winPtr->flags & ZU_WF_MAPPED) ||
            ((wmPtr->flags & ZU_WM_NEVER_MAPPED) && wmPtr->hints.initial_state == NormalState)) {
            return Result(interp, Str("normal"));
        }
        return Result(interp, Str("iconic"));
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[3], states, "argument", 0, &index) != TCL_OK)
        return TCL_ERROR;
    // Applies to the three target states alike, so the icon test inside CheckIconify does not
    // trigger from here.
    if (wmPtr->iconFor != nullptr) {
        return IconError(interp, "STATE", "can't change state of %s: it is an icon for %s", winPtr);
    }
    if (index == 0) {
        wmPtr->flags &= ~ZU_WM_WITHDRAWN;
        ZupWmSetState(winPtr, NormalState);
    } else if (index == 1) {
        if (CheckIconify(winPtr, interp, "STATE", true) != TCL_OK) return TCL_ERROR;
        wmPtr->flags &= ~ZU_WM_WITHDRAWN;
        if (!ZupWmSetState(winPtr, IconicState)) {
            return ZuError(interp, {"ZU", "WM", "COMMUNICATION"},
                           "couldn't send iconify message to window manager");
        }
    } else {
        // The mark is set before the request, and it stays set when the request fails and an error
        // is returned.
        wmPtr->flags |= ZU_WM_WITHDRAWN;
        if (!ZupWmSetState(winPtr, WithdrawnState)) {
            return ZuError(interp, {"ZU", "WM", "COMMUNICATION"},
                           "couldn't send withdraw message to window manager");
        }
    }
    return TCL_OK;
}

int WmTitleCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?newTitle?");
    // The window's name stands in only while no title was set. Setting an empty title stores an
    // empty string, which is then returned as such.
    if (objc == 3) return Result(interp, Str(wmPtr->title ? wmPtr->title : ZuWindowName(winPtr)));
    SetString(&wmPtr->title, Tcl_GetString(objv[3]));
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateTitle(winPtr);
    return TCL_OK;
}

int WmTransientCmd(ZuWindow *winPtr, ZuWindow *mainPtr, Tcl_Interp *interp, int objc,
                   Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3 && objc != 4) return WrongArgs(interp, objv, "window ?master?");
    if (objc == 3) {
        if (wmPtr->masterPtr != nullptr) return Result(interp, Str(wmPtr->masterPtr->pathName));
        return TCL_OK;
    }
    if (Tcl_GetString(objv[3])[0] == '\0') {
        // Clearing a window that has no master does nothing and succeeds.
        if (wmPtr->masterPtr != nullptr) {
            // The master handler is taken away before the property is updated, so the update no
            // longer sees the old relation.
            ZuWmClearMasterHandler(winPtr);
            if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateTransientFor(winPtr);
        }
        return TCL_OK;
    }
    ZuWindow *masterPtr = NamedWindow(interp, objv[3], mainPtr);
    if (masterPtr == nullptr) return TCL_ERROR;
    // A widget inside a toplevel may be named: .b.c selects .b as the master.
    masterPtr = TopHierarchyOf(masterPtr);
    if (masterPtr == nullptr || ZU_EXTRA(masterPtr, wmInfoPtr) == nullptr) {
        return ZuError(interp, {"ZU", "WM", "TRANSIENT", "TOPLEVEL"},
                       "can't make \"%s\" a master: not at top level", Tcl_GetString(objv[3]));
    }
    // Icons are refused on both sides of the relation, and these tests come before the first
    // change to the record.
    if (wmPtr->iconFor != nullptr) {
        return ZuError(interp, {"ZU", "WM", "TRANSIENT", "ICON"},
                       "can't make \"%s\" a transient: it is an icon for %s", PathOf(winPtr),
                       PathOf(wmPtr->iconFor));
    }
    if (ZU_EXTRA(masterPtr, wmInfoPtr)->iconFor != nullptr) {
        return ZuError(interp, {"ZU", "WM", "TRANSIENT", "ICON"},
                       "can't make \"%s\" a master: it is an icon for %s", Tcl_GetString(objv[3]),
                       PathOf(ZU_EXTRA(masterPtr, wmInfoPtr)->iconFor));
    }
    if (masterPtr == winPtr) {
        return ZuError(interp, {"ZU", "WM", "TRANSIENT", "SELF"},
                       "can't make \"%s\" its own master", PathOf(winPtr));
    }
    // Naming the same master again skips this block, so numTransients is not raised twice for one
    // window.
    if (masterPtr != wmPtr->masterPtr) {
        // The old master has to be released before masterPtr is overwritten, because the record is
        // the only argument through which the old one can be found.
        ZuWmClearMasterHandler(winPtr);
        wmPtr->masterPtr = masterPtr;
        ZU_EXTRA(masterPtr, wmInfoPtr)->numTransients++;
        ZuWmSetMasterHandler(winPtr, masterPtr);
    }
    if (!(wmPtr->flags & ZU_WM_NEVER_MAPPED)) ZuWmUpdateTransientFor(winPtr);
    return TCL_OK;
}

int WmWithdrawCmd(ZuWindow *winPtr, ZuWindow *, Tcl_Interp *interp, int objc,
                  Tcl_Obj *const objv[]) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (objc != 3) return WrongArgs(interp, objv, "window");
    if (wmPtr->iconFor != nullptr) {
        return IconError(interp, "WITHDRAW", "can't withdraw %s: it is an icon for %s", winPtr);
    }
    // Unlike iconifying, withdrawing is allowed for transient and override-redirect windows; just
    // icon windows are refused.
    wmPtr->flags |= ZU_WM_WITHDRAWN;
    if (!ZupWmSetState(winPtr, WithdrawnState)) {
        return ZuError(interp, {"ZU", "WM", "COMMUNICATION"},
                       "couldn't send withdraw message to window manager");
    }
    return TCL_OK;
}

// Tcl_GetIndexFromObjStruct steps through the table by sizeof(Subcommand) and reads a string
// pointer at the start of each element, so name has to stay the first member.
struct Subcommand {
    const char *name;
    WmProc *proc;
};

// The null name ends the search. Tcl may cache the table's address and the index in the argument
// object, so the table must keep static storage and constant contents.
const Subcommand subcommands[] = {
    {"aspect", WmAspectCmd},
    {"attributes", WmAttributesCmd},
    {"client", WmClientCmd},
    {"colormapwindows", WmColormapwindowsCmd},
    {"command", WmCommandCmd},
    {"deiconify", WmDeiconifyCmd},
    {"focusmodel", WmFocusmodelCmd},
    {"forget", WmForgetCmd},
    {"frame", WmFrameCmd},
    {"geometry", WmGeometryCmd},
    {"grid", WmGridCmd},
    {"group", WmGroupCmd},
    {"iconbitmap", WmIconbitmapCmd},
    {"iconify", WmIconifyCmd},
    {"iconmask", WmIconmaskCmd},
    {"iconname", WmIconnameCmd},
    {"iconphoto", WmIconphotoCmd},
    {"iconposition", WmIconpositionCmd},
    {"iconwindow", WmIconwindowCmd},
    {"manage", WmManageCmd},
    {"maxsize", WmMaxsizeCmd},
    {"minsize", WmMinsizeCmd},
    {"overrideredirect", WmOverrideredirectCmd},
    {"positionfrom", WmPositionfromCmd},
    {"protocol", WmProtocolCmd},
    {"resizable", WmResizableCmd},
    {"sizefrom", WmSizefromCmd},
    {"stackorder", WmStackorderCmd},
    {"state", WmStateCmd},
    {"title", WmTitleCmd},
    {"transient", WmTransientCmd},
    {"withdraw", WmWithdrawCmd},
    {nullptr, nullptr},
};

}  // namespace

// Zu_WmObjCmd --
//   wm option window ?arg ...?
int Zu_WmObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *mainPtr = static_cast<ZuWindow *>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option window ?arg ...?");
        return TCL_ERROR;
    }
    const char *word = Tcl_GetString(objv[1]);
    size_t len = strlen(word);
    // Handled apart from the table since it takes no window. Three letters are enough: "tra" and
    // "trac" select it, while "tran" differs at the fourth letter and goes on to the table as
    // transient.
    if (len >= 3 && strncmp(word, "tracing", len) == 0) {
        if (objc > 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "?boolean?");
            return TCL_ERROR;
        }
        // The setting is kept per display, so it affects the other applications of this process
        // that use the same display record.
        ZuDisplay *dispPtr = mainPtr->dispPtr;
        if (objc == 2) {
            return Result(interp, Tcl_NewBooleanObj(dispPtr->flags & ZU_DISPLAY_WM_TRACING));
        }
        int on;
        if (Tcl_GetBooleanFromObj(interp, objv[2], &on) != TCL_OK) return TCL_ERROR;
        if (on)
            dispPtr->flags |= ZU_DISPLAY_WM_TRACING;
        else
            dispPtr->flags &= ~ZU_DISPLAY_WM_TRACING;
        return TCL_OK;
    }
    int index;
    // The flags value 0 permits unique abbreviations, so "geom" finds geometry while "icon" is
    // ambiguous and gives an error.
    if (Tcl_GetIndexFromObjStruct(interp, objv[1], subcommands, sizeof(Subcommand), "option", 0,
                                  &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Tested after the lookup, so a misspelled option is reported as such even when the window is
    // missing too.
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option window ?arg ...?");
        return TCL_ERROR;
    }
    ZuWindow *winPtr = NamedWindow(interp, objv[2], mainPtr);
    if (winPtr == nullptr) return TCL_ERROR;
    const Subcommand &sub = subcommands[index];
    // Forget and manage accept other windows because they convert between the two kinds; the
    // remaining procedures read wmInfoPtr without a null test and depend on this check.
    if (sub.proc != WmForgetCmd && sub.proc != WmManageCmd) {
        if (!(winPtr->flags & ZU_WF_TOPLEVEL) || ZU_EXTRA(winPtr, wmInfoPtr) == nullptr) {
            return ZuError(interp, {"ZU", "LOOKUP", "TOPLEVEL"},
                           "window \"%s\" isn't a top-level window", Tcl_GetString(objv[2]));
        }
    }
    // A named local, so that the hold on the window lasts until the subcommand has returned.
    ZuPreserved keep(winPtr);
    return sub.proc(winPtr, mainPtr, interp, objc, objv);
}
