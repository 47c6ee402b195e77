// textBTree.cc -- the text B-tree: lines under nodes of 6 to 12 children,
// with line counts and per-peer pixel heights summed in every node.
//
// This file holds the structure (creation, destruction, rebalancing), the
// peers' registrations and pixel slots, line lookups by number and by
// pixel offset, and the edits: inserting characters, deleting ranges,
// linking single segments. Tag toggles and their summaries are in
// textBTreeTags.cc, the consistency check in textBTreeCheck.cc.

#include "text/textBTreeInt.h"

// While this is nonzero, inserting characters, deleting a range and linking a segment each finish
// by running ZuBTreeCheck over the tree.
int zuBTreeDebug = 0;
int zuTextDebug = 0;

using namespace btree;

namespace {

// Per-reference sums of pixel changes: a small fixed array, larger only
// when more than five peers keep heights.
class PixelSums {
 public:
    // The sums start at 0 because callers only add to them. For up to 5 references p_ points into
    // the object itself, so 3 peers cost no allocation while 6 do.
    explicit PixelSums(int n) : n_(n) {
        p_ = n <= 5 ? fixed_ : ZuAlloc<int>(n);
        for (int i = 0; i < n; i++) p_[i] = 0;
    }
    // fixed_ is part of the object, so only an array that came from ZuAlloc may be freed.
    ~PixelSums() {
        if (p_ != fixed_) ZuFree(p_);
    }
    // Copying is off because a copied p_ would point into the other object's fixed_ array, or make
    // two destructors free the same heap array.
    PixelSums(const PixelSums &) = delete;
    PixelSums &operator=(const PixelSums &) = delete;
    int &operator[](int i) { return p_[i]; }
    int size() const { return n_; }

 private:
    int n_;
    int fixed_[5];
    int *p_;
};

ZuTextSegment *CharSplitProc(ZuTextSegment *segPtr, int index);
int CharDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
ZuTextSegment *CharCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
void CharCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);

}  // namespace

// Cleanup and checking recognise a character segment by comparing typePtr with the address of this
// table, so there must be exactly one instance of it.
const Zu_SegType zuTextCharType = {
    "character",     0,       CharSplitProc,        CharDeleteProc,
    CharCleanupProc, nullptr, ZuTextCharLayoutProc, CharCheckProc,
};

namespace {

// NewCharSegment --
//   A character segment holding exactly the n bytes at chars.
ZuTextSegment *NewCharSegment(const char *chars, int n) {
    // The extra byte holds the closing zero, which size does not count: "\n" has size 1 and takes
    // two bytes. CharCheckProc compares strlen with size, so the text must not contain a zero byte
    // of its own.
    ZuTextSegment *segPtr = ZuTextCharSegAlloc(static_cast<size_t>(n) + 1);
    segPtr->typePtr = &zuTextCharType;
    segPtr->nextPtr = nullptr;
    segPtr->size = n;
    memcpy(ZuSegChars(segPtr), chars, static_cast<size_t>(n));
    ZuSegChars(segPtr)[n] = 0;
    return segPtr;
}

// A line's height and epoch array for n references (grown or shrunk).
int *PixelArray(int *pixels, int n) {
    // Each reference takes two ints, the height at 2 * r and the epoch at 2 * r + 1, so 3
    // references need 6 ints. A null pixels makes realloc allocate afresh. Slots gained by growing
    // are uninitialised and must be filled by the caller.
    auto *p = static_cast<int *>(realloc(pixels, sizeof(int) * 2 * static_cast<size_t>(n)));
    if (p == nullptr) Tcl_Panic("unable to alloc line heights");
    return p;
}

// The line knows its parent but is not yet in the parent's list, and it has no segments. Its
// heights and epochs are unset, so with references in use the caller must write every slot before
// anything sums them.
ZuTextLine *NewLine(Node *parentPtr, int pixelReferences) {
    auto *linePtr = static_cast<ZuTextLine *>(malloc(sizeof(ZuTextLine)));
    if (linePtr == nullptr) Tcl_Panic("unable to alloc a text line");
    linePtr->parentPtr = parentPtr;
    linePtr->nextPtr = nullptr;
    linePtr->segPtr = nullptr;
    linePtr->pixels = pixelReferences > 0 ? PixelArray(nullptr, pixelReferences) : nullptr;
    return linePtr;
}

// Level 0 nodes hold lines, higher ones hold nodes. The new node has no parent and zero counts;
// whoever hangs children under it must set the counts or call RecomputeNodeCounts.
Node *NewNode(int level, int pixelReferences) {
    auto *nodePtr = static_cast<Node *>(malloc(sizeof(Node)));
    if (nodePtr == nullptr) Tcl_Panic("unable to alloc a text node");
    nodePtr->parentPtr = nullptr;
    nodePtr->nextPtr = nullptr;
    nodePtr->summaryPtr = nullptr;
    nodePtr->level = level;
    nodePtr->children.nodePtr = nullptr;
    nodePtr->numChildren = 0;
    nodePtr->numLines = 0;
    nodePtr->numPixels = nullptr;
    if (pixelReferences > 0) {
        nodePtr->numPixels = ZuAlloc<int>(pixelReferences);
        for (int i = 0; i < pixelReferences; i++) nodePtr->numPixels[i] = 0;
    }
    return nodePtr;
}

// Children are not touched, so they must have been destroyed or handed to another node before this
// call.
void FreeNode(Node *nodePtr) {
    DeleteSummaries(nodePtr->summaryPtr);
    if (nodePtr->numPixels) ZuFree(nodePtr->numPixels);
    free(nodePtr);
}

// The segments are not freed here: they must already be deleted or linked into another line. Plain
// free matches the malloc and realloc in NewLine and PixelArray.
void FreeLine(ZuTextLine *linePtr) {
    free(linePtr->pixels);
    free(linePtr);
}

// The tree record is reached from a peer through its shared text.
BTree *TreeOfPeer(const ZuText *textPtr) { return Tree(textPtr->sharedTextPtr->tree); }

// ------------------------------------------------------------------
// Start and end lines of peers.
// ------------------------------------------------------------------

enum { ADD_REFS, REMOVE_REFS };

// AdjustStartEndRefs --
//   Adds a peer's start and end lines to the tree's list of such lines,
//   or removes every entry of the peer.
void AdjustStartEndRefs(BTree *treePtr, ZuText *textPtr, int action) {
    if (action == ADD_REFS) {
        // A peer with both a start and an end takes two entries, one with neither takes none and
        // leaves the arrays as they are.
        int extra = (textPtr->start ? 1 : 0) + (textPtr->end ? 1 : 0);
        if (extra == 0) return;
        int count = treePtr->startEndCount + extra;
        // The two arrays run in parallel: entry i of startEndRef is the peer that owns the line in
        // entry i of startEnd. They must grow and shrink together.
        treePtr->startEnd = reinterpret_cast<ZuTextLine **>(
            Tcl_Realloc(reinterpret_cast<char *>(treePtr->startEnd),
                        static_cast<unsigned>(sizeof(ZuTextLine *) * count)));
        treePtr->startEndRef = reinterpret_cast<ZuText **>(
            Tcl_Realloc(reinterpret_cast<char *>(treePtr->startEndRef),
                        static_cast<unsigned>(sizeof(ZuText *) * count)));
        int i = treePtr->startEndCount;
        if (textPtr->start) {
            treePtr->startEnd[i] = textPtr->start;
            treePtr->startEndRef[i++] = textPtr;
        }
        if (textPtr->end) {
            treePtr->startEnd[i] = textPtr->end;
            treePtr->startEndRef[i++] = textPtr;
        }
        treePtr->startEndCount = count;
        return;
    }
    // Kept entries slide down in place; j never passes i, so nothing is overwritten before it is
    // read. With owners A, B, A, removing A leaves B in entry 0 and a count of 1.
    int j = 0;
    for (int i = 0; i < treePtr->startEndCount; i++) {
        if (treePtr->startEndRef[i] == textPtr) continue;
        treePtr->startEnd[j] = treePtr->startEnd[i];
        treePtr->startEndRef[j] = treePtr->startEndRef[i];
        j++;
    }
    treePtr->startEndCount = j;
    // Null pointers let the next Tcl_Realloc start from nothing and keep ZuBTreeDestroy from
    // freeing the arrays a second time.
    if (j == 0) {
        ZuFree(treePtr->startEnd);
        ZuFree(treePtr->startEndRef);
        treePtr->startEnd = nullptr;
        treePtr->startEndRef = nullptr;
    }
}

// MoveStartEndRefs --
//   A line that is some peer's start or end goes away: the peer's
//   reference moves to toLinePtr.
void MoveStartEndRefs(BTree *treePtr, ZuTextLine *linePtr, ZuTextLine *toLinePtr) {
    // The whole list is scanned because several peers may share the line. A peer that has it as
    // both start and end owns two entries: the first match moves both of its fields, the second
    // only its list entry.
    for (int i = 0; i < treePtr->startEndCount; i++) {
        if (treePtr->startEnd[i] != linePtr) continue;
        treePtr->startEnd[i] = toLinePtr;
        ZuText *peer = treePtr->startEndRef[i];
        if (peer->start == linePtr) peer->start = toLinePtr;
        if (peer->end == linePtr) peer->end = toLinePtr;
    }
}

// ------------------------------------------------------------------
// Pixel references.
// ------------------------------------------------------------------

// AdjustPixelClient --
//   Fills reference slot useReference of every line and node under nodePtr
//   (growing the arrays to newPixelReferences slots): the peer's lines,
//   from its start line up to but not including its end line, get
//   defaultHeight and epoch 0, others height 0 and epoch 1. Returns the
//   subtree's total height.
int AdjustPixelClient(BTree *treePtr, int defaultHeight, Node *nodePtr, ZuTextLine *startLine,
                      ZuTextLine *endLine, int useReference, int newPixelReferences,
                      bool *countingPtr) {
    // The subtree's sum is handed upwards through the return value, so each node stores exactly
    // the sum of its children for this slot.
    int pixelCount = 0;
    if (nodePtr->level != 0) {
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            pixelCount += AdjustPixelClient(treePtr, defaultHeight, childPtr, startLine, endLine,
                                            useReference, newPixelReferences, countingPtr);
        }
    } else {
        for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
            // The flag is shared by the whole recursion through the pointer, since the range may
            // begin in one leaf and finish in another. Start is tested before end, so a peer whose
            // start and end are the same line counts no lines at all.
            if (linePtr == startLine) *countingPtr = true;
            if (linePtr == endLine) *countingPtr = false;
            // Growth is recognised by comparing with the tree's current count, so the caller may
            // raise pixelReferences only after the whole walk is done.
            if (newPixelReferences != treePtr->pixelReferences) {
                linePtr->pixels = PixelArray(linePtr->pixels, newPixelReferences);
            }
            // With five lines L0 to L4, start L1, end L3 and a default height of 15, L1 and L2 get
            // 15 each and the total is 30.
            if (*countingPtr) {
                linePtr->pixels[2 * useReference] = defaultHeight;
                linePtr->pixels[2 * useReference + 1] = 0;
            } else {
                linePtr->pixels[2 * useReference] = 0;
                linePtr->pixels[2 * useReference + 1] = 1;
            }
            pixelCount += linePtr->pixels[2 * useReference];
        }
    }
    if (newPixelReferences != treePtr->pixelReferences) {
        nodePtr->numPixels = reinterpret_cast<int *>(
            Tcl_Realloc(reinterpret_cast<char *>(nodePtr->numPixels),
                        static_cast<unsigned>(sizeof(int) * newPixelReferences)));
    }
    nodePtr->numPixels[useReference] = pixelCount;
    return pixelCount;
}

// The last line of the tree (the artificial one).
ZuTextLine *LastLine(BTree *treePtr) {
    // Takes the last child at each level, so the cost grows with the depth of the tree and not
    // with the number of lines.
    Node *nodePtr = treePtr->rootPtr;
    while (nodePtr->level > 0) {
        nodePtr = nodePtr->children.nodePtr;
        while (nodePtr->nextPtr) nodePtr = nodePtr->nextPtr;
    }
    ZuTextLine *linePtr = nodePtr->children.linePtr;
    while (linePtr->nextPtr) linePtr = linePtr->nextPtr;
    return linePtr;
}

void FillPixelClient(BTree *treePtr, ZuText *textPtr, int defaultHeight, int newReferences) {
    // A peer without an end stops before the artificial last line, which therefore gets height 0
    // and never adds to the total.
    ZuTextLine *endLine = textPtr->end ? textPtr->end : LastLine(treePtr);
    // Without a start line no line would ever switch counting on, so it is on from the first line.
    bool counting = textPtr->start == nullptr;
    AdjustPixelClient(treePtr, defaultHeight, treePtr->rootPtr, textPtr->start, endLine,
                      textPtr->pixelReference, newReferences, &counting);
}

// RemovePixelClient --
//   Drops reference slot `overwriteWithLast` from every line and node: the
//   data of the highest slot moves into it first (unless it is the highest).
void RemovePixelClient(BTree *treePtr, Node *nodePtr, int overwriteWithLast) {
    // With 3 references and slot 0 dropped, the data of slot 2 moves to slot 0 and the arrays
    // shrink to 2 slots. pixelReferences must keep its old value through the whole recursion; the
    // caller lowers it afterwards and gives the peer that held the last slot its new number.
    int last = treePtr->pixelReferences - 1;
    if (overwriteWithLast != last) nodePtr->numPixels[overwriteWithLast] = nodePtr->numPixels[last];
    // When the only reference goes, the pointer becomes null, the same state in which NewNode
    // leaves a node made for no references.
    if (last == 0) {
        ZuFree(nodePtr->numPixels);
        nodePtr->numPixels = nullptr;
    } else {
        nodePtr->numPixels =
            reinterpret_cast<int *>(Tcl_Realloc(reinterpret_cast<char *>(nodePtr->numPixels),
                                                static_cast<unsigned>(sizeof(int) * last)));
    }
    if (nodePtr->level != 0) {
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            RemovePixelClient(treePtr, childPtr, overwriteWithLast);
        }
        return;
    }
    for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
        // Height and epoch form one record and must move together, or a height would be judged by
        // another peer's epoch.
        if (overwriteWithLast != last) {
            linePtr->pixels[2 * overwriteWithLast] = linePtr->pixels[2 * last];
            linePtr->pixels[2 * overwriteWithLast + 1] = linePtr->pixels[2 * last + 1];
        }
        if (last == 0) {
            free(linePtr->pixels);
            linePtr->pixels = nullptr;
        } else {
            linePtr->pixels = PixelArray(linePtr->pixels, last);
        }
    }
}

// DestroyNode --
//   Frees a subtree: children first, every segment through its delete
//   procedure with treeGone set.
void DestroyNode(Node *nodePtr) {
    if (nodePtr->level == 0) {
        // The list head is moved on before the line is freed, so the loop never reads freed
        // memory.
        while (ZuTextLine *linePtr = nodePtr->children.linePtr) {
            nodePtr->children.linePtr = linePtr->nextPtr;
            while (ZuTextSegment *segPtr = linePtr->segPtr) {
                linePtr->segPtr = segPtr->nextPtr;
                // The result is ignored: no list is left that could keep a segment, so with
                // treeGone set the delete procedure has the last chance to free it.
                segPtr->typePtr->deleteProc(segPtr, linePtr, 1);
            }
            FreeLine(linePtr);
        }
    } else {
        while (Node *childPtr = nodePtr->children.nodePtr) {
            nodePtr->children.nodePtr = childPtr->nextPtr;
            DestroyNode(childPtr);
        }
    }
    FreeNode(nodePtr);
}

// Subtracts a line's counts from every node above it.
void SubtractLineFromAncestors(BTree *treePtr, ZuTextLine *linePtr) {
    // This must run before UnlinkLine, which may free the very nodes that are climbed here.
    // numChildren is left alone, as UnlinkLine adjusts it.
    for (Node *nodePtr = linePtr->parentPtr; nodePtr; nodePtr = nodePtr->parentPtr) {
        nodePtr->numLines--;
        for (int r = 0; r < treePtr->pixelReferences; r++) {
            nodePtr->numPixels[r] -= linePtr->pixels[2 * r];
        }
    }
}

// UnlinkLine --
//   Takes a line out of its node. A node left without children is
//   unlinked from its parent and freed, repeatedly upwards; the lowest
//   surviving node is returned.
Node *UnlinkLine(BTree *treePtr, ZuTextLine *linePtr) {
    Node *nodePtr = linePtr->parentPtr;
    // Lines have no back link, so unless the line comes first its predecessor is found by walking
    // the node's list.
    if (nodePtr->children.linePtr == linePtr) {
        nodePtr->children.linePtr = linePtr->nextPtr;
    } else {
        ZuTextLine *prevPtr = nodePtr->children.linePtr;
        while (prevPtr->nextPtr != linePtr) prevPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = linePtr->nextPtr;
    }
    // Only the child count changes here. The lines and pixels were taken off by
    // SubtractLineFromAncestors, and an emptied node contributes 0 to both.
    nodePtr->numChildren--;
    // The root has no parent and so survives even when it is empty. The caller gets a node that
    // still exists and can pass it to Rebalance.
    while (nodePtr->numChildren == 0 && nodePtr->parentPtr) {
        Node *parentPtr = nodePtr->parentPtr;
        if (parentPtr->children.nodePtr == nodePtr) {
            parentPtr->children.nodePtr = nodePtr->nextPtr;
        } else {
            Node *prevPtr = parentPtr->children.nodePtr;
            while (prevPtr->nextPtr != nodePtr) prevPtr = prevPtr->nextPtr;
            prevPtr->nextPtr = nodePtr->nextPtr;
        }
        parentPtr->numChildren--;
        // A node with no lines holds no toggles: its summaries are gone
        // already, and it can be no tag's root.
        FreeNode(nodePtr);
        nodePtr = parentPtr;
    }
    return nodePtr;
}

}  // namespace

namespace btree {

// NULL has two meanings: no counted toggles of the tag lie below the node, or the node is the
// tag's root, which keeps no summary of its own.
Summary *FindSummary(Node *nodePtr, const ZuTextTag *tagPtr) {
    for (Summary *summaryPtr = nodePtr->summaryPtr; summaryPtr; summaryPtr = summaryPtr->nextPtr) {
        if (summaryPtr->tagPtr == tagPtr) return summaryPtr;
    }
    return nullptr;
}

void DeleteSummaries(Summary *summaryPtr) {
    while (summaryPtr) {
        // The link is read before the entry is freed.
        Summary *nextPtr = summaryPtr->nextPtr;
        ZuFree(summaryPtr);
        summaryPtr = nextPtr;
    }
}

// SplitSeg --
//   Makes a segment boundary at the index and returns the segment just
//   before it (NULL: the split point is the start of the line). Left-
//   gravity zero-size segments at the position stay before the split
//   point, right-gravity ones after it. An index at the very end of a line
//   is moved to the start of the next line first.
ZuTextSegment *SplitSeg(ZuTextIndex *indexPtr) {
    ZuTextSegment *prevPtr = nullptr;
    ZuTextSegment *segPtr = indexPtr->linePtr->segPtr;
    int count = indexPtr->byteIndex;
    while (segPtr) {
        // With segments of 5 and 4 bytes and index 7, the first is skipped and leaves a count of
        // 2; the second is then split into 2 and 2 bytes and its first half is returned.
        if (segPtr->size > count) {
            // The boundary already exists, so nothing is split. This also keeps splitProc from
            // being asked for an empty first half.
            if (count == 0) return prevPtr;
            segPtr = segPtr->typePtr->splitProc(segPtr, count);
            // splitProc puts new segments in place of the old one, so the link that led to the old
            // segment must be turned to the first half. The second half already hangs behind it.
            if (prevPtr == nullptr) {
                indexPtr->linePtr->segPtr = segPtr;
            } else {
                prevPtr->nextPtr = segPtr;
            }
            return segPtr;
        }
        if (segPtr->size == 0 && count == 0 && !segPtr->typePtr->leftGravity) return prevPtr;
        count -= segPtr->size;
        prevPtr = segPtr;
        segPtr = segPtr->nextPtr;
        if (segPtr == nullptr) {
            // Past the end of the line: continue at the start of the next.
            ZuTextLine *linePtr = ZuBTreeNextLine(nullptr, indexPtr->linePtr);
            if (linePtr == nullptr) Tcl_Panic("SplitSeg reached end of line!");
            // The caller's index is changed here, so callers have to take the line from the index
            // after the call and not from an earlier copy. count is what remains past the old
            // line, 0 when the index stood exactly at its end.
            indexPtr->linePtr = linePtr;
            indexPtr->byteIndex = count;
            prevPtr = nullptr;
            segPtr = linePtr->segPtr;
        }
    }
    Tcl_Panic("SplitSeg reached end of line!");
    return nullptr;
}

// CleanupLine --
//   Runs every segment's cleanup procedure over the line until a whole
//   pass changes nothing: adjacent characters merge, off/on toggle pairs of
//   one tag cancel, toggles are counted into the nodes, marks learn their
//   line.
void CleanupLine(ZuTextLine *linePtr) {
    for (bool anyChanges = true; anyChanges;) {
        anyChanges = false;
        // Keeping the address of the link, not the segment, lets a cleanup procedure replace or
        // remove a segment without a search for its predecessor.
        ZuTextSegment **prevPtrPtr = &linePtr->segPtr;
        while (*prevPtrPtr) {
            ZuTextSegment *segPtr = *prevPtrPtr;
            if (segPtr->typePtr->cleanupProc) {
                *prevPtrPtr = segPtr->typePtr->cleanupProc(segPtr, linePtr);
                // A different pointer means the segment was replaced or removed. New neighbours
                // may have met, for instance characters on both sides of a vanished toggle pair,
                // so one more pass is needed.
                if (*prevPtrPtr != segPtr) anyChanges = true;
                // The last segment was removed, so there is no next link to step to.
                if (*prevPtrPtr == nullptr) break;
            }
            prevPtrPtr = &(*prevPtrPtr)->nextPtr;
        }
    }
}

// RecomputeNodeCounts --
//   Recounts a node from its children: children, lines, pixels and tag
//   summaries, then prunes the summaries and moves tag roots as the counts
//   require.
void RecomputeNodeCounts(BTree *treePtr, Node *nodePtr) {
    // Old summaries are zeroed and reused rather than freed. A tag whose toggles have all left the
    // node stays at 0 and is pruned at the end.
    for (Summary *summaryPtr = nodePtr->summaryPtr; summaryPtr; summaryPtr = summaryPtr->nextPtr) {
        summaryPtr->toggleCount = 0;
    }
    nodePtr->numChildren = 0;
    nodePtr->numLines = 0;
    for (int r = 0; r < treePtr->pixelReferences; r++) nodePtr->numPixels[r] = 0;

    // A tag met for the first time gets a new entry at the head of the list; later counts for the
    // same tag add to that entry.
    auto addToSummary = [nodePtr](ZuTextTag *tagPtr, int count) {
        Summary *summaryPtr = FindSummary(nodePtr, tagPtr);
        if (summaryPtr == nullptr) {
            summaryPtr = ZuAlloc<Summary>();
            summaryPtr->tagPtr = tagPtr;
            summaryPtr->toggleCount = 0;
            summaryPtr->nextPtr = nodePtr->summaryPtr;
            nodePtr->summaryPtr = summaryPtr;
        }
        summaryPtr->toggleCount += count;
    };

    if (nodePtr->level == 0) {
        for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
            nodePtr->numChildren++;
            nodePtr->numLines++;
            for (int r = 0; r < treePtr->pixelReferences; r++) {
                nodePtr->numPixels[r] += linePtr->pixels[2 * r];
            }
            // Parent pointers are repaired here as well. After children move between nodes, each
            // node that received some must be recounted, or climbing through parentPtr would end
            // in the wrong node.
            linePtr->parentPtr = nodePtr;
            for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                // A toggle with inNodeCounts clear has not yet been added to the nodes. Counting
                // it here would make this node disagree with those above it.
                if (IsToggle(segPtr) && segPtr->body.toggle.inNodeCounts) {
                    addToSummary(segPtr->body.toggle.tagPtr, 1);
                }
            }
        }
    } else {
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            nodePtr->numChildren++;
            nodePtr->numLines += childPtr->numLines;
            for (int r = 0; r < treePtr->pixelReferences; r++) {
                nodePtr->numPixels[r] += childPtr->numPixels[r];
            }
            childPtr->parentPtr = nodePtr;
            // A child that is itself a tag's root has no summary for that tag, so the tag adds
            // nothing here and gets no entry in this node either.
            for (Summary *s = childPtr->summaryPtr; s; s = s->nextPtr) {
                addToSummary(s->tagPtr, s->toggleCount);
            }
        }
    }

    // Prune: a partial count stays (and a root at this level must move up
    // to hold it); the whole count makes this node the root; 0 goes.
    Summary **prevPtrPtr = &nodePtr->summaryPtr;
    // For a tag with 4 toggles, a count of 3 keeps the summary, a count of 4 makes this node the
    // tag's root and frees the summary, and a count of 0 just frees it.
    while (Summary *summaryPtr = *prevPtrPtr) {
        ZuTextTag *tagPtr = summaryPtr->tagPtr;
        if (summaryPtr->toggleCount > 0 && summaryPtr->toggleCount < tagPtr->toggleCount) {
            // The root was on this level, yet this node has only part of the toggles, so they now
            // lie under several siblings and the parent is the lowest node above all of them.
            // nodePtr->parentPtr must therefore be right before the recount.
            if (tagPtr->tagRootPtr && nodePtr->level == tagPtr->tagRootPtr->level) {
                tagPtr->tagRootPtr = nodePtr->parentPtr;
            }
            prevPtrPtr = &summaryPtr->nextPtr;
            continue;
        }
        // The test for more than 0 keeps a tag that has no toggles from getting a root.
        if (summaryPtr->toggleCount == tagPtr->toggleCount && summaryPtr->toggleCount > 0) {
            tagPtr->tagRootPtr = nodePtr;
        }
        *prevPtrPtr = summaryPtr->nextPtr;
        ZuFree(summaryPtr);
    }
}

// Rebalance --
//   Restores the fan-out limits of a node and then of each ancestor:
//   splits nodes of more than 12 children, merges or redistributes nodes
//   of fewer than 6.
void Rebalance(BTree *treePtr, Node *nodePtr) {
    // A split adds a child to the parent and a merge takes one away, so the check has to go on up
    // to the root.
    for (; nodePtr; nodePtr = nodePtr->parentPtr) {
        if (nodePtr->numChildren > MAX_CHILDREN) {
            for (;;) {
                if (nodePtr->parentPtr == nullptr) {
                    // The root splits: first give it a parent.
                    Node *newPtr = NewNode(nodePtr->level + 1, treePtr->pixelReferences);
                    // The new root starts with the old one as its only child. The recount below
                    // sets nodePtr->parentPtr, which the split relies on for the sibling's parent
                    // and for the child count.
                    newPtr->children.nodePtr = nodePtr;
                    newPtr->numChildren = 1;
                    newPtr->numLines = nodePtr->numLines;
                    for (int r = 0; r < treePtr->pixelReferences; r++) {
                        newPtr->numPixels[r] = nodePtr->numPixels[r];
                    }
                    RecomputeNodeCounts(treePtr, newPtr);
                    treePtr->rootPtr = newPtr;
                }
                Node *newPtr = NewNode(nodePtr->level, treePtr->pixelReferences);
                newPtr->parentPtr = nodePtr->parentPtr;
                // The new node goes directly behind the old one, which keeps the lines in text
                // order.
                newPtr->nextPtr = nodePtr->nextPtr;
                nodePtr->nextPtr = newPtr;
                // The total must be saved now, because the recount below sets numChildren to the 6
                // children that stay.
                int total = nodePtr->numChildren;
                if (nodePtr->level == 0) {
                    ZuTextLine *linePtr = nodePtr->children.linePtr;
                    // Five steps from the first child reach the sixth, the last one to stay. Of 13
                    // children 6 stay and 7 move. A node of 30 is cut in several rounds into 6, 6,
                    // 6 and 12.
                    for (int i = MIN_CHILDREN - 1; i > 0; i--) linePtr = linePtr->nextPtr;
                    newPtr->children.linePtr = linePtr->nextPtr;
                    linePtr->nextPtr = nullptr;
                } else {
                    Node *childPtr = nodePtr->children.nodePtr;
                    for (int i = MIN_CHILDREN - 1; i > 0; i--) childPtr = childPtr->nextPtr;
                    newPtr->children.nodePtr = childPtr->nextPtr;
                    childPtr->nextPtr = nullptr;
                }
                RecomputeNodeCounts(treePtr, nodePtr);
                // The parent needs only its child count raised: its lines and pixels are merely
                // spread over one more child.
                nodePtr->parentPtr->numChildren++;
                nodePtr = newPtr;
                nodePtr->numChildren = total - MIN_CHILDREN;
                // A new node that is still too large is not recounted yet. It is cut in the next
                // round and recounted there, so numChildren is set by hand until then.
                if (nodePtr->numChildren <= MAX_CHILDREN) {
                    RecomputeNodeCounts(treePtr, nodePtr);
                    break;
                }
            }
        }

        // The last piece of a split has at least 7 children, so only a node that was small to
        // begin with gets here. The loop repeats because a merged node can still be too small,
        // such as 2 plus 3.
        while (nodePtr->numChildren < MIN_CHILDREN) {
            if (nodePtr->parentPtr == nullptr) {
                // The root may shrink by a level; it is allowed few children.
                if (nodePtr->numChildren == 1 && nodePtr->level > 0) {
                    // The only child becomes the root. Its parent pointer is cleared, since
                    // climbing loops stop at a null parent and would otherwise run into the freed
                    // node.
                    treePtr->rootPtr = nodePtr->children.nodePtr;
                    treePtr->rootPtr->parentPtr = nullptr;
                    FreeNode(nodePtr);
                }
                return;
            }
            // An only child has no sibling to pair with. Rebalancing the parent first either
            // brings siblings or, when the parent is the root, removes it and makes this node the
            // root. Both cases are sorted out by starting the loop again.
            if (nodePtr->parentPtr->numChildren < 2) {
                Rebalance(treePtr, nodePtr->parentPtr);
                continue;
            }

            // Pair the node with a sibling: its next, or for the last
            // child its previous one.
            Node *otherPtr = nodePtr->nextPtr;
            // nodePtr is made the earlier of the pair, so that appending the other's children
            // keeps the text order.
            if (otherPtr == nullptr) {
                otherPtr = nodePtr;
                nodePtr = nodePtr->parentPtr->children.nodePtr;
                while (nodePtr->nextPtr != otherPtr) nodePtr = nodePtr->nextPtr;
            }

            // Join the children lists.
            if (nodePtr->level == 0) {
                // A first node without children has no last element to append to, so it takes over
                // the other's list head.
                if (nodePtr->children.linePtr == nullptr) {
                    nodePtr->children.linePtr = otherPtr->children.linePtr;
                } else {
                    ZuTextLine *linePtr = nodePtr->children.linePtr;
                    while (linePtr->nextPtr) linePtr = linePtr->nextPtr;
                    linePtr->nextPtr = otherPtr->children.linePtr;
                }
            } else {
                if (nodePtr->children.nodePtr == nullptr) {
                    nodePtr->children.nodePtr = otherPtr->children.nodePtr;
                } else {
                    Node *childPtr = nodePtr->children.nodePtr;
                    while (childPtr->nextPtr) childPtr = childPtr->nextPtr;
                    childPtr->nextPtr = otherPtr->children.nodePtr;
                }
            }
            // The total comes from the two old counts, which the joining of the lists has not
            // changed.
            int total = nodePtr->numChildren + otherPtr->numChildren;
            // 5 and 7 children make 12 and fit in one node. 5 and 8 make 13, so the first keeps 6
            // and the second gets 7, both within the limits.
            if (total <= MAX_CHILDREN) {
                // Merge: the first takes all.
                nodePtr->nextPtr = otherPtr->nextPtr;
                // The parent now has one child fewer and may itself fall below 6; the outer loop
                // looks at it next.
                nodePtr->parentPtr->numChildren--;
                otherPtr->children.nodePtr = nullptr;
                RecomputeNodeCounts(treePtr, nodePtr);
                // A tag whose root was the second node now has all its
                // toggles under the first, which the recount made its root.
                FreeNode(otherPtr);
            } else {
                // Redistribute: the first keeps half.
                int keep = total / 2;
                if (nodePtr->level == 0) {
                    ZuTextLine *linePtr = nodePtr->children.linePtr;
                    // keep - 1 steps lead to the last child that stays; the list is cut behind it.
                    for (int i = keep - 1; i > 0; i--) linePtr = linePtr->nextPtr;
                    otherPtr->children.linePtr = linePtr->nextPtr;
                    linePtr->nextPtr = nullptr;
                } else {
                    Node *childPtr = nodePtr->children.nodePtr;
                    for (int i = keep - 1; i > 0; i--) childPtr = childPtr->nextPtr;
                    otherPtr->children.nodePtr = childPtr->nextPtr;
                    childPtr->nextPtr = nullptr;
                }
                // Both nodes are recounted, as children may have moved in either direction and
                // need the right parent pointer.
                RecomputeNodeCounts(treePtr, nodePtr);
                RecomputeNodeCounts(treePtr, otherPtr);
            }
        }
    }
}

}  // namespace btree

// ------------------------------------------------------------------
// Creation, destruction, peers.
// ------------------------------------------------------------------

ZuTextBTree ZuBTreeCreate(ZuSharedText *sharedTextPtr) {
    // A small text needs only a root of level 0, whose children are lines. Higher levels appear
    // when Rebalance splits the root.
    Node *rootPtr = NewNode(0, 0);
    ZuTextLine *linePtr = NewLine(rootPtr, 0);
    ZuTextLine *line2Ptr = NewLine(rootPtr, 0);
    rootPtr->children.linePtr = linePtr;
    rootPtr->numChildren = 2;
    rootPtr->numLines = 2;
    linePtr->nextPtr = line2Ptr;
    // A line must end in a newline, so even an empty text has one. The second line is the
    // artificial last one, which ZuBTreeNumLines leaves out: a new tree has 2 lines in its root
    // and reports 1.
    linePtr->segPtr = NewCharSegment("\n", 1);
    line2Ptr->segPtr = NewCharSegment("\n", 1);

    auto *treePtr = ZuAlloc<BTree>();
    treePtr->rootPtr = rootPtr;
    // Creating the tree registers no peer. Each peer, the first included, has to be added with
    // ZuBTreeAddClient, and removing the last one destroys the tree.
    treePtr->clients = 0;
    treePtr->pixelReferences = 0;
    treePtr->stateEpoch = 0;
    treePtr->sharedTextPtr = sharedTextPtr;
    treePtr->startEndCount = 0;
    treePtr->startEnd = nullptr;
    treePtr->startEndRef = nullptr;
    return reinterpret_cast<ZuTextBTree>(treePtr);
}

// All lines and segments go with the tree, so pointers to them kept elsewhere, such as a peer's
// start and end, are invalid afterwards.
void ZuBTreeDestroy(ZuTextBTree tree) {
    BTree *treePtr = Tree(tree);
    DestroyNode(treePtr->rootPtr);
    if (treePtr->startEnd) ZuFree(treePtr->startEnd);
    if (treePtr->startEndRef) ZuFree(treePtr->startEndRef);
    ZuFree(treePtr);
}

// The counter goes up with every insertion, deletion and linked segment, so a caller can compare
// it with a saved value to see whether the text has changed.
int ZuBTreeEpoch(ZuTextBTree tree) { return Tree(tree)->stateEpoch; }

ZuSharedText *ZuBTreeSharedText(ZuTextBTree tree) { return Tree(tree)->sharedTextPtr; }

void ZuBTreeAddClient(ZuTextBTree tree, ZuText *textPtr, int defaultHeight) {
    BTree *treePtr = Tree(tree);
    if (treePtr == nullptr) Tcl_Panic("NULL treePtr in ZuBTreeAddClient");
    if (textPtr->start || textPtr->end) AdjustStartEndRefs(treePtr, textPtr, ADD_REFS);
    if (defaultHeight >= 0) {
        // Slots are numbered without gaps from 0 to pixelReferences - 1, so the current count is
        // the next free slot.
        textPtr->pixelReference = treePtr->pixelReferences;
        // The fill must come before the count is raised: it enlarges the arrays only because the
        // new number differs from the one in the tree.
        FillPixelClient(treePtr, textPtr, defaultHeight, treePtr->pixelReferences + 1);
        treePtr->pixelReferences++;
    } else {
        // A negative default height registers a peer that keeps no heights. Its slot of -1 must
        // never reach the functions that index by pixelReference.
        textPtr->pixelReference = -1;
    }
    treePtr->clients++;
}

// The peer's new start and end must be stored before this call, since they are read from it here.
// The list entries are dropped and added anew, and every height of the peer goes back to the
// default, so measured heights are lost.
void ZuBTreeClientRangeChanged(ZuText *textPtr, int defaultHeight) {
    BTree *treePtr = TreeOfPeer(textPtr);
    AdjustStartEndRefs(treePtr, textPtr, REMOVE_REFS);
    AdjustStartEndRefs(treePtr, textPtr, ADD_REFS);
    if (textPtr->pixelReference >= 0) {
        FillPixelClient(treePtr, textPtr, defaultHeight, treePtr->pixelReferences);
    }
}

void ZuBTreeRemoveClient(ZuTextBTree tree, ZuText *textPtr) {
    BTree *treePtr = Tree(tree);
    // The last peer takes the tree with it; the handle must not be used after that.
    if (treePtr->clients == 1) {
        ZuBTreeDestroy(tree);
        return;
    }
    int pixelReference = textPtr->pixelReference;
    if (pixelReference >= 0) {
        int last = treePtr->pixelReferences - 1;
        // With peers in slots 0, 1 and 2, removing the one in slot 0 gives slot 0 to the peer that
        // held 2, so the numbering stays without gaps.
        if (pixelReference != last) {
            // The peer holding the highest slot takes over this one.
            ZuText *adjustPtr = treePtr->sharedTextPtr->peers;
            // The leaving peer may still be in the shared list, so it is passed over.
            while (adjustPtr && (adjustPtr == textPtr || adjustPtr->pixelReference != last)) {
                adjustPtr = adjustPtr->next;
            }
            if (adjustPtr == nullptr) Tcl_Panic("Couldn't find text widget with correct reference");
            adjustPtr->pixelReference = pixelReference;
        }
        RemovePixelClient(treePtr, treePtr->rootPtr, pixelReference);
        // The count is lowered only now, because RemovePixelClient takes the number of the last
        // slot from it.
        treePtr->pixelReferences--;
    }
    treePtr->clients--;
    AdjustStartEndRefs(treePtr, textPtr, REMOVE_REFS);
}

// Sets a line's height for one peer and passes the difference to every node above, then returns
// the peer's new total. Going from 15 to 45 adds 30 to each ancestor. The peer must have a valid
// slot.
int ZuBTreeAdjustPixelHeight(const ZuText *textPtr, ZuTextLine *linePtr, int newPixelHeight,
                             int mergedLogicalLines) {
    int ref = textPtr->pixelReference;
    for (;;) {
        int change = newPixelHeight - linePtr->pixels[2 * ref];
        linePtr->pixels[2 * ref] = newPixelHeight;
        if (change != 0) {
            for (Node *nodePtr = linePtr->parentPtr; nodePtr; nodePtr = nodePtr->parentPtr) {
                nodePtr->numPixels[ref] += change;
            }
        }
        // Lines merged into this one for display must have no height of their own. With
        // mergedLogicalLines at 2, the two lines that follow are set to 0, or fewer when the
        // peer's end comes first.
        if (mergedLogicalLines-- <= 0) break;
        linePtr = ZuBTreeNextLine(textPtr, linePtr);
        if (linePtr == nullptr) break;
        newPixelHeight = 0;
    }
    return TreeOfPeer(textPtr)->rootPtr->numPixels[ref];
}

// ------------------------------------------------------------------
// Lines: by number, by pixels, neighbours.
// ------------------------------------------------------------------

ZuTextLine *ZuBTreeFindLine(ZuTextBTree tree, const ZuText *textPtr, int line) {
    BTree *treePtr = Tree(tree);
    if (textPtr && textPtr->start) line += ZuBTreeLinesTo(nullptr, textPtr->start);
    Node *nodePtr = treePtr->rootPtr;
    if (line < 0 || line >= nodePtr->numLines) return nullptr;
    // The number of the end line itself is accepted, so a peer can look up the line its range
    // stops at.
    if (textPtr && textPtr->end && line > ZuBTreeLinesTo(nullptr, textPtr->end)) return nullptr;
    while (nodePtr->level != 0) {
        Node *childPtr = nodePtr->children.nodePtr;
        for (; childPtr && childPtr->numLines <= line; childPtr = childPtr->nextPtr) {
            line -= childPtr->numLines;
        }
        if (childPtr == nullptr) Tcl_Panic("ZuBTreeFindLine ran out of nodes");
        nodePtr = childPtr;
    }
    ZuTextLine *linePtr = nodePtr->children.linePtr;
    for (; line > 0; line--) {
        linePtr = linePtr->nextPtr;
        if (linePtr == nullptr) Tcl_Panic("ZuBTreeFindLine ran out of lines");
    }
    return linePtr;
}

ZuTextLine *ZuBTreeFindPixelLine(ZuTextBTree tree, const ZuText *textPtr, int pixels,
                                 int *pixelOffset) {
    BTree *treePtr = Tree(tree);
    int ref = textPtr->pixelReference;
    Node *nodePtr = treePtr->rootPtr;
    if (pixels < 0 || pixels > nodePtr->numPixels[ref]) return nullptr;
    // Reached with a total of 0 only when pixels is 0 too. There is no line with height to return
    // then, so the caller has to test for an empty peer first.
    if (nodePtr->numPixels[ref] == 0) Tcl_Panic("ZuBTreeFindPixelLine called with empty window");

    // The total needs its own search: the descent further down skips every child that ends at or
    // before the offset and would run out of nodes.
    if (pixels == nodePtr->numPixels[ref]) {
        // Exactly the total: the last line that has height, at its end.
        while (nodePtr->level != 0) {
            Node *lastPtr = nullptr;
            for (Node *childPtr = nodePtr->children.nodePtr; childPtr;
                 childPtr = childPtr->nextPtr) {
                // Children without height at the end are passed over. The total is above 0, so on
                // each level at least one child has height and lastPtr gets set.
                if (childPtr->numPixels[ref] > 0) lastPtr = childPtr;
            }
            nodePtr = lastPtr;
        }
        ZuTextLine *lastLinePtr = nullptr;
        for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
            if (linePtr->pixels[2 * ref] > 0) lastLinePtr = linePtr;
        }
        // The offset equals the full height, one past the line's last pixel.
        if (pixelOffset) *pixelOffset = lastLinePtr->pixels[2 * ref];
        return lastLinePtr;
    }

    while (nodePtr->level != 0) {
        Node *childPtr = nodePtr->children.nodePtr;
        // A child that ends exactly at the offset is skipped. With heights 40 and 60, pixel 40
        // goes to the second child with 0 left.
        for (; childPtr && childPtr->numPixels[ref] <= pixels; childPtr = childPtr->nextPtr) {
            pixels -= childPtr->numPixels[ref];
        }
        if (childPtr == nullptr) Tcl_Panic("ZuBTreeFindPixelLine ran out of nodes");
        nodePtr = childPtr;
    }
    ZuTextLine *linePtr = nodePtr->children.linePtr;
    while (linePtr->pixels[2 * ref] < pixels) {
        pixels -= linePtr->pixels[2 * ref];
        linePtr = linePtr->nextPtr;
        if (linePtr == nullptr) Tcl_Panic("ZuBTreeFindPixelLine ran out of lines");
    }
    if (pixelOffset) *pixelOffset = pixels;
    return linePtr;
}

ZuTextLine *ZuBTreeNextLine(const ZuText *textPtr, ZuTextLine *linePtr) {
    // The end line can still be returned as the successor of the line before it, but nothing after
    // it is.
    if (textPtr && textPtr->end == linePtr) return nullptr;
    if (linePtr->nextPtr) return linePtr->nextPtr;
    Node *nodePtr = linePtr->parentPtr;
    // From the last line of a node, climb until a node has a next sibling. Reaching the root
    // without one means this was the last line of the tree.
    for (; nodePtr->nextPtr == nullptr; nodePtr = nodePtr->parentPtr) {
        if (nodePtr->parentPtr == nullptr) return nullptr;
    }
    // The first line lies down the chain of first children. This relies on no node being left
    // empty, which UnlinkLine ensures by freeing emptied ones.
    for (nodePtr = nodePtr->nextPtr; nodePtr->level > 0; nodePtr = nodePtr->children.nodePtr) {}
    return nodePtr->children.linePtr;
}

// Lists are linked forwards only, so each step back scans from the head of a list and costs more
// than ZuBTreeNextLine.
ZuTextLine *ZuBTreePreviousLine(const ZuText *textPtr, ZuTextLine *linePtr) {
    if (textPtr && textPtr->start == linePtr) return nullptr;
    Node *nodePtr = linePtr->parentPtr;
    ZuTextLine *prevPtr = nodePtr->children.linePtr;
    if (prevPtr != linePtr) {
        while (prevPtr->nextPtr != linePtr) {
            prevPtr = prevPtr->nextPtr;
            if (prevPtr == nullptr) Tcl_Panic("ZuBTreePreviousLine ran out of lines");
        }
        return prevPtr;
    }
    // The first line of its node: climb to an ancestor with a previous
    // sibling, then descend along last children.
    for (;; nodePtr = nodePtr->parentPtr) {
        Node *parentPtr = nodePtr->parentPtr;
        if (parentPtr == nullptr) return nullptr;
        // A parent whose first child is another node has a previous sibling for this one. A first
        // child has to climb further, and at the root there is no previous line.
        if (parentPtr->children.nodePtr != nodePtr) break;
    }
    Node *node2Ptr = nodePtr->parentPtr->children.nodePtr;
    while (node2Ptr->nextPtr != nodePtr) node2Ptr = node2Ptr->nextPtr;
    while (node2Ptr->level > 0) {
        node2Ptr = node2Ptr->children.nodePtr;
        while (node2Ptr->nextPtr) node2Ptr = node2Ptr->nextPtr;
    }
    prevPtr = node2Ptr->children.linePtr;
    if (prevPtr == nullptr) Tcl_Panic("ZuBTreePreviousLine ran out of lines");
    while (prevPtr->nextPtr) prevPtr = prevPtr->nextPtr;
    return prevPtr;
}

// Counts the lines before this one in its leaf, then climbs and adds the totals of all siblings to
// the left. The third line of a leaf that follows a leaf of 7 lines gets 2 + 7 = 9. With a peer,
// the result is relative to its start and kept within its range.
int ZuBTreeLinesTo(const ZuText *textPtr, ZuTextLine *linePtr) {
    Node *nodePtr = linePtr->parentPtr;
    int index = 0;
    for (ZuTextLine *line2Ptr = nodePtr->children.linePtr; line2Ptr != linePtr;
         line2Ptr = line2Ptr->nextPtr) {
        if (line2Ptr == nullptr) Tcl_Panic("ZuBTreeLinesTo couldn't find line");
        index++;
    }
    for (Node *parentPtr = nodePtr->parentPtr; parentPtr;
         nodePtr = parentPtr, parentPtr = parentPtr->parentPtr) {
        for (Node *node2Ptr = parentPtr->children.nodePtr; node2Ptr != nodePtr;
             node2Ptr = node2Ptr->nextPtr) {
            if (node2Ptr == nullptr) Tcl_Panic("ZuBTreeLinesTo couldn't find node");
            index += node2Ptr->numLines;
        }
    }
    if (textPtr == nullptr) return index;
    if (textPtr->start) {
        int indexStart = ZuBTreeLinesTo(nullptr, textPtr->start);
        if (index < indexStart) return 0;
        index -= indexStart;
        if (textPtr->end) {
            int indexEnd = ZuBTreeLinesTo(nullptr, textPtr->end) - indexStart;
            if (index > indexEnd) return ZuBTreeNumLines(textPtr->sharedTextPtr->tree, textPtr);
        }
        return index;
    }
    if (textPtr->end && index > ZuBTreeLinesTo(nullptr, textPtr->end)) {
        return ZuBTreeNumLines(textPtr->sharedTextPtr->tree, textPtr);
    }
    return index;
}

// Climbs as ZuBTreeLinesTo does, but adds heights. No correction for the peer's start is needed,
// because lines outside its range have height 0 in its slot.
int ZuBTreePixelsTo(const ZuText *textPtr, ZuTextLine *linePtr) {
    int ref = textPtr->pixelReference;
    Node *nodePtr = linePtr->parentPtr;
    int index = 0;
    for (ZuTextLine *line2Ptr = nodePtr->children.linePtr; line2Ptr != linePtr;
         line2Ptr = line2Ptr->nextPtr) {
        if (line2Ptr == nullptr) Tcl_Panic("ZuBTreePixelsTo couldn't find line");
        index += line2Ptr->pixels[2 * ref];
    }
    for (Node *parentPtr = nodePtr->parentPtr; parentPtr;
         nodePtr = parentPtr, parentPtr = parentPtr->parentPtr) {
        for (Node *node2Ptr = parentPtr->children.nodePtr; node2Ptr != nodePtr;
             node2Ptr = node2Ptr->nextPtr) {
            if (node2Ptr == nullptr) Tcl_Panic("ZuBTreePixelsTo couldn't find node");
            index += node2Ptr->numPixels[ref];
        }
    }
    return index;
}

int ZuBTreeNumLines(ZuTextBTree tree, const ZuText *textPtr) {
    BTree *treePtr = Tree(tree);
    // The artificial last line is not counted. For a peer with an end, the end line is likewise
    // left out: start 10 and end 20 give 10 lines.
    int count = treePtr->rootPtr->numLines - 1;
    if (textPtr) {
        if (textPtr->end) count = ZuBTreeLinesTo(nullptr, textPtr->end);
        if (textPtr->start) count -= ZuBTreeLinesTo(nullptr, textPtr->start);
    }
    return count;
}

// The root's sum already covers only the peer's range, as other lines have height 0 in this slot.
// The peer must have a valid slot.
int ZuBTreeNumPixels(ZuTextBTree tree, const ZuText *textPtr) {
    return Tree(tree)->rootPtr->numPixels[textPtr->pixelReference];
}

// ------------------------------------------------------------------
// Editing.
// ------------------------------------------------------------------

void ZuBTreeInsertChars(ZuTextBTree tree, ZuTextIndex *indexPtr, const char *string) {
    BTree *treePtr = Tree(tree);
    treePtr->stateEpoch++;
    // SplitSeg may move the caller's index to the next line, so the line is read from the index
    // only after this call.
    ZuTextSegment *prevPtr = SplitSeg(indexPtr);
    ZuTextLine *linePtr = indexPtr->linePtr;
    ZuTextLine *curLinePtr = linePtr;
    int refs = treePtr->pixelReferences;
    PixelSums changeToPixelCount(refs);
    int changeToLineCount = 0;

    while (*string) {
        const char *eol = strchr(string, '\n');
        // A chunk includes its newline, so "x\ny" gives the chunks "x\n" and "y".
        eol = eol ? eol + 1 : string + strlen(string);
        int chunkSize = static_cast<int>(eol - string);
        ZuTextSegment *segPtr = NewCharSegment(string, chunkSize);
        if (prevPtr == nullptr) {
            segPtr->nextPtr = curLinePtr->segPtr;
            curLinePtr->segPtr = segPtr;
        } else {
            segPtr->nextPtr = prevPtr->nextPtr;
            prevPtr->nextPtr = segPtr;
        }
        string = eol;
        // Text without a closing newline is the last chunk and stays in the current line. The
        // chunk is never empty, so reading eol[-1] is within the string.
        if (eol[-1] != '\n') break;

        // A newline: the rest of the line moves to a new line after it.
        ZuTextLine *newLinePtr = NewLine(curLinePtr->parentPtr, refs);
        newLinePtr->nextPtr = curLinePtr->nextPtr;
        curLinePtr->nextPtr = newLinePtr;
        // Inserting "x\ny" between "ab" and "cd\n" first gives "abx\n" and a new line "cd\n"; the
        // next chunk goes to the front of that line and makes it "ycd\n".
        newLinePtr->segPtr = segPtr->nextPtr;
        segPtr->nextPtr = nullptr;
        for (int r = 0; r < refs; r++) {
            // The new line borrows the height of the line it was split from, so that the sums have
            // a value to work with, and its epoch is 0. The additions are gathered per peer and
            // applied to the nodes later.
            newLinePtr->pixels[2 * r] = curLinePtr->pixels[2 * r];
            newLinePtr->pixels[2 * r + 1] = 0;
            changeToPixelCount[r] += newLinePtr->pixels[2 * r];
        }
        curLinePtr = newLinePtr;
        // NULL makes the next chunk go to the head of the new line, in front of the text that
        // moved there.
        prevPtr = nullptr;
        changeToLineCount++;
    }

    ZuTextInvalidateLineMetrics(treePtr->sharedTextPtr, nullptr, linePtr, changeToLineCount,
                                TEXT_INVALIDATE_INSERT);
    // Only the first and last lines mix old and new segments. Each line between them holds a
    // single new character segment, so it needs no cleanup.
    CleanupLine(linePtr);
    if (linePtr != curLinePtr) CleanupLine(curLinePtr);

    // All new lines went into one leaf, so one climb with the totals is enough. It must come
    // before Rebalance, which passes these counts on when the root splits.
    for (Node *nodePtr = linePtr->parentPtr; nodePtr; nodePtr = nodePtr->parentPtr) {
        nodePtr->numLines += changeToLineCount;
        for (int r = 0; r < refs; r++) nodePtr->numPixels[r] += changeToPixelCount[r];
    }
    Node *nodePtr = linePtr->parentPtr;
    nodePtr->numChildren += changeToLineCount;
    // An insertion only adds children, so only the upper limit can be broken.
    if (nodePtr->numChildren > MAX_CHILDREN) Rebalance(treePtr, nodePtr);
    if (zuBTreeDebug) ZuBTreeCheck(tree);
}

void ZuBTreeDeleteIndexRange(ZuTextBTree tree, ZuTextIndex *index1Ptr, ZuTextIndex *index2Ptr) {
    BTree *treePtr = Tree(tree);
    treePtr->stateEpoch++;

    // Split at index2 first, so that the split at index1 cannot disturb
    // what follows the range; then cut the range out of index1's line.
    ZuTextIndex index2 = *index2Ptr;
    ZuTextSegment *prevPtr = SplitSeg(&index2);
    // lastPtr is the first segment to survive behind the range. The range is empty when both
    // splits lead to the same place.
    ZuTextSegment *lastPtr = prevPtr ? prevPtr->nextPtr : index2.linePtr->segPtr;
    // Both indices are copied, because SplitSeg may move an index to the next line and the
    // caller's values should stay as they are.
    ZuTextIndex index1 = *index1Ptr;
    prevPtr = SplitSeg(&index1);
    ZuTextLine *firstLinePtr = index1.linePtr;
    ZuTextSegment *segPtr;
    // From here on the first line continues directly with the survivors of index2's line. The
    // segments cut out are reached only through segPtr, and in a range over several lines each
    // line's part ends in NULL.
    if (prevPtr == nullptr) {
        segPtr = firstLinePtr->segPtr;
        firstLinePtr->segPtr = lastPtr;
    } else {
        segPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = lastPtr;
    }

    // Delete the cut-out segments line by line; those that refuse (marks,
    // toggles) gather at the deletion point: left-gravity ones first in
    // their order, right-gravity ones after them.
    ZuTextSegment *insertPtr = prevPtr;
    ZuTextLine *curLinePtr = firstLinePtr;
    int removedLines = 0;
    while (segPtr != lastPtr) {
        // The end of a line inside the range. The next line is looked up before the current one is
        // unlinked, and the first line is kept because it takes up what is left.
        if (segPtr == nullptr) {
            ZuTextLine *nextLinePtr = ZuBTreeNextLine(nullptr, curLinePtr);
            if (curLinePtr != firstLinePtr) {
                // A line wholly inside the range.
                SubtractLineFromAncestors(treePtr, curLinePtr);
                UnlinkLine(treePtr, curLinePtr);
                MoveStartEndRefs(treePtr, curLinePtr, nextLinePtr);
                FreeLine(curLinePtr);
                removedLines++;
            }
            curLinePtr = nextLinePtr;
            segPtr = curLinePtr->segPtr;
            continue;
        }
        // The link is saved first, since the delete procedure may free the segment and a segment
        // that stays gets a new nextPtr.
        ZuTextSegment *nextPtr = segPtr->nextPtr;
        // A nonzero result means the segment stays. Since insertPtr moves on only past
        // left-gravity ones, right-gravity segments come out in reverse: R1, L1, R2, L2 becomes
        // L1, L2, R2, R1.
        if (segPtr->typePtr->deleteProc(segPtr, curLinePtr, 0) != 0) {
            if (insertPtr == nullptr) {
                segPtr->nextPtr = firstLinePtr->segPtr;
                firstLinePtr->segPtr = segPtr;
            } else {
                segPtr->nextPtr = insertPtr->nextPtr;
                insertPtr->nextPtr = segPtr;
            }
            if (segPtr->typePtr->leftGravity) insertPtr = segPtr;
        }
        segPtr = nextPtr;
    }

    // index2's line: what is left of it now belongs to index1's line.
    if (index2.linePtr != firstLinePtr) {
        ZuTextLine *line2Ptr = index2.linePtr;
        // The procedures are given the old line while it is still linked into its node, so they
        // can undo whatever ties the segment to it. After UnlinkLine and FreeLine that would be
        // too late.
        for (ZuTextSegment *s = lastPtr; s; s = s->nextPtr) {
            if (s->typePtr->lineChangeProc) s->typePtr->lineChangeProc(s, line2Ptr);
        }
        // These segments already hang from the first line, so the old line must let go of them
        // before it is freed.
        line2Ptr->segPtr = nullptr;
        SubtractLineFromAncestors(treePtr, line2Ptr);
        // UnlinkLine may free emptied nodes, so the node to rebalance is the one it returns and
        // not the line's former parent.
        Node *nodePtr = UnlinkLine(treePtr, line2Ptr);
        MoveStartEndRefs(treePtr, line2Ptr, firstLinePtr);
        FreeLine(line2Ptr);
        removedLines++;
        Rebalance(treePtr, nodePtr);
    }

    // The text before and after the cut now stands side by side and is merged here.
    CleanupLine(firstLinePtr);
    // The last line of the tree is the artificial one, which has no height to recompute, so it is
    // not reported.
    if (firstLinePtr->nextPtr || ZuBTreeNextLine(nullptr, firstLinePtr)) {
        ZuTextInvalidateLineMetrics(treePtr->sharedTextPtr, nullptr, firstLinePtr, removedLines,
                                    TEXT_INVALIDATE_DELETE);
    }
    // The lines removed after the first may have thinned out its own node as well. The parent is
    // read afresh, because the rebalancing above can have moved the line to another node.
    Rebalance(treePtr, firstLinePtr->parentPtr);
    if (zuBTreeDebug) ZuBTreeCheck(tree);
}

void ZuBTreeLinkSegment(ZuTextSegment *segPtr, ZuTextIndex *indexPtr) {
    // Works on a copy, so the caller's index stays as it was even if SplitSeg goes on to the next
    // line.
    ZuTextIndex index = *indexPtr;
    ZuTextSegment *prevPtr = SplitSeg(&index);
    if (prevPtr == nullptr) {
        segPtr->nextPtr = index.linePtr->segPtr;
        index.linePtr->segPtr = segPtr;
    } else {
        segPtr->nextPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = segPtr;
    }
    CleanupLine(index.linePtr);
    BTree *treePtr = Tree(indexPtr->tree);
    treePtr->stateEpoch++;
    // An embedded item changes what "line.char" means after it; cached
    // indices must be parsed again.
    if (segPtr->size > 0 && treePtr->sharedTextPtr) treePtr->sharedTextPtr->stateEpoch++;
    if (zuBTreeDebug) ZuBTreeCheck(indexPtr->tree);
}

void ZuBTreeUnlinkSegment(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    // The search goes forwards from the given line, so an earlier line will do as a starting
    // point. If the segment lies before it or is not in the tree, nothing happens.
    for (ZuTextLine *l = linePtr; l; l = ZuBTreeNextLine(nullptr, l)) {
        ZuTextSegment **prevPtrPtr = &l->segPtr;
        while (*prevPtrPtr && *prevPtrPtr != segPtr) prevPtrPtr = &(*prevPtrPtr)->nextPtr;
        if (*prevPtrPtr) {
            *prevPtrPtr = segPtr->nextPtr;
            // Characters on both sides of the removed segment may now touch and must be merged.
            // The segment itself is not freed and belongs to the caller.
            CleanupLine(l);
            return;
        }
    }
}

// ------------------------------------------------------------------
// Character segments.
// ------------------------------------------------------------------

namespace {

// Both halves are copies and the old segment is freed, so pointers to it become invalid. "hello"
// split at 2 gives "he" and "llo". The index must lie strictly inside the segment, which SplitSeg
// makes sure of; otherwise one half would be empty.
ZuTextSegment *CharSplitProc(ZuTextSegment *segPtr, int index) {
    ZuTextSegment *firstPtr = NewCharSegment(ZuSegChars(segPtr), index);
    ZuTextSegment *secondPtr = NewCharSegment(ZuSegChars(segPtr) + index, segPtr->size - index);
    firstPtr->nextPtr = secondPtr;
    secondPtr->nextPtr = segPtr->nextPtr;
    ZuTextSegFree(segPtr);
    return firstPtr;
}

// CharCleanupProc --
//   Merges the segment with every character segment that directly follows
//   it into one segment of exactly their size.
ZuTextSegment *CharCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    ZuTextSegment *nextPtr = segPtr->nextPtr;
    // Returning the same pointer tells CleanupLine that nothing changed, which is what lets its
    // loop end.
    if (nextPtr == nullptr || nextPtr->typePtr != &zuTextCharType) return segPtr;
    size_t total = 0;
    ZuTextSegment *endPtr = segPtr;
    // The sizes are added up first, so the whole run is copied into one allocation: segments of 2,
    // 1 and 3 bytes become one of 6, with 7 bytes reserved.
    for (; endPtr && endPtr->typePtr == &zuTextCharType; endPtr = endPtr->nextPtr) {
        total += static_cast<size_t>(endPtr->size);
    }
    ZuTextSegment *newPtr = ZuTextCharSegAlloc(total + 1);
    newPtr->typePtr = &zuTextCharType;
    newPtr->size = static_cast<int>(total);
    newPtr->nextPtr = endPtr;
    char *p = ZuSegChars(newPtr);
    for (ZuTextSegment *s = segPtr; s != endPtr;) {
        memcpy(p, ZuSegChars(s), static_cast<size_t>(s->size));
        p += s->size;
        // The link is read before the segment is freed.
        ZuTextSegment *n = s->nextPtr;
        ZuTextSegFree(s);
        s = n;
    }
    *p = 0;
    return newPtr;
}

// Characters never refuse to be deleted, whether the tree is going or not. The 0 tells
// ZuBTreeDeleteIndexRange that the segment is gone and must not be linked in again.
int CharDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone) {
    ZuTextSegFree(segPtr);
    return 0;
}

void CharCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    // Empty character segments are not allowed: the zero-size cases in SplitSeg are meant for
    // segments that take up no text.
    if (segPtr->size <= 0) Tcl_Panic("CharCheckProc: segment has size <= 0");
    if (strlen(ZuSegChars(segPtr)) != static_cast<size_t>(segPtr->size)) {
        Tcl_Panic("CharCheckProc: segment has wrong size");
    }
    // A character segment at the end of a line must carry the line's newline. If something follows
    // it, that must be of another type, since CleanupLine would have merged two character
    // segments.
    if (segPtr->nextPtr == nullptr) {
        if (ZuSegChars(segPtr)[segPtr->size - 1] != '\n') {
            Tcl_Panic("CharCheckProc: line doesn't end with newline");
        }
    } else if (segPtr->nextPtr->typePtr == &zuTextCharType) {
        Tcl_Panic("CharCheckProc: adjacent character segments weren't merged");
    }
}

}  // namespace
