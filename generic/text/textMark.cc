// textMark.cc -- marks: named zero-size segments that move with the text.
//
// Each peer has its own "insert" and "current" marks; every other mark
// lives in the shared mark table and is seen by all peers. This file holds
// the mark segment types, setting and finding marks, and the `mark`
// widget subcommand.

#include "text/zuTextInt.h"

namespace {

// Keeps marks as zero-size segments in the text's B-tree and gives each a name that scripts can
// use. ZuTextSetMark creates a mark or moves an existing one by unlinking it from its old line and
// linking it at the new index. A mark remembers its line, so ZuTextMarkSegToIndex can work out its
// current position on demand instead of storing an offset that edits would spoil. FindMark turns
// names into segments and ZuTextMarkName turns segments into names, both from the view of one
// peer. ZuTextMarkCmd parses the script command and drives these routines.
int MarkDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
ZuTextSegment *MarkCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
void MarkCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);

}  // namespace

// The address of this record is what tells a right-gravity mark apart from other segments. It
// matches the left-gravity record except for the second field, which is 0 here and 1 there. With
// right gravity, text inserted at the mark ends up before it.
const Zu_SegType zuTextRightMarkType = {
    "mark",        0, nullptr, MarkDeleteProc, MarkCleanupProc, nullptr, ZuTextMarkLayoutProc,
    MarkCheckProc,
};

// With left gravity, text inserted at the mark ends up after it, so the mark stays where it was.
// MarkGravity switches a mark between the two records by replacing typePtr.
const Zu_SegType zuTextLeftMarkType = {
    "mark",        1, nullptr, MarkDeleteProc, MarkCleanupProc, nullptr, ZuTextMarkLayoutProc,
    MarkCheckProc,
};

namespace {

// Compares type addresses, not the "mark" name string, so a new kind of mark segment would have to
// be added here for MarkNext and MarkPrev to see it.
bool IsMark(const ZuTextSegment *segPtr) {
    return segPtr->typePtr == &zuTextRightMarkType || segPtr->typePtr == &zuTextLeftMarkType;
}

// Marks refuse deletion: they gather at the deletion point. The tree
// going away frees nothing here: the widget frees its marks itself.
int MarkDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone) { return 1; }

ZuTextSegment *MarkCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    // NewMark leaves linePtr null and this callback fills it in. Unlinking and every index
    // calculation depend on it, so it must follow the mark to whichever line holds it.
    segPtr->body.mark.linePtr = linePtr;
    return segPtr;
}

// Consistency check: the stored line must be the line that holds the segment, and a table entry
// must point back at the same segment. Either mismatch panics.
void MarkCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    if (segPtr->body.mark.linePtr != linePtr) {
        Tcl_Panic("MarkCheckProc: markPtr->body.mark.linePtr bogus");
    }
    // The "insert" and "current" marks have no table entry, so for them hPtr is null and the
    // second check does not apply.
    Tcl_HashEntry *hPtr = segPtr->body.mark.hPtr;
    if (hPtr && Tcl_GetHashValue(hPtr) != segPtr) {
        Tcl_Panic("MarkCheckProc couldn't find hash table entry for mark");
    }
}

// Builds a mark that is not yet in the tree, with right gravity as the default. The null linePtr
// records that state, and ZuTextSetMark reads it to know that there is nothing to unlink. The
// caller passes a null hPtr for "insert" and "current", and the table entry for a shared mark.
ZuTextSegment *NewMark(ZuText *textPtr, Tcl_HashEntry *hPtr) {
    ZuTextSegment *markPtr = ZuTextSegAlloc(ZuSegBodyMax);
    markPtr->typePtr = &zuTextRightMarkType;
    markPtr->nextPtr = nullptr;
    markPtr->size = 0;
    markPtr->body.mark.textPtr = textPtr;
    markPtr->body.mark.linePtr = nullptr;
    markPtr->body.mark.hPtr = hPtr;
    return markPtr;
}

// FindMark --
//   The mark the peer knows by this name, or NULL.
ZuTextSegment *FindMark(ZuText *textPtr, const char *name) {
    // The two private names are tested before the table, so each peer gets its own segment. The
    // mark found may still be unlinked, which is why callers that need a position also test
    // body.mark.linePtr.
    if (strcmp(name, "insert") == 0) return textPtr->insertMarkPtr;
    if (strcmp(name, "current") == 0) return textPtr->currentMarkPtr;
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&textPtr->sharedTextPtr->markTable, name);
    return hPtr ? static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr)) : nullptr;
}

// The position one index after indexPtr, for redisplaying one character.
ZuTextIndex OneIndexOn(ZuText *textPtr, const ZuTextIndex *indexPtr) {
    ZuTextIndex index2;
    ZuTextIndexForwChars(textPtr, indexPtr, 1, &index2, COUNT_INDICES);
    return index2;
}

}  // namespace

void ZuTextFreeMark(ZuTextSegment *markPtr) { ZuTextSegFree(markPtr); }

// The name depends on the asking peer: the same segment is "insert" for its owner and has no name
// for another peer.
const char *ZuTextMarkName(const ZuText *textPtr, const ZuTextSegment *markPtr) {
    if (markPtr == textPtr->insertMarkPtr) return "insert";
    if (markPtr == textPtr->currentMarkPtr) return "current";
    // A mark without a table entry that is not one of this peer's own two belongs to another peer,
    // so it gets no name here.
    if (markPtr->body.mark.hPtr == nullptr) return nullptr;
    // The returned string is the key stored in the hash entry. It stays valid only while that
    // entry exists, so it must not be kept across a `mark unset` of the mark.
    return static_cast<const char *>(
        Tcl_GetHashKey(&textPtr->sharedTextPtr->markTable, markPtr->body.mark.hPtr));
}

// Moves the named mark to *indexPtr, creating it on first use, and returns its segment. The
// caller's index is left unchanged, even when the insertion cursor has to be placed one index
// earlier.
ZuTextSegment *ZuTextSetMark(ZuText *textPtr, const char *name, ZuTextIndex *indexPtr) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextSegment *markPtr;
    bool isInsert = false;
    if (strcmp(name, "insert") == 0) {
        markPtr = textPtr->insertMarkPtr;
        isInsert = true;
    } else if (strcmp(name, "current") == 0) {
        markPtr = textPtr->currentMarkPtr;
    } else {
        int isNew;
        Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&sharedTextPtr->markTable, name, &isNew);
        if (isNew) {
            markPtr = NewMark(textPtr, hPtr);
            // The entry and the segment now point at each other, which is the link that
            // MarkCheckProc verifies.
            Tcl_SetHashValue(hPtr, markPtr);
            // A mark's name shadows an index of the same text: indices
            // cached before it existed must be parsed again.
            sharedTextPtr->stateEpoch++;
        } else {
            markPtr = static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr));
        }
    }

    // Work on a copy, since the position may be adjusted below. Taking the old mark out does not
    // disturb the byte offset, because marks have size 0.
    ZuTextIndex insertIndex = *indexPtr;
    // Three cases meet here. A mark already in a line is unlinked first; a mark just made for the
    // table has a null linePtr and goes straight to linking; a null markPtr means that this peer
    // has no "insert" or "current" mark yet.
    if (markPtr && markPtr->body.mark.linePtr) {
        if (isInsert) {
            ZuTextIndex index;
            // The old cursor position has to be read while the mark is still linked, since its
            // offset comes from its place in the line. The character there is then redrawn without
            // the cursor.
            ZuTextMarkSegToIndex(textPtr, markPtr, &index);
            ZuTextIndex index2 = OneIndexOn(textPtr, &index);
            ZuTextChanged(nullptr, textPtr, &index, &index2);
        }
        ZuBTreeUnlinkSegment(markPtr, markPtr->body.mark.linePtr);
    } else if (markPtr == nullptr) {
        // Only the two private marks can be null at this point, because the table branch above has
        // always stored a segment. They get no hash entry, so a null hPtr identifies them later.
        markPtr = NewMark(textPtr, nullptr);
        if (isInsert) {
            textPtr->insertMarkPtr = markPtr;
        } else {
            textPtr->currentMarkPtr = markPtr;
        }
    }

    if (isInsert) {
        // The insertion cursor never sits after the final newline.
        ZuTextBTree tree = sharedTextPtr->tree;
        int numLines = ZuBTreeNumLines(tree, textPtr);
        if (numLines > 0 && ZuBTreeLinesTo(textPtr, insertIndex.linePtr) == numLines) {
            ZuTextIndex index = insertIndex;
            ZuTextIndexBackChars(textPtr, &index, 1, &insertIndex, COUNT_INDICES);
        }
    }
    ZuBTreeLinkSegment(markPtr, &insertIndex);
    if (isInsert) {
        // The character at the new position is redrawn too, now with the cursor. Moving "current"
        // or a shared mark changes nothing visible and skips this.
        ZuTextIndex index2 = OneIndexOn(textPtr, &insertIndex);
        ZuTextChanged(nullptr, textPtr, &insertIndex, &index2);
    }
    return markPtr;
}

// Fills in the index of a mark as seen by textPtr. The mark must be linked, as linePtr is used
// without a test. The offset is counted afresh on each call, so it is right after edits earlier in
// the line.
void ZuTextMarkSegToIndex(ZuText *textPtr, ZuTextSegment *markPtr, ZuTextIndex *indexPtr) {
    indexPtr->tree = textPtr->sharedTextPtr->tree;
    indexPtr->linePtr = markPtr->body.mark.linePtr;
    indexPtr->byteIndex = ZuTextSegToOffset(markPtr, indexPtr->linePtr);
    indexPtr->textPtr = textPtr;
}

// Returns TCL_ERROR without leaving a message when the name is unknown, the mark is not linked, or
// it lies outside the peer's range. In the last case *indexPtr has already been written, so
// callers must go by the return code.
int ZuTextMarkNameToIndex(ZuText *textPtr, const char *name, ZuTextIndex *indexPtr) {
    if (textPtr == nullptr) return TCL_ERROR;
    ZuTextSegment *segPtr = FindMark(textPtr, name);
    if (segPtr == nullptr || segPtr->body.mark.linePtr == nullptr) return TCL_ERROR;
    ZuTextMarkSegToIndex(textPtr, segPtr, indexPtr);

    // A mark outside the peer's line range does not name a position of it.
    int line = -1;
    // Lines are counted over the whole tree (null peer) here and for both limits, so the numbers
    // can be compared. The count is skipped for a peer without limits.
    if (textPtr->start || textPtr->end) line = ZuBTreeLinesTo(nullptr, indexPtr->linePtr);
    if (textPtr->start && line < ZuBTreeLinesTo(nullptr, textPtr->start)) return TCL_ERROR;
    if (textPtr->end) {
        int endLine = ZuBTreeLinesTo(nullptr, textPtr->end);
        if (line > endLine || (line == endLine && indexPtr->byteIndex > 0)) return TCL_ERROR;
    }
    return TCL_OK;
}

// ------------------------------------------------------------------
// The mark subcommand.
// ------------------------------------------------------------------

namespace {

// Whether a segment is a mark this peer has a name for: its own marks
// and the shared ones, not other peers' "insert" and "current".
bool NamedForPeer(const ZuText *textPtr, const ZuTextSegment *segPtr) {
    // The type test must come first, because ZuTextMarkName reads body.mark, which has meaning
    // only for mark segments.
    return IsMark(segPtr) && ZuTextMarkName(textPtr, segPtr) != nullptr;
}

// Sets the result to the name of the next mark after a mark or index. When none is left, it
// returns TCL_OK without setting a result, which lets a script loop until it gets an empty string.
int MarkNext(ZuText *textPtr, Tcl_Interp *interp, Tcl_Obj *objPtr) {
    const char *string = Tcl_GetString(objPtr);
    ZuTextIndex index;
    ZuTextSegment *segPtr;
    if (ZuTextSegment *markPtr = FindMark(textPtr, string); markPtr && markPtr->body.mark.linePtr) {
        // Start right after the named mark.
        ZuTextMarkSegToIndex(textPtr, markPtr, &index);
        // Going on from the segment instead of its index lets repeated calls step through several
        // marks at one position. Starting from the index would find the same marks again.
        segPtr = markPtr->nextPtr;
    } else {
        if (ZuTextGetObjIndex(interp, textPtr, objPtr, &index) != TCL_OK) return TCL_ERROR;
        // The first segment that begins at or after the position.
        int offset = 0;
        // With segments "ab", mark, "cd" and byte index 2, the loop passes "ab" and stops at the
        // mark. A mark exactly at the given index is therefore reported by `next`.
        for (segPtr = index.linePtr->segPtr; segPtr && offset < index.byteIndex;
             segPtr = segPtr->nextPtr) {
            offset += segPtr->size;
        }
    }
    for (ZuTextLine *linePtr = index.linePtr; linePtr;) {
        for (; segPtr; segPtr = segPtr->nextPtr) {
            if (NamedForPeer(textPtr, segPtr)) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj(ZuTextMarkName(textPtr, segPtr), -1));
                return TCL_OK;
            }
        }
        linePtr = ZuBTreeNextLine(textPtr, linePtr);
        // Later lines are scanned from their first segment; only the starting line begins part way
        // through.
        if (linePtr) segPtr = linePtr->segPtr;
    }
    return TCL_OK;
}

// Mirror of MarkNext. Segments link forward only, so each line is scanned from its start and the
// last named mark seen is the nearest one before the stop.
int MarkPrev(ZuText *textPtr, Tcl_Interp *interp, Tcl_Obj *objPtr) {
    const char *string = Tcl_GetString(objPtr);
    ZuTextIndex index;
    ZuTextSegment *stopPtr = nullptr;  // scan the line up to this segment
    if (ZuTextSegment *markPtr = FindMark(textPtr, string); markPtr && markPtr->body.mark.linePtr) {
        ZuTextMarkSegToIndex(textPtr, markPtr, &index);
        stopPtr = markPtr;
    } else {
        if (ZuTextGetObjIndex(interp, textPtr, objPtr, &index) != TCL_OK) return TCL_ERROR;
        int offset = 0;
        // Stops at the same segment as in MarkNext, but here it is excluded from the scan. A mark
        // exactly at the given index is therefore not reported by `previous`.
        for (stopPtr = index.linePtr->segPtr; stopPtr && offset < index.byteIndex;
             stopPtr = stopPtr->nextPtr) {
            offset += stopPtr->size;
        }
    }
    // The stop segment applies to the starting line alone. It is reset to null so that the earlier
    // lines are scanned to their ends.
    for (ZuTextLine *linePtr = index.linePtr; linePtr;
         linePtr = ZuBTreePreviousLine(textPtr, linePtr), stopPtr = nullptr) {
        ZuTextSegment *foundPtr = nullptr;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr && segPtr != stopPtr;
             segPtr = segPtr->nextPtr) {
            if (NamedForPeer(textPtr, segPtr)) foundPtr = segPtr;
        }
        if (foundPtr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(ZuTextMarkName(textPtr, foundPtr), -1));
            return TCL_OK;
        }
    }
    return TCL_OK;
}

// Reports the gravity when called with just a mark name, and changes it when a direction follows.
int MarkGravity(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 4 || objc > 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "markName ?gravity?");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[3]);
    ZuTextSegment *markPtr = FindMark(textPtr, name);
    if (markPtr == nullptr) {
        return ZuError(interp, {"ZU", "LOOKUP", "TEXT_MARK", name}, "there is no mark named \"%s\"",
                       name);
    }
    if (objc == 4) {
        Tcl_SetObjResult(
            interp,
            Tcl_NewStringObj(markPtr->typePtr == &zuTextLeftMarkType ? "left" : "right", -1));
        return TCL_OK;
    }
    int length;
    const char *str = Tcl_GetStringFromObj(objv[4], &length);
    const Zu_SegType *newTypePtr;
    // Comparing only the given length allows abbreviations: "ri" fails against "left" on its first
    // character, then matches the first two characters of "right".
    if (strncmp(str, "left", static_cast<size_t>(length)) == 0 && length <= 4) {
        newTypePtr = &zuTextLeftMarkType;
    } else if (strncmp(str, "right", static_cast<size_t>(length)) == 0 && length <= 5) {
        newTypePtr = &zuTextRightMarkType;
    } else {
        return ZuError(interp, {"ZU", "VALUE", "MARK_GRAVITY"},
                       "bad mark gravity \"%s\": must be left or right", str);
    }
    if (markPtr->typePtr != newTypePtr) {
        ZuTextIndex index;
        // The index must be taken before unlinking, while the mark still has a place in the line.
        // The type is swapped while the mark is out of the tree, so it is linked again with its
        // new gravity. A mark that already has the requested gravity is not touched.
        ZuTextMarkSegToIndex(textPtr, markPtr, &index);
        ZuBTreeUnlinkSegment(markPtr, index.linePtr);
        markPtr->typePtr = newTypePtr;
        ZuBTreeLinkSegment(markPtr, &index);
    }
    return TCL_OK;
}

}  // namespace

int ZuTextMarkCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The order must match the enum below, because the position found in this table is used as the
    // switch value. The table is static because Tcl may cache its address in the argument object.
    static const char *const markOptionStrings[] = {"gravity", "names", "next", "previous",
                                                    "set",     "unset", nullptr};
    enum { MARK_GRAVITY, MARK_NAMES, MARK_NEXT, MARK_PREVIOUS, MARK_SET, MARK_UNSET };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], markOptionStrings, "mark option", 0, &option) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    switch (option) {
    case MARK_GRAVITY: return MarkGravity(textPtr, interp, objc, objv);
    case MARK_NAMES: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_Obj *resultObj = Tcl_NewObj();
        // These two are not in the shared table, so they are added by hand. The remaining names
        // follow in hash order, which is not sorted.
        Tcl_ListObjAppendElement(nullptr, resultObj, Tcl_NewStringObj("insert", -1));
        Tcl_ListObjAppendElement(nullptr, resultObj, Tcl_NewStringObj("current", -1));
        Tcl_HashSearch search;
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->markTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            Tcl_ListObjAppendElement(nullptr, resultObj,
                                     Tcl_NewStringObj(static_cast<const char *>(Tcl_GetHashKey(
                                                          &sharedTextPtr->markTable, hPtr)),
                                                      -1));
        }
        Tcl_SetObjResult(interp, resultObj);
        return TCL_OK;
    }
    case MARK_NEXT:
    case MARK_PREVIOUS:
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index");
            return TCL_ERROR;
        }
        return option == MARK_NEXT ? MarkNext(textPtr, interp, objv[3])
                                   : MarkPrev(textPtr, interp, objv[3]);
    case MARK_SET: {
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "markName index");
            return TCL_ERROR;
        }
        ZuTextIndex index;
        // The index is parsed before the mark is touched, so a bad index neither creates nor moves
        // a mark.
        if (ZuTextGetObjIndex(interp, textPtr, objv[4], &index) != TCL_OK) return TCL_ERROR;
        ZuTextSetMark(textPtr, Tcl_GetString(objv[3]), &index);
        return TCL_OK;
    }
    case MARK_UNSET:
        for (int i = 3; i < objc; i++) {
            Tcl_HashEntry *hPtr =
                Tcl_FindHashEntry(&sharedTextPtr->markTable, Tcl_GetString(objv[i]));
            // Unknown names are skipped without an error. "insert" and "current" also end up here,
            // since ZuTextSetMark never enters them in the table, so they cannot be unset.
            if (hPtr == nullptr) continue;
            auto *markPtr = static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr));
            if (markPtr == textPtr->insertMarkPtr || markPtr == textPtr->currentMarkPtr) continue;
            // The order matters: unlinking needs the line stored in the segment, and the table
            // entry must go before the segment it points to is freed. Otherwise the tree or the
            // table would be left with a dangling pointer.
            ZuBTreeUnlinkSegment(markPtr, markPtr->body.mark.linePtr);
            Tcl_DeleteHashEntry(hPtr);
            ZuTextFreeMark(markPtr);
        }
        return TCL_OK;
    }
    return TCL_OK;
}
