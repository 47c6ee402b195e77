// zuBitmapInt.h -- bitmaps and cursors shared between the generic caches
// (bitmap.cc, cursor.cc), the X cursor maker (unix/cursor.cc) and the
// modules that read bitmap data.

#ifndef ZU_BITMAP_INT_H
#define ZU_BITMAP_INT_H

// One X bitmap per name, display and screen.
struct ZuBitmap {
    Pixmap bitmap;
    int width, height;
    Display *display;
    int screenNum;
    int resourceRefCount;
    int objRefCount;
    Tcl_HashEntry *nameHashPtr;
    Tcl_HashEntry *idHashPtr;
    ZuBitmap *nextPtr;
};

// A bitmap known by name to every display of the thread.
struct ZuPredefBitmap {
    const void *source;
    int width, height;
    int native;
};

// One X cursor per name (or data key) and display. The X layer allocates
// it as a ZuUnixCursor, which begins with these fields.
struct ZuCursor {
    Cursor cursor;
    Display *display;
    int resourceRefCount;
    int objRefCount;
    Tcl_HashTable *otherTable;
    Tcl_HashEntry *hashPtr;
    Tcl_HashEntry *idHashPtr;
    ZuCursor *nextPtr;
};

// The bits of an X bitmap as read from XBM text: rows of (width+7)/8
// bytes, least significant bit leftmost. A hot spot not given is -1.
struct ZuXbmData {
    int width = 0, height = 0;
    int xHot = -1, yHot = -1;
    std::vector<unsigned char> bits;
};

// Parses XBM text: ZU_XBM_OK with data filled, or the kind of failure
// (data is then unspecified).
enum ZuXbmStatus { ZU_XBM_OK, ZU_XBM_FORMAT, ZU_XBM_OBSOLETE };
ZuXbmStatus ZuParseXbmText(std::string_view text, ZuXbmData *data);
// The same, true for a complete, well-formed bitmap.
inline bool ZuParseXbm(std::string_view text, ZuXbmData *data) {
    return ZuParseXbmText(text, data) == ZU_XBM_OK;
}

// Reads an XBM file into *data; false when it cannot be read or parsed.
bool ZuReadXbmFile(const char *fileName, ZuXbmData *data);

// The forms a cursor description takes once split into words.
enum ZuCursorSpecKind { ZU_CURSOR_SPEC_FONT, ZU_CURSOR_SPEC_BUILTIN, ZU_CURSOR_SPEC_FILE };

struct ZuCursorSpec {
    ZuCursorSpecKind kind = ZU_CURSOR_SPEC_FONT;
    int glyph = 0;                   // font glyph number (FONT)
    int builtin = 0;                 // index in the toolkit's own cursors (BUILTIN)
    std::vector<std::string> words;  // the list elements
};

// Glyph names of the X cursor font with their shapes, and the toolkit's
// own cursors (XBM source text, mask text or NULL).
struct ZuCursorName {
    const char *name;
    int shape;
};
struct ZuBuiltinCursor {
    const char *name;
    const char *data;
    const char *mask;
};
extern const ZuCursorName zuCursorFontNames[];
extern const ZuBuiltinCursor zuBuiltinCursors[];

// Splits and checks a cursor description without touching a display:
// the word count of each form, safe-interpreter refusal of files, glyph
// names. Returns TCL_OK with *specPtr filled, or TCL_ERROR with the
// message and error code in interp (when not NULL).
int ZuParseCursorSpec(Tcl_Interp *interp, const char *string, int isSafe, ZuCursorSpec *specPtr);

// Notes X errors of the requests made during its lifetime, so that a
// request the server refuses (a pixmap too large to allocate) is reported
// as a failure instead of reaching Xlib's fatal default handler. Failed()
// waits for the server to answer everything sent so far.
class ZuXErrorCatcher {
 public:
    explicit ZuXErrorCatcher(Display *display)
        : display_(display), handler_(Zu_CreateErrorHandler(display, -1, -1, -1, Note, &failed_)) {}
    ~ZuXErrorCatcher() { Zu_DeleteErrorHandler(handler_); }
    ZuXErrorCatcher(const ZuXErrorCatcher &) = delete;
    ZuXErrorCatcher &operator=(const ZuXErrorCatcher &) = delete;
    bool Failed() {
        XSync(display_, False);
        return failed_ != 0;
    }

 private:
    static int Note(ClientData clientData, XErrorEvent *) {
        *static_cast<int *>(clientData) = 1;
        return 0;
    }
    Display *display_;
    int failed_ = 0;
    Zu_ErrorHandler handler_;
};

// Bitmaps (bitmap.cc).
int ZuReadBitmapFile(Display *display, Drawable d, const char *fileName, unsigned int *widthPtr,
                     unsigned int *heightPtr, Pixmap *bitmapPtr, int *xHotPtr, int *yHotPtr);
Tcl_Obj *ZuDebugBitmap(Zu_Window zuwin, const char *name);
Tcl_HashTable *ZuGetBitmapPredefTable();
extern const Tcl_ObjType zuBitmapObjType;

// Cursors (cursor.cc and the X layer in unix/cursor.cc).
Tcl_Obj *ZuDebugCursor(Zu_Window zuwin, const char *name);
ZuCursor *ZuGetCursorByName(Tcl_Interp *interp, Zu_Window zuwin, const char *string);
ZuCursor *ZuCreateCursorFromData(Zu_Window zuwin, const char *source, const char *mask, int width,
                                 int height, int xHot, int yHot, XColor fg, XColor bg);
void ZupFreeCursor(ZuCursor *cursorPtr);
// Parses a colour name for a cursor on the colormap; false if unknown.
bool ZuCursorParseColor(Display *display, Colormap map, const char *name, XColor *colorPtr);
extern const Tcl_ObjType zuCursorObjType;

// A closing display's bitmap and cursor tables (bitmap.cc, cursor.cc).
void ZuBitmapCleanup(ZuDisplay *dispPtr);
void ZuCursorCleanup(ZuDisplay *dispPtr);

#endif  // ZU_BITMAP_INT_H
