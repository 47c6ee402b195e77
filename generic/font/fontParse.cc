// fontParse.cc -- turning font descriptions into attributes: option lists
// ("-family Courier -size 12"), X logical font descriptions, and the
// "family ?size? ?styles?" list form; attribute queries; point/pixel
// conversions; and the family alias and fallback tables the X half uses.

#include "zuInt.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char *const fontOpt[] = {"-family",    "-size",       "-weight", "-slant",
                               "-underline", "-overstrike", nullptr};
enum { FONT_FAMILY, FONT_SIZE, FONT_WEIGHT, FONT_SLANT, FONT_UNDERLINE, FONT_OVERSTRIKE };

struct StateMap {
    int numKey;
    const char *strKey;
};

const StateMap weightMap[] = {
    {ZU_FW_NORMAL, "normal"}, {ZU_FW_BOLD, "bold"}, {ZU_FW_UNKNOWN, nullptr}};
const StateMap slantMap[] = {
    {ZU_FS_ROMAN, "roman"}, {ZU_FS_ITALIC, "italic"}, {ZU_FS_UNKNOWN, nullptr}};
const StateMap xlfdWeightMap[] = {{ZU_FW_NORMAL, "normal"}, {ZU_FW_NORMAL, "medium"},
                                  {ZU_FW_NORMAL, "book"},   {ZU_FW_NORMAL, "light"},
                                  {ZU_FW_BOLD, "bold"},     {ZU_FW_BOLD, "demi"},
                                  {ZU_FW_BOLD, "demibold"}, {ZU_FW_NORMAL, nullptr}};
const StateMap xlfdSlantMap[] = {
    {ZU_XLFD_ROMAN, "r"}, {ZU_XLFD_ITALIC, "i"}, {ZU_XLFD_OBLIQUE, "o"}, {ZU_XLFD_ROMAN, nullptr}};
const StateMap xlfdSetwidthMap[] = {{ZU_SW_NORMAL, "normal"},
                                    {ZU_SW_CONDENSE, "narrow"},
                                    {ZU_SW_CONDENSE, "semicondensed"},
                                    {ZU_SW_CONDENSE, "condensed"},
                                    {ZU_SW_UNKNOWN, nullptr}};

// FindStateNum --
//   The number of a key in a state map (exact match), or the map's final
//   number; with an interpreter, a miss also leaves the "bad ... value"
//   message naming the option.
int FindStateNum(Tcl_Interp *interp, const char *option, const StateMap *map, const char *key) {
    const StateMap *m;
    for (m = map; m->strKey; m++) {
        if (strcmp(key, m->strKey) == 0) return m->numKey;
    }
    if (interp) {
        std::string choices = map[0].strKey;
        for (const StateMap *k = map + 1; k->strKey; k++) {
            choices += (k[1].strKey == nullptr) ? ", or " : ", ";
            choices += k->strKey;
        }
        ZuError(interp, {"ZU", "LOOKUP", option, key}, "bad %s value \"%s\": must be %s", option,
                key, choices.c_str());
    }
    return m->numKey;
}

// FieldSpecified --
//   An XLFD field counts unless missing or a wildcard.
bool FieldSpecified(const char *field) {
    return field != nullptr && field[0] != '*' && field[0] != '?';
}

const char *fontAliasesTable[][5] = {
    {"Times", "Times New Roman", "New York", nullptr},
    {"Helvetica", "Arial", "Geneva", nullptr},
    {"Courier", "Courier New", nullptr},
    {"mincho", "\xef\xbc\xad\xef\xbc\xb3 \xe6\x98\x8e\xe6\x9c\x9d",
     "\xe6\x9c\xac\xe6\x98\x8e\xe6\x9c\x9d\xe2\x88\x92\xef\xbc\xad", nullptr},
    {"gothic", "\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf",
     "\xe4\xb8\xb8\xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf\xe2\x88\x92\xef\xbc\xad",
     nullptr},
    {"dingbats", "zapfdingbats", "itc zapfdingbats", "zapf dingbats", nullptr},
};

const char *const systemClass[] = {"fixed", "chicago", "osaka", "sistemny", nullptr};
const char *const serifClass[] = {"times",    "palatino",          "mincho",   "song ti",
                                  "ms serif", "simplified arabic", "latinski", nullptr};
const char *const sansClass[] = {"helvetica",          "gothic",  "ms sans serif",
                                 "traditional arabic", "bastion", nullptr};
const char *const monoClass[] = {"courier", "gothic",  "fangsong ti", "simplified arabic fixed",
                                 "monaco",  "pryamoy", nullptr};
const char *const symbolClass[] = {"symbol", "dingbats", "wingdings", nullptr};
const char *const *const fontFallbacks[] = {systemClass, serifClass,  sansClass,
                                            monoClass,   symbolClass, nullptr};
const char *const globalFontClass[] = {"symbol", "lucida sans unicode", "bitstream cyberbit",
                                       "chicago", nullptr};

}  // namespace

// ZuUtfToChar --
//   Decodes one character of UTF-8 between src and end (src < end) into
//   *chPtr and returns its length in bytes. Four-byte forms and surrogate
//   pairs give characters beyond U+FFFF; a byte that starts no valid
//   sequence stands for itself, as Tcl reads it.
int ZuUtfToChar(const char *src, const char *end, int *chPtr) {
    auto u = reinterpret_cast<const unsigned char *>(src);
    long avail = end - src;
    auto cont = [&](int i) { return i < avail && (u[i] & 0xc0) == 0x80; };
    if (u[0] < 0x80) {
        *chPtr = u[0];
        return 1;
    }
    if ((u[0] & 0xe0) == 0xc0 && cont(1)) {
        *chPtr = ((u[0] & 0x1f) << 6) | (u[1] & 0x3f);
        return 2;
    }
    if ((u[0] & 0xf0) == 0xe0 && cont(1) && cont(2)) {
        int ch = ((u[0] & 0x0f) << 12) | ((u[1] & 0x3f) << 6) | (u[2] & 0x3f);
        if (ch >= 0xd800 && ch < 0xdc00 && avail >= 6 && u[3] == 0xed && cont(4) && cont(5)) {
            int lo = ((u[3] & 0x0f) << 12) | ((u[4] & 0x3f) << 6) | (u[5] & 0x3f);
            if (lo >= 0xdc00 && lo < 0xe000) {
                *chPtr = 0x10000 + ((ch - 0xd800) << 10) + (lo - 0xdc00);
                return 6;
            }
        }
        *chPtr = ch;
        return 3;
    }
    if ((u[0] & 0xf8) == 0xf0 && cont(1) && cont(2) && cont(3)) {
        *chPtr =
            ((u[0] & 0x07) << 18) | ((u[1] & 0x3f) << 12) | ((u[2] & 0x3f) << 6) | (u[3] & 0x3f);
        return 4;
    }
    *chPtr = u[0];
    return 1;
}

// ZuCharToUtf --
//   One character in the shortest UTF-8 (at most four bytes) (NUL as Tcl writes it, C0 80, so
//   that strings stay terminated); what is not a character becomes U+FFFD.
int ZuCharToUtf(int ch, char *buf) {
    auto *u = reinterpret_cast<unsigned char *>(buf);
    if (ch < 0 || ch > 0x10ffff || (ch >= 0xd800 && ch < 0xe000)) ch = 0xfffd;
    if (ch == 0) {
        u[0] = 0xc0;
        u[1] = 0x80;
        return 2;
    }
    if (ch < 0x80) {
        u[0] = static_cast<unsigned char>(ch);
        return 1;
    }
    if (ch < 0x800) {
        u[0] = static_cast<unsigned char>(0xc0 | (ch >> 6));
        u[1] = static_cast<unsigned char>(0x80 | (ch & 0x3f));
        return 2;
    }
    if (ch < 0x10000) {
        u[0] = static_cast<unsigned char>(0xe0 | (ch >> 12));
        u[1] = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3f));
        u[2] = static_cast<unsigned char>(0x80 | (ch & 0x3f));
        return 3;
    }
    u[0] = static_cast<unsigned char>(0xf0 | (ch >> 18));
    u[1] = static_cast<unsigned char>(0x80 | ((ch >> 12) & 0x3f));
    u[2] = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3f));
    u[3] = static_cast<unsigned char>(0x80 | (ch & 0x3f));
    return 4;
}

namespace {

// BitCount16 --
//   The set bits of a 16-bit mask, without a library call on processors
//   that have no instruction for it.
inline int BitCount16(unsigned x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0f0fu;
    return static_cast<int>((x + (x >> 8)) & 0x1fu);
}

}  // namespace

// ZuCountSimpleUtf8 --
//   Counts the characters of the longest prefix of s made of ASCII and
//   well-formed two-byte sequences (leads C2 to DF), where every reader of
//   UTF-8 agrees, and stores the prefix's length in bytes. Eight bytes at a
//   time: a word is taken whole when each continuation byte follows a
//   lead, and counts its bytes that are no continuation.
int ZuCountSimpleUtf8(const char *s, int numBytes, int *bytesPtr) {
    auto u = reinterpret_cast<const unsigned char *>(s);
    int i = 0, n = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t high = 0x8080808080808080ULL;
    constexpr uint64_t leadBits = 0x1e1e1e1e1e1e1e1eULL, toHigh = 0x7e7e7e7e7e7e7e7eULL;
    bool carry = false;  // the last byte of the previous word was a lead
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has SSE2 (every x86-64):
    // one bit per byte for continuations, leads and longer forms.
    const __m128i top2 = _mm_set1_epi8(static_cast<char>(0xc0));
    const __m128i top3 = _mm_set1_epi8(static_cast<char>(0xe0));
    const __m128i contForm = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i c1 = _mm_set1_epi8(static_cast<char>(0xc1));
    while (i + 16 <= numBytes) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
        unsigned hi = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (hi == 0 && !carry) {
            i += 16;
            n += 16;
            continue;
        }
        unsigned cont = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top2), contForm)));
        unsigned lead =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, top3), top2)));
        unsigned overlong = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, top2), _mm_cmpeq_epi8(v, c1))));
        unsigned longer = hi & ~(cont | lead);
        unsigned expected = ((lead << 1) | (carry ? 1u : 0u)) & 0xffffu;
        if (longer != 0 || overlong != 0 || cont != expected) break;
        carry = (lead & 0x8000u) != 0;
        n += 16 - BitCount16(cont);
        i += 16;
    }
#endif
    while (i + 8 <= numBytes) {
        uint64_t w;
        memcpy(&w, u + i, sizeof w);
        uint64_t hi = w & high;
        if (hi == 0 && !carry) {
            i += 8;
            n += 8;
            continue;
        }
        uint64_t bit6 = (w << 1) & high, bit5 = (w << 2) & high;
        uint64_t cont = hi & ~bit6, lead = hi & bit6 & ~bit5, longer = hi & bit6 & bit5;
        uint64_t notOverlong = ((w & leadBits) + toHigh) & high;  // C0 and C1 are not leads here
        uint64_t expected = (lead << 8) | (carry ? 0x80 : 0);
        if (longer != 0 || (lead & ~notOverlong) != 0 || cont != expected) break;
        carry = (lead >> 63) != 0;
        // One bit per continuation byte, summed by a multiply.
        n += 8 - static_cast<int>(((cont >> 7) * 0x0101010101010101ULL) >> 56);
        i += 8;
    }
    if (carry) {
        // The last lead's continuation is counted again below.
        i--;
        n--;
    }
#endif
    while (i < numBytes) {
        if (u[i] < 0x80) {
            i++;
        } else if (u[i] >= 0xc2 && u[i] <= 0xdf && i + 1 < numBytes && (u[i + 1] & 0xc0) == 0x80) {
            i += 2;
        } else {
            break;
        }
        n++;
    }
    *bytesPtr = i;
    return n;
}

const char *const *ZuFontGetAliasList(const char *family) {
    for (auto &list : fontAliasesTable) {
        for (int j = 0; list[j]; j++) {
            if (strcasecmp(family, list[j]) == 0) return list;
        }
    }
    return nullptr;
}

const char *const *const *ZuFontGetFallbacks() { return fontFallbacks; }
const char *const *ZuFontGetGlobalClass() { return globalFontClass; }
const char *const *ZuFontGetSymbolClass() { return symbolClass; }

// ZuFontGetPixels --
//   A size in the signed convention (points > 0, pixels < 0) as pixels on
//   the window's screen, from the screen's current physical width.
int ZuFontGetPixels(Zu_Window zuwin, int size) {
    if (size < 0) return size == INT_MIN ? INT_MAX : -size;
    Screen *screen = Zu_Screen(zuwin);
    double mm = WidthMMOfScreen(screen);
    if (mm <= 0) mm = WidthOfScreen(screen) * 25.4 / 72.0;
    double d = size * 25.4 / 72.0 * WidthOfScreen(screen) / mm + 0.5;
    return d >= INT_MAX ? INT_MAX : static_cast<int>(d);
}

// ZuFontGetPoints --
//   A size in the signed convention as points on the window's screen.
int ZuFontGetPoints(Zu_Window zuwin, int size) {
    if (size >= 0) return size;
    Screen *screen = Zu_Screen(zuwin);
    double mm = WidthMMOfScreen(screen);
    if (mm <= 0) mm = WidthOfScreen(screen) * 25.4 / 72.0;
    double d = -static_cast<double>(size) * 72.0 / 25.4 * mm / WidthOfScreen(screen) + 0.5;
    return d >= INT_MAX ? INT_MAX : static_cast<int>(d);
}

// ZuFontParseXLFD --
//   Parses an X logical font description into attributes (and the XLFD
//   extras when xaPtr is given). Returns TCL_ERROR when the string is not
//   an XLFD; sets no message.
int ZuFontParseXLFD(const char *string, ZuFontAttributes *faPtr, ZuXLFDAttributes *xaPtr) {
    enum {
        XLFD_FOUNDRY,
        XLFD_FAMILY,
        XLFD_WEIGHT,
        XLFD_SLANT,
        XLFD_SETWIDTH,
        XLFD_ADD_STYLE,
        XLFD_PIXEL_SIZE,
        XLFD_POINT_SIZE,
        XLFD_RESOLUTION_X,
        XLFD_RESOLUTION_Y,
        XLFD_SPACING,
        XLFD_AVERAGE_WIDTH,
        XLFD_CHARSET,
        XLFD_NUMFIELDS
    };
    ZuXLFDAttributes xa;
    if (xaPtr == nullptr) xaPtr = &xa;
    *faPtr = ZuFontAttributes{};
    *xaPtr = ZuXLFDAttributes{};

    const char *src = string;
    if (*src == '-') src++;
    std::string copy(src);
    char *field[XLFD_NUMFIELDS + 2] = {};
    field[0] = copy.data();
    int i = 0;
    for (char *p = copy.data(); *p; p++) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
        if (*p == '-') {
            i++;
            if (i == XLFD_NUMFIELDS) continue;  // the charset keeps its dash
            *p = '\0';
            field[i] = p + 1;
            if (i > XLFD_NUMFIELDS) break;
        }
    }

    // A pixel size where the add-style belongs: shift it into place.
    if (i > XLFD_ADD_STYLE && FieldSpecified(field[XLFD_ADD_STYLE]) &&
        strtol(field[XLFD_ADD_STYLE], nullptr, 10) != 0) {
        for (int j = XLFD_NUMFIELDS - 1; j >= XLFD_ADD_STYLE; j--) field[j + 1] = field[j];
        field[XLFD_ADD_STYLE] = nullptr;
        i++;
    }
    if (i < XLFD_FAMILY) return TCL_ERROR;

    if (FieldSpecified(field[XLFD_FOUNDRY])) xaPtr->foundry = Zu_GetUid(field[XLFD_FOUNDRY]);
    if (FieldSpecified(field[XLFD_FAMILY])) faPtr->family = Zu_GetUid(field[XLFD_FAMILY]);
    if (FieldSpecified(field[XLFD_WEIGHT])) {
        faPtr->weight = FindStateNum(nullptr, nullptr, xlfdWeightMap, field[XLFD_WEIGHT]);
    }
    if (FieldSpecified(field[XLFD_SLANT])) {
        xaPtr->slant = FindStateNum(nullptr, nullptr, xlfdSlantMap, field[XLFD_SLANT]);
        faPtr->slant = xaPtr->slant == ZU_XLFD_ROMAN ? ZU_FS_ROMAN : ZU_FS_ITALIC;
    }
    if (FieldSpecified(field[XLFD_SETWIDTH])) {
        xaPtr->setwidth = FindStateNum(nullptr, nullptr, xlfdSetwidthMap, field[XLFD_SETWIDTH]);
    }

    faPtr->size = 12;
    if (FieldSpecified(field[XLFD_POINT_SIZE])) {
        if (field[XLFD_POINT_SIZE][0] == '[') {
            faPtr->size =
                static_cast<int>(strtol(field[XLFD_POINT_SIZE] + 1, nullptr, 10) % 10000000);
        } else if (Tcl_GetInt(nullptr, field[XLFD_POINT_SIZE], &faPtr->size) == TCL_OK) {
            faPtr->size /= 10;
        } else {
            return TCL_ERROR;
        }
    }
    if (FieldSpecified(field[XLFD_PIXEL_SIZE])) {
        if (field[XLFD_PIXEL_SIZE][0] == '[') {
            faPtr->size =
                static_cast<int>(strtol(field[XLFD_PIXEL_SIZE] + 1, nullptr, 10) % 10000000);
        } else if (Tcl_GetInt(nullptr, field[XLFD_PIXEL_SIZE], &faPtr->size) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    // Sizes beyond any real font are cut so that negating stays defined.
    if (faPtr->size > 1000000) faPtr->size = 1000000;
    if (faPtr->size < -1000000) faPtr->size = -1000000;
    faPtr->size = -faPtr->size;

    xaPtr->charset =
        Zu_GetUid(FieldSpecified(field[XLFD_CHARSET]) ? field[XLFD_CHARSET] : "iso8859-1");
    return TCL_OK;
}

// ZuConfigFontAttributes --
//   Applies "-option value" pairs to the attributes. Option names must be
//   given in full. interp may be null.
int ZuConfigFontAttributes(Tcl_Interp *interp, Zu_Window, int objc, Tcl_Obj *const objv[],
                           ZuFontAttributes *faPtr) {
    for (int i = 0; i < objc; i += 2) {
        Tcl_Obj *optionPtr = objv[i];
        int index;
        if (Tcl_GetIndexFromObj(interp, optionPtr, fontOpt, "option", TCL_EXACT, &index) !=
            TCL_OK) {
            return TCL_ERROR;
        }
        if (i + 1 >= objc) {
            return ZuError(interp, {"ZU", "FONT", "NO_ATTRIBUTE"},
                           "value for \"%s\" option missing", Tcl_GetString(optionPtr));
        }
        Tcl_Obj *valuePtr = objv[i + 1];
        int n;
        switch (index) {
        case FONT_FAMILY: faPtr->family = Zu_GetUid(Tcl_GetString(valuePtr)); break;
        case FONT_SIZE:
            if (Tcl_GetIntFromObj(interp, valuePtr, &n) != TCL_OK) return TCL_ERROR;
            faPtr->size = n;
            break;
        case FONT_WEIGHT:
            n = FindStateNum(interp, Tcl_GetString(optionPtr), weightMap, Tcl_GetString(valuePtr));
            if (n == ZU_FW_UNKNOWN) return TCL_ERROR;
            faPtr->weight = n;
            break;
        case FONT_SLANT:
            n = FindStateNum(interp, Tcl_GetString(optionPtr), slantMap, Tcl_GetString(valuePtr));
            if (n == ZU_FS_UNKNOWN) return TCL_ERROR;
            faPtr->slant = n;
            break;
        case FONT_UNDERLINE:
            if (Tcl_GetBooleanFromObj(interp, valuePtr, &n) != TCL_OK) return TCL_ERROR;
            faPtr->underline = n;
            break;
        case FONT_OVERSTRIKE:
            if (Tcl_GetBooleanFromObj(interp, valuePtr, &n) != TCL_OK) return TCL_ERROR;
            faPtr->overstrike = n;
            break;
        }
    }
    return TCL_OK;
}

// ZuGetFontAttributesObj --
//   All six attributes as an option/value list, or the value of one
//   option. Returns null with an error for an unknown option.
Tcl_Obj *ZuGetFontAttributesObj(Tcl_Interp *interp, const ZuFontAttributes *faPtr,
                                Tcl_Obj *optionPtr) {
    int start = 0, end = FONT_OVERSTRIKE;
    if (optionPtr) {
        if (Tcl_GetIndexFromObj(interp, optionPtr, fontOpt, "option", TCL_EXACT, &start) !=
            TCL_OK) {
            return nullptr;
        }
        end = start;
    }
    Tcl_Obj *listPtr = Tcl_NewListObj(0, nullptr);
    Tcl_Obj *valuePtr = nullptr;
    for (int i = start; i <= end; i++) {
        switch (i) {
        case FONT_FAMILY:
            valuePtr = Tcl_NewStringObj(faPtr->family ? faPtr->family : "", -1);
            break;
        case FONT_SIZE: valuePtr = Tcl_NewIntObj(faPtr->size); break;
        case FONT_WEIGHT:
            valuePtr = Tcl_NewStringObj(faPtr->weight == ZU_FW_BOLD ? "bold" : "normal", -1);
            break;
        case FONT_SLANT:
            valuePtr = Tcl_NewStringObj(faPtr->slant == ZU_FS_ITALIC ? "italic" : "roman", -1);
            break;
        case FONT_UNDERLINE: valuePtr = Tcl_NewBooleanObj(faPtr->underline); break;
        case FONT_OVERSTRIKE: valuePtr = Tcl_NewBooleanObj(faPtr->overstrike); break;
        }
        if (optionPtr) {
            Tcl_DecrRefCount(listPtr);
            return valuePtr;
        }
        Tcl_ListObjAppendElement(nullptr, listPtr, Tcl_NewStringObj(fontOpt[i], -1));
        Tcl_ListObjAppendElement(nullptr, listPtr, valuePtr);
    }
    return listPtr;
}

namespace {

// ParseFontNameObj --
//   Parses any font description that is not a named font: an option list,
//   an XLFD, or "family ?size? ?style ...?".
int ParseFontNameObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                     ZuFontAttributes *faPtr) {
    *faPtr = ZuFontAttributes{};
    const char *string = Tcl_GetString(objPtr);
    int objc;
    Tcl_Obj **objv;
    bool xlfd = string[0] == '*';
    if (string[0] == '-') {
        const char *dash = strchr(string + 1, '-');
        if (string[1] == '*' || (dash && !isspace(static_cast<unsigned char>(dash[-1])))) {
            xlfd = true;
        } else {
            if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return TCL_ERROR;
            return ZuConfigFontAttributes(interp, zuwin, objc, objv, faPtr);
        }
    }
    if (xlfd) {
        if (ZuFontParseXLFD(string, faPtr, nullptr) == TCL_OK) return TCL_OK;
        // Perhaps options with a hyphenated family name.
        *faPtr = ZuFontAttributes{};
        if (Tcl_ListObjGetElements(nullptr, objPtr, &objc, &objv) == TCL_OK &&
            ZuConfigFontAttributes(nullptr, zuwin, objc, objv, faPtr) == TCL_OK) {
            return TCL_OK;
        }
        *faPtr = ZuFontAttributes{};
    }

    // "family ?size? ?styles?"
    if (Tcl_ListObjGetElements(nullptr, objPtr, &objc, &objv) != TCL_OK || objc < 1) {
        return ZuError(interp, {"ZU", "LOOKUP", "FONT", string}, "font \"%s\" doesn't exist",
                       string);
    }
    faPtr->family = Zu_GetUid(Tcl_GetString(objv[0]));
    if (objc > 1) {
        int size;
        if (Tcl_GetIntFromObj(interp, objv[1], &size) != TCL_OK) return TCL_ERROR;
        faPtr->size = size;
    }
    int n = 0;
    Tcl_Obj **words = nullptr;
    if (objc == 3) {
        if (Tcl_ListObjGetElements(interp, objv[2], &n, &words) != TCL_OK) return TCL_ERROR;
    } else if (objc > 3) {
        n = objc - 2;
        words = objv + 2;
    }
    for (int j = 0; j < n; j++) {
        const char *word = Tcl_GetString(words[j]);
        int v;
        if ((v = FindStateNum(nullptr, nullptr, weightMap, word)) != ZU_FW_UNKNOWN) {
            faPtr->weight = v;
        } else if ((v = FindStateNum(nullptr, nullptr, slantMap, word)) != ZU_FS_UNKNOWN) {
            faPtr->slant = v;
        } else if (strcmp(word, "underline") == 0) {
            faPtr->underline = 1;
        } else if (strcmp(word, "overstrike") == 0) {
            faPtr->overstrike = 1;
        } else {
            return ZuError(interp, {"ZU", "LOOKUP", "FONT_STYLE", word},
                           "unknown font style \"%s\"", word);
        }
    }
    return TCL_OK;
}

}  // namespace

// ZuParseFontDescription --
//   Parses a description that names no named font into attributes.
int ZuParseFontDescription(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *descPtr,
                           ZuFontAttributes *faPtr) {
    // Parse a private copy: splitting the caller's value as a list would
    // take away its font representation.
    Tcl_Obj *objPtr = Tcl_NewStringObj(Tcl_GetString(descPtr), -1);
    Tcl_IncrRefCount(objPtr);
    int code = ParseFontNameObj(interp, zuwin, objPtr, faPtr);
    Tcl_DecrRefCount(objPtr);
    return code;
}
