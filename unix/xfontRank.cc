// xfontRank.cc -- choosing among X font names: the penalty ranking of a
// candidate's attributes against the wanted ones, the charset-to-encoding
// aliases, and the synthesis of a scaled name from a scalable font's XLFD.
// Nothing here talks to the server.

#include "zuInt.h"

namespace {

// Charset patterns and the Tcl encoding each stands for; first match wins.
const char *const encodingAliases[][2] = {
    {"gb2312-raw", "gb2312*"},     {"big5", "big5*"},
    {"cns11643-1", "cns11643*-1"}, {"cns11643-1", "cns11643*.1-0"},
    {"cns11643-2", "cns11643*-2"}, {"cns11643-2", "cns11643*.2-0"},
    {"jis0201", "jisx0201*"},      {"jis0201", "jisx0202*"},
    {"jis0208", "jisc6226*"},      {"jis0208", "jisx0208*"},
    {"jis0212", "jisx0212*"},      {"tis620", "tis620*"},
    {"ksc5601", "ksc5601*"},       {"dingbats", "*dingbats"},
    {"unicode", "iso10646-1"},
};

// Encodings preferred when the wanted charset is not available.
const char *const encodingList[] = {"iso8859-1", "jis0208", "jis0212"};

}  // namespace

// ZuGetEncodingAlias --
//   The Tcl encoding name for an XLFD charset.
const char *ZuGetEncodingAlias(const char *charset) {
    for (auto &alias : encodingAliases) {
        if (Tcl_StringMatch(charset, alias[1])) return alias[0];
    }
    return charset;
}

// ZuRankFontAttributes --
//   The penalty of using a font with the attributes got when want was
//   asked for; lower is better, 0 a perfect match.
unsigned ZuRankFontAttributes(const ZuRankedAttributes *wantPtr, const ZuRankedAttributes *gotPtr) {
    unsigned penalty = 0;
    if (wantPtr->xa.foundry != gotPtr->xa.foundry) penalty += 4500;
    if (wantPtr->fa.family != gotPtr->fa.family) penalty += 9000;
    if (wantPtr->fa.weight != gotPtr->fa.weight) penalty += 90;
    if (wantPtr->fa.slant != gotPtr->fa.slant) penalty += 60;
    if (wantPtr->xa.slant != gotPtr->xa.slant) penalty += 10;
    if (wantPtr->xa.setwidth != gotPtr->xa.setwidth) penalty += 1000;

    if (gotPtr->fa.size == 0) {
        // Scalable: nearly always acceptable, a bitmapped exact size better.
        penalty += 10;
    } else {
        // Sizes are negative pixels; too large is worse than too small.
        int diff = (-gotPtr->fa.size) - (-wantPtr->fa.size);
        if (diff > 0) {
            penalty += 600 + 150 * static_cast<unsigned>(diff);
        } else if (diff < 0) {
            penalty += 150 + 150 * static_cast<unsigned>(-diff);
        }
    }

    if (wantPtr->xa.charset != gotPtr->xa.charset) {
        penalty += 65000;
        const char *gotAlias = ZuGetEncodingAlias(gotPtr->xa.charset ? gotPtr->xa.charset : "");
        const char *wantAlias = ZuGetEncodingAlias(wantPtr->xa.charset ? wantPtr->xa.charset : "");
        if (strcmp(gotAlias, wantAlias) != 0) {
            penalty += 30000;
            for (const char *enc : encodingList) {
                if (strcmp(gotAlias, enc) == 0) {
                    penalty -= 30000;
                    break;
                }
                penalty += 20000;
            }
        }
    }
    return penalty;
}

// ZuScaledFontName --
//   The name of a scalable font with the pixel size filled in and the
//   fields after it wild: "-f-fam-w-s-sw-as-" "-SIZE-*-*-*-*-*" "-charset".
//   Empty when the name has too few fields.
std::string ZuScaledFontName(const char *name, int pixelSize) {
    const int pixelField = 6, charsetField = 12;
    const char *str = name;
    for (int i = 0; i < pixelField; i++) {
        str = strchr(str + 1, '-');
        if (str == nullptr) return std::string();
    }
    const char *rest = str;
    for (int i = pixelField; i < charsetField; i++) {
        rest = strchr(rest + 1, '-');
        if (rest == nullptr) return std::string();
    }
    std::string head(name, static_cast<size_t>(str - name));
    if (head.size() > 200) head.resize(200);
    return head + "-" + std::to_string(pixelSize) + "-*-*-*-*-*" + rest;
}
