// entryCmd.cc -- the entry's and spinbox's widget subcommands: indices,
// editing, the selection, horizontal scrolling and scanning, and the
// spinbox's identify, invoke and set.

#include "widgets/entryInt.h"

#include <cmath>

namespace {

const char *const selElementNames[] = {"none", "buttondown", "buttonup", nullptr, "entry"};

Entry *Rec(void *recordPtr) { return static_cast<Entry *>(recordPtr); }

int WrongArgs(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], const char *message) {
    Tcl_WrongNumArgs(interp, n, objv, message);
    return TCL_ERROR;
}

bool IsPrefix(const char *word, int length, const char *of) {
    return length > 0 && strncmp(word, of, static_cast<size_t>(length)) == 0;
}

// GetEntryIndex --
//   Parses an index: a number (clamped to the text), anchor, end, insert,
//   sel.first, sel.last or @x.
int GetEntryIndex(Entry *entryPtr, Tcl_Obj *obj, int *indexPtr) {
    Tcl_Interp *interp = entryPtr->core.interp;
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    auto bad = [&]() {
        return ZuError(interp, {"ZU", EntryErrorFamily(entryPtr), "BAD_INDEX"},
                       "bad %s index \"%s\"", EntryTypeName(entryPtr), s);
    };
    switch (s[0]) {
    case 'a':
        if (!IsPrefix(s, length, "anchor")) return bad();
        *indexPtr = entryPtr->selectAnchor;
        return TCL_OK;
    case 'e':
        if (!IsPrefix(s, length, "end")) return bad();
        *indexPtr = entryPtr->numChars;
        return TCL_OK;
    case 'i':
        if (!IsPrefix(s, length, "insert")) return bad();
        *indexPtr = entryPtr->insertPos;
        return TCL_OK;
    case 's':
        if (entryPtr->selectFirst < 0) {
            return ZuError(interp, {"ZU", EntryErrorFamily(entryPtr), "NO_SELECTION"},
                           "selection isn't in widget %s", Zu_PathName(entryPtr->core.zuwin));
        }
        if (length >= 5 && IsPrefix(s, length, "sel.first")) {
            *indexPtr = entryPtr->selectFirst;
        } else if (length >= 5 && IsPrefix(s, length, "sel.last")) {
            *indexPtr = entryPtr->selectLast;
        } else {
            return bad();
        }
        return TCL_OK;
    case '@': {
        int x;
        if (Tcl_GetInt(nullptr, s + 1, &x) != TCL_OK) return bad();
        Zu_Window zuwin = entryPtr->core.zuwin;
        if (x < entryPtr->inset) x = entryPtr->inset;
        int right = Zu_Width(zuwin) - entryPtr->inset - entryPtr->xWidth;
        bool roundUp = false;
        if (x >= right) {
            x = right - 1;
            roundUp = true;
        }
        int index = Zu_PointToChar(entryPtr->textLayout, x - entryPtr->layoutX, 0);
        if (roundUp && index < entryPtr->numChars) index++;
        *indexPtr = std::clamp(index, 0, entryPtr->numChars);
        return TCL_OK;
    }
    default: {
        int index;
        if (Tcl_GetIntFromObj(nullptr, obj, &index) != TCL_OK) return bad();
        *indexPtr = std::clamp(index, 0, entryPtr->numChars);
        return TCL_OK;
    }
    }
}

int BboxCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "index");
    int index;
    if (GetEntryIndex(entryPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    if (index == entryPtr->numChars && index > 0) index--;
    int x, y, w, h;
    Zu_CharBbox(entryPtr->textLayout, index, &x, &y, &w, &h);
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
        last = first + 1;
    } else if (GetEntryIndex(entryPtr, objv[3], &last) != TCL_OK) {
        return TCL_ERROR;
    }
    if (last >= first && entryPtr->state == STATE_NORMAL)
        DeleteChars(entryPtr, first, last - first);
    return TCL_OK;
}

int GetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Rec(r)->string, -1));
    return TCL_OK;
}

int IcursorCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 3) return WrongArgs(interp, 2, objv, "pos");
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
    if (entryPtr->state == STATE_NORMAL) InsertChars(entryPtr, index, Tcl_GetString(objv[3]));
    return TCL_OK;
}

// SetLeftIndex --
//   The first visible character for xview and scan; the geometry may pull
//   it back so that no empty space shows at the right.
void SetLeftIndex(Entry *entryPtr, long long index) {
    int n = entryPtr->numChars;
    entryPtr->leftIndex = n == 0 ? 0 : static_cast<int>(std::clamp<long long>(index, 0, n - 1));
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EntryComputeGeometry(entryPtr);
    EventuallyRedraw(entryPtr);
}

int ScanCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 4) return WrongArgs(interp, 2, objv, "mark|dragto x");
    static const char *const scanOptions[] = {"mark", "dragto", nullptr};
    int option, x;
    if (Tcl_GetIndexFromObj(interp, objv[2], scanOptions, "scan option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK) return TCL_ERROR;
    if (option == 0) {
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = entryPtr->leftIndex;
        return TCL_OK;
    }
    // Ten times as fast as the pointer, in 64 bits: x and the mark come
    // from scripts.
    long long newLeft =
        entryPtr->scanMarkIndex -
        (10LL * (static_cast<long long>(x) - entryPtr->scanMarkX)) / entryPtr->avgWidth;
    if (newLeft >= entryPtr->numChars) {
        newLeft = entryPtr->numChars - 1;
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = static_cast<int>(std::max<long long>(newLeft, 0));
    }
    if (newLeft < 0) {
        newLeft = 0;
        entryPtr->scanMarkX = x;
        entryPtr->scanMarkIndex = 0;
    }
    if (newLeft != entryPtr->leftIndex) {
        entryPtr->leftIndex = static_cast<int>(newLeft);
        entryPtr->flags |= ENTRY_UPDATE_SCROLL;
        EntryComputeGeometry(entryPtr);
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
    enum { ADJUST, CLEAR, ELEMENT, FROM, PRESENT, RANGE, TO };
    static const char *const selCmdNames[] = {"adjust", "clear", "from", "present",
                                              "range",  "to",    nullptr};
    static const int selCmds[] = {ADJUST, CLEAR, FROM, PRESENT, RANGE, TO};
    static const char *const sbSelCmdNames[] = {"adjust",  "clear", "element", "from",
                                                "present", "range", "to",      nullptr};
    static const int sbSelCmds[] = {ADJUST, CLEAR, ELEMENT, FROM, PRESENT, RANGE, TO};
    if (objc < 3) return WrongArgs(interp, 2, objv, "option ?index?");
    int which;
    if (Tcl_GetIndexFromObj(interp, objv[2], spin ? sbSelCmdNames : selCmdNames, "selection option",
                            0, &which) != TCL_OK) {
        return TCL_ERROR;
    }
    int option = spin ? sbSelCmds[which] : selCmds[which];
    if (option == PRESENT) {
        if (objc != 3) return WrongArgs(interp, 3, objv, nullptr);
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(entryPtr->selectFirst >= 0));
        return TCL_OK;
    }
    if (entryPtr->state == STATE_DISABLED) return TCL_OK;

    int index = 0, index2 = 0;
    switch (option) {
    case ADJUST:
    case FROM:
    case TO:
        if (objc != 4) return WrongArgs(interp, 3, objv, "index");
        if (GetEntryIndex(entryPtr, objv[3], &index) != TCL_OK) return TCL_ERROR;
        break;
    case RANGE:
        if (objc != 5) return WrongArgs(interp, 3, objv, "start end");
        if (GetEntryIndex(entryPtr, objv[3], &index) != TCL_OK ||
            GetEntryIndex(entryPtr, objv[4], &index2) != TCL_OK) {
            return TCL_ERROR;
        }
        break;
    case CLEAR:
        if (objc != 3) return WrongArgs(interp, 3, objv, nullptr);
        break;
    default:
        if (objc > 4) return WrongArgs(interp, 3, objv, "?elemName?");
        break;
    }

    switch (option) {
    case ADJUST:
        if (entryPtr->selectFirst >= 0) {
            int first = entryPtr->selectFirst, last = entryPtr->selectLast;
            if (index < (first + last) / 2) {
                entryPtr->selectAnchor = last;
            } else if (index > (first + last + 1) / 2) {
                entryPtr->selectAnchor = first;
            }
        }
        [[fallthrough]];
    case TO:
        EntryClaimSelection(entryPtr);
        entryPtr->selectAnchor = std::min(entryPtr->selectAnchor, entryPtr->numChars);
        if (entryPtr->selectAnchor <= index) {
            entryPtr->selectFirst = entryPtr->selectAnchor;
            entryPtr->selectLast = index;
        } else {
            entryPtr->selectFirst = index;
            entryPtr->selectLast = entryPtr->selectAnchor;
        }
        if (entryPtr->selectFirst == entryPtr->selectLast) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
        }
        EventuallyRedraw(entryPtr);
        break;
    case CLEAR:
        if (entryPtr->selectFirst >= 0) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
            EventuallyRedraw(entryPtr);
        }
        break;
    case FROM: entryPtr->selectAnchor = index; break;
    case RANGE:
        if (index >= index2) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
        } else {
            entryPtr->selectFirst = index;
            entryPtr->selectLast = index2;
            EntryClaimSelection(entryPtr);
        }
        EventuallyRedraw(entryPtr);
        break;
    case ELEMENT: {
        Spinbox *sbPtr = SpinboxOf(entryPtr);
        if (objc == 3) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj(selElementNames[sbPtr->selElement], -1));
            break;
        }
        int element;
        if (Tcl_GetIndexFromObj(interp, objv[3], selElementNames, "selection element", 0,
                                &element) != TCL_OK) {
            return TCL_ERROR;
        }
        if (element != sbPtr->selElement) {
            sbPtr->selElement = element;
            EventuallyRedraw(entryPtr);
        }
        break;
    }
    }
    return TCL_OK;
}

int ValidateCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
    int saved = entryPtr->validate;
    entryPtr->validate = VALIDATE_ALL;
    int code = EntryValidateChange(entryPtr, nullptr, entryPtr->string, -1, VALIDATE_FORCED);
    if (ZuWidgetGone(&entryPtr->core)) {
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(0));
        return TCL_OK;
    }
    if (entryPtr->validate != VALIDATE_NONE) entryPtr->validate = saved;
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(code == TCL_OK));
    return TCL_OK;
}

int XviewCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc == 2) {
        double first, last;
        EntryVisibleRange(entryPtr, &first, &last);
        Tcl_Obj *items[2] = {Tcl_NewDoubleObj(first), Tcl_NewDoubleObj(last)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, items));
        return TCL_OK;
    }
    long long newLeft;
    if (objc == 3) {
        int index;
        if (GetEntryIndex(entryPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
        newLeft = index;
    } else {
        double fraction;
        int count;
        switch (Zu_GetScrollInfoObj(interp, objc, objv, &fraction, &count)) {
        case ZU_SCROLL_MOVETO:
            newLeft = std::llround(std::clamp(fraction, 0.0, 1.0) * entryPtr->numChars);
            break;
        case ZU_SCROLL_UNITS: newLeft = (long long)entryPtr->leftIndex + count; break;
        case ZU_SCROLL_PAGES: {
            Zu_Window zuwin = entryPtr->core.zuwin;
            int perPage =
                (Zu_Width(zuwin) - entryPtr->xWidth - 2 * entryPtr->inset) / entryPtr->avgWidth - 2;
            newLeft = (long long)entryPtr->leftIndex + (long long)count * std::max(1, perPage);
            break;
        }
        default: return TCL_ERROR;
        }
    }
    SetLeftIndex(entryPtr, newLeft);
    return TCL_OK;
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
    if (entryPtr->state == STATE_DISABLED) return TCL_OK;
    return SpinboxInvoke(SpinboxOf(entryPtr), element);
}

int SetCmd(void *r, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Entry *entryPtr = Rec(r);
    if (objc > 3) return WrongArgs(interp, 2, objv, "?string?");
    if (objc == 3) {
        EntryValueChanged(entryPtr, Tcl_GetString(objv[2]));
        if (ZuWidgetGone(&entryPtr->core)) return TCL_OK;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(entryPtr->string, -1));
    return TCL_OK;
}

}  // namespace

const ZuWidgetCommand entryCommands[] = {
    {"bbox", BboxCmd},       {"delete", DeleteCmd},       {"get", GetCmd},
    {"icursor", IcursorCmd}, {"index", IndexCmd},         {"insert", InsertCmd},
    {"scan", ScanCmd},       {"selection", SelectionCmd}, {"validate", ValidateCmd},
    {"xview", XviewCmd},     {nullptr, nullptr},
};

const ZuWidgetCommand spinboxCommands[] = {
    {"bbox", BboxCmd},           {"delete", DeleteCmd},     {"get", GetCmd},
    {"icursor", IcursorCmd},     {"identify", IdentifyCmd}, {"index", IndexCmd},
    {"insert", InsertCmd},       {"invoke", InvokeCmd},     {"scan", ScanCmd},
    {"selection", SelectionCmd}, {"set", SetCmd},           {"validate", ValidateCmd},
    {"xview", XviewCmd},         {nullptr, nullptr},
};
