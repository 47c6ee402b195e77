// listboxInt.h -- the listbox widget: the record shared by listbox.cc
// (options, configure, geometry, display, events, the list variable and
// PRIMARY export) and listboxCmd.cc (the widget command: editing the list,
// the selection, the item options and scrolling).

#ifndef ZU_LISTBOX_INT_H
#define ZU_LISTBOX_INT_H

#include "zuInt.h"

// Listbox.flags.
enum : int {
    LB_UPDATE_V_SCROLLBAR = 0x2,  // the vertical scroll command is due
    LB_UPDATE_H_SCROLLBAR = 0x4,  // the horizontal one is
    LB_GOT_FOCUS = 0x8,
    LB_MAXWIDTH_IS_STALE = 0x10,  // maxWidth must be measured again
    LB_GOT_SELECTION = 0x40,      // the widget owns PRIMARY
};

enum { LB_STATE_DISABLED = 0, LB_STATE_NORMAL = 1 };
enum { ACTIVE_STYLE_DOTBOX = 0, ACTIVE_STYLE_NONE = 1, ACTIVE_STYLE_UNDERLINE = 2 };

// Per-item options, made on the item's first itemconfigure or itemcget.
struct ItemAttr {
    Zu_3DBorder border;
    Zu_3DBorder selBorder;
    XColor *fgColor;
    XColor *selFgColor;
};

struct Listbox {
    ZuWidgetCore core;
    Zu_OptionTable itemAttrOptionTable;
    char *listVarName;
    Tcl_Obj *listObj;
    int nElements;
    Tcl_HashTable *selection;      // index -> nothing: the selected indices
    Tcl_HashTable *itemAttrTable;  // index -> ItemAttr
    Zu_3DBorder normalBorder;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    Zu_Font zufont;
    XColor *fgColorPtr;
    XColor *dfgColorPtr;
    GC textGC;
    Zu_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    GC selTextGC;
    int width;
    int height;
    int lineHeight;
    int topIndex;
    int fullLines;
    int partialLine;
    int setGrid;
    int maxWidth;
    int xScrollUnit;
    int xOffset;
    char *selectMode;
    int numSelected;
    int selectAnchor;
    int exportSelection;
    int active;
    int activeStyle;
    int scanMarkX, scanMarkY;
    int scanMarkXOffset, scanMarkYIndex;
    Cursor cursor;
    char *takeFocus;
    char *yScrollCmd;
    char *xScrollCmd;
    int state;
    Pixmap gray;
    int flags;

    // Kept beside the options they came from (see doc/internals.md).
    char *tracedVarName;  // the list variable the trace is on
    int appliedExport;    // -exportselection as the last configure left it
    int gridSet;          // a grid is registered with the window manager
};
ZU_WIDGET_RECORD(Listbox);

// Hash keys of the selection and attribute tables.
inline const char *IndexKey(int index) {
    return reinterpret_cast<const char *>(static_cast<intptr_t>(index));
}
inline int KeyIndex(Tcl_HashTable *table, Tcl_HashEntry *entryPtr) {
    return static_cast<int>(reinterpret_cast<intptr_t>(Tcl_GetHashKey(table, entryPtr)));
}

// listbox.cc
void ListboxComputeGeometry(Listbox *lbPtr, int fontChanged, int maxIsStale, int updateGrid);
void ListboxRedraw(Listbox *lbPtr);
void ListboxClaimSelection(Listbox *lbPtr);
// Stores the list into the list variable, if there is one.
int ListboxStoreList(Listbox *lbPtr);
// Drops the selection and attribute entries of the indices in [first, last].
void ListboxDropEntries(Listbox *lbPtr, int first, int last, bool *wasWidestPtr);
void FreeItemAttr(Listbox *lbPtr, ItemAttr *attrPtr);
void MigrateHashEntries(Tcl_HashTable *table, int first, int last, int offset);
int ElementWidth(Listbox *lbPtr, int index);

// listboxCmd.cc
extern const ZuWidgetCommand listboxCommands[];
void ChangeListboxView(Listbox *lbPtr, long long index);
void ChangeListboxOffset(Listbox *lbPtr, long long offset);
void ListboxSelect(Listbox *lbPtr, int first, int last, int select);

#endif  // ZU_LISTBOX_INT_H
