// szuLayout.cc -- layout templates (from the layout spec syntax of
// scripts or from static instruction tables) and the layouts made from
// them: trees of element nodes that are sized bottom-up, placed top-down
// by a small packer, drawn in order and hit-tested.

#include "szu/szuInt.h"

namespace {

// ------------------------------------------------------------------
// Templates.
// ------------------------------------------------------------------

Szu_TemplateNode_ *NewTemplateNode(const char *name, unsigned int flags) {
    auto *node = ZuAlloc<Szu_TemplateNode_>();
    // The name is copied with its terminator, so the template does not depend on the caller's
    // string. Szu_FreeLayoutTemplate gives it back with Tcl_Free and the node with ZuFree, so the
    // allocation calls here must stay paired with those.
    size_t len = strlen(name);
    node->name = Tcl_Alloc(static_cast<unsigned>(len + 1));
    memcpy(node->name, name, len + 1);
    node->flags = flags;
    node->next = node->child = nullptr;
    return node;
}

// Tcl_GetIndexFromObj needs the closing null entry and may remember the table's address in the
// object it looks up, so the table must be static. Its positions are also indexes into sideFlags.
const char *const sideNames[] = {"left", "right", "top", "bottom", nullptr};
// Entry i is the flag for sideNames[i]; reordering one array means reordering the other.
const unsigned int sideFlags[] = {SZU_PACK_LEFT, SZU_PACK_RIGHT, SZU_PACK_TOP, SZU_PACK_BOTTOM};

// BuildTemplate --
//   Reads instructions up to the matching end; *specPtr is left at the
//   instruction after it.
Szu_LayoutTemplate BuildTemplate(Szu_LayoutSpec *specPtr) {
    Szu_TemplateNode_ *first = nullptr, *last = nullptr;
    Szu_LayoutSpec spec = *specPtr;
    // An entry with an end or layout bit, or without a name, makes no node; it stops the list and
    // is left for the caller to look at.
    while (spec->elementName != nullptr && !(spec->opcode & (SZU_LAYOUT_END | SZU_LAYOUT))) {
        Szu_TemplateNode_ *node = NewTemplateNode(spec->elementName, spec->opcode);
        if (last) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
        bool children = (spec->opcode & SZU_CHILDREN) != 0;
        spec++;
        if (children) {
            // For the entries A with children, B, end, C, the inner call reads B and stops at the
            // end entry; that entry is then skipped and the loop goes on with C as the sibling of
            // A.
            node->child = BuildTemplate(&spec);
            // A list of children that stopped at a null name has no end entry to skip; the cursor
            // then stays put and stops this list too.
            if (spec->opcode & SZU_LAYOUT_END) spec++;  // the children's end
        }
    }
    *specPtr = spec;
    return first;
}

void UnparseList(Szu_LayoutTemplate node, Tcl_Obj *result);

// UnparseNode --
//   One node as "name ?-expand 1 | -side side? -sticky s ?-border 1?
//   ?-unit 1? ?-children {...}?".
void UnparseNode(Szu_LayoutTemplate node, Tcl_Obj *result) {
    // Tcl refuses to append to a shared list, so result must be a list nobody else holds yet; the
    // callers here pass newly made ones.
    auto add = [result](Tcl_Obj *o) { Tcl_ListObjAppendElement(nullptr, result, o); };
    auto word = [&add](const char *s) { add(Tcl_NewStringObj(s, -1)); };
    unsigned int flags = node->flags;
    word(node->name);
    // Expanding takes precedence when writing: a node that also has a side flag is written with
    // -expand alone.
    if (flags & SZU_EXPAND) {
        word("-expand");
        word("1");
    } else {
        for (int i = 0; i < 4; i++) {
            if (flags & sideFlags[i]) {
                word("-side");
                word(sideNames[i]);
                break;
            }
        }
    }
    // Written even when it is the default or no bit is set. The parser starts from SZU_FILL_BOTH,
    // so a node that sticks to no edge would come back as filling both ways if the option were
    // left out.
    word("-sticky");
    add(Szu_NewStickyObj(flags & SZU_FILL_BOTH));
    if (flags & SZU_BORDER) {
        word("-border");
        word("1");
    }
    if (flags & SZU_UNIT) {
        word("-unit");
        word("1");
    }
    if (node->child) {
        word("-children");
        Tcl_Obj *children = Tcl_NewListObj(0, nullptr);
        UnparseList(node->child, children);
        add(children);
    }
}

void UnparseList(Szu_LayoutTemplate node, Tcl_Obj *result) {
    for (; node; node = node->next) {
        // Skipping a node also skips whatever children hang below it.
        if (node->name[0] != '\0') UnparseNode(node, result);
    }
}

// ------------------------------------------------------------------
// Layout instances.
// ------------------------------------------------------------------

Szu_LayoutNode *NewLayoutNode(unsigned int flags, Szu_ElementClass eclass) {
    auto *node = ZuAlloc<Szu_LayoutNode>();
    node->flags = flags;
    node->eclass = eclass;
    // These are the node's own state bits, added to the layout's state when the element is sized
    // or drawn. Szu_ChangeElementState alters them later.
    node->state = 0;
    node->parcel = Szu_MakeBox(0, 0, 0, 0);
    node->next = node->child = nullptr;
    return node;
}

void FreeLayoutNodes(Szu_LayoutNode *node) {
    // Siblings are walked in a loop and children by recursion, so the stack grows with the nesting
    // depth and not with the length of a list. Element classes are merely pointed to and are not
    // released here.
    while (node) {
        Szu_LayoutNode *next = node->next;
        FreeLayoutNodes(node->child);
        ZuFree(node);
        node = next;
    }
}

Szu_LayoutNode *Instantiate(Szu_Theme theme, Szu_LayoutTemplate tmpl) {
    Szu_LayoutNode *first = nullptr, *last = nullptr;
    for (; tmpl; tmpl = tmpl->next) {
        // The element is looked up once, here, so sizing and drawing need no names. The two bits
        // masked out matter when a spec table is read; in an instance the child pointer alone
        // tells whether there are children.
        Szu_LayoutNode *node = NewLayoutNode(tmpl->flags & ~(SZU_CHILDREN | SZU_LAYOUT_END),
                                             Szu_GetElement(theme, tmpl->name));
        node->child = Instantiate(theme, tmpl->child);
        if (last) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
    }
    return first;
}

Szu_Layout NewLayout(Szu_Style style, void *recordPtr, Zu_OptionTable optionTable, Zu_Window zuwin,
                     Szu_LayoutNode *root) {
    // The layout takes over the node tree, which Szu_FreeLayout releases with it. The style,
    // record, option table and window are held as plain pointers and must stay valid while the
    // layout is used.
    auto *layout = ZuAlloc<Szu_Layout_>();
    layout->style = style;
    layout->recordPtr = recordPtr;
    layout->optionTable = optionTable;
    layout->zuwin = zuwin;
    layout->root = root;
    return layout;
}

void NodeListSize(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state, int *widthPtr,
                  int *heightPtr);

// NodeSize --
//   The node's own request and its children's, whichever is larger, and
//   the element's padding.
void NodeSize(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state, int *widthPtr,
              int *heightPtr, Szu_Padding *paddingPtr) {
    int elementWidth, elementHeight, subWidth, subHeight;
    // The element sees the node's own state bits on top of the layout's, and its padding goes back
    // to the caller as well as into the sum below.
    Szu_ElementSize(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                    layout->zuwin, state | node->state, &elementWidth, &elementHeight, paddingPtr);
    // The children are asked with the layout's state alone, without this node's own bits. With an
    // element request of 20 by 10, padding of 3 on each edge and children needing 30 by 8, the
    // node needs max(20, 36) by max(10, 14), which is 36 by 14.
    NodeListSize(layout, node->child, state, &subWidth, &subHeight);
    subWidth += paddingPtr->left + paddingPtr->right;
    subHeight += paddingPtr->top + paddingPtr->bottom;
    *widthPtr = std::max(elementWidth, subWidth);
    *heightPtr = std::max(elementHeight, subHeight);
}

// NodeListSize --
//   The first node against the rest of the list: packed to the left or
//   right the widths add, else the larger counts; likewise heights for top
//   and bottom.
void NodeListSize(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state, int *widthPtr,
                  int *heightPtr) {
    if (node == nullptr) {
        *widthPtr = *heightPtr = 0;
        return;
    }
    int restWidth, restHeight, width, height;
    Szu_Padding unused;
    NodeListSize(layout, node->next, state, &restWidth, &restHeight);
    NodeSize(layout, node, state, &width, &height, &unused);
    // A node's side affects how it combines with the nodes after it, so order matters. For A left
    // 10 by 5, B left 20 by 8 and C without a side 15 by 12, the rest after B is 15 by 12, B makes
    // it 35 by 12 and A makes it 45 by 12.
    if (node->flags & (SZU_PACK_LEFT | SZU_PACK_RIGHT)) {
        *widthPtr = width + restWidth;
    } else {
        *widthPtr = std::max(width, restWidth);
    }
    if (node->flags & (SZU_PACK_TOP | SZU_PACK_BOTTOM)) {
        *heightPtr = height + restHeight;
    } else {
        *heightPtr = std::max(height, restHeight);
    }
}

// What placing needs of each node: its size and its element's padding.
struct NodeMetrics {
    // The size is the outer one: the larger of the element's own request and its children's
    // request plus padding.
    int width;
    int height;
    // Kept so that the cavity for the children can be cut out of the parcel without asking the
    // element again.
    Szu_Padding padding;
};

// MeasureList --
//   NodeListSize that also keeps every node's size, in pre-order (a node,
//   then its children, then its next sibling), so that placing the tree
//   asks each element for its size once.
void MeasureList(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state,
                 std::vector<NodeMetrics> &metrics, int *widthPtr, int *heightPtr) {
    if (node == nullptr) {
        *widthPtr = *heightPtr = 0;
        return;
    }
    // The slot is claimed before the children are measured, which gives the pre-order. It is
    // remembered as an index because the recursion appends to the vector and may move its storage,
    // leaving a reference or pointer dangling.
    size_t index = metrics.size();
    metrics.push_back(NodeMetrics{});
    int elementWidth, elementHeight, subWidth, subHeight;
    Szu_Padding padding;
    Szu_ElementSize(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                    layout->zuwin, state | node->state, &elementWidth, &elementHeight, &padding);
    MeasureList(layout, node->child, state, metrics, &subWidth, &subHeight);
    int width = std::max(elementWidth, subWidth + padding.left + padding.right);
    int height = std::max(elementHeight, subHeight + padding.top + padding.bottom);
    metrics[index] = NodeMetrics{width, height, padding};

    int restWidth, restHeight;
    // Siblings must be measured after the children here, unlike in NodeListSize where the order
    // does not matter, because the order of the calls is the order of the entries.
    MeasureList(layout, node->next, state, metrics, &restWidth, &restHeight);
    *widthPtr = (node->flags & (SZU_PACK_LEFT | SZU_PACK_RIGHT)) ? width + restWidth
                                                                 : std::max(width, restWidth);
    *heightPtr = (node->flags & (SZU_PACK_TOP | SZU_PACK_BOTTOM)) ? height + restHeight
                                                                  : std::max(height, restHeight);
}

// PlaceMeasured --
//   Gives each node of a list its parcel from the sizes MeasureList kept.
void PlaceMeasured(Szu_LayoutNode *node, Szu_Box cavity, const std::vector<NodeMetrics> &metrics,
                   size_t *cursor) {
    for (; node; node = node->next) {
        // The cursor is shared by the whole recursion and must meet the nodes in the order
        // MeasureList did. For A with child B, followed by C, the entries are A, B, C: A takes 0,
        // the inner call takes 1 for B, and C finds the cursor at 2. The tree must not change
        // between the two passes.
        const NodeMetrics &m = metrics[(*cursor)++];
        // The cavity goes in by address so that the room a node takes can be removed before its
        // next sibling is placed. It is this call's own copy, so the caller's box is unaffected.
        node->parcel = Szu_PositionBox(&cavity, m.width, m.height, node->flags);
        if (node->child)
            PlaceMeasured(node->child, Szu_PadBox(node->parcel, m.padding), metrics, cursor);
    }
}

void PlaceNodeList(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state, Szu_Box cavity) {
    std::vector<NodeMetrics> metrics;
    // Room for 16 nodes spares small layouts repeated growth; larger trees still work, as the
    // vector grows.
    metrics.reserve(16);
    int width, height;
    // The total size is not needed for placing; the call is made for the entries it leaves in
    // metrics.
    MeasureList(layout, node, state, metrics, &width, &height);
    size_t cursor = 0;
    PlaceMeasured(node, cavity, metrics, &cursor);
}

void DrawNodeList(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state, Drawable d) {
    for (; node; node = node->next) {
        Szu_State elementState = state | node->state;
        // A node's own bits reach its children only when it is a unit, so that, say, a pressed bit
        // on the unit shows in its parts. Nested lists inherit the combined state through the
        // recursion.
        Szu_State childState = (node->flags & SZU_UNIT) ? elementState : state;
        // An ordinary element is drawn before its children and lies beneath them, while a border
        // element is drawn after them and lies on top. The two tests exclude each other, so a node
        // is drawn once.
        if (!(node->flags & SZU_BORDER)) {
            Szu_DrawElement(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                            layout->zuwin, d, node->parcel, elementState);
        }
        if (node->child) DrawNodeList(layout, node->child, childState, d);
        if (node->flags & SZU_BORDER) {
            Szu_DrawElement(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                            layout->zuwin, d, node->parcel, elementState);
        }
    }
}

Szu_LayoutNode *IdentifyList(Szu_LayoutNode *node, int x, int y) {
    Szu_LayoutNode *found = nullptr;
    for (; node; node = node->next) {
        if (!Szu_BoxContains(node->parcel, x, y)) continue;
        // The search goes on after a hit, so the last matching sibling wins, which is also the one
        // drawn later where parcels overlap.
        found = node;
        // A unit answers for everything inside it. For other nodes a hit in a child replaces the
        // node, and the node itself remains the answer for points that no child covers.
        if (node->child && !(node->flags & SZU_UNIT)) {
            Szu_LayoutNode *sub = IdentifyList(node->child, x, y);
            if (sub) found = sub;
        }
    }
    return found;
}

// The element's name after its last ".".
const char *ShortName(Szu_ElementClass eclass) {
    // "Foo.bar" gives "bar", and a name without a dot is returned whole. The result points into
    // the class's name and is not a copy.
    const char *dot = strrchr(eclass->name, '.');
    return dot ? dot + 1 : eclass->name;
}

Szu_LayoutNode *FindNode(Szu_LayoutNode *node, const char *name) {
    for (; node; node = node->next) {
        // The search visits a node, then its children, then its next sibling, and the first match
        // ends it. Since the short name holds no dot, a caller's name with a dot in it can't
        // match.
        if (strcmp(ShortName(node->eclass), name) == 0) return node;
        if (Szu_LayoutNode *sub = FindNode(node->child, name)) return sub;
    }
    return nullptr;
}

void PlaceChildrenOf(Szu_Layout layout, Szu_LayoutNode *node, Szu_State state) {
    if (node->child == nullptr) return;
    int w, h;
    Szu_Padding padding;
    // Only the padding is used; the parcel must already be set, as the children are placed inside
    // it.
    Szu_ElementSize(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                    layout->zuwin, state | node->state, &w, &h, &padding);
    PlaceNodeList(layout, node->child, state, Szu_PadBox(node->parcel, padding));
}

}  // namespace

// Reads a list of names, each followed by its options, as in "A -side left B -children {C}", and
// calls itself for nested lists. The caller gets a new tree to release with
// Szu_FreeLayoutTemplate, or null after a failure.
extern "C" Szu_LayoutTemplate Szu_ParseLayoutTemplate(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    static const char *const optionNames[] = {"-side", "-sticky",   "-expand", "-border",
                                              "-unit", "-children", nullptr};
    // The values are indexes into optionNames, so both must keep the same order.
    enum { OP_SIDE, OP_STICKY, OP_EXPAND, OP_BORDER, OP_UNIT, OP_CHILDREN };
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return nullptr;
    // An empty layout is one node of the null element, which shows
    // nothing and is left out when the layout is written back.
    if (objc == 0) return NewTemplateNode("", 0);

    Szu_TemplateNode_ *first = nullptr, *last = nullptr;
    // The head is captured by reference, so whatever has been linked by the time of the failure is
    // freed. That covers the node being read too, because it joins the list before its options are
    // looked at.
    auto fail = [&first]() -> Szu_LayoutTemplate {
        Szu_FreeLayoutTemplate(first);
        return nullptr;
    };
    int i = 0;
    while (i < objc) {
        // Whatever stands here is taken as a name. The option loop below consumes words with a
        // leading dash, so only the first word of the list could be a name that starts with one.
        Szu_TemplateNode_ *node = NewTemplateNode(Tcl_GetString(objv[i++]), 0);
        if (last) {
            last->next = node;
        } else {
            first = node;
        }
        last = node;
        unsigned int flags = 0;
        // Without a -sticky option a node fills its parcel both ways; the default is set afresh
        // for each node.
        Szu_Sticky sticky = SZU_FILL_BOTH;
        while (i < objc && Tcl_GetString(objv[i])[0] == '-') {
            int index;
            if (Tcl_GetIndexFromObj(interp, objv[i], optionNames, "option", 0, &index) != TCL_OK) {
                return fail();
            }
            if (i + 1 >= objc) {
                ZuError(interp, {"SZU", "VALUE", "LAYOUT"}, "Missing value for option %s",
                        Tcl_GetString(objv[i]));
                return fail();
            }
            Tcl_Obj *value = objv[i + 1];
            // Option and value are both stepped over before the switch, so the cases need not
            // touch the index.
            i += 2;
            switch (index) {
            case OP_SIDE: {
                int side;
                if (Tcl_GetIndexFromObj(interp, value, sideNames, "side", 0, &side) != TCL_OK) {
                    return fail();
                }
                // The earlier side is cleared first, so with repeated -side options the last one
                // counts.
                flags = (flags & ~SZU_PACK_MASK) | sideFlags[side];
                break;
            }
            case OP_STICKY:
                if (Szu_GetStickyFromObj(interp, value, &sticky) != TCL_OK) return fail();
                break;
            case OP_EXPAND:
            case OP_BORDER:
            case OP_UNIT: {
                int b;
                if (Tcl_GetBooleanFromObj(interp, value, &b) != TCL_OK) return fail();
                unsigned int bit = index == OP_EXPAND   ? SZU_EXPAND
                                   : index == OP_BORDER ? SZU_BORDER
                                                        : SZU_UNIT;
                // A false value clears the bit, so "-border 1 -border 0" ends with no border.
                flags = b ? (flags | bit) : (flags & ~bit);
                break;
            }
            case OP_CHILDREN: {
                int n;
                if (Tcl_ListObjLength(interp, value, &n) != TCL_OK) return fail();
                // A repeated -children replaces the earlier subtree. The pointer must be cleared
                // after freeing, or a failure further down would free the same subtree again
                // through fail.
                Szu_FreeLayoutTemplate(node->child);
                node->child = nullptr;
                // An empty list leaves the node without children; passing it on to the parser
                // would produce a null element node instead.
                if (n > 0) {
                    node->child = Szu_ParseLayoutTemplate(interp, value);
                    if (node->child == nullptr) return fail();
                }
                break;
            }
            }
        }
        // Set once all options are read, so their order does not matter.
        node->flags = flags | sticky;
    }
    return first;
}

// Returns a new list that no one holds a reference to yet; a null template gives an empty list.
extern "C" Tcl_Obj *Szu_UnparseLayoutTemplate(Szu_LayoutTemplate layoutTemplate) {
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    UnparseList(layoutTemplate, result);
    return result;
}

// Reads a single list from the start of the table and drops the position where it stopped.
extern "C" Szu_LayoutTemplate Szu_BuildLayoutTemplate(Szu_LayoutSpec spec) {
    return BuildTemplate(&spec);
}

extern "C" void Szu_FreeLayoutTemplate(Szu_LayoutTemplate layoutTemplate) {
    while (layoutTemplate) {
        Szu_TemplateNode_ *next = layoutTemplate->next;
        Szu_FreeLayoutTemplate(layoutTemplate->child);
        Tcl_Free(layoutTemplate->name);
        ZuFree(layoutTemplate);
        layoutTemplate = next;
    }
}

extern "C" void Szu_RegisterLayouts(Szu_Theme theme, Szu_LayoutSpec table) {
    // Each layout starts with an entry naming it; an entry that both
    // starts a layout and ends one closes the table.
    while (!((table->opcode & SZU_LAYOUT) && (table->opcode & SZU_LAYOUT_END))) {
        // This steps over entries between layouts, such as the end entry at which the previous
        // body stopped.
        if (!(table->opcode & SZU_LAYOUT)) {
            ++table;
            continue;
        }
        const char *name = table->elementName;
        // The body starts after the naming entry, and BuildTemplate moves spec to the entry that
        // stopped it. That may already be the next layout's first entry or the closing one, so the
        // loop test must see it before anything is skipped. The closing entry is required, as
        // nothing else ends the loop.
        Szu_LayoutSpec spec = table + 1;
        Szu_RegisterLayoutTemplate(theme, name, BuildTemplate(&spec));
        table = spec;
    }
}

extern "C" Szu_Layout Szu_CreateLayout(Tcl_Interp *interp, Szu_Theme theme, const char *styleName,
                                       void *recordPtr, Zu_OptionTable optionTable,
                                       Zu_Window zuwin) {
    Szu_Style style = Szu_GetStyle(theme, styleName);
    Szu_LayoutTemplate layoutTemplate = Szu_FindLayoutTemplate(theme, styleName);
    // The check comes before any allocation, so nothing has to be released on failure.
    if (layoutTemplate == nullptr) {
        ZuError(interp, {"SZU", "LOOKUP", "LAYOUT", styleName}, "Layout %s not found", styleName);
        return nullptr;
    }
    // The background covers the whole window without taking room, and is
    // drawn first.
    Szu_LayoutNode *root = NewLayoutNode(SZU_FILL_BOTH, Szu_GetElement(theme, "background"));
    // The background is a sibling and not a parent, so its padding does not inset the template's
    // nodes. As later hits win in IdentifyList, it is the answer where no other node is hit.
    root->next = Instantiate(theme, layoutTemplate);
    return NewLayout(style, recordPtr, optionTable, zuwin, root);
}

extern "C" Szu_Layout Szu_CreateSublayout(Tcl_Interp *interp, Szu_Theme theme, Szu_Layout parent,
                                          const char *name, Zu_OptionTable optionTable) {
    // The name is appended as it is, so it must bring its own separator: "Foo" and ".Bar" give
    // "Foo.Bar".
    std::string styleName = std::string(parent->style->styleName) + name;
    Szu_LayoutTemplate layoutTemplate = Szu_FindLayoutTemplate(theme, styleName.c_str());
    if (layoutTemplate == nullptr) {
        ZuError(interp, {"SZU", "LOOKUP", "LAYOUT", styleName.c_str()}, "Layout %s not found",
                styleName.c_str());
        return nullptr;
    }
    Szu_Style style = Szu_GetStyle(theme, styleName.c_str());
    // A sublayout gets no background node and starts without a record; Szu_RebindSublayout
    // supplies one. It shares the parent's window.
    return NewLayout(style, nullptr, optionTable, parent->zuwin,
                     Instantiate(theme, layoutTemplate));
}

// Lets one sublayout serve many records in turn: bind a record, then size, place and draw. The
// pointer is kept, not the data, and the parcels remain those of the last placement.
extern "C" void Szu_RebindSublayout(Szu_Layout layout, void *recordPtr) {
    layout->recordPtr = recordPtr;
}

extern "C" void Szu_FreeLayout(Szu_Layout layout) {
    if (layout == nullptr) return;
    FreeLayoutNodes(layout->root);
    ZuFree(layout);
}

// Answers for the record bound at the time of the call, so after a rebind the same query may give
// another value.
extern "C" Tcl_Obj *Szu_QueryOption(Szu_Layout layout, const char *optionName, Szu_State state) {
    return Szu_QueryStyle(layout->style, layout->recordPtr, layout->optionTable, optionName, state);
}

extern "C" Szu_Style Szu_LayoutStyle(Szu_Layout layout) { return layout->style; }

// Computes the request without touching any parcel, so it can be called before or after placing.
extern "C" void Szu_LayoutSize(Szu_Layout layout, Szu_State state, int *widthPtr, int *heightPtr) {
    NodeListSize(layout, layout->root, state, widthPtr, heightPtr);
}

// Covers the node and its children but not its siblings, with no state bits other than the node's
// own.
extern "C" void Szu_LayoutNodeReqSize(Szu_Layout layout, Szu_Element node, int *widthPtr,
                                      int *heightPtr) {
    Szu_Padding unused;
    NodeSize(layout, node, 0, widthPtr, heightPtr, &unused);
}

// Must run before drawing, hit-testing or asking for parcels, which all read what is stored here,
// and again whenever the box or the requested sizes change.
extern "C" void Szu_PlaceLayout(Szu_Layout layout, Szu_State state, Szu_Box box) {
    PlaceNodeList(layout, layout->root, state, box);
}

extern "C" void Szu_DrawLayout(Szu_Layout layout, Szu_State state, Drawable d) {
    DrawNodeList(layout, layout->root, state, d);
}

// Returns null when the point lies in no parcel. The node belongs to the layout and is gone once
// Szu_FreeLayout has run.
extern "C" Szu_Element Szu_IdentifyElement(Szu_Layout layout, int x, int y) {
    return IdentifyList(layout->root, x, y);
}

extern "C" Szu_Element Szu_FindElement(Szu_Layout layout, const char *name) {
    return FindNode(layout->root, name);
}

extern "C" Szu_Box Szu_ClientRegion(Szu_Layout layout, const char *elementName) {
    Szu_LayoutNode *node = FindNode(layout->root, elementName);
    if (node == nullptr) {
        // Without such an element the whole window at its current size serves as the client
        // region.
        return Szu_MakeBox(0, 0, Zu_Width(layout->zuwin), Zu_Height(layout->zuwin));
    }
    return Szu_LayoutNodeInternalParcel(layout, node);
}

// This is the full name, dots included, whereas Szu_FindElement compares just the last part.
extern "C" const char *Szu_ElementName(Szu_Element node) { return node->eclass->name; }

extern "C" Szu_Box Szu_ElementParcel(Szu_Element node) { return node->parcel; }

// Moves one node and places its children anew inside it, leaving its siblings where they are. The
// next Szu_PlaceLayout overwrites the box given here.
extern "C" void Szu_PlaceElement(Szu_Layout layout, Szu_Element node, Szu_Box box) {
    node->parcel = box;
    PlaceChildrenOf(layout, node, 0);
}

extern "C" void Szu_ChangeElementState(Szu_Element node, unsigned int set, unsigned int clear) {
    // Clearing comes first, so a bit in both masks ends up set. State 5 with set 2 and clear 4
    // becomes 1 and then 3. No redraw is requested.
    node->state = (node->state & ~clear) | set;
}

extern "C" Szu_Padding Szu_LayoutNodeInternalPadding(Szu_Layout layout, Szu_Element node) {
    int w, h;
    Szu_Padding padding;
    Szu_ElementSize(node->eclass, layout->style, layout->recordPtr, layout->optionTable,
                    layout->zuwin, node->state, &w, &h, &padding);
    return padding;
}

extern "C" Szu_Box Szu_LayoutNodeInternalParcel(Szu_Layout layout, Szu_Element node) {
    // Relies on the parcel from the last placement; the padding is asked for anew with the node's
    // own state.
    return Szu_PadBox(node->parcel, Szu_LayoutNodeInternalPadding(layout, node));
}
