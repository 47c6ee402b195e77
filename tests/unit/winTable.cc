// winTable.cc -- the table of windows by X id against a std::map, through
// growth, removals that shift runs back, and ids that are never there.

#include "unit.h"

#include <map>
#include <memory>
#include <random>

namespace {

// Records by X id, each with its id in its window field as the table needs.
struct Records {
    std::map<Window, std::unique_ptr<ZuWindow>> all;
    ZuWindow *Get(Window id) {
        auto &p = all[id];
        if (!p) {
            p = std::make_unique<ZuWindow>();
            p->window = id;
        }
        return p.get();
    }
};

TEST(WinTable, EmptyAndNone) {
    ZuWindowTable t{};
    Records r;
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), nullptr);
    ZuWinTableRemove(&t, 0x400001);
    ZuWindow none{};
    ZuWinTablePut(&t, &none);  // no X window: not entered
    EXPECT_EQ(t.count, 0u);
    ZuWinTablePut(&t, r.Get(0x400001));
    EXPECT_EQ(ZuWinTableGet(&t, None), nullptr);
    ZuWindow other{};
    other.window = 0x400001;
    ZuWinTablePut(&t, &other);  // the same id again replaces
    EXPECT_EQ(t.count, 1u);
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), &other);
    ZuWinTableFree(&t);
    EXPECT_EQ(ZuWinTableGet(&t, 0x400001), nullptr);
}

TEST(WinTable, AgreesWithAMapThroughGrowthAndRemovals) {
    ZuWindowTable t{};
    Records r;
    std::map<Window, ZuWindow *> ref;
    std::mt19937 rng(7);
    // Ids of one client count up; foreign ids are scattered.
    for (int round = 0; round < 20000; round++) {
        Window id = (rng() % 3) ? 0x400000 + rng() % 5000 : (rng() | 1);
        if (rng() % 3 == 0) {
            ZuWinTableRemove(&t, id);
            ref.erase(id);
        } else {
            ZuWinTablePut(&t, r.Get(id));
            ref[id] = r.Get(id);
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
