// menuClone.cc -- how menus find each other by path name, clones of menus,
// the menubars of toplevels and the help menu of a menubar.
//
// Each path name that is a menu, that a cascade entry names or that a
// toplevel's -menu names has one references record in a per-interpreter
// table; it lives exactly as long as one of the three is there. Cascades
// may form cycles (a menu that is its own submenu, or .a -> .b -> .a): the
// walks that clone or delete a menu tree carry the menus they have been
// through, so that they end.

#include "widgets/zuMenuInt.h"

namespace {

constexpr const char *refsKey = "zuMenus";

// DeleteReferencesTable --
//   The interpreter is going away: whatever still points at a references
//   record forgets it, and the records and the table are freed.
void DeleteReferencesTable(ClientData clientData, Tcl_Interp *) {
    auto *tablePtr = static_cast<Tcl_HashTable *>(clientData);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(tablePtr, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *refPtr = static_cast<ZuMenuReferences *>(Tcl_GetHashValue(h));
        if (refPtr->menuPtr) refPtr->menuPtr->menuRefPtr = nullptr;
        for (ZuMenuEntry *e = refPtr->parentCascadePtr; e;) {
            ZuMenuEntry *next = e->nextCascadePtr;
            e->childMenuRefPtr = nullptr;
            e->nextCascadePtr = nullptr;
            e = next;
        }
        for (ZuMenuTopLevelList *t = refPtr->topLevelListPtr; t;) {
            ZuMenuTopLevelList *next = t->nextPtr;
            ZuFree(t);
            t = next;
        }
        ZuFree(refPtr);
    }
    Tcl_DeleteHashTable(tablePtr);
    ZuFree(tablePtr);
}

Tcl_HashTable *ReferencesTable(Tcl_Interp *interp, bool create) {
    auto *tablePtr = static_cast<Tcl_HashTable *>(Tcl_GetAssocData(interp, refsKey, nullptr));
    if (tablePtr == nullptr && create && !Tcl_InterpDeleted(interp)) {
        tablePtr = ZuAlloc<Tcl_HashTable>();
        Tcl_InitHashTable(tablePtr, TCL_STRING_KEYS);
        Tcl_SetAssocData(interp, refsKey, DeleteReferencesTable, tablePtr);
    }
    return tablePtr;
}

ZuMenu *MenuOfName(Tcl_Interp *interp, const char *name) {
    ZuMenuReferences *refPtr = ZuFindMenuReferences(interp, name);
    return refPtr ? refPtr->menuPtr : nullptr;
}

// SetCloneBindtags --
//   A clone answers the bindings of its master too: the master's path
//   follows the clone's own among its binding tags.
void SetCloneBindtags(Tcl_Interp *interp, ZuMenu *clonePtr) {
    Tcl_Obj *get[2] = {Tcl_NewStringObj("bindtags", -1),
                       Tcl_NewStringObj(ZuMenuPath(clonePtr), -1)};
    for (Tcl_Obj *w : get) Tcl_IncrRefCount(w);
    if (Tcl_EvalObjv(interp, 2, get, TCL_EVAL_GLOBAL) == TCL_OK) {
        Tcl_Obj *tags = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
        Tcl_IncrRefCount(tags);
        int n;
        Tcl_Obj **elems;
        if (Tcl_ListObjGetElements(nullptr, tags, &n, &elems) == TCL_OK) {
            int at = n;
            for (int i = 0; i < n; i++) {
                if (strcmp(Tcl_GetString(elems[i]), ZuMenuPath(clonePtr)) == 0) {
                    at = i + 1;
                    break;
                }
            }
            Tcl_Obj *master = Tcl_NewStringObj(ZuMenuPath(clonePtr->masterMenuPtr), -1);
            Tcl_ListObjReplace(nullptr, tags, at, 0, 1, &master);
            Tcl_Obj *set[3] = {get[0], get[1], tags};
            Tcl_EvalObjv(interp, 3, set, TCL_EVAL_GLOBAL);
        }
        Tcl_DecrRefCount(tags);
    }
    for (Tcl_Obj *w : get) Tcl_DecrRefCount(w);
}

// CloneAncestors --
//   The clone instances a menu hangs from through cascades, the menu
//   itself first (when it is a clone): a walk from one of its cascades
//   must neither delete them nor copy them again.
std::vector<ZuMenu *> CloneAncestors(ZuMenu *menuPtr) {
    std::vector<ZuMenu *> found;
    if (!ZuMenuIsMaster(menuPtr)) found.push_back(menuPtr);
    for (size_t k = 0; k < found.size(); k++) {
        ZuMenuReferences *refPtr = found[k]->menuRefPtr;
        for (ZuMenuEntry *e = refPtr ? refPtr->parentCascadePtr : nullptr; e; e = e->nextCascadePtr) {
            ZuMenu *owner = e->menuPtr;
            if (!ZuMenuIsMaster(owner) && !ZuWidgetGone(&owner->core) &&
                std::find(found.begin(), found.end(), owner) == found.end()) {
                found.push_back(owner);
            }
        }
    }
    return found;
}

void DeleteWalk(ZuMenu *menuPtr, std::vector<ZuMenu *> &visited) {
    if (std::find(visited.begin(), visited.end(), menuPtr) != visited.end()) return;
    visited.push_back(menuPtr);
    Tcl_Preserve(menuPtr);
    // Only clones go with the tree: a cascade that names a master (the
    // user's own menu) leaves it alone.
    std::vector<ZuMenu *> subs;
    for (int i = 0; i < menuPtr->numEntries; i++) {
        ZuMenuEntry *mePtr = menuPtr->entries[i];
        if (mePtr->type != ZU_CASCADE_ENTRY || mePtr->childMenuRefPtr == nullptr) continue;
        ZuMenu *sub = mePtr->childMenuRefPtr->menuPtr;
        if (sub != nullptr && !ZuMenuIsMaster(sub)) subs.push_back(sub);
    }
    for (ZuMenu *sub : subs) {
        if (std::find(visited.begin(), visited.end(), sub) != visited.end()) continue;
        Tcl_Preserve(sub);
        if (!ZuWidgetGone(&sub->core)) DeleteWalk(sub, visited);
        Tcl_Release(sub);
    }
    if (!ZuWidgetGone(&menuPtr->core) && menuPtr->core.zuwin != nullptr) {
        Zu_DestroyWindow(menuPtr->core.zuwin);
    }
}

}  // namespace

// The clones made in one walk over a menu tree, by the master they copy;
// each is held until the walk ends.
class ZuMenuWalk {
 public:
    ZuMenuWalk() = default;
    ~ZuMenuWalk() {
        for (auto &p : made_) {
            Tcl_Release(p.first);
            Tcl_Release(p.second);
        }
    }
    ZuMenuWalk(const ZuMenuWalk &) = delete;
    ZuMenuWalk &operator=(const ZuMenuWalk &) = delete;

    void Add(ZuMenu *masterPtr, ZuMenu *clonePtr) {
        Tcl_Preserve(masterPtr);
        Tcl_Preserve(clonePtr);
        made_.emplace_back(masterPtr, clonePtr);
    }
    ZuMenu *Find(const ZuMenu *masterPtr) const {
        for (auto &p : made_) {
            if (p.first == masterPtr && !ZuWidgetGone(&p.second->core)) return p.second;
        }
        return nullptr;
    }

 private:
    std::vector<std::pair<ZuMenu *, ZuMenu *>> made_;
};

// ------------------------------------------------------------------
// References.
// ------------------------------------------------------------------

ZuMenuReferences *ZuCreateMenuReferences(Tcl_Interp *interp, const char *pathName) {
    Tcl_HashTable *tablePtr = ReferencesTable(interp, true);
    if (tablePtr == nullptr) return nullptr;
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(tablePtr, pathName, &isNew);
    if (!isNew) return static_cast<ZuMenuReferences *>(Tcl_GetHashValue(h));
    auto *refPtr = ZuAlloc<ZuMenuReferences>();
    refPtr->menuPtr = nullptr;
    refPtr->topLevelListPtr = nullptr;
    refPtr->parentCascadePtr = nullptr;
    refPtr->hashEntryPtr = h;
    Tcl_SetHashValue(h, refPtr);
    return refPtr;
}

ZuMenuReferences *ZuFindMenuReferences(Tcl_Interp *interp, const char *pathName) {
    Tcl_HashTable *tablePtr = ReferencesTable(interp, false);
    if (tablePtr == nullptr) return nullptr;
    Tcl_HashEntry *h = Tcl_FindHashEntry(tablePtr, pathName);
    return h ? static_cast<ZuMenuReferences *>(Tcl_GetHashValue(h)) : nullptr;
}

void ZuFreeMenuReferences(ZuMenuReferences *refPtr) {
    if (refPtr->menuPtr != nullptr || refPtr->topLevelListPtr != nullptr ||
        refPtr->parentCascadePtr != nullptr) {
        return;
    }
    Tcl_DeleteHashEntry(refPtr->hashEntryPtr);
    ZuFree(refPtr);
}

const char *ZuMenuReferenceName(const ZuMenuReferences *refPtr) {
    return refPtr->hashEntryPtr->key.string;
}

// ------------------------------------------------------------------
// Clones.
// ------------------------------------------------------------------

Tcl_Obj *ZuNewMenuName(Tcl_Interp *interp, const char *parentName, ZuMenu *menuPtr) {
    std::string name = parentName;
    if (name.empty() || name.back() != '.') name += '.';
    for (const char *p = ZuMenuPath(menuPtr); *p; p++) name += *p == '.' ? '#' : *p;
    Zu_Window mainWin = Zu_MainWindow(interp);
    auto taken = [&](const std::string &n) {
        Tcl_CmdInfo info;
        if (Tcl_GetCommandInfo(interp, n.c_str(), &info)) return true;
        return mainWin != nullptr && Zu_NameToWindow(nullptr, n.c_str(), mainWin) != nullptr;
    };
    std::string candidate = name;
    for (int i = 1; taken(candidate); i++) candidate = name + std::to_string(i);
    return Tcl_NewStringObj(candidate.c_str(), static_cast<int>(candidate.size()));
}

int ZuCloneMenu(ZuMenu *menuPtr, Tcl_Obj *newMenuName, Tcl_Obj *typePtr, ZuMenuWalk *walkPtr) {
    Tcl_Interp *interp = menuPtr->core.interp;
    static const char *const typeNames[] = {"normal", "tearoff", "menubar", nullptr};
    int type = ZU_MENU_NORMAL;
    if (typePtr != nullptr &&
        Tcl_GetIndexFromObj(interp, typePtr, typeNames, "menu type", 0, &type) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuMenuWalk ownWalk;
    if (walkPtr == nullptr) walkPtr = &ownWalk;
    ZuPreserved keep(menuPtr);
    Tcl_Obj *nameObj = Tcl_DuplicateObj(newMenuName);
    Tcl_IncrRefCount(nameObj);
    struct Release {
        Tcl_Obj *p;
        ~Release() { Tcl_DecrRefCount(p); }
    } release{nameObj};
    const char *newName = Tcl_GetString(nameObj);

    // The script library builds the copy; it must come back with as many
    // entries as the menu it copies.
    Tcl_Obj *words[4] = {Tcl_NewStringObj("zu::MenuDup", -1),
                         Tcl_NewStringObj(ZuMenuPath(menuPtr), -1), nameObj,
                         Tcl_NewStringObj(typeNames[type], -1)};
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    int code = Tcl_EvalObjv(interp, 4, words, TCL_EVAL_GLOBAL);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    if (code != TCL_OK) return TCL_ERROR;
    if (ZuWidgetGone(&menuPtr->core)) {
        return ZuError(interp, {"ZU", "MENU", "CLONE"}, "menu was destroyed while being cloned");
    }
    ZuMenu *clonePtr = MenuOfName(interp, newName);
    if (clonePtr == nullptr || clonePtr == menuPtr || !ZuMenuIsMaster(clonePtr) ||
        clonePtr->nextInstancePtr != nullptr || clonePtr->numEntries != menuPtr->numEntries) {
        // Whatever the copy made that cannot serve as a clone goes again.
        if (clonePtr != nullptr && clonePtr != menuPtr && ZuMenuIsMaster(clonePtr) &&
            clonePtr->nextInstancePtr == nullptr && clonePtr->core.zuwin != nullptr) {
            Zu_DestroyWindow(clonePtr->core.zuwin);
        }
        return ZuError(interp, {"ZU", "MENU", "CLONE"}, "couldn't make \"%s\" a clone of \"%s\"",
                       newName, ZuMenuPath(menuPtr));
    }

    ZuMenu *masterPtr = menuPtr->masterMenuPtr;
    if (menuPtr->nextInstancePtr == nullptr) {
        menuPtr->nextInstancePtr = clonePtr;
    } else {
        clonePtr->nextInstancePtr = masterPtr->nextInstancePtr;
        masterPtr->nextInstancePtr = clonePtr;
    }
    clonePtr->masterMenuPtr = masterPtr;
    SetCloneBindtags(interp, clonePtr);
    Tcl_ResetResult(interp);
    walkPtr->Add(masterPtr, clonePtr);

    // The clone's cascades lead to clones of their submenus; one that leads
    // back into the tree being cloned names the clone already made.
    ZuPreserved keepClone(clonePtr);
    for (int i = 0; i < clonePtr->numEntries && !ZuWidgetGone(&clonePtr->core); i++) {
        ZuMenuEntry *mePtr = clonePtr->entries[i];
        if (mePtr->type != ZU_CASCADE_ENTRY || mePtr->childMenuRefPtr == nullptr ||
            mePtr->childMenuRefPtr->menuPtr == nullptr) {
            continue;
        }
        ZuPreserved keepEntry(mePtr);
        if (ZuCloneSubmenuFor(mePtr, walkPtr) != TCL_OK) return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int ZuCloneSubmenuFor(ZuMenuEntry *mePtr, ZuMenuWalk *walkPtr) {
    ZuMenu *menuPtr = mePtr->menuPtr;
    Tcl_Interp *interp = menuPtr->core.interp;
    ZuMenuReferences *refPtr = mePtr->childMenuRefPtr;
    ZuMenu *sub = refPtr ? refPtr->menuPtr : nullptr;
    if (mePtr->namePtr == nullptr || sub == nullptr) return TCL_OK;
    ZuMenuWalk ownWalk;
    if (walkPtr == nullptr) {
        walkPtr = &ownWalk;
        for (ZuMenu *m : CloneAncestors(menuPtr)) ownWalk.Add(m->masterMenuPtr, m);
    }
    if (ZuMenu *made = walkPtr->Find(sub->masterMenuPtr)) {
        if (made == sub) return TCL_OK;
        Tcl_Obj *name = Tcl_NewStringObj(ZuMenuPath(made), -1);
        Tcl_IncrRefCount(name);
        int code = ZuMenuSetEntryMenu(mePtr, name);
        Tcl_DecrRefCount(name);
        return code;
    }
    Tcl_Obj *newName = ZuNewMenuName(interp, ZuMenuPath(menuPtr), sub);
    Tcl_IncrRefCount(newName);
    int code = ZuCloneMenu(sub->masterMenuPtr, newName, nullptr, walkPtr);
    if (code == TCL_OK) {
        if (ZuMenu *made = MenuOfName(interp, Tcl_GetString(newName))) made->cascadeClone = 1;
        if (ZuMenuEntryIsLive(mePtr)) code = ZuMenuSetEntryMenu(mePtr, newName);
    }
    Tcl_DecrRefCount(newName);
    return code;
}

void ZuRecursivelyDeleteMenu(ZuMenu *menuPtr, ZuMenu *fromPtr) {
    // What the tree fromPtr belongs to still shows (with the cascade that
    // led to menuPtr already unhooked) stays: cascades may lead back up.
    std::vector<ZuMenu *> visited;
    if (fromPtr != nullptr) {
        std::vector<ZuMenu *> roots;
        for (ZuMenu *m : CloneAncestors(fromPtr)) {
            if (!m->cascadeClone) roots.push_back(m);
        }
        if (roots.empty() && !ZuMenuIsMaster(fromPtr)) roots.push_back(fromPtr);
        for (size_t k = 0; k < roots.size(); k++) {
            ZuMenu *m = roots[k];
            for (int i = 0; i < m->numEntries; i++) {
                ZuMenuEntry *e = m->entries[i];
                ZuMenu *sub = (e->type == ZU_CASCADE_ENTRY && e->childMenuRefPtr)
                                  ? e->childMenuRefPtr->menuPtr
                                  : nullptr;
                if (sub != nullptr && !ZuMenuIsMaster(sub) && !ZuWidgetGone(&sub->core) &&
                    std::find(roots.begin(), roots.end(), sub) == roots.end()) {
                    roots.push_back(sub);
                }
            }
        }
        for (ZuMenu *m : roots) {
            Tcl_Preserve(m);
            visited.push_back(m);
        }
    }
    DeleteWalk(menuPtr, visited);
    for (ZuMenu *m : visited) Tcl_Release(m);
}

// ------------------------------------------------------------------
// A newly made menu meets what was waiting for it.
// ------------------------------------------------------------------

void ZuMenuHookNewMenu(ZuMenu *menuPtr) {
    Tcl_Interp *interp = menuPtr->core.interp;
    ZuMenuReferences *refPtr = menuPtr->menuRefPtr;
    if (refPtr == nullptr) return;
    std::string path = ZuMenuPath(menuPtr);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);

    // Cascades that named this path: one in a master (or any cascade when
    // this is a clone) takes the menu itself; one in a clone gets a clone.
    std::vector<ZuMenuEntry *> cascades;
    for (ZuMenuEntry *e = refPtr->parentCascadePtr; e; e = e->nextCascadePtr) {
        Tcl_Preserve(e);
        cascades.push_back(e);
    }
    Tcl_Obj *pathObj = Tcl_NewStringObj(path.c_str(), -1);
    Tcl_IncrRefCount(pathObj);
    for (ZuMenuEntry *e : cascades) {
        if (!ZuWidgetGone(&menuPtr->core) && ZuMenuEntryIsLive(e)) {
            if (!ZuMenuIsMaster(menuPtr) || ZuMenuIsMaster(e->menuPtr)) {
                ZuMenuSetEntryMenu(e, pathObj);
            } else {
                ZuCloneSubmenuFor(e, nullptr);
            }
        }
        Tcl_Release(e);
    }
    Tcl_DecrRefCount(pathObj);

    // Toplevels whose -menu named it get their menubar now.
    refPtr = ZuWidgetGone(&menuPtr->core) ? nullptr : menuPtr->menuRefPtr;
    std::vector<Zu_Window> tops;
    for (ZuMenuTopLevelList *t = refPtr ? refPtr->topLevelListPtr : nullptr; t; t = t->nextPtr) {
        tops.push_back(t->zuwin);
    }
    for (Zu_Window top : tops) {
        if (ZuWidgetGone(&menuPtr->core)) break;
        ZuSetWindowMenuBar(interp, top, path.c_str(), path.c_str());
    }
    Tcl_RestoreInterpState(interp, state);
}

// ------------------------------------------------------------------
// Menubars.
// ------------------------------------------------------------------

void ZuSetWindowMenuBar(Tcl_Interp *interp, Zu_Window zuwin, const char *oldMenuName,
                        const char *menuName) {
    if (oldMenuName != nullptr) {
        ZuMenuReferences *refPtr = ZuFindMenuReferences(interp, oldMenuName);
        if (refPtr != nullptr) {
            if (refPtr->menuPtr != nullptr) {
                ZuMenuInstances instances(refPtr->menuPtr->masterMenuPtr);
                for (ZuMenu *m : instances.list()) {
                    if (!ZuWidgetGone(&m->core) && m->parentTopLevelPtr == zuwin) {
                        ZuRecursivelyDeleteMenu(m, nullptr);
                    }
                }
            }
            // The toplevel still holds the record alive through its list.
            refPtr = ZuFindMenuReferences(interp, oldMenuName);
            if (refPtr != nullptr) {
                for (ZuMenuTopLevelList **pp = &refPtr->topLevelListPtr; *pp;
                     pp = &(*pp)->nextPtr) {
                    if ((*pp)->zuwin == zuwin) {
                        ZuMenuTopLevelList *gone = *pp;
                        *pp = gone->nextPtr;
                        ZuFree(gone);
                        break;
                    }
                }
                ZuFreeMenuReferences(refPtr);
            }
        }
    }
    if (menuName == nullptr || menuName[0] == '\0') {
        ZuUnixSetMenubar(zuwin, nullptr);
        return;
    }
    ZuMenuReferences *refPtr = ZuCreateMenuReferences(interp, menuName);
    if (refPtr == nullptr) return;
    // Listed first (once, however often it is installed), so that a menu
    // made later installs itself.
    ZuMenuTopLevelList *node = nullptr;
    for (ZuMenuTopLevelList **pp = &refPtr->topLevelListPtr; *pp; pp = &(*pp)->nextPtr) {
        if ((*pp)->zuwin == zuwin) {
            node = *pp;
            *pp = node->nextPtr;
            break;
        }
    }
    if (node == nullptr) node = ZuAlloc<ZuMenuTopLevelList>();
    node->zuwin = zuwin;
    node->nextPtr = refPtr->topLevelListPtr;
    refPtr->topLevelListPtr = node;
    ZuMenu *menuPtr = refPtr->menuPtr;
    if (menuPtr == nullptr) return;

    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj *cloneName = ZuNewMenuName(interp, Zu_PathName(zuwin), menuPtr);
    Tcl_IncrRefCount(cloneName);
    Tcl_Obj *type = Tcl_NewStringObj("menubar", -1);
    Tcl_IncrRefCount(type);
    if (ZuCloneMenu(menuPtr, cloneName, type, nullptr) == TCL_OK) {
        ZuMenu *clonePtr = MenuOfName(interp, Tcl_GetString(cloneName));
        if (clonePtr != nullptr && clonePtr->core.zuwin != nullptr &&
            !Zu_IsTopLevel(clonePtr->core.zuwin) && Zu_Parent(clonePtr->core.zuwin) == zuwin) {
            clonePtr->parentTopLevelPtr = zuwin;
            // Only the menubar loses the menu's cursor.
            Tcl_Obj *words[2] = {Tcl_NewStringObj("-cursor", -1), Tcl_NewObj()};
            for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
            Zu_SetOptions(interp, clonePtr, clonePtr->core.optionTable, 2, words,
                          clonePtr->core.zuwin, nullptr, nullptr);
            for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
            ZuUnixSetMenubar(zuwin, clonePtr->core.zuwin);
        }
    }
    Tcl_DecrRefCount(type);
    Tcl_DecrRefCount(cloneName);
    Tcl_RestoreInterpState(interp, state);
}

// ------------------------------------------------------------------
// The help menu.
// ------------------------------------------------------------------

void ZuMenuSetHelpMenu(ZuMenu *menuPtr) {
    Zu_Window zuwin = menuPtr->core.zuwin;
    if (zuwin == nullptr || menuPtr->menuRefPtr == nullptr) return;
    Zu_Uid value = Zu_GetOption(zuwin, "useMotifHelp", "UseMotifHelp");
    int on = 0;
    if (value == nullptr || Tcl_GetBoolean(nullptr, value, &on) != TCL_OK || !on) return;
    std::string masterPath = ZuMenuPath(menuPtr->masterMenuPtr);
    for (ZuMenuEntry *e = menuPtr->menuRefPtr->parentCascadePtr; e; e = e->nextCascadePtr) {
        ZuMenu *barPtr = e->menuPtr;
        if (barPtr->menuType != ZU_MENU_MENUBAR) continue;
        std::string help = std::string(ZuMenuPath(barPtr->masterMenuPtr)) + ".help";
        if (help == masterPath) {
            e->entryFlags |= ZU_ENTRY_HELP_MENU;
        } else {
            e->entryFlags &= ~ZU_ENTRY_HELP_MENU;
        }
        ZuEventuallyRecomputeMenu(barPtr);
    }
}
