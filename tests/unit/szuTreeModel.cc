// szuTreeModel.cc -- the treeview's item tree against a plain model made
// of vectors, under long random sequences of inserts, moves, unlinks,
// opens and closes; the costs that must not grow with the tree; and the
// id table against a map.

#include "unit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>

#include "szu/szuIdTable.h"
#include "szu/szuTreeModel.h"

namespace {

// The tree links live in the item itself, and id is the item's index in both nodes and the plain
// model, which lets results of the two be compared as numbers.
struct Node : SzuTreeNode {
    int id;
};

// The plain model: each item's children in a vector, a parent index.
struct Plain {
    std::vector<std::vector<int>> kids;
    std::vector<int> parent;  // -1: none (the root, 0, or detached)
    std::vector<bool> open;

    // Appends the items below p in display order, so an item's position in out is its row. p
    // itself gets no row, and a closed child is listed without its descendants.
    void Shown(int p, std::vector<int> &out) const {
        for (int c : kids[p]) {
            out.push_back(c);
            if (open[c]) Shown(c, out);
        }
    }
    // An item counts as its own ancestor, so a move of an item under itself is refused by the same
    // test as a move under a descendant.
    bool IsAncestor(int a, int n) const {
        for (; n >= 0; n = parent[n]) {
            if (n == a) return true;
        }
        return false;
    }
    // Cuts just the link to the parent: kids[n] stays, so the subtree goes along with n. A
    // detached item or the root is left as it is.
    void Unlink(int n) {
        int p = parent[n];
        if (p < 0) return;
        auto &v = kids[p];
        v.erase(std::find(v.begin(), v.end(), n));
        parent[n] = -1;
    }
};

class TreeModel : public ::testing::Test {
 protected:
    std::vector<Node> nodes;
    Plain plain;

    void Make(int n) {
        // The tree links nodes by address, so the vector must have its full size before the first
        // insert and must not grow afterwards.
        nodes.resize(static_cast<size_t>(n));
        plain.kids.assign(static_cast<size_t>(n), {});
        plain.parent.assign(static_cast<size_t>(n), -1);
        plain.open.assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; i++) {
            // Item 0 alone is passed true, in step with plain.open[0] below: the root counts as
            // open, so its children are shown.
            SzuTree::Init(&nodes[i], i == 0);
            nodes[i].id = i;
        }
        plain.open[0] = true;
    }
    // Null maps to -1, the same value the plain model uses for no parent, so missing neighbours
    // and parents compare directly. The cast relies on the nodes all being of type Node.
    int Id(const SzuTreeNode *n) { return n ? static_cast<const Node *>(n)->id : -1; }
    SzuTreeNode *root() { return &nodes[0]; }

    // Compares the tree with the plain model in both directions: row to item and item to row, then
    // child index to item and back. An ASSERT that fails here leaves just this function, and the
    // caller runs on.
    void Check() {
        std::vector<int> shown;
        plain.Shown(0, shown);
        ASSERT_EQ(SzuTree::ShownRows(root()), static_cast<int>(shown.size()));
        for (size_t r = 0; r < shown.size(); r++) {
            ASSERT_EQ(Id(SzuTree::AtRow(root(), static_cast<int>(r))), shown[r]) << "row " << r;
            ASSERT_EQ(SzuTree::RowOf(root(), &nodes[shown[r]]), static_cast<int>(r));
            SzuTreeNode *next = SzuTree::NextShown(root(), &nodes[shown[r]]);
            ASSERT_EQ(Id(next), r + 1 < shown.size() ? shown[r + 1] : -1);
            SzuTreeNode *prev = SzuTree::PrevShown(root(), &nodes[shown[r]]);
            ASSERT_EQ(Id(prev), r > 0 ? shown[r - 1] : -1);
        }
        EXPECT_EQ(SzuTree::AtRow(root(), static_cast<int>(shown.size())), nullptr);
        EXPECT_EQ(SzuTree::AtRow(root(), -1), nullptr);
        // This loop also covers detached items and those under closed parents, whose child lists
        // must be right although they have no row.
        for (size_t i = 0; i < nodes.size(); i++) {
            const auto &v = plain.kids[i];
            ASSERT_EQ(SzuTree::ChildCount(&nodes[i]), static_cast<int>(v.size()));
            ASSERT_EQ(Id(nodes[i].parent), plain.parent[i]);
            for (size_t k = 0; k < v.size(); k++) {
                ASSERT_EQ(Id(SzuTree::ChildAt(&nodes[i], static_cast<int>(k))), v[k]);
                ASSERT_EQ(SzuTree::IndexOf(&nodes[v[k]]), static_cast<int>(k));
                ASSERT_EQ(Id(SzuTree::NextSibling(&nodes[v[k]])), k + 1 < v.size() ? v[k + 1] : -1);
                ASSERT_EQ(Id(SzuTree::PrevSibling(&nodes[v[k]])), k > 0 ? v[k - 1] : -1);
            }
            // The root, detached items and items below a closed ancestor are not in shown, and
            // their row must be -1.
            if (std::find(shown.begin(), shown.end(), static_cast<int>(i)) == shown.end()) {
                ASSERT_EQ(SzuTree::RowOf(root(), &nodes[i]), -1) << "item " << i;
            }
        }
    }
};

TEST_F(TreeModel, RandomSequencesAgreeWithPlainVectors) {
    for (unsigned seed = 1; seed <= 12; seed++) {
        const int n = 120;
        Make(n);
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int step = 0; step < 600; step++) {
            int op = pick(0, 9);
            // Item 0 is never picked, so the root is not moved, unlinked or closed.
            int a = pick(1, n - 1);
            if (op <= 4) {
                // Move a (attached or not) under p at a random index.
                int p = pick(0, n - 1);
                // Hanging an item below itself or a descendant would make a cycle, so such a step
                // is dropped before either side has changed.
                if (plain.IsAncestor(a, p)) continue;
                SzuTree::Unlink(&nodes[a]);
                plain.Unlink(a);
                // The count is taken after the unlink, so index refers to the list without a.
                // Moving one of three children within its own parent gives a count of 2.
                int count = static_cast<int>(plain.kids[p].size());
                int index = pick(-2, count + 2);
                SzuTree::Insert(&nodes[p], index, &nodes[a]);
                // Indexes outside the list are meant to land at its ends: with a count of 3, -2
                // inserts at 0 and 5 appends at 3.
                int at = std::clamp(index, 0, count);
                plain.kids[p].insert(plain.kids[p].begin() + at, a);
                plain.parent[a] = p;
            } else if (op <= 5) {
                SzuTree::Unlink(&nodes[a]);
                plain.Unlink(a);
            } else {
                bool open = op <= 7;
                SzuTree::SetOpen(&nodes[a], open);
                plain.open[a] = open;
            }
            if (step % 25 == 0) Check();
        }
        Check();
        for (int i = 1; i < n; i++) {
            // Depth is the number of ancestors: 1 for a child of the root, 0 for a detached item.
            ASSERT_EQ(SzuTree::Depth(&nodes[i]), [&] {
                int d = 0;
                for (int x = plain.parent[i]; x >= 0; x = plain.parent[x]) d++;
                return d;
            }());
        }
    }
}

TEST_F(TreeModel, WalkInTreeOrderVisitsClosedChildren) {
    Make(6);
    SzuTree::Insert(root(), 0, &nodes[1]);
    SzuTree::Insert(&nodes[1], 0, &nodes[2]);  // 1 is closed
    // Index 5 is past the end of a list with one child, so item 3 is appended after item 1.
    SzuTree::Insert(root(), 5, &nodes[3]);
    SzuTree::Insert(&nodes[3], 0, &nodes[4]);
    SzuTree::Insert(&nodes[4], 0, &nodes[5]);
    std::vector<int> order;
    // The first argument bounds the walk and the second is the current item. Starting from the
    // bound itself yields its first descendant, so the root is not in the order.
    for (SzuTreeNode *x = SzuTree::NextInTree(root(), root()); x;
         x = SzuTree::NextInTree(root(), x)) {
        order.push_back(Id(x));
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    // A walk of a detached subtree stays inside it.
    SzuTree::Unlink(&nodes[3]);
    order.clear();
    for (SzuTreeNode *x = SzuTree::NextInTree(&nodes[3], &nodes[3]); x;
         x = SzuTree::NextInTree(&nodes[3], x)) {
        order.push_back(Id(x));
    }
    EXPECT_EQ(order, (std::vector<int>{4, 5}));
    int below = 0;
    SzuTree::ForEachBelow(&nodes[3], [&](SzuTreeNode *) { below++; });
    EXPECT_EQ(below, 2);
}

TEST_F(TreeModel, AMillionSiblingsStayShallow) {
    // The sequence of a flat list stays balanced: its depth, which bounds
    // every index and row lookup, is a small multiple of log n.
    const int n = 1000000;
    Make(n + 1);
    // At this point the root has i-1 children, so index i is one past the end and is clamped to an
    // append. This is the one-sided growth that would make an unbalanced tree as deep as the list.
    for (int i = 1; i <= n; i++) SzuTree::Insert(root(), i, &nodes[i]);
    int deepest = 0;
    // Sampling each 997th item keeps the climb along the up links short. log2 of a million is
    // about 20, so the limit of 80 is some four times that.
    for (int i = 1; i <= n; i += 997) {
        int d = 0;
        for (SzuTreeNode *x = &nodes[i]; x->up; x = x->up) d++;
        deepest = std::max(deepest, d);
    }
    EXPECT_LT(deepest, 80);
    EXPECT_EQ(SzuTree::IndexOf(&nodes[n]), n - 1);
    EXPECT_EQ(SzuTree::RowOf(root(), &nodes[n]), n - 1);
    EXPECT_EQ(Id(SzuTree::AtRow(root(), 123456)), 123457);
}

}  // namespace

namespace {

struct Named {
    // Points into name's own buffer, so name must not change and the object must not move while
    // the table holds it.
    const char *id;
    std::string name;
};

TEST(IdTable, RandomAddsAndRemovesAgreeWithAMap) {
    // Ids made up in sequence ("I" and digits, hashed to their number)
    // and others (hashed as strings) mixed, so runs wrap and collide.
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<Named>> pool;
    for (int i = 0; i < 3000; i++) {
        // Each entry has its own allocation because a short string may be stored inside the
        // object: if pool held the entries by value, its growth would move them and leave id
        // dangling.
        auto n = std::make_unique<Named>();
        n->name = (i % 3 == 0) ? "x" + std::to_string(i) : "I" + std::to_string(i % 1500 + 1);
        // Without this the names would repeat: 1501 would give "I2", as 1 does. With it 1501 gives
        // "I01501".
        if (i % 3 != 0 && i >= 1500) n->name = "I0" + std::to_string(i);
        n->id = n->name.c_str();
        pool.push_back(std::move(n));
    }
    SzuIdTable<Named> table;
    std::map<std::string, Named *> want;
    for (int step = 0; step < 40000; step++) {
        Named *n = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)].get();
        unsigned int h = SzuIdTable<Named>::Hash(n->id);
        if (want.count(n->name)) {
            // An absent name is always added and a present one removed half the time, so the table
            // settles near two thirds of the 3000 names and keeps both adding and removing.
            if (want[n->name] == n && rng() % 2) {
                table.Remove(n, h);
                want.erase(n->name);
            }
        } else {
            table.Add(n, h);
            want[n->name] = n;
        }
        if (step % 997 == 0) {
            ASSERT_EQ(table.Count(), want.size());
            // Looks up absent names as well, which must end in null even where removals have
            // broken up a run.
            for (auto &p : pool) {
                auto it = want.find(p->name);
                ASSERT_EQ(table.Find(p->id), it == want.end() ? nullptr : it->second) << p->name;
            }
        }
    }
    size_t seen = 0;
    table.ForEach([&](Named *) { seen++; });
    EXPECT_EQ(seen, want.size());
}

}  // namespace
