// values.cc -- the value parsers without a display: distances and their
// conversions, pad amounts, enumerations, state maps, the legacy custom
// options, scroll words, colour names, border shades and window values.

#include "unit.h"

#include <cmath>
#include <type_traits>

namespace {

// A stand-in display with one screen of the given size, enough for the
// accessors the distance code uses.
struct FakeScreen {
    std::remove_pointer_t<_XPrivDisplay> display{};
    Screen screen{};
    ZuDisplay disp{};
    ZuWindow win{};
    // The two widths give the resolution the tests count on: 1280 pixels over 320 mm is 4 pixels
    // per mm. The members point at each other, so an instance must stay where it was built and not
    // be copied.
    FakeScreen(int width, int mm) {
        screen.width = width;
        screen.mwidth = mm;
        display.screens = &screen;
        display.nscreens = 1;
        // Xlib's accessor macros cast a Display pointer back to _XPrivDisplay and read its fields,
        // so they work on this struct. A real Xlib call needs a true connection and must not get
        // this display.
        disp.display = reinterpret_cast<Display *>(&display);
        win.dispPtr = &disp;
        win.screenNum = 0;
    }
    Zu_Window handle() { return ZuHandle(&win); }
};

std::string Result(Tcl_Interp *interp) { return Tcl_GetStringResult(interp); }
// Takes -errorcode from the interpreter's return options, so it is meaningful only straight after
// the call that failed. A missing code comes back as an empty string.
std::string ErrorCode(Tcl_Interp *interp) {
    Tcl_Obj *opts = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_IncrRefCount(opts);
    Tcl_Obj *key = Tcl_NewStringObj("-errorcode", -1), *val = nullptr;
    Tcl_IncrRefCount(key);
    Tcl_DictObjGet(nullptr, opts, key, &val);
    // val is borrowed from the dictionary, so its text is copied before the references are
    // dropped.
    std::string s = val ? Tcl_GetString(val) : "";
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(opts);
    return s;
}

// Parses a value form through a fresh Tcl value.
int ObjPixels(Tcl_Interp *interp, Zu_Window w, const char *s, int *out) {
    Tcl_Obj *o = Tcl_NewStringObj(s, -1);
    Tcl_IncrRefCount(o);
    int code = Zu_GetPixelsFromObj(interp, w, o, out);
    Tcl_DecrRefCount(o);
    return code;
}

}  // namespace

// String takes a unit of one letter, so "2cm" and "1in" fail there but pass as Value. Both allow
// blanks around number and unit. The number must fit an int even with a unit: 2147483647 passes,
// 2147483648 and -1e10c fail, as do infinities, NaN and 1e400, which overflows a double.
TEST(Distance, ParseAcceptsNumberSpaceUnit) {
    struct Case {
        const char *s;
        bool stringOk, valueOk;
        double value;
        int units;
    } cases[] = {
        {"7", true, true, 7, ZU_UNITS_PIXELS},
        {" 7 ", true, true, 7, ZU_UNITS_PIXELS},
        {"-1.5", true, true, -1.5, ZU_UNITS_PIXELS},
        {"2c", true, true, 2, ZU_UNITS_CM},
        {"2cm", false, true, 2, ZU_UNITS_CM},
        {"1in", false, true, 1, ZU_UNITS_INCH},
        {"3 m ", true, true, 3, ZU_UNITS_MM},
        {"1e1p", true, true, 10, ZU_UNITS_POINT},
        {"+4i", true, true, 4, ZU_UNITS_INCH},
        {"2147483647", true, true, 2147483647.0, ZU_UNITS_PIXELS},
        {"7 x", false, false, 0, 0},
        {"", false, false, 0, 0},
        {"   ", false, false, 0, 0},
        {"c", false, false, 0, 0},
        {"x1", false, false, 0, 0},
        {"1q", false, false, 0, 0},
        {"inf", false, false, 0, 0},
        {"-Infinity", false, false, 0, 0},
        {"nan", false, false, 0, 0},
        {"NaN(1)", false, false, 0, 0},
        {"1e400", false, false, 0, 0},
        {"2147483648", false, false, 0, 0},
        {"-1e10c", false, false, 0, 0},
    };
    for (const Case &c : cases) {
        double v = 0;
        int u = 99;
        EXPECT_EQ(ZuParseDistance(c.s, ZuDistanceSyntax::String, &v, &u), c.stringOk) << c.s;
        bool ok = ZuParseDistance(c.s, ZuDistanceSyntax::Value, &v, &u);
        EXPECT_EQ(ok, c.valueOk) << c.s;
        if (ok && c.valueOk) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.s;
            EXPECT_EQ(u, c.units) << c.s;
        }
    }
}

TEST(Distance, ConvertsAndRoundsForTheScreen) {
    // At 4 pixels per mm, 1i is 25.4 * 4 = 101.6 and rounds to 102; 10p is 10 * 25.4 / 72 * 4 =
    // 14.1 and rounds to 14. Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    FakeScreen fs(1280, 320);
    Tcl_Interp *interp = ZuUnitInterp();
    struct Case {
        const char *s;
        int pixels;
    } cases[] = {{"1i", 102}, {"-1.5", -2}, {"2.5", 3}, {"-2.5", -3}, {"10p", 14},
                 {"1c", 40},  {"0.5m", 2},  {"7", 7},   {"0", 0}};
    for (const Case &c : cases) {
        int got = 0;
        ASSERT_EQ(Zu_GetPixels(interp, fs.handle(), c.s, &got), TCL_OK) << c.s;
        EXPECT_EQ(got, c.pixels) << "string " << c.s;
        got = 0;
        ASSERT_EQ(ObjPixels(interp, fs.handle(), c.s, &got), TCL_OK) << c.s;
        EXPECT_EQ(got, c.pixels) << "value " << c.s;
    }
    double mm;
    ASSERT_EQ(Zu_GetScreenMM(interp, fs.handle(), "128", &mm), TCL_OK);
    EXPECT_DOUBLE_EQ(mm, 32.0);
    ASSERT_EQ(Zu_GetScreenMM(interp, fs.handle(), "1i", &mm), TCL_OK);
    EXPECT_DOUBLE_EQ(mm, 25.4);
}

TEST(Distance, ErrorsCarryTheirCodes) {
    FakeScreen fs(1280, 320);
    Tcl_Interp *interp = ZuUnitInterp();
    int i;
    double d;
    // Message and code are read right after each failure, before another call replaces them. The
    // code depends on the entry point: Zu_GetPixels, Zu_GetScreenMM and the value form each set
    // their own.
    EXPECT_EQ(Zu_GetPixels(interp, fs.handle(), "2cm", &i), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad screen distance \"2cm\"");
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE FRACTIONAL_PIXELS");
    EXPECT_EQ(Zu_GetScreenMM(interp, fs.handle(), "x", &d), TCL_ERROR);
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE SCREEN_DISTANCE");
    EXPECT_EQ(ObjPixels(interp, fs.handle(), "inf", &i), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad screen distance \"inf\"");
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE PIXELS");
    // A distance whose pixel count leaves the int range on this screen.
    EXPECT_EQ(ObjPixels(interp, fs.handle(), "2000000000i", &i), TCL_ERROR);
    // 2000000000 fits an int and passes the parser; only the product with 101.6 pixels per inch is
    // too large, so the range has to be checked again after the conversion.
    EXPECT_EQ(Zu_GetPixels(interp, fs.handle(), "2000000000i", &i), TCL_ERROR);
    // Units without a screen cannot convert.
    EXPECT_EQ(Zu_GetPixels(interp, nullptr, "1i", &i), TCL_ERROR);
    EXPECT_EQ(Zu_GetPixels(nullptr, nullptr, "12", &i), TCL_OK);
    EXPECT_EQ(i, 12);
    // Long garbage is quoted only in part.
    std::string junk(300, 'x');
    EXPECT_EQ(ObjPixels(interp, fs.handle(), junk.c_str(), &i), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad screen distance \"" + junk.substr(0, 50) + "\"");
}

TEST(Distance, HeldNumbersConvertDirectly) {
    Tcl_Interp *interp = ZuUnitInterp();
    int i;
    double d;
    Tcl_Obj *o = Tcl_NewDoubleObj(2.5);
    Tcl_IncrRefCount(o);
    EXPECT_EQ(Zu_GetPixelsFromObj(interp, nullptr, o, &i), TCL_OK);
    EXPECT_EQ(i, 3);
    // Tcl_SetDoubleObj and its relatives panic on a shared value, so o must keep just one
    // reference here. Held numbers are range checked too: infinity and 5000000000 are refused.
    Tcl_SetDoubleObj(o, INFINITY);
    EXPECT_EQ(Zu_GetPixelsFromObj(interp, nullptr, o, &i), TCL_ERROR);
    EXPECT_EQ(Zu_GetDoublePixelsFromObj(interp, nullptr, o, &d), TCL_ERROR);
    Tcl_SetWideIntObj(o, 5000000000LL);
    EXPECT_EQ(Zu_GetPixelsFromObj(interp, nullptr, o, &i), TCL_ERROR);
    Tcl_SetIntObj(o, -42);
    EXPECT_EQ(Zu_GetPixelsFromObj(interp, nullptr, o, &i), TCL_OK);
    EXPECT_EQ(i, -42);
    Tcl_DecrRefCount(o);
}

TEST(Distance, CacheFollowsScreenAndScaling) {
    // Screen a has 4 pixels per mm and b has 2, so one value must give 101.6, rounded to 102, on a
    // and 50.8, rounded to 51, on b.
    FakeScreen a(1280, 320), b(1000, 500);
    Tcl_Interp *interp = ZuUnitInterp();
    Tcl_Obj *o = Tcl_NewStringObj("1i", -1);
    Tcl_IncrRefCount(o);
    int i;
    double d;
    ASSERT_EQ(Zu_GetPixelsFromObj(interp, a.handle(), o, &i), TCL_OK);
    EXPECT_EQ(i, 102);
    ASSERT_EQ(Zu_GetPixelsFromObj(interp, b.handle(), o, &i), TCL_OK);
    EXPECT_EQ(i, 51);
    ASSERT_EQ(Zu_GetDoublePixelsFromObj(interp, a.handle(), o, &d), TCL_OK);
    EXPECT_DOUBLE_EQ(d, 101.6);
    // The Screen is the same one as before, so noticing only a change of screen would return the
    // old 102. At 1280 / 640 = 2 pixels per mm the answer is 51.
    a.screen.mwidth = 640;  // the screen's scaling changed
    ASSERT_EQ(Zu_GetPixelsFromObj(interp, a.handle(), o, &i), TCL_OK);
    EXPECT_EQ(i, 51);
    // The value keeps its text and a copy keeps the distance.
    EXPECT_STREQ(Tcl_GetString(o), "1i");
    Tcl_Obj *dup = Tcl_DuplicateObj(o);
    Tcl_IncrRefCount(dup);
    ASSERT_EQ(Zu_GetPixelsFromObj(interp, b.handle(), dup, &i), TCL_OK);
    EXPECT_EQ(i, 51);
    // Without its text the value has only the distance left, so Tcl_GetString must rebuild the
    // string from it. The number is written as a double, hence 1.0i.
    Tcl_InvalidateStringRep(dup);
    EXPECT_STREQ(Tcl_GetString(dup), "1.0i");  // regenerated from the distance
    Tcl_DecrRefCount(dup);
    Tcl_DecrRefCount(o);

    // 320 pixels at 2 per mm are 160 mm on b, and also on a while its mwidth is 640. Back at 320
    // mm, a has 4 per mm and the kept 160 must give way to 80.
    Tcl_Obj *m = Tcl_NewStringObj("320", -1);
    Tcl_IncrRefCount(m);
    ASSERT_EQ(Zu_GetMMFromObj(interp, b.handle(), m, &d), TCL_OK);
    EXPECT_DOUBLE_EQ(d, 160.0);
    ASSERT_EQ(Zu_GetMMFromObj(interp, a.handle(), m, &d), TCL_OK);
    EXPECT_DOUBLE_EQ(d, 160.0);
    a.screen.mwidth = 320;
    ASSERT_EQ(Zu_GetMMFromObj(interp, a.handle(), m, &d), TCL_OK);
    EXPECT_DOUBLE_EQ(d, 80.0);
    Tcl_DecrRefCount(m);
}

// half is the first amount and all is the sum of both sides; a single amount counts twice, so "3"
// gives 3 and 6, while "2 5" gives 2 and 7. An amount may be at most 32767, which holds the sum to
// 65534. Text that is no proper list, such as "{", is reported as a wrong number of parts.
TEST(Distance, PadAmounts) {
    Tcl_Interp *interp = ZuUnitInterp();
    struct Case {
        const char *spec;
        int code, half, all;
        const char *msg;
    } cases[] = {
        {"3", TCL_OK, 3, 6, ""},
        {"2 5", TCL_OK, 2, 7, ""},
        {"{0} {4}", TCL_OK, 0, 4, ""},
        {"2 -1", TCL_ERROR, 0, 0, "bad 2nd pad value \"-1\": must be positive screen distance"},
        {"-1", TCL_ERROR, 0, 0, "bad pad value \"-1\": must be positive screen distance"},
        {"x 1", TCL_ERROR, 0, 0, "bad pad value \"x\": must be positive screen distance"},
        {"", TCL_ERROR, 0, 0, "wrong number of parts to pad specification"},
        {"1 2 3", TCL_ERROR, 0, 0, "wrong number of parts to pad specification"},
        {"{", TCL_ERROR, 0, 0, "wrong number of parts to pad specification"},
        {"2000000000", TCL_ERROR, 0, 0,
         "bad pad value \"2000000000\": must be positive screen distance"},
        {"5 2000000000", TCL_ERROR, 0, 0,
         "bad 2nd pad value \"2000000000\": must be positive screen distance"},
        {"32767 32767", TCL_OK, 32767, 65534, ""},
        {"32768 1", TCL_ERROR, 0, 0, "bad pad value \"32768\": must be positive screen distance"},
    };
    for (const Case &c : cases) {
        Tcl_Obj *o = Tcl_NewStringObj(c.spec, -1);
        Tcl_IncrRefCount(o);
        int half = -7, all = -7;
        EXPECT_EQ(ZuParsePadAmount(interp, nullptr, o, &half, &all), c.code) << c.spec;
        if (c.code == TCL_OK) {
            EXPECT_EQ(half, c.half) << c.spec;
            EXPECT_EQ(all, c.all) << c.spec;
        } else {
            EXPECT_EQ(Result(interp), c.msg) << c.spec;
        }
        Tcl_DecrRefCount(o);
    }
    // A value already holding a distance is one distance.
    Tcl_Obj *o = Tcl_NewStringObj("4", -1);
    Tcl_IncrRefCount(o);
    int i, all;
    // Reading o as pixels first gives it its distance form, which the pad parser then counts for
    // both sides, 4 + 4 = 8. The null for half shows that this output is optional.
    Zu_GetPixelsFromObj(nullptr, nullptr, o, &i);
    EXPECT_EQ(ZuParsePadAmount(interp, nullptr, o, nullptr, &all), TCL_OK);
    EXPECT_EQ(all, 8);
    Tcl_DecrRefCount(o);
}

TEST(Enums, StringForms) {
    Tcl_Interp *interp = ZuUnitInterp();
    Zu_Anchor a;
    for (const char *s : {"c", "ce", "center"}) {
        ASSERT_EQ(Zu_GetAnchor(interp, s, &a), TCL_OK) << s;
        EXPECT_EQ(a, ZU_ANCHOR_CENTER);
    }
    ASSERT_EQ(Zu_GetAnchor(interp, "sw", &a), TCL_OK);
    EXPECT_EQ(a, ZU_ANCHOR_SW);
    for (const char *s : {"", "centre", "N", "nn", "n "}) {
        EXPECT_EQ(Zu_GetAnchor(interp, s, &a), TCL_ERROR) << s;
    }
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE ANCHOR");
    // Single letters are not treated alike: "r" means ridge and "s" means solid, but "g" is
    // refused and groove needs "gr". A relief of -2 marks a word that must fail.
    struct {
        const char *s;
        int relief;
    } reliefs[] = {{"f", ZU_RELIEF_FLAT},
                   {"gr", ZU_RELIEF_GROOVE},
                   {"ra", ZU_RELIEF_RAISED},
                   {"r", ZU_RELIEF_RIDGE},
                   {"ri", ZU_RELIEF_RIDGE},
                   {"s", ZU_RELIEF_SOLID},
                   {"su", ZU_RELIEF_SUNKEN},
                   {"sunken", ZU_RELIEF_SUNKEN},
                   {"g", -2},
                   {"", -2},
                   {"flatter", -2},
                   {"R", -2}};
    for (auto &c : reliefs) {
        int r = -5;
        int code = Zu_GetRelief(interp, c.s, &r);
        if (c.relief == -2) {
            EXPECT_EQ(code, TCL_ERROR) << c.s;
        } else {
            EXPECT_EQ(r, c.relief) << c.s;
        }
    }
    // Message and code come from the last row, "R", so a row added after it changes what is
    // expected here.
    EXPECT_EQ(Result(interp),
              "bad relief \"R\": must be flat, groove, raised, ridge, solid, or sunken");
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE RELIEF");
    Zu_Justify j;
    EXPECT_EQ(Zu_GetJustify(interp, "r", &j), TCL_OK);
    EXPECT_EQ(j, ZU_JUSTIFY_RIGHT);
    EXPECT_EQ(Zu_GetJustify(interp, "", &j), TCL_ERROR);
    int cap, join;
    EXPECT_EQ(Zu_GetCapStyle(interp, "proj", &cap), TCL_OK);
    EXPECT_EQ(cap, CapProjecting);
    EXPECT_EQ(Zu_GetJoinStyle(interp, "r", &join), TCL_OK);
    EXPECT_EQ(join, JoinRound);
    EXPECT_EQ(Zu_GetJoinStyle(interp, "", &join), TCL_ERROR);
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE JOIN");
}

// An unlisted number yields a fixed text and not a null pointer, while ZU_RELIEF_NULL is a known
// value with an empty name. 0 is X's CapNotLast, which has no name here.
TEST(Enums, Names) {
    EXPECT_STREQ(Zu_NameOfAnchor(ZU_ANCHOR_NE), "ne");
    EXPECT_STREQ(Zu_NameOfAnchor(static_cast<Zu_Anchor>(42)), "unknown anchor position");
    EXPECT_STREQ(Zu_NameOfJustify(static_cast<Zu_Justify>(-3)), "unknown justification style");
    EXPECT_STREQ(Zu_NameOfRelief(ZU_RELIEF_NULL), "");
    EXPECT_STREQ(Zu_NameOfRelief(6), "unknown relief");
    EXPECT_STREQ(Zu_NameOfRelief(ZU_RELIEF_GROOVE), "groove");
    EXPECT_STREQ(Zu_NameOfCapStyle(CapRound), "round");
    EXPECT_STREQ(Zu_NameOfCapStyle(0), "unknown cap style");
    EXPECT_STREQ(Zu_NameOfJoinStyle(JoinBevel), "bevel");
    EXPECT_STREQ(Zu_NameOfJoinStyle(9), "unknown join style");
}

TEST(Enums, ValueFormsUseIndexLookup) {
    Tcl_Interp *interp = ZuUnitInterp();
    Tcl_Obj *o = Tcl_NewStringObj("r", -1);
    Tcl_IncrRefCount(o);
    int r;
    // The value form is stricter than Zu_GetRelief: "r" fits raised and ridge and is refused,
    // where the string form takes it for ridge.
    EXPECT_EQ(Zu_GetReliefFromObj(interp, o, &r), TCL_ERROR);
    EXPECT_EQ(Result(interp),
              "ambiguous relief \"r\": must be flat, groove, raised, ridge, solid, or sunken");
    Tcl_SetStringObj(o, "sun", -1);
    EXPECT_EQ(Zu_GetReliefFromObj(interp, o, &r), TCL_OK);
    EXPECT_EQ(r, ZU_RELIEF_SUNKEN);
    Tcl_SetStringObj(o, "c", -1);
    Zu_Anchor a;
    EXPECT_EQ(Zu_GetAnchorFromObj(interp, o, &a), TCL_OK);
    EXPECT_EQ(a, ZU_ANCHOR_CENTER);
    Zu_Justify j;
    // o was just resolved as an anchor, so an index kept from that list must not be taken for a
    // justification; "c" has to be looked up again.
    EXPECT_EQ(Zu_GetJustifyFromObj(interp, o, &j), TCL_OK);
    EXPECT_EQ(j, ZU_JUSTIFY_CENTER);
    Tcl_SetStringObj(o, "middle", -1);
    EXPECT_EQ(Zu_GetJustifyFromObj(interp, o, &j), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad justification \"middle\": must be left, right, or center");
    Tcl_DecrRefCount(o);
}

TEST(StateMap, LookupBothWaysAndMessages) {
    // The entry with the null string ends a map, and its number is what a failed lookup returns:
    // -1 for map, 7 for two. It must differ from the real numbers, or callers cannot tell failure
    // from success.
    static const ZuStateMap map[] = {{1, "a"}, {2, "b"}, {3, "c"}, {-1, nullptr}};
    static const ZuStateMap two[] = {{1, "yes"}, {0, "no"}, {7, nullptr}};
    Tcl_Interp *interp = ZuUnitInterp();
    EXPECT_STREQ(ZuFindStateString(map, 2), "b");
    EXPECT_EQ(ZuFindStateString(map, 9), nullptr);
    EXPECT_EQ(ZuFindStateNum(interp, "-mode", map, "c"), 3);
    EXPECT_EQ(ZuFindStateNum(interp, "-mode", map, "d"), -1);
    EXPECT_EQ(Result(interp), "bad -mode value \"d\": must be a, b, or c");
    EXPECT_EQ(ErrorCode(interp), "ZU LOOKUP -mode d");
    EXPECT_EQ(ZuFindStateNum(interp, "-x", two, "maybe"), 7);
    EXPECT_EQ(Result(interp), "bad -x value \"maybe\": must be yes, or no");
    EXPECT_EQ(ZuFindStateNum(nullptr, "-x", two, "maybe"), 7);

    Tcl_Obj *opt = Tcl_NewStringObj("-mode", -1), *key = Tcl_NewStringObj("b", -1);
    Tcl_IncrRefCount(opt);
    Tcl_IncrRefCount(key);
    EXPECT_EQ(ZuFindStateNumObj(interp, opt, map, key), 2);
    // The first lookup turned key into a state key, which later lookups can answer from. That
    // answer belongs to map alone; two has no "b" and gives its 7.
    EXPECT_EQ(key->typePtr, &zuStateKeyObjType);
    EXPECT_EQ(ZuFindStateNumObj(interp, opt, map, key), 2);
    EXPECT_EQ(ZuFindStateNumObj(interp, opt, two, key), 7);  // another map: looked up again
    EXPECT_EQ(Result(interp), "bad -mode value \"b\": must be yes, or no");
    Tcl_DecrRefCount(opt);
    Tcl_DecrRefCount(key);
}

TEST(CustomOptions, State) {
    Tcl_Interp *interp = ZuUnitInterp();
    int state = 99;
    char *rec = reinterpret_cast<char *>(&state);
    // The flags travel inside the ClientData pointer itself, so the int is widened to pointer size
    // before the cast.
    auto cd = [](int f) { return reinterpret_cast<ClientData>(static_cast<intptr_t>(f)); };
    EXPECT_EQ(ZuStateParseProc(cd(0), interp, nullptr, "", rec, 0), TCL_OK);
    EXPECT_EQ(state, ZU_STATE_NULL);
    EXPECT_EQ(ZuStateParseProc(cd(0), interp, nullptr, "d", rec, 0), TCL_OK);
    EXPECT_EQ(state, ZU_STATE_DISABLED);
    EXPECT_EQ(ZuStateParseProc(cd(1), interp, nullptr, "act", rec, 0), TCL_OK);
    EXPECT_EQ(state, ZU_STATE_ACTIVE);
    struct {
        int flags;
        const char *msg;
    } cases[] = {
        {0, "bad state value \"active\": must be normal or disabled"},
        {1, "bad state value \"active\": must be normal, active, or disabled"},
        {2, "bad state value \"active\": must be normal, hidden, or disabled"},
        {3, "bad state value \"active\": must be normal, active, hidden, or disabled"},
        {4, "bad -default value \"active\": must be normal or disabled"},
    };
    for (auto &c : cases) {
        // Bit 1 adds active to the accepted words and bit 2 adds hidden. Where "active" would
        // succeed, "hidden" is tried instead: flags 1 refuses it, flags 3 accepts it.
        if (c.flags & 1) {
            EXPECT_EQ(ZuStateParseProc(cd(c.flags), interp, nullptr, "hidden", rec, 0),
                      (c.flags & 2) ? TCL_OK : TCL_ERROR);
            continue;
        }
        EXPECT_EQ(ZuStateParseProc(cd(c.flags), interp, nullptr, "active", rec, 0), TCL_ERROR);
        EXPECT_EQ(Result(interp), c.msg);
        // A refused word does not leave the old setting in place: on the first row the field held
        // active, and it falls back to normal.
        EXPECT_EQ(state, ZU_STATE_NORMAL);
    }
    EXPECT_EQ(ZuStateParseProc(cd(3), interp, nullptr, "x", rec, 0), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad state value \"x\": must be normal, active, hidden, or disabled");
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE STATE");
    Tcl_FreeProc *fp = nullptr;
    state = ZU_STATE_HIDDEN;
    EXPECT_STREQ(ZuStatePrintProc(nullptr, nullptr, rec, 0, &fp), "hidden");
    state = ZU_STATE_NULL;
    EXPECT_STREQ(ZuStatePrintProc(nullptr, nullptr, rec, 0, &fp), "");

    int orient = 5;
    rec = reinterpret_cast<char *>(&orient);
    EXPECT_EQ(ZuOrientParseProc(nullptr, interp, nullptr, "v", rec, 0), TCL_OK);
    EXPECT_EQ(orient, ZU_ORIENT_VERTICAL);
    EXPECT_EQ(ZuOrientParseProc(nullptr, interp, nullptr, "", rec, 0), TCL_OK);
    EXPECT_EQ(orient, ZU_ORIENT_HORIZONTAL);
    EXPECT_EQ(ZuOrientParseProc(nullptr, interp, nullptr, "diag", rec, 0), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad orientation \"diag\": must be vertical or horizontal");
}

TEST(CustomOptions, OffsetParseAndPrint) {
    FakeScreen fs(1280, 320);
    Tcl_Interp *interp = ZuUnitInterp();
    Zu_TSOffset ts;
    char *rec = reinterpret_cast<char *>(&ts);
    auto cd = [](int f) { return reinterpret_cast<ClientData>(static_cast<intptr_t>(f)); };
    // allowed admits extra forms: 1 an index, 2 a leading "#". Anchor flags join a vertical bit,
    // 0x20 top, 0x40 middle or 0x80 bottom, with a horizontal one, 0x04 west, 0x08 centre or 0x10
    // east; "se" is 0x80 | 0x10 = 0x90. An index is stored with bit 1 set and printed without it,
    // so 8 becomes 9 and prints 8, while 7 stays 7 and prints 6.
    struct Case {
        int allowed;
        const char *value;
        int flags, x, y;
        const char *printed;
    } cases[] = {
        {0, "", 0x48, 0, 0, "center"}, {0, "n", 0x28, 0, 0, "n"},
        {0, "ne", 0x30, 0, 0, "ne"},   {0, "e", 0x50, 0, 0, "e"},
        {0, "se", 0x90, 0, 0, "se"},   {0, "s", 0x88, 0, 0, "s"},
        {0, "sw", 0x84, 0, 0, "sw"},   {0, "w", 0x44, 0, 0, "w"},
        {0, "nw", 0x24, 0, 0, "nw"},   {0, "ce", 0x48, 0, 0, "center"},
        {0, "3,4", 0, 3, 4, "3,4"},    {0, "1i,-2", 0, 102, -2, "102,-2"},
        {2, "#5,6", 2, 5, 6, "#5,6"},  {1, "7", 7, 0, 0, "6"},
        {1, "8", 9, 0, 0, "8"},        {1, "end", INT_MAX, 0, 0, "end"},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so a field the parser does not write reads as 0 and not as the
        // previous row's number.
        memset(&ts, 0, sizeof ts);
        ASSERT_EQ(ZuOffsetParseProc(cd(c.allowed), interp, fs.handle(), c.value, rec, 0), TCL_OK)
            << c.value << ": " << Result(interp);
        EXPECT_EQ(ts.flags, c.flags) << c.value;
        EXPECT_EQ(ts.xoffset, c.x) << c.value;
        EXPECT_EQ(ts.yoffset, c.y) << c.value;
        Tcl_FreeProc *fp = nullptr;
        const char *p = ZuOffsetPrintProc(nullptr, fs.handle(), rec, 0, &fp);
        EXPECT_STREQ(p, c.printed) << c.value;
        // fp tells who owns the text: only TCL_DYNAMIC means that it was allocated for the caller
        // and has to be freed here.
        if (fp == TCL_DYNAMIC) Tcl_Free(const_cast<char *>(p));
    }
    // allowed also shapes the message, which lists "#x,y" and <index> for 3 but not for 0. In
    // plain "x,y" text a bad half is reported as a screen distance, not as an offset.
    struct Bad {
        int allowed;
        const char *value;
        const char *msg;
    } bad[] = {
        {0, "x", "bad offset \"x\": expected \"x,y\", n, ne, e, se, s, sw, w, nw, or center"},
        {3, "nn",
         "bad offset \"nn\": expected \"x,y\", \"#x,y\", <index>, n, ne, e, se, s, sw, w, nw, or "
         "center"},
        {0, "#1,2", "bad offset \"#1,2\": expected \"x,y\", n, ne, e, se, s, sw, w, nw, or center"},
        {0, "5", "bad offset \"5\": expected \"x,y\", n, ne, e, se, s, sw, w, nw, or center"},
        {0, "2cm,1", "bad screen distance \"2cm\""},
        {0, "1,inf", "bad screen distance \"inf\""},
    };
    for (const Bad &b : bad) {
        EXPECT_EQ(ZuOffsetParseProc(cd(b.allowed), interp, fs.handle(), b.value, rec, 0), TCL_ERROR)
            << b.value;
        EXPECT_EQ(Result(interp), b.msg);
    }
}

TEST(CustomOptions, FractionalPixels) {
    Tcl_Interp *interp = ZuUnitInterp();
    double d = 0;
    char *rec = reinterpret_cast<char *>(&d);
    EXPECT_EQ(ZuPixelParseProc(nullptr, interp, nullptr, "2.25", rec, 0), TCL_OK);
    EXPECT_DOUBLE_EQ(d, 2.25);
    // "-1" is a well-formed distance, refused because the client data is null; with client data 1
    // the same text passes below.
    EXPECT_EQ(ZuPixelParseProc(nullptr, interp, nullptr, "-1", rec, 0), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad screen distance \"-1\"");
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE PIXELS");
    EXPECT_EQ(ZuPixelParseProc(reinterpret_cast<ClientData>(1), interp, nullptr, "-1", rec, 0),
              TCL_OK);
    Tcl_FreeProc *fp = nullptr;
    const char *p = ZuPixelPrintProc(nullptr, nullptr, rec, 0, &fp);
    EXPECT_STREQ(p, "-1.0");
    if (fp == TCL_DYNAMIC) Tcl_Free(const_cast<char *>(p));
}

TEST(Scroll, StringWords) {
    Tcl_Interp *interp = ZuUnitInterp();
    double d = 0;
    int n = 0;
    const char *moveto[] = {".l", "xview", "moveto", "0.5"};
    EXPECT_EQ(Zu_GetScrollInfo(interp, 4, moveto, &d, &n), ZU_SCROLL_MOVETO);
    EXPECT_DOUBLE_EQ(d, 0.5);
    const char *units[] = {".l", "xview", "scroll", "-3", "u"};
    EXPECT_EQ(Zu_GetScrollInfo(interp, 5, units, &d, &n), ZU_SCROLL_UNITS);
    EXPECT_EQ(n, -3);
    // A count of 4 hides the last word of the same array, so the unit is missing. The usage
    // message takes its start from the first two words.
    EXPECT_EQ(Zu_GetScrollInfo(interp, 4, units, &d, &n), ZU_SCROLL_ERROR);
    EXPECT_EQ(Result(interp), "wrong # args: should be \".l xview scroll number units|pages\"");
    const char *empty[] = {".l", "xview", ""};
    EXPECT_EQ(Zu_GetScrollInfo(interp, 3, empty, &d, &n), ZU_SCROLL_ERROR);
    EXPECT_EQ(Result(interp), "unknown option \"\": must be moveto or scroll");
    EXPECT_EQ(ErrorCode(interp), "TCL LOOKUP INDEX option {}");
    EXPECT_EQ(Zu_GetScrollInfo(interp, 2, empty, &d, &n), ZU_SCROLL_ERROR);
    EXPECT_EQ(Result(interp), "wrong # args: should be \".l xview moveto|scroll ?arg ...?\"");
    // With no words at all there is nothing to quote, and the value form even gets a null array,
    // so both must fail before reading an element.
    EXPECT_EQ(Zu_GetScrollInfo(interp, 0, empty, &d, &n), ZU_SCROLL_ERROR);
    EXPECT_EQ(Zu_GetScrollInfoObj(interp, 0, nullptr, &d, &n), ZU_SCROLL_ERROR);
}

TEST(Placement, ComputeAnchor) {
    ZuWindow win{};
    win.changes.width = 101;
    win.changes.height = 60;
    int x, y;
    // While extra is null the borders count as zero, and the padding has no effect on centering: x
    // = (101 - 50) / 2 = 25, y = (60 - 20) / 2 = 20.
    ZuComputeAnchor(ZU_ANCHOR_CENTER, ZuHandle(&win), 3, 3, 50, 20, &x, &y);
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 20);
    ZuWindowExtra extra{};
    // From here the borders count: NW lies at border plus padding, 2 + 3 = 5 and 1 + 3 = 4, and SE
    // is measured back from the far edges.
    win.extra = &extra;
    extra.internalBorderLeft = 2;
    extra.internalBorderRight = 4;
    extra.internalBorderTop = 1;
    extra.internalBorderBottom = 5;
    ZuComputeAnchor(ZU_ANCHOR_NW, ZuHandle(&win), 3, 3, 50, 20, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 4);
    ZuComputeAnchor(ZU_ANCHOR_SE, ZuHandle(&win), 3, 3, 50, 20, &x, &y);
    EXPECT_EQ(x, 101 - 50 - 4 - 3);
    EXPECT_EQ(y, 60 - 20 - 5 - 3);
    ZuComputeAnchor(ZU_ANCHOR_S, ZuHandle(&win), 3, 3, 120, 20, &x, &y);
    // The content is wider than the window: 101 - 120 - 2 - 4 = -25, halved to -12, so x is -10.
    // Rounding down instead would give -13 and an x of -11.
    EXPECT_EQ(x, 2 + (101 - 120 - 2 - 4) / 2);  // truncates toward zero
}

TEST(Colors, HashForms) {
    // The result is 1 with the colour filled in, 0 for a refused spec and -1 for a name left
    // undecided, such as "red". A hash form has 3, 6, 9 or 12 digits, a third for each component,
    // widened to 16 bits by repeating the digits: a becomes aaaa, 12 becomes 1212, 123 becomes
    // 1231. Names ignore case.
    struct Case {
        const char *name;
        int result;
        unsigned short r, g, b;
    } cases[] = {
        {"#fff", 1, 0xffff, 0xffff, 0xffff},
        {"#abc", 1, 0xaaaa, 0xbbbb, 0xcccc},
        {"#123456", 1, 0x1212, 0x3434, 0x5656},
        {"#123456789", 1, 0x1231, 0x4564, 0x7897},
        {"#0123456789AB", 1, 0x0123, 0x4567, 0x89ab},
        {"GREEN", 1, 0, 0x8080, 0},
        {"grey", 1, 0x8080, 0x8080, 0x8080},
        {"Crimson", 1, 0xdcdc, 0x1414, 0x3c3c},
        {"#ffff", 0, 0, 0, 0},
        {"#fffffff", 0, 0, 0, 0},
        {"#", 0, 0, 0, 0},
        {"#ggg", 0, 0, 0, 0},
        {"#12 ", 0, 0, 0, 0},
        {"red", -1, 0, 0, 0},
        {"", -1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        XColor x{};
        EXPECT_EQ(ZuParseColorSpec(c.name, &x), c.result) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(x.red, c.r) << c.name;
            EXPECT_EQ(x.green, c.g) << c.name;
            EXPECT_EQ(x.blue, c.b) << c.name;
        }
    }
    // Length alone makes the difference: 100 letters are refused with 0, 99 give -1 like other
    // undecided names.
    std::string longName(100, 'a');
    XColor x{};
    EXPECT_EQ(ZuParseColorSpec(longName.c_str(), &x), 0);
    EXPECT_EQ(ZuParseColorSpec(longName.substr(1).c_str(), &x), -1);
}

TEST(Colors, Shadows) {
    // Dark is 60 percent of the background, 55769 * 0.6 = 33461, and light is 140 percent, capped
    // at 65535. Black leaves nothing to scale and gets a quarter and a half of full intensity.
    // White cannot be lightened, so its light shade is 90 percent, 58981.
    struct Case {
        unsigned short bg;
        unsigned short dark, light;
    } cases[] = {
        {0, 16383, 32767},
        {55769, 33461, 65535},
        {65535, 39321, 58981},
    };
    for (const Case &c : cases) {
        XColor bg{}, dark{}, light{};
        bg.red = bg.green = bg.blue = c.bg;
        ZuComputeShadows(bg, &dark, &light);
        EXPECT_EQ(dark.red, c.dark) << c.bg;
        EXPECT_EQ(dark.blue, c.dark) << c.bg;
        EXPECT_EQ(light.green, c.light) << c.bg;
    }
}

TEST(Colors, NameOfColorByComponents) {
    ZuColor c{};
    c.color.red = 0x1212;
    c.color.green = 0x5656;
    c.color.blue = 0x9a9a;
    c.type = ZU_COLOR_BY_VALUE;
    c.magic = ZU_COLOR_MAGIC;
    EXPECT_STREQ(Zu_NameOfColor(&c.color), "#12569a");
    // Two digits serve only while both bytes of a component are equal. 0x1234 breaks that, so all
    // three components switch to four digits.
    c.color.red = 0x1234;
    EXPECT_STREQ(Zu_NameOfColor(&c.color), "#123456569a9a");
}

TEST(Geometry, ShiftAndIntersect) {
    XPoint p1 = {0, 0}, right = {10, 0}, down = {0, 10}, out;
    // The point moves to the left of the direction of travel, with y growing downward: a line
    // going right shifts up, one going down shifts right.
    ZuShiftLine(&p1, &right, 2, &out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, -2);
    ZuShiftLine(&p1, &down, 2, &out);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 0);
    XPoint diag = {10, 10};
    // The distance is measured at right angles to the line while the point moves along y, so at 45
    // degrees it has to move further than 10.
    ZuShiftLine(&p1, &diag, 10, &out);
    EXPECT_EQ(out.y, -14);  // 10 * sqrt(2), rounded
    XPoint a1 = {0, 0}, a2 = {10, 0}, b1 = {3, -5}, b2 = {3, 5}, i;
    EXPECT_TRUE(ZuIntersect(&a1, &a2, &b1, &b2, &i));
    EXPECT_EQ(i.x, 3);
    EXPECT_EQ(i.y, 0);
    XPoint c1 = {0, 1}, c2 = {10, 1};
    EXPECT_FALSE(ZuIntersect(&a1, &a2, &c1, &c2, &i));
    // The first line is y = x / 2 and the second is x = 1, so they meet at (1, 0.5), which an
    // XPoint can hold only rounded.
    XPoint d1 = {0, 0}, d2 = {2, 1}, e1 = {1, 0}, e2 = {1, 5};
    EXPECT_TRUE(ZuIntersect(&d1, &d2, &e1, &e2, &i));
    EXPECT_EQ(i.x, 1);
    EXPECT_EQ(i.y, 1);  // 0.5 rounds away from zero
}

TEST(WindowValues, CachedUntilAWindowIsDeleted) {
    Tcl_Interp *interp = ZuUnitInterp();
    ZuMainInfo main{};
    Tcl_InitHashTable(&main.nameTable, TCL_STRING_KEYS);
    // child and other share the path ".a", so only their addresses tell which one a lookup
    // returned. The lookup reaches the name table and the epoch through mainPtr.
    ZuWindow root{}, child{}, other{};
    char rootName[] = ".", childName[] = ".a";
    root.pathName = rootName;
    child.pathName = childName;
    other.pathName = childName;
    root.mainPtr = child.mainPtr = other.mainPtr = &main;
    int isNew;
    Tcl_SetHashValue(Tcl_CreateHashEntry(&main.nameTable, ".", &isNew), &root);
    Tcl_HashEntry *h = Tcl_CreateHashEntry(&main.nameTable, ".a", &isNew);
    Tcl_SetHashValue(h, &child);

    Tcl_Obj *o = Tcl_NewStringObj(".a", -1);
    Tcl_IncrRefCount(o);
    Zu_Window w = nullptr;
    ASSERT_EQ(ZuGetWindowFromObj(interp, ZuHandle(&root), o, &w), TCL_OK);
    EXPECT_EQ(w, ZuHandle(&child));
    Tcl_SetHashValue(h, &other);  // replaced without a deletion: still cached
    ASSERT_EQ(ZuGetWindowFromObj(interp, ZuHandle(&root), o, &w), TCL_OK);
    EXPECT_EQ(w, ZuHandle(&child));
    // Raising the epoch makes kept windows stale: the next call goes back to the table and finds
    // other. Code that deletes a window must raise it, or values go on handing out the old
    // pointer.
    main.deletionEpoch++;
    ASSERT_EQ(ZuGetWindowFromObj(interp, ZuHandle(&root), o, &w), TCL_OK);
    EXPECT_EQ(w, ZuHandle(&other));
    Tcl_DeleteHashEntry(h);
    main.deletionEpoch++;
    EXPECT_EQ(ZuGetWindowFromObj(interp, ZuHandle(&root), o, &w), TCL_ERROR);
    EXPECT_EQ(Result(interp), "bad window path name \".a\"");
    Tcl_DecrRefCount(o);

    Tcl_Obj *n = ZuNewWindowObj(ZuHandle(&root));
    Tcl_IncrRefCount(n);
    EXPECT_STREQ(Tcl_GetString(n), ".");
    Tcl_Obj *dup = Tcl_DuplicateObj(n);
    Tcl_IncrRefCount(dup);
    ASSERT_EQ(ZuGetWindowFromObj(interp, ZuHandle(&root), dup, &w), TCL_OK);
    EXPECT_EQ(w, ZuHandle(&root));
    Tcl_DecrRefCount(dup);
    Tcl_DecrRefCount(n);
    // The values are released before the table and the windows go, since they may still refer to
    // these stack objects.
    Tcl_DeleteHashTable(&main.nameTable);
}

TEST(BackgroundEval, ErrorsGoToTheBackgroundHandler) {
    Tcl_Interp *interp = ZuUnitInterp();
    // bgerror appends to a list, so a final "boom" shows both the message and that it was reported
    // just once.
    ASSERT_EQ(Tcl_Eval(interp, "set ::bgerrors {}; proc bgerror {msg} { lappend ::bgerrors $msg }"),
              TCL_OK);
    Tcl_SetObjResult(interp, Tcl_NewStringObj("kept", -1));
    Tcl_Obj *words[] = {Tcl_NewStringObj("error", -1), Tcl_NewStringObj("boom", -1)};
    EXPECT_EQ(ZuBackgroundEvalObjv(interp, 2, words, TCL_EVAL_GLOBAL), TCL_ERROR);
    EXPECT_EQ(Result(interp), "kept");
    // The report comes from the event loop and not from within the call, so events are run until
    // none is left; TCL_DONT_WAIT then ends the loop instead of blocking.
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {}
    EXPECT_STREQ(Tcl_GetVar(interp, "::bgerrors", TCL_GLOBAL_ONLY), "boom");
    Tcl_Obj *ok[] = {Tcl_NewStringObj("set", -1), Tcl_NewStringObj("::x", -1),
                     Tcl_NewStringObj("1", -1)};
    Tcl_SetObjResult(interp, Tcl_NewStringObj("kept", -1));
    EXPECT_EQ(ZuBackgroundEvalObjv(interp, 3, ok, 0), TCL_OK);
    EXPECT_EQ(Result(interp), "kept");
    // The tests share this interpreter, so the handler and the globals must not outlive this one.
    Tcl_Eval(interp, "rename bgerror {}; unset ::x ::bgerrors");
}

TEST(ObjTypes, RegisteredByName) {
    // Registration has to come first, since Tcl_GetObjType finds only types that Tcl has been told
    // about.
    ZuRegisterObjTypes();
    EXPECT_EQ(Tcl_GetObjType("pixel"), &zuPixelObjType);
    EXPECT_EQ(Tcl_GetObjType("mm"), &zuMMObjType);
    EXPECT_EQ(Tcl_GetObjType("window"), &zuWindowObjType);
    EXPECT_EQ(Tcl_GetObjType("statekey"), &zuStateKeyObjType);
    EXPECT_EQ(Tcl_GetObjType("color"), &zuColorObjType);
    EXPECT_EQ(Tcl_GetObjType("border"), &zuBorderObjType);
    // Tcl converts by name through the registered types.
    Tcl_Obj *o = Tcl_NewStringObj("3c", -1);
    Tcl_IncrRefCount(o);
    EXPECT_EQ(Tcl_ConvertToType(nullptr, o, &zuPixelObjType), TCL_OK);
    // New text also drops the pixel form made from "3c"; with that in place Tcl_ConvertToType
    // would return at once and never parse "3q".
    Tcl_SetStringObj(o, "3q", -1);
    EXPECT_EQ(Tcl_ConvertToType(nullptr, o, &zuPixelObjType), TCL_ERROR);
    Tcl_DecrRefCount(o);
}
