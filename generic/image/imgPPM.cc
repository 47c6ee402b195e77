// imgPPM.cc -- the "ppm" photo format: reads raw PPM (P6) and PGM (P5)
// with at most 8 bits per sample, writes P6.
//
// The samples must all be there: the photo grows only as far as the data
// backs it, so a short file with a large header costs nothing.

#include "zuInt.h"

#include <cerrno>

namespace {

// Cap on the header text that ReadHeader keeps. Bytes beyond it are still consumed but dropped, so
// an endless field cannot grow the string.
constexpr int kMaxHeader = 998;

// The numbers are held as parsed and may be zero or negative; the two read procedures check them
// before use.
struct PPMHeader {
    bool color;
    int width, height, maxIntensity;
};

// Reads one header integer; false when it is missing or beyond an int.
bool HeaderInt(const char **pp, int *valuePtr) {
    const char *p = *pp;
    while (*p == ' ') p++;
    // A sign is let through, so a negative size parses here and later gets the dimension error
    // instead of the missing-header one.
    if (!isdigit(static_cast<unsigned char>(*p)) && *p != '-' && *p != '+') return false;
    errno = 0;
    char *end;
    long v = strtol(p, &end, 10);
    // errno catches what overflows a long, the two limits what fits a long but not an int. On
    // failure neither *valuePtr nor *pp changes.
    if (end == p || errno != 0 || v > INT_MAX || v < INT_MIN) return false;
    *valuePtr = static_cast<int>(v);
    *pp = end;
    return true;
}

// Parses the header text: the magic and three integers.
bool ParseHeaderText(const std::string &text, PPMHeader *h) {
    if (text.compare(0, 3, "P6 ") == 0) {
        h->color = true;
    } else if (text.compare(0, 3, "P5 ") == 0) {
        h->color = false;
    } else {
        return false;
    }
    const char *p = text.c_str() + 3;
    // Parsing stops at the first bad integer, so h may be partly filled when this returns false.
    return HeaderInt(&p, &h->width) && HeaderInt(&p, &h->height) && HeaderInt(&p, &h->maxIntensity);
}

// Collects the four header fields from a byte source (next() returns -1 at
// the end); comments begin only at the start of a field.
template <class Next>
bool ReadHeader(Next next, PPMHeader *h) {
    // The header is rebuilt here with one space after each field and without comments: the lines
    // "P6", "# note", "2 3" and "255" become "P6 2 3 255 ", the shape ParseHeaderText expects.
    std::string text;
    int c = next();
    for (int field = 0; field < 4; field++) {
        // After a comment the loop goes round again, since more white space or another comment may
        // come before the field.
        for (;;) {
            while (c >= 0 && isspace(c)) c = next();
            if (c < 0) return false;
            if (c != '#') break;
            while (c >= 0 && c != '\n') c = next();
            if (c < 0) return false;
        }
        while (c >= 0 && !isspace(c)) {
            if (text.size() < kMaxHeader) text += static_cast<char>(c);
            c = next();
        }
        if (text.size() < kMaxHeader) text += ' ';
        // The source ended inside a field. ParseHeaderText decides what that means: a missing
        // integer fails there, while an end right after the last one still gives a valid header
        // with no samples behind it.
        if (c < 0) break;
        // The character after the last field is the single separator.
        if (field < 3) c = next();
    }
    return ParseHeaderText(text, h);
}

// Reads byte by byte, so the channel is left exactly at the first sample, where FileReadPPM goes
// on.
bool ReadFileHeader(Tcl_Channel chan, PPMHeader *h) {
    return ReadHeader(
        [chan]() -> int {
            // Being unsigned, a byte of 0xFF comes out as 255 and is not mistaken for the -1 that
            // marks the end.
            unsigned char b;
            return Tcl_Read(chan, reinterpret_cast<char *>(&b), 1) == 1 ? b : -1;
        },
        h);
}

// The string form: also where the samples begin.
bool ReadStringHeader(const unsigned char *data, int length, PPMHeader *h, int *offsetPtr) {
    int pos = 0;
    // pos advances on a read at the end too and can pass length; the min below brings it back, so
    // length minus offset is never negative.
    bool ok = ReadHeader([&]() -> int { return pos < length ? data[pos++] : (pos++, -1); }, h);
    *offsetPtr = std::min(pos, length);
    return ok;
}

// Scales samples to 0..255, clamping those above the maximum.
void Scale(unsigned char *p, size_t n, int maxIntensity) {
    if (maxIntensity == 255) return;
    for (size_t i = 0; i < n; i++) {
        // Needs a maximum of 1 to 255, which both readers check first. With a maximum of 15, a
        // sample of 7 becomes 7 * 255 / 15 = 119, and a stray 20 is cut to 15 and becomes 255, so
        // the result fits a byte.
        unsigned v = std::min<unsigned>(p[i], static_cast<unsigned>(maxIntensity));
        p[i] = static_cast<unsigned char>(v * 255 / static_cast<unsigned>(maxIntensity));
    }
}

// Describes rows of the full file width, from which a put can take a narrower region. Grey points
// all three colours at the same byte. The caller fills in pixelPtr, width and height, and must
// know that the pitch fits an int.
Zu_PhotoImageBlock MakeBlock(bool color, int fileWidth) {
    Zu_PhotoImageBlock block;
    block.pixelSize = color ? 3 : 1;
    block.offset[0] = 0;
    block.offset[1] = color ? 1 : 0;
    block.offset[2] = color ? 2 : 0;
    // Alpha at the same offset as red is what BlockLayout in imgPhoto.cc takes as no alpha, so the
    // pixels come out opaque.
    block.offset[3] = 0;
    block.pitch = block.pixelSize * fileWidth;
    return block;
}

// Clips the region to the image; false when nothing is left.
bool ClipRegion(const PPMHeader &h, int srcX, int srcY, int *widthPtr, int *heightPtr) {
    if (srcX < 0 || srcY < 0 || srcX >= h.width || srcY >= h.height) return false;
    // The sum is taken in 64 bits because a requested width near INT_MAX would overflow an int. In
    // an image 10 wide, srcX 4 and width 20 leave 6.
    if (srcX + static_cast<int64_t>(*widthPtr) > h.width) *widthPtr = h.width - srcX;
    if (srcY + static_cast<int64_t>(*heightPtr) > h.height) *heightPtr = h.height - srcY;
    return *widthPtr > 0 && *heightPtr > 0;
}

// Scales a band of n rows in buf and puts its region at (destX, destY).
int PutBand(Tcl_Interp *interp, Zu_PhotoHandle photo, Zu_PhotoImageBlock *block,
            std::vector<unsigned char> *buf, int maxIntensity, int srcX, int destX, int destY,
            int width, int n) {
    // Whole rows are scaled in place, columns outside the region included, so the buffer must be
    // filled anew before each call.
    Scale(buf->data(), static_cast<size_t>(n) * static_cast<size_t>(block->pitch), maxIntensity);
    // Only the start moves by srcX; the pitch stays that of a full file row and leads from one row
    // to the next.
    block->pixelPtr = buf->data() + static_cast<size_t>(srcX) * block->pixelSize;
    block->width = width;
    block->height = n;
    return Zu_PhotoPutBlock(interp, photo, block, destX, destY, width, n, ZU_PHOTO_COMPOSITE_SET);
}

// Matches on the form of the header alone. Zero or negative sizes still match, and FileReadPPM
// then turns them down with its own message.
int FileMatchPPM(Tcl_Channel chan, const char *, Tcl_Obj *, int *widthPtr, int *heightPtr,
                 Tcl_Interp *) {
    PPMHeader h;
    if (!ReadFileHeader(chan, &h)) return 0;
    *widthPtr = h.width;
    *heightPtr = h.height;
    return 1;
}

int StringMatchPPM(Tcl_Obj *data, Tcl_Obj *, int *widthPtr, int *heightPtr, Tcl_Interp *) {
    int length, offset;
    const unsigned char *bytes = Tcl_GetByteArrayFromObj(data, &length);
    PPMHeader h;
    if (!ReadStringHeader(bytes, length, &h, &offset)) return 0;
    *widthPtr = h.width;
    *heightPtr = h.height;
    return 1;
}

// Parses the header afresh, so the channel must stand at the magic. The samples then pass through
// one buffer in bands of whole rows.
int FileReadPPM(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName, Tcl_Obj *,
                Zu_PhotoHandle photo, int destX, int destY, int width, int height, int srcX,
                int srcY) {
    PPMHeader h;
    if (!ReadFileHeader(chan, &h)) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "NO_HEADER"},
                       "couldn't read raw PPM header from file \"%s\"", fileName);
    }
    if (h.width <= 0 || h.height <= 0) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "DIMENSIONS"},
                       "PPM image file \"%s\" has dimension(s) <= 0", fileName);
    }
    // Zero would make Scale divide by zero, and above 255 the format stores two bytes per sample,
    // which the one-byte block layout cannot describe.
    if (h.maxIntensity <= 0 || h.maxIntensity > 255) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "INTENSITY"},
                       "PPM image file \"%s\" has bad maximum intensity value %d", fileName,
                       h.maxIntensity);
    }
    // Nothing left after clipping counts as success, with the photo untouched.
    if (!ClipRegion(h, srcX, srcY, &width, &height)) return TCL_OK;
    int64_t pitch = static_cast<int64_t>(h.color ? 3 : 1) * h.width;
    auto notEnough = [&]() {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "EOF"},
                       "error reading PPM image file \"%s\": not enough data", fileName);
    };
    // A seekable file must hold the rows asked for before the photo grows.
    int64_t left = ZuChannelBytesLeft(chan);
    // With a negative count this check is passed over, and the photo grows band by band as PutBand
    // delivers rows.
    if (left >= 0) {
        if (left < (static_cast<int64_t>(srcY) + height) * pitch) return notEnough();
        if (Zu_PhotoExpand(interp, photo, destX + width, destY + height) != TCL_OK)
            return TCL_ERROR;
    }
    // MakeBlock keeps the pitch in an int.
    if (pitch > INT_MAX) return ZuPhotoNoMemory(interp);
    Zu_PhotoImageBlock block = MakeBlock(h.color, h.width);
    // As many rows as make up about 10000 bytes, rounded up: a pitch of 300 gives 34 rows, a pitch
    // of 30000 gives 1. ClipRegion has left height at 1 or more, which std::clamp needs for its
    // bounds to be in order.
    int nLines = static_cast<int>(std::clamp<int64_t>((10000 + pitch - 1) / pitch, 1, height));
    std::vector<unsigned char> buf(static_cast<size_t>(nLines * pitch));
    // Tcl_Read may deliver less than asked, so this loops until n bytes are in buf; n must not
    // exceed its size. Either failure leaves its message in the interpreter.
    auto readFully = [&](size_t n) -> int {
        size_t got = 0;
        while (got < n) {
            int r = Tcl_Read(chan, reinterpret_cast<char *>(buf.data()) + got,
                             static_cast<int>(n - got));
            if (r < 0) {
                Tcl_ResetResult(interp);
                Tcl_AppendResult(interp, "error reading PPM image file \"", fileName,
                                 "\": ", Tcl_PosixError(interp), nullptr);
                return -1;
            }
            if (r == 0) {
                notEnough();
                return -1;
            }
            got += static_cast<size_t>(r);
        }
        return 0;
    };
    // Rows above the region are read and dropped, not sought past, which also works on a channel
    // that cannot seek.
    for (int skipped = 0; skipped < srcY; skipped += nLines) {
        int n = std::min(nLines, srcY - skipped);
        if (readFully(static_cast<size_t>(n * pitch)) < 0) return TCL_ERROR;
    }
    // Bands already put stay in the photo when a later read fails.
    for (int row = 0; row < height; row += nLines) {
        int n = std::min(nLines, height - row);
        if (readFully(static_cast<size_t>(n * pitch)) < 0) return TCL_ERROR;
        if (PutBand(interp, photo, &block, &buf, h.maxIntensity, srcX, destX, destY + row, width,
                    n) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

int StringReadPPM(Tcl_Interp *interp, Tcl_Obj *data, Tcl_Obj *, Zu_PhotoHandle photo, int destX,
                  int destY, int width, int height, int srcX, int srcY) {
    int length, offset;
    const unsigned char *bytes = Tcl_GetByteArrayFromObj(data, &length);
    PPMHeader h;
    if (!ReadStringHeader(bytes, length, &h, &offset)) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "NO_HEADER"},
                       "couldn't read raw PPM header from string");
    }
    if (h.width <= 0 || h.height <= 0) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "DIMENSIONS"},
                       "PPM image data has dimension(s) <= 0");
    }
    if (h.maxIntensity <= 0 || h.maxIntensity > 255) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "INTENSITY"},
                       "PPM image data has bad maximum intensity value %d", h.maxIntensity);
    }
    if (!ClipRegion(h, srcX, srcY, &width, &height)) return TCL_OK;
    int64_t pitch = static_cast<int64_t>(h.color ? 3 : 1) * h.width;
    int64_t left = length - offset;
    if (left < (static_cast<int64_t>(srcY) + height) * pitch) {
        return ZuError(interp, {"ZU", "IMAGE", "PPM", "TRUNCATED"}, "truncated PPM data");
    }
    Zu_PhotoImageBlock block = MakeBlock(h.color, h.width);
    const unsigned char *p = bytes + offset + static_cast<size_t>(srcY) * pitch;
    // Samples that need no scaling go to the photo straight from the object's bytes. The
    // const_cast is there for the block's pointer type; the put only reads through it.
    if (h.maxIntensity == 255) {
        block.pixelPtr =
            const_cast<unsigned char *>(p) + static_cast<size_t>(srcX) * block.pixelSize;
        block.width = width;
        block.height = height;
        return Zu_PhotoPutBlock(interp, photo, &block, destX, destY, width, height,
                                ZU_PHOTO_COMPOSITE_SET);
    }
    // Growing once here spares a resize of the store for each band below.
    if (Zu_PhotoExpand(interp, photo, destX + width, destY + height) != TCL_OK) return TCL_ERROR;
    int nLines = static_cast<int>(std::clamp<int64_t>((10000 + pitch - 1) / pitch, 1, height));
    std::vector<unsigned char> buf(static_cast<size_t>(nLines * pitch));
    for (int row = 0; row < height; row += nLines) {
        int n = std::min(nLines, height - row);
        // Scale writes into its buffer, so it gets a copy and the object's own bytes stay as they
        // were.
        memcpy(buf.data(), p + static_cast<size_t>(row) * pitch, static_cast<size_t>(n * pitch));
        if (PutBand(interp, photo, &block, &buf, h.maxIntensity, srcX, destX, destY + row, width,
                    n) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

// The P6 bytes of a block.
bool Encode(Tcl_Interp *interp, const Zu_PhotoImageBlock *b, std::string *out) {
    if (b->width <= 0 || b->height <= 0) {
        ZuError(interp, {"ZU", "IMAGE", "PPM", "DIMENSIONS"}, "PPM image has dimension(s) <= 0");
        return false;
    }
    *out = ZuFormat("P6\n%d %d\n255\n", b->width, b->height);
    size_t header = out->size();
    try {
        // A 2 by 2 image takes 11 header bytes and 12 sample bytes. resize throws when that much
        // cannot be had, and the catch turns this into an ordinary Tcl error.
        out->resize(header + static_cast<size_t>(b->width) * b->height * 3);
    } catch (...) {
        ZuPhotoNoMemory(interp);
        return false;
    }
    char *dst = out->data() + header;
    const int r = b->offset[0], g = b->offset[1], bl = b->offset[2];
    // Only rows of adjacent RGB bytes with no padding can be copied in one go. Other layouts take
    // the loop, which drops alpha and writes a grey block's single byte three times.
    bool packed = g == r + 1 && bl == r + 2 && b->pixelSize == 3 && b->pitch == 3 * b->width;
    if (packed) {
        memcpy(dst, b->pixelPtr + r, static_cast<size_t>(b->width) * b->height * 3);
        return true;
    }
    for (int y = 0; y < b->height; y++) {
        const unsigned char *p = b->pixelPtr + static_cast<size_t>(y) * b->pitch;
        for (int x = 0; x < b->width; x++, p += b->pixelSize) {
            *dst++ = static_cast<char>(p[r]);
            *dst++ = static_cast<char>(p[g]);
            *dst++ = static_cast<char>(p[bl]);
        }
    }
    return true;
}

int FileWritePPM(Tcl_Interp *interp, const char *fileName, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    std::string bytes;
    // Encoding comes before the open, because mode "w" empties an existing file and a failed
    // encode must not cost the user its contents.
    if (!Encode(interp, b, &bytes)) return TCL_ERROR;
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, fileName, "w", 0666);
    if (chan == nullptr) return TCL_ERROR;
    // Without binary translation, sample bytes that happen to equal a newline could be changed on
    // output.
    if (Tcl_SetChannelOption(interp, chan, "-translation", "binary") != TCL_OK ||
        Tcl_SetChannelOption(interp, chan, "-encoding", "binary") != TCL_OK) {
        Tcl_Close(nullptr, chan);
        return TCL_ERROR;
    }
    bool ok = Tcl_WriteRaw(chan, bytes.data(), static_cast<int>(bytes.size())) ==
              static_cast<int>(bytes.size());
    // Saved at once, since closing the channel may change errno.
    int err = Tcl_GetErrno();
    // The close runs whether or not the write worked. Its own error counts only if the write
    // succeeded, so the first failure is the one reported.
    if (Tcl_Close(nullptr, chan) != TCL_OK && ok) {
        ok = false;
        err = Tcl_GetErrno();
    }
    if (!ok) {
        Tcl_SetErrno(err);
        Tcl_ResetResult(interp);
        Tcl_AppendResult(interp, "error writing \"", fileName, "\": ", Tcl_PosixError(interp),
                         nullptr);
        return TCL_ERROR;
    }
    return TCL_OK;
}

int StringWritePPM(Tcl_Interp *interp, Tcl_Obj *, Zu_PhotoImageBlock *b) {
    std::string bytes;
    if (!Encode(interp, b, &bytes)) return TCL_ERROR;
    // Tcl_NewByteArrayObj takes its length as an int.
    if (bytes.size() > INT_MAX) return ZuPhotoNoMemory(interp);
    Tcl_SetObjResult(interp,
                     Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char *>(bytes.data()),
                                         static_cast<int>(bytes.size())));
    return TCL_OK;
}

}  // namespace

// Entries go by position: match, read and write, each with the file form before the string form.
const Zu_PhotoImageFormat zuImgFmtPPM = {
    "ppm",         FileMatchPPM, StringMatchPPM, FileReadPPM,
    StringReadPPM, FileWritePPM, StringWritePPM, nullptr,
};
