// szuTreeModel.h -- the item tree of the themed treeview, kept so that
// what the widget does often never walks all items.
//
// Each item's children form a sequence kept as a randomized balanced tree
// (a treap ordered by position) whose nodes are the child items
// themselves. Every node counts the nodes below it in that sequence and
// the rows they show, where an item shows one row for itself plus, when
// it is open, the rows of its children. So:
//   - an item's index among its siblings, its next and previous sibling,
//     and the child at an index cost O(log siblings);
//   - inserting, unlinking, opening and closing cost O(depth * log n),
//     since only the counts on the way up change;
//   - the row of an item, and the item at a row, cost O(depth * log n).
// The root item is always open and never shown: rows are numbered from
// its first child, 0 upwards.

#ifndef SZU_TREE_MODEL_H
#define SZU_TREE_MODEL_H

struct SzuTreeNode {
    SzuTreeNode *parent;  // the item this is a child of; NULL for the root and detached items
    SzuTreeNode *up;      // links within the parent's sequence of children
    SzuTreeNode *left;
    SzuTreeNode *right;
    SzuTreeNode *kids;  // top of this item's own sequence of children
    unsigned int prio;  // heap order of the sequence
    int count;          // nodes in the sequence subtree topped by this node
    int rows;           // rows this item shows: 1, plus its children's when open
    int rowSum;         // rows of the sequence subtree topped by this node
    bool open;
};

namespace SzuTree {

// Init --
//   A node on its own: no parent, no children, closed unless open.
void Init(SzuTreeNode *n, bool open);

// Attached --
//   Whether n is a child of some item.
inline bool Attached(const SzuTreeNode *n) { return n->parent != nullptr; }

int ChildCount(const SzuTreeNode *p);
// The child at index (0-based), or NULL when out of range.
SzuTreeNode *ChildAt(const SzuTreeNode *p, int index);
SzuTreeNode *FirstChild(const SzuTreeNode *p);
SzuTreeNode *LastChild(const SzuTreeNode *p);
SzuTreeNode *NextSibling(const SzuTreeNode *n);
SzuTreeNode *PrevSibling(const SzuTreeNode *n);
// n's index among its siblings; 0 when n is not attached.
int IndexOf(const SzuTreeNode *n);

// Insert --
//   Makes the unattached node n the child of p at index, clamped to
//   0 ... ChildCount(p).
void Insert(SzuTreeNode *p, int index, SzuTreeNode *n);

// Unlink --
//   Takes n (with its children) out of its parent's children; nothing
//   when it is not attached.
void Unlink(SzuTreeNode *n);

void SetOpen(SzuTreeNode *n, bool open);

// IsAncestor --
//   Whether a is n or one of n's ancestors.
bool IsAncestor(const SzuTreeNode *a, const SzuTreeNode *n);

// The top of the tree n is in: the root, or a detached item.
const SzuTreeNode *Top(const SzuTreeNode *n);

// Depth --
//   The number of ancestors of n (1 for a child of the root).
int Depth(const SzuTreeNode *n);

// Rows shown by the children of root.
int ShownRows(const SzuTreeNode *root);

// RowOf --
//   The row n shows on below root, or -1 when it shows on none (not in
//   root's tree, below a closed item, or root itself).
int RowOf(const SzuTreeNode *root, const SzuTreeNode *n);

// AtRow --
//   The item shown on a row below root, or NULL.
SzuTreeNode *AtRow(const SzuTreeNode *root, int row);

// NextShown, PrevShown --
//   The item on the row below (above) n's row, or NULL; n must be shown.
SzuTreeNode *NextShown(const SzuTreeNode *root, const SzuTreeNode *n);
SzuTreeNode *PrevShown(const SzuTreeNode *root, const SzuTreeNode *n);

// NextInTree --
//   The item after n in a walk of top's tree that visits each item before
//   its children (whether open or not), or NULL at the end; top itself is
//   where the walk starts and stops.
SzuTreeNode *NextInTree(const SzuTreeNode *top, const SzuTreeNode *n);

// ForEachBelow --
//   Calls visit on every item below n (not n itself), in no particular
//   order; visit may free the node it is given.
template <typename F>
void ForEachBelow(SzuTreeNode *n, F visit);

}  // namespace SzuTree

// ------------------------------------------------------------------

#include <vector>

template <typename F>
void SzuTree::ForEachBelow(SzuTreeNode *n, F visit) {
    std::vector<SzuTreeNode *> stack;
    if (n->kids) stack.push_back(n->kids);
    while (!stack.empty()) {
        SzuTreeNode *x = stack.back();
        stack.pop_back();
        if (x->left) stack.push_back(x->left);
        if (x->right) stack.push_back(x->right);
        if (x->kids) stack.push_back(x->kids);
        visit(x);
    }
}

#endif  // SZU_TREE_MODEL_H
