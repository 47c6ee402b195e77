// zuWidgetInt.h -- the classic widget base (widget.cc) and the drawing
// helpers widgets share (draw.cc).
//
// A widget's file holds a record that starts with a ZuWidgetCore, an
// option table, one constant ZuWidgetClass (both in zu.h), its Apply and
// Display procedures and its own subcommands; the base does the rest:
// creation, the widget command with cget and configure, configure with
// rollback, the standard events, the idle redisplay and the destruction.
// doc/internals.md shows the skeleton of a widget file.

#ifndef ZU_WIDGET_INT_H
#define ZU_WIDGET_INT_H

#include "config/zuOptionSpecs.h"

#include <type_traits>

// Checks that a record starts with its core, so the base may take the one
// for the other.
#define ZU_WIDGET_RECORD(type)                                                  \
    static_assert(std::is_standard_layout_v<type> && offsetof(type, core) == 0, \
                  #type " must start with its ZuWidgetCore")

// What a class's preCreateProc works with: the creation's words and the
// window once it is made.
struct ZuWidgetCreation {
    Tcl_Interp *interp;
    int objc;
    Tcl_Obj *const *objv;
    const char *appName;  // start-up: the window is the application's main window
    Zu_Window zuwin;      // NULL until made
};

// ZuWidgetCreateMain --
//   ZuWidgetCreate for start-up: with appName set and no main window yet,
//   the widget becomes the application's main window.
int ZuWidgetCreateMain(const ZuWidgetClass *classPtr, Tcl_Interp *interp, int objc,
                       Tcl_Obj *const objv[], const char *appName);

// ZuWidgetMakeWindow --
//   For a preCreateProc: makes the widget's window, internal (screenName
//   NULL) or a toplevel ("" for the application's screen). The class is
//   not set yet. TCL_ERROR with a message on failure.
int ZuWidgetMakeWindow(ZuWidgetCreation *creationPtr, const char *screenName);

// ZuWidgetScanCreation --
//   Finds, before any option is parsed, the values of options that must be
//   known before the window exists. names is a NULL-ended list; a word in
//   an option-name position of at least two characters that is a prefix of
//   exactly one of them names it, and its value goes to values[i] (the
//   last such pair wins; NULL if none).
void ZuWidgetScanCreation(const ZuWidgetCreation *creationPtr, const char *const names[],
                          const char *values[]);

// ZuWidgetCreateWindow --
//   Creates a widget's window for a class command: under the application's
//   main window, or the main window itself at start-up (appName set).
//   screenName NULL makes an internal window, "" a toplevel on the
//   application's screen. NULL with a message on failure.
Zu_Window ZuWidgetCreateWindow(Tcl_Interp *interp, const char *pathName, const char *screenName,
                               const char *appName);

// ZuWidgetOfWindow --
//   The record of the widget made by the base that owns zuwin, or NULL.
ZuWidgetCore *ZuWidgetOfWindow(Zu_Window zuwin);

// ZuWidgetAllocRecord, ZuWidgetFreeRecord --
//   Zeroed memory for a widget record or a record a widget keeps beside
//   it (menu entries); plain malloc in a sanitizer build, so that a use
//   after the free is caught.
void *ZuWidgetAllocRecord(size_t size);
void ZuWidgetFreeRecord(void *p);

// ZuWidgetCommandProc --
//   The widget command's procedure, to recognise widget commands by.
int ZuWidgetCommandProc(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// ZuWidgetDestroyedError --
//   The error of a configuration during which a script (a variable trace,
//   say) destroyed the widget.
int ZuWidgetDestroyedError(ZuWidgetCore *core);

// True once DestroyNotify has run the destruction: code that ran a script
// (or anything that may have destroyed the widget) tests it before going on.
inline bool ZuWidgetGone(const ZuWidgetCore *core) {
    return (core->flags & ZU_WIDGET_DESTROYED) != 0;
}

// ------------------------------------------------------------------
// Drawing helpers (draw.cc).
//
// Generic code draws with Xlib's drawing and region primitives on
// drawables and GCs. A GC from the shared cache (Zu_GetGC and the border
// and colour GCs) is read-only: a clip or any other change goes on a GC
// the widget owns (ZuOwnGC).
// ------------------------------------------------------------------

// An off-screen pixmap the size and depth of a window, for drawing without
// flicker: at scope exit the part inside `inset` pixels of each edge is
// copied to the window with copyGC (unless Discard was called) and the
// pixmap is freed. A window larger than its whole screen (with no inset
// to spare) is drawn straight into: the server clips what cannot be seen,
// where a pixmap would have to hold all of it.
class ZuWindowBuffer {
 public:
    ZuWindowBuffer(Zu_Window zuwin, GC copyGC, int inset = 0);
    ~ZuWindowBuffer();
    ZuWindowBuffer(const ZuWindowBuffer &) = delete;
    ZuWindowBuffer &operator=(const ZuWindowBuffer &) = delete;

    Drawable drawable() const { return pixmap_ != None ? pixmap_ : Zu_WindowId(zuwin_); }
    void Discard() { copy_ = false; }
    // Copies only this rectangle of the buffer at scope exit (a widget that
    // redrew one band of itself).
    void CopyOnly(int x, int y, int width, int height) {
        copyX_ = x, copyY_ = y, copyW_ = width, copyH_ = height;
    }

 private:
    Zu_Window zuwin_;
    Display *display_;
    GC copyGC_;
    int inset_;
    int width_, height_;
    Pixmap pixmap_;  // None when drawing straight into the window
    bool copy_ = true;
    int copyX_, copyY_, copyW_, copyH_;  // what is copied at scope exit
};

// ZuBufferPaintedOver --
//   True if the last copy of a ZuWindowBuffer to zuwin painted over the
//   area of an Expose: the server sent the event before it handled the
//   copy (the event's serial is older), and the area lies inside the copy.
//   Whatever part of it a child or another window covered then is exposed
//   again, by a later event, once it is uncovered.
bool ZuBufferPaintedOver(Zu_Window zuwin, const XExposeEvent &e);

// A GC of one widget's own, not shared, so it may be clipped and changed;
// freed at scope exit or with the object that holds it.
class ZuOwnGC {
 public:
    ZuOwnGC() = default;
    ZuOwnGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values);
    ~ZuOwnGC() { Reset(); }
    ZuOwnGC(const ZuOwnGC &) = delete;
    ZuOwnGC &operator=(const ZuOwnGC &) = delete;

    GC gc() const { return gc_; }
    void Reset();

 private:
    Display *display_ = nullptr;
    GC gc_ = nullptr;
};

// A clip rectangle on a widget's own GC, removed at scope exit. A GC from
// the shared cache is refused (a fatal error: changing it would change
// every widget's drawing).
class ZuClipGuard {
 public:
    ZuClipGuard(Display *display, GC gc, const XRectangle &clip);
    ~ZuClipGuard();
    ZuClipGuard(const ZuClipGuard &) = delete;
    ZuClipGuard &operator=(const ZuClipGuard &) = delete;

 private:
    Display *display_;
    GC gc_;
};

// True if gc came from the display's shared cache (unix/gc.cc).
bool ZuGCIsShared(Display *display, GC gc);
// Creates and frees GCs that are not shared (unix/gc.cc).
GC ZupCreateOwnGC(Display *display, Drawable drawable, unsigned long valueMask, XGCValues *values);
void ZupFreeOwnGC(Display *display, GC gc);

// ------------------------------------------------------------------
// Number formats of range widgets (numberFormat.cc).
// ------------------------------------------------------------------

// The largest width or precision a user's number format may ask for.
constexpr int ZU_NUMBER_FORMAT_BOUND = 1000;

// The decimal exponents of the largest of |from| and |to| (0 for two
// zeros) and of a step (0 for a step of 1e-9 or less); both are floors of
// log10, kept within a few hundred.
int ZuMostSignificantDigit(double from, double to);
int ZuLeastSignificantDigit(double step);

// ZuDecimalExponent --
//   floor(log10(|value|)), kept within a few hundred; 0 for 0 and for
//   values that are not finite.
int ZuDecimalExponent(double value);

// ZuChooseNumberFormat --
//   Writes into buf the shorter of "%.Nf" and "%.Ne" that shows numDigits
//   significant digits of values whose leading digit is at 10^mostSig.
//   Both counts are bounded first, so the precision named stays bounded.
void ZuChooseNumberFormat(int mostSig, int numDigits, char *buf, size_t size);

// ZuParseNumberFormat --
//   True if format is exactly one of "%W.Pf", "%.Pf", "%Wf" or "%W.f"
//   (W optionally signed, W and P at most ZU_NUMBER_FORMAT_BOUND); stores
//   the space the pattern names.
bool ZuParseNumberFormat(const char *format, int *spacePtr);

// ZuFormatNumber --
//   Prints value with a format of one double conversion into *bufPtr
//   (Tcl_Alloc'd, *sizePtr bytes), growing it to fit what the value
//   prints; returns the length.
int ZuFormatNumber(const char *format, double value, char **bufPtr, int *sizePtr);

// ------------------------------------------------------------------
// Scroll commands (scrollCmd.cc).
// ------------------------------------------------------------------

// ZuWidgetScrollCommand --
//   Evaluates a -xscrollcommand or -yscrollcommand at global level with
//   the two fractions appended; an error adds context ("\n    (...)") to
//   the error information and is reported in the background. The
//   interpreter's result is left as it was.
void ZuWidgetScrollCommand(Tcl_Interp *interp, const char *command, double first, double last,
                           const char *context);

// ------------------------------------------------------------------
// Frames (frame.cc): entry points for the window manager and images.
// ------------------------------------------------------------------

void ZuMapTopFrame(Zu_Window zuwin);
Zu_Window ZuToplevelWindowForCommand(Tcl_Interp *interp, const char *cmdName);
void ZuInstallFrameMenu(Zu_Window zuwin);

// Frame drawing on X (unix/frameDraw.cc).
void ZupDrawFrame(Zu_Window zuwin, Zu_3DBorder border, int highlightWidth, int borderWidth,
                  int relief);
void ZupDrawHighlightBorder(Zu_Window zuwin, GC fgGC, GC bgGC, int highlightWidth,
                            Drawable drawable);

// Menus (menuClone.cc): a toplevel's menubar follows its -menu.
void ZuSetWindowMenuBar(Tcl_Interp *interp, Zu_Window zuwin, const char *oldMenuName,
                        const char *menuName);

// ZuScrollWindow (unix/scrollWindow.cc) --
//   Moves a rectangle of a window by dx, dy with a GC that has graphics
//   exposures on, and adds to damageRgn the parts of the destination that
//   could not be copied because the source was obscured. Returns true
//   when it added any.
bool ZuScrollWindow(Zu_Window zuwin, GC gc, int x, int y, int width, int height, int dx, int dy,
                    Region damageRgn);

// Embedding (unix/embed.cc).
int ZupUseWindow(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *string);
void ZupMakeContainer(Zu_Window zuwin);

#endif  // ZU_WIDGET_INT_H
