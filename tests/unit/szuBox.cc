// szuBox.cc -- the themed layer's box, padding and sticky arithmetic, and
// state specs, without a display.

#include "unit.h"

#include "szu/szuInt.h"

namespace {

std::string Str(Szu_Box b) {
    return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.width) + " " +
           std::to_string(b.height);
}

std::string Str(Szu_Padding p) {
    return std::to_string(p.left) + " " + std::to_string(p.top) + " " + std::to_string(p.right) +
           " " + std::to_string(p.bottom);
}

// The object comes back holding one reference, which the caller must drop with Tcl_DecrRefCount.
Tcl_Obj *Obj(const char *s) {
    Tcl_Obj *o = Tcl_NewStringObj(s, -1);
    Tcl_IncrRefCount(o);
    return o;
}

TEST(SzuBox, PaddingListsOfOneToFourValues) {
    struct Case {
        // A missing right value takes left and a missing bottom takes top, so "1 2 3" gives a
        // bottom of 2. 99999 is no error but comes back as 32767, the largest signed 16-bit value.
        const char *spec, *want;
    } cases[] = {
        {"", "0 0 0 0"},
        {"5", "5 5 5 5"},
        {"1 2", "1 2 1 2"},
        {"1 2 3", "1 2 3 2"},
        {"1 2 3 4", "1 2 3 4"},
        {"-1", "-1 -1 -1 -1"},
        {"99999", "32767 32767 32767 32767"},
    };
    for (const Case &c : cases) {
        Tcl_Obj *o = Obj(c.spec);
        Szu_Padding p;
        EXPECT_EQ(Szu_GetBorderFromObj(ZuUnitInterp(), o, &p), TCL_OK) << c.spec;
        EXPECT_EQ(Str(p), c.want) << c.spec;
        Tcl_DecrRefCount(o);
    }
    Tcl_Obj *five = Obj("1 2 3 4 5");
    // The padding starts at 7 so that the zeros expected below must come from the failing call
    // itself.
    Szu_Padding p = Szu_UniformPadding(7);
    EXPECT_EQ(Szu_GetBorderFromObj(ZuUnitInterp(), five, &p), TCL_ERROR);
    EXPECT_EQ(Str(p), "0 0 0 0");  // an error leaves no partial padding
    EXPECT_STREQ(Tcl_GetStringResult(ZuUnitInterp()), "Wrong #elements in padding spec");
    Tcl_DecrRefCount(five);
}

TEST(SzuBox, PaddingLargerThanTheBoxLeavesOnePixel) {
    // Left and top move the corner in full, to 10+15 = 25 and 10+8 = 18, even with no room left.
    // The width 20-30 and the height 10-16 are negative and come back as 1.
    EXPECT_EQ(Str(Szu_PadBox(Szu_MakeBox(10, 10, 20, 10), Szu_MakePadding(15, 8, 15, 8))),
              "25 18 1 1");
    EXPECT_EQ(Str(Szu_PadBox(Szu_MakeBox(0, 0, 20, 10), Szu_MakePadding(1, 2, 3, 4))), "1 2 16 4");
    // Expanding is the inverse, without a minimum.
    EXPECT_EQ(Str(Szu_ExpandBox(Szu_MakeBox(1, 2, 16, 4), Szu_MakePadding(1, 2, 3, 4))),
              "0 0 20 10");
}

TEST(SzuBox, PackingTakesFromEachSideOfTheCavity) {
    // All four calls share this cavity and each one shrinks it, so their order matters. Top and
    // bottom leave 0 5 100 40, left then takes 10 columns, and right asks for 200 but gets the 90
    // that remain, which leaves a width of 0.
    Szu_Box cavity = Szu_MakeBox(0, 0, 100, 50);
    EXPECT_EQ(Str(Szu_PackBox(&cavity, 10, 5, SZU_SIDE_TOP)), "0 0 100 5");
    EXPECT_EQ(Str(Szu_PackBox(&cavity, 10, 5, SZU_SIDE_BOTTOM)), "0 45 100 5");
    EXPECT_EQ(Str(Szu_PackBox(&cavity, 10, 5, SZU_SIDE_LEFT)), "0 5 10 40");
    EXPECT_EQ(Str(Szu_PackBox(&cavity, 200, 5, SZU_SIDE_RIGHT)), "10 5 90 40");
    EXPECT_EQ(Str(cavity), "10 5 0 40");
}

TEST(SzuBox, StickingPlacesOrStretchesInTheParcel) {
    Szu_Box parcel = Szu_MakeBox(10, 20, 100, 50);
    // With no sticky bits the box is centred: the spare 90 by 40 pixels are halved, giving 10+45 =
    // 55 and 20+20 = 40.
    EXPECT_EQ(Str(Szu_StickBox(parcel, 10, 10, 0)), "55 40 10 10");
    EXPECT_EQ(Str(Szu_StickBox(parcel, 10, 10, SZU_STICK_W | SZU_STICK_S)), "10 60 10 10");
    EXPECT_EQ(Str(Szu_StickBox(parcel, 10, 10, SZU_STICK_E | SZU_STICK_N)), "100 20 10 10");
    EXPECT_EQ(Str(Szu_StickBox(parcel, 10, 10, SZU_FILL_BOTH)), "10 20 100 50");
    // A box larger than its parcel is cut down to the parcel.
    EXPECT_EQ(Str(Szu_StickBox(parcel, 300, 300, 0)), "10 20 100 50");
    EXPECT_EQ(Str(Szu_AnchorBox(parcel, 10, 10, ZU_ANCHOR_SE)), "100 60 10 10");
    EXPECT_EQ(Str(Szu_AnchorBox(parcel, 10, 10, ZU_ANCHOR_CENTER)), "55 40 10 10");
}

TEST(SzuBox, PositionWithExpandOrNoSideKeepsTheCavity) {
    Szu_Box cavity = Szu_MakeBox(0, 0, 100, 50);
    // Expand outranks the pack side: the parcel is the whole cavity, and the cavity is not reduced
    // for the next box.
    EXPECT_EQ(Str(Szu_PositionBox(&cavity, 10, 10, SZU_EXPAND | SZU_PACK_LEFT | SZU_FILL_BOTH)),
              "0 0 100 50");
    EXPECT_EQ(Str(Szu_PositionBox(&cavity, 10, 10, SZU_STICK_N)), "45 0 10 10");
    EXPECT_EQ(Str(cavity), "0 0 100 50");
    // Top comes before left when both bits are set.
    EXPECT_EQ(Str(Szu_PositionBox(&cavity, 10, 10, SZU_PACK_TOP | SZU_PACK_LEFT | SZU_FILL_BOTH)),
              "0 0 100 10");
    // The top parcel took 10 rows at full width; had left won, 10 columns would be gone instead.
    EXPECT_EQ(Str(cavity), "0 10 100 40");
}

TEST(SzuBox, RelievingShiftsThePaddingByRelief) {
    Szu_Padding p = Szu_UniformPadding(2);
    // Raised adds the extra to right and bottom, sunken to left and top.
    EXPECT_EQ(Str(Szu_RelievePadding(p, ZU_RELIEF_RAISED, 1)), "2 2 3 3");
    EXPECT_EQ(Str(Szu_RelievePadding(p, ZU_RELIEF_SUNKEN, 1)), "3 3 2 2");
    // Flat splits the extra between both sides, and the odd pixel goes to right and bottom: 3
    // becomes 1 and 2, so 2 grows to 3 and 4.
    EXPECT_EQ(Str(Szu_RelievePadding(p, ZU_RELIEF_FLAT, 3)), "3 3 4 4");
}

TEST(SzuBox, StickyLettersInAnyOrderAndCase) {
    struct Case {
        const char *spec, *back;
    } cases[] = {{"", ""}, {"nsew", "nswe"}, {"WE", "we"}, {"sn", "ns"}, {"eeee", "e"}};
    // The flags keep neither order nor repeats, so the text made from them lists letters as n, s,
    // w, e, once each.
    for (const Case &c : cases) {
        Tcl_Obj *o = Obj(c.spec);
        Szu_Sticky sticky;
        ASSERT_EQ(Szu_GetStickyFromObj(ZuUnitInterp(), o, &sticky), TCL_OK) << c.spec;
        Tcl_Obj *back = Szu_NewStickyObj(sticky);
        EXPECT_STREQ(Tcl_GetString(back), c.back);
        Tcl_DecrRefCount(back);
        Tcl_DecrRefCount(o);
    }
    Tcl_Obj *bad = Obj("nx");
    Szu_Sticky sticky;
    EXPECT_EQ(Szu_GetStickyFromObj(ZuUnitInterp(), bad, &sticky), TCL_ERROR);
    EXPECT_STREQ(Tcl_GetStringResult(ZuUnitInterp()), "Bad -sticky specification nx");
    Tcl_DecrRefCount(bad);
}

TEST(SzuState, SpecsMatchAndPrintInBitOrder) {
    Tcl_Obj *o = Obj("!disabled pressed");
    Szu_StateSpec spec;
    ASSERT_EQ(Szu_GetStateSpecFromObj(ZuUnitInterp(), o, &spec), TCL_OK);
    EXPECT_EQ(spec.onbits, SZU_STATE_PRESSED);
    EXPECT_EQ(spec.offbits, SZU_STATE_DISABLED);
    // Hover is named in neither half of the spec, so it does not affect the match.
    EXPECT_TRUE(Szu_StateMatches(SZU_STATE_PRESSED | SZU_STATE_HOVER, &spec));
    EXPECT_FALSE(Szu_StateMatches(SZU_STATE_PRESSED | SZU_STATE_DISABLED, &spec));
    Tcl_Obj *spec2 = Szu_NewStateSpecObj(SZU_STATE_USER1 | SZU_STATE_ACTIVE, SZU_STATE_FOCUS);
    EXPECT_STREQ(Tcl_GetString(spec2), "active !focus user1");
    Tcl_DecrRefCount(spec2);
    Tcl_DecrRefCount(o);

    // Rows hold a value, the bits that must be on and the bits that must be off. The first
    // matching row wins, so the last one, which asks for nothing, is the default and has to stay
    // last.
    const Szu_StateTable table[] = {
        {1, SZU_STATE_DISABLED, 0}, {2, SZU_STATE_PRESSED, SZU_STATE_DISABLED}, {3, 0, 0}};
    EXPECT_EQ(Szu_StateTableLookup(table, SZU_STATE_DISABLED | SZU_STATE_PRESSED), 1);
    EXPECT_EQ(Szu_StateTableLookup(table, SZU_STATE_PRESSED), 2);
    EXPECT_EQ(Szu_StateTableLookup(table, 0), 3);
}

}  // namespace
