// numberFormat.cc -- the number formats of widgets that show a value from
// a numeric range (scale, spinbox): the choice between "%.Nf" and "%.Ne"
// from the magnitude of the range and the digits wanted, and printing a
// value into a buffer sized from what it prints, never from the pattern
// (a "%.0f" of 1e300 is 301 digits).

#include "zuInt.h"

#include <cmath>

namespace {

// Digit counts and decimal exponents are kept within what no real use
// reaches, so every format names a bounded precision.
constexpr int maxDigits = 400;

int ClampDigits(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, double(-maxDigits), double(maxDigits)));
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

void ZuChooseNumberFormat(int mostSig, int numDigits, char *buf, size_t size) {
    numDigits = std::clamp(numDigits, 1, maxDigits);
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
