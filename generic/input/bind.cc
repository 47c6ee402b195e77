// bind.cc -- binding tables: creating and deleting them, and the bindings
// of an object in them (create, append, delete, query, list). Also each
// application's binding record, made with its main window.

#include "zuInt.h"

namespace {

// ObjectEntry --
//   The head of an object's list of sequences, or NULL.
ZuPatSeq *ObjectList(Zu_BindingTable table, ClientData object) {
    // The object's address itself is the key, so two tags with equal text must be the same unique
    // string to share bindings.
    Tcl_HashEntry *h = Tcl_FindHashEntry(&table->objectTable, static_cast<char *>(object));
    return h ? static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)) : nullptr;
}

// Called through Tcl_EventuallyFree, possibly after ZuBindFree has returned. The destructor is run
// by hand because the record was built with placement new in ZuAlloc storage.
void FreeBindInfo(char *clientData) {
    auto *bindInfoPtr = reinterpret_cast<ZuBindInfo_ *>(clientData);
    bindInfoPtr->~ZuBindInfo_();
    ZuFree(bindInfoPtr);
}

}  // namespace

extern "C" Zu_BindingTable Zu_CreateBindingTable(Tcl_Interp *interp) {
    auto *table = ZuAlloc<Zu_BindingTable_>();
    memset(table, 0, sizeof *table);
    // Type -1 equals no pattern's event type, so MatchOne skips slots not yet filled. With
    // curEvent at 0, the first event dispatched goes into slot 1.
    for (XEvent &e : table->eventRing) e.type = -1;
    table->curEvent = 0;
    Tcl_InitHashTable(&table->patternTable, ZU_PATTERN_KEY_WORDS);
    Tcl_InitHashTable(&table->objectTable, TCL_ONE_WORD_KEYS);
    table->interp = interp;
    return table;
}

extern "C" void Zu_DeleteBindingTable(Zu_BindingTable table) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&table->patternTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        // One hash entry holds a chain of sequences linked by nextSeqPtr, and the link must be
        // read before its sequence is freed.
        for (auto *psPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)); psPtr;) {
            ZuPatSeq *next = psPtr->nextSeqPtr;
            ZuFreePatSeq(psPtr);
            psPtr = next;
        }
    }
    Tcl_DeleteHashTable(&table->patternTable);
    // The object lists point at the sequences freed above, so only the table itself is left to
    // delete.
    Tcl_DeleteHashTable(&table->objectTable);
    ZuFree(table);
}

extern "C" unsigned long Zu_CreateBinding(Tcl_Interp *interp, Zu_BindingTable table,
                                          ClientData object, const char *eventString,
                                          const char *script, int append) {
    unsigned long eventMask = 0;
    int error;
    if (script == nullptr || script[0] == '\0') {
        // Nothing to bind; the sequence must still be well formed.
        ZuFindSequence(interp, &table->patternTable, object, eventString, 0, 1, nullptr, &error);
        // Zu_BindObjCmd takes zero as failure, so a well-formed sequence with nothing to bind
        // gives 1.
        return error ? 0 : 1;
    }
    ZuPatSeq *psPtr =
        ZuFindSequence(interp, &table->patternTable, object, eventString, 1, 1, &eventMask, &error);
    if (psPtr == nullptr) return 0;
    // Patterns are stored newest first, so pats[0] is the event that completes the sequence.
    // ZuBindEventProc and Zu_BindEvent skip matching for types whose bit is unset. Deleting a
    // binding leaves the bit set, which costs only a fruitless lookup.
    table->boundTypes |= ZuTypeBit(psPtr->pats[0].eventType);
    if (eventMask & VisibilityChangeMask) {
        // Windows select VisibilityNotify only once a binding asks for it.
        Zu_Window mainWin = Zu_MainWindow(interp);
        if (mainWin && ZuWin(mainWin)->mainPtr) {
            ZuSelectEventsForAll(ZuWin(mainWin)->mainPtr, VisibilityChangeMask);
        }
    }
    // A null script marks a sequence that is not yet on its object's list. Linking one that is
    // already there would corrupt the list: with A then B, putting B at the head again gives B, A,
    // B and so on without end.
    if (psPtr->script == nullptr) {
        // A new sequence goes at the head of its object's list.
        int isNew;
        Tcl_HashEntry *h =
            Tcl_CreateHashEntry(&table->objectTable, static_cast<char *>(object), &isNew);
        psPtr->nextObjPtr = isNew ? nullptr : static_cast<ZuPatSeq *>(Tcl_GetHashValue(h));
        Tcl_SetHashValue(h, psPtr);
    }
    std::string text;
    // Appending "b" to "a" gives "a", a newline, then "b". The old script is copied into text
    // before it is freed below.
    if (append && psPtr->script != nullptr) {
        text = psPtr->script;
        text += '\n';
    }
    text += script;
    if (psPtr->script) Tcl_Free(psPtr->script);
    psPtr->script = Tcl_Alloc(static_cast<unsigned>(text.size() + 1));
    memcpy(psPtr->script, text.c_str(), text.size() + 1);
    // ScriptFor caches this value, so it must go when the script changes or the old text would
    // keep running. A dispatch in progress holds its own reference.
    if (psPtr->scriptObj) {
        Tcl_DecrRefCount(psPtr->scriptObj);
        psPtr->scriptObj = nullptr;
    }
    return eventMask;
}

extern "C" int Zu_DeleteBinding(Tcl_Interp *interp, Zu_BindingTable table, ClientData object,
                                const char *eventString) {
    int error;
    ZuPatSeq *psPtr =
        ZuFindSequence(interp, &table->patternTable, object, eventString, 0, 1, nullptr, &error);
    if (psPtr == nullptr) {
        // A null sequence means either a malformed pattern or no such binding, and only error
        // tells them apart. Deleting a missing binding succeeds with an empty result.
        if (error) return TCL_ERROR;
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_HashEntry *h = Tcl_FindHashEntry(&table->objectTable, static_cast<char *>(object));
    if (h == nullptr) Tcl_Panic("Zu_DeleteBinding couldn't find object table entry");
    auto *headPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h));
    if (headPtr == psPtr) {
        if (psPtr->nextObjPtr == nullptr) {
            // The entry goes with its last sequence, so an entry that exists has a non-null head.
            Tcl_DeleteHashEntry(h);
        } else {
            Tcl_SetHashValue(h, psPtr->nextObjPtr);
        }
    } else {
        ZuPatSeq *prevPtr = headPtr;
        // The list is singly linked, so the predecessor must be found: to remove C from A, B, C
        // the walk stops at B, whose link then becomes null.
        for (; prevPtr && prevPtr->nextObjPtr != psPtr; prevPtr = prevPtr->nextObjPtr) {}
        if (prevPtr == nullptr) Tcl_Panic("Zu_DeleteBinding couldn't find on object list");
        prevPtr->nextObjPtr = psPtr->nextObjPtr;
    }
    // The sequence must be off both the object list and the hash chain before it is freed, since
    // dispatch walks the chain.
    ZuUnlinkFromHashChain(psPtr, "Zu_DeleteBinding couldn't find on hash chain");
    ZuFreePatSeq(psPtr);
    return TCL_OK;
}

extern "C" const char *Zu_GetBinding(Tcl_Interp *interp, Zu_BindingTable table, ClientData object,
                                     const char *eventString) {
    int error;
    ZuPatSeq *psPtr =
        ZuFindSequence(interp, &table->patternTable, object, eventString, 0, 1, nullptr, &error);
    // This is the binding's own string, not a copy, and Zu_CreateBinding frees it when the script
    // is replaced. Null covers both a missing binding and a malformed sequence.
    return psPtr ? psPtr->script : nullptr;
}

extern "C" void Zu_GetAllBindings(Tcl_Interp *interp, Zu_BindingTable table, ClientData object) {
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    // Sequences come out most recently created first; replacing a script keeps its place.
    for (ZuPatSeq *psPtr = ObjectList(table, object); psPtr; psPtr = psPtr->nextObjPtr) {
        Tcl_ListObjAppendElement(nullptr, result, ZuGetPatternObj(psPtr));
    }
    Tcl_SetObjResult(interp, result);
}

extern "C" void Zu_DeleteAllBindings(Zu_BindingTable table, ClientData object) {
    Tcl_HashEntry *h = Tcl_FindHashEntry(&table->objectTable, static_cast<char *>(object));
    if (h == nullptr) return;
    for (auto *psPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)); psPtr;) {
        // Saved first because the sequence is gone after ZuFreePatSeq. The object list needs no
        // relinking, as its entry is dropped after the loop.
        ZuPatSeq *next = psPtr->nextObjPtr;
        ZuUnlinkFromHashChain(psPtr, "Zu_DeleteAllBindings couldn't find on hash chain");
        ZuFreePatSeq(psPtr);
        psPtr = next;
    }
    Tcl_DeleteHashEntry(h);
}

void ZuBindInit(ZuMainInfo *mainPtr) {
    mainPtr->bindingTable = Zu_CreateBindingTable(mainPtr->interp);
    auto *bindInfoPtr = ZuAlloc<ZuBindInfo_>();
    new (bindInfoPtr) ZuBindInfo_();
    ZuInitVirtualEventTable(&bindInfoPtr->virtualEventTable);
    bindInfoPtr->screenInfo.curDispPtr = nullptr;
    // No real screen matches these values, so the first binding that runs makes Zu_BindEvent call
    // ChangeScreen.
    bindInfoPtr->screenInfo.curScreenIndex = -1;
    bindInfoPtr->screenInfo.bindingDepth = 0;
    bindInfoPtr->deleted = 0;
    bindInfoPtr->allUid = Zu_GetUid("all");
    mainPtr->bindInfo = bindInfoPtr;
}

void ZuBindFree(ZuMainInfo *mainPtr) {
    if (mainPtr->bindingTable) {
        Zu_DeleteBindingTable(mainPtr->bindingTable);
        // ZuBindEventProc and Zu_BindObjCmd test this pointer to see that the application is gone.
        mainPtr->bindingTable = nullptr;
    }
    if (mainPtr->bindInfo) {
        ZuBindInfo_ *bindInfoPtr = mainPtr->bindInfo;
        ZuDeleteVirtualEventTable(&bindInfoPtr->virtualEventTable);
        // A binding script can destroy the application while Zu_BindEvent is still running. That
        // function holds the record and checks this flag before touching screenInfo again.
        bindInfoPtr->deleted = 1;
        mainPtr->bindInfo = nullptr;
        // Freeing waits until every holder has released the record.
        Tcl_EventuallyFree(bindInfoPtr, FreeBindInfo);
    }
}

KeySym ZuStringToKeysym(const char *name) { return XStringToKeysym(name); }

const char *ZuKeysymToString(KeySym keysym) { return XKeysymToString(keysym); }

// ZupGetBindingXEvent --
//   The event most recently seen by the application's main binding table.
XEvent *ZupGetBindingXEvent(Tcl_Interp *interp) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    ZuMainInfo *mainPtr = ZuWin(mainWin)->mainPtr;
    if (mainPtr == nullptr || mainPtr->bindingTable == nullptr) return nullptr;
    Zu_BindingTable table = mainPtr->bindingTable;
    // Points into the live ring, so later events can overwrite it. Before any event its type is
    // -1.
    return &table->eventRing[table->curEvent];
}
