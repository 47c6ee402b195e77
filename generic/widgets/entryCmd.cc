// entryCmd.cc -- the entry's and spinbox's widget subcommands: indices,
// editing, the selection, horizontal scrolling and scanning, and the
// spinbox's identify, invoke and set.

#include "widgets/entryInt.h"

#include <cmath>

namespace {

// Carries out the widget subcommands that entries and spinboxes share, plus three for spinboxes.
// Handlers get the record as a void pointer and turn index arguments into character positions
// through GetEntryIndex; text changes then go to the editing functions, which may run scripts.
// Scrolling changes leftIndex, raises ENTRY_UPDATE_SCROLL and recomputes the geometry, which has
// the last word on the position, before a redraw is asked for. The two tables at the end bind the
// subcommand words to the handlers.
const char *const selElementNames[] = {"none", "buttondown", "buttonup", nullptr, "entry"};

// Works for a spinbox record too, because its Entry is the first member, at offset 0.
Entry *Rec(void *recordPtr) { return static_cast<Entry *>(recordPtr); }

// The first n words of objv are repeated in the usage message: 2 for the path and subcommand, 3
// when a further option word belongs to it. Returning TCL_ERROR lets callers return the call
// itself.
int WrongArgs(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], const char *message) {
    Tcl_WrongNumArgs(interp, n, objv, message);
    return TCL_ERROR;
}

// GetEntryIndex --
//   Parses an index: the words every entry knows, or @x, the character
//   at window x.
int GetEntryIndex(Entry *entryPtr, Tcl_Obj *obj, int *indexPtr) {
    Zu_Window zuwin = entryPtr->core.zuwin;
    // The context carries the type's names as well as the positions, so the shared parser can
    // report errors for an entry or a spinbox.
    ZuEntryIndexContext context = {entryPtr->numChars,      entryPtr->selectAnchor,
                                   entryPtr->insertPos,     entryPtr->selectFirst,
                                   entryPtr->selectLast,    EntryErrorFamily(entryPtr),
                                   EntryTypeName(entryPtr), Zu_PathName(zuwin)};
    bool at;
    int x;
    if (ZuEntryIndexWord(entryPtr->core.interp, obj, context, indexPtr, &at, &x) != TCL_OK) {
        return TCL_ERROR;
    }
    // Without the @ form the parser has already stored the index, and the layout is not needed.
    if (!at) return TCL_OK;
    // The right edge of the text area leaves out the inset and xWidth: a window 200 wide with
    // inset 3 and xWidth 20 gives 177. XviewCmd must use the same edge.
    int right = Zu_Width(zuwin) - entryPtr->inset - entryPtr->xWidth;
    *indexPtr = ZuEntryPointIndex(entryPtr, x, entryPtr->inset, right);
    return TCL_OK;
}

int BboxCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    if (GetEntryIndex(entryPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    // The position after the last character has no box of its own, so it takes the last
    // character's: with 5 characters, index 5 becomes 4. In an empty entry the index stays 0.
    if (index == entryPtr->numChars && index > 0) index--;
    int x, y, w, h;
    Zu_CharBbox(entryPtr->textLayout, index, &x, &y, &w, &h);
    // The layout's boxes are relative to its origin; adding layoutX and layoutY turns them into
    // window coordinates.
    Tcl_Obj *items[4] = {Tcl_NewIntObj(x + entryPtr->layoutX), Tcl_NewIntObj(y + entryPtr->layoutY),
                         Tcl_NewIntObj(w), Tcl_NewIntObj(h)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(4, items));
    return TCL_OK;
}

int DeleteCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc < 3 || objc > 4) return WrongArgs(interp, 2, objv, "firstIndex ?lastIndex?");
    int first, last;
    if (GetEntryIndex(entryPtr, objv[2], &first) != TCL_OK) return TCL_ERROR;
    if (objc == 3) {
        // A single index deletes one character: first 3 gives last 4 and a count of 1.
        last = first + 1;
    } else if (GetEntryIndex(entryPtr, objv[3], &last) != TCL_OK) {
        return TCL_ERROR;
    }
    // A reversed range or a widget that is disabled or readonly is no error; the command succeeds
    // and the text stays as it was. Bad indices have already failed above, whatever the state.
    if (last >= first && entryPtr->state == STATE_NORMAL)
        DeleteChars(entryPtr, first, last - first);
    return TCL_OK;
}

int GetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    // Returns the real text, not displayString, which can differ from it.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Rec(r)->string, -1));
    return TCL_OK;
}

int IcursorCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "pos");
    // The index is written straight into insertPos, and no state is checked, so the cursor can be
    // moved in a disabled or readonly widget too.
    if (GetEntryIndex(entryPtr, objv[2], &entryPtr->insertPos) != TCL_OK) return TCL_ERROR;
    EventuallyRedraw(entryPtr);
    return TCL_OK;
}

int IndexCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return WrongArgs(interp, 2, objv, "string");
    int index;
    if (GetEntryIndex(Rec(r), objv[2], &index) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
    return TCL_OK;
}

int InsertCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 4) return WrongArgs(interp, 2, objv, "index text");
    int index;
    if (GetEntryIndex(entryPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    // Outside the normal state the insertion is skipped silently, but the index has been parsed
    // first, so a bad one is still an error.
    if (entryPtr->state == STATE_NORMAL) InsertChars(entryPtr, index, Tcl_GetString(objv[3]));
    return TCL_OK;
}

// SetLeftIndex --
//   The first visible character for xview and scan; the geometry may pull
//   it back so that no empty space shows at the right.
void SetLeftIndex(Entry *entryPtr, long long index) {
    int n = entryPtr->numChars;
    // The index stays a long long until it is clamped, so a huge scroll distance cannot overflow
    // the int. With 10 characters, 25 becomes 9 and -4 becomes 0. Empty text is handled apart
    // because the upper bound would be -1, below the lower one, which std::clamp does not allow.
    entryPtr->leftIndex = n == 0 ? 0 : static_cast<int>(std::clamp<long long>(index, 0, n - 1));
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EntryComputeGeometry(entryPtr);
    EventuallyRedraw(entryPtr);
}

int ScanCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 4) return WrongArgs(interp, 2, objv, "mark|dragto x");
    // Static because Tcl_GetIndexFromObj may cache the table's address in the object; a table on
    // the stack could leave a stale one behind.
    static const char *const scanOptions[] = {"mark", "dragto", nullptr};
    int option, x;
    if (Tcl_GetIndexFromObj(interp, objv[2], scanOptions, "scan option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK) return TCL_ERROR;
    // Marking records the pointer and the leftmost character together; later drags are measured
    // from this pair.
    if (option == 0) {
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = entryPtr->leftIndex;
        return TCL_OK;
    }
    long long newLeft = ZuEntryScanTarget(entryPtr, x, entryPtr->avgWidth);
    if (newLeft != entryPtr->leftIndex) {
        entryPtr->leftIndex = static_cast<int>(newLeft);
        entryPtr->flags |= ENTRY_UPDATE_SCROLL;
        EntryComputeGeometry(entryPtr);
        // The geometry did not accept the target, so the mark moves to where the view really
        // stopped. If the target was 8 and the view stays at 5, the mark becomes 5 at the current
        // x, and dragging back moves the text at once instead of first undoing the excess.
        if (entryPtr->leftIndex != newLeft) {
            entryPtr->scanMarkIndex = entryPtr->leftIndex;
            entryPtr->scanMarkX = x;
        }
        EventuallyRedraw(entryPtr);
    }
    return TCL_OK;
}

int SelectionCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    bool spin = entryPtr->type == ZU_SPINBOX;
    // Marks the one option handled in this function rather than by the shared selection code.
    constexpr int ELEMENT = -1;
    // Names and codes are parallel arrays: a word's position in the first selects the code in the
    // second, so both must be changed together. The spinbox needs its own pair because "element"
    // shifts the later words: "from" is at 2 here but at 3 there.
    static const char *const selCmdNames[] = {"adjust", "clear", "from", "present",
                                              "range",  "to",    nullptr};
    static const int selCmds[] = {ZU_SEL_ADJUST,  ZU_SEL_CLEAR, ZU_SEL_FROM,
                                  ZU_SEL_PRESENT, ZU_SEL_RANGE, ZU_SEL_TO};
    static const char *const sbSelCmdNames[] = {"adjust",  "clear", "element", "from",
                                                "present", "range", "to",      nullptr};
    static const int sbSelCmds[] = {ZU_SEL_ADJUST,  ZU_SEL_CLEAR, ELEMENT,  ZU_SEL_FROM,
                                    ZU_SEL_PRESENT, ZU_SEL_RANGE, ZU_SEL_TO};
    if (objc < 3) return WrongArgs(interp, 2, objv, "option ?index?");
    int which;
    if (Tcl_GetIndexFromObj(interp, objv[2], spin ? sbSelCmdNames : selCmdNames, "selection option",
                            0, &which) != TCL_OK) {
        return TCL_ERROR;
    }
    int option = spin ? sbSelCmds[which] : selCmds[which];
    if (option != ELEMENT) {
        return ZuEntrySelectionCommand(entryPtr, interp, objc, objv, option,
                                       [entryPtr](Tcl_Obj *obj, int *indexPtr) {
                                           return GetEntryIndex(entryPtr, obj, indexPtr);
                                       });
    }
    // A disabled spinbox ignores both the query and the change, before the argument count or
    // element name is looked at.
    if (entryPtr->state == STATE_DISABLED) return TCL_OK;
    if (objc > 4) return WrongArgs(interp, 3, objv, "?elemName?");
    Spinbox *sbPtr = SpinboxOf(entryPtr);
    if (objc == 3) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(selElementNames[sbPtr->selElement], -1));
        return TCL_OK;
    }
    int element;
    // The null at SEL_NULL ends the lookup, so "none", "buttondown" and "buttonup" are accepted
    // here while "entry" is not. The position found is also the SEL_ value.
    if (Tcl_GetIndexFromObj(interp, objv[3], selElementNames, "selection element", 0, &element) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    if (element != sbPtr->selElement) {
        sbPtr->selElement = element;
        EventuallyRedraw(entryPtr);
    }
    return TCL_OK;
}

int ValidateCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    // The validation runs before the result is set, so the boolean replaces whatever its scripts
    // left in the interpreter.
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(ZuEntryForcedValidation(Rec(r))));
    return TCL_OK;
}

int XviewCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    // For a window 200 wide, xWidth 20 and inset 3, this is 180; the right edge passed on is then
    // 177 and the room for text 174. The two callbacks let the shared code parse indices and
    // scroll by this widget's rules.
    int width = Zu_Width(entryPtr->core.zuwin) - entryPtr->xWidth;
    return ZuEntryXviewCommand(
        entryPtr, interp, objc, objv, width - entryPtr->inset, width - 2 * entryPtr->inset,
        entryPtr->avgWidth,
        [entryPtr](Tcl_Obj *obj, int *indexPtr) { return GetEntryIndex(entryPtr, obj, indexPtr); },
        [entryPtr](long long index) { SetLeftIndex(entryPtr, index); });
}

// ------------------------------------------------------------------
// Spinbox only.
// ------------------------------------------------------------------

int IdentifyCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) return WrongArgs(interp, 2, objv, "x y");
    int x, y;
    if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    int element = GetSpinboxElement(SpinboxOf(Rec(r)), x, y);
    // A point on no element leaves the result empty rather than "none". Slot 4, which name lookups
    // cannot reach, serves here to report "entry".
    if (element != SEL_NONE)
        Tcl_SetObjResult(interp, Tcl_NewStringObj(selElementNames[element], -1));
    return TCL_OK;
}

int InvokeCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "elemName");
    int element;
    if (Tcl_GetIndexFromObj(interp, objv[2], selElementNames, "element", 0, &element) != TCL_OK) {
        return TCL_ERROR;
    }
    // Only the disabled state stops the step, so a readonly spinbox still steps. The name was
    // parsed first, so an unknown element is an error even when disabled.
    if (entryPtr->state == STATE_DISABLED) return TCL_OK;
    return SpinboxInvoke(SpinboxOf(entryPtr), element);
}

int SetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc > 3) return WrongArgs(interp, 2, objv, "?string?");
    if (objc == 3) {
        EntryValueChanged(entryPtr, Tcl_GetString(objv[2]));
        // Setting the value can run scripts that destroy the widget, so its string must not be
        // read before this check.
        if (ZuWidgetGone(&entryPtr->core)) return TCL_OK;
    }
    // Reads the text back from the record instead of echoing the argument, since the value held
    // may differ from the one asked for.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(entryPtr->string, -1));
    return TCL_OK;
}

}  // namespace

// The null pair ends the table.
const ZuWidgetCommand entryCommands[] = {
    {"bbox", BboxCmd},       {"delete", DeleteCmd},       {"get", GetCmd},
    {"icursor", IcursorCmd}, {"index", IndexCmd},         {"insert", InsertCmd},
    {"scan", ScanCmd},       {"selection", SelectionCmd}, {"validate", ValidateCmd},
    {"xview", XviewCmd},     {nullptr, nullptr},
};

// The shared handlers appear here again, so a new common subcommand must be added to both tables;
// identify, invoke and set treat the record as a spinbox's or belong to it alone.
const ZuWidgetCommand spinboxCommands[] = {
    {"bbox", BboxCmd},           {"delete", DeleteCmd},     {"get", GetCmd},
    {"icursor", IcursorCmd},     {"identify", IdentifyCmd}, {"index", IndexCmd},
    {"insert", InsertCmd},       {"invoke", InvokeCmd},     {"scan", ScanCmd},
    {"selection", SelectionCmd}, {"set", SetCmd},           {"validate", ValidateCmd},
    {"xview", XviewCmd},         {nullptr, nullptr},
};
