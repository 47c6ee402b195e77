// szuTreeModel.cc -- the treeview's item tree: each item's children kept
// as a treap by position, counting nodes and shown rows, so that indices,
// rows and updates cost O(depth * log n) (see szuTreeModel.h).

#include <algorithm>
#include <cstdint>

#include "szu/szuTreeModel.h"

namespace {

// Each node sits in two structures at once: parent and kids form the item tree, while up, left and
// right form the treap that orders one parent's children. Insert and Unlink add or remove a node
// at a leaf of that treap, use RotateUp to keep the heap order, then hand the row change to
// RowsChanged, which climbs from sequence to sequence until a closed item stops it. Lookups by
// index or row descend from kids, steered by the subtree sums; the reverse questions climb through
// up, adding what lies to the left. A node must go through Init before Insert, which reads its
// prio and rows.
inline int Count(const SzuTreeNode *x) { return x ? x->count : 0; }
inline int Rows(const SzuTreeNode *x) { return x ? x->rowSum : 0; }

// Priority --
//   A node's heap priority: its address well mixed, which is as good as
//   random for the balance and needs no shared state.
unsigned int Priority(const SzuTreeNode *n) {
    auto x = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(n));
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return static_cast<unsigned int>(x);
}

// Reads only the direct children's sums, so those must be right already.
void Pull(SzuTreeNode *x) {
    x->count = 1 + Count(x->left) + Count(x->right);
    x->rowSum = x->rows + Rows(x->left) + Rows(x->right);
}

// RotateUp --
//   Makes x take its sequence parent's place, keeping the order.
void RotateUp(SzuTreeNode *x) {
    SzuTreeNode *y = x->up, *g = y->up;
    if (y->left == x) {
        // x's right subtree lies between x and y in the order, so it can change hands without
        // moving any item.
        y->left = x->right;
        if (x->right) x->right->up = y;
        x->right = y;
    } else {
        y->right = x->left;
        if (x->left) x->left->up = y;
        x->left = y;
    }
    y->up = x;
    x->up = g;
    if (g) {
        if (g->left == y) {
            g->left = x;
        } else {
            g->right = x;
        }
    } else {
        // x now tops the whole sequence. This needs x->parent, so Insert sets it before rotating
        // and Unlink clears it only afterwards.
        x->parent->kids = x;
    }
    // y is now below x, so its sums must be redone before x's are built from them.
    Pull(y);
    Pull(x);
}

// RowsChanged --
//   n shows delta more rows: the sums on the way up follow, through every
//   open ancestor.
void RowsChanged(SzuTreeNode *n, int delta) {
    while (n && delta) {
        n->rows += delta;
        for (SzuTreeNode *t = n; t; t = t->up) t->rowSum += delta;
        SzuTreeNode *p = n->parent;
        // A closed parent shows one row whatever its children show, so its own count and all those
        // above it stay right.
        if (p == nullptr || !p->open) return;
        n = p;
    }
}

// RowsBefore --
//   Rows shown by n's earlier siblings (and their children).
int RowsBefore(const SzuTreeNode *n) {
    int r = Rows(n->left);
    for (const SzuTreeNode *x = n; x->up; x = x->up) {
        // Arriving from the right means x->up and its left subtree come earlier; arriving from the
        // left adds nothing.
        if (x->up->right == x) r += Rows(x->up->left) + x->up->rows;
    }
    return r;
}

SzuTreeNode *Leftmost(SzuTreeNode *x) {
    while (x && x->left) x = x->left;
    return x;
}

SzuTreeNode *Rightmost(SzuTreeNode *x) {
    while (x && x->right) x = x->right;
    return x;
}

}  // namespace

void SzuTree::Init(SzuTreeNode *n, bool open) {
    n->parent = n->up = n->left = n->right = n->kids = nullptr;
    n->prio = Priority(n);
    n->count = 1;
    n->rows = 1;
    n->rowSum = 1;
    n->open = open;
}

int SzuTree::ChildCount(const SzuTreeNode *p) { return Count(p->kids); }

SzuTreeNode *SzuTree::ChildAt(const SzuTreeNode *p, int index) {
    SzuTreeNode *t = p->kids;
    if (index < 0 || index >= Count(t)) return nullptr;
    while (t) {
        int lc = Count(t->left);
        if (index < lc) {
            t = t->left;
        } else if (index == lc) {
            return t;
        } else {
            // With 3 nodes on the left, index 5 skips those and t itself, and becomes index 1 in
            // the right subtree.
            index -= lc + 1;
            t = t->right;
        }
    }
    return nullptr;
}

SzuTreeNode *SzuTree::FirstChild(const SzuTreeNode *p) { return Leftmost(p->kids); }

SzuTreeNode *SzuTree::LastChild(const SzuTreeNode *p) { return Rightmost(p->kids); }

SzuTreeNode *SzuTree::NextSibling(const SzuTreeNode *n) {
    if (n->right) return Leftmost(n->right);
    const SzuTreeNode *x = n;
    while (x->up && x->up->right == x) x = x->up;
    // The first node reached from its left side follows n; for the last child the climb runs out
    // and gives NULL.
    return x->up;
}

SzuTreeNode *SzuTree::PrevSibling(const SzuTreeNode *n) {
    if (n->left) return Rightmost(n->left);
    const SzuTreeNode *x = n;
    while (x->up && x->up->left == x) x = x->up;
    return x->up;
}

int SzuTree::IndexOf(const SzuTreeNode *n) {
    if (n->parent == nullptr) return 0;
    int r = Count(n->left);
    for (const SzuTreeNode *x = n; x->up; x = x->up) {
        if (x->up->right == x) r += Count(x->up->left) + 1;
    }
    return r;
}

void SzuTree::Insert(SzuTreeNode *p, int index, SzuTreeNode *n) {
    n->parent = p;
    n->up = n->left = n->right = nullptr;
    n->count = 1;
    // n may bring open children along, so this can be more than 1.
    n->rowSum = n->rows;
    if (p->kids == nullptr) {
        p->kids = n;
    } else {
        SzuTreeNode *t = p->kids;
        int i = std::clamp(index, 0, t->count);
        for (;;) {
            int lc = Count(t->left);
            // Equality goes left, so n lands before the item now at that index. With lc 2, index 2
            // goes left and index 3 becomes 0 on the right.
            if (i <= lc) {
                if (t->left == nullptr) {
                    t->left = n;
                    break;
                }
                t = t->left;
            } else {
                i -= lc + 1;
                if (t->right == nullptr) {
                    t->right = n;
                    break;
                }
                t = t->right;
            }
        }
        n->up = t;
        // The whole path is updated before rotating, because RotateUp recomputes only the two
        // nodes it swaps.
        for (SzuTreeNode *x = t; x; x = x->up) {
            x->count++;
            x->rowSum += n->rows;
        }
        while (n->up && n->up->prio < n->prio) RotateUp(n);
    }
    if (p->open) RowsChanged(p, n->rows);
}

void SzuTree::Unlink(SzuTreeNode *n) {
    SzuTreeNode *p = n->parent;
    if (p == nullptr) return;
    // Down to a leaf of the sequence, keeping the heap order, then off.
    while (n->left || n->right) {
        SzuTreeNode *c;
        if (n->left == nullptr) {
            c = n->right;
        } else if (n->right == nullptr) {
            c = n->left;
        } else {
            // Lifting the child with the higher prio keeps the heap order among the nodes that
            // stay.
            c = n->left->prio > n->right->prio ? n->left : n->right;
        }
        RotateUp(c);
    }
    SzuTreeNode *u = n->up;
    if (u) {
        if (u->left == n) {
            u->left = nullptr;
        } else {
            u->right = nullptr;
        }
        for (SzuTreeNode *x = u; x; x = x->up) {
            x->count--;
            x->rowSum -= n->rows;
        }
    } else {
        p->kids = nullptr;
    }
    // kids, rows and open are left alone, so n can be inserted elsewhere with its subtree intact.
    n->up = n->parent = nullptr;
    n->count = 1;
    n->rowSum = n->rows;
    if (p->open) RowsChanged(p, -n->rows);
}

void SzuTree::SetOpen(SzuTreeNode *n, bool open) {
    // Without this, opening an open item would count its children's rows twice.
    if (n->open == open) return;
    // If the children show 3 rows, n->rows goes from 1 to 4 on opening and back to 1 on closing.
    int childRows = Rows(n->kids);
    // Closing takes the children's rows away before the flag stops the
    // propagation through n; opening sets the flag first.
    if (open) {
        n->open = true;
        RowsChanged(n, childRows);
    } else {
        RowsChanged(n, -childRows);
        n->open = false;
    }
}

bool SzuTree::IsAncestor(const SzuTreeNode *a, const SzuTreeNode *n) {
    for (; n; n = n->parent) {
        if (n == a) return true;
    }
    return false;
}

const SzuTreeNode *SzuTree::Top(const SzuTreeNode *n) {
    while (n->parent) n = n->parent;
    return n;
}

int SzuTree::Depth(const SzuTreeNode *n) {
    int d = 0;
    for (n = n->parent; n; n = n->parent) d++;
    return d;
}

int SzuTree::ShownRows(const SzuTreeNode *root) { return Rows(root->kids); }

int SzuTree::RowOf(const SzuTreeNode *root, const SzuTreeNode *n) {
    if (n == root) return -1;
    int row = 0;
    for (const SzuTreeNode *x = n;;) {
        const SzuTreeNode *p = x->parent;
        if (p == nullptr || !p->open) return -1;
        row += RowsBefore(x);
        if (p == root) return row;
        // The parent's own row comes before its children. For the second child of an item on row
        // 4, after a one-row sibling: 1 + 1 + 4 = 6.
        row += 1;
        x = p;
    }
}

SzuTreeNode *SzuTree::AtRow(const SzuTreeNode *root, int row) {
    SzuTreeNode *t = root->kids;
    if (row < 0 || row >= Rows(t)) return nullptr;
    while (t) {
        int lr = Rows(t->left);
        if (row < lr) {
            t = t->left;
            continue;
        }
        row -= lr;
        if (row == 0) return t;
        // A closed item has rows 1, so the search never enters its children.
        if (row < t->rows) {
            // Among t's children, which follow t's own row.
            row -= 1;
            t = t->kids;
            continue;
        }
        // With 2 rows on the left and 4 for t, row 7 becomes 5, then 1 in the right subtree.
        row -= t->rows;
        t = t->right;
    }
    return nullptr;
}

SzuTreeNode *SzuTree::NextShown(const SzuTreeNode *root, const SzuTreeNode *n) {
    if (n->open && n->kids) return FirstChild(n);
    // After the last sibling the next row belongs to the nearest ancestor that has a next sibling;
    // stopping at root keeps the search below it.
    for (const SzuTreeNode *x = n; x && x != root; x = x->parent) {
        if (SzuTreeNode *s = NextSibling(x)) return s;
    }
    return nullptr;
}

SzuTreeNode *SzuTree::PrevShown(const SzuTreeNode *root, const SzuTreeNode *n) {
    // The row above is the last one the previous sibling shows, so follow last children down while
    // they are open.
    if (SzuTreeNode *s = PrevSibling(n)) {
        while (s->open && s->kids) s = LastChild(s);
        return s;
    }
    SzuTreeNode *p = n->parent;
    // A first child comes right after its parent, except below root, which has no row.
    return (p && p != root) ? p : nullptr;
}

SzuTreeNode *SzuTree::NextInTree(const SzuTreeNode *top, const SzuTreeNode *n) {
    // Same walk as NextShown, but closed items are entered too.
    if (n->kids) return FirstChild(n);
    for (const SzuTreeNode *x = n; x && x != top; x = x->parent) {
        if (SzuTreeNode *s = NextSibling(x)) return s;
    }
    return nullptr;
}
