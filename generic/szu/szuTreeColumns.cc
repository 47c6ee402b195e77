// szuTreeColumns.cc -- the treeview's columns and headings (options,
// which are shown, stretching them to the widget's width, resizing one
// by dragging its edge) and its tags (options, bindings, which items
// carry them).

#include "szu/szuTreeviewInt.h"

// Keeps the treeview's columns, headings and tags in the widget's TreeState and carries out the
// subcommands that read or change them. TreeConfigureColumns turns the widget's option values into
// three lists: columns as named, display as chosen, and shown, which is display with the tree
// column in front when -show asks for it. Stretching and dragging walk shown and write widths
// through SetWidth. Tags are held twice, as option records in the tags table and as item sets in
// tagged; the sets must change together with the items' own tag lists, which is what SetTags sees
// to.
#define COL_OFF(field) static_cast<int>(offsetof(TreeColumn, field))

// This table and the heading table below describe fields of the same TreeColumn, so a column has
// to be initialised and freed with both. The last member of each entry is the mask bit that
// Options hands to its apply function.
const Zu_OptionSpec szuTreeColumnOptionSpecs[] = {
    {ZU_OPTION_STRING, "-id", nullptr, nullptr, nullptr, COL_OFF(idObj), -1, 0, nullptr,
     SZU_READONLY_OPTION},
    {ZU_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "w", COL_OFF(anchorObj), -1, 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-minwidth", nullptr, nullptr, "20", COL_OFF(minWidthObj), COL_OFF(minWidth),
     0, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_BOOLEAN, "-stretch", nullptr, nullptr, "1", COL_OFF(stretchObj), COL_OFF(stretch), 0,
     nullptr, 0},
    {ZU_OPTION_PIXELS, "-width", nullptr, nullptr, "200", COL_OFF(widthObj), COL_OFF(width), 0,
     nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

const Zu_OptionSpec szuTreeHeadingOptionSpecs[] = {
    {ZU_OPTION_STRING, "-text", nullptr, nullptr, "", COL_OFF(headingTextObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-image", nullptr, nullptr, "", COL_OFF(headingImageObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_ANCHOR, "-anchor", nullptr, nullptr, "center", COL_OFF(headingAnchorObj), -1, 0,
     nullptr, 0},
    {ZU_OPTION_STRING, "-command", nullptr, nullptr, "", COL_OFF(headingCommandObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

#define TAG_OFF(field) static_cast<int>(offsetof(TreeTag, field))

// The null defaults leave an option that was not given as a null object, so code reading a tag
// must test the pointer first.
const Zu_OptionSpec szuTreeTagOptionSpecs[] = {
    {ZU_OPTION_COLOR, "-foreground", nullptr, nullptr, nullptr, TAG_OFF(foregroundObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-background", nullptr, nullptr, nullptr, TAG_OFF(backgroundObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_FONT, "-font", nullptr, nullptr, nullptr, TAG_OFF(fontObj), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_STRING, "-image", nullptr, nullptr, nullptr, TAG_OFF(imageObj), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

namespace {

Treeview *AsTree(void *recordPtr) { return static_cast<Treeview *>(recordPtr); }

// Changes the number and the -width object together, so that reading the option gives the width in
// use. reqWidth is left alone; a caller that means the new width as a request sets it too.
void SetWidth(TreeColumn *c, int width) {
    if (c->width == width) return;
    c->width = width;
    Tcl_Obj *v = Tcl_NewIntObj(width);
    Tcl_IncrRefCount(v);
    if (c->widthObj) Tcl_DecrRefCount(c->widthObj);
    c->widthObj = v;
}

// Gives -1 for a column that exists but is not displayed; TreeDragCommand takes that as nothing to
// do.
int ShownIndex(TreeState *s, TreeColumn *column) {
    for (size_t i = 0; i < s->shown.size(); i++) {
        if (s->shown[i] == column) return static_cast<int>(i);
    }
    return -1;
}

TreeColumn *FindColumn(const std::vector<TreeColumn *> &columns, const char *name) {
    for (TreeColumn *c : columns) {
        if (strcmp(Tcl_GetString(c->idObj), name) == 0) return c;
    }
    return nullptr;
}

int NoColumn(Tcl_Interp *interp, const char *name) {
    return ZuError(interp, {"SZU", "LOOKUP", "COLUMN", name}, "column \"%s\" doesn't exist", name);
}

// ShowFlags --
//   The words of -show: "tree" and "headings".
int ShowFlags(Tcl_Interp *interp, Tcl_Obj *showObj, bool *treePtr, bool *headingsPtr) {
    // The order matters, since index 0 is taken as "headings" below. The table is static because
    // Tcl_GetIndexFromObj remembers its address inside the word's object.
    static const char *const words[] = {"headings", "tree", nullptr};
    int n;
    Tcl_Obj **v;
    if (Tcl_ListObjGetElements(interp, showObj, &n, &v) != TCL_OK) return TCL_ERROR;
    *treePtr = *headingsPtr = false;
    for (int i = 0; i < n; i++) {
        int which;
        if (Tcl_GetIndexFromObj(interp, v[i], words, "-show value", 0, &which) != TCL_OK) {
            return TCL_ERROR;
        }
        (which == 0 ? *headingsPtr : *treePtr) = true;
    }
    return TCL_OK;
}

// DisplayList --
//   The columns -displaycolumns names among columns: "#all", or names
//   and indices into -columns.
int DisplayList(Tcl_Interp *interp, Tcl_Obj *objPtr, const std::vector<TreeColumn *> &columns,
                std::vector<TreeColumn *> &out) {
    if (strcmp(Tcl_GetString(objPtr), "#all") == 0) {
        out = columns;
        return TCL_OK;
    }
    int n;
    Tcl_Obj **v;
    if (Tcl_ListObjGetElements(interp, objPtr, &n, &v) != TCL_OK) return TCL_ERROR;
    // Columns are appended to out, so the caller passes it empty, and after an error it can hold
    // the words resolved so far.
    for (int i = 0; i < n; i++) {
        const char *name = Tcl_GetString(v[i]);
        TreeColumn *c = FindColumn(columns, name);
        int index;
        // A name wins over an index: with columns {1 0}, the word 1 means the first column, not
        // the second. The null interpreter keeps a failed number parse from leaving a message, as
        // NoColumn writes its own.
        if (c == nullptr && Tcl_GetIntFromObj(nullptr, v[i], &index) == TCL_OK && index >= 0 &&
            index < static_cast<int>(columns.size())) {
            c = columns[static_cast<size_t>(index)];
        }
        if (c == nullptr) return NoColumn(interp, name);
        out.push_back(c);
    }
    return TCL_OK;
}

// Options --
//   The "column", "heading" and "tag configure" pattern: all options as a
//   flat list, one option's value, or new values (kept only when apply
//   accepts them).
template <typename Apply>
int Options(Tcl_Interp *interp, void *record, const Zu_OptionSpec *specs, Zu_OptionTable table,
            Zu_Window zuwin, int objc, Tcl_Obj *const objv[], Apply apply) {
    if (objc == 0) {
        Tcl_SetObjResult(interp, SzuEnumerateOptions(interp, record, specs, table, zuwin));
        return TCL_OK;
    }
    if (objc == 1) {
        Tcl_Obj *value = Zu_GetOptionValue(interp, record, table, objv[0], zuwin);
        if (value == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, value);
        return TCL_OK;
    }
    // Holds the old values while the new ones are tried. Every return before Commit gives them up
    // again to the record.
    ZuSavedOptionsGuard saved;
    int mask = 0;
    if (Zu_SetOptions(interp, record, table, objc, objv, zuwin, saved.get(), &mask) != TCL_OK) {
        return TCL_ERROR;
    }
    if (mask & SZU_READONLY_OPTION) {
        return ZuError(interp, {"SZU", "CONFIGURE", "READONLY"},
                       "attempt to change read-only option");
    }
    // The new values are already in the record when apply runs. Its other effects are not rolled
    // back, so an apply that can fail must do its checks before it changes anything else.
    if (apply(mask) != TCL_OK) return TCL_ERROR;
    saved.Commit();
    return TCL_OK;
}

}  // namespace

// Finds a column by "#n", by name or by index, in that order. "#2" is the second displayed column,
// while "2" is the third of -columns unless a column has that name. On failure the message is in
// the interpreter and the result is null.
TreeColumn *TreeGetColumn(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *objPtr) {
    TreeState *s = tv->tree.state;
    const char *name = Tcl_GetString(objPtr);
    if (name[0] == '#') {
        char *end;
        long n = strtol(name + 1, &end, 10);
        // Rejects a bare "#" and trailing characters such as "#1x". Every word starting with "#"
        // is settled in this block, so a column whose name starts that way cannot be reached by
        // name here.
        if (name[1] != '\0' && *end == '\0' && n >= 0) {
            // "#0" is the tree column, whether or not it is shown.
            if (n == 0) return &s->treeColumn;
            if (n <= static_cast<long>(s->display.size()))
                return s->display[static_cast<size_t>(n - 1)];
        }
        NoColumn(interp, name);
        return nullptr;
    }
    if (TreeColumn *c = FindColumn(s->columns, name)) return c;
    int index;
    if (Tcl_GetIntFromObj(nullptr, objPtr, &index) == TCL_OK && index >= 0 &&
        index < static_cast<int>(s->columns.size())) {
        return s->columns[static_cast<size_t>(index)];
    }
    NoColumn(interp, name);
    return nullptr;
}

// Expects uninitialised or fully released storage, because the memset drops whatever pointers were
// there. The name is set after the option defaults, as -id has none, and its reference is given
// back with the column's other options.
void TreeInitColumn(Tcl_Interp *interp, Treeview *tv, TreeColumn *column, const char *id) {
    TreeState *s = tv->tree.state;
    memset(column, 0, sizeof *column);
    Zu_InitOptions(interp, column, s->columnTable, tv->core.zuwin);
    Zu_InitOptions(interp, column, s->headingTable, tv->core.zuwin);
    column->idObj = Tcl_NewStringObj(id, -1);
    Tcl_IncrRefCount(column->idObj);
    column->reqWidth = column->width;
}

void TreeFreeColumn(Treeview *tv, TreeColumn *column) {
    TreeState *s = tv->tree.state;
    Zu_FreeConfigOptions(column, s->columnTable, tv->core.zuwin);
    Zu_FreeConfigOptions(column, s->headingTable, tv->core.zuwin);
    // The tree column is a member of TreeState, so its options are freed but not its memory; the
    // others were made with new.
    if (column != &s->treeColumn) delete column;
}

// Rebuilds the column lists after a change of -columns, -displaycolumns or -show. Everything that
// can fail is worked out in local variables first, so an error leaves the present lists as they
// were.
int TreeConfigureColumns(Tcl_Interp *interp, Treeview *tv, int mask) {
    TreeState *s = tv->tree.state;
    if (!(mask & (TREE_COLUMNS_CHANGED | TREE_DISPLAY_CHANGED | TREE_SHOW_CHANGED))) return TCL_OK;
    bool showTree, showHeadings;
    if (ShowFlags(interp, tv->tree.showObj, &showTree, &showHeadings) != TCL_OK) return TCL_ERROR;

    // The new column list: columns that keep their name keep their settings.
    int n;
    Tcl_Obj **names;
    if (Tcl_ListObjGetElements(interp, tv->tree.columnsObj, &n, &names) != TCL_OK) {
        return TCL_ERROR;
    }
    std::vector<TreeColumn *> columns;
    // The columns created by this call. Until s->columns takes them over they belong here, and
    // fail frees just these, since the reused ones are still in s->columns.
    std::vector<TreeColumn *> made;
    auto fail = [&]() {
        for (TreeColumn *c : made) TreeFreeColumn(tv, c);
        return TCL_ERROR;
    };
    for (int i = 0; i < n; i++) {
        const char *name = Tcl_GetString(names[i]);
        // The search is in the new list, not the old one, so {a b a} fails at its third word while
        // a name kept from before passes.
        if (FindColumn(columns, name)) {
            ZuError(interp, {"SZU", "TREE", "COLUMN_TWICE", name}, "column \"%s\" is named twice",
                    name);
            return fail();
        }
        TreeColumn *c = FindColumn(s->columns, name);
        if (c == nullptr) {
            c = new TreeColumn;
            TreeInitColumn(interp, tv, c, name);
            made.push_back(c);
        }
        columns.push_back(c);
    }
    std::vector<TreeColumn *> display;
    if (DisplayList(interp, tv->tree.displayColumnsObj, columns, display) != TCL_OK) {
        // A bad -displaycolumns given in this call is an error, but one that merely went stale is
        // reset. With -columns {a b} and -displaycolumns b, setting -columns {a c} loses b, and
        // the display becomes "#all", that is a and c.
        if (mask & TREE_DISPLAY_CHANGED) return fail();
        // Columns that went away take an old -displaycolumns with them.
        Tcl_ResetResult(interp);
        Tcl_Obj *all = Tcl_NewStringObj("#all", -1);
        Tcl_IncrRefCount(all);
        Tcl_DecrRefCount(tv->tree.displayColumnsObj);
        tv->tree.displayColumnsObj = all;
        // Replaces the list as a whole, because DisplayList may have left some columns in it
        // before it failed.
        display = columns;
    }
    // Nothing can fail from here on. s->display and s->shown may point to freed columns until they
    // are refilled below, so no code that reads them may run in between.
    for (TreeColumn *old : s->columns) {
        if (std::find(columns.begin(), columns.end(), old) == columns.end()) {
            TreeFreeColumn(tv, old);
        }
    }
    s->columns = columns;
    // The index is the place in -columns, not the place on screen, and reused columns can have
    // moved.
    for (size_t i = 0; i < columns.size(); i++) columns[i]->index = static_cast<int>(i);
    s->display = display;
    s->showTree = showTree;
    s->showHeadings = showHeadings;
    s->shown.clear();
    if (showTree) s->shown.push_back(&s->treeColumn);
    s->shown.insert(s->shown.end(), display.begin(), display.end());
    s->measured = false;
    return TCL_OK;
}

// Fits the shown columns to the available width by changing the stretchable ones, starting from
// their current widths. reqWidth stays as it was.
void TreeStretchColumns(Treeview *tv, int available) {
    TreeState *s = tv->tree.state;
    long total = 0;
    std::vector<TreeColumn *> stretchy;
    for (TreeColumn *c : s->shown) {
        total += c->width;
        if (c->stretch) stretchy.push_back(c);
    }
    long slack = available - total;
    // With no stretchable column the widths stay, even if they leave a gap or run past the edge.
    if (slack == 0 || stretchy.empty()) return;
    if (slack > 0) {
        long each = slack / static_cast<long>(stretchy.size());
        // The remainder goes out one pixel at a time from the left: a slack of 10 over three
        // columns gives 4, 3 and 3. A column stopped at 32767 does not pass its surplus on.
        long extra = slack % static_cast<long>(stretchy.size());
        for (TreeColumn *c : stretchy) {
            long w = c->width + each + (extra-- > 0 ? 1 : 0);
            SetWidth(c, static_cast<int>(std::min(w, 32767L)));
        }
        return;
    }
    // Narrower: stretchable columns give up room down to their minimum.
    while (slack < 0) {
        // Takes several rounds, as a column that reaches its minimum leaves its share to the
        // others. Widths 100 and 30 with minimum 20 and 40 available need 90 less: the first round
        // takes 45 and 10, the second takes the remaining 35 from the first column, and both end
        // at 20.
        std::vector<TreeColumn *> can;
        for (TreeColumn *c : stretchy) {
            if (c->width > c->minWidth) can.push_back(c);
        }
        // Every stretchable column is at its minimum, so the total stays wider than the space
        // available.
        if (can.empty()) return;
        // Rounded up so that the share is at least 1 and each round makes progress; rounding down
        // could give 0 and loop forever. The -slack term in the minimum below stops the last
        // columns from giving too much.
        long share = (-slack + static_cast<long>(can.size()) - 1) / static_cast<long>(can.size());
        for (TreeColumn *c : can) {
            long take = std::min({static_cast<long>(c->width - c->minWidth), share, -slack});
            SetWidth(c, c->width - static_cast<int>(take));
            slack += take;
            if (slack == 0) break;
        }
    }
}

int TreeColumnCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "column ?-option ?value -option value ...??");
        return TCL_ERROR;
    }
    TreeColumn *c = TreeGetColumn(interp, tv, objv[2]);
    if (c == nullptr) return TCL_ERROR;
    return Options(interp, c, szuTreeColumnOptionSpecs, s->columnTable, tv->core.zuwin, objc - 3,
                   objv + 3, [&](int mask) {
                       // Runs after any accepted change, not just one of -width, so setting
                       // -stretch alone also makes the current width the requested one.
                       c->width = std::max(c->width, 0);
                       c->reqWidth = c->width;
                       c->minWidth = std::max(c->minWidth, 0);
                       if (mask & SZU_GEOMETRY_CHANGED) SzuResizeWidget(&tv->core);
                       TreeChanged(tv);
                       return TCL_OK;
                   });
}

int TreeHeadingCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "column ?-option ?value -option value ...??");
        return TCL_ERROR;
    }
    TreeColumn *c = TreeGetColumn(interp, tv, objv[2]);
    if (c == nullptr) return TCL_ERROR;
    // Tested before the options, since "state" would otherwise be looked up as an option name.
    if (objc >= 4 && strcmp(Tcl_GetString(objv[3]), "state") == 0) {
        // The heading's own state, for the bindings: like a widget's.
        if (objc == 4) {
            Tcl_SetObjResult(interp, Szu_NewStateSpecObj(c->headingState, 0));
            return TCL_OK;
        }
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "state ?state-spec?");
            return TCL_ERROR;
        }
        Szu_StateSpec spec;
        if (Szu_GetStateSpecFromObj(interp, objv[4], &spec) != TCL_OK) return TCL_ERROR;
        Szu_State old = c->headingState;
        // Bits are cleared first and set second, so bits the spec does not mention keep their
        // value.
        c->headingState = (old & ~spec.offbits) | spec.onbits;
        // The result is the spec that undoes the change. If the heading was active and the spec is
        // "!active pressed", it reads active on and pressed off.
        Tcl_SetObjResult(interp,
                         Szu_NewStateSpecObj(old & ~c->headingState, c->headingState & ~old));
        TreeChanged(tv);
        return TCL_OK;
    }
    return Options(interp, c, szuTreeHeadingOptionSpecs, s->headingTable, tv->core.zuwin, objc - 3,
                   objv + 3, [&](int mask) {
                       // A heading's image must exist.
                       if (c->headingImageObj && Tcl_GetString(c->headingImageObj)[0]) {
                           // The spec is built just to see whether it can be, then freed. This
                           // comes before the other steps so that a failure lets Options put the
                           // old values back; an empty string means no image and skips the test.
                           Szu_ImageSpec *image =
                               SzuGetImageSpec(interp, tv->core.zuwin, c->headingImageObj);
                           if (image == nullptr) return TCL_ERROR;
                           SzuFreeImageSpec(image);
                       }
                       if (mask & SZU_GEOMETRY_CHANGED) {
                           s->measured = false;
                           SzuResizeWidget(&tv->core);
                       }
                       TreeChanged(tv);
                       return TCL_OK;
                   });
}

int TreeDragCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "column x");
        return TCL_ERROR;
    }
    TreeColumn *c = TreeGetColumn(interp, tv, objv[2]);
    if (c == nullptr) return TCL_ERROR;
    int x;
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK) return TCL_ERROR;
    // Must come before the column's position and width are read below, so that x is measured
    // against the current geometry.
    TreeUpdateGeometry(tv);
    int i = ShownIndex(s, c);
    // A column that is not displayed has no edge to drag; this is not an error.
    if (i < 0) return TCL_OK;
    // The new width is the distance from the column's left edge to x, so a pointer left of the
    // minimum gives the minimum.
    long width = std::clamp(static_cast<long>(x) - TreeColumnX(tv, static_cast<size_t>(i)),
                            static_cast<long>(c->minWidth), 32767L);
    int delta = static_cast<int>(width) - c->width;
    SetWidth(c, static_cast<int>(width));
    // A drag counts as a request, unlike the adjustments made to the columns on the right, which
    // leave their reqWidth alone.
    c->reqWidth = c->width;
    // Stretchable columns to the right give or take what the edge moved.
    for (size_t j = static_cast<size_t>(i) + 1; j < s->shown.size() && delta != 0; j++) {
        TreeColumn *r = s->shown[j];
        if (!r->stretch) continue;
        // Each column takes what it can and passes on the rest. If the edge moved 30 to the right
        // and the next column is 50 wide with minimum 40, it shrinks to 40 and delta becomes 20
        // for the one after. A negative delta is absorbed whole by the first stretchable column.
        int w = std::max(r->minWidth, r->width - delta);
        delta -= r->width - w;
        SetWidth(r, w);
    }
    TreeChanged(tv);
    return TCL_OK;
}

// ------------------------------------------------------------------
// Tags.
// ------------------------------------------------------------------

TreeTag *TreeGetTag(Treeview *tv, const char *name, bool create) {
    TreeState *s = tv->tree.state;
    // Without create, an unknown name gives null and the table is not touched.
    if (!create) {
        Tcl_HashEntry *e = Tcl_FindHashEntry(&s->tags, name);
        return e ? static_cast<TreeTag *>(Tcl_GetHashValue(e)) : nullptr;
    }
    int isNew;
    Tcl_HashEntry *e = Tcl_CreateHashEntry(&s->tags, name, &isNew);
    if (!isNew) return static_cast<TreeTag *>(Tcl_GetHashValue(e));
    // Comes from Tcl_Alloc, so it must go back through Tcl_Free, as TreeFreeTags and DeleteTag do.
    auto *tag = reinterpret_cast<TreeTag *>(Tcl_Alloc(sizeof(TreeTag)));
    memset(tag, 0, sizeof *tag);
    Zu_InitOptions(nullptr, tag, s->tagTable, tv->core.zuwin);
    // The unique string outlives the caller's name, so the tag can keep the pointer without owning
    // a copy.
    tag->name = Zu_GetUid(name);
    Tcl_SetHashValue(e, tag);
    return tag;
}

// Deleting the hash table frees its entries but not the records they point to, so those are
// released first. The table must be initialised again before any further use; the items' tag lists
// and the bindings are not touched here.
void TreeFreeTags(Treeview *tv) {
    TreeState *s = tv->tree.state;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&s->tags, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        auto *tag = static_cast<TreeTag *>(Tcl_GetHashValue(e));
        Zu_FreeConfigOptions(tag, s->tagTable, tv->core.zuwin);
        Tcl_Free(reinterpret_cast<char *>(tag));
    }
    Tcl_DeleteHashTable(&s->tags);
    s->tagged.clear();
}

namespace {

// ForEachTagName --
//   Calls visit with the unique name of each word of a tag list.
template <typename F>
void ForEachTagName(Tcl_Obj *list, F visit) {
    int n;
    Tcl_Obj **v;
    // A null or malformed list counts as having no tags, and no error is reported.
    if (list == nullptr || Tcl_ListObjGetElements(nullptr, list, &n, &v) != TCL_OK) return;
    for (int i = 0; i < n; i++) visit(Zu_GetUid(Tcl_GetString(v[i])));
}

}  // namespace

namespace {

// Untag --
//   The tag sets of the names in a list forget an item.
void Untag(TreeState *s, TreeItem *item, Tcl_Obj *tags) {
    ForEachTagName(tags, [&](Zu_Uid name) {
        auto it = s->tagged.find(name);
        // Reached for a name that is listed twice, when its first visit has already removed the
        // emptied set.
        if (it == s->tagged.end()) return;
        it->second.erase(item);
        // Empty sets are dropped, so a name found in tagged has at least one item.
        if (it->second.empty()) s->tagged.erase(it);
    });
}

}  // namespace

// Call this once item->tagsObj holds the new list and while oldTags is still alive. The old names
// are removed before the new ones are added; the other way round, a tag in both lists would be
// lost. No option record is made for a new name, so an item can carry a tag that the tags table
// does not know.
void TreeTagsChanged(Treeview *tv, TreeItem *item, Tcl_Obj *oldTags) {
    TreeState *s = tv->tree.state;
    if (item == s->root) return;
    Untag(s, item, oldTags);
    ForEachTagName(item->tagsObj, [&](Zu_Uid name) { s->tagged[name].insert(item); });
}

// The sets hold plain item pointers, so this has to run before an item is freed and while its tag
// list can still be read.
void TreeUntagItem(Treeview *tv, TreeItem *item) { Untag(tv->tree.state, item, item->tagsObj); }

namespace {

bool HasTag(TreeItem *item, const char *name) {
    int n;
    Tcl_Obj **v;
    if (item->tagsObj == nullptr ||
        Tcl_ListObjGetElements(nullptr, item->tagsObj, &n, &v) != TCL_OK) {
        return false;
    }
    for (int i = 0; i < n; i++) {
        if (strcmp(Tcl_GetString(v[i]), name) == 0) return true;
    }
    return false;
}

// SetTags --
//   Gives an item a new tag list; the tags' item sets follow.
void SetTags(Treeview *tv, TreeItem *item, Tcl_Obj *list) {
    // Takes a reference of its own, so a fresh list can be passed in directly. The old list is
    // released last because TreeTagsChanged still reads its names.
    Tcl_IncrRefCount(list);
    Tcl_Obj *old = item->tagsObj;
    item->tagsObj = list;
    TreeTagsChanged(tv, item, old);
    if (old) Tcl_DecrRefCount(old);
}

void AddTag(Treeview *tv, TreeItem *item, Tcl_Obj *tagObj) {
    if (HasTag(item, Tcl_GetString(tagObj))) return;
    // Works on a copy because the item's list object may be shared, and Tcl does not allow
    // appending to a shared list.
    Tcl_Obj *list = item->tagsObj ? Tcl_DuplicateObj(item->tagsObj) : Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, list, tagObj);
    SetTags(tv, item, list);
}

void RemoveTag(Treeview *tv, TreeItem *item, const char *name) {
    if (!HasTag(item, name)) return;
    int n;
    Tcl_Obj **v;
    // HasTag has just parsed this list, so the call cannot fail. The elements belong to the old
    // list, which lives until SetTags lets go of it.
    Tcl_ListObjGetElements(nullptr, item->tagsObj, &n, &v);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < n; i++) {
        if (strcmp(Tcl_GetString(v[i]), name) != 0) Tcl_ListObjAppendElement(nullptr, list, v[i]);
    }
    SetTags(tv, item, list);
}

// Where an item is in the tree: the index of it and of each ancestor
// among its siblings, from the top down. Comparing these orders items as
// the tree lists them (detached ones after).
std::vector<int> TreePath(TreeState *s, TreeItem *item) {
    std::vector<int> path;
    // The root has no parent and adds no index. Indices 0 and then 1 on the way down give {0, 1},
    // which sorts after its parent's {0} and before {1}.
    for (const SzuTreeNode *n = &item->node; n->parent; n = n->parent) {
        path.push_back(SzuTree::IndexOf(n));
    }
    // Pushed last so that the reversal puts it first, which places detached items behind those
    // under the root.
    if (SzuTree::Top(&item->node) != &s->root->node) path.push_back(INT_MAX);
    std::reverse(path.begin(), path.end());
    return path;
}

// TaggedItems --
//   The items that carry a tag, in the order the tree lists them: only
//   those are visited.
std::vector<TreeItem *> TaggedItems(TreeState *s, const char *name) {
    std::vector<TreeItem *> out;
    // The sets are stored under the unique name that ForEachTagName passes on, so the lookup has
    // to use the same form.
    auto it = s->tagged.find(Zu_GetUid(name));
    if (it == s->tagged.end()) return out;
    std::vector<std::pair<std::vector<int>, TreeItem *>> keyed;
    keyed.reserve(it->second.size());
    // The paths are worked out once per item, ahead of the sort, instead of in every comparison.
    for (TreeItem *item : it->second) keyed.emplace_back(TreePath(s, item), item);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        // Detached items can have equal paths, as a detached top item has just the INT_MAX; the id
        // then decides and keeps the order stable between calls.
        return strcmp(ItemId(a.second), ItemId(b.second)) < 0;
    });
    for (auto &k : keyed) out.push_back(k.second);
    return out;
}

// DeleteTag --
//   Takes a tag off every item that carries it and forgets its options
//   and bindings.
void DeleteTag(Treeview *tv, const char *name) {
    TreeState *s = tv->tree.state;
    auto it = s->tagged.find(Zu_GetUid(name));
    if (it != s->tagged.end()) {
        // A copy is needed: RemoveTag ends in Untag, which erases from this very set and finally
        // drops the map entry.
        std::vector<TreeItem *> items(it->second.begin(), it->second.end());
        for (TreeItem *item : items) RemoveTag(tv, item, name);
    }
    // Bindings are filed under the unique name, as in TagBind, and the table is null until the
    // first bind.
    if (s->bindings) Zu_DeleteAllBindings(s->bindings, const_cast<char *>(Zu_GetUid(name)));
    if (Tcl_HashEntry *e = Tcl_FindHashEntry(&s->tags, name)) {
        auto *tag = static_cast<TreeTag *>(Tcl_GetHashValue(e));
        Zu_FreeConfigOptions(tag, s->tagTable, tv->core.zuwin);
        Tcl_Free(reinterpret_cast<char *>(tag));
        Tcl_DeleteHashEntry(e);
    }
}

int TagBind(Treeview *tv, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TreeState *s = tv->tree.state;
    if (objc < 4 || objc > 6) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName ?sequence? ?script?");
        return TCL_ERROR;
    }
    // Even a query creates the tag, so the name shows up in "tag names" afterwards.
    TreeGetTag(tv, Tcl_GetString(objv[3]), true);
    ClientData object = const_cast<char *>(Zu_GetUid(Tcl_GetString(objv[3])));
    if (s->bindings == nullptr) s->bindings = Zu_CreateBindingTable(interp);
    if (objc == 4) {
        Zu_GetAllBindings(interp, s->bindings, object);
        return TCL_OK;
    }
    const char *sequence = Tcl_GetString(objv[4]);
    if (objc == 5) {
        const char *script = Zu_GetBinding(interp, s->bindings, object, sequence);
        if (script == nullptr) {
            // An unknown sequence is no binding; a bad one is an error.
            return Tcl_GetString(Tcl_GetObjResult(interp))[0] ? TCL_ERROR : TCL_OK;
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(script, -1));
        return TCL_OK;
    }
    const char *script = Tcl_GetString(objv[5]);
    // An empty script removes the binding instead of creating one that does nothing.
    if (script[0] == '\0') return Zu_DeleteBinding(interp, s->bindings, object, sequence);
    // A leading "+" adds to the present script: "+foo" is passed on as "foo" with append set.
    int append = script[0] == '+';
    if (append) script++;
    if (Zu_CreateBinding(interp, s->bindings, object, sequence, script, append) == 0) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

}  // namespace

int TreeTagCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    static const char *const ops[] = {"add", "bind",  "configure", "delete",
                                      "has", "names", "remove",    nullptr};
    // Must list the subcommands in the same order as ops, since the index found there is compared
    // with these values.
    enum { ADD, BIND, CONFIGURE, DELETE, HAS, NAMES, REMOVE };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "command ?arg ...?");
        return TCL_ERROR;
    }
    int op;
    if (Tcl_GetIndexFromObj(interp, objv[2], ops, "command", 0, &op) != TCL_OK) return TCL_ERROR;
    if (op == NAMES) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        Tcl_HashSearch search;
        // Lists the tags that have an option record, in hash order. A name that is merely in an
        // item's tag list is not included.
        for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&s->tags, &search); e;
             e = Tcl_NextHashEntry(&search)) {
            Tcl_ListObjAppendElement(
                nullptr, list,
                Tcl_NewStringObj(static_cast<char *>(Tcl_GetHashKey(&s->tags, e)), -1));
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    if (op == BIND) return TagBind(tv, interp, objc, objv);
    if (op == DELETE) {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName ?tagName ...?");
            return TCL_ERROR;
        }
        for (int i = 3; i < objc; i++) DeleteTag(tv, Tcl_GetString(objv[i]));
        TreeChanged(tv);
        return TCL_OK;
    }
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "tagName ?arg ...?");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[3]);
    switch (op) {
    case CONFIGURE: {
        // Created for queries as well, and still there if setting the options fails; what is
        // undone is the option values.
        TreeTag *tag = TreeGetTag(tv, name, true);
        return Options(interp, tag, szuTreeTagOptionSpecs, s->tagTable, tv->core.zuwin, objc - 4,
                       objv + 4, [&](int) {
                           if (tag->imageObj && Tcl_GetString(tag->imageObj)[0]) {
                               Szu_ImageSpec *image =
                                   SzuGetImageSpec(interp, tv->core.zuwin, tag->imageObj);
                               if (image == nullptr) return TCL_ERROR;
                               SzuFreeImageSpec(image);
                           }
                           TreeChanged(tv);
                           return TCL_OK;
                       });
    }
    case HAS: {
        if (objc > 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName ?item?");
            return TCL_ERROR;
        }
        if (objc == 5) {
            TreeItem *item = TreeLookup(interp, tv, objv[4]);
            if (item == nullptr) return TCL_ERROR;
            Tcl_SetObjResult(interp, Tcl_NewBooleanObj(HasTag(item, name)));
            return TCL_OK;
        }
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        // Without an item the answer is the list of carriers in tree order, and a tag nobody
        // carries gives an empty list.
        for (TreeItem *item : TaggedItems(s, name)) {
            Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(ItemId(item), -1));
        }
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    case ADD:
    case REMOVE: {
        std::vector<TreeItem *> items;
        if (objc > 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName ?items?");
            return TCL_ERROR;
        }
        if (objc == 5) {
            if (!TreeItemList(interp, tv, objv[4], items)) return TCL_ERROR;
        } else if (op == ADD) {
            Tcl_WrongNumArgs(interp, 3, objv, "tagName items");
            return TCL_ERROR;
        } else {
            // Removing without items means every item that carries the tag. The vector is a
            // separate copy, so RemoveTag can change the sets during the loop.
            items = TaggedItems(s, name);
        }
        // Done after the item list has been accepted, so a bad item does not leave a new tag
        // behind.
        if (op == ADD) TreeGetTag(tv, name, true);
        for (TreeItem *item : items) {
            // The root carries no tags, and TreeTagsChanged would not record them.
            if (item == s->root) continue;
            if (op == ADD) {
                AddTag(tv, item, objv[3]);
            } else {
                RemoveTag(tv, item, name);
            }
        }
        TreeChanged(tv);
        return TCL_OK;
    }
    default: return TCL_OK;
    }
}
