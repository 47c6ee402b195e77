// menuEntry.cc -- the entries of menus: their option tables, creation,
// configuration (with the variables of check and radio entries), adding
// and inserting in every instance of a menu, configuring across clones,
// and deletion.
//
// Every instance of a menu holds its own entries, one for one with the
// master's; the calls here that start with the whole definition (add,
// insert, entryconfigure, delete) do their work in the master and then in
// each clone, and undo it in the instances already done when one fails.

#include "widgets/zuMenuInt.h"

namespace {

// What an entry option change makes the post-processing redo.
enum : int { ENTRY_IMAGE = 0x1, ENTRY_SELECT_IMAGE = 0x2 };

const char *const entryStateStrings[] = {"active", "normal", "disabled", nullptr};

#define E(field) ZU_OFFSET(ZuMenuEntry, field)

// Entry options have no database names (but -compound): their defaults are
// the menu's, looked up when drawing.
constexpr ZuOptionEntry EntryOpt(Zu_OptionType type, const char *name, const char *defValue,
                                 int objOffset, int internalOffset = -1) {
    return ZuOptEntry(type, name, nullptr, nullptr, defValue, internalOffset).Obj(objOffset);
}

const Zu_OptionSpec commandEntryOptSpec[] = {
    EntryOpt(ZU_OPTION_BORDER, "-activebackground", nullptr, E(activeBorderPtr)).NullOk(),
    EntryOpt(ZU_OPTION_COLOR, "-activeforeground", nullptr, E(activeFgPtr)).NullOk(),
    EntryOpt(ZU_OPTION_STRING, "-accelerator", nullptr, E(accelPtr)).NullOk(),
    EntryOpt(ZU_OPTION_BORDER, "-background", nullptr, E(borderPtr)).NullOk(),
    EntryOpt(ZU_OPTION_BITMAP, "-bitmap", nullptr, E(bitmapPtr)).NullOk(),
    ZuOptBoolean("-columnbreak", nullptr, nullptr, "0", E(columnBreak)),
    EntryOpt(ZU_OPTION_STRING, "-command", nullptr, E(commandPtr)).NullOk(),
    ZuOptStringTable("-compound", "compound", "Compound", "none", E(compound), zuCompoundStrings),
    EntryOpt(ZU_OPTION_FONT, "-font", nullptr, E(fontPtr)).NullOk(),
    EntryOpt(ZU_OPTION_COLOR, "-foreground", nullptr, E(fgPtr)).NullOk(),
    ZuOptBoolean("-hidemargin", nullptr, nullptr, "0", E(hideMargin)),
    EntryOpt(ZU_OPTION_STRING, "-image", nullptr, E(imagePtr)).NullOk().Mask(ENTRY_IMAGE),
    EntryOpt(ZU_OPTION_STRING, "-label", nullptr, E(labelPtr)).NullOk(),
    ZuOptStringTable("-state", nullptr, nullptr, "normal", E(state), entryStateStrings),
    EntryOpt(ZU_OPTION_INT, "-underline", "-1", E(underlinePtr), E(underline)),
    ZuOptEnd(),
};

// The options check and radio entries share, before their own.
#define INDICATOR_OPTIONS ZuOptBoolean("-indicatoron", nullptr, nullptr, "1", E(indicatorOn))

const Zu_OptionSpec checkEntryOptSpec[] = {
    INDICATOR_OPTIONS,
    EntryOpt(ZU_OPTION_STRING, "-offvalue", "0", E(offValuePtr)).NullOk(),
    EntryOpt(ZU_OPTION_STRING, "-onvalue", "1", E(onValuePtr)).NullOk(),
    EntryOpt(ZU_OPTION_COLOR, "-selectcolor", nullptr, E(indicatorFgPtr)).NullOk(),
    EntryOpt(ZU_OPTION_STRING, "-selectimage", nullptr, E(selectImagePtr))
        .NullOk()
        .Mask(ENTRY_SELECT_IMAGE),
    EntryOpt(ZU_OPTION_STRING, "-variable", nullptr, E(namePtr)).NullOk(),
    ZuOptEnd(commandEntryOptSpec),
};

const Zu_OptionSpec radioEntryOptSpec[] = {
    INDICATOR_OPTIONS,
    EntryOpt(ZU_OPTION_COLOR, "-selectcolor", nullptr, E(indicatorFgPtr)).NullOk(),
    EntryOpt(ZU_OPTION_STRING, "-selectimage", nullptr, E(selectImagePtr))
        .NullOk()
        .Mask(ENTRY_SELECT_IMAGE),
    EntryOpt(ZU_OPTION_STRING, "-value", nullptr, E(onValuePtr)).NullOk(),
    EntryOpt(ZU_OPTION_STRING, "-variable", "selectedButton", E(namePtr)).NullOk(),
    ZuOptEnd(commandEntryOptSpec),
};

const Zu_OptionSpec cascadeEntryOptSpec[] = {
    EntryOpt(ZU_OPTION_STRING, "-menu", nullptr, E(namePtr)).NullOk(),
    ZuOptEnd(commandEntryOptSpec),
};

const Zu_OptionSpec separatorEntryOptSpec[] = {
    EntryOpt(ZU_OPTION_BORDER, "-background", nullptr, E(borderPtr)).NullOk(),
    ZuOptEnd(),
};

const Zu_OptionSpec tearoffEntryOptSpec[] = {
    EntryOpt(ZU_OPTION_BORDER, "-background", nullptr, E(borderPtr)).NullOk(),
    ZuOptStringTable("-state", nullptr, nullptr, "normal", E(state), entryStateStrings),
    ZuOptEnd(),
};

#undef E

bool HasVariable(const ZuMenuEntry *mePtr) {
    return mePtr->type == ZU_CHECK_BUTTON_ENTRY || mePtr->type == ZU_RADIO_BUTTON_ENTRY;
}

constexpr int varTraceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

char *MenuVarProc(ClientData clientData, Tcl_Interp *interp, const char *name1, const char *name2,
                  int flags);

// The trace on a check or radio entry's variable, put on or taken off.
void TraceVariable(ZuMenuEntry *mePtr, bool on) {
    if (!HasVariable(mePtr) || mePtr->namePtr == nullptr) return;
    Tcl_Interp *interp = mePtr->menuPtr->core.interp;
    const char *name = Tcl_GetString(mePtr->namePtr);
    if (on) {
        Tcl_TraceVar2(interp, name, nullptr, varTraceFlags, MenuVarProc, mePtr);
    } else {
        Tcl_UntraceVar2(interp, name, nullptr, varTraceFlags, MenuVarProc, mePtr);
    }
}

// MenuVarProc --
//   A check or radio entry's variable was written or unset: the entry
//   follows it (selected when the value is its on-value) and is redrawn.
char *MenuVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                  int flags) {
    auto *mePtr = static_cast<ZuMenuEntry *>(clientData);
    ZuMenu *menuPtr = mePtr->menuPtr;
    if (flags & TCL_INTERP_DESTROYED) return nullptr;
    if (mePtr->namePtr == nullptr) return nullptr;
    const char *name = Tcl_GetString(mePtr->namePtr);
    if (flags & TCL_TRACE_UNSETS) {
        mePtr->entryFlags &= ~ZU_ENTRY_SELECTED;
        if (flags & TCL_TRACE_DESTROYED) {
            Tcl_TraceVar2(interp, name, nullptr, varTraceFlags, MenuVarProc, mePtr);
        }
        ZuEventuallyRedrawMenu(menuPtr, nullptr);
        return nullptr;
    }
    if (mePtr->onValuePtr == nullptr) return nullptr;
    Tcl_Obj *valuePtr = Tcl_GetVar2Ex(interp, name, nullptr, TCL_GLOBAL_ONLY);
    const char *value = valuePtr ? Tcl_GetString(valuePtr) : "";
    bool on = strcmp(value, Tcl_GetString(mePtr->onValuePtr)) == 0;
    bool was = (mePtr->entryFlags & ZU_ENTRY_SELECTED) != 0;
    if (on == was) return nullptr;
    if (on) {
        mePtr->entryFlags |= ZU_ENTRY_SELECTED;
    } else {
        mePtr->entryFlags &= ~ZU_ENTRY_SELECTED;
    }
    ZuEventuallyRedrawMenu(menuPtr, mePtr);
    return nullptr;
}

// HookCascade --
//   A cascade entry joins the cascades naming a path (at the head, once).
void HookCascade(ZuMenuEntry *mePtr, const char *name) {
    ZuMenuReferences *refPtr = ZuCreateMenuReferences(mePtr->menuPtr->core.interp, name);
    if (refPtr == nullptr) return;  // the interpreter is going away
    mePtr->nextCascadePtr = refPtr->parentCascadePtr;
    refPtr->parentCascadePtr = mePtr;
    mePtr->childMenuRefPtr = refPtr;
}

// ConfigureEntryParts --
//   What follows from an entry's options once they are set: the string
//   lengths, the cascade's place among the cascades of its menu name, the
//   graphics contexts, the images (when changed), the variable of check
//   and radio entries (which may be set here) and its trace.
int ConfigureEntryParts(ZuMenuEntry *mePtr, int mask) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    Tcl_Interp *interp = menuPtr->core.interp;
    mePtr->labelLength = 0;
    if (mePtr->labelPtr) Tcl_GetStringFromObj(mePtr->labelPtr, &mePtr->labelLength);
    mePtr->accelLength = 0;
    if (mePtr->accelPtr) Tcl_GetStringFromObj(mePtr->accelPtr, &mePtr->accelLength);

    if (mePtr->type == ZU_CASCADE_ENTRY) {
        const char *name = mePtr->namePtr ? Tcl_GetString(mePtr->namePtr) : nullptr;
        if (mePtr->childMenuRefPtr != nullptr &&
            (name == nullptr || strcmp(ZuMenuReferenceName(mePtr->childMenuRefPtr), name) != 0)) {
            ZuMenuUnhookCascade(mePtr);
        }
        if (name != nullptr && mePtr->childMenuRefPtr == nullptr) HookCascade(mePtr, name);
    }

    if (ZuMenuConfigureEntryDrawOptions(mePtr, mePtr->index) != TCL_OK) return TCL_ERROR;

    Zu_Window zuwin = menuPtr->core.zuwin;
    auto name = [](Tcl_Obj *objPtr) { return objPtr ? Tcl_GetString(objPtr) : nullptr; };
    if ((mask & ENTRY_IMAGE) &&
        ZuContentSetImage(interp, zuwin, name(mePtr->imagePtr), ZuMenuImageProc, mePtr,
                          &mePtr->image) != TCL_OK) {
        return TCL_ERROR;
    }
    if ((mask & ENTRY_SELECT_IMAGE) &&
        ZuContentSetImage(interp, zuwin, name(mePtr->selectImagePtr), ZuMenuSelectImageProc, mePtr,
                          &mePtr->selectImage) != TCL_OK) {
        return TCL_ERROR;
    }

    if (HasVariable(mePtr)) {
        // Without a variable or an on-value, the label stands for both.
        if (mePtr->namePtr == nullptr && mePtr->labelPtr != nullptr) {
            mePtr->namePtr = Tcl_DuplicateObj(mePtr->labelPtr);
            Tcl_IncrRefCount(mePtr->namePtr);
        }
        if (mePtr->onValuePtr == nullptr && mePtr->labelPtr != nullptr) {
            mePtr->onValuePtr = Tcl_DuplicateObj(mePtr->labelPtr);
            Tcl_IncrRefCount(mePtr->onValuePtr);
        }
        mePtr->entryFlags &= ~ZU_ENTRY_SELECTED;
        if (mePtr->namePtr != nullptr) {
            const char *name = Tcl_GetString(mePtr->namePtr);
            Tcl_Obj *valuePtr = Tcl_GetVar2Ex(interp, name, nullptr, TCL_GLOBAL_ONLY);
            if (valuePtr != nullptr) {
                if (mePtr->onValuePtr != nullptr &&
                    strcmp(Tcl_GetString(valuePtr), Tcl_GetString(mePtr->onValuePtr)) == 0) {
                    mePtr->entryFlags |= ZU_ENTRY_SELECTED;
                }
            } else {
                Tcl_Obj *initial = (mePtr->type == ZU_CHECK_BUTTON_ENTRY && mePtr->offValuePtr)
                                       ? mePtr->offValuePtr
                                       : Tcl_NewObj();
                if (Tcl_SetVar2Ex(interp, name, nullptr, initial,
                                  TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
                    return TCL_ERROR;
                }
            }
            TraceVariable(mePtr, true);
        }
    }

    // A cascade naming an existing menu may make it the help menu of a
    // menubar.
    if (mePtr->type == ZU_CASCADE_ENTRY && mePtr->childMenuRefPtr != nullptr &&
        mePtr->childMenuRefPtr->menuPtr != nullptr) {
        ZuMenuSetHelpMenu(mePtr->childMenuRefPtr->menuPtr);
    }
    return TCL_OK;
}

void FreeEntry(char *memPtr) { ZuWidgetFreeRecord(memPtr); }

// WithoutMenuOption --
//   The option words without any -menu pair (a word of two characters or
//   more that begins "-menu"), for clones whose cascades name clones.
std::vector<Tcl_Obj *> WithoutMenuOption(int objc, Tcl_Obj *const objv[]) {
    std::vector<Tcl_Obj *> kept;
    for (int i = 0; i < objc; i += 2) {
        int length;
        const char *word = Tcl_GetStringFromObj(objv[i], &length);
        if (length >= 2 && strncmp("-menu", word, static_cast<size_t>(length)) == 0 &&
            i + 1 < objc) {
            continue;
        }
        kept.push_back(objv[i]);
        if (i + 1 < objc) kept.push_back(objv[i + 1]);
    }
    return kept;
}

}  // namespace

// ------------------------------------------------------------------
// Tables.
// ------------------------------------------------------------------

const Zu_OptionSpec *const zuMenuEntryOptionSpecs[ZU_NUM_ENTRY_TYPES] = {
    cascadeEntryOptSpec, checkEntryOptSpec,     commandEntryOptSpec,
    radioEntryOptSpec,   separatorEntryOptSpec, tearoffEntryOptSpec,
};

const char *const zuMenuEntryTypeNames[] = {"cascade",   "checkbutton", "command", "radiobutton",
                                            "separator", "tearoff",     nullptr};

// ------------------------------------------------------------------
// One entry.
// ------------------------------------------------------------------

bool ZuMenuEntryIsLive(const ZuMenuEntry *mePtr) {
    const ZuMenu *menuPtr = mePtr->menuPtr;
    return !ZuWidgetGone(&menuPtr->core) && mePtr->index >= 0 &&
           mePtr->index < menuPtr->numEntries && menuPtr->entries[mePtr->index] == mePtr;
}

ZuMenuEntry *ZuMenuNewEntry(ZuMenu *menuPtr, int index, int type) {
    auto *mePtr = static_cast<ZuMenuEntry *>(ZuWidgetAllocRecord(sizeof(ZuMenuEntry)));
    mePtr->type = type;
    mePtr->menuPtr = menuPtr;
    mePtr->optionTable = menuPtr->optionTablesPtr->entryOptionTables[type];
    mePtr->state = ZU_ENTRY_DISABLED;
    mePtr->underline = -1;
    mePtr->index = index;
    if (Zu_InitOptions(menuPtr->core.interp, mePtr, mePtr->optionTable, menuPtr->core.zuwin) !=
        TCL_OK) {
        Zu_FreeConfigOptions(mePtr, mePtr->optionTable, menuPtr->core.zuwin);
        ZuWidgetFreeRecord(mePtr);
        return nullptr;
    }
    if (menuPtr->numEntries == menuPtr->entriesSpace) {
        int space = menuPtr->entriesSpace < 8 ? 8 : 2 * menuPtr->entriesSpace;
        menuPtr->entries = reinterpret_cast<ZuMenuEntry **>(Tcl_Realloc(
            reinterpret_cast<char *>(menuPtr->entries),
            static_cast<unsigned>(sizeof(ZuMenuEntry *)) * static_cast<unsigned>(space)));
        menuPtr->entriesSpace = space;
    }
    for (int i = menuPtr->numEntries; i > index; i--) {
        menuPtr->entries[i] = menuPtr->entries[i - 1];
        menuPtr->entries[i]->index = i;
    }
    menuPtr->entries[index] = mePtr;
    menuPtr->numEntries++;
    if (menuPtr->active >= index) menuPtr->active++;
    return mePtr;
}

int ZuConfigureMenuEntry(ZuMenuEntry *mePtr, int objc, Tcl_Obj *const objv[]) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    Tcl_Interp *interp = menuPtr->core.interp;
    TraceVariable(mePtr, false);
    int code = TCL_OK;
    if (menuPtr->core.zuwin != nullptr) {
        ZuPreserved keep(mePtr);
        ZuSavedOptionsGuard saved;
        int mask = 0;
        if (Zu_SetOptions(interp, mePtr, mePtr->optionTable, objc, objv, menuPtr->core.zuwin,
                          saved.get(), &mask) != TCL_OK) {
            TraceVariable(mePtr, true);
            return TCL_ERROR;
        }
        if (ConfigureEntryParts(mePtr, mask) != TCL_OK) {
            // The old options come back, with all that follows from them;
            // the first error is the one reported.
            Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
            TraceVariable(mePtr, false);
            saved.Restore();
            ConfigureEntryParts(mePtr, mask);
            Tcl_RestoreInterpState(interp, state);
            code = TCL_ERROR;
        } else {
            saved.Commit();
        }
    }
    ZuEventuallyRecomputeMenu(menuPtr);
    return code;
}

int ZuMenuSetEntryMenu(ZuMenuEntry *mePtr, Tcl_Obj *nameObj) {
    Tcl_Obj *words[2] = {Tcl_NewStringObj("-menu", -1), nameObj ? nameObj : Tcl_NewObj()};
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    int code = ZuConfigureMenuEntry(mePtr, 2, words);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    return code;
}

void ZuMenuUnhookCascade(ZuMenuEntry *mePtr) {
    ZuMenuReferences *refPtr = mePtr->childMenuRefPtr;
    if (refPtr == nullptr) return;
    for (ZuMenuEntry **pp = &refPtr->parentCascadePtr; *pp; pp = &(*pp)->nextCascadePtr) {
        if (*pp == mePtr) {
            *pp = mePtr->nextCascadePtr;
            break;
        }
    }
    mePtr->childMenuRefPtr = nullptr;
    mePtr->nextCascadePtr = nullptr;
    ZuFreeMenuReferences(refPtr);
}

void ZuDestroyMenuEntry(ZuMenuEntry *mePtr) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    if (menuPtr->postedCascade == mePtr) {
        // Its submenu (and whatever that one has posted) leaves the screen.
        menuPtr->postedCascade = nullptr;
        ZuMenuReferences *refPtr = mePtr->childMenuRefPtr;
        std::vector<ZuMenu *> seen;
        for (ZuMenu *sub = refPtr ? refPtr->menuPtr : nullptr; sub != nullptr;) {
            if (std::find(seen.begin(), seen.end(), sub) != seen.end()) break;
            seen.push_back(sub);
            if (sub->core.zuwin && Zu_IsTopLevel(sub->core.zuwin)) Zu_UnmapWindow(sub->core.zuwin);
            ZuMenuEntry *next = sub->postedCascade;
            sub->postedCascade = nullptr;
            sub = (next && next->childMenuRefPtr) ? next->childMenuRefPtr->menuPtr : nullptr;
        }
    }
    if (mePtr->type == ZU_CASCADE_ENTRY) ZuMenuUnhookCascade(mePtr);
    ZuContentFreeImage(&mePtr->image);
    ZuContentFreeImage(&mePtr->selectImage);
    TraceVariable(mePtr, false);
    ZuMenuEntryFreeDrawOptions(mePtr);
    Zu_FreeConfigOptions(mePtr, mePtr->optionTable, menuPtr->core.zuwin);
    mePtr->index = -1;
    Tcl_EventuallyFree(mePtr, FreeEntry);
}

void ZuMenuRemoveEntries(ZuMenu *menuPtr, int first, int count) {
    if (first < 0 || count <= 0 || first >= menuPtr->numEntries) return;
    if (first + count > menuPtr->numEntries) count = menuPtr->numEntries - first;
    // Taken out first, so that nothing run while they are released finds
    // them in the array.
    std::vector<ZuMenuEntry *> gone(menuPtr->entries + first, menuPtr->entries + first + count);
    for (int i = first + count; i < menuPtr->numEntries; i++) {
        menuPtr->entries[i - count] = menuPtr->entries[i];
        menuPtr->entries[i - count]->index = i - count;
    }
    menuPtr->numEntries -= count;
    if (menuPtr->active >= first + count) {
        menuPtr->active -= count;
    } else if (menuPtr->active >= first) {
        menuPtr->active = -1;
    }
    for (ZuMenuEntry *mePtr : gone) ZuDestroyMenuEntry(mePtr);
    if (menuPtr->numEntries == 0) {
        Tcl_Free(reinterpret_cast<char *>(menuPtr->entries));
        menuPtr->entries = nullptr;
        menuPtr->entriesSpace = 0;
    }
    ZuEventuallyRecomputeMenu(menuPtr);
}

// ------------------------------------------------------------------
// Over every instance.
// ------------------------------------------------------------------

int ZuMenuAddOrInsert(Tcl_Interp *interp, ZuMenu *menuPtr, Tcl_Obj *indexPtr, int objc,
                      Tcl_Obj *const objv[]) {
    int index;
    if (indexPtr != nullptr) {
        if (ZuGetMenuIndex(interp, menuPtr, indexPtr, 1, &index) != TCL_OK) return TCL_ERROR;
    } else {
        index = menuPtr->numEntries;
    }
    if (index < 0) {
        return ZuError(interp, {"ZU", "MENU", "INDEX"}, "bad index \"%s\"",
                       Tcl_GetString(indexPtr));
    }
    if (menuPtr->tearoff && index == 0) index = 1;
    static const char *const addTypes[] = {"cascade",     "checkbutton", "command",
                                           "radiobutton", "separator",   nullptr};
    int type;
    if (Tcl_GetIndexFromObj(interp, objv[0], addTypes, "menu entry type", 0, &type) != TCL_OK) {
        return TCL_ERROR;
    }

    ZuMenuInstances instances(menuPtr->masterMenuPtr);
    // The entries made so far, held so that a failure can take them out
    // again whatever scripts did meanwhile.
    struct Made {
        std::vector<ZuMenuEntry *> list;
        ~Made() {
            for (ZuMenuEntry *e : list) Tcl_Release(e);
        }
    } made;
    auto undo = [&]() {
        Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
        for (ZuMenuEntry *e : made.list) {
            if (ZuMenuEntryIsLive(e)) ZuMenuRemoveEntries(e->menuPtr, e->index, 1);
        }
        Tcl_RestoreInterpState(interp, state);
        return TCL_ERROR;
    };
    for (ZuMenu *m : instances.list()) {
        if (ZuWidgetGone(&m->core)) continue;
        int at = index > m->numEntries ? m->numEntries : index;
        ZuMenuEntry *mePtr = ZuMenuNewEntry(m, at, type);
        if (mePtr == nullptr) return undo();
        Tcl_Preserve(mePtr);
        made.list.push_back(mePtr);
        if (ZuConfigureMenuEntry(mePtr, objc - 1, objv + 1) != TCL_OK) return undo();
        // A cascade of a clone leads to a clone of its submenu, so that a
        // cloned menu tree stays cloned.
        if (!ZuMenuIsMaster(m) && type == ZU_CASCADE_ENTRY && ZuMenuEntryIsLive(mePtr) &&
            ZuCloneSubmenuFor(mePtr, nullptr) != TCL_OK) {
            return undo();
        }
    }
    ZuEventuallyRecomputeMenu(menuPtr);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int ZuConfigureMenuCloneEntries(Tcl_Interp *interp, ZuMenu *menuPtr, int index, int objc,
                                Tcl_Obj *const objv[]) {
    ZuMenu *masterPtr = menuPtr->masterMenuPtr;
    if (index < 0 || index >= masterPtr->numEntries) return TCL_OK;
    ZuMenuEntry *mePtr = masterPtr->entries[index];
    ZuPreserved keepEntry(mePtr);
    bool cascade = mePtr->type == ZU_CASCADE_ENTRY;
    std::string oldName = (cascade && mePtr->namePtr) ? Tcl_GetString(mePtr->namePtr) : "";
    bool hadName = cascade && mePtr->namePtr != nullptr;
    ZuMenuInstances instances(masterPtr);
    if (ZuConfigureMenuEntry(mePtr, objc, objv) != TCL_OK) return TCL_ERROR;
    bool changed = false;
    if (cascade && ZuMenuEntryIsLive(mePtr)) {
        bool hasName = mePtr->namePtr != nullptr;
        changed = hasName != hadName || (hasName && oldName != Tcl_GetString(mePtr->namePtr));
    }

    // The clones' cascades name clones of their own: the same -menu must
    // not send them back to the master's submenu.
    std::vector<Tcl_Obj *> cloneWords = cascade && !changed
                                            ? WithoutMenuOption(objc, objv)
                                            : std::vector<Tcl_Obj *>(objv, objv + objc);
    int code = TCL_OK;
    for (ZuMenu *m : instances.list()) {
        if (m == masterPtr || ZuWidgetGone(&m->core) || index >= m->numEntries) continue;
        ZuMenuEntry *cePtr = m->entries[index];
        ZuPreserved keep(cePtr);
        if (!changed) {
            if (!cloneWords.empty() &&
                ZuConfigureMenuEntry(cePtr, static_cast<int>(cloneWords.size()),
                                     cloneWords.data()) != TCL_OK) {
                code = TCL_ERROR;
            }
            continue;
        }
        // A new submenu: the clone of the old one goes, the clone's entry
        // takes the new name, and a clone of the new one is made for it.
        ZuMenuReferences *refPtr = cePtr->childMenuRefPtr;
        if (refPtr != nullptr && refPtr->menuPtr != nullptr && !ZuMenuIsMaster(refPtr->menuPtr)) {
            ZuMenu *oldSub = refPtr->menuPtr;
            ZuMenuUnhookCascade(cePtr);
            ZuRecursivelyDeleteMenu(oldSub, m);
        }
        if (!ZuMenuEntryIsLive(cePtr)) continue;
        if (ZuConfigureMenuEntry(cePtr, static_cast<int>(cloneWords.size()), cloneWords.data()) !=
            TCL_OK) {
            code = TCL_ERROR;
            continue;
        }
        if (ZuMenuEntryIsLive(cePtr) && ZuCloneSubmenuFor(cePtr, nullptr) != TCL_OK) {
            code = TCL_ERROR;
        }
    }
    if (code == TCL_OK) Tcl_ResetResult(interp);
    return code;
}

void ZuDeleteMenuCloneEntries(ZuMenu *menuPtr, int first, int last) {
    Tcl_Interp *interp = menuPtr->core.interp;
    ZuMenuInstances instances(menuPtr->masterMenuPtr);
    for (ZuMenu *m : instances.list()) {
        if (ZuWidgetGone(&m->core)) continue;
        // First what may run scripts: a posted cascade is unposted, and a
        // clone's cascade takes its cloned submenu with it.
        for (int i = first; i <= last && i < m->numEntries; i++) {
            ZuMenuEntry *mePtr = m->entries[i];
            if (m->postedCascade == mePtr) {
                Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
                ZuPostSubmenu(interp, m, nullptr);
                Tcl_RestoreInterpState(interp, state);
                if (ZuWidgetGone(&m->core)) break;
            }
        }
        if (ZuWidgetGone(&m->core)) continue;
        if (!ZuMenuIsMaster(m)) {
            for (int i = first; i <= last && i < m->numEntries; i++) {
                ZuMenuEntry *mePtr = m->entries[i];
                ZuMenuReferences *refPtr = mePtr->childMenuRefPtr;
                if (mePtr->type != ZU_CASCADE_ENTRY || refPtr == nullptr ||
                    refPtr->menuPtr == nullptr || ZuMenuIsMaster(refPtr->menuPtr)) {
                    continue;
                }
                ZuMenu *sub = refPtr->menuPtr;
                ZuMenuUnhookCascade(mePtr);
                ZuRecursivelyDeleteMenu(sub, m);
                if (ZuWidgetGone(&m->core)) break;
            }
        }
        if (ZuWidgetGone(&m->core)) continue;
        int to = last < m->numEntries - 1 ? last : m->numEntries - 1;
        if (to >= first) ZuMenuRemoveEntries(m, first, to - first + 1);
    }
}
