// xbmData.cc -- reads the X bitmap (XBM) text format: the "#define" lines
// for the size and hot spot, then a C array of bytes. Pure: no display, no
// interpreter, so bitmap files, bitmap images, built-in cursor data and
// the fuzz tests share one careful reader.

#include "zuInt.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Bitmaps larger than X can make (16-bit sizes) are refused; the text is
// never allowed to be longer than this.
constexpr long kMaxSide = 32767;
constexpr long kMaxBytes = 64L * 1024 * 1024;
// Longer words are not part of any bitmap.
constexpr size_t kMaxWord = 100;

// Splits the text into words: maximal runs of characters other than white
// space and commas. Remembers whether a comma came before the word.
class XbmWords {
 public:
    explicit XbmWords(std::string_view text) : s_(text) {}

    // The next word, empty at the end of the text.
    std::string_view Next() {
        commaBefore_ = false;
        while (pos_ < s_.size() && IsSeparator(s_[pos_])) {
            if (s_[pos_] == ',') commaBefore_ = true;
            pos_++;
        }
        size_t start = pos_;
        while (pos_ < s_.size() && !IsSeparator(s_[pos_])) pos_++;
        return s_.substr(start, pos_ - start);
    }
    bool CommaBefore() const { return commaBefore_; }

 private:
    static bool IsSeparator(char c) { return c == ',' || isspace(static_cast<unsigned char>(c)); }
    std::string_view s_;
    size_t pos_ = 0;
    bool commaBefore_ = false;
};

// Reads a C integer literal (decimal, 0x hexadecimal or 0 octal) at the
// start of the word: the number of characters used (0 when there is no
// digit), with the value in *valuePtr.
size_t ScanNumber(std::string_view word, long *valuePtr) {
    if (word.empty() || word.size() > kMaxWord) return 0;
    char buf[kMaxWord + 1];
    memcpy(buf, word.data(), word.size());
    buf[word.size()] = '\0';
    if (!isdigit(static_cast<unsigned char>(buf[0])) && buf[0] != '-' && buf[0] != '+') return 0;
    errno = 0;
    char *end = nullptr;
    long v = strtol(buf, &end, 0);
    if (errno != 0 || end == buf || v < INT_MIN / 2 || v > INT_MAX / 2) return 0;
    *valuePtr = v;
    return static_cast<size_t>(end - buf);
}

// A number that makes up the whole word.
bool ParseNumber(std::string_view word, long *valuePtr) {
    return !word.empty() && ScanNumber(word, valuePtr) == word.size();
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// ZuParseXbmText --
//   Header words ending in _width, _height, _x_hot and _y_hot are followed
//   by their numbers, in any order; the word "char" starts the data, which
//   follows the next "{" as comma-separated byte values. A "{" before any
//   "char" is an old X10 bitmap of shorts.
ZuXbmStatus ZuParseXbmText(std::string_view text, ZuXbmData *data) {
    XbmWords words(text);
    long width = 0, height = 0, xHot = -1, yHot = -1;
    std::string_view word;
    for (;;) {
        word = words.Next();
        if (word.empty() || word.size() > kMaxWord) return ZU_XBM_FORMAT;
        long *slot = EndsWith(word, "_width")    ? &width
                     : EndsWith(word, "_height") ? &height
                     : EndsWith(word, "_x_hot")  ? &xHot
                     : EndsWith(word, "_y_hot")  ? &yHot
                                                 : nullptr;
        if (slot) {
            if (!ParseNumber(words.Next(), slot)) return ZU_XBM_FORMAT;
            continue;
        }
        if (word == "char") break;
        if (word.find('{') != std::string_view::npos) return ZU_XBM_OBSOLETE;
    }
    // Up to the brace; what follows it in the same word is the first value.
    for (;;) {
        word = words.Next();
        if (word.empty() || word.size() > kMaxWord) return ZU_XBM_FORMAT;
        size_t brace = word.find('{');
        if (brace != std::string_view::npos) {
            word = word.substr(brace + 1);
            break;
        }
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return ZU_XBM_FORMAT;
    long numBytes = (width + 7) / 8 * height;
    data->bits.clear();
    // Every value takes at least two characters of the text.
    data->bits.reserve(static_cast<size_t>(std::min<long>(numBytes, text.size() / 2 + 1)));
    bool first = true;
    while (static_cast<long>(data->bits.size()) < numBytes) {
        if (!first || word.empty()) {
            word = words.Next();
            if (!first && !words.CommaBefore()) return ZU_XBM_FORMAT;
        }
        first = false;
        long value;
        size_t used = ScanNumber(word, &value);
        if (used == 0 || value < 0 || value > 0xff) return ZU_XBM_FORMAT;
        std::string_view rest = word.substr(used);
        if (rest.find_first_not_of("};") != std::string_view::npos) return ZU_XBM_FORMAT;
        data->bits.push_back(static_cast<unsigned char>(value));
        if (!rest.empty() && static_cast<long>(data->bits.size()) < numBytes) {
            return ZU_XBM_FORMAT;  // the array closed early
        }
        if (!rest.empty()) word = rest;
    }
    // After the last value: the end of the array, or a comma before more.
    if (word.empty() || word[0] != '}') {
        std::string_view next = words.Next();
        if (next.empty() || (!words.CommaBefore() && next[0] != '}')) return ZU_XBM_FORMAT;
    }
    data->width = static_cast<int>(width);
    data->height = static_cast<int>(height);
    data->xHot = static_cast<int>(xHot);
    data->yHot = static_cast<int>(yHot);
    return ZU_XBM_OK;
}

bool ZuReadXbmFile(const char *fileName, ZuXbmData *data) {
    FILE *f = fopen(fileName, "rb");
    if (f == nullptr) return false;
    std::string text;
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        if (text.size() > static_cast<size_t>(kMaxBytes)) {
            fclose(f);
            return false;
        }
    }
    fclose(f);
    return ZuParseXbm(text, data);
}
