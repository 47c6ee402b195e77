// cursor.cc -- X cursors: glyphs of the X cursor font, the toolkit's own
// cursors from built-in XBM data, cursors from XBM files and from bits.
// Every bitmap made on the way is freed again once the cursor exists.

#include "zuInt.h"
#include "zuUnixInt.h"

namespace {

// The X record adds the display that made the X cursor, for freeing it.
struct ZuUnixCursor {
    // Must stay the first member: NewCursorRecord hands out its address, and ZupFreeCursor casts
    // that address back to the whole record.
    ZuCursor info;
    Display *display;
};

ZuCursor *NewCursorRecord(Display *display, Cursor cursor) {
    auto *cursorPtr = ZuAlloc<ZuUnixCursor>();
    memset(cursorPtr, 0, sizeof(ZuUnixCursor));
    // The record takes over the X cursor, which lives until ZupFreeCursor is called on it.
    cursorPtr->info.cursor = cursor;
    cursorPtr->info.display = display;
    cursorPtr->display = display;
    return &cursorPtr->info;
}

int ColorError(Tcl_Interp *interp, const std::string &name) {
    return ZuError(interp, {"ZU", "CURSOR", "COLOR"}, "invalid color name \"%s\"", name.c_str());
}

// Frees the pixmaps made for a cursor when leaving the scope.
struct PixmapsToFree {
    Display *display;
    // Both start as None so that leaving early, after one pixmap or none, frees just what was
    // made.
    Pixmap source = None, mask = None;
    explicit PixmapsToFree(Display *d) : display(d) {}
    ~PixmapsToFree() {
        if (source != None) XFreePixmap(display, source);
        if (mask != None) XFreePixmap(display, mask);
    }
};

// CreateCursorFromTableOrFile --
//   A cursor from one of the toolkit's own cursors or from XBM files, as
//   the description's words ask; NULL with a message on failure.
ZuCursor *CreateCursorFromTableOrFile(Tcl_Interp *interp, Zu_Window zuwin,
                                      const ZuCursorSpec &spec) {
    ZuWindow *winPtr = ZuWin(zuwin);
    Display *display = winPtr->dispPtr->display;
    // The pixmaps only need a drawable on the right screen, and the root window serves for that.
    Window root = RootWindow(display, winPtr->screenNum);
    Colormap cmap = Zu_Colormap(zuwin);
    const std::vector<std::string> &w = spec.words;
    size_t n = w.size();
    // Declared ahead of the early returns below, so each of them releases the pixmaps made up to
    // that point.
    PixmapsToFree pixmaps(display);
    XColor fg, bg;
    int xHot, yHot;
    unsigned int width, height;

    if (spec.kind == ZU_CURSOR_SPEC_BUILTIN) {
        const ZuBuiltinCursor &entry = zuBuiltinCursors[spec.builtin];
        ZuXbmData source;
        if (!ZuParseXbm(entry.data, &source)) {
            ZuError(interp, {"ZU", "CURSOR", "BITMAP_DATA"}, "error reading bitmap data for \"%s\"",
                    w[0].c_str());
            return nullptr;
        }
        // X requires the hot spot to lie inside the source bitmap. For a width of 16, 15 is the
        // last column accepted; a negative value is refused too.
        if (source.xHot < 0 || source.yHot < 0 || source.xHot >= source.width ||
            source.yHot >= source.height) {
            ZuError(interp, {"ZU", "CURSOR", "HOTSPOT"}, "bad hot spot in bitmap data for \"%s\"",
                    w[0].c_str());
            return nullptr;
        }
        // Black on white is the default. One colour word replaces the foreground and turns the
        // background black, and a second word then sets the background.
        fg.red = fg.green = fg.blue = 0;
        bg.red = bg.green = bg.blue = 65535;
        if (n >= 2) {
            if (!ZuCursorParseColor(display, cmap, w[1].c_str(), &fg)) {
                ColorError(interp, w[1]);
                return nullptr;
            }
            bg.red = bg.green = bg.blue = 0;
        }
        if (n >= 3 && !ZuCursorParseColor(display, cmap, w[2].c_str(), &bg)) {
            ColorError(interp, w[2]);
            return nullptr;
        }
        width = static_cast<unsigned>(source.width);
        height = static_cast<unsigned>(source.height);
        xHot = source.xHot;
        yHot = source.yHot;
        // This makes a pixmap of depth 1, the only depth XCreatePixmapCursor accepts for source
        // and mask.
        pixmaps.source = XCreateBitmapFromData(
            display, root, reinterpret_cast<const char *>(source.bits.data()), width, height);
        if (entry.mask) {
            ZuXbmData mask;
            if (!ZuParseXbm(entry.mask, &mask)) {
                ZuError(interp, {"ZU", "CURSOR", "MASK_DATA"},
                        "error reading bitmap mask data for \"%s\"", w[0].c_str());
                return nullptr;
            }
            // X demands equal sizes for source and mask, so a mismatch is reported here with a
            // clear message instead of surfacing as an X error.
            if (mask.width != source.width || mask.height != source.height) {
                ZuError(interp, {"ZU", "CURSOR", "SIZE_MATCH"},
                        "source and mask bitmaps have different sizes");
                return nullptr;
            }
            pixmaps.mask = XCreateBitmapFromData(
                display, root, reinterpret_cast<const char *>(mask.bits.data()), width, height);
        } else {
            // The source is its own mask: one colour for both.
            bg = fg;
        }
    } else {
        // Drops the leading character of the first word; the rest is the file name.
        std::string sourceName = w[0].substr(1);
        if (ZuReadBitmapFile(display, root, sourceName.c_str(), &width, &height, &pixmaps.source,
                             &xHot, &yHot) != BitmapSuccess) {
            ZuError(interp, {"ZU", "CURSOR", "BITMAP_FILE"}, "cleanup reading bitmap file \"%s\"",
                    sourceName.c_str());
            return nullptr;
        }
        if (xHot < 0 || yHot < 0 || xHot >= static_cast<int>(width) ||
            yHot >= static_cast<int>(height)) {
            ZuError(interp, {"ZU", "CURSOR", "HOTSPOT"}, "bad hot spot in bitmap file \"%s\"",
                    sourceName.c_str());
            return nullptr;
        }
        // Two words are source and foreground. Otherwise the order is source, mask, foreground,
        // background, and w[3] is read without a check, so the parsed description must then hold
        // at least four words.
        if (n == 2) {
            if (!ZuCursorParseColor(display, cmap, w[1].c_str(), &fg)) {
                ColorError(interp, w[1]);
                return nullptr;
            }
            bg = fg;
        } else {
            if (!ZuCursorParseColor(display, cmap, w[2].c_str(), &fg)) {
                ColorError(interp, w[2]);
                return nullptr;
            }
            if (!ZuCursorParseColor(display, cmap, w[3].c_str(), &bg)) {
                ColorError(interp, w[3]);
                return nullptr;
            }
            unsigned int maskWidth, maskHeight;
            int dummy;
            // The mask's name is used whole, with no leading character to drop, and its hot spot
            // is discarded because the source's counts.
            if (ZuReadBitmapFile(display, root, w[1].c_str(), &maskWidth, &maskHeight,
                                 &pixmaps.mask, &dummy, &dummy) != BitmapSuccess) {
                ZuError(interp, {"ZU", "CURSOR", "MASK_FILE"}, "cleanup reading bitmap file \"%s\"",
                        w[1].c_str());
                return nullptr;
            }
            if (maskWidth != width || maskHeight != height) {
                ZuError(interp, {"ZU", "CURSOR", "SIZE_MATCH"},
                        "source and mask bitmaps have different sizes");
                return nullptr;
            }
        }
    }
    // With the source as its own mask, just its set bits are visible, all in the foreground
    // colour.
    Pixmap mask = pixmaps.mask != None ? pixmaps.mask : pixmaps.source;
    // The server may refuse a cursor of a very large bitmap.
    ZuXErrorCatcher catcher(display);
    Cursor cursor = XCreatePixmapCursor(display, pixmaps.source, mask, &fg, &bg,
                                        static_cast<unsigned>(xHot), static_cast<unsigned>(yHot));
    // XCreatePixmapCursor returns an id without waiting for the server, so a refusal shows up only
    // as an X error and not in the returned value.
    if (catcher.Failed()) {
        ZuError(interp, {"ZU", "CURSOR", "CREATE"}, "couldn't create cursor \"%s\"", w[0].c_str());
        return nullptr;
    }
    return NewCursorRecord(display, cursor);
}

// CursorFont --
//   The display's X cursor font, loaded on first need; None if the server
//   has none.
Font CursorFont(Display *display, ZuDisplay *dispPtr) {
    // Loaded once per display and then shared. A missing font is not remembered, so the next call
    // asks the server again.
    if (dispPtr->cursorFont == None) {
        // XLoadQueryFont answers at once, so a missing font is no X error.
        XFontStruct *info = XLoadQueryFont(display, "cursor");
        if (info == nullptr) return None;
        dispPtr->cursorFont = info->fid;
        // Frees the client-side description but leaves the font open, as the cached id needs;
        // XFreeFont would close it.
        XFreeFontInfo(nullptr, info, 0);
    }
    return dispPtr->cursorFont;
}

}  // namespace

bool ZuCursorParseColor(Display *display, Colormap map, const char *name, XColor *colorPtr) {
    // Null and empty names are rejected here, so they never reach the parser or the server.
    if (name == nullptr || name[0] == '\0') return false;
    return ZuParseColor(display, map, name, colorPtr) != 0;
}

ZuCursor *ZuGetCursorByName(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuCursorSpec spec;
    // Tcl_IsSafe needs an interpreter, so a call without one passes 0 to the parser.
    int isSafe = interp != nullptr && Tcl_IsSafe(interp);
    if (ZuParseCursorSpec(interp, string, isSafe, &spec) != TCL_OK) return nullptr;
    // Only glyphs of the cursor font are handled below; built-in cursors and files need pixmaps
    // and go their own way.
    if (spec.kind != ZU_CURSOR_SPEC_FONT) return CreateCursorFromTableOrFile(interp, zuwin, spec);

    Display *display = winPtr->dispPtr->display;
    Colormap cmap = Zu_Colormap(zuwin);
    const std::vector<std::string> &w = spec.words;
    XColor fg, bg;
    // In the X cursor font each shape is followed by its mask, so glyph 68 is masked by glyph 69.
    unsigned int maskIndex = static_cast<unsigned>(spec.glyph) + 1;
    if (w.size() == 1) {
        fg.red = fg.green = fg.blue = 0;
        bg.red = bg.green = bg.blue = 65535;
    } else {
        // The first colour word is the foreground; a third word, when given, is the background and
        // keeps the separate mask glyph.
        if (!ZuCursorParseColor(display, cmap, w[1].c_str(), &fg)) {
            ColorError(interp, w[1]);
            return nullptr;
        }
        if (w.size() == 2) {
            // The glyph itself is the mask: the whole cursor in one colour.
            bg.red = bg.green = bg.blue = 0;
            maskIndex = static_cast<unsigned>(spec.glyph);
        } else if (!ZuCursorParseColor(display, cmap, w[2].c_str(), &bg)) {
            ColorError(interp, w[2]);
            return nullptr;
        }
    }
    Font font = CursorFont(display, winPtr->dispPtr);
    if (font == None) {
        ZuError(interp, {"ZU", "CURSOR", "FONT"}, "couldn't load cursor font");
        return nullptr;
    }
    // Source and mask glyph come from the same font, hence the font is passed twice.
    Cursor cursor = XCreateGlyphCursor(display, font, font, static_cast<unsigned>(spec.glyph),
                                       maskIndex, &fg, &bg);
    return NewCursorRecord(display, cursor);
}

// Sizes and hot spot are not checked here. Both arrays must hold height rows of width bits, each
// row padded to whole bytes, so a 17 by 10 cursor needs 30 bytes in each. The colours come by
// value, so Xlib can be given their addresses without touching the caller's.
ZuCursor *ZuCreateCursorFromData(Zu_Window zuwin, const char *source, const char *mask, int width,
                                 int height, int xHot, int yHot, XColor fg, XColor bg) {
    ZuWindow *winPtr = ZuWin(zuwin);
    Display *display = winPtr->dispPtr->display;
    Window root = RootWindow(display, winPtr->screenNum);
    PixmapsToFree pixmaps(display);
    pixmaps.source = XCreateBitmapFromData(display, root, source, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height));
    pixmaps.mask = XCreateBitmapFromData(display, root, mask, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height));
    // The server needs the pixmaps only for this request; they are freed on return while the
    // cursor lives on.
    Cursor cursor = XCreatePixmapCursor(display, pixmaps.source, pixmaps.mask, &fg, &bg,
                                        static_cast<unsigned>(xHot), static_cast<unsigned>(yHot));
    return NewCursorRecord(display, cursor);
}

void ZupFreeCursor(ZuCursor *cursorPtr) {
    // Valid only for records made by NewCursorRecord, where the info part sits at the start of the
    // larger record.
    auto *unixPtr = reinterpret_cast<ZuUnixCursor *>(cursorPtr);
    XFreeCursor(unixPtr->display, cursorPtr->cursor);
    // The id is given up only after the cursor has been freed. The memory of the record itself is
    // not released here.
    Zu_FreeXId(unixPtr->display, cursorPtr->cursor);
}
