// psImage.cc -- pictures as PostScript: bitmaps as hexadecimal bit rows
// (for imagemask and stipples), X images read back from the server as
// image or colorimage operators, in monochrome, grey or colour.

#include "zuInt.h"

#include <cmath>

namespace {

const char hexDigits[] = "0123456789abcdef";
const char hexUpper[] = "0123456789ABCDEF";

// Appends hex bytes to a string with a line feed after every 60
// characters, the count going on across calls.
struct HexWriter {
    std::string &out;
    int column = 0;
    const char *digits = hexDigits;
    void Byte(unsigned b) {
        out += digits[(b >> 4) & 0xf];
        out += digits[b & 0xf];
        column += 2;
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
        if (mask != 0x80) hex.Byte(byte);
    }
    out += '>';
}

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
            for (int b = 0; b < (width + 7) / 8; b++) hex.Byte(0);
        }
        out += zeros;
        out += '>';
    } else {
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

int TooWide(Tcl_Interp *interp, int level) {
    static const int limits[3] = {240000, 60000, 20000};
    return ZuError(interp, {"ZU", "CANVAS", "PS", "MEMLIMIT"},
                   "can't generate Postscript for images more than %d pixels wide", limits[level]);
}

int BytesPerRow(int level, int width) {
    long long w = width;
    return static_cast<int>(std::min<long long>(level == 0   ? (w + 7) / 8
                                                : level == 1 ? w
                                                             : 3 * w,
                                                INT_MAX));
}

}  // namespace

extern "C" int Zu_PostscriptBitmap(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                                   Pixmap bitmap, int x, int y, int width, int height) {
    if (ZuPsInfoOf(psInfo)->prepass) return TCL_OK;
    return AppendBitmap(interp, zuwin, bitmap, x, y, width, height, false, "", "");
}

extern "C" int Zu_PostscriptStipple(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo,
                                    Pixmap bitmap) {
    if (ZuPsInfoOf(psInfo)->prepass) return TCL_OK;
    return AppendBitmap(interp, zuwin, bitmap, 0, 0, 0, 0, true, "", " StippleFill\n");
}

int ZuPostscriptImage(Tcl_Interp *interp, Zu_Window zuwin, Zu_PostscriptInfo psInfo, XImage *ximage,
                      int x, int y, int width, int height) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    if (ps->prepass || width <= 0 || height <= 0) return TCL_OK;
    std::vector<XColor> colors;
    ZupQueryVisualColors(zuwin, colors);
    Visual *visual = Zu_Visual(zuwin);
    int level = ps->colorLevel;
    if (visual->c_class == StaticGray || visual->c_class == GrayScale) {
        level = visual->map_entries == 2 ? 0 : std::min(level, 1);
    }
    int bytesPerRow = BytesPerRow(level, width);
    if (bytesPerRow > 60000) return TooWide(interp, level);

    bool separated = visual->c_class == TrueColor || visual->c_class == DirectColor;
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
    auto component = [&](unsigned long index, unsigned short XColor::*field) -> double {
        return index < n ? (colors[index].*field) / 65535.0 : 0.0;
    };
    // The colour of a pixel as r, g, b in 0..1.
    auto rgb = [&](unsigned long p, double *r, double *g, double *b) {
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
    int rowsPerBand = std::max(60000 / bytesPerRow, 1);
    char buf[64];
    for (int done = 0; done < height;) {
        int rows = std::min(rowsPerBand, height - done);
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
            int row = y + height - 1 - done - i;
            unsigned byte = 0, mask = 0x80;
            for (int col = x; col < x + width; col++) {
                double r, g, b;
                rgb(XGetPixel(ximage, col, row), &r, &g, &b);
                if (level == 0) {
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
                if (column > 60) {
                    out += '\n';
                    column = 0;
                }
            }
            if (level == 0 && mask != 0x80) {
                put(byte);
                if (column > 60) {
                    out += '\n';
                    column = 0;
                }
            }
        }
        out += level == 2 ? ">\n} false 3 colorimage\n" : ">\n} image\n";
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
    static const char *const decodes[3] = {"1 0", "0 1", "0 1 0 1 0 1"};
    char head[512];
    snprintf(head, sizeof head,
             "%s<<\n  /ImageType 1\n  /Width %d\n  /Height %d\n  /BitsPerComponent %d\n"
             "  /DataSource currentfile\n  /ASCIIHexDecode filter\n"
             "  /ImageMatrix [1 0 0 -1 0 %d]\n  /Decode [%s]\n>>\n1 %s\n",
             spaces[level], width, height, level == 0 ? 1 : 8, height, decodes[level],
             level == 0 ? "ZuPhotoMono" : "ZuPhotoColor");
    std::string out = head;
    size_t perRow = level == 0 ? 4 * ((static_cast<size_t>(width) + 7) / 8)
                               : static_cast<size_t>(width) * (level == 1 ? 4 : 8);
    out.reserve(out.size() + perRow * static_cast<size_t>(height) * 105 / 100 + 16);
    const Zu_PhotoImageBlock &b = *blockPtr;
    bool opaque = b.pixelSize == 3;
    int column = 0;
    auto put = [&](unsigned v) {
        out += hexUpper[(v >> 4) & 0xf];
        out += hexUpper[v & 0xf];
        column += 2;
        if (column >= 60) {
            out += '\n';
            column = 0;
        }
    };
    for (int y = 0; y < height; y++) {
        const unsigned char *row = b.pixelPtr + static_cast<size_t>(y) * b.pitch;
        auto px = [&](int x) { return row + static_cast<size_t>(x) * b.pixelSize; };
        auto alpha = [&](int x) -> unsigned { return opaque ? 255 : px(x)[b.offset[3]]; };
        auto gray = [&](int x) {
            const unsigned char *p = px(x);
            return 0.3086 * p[b.offset[0]] + 0.6094 * p[b.offset[1]] + 0.082 * p[b.offset[2]];
        };
        if (level == 0) {
            for (int pass = 0; pass < 2; pass++) {
                unsigned byte = 0, mask = 0x80;
                for (int x = 0; x < width; x++) {
                    if (alpha(x) != 0 && ((gray(x) < 128) == (pass == 0))) byte |= mask;
                    mask >>= 1;
                    if (mask == 0) {
                        put(byte);
                        byte = 0;
                        mask = 0x80;
                    }
                }
                if (mask != 0x80) put(byte);
            }
        } else {
            for (int x = 0; x < width; x++) put(alpha(x) | 1);
            for (int x = 0; x < width; x++) {
                const unsigned char *p = px(x);
                if (level == 1) {
                    put(static_cast<unsigned>(std::floor(gray(x) + 0.5)));
                } else {
                    put(p[b.offset[0]]);
                    put(p[b.offset[1]]);
                    put(p[b.offset[2]]);
                }
            }
        }
    }
    out += ">\n";
    Tcl_AppendToObj(ZuPsResult(interp), out.data(), static_cast<int>(out.size()));
    return TCL_OK;
}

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
