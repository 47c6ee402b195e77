// listboxCmd.cc -- the listbox's widget subcommands: indices, inserting
// and deleting elements (with the selection, item options, anchor, active
// element and view that move along), the selection, item options, and
// vertical and horizontal scrolling.

#include "widgets/listboxInt.h"

#include <cmath>

namespace {

Listbox *Rec(void *recordPtr) { return static_cast<Listbox *>(recordPtr); }

// The first n words of objv are repeated in the usage message ahead of the text. Commands pass 2,
// for the widget and the subcommand; selection passes 3 once its option word has been recognized,
// so that the word shows too.
int WrongArgs(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], const char *message) {
    Tcl_WrongNumArgs(interp, n, objv, message);
    return TCL_ERROR;
}

// The upper bound is applied first and the lower one last, so lo wins when the range is empty (hi
// < lo). Both bounds must fit an int; then the narrowing cast is exact for any 64-bit v.
int Clamp(long long v, long long lo, long long hi) {
    return static_cast<int>(std::max(lo, std::min(v, hi)));
}

// NearestIndex --
//   The element at window y (-1 for an empty list).
int NearestIndex(Listbox *lbPtr, long long y) {
    // With inset 2, lineHeight 15 and topIndex 5, y = 40 gives (40 - 2) / 15 = row 2, hence
    // element 7. A y above the first row or below the last displayed one is pulled to that row.
    // The sum is done in 64 bits because y may be any int a script passes.
    long long row = (y - lbPtr->inset) / lbPtr->lineHeight;
    row = std::min<long long>(row, lbPtr->fullLines + lbPtr->partialLine - 1);
    row = std::max<long long>(row, 0);
    // Rows below the last element resolve to that element. On an empty list the upper bound is -1,
    // and INT_MIN as the lower bound lets that -1 through.
    return Clamp(row + lbPtr->topIndex, INT_MIN, lbPtr->nElements - 1);
}

// GetListboxIndex --
//   active, anchor, end, @x,y or a number (used as it is); end is the
//   element count when endIsSize, else the last element.
int GetListboxIndex(Listbox *lbPtr, Tcl_Obj *obj, bool endIsSize, int *indexPtr) {
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    // Words may be abbreviated down to min characters. "active" and "anchor" share their first
    // letter, so both need two; "end" needs one. An empty string is shorter than any min and
    // matches nothing.
    auto prefix = [&](const char *word, int min) {
        return length >= min && strncmp(s, word, static_cast<size_t>(length)) == 0;
    };
    if (prefix("active", 2)) {
        *indexPtr = lbPtr->active;
        return TCL_OK;
    }
    if (prefix("anchor", 2)) {
        *indexPtr = lbPtr->selectAnchor;
        return TCL_OK;
    }
    if (prefix("end", 1)) {
        *indexPtr = endIsSize ? lbPtr->nElements : lbPtr->nElements - 1;
        return TCL_OK;
    }
    if (s[0] == '@') {
        const char *comma = strchr(s, ',');
        if (comma != nullptr) {
            // Both coordinates have to parse, although only y picks the element. A malformed pair
            // drops through to the error at the bottom.
            std::string xs(s + 1, static_cast<size_t>(comma - s - 1));
            int x, y;
            if (Tcl_GetInt(nullptr, xs.c_str(), &x) == TCL_OK &&
                Tcl_GetInt(nullptr, comma + 1, &y) == TCL_OK) {
                *indexPtr = NearestIndex(lbPtr, y);
                return TCL_OK;
            }
        }
    } else if (Tcl_GetIntFromObj(nullptr, obj, indexPtr) == TCL_OK) {
        // Numbers are handed back unclamped, so -3 or 500 reaches the caller, which has to clamp
        // or range-check before it touches an element.
        return TCL_OK;
    }
    return ZuError(lbPtr->core.interp, {"ZU", "VALUE", "LISTBOX_INDEX"},
                   "bad listbox index \"%s\": must be active, anchor, end, @x,y, or a number", s);
}

int ActivateCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    if (GetListboxIndex(lbPtr, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
    // The index is resolved before the state is looked at: a bad index is an error even on a
    // disabled listbox, while a good one is silently ignored. insert, delete and selection keep
    // the same order.
    if (lbPtr->state != LB_STATE_NORMAL) return TCL_OK;
    // On an empty list the active element is 0, not -1; ListboxInsertSubCmd and
    // ListboxDeleteSubCmd keep to that as well.
    lbPtr->active = Clamp(index, 0, std::max(0, lbPtr->nElements - 1));
    ListboxRedraw(lbPtr);
    return TCL_OK;
}

int BboxCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    if (GetListboxIndex(lbPtr, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
    // A partly shown bottom line counts as visible here. An index out of view or out of the list
    // gives an empty result, not an error.
    int lastVisible = lbPtr->topIndex + lbPtr->fullLines + lbPtr->partialLine - 1;
    if (index < lbPtr->topIndex || index > lastVisible || index >= lbPtr->nElements) return TCL_OK;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(lbPtr->zufont, &fm);
    int base = lbPtr->inset + lbPtr->selBorderWidth;
    // With inset 2, selBorderWidth 1, lineHeight 17 and topIndex 3, element 5 gets y = 3 + 17 * 2
    // = 37. The x can be negative when the view is scrolled right. The height is the font's line
    // space, not lineHeight.
    Tcl_Obj *items[4] = {Tcl_NewIntObj(base - lbPtr->xOffset),
                         Tcl_NewIntObj(base + lbPtr->lineHeight * (index - lbPtr->topIndex)),
                         Tcl_NewIntObj(ElementWidth(lbPtr, index)), Tcl_NewIntObj(fm.linespace)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, items));
    return TCL_OK;
}

int CurselectionCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    std::vector<int> indices;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(lbPtr->selection, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        indices.push_back(KeyIndex(lbPtr->selection, h));
    }
    // A hash table is walked in no useful order, so the indices are sorted before they become the
    // result.
    std::sort(indices.begin(), indices.end());
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (int i : indices) Tcl_ListObjAppendElement(nullptr, result, Tcl_NewIntObj(i));
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// ListboxDeleteSubCmd --
//   Removes the elements first..last; the selection, item options, anchor,
//   view and active element follow.
int ListboxDeleteSubCmd(Listbox *lbPtr, int first, int last) {
    int n = lbPtr->nElements;
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    if (last < first) return TCL_OK;
    int count = last - first + 1;
    bool wasWidest = false;
    // The entries of the doomed elements must go before the later ones move down, or the moved
    // keys would collide with them. Deleting 2..4 of ten elements drops keys 2..4, then shifts
    // 5..9 by -3 to 2..6.
    ListboxDropEntries(lbPtr, first, last, &wasWidest);
    MigrateHashEntries(lbPtr->selection, last + 1, n - 1, -count);
    MigrateHashEntries(lbPtr->itemAttrTable, last + 1, n - 1, -count);
    // Tcl_ListObjReplace panics on a shared object, and the list may be shared with a variable or
    // a result. The private copy takes over the reference that the record held.
    if (Tcl_IsShared(lbPtr->listObj)) {
        Tcl_Obj *copy = Tcl_DuplicateObj(lbPtr->listObj);
        Tcl_IncrRefCount(copy);
        Tcl_DecrRefCount(lbPtr->listObj);
        lbPtr->listObj = copy;
    }
    Tcl_ListObjReplace(nullptr, lbPtr->listObj, first, count, 0, nullptr);
    Tcl_ListObjLength(nullptr, lbPtr->listObj, &lbPtr->nElements);
    n = lbPtr->nElements;

    // An index behind the deleted range moves down by count, and one inside it lands on first. For
    // 2..4 deleted, 7 becomes 4, and 3 becomes max(0, 2) = 2.
    auto moveDown = [&](int &i) {
        if (i >= first) i = std::max(i - count, first);
    };
    moveDown(lbPtr->selectAnchor);
    moveDown(lbPtr->topIndex);
    // After a deletion near the end the view is pulled back, so that no blank lines appear while
    // elements above could fill them.
    lbPtr->topIndex = std::min(lbPtr->topIndex, std::max(0, n - lbPtr->fullLines));
    // A deleted active element hands over to the one that followed it, now at first. The clamp
    // below covers a deleted tail, where nothing followed, and an emptied list, where active
    // becomes 0.
    if (lbPtr->active > last) {
        lbPtr->active -= count;
    } else if (lbPtr->active >= first) {
        lbPtr->active = first;
    }
    lbPtr->active = std::max(0, std::min(lbPtr->active, n - 1));
    if (wasWidest) lbPtr->flags |= LB_MAXWIDTH_IS_STALE;
    lbPtr->flags |= LB_UPDATE_V_SCROLLBAR;
    ListboxComputeGeometry(lbPtr, 0, 0, 0);
    ListboxRedraw(lbPtr);
    // The list is stored when the record already agrees with it, and the outcome of storing is the
    // outcome of the command.
    return ListboxStoreList(lbPtr);
}

int DeleteCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc < 3 || objc > 4) return WrongArgs(interp, 2, objv, "firstIndex ?lastIndex?");
    int first, last;
    if (GetListboxIndex(lbPtr, objv[2], false, &first) != TCL_OK) return TCL_ERROR;
    last = first;
    if (objc == 4 && GetListboxIndex(lbPtr, objv[3], false, &last) != TCL_OK) return TCL_ERROR;
    // A first index past the end deletes nothing. A negative one passes this test and is raised to
    // 0 in ListboxDeleteSubCmd.
    if (lbPtr->state != LB_STATE_NORMAL || first >= lbPtr->nElements) return TCL_OK;
    return ListboxDeleteSubCmd(lbPtr, first, last);
}

int GetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc < 3 || objc > 4) return WrongArgs(interp, 2, objv, "firstIndex ?lastIndex?");
    int first, last;
    if (GetListboxIndex(lbPtr, objv[2], false, &first) != TCL_OK) return TCL_ERROR;
    if (objc == 3) {
        // A single index returns the element itself, whereas two indices return a list even when
        // they span one element. An index outside the list leaves the result empty.
        if (first >= 0 && first < lbPtr->nElements) {
            Tcl_Obj *elem;
            Tcl_ListObjIndex(nullptr, lbPtr->listObj, first, &elem);
            Tcl_SetObjResult(interp, elem);
        }
        return TCL_OK;
    }
    if (GetListboxIndex(lbPtr, objv[3], false, &last) != TCL_OK) return TCL_ERROR;
    first = std::max(first, 0);
    last = std::min(last, lbPtr->nElements - 1);
    if (first >= lbPtr->nElements || last < first) return TCL_OK;
    Tcl_Obj **elems;
    int n;
    Tcl_ListObjGetElements(nullptr, lbPtr->listObj, &n, &elems);
    Tcl_SetObjResult(interp, Tcl_NewListObj(last - first + 1, elems + first));
    return TCL_OK;
}

int IndexCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    // Here end means the element count, as it does for insert: 5 in a list of five, where most
    // other subcommands take it as 4.
    if (GetListboxIndex(Rec(r), objv[2], true, &index) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
    return TCL_OK;
}

// ListboxInsertSubCmd --
//   Splices new elements in before index (clamped to the list), measuring
//   only them; the selection, item options, anchor, view and active
//   element after them move along.
int ListboxInsertSubCmd(Listbox *lbPtr, int index, int objc, Tcl_Obj *const objv[]) {
    int n = lbPtr->nElements;
    index = std::clamp(index, 0, n);
    int oldMaxWidth = lbPtr->maxWidth;
    // Adding elements can't make the widest one narrower, so comparing the new ones with the
    // current maxWidth is enough.
    for (int i = 0; i < objc; i++) {
        int length;
        const char *s = Tcl_GetStringFromObj(objv[i], &length);
        lbPtr->maxWidth = std::max(lbPtr->maxWidth, Zu_TextWidth(lbPtr->zufont, s, length));
    }
    // Keys move before the list grows, while n is still the old count. Inserting two elements at 3
    // in a list of five moves keys 3..4 to 5..6; when appending, the range is empty and nothing
    // moves.
    MigrateHashEntries(lbPtr->selection, index, n - 1, objc);
    MigrateHashEntries(lbPtr->itemAttrTable, index, n - 1, objc);
    if (Tcl_IsShared(lbPtr->listObj)) {
        Tcl_Obj *copy = Tcl_DuplicateObj(lbPtr->listObj);
        Tcl_IncrRefCount(copy);
        Tcl_DecrRefCount(lbPtr->listObj);
        lbPtr->listObj = copy;
    }
    Tcl_ListObjReplace(nullptr, lbPtr->listObj, index, 0, objc, objv);
    Tcl_ListObjLength(nullptr, lbPtr->listObj, &lbPtr->nElements);
    n = lbPtr->nElements;
    if (lbPtr->selectAnchor >= index) lbPtr->selectAnchor += objc;
    // The test is strict: elements inserted exactly at the top line leave topIndex alone and so
    // appear in view, while those inserted above it push it down to keep the same elements
    // showing.
    if (index < lbPtr->topIndex) lbPtr->topIndex += objc;
    // The limit matters for a list that was empty: active is 0 there, and adding three elements
    // would make it 3, one past the last valid index 2.
    if (lbPtr->active >= index) lbPtr->active = std::min(lbPtr->active + objc, n - 1);
    lbPtr->flags |= LB_UPDATE_V_SCROLLBAR;
    if (lbPtr->maxWidth != oldMaxWidth) lbPtr->flags |= LB_UPDATE_H_SCROLLBAR;
    ListboxComputeGeometry(lbPtr, 0, 0, 0);
    ListboxRedraw(lbPtr);
    return ListboxStoreList(lbPtr);
}

int InsertCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc < 3) return WrongArgs(interp, 2, objv, "index ?element ...?");
    int index;
    if (GetListboxIndex(lbPtr, objv[2], true, &index) != TCL_OK) return TCL_ERROR;
    if (lbPtr->state != LB_STATE_NORMAL || objc == 3) return TCL_OK;
    return ListboxInsertSubCmd(lbPtr, index, objc - 3, objv + 3);
}

// ItemAttrOf --
//   The options record of an item, made when first asked for; the index
//   must name an element.
ItemAttr *ItemAttrOf(Listbox *lbPtr, Tcl_Obj *indexObj) {
    Tcl_Interp *interp = lbPtr->core.interp;
    int index;
    if (GetListboxIndex(lbPtr, indexObj, false, &index) != TCL_OK) return nullptr;
    // Out of range is an error here and not clamped, because a record made for a missing element
    // would later attach itself to whatever element got that index.
    if (index < 0 || index >= lbPtr->nElements) {
        ZuError(interp, {"ZU", "LISTBOX", "ITEM_INDEX"}, "item number \"%s\" out of range",
                Tcl_GetString(indexObj));
        return nullptr;
    }
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(lbPtr->itemAttrTable, IndexKey(index), &isNew);
    if (!isNew) return static_cast<ItemAttr *>(Tcl_GetHashValue(h));
    auto *attrPtr = ZuAlloc<ItemAttr>();
    // Fields start out null before the option defaults are filled in. The record is entered in the
    // table afterwards, and later calls for the same index return it.
    memset(attrPtr, 0, sizeof *attrPtr);
    Zu_InitOptions(interp, attrPtr, lbPtr->itemAttrOptionTable, lbPtr->core.zuwin);
    Tcl_SetHashValue(h, attrPtr);
    return attrPtr;
}

int ItemcgetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 4) return WrongArgs(interp, 2, objv, "index option");
    ItemAttr *attrPtr = ItemAttrOf(lbPtr, objv[2]);
    if (attrPtr == nullptr) return TCL_ERROR;
    Tcl_Obj *value =
        Zu_GetOptionValue(interp, attrPtr, lbPtr->itemAttrOptionTable, objv[3], lbPtr->core.zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, value);
    return TCL_OK;
}

int ItemconfigureCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc < 3) return WrongArgs(interp, 2, objv, "index ?-option? ?value? ?-option value ...?");
    ItemAttr *attrPtr = ItemAttrOf(lbPtr, objv[2]);
    if (attrPtr == nullptr) return TCL_ERROR;
    Zu_Window zuwin = lbPtr->core.zuwin;
    // With no option or one option name this is a query; setting starts at five words. No state
    // check is made, so item options can be changed on a disabled listbox.
    if (objc <= 4) {
        Tcl_Obj *info = Zu_GetOptionInfo(interp, attrPtr, lbPtr->itemAttrOptionTable,
                                         objc == 4 ? objv[3] : nullptr, zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    ZuSavedOptionsGuard saved;
    if (Zu_SetOptions(interp, attrPtr, lbPtr->itemAttrOptionTable, objc - 3, objv + 3, zuwin,
                      saved.get(), nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    saved.Commit();
    ListboxRedraw(lbPtr);
    return TCL_OK;
}

int NearestCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, 2, objv, "y");
    int y;
    if (Tcl_GetIntFromObj(interp, objv[2], &y) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(NearestIndex(Rec(r), y)));
    return TCL_OK;
}

int ScanCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 5) return WrongArgs(interp, 2, objv, "mark|dragto x y");
    static const char *const scanOptions[] = {"mark", "dragto", nullptr};
    int option, x, y;
    if (Tcl_GetIndexFromObj(interp, objv[2], scanOptions, "option", 0, &option) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // The mark stores the pointer position together with the view at that moment. Each dragto is
    // computed from this pair and not from the previous dragto, so rounding errors don't add up.
    if (option == 0) {
        lbPtr->scanMarkX = x;
        lbPtr->scanMarkY = y;
        lbPtr->scanMarkXOffset = lbPtr->xOffset;
        lbPtr->scanMarkYIndex = lbPtr->topIndex;
        return TCL_OK;
    }
    // Ten times as fast as the pointer, in 64 bits: the coordinates come
    // from scripts. At a limit the mark moves to the current point.
    long long maxTop = std::max(0, lbPtr->nElements - lbPtr->fullLines);
    // With lineHeight 20, a mark at y 100 and top 30, dragging to y 104 gives 30 - 10 * 4 / 20 =
    // 28: pulling down reveals earlier elements.
    long long top = lbPtr->scanMarkYIndex -
                    (10LL * (static_cast<long long>(y) - lbPtr->scanMarkY)) / lbPtr->lineHeight;
    // Without moving the mark, a pointer dragged far beyond the limit would have to come all the
    // way back before the view moved again.
    if (top > maxTop || top < 0) {
        top = std::clamp(top, 0LL, maxTop);
        lbPtr->scanMarkYIndex = static_cast<int>(top);
        lbPtr->scanMarkY = y;
    }
    Zu_Window zuwin = lbPtr->core.zuwin;
    // This bound decides when the mark is moved. It lies one scroll unit beyond the limit that
    // ChangeListboxOffset applies to the offset itself.
    long long maxOffset = (long long)lbPtr->maxWidth + 2LL * lbPtr->inset +
                          2LL * lbPtr->selBorderWidth + 2LL * lbPtr->xScrollUnit - Zu_Width(zuwin) -
                          1;
    maxOffset = std::max(0LL, maxOffset);
    long long offset =
        lbPtr->scanMarkXOffset - 10LL * (static_cast<long long>(x) - lbPtr->scanMarkX);
    if (offset > maxOffset || offset < 0) {
        offset = std::clamp(offset, 0LL, maxOffset);
        lbPtr->scanMarkXOffset = static_cast<int>(offset);
        lbPtr->scanMarkX = x;
    }
    ChangeListboxView(lbPtr, top);
    ChangeListboxOffset(lbPtr, offset);
    return TCL_OK;
}

int SeeCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    if (GetListboxIndex(lbPtr, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
    if (lbPtr->nElements == 0) return TCL_OK;
    index = std::clamp(index, 0, lbPtr->nElements - 1);
    // An element a little out of view (up to a third of the window) is scrolled just to the edge;
    // one further away is centred. With full 10 and top 20, element 18 gives top 18, but element 5
    // gives 5 - 4 = 1. The results needn't be in range, since ChangeListboxView clamps them.
    int full = lbPtr->fullLines;
    int diff = lbPtr->topIndex - index;
    if (diff > 0) {
        ChangeListboxView(lbPtr, diff <= full / 3 ? index : index - (full - 1) / 2);
        return TCL_OK;
    }
    diff = index - (lbPtr->topIndex + full - 1);
    if (diff > 0) {
        ChangeListboxView(
            lbPtr, diff <= full / 3 ? (long long)lbPtr->topIndex + diff : index - (full - 1) / 2);
    }
    return TCL_OK;
}

int SelectionCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    if (objc < 4 || objc > 5) return WrongArgs(interp, 2, objv, "option index ?index?");
    enum { ANCHOR, CLEAR, INCLUDES, SET };
    static const char *const options[] = {"anchor", "clear", "includes", "set", nullptr};
    int option, first, last;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "option", 0, &option) != TCL_OK ||
        GetListboxIndex(lbPtr, objv[3], false, &first) != TCL_OK) {
        return TCL_ERROR;
    }
    last = first;
    if (objc == 5) {
        if (option == ANCHOR || option == INCLUDES) return WrongArgs(interp, 3, objv, "index");
        if (GetListboxIndex(lbPtr, objv[4], false, &last) != TCL_OK) return TCL_ERROR;
    }
    if (option == INCLUDES) {
        // The index isn't checked against the list: one without an element has no key in the table
        // and simply reads as not selected. This query is answered in the disabled state too.
        bool in = lbPtr->numSelected > 0 &&
                  Tcl_FindHashEntry(lbPtr->selection, IndexKey(first)) != nullptr;
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(in));
        return TCL_OK;
    }
    if (lbPtr->state != LB_STATE_NORMAL) return TCL_OK;
    switch (option) {
    case ANCHOR:
        lbPtr->selectAnchor = std::clamp(first, 0, std::max(0, lbPtr->nElements - 1));
        break;
    case CLEAR: ListboxSelect(lbPtr, first, last, 0); break;
    default: ListboxSelect(lbPtr, first, last, 1); break;
    }
    return TCL_OK;
}

int SizeCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    Tcl_SetObjResult(interp, Tcl_NewIntObj(Rec(r)->nElements));
    return TCL_OK;
}

// The width left for text between the borders. It goes negative in a window narrower than its
// borders.
int WindowWidth(Listbox *lbPtr) {
    return Zu_Width(lbPtr->core.zuwin) - 2 * (lbPtr->inset + lbPtr->selBorderWidth);
}

Tcl_Obj *Fractions(double first, double last) {
    Tcl_Obj *items[2] = {Tcl_NewDoubleObj(first), Tcl_NewDoubleObj(last)};
    return Tcl_NewListObj(2, items);
}

int XviewCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    int window = WindowWidth(lbPtr);
    if (objc == 2) {
        // Nothing to scroll is reported as fully visible, which also avoids dividing by zero.
        // Otherwise an offset of 50 with a 200 pixel window over 400 pixels gives 0.125 and 0.625.
        if (lbPtr->maxWidth == 0) {
            Tcl_SetObjResult(interp, Fractions(0, 1));
        } else {
            Tcl_SetObjResult(interp, Fractions(double(lbPtr->xOffset) / lbPtr->maxWidth,
                                               std::min(1.0, double(lbPtr->xOffset + window) /
                                                                 lbPtr->maxWidth)));
        }
        return TCL_OK;
    }
    long long offset;
    if (objc == 3) {
        int index;
        if (Tcl_GetIntFromObj(interp, objv[2], &index) != TCL_OK) return TCL_ERROR;
        offset = (long long)index * lbPtr->xScrollUnit;
    } else {
        double fraction;
        int count;
        switch (Zu_GetScrollInfoObj(interp, objc, objv, &fraction, &count)) {
        case ZU_SCROLL_MOVETO:
            // The clamp keeps the product small enough to round, however large the fraction, and
            // still lets values beyond both ends reach ChangeListboxOffset, which applies the real
            // limits.
            offset = std::llround(std::clamp(fraction, -1.0, 2.0) * lbPtr->maxWidth);
            break;
        case ZU_SCROLL_UNITS:
            offset = lbPtr->xOffset + (long long)count * lbPtr->xScrollUnit;
            break;
        case ZU_SCROLL_PAGES: {
            // A page leaves two units of overlap and moves by at least one unit. A 200 pixel
            // window with unit 7 holds 28 units, so a page is 26 * 7 = 182 pixels.
            int units = window / lbPtr->xScrollUnit;
            long long step =
                units > 2 ? (long long)(units - 2) * lbPtr->xScrollUnit : lbPtr->xScrollUnit;
            offset = lbPtr->xOffset + count * step;
            break;
        }
        default: return TCL_ERROR;
        }
    }
    ChangeListboxOffset(lbPtr, offset);
    return TCL_OK;
}

int YviewCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Listbox *lbPtr = Rec(r);
    int n = lbPtr->nElements;
    if (objc == 2) {
        if (n == 0) {
            Tcl_SetObjResult(interp, Fractions(0, 1));
        } else {
            Tcl_SetObjResult(
                interp, Fractions(double(lbPtr->topIndex) / n,
                                  std::min(1.0, double(lbPtr->topIndex + lbPtr->fullLines) / n)));
        }
        return TCL_OK;
    }
    long long top;
    if (objc == 3) {
        int index;
        // Unlike xview, which takes a plain number of scroll units, a single argument here may be
        // any listbox index, such as end or active.
        if (GetListboxIndex(lbPtr, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
        top = index;
    } else {
        double fraction;
        int count;
        switch (Zu_GetScrollInfoObj(interp, objc, objv, &fraction, &count)) {
        case ZU_SCROLL_MOVETO: top = std::llround(std::clamp(fraction, -1.0, 2.0) * n); break;
        case ZU_SCROLL_UNITS: top = (long long)lbPtr->topIndex + count; break;
        case ZU_SCROLL_PAGES: {
            int full = lbPtr->fullLines;
            // Two lines of the old page stay in view: with 10 full lines a page is 8. Windows of
            // one or two lines move by one line.
            top = (long long)lbPtr->topIndex + (long long)count * (full > 2 ? full - 2 : 1);
            break;
        }
        default: return TCL_ERROR;
        }
    }
    ChangeListboxView(lbPtr, top);
    return TCL_OK;
}

}  // namespace

void ChangeListboxView(Listbox *lbPtr, long long index) {
    // The last permitted top still fills the window, so 30 elements with 10 full lines stop at 20.
    // Callers rely on this clamp and pass values beyond either end.
    int top = Clamp(index, 0, std::max(0, lbPtr->nElements - lbPtr->fullLines));
    if (top == lbPtr->topIndex) return;
    lbPtr->topIndex = top;
    lbPtr->flags |= LB_UPDATE_V_SCROLLBAR;
    ListboxRedraw(lbPtr);
}

void ChangeListboxOffset(Listbox *lbPtr, long long offset) {
    int unit = lbPtr->xScrollUnit;
    // The added unit - 1 lets the rounding down below still reach the right edge. With maxWidth
    // 300, a 200 pixel window and unit 7 the limit is 106, which rounds to 105; a limit of 100
    // would stop at 98 and cut off 2 pixels.
    long long maxOffset = (long long)lbPtr->maxWidth - WindowWidth(lbPtr) + unit - 1;
    // Half a unit is added before the limits are applied, so rounding to the nearest unit can't
    // pass them: with unit 7, 24 becomes 27 and then 21, while 25 becomes 28. The lower limit
    // comes last, so that content narrower than the window stays at 0.
    offset += unit / 2;
    offset = std::min(offset, maxOffset);
    offset = std::max(offset, 0LL);
    offset -= offset % unit;
    if (offset == lbPtr->xOffset) return;
    lbPtr->xOffset = static_cast<int>(offset);
    lbPtr->flags |= LB_UPDATE_H_SCROLLBAR;
    ListboxRedraw(lbPtr);
}

// ListboxSelect --
//   Selects (or deselects) the elements between two indices; claims
//   PRIMARY when the selection stops being empty.
void ListboxSelect(Listbox *lbPtr, int first, int last, int select) {
    // The indices may come in either order and reach past the ends. The range is clipped to the
    // list, and one wholly outside changes nothing.
    if (last < first) std::swap(first, last);
    int n = lbPtr->nElements;
    if (last < 0 || first >= n) return;
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    int oldCount = lbPtr->numSelected;
    if (select) {
        for (int i = first; i <= last; i++) {
            int isNew;
            Tcl_HashEntry *h = Tcl_CreateHashEntry(lbPtr->selection, IndexKey(i), &isNew);
            Tcl_SetHashValue(h, nullptr);
            // numSelected mirrors the number of keys in the table, so an element that was already
            // selected must not be counted again.
            if (isNew) lbPtr->numSelected++;
        }
    } else {
        std::vector<int> keys;
        // The cheaper way is taken: probing each index of a short range, or walking the table when
        // it holds fewer keys than the range has indices. Clearing a million elements with three
        // selected looks at three keys.
        if ((long long)last - first + 1 <= lbPtr->numSelected) {
            for (int i = first; i <= last; i++) {
                if (Tcl_FindHashEntry(lbPtr->selection, IndexKey(i))) keys.push_back(i);
            }
        } else {
            Tcl_HashSearch search;
            for (Tcl_HashEntry *h = Tcl_FirstHashEntry(lbPtr->selection, &search); h;
                 h = Tcl_NextHashEntry(&search)) {
                int key = KeyIndex(lbPtr->selection, h);
                if (key >= first && key <= last) keys.push_back(key);
            }
        }
        // Deleting waits until the search is over, so that the table isn't changed while it is
        // being walked.
        for (int key : keys) {
            Tcl_DeleteHashEntry(Tcl_FindHashEntry(lbPtr->selection, IndexKey(key)));
            lbPtr->numSelected--;
        }
    }
    // One call either adds or removes, never both, so an equal count means that nothing changed.
    if (lbPtr->numSelected != oldCount) ListboxRedraw(lbPtr);
    if (oldCount == 0 && lbPtr->numSelected > 0) ListboxClaimSelection(lbPtr);
}

// Names and procedures of the subcommands; the null pair ends the table and must stay last.
const ZuWidgetCommand listboxCommands[] = {
    {"activate", ActivateCmd},   {"bbox", BboxCmd},         {"curselection", CurselectionCmd},
    {"delete", DeleteCmd},       {"get", GetCmd},           {"index", IndexCmd},
    {"insert", InsertCmd},       {"itemcget", ItemcgetCmd}, {"itemconfigure", ItemconfigureCmd},
    {"nearest", NearestCmd},     {"scan", ScanCmd},         {"see", SeeCmd},
    {"selection", SelectionCmd}, {"size", SizeCmd},         {"xview", XviewCmd},
    {"yview", YviewCmd},         {nullptr, nullptr},
};
