// imgPNG.cc -- the "png" photo format: reads every PNG colour type and
// depth (Adam7 included) from files, bytes or base64 text, and writes
// 8-bit PNG. Deflate, inflate and CRC-32 come from Tcl's zlib interface.
//
// The decoder never sets aside more than the data can fill: deflate
// expands at most about 1032:1, so a header claiming more pixels than
// the remaining input can hold is refused at once, and the pixel buffer
// grows only as decoded lines arrive.

#include "zuInt.h"

#include <optional>

namespace {

// Reads and writes PNG images for photos. A read goes from InitPNGImage to ReadIHDR and on through
// DecodePNG, which takes the chunks in stream order; ReadIDAT feeds compressed bytes to the zlib
// stream, DrainLines gathers the output into scan lines, and DecodeLine unfilters and stores each
// one. A PNGImage local to the call carries the source position, header, line state and owned
// resources, and its destructor releases them on every exit. The match functions stop after the
// header. A write builds its chunks in EncodePNG and sends them through a Writer, to a channel or
// into memory.
const unsigned char kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Deflate's densest code is a 258-byte match in 2 bits, so one input byte yields at most 4 * 258 =
// 1032 output bytes.
constexpr int64_t kMaxInflateRatio = 1032;

// Packs the four letters big-endian, the order in which ReadChunkHeader assembles the type bytes,
// so both compare as plain integers: "IHDR" becomes 0x49484452. The array bound of 5 is four
// letters and the terminating NUL, so a name of another length does not compile.
constexpr uint32_t ChunkType(const char (&s)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[3]));
}
constexpr uint32_t CHUNK_IHDR = ChunkType("IHDR"), CHUNK_PLTE = ChunkType("PLTE"),
                   CHUNK_tRNS = ChunkType("tRNS"), CHUNK_IDAT = ChunkType("IDAT"),
                   CHUNK_IEND = ChunkType("IEND");
// Types that ReadChunkHeader passes over without looking at their letters. EncodePNG itself writes
// two of them, sBIT and tEXt, so its own output relies on this list or on the rule for unknown
// ancillary chunks.
const char *const kSkipped[] = {"bKGD", "cHRM", "gAMA", "hIST", "iCCP", "iTXt", "oFFs", "pCAL",
                                "pHYs", "sBIT", "sCAL", "sPLT", "sRGB", "tEXt", "tIME", "zTXt"};

// Where a pass's pixels lie in the full image: line n of the pass is row firstRow + n * rowStep,
// and pixel i is column firstCol + i * colStep.
struct Pass {
    int firstRow, rowStep, firstCol, colStep;
};
// Indexed by PNGImage::phase. Entry 0 is the single pass of an image without interlacing; entries
// 1 to 7 are the Adam7 passes and must agree with PassWidth.
const Pass kPasses[8] = {{0, 1, 0, 1}, {0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4},
                         {0, 4, 2, 4}, {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};

// Pixels per line of a pass: the columns from firstCol in steps of colStep that fall inside the
// width, rounded up. For width 10, pass 3 has (10 + 3) >> 2 = 3 pixels, at columns 0, 4 and 8. The
// result can be 0 in a narrow image, and such a pass has no lines in the stream at all.
int PassWidth(int phase, int width) {
    switch (phase) {
    case 1: return (width + 7) >> 3;
    case 2: return (width + 3) >> 3;
    case 3: return (width + 3) >> 2;
    case 4: return (width + 1) >> 2;
    case 5: return (width + 1) >> 1;
    case 6: return width >> 1;
    default: return width;
    }
}

// The state of one read, or just the deflate stream of one write. The source is either a channel
// or a data object, and ReadData picks by objDataPtr and base64. It owns the stream, the line
// objects, the base64 reader, the malloc-style buffer and one reference to the data object.
struct PNGImage {
    Tcl_Interp *interp = nullptr;
    Tcl_Channel channel = nullptr;
    Tcl_Obj *objDataPtr = nullptr;
    // Moves forward as ReadData consumes bytes, with strDataLen shrinking to match; strDataStart
    // and strDataTotal keep the original extent so that ReadIHDR can start over in base64.
    const unsigned char *strDataBuf = nullptr;
    int strDataLen = 0;
    const unsigned char *strDataStart = nullptr;
    int strDataTotal = 0;
    bool base64 = false;
    ZuBase64Reader *b64 = nullptr;
    double alpha = 1.0;
    int width = 0, height = 0;
    unsigned char bitDepth = 0, colorType = 0, compression = 0, filter = 0, interlace = 0;
    int numChannels = 0;
    // The distance in bytes to the matching byte of the pixel on the left, as the filters use it;
    // it is 1 for depths below 8, where pixels share a byte.
    int bytesPerPixel = 0;
    // Multiplier that stretches a grey sample of fewer than 8 bits to 0..255: the largest 2-bit
    // value 3 gives 3 * 85 = 255, and the largest 4-bit value 15 gives 15 * 17 = 255.
    int sampleScale = 1;
    // A row of the full image, not a line count within the pass: in pass 3 it runs 4, 12, 20 and
    // so on.
    int currentLine = 0;
    int phase = 0;
    bool done = false;
    Zu_PhotoImageBlock block{};
    std::vector<unsigned char> pixels;  // grown line by line when the input size is unknown
    // Released with free() in the destructor, so it must come from an allocator that matches it.
    unsigned char *buffer = nullptr;    // or all of it, once the input is known to back it
    unsigned char *out = nullptr;       // where decoded rows go: buffer, or the photo's own store
    size_t outPitch = 0;
    int paletteLen = 0;
    bool useTRNS = false;
    // RGBA per index. InitPNGImage fills it with 255, ReadPLTE sets the colours and ReadTRNS the
    // alpha, so entries that tRNS does not reach stay opaque and indices beyond the PLTE entries
    // give opaque white.
    unsigned char palette[256][4];
    // The one grey or RGB value to be made transparent, as raw file samples: one byte each up to
    // depth 8, two big-endian bytes each at depth 16. It counts only while useTRNS is set.
    unsigned char transVal[6] = {};
    Tcl_ZlibStream stream = nullptr;
    // The last decoded line and the one being filled, filter byte included. DrainLines swaps them
    // after each line, since the filters need the unfiltered bytes of the line above.
    Tcl_Obj *lastLineObj = nullptr, *thisLineObj = nullptr;
    // Bytes of a full-width line, filter byte included.
    int lineSize = 0;
    // Bytes of a line in the current pass, filter byte included; DecodeLine resets it on each
    // change of pass. It equals lineSize when the image is not interlaced.
    int phaseSize = 0;
    bool writing = false;

    // Cleans up after early returns at any stage, so each handle is tested or may be null. The
    // object reference is dropped here because strDataBuf points into that object for the whole
    // read.
    ~PNGImage() {
        if (stream) Tcl_ZlibStreamClose(stream);
        if (lastLineObj) Tcl_DecrRefCount(lastLineObj);
        if (thisLineObj) Tcl_DecrRefCount(thisLineObj);
        if (objDataPtr) Tcl_DecrRefCount(objDataPtr);
        delete b64;
        free(buffer);
    }
};

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments from the fourth on against fmt.
int PngError(PNGImage *png, const char *code, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
// Formats into a fixed buffer, cutting longer messages at 511 characters, and hands the text on
// through "%s" so that a percent sign in it is not read as a format again. Its value is returned
// directly as the caller's failure code, and png->interp must be set before the first call.
int PngError(PNGImage *png, const char *code, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char buf[512];
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return ZuError(png->interp, {"ZU", "IMAGE", "PNG", code}, "%s", buf);
}

// InitPNGImage --
//   Sets up a read or write: the data object, the palette, the zlib stream.
int InitPNGImage(Tcl_Interp *interp, PNGImage *png, Tcl_Channel chan, Tcl_Obj *obj, int direction) {
    png->interp = interp;
    png->channel = chan;
    if (obj) {
        // Stored together with the new reference, before anything can fail, so that the
        // destructor's decrement always has a matching increment.
        png->objDataPtr = obj;
        Tcl_IncrRefCount(obj);
        png->strDataBuf = Tcl_GetByteArrayFromObj(obj, &png->strDataLen);
        png->strDataStart = png->strDataBuf;
        png->strDataTotal = png->strDataLen;
    }
    // Sets alpha to opaque as well as the colours to white; a tRNS chunk may cover only the first
    // entries of the palette.
    memset(png->palette, 255, sizeof png->palette);
    png->writing = direction == TCL_ZLIB_STREAM_DEFLATE;
    // The stream is made even for a match that reads nothing but the header. With a null
    // interpreter it leaves no message of its own, hence the PngError below.
    if (Tcl_ZlibStreamInit(nullptr, direction, TCL_ZLIB_FORMAT_ZLIB, TCL_ZLIB_COMPRESS_DEFAULT,
                           nullptr, &png->stream) != TCL_OK) {
        // Keeps the destructor from closing a stream that was never set up.
        png->stream = nullptr;
        return PngError(png, "ZLIB_INIT", "zlib initialization failed");
    }
    return TCL_OK;
}

// ReadData --
//   Reads len bytes from the source, updating the CRC when one is kept.
int ReadData(PNGImage *png, unsigned char *dst, int len, uint32_t *crcPtr) {
    // An empty read succeeds without touching the source, so empty chunks work even at the very
    // end of the data.
    if (len == 0) return TCL_OK;
    if (png->base64) {
        if (png->b64->Read(dst, static_cast<size_t>(len)) != static_cast<size_t>(len)) {
            return PngError(png, "EARLY_END", "unexpected end of image data");
        }
    } else if (png->objDataPtr) {
        if (png->strDataLen < len)
            return PngError(png, "EARLY_END", "unexpected end of image data");
        memcpy(dst, png->strDataBuf, static_cast<size_t>(len));
        png->strDataBuf += len;
        png->strDataLen -= len;
    } else {
        int got = 0;
        // Tcl_Read may deliver fewer bytes than asked for, so it is repeated until len is reached;
        // 0 before that counts as a premature end.
        while (got < len) {
            int n = Tcl_Read(png->channel, reinterpret_cast<char *>(dst) + got, len - got);
            if (n < 0) {
                Tcl_ResetResult(png->interp);
                Tcl_AppendResult(png->interp, "channel read failed: ", Tcl_PosixError(png->interp),
                                 nullptr);
                return TCL_ERROR;
            }
            if (n == 0) return PngError(png, "EOF", "unexpected end of file");
            got += n;
        }
    }
    // Reached only when all len bytes are in. The CRC runs on from *crcPtr, so a chunk may be read
    // in several pieces and still end with one value over all of them.
    if (crcPtr) *crcPtr = static_cast<uint32_t>(Tcl_ZlibCRC32(*crcPtr, dst, len));
    return TCL_OK;
}

// Big-endian, as PNG stores its integers. The bytes enter the CRC only when crcPtr is given:
// IHDR's width and height do, chunk lengths and stored CRCs must not.
int ReadInt32(PNGImage *png, uint32_t *valuePtr, uint32_t *crcPtr) {
    unsigned char b[4];
    if (ReadData(png, b, 4, crcPtr) != TCL_OK) return TCL_ERROR;
    *valuePtr = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                (static_cast<uint32_t>(b[2]) << 8) | b[3];
    return TCL_OK;
}

// Must be called when exactly the chunk's data has been consumed, since it takes the next four
// bytes as the stored CRC. It leaves the source at the next chunk's length field.
int CheckCRC(PNGImage *png, uint32_t crc) {
    uint32_t stored;
    if (ReadInt32(png, &stored, nullptr) != TCL_OK) return TCL_ERROR;
    if (stored != crc) return PngError(png, "CRC", "CRC check failed");
    return TCL_OK;
}

// Takes crc as it stands after the type bytes and runs it over the data in small pieces, so a
// chunk of any accepted length needs just 1 KB of stack. A damaged chunk fails the read even
// though its contents are not used.
int SkipChunk(PNGImage *png, uint32_t length, uint32_t crc) {
    unsigned char buf[1024];
    while (length > 0) {
        int n = static_cast<int>(std::min<uint32_t>(length, sizeof buf));
        if (ReadData(png, buf, n, &crc) != TCL_OK) return TCL_ERROR;
        length -= static_cast<uint32_t>(n);
    }
    return CheckCRC(png, crc);
}

// ReadChunkHeader --
//   The next chunk the decoder handles, skipping (with their CRC checked)
//   the known ancillary ones and unknown ones that are not critical.
int ReadChunkHeader(PNGImage *png, uint32_t *typePtr, uint32_t *lengthPtr, uint32_t *crcPtr) {
    // Returns with the source at the chunk's first data byte and the CRC already covering the
    // type. The caller must consume the data and the stored CRC, through a Read function,
    // SkipChunk or CheckCRC, before asking for the next header.
    for (;;) {
        uint32_t length;
        if (ReadInt32(png, &length, nullptr) != TCL_OK) return TCL_ERROR;
        // PNG limits chunk lengths to 31 bits; this also keeps the later casts of length to int
        // from going negative.
        if (length > 0x7FFFFFFF) {
            return PngError(png, "OUTSIZE",
                            "chunk size is out of supported range on this architecture");
        }
        // The zlib way to get a CRC's starting value. The length was read before it because the
        // CRC covers only the type and the data.
        uint32_t crc = static_cast<uint32_t>(Tcl_ZlibCRC32(0, nullptr, 0));
        unsigned char t[4];
        if (ReadData(png, t, 4, &crc) != TCL_OK) return TCL_ERROR;
        uint32_t type = (static_cast<uint32_t>(t[0]) << 24) | (static_cast<uint32_t>(t[1]) << 16) |
                        (static_cast<uint32_t>(t[2]) << 8) | t[3];
        if (type == CHUNK_IHDR || type == CHUNK_PLTE || type == CHUNK_IDAT || type == CHUNK_IEND ||
            type == CHUNK_tRNS) {
            *typePtr = type;
            *lengthPtr = length;
            *crcPtr = crc;
            return TCL_OK;
        }
        bool known = false;
        for (const char *name : kSkipped) known = known || memcmp(name, t, 4) == 0;
        if (!known) {
            // Bit 0x20 is what makes an ASCII letter lower case, and in the first letter it marks
            // a chunk as ancillary. An unknown chunk with a capital there may change how the image
            // is to be read, so decoding cannot go on without it.
            if (!(t[0] & 0x20)) {
                // Names the type in the message only if all four bytes are ASCII.
                if ((t[0] | t[1] | t[2] | t[3]) & 0x80) {
                    return PngError(png, "UNSUPPORTED_CRITICAL",
                                    "encountered an unsupported criticial chunk type");
                }
                return PngError(png, "UNSUPPORTED_CRITICAL",
                                "encountered an unsupported criticial chunk type \"%c%c%c%c\"",
                                t[0], t[1], t[2], t[3]);
            }
            // An unknown ancillary type is skipped only if it consists of ASCII letters; anything
            // else suggests that the source is no longer at a chunk boundary.
            for (unsigned char c : t) {
                if (!isalpha(c) || c > 0x7f)
                    return PngError(png, "INVALID_CHUNK", "invalid chunk type");
            }
        }
        if (SkipChunk(png, length, crc) != TCL_OK) return TCL_ERROR;
    }
}

// CheckColor --
//   Checks depth against colour type and lays out the decoded block.
int CheckColor(PNGImage *png) {
    // Needs width, height, bitDepth and colorType to be set. Besides checking the pair, it fixes
    // the layout that DecodeLine writes and DecodePNG hands to the photo: grey types become grey
    // plus alpha, all others RGBA, with two bytes per sample at depth 16.
    int d = png->bitDepth;
    switch (png->colorType) {
    case 0:
        if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16) goto badDepth;
        png->numChannels = 1;
        break;
    case 2:
        if (d != 8 && d != 16) goto badDepth;
        png->numChannels = 3;
        break;
    case 3:
        if (d != 1 && d != 2 && d != 4 && d != 8) goto badDepth;
        png->numChannels = 1;
        break;
    case 4:
        if (d != 8 && d != 16) goto badDepth;
        png->numChannels = 2;
        break;
    case 6:
        if (d != 8 && d != 16) goto badDepth;
        png->numChannels = 4;
        break;
    default: return PngError(png, "UNKNOWN_COLOR", "unknown color type field %d", png->colorType);
    }
    {
        int sample = d == 16 ? 2 : 1;
        Zu_PhotoImageBlock &b = png->block;
        if (png->colorType == 0 || png->colorType == 4) {
            b.pixelSize = 2 * sample;
            // All three colour offsets name the single grey sample, so a grey pixel takes 2 bytes,
            // or 4 at depth 16, instead of 4 or 8.
            b.offset[0] = b.offset[1] = b.offset[2] = 0;
            b.offset[3] = sample;
        } else {
            b.pixelSize = 4 * sample;
            // At depth 16 the offsets are 0, 2, 4 and 6, each at the high byte of a big-endian
            // sample.
            for (int i = 0; i < 4; i++) b.offset[i] = i * sample;
        }
        b.width = png->width;
        b.height = png->height;
        // Tested by division, as the product could overflow an int. With 8-byte pixels the widest
        // image passes at 268435455 pixels.
        if (png->width > 0x7FFFFFFF / b.pixelSize) {
            return PngError(png, "PITCH",
                            "image pitch is out of supported range on this architecture");
        }
        b.pitch = b.pixelSize * png->width;
        // Keeps height * pitch within an int too. The pitch is at least 2 here because ReadIHDR
        // has refused a zero width.
        if (png->height > 0x7FFFFFFF / b.pitch) {
            return PngError(png, "SIZE",
                            "image total size is out of supported range on this architecture");
        }
        // Samples per pixel by colour type; the zeros stand at types 1 and 5, which the switch has
        // already refused.
        static const int bpp[7] = {1, 0, 3, 1, 2, 0, 4};
        png->bytesPerPixel = bpp[png->colorType] * sample;
        png->sampleScale = d == 1 ? 255 : d == 2 ? 85 : d == 4 ? 17 : 1;
    }
    return TCL_OK;
badDepth:
    return PngError(png, "BAD_DEPTH", "bit depth is not allowed for given color type");
}

// ReadIHDR --
//   The signature (raw, or base64 for string data) and the header chunk.
int ReadIHDR(PNGImage *png) {
    unsigned char sig[8];
    if (ReadData(png, sig, 8, nullptr) != TCL_OK) return TCL_ERROR;
    if (memcmp(sig, kSignature, 8) != 0) {
        // Channel data must be raw PNG; only a data object gets the second try as base64.
        if (png->objDataPtr == nullptr) {
            return PngError(png, "NO_SIG", "data stream does not have a PNG signature");
        }
        png->base64 = true;
        // Starts from the first byte again, because the failed signature test has already consumed
        // eight. From here on ReadData takes everything through this reader.
        png->b64 = new ZuBase64Reader(png->strDataStart, static_cast<size_t>(png->strDataTotal));
        if (ReadData(png, sig, 8, nullptr) != TCL_OK || memcmp(sig, kSignature, 8) != 0) {
            return PngError(png, "NO_SIG", "data stream does not have a PNG signature");
        }
    }
    uint32_t type, length, crc;
    if (ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) return TCL_ERROR;
    if (type != CHUNK_IHDR) return PngError(png, "NO_IHDR", "expected IHDR chunk type");
    // Four bytes each of width and height, then one each of depth, colour type, compression,
    // filter and interlace.
    if (length != 13) return PngError(png, "BAD_IHDR", "invalid IHDR chunk size");
    uint32_t w, h;
    if (ReadInt32(png, &w, &crc) != TCL_OK || ReadInt32(png, &h, &crc) != TCL_OK) return TCL_ERROR;
    // Zero is excluded so that the later divisions by the pitch are defined and each image has a
    // first line; the upper bound keeps the casts to int positive.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        return PngError(png, "DIMENSIONS",
                        "image dimensions are invalid or beyond architecture limits");
    }
    png->width = static_cast<int>(w);
    png->height = static_cast<int>(h);
    unsigned char f[5];
    if (ReadData(png, f, 5, &crc) != TCL_OK) return TCL_ERROR;
    png->bitDepth = f[0];
    png->colorType = f[1];
    // Runs after the dimensions are stored, since it computes the pitch and total size from them.
    if (CheckColor(png) != TCL_OK) return TCL_ERROR;
    png->compression = f[2];
    png->filter = f[3];
    png->interlace = f[4];
    if (f[2] != 0) return PngError(png, "BAD_COMPRESS", "unknown compression method %d", f[2]);
    if (f[3] != 0) return PngError(png, "BAD_FILTER", "unknown filter method %d", f[3]);
    if (f[4] > 1) return PngError(png, "BAD_INTERLACE", "unknown interlace method %d", f[4]);
    return CheckCRC(png, crc);
}

int ReadPLTE(PNGImage *png, uint32_t length, uint32_t crc) {
    // Types 2 and 6 may carry a palette as a mere suggestion; it is read and checked, but
    // DecodeLine looks colours up only for type 3.
    if (png->colorType == 0 || png->colorType == 4) {
        return PngError(png, "PLTE_UNEXPECTED", "PLTE chunk type forbidden for grayscale");
    }
    // At most 256 entries of 3 bytes, which is also the size of buf.
    if (length == 0 || length % 3 != 0 || length > 768) {
        return PngError(png, "BAD_PLTE", "invalid palette chunk size");
    }
    unsigned char buf[768];
    // The CRC is checked before any entry is stored, so a damaged chunk leaves the palette
    // untouched.
    if (ReadData(png, buf, static_cast<int>(length), &crc) != TCL_OK ||
        CheckCRC(png, crc) != TCL_OK) {
        return TCL_ERROR;
    }
    png->paletteLen = static_cast<int>(length / 3);
    for (int i = 0; i < png->paletteLen; i++) {
        png->palette[i][0] = buf[3 * i];
        png->palette[i][1] = buf[3 * i + 1];
        png->palette[i][2] = buf[3 * i + 2];
    }
    return TCL_OK;
}

int ReadTRNS(PNGImage *png, uint32_t length, uint32_t crc) {
    if (png->colorType == 4 || png->colorType == 6) {
        return PngError(png, "INVALID_TRNS",
                        "tRNS chunk not allowed color types with a full alpha channel");
    }
    // Bounds the read into buf for every colour type; the exact length for each type is checked
    // below.
    if (length > 256) return PngError(png, "BAD_TRNS", "invalid tRNS chunk size");
    unsigned char buf[256];
    if (ReadData(png, buf, static_cast<int>(length), &crc) != TCL_OK ||
        CheckCRC(png, crc) != TCL_OK) {
        return TCL_ERROR;
    }
    bool wide = png->bitDepth == 16;
    switch (png->colorType) {
    case 0:
        if (length != 2) {
            return PngError(png, "BAD_TRNS",
                            "invalid tRNS chunk size - must 2 bytes for grayscale");
        }
        if (wide) {
            png->transVal[0] = buf[0];
            png->transVal[1] = buf[1];
        } else {
            // The value is stored in two bytes whatever the depth, so up to depth 8 the sample is
            // the low byte: 00 09 gives 9.
            png->transVal[0] = buf[1];
        }
        png->useTRNS = true;
        break;
    case 2:
        if (length != 6)
            return PngError(png, "BAD_TRNS", "invalid tRNS chunk size - must 6 bytes for RGB");
        if (wide) {
            memcpy(png->transVal, buf, 6);
        } else {
            // The low bytes of three big-endian pairs, red, green and blue.
            png->transVal[0] = buf[1];
            png->transVal[1] = buf[3];
            png->transVal[2] = buf[5];
        }
        png->useTRNS = true;
        break;
    case 3:
        // Compares with the number of entries from PLTE, which DecodePNG requires before this
        // chunk for type 3. A shorter chunk is fine, and the entries it does not reach keep alpha
        // 255.
        if (static_cast<int>(length) > png->paletteLen) {
            return PngError(png, "TRNS_SIZE", "size of tRNS chunk is too large for the palette");
        }
        for (uint32_t i = 0; i < length; i++) png->palette[i][3] = buf[i];
        break;
    }
    return TCL_OK;
}

// Bytes of a line of the given width, filter byte included.
int64_t LineBytes(const PNGImage *png, int width) {
    // The bits are rounded up to whole bytes and one filter byte is added: 10 grey pixels of 2
    // bits take (20 + 7) / 8 + 1 = 4 bytes. The arithmetic is 64-bit so that callers can compare
    // or add up the results before they narrow them.
    if (png->bitDepth == 16) return static_cast<int64_t>(width) * png->numChannels * 2 + 1;
    return (static_cast<int64_t>(width) * png->numChannels * png->bitDepth + 7) / 8 + 1;
}

// Works in place on thisLineObj and needs lastLineObj to hold the line above, already unfiltered.
// Bytes are handled from left to right because p[i - bpp] must be final when it is used, and sums
// wrap modulo 256 as PNG defines it.
int UnfilterLine(PNGImage *png) {
    int len;
    unsigned char *cur = Tcl_GetByteArrayFromObj(png->thisLineObj, &len);
    int prevLen;
    unsigned char *prev = Tcl_GetByteArrayFromObj(png->lastLineObj, &prevLen);
    const Pass &pass = kPasses[png->phase];
    // Each pass is filtered as an image of its own, so its first line has zeros above it rather
    // than the last line of the previous pass, which usually has another length.
    bool firstLine = png->currentLine == pass.firstRow;
    int bpp = png->bytesPerPixel;
    unsigned char *p = cur + 1;
    const unsigned char *up = prev + 1;
    int n = png->phaseSize - 1;
    switch (cur[0]) {
    case 0: break;
    case 1:
        // The first bpp bytes have no left neighbour and stay as they are.
        for (int i = bpp; i < n; i++) p[i] = static_cast<unsigned char>(p[i] + p[i - bpp]);
        break;
    case 2:
        // On a first line the bytes above count as zero, so adding them would change nothing.
        if (!firstLine) {
            for (int i = 0; i < n; i++) p[i] = static_cast<unsigned char>(p[i] + up[i]);
        }
        break;
    case 3:
        for (int i = 0; i < n; i++) {
            unsigned left = i >= bpp ? p[i - bpp] : 0;
            unsigned above = firstLine ? 0 : up[i];
            // The sum is formed in unsigned before halving, so it keeps its ninth bit: left 200
            // and above 100 predict 150, and a stored 20 becomes 170.
            p[i] = static_cast<unsigned char>(p[i] + ((left + above) >> 1));
        }
        break;
    case 4:
        for (int i = 0; i < n; i++) {
            int a = i >= bpp ? p[i - bpp] : 0;
            int b = firstLine ? 0 : up[i];
            int c = (i >= bpp && !firstLine) ? up[i - bpp] : 0;
            // Paeth's distances from a + b - c to a, b and c, with that estimate cancelled out.
            // For a = 10, b = 20, c = 12 they are 8, 2 and 6, so b is the predictor. Ties go to a,
            // then b, and the order of the tests must stay so to match the encoder.
            int pa = abs(b - c), pb = abs(a - c), pc = abs(a + b - 2 * c);
            int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            p[i] = static_cast<unsigned char>(p[i] + pred);
        }
        break;
    default: return PngError(png, "BAD_FILTER", "invalid filter type %d", cur[0]);
    }
    return TCL_OK;
}

// DecodeLine --
//   Unfilters the current line and stores its pixels at currentLine;
//   then moves to the next row, or pass, or marks the image complete.
int DecodeLine(PNGImage *png) {
    if (UnfilterLine(png) != TCL_OK) return TCL_ERROR;
    int len;
    // Fetched after UnfilterLine and moved past the filter byte.
    const unsigned char *src = Tcl_GetByteArrayFromObj(png->thisLineObj, &len) + 1;
    const Pass &pass = kPasses[png->phase];
    int passWidth = PassWidth(png->phase, png->width);
    Zu_PhotoImageBlock &b = png->block;
    unsigned char *row;
    // With no destination prepared, the case of an input of unknown size, the vector grows just
    // far enough to hold this row. The row pointer is taken after the resize, which may move the
    // data.
    if (png->out) {
        row = png->out + static_cast<size_t>(png->currentLine) * png->outPitch;
    } else {
        size_t need = (static_cast<size_t>(png->currentLine) + 1) * static_cast<size_t>(b.pitch);
        if (png->pixels.size() < need) png->pixels.resize(need);
        row = png->pixels.data() + static_cast<size_t>(png->currentLine) * b.pitch;
    }
    int depth = png->bitDepth;
    // A column step of 1 means phase 0 or pass 7, whose lines fill whole rows, so the row can be
    // copied in one go.
    if (depth == 8 && pass.colStep == 1 && (png->colorType == 6 || png->colorType == 4)) {
        // The file's samples are the block's layout.
        memcpy(row, src, static_cast<size_t>(passWidth) * b.pixelSize);
        // Leaves the general loop below nothing to do, while the step to the next row still
        // happens.
        passWidth = 0;
    } else if (depth == 8 && pass.colStep == 1 && png->colorType == 2 && !png->useTRNS) {
        for (int i = 0; i < passWidth; i++, src += 3) {
            unsigned char *d = row + static_cast<size_t>(i) * 4;
            d[0] = src[0];
            d[1] = src[1];
            d[2] = src[2];
            d[3] = 255;
        }
        passWidth = 0;
    }
    bool wide = depth == 16;
    int bitPos = 0;
    // Yields the next sample, the leftmost one in the high bits. At depth 2 with bitPos 4 the
    // shift is 8 - 2 - 4 = 2, so 0xB4 (10 11 01 00) gives 01. It serves depths up to 8; 16-bit
    // samples are copied as they are.
    auto sample = [&]() -> unsigned {
        if (depth == 8) return *src++;
        unsigned v = (*src >> (8 - depth - bitPos)) & ((1u << depth) - 1);
        bitPos += depth;
        if (bitPos == 8) {
            bitPos = 0;
            src++;
        }
        return v;
    };
    for (int i = 0; i < passWidth; i++) {
        // Spreads the pass's pixels over the full row: in pass 4, pixel 1 goes to column 2 + 1 * 4
        // = 6.
        int col = pass.firstCol + i * pass.colStep;
        unsigned char *dst = row + static_cast<size_t>(col) * b.pixelSize;
        const unsigned char *pixelStart = src;
        if (wide) {
            // Keeps both bytes of every sample in file order, which is the layout CheckColor set
            // up for depth 16.
            memcpy(dst, src, static_cast<size_t>(png->numChannels) * 2);
            src += png->numChannels * 2;
        } else if (png->colorType == 3) {
            unsigned idx = sample();
            // The index is used unscaled, and the entry brings its own alpha, so the code below is
            // not needed for type 3. At most 8 bits reach this point, so idx stays within the 256
            // entries.
            memcpy(dst, png->palette[idx], 4);
            continue;
        } else {
            for (int c = 0; c < png->numChannels; c++) {
                unsigned v = sample();
                dst[c] = static_cast<unsigned char>(depth < 8 ? v * png->sampleScale : v);
            }
        }
        if (png->colorType == 0 || png->colorType == 2) {
            // The alpha sample that files without alpha lack.
            int nSamples = png->numChannels;
            unsigned char a = 255;
            if (png->useTRNS) {
                bool same;
                if (wide) {
                    // Compares the file's own bytes, all 16 bits of each sample, so values that
                    // differ only in the low byte stay distinct.
                    same =
                        memcmp(pixelStart, png->transVal, static_cast<size_t>(nSamples) * 2) == 0;
                } else if (depth < 8) {
                    // Undoes the scaling, because transVal holds the raw sample: at depth 4 a 9 is
                    // stored as 153, and 153 / 17 gives 9 again.
                    same = dst[0] / png->sampleScale == png->transVal[0];
                } else {
                    same = memcmp(dst, png->transVal, static_cast<size_t>(nSamples)) == 0;
                }
                if (same) a = 0;
            }
            int sampleSize = wide ? 2 : 1;
            unsigned char *alphaPtr = dst + static_cast<size_t>(b.offset[3]);
            // At depth 16 both bytes get the same value, for 0xFFFF or 0.
            alphaPtr[0] = a;
            if (sampleSize == 2) alphaPtr[1] = a;
            if (png->colorType == 2 && !wide) {
                // RGB 8-bit: the three samples are in place; alpha at 3.
            }
        }
    }
    // Next row, pass, or the end.
    png->currentLine += pass.rowStep;
    // The row step has passed the bottom of the image, so this was the last line of the pass.
    if (png->currentLine >= png->height) {
        if (png->phase == 0 || png->phase == 7) {
            png->done = true;
        } else {
            int next = png->phase + 1;
            // Passes without pixels have no bytes in the stream, not even filter bytes, and must
            // be stepped over or the following lines would be misread. A 1x1 image has only pass
            // 1: passes 2, 4 and 6 have no columns, and 3, 5 and 7 start below row 0.
            while (next <= 7 &&
                   (PassWidth(next, png->width) == 0 || kPasses[next].firstRow >= png->height)) {
                next++;
            }
            if (next > 7) {
                png->done = true;
            } else {
                // The pass, its first row and its line size change together; UnfilterLine and
                // DrainLines rely on all three agreeing.
                png->phase = next;
                png->currentLine = kPasses[next].firstRow;
                png->phaseSize = static_cast<int>(LineBytes(png, PassWidth(next, png->width)));
            }
        }
    }
    return TCL_OK;
}

// Takes decompressed bytes into lines and decodes every complete one.
int DrainLines(PNGImage *png) {
    for (;;) {
        int have;
        Tcl_GetByteArrayFromObj(png->thisLineObj, &have);
        // Worked out afresh each time round, as DecodeLine may have moved to a pass with another
        // line size. After the last line a full-width line is asked for, to see whether the stream
        // holds more.
        int want = (png->done ? png->lineSize : png->phaseSize) - have;
        if (Tcl_ZlibStreamGet(png->stream, png->thisLineObj, want) != TCL_OK) return TCL_ERROR;
        int now;
        Tcl_GetByteArrayFromObj(png->thisLineObj, &now);
        // The stream has nothing more for now. A partial line stays in thisLineObj and is
        // completed by the next piece of input or the next IDAT chunk, since chunk borders may
        // fall anywhere in a line.
        if (now < (png->done ? png->lineSize : png->phaseSize)) return TCL_OK;
        if (png->done) {
            return PngError(png, "EXTRA_DATA", "extra data after final scan line of final phase");
        }
        if (DecodeLine(png) != TCL_OK) return TCL_ERROR;
        // The line just decoded becomes the one above, without a copy; the older object is emptied
        // for reuse.
        std::swap(png->lastLineObj, png->thisLineObj);
        Tcl_SetByteArrayLength(png->thisLineObj, 0);
    }
}

int ReadIDAT(PNGImage *png, uint32_t length, uint32_t crc) {
    // Empty IDAT chunks are allowed anywhere in the run, even after the zlib stream has ended.
    if (length == 0) return CheckCRC(png, crc);
    if (Tcl_ZlibStreamEof(png->stream)) {
        return PngError(png, "EXTRA_DATA", "compressed data after stream finalize in PNG data");
    }
    // Big pieces, each in an object of its own (the stream keeps the one it
    // is reading from).
    const uint32_t piece = 256 * 1024;
    int result = TCL_OK;
    while (length > 0) {
        if (Tcl_ZlibStreamEof(png->stream)) {
            result = PngError(png, "EXTRA_DATA", "extra data after end of zlib stream");
            break;
        }
        // The chunk length comes from the input, so memory is taken a piece at a time and not for
        // the whole claimed length.
        int n = static_cast<int>(std::min(length, piece));
        Tcl_Obj *inObj = Tcl_NewByteArrayObj(nullptr, n);
        Tcl_IncrRefCount(inObj);
        unsigned char *buf = Tcl_GetByteArrayFromObj(inObj, nullptr);
        // The CRC carries on from piece to piece, for the single check after the loop.
        if (ReadData(png, buf, n, &crc) != TCL_OK) {
            Tcl_DecrRefCount(inObj);
            result = TCL_ERROR;
            break;
        }
        length -= static_cast<uint32_t>(n);
        int put = Tcl_ZlibStreamPut(png->stream, inObj, TCL_ZLIB_NO_FLUSH);
        Tcl_DecrRefCount(inObj);
        // The output is drained after every piece, so inflated data does not pile up in the
        // stream.
        if (put != TCL_OK || DrainLines(png) != TCL_OK) {
            result = TCL_ERROR;
            break;
        }
        if (length > 0 && Tcl_ZlibStreamEof(png->stream)) {
            result =
                PngError(png, "EXTRA_DATA", "compressed data after stream finalize in PNG data");
            break;
        }
    }
    if (result != TCL_OK) return result;
    return CheckCRC(png, crc);
}

int ParseFormat(PNGImage *png, Tcl_Obj *format) {
    // No format given is the same as an empty option list, leaving alpha at 1.0.
    if (format == nullptr) return TCL_OK;
    Tcl_Obj **objv;
    int objc;
    if (Tcl_ListObjGetElements(png->interp, format, &objc, &objv) != TCL_OK) return TCL_ERROR;
    static const char *const options[] = {"png", "-alpha", nullptr};
    for (int i = 0; i < objc; i++) {
        int index;
        // Flags of 0 let Tcl accept unique abbreviations, so "-a" works as well. The word "png" is
        // accepted and has no effect.
        if (Tcl_GetIndexFromObj(png->interp, objv[i], options, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (index == 1) {
            // Steps onto the value, so the loop does not take it for an option. If -alpha is
            // repeated, the last value holds.
            if (++i >= objc) {
                Tcl_WrongNumArgs(png->interp, 1, objv, "value");
                return TCL_ERROR;
            }
            if (Tcl_GetDoubleFromObj(png->interp, objv[i], &png->alpha) != TCL_OK) return TCL_ERROR;
            if (png->alpha < 0.0 || png->alpha > 1.0) {
                return PngError(png, "BAD_ALPHA", "-alpha value must be between 0.0 and 1.0");
            }
        }
    }
    return TCL_OK;
}

// The input bytes not yet read, or -1 when unknown (a pipe).
int64_t BytesLeft(PNGImage *png) {
    if (png->objDataPtr) return png->base64 ? png->strDataLen : png->strDataLen;
    return ZuChannelBytesLeft(png->channel);
}

// DecodePNG --
//   Reads the whole stream, then puts the image at (destX, destY).
int DecodePNG(Tcl_Interp *interp, PNGImage *png, Tcl_Obj *format, Zu_PhotoHandle photo, int destX,
              int destY) {
    // The order of the calls below is the chunk order accepted: IHDR, an optional PLTE, an
    // optional tRNS, then IDAT. Chunks that ReadChunkHeader skips may stand between them.
    if (ReadIHDR(png) != TCL_OK || ParseFormat(png, format) != TCL_OK) return TCL_ERROR;
    uint32_t type, length, crc;
    if (ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) return TCL_ERROR;
    if (type == CHUNK_PLTE) {
        if (ReadPLTE(png, length, crc) != TCL_OK ||
            ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) {
            return TCL_ERROR;
        }
    } else if (png->colorType == 3) {
        return PngError(png, "NEED_PLTE", "PLTE chunk required for indexed color");
    }
    if (type == CHUNK_tRNS) {
        if (ReadTRNS(png, length, crc) != TCL_OK ||
            ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (type != CHUNK_IDAT)
        return PngError(png, "NEED_IDAT", "at least one IDAT chunk is required");

    // Two bytes per sample is the largest case, so the line with its filter byte fits an int at
    // any depth.
    if (png->width > 0x7FFFFFFE / (2 * png->numChannels)) {
        return PngError(png, "LINE_SIZE",
                        "line size is out of supported range on this architecture");
    }
    png->lineSize = static_cast<int>(LineBytes(png, png->width));
    // All the lines of all passes must fit what the rest of the input can
    // inflate to.
    int64_t raw = 0;
    for (int p = png->interlace ? 1 : 0; p <= (png->interlace ? 7 : 0); p++) {
        int w = PassWidth(p, png->width);
        // Leaves out the same empty passes that DecodeLine steps over.
        if (w == 0 || kPasses[p].firstRow >= png->height) continue;
        // Rounds up the rows from firstRow in steps of rowStep: with height 10, pass 3 has (10 - 4
        // + 7) / 8 = 1 row, row 4.
        int64_t rows =
            (png->height - kPasses[p].firstRow + kPasses[p].rowStep - 1) / kPasses[p].rowStep;
        raw += rows * LineBytes(png, w);
    }
    int64_t left = BytesLeft(png);
    // With 400 bytes left and a chunk of 300, the limit is 764 * 1032 = 788448 bytes. A 1000x1000
    // RGB image needs 1000 * 3001 = 3001000 and is refused before its pixels are allocated. An
    // unknown size (-1) skips the test, and the rows then go to the growing vector.
    if (left >= 0 && raw > (left + static_cast<int64_t>(length) + 64) * kMaxInflateRatio) {
        return png->objDataPtr ? PngError(png, "EARLY_END", "unexpected end of image data")
                               : PngError(png, "EOF", "unexpected end of file");
    }
    // With the input known to back the image, rows go straight into a new
    // photo's store when they are in its layout (8-bit RGBA samples), else
    // into a buffer put as a block at the end.
    std::optional<ZuPhotoDirectPut> direct;
    if (left >= 0) {
        // A pixel size of 4 is not enough by itself: 16-bit grey with alpha also takes 4 bytes, so
        // the depth must be tested too.
        if (png->block.pixelSize == 4 && png->bitDepth <= 8) {
            direct.emplace(photo, destX, destY, png->width, png->height);
            // Without a pixel store to write into, the object is dropped and the buffer path below
            // is taken.
            if (direct->Pixels() == nullptr) direct.reset();
        }
        if (direct) {
            png->out = direct->Pixels();
            png->outPitch = direct->Pitch();
        } else {
            png->buffer =
                ZuAllocPixels(static_cast<uint64_t>(png->block.pitch) * png->block.height, false);
            if (png->buffer == nullptr) return ZuPhotoNoMemory(interp);
            png->out = png->buffer;
            png->outPitch = static_cast<size_t>(png->block.pitch);
        }
    }
    png->lastLineObj = Tcl_NewObj();
    png->thisLineObj = Tcl_NewObj();
    Tcl_IncrRefCount(png->lastLineObj);
    Tcl_IncrRefCount(png->thisLineObj);
    // Gives the line above its full length from the start; its contents do not matter, as the
    // first line of a pass does not read them.
    Tcl_SetByteArrayLength(png->lastLineObj, png->lineSize);
    Tcl_SetByteArrayLength(png->thisLineObj, 0);
    if (png->interlace) {
        png->phase = 1;
        while (png->phase < 7 && (PassWidth(png->phase, png->width) == 0 ||
                                  kPasses[png->phase].firstRow >= png->height)) {
            png->phase++;
        }
        png->currentLine = kPasses[png->phase].firstRow;
        png->phaseSize = static_cast<int>(LineBytes(png, PassWidth(png->phase, png->width)));
    } else {
        png->phase = 0;
        png->phaseSize = png->lineSize;
    }
    // Consecutive IDAT chunks form one zlib stream, so the stream and line state carry over from
    // one ReadIDAT to the next.
    while (type == CHUNK_IDAT) {
        if (ReadIDAT(png, length, crc) != TCL_OK) return TCL_ERROR;
        if (ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) return TCL_ERROR;
    }
    // Two separate conditions must hold: the zlib stream has reached its end, and every scan line
    // has arrived. Either can fail without the other.
    if (!Tcl_ZlibStreamEof(png->stream)) {
        return PngError(png, "EXTRA_DATA", "unfinalized data stream in PNG data");
    }
    if (!png->done) {
        return PngError(png, "EARLY_END", "PNG image data ends before its last scan line");
    }
    // Later chunks are only checked against their CRC; their contents have no effect on the image.
    while (type != CHUNK_IEND) {
        if (SkipChunk(png, length, crc) != TCL_OK) return TCL_ERROR;
        if (ReadChunkHeader(png, &type, &length, &crc) != TCL_OK) return TCL_ERROR;
    }
    if (length != 0) return PngError(png, "BAD_IEND", "IEND chunk contents must be empty");
    if (CheckCRC(png, crc) != TCL_OK) return TCL_ERROR;

    Zu_PhotoImageBlock &b = png->block;
    if (png->out) {
        b.pixelPtr = png->out;
    } else {
        png->pixels.resize(static_cast<size_t>(b.pitch) * b.height);
        b.pixelPtr = png->pixels.data();
        png->outPitch = static_cast<size_t>(b.pitch);
    }
    if (png->alpha != 1.0) {
        bool wide = png->bitDepth == 16;
        for (int y = 0; y < b.height; y++) {
            // Uses outPitch because the photo's own store may have a different pitch from the
            // block's; starting at offset[3], the pointer moves from alpha to alpha.
            unsigned char *p = b.pixelPtr + static_cast<size_t>(y) * png->outPitch + b.offset[3];
            for (int x = 0; x < b.width; x++, p += b.pixelSize) {
                if (wide) {
                    // Scales the whole 16-bit value and not each byte: 0x8000 at 0.5 gives 0x4000.
                    // Fractions are cut off, so at depth 8 a 255 becomes 127.
                    auto v = static_cast<unsigned>(((p[0] << 8) | p[1]) * png->alpha);
                    p[0] = static_cast<unsigned char>(v >> 8);
                    p[1] = static_cast<unsigned char>(v);
                } else {
                    p[0] = static_cast<unsigned char>(p[0] * png->alpha);
                }
            }
        }
    }
    // The pixels are already in place, so they are committed only now, after the last CRC has
    // passed and the alpha is applied.
    if (direct) {
        direct->Commit(true, true);
        return TCL_OK;
    }
    // The photo is enlarged to cover the destination before the block is put there.
    if (Zu_PhotoExpand(interp, photo, destX + b.width, destY + b.height) != TCL_OK)
        return TCL_ERROR;
    return Zu_PhotoPutBlock(interp, photo, &b, destX, destY, b.width, b.height,
                            ZU_PHOTO_COMPOSITE_SET);
}

int FileMatchPNG(Tcl_Channel chan, const char *, Tcl_Obj *, int *widthPtr, int *heightPtr,
                 Tcl_Interp *interp) {
    // A failed test is an ordinary answer here, so the errors that ReadIHDR leaves in the
    // interpreter are wiped out by restoring this state. The size is stored only on a match.
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    int match = 0;
    {
        PNGImage png;
        if (InitPNGImage(interp, &png, chan, nullptr, TCL_ZLIB_STREAM_INFLATE) == TCL_OK &&
            ReadIHDR(&png) == TCL_OK) {
            *widthPtr = png.width;
            *heightPtr = png.height;
            match = 1;
        }
    }
    Tcl_RestoreInterpState(interp, state);
    return match;
}

// Works like FileMatchPNG, but on a data object, so base64 text can match as well.
int StringMatchPNG(Tcl_Obj *data, Tcl_Obj *, int *widthPtr, int *heightPtr, Tcl_Interp *interp) {
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    int match = 0;
    {
        PNGImage png;
        if (InitPNGImage(interp, &png, nullptr, data, TCL_ZLIB_STREAM_INFLATE) == TCL_OK &&
            ReadIHDR(&png) == TCL_OK) {
            *widthPtr = png.width;
            *heightPtr = png.height;
            match = 1;
        }
    }
    Tcl_RestoreInterpState(interp, state);
    return match;
}

// The trailing integers are unnamed and unused: DecodePNG always puts the whole image at (destX,
// destY).
int FileReadPNG(Tcl_Interp *interp, Tcl_Channel chan, const char *, Tcl_Obj *format,
                Zu_PhotoHandle photo, int destX, int destY, int, int, int, int) {
    PNGImage png;
    if (InitPNGImage(interp, &png, chan, nullptr, TCL_ZLIB_STREAM_INFLATE) != TCL_OK)
        return TCL_ERROR;
    return DecodePNG(interp, &png, format, photo, destX, destY);
}

int StringReadPNG(Tcl_Interp *interp, Tcl_Obj *data, Tcl_Obj *format, Zu_PhotoHandle photo,
                  int destX, int destY, int, int, int, int) {
    PNGImage png;
    if (InitPNGImage(interp, &png, nullptr, data, TCL_ZLIB_STREAM_INFLATE) != TCL_OK)
        return TCL_ERROR;
    return DecodePNG(interp, &png, format, photo, destX, destY);
}

// ------------------------------------------------------------------
// Writing.
// ------------------------------------------------------------------

struct Writer {
    Tcl_Interp *interp;
    Tcl_Channel channel;  // or NULL: into bytes
    std::vector<unsigned char> bytes;
    bool failed = false;
};

int WriteBytes(Writer *w, const unsigned char *p, size_t n, uint32_t *crcPtr) {
    if (crcPtr) *crcPtr = static_cast<uint32_t>(Tcl_ZlibCRC32(*crcPtr, p, static_cast<int>(n)));
    if (w->channel == nullptr) {
        // The collected bytes end up in a Tcl byte array, whose length is an int here.
        if (w->bytes.size() + n > 0x7FFFFFFF) {
            return ZuError(w->interp, {"ZU", "IMAGE", "PNG", "TOO_LARGE"},
                           "image too large to store completely in byte array");
        }
        w->bytes.insert(w->bytes.end(), p, p + n);
        return TCL_OK;
    }
    if (Tcl_WriteRaw(w->channel, reinterpret_cast<const char *>(p), static_cast<int>(n)) < 0) {
        Tcl_ResetResult(w->interp);
        Tcl_AppendResult(w->interp, "write to channel failed: ", Tcl_PosixError(w->interp),
                         nullptr);
        return TCL_ERROR;
    }
    return TCL_OK;
}

int WriteInt32(Writer *w, uint32_t v, uint32_t *crcPtr) {
    unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                          static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return WriteBytes(w, b, 4, crcPtr);
}

// Writes length, type, data and CRC, with the CRC over type and data only, the mirror image of
// what ReadChunkHeader and CheckCRC expect. The type must have four characters; data may be null
// when n is 0, as for IEND.
int WriteChunk(Writer *w, const char *type, const unsigned char *data, size_t n) {
    if (n > 0x7FFFFFFF) {
        return ZuError(w->interp, {"ZU", "IMAGE", "PNG", "TOO_LARGE"},
                       "image is too large to encode pixel data");
    }
    uint32_t crc = static_cast<uint32_t>(Tcl_ZlibCRC32(0, nullptr, 0));
    if (WriteInt32(w, static_cast<uint32_t>(n), nullptr) != TCL_OK ||
        WriteBytes(w, reinterpret_cast<const unsigned char *>(type), 4, &crc) != TCL_OK ||
        (n && WriteBytes(w, data, n, &crc) != TCL_OK)) {
        return TCL_ERROR;
    }
    return WriteInt32(w, crc, nullptr);
}

// EncodePNG --
//   An 8-bit PNG of the block: grey or colour, with alpha when the block
//   has it; filter None, one IDAT.
int EncodePNG(Tcl_Interp *interp, Zu_PhotoImageBlock *b, Writer *w) {
    if (b->width <= 0 || b->height <= 0) {
        return ZuError(interp, {"ZU", "IMAGE", "PNG", "DIMENSIONS"},
                       "image dimensions are invalid or beyond architecture limits");
    }
    // Three equal colour offsets mean one grey sample per pixel. Offsets 0, 0, 0, 1 with pixel
    // size 2 give colour type 4 and two bytes per pixel.
    bool gray = b->offset[1] == b->offset[0] && b->offset[2] == b->offset[0];
    // An alpha offset outside the pixel, or equal to the first colour's, means that the block has
    // no alpha.
    bool alpha = b->offset[3] >= 0 && b->offset[3] < b->pixelSize && b->offset[3] != b->offset[0];
    int colorType = gray ? (alpha ? 4 : 0) : (alpha ? 6 : 2);
    int bpp = (gray ? 1 : 3) + (alpha ? 1 : 0);
    int64_t lineSize = static_cast<int64_t>(bpp) * b->width + 1;
    // Bounds both the line and the total of raw bytes to an int. The width is tested first, and
    // lineSize was computed in 64 bits, so neither test can overflow.
    if (b->width > 0x7FFFFFFE / bpp || b->height > 0x7FFFFFFF / lineSize) {
        return ZuError(interp, {"ZU", "IMAGE", "PNG", "TOO_LARGE"},
                       "image is too large to encode pixel data");
    }
    // Used here only for its deflate stream and for the destructor that closes it.
    PNGImage png;
    if (InitPNGImage(interp, &png, nullptr, nullptr, TCL_ZLIB_STREAM_DEFLATE) != TCL_OK)
        return TCL_ERROR;

    if (WriteBytes(w, kSignature, 8, nullptr) != TCL_OK) return TCL_ERROR;
    unsigned char ihdr[13];
    auto put32 = [](unsigned char *p, uint32_t v) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    };
    put32(ihdr, static_cast<uint32_t>(b->width));
    put32(ihdr + 4, static_cast<uint32_t>(b->height));
    ihdr[8] = 8;
    ihdr[9] = static_cast<unsigned char>(colorType);
    // Compression method, filter method and interlacing, all 0, so the rows follow in plain order
    // from top to bottom.
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    if (WriteChunk(w, "IHDR", ihdr, 13) != TCL_OK) return TCL_ERROR;
    unsigned char sbit[4] = {8, 8, 8, 8};
    // One entry per channel, so its length is bpp, which ranges from 1 for grey to 4 for RGBA.
    if (WriteChunk(w, "sBIT", sbit, static_cast<size_t>(bpp)) != TCL_OK) return TCL_ERROR;
    // The NUL inside separates keyword and text, so the length must come from sizeof; strlen would
    // stop after "Software". The 1 taken off is the literal's own terminator, which does not
    // belong in the chunk.
    static const char text[] = "Software\0Zu Toolkit v" ZU_PATCH_LEVEL;
    if (WriteChunk(w, "tEXt", reinterpret_cast<const unsigned char *>(text), sizeof text - 1) !=
        TCL_OK) {
        return TCL_ERROR;
    }

    // Rows go to the deflate stream in pieces of about 64 KB.
    Tcl_Obj *inObj = Tcl_NewObj();
    Tcl_Obj *outObj = Tcl_NewObj();
    Tcl_IncrRefCount(inObj);
    Tcl_IncrRefCount(outObj);
    int result = TCL_OK;
    // At least one row, however long it is. An RGBA image 100 wide has lines of 401 bytes, giving
    // 65536 / 401 = 163 rows per piece.
    int rowsPerPiece = static_cast<int>(std::max<int64_t>(1, 65536 / lineSize));
    const int off[4] = {b->offset[0], b->offset[1], b->offset[2], b->offset[3]};
    for (int y0 = 0; y0 < b->height && result == TCL_OK; y0 += rowsPerPiece) {
        int rows = std::min(rowsPerPiece, b->height - y0);
        unsigned char *dst = Tcl_SetByteArrayLength(inObj, static_cast<int>(rows * lineSize));
        for (int y = y0; y < y0 + rows; y++) {
            const unsigned char *p = b->pixelPtr + static_cast<size_t>(y) * b->pitch;
            *dst++ = 0;
            // The block already has the file's RGBA order, so the row is copied whole; the pixel
            // size must be 4 too, or padding would be copied along.
            if (!gray && alpha && b->pixelSize == 4 && off[0] == 0 && off[1] == 1 && off[2] == 2 &&
                off[3] == 3) {
                memcpy(dst, p, static_cast<size_t>(b->width) * 4);
                dst += static_cast<size_t>(b->width) * 4;
                continue;
            }
            // Picks the samples by offset, which puts blocks of any channel order or pixel size
            // into the file's order.
            for (int x = 0; x < b->width; x++, p += b->pixelSize) {
                *dst++ = p[off[0]];
                if (!gray) {
                    *dst++ = p[off[1]];
                    *dst++ = p[off[2]];
                }
                if (alpha) *dst++ = p[off[3]];
            }
        }
        bool last = y0 + rows >= b->height;
        // Only the last piece finishes the stream; finishing earlier would cut the image short.
        // The -1 takes all the output ready so far, and outObj collects it over all pieces.
        if (Tcl_ZlibStreamPut(png.stream, inObj, last ? TCL_ZLIB_FINALIZE : TCL_ZLIB_NO_FLUSH) !=
                TCL_OK ||
            Tcl_ZlibStreamGet(png.stream, outObj, -1) != TCL_OK) {
            result = ZuError(interp, {"ZU", "IMAGE", "PNG", "DEFLATE"}, "deflate() returned error");
        }
    }
    // The chunk's length comes before its data, so the compressed image has to be complete before
    // IDAT can be written.
    if (result == TCL_OK) {
        int n;
        const unsigned char *data = Tcl_GetByteArrayFromObj(outObj, &n);
        result = WriteChunk(w, "IDAT", data, static_cast<size_t>(n));
    }
    Tcl_DecrRefCount(inObj);
    Tcl_DecrRefCount(outObj);
    if (result != TCL_OK) return result;
    return WriteChunk(w, "IEND", nullptr, 0);
}

int FileWritePNG(Tcl_Interp *interp, const char *fileName, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, fileName, "w", 0644);
    if (chan == nullptr) return TCL_ERROR;
    // Without this Tcl could translate line ends and encodings and so damage the binary data.
    if (Tcl_SetChannelOption(interp, chan, "-translation", "binary") != TCL_OK) {
        // A null interpreter keeps the close from replacing the error message already set.
        Tcl_Close(nullptr, chan);
        return TCL_ERROR;
    }
    Writer w{interp, chan, {}};
    int result = EncodePNG(interp, b, &w);
    // Closing flushes what is still buffered, so a failure here makes the whole write fail. After
    // an earlier error the close must not overwrite that message. The partial file is left in
    // place.
    if (Tcl_Close(result == TCL_OK ? interp : nullptr, chan) != TCL_OK) result = TCL_ERROR;
    return result;
}

// The result is set only after the whole image is encoded; on failure the interpreter holds the
// error message instead.
int StringWritePNG(Tcl_Interp *interp, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    Writer w{interp, nullptr, {}};
    if (EncodePNG(interp, b, &w) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewByteArrayObj(w.bytes.data(), static_cast<int>(w.bytes.size())));
    return TCL_OK;
}

}  // namespace

// The way in to the functions above, which are otherwise local to the unnamed namespace. The
// entries are matched by position, so their order must follow the structure's fields.
const Zu_PhotoImageFormat zuImgFmtPNG = {
    "png",         FileMatchPNG, StringMatchPNG, FileReadPNG,
    StringReadPNG, FileWritePNG, StringWritePNG, nullptr,
};
