// winTable.cc -- the table of windows by X id against a std::map, through
// growth, removals that shift runs back, and ids that are never there.

#include "unit.h"

#include <map>
#include <random>

namespace {

ZuWindow *Rec(unsigned long i) { return reinterpret_cast<ZuWindow *>(0x1000 + 16 * i); }

TEST(WinTable, EmptyAndNone) {
    ZuWindowTable t{};
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), nullptr);
    ZuWinTableRemove(&t, 0x400001);
    ZuWinTablePut(&t, None, Rec(1));
    EXPECT_EQ(t.count, 0u);
    ZuWinTablePut(&t, 0x400001, Rec(1));
    EXPECT_EQ(ZuWinTableGet(&t, None), nullptr);
    ZuWinTablePut(&t, 0x400001, Rec(2));  // the same id again replaces
    EXPECT_EQ(t.count, 1u);
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), Rec(2));
    ZuWinTableFree(&t);
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), nullptr);
}

TEST(WinTable, AgreesWithAMapThroughGrowthAndRemovals) {
    ZuWindowTable t{};
    std::map<Window, ZuWindow *> ref;
    std::mt19937 rng(7);
    // Ids of one client count up; foreign ids are scattered.
    for (int round = 0; round < 20000; round++) {
        Window id = (rng() % 3) ? 0x400000 + rng() % 5000 : (rng() | 1);
        if (rng() % 3 == 0) {
            ZuWinTableRemove(&t, id);
            ref.erase(id);
        } else {
            ZuWinTablePut(&t, id, Rec(id));
            ref[id] = Rec(id);
        }
        if (round % 997 == 0) {
            ASSERT_EQ(t.count, ref.size());
            for (auto &[k, v] : ref) ASSERT_EQ(ZuWinTableGet(&t, k), v) << k;
        }
    }
    for (Window id = 0x400000; id < 0x400000 + 5000; id++) {
        auto it = ref.find(id);
        ASSERT_EQ(ZuWinTableGet(&t, id), it == ref.end() ? nullptr : it->second) << id;
    }
    for (auto &[k, v] : ref) ZuWinTableRemove(&t, k);
    EXPECT_EQ(t.count, 0u);
    ZuWinTableFree(&t);
}

}  // namespace
