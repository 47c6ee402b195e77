// xbmData.cc -- reads the X bitmap (XBM) text format: the "#define" lines
// for the size and hot spot, then a C array of bytes. Pure: no display, no
// interpreter, so bitmap files, built-in cursor data and the fuzz tests
// share one careful reader.

#include "zuInt.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Bitmaps larger than X can make (16-bit sizes) or absurdly large ones
// are refused before any memory is set aside for their bits.
constexpr long kMaxSide = 32767;
constexpr long kMaxBytes = 64L * 1024 * 1024;

// A tokenizer over the text: words are runs of letters, digits, '_', '#'
// and '.'; punctuation characters are single tokens; comments are skipped.
class XbmTokens {
 public:
    explicit XbmTokens(std::string_view text) : s_(text) {}

    // The next token, empty at the end of the text.
    std::string_view Next() {
        SkipSpace();
        if (pos_ >= s_.size()) return {};
        size_t start = pos_;
        if (IsWordChar(s_[pos_])) {
            while (pos_ < s_.size() && IsWordChar(s_[pos_])) pos_++;
        } else {
            pos_++;
        }
        return s_.substr(start, pos_ - start);
    }

 private:
    static bool IsWordChar(char c) {
        return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '.' ||
               c == '-' || c == '+';
    }
    void SkipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
                size_t end = s_.find("*/", pos_ + 2);
                pos_ = (end == std::string_view::npos) ? s_.size() : end + 2;
            } else if (isspace(static_cast<unsigned char>(c))) {
                pos_++;
            } else {
                return;
            }
        }
    }
    std::string_view s_;
    size_t pos_ = 0;
};

// Reads a C integer literal (decimal, 0x hexadecimal or 0 octal) that
// makes up the whole token; false for anything else or out of range.
bool ParseNumber(std::string_view tok, long *valuePtr) {
    if (tok.empty() || tok.size() > 40) return false;
    std::string buf(tok);
    if (buf.find('\0') != std::string::npos) return false;
    errno = 0;
    char *end = nullptr;
    long v = strtol(buf.c_str(), &end, 0);
    if (errno != 0 || end == buf.c_str() || *end != '\0') return false;
    if (v < INT_MIN / 2 || v > INT_MAX / 2) return false;
    *valuePtr = v;
    return true;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

bool ZuParseXbm(std::string_view text, ZuXbmData *data) {
    XbmTokens toks(text);
    long width = 0, height = 0, xHot = -1, yHot = -1;
    std::string_view tok;
    // Header: "#define" lines until the opening brace of the array.
    for (;;) {
        tok = toks.Next();
        if (tok.empty()) return false;
        if (tok == "#define") {
            std::string_view name = toks.Next();
            long value;
            if (!ParseNumber(toks.Next(), &value)) return false;
            if (EndsWith(name, "width")) {
                width = value;
            } else if (EndsWith(name, "height")) {
                height = value;
            } else if (EndsWith(name, "x_hot")) {
                xHot = value;
            } else if (EndsWith(name, "y_hot")) {
                yHot = value;
            }
            continue;
        }
        if (tok == "{") break;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    long bytesPerRow = (width + 7) / 8;
    long numBytes = bytesPerRow * height;
    if (numBytes > kMaxBytes) return false;
    data->bits.clear();
    data->bits.reserve(static_cast<size_t>(numBytes));
    // The array: numbers separated by commas; a trailing comma is allowed.
    while (static_cast<long>(data->bits.size()) < numBytes) {
        tok = toks.Next();
        long value;
        if (!ParseNumber(tok, &value) || value < 0 || value > 0xff) return false;
        data->bits.push_back(static_cast<unsigned char>(value));
        tok = toks.Next();
        if (tok == "}") break;
        if (tok != ",") return false;
    }
    if (static_cast<long>(data->bits.size()) < numBytes) return false;
    data->width = static_cast<int>(width);
    data->height = static_cast<int>(height);
    data->xHot = static_cast<int>(xHot);
    data->yHot = static_cast<int>(yHot);
    return true;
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
