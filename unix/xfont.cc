// xfont.cc -- toolkit fonts realised with X core fonts.
//
// An X core font covers one character set, so one toolkit font is a list
// of subfonts: the base X font chosen for the description, and further X
// fonts found on demand for characters the base cannot show. Each
// character is drawn with the first subfont whose character map holds it;
// a character no installed font shows is drawn as a backslash escape in
// the base font, and that failure is remembered so the search never runs
// twice for it. Strings are converted from UTF-8 to each subfont's byte
// encoding with Tcl's encodings.

#include "zuInt.h"

#include <algorithm>
#include <cmath>

namespace {

// A character splits into a page number (its high bits) and a bit within that page. U+20AC is
// 8364, which gives page 8 and bit 172, stored as bit 4 of byte 21. The other limits follow from
// the shift, so the shift and the page count must change together.
constexpr int FONTMAP_SHIFT = 10;
constexpr int FONTMAP_PAGES = 64;  // characters U+0000 to U+FFFF
constexpr int FONTMAP_BITSPERPAGE = 1 << FONTMAP_SHIFT;
constexpr int FONTMAP_LIMIT = FONTMAP_PAGES * FONTMAP_BITSPERPAGE;  // characters mapped
// Subfonts up to this number sit inside the font record; the next one moves the list to the heap
// (see AddSubFont).
constexpr int SUBFONT_SPACE = 3;
constexpr int BASE_CHARS = 256;
constexpr int MAX_FONT_NAMES = 10000;
constexpr int MAX_PIXELS = 1000;

// The fields of an XLFD, by position.
enum { XLFD_PIXEL_SIZE = 6, XLFD_CHARSET = 12 };

// Shared by the subfonts of a thread that have the same face, foundry and encoding, whatever their
// size, so a map page worked out for one of them serves the others. The reference count includes
// one for the thread's list, which keeps the record and its pages cached after the last font using
// them is gone.
struct FontFamily {
    FontFamily *nextPtr;
    int refCount;
    Zu_Uid foundry;
    Zu_Uid faceName;
    Tcl_Encoding encoding;
    int isTwoByteFont;
    int swapBytes;  // the encoding yields little-endian pairs (Tcl's "unicode")
    // Pages are null until a character in their range is looked up; FontMapLoadPage then allocates
    // and fills them.
    char *fontMap[FONTMAP_PAGES];
};

// Owns its X font and one reference to its family, except for the control subfont, which borrows
// both. Records are copied with memcpy and plain assignment, so the struct must stay trivially
// copyable and just one copy may be released.
struct SubFont {
    // Points at the page table inside the family, so pages loaded through one subfont are seen by
    // the others of that family.
    char **fontMap;
    XFontStruct *fontStructPtr;
    FontFamily *familyPtr;
    Display *display;  // where fontStructPtr lives (null for the control subfont)
};

struct UnixFont {
    // Must stay the first member: the generic font pointer and the UnixFont pointer are cast into
    // each other.
    ZuFont font;
    SubFont staticSubFonts[SUBFONT_SPACE];
    int numSubFonts;
    // Points either at staticSubFonts in this same record or at a heap array. Entry 0 is the base
    // font. Because of the pointer into itself, the record cannot simply be copied to another
    // address.
    SubFont *subFontArray;
    // Kept outside the array, so ReleaseFont does not free the X font it borrows and AddSubFont
    // does not move it.
    SubFont controlSubFont;
    Display *display;
    int pixelSize;
    ZuXLFDAttributes xa;
    // Advance widths of the characters below 256 in the base font. A zero sends the measuring code
    // to the subfont search, so it means "not known here" rather than "no width".
    int widths[BASE_CHARS];
    int underlinePos;
    int barHeight;
};

using FontAttributes = ZuRankedAttributes;

// Tcl hands this block out zeroed on a thread's first use, so the family list starts empty and
// initialized starts as 0. The control family is embedded here and is not on the list, which is
// why the code that frees families treats it apart.
struct ThreadData {
    FontFamily *fontFamilyList;
    FontFamily controlFamily;
    int initialized;
};

Tcl_ThreadDataKey dataKey;

ThreadData *GetThreadData() {
    return static_cast<ThreadData *>(Tcl_GetThreadData(&dataKey, sizeof(ThreadData)));
}

inline UnixFont *UnixFontOf(Zu_Font f) { return reinterpret_cast<UnixFont *>(f); }

// ------------------------------------------------------------------
// Escapes for characters no font shows.
// ------------------------------------------------------------------

// ControlUtfProc --
//   Both directions of the "X11ControlChars" encoding: every character
//   becomes a printable backslash escape.
int ControlUtfProc(ClientData, const char *src, int srcLen, int, Tcl_EncodingState *, char *dst,
                   int dstLen, int *srcReadPtr, int *dstWrotePtr, int *dstCharsPtr) {
    static const char hexChars[] = "0123456789abcdef";
    // Indexed by ch - 7, so the order follows the codes 7 to 13: 7 gives \a, 9 gives \t, 10 gives
    // \n and 13 gives \r.
    static const char mapChars[] = "abtnvfr";
    const char *srcStart = src, *srcEnd = src + srcLen;
    char *dstStart = dst, *dstEnd = dst + dstLen;
    int result = TCL_OK, chars = 0;
    while (src < srcEnd) {
        int ch;
        int n = ZuUtfToChar(src, srcEnd, &ch);
        int need = (ch >= 7 && ch <= 13) ? 2 : ch < 256 ? 4 : ch < 0x10000 ? 6 : 10;
        // Room is checked before src advances, so a character is either written whole or left
        // unread. Tcl can then enlarge the buffer and call again from the same place.
        if (dstEnd - dst < (need > 6 ? need : 6)) {
            result = TCL_CONVERT_NOSPACE;
            break;
        }
        src += n;
        dst[0] = '\\';
        if (ch >= 7 && ch <= 13) {
            dst[1] = mapChars[ch - 7];
        } else if (ch < 256) {
            dst[1] = 'x';
            dst[2] = hexChars[(ch >> 4) & 0xf];
            dst[3] = hexChars[ch & 0xf];
        } else if (ch < 0x10000) {
            dst[1] = 'u';
            for (int i = 0; i < 4; i++) dst[2 + i] = hexChars[(ch >> (12 - 4 * i)) & 0xf];
        } else {
            dst[1] = 'U';
            for (int i = 0; i < 8; i++) dst[2 + i] = hexChars[(ch >> (28 - 4 * i)) & 0xf];
        }
        dst += need;
        chars++;
    }
    *srcReadPtr = static_cast<int>(src - srcStart);
    *dstWrotePtr = static_cast<int>(dst - dstStart);
    *dstCharsPtr = chars;
    return result;
}

// ------------------------------------------------------------------
// Families and character maps.
// ------------------------------------------------------------------

// ConvertRun --
//   Converts UTF-8 into the family's byte encoding (big-endian pairs for
//   two-byte fonts).
void ConvertRun(FontFamily *familyPtr, const char *src, int numBytes, Tcl_DString *dsPtr) {
    Tcl_UtfToExternalDString(familyPtr->encoding, src, numBytes, dsPtr);
    // X wants the high byte of a pair first. U+4E00 comes out of a little-endian encoding as 00 4E
    // and is turned into 4E 00 here.
    if (familyPtr->swapBytes) {
        char *p = Tcl_DStringValue(dsPtr);
        // Clearing the low bit ignores an odd last byte, so the loop stays inside the string.
        int n = Tcl_DStringLength(dsPtr) & ~1;
        for (int i = 0; i < n; i += 2) std::swap(p[i], p[i + 1]);
    }
}

// RunWidth --
//   Width of a run of UTF-8 that one subfont shows.
int RunWidth(SubFont *subFontPtr, const char *src, int numBytes) {
    Tcl_DString ds;
    ConvertRun(subFontPtr->familyPtr, src, numBytes, &ds);
    int width;
    if (subFontPtr->familyPtr->isTwoByteFont) {
        width = XTextWidth16(subFontPtr->fontStructPtr,
                             reinterpret_cast<XChar2b *>(Tcl_DStringValue(&ds)),
                             Tcl_DStringLength(&ds) / 2);
    } else {
        width =
            XTextWidth(subFontPtr->fontStructPtr, Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
    }
    Tcl_DStringFree(&ds);
    return width;
}

// EncodeChar --
//   UTF-8 of one character below U+10000 into buf (at least 4 bytes).
int EncodeChar(int ch, char *buf) {
    // Returns the number of bytes written and adds no terminating null. U+00E9 gives C3 A9, and
    // U+20AC gives E2 82 AC. Larger characters would need a fourth byte, so callers must keep ch
    // below U+10000.
    if (ch < 0x80) {
        buf[0] = static_cast<char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        buf[0] = static_cast<char>(0xc0 | (ch >> 6));
        buf[1] = static_cast<char>(0x80 | (ch & 0x3f));
        return 2;
    }
    buf[0] = static_cast<char>(0xe0 | (ch >> 12));
    buf[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3f));
    buf[2] = static_cast<char>(0x80 | (ch & 0x3f));
    return 3;
}

// GlyphsDrawn --
//   For a font without per-character metrics (the server scales it from a
//   bitmap source and reports one cell for every code), which of the codes
//   really have a glyph: each is drawn into its own cell of a bitmap, and a
//   code counts when its cell shows ink that differs from the default
//   character's, or when it is a space character (spaceFlags) and draws
//   none.
std::vector<bool> GlyphsDrawn(Display *display, XFontStruct *fs, const std::vector<XChar2b> &codes,
                              const std::vector<bool> &spaceFlags) {
    std::vector<bool> drawn(codes.size(), false);
    // The cell spans the font's extreme bearings, so no glyph reaches into its neighbour. With a
    // smallest left bearing of -2 and a largest right bearing of 10 a cell is 12 pixels wide, and
    // glyphs are drawn 2 pixels into it.
    int cellW = std::max(1, fs->max_bounds.rbearing - fs->min_bounds.lbearing);
    int cellH = std::max(1, fs->max_bounds.ascent + fs->max_bounds.descent);
    // Glyphs too large for a bitmap of 32 columns are not probed; their characters count as not
    // shown.
    if (cellW > ZU_MAX_SIZE / 32 || cellH > ZU_MAX_SIZE) return drawn;
    constexpr int COLUMNS = 32;
    // Rows per pass: about a megabit of bitmap at a time.
    int rowsPerPass = std::clamp((1 << 20) / (cellW * COLUMNS * cellH), 1, 33);
    // A 12 by 16 cell allows the full 33 rows, a bitmap of 384 by 528. That is 1056 cells, enough
    // for the default character and the 1024 characters of a map page in one pass. A 100 by 100
    // cell allows 3 rows, so 95 codes are tested per pass.
    int width = cellW * COLUMNS, height = cellH * rowsPerPass;
    Window root = DefaultRootWindow(display);
    Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 1);
    XGCValues gcValues;
    gcValues.font = fs->fid;
    gcValues.foreground = 0;
    gcValues.background = 0;
    GC gc = XCreateGC(display, pixmap, GCFont | GCForeground | GCBackground, &gcValues);
    // Copies one cell's pixels as zeros and ones, so two glyphs can be compared with a plain
    // vector comparison wherever their cells lie.
    auto cellInk = [&](XImage *image, int cell) {
        std::vector<unsigned char> bits(static_cast<size_t>(cellW * cellH));
        int x0 = (cell % COLUMNS) * cellW, y0 = (cell / COLUMNS) * cellH;
        for (int y = 0; y < cellH; y++) {
            for (int x = 0; x < cellW; x++) {
                bits[static_cast<size_t>(y * cellW + x)] = XGetPixel(image, x0 + x, y0 + y) ? 1 : 0;
            }
        }
        return bits;
    };
    // The first cell of every pass holds the default character.
    XChar2b defaultChar = {static_cast<unsigned char>(fs->default_char >> 8),
                           static_cast<unsigned char>(fs->default_char & 0xff)};
    size_t perPass = static_cast<size_t>(COLUMNS * rowsPerPass - 1);
    for (size_t first = 0; first < codes.size(); first += perPass) {
        size_t count = std::min(perPass, codes.size() - first);
        // The bitmap is reused from pass to pass, so it is cleared to 0 before the next glyphs are
        // drawn in 1.
        XSetForeground(display, gc, 0);
        XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
        XSetForeground(display, gc, 1);
        // Runs to count inclusive: cell 0 takes the default character and cell k takes code first
        // + k - 1.
        for (size_t k = 0; k <= count; k++) {
            const XChar2b *code = k == 0 ? &defaultChar : &codes[first + k - 1];
            int cell = static_cast<int>(k);
            XDrawString16(display, pixmap, gc, (cell % COLUMNS) * cellW - fs->min_bounds.lbearing,
                          (cell / COLUMNS) * cellH + fs->max_bounds.ascent, code, 1);
        }
        XImage *image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 1, XYPixmap);
        // Without an image the remaining codes keep their initial false, so they count as not
        // shown.
        if (image == nullptr) break;
        std::vector<unsigned char> defaultInk = cellInk(image, 0);
        std::vector<unsigned char> blank(defaultInk.size(), 0);
        for (size_t k = 1; k <= count; k++) {
            std::vector<unsigned char> ink = cellInk(image, static_cast<int>(k));
            bool inked = ink != blank;
            // A missing glyph draws as the default character; the default
            // character itself is one of the font's glyphs.
            const XChar2b &code = codes[first + k - 1];
            bool isDefault = code.byte1 == defaultChar.byte1 && code.byte2 == defaultChar.byte2;
            // Ink counts when it differs from the default character's, when the default draws
            // nothing, or when the code is the default character itself. A blank cell counts just
            // for spaces, since otherwise a missing glyph in a font with a blank default would
            // pass as shown.
            drawn[first + k - 1] = inked ? (isDefault || defaultInk == blank || ink != defaultInk)
                                         : spaceFlags[first + k - 1];
        }
        XDestroyImage(image);
    }
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    return drawn;
}

// FontMapLoadPage --
//   Builds one page of a subfont's character map: which of its 1024
//   characters the X font really shows. A character shows when the font
//   has a glyph for it: not all-zero metrics, or, for a font without
//   per-character metrics, a glyph that draws.
void FontMapLoadPage(SubFont *subFontPtr, int row) {
    // One bit for each character makes a page 128 bytes. It is entered in the family's table
    // straight away, so mark can write to it.
    subFontPtr->fontMap[row] = static_cast<char *>(Tcl_Alloc(FONTMAP_BITSPERPAGE / 8));
    memset(subFontPtr->fontMap[row], 0, FONTMAP_BITSPERPAGE / 8);
    FontFamily *familyPtr = subFontPtr->familyPtr;
    // The control family's pages start blank and get their bits from FontMapInsert alone.
    // Returning here matters because ZupFontPkgInit passes a subfont with no X font, which the
    // next lines would read.
    if (familyPtr == &GetThreadData()->controlFamily) return;

    XFontStruct *fs = subFontPtr->fontStructPtr;
    int minHi = fs->min_byte1, maxHi = fs->max_byte1;
    int minLo = fs->min_char_or_byte2, maxLo = fs->max_char_or_byte2;
    int checkLo = minLo;
    // In a single-byte font the codes below 32 are control positions, so glyphs found there are
    // not taken as showing a character.
    if (!familyPtr->isTwoByteFont && checkLo < 32) checkLo = 32;
    int end = (row + 1) << FONTMAP_SHIFT;
    // Characters to check by drawing, for a font without metrics.
    std::vector<int> probeChars;
    std::vector<XChar2b> probeCodes;
    std::vector<bool> probeSpaces;
    auto mark = [subFontPtr, row](int ch) {
        int bit = ch & (FONTMAP_BITSPERPAGE - 1);
        subFontPtr->fontMap[row][bit >> 3] |= static_cast<char>(1 << (bit & 7));
    };
    for (int i = row << FONTMAP_SHIFT; i < end; i++) {
        if (i >= 0xd800 && i < 0xe000) continue;  // surrogates are no characters
        char src[4], buf[16];
        int srcLen = EncodeChar(i, src);
        int srcRead, dstWrote;
        // Stopping on errors makes a character the encoding lacks fail here. Without that flag Tcl
        // would put in a substitute such as "?", and the font would seem to show it.
        if (Tcl_UtfToExternal(nullptr, familyPtr->encoding, src, srcLen, TCL_ENCODING_STOPONERROR,
                              nullptr, buf, sizeof buf, &srcRead, &dstWrote, nullptr) != TCL_OK ||
            dstWrote == 0) {
            continue;
        }
        int hi, lo;
        if (familyPtr->isTwoByteFont) {
            // A character that converts to a single byte has no place in a two-byte font's grid.
            if (dstWrote < 2) continue;
            unsigned char b0 = static_cast<unsigned char>(buf[0]),
                          b1 = static_cast<unsigned char>(buf[1]);
            if (familyPtr->swapBytes) std::swap(b0, b1);
            hi = b0;
            lo = b1;
        } else {
            hi = 0;
            lo = static_cast<unsigned char>(buf[0]);
        }
        // This range check must come before the per_char access below, whose index is valid just
        // for codes inside the font's rows and columns.
        if (hi < minHi || hi > maxHi || lo < checkLo || lo > maxLo) continue;
        if (fs->per_char) {
            // Metrics are stored row by row. With rows from 0x21 and columns 0x21 to 0x7E a row
            // has 94 entries, so code 0x30 0x22 is entry 15 * 94 + 1 = 1411.
            const XCharStruct &m = fs->per_char[(hi - minHi) * (maxLo - minLo + 1) + (lo - minLo)];
            if (m.width == 0 && m.lbearing == 0 && m.rbearing == 0 && m.ascent == 0 &&
                m.descent == 0) {
                continue;  // no glyph
            }
            if (m.width + m.rbearing == 0) continue;
        } else if (subFontPtr->display) {
            // The three vectors grow together, so index k means the same character in each. The
            // character is not marked yet: drawing needs round trips to the server, so the whole
            // page is collected and tested in one call after the loop.
            probeChars.push_back(i);
            probeCodes.push_back({static_cast<unsigned char>(hi), static_cast<unsigned char>(lo)});
            probeSpaces.push_back(Tcl_UniCharIsSpace(i) != 0);
            continue;
        }
        mark(i);
    }
    if (!probeChars.empty()) {
        std::vector<bool> drawn = GlyphsDrawn(subFontPtr->display, fs, probeCodes, probeSpaces);
        for (size_t k = 0; k < probeChars.size(); k++) {
            if (drawn[k]) mark(probeChars[k]);
        }
    }
}

// FontMapLookup --
//   Whether the subfont shows the character. Characters beyond the map's
//   range are never shown by a font: they are drawn as escapes.
int FontMapLookup(SubFont *subFontPtr, int ch) {
    // The range test keeps the page index within the table. The first lookup in a page builds all
    // its 1024 entries, which can be slow; later lookups are a shift and a mask.
    if (ch < 0 || ch >= FONTMAP_LIMIT) return 0;
    int row = ch >> FONTMAP_SHIFT;
    if (subFontPtr->fontMap[row] == nullptr) FontMapLoadPage(subFontPtr, row);
    int bit = ch & (FONTMAP_BITSPERPAGE - 1);
    return (subFontPtr->fontMap[row][bit >> 3] >> (bit & 7)) & 1;
}

// FontMapInsert --
//   Marks the character as shown by the subfont.
void FontMapInsert(SubFont *subFontPtr, int ch) {
    if (ch < 0 || ch >= FONTMAP_LIMIT) return;
    int row = ch >> FONTMAP_SHIFT;
    // The page is loaded before the bit is set. A page made just for this bit would look complete
    // to FontMapLookup, and the font's real characters in it would go missing.
    if (subFontPtr->fontMap[row] == nullptr) FontMapLoadPage(subFontPtr, row);
    int bit = ch & (FONTMAP_BITSPERPAGE - 1);
    subFontPtr->fontMap[row][bit >> 3] |= static_cast<char>(1 << (bit & 7));
}

void FreeFontMap(FontFamily *familyPtr) {
    // Pointers are cleared as well as freed, so a table that outlives this call, such as the
    // control family's, can be filled again.
    for (auto &page : familyPtr->fontMap) {
        if (page) Tcl_Free(page);
        page = nullptr;
    }
}

// IdentifySymbolEncodings --
//   Symbol faces use their own encoding whatever their XLFD says.
void IdentifySymbolEncodings(FontAttributes *faPtr) {
    const char *const *symbolClass = ZuFontGetSymbolClass();
    for (int i = 0; symbolClass[i]; i++) {
        // The first symbol class or alias that matches the family name, without regard to case,
        // decides the charset. With no match the charset from the XLFD is left as it was.
        if (strcasecmp(faPtr->fa.family, symbolClass[i]) == 0) {
            faPtr->xa.charset = Zu_GetUid(ZuGetEncodingAlias(symbolClass[i]));
            return;
        }
        const char *const *aliases = ZuFontGetAliasList(symbolClass[i]);
        for (int j = 0; aliases && aliases[j]; j++) {
            if (strcasecmp(faPtr->fa.family, aliases[j]) == 0) {
                faPtr->xa.charset = Zu_GetUid(ZuGetEncodingAlias(aliases[j]));
                return;
            }
        }
    }
}

// GetFontAttributes --
//   The attributes of a loaded X font, from the XLFD of its FONT property.
void GetFontAttributes(Display *display, XFontStruct *fontStructPtr, FontAttributes *faPtr) {
    *faPtr = FontAttributes{};
    unsigned long value;
    if (XGetFontProperty(fontStructPtr, XA_FONT, &value) && value != 0) {
        char *name = XGetAtomName(display, static_cast<Atom>(value));
        if (name) {
            // A FONT property that is no XLFD, such as a plain alias name, fails to parse. The
            // half-filled attributes are then reset and the whole name is taken as the family.
            if (ZuFontParseXLFD(name, &faPtr->fa, &faPtr->xa) != TCL_OK) {
                faPtr->fa = ZuFontAttributes{};
                faPtr->xa = ZuXLFDAttributes{};
                faPtr->fa.family = Zu_GetUid(name);
                faPtr->xa.foundry = Zu_GetUid("");
                faPtr->xa.charset = Zu_GetUid("");
            }
            XFree(name);
        }
    }
    // From here on the three strings are non-null, which IdentifySymbolEncodings needs for its
    // comparisons and AllocFontFamily for its alias lookup.
    if (faPtr->fa.family == nullptr) faPtr->fa.family = Zu_GetUid("");
    if (faPtr->xa.foundry == nullptr) faPtr->xa.foundry = Zu_GetUid("");
    if (faPtr->xa.charset == nullptr) faPtr->xa.charset = Zu_GetUid("");
    IdentifySymbolEncodings(faPtr);
}

// AllocFontFamily --
//   The shared family record of an X font's face and encoding.
FontFamily *AllocFontFamily(Display *display, XFontStruct *fontStructPtr) {
    ThreadData *tsdPtr = GetThreadData();
    FontAttributes fa;
    GetFontAttributes(display, fontStructPtr, &fa);
    const char *encodingName = ZuGetEncodingAlias(fa.xa.charset);
    Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, encodingName);
    if (encoding == nullptr) {
        // A font-specific charset: read its bytes as Latin-1.
        encoding = Tcl_GetEncoding(nullptr, "iso8859-1");
    }
    for (FontFamily *f = tsdPtr->fontFamilyList; f; f = f->nextPtr) {
        // Comparing pointers is enough here: Uids are unique strings, and Tcl gives the same
        // handle for an encoding that is already loaded.
        if (f->faceName == fa.fa.family && f->foundry == fa.xa.foundry && f->encoding == encoding) {
            // Tcl_GetEncoding added a reference, but the family found already holds its own, so
            // this one is given back.
            Tcl_FreeEncoding(encoding);
            f->refCount++;
            return f;
        }
    }
    FontFamily *familyPtr = ZuAlloc<FontFamily>();
    memset(familyPtr, 0, sizeof *familyPtr);
    familyPtr->nextPtr = tsdPtr->fontFamilyList;
    tsdPtr->fontFamilyList = familyPtr;
    // One reference is for the thread's list and one for the subfont being set up. When that
    // subfont goes the count falls to 1, and the family stays cached with its map pages until
    // FreeThreadFonts.
    familyPtr->refCount = 2;
    familyPtr->foundry = fa.xa.foundry;
    familyPtr->faceName = fa.fa.family;
    familyPtr->encoding = encoding;
    // A font is single-byte when its only row is row 0 and its columns end below 256; otherwise
    // its codes are sent as pairs.
    familyPtr->isTwoByteFont = !(fontStructPtr->min_byte1 == 0 && fontStructPtr->max_byte1 == 0 &&
                                 fontStructPtr->max_char_or_byte2 < 256);
    const uint16_t probe = 1;
    // Pairs need swapping when the encoding is Tcl's "unicode" and the machine is little-endian.
    // The machine is tested by looking at the first byte of a 16-bit 1.
    familyPtr->swapBytes = familyPtr->isTwoByteFont &&
                           strcmp(Tcl_GetEncodingName(encoding), "unicode") == 0 &&
                           *reinterpret_cast<const char *>(&probe) == 1;
    return familyPtr;
}

void FreeFontFamily(FontFamily *familyPtr) {
    if (familyPtr == nullptr) return;
    // Because the list holds a reference, the count gets to zero here after FreeThreadFonts has
    // given that reference up.
    if (--familyPtr->refCount > 0) return;
    ThreadData *tsdPtr = GetThreadData();
    // The control family is part of the thread data, not a heap block of its own, so it must not
    // reach ZuFree.
    if (familyPtr == &tsdPtr->controlFamily) return;
    Tcl_FreeEncoding(familyPtr->encoding);
    FreeFontMap(familyPtr);
    // The list is searched by address for the link to cut. If the thread's list has been emptied
    // already, the loop ends at once.
    for (FontFamily **pp = &tsdPtr->fontFamilyList; *pp; pp = &(*pp)->nextPtr) {
        if (*pp == familyPtr) {
            *pp = familyPtr->nextPtr;
            break;
        }
    }
    ZuFree(familyPtr);
}

void InitSubFont(Display *display, XFontStruct *fontStructPtr, SubFont *subFontPtr) {
    // The subfont takes over the loaded X font: ReleaseSubFont frees it together with the family
    // reference acquired here.
    subFontPtr->fontStructPtr = fontStructPtr;
    subFontPtr->display = display;
    subFontPtr->familyPtr = AllocFontFamily(display, fontStructPtr);
    subFontPtr->fontMap = subFontPtr->familyPtr->fontMap;
}

void ReleaseSubFont(Display *display, SubFont *subFontPtr) {
    if (subFontPtr->fontStructPtr) XFreeFont(display, subFontPtr->fontStructPtr);
    // Both pointers are cleared below, so releasing the same record again does nothing.
    FreeFontFamily(subFontPtr->familyPtr);
    subFontPtr->fontStructPtr = nullptr;
    subFontPtr->familyPtr = nullptr;
}

// ReleaseFont --
//   Frees every subfont's X font and family reference.
void ReleaseFont(UnixFont *fontPtr) {
    // Frees what the font holds on the X server but not the record itself. The control subfont is
    // skipped because its X font belongs to one of the subfonts released here.
    for (int i = 0; i < fontPtr->numSubFonts; i++) {
        ReleaseSubFont(fontPtr->display, &fontPtr->subFontArray[i]);
    }
    if (fontPtr->subFontArray && fontPtr->subFontArray != fontPtr->staticSubFonts) {
        ZuFree(fontPtr->subFontArray);
    }
    // Going back to the built-in array leaves the record ready for InitFont to fill once more.
    fontPtr->subFontArray = fontPtr->staticSubFonts;
    fontPtr->numSubFonts = 0;
}

// ------------------------------------------------------------------
// Choosing and loading X fonts.
// ------------------------------------------------------------------

// FontNames --
//   A list of X font names, freed with the list.
class FontNames {
 public:
    // The strings live as long as this object. Code that collects bare pointers to them, as
    // CreateClosestFont and CanUseFallback do, must keep the object alive while it uses them.
    FontNames() = default;
    FontNames(Display *display, const char *pattern) {
        names_ = XListFonts(display, pattern, MAX_FONT_NAMES, &count_);
        if (names_ == nullptr) count_ = 0;
    }
    ~FontNames() {
        if (names_) XFreeFontNames(names_);
    }
    // The source is emptied so that its destructor does not free the list a second time. Declaring
    // a move also removes the implicit copy, so a list has one owner.
    FontNames(FontNames &&o) noexcept : names_(o.names_), count_(o.count_) {
        o.names_ = nullptr;
        o.count_ = 0;
    }
    FontNames &operator=(FontNames &&o) noexcept {
        // Swapping hands the old list to the source object, whose destructor frees it. Repeated
        // assignments in the search loops therefore leak nothing.
        std::swap(names_, o.names_);
        std::swap(count_, o.count_);
        return *this;
    }
    int size() const { return count_; }
    char *operator[](int i) const { return names_[i]; }

 private:
    char **names_ = nullptr;
    int count_ = 0;
};

// ListFonts --
//   The X fonts of one face.
FontNames ListFonts(Display *display, const char *faceName) {
    char buf[256];
    // The face fills the second of the 14 XLFD fields and the rest are wildcards. Cutting the name
    // at 80 characters keeps the pattern just over 100 characters long, well within the buffer.
    snprintf(buf, sizeof buf, "-*-%.80s-*-*-*-*-*-*-*-*-*-*-*-*", faceName);
    return FontNames(display, buf);
}

// ListFontOrAlias --
//   The X fonts of a face, or else of the first of its aliases that has any.
FontNames ListFontOrAlias(Display *display, const char *faceName) {
    FontNames names = ListFonts(display, faceName);
    if (names.size() > 0) return names;
    const char *const *aliases = ZuFontGetAliasList(faceName);
    for (int i = 0; aliases && aliases[i]; i++) {
        names = ListFonts(display, aliases[i]);
        if (names.size() > 0) break;
    }
    return names;
}

XFontStruct *GetSystemFont(Display *display) {
    // Callers rely on a non-null result. If even the pattern "*" loads nothing, the program ends
    // here.
    XFontStruct *fs = XLoadQueryFont(display, "fixed");
    if (fs == nullptr) fs = XLoadQueryFont(display, "*");
    if (fs == nullptr) Tcl_Panic("ZupGetFontFromAttributes: cannot get any font");
    return fs;
}

// GetScreenFont --
//   Loads the winner of a ranking: the scalable one at the wanted size when
//   it scored strictly better, else the bitmapped one, each the other's
//   fallback. Null when there is no winner; the system font when nothing
//   loads.
XFontStruct *GetScreenFont(Display *display, const FontAttributes *wantPtr,
                           const std::vector<const char *> &names, const int bestIdx[2],
                           unsigned bestScore[2]) {
    // Slot 0 of both arrays is the best bitmapped font and slot 1 the best scalable one; an index
    // of -1 means there is none, and a lower score is better.
    if (bestIdx[0] < 0 && bestIdx[1] < 0) return nullptr;
    // Starts as true when there is no scalable candidate, so the second attempt below does not
    // index the list with -1.
    bool scaledTried = bestIdx[1] < 0;
    auto tryScaled = [&]() -> XFontStruct * {
        scaledTried = true;
        // The wanted size is held as negative pixels, so it is negated: -14 asks for a name scaled
        // to 14 pixels.
        std::string name = ZuScaledFontName(names[bestIdx[1]], -wantPtr->fa.size);
        return name.empty() ? nullptr : XLoadQueryFont(display, name.c_str());
    };
    XFontStruct *fs = nullptr;
    // With scores of 100 for the scalable font and 120 for the bitmapped one the scalable font is
    // tried first. With equal scores the bitmapped one is, as it needs no scaling.
    if (bestIdx[1] >= 0 && (bestIdx[0] < 0 || bestScore[1] < bestScore[0])) fs = tryScaled();
    if (fs == nullptr && bestIdx[0] >= 0) fs = XLoadQueryFont(display, names[bestIdx[0]]);
    if (fs == nullptr && !scaledTried) fs = tryScaled();
    if (fs == nullptr) fs = GetSystemFont(display);
    return fs;
}

// LowerUid --
//   The unique string of the lower-case form, as XLFD parsing yields.
Zu_Uid LowerUid(const char *s) {
    std::string lower(s ? s : "");
    // Just ASCII letters are changed, so the result does not depend on the locale. Uids are
    // compared by address, so names that differ in case would otherwise never match.
    for (char &c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return Zu_GetUid(lower.c_str());
}

// CreateClosestFont --
//   Loads the X font that comes closest to the wanted attributes.
XFontStruct *CreateClosestFont(Zu_Window zuwin, const ZuFontAttributes *faPtr,
                               const ZuXLFDAttributes *xaPtr) {
    Display *display = Zu_Display(zuwin);
    FontAttributes want;
    want.fa = *faPtr;
    want.xa = *xaPtr;
    // A caller that names no foundry gets "adobe", so fonts are ranked against a definite one.
    want.xa.foundry = LowerUid(want.xa.foundry ? want.xa.foundry : "adobe");
    const char *family = want.fa.family ? want.fa.family : "fixed";
    want.fa.family = LowerUid(family);
    // Size 0 asks for the default size: 12 pixels suits every X font set.
    // No screen font is larger than MAX_PIXELS; asking for more would only
    // make the server scale glyphs nobody can see whole.
    int pixels = ZuFontGetPixels(zuwin, faPtr->size);
    if (pixels <= 0) pixels = 12;
    if (pixels > MAX_PIXELS) pixels = MAX_PIXELS;
    // Negative sizes stand for pixels. A request that works out at 5000 pixels is cut to 1000
    // above and stored as -1000.
    want.fa.size = -pixels;
    if (want.xa.charset == nullptr || *want.xa.charset == '\0')
        want.xa.charset = Zu_GetUid("iso8859-1");

    // The candidates come from the first source that yields names: the face or its aliases, the
    // fallback classes that contain the face, "fixed", and last whatever the server lists. The
    // ranking below then sees names from that one source.
    FontNames names = ListFontOrAlias(display, family);
    if (names.size() == 0) {
        const char *const *const *fallbacks = ZuFontGetFallbacks();
        for (int i = 0; fallbacks[i] && names.size() == 0; i++) {
            bool inClass = false;
            for (int j = 0; fallbacks[i][j]; j++) {
                if (strcasecmp(family, fallbacks[i][j]) == 0) inClass = true;
            }
            if (!inClass) continue;
            for (int j = 0; fallbacks[i][j] && names.size() == 0; j++) {
                names = ListFontOrAlias(display, fallbacks[i][j]);
            }
        }
    }
    if (names.size() == 0) names = ListFontOrAlias(display, "fixed");
    if (names.size() == 0) names = FontNames(display, "*");
    if (names.size() == 0) return GetSystemFont(display);

    std::vector<const char *> list(static_cast<size_t>(names.size()));
    for (int i = 0; i < names.size(); i++) list[static_cast<size_t>(i)] = names[i];
    int bestIdx[2] = {-1, -1};
    unsigned bestScore[2] = {UINT_MAX, UINT_MAX};
    for (int i = 0; i < names.size(); i++) {
        FontAttributes got;
        if (ZuFontParseXLFD(names[i], &got.fa, &got.xa) != TCL_OK) continue;
        IdentifySymbolEncodings(&got);
        // A pixel size of 0 in an X font name marks a scalable font, so the result serves as the
        // slot number: 0 for bitmapped, 1 for scalable.
        int scalable = got.fa.size == 0;
        unsigned score = ZuRankFontAttributes(&want, &got);
        if (score < bestScore[scalable]) {
            bestIdx[scalable] = i;
            bestScore[scalable] = score;
        }
        // Zero is the best score possible, so later names cannot improve on it.
        if (score == 0) break;
    }
    // If none of the names parsed as an XLFD there is no winner and the result is null; the system
    // font then takes its place.
    XFontStruct *fs = GetScreenFont(display, &want, list, bestIdx, bestScore);
    return fs ? fs : GetSystemFont(display);
}

SubFont *FindSubFontForChar(UnixFont *fontPtr, int ch, SubFont **fixSubFontPtrPtr);

// InitFont --
//   Fills a font record (new, or being re-realised) from a loaded X font.
//   Only the fields describing the realisation are touched, so holders of
//   a re-realised font keep their counts and cache links.
UnixFont *InitFont(Zu_Window zuwin, XFontStruct *fontStructPtr, UnixFont *fontPtr) {
    // A null record means a new font, zeroed so that fields not set below start empty. A record
    // passed in must have been through ReleaseFont, because the subfont array is overwritten
    // without being freed.
    if (fontPtr == nullptr) {
        fontPtr = ZuAlloc<UnixFont>();
        memset(fontPtr, 0, sizeof *fontPtr);
    }
    ThreadData *tsdPtr = GetThreadData();
    Display *display = Zu_Display(zuwin);
    FontAttributes fa;
    GetFontAttributes(display, fontStructPtr, &fa);

    // The font counts as fixed unless two non-zero widths differ. Zero widths are skipped as gaps
    // in the font. A font without per-character metrics has one width for its characters, so it
    // stays fixed.
    bool fixed = true;
    if (fontStructPtr->per_char) {
        int n = (fontStructPtr->max_byte1 - fontStructPtr->min_byte1 + 1) *
                (fontStructPtr->max_char_or_byte2 - fontStructPtr->min_char_or_byte2 + 1);
        int firstWidth = 0;
        for (int i = 0; i < n; i++) {
            int w = fontStructPtr->per_char[i].width;
            if (w == 0) continue;
            if (firstWidth == 0) {
                firstWidth = w;
            } else if (w != firstWidth) {
                fixed = false;
                break;
            }
        }
    }

    fontPtr->font.fid = fontStructPtr->fid;
    fontPtr->font.fa.family = fa.fa.family;
    fontPtr->font.fa.weight = fa.fa.weight;
    fontPtr->font.fa.slant = fa.fa.slant;
    fontPtr->font.fa.size = ZuFontGetPoints(zuwin, fa.fa.size);
    fontPtr->font.fa.underline = 0;
    fontPtr->font.fa.overstrike = 0;
    fontPtr->font.fm.ascent = fontStructPtr->ascent;
    fontPtr->font.fm.descent = fontStructPtr->descent;
    fontPtr->font.fm.maxWidth = fontStructPtr->max_bounds.width;
    fontPtr->font.fm.fixed = fixed;
    fontPtr->display = display;
    fontPtr->pixelSize = ZuFontGetPixels(zuwin, fa.fa.size);
    fontPtr->xa = fa.xa;

    // The base subfont has to be in place before the search for "0" below, which starts with the
    // subfonts already present.
    fontPtr->numSubFonts = 1;
    fontPtr->subFontArray = fontPtr->staticSubFonts;
    InitSubFont(display, fontStructPtr, &fontPtr->subFontArray[0]);

    // Escapes are drawn with the glyphs of the subfont that shows "0".
    fontPtr->controlSubFont.fontStructPtr = fontStructPtr;
    fontPtr->controlSubFont.familyPtr = &tsdPtr->controlFamily;
    fontPtr->controlSubFont.fontMap = tsdPtr->controlFamily.fontMap;
    // The search can answer with the control subfont itself when nothing shows "0". That is why
    // the base font was stored there first: the assignment below then keeps it.
    SubFont *zeroPtr = FindSubFontForChar(fontPtr, '0', nullptr);
    fontPtr->controlSubFont.fontStructPtr = zeroPtr->fontStructPtr;

    for (int i = 0; i < BASE_CHARS; i++) {
        int width = 0;
        // The table covers row 0 of the font alone. The bounds tests come first because they guard
        // the per_char index, and the map lookup then drops characters without a glyph, whose
        // width stays 0.
        if (fontStructPtr->min_byte1 == 0 &&
            i >= static_cast<int>(fontStructPtr->min_char_or_byte2) &&
            i <= static_cast<int>(fontStructPtr->max_char_or_byte2) &&
            FontMapLookup(&fontPtr->subFontArray[0], i)) {
            width = fontStructPtr->per_char
                        ? fontStructPtr->per_char[i - fontStructPtr->min_char_or_byte2].width
                        : fontStructPtr->max_bounds.width;
        }
        fontPtr->widths[i] = width;
    }

    unsigned long value;
    int descent = fontPtr->font.fm.descent;
    // The property is a signed number carried in an unsigned long, hence the cast through long.
    // Fonts without it get half the descent.
    fontPtr->underlinePos = XGetFontProperty(fontStructPtr, XA_UNDERLINE_POSITION, &value)
                                ? static_cast<int>(static_cast<long>(value))
                                : descent / 2;
    fontPtr->barHeight = 0;
    if (XGetFontProperty(fontStructPtr, XA_UNDERLINE_THICKNESS, &value)) {
        fontPtr->barHeight = static_cast<int>(value);
    }
    if (fontPtr->barHeight == 0) {
        // With no thickness from the font the bar is a third of the width of "I", and at least 1
        // pixel.
        fontPtr->barHeight = fontPtr->widths[static_cast<unsigned char>('I')] / 3;
        if (fontPtr->barHeight == 0) fontPtr->barHeight = 1;
    }
    // Keeps the underline within the descent. With a descent of 3, position 2 and height 2, the
    // height becomes 1. With position 3 and height 1 nothing would be left, so the height stays 1
    // and the line moves up to position 2.
    if (fontPtr->underlinePos + fontPtr->barHeight > descent) {
        fontPtr->barHeight = descent - fontPtr->underlinePos;
        if (fontPtr->barHeight <= 0) {
            fontPtr->barHeight = 1;
            fontPtr->underlinePos--;
        }
    }
    return fontPtr;
}

// ------------------------------------------------------------------
// The fallback search for characters the base font cannot show.
// ------------------------------------------------------------------

// SeenName --
//   Whether the face was already tried (case-insensitively); records it
//   if not.
bool SeenName(const char *name, std::vector<std::string> &seen) {
    // A call has a side effect: the first question about a face records it, so a second one in the
    // same search answers true.
    for (const std::string &s : seen) {
        if (strcasecmp(s.c_str(), name) == 0) return true;
    }
    seen.emplace_back(name);
    return false;
}

// AddSubFont --
//   Appends a subfont, moving the caller's subfont pointer along when the
//   array is reallocated.
SubFont *AddSubFont(UnixFont *fontPtr, const SubFont &subFont, SubFont **fixSubFontPtrPtr) {
    // The first three subfonts fit in the record. The fourth causes a heap array of 4 with the
    // first 3 copied over, and further ones reallocate the array by one entry at a time. Pointers
    // to subfonts held elsewhere become invalid then, so a caller that keeps one must pass its
    // address.
    if (fontPtr->numSubFonts >= SUBFONT_SPACE) {
        SubFont *newPtr = ZuAlloc<SubFont>(static_cast<size_t>(fontPtr->numSubFonts + 1));
        memcpy(newPtr, fontPtr->subFontArray,
               sizeof(SubFont) * static_cast<size_t>(fontPtr->numSubFonts));
        // The pointer is carried over by its index while the old array still exists, so this must
        // come before the free below. The control subfont is not in the array and keeps its
        // address.
        if (fixSubFontPtrPtr && *fixSubFontPtrPtr &&
            *fixSubFontPtrPtr != &fontPtr->controlSubFont) {
            *fixSubFontPtrPtr = newPtr + (*fixSubFontPtrPtr - fontPtr->subFontArray);
        }
        if (fontPtr->subFontArray != fontPtr->staticSubFonts) ZuFree(fontPtr->subFontArray);
        fontPtr->subFontArray = newPtr;
    }
    // The copy takes over the X font and family reference of the caller's subfont, which must not
    // be released afterwards.
    fontPtr->subFontArray[fontPtr->numSubFonts] = subFont;
    return &fontPtr->subFontArray[fontPtr->numSubFonts++];
}

// CanUseFallback --
//   Tries one face for a character: the best-ranked of its fonts whose
//   encoding holds the character and that really shows it becomes a new
//   subfont. Null when the face has none.
SubFont *CanUseFallback(UnixFont *fontPtr, const char *faceName, int ch,
                        SubFont **fixSubFontPtrPtr) {
    if (faceName == nullptr) return nullptr;
    Display *display = fontPtr->display;
    FontNames names = ListFontOrAlias(display, faceName);
    if (names.size() == 0) return nullptr;
    std::vector<const char *> list(static_cast<size_t>(names.size()));
    for (int i = 0; i < names.size(); i++) list[static_cast<size_t>(i)] = names[i];

    FontAttributes want;
    // The candidates are ranked against the font's own weight, slant and pixel size, with just the
    // face replaced, so a fallback glyph looks as close as possible to its neighbours.
    want.fa = fontPtr->font.fa;
    want.xa = fontPtr->xa;
    want.fa.family = LowerUid(faceName);
    want.fa.size = -fontPtr->pixelSize;

    char src[4];
    int srcLen = EncodeChar(ch, src);
    std::vector<std::pair<Zu_Uid, Tcl_Encoding>> encodings;
    // Many names share a charset, so an encoding is looked up once and remembered, a failed lookup
    // included. The references are given back at the end of the function.
    auto encodingFor = [&](Zu_Uid charset) -> Tcl_Encoding {
        for (auto &e : encodings) {
            if (e.first == charset) return e.second;
        }
        Tcl_Encoding enc = Tcl_GetEncoding(nullptr, charset);
        encodings.emplace_back(charset, enc);
        return enc;
    };

    Zu_Uid hateFoundry = nullptr, hateCharset = nullptr;
    SubFont *result = nullptr;
    // A round picks the best candidate, loads it and checks its map. A failed round strikes at
    // least one name from the list, so the loop must end, either with a subfont or with no
    // candidates left.
    for (;;) {
        int bestIdx[2] = {-1, -1};
        unsigned bestScore[2] = {UINT_MAX, UINT_MAX};
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i] == nullptr) continue;
            FontAttributes got;
            bool keep = ZuFontParseXLFD(list[i], &got.fa, &got.xa) == TCL_OK;
            Zu_Uid charset = nullptr;
            if (keep) {
                IdentifySymbolEncodings(&got);
                charset = Zu_GetUid(ZuGetEncodingAlias(got.xa.charset));
                // At first, fonts in a charset that an existing subfont covers are dropped, since
                // those subfonts were already asked for this character. After a candidate has
                // failed, names with its foundry and charset are dropped instead.
                if (hateFoundry) {
                    if (hateCharset == charset && hateFoundry == got.xa.foundry) keep = false;
                } else {
                    for (int k = 0; k < fontPtr->numSubFonts && keep; k++) {
                        Tcl_Encoding enc = fontPtr->subFontArray[k].familyPtr->encoding;
                        if (strcmp(charset, Tcl_GetEncodingName(enc)) == 0) keep = false;
                    }
                }
            }
            if (keep) {
                Tcl_Encoding enc = encodingFor(charset);
                char dst[16];
                int srcRead = 0, dstWrote = 0;
                // Asking the encoding is cheap, while loading an X font is a round trip to the
                // server. Fonts whose charset cannot express the character are ruled out here
                // without being loaded.
                if (enc == nullptr ||
                    Tcl_UtfToExternal(nullptr, enc, src, srcLen, TCL_ENCODING_STOPONERROR, nullptr,
                                      dst, sizeof dst, &srcRead, &dstWrote, nullptr) != TCL_OK ||
                    dstWrote == 0) {
                    keep = false;
                }
            }
            if (!keep) {
                list[i] = nullptr;
                continue;
            }
            int scalable = got.fa.size == 0;
            unsigned score = ZuRankFontAttributes(&want, &got);
            if (score < bestScore[scalable]) {
                bestIdx[scalable] = static_cast<int>(i);
                bestScore[scalable] = score;
            }
            if (score == 0) break;
        }
        if (bestIdx[0] < 0 && bestIdx[1] < 0) break;
        XFontStruct *fs = GetScreenFont(display, &want, list, bestIdx, bestScore);
        if (fs == nullptr) break;
        SubFont subFont;
        InitSubFont(display, fs, &subFont);
        // An encoding that holds the character does not prove that this font has the glyph, so the
        // map has the last word.
        if (FontMapLookup(&subFont, ch)) {
            result = AddSubFont(fontPtr, subFont, fixSubFontPtrPtr);
            break;
        }
        // It does not show the character after all: avoid its foundry and
        // charset from now on, and never pick the same candidates again.
        ReleaseSubFont(display, &subFont);
        // Repeats the preference test of GetScreenFont to tell which of the two candidates was
        // tried first; its foundry and charset are the ones to avoid.
        int tried = (bestIdx[1] >= 0 && (bestIdx[0] < 0 || bestScore[1] < bestScore[0])) ? 1 : 0;
        FontAttributes got;
        if (ZuFontParseXLFD(list[static_cast<size_t>(bestIdx[tried])], &got.fa, &got.xa) ==
            TCL_OK) {
            IdentifySymbolEncodings(&got);
            hateFoundry = got.xa.foundry;
            hateCharset = Zu_GetUid(ZuGetEncodingAlias(got.xa.charset));
        }
        for (int idx : bestIdx) {
            if (idx >= 0) list[static_cast<size_t>(idx)] = nullptr;
        }
    }
    for (auto &e : encodings) {
        // A family acquired its own reference to its encoding in AllocFontFamily, so the new
        // subfont does not depend on these.
        if (e.second) Tcl_FreeEncoding(e.second);
    }
    return result;
}

SubFont *CanUseFallbackWithAliases(UnixFont *fontPtr, const char *faceName, int ch,
                                   std::vector<std::string> &seen, SubFont **fixSubFontPtrPtr) {
    // A face already seen is not tried again, but its aliases still are. The list of seen names
    // spans the whole search for one character, so a face that occurs in several classes is tried
    // once.
    if (!SeenName(faceName, seen)) {
        SubFont *s = CanUseFallback(fontPtr, faceName, ch, fixSubFontPtrPtr);
        if (s) return s;
    }
    const char *const *aliases = ZuFontGetAliasList(faceName);
    for (int i = 0; aliases && aliases[i]; i++) {
        if (SeenName(aliases[i], seen)) continue;
        SubFont *s = CanUseFallback(fontPtr, aliases[i], ch, fixSubFontPtrPtr);
        if (s) return s;
    }
    return nullptr;
}

// FindSubFontForChar --
//   The subfont that shows the character: an existing one, one found by
//   the fallback search (base family, its fallback classes, the global
//   class, then every face on the server), or the control subfont, which
//   from then on answers at once for this character.
SubFont *FindSubFontForChar(UnixFont *fontPtr, int ch, SubFont **fixSubFontPtrPtr) {
    // Characters beyond U+FFFF have no place in the maps, so they go straight to the escape font
    // without a search.
    if (ch < 0 || ch >= FONTMAP_LIMIT) return &fontPtr->controlSubFont;
    // The order of the array is the order of preference: the base font comes first, then the
    // fallbacks as they were found.
    for (int i = 0; i < fontPtr->numSubFonts; i++) {
        if (FontMapLookup(&fontPtr->subFontArray[i], ch)) return &fontPtr->subFontArray[i];
    }
    // Asked after the real subfonts, so a font that does show such a character still draws it. A
    // hit means the character is a control code or an earlier search failed, and the costly search
    // below is skipped.
    if (FontMapLookup(&fontPtr->controlSubFont, ch)) return &fontPtr->controlSubFont;

    std::vector<std::string> seen;
    const char *faceName = fontPtr->subFontArray[0].familyPtr->faceName;
    if (!SeenName(faceName, seen)) {
        if (SubFont *s = CanUseFallback(fontPtr, faceName, ch, fixSubFontPtrPtr)) return s;
    }

    const char *const *aliases = ZuFontGetAliasList(faceName);
    const char *const *const *fallbacks = ZuFontGetFallbacks();
    // A class takes part when it lists the base face or one of its aliases. Its faces are then
    // tried in the order given, which puts related designs before the global class.
    for (int i = 0; fallbacks[i]; i++) {
        bool inClass = false;
        for (int j = 0; fallbacks[i][j] && !inClass; j++) {
            if (strcasecmp(fallbacks[i][j], faceName) == 0) inClass = true;
            for (int k = 0; aliases && aliases[k] && !inClass; k++) {
                if (strcasecmp(fallbacks[i][j], aliases[k]) == 0) inClass = true;
            }
        }
        if (!inClass) continue;
        for (int j = 0; fallbacks[i][j]; j++) {
            SubFont *s =
                CanUseFallbackWithAliases(fontPtr, fallbacks[i][j], ch, seen, fixSubFontPtrPtr);
            if (s) return s;
        }
    }

    const char *const *anyFallbacks = ZuFontGetGlobalClass();
    for (int i = 0; anyFallbacks[i]; i++) {
        SubFont *s =
            CanUseFallbackWithAliases(fontPtr, anyFallbacks[i], ch, seen, fixSubFontPtrPtr);
        if (s) return s;
    }

    // Every face on the server.
    FontNames all(fontPtr->display, "-*-*-*-*-*-*-*-*-*-*-*-*-*-*");
    for (int i = 0; i < all.size(); i++) {
        const char *name = all[i];
        // In "-adobe-helvetica-medium-..." the first search starts past the leading dash and finds
        // the one before "helvetica", and the next finds the one after it. The text between them
        // is the face. An empty name is searched from its start, so the scan does not run past its
        // end.
        const char *a = strchr(name + (name[0] ? 1 : 0), '-');
        if (a == nullptr) continue;
        const char *b = strchr(a + 1, '-');
        if (b == nullptr) continue;
        std::string face(a + 1, static_cast<size_t>(b - a - 1));
        if (SeenName(face.c_str(), seen)) continue;
        if (SubFont *s = CanUseFallback(fontPtr, face.c_str(), ch, fixSubFontPtrPtr)) return s;
    }

    // The mark goes into the control family's map, which the fonts of a thread share. A failure
    // met with one font therefore also spares the others the search.
    FontMapInsert(&fontPtr->controlSubFont, ch);
    return &fontPtr->controlSubFont;
}

// FreeThreadFonts --
//   Thread exit: the list gives up its reference to every family (those
//   no font uses go now, the others with their last subfont), then the
//   control encoding and map pages go.
void FreeThreadFonts(ClientData) {
    ThreadData *tsdPtr = GetThreadData();
    FontFamily *f = tsdPtr->fontFamilyList;
    // The list is detached first. Families still in use are then freed by FreeFontFamily, which
    // finds an empty list and has nothing to unlink.
    tsdPtr->fontFamilyList = nullptr;
    while (f) {
        // The link is read before the record may be freed.
        FontFamily *next = f->nextPtr;
        f->nextPtr = nullptr;
        if (--f->refCount <= 0) {
            if (f->encoding) Tcl_FreeEncoding(f->encoding);
            FreeFontMap(f);
            ZuFree(f);
        }
        f = next;
    }
    if (tsdPtr->controlFamily.encoding) Tcl_FreeEncoding(tsdPtr->controlFamily.encoding);
    tsdPtr->controlFamily.encoding = nullptr;
    FreeFontMap(&tsdPtr->controlFamily);
    // With the flag cleared, a later ZupFontPkgInit in this thread would set the control family up
    // again.
    tsdPtr->initialized = 0;
}

}  // namespace

// ------------------------------------------------------------------
// Operations for the platform-independent half.
// ------------------------------------------------------------------

void ZupFontPkgInit(ZuMainInfo *) {
    // Must run in a thread before its first font is made: InitFont ties the font to the control
    // family, and drawing an escape needs the encoding created here. Further calls in the same
    // thread return at once.
    ThreadData *tsdPtr = GetThreadData();
    if (tsdPtr->initialized) return;
    tsdPtr->initialized = 1;
    Tcl_EncodingType type = {"X11ControlChars", ControlUtfProc, ControlUtfProc,
                             nullptr,           nullptr,        0};
    FontFamily *familyPtr = &tsdPtr->controlFamily;
    memset(familyPtr, 0, sizeof *familyPtr);
    familyPtr->encoding = Tcl_CreateEncoding(&type);
    familyPtr->isTwoByteFont = 0;
    // InitFont takes no reference when it borrows this family, so the count stays as set here and
    // does not govern its lifetime; FreeThreadFonts clears the family at thread exit.
    familyPtr->refCount = 2;
    SubFont dummy;
    dummy.fontMap = familyPtr->fontMap;
    dummy.familyPtr = familyPtr;
    dummy.fontStructPtr = nullptr;
    // Marks U+0000 to U+001F and U+0080 to U+009F in advance. These control codes get their
    // escapes at once, without a search through the server's fonts for a glyph.
    for (int i = 0; i < 0x20; i++) {
        FontMapInsert(&dummy, i);
        FontMapInsert(&dummy, i + 0x80);
    }
    Tcl_CreateThreadExitHandler(FreeThreadFonts, nullptr);
}

ZuFont *ZupGetNativeFont(Zu_Window zuwin, const char *name) {
    // A null result means that the name is no native X name. A space followed by a dash suggests a
    // description with options, so the server is not even asked.
    if (strstr(name, " -")) return nullptr;
    // Other names with a space pass just if they contain a "*" or have at least the 14 dashes of a
    // complete XLFD, whose fields may themselves contain spaces.
    if (strchr(name, ' ') && !strchr(name, '*')) {
        int dashes = 0;
        for (const char *p = name; *p; p++) dashes += *p == '-';
        if (dashes < 14) return nullptr;
    }
    Display *display = Zu_Display(zuwin);
    XFontStruct *fs = XLoadQueryFont(display, name);
    if (fs == nullptr) {
        // An XLFD the server does not have: take the closest font.
        if (name[0] == '-' && name[1] != '*') {
            // A name that starts with a dash needs a second one to end its first field. "-size"
            // has none and is turned down, while "-adobe-times" goes on to the XLFD parser. The
            // character before the second dash must not be a space either.
            const char *dash = strchr(name + 1, '-');
            if (dash == nullptr || isspace(static_cast<unsigned char>(dash[-1]))) return nullptr;
        } else if (name[0] != '*' && !(name[0] == '-' && name[1] == '*')) {
            // Names starting with neither "-" nor "*" are taken literally: if the server does not
            // know them there is no closest match to look for.
            return nullptr;
        }
        FontAttributes fa;
        if (ZuFontParseXLFD(name, &fa.fa, &fa.xa) != TCL_OK) return nullptr;
        fs = CreateClosestFont(zuwin, &fa.fa, &fa.xa);
    }
    return &InitFont(zuwin, fs, nullptr)->font;
}

ZuFont *ZupGetFontFromAttributes(ZuFont *fontPtr, Zu_Window zuwin, const ZuFontAttributes *faPtr) {
    ZuXLFDAttributes xa{};
    // The new font is loaded before the old one is released. With no foundry or charset given,
    // CreateClosestFont fills in its defaults.
    XFontStruct *fs = CreateClosestFont(zuwin, faPtr, &xa);
    UnixFont *unixFontPtr = reinterpret_cast<UnixFont *>(fontPtr);
    if (unixFontPtr) ReleaseFont(unixFontPtr);
    // A record passed in is filled again in place, so its address stays the same for those who
    // hold it.
    unixFontPtr = InitFont(zuwin, fs, unixFontPtr);
    // InitFont sets both line styles to 0, as an X font has no such property, so they are copied
    // from the request afterwards.
    unixFontPtr->font.fa.underline = faPtr->underline;
    unixFontPtr->font.fa.overstrike = faPtr->overstrike;
    return &unixFontPtr->font;
}

// Gives back the X fonts and family references; the record itself is not freed here.
void ZupDeleteFont(ZuFont *fontPtr) { ReleaseFont(reinterpret_cast<UnixFont *>(fontPtr)); }

void ZupGetFontFamilies(Tcl_Interp *interp, Zu_Window zuwin) {
    FontNames names(Zu_Display(zuwin), "*");
    Tcl_HashTable families;
    // The server lists a family once for each size and style. The table lets a family through the
    // first time it is met, so the result has no repeats and keeps the server's order.
    Tcl_InitHashTable(&families, TCL_STRING_KEYS);
    Tcl_Obj *resultPtr = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < names.size(); i++) {
        const char *name = names[i];
        // Names without a leading dash are aliases such as "fixed" and have no family field to
        // extract.
        if (name[0] != '-') continue;
        const char *a = strchr(name + 1, '-');
        if (a == nullptr) continue;
        const char *b = strchr(a + 1, '-');
        if (b == nullptr) continue;
        std::string family(a + 1, static_cast<size_t>(b - a - 1));
        int isNew;
        Tcl_CreateHashEntry(&families, family.c_str(), &isNew);
        if (isNew) {
            Tcl_ListObjAppendElement(
                nullptr, resultPtr,
                Tcl_NewStringObj(family.data(), static_cast<int>(family.size())));
        }
    }
    Tcl_DeleteHashTable(&families);
    Tcl_SetObjResult(interp, resultPtr);
}

void ZupGetSubFonts(Tcl_Interp *interp, Zu_Font font) {
    UnixFont *fontPtr = UnixFontOf(font);
    Tcl_Obj *resultPtr = Tcl_NewListObj(0, nullptr);
    // Lists the subfonts loaded so far. The list grows as text with new characters is measured or
    // drawn, so the answer for the same font can change.
    for (int i = 0; i < fontPtr->numSubFonts; i++) {
        FontFamily *familyPtr = fontPtr->subFontArray[i].familyPtr;
        Tcl_Obj *objv[3] = {Tcl_NewStringObj(familyPtr->faceName, -1),
                            Tcl_NewStringObj(familyPtr->foundry, -1),
                            Tcl_NewStringObj(Tcl_GetEncodingName(familyPtr->encoding), -1)};
        Tcl_ListObjAppendElement(nullptr, resultPtr, Tcl_NewListObj(3, objv));
    }
    Tcl_SetObjResult(interp, resultPtr);
}

void ZupGetFontAttrsForChar(Zu_Window zuwin, Zu_Font font, int c, ZuFontAttributes *faPtr) {
    UnixFont *fontPtr = UnixFontOf(font);
    // The search may load a new subfont for the character. If nothing shows it, the attributes are
    // those of the font that draws the escapes.
    SubFont *subFontPtr = FindSubFontForChar(fontPtr, c, nullptr);
    FontAttributes atts;
    GetFontAttributes(fontPtr->display, subFontPtr->fontStructPtr, &atts);
    *faPtr = atts.fa;
    // Report sizes as the font itself does: in points.
    faPtr->size = ZuFontGetPoints(zuwin, atts.fa.size);
    faPtr->underline = fontPtr->font.fa.underline;
    faPtr->overstrike = fontPtr->font.fa.overstrike;
}

extern "C" int Zu_MeasureChars(Zu_Font font, const char *source, int numBytes, int maxLength,
                               int flags, int *lengthPtr) {
    UnixFont *fontPtr = UnixFontOf(font);
    if (numBytes <= 0) {
        *lengthPtr = 0;
        return 0;
    }
    const char *end = source + numBytes;
    int curX = 0, ch;

    // A negative limit means no limit: the whole text is measured and numBytes is returned.
    // Otherwise the loop further down looks for the place where the text must break.
    if (maxLength < 0) {
        // Latin-1 that the base font shows: the width table alone.
        const char *p = source;
        while (p < end) {
            unsigned char b = static_cast<unsigned char>(*p);
            if (b < 0x80 && fontPtr->widths[b] != 0) {
                curX += fontPtr->widths[b];
                p++;
                continue;
            }
            int n;
            auto u = reinterpret_cast<const unsigned char *>(p);
            // The two bytes C3 A9 give (3 << 6) | 0x29, which is 0xE9. Other sequences, malformed
            // ones included, are left to ZuUtfToChar.
            if ((u[0] & 0xe0) == 0xc0 && end - p >= 2 && (u[1] & 0xc0) == 0x80) {
                // Two-byte sequences (Latin-1 and more) decoded here.
                ch = ((u[0] & 0x1f) << 6) | (u[1] & 0x3f);
                n = 2;
            } else {
                n = ZuUtfToChar(p, end, &ch);
            }
            // The first character the table cannot answer ends the quick pass. The width so far is
            // kept, and the rest is measured in runs from this point.
            if (ch >= BASE_CHARS || fontPtr->widths[ch] == 0) break;
            curX += fontPtr->widths[ch];
            p += n;
        }
        if (p < end) {
            // Runs of characters that share a subfont.
            SubFont *lastSubFontPtr = &fontPtr->subFontArray[0];
            const char *runStart = p;
            for (const char *q = p; q < end;) {
                int n = ZuUtfToChar(q, end, &ch);
                // The address of lastSubFontPtr is passed because the search may append a subfont
                // and move the array. AddSubFont then corrects the pointer, which would otherwise
                // refer to freed or outdated memory.
                SubFont *thisSubFontPtr = FindSubFontForChar(fontPtr, ch, &lastSubFontPtr);
                if (thisSubFontPtr != lastSubFontPtr) {
                    if (q > runStart) {
                        curX += RunWidth(lastSubFontPtr, runStart, static_cast<int>(q - runStart));
                    }
                    lastSubFontPtr = thisSubFontPtr;
                    runStart = q;
                }
                q += n;
            }
            // The loop measures a run when the subfont changes, so the last run is still open
            // here.
            if (end > runStart) {
                curX += RunWidth(lastSubFontPtr, runStart, static_cast<int>(end - runStart));
            }
        }
        *lengthPtr = curX;
        return numBytes;
    }

    // Character by character against the limit, remembering the last
    // word boundary.
    const char *p = source, *term = source;
    // The text up to p fits and is curX wide, while newX also counts the character being tried.
    // term and termX mark the last word end. With widths of 6 and a limit of 20, "ab cd" stops at
    // "c" with p at 3, curX 18, newX 24, term at 2 and termX 12.
    int newX = 0, termX = 0;
    const char *next = source + ZuUtfToChar(source, end, &ch);
    // White space as the C locale has it, without a library call a character.
    auto isSpace = [](int c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    bool sawNonSpace = !isSpace(ch);
    for (;;) {
        if (ch < BASE_CHARS && fontPtr->widths[ch] != 0) {
            newX += fontPtr->widths[ch];
        } else {
            // No subfont pointer is kept from one character to the next here, so there is none to
            // correct if the array moves.
            SubFont *subFontPtr = FindSubFontForChar(fontPtr, ch, nullptr);
            newX += RunWidth(subFontPtr, p, static_cast<int>(next - p));
        }
        if (newX > maxLength) break;
        curX = newX;
        p = next;
        if (p >= end) {
            term = end;
            termX = curX;
            break;
        }
        if (static_cast<unsigned char>(*next) < 0x80) {
            ch = static_cast<unsigned char>(*next++);
        } else {
            next += ZuUtfToChar(next, end, &ch);
        }
        if (isSpace(ch)) {
            // A word ends at the first of several blanks. Recording just that one keeps trailing
            // white space out of the result when a line is broken at a word.
            if (sawNonSpace) {
                term = p;
                termX = curX;
                sawNonSpace = false;
            }
        } else {
            sawNonSpace = true;
        }
    }

    // Takes in the character that crosses the limit, provided some room was left before it. In the
    // example above the result becomes 4 bytes and a width of 24.
    if ((flags & ZU_PARTIAL_OK) && p < end && curX < maxLength) {
        curX = newX;
        p += ZuUtfToChar(p, end, &ch);
    }
    // No word end was found, so a single long word is broken where it stops fitting. If not even
    // its first character fits, that one is taken all the same, with newX as its width, so a
    // caller that breaks lines in a loop makes progress.
    if ((flags & ZU_AT_LEAST_ONE) && term == source && p < end) {
        term = p;
        termX = curX;
        if (term == source) {
            term += ZuUtfToChar(term, end, &ch);
            termX = newX;
        }
    } else if (p >= end || !(flags & ZU_WHOLE_WORDS)) {
        // Reached when the text fits completely or whole words were not asked for. Otherwise term
        // stays at the last word end, which is 2 in the example above.
        term = p;
        termX = curX;
    }
    *lengthPtr = termX;
    return static_cast<int>(term - source);
}

int ZupMeasureCharsInContext(Zu_Font font, const char *source, int numBytes, int rangeStart,
                             int rangeLength, int maxLength, int flags, int *lengthPtr) {
    // The range is cut to the text before use. Just the range is passed on, so the characters
    // around it do not affect its width.
    if (rangeStart < 0) rangeStart = 0;
    if (rangeStart > numBytes) rangeStart = numBytes;
    if (rangeLength > numBytes - rangeStart) rangeLength = numBytes - rangeStart;
    return Zu_MeasureChars(font, source + rangeStart, rangeLength, maxLength, flags, lengthPtr);
}

extern "C" void Zu_DrawChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                             const char *source, int numBytes, int x, int y) {
    UnixFont *fontPtr = UnixFontOf(font);
    if (numBytes <= 0) return;
    Font baseFid = fontPtr->subFontArray[0].fontStructPtr->fid;
    XGCValues saved;
    // The caller's font is noted so that it can be put back at the end, since subfonts are drawn
    // by changing the font of the caller's own GC.
    XGetGCValues(display, gc, GCFont, &saved);
    Font currentFid = saved.font;
    auto selectFont = [&](Font fid) {
        // Comparing first spares a request to the server when neighbouring runs use the same X
        // font.
        if (fid != currentFid) {
            XSetFont(display, gc, fid);
            currentFid = fid;
        }
    };

    const char *end = source + numBytes;
    const int xStart = x;
    bool needWidth = fontPtr->font.fa.underline || fontPtr->font.fa.overstrike;
    SubFont *lastSubFontPtr = &fontPtr->subFontArray[0];
    const char *runStart = source;
    // Runs one round past the last character: the round with p == end draws the run still open and
    // then leaves the loop.
    for (const char *p = source; p <= end;) {
        const char *next;
        SubFont *thisSubFontPtr;
        int ch;
        if (p < end) {
            next = p + ZuUtfToChar(p, end, &ch);
            thisSubFontPtr = FindSubFontForChar(fontPtr, ch, &lastSubFontPtr);
        } else {
            next = p + 1;
            thisSubFontPtr = lastSubFontPtr;
        }
        // A run ends at a change of subfont, at the end of the text, or once it is longer than 200
        // bytes. The last case keeps single requests short and lets the check on x below stop a
        // very long string early.
        if (thisSubFontPtr != lastSubFontPtr || p == end || p - runStart > 200) {
            if (p > runStart) {
                FontFamily *familyPtr = lastSubFontPtr->familyPtr;
                Tcl_DString ds;
                ConvertRun(familyPtr, runStart, static_cast<int>(p - runStart), &ds);
                selectFont(lastSubFontPtr->fontStructPtr->fid);
                // The width of the last run moves nothing further along, so it is worked out just
                // when an underline or overstrike needs the end position.
                bool doWidth = needWidth || p != end;
                if (familyPtr->isTwoByteFont) {
                    auto *chars = reinterpret_cast<XChar2b *>(Tcl_DStringValue(&ds));
                    int n = Tcl_DStringLength(&ds) / 2;
                    XDrawString16(display, drawable, gc, x, y, chars, n);
                    if (doWidth) x += XTextWidth16(lastSubFontPtr->fontStructPtr, chars, n);
                } else {
                    XDrawString(display, drawable, gc, x, y, Tcl_DStringValue(&ds),
                                Tcl_DStringLength(&ds));
                    if (doWidth) {
                        x += XTextWidth(lastSubFontPtr->fontStructPtr, Tcl_DStringValue(&ds),
                                        Tcl_DStringLength(&ds));
                    }
                }
                Tcl_DStringFree(&ds);
            }
            lastSubFontPtr = thisSubFontPtr;
            runStart = p;
            // X protocol coordinates are signed 16-bit numbers, so text starting beyond 32767
            // could not be placed.
            if (x > 0x7fff) break;
        }
        p = next;
    }
    // Xlib reports a font ID of all ones when the GC was never given a font. There is nothing to
    // restore then, and the base font is selected instead.
    selectFont(saved.font != 0 && saved.font != static_cast<Font>(~0L) ? saved.font : baseFid);
    if (fontPtr->font.fa.underline && x > xStart) {
        XFillRectangle(display, drawable, gc, xStart, y + fontPtr->underlinePos,
                       static_cast<unsigned>(x - xStart),
                       static_cast<unsigned>(fontPtr->barHeight));
    }
    if (fontPtr->font.fa.overstrike && x > xStart) {
        // The bar sits above the baseline by the descent plus a tenth of the ascent: 4 pixels for
        // a descent of 3 and an ascent of 12.
        int yy = y - (fontPtr->font.fm.descent + fontPtr->font.fm.ascent / 10);
        XFillRectangle(display, drawable, gc, xStart, yy, static_cast<unsigned>(x - xStart),
                       static_cast<unsigned>(fontPtr->barHeight));
    }
}

void ZupDrawCharsInContext(Display *display, Drawable drawable, GC gc, Zu_Font font,
                           const char *source, int numBytes, int rangeStart, int rangeLength, int x,
                           int y) {
    if (rangeStart < 0) rangeStart = 0;
    if (rangeStart > numBytes) rangeStart = numBytes;
    if (rangeLength > numBytes - rangeStart) rangeLength = numBytes - rangeStart;
    Zu_DrawChars(display, drawable, gc, font, source + rangeStart, rangeLength, x, y);
}

extern "C" void ZuDrawAngledChars(Display *display, Drawable drawable, GC gc, Zu_Font font,
                                  const char *source, int numBytes, double x, double y,
                                  double angle) {
    // Text without rotation is drawn directly. Other angles go through bitmaps: the text is drawn
    // upright, its ink is rotated pixel by pixel on the client, and the result is used as a
    // stipple filled with the caller's GC.
    if (angle == 0.0) {
        Zu_DrawChars(display, drawable, gc, font, source, numBytes, static_cast<int>(x),
                     static_cast<int>(y));
        return;
    }
    UnixFont *fontPtr = UnixFontOf(font);
    int bufWidth = 0;
    Zu_MeasureChars(font, source, numBytes, -1, 0, &bufWidth);
    int ascent = fontPtr->font.fm.ascent;
    int bufHeight = ascent + fontPtr->font.fm.descent;
    if (bufWidth <= 0 || bufHeight <= 0) return;  // nothing to show, no empty pixmap
    // X coordinates end at 32767; drawing stops there anyway.
    if (bufWidth > 32767) bufWidth = 32767;
    if (bufHeight > 32767) bufHeight = 32767;

    // The text, upright, into a 1-bit buffer.
    Pixmap buf = Zu_GetPixmap(display, drawable, bufWidth, bufHeight, 1);
    XGCValues values;
    // Keeps copies made with this GC from sending exposure events that nobody asked for.
    values.graphics_exposures = False;
    values.foreground = 0;
    GC bwgc = XCreateGC(display, buf, GCGraphicsExposures | GCForeground, &values);
    XFillRectangle(display, buf, bwgc, 0, 0, static_cast<unsigned>(bufWidth),
                   static_cast<unsigned>(bufHeight));
    values.foreground = 1;
    values.font = fontPtr->font.fid;
    XChangeGC(display, bwgc, GCFont | GCForeground, &values);
    // The baseline lies ascent pixels below the top of the buffer, which is why the rotation code
    // below subtracts ascent from the row number.
    Zu_DrawChars(display, buf, bwgc, font, source, numBytes, 0, ascent);
    XImage *src = XGetImage(display, buf, 0, 0, static_cast<unsigned>(bufWidth),
                            static_cast<unsigned>(bufHeight), 1, ZPixmap);

    // The rotated box: corners relative to the baseline origin.
    double sinA = sin(angle * M_PI / 180.0), cosA = cos(angle * M_PI / 180.0);
    // Turns counter-clockwise on a screen whose y axis points down. At 90 degrees the point 10
    // pixels along the baseline lands at x 0 and y -10, straight above the origin.
    auto rotX = [&](double dx, double dy) { return dx * cosA + dy * sinA; };
    auto rotY = [&](double dx, double dy) { return -dx * sinA + dy * cosA; };
    double cornerX[4] = {0, double(bufWidth), 0, double(bufWidth)};
    double cornerY[4] = {double(-ascent), double(-ascent), double(bufHeight - ascent),
                         double(bufHeight - ascent)};
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i < 4; i++) {
        double rx = rotX(cornerX[i], cornerY[i]), ry = rotY(cornerX[i], cornerY[i]);
        minX = std::min(minX, rx);
        maxX = std::max(maxX, rx);
        minY = std::min(minY, ry);
        maxY = std::max(maxY, ry);
    }
    // The rotated corners can have negative coordinates. Subtracting this origin makes the indices
    // into the new bitmap start at 0; it is added again when the result is placed on the drawable.
    int originX = static_cast<int>(floor(minX)), originY = static_cast<int>(floor(minY));
    int dstWidth = std::min(static_cast<int>(ceil(maxX)) - originX + 1, 32767);
    int dstHeight = std::min(static_cast<int>(ceil(maxY)) - originY + 1, 32767);

    if (src) {
        int bytesPerLine = (dstWidth + 7) / 8;
        // Zeroed memory leaves the pixels without ink unset, and they stay transparent later. Once
        // XCreateImage succeeds the image owns this block and XDestroyImage frees it; the free
        // below covers just the failure case.
        char *data = static_cast<char *>(calloc(static_cast<size_t>(bytesPerLine * dstHeight), 1));
        XImage *dst = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 1,
                                   XYBitmap, 0, data, static_cast<unsigned>(dstWidth),
                                   static_cast<unsigned>(dstHeight), 8, bytesPerLine);
        if (dst) {
            for (int j = 0; j < bufHeight; j++) {
                for (int i = 0; i < bufWidth; i++) {
                    if (XGetPixel(src, i, j) == 0) continue;
                    double dx = i, dy = j - ascent;
                    int di = static_cast<int>(floor(rotX(dx, dy))) - originX;
                    int dj = static_cast<int>(floor(rotY(dx, dy))) - originY;
                    // The box was cut to 32767 in both directions, so points beyond it are skipped
                    // rather than written outside the image.
                    if (di >= 0 && di < dstWidth && dj >= 0 && dj < dstHeight)
                        XPutPixel(dst, di, dj, 1);
                }
            }
            Pixmap bitmap = Zu_GetPixmap(display, drawable, dstWidth, dstHeight, 1);
            XGCValues v;
            // For an image in XYBitmap format X paints one-bits with the foreground and zero-bits
            // with the background, so these values carry the bits over unchanged.
            v.foreground = 1;
            v.background = 0;
            GC bitGC = XCreateGC(display, bitmap, GCForeground | GCBackground, &v);
            XPutImage(display, bitmap, bitGC, dst, 0, 0, 0, 0, static_cast<unsigned>(dstWidth),
                      static_cast<unsigned>(dstHeight));
            XFreeGC(display, bitGC);
            XDestroyImage(dst);

            int dstX = static_cast<int>(floor(x)) + originX;
            int dstY = static_cast<int>(floor(y)) + originY;
            GC cpgc = XCreateGC(display, drawable, 0, nullptr);
            // The mask covers the GC fields up to GCLastBit, so the copy has the caller's colour,
            // function and clipping. Working on a copy leaves the caller's fill style and stipple
            // untouched.
            XCopyGC(display, gc, (1L << (GCLastBit + 1)) - 1, cpgc);
            v.stipple = bitmap;
            v.fill_style = FillStippled;
            // Stipples repeat from their origin. Placing it at the corner of the rectangle lines
            // the bitmap up with the area filled; otherwise the text would appear shifted and
            // wrapped around.
            v.ts_x_origin = dstX;
            v.ts_y_origin = dstY;
            XChangeGC(display, cpgc,
                      GCStipple | GCFillStyle | GCTileStipXOrigin | GCTileStipYOrigin, &v);
            XFillRectangle(display, drawable, cpgc, dstX, dstY, static_cast<unsigned>(dstWidth),
                           static_cast<unsigned>(dstHeight));
            XFreeGC(display, cpgc);
            Zu_FreePixmap(display, bitmap);
        } else {
            free(data);
        }
        XDestroyImage(src);
    }
    XFreeGC(display, bwgc);
    Zu_FreePixmap(display, buf);
}

void ZupFillRectangle(Display *display, Drawable drawable, GC gc, int x, int y, int width,
                      int height) {
    // X takes unsigned sizes, so a negative one would turn into a huge rectangle.
    if (width <= 0 || height <= 0) return;
    XFillRectangle(display, drawable, gc, x, y, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
}

void ZupFillQuadrilateral(Display *display, Drawable drawable, GC gc, const int px[4],
                          const int py[4]) {
    XPoint points[5];
    for (int i = 0; i < 4; i++) {
        points[i].x = static_cast<short>(px[i]);
        points[i].y = static_cast<short>(py[i]);
    }
    points[4] = points[0];
    // The Convex hint promises the server a shape without dents, so callers must pass the corners
    // in order around a convex outline. Polygon filling leaves out pixels on some edges, and the
    // outline drawn next covers them; it needs the first corner again as a fifth point to close.
    XFillPolygon(display, drawable, gc, points, 4, Convex, CoordModeOrigin);
    XDrawLines(display, drawable, gc, points, 5, CoordModeOrigin);
}
