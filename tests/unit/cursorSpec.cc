// cursorSpec.cc -- the cursor-description grammar and the XBM reader,
// which need neither a display nor a window.

#include "unit.h"

namespace {

// One row of the grammar test. The code field decides how result is read: as the interpreter's
// message for TCL_ERROR, as the output of Describe() for TCL_OK.
struct SpecCase {
    const char *spec;
    int safe;
    int code;
    const char *result;  // message on error, else the kind and glyph/index
};

// Flattens a parsed spec to one comparable string: the kind, the glyph or builtin index where
// there is one, then the word count. For example "arrow red blue" gives "font 2 3", that is glyph
// 2 from three words.
std::string Describe(const ZuCursorSpec &s) {
    switch (s.kind) {
    case ZU_CURSOR_SPEC_FONT: return ZuFormat("font %d %zu", s.glyph, s.words.size());
    case ZU_CURSOR_SPEC_BUILTIN: return ZuFormat("builtin %d %zu", s.builtin, s.words.size());
    case ZU_CURSOR_SPEC_FILE: return ZuFormat("file %zu", s.words.size());
    }
    // Reached only if kind holds none of the three values above; the text matches no expected
    // result, so the comparison fails visibly.
    return "?";
}

// Takes the code out of the return options dictionary, so it must run right after the failing
// call, before anything else changes the interpreter's error state. An absent key yields an empty
// string.
std::string ErrorCode(Tcl_Interp *interp) {
    Tcl_Obj *opts = Tcl_GetReturnOptions(interp, TCL_ERROR);
    Tcl_IncrRefCount(opts);
    Tcl_Obj *key = Tcl_NewStringObj("-errorcode", -1), *value = nullptr;
    Tcl_IncrRefCount(key);
    // The value is borrowed from the dictionary, which is why it is copied into a std::string
    // before opts is released. Passing no interpreter keeps the lookup from leaving a message of
    // its own.
    Tcl_DictObjGet(nullptr, opts, key, &value);
    std::string code = value ? Tcl_GetString(value) : "";
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(opts);
    return code;
}

}  // namespace

TEST(CursorSpec, FormsAndErrors) {
    // The two "@f" rows differ only in the safe flag and expect different messages: in a safe
    // interpreter the refusal of files comes ahead of the complaint about the number of words.
    // Names must match whole and in lower case, so "wat" and "WATCH" both fail.
    const SpecCase cases[] = {
        {"X_cursor", 0, TCL_OK, "font 0 1"},
        {"watch", 0, TCL_OK, "font 150 1"},
        {"xterm red", 0, TCL_OK, "font 152 2"},
        {"arrow red blue", 0, TCL_OK, "font 2 3"},
        {"arrow red blue green", 0, TCL_ERROR, "bad cursor spec \"arrow red blue green\""},
        {"none", 0, TCL_OK, "builtin 0 1"},
        {"none a b", 0, TCL_OK, "builtin 0 3"},
        {"none a b c", 0, TCL_ERROR, "bad cursor spec \"none a b c\""},
        {"@f red", 0, TCL_OK, "file 2"},
        {"@f m red blue", 0, TCL_OK, "file 4"},
        {"@f", 0, TCL_ERROR, "bad cursor spec \"@f\""},
        {"@f a b", 0, TCL_ERROR, "bad cursor spec \"@f a b\""},
        {"@f", 1, TCL_ERROR, "can't get cursor from a file in a safe interpreter"},
        {"@f red", 1, TCL_ERROR, "can't get cursor from a file in a safe interpreter"},
        {"watch", 1, TCL_OK, "font 150 1"},
        {"", 0, TCL_ERROR, "bad cursor spec \"\""},
        {"  ", 0, TCL_ERROR, "bad cursor spec \"  \""},
        {"WATCH", 0, TCL_ERROR, "bad cursor spec \"WATCH\""},
        {"wat", 0, TCL_ERROR, "bad cursor spec \"wat\""},
        {"{a", 0, TCL_ERROR, "unmatched open brace in list"},
        {"\"a", 0, TCL_ERROR, "unmatched open quote in list"},
    };
    Tcl_Interp *interp = ZuUnitInterp();
    for (const SpecCase &c : cases) {
        // A new spec for each row, so that words left from an earlier parse cannot enter the count
        // that Describe() prints.
        ZuCursorSpec spec;
        int code = ZuParseCursorSpec(interp, c.spec, c.safe, &spec);
        EXPECT_EQ(code, c.code) << c.spec;
        if (code == TCL_OK) {
            EXPECT_EQ(Describe(spec), c.result) << c.spec;
        } else {
            EXPECT_STREQ(Tcl_GetStringResult(interp), c.result) << c.spec;
        }
    }
}

TEST(CursorSpec, ErrorCodes) {
    Tcl_Interp *interp = ZuUnitInterp();
    ZuCursorSpec spec;
    ASSERT_EQ(ZuParseCursorSpec(interp, "bogus", 0, &spec), TCL_ERROR);
    EXPECT_EQ(ErrorCode(interp), "ZU VALUE CURSOR");
    ASSERT_EQ(ZuParseCursorSpec(interp, "@x", 1, &spec), TCL_ERROR);
    EXPECT_EQ(ErrorCode(interp), "ZU SAFE CURSOR_FILE");
    // Without an interpreter errors are still reported by the code alone.
    EXPECT_EQ(ZuParseCursorSpec(nullptr, "", 0, &spec), TCL_ERROR);
    // An unbalanced brace fails while the text is split as a list, a different path from the empty
    // spec above; both have to cope with having no interpreter to write to.
    EXPECT_EQ(ZuParseCursorSpec(nullptr, "{", 0, &spec), TCL_ERROR);
}

TEST(CursorSpec, GlyphTableIsTheCursorFont) {
    int n = 0;
    for (const ZuCursorName *p = zuCursorFontNames; p->name; p++, n++) {
        // Shapes in the X cursor font are even because each glyph is followed by its mask. Entry n
        // must therefore hold 2 * n: "xterm" with shape 152 is entry 76, the last of the 77.
        EXPECT_EQ(p->shape, 2 * n) << p->name;
    }
    EXPECT_EQ(n, 77);
}

TEST(CursorSpec, BuiltinNoneIsOneClearPixel) {
    ZuXbmData data;
    ASSERT_TRUE(ZuParseXbm(zuBuiltinCursors[0].data, &data));
    EXPECT_EQ(data.width, 1);
    EXPECT_EQ(data.height, 1);
    EXPECT_EQ(data.xHot, 0);
    EXPECT_EQ(data.yHot, 0);
    EXPECT_EQ(data.bits, std::vector<unsigned char>{0});
    // The one-pixel image has no separate mask, so code that uses this entry has to accept a null
    // mask.
    EXPECT_EQ(zuBuiltinCursors[0].mask, nullptr);
}

TEST(Xbm, ReadsSizeHotSpotAndBits) {
    ZuXbmData d;
    // Rows are padded to whole bytes: ten pixels take two bytes, and two rows take four. The
    // values mix hexadecimal, decimal and octal (077 is 63), and the comma after the last one is
    // allowed.
    ASSERT_TRUE(
        ZuParseXbm("/* x */\n#define a_width 10\n#define a_height 2\n"
                   "#define a_x_hot 3\n#define a_y_hot 1\n"
                   "static unsigned char a_bits[] = { 0x01, 0xff, 2, 077, };\n",
                   &d));
    EXPECT_EQ(d.width, 10);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.xHot, 3);
    EXPECT_EQ(d.yHot, 1);
    EXPECT_EQ(d.bits, (std::vector<unsigned char>{0x01, 0xff, 2, 077}));
    // No hot spot reads as -1.
    ASSERT_TRUE(ZuParseXbm("#define b_width 1\n#define b_height 1\nchar b[] = {0};", &d));
    // The same d was filled by the parse above, so the -1 values also show that the old hot spot
    // of 3,1 was overwritten rather than kept.
    EXPECT_EQ(d.xHot, -1);
    EXPECT_EQ(d.yHot, -1);
}

TEST(Xbm, RefusesBrokenText) {
    // Each text breaks one rule: no data at all, fewer bytes than the size needs (8 by 2 needs
    // two), a value outside 0 to 255, a malformed number or separator, a size that is zero, too
    // large or not a number, or text that ends too soon.
    const char *bad[] = {
        "",
        "#define a_width 8\n#define a_height 1\n",
        "#define a_width 8\n#define a_height 2\nchar a[] = {1};",
        "#define a_width 8\n#define a_height 1\nchar a[] = {256};",
        "#define a_width 8\n#define a_height 1\nchar a[] = {-1};",
        "#define a_width 8\n#define a_height 1\nchar a[] = {0x};",
        "#define a_width 8\n#define a_height 1\nchar a[] = {1 2};",
        "#define a_width 0\n#define a_height 1\nchar a[] = {1};",
        "#define a_width 40000\n#define a_height 1\nchar a[] = {1};",
        "#define a_width 99999999999999999999\n#define a_height 1\nchar a[] = {1};",
        "#define a_width x\n#define a_height 1\nchar a[] = {1};",
        "#define a_width",
        "#define a_width 8\n#define a_height 1\nchar a[] = {",
        "#define a_width 8\n#define a_height 1\nchar a[] = { /* unterminated",
    };
    for (const char *text : bad) {
        // Declared inside the loop so that each text is parsed into an untouched record.
        ZuXbmData d;
        EXPECT_FALSE(ZuParseXbm(text, &d)) << text;
    }
    // Embedded NUL bytes end nothing early and are refused as numbers.
    std::string withNul("#define a_width 8\n#define a_height 1\nchar a[] = {0\0};", 50);
    ZuXbmData d;
    EXPECT_FALSE(ZuParseXbm(withNul, &d));
}
