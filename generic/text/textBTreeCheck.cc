// textBTreeCheck.cc -- the text B-tree's consistency check: every count,
// summary, tag root and segment invariant, each failure a panic naming
// what broke. Run after every change while the widget's debug switch is on.

#include "text/textBTreeInt.h"

using namespace btree;

namespace {

// Recounts a subtree from the bottom up and compares the results with what its nodes store. A
// child is checked before its own numLines and numPixels are added in here, so a wrong total is
// caught at the lowest node where it appears. The references argument is the number of entries in
// a node's numPixels array.
void CheckNodeConsistency(Node *nodePtr, int references) {
    if (nodePtr->parentPtr) {
        if (nodePtr->numChildren < MIN_CHILDREN || nodePtr->numChildren > MAX_CHILDREN) {
            Tcl_Panic("CheckNodeConsistency: bad child count (%d)", nodePtr->numChildren);
        }
    } else {
        // The root may fall below MIN_CHILDREN, since a short text has too few lines to fill it. A
        // level-0 root needs one line. A higher root needs two children, because with one it would
        // be a level that separates nothing.
        int minChildren = nodePtr->level > 0 ? 2 : 1;
        if (nodePtr->numChildren < minChildren || nodePtr->numChildren > MAX_CHILDREN) {
            Tcl_Panic("CheckNodeConsistency: bad child count (%d)", nodePtr->numChildren);
        }
    }

    int numChildren = 0, numLines = 0;
    std::vector<int> numPixels(static_cast<size_t>(references), 0);
    if (nodePtr->level == 0) {
        for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
            if (linePtr->parentPtr != nodePtr) {
                Tcl_Panic("CheckNodeConsistency: line doesn't point to parent");
            }
            if (linePtr->segPtr == nullptr) {
                Tcl_Panic("CheckNodeConsistency: line has no segments");
            }
            for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                if (segPtr->typePtr->checkProc) segPtr->typePtr->checkProc(segPtr, linePtr);
                // Neighbouring zero-size segments share one byte position, so their order must
                // follow gravity: the ones with leftGravity come first. A segment with a size
                // between them ends the group.
                if (segPtr->size == 0 && !segPtr->typePtr->leftGravity && segPtr->nextPtr &&
                    segPtr->nextPtr->size == 0 && segPtr->nextPtr->typePtr->leftGravity) {
                    Tcl_Panic("CheckNodeConsistency: wrong segment order for gravity");
                }
                // A line has to end in character data, so a mark or toggle can't follow its last
                // byte.
                if (segPtr->nextPtr == nullptr && segPtr->typePtr != &zuTextCharType) {
                    Tcl_Panic("CheckNodeConsistency: line ended with wrong type");
                }
            }
            numChildren++;
            numLines++;
            // Line pixels are stored with a stride of two per reference, and the even slot is the
            // one the node totals add up: reference 1 reads pixels[2].
            for (int r = 0; r < references; r++) numPixels[r] += linePtr->pixels[2 * r];
        }
    } else {
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            if (childPtr->parentPtr != nodePtr) {
                Tcl_Panic("CheckNodeConsistency: node doesn't point to parent");
            }
            if (childPtr->level != nodePtr->level - 1) {
                Tcl_Panic("CheckNodeConsistency: level mismatch (%d %d)", nodePtr->level,
                          childPtr->level);
            }
            CheckNodeConsistency(childPtr, references);
            for (Summary *s = childPtr->summaryPtr; s; s = s->nextPtr) {
                // A tag's root node carries no summary for it, so the climb of summaries stops
                // just below the root. For a tag rooted higher up, this node lies on the path and
                // must have an entry of its own.
                if (s->tagPtr->tagRootPtr == nodePtr) continue;
                if (FindSummary(nodePtr, s->tagPtr) == nullptr) {
                    Tcl_Panic("CheckNodeConsistency: node tag \"%s\" not %s", s->tagPtr->name,
                              "present in parent summaries");
                }
            }
            numChildren++;
            numLines += childPtr->numLines;
            for (int r = 0; r < references; r++) numPixels[r] += childPtr->numPixels[r];
        }
    }
    // These comparisons wait until all children are visited, as the sums are complete only then.
    if (numChildren != nodePtr->numChildren) {
        Tcl_Panic("CheckNodeConsistency: mismatch in numChildren (%d %d)", numChildren,
                  nodePtr->numChildren);
    }
    if (numLines != nodePtr->numLines) {
        Tcl_Panic("CheckNodeConsistency: mismatch in numLines (%d %d)", numLines,
                  nodePtr->numLines);
    }
    for (int r = 0; r < references; r++) {
        if (numPixels[r] != nodePtr->numPixels[r]) {
            Tcl_Panic("CheckNodeConsistency: mismatch in numPixels (%d %d) for widget (%d)",
                      numPixels[r], nodePtr->numPixels[r], r);
        }
    }

    for (Summary *summaryPtr = nodePtr->summaryPtr; summaryPtr; summaryPtr = summaryPtr->nextPtr) {
        ZuTextTag *tagPtr = summaryPtr->tagPtr;
        // A summary equal to the tag's total means this subtree holds all its toggles. The root
        // should then be here or lower, and a root has no summary, so the entry shouldn't exist.
        if (summaryPtr->toggleCount == tagPtr->toggleCount) {
            Tcl_Panic("CheckNodeConsistency: found unpruned root for \"%s\"", tagPtr->name);
        }
        // Recounts the entry from one level down: single toggle segments in a leaf, child
        // summaries above it. A child without an entry adds nothing. Children holding 2 and 1
        // toggles, for example, require 3 here.
        int toggleCount = 0;
        if (nodePtr->level == 0) {
            for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr;
                 linePtr = linePtr->nextPtr) {
                for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                    if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) toggleCount++;
                }
            }
        } else {
            for (Node *childPtr = nodePtr->children.nodePtr; childPtr;
                 childPtr = childPtr->nextPtr) {
                if (Summary *s = FindSummary(childPtr, tagPtr)) toggleCount += s->toggleCount;
            }
        }
        if (toggleCount != summaryPtr->toggleCount) {
            Tcl_Panic("CheckNodeConsistency: mismatch in toggleCount (%d %d)", toggleCount,
                      summaryPtr->toggleCount);
        }
        // Looking at the later entries is enough, since the outer loop has already compared the
        // earlier ones with this one.
        for (Summary *s2 = summaryPtr->nextPtr; s2; s2 = s2->nextPtr) {
            if (s2->tagPtr == tagPtr) {
                Tcl_Panic("CheckNodeConsistency: duplicated node tag: %s", tagPtr->name);
            }
        }
    }
}

// Checks one tag from its root down one level. A null root and a zero toggleCount must go
// together; otherwise the root's subtree has to account for the whole total.
void CheckTag(ZuTextTag *tagPtr) {
    Node *nodePtr = tagPtr->tagRootPtr;
    if (nodePtr == nullptr) {
        if (tagPtr->toggleCount != 0) {
            Tcl_Panic("ZuBTreeCheck found \"%s\" with toggles (%d) but no root", tagPtr->name,
                      tagPtr->toggleCount);
        }
        return;
    }
    if (tagPtr->toggleCount == 0) {
        Tcl_Panic("ZuBTreeCheck found root for \"%s\" with no toggles", tagPtr->name);
    }
    // Toggles come in on/off pairs over the whole text, so the total is even. ZuBTreeCharTagged
    // relies on this when it works from parity.
    if (tagPtr->toggleCount & 1) {
        Tcl_Panic("ZuBTreeCheck found odd toggle count for \"%s\" (%d)", tagPtr->name,
                  tagPtr->toggleCount);
    }
    if (FindSummary(nodePtr, tagPtr)) Tcl_Panic("ZuBTreeCheck found root node with summary info");
    int count = 0;
    if (nodePtr->level > 0) {
        for (Node *childPtr = nodePtr->children.nodePtr; childPtr; childPtr = childPtr->nextPtr) {
            if (Summary *s = FindSummary(childPtr, tagPtr)) count += s->toggleCount;
        }
    } else {
        for (ZuTextLine *linePtr = nodePtr->children.linePtr; linePtr; linePtr = linePtr->nextPtr) {
            for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
                if (IsToggle(segPtr) && segPtr->body.toggle.tagPtr == tagPtr) count++;
            }
        }
    }
    if (count != tagPtr->toggleCount) {
        Tcl_Panic("ZuBTreeCheck toggleCount (%d) wrong for \"%s\" should be (%d)",
                  tagPtr->toggleCount, tagPtr->name, count);
    }
}

}  // namespace

// Checks the tags first, then the nodes, then the shape of the last line. A tree without a
// sharedTextPtr skips the tag part.
void ZuBTreeCheck(ZuTextBTree tree) {
    BTree *treePtr = Tree(tree);
    if (ZuSharedText *sharedTextPtr = treePtr->sharedTextPtr) {
        Tcl_HashSearch search;
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            CheckTag(static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr)));
        }
        // Selection tags are reached through the peers as well as the table. Meeting a tag twice
        // does no harm, as CheckTag changes nothing.
        for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
            if (peer->selTagPtr) CheckTag(peer->selTagPtr);
        }
    }

    Node *nodePtr = treePtr->rootPtr;
    CheckNodeConsistency(nodePtr, treePtr->pixelReferences);
    // The root's numLines was recounted by the call above, so it can be compared directly. Two is
    // the least: one real line and the artificial last one.
    if (nodePtr->numLines < 2) Tcl_Panic("ZuBTreeCheck: less than 2 lines in tree");

    // The artificial last line: off-toggles and marks, then one newline.
    while (nodePtr->level > 0) {
        nodePtr = nodePtr->children.nodePtr;
        while (nodePtr->nextPtr) nodePtr = nodePtr->nextPtr;
    }
    ZuTextLine *linePtr = nodePtr->children.linePtr;
    while (linePtr->nextPtr) linePtr = linePtr->nextPtr;
    ZuTextSegment *segPtr = linePtr->segPtr;
    while (segPtr &&
           (segPtr->typePtr == &zuTextToggleOffType || segPtr->typePtr == &zuTextRightMarkType ||
            segPtr->typePtr == &zuTextLeftMarkType)) {
        segPtr = segPtr->nextPtr;
    }
    // The skip above leaves out on-toggles, so one found here ends in this panic: no tag may start
    // at the end of the text.
    if (segPtr == nullptr || segPtr->typePtr != &zuTextCharType) {
        Tcl_Panic("ZuBTreeCheck: last line has bogus segment type");
    }
    if (segPtr->nextPtr) Tcl_Panic("ZuBTreeCheck: last line has too many segments");
    // The size is tested before the character is read, so the next check looks at a segment of
    // exactly one byte.
    if (segPtr->size != 1) {
        Tcl_Panic("ZuBTreeCheck: last line has wrong # characters: %d", segPtr->size);
    }
    if (ZuSegChars(segPtr)[0] != '\n') {
        Tcl_Panic("ZuBTreeCheck: last line had bad value: %s", ZuSegChars(segPtr));
    }
}
