// zuFontInt.h -- the font subsystem's records and the calls between its
// platform-independent half (generic/font) and its X half (unix/xfont*.cc).

#ifndef ZU_FONT_INT_H
#define ZU_FONT_INT_H

// The platform-independent description of a font. An all-zero record is
// the default description.
struct ZuFontAttributes {
    Zu_Uid family;  // null: any family
    int size;       // > 0 points, < 0 pixels, 0 the default size
    int weight;     // ZU_FW_NORMAL, ZU_FW_BOLD (ZU_FW_UNKNOWN from parsing)
    int slant;      // ZU_FS_ROMAN, ZU_FS_ITALIC (ZU_FS_UNKNOWN from parsing)
    int underline;
    int overstrike;
};

enum : int { ZU_FW_NORMAL = 0, ZU_FW_BOLD = 1, ZU_FW_UNKNOWN = -1 };
enum : int { ZU_FS_ROMAN = 0, ZU_FS_ITALIC = 1, ZU_FS_UNKNOWN = -1 };

// The extra parts of an X logical font description.
struct ZuXLFDAttributes {
    Zu_Uid foundry;  // null: any
    int slant;       // ZU_XLFD_ROMAN, ZU_XLFD_ITALIC, ZU_XLFD_OBLIQUE
    int setwidth;    // ZU_SW_NORMAL .. ZU_SW_UNKNOWN
    Zu_Uid charset;  // "iso8859-1" when the name gives none
};

enum : int { ZU_XLFD_ROMAN = 0, ZU_XLFD_ITALIC = 1, ZU_XLFD_OBLIQUE = 2 };
enum : int { ZU_SW_NORMAL = 0, ZU_SW_CONDENSE = 1, ZU_SW_EXPAND = 2, ZU_SW_UNKNOWN = 3 };

struct ZuFontMetrics {
    int ascent;
    int descent;
    int maxWidth;  // width of the widest character
    int fixed;     // all characters have the same width
};

// One realised font; the platform's record (UnixFont) begins with it.
struct ZuFont {
    int resourceRefCount;         // holders through Zu_GetFont/Zu_AllocFontFromObj
    int objRefCount;              // Tcl values caching a pointer to it
    Tcl_HashEntry *cacheHashPtr;  // its entry in the application's font cache
    Tcl_HashEntry *namedHashPtr;  // the named font it came from, or null
    Screen *screen;
    int tabWidth;
    int underlinePos;
    int underlineHeight;
    Font fid;
    ZuFontAttributes fa;
    ZuFontMetrics fm;
    ZuFont *nextPtr;  // same description, other screen
};

inline ZuFont *ZuFontOf(Zu_Font f) { return reinterpret_cast<ZuFont *>(f); }
inline Zu_Font ZuFontHandle(ZuFont *f) { return reinterpret_cast<Zu_Font>(f); }

// A user-defined font description.
struct NamedFont {
    int refCount;       // realised fonts made from it
    int deletePending;  // deleted while in use
    ZuFontAttributes fa;
};

// Per-application font state.
struct ZuFontInfo {
    Tcl_HashTable fontCache;   // description -> list of ZuFont (one per screen)
    Tcl_HashTable namedTable;  // name -> NamedFont
    ZuMainInfo *mainPtr;
    int updatePending;  // TheWorldHasChanged is scheduled
};

// Platform-independent half (font.cc, fontParse.cc, fontTables.cc).
int ZuFontParseXLFD(const char *string, ZuFontAttributes *faPtr, ZuXLFDAttributes *xaPtr);
int ZuFontGetPixels(Zu_Window zuwin, int size);
int ZuFontGetPoints(Zu_Window zuwin, int size);
const char *const *ZuFontGetAliasList(const char *family);
const char *const *const *ZuFontGetFallbacks();
const char *const *ZuFontGetGlobalClass();
const char *const *ZuFontGetSymbolClass();
int ZuParseFontDescription(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                           ZuFontAttributes *faPtr);
int ZuConfigFontAttributes(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[],
                           ZuFontAttributes *faPtr);
Tcl_Obj *ZuGetFontAttributesObj(Tcl_Interp *interp, const ZuFontAttributes *faPtr,
                                Tcl_Obj *optionPtr);
int ZuCreateNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name,
                      ZuFontAttributes *faPtr);
int ZuDeleteNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
NamedFont *ZuFindNamedFont(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
void ZuUpdateDependentFonts(ZuFontInfo *fiPtr, Zu_Window zuwin, Tcl_HashEntry *namedHashPtr);
ZuFontInfo *ZuGetFontInfo(Zu_Window zuwin);
int ZuUtfToChar(const char *src, const char *end, int *chPtr);
int ZuCharToUtf(int ch, char *buf);
int ZuCountSimpleUtf8(const char *s, int numBytes, int *bytesPtr);

// X half (unix/xfont.cc).
void ZupFontPkgInit(ZuMainInfo *mainPtr);
ZuFont *ZupGetNativeFont(Zu_Window zuwin, const char *name);
ZuFont *ZupGetFontFromAttributes(ZuFont *fontPtr, Zu_Window zuwin, const ZuFontAttributes *faPtr);
void ZupDeleteFont(ZuFont *fontPtr);
void ZupGetFontFamilies(Tcl_Interp *interp, Zu_Window zuwin);
void ZupGetSubFonts(Tcl_Interp *interp, Zu_Font font);
void ZupGetFontAttrsForChar(Zu_Window zuwin, Zu_Font font, int c, ZuFontAttributes *faPtr);
int ZupMeasureCharsInContext(Zu_Font font, const char *source, int numBytes, int rangeStart,
                             int rangeLength, int maxLength, int flags, int *lengthPtr);
void ZupDrawCharsInContext(Display *display, Drawable drawable, GC gc, Zu_Font font,
                           const char *source, int numBytes, int rangeStart, int rangeLength, int x,
                           int y);
void ZupFillRectangle(Display *display, Drawable drawable, GC gc, int x, int y, int width,
                      int height);
void ZupFillQuadrilateral(Display *display, Drawable drawable, GC gc, const int px[4],
                          const int py[4]);

// Candidate ranking of the X half (unix/xfontRank.cc), pure and testable.
struct ZuRankedAttributes {
    ZuFontAttributes fa;
    ZuXLFDAttributes xa;
};
unsigned ZuRankFontAttributes(const ZuRankedAttributes *wantPtr, const ZuRankedAttributes *gotPtr);
const char *ZuGetEncodingAlias(const char *charset);
std::string ZuScaledFontName(const char *name, int pixelSize);

#endif  // ZU_FONT_INT_H
