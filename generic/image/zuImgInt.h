// zuImgInt.h -- the image module's shared records: the manager's hooks,
// bitmap data, the photo master with its valid region, photo instances
// and colour tables (whose X side lives in unix/), and the format
// helpers the PNG, GIF and PPM codecs share.

#ifndef ZU_IMG_INT_H
#define ZU_IMG_INT_H

#include <cstdint>

// Old-style procedures sit in the fields of the object-style ones; this
// turns one procedure type into the other.
template <class To, class From>
To *ZuProcCast(From *f) {
    return reinterpret_cast<To *>(reinterpret_cast<void (*)()>(f));
}

// ------------------------------------------------------------------
// The manager and bitmap images.
// ------------------------------------------------------------------

extern const Zu_ImageType zuBitmapImageType;
extern const Zu_ImageType zuPhotoImageType;
extern const Zu_PhotoImageFormat zuImgFmtGIF;
extern const Zu_PhotoImageFormat zuImgFmtPNG;
extern const Zu_PhotoImageFormat zuImgFmtPPM;

int Zu_ImageObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
void ZuRegisterImageTypes();
void ZuDeleteAllImages(ZuMainInfo *mainPtr);

// Reads XBM text (string, or else the named file) into a newly allocated
// array of bits (ZuFree it); TCL_ERROR with the message in interp.
int ZuGetBitmapData(Tcl_Interp *interp, const char *string, const char *fileName, int *widthPtr,
                    int *heightPtr, int *hotXPtr, int *hotYPtr, char **dataPtr);

// ------------------------------------------------------------------
// The valid region of a photo: pixels that are not fully transparent,
// kept row by row as sorted, disjoint runs [x0, x1). Rows past the end of
// the vector are empty. Adding the runs of a row costs the length of that
// row's run list, so building the region of an image is linear.
// ------------------------------------------------------------------

struct ZuRun {
    int x0, x1;
};

class ZuPhotoRegion {
 public:
    bool Empty() const { return numRuns_ == 0; }
    void Clear();
    void AddRect(int x, int y, int width, int height);
    void RemoveRect(int x, int y, int width, int height);
    // Merges sorted, disjoint runs into row y.
    void AddRuns(int y, const ZuRun *runs, size_t n);
    // Keeps only what lies in 0..width-1 x 0..height-1.
    void Intersect(int width, int height);
    bool Contains(int x, int y) const;
    // The bounding box; width and height 0 when empty.
    void Bounds(int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) const;
    // The region within the area (x, y, width, height), shifted by
    // (-x, -y), as YX-banded rectangles: equal neighbouring rows share one
    // band. The area must lie within 16-bit coordinates.
    void Rectangles(int x, int y, int width, int height, std::vector<XRectangle> *out) const;
    // The run list of row y (empty beyond the rows held).
    const std::vector<ZuRun> *Row(int y) const {
        return (y >= 0 && y < static_cast<int>(rows_.size())) ? &rows_[y] : nullptr;
    }

 private:
    void Recount();
    std::vector<std::vector<ZuRun>> rows_;
    size_t numRuns_ = 0;
};

// ------------------------------------------------------------------
// Photo masters.
// ------------------------------------------------------------------

struct PhotoInstance;
struct ColorTable;

// Master flags.
enum : int {
    ZU_PHOTO_COLOR_IMAGE = 0x1,
    ZU_PHOTO_IMAGE_CHANGED = 0x2,
    ZU_PHOTO_COMPLEX_ALPHA = 0x4,
};

// The rule bit that marks a source photo without complex alpha.
constexpr int ZU_PHOTO_SOURCE_IS_SIMPLE_ALPHA_PHOTO = 0x10000000;

struct PhotoMaster {
    Zu_ImageMaster zuMaster;
    Tcl_Interp *interp;
    Tcl_Command imageCmd;
    int flags;
    int width, height;
    int userWidth, userHeight;
    Zu_Uid palette;
    double gamma;
    char *fileString;
    Tcl_Obj *dataString;
    Tcl_Obj *format;
    unsigned char *pix32;
    int ditherX, ditherY;
    ZuPhotoRegion *validRegion;
    PhotoInstance *instancePtr;
};

inline PhotoMaster *ZuPhotoMasterOf(Zu_PhotoHandle h) { return reinterpret_cast<PhotoMaster *>(h); }
inline Zu_PhotoHandle ZuPhotoHandleOf(PhotoMaster *m) {
    return reinterpret_cast<Zu_PhotoHandle>(m);
}

// A master not attached to any image or interpreter, for decoders run
// without a display (fuzzing, tests of the pure parts); free it with
// ZuFreeDetachedPhoto.
PhotoMaster *ZuNewDetachedPhoto();
void ZuFreeDetachedPhoto(PhotoMaster *masterPtr);

// The valid region of the photo.
ZuPhotoRegion *ZuPhotoGetValidRegion(Zu_PhotoHandle handle);

// Memory for pixel stores: zeroed unless asked otherwise (for a store
// that is filled completely before anyone reads it), NULL when the size
// does not fit the address space or the machine, never an abort.
unsigned char *ZuAllocPixels(uint64_t numBytes, bool zeroed = true);

// A decoder's put straight into a new store, for the usual case of an
// image read into an empty photo: no block to copy and no store to clear.
// The store covers (0, 0) to the region's far corner, is not the photo's
// until Commit, and is freed if never committed; Pixels() is NULL when
// the photo is not empty, has a size set by -width/-height, or the
// memory cannot be had: the caller then puts a block as usual.
class ZuPhotoDirectPut {
 public:
    ZuPhotoDirectPut(Zu_PhotoHandle handle, int x, int y, int width, int height);
    ~ZuPhotoDirectPut();
    ZuPhotoDirectPut(const ZuPhotoDirectPut &) = delete;
    ZuPhotoDirectPut &operator=(const ZuPhotoDirectPut &) = delete;
    // The region's first pixel (RGBA); rows are Pitch() bytes apart. The
    // caller must write every pixel of the region.
    unsigned char *Pixels() const;
    size_t Pitch() const { return static_cast<size_t>(storeWidth_) * 4; }
    // Makes the store the photo's, as a put of the region with the "set"
    // rule would: size, valid region, dithering, change notices. color:
    // the pixels are not all grey; hasAlpha: some may be transparent.
    void Commit(bool color, bool hasAlpha);
    // Frees the store and grows the photo to cover the region, as a read
    // that ends without pixels does; TCL_ERROR when the memory cannot be had.
    int Abandon(Tcl_Interp *interp);

 private:
    PhotoMaster *masterPtr_;
    int x_, y_, width_, height_;
    int storeWidth_ = 0, storeHeight_ = 0;
    unsigned char *pix_ = nullptr;
};
// The message and code for a store that could not be had.
int ZuPhotoNoMemory(Tcl_Interp *interp);

// Format registries (imgFormat.cc).
struct ZuPhotoFormats {
    Zu_PhotoImageFormat *formatList;
    Zu_PhotoImageFormat *oldFormatList;
};
ZuPhotoFormats *ZuGetPhotoFormats();
void ZuFreePhotoFormats();
int ZuMatchFileFormat(Tcl_Interp *interp, Tcl_Channel chan, const char *fileName,
                      Tcl_Obj *formatObj, Zu_PhotoImageFormat **imageFormatPtr, int *widthPtr,
                      int *heightPtr, int *oldFormat);
int ZuMatchStringFormat(Tcl_Interp *interp, Tcl_Obj *data, Tcl_Obj *formatObj,
                        Zu_PhotoImageFormat **imageFormatPtr, int *widthPtr, int *heightPtr,
                        int *oldFormat);
// Case-insensitive: does the format string begin with the format's name?
bool ZuFormatNameMatches(const char *formatString, const char *name);

// The photo command and its configuration (imgPhotoCmd.cc).
int ZuImgPhotoCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int ZuImgPhotoConfigureMaster(Tcl_Interp *interp, PhotoMaster *masterPtr, int objc,
                              Tcl_Obj *const objv[], int flags);
extern const Zu_ConfigSpec zuPhotoConfigSpecs[];
// Resizes the store to width x height (after -width/-height); TCL_ERROR
// when the memory cannot be had (nothing changed then).
int ZuImgPhotoSetSize(PhotoMaster *masterPtr, int width, int height);
// Whether some alpha value of the store is neither 0 nor 255.
bool ZuImgPhotoHasComplexAlpha(PhotoMaster *masterPtr);

// ------------------------------------------------------------------
// Photo instances (unix/imgPhInstance.cc, unix/imgColorTable.cc,
// unix/imgDither.cc).
// ------------------------------------------------------------------

struct ColorTableId {
    Display *display;
    Colormap colormap;
    double gamma;
    Zu_Uid palette;
};

// Colour-table flags.
enum : int {
    ZU_CT_BLACK_AND_WHITE = 0x1,
    ZU_CT_COLOR_WINDOW = 0x2,
    ZU_CT_DISPOSE_PENDING = 0x4,
    ZU_CT_MAP_COLORS = 0x8,
};

struct ColorTable {
    ColorTableId id;
    int flags;
    int refCount;
    int liveRefCount;
    int numColors;
    XVisualInfo visualInfo;
    unsigned long redValues[256];
    unsigned long greenValues[256];
    unsigned long blueValues[256];
    unsigned long *pixelMap;
    unsigned char colorQuant[3][256];
};

struct PhotoInstance {
    PhotoMaster *masterPtr;
    Display *display;
    Colormap colormap;
    PhotoInstance *nextPtr;
    int refCount;
    Zu_Uid palette;
    double gamma;
    Zu_Uid defaultPalette;
    ColorTable *colorTablePtr;
    Pixmap pixels;
    int width, height;
    signed char *error;
    XImage *imagePtr;
    XVisualInfo visualInfo;
    GC gc;
};

// The largest side of a pixmap X can make; larger photos show their
// top-left part.
constexpr int ZU_MAX_PIXMAP_SIDE = 32767;

ClientData ZuImgPhotoGet(Zu_Window zuwin, ClientData masterData);
void ZuImgPhotoDisplay(ClientData clientData, Display *display, Drawable drawable, int imageX,
                       int imageY, int width, int height, int drawableX, int drawableY);
void ZuImgPhotoFree(ClientData clientData, Display *display);
void ZuImgPhotoConfigureInstance(PhotoInstance *instancePtr);
void ZuImgPhotoInstanceSetSize(PhotoInstance *instancePtr);
void ZuImgDitherInstance(PhotoInstance *instancePtr, int x, int y, int width, int height);
void ZuImgResetDither(PhotoInstance *instancePtr);
void ZuImgDisposeInstance(ClientData clientData);

// Shared-memory staging of instance puts (unix/imgShm.cc). Each photo
// instance holds its display's stage while it exists. ZuImgShmImage gives
// a ZPixmap image of the given width over the display's segment, *linesPtr
// of height rows (a band), or NULL when the server cannot read our
// memory; call ZuImgShmWait before writing into it (an earlier put may
// still be reading), ZuImgShmPut to send a band, ZuImgShmDone after.
void ZuImgShmHold(Display *display);
void ZuImgShmRelease(Display *display);
XImage *ZuImgShmImage(Display *display, Visual *visual, int depth, int width, int height,
                      int *linesPtr);
void ZuImgShmWait(Display *display);
void ZuImgShmPut(Display *display, Drawable d, GC gc, XImage *img, int x, int y, int lines);
void ZuImgShmDone(XImage *img);

// Colour tables (unix/imgColorTable.cc).
ColorTable *ZuImgGetColorTable(PhotoInstance *instancePtr);
void ZuImgFreeColorTable(ColorTable *colorPtr, int force);
// At thread exit: the tables left (none still in use by then).
void ZuImgFreeColorCache();
// Palettes: validity for a visual, and the default one.
bool ZuImgIsValidPalette(const XVisualInfo &vi, const char *palette);
std::string ZuImgDefaultPalette(const XVisualInfo &vi);
// Ramp step i of n in 16-bit units under inverse gamma igam.
unsigned short ZuImgRampValue(int i, int n, double gamma);

// ------------------------------------------------------------------
// Format helpers (imgFormatUtil.cc).
// ------------------------------------------------------------------

// Decodes base64 text incrementally: standard alphabet, white space
// skipped; "=", NUL and any other byte end the text, the pending bits
// then making one last byte.
class ZuBase64Reader {
 public:
    ZuBase64Reader(const unsigned char *data, size_t length) : p_(data), left_(length) {}
    // The next decoded byte, or -1 at the end.
    int Next();
    // Reads up to n bytes; returns how many were read.
    size_t Read(unsigned char *dst, size_t n);

 private:
    const unsigned char *p_;
    size_t left_;
    unsigned bits_ = 0;
    int state_ = 0;  // 0..3 within a group; 4 done
};

// Bytes left in a channel from its current position, or -1 when it
// cannot seek.
int64_t ZuChannelBytesLeft(Tcl_Channel chan);

#endif  // ZU_IMG_INT_H
