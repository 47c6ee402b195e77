// font.cc (test extension) -- fonts, measuring, text layouts and drawing
// exposed to script tests:
//   zutest::fontAlloc desc          -> id (a held Zu_Font)
//   zutest::fontFree id
//   zutest::fontInfo id             -> {name ascent descent linespace hasFid}
//   zutest::fontPsName id           -> {psname size}
//   zutest::measureChars id text max flags -> {bytes width}
//   zutest::measureBytes id hex     -> {bytes width widthWithLimit}
//   zutest::layout id text ?wrap? ?justify? ?flags? -> {layoutId width height}
//   zutest::layoutPoint lid x y, zutest::layoutBbox lid index,
//   zutest::layoutDistance lid x y, zutest::layoutIntersect lid x y w h ?angle?,
//   zutest::layoutPostscript lid, zutest::layoutFirst lid bufsize,
//   zutest::layoutFree lid
//   zutest::surface w h             -> surface id (a white pixmap)
//   zutest::surfaceFree sid
//   zutest::surfaceSave sid file    (binary PPM)
//   zutest::drawText sid id x y text ?angle?
//   zutest::drawLayout sid lid x y ?angle? ?underline?
//   zutest::ink sid                 -> {x0 y0 x1 y1} of the dark pixels, or {}
//   zutest::worldWindow path        -> creates a window counting world changes
//   zutest::worldCount path         -> how often it was told
//   zutest::screenMM ?mm?           -> the screen's width in millimetres
//   zutest::fontObjPaths desc       -> {agree name}: the value look-up paths
//   zutest::underlineChars sid id x y text first last

#include "zutest.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Wraps font, text layout and drawing calls as script commands, giving scripts small integer ids
// in place of C handles. Separate tables keep fonts, layouts and surfaces; a command turns its ids
// into handles with GetFont, GetLayout or GetSurface, makes the call and leaves the outcome in the
// interpreter result. A typical script allocates a font, computes a layout from it, draws on a
// surface and reads the pixels back with ink. Entries stay until the matching free command. Change
// counts are kept apart from these, by window path.
std::map<int, Zu_Font> fonts;
// Ids start at 1 and only go up, so a freed id is not handed out again and a stale one is reported
// as unknown.
int nextFont = 1;

// Keeps the text next to the layout computed from it, so the characters passed to
// Zu_ComputeTextLayout live as long as the layout does.
struct Layout {
    std::string text;
    Zu_TextLayout layout;
};
// Held through unique_ptr so that a Layout, and the string inside it, keeps its address when
// ownership moves into the map. Erasing an entry does not release the Zu_TextLayout; LayoutFreeCmd
// does that first.
std::map<int, std::unique_ptr<Layout>> layouts;
int nextLayout = 1;

// Plain handles with no destructor: copying one copies the handles, not the pixmap, and
// SurfaceFreeCmd has to release them before the entry is erased.
struct Surface {
    Display *display;
    Pixmap pixmap;
    GC gc;
    int width, height;
};
std::map<int, Surface> surfaces;
int nextSurface = 1;

// The key strings double as client data for WorldChanged. Map nodes do not move when others are
// added, so such a pointer stays good as long as its entry is not erased.
std::map<std::string, int> worldCounts;

// Returns TCL_ERROR so that callers can set the message and leave in one statement.
int Error(Tcl_Interp *interp, const char *msg) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(msg, -1));
    return TCL_ERROR;
}

// Writes *fontPtr only on success; on failure the message is already in the interpreter. The font
// remains held by the table, so callers other than FontFreeCmd must not free it.
bool GetFont(Tcl_Interp *interp, Tcl_Obj *obj, Zu_Font *fontPtr) {
    int id;
    if (Tcl_GetIntFromObj(interp, obj, &id) != TCL_OK) return false;
    auto it = fonts.find(id);
    if (it == fonts.end()) {
        Error(interp, "no such font id");
        return false;
    }
    *fontPtr = it->second;
    return true;
}

// The map keeps ownership. The pointer is good until layoutFree erases the entry, and null means
// the error message has been set.
Layout *GetLayout(Tcl_Interp *interp, Tcl_Obj *obj) {
    int id;
    if (Tcl_GetIntFromObj(interp, obj, &id) != TCL_OK) return nullptr;
    auto it = layouts.find(id);
    if (it == layouts.end()) {
        Error(interp, "no such layout id");
        return nullptr;
    }
    return it->second.get();
}

// Points into the map node itself, so it must not be used after surfaceFree has erased the entry.
Surface *GetSurface(Tcl_Interp *interp, Tcl_Obj *obj) {
    int id;
    if (Tcl_GetIntFromObj(interp, obj, &id) != TCL_OK) return nullptr;
    auto it = surfaces.find(id);
    if (it == surfaces.end()) {
        Error(interp, "no such surface id");
        return nullptr;
    }
    return &it->second;
}

// Needs room for n numbers in out. It stops at the first bad value, leaving Tcl's message in place
// and the later slots unset, so callers must not read out after an error.
int Ints(Tcl_Interp *interp, Tcl_Obj *const objv[], int n, int *out) {
    for (int i = 0; i < n; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i], &out[i]) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

// Each success makes one new id, even for a description already in use, and each id stands for one
// allocation to be undone by one fontFree.
int FontAllocCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: fontAlloc desc");
    Zu_Font font = Zu_AllocFontFromObj(interp, Zu_MainWindow(interp), objv[1]);
    if (font == nullptr) return TCL_ERROR;
    int id = nextFont++;
    fonts[id] = font;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(id));
    return TCL_OK;
}

int FontFreeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc != 2) return Error(interp, "usage: fontFree id");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    Zu_FreeFont(font);
    int id;
    // GetFont has already converted this value, so reading it again cannot fail and needs no
    // interpreter for a message.
    Tcl_GetIntFromObj(nullptr, objv[1], &id);
    fonts.erase(id);
    return TCL_OK;
}

int FontInfoCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc != 2) return Error(interp, "usage: fontInfo id");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(font, &fm);
    // The braces keep a font name with spaces as one list element, for instance "{Helvetica 12} 11
    // 3 14 1". The last number is 1 when the font has a non-zero X font id, otherwise 0.
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("{%s} %d %d %d %d", Zu_NameOfFont(font), fm.ascent,
                                           fm.descent, fm.linespace, Zu_FontId(font) != 0));
    return TCL_OK;
}

int FontPsNameCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc != 2) return Error(interp, "usage: fontPsName id");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    // The name arrives in the string buffer and the size as the return value. The buffer can be
    // freed only after Tcl_ObjPrintf has copied the name out of it.
    int size = Zu_PostscriptFontName(font, &ds);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s %d", Tcl_DStringValue(&ds), size));
    Tcl_DStringFree(&ds);
    return TCL_OK;
}

int MeasureCharsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc != 5) return Error(interp, "usage: measureChars id text max flags");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    int v[2];
    if (Ints(interp, objv + 3, 2, v) != TCL_OK) return TCL_ERROR;
    int length;
    // The length counts UTF-8 bytes, not characters: a single "é" gives 2.
    const char *s = Tcl_GetStringFromObj(objv[2], &length);
    // Starting at -1 makes it visible in the result if the call does not store a width.
    int width = -1;
    int bytes = Zu_MeasureChars(font, s, length, v[0], v[1], &width);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d", bytes, width));
    return TCL_OK;
}

// Measures raw bytes given in hex, so tests can pass UTF-8 forms that Tcl
// strings cannot carry (characters beyond U+FFFF, broken sequences).
int MeasureBytesCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc != 3) return Error(interp, "usage: measureBytes id hex");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    std::string hex = Tcl_GetString(objv[2]), bytes;
    // Takes two digits at a time: "c3a9" becomes the bytes 195 and 169. A single digit left at the
    // end is dropped, so "c3a" gives just 195.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    }
    int width = -1;
    // The byte count is passed explicitly, so a zero byte in the input does not cut the
    // measurement short.
    int n = Zu_MeasureChars(font, bytes.data(), static_cast<int>(bytes.size()), -1, 0, &width);
    // Measures again with a limit of 1000 pixels; only the width is kept, to be compared with the
    // first one.
    int limited = -1;
    Zu_MeasureChars(font, bytes.data(), static_cast<int>(bytes.size()), 1000, 0, &limited);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d %d", n, width, limited));
    return TCL_OK;
}

int LayoutCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Font font;
    if (objc < 3 || objc > 6)
        return Error(interp, "usage: layout id text ?wrap? ?justify? ?flags?");
    if (!GetFont(interp, objv[1], &font)) return TCL_ERROR;
    int wrap = 0, justify = 0, flags = 0;
    if (objc > 3 && Tcl_GetIntFromObj(interp, objv[3], &wrap) != TCL_OK) return TCL_ERROR;
    if (objc > 4) {
        // The index found here is cast to Zu_Justify below, so the order of the words must match
        // that enum.
        static const char *const names[] = {"left", "right", "center", nullptr};
        if (Tcl_GetIndexFromObj(interp, objv[4], names, "justify", 0, &justify) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (objc > 5 && Tcl_GetIntFromObj(interp, objv[5], &flags) != TCL_OK) return TCL_ERROR;
    // Created after the arguments have been checked, so the error returns above have nothing to
    // release.
    auto l = std::make_unique<Layout>();
    // The copy is made before the layout is computed, and the layout is given the copy's
    // characters rather than those of the Tcl value, which may go away after the command.
    l->text = Tcl_GetString(objv[2]);
    int width, height;
    l->layout = Zu_ComputeTextLayout(font, l->text.c_str(), -1, wrap,
                                     static_cast<Zu_Justify>(justify), flags, &width, &height);
    int id = nextLayout++;
    layouts[id] = std::move(l);
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d %d", id, width, height));
    return TCL_OK;
}

int LayoutPointCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) return Error(interp, "usage: layoutPoint lid x y");
    Layout *l = GetLayout(interp, objv[1]);
    int v[2];
    // The null test comes first so that an unknown layout id keeps its own message and the numbers
    // are not parsed.
    if (l == nullptr || Ints(interp, objv + 2, 2, v) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(Zu_PointToChar(l->layout, v[0], v[1])));
    return TCL_OK;
}

int LayoutBboxCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return Error(interp, "usage: layoutBbox lid index");
    Layout *l = GetLayout(interp, objv[1]);
    int index;
    if (l == nullptr || Tcl_GetIntFromObj(interp, objv[2], &index) != TCL_OK) return TCL_ERROR;
    int x, y, w, h;
    // When there is no box for the index, the result stays empty and the command still succeeds,
    // so a script can tell the two apart by the empty string.
    if (Zu_CharBbox(l->layout, index, &x, &y, &w, &h)) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d %d %d", x, y, w, h));
    }
    // Every out-pointer may be null.
    Zu_CharBbox(l->layout, index, nullptr, nullptr, nullptr, nullptr);
    return TCL_OK;
}

int LayoutDistanceCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) return Error(interp, "usage: layoutDistance lid x y");
    Layout *l = GetLayout(interp, objv[1]);
    int v[2];
    if (l == nullptr || Ints(interp, objv + 2, 2, v) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(Zu_DistanceToTextLayout(l->layout, v[0], v[1])));
    return TCL_OK;
}

int LayoutIntersectCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6 && objc != 7) return Error(interp, "usage: layoutIntersect lid x y w h ?angle?");
    Layout *l = GetLayout(interp, objv[1]);
    int v[4];
    if (l == nullptr || Ints(interp, objv + 2, 4, v) != TCL_OK) return TCL_ERROR;
    double angle = 0;
    if (objc == 7 && Tcl_GetDoubleFromObj(interp, objv[6], &angle) != TCL_OK) return TCL_ERROR;
    // The presence of the angle picks the function, not its value: passing 0 still goes through
    // the angled version, so a script can compare it with the plain one.
    int r = objc == 7 ? ZuIntersectAngledTextLayout(l->layout, v[0], v[1], v[2], v[3], angle)
                      : Zu_IntersectTextLayout(l->layout, v[0], v[1], v[2], v[3]);
    Tcl_SetObjResult(interp, Tcl_NewIntObj(r));
    return TCL_OK;
}

int LayoutPostscriptCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: layoutPostscript lid");
    Layout *l = GetLayout(interp, objv[1]);
    if (l == nullptr) return TCL_ERROR;
    // Clears the interpreter result first, so that nothing left there earlier can mix with the
    // PostScript text.
    Tcl_ResetResult(interp);
    Zu_TextLayoutToPostscript(interp, l->layout);
    return TCL_OK;
}

int LayoutFirstCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return Error(interp, "usage: layoutFirst lid bufsize");
    Layout *l = GetLayout(interp, objv[1]);
    int size;
    if (l == nullptr || Tcl_GetIntFromObj(interp, objv[2], &size) != TCL_OK) return TCL_ERROR;
    // Rejects negative sizes before the cast to size_t, where -1 would turn into a huge number,
    // and bounds the allocation.
    if (size < 0 || size > 4096) return Error(interp, "bad size");
    // Guard bytes past the buffer show any overrun.
    std::vector<char> buf(static_cast<size_t>(size) + 8, '#');
    Zu_Font font = nullptr;
    int n = ZuFontGetFirstTextLayout(l->layout, &font, buf.data(), size);
    bool intact = true;
    // The call is told about size bytes only, so the 8 after them must still be '#'. With size 4
    // the buffer has 12 bytes and indexes 4 to 11 are checked.
    for (size_t i = static_cast<size_t>(size); i < buf.size(); i++) intact &= buf[i] == '#';
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(n));
    // With size 0 the buffer holds nothing but guard bytes and no terminator, so a literal is used
    // instead. Otherwise the text is read up to its first zero byte.
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(size > 0 ? buf.data() : "", -1));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(font != nullptr));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(intact));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

int LayoutFreeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: layoutFree lid");
    Layout *l = GetLayout(interp, objv[1]);
    if (l == nullptr) return TCL_ERROR;
    // Must come before the erase, which destroys the Layout holding both this handle and the text
    // it was computed from.
    Zu_FreeTextLayout(l->layout);
    int id;
    Tcl_GetIntFromObj(nullptr, objv[1], &id);
    layouts.erase(id);
    return TCL_OK;
}

int SurfaceCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int v[2];
    // A wrong count skips the parsing, and a bad number has its message replaced by the usage
    // text.
    if (objc != 3 || Ints(interp, objv + 1, 2, v) != TCL_OK)
        return Error(interp, "usage: surface w h");
    Zu_Window main = Zu_MainWindow(interp);
    Display *display = Zu_Display(main);
    Window root = RootWindow(display, Zu_ScreenNumber(main));
    Surface s;
    s.display = display;
    s.width = v[0];
    s.height = v[1];
    s.pixmap = Zu_GetPixmap(display, root, v[0], v[1], Zu_Depth(main));
    XGCValues gcv;
    gcv.foreground = WhitePixel(display, Zu_ScreenNumber(main));
    gcv.background = gcv.foreground;
    s.gc = XCreateGC(display, s.pixmap, GCForeground | GCBackground, &gcv);
    // A new pixmap has undefined contents, so it is painted white before use; ink relies on that
    // uniform background.
    XFillRectangle(display, s.pixmap, s.gc, 0, 0, static_cast<unsigned>(v[0]),
                   static_cast<unsigned>(v[1]));
    // The same GC served for the white fill. From here on its foreground is black, and the drawing
    // commands use it as it is.
    XSetForeground(display, s.gc, BlackPixel(display, Zu_ScreenNumber(main)));
    int id = nextSurface++;
    surfaces[id] = s;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(id));
    return TCL_OK;
}

int SurfaceFreeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: surfaceFree sid");
    Surface *s = GetSurface(interp, objv[1]);
    if (s == nullptr) return TCL_ERROR;
    // The GC and the pixmap are released through the display stored with them. The erase comes
    // last, because s points into the entry being removed.
    XFreeGC(s->display, s->gc);
    Zu_FreePixmap(s->display, s->pixmap);
    int id;
    Tcl_GetIntFromObj(nullptr, objv[1], &id);
    surfaces.erase(id);
    return TCL_OK;
}

int DrawTextCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 6 && objc != 7) return Error(interp, "usage: drawText sid id x y text ?angle?");
    Surface *s = GetSurface(interp, objv[1]);
    Zu_Font font;
    int v[2];
    // The look-ups run from left to right and stop at the first failure, so the message belongs to
    // the first bad argument.
    if (s == nullptr || !GetFont(interp, objv[2], &font) ||
        Ints(interp, objv + 3, 2, v) != TCL_OK) {
        return TCL_ERROR;
    }
    double angle = 0;
    if (objc == 7 && Tcl_GetDoubleFromObj(interp, objv[6], &angle) != TCL_OK) return TCL_ERROR;
    // The GC is shared by whatever is drawn on this surface and may still carry the font of an
    // earlier call, so it is set again for each text.
    XSetFont(s->display, s->gc, Zu_FontId(font));
    int length;
    const char *text = Tcl_GetStringFromObj(objv[5], &length);
    // As in layoutIntersect, giving an angle selects the angled call even when it is 0.
    if (objc == 7) {
        ZuDrawAngledChars(s->display, s->pixmap, s->gc, font, text, length, v[0], v[1], angle);
    } else {
        Zu_DrawChars(s->display, s->pixmap, s->gc, font, text, length, v[0], v[1]);
    }
    return TCL_OK;
}

int DrawLayoutCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 5 || objc > 7)
        return Error(interp, "usage: drawLayout sid lid x y ?angle? ?underline?");
    Surface *s = GetSurface(interp, objv[1]);
    // The layout is not looked up when the surface is unknown, which keeps the first error
    // message.
    Layout *l = s ? GetLayout(interp, objv[2]) : nullptr;
    int v[2];
    if (l == nullptr || Ints(interp, objv + 3, 2, v) != TCL_OK) return TCL_ERROR;
    double angle = 0;
    // A negative value means no underline. An underline index can be given only after an angle, so
    // scripts pass 0 for level text.
    int underline = -1;
    if (objc > 5 && Tcl_GetDoubleFromObj(interp, objv[5], &angle) != TCL_OK) return TCL_ERROR;
    if (objc > 6 && Tcl_GetIntFromObj(interp, objv[6], &underline) != TCL_OK) return TCL_ERROR;
    // No font is set on the GC here, unlike in drawText, because the layout was computed with its
    // own font.
    ZuDrawAngledTextLayout(s->display, s->pixmap, s->gc, l->layout, v[0], v[1], angle, 0, -1);
    if (underline >= 0) {
        ZuUnderlineAngledTextLayout(s->display, s->pixmap, s->gc, l->layout, v[0], v[1], angle,
                                    underline);
    }
    return TCL_OK;
}

int InkCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: ink sid");
    Surface *s = GetSurface(interp, objv[1]);
    if (s == nullptr) return TCL_ERROR;
    XImage *image = XGetImage(s->display, s->pixmap, 0, 0, static_cast<unsigned>(s->width),
                              static_cast<unsigned>(s->height), AllPlanes, ZPixmap);
    if (image == nullptr) return Error(interp, "cannot read the surface");
    // The top-left pixel defines the background, and any pixel that differs from it counts as ink.
    // Tests must therefore keep their drawing off that corner.
    unsigned long white = XGetPixel(image, 0, 0);
    // The minimums start past the far edges and the maximums at -1, so the first ink pixel sets
    // all four. Ink at (3,5) and (7,6) alone gives "3 5 7 6": both corners are inclusive.
    int x0 = s->width, y0 = s->height, x1 = -1, y1 = -1, count = 0;
    for (int y = 0; y < s->height; y++) {
        for (int x = 0; x < s->width; x++) {
            if (XGetPixel(image, x, y) == white) continue;
            count++;
            if (x < x0) x0 = x;
            if (y < y0) y0 = y;
            if (x > x1) x1 = x;
            if (y > y1) y1 = y;
        }
    }
    XDestroyImage(image);
    // A blank surface leaves the result empty instead of reporting the starting values.
    if (count > 0) Tcl_SetObjResult(interp, Tcl_ObjPrintf("%d %d %d %d", x0, y0, x1, y1));
    return TCL_OK;
}

// Writes the surface as a binary PPM file, for looking at what was drawn.
int SurfaceSaveCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) return Error(interp, "usage: surfaceSave sid file");
    Surface *s = GetSurface(interp, objv[1]);
    if (s == nullptr) return TCL_ERROR;
    XImage *image = XGetImage(s->display, s->pixmap, 0, 0, static_cast<unsigned>(s->width),
                              static_cast<unsigned>(s->height), AllPlanes, ZPixmap);
    if (image == nullptr) return Error(interp, "cannot read the surface");
    // The header is text: the format mark, width and height, and 255 as the largest sample. The
    // raw pixels follow straight after its last newline, three bytes each.
    std::string data =
        "P6\n" + std::to_string(s->width) + " " + std::to_string(s->height) + "\n255\n";
    for (int y = 0; y < s->height; y++) {
        for (int x = 0; x < s->width; x++) {
            unsigned long p = XGetPixel(image, x, y);
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: the pixel
            // 0xff8000 is written as the bytes ff, 80, 00.
            data += static_cast<char>((p >> 16) & 0xff);
            data += static_cast<char>((p >> 8) & 0xff);
            data += static_cast<char>(p & 0xff);
        }
    }
    XDestroyImage(image);
    Tcl_Channel chan = Tcl_OpenFileChannel(interp, Tcl_GetString(objv[2]), "w", 0644);
    if (chan == nullptr) return TCL_ERROR;
    // Without this, Tcl would translate line ends and encode the characters, changing pixel bytes
    // that happen to look like newlines or lie above 127.
    Tcl_SetChannelOption(interp, chan, "-translation", "binary");
    Tcl_Write(chan, data.data(), static_cast<int>(data.size()));
    // Closing flushes what is still buffered, so an error at that point becomes the command's own
    // result.
    return Tcl_Close(interp, chan);
}

// The instance data is the path string that WorldWindowCmd took from the map key, so this finds
// the same entry and adds one.
void WorldChanged(ClientData instanceData) {
    worldCounts[static_cast<const char *>(instanceData)]++;
}

// The struct's size comes first, then the world-changed callback; the two remaining callbacks are
// not used.
const Zu_ClassProcs worldProcs = {sizeof(Zu_ClassProcs), WorldChanged, nullptr, nullptr};

int WorldWindowCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: worldWindow path");
    Zu_Window w =
        Zu_CreateWindowFromPath(interp, Zu_MainWindow(interp), Tcl_GetString(objv[1]), nullptr);
    if (w == nullptr) return TCL_ERROR;
    // The entry must exist before its key is looked up in the next statement. Creating a window
    // again under an earlier path sets its count back to 0.
    worldCounts[Zu_PathName(w)] = 0;
    // Passes the map's own key, not the window's path name or a temporary string, so the pointer
    // does not depend on the window's storage. The cast only fits the void pointer type; the key
    // must not be modified through it.
    Zu_SetClassProcs(w, &worldProcs,
                     const_cast<char *>(worldCounts.find(Zu_PathName(w))->first.c_str()));
    return TCL_OK;
}

int WorldCountCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: worldCount path");
    auto it = worldCounts.find(Tcl_GetString(objv[1]));
    // Gives -1 for a path that worldWindow has not set up, which keeps it distinct from 0, a
    // window that has not been told of a change.
    Tcl_SetObjResult(interp, Tcl_NewIntObj(it == worldCounts.end() ? -1 : it->second));
    return TCL_OK;
}

// Queries or sets the main screen's width in millimetres, as the scaling
// command does, so point sizes can be checked against it.
int ScreenMMCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 2) return Error(interp, "usage: screenMM ?mm?");
    Screen *screen = Zu_Screen(Zu_MainWindow(interp));
    if (objc == 2) {
        int mm;
        if (Tcl_GetIntFromObj(interp, objv[1], &mm) != TCL_OK) return TCL_ERROR;
        // Changes Xlib's Screen structure in this process, not the server. The new width stays for
        // later commands on this display, so a test should note the old value and put it back.
        screen->mwidth = mm;
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(screen->mwidth));
    return TCL_OK;
}

// Allocates a font through one value and looks it up through another
// value of the same description (the cache path), then through the first
// again (the cached pointer); frees it through a value. Returns whether
// all three agree and the name.
int FontObjPathsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return Error(interp, "usage: fontObjPaths desc");
    Zu_Window main = Zu_MainWindow(interp);
    // Two fresh values are built from the string, so neither starts with a font cached by the
    // caller's argument or by the other.
    Tcl_Obj *a = Tcl_NewStringObj(Tcl_GetString(objv[1]), -1);
    Tcl_Obj *b = Tcl_NewStringObj(Tcl_GetString(objv[1]), -1);
    // Holds a reference to each value, since the calls below expect live values and the closing
    // decrements are what frees them.
    Tcl_IncrRefCount(a);
    Tcl_IncrRefCount(b);
    Zu_Font font = Zu_AllocFontFromObj(interp, main, a);
    if (font == nullptr) {
        Tcl_DecrRefCount(a);
        Tcl_DecrRefCount(b);
        return TCL_ERROR;
    }
    // The order matters: b has not been resolved before, so this look-up has to go by description,
    // while a already went through the allocation.
    Zu_Font viaOther = Zu_GetFontFromObj(main, b);
    Zu_Font viaSame = Zu_GetFontFromObj(main, a);
    // Duplicating after the allocation also covers a value copied from one that has been used as a
    // font.
    Tcl_Obj *dup = Tcl_DuplicateObj(a);
    Tcl_IncrRefCount(dup);
    Zu_Font viaDup = Zu_GetFontFromObj(main, dup);
    // The name is copied here, before the font is released below. The list made from the two
    // values takes them over, so they need no release of their own.
    Tcl_Obj *r[2] = {Tcl_NewBooleanObj(font == viaOther && font == viaSame && font == viaDup),
                     Tcl_NewStringObj(Zu_NameOfFont(font), -1)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, r));
    // One allocation is matched by one free, made through b although a was used to allocate. It
    // has to run before b loses its last reference.
    Zu_FreeFontFromObj(main, b);
    Tcl_DecrRefCount(dup);
    Tcl_DecrRefCount(a);
    Tcl_DecrRefCount(b);
    return TCL_OK;
}

// Draws only the underline of the bytes first..last of the text.
int UnderlineCharsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 8) return Error(interp, "usage: underlineChars sid id x y text first last");
    Surface *s = GetSurface(interp, objv[1]);
    Zu_Font font;
    int v[2], r[2];
    // Parses the position and the byte range separately, because the text argument sits between
    // them.
    if (s == nullptr || !GetFont(interp, objv[2], &font) ||
        Ints(interp, objv + 3, 2, v) != TCL_OK || Ints(interp, objv + 6, 2, r) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_UnderlineChars(s->display, s->pixmap, s->gc, font, Tcl_GetString(objv[5]), v[0], v[1], r[0],
                      r[1]);
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    // The table can be a local, since Tcl keeps its own copy of a command's name and the
    // procedures are ordinary functions.
    struct {
        const char *name;
        Tcl_ObjCmdProc *proc;
    } cmds[] = {
        {"fontAlloc", FontAllocCmd},
        {"fontFree", FontFreeCmd},
        {"fontInfo", FontInfoCmd},
        {"fontPsName", FontPsNameCmd},
        {"measureChars", MeasureCharsCmd},
        {"measureBytes", MeasureBytesCmd},
        {"layout", LayoutCmd},
        {"layoutPoint", LayoutPointCmd},
        {"layoutBbox", LayoutBboxCmd},
        {"layoutDistance", LayoutDistanceCmd},
        {"layoutIntersect", LayoutIntersectCmd},
        {"layoutPostscript", LayoutPostscriptCmd},
        {"layoutFirst", LayoutFirstCmd},
        {"layoutFree", LayoutFreeCmd},
        {"surface", SurfaceCmd},
        {"surfaceFree", SurfaceFreeCmd},
        {"surfaceSave", SurfaceSaveCmd},
        {"drawText", DrawTextCmd},
        {"drawLayout", DrawLayoutCmd},
        {"ink", InkCmd},
        {"worldWindow", WorldWindowCmd},
        {"worldCount", WorldCountCmd},
        {"screenMM", ScreenMMCmd},
        {"fontObjPaths", FontObjPathsCmd},
        {"underlineChars", UnderlineCharsCmd},
    };
    for (auto &c : cmds) {
        // The leading "::" makes the name absolute, so the command lands in zutest whatever
        // namespace is current.
        std::string name = std::string("::zutest::") + c.name;
        Tcl_CreateObjCommand(interp, name.c_str(), c.proc, nullptr, nullptr);
    }
    return TCL_OK;
}

// Passes Init on at static initialisation; a new command needs just a row in the table there.
const ZutestRegistration registration(Init);

}  // namespace
