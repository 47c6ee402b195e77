// textTabs.cc -- tab-stop lists of the text widget: positions, alignments,
// stops moved right of their predecessor, and how stops go on past the
// list.

#include "unit.h"

#include "text/zuTextInt.h"

namespace {

// Owns one parsed list for a test body, so a failed ASSERT that returns early still frees it; the
// failed parses leave p null, which is skipped.
struct Tabs {
    ZuTextTabArray *p = nullptr;
    ~Tabs() {
        if (p) ZuFree(p);
    }
};

ZuTextTabArray *Parse(const char *list, int charWidth = 7) {
    static ZuText text;
    // The static record is wiped on each call, so charWidth is the one field set and nothing
    // carries over from an earlier list.
    memset(static_cast<void *>(&text), 0, sizeof text);
    text.charWidth = charWidth;
    Tcl_Obj *obj = Tcl_NewStringObj(list, -1);
    Tcl_IncrRefCount(obj);
    ZuTextTabArray *tabs = ZuTextGetTabs(ZuUnitInterp(), &text, obj);
    Tcl_DecrRefCount(obj);
    return tabs;
}

TEST(TextTabs, OneStopRepeatsItsDistance) {
    Tabs t{Parse("20")};
    ASSERT_NE(t.p, nullptr);
    EXPECT_EQ(t.p->numTabs, 1);
    EXPECT_EQ(t.p->tabs[0].location, 20);
    EXPECT_DOUBLE_EQ(t.p->lastTab, 20.0);
    EXPECT_DOUBLE_EQ(t.p->tabIncrement, 20.0);
}

TEST(TextTabs, LaterStopsGoOnAtTheLastDistance) {
    Tabs t{Parse("10 right 25 center 30 numeric")};
    ASSERT_NE(t.p, nullptr);
    EXPECT_EQ(t.p->numTabs, 3);
    EXPECT_EQ(t.p->tabs[0].alignment, RIGHT);
    EXPECT_EQ(t.p->tabs[1].alignment, CENTER);
    EXPECT_EQ(t.p->tabs[2].alignment, NUMERIC);
    // The distance between the last two stops, 30 - 25.
    EXPECT_DOUBLE_EQ(t.p->tabIncrement, 5.0);
}

TEST(TextTabs, AStopNotRightOfTheLastMovesByACharacter) {
    Tabs t{Parse("100 50")};
    ASSERT_NE(t.p, nullptr);
    // 50 is not right of 100, so the stop lands one character width on, 100 + 7. With a width of 0
    // the step is 8, giving 108.
    EXPECT_EQ(t.p->tabs[1].location, 107);
    Tabs u{Parse("100 50", 0)};
    EXPECT_EQ(u.p->tabs[1].location, 108);
}

TEST(TextTabs, BadStopsAndAlignments) {
    Tcl_Interp *interp = ZuUnitInterp();
    EXPECT_EQ(Parse("0"), nullptr);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "tab stop \"0\" is not at a positive distance");
    EXPECT_EQ(Parse("10 middle"), nullptr);
    EXPECT_STREQ(Tcl_GetStringResult(interp),
                 "bad tab alignment \"middle\": must be left, right, center, or numeric");
    // An empty list is no error: it gives an array without stops.
    Tabs t{Parse("")};
    ASSERT_NE(t.p, nullptr);
    EXPECT_EQ(t.p->numTabs, 0);
    EXPECT_DOUBLE_EQ(t.p->tabIncrement, 0.0);
}

}  // namespace
