// imgGIF.cc -- the "gif" photo format: reads one frame (-index) of a
// GIF87a or GIF89a file from a channel, bytes or base64 text, and writes
// single-frame GIFs of up to 256 colours with one transparent colour. The
// LZW coder is our own.
//
// Each frame is decoded with its own colour table or the global one, and
// a graphic control extension applies to the next image only. Pixels the
// data never delivers are transparent; indices no table defines are
// opaque black. A frame never costs more memory than its LZW data can
// produce (a code yields at most 4096 pixels), beyond a small allowance.

#include "zuInt.h"

#include <cerrno>
#include <functional>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kMaxLzwBits = 12;
constexpr int kMaxCodes = 4096;
// Pixels any frame may claim without its data backing them (1024 x 1024).
constexpr int64_t kFreePixels = 1024 * 1024;

typedef unsigned char ColorMap[256][4];

// Where the bytes come from: a channel, raw bytes or base64 text.
struct GifSource {
    Tcl_Channel chan = nullptr;
    const unsigned char *data = nullptr;
    size_t left = 0;
    ZuBase64Reader *b64 = nullptr;

    // Reads n bytes; returns how many were read.
    size_t Read(unsigned char *dst, size_t n) {
        if (chan) {
            int got = Tcl_Read(chan, reinterpret_cast<char *>(dst), static_cast<int>(n));
            return got < 0 ? 0 : static_cast<size_t>(got);
        }
        if (b64) return b64->Read(dst, n);
        if (left < n) return 0;
        memcpy(dst, data, n);
        data += n;
        left -= n;
        return n;
    }
    bool ReadExactly(unsigned char *dst, size_t n) { return Read(dst, n) == n; }
    int64_t BytesLeft() {
        if (chan) return ZuChannelBytesLeft(chan);
        return static_cast<int64_t>(left);
    }
};

// The most pixels LZW data of so many bytes can produce.
int64_t LzwBound(int64_t bytes) { return (bytes + 16) * 8 / 3 * kMaxCodes; }

int GifError(Tcl_Interp *interp, const char *code, const std::string &msg) {
    return ZuError(interp, {"ZU", "IMAGE", "GIF", code}, "%s", msg.c_str());
}

bool ReadColorMap(GifSource *src, int number, ColorMap map) {
    unsigned char rgb[3];
    for (int i = 0; i < number; i++) {
        if (!src->ReadExactly(rgb, 3)) return false;
        map[i][0] = rgb[0];
        map[i][1] = rgb[1];
        map[i][2] = rgb[2];
        map[i][3] = 255;
    }
    return true;
}

// Reads one data sub-block into buf; its length, 0 at the terminator,
// -1 on a read failure.
int GetDataBlock(GifSource *src, unsigned char *buf) {
    unsigned char count;
    if (!src->ReadExactly(&count, 1)) return -1;
    if (count != 0 && !src->ReadExactly(buf, count)) return -1;
    return count;
}

// Skips sub-blocks up to the terminator; false on a read failure.
bool SkipDataBlocks(GifSource *src) {
    unsigned char buf[256];
    for (;;) {
        int n = GetDataBlock(src, buf);
        if (n < 0) return false;
        if (n == 0) return true;
    }
}

// DoExtension --
//   A graphic control extension may name the transparent index of the
//   next image; every extension's sub-blocks are skipped.
bool DoExtension(GifSource *src, int label, int *transparent) {
    if (label == 0xF9) {
        unsigned char buf[256];
        int n = GetDataBlock(src, buf);
        if (n == 0) return true;
        if (n >= 4 && (buf[0] & 0x1)) *transparent = buf[3];
        if (n < 0) return false;
    }
    return SkipDataBlocks(src);
}

// Reads LZW codes least significant bit first from the sub-blocks.
class CodeReader {
 public:
    explicit CodeReader(GifSource *src) : src_(src) {}
    // The next code of the given width, or -1 when the data has ended.
    int Get(int width) {
        while (bits_ < width) {
            if (done_) return -1;
            if (pos_ >= count_) {
                int n = GetDataBlock(src_, block_);
                if (n <= 0) {
                    // The bits that remain make one last code.
                    done_ = true;
                    if (bits_ == 0) return -1;
                    int code = static_cast<int>(acc_ & ((1u << width) - 1));
                    bits_ = 0;
                    acc_ = 0;
                    return code;
                }
                count_ = n;
                pos_ = 0;
            }
            acc_ |= static_cast<uint32_t>(block_[pos_++]) << bits_;
            bits_ += 8;
        }
        int code = static_cast<int>(acc_ & ((1u << width) - 1));
        acc_ >>= width;
        bits_ -= width;
        return code;
    }

 private:
    GifSource *src_;
    unsigned char block_[256];
    int count_ = 0, pos_ = 0;
    uint32_t acc_ = 0;
    int bits_ = 0;
    bool done_ = false;
};

// ReadImage --
//   Decodes a frame's LZW data into width x rows RGBA pixels, rows pitch
//   pixels apart; pixels the data never delivers are made transparent, so
//   the memory need not start cleared.
int ReadImage(Tcl_Interp *interp, GifSource *src, unsigned char *pixels, int width, int rows,
              size_t pitch, ColorMap map, bool interlace, int transparent, bool *completePtr) {
    *completePtr = false;
    unsigned char size;
    if (!src->ReadExactly(&size, 1)) {
        return ZuError(interp, {"ZU", "IMAGE", "GIF", "PREMATURE_END"},
                       "error reading GIF image: %s",
                       Tcl_ErrnoMsg(Tcl_GetErrno() ? Tcl_GetErrno() : EIO));
    }
    if (size > kMaxLzwBits) return GifError(interp, "MALFORMED", "malformed image");
    if (transparent >= 0) memset(map[transparent], 0, 4);
    const int clearCode = 1 << size, endCode = clearCode + 1;
    const int tableSize = 2 << kMaxLzwBits;
    // The string table: each entry a prefix code, a last index and the
    // string's length, side by side for the walk.
    struct Entry {
        uint16_t prefix, suffix, length;
    };
    std::vector<Entry> table(static_cast<size_t>(tableSize));
    // Codes not yet defined stand for their own value, as literals do.
    for (int i = 0; i < tableSize; i++) {
        table[static_cast<size_t>(i)] = {0, static_cast<uint16_t>(i), 1};
    }
    std::vector<uint32_t> stack(kMaxCodes + 1);
    int codeWidth = size + 1, nextFree = clearCode + 2, prev = -1;

    // Pixel values by index: the map's entries, opaque black beyond.
    std::vector<uint32_t> lut(static_cast<size_t>(tableSize));
    for (int i = 0; i < tableSize; i++) {
        unsigned char black[4] = {0, 0, 0, 255};
        memcpy(&lut[static_cast<size_t>(i)], i < 256 ? map[i] : black, 4);
    }
    // Output position, with the interlace passes.
    static const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    int pass = 0, row = 0;
    auto *const first = reinterpret_cast<uint32_t *>(pixels);
    uint32_t *out = first;
    int left = width;
    // Moves to the next row; false once the last row is full.
    auto nextRow = [&]() -> bool {
        left = width;
        if (!interlace) {
            if (++row >= rows) return false;
            out = first + static_cast<size_t>(row) * pitch;
            return true;
        }
        row += steps[pass];
        while (row >= rows) {
            if (++pass >= 4) return false;
            row = starts[pass];
        }
        out = first + static_cast<size_t>(row) * pitch;
        return true;
    };
    // The pixels of code c's string, and its first index again after them
    // when repeat is set (a code not yet in the table), go out; the
    // string's first index is returned in *firstPtr. False once the last
    // row is full.
    auto put = [&](int c, bool repeat, unsigned *firstPtr) -> bool {
        int n = table[static_cast<size_t>(c)].length;
        bool direct = n + (repeat ? 1 : 0) <= left;
        uint32_t *dst = direct ? out : stack.data();
        // The chain walks from the last index to the first.
        int k = n;
        unsigned firstIndex = 0;
        for (int walk = c; k > 0;) {
            const Entry &e = table[static_cast<size_t>(walk)];
            firstIndex = e.suffix;
            dst[--k] = lut[e.suffix];
            if (e.length <= 1) break;
            walk = e.prefix;
        }
        while (k > 0) dst[--k] = lut[firstIndex];
        if (repeat) dst[n++] = dst[0];
        *firstPtr = firstIndex;
        if (direct) {
            out += n;
            left -= n;
            return left > 0 || nextRow();
        }
        for (int i = 0; i < n; i++) {
            *out++ = stack[static_cast<size_t>(i)];
            if (--left == 0 && !nextRow()) return false;
        }
        return true;
    };

    CodeReader codes(src);
    bool more = true;
    for (;;) {
        int code = codes.Get(codeWidth);
        if (code < 0 || code > nextFree || code == endCode) break;
        if (code == clearCode) {
            codeWidth = size + 1;
            nextFree = clearCode + 2;
            prev = -1;
            continue;
        }
        unsigned firstIndex;
        if (prev < 0) {
            // The first code after a reset stands for its own value.
            *out++ = lut[static_cast<size_t>(code)];
            more = --left > 0 || nextRow();
            prev = code;
            if (!more) break;
            continue;
        }
        bool repeat = code == nextFree;
        more = put(repeat ? prev : code, repeat, &firstIndex);
        if (!more) break;
        if (nextFree >= kMaxCodes) break;  // the table is full: this string is the frame's last
        table[static_cast<size_t>(nextFree)] = {
            static_cast<uint16_t>(prev), static_cast<uint16_t>(firstIndex),
            static_cast<uint16_t>(
                std::min(table[static_cast<size_t>(prev)].length + 1, kMaxCodes))};
        nextFree++;
        if (nextFree >= (1 << codeWidth) && nextFree < kMaxCodes) codeWidth++;
        prev = code;
    }
    *completePtr = !more;
    if (more) {
        // What the data never delivered is transparent.
        do {
            memset(out, 0, static_cast<size_t>(left) * 4);
        } while (nextRow());
    }
    return TCL_OK;
}

int ParseFormat(Tcl_Interp *interp, Tcl_Obj *format, int *indexPtr) {
    *indexPtr = 0;
    if (format == nullptr) return TCL_OK;
    Tcl_Obj **objv;
    int objc;
    if (Tcl_ListObjGetElements(interp, format, &objc, &objv) != TCL_OK) return TCL_ERROR;
    static const char *const options[] = {"-index", nullptr};
    for (int i = 1; i < objc; i++) {
        int which;
        if (Tcl_GetIndexFromObj(interp, objv[i], options, "option name", 0, &which) != TCL_OK) {
            return TCL_ERROR;
        }
        if (i + 1 >= objc) {
            return ZuError(interp, {"ZU", "IMAGE", "GIF", "OPT_VALUE"},
                           "no value given for \"%s\" option", Tcl_GetString(objv[i]));
        }
        if (Tcl_GetIntFromObj(interp, objv[++i], indexPtr) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

bool ReadGIFHeader(GifSource *src, int *widthPtr, int *heightPtr) {
    unsigned char buf[10];
    if (!src->ReadExactly(buf, 10)) return false;
    if (memcmp(buf, "GIF87a", 6) != 0 && memcmp(buf, "GIF89a", 6) != 0) return false;
    *widthPtr = buf[6] | (buf[7] << 8);
    *heightPtr = buf[8] | (buf[9] << 8);
    return true;
}

int ReadFrame(Tcl_Interp *interp, GifSource *src, const char *fileName, int index,
              ColorMap globalMap, const std::function<bool(int64_t)> &backed, Zu_PhotoHandle photo,
              ZuPhotoDirectPut *direct, int destX, int destY, int width, int height, int srcX,
              int srcY);

// ReadGIF --
//   Puts the region (srcX, srcY, width, height) of the selected frame at
//   (destX, destY).
int ReadGIF(Tcl_Interp *interp, GifSource *src, const char *fileName, Tcl_Obj *format,
            Zu_PhotoHandle photo, int destX, int destY, int width, int height, int srcX, int srcY) {
    int index;
    if (ParseFormat(interp, format, &index) != TCL_OK) return TCL_ERROR;
    int screenW, screenH;
    if (!ReadGIFHeader(src, &screenW, &screenH)) {
        return GifError(interp, "HEADER",
                        ZuFormat("couldn't read GIF header from file \"%s\"", fileName));
    }
    if (screenW <= 0 || screenH <= 0) {
        return GifError(interp, "BOGUS_SIZE",
                        ZuFormat("GIF image file \"%s\" has dimension(s) <= 0", fileName));
    }
    unsigned char sd[3];
    if (!src->ReadExactly(sd, 3)) return TCL_OK;
    ColorMap globalMap;
    for (auto &entry : globalMap) {
        entry[0] = entry[1] = entry[2] = 0;
        entry[3] = 255;
    }
    if (sd[0] & 0x80) {
        if (!ReadColorMap(src, 2 << (sd[0] & 7), globalMap)) {
            return GifError(interp, "COLOR_MAP", "error reading color map");
        }
    }
    if (srcX < 0 || srcY < 0 || srcX >= screenW || srcY >= screenH) return TCL_OK;
    if (srcX + width > screenW) width = screenW - srcX;
    if (srcY + height > screenH) height = screenH - srcY;
    if (width <= 0 || height <= 0) return TCL_OK;
    int64_t left = src->BytesLeft();
    auto backed = [&](int64_t pixels) {
        return pixels <= kFreePixels || left < 0 || pixels <= LzwBound(left);
    };
    if (!backed(static_cast<int64_t>(width) * height)) {
        return GifError(
            interp, "BOGUS_SIZE",
            ZuFormat("GIF image file \"%s\" has dimension(s) larger than its data can fill",
                     fileName));
    }
    // Into an empty photo the frame goes straight into a new store; until
    // it does (or if the read fails first) the photo grows as for any read.
    ZuPhotoDirectPut direct(photo, destX, destY, width, height);
    if (direct.Pixels() == nullptr &&
        Zu_PhotoExpand(interp, photo, destX + width, destY + height) != TCL_OK) {
        return TCL_ERROR;
    }
    int result = ReadFrame(interp, src, fileName, index, globalMap, backed, photo, &direct, destX,
                           destY, width, height, srcX, srcY);
    if (direct.Pixels() && direct.Abandon(interp) != TCL_OK) return TCL_ERROR;
    return result;
}

// ReadFrame --
//   Finds the selected frame and puts its part in the region; into the
//   direct store when it fills exactly that.
int ReadFrame(Tcl_Interp *interp, GifSource *src, const char *fileName, int index,
              ColorMap globalMap, const std::function<bool(int64_t)> &backed, Zu_PhotoHandle photo,
              ZuPhotoDirectPut *direct, int destX, int destY, int width, int height, int srcX,
              int srcY) {
    const int regionX = destX, regionY = destY, regionW = width, regionH = height;
    int transparent = -1;
    int frame = 0;
    for (;;) {
        unsigned char c;
        if (!src->ReadExactly(&c, 1)) {
            return GifError(interp, "PREMATURE_END", "premature end of image data for this index");
        }
        if (c == ';') return GifError(interp, "NO_DATA", "no image data for this index");
        if (c == '!') {
            unsigned char label;
            if (!src->ReadExactly(&label, 1)) {
                return GifError(interp, "BAD_EXT",
                                "error reading extension function code in GIF image");
            }
            if (!DoExtension(src, label, &transparent)) {
                return GifError(interp, "BAD_EXT", "error reading extension in GIF image");
            }
            continue;
        }
        if (c != ',') continue;
        unsigned char d[9];
        if (!src->ReadExactly(d, 9)) {
            return GifError(interp, "DIMENSIONS",
                            "couldn't read left/top/width/height in GIF image");
        }
        int frameLeft = d[0] | (d[1] << 8), frameTop = d[2] | (d[3] << 8);
        int frameW = d[4] | (d[5] << 8), frameH = d[6] | (d[7] << 8);
        ColorMap map;
        memcpy(map, globalMap, sizeof map);
        if (d[8] & 0x80) {
            if (!ReadColorMap(src, 1 << ((d[8] & 7) + 1), map)) {
                return GifError(interp, "COLOR_MAP", "error reading color map");
            }
        }
        if (frame++ != index) {
            // Another frame: its data is skipped, its table and graphic
            // control stay with it.
            unsigned char size;
            if (!src->ReadExactly(&size, 1) || !SkipDataBlocks(src)) {
                return GifError(interp, "PREMATURE_END",
                                "premature end of image data for this index");
            }
            transparent = -1;
            continue;
        }
        // The selected frame: the region within it.
        if (srcX < frameLeft) {
            destX += frameLeft - srcX;
            width -= frameLeft - srcX;
            srcX = 0;
        } else {
            srcX -= frameLeft;
        }
        if (srcY < frameTop) {
            destY += frameTop - srcY;
            height -= frameTop - srcY;
            srcY = 0;
        } else {
            srcY -= frameTop;
        }
        if (width > frameW - srcX) width = frameW - srcX;
        if (height > frameH - srcY) height = frameH - srcY;
        if (width < 1 || height < 1) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("gif", -1));
            return TCL_OK;
        }
        if (!backed(static_cast<int64_t>(frameW) * frameH)) {
            return GifError(
                interp, "BOGUS_SIZE",
                ZuFormat("GIF image file \"%s\" has dimension(s) larger than its data can fill",
                         fileName));
        }
        const bool interlace = (d[8] & 0x40) != 0;
        bool complete;
        if (direct->Pixels() && srcX == 0 && srcY == 0 && width == frameW && height == frameH &&
            destX == regionX && destY == regionY && width == regionW && height == regionH) {
            if (ReadImage(interp, src, direct->Pixels(), frameW, frameH, direct->Pitch() / 4, map,
                          interlace, transparent, &complete) != TCL_OK) {
                return TCL_ERROR;
            }
            direct->Commit(true, !(complete && transparent < 0));
            Tcl_SetObjResult(interp, Tcl_NewStringObj("gif", -1));
            return TCL_OK;
        }
        if (direct->Pixels() && direct->Abandon(interp) != TCL_OK) return TCL_ERROR;
        // ReadImage writes every pixel: the buffer need not be cleared.
        unsigned char *pixels = ZuAllocPixels(static_cast<uint64_t>(frameW) * frameH * 4, false);
        if (pixels == nullptr) return ZuPhotoNoMemory(interp);
        int result = ReadImage(interp, src, pixels, frameW, frameH, static_cast<size_t>(frameW),
                               map, interlace, transparent, &complete);
        if (result == TCL_OK) {
            Zu_PhotoImageBlock block;
            block.pixelPtr = pixels + (static_cast<size_t>(srcY) * frameW + srcX) * 4;
            block.width = width;
            block.height = height;
            block.pitch = frameW * 4;
            block.pixelSize = 4;
            for (int i = 0; i < 4; i++) block.offset[i] = i;
            // Every pixel delivered and none transparent: the block is opaque.
            if (complete && transparent < 0) block.offset[3] = 0;
            result = Zu_PhotoPutBlock(interp, photo, &block, destX, destY, width, height,
                                      ZU_PHOTO_COMPOSITE_SET);
        }
        free(pixels);
        if (result != TCL_OK) return TCL_ERROR;
        Tcl_SetObjResult(interp, Tcl_NewStringObj("gif", -1));
        return TCL_OK;
    }
}

// The source for string data: raw bytes, or base64 text of them.
void StringSource(Tcl_Obj *data, GifSource *src, ZuBase64Reader *b64) {
    int length;
    const unsigned char *bytes = Tcl_GetByteArrayFromObj(data, &length);
    src->data = bytes;
    src->left = static_cast<size_t>(length);
    if (length >= 6 && (memcmp(bytes, "GIF87a", 6) == 0 || memcmp(bytes, "GIF89a", 6) == 0)) return;
    *b64 = ZuBase64Reader(bytes, static_cast<size_t>(length));
    src->b64 = b64;
}

int FileMatchGIF(Tcl_Channel chan, const char *, Tcl_Obj *, int *widthPtr, int *heightPtr,
                 Tcl_Interp *) {
    GifSource src;
    src.chan = chan;
    return ReadGIFHeader(&src, widthPtr, heightPtr);
}

int StringMatchGIF(Tcl_Obj *data, Tcl_Obj *, int *widthPtr, int *heightPtr, Tcl_Interp *) {
    int length;
    Tcl_GetByteArrayFromObj(data, &length);
    if (length < 10) return 0;
    GifSource src;
    ZuBase64Reader b64(nullptr, 0);
    StringSource(data, &src, &b64);
    return ReadGIFHeader(&src, widthPtr, heightPtr);
}

int FileReadGIF(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName, Tcl_Obj *format,
                Zu_PhotoHandle photo, int destX, int destY, int width, int height, int srcX,
                int srcY) {
    GifSource src;
    src.chan = chan;
    return ReadGIF(interp, &src, fileName, format, photo, destX, destY, width, height, srcX, srcY);
}

int StringReadGIF(Tcl_Interp *interp, Tcl_Obj *data, Tcl_Obj *format, Zu_PhotoHandle photo,
                  int destX, int destY, int width, int height, int srcX, int srcY) {
    GifSource src;
    ZuBase64Reader b64(nullptr, 0);
    StringSource(data, &src, &b64);
    return ReadGIF(interp, &src, "inline data", format, photo, destX, destY, width, height, srcX,
                   srcY);
}

// ------------------------------------------------------------------
// Writing.
// ------------------------------------------------------------------

constexpr int kHashSize = 5003;

// LZW compression with the hashed string table of the classic compress
// program, into sub-blocks of at most 254 bytes.
class Compressor {
 public:
    explicit Compressor(std::vector<unsigned char> *out) : out_(out) {}

    void Run(int initBits, const std::vector<unsigned char> &indices) {
        initialBits_ = initBits;
        numBits_ = initBits;
        maxCode_ = (1 << numBits_) - 1;
        clearCode_ = 1 << (initBits - 1);
        eofCode_ = clearCode_ + 1;
        freeEntry_ = clearCode_ + 2;
        int shift = 0;
        for (long f = kHashSize; f < 65536; f *= 2) shift++;
        shift = 8 - shift;
        ClearHash();
        Output(clearCode_);
        if (indices.empty()) {
            Output(eofCode_);
            return;
        }
        int ent = indices[0];
        for (size_t i = 1; i < indices.size(); i++) {
            int c = indices[i];
            long key = (static_cast<long>(c) << kMaxLzwBits) + ent;
            int slot = (c << shift) ^ ent;
            if (hashTable_[slot] == key) {
                ent = codeTable_[slot];
                continue;
            }
            bool found = false;
            if (hashTable_[slot] >= 0) {
                int step = slot == 0 ? 1 : kHashSize - slot;
                for (;;) {
                    slot -= step;
                    if (slot < 0) slot += kHashSize;
                    if (hashTable_[slot] == key) {
                        ent = codeTable_[slot];
                        found = true;
                        break;
                    }
                    if (hashTable_[slot] < 0) break;
                }
            }
            if (found) continue;
            Output(ent);
            ent = c;
            if (freeEntry_ < kMaxCodes) {
                codeTable_[slot] = freeEntry_++;
                hashTable_[slot] = key;
            } else {
                ClearHash();
                freeEntry_ = clearCode_ + 2;
                clearFlag_ = true;
                Output(clearCode_);
            }
        }
        Output(ent);
        Output(eofCode_);
    }

 private:
    void ClearHash() {
        for (long &h : hashTable_) h = -1;
    }
    void Output(int code) {
        acc_ |= static_cast<uint32_t>(code) << bits_;
        bits_ += numBits_;
        while (bits_ >= 8) {
            Byte(static_cast<unsigned char>(acc_ & 0xff));
            acc_ >>= 8;
            bits_ -= 8;
        }
        if (freeEntry_ > maxCode_ || clearFlag_) {
            if (clearFlag_) {
                numBits_ = initialBits_;
                maxCode_ = (1 << numBits_) - 1;
                clearFlag_ = false;
            } else {
                numBits_++;
                maxCode_ = numBits_ == kMaxLzwBits ? kMaxCodes : (1 << numBits_) - 1;
            }
        }
        if (code == eofCode_) {
            while (bits_ > 0) {
                Byte(static_cast<unsigned char>(acc_ & 0xff));
                acc_ >>= 8;
                bits_ = bits_ > 8 ? bits_ - 8 : 0;
            }
            Flush();
        }
    }
    void Byte(unsigned char b) {
        packet_[count_++] = b;
        if (count_ >= 254) Flush();
    }
    void Flush() {
        if (count_ == 0) return;
        out_->push_back(static_cast<unsigned char>(count_));
        out_->insert(out_->end(), packet_, packet_ + count_);
        count_ = 0;
    }
    std::vector<unsigned char> *out_;
    long hashTable_[kHashSize];
    int codeTable_[kHashSize] = {};
    int numBits_ = 0, maxCode_ = 0, initialBits_ = 0;
    int clearCode_ = 0, eofCode_ = 0, freeEntry_ = 0;
    bool clearFlag_ = false;
    uint32_t acc_ = 0;
    int bits_ = 0;
    unsigned char packet_[256];
    int count_ = 0;
};

// CommonWriteGIF --
//   The GIF bytes of a block.
int CommonWriteGIF(Tcl_Interp *interp, const Zu_PhotoImageBlock *b,
                   std::vector<unsigned char> *out) {
    if (b->width <= 0 || b->height <= 0) {
        return GifError(interp, "BOGUS_SIZE", "GIF image has dimension(s) <= 0");
    }
    if (b->width > 65535 || b->height > 65535) {
        return GifError(interp, "TOO_LARGE", "image is too large for the GIF format");
    }
    int red = b->offset[0];
    int greenOffset = b->offset[1] - red, blueOffset = b->offset[2] - red;
    // Alpha follows the later of red and blue, when the pixel has room for
    // it and the block says it has alpha (an opaque photo is written with
    // all 256 colours).
    int alphaPos = std::max(red, b->offset[2]) + 1;
    bool blockAlpha = b->offset[3] >= 0 && b->offset[3] < b->pixelSize && b->offset[3] != red;
    int alphaOffset = (alphaPos < b->pixelSize && blockAlpha) ? alphaPos - red : 0;
    bool hasAlpha = alphaOffset != 0;

    // The colour table.
    unsigned char mapa[256][3];
    memset(mapa, 255, sizeof mapa);
    int num = hasAlpha ? 0 : -1;
    if (hasAlpha) mapa[0][0] = mapa[0][1] = mapa[0][2] = 217;
    std::vector<unsigned char> indices(static_cast<size_t>(b->width) * b->height);
    // Colours seen so far, for the index search.
    std::unordered_map<uint32_t, int> seen;
    auto find = [&](unsigned char r, unsigned char g, unsigned char bl) -> int {
        auto it = seen.find((static_cast<uint32_t>(r) << 16) | (g << 8) | bl);
        return it == seen.end() ? -1 : it->second;
    };
    size_t k = 0;
    for (int y = 0; y < b->height; y++) {
        const unsigned char *p = b->pixelPtr + static_cast<size_t>(y) * b->pitch + red;
        int lastIndex = -1;
        unsigned char lr = 0, lg = 0, lb = 0;
        for (int x = 0; x < b->width; x++, p += b->pixelSize) {
            if (hasAlpha && p[alphaOffset] == 0) {
                indices[k++] = 0;
                continue;
            }
            unsigned char r = p[0], g = p[greenOffset], bl = p[blueOffset];
            if (lastIndex >= 0 && r == lr && g == lg && bl == lb) {
                indices[k++] = static_cast<unsigned char>(lastIndex);
                continue;
            }
            int i = find(r, g, bl);
            if (i < 0) {
                if (num >= 255) return GifError(interp, "COLORFUL", "too many colors");
                i = ++num;
                mapa[i][0] = r;
                mapa[i][1] = g;
                mapa[i][2] = bl;
                seen[(static_cast<uint32_t>(r) << 16) | (g << 8) | bl] = i;
            }
            indices[k++] = static_cast<unsigned char>(i);
            lastIndex = i;
            lr = r, lg = g, lb = bl;
        }
    }
    num = std::max(num, 2);
    int bits = 1;
    while ((1 << bits) <= num) bits++;

    const char *sig = hasAlpha ? "GIF89a" : "GIF87a";
    out->insert(out->end(), sig, sig + 6);
    auto put16 = [&](int v) {
        out->push_back(static_cast<unsigned char>(v & 0xff));
        out->push_back(static_cast<unsigned char>((v >> 8) & 0xff));
    };
    put16(b->width);
    put16(b->height);
    out->push_back(static_cast<unsigned char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    out->push_back(0);
    out->push_back(0);
    for (int i = 0; i < (1 << bits); i++) out->insert(out->end(), mapa[i], mapa[i] + 3);
    if (hasAlpha) {
        static const unsigned char gce[8] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00};
        out->insert(out->end(), gce, gce + 8);
    }
    out->push_back(0x2C);
    put16(0);
    put16(0);
    put16(b->width);
    put16(b->height);
    out->push_back(0);
    out->push_back(static_cast<unsigned char>(bits));
    auto compressor = std::make_unique<Compressor>(out);
    compressor->Run(bits + 1, indices);
    out->push_back(0);
    out->push_back(0x3B);
    return TCL_OK;
}

int FileWriteGIF(Tcl_Interp *interp, const char *fileName, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    std::vector<unsigned char> bytes;
    if (CommonWriteGIF(interp, b, &bytes) != TCL_OK) return TCL_ERROR;
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, fileName, "w", 0644);
    if (chan == nullptr) return TCL_ERROR;
    if (Tcl_SetChannelOption(interp, chan, "-translation", "binary") != TCL_OK) {
        Tcl_Close(nullptr, chan);
        return TCL_ERROR;
    }
    if (Tcl_WriteRaw(chan, reinterpret_cast<const char *>(bytes.data()),
                     static_cast<int>(bytes.size())) < 0) {
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "error writing \"", fileName, "\": ", Tcl_PosixError(interp),
                         nullptr);
        Tcl_Close(nullptr, chan);
        return TCL_ERROR;
    }
    return Tcl_Close(interp, chan);
}

int StringWriteGIF(Tcl_Interp *interp, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    std::vector<unsigned char> bytes;
    if (CommonWriteGIF(interp, b, &bytes) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewByteArrayObj(bytes.data(), static_cast<int>(bytes.size())));
    return TCL_OK;
}

}  // namespace

const Zu_PhotoImageFormat zuImgFmtGIF = {
    "gif",         FileMatchGIF, StringMatchGIF, FileReadGIF,
    StringReadGIF, FileWriteGIF, StringWriteGIF, nullptr,
};
