// colorParse.cc -- colour names the toolkit decides itself: the "#" forms,
// gray/grey and the web colours whose X database values differ.

#include "zuInt.h"

#include <strings.h>

namespace {

struct FixedColor {
    const char *name;
    unsigned short red, green, blue;
};

// Names whose values follow the web colours rather than the X database.
constexpr FixedColor fixedColors[] = {
    {"gray", 0x8080, 0x8080, 0x8080},    {"grey", 0x8080, 0x8080, 0x8080},
    {"aqua", 0x0000, 0xffff, 0xffff},    {"crimson", 0xdcdc, 0x1414, 0x3c3c},
    {"fuchsia", 0xffff, 0x0000, 0xffff}, {"green", 0x0000, 0x8080, 0x0000},
    {"indigo", 0x4b4b, 0x0000, 0x8282},  {"lime", 0x0000, 0xffff, 0x0000},
    {"maroon", 0x8080, 0x0000, 0x0000},  {"olive", 0x8080, 0x8080, 0x0000},
    {"purple", 0x8080, 0x0000, 0x8080},  {"silver", 0xc0c0, 0xc0c0, 0xc0c0},
    {"teal", 0x0000, 0x8080, 0x8080},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One component of a "#" form of n digits per component, widened to 16
// bits the way the short forms are defined: digits repeated to fill four.
bool Component(const char *p, int n, unsigned short *out) {
    int digits[4];
    for (int i = 0; i < n; i++) {
        if ((digits[i] = HexDigit(p[i])) < 0) return false;
    }
    int wide[4];
    switch (n) {
    case 1: wide[0] = wide[1] = wide[2] = wide[3] = digits[0]; break;
    case 2: wide[0] = wide[2] = digits[0], wide[1] = wide[3] = digits[1]; break;
    case 3:
        wide[0] = digits[0], wide[1] = digits[1], wide[2] = digits[2], wide[3] = digits[0];
        break;
    default:
        for (int i = 0; i < 4; i++) wide[i] = digits[i];
        break;
    }
    *out = static_cast<unsigned short>((wide[0] << 12) | (wide[1] << 8) | (wide[2] << 4) | wide[3]);
    return true;
}

}  // namespace

int ZuParseColorSpec(const char *name, XColor *colorPtr) {
    colorPtr->flags = DoRed | DoGreen | DoBlue;
    colorPtr->pixel = 0;
    if (name[0] == '#') {
        size_t len = strlen(name + 1);
        if (len != 3 && len != 6 && len != 9 && len != 12) return 0;
        int n = static_cast<int>(len / 3);
        const char *p = name + 1;
        if (!Component(p, n, &colorPtr->red) || !Component(p + n, n, &colorPtr->green) ||
            !Component(p + 2 * n, n, &colorPtr->blue)) {
            return 0;
        }
        return 1;
    }
    for (const FixedColor &f : fixedColors) {
        if (strcasecmp(name, f.name) == 0) {
            colorPtr->red = f.red;
            colorPtr->green = f.green;
            colorPtr->blue = f.blue;
            return 1;
        }
    }
    if (strlen(name) > 99) return 0;
    return -1;
}
