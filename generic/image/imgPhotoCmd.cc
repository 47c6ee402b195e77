// imgPhotoCmd.cc -- the command of each photo image (blank, cget,
// configure, copy, data, get, put, read, redither, transparency, write),
// the configuration of a photo master and the options its subcommands
// share.

#include "zuInt.h"

namespace {

// The options of the subcommands, in this order; each has its bit.
const char *const optionNames[] = {
    "-background", "-compositingrule", "-format", "-from", "-grayscale",
    "-shrink",     "-subsample",       "-to",     "-zoom", nullptr};
// Each value is 1 shifted left by the option's index in optionNames, because the parser builds the
// bit from the index: -zoom sits at index 8, so it is 1 << 8 = 0x100. A name added or moved in the
// table needs the same change here, or options would be stored under the wrong bit.
enum : int {
    OPT_BACKGROUND = 1,
    OPT_COMPOSITE = 2,
    OPT_FORMAT = 4,
    OPT_FROM = 8,
    OPT_GRAYSCALE = 0x10,
    OPT_SHRINK = 0x20,
    OPT_SUBSAMPLE = 0x40,
    OPT_TO = 0x80,
    OPT_ZOOM = 0x100,
};

// Carries the outcome of one parse to the subcommand. The Tcl_Obj pointers are borrowed from the
// caller's objv and hold no reference of their own, so they are good only while the command runs.
struct SubcommandOptions {
    // Set of OPT_ bits for the options that were given. It tells a default apart from a value
    // typed by the user, as for -from in FromWithin.
    int options = 0;
    Tcl_Obj *name = nullptr;
    Tcl_Obj *format = nullptr;
    XColor background{};
    int compositingRule = ZU_PHOTO_COMPOSITE_OVERLAY;
    // An x2 of -1 means that no second corner is known. FromWithin later fills in the far corner
    // of the source, while a typed corner can't be negative.
    int fromX = 0, fromY = 0, fromX2 = -1, fromY2 = -1;
    // Here too -1 marks a missing second corner. The subcommands that need one derive it from the
    // size of what they are about to store.
    int toX = 0, toY = 0, toX2 = -1, toY2 = -1;
    int zoomX = 1, zoomY = 1, subsampleX = 1, subsampleY = 1;
};

// Looks only at the first character, or at a digit after a minus sign, so that a following option
// or name ends a list of numbers. A word such as "12ab" passes here and is then rejected with an
// error by Tcl_GetIntFromObj.
bool LooksLikeInt(const char *s) {
    return isdigit(static_cast<unsigned char>(s[0])) ||
           (s[0] == '-' && isdigit(static_cast<unsigned char>(s[1])));
}

// ParseSubcommandOptions --
//   Parses the options from *indexPtr on, allowing only those in allowed;
//   the first word without a "-" is the subcommand's name argument, a
//   second one stops the parse (the caller reports it).
int ParseSubcommandOptions(SubcommandOptions *opts, Tcl_Interp *interp, int allowed, int *indexPtr,
                           int objc, Tcl_Obj *const objv[]) {
    // *indexPtr is moved only by the loop step, together with index. After a complete parse it
    // equals objc, and after the break below it stays on the surplus word, which is why callers
    // test index < objc.
    for (int index = *indexPtr; index < objc; *indexPtr = ++index) {
        const char *option = Tcl_GetString(objv[index]);
        if (option[0] != '-') {
            if (opts->name == nullptr) {
                // The name may stand before, between or after the options, since only a word
                // without a leading "-" is taken for it.
                opts->name = objv[index];
                continue;
            }
            break;
        }
        // Comparing over the length of the typed word accepts abbreviations: "-fo" matches only
        // -format, while "-f" fits both -format and -from. A word longer than an option's name
        // can't match it.
        size_t length = strlen(option);
        int bit = 0, which = -1;
        for (int i = 0; optionNames[i]; i++) {
            if (strncmp(option, optionNames[i], length) == 0) {
                if (bit != 0) {
                    // A zero bit makes the test below fail for whatever is allowed, so an
                    // ambiguous word takes the same error path as an unknown one. Ambiguity is
                    // judged against the whole table, including options this subcommand doesn't
                    // take.
                    bit = 0;  // ambiguous
                    break;
                }
                bit = 1 << i;
                which = i;
            }
        }
        // Catches three cases at once: no match, several matches, and a match that this subcommand
        // doesn't allow. Past this point which is a valid index into optionNames.
        if (!(allowed & bit)) {
            std::vector<const char *> names;
            for (int i = 0; optionNames[i]; i++) {
                if (allowed & (1 << i)) names.push_back(optionNames[i]);
            }
            std::string msg = ZuFormat("unrecognized option \"%s\": must be ", option);
            for (size_t i = 0; i < names.size(); i++) {
                // The last name is joined with ", or " and the others with ", ", so three allowed
                // names read "a, b, or c".
                if (i > 0) msg += (i + 1 == names.size()) ? ", or " : ", ";
                msg += names[i];
            }
            return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_OPTION"}, "%s", msg.c_str());
        }
        const char *name = optionNames[which];
        switch (bit) {
        case OPT_BACKGROUND:
        case OPT_COMPOSITE:
        case OPT_FORMAT: {
            if (index + 1 >= objc) {
                return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "MISSING_VALUE"},
                               "the \"%s\" option requires a value", name);
            }
            // Advancing index here consumes the value, so the loop doesn't look at it as an option
            // or a name, even if it begins with "-".
            Tcl_Obj *value = objv[++index];
            if (bit == OPT_FORMAT) {
                opts->format = value;
            } else if (bit == OPT_COMPOSITE) {
                // The index found is stored directly as the compositing rule, so the order of
                // these words has to agree with the numeric values of the ZU_PHOTO_COMPOSITE
                // constants.
                static const char *const rules[] = {"overlay", "set", nullptr};
                if (Tcl_GetIndexFromObj(interp, value, rules, "compositing rule", 0,
                                        &opts->compositingRule) != TCL_OK) {
                    return TCL_ERROR;
                }
            } else {
                XColor *colorPtr = Zu_GetColor(interp, Zu_MainWindow(interp), Tcl_GetString(value));
                if (colorPtr == nullptr) return TCL_ERROR;
                // The structure is copied before the colour is released, so opts keeps the red,
                // green and blue values without holding a colour resource.
                opts->background = *colorPtr;
                Zu_FreeColor(colorPtr);
            }
            break;
        }
        case OPT_FROM:
        case OPT_TO:
        case OPT_ZOOM:
        case OPT_SUBSAMPLE: {
            // Regions take up to two corners, and factors take an x and a y value. The loop below
            // stops at this limit, so a further number is read as the subcommand's name or as a
            // surplus word.
            int maxValues = (bit == OPT_FROM || bit == OPT_TO) ? 4 : 2;
            int values[4];
            int n = 0;
            while (n < maxValues && index + 1 < objc &&
                   LooksLikeInt(Tcl_GetString(objv[index + 1]))) {
                if (Tcl_GetIntFromObj(interp, objv[index + 1], &values[n]) != TCL_OK) {
                    return TCL_ERROR;
                }
                n++;
                // Steps over each number as it is accepted, leaving index on the last one used.
                // The for loop then continues with the word after it.
                index++;
            }
            if (n == 0) {
                return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "MISSING_VALUE"},
                               "the \"%s\" option requires one %s integer values", name,
                               maxValues == 2 ? "or two" : "to four");
            }
            // A lone number serves for both directions: "-zoom 3" becomes 3 3, and "-from 5"
            // becomes the corner 5 5.
            if (n == 1) values[1] = values[0];
            // With three numbers the last one is used for both coordinates of the second corner,
            // so "-from 0 0 20" means 0 0 20 20. After this step count is 2 or 4.
            if (n == 3) values[3] = values[2];
            int count = n == 1 ? 2 : n == 3 ? 4 : n;
            // Negative coordinates are refused, which keeps -1 free as the mark for a missing
            // corner. Zoom factors must be at least 1. Factors for -subsample aren't limited here,
            // and PhotoCopy's extent calculation deals with their sign and with zero.
            if (bit != OPT_SUBSAMPLE) {
                bool positive = bit == OPT_ZOOM;
                for (int i = 0; i < count; i++) {
                    if (values[i] < 0 || (positive && values[i] == 0)) {
                        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_VALUE"},
                                       "value(s) for the %s option must be %s", name,
                                       positive ? "positive" : "non-negative");
                    }
                }
            }
            if (bit == OPT_FROM || bit == OPT_TO) {
                int x1 = values[0], y1 = values[1], x2 = -1, y2 = -1;
                // Two opposite corners may be typed in either order. They are sorted so that the
                // first is the upper left: "-from 30 5 10 25" gives fromX 10, fromY 5, fromX2 30
                // and fromY2 25. With a single corner x2 and y2 stay -1.
                if (count == 4) {
                    x2 = std::max(values[0], values[2]);
                    x1 = std::min(values[0], values[2]);
                    y2 = std::max(values[1], values[3]);
                    y1 = std::min(values[1], values[3]);
                }
                if (bit == OPT_FROM) {
                    opts->fromX = x1, opts->fromY = y1, opts->fromX2 = x2, opts->fromY2 = y2;
                } else {
                    opts->toX = x1, opts->toY = y1, opts->toX2 = x2, opts->toY2 = y2;
                }
            } else if (bit == OPT_ZOOM) {
                opts->zoomX = values[0], opts->zoomY = values[1];
            } else {
                opts->subsampleX = values[0], opts->subsampleY = values[1];
            }
            break;
        }
        default: break;
        }
        // Recorded only after the value was parsed. When an option is repeated, the later value
        // simply replaces the earlier one.
        opts->options |= bit;
    }
    return TCL_OK;
}

// A region of the image prepared for a writer: the store itself, or a
// converted copy (grey, or composited over a background).
struct PhotoRegionBlock {
    // Its pixelPtr leads either into the master's own store or into copy. It is therefore usable
    // only while this object lives and the photo's store isn't resized.
    Zu_PhotoImageBlock block;
    // Owns the converted pixels. It stays empty when the writer can read the store directly.
    std::vector<unsigned char> copy;
};

// Integer luminance whose weights 11, 16 and 5 add up to 32, with 16 added to round before the
// shift. White stays white: (32 * 255 + 16) >> 5 = 255. Equal components come back unchanged, so
// grey input isn't altered.
inline unsigned Gray(unsigned r, unsigned g, unsigned b) {
    return (11 * r + 16 * g + 5 * b + 16) >> 5;
}

// ImgGetPhoto --
//   The region of the options as a block for a writer: grey when the image
//   has no colour (or -grayscale is asked), without alpha when every pixel
//   is opaque, composited over -background when one is given.
bool ImgGetPhoto(PhotoMaster *masterPtr, const SubcommandOptions &opts, PhotoRegionBlock *out) {
    Zu_PhotoImageBlock &b = out->block;
    b.width = opts.fromX2 - opts.fromX;
    b.height = opts.fromY2 - opts.fromY;
    // The pitch stays that of the full image even for a partial region, so that stepping down one
    // row lands in the same column of the store.
    b.pitch = masterPtr->width * 4;
    b.pixelSize = 4;
    for (int i = 0; i < 4; i++) b.offset[i] = i;
    // Points at the region's first pixel. For fromX 2 and fromY 3 in an image 10 pixels wide that
    // is (3 * 10 + 2) * 4 = 128 bytes into the store.
    b.pixelPtr = masterPtr->pix32
                     ? masterPtr->pix32 +
                           (static_cast<size_t>(opts.fromY) * masterPtr->width + opts.fromX) * 4
                     : nullptr;
    bool hasBg = (opts.options & OPT_BACKGROUND) != 0;
    const XColor &bg = opts.background;
    bool grayscale = (opts.options & OPT_GRAYSCALE) != 0;
    bool isColor = (masterPtr->flags & ZU_PHOTO_COLOR_IMAGE) != 0;
    // An image without colour is written as grey, unless a coloured background is going to be
    // blended in, which would bring colour into the result.
    if (!isColor && (!hasBg || (bg.red == bg.green && bg.red == bg.blue))) grayscale = true;
    // The scan covers only the requested region and ends at the first pixel that isn't fully
    // opaque. An opaque region of a partly transparent image is therefore written without alpha.
    bool alpha = false;
    for (int y = 0; y < b.height && !alpha; y++) {
        const unsigned char *p = b.pixelPtr + static_cast<size_t>(y) * b.pitch + 3;
        for (int x = 0; x < b.width; x++) {
            if (p[static_cast<size_t>(x) * 4] != 255) {
                alpha = true;
                break;
            }
        }
    }
    // An alpha offset equal to the red offset is how the block says that it has no alpha channel.
    if (!alpha) b.offset[3] = 0;
    // Pixels have to be rewritten only when there is something to blend or a colour image to turn
    // grey. Otherwise the store is handed out as it is, and for grey the green and blue offsets
    // are just pointed at the red byte.
    if (!((hasBg && alpha) || (grayscale && isColor))) {
        if (grayscale) b.offset[1] = b.offset[2] = 0;
        return true;
    }
    int colors = grayscale ? 1 : 3;
    // Once blended over a background the pixels are opaque, so alpha survives only when no
    // background was given.
    bool keepAlpha = alpha && !hasBg;
    // Gives 1 byte per pixel for grey, 2 for grey with alpha, 3 for colour and 4 for colour with
    // alpha.
    int newSize = colors + (keepAlpha ? 1 : 0);
    size_t n = static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * newSize;
    try {
        // A failed allocation is turned into a false return, which the callers report as lack of
        // memory, so no exception passes through Tcl's C frames.
        out->copy.resize(n);
    } catch (...) {
        return false;
    }
    // XColor components have 16 bits. The high byte is the 8-bit value that matches the stored
    // pixels.
    unsigned bgR = bg.red >> 8, bgG = bg.green >> 8, bgB = bg.blue >> 8;
    int bgGray = static_cast<int>(Gray(bgR, bgG, bgB));
    unsigned char *dst = out->copy.data();
    for (int y = 0; y < b.height; y++) {
        const unsigned char *s = b.pixelPtr + static_cast<size_t>(y) * b.pitch;
        for (int x = 0; x < b.width; x++, s += 4) {
            int a = s[3];
            // Moves a component towards the background by the missing opacity. Alpha 255 leaves v
            // alone and alpha 0 yields the target. For v 200, target 100 and alpha 51 the result
            // is 200 + 204 * -100 / 255 = 120. The arithmetic is signed because target - v may be
            // negative.
            auto blend = [&](int v, int target) {
                if (!hasBg || !alpha) return v;
                return v + (255 - a) * (target - v) / 255;
            };
            if (grayscale) {
                *dst++ = static_cast<unsigned char>(
                    blend(static_cast<int>(Gray(s[0], s[1], s[2])), bgGray));
            } else {
                *dst++ = static_cast<unsigned char>(blend(s[0], static_cast<int>(bgR)));
                *dst++ = static_cast<unsigned char>(blend(s[1], static_cast<int>(bgG)));
                *dst++ = static_cast<unsigned char>(blend(s[2], static_cast<int>(bgB)));
            }
            if (keepAlpha) *dst++ = static_cast<unsigned char>(a);
        }
    }
    // From here the block describes the packed copy, so pointer, pixel size, pitch and offsets all
    // have to change together. When grey, the three colour offsets share byte 0 and any alpha is
    // at byte 1.
    b.pixelPtr = out->copy.data();
    b.pixelSize = newSize;
    b.pitch = b.width * newSize;
    b.offset[0] = 0;
    b.offset[1] = grayscale ? 0 : 1;
    b.offset[2] = grayscale ? 0 : 2;
    b.offset[3] = keepAlpha ? colors : 0;
    return true;
}

// Returns TCL_ERROR so that callers can report wrong usage in a single return statement. n is the
// number of leading words repeated in the message.
int WrongArgs(Tcl_Interp *interp, int n, Tcl_Obj *const objv[], const char *msg) {
    Tcl_WrongNumArgs(interp, n, objv, msg);
    return TCL_ERROR;
}

// Shared by the get and transparency subcommands, so what names the subcommand, for instance
// "transparency get".
int CoordinatesError(Tcl_Interp *interp, Tcl_Obj *cmd, const char *what) {
    return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "COORDINATES"},
                   "%s %s: coordinates out of range", Tcl_GetString(cmd), what);
}

// Checks -from against a size and fills the defaults (the whole image).
bool FromWithin(SubcommandOptions *opts, int width, int height) {
    // Coordinates equal to the size are accepted because the second corner is exclusive: in an
    // image 10 wide, fromX2 may be 10. A start equal to the size gives an empty region. An x2
    // still at -1 passes and is filled in below.
    if (opts->fromX > width || opts->fromY > height || opts->fromX2 > width ||
        opts->fromY2 > height) {
        return false;
    }
    // Covers both a missing -from and one with a single corner: "-from 4 2" on a 10 by 8 image
    // selects from 4 2 up to 10 8.
    if (!(opts->options & OPT_FROM) || opts->fromX2 < 0) {
        opts->fromX2 = width;
        opts->fromY2 = height;
    }
    return true;
}

// Returns a channel that the caller must close, or null with the reason left in the interpreter.
Tcl_Channel OpenImageFile(Tcl_Interp *interp, const char *fileName) {
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, fileName, "r", 0);
    if (chan == nullptr) return nullptr;
    // Image data is binary, so end-of-line translation and character decoding have to be off
    // before a reader sees the first byte.
    if (Tcl_SetChannelOption(interp, chan, "-translation", "binary") != TCL_OK ||
        Tcl_SetChannelOption(interp, chan, "-encoding", "binary") != TCL_OK) {
        // Closing with a null interpreter keeps the message from the failed channel option as the
        // result.
        Tcl_Close(nullptr, chan);
        return nullptr;
    }
    return chan;
}

// Closes a channel when the guard ends, whatever path is taken.
class ChannelCloser {
 public:
    // Takes over ownership of the channel, so nothing else may close it. Copying is disabled below
    // because two guards would close the same channel twice.
    explicit ChannelCloser(Tcl_Channel chan) : chan_(chan) {}
    ~ChannelCloser() {
        // No interpreter is passed, so closing can't replace a result or an error message that the
        // subcommand has already set.
        if (chan_) Tcl_Close(nullptr, chan_);
    }
    ChannelCloser(const ChannelCloser &) = delete;
    ChannelCloser &operator=(const ChannelCloser &) = delete;

 private:
    Tcl_Channel chan_;
};

// Calls the format's reader with the signature it was registered with. The value of old must come
// from the same match that delivered fmt, since it alone tells which type the stored procedure
// really has. Old readers get the format as a C string and current ones get the Tcl_Obj.
int ReadFileInto(Tcl_Interp *interp, Zu_PhotoImageFormat *fmt, int old, Tcl_Channel chan,
                 const char *fileName, Tcl_Obj *format, PhotoMaster *masterPtr, int destX,
                 int destY, int width, int height, int srcX, int srcY) {
    // Clears what the search for a format may have left in the result, so that only the reader's
    // own message can remain.
    Tcl_ResetResult(interp);
    if (old) {
        auto *proc = ZuProcCast<Zu_OldImageFileReadProc>(fmt->fileReadProc);
        return proc(interp, chan, fileName, format ? Tcl_GetString(format) : nullptr,
                    ZuPhotoHandleOf(masterPtr), destX, destY, width, height, srcX, srcY);
    }
    return fmt->fileReadProc(interp, chan, fileName, format, ZuPhotoHandleOf(masterPtr), destX,
                             destY, width, height, srcX, srcY);
}

// Counterpart of ReadFileInto for data held in a Tcl value. An old reader gets the string form of
// the data, while a current one gets the object and can choose its own representation.
int ReadStringInto(Tcl_Interp *interp, Zu_PhotoImageFormat *fmt, int old, Tcl_Obj *data,
                   Tcl_Obj *format, PhotoMaster *masterPtr, int destX, int destY, int width,
                   int height, int srcX, int srcY) {
    Tcl_ResetResult(interp);
    if (old) {
        auto *proc = ZuProcCast<Zu_OldImageStringReadProc>(fmt->stringReadProc);
        return proc(interp, Tcl_GetString(data), format ? Tcl_GetString(format) : nullptr,
                    ZuPhotoHandleOf(masterPtr), destX, destY, width, height, srcX, srcY);
    }
    return fmt->stringReadProc(interp, data, format, ZuPhotoHandleOf(masterPtr), destX, destY,
                               width, height, srcX, srcY);
}

// Parses a colour of put's list form into 8-bit components.
bool ParsePutColor(Tcl_Interp *interp, const char *s, unsigned char rgb[3]) {
    size_t len = strlen(s);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Handles the two common hexadecimal forms without any help from the display. Other text,
    // including "#" followed by a different number of digits, goes on to the general parser.
    if (s[0] == '#' && (len == 4 || len == 7)) {
        int v[6];
        bool ok = true;
        // Once ok is false the short circuit stops further conversion, so v may be partly unset.
        // It is read only when every digit was good.
        for (size_t i = 1; i < len; i++) ok = ok && (v[i - 1] = hex(s[i])) >= 0;
        if (ok) {
            for (int i = 0; i < 3; i++) {
                // A single digit is doubled by multiplying with 17, so "#f80" gives 255, 136, 0,
                // the same as "#ff8800".
                rgb[i] =
                    static_cast<unsigned char>(len == 4 ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]);
            }
            return true;
        }
    }
    XColor color;
    int r = ZuParseColorSpec(s, &color);
    // A negative result sends the text on to the lookup that needs the main window's display and
    // colormap. Zero is a final failure, and without a main window the lookup counts as failed
    // too.
    if (r < 0) {
        Zu_Window mainWin = Zu_MainWindow(interp);
        r = (mainWin && ZuParseColor(Zu_Display(mainWin), Zu_Colormap(mainWin), s, &color)) ? 1 : 0;
    }
    if (r <= 0) return false;
    rgb[0] = static_cast<unsigned char>(color.red >> 8);
    rgb[1] = static_cast<unsigned char>(color.green >> 8);
    rgb[2] = static_cast<unsigned char>(color.blue >> 8);
    return true;
}

// Stores a list of rows, each a list of colours. The pixels are first collected in a local buffer,
// so a bad colour or an uneven row ends the command before the photo has been touched.
int PutListData(Tcl_Interp *interp, PhotoMaster *masterPtr, Tcl_Obj *data,
                const SubcommandOptions &opts) {
    Tcl_Obj **rows;
    int numRows;
    if (Tcl_ListObjGetElements(interp, data, &numRows, &rows) != TCL_OK) return TCL_ERROR;
    int width = 0;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < numRows; y++) {
        Tcl_Obj **cols;
        int numCols;
        if (Tcl_ListObjGetElements(interp, rows[y], &numCols, &cols) != TCL_OK) return TCL_ERROR;
        if (y == 0) {
            // An empty first row ends the command successfully without storing anything.
            if (numCols == 0) return TCL_OK;
            width = numCols;
            // The first row fixes the width that all later rows must match, so the space for the
            // whole image, three bytes a pixel, can be reserved at once.
            pixels.reserve(static_cast<size_t>(width) * numRows * 3);
        } else if (numCols != width) {
            return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "NON_RECTANGULAR"},
                           "all elements of color list must have the same number of elements");
        }
        for (int x = 0; x < numCols; x++) {
            unsigned char rgb[3];
            const char *s = Tcl_GetString(cols[x]);
            if (!ParsePutColor(interp, s, rgb)) {
                return ZuError(interp, {"ZU", "VALUE", "COLOR"}, "can't parse color \"%s\"", s);
            }
            pixels.insert(pixels.end(), rgb, rgb + 3);
        }
    }
    if (numRows == 0 || width == 0) return TCL_OK;
    Zu_PhotoImageBlock block;
    block.pixelPtr = pixels.data();
    block.width = width;
    block.height = numRows;
    block.pitch = width * 3;
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    // The same offset as red marks the block as having no alpha, so the listed pixels are opaque.
    block.offset[3] = 0;
    int w = width, h = numRows;
    // Without a second -to corner the list's own size is used. With one, the size of the target
    // area is passed instead: "-to 5 5 15 10" asks for 10 by 5 pixels whatever the size of the
    // list.
    if (opts.toX2 >= 0) {
        w = opts.toX2 - opts.toX;
        h = opts.toY2 - opts.toY;
    }
    return Zu_PhotoPutBlock(interp, ZuPhotoHandleOf(masterPtr), &block, opts.toX, opts.toY, w, h,
                            ZU_PHOTO_COMPOSITE_SET);
}

// The default string form: one list element per row of "#rrggbb" values.
void DefaultData(Tcl_Interp *interp, const Zu_PhotoImageBlock &b) {
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    std::string row;
    for (int y = 0; y < b.height; y++) {
        row.clear();
        // Works through pitch, pixelSize and offset only, so it serves the store and a converted
        // copy alike. For grey blocks the three offsets are equal, and each value is printed as
        // "#xxxxxx" with one byte repeated. Alpha isn't part of the text.
        const unsigned char *p = b.pixelPtr + static_cast<size_t>(y) * b.pitch;
        for (int x = 0; x < b.width; x++, p += b.pixelSize) {
            // Seven characters and the terminating null fill the buffer exactly.
            char buf[8];
            snprintf(buf, sizeof buf, "#%02x%02x%02x", p[b.offset[0]], p[b.offset[1]],
                     p[b.offset[2]]);
            if (x > 0) row += ' ';
            row += buf;
        }
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(row.c_str(), -1));
    }
    Tcl_SetObjResult(interp, result);
}

int PhotoData(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    SubcommandOptions opts;
    int index = 2;
    if (ParseSubcommandOptions(&opts, interp,
                               OPT_BACKGROUND | OPT_FORMAT | OPT_FROM | OPT_GRAYSCALE, &index, objc,
                               objv) != TCL_OK) {
        return TCL_ERROR;
    }
    // The data subcommand takes options only, so a name word is an error as well as a surplus
    // word.
    if (opts.name || index < objc) return WrongArgs(interp, 2, objv, "?-option value ...?");
    if (!FromWithin(&opts, masterPtr->width, masterPtr->height) || opts.fromX2 > masterPtr->width ||
        opts.fromY2 > masterPtr->height) {
        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_FROM"},
                       "coordinates for -from option extend outside image");
    }
    PhotoRegionBlock rb;
    if (!ImgGetPhoto(masterPtr, opts, &rb)) return ZuPhotoNoMemory(interp);
    // Without -format the built-in list of colours is returned and no format handler is involved.
    if (opts.format == nullptr) {
        DefaultData(interp, rb.block);
        return TCL_OK;
    }
    const char *fmtString = Tcl_GetString(opts.format);
    ZuPhotoFormats *f = ZuGetPhotoFormats();
    // Remembers that some format had the right name even if it can't write strings. The search
    // goes on past such a format, and the flag only decides between "not supported" and "unknown"
    // in the message.
    bool matched = false;
    for (Zu_PhotoImageFormat *p = f->formatList; p; p = p->nextPtr) {
        if (!ZuFormatNameMatches(fmtString, p->name)) continue;
        matched = true;
        if (p->stringWriteProc) {
            Tcl_ResetResult(interp);
            return p->stringWriteProc(interp, opts.format, &rb.block);
        }
    }
    for (Zu_PhotoImageFormat *p = f->oldFormatList; p; p = p->nextPtr) {
        if (!ZuFormatNameMatches(fmtString, p->name)) continue;
        matched = true;
        if (p->stringWriteProc) {
            // Old writers fill a Tcl_DString instead of the interpreter's result. Its content is
            // moved into the result on success only, so an error message from the writer stays in
            // place.
            auto *proc = ZuProcCast<Zu_OldImageStringWriteProc>(p->stringWriteProc);
            Tcl_DString ds;
            Tcl_DStringInit(&ds);
            Tcl_ResetResult(interp);
            int result = proc(interp, &ds, fmtString, &rb.block);
            if (result == TCL_OK) Tcl_DStringResult(interp, &ds);
            Tcl_DStringFree(&ds);
            return result;
        }
    }
    return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT", fmtString},
                   "image string format \"%s\" is %s", fmtString,
                   matched ? "not supported" : "unknown");
}

int PhotoWrite(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    SubcommandOptions opts;
    int index = 2;
    if (ParseSubcommandOptions(&opts, interp,
                               OPT_BACKGROUND | OPT_FORMAT | OPT_FROM | OPT_GRAYSCALE, &index, objc,
                               objv) != TCL_OK) {
        return TCL_ERROR;
    }
    if (opts.name == nullptr || index < objc) {
        return WrongArgs(interp, 2, objv, "fileName ?-option value ...?");
    }
    if (Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "PHOTO_FILE"},
                       "can't write image to a file in a safe interpreter");
    }
    if (!FromWithin(&opts, masterPtr->width, masterPtr->height)) {
        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_FROM"},
                       "coordinates for -from option extend outside image");
    }
    const char *fileName = Tcl_GetString(opts.name);
    Tcl_Obj *formatObj = opts.format;
    bool usedExt = false;
    if (formatObj == nullptr) {
        const char *dot = strrchr(fileName, '.');
        // The extension counts only if something follows the dot and no slash comes after it:
        // "a.gif" gives "gif", while "dir.d/pic" and "pic." give no format.
        if (dot && dot[1] != '\0' && !strchr(dot, '/')) {
            formatObj = Tcl_NewStringObj(dot + 1, -1);
            usedExt = true;
        }
    }
    // The reference keeps the object alive while the writer uses it, and gives a fresh extension
    // object an owner that will free it. The guard below drops it on every return.
    if (formatObj) Tcl_IncrRefCount(formatObj);
    struct Releaser {
        Tcl_Obj *o;
        ~Releaser() {
            if (o) Tcl_DecrRefCount(o);
        }
    } release{formatObj};

    ZuPhotoFormats *f = ZuGetPhotoFormats();
    // Runs at most twice: first with the given format or the extension, then, if the extension
    // matched no format name, with no format at all.
    for (;;) {
        const char *fmtString = formatObj ? Tcl_GetString(formatObj) : nullptr;
        bool matched = false;
        Zu_PhotoImageFormat *found = nullptr;
        int old = 0;
        // Searches the current formats first, then the old ones. The inner break leaves before old
        // is incremented, so old still tells which list found came from, and the call further down
        // picks its signature by it.
        for (old = 0; old < 2 && !found; old++) {
            for (Zu_PhotoImageFormat *p = old ? f->oldFormatList : f->formatList; p;
                 p = p->nextPtr) {
                // With no format name every entry is a candidate, and the first one with a file
                // writer is taken.
                if (fmtString && !ZuFormatNameMatches(fmtString, p->name)) continue;
                matched = true;
                if (p->fileWriteProc) {
                    found = p;
                    break;
                }
            }
            if (found) break;
        }
        if (found == nullptr && usedExt && !matched) {
            // The extension named no format: take the first that can write.
            usedExt = false;
            // Only the working pointer is dropped, as the guard still holds and later releases the
            // extension object. With usedExt now false, the next round either writes or returns an
            // error.
            formatObj = nullptr;
            continue;
        }
        if (found == nullptr) {
            if (fmtString == nullptr) {
                return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT"},
                               "no available image file format has file writing capability");
            }
            if (!matched) {
                return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT", fmtString},
                               "image file format \"%s\" is unknown", fmtString);
            }
            return ZuError(interp, {"ZU", "LOOKUP", "PHOTO_FORMAT", fmtString},
                           "image file format \"%s\" has no file writing capability", fmtString);
        }
        // Pixels are converted only after a writer has been found, so a wrong format name costs no
        // copying.
        PhotoRegionBlock rb;
        if (!ImgGetPhoto(masterPtr, opts, &rb)) return ZuPhotoNoMemory(interp);
        Tcl_ResetResult(interp);
        if (old) {
            auto *proc = ZuProcCast<Zu_OldImageFileWriteProc>(found->fileWriteProc);
            return proc(interp, fileName, fmtString, &rb.block);
        }
        return found->fileWriteProc(interp, fileName, formatObj, &rb.block);
    }
}

int PhotoRead(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    SubcommandOptions opts;
    int index = 2;
    if (ParseSubcommandOptions(&opts, interp, OPT_FORMAT | OPT_FROM | OPT_SHRINK | OPT_TO, &index,
                               objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    if (opts.name == nullptr || index < objc) {
        return WrongArgs(interp, 2, objv, "fileName ?-option value ...?");
    }
    if (Tcl_IsSafe(interp)) {
        return ZuError(interp, {"ZU", "SAFE", "PHOTO_FILE"},
                       "can't get image from a file in a safe interpreter");
    }
    const char *fileName = Tcl_GetString(opts.name);
    Tcl_Channel chan = OpenImageFile(interp, fileName);
    if (chan == nullptr) return TCL_ERROR;
    // Declared as soon as the channel is open, so that a failed match, a bad region or a reader
    // error can't leave it open.
    ChannelCloser closer(chan);
    Zu_PhotoImageFormat *fmt;
    int imageWidth, imageHeight, old;
    if (ZuMatchFileFormat(interp, chan, fileName, opts.format, &fmt, &imageWidth, &imageHeight,
                          &old) != TCL_OK) {
        return TCL_ERROR;
    }
    // The region is checked against the size that the format match found in the file, not against
    // the size of the photo being read into.
    if (!FromWithin(&opts, imageWidth, imageHeight)) {
        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_FROM"},
                       "coordinates for -from option extend outside source image");
    }
    int width = opts.fromX2 - opts.fromX, height = opts.fromY2 - opts.fromY;
    if (ReadFileInto(interp, fmt, old, chan, fileName, opts.format, masterPtr, opts.toX, opts.toY,
                     width, height, opts.fromX, opts.fromY) != TCL_OK) {
        return TCL_ERROR;
    }
    masterPtr->flags |= ZU_PHOTO_IMAGE_CHANGED;
    // -shrink: the photo ends at the read region. (Done after reading, so
    // that only what the file delivered is ever allocated.)
    if (opts.options & OPT_SHRINK) {
        // The new size includes the offset of the target: 20 columns read to x 10 leave a photo 30
        // wide.
        if (ZuImgPhotoSetSize(masterPtr, opts.toX + width, opts.toY + height) != TCL_OK) {
            return ZuPhotoNoMemory(interp);
        }
        // The changed area is empty because this call only tells the users of the image about its
        // new size.
        Zu_ImageChanged(masterPtr->zuMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return TCL_OK;
}

int PhotoPut(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    SubcommandOptions opts;
    int index = 2;
    if (objc < 3) return WrongArgs(interp, 2, objv, "data ?-option value ...?");
    if (ParseSubcommandOptions(&opts, interp, OPT_FORMAT | OPT_TO, &index, objc, objv) != TCL_OK) {
        return TCL_ERROR;
    }
    if (opts.name == nullptr || index < objc) {
        return WrongArgs(interp, 2, objv, "data ?-option value ...?");
    }
    Zu_PhotoImageFormat *fmt;
    int imageWidth, imageHeight, old;
    // The data is first offered to the image formats. Only when none accepts it and no -format was
    // given is it treated as a list of colours.
    if (ZuMatchStringFormat(interp, opts.name, opts.format, &fmt, &imageWidth, &imageHeight,
                            &old) == TCL_OK) {
        if (!(opts.options & OPT_TO) || opts.toX2 < 0) {
            opts.toX2 = opts.toX + imageWidth;
            opts.toY2 = opts.toY + imageHeight;
        }
        // The target area can cut the image but not extend it. For an image 40 wide, "-to 0 0 100
        // 100" is reduced to 40 columns, while "-to 10 0 30 20" takes only 20 of them.
        if (opts.toX2 - opts.toX > imageWidth) opts.toX2 = opts.toX + imageWidth;
        if (opts.toY2 - opts.toY > imageHeight) opts.toY2 = opts.toY + imageHeight;
        if (ReadStringInto(interp, fmt, old, opts.name, opts.format, masterPtr, opts.toX, opts.toY,
                           opts.toX2 - opts.toX, opts.toY2 - opts.toY, 0, 0) != TCL_OK) {
            return TCL_ERROR;
        }
        masterPtr->flags |= ZU_PHOTO_IMAGE_CHANGED;
        return TCL_OK;
    }
    // An explicit -format rules out the list form, so the message left by the failed match is the
    // answer. Otherwise that message is discarded before the list is tried.
    if (opts.options & OPT_FORMAT) return TCL_ERROR;
    Tcl_ResetResult(interp);
    return PutListData(interp, masterPtr, opts.name, opts);
}

int PhotoCopy(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    SubcommandOptions opts;
    int index = 2;
    if (ParseSubcommandOptions(
            &opts, interp,
            OPT_COMPOSITE | OPT_FROM | OPT_SHRINK | OPT_SUBSAMPLE | OPT_TO | OPT_ZOOM, &index, objc,
            objv) != TCL_OK) {
        return TCL_ERROR;
    }
    if (opts.name == nullptr || index < objc) {
        return WrongArgs(interp, 2, objv,
                         "source-image ?-compositingrule rule? ?-from x1 y1 x2 y2? ?-to x1 y1 x2 "
                         "y2? ?-zoom x y? ?-subsample x y?");
    }
    const char *srcName = Tcl_GetString(opts.name);
    Zu_PhotoHandle srcHandle = Zu_FindPhoto(interp, srcName);
    if (srcHandle == nullptr) {
        return ZuError(interp, {"ZU", "LOOKUP", "PHOTO", srcName},
                       "image \"%s\" doesn't exist or is not a photo image", srcName);
    }
    Zu_PhotoImageBlock block;
    Zu_PhotoGetImage(srcHandle, &block);
    if (!FromWithin(&opts, block.width, block.height)) {
        return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "BAD_FROM"},
                       "coordinates for -from option extend outside source image");
    }
    // Only needed when -to gave no second corner: the target then becomes just large enough for
    // the subsampled and zoomed region.
    if (opts.toX2 < 0) {
        // Rounds the number of sampled pixels up, then multiplies by the zoom: a span of 10 with
        // subsample 3 and zoom 2 gives (10 + 2) / 3 = 4 samples and 8 pixels. A negative factor
        // counts by its magnitude, and zero gives no pixels.
        auto extent = [](int span, int sub, int zoom) -> int64_t {
            if (sub == 0) return 0;
            int step = sub < 0 ? -sub : sub;
            return static_cast<int64_t>((span + step - 1) / step) * zoom;
        };
        int64_t x2 = opts.toX + extent(opts.fromX2 - opts.fromX, opts.subsampleX, opts.zoomX);
        int64_t y2 = opts.toY + extent(opts.fromY2 - opts.fromY, opts.subsampleY, opts.zoomY);
        // The sums are made in 64 bits so that a large zoom is noticed here, before the values are
        // narrowed to int.
        if (x2 > INT_MAX || y2 > INT_MAX) return ZuPhotoNoMemory(interp);
        opts.toX2 = static_cast<int>(x2);
        opts.toY2 = static_cast<int>(y2);
    }
    if (opts.options & OPT_SHRINK) {
        if (ZuImgPhotoSetSize(masterPtr, opts.toX2, opts.toY2) != TCL_OK) {
            return ZuPhotoNoMemory(interp);
        }
        // The source may be this photo, whose store just moved.
        Zu_PhotoGetImage(srcHandle, &block);
        // If the photo was copied onto itself, shrinking may also have cut the source region, so
        // its far corner is pulled back inside the new size.
        if (opts.fromX2 > block.width || opts.fromY2 > block.height) {
            opts.fromX2 = std::min(opts.fromX2, block.width);
            opts.fromY2 = std::min(opts.fromY2, block.height);
        }
    }
    // An empty region is a success with nothing to copy. The test comes after -shrink, which must
    // take effect even then.
    if (opts.fromX2 <= opts.fromX || opts.fromY2 <= opts.fromY || block.pixelPtr == nullptr) {
        return TCL_OK;
    }
    // The block is narrowed to the region by moving its start and reducing its size. The pitch
    // remains that of the whole source, so rows still line up.
    block.pixelPtr += static_cast<size_t>(opts.fromY) * block.pitch +
                      static_cast<size_t>(opts.fromX) * block.pixelSize;
    block.width = opts.fromX2 - opts.fromX;
    block.height = opts.fromY2 - opts.fromY;
    int rule = opts.compositingRule;
    // Tells the compositing code that the source has no partly transparent pixels. The flag is
    // read from the source photo, not from the one being written.
    if (!(ZuPhotoMasterOf(srcHandle)->flags & ZU_PHOTO_COMPLEX_ALPHA)) {
        rule |= ZU_PHOTO_SOURCE_IS_SIMPLE_ALPHA_PHOTO;
    }
    return Zu_PhotoPutZoomedBlock(interp, ZuPhotoHandleOf(masterPtr), &block, opts.toX, opts.toY,
                                  opts.toX2 - opts.toX, opts.toY2 - opts.toY, opts.zoomX,
                                  opts.zoomY, opts.subsampleX, opts.subsampleY, rule);
}

int PhotoTransparency(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc, Tcl_Obj *const objv[]) {
    static const char *const subs[] = {"get", "set", nullptr};
    if (objc < 3) return WrongArgs(interp, 2, objv, "option ?arg ...?");
    int which;
    if (Tcl_GetIndexFromObj(interp, objv[2], subs, "option", 0, &which) != TCL_OK) return TCL_ERROR;
    // Counts all words: "img transparency get 3 4" has 5 and the set form has 6 with its boolean.
    if (objc != (which == 0 ? 5 : 6))
        return WrongArgs(interp, 3, objv, which == 0 ? "x y" : "x y boolean");
    int x, y;
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK) {
        return TCL_ERROR;
    }
    // Besides catching bad coordinates, this rejects every position in an empty photo, so the
    // pixel address below is formed only when there is a pixel.
    if (x < 0 || x >= masterPtr->width || y < 0 || y >= masterPtr->height) {
        return CoordinatesError(interp, objv[0],
                                which == 0 ? "transparency get" : "transparency set");
    }
    if (which == 0) {
        // Transparency is answered from the valid region and not from the alpha byte: a pixel
        // outside the region is transparent.
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(!masterPtr->validRegion->Contains(x, y)));
        return TCL_OK;
    }
    int transparent;
    if (Tcl_GetBooleanFromObj(interp, objv[5], &transparent) != TCL_OK) return TCL_ERROR;
    unsigned char *p = masterPtr->pix32 + (static_cast<size_t>(y) * masterPtr->width + x) * 4;
    // The region and the alpha byte describe the same thing and must change together. Only 0 and
    // 255 are written, so a pixel that was partly transparent loses its partial alpha, and its
    // colour bytes stay as they were.
    if (transparent) {
        masterPtr->validRegion->RemoveRect(x, y, 1, 1);
        p[3] = 0;
    } else {
        masterPtr->validRegion->AddRect(x, y, 1, 1);
        p[3] = 255;
    }
    Zu_ImageChanged(masterPtr->zuMaster, x, y, 1, 1, masterPtr->width, masterPtr->height);
    masterPtr->flags &= ~ZU_PHOTO_IMAGE_CHANGED;
    return TCL_OK;
}

// Whether a word is a prefix (of two characters or more) of an option.
bool IsPrefixOf(const char *word, const char *option) {
    // The minimum of two characters keeps a lone "-" from matching. A word longer than the option
    // fails because the comparison runs over the word's full length.
    size_t n = strlen(word);
    return n >= 2 && strncmp(word, option, n) == 0;
}

// Builds the five-element entry that configure reports for an option outside the spec table. The
// literal supplies the name and three empty fields, and appending the value turns the string into
// a list. An unset value is shown as an empty element.
Tcl_Obj *SpecialInfo(const char *literal, Tcl_Obj *value) {
    Tcl_Obj *entry = Tcl_NewStringObj(literal, -1);
    Tcl_ListObjAppendElement(nullptr, entry, value ? value : Tcl_NewObj());
    return entry;
}

}  // namespace

// The -data and -format options are absent because they are kept as Tcl objects.
// ZuImgPhotoConfigureMaster removes them from the arguments first, and cget and configure answer
// for them separately.
const Zu_ConfigSpec zuPhotoConfigSpecs[] = {
    {ZU_CONFIG_STRING, "-file", nullptr, nullptr, nullptr, offsetof(PhotoMaster, fileString),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_DOUBLE, "-gamma", nullptr, nullptr, "1", offsetof(PhotoMaster, gamma), 0, nullptr},
    {ZU_CONFIG_INT, "-height", nullptr, nullptr, "0", offsetof(PhotoMaster, userHeight), 0,
     nullptr},
    {ZU_CONFIG_UID, "-palette", nullptr, nullptr, "", offsetof(PhotoMaster, palette), 0, nullptr},
    {ZU_CONFIG_INT, "-width", nullptr, nullptr, "0", offsetof(PhotoMaster, userWidth), 0, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// ZuImgPhotoConfigureMaster --
//   Applies options; reads a new -file or -data; brings every instance up
//   to date and reports the whole image changed.
int ZuImgPhotoConfigureMaster(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc,
                              Tcl_Obj *const objv[], int flags) {
    Tcl_Obj *data = nullptr, *format = nullptr;
    bool dataGiven = false, formatGiven = false, fileGiven = false;
    // Collects the words meant for the general option code, which doesn't know -data and -format.
    std::vector<Tcl_Obj *> args;
    for (int i = 0; i < objc; i++) {
        const char *word = Tcl_GetString(objv[i]);
        bool isData = IsPrefixOf(word, "-data"), isFormat = IsPrefixOf(word, "-format");
        if (isData || isFormat) {
            if (i + 1 >= objc) {
                return ZuError(interp, {"ZU", "IMAGE", "PHOTO", "MISSING_VALUE"},
                               "value for \"%s\" missing", isData ? "-data" : "-format");
            }
            (isData ? data : format) = objv[++i];
            (isData ? dataGiven : formatGiven) = true;
            continue;
        }
        if (IsPrefixOf(word, "-file")) fileGiven = true;
        args.push_back(objv[i]);
        // An option's value is carried along with it, so a value that happens to read "-data"
        // isn't mistaken for an option. A last word without a value is passed on alone.
        if (i + 1 < objc) args.push_back(objv[++i]);
    }

    // Kept to find out after the option code has run whether the palette or gamma really changed,
    // which decides if the image has to be marked as changed.
    Zu_Uid oldPalette = masterPtr->palette;
    double oldGamma = masterPtr->gamma;
    if (Zu_ConfigureWidget(interp, Zu_MainWindow(interp), zuPhotoConfigSpecs,
                           static_cast<int>(args.size()), args.data(),
                           reinterpret_cast<char *>(masterPtr), flags | ZU_CONFIG_OBJS) != TCL_OK) {
        return TCL_ERROR;
    }
    // An empty file name means no file. Storing null lets the code below test the pointer alone,
    // and makes room for -data to be used.
    if (masterPtr->fileString && masterPtr->fileString[0] == '\0') {
        ZuFree(masterPtr->fileString);
        masterPtr->fileString = nullptr;
    }
    if (dataGiven) {
        int length;
        Tcl_GetByteArrayFromObj(data, &length);
        // The length is first taken from the byte form and from the string only if that is empty.
        // Empty data clears the option, and any other object is held by a reference of its own.
        if (length == 0) Tcl_GetStringFromObj(data, &length);
        if (masterPtr->dataString) Tcl_DecrRefCount(masterPtr->dataString);
        masterPtr->dataString = length ? data : nullptr;
        if (masterPtr->dataString) Tcl_IncrRefCount(masterPtr->dataString);
    }
    if (formatGiven) {
        int length;
        Tcl_GetStringFromObj(format, &length);
        if (masterPtr->format) Tcl_DecrRefCount(masterPtr->format);
        masterPtr->format = length ? format : nullptr;
        if (masterPtr->format) Tcl_IncrRefCount(masterPtr->format);
    }

    // Called with the present size once the options are stored, so that a new -width or -height
    // can take effect even when no image is read.
    if (ZuImgPhotoSetSize(masterPtr, masterPtr->width, masterPtr->height) != TCL_OK) {
        return ZuPhotoNoMemory(interp);
    }

    // The file is read again only if -file or -format was among the arguments. Changing just the
    // gamma, for example, leaves the pixels alone.
    if (masterPtr->fileString && (fileGiven || formatGiven)) {
        if (Tcl_IsSafe(interp)) {
            return ZuError(interp, {"ZU", "SAFE", "PHOTO_FILE"},
                           "can't get image from a file in a safe interpreter");
        }
        Tcl_Channel chan = OpenImageFile(interp, masterPtr->fileString);
        if (chan == nullptr) return TCL_ERROR;
        ChannelCloser closer(chan);
        Zu_PhotoImageFormat *fmt;
        int w, h, old;
        if (ZuMatchFileFormat(interp, chan, masterPtr->fileString, masterPtr->format, &fmt, &w, &h,
                              &old) != TCL_OK) {
            return TCL_ERROR;
        }
        // The store takes the file's size once the reader has delivered
        // the pixels, so that a header alone never costs memory.
        if (ReadFileInto(interp, fmt, old, chan, masterPtr->fileString, masterPtr->format,
                         masterPtr, 0, 0, w, h, 0, 0) != TCL_OK) {
            return TCL_ERROR;
        }
        // Configuring returns an empty result, so anything the reader left there on success is
        // cleared.
        Tcl_ResetResult(interp);
        if (ZuImgPhotoSetSize(masterPtr, w, h) != TCL_OK) return ZuPhotoNoMemory(interp);
        masterPtr->flags |= ZU_PHOTO_IMAGE_CHANGED;
    } else if (masterPtr->fileString == nullptr && masterPtr->dataString &&
               (dataGiven || formatGiven)) {
        Zu_PhotoImageFormat *fmt;
        int w, h, old;
        if (ZuMatchStringFormat(interp, masterPtr->dataString, masterPtr->format, &fmt, &w, &h,
                                &old) != TCL_OK) {
            return TCL_ERROR;
        }
        if (ReadStringInto(interp, fmt, old, masterPtr->dataString, masterPtr->format, masterPtr, 0,
                           0, w, h, 0, 0) != TCL_OK) {
            return TCL_ERROR;
        }
        Tcl_ResetResult(interp);
        if (ZuImgPhotoSetSize(masterPtr, w, h) != TCL_OK) return ZuPhotoNoMemory(interp);
        masterPtr->flags |= ZU_PHOTO_IMAGE_CHANGED;
    }

    // Corrected before the comparison with the old value, so "-gamma -2" on a photo with gamma 1
    // counts as no change.
    if (masterPtr->gamma <= 0) masterPtr->gamma = 1.0;
    if (masterPtr->gamma != oldGamma || masterPtr->palette != oldPalette) {
        masterPtr->flags |= ZU_PHOTO_IMAGE_CHANGED;
    }
    // Runs while the changed flag is still set and after the size and pixels are final. The flag
    // is cleared only once the instances and the image's users have been told.
    for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        ZuImgPhotoConfigureInstance(p);
    }
    Zu_ImageChanged(masterPtr->zuMaster, 0, 0, masterPtr->width, masterPtr->height,
                    masterPtr->width, masterPtr->height);
    masterPtr->flags &= ~ZU_PHOTO_IMAGE_CHANGED;
    // The puts keep the flag set whenever a pixel has partial alpha, so
    // only a set flag needs the pixels looked at again.
    if ((masterPtr->flags & ZU_PHOTO_COMPLEX_ALPHA) && !ZuImgPhotoHasComplexAlpha(masterPtr)) {
        masterPtr->flags &= ~ZU_PHOTO_COMPLEX_ALPHA;
    }
    return TCL_OK;
}

// ZuImgPhotoCmd --
//   The photo image's command.
int ZuImgPhotoCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subcommands[] = {"blank",    "cget",         "configure", "copy",
                                              "data",     "get",          "put",       "read",
                                              "redither", "transparency", "write",     nullptr};
    // The order must follow the subcommands table, because the index of the matched word is used
    // directly as the case label.
    enum { BLANK, CGET, CONFIGURE, COPY, DATA, GET, PUT, READ, REDITHER, TRANSPARENCY, WRITE };
    auto *masterPtr = static_cast<PhotoMaster *>(clientData);
    if (objc < 2) return WrongArgs(interp, 1, objv, "option ?arg ...?");
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    char *rec = reinterpret_cast<char *>(masterPtr);
    switch (index) {
    case BLANK:
        if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
        Zu_PhotoBlank(ZuPhotoHandleOf(masterPtr));
        return TCL_OK;
    case CGET: {
        if (objc != 3) return WrongArgs(interp, 2, objv, "option");
        const char *arg = Tcl_GetString(objv[2]);
        // These two options aren't in the spec table, so their objects are returned from the
        // master itself. An unset one leaves the result empty.
        if (IsPrefixOf(arg, "-data") || IsPrefixOf(arg, "-format")) {
            Tcl_Obj *v = IsPrefixOf(arg, "-data") ? masterPtr->dataString : masterPtr->format;
            if (v) Tcl_SetObjResult(interp, v);
            return TCL_OK;
        }
        return Zu_ConfigureValue(interp, mainWin, zuPhotoConfigSpecs, rec, arg, 0);
    }
    case CONFIGURE: {
        if (objc == 2) {
            if (Zu_ConfigureInfo(interp, mainWin, zuPhotoConfigSpecs, rec, nullptr, 0) != TCL_OK) {
                return TCL_ERROR;
            }
            // The result object may be shared, so the list is extended on a duplicate, which then
            // replaces it.
            Tcl_Obj *list = Tcl_DuplicateObj(Tcl_GetObjResult(interp));
            Tcl_ListObjAppendElement(nullptr, list,
                                     SpecialInfo("-data {} {} {}", masterPtr->dataString));
            Tcl_ListObjAppendElement(nullptr, list,
                                     SpecialInfo("-format {} {} {}", masterPtr->format));
            Tcl_SetObjResult(interp, list);
            return TCL_OK;
        }
        if (objc == 3) {
            const char *arg = Tcl_GetString(objv[2]);
            if (IsPrefixOf(arg, "-data")) {
                Tcl_SetObjResult(interp, SpecialInfo("-data {} {} {}", masterPtr->dataString));
                return TCL_OK;
            }
            if (IsPrefixOf(arg, "-format")) {
                Tcl_SetObjResult(interp, SpecialInfo("-format {} {} {}", masterPtr->format));
                return TCL_OK;
            }
            return Zu_ConfigureInfo(interp, mainWin, zuPhotoConfigSpecs, rec, arg, 0);
        }
        // The two leading words are skipped, and only the options named in the call are applied,
        // without going back to defaults for the rest.
        return ZuImgPhotoConfigureMaster(interp, masterPtr, objc - 2, objv + 2,
                                         ZU_CONFIG_ARGV_ONLY);
    }
    case COPY: return PhotoCopy(interp, masterPtr, objc, objv);
    case DATA: return PhotoData(interp, masterPtr, objc, objv);
    case GET: {
        if (objc != 4) return WrongArgs(interp, 2, objv, "x y");
        int x, y;
        if (Tcl_GetIntFromObj(interp, objv[2], &x) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[3], &y) != TCL_OK) {
            return TCL_ERROR;
        }
        if (x < 0 || x >= masterPtr->width || y < 0 || y >= masterPtr->height) {
            return CoordinatesError(interp, objv[0], "get");
        }
        // The range check above has made sure that the pixel exists. Only red, green and blue are
        // returned, with alpha left to the transparency subcommand.
        const unsigned char *p =
            masterPtr->pix32 + (static_cast<size_t>(y) * masterPtr->width + x) * 4;
        Tcl_Obj *rgb[3] = {Tcl_NewIntObj(p[0]), Tcl_NewIntObj(p[1]), Tcl_NewIntObj(p[2])};
        Tcl_SetObjResult(interp, Tcl_NewListObj(3, rgb));
        return TCL_OK;
    }
    case PUT: return PhotoPut(interp, masterPtr, objc, objv);
    case READ: return PhotoRead(interp, masterPtr, objc, objv);
    case REDITHER: {
        if (objc != 2) return WrongArgs(interp, 2, objv, nullptr);
        // Remembers where dithering had stopped, because the calls below may move ditherX and
        // ditherY while the report at the end has to start from the old position.
        int x = masterPtr->ditherX, y = masterPtr->ditherY;
        Zu_PhotoHandle h = ZuPhotoHandleOf(masterPtr);
        // Finishes a row that was left partly done: with width 100 and ditherX 30, it covers the
        // 70 pixels from column 30 on.
        if (masterPtr->ditherX != 0) {
            Zu_DitherPhoto(h, masterPtr->ditherX, masterPtr->ditherY,
                           masterPtr->width - masterPtr->ditherX, 1);
        }
        // Reads ditherY afresh, so it starts from wherever the first call left it. Whole rows are
        // dithered now, so the changed area has to begin at column 0.
        if (masterPtr->ditherY < masterPtr->height) {
            x = 0;
            Zu_DitherPhoto(h, 0, masterPtr->ditherY, masterPtr->width,
                           masterPtr->height - masterPtr->ditherY);
        }
        // Nothing is reported when dithering had already reached the bottom before the command
        // ran.
        if (y < masterPtr->height) {
            Zu_ImageChanged(masterPtr->zuMaster, x, y, masterPtr->width - x, masterPtr->height - y,
                            masterPtr->width, masterPtr->height);
        }
        return TCL_OK;
    }
    case TRANSPARENCY: return PhotoTransparency(interp, masterPtr, objc, objv);
    case WRITE: return PhotoWrite(interp, masterPtr, objc, objv);
    }
    return TCL_OK;
}
