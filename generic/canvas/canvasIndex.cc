// canvasIndex.cc -- the spatial index of a canvas's item boxes, so that a
// small damaged area, picking under the pointer and "find overlapping"
// visit only the items near it, in display order.
//
// Boxes go into a sparse grid of square cells; a box that would cover very
// many cells goes into a "big" list that every query looks at. Each item
// carries a stacking number that grows bottom to top, so that the items a
// query collects can be put in display order by sorting. The index also
// keeps the items whose forced-redraw bit is set, so that a redisplay does
// not look at every item to find them.

#include "zuInt.h"

#include <cstdlib>
#include <unordered_map>

namespace {

constexpr int cellShift = 7;  // cells of 128 x 128 pixels
constexpr long long maxCellsPerItem = 64;
constexpr uint64_t orderStep = uint64_t(1) << 20;

uint64_t CellKey(int cx, int cy) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

}  // namespace

struct ZuCanvasIndex {
    std::unordered_map<uint64_t, std::vector<Zu_Item *>> cells;
    std::vector<Zu_Item *> big;
    std::vector<Zu_Item *> flagged;
    std::vector<Zu_Item *> byId;  // index: id
    unsigned stamp = 0;
    size_t numIndexed = 0;
};

namespace {

// The cells an item's box touches, the box taken as closed on every side
// (an empty box touches the cell of its corner).
struct Cells {
    int x1, y1, x2, y2;
    long long Count() const {
        return (static_cast<long long>(x2) - x1 + 1) * (static_cast<long long>(y2) - y1 + 1);
    }
};

Cells CellRange(const Zu_Item *item) {
    return {item->x1 >> cellShift, item->y1 >> cellShift, std::max(item->x1, item->x2) >> cellShift,
            std::max(item->y1, item->y2) >> cellShift};
}

bool GoesBig(const Zu_Item *item, const Cells &r) {
    return r.Count() > maxCellsPerItem || (item->typePtr->alwaysRedraw & ZU_ITEM_ALWAYS_REDRAW);
}

void RemoveFromCells(ZuCanvasIndex *ix, Zu_Item *item, ZuItemExtra *e) {
    if (e->place == ZU_INDEX_CELLS) {
        for (int cx = e->ix1; cx <= e->ix1 + e->dx; cx++) {
            for (int cy = e->iy1; cy <= e->iy1 + e->dy; cy++) {
                auto it = ix->cells.find(CellKey(cx, cy));
                if (it == ix->cells.end()) continue;
                std::vector<Zu_Item *> &v = it->second;
                for (size_t i = 0; i < v.size(); i++) {
                    if (v[i] == item) {
                        v[i] = v.back();
                        v.pop_back();
                        break;
                    }
                }
                if (v.empty()) ix->cells.erase(it);
            }
        }
        ix->numIndexed--;
    } else if (e->place >= 0) {
        Zu_Item *last = ix->big.back();
        ix->big[static_cast<size_t>(e->place)] = last;
        ZuExtraOf(last)->place = e->place;
        ix->big.pop_back();
        ix->numIndexed--;
    }
    e->place = ZU_INDEX_NONE;
}

void AddToCells(ZuCanvasIndex *ix, Zu_Item *item, ZuItemExtra *e) {
    Cells r = CellRange(item);
    ix->numIndexed++;
    if (GoesBig(item, r)) {
        e->place = static_cast<int>(ix->big.size());
        ix->big.push_back(item);
        return;
    }
    e->place = ZU_INDEX_CELLS;
    e->ix1 = r.x1;
    e->iy1 = r.y1;
    e->dx = static_cast<uint16_t>(r.x2 - r.x1);
    e->dy = static_cast<uint16_t>(r.y2 - r.y1);
    for (int cx = r.x1; cx <= r.x2; cx++) {
        for (int cy = r.y1; cy <= r.y2; cy++) ix->cells[CellKey(cx, cy)].push_back(item);
    }
}

// Gives every item a fresh stacking number, bottom to top.
void Renumber(ZuCanvas *c) {
    uint64_t order = orderStep;
    for (Zu_Item *p = c->firstItemPtr; p != nullptr; p = p->nextPtr, order += orderStep) {
        ZuExtraOf(p)->order = order;
    }
}

// Numbers count items from prev (exclusive) on, between prev's number and
// the next item's; renumbers everything when there is no room.
void NumberChain(ZuCanvas *c, Zu_Item *first, int count) {
    Zu_Item *prev = first->prevPtr;
    Zu_Item *last = first;
    for (int i = 1; i < count; i++) last = last->nextPtr;
    uint64_t lo = prev ? ZuExtraOf(prev)->order : 0;
    uint64_t hi = last->nextPtr ? ZuExtraOf(last->nextPtr)->order : lo + orderStep * (count + 1);
    if (hi <= lo || (hi - lo) / static_cast<uint64_t>(count + 1) == 0 || hi > (uint64_t(1) << 62)) {
        Renumber(c);
        return;
    }
    uint64_t step = (hi - lo) / static_cast<uint64_t>(count + 1);
    Zu_Item *p = first;
    for (int i = 1; i <= count; i++, p = p->nextPtr) ZuExtraOf(p)->order = lo + step * i;
}

}  // namespace

Zu_Item *ZuCanvAllocItem(int itemSize) {
    // The system allocator: it rounds an item record to 16 bytes, where
    // Tcl's rounds it up to the next power of two.
    char *base = static_cast<char *>(calloc(1, ZU_ITEM_EXTRA_SIZE + static_cast<size_t>(itemSize)));
    if (base == nullptr) Tcl_Panic("ZuCanvAllocItem: out of memory");
    auto *item = reinterpret_cast<Zu_Item *>(base + ZU_ITEM_EXTRA_SIZE);
    ZuExtraOf(item)->flaggedPos = -1;
    ZuExtraOf(item)->place = ZU_INDEX_NONE;
    return item;
}

void ZuCanvFreeItem(Zu_Item *itemPtr) { free(ZuExtraOf(itemPtr)); }

void ZuCanvIdSet(ZuCanvas *canvasPtr, int id, Zu_Item *itemPtr) {
    std::vector<Zu_Item *> &v = canvasPtr->index->byId;
    if (id < 0) return;
    if (static_cast<size_t>(id) >= v.size()) {
        if (itemPtr == nullptr) return;
        v.resize(std::max(static_cast<size_t>(id) + 1, v.size() * 3 / 2 + 16), nullptr);
    }
    v[static_cast<size_t>(id)] = itemPtr;
}

Zu_Item *ZuCanvIdFind(ZuCanvas *canvasPtr, int id) {
    const std::vector<Zu_Item *> &v = canvasPtr->index->byId;
    if (id < 0 || static_cast<size_t>(id) >= v.size()) return nullptr;
    return v[static_cast<size_t>(id)];
}

void ZuCanvIndexCreate(ZuCanvas *canvasPtr) { canvasPtr->index = new ZuCanvasIndex(); }

void ZuCanvIndexDestroy(ZuCanvas *canvasPtr) {
    delete canvasPtr->index;
    canvasPtr->index = nullptr;
}

void ZuCanvIndexLinked(ZuCanvas *canvasPtr, Zu_Item *itemPtr) {
    NumberChain(canvasPtr, itemPtr, 1);
    AddToCells(canvasPtr->index, itemPtr, ZuExtraOf(itemPtr));
}

void ZuCanvIndexRestacked(ZuCanvas *canvasPtr, Zu_Item *first, int count) {
    if (count > 0) NumberChain(canvasPtr, first, count);
}

void ZuCanvIndexRemove(ZuCanvas *canvasPtr, Zu_Item *itemPtr) {
    ZuItemExtra *e = ZuExtraOf(itemPtr);
    RemoveFromCells(canvasPtr->index, itemPtr, e);
    ZuCanvUnflagItem(canvasPtr, itemPtr);
}

void ZuCanvasReindexItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr) {
    ZuItemExtra *e = ZuExtraOf(itemPtr);
    Cells r = CellRange(itemPtr);
    if (e->place == ZU_INDEX_CELLS && r.x1 == e->ix1 && r.y1 == e->iy1 && r.x2 == e->ix1 + e->dx &&
        r.y2 == e->iy1 + e->dy) {
        return;
    }
    if (e->place >= 0 && GoesBig(itemPtr, r)) return;
    RemoveFromCells(canvasPtr->index, itemPtr, e);
    AddToCells(canvasPtr->index, itemPtr, e);
}

bool ZuCanvIndexQuery(ZuCanvas *canvasPtr, int x1, int y1, int x2, int y2,
                      std::vector<Zu_Item *> &out) {
    out.clear();
    ZuCanvasIndex *ix = canvasPtr->index;
    if (x1 > x2 || y1 > y2) return true;
    int cx1 = x1 >> cellShift, cy1 = y1 >> cellShift;
    int cx2 = x2 >> cellShift, cy2 = y2 >> cellShift;
    long long n = (static_cast<long long>(cx2) - cx1 + 1) * (static_cast<long long>(cy2) - cy1 + 1);
    // Looking at every cell of a large area costs more than a walk.
    if (n > 16 && static_cast<size_t>(n) > ix->numIndexed / 2) return false;
    if (static_cast<size_t>(n) > ix->cells.size() * 2 + 16) return false;
    unsigned stamp = ++ix->stamp;
    if (stamp == 0) {
        for (Zu_Item *p = canvasPtr->firstItemPtr; p != nullptr; p = p->nextPtr) {
            ZuExtraOf(p)->stamp = 0;
        }
        stamp = ix->stamp = 1;
    }
    auto consider = [&](Zu_Item *item) {
        ZuItemExtra *e = ZuExtraOf(item);
        if (e->stamp == stamp) return;
        e->stamp = stamp;
        // Always-redraw items are in every answer: a window item must be
        // told when it scrolled off the visible area.
        bool always = item->typePtr->alwaysRedraw & ZU_ITEM_ALWAYS_REDRAW;
        if (!always && (item->x1 > x2 || item->x2 < x1 || item->y1 > y2 || item->y2 < y1)) return;
        out.push_back(item);
    };
    for (int cx = cx1; cx <= cx2; cx++) {
        for (int cy = cy1; cy <= cy2; cy++) {
            auto it = ix->cells.find(CellKey(cx, cy));
            if (it == ix->cells.end()) continue;
            for (Zu_Item *item : it->second) consider(item);
        }
    }
    for (Zu_Item *item : ix->big) consider(item);
    std::sort(out.begin(), out.end(),
              [](Zu_Item *a, Zu_Item *b) { return ZuExtraOf(a)->order < ZuExtraOf(b)->order; });
    return true;
}

void ZuCanvFlagItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr) {
    ZuItemExtra *e = ZuExtraOf(itemPtr);
    if (e->flaggedPos >= 0) return;
    e->flaggedPos = static_cast<int>(canvasPtr->index->flagged.size());
    canvasPtr->index->flagged.push_back(itemPtr);
}

void ZuCanvUnflagItem(ZuCanvas *canvasPtr, Zu_Item *itemPtr) {
    ZuItemExtra *e = ZuExtraOf(itemPtr);
    if (e->flaggedPos < 0) return;
    std::vector<Zu_Item *> &v = canvasPtr->index->flagged;
    Zu_Item *last = v.back();
    v[static_cast<size_t>(e->flaggedPos)] = last;
    ZuExtraOf(last)->flaggedPos = e->flaggedPos;
    v.pop_back();
    e->flaggedPos = -1;
}

std::vector<Zu_Item *> ZuCanvTakeFlagged(ZuCanvas *canvasPtr) {
    std::vector<Zu_Item *> v;
    v.swap(canvasPtr->index->flagged);
    for (Zu_Item *item : v) ZuExtraOf(item)->flaggedPos = -1;
    return v;
}
