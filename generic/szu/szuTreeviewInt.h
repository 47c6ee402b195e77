// szuTreeviewInt.h -- the themed treeview's records and the calls between
// its files: szuTreeview.cc (the widget, its geometry and drawing),
// szuTreeItems.cc (the item subcommands) and szuTreeColumns.cc (columns,
// headings and tags).
//
// Items live in the tree of szuTreeModel.h, found by id through a hash
// table. Columns and tags are few and plain records with option tables.
// Drawing binds a scratch display record, filled per row and cell from
// the item, its tags and its column, to the theme's sublayouts "Row",
// "Item", "Cell" and "Heading".

#ifndef SZU_TREEVIEW_INT_H
#define SZU_TREEVIEW_INT_H

#include "szu/szuInt.h"
#include "szu/szuIdTable.h"
#include "szu/szuTreeModel.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// State bits an item's elements see beyond the widget's own.
constexpr Szu_State SZU_TREE_OPEN = SZU_STATE_USER1;  // the item shows its children
constexpr Szu_State SZU_TREE_LEAF = SZU_STATE_USER2;  // the item has no children

struct TreeItem {
    SzuTreeNode node;   // first, so that nodes and items convert
    const char *id;     // kept just after the record
    unsigned int hash;  // of the id, in the widget's id table
    // Options (the item option table).
    Tcl_Obj *textObj;
    Tcl_Obj *imageObj;
    Tcl_Obj *valuesObj;
    Tcl_Obj *openObj;
    Tcl_Obj *tagsObj;
    int open;  // -open as the option table converted it
    bool selected;
};

inline TreeItem *ItemOf(SzuTreeNode *n) { return reinterpret_cast<TreeItem *>(n); }
inline const char *ItemId(const TreeItem *item) { return item->id; }

struct TreeColumn {
    // Column options.
    Tcl_Obj *idObj;
    Tcl_Obj *anchorObj;
    Tcl_Obj *minWidthObj;
    Tcl_Obj *stretchObj;
    Tcl_Obj *widthObj;
    int width;     // as shown: stretched to the room there is
    int reqWidth;  // as set by -width or a drag: what the widget asks room for
    int minWidth;
    int stretch;
    // Heading options.
    Tcl_Obj *headingTextObj;
    Tcl_Obj *headingImageObj;
    Tcl_Obj *headingAnchorObj;
    Tcl_Obj *headingCommandObj;
    Szu_State headingState;
    int index;  // in -columns; -1 for the tree column
};

struct TreeTag {
    Tcl_Obj *foregroundObj;
    Tcl_Obj *backgroundObj;
    Tcl_Obj *fontObj;
    Tcl_Obj *imageObj;
    Zu_Uid name;
};

// What the elements of one row or cell read (the display option table).
struct TreeDisplay {
    Tcl_Obj *textObj;
    Tcl_Obj *imageObj;
    Tcl_Obj *anchorObj;
    Tcl_Obj *backgroundObj;  // -rowbackground
    Tcl_Obj *foregroundObj;
    Tcl_Obj *fontObj;
};

// Where things are, from the last placement.
struct TreeGeometry {
    Szu_Box area;       // the tree area (inside the field and padding)
    int headingHeight;  // 0 when headings are not shown
    int rowHeight;
    int indent;
    int rowsTop;    // y of the first row, in the window
    int shownRows;  // rows that fit in full
};

struct TreeState;  // the widget's C++ side (szuTreeview.cc)

// An image value the widget shows, held with a change callback
// (szuTreeImages.cc).
struct TreeHeldImage {
    Szu_ImageSpec *spec = nullptr;
    unsigned long pass = 0;  // the last draw or measure that showed it
};

struct TreeviewPart {
    // Widget options.
    Tcl_Obj *columnsObj;
    Tcl_Obj *displayColumnsObj;
    Tcl_Obj *showObj;
    Tcl_Obj *selectModeObj;
    Tcl_Obj *heightObj;
    Tcl_Obj *paddingObj;
    Tcl_Obj *xScrollCmdObj;
    Tcl_Obj *yScrollCmdObj;
    Tcl_Obj *stripedObj;
    int striped;  // every other row shows the style's -stripedbackground
    TreeState *state;
};

struct Treeview {
    WidgetCore core;
    TreeviewPart tree;
};

// The widget's own data, kept apart from the plain record.
struct TreeState {
    SzuIdTable<TreeItem> items;  // id -> TreeItem
    TreeItem *root;
    TreeItem defaults;  // the default item options, which new items share
    TreeItem *focus;
    Zu_OptionTable itemTable;
    Zu_OptionTable columnTable;
    Zu_OptionTable headingTable;
    Zu_OptionTable tagTable;
    Zu_OptionTable displayTable;
    unsigned long nextId;  // for ids made up by insert

    TreeColumn treeColumn;              // "#0"
    std::vector<TreeColumn *> columns;  // -columns, in order
    std::vector<TreeColumn *> shown;  // drawn left to right: #0 (when shown), then -displaycolumns
    std::vector<TreeColumn *> display;  // -displaycolumns ("#1" is display[0])
    bool showTree;
    bool showHeadings;

    Tcl_HashTable tags;  // name -> TreeTag
    // The items that carry each tag name (whether or not the tag has
    // options), so that what acts on a tag's items never walks them all.
    std::unordered_map<Zu_Uid, std::unordered_set<TreeItem *>> tagged;
    Zu_BindingTable bindings;

    Szu_Layout rowLayout;
    Szu_Layout itemLayout;
    Szu_Layout cellLayout;
    Szu_Layout headingLayout;
    TreeDisplay display0;  // the scratch record the sublayouts read

    TreeGeometry geo;
    int yTop;                   // first row shown
    int xOffset;                // pixels scrolled off on the left
    double lastX[2], lastY[2];  // fractions last reported to the scroll commands
    bool scrollPending;
    Pixmap area;  // the tree area is drawn here, so that nothing spills outside it
    int areaWidth, areaHeight;
    bool measured;  // rowHeight, indent and headingHeight are up to date
    std::unordered_set<TreeItem *> selection;
    // The images shown, by the text of their image value.
    std::unordered_map<std::string, TreeHeldImage> images;
    unsigned long imagePass = 0;
};

// ---- szuTreeview.cc ------------------------------------------------

// TreeLookup --
//   The item of an id, or NULL with the error "item %s doesn't exist".
TreeItem *TreeLookup(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *idObj);
// TreeItemList --
//   The items of a list of ids (each must exist).
bool TreeItemList(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *listObj, std::vector<TreeItem *> &out);
// TreeSetOpen --
//   Opens or closes an item, keeping its -open option in line.
void TreeSetOpen(Treeview *tv, TreeItem *item, bool open);
// TreeUpdateGeometry --
//   Places the layout in the window (or its requested size before it has
//   one) and works out rows and headings: geo is valid afterwards.
void TreeUpdateGeometry(Treeview *tv);
// Redraw and tell the scroll commands at idle time.
void TreeChanged(Treeview *tv);
// TreeSee --
//   Opens the ancestors of item and scrolls its row into view.
void TreeSee(Treeview *tv, TreeItem *item);
// The left edge of a shown column in the window, after scrolling.
int TreeColumnX(Treeview *tv, size_t shownIndex);
// The column shown at window x, or -1; *leftPtr gets its left edge.
int TreeColumnAt(Treeview *tv, int x, int *leftPtr);
// The item on the row at window y, or NULL.
TreeItem *TreeItemAtY(Treeview *tv, int y);
// Sends <<TreeviewSelect>>.
void TreeSelectionChanged(Treeview *tv);
// Sets an item's selected flag, counting.
void TreeSelect(Treeview *tv, TreeItem *item, bool selected);
// TreeAllocItem --
//   A zeroed item record with room for its id, which it holds.
TreeItem *TreeAllocItem(const char *id, unsigned int hash);
// FreeItem --
//   Releases an item that is no longer in the tree; the focus and the
//   selection forget it.
void TreeFreeItem(Treeview *tv, TreeItem *item);
// TreeUnlinkItem --
//   Takes an item out of the tree; the focus and the selection forget
//   it and what is below it. Returns whether the selection changed.
bool TreeUnlinkItem(Treeview *tv, TreeItem *item);
// The element under a point of the row or heading, or NULL.
const char *TreeIdentifyElement(Treeview *tv, int x, int y);

// The treeview's elements in every built-in theme (szuTreeElements.cc).
void SzuTreeElements_Init(Tcl_Interp *interp);

// ---- szuTreeImages.cc ---------------------------------------------

// TreeShowImage --
//   The widget shows (or measures) an image value in this pass:
//   it holds the images, hearing of their changes. NULL or "" shows none.
void TreeShowImage(Treeview *tv, Tcl_Obj *imageObj);
// A draw starts a pass; at its end the images it did not show are let go.
void TreeBeginImagePass(Treeview *tv);
void TreeEndImagePass(Treeview *tv);
// The widget is going: every image is let go.
void TreeFreeImages(Treeview *tv);

// ---- szuTreeItems.cc ----------------------------------------------

Szu_EnsembleCommand TreeInsertCommand;
Szu_EnsembleCommand TreeDeleteCommand;
Szu_EnsembleCommand TreeDetachCommand;
Szu_EnsembleCommand TreeMoveCommand;
Szu_EnsembleCommand TreeItemCommand;
Szu_EnsembleCommand TreeChildrenCommand;
Szu_EnsembleCommand TreeParentCommand;
Szu_EnsembleCommand TreeNextCommand;
Szu_EnsembleCommand TreePrevCommand;
Szu_EnsembleCommand TreeIndexCommand;
Szu_EnsembleCommand TreeExistsCommand;
Szu_EnsembleCommand TreeSeeCommand;
Szu_EnsembleCommand TreeFocusCommand;
Szu_EnsembleCommand TreeSelectionCommand;
Szu_EnsembleCommand TreeSetCommand;
Szu_EnsembleCommand TreeBboxCommand;
Szu_EnsembleCommand TreeIdentifyCommand;
Szu_EnsembleCommand TreeXviewCommand;
Szu_EnsembleCommand TreeYviewCommand;

extern const Zu_OptionSpec szuTreeItemOptionSpecs[];

// ---- szuTreeColumns.cc --------------------------------------------

Szu_EnsembleCommand TreeColumnCommand;
Szu_EnsembleCommand TreeHeadingCommand;
Szu_EnsembleCommand TreeDragCommand;
Szu_EnsembleCommand TreeTagCommand;

extern const Zu_OptionSpec szuTreeColumnOptionSpecs[];
extern const Zu_OptionSpec szuTreeHeadingOptionSpecs[];
extern const Zu_OptionSpec szuTreeTagOptionSpecs[];

// TreeGetColumn --
//   A column by name, index in -columns, "#n" (the nth display column) or
//   "#0" (the tree column); NULL with an error when there is none.
TreeColumn *TreeGetColumn(Tcl_Interp *interp, Treeview *tv, Tcl_Obj *objPtr);
// TreeConfigureColumns --
//   Applies -columns, -displaycolumns and -show after a configure; fails
//   without changing anything.
int TreeConfigureColumns(Tcl_Interp *interp, Treeview *tv, int mask);
void TreeInitColumn(Tcl_Interp *interp, Treeview *tv, TreeColumn *column, const char *id);
void TreeFreeColumn(Treeview *tv, TreeColumn *column);
// TreeStretchColumns --
//   Gives the room the tree area has beyond (or short of) the shown
//   columns' widths to (from) the stretchable ones.
void TreeStretchColumns(Treeview *tv, int available);
// The tag of a name, made on first use when create is set.
TreeTag *TreeGetTag(Treeview *tv, const char *name, bool create);
void TreeFreeTags(Treeview *tv);
// TreeTagsChanged --
//   An item's -tags changed from oldTags (NULL for a new item): the tags'
//   item sets follow.
void TreeTagsChanged(Treeview *tv, TreeItem *item, Tcl_Obj *oldTags);
// TreeUntagItem --
//   An item is going: no tag's item set keeps it.
void TreeUntagItem(Treeview *tv, TreeItem *item);

// Type masks of the widget options.
constexpr int TREE_COLUMNS_CHANGED = 0x100;
constexpr int TREE_DISPLAY_CHANGED = 0x200;
constexpr int TREE_SHOW_CHANGED = 0x400;
constexpr int TREE_SCROLL_CHANGED = 0x800;

#endif  // SZU_TREEVIEW_INT_H
