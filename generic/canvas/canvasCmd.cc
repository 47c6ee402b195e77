// canvasCmd.cc -- the canvas widget command: every subcommand, the search
// commands of find and addtag, and restacking.
//
// The record is preserved for the whole subcommand (a binding or an item
// procedure may destroy the canvas) and every tagOrId is resolved through
// one search record, freed at the end.

#include "zuInt.h"

#include <cmath>

namespace {

// Selects the branch in CanvasWidgetCmd. The values reach it as template arguments through the
// table at the end, which pairs names and constants explicitly, so the two lists need not share an
// order.
enum Sub {
    C_ADDTAG,
    C_BBOX,
    C_BIND,
    C_CANVASX,
    C_CANVASY,
    C_COORDS,
    C_CREATE,
    C_DCHARS,
    C_DELETE,
    C_DTAG,
    C_FIND,
    C_FOCUS,
    C_GETTAGS,
    C_ICURSOR,
    C_IMOVE,
    C_INDEX,
    C_INSERT,
    C_ITEMCGET,
    C_ITEMCONFIGURE,
    C_LOWER,
    C_MOVE,
    C_MOVETO,
    C_POSTSCRIPT,
    C_RAISE,
    C_RCHARS,
    C_SCALE,
    C_SCAN,
    C_SELECT,
    C_TYPE,
    C_XVIEW,
    C_YVIEW
};

// The events an item binding may ask for; BindCmd refuses a sequence whose mask has a bit outside
// this set. The button-motion masks are allowed although the canvas handler does not select them,
// since plain pointer motion covers them.
constexpr unsigned long allowedBindMask =
    KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
    LeaveWindowMask | PointerMotionMask | Button1MotionMask | Button2MotionMask |
    Button3MotionMask | Button4MotionMask | Button5MotionMask | ButtonMotionMask |
    ZU_VIRTUAL_EVENT_MASK;

// One subcommand's state: the canvas, its interpreter and the search.
struct Cmd {
    // A single search record serves every tagOrId of the subcommand, so a second Scan replaces the
    // first one's matches. A command with two tagOrIds must take what it needs from the first
    // before it scans the second, as raise and lower do.
    ZuCanvas *c;
    Tcl_Interp *interp;
    TagSearchHolder search;
    Zu_Canvas canvas() { return ZuCanvasHandle(c); }
    // Scans a tagOrId; false with the error in the interpreter.
    bool Scan(Tcl_Obj *tagObj) { return TagSearchScan(c, tagObj, search.addr()) == TCL_OK; }
    Zu_Item *First() { return TagSearchFirst(search.get()); }
    Zu_Item *Next() { return TagSearchNext(search.get()); }
};

int WrongArgs(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], const char *msg) {
    Tcl_WrongNumArgs(interp, n, objv, msg);
    return TCL_ERROR;
}

// An item without a state of its own takes that of the canvas; one with any other explicit state
// stays findable in a hidden canvas.
bool IsHidden(ZuCanvas *c, Zu_Item *item) {
    return item->state == ZU_STATE_HIDDEN ||
           (item->state == ZU_STATE_NULL && c->canvas_state == ZU_STATE_HIDDEN);
}

// Rounds to the nearest multiple of spacing; zero or negative spacing means no grid. Negative
// values are mirrored, rounded and mirrored back, so that both sides of zero behave alike: with
// spacing 5, 17 goes to 15 and 18 to 20, and -18 goes to -20.
double GridAlign(double coord, double spacing) {
    if (spacing <= 0.0) return coord;
    if (coord < 0) return -static_cast<double>(ZuCanvInt(-coord / spacing + 0.5)) * spacing;
    return static_cast<double>(ZuCanvInt(coord / spacing + 0.5)) * spacing;
}

// Redraws an item before and after a change of its shape or place.
template <class F>
void ChangeItem(ZuCanvas *c, Zu_Item *item, F change) {
    // The first call damages the old box, the second the new one. The reindexing has to come after
    // the change, when the box has its new values.
    ZuCanvEventuallyRedrawItem(c, item);
    change();
    ZuCanvasReindexItem(c, item);
    ZuCanvEventuallyRedrawItem(c, item);
}

// The insert/delete redraw protocol: the item may damage only what it
// changed and say so with the don't-redraw bit; otherwise the old box and
// the new one are redrawn.
template <class F>
void EditItem(ZuCanvas *c, Zu_Item *item, F edit) {
    // The old box is saved because edit overwrites it. It cannot be damaged ahead of time, as in
    // ChangeItem, because only after the edit is it known whether the item has seen to its own
    // damage.
    int x1 = item->x1, y1 = item->y1, x2 = item->x2, y2 = item->y2;
    // Cleared before the edit, so that a set bit afterwards can only come from this edit, and
    // cleared again at the end so that it does not leak into a later one.
    item->redraw_flags &= ~ZU_ITEM_DONT_REDRAW;
    bool selfRedrawn = edit();
    ZuCanvasReindexItem(c, item);
    if (!selfRedrawn) {
        Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), x1, y1, x2, y2);
        ZuCanvEventuallyRedrawItem(c, item);
    }
    item->redraw_flags &= ~ZU_ITEM_DONT_REDRAW;
}

bool DontRedraw(Zu_Item *item) { return item->redraw_flags & ZU_ITEM_DONT_REDRAW; }

// Point data for a line or polygon: a list of an even number of finite
// numbers. Checked before anything changes, so that a bad value neither
// deletes points (rchars) nor passes silently.
int CheckPointData(Tcl_Interp *interp, Zu_Item *item, Tcl_Obj *data) {
    const char *kind;
    if (item->typePtr == &zuLineType) {
        kind = "LINE";
    } else if (item->typePtr == &zuPolygonType) {
        kind = "POLYGON";
    } else {
        // Other kinds, text for one, take any string here.
        return TCL_OK;
    }
    int n;
    Tcl_Obj **elems;
    // elems points into the list object itself, so there is nothing to free.
    if (Tcl_ListObjGetElements(interp, data, &n, &elems) != TCL_OK) return TCL_ERROR;
    // Points are x and y pairs, so 5 numbers would leave an x without its y. An empty list has an
    // even count and passes.
    if (n & 1) {
        return ZuError(interp, {"ZU", "CANVAS", "COORDS", kind},
                       "wrong # coordinates: expected an even number, got %d", n);
    }
    for (int i = 0; i < n; i++) {
        double d;
        if (Tcl_GetDoubleFromObj(interp, elems[i], &d) != TCL_OK) return TCL_ERROR;
        // Tcl reads "Inf" as a valid double, so a number that parses can still be unusable as a
        // coordinate.
        if (!std::isfinite(d)) {
            return ZuError(interp, {"ZU", "CANVAS", "COORDS", kind},
                           "bad coordinate \"%s\": must be a finite number",
                           Tcl_GetString(elems[i]));
        }
    }
    return TCL_OK;
}

// RelinkItems --
//   Moves every item matching tagObj, keeping their order, to just above
//   prevPtr (the bottom when NULL).
int RelinkItems(Cmd &cmd, Tcl_Obj *tagObj, Zu_Item *prevPtr) {
    // Works in two phases: the matches are unlinked one by one and strung into a chain of their
    // own, and then the whole chain is put in after prevPtr. With items 1 2 3 4, lowering 4 below
    // 2 comes here with prevPtr 1; item 4 is cut out, 3 becomes the last, and the result is 1 4 2
    // 3.
    ZuCanvas *c = cmd.c;
    if (!cmd.Scan(tagObj)) return TCL_ERROR;
    Zu_Item *firstMove = nullptr, *lastMove = nullptr;
    int count = 0;
    for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
        // The anchor must not be one of the moved items, so it steps down to its predecessor. With
        // 1 2 3 and the anchor at 3, moving 2 and 3 first takes out 2; at item 3 the anchor falls
        // back to 1, and the chain 2 3 goes in after it. If the bottom item moves, the anchor
        // becomes null, which means the bottom.
        if (item == prevPtr) prevPtr = prevPtr->prevPtr;
        if (item->prevPtr != nullptr) {
            item->prevPtr->nextPtr = item->nextPtr;
        } else {
            c->firstItemPtr = item->nextPtr;
        }
        if (item->nextPtr != nullptr) {
            item->nextPtr->prevPtr = item->prevPtr;
        } else {
            c->lastItemPtr = item->prevPtr;
        }
        // The first item opens the chain with no predecessor; the following ones are hung on
        // lastMove in the order the search yields them. The chain's final nextPtr is still stale
        // here and is set when the chain is linked in.
        if (firstMove == nullptr) {
            item->prevPtr = nullptr;
            firstMove = item;
        } else {
            item->prevPtr = lastMove;
            lastMove->nextPtr = item;
        }
        lastMove = item;
        count++;
        ZuCanvEventuallyRedrawItem(c, item);
        c->flags |= ZU_CANVAS_REPICK_NEEDED;
    }
    // Nothing matched, so the list is untouched; the linking below relies on a chain of at least
    // one item.
    if (firstMove == nullptr) return TCL_OK;
    // Insertion at the bottom: the old first item, if any is left, comes after the chain.
    // firstMove already has a null prevPtr from the loop.
    if (prevPtr == nullptr) {
        if (c->firstItemPtr != nullptr) c->firstItemPtr->prevPtr = lastMove;
        lastMove->nextPtr = c->firstItemPtr;
        c->firstItemPtr = firstMove;
    } else {
        if (prevPtr->nextPtr != nullptr) prevPtr->nextPtr->prevPtr = lastMove;
        lastMove->nextPtr = prevPtr->nextPtr;
        firstMove->prevPtr = prevPtr;
        prevPtr->nextPtr = firstMove;
    }
    // True when the anchor was on top, and also when every item was moved, since then both
    // pointers are null. In both cases the chain ends the list.
    if (c->lastItemPtr == prevPtr) c->lastItemPtr = lastMove;
    // The id cache's predecessor may have changed.
    c->hotPtr = c->hotPrevPtr = nullptr;
    // The index is told about the new stacking only now that the links are final.
    ZuCanvIndexRestacked(c, firstMove, count);
    return TCL_OK;
}

// The search commands --------------------------------------------------------

struct Collector {
    // One sink for both commands: with a tag set, a found item is tagged; otherwise its id is
    // appended to list. FindItems sets exactly one of the two.
    Tcl_Obj *list = nullptr;  // ids for find
    Zu_Uid tag = nullptr;     // the tag for addtag
    void Do(Zu_Item *item) {
        if (tag != nullptr) {
            ZuCanvDoItemAddTag(item, tag);
        } else {
            Tcl_ListObjAppendElement(nullptr, list, Tcl_NewIntObj(item->id));
        }
    }
};

// Finds the item nearest to a point, then keeps circling through the stacking order from there
// until a full round brings nothing as near. Items within the halo count as distance 0.
int FindClosest(Cmd &cmd, int objc, Tcl_Obj *const objv[], int first, Collector &out) {
    ZuCanvas *c = cmd.c;
    if (objc < first + 3 || objc > first + 5) {
        return WrongArgs(cmd.interp, first + 1, objv, "x y ?halo? ?start?");
    }
    double coords[2], halo = 0.0;
    if (Zu_CanvasGetCoordFromObj(cmd.interp, cmd.canvas(), objv[first + 1], &coords[0]) != TCL_OK ||
        Zu_CanvasGetCoordFromObj(cmd.interp, cmd.canvas(), objv[first + 2], &coords[1]) != TCL_OK) {
        return TCL_ERROR;
    }
    if (objc > first + 3) {
        if (Zu_CanvasGetCoordFromObj(cmd.interp, cmd.canvas(), objv[first + 3], &halo) != TCL_OK) {
            return TCL_ERROR;
        }
        if (halo < 0.0) {
            return ZuError(cmd.interp, {"ZU", "CANVAS", "HALO"},
                           "can't have negative halo value \"%f\"", halo);
        }
    }
    // The search starts at the bottom item, or at the item given as start. A start that matches
    // nothing is ignored without an error.
    Zu_Item *startPtr = c->firstItemPtr;
    if (objc == first + 5) {
        if (!cmd.Scan(objv[first + 4])) return TCL_ERROR;
        Zu_Item *found = cmd.First();
        if (found != nullptr) startPtr = found;
    }
    Zu_Item *item = startPtr;
    while (item != nullptr && IsHidden(c, item)) item = item->nextPtr;
    // No visible item from the starting point up to the top: the result stays empty.
    if (item == nullptr) return TCL_OK;
    // With halo 5, an item 3 away gives -2 and counts as 0, and one 12 away counts as 7.
    auto distance = [&](Zu_Item *p) {
        double d = p->typePtr->pointProc(cmd.canvas(), p, coords) - halo;
        return d < 0.0 ? 0.0 : d;
    };
    double closestDist = distance(item);
    Zu_Item *closest = item;
    // This item closes the circle; it must be a visible one, because hidden items are passed over
    // before they are considered as candidates.
    startPtr = item;
    for (;;) {
        // Only items whose boxes meet this box can be closer.
        int x1 = ZuCanvInt(coords[0] - closestDist - halo - 1);
        int y1 = ZuCanvInt(coords[1] - closestDist - halo - 1);
        int x2 = ZuCanvInt(coords[0] + closestDist + halo + 1);
        int y2 = ZuCanvInt(coords[1] + closestDist + halo + 1);
        // Restarts from the latest find, with the box above drawn tighter around the point, so
        // that fewer items need the costly distance call.
        item = closest;
        for (;;) {
            // Past the top the walk goes on at the bottom, so a start item in the middle still
            // lets every item have its turn.
            item = item->nextPtr != nullptr ? item->nextPtr : c->firstItemPtr;
            // Back at the starting item without a nearer or equal one since the last find. With a
            // single visible item this happens on the first round.
            if (item == startPtr) {
                out.Do(closest);
                return TCL_OK;
            }
            if (IsHidden(c, item)) continue;
            if (item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1) continue;
            double d = distance(item);
            // Ties go to the later item, the higher one in the stacking order. That is also how a
            // start argument steps through overlapping items: beginning at one at distance 0, the
            // walk moves on to others at distance 0.
            if (d <= closestDist) {
                closestDist = d;
                closest = item;
                break;
            }
        }
    }
}

int FindArea(Cmd &cmd, Tcl_Obj *const coordObjs[], bool enclosed, Collector &out) {
    ZuCanvas *c = cmd.c;
    double rect[4];
    for (int i = 0; i < 4; i++) {
        if (Zu_CanvasGetCoordFromObj(cmd.interp, cmd.canvas(), coordObjs[i], &rect[i]) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    // The corners may come in any order; from here on the first is the smaller.
    if (rect[0] > rect[2]) std::swap(rect[0], rect[2]);
    if (rect[1] > rect[3]) std::swap(rect[1], rect[3]);
    // A margin of one makes the quick box test generous, so that it drops no item the exact test
    // would accept because of rounding. For 10 to 20 the box is 9 to 21, and an item starting at
    // 20 still reaches areaProc.
    int x1 = ZuCanvInt(rect[0] - 1.0), y1 = ZuCanvInt(rect[1] - 1.0);
    int x2 = ZuCanvInt(rect[2] + 1.0), y2 = ZuCanvInt(rect[3] + 1.0);
    auto test = [&](Zu_Item *item) {
        if (IsHidden(c, item)) return;
        if (item->x1 >= x2 || item->x2 <= x1 || item->y1 >= y2 || item->y2 <= y1) return;
        // 1 is enough for both searches, 0 only for overlapping, and any other answer counts for
        // neither.
        int r = item->typePtr->areaProc(cmd.canvas(), item, rect);
        if (r == 1 || (r == 0 && !enclosed)) out.Do(item);
    };
    std::vector<Zu_Item *> items;
    // When the index can answer, only its candidates are tested; otherwise the whole list is. The
    // same test runs on both, so the index affects speed and has no say in which items qualify.
    if (ZuCanvIndexQuery(c, x1, y1, x2, y2, items)) {
        for (Zu_Item *item : items) test(item);
    } else {
        for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) test(item);
    }
    return TCL_OK;
}

// FindItems --
//   The search commands of find and addtag: objv[first] is the keyword.
int FindItems(Cmd &cmd, int objc, Tcl_Obj *const objv[], Tcl_Obj *newTag, int first) {
    // The order must match the enum below, as Tcl_GetIndexFromObj returns the position in this
    // table.
    static const char *const options[] = {"above",    "all",         "below",   "closest",
                                          "enclosed", "overlapping", "withtag", nullptr};
    enum { F_ABOVE, F_ALL, F_BELOW, F_CLOSEST, F_ENCLOSED, F_OVERLAPPING, F_WITHTAG };
    Tcl_Interp *interp = cmd.interp;
    if (objc < first + 1) return WrongArgs(interp, first, objv, "searchCommand ?arg ...?");
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[first], options, "search command", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Collector out;
    Tcl_Obj *list = nullptr;
    if (newTag != nullptr) {
        // Interned, because tags are compared by address, as dtag does.
        out.tag = Zu_GetUid(Tcl_GetString(newTag));
    } else {
        list = Tcl_NewListObj(0, nullptr);
        // Holding a reference lets every exit, good or bad, go through the one release at the end.
        Tcl_IncrRefCount(list);
        out.list = list;
    }
    int code = TCL_OK;
    switch (index) {
    case F_ABOVE: {
        if (objc != first + 2) {
            code = WrongArgs(interp, first + 1, objv, "tagOrId");
            break;
        }
        if (!cmd.Scan(objv[first + 1])) {
            code = TCL_ERROR;
            break;
        }
        Zu_Item *last = nullptr;
        // Runs to the last match, so that the answer is the item just above it. If that is the top
        // item, there is nothing above and the result is empty.
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) last = item;
        if (last != nullptr && last->nextPtr != nullptr) out.Do(last->nextPtr);
        break;
    }
    case F_ALL:
        if (objc != first + 1) {
            code = WrongArgs(interp, first + 1, objv, nullptr);
            break;
        }
        for (Zu_Item *item = cmd.c->firstItemPtr; item != nullptr; item = item->nextPtr) {
            out.Do(item);
        }
        break;
    case F_BELOW: {
        if (objc != first + 2) {
            code = WrongArgs(interp, first + 1, objv, "tagOrId");
            break;
        }
        if (!cmd.Scan(objv[first + 1])) {
            code = TCL_ERROR;
            break;
        }
        // The counterpart of above: the first match decides, and its predecessor is the answer.
        Zu_Item *item = cmd.First();
        if (item != nullptr && item->prevPtr != nullptr) out.Do(item->prevPtr);
        break;
    }
    case F_CLOSEST: code = FindClosest(cmd, objc, objv, first, out); break;
    case F_ENCLOSED:
    case F_OVERLAPPING:
        if (objc != first + 5) {
            code = WrongArgs(interp, first + 1, objv, "x1 y1 x2 y2");
            break;
        }
        // Skips the keyword, so that FindArea sees the four coordinates as 0 to 3.
        code = FindArea(cmd, objv + first + 1, index == F_ENCLOSED, out);
        break;
    case F_WITHTAG:
        if (objc != first + 2) {
            code = WrongArgs(interp, first + 1, objv, "tagOrId");
            break;
        }
        if (!cmd.Scan(objv[first + 1])) {
            code = TCL_ERROR;
            break;
        }
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) out.Do(item);
        break;
    }
    if (list != nullptr) {
        // The list becomes the result only on success; after an error the message already in the
        // interpreter must survive.
        if (code == TCL_OK) Tcl_SetObjResult(interp, list);
        Tcl_DecrRefCount(list);
    }
    return code;
}

// The subcommands -------------------------------------------------------------

int BindCmd(Cmd &cmd, int objc, Tcl_Obj *const objv[]) {
    ZuCanvas *c = cmd.c;
    Tcl_Interp *interp = cmd.interp;
    if (objc < 3 || objc > 5) return WrongArgs(interp, 2, objv, "tagOrId ?sequence? ?command?");
    if (!cmd.Scan(objv[2])) return TCL_ERROR;
    TagSearch *search = cmd.search.get();
    ClientData object;
    // A number binds to the one item, keyed by its address, so ZuCanvDeleteItem can drop those
    // bindings with it. Everything else is keyed by the interned text, which needs no matching
    // item and outlives the items that carry the tag.
    if (search->type == SEARCH_TYPE_ID) {
        Zu_Item *item = cmd.First();
        if (item == nullptr) {
            return ZuError(interp, {"ZU", "LOOKUP", "CANVAS_ITEM", Tcl_GetString(objv[2])},
                           "item \"%s\" doesn't exist", Tcl_GetString(objv[2]));
        }
        object = item;
    } else {
        object = const_cast<char *>(Zu_GetUid(Tcl_GetString(objv[2])));
    }
    // Made on first use, so a canvas without item bindings has none; code elsewhere tests for
    // null.
    if (c->bindingTable == nullptr) c->bindingTable = Zu_CreateBindingTable(interp);

    if (objc == 5) {
        const char *script = Tcl_GetString(objv[4]);
        const char *sequence = Tcl_GetString(objv[3]);
        // An empty script removes the binding instead of storing an empty one.
        if (script[0] == '\0') return Zu_DeleteBinding(interp, c->bindingTable, object, sequence);
        if (search->type == SEARCH_TYPE_EXPR) {
            // Keep one compiled copy of each expression bound to.
            TagSearchExpr *e = c->bindTagExprs;
            while (e != nullptr && e->uid != search->expr->uid) e = e->next;
            // Ownership moves from the search to the canvas list; clearing search->expr keeps the
            // search from freeing it when the subcommand ends. If an expression with the same uid
            // is already kept, the new copy stays with the search.
            if (e == nullptr) {
                TagSearchExpr *kept = search->expr;
                search->expr = nullptr;
                kept->next = c->bindTagExprs;
                c->bindTagExprs = kept;
            }
        }
        int append = 0;
        // A leading plus adds the script to the present one and is not part of it.
        if (script[0] == '+') {
            script++;
            append = 1;
        }
        unsigned long mask =
            Zu_CreateBinding(interp, c->bindingTable, object, sequence, script, append);
        if (mask == 0) return TCL_ERROR;
        // The events a sequence needs are known only after the binding has been made, so an
        // unwanted one is taken out again before the error is reported.
        if (mask & ~allowedBindMask) {
            Zu_DeleteBinding(interp, c->bindingTable, object, sequence);
            return ZuError(interp, {"ZU", "CANVAS", "BAD_EVENTS"},
                           "requested illegal events; only key, button, motion, enter, leave, and "
                           "virtual events may be used");
        }
        return TCL_OK;
    }
    if (objc == 4) {
        const char *command =
            Zu_GetBinding(interp, c->bindingTable, object, Tcl_GetString(objv[3]));
        // A null answer has two meanings, told apart by the result: a message there is a real
        // error, such as a bad sequence, while an empty one just says that nothing is bound.
        if (command == nullptr) {
            const char *msg = Tcl_GetString(Tcl_GetObjResult(interp));
            if (msg[0] != '\0') return TCL_ERROR;
            Tcl_ResetResult(interp);
            return TCL_OK;
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(command, -1));
        return TCL_OK;
    }
    Zu_GetAllBindings(interp, c->bindingTable, object);
    return TCL_OK;
}

int SelectCmd(Cmd &cmd, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"adjust", "clear", "from", "item", "to", nullptr};
    enum { S_ADJUST, S_CLEAR, S_FROM, S_ITEM, S_TO };
    ZuCanvas *c = cmd.c;
    Tcl_Interp *interp = cmd.interp;
    Zu_CanvasTextInfo &t = c->textInfo;
    if (objc < 3) return WrongArgs(interp, 2, objv, "option ?tagOrId? ?arg?");
    Zu_Item *item = nullptr;
    // Takes the first match that supports both indices and selection. With four or more words item
    // is therefore not null below, which the index lookup for five words relies on.
    if (objc >= 4) {
        if (!cmd.Scan(objv[3])) return TCL_ERROR;
        for (item = cmd.First(); item != nullptr; item = cmd.Next()) {
            if (item->typePtr->indexProc != nullptr && item->typePtr->selectionProc != nullptr) {
                break;
            }
        }
        if (item == nullptr) {
            return ZuError(interp, {"ZU", "CANVAS", "SELECTABLE_ITEM"},
                           "can't find an indexable and selectable item \"%s\"",
                           Tcl_GetString(objv[3]));
        }
    }
    int index = 0;
    if (objc == 5 &&
        item->typePtr->indexProc(interp, cmd.canvas(), item, objv[4], &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // The option word is looked at only after the item and index have been resolved, so a bad
    // tagOrId is reported ahead of a bad option.
    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "select option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (option) {
    case S_ADJUST:
        if (objc != 5) return WrongArgs(interp, 3, objv, "tagOrId index");
        // Moves the end nearer to index by anchoring the other one. With characters 4 to 10
        // selected the middle is 7: index 5 puts the anchor at 11, just past the end, and index 8
        // puts it at 4. If another item holds the selection, the anchor stays as it was.
        if (t.selItemPtr == item) {
            if (index < (t.selectFirst + t.selectLast) / 2) {
                t.selectAnchor = t.selectLast + 1;
            } else {
                t.selectAnchor = t.selectFirst;
            }
        }
        ZuCanvSelectTo(c, item, index);
        break;
    case S_CLEAR:
        if (objc != 3) return WrongArgs(interp, 3, objv, nullptr);
        ZuCanvEventuallyRedrawItem(c, t.selItemPtr);
        t.selItemPtr = nullptr;
        break;
    case S_FROM:
        if (objc != 5) return WrongArgs(interp, 3, objv, "tagOrId index");
        // Only marks the anchor for a later select to; the visible selection does not change.
        t.anchorItemPtr = item;
        t.selectAnchor = index;
        break;
    case S_ITEM:
        if (objc != 3) return WrongArgs(interp, 3, objv, nullptr);
        if (t.selItemPtr != nullptr) Tcl_SetObjResult(interp, Tcl_NewIntObj(t.selItemPtr->id));
        break;
    case S_TO:
        if (objc != 5) return WrongArgs(interp, 3, objv, "tagOrId index");
        ZuCanvSelectTo(c, item, index);
        break;
    }
    return TCL_OK;
}

int ViewCmd(Cmd &cmd, int objc, Tcl_Obj *const objv[], bool horizontal) {
    ZuCanvas *c = cmd.c;
    // Both axes share the code below through these local values; only the final origin call has to
    // tell them apart again.
    int size = horizontal ? Zu_Width(c->core.zuwin) : Zu_Height(c->core.zuwin);
    int origin = horizontal ? c->xOrigin : c->yOrigin;
    int lo = horizontal ? c->scrollX1 : c->scrollY1, hi = horizontal ? c->scrollX2 : c->scrollY2;
    int incr = horizontal ? c->xScrollIncrement : c->yScrollIncrement;
    if (objc == 2) {
        // The inset is left out at both ends, so the fractions describe the part of the canvas
        // that is not covered by the border.
        Tcl_SetObjResult(cmd.interp,
                         ZuCanvScrollFractions(ZuCanvAdd(origin, c->inset),
                                               ZuCanvAdd(origin, size - c->inset), lo, hi));
        return TCL_OK;
    }
    double fraction;
    int count;
    double newOrigin;
    switch (Zu_GetScrollInfoObj(cmd.interp, objc, objv, &fraction, &count)) {
    case ZU_SCROLL_MOVETO:
        // The wanted point goes to the inner edge of the border, hence the inset is subtracted.
        // With a region from 0 to 1000, fraction 0.25 and inset 3, the origin becomes 247. hi - lo
        // is taken as double and cannot overflow.
        newOrigin = static_cast<double>(lo) - c->inset +
                    static_cast<double>(ZuCanvInt(fraction * (static_cast<double>(hi) - lo) + 0.5));
        break;
    case ZU_SCROLL_PAGES:
        // A page is nine tenths of the inner size, so that some of the old view stays visible: a
        // window of 406 with inset 3 moves by 360.
        newOrigin = origin + static_cast<double>(ZuCanvInt(count * 0.9 * (size - 2.0 * c->inset)));
        break;
    case ZU_SCROLL_UNITS:
        // A scroll increment sets the unit exactly; without one a unit is a tenth of the inner
        // size, 40 for an inner size of 400.
        if (incr > 0) {
            newOrigin = origin + static_cast<double>(count) * incr;
        } else {
            newOrigin =
                origin + static_cast<double>(ZuCanvInt(count * 0.1 * (size - 2.0 * c->inset)));
        }
        break;
    default: return TCL_ERROR;
    }
    // ZuCanvSetOrigin confines the value, so nothing here checks it against the scroll region.
    int n = ZuCanvInt(newOrigin);
    if (horizontal) {
        ZuCanvSetOrigin(c, n, c->yOrigin);
    } else {
        ZuCanvSetOrigin(c, c->xOrigin, n);
    }
    return TCL_OK;
}

int ScanCmd(Cmd &cmd, int objc, Tcl_Obj *const objv[]) {
    static const char *const options[] = {"dragto", "mark", nullptr};
    ZuCanvas *c = cmd.c;
    Tcl_Interp *interp = cmd.interp;
    if (objc < 5) return WrongArgs(interp, 2, objv, "mark|dragto x y ?dragGain?");
    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    // option is the position in the table above: 0 for dragto, 1 for mark. Only dragto takes a
    // gain.
    if (option == 1 && objc != 5) return WrongArgs(interp, 3, objv, "x y");
    if (option == 0 && objc != 5 && objc != 6) return WrongArgs(interp, 3, objv, "x y ?gain?");
    int x, y, gain = 10;
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK ||
        (objc == 6 && Tcl_GetIntFromObj(interp, objv[5], &gain) != TCL_OK)) {
        return TCL_ERROR;
    }
    // Stores the pointer and the origin together; dragto works from this pair and not from its own
    // last call, so rounding or confinement does not add up over a drag.
    if (option == 1) {
        c->scanX = x;
        c->scanXOrigin = c->xOrigin;
        c->scanY = y;
        c->scanYOrigin = c->yOrigin;
        return TCL_OK;
    }
    // The origin moves against the pointer, so the picture follows it, gain times as fast: marked
    // at x 100 with origin 0, a drag to 105 with gain 10 gives -50. The product is formed in long
    // long, as it can exceed an int.
    long long nx =
        c->scanXOrigin - static_cast<long long>(gain) * (static_cast<long long>(x) - c->scanX);
    long long ny =
        c->scanYOrigin - static_cast<long long>(gain) * (static_cast<long long>(y) - c->scanY);
    ZuCanvSetOrigin(c, ZuCanvAdd(nx, 0), ZuCanvAdd(ny, 0));
    return TCL_OK;
}

// CanvasWidgetCmd --
//   Subcommand `index` of the widget command; the base found it and holds
//   the record.
int CanvasWidgetCmd(ZuCanvas *c, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Sub index) {
    // The search starts empty and is released when cmd goes out of scope, whichever return is
    // taken.
    Cmd cmd{c, interp, {}};
    Zu_Canvas canvas = ZuCanvasHandle(c);
    switch (static_cast<Sub>(index)) {
    case C_ADDTAG:
        if (objc < 4) return WrongArgs(interp, 2, objv, "tag searchCommand ?arg ...?");
        return FindItems(cmd, objc, objv, objv[2], 3);

    case C_BBOX: {
        if (objc < 3) return WrongArgs(interp, 2, objv, "tagOrId ?tagOrId ...?");
        bool gotAny = false;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        for (int i = 2; i < objc; i++) {
            if (!cmd.Scan(objv[i])) return TCL_ERROR;
            for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
                // An item with an empty box, such as a text with nothing in it, must not stretch
                // the result.
                if (item->x1 >= item->x2 || item->y1 >= item->y2) continue;
                if (!gotAny) {
                    x1 = item->x1;
                    y1 = item->y1;
                    x2 = item->x2;
                    y2 = item->y2;
                    gotAny = true;
                } else {
                    x1 = std::min(x1, item->x1);
                    y1 = std::min(y1, item->y1);
                    x2 = std::max(x2, item->x2);
                    y2 = std::max(y2, item->y2);
                }
            }
        }
        // With no box at all the result stays empty, which a script can tell from a box at 0 0 0
        // 0.
        if (gotAny) {
            Tcl_Obj *r[4] = {Tcl_NewIntObj(x1), Tcl_NewIntObj(y1), Tcl_NewIntObj(x2),
                             Tcl_NewIntObj(y2)};
            Tcl_SetObjResult(interp, Tcl_NewListObj(4, r));
        }
        return TCL_OK;
    }

    case C_BIND: return BindCmd(cmd, objc, objv);

    case C_CANVASX:
    case C_CANVASY: {
        if (objc != 3 && objc != 4) {
            return WrongArgs(
                interp, 2, objv,
                index == C_CANVASX ? "screenx ?gridspacing?" : "screeny ?gridspacing?");
        }
        int screen;
        double spacing = 0.0;
        if (Zu_GetPixelsFromObj(interp, c->core.zuwin, objv[2], &screen) != TCL_OK)
            return TCL_ERROR;
        if (objc == 4 && Zu_CanvasGetCoordFromObj(interp, canvas, objv[3], &spacing) != TCL_OK) {
            return TCL_ERROR;
        }
        // A window position plus the origin is the canvas position; the sum is made in double.
        // With xOrigin 200, screen x 10 is 210, and a grid of 25 then gives 200.
        double v = static_cast<double>(screen) + (index == C_CANVASX ? c->xOrigin : c->yOrigin);
        Tcl_SetObjResult(interp, Tcl_NewDoubleObj(GridAlign(v, spacing)));
        return TCL_OK;
    }

    case C_COORDS: {
        if (objc < 3) return WrongArgs(interp, 2, objv, "tagOrId ?x y x y ...?");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        if (item == nullptr) return TCL_OK;
        // With three words this is only a query: coordProc then gets no coordinates, and the
        // canvas needs no redraw.
        if (objc != 3) ZuCanvEventuallyRedrawItem(c, item);
        int code = ZuCanvItemCoords(c, item, objc - 3, objv + 3);
        if (objc != 3) ZuCanvEventuallyRedrawItem(c, item);
        return code;
    }

    case C_CREATE: {
        if (objc < 3) return WrongArgs(interp, 2, objv, "type coords ?arg ...?");
        const char *typeName = Tcl_GetString(objv[2]);
        // The type is checked before the word count, so a misspelled type is reported as such even
        // when the coordinates are missing too.
        Zu_ItemType *typePtr = ZuCanvFindItemType(typeName);
        if (typePtr == nullptr) {
            return ZuError(interp, {"ZU", "LOOKUP", "CANVAS_ITEM_TYPE", typeName},
                           "unknown or ambiguous item type \"%s\"", typeName);
        }
        if (objc < 4) return WrongArgs(interp, 3, objv, "coords ?arg ...?");
        // Coordinates and options go on as one run of words; the kind's createProc finds out where
        // the options begin.
        return ZuCanvCreateItem(c, typePtr, objc - 3, objv + 3);
    }

    case C_DCHARS: {
        if (objc != 4 && objc != 5) return WrongArgs(interp, 2, objv, "tagOrId first ?last?");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            Zu_ItemType *t = item->typePtr;
            if (t->indexProc == nullptr || t->dCharsProc == nullptr) continue;
            int first, last;
            if (t->indexProc(interp, canvas, item, objv[3], &first) != TCL_OK) return TCL_ERROR;
            // Without a last index a single character or coordinate position is deleted.
            last = first;
            if (objc == 5 && t->indexProc(interp, canvas, item, objv[4], &last) != TCL_OK) {
                return TCL_ERROR;
            }
            // The indices were resolved for this very item just before, since the same index text
            // may mean another position in the next one.
            EditItem(c, item, [&]() {
                t->dCharsProc(canvas, item, first, last);
                return DontRedraw(item);
            });
        }
        return TCL_OK;
    }

    case C_DELETE:
        // Arguments are handled in turn, each scanned after the earlier ones have been carried
        // out. A bad one stops the command, but what was deleted before it stays deleted; no
        // arguments at all is valid and does nothing.
        for (int i = 2; i < objc; i++) {
            if (!cmd.Scan(objv[i])) return TCL_ERROR;
            for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
                ZuCanvDeleteItem(c, item);
            }
        }
        return TCL_OK;

    case C_DTAG: {
        if (objc != 3 && objc != 4) return WrongArgs(interp, 2, objv, "tagOrId ?tagToDelete?");
        // With three words the tagOrId itself is the tag to remove. A null answer from the lookup
        // ends the command without a change, though only after the scan has had the chance to
        // report a bad tagOrId.
        Zu_Uid tag = ZuFindUid(Tcl_GetString(objv[objc == 4 ? 3 : 2]));
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        if (tag == nullptr) return TCL_OK;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            // The last tag fills the gap, so the order of the tags is not kept: removing b from a
            // b c d leaves a d c. Going downwards, the tag moved in has already been checked.
            for (int i = item->numTags - 1; i >= 0; i--) {
                if (item->tagPtr[i] == tag) {
                    item->tagPtr[i] = item->tagPtr[item->numTags - 1];
                    item->numTags--;
                }
            }
        }
        return TCL_OK;
    }

    case C_FIND:
        if (objc < 3) return WrongArgs(interp, 2, objv, "searchCommand ?arg ...?");
        return FindItems(cmd, objc, objv, nullptr, 2);

    case C_FOCUS: {
        if (objc > 3) return WrongArgs(interp, 2, objv, "?tagOrId?");
        Zu_Item *focus = c->textInfo.focusItemPtr;
        if (objc == 2) {
            if (focus != nullptr) Tcl_SetObjResult(interp, Tcl_NewIntObj(focus->id));
            return TCL_OK;
        }
        // The item losing the focus is damaged before the pointer changes, so that its insertion
        // cursor is erased.
        if (c->textInfo.gotFocus) ZuCanvEventuallyRedrawItem(c, focus);
        if (Tcl_GetString(objv[2])[0] == '\0') {
            c->textInfo.focusItemPtr = nullptr;
            return TCL_OK;
        }
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        while (item != nullptr && item->typePtr->icursorProc == nullptr) item = cmd.Next();
        // No match can show an insertion cursor: the focus stays where it was, without an error.
        if (item == nullptr) return TCL_OK;
        c->textInfo.focusItemPtr = item;
        if (c->textInfo.gotFocus) ZuCanvEventuallyRedrawItem(c, item);
        return TCL_OK;
    }

    case C_GETTAGS: {
        if (objc != 3) return WrongArgs(interp, 2, objv, "tagOrId");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        if (item != nullptr) {
            Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
            for (int i = 0; i < item->numTags; i++) {
                Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(item->tagPtr[i], -1));
            }
            Tcl_SetObjResult(interp, list);
        }
        return TCL_OK;
    }

    case C_ICURSOR: {
        if (objc != 4) return WrongArgs(interp, 2, objv, "tagOrId index");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            Zu_ItemType *t = item->typePtr;
            if (t->indexProc == nullptr || t->icursorProc == nullptr) return TCL_OK;
            int idx;
            if (t->indexProc(interp, canvas, item, objv[3], &idx) != TCL_OK) return TCL_ERROR;
            t->icursorProc(canvas, item, idx);
            // The cursor is on the screen only in the focus item and only during the visible half
            // of its blinking, so no other case needs a redraw.
            if (item == c->textInfo.focusItemPtr && c->textInfo.cursorOn) {
                ZuCanvEventuallyRedrawItem(c, item);
            }
        }
        return TCL_OK;
    }

    case C_IMOVE: {
        if (objc != 6) return WrongArgs(interp, 2, objv, "tagOrId index x y");
        double x, y;
        if (Zu_CanvasGetCoordFromObj(interp, canvas, objv[4], &x) != TCL_OK ||
            Zu_CanvasGetCoordFromObj(interp, canvas, objv[5], &y) != TCL_OK) {
            return TCL_ERROR;
        }
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            Zu_ItemType *t = item->typePtr;
            // Only kinds that declare movable points take part, and they need all three
            // procedures, as a move is made of a lookup, a deletion and an insertion.
            if (!(t->alwaysRedraw & ZU_MOVABLE_POINTS) || t->indexProc == nullptr ||
                t->dCharsProc == nullptr || t->insertProc == nullptr) {
                continue;
            }
            int idx;
            if (t->indexProc(interp, canvas, item, objv[3], &idx) != TCL_OK) return TCL_ERROR;
            Tcl_Obj *pair[2] = {Tcl_NewDoubleObj(x), Tcl_NewDoubleObj(y)};
            Tcl_Obj *point = Tcl_NewListObj(2, pair);
            // The reference keeps the pair alive through insertProc, whatever that does with it,
            // and is dropped right after the edit.
            Tcl_IncrRefCount(point);
            EditItem(c, item, [&]() {
                // The point is taken out and put back at the same index. Each half may claim to
                // have damaged its own area, so the bit is read and cleared in between; only if
                // both claim it can the full redraw be left out.
                t->dCharsProc(canvas, item, idx, idx);
                bool first = DontRedraw(item);
                item->redraw_flags &= ~ZU_ITEM_DONT_REDRAW;
                t->insertProc(canvas, item, idx, point);
                return first && DontRedraw(item);
            });
            Tcl_DecrRefCount(point);
        }
        return TCL_OK;
    }

    case C_INDEX: {
        if (objc != 4) return WrongArgs(interp, 2, objv, "tagOrId string");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        while (item != nullptr && item->typePtr->indexProc == nullptr) item = cmd.Next();
        if (item == nullptr) {
            return ZuError(interp, {"ZU", "CANVAS", "INDEXABLE_ITEM"},
                           "can't find an indexable item \"%s\"", Tcl_GetString(objv[2]));
        }
        int idx;
        if (item->typePtr->indexProc(interp, canvas, item, objv[3], &idx) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, Tcl_NewIntObj(idx));
        return TCL_OK;
    }

    case C_INSERT: {
        if (objc != 5) return WrongArgs(interp, 2, objv, "tagOrId beforeThis string");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            Zu_ItemType *t = item->typePtr;
            if (t->indexProc == nullptr || t->insertProc == nullptr) continue;
            int before;
            if (t->indexProc(interp, canvas, item, objv[3], &before) != TCL_OK) return TCL_ERROR;
            // Comes before EditItem, so that bad data for this item changes nothing in it. Items
            // handled earlier in the loop keep their insertion.
            if (CheckPointData(interp, item, objv[4]) != TCL_OK) return TCL_ERROR;
            EditItem(c, item, [&]() {
                t->insertProc(canvas, item, before, objv[4]);
                return DontRedraw(item);
            });
        }
        return TCL_OK;
    }

    case C_ITEMCGET: {
        if (objc != 4) return WrongArgs(interp, 2, objv, "tagOrId option");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        // No match gives an empty result and not an error.
        if (item == nullptr) return TCL_OK;
        return Zu_ConfigureValue(interp, c->core.zuwin, item->typePtr->configSpecs,
                                 reinterpret_cast<char *>(item), Tcl_GetString(objv[3]), 0);
    }

    case C_ITEMCONFIGURE: {
        if (objc < 3) return WrongArgs(interp, 2, objv, "tagOrId ?-option value ...?");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            // With no option, or an option without a value, this is a query, and only the first
            // match answers it, as a result can describe just one item.
            if (objc <= 4) {
                return Zu_ConfigureInfo(interp, c->core.zuwin, item->typePtr->configSpecs,
                                        reinterpret_cast<char *>(item),
                                        objc == 4 ? Tcl_GetString(objv[3]) : nullptr, 0);
            }
            ZuCanvEventuallyRedrawItem(c, item);
            int code = ZuCanvItemConfigure(c, item, objc - 3, objv + 3, ZU_CONFIG_ARGV_ONLY);
            ZuCanvEventuallyRedrawItem(c, item);
            c->flags |= ZU_CANVAS_REPICK_NEEDED;
            // Tested only after the item has been redrawn, because a failed configure may still
            // have changed its look. The matches after it are left alone.
            if (code != TCL_OK) return TCL_ERROR;
        }
        return TCL_OK;
    }

    case C_LOWER: {
        if (objc != 3 && objc != 4) return WrongArgs(interp, 2, objv, "tagOrId ?belowThis?");
        Zu_Item *prev = nullptr;
        if (objc == 4) {
            if (!cmd.Scan(objv[3])) return TCL_ERROR;
            Zu_Item *item = cmd.First();
            if (item == nullptr) {
                return ZuError(interp, {"ZU", "CANVAS", "ITEM"},
                               "tagOrId \"%s\" doesn't match any items", Tcl_GetString(objv[3]));
            }
            // Below the first match means just above its predecessor; null stands for the bottom.
            // The pointer is taken before RelinkItems scans again with the same search record.
            prev = item->prevPtr;
        }
        return RelinkItems(cmd, objv[2], prev);
    }

    case C_MOVE: {
        if (objc != 5) return WrongArgs(interp, 2, objv, "tagOrId xAmount yAmount");
        double dx, dy;
        if (Zu_CanvasGetCoordFromObj(interp, canvas, objv[3], &dx) != TCL_OK ||
            Zu_CanvasGetCoordFromObj(interp, canvas, objv[4], &dy) != TCL_OK) {
            return TCL_ERROR;
        }
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            // All arguments were checked before the loop, so a bad amount cannot leave some of the
            // items moved and others not.
            ChangeItem(c, item, [&]() { item->typePtr->translateProc(canvas, item, dx, dy); });
            c->flags |= ZU_CANVAS_REPICK_NEEDED;
        }
        return TCL_OK;
    }

    case C_MOVETO: {
        if (objc != 5) return WrongArgs(interp, 2, objv, "tagOrId x y");
        // An empty word for x or y leaves that axis unchanged.
        bool xBlank = Tcl_GetString(objv[3])[0] == '\0';
        bool yBlank = Tcl_GetString(objv[4])[0] == '\0';
        double x = 0, y = 0;
        if ((!xBlank && Zu_CanvasGetCoordFromObj(interp, canvas, objv[3], &x) != TCL_OK) ||
            (!yBlank && Zu_CanvasGetCoordFromObj(interp, canvas, objv[4], &y) != TCL_OK)) {
            return TCL_ERROR;
        }
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *first = cmd.First();
        if (first == nullptr) return TCL_OK;
        // The distance is fixed by the first match before anything moves and then applied to every
        // match, so the group keeps its arrangement. If the first box starts at x 20 and 50 is
        // wanted, dx is 30, and another item at 35 ends up at 65.
        double dx = xBlank ? 0.0 : x - first->x1;
        double dy = yBlank ? 0.0 : y - first->y1;
        for (Zu_Item *item = first; item != nullptr; item = cmd.Next()) {
            ChangeItem(c, item, [&]() { item->typePtr->translateProc(canvas, item, dx, dy); });
            c->flags |= ZU_CANVAS_REPICK_NEEDED;
        }
        return TCL_OK;
    }

    case C_POSTSCRIPT: return ZuCanvPostscriptCmd(c, interp, objc, objv);

    case C_RAISE: {
        if (objc != 3 && objc != 4) return WrongArgs(interp, 2, objv, "tagOrId ?aboveThis?");
        // Without aboveThis the anchor is the top item. It may itself be among the moved ones;
        // RelinkItems deals with that.
        Zu_Item *prev = c->lastItemPtr;
        if (objc == 4) {
            if (!cmd.Scan(objv[3])) return TCL_ERROR;
            prev = nullptr;
            // Ends at the last match, so the items land above everything aboveThis names; lower
            // uses the first match instead.
            for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) prev = item;
            if (prev == nullptr) {
                return ZuError(interp, {"ZU", "CANVAS", "ITEM"},
                               "tagOrId \"%s\" doesn't match any items", Tcl_GetString(objv[3]));
            }
        }
        return RelinkItems(cmd, objv[2], prev);
    }

    case C_RCHARS: {
        if (objc != 6) return WrongArgs(interp, 2, objv, "tagOrId first last string");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            Zu_ItemType *t = item->typePtr;
            if (t->indexProc == nullptr || t->dCharsProc == nullptr || t->insertProc == nullptr) {
                continue;
            }
            int first, last;
            // Both indices are resolved before the edit, since the deletion shifts the positions
            // behind it.
            if (t->indexProc(interp, canvas, item, objv[3], &first) != TCL_OK ||
                t->indexProc(interp, canvas, item, objv[4], &last) != TCL_OK) {
                return TCL_ERROR;
            }
            if (CheckPointData(interp, item, objv[5]) != TCL_OK) return TCL_ERROR;
            // Deleting and inserting form one edit: the box saved by EditItem is the one from
            // before the deletion, and the index is updated once.
            EditItem(c, item, [&]() {
                t->dCharsProc(canvas, item, first, last);
                t->insertProc(canvas, item, first, objv[5]);
                return DontRedraw(item);
            });
        }
        return TCL_OK;
    }

    case C_SCALE: {
        if (objc != 7) return WrongArgs(interp, 2, objv, "tagOrId xOrigin yOrigin xScale yScale");
        double xo, yo, xs, ys;
        if (Zu_CanvasGetCoordFromObj(interp, canvas, objv[3], &xo) != TCL_OK ||
            Zu_CanvasGetCoordFromObj(interp, canvas, objv[4], &yo) != TCL_OK ||
            Tcl_GetDoubleFromObj(interp, objv[5], &xs) != TCL_OK ||
            Tcl_GetDoubleFromObj(interp, objv[6], &ys) != TCL_OK) {
            return TCL_ERROR;
        }
        // A zero factor would collapse the items onto a line or point, and no later scale could
        // undo it. Negative factors are let through and mirror the items.
        if (xs == 0.0 || ys == 0.0) {
            return ZuError(interp, {"ZU", "CANVAS", "BAD_SCALE"}, "scale factor cannot be zero");
        }
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        for (Zu_Item *item = cmd.First(); item != nullptr; item = cmd.Next()) {
            // A point moves to origin + scale * (point - origin), so the given origin is the one
            // spot that stays in place: with origin 10 and factor 2, x 15 goes to 20.
            ChangeItem(c, item, [&]() { item->typePtr->scaleProc(canvas, item, xo, yo, xs, ys); });
            c->flags |= ZU_CANVAS_REPICK_NEEDED;
        }
        return TCL_OK;
    }

    case C_SCAN: return ScanCmd(cmd, objc, objv);
    case C_SELECT: return SelectCmd(cmd, objc, objv);

    case C_TYPE: {
        if (objc != 3) return WrongArgs(interp, 2, objv, "tagOrId");
        if (!cmd.Scan(objv[2])) return TCL_ERROR;
        Zu_Item *item = cmd.First();
        if (item != nullptr) Tcl_SetObjResult(interp, Tcl_NewStringObj(item->typePtr->name, -1));
        return TCL_OK;
    }

    case C_XVIEW: return ViewCmd(cmd, objc, objv, true);
    case C_YVIEW: return ViewCmd(cmd, objc, objv, false);
    }
    return TCL_OK;
}

// Makes one plain function per subcommand with the constant built in, since a table entry can hold
// a function but no extra argument.
template <Sub S>
int SubCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return CanvasWidgetCmd(static_cast<ZuCanvas *>(recordPtr), interp, objc, objv, S);
}

}  // namespace

// Maps the script-level names to their handlers for the widget base; the null row ends the table.
// A new subcommand needs an entry here, a constant in Sub and a case in CanvasWidgetCmd.
const ZuWidgetCommand zuCanvasCommands[] = {
    {"addtag", SubCmd<C_ADDTAG>},
    {"bbox", SubCmd<C_BBOX>},
    {"bind", SubCmd<C_BIND>},
    {"canvasx", SubCmd<C_CANVASX>},
    {"canvasy", SubCmd<C_CANVASY>},
    {"coords", SubCmd<C_COORDS>},
    {"create", SubCmd<C_CREATE>},
    {"dchars", SubCmd<C_DCHARS>},
    {"delete", SubCmd<C_DELETE>},
    {"dtag", SubCmd<C_DTAG>},
    {"find", SubCmd<C_FIND>},
    {"focus", SubCmd<C_FOCUS>},
    {"gettags", SubCmd<C_GETTAGS>},
    {"icursor", SubCmd<C_ICURSOR>},
    {"imove", SubCmd<C_IMOVE>},
    {"index", SubCmd<C_INDEX>},
    {"insert", SubCmd<C_INSERT>},
    {"itemcget", SubCmd<C_ITEMCGET>},
    {"itemconfigure", SubCmd<C_ITEMCONFIGURE>},
    {"lower", SubCmd<C_LOWER>},
    {"move", SubCmd<C_MOVE>},
    {"moveto", SubCmd<C_MOVETO>},
    {"postscript", SubCmd<C_POSTSCRIPT>},
    {"raise", SubCmd<C_RAISE>},
    {"rchars", SubCmd<C_RCHARS>},
    {"scale", SubCmd<C_SCALE>},
    {"scan", SubCmd<C_SCAN>},
    {"select", SubCmd<C_SELECT>},
    {"type", SubCmd<C_TYPE>},
    {"xview", SubCmd<C_XVIEW>},
    {"yview", SubCmd<C_YVIEW>},
    {nullptr, nullptr},
};
