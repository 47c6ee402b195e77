// menu.cc -- the menu widget on the widget base: the `menu` command, the
// widget command, configuration over the master and all its clones,
// events and destruction.
//
// One menu definition is shown by several instances (zuMenuInt.h): the
// options of every instance are kept equal, so a configure goes to the
// master and then to each clone in chain order, and a failure in any of
// them puts all of them back as they were.

#include "widgets/zuMenuInt.h"

#include <memory>

namespace {

// The key under which ZuMenuTables keeps the option tables with the interpreter.
constexpr const char *tablesKey = "zuMenuOptionTables";

// The order must match the ZU_MENU_* type constants: the index of a word is compared with
// ZU_MENU_MENUBAR and copied into menuType as it is.
const char *const menuTypeStrings[] = {"normal", "tearoff", "menubar", nullptr};

#define M(field) ZU_OFFSET(ZuMenu, field)

// An internal offset of -1 means that the record keeps just the Tcl object of that option. Border
// widths, relief, tear-off and type also have a parsed field, which the code reads directly, so a
// clamp such as the one in ConfigureInstance changes the field and not the object.
const Zu_OptionSpec menuOptSpec[] = {
    ZuOptBorder("-activebackground", "activeBackground", "Foreground", "#ececec", -1)
        .Obj(M(activeBorderPtr))
        .Mono("#000000"),
    ZuOptPixels("-activeborderwidth", "activeBorderWidth", "BorderWidth", "1", M(activeBorderWidth))
        .Obj(M(activeBorderWidthPtr)),
    ZuOptColor("-activeforeground", "activeForeground", "Background", "#000000", -1)
        .Obj(M(activeFgPtr))
        .Mono("#ffffff"),
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", -1)
        .Obj(M(borderPtr))
        .Mono("#ffffff"),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", M(borderWidth))
        .Obj(M(borderWidthPtr)),
    ZuOptCursor("-cursor", "cursor", "Cursor", "arrow", -1).Obj(M(cursorPtr)).NullOk(),
    ZuOptColor("-disabledforeground", "disabledForeground", "DisabledForeground", "#a3a3a3", -1)
        .Obj(M(disabledFgPtr))
        .Mono("")
        .NullOk(),
    ZuOptSynonym("-fg", "-foreground"),
    ZuOptFont("-font", "font", "Font", "ZuMenuFont", -1).Obj(M(fontPtr)),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", -1).Obj(M(fgPtr)),
    ZuOptString("-postcommand", "postCommand", "Command", "", -1).Obj(M(postCommandPtr)).NullOk(),
    ZuOptRelief("-relief", "relief", "Relief", "raised", M(relief)).Obj(M(reliefPtr)),
    ZuOptColor("-selectcolor", "selectColor", "Background", "#000000", -1)
        .Obj(M(indicatorFgPtr))
        .Mono("#000000"),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", "0", -1).Obj(M(takeFocusPtr)).NullOk(),
    ZuOptBoolean("-tearoff", "tearOff", "TearOff", "1", M(tearoff)),
    ZuOptString("-tearoffcommand", "tearOffCommand", "TearOffCommand", nullptr, -1)
        .Obj(M(tearoffCommandPtr))
        .NullOk(),
    ZuOptString("-title", "title", "Title", "", -1).Obj(M(titlePtr)).NullOk(),
    ZuOptStringTable("-type", "type", "Type", "normal", M(typeOption), menuTypeStrings)
        .Obj(M(menuTypePtr))
        .NullOk(),
    ZuOptEnd(),
};

#undef M

// TopmostMenuAncestor passes a ZuWidgetCore pointer through here, so core has to stay at the very
// start of ZuMenu.
ZuMenu *Menu(void *recordPtr) { return static_cast<ZuMenu *>(recordPtr); }

void FreeTables(ClientData clientData, Tcl_Interp *) {
    // The tables themselves belong to the option module, which deletes
    // every table of the interpreter with it.
    ZuFree(clientData);
}

// FirstAncestorMenu --
//   The topmost of the menu windows (by class) that hold this one: the
//   menubar when a cascade hangs from one.
ZuMenu *TopmostMenuAncestor(ZuMenu *menuPtr) {
    // The climb begins at the menu itself, which is also the answer when its parent is no menu. It
    // stops at the first window that isn't one, so a menu further up beyond a frame isn't found.
    ZuMenu *top = menuPtr;
    Zu_Uid menuClass = Zu_Class(menuPtr->core.zuwin);
    for (Zu_Window w = Zu_Parent(menuPtr->core.zuwin); w != nullptr; w = Zu_Parent(w)) {
        if (Zu_Class(w) != menuClass) break;
        // The class name alone proves nothing, since other widgets can be given the same one.
        // Comparing the widget class makes the cast to ZuMenu valid.
        ZuWidgetCore *core = ZuWidgetOfWindow(w);
        if (core == nullptr || core->classPtr != menuPtr->core.classPtr) break;
        top = Menu(core);
    }
    return top;
}

// ConfigureInstance --
//   What follows from a menu instance's options once they are set: its
//   type on the first configuration (with the X window's kind), the
//   tear-off entry, the graphics contexts, every entry, the geometry.
int ConfigureInstance(ZuMenu *menuPtr) {
    // Borders are kept to what a window can show, so that the layout's
    // sums stay small.
    menuPtr->borderWidth = std::clamp(menuPtr->borderWidth, 0, 32767);
    menuPtr->activeBorderWidth = std::clamp(menuPtr->activeBorderWidth, 0, 32767);
    // The type is settled once: on later configurations menuType is no longer ZU_MENU_UNSET, so a
    // changed -type is stored as an option but doesn't alter the kind of window.
    if (menuPtr->menuType == ZU_MENU_UNSET) {
        int type = menuPtr->typeOption < 0 ? ZU_MENU_NORMAL : menuPtr->typeOption;
        menuPtr->menuType = type;
        if (type == ZU_MENU_NORMAL) {
            ZuMenu *top = TopmostMenuAncestor(menuPtr);
            // Menus below a menubar are told apart from free-standing ones here (2 against 1),
            // which is why the topmost ancestor is looked up first.
            ZupMakeMenuWindow(menuPtr->core.zuwin, top->menuType == ZU_MENU_MENUBAR ? 2 : 1);
        } else if (type == ZU_MENU_TEAROFF) {
            ZupMakeMenuWindow(menuPtr->core.zuwin, 0);
        }
    }
    // The tear-off line is an ordinary entry kept at index 0, so turning -tearoff on shifts the
    // other entries up by one and turning it off shifts them back. Comparing the option with what
    // is there makes repeated calls harmless to the entries.
    bool hasTearoff = menuPtr->numEntries > 0 && menuPtr->entries[0]->type == ZU_TEAROFF_ENTRY;
    if (menuPtr->tearoff && !hasTearoff) {
        ZuMenuEntry *mePtr = ZuMenuNewEntry(menuPtr, 0, ZU_TEAROFF_ENTRY);
        if (mePtr == nullptr) return TCL_ERROR;
        ZuConfigureMenuEntry(mePtr, 0, nullptr);
    } else if (!menuPtr->tearoff && hasTearoff) {
        ZuMenuRemoveEntries(menuPtr, 0, 1);
    }
    ZuMenuConfigureDrawOptions(menuPtr);
    // Configuring the entries again may leave something in the interpreter's result, which must
    // not show up as the outcome of the menu's own command. The loop tests on every turn whether
    // the menu still exists and how many entries it has.
    Tcl_InterpState state = Tcl_SaveInterpState(menuPtr->core.interp, TCL_OK);
    for (int i = 0; i < menuPtr->numEntries && !ZuWidgetGone(&menuPtr->core); i++) {
        ZuConfigureMenuEntry(menuPtr->entries[i], 0, nullptr);
    }
    Tcl_RestoreInterpState(menuPtr->core.interp, state);
    ZuEventuallyRecomputeMenu(menuPtr);
    return TCL_OK;
}

// ------------------------------------------------------------------
// The class.
// ------------------------------------------------------------------

// MenuPreCreate --
//   A menubar is an ordinary child window; every other menu is a toplevel.
int MenuPreCreate(void *recordPtr, ZuWidgetCreation *c) {
    ZuMenu *menuPtr = Menu(recordPtr);
    // No entry is active and no type is chosen yet. A new menu is its own master, and that is
    // exactly what ZuMenuIsMaster tests.
    menuPtr->active = -1;
    menuPtr->menuType = ZU_MENU_UNSET;
    menuPtr->typeOption = -1;
    menuPtr->masterMenuPtr = menuPtr;
    menuPtr->optionTablesPtr = ZuMenuTables(c->interp);
    bool menubar = false;
    // The window has to be made before the options are parsed, so -type is looked up by hand.
    // Stopping before the last word ensures that objv[i + 1] exists. A bad value is not reported
    // here and counts as not being a menubar.
    for (int i = 2; i < c->objc - 1; i++) {
        if (strcmp(Tcl_GetString(c->objv[i]), "-type") == 0) {
            int type;
            menubar = Tcl_GetIndexFromObj(nullptr, c->objv[i + 1], menuTypeStrings, "", 0, &type) ==
                          TCL_OK &&
                      type == ZU_MENU_MENUBAR;
            break;
        }
    }
    return ZuWidgetMakeWindow(c, menubar ? nullptr : "");
}

// MenuApply --
//   The first configuration of a new menu (configure itself goes through
//   ConfigureMenu): its references, the instance, then what was waiting
//   for a menu of this name.
int MenuApply(void *recordPtr, int mask) {
    ZuMenu *menuPtr = Menu(recordPtr);
    // Everything below runs once, at creation; later calls just bring the instance in line with
    // its options.
    if (!(mask & ZU_WIDGET_CREATING)) return ConfigureInstance(menuPtr);
    // The record is looked up by path name, and others may have named this menu before it existed.
    // Both pointers are set before ConfigureInstance runs, and ZuMenuHookNewMenu comes last, so
    // whatever was waiting finds a configured menu.
    ZuMenuReferences *refPtr =
        ZuCreateMenuReferences(menuPtr->core.interp, Zu_PathName(menuPtr->core.zuwin));
    if (refPtr == nullptr) {
        return ZuError(menuPtr->core.interp, {"ZU", "APPLICATION_GONE"},
                       "unable to create menu \"%s\"", Zu_PathName(menuPtr->core.zuwin));
    }
    refPtr->menuPtr = menuPtr;
    menuPtr->menuRefPtr = refPtr;
    ZuMenuSetHelpMenu(menuPtr);
    if (ConfigureInstance(menuPtr) != TCL_OK) return TCL_ERROR;
    ZuMenuHookNewMenu(menuPtr);
    return TCL_OK;
}

void MenuWorldChanged(void *recordPtr) {
    ZuMenu *menuPtr = Menu(recordPtr);
    // The menu's own drawing resources are renewed before those of its entries. Text sizes may
    // have changed with the fonts, so the layout is redone as well as the drawing.
    ZuMenuConfigureDrawOptions(menuPtr);
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuConfigureEntryDrawOptions(menuPtr->entries[i], i);
    }
    ZuEventuallyRecomputeMenu(menuPtr);
    ZuEventuallyRedrawMenu(menuPtr, nullptr);
}

int MenuEventProc(void *recordPtr, XEvent *eventPtr) {
    ZuMenu *menuPtr = Menu(recordPtr);
    switch (eventPtr->type) {
    case Expose:
        // A burst of Expose events counts down to 0; redrawing at the last one draws the menu once
        // for the whole burst.
        if (eventPtr->xexpose.count == 0) ZuEventuallyRedrawMenu(menuPtr, nullptr);
        return 1;
    case ConfigureNotify: {
        // A menu that only moved (posting does that) keeps its layout and
        // what it shows; a new size lays it out and draws it again.
        int width = eventPtr->xconfigure.width, height = eventPtr->xconfigure.height;
        if (width != menuPtr->seenWidth || height != menuPtr->seenHeight) {
            menuPtr->seenWidth = width;
            menuPtr->seenHeight = height;
            ZuEventuallyRecomputeMenu(menuPtr);
            ZuEventuallyRedrawMenu(menuPtr, nullptr);
        }
        return 1;
    }
    case MapNotify: ZuEventuallyRedrawMenu(menuPtr, nullptr); return 1;
    case FocusIn:
    case FocusOut: return 1;
    default: return 0;
    }
}

// MenuRelease --
//   The window is being destroyed: the menu is taken apart (once).
void MenuRelease(void *recordPtr) {
    ZuMenu *menuPtr = Menu(recordPtr);
    // The flag is already set when ZuDestroyMenu itself caused the window to go, so the teardown
    // isn't started a second time. Idle work is cancelled at the end, which also catches anything
    // queued during the teardown.
    if (!(menuPtr->menuFlags & ZU_MENU_DELETION_PENDING)) ZuDestroyMenu(menuPtr);
    menuPtr->menuFlags |= ZU_MENU_DESTROY_HANDLED;
    ZuMenuCancelIdle(menuPtr);
}

// DestroyMenuInstance --
//   One instance goes: the cascades that named it let go (a master's are
//   redrawn, a clone's go back to the master's submenu), it leaves the
//   master's chain, and its entries and resources are freed.
void DestroyMenuInstance(ZuMenu *menuPtr) {
    Tcl_Interp *interp = menuPtr->core.interp;
    ZuMenuReferences *refPtr = menuPtr->menuRefPtr;
    if (refPtr != nullptr) {
        // While the record still names this menu, no unhooking frees it.
        std::vector<ZuMenuEntry *> cascades;
        // Letting go of a cascade can change the list being walked, so the entries are collected
        // first. The hold on each keeps its memory readable until the loop below has tested
        // whether it is still live.
        for (ZuMenuEntry *e = refPtr->parentCascadePtr; e; e = e->nextCascadePtr) {
            Tcl_Preserve(e);
            cascades.push_back(e);
        }
        Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
        for (ZuMenuEntry *e : cascades) {
            // Handling one cascade may have destroyed or redirected a later one, so each is
            // checked again before it is touched.
            if (ZuMenuEntryIsLive(e) && e->childMenuRefPtr == refPtr) {
                ZuMenu *owner = e->menuPtr;
                if (ZuMenuIsMaster(owner)) {
                    ZuConfigureMenuEntry(e, 0, nullptr);
                } else {
                    ZuMenu *masterPtr = owner->masterMenuPtr;
                    // A clone's entry corresponds to the master's entry at the same index. The
                    // bounds test covers a master that has fewer entries at this moment; the
                    // clone's entry is then left without a submenu.
                    Tcl_Obj *name = e->index < masterPtr->numEntries
                                        ? masterPtr->entries[e->index]->namePtr
                                        : nullptr;
                    // The name belongs to the master's entry, so it is held here in case that
                    // entry lets go of it during the call.
                    if (name != nullptr) Tcl_IncrRefCount(name);
                    ZuMenuSetEntryMenu(e, name);
                    if (name != nullptr) Tcl_DecrRefCount(name);
                }
            }
            Tcl_Release(e);
        }
        Tcl_RestoreInterpState(interp, state);
        // The pointer is read again because the loop above may have changed it. Both sides forget
        // each other before the record is given up, so neither is left with a pointer to the
        // other.
        refPtr = menuPtr->menuRefPtr;
        if (refPtr != nullptr) {
            refPtr->menuPtr = nullptr;
            menuPtr->menuRefPtr = nullptr;
            ZuFreeMenuReferences(refPtr);
        }
    }
    if (menuPtr->masterMenuPtr != menuPtr) {
        // A clone that ZuDestroyMenu has already taken off the chain isn't found, and the loop
        // then simply runs to the end. One destroyed on its own is unlinked here.
        for (ZuMenu **pp = &menuPtr->masterMenuPtr->nextInstancePtr; *pp;
             pp = &(*pp)->nextInstancePtr) {
            if (*pp == menuPtr) {
                *pp = menuPtr->nextInstancePtr;
                break;
            }
        }
        menuPtr->nextInstancePtr = nullptr;
    } else if (menuPtr->nextInstancePtr != nullptr) {
        // Clones point back at their master, so it must outlive them. ZuDestroyMenu empties the
        // chain before it gets here.
        Tcl_Panic("Attempting to delete master menu when there are still clones");
    }
    menuPtr->postedCascade = nullptr;
    // The count is lowered before each entry is destroyed, so code reached from there never sees
    // the dying entry as part of the menu. Going from the last to the first means no entry has to
    // change its index.
    for (int i = menuPtr->numEntries - 1; i >= 0; i--) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        menuPtr->numEntries = i;
        ZuDestroyMenuEntry(mePtr);
    }
    menuPtr->numEntries = 0;
    menuPtr->active = -1;
    Tcl_Free(reinterpret_cast<char *>(menuPtr->entries));
    menuPtr->entries = nullptr;
    menuPtr->entriesSpace = 0;
    ZuMenuFreeDrawOptions(menuPtr);
}

// ------------------------------------------------------------------
// Subcommands.
// ------------------------------------------------------------------

int WrongArgs(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int want, const char *text) {
    // Unlike a plain error helper this returns TCL_OK when the count is right, so callers can
    // chain it with ||. The count includes the widget and the subcommand: "index" alone means 3.
    if (objc == want) return TCL_OK;
    Tcl_WrongNumArgs(interp, 2, objv, text);
    return TCL_ERROR;
}

// Resolves the index word; none (-1) is a valid answer.
int EntryIndex(Tcl_Interp *interp, ZuMenu *menuPtr, Tcl_Obj *objPtr, int *indexPtr) {
    return ZuGetMenuIndex(interp, menuPtr, objPtr, 0, indexPtr);
}

int ActivateCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "index") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Activating the entry that is already active does nothing. A separator or disabled entry
    // can't be active, so asking for one clears the active entry instead.
    if (index == menuPtr->active) return TCL_OK;
    if (index >= 0) {
        ZuMenuEntry *mePtr = menuPtr->entries[index];
        if (mePtr->type == ZU_SEPARATOR_ENTRY || mePtr->state == ZU_ENTRY_DISABLED) index = -1;
    }
    ZuActivateMenuEntry(menuPtr, index);
    return TCL_OK;
}

int AddCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "type ?-option value ...?");
        return TCL_ERROR;
    }
    return ZuMenuAddOrInsert(interp, Menu(recordPtr), nullptr, objc - 2, objv + 2);
}

int CloneCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3 || objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "newMenuName ?menuType?");
        return TCL_ERROR;
    }
    return ZuCloneMenu(Menu(recordPtr), objv[2], objc == 4 ? objv[3] : nullptr, nullptr);
}

int ConfigureCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    // Queries read this instance, which is enough because all instances hold equal options.
    // Changes go through ZuConfigureMenu to reach every one of them.
    if (objc <= 3) {
        Tcl_Obj *info = Zu_GetOptionInfo(interp, menuPtr, menuPtr->core.optionTable,
                                         objc == 3 ? objv[2] : nullptr, menuPtr->core.zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    return ZuConfigureMenu(interp, menuPtr, objc - 2, objv + 2);
}

int DeleteCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    if (objc < 3 || objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "first ?last?");
        return TCL_ERROR;
    }
    // A number past the end deletes nothing (it would mean the last entry).
    const char *first = Tcl_GetString(objv[2]);
    int n;
    // In a menu of four entries "delete 7" stops here. The test applies to words that begin with a
    // digit; names and patterns go on to the normal lookup.
    if (isdigit(static_cast<unsigned char>(first[0])) &&
        Tcl_GetIntFromObj(nullptr, objv[2], &n) == TCL_OK && n >= menuPtr->numEntries) {
        return TCL_OK;
    }
    int from, to;
    if (EntryIndex(interp, menuPtr, objv[2], &from) != TCL_OK) return TCL_ERROR;
    // The tear-off entry is not deleted: "delete 0" deletes the entry after it.
    if (menuPtr->tearoff && from == 0) from = 1;
    if (objc == 4) {
        if (EntryIndex(interp, menuPtr, objv[3], &to) != TCL_OK) return TCL_ERROR;
    } else {
        // This follows the shift past the tear-off entry, so a single index stays a range of one.
        // With two indices, "delete 0 0" becomes 1..0, which is empty and deletes nothing.
        to = from;
    }
    if (from < 0 || to < from) return TCL_OK;
    ZuDeleteMenuCloneEntries(menuPtr, from, to);
    return TCL_OK;
}

int EntrycgetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 4, "index option") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (index < 0) return TCL_OK;
    ZuMenuEntry *mePtr = menuPtr->entries[index];
    // The entry stays allocated until the function returns, even if it is deleted while its option
    // is being read.
    ZuPreserved keep(mePtr);
    Tcl_Obj *value =
        Zu_GetOptionValue(interp, mePtr, mePtr->optionTable, objv[3], menuPtr->core.zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, value);
    return TCL_OK;
}

int EntryconfigureCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index ?-option value ...?");
        return TCL_ERROR;
    }
    int index;
    if (EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    if (index < 0) return TCL_OK;
    ZuMenuEntry *mePtr = menuPtr->entries[index];
    if (objc <= 4) {
        ZuPreserved keep(mePtr);
        Tcl_Obj *info = Zu_GetOptionInfo(interp, mePtr, mePtr->optionTable,
                                         objc == 4 ? objv[3] : nullptr, menuPtr->core.zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    // The change is passed on with the index and not the entry, because the corresponding entry of
    // every instance has to be changed.
    return ZuConfigureMenuCloneEntries(interp, menuPtr, index, objc - 3, objv + 3);
}

int IndexCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "string") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, index < 0 ? Tcl_NewStringObj("none", -1) : Tcl_NewIntObj(index));
    return TCL_OK;
}

int InsertCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "index type ?-option value ...?");
        return TCL_ERROR;
    }
    return ZuMenuAddOrInsert(interp, Menu(recordPtr), objv[2], objc - 3, objv + 3);
}

int InvokeCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "index") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    return ZuInvokeMenu(interp, menuPtr, index);
}

int PostCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int x, y;
    if (WrongArgs(interp, objc, objv, 4, "x y") != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // The hold keeps the record allocated until posting has returned, even if the menu is
    // destroyed meanwhile.
    Tcl_Preserve(menuPtr);
    int code = ZuPostTearoffMenu(interp, menuPtr, x, y);
    Tcl_Release(menuPtr);
    return code;
}

int PostcascadeCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "index") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // An index of none and an entry that isn't a cascade both become null, which takes down the
    // submenu now posted, as unpost does below.
    ZuMenuEntry *mePtr = index >= 0 ? menuPtr->entries[index] : nullptr;
    if (mePtr != nullptr && mePtr->type != ZU_CASCADE_ENTRY) mePtr = nullptr;
    return ZuPostSubmenu(interp, menuPtr, mePtr);
}

int TypeCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "index") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (index >= 0) {
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj(zuMenuEntryTypeNames[menuPtr->entries[index]->type], -1));
    }
    return TCL_OK;
}

int UnpostCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = Menu(recordPtr);
    if (WrongArgs(interp, objc, objv, 2, nullptr) != TCL_OK) return TCL_ERROR;
    // A menubar stays where its toplevel shows it.
    if (menuPtr->core.zuwin != nullptr && Zu_IsTopLevel(menuPtr->core.zuwin)) {
        Zu_UnmapWindow(menuPtr->core.zuwin);
    }
    return ZuPostSubmenu(interp, menuPtr, nullptr);
}

int PositionCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], bool x) {
    ZuMenu *menuPtr = Menu(recordPtr);
    int index;
    if (WrongArgs(interp, objc, objv, 3, "index") != TCL_OK ||
        EntryIndex(interp, menuPtr, objv[2], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Layout is normally put off to idle time, so it is brought up to date here; otherwise a
    // position asked for right after a change would be the old one. The index is tested again
    // afterwards, and none gives 0.
    ZuRecomputeMenu(menuPtr);
    int value = 0;
    if (index >= 0 && index < menuPtr->numEntries) {
        value = x ? menuPtr->entries[index]->x : menuPtr->entries[index]->y;
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(value));
    return TCL_OK;
}

int XpositionCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return PositionCmd(recordPtr, interp, objc, objv, true);
}

int YpositionCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return PositionCmd(recordPtr, interp, objc, objv, false);
}

// configure has its own procedure here so that a change reaches the master and all clones. The
// null pair ends the table.
const ZuWidgetCommand menuCommands[] = {
    {"activate", ActivateCmd},
    {"add", AddCmd},
    {"clone", CloneCmd},
    {"configure", ConfigureCmd},
    {"delete", DeleteCmd},
    {"entrycget", EntrycgetCmd},
    {"entryconfigure", EntryconfigureCmd},
    {"index", IndexCmd},
    {"insert", InsertCmd},
    {"invoke", InvokeCmd},
    {"post", PostCmd},
    {"postcascade", PostcascadeCmd},
    {"type", TypeCmd},
    {"unpost", UnpostCmd},
    {"xposition", XpositionCmd},
    {"yposition", YpositionCmd},
    {nullptr, nullptr},
};

// MenuPreCreate sets the starting values and makes the window, and MenuApply acts on the parsed
// options. No resize procedure is given because MenuEventProc handles ConfigureNotify and compares
// the sizes itself.
const ZuWidgetClass menuClass = {
    .className = "Menu",
    .recordSize = sizeof(ZuMenu),
    .optionSpecs = menuOptSpec,
    .eventMask = 0,
    .commands = menuCommands,
    .highlightOffset = 0,
    .kind = 0,
    .preCreateProc = MenuPreCreate,
    .applyProc = MenuApply,
    .displayProc = ZuDisplayMenu,
    .worldChangedProc = MenuWorldChanged,
    .resizedProc = nullptr,
    .eventProc = MenuEventProc,
    .releaseProc = MenuRelease,
    .freeProc = nullptr,
};

int MenuCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&menuClass, interp, objc, objv);
}

}  // namespace

// ------------------------------------------------------------------
// Shared with the other files.
// ------------------------------------------------------------------

ZuMenuInstances::ZuMenuInstances(ZuMenu *menuPtr) {
    // Takes a snapshot of the chain, master first, whichever instance is passed in. The holds keep
    // the records readable if some are destroyed while the list is in use, but users must still
    // ask ZuWidgetGone before working on one.
    for (ZuMenu *m = menuPtr->masterMenuPtr; m != nullptr; m = m->nextInstancePtr) {
        Tcl_Preserve(m);
        list_.push_back(m);
    }
}

ZuMenuInstances::~ZuMenuInstances() {
    for (ZuMenu *m : list_) Tcl_Release(m);
}

const char *ZuMenuPath(const ZuMenu *menuPtr) {
    return menuPtr->core.zuwin ? Zu_PathName(menuPtr->core.zuwin) : "";
}

bool ZuMenuIsMaster(const ZuMenu *menuPtr) { return menuPtr->masterMenuPtr == menuPtr; }

ZuMenuOptionTables *ZuMenuTables(Tcl_Interp *interp) {
    // The tables are built once for each interpreter and then shared by its menus. Entry tables
    // are indexed by entry type, so zuMenuEntryOptionSpecs must follow the order of those
    // constants.
    auto *tables = static_cast<ZuMenuOptionTables *>(Tcl_GetAssocData(interp, tablesKey, nullptr));
    if (tables != nullptr) return tables;
    tables = ZuAlloc<ZuMenuOptionTables>();
    tables->menuOptionTable = Zu_CreateOptionTable(interp, menuOptSpec);
    for (int i = 0; i < ZU_NUM_ENTRY_TYPES; i++) {
        tables->entryOptionTables[i] = Zu_CreateOptionTable(interp, zuMenuEntryOptionSpecs[i]);
    }
    Tcl_SetAssocData(interp, tablesKey, FreeTables, tables);
    return tables;
}

int ZuConfigureMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int objc, Tcl_Obj *const objv[]) {
    ZuMenuInstances instances(menuPtr->masterMenuPtr);
    // One saved block per instance, kept until every instance has its new
    // values, so that a failure anywhere puts them all back.
    std::vector<std::unique_ptr<ZuSavedOptionsGuard>> saved;
    // done and saved grow together, so saved[i] holds the old options of done[i]. The instance
    // that fails is in both, and is therefore put back along with the earlier ones.
    std::vector<ZuMenu *> done;
    int code = TCL_OK;
    for (ZuMenu *m : instances.list()) {
        if (ZuWidgetGone(&m->core)) continue;
        saved.push_back(std::make_unique<ZuSavedOptionsGuard>());
        // errorStructPtr refers to a block owned by saved. It is cleared before this function
        // returns, because the blocks go away with it.
        m->errorStructPtr = saved.back()->get();
        done.push_back(m);
        if (Zu_SetOptions(interp, m, m->core.optionTable, objc, objv, m->core.zuwin,
                          saved.back()->get(), nullptr) != TCL_OK ||
            ConfigureInstance(m) != TCL_OK) {
            code = TCL_ERROR;
            break;
        }
    }
    // An instance destroyed meanwhile has released its new values; its
    // old ones are released now, whatever the outcome.
    for (size_t i = 0; i < done.size(); i++) {
        if (code == TCL_OK || ZuWidgetGone(&done[i]->core)) saved[i]->Commit();
    }
    if (code != TCL_OK) {
        // The error message is set aside, since configuring the instances again could overwrite
        // it. It is put back when they are done.
        Tcl_InterpState state = Tcl_SaveInterpState(interp, code);
        // Runs backwards, undoing the last instance first: for three instances i is 2, 1, 0. The
        // decrement sits in the test because size_t can't go below zero.
        for (size_t i = done.size(); i-- > 0;) {
            if (ZuWidgetGone(&done[i]->core)) continue;
            saved[i]->Restore();
            // Restoring brings back the option values; the tear-off entry, drawing resources and
            // layout derived from them have to be rebuilt separately.
            ConfigureInstance(done[i]);
        }
        Tcl_RestoreInterpState(interp, state);
    }
    for (ZuMenu *m : done) m->errorStructPtr = nullptr;
    return code;
}

void ZuDestroyMenu(ZuMenu *menuPtr) {
    if (menuPtr->menuFlags & ZU_MENU_DELETION_PENDING) return;
    // Keeps the record valid to the end of the function, because the clones destroyed below still
    // refer to their master. The flag set next makes any nested call return at once.
    ZuPreserved keep(menuPtr);
    menuPtr->menuFlags |= ZU_MENU_DELETION_PENDING;
    // Toplevels lose the menubar that shows this menu, but keep waiting
    // for a menu of this name.
    if (menuPtr->menuRefPtr != nullptr) {
        // The windows are copied out first, since taking off a menubar may alter the list being
        // read.
        std::vector<Zu_Window> tops;
        for (ZuMenuTopLevelList *t = menuPtr->menuRefPtr->topLevelListPtr; t; t = t->nextPtr) {
            tops.push_back(t->zuwin);
        }
        for (Zu_Window top : tops) ZuUnixSetMenubar(top, nullptr);
    }
    if (ZuMenuIsMaster(menuPtr)) {
        // Each clone leaves the chain before its window is destroyed, so the loop always advances,
        // even for a clone that is already gone. When it ends the chain is empty, as
        // DestroyMenuInstance demands of a master.
        while (ZuMenu *clonePtr = menuPtr->nextInstancePtr) {
            menuPtr->nextInstancePtr = clonePtr->nextInstancePtr;
            clonePtr->nextInstancePtr = nullptr;
            ZuPreserved keepClone(clonePtr);
            if (!ZuWidgetGone(&clonePtr->core) && clonePtr->core.zuwin != nullptr) {
                Zu_DestroyWindow(clonePtr->core.zuwin);
            }
        }
    }
    DestroyMenuInstance(menuPtr);
}

int ZuCreateMenuCmd(Tcl_Interp *interp) {
    ZuMenuTables(interp);
    Tcl_CreateObjCommand(interp, "menu", MenuCmd, nullptr, nullptr);
    // In a safe interpreter the command exists but is hidden, so scripts there can't call it
    // directly, while a trusted parent interpreter still can.
    if (Tcl_IsSafe(interp)) Tcl_HideCommand(interp, "menu", "menu");
    return TCL_OK;
}
