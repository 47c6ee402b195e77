// bindCmd.cc -- the "bind" and "bindtags" commands, and the dispatcher's
// last step for every window event: handing it to the application's
// binding table with the window's binding tags.

#include "zuInt.h"

namespace {

// FillDefaultTags --
//   The default tags of a window as binding objects: its path name, its
//   class, its nearest top-level ancestor (unless it is one itself), "all".
//   For dispatch (forEvent), a path name that was never interned has no
//   bindings and gives a null object, which matches nothing: looking it up
//   instead of interning it keeps every event from adding the path of each
//   window to the table of unique strings.
int FillDefaultTags(ZuWindow *winPtr, ClientData *objs, bool forEvent) {
    auto pathTag = [forEvent](const char *path) {
        return const_cast<char *>(forEvent ? ZuFindUid(path) : Zu_GetUid(path));
    };
    int n = 0;
    objs[n++] = pathTag(winPtr->pathName);
    objs[n++] = const_cast<char *>(winPtr->classUid);
    if (!(winPtr->flags & ZU_WF_TOP_HIERARCHY)) {
        ZuWindow *topPtr = ZuGetTopHierarchy(winPtr->parentPtr);
        if (topPtr != nullptr && topPtr->pathName != nullptr) {
            objs[n++] = pathTag(topPtr->pathName);
        }
    }
    ZuBindInfo_ *bindInfoPtr = winPtr->mainPtr ? winPtr->mainPtr->bindInfo : nullptr;
    objs[n++] = const_cast<char *>(bindInfoPtr ? bindInfoPtr->allUid : Zu_GetUid("all"));
    return n;
}

Tcl_Obj *TagObj(ClientData tag) {
    const char *s = static_cast<const char *>(tag);
    return Tcl_NewStringObj(s ? s : "", -1);
}

}  // namespace

void ZuFreeBindingTags(ZuWindow *winPtr) {
    for (int i = 0; i < ZU_EXTRA(winPtr, numTags); i++) {
        auto *tag = static_cast<char *>(ZU_EXTRA(winPtr, tagPtr)[i]);
        if (tag[0] == '.') Tcl_Free(tag);  // private copies; the rest are unique strings
    }
    if (ZU_EXTRA(winPtr, tagPtr)) ZuFree(ZU_EXTRA(winPtr, tagPtr));
    if (winPtr->extra) winPtr->extra->tagPtr = nullptr;
    if (winPtr->extra) winPtr->extra->numTags = 0;
}

void ZuBindEventProc(ZuWindow *winPtr, XEvent *eventPtr) {
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (mainPtr == nullptr || mainPtr->bindingTable == nullptr || winPtr->pathName == nullptr)
        return;
    // No binding can match: the event only enters the table's ring.
    uint64_t bound = mainPtr->bindingTable->boundTypes;
    if (mainPtr->bindInfo) bound |= mainPtr->bindInfo->virtualEventTable.boundTypes;
    if (!(bound & ZuTypeBit(eventPtr->type))) {
        Zu_BindEvent(mainPtr->bindingTable, eventPtr, ZuHandle(winPtr), 0, nullptr);
        return;
    }
    ClientData fixed[20];
    std::vector<ClientData> grown;
    ClientData *objs = fixed;
    int count;
    if (ZU_EXTRA(winPtr, numTags) > 0) {
        if (ZU_EXTRA(winPtr, numTags) > 20) {
            grown.resize(static_cast<size_t>(ZU_EXTRA(winPtr, numTags)));
            objs = grown.data();
        }
        count = ZU_EXTRA(winPtr, numTags);
        for (int i = 0; i < count; i++) {
            auto *tag = static_cast<const char *>(ZU_EXTRA(winPtr, tagPtr)[i]);
            if (tag[0] == '.') {
                // A window tag counts only while such a window exists.
                objs[i] = Tcl_FindHashEntry(&mainPtr->nameTable, tag)
                              ? const_cast<char *>(ZuFindUid(tag))
                              : nullptr;
            } else {
                objs[i] = const_cast<char *>(tag);
            }
        }
    } else {
        count = FillDefaultTags(winPtr, objs, true);
    }
    Zu_BindEvent(mainPtr->bindingTable, eventPtr, ZuHandle(winPtr), count, objs);
}

int Zu_BindObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = ZuHandle(static_cast<ZuWindow *>(clientData));
    if (objc < 2 || objc > 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?pattern? ?command?");
        return TCL_ERROR;
    }
    ZuMainInfo *mainPtr = ZuWin(mainWin)->mainPtr;
    if (mainPtr == nullptr || mainPtr->bindingTable == nullptr) {
        return ZuError(interp, {"ZU", "APPLICATION_GONE"}, "application has been destroyed");
    }
    Zu_BindingTable table = mainPtr->bindingTable;
    const char *name = Tcl_GetString(objv[1]);
    ClientData object;
    if (name[0] == '.') {
        Zu_Window zuwin = Zu_NameToWindow(interp, name, mainWin);
        if (zuwin == nullptr) return TCL_ERROR;
        object = const_cast<char *>(Zu_GetUid(Zu_PathName(zuwin)));
    } else {
        object = const_cast<char *>(Zu_GetUid(name));
    }
    if (objc == 4) {
        const char *sequence = Tcl_GetString(objv[2]);
        const char *script = Tcl_GetString(objv[3]);
        if (script[0] == '\0') return Zu_DeleteBinding(interp, table, object, sequence);
        int append = 0;
        if (script[0] == '+') {
            script++;
            append = 1;
        }
        if (Zu_CreateBinding(interp, table, object, sequence, script, append) == 0)
            return TCL_ERROR;
        return TCL_OK;
    }
    if (objc == 3) {
        int error;
        ZuPatSeq *psPtr = ZuFindSequence(interp, &table->patternTable, object,
                                         Tcl_GetString(objv[2]), 0, 1, nullptr, &error);
        if (error) return TCL_ERROR;
        if (psPtr == nullptr || psPtr->script == nullptr) {
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(psPtr->script, -1));
        return TCL_OK;
    }
    Zu_GetAllBindings(interp, table, object);
    return TCL_OK;
}

int Zu_BindtagsObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = ZuHandle(static_cast<ZuWindow *>(clientData));
    if (objc < 2 || objc > 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "window ?taglist?");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;
    ZuWindow *winPtr = ZuWin(zuwin);
    if (objc == 2) {
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        if (ZU_EXTRA(winPtr, numTags) == 0) {
            ClientData objs[4];
            int n = FillDefaultTags(winPtr, objs, false);
            for (int i = 0; i < n; i++) Tcl_ListObjAppendElement(nullptr, result, TagObj(objs[i]));
        } else {
            for (int i = 0; i < ZU_EXTRA(winPtr, numTags); i++) {
                Tcl_ListObjAppendElement(nullptr, result, TagObj(ZU_EXTRA(winPtr, tagPtr)[i]));
            }
        }
        Tcl_SetObjResult(interp, result);
        return TCL_OK;
    }
    // Parse the new list before giving up the old one, so that a malformed
    // list leaves the window's tags as they were.
    int tagObjc;
    Tcl_Obj **tagObjv;
    if (Tcl_ListObjGetElements(interp, objv[2], &tagObjc, &tagObjv) != TCL_OK) return TCL_ERROR;
    std::vector<std::string> tags;
    tags.reserve(static_cast<size_t>(tagObjc));
    for (int i = 0; i < tagObjc; i++) tags.emplace_back(Tcl_GetString(tagObjv[i]));
    ZuFreeBindingTags(winPtr);
    if (tags.empty()) return TCL_OK;
    ZuWinExtra(winPtr)->tagPtr = ZuAlloc<ClientData>(tags.size());
    for (size_t i = 0; i < tags.size(); i++) {
        const std::string &tag = tags[i];
        if (!tag.empty() && tag[0] == '.') {
            char *copy = Tcl_Alloc(static_cast<unsigned>(tag.size() + 1));
            memcpy(copy, tag.c_str(), tag.size() + 1);
            ZU_EXTRA(winPtr, tagPtr)[i] = copy;
        } else {
            ZU_EXTRA(winPtr, tagPtr)[i] = const_cast<char *>(Zu_GetUid(tag.c_str()));
        }
    }
    ZuWinExtra(winPtr)->numTags = static_cast<int>(tags.size());
    return TCL_OK;
}
