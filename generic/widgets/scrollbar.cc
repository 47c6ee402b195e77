// scrollbar.cc -- the scrollbar widget: two arrows and a slider in a
// trough, the slider showing the fraction of a view that a scrolled widget
// set; the pixel-to-fraction arithmetic the bindings use; configuration
// through the legacy specifications and a command on string arguments.
//
// The scrollbar keeps its own small life cycle (the widget base works with
// option tables): creation, the event procedure, the idle redisplay, and
// the destruction that frees the record once nobody holds it.

#include "zuInt.h"

#include <cmath>
#include <string>
#include <vector>

// Keeps one record per scrollbar and turns a pair of view fractions into a slider's pixel extent,
// and pixels back into fractions for scripts. The set subcommand, configure and a window resize go
// through ComputeScrollbarGeometry, which stores the derived pixel fields, and then through
// EventuallyRedraw, which queues one idle DisplayScrollbar. Drawing, identify, delta and fraction
// read those stored fields, so any change to an option or fraction has to recompute the geometry
// first. Destruction may start at the window or at the widget command; the DESTROYED and
// CMD_DELETED flags make the two paths meet without repeating each other's work.
const char zuDefScrollbarWidth[] = "11";

namespace {

// ZuScrollbar.flags.
enum : int {
    REDRAW_PENDING = 0x1,
    NEW_STYLE_COMMANDS = 0x2,  // the last set gave fractions
    GOT_FOCUS = 0x4,
    DESTROYED = 0x8,     // DestroyNotify seen
    CMD_DELETED = 0x10,  // the widget command is gone
};

// The parts of a scrollbar (activeField and identify).
enum { OUTSIDE = 0, TOP_ARROW = 1, TOP_GAP = 2, SLIDER = 3, BOTTOM_GAP = 4, BOTTOM_ARROW = 5 };

// The slider is never shorter than this.
constexpr int MIN_SLIDER_LENGTH = 5;

// The record behind one scrollbar, allocated zeroed in Zu_ScrollbarCmd. The option fields are
// written by offset through configSpecs, while inset, arrowLength, sliderFirst and sliderLast are
// pixel values that only ComputeScrollbarGeometry writes.
struct ZuScrollbar {
    // Null once DestroyScrollbar has run. Code that may run afterwards on a held record tests this
    // before it touches the window.
    Zu_Window zuwin;
    Display *display;
    Tcl_Interp *interp;
    Tcl_Command widgetCmd;
    int vertical;
    int width;
    char *command;
    int commandSize;
    int repeatDelay;
    int repeatInterval;
    int jump;
    int borderWidth;
    Zu_3DBorder bgBorder;
    Zu_3DBorder activeBorder;
    XColor *troughColorPtr;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    // Highlight width plus border width, the distance from the window's edge to the trough. It can
    // be negative, because a negative border width is accepted.
    int inset;
    // A negative value, such as the default -1, means that the arrows and the slider are drawn
    // with borderWidth instead.
    int elementBorderWidth;
    int arrowLength;
    // The slider covers the pixels from sliderFirst up to but not including sliderLast, measured
    // along the scrollbar from the window's edge.
    int sliderFirst;
    int sliderLast;
    int activeField;
    int activeRelief;
    // The four unit fields hold the last old-style set, and get returns them while
    // NEW_STYLE_COMMANDS is clear. lastUnit is inclusive: it names the last visible unit, not the
    // one after it.
    int totalUnits;
    int windowUnits;
    int firstUnit;
    int lastUnit;
    double firstFraction;
    double lastFraction;
    Cursor cursor;
    char *takeFocus;
    int flags;
    // The X11 side: the trough's GC and a copy GC without exposures.
    GC troughGC;
    GC copyGC;
};

// The configuration code addresses fields by byte offset from the start of the record, which is
// why the record is passed to it as a char pointer.
#define OFF(field) static_cast<int>(offsetof(ZuScrollbar, field))

const Zu_CustomOption orientOption = {ZuOrientParseProc, ZuOrientPrintProc, nullptr};

// An option that appears twice has one row for colour displays and one for monochrome ones, both
// writing the same field. A synonym row has no field of its own and names the database name of its
// target. The ZU_CONFIG_END row must stay last, as it ends the table.
const Zu_ConfigSpec configSpecs[] = {
    {ZU_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "#ececec",
     OFF(activeBorder), ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_BORDER, "-activebackground", "activeBackground", "Foreground", "#000000",
     OFF(activeBorder), ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_RELIEF, "-activerelief", "activeRelief", "Relief", "raised", OFF(activeRelief), 0,
     nullptr},
    {ZU_CONFIG_BORDER, "-background", "background", "Background", "#d9d9d9", OFF(bgBorder),
     ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_BORDER, "-background", "background", "Background", "#ffffff", OFF(bgBorder),
     ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_SYNONYM, "-bd", "borderWidth", nullptr, nullptr, 0, 0, nullptr},
    {ZU_CONFIG_SYNONYM, "-bg", "background", nullptr, nullptr, 0, 0, nullptr},
    {ZU_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "1", OFF(borderWidth), 0,
     nullptr},
    {ZU_CONFIG_STRING, "-command", "command", "Command", "", OFF(command), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", OFF(cursor), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_PIXELS, "-elementborderwidth", "elementBorderWidth", "BorderWidth", "-1",
     OFF(elementBorderWidth), 0, nullptr},
    {ZU_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
     "#d9d9d9", OFF(highlightBgColorPtr), 0, nullptr},
    {ZU_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "#000000",
     OFF(highlightColorPtr), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "0",
     OFF(highlightWidth), 0, nullptr},
    {ZU_CONFIG_BOOLEAN, "-jump", "jump", "Jump", "0", OFF(jump), 0, nullptr},
    {ZU_CONFIG_CUSTOM, "-orient", "orient", "Orient", "vertical", OFF(vertical), 0, &orientOption},
    {ZU_CONFIG_RELIEF, "-relief", "relief", "Relief", "sunken", OFF(relief), 0, nullptr},
    {ZU_CONFIG_INT, "-repeatdelay", "repeatDelay", "RepeatDelay", "300", OFF(repeatDelay), 0,
     nullptr},
    {ZU_CONFIG_INT, "-repeatinterval", "repeatInterval", "RepeatInterval", "100",
     OFF(repeatInterval), 0, nullptr},
    {ZU_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, OFF(takeFocus),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "#b3b3b3", OFF(troughColorPtr),
     ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_COLOR, "-troughcolor", "troughColor", "Background", "#ffffff", OFF(troughColorPtr),
     ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_PIXELS, "-width", "width", "Width", zuDefScrollbarWidth, OFF(width), 0, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef OFF

// Creating and deleting the event handler must use the same mask, so both take it from here.
// StructureNotifyMask brings ConfigureNotify as well as DestroyNotify.
constexpr unsigned long eventMask = ExposureMask | StructureNotifyMask | FocusChangeMask;
// The largest value of a signed 16-bit number, which is what the X protocol uses for coordinates
// and the type of XPoint's members.
constexpr int maxSize = 32767;

void DisplayScrollbar(ClientData clientData);
void ScrollbarEventProc(ClientData clientData, XEvent *eventPtr);

// Requests are merged: while REDRAW_PENDING is set, further calls do nothing, so several changes
// in a row cost one redisplay. Changes to an unmapped window just stay in the record, and the
// Expose event after mapping gets them drawn.
void EventuallyRedraw(ZuScrollbar *sb) {
    if (sb->zuwin == nullptr || !Zu_IsMapped(sb->zuwin) || (sb->flags & REDRAW_PENDING)) return;
    sb->flags |= REDRAW_PENDING;
    Tcl_DoWhenIdle(DisplayScrollbar, sb);
}

// ComputeScrollbarGeometry --
//   The arrows' length and the slider's extent from the window's size and
//   the fractions; the size the scrollbar asks for. The slider is always
//   inside the field between the arrows and at least MIN_SLIDER_LENGTH
//   long (so it may stick out of a field shorter than that).
void ComputeScrollbarGeometry(ZuScrollbar *sb) {
    Zu_Window zuwin = sb->zuwin;
    // Widths beyond what a window can be are cut to that, so the sums stay
    // in range.
    sb->highlightWidth = std::clamp(sb->highlightWidth, 0, maxSize);
    sb->borderWidth = std::clamp(sb->borderWidth, -maxSize, maxSize);
    sb->width = std::clamp(sb->width, -maxSize, maxSize);
    // With the default border of 1 and no highlight, inset is 1. A vertical window 13 wide and 200
    // high then gets arrowLength 13 - 2 + 1 = 12 and a field of 200 - 2 * 13 = 174 pixels between
    // the arrows.
    sb->inset = sb->highlightWidth + sb->borderWidth;
    int across = sb->vertical ? Zu_Width(zuwin) : Zu_Height(zuwin);
    int along = sb->vertical ? Zu_Height(zuwin) : Zu_Width(zuwin);
    sb->arrowLength = across - 2 * sb->inset + 1;
    int field = std::max(0, along - 2 * (sb->arrowLength + sb->inset));
    // In floating point first: fractions from old-style units may lie far
    // outside [0, 1].
    double first = std::floor(field * sb->firstFraction);
    double last = std::floor(field * sb->lastFraction);
    // A NaN compares false with both bounds, so std::clamp would let it through, and converting it
    // to int is undefined.
    if (std::isnan(first)) first = 0;
    if (std::isnan(last)) last = 0;
    // For a field of 174 and fractions 0.25 and 0.5, first is 43 and last is 87; adding the offset
    // of 13 puts the slider at 56 to 100. Keeping first at or below field - 5 leaves room for the
    // shortest slider at the far end.
    first = std::clamp(first, 0.0, std::max(0.0, double(field - MIN_SLIDER_LENGTH)));
    // The upper bound is raised to the lower one when the field is short, since std::clamp
    // requires ordered bounds. A field of 3 gives first 0 and last 5, so the slider overlaps the
    // second arrow by 2 pixels.
    last = std::clamp(last, first + MIN_SLIDER_LENGTH,
                      std::max(first + MIN_SLIDER_LENGTH, double(field)));
    int offset = sb->arrowLength + sb->inset;
    sb->sliderFirst = static_cast<int>(first) + offset;
    sb->sliderLast = static_cast<int>(last) + offset;

    long long crossRequest = static_cast<long long>(sb->width) + 2LL * sb->inset;
    // Room for the two arrows and their borders, with nothing for the slider. arrowLength comes
    // from the window's present size, not the requested one, so this figure is worked out again
    // when ConfigureNotify reports a new size.
    long long alongRequest = 2LL * (sb->arrowLength + sb->borderWidth + sb->inset);
    if (sb->vertical) {
        Zu_GeometryRequest(zuwin, ZuClampSize(crossRequest), ZuClampSize(alongRequest));
    } else {
        Zu_GeometryRequest(zuwin, ZuClampSize(alongRequest), ZuClampSize(crossRequest));
    }
    // inset can be negative, but an internal border cannot sensibly be, so it is held at 0.
    Zu_SetInternalBorder(zuwin, std::max(sb->inset, 0));
}

// ScrollbarPosition --
//   The part of the scrollbar at a point.
int ScrollbarPosition(ZuScrollbar *sb, int x, int y) {
    int length = Zu_Height(sb->zuwin), width = Zu_Width(sb->zuwin);
    // Swapping makes y run along the scrollbar and x across it, so the tests below serve both
    // orientations.
    if (!sb->vertical) {
        std::swap(x, y);
        std::swap(length, width);
    }
    if (x < sb->inset || x >= width - sb->inset || y < sb->inset || y >= length - sb->inset) {
        return OUTSIDE;
    }
    if (y < sb->inset + sb->arrowLength) return TOP_ARROW;
    if (y < sb->sliderFirst) return TOP_GAP;
    // The slider is tested before the second arrow, so where a minimum-length slider overlaps that
    // arrow the point belongs to the slider. This agrees with DisplayScrollbar, which paints the
    // slider last.
    if (y < sb->sliderLast) return SLIDER;
    if (y >= length - (sb->arrowLength + sb->inset)) return BOTTOM_ARROW;
    return BOTTOM_GAP;
}

// The length in pixels that the slider's position runs over, for delta
// and fraction; at most 0 for a scrollbar no longer than its arrows.
int TroughLength(ZuScrollbar *sb) {
    int extent = sb->vertical ? Zu_Height(sb->zuwin) : Zu_Width(sb->zuwin);
    // One less than the field, so that both end pixels map exactly. In the 200-pixel example this
    // is 173: y = 13, just after the first arrow, gives fraction 0, and y = 186, just before the
    // second, gives 173 / 173 = 1.
    return extent - 1 - 2 * (sb->arrowLength + sb->inset);
}

// DrawArrow --
//   A filled 3-D triangle in an arrow's cell: pointing up (left) at the
//   top (left) end, down (right) at the other.
void DrawArrow(ZuScrollbar *sb, Drawable d, bool top, int elementBorderWidth) {
    Zu_Window zuwin = sb->zuwin;
    bool active = sb->activeField == (top ? TOP_ARROW : BOTTOM_ARROW);
    Zu_3DBorder border = active ? sb->activeBorder : sb->bgBorder;
    int relief = active ? sb->activeRelief : ZU_RELIEF_RAISED;
    int inset = sb->inset;
    int across = (sb->vertical ? Zu_Width(zuwin) : Zu_Height(zuwin)) - 2 * inset;
    int along = sb->vertical ? Zu_Height(zuwin) : Zu_Width(zuwin);
    int tip, base;
    // The base faces the trough and the tip faces the window's end. For a 200-pixel window with
    // inset 1 and arrowLength 12, the first arrow runs from tip 1 to base 12 and the second from
    // base 187 to tip 198.
    if (top) {
        tip = inset;
        base = inset + sb->arrowLength - 1;
    } else {
        tip = along - inset - 1;
        base = along - inset - sb->arrowLength;
    }
    // Along, across pairs; transposed for a horizontal scrollbar.
    int pts[3][2] = {{base, inset}, {base, inset + across - 1}, {tip, inset + across / 2}};
    XPoint points[3];
    for (int i = 0; i < 3; i++) {
        int a = pts[i][0], c = pts[i][1];
        // XPoint holds shorts, so a coordinate out of range would wrap to the other side without
        // the clamp.
        points[i].x = static_cast<short>(std::clamp(sb->vertical ? c : a, -maxSize, maxSize));
        points[i].y = static_cast<short>(std::clamp(sb->vertical ? a : c, -maxSize, maxSize));
    }
    // The bottom arrow's points run the other way round, so both are lit
    // from the top left.
    if (!top) std::swap(points[0], points[1]);
    Zu_Fill3DPolygon(zuwin, d, border, points, 3, elementBorderWidth, relief);
}

void DisplayScrollbar(ClientData clientData) {
    auto *sb = static_cast<ZuScrollbar *>(clientData);
    // Cleared before anything can return, because a flag left set would make EventuallyRedraw
    // ignore every later request.
    sb->flags &= ~REDRAW_PENDING;
    Zu_Window zuwin = sb->zuwin;
    if (zuwin == nullptr || !Zu_IsMapped(zuwin)) return;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    if (winW <= 0 || winH <= 0) return;
    Display *display = sb->display;
    ZuWindowBuffer buffer(zuwin, sb->copyGC);
    Drawable pixmap = buffer.drawable();
    int hw = sb->highlightWidth, inset = sb->inset;
    if (hw > 0) {
        XColor *color = (sb->flags & GOT_FOCUS) ? sb->highlightColorPtr : sb->highlightBgColorPtr;
        Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, pixmap), hw, pixmap);
    }
    Zu_Draw3DRectangle(zuwin, pixmap, sb->bgBorder, hw, hw, winW - 2 * hw, winH - 2 * hw,
                       sb->borderWidth, sb->relief);
    // The sizes are cast to unsigned for X, and a negative one would become a huge rectangle. This
    // happens when the window is smaller than its two insets.
    if (winW - 2 * inset > 0 && winH - 2 * inset > 0) {
        XFillRectangle(display, pixmap, sb->troughGC, inset, inset,
                       static_cast<unsigned>(winW - 2 * inset),
                       static_cast<unsigned>(winH - 2 * inset));
    }
    int ebw = sb->elementBorderWidth >= 0 ? sb->elementBorderWidth : sb->borderWidth;
    DrawArrow(sb, pixmap, true, ebw);
    DrawArrow(sb, pixmap, false, ebw);

    bool active = sb->activeField == SLIDER;
    Zu_3DBorder border = active ? sb->activeBorder : sb->bgBorder;
    int relief = active ? sb->activeRelief : ZU_RELIEF_RAISED;
    int across = (sb->vertical ? winW : winH) - 2 * inset;
    int length = sb->sliderLast - sb->sliderFirst;
    if (sb->vertical) {
        Zu_Fill3DRectangle(zuwin, pixmap, border, inset, sb->sliderFirst, across, length, ebw,
                           relief);
    } else {
        Zu_Fill3DRectangle(zuwin, pixmap, border, sb->sliderFirst, inset, length, across, ebw,
                           relief);
    }
}

// ConfigureScrollbar --
//   Applies option/value words (strings), then the derived state: the
//   window background, the trough GC, the geometry. A failed configure of
//   an existing scrollbar puts back the values the named options had, so
//   nothing changes.
int ConfigureScrollbar(ZuScrollbar *sb, int argc, const char **argv, int flags) {
    Tcl_Interp *interp = sb->interp;
    Zu_Window zuwin = sb->zuwin;
    // Holds name and value pairs read before anything is set, as copies, because each lookup
    // replaces the interpreter's result. If an option is named twice, both pairs carry the same
    // old value, so restoring them in order is harmless.
    std::vector<std::string> saved;
    if (flags & ZU_CONFIG_ARGV_ONLY) {
        for (int i = 0; i + 1 < argc; i += 2) {
            if (Zu_ConfigureValue(interp, zuwin, configSpecs, reinterpret_cast<char *>(sb), argv[i],
                                  0) != TCL_OK) {
                break;
            }
            saved.emplace_back(argv[i]);
            saved.emplace_back(Tcl_GetStringResult(interp));
        }
        // Clears the last value looked up, or the error of a failed lookup, so that it is not left
        // as the result of the configure.
        Tcl_ResetResult(interp);
    }
    if (Zu_ConfigureWidget(interp, zuwin, configSpecs, argc, argv, reinterpret_cast<char *>(sb),
                           flags) != TCL_OK) {
        if (!saved.empty()) {
            std::vector<const char *> words;
            for (const std::string &s : saved) words.push_back(s.c_str());
            // Restoring the old values runs another configure that can overwrite the result, so
            // the first error is kept aside and put back.
            Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
            Zu_ConfigureWidget(interp, zuwin, configSpecs, static_cast<int>(words.size()),
                               words.data(), reinterpret_cast<char *>(sb), ZU_CONFIG_ARGV_ONLY);
            Tcl_RestoreInterpState(interp, state);
        }
        return TCL_ERROR;
    }
    sb->commandSize = sb->command ? static_cast<int>(strlen(sb->command)) : 0;
    Zu_SetBackgroundFromBorder(zuwin, sb->bgBorder);
    XGCValues values;
    values.foreground = sb->troughColorPtr->pixel;
    // The new GC is obtained before the old one is released, so troughGC does not name a released
    // GC in between.
    GC gc = Zu_GetGC(zuwin, GCForeground, &values);
    if (sb->troughGC) Zu_FreeGC(sb->display, sb->troughGC);
    sb->troughGC = gc;
    // The copy GC depends on no option, so it is made once and kept until destruction. The mask
    // selects only graphics_exposures, and the foreground still in values is ignored.
    if (sb->copyGC == nullptr) {
        values.graphics_exposures = False;
        sb->copyGC = Zu_GetGC(zuwin, GCGraphicsExposures, &values);
    }
    ComputeScrollbarGeometry(sb);
    EventuallyRedraw(sb);
    return TCL_OK;
}

void FreeScrollbar(char *memPtr) { ZuFree(memPtr); }

// DestroyScrollbar --
//   DestroyNotify: GCs, the command, a pending redisplay and the options
//   go; the record is freed once nobody holds it.
void DestroyScrollbar(ZuScrollbar *sb) {
    // Set first, so that an event or a command deletion arriving during the teardown sees it and
    // does not start a second one.
    sb->flags |= DESTROYED;
    if (sb->flags & REDRAW_PENDING) Tcl_CancelIdleCall(DisplayScrollbar, sb);
    sb->flags &= ~REDRAW_PENDING;
    Zu_Window zuwin = sb->zuwin;
    Zu_DeleteEventHandler(zuwin, eventMask, ScrollbarEventProc, sb);
    if (sb->troughGC) Zu_FreeGC(sb->display, sb->troughGC);
    if (sb->copyGC) Zu_FreeGC(sb->display, sb->copyGC);
    sb->troughGC = sb->copyGC = nullptr;
    Zu_FreeOptions(configSpecs, reinterpret_cast<char *>(sb), sb->display, 0);
    // Cleared before the command is deleted, since that calls ScrollbarCmdDeletedProc, which would
    // otherwise find a window to destroy. An outer subcommand still holding the record also learns
    // from this that the widget is gone.
    sb->zuwin = nullptr;
    if (!(sb->flags & CMD_DELETED)) {
        sb->flags |= CMD_DELETED;
        Tcl_DeleteCommandFromToken(sb->interp, sb->widgetCmd);
    }
    Tcl_EventuallyFree(sb, FreeScrollbar);
}

void ScrollbarEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *sb = static_cast<ZuScrollbar *>(clientData);
    if (sb->flags & DESTROYED) return;
    switch (eventPtr->type) {
    case Expose:
        // X sends the exposed areas as a series and count tells how many are still to come. The
        // whole scrollbar is redrawn, so only the last one matters.
        if (eventPtr->xexpose.count == 0) EventuallyRedraw(sb);
        break;
    case ConfigureNotify:
        ComputeScrollbarGeometry(sb);
        EventuallyRedraw(sb);
        break;
    case DestroyNotify: DestroyScrollbar(sb); break;
    case FocusIn:
    case FocusOut:
        // The focus moved between this window and one of its descendants, which leaves the
        // highlight as it is.
        if (eventPtr->xfocus.detail == NotifyInferior) break;
        if (eventPtr->type == FocusIn) {
            sb->flags |= GOT_FOCUS;
        } else {
            sb->flags &= ~GOT_FOCUS;
        }
        if (sb->highlightWidth > 0) EventuallyRedraw(sb);
        break;
    default: break;
    }
}

// Runs both when a script deletes or replaces the command and when DestroyScrollbar does. In the
// first case it destroys the window, and the DestroyNotify that follows finds CMD_DELETED set and
// leaves the command alone; in the second the window field is already null.
void ScrollbarCmdDeletedProc(ClientData clientData) {
    auto *sb = static_cast<ZuScrollbar *>(clientData);
    sb->flags |= CMD_DELETED;
    if (sb->zuwin != nullptr && !(sb->flags & DESTROYED)) Zu_DestroyWindow(sb->zuwin);
}

int WrongArgs(Tcl_Interp *interp, const char *path, const char *usage) {
    return ZuError(interp, {"TCL", "WRONGARGS"}, "wrong # args: should be \"%s %s\"", path, usage);
}

void SetDoubleResult(Tcl_Interp *interp, double value) {
    char buf[TCL_DOUBLE_SPACE];
    Tcl_PrintDouble(nullptr, value, buf);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buf, -1));
}

// Reads two words from argv, so callers check the argument count first and pass the address of the
// x word.
int GetPoint(Tcl_Interp *interp, const char **argv, int *xPtr, int *yPtr) {
    if (Tcl_GetInt(interp, argv[0], xPtr) != TCL_OK ||
        Tcl_GetInt(interp, argv[1], yPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

const char *FieldName(int field) {
    switch (field) {
    case TOP_ARROW: return "arrow1";
    case TOP_GAP: return "trough1";
    case SLIDER: return "slider";
    case BOTTOM_GAP: return "trough2";
    case BOTTOM_ARROW: return "arrow2";
    default: return "";
    }
}

// True when word is a prefix of name at least minLength long.
bool Matches(const char *word, size_t length, const char *name, size_t minLength = 1) {
    // Comparing over the word's own length makes a word longer than the name fail at the name's
    // terminator. With minLength 2, "c" matches neither cget nor configure and ends in the bad
    // option error, while "cg" and "co" are accepted.
    return length >= minLength && strncmp(word, name, length) == 0;
}

// The number of words picks the form: two fractions or four unit counts. All numbers are parsed
// before any field is written, so a malformed one leaves the scrollbar as it was.
int SetCmd(ZuScrollbar *sb, Tcl_Interp *interp, int argc, const char **argv) {
    const char *path = argv[0];
    if (argc == 4) {
        double first, last;
        if (Tcl_GetDouble(interp, argv[2], &first) != TCL_OK ||
            Tcl_GetDouble(interp, argv[3], &last) != TCL_OK) {
            return TCL_ERROR;
        }
        if (std::isnan(first)) first = 0;
        if (std::isnan(last)) last = 0;
        sb->firstFraction = std::clamp(first, 0.0, 1.0);
        // The second fraction is kept at or above the first: "set 0.7 0.3" stores 0.7 and 0.7,
        // which the geometry then shows as a slider of minimum length.
        sb->lastFraction = std::clamp(last, sb->firstFraction, 1.0);
        sb->flags |= NEW_STYLE_COMMANDS;
    } else if (argc == 6) {
        int total, window, first, last;
        if (Tcl_GetInt(interp, argv[2], &total) != TCL_OK ||
            Tcl_GetInt(interp, argv[3], &window) != TCL_OK ||
            Tcl_GetInt(interp, argv[4], &first) != TCL_OK ||
            Tcl_GetInt(interp, argv[5], &last) != TCL_OK) {
            return TCL_ERROR;
        }
        sb->totalUnits = std::max(total, 0);
        sb->windowUnits = std::max(window, 0);
        if (sb->totalUnits > 0) {
            sb->firstUnit = first;
            sb->lastUnit = std::max(last, first);
            sb->firstFraction = static_cast<double>(sb->firstUnit) / sb->totalUnits;
            // lastUnit is inclusive, hence the 1: "set 100 20 10 29" gives 0.1 and 0.3. The
            // conversion to double comes before the addition, so the largest int does not
            // overflow. These fractions may leave the range 0 to 1, and ComputeScrollbarGeometry
            // bounds the slider instead.
            sb->lastFraction = (static_cast<double>(sb->lastUnit) + 1) / sb->totalUnits;
        } else {
            // With no units there is nothing to divide by, so the whole view counts as visible and
            // the slider fills the field.
            sb->firstUnit = sb->lastUnit = 0;
            sb->firstFraction = 0;
            sb->lastFraction = 1;
        }
        sb->flags &= ~NEW_STYLE_COMMANDS;
    } else {
        return ZuError(interp, {"TCL", "WRONGARGS"},
                       "wrong # args: should be \"%s set firstFraction lastFraction\" or \"%s set "
                       "totalUnits windowUnits firstUnit lastUnit\"",
                       path, path);
    }
    ComputeScrollbarGeometry(sb);
    EventuallyRedraw(sb);
    return TCL_OK;
}

// ScrollbarWidgetCmd --
//   The widget command. Subcommands are matched by prefix on the word
//   itself; cget and configure need two letters.
int ScrollbarWidgetCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv) {
    auto *sb = static_cast<ZuScrollbar *>(clientData);
    const char *path = argv[0];
    if (argc < 2) return WrongArgs(interp, path, "option ?arg ...?");
    if (sb->zuwin == nullptr) return TCL_ERROR;
    const char *sub = argv[1];
    size_t length = strlen(sub);
    char c = sub[0];
    // Holds the record until return, so a scrollbar destroyed during its own subcommand is not
    // freed while sb is still in use.
    ZuPreserved keep(sb);
    char *rec = reinterpret_cast<char *>(sb);

    if (c == 'a' && Matches(sub, length, "activate")) {
        if (argc == 2) {
            const char *name = "";
            if (sb->activeField == TOP_ARROW || sb->activeField == SLIDER ||
                sb->activeField == BOTTOM_ARROW) {
                name = FieldName(sb->activeField);
            }
            Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
            return TCL_OK;
        }
        if (argc != 3) return WrongArgs(interp, path, "activate element");
        const char *element = argv[2];
        size_t n = strlen(element);
        int field = OUTSIDE;
        // The arrows need their full names, as they differ only in the last character, while the
        // slider accepts any prefix, even "s". Any other word is no error: it selects OUTSIDE,
        // which deactivates whatever was active.
        if (strcmp(element, "arrow1") == 0) {
            field = TOP_ARROW;
        } else if (strcmp(element, "arrow2") == 0) {
            field = BOTTOM_ARROW;
        } else if (element[0] == 's' && Matches(element, n, "slider")) {
            field = SLIDER;
        }
        if (field != sb->activeField) {
            sb->activeField = field;
            EventuallyRedraw(sb);
        }
        return TCL_OK;
    }
    if (c == 'c' && Matches(sub, length, "cget", 2)) {
        if (argc != 3) return WrongArgs(interp, path, "cget option");
        return Zu_ConfigureValue(interp, sb->zuwin, configSpecs, rec, argv[2], 0);
    }
    if (c == 'c' && Matches(sub, length, "configure", 2)) {
        if (argc == 2) return Zu_ConfigureInfo(interp, sb->zuwin, configSpecs, rec, nullptr, 0);
        if (argc == 3) return Zu_ConfigureInfo(interp, sb->zuwin, configSpecs, rec, argv[2], 0);
        return ConfigureScrollbar(sb, argc - 2, argv + 2, ZU_CONFIG_ARGV_ONLY);
    }
    if (c == 'd' && Matches(sub, length, "delta")) {
        if (argc != 4) return WrongArgs(interp, path, "delta xDelta yDelta");
        int dx, dy;
        if (GetPoint(interp, argv + 2, &dx, &dy) != TCL_OK) return TCL_ERROR;
        int troughLength = TroughLength(sb);
        int pixels = sb->vertical ? dy : dx;
        // The result is signed and not limited to 1, because it is a change of position rather
        // than a position. A window with no trough answers 0 instead of dividing by zero or a
        // negative length.
        SetDoubleResult(interp, troughLength <= 0 ? 0.0 : double(pixels) / troughLength);
        return TCL_OK;
    }
    if (c == 'f' && Matches(sub, length, "fraction")) {
        if (argc != 4) return WrongArgs(interp, path, "fraction x y");
        int x, y;
        if (GetPoint(interp, argv + 2, &x, &y) != TCL_OK) return TCL_ERROR;
        int troughLength = TroughLength(sb);
        double pos = double(sb->vertical ? y : x) - (sb->arrowLength + sb->inset);
        double fraction = troughLength <= 0 ? 0.0 : std::clamp(pos / troughLength, 0.0, 1.0);
        SetDoubleResult(interp, fraction);
        return TCL_OK;
    }
    if (c == 'g' && Matches(sub, length, "get")) {
        if (argc != 2) return WrongArgs(interp, path, "get");
        // The answer has the form of the last set. The zeroed record starts in the old style, so
        // get returns four zeros before the first set.
        if (sb->flags & NEW_STYLE_COMMANDS) {
            char a[TCL_DOUBLE_SPACE], b[TCL_DOUBLE_SPACE];
            Tcl_PrintDouble(nullptr, sb->firstFraction, a);
            Tcl_PrintDouble(nullptr, sb->lastFraction, b);
            Tcl_Obj *words[2] = {Tcl_NewStringObj(a, -1), Tcl_NewStringObj(b, -1)};
            Tcl_SetObjResult(interp, Tcl_NewListObj(2, words));
        } else {
            Tcl_Obj *words[4] = {Tcl_NewIntObj(sb->totalUnits), Tcl_NewIntObj(sb->windowUnits),
                                 Tcl_NewIntObj(sb->firstUnit), Tcl_NewIntObj(sb->lastUnit)};
            Tcl_SetObjResult(interp, Tcl_NewListObj(4, words));
        }
        return TCL_OK;
    }
    if (c == 'i' && Matches(sub, length, "identify")) {
        if (argc != 4) return WrongArgs(interp, path, "identify x y");
        int x, y;
        if (GetPoint(interp, argv + 2, &x, &y) != TCL_OK) return TCL_ERROR;
        Tcl_SetObjResult(interp, Tcl_NewStringObj(FieldName(ScrollbarPosition(sb, x, y)), -1));
        return TCL_OK;
    }
    if (c == 's' && Matches(sub, length, "set")) return SetCmd(sb, interp, argc, argv);
    return ZuError(interp, {"TCL", "LOOKUP", "INDEX", "option", sub},
                   "bad option \"%s\": must be activate, cget, configure, delta, fraction, get, "
                   "identify, or set",
                   sub);
}

// Keeps the interpreter's error while a failed scrollbar is destroyed.
void DestroyKeepingResult(Tcl_Interp *interp, Zu_Window zuwin) {
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_ERROR);
    Zu_DestroyWindow(zuwin);
    Tcl_RestoreInterpState(interp, state);
}

}  // namespace

int Zu_ScrollbarCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv) {
    if (argc < 2) {
        return ZuError(interp, {"TCL", "WRONGARGS"},
                       "wrong # args: should be \"%s pathName ?-option value ...?\"", argv[0]);
    }
    // With a null appName, ZuWidgetCreateWindow reports an error when this interpreter has no main
    // window, rather than creating one.
    Zu_Window zuwin = ZuWidgetCreateWindow(interp, argv[1], nullptr, nullptr);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_SetClass(zuwin, "Scrollbar");
    auto *sb = ZuAlloc<ZuScrollbar>();
    // Zeroing matters beyond the defaults: ConfigureScrollbar and DestroyScrollbar decide by null
    // GC fields whether there is something to release.
    memset(static_cast<void *>(sb), 0, sizeof *sb);
    sb->zuwin = zuwin;
    sb->display = Zu_Display(zuwin);
    sb->interp = interp;
    sb->relief = ZU_RELIEF_SUNKEN;
    sb->activeRelief = ZU_RELIEF_RAISED;
    sb->vertical = 1;
    sb->cursor = None;
    // The handler and the command are in place before the first configure, so if that fails,
    // destroying the window runs the ordinary DestroyScrollbar and no separate cleanup is needed.
    Zu_CreateEventHandler(zuwin, eventMask, ScrollbarEventProc, sb);
    sb->widgetCmd = Tcl_CreateCommand(interp, Zu_PathName(zuwin), ScrollbarWidgetCmd, sb,
                                      ScrollbarCmdDeletedProc);
    // Without this hold the record could be freed during the configure or by the destruction after
    // it, and the tests of sb->zuwin below would read freed memory.
    ZuPreserved keep(sb);
    if (ConfigureScrollbar(sb, argc - 2, argv + 2, 0) != TCL_OK) {
        if (sb->zuwin != nullptr) DestroyKeepingResult(interp, sb->zuwin);
        return TCL_ERROR;
    }
    // The configure succeeded but the window was destroyed meanwhile, so the path is taken from
    // the argument instead of from the dead window.
    if (sb->zuwin == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(argv[1], -1));
        return TCL_OK;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(zuwin), -1));
    return TCL_OK;
}
