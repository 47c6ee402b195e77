// textBTreeInt.h -- the inside of the text B-tree, shared by its files
// (textBTree.cc: structure, lines, pixels, editing; textBTreeTags.cc: tag
// toggles, summaries and searches; textBTreeCheck.cc: the consistency
// check). Nothing outside these files sees the nodes.

#ifndef ZU_TEXT_BTREE_INT_H
#define ZU_TEXT_BTREE_INT_H

#include "text/zuTextInt.h"

namespace btree {

// Toggles of one tag in a node's subtree.
struct Summary {
    ZuTextTag *tagPtr;
    int toggleCount;
    Summary *nextPtr;
};

}  // namespace btree

struct ZuTextNode {
    ZuTextNode *parentPtr;
    ZuTextNode *nextPtr;
    btree::Summary *summaryPtr;
    int level;  // 0: children are lines
    union {
        ZuTextNode *nodePtr;
        ZuTextLine *linePtr;
    } children;
    int numChildren;
    int numLines;
    int *numPixels;  // one entry per pixel reference
};

namespace btree {

using Node = ZuTextNode;

// Fan-out limits.
constexpr int MIN_CHILDREN = 6;
constexpr int MAX_CHILDREN = 12;

struct BTree {
    Node *rootPtr;
    int clients;
    int pixelReferences;
    int stateEpoch;
    ZuSharedText *sharedTextPtr;
    int startEndCount;
    ZuTextLine **startEnd;
    ZuText **startEndRef;
};

inline BTree *Tree(ZuTextBTree tree) { return reinterpret_cast<BTree *>(tree); }

inline bool IsToggle(const ZuTextSegment *segPtr) {
    return segPtr->typePtr == &zuTextToggleOnType || segPtr->typePtr == &zuTextToggleOffType;
}

Summary *FindSummary(Node *nodePtr, const ZuTextTag *tagPtr);
ZuTextSegment *SplitSeg(ZuTextIndex *indexPtr);
void CleanupLine(ZuTextLine *linePtr);
void ChangeNodeToggleCount(Node *nodePtr, ZuTextTag *tagPtr, int delta);
void Rebalance(BTree *treePtr, Node *nodePtr);
void RecomputeNodeCounts(BTree *treePtr, Node *nodePtr);
void DeleteSummaries(Summary *summaryPtr);

}  // namespace btree

#endif  // ZU_TEXT_BTREE_INT_H
