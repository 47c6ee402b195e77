// szuTreeview.cc -- the themed treeview widget: its options and hooks,
// where rows, columns and headings go, drawing the rows in view through
// the theme's sublayouts, scrolling, and the tag bindings.
//
// Only the rows in view are ever visited when drawing: the first is found
// by its row number in the item tree (szuTreeModel.h), the others by
// stepping to the next shown item. The tree area is drawn into a pixmap
// of its own, so that scrolled cells never spill over the border.

#include "szu/szuTreeviewInt.h"

#include "widgets/zuWidgetInt.h"

#include <cmath>

namespace {

// ItemEventProc gets its events through this mask: keys, buttons and motion for the tag bindings,
// StructureNotify for the ConfigureNotify that follows a new size. TreeviewInitialize and
// TreeviewCleanup must pass the same mask, so that the handler taken away is the one that was
// added.
constexpr unsigned long kBindMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                    ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;

// The states of the widget rows and headings take on.
constexpr Szu_State kInherited = static_cast<Szu_State>(SZU_STATE_DISABLED) | SZU_STATE_BACKGROUND |
                                 SZU_STATE_READONLY | SZU_STATE_INVALID;

// Pixels one "unit" of horizontal scrolling moves.
constexpr int kXUnit = 10;

const char *const selectModeStrings[] = {"extended", "browse", "none", nullptr};

// Offsets count from the start of the whole Treeview record, not from its tree part, because the
// option code is handed the record itself.
#define TV_OFF(field) static_cast<int>(offsetof(Treeview, tree.field))

// The last field of each entry is the mask that reaches TreeviewConfigure when the option changes.
// An entry with mask 0, such as -striped, needs no work beyond the redraw. Most values are kept
// only as objects and parsed where they are used; -striped also has a parsed field, which
// TreeviewDisplay reads. The end entry chains on to the core options.
const Zu_OptionSpec treeviewOptionSpecs[] = {
    {ZU_OPTION_STRING, "-columns", "columns", "Columns", "", TV_OFF(columnsObj), -1, 0, nullptr,
     TREE_COLUMNS_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-displaycolumns", "displayColumns", "DisplayColumns", "#all",
     TV_OFF(displayColumnsObj), -1, 0, nullptr, TREE_DISPLAY_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-show", "show", "Show", "tree headings", TV_OFF(showObj), -1, 0, nullptr,
     TREE_SHOW_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING_TABLE, "-selectmode", "selectMode", "SelectMode", "extended",
     TV_OFF(selectModeObj), -1, 0, selectModeStrings, 0},
    {ZU_OPTION_INT, "-height", "height", "Height", "10", TV_OFF(heightObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-padding", "padding", "Pad", nullptr, TV_OFF(paddingObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "",
     TV_OFF(xScrollCmdObj), -1, ZU_OPT_NULL_OK, nullptr, TREE_SCROLL_CHANGED},
    {ZU_OPTION_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "",
     TV_OFF(yScrollCmdObj), -1, ZU_OPT_NULL_OK, nullptr, TREE_SCROLL_CHANGED},
    {ZU_OPTION_BOOLEAN, "-striped", "striped", "Striped", "0", TV_OFF(stripedObj), TV_OFF(striped),
     0, nullptr, 0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

#define DISPLAY_OFF(field) static_cast<int>(offsetof(TreeDisplay, field))

// The display record's options: each element option of a row, cell or
// heading with the same name and type reads the record first.
const Zu_OptionSpec displayOptionSpecs[] = {
    {ZU_OPTION_STRING, "-text", nullptr, nullptr, nullptr, DISPLAY_OFF(textObj), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_STRING, "-image", nullptr, nullptr, nullptr, DISPLAY_OFF(imageObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_ANCHOR, "-anchor", nullptr, nullptr, nullptr, DISPLAY_OFF(anchorObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-rowbackground", nullptr, nullptr, nullptr, DISPLAY_OFF(backgroundObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-foreground", nullptr, nullptr, nullptr, DISPLAY_OFF(foregroundObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_FONT, "-font", nullptr, nullptr, nullptr, DISPLAY_OFF(fontObj), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

Treeview *AsTree(void *recordPtr) { return static_cast<Treeview *>(recordPtr); }

void ScrollNotify(ClientData clientData);
void ItemEventProc(ClientData clientData, XEvent *eventPtr);

// ------------------------------------------------------------------
// Hooks.
// ------------------------------------------------------------------

void TreeviewInitialize(Tcl_Interp *interp, void *recordPtr) {
    Treeview *tv = AsTree(recordPtr);
    auto *s = new TreeState();
    tv->tree.state = s;
    Tcl_InitHashTable(&s->tags, TCL_STRING_KEYS);
    s->itemTable = Zu_CreateOptionTable(interp, szuTreeItemOptionSpecs);
    s->columnTable = Zu_CreateOptionTable(interp, szuTreeColumnOptionSpecs);
    s->headingTable = Zu_CreateOptionTable(interp, szuTreeHeadingOptionSpecs);
    s->tagTable = Zu_CreateOptionTable(interp, szuTreeTagOptionSpecs);
    s->displayTable = Zu_CreateOptionTable(interp, displayOptionSpecs);

    Zu_InitOptions(interp, &s->defaults, s->itemTable, nullptr);
    // The root: the item with the empty id, always open, never shown.
    TreeItem *root = TreeAllocItem("", SzuIdTable<TreeItem>::Hash(""));
    // The root goes in the item table like any other item, so TreeLookup can return it. It has to
    // be stored in s->root before TreeSetOpen runs, because that is how TreeSetOpen knows the item
    // that may not be closed.
    SzuTree::Init(&root->node, true);
    Zu_InitOptions(interp, root, s->itemTable, nullptr);
    s->items.Add(root, root->hash);
    s->root = root;
    TreeSetOpen(tv, root, true);

    TreeInitColumn(interp, tv, &s->treeColumn, "#0");
    // Index -1 says the tree column has no place in an item's -values list; FillCellDisplay looks
    // up a value only for an index of 0 or more.
    s->treeColumn.index = -1;
    s->showTree = s->showHeadings = true;
    // No real fraction is negative, so the first ScrollNotify sees a change and reports the view.
    s->lastX[0] = s->lastY[0] = -1;
    Zu_CreateEventHandler(tv->core.zuwin, kBindMask, ItemEventProc, tv);
}

// The event handler and the idle call go first: both are given tv and would reach a state that is
// being taken apart. The option tables stay in use until the items and defaults have released
// their values through them.
void TreeviewCleanup(void *recordPtr) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    Zu_DeleteEventHandler(tv->core.zuwin, kBindMask, ItemEventProc, tv);
    if (s->scrollPending) Tcl_CancelIdleCall(ScrollNotify, tv);
    TreeFreeImages(tv);
    // Items are freed directly, not through TreeFreeItem: that would remove each one from the
    // table while ForEach is still walking it, and the selection, focus and tags need no upkeep
    // when everything goes.
    s->items.ForEach([s](TreeItem *item) {
        Zu_FreeConfigOptions(item, s->itemTable, nullptr);
        Tcl_Free(reinterpret_cast<char *>(item));
    });
    Zu_FreeConfigOptions(&s->defaults, s->itemTable, nullptr);
    for (TreeColumn *c : s->columns) TreeFreeColumn(tv, c);
    TreeFreeColumn(tv, &s->treeColumn);
    TreeFreeTags(tv);
    if (s->bindings) Zu_DeleteBindingTable(s->bindings);
    for (Szu_Layout l : {s->rowLayout, s->itemLayout, s->cellLayout, s->headingLayout}) {
        Szu_FreeLayout(l);
    }
    if (s->area != None) Zu_FreePixmap(Zu_Display(tv->core.zuwin), s->area);
    delete s;
    // ItemEventProc tests for this null before it touches the state.
    tv->tree.state = nullptr;
}

// The height and padding are parsed first, so that a bad value is refused before
// TreeConfigureColumns rebuilds anything. Every successful configure drops the cached
// measurements, since a style or column change can alter the row and heading heights.
int TreeviewConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Treeview *tv = AsTree(recordPtr);
    int height;
    if (Tcl_GetIntFromObj(interp, tv->tree.heightObj, &height) != TCL_OK) return TCL_ERROR;
    Szu_Padding unused;
    // Only the check matters here; the parsed padding is thrown away.
    if (tv->tree.paddingObj &&
        Szu_GetPaddingFromObj(interp, tv->core.zuwin, tv->tree.paddingObj, &unused) != TCL_OK) {
        return TCL_ERROR;
    }
    if (TreeConfigureColumns(interp, tv, mask) != TCL_OK) return TCL_ERROR;
    if (SzuCoreConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;
    tv->tree.state->measured = false;
    if (mask & TREE_SCROLL_CHANGED) {
        // A new scroll command hears the view at once.
        tv->tree.state->lastX[0] = tv->tree.state->lastY[0] = -1;
    }
    TreeChanged(tv);
    return TCL_OK;
}

// Makes the widget's own layout and the four sublayouts for rows, tree cells, data cells and
// headings. They are swapped in together only when all have been made, so a theme that lacks one
// leaves the widget with its old set.
Szu_Layout TreeviewGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    Szu_Layout layout = SzuWidgetGetLayout(interp, theme, recordPtr);
    if (layout == nullptr) return nullptr;
    struct Part {
        const char *suffix;
        Szu_Layout *slot;
    } parts[] = {{".Row", &s->rowLayout},
                 {".Item", &s->itemLayout},
                 {".Cell", &s->cellLayout},
                 {".Heading", &s->headingLayout}};
    Szu_Layout made[4] = {};
    for (size_t i = 0; i < 4; i++) {
        made[i] = Szu_CreateSublayout(interp, theme, layout, parts[i].suffix, s->displayTable);
        if (made[i] == nullptr) {
            for (Szu_Layout l : made) Szu_FreeLayout(l);
            Szu_FreeLayout(layout);
            return nullptr;
        }
        // All four sublayouts read the one record display0. Whoever sizes, places or draws one of
        // them must fill display0 first, and what it holds is gone once the next cell is filled
        // in.
        Szu_RebindSublayout(made[i], &s->display0);
    }
    // Nothing can fail from here on, so the old sublayouts can be let go and replaced.
    for (size_t i = 0; i < 4; i++) {
        Szu_FreeLayout(*parts[i].slot);
        *parts[i].slot = made[i];
    }
    // The row and heading heights came from the old layouts and must be measured again.
    s->measured = false;
    return layout;
}

// The size asked for is the empty layout's size, plus the columns, the headings and -height rows.
// With a layout of 4 pixels, headings of 20 and 10 rows of 18, the height is 4 + 20 + 180 = 204.
// Returning 0 says there is no size to give, as no layout exists yet.
int TreeviewSize(void *recordPtr, int *widthPtr, int *heightPtr) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (tv->core.layout == nullptr) return 0;
    TreeUpdateGeometry(tv);
    int lw, lh;
    Szu_LayoutSize(tv->core.layout, tv->core.state, &lw, &lh);
    // The fallback stands when -height cannot be read, as Tcl_GetIntFromObj leaves its result
    // alone on failure.
    int rows = 10;
    Tcl_GetIntFromObj(nullptr, tv->tree.heightObj, &rows);
    long width = lw, height = lh + s->geo.headingHeight;
    // The columns' own widths, not as stretched: what the widget asks for
    // does not follow the room it was given.
    for (TreeColumn *c : s->shown) width += c->reqWidth;
    // A negative -height counts as no rows rather than eating into the heading height.
    height += static_cast<long>(std::max(rows, 0)) * s->geo.rowHeight;
    *widthPtr = static_cast<int>(std::clamp(width, 1L, 32767L));
    *heightPtr = static_cast<int>(std::clamp(height, 1L, 32767L));
    return 1;
}

// Many changes before the next idle moment lead to one ScrollNotify call: the flag stays set until
// that call runs. TreeviewCleanup uses the same flag to know whether there is a call to cancel.
void ScheduleScrollNotify(Treeview *tv) {
    TreeState *s = tv->tree.state;
    if (!s->scrollPending && !(tv->core.flags & SZU_WIDGET_DESTROYED)) {
        s->scrollPending = true;
        Tcl_DoWhenIdle(ScrollNotify, tv);
    }
}

// TreeviewDoLayout --
//   Redisplay places everything; a new size may change the view the
//   scroll commands show.
void TreeviewDoLayout(void *recordPtr) {
    Treeview *tv = AsTree(recordPtr);
    if (tv->core.layout == nullptr) return;
    TreeUpdateGeometry(tv);
    ScheduleScrollNotify(tv);
}

// ------------------------------------------------------------------
// Drawing.
// ------------------------------------------------------------------

// The state an item's row is drawn in.
Szu_State ItemState(Treeview *tv, TreeItem *item) {
    // Only the states in kInherited pass from the widget to a row, so one such as the widget's own
    // focus does not light up every row.
    Szu_State state = tv->core.state & kInherited;
    if (item->selected) state |= SZU_STATE_SELECTED;
    if (item->node.open) state |= SZU_TREE_OPEN;
    if (item->node.kids == nullptr) state |= SZU_TREE_LEAF;
    // The focus item shows its focus only while the widget itself has the keyboard focus.
    if (item == tv->tree.state->focus && (tv->core.state & SZU_STATE_FOCUS)) {
        state |= SZU_STATE_FOCUS;
    }
    return state;
}

// ApplyTags --
//   The display record takes the options of the item's tags, later tags
//   over earlier ones. A selected row shows the style's selection colours.
void ApplyTags(Treeview *tv, TreeItem *item, TreeDisplay *d, bool withImage) {
    // With tags {a b}, where both set -foreground and only a sets -font, the row gets b's colour
    // and a's font. A missing or malformed tag list changes nothing, and a name with no tag record
    // is skipped.
    if (item->tagsObj == nullptr) return;
    int n;
    Tcl_Obj **names;
    if (Tcl_ListObjGetElements(nullptr, item->tagsObj, &n, &names) != TCL_OK) return;
    for (int i = 0; i < n; i++) {
        TreeTag *tag = TreeGetTag(tv, Tcl_GetString(names[i]), false);
        if (tag == nullptr) continue;
        // Fonts and images of tags still apply to a selected row; only the colours are left out.
        if (!item->selected) {
            // The display record borrows these objects without taking a reference, so it must be
            // filled anew for each use and cleared before their owners can drop them.
            if (tag->foregroundObj) d->foregroundObj = tag->foregroundObj;
            if (tag->backgroundObj) d->backgroundObj = tag->backgroundObj;
        }
        if (tag->fontObj) d->fontObj = tag->fontObj;
        if (withImage && tag->imageObj) d->imageObj = tag->imageObj;
    }
}

// Null and the empty string both mean that an option is not given.
bool NonEmpty(Tcl_Obj *objPtr) { return objPtr && Tcl_GetString(objPtr)[0] != '\0'; }

// Drawing into the tree area's pixmap: boxes in window coordinates are
// moved by the area's origin.
struct AreaPainter {
    Treeview *tv;
    Drawable d;
    // With the area at (3, 5), a box at (13, 25) in the window goes to (10, 20) in the pixmap.
    Szu_Box Shift(Szu_Box b) const {
        const Szu_Box &a = tv->tree.state->geo.area;
        return Szu_MakeBox(b.x - a.x, b.y - a.y, b.width, b.height);
    }
    void Draw(Szu_Layout layout, Szu_State state, Szu_Box b) const {
        // An empty box is normal here: a deeply indented item may have no width left in its
        // column.
        if (layout == nullptr || b.width <= 0 || b.height <= 0) return;
        Szu_PlaceLayout(layout, state, Shift(b));
        Szu_DrawLayout(layout, state, d);
    }
};

// FillItemDisplay --
//   The display record of an item's tree cell.
void FillItemDisplay(Treeview *tv, TreeItem *item) {
    TreeDisplay &d = tv->tree.state->display0;
    // The record is cleared before it is filled, or the image, anchor or colours of the cell drawn
    // before would carry over.
    d = TreeDisplay{};
    d.textObj = item->textObj;
    if (NonEmpty(item->imageObj)) d.imageObj = item->imageObj;
    // The item's own image wins: a tag's image is let in only when the item has none.
    ApplyTags(tv, item, &d, d.imageObj == nullptr);
}

// FillCellDisplay --
//   The display record of an item's value in a data column.
void FillCellDisplay(Treeview *tv, TreeItem *item, TreeColumn *column) {
    TreeDisplay &d = tv->tree.state->display0;
    d = TreeDisplay{};
    Tcl_Obj *value = nullptr;
    // An item may have fewer values than there are columns. Tcl_ListObjIndex then leaves value
    // null, as it does for a malformed list, and the cell is drawn without text.
    if (item->valuesObj && column->index >= 0) {
        Tcl_ListObjIndex(nullptr, item->valuesObj, column->index, &value);
    }
    d.textObj = value;
    d.anchorObj = column->anchorObj;
    ApplyTags(tv, item, &d, false);
}

// ItemBox --
//   Where an item's tree cell goes in a column box: indented by its depth.
Szu_Box ItemBox(Treeview *tv, TreeItem *item, Szu_Box cell) {
    // Top-level items have depth 1 and are not indented. With an indent of 20, an item at depth 3
    // starts 40 pixels in; in a column only 30 wide the indent is held to 30, which leaves a box
    // of width 0 that is not drawn.
    int indent = tv->tree.state->geo.indent * (SzuTree::Depth(&item->node) - 1);
    indent = std::clamp(indent, 0, std::max(cell.width, 0));
    return Szu_MakeBox(cell.x + indent, cell.y, cell.width - indent, cell.height);
}

// DrawRow --
//   One item's row at y: its background (a tag's, else the stripe when
//   given and the row is not selected), then its cells.
void DrawRow(Treeview *tv, const AreaPainter &paint, TreeItem *item, int y, Tcl_Obj *stripe) {
    TreeState *s = tv->tree.state;
    const TreeGeometry &g = s->geo;
    Szu_State state = ItemState(tv, item);
    s->display0 = TreeDisplay{};
    // The stripe goes in before the tags are applied, so a tag's background replaces it. A
    // selected row takes neither, which leaves the style's selection colour.
    if (!item->selected) s->display0.backgroundObj = stripe;
    ApplyTags(tv, item, &s->display0, false);
    // The row's background spans the whole area, not just the columns, and is drawn first because
    // the cells go on top of it.
    paint.Draw(s->rowLayout, state, Szu_MakeBox(g.area.x, y, g.area.width, g.rowHeight));
    for (size_t i = 0; i < s->shown.size(); i++) {
        TreeColumn *c = s->shown[i];
        int x = TreeColumnX(tv, i);
        // Columns scrolled wholly out of the area are skipped; one that is partly in view is drawn
        // in full and cut off by the pixmap's edge.
        if (x + c->width <= g.area.x || x >= g.area.x + g.area.width) continue;
        Szu_Box cell = Szu_MakeBox(x, y, c->width, g.rowHeight);
        if (c == &s->treeColumn) {
            FillItemDisplay(tv, item);
            // display0 may hold the item's own image or one from a tag, so it is read only after
            // FillItemDisplay has chosen.
            TreeShowImage(tv, s->display0.imageObj);
            paint.Draw(s->itemLayout, state, ItemBox(tv, item, cell));
        } else {
            FillCellDisplay(tv, item, c);
            paint.Draw(s->cellLayout, state, cell);
        }
    }
}

void DrawHeadings(Treeview *tv, const AreaPainter &paint) {
    TreeState *s = tv->tree.state;
    const TreeGeometry &g = s->geo;
    if (g.headingHeight <= 0) return;
    // Starting at the area's left edge makes the empty bar below cover the full width when no
    // columns are shown.
    int right = g.area.x;
    for (size_t i = 0; i < s->shown.size(); i++) {
        TreeColumn *c = s->shown[i];
        int x = TreeColumnX(tv, i);
        // Set before the test that skips columns out of view, so that after the loop it holds the
        // right edge of the last column even if that one was not drawn.
        right = x + c->width;
        // Every heading's image counts, shown or scrolled off: they set the
        // headings' height.
        TreeShowImage(tv, c->headingImageObj);
        if (right <= g.area.x || x >= g.area.x + g.area.width) continue;
        s->display0 = TreeDisplay{};
        s->display0.textObj = c->headingTextObj;
        if (NonEmpty(c->headingImageObj)) s->display0.imageObj = c->headingImageObj;
        s->display0.anchorObj = c->headingAnchorObj;
        // A heading has states of its own, kept in its column, on top of those it inherits from
        // the widget.
        Szu_State state = (tv->core.state & kInherited) | c->headingState;
        paint.Draw(s->headingLayout, state, Szu_MakeBox(x, g.area.y, c->width, g.headingHeight));
    }
    // The heading bar runs on past the last column, empty.
    int end = g.area.x + g.area.width;
    // With the area from 2 to 302 and the last column ending at 250, the empty piece starts at 250
    // and is 52 wide.
    if (right < end) {
        s->display0 = TreeDisplay{};
        paint.Draw(s->headingLayout, tv->core.state & kInherited,
                   Szu_MakeBox(std::max(right, g.area.x), g.area.y, end - std::max(right, g.area.x),
                               g.headingHeight));
    }
}

// Draws the frame and field straight into d, copies the field into the area pixmap, draws headings
// and rows there, then copies the result back. It uses the geometry last worked out by
// TreeUpdateGeometry and does not refresh it.
void TreeviewDisplay(void *recordPtr, Drawable d) {
    Treeview *tv = AsTree(recordPtr);
    TreeState *s = tv->tree.state;
    if (tv->core.layout == nullptr) return;
    Szu_DrawLayout(tv->core.layout, tv->core.state, d);
    const TreeGeometry &g = s->geo;
    if (g.area.width <= 0 || g.area.height <= 0 || s->rowLayout == nullptr) return;
    Zu_Window zuwin = tv->core.zuwin;
    Display *display = Zu_Display(zuwin);
    // The pixmap is kept between redraws and made again only when the area changes size.
    if (s->area == None || s->areaWidth != g.area.width || s->areaHeight != g.area.height) {
        if (s->area != None) Zu_FreePixmap(display, s->area);
        s->area =
            Zu_GetPixmap(display, Zu_WindowId(zuwin), g.area.width, g.area.height, Zu_Depth(zuwin));
        s->areaWidth = g.area.width;
        s->areaHeight = g.area.height;
    }
    GC gc = SzuScratchGC(Szu_GetResourceCache(tv->core.interp), zuwin);
    auto w = static_cast<unsigned>(g.area.width), h = static_cast<unsigned>(g.area.height);
    // The field shows through where no row is.
    XCopyArea(display, d, s->area, gc, g.area.x, g.area.y, w, h, 0, 0);
    AreaPainter paint{tv, s->area};
    // The image pass encloses every TreeShowImage call that DrawHeadings and DrawRow make.
    TreeBeginImagePass(tv);
    DrawHeadings(tv, paint);
    int bottom = g.area.y + g.area.height;
    // Striped: the odd rows of the whole list (so the stripes scroll with
    // the rows) take the style's -stripedbackground.
    Tcl_Obj *stripe = nullptr;
    if (tv->tree.striped) {
        stripe = Szu_QueryOption(tv->core.layout, "-stripedbackground", tv->core.state);
        // An empty -stripedbackground means no stripes, the same as a style without the option.
        if (stripe && Tcl_GetString(stripe)[0] == '\0') stripe = nullptr;
    }
    // Rows are drawn while their top is above the bottom edge, so a partly visible last row is
    // included. With rows from 20 to 75 and a height of 20, tops at 20, 40 and 60 give three rows,
    // while shownRows counts only the two whole ones.
    TreeItem *item = ItemOf(SzuTree::AtRow(&s->root->node, s->yTop));
    int row = s->yTop;
    for (int y = g.rowsTop; item && y < bottom; y += g.rowHeight, row++) {
        DrawRow(tv, paint, item, y, row % 2 ? stripe : nullptr);
        item = ItemOf(SzuTree::NextShown(&s->root->node, &item->node));
    }
    // Nothing borrowed from an item, tag or column is left in the record once drawing is over.
    s->display0 = TreeDisplay{};
    TreeEndImagePass(tv);
    XCopyArea(display, s->area, d, SzuScratchGC(Szu_GetResourceCache(tv->core.interp), zuwin), 0, 0,
              w, h, g.area.x, g.area.y);
}

// ------------------------------------------------------------------
// Scrolling.
// ------------------------------------------------------------------

int ContentWidth(TreeState *s) {
    // Summed as a long and then capped, so that very wide columns do not overflow the int
    // returned.
    long w = 0;
    for (TreeColumn *c : s->shown) w += c->width;
    return static_cast<int>(std::min(w, static_cast<long>(INT_MAX)));
}

// ClampView --
//   Keeps the first row and the horizontal offset where they show as
//   much as there is.
void ClampView(TreeState *s) {
    // With 25 shown rows and room for 10, yTop may be at most 15, which puts the last row at the
    // bottom. An area too low for even one row counts as holding one, so the last row can still be
    // reached. When everything fits, both offsets become 0.
    int total = SzuTree::ShownRows(&s->root->node);
    s->yTop = std::clamp(s->yTop, 0, std::max(0, total - std::max(s->geo.shownRows, 1)));
    s->xOffset = std::clamp(s->xOffset, 0, std::max(0, ContentWidth(s) - s->geo.area.width));
}

void YFractions(TreeState *s, double f[2]) {
    // With 40 shown rows, 10 of them in view and yTop at 10, the fractions are 0.25 and 0.5. An
    // empty tree reports 0 and 1, as if all of it were in view.
    int total = SzuTree::ShownRows(&s->root->node);
    if (total <= 0) {
        f[0] = 0.0;
        f[1] = 1.0;
        return;
    }
    f[0] = static_cast<double>(s->yTop) / total;
    f[1] = std::min(1.0, static_cast<double>(s->yTop + s->geo.shownRows) / total);
}

void XFractions(TreeState *s, double f[2]) {
    int total = ContentWidth(s);
    if (total <= 0) {
        f[0] = 0.0;
        f[1] = 1.0;
        return;
    }
    f[0] = static_cast<double>(s->xOffset) / total;
    f[1] = std::min(1.0, static_cast<double>(s->xOffset + s->geo.area.width) / total);
}

// ScrollNotify --
//   Idle time: the scroll commands hear the view when it changed.
void ScrollNotify(ClientData clientData) {
    Treeview *tv = AsTree(clientData);
    TreeState *s = tv->tree.state;
    // Cleared before the commands run, so that a change made by one of them can schedule another
    // report.
    s->scrollPending = false;
    if (tv->core.flags & SZU_WIDGET_DESTROYED) return;
    TreeUpdateGeometry(tv);
    double x[2], y[2];
    XFractions(s, x);
    YFractions(s, y);
    // A scroll command is a script and may destroy the widget; the record has to outlast it for
    // the flag test between the two commands.
    ZuPreserved keep(tv);
    Tcl_Interp *interp = tv->core.interp;
    // The same view gives exactly the same doubles, so a plain comparison will do, and a command
    // that leads back to the same view is not called again.
    if ((x[0] != s->lastX[0] || x[1] != s->lastX[1]) && NonEmpty(tv->tree.xScrollCmdObj)) {
        s->lastX[0] = x[0];
        s->lastX[1] = x[1];
        Tcl_Obj *cmd = tv->tree.xScrollCmdObj;
        // The script may set a new -xscrollcommand, which would release this object while it is
        // still being run.
        Tcl_IncrRefCount(cmd);
        ZuWidgetScrollCommand(interp, Tcl_GetString(cmd), x[0], x[1],
                              "\n    (horizontal scrolling command executed by treeview)");
        Tcl_DecrRefCount(cmd);
    }
    // If the first command destroyed the widget, s may already be deleted, so the flag in the
    // preserved record is tested before s is used again.
    if (tv->core.flags & SZU_WIDGET_DESTROYED) return;
    if ((y[0] != s->lastY[0] || y[1] != s->lastY[1]) && NonEmpty(tv->tree.yScrollCmdObj)) {
        s->lastY[0] = y[0];
        s->lastY[1] = y[1];
        Tcl_Obj *cmd = tv->tree.yScrollCmdObj;
        Tcl_IncrRefCount(cmd);
        ZuWidgetScrollCommand(interp, Tcl_GetString(cmd), y[0], y[1],
                              "\n    (vertical scrolling command executed by treeview)");
        Tcl_DecrRefCount(cmd);
    }
}

// ScrollView --
//   The "xview" and "yview" subcommands: the fractions, or a new view.
int ScrollView(Treeview *tv, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], bool vertical) {
    TreeState *s = tv->tree.state;
    TreeUpdateGeometry(tv);
    if (objc == 2) {
        double f[2];
        if (vertical) {
            YFractions(s, f);
        } else {
            XFractions(s, f);
        }
        Tcl_Obj *pair[2] = {Tcl_NewDoubleObj(f[0]), Tcl_NewDoubleObj(f[1])};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, pair));
        return TCL_OK;
    }
    int *where = vertical ? &s->yTop : &s->xOffset;
    int total = vertical ? SzuTree::ShownRows(&s->root->node) : ContentWidth(s);
    int page = vertical ? std::max(1, s->geo.shownRows) : std::max(1, s->geo.area.width);
    int unit = vertical ? 1 : kXUnit;
    int index;
    // No interpreter is passed because failing to read a number is no error yet: the word is then
    // handed to Zu_GetScrollInfoObj, which reports what it cannot understand.
    if (objc == 3 && Tcl_GetIntFromObj(nullptr, objv[2], &index) == TCL_OK) {
        // "yview n" puts row n (or pixel n) first.
        *where = index;
    } else {
        double fraction;
        int count;
        switch (Zu_GetScrollInfoObj(interp, objc, objv, &fraction, &count)) {
        // Rounded to the nearest row or pixel: 0.33 of 40 rows is 13.2, which puts row 13 first.
        case ZU_SCROLL_MOVETO: *where = static_cast<int>(std::floor(fraction * total + 0.5)); break;
        case ZU_SCROLL_PAGES: *where += count * page; break;
        case ZU_SCROLL_UNITS: *where += count * unit; break;
        // The view is left as it was.
        default: return TCL_ERROR;
        }
    }
    // This is what makes any number acceptable: "yview -5" ends at row 0, and a page past the end
    // stops at the last full view.
    ClampView(s);
    TreeChanged(tv);
    return TCL_OK;
}

// ------------------------------------------------------------------
// Tag bindings.
// ------------------------------------------------------------------

// ItemEventProc --
//   Key events go to the focus item's tags, mouse events to those of the
//   item under the pointer. A new size stretches the columns at once.
void ItemEventProc(ClientData clientData, XEvent *eventPtr) {
    Treeview *tv = AsTree(clientData);
    TreeState *s = tv->tree.state;
    if ((tv->core.flags & SZU_WIDGET_DESTROYED) || s == nullptr) return;
    if (eventPtr->type == ConfigureNotify) {
        // Done for every new size, before the test for bindings, since the columns must stretch in
        // a widget that has none.
        TreeUpdateGeometry(tv);
        return;
    }
    if (s->bindings == nullptr) return;
    TreeItem *item = nullptr;
    switch (eventPtr->type) {
    case KeyPress:
    case KeyRelease: item = s->focus; break;
    case ButtonPress:
    case ButtonRelease:
        // The mapping from y to an item depends on the row height, the first row and the headings,
        // any of which may have changed since the last redraw.
        TreeUpdateGeometry(tv);
        item = TreeItemAtY(tv, eventPtr->xbutton.y);
        break;
    case MotionNotify:
        TreeUpdateGeometry(tv);
        item = TreeItemAtY(tv, eventPtr->xmotion.y);
        break;
    default: return;
    }
    // Events outside the rows, and key events with no focus item, end here.
    if (item == nullptr || item->tagsObj == nullptr) return;
    int n;
    Tcl_Obj **names;
    if (Tcl_ListObjGetElements(nullptr, item->tagsObj, &n, &names) != TCL_OK || n == 0) return;
    // Zu_BindEvent takes the tags as an array of ClientData in the order of the item's tag list,
    // which is why the const of the uids is cast away.
    std::vector<ClientData> uids;
    for (int i = 0; i < n; i++) {
        uids.push_back(const_cast<char *>(Zu_GetUid(Tcl_GetString(names[i]))));
    }
    // A binding's script may destroy the widget, so the record is held until the bindings have
    // run.
    ZuPreserved keep(tv);
    Zu_BindEvent(s->bindings, eventPtr, tv->core.zuwin, static_cast<int>(uids.size()), uids.data());
}

// The widget command's subcommands.
const Szu_Ensemble treeviewCommands[] = {
    {"bbox", TreeBboxCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"children", TreeChildrenCommand, nullptr},
    {"column", TreeColumnCommand, nullptr},
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"delete", TreeDeleteCommand, nullptr},
    {"detach", TreeDetachCommand, nullptr},
    {"drag", TreeDragCommand, nullptr},
    {"exists", TreeExistsCommand, nullptr},
    {"focus", TreeFocusCommand, nullptr},
    {"heading", TreeHeadingCommand, nullptr},
    {"identify", TreeIdentifyCommand, nullptr},
    {"index", TreeIndexCommand, nullptr},
    {"insert", TreeInsertCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"item", TreeItemCommand, nullptr},
    {"move", TreeMoveCommand, nullptr},
    {"next", TreeNextCommand, nullptr},
    {"parent", TreeParentCommand, nullptr},
    {"prev", TreePrevCommand, nullptr},
    {"see", TreeSeeCommand, nullptr},
    {"selection", TreeSelectionCommand, nullptr},
    {"set", TreeSetCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {"tag", TreeTagCommand, nullptr},
    {"xview", TreeXviewCommand, nullptr},
    {"yview", TreeYviewCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

// The widget core works through this record: it gives the size of the record to allocate, the
// options, the subcommands and the hooks above.
WidgetSpec treeviewWidgetSpec = {
    "STreeview",        sizeof(Treeview), treeviewOptionSpecs, treeviewCommands,
    TreeviewInitialize, TreeviewCleanup,  TreeviewConfigure,   SzuNullPostConfigure,
    TreeviewGetLayout,  TreeviewSize,     TreeviewDoLayout,    TreeviewDisplay,
};

}  // namespace

// ------------------------------------------------------------------
// Services of the other treeview files.
// ------------------------------------------------------------------

TreeItem *TreeLookup(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *idObj) {
    const char *id = Tcl_GetString(idObj);
    if (TreeItem *item = tv->tree.state->items.Find(id)) return item;
    ZuError(interp, {"SZU", "LOOKUP", "ITEM", id}, "item \"%s\" doesn't exist", id);
    return nullptr;
}

// Stops at the first id that is unknown. The items found before it are already in out, so a caller
// must not use the list after a false return. Duplicate ids are kept.
bool TreeItemList(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *listObj,
                  std::vector<TreeItem *> &out) {
    int n;
    Tcl_Obj **ids;
    if (Tcl_ListObjGetElements(interp, listObj, &n, &ids) != TCL_OK) return false;
    for (int i = 0; i < n; i++) {
        TreeItem *item = TreeLookup(interp, tv, ids[i]);
        if (item == nullptr) return false;
        out.push_back(item);
    }
    return true;
}

// The open state lives in three places, the tree node, item->open and the -open option value, and
// this is what keeps them in step. Change it through here rather than by setting one of them.
void TreeSetOpen(Treeview *tv, TreeItem *item, bool open) {
    if (item == tv->tree.state->root) open = true;
    SzuTree::SetOpen(&item->node, open);
    item->open = open;
    // The option value is replaced only when it means something else, so a user's "yes" stays
    // "yes" on an open item. Passing !open as the fallback makes an unreadable value count as
    // different, so it is replaced too.
    if (item->openObj == nullptr || SzuBooleanValue(item->openObj, !open) != open) {
        Tcl_Obj *v = Tcl_NewBooleanObj(open);
        Tcl_IncrRefCount(v);
        if (item->openObj) Tcl_DecrRefCount(item->openObj);
        item->openObj = v;
    }
}

// Brings s->geo, the column widths and the scroll offsets up to date. Heights are measured only
// after something has cleared s->measured; the placing is redone on every call. Code that turns
// coordinates into rows or columns should call this first.
void TreeUpdateGeometry(Treeview *tv) {
    TreeState *s = tv->tree.state;
    Szu_Layout layout = tv->core.layout;
    TreeGeometry &g = s->geo;
    if (layout == nullptr || s->rowLayout == nullptr) {
        g = TreeGeometry{};
        // A row height of 1 keeps the divisions by rowHeight valid while there is no layout.
        g.rowHeight = 1;
        return;
    }
    Zu_Window zuwin = tv->core.zuwin;
    if (!s->measured) {
        s->measured = true;
        Tcl_Obj *o = Szu_QueryOption(layout, "-rowheight", 0);
        g.rowHeight = o ? SzuPixelsValue(zuwin, o, 0) : 0;
        // Reached when the style gives no -rowheight or one that is not positive.
        if (g.rowHeight <= 0) {
            // Tall enough for a line of text in the item and cell fonts.
            s->display0 = TreeDisplay{};
            Tcl_Obj *sample = Tcl_NewStringObj("Xg", -1);
            Tcl_IncrRefCount(sample);
            s->display0.textObj = sample;
            int w, h1, h2;
            Szu_LayoutSize(s->itemLayout, 0, &w, &h1);
            Szu_LayoutSize(s->cellLayout, 0, &w, &h2);
            g.rowHeight = std::max(h1, h2);
            // The sample is borrowed by the record, so the record is cleared before the reference
            // is dropped.
            s->display0 = TreeDisplay{};
            Tcl_DecrRefCount(sample);
        }
        g.rowHeight = std::clamp(g.rowHeight, 1, 32767);
        o = Szu_QueryOption(layout, "-indent", 0);
        g.indent = std::clamp(o ? SzuPixelsValue(zuwin, o, 20) : 20, 0, 32767);
        // The tallest heading sets the height of them all: headings that need 18, 30 and 22 pixels
        // give a bar of 30.
        g.headingHeight = 0;
        if (s->showHeadings) {
            for (TreeColumn *c : s->shown) {
                s->display0 = TreeDisplay{};
                s->display0.textObj = c->headingTextObj;
                if (NonEmpty(c->headingImageObj)) s->display0.imageObj = c->headingImageObj;
                TreeShowImage(tv, s->display0.imageObj);
                int w, h;
                Szu_LayoutSize(s->headingLayout, c->headingState, &w, &h);
                g.headingHeight = std::max(g.headingHeight, h);
            }
            // With no columns there is still a heading bar, as high as a heading without text or
            // image.
            if (s->shown.empty()) {
                s->display0 = TreeDisplay{};
                int w;
                Szu_LayoutSize(s->headingLayout, 0, &w, &g.headingHeight);
            }
            s->display0 = TreeDisplay{};
        }
    }
    // Before it has a size of its own, the window is as big as it asks.
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    bool sized = width > 1 || height > 1;
    if (!sized) {
        width = Zu_ReqWidth(zuwin);
        height = Zu_ReqHeight(zuwin);
    }
    Szu_PlaceLayout(layout, tv->core.state, Szu_MakeBox(0, 0, width, height));
    // The name matches the Treeview.treearea element of the layout; the area is what that element
    // has left inside the border and padding.
    g.area = Szu_ClientRegion(layout, "treearea");
    g.area.height = std::max(g.area.height, 0);
    g.area.width = std::max(g.area.width, 0);
    g.headingHeight = s->showHeadings ? g.headingHeight : 0;
    g.rowsTop = g.area.y + g.headingHeight;
    // Only whole rows count: an area of 200 with headings of 20 and rows of 18 holds 180 / 18 =
    // 10. Headings taller than the area would give a negative count, hence the 0.
    g.shownRows = std::max(0, (g.area.y + g.area.height - g.rowsTop) / g.rowHeight);
    // Columns stretch only to a real window size, not to the size the widget merely asked for.
    if (sized) TreeStretchColumns(tv, g.area.width);
    // Has to come last, as it needs both the new row count and the stretched column widths.
    ClampView(s);
}

// Redraws and reports the view, but does not measure again. A change that can affect the row or
// heading height must also clear s->measured.
void TreeChanged(Treeview *tv) {
    if (tv->core.flags & SZU_WIDGET_DESTROYED) return;
    SzuRedisplayWidget(&tv->core);
    ScheduleScrollNotify(tv);
}

void TreeSee(Treeview *tv, TreeItem *item) {
    TreeState *s = tv->tree.state;
    // Opens the item's ancestors, not the item itself; a row exists only when everything above it
    // is open.
    for (SzuTreeNode *p = item->node.parent; p; p = p->parent) {
        if (!p->open) TreeSetOpen(tv, ItemOf(p), true);
    }
    TreeUpdateGeometry(tv);
    int row = SzuTree::RowOf(&s->root->node, &item->node);
    // An item without a row, such as one detached from the tree, cannot be scrolled to.
    if (row < 0) return;
    if (row < s->yTop) {
        s->yTop = row;
    } else if (row >= s->yTop + std::max(s->geo.shownRows, 1)) {
        // Scrolls just far enough to make the item the last whole row: with 10 rows in view from
        // row 0, seeing row 14 sets yTop to 5, which shows rows 5 to 14.
        s->yTop = row - std::max(s->geo.shownRows, 1) + 1;
    }
    ClampView(s);
    TreeChanged(tv);
}

// The left edge in window coordinates, which lies left of the area for columns scrolled off that
// way. An index equal to the number of shown columns gives the right edge of the last one.
int TreeColumnX(Treeview *tv, size_t shownIndex) {
    TreeState *s = tv->tree.state;
    long x = s->geo.area.x - s->xOffset;
    for (size_t i = 0; i < shownIndex && i < s->shown.size(); i++) x += s->shown[i]->width;
    return static_cast<int>(std::clamp(x, static_cast<long>(INT_MIN), static_cast<long>(INT_MAX)));
}

// Returns a position in s->shown, or -1 beside the columns; leftPtr is set only on a hit. It adds
// up widths as TreeColumnX does, so what is hit matches what is drawn. Each column owns its left
// edge but not its right one.
int TreeColumnAt(Treeview *tv, int x, int *leftPtr) {
    TreeState *s = tv->tree.state;
    long left = s->geo.area.x - s->xOffset;
    for (size_t i = 0; i < s->shown.size(); i++) {
        long right = left + s->shown[i]->width;
        if (x >= left && x < right) {
            if (leftPtr) *leftPtr = static_cast<int>(left);
            return static_cast<int>(i);
        }
        left = right;
    }
    return -1;
}

TreeItem *TreeItemAtY(Treeview *tv, int y) {
    TreeState *s = tv->tree.state;
    const TreeGeometry &g = s->geo;
    if (y < g.rowsTop || y >= g.area.y + g.area.height) return nullptr;
    // With rowsTop at 20, rows of 18 and yTop at 5, y = 60 falls in the third row in view, (60 -
    // 20) / 18 = 2, which is row 7.
    int row = s->yTop + (y - g.rowsTop) / g.rowHeight;
    return ItemOf(SzuTree::AtRow(&s->root->node, row));
}

// TreeSelect sends no event, so a command that changes many items calls this once when it is done.
void TreeSelectionChanged(Treeview *tv) {
    SzuSendVirtualEvent(tv->core.zuwin, "TreeviewSelect");
    TreeChanged(tv);
}

// Keeps item->selected and the selection set in agreement, so both must be changed only here. The
// root cannot be selected, and setting the state an item already has does nothing.
void TreeSelect(Treeview *tv, TreeItem *item, bool selected) {
    if (item->selected == selected || item == tv->tree.state->root) return;
    item->selected = selected;
    if (selected) {
        tv->tree.state->selection.insert(item);
    } else {
        tv->tree.state->selection.erase(item);
    }
}

// The id is stored right behind the struct in the same block, so it is freed with the item and
// cannot be changed in place. No constructor runs: the fields start as zero bytes, which the code
// reads as null or false, so a field that needs construction must not be added. The hash must be
// the one of this id.
TreeItem *TreeAllocItem(const char *id, unsigned int hash) {
    size_t length = strlen(id);
    auto *item = reinterpret_cast<TreeItem *>(
        Tcl_Alloc(static_cast<unsigned>(sizeof(TreeItem) + length + 1)));
    memset(item, 0, sizeof *item);
    char *copy = reinterpret_cast<char *>(item + 1);
    memcpy(copy, id, length + 1);
    item->id = copy;
    item->hash = hash;
    return item;
}

// Frees this one item and leaves the tree links alone, so the item must be unlinked already and
// its children dealt with by the caller.
void TreeFreeItem(Treeview *tv, TreeItem *item) {
    TreeState *s = tv->tree.state;
    TreeSelect(tv, item, false);
    if (s->focus == item) s->focus = nullptr;
    TreeUntagItem(tv, item);
    // The table has to let go of the item before the block is freed, since the id it is found by
    // lies inside that block.
    s->items.Remove(item, item->hash);
    Zu_FreeConfigOptions(item, s->itemTable, nullptr);
    Tcl_Free(reinterpret_cast<char *>(item));
}

// Takes an item and what is below it out of the tree without freeing anything. True means the
// selection lost items; no event is sent here, so the caller can send one for a whole batch.
bool TreeUnlinkItem(Treeview *tv, TreeItem *item) {
    TreeState *s = tv->tree.state;
    const SzuTreeNode *n = &item->node;
    bool changed = false;
    if (!s->selection.empty()) {
        // The items are gathered first because TreeSelect erases from the very set being walked.
        std::vector<TreeItem *> below;
        for (TreeItem *sel : s->selection) {
            if (SzuTree::IsAncestor(n, &sel->node)) below.push_back(sel);
        }
        for (TreeItem *sel : below) TreeSelect(tv, sel, false);
        changed = !below.empty();
    }
    if (s->focus && SzuTree::IsAncestor(n, &s->focus->node)) s->focus = nullptr;
    SzuTree::Unlink(&item->node);
    return changed;
}

// Finds the element under a point by filling the record and placing the sublayout just as DrawRow
// and DrawHeadings do, but in window coordinates, as nothing is drawn. A change to how cells are
// placed there must be made here too. It trusts the current geometry, so callers update that
// first.
const char *TreeIdentifyElement(Treeview *tv, int x, int y) {
    TreeState *s = tv->tree.state;
    const TreeGeometry &g = s->geo;
    if (!Szu_BoxContains(g.area, x, y)) return nullptr;
    int left;
    int i = TreeColumnAt(tv, x, &left);
    Szu_Layout layout;
    Szu_State state = tv->core.state & kInherited;
    Szu_Box box;
    if (y < g.rowsTop) {
        // The empty bar past the last heading belongs to no column and gives no element.
        if (i < 0) return nullptr;
        TreeColumn *c = s->shown[static_cast<size_t>(i)];
        s->display0 = TreeDisplay{};
        s->display0.textObj = c->headingTextObj;
        if (NonEmpty(c->headingImageObj)) s->display0.imageObj = c->headingImageObj;
        s->display0.anchorObj = c->headingAnchorObj;
        layout = s->headingLayout;
        state |= c->headingState;
        box = Szu_MakeBox(left, g.area.y, c->width, g.headingHeight);
    } else {
        TreeItem *item = TreeItemAtY(tv, y);
        if (item == nullptr) return nullptr;
        // The integer division snaps y to the top of its row: with rowsTop at 20 and rows of 18, y
        // = 60 gives 20 + 2 * 18 = 56.
        int top = g.rowsTop + (y - g.rowsTop) / g.rowHeight * g.rowHeight;
        state = ItemState(tv, item);
        // Right of the last column only the row's background is there to be hit.
        if (i < 0) {
            s->display0 = TreeDisplay{};
            layout = s->rowLayout;
            box = Szu_MakeBox(g.area.x, top, g.area.width, g.rowHeight);
        } else {
            TreeColumn *c = s->shown[static_cast<size_t>(i)];
            box = Szu_MakeBox(left, top, c->width, g.rowHeight);
            if (c == &s->treeColumn) {
                FillItemDisplay(tv, item);
                layout = s->itemLayout;
                // The box is indented as when drawing, so a point in the indent lies outside the
                // item's elements.
                box = ItemBox(tv, item, box);
            } else {
                FillCellDisplay(tv, item, c);
                layout = s->cellLayout;
            }
        }
    }
    Szu_PlaceLayout(layout, state, box);
    Szu_Element node = Szu_IdentifyElement(layout, x, y);
    s->display0 = TreeDisplay{};
    return node ? Szu_ElementName(node) : nullptr;
}

// A plain number is taken as pixels here, while "units" move by kXUnit pixels each.
int TreeXviewCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ScrollView(AsTree(recordPtr), interp, objc, objv, false);
}

int TreeYviewCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ScrollView(AsTree(recordPtr), interp, objc, objv, true);
}

// ------------------------------------------------------------------
// Layouts of the default theme and start-up.
// ------------------------------------------------------------------

namespace {

constexpr unsigned ALL = SZU_FILL_BOTH;

// The names Row, Item, Cell and Heading answer to the suffixes in TreeviewGetLayout, and treearea
// to the region TreeUpdateGeometry asks for, so they must change together. Nodes are packed in the
// order given: an item has its indicator, then its image, then its text, with the focus ring
// around the text alone; a heading's image takes the right end before the text fills the rest.
SZU_LAYOUT_TABLE(treeviewLayouts)
SZU_LAYOUT_NAMED("STreeview")
SZU_GROUP("Treeview.field", ALL | SZU_BORDER,
          SZU_GROUP("Treeview.padding", ALL, SZU_NODE("Treeview.treearea", ALL)))
SZU_LAYOUT_NAMED("Row")
SZU_NODE("Treeitem.row", ALL)
SZU_LAYOUT_NAMED("Item")
SZU_GROUP("Treeitem.padding", ALL,
          SZU_NODE("Treeitem.indicator", SZU_PACK_LEFT) SZU_NODE("Treeitem.image", SZU_PACK_LEFT)
              SZU_GROUP("Treeitem.focus", SZU_PACK_LEFT, SZU_NODE("Treeitem.text", SZU_PACK_LEFT)))
SZU_LAYOUT_NAMED("Cell")
SZU_GROUP("Treedata.padding", ALL, SZU_NODE("Treedata.text", ALL))
SZU_LAYOUT_NAMED("Heading")
SZU_GROUP("Treeheading.cell", ALL,
          SZU_GROUP("Treeheading.border", ALL,
                    SZU_GROUP("Treeheading.padding", ALL,
                              SZU_NODE("Treeheading.image", SZU_PACK_RIGHT)
                                  SZU_NODE("Treeheading.text", SZU_FILL_X))))
SZU_LAYOUT_TABLE_END

}  // namespace

// The layouts and elements are registered before the command exists, so that the first widget made
// finds them. The command keeps a pointer to the spec, which is why that is a static object.
void SzuTreeview_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), treeviewLayouts);
    SzuTreeElements_Init(interp);
    Tcl_CreateObjCommand(interp, "::szu::treeview", SzuWidgetConstructorObjCmd, &treeviewWidgetSpec,
                         nullptr);
}
