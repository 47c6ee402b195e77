// cursorSpec.cc -- the grammar of cursor descriptions, apart from the
// display: a Tcl list whose first word is a glyph of the X cursor font, one
// of the toolkit's own cursors, or "@" and an XBM file, followed by the
// colours (and for files the mask file) that form allows.

#include "zuInt.h"

// The glyphs of the standard X cursor font, by the font's glyph numbers.
const ZuCursorName zuCursorFontNames[] = {
    {"X_cursor", 0},
    {"arrow", 2},
    {"based_arrow_down", 4},
    {"based_arrow_up", 6},
    {"boat", 8},
    {"bogosity", 10},
    {"bottom_left_corner", 12},
    {"bottom_right_corner", 14},
    {"bottom_side", 16},
    {"bottom_tee", 18},
    {"box_spiral", 20},
    {"center_ptr", 22},
    {"circle", 24},
    {"clock", 26},
    {"coffee_mug", 28},
    {"cross", 30},
    {"cross_reverse", 32},
    {"crosshair", 34},
    {"diamond_cross", 36},
    {"dot", 38},
    {"dotbox", 40},
    {"double_arrow", 42},
    {"draft_large", 44},
    {"draft_small", 46},
    {"draped_box", 48},
    {"exchange", 50},
    {"fleur", 52},
    {"gobbler", 54},
    {"gumby", 56},
    {"hand1", 58},
    {"hand2", 60},
    {"heart", 62},
    {"icon", 64},
    {"iron_cross", 66},
    {"left_ptr", 68},
    {"left_side", 70},
    {"left_tee", 72},
    {"leftbutton", 74},
    {"ll_angle", 76},
    {"lr_angle", 78},
    {"man", 80},
    {"middlebutton", 82},
    {"mouse", 84},
    {"pencil", 86},
    {"pirate", 88},
    {"plus", 90},
    {"question_arrow", 92},
    {"right_ptr", 94},
    {"right_side", 96},
    {"right_tee", 98},
    {"rightbutton", 100},
    {"rtl_logo", 102},
    {"sailboat", 104},
    {"sb_down_arrow", 106},
    {"sb_h_double_arrow", 108},
    {"sb_left_arrow", 110},
    {"sb_right_arrow", 112},
    {"sb_up_arrow", 114},
    {"sb_v_double_arrow", 116},
    {"shuttle", 118},
    {"sizing", 120},
    {"spider", 122},
    {"spraycan", 124},
    {"star", 126},
    {"target", 128},
    {"tcross", 130},
    {"top_left_arrow", 132},
    {"top_left_corner", 134},
    {"top_right_corner", 136},
    {"top_side", 138},
    {"top_tee", 140},
    {"trek", 142},
    {"ul_angle", 144},
    {"umbrella", 146},
    {"ur_angle", 148},
    {"watch", 150},
    {"xterm", 152},
    {nullptr, 0},
};

// The toolkit's own cursors. "none" is a single clear pixel without a
// mask: an invisible cursor.
const ZuBuiltinCursor zuBuiltinCursors[] = {
    {"none",
     "#define none_width 1\n#define none_height 1\n#define none_x_hot 0\n"
     "#define none_y_hot 0\nstatic unsigned char none_bits[] = {\n  0x00};\n",
     nullptr},
    {nullptr, nullptr, nullptr},
};

namespace {

int BadSpec(Tcl_Interp *interp, const char *string) {
    return ZuError(interp, {"ZU", "VALUE", "CURSOR"}, "bad cursor spec \"%s\"", string);
}

}  // namespace

int ZuParseCursorSpec(Tcl_Interp *interp, const char *string, int isSafe, ZuCursorSpec *specPtr) {
    int argc;
    const char **argv = nullptr;
    if (Tcl_SplitList(interp, string, &argc, &argv) != TCL_OK) return TCL_ERROR;
    specPtr->words.assign(argv, argv + argc);
    Tcl_Free(reinterpret_cast<char *>(argv));
    const std::vector<std::string> &w = specPtr->words;
    if (argc == 0) return BadSpec(interp, string);

    if (w[0][0] == '@') {
        if (isSafe) {
            return ZuError(interp, {"ZU", "SAFE", "CURSOR_FILE"},
                           "can't get cursor from a file in a safe interpreter");
        }
        if (argc != 2 && argc != 4) return BadSpec(interp, string);
        specPtr->kind = ZU_CURSOR_SPEC_FILE;
        return TCL_OK;
    }
    for (int i = 0; zuBuiltinCursors[i].name; i++) {
        if (w[0] == zuBuiltinCursors[i].name) {
            if (argc > 3) return BadSpec(interp, string);
            specPtr->kind = ZU_CURSOR_SPEC_BUILTIN;
            specPtr->builtin = i;
            return TCL_OK;
        }
    }
    if (argc > 3) return BadSpec(interp, string);
    for (const ZuCursorName *n = zuCursorFontNames; n->name; n++) {
        if (w[0] == n->name) {
            specPtr->kind = ZU_CURSOR_SPEC_FONT;
            specPtr->glyph = n->shape;
            return TCL_OK;
        }
    }
    return BadSpec(interp, string);
}
