// textTagCmd.cc -- the `tag` widget subcommand: adding and removing tags,
// their options, priorities, ranges and bindings.

#include "text/zuTextInt.h"

namespace {

// Compares the segment type before reading body.toggle, since that part of the body has meaning
// for toggle segments.
bool IsOnToggle(const ZuTextSegment *segPtr, const ZuTextTag *tagPtr) {
    return segPtr->typePtr == &zuTextToggleOnType && segPtr->body.toggle.tagPtr == tagPtr;
}

// The first position and the end of what the peer shows.
void PeerBounds(ZuText *textPtr, ZuTextIndex *firstPtr, ZuTextIndex *lastPtr) {
    // Line numbers here count from 0 within the peer, so asking for line ZuBTreeNumLines gives the
    // position that closes the peer's text. The range commands use it as their limit and as the
    // end of a range that has no off-toggle before it.
    ZuTextBTree tree = textPtr->sharedTextPtr->tree;
    ZuTextMakeByteIndex(tree, textPtr, 0, 0, firstPtr);
    ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, lastPtr);
}

void AppendIndex(Tcl_Obj *listPtr, ZuText *textPtr, const ZuTextIndex *indexPtr) {
    Tcl_ListObjAppendElement(nullptr, listPtr, ZuTextNewIndexObj(textPtr, indexPtr));
}

// Whether an on-toggle of the tag lies exactly at the position.
bool OnToggleAt(const ZuTextIndex *indexPtr, const ZuTextTag *tagPtr) {
    // Walks the line's segments, adding up sizes until the byte offset is reached. Toggles have
    // size 0, so several can share one offset; the walk goes on through them and stops once a
    // segment with bytes has moved the offset past the index.
    int offset = 0;
    for (ZuTextSegment *segPtr = indexPtr->linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
        if (offset > indexPtr->byteIndex) break;
        if (offset == indexPtr->byteIndex && segPtr->size == 0 && IsOnToggle(segPtr, tagPtr)) {
            return true;
        }
        offset += segPtr->size;
    }
    return false;
}

// Serves both `tag add` and `tag remove`, told apart by add. Pairs are applied as they are parsed,
// so a bad index in a later pair gives an error while the earlier pairs keep their effect.
int TagAddRemove(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int add) {
    if (objc < 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName index1 ?index2 index1 index2 ...?");
        return TCL_ERROR;
    }
    ZuTextTag *tagPtr = ZuTextCreateTag(textPtr, Tcl_GetString(objv[3]), nullptr);
    for (int i = 4; i < objc; i += 2) {
        ZuTextIndex index1, index2;
        if (ZuTextGetObjIndex(interp, textPtr, objv[i], &index1) != TCL_OK) return TCL_ERROR;
        if (i + 1 < objc) {
            if (ZuTextGetObjIndex(interp, textPtr, objv[i + 1], &index2) != TCL_OK) {
                return TCL_ERROR;
            }
        } else {
            // A last index without a partner stands for one character, so `tag add t 1.3` covers
            // 1.3 up to 1.4.
            ZuTextIndexForwChars(textPtr, &index1, 1, &index2, COUNT_INDICES);
        }
        // An empty pair ends the command: later pairs are not looked at.
        if (ZuTextIndexCmp(&index1, &index2) >= 0) return TCL_OK;
        ZuTextTagChangeRange(textPtr, tagPtr, &index1, &index2, add);
        // A <<Selection>> binding may have destroyed the widget.
        if (textPtr->flags & DESTROYED) return TCL_OK;
    }
    return TCL_OK;
}

// The number of words picks the form: six sets, appends or deletes a script, five returns the
// script of one sequence, four lists the bound sequences. The table belongs to the shared text, so
// peers use the same tag bindings.
int TagBind(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 4 || objc > 6) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName ?sequence? ?command?");
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    if (sharedTextPtr->bindingTable == nullptr) {
        sharedTextPtr->bindingTable = Zu_CreateBindingTable(interp);
    }
    ZuTextTag *tagPtr = ZuTextCreateTag(textPtr, Tcl_GetString(objv[3]), nullptr);
    // TagBindEvent looks bindings up by this same uid, so both places must derive it from the tag
    // name in the same way.
    auto *object = const_cast<char *>(Zu_GetUid(tagPtr->name));
    Zu_BindingTable table = sharedTextPtr->bindingTable;
    if (objc == 6) {
        const char *sequence = Tcl_GetString(objv[4]);
        const char *command = Tcl_GetString(objv[5]);
        // An empty script deletes the binding instead of storing an empty one.
        if (command[0] == 0) return Zu_DeleteBinding(interp, table, object, sequence);
        bool append = command[0] == '+';
        // The leading plus is a marker and is stepped over, so `+foo` appends the script `foo`.
        if (append) command++;
        unsigned long mask = Zu_CreateBinding(interp, table, object, sequence, command, append);
        if (mask == 0) return TCL_ERROR;
        const unsigned long allowed = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                      ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                      PointerMotionMask | ButtonMotionMask | Button1MotionMask |
                                      Button2MotionMask | Button3MotionMask | Button4MotionMask |
                                      Button5MotionMask | ZU_VIRTUAL_EVENT_MASK;
        if (mask & ~allowed) {
            // The event mask is known once the binding has been created, so a sequence with a
            // disallowed event is created first and then taken out again. Without this step it
            // would stay in the table despite the error.
            Zu_DeleteBinding(interp, table, object, sequence);
            Tcl_ResetResult(interp);
            return ZuError(interp, {"ZU", "TEXT", "TAG_BIND_EVENT"},
                           "requested illegal events; only key, button, motion, enter, leave, "
                           "and virtual events may be used");
        }
        return TCL_OK;
    }
    if (objc == 5) {
        const char *command = Zu_GetBinding(interp, table, object, Tcl_GetString(objv[4]));
        if (command == nullptr) {
            // No binding is an empty answer, unless looking it up failed.
            const char *string = Tcl_GetString(Tcl_GetObjResult(interp));
            if (string[0] != 0) return TCL_ERROR;
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(command, -1));
        return TCL_OK;
    }
    Zu_GetAllBindings(interp, table, object);
    return TCL_OK;
}

// Works out the tag's target priority; a higher number means a higher tag, and the top one is
// numTags - 1.
int TagRaiseLower(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                  bool raise) {
    if (objc < 4 || objc > 5) {
        Tcl_WrongNumArgs(interp, 3, objv, raise ? "tagName ?aboveThis?" : "tagName ?belowThis?");
        return TCL_ERROR;
    }
    ZuTextTag *tagPtr = ZuTextFindTag(interp, textPtr, objv[3]);
    if (tagPtr == nullptr) return TCL_ERROR;
    int prio;
    if (objc == 5) {
        ZuTextTag *refPtr = ZuTextFindTag(interp, textPtr, objv[4]);
        if (refPtr == nullptr) return TCL_ERROR;
        prio = refPtr->priority;
        // The target counts the places after the tag has left its old one. Raising tag 5 above tag
        // 2 gives 3. Raising tag 1 above tag 4 gives 4, because the reference slides down to 3
        // when the tag moves out from below it. Lowering mirrors this.
        if (raise && refPtr->priority < tagPtr->priority) prio++;
        if (!raise && tagPtr->priority < refPtr->priority) prio--;
    } else {
        prio = raise ? textPtr->sharedTextPtr->numTags - 1 : 0;
    }
    ZuTextChangeTagPriority(textPtr, tagPtr, prio);
    // Priority decides which tag's options win where tags overlap, so the tagged text has to be
    // redrawn even though no character changed.
    ZuTextRedrawTag(textPtr->sharedTextPtr, nullptr, nullptr, nullptr, tagPtr, 1);
    return TCL_OK;
}

// Without an index it lists the tags of the whole text, with one the tags on that character. Hash
// order is arbitrary, so both lists are sorted by priority before the names are taken.
int TagNames(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "?index?");
        return TCL_ERROR;
    }
    std::vector<ZuTextTag *> tags;
    if (objc == 3) {
        Tcl_HashSearch search;
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&textPtr->sharedTextPtr->tagTable, &search);
             hPtr; hPtr = Tcl_NextHashEntry(&search)) {
            tags.push_back(static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr)));
        }
        // The selection tag is held by the widget and not found through the shared table walked
        // above, so it is added by hand.
        if (textPtr->selTagPtr) tags.push_back(textPtr->selTagPtr);
    } else {
        ZuTextIndex index;
        if (ZuTextGetObjIndex(interp, textPtr, objv[3], &index) != TCL_OK) return TCL_ERROR;
        int numTags;
        ZuTextTag **arrayPtr = ZuBTreeGetTags(&index, textPtr, &numTags);
        tags.assign(arrayPtr, arrayPtr + numTags);
        if (arrayPtr) ZuFree(arrayPtr);
    }
    ZuTextSortTags(static_cast<int>(tags.size()), tags.data());
    Tcl_Obj *listPtr = Tcl_NewObj();
    for (ZuTextTag *tagPtr : tags) {
        Tcl_ListObjAppendElement(nullptr, listPtr, Tcl_NewStringObj(tagPtr->name, -1));
    }
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

// Finds the first range of the tag that starts at or after index1 and before index2. An unknown
// tag or no such range gives an empty result, not an error, which is why the lookup is given no
// interpreter.
int TagNextRange(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 5 || objc > 6) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName index1 ?index2?");
        return TCL_ERROR;
    }
    ZuTextTag *tagPtr = ZuTextFindTag(nullptr, textPtr, objv[3]);
    if (tagPtr == nullptr) return TCL_OK;
    ZuTextIndex index1, index2, first, last;
    if (ZuTextGetObjIndex(interp, textPtr, objv[4], &index1) != TCL_OK) return TCL_ERROR;
    PeerBounds(textPtr, &first, &last);
    index2 = last;
    if (objc == 6 && ZuTextGetObjIndex(interp, textPtr, objv[5], &index2) != TCL_OK) {
        return TCL_ERROR;
    }

    ZuTextSearch search;
    // The search runs to the end of the peer, not to index2: just the start of the range must lie
    // before index2, and its end may lie beyond. The start is checked against index2 by hand
    // below.
    ZuBTreeStartSearch(&index1, &last, tagPtr, &search);
    ZuTextIndex start;
    // With the tag on 1.2 to 1.5, index1 at 1.2 is itself the start. At 1.3 the range has already
    // begun, so the off-toggle at 1.5 is consumed and the next on-toggle is wanted.
    if (ZuBTreeCharTagged(&index1, tagPtr) && OnToggleAt(&index1, tagPtr)) {
        start = index1;
    } else {
        // Inside a range, its end is skipped first.
        if (ZuBTreeCharTagged(&index1, tagPtr) && !ZuBTreeNextTag(&search)) return TCL_OK;
        if (!ZuBTreeNextTag(&search)) return TCL_OK;
        start = search.curIndex;
    }
    if (ZuTextIndexCmp(&start, &index2) >= 0) return TCL_OK;
    ZuTextIndex end = last;
    // If no further toggle comes, the range runs past what the peer shows and is cut at its end.
    if (ZuBTreeNextTag(&search)) end = search.curIndex;
    Tcl_Obj *listPtr = Tcl_NewObj();
    AppendIndex(listPtr, textPtr, &start);
    AppendIndex(listPtr, textPtr, &end);
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

// Searches backwards from index1 for the nearest range that starts before it, down to index2. The
// first toggle met says where index1 lies: an on-toggle means the range's start has been found, an
// off-toggle means its end has been found and its start is still to come.
int TagPrevRange(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 5 || objc > 6) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName index1 ?index2?");
        return TCL_ERROR;
    }
    ZuTextTag *tagPtr = ZuTextFindTag(nullptr, textPtr, objv[3]);
    if (tagPtr == nullptr) return TCL_OK;
    ZuTextIndex index1, index2, first, last;
    if (ZuTextGetObjIndex(interp, textPtr, objv[4], &index1) != TCL_OK) return TCL_ERROR;
    PeerBounds(textPtr, &first, &last);
    index2 = first;
    if (objc == 6 && ZuTextGetObjIndex(interp, textPtr, objv[5], &index2) != TCL_OK) {
        return TCL_ERROR;
    }
    // In a peer that starts partway into the text, a range may begin before the first line shown,
    // so its on-toggle is out of reach. This flag lets the peer's start stand in for it, provided
    // the search reaches back that far.
    bool peerStart = textPtr->start && ZuTextIndexCmp(&index2, &first) == 0;

    auto result = [&](const ZuTextIndex &a, const ZuTextIndex &b) {
        Tcl_Obj *listPtr = Tcl_NewObj();
        AppendIndex(listPtr, textPtr, &a);
        AppendIndex(listPtr, textPtr, &b);
        Tcl_SetObjResult(interp, listPtr);
        return TCL_OK;
    };

    ZuTextSearch search;
    ZuBTreeStartSearchBack(&index1, &index2, tagPtr, &search);
    if (!ZuBTreePrevTag(&search)) {
        if (peerStart && ZuBTreeCharTagged(&index2, tagPtr) &&
            ZuTextIndexCmp(&index2, &index1) < 0) {
            return result(index2, index1);
        }
        return TCL_OK;
    }
    if (search.segPtr->typePtr == &zuTextToggleOnType) {
        ZuTextIndex start = search.curIndex;
        if (textPtr->start && ZuTextIndexCmp(&start, &first) < 0) {
            if (ZuTextIndexCmp(&first, &index1) >= 0) return TCL_OK;
            // A start above the peer is moved to the peer's first position, so the reported range
            // stays inside what the peer shows.
            start = first;
        }
        ZuTextSearch forward;
        // The backward search cannot give the end, so a second one runs forward from the start.
        // The end may lie past index1.
        ZuBTreeStartSearch(&start, &last, tagPtr, &forward);
        ZuTextIndex end = last;
        if (ZuBTreeNextTag(&forward)) end = forward.curIndex;
        return result(start, end);
    }
    ZuTextIndex end = search.curIndex;
    // The off-toggle gave the end, so one more step back gives the start. If that finds nothing
    // above the limit, the peer's start serves when the tag already covers it.
    if (ZuBTreePrevTag(&search)) return result(search.curIndex, end);
    if (peerStart && ZuBTreeCharTagged(&index2, tagPtr)) return result(index2, end);
    return TCL_OK;
}

// Returns a flat list of start and end positions. Beyond the peer's edges no toggles are seen, so
// the missing ends are filled in to keep the list in pairs.
int TagRanges(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName");
        return TCL_ERROR;
    }
    ZuTextTag *tagPtr = ZuTextFindTag(nullptr, textPtr, objv[3]);
    if (tagPtr == nullptr) return TCL_OK;
    ZuTextIndex first, last;
    PeerBounds(textPtr, &first, &last);
    Tcl_Obj *listPtr = Tcl_NewObj();
    int count = 0;
    // A tag already on at the first position gets its start here, since the search that follows
    // reports the toggles after it.
    if (ZuBTreeCharTagged(&first, tagPtr)) {
        AppendIndex(listPtr, textPtr, &first);
        count++;
    }
    ZuTextSearch search;
    ZuBTreeStartSearch(&first, &last, tagPtr, &search);
    while (ZuBTreeNextTag(&search)) {
        AppendIndex(listPtr, textPtr, &search.curIndex);
        count++;
    }
    // An odd count means the last range is still open at the peer's end. Toggles at 1.2, 1.5 and
    // 3.0 give count 3, and the end is appended as the fourth entry.
    if (count & 1) AppendIndex(listPtr, textPtr, &last);
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

}  // namespace

int ZuTextTagCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const tagOptionStrings[] = {
        "add",       "bind",      "cget",  "configure", "delete", "lower", "names",
        "nextrange", "prevrange", "raise", "ranges",    "remove", nullptr};
    // The values index tagOptionStrings, so both lists must keep the same order.
    enum {
        TAG_ADD,
        TAG_BIND,
        TAG_CGET,
        TAG_CONFIGURE,
        TAG_DELETE,
        TAG_LOWER,
        TAG_NAMES,
        TAG_NEXTRANGE,
        TAG_PREVRANGE,
        TAG_RAISE,
        TAG_RANGES,
        TAG_REMOVE
    };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int option;
    // With flags 0, unique abbreviations of the subcommands are accepted too.
    if (Tcl_GetIndexFromObj(interp, objv[2], tagOptionStrings, "tag option", 0, &option) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    switch (option) {
    case TAG_ADD: return TagAddRemove(textPtr, interp, objc, objv, 1);
    case TAG_REMOVE: return TagAddRemove(textPtr, interp, objc, objv, 0);
    case TAG_BIND: return TagBind(textPtr, interp, objc, objv);
    case TAG_CGET: {
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 1, objv, "tag cget tagName option");
            return TCL_ERROR;
        }
        ZuTextTag *tagPtr = ZuTextFindTag(interp, textPtr, objv[3]);
        if (tagPtr == nullptr) return TCL_ERROR;
        Tcl_Obj *objPtr =
            Zu_GetOptionValue(interp, tagPtr, tagPtr->optionTable, objv[4], textPtr->core.zuwin);
        if (objPtr == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, objPtr);
        return TCL_OK;
    }
    case TAG_CONFIGURE:
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName ?-option? ?value? ?-option value ...?");
            return TCL_ERROR;
        }
        return ZuTextConfigureTag(textPtr, interp, Tcl_GetString(objv[3]), objc - 4, objv + 4);
    case TAG_DELETE:
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName ?tagName ...?");
            return TCL_ERROR;
        }
        for (int i = 3; i < objc; i++) {
            ZuTextTag *tagPtr = ZuTextFindTag(nullptr, textPtr, objv[i]);
            // Unknown names are passed over quietly. The selection tag is skipped as well, because
            // the widget keeps a pointer to it in selTagPtr.
            if (tagPtr == nullptr || tagPtr == textPtr->selTagPtr) continue;
            if (tagPtr->affectsDisplay) {
                // Must come before the deletion: the redraw finds the affected text through the
                // tag's ranges, which are gone afterwards.
                ZuTextRedrawTag(textPtr->sharedTextPtr, nullptr, nullptr, nullptr, tagPtr, 1);
            }
            ZuTextDeleteTag(textPtr, tagPtr);
        }
        return TCL_OK;
    case TAG_LOWER: return TagRaiseLower(textPtr, interp, objc, objv, false);
    case TAG_RAISE: return TagRaiseLower(textPtr, interp, objc, objv, true);
    case TAG_NAMES: return TagNames(textPtr, interp, objc, objv);
    case TAG_NEXTRANGE: return TagNextRange(textPtr, interp, objc, objv);
    case TAG_PREVRANGE: return TagPrevRange(textPtr, interp, objc, objv);
    case TAG_RANGES: return TagRanges(textPtr, interp, objc, objv);
    }
    return TCL_OK;
}
