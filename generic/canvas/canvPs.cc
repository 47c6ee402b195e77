// canvPs.cc -- the canvas postscript subcommand: an Encapsulated PostScript
// page of any area of a canvas, written to the result, a file or a
// channel; and the helpers item kinds use for colours, fonts, paths and
// stipples. The prolog comes from the script library
// (::zu::ps_preamble, prepared by ::zu::ensure_psenc_is_loaded).
//
// The page text grows in one unshared Tcl object (appends are amortised);
// with a channel, each finished part is written out and dropped.

#include "zuInt.h"

#include "font/zuFontInt.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <ctime>
#include <unordered_map>
#include <pwd.h>
#include <unistd.h>

namespace {

// Turns the items within a rectangle of a canvas into PostScript text. ZuCanvPostscriptCmd keeps
// the state of a run on its stack and publishes it as the canvas's psInfo, where item procedures
// reach it through the canvas wrappers. Generate settles area, scale and bounding box, then goes
// over the items twice: a prepass gathers font names for the header, and a second pass collects
// each item's text from the interpreter result into the page. The wrappers need psInfo to be set,
// so they belong inside such a run. Scripts can run in between, so items are looked up by id and
// the canvas is checked again between steps.
#define PS(field) static_cast<int>(offsetof(ZuPostscriptInfo, field))
// The entries write into a ZuPostscriptInfo at the given offsets. The strings they leave there
// have to outlive Generate, which still reads them, and are released by Zu_FreeOptions at the end
// of the command.
const Zu_ConfigSpec psSpecs[] = {
    {ZU_CONFIG_STRING, "-colormap", nullptr, nullptr, "", PS(colorVar), 0, nullptr},
    {ZU_CONFIG_STRING, "-colormode", nullptr, nullptr, "", PS(colorMode), 0, nullptr},
    {ZU_CONFIG_STRING, "-file", nullptr, nullptr, "", PS(fileName), 0, nullptr},
    {ZU_CONFIG_STRING, "-channel", nullptr, nullptr, "", PS(channelName), 0, nullptr},
    {ZU_CONFIG_STRING, "-fontmap", nullptr, nullptr, "", PS(fontVar), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-height", nullptr, nullptr, "", PS(height), 0, nullptr},
    {ZU_CONFIG_ANCHOR, "-pageanchor", nullptr, nullptr, "", PS(pageAnchor), 0, nullptr},
    {ZU_CONFIG_STRING, "-pageheight", nullptr, nullptr, "", PS(pageHeightString), 0, nullptr},
    {ZU_CONFIG_STRING, "-pagewidth", nullptr, nullptr, "", PS(pageWidthString), 0, nullptr},
    {ZU_CONFIG_STRING, "-pagex", nullptr, nullptr, "", PS(pageXString), 0, nullptr},
    {ZU_CONFIG_STRING, "-pagey", nullptr, nullptr, "", PS(pageYString), 0, nullptr},
    {ZU_CONFIG_BOOLEAN, "-prolog", nullptr, nullptr, "", PS(prolog), 0, nullptr},
    {ZU_CONFIG_BOOLEAN, "-rotate", nullptr, nullptr, "", PS(rotate), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-width", nullptr, nullptr, "", PS(width), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-x", nullptr, nullptr, "", PS(x), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-y", nullptr, nullptr, "", PS(y), 0, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef PS

// GetPostscriptPoints --
//   A page distance: a finite number, optional blanks, an optional unit
//   (c, i, m, p), then only blanks; in points.
int GetPostscriptPoints(Tcl_Interp *interp, const char *string, double *doublePtr) {
    // strtod leaves end at the start when there is no number, which refuses an empty string. It
    // also accepts "inf" and "nan", hence the test for a finite value.
    char *end;
    double d = strtod(string, &end);
    bool ok = end != string && std::isfinite(d);
    if (ok) {
        while (*end != '\0' && isspace(static_cast<unsigned char>(*end))) end++;
        // "2.54c", "1 i" and "25.4m" each give 72 points, and a bare number or "p" is taken as
        // points already. An unknown letter is not skipped, so the end test below refuses "5x".
        switch (*end) {
        case 'c':
            d *= 72.0 / 2.54;
            end++;
            break;
        case 'i':
            d *= 72.0;
            end++;
            break;
        case 'm':
            d *= 72.0 / 25.4;
            end++;
            break;
        case 'p': end++; break;
        default: break;
        }
        while (*end != '\0' && isspace(static_cast<unsigned char>(*end))) end++;
        // Tested again because the unit can push a huge number out of range: 1e308 inches is no
        // longer finite. The caller's value is written only once this has passed.
        ok = *end == '\0' && std::isfinite(d);
    }
    if (!ok) {
        return ZuError(interp, {"ZU", "CANVAS", "PS", "POINTS"}, "bad distance \"%s\"", string);
    }
    *doublePtr = d;
    return TCL_OK;
}

}  // namespace

// The -colormap and -fontmap arrays, element name to value.
struct ZuPsMaps {
    // Each value carries one reference, taken by ReadArray and dropped in the destructor. A copy
    // of the struct would drop them twice.
    std::unordered_map<std::string, Tcl_Obj *> colors, fonts;
    ~ZuPsMaps() {
        for (auto *m : {&colors, &fonts}) {
            for (auto &entry : *m) Tcl_DecrRefCount(entry.second);
        }
    }
};

namespace {

// Reads every element of the array variable name (in the caller's scope)
// into map. Its traces run here, before anything prints; a variable that
// is missing, not an array or whose reading fails maps nothing.
void ReadArray(Tcl_Interp *interp, const char *name,
               std::unordered_map<std::string, Tcl_Obj *> &map) {
    Tcl_Obj *words[3] = {Tcl_NewStringObj("::array", -1), Tcl_NewStringObj("get", -1),
                         Tcl_NewStringObj(name, -1)};
    for (Tcl_Obj *word : words) Tcl_IncrRefCount(word);
    // Flag 0 evaluates in the current scope, so a local array of the calling procedure is found.
    // The three words are held across the call because the evaluation may run scripts.
    int code = Tcl_EvalObjv(interp, 3, words, 0);
    for (Tcl_Obj *word : words) Tcl_DecrRefCount(word);
    Tcl_Obj **elems;
    int n;
    if (code == TCL_OK &&
        Tcl_ListObjGetElements(nullptr, Tcl_GetObjResult(interp), &n, &elems) == TCL_OK) {
        // Elements alternate between key and value, and the bound leaves out a last key with no
        // value.
        for (int i = 0; i + 1 < n; i += 2) {
            // The bracket creates a null slot for a new key. Should a key come twice, the former
            // value is released and the later one wins.
            Tcl_Obj *&slot = map[Tcl_GetString(elems[i])];
            if (slot != nullptr) Tcl_DecrRefCount(slot);
            slot = elems[i + 1];
            // The list in the result owns the elements, so the reference has to be taken before
            // the result is reset below.
            Tcl_IncrRefCount(slot);
        }
    }
    Tcl_ResetResult(interp);
}

// Returns a borrowed pointer, valid as long as the map; null means the name has no entry.
Tcl_Obj *MapEntry(const std::unordered_map<std::string, Tcl_Obj *> &map, const char *key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// A script run from the page (a channel's driver, a window item's own
// postscript command) destroyed the canvas.
int CanvasGone(Tcl_Interp *interp, ZuCanvas *c) {
    // Returns TCL_OK while the canvas is alive, so callers compare with TCL_OK like for any other
    // step. A null window is the mark of a destroyed canvas.
    if (c->core.zuwin != nullptr) return TCL_OK;
    return ZuError(interp, {"ZU", "WIDGET", "DESTROYED"}, "the widget has been destroyed");
}

// Both bounds are exclusive, so a double that passes can be cast to int without overflow. NaN and
// infinities fail.
bool FitsInt(double d) { return std::isfinite(d) && d > -2147483648.0 && d < 2147483647.0; }

bool Given(const char *s) { return s != nullptr && s[0] != '\0'; }

// Writes the page text so far to the channel and empties it.
int Flush(Tcl_Interp *interp, ZuPostscriptInfo *ps, Tcl_Obj *&page) {
    // Without a channel this does nothing and the page keeps growing until it becomes the result.
    if (ps->chan == nullptr) return TCL_OK;
    int length;
    Tcl_GetStringFromObj(page, &length);
    // Empty text is not written, so no output call happens for it. On failure the page is kept and
    // its owner releases it.
    if (length > 0 && Tcl_WriteObj(ps->chan, page) == -1) {
        return ZuError(interp, {"ZU", "CANVAS", "PS", "WRITE"},
                       "problem writing postscript data to channel: %s", Tcl_PosixError(interp));
    }
    Tcl_DecrRefCount(page);
    // The caller's variable is replaced through the reference, so a pointer to the former page
    // must not be used after this call.
    page = Tcl_NewObj();
    Tcl_IncrRefCount(page);
    return TCL_OK;
}

// Whether an item's box meets the printed area.
bool InArea(const Zu_Item *item, const ZuPostscriptInfo *ps) {
    // The two sides differ: for an area from 0 to 100, an item starting at 100 is out, while one
    // ending exactly at 0 is in.
    return item->x1 < ps->x2 && item->x2 >= ps->x && item->y1 < ps->y2 && item->y2 >= ps->y;
}

std::string FullUserName() {
    struct passwd *pw = getpwuid(getuid());
    // The account's comment field may be absent, empty or start with a comma, and all of these
    // give the fallback.
    if (pw == nullptr || pw->pw_gecos == nullptr || pw->pw_gecos[0] == '\0' ||
        pw->pw_gecos[0] == ',') {
        return "Unknown";
    }
    std::string name = pw->pw_gecos;
    // Keeps the part before the first comma: "Name,Room 5" gives "Name". With no comma, find
    // returns npos and the whole field is used.
    return name.substr(0, name.find(','));
}

// The run itself, once the options are in the record.
int Generate(ZuCanvas *c, Tcl_Interp *interp, ZuPostscriptInfo *ps, Tcl_Obj *preamble) {
    // Reading the arrays can fire traces that run scripts, so the canvas is checked right after
    // and its window is fetched only then.
    if (Given(ps->colorVar)) ReadArray(interp, ps->colorVar, ps->maps->colors);
    if (Given(ps->fontVar)) ReadArray(interp, ps->fontVar, ps->maps->fonts);
    if (CanvasGone(interp, c) != TCL_OK) return TCL_ERROR;
    Zu_Window zuwin = c->core.zuwin;
    // -1 is the value set by ZuCanvPostscriptCmd before parsing and stands for the window's own
    // size.
    if (ps->width == -1) ps->width = Zu_Width(zuwin);
    if (ps->height == -1) ps->height = Zu_Height(zuwin);
    // The area within the range canvas boxes live in, so that the page's
    // offsets cannot overflow.
    constexpr int lim = 1 << 29;
    // Each term is held to 2 to the power of 29 in size, so an origin plus an extent stays within
    // 2 to the power of 30, well inside an int.
    ps->x = std::clamp(ps->x, -lim, lim);
    ps->y = std::clamp(ps->y, -lim, lim);
    ps->width = std::clamp(ps->width, -lim, lim);
    ps->height = std::clamp(ps->height, -lim, lim);
    ps->x2 = ZuCanvAdd(ps->x, ps->width);
    ps->y2 = ZuCanvAdd(ps->y, ps->height);

    if (Given(ps->pageXString) &&
        GetPostscriptPoints(interp, ps->pageXString, &ps->pageX) != TCL_OK) {
        return TCL_ERROR;
    }
    if (Given(ps->pageYString) &&
        GetPostscriptPoints(interp, ps->pageYString, &ps->pageY) != TCL_OK) {
        return TCL_ERROR;
    }
    const char *scaleString = nullptr;
    // The page width takes precedence over the page height. The scale is points per canvas unit:
    // "4i" is 288 points, which for an area 576 wide gives 0.5. An area of width 0 makes the
    // quotient infinite or NaN, and the FitsInt test further down refuses it.
    if (Given(ps->pageWidthString)) {
        scaleString = ps->pageWidthString;
        if (GetPostscriptPoints(interp, scaleString, &ps->scale) != TCL_OK) return TCL_ERROR;
        ps->scale /= ps->width;
    } else if (Given(ps->pageHeightString)) {
        scaleString = ps->pageHeightString;
        if (GetPostscriptPoints(interp, scaleString, &ps->scale) != TCL_OK) return TCL_ERROR;
        ps->scale /= ps->height;
    } else {
        Screen *screen = Zu_Screen(zuwin);
        // With neither given, the screen's physical size decides: 1000 pixels across 254 mm give
        // 0.72 points per pixel.
        ps->scale = (72.0 / 25.4) * WidthMMOfScreen(screen) / WidthOfScreen(screen);
    }

    // Offsets, in canvas units, from the page position to the lower left corner of the area. West
    // anchors keep deltaX at 0; an area 400 wide gives -200 when centred and -400 for an east
    // anchor.
    int deltaX = 0, deltaY = 0;
    switch (ps->pageAnchor) {
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_CENTER:
    case ZU_ANCHOR_S: deltaX = -ps->width / 2; break;
    case ZU_ANCHOR_NE:
    case ZU_ANCHOR_E:
    case ZU_ANCHOR_SE: deltaX = -ps->width; break;
    default: break;
    }
    // PostScript's y axis points up, so a north anchor puts the whole height below the page
    // position, and a south anchor needs no shift.
    switch (ps->pageAnchor) {
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_NE:
    case ZU_ANCHOR_NW: deltaY = -ps->height; break;
    case ZU_ANCHOR_E:
    case ZU_ANCHOR_W:
    case ZU_ANCHOR_CENTER: deltaY = -ps->height / 2; break;
    default: break;
    }

    // The bounding box, computed before anything is written: values that
    // do not fit the page's integers are refused.
    double bb[4];
    double s = ps->scale;
    // Centring a 400 by 200 area at 306, 396 with scale 1 gives deltas of -200 and -100 and the
    // box 106 296 507 497. The extra 1 covers the fraction lost when the upper corner is cut to an
    // integer.
    if (!ps->rotate) {
        bb[0] = ps->pageX + s * deltaX;
        bb[1] = ps->pageY + s * deltaY;
        bb[2] = ps->pageX + s * (ps->width + deltaX) + 1;
        bb[3] = ps->pageY + s * (ps->height + deltaY) + 1;
    } else {
        // A quarter turn maps x, y to -y, x, so height now decides the horizontal extent. The same
        // area gives 206 196 407 597.
        bb[0] = ps->pageX - s * (ps->height + deltaY);
        bb[1] = ps->pageY + s * deltaX;
        bb[2] = ps->pageX - s * deltaY + 1;
        bb[3] = ps->pageY + s * (ps->width + deltaX) + 1;
    }
    // The scale is tested by itself as well, because zero deltas could hide it from some of the
    // corners.
    bool fits = FitsInt(s);
    for (double v : bb) fits = fits && FitsInt(v);
    if (!fits) {
        const char *culprit = scaleString;
        // Names the likeliest source of the bad value: the page width or height if one was given,
        // otherwise the page position.
        if (culprit == nullptr)
            culprit = Given(ps->pageXString) ? ps->pageXString : ps->pageYString;
        if (culprit == nullptr) culprit = "";
        return ZuError(interp, {"ZU", "CANVAS", "PS", "POINTS"}, "bad distance \"%s\"", culprit);
    }

    if (ps->colorMode != nullptr) {
        // Comparing only as many characters as were given accepts abbreviations such as "mono" or
        // "g".
        size_t len = strlen(ps->colorMode);
        if (strncmp(ps->colorMode, "monochrome", len) == 0) {
            ps->colorLevel = 0;
        } else if (strncmp(ps->colorMode, "gray", len) == 0) {
            ps->colorLevel = 1;
        } else if (strncmp(ps->colorMode, "color", len) == 0) {
            ps->colorLevel = 2;
        } else {
            return ZuError(interp, {"ZU", "CANVAS", "PS", "COLORMODE"},
                           "bad color mode \"%s\": must be monochrome, gray, or color",
                           ps->colorMode);
        }
    } else {
        ps->colorLevel = 2;
    }

    // The items in display order, by id: a script run while the page is
    // made (a window item's own postscript command, a channel's driver)
    // may delete items, which are then skipped.
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(c->numItems));
    for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) {
        ids.push_back(item->id);
    }

    // The prepass collects the fonts; its first error silently ends it.
    Zu_Canvas canvas = ZuCanvasHandle(c);
    // While this is 1, Zu_PostscriptColor and Zu_PostscriptPath return at once and
    // Zu_PostscriptFont only records the name. The fonts have to be known early because the header
    // lists them ahead of every item.
    ps->prepass = 1;
    for (int id : ids) {
        Zu_Item *item = ZuCanvIdFind(c, id);
        if (item == nullptr || !InArea(item, ps) || item->typePtr->postscriptProc == nullptr) {
            continue;
        }
        int code = item->typePtr->postscriptProc(interp, canvas, item, 1);
        // Whatever an item left in the result, text or error message, is dropped. An error that
        // matters comes up again in the second pass, where it is reported.
        Tcl_ResetResult(interp);
        if (code != TCL_OK) break;
    }
    ps->prepass = 0;

    Tcl_Obj *page = Tcl_NewObj();
    Tcl_IncrRefCount(page);
    // Holds a reference to the variable, not to the object, since Flush and the item loop both
    // replace the page. Whichever object is current gets released on every return.
    struct PageRef {
        Tcl_Obj *&p;
        ~PageRef() { Tcl_DecrRefCount(p); }
    } pageRef{page};

    if (ps->prolog) {
        // Plain appends take the text as it is, with two percent signs; the formatted ones below
        // write four to get the same two.
        Tcl_AppendToObj(page, "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Zu Canvas Widget\n", -1);
        // A safe interpreter gets no "For" line, so the account's name does not reach the script.
        if (!Tcl_IsSafe(interp)) {
            Tcl_AppendPrintfToObj(page, "%%%%For: %s\n", FullUserName().c_str());
        }
        time_t now = time(nullptr);
        char dateBuf[64];
        const char *date = ctime_r(&now, dateBuf);
        Tcl_AppendPrintfToObj(page, "%%%%Title: Window %s\n", Zu_PathName(zuwin));
        // ctime_r ends its text with a newline, which is why the format has none and the fallback
        // supplies one.
        Tcl_AppendPrintfToObj(page, "%%%%CreationDate: %s", date ? date : "\n");
        Tcl_AppendPrintfToObj(page, "%%%%BoundingBox: %d %d %d %d\n", static_cast<int>(bb[0]),
                              static_cast<int>(bb[1]), static_cast<int>(bb[2]),
                              static_cast<int>(bb[3]));
        Tcl_AppendPrintfToObj(page,
                              "%%%%Pages: 1\n%%%%DocumentData: Clean7Bit\n%%%%Orientation: %s\n",
                              ps->rotate ? "Landscape" : "Portrait");
        Tcl_HashSearch search;
        // The first font carries the full comment keyword and later ones the "%%+" continuation.
        // The prefix is an argument and not a format, so its percent signs are literal.
        const char *prefix = "%%DocumentNeededResources: font ";
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&ps->fontTable, &search); h != nullptr;
             h = Tcl_NextHashEntry(&search)) {
            Tcl_AppendPrintfToObj(page, "%s%s\n", prefix,
                                  static_cast<const char *>(Tcl_GetHashKey(&ps->fontTable, h)));
            prefix = "%%+ font ";
        }
        Tcl_AppendToObj(page, "%%EndComments\n\n", -1);
        Tcl_AppendObjToObj(page, preamble);
        if (Flush(interp, ps, page) != TCL_OK || CanvasGone(interp, c) != TCL_OK) return TCL_ERROR;

        Tcl_AppendPrintfToObj(page, "%%%%BeginSetup\n/CL %d def\n", ps->colorLevel);
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&ps->fontTable, &search); h != nullptr;
             h = Tcl_NextHashEntry(&search)) {
            Tcl_AppendPrintfToObj(page, "%%%%IncludeResource: font %s\n",
                                  static_cast<const char *>(Tcl_GetHashKey(&ps->fontTable, h)));
        }
        Tcl_AppendToObj(page, "%%EndSetup\n\n", -1);
        Tcl_AppendToObj(page, "%%Page: 1 1\nsave\n", -1);
        // The steps build on each other: move to the page position, turn, scale, then shift in
        // canvas units. In another order the shifts would themselves be scaled or turned.
        Tcl_AppendPrintfToObj(page, "%.1f %.1f translate\n", ps->pageX, ps->pageY);
        if (ps->rotate) Tcl_AppendToObj(page, "90 rotate\n", -1);
        Tcl_AppendPrintfToObj(page, "%.4g %.4g scale\n", ps->scale, ps->scale);
        // Only x subtracts the area's origin, because Zu_PostscriptY already counts from the lower
        // edge. With x 50, width 400 and a centre anchor the shift is -250, which puts canvas x 50
        // at -200.
        Tcl_AppendPrintfToObj(page, "%d %d translate\n", deltaX - ps->x, deltaY);
        ZuPostscriptInfo *p = ps;
        Zu_PostscriptInfo h = ZuPsHandle(p);
        Tcl_AppendPrintfToObj(
            page,
            "%d %.15g moveto %d %.15g lineto %d %.15g lineto %d %.15g lineto closepath clip "
            "newpath\n",
            ps->x, Zu_PostscriptY(ps->y, h), ps->x2, Zu_PostscriptY(ps->y, h), ps->x2,
            Zu_PostscriptY(ps->y2, h), ps->x, Zu_PostscriptY(ps->y2, h));
        if (Flush(interp, ps, page) != TCL_OK || CanvasGone(interp, c) != TCL_OK) return TCL_ERROR;
    }

    for (int id : ids) {
        // Looked up afresh by id, since the output of the item before may have run a script that
        // deleted this one.
        Zu_Item *item = ZuCanvIdFind(c, id);
        if (item == nullptr || !InArea(item, ps) || item->typePtr->postscriptProc == nullptr ||
            item->state == ZU_STATE_HIDDEN) {
            continue;
        }
        // The item appends to a result that already holds its "gsave": an
        // item printed into an empty page (a large photo, say) then
        // becomes the page without being copied.
        Tcl_Obj *start = Tcl_NewStringObj("gsave\n", 6);
        Tcl_SetObjResult(interp, start);
        if (item->typePtr->postscriptProc(interp, canvas, item, 0) != TCL_OK) {
            Tcl_AppendObjToErrorInfo(
                interp, Tcl_ObjPrintf("\n    (generating Postscript for item %d)", id));
            return TCL_ERROR;
        }
        // Has to come before the result is used: an item's own script may have destroyed the
        // canvas and still returned normally.
        if (CanvasGone(interp, c) != TCL_OK) return TCL_ERROR;
        Tcl_Obj *text = Tcl_GetObjResult(interp);
        int textLength;
        const char *textBytes = Tcl_GetStringFromObj(text, &textLength);
        // Only the interpreter holds start, so an equal address alone does not prove that it is
        // the same object still holding its first line. The unshared test and the leading bytes
        // settle whether the item's text already begins with "gsave".
        bool kept = text == start && !Tcl_IsShared(text) && textLength >= 6 &&
                    memcmp(textBytes, "gsave\n", 6) == 0;
        int pageLength;
        Tcl_GetStringFromObj(page, &pageLength);
        // Taking the object over needs the page to be empty, as after a flush to a channel or at
        // the first item without a prolog. Our reference is taken first, then the reset drops the
        // interpreter's, which leaves the page unshared and open to appends.
        if (kept && pageLength == 0) {
            Tcl_IncrRefCount(text);
            Tcl_DecrRefCount(page);
            page = text;
            Tcl_ResetResult(interp);
        } else {
            // An item that replaced the result lost the prepared "gsave", so it is written here to
            // pair with the "grestore" below.
            if (!kept) Tcl_AppendToObj(page, "gsave\n", -1);
            Tcl_AppendObjToObj(page, text);
        }
        Tcl_AppendToObj(page, "grestore\n", -1);
        if (Flush(interp, ps, page) != TCL_OK || CanvasGone(interp, c) != TCL_OK) return TCL_ERROR;
    }
    Tcl_ResetResult(interp);

    if (ps->prolog) {
        // "restore" pairs with the "save" written at the start of the page, so both depend on the
        // same prolog option.
        Tcl_AppendToObj(page, "restore showpage\n\n%%Trailer\nend\n%%EOF\n", -1);
        if (Flush(interp, ps, page) != TCL_OK) return TCL_ERROR;
    }
    // With a channel everything has been written already and the result stays empty.
    if (ps->chan == nullptr) Tcl_SetObjResult(interp, page);
    return TCL_OK;
}

// Opens the output named by -file or -channel.
int OpenOutput(Tcl_Interp *interp, ZuPostscriptInfo *ps, bool *openedPtr) {
    *openedPtr = false;
    if (Given(ps->fileName) && Given(ps->channelName)) {
        return ZuError(interp, {"ZU", "CANVAS", "PS", "USAGE"},
                       "can't specify both -file and -channel");
    }
    if (Given(ps->fileName)) {
        // Tested before the name is translated or opened, so a safe interpreter never gets as far
        // as the file system.
        if (Tcl_IsSafe(interp)) {
            return ZuError(interp, {"ZU", "SAFE", "PS_FILE"},
                           "can't specify -file in a safe interpreter");
        }
        Tcl_DString ds;
        const char *name = Tcl_TranslateFileName(interp, ps->fileName, &ds);
        if (name == nullptr) return TCL_ERROR;
        ps->chan = Tcl_OpenFileChannel(interp, name, "w", 0666);
        // The translated name may live in the string buffer, so the buffer is freed only after the
        // file has been opened.
        Tcl_DStringFree(&ds);
        if (ps->chan == nullptr) return TCL_ERROR;
        *openedPtr = true;
        return TCL_OK;
    }
    if (Given(ps->channelName)) {
        int mode;
        // This channel belongs to the script. openedPtr stays false for it, so the command writes
        // to it but does not close it.
        ps->chan = Tcl_GetChannel(interp, ps->channelName, &mode);
        if (ps->chan == nullptr) return TCL_ERROR;
        if (!(mode & TCL_WRITABLE)) {
            ps->chan = nullptr;
            return ZuError(interp, {"ZU", "CANVAS", "PS", "UNWRITABLE"},
                           "channel \"%s\" wasn't opened for writing", ps->channelName);
        }
    }
    return TCL_OK;
}

}  // namespace

// Once the hash table exists, no step returns directly: each runs only if code is still TCL_OK,
// and all paths meet at the cleanup. That matters because info is on the stack and c->psInfo must
// not go on pointing to it.
int ZuCanvPostscriptCmd(ZuCanvas *c, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (Tcl_EvalEx(interp, "::zu::ensure_psenc_is_loaded", -1, TCL_EVAL_GLOBAL) != TCL_OK) {
        return TCL_ERROR;
    }
    Tcl_Obj *preamble = Tcl_GetVar2Ex(interp, "::zu::ps_preamble", nullptr, TCL_LEAVE_ERR_MSG);
    if (preamble == nullptr) return TCL_ERROR;
    // Holds the text itself, so a script that changes the variable during the run does not take it
    // away.
    Tcl_IncrRefCount(preamble);
    Tcl_ResetResult(interp);

    ZuPostscriptInfo info;
    // Zeroing makes every string option null and the channel null, which Given, Flush and
    // OpenOutput read as not given.
    memset(static_cast<void *>(&info), 0, sizeof(info));
    info.x = c->xOrigin;
    info.y = c->yOrigin;
    info.width = info.height = -1;
    // The defaults come to 306 and 396 points. They and the others set here hold unless an option
    // overwrites them.
    info.pageX = 72 * 4.25;
    info.pageY = 72 * 5.5;
    info.scale = 1.0;
    info.pageAnchor = ZU_ANCHOR_CENTER;
    info.colorLevel = 2;
    info.prolog = 1;
    info.zuwin = c->core.zuwin;
    Tcl_InitHashTable(&info.fontTable, TCL_STRING_KEYS);
    ZuPsMaps maps;
    info.maps = &maps;
    // Fonts and read-back use the canvas window even if a script run from
    // the page destroys it.
    ZuPreserved keepWindow(c->core.zuwin);

    // A window item that is a canvas prints while its canvas prints.
    void *outer = c->psInfo;
    // The former value is saved and put back at the end, so a nested run on the same canvas
    // returns the outer run's state.
    c->psInfo = &info;
    bool opened = false;
    // The first two words are the widget and the subcommand, so options start at the third.
    int code =
        Zu_ConfigureWidget(interp, c->core.zuwin, psSpecs, objc - 2, objv + 2,
                           reinterpret_cast<char *>(&info), ZU_CONFIG_ARGV_ONLY | ZU_CONFIG_OBJS);
    if (code == TCL_OK) code = OpenOutput(interp, &info, &opened);
    if (code == TCL_OK) code = Generate(c, interp, &info, preamble);
    if (opened) {
        // The file closes on every path; its close error counts only
        // when all else went well.
        Tcl_InterpState state = code == TCL_OK ? nullptr : Tcl_SaveInterpState(interp, code);
        int closed = Tcl_Close(code == TCL_OK ? interp : nullptr, info.chan);
        if (state != nullptr) {
            Tcl_RestoreInterpState(interp, state);
        } else if (closed != TCL_OK) {
            code = TCL_ERROR;
        }
    }
    Zu_FreeOptions(psSpecs, reinterpret_cast<char *>(&info), c->core.display, 0);
    Tcl_DeleteHashTable(&info.fontTable);
    c->psInfo = outer;
    Tcl_DecrRefCount(preamble);
    return code;
}

// ------------------------------------------------------------------
// Appending to the result.
// ------------------------------------------------------------------

Tcl_Obj *ZuPsResult(Tcl_Interp *interp) {
    Tcl_Obj *r = Tcl_GetObjResult(interp);
    // Tcl does not allow appending to a shared object, so a shared result is replaced by a private
    // copy. Callers should use the returned pointer, not one fetched earlier.
    if (Tcl_IsShared(r)) {
        r = Tcl_DuplicateObj(r);
        Tcl_SetObjResult(interp, r);
    }
    return r;
}

void ZuPsAppendObj(Tcl_Interp *interp, Tcl_Obj *obj) {
    Tcl_AppendObjToObj(ZuPsResult(interp), obj);
}

void ZuPsAppend(Tcl_Interp *interp, const char *text) {
    Tcl_AppendToObj(ZuPsResult(interp), text, -1);
}

void ZuPsPrintf(Tcl_Interp *interp, const char *format, ...) {
    char small[256];
    va_list ap;
    va_start(ap, format);
    // Returns the length the full text needs, even when it was cut. 255 characters still fit
    // beside the terminator; from 256 on the text is formatted again into a buffer of the exact
    // size.
    int n = vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        Tcl_AppendToObj(ZuPsResult(interp), small, n);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it has to be started again.
    va_start(ap, format);
    vsnprintf(big.data(), big.size(), format, ap);
    va_end(ap);
    Tcl_AppendToObj(ZuPsResult(interp), big.data(), n);
}

// ------------------------------------------------------------------
// Helpers for item kinds.
// ------------------------------------------------------------------

extern "C" int Zu_PostscriptColor(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, XColor *colorPtr) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    if (ps->prepass) return TCL_OK;
    Tcl_Obj *cmd = nullptr;
    // A colour map entry is copied into the page as PostScript, in place of the computed colour
    // and without any check of its contents.
    if (!ps->maps->colors.empty()) cmd = MapEntry(ps->maps->colors, Zu_NameOfColor(colorPtr));
    if (cmd != nullptr) {
        ZuPsAppendObj(interp, cmd);
        ZuPsAppend(interp, "\n");
        return TCL_OK;
    }
    // X channels have 16 bits and only the upper 8 are used: 65535 becomes 255 and prints 1.000,
    // while 32768 becomes 128 and prints 0.502.
    ZuPsPrintf(interp, "%.3f %.3f %.3f setrgbcolor AdjustColor\n",
               static_cast<double>(colorPtr->red >> 8) / 255.0,
               static_cast<double>(colorPtr->green >> 8) / 255.0,
               static_cast<double>(colorPtr->blue >> 8) / 255.0);
    return TCL_OK;
}

extern "C" int Zu_PostscriptFont(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, Zu_Font font) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    std::string name;
    int points;
    Tcl_Obj *entry = nullptr;
    if (!ps->maps->fonts.empty()) entry = MapEntry(ps->maps->fonts, Zu_NameOfFont(font));
    if (entry != nullptr) {
        Tcl_Obj **elems;
        int n;
        double size;
        const char *fontName = nullptr;
        // An entry has to be a list of a name and a size. Each test runs only if the ones before
        // it passed, so size is read only after it has been set.
        bool ok = Tcl_ListObjGetElements(nullptr, entry, &n, &elems) == TCL_OK && n == 2;
        if (ok) {
            fontName = Tcl_GetString(elems[0]);
            // The name is written as one PostScript token after a slash, so blanks in it would
            // break the page. The upper limit on the size keeps the cast to int in range, and the
            // cast drops fractions: 12.7 becomes 12.
            ok = fontName[0] != '\0' && strpbrk(fontName, " \t\n\r\f\v") == nullptr &&
                 Tcl_GetDoubleFromObj(nullptr, elems[1], &size) == TCL_OK && size > 0 && size < 1e9;
        }
        if (!ok) {
            return ZuError(interp, {"ZU", "CANVAS", "PS", "FONTMAP"},
                           "bad font map entry for \"%s\": \"%s\"", Zu_NameOfFont(font),
                           Tcl_GetString(entry));
        }
        name = fontName;
        points = static_cast<int>(size);
    } else {
        Tcl_DString ds;
        Tcl_DStringInit(&ds);
        points = Zu_PostscriptFontName(font, &ds);
        name.assign(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
        Tcl_DStringFree(&ds);
        points = ZuFontGetPoints(ps->zuwin, points);
    }
    int isNew;
    // Adding a name that is already there changes nothing, so the table holds each font once
    // however many items use it. Only names recorded in the prepass make it into the header.
    Tcl_CreateHashEntry(&ps->fontTable, name.c_str(), &isNew);
    if (ps->prepass) return TCL_OK;
    // Fonts other than Symbol, compared without regard to case, are passed through ISOEncode
    // before they are set.
    ZuPsPrintf(interp, "/%s findfont %d scalefont%s setfont\n", name.c_str(), points,
               strcasecmp(name.c_str(), "Symbol") == 0 ? "" : " ISOEncode");
    return TCL_OK;
}

extern "C" double Zu_PostscriptY(double y, Zu_PostscriptInfo psInfo) {
    // Flips the axis: canvas y grows downwards and PostScript y upwards. With a lower edge of 300,
    // y 40 becomes 260. Generate has to set y2 before any item prints.
    return ZuPsInfoOf(psInfo)->y2 - y;
}

extern "C" void Zu_PostscriptPath(Tcl_Interp *interp, Zu_PostscriptInfo psInfo, double *coordPtr,
                                  int numPoints) {
    ZuPostscriptInfo *ps = ZuPsInfoOf(psInfo);
    // Nothing is written for an empty path, whose first point could not be read.
    if (ps->prepass || numPoints <= 0) return;
    // The pointer can be kept through the loop because nothing in it replaces the result. The path
    // is left open and unpainted; filling or stroking is up to the caller.
    Tcl_Obj *r = ZuPsResult(interp);
    Tcl_AppendPrintfToObj(r, "%.15g %.15g moveto\n", coordPtr[0],
                          Zu_PostscriptY(coordPtr[1], psInfo));
    for (int i = 1; i < numPoints; i++) {
        Tcl_AppendPrintfToObj(r, "%.15g %.15g lineto\n", coordPtr[2 * i],
                              Zu_PostscriptY(coordPtr[2 * i + 1], psInfo));
    }
}

// The canvas wrappers ---------------------------------------------------------

namespace {
// Valid only while a run has set psInfo on the canvas.
Zu_PostscriptInfo Info(Zu_Canvas canvas) {
    return ZuPsHandle(static_cast<ZuPostscriptInfo *>(ZuCanvasOf(canvas)->psInfo));
}
}  // namespace

extern "C" int Zu_CanvasPsColor(Tcl_Interp *interp, Zu_Canvas canvas, XColor *colorPtr) {
    return Zu_PostscriptColor(interp, Info(canvas), colorPtr);
}

extern "C" int Zu_CanvasPsFont(Tcl_Interp *interp, Zu_Canvas canvas, Zu_Font font) {
    return Zu_PostscriptFont(interp, Info(canvas), font);
}

extern "C" int Zu_CanvasPsBitmap(Tcl_Interp *interp, Zu_Canvas canvas, Pixmap bitmap, int x, int y,
                                 int width, int height) {
    return Zu_PostscriptBitmap(interp, Zu_CanvasZuwin(canvas), Info(canvas), bitmap, x, y, width,
                               height);
}

extern "C" int Zu_CanvasPsStipple(Tcl_Interp *interp, Zu_Canvas canvas, Pixmap bitmap) {
    return Zu_PostscriptStipple(interp, Zu_CanvasZuwin(canvas), Info(canvas), bitmap);
}

extern "C" double Zu_CanvasPsY(Zu_Canvas canvas, double y) {
    return Zu_PostscriptY(y, Info(canvas));
}

extern "C" void Zu_CanvasPsPath(Tcl_Interp *interp, Zu_Canvas canvas, double *coordPtr,
                                int numPoints) {
    Zu_PostscriptPath(interp, Info(canvas), coordPtr, numPoints);
}

// Expects the path to be in the page already and only adds the colour and the paint step. evenOdd
// selects the matching operator for both the plain fill and the clip.
int ZuCanvPsFill(Tcl_Interp *interp, Zu_Canvas canvas, XColor *color, Pixmap stipple,
                 bool evenOdd) {
    if (Zu_CanvasPsColor(interp, canvas, color) != TCL_OK) return TCL_ERROR;
    if (stipple == None) {
        ZuPsAppend(interp, evenOdd ? "eofill\n" : "fill\n");
        return TCL_OK;
    }
    // The stipple's clip ends with the fill, so that what follows (an
    // outline, the next arrowhead) is drawn whole.
    ZuPsAppend(interp, evenOdd ? "gsave eoclip " : "gsave clip ");
    if (Zu_CanvasPsStipple(interp, canvas, stipple) != TCL_OK) return TCL_ERROR;
    // "grestore" ends the clip but also brings the saved path back, so "newpath" has to discard
    // it.
    ZuPsAppend(interp, "grestore newpath\n");
    return TCL_OK;
}

extern "C" int Zu_CanvasPsOutline(Zu_Canvas canvas, Zu_Item *item, Zu_Outline *outline) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    Tcl_Interp *interp = c->core.interp;
    double width = ZuOutlineWidth(c, item, outline);
    // The dash variants are passed as null when their number is 0, so a state without a dash of
    // its own is seen as unset and not as a solid line.
    const Zu_Dash *dash = ZuByState(
        c, item, &outline->dash, outline->activeDash.number ? &outline->activeDash : nullptr,
        outline->disabledDash.number ? &outline->disabledDash : nullptr);
    XColor *color =
        ZuByState(c, item, outline->color, outline->activeColor, outline->disabledColor);
    Pixmap stipple =
        ZuByState(c, item, outline->stipple, outline->activeStipple, outline->disabledStipple);
    // No colour means no outline, which is a success and writes nothing.
    if (color == nullptr) return TCL_OK;
    ZuPsPrintf(interp, "%.15g setlinewidth\n", width);
    // The dash pattern in canvas units: numbers as given, a character
    // pattern as the screen draws it for this width.
    int n = dash->number;
    // The size of number tells where the pattern lives, in the inline array or behind the pointer;
    // its sign tells the kind, positive for lengths and negative for characters.
    const char *pattern = (std::abs(n) > static_cast<int>(sizeof(dash->pattern.array)))
                              ? dash->pattern.pt
                              : dash->pattern.array;
    if (n > 0) {
        std::string s = "[";
        for (int i = 0; i < n; i++) {
            if (i) s += ' ';
            // Going through unsigned char keeps lengths above 127 positive. Lengths 4 and 2 with
            // offset 0 give "[4 2] 0 setdash".
            s += std::to_string(static_cast<unsigned char>(pattern[i]));
        }
        ZuPsPrintf(interp, "%s] %d setdash\n", s.c_str(), outline->offset);
    } else if (n < 0) {
        // Leaves room for two lengths per pattern character plus two more, so a single character
        // gets 4 bytes.
        std::vector<char> out(static_cast<size_t>(-2 * n + 2));
        int count = ZuDashConvert(out.data(), pattern, -n, width);
        std::string s = "[";
        for (int i = 0; i < count; i++) {
            if (i) s += ' ';
            s += std::to_string(static_cast<unsigned char>(out[static_cast<size_t>(i)]));
        }
        ZuPsPrintf(interp, "%s] %d setdash\n", s.c_str(), outline->offset);
    } else {
        // A solid line still writes an empty pattern, which clears a dash set earlier within the
        // same item.
        ZuPsAppend(interp, "[] 0 setdash\n");
    }
    if (Zu_CanvasPsColor(interp, canvas, color) != TCL_OK) return TCL_ERROR;
    if (stipple != None) {
        // A stippled outline turns the stroke into a clip and paints the stipple through it. The
        // surrounding gsave and grestore keep that clip from affecting what the item draws next.
        ZuPsAppend(interp, "gsave StrokeClip ");
        if (Zu_CanvasPsStipple(interp, canvas, stipple) != TCL_OK) return TCL_ERROR;
        ZuPsAppend(interp, "grestore newpath\n");
    } else {
        ZuPsAppend(interp, "stroke\n");
    }
    return TCL_OK;
}
