// winTable.cc -- the table of a display's windows by X id: open addressing
// with linear probing over one array of records, each keyed by its own X
// window, so a window costs a dozen or two bytes in it and a lookup one or
// two probes.

#include "zuInt.h"

namespace {

// A multiplicative hash: X ids of one client count up by one.
inline size_t Slot(const ZuWindowTable *t, Window id) {
    return static_cast<size_t>((static_cast<unsigned long long>(id) * 0x9E3779B97F4A7C15ULL) >>
                               (64 - t->shift)) &
           t->mask;
}

void Grow(ZuWindowTable *t) {
    ZuWindow **old = t->entries;
    size_t oldSize = t->entries ? t->mask + 1 : 0;
    t->shift = t->entries ? t->shift + 1 : 4;
    size_t size = size_t{1} << t->shift;
    t->mask = size - 1;
    t->entries = ZuAlloc<ZuWindow *>(size);
    memset(t->entries, 0, sizeof(ZuWindow *) * size);
    t->count = 0;
    for (size_t i = 0; i < oldSize; i++) {
        if (old[i]) ZuWinTablePut(t, old[i]);
    }
    if (old) ZuFree(old);
}

}  // namespace

ZuWindow *ZuWinTableGet(const ZuWindowTable *t, Window id) {
    if (t->entries == nullptr || id == None) return nullptr;
    for (size_t i = Slot(t, id);; i = (i + 1) & t->mask) {
        ZuWindow *w = t->entries[i];
        if (w == nullptr || w->window == id) return w;
    }
}

void ZuWinTablePut(ZuWindowTable *t, ZuWindow *winPtr) {
    Window id = winPtr->window;
    if (id == None) return;
    // At most three quarters full, so that probes stay short.
    if (t->entries == nullptr || 4 * (t->count + 1) > 3 * (t->mask + 1)) Grow(t);
    size_t i = Slot(t, id);
    while (t->entries[i] != nullptr && t->entries[i]->window != id) i = (i + 1) & t->mask;
    if (t->entries[i] == nullptr) t->count++;
    t->entries[i] = winPtr;
}

void ZuWinTableRemove(ZuWindowTable *t, Window id) {
    if (t->entries == nullptr || id == None) return;
    size_t i = Slot(t, id);
    while (t->entries[i] == nullptr || t->entries[i]->window != id) {
        if (t->entries[i] == nullptr) return;
        i = (i + 1) & t->mask;
    }
    // Move back later entries of the run that the hole would cut off from
    // their slot, so that no probe ends early.
    for (size_t j = (i + 1) & t->mask; t->entries[j] != nullptr; j = (j + 1) & t->mask) {
        size_t home = Slot(t, t->entries[j]->window);
        bool between = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            t->entries[i] = t->entries[j];
            i = j;
        }
    }
    t->entries[i] = nullptr;
    t->count--;
}

void ZuWinTableFree(ZuWindowTable *t) {
    if (t->entries) ZuFree(t->entries);
    t->entries = nullptr;
    t->mask = 0;
    t->count = 0;
    t->shift = 0;
}
