// listbox.cc -- the listbox widget on the widget base: options, configure,
// the geometry request, the display, events, the list variable and PRIMARY
// export. The widget command is in listboxCmd.cc.
//
// Only the visible rows are drawn, and only inserted items are measured:
// the widest element is measured again over the whole list only after a
// widest one was deleted, at the next display.

#include "widgets/listboxInt.h"

#include <cmath>

namespace {

// These bits reach ConfigureListbox in its mask. Options without a bit still take effect, because
// a successful configure rebuilds the GCs and the geometry whatever the mask holds; the bits just
// add the costly measuring and the grid update.
enum : int {
    OPT_FONT = 0x1,  // the font: every element is measured again
    OPT_GRID = 0x2,  // -setgrid, -width, -height
};

// The widget code compares the state and activeStyle fields with the LB_STATE_ and ACTIVE_STYLE_
// constants, so the order of the strings in both tables has to match the values of those
// constants.
const char *const lbStateStrings[] = {"disabled", "normal", nullptr};
const char *const activeStyleStrings[] = {"dotbox", "none", "underline", nullptr};

// Byte offsets into the two records, for the option tables below: L for the widget record, A for
// the options of one item.
#define L(field) ZU_OFFSET(Listbox, field)
#define A(field) ZU_OFFSET(ItemAttr, field)

const Zu_OptionSpec listboxOptSpec[] = {
    ZuOptStringTable("-activestyle", "activeStyle", "ActiveStyle", "dotbox", L(activeStyle),
                     activeStyleStrings),
    ZuOptBorder("-background", "background", "Background", "#ffffff", L(normalBorder))
        .Mono("#ffffff"),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", L(borderWidth)),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", L(cursor)).NullOk(),
    ZuOptColor("-disabledforeground", "disabledForeground", "DisabledForeground", "#a3a3a3",
               L(dfgColorPtr))
        .NullOk(),
    ZuOptBoolean("-exportselection", "exportSelection", "ExportSelection", "1", L(exportSelection)),
    ZuOptSynonym("-fg", "-foreground"),
    ZuOptFont("-font", "font", "Font", "ZuDefaultFont", L(zufont)).Mask(OPT_FONT),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", L(fgColorPtr)),
    ZuOptInt("-height", "height", "Height", "10", L(height)).Mask(OPT_GRID),
    ZuOptColor("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
               L(highlightBgColorPtr)),
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",
               L(highlightColorPtr)),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "1",
                L(highlightWidth)),
    ZuOptRelief("-relief", "relief", "Relief", "sunken", L(relief)),
    ZuOptBorder("-selectbackground", "selectBackground", "Foreground", "#c3c3c3", L(selBorder))
        .Mono("#000000"),
    ZuOptPixels("-selectborderwidth", "selectBorderWidth", "BorderWidth", "0", L(selBorderWidth)),
    ZuOptColor("-selectforeground", "selectForeground", "Background", "#000000", L(selFgColorPtr))
        .Mono("#ffffff")
        .NullOk(),
    ZuOptString("-selectmode", "selectMode", "SelectMode", "browse", L(selectMode)).NullOk(),
    ZuOptBoolean("-setgrid", "setGrid", "SetGrid", "0", L(setGrid)).Mask(OPT_GRID),
    ZuOptStringTable("-state", "state", "State", "normal", L(state), lbStateStrings),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", nullptr, L(takeFocus)).NullOk(),
    ZuOptInt("-width", "width", "Width", "20", L(width)).Mask(OPT_GRID),
    ZuOptString("-xscrollcommand", "xScrollCommand", "ScrollCommand", "", L(xScrollCmd)).NullOk(),
    ZuOptString("-yscrollcommand", "yScrollCommand", "ScrollCommand", "", L(yScrollCmd)).NullOk(),
    ZuOptString("-listvariable", "listVariable", "Variable", "", L(listVarName)).NullOk(),
    ZuOptEnd(),
};

// The item options; none has a default.
const Zu_OptionSpec itemAttrOptSpec[] = {
    ZuOptBorder("-background", nullptr, nullptr, nullptr, A(border)).NullOk(),
    ZuOptSynonym("-bg", "-background"),
    ZuOptSynonym("-fg", "-foreground"),
    ZuOptColor("-foreground", nullptr, nullptr, nullptr, A(fgColor)).NullOk(),
    ZuOptBorder("-selectbackground", nullptr, nullptr, nullptr, A(selBorder)).NullOk(),
    ZuOptColor("-selectforeground", nullptr, nullptr, nullptr, A(selFgColor)).NullOk(),
    ZuOptEnd(),
};

// Declared ahead because listboxClass, further down, takes their addresses.
int ConfigureListbox(void *recordPtr, int mask);
void DisplayListbox(void *recordPtr);
void ListboxResized(void *recordPtr);
int ListboxEventProc(void *recordPtr, XEvent *eventPtr);
void ListboxWorldChanged(void *recordPtr);
void ListboxRelease(void *recordPtr);
void DestroyListbox(void *recordPtr);

// Gives the record usable values before its first configure. The tables and the list object made
// here are given back in DestroyListbox.
int ListboxPreCreate(void *recordPtr, ZuWidgetCreation *) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    lbPtr->relief = ZU_RELIEF_RAISED;
    lbPtr->fullLines = 1;
    lbPtr->xScrollUnit = 1;
    lbPtr->exportSelection = 1;
    lbPtr->state = LB_STATE_NORMAL;
    lbPtr->cursor = None;
    // ListboxResized divides by this, so it must not be zero even before the first
    // ListboxComputeGeometry, which itself keeps it at 1 or more.
    lbPtr->lineHeight = 1;
    // Both tables are keyed by element index. An entry's presence here means "selected", and
    // numSelected has to be kept equal to the number of entries by whoever adds or removes one.
    lbPtr->selection = ZuAlloc<Tcl_HashTable>();
    Tcl_InitHashTable(lbPtr->selection, TCL_ONE_WORD_KEYS);
    lbPtr->itemAttrTable = ZuAlloc<Tcl_HashTable>();
    Tcl_InitHashTable(lbPtr->itemAttrTable, TCL_ONE_WORD_KEYS);
    // Starts as an empty list and is never null from here on. The widget holds one reference,
    // which SetListObj moves to a new object and DestroyListbox drops.
    lbPtr->listObj = Tcl_NewObj();
    Tcl_IncrRefCount(lbPtr->listObj);
    return TCL_OK;
}

// Ties the widget to the shared base. ListboxRelease runs while the window still exists and
// DestroyListbox gives up the rest of the record, so clean-up that needs the window belongs in the
// former.
const ZuWidgetClass listboxClass = {
    .className = "Listbox",
    .recordSize = sizeof(Listbox),
    .optionSpecs = listboxOptSpec,
    .commands = listboxCommands,
    .highlightOffset = L(highlightWidth),
    .preCreateProc = ListboxPreCreate,
    .applyProc = ConfigureListbox,
    .displayProc = DisplayListbox,
    .worldChangedProc = ListboxWorldChanged,
    .resizedProc = ListboxResized,
    .eventProc = ListboxEventProc,
    .releaseProc = ListboxRelease,
    .freeProc = DestroyListbox,
};

// Upper bound for borders, grid counts and requested sizes. With the border widths held to it,
// sums such as the inset stay far from int overflow.
constexpr int maxPixels = 32767;

int ListboxFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
void ListboxLostSelection(ClientData clientData);
char *ListboxListVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                         int flags);

// Setting and removing the trace must use the same flags, procedure and client data, since
// Tcl_UntraceVar2 looks for a trace that matches them all.
constexpr int traceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

// Works from tracedVarName, not listVarName: when ConfigureListbox calls this, the option may
// already name another variable, while the trace still sits on the old one.
void RemoveListTrace(Listbox *lbPtr) {
    if (lbPtr->tracedVarName == nullptr) return;
    Tcl_UntraceVar2(lbPtr->core.interp, lbPtr->tracedVarName, nullptr, traceFlags,
                    ListboxListVarProc, lbPtr);
    ZuFree(lbPtr->tracedVarName);
    lbPtr->tracedVarName = nullptr;
}

// Does nothing without a variable or while a trace is in place, so a second call cannot stack two
// traces. The name is copied because the option's own string can be replaced before the trace is
// removed.
void InstallListTrace(Listbox *lbPtr) {
    if (lbPtr->listVarName == nullptr || lbPtr->tracedVarName != nullptr) return;
    size_t n = strlen(lbPtr->listVarName);
    lbPtr->tracedVarName = ZuAlloc<char>(n + 1);
    memcpy(lbPtr->tracedVarName, lbPtr->listVarName, n + 1);
    Tcl_TraceVar2(lbPtr->core.interp, lbPtr->tracedVarName, nullptr, traceFlags, ListboxListVarProc,
                  lbPtr);
}

void SetListObj(Listbox *lbPtr, Tcl_Obj *obj) {
    // The new reference is taken before the old one is dropped; otherwise passing the current list
    // object could free it in between.
    Tcl_IncrRefCount(obj);
    Tcl_DecrRefCount(lbPtr->listObj);
    lbPtr->listObj = obj;
}

// ContentsReplaced --
//   The list was replaced as a whole (through the variable): entries past
//   its end go, the widest element is measured again at display.
void ContentsReplaced(Listbox *lbPtr) {
    // The caller must already have put the new list into listObj; nElements still holds the old
    // count at this point and is the only record of it.
    int old = lbPtr->nElements;
    // No interpreter is passed for an error message, because both callers have checked that the
    // value is a list.
    Tcl_ListObjLength(nullptr, lbPtr->listObj, &lbPtr->nElements);
    int n = lbPtr->nElements;
    // Null stands for "do not look for the widest element": the old elements are gone from
    // listObj, and the stale flag set next forces a full measurement anyway.
    if (n < old) ListboxDropEntries(lbPtr, n, old - 1, nullptr);
    lbPtr->flags |= LB_MAXWIDTH_IS_STALE;
    if (n != old) {
        lbPtr->flags |= LB_UPDATE_V_SCROLLBAR;
        // Keeps the last page filled where possible. With 10 full lines and the view at 50, a list
        // cut from 100 to 30 elements gives min(50, 30 - 10) = 20; a list shorter than the page
        // gives 0.
        lbPtr->topIndex = std::min(lbPtr->topIndex, std::max(0, n - lbPtr->fullLines));
    }
    // The active index falls back to the last element, or to 0 when the list is empty, so index 0
    // does not prove that an element exists.
    if (lbPtr->active >= n) lbPtr->active = std::max(0, n - 1);
}

// ListboxWorldChangedEx --
//   The GCs of the text for the state and colours, then the geometry (every
//   element measured again when the font may have changed) and a redraw.
void ListboxWorldChangedEx(Listbox *lbPtr, bool fontChanged) {
    Zu_Window zuwin = lbPtr->core.zuwin;
    Display *display = lbPtr->core.display;
    XGCValues values;
    unsigned long mask = GCForeground | GCFont | GCGraphicsExposures;
    values.foreground = lbPtr->fgColorPtr->pixel;
    values.font = Zu_FontId(lbPtr->zufont);
    // Keeps copies made with these GCs from sending GraphicsExpose or NoExpose events.
    values.graphics_exposures = False;
    if (lbPtr->state == LB_STATE_DISABLED) {
        if (lbPtr->dfgColorPtr != nullptr) {
            values.foreground = lbPtr->dfgColorPtr->pixel;
        } else {
            // Without a disabled colour the text keeps its normal colour but is stippled with a
            // gray bitmap, which is fetched once and kept in the record until DestroyListbox.
            if (lbPtr->gray == None) lbPtr->gray = Zu_GetBitmap(nullptr, zuwin, "gray50");
            if (lbPtr->gray != None) {
                values.fill_style = FillStippled;
                values.stipple = lbPtr->gray;
                mask |= GCFillStyle | GCStipple;
            }
        }
    }
    // The new GC is fetched before the old one is released, so a shared GC that serves both is not
    // destroyed and made again.
    GC gc = Zu_GetGC(zuwin, mask, &values);
    if (lbPtr->textGC) Zu_FreeGC(display, lbPtr->textGC);
    lbPtr->textGC = gc;

    // Without a select foreground the value set above remains, and selected text looks like other
    // text.
    if (lbPtr->selFgColorPtr) values.foreground = lbPtr->selFgColorPtr->pixel;
    gc = Zu_GetGC(zuwin, mask, &values);
    if (lbPtr->selTextGC) Zu_FreeGC(display, lbPtr->selTextGC);
    lbPtr->selTextGC = gc;

    // The grid argument is 0 here; ConfigureListbox asks for the grid update separately when an
    // option with OPT_GRID changed.
    ListboxComputeGeometry(lbPtr, fontChanged, 0, 0);
    lbPtr->flags |= LB_UPDATE_V_SCROLLBAR | LB_UPDATE_H_SCROLLBAR;
    ListboxRedraw(lbPtr);
}

void ListboxWorldChanged(void *recordPtr) {
    // The change may have touched the font, so the stored widths cannot be relied on and the
    // elements are measured again.
    ListboxWorldChangedEx(static_cast<Listbox *>(recordPtr), true);
}

// ConfigureListbox --
//   Brings the widget in line with its options; a list variable holding
//   something that is no list fails the configure.
int ConfigureListbox(void *recordPtr, int mask) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    ZuWidgetCore *core = &lbPtr->core;
    Zu_Window zuwin = core->zuwin;
    Tcl_Interp *interp = core->interp;
    // Done at creation alone: the handler serves PRIMARY for the life of the widget, and the
    // option table is used again for the items' options.
    if (mask & ZU_WIDGET_CREATING) {
        Zu_CreateSelHandler(zuwin, XA_PRIMARY, XA_STRING, ListboxFetchSelection, lbPtr, XA_STRING);
        lbPtr->itemAttrOptionTable = Zu_CreateOptionTable(interp, itemAttrOptSpec);
    }
    // The trace goes before the variable is read or created below, so that the write there does
    // not call ListboxListVarProc, and a changed -listvariable leaves no trace on the old name.
    // InstallListTrace puts it back once the value has been accepted.
    RemoveListTrace(lbPtr);
    Zu_SetBackgroundFromBorder(zuwin, lbPtr->normalBorder);
    lbPtr->borderWidth = std::clamp(lbPtr->borderWidth, -maxPixels, maxPixels);
    lbPtr->highlightWidth = std::clamp(lbPtr->highlightWidth, 0, maxPixels);
    lbPtr->selBorderWidth = std::clamp(lbPtr->selBorderWidth, -maxPixels, maxPixels);
    // Distance from the window edge to the rows. The geometry, the resize and the display code all
    // count from it, so it must be set before ListboxWorldChangedEx runs.
    lbPtr->inset = lbPtr->highlightWidth + lbPtr->borderWidth;
    // Turning -exportselection on while elements are selected claims PRIMARY at once.
    // appliedExport remembers the setting of the previous pass, so that a later configure of some
    // other option does not claim it again.
    if (lbPtr->exportSelection && !lbPtr->appliedExport && lbPtr->numSelected > 0) {
        ListboxClaimSelection(lbPtr);
    }
    lbPtr->appliedExport = lbPtr->exportSelection;

    if (lbPtr->listVarName != nullptr) {
        Tcl_Obj *value = Tcl_GetVar2Ex(interp, lbPtr->listVarName, nullptr, TCL_GLOBAL_ONLY);
        // A variable that does not exist yet is created with the present contents; one that does
        // exist wins over them.
        if (value == nullptr) {
            value = Tcl_SetVar2Ex(interp, lbPtr->listVarName, nullptr, lbPtr->listObj,
                                  TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
            if (value == nullptr) return TCL_ERROR;
        }
        int n;
        // Checked before listObj is touched, so a bad value leaves the widget with its old
        // elements.
        if (Tcl_ListObjLength(interp, value, &n) != TCL_OK) {
            Tcl_AppendResult(interp, ": invalid -listvariable value", nullptr);
            return TCL_ERROR;
        }
        // Compares objects, not contents. A variable that shares the widget's own object, as one
        // just created above normally does, needs no replacement, and the view and measured widths
        // stay valid.
        if (value != lbPtr->listObj) {
            SetListObj(lbPtr, value);
            ContentsReplaced(lbPtr);
        }
        InstallListTrace(lbPtr);
    }
    // Also covers the case without a variable or with an unchanged object, where ContentsReplaced
    // has not set the count.
    Tcl_ListObjLength(nullptr, lbPtr->listObj, &lbPtr->nElements);

    ListboxWorldChangedEx(lbPtr, (mask & OPT_FONT) != 0);
    // Runs after the pass above, so the line height and, if the font changed, the column unit
    // handed to the grid are the new ones.
    if (mask & OPT_GRID) ListboxComputeGeometry(lbPtr, 0, 0, 1);
    return TCL_OK;
}

void ListboxResized(void *recordPtr) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    Zu_Window zuwin = lbPtr->core.zuwin;
    int inner = Zu_Height(zuwin) - 2 * lbPtr->inset;
    // Splits the space between the insets into whole rows and a remainder: 100 pixels at a line
    // height of 18 give 5 full lines and, with 10 pixels left over, a partial one. A window
    // smaller than its insets gives 0 and 0.
    lbPtr->fullLines = std::max(0, inner / lbPtr->lineHeight);
    lbPtr->partialLine = inner > 0 && inner % lbPtr->lineHeight != 0 ? 1 : 0;
    lbPtr->flags |= LB_UPDATE_V_SCROLLBAR | LB_UPDATE_H_SCROLLBAR;
    // Passing the present positions back in lets the two functions fit them to the new size.
    ChangeListboxView(lbPtr, lbPtr->topIndex);
    ChangeListboxOffset(lbPtr, lbPtr->xOffset);
}

// RunScrollCommands --
//   The scroll commands that are due; false if one of them destroyed or
//   unmapped the widget.
bool RunScrollCommands(Listbox *lbPtr) {
    ZuWidgetCore *core = &lbPtr->core;
    // The scroll commands are scripts and may destroy the widget. This keeps the record readable,
    // so that ZuWidgetGone can still look at it afterwards.
    ZuPreserved keep(lbPtr);
    int n = lbPtr->nElements;
    if ((lbPtr->flags & LB_UPDATE_V_SCROLLBAR) && lbPtr->yScrollCmd) {
        lbPtr->flags &= ~LB_UPDATE_V_SCROLLBAR;
        // An empty list reports 0 and 1, everything visible, which also avoids dividing by zero.
        // With 100 elements, 10 full lines and the view at 20, the command gets 0.2 and 0.3; a
        // partial line is not counted.
        double first = 0, last = 1;
        if (n > 0) {
            first = double(lbPtr->topIndex) / n;
            last = std::min(1.0, double(lbPtr->topIndex + lbPtr->fullLines) / n);
        }
        ZuWidgetScrollCommand(core->interp, lbPtr->yScrollCmd, first, last,
                              "\n    (vertical scrolling command executed by listbox)");
        if (ZuWidgetGone(core) || !Zu_IsMapped(core->zuwin)) return false;
    }
    if ((lbPtr->flags & LB_UPDATE_H_SCROLLBAR) && lbPtr->xScrollCmd) {
        lbPtr->flags &= ~LB_UPDATE_H_SCROLLBAR;
        double first = 0, last = 1;
        if (lbPtr->maxWidth > 0) {
            // Width left for text. A window of 200 with an inset of 2 and no select border leaves
            // 196; at offset 98 in a widest element of 392 that yields 0.25 and 0.75.
            int window = Zu_Width(core->zuwin) - 2 * (lbPtr->inset + lbPtr->selBorderWidth);
            first = double(lbPtr->xOffset) / lbPtr->maxWidth;
            last = std::min(1.0, double(lbPtr->xOffset + window) / lbPtr->maxWidth);
        }
        ZuWidgetScrollCommand(core->interp, lbPtr->xScrollCmd, first, last,
                              "\n    (horizontal scrolling command executed by listbox)");
        if (ZuWidgetGone(core) || !Zu_IsMapped(core->zuwin)) return false;
    }
    lbPtr->flags &= ~(LB_UPDATE_V_SCROLLBAR | LB_UPDATE_H_SCROLLBAR);
    return true;
}

ItemAttr *FindAttr(Listbox *lbPtr, int index) {
    // Shortcut for the common list without item options, since this is asked for each visible row.
    if (lbPtr->itemAttrTable->numEntries == 0) return nullptr;
    Tcl_HashEntry *h = Tcl_FindHashEntry(lbPtr->itemAttrTable, IndexKey(index));
    return h ? static_cast<ItemAttr *>(Tcl_GetHashValue(h)) : nullptr;
}

// Takes an index that need not exist: one without an entry in the table counts as not selected.
bool IsSelected(Listbox *lbPtr, int index) {
    return lbPtr->numSelected > 0 && Tcl_FindHashEntry(lbPtr->selection, IndexKey(index));
}

// ColorGC --
//   A shared GC drawing text in the given colour; freed by the caller.
GC ColorGC(Listbox *lbPtr, XColor *color) {
    XGCValues values;
    values.foreground = color->pixel;
    values.font = Zu_FontId(lbPtr->zufont);
    values.graphics_exposures = False;
    return Zu_GetGC(lbPtr->core.zuwin, GCForeground | GCFont | GCGraphicsExposures, &values);
}

void DisplayListbox(void *recordPtr) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    ZuWidgetCore *core = &lbPtr->core;
    // Measured before the scroll commands run, because the horizontal fractions are computed from
    // maxWidth. The new width can also change the requested size.
    if (lbPtr->flags & LB_MAXWIDTH_IS_STALE) {
        ListboxComputeGeometry(lbPtr, 0, 1, 0);
        lbPtr->flags |= LB_UPDATE_H_SCROLLBAR;
    }
    // The scripts run in there can change the list, the options or the view, so the sizes, colours
    // and elements are read after this call and not before.
    if (!RunScrollCommands(lbPtr)) return;

    Zu_Window zuwin = core->zuwin;
    Display *display = core->display;
    int W = Zu_Width(zuwin), H = Zu_Height(zuwin);
    if (W <= 0 || H <= 0) return;
    int inset = lbPtr->inset, sbw = lbPtr->selBorderWidth, lineHeight = lbPtr->lineHeight;
    bool normal = lbPtr->state == LB_STATE_NORMAL;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(lbPtr->zufont, &fm);

    ZuWindowBuffer buffer(zuwin, lbPtr->textGC);
    Drawable pixmap = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, pixmap, lbPtr->normalBorder, 0, 0, W, H, 0, ZU_RELIEF_FLAT);

    // Includes the partly visible row. With the view at 20, 5 full lines and a partial one, the
    // last index is 20 + 5 + 1 - 1 = 25, or the last element if that comes first.
    int last =
        std::min(lbPtr->topIndex + lbPtr->fullLines + lbPtr->partialLine - 1, lbPtr->nElements - 1);
    // Non-zero when text is hidden beyond that side. The selection then has no vertical bevel
    // there, and its horizontal bevels are drawn longer, which makes it look as if it went on past
    // the edge.
    int left = lbPtr->xOffset > 0 ? sbw + 1 : 0;
    int right = lbPtr->maxWidth - lbPtr->xOffset > W - 2 * (inset + sbw) ? sbw + 1 : 0;
    int rowWidth = W - 2 * inset;
    Tcl_Obj **elems = nullptr;
    int n = 0;
    // The array belongs to the list object and holds good only while that object stays unchanged;
    // no script is run during the loop.
    Tcl_ListObjGetElements(nullptr, lbPtr->listObj, &n, &elems);

    for (int i = lbPtr->topIndex; i <= last && i < n; i++) {
        int y = inset + (i - lbPtr->topIndex) * lineHeight;
        ItemAttr *attr = FindAttr(lbPtr, i);
        GC gc = lbPtr->textGC;
        GC ownGC = nullptr;
        // A disabled listbox shows neither the selection nor the items' own colours, though both
        // are kept in the tables.
        bool selected = normal && IsSelected(lbPtr, i);
        if (selected) {
            // An item's own select background comes before that of the widget.
            Zu_3DBorder border = attr && attr->selBorder ? attr->selBorder : lbPtr->selBorder;
            Zu_Fill3DRectangle(zuwin, pixmap, border, inset, y, rowWidth, lineHeight, 0,
                               ZU_RELIEF_FLAT);
            if (sbw > 0) {
                if (left == 0) {
                    Zu_3DVerticalBevel(zuwin, pixmap, border, inset, y, sbw, lineHeight, 1,
                                       ZU_RELIEF_RAISED);
                }
                if (right == 0) {
                    Zu_3DVerticalBevel(zuwin, pixmap, border, W - inset - sbw, y, sbw, lineHeight,
                                       0, ZU_RELIEF_RAISED);
                }
                // Horizontal bevels reach past hidden sides, so that their
                // mitred corners fall outside the window.
                if (i == 0 || !IsSelected(lbPtr, i - 1)) {
                    Zu_3DHorizontalBevel(zuwin, pixmap, border, inset - left, y,
                                         rowWidth + left + right, sbw, 1, 1, 1, ZU_RELIEF_RAISED);
                }
                if (i + 1 >= n || !IsSelected(lbPtr, i + 1)) {
                    Zu_3DHorizontalBevel(zuwin, pixmap, border, inset - left, y + lineHeight - sbw,
                                         rowWidth + left + right, sbw, 0, 0, 0, ZU_RELIEF_RAISED);
                }
            }
            gc = lbPtr->selTextGC;
            // A GC made for this row is remembered in ownGC as well, so that the end of the loop
            // releases it but leaves the widget's two GCs alone.
            if (attr && attr->selFgColor) gc = ownGC = ColorGC(lbPtr, attr->selFgColor);
        } else if (normal && attr) {
            if (attr->border) {
                Zu_Fill3DRectangle(zuwin, pixmap, attr->border, inset, y, rowWidth, lineHeight, 0,
                                   ZU_RELIEF_FLAT);
            }
            if (attr->fgColor) gc = ownGC = ColorGC(lbPtr, attr->fgColor);
        }

        int length;
        const char *text = Tcl_GetStringFromObj(elems[i], &length);
        // Starts left of the window once the view is scrolled far enough: inset 2, no select
        // border and offset 50 give -48.
        int x = inset + sbw - lbPtr->xOffset;
        int baseline = y + fm.ascent + sbw;
        Zu_DrawChars(display, pixmap, gc, lbPtr->zufont, text, length, x, baseline);

        if (i == lbPtr->active && (lbPtr->flags & LB_GOT_FOCUS)) {
            if (lbPtr->activeStyle == ACTIVE_STYLE_UNDERLINE) {
                Zu_UnderlineChars(display, pixmap, gc, lbPtr->zufont, text, x, baseline, 0, length);
            } else if (lbPtr->activeStyle == ACTIVE_STYLE_DOTBOX) {
                XGCValues values;
                // gc may be the widget's text GC, its selection GC or this row's own; reading the
                // foreground back gives the dotted box the colour of the text in each case.
                XGetGCValues(display, gc, GCForeground, &values);
                values.line_width = std::max(1, sbw);
                values.line_style = LineOnOffDash;
                values.dashes = 1;
                values.graphics_exposures = False;
                ZuOwnGC dotGC(
                    display, pixmap,
                    GCForeground | GCLineWidth | GCLineStyle | GCDashList | GCGraphicsExposures,
                    &values);
                // XDrawRectangle covers one pixel more than the width and height it is given,
                // hence the - 1; the max keeps a negative size from turning into a huge unsigned
                // one.
                XDrawRectangle(display, pixmap, dotGC.gc(), inset, y,
                               static_cast<unsigned>(std::max(0, rowWidth - 1)),
                               static_cast<unsigned>(std::max(0, lineHeight - 1)));
            }
        }
        if (ownGC) Zu_FreeGC(display, ownGC);
    }

    int hw = lbPtr->highlightWidth;
    // Relief and highlight come after the rows, so that they cover text that runs into the border
    // on either side.
    Zu_Draw3DRectangle(zuwin, pixmap, lbPtr->normalBorder, hw, hw, W - 2 * hw, H - 2 * hw,
                       lbPtr->borderWidth, lbPtr->relief);
    if (hw > 0) {
        XColor *color =
            (lbPtr->flags & LB_GOT_FOCUS) ? lbPtr->highlightColorPtr : lbPtr->highlightBgColorPtr;
        GC fgGC = Zu_GCForColor(color, pixmap);
        GC bgGC = Zu_3DBorderGC(zuwin, lbPtr->normalBorder, ZU_3D_FLAT_GC);
        ZupDrawHighlightBorder(zuwin, fgGC, bgGC, hw, pixmap);
    }
}

int ListboxEventProc(void *recordPtr, XEvent *eventPtr) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    if (eventPtr->type != FocusIn && eventPtr->type != FocusOut) return 0;
    // NotifyInferior means that the focus moved between this window and one of its descendants, so
    // the widget's own focus display stays as it is.
    if (eventPtr->xfocus.detail != NotifyInferior) {
        if (eventPtr->type == FocusIn) {
            lbPtr->flags |= LB_GOT_FOCUS;
        } else {
            lbPtr->flags &= ~LB_GOT_FOCUS;
        }
        ListboxRedraw(lbPtr);
    }
    return 1;
}

// ListboxRelease --
//   Destruction, while the window exists: the trace, the grid, the items'
//   options.
void ListboxRelease(void *recordPtr) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    // Removed first, so that later writes to the variable no longer reach this widget.
    RemoveListTrace(lbPtr);
    if (lbPtr->gridSet) {
        Zu_UnsetGrid(lbPtr->core.zuwin);
        lbPtr->gridSet = 0;
    }
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(lbPtr->itemAttrTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        // Done here and not in DestroyListbox because Zu_FreeConfigOptions is passed the window.
        FreeItemAttr(lbPtr, static_cast<ItemAttr *>(Tcl_GetHashValue(h)));
    }
    Tcl_DeleteHashTable(lbPtr->itemAttrTable);
    // The entries pointed at records just freed. A new empty table keeps FindAttr from finding
    // them and lets DestroyListbox delete the table a second time.
    Tcl_InitHashTable(lbPtr->itemAttrTable, TCL_ONE_WORD_KEYS);
}

void DestroyListbox(void *recordPtr) {
    auto *lbPtr = static_cast<Listbox *>(recordPtr);
    Display *display = lbPtr->core.display;
    // Drops the widget's reference; a list variable that shares the object keeps its value.
    Tcl_DecrRefCount(lbPtr->listObj);
    Tcl_DeleteHashTable(lbPtr->selection);
    ZuFree(lbPtr->selection);
    Tcl_DeleteHashTable(lbPtr->itemAttrTable);
    ZuFree(lbPtr->itemAttrTable);
    if (lbPtr->textGC) Zu_FreeGC(display, lbPtr->textGC);
    if (lbPtr->selTextGC) Zu_FreeGC(display, lbPtr->selTextGC);
    if (lbPtr->gray != None) Zu_FreeBitmap(display, lbPtr->gray);
}

// ListboxFetchSelection --
//   PRIMARY: the selected elements in index order, one per line.
int ListboxFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *lbPtr = static_cast<Listbox *>(clientData);
    // -1 says that there is no selection to give, unlike 0, which ends a transfer.
    if (!lbPtr->exportSelection || lbPtr->numSelected == 0 || ZuWidgetGone(&lbPtr->core)) {
        return -1;
    }
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(lbPtr->numSelected));
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(lbPtr->selection, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        indices.push_back(KeyIndex(lbPtr->selection, h));
    }
    // The hash table yields its keys in no useful order.
    std::sort(indices.begin(), indices.end());
    std::string text;
    bool first = true;
    for (int i : indices) {
        Tcl_Obj *elem;
        Tcl_ListObjIndex(nullptr, lbPtr->listObj, i, &elem);
        if (elem == nullptr) continue;
        if (!first) text += '\n';
        first = false;
        int length;
        const char *s = Tcl_GetStringFromObj(elem, &length);
        text.append(s, static_cast<size_t>(length));
    }
    // A long selection is fetched in pieces, and the whole text is built again for each call. With
    // 10000 bytes of text, an offset of 8000 and room for 4000, this call returns the last 2000.
    long count = static_cast<long>(text.size()) - offset;
    if (count <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    count = std::min<long>(count, maxBytes);
    memcpy(buffer, text.data() + offset, static_cast<size_t>(count));
    // The terminator comes on top of the count, so the buffer must have room for maxBytes + 1
    // bytes.
    buffer[count] = '\0';
    return static_cast<int>(count);
}

void ListboxLostSelection(ClientData clientData) {
    auto *lbPtr = static_cast<Listbox *>(clientData);
    lbPtr->flags &= ~LB_GOT_SELECTION;
    if (ZuWidgetGone(&lbPtr->core)) return;
    // A listbox that does not export keeps its selection when another owner takes PRIMARY. The
    // nElements test keeps an empty list from passing a last index of -1.
    if (lbPtr->exportSelection && lbPtr->nElements > 0) {
        ListboxSelect(lbPtr, 0, lbPtr->nElements - 1, 0);
    }
}

// ListboxListVarProc --
//   The list variable was written or unset.
char *ListboxListVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                         int flags) {
    auto *lbPtr = static_cast<Listbox *>(clientData);
    if (ZuWidgetGone(&lbPtr->core)) return nullptr;
    if (flags & TCL_TRACE_UNSETS) {
        // An unset variable is created again with the widget's contents, unless the interpreter
        // itself is going away. Unsetting also removed the trace, so it is set anew, after the
        // write so that the write does not trigger it.
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED)) {
            Tcl_SetVar2Ex(interp, lbPtr->tracedVarName, nullptr, lbPtr->listObj, TCL_GLOBAL_ONLY);
            Tcl_TraceVar2(interp, lbPtr->tracedVarName, nullptr, traceFlags, ListboxListVarProc,
                          lbPtr);
        }
        return nullptr;
    }
    Tcl_Obj *value = Tcl_GetVar2Ex(interp, lbPtr->tracedVarName, nullptr, TCL_GLOBAL_ONLY);
    // The same object means that the widget stored the list itself, through ListboxStoreList, and
    // there is nothing to take over.
    if (value == nullptr || value == lbPtr->listObj) return nullptr;
    int n;
    if (Tcl_ListObjLength(nullptr, value, &n) != TCL_OK) {
        // The last good list is written back, and the returned message makes the script's write
        // fail. Tcl does not call a trace again while it is active on the variable, so this write
        // does not recurse.
        Tcl_SetVar2Ex(interp, lbPtr->tracedVarName, nullptr, lbPtr->listObj, TCL_GLOBAL_ONLY);
        return const_cast<char *>("invalid listvar value");
    }
    SetListObj(lbPtr, value);
    ContentsReplaced(lbPtr);
    ListboxRedraw(lbPtr);
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------
// Shared with listboxCmd.cc.
// ------------------------------------------------------------------

void ListboxRedraw(Listbox *lbPtr) { ZuWidgetEventuallyRedraw(lbPtr); }

// An index outside the list gives 0, as Tcl_ListObjIndex then delivers a null element.
int ElementWidth(Listbox *lbPtr, int index) {
    Tcl_Obj *elem;
    Tcl_ListObjIndex(nullptr, lbPtr->listObj, index, &elem);
    if (elem == nullptr) return 0;
    int length;
    const char *s = Tcl_GetStringFromObj(elem, &length);
    return Zu_TextWidth(lbPtr->zufont, s, length);
}

// Works out the line height and requests a window size from it. Elements are measured only if
// fontChanged or maxIsStale is set; otherwise maxWidth and xScrollUnit are taken as they stand, so
// a caller that changed the font must say so.
void ListboxComputeGeometry(Listbox *lbPtr, int fontChanged, int maxIsStale, int updateGrid) {
    Zu_Window zuwin = lbPtr->core.zuwin;
    if (zuwin == nullptr) return;
    if (fontChanged || maxIsStale) {
        // One column is the width of a "0", and at least 1, because it is used as a divisor below.
        lbPtr->xScrollUnit = std::max(1, Zu_TextWidth(lbPtr->zufont, "0", 1));
        lbPtr->maxWidth = 0;
        for (int i = 0; i < lbPtr->nElements; i++) {
            lbPtr->maxWidth = std::max(lbPtr->maxWidth, ElementWidth(lbPtr, i));
        }
        lbPtr->flags &= ~LB_MAXWIDTH_IS_STALE;
    }
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(lbPtr->zufont, &fm);
    // A row holds the font's line, one spare pixel and the select border above and below: a line
    // space of 15 with a border of 1 gives 18. DisplayListbox places its rows and text by the same
    // sum.
    lbPtr->lineHeight = std::max(1, fm.linespace + 1 + 2 * lbPtr->selBorderWidth);
    // A -width of 0 or less fits the widest element, rounded up to whole columns: 50 pixels at 8
    // per column give 57 / 8 = 7. Likewise, a -height of 0 or less asks for one row per element.
    // Both are at least 1, even for an empty list.
    long long columns = lbPtr->width > 0
                            ? lbPtr->width
                            : (lbPtr->maxWidth + lbPtr->xScrollUnit - 1) / lbPtr->xScrollUnit;
    columns = std::max(1LL, columns);
    long long rows =
        std::max(1LL, (long long)(lbPtr->height > 0 ? lbPtr->height : lbPtr->nElements));
    // Computed in long long because large -width or -height values times the unit could overflow
    // an int; the result is cut to maxPixels before it is converted back.
    long long width =
        columns * lbPtr->xScrollUnit + 2LL * lbPtr->inset + 2LL * lbPtr->selBorderWidth;
    long long height = rows * lbPtr->lineHeight + 2LL * lbPtr->inset;
    if (updateGrid) {
        if (lbPtr->setGrid) {
            Zu_SetGrid(zuwin, static_cast<int>(std::min<long long>(columns, maxPixels)),
                       static_cast<int>(std::min<long long>(rows, maxPixels)), lbPtr->xScrollUnit,
                       lbPtr->lineHeight);
            lbPtr->gridSet = 1;
        } else if (lbPtr->gridSet) {
            Zu_UnsetGrid(zuwin);
            lbPtr->gridSet = 0;
        }
    }
    Zu_GeometryRequest(zuwin, static_cast<int>(std::clamp<long long>(width, 1, maxPixels)),
                       static_cast<int>(std::clamp<long long>(height, 1, maxPixels)));
    Zu_SetInternalBorder(zuwin, lbPtr->inset);
}

void ListboxClaimSelection(Listbox *lbPtr) {
    // Callers need not test the option themselves: without -exportselection this leaves PRIMARY
    // alone.
    if (!lbPtr->exportSelection) return;
    Zu_OwnSelection(lbPtr->core.zuwin, XA_PRIMARY, ListboxLostSelection, lbPtr);
    lbPtr->flags |= LB_GOT_SELECTION;
}

// Publishes listObj in the list variable after a change made by the widget. The write fires
// ListboxListVarProc, which sees the same object and returns. On failure the error message is left
// in the interpreter.
int ListboxStoreList(Listbox *lbPtr) {
    if (lbPtr->listVarName == nullptr) return TCL_OK;
    Tcl_Obj *stored = Tcl_SetVar2Ex(lbPtr->core.interp, lbPtr->listVarName, nullptr, lbPtr->listObj,
                                    TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    return stored ? TCL_OK : TCL_ERROR;
}

void FreeItemAttr(Listbox *lbPtr, ItemAttr *attrPtr) {
    Zu_FreeConfigOptions(attrPtr, lbPtr->itemAttrOptionTable, lbPtr->core.zuwin);
    ZuFree(attrPtr);
}

// MigrateHashEntries --
//   Moves the entries with keys in [first, last] by offset. The moved
//   entries are taken out before any goes back in, so no key collides;
//   whichever of the key range and the table is smaller is walked.
void MigrateHashEntries(Tcl_HashTable *table, int first, int last, int offset) {
    // The places moved to that lie outside [first, last] must be free: an entry found there would
    // have its value overwritten, and for the item table that would lose a record.
    if (offset == 0 || last < first || table->numEntries == 0) return;
    if (static_cast<long long>(last) - first + 1 <= table->numEntries) {
        // From the far end, so that a key moved onto is already free.
        int start = offset > 0 ? last : first, stop = offset > 0 ? first - 1 : last + 1;
        // Moving 3 to 5 by 2 goes 5 to 7, 4 to 6, 3 to 5, so that 5 is empty when 3 arrives. A
        // negative offset needs the opposite direction.
        int step = offset > 0 ? -1 : 1;
        for (int i = start; i != stop; i += step) {
            Tcl_HashEntry *h = Tcl_FindHashEntry(table, IndexKey(i));
            if (h == nullptr) continue;
            ClientData value = Tcl_GetHashValue(h);
            Tcl_DeleteHashEntry(h);
            int isNew;
            Tcl_SetHashValue(Tcl_CreateHashEntry(table, IndexKey(i + offset), &isNew), value);
        }
        return;
    }
    std::vector<std::pair<int, ClientData>> moved;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(table, &search); h; h = Tcl_NextHashEntry(&search)) {
        int key = KeyIndex(table, h);
        // Only collected here; changing the table during the walk could skip entries or visit
        // moved ones twice.
        if (key >= first && key <= last) moved.push_back({key, Tcl_GetHashValue(h)});
    }
    for (auto &[key, value] : moved) Tcl_DeleteHashEntry(Tcl_FindHashEntry(table, IndexKey(key)));
    for (auto &[key, value] : moved) {
        int isNew;
        Tcl_SetHashValue(Tcl_CreateHashEntry(table, IndexKey(key + offset), &isNew), value);
    }
}

// Takes the selection and item options of [first, last] out of both tables. Later entries keep
// their keys; closing the gap is the work of MigrateHashEntries.
void ListboxDropEntries(Listbox *lbPtr, int first, int last, bool *wasWidestPtr) {
    // Reads the widths through listObj, so a caller passing wasWidestPtr must call this before
    // deleting the elements from the list. The flag is only ever raised, so it must start out
    // false. If maxWidth is stale already, there is nothing to find out.
    if (wasWidestPtr && !(lbPtr->flags & LB_MAXWIDTH_IS_STALE)) {
        for (int i = first; i <= last && !*wasWidestPtr; i++) {
            if (ElementWidth(lbPtr, i) >= lbPtr->maxWidth) *wasWidestPtr = true;
        }
    }
    auto drop = [&](Tcl_HashTable *table, bool attrs) {
        if (table->numEntries == 0) return;
        std::vector<int> keys;
        // Walks the smaller of the range and the table: dropping 5 rows with 1000 selected does 5
        // look-ups, and dropping 1000 rows with 5 selected visits 5 entries.
        if (static_cast<long long>(last) - first + 1 <= table->numEntries) {
            for (int i = first; i <= last; i++) {
                if (Tcl_FindHashEntry(table, IndexKey(i))) keys.push_back(i);
            }
        } else {
            Tcl_HashSearch search;
            for (Tcl_HashEntry *h = Tcl_FirstHashEntry(table, &search); h;
                 h = Tcl_NextHashEntry(&search)) {
                int key = KeyIndex(table, h);
                if (key >= first && key <= last) keys.push_back(key);
            }
        }
        for (int key : keys) {
            Tcl_HashEntry *h = Tcl_FindHashEntry(table, IndexKey(key));
            if (attrs) {
                // The item table owns its records, so one is freed before its entry goes; the
                // selection has no record to free, just its count to lower.
                FreeItemAttr(lbPtr, static_cast<ItemAttr *>(Tcl_GetHashValue(h)));
            } else {
                lbPtr->numSelected--;
            }
            Tcl_DeleteHashEntry(h);
        }
    };
    drop(lbPtr->selection, false);
    drop(lbPtr->itemAttrTable, true);
}

int Zu_ListboxObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&listboxClass, interp, objc, objv);
}
