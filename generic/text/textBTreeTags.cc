// textBTreeTags.cc -- tags in the text B-tree: toggle segments, the tag
// summaries and roots kept in the nodes, adding and removing a tag over a
// range, searching a tag's toggles forward and backward, and the tag and
// elide state at a position.
//
// A tag's toggles are counted in the nodes above them, up to the tag's
// root (the lowest node holding all of them), so every question about a
// tag skips the subtrees it does not touch.

#include "text/textBTreeInt.h"

using namespace btree;

namespace {

// Declared ahead because the two type records below refer to these procedures, which are defined
// further down.
int ToggleDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
ZuTextSegment *ToggleCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
void ToggleLineChangeProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
void ToggleCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);

}  // namespace

// Both toggle types share the same four procedures. On and off are told apart by comparing typePtr
// with the address of these records, so a toggle must point at the record itself and not at a
// copy.
const Zu_SegType zuTextToggleOnType = {
    "toggleOn",           0,       nullptr,         ToggleDeleteProc, ToggleCleanupProc,
    ToggleLineChangeProc, nullptr, ToggleCheckProc,
};

const Zu_SegType zuTextToggleOffType = {
    "toggleOff",          1,       nullptr,         ToggleDeleteProc, ToggleCleanupProc,
    ToggleLineChangeProc, nullptr, ToggleCheckProc,
};

namespace {

// Makes a toggle that is in no line and in no node count. With inNodeCounts at 0, the tag's totals
// don't include it until ToggleCleanupProc sees it, so whoever links it in must have the line
// cleaned up afterwards.
ZuTextSegment *NewToggle(const Zu_SegType *typePtr, ZuTextTag *tagPtr) {
    ZuTextSegment *segPtr = ZuTextSegAlloc(ZuSegBodyMax);
    segPtr->typePtr = typePtr;
    segPtr->nextPtr = nullptr;
    segPtr->size = 0;
    segPtr->body.toggle.tagPtr = tagPtr;
    segPtr->body.toggle.inNodeCounts = 0;
    return segPtr;
}

// Links a new segment at an index (after the segments that stay left of
// new content there) and returns the line it went into.
ZuTextLine *LinkAt(ZuTextSegment *segPtr, const ZuTextIndex *indexPtr) {
    // SplitSeg gets a copy, so the caller's index struct stays as it was passed. The line is then
    // taken from the copy, both for linking and for the result.
    ZuTextIndex index = *indexPtr;
    ZuTextSegment *prevPtr = SplitSeg(&index);
    // No predecessor means the new segment becomes the head of the line.
    if (prevPtr == nullptr) {
        segPtr->nextPtr = index.linePtr->segPtr;
        index.linePtr->segPtr = segPtr;
    } else {
        segPtr->nextPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = segPtr;
    }
    return index.linePtr;
}

// SegAt --
//   The segment of the line holding the byte at byteIndex (zero-size
//   segments there are passed over), the one before it, and its start.
ZuTextSegment *SegAt(ZuTextLine *linePtr, int byteIndex, ZuTextSegment **prevPtrPtr,
                     int *startPtr) {
    ZuTextSegment *prevPtr = nullptr;
    int offset = 0;
    ZuTextSegment *segPtr = linePtr->segPtr;
    // The test uses <= so that zero-size segments at byteIndex are passed too. With sizes 3, 0, 4
    // and byteIndex 3, the first two are skipped and the third is returned with start 3, its
    // predecessor being the zero-size one.
    while (segPtr && offset + segPtr->size <= byteIndex) {
        offset += segPtr->size;
        prevPtr = segPtr;
        segPtr = segPtr->nextPtr;
    }
    // Reached when byteIndex is at or past the line's total size, so callers must pass the
    // position of an existing byte.
    if (segPtr == nullptr) Tcl_Panic("ZuTextIndexToSeg ran out of segments");
    *prevPtrPtr = prevPtr;
    *startPtr = offset;
    return segPtr;
}

// The list has forward links only, so the predecessor is found by walking from the head. The
// result is NULL when segPtr comes first. segPtr must be on this line, as nothing else stops the
// loop.
ZuTextSegment *Before(ZuTextLine *linePtr, ZuTextSegment *segPtr) {
    ZuTextSegment *prevPtr = nullptr;
    for (ZuTextSegment *s = linePtr->segPtr; s != segPtr; s = s->nextPtr) prevPtr = s;
    return prevPtr;
}

// FindTagStart / FindTagEnd --
//   The first (last) toggle of a tag in the tree, its position in *indexPtr;
//   NULL when the tag has none.
ZuTextSegment *FindTagStart(ZuTextBTree tree, ZuTextTag *tagPtr, ZuTextIndex *indexPtr) {
    Node *nodePtr = tagPtr->tagRootPtr;
    if (nodePtr == nullptr) return nullptr;
    // Takes the first child with a summary at each level, which leads to the leaf with the
    // earliest toggle. The root itself is not tested, because it has no summary.
    while (nodePtr->level > 0) {
        Node *childPtr = nodePtr->children.nodePtr;
        while (childPtr && FindSummary(childPtr, tagPtr) == nullptr) childPtr = childPtr->nextPtr;
        if (childPtr == nullptr) return nullptr;
        nodePtr = childPtr;
    }
    for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
        int offset = 0;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
            if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) {
                indexPtr->tree = tree;
                indexPtr->linePtr = linePtr;
                indexPtr->byteIndex = offset;
                // The position belongs to the tree and not to one widget. The search starters fill
                // in textPtr from their own index before using it as the current position.
                indexPtr->textPtr = nullptr;
                return segPtr;
            }
            offset += segPtr->size;
        }
    }
    return nullptr;
}

ZuTextSegment *FindTagEnd(ZuTextBTree tree, ZuTextTag *tagPtr, ZuTextIndex *indexPtr) {
    Node *nodePtr = tagPtr->tagRootPtr;
    if (nodePtr == nullptr) return nullptr;
    while (nodePtr->level > 0) {
        Node *lastPtr = nullptr;
        // Children are linked forward only, so all of them are visited and the last match is kept.
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            if (FindSummary(childPtr, tagPtr)) lastPtr = childPtr;
        }
        if (lastPtr == nullptr) return nullptr;
        nodePtr = lastPtr;
    }
    ZuTextSegment *lastSegPtr = nullptr;
    for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
        int offset = 0;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
            if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) {
                lastSegPtr = segPtr;
                // Overwritten at each match, so the index ends up at the last toggle. If there is
                // none, *indexPtr is left untouched.
                indexPtr->tree = tree;
                indexPtr->linePtr = linePtr;
                indexPtr->byteIndex = offset;
                indexPtr->textPtr = nullptr;
            }
            offset += segPtr->size;
        }
    }
    return lastSegPtr;
}

// Puts the entry at the front of the list without looking for an existing one. Callers must know
// that the node has none for this tag, since a duplicate is a consistency error.
void AddSummary(Node *nodePtr, ZuTextTag *tagPtr, int count) {
    auto *summaryPtr = ZuAlloc<Summary>();
    summaryPtr->tagPtr = tagPtr;
    summaryPtr->toggleCount = count;
    summaryPtr->nextPtr = nodePtr->summaryPtr;
    nodePtr->summaryPtr = summaryPtr;
}

// Walks the links rather than the entries, so removing the first entry needs no special case.
// summaryPtr must be in this node's list and is freed here.
void RemoveSummary(Node *nodePtr, Summary *summaryPtr) {
    Summary **pp = &nodePtr->summaryPtr;
    while (*pp != summaryPtr) pp = &(*pp)->nextPtr;
    *pp = summaryPtr->nextPtr;
    ZuFree(summaryPtr);
}

}  // namespace

namespace btree {

// ChangeNodeToggleCount --
//   Adds delta to the count of a tag's toggles in a level-0 node and in
//   every node above it up to the tag's root, moving the root up when the
//   node lies outside it, and down again when fewer toggles remain.
void ChangeNodeToggleCount(Node *nodePtr, ZuTextTag *tagPtr, int delta) {
    // The total changes before the climb, because the summaries on the way are compared with the
    // new total.
    tagPtr->toggleCount += delta;
    // The first toggle of a tag makes its leaf the root. The root gets no summary; the tag's own
    // toggleCount serves for it.
    if (tagPtr->tagRootPtr == nullptr) {
        tagPtr->tagRootPtr = nodePtr;
        return;
    }
    int oldTotal = tagPtr->toggleCount - delta;
    for (; nodePtr != tagPtr->tagRootPtr; nodePtr = nodePtr->parentPtr) {
        if (Summary *summaryPtr = FindSummary(nodePtr, tagPtr)) {
            summaryPtr->toggleCount += delta;
            // Below the root, a summary must stay above zero and under the total. Zero means the
            // entry has to go, while a count equal to the total would mean that this node should
            // be the root.
            if (summaryPtr->toggleCount > 0 && summaryPtr->toggleCount < tagPtr->toggleCount) {
                continue;
            }
            if (summaryPtr->toggleCount != 0) {
                Tcl_Panic("ChangeNodeToggleCount: bad toggle count (%d) max (%d)",
                          summaryPtr->toggleCount, tagPtr->toggleCount);
            }
            RemoveSummary(nodePtr, summaryPtr);
            continue;
        }
        // The node is outside the root's subtree: when it is level with
        // the root, the root moves up to take it in, its old toggles now
        // counted in a summary of the old root.
        if (nodePtr->level == tagPtr->tagRootPtr->level) {
            Node *rootNodePtr = tagPtr->tagRootPtr;
            // Example: leaf R is the root with 2 toggles and its sibling N gains one. R gets a
            // summary of 2, the parent becomes the root, N gets a summary of 1, and the loop ends
            // at the parent. If N is a cousin instead, the same step repeats one level up, with
            // oldTotal again going to the node that was the root until then.
            AddSummary(rootNodePtr, tagPtr, oldTotal);
            tagPtr->tagRootPtr = rootNodePtr->parentPtr;
        }
        AddSummary(nodePtr, tagPtr, delta);
    }

    // An addition can't make the root sink: a child that held fewer than all the toggles still
    // does after both counts have grown by the same amount.
    if (delta >= 0) return;
    if (tagPtr->toggleCount == 0) {
        tagPtr->tagRootPtr = nullptr;
        return;
    }
    // Fewer toggles: the root moves down while one child holds them all.
    nodePtr = tagPtr->tagRootPtr;
    while (nodePtr->level > 0) {
        Node *childPtr = nodePtr->children.nodePtr;
        Summary *summaryPtr = nullptr;
        for (; childPtr; childPtr = childPtr->nextPtr) {
            summaryPtr = FindSummary(childPtr, tagPtr);
            if (summaryPtr) break;
        }
        // The first child with a summary settles it. If it holds less than the total, the rest
        // lies under a sibling and the root stays. If it holds everything, it becomes the root and
        // gives up its summary.
        if (childPtr == nullptr || summaryPtr->toggleCount != tagPtr->toggleCount) break;
        RemoveSummary(childPtr, summaryPtr);
        tagPtr->tagRootPtr = childPtr;
        nodePtr = childPtr;
    }
}

}  // namespace btree

// ------------------------------------------------------------------
// Toggle segments.
// ------------------------------------------------------------------

namespace {

// Returns 0 when the segment has been freed and 1 when it still exists and the caller must keep
// it. With treeGone set, the counts are left alone, since the nodes holding them are going away as
// well.
int ToggleDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone) {
    if (treeGone) {
        ZuTextSegFree(segPtr);
        return 0;
    }
    // Toggles gather at the deletion point, where the line's cleanup counts
    // them again or cancels off/on pairs.
    if (segPtr->body.toggle.inNodeCounts) {
        // Must happen while linePtr is still the line under whose leaf the toggle was counted.
        // Clearing the flag lets a later cleanup count it under its new leaf.
        ChangeNodeToggleCount(linePtr->parentPtr, segPtr->body.toggle.tagPtr, -1);
        segPtr->body.toggle.inNodeCounts = 0;
    }
    return 1;
}

// ToggleCleanupProc --
//   An off-toggle followed, among zero-size segments, by an on-toggle of
//   the same tag cancels with it; any other toggle is counted in.
ZuTextSegment *ToggleCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    // Returns the segment that now stands in segPtr's place: segPtr itself, or its successor when
    // a pair has cancelled. The caller has to store the result in the link that led to segPtr.
    ZuTextTag *tagPtr = segPtr->body.toggle.tagPtr;
    if (segPtr->typePtr == &zuTextToggleOffType) {
        ZuTextSegment *prevPtr = segPtr;
        // The scan stops at the first segment with a size, because text between the two toggles is
        // really untagged. Marks and other tags' toggles are stepped over and stay in the line.
        for (ZuTextSegment *seg2Ptr = prevPtr->nextPtr; seg2Ptr && seg2Ptr->size == 0;
             prevPtr = seg2Ptr, seg2Ptr = prevPtr->nextPtr) {
            if (seg2Ptr->typePtr != &zuTextToggleOnType || seg2Ptr->body.toggle.tagPtr != tagPtr) {
                continue;
            }
            // Takes back just what was counted. A counted off-toggle and a fresh on-toggle give 1
            // + 0, so the total drops by 1; two fresh ones leave it unchanged.
            int counts = segPtr->body.toggle.inNodeCounts + seg2Ptr->body.toggle.inNodeCounts;
            if (counts != 0) ChangeNodeToggleCount(linePtr->parentPtr, tagPtr, -counts);
            // The on-toggle is unlinked before segPtr->nextPtr is read below. When the two are
            // adjacent, the other order would return a freed segment.
            prevPtr->nextPtr = seg2Ptr->nextPtr;
            ZuTextSegFree(seg2Ptr);
            ZuTextSegment *nextPtr = segPtr->nextPtr;
            ZuTextSegFree(segPtr);
            return nextPtr;
        }
    }
    // The flag makes repeated cleanups harmless: a toggle enters the counts once, however often
    // its line is cleaned.
    if (!segPtr->body.toggle.inNodeCounts) {
        ChangeNodeToggleCount(linePtr->parentPtr, tagPtr, 1);
        segPtr->body.toggle.inNodeCounts = 1;
    }
    return segPtr;
}

// Takes the toggle out of the counts of the leaf that linePtr belongs to now, so it must run
// before the line's parent changes. The toggle stays uncounted until the next cleanup.
void ToggleLineChangeProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    if (segPtr->body.toggle.inNodeCounts) {
        ChangeNodeToggleCount(linePtr->parentPtr, segPtr->body.toggle.tagPtr, -1);
        segPtr->body.toggle.inNodeCounts = 0;
    }
}

void ToggleCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    if (segPtr->size != 0) Tcl_Panic("ToggleCheckProc: segment had non-zero size");
    if (!segPtr->body.toggle.inNodeCounts) {
        Tcl_Panic("ToggleCheckProc: toggle counts not updated in nodes");
    }
    ZuTextTag *tagPtr = segPtr->body.toggle.tagPtr;
    // A leaf needs an entry for the tag exactly when it isn't the tag's root. Both a missing entry
    // and a surplus one are errors.
    bool needSummary = tagPtr->tagRootPtr != linePtr->parentPtr;
    bool present = FindSummary(linePtr->parentPtr, tagPtr) != nullptr;
    if (needSummary && !present) Tcl_Panic("ToggleCheckProc: tag not present in node");
    if (!needSummary && present) Tcl_Panic("ToggleCheckProc: tag present in root node summary");
}

}  // namespace

// ------------------------------------------------------------------
// Tagging a range.
// ------------------------------------------------------------------

int ZuBTreeTag(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr, int add) {
    // Reduces add to 0 or 1 so that it can be compared with oldState. From here on, oldState
    // follows the state the tag had in the old text at the point reached, and is flipped at each
    // toggle removed. The return value is 1 if anything changed, otherwise 0.
    add = add ? 1 : 0;
    int oldState = ZuBTreeCharTagged(index1Ptr, tagPtr);
    bool changed = false;
    if (oldState != add) {
        // An off-toggle standing before the new on-toggle at index1 is not removed here; the pair
        // cancels when the line is cleaned up. Adding 5..8 next to 2..5 thus ends as one range,
        // 2..8.
        LinkAt(NewToggle(add ? &zuTextToggleOnType : &zuTextToggleOffType, tagPtr), index1Ptr);
        changed = true;
    }

    // Remove every toggle of the tag in (index1, index2]. The search goes
    // on past each removal, restarting only when the tag's root moved
    // (the summaries it steers by are then another subtree's).
    ZuTextLine *cleanupLinePtr = index1Ptr->linePtr;
    ZuTextSearch search;
    ZuBTreeStartSearch(index1Ptr, index2Ptr, tagPtr, &search);
    while (ZuBTreeNextTag(&search)) {
        ZuTextSegment *segPtr = search.segPtr;
        ZuTextLine *linePtr = search.curIndex.linePtr;
        if (oldState == add && linePtr == index2Ptr->linePtr &&
            search.curIndex.byteIndex == index2Ptr->byteIndex) {
            // A toggle at index2 that ends the wanted state there is the
            // one step 3 would put back: keep it, nothing changes.
            break;
        }
        changed = true;
        // Remembered before CleanupLine runs, since the cleanup also changes counts and can move
        // the root. Both causes are caught by the comparison at the end of the loop.
        Node *rootPtr = tagPtr->tagRootPtr;
        // A line is cleaned once the search has left it. Doing so earlier could free segments that
        // the search still points at.
        if (linePtr != cleanupLinePtr) {
            CleanupLine(cleanupLinePtr);
            cleanupLinePtr = linePtr;
        }
        if (search.segPrevPtr) {
            search.segPrevPtr->nextPtr = segPtr->nextPtr;
        } else {
            linePtr->segPtr = segPtr->nextPtr;
        }
        // ZuBTreeNextTag left prevPtr on the segment that is about to be freed. It goes back to
        // the predecessor, while nextPtr is already past the removed toggle.
        search.prevPtr = search.segPrevPtr;
        // Freeing a counted toggle without this would leave the tag's total and the summaries too
        // high.
        if (segPtr->body.toggle.inNodeCounts) {
            ChangeNodeToggleCount(linePtr->parentPtr, tagPtr, -1);
        }
        ZuTextSegFree(segPtr);
        oldState ^= 1;
        if (tagPtr->tagRootPtr != rootPtr) {
            // Starting over from index1 loses nothing: the toggles already passed are gone, and
            // the ones at index1 itself are not reported.
            ZuBTreeStartSearch(index1Ptr, index2Ptr, tagPtr, &search);
        }
    }

    // oldState is now the state the old text had at index2. If it differs from the new state, a
    // toggle there restores it for what follows. Removing 4..6 from a tag on 2..9 puts an
    // off-toggle at 4 and an on-toggle at 6. Adding 2..7 to a tag on 5..10 removes the toggle at 5
    // and needs none at 7, giving 2..10.
    if (oldState != add) {
        ZuTextLine *linePtr =
            LinkAt(NewToggle(add ? &zuTextToggleOffType : &zuTextToggleOnType, tagPtr), index2Ptr);
        changed = true;
        if (linePtr != cleanupLinePtr) CleanupLine(linePtr);
    } else if (changed && index2Ptr->linePtr != cleanupLinePtr) {
        CleanupLine(index2Ptr->linePtr);
    }
    // Nothing was linked or removed, so the epoch stays the same and the caller learns that the
    // range already had the wanted state.
    if (!changed) {
        if (zuBTreeDebug) ZuBTreeCheck(index1Ptr->tree);
        return 0;
    }
    // Must come before the check: toggles linked above are uncounted until now, and
    // ToggleCheckProc panics on those.
    CleanupLine(cleanupLinePtr);
    Tree(index1Ptr->tree)->stateEpoch++;
    if (zuBTreeDebug) ZuBTreeCheck(index1Ptr->tree);
    return 1;
}

// ------------------------------------------------------------------
// Searching a tag's toggles.
// ------------------------------------------------------------------

void ZuBTreeStartSearch(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr,
                        ZuTextSearch *searchPtr) {
    // Sets up a forward search for the toggles after index1 up to and including index2. linesLeft
    // governs it: it counts the lines still to scan, and 0 means the search is over, so the early
    // return below makes the first ZuBTreeNextTag answer 0.
    searchPtr->tagPtr = tagPtr;
    searchPtr->allTags = 0;
    searchPtr->segPtr = nullptr;
    searchPtr->segPrevPtr = nullptr;
    searchPtr->prevPtr = nullptr;
    searchPtr->lastPtr = nullptr;
    searchPtr->curIndex = *index1Ptr;

    ZuTextIndex index0;
    ZuTextSegment *seg0Ptr = FindTagStart(index1Ptr->tree, tagPtr, &index0);
    if (seg0Ptr == nullptr) {
        searchPtr->nextPtr = nullptr;
        searchPtr->linesLeft = 0;
        return;
    }
    bool atToggle = ZuTextIndexCmp(&index0, index1Ptr) > 0;
    if (atToggle) {
        // Everything before the first toggle holds none: start there.
        index0.textPtr = index1Ptr->textPtr;
        searchPtr->curIndex = index0;
        searchPtr->nextPtr = seg0Ptr;
        // The search reports the predecessor with each toggle so that a caller can unlink it,
        // hence it has to be right for the very first one.
        searchPtr->prevPtr = Before(index0.linePtr, seg0Ptr);
    } else {
        int start;
        // SegAt passes the zero-size segments at index1, which is why toggles exactly there are
        // left out.
        searchPtr->nextPtr =
            SegAt(index1Ptr->linePtr, index1Ptr->byteIndex, &searchPtr->prevPtr, &start);
        // The position is set back to the segment's start because ZuBTreeNextTag adds whole
        // segment sizes. For index1 at byte 5 in a 4-byte segment starting at 3, it counts 3 + 4 =
        // 7 for the next one.
        searchPtr->curIndex.byteIndex = start;
    }
    ZuTextSegment *prevPtr;
    int start;
    // The scan stops on reaching this segment. Toggles at index2 have no size and stand before it,
    // so they are still reported.
    searchPtr->lastPtr = SegAt(index2Ptr->linePtr, index2Ptr->byteIndex, &prevPtr, &start);
    searchPtr->linesLeft = ZuBTreeLinesTo(nullptr, index2Ptr->linePtr) + 1 -
                           ZuBTreeLinesTo(nullptr, searchPtr->curIndex.linePtr);
    if (searchPtr->linesLeft < 1) {
        searchPtr->linesLeft = 0;
    } else if (searchPtr->linesLeft == 1) {
        int from = atToggle ? searchPtr->curIndex.byteIndex : index1Ptr->byteIndex;
        // On a single line, an empty range must be caught here. The scan could otherwise start
        // behind lastPtr and run to the end of the line without meeting it. A start on a toggle
        // exactly at index2 is not empty, since that toggle belongs to the range.
        bool empty = atToggle ? from > index2Ptr->byteIndex : from >= index2Ptr->byteIndex;
        if (empty) searchPtr->linesLeft = 0;
    }
}

// Returns 1 with the toggle in segPtr, its predecessor in segPrevPtr and its position in curIndex,
// or 0 at the end. Lines in the same leaf are scanned one by one; beyond the leaf, the summaries
// lead to the next subtree that holds the tag.
int ZuBTreeNextTag(ZuTextSearch *searchPtr) {
    ZuTextTag *tagPtr = searchPtr->tagPtr;
    // With allTags set, no subtree is skipped and the search isn't confined to one tag's root.
    auto holds = [searchPtr, tagPtr](Node *nodePtr) {
        return searchPtr->allTags || FindSummary(nodePtr, tagPtr) != nullptr;
    };
    while (searchPtr->linesLeft > 0) {
        ZuTextSegment *prevPtr = searchPtr->prevPtr;
        for (ZuTextSegment *segPtr = searchPtr->nextPtr; segPtr;
             prevPtr = segPtr, segPtr = segPtr->nextPtr) {
            if (segPtr == searchPtr->lastPtr) goto searchOver;
            if (IsToggle(segPtr) && (searchPtr->allTags || segPtr->body.toggle.tagPtr == tagPtr)) {
                searchPtr->segPtr = segPtr;
                searchPtr->segPrevPtr = prevPtr;
                // Leaves the search just behind this toggle for the next call. curIndex needs no
                // step, as a toggle has no size.
                searchPtr->nextPtr = segPtr->nextPtr;
                searchPtr->prevPtr = segPtr;
                return 1;
            }
            searchPtr->curIndex.byteIndex += segPtr->size;
        }

        // End of the line.
        if (--searchPtr->linesLeft <= 0) goto searchOver;
        ZuTextLine *linePtr = searchPtr->curIndex.linePtr;
        if (linePtr->nextPtr) {
            linePtr = linePtr->nextPtr;
        } else {
            // Climb to a node with a next sibling, inside the tag's root.
            Node *nodePtr = linePtr->parentPtr;
            for (;;) {
                // Nothing outside the root holds this tag, so the search ends here instead of
                // climbing on.
                if (!searchPtr->allTags && nodePtr == tagPtr->tagRootPtr) goto searchOver;
                if (nodePtr->nextPtr) break;
                nodePtr = nodePtr->parentPtr;
                if (nodePtr == nullptr) goto searchOver;
            }
            nodePtr = nodePtr->nextPtr;
            // Skip the subtrees without toggles of the tag.
            while (!holds(nodePtr)) {
                // Skipped subtrees count against linesLeft as if they had been scanned. Without
                // this the search would run on past index2.
                searchPtr->linesLeft -= nodePtr->numLines;
                if (searchPtr->linesLeft <= 0) goto searchOver;
                while (nodePtr->nextPtr == nullptr) {
                    nodePtr = nodePtr->parentPtr;
                    if (nodePtr == nullptr ||
                        (!searchPtr->allTags && nodePtr == tagPtr->tagRootPtr)) {
                        goto searchOver;
                    }
                }
                nodePtr = nodePtr->nextPtr;
            }
            while (nodePtr->level > 0) {
                Node *childPtr = nodePtr->children.nodePtr;
                for (; childPtr && !holds(childPtr); childPtr = childPtr->nextPtr) {
                    // The count may drop below zero here without a test; the condition of the
                    // outer loop ends the search before the line is looked at.
                    searchPtr->linesLeft -= childPtr->numLines;
                }
                // The parent's summary promised a toggle below it, so some child must have an
                // entry as well.
                if (childPtr == nullptr)
                    Tcl_Panic("ZuBTreeNextTag found incorrect tag summary info");
                nodePtr = childPtr;
            }
            linePtr = nodePtr->children.linePtr;
        }
        searchPtr->curIndex.linePtr = linePtr;
        searchPtr->curIndex.byteIndex = 0;
        searchPtr->nextPtr = linePtr->segPtr;
        searchPtr->prevPtr = nullptr;
    }

searchOver:
    // With linesLeft at 0, further calls return 0 at once.
    searchPtr->linesLeft = 0;
    searchPtr->segPtr = nullptr;
    return 0;
}

// Backward searches scan a line from its start up to nextPtr (NULL: the
// whole line) and answer with the last toggle of the tag after lastPtr.
void ZuBTreeStartSearchBack(ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr, ZuTextTag *tagPtr,
                            ZuTextSearch *searchPtr) {
    // Sets up a search from index1 back towards index2, which must lie before it; in any other
    // case linesLeft stays 0 and nothing is found. prevPtr and segPrevPtr remain NULL throughout a
    // backward search, so unlike the forward one it offers no predecessor for unlinking.
    searchPtr->tagPtr = tagPtr;
    searchPtr->allTags = 0;
    searchPtr->segPtr = nullptr;
    searchPtr->segPrevPtr = nullptr;
    searchPtr->prevPtr = nullptr;
    searchPtr->curIndex = *index1Ptr;
    searchPtr->nextPtr = nullptr;
    searchPtr->lastPtr = nullptr;
    searchPtr->linesLeft = 0;

    ZuTextIndex index0;
    ZuTextSegment *seg0Ptr = FindTagEnd(index1Ptr->tree, tagPtr, &index0);
    if (seg0Ptr == nullptr || ZuTextIndexCmp(index1Ptr, index2Ptr) <= 0) return;

    if (ZuTextIndexCmp(&index0, index1Ptr) < 0) {
        // The last toggle lies before index1: start just after it.
        index0.textPtr = index1Ptr->textPtr;
        searchPtr->curIndex = index0;
        // nextPtr is an exclusive end, so taking the segment after the last toggle keeps that
        // toggle in the scan.
        searchPtr->nextPtr = seg0Ptr->nextPtr;
    } else {
        // Start before index1: the first segment at or after it ends the
        // scan of its line.
        ZuTextLine *linePtr = index1Ptr->linePtr;
        int offset = 0;
        ZuTextSegment *segPtr = linePtr->segPtr;
        while (segPtr && offset < index1Ptr->byteIndex) {
            offset += segPtr->size;
            segPtr = segPtr->nextPtr;
        }
        searchPtr->nextPtr = segPtr ? segPtr : linePtr->segPtr;
        if (index1Ptr->byteIndex == 0) {
            // Nothing of this line lies before index1.
            ZuTextLine *prevLinePtr = ZuBTreePreviousLine(nullptr, linePtr);
            // index1 is at the very start of the text, where nothing precedes it. linesLeft is
            // still 0, so the search is already over.
            if (prevLinePtr == nullptr) return;
            searchPtr->curIndex.linePtr = prevLinePtr;
            searchPtr->nextPtr = nullptr;
        }
    }
    // lastPtr: the segment of the character before index2 (none at the
    // very start of the text).
    if (index2Ptr->byteIndex > 0) {
        ZuTextSegment *prevPtr;
        int start;
        // Stepping back one byte keeps the toggles at index2 itself in the range, because they
        // come after the segment found here.
        searchPtr->lastPtr = SegAt(index2Ptr->linePtr, index2Ptr->byteIndex - 1, &prevPtr, &start);
    } else if (ZuTextLine *prevLinePtr = ZuBTreePreviousLine(nullptr, index2Ptr->linePtr)) {
        ZuTextSegment *segPtr = prevLinePtr->segPtr;
        while (segPtr->nextPtr) segPtr = segPtr->nextPtr;
        searchPtr->lastPtr = segPtr;
    }
    searchPtr->linesLeft = ZuBTreeLinesTo(nullptr, searchPtr->curIndex.linePtr) + 1 -
                           ZuBTreeLinesTo(nullptr, index2Ptr->linePtr);
    if (index2Ptr->byteIndex == 0 && searchPtr->lastPtr) searchPtr->linesLeft++;
    if (searchPtr->linesLeft < 1) searchPtr->linesLeft = 0;
}

int ZuBTreePrevTag(ZuTextSearch *searchPtr) {
    ZuTextTag *tagPtr = searchPtr->tagPtr;
    auto holds = [searchPtr, tagPtr](Node *nodePtr) {
        return searchPtr->allTags || FindSummary(nodePtr, tagPtr) != nullptr;
    };
    while (searchPtr->linesLeft > 0) {
        ZuTextLine *linePtr = searchPtr->curIndex.linePtr;
        ZuTextSegment *foundPtr = nullptr;
        int foundOffset = 0, offset = 0;
        bool holdsLast = false;
        // Segments are linked forward only, so the line is scanned from its head and the latest
        // match wins.
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr && segPtr != searchPtr->nextPtr;
             segPtr = segPtr->nextPtr) {
            if (segPtr == searchPtr->lastPtr) {
                // Whatever was found before lastPtr lies outside the range and is dropped; toggles
                // after it still count.
                foundPtr = nullptr;
                holdsLast = true;
            } else if (IsToggle(segPtr) &&
                       (searchPtr->allTags || segPtr->body.toggle.tagPtr == tagPtr)) {
                foundPtr = segPtr;
                foundOffset = offset;
            }
            offset += segPtr->size;
        }
        if (foundPtr) {
            searchPtr->segPtr = foundPtr;
            searchPtr->curIndex.byteIndex = foundOffset;
            // The next call scans this line again but stops before this toggle, which yields the
            // one ahead of it.
            searchPtr->nextPtr = foundPtr;
            return 1;
        }
        if (holdsLast || --searchPtr->linesLeft <= 0) break;

        // The previous line, through the summaries.
        Node *nodePtr = linePtr->parentPtr;
        ZuTextLine *prevLinePtr = nullptr;
        // Within the leaf, the previous line is taken directly, without looking at summaries.
        if (nodePtr->children.linePtr != linePtr) {
            prevLinePtr = nodePtr->children.linePtr;
            while (prevLinePtr->nextPtr != linePtr) prevLinePtr = prevLinePtr->nextPtr;
        } else {
            for (;;) {
                // Climb to a node with a previous sibling holding toggles.
                Node *parentPtr;
                Node *foundNodePtr = nullptr;
                for (;;) {
                    if (!searchPtr->allTags && nodePtr == tagPtr->tagRootPtr) goto searchOver;
                    parentPtr = nodePtr->parentPtr;
                    if (parentPtr == nullptr) goto searchOver;
                    // A first child has no earlier sibling, so the climb goes on from its parent.
                    if (parentPtr->children.nodePtr != nodePtr) break;
                    nodePtr = parentPtr;
                }
                int skipped = 0;
                for (Node *sibPtr = parentPtr->children.nodePtr; sibPtr != nodePtr;
                     sibPtr = sibPtr->nextPtr) {
                    if (holds(sibPtr)) {
                        foundNodePtr = sibPtr;
                        // Resetting at each match leaves only the lines between the chosen sibling
                        // and nodePtr. For siblings A (holds the tag), B with 5 lines and C with
                        // 4, followed by nodePtr, A is chosen and 9 lines are skipped.
                        skipped = 0;
                    } else {
                        skipped += sibPtr->numLines;
                    }
                }
                searchPtr->linesLeft -= skipped;
                if (searchPtr->linesLeft <= 0) goto searchOver;
                if (foundNodePtr == nullptr) {
                    // No earlier sibling holds the tag and their lines are already deducted.
                    // Moving to the first child makes the next round climb to the parent instead
                    // of counting them again.
                    nodePtr = parentPtr->children.nodePtr;
                    continue;
                }
                nodePtr = foundNodePtr;
                break;
            }
            while (nodePtr->level > 0) {
                Node *lastPtr = nullptr;
                int skipped = 0;
                for (Node *childPtr = nodePtr->children.nodePtr; childPtr;
                     childPtr = childPtr->nextPtr) {
                    if (holds(childPtr)) {
                        lastPtr = childPtr;
                        skipped = 0;
                    } else {
                        skipped += childPtr->numLines;
                    }
                }
                if (lastPtr == nullptr)
                    Tcl_Panic("ZuBTreePrevTag found incorrect tag summary info");
                // Children to the right of the chosen one are passed over, so their lines come off
                // the count too.
                searchPtr->linesLeft -= skipped;
                nodePtr = lastPtr;
            }
            prevLinePtr = nodePtr->children.linePtr;
            while (prevLinePtr->nextPtr) prevLinePtr = prevLinePtr->nextPtr;
            if (searchPtr->linesLeft <= 0) goto searchOver;
        }
        searchPtr->curIndex.linePtr = prevLinePtr;
        searchPtr->curIndex.byteIndex = 0;
        searchPtr->nextPtr = nullptr;
    }

searchOver:
    searchPtr->linesLeft = 0;
    searchPtr->segPtr = nullptr;
    return 0;
}

// ------------------------------------------------------------------
// Tags at a position.
// ------------------------------------------------------------------

int ZuBTreeCharTagged(const ZuTextIndex *indexPtr, ZuTextTag *tagPtr) {
    // A tag without a root has no toggles anywhere, so it can't be on.
    if (tagPtr->tagRootPtr == nullptr) return 0;
    ZuTextSegment *toggleSegPtr = nullptr;
    ZuTextLine *linePtr = indexPtr->linePtr;
    int offset = 0;
    // The nearest toggle before the position decides. One exactly at the position counts as before
    // it, so a tag is on at its first character and off at its end.
    for (ZuTextSegment *segPtr = linePtr->segPtr;
         segPtr && offset + segPtr->size <= indexPtr->byteIndex; segPtr = segPtr->nextPtr) {
        if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) toggleSegPtr = segPtr;
        offset += segPtr->size;
    }
    if (toggleSegPtr == nullptr) {
        // Earlier lines of the leaf are tried next. All of them are read, as the last toggle found
        // is the nearest.
        for (ZuTextLine *l = linePtr->parentPtr->children.linePtr; l != linePtr; l = l->nextPtr) {
            for (ZuTextSegment *segPtr = l->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) {
                    toggleSegPtr = segPtr;
                }
            }
        }
    }
    if (toggleSegPtr) return toggleSegPtr->typePtr == &zuTextToggleOnType;

    // Count the toggles in the subtrees before the position.
    int toggles = 0;
    for (Node *nodePtr = linePtr->parentPtr; nodePtr->parentPtr; nodePtr = nodePtr->parentPtr) {
        for (Node *sibPtr = nodePtr->parentPtr->children.nodePtr; sibPtr != nodePtr;
             sibPtr = sibPtr->nextPtr) {
            // If the position lies outside the tag's root, that root has no summary and adds
            // nothing. This gives the right answer, because its total is even.
            if (Summary *summaryPtr = FindSummary(sibPtr, tagPtr)) {
                toggles += summaryPtr->toggleCount;
            }
        }
        if (nodePtr == tagPtr->tagRootPtr) break;
    }
    // Toggles alternate between on and off, so an odd number before the position means on: on,
    // off, on makes 3.
    return toggles & 1;
}

namespace {

// Toggle counts per tag while collecting the tags at a position.
struct TagInfo {
    // The two vectors run in parallel: counts[i] belongs to tagPtrs[i].
    std::vector<ZuTextTag *> tagPtrs;
    std::vector<int> counts;
    void IncCount(ZuTextTag *tagPtr, int inc) {
        for (size_t i = 0; i < tagPtrs.size(); i++) {
            if (tagPtrs[i] == tagPtr) {
                counts[i] += inc;
                return;
            }
        }
        if (tagPtrs.capacity() == 0) {
            tagPtrs.reserve(10);
            counts.reserve(10);
        }
        tagPtrs.push_back(tagPtr);
        counts.push_back(inc);
    }
};

// WalkToggles --
//   Calls toggle(tag, count) for the toggles before a position: those in
//   its line that end at or before it (zero-size ones at it included), all
//   of the earlier lines of its node, and the summaries of the subtrees
//   before it, climbing to the root. Returns the segment holding the
//   position and its start through the out arguments.
template <class F>
void WalkToggles(const ZuTextIndex *indexPtr, F toggle, bool oddSummariesOnly,
                 ZuTextSegment **segPtrPtr, int *segOffsetPtr) {
    ZuTextLine *linePtr = indexPtr->linePtr;
    int offset = 0;
    ZuTextSegment *segPtr = linePtr->segPtr;
    for (; segPtr && offset + segPtr->size <= indexPtr->byteIndex; segPtr = segPtr->nextPtr) {
        if (IsToggle(segPtr)) toggle(segPtr->body.toggle.tagPtr, 1);
        offset += segPtr->size;
    }
    // NULL when byteIndex lies past the line's last byte.
    if (segPtrPtr) *segPtrPtr = segPtr;
    if (segOffsetPtr) *segOffsetPtr = offset;
    for (ZuTextLine *l = linePtr->parentPtr->children.linePtr; l != linePtr; l = l->nextPtr) {
        for (ZuTextSegment *s = l->segPtr; s; s = s->nextPtr) {
            if (IsToggle(s)) toggle(s->body.toggle.tagPtr, 1);
        }
    }
    for (Node *nodePtr = linePtr->parentPtr; nodePtr->parentPtr; nodePtr = nodePtr->parentPtr) {
        for (Node *sibPtr = nodePtr->parentPtr->children.nodePtr; sibPtr != nodePtr;
             sibPtr = sibPtr->nextPtr) {
            for (Summary *s = sibPtr->summaryPtr; s; s = s->nextPtr) {
                // An even count doesn't change whether a tag is on, so callers interested in
                // parity alone can have it left out.
                if (!oddSummariesOnly || (s->toggleCount & 1)) toggle(s->tagPtr, s->toggleCount);
            }
        }
    }
}

}  // namespace

// Returns a newly allocated array that belongs to the caller, or NULL with a count of 0 when no
// tag applies. The tags come in the order the walk met them, not by priority.
ZuTextTag **ZuBTreeGetTags(const ZuTextIndex *indexPtr, const ZuText *textPtr, int *numTagsPtr) {
    TagInfo tagInfo;
    WalkToggles(
        indexPtr, [&tagInfo](ZuTextTag *tagPtr, int count) { tagInfo.IncCount(tagPtr, count); },
        true, nullptr, nullptr);
    int n = 0;
    for (size_t i = 0; i < tagInfo.tagPtrs.size(); i++) {
        ZuTextTag *tagPtr = tagInfo.tagPtrs[i];
        if (!(tagInfo.counts[i] & 1)) continue;
        // A tag tied to another widget is dropped. With a NULL textPtr no such filter applies.
        if (textPtr && tagPtr->textPtr && tagPtr->textPtr != textPtr) continue;
        // Kept tags move to the front of the same vector. Since n never exceeds i, no unread entry
        // is overwritten. The counts are not moved and stay indexed by i.
        tagInfo.tagPtrs[n++] = tagPtr;
    }
    *numTagsPtr = n;
    if (n == 0) return nullptr;
    ZuTextTag **result = ZuAlloc<ZuTextTag *>(static_cast<size_t>(n));
    std::copy(tagInfo.tagPtrs.begin(), tagInfo.tagPtrs.begin() + n, result);
    return result;
}

// ------------------------------------------------------------------
// Elision.
// ------------------------------------------------------------------

bool ZuTextTagElides(const ZuText *textPtr, const ZuTextTag *tagPtr) {
    // True means that the tag has a say about elision, not that it hides text: its elide value may
    // still be 0.
    if (tagPtr->elideString == nullptr) return false;
    if (tagPtr->textPtr && tagPtr->textPtr != textPtr) return false;
    // The selection tag has no say while the widget lacks GOT_FOCUS and has no inactiveSelBorder.
    if (textPtr && tagPtr == textPtr->selTagPtr && !(textPtr->flags & GOT_FOCUS) &&
        textPtr->inactiveSelBorder == nullptr) {
        return false;
    }
    return true;
}

int ZuTextIsElided(const ZuText *textPtr, const ZuTextIndex *indexPtr, ZuTextElideInfo *infoPtr) {
    ZuTextElideInfo tempInfo;
    // With infoPtr given, the result stays in the caller's struct for later steps with
    // ZuTextElideToggle, and the caller must release it with ZuTextFreeElideInfo. Otherwise a
    // local one is used and released below.
    ZuTextElideInfo *info = infoPtr ? infoPtr : &tempInfo;
    ZuSharedText *sharedTextPtr = ZuBTreeSharedText(indexPtr->tree);
    int numTags = sharedTextPtr ? sharedTextPtr->numTags : 0;
    info->numTags = numTags;
    // Small tag sets use the arrays inside the struct. ZuTextFreeElideInfo later compares the
    // pointers to see which case it has.
    if (numTags > ZU_TEXT_FIXED_TAGS) {
        info->tagCnts = ZuAlloc<int>(static_cast<size_t>(numTags));
        info->tagPtrs = ZuAlloc<ZuTextTag *>(static_cast<size_t>(numTags));
    } else {
        info->tagCnts = info->deftagCnts;
        info->tagPtrs = info->deftagPtrs;
    }
    for (int i = 0; i < numTags; i++) {
        info->tagCnts[i] = 0;
        info->tagPtrs[i] = nullptr;
    }
    info->elide = 0;
    // -1 stands for no deciding tag and is lower than any valid priority.
    info->elidePriority = -1;

    WalkToggles(
        indexPtr,
        [textPtr, info, numTags](ZuTextTag *tagPtr, int count) {
            if (!ZuTextTagElides(textPtr, tagPtr)) return;
            int p = tagPtr->priority;
            // The arrays are indexed by priority and have numTags entries, so a priority outside
            // that range would write beyond them.
            if (p < 0 || p >= numTags) return;
            info->tagCnts[p] += count;
            info->tagPtrs[p] = tagPtr;
        },
        true, &info->segPtr, &info->segOffset);

    // The highest priority that is on at the position decides alone. With priorities 2 and 5 both
    // on, the elide value of 5 is used even if it is 0.
    for (int i = numTags - 1; i >= 0; i--) {
        if (info->tagCnts[i] & 1) {
            info->elide = info->tagPtrs[i]->elide;
            info->elidePriority = i;
            break;
        }
    }
    // Read before the release, since info may be the local struct.
    int elide = info->elide;
    if (info == &tempInfo) ZuTextFreeElideInfo(info);
    return elide;
}

void ZuTextFreeElideInfo(ZuTextElideInfo *infoPtr) {
    if (infoPtr->tagCnts != infoPtr->deftagCnts) {
        ZuFree(infoPtr->tagCnts);
        ZuFree(infoPtr->tagPtrs);
    }
    // Pointing back at the built-in arrays makes a second call free nothing. The counts are gone
    // if they were allocated, so the struct must be filled again before reuse.
    infoPtr->tagCnts = infoPtr->deftagCnts;
    infoPtr->tagPtrs = infoPtr->deftagPtrs;
}

// Updates the elide state when a scan crosses one toggle, which avoids a new walk of the tree. It
// needs a struct filled by ZuTextIsElided and toggles passed in the order they are met.
void ZuTextElideToggle(const ZuText *textPtr, ZuTextElideInfo *infoPtr, ZuTextSegment *segPtr,
                       bool forward) {
    ZuTextTag *tagPtr = segPtr->body.toggle.tagPtr;
    if (!ZuTextTagElides(textPtr, tagPtr)) return;
    int p = tagPtr->priority;
    if (p < 0 || p >= infoPtr->numTags) return;
    // Adding 1 works in both directions because only parity matters: going back over an off-toggle
    // makes the count odd, and the tag is indeed on before it.
    infoPtr->tagCnts[p]++;
    infoPtr->tagPtrs[p] = tagPtr;
    // A tag below the deciding one can't change the result. Its count is kept up to date all the
    // same, for the time the deciding tag ends.
    if (p < infoPtr->elidePriority) return;
    if (infoPtr->tagCnts[p] & 1) {
        infoPtr->elide = tagPtr->elide;
        infoPtr->elidePriority = p;
        return;
    }
    // An even count means that this tag was on until now. With a priority above the deciding one
    // it should itself have been deciding, so the stored state is inconsistent.
    if (p > infoPtr->elidePriority) {
        Tcl_Panic(forward ? "Bad tag priority being toggled off"
                          : "Bad tag priority being toggled on");
    }
    // The deciding tag ends: the highest tag still on decides.
    infoPtr->elide = 0;
    infoPtr->elidePriority = -1;
    // Starting below p is enough, since a higher tag that was on would have been the deciding one.
    // If 5 ends while 2 is on, 2 takes over; if none is on, elide stays 0 and the priority -1.
    for (int i = p - 1; i >= 0; i--) {
        if (infoPtr->tagCnts[i] & 1) {
            infoPtr->elide = infoPtr->tagPtrs[i]->elide;
            infoPtr->elidePriority = i;
            break;
        }
    }
}
