// virtualEvent.cc -- virtual events: named abstractions of physical event
// sequences ("event add <<Paste>> <Control-v>"). The physical sequences
// live in a pattern table of their own (object always NULL); each knows
// the virtual events it defines, and each virtual event the sequences it
// owns.

#include "zuInt.h"

#include <algorithm>

namespace {

// RemoveOwner --
//   Takes a virtual event off a sequence's owners; frees the sequence when
//   none is left.
void RemoveOwner(ZuPatSeq *psPtr, Tcl_HashEntry *vhPtr) {
    // A sequence can serve several virtual events, so only this owner's entry goes. The caller
    // must drop psPtr from the virtual event's own list, because the sequence may be freed here.
    std::vector<Tcl_HashEntry *> &owners = psPtr->voPtr->owners;
    auto it = std::find(owners.begin(), owners.end(), vhPtr);
    // Owners and physical lists mirror each other: a sequence listed by a virtual event must name
    // it back. A missing entry means the two sides have diverged, hence the panic.
    if (it == owners.end()) Tcl_Panic("DeleteVirtualEvent: couldn't find owner");
    owners.erase(it);
    if (owners.empty()) {
        // Unlinking comes first, since a freed sequence left on the chain would be followed by the
        // next look-up.
        ZuUnlinkFromHashChain(psPtr, "DeleteVirtualEvent couldn't find on hash chain");
        ZuFreePatSeq(psPtr);
    }
}

}  // namespace

void ZuInitVirtualEventTable(ZuVirtualEventTable *vetPtr) {
    // The key is a whole ZuPatternTableKey counted in ints: with 8-byte pointers and longs it is
    // 24 bytes, so 6 words.
    Tcl_InitHashTable(&vetPtr->patternTable, ZU_PATTERN_KEY_WORDS);
    // Names are keyed by pointer value, so every look-up must pass a Zu_Uid and not just an equal
    // string.
    Tcl_InitHashTable(&vetPtr->nameTable, TCL_ONE_WORD_KEYS);
    vetPtr->boundTypes = 0;
}

// Frees both tables wholesale. Owner lists are not maintained on the way, so the table must be
// initialized again before further use.
void ZuDeleteVirtualEventTable(ZuVirtualEventTable *vetPtr) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&vetPtr->patternTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        for (auto *psPtr = static_cast<ZuPatSeq *>(Tcl_GetHashValue(h)); psPtr;) {
            // The link is read before the sequence holding it is freed.
            ZuPatSeq *next = psPtr->nextSeqPtr;
            ZuFreePatSeq(psPtr);
            psPtr = next;
        }
    }
    Tcl_DeleteHashTable(&vetPtr->patternTable);
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&vetPtr->nameTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        // The list's sequence pointers are already stale here; deleting the list does not follow
        // them.
        delete static_cast<ZuPhysicalsOwned *>(Tcl_GetHashValue(h));
    }
    Tcl_DeleteHashTable(&vetPtr->nameTable);
}

// ZuGetVirtualEventUid --
//   The name inside "<<name>>" as a unique string, or NULL with a message.
Zu_Uid ZuGetVirtualEventUid(Tcl_Interp *interp, const char *virtString) {
    size_t len = strlen(virtString);
    // Five characters is the shortest valid form, "<<a>>"; "<<>>" has four and is rejected for its
    // empty name.
    if (len < 5 || virtString[0] != '<' || virtString[1] != '<' || virtString[len - 2] != '>' ||
        virtString[len - 1] != '>') {
        ZuError(interp, {"ZU", "EVENT", "VIRTUAL", "MALFORMED"},
                "virtual event \"%s\" is badly formed", virtString);
        return nullptr;
    }
    // For "<<Paste>>", 9 characters long, this takes 5 characters from index 2: "Paste".
    std::string name(virtString + 2, len - 4);
    return Zu_GetUid(name.c_str());
}

// Links a physical sequence and a virtual event in both directions. The name is checked first, so
// a malformed one creates no sequence.
int ZuCreateVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, const char *virtString,
                         const char *eventString) {
    Zu_Uid virtUid = ZuGetVirtualEventUid(interp, virtString);
    if (virtUid == nullptr) return TCL_ERROR;
    int error;
    ZuPatSeq *psPtr =
        ZuFindSequence(interp, &vetPtr->patternTable, nullptr, eventString, 1, 0, nullptr, &error);
    if (psPtr == nullptr) return TCL_ERROR;
    // pats[0] is the last event of the sequence. One ending in KeyPress (type 2) sets bit 1 << 2 =
    // 4; deletion does not clear bits, so the set may name types no longer bound.
    vetPtr->boundTypes |= ZuTypeBit(psPtr->pats[0].eventType);
    // X reports visibility changes only to clients that selected them, so a VisibilityNotify
    // anywhere in the sequence, not just at its end, requests them; one request is enough.
    for (int i = 0; i < psPtr->numPats; i++) {
        if (psPtr->pats[i].eventType != VisibilityNotify) continue;
        Zu_Window mainWin = Zu_MainWindow(interp);
        if (mainWin && ZuWin(mainWin)->mainPtr) {
            ZuSelectEventsForAll(ZuWin(mainWin)->mainPtr, VisibilityChangeMask);
        }
        break;
    }
    int isNew;
    Tcl_HashEntry *vhPtr =
        Tcl_CreateHashEntry(&vetPtr->nameTable, const_cast<char *>(virtUid), &isNew);
    if (isNew) Tcl_SetHashValue(vhPtr, new ZuPhysicalsOwned());
    auto *poPtr = static_cast<ZuPhysicalsOwned *>(Tcl_GetHashValue(vhPtr));
    // Adding the same pair twice changes nothing. A duplicate would break the one-to-one match
    // between the lists that RemoveOwner relies on.
    if (std::find(poPtr->seqs.begin(), poPtr->seqs.end(), psPtr) != poPtr->seqs.end()) {
        return TCL_OK;
    }
    poPtr->seqs.push_back(psPtr);
    if (psPtr->voPtr == nullptr) psPtr->voPtr = new ZuVirtualOwners();
    psPtr->voPtr->owners.push_back(vhPtr);
    return TCL_OK;
}

// ZuDeleteVirtualEvent --
//   Without an event string, deletes the whole virtual event; otherwise
//   only that physical sequence of it. Missing ones are not an error.
int ZuDeleteVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, const char *virtString,
                         const char *eventString) {
    Zu_Uid virtUid = ZuGetVirtualEventUid(interp, virtString);
    if (virtUid == nullptr) return TCL_ERROR;
    Tcl_HashEntry *vhPtr = Tcl_FindHashEntry(&vetPtr->nameTable, virtUid);
    ZuPatSeq *eventPSPtr = nullptr;
    if (eventString != nullptr) {
        int error;
        eventPSPtr = ZuFindSequence(interp, &vetPtr->patternTable, nullptr, eventString, 0, 0,
                                    nullptr, &error);
        // The event string is parsed even when the virtual event is unknown, so a bad string is
        // still reported.
        if (error) return TCL_ERROR;
        if (eventPSPtr == nullptr) {
            // An unknown sequence is not an error, so a message left by the look-up must not reach
            // the script.
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
    }
    if (vhPtr == nullptr) return TCL_OK;
    auto *poPtr = static_cast<ZuPhysicalsOwned *>(Tcl_GetHashValue(vhPtr));
    // A null sequence can only mean that no event string was given, since a failed look-up has
    // returned above.
    if (eventPSPtr == nullptr) {
        // RemoveOwner needs vhPtr to find the owner entry and leaves poPtr->seqs alone, so the
        // list and the hash entry go only after the loop.
        for (ZuPatSeq *psPtr : poPtr->seqs) RemoveOwner(psPtr, vhPtr);
        delete poPtr;
        Tcl_DeleteHashEntry(vhPtr);
        return TCL_OK;
    }
    std::vector<ZuPatSeq *> &seqs = poPtr->seqs;
    for (size_t i = 0; i < seqs.size(); i++) {
        if (seqs[i] != eventPSPtr) continue;
        // The last element fills the gap, so order is not kept: removing A from A, B, C leaves C,
        // B, which is also the order ZuGetVirtualEvent then reports.
        seqs[i] = seqs.back();
        seqs.pop_back();
        RemoveOwner(eventPSPtr, vhPtr);
        break;
    }
    return TCL_OK;
}

// ZuGetVirtualEvent --
//   Sets the result to the canonical forms of a virtual event's sequences.
void ZuGetVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, Tcl_Obj *virtName) {
    Zu_Uid virtUid = ZuGetVirtualEventUid(interp, Tcl_GetString(virtName));
    // Clears the message of a malformed name too: the caller sees an empty result, as for an
    // unknown event.
    Tcl_ResetResult(interp);
    if (virtUid == nullptr) return;
    Tcl_HashEntry *vhPtr = Tcl_FindHashEntry(&vetPtr->nameTable, virtUid);
    if (vhPtr == nullptr) return;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (ZuPatSeq *psPtr : static_cast<ZuPhysicalsOwned *>(Tcl_GetHashValue(vhPtr))->seqs) {
        Tcl_ListObjAppendElement(nullptr, result, ZuGetPatternObj(psPtr));
    }
    Tcl_SetObjResult(interp, result);
}

// Lists the names in hash order, which callers must not rely on.
void ZuGetAllVirtualEvents(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr) {
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&vetPtr->nameTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        // With one-word keys the key is the Zu_Uid pointer itself, so it can be read directly as
        // the name.
        const char *name = static_cast<const char *>(Tcl_GetHashKey(&vetPtr->nameTable, h));
        Tcl_ListObjAppendElement(nullptr, result, Tcl_ObjPrintf("<<%s>>", name));
    }
    Tcl_SetObjResult(interp, result);
}
