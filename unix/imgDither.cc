// imgDither.cc -- turns a region of a photo's RGBA pixels into pixel
// values of an instance's colormap and puts them into its pixmap: exact
// on true-colour screens with 8 bits a component, error diffusion
// elsewhere (colour, grey, or 1 bit).
//
// Rows go to the server in bands: through shared memory where the server
// can read it, else in requests of up to 4 MB; 8- and 32-bit pixels are
// stored directly, other depths through the image's put-pixel operation.

#include "zuInt.h"

#include <bit>
#include <cstdio>

namespace {

// Converts a rectangle of the photo band by band and sends each band to the instance's pixmap.
// ZuImgDitherInstance clips the rectangle, decides from the colour table whether pixels convert
// exactly, then picks where rows are built: a shared segment, or a local buffer lent to the
// instance's staging image. The error store carries state from pixel to pixel and from call to
// call: a dithered pixel reads the errors of its left and upper neighbours and leaves its own, so
// rows must run downwards and pixels rightwards.
inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Regions of fewer pixels go through the connection: for them a wait for
// the server costs more than the transfer.
constexpr int64_t kShmMinPixels = 16384;
// The largest band sent through the connection in one request.
constexpr size_t kMaxBand = 4u << 20;

}  // namespace

// Coordinates are the photo's, and the same numbers address the pixmap. The colour table and
// staging image must already match the photo, which is why ZuImgPhotoConfigureInstance calls this
// last.
void ZuImgDitherInstance(PhotoInstance *instancePtr, int xStart, int yStart, int width,
                         int height) {
    PhotoMaster *masterPtr = instancePtr->masterPtr;
    ColorTable *colorPtr = instancePtr->colorTablePtr;
    XImage *imagePtr = instancePtr->imagePtr;
    // Nothing to draw on, no staging image, no colours or no pixels: the call does nothing and the
    // error store stays as it was.
    if (instancePtr->pixels == None || imagePtr == nullptr || colorPtr == nullptr ||
        masterPtr->pix32 == nullptr) {
        return;
    }
    // Only what the pixmap holds.
    int limitW = std::min(masterPtr->width, ZU_MAX_PIXMAP_SIDE);
    int limitH = std::min(masterPtr->height, ZU_MAX_PIXMAP_SIDE);
    // A negative start is refused, not clipped; only the right and bottom edges are cut. With a
    // photo 40000 wide, xStart 32000 and width 8000 leave 32767 - 32000 = 767 columns.
    if (xStart < 0 || yStart < 0 || xStart >= limitW || yStart >= limitH) return;
    width = std::min(width, limitW - xStart);
    height = std::min(height, limitH - yStart);
    if (width <= 0 || height <= 0) return;

    // The unclipped width, because pix32 and the error store are laid out for the full photo even
    // where the pixmap is smaller.
    const int masterW = masterPtr->width;
    const bool colorWindow = (colorPtr->flags & ZU_CT_COLOR_WINDOW) != 0;
    const bool mapColors = (colorPtr->flags & ZU_CT_MAP_COLORS) != 0;
    const bool isColorImage = (masterPtr->flags & ZU_PHOTO_COLOR_IMAGE) != 0;
    bool doDithering = true;
    if (colorWindow) {
        int cls = colorPtr->visualInfo.c_class;
        int n[3] = {0, 0, 0};
        // A palette of one number stands for all three components, so with k below 3 the first
        // number decides alone. "256/256/256" turns dithering off, "32/32/32" leaves it on.
        int k = sscanf(colorPtr->id.palette, "%d/%d/%d", &n[0], &n[1], &n[2]);
        if ((cls == TrueColor || cls == DirectColor) && n[0] > 255 &&
            (k < 3 || (n[1] > 255 && n[2] > 255))) {
            doDithering = false;
        }
    }
    const int bitsPerPixel = imagePtr->bits_per_pixel;
    // On the usual 8-8-8 visuals the exact tables are plain shifts.
    int shift[3] = {-1, -1, -1};
    if (colorWindow && !doDithering) {
        const unsigned long *tables[3] = {colorPtr->redValues, colorPtr->greenValues,
                                          colorPtr->blueValues};
        for (int i = 0; i < 3; i++) {
            // Entry 1 gives the candidate shift, and then all 256 entries must equal j << s. If
            // entry 1 is 0x10000, s is 16 and entry 255 has to be 0xFF0000. One mismatch, as a
            // gamma curve may cause, gives -1 and keeps the table lookup. The zero test is needed
            // because counting the trailing zeros of 0 is undefined.
            int s = tables[i][1] ? __builtin_ctzl(tables[i][1]) : -1;
            for (int j = 0; j < 256 && s >= 0; j++) {
                if (tables[i][j] != (static_cast<unsigned long>(j) << s)) s = -1;
            }
            shift[i] = s;
        }
    }
    const bool shifts = shift[0] >= 0 && shift[1] >= 0 && shift[2] >= 0;
    const bool oneBit = imagePtr->depth == 1;
    // Where the pixel values go: a band of the display's shared segment,
    // which the server reads itself, or else a band buffer sent through
    // the connection in requests of up to the server's largest size.
    Display *display = instancePtr->display;
    int nLines = 0;
    XImage *shmImage = nullptr;
    // One-bit images stay out of shared memory, as their rows are packed into words below. A 128
    // by 128 region is just large enough to try it; a null result falls back to the connection.
    if (!oneBit && static_cast<int64_t>(width) * height >= kShmMinPixels) {
        shmImage = ZuImgShmImage(display, instancePtr->visualInfo.visual, imagePtr->depth, width,
                                 height, &nLines);
    }
    std::vector<uint32_t> storage;
    int bytesPerLine;
    unsigned char *data;
    XImage *outImage;
    if (shmImage) {
        outImage = shmImage;
        bytesPerLine = shmImage->bytes_per_line;
        data = reinterpret_cast<unsigned char *>(shmImage->data);
    } else {
        // Bytes per row rounded up to a multiple of 4, matching the 32-bit padding the staging
        // image was created with. Ten 8-bit pixels give (80 + 31) >> 3 = 13, masked to 12; 33
        // one-bit pixels give 8.
        bytesPerLine = ((bitsPerPixel * width + 31) >> 3) & ~3;
        // Xlib answers 0 here if the server lacks extended requests, hence the second query. Both
        // count 4-byte units, and 64 bytes are kept back for the request's header. A limit of
        // 65535 leaves 262076 bytes, or 65 rows of 4000 bytes.
        long maxRequest = XExtendedMaxRequestSize(display);
        if (maxRequest == 0) maxRequest = XMaxRequestSize(display);
        size_t bandBytes = std::min<size_t>(static_cast<size_t>(maxRequest) * 4 - 64, kMaxBand);
        // At least one row, even if a row is larger than the band, since the loop below advances
        // by nLines and would never end with 0.
        nLines =
            std::clamp(static_cast<int>(bandBytes / static_cast<size_t>(bytesPerLine)), 1, height);
        // Held as 32-bit words so that each row starts aligned for the uint32_t writes below.
        storage.resize((static_cast<size_t>(bytesPerLine) * nLines + 3) / 4);
        data = reinterpret_cast<unsigned char *>(storage.data());
        outImage = imagePtr;
        // The staging image borrows the buffer for this call; its geometry must be right before
        // XPutPixel computes addresses from it.
        imagePtr->width = width;
        imagePtr->height = nLines;
        imagePtr->bytes_per_line = bytesPerLine;
        imagePtr->data = reinterpret_cast<char *>(data);
    }
    // The leftmost pixel of a one-bit word: the top bit in MSBFirst order, which is what
    // ZuImgPhotoConfigureInstance sets, else the lowest.
    const uint32_t firstBit = imagePtr->bitmap_bit_order == MSBFirst ? (1u << 31) : 1u;
    const bool native32 = bitsPerPixel == 32;
    signed char *errStore = instancePtr->error;
    const size_t errStride = static_cast<size_t>(masterW) * 3;

    for (int bandStart = yStart; bandStart < yStart + height; bandStart += nLines) {
        int lines = std::min(nLines, yStart + height - bandStart);
        // The segment is reused for each band, so the server must be done with the previous one
        // before its rows are overwritten.
        if (shmImage) ZuImgShmWait(display);
        for (int y = bandStart; y < bandStart + lines; y++) {
            const unsigned char *src =
                masterPtr->pix32 + (static_cast<size_t>(y) * masterW + xStart) * 4;
            unsigned char *dstRow = data + static_cast<size_t>(y - bandStart) * bytesPerLine;
            signed char *err =
                errStore ? errStore + y * errStride + static_cast<size_t>(xStart) * 3 : nullptr;
            if (colorWindow && !doDithering) {
                // Exact: component values straight into pixel values.
                if (native32 && shifts && shift[0] == 16 && shift[1] == 8 && shift[2] == 0 &&
                    std::endian::native == std::endian::little) {
                    // The usual 8-8-8 visual: red and blue trade places.
                    // Two pixels at a time.
                    constexpr uint64_t low = 0x000000FF000000FFull, mid = 0x0000FF000000FF00ull;
                    int x = 0;
                    // Loaded little-endian, a pixel reads as alpha, blue, green, red from the top
                    // byte down. Red 0x11, green 0x22, blue 0x33 with alpha 0xFF is 0xFF332211 and
                    // becomes 0x00112233. The masks drop alpha and stop bits crossing between the
                    // two pixels.
                    for (; x + 1 < width; x += 2, src += 8) {
                        uint64_t v;
                        memcpy(&v, src, 8);
                        v = ((v & low) << 16) | (v & mid) | ((v >> 16) & low);
                        memcpy(dstRow + static_cast<size_t>(x) * 4, &v, 8);
                    }
                    // The last pixel of an odd width; src has already moved past the pairs.
                    if (x < width) {
                        uint32_t v;
                        memcpy(&v, src, 4);
                        v = ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
                        memcpy(dstRow + static_cast<size_t>(x) * 4, &v, 4);
                    }
                } else if (native32 && shifts) {
                    auto *out = reinterpret_cast<uint32_t *>(dstRow);
                    const int rs = shift[0], gs = shift[1], bs = shift[2];
                    for (int x = 0; x < width; x++, src += 4) {
                        out[x] = (static_cast<uint32_t>(src[0]) << rs) |
                                 (static_cast<uint32_t>(src[1]) << gs) |
                                 (static_cast<uint32_t>(src[2]) << bs);
                    }
                } else if (native32) {
                    auto *out = reinterpret_cast<uint32_t *>(dstRow);
                    for (int x = 0; x < width; x++, src += 4) {
                        out[x] = static_cast<uint32_t>(colorPtr->redValues[src[0]] +
                                                       colorPtr->greenValues[src[1]] +
                                                       colorPtr->blueValues[src[2]]);
                    }
                } else {
                    for (int x = 0; x < width; x++, src += 4) {
                        unsigned long pixel = colorPtr->redValues[src[0]] +
                                              colorPtr->greenValues[src[1]] +
                                              colorPtr->blueValues[src[2]];
                        // XPutPixel takes the row within the band, since outImage holds one band
                        // and not the whole region.
                        if (bitsPerPixel == 8) {
                            dstRow[x] = static_cast<unsigned char>(pixel);
                        } else {
                            XPutPixel(outImage, x, y - bandStart, pixel);
                        }
                    }
                }
                // Exact rows neither read nor write the error store.
                continue;
            }
            uint32_t word = 0, bit = firstBit;
            auto *wordOut = reinterpret_cast<uint32_t *>(dstRow);
            // A grey window uses just the first of the three error slots per pixel; the stride
            // stays 3.
            const int channels = colorWindow ? 3 : 1;
            for (int x = 0; x < width; x++, src += 4) {
                int ax = xStart + x;
                int values[3];
                if (colorWindow) {
                    values[0] = src[0], values[1] = src[1], values[2] = src[2];
                } else {
                    // Integer luminance with weights adding up to 32, and 16 to round: white gives
                    // (32 * 255 + 16) >> 5 = 255, pure red 88. For a photo not flagged as colour,
                    // the red byte is taken as the grey level.
                    values[0] =
                        isColorImage ? (11 * src[0] + 16 * src[1] + 5 * src[2] + 16) >> 5 : src[0];
                }
                int q[3];
                for (int i = 0; i < channels; i++) {
                    int sum = 0;
                    // Floyd-Steinberg weights, gathered from neighbours instead of pushed to them:
                    // 7 left, 1 above left, 5 above, 3 above right, in sixteenths. The edge tests
                    // use photo coordinates, so a region continues from errors stored outside it
                    // by earlier calls.
                    if (errStore) {
                        const signed char *here =
                            errStore + y * errStride + static_cast<size_t>(ax) * 3 + i;
                        if (ax > 0) sum += 7 * here[-3];
                        if (y > 0) {
                            const signed char *above = here - errStride;
                            if (ax > 0) sum += above[-3];
                            sum += 5 * above[0];
                            if (ax + 1 < masterW) sum += 3 * above[3];
                        }
                    }
                    // 2056 is 128 * 16 + 8: the 8 rounds, and the 2048 keeps the shifted number
                    // from going negative before 128 is taken off again. A left error of 10 alone
                    // gives sum 70, 2126 >> 4 = 132, so 4 is added.
                    int c = Clamp255(((sum + 2056) >> 4) - 128 + values[i]);
                    if (colorWindow || !oneBit) {
                        q[i] = colorPtr->colorQuant[i][c];
                        if (err) err[x * 3 + i] = static_cast<signed char>(c - q[i]);
                    } else {
                        // Level 200 becomes white with error -55, level 100 black with error 100.
                        // The error stays within -127 to 127 and so fits a signed char.
                        q[i] = c < 128 ? 0 : 255;
                        if (err) err[x * 3 + i] = static_cast<signed char>(c < 128 ? c : c - 255);
                    }
                }
                if (oneBit) {
                    if (q[0]) word |= bit;
                    // After 32 pixels the bit is shifted out and becomes 0, which is the signal to
                    // store the word and start the next.
                    bit = firstBit == 1u ? bit << 1 : bit >> 1;
                    if (bit == 0) {
                        *wordOut++ = word;
                        word = 0;
                        bit = firstBit;
                    }
                    continue;
                }
                unsigned long pixel;
                if (colorWindow) {
                    pixel = colorPtr->redValues[q[0]] + colorPtr->greenValues[q[1]] +
                            colorPtr->blueValues[q[2]];
                    // With a mapped palette the sum of the three table values is an index into
                    // pixelMap, not a pixel value; an index past the end gives pixel 0.
                    if (mapColors) {
                        unsigned long idx = pixel;
                        pixel = idx < static_cast<unsigned long>(colorPtr->numColors)
                                    ? colorPtr->pixelMap[idx]
                                    : 0;
                    }
                } else {
                    pixel = colorPtr->redValues[q[0]];
                }
                if (bitsPerPixel == 8) {
                    dstRow[x] = static_cast<unsigned char>(pixel);
                } else if (native32) {
                    reinterpret_cast<uint32_t *>(dstRow)[x] = static_cast<uint32_t>(pixel);
                } else {
                    XPutPixel(outImage, x, y - bandStart, pixel);
                }
            }
            // Stores a partly filled last word. If the width is a multiple of 32 the row is
            // already complete, and another write would run past it.
            if (oneBit && bit != firstBit) *wordOut = word;
        }
        if (shmImage) {
            ZuImgShmPut(display, instancePtr->pixels, instancePtr->gc, shmImage, xStart, bandStart,
                        lines);
            continue;
        }
        // The last band may be shorter: 150 rows in bands of 65 go out as 65, 65 and 20.
        imagePtr->height = lines;
        XPutImage(display, instancePtr->pixels, instancePtr->gc, imagePtr, 0, 0, xStart, bandStart,
                  static_cast<unsigned>(width), static_cast<unsigned>(lines));
        imagePtr->height = nLines;
    }
    if (shmImage) {
        ZuImgShmDone(shmImage);
    } else {
        // The buffer belongs to storage. XDestroyImage frees whatever data points to, so the
        // pointer must not outlive this call.
        imagePtr->data = nullptr;
    }
}
