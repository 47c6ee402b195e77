// szuIdTable.h -- a table from id strings to records that hold their own
// id, for the treeview's items: open addressing with linear probing, at
// most half full, each slot keeping the id's hash beside the record so
// that a lookup rarely touches a record that is not the one sought.
// Records are not owned; the table only finds them.

#ifndef SZU_ID_TABLE_H
#define SZU_ID_TABLE_H

#include <cstring>
#include <vector>

template <typename T>  // T has "const char *id"
class SzuIdTable {
 public:
    // Hash --
    //   FNV-1a of an id; but an id of "I" and digits hashes to its number,
    //   so that the ids made up in sequence fill neighbouring slots (a
    //   million inserts then do not each miss the cache).
    static unsigned int Hash(const char *id) {
        if (id[0] == 'I' && id[1] >= '0' && id[1] <= '9') {
            unsigned long long v = 0;
            const char *p = id + 1;
            while (*p >= '0' && *p <= '9' && v < (1ull << 40))
                v = v * 10 + static_cast<unsigned>(*p++ - '0');
            if (*p == '\0') return static_cast<unsigned int>(v);
        }
        unsigned int h = 2166136261u;
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(id); *p; p++) {
            h = (h ^ *p) * 16777619u;
        }
        return h;
    }

    T *Find(const char *id) const { return Find(id, Hash(id)); }

    T *Find(const char *id, unsigned int hash) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot &s = slots_[i];
            if (s.record == nullptr) return nullptr;
            if (s.hash == hash && strcmp(s.record->id, id) == 0) return s.record;
        }
    }

    // Add --
    //   Puts in a record whose id is not in the table yet.
    void Add(T *record, unsigned int hash) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        Place(record, hash);
        count_++;
    }

    // Remove --
    //   Takes a record out, moving later records of its run back so that
    //   no lookup stops early.
    void Remove(const T *record, unsigned int hash) {
        if (slots_.empty()) return;
        size_t i = hash & mask_;
        while (slots_[i].record != record) {
            if (slots_[i].record == nullptr) return;
            i = (i + 1) & mask_;
        }
        slots_[i] = Slot{};
        count_--;
        for (size_t j = (i + 1) & mask_; slots_[j].record; j = (j + 1) & mask_) {
            size_t home = slots_[j].hash & mask_;
            // Move j back to the hole when its home is not in (i, j].
            bool between = (i < j) ? (home > i && home <= j) : (home > i || home <= j);
            if (!between) {
                slots_[i] = slots_[j];
                slots_[j] = Slot{};
                i = j;
            }
        }
    }

    size_t Count() const { return count_; }

    // ForEach --
    //   Calls visit on every record; visit must not change the table.
    template <typename F>
    void ForEach(F visit) const {
        for (const Slot &s : slots_) {
            if (s.record) visit(s.record);
        }
    }

 private:
    struct Slot {
        unsigned int hash = 0;
        T *record = nullptr;
    };

    void Place(T *record, unsigned int hash) {
        size_t i = hash & mask_;
        while (slots_[i].record) i = (i + 1) & mask_;
        slots_[i] = Slot{hash, record};
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        for (const Slot &s : old) {
            if (s.record) Place(s.record, s.hash);
        }
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

#endif  // SZU_ID_TABLE_H
