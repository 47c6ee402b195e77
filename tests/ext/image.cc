// image.cc -- test commands for images: show an image in a window through
// Zu_GetImage and Zu_RedrawImage, record its change notices, read the
// window's pixels back, hold colormap cells from a second client, and run
// scripts in other threads.
//
//   zutest::image show window name         -> handle (instance, notices recorded)
//   zutest::image redraw handle ix iy w h dx dy
//   zutest::image changes handle           -> notices since the last call
//   zutest::image size handle              -> {width height}
//   zutest::image free handle
//   zutest::image pixels window x y w h    -> rows of #rrggbb
//   zutest::image hogcolors keep           -> cells taken by another client, leaving keep free
//   zutest::image releasecolors
//   zutest::image threads n script         -> each thread's result (the script sees
//                                             ::zutest::threadIndex)
//   zutest::image xputimage window w h     -> puts w x h pixels with XPutImage, then XSync
//                                             (the display benchmark's baseline)
//
// And an image type "zutestbars" without a PostScript procedure: 20 x 10
// pixels, the left half red, the right half blue (zutest::barsImageType
// registers it; then image create zutestbars).

#include "zutest.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Links one image instance to the window it is shown in and to the notices received for it.
// ImageCmd's show allocates it on the heap because its address is passed to Zu_GetImage as the
// client data for Changed, so it must stay put and outlive the instance.
struct Shown {
    Zu_Window zuwin;
    Zu_Image image;
    // One entry per notice, each holding x, y, w, h, iw, ih in that order; changes empties it
    // after reporting.
    std::vector<std::vector<int>> changes;
};

// Handles are per thread: each thread has its own table and counter, so handle 1 in one thread has
// nothing to do with handle 1 in another. The table owns its Shown records until free removes
// them.
thread_local std::map<int, Shown *> shown;
// Only ever counts up, so a freed handle is not given out again and a stale one fails in Lookup.
thread_local int nextHandle = 1;
// One connection for the whole process, unlike the tables above; null while no colormap cells are
// being held.
Display *hogDisplay = nullptr;

// Only records the notice; nothing is redrawn here, so a script sees exactly what was announced
// and decides itself when to call redraw.
void Changed(ClientData clientData, int x, int y, int w, int h, int iw, int ih) {
    static_cast<Shown *>(clientData)->changes.push_back({x, y, w, h, iw, ih});
}

// Null means failure with a message already in interp, either Tcl's for a non-integer or the one
// set here for an unknown handle, so callers just return TCL_ERROR.
Shown *Lookup(Tcl_Interp *interp, Tcl_Obj *obj) {
    int h;
    if (Tcl_GetIntFromObj(interp, obj, &h) != TCL_OK) return nullptr;
    auto it = shown.find(h);
    if (it == shown.end()) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("no such shown image", -1));
        return nullptr;
    }
    return it->second;
}

Zu_Window Window(Tcl_Interp *interp, Tcl_Obj *obj) {
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return nullptr;
    return Zu_NameToWindow(interp, Tcl_GetString(obj), mainWin);
}

// Does not check how many arguments there are: callers must have verified objc first, as redraw
// does with 9 before reading objv[3] to objv[8]. On failure the earlier elements of out may
// already be written.
int Ints(Tcl_Interp *interp, Tcl_Obj *const objv[], int n, int *out) {
    for (int i = 0; i < n; i++) {
        if (Tcl_GetIntFromObj(interp, objv[i], &out[i]) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

// Carries input to one thread and its outcome back. Text is held as std::string because a Tcl_Obj
// belongs to the thread that made it and must not be handed to another.
struct ThreadJob {
    int index = 0;
    std::string script;
    std::string build;
    std::string result;
    int code = TCL_OK;
};

// Thread body: builds a fresh interpreter, loads Zu and this test library into it, runs the script
// and leaves code and result in the job. The creator reads those only after joining, so no lock is
// needed.
Tcl_ThreadCreateType RunThread(ClientData clientData) {
    auto *job = static_cast<ThreadJob *>(clientData);
    Tcl_Interp *interp = Tcl_CreateInterp();
    Tcl_Init(interp);
    // The braces keep a build path containing spaces as a single word for file join.
    std::string setup = "load {} Zu; load [file join {" + job->build + "} libzutest.so] Zutest";
    job->code = Tcl_Eval(interp, setup.c_str());
    // Has to follow the loads, since a variable in ::zutest can be set only once that namespace
    // exists, and creating the commands brings it into being.
    Tcl_SetVar2Ex(interp, "::zutest::threadIndex", nullptr, Tcl_NewIntObj(job->index),
                  TCL_GLOBAL_ONLY);
    // Skipped when loading failed, so the result then reports the load error instead.
    if (job->code == TCL_OK) job->code = Tcl_Eval(interp, job->script.c_str());
    // Copied before the cleanup, because the next Tcl_Eval overwrites the interpreter's result and
    // deletion discards it.
    job->result = Tcl_GetStringResult(interp);
    Tcl_Eval(interp, "catch {destroy .}");
    Tcl_DeleteInterp(interp);
    Tcl_FinalizeThread();
    TCL_THREAD_CREATE_RETURN;
}

int ImageCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subs[] = {"show",    "redraw",    "changes",   "size",
                                       "free",    "pixels",    "hogcolors", "releasecolors",
                                       "threads", "xputimage", nullptr};
    // Must stay in the same order as subs, as the index found there is used directly as the case
    // value: "pixels" is at index 5, which is PIXELS.
    enum { SHOW, REDRAW, CHANGES, SIZE, FREE, PIXELS, HOG, RELEASE, THREADS, XPUT };
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "subcommand ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subs, "subcommand", 0, &index) != TCL_OK)
        return TCL_ERROR;
    switch (index) {
    case SHOW: {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window name");
            return TCL_ERROR;
        }
        Zu_Window zuwin = Window(interp, objv[2]);
        if (zuwin == nullptr) return TCL_ERROR;
        // Created before the image, since Zu_GetImage needs its address for Changed; the image
        // field is filled in afterwards, and the record is deleted if no image results.
        auto *s = new Shown{zuwin, nullptr, {}};
        s->image = Zu_GetImage(interp, zuwin, Tcl_GetString(objv[3]), Changed, s);
        if (s->image == nullptr) {
            delete s;
            return TCL_ERROR;
        }
        int h = nextHandle++;
        shown[h] = s;
        Tcl_SetObjResult(interp, Tcl_NewIntObj(h));
        return TCL_OK;
    }
    case REDRAW: {
        if (objc != 9) {
            Tcl_WrongNumArgs(interp, 2, objv,
                             "handle imageX imageY width height drawableX drawableY");
            return TCL_ERROR;
        }
        Shown *s = Lookup(interp, objv[2]);
        int v[6];
        if (s == nullptr || Ints(interp, objv + 3, 6, v) != TCL_OK) return TCL_ERROR;
        // The X window must exist before its id can be used as the drawable.
        Zu_MakeWindowExist(s->zuwin);
        Zu_RedrawImage(s->image, v[0], v[1], v[2], v[3], Zu_WindowId(s->zuwin), v[4], v[5]);
        // Waits until the server has carried out the drawing, so that pixels read after this
        // command include it.
        XSync(Zu_Display(s->zuwin), False);
        return TCL_OK;
    }
    case CHANGES: {
        Shown *s = objc == 3 ? Lookup(interp, objv[2]) : nullptr;
        if (s == nullptr) return TCL_ERROR;
        Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
        for (auto &c : s->changes) {
            Tcl_Obj *e = Tcl_NewListObj(0, nullptr);
            for (int v : c) Tcl_ListObjAppendElement(nullptr, e, Tcl_NewIntObj(v));
            Tcl_ListObjAppendElement(nullptr, list, e);
        }
        // Makes the next call report only notices that arrive after this one.
        s->changes.clear();
        Tcl_SetObjResult(interp, list);
        return TCL_OK;
    }
    case SIZE: {
        Shown *s = objc == 3 ? Lookup(interp, objv[2]) : nullptr;
        if (s == nullptr) return TCL_ERROR;
        int w, h;
        Zu_SizeOfImage(s->image, &w, &h);
        Tcl_Obj *r[2] = {Tcl_NewIntObj(w), Tcl_NewIntObj(h)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, r));
        return TCL_OK;
    }
    case FREE: {
        Shown *s = objc == 3 ? Lookup(interp, objv[2]) : nullptr;
        if (s == nullptr) return TCL_ERROR;
        int h;
        // Cannot fail: Lookup has just parsed the same object as an integer.
        Tcl_GetIntFromObj(nullptr, objv[2], &h);
        shown.erase(h);
        // The instance goes before the record, because Changed holds a pointer to the record for
        // as long as the instance lives.
        Zu_FreeImage(s->image);
        delete s;
        return TCL_OK;
    }
    case PIXELS: {
        if (objc != 7) {
            Tcl_WrongNumArgs(interp, 2, objv, "window x y width height");
            return TCL_ERROR;
        }
        Zu_Window zuwin = Window(interp, objv[2]);
        int v[4];
        if (zuwin == nullptr || Ints(interp, objv + 3, 4, v) != TCL_OK) return TCL_ERROR;
        Display *display = Zu_Display(zuwin);
        XSync(display, False);
        XImage *img =
            XGetImage(display, Zu_WindowId(zuwin), v[0], v[1], static_cast<unsigned>(v[2]),
                      static_cast<unsigned>(v[3]), AllPlanes, ZPixmap);
        if (img == nullptr) {
            Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't read the window's pixels", -1));
            return TCL_ERROR;
        }
        // Maps each distinct pixel value to its colour name. The first pass only collects the
        // keys, so one XQueryColors call serves the whole area: a 20 x 10 region in two colours
        // asks for 2 entries, not 200.
        std::map<unsigned long, std::string> names;
        for (int y = 0; y < v[3]; y++) {
            for (int x = 0; x < v[2]; x++) names[XGetPixel(img, x, y)];
        }
        std::vector<XColor> colors;
        for (auto &n : names) {
            XColor c;
            // XQueryColors takes pixel as input and fills in red, green and blue; pixel is
            // unchanged and serves as the key again below.
            c.pixel = n.first;
            colors.push_back(c);
        }
        XQueryColors(display, Zu_Colormap(zuwin), colors.data(), static_cast<int>(colors.size()));
        for (XColor &c : colors) {
            char buf[16];
            // X colour channels are 16 bits wide and the shift keeps the high byte, so 0xffff
            // becomes ff.
            snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red >> 8, c.green >> 8, c.blue >> 8);
            names[c.pixel] = buf;
        }
        Tcl_Obj *rows = Tcl_NewListObj(0, nullptr);
        for (int y = 0; y < v[3]; y++) {
            std::string row;
            for (int x = 0; x < v[2]; x++) {
                if (x) row += ' ';
                row += names[XGetPixel(img, x, y)];
            }
            Tcl_ListObjAppendElement(nullptr, rows, Tcl_NewStringObj(row.c_str(), -1));
        }
        XDestroyImage(img);
        Tcl_SetObjResult(interp, rows);
        return TCL_OK;
    }
    case HOG: {
        int keep;
        if (objc != 3 || Tcl_GetIntFromObj(interp, objv[2], &keep) != TCL_OK) return TCL_ERROR;
        // A separate connection makes the server treat these cells as another client's. It stays
        // open on return, since closing it would give the cells back.
        if (hogDisplay == nullptr) hogDisplay = XOpenDisplay(nullptr);
        if (hogDisplay == nullptr) return TCL_ERROR;
        Colormap cmap = DefaultColormap(hogDisplay, DefaultScreen(hogDisplay));
        int taken = 0;
        unsigned long pixel;
        // Take cells one by one until only keep can be had.
        std::vector<unsigned long> cells;
        // Asks for a single private read/write cell each time, which other clients cannot share,
        // and stops when the server refuses.
        while (XAllocColorCells(hogDisplay, cmap, False, nullptr, 0, &pixel, 1))
            cells.push_back(pixel);
        // Gives back the last cells taken. If 200 were taken and keep is 16, 184 stay held and 184
        // is returned; if keep exceeds the number taken, all are freed and the result is 0.
        for (int i = 0; i < keep && !cells.empty(); i++) {
            XFreeColors(hogDisplay, cmap, &cells.back(), 1, 0);
            cells.pop_back();
        }
        taken = static_cast<int>(cells.size());
        // Ensures the frees have reached the server before the script goes on to allocate colours
        // over its own connection.
        XSync(hogDisplay, False);
        Tcl_SetObjResult(interp, Tcl_NewIntObj(taken));
        return TCL_OK;
    }
    case RELEASE:
        // Closing the connection makes the server free every cell it held. With nothing held this
        // does nothing and still succeeds.
        if (hogDisplay) XCloseDisplay(hogDisplay);
        hogDisplay = nullptr;
        return TCL_OK;
    case XPUT: {
        int v[2];
        Zu_Window zuwin = objc == 5 ? Window(interp, objv[2]) : nullptr;
        if (zuwin == nullptr || Ints(interp, objv + 3, 2, v) != TCL_OK) return TCL_ERROR;
        Display *display = Zu_Display(zuwin);
        Zu_MakeWindowExist(zuwin);
        // Kept between calls and rebuilt only when the size changes, so repeated calls time the
        // transfer rather than the filling of the buffer.
        static thread_local XImage *img = nullptr;
        if (img == nullptr || img->width != v[0] || img->height != v[1]) {
            if (img) XDestroyImage(img);
            // Must come from malloc, because XDestroyImage releases the data along with the image.
            // The size allows 4 bytes per pixel.
            char *data = static_cast<char *>(malloc(static_cast<size_t>(v[0]) * v[1] * 4));
            for (size_t i = 0; i < static_cast<size_t>(v[0]) * v[1] * 4; i++)
                data[i] = static_cast<char>(i * 7);
            img = XCreateImage(display, Zu_Visual(zuwin), static_cast<unsigned>(Zu_Depth(zuwin)),
                               ZPixmap, 0, data, static_cast<unsigned>(v[0]),
                               static_cast<unsigned>(v[1]), 32, 0);
        }
        GC gc = XCreateGC(display, Zu_WindowId(zuwin), 0, nullptr);
        XPutImage(display, Zu_WindowId(zuwin), gc, img, 0, 0, 0, 0, static_cast<unsigned>(v[0]),
                  static_cast<unsigned>(v[1]));
        XFreeGC(display, gc);
        XSync(display, False);
        return TCL_OK;
    }
    case THREADS: {
        int n;
        if (objc != 4 || Tcl_GetIntFromObj(interp, objv[2], &n) != TCL_OK) {
            Tcl_WrongNumArgs(interp, 2, objv, "count script");
            return TCL_ERROR;
        }
        const char *build = Tcl_GetVar(interp, "::zutest::build", TCL_GLOBAL_ONLY);
        // Sized once and never grown while threads run, since each thread holds a pointer to its
        // own element.
        std::vector<ThreadJob> jobs(static_cast<size_t>(n));
        std::vector<Tcl_ThreadId> ids(static_cast<size_t>(n));
        for (int i = 0; i < n; i++) {
            jobs[i].index = i;
            jobs[i].script = Tcl_GetString(objv[3]);
            jobs[i].build = build ? build : ".";
            if (Tcl_CreateThread(&ids[i], RunThread, &jobs[i], TCL_THREAD_STACK_DEFAULT,
                                 TCL_THREAD_JOINABLE) != TCL_OK) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj("couldn't create thread", -1));
                return TCL_ERROR;
            }
        }
        Tcl_Obj *results = Tcl_NewListObj(0, nullptr);
        // Joins in index order, so results line up with threadIndex whichever thread ends first.
        // Each element is the completion code, a space and the result, such as "0 ok" for a script
        // returning ok. The calling thread blocks here meanwhile.
        for (int i = 0; i < n; i++) {
            int state;
            Tcl_JoinThread(ids[i], &state);
            Tcl_ListObjAppendElement(
                nullptr, results,
                Tcl_NewStringObj((std::to_string(jobs[i].code) + " " + jobs[i].result).c_str(),
                                 -1));
        }
        Tcl_SetObjResult(interp, results);
        return TCL_OK;
    }
    }
    return TCL_OK;
}

// The "zutestbars" image type ---------------------------------------------

struct BarsInstance {
    // Obtained for the instance's window in BarsGet and released in BarsFree.
    XColor *red, *blue;
};

int BarsCreate(Tcl_Interp *interp, const char *, int objc, Tcl_Obj *const[], const Zu_ImageType *,
               Zu_ImageMaster master, ClientData *masterDataPtr) {
    if (objc != 0) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj("zutestbars takes no options", -1));
        return TCL_ERROR;
    }
    // Announces the whole 20 x 10 area as changed and 20 x 10 as the image size; BarsDisplay has
    // the same numbers built in, so they must change together.
    Zu_ImageChanged(master, 0, 0, 20, 10, 20, 10);
    *masterDataPtr = master;
    return TCL_OK;
}

ClientData BarsGet(Zu_Window zuwin, ClientData) {
    auto *inst = new BarsInstance;
    inst->red = Zu_GetColor(nullptr, zuwin, "#ff0000");
    inst->blue = Zu_GetColor(nullptr, zuwin, "#0000ff");
    return inst;
}

void BarsDisplay(ClientData instanceData, Display *display, Drawable drawable, int imageX,
                 int imageY, int width, int height, int drawableX, int drawableY) {
    auto *inst = static_cast<BarsInstance *>(instanceData);
    // Each half clipped to the asked region.
    for (int half = 0; half < 2; half++) {
        // With imageX 5, width 10 and drawableX 100, the red half covers 5 to 10 and is drawn at
        // 100, and the blue half covers 10 to 15 and is drawn at 105, each 5 wide.
        int x1 = std::max(imageX, half * 10), x2 = std::min(imageX + width, half * 10 + 10);
        int y1 = std::max(imageY, 0), y2 = std::min(imageY + height, 10);
        // Skips a half lying outside the region; a negative extent would turn into a huge unsigned
        // size below.
        if (x1 >= x2 || y1 >= y2) continue;
        GC gc = Zu_GCForColor(half ? inst->blue : inst->red, drawable);
        XFillRectangle(display, drawable, gc, drawableX + x1 - imageX, drawableY + y1 - imageY,
                       static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1));
    }
}

void BarsFree(ClientData instanceData, Display *) {
    auto *inst = static_cast<BarsInstance *>(instanceData);
    Zu_FreeColor(inst->red);
    Zu_FreeColor(inst->blue);
    delete inst;
}

// Nothing to release, as BarsCreate stores only the master itself and allocates nothing.
void BarsDelete(ClientData) {}

const Zu_ImageType barsType = {
    "zutestbars", BarsCreate, BarsGet, BarsDisplay, BarsFree, BarsDelete, nullptr, nullptr, nullptr,
};

// zutest::barsImageType -- registers the type (once; "image types" lists
// it from then on).
int BarsTypeCmd(ClientData, Tcl_Interp *, int, Tcl_Obj *const[]) {
    static bool typeMade = false;
    if (!typeMade) {
        typeMade = true;
        Zu_CreateImageType(&barsType);
    }
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::image", ImageCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::barsImageType", BarsTypeCmd, nullptr, nullptr);
    return TCL_OK;
}

// Its constructor receives Init during static initialisation, so a new command needs only another
// line in Init.
const ZutestRegistration registration(Init);

}  // namespace
