// imgFormat.cc -- the registries of photo file formats and the matching of
// files and data against them.

#include "zuInt.h"

#include <strings.h>

namespace {

// Holds, per thread, two lists of photo formats and finds the one that recognises a file or a
// piece of data. Registration copies each format record to the front of a list, so the latest
// registered is tried first, and formats of the current interface are tried before the old ones,
// whose procs take strings instead of Tcl objects. Both match functions follow the same path and
// report which interface the result uses, since the caller must cast its procs accordingly.
// Helpers for format readers complete it: a count of the bytes left in a channel and a base64
// decoder.
struct FormatData {
    ZuPhotoFormats formats;
    int initialized;
};
Tcl_ThreadDataKey formatKey;

}  // namespace

// Empties both lists of the calling thread. Names are freed only in the first list, because
// AddFormat copied them there; entries in the old list still point to the registrant's own
// strings.
void ZuFreePhotoFormats() {
    auto *tsdPtr = static_cast<FormatData *>(Tcl_GetThreadData(&formatKey, sizeof(FormatData)));
    while (Zu_PhotoImageFormat *f = tsdPtr->formats.formatList) {
        tsdPtr->formats.formatList = f->nextPtr;
        ZuFree(const_cast<char *>(f->name));
        ZuFree(f);
    }
    while (Zu_PhotoImageFormat *f = tsdPtr->formats.oldFormatList) {
        tsdPtr->formats.oldFormatList = f->nextPtr;
        ZuFree(f);
    }
    tsdPtr->initialized = 0;
}

namespace {

// Pushes a copy of the record onto the list, so the caller's struct need not outlive the call.
// When copyName is false the name itself must stay valid as long as the entry does.
void AddFormat(Zu_PhotoImageFormat **list, const Zu_PhotoImageFormat *formatPtr, bool copyName) {
    Zu_PhotoImageFormat *copy = ZuAlloc<Zu_PhotoImageFormat>();
    *copy = *formatPtr;
    if (copyName) {
        size_t n = strlen(formatPtr->name);
        char *name = ZuAlloc<char>(n + 1);
        memcpy(name, formatPtr->name, n + 1);
        copy->name = name;
    }
    copy->nextPtr = *list;
    *list = copy;
}

}  // namespace

// Tcl hands out zeroed storage on a thread's first request, so both lists start empty without
// further setup.
ZuPhotoFormats *ZuGetPhotoFormats() {
    auto *tsdPtr = static_cast<FormatData *>(Tcl_GetThreadData(&formatKey, sizeof(FormatData)));
    tsdPtr->initialized = 1;
    return &tsdPtr->formats;
}

extern "C" void Zu_CreatePhotoImageFormat(const Zu_PhotoImageFormat *formatPtr) {
    ZuPhotoFormats *f = ZuGetPhotoFormats();
    // A capital first letter marks a format written for the old string interface, so it joins that
    // list and its procs will be cast before they are called.
    if (isupper(static_cast<unsigned char>(formatPtr->name[0]))) {
        AddFormat(&f->oldFormatList, formatPtr, false);
    } else {
        AddFormat(&f->formatList, formatPtr, true);
    }
}

extern "C" void Zu_CreateOldPhotoImageFormat(const Zu_PhotoImageFormat *formatPtr) {
    AddFormat(&ZuGetPhotoFormats()->oldFormatList, formatPtr, false);
}

// Compares only as many characters as the name has, ignoring case, so that options may follow it:
// "GIF -index 2" matches "gif". A longer word with the same start, such as "gifx", matches as
// well.
bool ZuFormatNameMatches(const char *formatString, const char *name) {
    return strncasecmp(formatString, name, strlen(name)) == 0;
}

// ZuMatchFileFormat --
//   Finds the format that recognises the file (the given one, or the
//   first that does), with the image size; the channel is left at the
//   start. *oldFormat tells whether the format takes strings.
int ZuMatchFileFormat(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
                      Tcl_Obj *formatObj, Zu_PhotoImageFormat **imageFormatPtr, int *widthPtr,
                      int *heightPtr, int *oldFormat) {
    ZuPhotoFormats *f = ZuGetPhotoFormats();
    const char *formatString = formatObj ? Tcl_GetString(formatObj) : nullptr;
    bool named = false;
    int width = 0, height = 0;
    Zu_PhotoImageFormat *found = nullptr;
    *oldFormat = 0;
    // The first pass walks the current formats, the second the old ones, and the second is skipped
    // once a match is found.
    for (int old = 0; old < 2 && !found; old++) {
        for (Zu_PhotoImageFormat *p = old ? f->oldFormatList : f->formatList; p; p = p->nextPtr) {
            if (formatString) {
                if (!ZuFormatNameMatches(formatString, p->name)) continue;
                // Remembers that the requested format exists, so that a failure is later reported
                // as unrecognised data and not as an unsupported format.
                named = true;
                if (p->fileMatchProc == nullptr) {
                    return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "NOT_FILE_FORMAT"},
                                   "-file option isn't supported for %s images", p->name);
                }
            }
            // Reached with a null proc only when no format was requested; such a format is passed
            // over instead of raising an error.
            if (p->fileMatchProc == nullptr) continue;
            // Each match proc reads from the channel and moves its position, so it is rewound
            // before every attempt.
            if (Tcl_Seek(chan, 0, SEEK_SET) < 0) {
                return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "SEEK"},
                               "couldn't seek in image file \"%s\": %s", fileName,
                               Tcl_PosixError(interp));
            }
            int matched;
            if (old) {
                auto *proc = ZuProcCast<Zu_OldImageFileMatchProc>(p->fileMatchProc);
                matched = proc(chan, fileName, formatString, &width, &height, interp);
            } else {
                matched = p->fileMatchProc(chan, fileName, formatObj, &width, &height, interp);
            }
            if (matched) {
                found = p;
                *oldFormat = old;
                break;
            }
        }
    }
    if (found == nullptr) {
        if (formatString && !named) {
            return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT", formatString},
                           "image file format \"%s\" is not supported", formatString);
        }
        return ZuError(interp, {"ZU", "PHOTO", "IMAGE", "UNRECOGNIZED_DATA"},
                       "couldn't recognize data in image file \"%s\"", fileName);
    }
    // Leaves the channel at the start for the read that follows. The size reported below is at
    // least 1 by 1, even if the format gave zero.
    Tcl_Seek(chan, 0, SEEK_SET);
    *imageFormatPtr = found;
    *widthPtr = std::max(width, 1);
    *heightPtr = std::max(height, 1);
    return TCL_OK;
}

// The counterpart of ZuMatchFileFormat for data in memory. No rewinding is needed, since each proc
// gets the whole object, or its string form in the old interface.
int ZuMatchStringFormat(Tcl_Interp *interp, Tcl_Obj *data, Tcl_Obj *formatObj,
                        Zu_PhotoImageFormat **imageFormatPtr, int *widthPtr, int *heightPtr,
                        int *oldFormat) {
    ZuPhotoFormats *f = ZuGetPhotoFormats();
    const char *formatString = formatObj ? Tcl_GetString(formatObj) : nullptr;
    bool named = false;
    int width = 0, height = 0;
    Zu_PhotoImageFormat *found = nullptr;
    *oldFormat = 0;
    for (int old = 0; old < 2 && !found; old++) {
        for (Zu_PhotoImageFormat *p = old ? f->oldFormatList : f->formatList; p; p = p->nextPtr) {
            if (formatString) {
                if (!ZuFormatNameMatches(formatString, p->name)) continue;
                named = true;
                if (p->stringMatchProc == nullptr) {
                    return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "NOT_DATA_FORMAT"},
                                   "-data option isn't supported for %s images", p->name);
                }
            }
            if (p->stringMatchProc == nullptr) continue;
            int matched;
            if (old) {
                auto *proc = ZuProcCast<Zu_OldImageStringMatchProc>(p->stringMatchProc);
                matched = proc(Tcl_GetString(data), formatString, &width, &height, interp);
            } else {
                matched = p->stringMatchProc(data, formatObj, &width, &height, interp);
            }
            if (matched) {
                found = p;
                *oldFormat = old;
                break;
            }
        }
    }
    if (found == nullptr) {
        if (formatString && !named) {
            return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT", formatString},
                           "image format \"%s\" is not supported", formatString);
        }
        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "UNRECOGNIZED_DATA"},
                       "couldn't recognize image data");
    }
    *imageFormatPtr = found;
    *widthPtr = std::max(width, 1);
    *heightPtr = std::max(height, 1);
    return TCL_OK;
}

// Finds the distance to the end by seeking there and back. It gives -1 when the channel cannot
// tell or seek; the GIF reader takes that as "unknown" and skips its size check.
int64_t ZuChannelBytesLeft(Tcl_Channel chan) {
    Tcl_WideInt here = Tcl_Tell(chan);
    if (here < 0) return -1;
    Tcl_WideInt end = Tcl_Seek(chan, 0, SEEK_END);
    if (end < 0) return -1;
    Tcl_Seek(chan, here, SEEK_SET);
    return end >= here ? end - here : 0;
}

// Returns the next decoded byte, or -1 at the end. state_ is the position within a group of four
// characters, and 4 means finished for good. "TWFu" has the values 19, 22, 5 and 46 and gives 77,
// 97 and 110, the bytes of "Man".
int ZuBase64Reader::Next() {
    while (state_ < 4) {
        if (left_ == 0) {
            state_ = 4;
            return -1;
        }
        unsigned char c = *p_++;
        left_--;
        int v;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '+') {
            v = 62;
        } else if (c == '/') {
            v = 63;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            continue;
        } else {
            // The end of the text: pending bits make one last byte.
            int pending = state_;
            // Any character outside the alphabet other than white space ends the text, "="
            // included, and later calls return -1.
            state_ = 4;
            if (pending == 0) return -1;
            return static_cast<int>(bits_ & 0xff);
        }
        int out = -1;
        switch (state_) {
        // The first character of a group holds only six bits, so no byte is ready and the loop
        // goes on to the next one.
        case 0: bits_ = static_cast<unsigned>(v) << 2; break;
        case 1:
            // The upper two bits of this value complete the byte; the lower four wait in bits_,
            // shifted to the top of the next.
            out = static_cast<int>((bits_ | (static_cast<unsigned>(v) >> 4)) & 0xff);
            bits_ = (static_cast<unsigned>(v) & 0xf) << 4;
            break;
        case 2:
            out = static_cast<int>((bits_ | (static_cast<unsigned>(v) >> 2)) & 0xff);
            bits_ = (static_cast<unsigned>(v) & 0x3) << 6;
            break;
        case 3: out = static_cast<int>((bits_ | static_cast<unsigned>(v)) & 0xff); break;
        }
        // Wraps from 3 back to 0, so the finished state 4 is never reached by counting.
        state_ = (state_ + 1) & 3;
        if (out >= 0) return out;
    }
    return -1;
}

// A count below n means the text has ended, which is how GifSource::ReadExactly notices truncated
// data.
size_t ZuBase64Reader::Read(unsigned char *dst, size_t n) {
    size_t i = 0;
    while (i < n) {
        int c = Next();
        if (c < 0) break;
        dst[i++] = static_cast<unsigned char>(c);
    }
    return i;
}
