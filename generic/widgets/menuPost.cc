// menuPost.cc -- what menus do for the user: entry indices, invoking and
// activating entries, and posting menus and cascades.
//
// Scripts that name menus are built as word lists, never pasted into a
// string, so a menu whose path holds a space or a bracket is posted and
// torn off like any other.

#include "widgets/zuMenuInt.h"

#include <cerrno>

namespace {

// EvalWords --
//   Evaluates the words as one command at global level.
int EvalWords(Tcl_Interp *interp, std::initializer_list<Tcl_Obj *> words) {
    // Words fresh from Tcl_NewStringObj start with no references. Holding one on each across the
    // call frees the fresh ones afterwards and keeps shared ones alive, so callers never release
    // what they pass.
    std::vector<Tcl_Obj *> objv(words);
    for (Tcl_Obj *w : objv) Tcl_IncrRefCount(w);
    int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj *w : objv) Tcl_DecrRefCount(w);
    return code;
}

// ParseCoordinate --
//   A number in C syntax (decimal, 0x hex, 0 octal) ending at one of the
//   given characters.
bool ParseCoordinate(const char *s, const char **endPtr, int *valuePtr) {
    char *end;
    // strtol reports overflow only through errno, so it is cleared first. The INT_MIN and INT_MAX
    // test catches values that fit a long but not an int.
    errno = 0;
    long v = strtol(s, &end, 0);
    // end == s means no digits were read. What follows the number is left to the caller, which
    // checks *endPtr for a comma or the end of the string.
    if (end == s || errno != 0 || v < INT_MIN || v > INT_MAX) return false;
    *valuePtr = static_cast<int>(v);
    *endPtr = end;
    return true;
}

// GetIndexFromCoords --
//   "@x,y" or "@y": the first entry whose box holds the point (entries of
//   the last column reach to the window's right border), -1 when none.
//   False when the text after "@" is not a position.
bool GetIndexFromCoords(ZuMenu *menuPtr, const char *string, int *indexPtr) {
    int x, y;
    const char *end;
    const char *p = string + 1;
    if (!ParseCoordinate(p, &end, &x)) return false;
    if (*end == ',') {
        if (!ParseCoordinate(end + 1, &end, &y) || *end != '\0') return false;
    } else if (*end == '\0') {
        // A lone number is the y position. For "@15" the 15 was parsed into x, so it moves to y,
        // and x becomes the border width, the left edge inside the border.
        y = x;
        x = menuPtr->borderWidth;
    } else {
        return false;
    }
    // The boxes tested below are only as fresh as the last layout, so it is brought up to date
    // first.
    ZuRecomputeMenu(menuPtr);
    Zu_Window zuwin = menuPtr->core.zuwin;
    int windowWidth = 0;
    // Before the window is mapped its actual width may not be set yet, so the requested width
    // stands in.
    if (zuwin != nullptr) windowWidth = Zu_IsMapped(zuwin) ? Zu_Width(zuwin) : Zu_ReqWidth(zuwin);
    *indexPtr = -1;
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        // With a window 200 wide and a border of 2, a last-column entry reaches to x < 198 even if
        // its own width ends sooner.
        int right = (mePtr->entryFlags & ZU_ENTRY_LAST_COLUMN) ? windowWidth - menuPtr->borderWidth
                                                               : mePtr->x + mePtr->width;
        if (x >= mePtr->x && y >= mePtr->y && y < mePtr->y + mePtr->height && x < right) {
            *indexPtr = i;
            break;
        }
    }
    return true;
}

// SendMenuSelect --
//   Queues <<MenuSelect>> for the menu: the active entry changed.
void SendMenuSelect(ZuMenu *menuPtr) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    // Without an X window there is nothing to address the event to, so the change goes unreported.
    if (zuwin == nullptr || Zu_WindowId(zuwin) == None) return;
    ZuEvent event;
    memset(&event, 0, sizeof event);
    event.virt.type = ZU_VIRTUAL_EVENT;
    event.virt.serial = NextRequest(Zu_Display(zuwin));
    event.virt.display = Zu_Display(zuwin);
    event.virt.event = Zu_WindowId(zuwin);
    event.virt.root = RootWindow(Zu_Display(zuwin), Zu_ScreenNumber(zuwin));
    event.virt.x_root = event.virt.y_root = -1;
    event.virt.same_screen = True;
    event.virt.name = Zu_GetUid("MenuSelect");
    // The event is queued, not handled here, so bindings run later from the event loop and not in
    // the middle of ZuActivateMenuEntry.
    Zu_QueueWindowEvent(&event.general, TCL_QUEUE_TAIL);
}

// AdjustMenuCoords --
//   Where a cascade's submenu goes, from the menu's root position: below
//   the entry in a menubar, beside it otherwise.
void AdjustMenuCoords(ZuMenu *menuPtr, ZuMenuEntry *mePtr, int *xPtr, int *yPtr) {
    if (menuPtr->menuType == ZU_MENU_MENUBAR) {
        *xPtr += mePtr->x;
        *yPtr += mePtr->y + mePtr->height;
    } else {
        *xPtr +=
            Zu_Width(menuPtr->core.zuwin) - menuPtr->borderWidth - menuPtr->activeBorderWidth - 2;
        *yPtr += mePtr->y + menuPtr->activeBorderWidth + 2;
    }
}

}  // namespace

// Forms are tried in a fixed order: position, keyword, number, then label pattern, so a label
// spelled "end" is reachable only by another pattern such as "en*". lastOK lets the result be one
// past the last entry, as an insertion needs: with 5 entries "end" gives 5 instead of 4. In an
// empty menu it gives 0 or, without lastOK, -1.
int ZuGetMenuIndex(Tcl_Interp *interp, ZuMenu *menuPtr, Tcl_Obj *objPtr, int lastOK,
                   int *indexPtr) {
    const char *string = Tcl_GetString(objPtr);
    // A well-formed position that hits no entry succeeds with -1. Text that is not a position
    // falls through and may still match a label starting with "@".
    if (string[0] == '@' && GetIndexFromCoords(menuPtr, string, indexPtr)) return TCL_OK;
    if (strcmp(string, "active") == 0) {
        *indexPtr = menuPtr->active;
        return TCL_OK;
    }
    if (strcmp(string, "end") == 0 || strcmp(string, "last") == 0) {
        *indexPtr = lastOK ? menuPtr->numEntries : menuPtr->numEntries - 1;
        return TCL_OK;
    }
    if (strcmp(string, "none") == 0) {
        *indexPtr = -1;
        return TCL_OK;
    }
    int n;
    // A null interp keeps a failed conversion silent, since a label such as "3 columns" may yet
    // match below. "-1" does not start with a digit and is treated as a pattern.
    if (isdigit(static_cast<unsigned char>(string[0])) &&
        Tcl_GetIntFromObj(nullptr, objPtr, &n) == TCL_OK) {
        // Numbers past the end are clamped, not refused: in a menu of 5 entries "9" gives 4, or 5
        // with lastOK.
        if (n >= menuPtr->numEntries) n = lastOK ? menuPtr->numEntries : menuPtr->numEntries - 1;
        *indexPtr = n;
        return TCL_OK;
    }
    // The argument is a glob pattern and the first matching entry wins. Entries without a label
    // are skipped.
    for (int i = 0; i < menuPtr->numEntries; i++) {
        Tcl_Obj *labelPtr = menuPtr->entries[i]->labelPtr;
        if (labelPtr != nullptr && Tcl_StringMatch(Tcl_GetString(labelPtr), string)) {
            *indexPtr = i;
            return TCL_OK;
        }
    }
    return ZuError(interp, {"ZU", "MENU", "INDEX"}, "bad menu entry index \"%s\"", string);
}

// Sets the entry's variable first and runs its command second, so the command sees the new value.
// An index out of range or a disabled entry is a successful no-op, and a failed variable write or
// tear-off keeps the command from running.
int ZuInvokeMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int index) {
    if (index < 0 || index >= menuPtr->numEntries) return TCL_OK;
    ZuMenuEntry *mePtr = menuPtr->entries[index];
    if (mePtr->state == ZU_ENTRY_DISABLED) return TCL_OK;
    // The scripts run below can delete the entry or the menu. Both records are kept so that they
    // can still be examined afterwards.
    ZuPreserved keepMenu(menuPtr);
    ZuPreserved keep(mePtr);
    int code = TCL_OK;
    if (mePtr->type == ZU_TEAROFF_ENTRY) {
        code = EvalWords(interp, {Tcl_NewStringObj("zu::TearOffMenu", -1),
                                  Tcl_NewStringObj(ZuMenuPath(menuPtr), -1)});
    } else if ((mePtr->type == ZU_CHECK_BUTTON_ENTRY || mePtr->type == ZU_RADIO_BUTTON_ENTRY) &&
               mePtr->namePtr != nullptr) {
        // A radio button writes its on value each time; a check button that is selected writes its
        // off value instead. The selected flag is only read here, not changed.
        Tcl_Obj *valuePtr = mePtr->onValuePtr;
        if (mePtr->type == ZU_CHECK_BUTTON_ENTRY && (mePtr->entryFlags & ZU_ENTRY_SELECTED)) {
            valuePtr = mePtr->offValuePtr;
        }
        if (valuePtr == nullptr) valuePtr = Tcl_NewObj();
        Tcl_Obj *name = mePtr->namePtr;
        // Traces on the variable may reconfigure the entry and drop its own references, so the
        // name and value are held until the write returns.
        Tcl_IncrRefCount(name);
        Tcl_IncrRefCount(valuePtr);
        if (Tcl_ObjSetVar2(interp, name, nullptr, valuePtr, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) ==
            nullptr) {
            code = TCL_ERROR;
        }
        Tcl_DecrRefCount(valuePtr);
        Tcl_DecrRefCount(name);
    }
    // The variable's traces may have deleted the entry or the whole menu.
    if (code == TCL_OK && menuPtr->numEntries != 0 && ZuMenuEntryIsLive(mePtr) &&
        mePtr->commandPtr != nullptr) {
        // Read only now, so a command replaced by a variable trace is the one that runs. The
        // reference keeps the script alive if it reconfigures its own entry.
        Tcl_Obj *command = mePtr->commandPtr;
        Tcl_IncrRefCount(command);
        code = Tcl_EvalObjEx(interp, command, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(command);
    }
    return code;
}

// Moves the active mark to the given entry; -1 leaves none active. The old entry returns to normal
// only if it was still active, so one disabled meanwhile stays disabled. Activating the same index
// again redraws it but queues no <<MenuSelect>>.
void ZuActivateMenuEntry(ZuMenu *menuPtr, int index) {
    int old = menuPtr->active;
    if (old >= 0 && old < menuPtr->numEntries) {
        ZuMenuEntry *mePtr = menuPtr->entries[old];
        if (mePtr->state == ZU_ENTRY_ACTIVE) mePtr->state = ZU_ENTRY_NORMAL;
        ZuEventuallyRedrawMenu(menuPtr, mePtr);
    }
    menuPtr->active = index;
    if (index >= 0 && index < menuPtr->numEntries) {
        ZuMenuEntry *mePtr = menuPtr->entries[index];
        mePtr->state = ZU_ENTRY_ACTIVE;
        ZuEventuallyRedrawMenu(menuPtr, mePtr);
    }
    if (index != old) SendMenuSelect(menuPtr);
}

// Runs the post command, then lays the menu out. The order matters because the script may add or
// change entries; an error from it is returned before any layout.
int ZuPostCommand(ZuMenu *menuPtr) {
    if (menuPtr->postCommandPtr != nullptr) {
        Tcl_Obj *command = menuPtr->postCommandPtr;
        Tcl_IncrRefCount(command);
        int code = Tcl_EvalObjEx(menuPtr->core.interp, command, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(command);
        if (code != TCL_OK) return code;
        if (ZuWidgetGone(&menuPtr->core)) return TCL_OK;
    }
    ZuRecomputeMenu(menuPtr);
    return TCL_OK;
}

int ZuPostTearoffMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int x, int y) {
    // Every entry is checked, not just the one at the active index, so no stale highlight shows
    // when the menu appears.
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        if (mePtr->state == ZU_ENTRY_ACTIVE) mePtr->state = ZU_ENTRY_NORMAL;
    }
    if (menuPtr->active >= 0) ZuActivateMenuEntry(menuPtr, -1);
    ZuRecomputeMenu(menuPtr);
    int code = ZuPostCommand(menuPtr);
    if (code != TCL_OK) return code;
    Zu_Window zuwin = menuPtr->core.zuwin;
    // Only a toplevel can be posted; a menubar stays in its toplevel.
    if (ZuWidgetGone(&menuPtr->core) || zuwin == nullptr || !Zu_IsTopLevel(zuwin)) return TCL_OK;

    // Kept on the virtual root of its parent; the top-left corner wins.
    Zu_Window parent = Zu_Parent(zuwin);
    int vx, vy, vw, vh;
    Zu_GetVRootGeometry(parent ? parent : zuwin, &vx, &vy, &vw, &vh);
    // The requested size is read after the post command, which may have changed it. On a root 1920
    // wide at 0, a menu 200 wide asked for at x 1800 moves to 1720. One 2000 wide gives -80, which
    // the next test raises to 0.
    long tmp = static_cast<long>(vx) + vw - Zu_ReqWidth(zuwin);
    if (x > tmp) x = static_cast<int>(tmp);
    if (x < vx) x = vx;
    tmp = static_cast<long>(vy) + vh - Zu_ReqHeight(zuwin);
    if (y > tmp) y = static_cast<int>(tmp);
    if (y < vy) y = vy;
    // Moved before it is mapped, so the menu first appears in its final place.
    Zu_MoveToplevelWindow(zuwin, x, y);
    if (!Zu_IsMapped(zuwin)) Zu_MapWindow(zuwin);
    Zu_RestackWindow(zuwin, Above, nullptr);
    return TCL_OK;
}

// Keeps at most one cascade posted per menu: the old submenu is unposted before the new one is
// posted. A null mePtr only unposts, and asking for the cascade already posted does nothing.
int ZuPostSubmenu(Tcl_Interp *interp, ZuMenu *menuPtr, ZuMenuEntry *mePtr) {
    if (mePtr == menuPtr->postedCascade) return TCL_OK;
    ZuPreserved keepMenu(menuPtr);
    if (ZuMenuEntry *posted = menuPtr->postedCascade) {
        ZuEventuallyRedrawMenu(menuPtr, posted);
        // Cleared before the unpost script runs, so a nested call does not unpost the same cascade
        // again. It stays cleared if the script fails.
        menuPtr->postedCascade = nullptr;
        if (posted->namePtr != nullptr) {
            // Evaluation can change a word's internal form and the script may free the entry's
            // name, so a copy is passed.
            Tcl_Obj *name = Tcl_DuplicateObj(posted->namePtr);
            int code = EvalWords(interp, {name, Tcl_NewStringObj("unpost", -1)});
            if (code != TCL_OK) return code;
        }
        if (ZuWidgetGone(&menuPtr->core)) return TCL_OK;
    }
    if (mePtr == nullptr || mePtr->namePtr == nullptr || !ZuMenuEntryIsLive(mePtr) ||
        menuPtr->core.zuwin == nullptr || !Zu_IsMapped(menuPtr->core.zuwin)) {
        return TCL_OK;
    }
    int x, y;
    Zu_GetRootCoords(menuPtr->core.zuwin, &x, &y);
    AdjustMenuCoords(menuPtr, mePtr, &x, &y);
    ZuPreserved keep(mePtr);
    // Recorded before the submenu is posted, so scripts run by the posting already see this
    // cascade as the current one.
    menuPtr->postedCascade = mePtr;
    Tcl_Obj *name = Tcl_DuplicateObj(mePtr->namePtr);
    int code =
        EvalWords(interp, {name, Tcl_NewStringObj("post", -1), Tcl_NewIntObj(x), Tcl_NewIntObj(y)});
    if (code != TCL_OK) {
        // The failed script may itself have posted another cascade; only this entry's own mark is
        // taken back.
        if (menuPtr->postedCascade == mePtr) menuPtr->postedCascade = nullptr;
        return code;
    }
    if (ZuMenuEntryIsLive(mePtr)) ZuEventuallyRedrawMenu(menuPtr, mePtr);
    return TCL_OK;
}
