// font.cc -- the pure parts of the font system: XLFD parsing, candidate
// ranking, scaled-name synthesis, charset aliases, UTF-8 decoding and the
// family tables.

#include "unit.h"

namespace {

// The ok field is a truth value, 1 for success, and not a Tcl completion code, where success is 0.
struct Parsed {
    int ok;
    ZuFontAttributes fa;
    ZuXLFDAttributes xa;
};

Parsed Parse(const char *name) {
    // Zeroed before parsing, so a field the parser leaves alone reads as zero or null and not as
    // stack garbage.
    Parsed p{};
    p.ok = ZuFontParseXLFD(name, &p.fa, &p.xa) == TCL_OK;
    return p;
}

// The request that the ranking tests start from. Names go through Zu_GetUid, which makes equal
// strings share one pointer, and the negative size means 12 pixels. Fields not set here stay zero.
ZuRankedAttributes Want() {
    ZuRankedAttributes a{};
    a.fa.family = Zu_GetUid("helvetica");
    a.fa.size = -12;
    a.xa.foundry = Zu_GetUid("adobe");
    a.xa.charset = Zu_GetUid("iso8859-1");
    return a;
}

}  // namespace

TEST(FontXLFD, ParsesTheFieldsOfAFullName) {
    Parsed p = Parse("-Adobe-Helvetica-Bold-O-Normal--14-140-75-75-P-82-ISO8859-1");
    ASSERT_TRUE(p.ok);
    EXPECT_STREQ(p.xa.foundry, "adobe");
    EXPECT_STREQ(p.fa.family, "helvetica");
    EXPECT_EQ(p.fa.weight, ZU_FW_BOLD);
    EXPECT_EQ(p.fa.slant, ZU_FS_ITALIC);
    // The two slants differ in detail: the general attributes know only italic, while the XLFD
    // attributes keep oblique apart from it.
    EXPECT_EQ(p.xa.slant, ZU_XLFD_OBLIQUE);
    EXPECT_EQ(p.xa.setwidth, ZU_SW_NORMAL);
    EXPECT_EQ(p.fa.size, -14);
    EXPECT_STREQ(p.xa.charset, "iso8859-1");
    // A pointer comparison, not a text one: the parsed family has to be the shared uid, or code
    // that compares names by address would miss it.
    EXPECT_EQ(p.fa.family, Zu_GetUid("helvetica"));
}

TEST(FontXLFD, WildcardsAndMissingFieldsTakeDefaults) {
    // The name stops after the pixel size. A "*" foundry is stored as null, while the charset that
    // was never reached falls back to iso8859-1.
    Parsed p = Parse("-*-helvetica-bold-r-normal--12-*");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.xa.foundry, nullptr);
    EXPECT_STREQ(p.fa.family, "helvetica");
    EXPECT_EQ(p.fa.weight, ZU_FW_BOLD);
    EXPECT_EQ(p.fa.size, -12);
    EXPECT_STREQ(p.xa.charset, "iso8859-1");

    Parsed q = Parse("*-times");
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.fa.size, -12);  // no size: 12, taken as pixels
    EXPECT_STREQ(q.fa.family, "times");
}

TEST(FontXLFD, RepairsAPixelSizeInTheAddStyleField) {
    // Counting fields gives foundry adobe, family times, weight medium, slant r, set width *, and
    // then 12 where the additional style belongs. A number in that place is taken as the pixel
    // size that was meant to follow it.
    Parsed p = Parse("-adobe-times-medium-r-*-12-*-*");
    ASSERT_TRUE(p.ok);
    EXPECT_STREQ(p.fa.family, "times");
    EXPECT_EQ(p.fa.weight, ZU_FW_NORMAL);
    EXPECT_EQ(p.fa.size, -12);
}

TEST(FontXLFD, SizesInPointsAndMatrixForms) {
    // The pixel field is a wildcard here, so the point field decides. It is in tenths, so 140
    // becomes 14, stored as -14.
    EXPECT_EQ(Parse("-*-times-*-*-*-*-*-140-*-*-*-*-*-*").fa.size, -14);
    // A matrix in the pixel field supplies its first number as the size. The next two names show
    // that a word in either size field fails the whole parse instead of falling back to a default.
    EXPECT_EQ(Parse("-*-times-*-*-*-*-[17 0 0 17]-*-*-*-*-*-*-*").fa.size, -17);
    EXPECT_FALSE(Parse("-*-times-*-*-*-*-big-*-*-*-*-*-*-*").ok);
    EXPECT_FALSE(Parse("-*-times-*-*-*-*-*-tall-*-*-*-*-*-*").ok);
    EXPECT_FALSE(Parse("nodash").ok);
}

TEST(FontXLFD, WeightSlantAndSetwidthWords) {
    // Words are reduced to a few classes: demibold counts as bold, light as normal, and narrow and
    // condensed are one set width. In the last row no word is recognised; weight and slant then
    // fall back to normal and roman, but the set width becomes unknown.
    struct {
        const char *name;
        int weight, slant, xslant, setwidth;
    } cases[] = {
        {"-*-x-demibold-i-condensed--*", ZU_FW_BOLD, ZU_FS_ITALIC, ZU_XLFD_ITALIC, ZU_SW_CONDENSE},
        {"-*-x-light-r-narrow--*", ZU_FW_NORMAL, ZU_FS_ROMAN, ZU_XLFD_ROMAN, ZU_SW_CONDENSE},
        {"-*-x-black-q-wide--*", ZU_FW_NORMAL, ZU_FS_ROMAN, ZU_XLFD_ROMAN, ZU_SW_UNKNOWN},
    };
    for (auto &c : cases) {
        Parsed p = Parse(c.name);
        ASSERT_TRUE(p.ok) << c.name;
        EXPECT_EQ(p.fa.weight, c.weight) << c.name;
        EXPECT_EQ(p.fa.slant, c.slant) << c.name;
        EXPECT_EQ(p.xa.slant, c.xslant) << c.name;
        EXPECT_EQ(p.xa.setwidth, c.setwidth) << c.name;
    }
}

TEST(FontXLFD, TheCharsetKeepsItsDash) {
    Parsed p = Parse("-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1");
    ASSERT_TRUE(p.ok);
    EXPECT_STREQ(p.xa.charset, "iso10646-1");
    Parsed q = Parse("-x-y-medium-r-normal--13-120-75-75-c-70-a-b-c-d");
    ASSERT_TRUE(q.ok);
    // The charset is cut after its second part, so whatever follows "a-b" is dropped.
    EXPECT_STREQ(q.xa.charset, "a-b");
}

TEST(FontRank, PenaltiesFollowTheTable) {
    ZuRankedAttributes want = Want();
    ZuRankedAttributes got = want;
    EXPECT_EQ(ZuRankFontAttributes(&want, &got), 0u);

    // Each row changes one attribute of a perfect match and gives its cost. A size costs 150 per
    // pixel of difference, plus 600 if the candidate is larger or 150 if it is smaller: against
    // 12, size 14 costs 900 and size 10 costs 450. Size 0, a scalable font, costs a flat 10.
    struct {
        void (*change)(ZuRankedAttributes &);
        unsigned penalty;
    } cases[] = {
        {[](ZuRankedAttributes &a) { a.xa.foundry = Zu_GetUid("b&h"); }, 4500},
        {[](ZuRankedAttributes &a) { a.fa.family = Zu_GetUid("times"); }, 9000},
        {[](ZuRankedAttributes &a) { a.fa.weight = ZU_FW_BOLD; }, 90},
        {[](ZuRankedAttributes &a) { a.fa.slant = ZU_FS_ITALIC; }, 60},
        {[](ZuRankedAttributes &a) { a.xa.slant = ZU_XLFD_OBLIQUE; }, 10},
        {[](ZuRankedAttributes &a) { a.xa.setwidth = ZU_SW_CONDENSE; }, 1000},
        {[](ZuRankedAttributes &a) { a.fa.size = 0; }, 10},
        {[](ZuRankedAttributes &a) { a.fa.size = -14; }, 600 + 2 * 150},
        {[](ZuRankedAttributes &a) { a.fa.size = -10; }, 150 + 2 * 150},
        {[](ZuRankedAttributes &a) { a.xa.charset = Zu_GetUid("iso8859-1x"); },
         65000 + 30000 + 3 * 20000},
        {[](ZuRankedAttributes &a) { a.xa.charset = Zu_GetUid("jisx0208.1983-0"); }, 65000 + 20000},
        {[](ZuRankedAttributes &a) { a.xa.charset = Zu_GetUid("jisx0212.1990-0"); }, 65000 + 40000},
    };
    for (auto &c : cases) {
        // Copied afresh from want, so that the changes do not add up from row to row.
        ZuRankedAttributes g = want;
        c.change(g);
        EXPECT_EQ(ZuRankFontAttributes(&want, &g), c.penalty);
    }
    // Two charsets of one encoding differ only by the base charset penalty.
    ZuRankedAttributes w2 = want, g2 = want;
    w2.xa.charset = Zu_GetUid("jisx0208.1983-0");
    g2.xa.charset = Zu_GetUid("jisx0208.1990-0");
    EXPECT_EQ(ZuRankFontAttributes(&w2, &g2), 65000u);
}

TEST(FontRank, ABitmappedSizeBeatsScalingOnlyWhenCloseEnough) {
    ZuRankedAttributes want = Want(), exact = want, scalable = want, near = want;
    scalable.fa.size = 0;
    // One pixel too small costs 150 + 1 * 150 = 300, more than the 10 for scaling, so the scalable
    // font wins. An exact bitmap costs 0 and beats it.
    near.fa.size = -11;
    EXPECT_LT(ZuRankFontAttributes(&want, &exact), ZuRankFontAttributes(&want, &scalable));
    EXPECT_GT(ZuRankFontAttributes(&want, &near), ZuRankFontAttributes(&want, &scalable));
}

TEST(FontScaledName, FillsThePixelSizeAndKeepsTheCharset) {
    // Only the pixel field receives the number. The fields between it and the charset become
    // wildcards, since their old zeros would describe the unscaled font; the empty style field is
    // kept.
    EXPECT_EQ(ZuScaledFontName("-adobe-helvetica-medium-r-normal--0-0-0-0-p-0-iso8859-1", 17),
              "-adobe-helvetica-medium-r-normal--17-*-*-*-*-*-iso8859-1");
    // A name with too few fields to hold a pixel size yields an empty string.
    EXPECT_EQ(ZuScaledFontName("-a-b-c", 12), "");
}

TEST(FontEncoding, CharsetsMapToTclEncodings) {
    EXPECT_STREQ(ZuGetEncodingAlias("iso10646-1"), "unicode");
    EXPECT_STREQ(ZuGetEncodingAlias("jisx0208.1983-0"), "jis0208");
    EXPECT_STREQ(ZuGetEncodingAlias("adobe-dingbats"), "dingbats");
    EXPECT_STREQ(ZuGetEncodingAlias("cns11643.1992-2"), "cns11643-2");
    // A charset with no alias comes back under its own name.
    EXPECT_STREQ(ZuGetEncodingAlias("iso8859-2"), "iso8859-2");
}

TEST(FontUtf, DecodesEveryLengthAndBadBytes) {
    // The six-byte row is a surrogate pair with each half encoded in three bytes: D83D and DE00
    // combine to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A bad or cut-off sequence yields its
    // first byte as the character and a length of 1, so a caller always moves forward.
    struct {
        const char *s;
        int len, ch;
    } cases[] = {
        {"a", 1, 'a'},
        {"\xc3\xa9", 2, 0xe9},
        {"\xe4\xb8\xad", 3, 0x4e2d},
        {"\xf0\x9f\x98\x80", 4, 0x1f600},
        {"\xed\xa0\xbd\xed\xb8\x80", 6, 0x1f600},
        {"\xff", 1, 0xff},
        {"\xe4\xb8", 1, 0xe4},
    };
    for (auto &c : cases) {
        // No row expects -1, so a call that fails to write the character is noticed.
        int ch = -1;
        int n = ZuUtfToChar(c.s, c.s + strlen(c.s), &ch);
        EXPECT_EQ(n, c.len) << c.s;
        EXPECT_EQ(ch, c.ch) << c.s;
    }
}

TEST(FontTables, AliasesAndClasses) {
    // The lookup ignores case: the capitals still find the list that holds Helvetica.
    const char *const *aliases = ZuFontGetAliasList("ARIAL");
    ASSERT_NE(aliases, nullptr);
    EXPECT_STREQ(aliases[0], "Helvetica");
    EXPECT_EQ(ZuFontGetAliasList("nosuch"), nullptr);
    EXPECT_STREQ(ZuFontGetSymbolClass()[1], "dingbats");
    EXPECT_STREQ(ZuFontGetGlobalClass()[1], "lucida sans unicode");
    EXPECT_STREQ(ZuFontGetFallbacks()[3][0], "courier");
}

namespace {

// The count ZuCountSimpleUtf8 must agree with: one byte or one two-byte
// sequence (lead C2..DF) at a time, stopping at anything else.
int ReferenceSimpleCount(const std::string &s, int *bytesPtr) {
    // Read as unsigned, because plain char may be signed and bytes from 0x80 up would then compare
    // as negative.
    auto u = reinterpret_cast<const unsigned char *>(s.data());
    int n = static_cast<int>(s.size()), i = 0, count = 0;
    while (i < n) {
        if (u[i] < 0x80) {
            // Leads C0 and C1 are left out because they could only encode overlong forms. The test
            // i + 1 < n comes before the read of the next byte, so a lead at the very end stops
            // the count.
            i++;
        } else if (u[i] >= 0xc2 && u[i] <= 0xdf && i + 1 < n && (u[i + 1] & 0xc0) == 0x80) {
            i += 2;
        } else {
            break;
        }
        count++;
    }
    *bytesPtr = i;
    return count;
}

}  // namespace

TEST(FontUtf8, SimpleCountAgreesWithTheBytewiseCountAtEveryAlignment) {
    // Pieces placed at every offset around the eight-byte words: a lead
    // that ends a word, overlong leads, three- and four-byte forms, lone
    // and missing continuations.
    const std::vector<std::string> pieces = {"a",
                                             "\xc3\xa9",
                                             "\xdf\xbf",
                                             "\xc2\x80",
                                             "\xc0\x80",
                                             "\xc1\xbf",
                                             "\xe4\xb8\x96",
                                             "\xf0\x9f\x98\x80",
                                             "\x80",
                                             "\xc3",
                                             "\xc3"
                                             "a",
                                             "bcdefgh"};
    for (const std::string &piece : pieces) {
        // Twenty offsets cover more than two whole words, so each piece starts at every position
        // within a word and also crosses from one word to the next.
        for (int before = 0; before < 20; before++) {
            for (const char *filler : {"x", "\xc3\xa8"}) {
                std::string s;
                while (static_cast<int>(s.size()) < before) s += filler;
                s += piece;
                // The piece is followed by a plain letter, so a lone C3 lacks its continuation and
                // must stop the count even though more text follows. With five x's before a
                // three-byte piece, both functions report 5 characters and 5 bytes.
                s += "tail\xc3\xa0 and more text";
                int bytes, refBytes;
                int count = ZuCountSimpleUtf8(s.data(), static_cast<int>(s.size()), &bytes);
                int refCount = ReferenceSimpleCount(s, &refBytes);
                EXPECT_EQ(count, refCount) << "piece " << piece << " after " << before;
                // Equal counts are not enough: characters may take one or two bytes, so the
                // stopping place is compared as well.
                EXPECT_EQ(bytes, refBytes) << "piece " << piece << " after " << before;
            }
        }
    }
}
