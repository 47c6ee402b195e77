// psImage.cc -- pictures as PostScript: bitmaps as hexadecimal bit rows
// (for imagemask and stipples), X images read back from the server as
// image or colorimage operators, in monochrome, grey or colour.

#include "zuInt.h"

#include <cmath>

namespace {

// Turns pictures into PostScript text and appends it to the object that ZuPsResult returns.
// Bitmaps become bare hex strings, X images become runs of image or colorimage operators, and
// photo blocks become one image dictionary followed by inline hex data. The colour level in the
// PostScript info (0 monochrome, 1 grey, 2 colour) decides how many bytes a row takes, and through
// that the width limit and the layout. The entry points that take the PostScript info write
// nothing during the prepass. Window images are first read back from the server and then follow
// the X image path.
const char hexDigits[] = "0123456789abcdef";
const char hexUpper[] = "0123456789ABCDEF";

// Appends hex bytes to a string with a line feed after every 60
// characters, the count going on across calls.
struct HexWriter {
    // A reference, so the string must outlive the writer.
    std::string &out;
    int column = 0;
    const char *digits = hexDigits;
    void Byte(unsigned b) {
        out += digits[(b >> 4) & 0xf];
        out += digits[b & 0xf];
        column += 2;
        // The count moves in twos, so it lands exactly on 60 after 30 bytes.
        if (column >= 60) {
            out += '\n';
            column = 0;
        }
    }
};

// Bit rows of the region, bottom row first, most significant bit first.
void BitmapHex(XImage *image, int x, int y, int width, int height, std::string &out) {
    HexWriter hex{out};
    out += '<';
    for (int row = y + height - 1; row >= y; row--) {
        unsigned byte = 0, mask = 0x80;
        for (int col = x; col < x + width; col++) {
            if (XGetPixel(image, col, row)) byte |= mask;
            mask >>= 1;
            if (mask == 0) {
                hex.Byte(byte);
                byte = 0;
                mask = 0x80;
            }
        }
        // A mask back at 0x80 means the row ended on a full byte, so 16 pixels give two bytes and
        // no empty third.
        if (mask != 0x80) hex.Byte(byte);
    }
    out += '>';
}

// With whole set, the region arguments are replaced by the bitmap's full size, and that size is
// written ahead of the hex string.
int AppendBitmap(Tcl_Interp *interp, Zu_Window zuwin, Pixmap bitmap, int x, int y, int width,
                 int height, bool whole, const char *before, const char *after) {
    int bw, bh;
    XImage *image = ZupGetBitmapImage(Zu_Display(zuwin), bitmap, &bw, &bh);
    std::string out = before;
    if (whole) {
        x = y = 0;
        width = bw;
        height = bh;
        out = std::to_string(bw) + " " + std::to_string(bh) + " " + out;
    }
    if (image == nullptr) {
        // An unreadable bitmap prints as empty bits of the asked size.
        out += '<';
        std::string zeros;
        HexWriter hex{zeros};
        for (int row = 0; row < height; row++) {
            // Rounds up to whole bytes, so the blank string is as long as BitmapHex would make it
            // for the same size.
            for (int b = 0; b < (width + 7) / 8; b++) hex.Byte(0);
        }
        out += zeros;
        out += '>';
    } else {
        // The origin is clamped before the size so that bw - x and bh - y cannot be negative,
        // which std::clamp needs of its upper bound. With bw 16, x 12 and width 10, the width
        // becomes 4.
        x = std::clamp(x, 0, bw);
        y = std::clamp(y, 0, bh);
        width = std::clamp(width, 0, bw - x);
        height = std::clamp(height, 0, bh - y);
        BitmapHex(image, x, y, width, height, out);
        XDestroyImage(image);
    }
    out += after;
    Tcl_AppendToObj(ZuPsResult(interp), out.data(), static_cast<int>(out.size()));
    return TCL_OK;
}

// Upper-case hex pairs of every byte value.
struct HexTable {
    // The pairs carry no terminating null and are copied as exactly two characters.
    char pairs[256][2];
};
// Built on the first call and shared afterwards.
const HexTable &Hex() {
    static const HexTable table = [] {
        HexTable t;
        for (int i = 0; i < 256; i++) {
            t.pairs[i][0] = hexUpper[i >> 4];
            t.pairs[i][1] = hexUpper[i & 0xf];
        }
        return t;
    }();
    return table;
}

// The level indexes the table, so it must be 0, 1 or 2. The error code is handed back for the
// caller to return directly.
int TooWide(Tcl_Interp *interp, int level) {
    static const int limits[3] = {240000, 60000, 20000};
    return ZuError(interp, {"ZU", "CANVAS", "PS", "MEMLIMIT"},
                   "can't generate Postscript for images more than %d pixels wide", limits[level]);
}

// A width of 100 gives 13, 100 or 300 bytes for levels 0, 1 and 2. The sum is done in long long
// because 3 * w can overflow an int, and the result is capped at INT_MAX so the callers' limit
// check still catches it.
int BytesPerRow(int level, int width) {
    long long w = width;
    return static_cast<int>(std::min<long long>(level == 0   ? (w + 7) / 8
                                                : level == 1 ? w
                                                             : 3 * w,
                                                INT_MAX));
}

}  // namespace

// Writes just the hex string of the region; the operator that consumes it has to come from
// elsewhere.
extern "C" int Zu_PostscriptBitmap(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                                   Pixmap bitmap, int x, int y, int width, int height) {
    if (ZuPsInfoOf(psInfo)->prepass) return TCL_OK;
    return AppendBitmap(interp, zuwin, bitmap, x, y, width, height, false, "", "");
}

// The zero region is ignored because whole is true. An 8 by 8 bitmap comes out as its size, "8 8",
// then the hex string and StippleFill.
extern "C" int Zu_PostscriptStipple(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                                    Pixmap bitmap) {
    if (ZuPsInfoOf(psInfo)->prepass) return TCL_OK;
    return AppendBitmap(interp, zuwin, bitmap, 0, 0, 0, 0, true, "", " StippleFill\n");
}

int ZuPostscriptImage(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo, XImage *ximage,
                      int x, int y, int width, int height) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    // A zero width must stop here, since it would make bytesPerRow zero and the band calculation
    // divides by it.
    if (ps->prepass || width <= 0 || height <= 0) return TCL_OK;
    std::vector<XColor> colors;
    ZupQueryVisualColors(zuwin, colors);
    Visual *visual = Zu_Visual(zuwin);
    int level = ps->colorLevel;
    // A grey visual has no colour to give, so the level drops to at most 1, and to 0 when the map
    // holds two entries.
    if (visual->c_class == StaticGray || visual->c_class == GrayScale) {
        level = visual->map_entries == 2 ? 0 : std::min(level, 1);
    }
    int bytesPerRow = BytesPerRow(level, width);
    // Each band is a single PostScript string, and such strings are limited to 65535 bytes, so one
    // row has to fit below that.
    if (bytesPerRow > 60000) return TooWide(interp, level);

    bool separated = visual->c_class == TrueColor || visual->c_class == DirectColor;
    // Counts the zero bits below a channel mask: 0xff00 gives 8. The test for a zero mask keeps
    // the loop from running forever.
    auto shiftOf = [](unsigned long mask) {
        int s = 0;
        while (mask != 0 && !(mask & 1)) {
            mask >>= 1;
            s++;
        }
        return s;
    };
    int rs = shiftOf(visual->red_mask), gs = shiftOf(visual->green_mask),
        bs = shiftOf(visual->blue_mask);
    size_t n = colors.size();
    // A pixel value beyond the colour table reads as 0, which is black.
    auto component = [&](unsigned long index, unsigned short XColor::*field) -> double {
        return index < n ? (colors[index].*field) / 65535.0 : 0.0;
    };
    // The colour of a pixel as r, g, b in 0..1.
    auto rgb = [&](unsigned long p, double *r, double *g, double *b) {
        // In TrueColor and DirectColor, each channel's bits index the table on their own; in other
        // visuals the whole pixel value is one index for all three.
        if (separated) {
            *r = component((p & visual->red_mask) >> rs, &XColor::red);
            *g = component((p & visual->green_mask) >> gs, &XColor::green);
            *b = component((p & visual->blue_mask) >> bs, &XColor::blue);
        } else {
            *r = component(p, &XColor::red);
            *g = component(p, &XColor::green);
            *b = component(p, &XColor::blue);
        }
    };

    std::string out;
    out.reserve(static_cast<size_t>(bytesPerRow) * 2 * static_cast<size_t>(height) + 256);
    // At level 2 a width of 200 takes 600 bytes a row, so a band holds 100 rows.
    int rowsPerBand = std::max(60000 / bytesPerRow, 1);
    char buf[64];
    for (int done = 0; done < height;) {
        int rows = std::min(rowsPerBand, height - done);
        // The plain matrix operator yields the identity, which puts the first data row at the
        // bottom. That is why rows are sent bottom up.
        snprintf(buf, sizeof buf, level == 0 ? "%d %d 1 matrix {\n<" : "%d %d 8 matrix {\n<", width,
                 rows);
        out += buf;
        int column = 0;
        auto put = [&](unsigned v) {
            out += hexUpper[(v >> 4) & 0xf];
            out += hexUpper[v & 0xf];
            column += 2;
        };
        for (int i = 0; i < rows; i++) {
            // For y 0, height 250 and bands of 100, the bands cover rows 249 to 150, 149 to 50 and
            // 49 to 0.
            int row = y + height - 1 - done - i;
            unsigned byte = 0, mask = 0x80;
            for (int col = x; col < x + width; col++) {
                double r, g, b;
                rgb(XGetPixel(ximage, col, row), &r, &g, &b);
                if (level == 0) {
                    // The image operator paints a 1 bit white, so the bit marks a light pixel.
                    if (0.3 * r + 0.59 * g + 0.11 * b > 0.5) byte |= mask;
                    mask >>= 1;
                    if (mask == 0) {
                        put(byte);
                        byte = 0;
                        mask = 0x80;
                    }
                } else if (level == 1) {
                    put(static_cast<unsigned>(
                        std::floor((0.3 * r + 0.59 * g + 0.11 * b) * 255 + 0.5)));
                } else {
                    put(static_cast<unsigned>(std::floor(r * 255 + 0.5)));
                    put(static_cast<unsigned>(std::floor(g * 255 + 0.5)));
                    put(static_cast<unsigned>(std::floor(b * 255 + 0.5)));
                }
                // Tested after the pixel is complete, so its digits stay on one line: colour lines
                // break at 66 characters, grey ones at 62.
                if (column > 60) {
                    out += '\n';
                    column = 0;
                }
            }
            // Flushes the partial last byte, so the next row starts on a byte boundary.
            if (level == 0 && mask != 0x80) {
                put(byte);
                if (column > 60) {
                    out += '\n';
                    column = 0;
                }
            }
        }
        out += level == 2 ? ">\n} false 3 colorimage\n" : ">\n} image\n";
        // Moves the origin up so the next band sits on top of this one. After the last band the
        // origin is left height units higher.
        snprintf(buf, sizeof buf, "0 %d translate\n", rows);
        out += buf;
        done += rows;
    }
    Tcl_AppendToObj(ZuPsResult(interp), out.data(), static_cast<int>(out.size()));
    return TCL_OK;
}

extern "C" int Zu_PostscriptPhoto(Tcl_Interp *interp, Zu_PhotoImageBlock *blockPtr,
                                  Zu_PostscriptInfo psInfo, int width, int height) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    if (ps->prepass || width <= 0 || height <= 0) return TCL_OK;
    int level = ps->colorLevel;
    if (BytesPerRow(level, width) > 60000) return TooWide(interp, level);
    static const char *const spaces[3] = {"/DeviceGray setcolorspace\n\n",
                                          "/DeviceGray setcolorspace\n\n",
                                          "/DeviceRGB setcolorspace\n\n"};
    // The monochrome decode is inverted, so a 1 bit stands for black here.
    static const char *const decodes[3] = {"1 0", "0 1", "0 1 0 1 0 1"};
    char head[512];
    snprintf(head, sizeof head,
             "%s<<\n  /ImageType 1\n  /Width %d\n  /Height %d\n  /BitsPerComponent %d\n"
             "  /DataSource currentfile\n  /ASCIIHexDecode filter\n"
             "  /ImageMatrix [1 0 0 -1 0 %d]\n  /Decode [%s]\n>>\n1 %s\n",
             spaces[level], width, height, level == 0 ? 1 : 8, height, decodes[level],
             level == 0 ? "ZuPhotoMono" : "ZuPhotoColor");
    // Hex text written straight into the result's buffer: at most 8
    // characters a pixel (4 a pixel row's byte in monochrome) and a line
    // feed every 60.
    size_t headLen = strlen(head);
    // Per row, level 0 has two bit rows, level 1 a mask and a grey byte per pixel, level 2 a mask
    // and three colour bytes. Ten pixels give 8, 40 and 80 characters.
    size_t perRow = level == 0 ? 4 * ((static_cast<size_t>(width) + 7) / 8)
                               : static_cast<size_t>(width) * (level == 1 ? 4 : 8);
    size_t dataLen = perRow * static_cast<size_t>(height);
    size_t room = headLen + dataLen + dataLen / 60 + 4;
    if (room > static_cast<size_t>(INT_MAX) / 2) return TooWide(interp, level);
    Tcl_Obj *result = ZuPsResult(interp);
    int oldLength;
    Tcl_GetStringFromObj(result, &oldLength);
    // Grows the result to the upper bound and trims it at the end. The pointer is fetched
    // afterwards because growing may move the buffer.
    Tcl_SetObjLength(result, oldLength + static_cast<int>(room));
    char *p = Tcl_GetString(result) + oldLength;
    memcpy(p, head, headLen);
    p += headLen;
    // The data is written as hex in units (a byte, or a pixel's three
    // colour bytes), with a line feed after the unit that brings a line to
    // 60 characters or more; the count goes on across rows.
    const HexTable &hexTable = Hex();
    size_t column = 0;
    // The length must be a multiple of unit, or the loop would stop advancing.
    auto emit = [&](const unsigned char *d, size_t n, size_t unit) {
        while (n > 0) {
            size_t unitChars = 2 * unit;
            // Units left until the line is full, rounded up: at column 58 with three-byte units it
            // is 1, and the line ends at 64.
            size_t untilBreak = (60 - column + unitChars - 1) / unitChars;
            size_t k = std::min(n / unit, untilBreak) * unit;
            for (size_t i = 0; i < k; i++, p += 2) memcpy(p, hexTable.pairs[d[i]], 2);
            d += k;
            n -= k;
            column += 2 * k;
            if (column >= 60) {
                *p++ = '\n';
                column = 0;
            }
        }
    };
    const Zu_PhotoImageBlock &b = *blockPtr;
    const bool opaque = b.pixelSize == 3;
    const int o0 = b.offset[0], o1 = b.offset[1], o2 = b.offset[2], o3 = b.offset[3];
    const int step = b.pixelSize;
    auto gray = [&](const unsigned char *q) {
        return 0.3086 * q[o0] + 0.6094 * q[o1] + 0.082 * q[o2];
    };
    std::vector<unsigned char> bytes(perRow / 2);
    for (int y = 0; y < height; y++) {
        const unsigned char *row = b.pixelPtr + static_cast<size_t>(y) * b.pitch;
        unsigned char *out = bytes.data();
        if (level == 0) {
            // Two bit rows: the dark visible pixels, then the light ones.
            size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
            // The buffer is reused for each row and bits are only ORed in, so it has to be
            // cleared.
            memset(out, 0, 2 * rowBytes);
            const unsigned char *q = row;
            for (int x = 0; x < width; x++, q += step) {
                // Fully transparent pixels set a bit in neither row.
                if (!opaque && q[o3] == 0) continue;
                size_t bit = gray(q) < 128 ? 0 : rowBytes;
                out[bit + static_cast<size_t>(x / 8)] |=
                    static_cast<unsigned char>(0x80 >> (x % 8));
            }
            emit(out, 2 * rowBytes, 1);
            continue;
        }
        const unsigned char *q = row;
        // The mask byte is never 0: alpha 0 is written as 1 and 128 as 129.
        for (int x = 0; x < width; x++, q += step) *out++ = opaque ? 255 : (q[o3] | 1);
        emit(bytes.data(), static_cast<size_t>(width), 1);
        unsigned char *colours = out;
        q = row;
        if (level == 1) {
            for (int x = 0; x < width; x++, q += step) {
                *out++ = static_cast<unsigned char>(std::floor(gray(q) + 0.5));
            }
        } else {
            for (int x = 0; x < width; x++, q += step) {
                out[0] = q[o0];
                out[1] = q[o1];
                out[2] = q[o2];
                out += 3;
            }
        }
        emit(colours, static_cast<size_t>(out - colours), level == 1 ? 1 : 3);
    }
    memcpy(p, ">\n", 2);
    p += 2;
    // Cuts off the room that was reserved but not used.
    Tcl_SetObjLength(result, static_cast<int>(p - Tcl_GetString(result)));
    return TCL_OK;
}

// A window that cannot be read is skipped without an error. Colours are looked up through
// canvasWin, not the window being printed.
int ZuPostscriptWindowImage(Tcl_Interp *interp, Zu_Window zuwin, Zu_Window canvasWin, void *psInfo,
                            int width, int height) {
    XImage *image = ZupGetWindowImage(zuwin, width, height);
    if (image == nullptr) return TCL_OK;
    int code =
        ZuPostscriptImage(interp, canvasWin, ZuPsHandle(static_cast<ZuPostscriptInfo *>(psInfo)),
                          image, 0, 0, width, height);
    XDestroyImage(image);
    return code;
}
