// textEdit.cc -- editing the text: inserting, deleting and replacing with
// their rules about the final newline, tags and views; the undo actions
// they record and replay; the modified counter; the `insert`, `delete`,
// `replace` and `edit` subcommands; and the virtual events edits send.

#include "text/zuTextInt.h"

namespace {

bool IsCharSeg(const ZuTextSegment *segPtr) { return segPtr->typePtr == &zuTextCharType; }

// The peers of a shared text, each held while events run over them.
class PeerSnapshot {
 public:
    // The list is copied because a binding can destroy peers while events are being sent, which
    // would upset a walk along peer->next. The extra reference keeps each ZuText readable, so its
    // DESTROYED flag can still be tested after the widget is gone.
    explicit PeerSnapshot(ZuSharedText *sharedTextPtr) {
        for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
            ZuTextPreserve(peer);
            peers_.push_back(peer);
        }
    }
    ~PeerSnapshot() {
        for (ZuText *peer : peers_) ZuTextDecrRefCount(peer);
    }
    // A copy would give back the same references a second time in its destructor.
    PeerSnapshot(const PeerSnapshot &) = delete;
    PeerSnapshot &operator=(const PeerSnapshot &) = delete;
    const std::vector<ZuText *> &peers() const { return peers_; }

 private:
    std::vector<ZuText *> peers_;
};

void SendToAllPeers(ZuSharedText *sharedTextPtr, const char *name) {
    PeerSnapshot snapshot(sharedTextPtr);
    for (ZuText *peer : snapshot.peers()) {
        // The flag is read just before each send, since a binding run for an earlier peer may have
        // destroyed this one.
        if (!(peer->flags & DESTROYED)) ZuTextSendVirtualEvent(peer, name);
    }
}

// UpdateDirtyFlag --
//   The modified counter after a non-empty edit: down in undo mode, up in
//   any other, pinned in fixed mode; <<Modified>> when it reaches or
//   leaves 0.
void UpdateDirtyFlag(ZuSharedText *sharedTextPtr) {
    if (sharedTextPtr->dirtyMode == ZU_TEXT_DIRTY_FIXED) return;
    if (sharedTextPtr->isDirty < 0 && sharedTextPtr->dirtyMode == ZU_TEXT_DIRTY_NORMAL) {
        // An edit after undoing past the unmodified state: it stays
        // modified until said otherwise.
        sharedTextPtr->dirtyMode = ZU_TEXT_DIRTY_FIXED;
        return;
    }
    // The count can go below 0. If the flag is cleared after two edits, undoing one takes it from
    // 0 to -1 and sends the event; redoing that edit brings it back to 0 and sends it again. A
    // step from 4 to 5 sends nothing, as the text was modified before and still is.
    int oldDirtyFlag = sharedTextPtr->isDirty;
    if (sharedTextPtr->dirtyMode == ZU_TEXT_DIRTY_UNDO) {
        sharedTextPtr->isDirty--;
    } else {
        sharedTextPtr->isDirty++;
    }
    if (sharedTextPtr->isDirty == 0 || oldDirtyFlag == 0) SendToAllPeers(sharedTextPtr, "Modified");
}

// A null textPtr prints the position in the numbering of the whole content instead of one peer's.
// The new object has a reference count of 0, so the list it is put into becomes its owner.
Tcl_Obj *PrintedIndex(const ZuText *textPtr, const ZuTextIndex *indexPtr) {
    char buffer[ZU_TEXT_INDEX_MAX];
    int len = ZuTextPrintIndex(textPtr, indexPtr, buffer);
    return Tcl_NewStringObj(buffer, len);
}

// The list takes a reference to each word, so callers can pass freshly made objects and need not
// release them.
Tcl_Obj *ListOf(std::initializer_list<Tcl_Obj *> words) {
    Tcl_Obj *listPtr = Tcl_NewObj();
    for (Tcl_Obj *w : words) Tcl_ListObjAppendElement(nullptr, listPtr, w);
    return listPtr;
}

// Looks the peer up by the path name stored in an undo action, so the action holds no pointer that
// could outlive the widget. Returns null when no live peer of this content has that name.
ZuText *FindPeer(ZuSharedText *sharedTextPtr, const char *pathName) {
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        if (!(peer->flags & DESTROYED) && peer->core.zuwin &&
            strcmp(Zu_PathName(peer->core.zuwin), pathName) == 0) {
            return peer;
        }
    }
    return nullptr;
}

// PeerStepCallback --
//   An undo step of the peer that made the edit (moving its insertion
//   cursor, showing it): run while that peer exists, skipped once it is
//   gone so that the rest of the action still completes.
int PeerStepCallback(Tcl_Interp *interp, ClientData clientData, Tcl_Obj *objPtr) {
    auto *sharedTextPtr = static_cast<ZuSharedText *>(clientData);
    Tcl_Obj *pathObj, *wordObj;
    // Tcl_ListObjIndex reports TCL_OK with a null object when the list is too short, so the
    // pointers are tested as well as the return codes.
    if (Tcl_ListObjIndex(interp, objPtr, 0, &pathObj) != TCL_OK ||
        Tcl_ListObjIndex(interp, objPtr, 1, &wordObj) != TCL_OK || !pathObj || !wordObj) {
        return TCL_ERROR;
    }
    if (FindPeer(sharedTextPtr, Tcl_GetString(pathObj)) == nullptr) return TCL_OK;
    return Tcl_EvalObjEx(interp, objPtr, TCL_EVAL_GLOBAL);
}

// TextUndoRedoCallback --
//   Replays an insertion or deletion (indices in the numbering of the
//   whole content) through a peer that shows all of it, or, when every
//   peer shows only part, on the content directly.
int TextUndoRedoCallback(Tcl_Interp *interp, ClientData clientData, Tcl_Obj *objPtr) {
    auto *sharedTextPtr = static_cast<ZuSharedText *>(clientData);
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        // Only a peer with neither start nor end numbers its lines as the whole content does, and
        // the recorded indices use that numbering. In a peer that starts further down, the same
        // index would name another place.
        if (peer->start || peer->end || (peer->flags & DESTROYED) || !peer->core.zuwin) continue;
        Tcl_Obj *cmdObj = Tcl_NewStringObj(Zu_PathName(peer->core.zuwin), -1);
        Tcl_Obj *evalObj = Tcl_NewListObj(1, &cmdObj);
        // The command list is held across the evaluation, because the script it runs must not free
        // it. The recorded action in objPtr is only read, so it can be replayed again later.
        Tcl_IncrRefCount(evalObj);
        Tcl_ListObjAppendList(nullptr, evalObj, objPtr);
        int code = Tcl_EvalObjEx(interp, evalObj, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(evalObj);
        return code;
    }
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return TCL_ERROR;
    if (objc == 3 && strcmp(Tcl_GetString(objv[0]), "insert") == 0) {
        ZuTextIndex index;
        if (ZuTextSharedGetObjIndex(interp, sharedTextPtr, objv[1], &index) != TCL_OK) {
            return TCL_ERROR;
        }
        // A null textPtr means that no peer makes this edit: line numbers count from the start of
        // the content, and ZuTextInsertChars records no undo action.
        ZuTextInsertChars(sharedTextPtr, nullptr, &index, objv[2], 1);
        return TCL_OK;
    }
    if ((objc == 2 || objc == 3) && strcmp(Tcl_GetString(objv[0]), "delete") == 0) {
        ZuTextIndex index1, index2;
        if (ZuTextSharedGetObjIndex(interp, sharedTextPtr, objv[1], &index1) != TCL_OK) {
            return TCL_ERROR;
        }
        if (objc == 3 &&
            ZuTextSharedGetObjIndex(interp, sharedTextPtr, objv[2], &index2) != TCL_OK) {
            return TCL_ERROR;
        }
        // An action with one index deletes a single character, which the null second index asks
        // for.
        ZuTextDeleteIndexRange(sharedTextPtr, nullptr, &index1, objc == 3 ? &index2 : nullptr, 1);
        return TCL_OK;
    }
    return ZuError(interp, {"ZU", "TEXT", "UNDO"}, "bad undo action \"%s\"", Tcl_GetString(objPtr));
}

// TextPushUndoAction --
//   Records an insertion or deletion of string between index1 and index2.
void TextPushUndoAction(ZuText *textPtr, Tcl_Obj *stringPtr, bool insert,
                        const ZuTextIndex *index1Ptr, const ZuTextIndex *index2Ptr) {
    // Both indices must be valid in content that holds the string. Insertion therefore calls this
    // after the text has gone in, and deletion before the text is taken out.
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    Tcl_Obj *pathObj = Tcl_NewStringObj(Zu_PathName(textPtr->core.zuwin), -1);
    // The path object is shared by the three peer commands below. The local reference keeps it
    // alive until they are built, after which the lists hold it.
    Tcl_IncrRefCount(pathObj);
    Tcl_Obj *seeObj =
        ListOf({pathObj, Tcl_NewStringObj("see", -1), Tcl_NewStringObj("insert", -1)});
    auto markSet = [&](const ZuTextIndex *indexPtr) {
        return ListOf({pathObj, Tcl_NewStringObj("mark", -1), Tcl_NewStringObj("set", -1),
                       Tcl_NewStringObj("insert", -1), PrintedIndex(textPtr, indexPtr)});
    };
    Tcl_Obj *markSet1Obj = markSet(index1Ptr);
    Tcl_Obj *markSet2Obj = markSet(index2Ptr);
    // The content's own numbering: the replay may go through another peer.
    Tcl_Obj *insertObj =
        ListOf({Tcl_NewStringObj("insert", -1), PrintedIndex(nullptr, index1Ptr), stringPtr});
    Tcl_Obj *deleteObj = ListOf({Tcl_NewStringObj("delete", -1), PrintedIndex(nullptr, index1Ptr),
                                 PrintedIndex(nullptr, index2Ptr)});
    Tcl_DecrRefCount(pathObj);

    ZuUndoSubAtom *iAtom =
        ZuUndoMakeSubAtom(TextUndoRedoCallback, sharedTextPtr, insertObj, nullptr);
    ZuUndoMakeSubAtom(PeerStepCallback, sharedTextPtr, markSet2Obj, iAtom);
    ZuUndoMakeSubAtom(PeerStepCallback, sharedTextPtr, seeObj, iAtom);
    ZuUndoSubAtom *dAtom =
        ZuUndoMakeSubAtom(TextUndoRedoCallback, sharedTextPtr, deleteObj, nullptr);
    ZuUndoMakeSubAtom(PeerStepCallback, sharedTextPtr, markSet1Obj, dAtom);
    ZuUndoMakeSubAtom(PeerStepCallback, sharedTextPtr, seeObj, dAtom);
    // The first atom repeats the edit and the second takes it back, so a deletion passes the same
    // two atoms in the opposite order.
    if (insert) {
        ZuUndoPushAction(sharedTextPtr->undoStack, iAtom, dAtom);
    } else {
        ZuUndoPushAction(sharedTextPtr->undoStack, dAtom, iAtom);
    }
}

// A view to put back after an edit: a peer's top as absolute line, byte.
struct SavedView {
    ZuText *peer;
    // This is a number and not a ZuTextLine pointer, because a deletion may remove the line that
    // topIndex points to.
    int line;
    int byteIndex;
};

void RestoreViews(ZuSharedText *sharedTextPtr, ZuText *textPtr, std::vector<SavedView> &views,
                  bool viewUpdate) {
    for (SavedView &v : views) {
        // The acting peer of a replace sets its own view afterwards; its
        // top is still made valid here, as lines may be gone.
        if (v.peer->flags & DESTROYED) continue;
        (void)viewUpdate;
        ZuTextIndex index;
        // The saved line counts from the start of the content, so the index is built without a
        // peer and only then assigned to the peer whose view is set.
        ZuTextMakeByteIndex(sharedTextPtr->tree, nullptr, v.line, v.byteIndex, &index);
        index.textPtr = v.peer;
        ZuTextSetYView(v.peer, &index, 0);
    }
}

// The line a peer (or, without one, the content) treats as its last,
// artificial line: nothing is inserted in it.
bool OnFinalLine(ZuSharedText *sharedTextPtr, const ZuText *textPtr, const ZuTextLine *linePtr) {
    // A peer with an end line stops before that line, so its end line plays the part of the
    // artificial one. Otherwise the artificial line is the one with as many lines before it as
    // ZuBTreeNumLines reports.
    if (textPtr && textPtr->end) return linePtr == textPtr->end;
    return ZuBTreeLinesTo(nullptr, const_cast<ZuTextLine *>(linePtr)) ==
           ZuBTreeNumLines(sharedTextPtr->tree, nullptr);
}

int LineBytes(const ZuTextLine *linePtr) {
    int n = 0;
    for (const ZuTextSegment *s = linePtr->segPtr; s; s = s->nextPtr) n += s->size;
    return n;
}

}  // namespace

void ZuTextSendVirtualEvent(ZuText *textPtr, const char *name) {
    Zu_Window zuwin = textPtr->core.zuwin;
    if (zuwin == nullptr) return;
    // The event below carries the window's id, so the window has to be created first.
    Zu_MakeWindowExist(zuwin);
    ZuEvent event;
    memset(&event, 0, sizeof event);
    event.virt.type = ZU_VIRTUAL_EVENT;
    event.virt.serial = NextRequest(Zu_Display(zuwin));
    event.virt.send_event = False;
    event.virt.display = Zu_Display(zuwin);
    event.virt.event = Zu_WindowId(zuwin);
    event.virt.name = Zu_GetUid(name);
    // Bindings run inside this call and may destroy the widget. Callers that go on using a ZuText
    // afterwards test its DESTROYED flag.
    Zu_HandleEvent(&event.general);
}

void ZuTextSelectionEvent(ZuText *textPtr) { ZuTextSendVirtualEvent(textPtr, "Selection"); }

void ZuTextAbortSelections(ZuSharedText *sharedTextPtr) {
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) peer->abortSelections = 1;
}

// Appends the text from index1 up to, but not including, index2 to *stringPtr, which is not
// cleared first. Only character segments contribute; other kinds of segment add nothing. index1
// must not come after index2. With visibleOnly, elided text is left out.
void ZuTextGetText(const ZuText *textPtr, const ZuTextIndex *index1Ptr,
                   const ZuTextIndex *index2Ptr, bool visibleOnly, std::string *stringPtr) {
    ZuTextElideInfo info;
    // The elide state is worked out once at the start and then kept up to date from the tag
    // toggles passed on the way, so it need not be computed again for each segment.
    if (visibleOnly) ZuTextIsElided(textPtr, index1Ptr, &info);
    bool elided = visibleOnly && info.elide;
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(index1Ptr, &offset);
    ZuTextLine *linePtr = index1Ptr->linePtr;
    // segStart is the byte in the line where the current segment begins: an index at byte 7 that
    // lies 3 bytes into its segment gives 4. Later segments are read from their beginning, so the
    // loop resets offset to 0.
    int segStart = index1Ptr->byteIndex - offset;
    for (;;) {
        bool lastLine = linePtr == index2Ptr->linePtr;
        for (; segPtr; segStart += segPtr->size, segPtr = segPtr->nextPtr, offset = 0) {
            if (lastLine && segStart >= index2Ptr->byteIndex) goto done;
            if (segPtr->typePtr == &zuTextToggleOnType || segPtr->typePtr == &zuTextToggleOffType) {
                if (visibleOnly) {
                    ZuTextElideToggle(textPtr, &info, segPtr, true);
                    elided = info.elide;
                }
                continue;
            }
            if (!IsCharSeg(segPtr) || elided) continue;
            int end = segPtr->size;
            // The last segment is cut at index2. With segStart 4, offset 3, size 10 and index2 at
            // byte 9, end becomes 5 and two bytes are appended, those at 7 and 8 of the line.
            if (lastLine) end = std::min(end, index2Ptr->byteIndex - segStart);
            stringPtr->append(ZuSegChars(segPtr) + offset, static_cast<size_t>(end - offset));
        }
        if (lastLine) break;
        linePtr = ZuBTreeNextLine(nullptr, linePtr);
        if (linePtr == nullptr) break;
        segPtr = linePtr->segPtr;
        segStart = 0;
    }
done:
    if (visibleOnly) ZuTextFreeElideInfo(&info);
}

// Inserts the string and returns its length in bytes. *indexPtr is updated to where the text
// really begins, which can differ from the position asked for, so a caller finds the end by going
// forward by the returned length. Undo is recorded only when a peer is given, and an empty string
// neither records an action nor changes the modified counter.
int ZuTextInsertChars(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextIndex *indexPtr,
                      Tcl_Obj *stringPtr, int viewUpdate) {
    ZuTextBTree tree = sharedTextPtr->tree;
    int length;
    const char *string = Tcl_GetStringFromObj(stringPtr, &length);

    // Never after the final newline: the last line's text goes before it.
    if (OnFinalLine(sharedTextPtr, textPtr, indexPtr->linePtr)) {
        if (ZuTextLine *prevPtr = ZuBTreePreviousLine(textPtr, indexPtr->linePtr)) {
            indexPtr->linePtr = prevPtr;
            // This is the position of the newline itself: a line "ab" with its newline has 3
            // bytes, so the text goes in at byte 2, after the b.
            indexPtr->byteIndex = LineBytes(prevPtr) - 1;
        } else {
            indexPtr->byteIndex = 0;
        }
    }

    // Views whose top is on the insertion line keep their text.
    std::vector<SavedView> views;
    int lineIndex = ZuBTreeLinesTo(nullptr, indexPtr->linePtr);
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        if (peer->topIndex.linePtr != indexPtr->linePtr) continue;
        int byteIndex = peer->topIndex.byteIndex;
        // A top at byte 10 moves to 14 when 4 bytes go in at byte 3, so the view still begins with
        // the same character. Text inserted exactly at the top leaves the byte alone and so
        // appears at the start of the view.
        if (indexPtr->byteIndex < byteIndex) byteIndex += length;
        views.push_back({peer, lineIndex, byteIndex});
    }

    ZuTextChanged(sharedTextPtr, nullptr, indexPtr, indexPtr);
    sharedTextPtr->stateEpoch++;
    ZuTextIndex index = *indexPtr;
    ZuBTreeInsertChars(tree, &index, string);
    // The split may have moved an end-of-line position to the next line.
    *indexPtr = index;
    indexPtr->textPtr = textPtr;

    if (length > 0) {
        if (sharedTextPtr->undo && textPtr) {
            // A run of insertions shares one undo step; a separator is added only when the edit
            // before it was of another kind.
            if (sharedTextPtr->autoSeparators &&
                sharedTextPtr->lastEditMode != ZU_TEXT_EDIT_INSERT) {
                ZuUndoInsertUndoSeparator(sharedTextPtr->undoStack);
            }
            sharedTextPtr->lastEditMode = ZU_TEXT_EDIT_INSERT;
            ZuTextIndex index2;
            // The end is measured after the insertion, when the new bytes are in the tree and can
            // be stepped over.
            ZuTextIndexForwBytes(nullptr, indexPtr, length, &index2);
            TextPushUndoAction(textPtr, stringPtr, true, indexPtr, &index2);
        }
    }
    RestoreViews(sharedTextPtr, textPtr, views, viewUpdate != 0);
    if (length > 0) UpdateDirtyFlag(sharedTextPtr);
    ZuTextAbortSelections(sharedTextPtr);
    return length;
}

// Deletes from index1 up to index2, or one character when index2Ptr is null. The passed indices
// are copied and never adjusted, so after the call they may refer to lines that are gone, and
// callers must build new ones from line numbers.
void ZuTextDeleteIndexRange(ZuSharedText *sharedTextPtr, ZuText *textPtr,
                            const ZuTextIndex *index1Ptr, const ZuTextIndex *index2Ptr,
                            int viewUpdate) {
    ZuTextBTree tree = sharedTextPtr->tree;
    ZuTextIndex index1 = *index1Ptr, index2;
    if (index2Ptr == nullptr) {
        ZuTextIndexForwChars(textPtr, &index1, 1, &index2, COUNT_INDICES);
    } else {
        index2 = *index2Ptr;
    }
    // An empty or reversed range ends here, before an undo action, a view or the modified counter
    // is touched.
    if (ZuTextIndexCmp(&index1, &index2) >= 0) return;

    // The final newline stays: deleting up to the end deletes the newline
    // before the deleted lines instead.
    if (OnFinalLine(sharedTextPtr, textPtr, index2.linePtr)) {
        ZuTextIndex oldIndex2 = index2;
        ZuTextIndexBackChars(nullptr, &oldIndex2, 1, &index2, COUNT_INDICES);
        ZuTextLine *firstLinePtr =
            textPtr && textPtr->start ? textPtr->start : ZuBTreeFindLine(tree, nullptr, 0);
        if (index1.byteIndex == 0 && index1.linePtr != firstLinePtr) {
            ZuTextIndex oldIndex1 = index1;
            ZuTextIndexBackChars(nullptr, &oldIndex1, 1, &index1, COUNT_INDICES);
        }
        // The newline that remains takes none of the tags the deleted
        // text ended with.
        int numTags;
        ZuTextTag **arrayPtr = ZuBTreeGetTags(&index2, nullptr, &numTags);
        if (arrayPtr) {
            ZuTextIndex next;
            ZuTextIndexForwChars(nullptr, &index2, 1, &next, COUNT_INDICES);
            for (int i = 0; i < numTags; i++) ZuBTreeTag(&index2, &next, arrayPtr[i], 0);
            ZuFree(arrayPtr);
        }
        // The range can shrink to nothing, as when only the final newline was asked for.
        if (ZuTextIndexCmp(&index1, &index2) >= 0) return;
    }

    if (index1.linePtr != index2.linePtr) {
        // Tags leave a range of several lines before the lines go.
        Tcl_HashSearch search;
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            ZuBTreeTag(&index1, &index2, static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr)), 0);
        }
        // Each peer's own selection tag is handled apart from the shared table, because the peer
        // must be told when its selection loses text. The snapshot is needed since the event runs
        // bindings.
        PeerSnapshot snapshot(sharedTextPtr);
        for (ZuText *peer : snapshot.peers()) {
            if ((peer->flags & DESTROYED) || peer->selTagPtr == nullptr) continue;
            if (ZuBTreeTag(&index1, &index2, peer->selTagPtr, 0)) {
                peer->abortSelections = 1;
                ZuTextSelectionEvent(peer);
            }
        }
        // A binding for the selection event may have destroyed the acting peer. The deletion is
        // then given up before any text is removed.
        if (textPtr && (textPtr->flags & DESTROYED)) return;
    }

    // This is called while both positions still refer to lines in the tree.
    ZuTextChanged(sharedTextPtr, nullptr, &index1, &index2);

    // Where each view's top is after the deletion.
    std::vector<SavedView> views;
    int line1 = ZuBTreeLinesTo(nullptr, index1.linePtr);
    int line2 = ZuBTreeLinesTo(nullptr, index2.linePtr);
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        ZuTextIndex *topPtr = &peer->topIndex;
        int line = ZuBTreeLinesTo(nullptr, topPtr->linePtr), byteIndex = topPtr->byteIndex;
        if (ZuTextIndexCmp(topPtr, &index2) >= 0) {
            if (line == line2) {
                line = line1;
                byteIndex += index1.byteIndex - index2.byteIndex;
            } else {
                line -= line2 - line1;
            }
        } else if (ZuTextIndexCmp(topPtr, &index1) > 0) {
            // The top itself was deleted, so the view begins where the gap closed.
            line = line1;
            byteIndex = index1.byteIndex;
        } else {
            continue;
        }
        views.push_back({peer, line, byteIndex});
    }

    if (sharedTextPtr->undo && textPtr) {
        if (sharedTextPtr->autoSeparators && sharedTextPtr->lastEditMode != ZU_TEXT_EDIT_DELETE) {
            ZuUndoInsertUndoSeparator(sharedTextPtr->undoStack);
        }
        sharedTextPtr->lastEditMode = ZU_TEXT_EDIT_DELETE;
        std::string deleted;
        // The text has to be read before the tree drops it, since the undo action needs it to put
        // the characters back.
        ZuTextGetText(nullptr, &index1, &index2, false, &deleted);
        Tcl_Obj *stringObj = Tcl_NewStringObj(deleted.data(), static_cast<int>(deleted.size()));
        TextPushUndoAction(textPtr, stringObj, false, &index1, &index2);
    }
    sharedTextPtr->stateEpoch++;
    ZuBTreeDeleteIndexRange(tree, &index1, &index2);
    // Every view is on live lines again before any script runs: the
    // windows of deleted positions go, and <<Modified>> is sent.
    RestoreViews(sharedTextPtr, textPtr, views, viewUpdate != 0);
    ZuTextDestroyPendingWindows();
    UpdateDirtyFlag(sharedTextPtr);
    // In a deletion over several lines, the loop above has already set the flag for the peers
    // whose selection tag changed.
    if (line1 == line2) ZuTextAbortSelections(sharedTextPtr);
}

// ------------------------------------------------------------------
// The subcommands.
// ------------------------------------------------------------------

namespace {

// InsertPairs --
//   Inserts chars/tagList pairs at *indexPtr, one after the other. Returns
//   false when a binding destroyed the widget on the way.
bool InsertPairs(ZuText *textPtr, ZuTextIndex *indexPtr, int objc, Tcl_Obj *const objv[],
                 int viewUpdate) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    for (int j = 0; j < objc; j += 2) {
        // ZuTextInsertChars may correct this copy, and the tags below must cover the corrected
        // range. *indexPtr then moves to the end of the text, so the next pair follows it.
        ZuTextIndex index1 = *indexPtr;
        int length = ZuTextInsertChars(sharedTextPtr, textPtr, &index1, objv[j], viewUpdate);
        if (textPtr->flags & DESTROYED) return false;
        ZuTextIndex index2;
        ZuTextIndexForwBytes(nullptr, &index1, length, &index2);
        index2.textPtr = textPtr;
        // Text without a tag list keeps the tags the tree gave it on insertion. An empty list, in
        // contrast, leaves the text with no tags at all.
        if (j + 1 < objc && length > 0) {
            // The text takes exactly the tags of its list.
            int numTags;
            ZuTextTag **oldTags = ZuBTreeGetTags(&index1, textPtr, &numTags);
            for (int i = 0; i < numTags; i++) {
                ZuTextTagChangeRange(textPtr, oldTags[i], &index1, &index2, 0);
                // The loop is left with break and not return, so that the tag array is freed
                // first.
                if (textPtr->flags & DESTROYED) break;
            }
            if (oldTags) ZuFree(oldTags);
            if (textPtr->flags & DESTROYED) return false;
            int numNames;
            Tcl_Obj **names;
            // A malformed tag list raises no error: the text stays in place without tags.
            if (Tcl_ListObjGetElements(nullptr, objv[j + 1], &numNames, &names) == TCL_OK) {
                for (int i = 0; i < numNames; i++) {
                    ZuTextTag *tagPtr = ZuTextCreateTag(textPtr, Tcl_GetString(names[i]), nullptr);
                    ZuTextTagChangeRange(textPtr, tagPtr, &index1, &index2, 1);
                    if (textPtr->flags & DESTROYED) return false;
                }
            }
        }
        *indexPtr = index2;
    }
    return true;
}

}  // namespace

int ZuTextInsertCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "index chars ?tagList chars tagList ...?");
        return TCL_ERROR;
    }
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    // The index is read before the state is looked at, so a bad index is an error even in a widget
    // that does not accept edits.
    if (textPtr->state != ZU_TEXT_STATE_NORMAL) return TCL_OK;
    InsertPairs(textPtr, &index, objc - 3, objv + 3, 1);
    return TCL_OK;
}

int ZuTextDeleteCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index1 ?index2 ...?");
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    // Here the state comes first: a widget that is not in the normal state ignores the command
    // without reading its indices.
    if (textPtr->state != ZU_TEXT_STATE_NORMAL) return TCL_OK;
    if (objc <= 4) {
        ZuTextIndex index1, index2;
        if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index1) != TCL_OK) return TCL_ERROR;
        if (objc == 4) {
            if (ZuTextGetObjIndex(interp, textPtr, objv[3], &index2) != TCL_OK) return TCL_ERROR;
        }
        ZuTextDeleteIndexRange(sharedTextPtr, textPtr, &index1, objc == 4 ? &index2 : nullptr, 1);
        return TCL_OK;
    }

    // Several ranges: all read first, then deleted from the end of the
    // text backwards, each clipped so that no character goes twice.
    struct Range {
        ZuTextIndex from, to;
    };
    std::vector<Range> ranges;
    for (int i = 2; i < objc; i += 2) {
        Range r;
        if (ZuTextGetObjIndex(interp, textPtr, objv[i], &r.from) != TCL_OK) return TCL_ERROR;
        if (i + 1 < objc) {
            if (ZuTextGetObjIndex(interp, textPtr, objv[i + 1], &r.to) != TCL_OK) return TCL_ERROR;
        } else {
            // A last index without a partner stands for one character.
            ZuTextIndexForwChars(textPtr, &r.from, 1, &r.to, COUNT_INDICES);
        }
        ranges.push_back(r);
    }
    // The range that ends last comes first; among equal ends, the one that starts later does. The
    // clipping below relies on this order, as it compares each range only with the one kept before
    // it.
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) {
        int c = ZuTextIndexCmp(&a.to, &b.to);
        if (c != 0) return c > 0;
        return ZuTextIndexCmp(&a.from, &b.from) > 0;
    });
    std::vector<Range> kept;
    for (Range &r : ranges) {
        if (ZuTextIndexCmp(&r.from, &r.to) >= 0) continue;
        if (!kept.empty()) {
            const Range &later = kept.back();
            if (ZuTextIndexCmp(&r.from, &later.from) >= 0) continue;  // inside the later one
            // With ranges 2-6, 4-8 and 5-7 the sorted order is 4-8, 5-7, 2-6. 5-7 starts inside
            // 4-8 and is dropped, and 2-6 is cut to 2-4, so bytes 4 and 5 are deleted once.
            if (ZuTextIndexCmp(&r.to, &later.from) > 0) r.to = later.from;
        }
        kept.push_back(r);
    }
    // Positions after a deleted range move; record them as line and byte
    // of lines before it, which stay put.
    struct Saved {
        int line1, byte1, line2, byte2;
    };
    std::vector<Saved> saved;
    for (Range &r : kept) {
        saved.push_back({ZuBTreeLinesTo(nullptr, r.from.linePtr), r.from.byteIndex,
                         ZuBTreeLinesTo(nullptr, r.to.linePtr), r.to.byteIndex});
    }
    ZuTextBTree tree = sharedTextPtr->tree;
    for (Saved &s : saved) {
        ZuTextIndex index1, index2;
        // Each index is built just before its own deletion, because the previous one may have
        // freed the line an older index pointed to.
        ZuTextMakeByteIndex(tree, nullptr, s.line1, s.byte1, &index1);
        ZuTextMakeByteIndex(tree, nullptr, s.line2, s.byte2, &index2);
        index1.textPtr = index2.textPtr = textPtr;
        ZuTextDeleteIndexRange(sharedTextPtr, textPtr, &index1, &index2, 1);
        // A binding run by the deletion may have destroyed the widget; the remaining ranges are
        // then left alone.
        if (textPtr->flags & DESTROYED) break;
    }
    return TCL_OK;
}

int ZuTextReplaceCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "index1 index2 chars ?tagList chars tagList ...?");
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextBTree tree = sharedTextPtr->tree;
    ZuTextIndex index1, index2;
    if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index1) != TCL_OK ||
        ZuTextGetObjIndex(interp, textPtr, objv[3], &index2) != TCL_OK) {
        return TCL_ERROR;
    }
    // Equal indices are allowed: the deletion does nothing and the command only inserts.
    if (ZuTextIndexCmp(&index1, &index2) > 0) {
        return ZuError(interp, {"ZU", "TEXT", "INDEX_ORDER"},
                       "index \"%s\" before \"%s\" in the text", Tcl_GetString(objv[3]),
                       Tcl_GetString(objv[2]));
    }
    if (textPtr->state != ZU_TEXT_STATE_NORMAL) return TCL_OK;

    int topLine = ZuBTreeLinesTo(nullptr, textPtr->topIndex.linePtr);
    int topByte = textPtr->topIndex.byteIndex;

    // The insertion cursor inside the range keeps its place in the new text
    // as far as the new text reaches.
    ZuTextIndex insertIndex;
    ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &insertIndex);
    // Both comparisons are strict, so a cursor at either edge of the range is not treated as
    // inside it.
    bool keepInsert =
        ZuTextIndexCmp(&index1, &insertIndex) < 0 && ZuTextIndexCmp(&index2, &insertIndex) > 0;
    int k = 0, n = 0;
    if (keepInsert) {
        // k is how many characters the cursor stands past the start, and n how many the new text
        // has. The step of 2 passes over the tag lists.
        k = ZuTextIndexCount(textPtr, &index1, &insertIndex, COUNT_INDICES);
        for (int j = 4; j < objc; j += 2) {
            int len;
            const char *s = Tcl_GetStringFromObj(objv[j], &len);
            n += Tcl_NumUtfChars(s, len);
        }
    }
    int viewUpdate = keepInsert ? 0 : 1;

    bool undo = sharedTextPtr->undo != 0;
    int origAutoSep = sharedTextPtr->autoSeparators;
    if (undo) {
        // Automatic separators are turned off so that the deletion and the insertion stay in one
        // undo step. The separator in front is added by hand, and not at all when the previous
        // edit was also a replace, so a run of replaces is undone together.
        sharedTextPtr->autoSeparators = 0;
        if (origAutoSep && sharedTextPtr->lastEditMode != ZU_TEXT_EDIT_REPLACE) {
            ZuUndoInsertUndoSeparator(sharedTextPtr->undoStack);
        }
    }
    // The start is kept as numbers, because the deletion may free its line and InsertPairs moves
    // index1 to the end of the new text.
    int line1 = ZuBTreeLinesTo(nullptr, index1.linePtr), byte1 = index1.byteIndex;
    ZuTextDeleteIndexRange(sharedTextPtr, textPtr, &index1, &index2, viewUpdate);
    bool alive = !(textPtr->flags & DESTROYED);
    if (alive) {
        ZuTextMakeByteIndex(tree, nullptr, line1, byte1, &index1);
        index1.textPtr = textPtr;
        alive = InsertPairs(textPtr, &index1, objc - 4, objv + 4, viewUpdate);
    }
    if (undo) {
        // The deletion and the insertion have each set lastEditMode to their own kind, so it is
        // set again here. This comes before the return for a destroyed widget, so the shared
        // separator setting is put back in that case too.
        sharedTextPtr->lastEditMode = ZU_TEXT_EDIT_REPLACE;
        sharedTextPtr->autoSeparators = origAutoSep;
    }
    if (!alive) return TCL_OK;

    if (keepInsert) {
        ZuTextIndex start, newInsert;
        ZuTextMakeByteIndex(tree, nullptr, line1, byte1, &start);
        start.textPtr = textPtr;
        // With the cursor 4 characters into the old range, a new text of 6 characters puts it
        // after the 4th, and one of 2 characters puts it at the end.
        ZuTextIndexForwChars(textPtr, &start, std::min(k, n), &newInsert, COUNT_INDICES);
        ZuTextSetMark(textPtr, "insert", &newInsert);
    }
    ZuTextIndex top;
    ZuTextMakeByteIndex(tree, nullptr, topLine, topByte, &top);
    top.textPtr = textPtr;
    // The deletion and the insertion have both adjusted the view, so the top noted at the
    // beginning is put back last.
    ZuTextSetYView(textPtr, &top, 0);
    return TCL_OK;
}

int ZuTextEditCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const editOptionStrings[] = {"modified",  "redo", "reset",
                                                    "separator", "undo", nullptr};
    // The order must match editOptionStrings, since Tcl_GetIndexFromObj returns the position in
    // that table.
    enum { EDIT_MODIFIED, EDIT_REDO, EDIT_RESET, EDIT_SEPARATOR, EDIT_UNDO };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[2], editOptionStrings, "edit option", 0, &index) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    if (index == EDIT_MODIFIED) {
        if (objc == 3) {
            Tcl_SetObjResult(interp, Tcl_NewBooleanObj(sharedTextPtr->isDirty != 0));
            return TCL_OK;
        }
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "?boolean?");
            return TCL_ERROR;
        }
        int setModified;
        if (Tcl_GetBooleanFromObj(interp, objv[3], &setModified) != TCL_OK) return TCL_ERROR;
        bool oldModified = sharedTextPtr->isDirty != 0;
        sharedTextPtr->isDirty = setModified ? 1 : 0;
        // Setting the flag pins it, so no later edit or undo can clear it. Clearing it starts the
        // count again at 0.
        sharedTextPtr->dirtyMode = setModified ? ZU_TEXT_DIRTY_FIXED : ZU_TEXT_DIRTY_NORMAL;
        // The values are compared as true or false: going from a count of 5 to 1 is no change and
        // sends nothing.
        if (oldModified != (setModified != 0)) ZuTextSendVirtualEvent(textPtr, "Modified");
        return TCL_OK;
    }
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    ZuUndoRedoStack *stack = sharedTextPtr->undoStack;
    switch (index) {
    case EDIT_RESET: ZuUndoClearStacks(stack); return TCL_OK;
    case EDIT_SEPARATOR: ZuUndoInsertUndoSeparator(stack); return TCL_OK;
    case EDIT_UNDO:
    case EDIT_REDO: {
        if (!sharedTextPtr->undo) return TCL_OK;
        bool isUndo = index == EDIT_UNDO;
        if (!ZuUndoHasAction(isUndo ? stack->undoStack : stack->redoStack)) {
            return isUndo ? ZuError(interp, {"ZU", "TEXT", "NO_UNDO"}, "nothing to undo")
                          : ZuError(interp, {"ZU", "TEXT", "NO_REDO"}, "nothing to redo");
        }
        // Recording is off during the replay, because the replayed commands go through the same
        // insert and delete code and would otherwise push new actions onto the stack.
        sharedTextPtr->undo = 0;
        bool fixed = sharedTextPtr->dirtyMode == ZU_TEXT_DIRTY_FIXED;
        // The mode tells UpdateDirtyFlag which way to count. A replace counts 2 when made, one for
        // its deletion and one for its insertion, and undoing it takes both off again. A pinned
        // flag keeps its mode throughout.
        if (!fixed) sharedTextPtr->dirtyMode = isUndo ? ZU_TEXT_DIRTY_UNDO : ZU_TEXT_DIRTY_REDO;
        int code = isUndo ? ZuUndoRevert(stack) : ZuUndoApply(stack);
        if (!fixed) sharedTextPtr->dirtyMode = ZU_TEXT_DIRTY_NORMAL;
        sharedTextPtr->undo = 1;
        return code;
    }
    }
    return TCL_OK;
}
