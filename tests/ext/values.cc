// values.cc -- test commands for distances, colours, 3-D borders and GCs:
// parse values through the public calls, and draw borders into a pixmap
// whose pixels come back as a picture of letters.

#include "zutest.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Exposes the toolkit's value, colour, border and GC calls as Tcl commands, so that a script can
// compare what they return. Init binds the commands through one table, and those that need a
// window work on the main window. A command that takes a colour, border or drawable first copies
// what it reports into Tcl values and then releases it, since such resources are shared and
// outlive the command. Two things last between commands: drawTarget, which steers Draw3DCmd, and
// the millimetre width that ScreenSizeCmd writes into the Screen.
Zu_Window MainWin(Tcl_Interp *interp) { return Zu_MainWindow(interp); }

// zutest::valuePixels value -- Zu_GetPixelsFromObj for ".".
int PixelsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "value");
        return TCL_ERROR;
    }
    int i;
    if (Zu_GetPixelsFromObj(interp, MainWin(interp), objv[1], &i) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(i));
    return TCL_OK;
}

// zutest::valueDoublePixels value
int DoublePixelsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "value");
        return TCL_ERROR;
    }
    double d;
    if (Zu_GetDoublePixelsFromObj(interp, MainWin(interp), objv[1], &d) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(d));
    return TCL_OK;
}

// zutest::valueGetPixels string -- the string form.
int GetPixelsCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "string");
        return TCL_ERROR;
    }
    int i;
    // Only the characters are passed on, so whatever else the value object holds plays no part,
    // unlike in PixelsCmd.
    if (Zu_GetPixels(interp, MainWin(interp), Tcl_GetString(objv[1]), &i) != TCL_OK)
        return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(i));
    return TCL_OK;
}

// zutest::valueMM value ?string? -- Zu_GetMMFromObj, or Zu_GetScreenMM.
int MMCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2 && objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "value ?string?");
        return TCL_ERROR;
    }
    double d;
    // The optional word is a switch whose text is not read: its presence alone selects the string
    // call.
    int code = objc == 2 ? Zu_GetMMFromObj(interp, MainWin(interp), objv[1], &d)
                         : Zu_GetScreenMM(interp, MainWin(interp), Tcl_GetString(objv[1]), &d);
    if (code != TCL_OK) return TCL_ERROR;
    char buf[64];
    // Three fixed decimals keep tiny floating-point differences out of the result: 25.4 comes back
    // as 25.400.
    snprintf(buf, sizeof buf, "%.3f", d);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
    return TCL_OK;
}

// zutest::valueScreenSize ?widthMM? -- the main screen's width in pixels and
// millimetres; with an argument, first rewrites the millimetres (as a
// scaling change does).
int ScreenSizeCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Screen *screen = Zu_Screen(MainWin(interp));
    if (objc == 2) {
        int mm;
        if (Tcl_GetIntFromObj(interp, objv[1], &mm) != TCL_OK) return TCL_ERROR;
        // This writes into the Screen structure that Xlib keeps for the whole connection. Every
        // later reader of mwidth in the process sees the new figure until it is written again, and
        // the width in pixels stays as it was.
        screen->mwidth = mm;
    }
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(screen->width));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(screen->mwidth));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// Channels go out in decimal at their full 16 bits, so white reads 65535 65535 65535; that text
// needs 18 of the 32 bytes. The new value has no reference yet, so the caller must hand it to an
// owner such as a list.
Tcl_Obj *RGB(const XColor &c) {
    char buf[32];
    snprintf(buf, sizeof buf, "%d %d %d", c.red, c.green, c.blue);
    return Tcl_NewStringObj(buf, -1);
}

// zutest::valueColor name -- allocates the colour through a value, returns
// {red green blue} {name} and frees it again.
int ColorCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "name");
        return TCL_ERROR;
    }
    Zu_Window w = MainWin(interp);
    // The colour is allocated through a private copy, so what the call stores in the value does
    // not reach the caller's argument. The reference taken next has to be dropped on each way out.
    Tcl_Obj *value = Tcl_DuplicateObj(objv[1]);
    Tcl_IncrRefCount(value);
    XColor *c = Zu_AllocColorFromObj(interp, w, value);
    if (c == nullptr) {
        Tcl_DecrRefCount(value);
        return TCL_ERROR;
    }
    // The same colour is asked for again by name while the first hold is in place. The third
    // element of the result tells whether both requests gave the same XColor; a null answer counts
    // as different and is not released.
    XColor *again = Zu_GetColor(interp, w, Tcl_GetString(value));
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, RGB(*c));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(Zu_NameOfColor(c), -1));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(again == c));
    if (again) Zu_FreeColor(again);
    // There were two requests, so there are two releases. They come after the list is built,
    // because RGB and Zu_NameOfColor read the XColor, and before the value is dropped, because
    // this call needs it.
    Zu_FreeColorFromObj(w, value);
    Tcl_DecrRefCount(value);
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::valueColorByValue red green blue -- the name of a colour by value.
int ColorByValueCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 1, objv, "red green blue");
        return TCL_ERROR;
    }
    int v[3];
    for (int i = 0; i < 3; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i + 1], &v[i]) != TCL_OK) return TCL_ERROR;
    }
    XColor want;
    // The casts keep the low 16 bits, so 65535 stays as it is while 65536 becomes 0 and -1 becomes
    // 65535.
    want.red = static_cast<unsigned short>(v[0]);
    want.green = static_cast<unsigned short>(v[1]);
    want.blue = static_cast<unsigned short>(v[2]);
    XColor *c = Zu_GetColorByValue(MainWin(interp), &want);
    if (c == nullptr) return TCL_ERROR;
    // The name is copied into the result before the colour is released.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_NameOfColor(c), -1));
    Zu_FreeColor(c);
    return TCL_OK;
}

// A GC knows its foreground only as a pixel number. Xlib answers for that from its own copy of the
// GC, and the server then turns the number into RGB. The colormap must be the one the pixel was
// allocated in, or the same number would name another colour.
XColor ForegroundOf(Display *display, Colormap cmap, GC gc) {
    XGCValues v;
    XGetGCValues(display, gc, GCForeground, &v);
    XColor c;
    c.pixel = v.foreground;
    XQueryColor(display, cmap, &c);
    return c;
}

// zutest::valueBorder color -- {bg light dark} as RGB triples, through a value.
int BorderCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "color");
        return TCL_ERROR;
    }
    Zu_Window w = MainWin(interp);
    Tcl_Obj *value = Tcl_DuplicateObj(objv[1]);
    Tcl_IncrRefCount(value);
    Zu_3DBorder b = Zu_Alloc3DBorderFromObj(interp, w, value);
    if (b == nullptr) {
        Tcl_DecrRefCount(value);
        return TCL_ERROR;
    }
    Display *d = Zu_Display(w);
    Colormap cm = Zu_Colormap(w);
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    // The background is at hand as an XColor, while the light and dark shades are reached through
    // their GCs and looked up by ForegroundOf. The name follows as a fourth element.
    Tcl_ListObjAppendElement(nullptr, r, RGB(*Zu_3DBorderColor(b)));
    Tcl_ListObjAppendElement(nullptr, r,
                             RGB(ForegroundOf(d, cm, Zu_3DBorderGC(w, b, ZU_3D_LIGHT_GC))));
    Tcl_ListObjAppendElement(nullptr, r,
                             RGB(ForegroundOf(d, cm, Zu_3DBorderGC(w, b, ZU_3D_DARK_GC))));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(Zu_NameOf3DBorder(b), -1));
    // The list holds only copies by now, so the border can go; the value must still be alive for
    // this call.
    Zu_Free3DBorderFromObj(w, value);
    Tcl_DecrRefCount(value);
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::valueRevalidate color -- a colour and a border value keep
// their resource while held, and find a new one after every holder let go.
// Returns {sameWhileHeld colourAfterRelease borderAfterRelease}.
int RevalidateCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "color");
        return TCL_ERROR;
    }
    Zu_Window w = MainWin(interp);
    Tcl_Obj *value = Tcl_DuplicateObj(objv[1]);
    Tcl_IncrRefCount(value);
    XColor *a = Zu_AllocColorFromObj(interp, w, value);
    if (a == nullptr) {
        Tcl_DecrRefCount(value);
        return TCL_ERROR;
    }
    XColor *b = Zu_AllocColorFromObj(interp, w, value);
    Tcl_Obj *copy = Tcl_DuplicateObj(value);  // shares the cached colour
    Tcl_IncrRefCount(copy);
    // The lookup through copy takes no hold of its own: only the two allocations through value are
    // released below.
    bool same = a == b && Zu_GetColorFromObj(w, copy) == a;
    Zu_FreeColor(a);
    Zu_FreeColor(b);  // released while both values still point at it
    // Both holds were given up by pointer, without the values taking part, so copy still carries
    // what it cached earlier. This allocation has to notice that and obtain a colour afresh, which
    // is why it gets a release of its own further down.
    XColor *c = Zu_AllocColorFromObj(interp, w, copy);
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(same));
    Tcl_ListObjAppendElement(nullptr, r, c ? RGB(*c) : Tcl_NewStringObj("none", -1));
    if (c) Zu_FreeColorFromObj(w, copy);
    Tcl_DecrRefCount(copy);
    Tcl_DecrRefCount(value);

    // The border half starts from a new duplicate, so that nothing cached during the colour half
    // can influence it.
    value = Tcl_DuplicateObj(objv[1]);
    Tcl_IncrRefCount(value);
    Zu_3DBorder b1 = Zu_Alloc3DBorderFromObj(interp, w, value);
    Zu_3DBorderGC(w, b1, ZU_3D_DARK_GC);
    Zu_Free3DBorder(b1);
    // The earlier border was released by its handle, not through the value, so the value comes
    // here still carrying its old cached form.
    Zu_3DBorder b2 = Zu_Alloc3DBorderFromObj(interp, w, value);
    Tcl_ListObjAppendElement(nullptr, r,
                             b2 ? RGB(*Zu_3DBorderColor(b2)) : Tcl_NewStringObj("none", -1));
    if (b2) Zu_Free3DBorderFromObj(w, value);
    Tcl_DecrRefCount(value);
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::valueFillColormap count -- holds count distinct colours by value
// at once (more than a small colormap has cells), then a border; returns
// {colours-obtained exact-matches border-fill-style} and releases all.
// The fill style is "stippled" when the border had to use stipples.
int FillColormapCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int count;
    // A bad number, a negative one or one above 4096 gets the usage message, which replaces the
    // integer parser's own. Zero is accepted and tests the border alone.
    if (objc != 2 || Tcl_GetIntFromObj(interp, objv[1], &count) != TCL_OK || count < 0 ||
        count > 4096) {
        Tcl_WrongNumArgs(interp, 1, objv, "count");
        return TCL_ERROR;
    }
    Zu_Window w = MainWin(interp);
    std::vector<XColor *> held;
    int exact = 0;
    for (int i = 0; i < count; i++) {
        XColor want;
        // The index is read as three base-8 digits, one per channel, each scaled by 9362 so that
        // the top digit 7 gives 65534 and still fits 16 bits. For i = 75 the digits are 3, 1 and
        // 1, giving red 28086, green 9362 and blue 9362. The 512 combinations start over at i =
        // 512.
        want.red = static_cast<unsigned short>((i % 8) * 9362);
        want.green = static_cast<unsigned short>(((i / 8) % 8) * 9362);
        want.blue = static_cast<unsigned short>(((i / 64) % 8) * 9362);
        XColor *c = Zu_GetColorByValue(w, &want);
        // A refused colour is skipped without ending the run, so the first number of the result
        // can be lower than count.
        if (c == nullptr) continue;
        // Each colour stays held until the border has been tested; releasing it here would free
        // its cell again and the colormap would not fill up.
        held.push_back(c);
        XColor actual;
        actual.pixel = c->pixel;
        // The server is asked what the cell really shows, since the colour obtained may be only a
        // near match.
        XQueryColor(Zu_Display(w), Zu_Colormap(w), &actual);
        // Only the high bytes are compared, because a display with 8 bits per channel can't keep
        // the low ones. A wanted 9362 is 0x2492 and may come back as 0x2424; both have the high
        // byte 0x24, so it counts as exact.
        if (actual.red >> 8 == want.red >> 8 && actual.green >> 8 == want.green >> 8 &&
            actual.blue >> 8 == want.blue >> 8) {
            exact++;
        }
    }
    const char *fill = "none";
    // The border is requested while the colours still occupy their cells. If there is none, fill
    // stays "none" and the command still succeeds.
    if (Zu_3DBorder b = Zu_Get3DBorder(interp, w, "#8080a0")) {
        XGCValues v;
        XGetGCValues(Zu_Display(w), Zu_3DBorderGC(w, b, ZU_3D_DARK_GC), GCFillStyle, &v);
        fill = v.fill_style == FillSolid ? "solid" : "stippled";
        Zu_Free3DBorder(b);
    }
    for (XColor *c : held) Zu_FreeColor(c);
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(static_cast<int>(held.size())));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(exact));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(fill, -1));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// The choice lasts from one command to the next. Draw3DCmd compares it with "window" alone, so any
// other word means the pixmap.
std::string drawTarget = "pixmap";

// zutest::valueDrawTarget pixmap|window -- where valueDraw3D draws.
int DrawTargetCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc == 2) drawTarget = Tcl_GetString(objv[1]);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(drawTarget.c_str(), -1));
    return TCL_OK;
}

// zutest::valueDraw3D color width height script-words... -- fills a pixmap with
// white, runs one drawing request given as words:
//   rect x y w h bw relief fill(0|1)
//   poly bw relief fill(0|1) x1 y1 x2 y2 ...
//   focus thickness
//   colorgc
// and returns the pixmap as rows of letters: B background, L light, D
// dark, K black, W white, ? anything else.
int Draw3DCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 5) {
        Tcl_WrongNumArgs(interp, 1, objv, "color width height kind ?arg ...?");
        return TCL_ERROR;
    }
    Zu_Window w = MainWin(interp);
    int width, height;
    if (Tcl_GetIntFromObj(interp, objv[2], &width) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], &height) != TCL_OK) {
        return TCL_ERROR;
    }
    // This is checked before anything is allocated. X rejects drawables with a zero side, and the
    // upper limit keeps the picture to 40000 letters.
    if (width < 1 || height < 1 || width > 200 || height > 200) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("size out of range", -1));
        return TCL_ERROR;
    }
    // Numbers are collected in order and a relief name is set aside wherever it stands. "rect 2 2
    // 20 10 3 raised 1" leaves 2 2 20 10 3 1 in nums, so the fill flag is nums[5] although it was
    // the seventh word after the kind.
    std::vector<int> nums;
    const char *kind = Tcl_GetString(objv[4]);
    int relief = ZU_RELIEF_FLAT;
    for (int i = 5; i < objc; i++) {
        int v;
        // The null interpreter keeps a failed integer parse silent; if the word is no relief
        // either, the message is the one from Zu_GetRelief.
        if (Tcl_GetIntFromObj(nullptr, objv[i], &v) == TCL_OK) {
            nums.push_back(v);
        } else if (Zu_GetRelief(interp, Tcl_GetString(objv[i]), &v) == TCL_OK) {
            relief = v;
        } else {
            return TCL_ERROR;
        }
    }
    // Nothing needs releasing before this point. Once the border is held, errors are recorded in
    // code and control runs on to the cleanup at the end.
    Zu_3DBorder b = Zu_Get3DBorder(interp, w, Tcl_GetString(objv[1]));
    if (b == nullptr) return TCL_ERROR;
    Display *d = Zu_Display(w);
    Screen *s = Zu_Screen(w);
    // The drawing target: a pixmap, or with drawTarget "window" a mapped
    // window of the root (without a window manager it is viewable at once).
    Drawable pm;
    // This also selects the matching cleanup at the end, since a window and a pixmap are freed by
    // different calls.
    bool inWindow = drawTarget == "window";
    if (inWindow) {
        XSetWindowAttributes atts;
        atts.override_redirect = True;
        atts.background_pixel = WhitePixelOfScreen(s);
        pm = XCreateWindow(d, RootWindowOfScreen(s), 10, 10, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 0, Zu_Depth(w), InputOutput, Zu_Visual(w),
                           CWOverrideRedirect | CWBackPixel, &atts);
        XMapRaised(d, pm);
        // The server must have mapped the window before the drawing starts: output to an unmapped
        // window is lost, and XGetImage fails on one that is not viewable.
        XSync(d, False);
    } else {
        pm = Zu_GetPixmap(d, RootWindowOfScreen(s), width, height, Zu_Depth(w));
    }
    XGCValues v;
    v.foreground = WhitePixelOfScreen(s);
    GC white = Zu_GetGC(w, GCForeground, &v);
    // A new pixmap has undefined contents, so it is painted first; pixels the request leaves alone
    // then read as white.
    XFillRectangle(d, pm, white, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    int code = TCL_OK;
    // Reports missing numbers through code instead of returning from the command, so the border,
    // GC and drawable are still released.
    auto need = [&](size_t n) {
        if (nums.size() >= n) return true;
        Tcl_SetObjResult(interp, Tcl_NewStringObj("too few arguments", -1));
        code = TCL_ERROR;
        return false;
    };
    if (strcmp(kind, "rect") == 0) {
        // The six numbers are x, y, width, height, border width and the fill flag, which picks
        // between the filling and the outlining call.
        if (need(6)) {
            (nums[5] ? Zu_Fill3DRectangle : Zu_Draw3DRectangle)(w, pm, b, nums[0], nums[1], nums[2],
                                                                nums[3], nums[4], relief);
        }
    } else if (strcmp(kind, "poly") == 0) {
        if (need(2)) {
            std::vector<XPoint> pts;
            // Points start after the border width and the fill flag, and a last number without a
            // partner is dropped. With nums 2 1 5 5 30 5 7 the points are (5,5) and (30,5); at i =
            // 6 the test 7 < 7 ends the loop.
            for (size_t i = 2; i + 1 < nums.size(); i += 2) {
                pts.push_back({static_cast<short>(nums[i]), static_cast<short>(nums[i + 1])});
            }
            (nums[1] ? Zu_Fill3DPolygon : Zu_Draw3DPolygon)(
                w, pm, b, pts.data(), static_cast<int>(pts.size()), nums[0], relief);
        }
    } else if (strcmp(kind, "focus") == 0) {
        // A ring of the given thickness around a window of the pixmap's size.
        if (need(1)) {
            // This temporary window only lends its size to the highlight call; the ring itself is
            // drawn into pm.
            Zu_Window ring = Zu_CreateAnonymousWindow(interp, w, nullptr);
            if (ring == nullptr) {
                code = TCL_ERROR;
            } else {
                Zu_ResizeWindow(ring, width, height);
                Zu_DrawFocusHighlight(ring, Zu_3DBorderGC(w, b, ZU_3D_FLAT_GC), nums[0], pm);
                Zu_DestroyWindow(ring);
            }
        }
    } else if (strcmp(kind, "colorgc") == 0) {
        // Fills the pixmap with the GC of the border's colour.
        XColor *c = Zu_3DBorderColor(b);
        GC gc = Zu_GCForColor(c, pm);
        // Asking twice for the same colour and drawable must give the same GC; a second one is
        // reported as an error instead of being drawn with.
        if (gc != Zu_GCForColor(c, pm)) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("Zu_GCForColor made a second GC", -1));
            code = TCL_ERROR;
        } else {
            XFillRectangle(d, pm, gc, 0, 0, static_cast<unsigned>(width),
                           static_cast<unsigned>(height));
        }
    } else {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown kind", -1));
        code = TCL_ERROR;
    }
    // The picture is read only after a successful request, and before the border and the drawable
    // are released, as both are still needed here.
    if (code == TCL_OK) {
        unsigned long bg = Zu_3DBorderColor(b)->pixel;
        unsigned long light = 0, dark = 0;
        XGCValues gv;
        // The letters are decided by comparing pixel numbers, so the two shades are fetched as the
        // foregrounds of their GCs.
        XGetGCValues(d, Zu_3DBorderGC(w, b, ZU_3D_LIGHT_GC), GCForeground, &gv);
        light = gv.foreground;
        XGetGCValues(d, Zu_3DBorderGC(w, b, ZU_3D_DARK_GC), GCForeground, &gv);
        dark = gv.foreground;
        XSync(d, False);
        XImage *img = XGetImage(d, pm, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::string out;
        for (int y = 0; y < height; y++) {
            // Rows are separated by newlines, with none after the last, so splitting the result
            // gives exactly height rows.
            if (y) out += '\n';
            for (int x = 0; x < width; x++) {
                unsigned long p = XGetPixel(img, x, y);
                // The first match wins when colours coincide. With a white border colour the
                // untouched area comes out as B, not W, so tests that tell them apart need
                // distinct colours.
                out += p == bg                      ? 'B'
                       : p == light                 ? 'L'
                       : p == dark                  ? 'D'
                       : p == BlackPixelOfScreen(s) ? 'K'
                       : p == WhitePixelOfScreen(s) ? 'W'
                                                    : '?';
            }
        }
        XDestroyImage(img);
        Tcl_SetObjResult(interp, Tcl_NewStringObj(out.c_str(), -1));
    }
    Zu_FreeGC(d, white);
    if (inWindow) {
        XDestroyWindow(d, pm);
    } else {
        Zu_FreePixmap(d, pm);
    }
    Zu_Free3DBorder(b);
    return code;
}

// zutest::valueGCShare -- GCs asked with equal values are one GC, different
// values give different GCs; returns {same different}.
int GCShareCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window w = MainWin(interp);
    XGCValues v;
    // Nothing is drawn with these GCs, so the pixel numbers 3 and 4 serve only as values that
    // differ.
    v.foreground = 3;
    v.line_width = 2;
    GC a = Zu_GetGC(w, GCForeground | GCLineWidth, &v);
    GC b = Zu_GetGC(w, GCForeground | GCLineWidth, &v);
    v.line_width = 0;
    GC c = Zu_GetGC(w, GCForeground | GCLineWidth, &v);  // 0 is the default line width
    GC e = Zu_GetGC(w, GCForeground, &v);
    v.foreground = 4;
    GC f = Zu_GetGC(w, GCForeground, &v);
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    // The flags tell whether equal requests share a GC, whether naming the default line width
    // equals leaving it out, and whether a different width (2 against 0) or foreground (3 against
    // 4) separates them.
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(a == b));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(c == e));
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewBooleanObj(a != c && e != f));
    Display *d = Zu_Display(w);
    // Each of the five requests is released once, even where several returned the same GC, because
    // each counts as a holder.
    for (GC g : {a, b, c, e, f}) Zu_FreeGC(d, g);
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::valueScrollInfo word... -- {result number}.
int ScrollInfoCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // Both outputs start at zero, so an answer that fills in neither still gives a defined number.
    double d = 0;
    int i = 0;
    // The command's own name is left out, so the call sees the script's first word at index 0.
    int code = Zu_GetScrollInfoObj(interp, objc - 1, objv + 1, &d, &i);
    if (code == ZU_SCROLL_ERROR) return TCL_ERROR;
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, r, Tcl_NewIntObj(code));
    // A moveto answer carries a fraction in d; the other answers carry a whole number in i.
    Tcl_ListObjAppendElement(nullptr, r,
                             code == ZU_SCROLL_MOVETO ? Tcl_NewDoubleObj(d) : Tcl_NewIntObj(i));
    Tcl_SetObjResult(interp, r);
    return TCL_OK;
}

// zutest::valueEnum kind string -- parses with the string form and returns the
// name of the result.
int EnumCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "kind string");
        return TCL_ERROR;
    }
    const char *kind = Tcl_GetString(objv[1]);
    const char *s = Tcl_GetString(objv[2]);
    const char *name = nullptr;
    int v;
    // Each branch parses the word and names the result again, so the answer shows which value the
    // parser chose. The kinds ending in obj pass the value itself, the others its string.
    if (strcmp(kind, "anchor") == 0) {
        Zu_Anchor a;
        if (Zu_GetAnchor(interp, s, &a) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfAnchor(a);
    } else if (strcmp(kind, "anchorobj") == 0) {
        Zu_Anchor a;
        if (Zu_GetAnchorFromObj(interp, objv[2], &a) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfAnchor(a);
    } else if (strcmp(kind, "relief") == 0) {
        if (Zu_GetRelief(interp, s, &v) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfRelief(v);
    } else if (strcmp(kind, "reliefobj") == 0) {
        if (Zu_GetReliefFromObj(interp, objv[2], &v) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfRelief(v);
    } else if (strcmp(kind, "justify") == 0) {
        Zu_Justify j;
        if (Zu_GetJustify(interp, s, &j) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfJustify(j);
    } else if (strcmp(kind, "cap") == 0) {
        if (Zu_GetCapStyle(interp, s, &v) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfCapStyle(v);
    } else if (strcmp(kind, "join") == 0) {
        if (Zu_GetJoinStyle(interp, s, &v) != TCL_OK) return TCL_ERROR;
        name = Zu_NameOfJoinStyle(v);
    } else {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown kind", -1));
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
    return TCL_OK;
}

// zutest::valueLoop kind count -- runs one kind of lookup count times for
// the benchmarks; returns nanoseconds per lookup.
//   int: Tcl_GetIntFromObj on an integer value (the baseline)
//   cached: Zu_GetPixelsFromObj on a value that already holds "1c"
//   fresh: Zu_GetPixelsFromObj on a new "1c" value each time
//   color, border, gc: a shared colour, border or GC asked again while
//   held, then released
int LoopCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int count;
    if (objc != 3 || Tcl_GetIntFromObj(interp, objv[2], &count) != TCL_OK) {
        Tcl_WrongNumArgs(interp, 1, objv, "kind count");
        return TCL_ERROR;
    }
    const char *kind = Tcl_GetString(objv[1]);
    Zu_Window w = MainWin(interp);
    Display *d = Zu_Display(w);
    Tcl_Obj *held = Tcl_NewStringObj(strcmp(kind, "int") == 0 ? "12" : "1c", -1);
    Tcl_IncrRefCount(held);
    int v;
    // Holding the colour, border and GC outside the loop keeps each release inside it from being
    // the last one. Without that, every pass would time creation and destruction instead of a
    // shared lookup.
    XColor *color = Zu_GetColor(interp, w, "SteelBlue");
    Zu_3DBorder border = Zu_Get3DBorder(interp, w, "SteelBlue");
    XGCValues gcv;
    gcv.foreground = 5;
    GC gc = Zu_GetGC(w, GCForeground, &gcv);
    Tcl_Time t0, t1;
    Tcl_GetTime(&t0);
    for (int i = 0; i < count; i++) {
        // The comparisons are part of the measured time and grow with a kind's place in this
        // chain, from one for int to six for gc.
        if (strcmp(kind, "int") == 0) {
            Tcl_GetIntFromObj(nullptr, held, &v);
        } else if (strcmp(kind, "cached") == 0) {
            // The first pass may still have to parse the text; later passes meet the same object
            // again.
            Zu_GetPixelsFromObj(nullptr, w, held, &v);
        } else if (strcmp(kind, "fresh") == 0) {
            Tcl_Obj *o = Tcl_NewStringObj("1c", 2);
            Zu_GetPixelsFromObj(nullptr, w, o, &v);
            // Dropping a reference on a value that was given none frees it, so each pass starts
            // with an unparsed one.
            Tcl_DecrRefCount(o);
        } else if (strcmp(kind, "color") == 0) {
            Zu_FreeColor(Zu_GetColor(nullptr, w, "SteelBlue"));
        } else if (strcmp(kind, "border") == 0) {
            Zu_Free3DBorder(Zu_Get3DBorder(nullptr, w, "SteelBlue"));
        } else if (strcmp(kind, "gc") == 0) {
            Zu_FreeGC(d, Zu_GetGC(w, GCForeground, &gcv));
        }
    }
    Tcl_GetTime(&t1);
    Zu_FreeGC(d, gc);
    if (border) Zu_Free3DBorder(border);
    if (color) Zu_FreeColor(color);
    Tcl_DecrRefCount(held);
    // The microsecond part may be negative and is balanced by the seconds: from 10 s 900000 us to
    // 11 s 100000 us is 1e9 - 8e8 = 2e8 ns, or 200000 ns each for 1000 passes. A count of zero or
    // less runs no pass and is divided by 1.
    double ns = ((t1.sec - t0.sec) * 1e9 + (t1.usec - t0.usec) * 1e3) / (count > 0 ? count : 1);
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(ns));
    return TCL_OK;
}

// A new command needs an entry in this table to be reachable from Tcl; the leading :: makes each
// name independent of the current namespace.
int Init(Tcl_Interp *interp) {
    struct {
        const char *name;
        Tcl_ObjCmdProc *proc;
    } cmds[] = {
        {"::zutest::valuePixels", PixelsCmd},
        {"::zutest::valueDoublePixels", DoublePixelsCmd},
        {"::zutest::valueGetPixels", GetPixelsCmd},
        {"::zutest::valueMM", MMCmd},
        {"::zutest::valueScreenSize", ScreenSizeCmd},
        {"::zutest::valueColor", ColorCmd},
        {"::zutest::valueColorByValue", ColorByValueCmd},
        {"::zutest::valueBorder", BorderCmd},
        {"::zutest::valueDraw3D", Draw3DCmd},
        {"::zutest::valueGCShare", GCShareCmd},
        {"::zutest::valueScrollInfo", ScrollInfoCmd},
        {"::zutest::valueEnum", EnumCmd},
        {"::zutest::valueLoop", LoopCmd},
        {"::zutest::valueDrawTarget", DrawTargetCmd},
        {"::zutest::valueRevalidate", RevalidateCmd},
        {"::zutest::valueFillColormap", FillColormapCmd},
    };
    for (auto &c : cmds) Tcl_CreateObjCommand(interp, c.name, c.proc, nullptr, nullptr);
    return TCL_OK;
}

const ZutestRegistration registration(Init);

}  // namespace
