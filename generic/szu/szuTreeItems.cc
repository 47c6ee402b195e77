// szuTreeItems.cc -- the treeview subcommands on items: making, deleting,
// detaching and moving them, their options and values, the tree's
// structure (children, parent, next, prev, index), the focus and the
// selection, and where items are on screen (see, bbox, identify).
//
// Items are found by id through a hash table and placed with the item
// tree of szuTreeModel.h, so that no subcommand here walks more than the
// items it is given or asked about.

#include "szu/szuTreeviewInt.h"

// The functions here are called with the widget record and the words of one subcommand. They first
// turn ids, indices and options into checked values, and only then touch the tree, so a refused
// command leaves the items as they were. An item is reachable in two ways: by id through the hash
// table `items`, and by position through its `node`. A detached item keeps the first and loses the
// second, which is why focus and selection test that an item's topmost ancestor is the root.
// Changes end in TreeChanged, and in TreeSelectionChanged when the selection differs. Code that
// reads `geo` calls TreeUpdateGeometry first.
#define ITEM_OFF(field) static_cast<int>(offsetof(TreeItem, field))

// Only -open has a second, parsed slot, the int `open`; the -1 of the others means that just the
// Tcl value is kept. Nothing in this table therefore checks that -values and -tags are lists or
// that -image names an image, and CheckItemOptions must run after options are set.
const Zu_OptionSpec szuTreeItemOptionSpecs[] = {
    {ZU_OPTION_STRING, "-text", nullptr, nullptr, "", ITEM_OFF(textObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-image", nullptr, nullptr, "", ITEM_OFF(imageObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-values", nullptr, nullptr, "", ITEM_OFF(valuesObj), -1, 0, nullptr, 0},
    {ZU_OPTION_BOOLEAN, "-open", nullptr, nullptr, "0", ITEM_OFF(openObj), ITEM_OFF(open), 0,
     nullptr, 0},
    {ZU_OPTION_STRING, "-tags", nullptr, nullptr, "", ITEM_OFF(tagsObj), -1, 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

namespace {

Treeview *AsTree(void *recordPtr) { return static_cast<Treeview *>(recordPtr); }

// A null item becomes the empty string, which is how "no parent", "no next item" and "no focus"
// reach the script. The new object has no reference yet, so it has to go straight into a result or
// a list.
Tcl_Obj *IdObj(const TreeItem *item) { return Tcl_NewStringObj(item ? ItemId(item) : "", -1); }

// The item a node is, or none.
TreeItem *Item(SzuTreeNode *n) { return n ? ItemOf(n) : nullptr; }

// GetIndex --
//   A position among children: "end" or an integer (clamped later).
int GetIndex(Tcl_Interp *interp, Tcl_Obj *objPtr, int *indexPtr) {
    // INT_MAX stands for "after the last child", whatever their number; TreeChildrenCommand
    // appends with the same value.
    if (strcmp(Tcl_GetString(objPtr), "end") == 0) {
        *indexPtr = INT_MAX;
        return TCL_OK;
    }
    // No interpreter is passed, so Tcl leaves no message of its own and the error below, which
    // also mentions "end", is the one the script sees.
    if (Tcl_GetIntFromObj(nullptr, objPtr, indexPtr) == TCL_OK) return TCL_OK;
    return ZuError(interp, {"SZU", "VALUE", "INDEX"},
                   "bad treeview index \"%s\": must be end or an integer", Tcl_GetString(objPtr));
}

// CheckItemOptions --
//   The values -values and -tags must be lists and -image an image spec.
int CheckItemOptions(Tcl_Interp *interp, Treeview *tv, TreeItem *item) {
    // The length is not used; asking for it makes Tcl parse the value as a list, and a malformed
    // one leaves Tcl's own message in the interpreter.
    int n;
    if (item->valuesObj && Tcl_ListObjLength(interp, item->valuesObj, &n) != TCL_OK) {
        return TCL_ERROR;
    }
    if (item->tagsObj && Tcl_ListObjLength(interp, item->tagsObj, &n) != TCL_OK) return TCL_ERROR;
    // An empty -image means no image and is not looked up. Otherwise a spec is fetched only to
    // learn whether it can be had, and released at once; the handles used for showing images are
    // kept elsewhere, by TreeShowImage.
    if (item->imageObj && Tcl_GetString(item->imageObj)[0] != '\0') {
        Szu_ImageSpec *spec = SzuGetImageSpec(interp, tv->core.zuwin, item->imageObj);
        if (spec == nullptr) return TCL_ERROR;
        SzuFreeImageSpec(spec);
    }
    return TCL_OK;
}

// ConfigureItem --
//   Sets item options; on any error they stay as they were.
int ConfigureItem(Tcl_Interp *interp, Treeview *tv, TreeItem *item, int objc,
                  Tcl_Obj *const objv[]) {
    // Holds the previous option values until Commit. Both error paths below, a refused option and
    // a failed CheckItemOptions, return before Commit, so the guard puts the old values back.
    ZuSavedOptionsGuard saved;
    // Setting -tags drops the item's reference to the old value, yet TreeTagsChanged needs that
    // value afterwards to know which tags the item had. The extra reference keeps it alive until
    // then, and each way out releases it.
    Tcl_Obj *oldTags = item->tagsObj;
    if (oldTags) Tcl_IncrRefCount(oldTags);
    if (Zu_SetOptions(interp, item, tv->tree.state->itemTable, objc, objv, nullptr, saved.get(),
                      nullptr) != TCL_OK ||
        CheckItemOptions(interp, tv, item) != TCL_OK) {
        if (oldTags) Tcl_DecrRefCount(oldTags);
        return TCL_ERROR;
    }
    saved.Commit();
    // The pointers are compared, not the text: if -tags was not among the options the object is
    // the same one and the tag bookkeeping is skipped.
    if (item->tagsObj != oldTags) TreeTagsChanged(tv, item, oldTags);
    if (oldTags) Tcl_DecrRefCount(oldTags);
    // `item->open` is what the option says and `node.open` what the tree works with. TreeSetOpen
    // brings the tree into line, and is called only if the two differ.
    if ((item->open != 0) != item->node.open) TreeSetOpen(tv, item, item->open != 0);
    TreeChanged(tv);
    return TCL_OK;
}

// MakeId --
//   An id no item has yet, made up in buf; returns its hash.
unsigned int MakeId(TreeState *s, char buf[32]) {
    // Counts on until an id is free, since a script may have claimed one of this form with -id.
    // The digits come out lowest first and are then reversed: 7 gives '7', '0', '0' and so "I007",
    // while 1234 gives "I1234". The hash is returned so that the caller need not compute it again.
    for (;;) {
        // "I" and at least three digits, written by hand: this runs for
        // every item inserted.
        unsigned long v = ++s->nextId;
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n < 3) digits[n++] = '0';
        buf[0] = 'I';
        for (int i = 0; i < n; i++) buf[1 + i] = digits[n - 1 - i];
        buf[1 + n] = '\0';
        unsigned int hash = SzuIdTable<TreeItem>::Hash(buf);
        if (s->items.Find(buf, hash) == nullptr) return hash;
    }
}

// The options insert sets itself, for speed; a word that is not one of
// them, or a value -open refuses, sends the whole list through the option
// table, which reports the error in the usual words.
struct FastOption {
    // The name must stay the first field, because Tcl_GetIndexFromObjStruct reads a string pointer
    // at the start of each entry and stops at the null one.
    const char *name;
    int offset;
};

// The offsets are those of the Tcl values. For -open the parsed int has to be set as well, which
// SetFast does as a special case.
const FastOption fastOptions[] = {
    {"-image", ITEM_OFF(imageObj)}, {"-open", ITEM_OFF(openObj)},     {"-tags", ITEM_OFF(tagsObj)},
    {"-text", ITEM_OFF(textObj)},   {"-values", ITEM_OFF(valuesObj)}, {nullptr, 0},
};

// May return false with some options already stored. That does no harm: the caller then gives the
// same whole list to Zu_SetOptions, and throws the item away if that fails too. Unique
// abbreviations such as "-te" are accepted, while "-t" fits both -tags and -text and so goes the
// slow way.
bool SetFast(TreeItem *item, int objc, Tcl_Obj *const objv[]) {
    if (objc % 2) return false;
    for (int i = 0; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObjStruct(nullptr, objv[i], fastOptions, sizeof(FastOption), "option",
                                      0, &index) != TCL_OK) {
            return false;
        }
        int offset = fastOptions[index].offset;
        // The boolean is parsed before the slot is replaced, so a refused value leaves both the
        // int and the object of -open as they were.
        if (offset == ITEM_OFF(openObj) &&
            Tcl_GetBooleanFromObj(nullptr, objv[i + 1], &item->open) != TCL_OK) {
            return false;
        }
        auto **slot = reinterpret_cast<Tcl_Obj **>(reinterpret_cast<char *>(item) + offset);
        // The new value gains its reference before the old one loses its own; the two may be the
        // same object, which could otherwise be freed in between.
        Tcl_IncrRefCount(objv[i + 1]);
        if (*slot) Tcl_DecrRefCount(*slot);
        *slot = objv[i + 1];
    }
    return true;
}

// NewItem --
//   An item with the default options (shared with the widget's template
//   item), not yet in the tree.
TreeItem *NewItem(TreeState *s, const char *id, unsigned int hash) {
    // The item takes its own reference on each default value, to be given up through
    // Zu_FreeConfigOptions like values set later. The parsed `open` is copied too, so that it
    // agrees with `openObj`. Adding the item to the id table and linking it to a parent are left
    // to the caller.
    TreeItem *item = TreeAllocItem(id, hash);
    SzuTree::Init(&item->node, false);
    const TreeItem &d = s->defaults;
    for (Tcl_Obj *TreeItem::*field : {&TreeItem::textObj, &TreeItem::imageObj, &TreeItem::valuesObj,
                                      &TreeItem::openObj, &TreeItem::tagsObj}) {
        item->*field = d.*field;
        if (item->*field) Tcl_IncrRefCount(item->*field);
    }
    item->open = d.open;
    return item;
}

// Filter --
//   The items of a list of which no ancestor is in the list too, each
//   once, in the order given: what deleting or detaching them must touch.
std::vector<TreeItem *> Outermost(const std::vector<TreeItem *> &items) {
    // Every listed node goes into a set, then each item's ancestors are climbed until one is found
    // there. With B below A, the list "B A A" gives just A: freeing A frees B as well, so a
    // separate turn for B would touch freed memory. The cost grows with the depth of the items,
    // not with the size of the tree.
    std::unordered_set<const SzuTreeNode *> listed;
    for (TreeItem *item : items) listed.insert(&item->node);
    std::vector<TreeItem *> out;
    std::unordered_set<TreeItem *> seen;
    for (TreeItem *item : items) {
        bool below = false;
        for (const SzuTreeNode *p = item->node.parent; p && !below; p = p->parent) {
            below = listed.count(p) != 0;
        }
        if (!below && seen.insert(item).second) out.push_back(item);
    }
    return out;
}

// ItemsOfArgs --
//   The items named by the words from objv[first] on, each a list of
//   ids; the root may not be among them when noRoot is set.
bool ItemsOfArgs(Tcl_Interp *interp, Treeview *tv, int first, int objc, Tcl_Obj *const objv[],
                 std::vector<TreeItem *> &items, bool noRoot) {
    // Ids are added to the same vector word by word, so after a failure it may hold the items of
    // earlier words; the callers return without using it.
    for (int i = first; i < objc; i++) {
        if (!TreeItemList(interp, tv, objv[i], items)) return false;
    }
    if (noRoot) {
        for (TreeItem *item : items) {
            // One mention of the root refuses the whole command, before any other listed item has
            // been touched.
            if (item == tv->tree.state->root) {
                ZuError(interp, {"SZU", "TREE", "ROOT"},
                        "the root item cannot be deleted or detached");
                return false;
            }
        }
    }
    return true;
}

// TreeOrder --
//   The indices leading from the top to an item, to sort items as the
//   tree shows them.
std::vector<int> TreeOrder(const TreeItem *item) {
    // Indices are gathered from the item upwards and then reversed. The topmost node has no parent
    // and adds nothing. Vectors compare element by element with a prefix first, so an item at {2}
    // comes before its child at {2, 0}, and that child before {3}.
    std::vector<int> path;
    for (const SzuTreeNode *n = &item->node; n->parent; n = n->parent) {
        path.push_back(SzuTree::IndexOf(n));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The selection is an unordered set, so its own order means nothing to a script. Each path is
// worked out once, ahead of the sort, rather than in every comparison. Two items of one tree
// cannot have the same path, so the pointers in the pairs never decide the order.
Tcl_Obj *SortedSelection(TreeState *s) {
    std::vector<std::pair<std::vector<int>, TreeItem *>> keyed;
    keyed.reserve(s->selection.size());
    for (TreeItem *item : s->selection) keyed.emplace_back(TreeOrder(item), item);
    std::sort(keyed.begin(), keyed.end());
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (auto &k : keyed) Tcl_ListObjAppendElement(nullptr, list, IdObj(k.second));
    return list;
}

// ShownIndex --
//   Where a column is among the shown ones, or -1.
int ShownIndex(TreeState *s, TreeColumn *column) {
    for (size_t i = 0; i < s->shown.size(); i++) {
        if (s->shown[i] == column) return static_cast<int>(i);
    }
    return -1;
}

// DisplayName --
//   "#n" for a shown column.
Tcl_Obj *DisplayName(TreeState *s, TreeColumn *column) {
    // The number comes from the place in `display`, not in `shown`, with "#0" set aside for the
    // tree column: the first display column is "#1". A column found in neither place gives an
    // empty object.
    if (column == &s->treeColumn) return Tcl_NewStringObj("#0", -1);
    for (size_t i = 0; i < s->display.size(); i++) {
        if (s->display[i] == column) return Tcl_ObjPrintf("#%d", static_cast<int>(i) + 1);
    }
    return Tcl_NewObj();
}

}  // namespace

// Builds the item completely outside the tree, and enters it in the id table, the tags and its
// parent's children only once its options have passed. Up to that point a failure has just the one
// allocation to undo.
int TreeInsertCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "parent index ?-id id? ?-option value ...?");
        return TCL_ERROR;
    }
    TreeItem *parent = TreeLookup(interp, tv, objv[2]);
    if (parent == nullptr) return TCL_ERROR;
    int index;
    if (GetIndex(interp, objv[3], &index) != TCL_OK) return TCL_ERROR;
    // -id comes out of the option words; the rest are item options.
    int nWords = objc - 4;
    // Points into objv while there is no -id, which saves a copy. Otherwise it points into
    // `others`, which therefore has to live until the options have been set.
    Tcl_Obj *const *words = objv + 4;
    std::vector<Tcl_Obj *> others;
    const char *id = nullptr;
    // Steps over name and value in pairs, so "-id" given as the value of another option is not
    // taken for the option. From "-text a -id x -open 1" the id is x and the four words "-text a
    // -open 1" remain.
    for (int i = 4; i < objc; i += 2) {
        if (strcmp(Tcl_GetString(objv[i]), "-id") != 0) continue;
        if (i + 1 == objc) {
            return ZuError(interp, {"ZU", "VALUE_MISSING"}, "value for \"-id\" missing");
        }
        id = Tcl_GetString(objv[i + 1]);
        others.assign(objv + 4, objv + i);
        others.insert(others.end(), objv + i + 2, objv + objc);
        nWords = static_cast<int>(others.size());
        words = others.data();
        break;
    }
    char made[32];
    unsigned int hash;
    // Both branches set `hash`: MakeId returns it, and the lookup of a given id assigns it inside
    // the call. NewItem and the id table then use it without hashing again.
    if (id == nullptr) {
        hash = MakeId(s, made);
        id = made;
    } else if (s->items.Find(id, hash = SzuIdTable<TreeItem>::Hash(id))) {
        return ZuError(interp, {"SZU", "TREE", "ITEM_EXISTS", id}, "item \"%s\" already exists",
                       id);
    }
    TreeItem *item = NewItem(s, id, hash);
    // Zu_SetOptions runs only if SetFast gave up, but CheckItemOptions runs after either. No saved
    // options are needed here, because a refused item is discarded whole.
    if ((!SetFast(item, nWords, words) && Zu_SetOptions(interp, item, s->itemTable, nWords, words,
                                                        nullptr, nullptr, nullptr) != TCL_OK) ||
        CheckItemOptions(interp, tv, item) != TCL_OK) {
        // Nothing refers to the item yet, neither table nor tag nor parent, so releasing its
        // option values and its memory undoes everything.
        Zu_FreeConfigOptions(item, s->itemTable, nullptr);
        Tcl_Free(reinterpret_cast<char *>(item));
        return TCL_ERROR;
    }
    // Written directly and not through TreeSetOpen, since the item is not linked yet; the node has
    // its open state by the time it enters the tree.
    item->node.open = item->open != 0;
    s->items.Add(item, hash);
    TreeTagsChanged(tv, item, nullptr);
    SzuTree::Insert(&parent->node, index, &item->node);
    TreeChanged(tv);
    Tcl_SetObjResult(interp, IdObj(item));
    return TCL_OK;
}

// Takes the listed items out of the tree and frees them with all their descendants. Every id is
// looked up before the first item goes, so an unknown one deletes nothing.
int TreeDeleteCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "items ?items ...?");
        return TCL_ERROR;
    }
    std::vector<TreeItem *> items;
    if (!ItemsOfArgs(interp, tv, 2, objc, objv, items, true)) return TCL_ERROR;
    bool changed = false;
    // Outermost finishes its climb through the parent links before the loop starts unlinking and
    // freeing.
    for (TreeItem *item : Outermost(items)) {
        changed |= TreeUnlinkItem(tv, item);
        // The callback frees the node it is handed, so ForEachBelow must not read a node after
        // visiting it. The item itself goes last, as the walk starts from it.
        SzuTree::ForEachBelow(&item->node, [tv](SzuTreeNode *n) { TreeFreeItem(tv, ItemOf(n)); });
        TreeFreeItem(tv, item);
    }
    // Sent once after the loop, however many selected items went.
    if (changed) TreeSelectionChanged(tv);
    TreeChanged(tv);
    return TCL_OK;
}

// Unlinks as delete does but frees nothing: the items keep their ids, options and descendants, and
// the move or children subcommand can put them back.
int TreeDetachCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "items ?items ...?");
        return TCL_ERROR;
    }
    std::vector<TreeItem *> items;
    if (!ItemsOfArgs(interp, tv, 2, objc, objv, items, true)) return TCL_ERROR;
    bool changed = false;
    for (TreeItem *item : Outermost(items)) changed |= TreeUnlinkItem(tv, item);
    if (changed) TreeSelectionChanged(tv);
    TreeChanged(tv);
    return TCL_OK;
}

// Also brings a detached item back, so Unlink is called on nodes with no parent as well. The plain
// Unlink is used rather than TreeUnlinkItem, whose result reports a changed selection: a move is
// not meant to alter what is selected.
int TreeMoveCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "item parent index");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    TreeItem *parent = TreeLookup(interp, tv, objv[3]);
    if (parent == nullptr) return TCL_ERROR;
    int index;
    if (GetIndex(interp, objv[4], &index) != TCL_OK) return TCL_ERROR;
    if (item == tv->tree.state->root) {
        return ZuError(interp, {"SZU", "TREE", "ROOT"}, "the root item cannot be moved");
    }
    // A new parent within the item's own subtree would close the parent links into a loop, cut off
    // from the root.
    if (SzuTree::IsAncestor(&item->node, &parent->node)) {
        return ZuError(interp, {"SZU", "TREE", "ANCESTOR"}, "cannot move \"%s\" below itself",
                       ItemId(item));
    }
    // Unlinked first, so that under the same parent the index counts among the remaining siblings:
    // moving A within A B C, it is a position among B C.
    SzuTree::Unlink(&item->node);
    SzuTree::Insert(&parent->node, index, &item->node);
    TreeChanged(tv);
    return TCL_OK;
}

// The number of words picks the form: none after the item lists all options, one reads that
// option, and more set options through ConfigureItem, which undoes them on error.
int TreeItemCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "item ?-option ?value -option value ...??");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    if (objc == 3) {
        Tcl_SetObjResult(interp, SzuEnumerateOptions(interp, item, szuTreeItemOptionSpecs,
                                                     s->itemTable, nullptr));
        return TCL_OK;
    }
    if (objc == 4) {
        Tcl_Obj *value = Zu_GetOptionValue(interp, item, s->itemTable, objv[3], nullptr);
        if (value == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, value);
        return TCL_OK;
    }
    return ConfigureItem(interp, tv, item, objc - 3, objv + 3);
}

// Without a list, answers with the children in order. With one, makes it the exact list of
// children: all ids and the ancestor rule are checked before the first child is moved.
int TreeChildrenCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "item ?newchildren?");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    if (objc == 3) {
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        for (SzuTreeNode *c = SzuTree::FirstChild(&item->node); c; c = SzuTree::NextSibling(c)) {
            Tcl_ListObjAppendElement(nullptr, list, IdObj(ItemOf(c)));
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    std::vector<TreeItem *> kids;
    if (!TreeItemList(interp, tv, objv[3], kids)) return TCL_ERROR;
    for (TreeItem *k : kids) {
        if (SzuTree::IsAncestor(&k->node, &item->node)) {
            return ZuError(interp, {"SZU", "TREE", "ANCESTOR"}, "cannot move \"%s\" below itself",
                           ItemId(k));
        }
    }
    // Old children that stay are moved, the others detached.
    std::unordered_set<TreeItem *> keep(kids.begin(), kids.end());
    // Each round removes the first child, which is what ends the loop. Children that stay are
    // unlinked plainly, as they return below; those that leave go through TreeUnlinkItem, which
    // tells whether the selection changed.
    bool changed = false;
    while (SzuTreeNode *c = SzuTree::FirstChild(&item->node)) {
        if (keep.count(ItemOf(c))) {
            SzuTree::Unlink(c);
        } else {
            changed |= TreeUnlinkItem(tv, ItemOf(c));
        }
    }
    // Appending in turn gives the order of the list. Unlinking first also takes an item from
    // another parent, and settles repeats: the last mention counts, so "a b a" ends as b, a.
    for (TreeItem *k : kids) {
        SzuTree::Unlink(&k->node);
        SzuTree::Insert(&item->node, INT_MAX, &k->node);
    }
    if (changed) TreeSelectionChanged(tv);
    TreeChanged(tv);
    return TCL_OK;
}

namespace {

// OneItem --
//   The subcommands that take one item and answer with another.
template <typename F>
int OneItem(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], F answer) {
    // `answer` is called only with an item that was found, so the callers below need no check of
    // their own; a missing neighbour or parent is turned into the empty string by Item and IdObj.
    Treeview *tv = AsTree(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "item");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, answer(item));
    return TCL_OK;
}

}  // namespace

int TreeParentCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return OneItem(recordPtr, interp, objc, objv,
                   [](TreeItem *item) { return IdObj(Item(item->node.parent)); });
}

int TreeNextCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return OneItem(recordPtr, interp, objc, objv,
                   [](TreeItem *item) { return IdObj(Item(SzuTree::NextSibling(&item->node))); });
}

int TreePrevCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return OneItem(recordPtr, interp, objc, objv,
                   [](TreeItem *item) { return IdObj(Item(SzuTree::PrevSibling(&item->node))); });
}

int TreeIndexCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return OneItem(recordPtr, interp, objc, objv,
                   [](TreeItem *item) { return Tcl_NewIntObj(SzuTree::IndexOf(&item->node)); });
}

// Asks the id table directly instead of TreeLookup, because an unknown id is an answer here and
// not an error. Being in the table is enough; the item need not be in the tree.
int TreeExistsCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "item");
        return TCL_ERROR;
    }
    bool found = tv->tree.state->items.Find(Tcl_GetString(objv[2])) != nullptr;
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(found));
    return TCL_OK;
}

int TreeSeeCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "item");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    // The root is accepted but ignored, as it is not shown as a row to scroll to.
    if (item != tv->tree.state->root) TreeSee(tv, item);
    return TCL_OK;
}

int TreeFocusCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?item?");
        return TCL_ERROR;
    }
    if (objc == 2) {
        Tcl_SetObjResult(interp, IdObj(s->focus));
        return TCL_OK;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    // Only an item in the tree can have the focus.
    bool inTree = item != s->root && SzuTree::Top(&item->node) == &s->root->node;
    // The root or a detached item is no error: naming one clears the focus.
    s->focus = inTree ? item : nullptr;
    TreeChanged(tv);
    return TCL_OK;
}

// Without an operation, lists the selection in tree order. Otherwise applies the operation and
// reports a change only if the set of selected items ends up different.
int TreeSelectionCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc == 2) {
        Tcl_SetObjResult(interp, SortedSelection(s));
        return TCL_OK;
    }
    static const char *const ops[] = {"add", "remove", "set", "toggle", nullptr};
    enum { ADD, REMOVE, SET, TOGGLE };
    int op;
    if (Tcl_GetIndexFromObj(interp, objv[2], ops, "selection operation", 0, &op) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "items ?items ...?");
        return TCL_ERROR;
    }
    std::vector<TreeItem *> items;
    if (!ItemsOfArgs(interp, tv, 3, objc, objv, items, false)) return TCL_ERROR;
    // Only items in the tree can be selected.
    std::vector<TreeItem *> selectable;
    // The root and detached items are dropped silently, which is why ItemsOfArgs was told to let
    // the root pass. "set" with only such items thus empties the selection.
    for (TreeItem *item : items) {
        if (item != s->root && SzuTree::Top(&item->node) == &s->root->node) {
            selectable.push_back(item);
        }
    }
    // Kept for the comparison at the end: setting the selection to what it already is deselects
    // and reselects the items, yet counts as no change.
    std::unordered_set<TreeItem *> before = s->selection;
    switch (op) {
    case SET: {
        // A copy is walked because TreeSelect alters `s->selection`, which would upset an
        // iteration over it.
        std::vector<TreeItem *> old(s->selection.begin(), s->selection.end());
        for (TreeItem *item : old) TreeSelect(tv, item, false);
        for (TreeItem *item : selectable) TreeSelect(tv, item, true);
        break;
    }
    case ADD:
        for (TreeItem *item : selectable) TreeSelect(tv, item, true);
        break;
    case REMOVE:
        for (TreeItem *item : selectable) TreeSelect(tv, item, false);
        break;
    case TOGGLE: {
        // An item named twice toggles once.
        std::unordered_set<TreeItem *> once;
        for (TreeItem *item : selectable) {
            if (once.insert(item).second) TreeSelect(tv, item, !item->selected);
        }
        break;
    }
    }
    if (s->selection != before) TreeSelectionChanged(tv);
    return TCL_OK;
}

// Reads or writes the item's -values by column. With no column it answers with id and value pairs,
// leaving out columns beyond the end of the list.
int TreeSetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc < 3 || objc > 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "item ?column ?value??");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    int n = 0;
    Tcl_Obj **values = nullptr;
    // No interpreter is needed for errors, as CheckItemOptions has already required a list.
    // Without values n stays 0, and each column then counts as unset.
    if (item->valuesObj) Tcl_ListObjGetElements(nullptr, item->valuesObj, &n, &values);
    if (objc == 3) {
        Tcl_Obj *dict = Tcl_NewListObj(0, nullptr);
        for (TreeColumn *c : s->columns) {
            if (c->index >= n) continue;
            Tcl_ListObjAppendElement(nullptr, dict, c->idObj);
            Tcl_ListObjAppendElement(nullptr, dict, values[c->index]);
        }
        Tcl_SetObjResult(interp, dict);
        return TCL_OK;
    }
    TreeColumn *column = TreeGetColumn(interp, tv, objv[3]);
    if (column == nullptr) return TCL_ERROR;
    if (column == &s->treeColumn) {
        return ZuError(interp, {"SZU", "TREE", "COLUMN"},
                       "the tree column holds the item's text, not a value");
    }
    if (objc == 4) {
        // A column past the end of the values is no error; the result just stays empty.
        if (column->index < n) Tcl_SetObjResult(interp, values[column->index]);
        return TCL_OK;
    }
    // The value object may be shared, with the defaults item or with a script's variable, and a
    // shared Tcl object must not be modified. So a copy is changed and then takes the old one's
    // place.
    Tcl_Obj *list =
        item->valuesObj ? Tcl_DuplicateObj(item->valuesObj) : Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(list);
    // Fills the gap up to the column with empty values: with one value and column index 3, two are
    // added at 1 and 2, and the new value is then appended at 3.
    for (int i = n; i < column->index; i++) Tcl_ListObjAppendElement(nullptr, list, Tcl_NewObj());
    if (column->index < n) {
        Tcl_ListObjReplace(nullptr, list, column->index, 1, 1, &objv[4]);
    } else {
        Tcl_ListObjAppendElement(nullptr, list, objv[4]);
    }
    if (item->valuesObj) Tcl_DecrRefCount(item->valuesObj);
    item->valuesObj = list;
    TreeChanged(tv);
    return TCL_OK;
}

// Answers with the visible part of an item's row, or of one cell of it. Where nothing is visible
// the result is empty and not an error.
int TreeBboxCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "item ?column?");
        return TCL_ERROR;
    }
    TreeItem *item = TreeLookup(interp, tv, objv[2]);
    if (item == nullptr) return TCL_ERROR;
    TreeColumn *column = nullptr;
    if (objc == 4 && (column = TreeGetColumn(interp, tv, objv[3])) == nullptr) return TCL_ERROR;
    TreeUpdateGeometry(tv);
    const TreeGeometry &g = s->geo;
    int row = SzuTree::RowOf(&s->root->node, &item->node);
    if (row < s->yTop) return TCL_OK;
    // With the rows starting at 25, a height of 20 and row 10 on top, row 12 lies at 25 + 2 * 20 =
    // 65. The product is formed in long, and narrowed to int only after the check against the
    // bottom edge.
    long y = g.rowsTop + static_cast<long>(row - s->yTop) * g.rowHeight;
    int bottom = g.area.y + g.area.height;
    if (y >= bottom) return TCL_OK;
    int x0 = g.area.x, x1 = g.area.x + g.area.width;
    if (column) {
        int i = ShownIndex(s, column);
        if (i < 0) return TCL_OK;
        int left = TreeColumnX(tv, static_cast<size_t>(i));
        // Cuts the cell to the tree area: in an area from 0 to 200, a column at -30 with width 100
        // leaves 0 to 70. One scrolled out altogether leaves x1 <= x0 and an empty answer.
        x0 = std::max(x0, left);
        x1 = std::min(x1, left + column->width);
    }
    if (x1 <= x0) return TCL_OK;
    // The last row may be cut off: at y 190 with the bottom at 200, a row of height 20 is reported
    // as 10 high.
    Szu_Box box = Szu_MakeBox(x0, static_cast<int>(y), x1 - x0,
                              std::min(g.rowHeight, bottom - static_cast<int>(y)));
    Tcl_SetObjResult(interp, Szu_NewBoxObj(box));
    return TCL_OK;
}

// The names in `whats` and the enum must keep the same order, as the index found in one is used as
// a value of the other.
int TreeIdentifyCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    static const char *const whats[] = {"column", "element", "item", "region", "row", nullptr};
    enum { COLUMN, ELEMENT, ITEM, REGION, ROW };
    if (objc != 4 && objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "?component? x y");
        return TCL_ERROR;
    }
    // The short form, with x and y alone, asks for the element.
    int what = ELEMENT;
    if (objc == 5 && Tcl_GetIndexFromObj(interp, objv[2], whats, "component", 0, &what) != TCL_OK) {
        return TCL_ERROR;
    }
    int x, y;
    // Counted from the end, so the coordinates are found with or without a component word.
    if (Tcl_GetIntFromObj(interp, objv[objc - 2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[objc - 1], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    TreeUpdateGeometry(tv);
    const TreeGeometry &g = s->geo;
    bool inside = Szu_BoxContains(g.area, x, y);
    switch (what) {
    // Only x picks the column, so a point over the headings names one too.
    case COLUMN: {
        int i = inside ? TreeColumnAt(tv, x, nullptr) : -1;
        if (i >= 0) Tcl_SetObjResult(interp, DisplayName(s, s->shown[static_cast<size_t>(i)]));
        return TCL_OK;
    }
    case ITEM:
    case ROW: {
        TreeItem *item = inside ? TreeItemAtY(tv, y) : nullptr;
        if (item) Tcl_SetObjResult(interp, IdObj(item));
        return TCL_OK;
    }
    case ELEMENT: {
        const char *name = TreeIdentifyElement(tv, x, y);
        if (name) Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
        return TCL_OK;
    }
    // REGION is the one component left, and is worked out below the switch.
    default: break;
    }
    const char *region = "nothing";
    if (inside && y < g.rowsTop) {
        // Near a column's right edge is where it is resized.
        constexpr int kGrip = 4;
        // Starts from the plain answer; the loop then overrides it near an edge. A column at 50
        // with width 100 ends at 150, so x from 146 to 153 is "separator", even just past the last
        // column, where there is no heading.
        region = TreeColumnAt(tv, x, nullptr) >= 0 ? "heading" : "nothing";
        for (size_t i = 0; i < s->shown.size(); i++) {
            int edge = TreeColumnX(tv, i) + s->shown[i]->width;
            if (x >= edge - kGrip && x < edge + kGrip) {
                region = "separator";
                break;
            }
        }
    } else if (inside && TreeItemAtY(tv, y)) {
        // Right of the last column there is a row but no cell, and the region stays "nothing", as
        // it does below the last row.
        int i = TreeColumnAt(tv, x, nullptr);
        if (i >= 0) region = s->shown[static_cast<size_t>(i)] == &s->treeColumn ? "tree" : "cell";
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(region, -1));
    return TCL_OK;
}
