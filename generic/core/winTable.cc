// winTable.cc -- the table of a display's windows by X id: open addressing
// with linear probing over one array of id and record pairs, so a window
// costs about two dozen bytes in it and a lookup one or two probes.

#include "zuInt.h"

namespace {

// A multiplicative hash: X ids of one client count up by one.
inline size_t Slot(const ZuWindowTable *t, Window id) {
    return static_cast<size_t>((static_cast<unsigned long long>(id) * 0x9E3779B97F4A7C15ULL) >>
                               (64 - t->shift)) &
           t->mask;
}

void Grow(ZuWindowTable *t) {
    ZuWindowTable::Entry *old = t->entries;
    size_t oldSize = t->entries ? t->mask + 1 : 0;
    t->shift = t->entries ? t->shift + 1 : 4;
    size_t size = size_t{1} << t->shift;
    t->mask = size - 1;
    t->entries = ZuAlloc<ZuWindowTable::Entry>(size);
    memset(t->entries, 0, sizeof(ZuWindowTable::Entry) * size);
    t->count = 0;
    for (size_t i = 0; i < oldSize; i++) {
        if (old[i].id != None) ZuWinTablePut(t, old[i].id, old[i].winPtr);
    }
    if (old) ZuFree(old);
}

}  // namespace

ZuWindow *ZuWinTableGet(const ZuWindowTable *t, Window id) {
    if (t->entries == nullptr || id == None) return nullptr;
    for (size_t i = Slot(t, id);; i = (i + 1) & t->mask) {
        if (t->entries[i].id == id) return t->entries[i].winPtr;
        if (t->entries[i].id == None) return nullptr;
    }
}

void ZuWinTablePut(ZuWindowTable *t, Window id, ZuWindow *winPtr) {
    if (id == None) return;
    // At most three quarters full, so that probes stay short.
    if (t->entries == nullptr || 4 * (t->count + 1) > 3 * (t->mask + 1)) Grow(t);
    size_t i = Slot(t, id);
    while (t->entries[i].id != None && t->entries[i].id != id) i = (i + 1) & t->mask;
    if (t->entries[i].id == None) t->count++;
    t->entries[i].id = id;
    t->entries[i].winPtr = winPtr;
}

void ZuWinTableRemove(ZuWindowTable *t, Window id) {
    if (t->entries == nullptr || id == None) return;
    size_t i = Slot(t, id);
    while (t->entries[i].id != id) {
        if (t->entries[i].id == None) return;
        i = (i + 1) & t->mask;
    }
    // Move back later entries of the run that the hole would cut off from
    // their slot, so that no probe ends early.
    for (size_t j = (i + 1) & t->mask; t->entries[j].id != None; j = (j + 1) & t->mask) {
        size_t home = Slot(t, t->entries[j].id);
        bool between = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            t->entries[i] = t->entries[j];
            i = j;
        }
    }
    t->entries[i].id = None;
    t->entries[i].winPtr = nullptr;
    t->count--;
}

void ZuWinTableFree(ZuWindowTable *t) {
    if (t->entries) ZuFree(t->entries);
    t->entries = nullptr;
    t->mask = 0;
    t->count = 0;
    t->shift = 0;
}
