// szuEntryCmd.cc -- the themed entry's subcommands (the combobox and the
// spinbox have them too): indices, editing, the selection, horizontal
// scrolling and scanning, forced validation.

#include "szu/szuEntryInt.h"

#include <cmath>

namespace {

// Carries out the subcommands that the entry, combobox and spinbox share, working on the SzuEntry
// part of the widget record. Handlers check the argument count, turn index words into character
// positions through SzuEntryGetIndex, and hand edits and queries to the shared ZuEntry rules.
// Those that read geometry call SzuEntryPlace first, because the placement fields describe the
// last window and text they were worked out for. Horizontal moves from xview and scan meet in
// SetLeftIndex, which clamps, places and then reports the new view.
int WrongArgs(Tcl_Interp *interp, Tcl_Obj *const objv[], const char *message) {
    // The 2 keeps the widget path and the subcommand in the message, as in ".e insert index text";
    // a null message leaves just those two words.
    Tcl_WrongNumArgs(interp, 2, objv, message);
    return TCL_ERROR;
}

// SetLeftIndex --
//   The first visible character for xview and scan; the placement may
//   pull it back so that no empty space shows at the right.
void SetLeftIndex(SzuEntry *e, long long index) {
    int n = e->numChars;
    // The index stays 64 bits wide until it is clamped, so a far scroll cannot wrap when narrowed:
    // with 5 characters, 9 becomes 4 and -3 becomes 0. Empty text is handled apart because clamp
    // needs its upper bound not to be below the lower one, and n - 1 would be -1.
    e->leftIndex = n == 0 ? 0 : static_cast<int>(std::clamp<long long>(index, 0, n - 1));
    SzuEntryPlace(e);
    SzuEntryViewChanged(e);
}

const char *ErrorFamily(const SzuEntry *e) {
    return e->kind == SZU_KIND_COMBOBOX  ? "COMBOBOX"
           : e->kind == SZU_KIND_SPINBOX ? "SPINBOX"
                                         : "ENTRY";
}

}  // namespace

int SzuEntryGetIndex(SzuEntry *e, Tcl_Obj *obj, int *indexPtr) {
    ZuEntryIndexContext context = {
        e->numChars,   e->selectAnchor, e->insertPos,        e->selectFirst,
        e->selectLast, ErrorFamily(e),  SzuEntryTypeName(e), Zu_PathName(e->core.zuwin)};
    bool at;
    int x;
    // The shared parser resolves words and numbers from the context alone. It sets at when the
    // word is a pixel position, which it cannot resolve without the layout; at and x are read only
    // after TCL_OK.
    if (ZuEntryIndexWord(e->core.interp, obj, context, indexPtr, &at, &x) != TCL_OK) {
        return TCL_ERROR;
    }
    if (at) {
        // Only a pixel position depends on the geometry, so only this case brings the placement up
        // to date before x is matched against the text area's left and right edges.
        SzuEntryPlace(e);
        *indexPtr = ZuEntryPointIndex(e, x, e->textarea.x, e->textarea.x + e->textarea.width);
    }
    return TCL_OK;
}

int SzuEntryBboxCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc != 3) return WrongArgs(interp, objv, "index");
    int index;
    if (SzuEntryGetIndex(e, objv[2], &index) != TCL_OK) return TCL_ERROR;
    SzuEntryPlace(e);
    // The position after the last character has no box of its own, so it reports the last
    // character: in a text of 5, index 5 becomes 4. In an empty text the index stays 0.
    if (index == e->numChars && index > 0) index--;
    int x = 0, y = 0, w = 0, h = 0;
    if (e->textLayout) Zu_CharBbox(e->textLayout, index, &x, &y, &w, &h);
    // The character box is relative to the text layout, and layoutX and layoutY shift it to window
    // coordinates. Without a layout the size stays 0 by 0 at the layout origin.
    Tcl_Obj *items[4] = {Tcl_NewIntObj(x + e->layoutX), Tcl_NewIntObj(y + e->layoutY),
                         Tcl_NewIntObj(w), Tcl_NewIntObj(h)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, items));
    return TCL_OK;
}

int SzuEntryDeleteCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc < 3 || objc > 4) return WrongArgs(interp, objv, "firstIndex ?lastIndex?");
    int first, last;
    if (SzuEntryGetIndex(e, objv[2], &first) != TCL_OK) return TCL_ERROR;
    if (objc == 3) {
        // A single index covers one character: 3 alone gives the range 3 to 4, a count of 1.
        last = first + 1;
    } else if (SzuEntryGetIndex(e, objv[3], &last) != TCL_OK) {
        return TCL_ERROR;
    }
    // A reversed range, or a widget that is disabled or readonly, leaves the text alone and still
    // returns TCL_OK, so scripts need not test the state first.
    if (last >= first && SzuEntryEditable(e)) ZuEntryDeleteChars(e, first, last - first);
    return TCL_OK;
}

int SzuEntryGetCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc != 2) return WrongArgs(interp, objv, nullptr);
    // This returns the real text, not displayString, which may differ from it when -show is in
    // use.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(e->string, e->numBytes));
    return TCL_OK;
}

int SzuEntryIcursorCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc != 3) return WrongArgs(interp, objv, "pos");
    // The position is parsed straight into the record. Only a redraw follows: the text layout does
    // not depend on the cursor, and leftIndex is not moved to bring it into view.
    if (SzuEntryGetIndex(e, objv[2], &e->insertPos) != TCL_OK) return TCL_ERROR;
    SzuRedisplayWidget(&e->core);
    return TCL_OK;
}

int SzuEntryIndexCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, objv, "string");
    int index;
    if (SzuEntryGetIndex(SzuEntryOf(r), objv[2], &index) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
    return TCL_OK;
}

int SzuEntryInsertCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc != 4) return WrongArgs(interp, objv, "index text");
    int index;
    if (SzuEntryGetIndex(e, objv[2], &index) != TCL_OK) return TCL_ERROR;
    if (SzuEntryEditable(e)) ZuEntryInsertChars(e, index, Tcl_GetString(objv[3]));
    return TCL_OK;
}

int SzuEntryScanCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    if (objc != 4) return WrongArgs(interp, objv, "mark|dragto x");
    static const char *const scanOptions[] = {"mark", "dragto", nullptr};
    int option, x;
    if (Tcl_GetIndexFromObj(interp, objv[2], scanOptions, "scan option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK) return TCL_ERROR;
    // Both branches use leftIndex, which the placement may pull back, so it has to be settled
    // before it is stored as the mark or compared with the target.
    SzuEntryPlace(e);
    if (option == 0) {
        e->scanMarkX = x;
        e->scanMarkIndex = e->leftIndex;
        return TCL_OK;
    }
    long long newLeft = ZuEntryScanTarget(e, x, e->avgWidth);
    if (newLeft != e->leftIndex) {
        SetLeftIndex(e, newLeft);
        // When the clamp or the placement stops the view short of the target, the mark moves to
        // the point reached. Dragging back then scrolls at once instead of first undoing the
        // distance dragged beyond the end.
        if (e->leftIndex != newLeft) {
            e->scanMarkIndex = e->leftIndex;
            e->scanMarkX = x;
        }
    }
    return TCL_OK;
}

int SzuEntrySelectionCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    static const char *const options[] = {"adjust", "clear", "from", "present",
                                          "range",  "to",    nullptr};
    // This table runs parallel to options: the position found there picks the code here, so
    // "range" at position 4 gives ZU_SEL_RANGE. An option added to one table needs its code at the
    // same place in the other.
    static const int codes[] = {ZU_SEL_ADJUST,  ZU_SEL_CLEAR, ZU_SEL_FROM,
                                ZU_SEL_PRESENT, ZU_SEL_RANGE, ZU_SEL_TO};
    if (objc < 3) return WrongArgs(interp, objv, "option ?index?");
    int which;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "selection option", 0, &which) != TCL_OK) {
        return TCL_ERROR;
    }
    return ZuEntrySelectionCommand(
        e, interp, objc, objv, codes[which],
        [e](Tcl_Obj *obj, int *indexPtr) { return SzuEntryGetIndex(e, obj, indexPtr); });
}

// SzuEntrySetCommand --
//   "set value" of the combobox and the spinbox: the text, in any state.
int SzuEntrySetCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, objv, "value");
    ZuEntryValueChanged(SzuEntryOf(r), Tcl_GetString(objv[2]));
    return TCL_OK;
}

int SzuEntryValidateCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return WrongArgs(interp, objv, nullptr);
    // The outcome of the validation is the boolean result; the subcommand returns TCL_OK for
    // either value.
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(ZuEntryForcedValidation(SzuEntryOf(r))));
    return TCL_OK;
}

int SzuEntryXviewCommand(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuEntry *e = SzuEntryOf(r);
    // The text area's right edge and width are passed by value below, so they must be current
    // before the call. The first callback parses indices the way the other subcommands do, and the
    // second scrolls through SetLeftIndex.
    SzuEntryPlace(e);
    return ZuEntryXviewCommand(
        e, interp, objc, objv, e->textarea.x + e->textarea.width, e->textarea.width, e->avgWidth,
        [e](Tcl_Obj *obj, int *indexPtr) { return SzuEntryGetIndex(e, obj, indexPtr); },
        [e](long long index) { SetLeftIndex(e, index); });
}

// The empty arguments leave out "current", "invoke" and "set", so a plain entry does not offer
// SzuEntrySetCommand. The combobox and spinbox can fill those places with SZU_SUBCOMMAND.
const Szu_Ensemble szuEntryCommands[] = SZU_ENTRY_ENSEMBLE(, , );
