// imgPhoto.cc -- the "photo" image type's master: the RGBA pixel store,
// its valid region, the block API that readers and other C code write
// with, compositing, resizing, and the dither bookkeeping that keeps the
// per-display instances up to date.
//
// Byte counts are 64-bit and every store comes from an allocator that can
// fail: a size that cannot be had is "not enough free memory for image
// buffer" with the image left as it was, never an abort.

#include "zuInt.h"

#include <unistd.h>

#include <bit>

namespace {

// hasAlpha decides whether alpha may be used; BlockLayout leaves alpha at 0 when there is none.
struct Layout {
    int red, green, blue, alpha;  // green, blue relative to red; alpha -1 for none
    bool hasAlpha;
};

// Offsets become relative to red, so a row pointer already moved to red reads s[0], s[green],
// s[blue] and s[alpha]. Offsets 2, 1, 0, 3 give red 2, green -1, blue -2 and alpha 1.
Layout BlockLayout(const Zu_PhotoImageBlock *blockPtr) {
    Layout l;
    l.red = blockPtr->offset[0];
    l.green = blockPtr->offset[1] - l.red;
    l.blue = blockPtr->offset[2] - l.red;
    int a = blockPtr->offset[3];
    // An alpha offset outside the pixel, or equal to red's, means there is no alpha. Grey with
    // alpha, offsets 0, 0, 0, 1 in two bytes, still counts as having it.
    l.hasAlpha = a >= 0 && a < blockPtr->pixelSize && a != blockPtr->offset[0];
    l.alpha = l.hasAlpha ? a - l.red : 0;
    return l;
}

// Adds to the valid region every run of pixels with non-zero alpha in the
// rectangle; true when some alpha there is neither 0 nor 255. Once one
// such value is seen, the rest is only split into runs.
bool AddAlphaRuns(PhotoMaster *masterPtr, int x, int y, int width, int height) {
    std::vector<ZuRun> runs;
    bool complex = false;
    for (int r = y; r < y + height; r++) {
        runs.clear();
        // Points at the alpha byte of the row's first pixel, so steps of 4 go from alpha to alpha.
        const unsigned char *p =
            masterPtr->pix32 + (static_cast<size_t>(r) * masterPtr->width + x) * 4 + 3;
        int c = 0;
        while (c < width) {
            while (c < width && p[static_cast<size_t>(c) * 4] == 0) c++;
            // Runs are half open. With x = 10 and alphas 0, 255, 255, 0, 128 the row yields {11,
            // 13} and {14, 15}, and the 128 sets complex.
            int start = c;
            if (complex) {
                while (c < width && p[static_cast<size_t>(c) * 4] != 0) c++;
            } else {
                while (c < width && p[static_cast<size_t>(c) * 4] == 255) c++;
                // A value here that is not 0 is a partial one, and it continues the same run
                // rather than starting another.
                if (c < width && p[static_cast<size_t>(c) * 4] != 0) {
                    complex = true;
                    while (c < width && p[static_cast<size_t>(c) * 4] != 0) c++;
                }
            }
            if (c > start) runs.push_back({x + start, x + c});
        }
        masterPtr->validRegion->AddRuns(r, runs.data(), runs.size());
    }
    return complex;
}

// p is the first byte of a pixel, not its alpha, and width counts pixels.
bool RowHasComplexAlpha(const unsigned char *p, int width) {
    for (int i = 0; i < width; i++) {
        unsigned char a = p[static_cast<size_t>(i) * 4 + 3];
        if (a != 0 && a != 255) return true;
    }
    return false;
}

// Source positions of a zoomed, subsampled axis: for each of n output
// positions of one period the source index along the axis. A negative
// subsample walks backwards from the last index; 0 repeats the first.
std::vector<int> AxisMap(int size, int zoom, int subsample, int n) {
    int step = subsample < 0 ? -subsample : subsample;
    // Number of source positions visited, rounded up. Size 5 with subsample 2 visits 3, and zoom 2
    // doubles them into a period of 6: 0, 0, 2, 2, 4, 4. Subsample -2 gives 4, 4, 2, 2, 0, 0.
    int sampled = step == 0 ? 1 : (size + step - 1) / step;
    int64_t period = static_cast<int64_t>(sampled) * zoom;
    // No more entries than the output needs are stored. With size, zoom and n all positive there
    // is at least one, so callers can take an index modulo the map's size to repeat the pattern.
    int count = static_cast<int>(std::min<int64_t>(period, n));
    std::vector<int> map(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        int k = i / zoom;
        map[static_cast<size_t>(i)] = subsample > 0   ? k * subsample
                                      : subsample < 0 ? (size - 1) + k * subsample
                                                      : 0;
    }
    return map;
}

}  // namespace

// Returns memory the caller owns and releases with free, or null when it cannot be had. The
// contents are cleared only if zeroed is set.
unsigned char *ZuAllocPixels(uint64_t numBytes, bool zeroed) {
    // One byte is asked for in place of none, since malloc(0) may return null and would look like
    // a failure.
    if (numBytes == 0) numBytes = 1;
    // A store larger than the machine's memory could never be filled.
    static const uint64_t physical = [] {
        long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        return (pages > 0 && pageSize > 0) ? static_cast<uint64_t>(pages) * pageSize
                                           : static_cast<uint64_t>(PTRDIFF_MAX);
    }();
    // Checked before the call, because a system that overcommits memory may grant a huge block and
    // fail only when it is filled.
    if (numBytes > physical || numBytes > static_cast<uint64_t>(PTRDIFF_MAX)) return nullptr;
    return static_cast<unsigned char *>(zeroed ? calloc(static_cast<size_t>(numBytes), 1)
                                               : malloc(static_cast<size_t>(numBytes)));
}

// Callers hand its result straight back as their own status.
int ZuPhotoNoMemory(Tcl_Interp *interp) {
    return ZuError(interp, {"ZU", "MALLOC"}, "not enough free memory for image buffer");
}

// Scans the whole store up to the first partial alpha, so an image without any costs a full pass.
// FinishPut avoids it where it can.
bool ZuImgPhotoHasComplexAlpha(PhotoMaster *masterPtr) {
    if (masterPtr->pix32 == nullptr) return false;
    for (int y = 0; y < masterPtr->height; y++) {
        if (RowHasComplexAlpha(masterPtr->pix32 + static_cast<size_t>(y) * masterPtr->width * 4,
                               masterPtr->width)) {
            return true;
        }
    }
    return false;
}

namespace {

// InstallStore --
//   Makes newPix (width x height, or NULL for an empty photo) the store,
//   keeping the pixels of the valid region that still fit, and moves the
//   dither point back to what was dithered and kept.
void InstallStore(PhotoMaster *masterPtr, unsigned char *newPix, int width, int height) {
    // Has to come first: once cut to the new size, the region's bounds lie inside both the old and
    // the new store, and the copies below rely on that.
    masterPtr->validRegion->Intersect(width, height);
    int bx, by, bw, bh;
    masterPtr->validRegion->Bounds(&bx, &by, &bw, &bh);
    if (masterPtr->pix32 && newPix && bw > 0) {
        // With equal widths the kept rows are contiguous in both stores, so one copy moves them.
        // Only the bounding rectangle is written; the rest of newPix keeps what the caller put
        // there.
        if (width == masterPtr->width) {
            memcpy(newPix + static_cast<size_t>(by) * width * 4,
                   masterPtr->pix32 + static_cast<size_t>(by) * width * 4,
                   static_cast<size_t>(bh) * width * 4);
        } else {
            for (int r = by; r < by + bh; r++) {
                memcpy(newPix + (static_cast<size_t>(r) * width + bx) * 4,
                       masterPtr->pix32 + (static_cast<size_t>(r) * masterPtr->width + bx) * 4,
                       static_cast<size_t>(bw) * 4);
            }
        }
    }
    // Only what was dithered and kept counts as dithered.
    if (bx > 0 || by > 0) {
        // The dither point counts pixels in row order from the top left corner, so nothing counts
        // when the kept part does not start there.
        masterPtr->ditherX = masterPtr->ditherY = 0;
    } else if (bw == width) {
        // Kept rows span the new width, so whole rows stay dithered, but no more of them than were
        // kept.
        if (bh < masterPtr->ditherY) {
            masterPtr->ditherX = 0;
            masterPtr->ditherY = bh;
        }
    } else if (masterPtr->ditherY > 0 || bw < masterPtr->ditherX) {
        // Rows are now wider than what was kept, so only the start of row 0 is an unbroken
        // stretch. A photo 100 wide, dithered to row 40 and widened to 150, falls back to point
        // (100, 0).
        masterPtr->ditherX = bw;
        masterPtr->ditherY = 0;
    }
    // The old store goes only after the copy. From here the master owns newPix, and pointers into
    // the old store are dead.
    free(masterPtr->pix32);
    masterPtr->pix32 = newPix;
    masterPtr->width = width;
    masterPtr->height = height;
    // Resizing keeps a subset of the pixels: only a set flag can change.
    if ((masterPtr->flags & ZU_PHOTO_COMPLEX_ALPHA) && !ZuImgPhotoHasComplexAlpha(masterPtr)) {
        masterPtr->flags &= ~ZU_PHOTO_COMPLEX_ALPHA;
    }
    for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        ZuImgPhotoInstanceSetSize(p);
    }
}

// FinishPut --
//   What follows the pixels of a put into (x, y, width, height): the valid
//   region, the complex-alpha flag, the instances' dithering and the
//   change notice.
void FinishPut(PhotoMaster *masterPtr, int x, int y, int width, int height, bool hasAlpha,
               int compRule, bool sourceIsSimplePhoto) {
    bool regionComplex = false;
    // Without alpha the whole rectangle was written opaque, so it can be added without looking at
    // the pixels.
    if (!hasAlpha) {
        masterPtr->validRegion->AddRect(x, y, width, height);
    } else {
        // A set also replaces pixels by transparent ones, which must leave the region, so the
        // rectangle is taken out and the visible runs put back. Under overlay, earlier pixels show
        // through and stay valid.
        if (compRule == ZU_PHOTO_COMPOSITE_SET)
            masterPtr->validRegion->RemoveRect(x, y, width, height);
        regionComplex = AddAlphaRuns(masterPtr, x, y, width, height);
    }
    bool wholeImage = x == 0 && y == 0 && width == masterPtr->width && height == masterPtr->height;

    // Complex alpha.
    const size_t stride = static_cast<size_t>(masterPtr->width) * 4;
    // Scanning only the new row keeps a photo built row by row from rescanning the image each
    // time. This branch can set the flag but not clear it; a later put of more than one row, or a
    // resize, checks it again.
    if (!sourceIsSimplePhoto && height == 1) {
        if (RowHasComplexAlpha(
                masterPtr->pix32 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4,
                width)) {
            masterPtr->flags |= ZU_PHOTO_COMPLEX_ALPHA;
        }
    } else if (hasAlpha || (masterPtr->flags & ZU_PHOTO_COMPLEX_ALPHA)) {
        // The region's own scan tells when it is the whole image.
        if ((wholeImage && hasAlpha) ? regionComplex : ZuImgPhotoHasComplexAlpha(masterPtr)) {
            masterPtr->flags |= ZU_PHOTO_COMPLEX_ALPHA;
        } else {
            masterPtr->flags &= ~ZU_PHOTO_COMPLEX_ALPHA;
        }
    }

    Zu_PhotoHandle handle = ZuPhotoHandleOf(masterPtr);
    // The instances are dithered before the change is announced, so they already hold the new
    // pixels when told of it.
    Zu_DitherPhoto(handle, x, y, width, height);
    Zu_ImageChanged(masterPtr->zuMaster, x, y, width, height, masterPtr->width, masterPtr->height);
}

// Moves the dither point back to a put at (x, y).
void PutBeforeDitherPoint(PhotoMaster *masterPtr, int x, int y) {
    // Before means in row order. With the point at (0, 10), a put at (5, 3) moves it to (5, 3),
    // and a put at (5, 12) leaves it alone. Zu_DitherPhoto moves it forward again.
    if (y < masterPtr->ditherY || (y == masterPtr->ditherY && x < masterPtr->ditherX)) {
        masterPtr->ditherX = x;
        masterPtr->ditherY = y;
    }
}

}  // namespace

// ZuImgPhotoSetSize --
//   Resizes the store, keeping the pixels of the valid region that still
//   fit.
int ZuImgPhotoSetSize(PhotoMaster *masterPtr, int width, int height) {
    // A size fixed through Zu_PhotoSetSize overrides what is asked for, in each direction on its
    // own.
    if (masterPtr->userWidth > 0) width = masterPtr->userWidth;
    if (masterPtr->userHeight > 0) height = masterPtr->userHeight;
    width = std::max(width, 0);
    height = std::max(height, 0);
    bool changed = width != masterPtr->width || height != masterPtr->height;
    // The store can stay as it is, but the flag is checked and the instances are told, just as
    // after a real resize.
    if (!changed && masterPtr->pix32 != nullptr) {
        // Resizing keeps a subset of the pixels: only a set flag can change.
        if ((masterPtr->flags & ZU_PHOTO_COMPLEX_ALPHA) && !ZuImgPhotoHasComplexAlpha(masterPtr)) {
            masterPtr->flags &= ~ZU_PHOTO_COMPLEX_ALPHA;
        }
        for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
            ZuImgPhotoInstanceSetSize(p);
        }
        return TCL_OK;
    }
    // A zero width or height leaves this null, which is how an empty photo is stored.
    unsigned char *newPix = nullptr;
    if (width > 0 && height > 0) {
        // Two ints of at most 2^31 - 1 multiplied together and by 4 stay just below 2^64, so the
        // unsigned product cannot wrap.
        newPix = ZuAllocPixels(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4);
        // Nothing in the master has changed yet. No message is left either, as there is no
        // interpreter here; callers add it with ZuPhotoNoMemory.
        if (newPix == nullptr) return TCL_ERROR;
    }
    InstallStore(masterPtr, newPix, width, height);
    return TCL_OK;
}

// Lets a reader decode straight into what becomes the photo's store, with no block in between. The
// caller fills the region at Pixels(), rows storeWidth_ * 4 bytes apart, then calls Commit, or
// Abandon to give up. The photo itself does not change before one of these.
ZuPhotoDirectPut::ZuPhotoDirectPut(Zu_PhotoHandle handle, int x, int y, int width, int height)
    : masterPtr_(ZuPhotoMasterOf(handle)), x_(x), y_(y), width_(width), height_(height) {
    PhotoMaster *m = masterPtr_;
    // Only an empty photo with no fixed size qualifies, as there are then no pixels to keep and no
    // clipping to do. Otherwise nothing is allocated.
    if (m->width != 0 || m->height != 0 || m->userWidth > 0 || m->userHeight > 0 || x < 0 ||
        y < 0 || width <= 0 || height <= 0 || static_cast<int64_t>(x) + width > INT_MAX ||
        static_cast<int64_t>(y) + height > INT_MAX) {
        return;
    }
    // The store runs from the origin to the far corner: a region of 20 by 10 at (5, 0) needs one
    // of 25 by 10, whose first 5 columns the caller does not fill.
    storeWidth_ = x + width;
    storeHeight_ = y + height;
    // The caller fills the region; only a store larger than it must start
    // transparent.
    pix_ = ZuAllocPixels(static_cast<uint64_t>(storeWidth_) * storeHeight_ * 4, x > 0 || y > 0);
}

// Frees a store that was never committed; after Commit or Abandon pix_ is null and this does
// nothing.
ZuPhotoDirectPut::~ZuPhotoDirectPut() { free(pix_); }

unsigned char *ZuPhotoDirectPut::Pixels() const {
    return pix_ ? pix_ + (static_cast<size_t>(y_) * storeWidth_ + x_) * 4 : nullptr;
}

int ZuPhotoDirectPut::Abandon(Tcl_Interp *interp) {
    // The private store is released before the photo grows, so the two are not held at once. The
    // photo ends up with the size Commit would have given it, but without the pixels.
    free(pix_);
    pix_ = nullptr;
    return Zu_PhotoExpand(interp, ZuPhotoHandleOf(masterPtr_), storeWidth_, storeHeight_);
}

void ZuPhotoDirectPut::Commit(bool color, bool hasAlpha) {
    PhotoMaster *m = masterPtr_;
    unsigned char *pix = pix_;
    // Ownership passes to the master in InstallStore, so pix_ is cleared to keep the destructor
    // from freeing the live store.
    pix_ = nullptr;
    InstallStore(m, pix, storeWidth_, storeHeight_);
    // The empty rectangle announces the new size alone; FinishPut announces the pixels.
    Zu_ImageChanged(m->zuMaster, 0, 0, 0, 0, m->width, m->height);
    PutBeforeDitherPoint(m, x_, y_);
    if (color) m->flags |= ZU_PHOTO_COLOR_IMAGE;
    FinishPut(m, x_, y_, width_, height_, hasAlpha, ZU_PHOTO_COMPOSITE_SET, false);
}

// Gives a photo with no image master, command or instances. ImgPhotoCreate attaches the first two
// to make it a named image.
PhotoMaster *ZuNewDetachedPhoto() {
    PhotoMaster *masterPtr = ZuAlloc<PhotoMaster>();
    // The zeroes give null pointers, an empty size and no flags, so this must precede the fields
    // that start otherwise.
    memset(masterPtr, 0, sizeof *masterPtr);
    masterPtr->gamma = 1.0;
    masterPtr->validRegion = new ZuPhotoRegion;
    return masterPtr;
}

// Releases only what ZuNewDetachedPhoto and the store hold. Instances, the command and options
// must be gone already, as ImgPhotoDelete sees to.
void ZuFreeDetachedPhoto(PhotoMaster *masterPtr) {
    free(masterPtr->pix32);
    delete masterPtr->validRegion;
    ZuFree(masterPtr);
}

// Hands out the master's own region, not a copy; it changes with later puts and dies with the
// photo.
ZuPhotoRegion *ZuPhotoGetValidRegion(Zu_PhotoHandle handle) {
    return ZuPhotoMasterOf(handle)->validRegion;
}

extern "C" Zu_PhotoHandle Zu_FindPhoto(Tcl_Interp *interp, const char *imageName) {
    const Zu_ImageType *typePtr;
    ClientData data = Zu_GetImageMasterData(interp, imageName, &typePtr);
    // data is tested first because typePtr starts without a value. Name and create procedure must
    // both match: another type might use the name "photo", and its data would not be a
    // PhotoMaster.
    if (data == nullptr || typePtr == nullptr || typePtr->name == nullptr ||
        strcmp(typePtr->name, zuPhotoImageType.name) != 0 ||
        typePtr->createProc != zuPhotoImageType.createProc) {
        return nullptr;
    }
    return static_cast<Zu_PhotoHandle>(data);
}

extern "C" int Zu_PhotoPutZoomedBlock(Tcl_Interp *interp, Zu_PhotoHandle handle,
                                      Zu_PhotoImageBlock *blockPtr, int x, int y, int width,
                                      int height, int zoomX, int zoomY, int subsampleX,
                                      int subsampleY, int compRule) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    bool sourceIsSimplePhoto = (compRule & ZU_PHOTO_SOURCE_IS_SIMPLE_ALPHA_PHOTO) != 0;
    compRule &= ~ZU_PHOTO_SOURCE_IS_SIMPLE_ALPHA_PHOTO;
    if (zoomX <= 0 || zoomY <= 0) return TCL_OK;
    if (blockPtr->width <= 0 || blockPtr->height <= 0 || width <= 0 || height <= 0) return TCL_OK;
    // With a fixed width of 100, a put of 20 columns at x = 90 is cut to 10. At x = 120 the width
    // becomes negative, and the test below ends the put as a success with nothing drawn.
    if (masterPtr->userWidth > 0 && x + static_cast<int64_t>(width) > masterPtr->userWidth) {
        width = masterPtr->userWidth - x;
    }
    if (masterPtr->userHeight > 0 && y + static_cast<int64_t>(height) > masterPtr->userHeight) {
        height = masterPtr->userHeight - y;
    }
    if (width <= 0 || height <= 0 || x < 0 || y < 0) return TCL_OK;

    // A source inside our own store is read as it was before this put.
    Zu_PhotoImageBlock block = *blockPtr;
    std::vector<unsigned char> sourceCopy;
    if (masterPtr->pix32) {
        size_t storeSize = static_cast<size_t>(masterPtr->width) * masterPtr->height * 4;
        const unsigned char *p = block.pixelPtr;
        // Growing the photo frees the old store, and even without that the put could overwrite
        // source rows it has yet to read.
        if (p >= masterPtr->pix32 && p < masterPtr->pix32 + storeSize) {
            // From the first pixel to the end of the last row: 10 by 10 pixels in a store 100 wide
            // span 9 * 400 + 40 = 3640 bytes. The min keeps the copy within the store.
            size_t span = static_cast<size_t>(block.height - 1) * static_cast<size_t>(block.pitch) +
                          static_cast<size_t>(block.width) * static_cast<size_t>(block.pixelSize);
            span = std::min(span, static_cast<size_t>(masterPtr->pix32 + storeSize - p));
            sourceCopy.assign(p, p + span);
            block.pixelPtr = sourceCopy.data();
        }
    }

    // Grow to cover the region.
    int64_t needW = static_cast<int64_t>(x) + width, needH = static_cast<int64_t>(y) + height;
    if (needW > INT_MAX || needH > INT_MAX) return ZuPhotoNoMemory(interp);
    if (needW > masterPtr->width || needH > masterPtr->height) {
        // The maximum keeps a put that reaches past one edge from shrinking the other direction.
        int newW = std::max(static_cast<int>(needW), masterPtr->width);
        int newH = std::max(static_cast<int>(needH), masterPtr->height);
        if (ZuImgPhotoSetSize(masterPtr, newW, newH) != TCL_OK) return ZuPhotoNoMemory(interp);
    }
    // Follows the resize, which may move the point by itself, and precedes FinishPut, whose
    // dithering may advance it.
    PutBeforeDitherPoint(masterPtr, x, y);

    Layout l = BlockLayout(&block);
    // Grey blocks use one offset for all three colours and leave the flag alone. It is set by
    // layout, not by pixel values, so a grey picture stored as RGB counts as colour.
    if (l.green != 0 || l.blue != 0) masterPtr->flags |= ZU_PHOTO_COLOR_IMAGE;

    // Taken after the photo has grown, since the width may have changed.
    const int stride = masterPtr->width * 4;
    bool simpleZoom = zoomX == 1 && zoomY == 1 && subsampleX == 1 && subsampleY == 1;
    bool storeLayout = block.pixelSize == 4 && block.offset[0] == 0 && block.offset[1] == 1 &&
                       block.offset[2] == 2 && block.offset[3] == 3;
    // Source and destination must both be contiguous, which holds for a single row or for
    // full-width rows of equal pitch. The region must not exceed the block either, as a larger one
    // repeats it.
    if (simpleZoom && storeLayout && compRule == ZU_PHOTO_COMPOSITE_SET && width <= block.width &&
        height <= block.height &&
        (height == 1 || (x == 0 && width == masterPtr->width && block.pitch == stride))) {
        // One block move.
        memcpy(masterPtr->pix32 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4,
               block.pixelPtr,
               static_cast<size_t>(height - 1) * stride + static_cast<size_t>(width) * 4);
    } else {
        // The maps hold one period at most; the loops below wrap round them, which tiles the block
        // when the region is larger.
        std::vector<int> cols = AxisMap(block.width, zoomX, subsampleX, width);
        std::vector<int> rows = AxisMap(block.height, zoomY, subsampleY, height);
        for (int r = 0; r < height; r++) {
            const unsigned char *srcRow =
                block.pixelPtr +
                static_cast<size_t>(rows[static_cast<size_t>(r) % rows.size()]) *
                    static_cast<size_t>(block.pitch) +
                l.red;
            unsigned char *dst =
                masterPtr->pix32 + static_cast<size_t>(y + r) * stride + static_cast<size_t>(x) * 4;
            if (simpleZoom && storeLayout && compRule == ZU_PHOTO_COMPOSITE_SET) {
                // Whole copies of the block's row across the region.
                for (int c = 0; c < width; c += block.width) {
                    int n = std::min(block.width, width - c);
                    memcpy(dst + static_cast<size_t>(c) * 4, srcRow, static_cast<size_t>(n) * 4);
                }
                continue;
            }
            // An opaque source gives the same result under overlay as under set, so it can take
            // this path too.
            if (simpleZoom && width <= block.width &&
                (compRule == ZU_PHOTO_COMPOSITE_SET || !l.hasAlpha)) {
                // Straight copy of one row, alpha opaque when the block has none.
                const unsigned char *s = srcRow;
                const int step = block.pixelSize;
                if (step == 3 && l.green == 1 && l.blue == 2 && !l.hasAlpha) {
                    // Packed RGB, the common case of PPM and colour lists:
                    // four bytes read at once, the fourth made opaque (the
                    // last pixel alone, so as not to read past the row).
                    constexpr uint32_t opaque =
                        std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
                    int c = 0;
                    for (; c + 1 < width; c++, dst += 4, s += 3) {
                        uint32_t v;
                        memcpy(&v, s, 4);
                        v |= opaque;
                        memcpy(dst, &v, 4);
                    }
                    // The loop stopped one short, and width is at least 1 here, so exactly one
                    // pixel remains.
                    dst[0] = s[0];
                    dst[1] = s[1];
                    dst[2] = s[2];
                    dst[3] = 255;
                    continue;
                }
                for (int c = 0; c < width; c++, dst += 4, s += step) {
                    dst[0] = s[0];
                    dst[1] = s[l.green];
                    dst[2] = s[l.blue];
                    dst[3] = l.hasAlpha ? s[l.alpha] : 255;
                }
                continue;
            }
            size_t period = cols.size();
            for (int c = 0; c < width; c++, dst += 4) {
                const unsigned char *s =
                    srcRow + static_cast<size_t>(cols[static_cast<size_t>(c) % period]) *
                                 static_cast<size_t>(block.pixelSize);
                // Read before dst is written. The alpha stays opaque if the block has none.
                unsigned r0 = s[0], g0 = s[l.green], b0 = s[l.blue];
                unsigned a = l.hasAlpha ? s[l.alpha] : 255u;
                if (compRule == ZU_PHOTO_COMPOSITE_SET || !l.hasAlpha) {
                    dst[0] = static_cast<unsigned char>(r0);
                    dst[1] = static_cast<unsigned char>(g0);
                    dst[2] = static_cast<unsigned char>(b0);
                    dst[3] = static_cast<unsigned char>(a);
                    continue;
                }
                unsigned A = dst[3];
                // Nothing shows through an opaque source, and nothing lies under it where the old
                // alpha is 0, so the source pixel is taken whole. With a source alpha of 0 the old
                // pixel stays.
                if (a == 255 || A == 0) {
                    dst[0] = static_cast<unsigned char>(r0);
                    dst[1] = static_cast<unsigned char>(g0);
                    dst[2] = static_cast<unsigned char>(b0);
                    dst[3] = static_cast<unsigned char>(a);
                } else if (a != 0) {
                    // The share of the old pixel that remains. With a = 128, A = 255, a new value
                    // of 200 and an old one of 100, keep is 127, the colour 100 + 49 = 149 and the
                    // alpha 255. keep is at most 255 - a, so no sum exceeds a byte.
                    unsigned keep = (A * (255 - a)) / 255;
                    dst[0] = static_cast<unsigned char>(r0 * a / 255 + keep * dst[0] / 255);
                    dst[1] = static_cast<unsigned char>(g0 * a / 255 + keep * dst[1] / 255);
                    dst[2] = static_cast<unsigned char>(b0 * a / 255 + keep * dst[2] / 255);
                    dst[3] = static_cast<unsigned char>(a + (255 - a) * A / 255);
                }
            }
        }
    }

    FinishPut(masterPtr, x, y, width, height, l.hasAlpha, compRule, sourceIsSimplePhoto);
    return TCL_OK;
}

extern "C" int Zu_PhotoPutBlock(Tcl_Interp *interp, Zu_PhotoHandle handle,
                                Zu_PhotoImageBlock *blockPtr, int x, int y, int width, int height,
                                int compRule) {
    // Unit zoom and subsampling select the fast paths above. A region larger than the block is
    // still tiled.
    return Zu_PhotoPutZoomedBlock(interp, handle, blockPtr, x, y, width, height, 1, 1, 1, 1,
                                  compRule);
}

// Hands out the live store, not a copy. The pointer is null for an empty photo and goes stale as
// soon as a resize replaces the store.
extern "C" int Zu_PhotoGetImage(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    blockPtr->pixelPtr = masterPtr->pix32;
    blockPtr->width = masterPtr->width;
    blockPtr->height = masterPtr->height;
    blockPtr->pitch = masterPtr->width * 4;
    blockPtr->pixelSize = 4;
    for (int i = 0; i < 4; i++) blockPtr->offset[i] = i;
    return 1;
}

// Makes all pixels transparent but keeps the size, including one fixed by Zu_PhotoSetSize.
// Clearing the flags also forgets that the photo held colour.
extern "C" void Zu_PhotoBlank(Zu_PhotoHandle handle) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    masterPtr->ditherX = masterPtr->ditherY = 0;
    masterPtr->flags = 0;
    masterPtr->validRegion->Clear();
    if (masterPtr->pix32) {
        memset(masterPtr->pix32, 0, static_cast<size_t>(masterPtr->width) * masterPtr->height * 4);
    }
    for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) ZuImgResetDither(p);
    Zu_ImageChanged(masterPtr->zuMaster, 0, 0, masterPtr->width, masterPtr->height,
                    masterPtr->width, masterPtr->height);
}

extern "C" int Zu_PhotoExpand(Tcl_Interp *interp, Zu_PhotoHandle handle, int width, int height) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    // Sizes below the present ones are raised to them, so this never asks for a smaller photo.
    // When neither grows, no change is announced.
    if (width <= masterPtr->width) width = masterPtr->width;
    if (height <= masterPtr->height) height = masterPtr->height;
    if (width != masterPtr->width || height != masterPtr->height) {
        if (ZuImgPhotoSetSize(masterPtr, width, height) != TCL_OK) return ZuPhotoNoMemory(interp);
        Zu_ImageChanged(masterPtr->zuMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    }
    return TCL_OK;
}

extern "C" void Zu_PhotoGetSize(Zu_PhotoHandle handle, int *widthPtr, int *heightPtr) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    *widthPtr = masterPtr->width;
    *heightPtr = masterPtr->height;
}

extern "C" int Zu_PhotoSetSize(Tcl_Interp *interp, Zu_PhotoHandle handle, int width, int height) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    int oldW = masterPtr->userWidth, oldH = masterPtr->userHeight;
    // Stored before the resize because ZuImgPhotoSetSize reads them, and put back if it fails. A
    // value of 0 lifts the limit and keeps the present size: (0, 50) on a photo of 100 by 80 gives
    // 100 by 50.
    masterPtr->userWidth = width;
    masterPtr->userHeight = height;
    if (ZuImgPhotoSetSize(masterPtr, width > 0 ? width : masterPtr->width,
                          height > 0 ? height : masterPtr->height) != TCL_OK) {
        masterPtr->userWidth = oldW;
        masterPtr->userHeight = oldH;
        return ZuPhotoNoMemory(interp);
    }
    Zu_ImageChanged(masterPtr->zuMaster, 0, 0, 0, 0, masterPtr->width, masterPtr->height);
    return TCL_OK;
}

extern "C" void Zu_DitherPhoto(Zu_PhotoHandle handle, int x, int y, int width, int height) {
    PhotoMaster *masterPtr = ZuPhotoMasterOf(handle);
    if (width <= 0 || height <= 0) return;
    for (PhotoInstance *p = masterPtr->instancePtr; p; p = p->nextPtr) {
        ZuImgDitherInstance(p, x, y, width, height);
    }
    // Advance the point before which everything is correctly dithered.
    if ((y < masterPtr->ditherY || (y == masterPtr->ditherY && x <= masterPtr->ditherX)) &&
        y + height > masterPtr->ditherY) {
        // Full rows carry the point to the row below the region: from (0, 4), rows 0 to 9 move it
        // to (0, 10).
        if (x == 0 && width == masterPtr->width) {
            masterPtr->ditherX = 0;
            masterPtr->ditherY = y + height;
        } else if (x <= masterPtr->ditherX) {
            // Narrower regions extend only the point's own row, however tall they are. In a photo
            // 100 wide, a region 60 wide at (0, 4) moves the point from (0, 4) to (60, 4);
            // reaching the edge wraps it to the next row.
            masterPtr->ditherX = x + width;
            if (masterPtr->ditherX >= masterPtr->width) {
                masterPtr->ditherX = 0;
                masterPtr->ditherY++;
            }
        }
    }
}

// The compatibility entries: no interpreter; those named _Panic end the
// process when memory runs out, as their callers expect.
extern "C" void Zu_PhotoPutBlock_NoComposite(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr,
                                             int x, int y, int width, int height) {
    // Despite the name, the put is an overlay: partly transparent pixels are blended with what is
    // there. With no status to return, a failure ends the process here as well.
    if (Zu_PhotoPutBlock(nullptr, handle, blockPtr, x, y, width, height,
                         ZU_PHOTO_COMPOSITE_OVERLAY) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

extern "C" void Zu_PhotoPutZoomedBlock_NoComposite(Zu_PhotoHandle handle,
                                                   Zu_PhotoImageBlock *blockPtr, int x, int y,
                                                   int width, int height, int zoomX, int zoomY,
                                                   int subsampleX, int subsampleY) {
    if (Zu_PhotoPutZoomedBlock(nullptr, handle, blockPtr, x, y, width, height, zoomX, zoomY,
                               subsampleX, subsampleY, ZU_PHOTO_COMPOSITE_OVERLAY) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

extern "C" void Zu_PhotoPutBlock_Panic(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr, int x,
                                       int y, int width, int height, int compRule) {
    if (Zu_PhotoPutBlock(nullptr, handle, blockPtr, x, y, width, height, compRule) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

extern "C" void Zu_PhotoPutZoomedBlock_Panic(Zu_PhotoHandle handle, Zu_PhotoImageBlock *blockPtr,
                                             int x, int y, int width, int height, int zoomX,
                                             int zoomY, int subsampleX, int subsampleY,
                                             int compRule) {
    if (Zu_PhotoPutZoomedBlock(nullptr, handle, blockPtr, x, y, width, height, zoomX, zoomY,
                               subsampleX, subsampleY, compRule) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

extern "C" void Zu_PhotoExpand_Panic(Zu_PhotoHandle handle, int width, int height) {
    if (Zu_PhotoExpand(nullptr, handle, width, height) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

extern "C" void Zu_PhotoSetSize_Panic(Zu_PhotoHandle handle, int width, int height) {
    if (Zu_PhotoSetSize(nullptr, handle, width, height) != TCL_OK) {
        Tcl_Panic("not enough free memory for image buffer");
    }
}

// ------------------------------------------------------------------
// Creation and deletion of photo images.
// ------------------------------------------------------------------

namespace {

// Declared ahead because ImgPhotoCreate uses it to undo a failed creation.
void ImgPhotoDelete(ClientData masterData);

void ImgPhotoCmdDeletedProc(ClientData clientData) {
    auto *masterPtr = static_cast<PhotoMaster *>(clientData);
    // Cleared first, because deleting the image leads to ImgPhotoDelete, which would otherwise
    // delete the command a second time.
    masterPtr->imageCmd = nullptr;
    // A null master means ImgPhotoDelete is already at work and is itself removing the command, so
    // the image must not be deleted again from here.
    if (masterPtr->zuMaster) {
        const char *name = Zu_NameOfImage(masterPtr->zuMaster);
        if (name) Zu_DeleteImage(masterPtr->interp, name);
    }
}

int ImgPhotoCreate(Tcl_Interp *interp, const char *name, int objc, Tcl_Obj *const objv[],
                   const Zu_ImageType *, Zu_ImageMaster master, ClientData *clientDataPtr) {
    PhotoMaster *masterPtr = ZuNewDetachedPhoto();
    masterPtr->zuMaster = master;
    masterPtr->interp = interp;
    // The command is registered with the master as its data, so deleting or replacing the command
    // deletes the image.
    masterPtr->imageCmd =
        Tcl_CreateObjCommand(interp, name, ZuImgPhotoCmd, masterPtr, ImgPhotoCmdDeletedProc);
    if (ZuImgPhotoConfigureMaster(interp, masterPtr, objc, objv, 0) != TCL_OK) {
        // Undoes everything set up so far, command included. *clientDataPtr is written only on
        // success.
        ImgPhotoDelete(masterPtr);
        return TCL_ERROR;
    }
    *clientDataPtr = masterPtr;
    return TCL_OK;
}

void ImgPhotoDelete(ClientData masterData) {
    auto *masterPtr = static_cast<PhotoMaster *>(masterData);
    // Takes the head of the list each time, which relies on ZuImgDisposeInstance unlinking the
    // instance it frees.
    while (PhotoInstance *instancePtr = masterPtr->instancePtr) {
        if (instancePtr->refCount > 0) {
            Tcl_Panic("tried to delete photo image when instances still exist");
        }
        // An instance no longer in use may still be waiting for disposal at idle time, and that
        // call would later run on freed memory.
        Tcl_CancelIdleCall(ZuImgDisposeInstance, instancePtr);
        ZuImgDisposeInstance(instancePtr);
    }
    // Must precede the command's deletion, whose callback would otherwise start deleting the image
    // again.
    masterPtr->zuMaster = nullptr;
    if (masterPtr->imageCmd) Tcl_DeleteCommandFromToken(masterPtr->interp, masterPtr->imageCmd);
    if (masterPtr->dataString) Tcl_DecrRefCount(masterPtr->dataString);
    if (masterPtr->format) Tcl_DecrRefCount(masterPtr->format);
    // Works on fields inside the master, so the structure itself is freed last.
    Zu_FreeOptions(zuPhotoConfigSpecs, reinterpret_cast<char *>(masterPtr), nullptr, 0);
    ZuFreeDetachedPhoto(masterPtr);
}

// ImgPhotoPostscript --
//   A region of the photo as PostScript, straight from its RGBA pixels.
int ImgPhotoPostscript(ClientData clientData, Tcl_Interp *interp, Zu_Window,
                       Zu_PostscriptInfo psInfo, int x, int y, int width, int height, int prepass) {
    auto *masterPtr = static_cast<PhotoMaster *>(clientData);
    if (prepass) return TCL_OK;
    Zu_PhotoImageBlock block;
    Zu_PhotoGetImage(ZuPhotoHandleOf(masterPtr), &block);
    if (block.pixelPtr == nullptr) return TCL_OK;
    // A start past the edge becomes the edge itself. In a photo 100 wide, x = 80 with width 50
    // leaves 20 columns, and x = 150 leaves none and returns without output.
    x = std::clamp(x, 0, block.width);
    y = std::clamp(y, 0, block.height);
    width = std::min(width, block.width - x);
    height = std::min(height, block.height - y);
    if (width <= 0 || height <= 0) return TCL_OK;
    // Moves to the region's first pixel while the pitch stays that of the full store; the clipped
    // size is passed on separately.
    block.pixelPtr +=
        static_cast<size_t>(y) * block.pitch + static_cast<size_t>(x) * block.pixelSize;
    return Zu_PostscriptPhoto(interp, &block, psInfo, width, height);
}

}  // namespace

// Entries go by position. Zu_FindPhoto recognises photos by this table's name and create
// procedure, and the pointer ImgPhotoCreate stores is what the delete and PostScript procedures
// receive.
const Zu_ImageType zuPhotoImageType = {
    "photo",        ImgPhotoCreate,     ZuImgPhotoGet, ZuImgPhotoDisplay, ZuImgPhotoFree,
    ImgPhotoDelete, ImgPhotoPostscript, nullptr,       nullptr,
};
