// gridLayout.cc -- the gridder's arithmetic: the size each row and column
// needs from its slaves and constraints, the distribution of what spanning
// slaves need beyond their slots by weight, the fit of the table to the
// master's real size, and a slave's place inside its cell.
//
// Extra space is always handed out cumulatively (slot k gets
// extra * (w0 + ... + wk) / total minus what slots 0..k-1 got), so integer
// rounding never accumulates and the last slot of a run takes the rest.

#include "gridInt.h"

namespace zugrid {

namespace {

// Layout arrays and uniform-group arrays of this size stay on the stack.
constexpr int STACK_GROUPS = 10;

// Heap storage used only when the stack arrays are too small.
template <class T>
class ScratchArray {
 public:
    ScratchArray(T *stack, int n, int stackSize) : ptr_(stack), heap_(nullptr) {
        if (n > stackSize) ptr_ = heap_ = ZuAlloc<T>(static_cast<size_t>(n));
    }
    ~ScratchArray() {
        if (heap_) ZuFree(heap_);
    }
    ScratchArray(const ScratchArray &) = delete;
    ScratchArray &operator=(const ScratchArray &) = delete;
    T *get() { return ptr_; }

 private:
    T *ptr_;
    T *heap_;
};

inline int Share(int extra, int accWeight, int totalWeight) {
    return static_cast<int>(static_cast<long long>(extra) * accWeight / totalWeight);
}

// DistributeSpan --
//   Grows the free slots start..end (no fixed boundary inside) so that they
//   fill the space between the fixed edges around them, by weight (equally
//   when no slot has weight), never past any slot's maximum right edge.
void DistributeSpan(GridLayout *layoutPtr, int start, int end) {
    int totalWeight = 0, need = 0;
    for (int slot = start; slot <= end; slot++) {
        totalWeight += layoutPtr[slot].weight;
        need += layoutPtr[slot].minSize;
    }
    int have = layoutPtr[end].maxOffset - layoutPtr[start - 1].minOffset;
    bool noWeights = false;
    if (totalWeight == 0) {
        noWeights = true;
        totalWeight = end - start + 1;
    }
    if (have <= need) return;

    // Walk the span; when a weighted slot would pass its maximum, reduce
    // the extra so that it fits and walk again.
    for (;;) {
        int extra = have - need;
        int accWeight = 0, handed = 0;
        int running = layoutPtr[start - 1].minOffset;
        bool restart = false;
        for (int slot = start; slot <= end; slot++) {
            GridLayout &l = layoutPtr[slot];
            int weight = noWeights ? 1 : l.weight;
            accWeight += weight;
            int cum = Share(extra, accWeight, totalWeight);
            int grow = cum - handed;
            if (weight > 0 && running + l.minSize + grow > l.maxOffset) {
                int fit = l.maxOffset - l.minSize - running;
                int newHave = static_cast<int>(static_cast<long long>(fit) * totalWeight / weight);
                if (newHave > totalWeight) newHave = newHave / totalWeight * totalWeight;
                if (newHave <= 0 || newHave >= extra) {
                    newHave = extra - 1;
                    if (newHave > 3 * totalWeight) newHave = newHave * 3 / 4;
                    if (newHave > totalWeight) newHave = newHave / totalWeight * totalWeight;
                    if (newHave <= 0) newHave = 1;
                }
                // The extra must shrink on every restart, or the walk
                // would never end; with nothing left to give, stop.
                if (newHave >= extra) newHave = extra - 1;
                have = newHave + need;
                restart = true;
                break;
            }
            handed = cum;
            running += l.minSize + grow;
            if (running < l.minOffset) running = l.minOffset;
        }
        if (!restart || have <= need) {
            if (restart) return;
            break;
        }
    }

    int extra = have - need;
    int accWeight = 0, handed = 0;
    for (int slot = start; slot <= end; slot++) {
        GridLayout &l = layoutPtr[slot];
        accWeight += noWeights ? 1 : l.weight;
        int cum = Share(extra, accWeight, totalWeight);
        l.minSize += cum - handed;
        handed = cum;
        int offset = layoutPtr[slot - 1].minOffset + l.minSize;
        if (l.minOffset < offset) l.minOffset = offset;
    }
    for (int slot = end; slot > start; slot--) {
        int offset = layoutPtr[slot].maxOffset - layoutPtr[slot].minSize;
        if (offset < layoutPtr[slot - 1].maxOffset) layoutPtr[slot - 1].maxOffset = offset;
    }
}

}  // namespace

int ResolveConstraints(Gridder *masterPtr, int slotType, int maxOffset) {
    GridMaster *m = masterPtr->masterDataPtr;
    SlotInfo *slotPtr;
    int gridCount, constraintCount;
    if (slotType == COLUMN) {
        constraintCount = m->columnMax;
        gridCount = m->columnEnd > constraintCount ? m->columnEnd : constraintCount;
        slotPtr = m->columnPtr;
    } else {
        constraintCount = m->rowMax;
        gridCount = m->rowEnd > constraintCount ? m->rowEnd : constraintCount;
        slotPtr = m->rowPtr;
    }

    // One entry more than the slots: a sentinel before slot 0.
    GridLayout layoutData[TYPICAL_SIZE];
    ScratchArray<GridLayout> layoutArray(layoutData, gridCount + 1, TYPICAL_SIZE);
    GridLayout *layoutPtr = layoutArray.get() + 1;
    memset(layoutPtr - 1, 0, sizeof(GridLayout) * static_cast<size_t>(gridCount + 1));
    for (int slot = 0; slot < gridCount && slot < constraintCount; slot++) {
        layoutPtr[slot].minSize = slotPtr[slot].minSize;
        layoutPtr[slot].weight = slotPtr[slot].weight;
        layoutPtr[slot].uniform = slotPtr[slot].uniform;
        layoutPtr[slot].pad = slotPtr[slot].pad;
    }

    // What each slave needs: a one-slot slave raises its slot's minimum;
    // wider ones wait in the bin of their last slot.
    for (Gridder *s = FirstSlave(masterPtr); s; s = Next(s)) {
        int rightEdge, span;
        if (slotType == COLUMN) {
            rightEdge = s->column + s->numCols - 1;
            span = s->numCols;
            s->size = Zu_ReqWidth(WinOf(s)) + s->padX + s->iPadX + s->node.doubleBw;
        } else {
            rightEdge = s->row + s->numRows - 1;
            span = s->numRows;
            s->size = Zu_ReqHeight(WinOf(s)) + s->padY + s->iPadY + s->node.doubleBw;
        }
        if (rightEdge < 0 || rightEdge >= gridCount || rightEdge - span + 1 < 0) continue;
        if (span > 1) {
            s->binNextPtr = layoutPtr[rightEdge].binNextPtr;
            layoutPtr[rightEdge].binNextPtr = s;
        } else {
            int size = s->size + layoutPtr[rightEdge].pad;
            if (size > layoutPtr[rightEdge].minSize) layoutPtr[rightEdge].minSize = size;
        }
    }

    // Uniform groups: every slot of a group gets weight x the largest
    // per-unit need in the group (weight 0 counts as 1).
    UniformGroup groupData[STACK_GROUPS];
    UniformGroup *groups = groupData;
    UniformGroup *heapGroups = nullptr;
    int numGroups = 0, groupsAlloced = STACK_GROUPS;
    auto findGroup = [&](Zu_Uid uniform) -> int {
        for (int i = 0; i < numGroups; i++) {
            if (groups[i].group == uniform) return i;
        }
        return -1;
    };
    for (int slot = 0; slot < gridCount; slot++) {
        if (layoutPtr[slot].uniform == nullptr) continue;
        int g = findGroup(layoutPtr[slot].uniform);
        if (g < 0) {
            if (numGroups >= groupsAlloced) {
                groupsAlloced += STACK_GROUPS;
                auto *grown = ZuAlloc<UniformGroup>(static_cast<size_t>(groupsAlloced));
                memcpy(grown, groups, sizeof(UniformGroup) * static_cast<size_t>(numGroups));
                if (heapGroups) ZuFree(heapGroups);
                groups = heapGroups = grown;
            }
            g = numGroups++;
            groups[g].group = layoutPtr[slot].uniform;
            groups[g].minSize = 0;
        }
        int weight = layoutPtr[slot].weight > 0 ? layoutPtr[slot].weight : 1;
        int unit = (layoutPtr[slot].minSize + weight - 1) / weight;
        if (unit > groups[g].minSize) groups[g].minSize = unit;
    }
    if (numGroups > 0) {
        for (int slot = 0; slot < gridCount; slot++) {
            if (layoutPtr[slot].uniform == nullptr) continue;
            int g = findGroup(layoutPtr[slot].uniform);
            int weight = layoutPtr[slot].weight > 0 ? layoutPtr[slot].weight : 1;
            layoutPtr[slot].minSize = groups[g].minSize * weight;
        }
    }
    if (heapGroups) ZuFree(heapGroups);

    // Smallest right edges, left to right.
    for (int slot = 0; slot < gridCount; slot++) {
        layoutPtr[slot].minOffset = layoutPtr[slot].minSize + layoutPtr[slot - 1].minOffset;
        for (Gridder *s = layoutPtr[slot].binNextPtr; s; s = s->binNextPtr) {
            int span = (slotType == COLUMN) ? s->numCols : s->numRows;
            int required = s->size + layoutPtr[slot - span].minOffset;
            if (required > layoutPtr[slot].minOffset) layoutPtr[slot].minOffset = required;
        }
    }
    int requiredSize = gridCount > 0 ? layoutPtr[gridCount - 1].minOffset : 0;
    int layoutSize = requiredSize > maxOffset ? requiredSize : maxOffset;

    // Largest right edges, right to left.
    for (int slot = 0; slot < gridCount; slot++) layoutPtr[slot].maxOffset = layoutSize;
    for (int slot = gridCount - 1; slot > 0; slot--) {
        for (Gridder *s = layoutPtr[slot].binNextPtr; s; s = s->binNextPtr) {
            int span = (slotType == COLUMN) ? s->numCols : s->numRows;
            int startSlot = slot - span;
            if (startSlot >= 0 &&
                layoutPtr[slot].maxOffset - s->size < layoutPtr[startSlot].maxOffset) {
                layoutPtr[startSlot].maxOffset = layoutPtr[slot].maxOffset - s->size;
            }
        }
        int offset = layoutPtr[slot].maxOffset - layoutPtr[slot].minSize;
        if (offset < layoutPtr[slot - 1].maxOffset) layoutPtr[slot - 1].maxOffset = offset;
    }

    // Fix the free runs of slots one after another.
    for (int start = 0; start < gridCount;) {
        if (layoutPtr[start].minOffset >= layoutPtr[start].maxOffset) {
            start++;
            continue;
        }
        int end = start + 1;
        while (end < gridCount && layoutPtr[end].minOffset != layoutPtr[end].maxOffset) end++;
        if (end >= gridCount) end = gridCount - 1;
        int before = layoutPtr[start].minOffset, beforeMax = layoutPtr[start].maxOffset;
        DistributeSpan(layoutPtr, start, end);
        // A pass that fixed nothing at start moves on, so the scan ends.
        if (layoutPtr[start].minOffset == before && layoutPtr[start].maxOffset == beforeMax) {
            start++;
        }
    }

    for (int slot = 0; slot < gridCount; slot++) slotPtr[slot].offset = layoutPtr[slot].minOffset;
    return requiredSize;
}

int AdjustOffsets(int size, int slots, SlotInfo *slotPtr) {
    if (slots <= 0) return 0;
    int diff = size - slotPtr[slots - 1].offset;
    if (diff == 0) return size;
    int totalWeight = 0;
    for (int slot = 0; slot < slots; slot++) totalWeight += slotPtr[slot].weight;
    if (totalWeight == 0) return slotPtr[slots - 1].offset;

    if (diff > 0) {
        int weight = 0;
        for (int slot = 0; slot < slots; slot++) {
            weight += slotPtr[slot].weight;
            slotPtr[slot].offset += Share(diff, weight, totalWeight);
        }
        return size;
    }

    // Shrinking: weighted slots down to their -minsize, the others stay.
    auto width = [slotPtr](int slot) {
        return slot == 0 ? slotPtr[0].offset : slotPtr[slot].offset - slotPtr[slot - 1].offset;
    };
    int minSize = 0;
    for (int slot = 0; slot < slots; slot++) {
        slotPtr[slot].temp = slotPtr[slot].weight > 0 ? slotPtr[slot].minSize : width(slot);
        minSize += slotPtr[slot].temp;
    }
    if (size <= minSize) {
        int offset = 0;
        for (int slot = 0; slot < slots; slot++) {
            offset += slotPtr[slot].temp;
            slotPtr[slot].offset = offset;
        }
        return minSize;
    }

    while (diff < 0) {
        // The slots that can still give: wider than their minimum and
        // weighted (unweighted slots keep their width).
        totalWeight = 0;
        for (int slot = 0; slot < slots; slot++) {
            int current = width(slot);
            if (current > slotPtr[slot].minSize && slotPtr[slot].weight > 0) {
                totalWeight += slotPtr[slot].weight;
                slotPtr[slot].temp = slotPtr[slot].weight;
            } else {
                slotPtr[slot].temp = 0;
            }
        }
        if (totalWeight == 0) break;

        // Take no more than the slot closest to its minimum can give.
        int newDiff = diff;
        for (int slot = 0; slot < slots; slot++) {
            if (slotPtr[slot].temp == 0) continue;
            int maxDiff =
                static_cast<int>(static_cast<long long>(totalWeight) *
                                 (slotPtr[slot].minSize - width(slot)) / slotPtr[slot].temp);
            if (maxDiff > newDiff) newDiff = maxDiff;
        }
        if (newDiff >= 0) break;
        int weight = 0;
        for (int slot = 0; slot < slots; slot++) {
            weight += slotPtr[slot].temp;
            slotPtr[slot].offset += Share(newDiff, weight, totalWeight);
        }
        diff -= newDiff;
    }
    return size;
}

void AdjustForSticky(Gridder *slavePtr, int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) {
    int diffx = 0, diffy = 0;
    int sticky = slavePtr->sticky;
    *xPtr += slavePtr->padLeft;
    *widthPtr -= slavePtr->padX;
    *yPtr += slavePtr->padTop;
    *heightPtr -= slavePtr->padY;

    int wantWidth = Zu_ReqWidth(WinOf(slavePtr)) + slavePtr->iPadX;
    int wantHeight = Zu_ReqHeight(WinOf(slavePtr)) + slavePtr->iPadY;
    if (*widthPtr > wantWidth) {
        diffx = *widthPtr - wantWidth;
        *widthPtr = wantWidth;
    }
    if (*heightPtr > wantHeight) {
        diffy = *heightPtr - wantHeight;
        *heightPtr = wantHeight;
    }
    if ((sticky & STICK_EAST) && (sticky & STICK_WEST)) *widthPtr += diffx;
    if ((sticky & STICK_NORTH) && (sticky & STICK_SOUTH)) *heightPtr += diffy;
    if (!(sticky & STICK_WEST)) *xPtr += (sticky & STICK_EAST) ? diffx : diffx / 2;
    if (!(sticky & STICK_NORTH)) *yPtr += (sticky & STICK_SOUTH) ? diffy : diffy / 2;
}

}  // namespace zugrid
