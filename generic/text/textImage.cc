// textImage.cc -- images embedded in a text widget: a segment of one
// position holding an image instance, shared by every peer, laid out like
// a character and drawn where its chunk lands; the `image` subcommand and
// the unique names under which embedded images serve as indices.

#include "text/textDispInt.h"

namespace {

// Places images inside the text as segments one byte long, each with its own options, image
// instance and name. ZuTextImageCmd finds or builds a segment, and EmbImageConfigure sets its
// options, acquires the instance and enters the name in the shared image table. Layout then fills
// a chunk whose callbacks position, draw and release it, with the segment as their client data. A
// change in the image itself comes back through EmbImageChanged and Announced to the peers. The
// line recorded in the segment must stay current, since both Announced and the lookup of an image
// by name depend on it.
enum : int { ALIGN_BASELINE = 0, ALIGN_BOTTOM = 1, ALIGN_CENTER = 2, ALIGN_TOP = 3 };

// The order must match the ALIGN_ values, because the option code stores the position of the
// matching string in ei.align.
const char *const alignStrings[] = {"baseline", "bottom", "center", "top", nullptr};

// Offsets count from the start of the segment, not of the image body, because the option calls are
// handed segPtr as their record.
#define EI(field) static_cast<int>(offsetof(ZuTextSegment, body) + offsetof(ZuTextEmbImage, field))

// ZU_OPT_NULL_OK lets an empty -image or -name be stored as a null pointer, so users of those
// fields test the pointer first.
const Zu_OptionSpec imageOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-align", nullptr, nullptr, "center", -1, EI(align), 0, alignStrings,
     0},
    {ZU_OPTION_PIXELS, "-padx", nullptr, nullptr, "0", -1, EI(padX), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-pady", nullptr, nullptr, "0", -1, EI(padY), 0, nullptr, 0},
    {ZU_OPTION_STRING, "-image", nullptr, nullptr, nullptr, -1, EI(imageString), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_STRING, "-name", nullptr, nullptr, nullptr, -1, EI(imageName), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

#undef EI

int EmbImageDeleteProc(ZuTextSegment *segPtr, ZuTextLine *linePtr, int treeGone);
ZuTextSegment *EmbImageCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);
int EmbImageLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr, int offset,
                       int maxX, int maxChars, int noCharsYet, ZuWrapMode wrapMode,
                       ZuTextDispChunk *chunkPtr);
void EmbImageCheckProc(ZuTextSegment *segPtr, ZuTextLine *linePtr);

// Announced --
//   The image changed size or content: every peer lays its line out again.
void Announced(ZuTextSegment *segPtr) {
    ZuTextEmbImage &ei = segPtr->body.ei;
    // A segment that is not yet in a line has nothing to lay out again, and its offset could not
    // be computed.
    if (ei.linePtr == nullptr) return;
    ZuTextIndex index;
    index.tree = ei.sharedTextPtr->tree;
    index.linePtr = ei.linePtr;
    index.byteIndex = ZuTextSegToOffset(segPtr, ei.linePtr);
    index.textPtr = nullptr;
    ZuTextChanged(ei.sharedTextPtr, nullptr, &index, &index);
    ZuTextInvalidateLineMetrics(ei.sharedTextPtr, nullptr, ei.linePtr, 0, TEXT_INVALIDATE_ONLY);
}

// The changed area and the new size are ignored, since the whole line is laid out again in either
// case. clientData is the segment given to Zu_GetImage, so the instance must be freed before the
// segment is.
void EmbImageChanged(ClientData clientData, int, int, int, int, int, int) {
    Announced(static_cast<ZuTextSegment *>(clientData));
}

// Without an instance the size is 0 by 0, so a segment with no image still lays out, as an empty
// chunk.
void ImageSize(const ZuTextEmbImage &ei, int *widthPtr, int *heightPtr) {
    *widthPtr = *heightPtr = 0;
    if (ei.image) Zu_SizeOfImage(static_cast<Zu_Image>(ei.image), widthPtr, heightPtr);
}

// EmbImageConfigure --
//   Sets an image segment's options; a new -image gets its instance, and a
//   segment without a name yet gets its unique one (the result).
int EmbImageConfigure(ZuText *textPtr, ZuTextSegment *segPtr, int objc, Tcl_Obj *const objv[]) {
    Tcl_Interp *interp = textPtr->core.interp;
    ZuTextEmbImage &ei = segPtr->body.ei;
    ZuSharedText *sharedTextPtr = ei.sharedTextPtr;
    // Copied before the options are set, because setting -image replaces the string that
    // ei.imageString points to.
    std::string oldImage = ei.imageString ? ei.imageString : "";
    if (Zu_SetOptions(interp, segPtr, ei.optionTable, objc, objv, textPtr->core.zuwin, nullptr,
                      nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    // Padding beyond what a window can show is held at that size.
    ei.padX = std::clamp(ei.padX, -32767, 32767);
    ei.padY = std::clamp(ei.padY, -32767, 32767);
    std::string newImage = ei.imageString ? ei.imageString : "";
    // The second test covers a segment that has an image name but no instance, where comparing
    // names alone would not fetch one.
    if (newImage != oldImage || (ei.image == nullptr && !newImage.empty())) {
        Zu_Image image = nullptr;
        if (!newImage.empty()) {
            image =
                Zu_GetImage(interp, textPtr->core.zuwin, newImage.c_str(), EmbImageChanged, segPtr);
            if (image == nullptr) return TCL_ERROR;
        }
        // The old instance goes only after the new one has been obtained, so a failed lookup
        // leaves ei.image pointing at a live instance.
        if (ei.image) Zu_FreeImage(static_cast<Zu_Image>(ei.image));
        ei.image = image;
    }
    // A name is given once. Later changes to -name or -image leave it alone, so indices that use
    // it keep working.
    if (ei.name) return TCL_OK;

    // The unique name: the base, or the base with "#n" past every taken n.
    std::string base;
    if (ei.imageName && ei.imageName[0]) {
        base = ei.imageName;
    } else if (!newImage.empty()) {
        base = newImage;
    } else {
        return ZuError(interp, {"ZU", "TEXT", "IMAGE_CREATE_USAGE"},
                       "Either a \"-name\" or a \"-image\" argument must be provided to the "
                       "\"image create\" subcommand");
    }
    bool taken = false;
    long largest = 0;
    Tcl_HashSearch search;
    // With base "cat" and the keys "cat", "cat#2", "cat#x" and "category", taken becomes true and
    // largest becomes 2, giving "cat#3". "cat#x" is passed over because its suffix is not entirely
    // a number. If only "cat#2" existed, the plain "cat" would be free and would be used.
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->imageTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        auto *key = static_cast<const char *>(Tcl_GetHashKey(&sharedTextPtr->imageTable, hPtr));
        if (strncmp(key, base.c_str(), base.size()) != 0) continue;
        const char *rest = key + base.size();
        if (*rest == '\0') {
            taken = true;
        } else if (*rest == '#') {
            char *end;
            long n = strtol(rest + 1, &end, 10);
            if (end != rest + 1 && *end == '\0' && n > largest) largest = n;
        }
    }
    std::string name = taken ? base + "#" + std::to_string(largest + 1) : base;
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&sharedTextPtr->imageTable, name.c_str(), &isNew);
    Tcl_SetHashValue(hPtr, segPtr);
    // The name points at the key inside the table, which owns the storage. It lives as long as the
    // entry does and must not be freed separately.
    ei.name = static_cast<char *>(Tcl_GetHashKey(&sharedTextPtr->imageTable, hPtr));
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.c_str(), -1));
    return TCL_OK;
}

// Undoes EmbImageConfigure. Removing the table entry also frees the key that ei.name points to, so
// the pointer is cleared at once. The image and the options are released while the segment still
// exists, because both are reached through it.
int EmbImageDeleteProc(ZuTextSegment *segPtr, ZuTextLine *, int) {
    ZuTextEmbImage &ei = segPtr->body.ei;
    if (ei.name) {
        if (Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&ei.sharedTextPtr->imageTable, ei.name)) {
            Tcl_DeleteHashEntry(hPtr);
        }
        ei.name = nullptr;
    }
    if (ei.image) Zu_FreeImage(static_cast<Zu_Image>(ei.image));
    ei.image = nullptr;
    Zu_FreeConfigOptions(segPtr, ei.optionTable, nullptr);
    ZuTextSegFree(segPtr);
    return 0;
}

ZuTextSegment *EmbImageCleanupProc(ZuTextSegment *segPtr, ZuTextLine *linePtr) {
    // Announced and the name lookup in the index parser start from this pointer, so it has to
    // follow the segment when it ends up in another line.
    segPtr->body.ei.linePtr = linePtr;
    return segPtr;
}

void EmbImageCheckProc(ZuTextSegment *segPtr, ZuTextLine *) {
    // A line ends with a newline held in a character segment, so something must follow an image.
    if (segPtr->nextPtr == nullptr) {
        Tcl_Panic("EmbImageCheckProc: embedded image is last segment in line");
    }
    if (segPtr->size != 1) Tcl_Panic("EmbImageCheckProc: embedded image has size %d", segPtr->size);
}

// Gives the box of the image itself, without its padding. Centring ignores padY because equal
// padding above and below does not move the middle: a 20 pixel image in a 30 pixel line starts 5
// pixels down. The default case is baseline alignment, with the image's bottom edge on the
// baseline.
void EmbImageBboxProc(ZuText *, ZuTextDispChunk *chunkPtr, int, int y, int lineHeight, int baseline,
                      int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    const ZuTextEmbImage &ei = segPtr->body.ei;
    ImageSize(ei, widthPtr, heightPtr);
    *xPtr = chunkPtr->x + ei.padX;
    switch (ei.align) {
    case ALIGN_BOTTOM: *yPtr = y + lineHeight - *heightPtr - ei.padY; break;
    case ALIGN_CENTER: *yPtr = y + (lineHeight - *heightPtr) / 2; break;
    case ALIGN_TOP: *yPtr = y + ei.padY; break;
    default: *yPtr = y + baseline - *heightPtr; break;
    }
}

void EmbImageDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                         int baseline, Display *, Drawable dst, int) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    const ZuTextEmbImage &ei = segPtr->body.ei;
    // A chunk whose right edge is at or left of 0 has nothing visible to draw.
    if (ei.image == nullptr || x + chunkPtr->width <= 0) return;
    int ix, iy, iw, ih;
    EmbImageBboxProc(textPtr, chunkPtr, 0, y, height, baseline, &ix, &iy, &iw, &ih);
    // The vertical position comes from the bbox code, so drawing and reported boxes agree. The
    // horizontal one uses the x passed in for this drawing, not chunkPtr->x, which is why ix is
    // unused.
    Zu_RedrawImage(static_cast<Zu_Image>(ei.image), 0, 0, iw, ih, dst, x + ei.padX, iy);
}

void EmbImageUndisplayProc(ZuText *, ZuTextDispChunk *chunkPtr) {
    auto *segPtr = static_cast<ZuTextSegment *>(chunkPtr->clientData);
    // Balances the increment made in EmbImageLayoutProc when the chunk was created.
    segPtr->body.ei.chunkCount--;
}

// Returns 1 with the chunk filled in, or 0 when the image must go to the next display line.
int EmbImageLayoutProc(ZuText *, ZuTextIndex *, ZuTextSegment *segPtr, int offset, int maxX, int,
                       int noCharsYet, ZuWrapMode wrapMode, ZuTextDispChunk *chunkPtr) {
    if (offset != 0) Tcl_Panic("Non-zero offset in EmbImageLayoutProc");
    ZuTextEmbImage &ei = segPtr->body.ei;
    int width, height;
    ImageSize(ei, &width, &height);
    if (ei.image) {
        width += 2 * ei.padX;
        height += 2 * ei.padY;
    }
    // A negative maxX means no limit. With maxX 200 and the chunk at 150, a padded width of 60
    // exceeds the 50 pixels left and is refused. An image that comes first on its line is accepted
    // however wide it is, or layout could never get past it.
    if (maxX >= 0 && width > maxX - chunkPtr->x && !noCharsYet && wrapMode != TEXT_WRAPMODE_NONE) {
        return 0;
    }
    chunkPtr->displayProc = EmbImageDisplayProc;
    chunkPtr->undisplayProc = EmbImageUndisplayProc;
    chunkPtr->measureProc = nullptr;
    chunkPtr->bboxProc = EmbImageBboxProc;
    chunkPtr->numBytes = 1;
    // For a 20 pixel image with padY 3, height is 26 here. Baseline alignment asks for 23 above
    // the baseline and 3 below, while the other alignments ask only for a line at least 26 high
    // and leave the baseline to the neighbouring chunks.
    if (ei.align == ALIGN_BASELINE) {
        chunkPtr->minAscent = height - ei.padY;
        chunkPtr->minDescent = ei.padY;
        chunkPtr->minHeight = 0;
    } else {
        chunkPtr->minAscent = chunkPtr->minDescent = 0;
        chunkPtr->minHeight = height;
    }
    chunkPtr->width = width;
    chunkPtr->breakIndex = 1;
    chunkPtr->clientData = segPtr;
    ei.chunkCount++;
    return 1;
}

// Returns null with a message in interp, either when the index does not parse or when the segment
// found there is not an image. An image's own name also works, since names are valid indices.
ZuTextSegment *ImageAt(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *indexObj) {
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, indexObj, &index) != TCL_OK) return nullptr;
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(&index, &offset);
    if (segPtr->typePtr != &zuTextEmbImageType) {
        ZuError(interp, {"ZU", "LOOKUP", "TEXT_IMAGE", Tcl_GetString(indexObj)},
                "no embedded image at index \"%s\"", Tcl_GetString(indexObj));
        return nullptr;
    }
    return segPtr;
}

}  // namespace

// The address of this table is what identifies a segment as an image, as in the test in ImageAt.
const Zu_SegType zuTextEmbImageType = {
    "image",
    0,
    nullptr,
    EmbImageDeleteProc,
    EmbImageCleanupProc,
    nullptr,
    EmbImageLayoutProc,
    EmbImageCheckProc,
};

int ZuTextImageCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const words[] = {"cget", "configure", "create", "names", nullptr};
    enum { I_CGET, I_CONFIGURE, I_CREATE, I_NAMES };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int word;
    // Unique abbreviations are accepted, so "cr" means create but "c" is ambiguous. The words must
    // stay in the order of the enum.
    if (Tcl_GetIndexFromObj(interp, objv[2], words, "option", 0, &word) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    switch (word) {
    case I_CGET: {
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "index option");
            return TCL_ERROR;
        }
        ZuTextSegment *segPtr = ImageAt(interp, textPtr, objv[3]);
        if (segPtr == nullptr) return TCL_ERROR;
        Tcl_Obj *objPtr = Zu_GetOptionValue(interp, segPtr, segPtr->body.ei.optionTable, objv[4],
                                            textPtr->core.zuwin);
        if (objPtr == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, objPtr);
        return TCL_OK;
    }
    case I_CONFIGURE: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index ?-option value ...?");
            return TCL_ERROR;
        }
        ZuTextSegment *segPtr = ImageAt(interp, textPtr, objv[3]);
        if (segPtr == nullptr) return TCL_ERROR;
        // With no option named, all options are described; with one, just that one. Values are set
        // only from six words on.
        if (objc <= 5) {
            Tcl_Obj *objPtr = Zu_GetOptionInfo(interp, segPtr, segPtr->body.ei.optionTable,
                                               objc == 5 ? objv[4] : nullptr, textPtr->core.zuwin);
            if (objPtr == nullptr) return TCL_ERROR;
            Tcl_SetObjResult(interp, objPtr);
            return TCL_OK;
        }
        // The line is announced before the options change, so this happens even if configuring
        // then fails.
        Announced(segPtr);
        int code = EmbImageConfigure(textPtr, segPtr, objc - 4, objv + 4);
        if (code == TCL_OK) Tcl_ResetResult(interp);
        return code;
    }
    case I_CREATE: {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index ?-option value ...?");
            return TCL_ERROR;
        }
        ZuTextIndex index;
        if (ZuTextEmbIndex(interp, textPtr, objv[3], &index) != TCL_OK) return TCL_ERROR;
        ZuTextSegment *segPtr = ZuTextSegAlloc(ZuSegBodyMax);
        segPtr->typePtr = &zuTextEmbImageType;
        segPtr->nextPtr = nullptr;
        segPtr->size = 1;
        ZuTextEmbImage &ei = segPtr->body.ei;
        // Zeroing matters beyond tidiness: EmbImageConfigure takes a null name to mean that one
        // must still be chosen, and Announced takes a null line to mean the segment is not linked.
        memset(static_cast<void *>(&ei), 0, sizeof(ei));
        ei.sharedTextPtr = sharedTextPtr;
        ei.align = ALIGN_CENTER;
        ei.optionTable = Zu_CreateOptionTable(interp, imageOptionSpecs);
        // EmbImageConfigure is passed along to handle the option words, and it needs the
        // sharedTextPtr set above to reach the name table. On success it leaves the chosen name as
        // the result.
        return ZuTextEmbLink(textPtr, segPtr, &index, &ei.linePtr, ei.optionTable,
                             EmbImageConfigure, objc - 4, objv + 4);
    }
    default: return ZuTextEmbNames(interp, objc, objv, &sharedTextPtr->imageTable);
    }
}
