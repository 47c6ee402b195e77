// itemUtil.cc -- helpers every canvas item kind uses: coordinate
// conversion, stipple origins, the -tags and dash options, the outline
// record with its state-dependent GC set-up, and coordinate word parsing.

#include "zuInt.h"

#include <cmath>

namespace {

// Gives canvas items their common services: clamped coordinate conversion, stipple origins, tag
// and dash option parsing, and the life cycle of an outline. Zu_CreateOutline sets up the record,
// option parsing fills it, Zu_ConfigOutlineGC turns it into GC values, and Zu_DeleteOutline
// releases what it holds. Drawing is bracketed by Zu_ChangeOutlineGC and Zu_ResetOutlineGC, which
// put the full dash list and stipple origin on the GC and take them off again. These three GC
// steps share ResolveOutline, so they agree on the look as long as the item's state does not
// change between them.
short ClampShort(double d) {
    // The cast truncates, so half is added away from zero first: 2.5 becomes 3 and -2.5 becomes
    // -3.
    double r = d >= 0 ? d + 0.5 : d - 0.5;
    // NaN is the one value unequal to itself. It must be caught here, because it would pass both
    // range tests and reach the cast.
    if (!(r == r)) return 0;
    if (r > 32767.0) return 32767;
    if (r < -32768.0) return -32768;
    return static_cast<short>(r);
}

// The outline attributes that apply to an item in its present state.
struct OutlineLook {
    double width;
    // Points into the Zu_Outline it was resolved from, so it must not outlive that record.
    const Zu_Dash *dash;
    XColor *color;
    Pixmap stipple;
};

// Being the current item takes precedence over being disabled. An active width counts if it is
// larger than the normal one, while a disabled width counts whenever it is positive: with width 5,
// an active width of 3 leaves 5, but a disabled width of 3 gives 3. The normal width is raised to
// 1 beforehand.
OutlineLook ResolveOutline(ZuCanvas *c, Zu_Item *item, const Zu_Outline *o) {
    OutlineLook look = {o->width < 1.0 ? 1.0 : o->width, &o->dash, o->color, o->stipple};
    if (c->currentItemPtr == item) {
        if (o->activeWidth > look.width) look.width = o->activeWidth;
        if (o->activeDash.number != 0) look.dash = &o->activeDash;
        if (o->activeColor) look.color = o->activeColor;
        if (o->activeStipple != None) look.stipple = o->activeStipple;
    } else if (ZuItemState(c, item) == ZU_STATE_DISABLED) {
        if (o->disabledWidth > 0) look.width = o->disabledWidth;
        if (o->disabledDash.number != 0) look.dash = &o->disabledDash;
        if (o->disabledColor) look.color = o->disabledColor;
        if (o->disabledStipple != None) look.stipple = o->disabledStipple;
    }
    return look;
}

// The sign of number tells the format and its magnitude the byte count. Patterns longer than the
// inline array live on the heap, so the union member has to be chosen by magnitude.
const char *DashChars(const Zu_Dash *d) {
    int n = d->number < 0 ? -d->number : d->number;
    return n > static_cast<int>(sizeof(d->pattern.array)) ? d->pattern.pt : d->pattern.array;
}

// The single dash length a GC carries for a pattern.
char SingleDash(const Zu_Dash *d, double width) {
    // A symbol pattern has no fixed length, so it is taken as four line widths: width 2 gives 8,
    // and width 100 would give 400, which is held at 255.
    if (d->number < 0) {
        double v = 4 * width + 0.5;
        return (v >= 1 && v < 256) ? static_cast<char>(static_cast<int>(v))
                                   : static_cast<char>(255);
    }
    return DashChars(d)[0];
}

// Does drawing need the whole dash list on the GC, beyond its single dash?
bool NeedsFullDash(const Zu_Dash *d) {
    // Two equal lengths draw the same as one length repeated, and a lone comma is four widths on
    // and four off, which SingleDash already yields. Those cases need no extra X request.
    const char *p = DashChars(d);
    return d->number > 2 || (d->number == 2 && p[0] != p[1]) || d->number < -1 ||
           (d->number == -1 && p[0] != ',');
}

const char *Dynamic(const std::string &s, Tcl_FreeProc **freeProcPtr) {
    // The copy includes the terminating NUL and belongs to the caller, who is told through
    // TCL_DYNAMIC to release it with Tcl_Free.
    char *buf = Tcl_Alloc(static_cast<unsigned>(s.size() + 1));
    memcpy(buf, s.c_str(), s.size() + 1);
    *freeProcPtr = TCL_DYNAMIC;
    return buf;
}

}  // namespace

// Coordinates ----------------------------------------------------------------

extern "C" void Zu_CanvasDrawableCoords(Zu_Canvas canvas, double x, double y, short *drawableXPtr,
                                        short *drawableYPtr) {
    // Drawable coordinates are relative to the pixmap or window being drawn into, whereas
    // Zu_CanvasWindowCoords subtracts the origin of the visible window.
    ZuCanvas *c = ZuCanvasOf(canvas);
    *drawableXPtr = ClampShort(x - c->drawableXOrigin);
    *drawableYPtr = ClampShort(y - c->drawableYOrigin);
}

extern "C" void Zu_CanvasWindowCoords(Zu_Canvas canvas, double x, double y, short *screenXPtr,
                                      short *screenYPtr) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    *screenXPtr = ClampShort(x - c->xOrigin);
    *screenYPtr = ClampShort(y - c->yOrigin);
}

extern "C" int Zu_CanvasGetCoord(Tcl_Interp *interp, Zu_Canvas canvas, const char *string,
                                 double *doublePtr) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    double mm;
    // The distance is read in millimetres and scaled by the canvas's own pixelsPerMM; the object
    // variant below asks the window for pixels instead.
    if (Zu_GetScreenMM(interp, c->core.zuwin, string, &mm) != TCL_OK) return TCL_ERROR;
    *doublePtr = mm * c->pixelsPerMM;
    return TCL_OK;
}

extern "C" int Zu_CanvasGetCoordFromObj(Tcl_Interp *interp, Zu_Canvas canvas, Tcl_Obj *obj,
                                        double *doublePtr) {
    return Zu_GetDoublePixelsFromObj(interp, ZuCanvasOf(canvas)->core.zuwin, obj, doublePtr);
}

// A single argument is taken as a list holding the coordinates. The words are borrowed from that
// list or from objv, so the caller must not free them or let the list change while using them.
int ZuCanvCoordWords(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int *countPtr,
                     Tcl_Obj *const **wordsPtr) {
    if (objc == 1) {
        Tcl_Obj **elems;
        if (Tcl_ListObjGetElements(interp, objv[0], countPtr, &elems) != TCL_OK) return TCL_ERROR;
        *wordsPtr = elems;
        return TCL_OK;
    }
    *countPtr = objc;
    *wordsPtr = objv;
    return TCL_OK;
}

// Stops at the first bad word with out partly filled, so callers should parse into a fresh buffer.
// The buffer needs room for count doubles.
int ZuCanvGetCoords(Tcl_Interp *interp, ZuCanvas *canvasPtr, int count, Tcl_Obj *const words[],
                    double *out) {
    for (int i = 0; i < count; i++) {
        if (Zu_CanvasGetCoordFromObj(interp, ZuCanvasHandle(canvasPtr), words[i], &out[i]) !=
            TCL_OK) {
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

void ZuCanvSetCoordResult(Tcl_Interp *interp, const double *coords, int count) {
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < count; i++) {
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewDoubleObj(coords[i]));
    }
    Tcl_SetObjResult(interp, list);
}

// Finds where options begin. A dash followed by a lower-case letter starts an option, so "-5"
// still counts as a coordinate: for "10 -5 -fill red" the result is 2. With firstIsCoord the first
// word is not tested.
int ZuCanvSplitCoords(int objc, Tcl_Obj *const objv[], bool firstIsCoord) {
    for (int i = firstIsCoord ? 1 : 0; i < objc; i++) {
        const char *s = Tcl_GetString(objv[i]);
        if (s[0] == '-' && s[1] >= 'a' && s[1] <= 'z') return i;
    }
    return objc;
}

// Stipple origins ---------------------------------------------------------

extern "C" void Zu_CanvasSetStippleOrigin(Zu_Canvas canvas, GC gc) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    // Moving the origin by the drawable's offset ties the stipple to canvas coordinates, so that
    // pieces redrawn at different times line up.
    XSetTSOrigin(c->core.display, gc, -c->drawableXOrigin, -c->drawableYOrigin);
}

extern "C" void Zu_CanvasSetOffset(Zu_Canvas canvas, GC gc, Zu_TSOffset *offset) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    int flags = 0, x = -c->drawableXOrigin, y = -c->drawableYOrigin;
    if (offset != nullptr) {
        flags = offset->flags;
        x += offset->xoffset;
        y += offset->yoffset;
    }
    // A relative offset also subtracts the window origin and goes through Zu_SetTSOrigin. One with
    // the index flag holds a canvas position, so it takes the plain path below.
    if ((flags & ZU_OFFSET_RELATIVE) && !(flags & ZU_OFFSET_INDEX)) {
        x -= c->xOrigin;
        y -= c->yOrigin;
        Zu_SetTSOrigin(c->core.zuwin, gc, x, y);
        return;
    }
    XSetTSOrigin(c->core.display, gc, x, y);
}

// Turns anchor flags into a canvas position from the item's box. Index offsets are left to the
// item, and an axis without a flag keeps its present offset. For x1 = 10 and x2 = 20, centre gives
// 31 / 2 = 15.5 before ZuCanvInt.
void ZuCanvOffsetFromBox(Zu_TSOffset *ts, double x1, double y1, double x2, double y2) {
    int flags = ts->flags;
    if (flags & ZU_OFFSET_INDEX) return;
    if (flags & ZU_OFFSET_LEFT) {
        ts->xoffset = ZuCanvInt(x1 + 0.5);
    } else if (flags & ZU_OFFSET_CENTER) {
        ts->xoffset = ZuCanvInt((x1 + x2 + 1) / 2);
    } else if (flags & ZU_OFFSET_RIGHT) {
        ts->xoffset = ZuCanvInt(x2 + 0.5);
    }
    if (flags & ZU_OFFSET_TOP) {
        ts->yoffset = ZuCanvInt(y1 + 0.5);
    } else if (flags & ZU_OFFSET_MIDDLE) {
        ts->yoffset = ZuCanvInt((y1 + y2 + 1) / 2);
    } else if (flags & ZU_OFFSET_BOTTOM) {
        ts->yoffset = ZuCanvInt(y2 + 0.5);
    }
}

void ZuCanvSetFillOffset(ZuCanvas *canvasPtr, GC gc, Zu_TSOffset *ts, Pixmap stipple) {
    int w = 0, h = 0, flags = ts->flags;
    // Centring must place the middle of the bitmap on the anchor, so half its size is taken off on
    // the axes concerned.
    if (!(flags & ZU_OFFSET_INDEX) && (flags & (ZU_OFFSET_CENTER | ZU_OFFSET_MIDDLE))) {
        Zu_SizeOfBitmap(canvasPtr->core.display, stipple, &w, &h);
        w = (flags & ZU_OFFSET_CENTER) ? w / 2 : 0;
        h = (flags & ZU_OFFSET_MIDDLE) ? h / 2 : 0;
    }
    ts->xoffset -= w;
    ts->yoffset -= h;
    Zu_CanvasSetOffset(ZuCanvasHandle(canvasPtr), gc, ts);
    // The record belongs to the item and is used again for the next redraw, so the shift is
    // undone; otherwise the pattern would creep. With offset 50 and a 16-pixel bitmap, 42 is used
    // and 50 is put back.
    ts->xoffset += w;
    ts->yoffset += h;
}

// Tags ----------------------------------------------------------------------

extern "C" int Zu_CanvasTagsParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                                      const char *value, char *widgRec, int offset) {
    auto *itemPtr = reinterpret_cast<Zu_Item *>(widgRec);
    int argc;
    const char **argv;
    // A null value is read as an empty list, which clears the tags. A malformed list returns
    // before the item is touched.
    if (Tcl_SplitList(interp, value ? value : "", &argc, &argv) != TCL_OK) return TCL_ERROR;
    // The tag array grows but is not shrunk here; a shorter list reuses the space.
    if (itemPtr->tagSpace < argc) {
        Zu_Uid *newPtr = ZuAlloc<Zu_Uid>(static_cast<size_t>(argc));
        for (int i = 0; i < itemPtr->numTags; i++) newPtr[i] = itemPtr->tagPtr[i];
        // The first array is embedded in the item and must not be passed to ZuFree.
        if (itemPtr->tagPtr != itemPtr->staticTagSpace) ZuFree(itemPtr->tagPtr);
        itemPtr->tagPtr = newPtr;
        itemPtr->tagSpace = argc;
    }
    itemPtr->numTags = argc;
    // Tags are kept as uids rather than pointers into argv, which is freed on the next line.
    for (int i = 0; i < argc; i++) itemPtr->tagPtr[i] = Zu_GetUid(argv[i]);
    Tcl_Free(reinterpret_cast<char *>(argv));
    return TCL_OK;
}

extern "C" const char *Zu_CanvasTagsPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec,
                                              int offset, Tcl_FreeProc **freeProcPtr) {
    auto *itemPtr = reinterpret_cast<Zu_Item *>(widgRec);
    // With no tag or one tag the string is not the caller's to free, so freeProcPtr stays
    // untouched. Tcl_Merge allocates, hence TCL_DYNAMIC for the rest.
    if (itemPtr->numTags == 0) return "";
    if (itemPtr->numTags == 1) return itemPtr->tagPtr[0];
    *freeProcPtr = TCL_DYNAMIC;
    return Tcl_Merge(itemPtr->numTags, itemPtr->tagPtr);
}

// Dashes ---------------------------------------------------------------------

int ZuDashConvert(char *out, const char *pattern, int n, double width) {
    // Turns symbols into dash and gap lengths in units of the rounded line width, at least 1. The
    // result is the number of bytes, 0 for a leading space and -1 for an unknown symbol. With a
    // null out it merely checks and counts.
    int w = static_cast<int>(width + 0.5);
    if (!(w >= 1)) w = 1;
    auto clamp = [](long v) { return static_cast<char>(v > 255 ? 255 : v); };
    int result = 0;
    for (const char *p = pattern; n-- > 0 && *p != '\0'; p++) {
        int size;
        switch (*p) {
        case ' ':
            if (result == 0) return 0;
            // A space widens the gap before it. At width 2, "-" writes 12 and 8, and a following
            // space turns the 8 into 8 + 2 + 1 = 11.
            if (out != nullptr) {
                out[-1] = clamp(static_cast<unsigned char>(out[-1]) + static_cast<long>(w) + 1);
            }
            continue;
        case '_': size = 8; break;
        case '-': size = 6; break;
        case ',': size = 4; break;
        case '.': size = 2; break;
        default: return -1;
        }
        if (out != nullptr) {
            *out++ = clamp(static_cast<long>(size) * w);
            *out++ = clamp(4L * w);
        }
        // Two bytes go out per symbol, so out needs room for twice the pattern length.
        result += 2;
    }
    return result;
}

// The count decides whether there is a heap block, so it must still match the pattern here.
// Zeroing it makes a second call do nothing.
void ZuFreeDash(Zu_Dash *dash) {
    int n = dash->number < 0 ? -dash->number : dash->number;
    if (n > static_cast<int>(sizeof(dash->pattern.array))) ZuFree(dash->pattern.pt);
    dash->number = 0;
}

extern "C" int Zu_GetDash(Tcl_Interp *interp, const char *value, Zu_Dash *dash) {
    // The old pattern goes first, since the new one overwrites the same union. A failed parse
    // therefore leaves no dash at all.
    ZuFreeDash(dash);
    if (value == nullptr || value[0] == '\0') return TCL_OK;
    auto badList = [&]() {
        ZuFreeDash(dash);
        return ZuError(interp, {"ZU", "VALUE", "DASH"},
                       "bad dash list \"%s\": must be a list of integers or a format like \"-..\"",
                       value);
    };
    char *store;
    if (strchr(",-._", value[0]) != nullptr) {
        int n = static_cast<int>(strlen(value));
        // A trial conversion without output rejects unknown symbols and a result of zero before
        // anything is stored.
        if (ZuDashConvert(nullptr, value, n, 0.0) <= 0) return badList();
        if (n > static_cast<int>(sizeof(dash->pattern.array))) {
            dash->pattern.pt = store = Tcl_Alloc(static_cast<unsigned>(n));
        } else {
            store = dash->pattern.array;
        }
        memcpy(store, value, static_cast<size_t>(n));
        // Symbols are stored unconverted, because their lengths depend on the width at drawing
        // time. The negative count marks them: "-.." is three bytes with number -3, and no NUL is
        // stored.
        dash->number = -n;
        return TCL_OK;
    }
    int argc;
    const char **argv;
    if (Tcl_SplitList(nullptr, value, &argc, &argv) != TCL_OK) return badList();
    if (argc > static_cast<int>(sizeof(dash->pattern.array))) {
        dash->pattern.pt = store = Tcl_Alloc(static_cast<unsigned>(argc));
    } else {
        store = dash->pattern.array;
    }
    // Set before the loop so that ZuFreeDash can tell from it whether a heap block has to go when
    // an element is bad.
    dash->number = argc;
    for (int i = 0; i < argc; i++) {
        int v;
        if (Tcl_GetInt(nullptr, argv[i], &v) != TCL_OK || v < 1 || v > 255) {
            // The message needs the element after argv has been freed, so it is copied first.
            std::string elem = argv[i];
            Tcl_Free(reinterpret_cast<char *>(argv));
            ZuFreeDash(dash);
            return ZuError(interp, {"ZU", "VALUE", "DASH"},
                           "expected integer in the range 1..255 but got \"%s\"", elem.c_str());
        }
        store[i] = static_cast<char>(v);
    }
    Tcl_Free(reinterpret_cast<char *>(argv));
    return TCL_OK;
}

int ZuCanvasDashParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin,
                          const char *value, char *widgRec, int offset) {
    return Zu_GetDash(interp, value, reinterpret_cast<Zu_Dash *>(widgRec + offset));
}

const char *ZuCanvasDashPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                                  Tcl_FreeProc **freeProcPtr) {
    auto *dash = reinterpret_cast<Zu_Dash *>(widgRec + offset);
    const char *p = DashChars(dash);
    std::string s;
    if (dash->number < 0) {
        // The stored symbols have no terminator, so their length has to come from the count.
        s.assign(p, static_cast<size_t>(-dash->number));
    } else {
        for (int i = 0; i < dash->number; i++) {
            if (i > 0) s += ' ';
            // Lengths above 127 would print as negative numbers where char is signed, hence the
            // cast.
            s += std::to_string(static_cast<unsigned char>(p[i]));
        }
    }
    return Dynamic(s, freeProcPtr);
}

// Outlines -------------------------------------------------------------------

extern "C" void Zu_CreateOutline(Zu_Outline *outline) {
    // Zero stands for no GC, no colours, no stipples and empty dashes, which is the state
    // Zu_DeleteOutline and ZuFreeDash can handle.
    memset(outline, 0, sizeof(*outline));
    outline->width = 1.0;
}

extern "C" void Zu_DeleteOutline(Display *display, Zu_Outline *outline) {
    // Handles are cleared as they are released, because DeleteLine runs Zu_FreeOptions over the
    // same record afterwards.
    if (outline->gc != nullptr) Zu_FreeGC(display, outline->gc);
    outline->gc = nullptr;
    ZuFreeDash(&outline->dash);
    ZuFreeDash(&outline->activeDash);
    ZuFreeDash(&outline->disabledDash);
    for (XColor **cp : {&outline->color, &outline->activeColor, &outline->disabledColor}) {
        if (*cp) Zu_FreeColor(*cp);
        *cp = nullptr;
    }
    for (Pixmap *pp : {&outline->stipple, &outline->activeStipple, &outline->disabledStipple}) {
        if (*pp != None) Zu_FreeBitmap(display, *pp);
        *pp = None;
    }
}

// Follows the same choice of state as ResolveOutline but without raising the width to 1, so
// callers that need a visible minimum apply it themselves.
double ZuOutlineWidth(ZuCanvas *canvasPtr, Zu_Item *itemPtr, const Zu_Outline *o) {
    double width = o->width;
    if (canvasPtr->currentItemPtr == itemPtr) {
        if (o->activeWidth > width) width = o->activeWidth;
    } else if (ZuItemState(canvasPtr, itemPtr) == ZU_STATE_DISABLED) {
        if (o->disabledWidth > 0) width = o->disabledWidth;
    }
    return width;
}

// Returns the mask of GC fields filled in, or 0 when the item is hidden or has no colour, which
// callers take as no GC needed. Negative widths are corrected in the record itself. Cap and join
// styles are left to the caller.
extern "C" int Zu_ConfigOutlineGC(XGCValues *gcValues, Zu_Canvas canvas, Zu_Item *item,
                                  Zu_Outline *outline) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (outline->width < 0.0) outline->width = 0.0;
    if (outline->activeWidth < 0.0) outline->activeWidth = 0.0;
    if (outline->disabledWidth < 0.0) outline->disabledWidth = 0.0;
    if (ZuItemState(c, item) == ZU_STATE_HIDDEN) return 0;
    OutlineLook look = ResolveOutline(c, item, outline);
    if (look.color == nullptr) return 0;
    int mask = GCForeground | GCLineWidth;
    gcValues->line_width = ZuCanvInt(look.width + 0.5);
    gcValues->foreground = look.color->pixel;
    if (look.stipple != None) {
        gcValues->stipple = look.stipple;
        gcValues->fill_style = FillStippled;
        mask |= GCStipple | GCFillStyle;
    }
    if (look.dash->number != 0) {
        gcValues->line_style = LineOnOffDash;
        gcValues->dash_offset = outline->offset;
        // GC values have room for a single dash length; longer lists are installed by
        // Zu_ChangeOutlineGC at drawing time.
        gcValues->dashes = SingleDash(look.dash, look.width);
        mask |= GCLineStyle | GCDashList | GCDashOffset;
    }
    return mask;
}

// Call just before drawing and pair it with Zu_ResetOutlineGC. The result 1 says a stipple is in
// use, so a caller with further GCs must align those too.
extern "C" int Zu_ChangeOutlineGC(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    OutlineLook look = ResolveOutline(c, item, outline);
    const Zu_Dash *d = look.dash;
    if (NeedsFullDash(d)) {
        if (d->number < 0) {
            // Symbol patterns are converted here at the resolved width, with two bytes per symbol.
            std::vector<char> q(static_cast<size_t>(-d->number) * 2 + 1);
            int n = ZuDashConvert(q.data(), DashChars(d), -d->number, look.width);
            if (n > 0) XSetDashes(c->core.display, outline->gc, outline->offset, q.data(), n);
        } else {
            XSetDashes(c->core.display, outline->gc, outline->offset, DashChars(d), d->number);
        }
    }
    if (look.stipple != None) {
        ZuCanvSetFillOffset(c, outline->gc, &outline->tsoffset, look.stipple);
        return 1;
    }
    return 0;
}

// Puts back the single dash from Zu_ConfigOutlineGC and a zero stipple origin, so that later users
// of the GC find it as it was created.
extern "C" int Zu_ResetOutlineGC(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    OutlineLook look = ResolveOutline(c, item, outline);
    if (NeedsFullDash(look.dash)) {
        char single = SingleDash(look.dash, look.width);
        XSetDashes(c->core.display, outline->gc, outline->offset, &single, 1);
    }
    if (look.stipple != None) {
        XSetTSOrigin(c->core.display, outline->gc, 0, 0);
        return 1;
    }
    return 0;
}

// Custom option records --------------------------------------------------------

const Zu_CustomOption zuCanvasTagsOption = {Zu_CanvasTagsParseProc, Zu_CanvasTagsPrintProc,
                                            nullptr};
const Zu_CustomOption zuCanvasDashOption = {ZuCanvasDashParseProc, ZuCanvasDashPrintProc, nullptr};
const Zu_CustomOption zuCanvasSmoothOption = {ZuSmoothParseProc, ZuSmoothPrintProc, nullptr};
const Zu_CustomOption zuCanvasItemStateOption = {
    ZuStateParseProc, ZuStatePrintProc,
    reinterpret_cast<ClientData>(static_cast<intptr_t>(ZU_STATE_ALLOW_HIDDEN))};
const Zu_CustomOption zuCanvasCanvasStateOption = {ZuStateParseProc, ZuStatePrintProc, nullptr};
const Zu_CustomOption zuCanvasOffsetOption = {
    ZuOffsetParseProc, ZuOffsetPrintProc,
    reinterpret_cast<ClientData>(static_cast<intptr_t>(ZU_OFFSET_RELATIVE))};
// The index flag lets an offset name a coordinate of the item; line.cc uses this record for its
// -offset option.
const Zu_CustomOption zuCanvasIndexOffsetOption = {
    ZuOffsetParseProc, ZuOffsetPrintProc,
    reinterpret_cast<ClientData>(static_cast<intptr_t>(ZU_OFFSET_RELATIVE | ZU_OFFSET_INDEX))};
const Zu_CustomOption zuCanvasPixelOption = {ZuPixelParseProc, ZuPixelPrintProc, nullptr};
