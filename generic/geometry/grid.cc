// grid.cc -- the gridder: the grid command, its records and the
// arrangement of a master's slaves in rows and columns.
//
// Every window the gridder has seen has a Gridder record; a window used as
// master also has slot data (GridMaster) with the constraints of its rows
// and columns. The arithmetic of a layout is in gridLayout.cc. As in the
// packer, an arrangement runs at idle time, asks for the master's size
// first, and is aborted by any change that schedules another.

#include "gridInt.h"

using namespace zugrid;

namespace {

void ArrangeGrid(ClientData clientData);
void UncountSlave(Gridder *masterPtr, Gridder *slavePtr);
void GridStructureProc(ZuGeomNode *nodePtr, XEvent *eventPtr);

// The lambda is the way UncountSlave is reached when a slave leaves its master, as neither Unlink
// nor ReleaseSlave calls it. Without it the edge counts would keep slaves that are gone.
const ZuGeomManager gridder = {
    {"grid", ZuGeomRequestProc, ZuGeomLostSlaveProc},
    ArrangeGrid,
    "grid",
    [](ZuGeomNode *masterPtr, ZuGeomNode *slavePtr) { UncountSlave(G(masterPtr), G(slavePtr)); },
    nullptr,
    GridStructureProc};
ZuGeomRegistration registration(&gridder);

// CheckSlotData modes.
enum { CHECK_ONLY, CHECK_SPACE, CHECK_USE };

// GetGrid --
//   The gridder record of a window, created on first use.
Gridder *GetGrid(Zu_Window zuwin) {
    bool isNew;
    auto *g = G(ZuGeomGetNode(zuwin, &gridder, sizeof(Gridder), &isNew));
    if (isNew) {
        // -1 means that no cell has been given yet. ArrangeGrid skips such a slave and
        // ConfigureSlaves fills in a default. With a span of 1 the far edge comes to -1 + 1 = 0,
        // which AddEdge does not count.
        g->column = g->row = -1;
        g->numCols = g->numRows = 1;
    }
    return g;
}

// FindGrid --
//   The gridder record of a window if it has one.
Gridder *FindGrid(Zu_Window zuwin) { return G(ZuGeomFindNode(zuwin, &gridder)); }

SlotInfo *NewSlots(int n) {
    auto *p = ZuAlloc<SlotInfo>(static_cast<size_t>(n));
    // An all-zero slot is one without constraints, which is the state that trim in
    // GridRowColumnConfigureCommand looks for. The caller owns the array and releases it with
    // ZuFree.
    memset(p, 0, sizeof(SlotInfo) * static_cast<size_t>(n));
    return p;
}

// GrownSpace --
//   The new length of an array that must hold index `needed`: at least
//   needed + PREALLOC, and doubled, so that a table growing one row at a
//   time copies its arrays a logarithmic number of times.
int GrownSpace(int space, int needed) { return std::max(needed + PREALLOC, 2 * space); }

// AddEdge, RemoveEdge --
//   Count a slave's far edge in, or out of, one axis of its master and
//   move the axis's End with it. Only when the last slave at the End
//   leaves is the next edge down searched for.
void AddEdge(EdgeCounts &edges, int &end, int edge) {
    // An edge of 0 belongs to a slave without a cell on this axis. RemoveEdge skips the same
    // values, so the two stay paired.
    if (edge <= 0) return;
    if (edge >= edges.space) {
        int newSpace = GrownSpace(edges.space, edge);
        auto *grown = ZuAlloc<int>(static_cast<size_t>(newSpace));
        // The part beyond the old length must start at zero, because the counts are only ever
        // incremented and decremented from here on.
        memset(grown, 0, sizeof(int) * static_cast<size_t>(newSpace));
        // The first growth has no old array to copy, since InitMasterData leaves count null and
        // space 0.
        if (edges.count) {
            memcpy(grown, edges.count, sizeof(int) * static_cast<size_t>(edges.space));
            ZuFree(edges.count);
        }
        edges.count = grown;
        edges.space = newSpace;
    }
    // The index is one past the last covered slot: a slave at column 2 spanning 3 is counted at
    // edge 5, so an End of 5 means that columns 0 to 4 are covered.
    edges.count[edge]++;
    if (edge > end) end = edge;
}

void RemoveEdge(EdgeCounts &edges, int &end, int edge) {
    if (edge <= 0) return;
    // Reaching this means that adding and removing have fallen out of step. Tcl_Panic ends the
    // process rather than letting a count go negative and End go wrong unnoticed.
    if (edge >= edges.space || edges.count[edge] == 0) {
        Tcl_Panic("RemoveEdge: edge %d of a grid slave was not counted", edge);
    }
    // With edges 2 and 5 counted once each, removing 5 walks End down past 4 and 3 to 2, while
    // removing 2 leaves End at 5.
    if (--edges.count[edge] > 0 || edge != end) return;
    while (end > 0 && edges.count[end] == 0) end--;
}

// InitMasterData --
//   Gives a window used as master its slot data.
void InitMasterData(Gridder *masterPtr) {
    // Repeated calls do nothing, so any method that needs slot data may call this first without a
    // test of its own.
    if (masterPtr->masterDataPtr) return;
    auto *m = ZuAlloc<GridMaster>();
    // Zeroing leaves both Ends and both Max values at 0 and the edge arrays and bottomCells null,
    // which the code elsewhere reads as "not made yet".
    memset(m, 0, sizeof(GridMaster));
    m->columnPtr = NewSlots(TYPICAL_SIZE);
    m->rowPtr = NewSlots(TYPICAL_SIZE);
    m->columnSpace = m->rowSpace = TYPICAL_SIZE;
    m->anchor = ZU_ANCHOR_NW;
    masterPtr->masterDataPtr = m;
}

// CheckSlotData --
//   Makes sure the slot exists (see the modes above); fails for slots
//   outside 0..MAX_ELEMENT-1.
int CheckSlotData(Gridder *masterPtr, int slot, int slotType, int mode) {
    if (slot < 0 || slot >= MAX_ELEMENT) return TCL_ERROR;
    // A pure query must not create slot data as a side effect, so this test stands before
    // InitMasterData.
    if (mode == CHECK_ONLY && masterPtr->masterDataPtr == nullptr) return TCL_ERROR;
    InitMasterData(masterPtr);
    GridMaster *m = masterPtr->masterDataPtr;
    int &end = (slotType == ROW) ? m->rowMax : m->columnMax;
    // CHECK_ONLY reports whether the slot lies below columnMax or rowMax, CHECK_SPACE only
    // lengthens the array, and CHECK_USE also raises that Max.
    if (mode == CHECK_ONLY) return end < slot ? TCL_ERROR : TCL_OK;
    int &space = (slotType == ROW) ? m->rowSpace : m->columnSpace;
    SlotInfo *&slots = (slotType == ROW) ? m->rowPtr : m->columnPtr;
    if (slot >= space) {
        int newSpace = GrownSpace(space, slot);
        auto *grown = NewSlots(newSpace);
        // The array moves when it grows, so a SlotInfo pointer taken before a call of this method
        // must not be used after it.
        memcpy(grown, slots, sizeof(SlotInfo) * static_cast<size_t>(space));
        ZuFree(slots);
        slots = grown;
        space = newSpace;
    }
    // The Max values are one past the last slot with constraints and are kept apart from the Ends,
    // which follow the slaves. CHECK_SPACE leaves them alone, so room made for slaves does not
    // count as configured.
    if (slot >= end && mode != CHECK_SPACE) end = slot + 1;
    return TCL_OK;
}

// CellKey --
//   The key of a slave's first column and last row in bottomCells, or -1
//   for a cell no slave can have.
int CellKey(int column, int bottomRow) {
    // -1 is let through for both values because a slave that has no cell yet is indexed as well:
    // row -1 with a span of 1 has the last row -1.
    if (column < -1 || column >= MAX_ELEMENT || bottomRow < -1 || bottomRow >= MAX_ELEMENT) {
        return -1;
    }
    // bottomRow + 1 runs from 0 to MAX_ELEMENT and so stays below the multiplier, which keeps the
    // keys of different cells apart. Column -1 with row -1 gives key 0, a valid key, so callers
    // test for < 0.
    return (column + 1) * (MAX_ELEMENT + 1) + bottomRow + 1;
}

Tcl_HashEntry *FindCell(GridMaster *m, int key) {
    // With TCL_ONE_WORD_KEYS the pointer itself is the key and is not followed. The cast through
    // intptr_t widens the int to pointer size first.
    return Tcl_FindHashEntry(m->bottomCells, reinterpret_cast<char *>(static_cast<intptr_t>(key)));
}

// IndexCell, UnindexCell --
//   A counted slave enters or leaves bottomCells (when there is one).
void IndexCell(GridMaster *m, Gridder *s) {
    // Set before the early return, so that UnindexCell can tell a slave that was never put in the
    // table.
    s->cellKey = -1;
    int key = CellKey(s->column, s->row + s->numRows - 1);
    if (m->bottomCells == nullptr || key < 0) return;
    s->cellKey = key;
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(
        m->bottomCells, reinterpret_cast<char *>(static_cast<intptr_t>(s->cellKey)), &isNew);
    s->cellPrevPtr = nullptr;
    // A cell's slaves form a doubly linked chain with the newest at its head, and the hash value
    // points at that head. Several slaves can share a cell, so a chain may hold more than one.
    s->cellNextPtr = isNew ? nullptr : static_cast<Gridder *>(Tcl_GetHashValue(hPtr));
    if (s->cellNextPtr) s->cellNextPtr->cellPrevPtr = s;
    Tcl_SetHashValue(hPtr, s);
}

void UnindexCell(GridMaster *m, Gridder *s) {
    // The stored cellKey is used instead of a fresh one, because the slave's column, row or spans
    // may have changed since it was indexed.
    if (m->bottomCells == nullptr || s->cellKey < 0) return;
    if (s->cellNextPtr) s->cellNextPtr->cellPrevPtr = s->cellPrevPtr;
    if (s->cellPrevPtr) {
        // A slave inside the chain is simply bypassed. Only the head needs the hash entry, which
        // is then moved on to the next slave or deleted.
        s->cellPrevPtr->cellNextPtr = s->cellNextPtr;
    } else if (Tcl_HashEntry *hPtr = FindCell(m, s->cellKey)) {
        if (s->cellNextPtr) {
            Tcl_SetHashValue(hPtr, s->cellNextPtr);
        } else {
            // An emptied cell loses its entry, so each entry in the table has a chain of at least
            // one slave.
            Tcl_DeleteHashEntry(hPtr);
        }
    }
    s->cellNextPtr = s->cellPrevPtr = nullptr;
    s->cellKey = -1;
}

// CountSlave, UncountSlave --
//   A slave's cells enter or leave its master's counts of far edges
//   (columnEnd and rowEnd follow). A slave is counted while it is in the
//   master's list; edgeColumn and edgeRow remember what was counted, so a
//   slave whose settings were reset before it left still comes out right.
void CountSlave(Gridder *slavePtr) {
    Gridder *masterPtr = MasterOf(slavePtr);
    // The master may not have slot data yet, and UncountSlave later relies on its being there.
    InitMasterData(masterPtr);
    GridMaster *m = masterPtr->masterDataPtr;
    slavePtr->edgeColumn = std::max(0, slavePtr->column + slavePtr->numCols);
    slavePtr->edgeRow = std::max(0, slavePtr->row + slavePtr->numRows);
    AddEdge(m->columnEdges, m->columnEnd, slavePtr->edgeColumn);
    AddEdge(m->rowEdges, m->rowEnd, slavePtr->edgeRow);
    IndexCell(m, slavePtr);
}

void UncountSlave(Gridder *masterPtr, Gridder *slavePtr) {
    // The slave must have been counted under this master, which guarantees that the slot data
    // exists. There is no test for null here.
    GridMaster *m = masterPtr->masterDataPtr;
    RemoveEdge(m->columnEdges, m->columnEnd, slavePtr->edgeColumn);
    RemoveEdge(m->rowEdges, m->rowEnd, slavePtr->edgeRow);
    // With the edges at 0 and cellKey at -1, uncounting the same slave a second time changes
    // nothing.
    slavePtr->edgeColumn = slavePtr->edgeRow = 0;
    UnindexCell(m, slavePtr);
}

// Recount --
//   A gridded slave moved or changed its span.
void Recount(Gridder *slavePtr) {
    // A slave outside any master's list is not counted, so there is nothing to correct. Link
    // counts it when it enters.
    if (MasterOf(slavePtr) == nullptr) return;
    // This takes out the remembered old edges, and CountSlave then reads the new column, row and
    // spans. The caller must have set those fields already.
    UncountSlave(MasterOf(slavePtr), slavePtr);
    CountSlave(slavePtr);
}

// Link --
//   Puts a slave at the head of the master's list and counts its cells.
void Link(Gridder *slavePtr, Gridder *masterPtr) {
    // This comes first because CountSlave finds the master through MasterOf.
    ZuGeomLink(&slavePtr->node, &masterPtr->node, nullptr);
    InitMasterData(masterPtr);
    // The stamp rises with each link and new slaves go to the head of the list, so of two slaves
    // the one with the larger stamp stands nearer the head.
    slavePtr->linkStamp = ++masterPtr->masterDataPtr->links;
    CountSlave(slavePtr);
}

// SlaveEndingAt --
//   What "^" extends: the first slave in the master's list whose first
//   column is `column`, whose last row is `row` and which spans at most
//   `width` columns, or null. The index is made on first use.
Gridder *SlaveEndingAt(Gridder *masterPtr, int column, int row, int width) {
    InitMasterData(masterPtr);
    GridMaster *m = masterPtr->masterDataPtr;
    // Until the first "^" there is no table and IndexCell returns early. Once it is filled here,
    // CountSlave and UncountSlave keep it up to date.
    if (m->bottomCells == nullptr) {
        m->bottomCells = ZuAlloc<Tcl_HashTable>();
        Tcl_InitHashTable(m->bottomCells, TCL_ONE_WORD_KEYS);
        for (Gridder *s = FirstSlave(masterPtr); s; s = Next(s)) IndexCell(m, s);
    }
    int key = CellKey(column, row);
    Tcl_HashEntry *hPtr = key < 0 ? nullptr : FindCell(m, key);
    Gridder *match = nullptr;
    for (auto *s = hPtr ? static_cast<Gridder *>(Tcl_GetHashValue(hPtr)) : nullptr; s;
         s = s->cellNextPtr) {
        // The chain is not in list order: Recount puts a moved slave back at the chain's head, and
        // the loop above fills chains in reverse. The largest linkStamp picks the slave that comes
        // first in the master's list.
        if (s->numCols <= width && (match == nullptr || s->linkStamp > match->linkStamp)) {
            match = s;
        }
    }
    return match;
}

// SetGridSize --
//   Makes sure the master's slot arrays hold the columns and rows its
//   slaves cover (columnEnd and rowEnd are kept up to date as slaves
//   come, go and move).
void SetGridSize(Gridder *masterPtr) {
    InitMasterData(masterPtr);
    // The slot asked for is End itself, one past the last covered slot. SetSlaveColumn and
    // SetSlaveRow keep End below MAX_ELEMENT, so the result needs no test.
    CheckSlotData(masterPtr, masterPtr->masterDataPtr->columnEnd, COLUMN, CHECK_SPACE);
    CheckSlotData(masterPtr, masterPtr->masterDataPtr->rowEnd, ROW, CHECK_SPACE);
}

// SetSlaveColumn, SetSlaveRow --
//   Set a slave's first slot and span (-1 / <= 0 keep the value), keeping
//   the slave within the slot limit (checked so that huge values cannot
//   overflow the sum).
int SetSlaveColumn(Tcl_Interp *interp, Gridder *s, int column, int numCols) {
    int newColumn = column >= 0 ? column : s->column;
    int newNumCols = numCols >= 1 ? numCols : s->numCols;
    // The span is subtracted from the limit rather than added to the column: a span of INT_MAX
    // makes the right side negative and the call fails without overflow. A column still at -1 is
    // checked as if it were 0.
    if ((newColumn >= 0 ? newColumn : 0) >= MAX_ELEMENT - newNumCols) {
        return ZuError(interp, {"ZU", "GRID", "BAD_COLUMN"}, "column out of bounds");
    }
    s->column = newColumn;
    s->numCols = newNumCols;
    // Both fields are set before the recount, and neither is touched when the check fails, so the
    // counts match the record in both cases.
    Recount(s);
    return TCL_OK;
}

int SetSlaveRow(Tcl_Interp *interp, Gridder *s, int row, int numRows) {
    int newRow = row >= 0 ? row : s->row;
    int newNumRows = numRows >= 1 ? numRows : s->numRows;
    // The same bound as for columns: row + span stays below MAX_ELEMENT, so rowEnd is always a
    // slot that CheckSlotData accepts.
    if ((newRow >= 0 ? newRow : 0) >= MAX_ELEMENT - newNumRows) {
        return ZuError(interp, {"ZU", "GRID", "BAD_ROW"}, "row out of bounds");
    }
    s->row = newRow;
    s->numRows = newNumRows;
    Recount(s);
    return TCL_OK;
}

void ScheduleArrange(Gridder *masterPtr) { ZuGeomScheduleArrange(&masterPtr->node); }

// Unlink, ReleaseSlave --
//   The base's steps; the edge counts follow through slaveLeftProc.
void Unlink(Gridder *slavePtr) { ZuGeomUnlink(&slavePtr->node); }
void ReleaseSlave(Gridder *slavePtr) { ZuGeomForget(&slavePtr->node); }

// ArrangeGrid --
//   Idle time: sizes the master for its table (when propagating) or fits
//   the table to the master's real size, then places every slave.
void ArrangeGrid(ClientData clientData) {
    auto *masterPtr = static_cast<Gridder *>(clientData);
    // Cleared before any work, so that a change made during this run can schedule the next one.
    masterPtr->node.flags &= ~ZU_GEOM_ARRANGE_PENDING;
    if (WinOf(masterPtr) == nullptr || FirstSlave(masterPtr) == nullptr ||
        masterPtr->masterDataPtr == nullptr) {
        return;
    }
    ZuGeomArrangement run(&masterPtr->node);
    ZuWindow *master = ZuWin(WinOf(masterPtr));
    GridMaster *m = masterPtr->masterDataPtr;

    // The slot arrays must reach the last cell of each slave before the constraints are resolved
    // and the offsets read, as the placing loop indexes them without a bounds test.
    SetGridSize(masterPtr);
    // 0LL makes the sum a long long, so adding the borders cannot overflow an int before
    // ZuClampSize brings it into range.
    int width =
        ZuClampSize(0LL + ResolveConstraints(masterPtr, COLUMN, 0) +
                    ZU_EXTRA(master, internalBorderLeft) + ZU_EXTRA(master, internalBorderRight));
    if (width < ZU_EXTRA(master, minReqWidth)) width = ZU_EXTRA(master, minReqWidth);
    int height =
        ZuClampSize(0LL + ResolveConstraints(masterPtr, ROW, 0) +
                    ZU_EXTRA(master, internalBorderTop) + ZU_EXTRA(master, internalBorderBottom));
    if (height < ZU_EXTRA(master, minReqHeight)) height = ZU_EXTRA(master, minReqHeight);

    // While the requested size differs from what the table needs, the run only asks for the new
    // size and leaves the placing to a later run. Slaves are thus not laid out for a size that is
    // about to change.
    if ((width != master->reqWidth || height != master->reqHeight) &&
        !(masterPtr->node.flags & ZU_GEOM_DONT_PROPAGATE)) {
        Zu_GeometryRequest(WinOf(masterPtr), width, height);
        // The request alone need not lead to another run, so one is queued here. It reaches the
        // placing below once the request matches the table.
        if (width > 1 && height > 1) ZuGeomQueueArrange(&masterPtr->node);
        return;
    }

    int realWidth = master->changes.width - ZU_EXTRA(master, internalBorderLeft) -
                    ZU_EXTRA(master, internalBorderRight);
    int realHeight = master->changes.height - ZU_EXTRA(master, internalBorderTop) -
                     ZU_EXTRA(master, internalBorderBottom);
    // The table is as long as the slaves reach or as far as slots are configured, whichever is
    // more: with columnEnd 2 and columnMax 4 it has 4 columns, so an empty column with a -minsize
    // still takes its room.
    int columns = m->columnEnd > m->columnMax ? m->columnEnd : m->columnMax;
    int rows = m->rowEnd > m->rowMax ? m->rowEnd : m->rowMax;
    // The returned lengths are what the table really uses, which can differ from the space
    // available. The anchor then places a table of that size inside the master.
    int usedX = AdjustOffsets(realWidth, columns, m->columnPtr);
    int usedY = AdjustOffsets(realHeight, rows, m->rowPtr);
    ZuComputeAnchor(m->anchor, WinOf(masterPtr), 0, 0, usedX, usedY, &m->startX, &m->startY);

    for (Gridder *s = FirstSlave(masterPtr); s; s = Next(s)) {
        int col = s->column, row = s->row;
        // Without this test a slave that has no cell yet would index the slot arrays with a
        // negative number.
        if (col < 0 || row < 0) continue;
        // A slot's offset is its far edge measured from the table's start, so a slave begins at
        // the offset of the slot before it. With offsets 50, 80 and 120, a slave at column 1
        // spanning 2 gets x = 50 and w = 120 - 50 = 70.
        int x = col > 0 ? m->columnPtr[col - 1].offset : 0;
        int y = row > 0 ? m->rowPtr[row - 1].offset : 0;
        int w = m->columnPtr[col + s->numCols - 1].offset - x;
        int h = m->rowPtr[row + s->numRows - 1].offset - y;
        // The table's start is added only after w and h have been computed, since the offsets they
        // come from do not include it.
        x += m->startX;
        y += m->startY;
        AdjustForSticky(s, &x, &y, &w, &h);

        // A nonzero result ends the loop before Next is read: the arrangement has been aborted and
        // the list may no longer be the one this loop started on.
        if (ZuGeomPlaceSlave(WinOf(s), WinOf(masterPtr), x, y, w, h, run.AbortFlag())) break;
    }
}

// StringToSticky --
//   The sides named by a sticky string, or -1 when it holds anything but
//   n, e, s, w (either case) and separators.
int StringToSticky(const char *string) {
    // Sides are collected as bits, so order and repetition do not matter. An empty string gives 0,
    // which is a valid value, and that is why errors are reported as -1.
    int sticky = 0;
    for (const char *p = string; *p; p++) {
        switch (*p) {
        case 'n':
        case 'N': sticky |= STICK_NORTH; break;
        case 'e':
        case 'E': sticky |= STICK_EAST; break;
        case 's':
        case 'S': sticky |= STICK_SOUTH; break;
        case 'w':
        case 'W': sticky |= STICK_WEST; break;
        case ' ':
        case ',':
        case '\t':
        case '\r':
        case '\n': break;
        default: return -1;
        }
    }
    return sticky;
}

// Writes the sides in the fixed order n, e, s, w whatever order they were given in, so "s,N" is
// reported as "ns". StringToSticky reads the result back to the same bits.
Tcl_Obj *StickyToObj(int sticky) {
    std::string s;
    if (sticky & STICK_NORTH) s += 'n';
    if (sticky & STICK_EAST) s += 'e';
    if (sticky & STICK_SOUTH) s += 's';
    if (sticky & STICK_WEST) s += 'w';
    return Tcl_NewStringObj(s.c_str(), -1);
}

// ConfigureSlaves --
//   grid configure: windows and shortcuts, then options.
int ConfigureSlaves(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"-column",  "-columnspan", "-in",   "-ipadx",
                                                "-ipady",   "-padx",       "-pady", "-row",
                                                "-rowspan", "-sticky",     nullptr};
    // These values index optionStrings, so both lists must keep the same order.
    enum {
        CONF_COLUMN,
        CONF_COLUMNSPAN,
        CONF_IN,
        CONF_IPADX,
        CONF_IPADY,
        CONF_PADX,
        CONF_PADY,
        CONF_ROW,
        CONF_ROWSPAN,
        CONF_STICKY
    };

    // Positional words: windows and one-character shortcuts.
    Gridder *masterPtr = nullptr;
    // Ends up as the number of positional words. The options start at this index, and the later
    // passes over windows and shortcuts stop at it.
    int firstOption = 0;
    for (; firstOption < objc; firstOption++) {
        const char *string = Tcl_GetString(objv[firstOption]);
        size_t length = strlen(string);
        char c = string[0];
        if (c == '.') {
            Zu_Window slave = Zu_NameToWindow(interp, string, mainWin);
            if (slave == nullptr) return TCL_ERROR;
            // The first window named settles the default master: the one remembered by "grid
            // remove", if it still exists, or else the window's parent. An -in option replaces it
            // later.
            if (masterPtr == nullptr) {
                Gridder *g = GetGrid(slave);
                Zu_Window master = nullptr;
                if (g->in) master = Zu_NameToWindow(nullptr, Tcl_GetString(g->in), mainWin);
                if (master == nullptr) master = ZuHandle(ZuWin(slave)->parentPtr);
                if (master) {
                    masterPtr = GetGrid(master);
                    InitMasterData(masterPtr);
                }
            }
            continue;
        }
        if (length > 1 && firstOption == 0) {
            return ZuError(interp, {"ZU", "GRID", "BAD_PARAMETER"},
                           "bad argument \"%s\": must be name of window", string);
        }
        // The length tells an option such as "-row" from the one-character shortcut "-".
        if (length > 1 && c == '-') break;
        if (length > 1) {
            return ZuError(interp, {"ZU", "GRID", "BAD_PARAMETER"},
                           "unexpected parameter \"%s\" in configure list: should be window "
                           "name or option",
                           string);
        }
        if (c == 'x' || c == '^') continue;
        if (c == '-') {
            // Only the first character of the previous word counts, so "-" may follow a window or
            // another "-", as in ".a - -", but not "x" or "^".
            char prev = firstOption > 0 ? Tcl_GetString(objv[firstOption - 1])[0] : '\0';
            if (firstOption == 0 || prev == 'x' || prev == '^') {
                return ZuError(interp, {"ZU", "GRID", "SHORTCUT_USAGE"},
                               "must specify window before shortcut '-'");
            }
            continue;
        }
        // An empty word ends up here too, as its length is 0 and it matches none of the shortcuts.
        return ZuError(interp, {"ZU", "GRID", "SHORTCUT_USAGE"},
                       "invalid window shortcut, \"%s\" should be '-', 'x', or '^'", string);
    }

    // Options: checked as a whole before anything changes.
    if ((objc - firstOption) % 2 != 0) {
        return ZuError(interp, {"ZU", "GRID", "BAD_PARAMETER"},
                       "extra option or option with no value");
    }
    int defaultRow = -1;
    // This pass checks the option names and the values of -row and -in, because the default row
    // depends on those two. The other values are read window by window in the placement loop.
    for (int i = firstOption; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], optionStrings, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (index == CONF_ROW) {
            int tmp;
            if (Tcl_GetIntFromObj(nullptr, objv[i + 1], &tmp) != TCL_OK || tmp < 0) {
                return ZuError(interp, {"ZU", "VALUE", "POSITIVE_INT"},
                               "bad row value \"%s\": must be a non-negative integer",
                               Tcl_GetString(objv[i + 1]));
            }
            defaultRow = tmp;
        } else if (index == CONF_IN) {
            Zu_Window other = Zu_NameToWindow(interp, Tcl_GetString(objv[i + 1]), mainWin);
            if (other == nullptr) return TCL_ERROR;
            masterPtr = GetGrid(other);
            InitMasterData(masterPtr);
        }
    }
    // Without -row the windows go into a new row below the table: slaves covering rows 0 to 2 give
    // a rowEnd of 3, so row 3 is used.
    if (defaultRow < 0) {
        if (masterPtr && masterPtr->masterDataPtr) {
            SetGridSize(masterPtr);
            defaultRow = masterPtr->masterDataPtr->rowEnd;
        } else {
            defaultRow = 0;
        }
    }

    // Placement, window by window.
    int defaultColumn = 0;
    for (int j = 0; j < firstOption; j++) {
        const char *string = Tcl_GetString(objv[j]);
        if (string[0] != '.') {
            // "x" and "^" each take up one column. A "-" does not advance here, because it is
            // already part of the span of the window before it.
            if (string[0] == 'x' || string[0] == '^') defaultColumn++;
            continue;
        }
        int defaultColumnSpan = 1;
        // Counts the window and the "-" words right after it: ".a - - .b" gives .a a default span
        // of 3.
        while (j + defaultColumnSpan < firstOption &&
               strcmp(Tcl_GetString(objv[j + defaultColumnSpan]), "-") == 0) {
            defaultColumnSpan++;
        }
        Zu_Window slave = Zu_NameToWindow(interp, string, mainWin);
        if (slave == nullptr) return TCL_ERROR;
        if (Zu_IsTopLevel(slave)) {
            return ZuError(interp, {"ZU", "GEOMETRY", "TOPLEVEL"},
                           "can't manage \"%s\": it's a top-level window", string);
        }
        Gridder *slavePtr = GetGrid(slave);

        // Becomes true only through -in. It decides below whether a slave that is already gridded
        // stays with its present master.
        bool positionGiven = false;
        for (int i = firstOption; i < objc; i += 2) {
            int index, tmp;
            // The first pass accepted each option name, so this lookup succeeds and sets index
            // without an interp for messages.
            Tcl_GetIndexFromObj(nullptr, objv[i], optionStrings, "option", 0, &index);
            Tcl_Obj *value = objv[i + 1];
            // The text of a value, asked for only when needed: values are
            // often integers computed by a script, with no text yet.
            auto vs = [value] { return Tcl_GetString(value); };
            switch (index) {
            case CONF_COLUMN:
                if (Tcl_GetIntFromObj(nullptr, value, &tmp) != TCL_OK || tmp < 0) {
                    return ZuError(interp, {"ZU", "VALUE", "COLUMN"},
                                   "bad column value \"%s\": must be a non-negative integer", vs());
                }
                // The setting takes effect at once: for a slave already in a master's list,
                // SetSlaveColumn also recounts its edges. The -1 leaves the span as it is.
                if (SetSlaveColumn(interp, slavePtr, tmp, -1) != TCL_OK) return TCL_ERROR;
                break;
            case CONF_COLUMNSPAN:
                if (Tcl_GetIntFromObj(nullptr, value, &tmp) != TCL_OK || tmp <= 0) {
                    return ZuError(interp, {"ZU", "VALUE", "SPAN"},
                                   "bad columnspan value \"%s\": must be a positive integer", vs());
                }
                if (SetSlaveColumn(interp, slavePtr, -1, tmp) != TCL_OK) return TCL_ERROR;
                break;
            case CONF_IN: {
                Zu_Window other = Zu_NameToWindow(interp, vs(), mainWin);
                if (other == nullptr) return TCL_ERROR;
                if (other == slave) {
                    return ZuError(interp, {"ZU", "GEOMETRY", "SELF"},
                                   "window can't be managed in itself");
                }
                positionGiven = true;
                masterPtr = GetGrid(other);
                InitMasterData(masterPtr);
                break;
            }
            case CONF_IPADX:
            case CONF_IPADY:
                if (ZuGeomParseIPad(interp, slave, value, index == CONF_IPADX,
                                    index == CONF_IPADX ? &slavePtr->iPadX : &slavePtr->iPadY) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_PADX:
                if (ZuParsePadAmount(interp, slave, value, &slavePtr->padLeft, &slavePtr->padX) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_PADY:
                if (ZuParsePadAmount(interp, slave, value, &slavePtr->padTop, &slavePtr->padY) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_ROW:
                Tcl_GetIntFromObj(nullptr, value, &tmp);  // checked above
                if (SetSlaveRow(interp, slavePtr, tmp, -1) != TCL_OK) return TCL_ERROR;
                break;
            case CONF_ROWSPAN:
                if (Tcl_GetIntFromObj(nullptr, value, &tmp) != TCL_OK || tmp <= 0) {
                    return ZuError(interp, {"ZU", "VALUE", "SPAN"},
                                   "bad rowspan value \"%s\": must be a positive integer", vs());
                }
                if (SetSlaveRow(interp, slavePtr, -1, tmp) != TCL_OK) return TCL_ERROR;
                break;
            case CONF_STICKY:
                tmp = StringToSticky(vs());
                if (tmp < 0) {
                    return ZuError(interp, {"ZU", "VALUE", "STICKY"},
                                   "bad stickyness value \"%s\": must be a string "
                                   "containing n, e, s, and/or w",
                                   vs());
                }
                // Stored only after the test, so a bad string leaves the previous sides in force.
                slavePtr->sticky = tmp;
                break;
            }
        }

        // Already gridded (and no new master): only its options changed.
        if ((!positionGiven && MasterOf(slavePtr)) ||
            (positionGiven && MasterOf(slavePtr) == masterPtr)) {
            // Such a slave keeps its cell unless an option moved it. The default row and column
            // and the "-" span are not applied, and defaultColumn does not advance.
            ScheduleArrange(MasterOf(slavePtr));
            continue;
        }

        Gridder *target = masterPtr ? masterPtr : GetGrid(ZuHandle(ZuWin(slave)->parentPtr));
        InitMasterData(target);
        // A slave is in one master's list at a time, so it leaves the old one, and that master's
        // counts, before Link puts it in the new one.
        if (MasterOf(slavePtr) && MasterOf(slavePtr) != target) {
            ZuGeomUnmaintain(slave, WinOf(MasterOf(slavePtr)));
            Unlink(slavePtr);
        }
        // The slave is linked before the checks below, so each branch that refuses it must call
        // Unlink to take it out of the list and the counts again.
        if (MasterOf(slavePtr) == nullptr) Link(slavePtr, target);

        // The slave's parent must be the master or one of its ancestors
        // below any top-level, and the master must not lie inside the
        // slave, through windows or through the grid.
        const char *targetName = Zu_PathName(WinOf(target));
        switch (ZuGeomCheckHierarchy(slave, WinOf(target), true)) {
        case ZU_GEOM_FITS: break;
        case ZU_GEOM_OUTSIDE:
            Unlink(slavePtr);
            return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't put %s inside %s",
                           string, targetName);
        default:
            Unlink(slavePtr);
            return ZuError(interp, {"ZU", "GEOMETRY", "LOOP"},
                           "can't put %s inside %s, would cause management loop", string,
                           targetName);
        }

        if (ZuGeomTakeSlave(interp, &slavePtr->node, &target->node) != TCL_OK) return TCL_ERROR;
        if (ZuGeomClaim(interp, &target->node) != TCL_OK) {
            // When the master cannot be claimed, the steps just taken are undone in reverse: first
            // the geometry management of the slave, then its place in the list.
            Zu_ManageGeometry(slave, nullptr, nullptr);
            Unlink(slavePtr);
            return TCL_ERROR;
        }
        // A default cell beyond the slot limit: the slave cannot be placed
        // and leaves the master again rather than stay without a cell.
        if ((slavePtr->column == -1 &&
             SetSlaveColumn(interp, slavePtr, defaultColumn, -1) != TCL_OK) ||
            SetSlaveColumn(interp, slavePtr, -1, slavePtr->numCols + defaultColumnSpan - 1) !=
                TCL_OK ||
            (slavePtr->row == -1 && SetSlaveRow(interp, slavePtr, defaultRow, -1) != TCL_OK)) {
            Zu_ManageGeometry(slave, nullptr, nullptr);
            Unlink(slavePtr);
            return TCL_ERROR;
        }
        // The span already includes the "-" words. For ".a - .b" with new windows, .a gets column
        // 0 and span 1 + 2 - 1 = 2, so .b follows at column 2.
        defaultColumn += slavePtr->numCols;
        ScheduleArrange(target);
    }

    // "^": lengthen the slave above by one row.
    const char *lastWindow = nullptr;
    int numSkip = 0;
    // A pass of its own after the placement, so that each "^" is resolved against the final cells
    // of all windows named in the same command.
    for (int i = 0; i < firstOption; i++) {
        const char *string = Tcl_GetString(objv[i]);
        char c = string[0];
        if (c == '.') {
            lastWindow = string;
            numSkip = 0;
        }
        if (c == 'x') numSkip++;
        if (c != '^') continue;
        if (masterPtr == nullptr) {
            return ZuError(interp, {"ZU", "GRID", "SHORTCUT_USAGE"},
                           "can't use '^', cant find master");
        }
        // A run of "^" words sets the widest slave that may be extended: two in a row allow a
        // slave spanning one or two columns.
        int width = 1;
        while (i + width < firstOption && Tcl_GetString(objv[i + width])[0] == '^') width++;
        int lastRow, lastColumn;
        Gridder *otherPtr = nullptr;
        if (lastWindow) {
            Zu_Window other = Zu_NameToWindow(nullptr, lastWindow, mainWin);
            if (other) otherPtr = GetGrid(other);
        }
        if (otherPtr == nullptr) {
            // With no window to the left, the "^" refers to the row above the default row, counted
            // from column 0.
            lastRow = defaultRow - 1;
            lastColumn = 0;
        } else {
            // The row just above the last row of the window to the left: for a window at row 3
            // with span 1 this is 3 + 1 - 2 = 2. The slave looked for is the one that ends there.
            lastRow = otherPtr->row + otherPtr->numRows - 2;
            lastColumn = otherPtr->column + otherPtr->numCols;
        }
        // Each "x" since the last window moves the search one column to the right.
        lastColumn += numSkip;
        Gridder *match = SlaveEndingAt(masterPtr, lastColumn, lastRow, width);
        if (match == nullptr) {
            return ZuError(interp, {"ZU", "GRID", "SHORTCUT_USAGE"},
                           "can't find slave to extend with \"^\"");
        }
        // SetSlaveRow recounts the slave, so bottomCells files it under its new last row and a
        // further "^" in the same place does not find it at the old one.
        if (SetSlaveRow(interp, match, -1, match->numRows + 1) != TCL_OK) return TCL_ERROR;
        ScheduleArrange(masterPtr);
        // One "^" is used up for each column the slave spans. With a span of 2 this skips one word
        // and the loop's own step takes the other.
        i += match->numCols - 1;
        // The extended slave becomes the reference for the next "^". Its last row is now the
        // current row, so the formula above yields the same row to search as before.
        lastWindow = Zu_PathName(WinOf(match));
        numSkip = 0;
    }

    // Happens when the words were only shortcuts and there was no -in, as in "grid x".
    if (masterPtr == nullptr) {
        return ZuError(interp, {"ZU", "GRID", "SHORTCUT_USAGE"}, "can't determine master window");
    }
    SetGridSize(masterPtr);
    // A call may end with no slave in the master, for example one with only "x" and -in. The claim
    // is then given up.
    if (FirstSlave(masterPtr) == nullptr) ZuGeomUnclaim(&masterPtr->node);
    return TCL_OK;
}

// GridStructureProc --
//   Structure events of gridder windows.
void GridStructureProc(ZuGeomNode *nodePtr, XEvent *eventPtr) {
    auto *g = G(nodePtr);
    // Fetched before the event is handled, since the removal below still needs the window and
    // WinOf can be null in other states of a record.
    Zu_Window zuwin = WinOf(g);
    ZuGeomStructureEvent(&g->node, eventPtr);
    if (eventPtr->type != DestroyNotify) return;
    ZuGeomRemoveNode(zuwin, &g->node);
    // The record may still be in use further up the stack, for example in GridLocationCommand,
    // which preserves it while layouts run. Tcl_EventuallyFree puts off the freeing until the last
    // such hold is released.
    Tcl_EventuallyFree(g, [](char *p) {
        auto *gp = reinterpret_cast<Gridder *>(p);
        if (GridMaster *m = gp->masterDataPtr) {
            ZuFree(m->columnPtr);
            ZuFree(m->rowPtr);
            if (m->columnEdges.count) ZuFree(m->columnEdges.count);
            if (m->rowEdges.count) ZuFree(m->rowEdges.count);
            if (m->bottomCells) {
                // The table only points at slave records and does not own them, so deleting it
                // leaves the slaves alone.
                Tcl_DeleteHashTable(m->bottomCells);
                ZuFree(m->bottomCells);
            }
            ZuFree(m);
        }
        // Gives back the reference that GridForgetRemoveCommand took when it stored the master's
        // name.
        if (gp->in) Tcl_DecrRefCount(gp->in);
        ZuFree(gp);
    });
}

// ---------------------------------------------------------------------
// Subcommands other than configure.
// ---------------------------------------------------------------------

Zu_Window GetWindow(Tcl_Interp *interp, Tcl_Obj *obj, Zu_Window mainWin) {
    return Zu_NameToWindow(interp, Tcl_GetString(obj), mainWin);
}

int GridAnchorCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "window ?anchor?");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    if (objc == 3) {
        // FindGrid is used so that a query does not create a record. Without one the answer is the
        // same default that InitMasterData sets.
        Gridder *g = FindGrid(master);
        Zu_Anchor anchor = (g && g->masterDataPtr) ? g->masterDataPtr->anchor : ZU_ANCHOR_NW;
        Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_NameOfAnchor(anchor), -1));
        return TCL_OK;
    }
    Zu_Anchor anchor;
    if (Zu_GetAnchorFromObj(interp, objv[3], &anchor) != TCL_OK) return TCL_ERROR;
    Gridder *g = GetGrid(master);
    InitMasterData(g);
    // An unchanged anchor does not cause a new layout.
    if (g->masterDataPtr->anchor != anchor) {
        g->masterDataPtr->anchor = anchor;
        ScheduleArrange(g);
    }
    return TCL_OK;
}

int GridBboxCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3 && objc != 5 && objc != 7) {
        Tcl_WrongNumArgs(interp, 2, objv, "master ?column row ?column row??");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    int column = 0, row = 0, column2 = 0, row2 = 0;
    if (objc >= 5) {
        if (Tcl_GetIntFromObj(interp, objv[3], &column) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[4], &row) != TCL_OK) {
            return TCL_ERROR;
        }
        // A single cell is treated as a range that starts and ends at itself.
        column2 = column;
        row2 = row;
    }
    if (objc == 7) {
        if (Tcl_GetIntFromObj(interp, objv[5], &column2) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[6], &row2) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    // These zeros are the answer for a window that has no slot data or whose table is empty on
    // either axis.
    int result[4] = {0, 0, 0, 0};
    Gridder *g = FindGrid(master);
    if (g && g->masterDataPtr) {
        SetGridSize(g);
        GridMaster *m = g->masterDataPtr;
        int endX = m->columnEnd > m->columnMax ? m->columnEnd : m->columnMax;
        int endY = m->rowEnd > m->rowMax ? m->rowEnd : m->rowMax;
        if (endX > 0 && endY > 0) {
            // The whole table is asked for with a second corner one past the last slot, which
            // extent clamps to the last one.
            if (objc == 3) {
                column = row = 0;
                column2 = endX;
                row2 = endY;
            }
            // The two corners may be given in any order.
            if (column > column2) std::swap(column, column2);
            if (row > row2) std::swap(row, row2);
            // The near edge of a cell is the offset of the slot before it. Past the end it is the
            // table's end: with offsets 50, 80 and 120, column 5 starts at 120, and extent then
            // makes its width 120 - 120 = 0.
            auto edge = [](SlotInfo *slots, int n, int c) {
                if (c <= 0) return 0;
                return c < n ? slots[c - 1].offset : slots[n - 1].offset;
            };
            // The far edge of the last cell minus the near edge of the first. With the same
            // offsets, column 1 alone gives 80 - 50 = 30.
            auto extent = [](SlotInfo *slots, int n, int c2, int start) {
                if (c2 < 0) return 0;
                return slots[c2 < n ? c2 : n - 1].offset - start;
            };
            int x = edge(m->columnPtr, endX, column), y = edge(m->rowPtr, endY, row);
            // The start of the table is added to the position only, as the sizes are differences
            // of offsets. The figures are those of the last layout, because no pending one is run
            // here.
            result[0] = x + m->startX;
            result[1] = y + m->startY;
            result[2] = extent(m->columnPtr, endX, column2, x);
            result[3] = extent(m->rowPtr, endY, row2, y);
        }
    }
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    for (int v : result) Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(v));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

int GridForgetRemoveCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[],
                            bool forget) {
    for (int i = 2; i < objc; i++) {
        Zu_Window slave = GetWindow(interp, objv[i], mainWin);
        if (slave == nullptr) return TCL_ERROR;
        Gridder *s = FindGrid(slave);
        // Windows that are not gridded are passed over without an error.
        if (s == nullptr || MasterOf(s) == nullptr) continue;
        if (forget) {
            s->column = s->row = -1;
            s->numCols = s->numRows = 1;
            s->padX = s->padY = s->padLeft = s->padTop = 0;
            s->iPadX = s->iPadY = 0;
            s->sticky = 0;
            if (s->in) {
                Tcl_DecrRefCount(s->in);
                s->in = nullptr;
            }
            // The window's own role as a master (its propagation, its
            // claim, a pending layout of its slaves) is not the slave's
            // setting and stays.
            if (FirstSlave(s) == nullptr) ZuGeomCancelArrange(&s->node);
            // ZuGeomForget has not run yet at this point, so the reset of the slave's settings is
            // complete before it leaves its master.
            s->node.doubleBw = 2 * Zu_BorderWidth(slave);
        } else {
            // The master is kept by path name and not by pointer, so it may be destroyed in the
            // meantime. ConfigureSlaves looks the name up again. This must come before
            // ReleaseSlave, after which MasterOf no longer gives the master.
            Tcl_Obj *in = Tcl_NewStringObj(Zu_PathName(WinOf(MasterOf(s))), -1);
            Tcl_IncrRefCount(in);
            if (s->in) Tcl_DecrRefCount(s->in);
            s->in = in;
        }
        ReleaseSlave(s);
    }
    return TCL_OK;
}

int GridInfoCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "window");
        return TCL_ERROR;
    }
    Zu_Window slave = GetWindow(interp, objv[2], mainWin);
    if (slave == nullptr) return TCL_ERROR;
    Gridder *s = FindGrid(slave);
    if (s == nullptr || MasterOf(s) == nullptr) {
        // A window that is not gridded gives an empty result, not an error.
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    auto add = [r](const char *key, Tcl_Obj *value) {
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(key, -1));
        Tcl_ListObjAppendElement(nullptr, r, value);
    };
    add("-in", Tcl_NewStringObj(Zu_PathName(WinOf(MasterOf(s))), -1));
    add("-column", Tcl_NewIntObj(s->column));
    add("-row", Tcl_NewIntObj(s->row));
    add("-columnspan", Tcl_NewIntObj(s->numCols));
    add("-rowspan", Tcl_NewIntObj(s->numRows));
    // The record holds twice the value that is reported, so a stored 6 is shown as 3.
    add("-ipadx", Tcl_NewIntObj(s->iPadX / 2));
    add("-ipady", Tcl_NewIntObj(s->iPadY / 2));
    ZuAppendPadAmount(r, "-padx", s->padLeft, s->padX);
    ZuAppendPadAmount(r, "-pady", s->padTop, s->padY);
    add("-sticky", StickyToObj(s->sticky));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

int GridLocationCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "master x y");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    int x, y;
    if (Zu_GetPixelsFromObj(interp, master, objv[3], &x) != TCL_OK ||
        Zu_GetPixelsFromObj(interp, master, objv[4], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // -1 is reported for a window without slot data and also for a point left of or above the
    // table.
    int result[2] = {-1, -1};
    Gridder *g = FindGrid(master);
    if (g && g->masterDataPtr) {
        // Run pending layouts now so that the offsets are current.
        ZuPreserved keep(g);
        // Bounded, in case event scripts keep scheduling new layouts.
        for (int runs = 0; runs < 64 && (g->node.flags & ZU_GEOM_ARRANGE_PENDING) && WinOf(g);
             runs++) {
            // The idle call is taken back before the direct call, or the same layout would run a
            // second time later. A run can queue another after asking for a new size, hence the
            // loop.
            Tcl_CancelIdleCall(ArrangeGrid, g);
            ArrangeGrid(g);
        }
        // The runs above may have led to the window being destroyed, so it is tested again. The
        // record itself is still held by keep.
        if (WinOf(g) && g->masterDataPtr) {
            SetGridSize(g);
            GridMaster *m = g->masterDataPtr;
            int endX = m->columnEnd > m->columnMax ? m->columnEnd : m->columnMax;
            int endY = m->rowEnd > m->rowMax ? m->rowEnd : m->rowMax;
            auto find = [](SlotInfo *slots, int n, int v, int start) {
                // Finds the first slot whose far edge is not before the point. With start 10 and
                // offsets 50 and 80, position 60 becomes 50 and lies in slot 0, while 61 lies in
                // slot 1. A point past the table gives n.
                if (v < start) return -1;
                v -= start;
                int i = 0;
                while (i < n && slots[i].offset < v) i++;
                return i;
            };
            result[0] = find(m->columnPtr, endX, x, m->startX);
            result[1] = find(m->rowPtr, endY, y, m->startY);
        }
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d", result[0], result[1]));
    return TCL_OK;
}

int GridPropagateCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "window ?boolean?");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    // A null value asks for the current setting instead of changing it.
    return ZuGeomPropagate(interp, &GetGrid(master)->node, objc == 4 ? objv[3] : nullptr);
}

// GridRowColumnConfigureCommand --
//   columnconfigure and rowconfigure: query or set slot constraints.
int GridRowColumnConfigureCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc,
                                  Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"-minsize", "-pad", "-uniform", "-weight", nullptr};
    enum { ROWCOL_MINSIZE, ROWCOL_PAD, ROWCOL_UNIFORM, ROWCOL_WEIGHT };
    // Four words ask for all options of a slot and five for one. From six words on the options
    // come in pairs, so an odd count there means a missing value.
    if ((objc % 2 == 1 && objc > 6) || objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "master index ?-option value ...?");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    // The subcommand may have been abbreviated, but its first letter still tells the two apart.
    int slotType = (Tcl_GetString(objv[1])[0] == 'c') ? COLUMN : ROW;
    const char *axis = slotType == COLUMN ? "column" : "row";
    int lObjc;
    Tcl_Obj **lObjv;
    if (Tcl_ListObjGetElements(interp, objv[3], &lObjc, &lObjv) != TCL_OK) return TCL_ERROR;
    if (lObjc == 0) {
        return ZuError(interp, {"ZU", "GRID", "NO_INDEX"}, "no %s indices specified", axis);
    }
    Gridder *masterPtr = GetGrid(master);

    if (objc == 4 || objc == 5) {
        if (lObjc != 1) {
            return ZuError(interp, {"ZU", "GRID", "USAGE"},
                           "must specify a single element on retrieval");
        }
        int slot;
        if (Tcl_GetIntFromObj(interp, lObjv[0], &slot) != TCL_OK) {
            // Appended to the message that Tcl_GetIntFromObj has already left in interp.
            Tcl_AppendResult(interp, " (when retrieving options only integer indices are allowed)",
                             nullptr);
            Tcl_SetErrorCode(interp, "ZU", "GRID", "INDEX_FORMAT", nullptr);
            return TCL_ERROR;
        }
        // Stands in for a slot that was never configured, so asking about one reports the defaults
        // without creating it.
        SlotInfo none = {0, 0, 0, nullptr, 0, 0};
        SlotInfo *slotPtr = &none;
        GridMaster *m = masterPtr->masterDataPtr;
        if (m && slot >= 0) {
            int max = slotType == COLUMN ? m->columnMax : m->rowMax;
            if (slot < max) slotPtr = (slotType == COLUMN ? m->columnPtr : m->rowPtr) + slot;
        }
        auto value = [slotPtr](int index) -> Tcl_Obj * {
            switch (index) {
            case ROWCOL_MINSIZE: return Tcl_NewIntObj(slotPtr->minSize);
            case ROWCOL_PAD: return Tcl_NewIntObj(slotPtr->pad);
            case ROWCOL_UNIFORM:
                return Tcl_NewStringObj(slotPtr->uniform ? slotPtr->uniform : "", -1);
            default: return Tcl_NewIntObj(slotPtr->weight);
            }
        };
        if (objc == 4) {
            Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
            // The loop counter serves as the option's index, so the enum must keep the order of
            // optionStrings.
            for (int i = 0; optionStrings[i]; i++) {
                Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(optionStrings[i], -1));
                Tcl_ListObjAppendElement(nullptr, r, value(i));
            }
            Tcl_SetObjResult(interp, r);
            return TCL_OK;
        }
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[4], optionStrings, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, value(index));
        return TCL_OK;
    }

    // Setting: options are applied slot by slot.
    auto apply = [&](int slot) -> int {
        // CHECK_USE raises Max before any option has been read. If an option then fails or sets
        // only default values, trim lowers it again.
        if (CheckSlotData(masterPtr, slot, slotType, CHECK_USE) != TCL_OK) {
            return ZuError(interp, {"ZU", "GRID", "INDEX_RANGE"}, "\"%d\" is out of range", slot);
        }
        for (int i = 4; i < objc; i += 2) {
            int index;
            if (Tcl_GetIndexFromObj(interp, objv[i], optionStrings, "option", 0, &index) !=
                TCL_OK) {
                return TCL_ERROR;
            }
            GridMaster *m = masterPtr->masterDataPtr;
            // Taken after CheckSlotData, which may have moved the array.
            SlotInfo *slotPtr = (slotType == COLUMN ? m->columnPtr : m->rowPtr) + slot;
            int v;
            switch (index) {
            case ROWCOL_MINSIZE:
                if (Zu_GetPixelsFromObj(interp, master, objv[i + 1], &v) != TCL_OK)
                    return TCL_ERROR;
                slotPtr->minSize = v;
                break;
            case ROWCOL_WEIGHT:
            case ROWCOL_PAD:
                if (index == ROWCOL_WEIGHT
                        ? Tcl_GetIntFromObj(interp, objv[i + 1], &v) != TCL_OK
                        : Zu_GetPixelsFromObj(interp, master, objv[i + 1], &v) != TCL_OK) {
                    return TCL_ERROR;
                }
                if (v < 0) {
                    return ZuError(interp, {"ZU", "GRID", "NEG_INDEX"},
                                   "invalid arg \"%s\": should be non-negative",
                                   Tcl_GetString(objv[i]));
                }
                (index == ROWCOL_WEIGHT ? slotPtr->weight : slotPtr->pad) = v;
                break;
            case ROWCOL_UNIFORM: {
                const char *u = Tcl_GetString(objv[i + 1]);
                // Null stands for "in no group", the value that trim expects in an unused slot.
                slotPtr->uniform = u[0] ? Zu_GetUid(u) : nullptr;
                break;
            }
            }
        }
        return TCL_OK;
    };
    // Moves Max back over trailing slots that hold only default values, while the array keeps its
    // length. With constraints in columns 0 and 4 columnMax is 5, and clearing column 4 brings it
    // down to 1.
    auto trim = [masterPtr, slotType]() {
        GridMaster *m = masterPtr->masterDataPtr;
        if (m == nullptr) return;
        SlotInfo *slots = slotType == COLUMN ? m->columnPtr : m->rowPtr;
        int &max = slotType == COLUMN ? m->columnMax : m->rowMax;
        int last = max - 1;
        while (last >= 0 && slots[last].minSize == 0 && slots[last].weight == 0 &&
               slots[last].pad == 0 && slots[last].uniform == nullptr) {
            last--;
        }
        max = last + 1;
    };
    int code = TCL_OK;
    for (int j = 0; j < lObjc && code == TCL_OK; j++) {
        int slot;
        const char *element = Tcl_GetString(lObjv[j]);
        // No interp is passed, because a word that is not a number may still be "all" or the name
        // of a slave.
        if (Tcl_GetIntFromObj(nullptr, lObjv[j], &slot) == TCL_OK) {
            code = apply(slot);
            continue;
        }
        Gridder *only = nullptr;
        if (strcmp(element, "all") != 0) {
            Zu_Window slave = Zu_NameToWindow(nullptr, element, mainWin);
            if (slave == nullptr) {
                code =
                    ZuError(interp, {"ZU", "VALUE", "GRID_INDEX"}, "illegal index \"%s\"", element);
                break;
            }
            only = FindGrid(slave);
            if (only == nullptr || MasterOf(only) != masterPtr) {
                code = ZuError(interp, {"ZU", "GRID", "NOT_MASTER"},
                               "the window \"%s\" is not managed by \"%s\"", element,
                               Zu_PathName(master));
                break;
            }
        }
        // Applies the options to each slot a slave covers: column 2 with span 3 sets columns 2, 3
        // and 4. Slaves that share a slot set it again to the same values.
        auto applySlots = [&](const Gridder *s) {
            int first = slotType == COLUMN ? s->column : s->row;
            int span = slotType == COLUMN ? s->numCols : s->numRows;
            for (int k = first; k < first + span && code == TCL_OK; k++) code = apply(k);
        };
        if (only) {
            applySlots(only);
        } else {
            for (Gridder *s = FirstSlave(masterPtr); s && code == TCL_OK; s = Next(s)) {
                applySlots(s);
            }
        }
    }
    // Trimming and the new layout happen after an error as well, since slots handled before it
    // have already changed.
    trim();
    ScheduleArrange(masterPtr);
    return code;
}

int GridSizeCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "window");
        return TCL_ERROR;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    int columns = 0, rows = 0;
    Gridder *g = FindGrid(master);
    if (g && g->masterDataPtr) {
        SetGridSize(g);
        GridMaster *m = g->masterDataPtr;
        // The same rule as in ArrangeGrid, so the size includes configured slots beyond the last
        // slave.
        columns = m->columnEnd > m->columnMax ? m->columnEnd : m->columnMax;
        rows = m->rowEnd > m->rowMax ? m->rowEnd : m->rowMax;
    }
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d", columns, rows));
    return TCL_OK;
}

int GridSlavesCommand(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"-column", "-row", nullptr};
    if (objc < 3 || (objc % 2) == 0) {
        Tcl_WrongNumArgs(interp, 2, objv, "window ?-option value ...?");
        return TCL_ERROR;
    }
    // -1 means that the axis is not filtered. It cannot clash with a request, as negative values
    // are refused below.
    int column = -1, row = -1;
    for (int i = 3; i < objc; i += 2) {
        int index, value;
        if (Tcl_GetIndexFromObj(interp, objv[i], optionStrings, "option", 0, &index) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[i + 1], &value) != TCL_OK) {
            return TCL_ERROR;
        }
        if (value < 0) {
            return ZuError(interp, {"ZU", "GRID", "NEG_INDEX"},
                           "%d is an invalid value: should NOT be < 0", value);
        }
        (index == 0 ? column : row) = value;
    }
    Zu_Window master = GetWindow(interp, objv[2], mainWin);
    if (master == nullptr) return TCL_ERROR;
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    if (Gridder *g = FindGrid(master)) {
        // The result follows the master's list, where the slave linked last comes first.
        for (Gridder *s = FirstSlave(g); s; s = Next(s)) {
            // A slave matches any column it covers: at column 2 with span 3 it is listed for 2, 3
            // and 4. When both options are given, both must match.
            if (column >= 0 && (s->column > column || s->column + s->numCols - 1 < column))
                continue;
            if (row >= 0 && (s->row > row || s->row + s->numRows - 1 < row)) continue;
            Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(Zu_PathName(WinOf(s)), -1));
        }
    }
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

}  // namespace

int Zu_GridObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {
        "anchor",    "bbox",   "columnconfigure", "configure", "forget", "info", "location",
        "propagate", "remove", "rowconfigure",    "size",      "slaves", nullptr};
    // These values index optionStrings and must stay in the same order.
    enum {
        GRID_ANCHOR,
        GRID_BBOX,
        GRID_COLUMNCONFIGURE,
        GRID_CONFIGURE,
        GRID_FORGET,
        GRID_INFO,
        GRID_LOCATION,
        GRID_PROPAGATE,
        GRID_REMOVE,
        GRID_ROWCONFIGURE,
        GRID_SIZE,
        GRID_SLAVES
    };
    auto mainWin = static_cast<Zu_Window>(clientData);
    ZuGeomCommandScope scope;

    if (objc >= 2) {
        char c = Tcl_GetString(objv[1])[0];
        // A window name or shortcut in place of a subcommand means configure, so "grid .a .b"
        // works like "grid configure .a .b". A leading "-" is left out, since it needs a window
        // before it.
        if (c == '.' || c == '^' || c == 'x') {
            return ConfigureSlaves(interp, mainWin, objc - 1, objv + 1);
        }
    }
    // Guarantees that objv[2] exists, which several subcommands read before or without checking
    // the count themselves.
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option arg ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], optionStrings, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    switch (index) {
    case GRID_ANCHOR: return GridAnchorCommand(interp, mainWin, objc, objv);
    case GRID_BBOX: return GridBboxCommand(interp, mainWin, objc, objv);
    case GRID_CONFIGURE: return ConfigureSlaves(interp, mainWin, objc - 2, objv + 2);
    case GRID_FORGET:
    case GRID_REMOVE:
        return GridForgetRemoveCommand(interp, mainWin, objc, objv, index == GRID_FORGET);
    case GRID_INFO: return GridInfoCommand(interp, mainWin, objc, objv);
    case GRID_LOCATION: return GridLocationCommand(interp, mainWin, objc, objv);
    case GRID_PROPAGATE: return GridPropagateCommand(interp, mainWin, objc, objv);
    case GRID_COLUMNCONFIGURE:
    case GRID_ROWCONFIGURE: return GridRowColumnConfigureCommand(interp, mainWin, objc, objv);
    case GRID_SIZE: return GridSizeCommand(interp, mainWin, objc, objv);
    case GRID_SLAVES: return GridSlavesCommand(interp, mainWin, objc, objv);
    }
    // Reached only if a name is added to optionStrings without a case in the switch.
    return ZuError(interp, {"ZU", "API_ABUSE"}, "internal error in grid");
}
