// color.cc -- fuzzes colour-name parsing and the shade arithmetic.

#include "fuzz.h"

// Reads the same bytes as a colour name, as raw colour channels and as line end points; the
// results are dropped, so a run checks only that the calls return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();
    XColor c{};
    if (ZuParseColorSpec(s.c_str(), &c) == 1) {
        XColor dark, light;
        ZuComputeShadows(c, &dark, &light);
    }
    // Reaches channel values whatever the name parser accepts: low byte first, so 0x34 0x12 gives
    // red 0x1234.
    if (size >= 6) {
        XColor bg{};
        bg.red = static_cast<unsigned short>(data[0] | data[1] << 8);
        bg.green = static_cast<unsigned short>(data[2] | data[3] << 8);
        bg.blue = static_cast<unsigned short>(data[4] | data[5] << 8);
        XColor dark, light;
        ZuComputeShadows(bg, &dark, &light);
    }
    // Four points take 4 bytes each, hence 16.
    if (size >= 16) {
        XPoint p[4];
        for (int i = 0; i < 4; i++) {
            p[i].x = static_cast<short>(data[4 * i] | data[4 * i + 1] << 8);
            p[i].y = static_cast<short>(data[4 * i + 2] | data[4 * i + 3] << 8);
        }
        XPoint out;
        // data[0] is also the low byte of p[0].x; as a signed char it gives distances from -128 to
        // 127.
        ZuShiftLine(&p[0], &p[1], static_cast<signed char>(data[0]), &out);
        ZuIntersect(&p[0], &p[1], &p[2], &p[3], &out);
    }
    return 0;
}
