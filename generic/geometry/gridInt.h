// gridInt.h -- the gridder's records, shared by the command (grid.cc) and
// the layout computation (gridLayout.cc).

#ifndef ZU_GRID_INT_H
#define ZU_GRID_INT_H

#include "geometry/zuGeomSlave.h"

namespace zugrid {

// Slot indices run from 0 to MAX_ELEMENT - 1.
constexpr int MAX_ELEMENT = 10000;
// Slot arrays start with this many slots; layouts of fewer slots use the
// stack.
constexpr int TYPICAL_SIZE = 25;
// Slot arrays grow to the needed index plus this.
constexpr int PREALLOC = 10;

enum SlotType { COLUMN = 1, ROW = 2 };

// Sides a slave sticks to.
enum : int { STICK_NORTH = 1, STICK_EAST = 2, STICK_SOUTH = 4, STICK_WEST = 8 };

struct SlotInfo {
    int minSize;
    int weight;
    int pad;
    Zu_Uid uniform;
    int offset;
    int temp;
};

// EdgeCounts --
//   The far edges of a master's slaves along one axis: count[e] is how many
//   slaves end just before slot e (first slot + span = e). The axis's End
//   is the largest counted edge, kept as slaves come, go and move, so that
//   no step walks all the slaves.
struct EdgeCounts {
    int *count;  // null until the first slave
    int space;   // allocated length of count
};

struct GridMaster {
    SlotInfo *columnPtr;
    SlotInfo *rowPtr;
    int columnEnd;
    int columnMax;
    int columnSpace;
    int rowEnd;
    int rowMax;
    int rowSpace;
    int startX;
    int startY;
    Zu_Anchor anchor;
    EdgeCounts columnEdges;  // what columnEnd is the largest of
    EdgeCounts rowEdges;     // what rowEnd is the largest of
    // The slaves by first column and last row, for "^" to find the slave
    // above a cell: made on the first "^", null before. Each entry holds
    // a chain (Gridder.cellNextPtr) of the slaves with that key.
    Tcl_HashTable *bottomCells;
    unsigned long long links;  // slaves linked so far: the next link stamp
};

struct Gridder {
    ZuGeomNode node;  // first: the gridder's records are nodes
    GridMaster *masterDataPtr;
    Tcl_Obj *in;
    int column, row;
    int numCols, numRows;
    int padX, padY;
    int padLeft, padTop;
    int iPadX, iPadY;
    int sticky;
    Gridder *binNextPtr;
    int size;
    int edgeColumn, edgeRow;  // the far edges counted in the master's EdgeCounts
    // In the master's bottomCells: the key, the chain, and when the slave
    // was linked (the list is newest first, so a higher stamp comes first).
    int cellKey;
    Gridder *cellNextPtr, *cellPrevPtr;
    unsigned long long linkStamp;
};
static_assert(offsetof(Gridder, node) == 0, "a gridder record is its node");

inline Gridder *G(ZuGeomNode *n) { return reinterpret_cast<Gridder *>(n); }
inline Gridder *MasterOf(const Gridder *g) { return G(g->node.masterPtr); }
inline Gridder *Next(const Gridder *g) { return G(g->node.nextPtr); }
inline Gridder *FirstSlave(const Gridder *g) { return G(g->node.slavePtr); }
inline Zu_Window WinOf(const Gridder *g) { return g->node.zuwin; }

struct GridLayout {
    Gridder *binNextPtr;
    int minSize;
    int pad;
    int weight;
    Zu_Uid uniform;
    int minOffset;
    int maxOffset;
};

struct UniformGroup {
    Zu_Uid group;
    int minSize;
};

// The minimum size of the master's table along one axis; leaves each
// slot's natural right (bottom) edge in its offset.
int ResolveConstraints(Gridder *masterPtr, int slotType, int maxOffset);

// Fits the slots' offsets to the real size by the weights; returns the
// size the table then takes.
int AdjustOffsets(int size, int slots, SlotInfo *slotPtr);

// Places a slave inside its cell by its pads and stickiness.
void AdjustForSticky(Gridder *slavePtr, int *xPtr, int *yPtr, int *widthPtr, int *heightPtr);

}  // namespace zugrid

#endif  // ZU_GRID_INT_H
