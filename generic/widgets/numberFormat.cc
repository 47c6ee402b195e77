// numberFormat.cc -- the number formats of widgets that show a value from
// a numeric range (spinbox, scale): the choice between "%.Nf" and "%.Ne"
// from the range and the step, the check of a user's "%W.Pf" format, and
// printing a value into a buffer sized from the output, never from the
// pattern (a "%.0f" of 1e300 is 301 digits).

#include "zuInt.h"

#include <cmath>

namespace {

// Digit counts are kept within what a double can show and what a format
// of ten bytes can name.
constexpr int maxDigits = 400;

int ClampDigits(double v) {
    if (!std::isfinite(v)) return v < 0 ? -maxDigits : maxDigits;
    return static_cast<int>(std::clamp(v, double(-maxDigits), double(maxDigits)));
}

// ReadNumber --
//   Decimal digits at *p (optionally signed when allowSign), advanced past
//   them; -1 when there are none or the value passes bound.
int ReadNumber(const char **p, bool allowSign, int bound) {
    const char *s = *p;
    if (allowSign && (*s == '-' || *s == '+')) s++;
    if (!isdigit(static_cast<unsigned char>(*s))) return -1;
    long value = 0;
    while (isdigit(static_cast<unsigned char>(*s))) {
        value = value * 10 + (*s - '0');
        if (value > bound) return -1;
        s++;
    }
    *p = s;
    return static_cast<int>(value);
}

}  // namespace

int ZuMostSignificantDigit(double from, double to) {
    double maxValue = std::max(std::fabs(from), std::fabs(to));
    if (maxValue == 0 || std::isnan(maxValue)) maxValue = 1;
    return ClampDigits(std::floor(std::log10(maxValue)));
}

int ZuDecimalExponent(double value) {
    value = std::fabs(value);
    if (!(value > 0) || !std::isfinite(value)) return 0;
    return ClampDigits(std::floor(std::log10(value)));
}

int ZuLeastSignificantDigit(double step) {
    step = std::fabs(step);
    if (!(step > 1e-9) || !std::isfinite(step)) return 0;
    return ClampDigits(std::floor(std::log10(step)));
}

void ZuChooseNumberFormat(int mostSig, int numDigits, char *buf, size_t size) {
    numDigits = std::clamp(numDigits, 1, 2 * maxDigits);
    mostSig = std::clamp(mostSig, -maxDigits, maxDigits);
    int eDigits = numDigits + 4 + (numDigits > 1 ? 1 : 0);
    int afterDecimal = std::max(0, numDigits - mostSig - 1);
    int fDigits = mostSig >= 0 ? mostSig + afterDecimal : afterDecimal;
    if (afterDecimal > 0) fDigits++;
    if (mostSig < 0) fDigits++;
    if (fDigits <= eDigits) {
        snprintf(buf, size, "%%.%df", afterDecimal);
    } else {
        snprintf(buf, size, "%%.%de", numDigits - 1);
    }
}

bool ZuParseNumberFormat(const char *format, int *spacePtr) {
    const char *p = format;
    if (*p++ != '%') return false;
    bool hasWidth = *p != '.';
    int width = 0, precision = -1;
    if (hasWidth) {
        width = ReadNumber(&p, true, ZU_NUMBER_FORMAT_BOUND);
        if (width < 0) return false;
    }
    bool point = *p == '.';
    if (point) {
        p++;
        if (isdigit(static_cast<unsigned char>(*p))) {
            precision = ReadNumber(&p, false, ZU_NUMBER_FORMAT_BOUND);
            if (precision < 0) return false;
        }
    }
    // Exactly one of the forms %W.Pf, %.Pf, %Wf and %W.f, and nothing after.
    if (p[0] != 'f' || p[1] != '\0') return false;
    if (!hasWidth && precision < 0) return false;  // "%.f"
    if (spacePtr) *spacePtr = width + std::max(precision, 0) + 1;
    return true;
}

int ZuFormatNumber(const char *format, double value, char **bufPtr, int *sizePtr) {
    int n = snprintf(nullptr, 0, format, value);
    if (n < 0) n = 0;
    if (*bufPtr == nullptr || *sizePtr < n + 1) {
        int size = std::max(n + 1, 32);
        if (*bufPtr) ZuFree(*bufPtr);
        *bufPtr = ZuAlloc<char>(static_cast<size_t>(size));
        *sizePtr = size;
    }
    snprintf(*bufPtr, static_cast<size_t>(*sizePtr), format, value);
    return n;
}
