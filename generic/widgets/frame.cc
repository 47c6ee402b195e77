// frame.cc -- the frame, toplevel and labelframe widgets, which share one
// implementation; also the creation of the application's main window ".".
//
// A labelframe is a frame whose border is interrupted by a text label or a
// child window; its record starts with the frame's, so every procedure
// here takes either.

#include "zuInt.h"

namespace {

enum FrameType { TYPE_FRAME = 0, TYPE_TOPLEVEL = 1, TYPE_LABELFRAME = 2 };

// Bits of Frame.flags.
constexpr int REDRAW_PENDING = 0x1;
constexpr int GOT_FOCUS = 0x4;

// Space between label text and border, and label margin from a corner.
constexpr int LABELSPACING = 1;
constexpr int LABELMARGIN = 4;

struct Frame {
    Zu_Window zuwin;
    Display *display;
    Tcl_Interp *interp;
    Tcl_Command widgetCmd;
    Zu_OptionTable optionTable;
    char *className;
    int type;
    char *screenName;
    char *visualName;
    char *colormapName;
    char *menuName;
    Colormap colormap;
    Zu_3DBorder border;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int width;
    int height;
    Cursor cursor;
    char *takeFocus;
    int isContainer;
    char *useThis;
    int flags;
    Tcl_Obj *padXPtr;
    int padX;
    Tcl_Obj *padYPtr;
    int padY;
};

// Label anchors: the first letter is the side, the second the position.
enum LabelAnchor {
    LABELANCHOR_E,
    LABELANCHOR_EN,
    LABELANCHOR_ES,
    LABELANCHOR_N,
    LABELANCHOR_NE,
    LABELANCHOR_NW,
    LABELANCHOR_S,
    LABELANCHOR_SE,
    LABELANCHOR_SW,
    LABELANCHOR_W,
    LABELANCHOR_WN,
    LABELANCHOR_WS
};
const char *const labelAnchorStrings[] = {"e",  "en", "es", "n",  "ne", "nw",   "s",
                                          "se", "sw", "w",  "wn", "ws", nullptr};

struct Labelframe {
    Frame frame;
    Tcl_Obj *textPtr;
    Zu_Font zufont;
    XColor *textColorPtr;
    int labelAnchor;
    Zu_Window labelWin;
    GC textGC;
    Zu_TextLayout textLayout;
    XRectangle labelBox;
    int labelReqWidth;
    int labelReqHeight;
    int labelTextX;
    int labelTextY;
};

const char *const classNames[] = {"Frame", "Toplevel", "Labelframe"};

constexpr unsigned long frameEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask;

bool TopSide(int a) { return a >= LABELANCHOR_N && a <= LABELANCHOR_SW; }

// Option tables: common options, chained from each type's own table.
#define FRAME_OFF(field) static_cast<int>(offsetof(Frame, field))
#define LABEL_OFF(field) static_cast<int>(offsetof(Labelframe, field))

const Zu_OptionSpec commonOptSpec[] = {
    {ZU_OPTION_BORDER, "-background", "background", "Background", "#d9d9d9", -1, FRAME_OFF(border),
     ZU_OPT_NULL_OK, const_cast<char *>("#ffffff"), 0},
    {ZU_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, 0, -1, 0,
     const_cast<char *>("-background"), 0},
    {ZU_OPTION_STRING, "-colormap", "colormap", "Colormap", "", -1, FRAME_OFF(colormapName),
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_BOOLEAN, "-container", "container", "Container", "0", -1, FRAME_OFF(isContainer), 0,
     nullptr, 0},
    {ZU_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "", -1, FRAME_OFF(cursor), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_PIXELS, "-height", "height", "Height", "0", -1, FRAME_OFF(height), 0, nullptr, 0},
    {ZU_OPTION_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
     "#d9d9d9", -1, FRAME_OFF(highlightBgColorPtr), 0, nullptr, 0},
    {ZU_OPTION_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "#000000", -1,
     FRAME_OFF(highlightColorPtr), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "0", -1,
     FRAME_OFF(highlightWidth), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-padx", "padX", "Pad", "0", FRAME_OFF(padXPtr), FRAME_OFF(padX), 0, nullptr,
     0},
    {ZU_OPTION_PIXELS, "-pady", "padY", "Pad", "0", FRAME_OFF(padYPtr), FRAME_OFF(padY), 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", -1, FRAME_OFF(takeFocus),
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-visual", "visual", "Visual", "", -1, FRAME_OFF(visualName), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_PIXELS, "-width", "width", "Width", "0", -1, FRAME_OFF(width), 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

const Zu_OptionSpec frameOptSpec[] = {
    {ZU_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, 0, -1, 0,
     const_cast<char *>("-borderwidth"), 0},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0", -1,
     FRAME_OFF(borderWidth), 0, nullptr, 0},
    {ZU_OPTION_STRING, "-class", "class", "Class", "Frame", -1, FRAME_OFF(className), 0, nullptr,
     0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "flat", -1, FRAME_OFF(relief), 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
     const_cast<Zu_OptionSpec *>(commonOptSpec), 0},
};

const Zu_OptionSpec toplevelOptSpec[] = {
    {ZU_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, 0, -1, 0,
     const_cast<char *>("-borderwidth"), 0},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0", -1,
     FRAME_OFF(borderWidth), 0, nullptr, 0},
    {ZU_OPTION_STRING, "-class", "class", "Class", "Toplevel", -1, FRAME_OFF(className), 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-menu", "menu", "Menu", nullptr, -1, FRAME_OFF(menuName), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "flat", -1, FRAME_OFF(relief), 0, nullptr, 0},
    {ZU_OPTION_STRING, "-screen", "screen", "Screen", nullptr, -1, FRAME_OFF(screenName),
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-use", "use", "Use", nullptr, -1, FRAME_OFF(useThis), ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
     const_cast<Zu_OptionSpec *>(commonOptSpec), 0},
};

const Zu_OptionSpec labelframeOptSpec[] = {
    {ZU_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, 0, -1, 0,
     const_cast<char *>("-borderwidth"), 0},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", -1,
     FRAME_OFF(borderWidth), 0, nullptr, 0},
    {ZU_OPTION_STRING, "-class", "class", "Class", "Labelframe", -1, FRAME_OFF(className), 0,
     nullptr, 0},
    {ZU_OPTION_SYNONYM, "-fg", "foreground", nullptr, nullptr, 0, -1, 0,
     const_cast<char *>("-foreground"), 0},
    {ZU_OPTION_FONT, "-font", "font", "Font", "ZuDefaultFont", -1, LABEL_OFF(zufont), 0, nullptr,
     0},
    {ZU_OPTION_COLOR, "-foreground", "foreground", "Foreground", "#000000", -1,
     LABEL_OFF(textColorPtr), 0, nullptr, 0},
    {ZU_OPTION_STRING_TABLE, "-labelanchor", "labelAnchor", "LabelAnchor", "nw", -1,
     LABEL_OFF(labelAnchor), 0, const_cast<char **>(labelAnchorStrings), 0},
    {ZU_OPTION_WINDOW, "-labelwidget", "labelWidget", "LabelWidget", nullptr, -1,
     LABEL_OFF(labelWin), ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "groove", -1, FRAME_OFF(relief), 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-text", "text", "Text", nullptr, LABEL_OFF(textPtr), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
     const_cast<Zu_OptionSpec *>(commonOptSpec), 0},
};

const Zu_OptionSpec *const optionSpecs[] = {frameOptSpec, toplevelOptSpec, labelframeOptSpec};

void FrameWorldChanged(ClientData instanceData);
void DisplayFrame(ClientData clientData);
void FrameEventProc(ClientData clientData, XEvent *eventPtr);
void FrameStructureProc(ClientData clientData, XEvent *eventPtr);
void FrameRequestProc(ClientData clientData, Zu_Window zuwin);
void FrameLostSlaveProc(ClientData clientData, Zu_Window zuwin);
int FrameWidgetObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

const Zu_ClassProcs frameClass = {sizeof(Zu_ClassProcs), FrameWorldChanged, nullptr, nullptr};
const Zu_GeomMgr frameGeomType = {"labelframe", FrameRequestProc, FrameLostSlaveProc};

ZuWidgetCore *Core(Frame *f) { return reinterpret_cast<ZuWidgetCore *>(f); }

void EventuallyRedraw(Frame *framePtr) {
    ZuWidgetEventuallyRedraw(Core(framePtr), &framePtr->flags, REDRAW_PENDING, DisplayFrame);
}

// PrefixOf -- the word is at least minLen long and a prefix of option.
bool PrefixOf(const char *word, size_t len, const char *option, size_t minLen) {
    return len >= minLen && strncmp(word, option, len) == 0 && len <= strlen(option);
}

// MapFrame --
//   Idle time: runs the idle work queued before it, so that a new toplevel
//   is shown at its final size, then maps it unless it went away.
void MapFrame(ClientData clientData) {
    auto *framePtr = static_cast<Frame *>(clientData);
    ZuPreserved keep(framePtr);
    while (true) {
        if (Tcl_DoOneEvent(TCL_IDLE_EVENTS) == 0) break;
        if (framePtr->zuwin == nullptr) return;
    }
    if (framePtr->zuwin == nullptr) return;
    Zu_MapWindow(framePtr->zuwin);
}

// ComputeFrameGeometry --
//   Places a labelframe's label box and text origin for the current size.
void ComputeFrameGeometry(Frame *framePtr) {
    if (framePtr->type != TYPE_LABELFRAME) return;
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    if (lf->textPtr == nullptr && lf->labelWin == nullptr) return;
    Zu_Window zuwin = framePtr->zuwin;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    int bw = framePtr->borderWidth, h = framePtr->highlightWidth;
    int allowance = 2 * (h + (bw > 0 ? bw + LABELMARGIN : 0));

    int boxW = lf->labelReqWidth, boxH = lf->labelReqHeight;
    int maxW, maxH;
    if (TopSide(lf->labelAnchor)) {
        maxW = std::max(1, winW - allowance);
        maxH = winH;
    } else {
        maxH = std::max(1, winH - allowance);
        maxW = winW;
    }
    boxW = std::min(boxW, maxW);
    boxH = std::min(boxH, maxH);
    lf->labelBox.width = static_cast<unsigned short>(boxW);
    lf->labelBox.height = static_cast<unsigned short>(boxH);

    int otherW = winW - boxW, otherH = winH - boxH;
    int otherWT = winW - lf->labelReqWidth, otherHT = winH - lf->labelReqHeight;
    int x = 0, y = 0, textX = 0, textY = 0;
    switch (lf->labelAnchor) {
    case LABELANCHOR_E:
    case LABELANCHOR_EN:
    case LABELANCHOR_ES:
        x = otherW - h;
        textX = otherWT - h;
        break;
    case LABELANCHOR_N:
    case LABELANCHOR_NE:
    case LABELANCHOR_NW: y = textY = h; break;
    case LABELANCHOR_S:
    case LABELANCHOR_SE:
    case LABELANCHOR_SW:
        y = otherH - h;
        textY = otherHT - h;
        break;
    default: x = textX = h; break;
    }
    int m = h + (bw > 0 ? bw + LABELMARGIN : 0);
    switch (lf->labelAnchor) {
    case LABELANCHOR_NW:
    case LABELANCHOR_SW: x = textX = m; break;
    case LABELANCHOR_N:
    case LABELANCHOR_S:
        x = otherW / 2;
        textX = otherWT / 2;
        break;
    case LABELANCHOR_NE:
    case LABELANCHOR_SE:
        x = otherW - m;
        textX = otherWT - m;
        break;
    case LABELANCHOR_EN:
    case LABELANCHOR_WN: y = textY = m; break;
    case LABELANCHOR_E:
    case LABELANCHOR_W:
        y = otherH / 2;
        textY = otherHT / 2;
        break;
    default:
        y = otherH - m;
        textY = otherHT - m;
        break;
    }
    lf->labelBox.x = static_cast<short>(x);
    lf->labelBox.y = static_cast<short>(y);
    lf->labelTextX = textX;
    lf->labelTextY = textY;
}

// ReleaseLabelWindow --
//   Detaches a labelframe's label window: no structure handler, no
//   geometry management, unmapped.
void ReleaseLabelWindow(Labelframe *lf, bool releaseGeometry) {
    Zu_Window labelWin = lf->labelWin;
    Zu_DeleteEventHandler(labelWin, StructureNotifyMask, FrameStructureProc, lf);
    if (releaseGeometry) Zu_ManageGeometry(labelWin, nullptr, nullptr);
    if (lf->frame.zuwin && Zu_Parent(labelWin) != lf->frame.zuwin) {
        Zu_UnmaintainGeometry(labelWin, lf->frame.zuwin);
    }
    Zu_UnmapWindow(labelWin);
    lf->labelWin = nullptr;
}

void FrameWorldChanged(ClientData instanceData) {
    auto *framePtr = static_cast<Frame *>(instanceData);
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    Zu_Window zuwin = framePtr->zuwin;
    if (zuwin == nullptr) return;
    bool anyTextLabel = false, anyWindowLabel = false;
    int bw = framePtr->borderWidth, h = framePtr->highlightWidth;

    if (framePtr->type == TYPE_LABELFRAME) {
        anyTextLabel = lf->textPtr != nullptr && lf->labelWin == nullptr;
        anyWindowLabel = lf->labelWin != nullptr;
        XGCValues gcValues;
        gcValues.foreground = lf->textColorPtr->pixel;
        gcValues.font = Zu_FontId(lf->zufont);
        gcValues.graphics_exposures = False;
        GC gc = Zu_GetGC(zuwin, GCForeground | GCFont | GCGraphicsExposures, &gcValues);
        if (lf->textGC != nullptr) Zu_FreeGC(framePtr->display, lf->textGC);
        lf->textGC = gc;

        if (anyTextLabel) {
            int length;
            const char *text = Tcl_GetStringFromObj(lf->textPtr, &length);
            Zu_FreeTextLayout(lf->textLayout);
            lf->textLayout = Zu_ComputeTextLayout(lf->zufont, text, -1, 0, ZU_JUSTIFY_CENTER, 0,
                                                  &lf->labelReqWidth, &lf->labelReqHeight);
            lf->labelReqWidth += 2 * LABELSPACING;
            lf->labelReqHeight += 2 * LABELSPACING;
        } else if (anyWindowLabel) {
            lf->labelReqWidth = Zu_ReqWidth(lf->labelWin);
            lf->labelReqHeight = Zu_ReqHeight(lf->labelWin);
        } else {
            lf->labelReqWidth = lf->labelReqHeight = 0;
        }
        if (TopSide(lf->labelAnchor)) {
            lf->labelReqHeight = std::max(lf->labelReqHeight, bw);
        } else {
            lf->labelReqWidth = std::max(lf->labelReqWidth, bw);
        }
    }

    int left = bw + h + framePtr->padX, right = left;
    int top = bw + h + framePtr->padY, bottom = top;
    if (anyTextLabel || anyWindowLabel) {
        switch (lf->labelAnchor) {
        case LABELANCHOR_E:
        case LABELANCHOR_EN:
        case LABELANCHOR_ES: right += lf->labelReqWidth - bw; break;
        case LABELANCHOR_N:
        case LABELANCHOR_NE:
        case LABELANCHOR_NW: top += lf->labelReqHeight - bw; break;
        case LABELANCHOR_S:
        case LABELANCHOR_SE:
        case LABELANCHOR_SW: bottom += lf->labelReqHeight - bw; break;
        default: left += lf->labelReqWidth - bw; break;
        }
    }
    Zu_SetInternalBorderEx(zuwin, left, right, top, bottom);

    ComputeFrameGeometry(framePtr);

    if (framePtr->type == TYPE_LABELFRAME) {
        int allowance = 2 * (h + (bw > 0 ? bw + LABELMARGIN : 0));
        int b = bw + h;
        if (TopSide(lf->labelAnchor)) {
            Zu_SetMinimumRequestSize(zuwin, lf->labelReqWidth + allowance, lf->labelReqHeight + b);
        } else {
            Zu_SetMinimumRequestSize(zuwin, lf->labelReqWidth + b, lf->labelReqHeight + allowance);
        }
    }
    if (framePtr->width > 0 || framePtr->height > 0) {
        Zu_GeometryRequest(zuwin, framePtr->width, framePtr->height);
    }
    if (Zu_IsMapped(zuwin)) EventuallyRedraw(framePtr);
}

// ConfigureFrame --
//   Applies option/value words with rollback, then recomputes everything
//   derived from them.
int ConfigureFrame(Tcl_Interp *interp, Frame *framePtr, int objc, Tcl_Obj *const objv[]) {
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    std::string oldMenuName;
    bool hadMenu = framePtr->menuName != nullptr;
    if (hadMenu) oldMenuName = framePtr->menuName;
    Zu_Window oldWindow = (framePtr->type == TYPE_LABELFRAME) ? lf->labelWin : nullptr;

    ZuSavedOptionsGuard saved;
    if (Zu_SetOptions(interp, reinterpret_cast<char *>(framePtr), framePtr->optionTable, objc, objv,
                      framePtr->zuwin, saved.get(), nullptr) != TCL_OK) {
        saved.Restore();
        return TCL_ERROR;
    }
    saved.Commit();

    if (framePtr->type == TYPE_TOPLEVEL) {
        bool hasMenu = framePtr->menuName != nullptr;
        if ((hadMenu != hasMenu || (hasMenu && oldMenuName != framePtr->menuName)) &&
            ZuSetWindowMenuBar) {
            ZuSetWindowMenuBar(interp, framePtr->zuwin, hadMenu ? oldMenuName.c_str() : nullptr,
                               framePtr->menuName);
        }
    }

    if (framePtr->border != nullptr) {
        Zu_SetBackgroundFromBorder(framePtr->zuwin, framePtr->border);
    } else {
        Zu_SetWindowBackgroundPixmap(framePtr->zuwin, None);
    }
    // Widths beyond what an X window can be are cut to that, so the sums
    // of borders, pads and label sizes below stay in range.
    constexpr int maxWidth = 32767;
    framePtr->borderWidth = std::clamp(framePtr->borderWidth, -maxWidth, maxWidth);
    framePtr->highlightWidth = std::clamp(framePtr->highlightWidth, 0, maxWidth);
    framePtr->padX = std::clamp(framePtr->padX, 0, maxWidth);
    framePtr->padY = std::clamp(framePtr->padY, 0, maxWidth);

    if (framePtr->type == TYPE_LABELFRAME && lf->labelWin != oldWindow) {
        if (oldWindow != nullptr) {
            Zu_Window newWin = lf->labelWin;
            lf->labelWin = oldWindow;
            ReleaseLabelWindow(lf, true);
            lf->labelWin = newWin;
        }
        if (lf->labelWin != nullptr) {
            // The label window's parent must be the frame or one of its
            // ancestors below the toplevel.
            Zu_Window ancestor = framePtr->zuwin, sibling = nullptr;
            Zu_Window parent = Zu_Parent(lf->labelWin);
            bool ok = true;
            for (;;) {
                if (ancestor == parent) break;
                if (ancestor == nullptr || Zu_IsTopLevel(ancestor)) {
                    ok = false;
                    break;
                }
                sibling = ancestor;
                ancestor = Zu_Parent(ancestor);
            }
            if (!ok || Zu_IsTopLevel(lf->labelWin) || lf->labelWin == framePtr->zuwin) {
                ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"},
                        "can't use %s as label in this frame", Zu_PathName(lf->labelWin));
                lf->labelWin = nullptr;
                FrameWorldChanged(framePtr);
                return TCL_ERROR;
            }
            Zu_CreateEventHandler(lf->labelWin, StructureNotifyMask, FrameStructureProc, lf);
            Zu_ManageGeometry(lf->labelWin, &frameGeomType, lf);
            if (sibling != nullptr) Zu_RestackWindow(lf->labelWin, Above, sibling);
        }
    }
    FrameWorldChanged(framePtr);
    return TCL_OK;
}

void DisplayFrame(ClientData clientData) {
    auto *framePtr = static_cast<Frame *>(clientData);
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    Zu_Window zuwin = framePtr->zuwin;
    framePtr->flags &= ~REDRAW_PENDING;
    if (zuwin == nullptr || !Zu_IsMapped(zuwin)) return;
    int h = framePtr->highlightWidth, bw = framePtr->borderWidth;

    if (h != 0) {
        XColor *color = (framePtr->flags & GOT_FOCUS) ? framePtr->highlightColorPtr
                                                      : framePtr->highlightBgColorPtr;
        GC fgGC = Zu_GCForColor(color, Zu_WindowId(zuwin));
        GC bgGC = framePtr->border
                      ? Zu_3DBorderGC(zuwin, framePtr->border, ZU_3D_FLAT_GC)
                      : Zu_GCForColor(framePtr->highlightBgColorPtr, Zu_WindowId(zuwin));
        ZupDrawHighlightBorder(zuwin, fgGC, bgGC, h, Zu_WindowId(zuwin));
    }
    if (framePtr->border == nullptr) return;

    if (framePtr->type != TYPE_LABELFRAME || (lf->textPtr == nullptr && lf->labelWin == nullptr)) {
        ZupDrawFrame(zuwin, framePtr->border, h, bw, framePtr->relief);
        return;
    }

    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    Pixmap pixmap =
        Zu_GetPixmap(framePtr->display, Zu_WindowId(zuwin), winW, winH, Zu_Depth(zuwin));
    Zu_Fill3DRectangle(zuwin, pixmap, framePtr->border, 0, 0, winW, winH, 0, ZU_RELIEF_FLAT);

    int bx = h, by = h, bwid = winW - 2 * h, bhgt = winH - 2 * h;
    const XRectangle &box = lf->labelBox;
    switch (lf->labelAnchor) {
    case LABELANCHOR_E:
    case LABELANCHOR_EN:
    case LABELANCHOR_ES: bwid -= (box.width - bw) / 2; break;
    case LABELANCHOR_N:
    case LABELANCHOR_NE:
    case LABELANCHOR_NW: {
        int shift = (box.height - bw + 1) / 2;
        by += shift;
        bhgt -= shift;
        break;
    }
    case LABELANCHOR_S:
    case LABELANCHOR_SE:
    case LABELANCHOR_SW: bhgt -= (box.height - bw) / 2; break;
    default: {
        int shift = (box.width - bw) / 2;
        bx += shift;
        bwid -= shift;
        break;
    }
    }
    Zu_Draw3DRectangle(zuwin, pixmap, framePtr->border, bx, by, bwid, bhgt, bw, framePtr->relief);

    if (lf->labelWin == nullptr) {
        Zu_Fill3DRectangle(zuwin, pixmap, framePtr->border, box.x, box.y, box.width, box.height, 0,
                           ZU_RELIEF_FLAT);
        bool clipped = box.width < lf->labelReqWidth || box.height < lf->labelReqHeight;
        Region clipRegion = nullptr;
        if (clipped) {
            clipRegion = XCreateRegion();
            XRectangle r = box;
            XUnionRectWithRegion(&r, clipRegion, clipRegion);
            XSetRegion(framePtr->display, lf->textGC, clipRegion);
        }
        Zu_DrawTextLayout(framePtr->display, pixmap, lf->textGC, lf->textLayout,
                          lf->labelTextX + LABELSPACING, lf->labelTextY + LABELSPACING, 0, -1);
        if (clipped) {
            XSetClipMask(framePtr->display, lf->textGC, None);
            XDestroyRegion(clipRegion);
        }
    } else if (Zu_Parent(lf->labelWin) == zuwin) {
        if (box.x != Zu_X(lf->labelWin) || box.y != Zu_Y(lf->labelWin) ||
            box.width != Zu_Width(lf->labelWin) || box.height != Zu_Height(lf->labelWin)) {
            Zu_MoveResizeWindow(lf->labelWin, box.x, box.y, box.width, box.height);
        }
        Zu_MapWindow(lf->labelWin);
    } else {
        Zu_MaintainGeometry(lf->labelWin, zuwin, box.x, box.y, box.width, box.height);
    }

    XCopyArea(framePtr->display, pixmap, Zu_WindowId(zuwin), lf->textGC, h, h,
              static_cast<unsigned>(std::max(0, winW - 2 * h)),
              static_cast<unsigned>(std::max(0, winH - 2 * h)), h, h);
    Zu_FreePixmap(framePtr->display, pixmap);
}

// DestroyFramePartly --
//   What must be released while the window still exists.
void DestroyFramePartly(Frame *framePtr) {
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    if (framePtr->type == TYPE_LABELFRAME && lf->labelWin != nullptr) ReleaseLabelWindow(lf, true);
    Zu_FreeConfigOptions(reinterpret_cast<char *>(framePtr), framePtr->optionTable,
                         framePtr->zuwin);
}

// DestroyFrame --
//   The last holder let go of the record.
void DestroyFrame(char *memPtr) {
    auto *framePtr = reinterpret_cast<Frame *>(memPtr);
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    if (framePtr->type == TYPE_LABELFRAME) {
        Zu_FreeTextLayout(lf->textLayout);
        if (lf->textGC != nullptr) Zu_FreeGC(framePtr->display, lf->textGC);
    }
    if (framePtr->colormap != None) Zu_FreeColormap(framePtr->display, framePtr->colormap);
    ZuFree(framePtr);
}

void DetachMenu(Frame *framePtr) {
    if (framePtr->menuName == nullptr) return;
    if (ZuSetWindowMenuBar && framePtr->zuwin) {
        ZuSetWindowMenuBar(framePtr->interp, framePtr->zuwin, framePtr->menuName, nullptr);
    }
    ZuFree(framePtr->menuName);
    framePtr->menuName = nullptr;
}

void FrameEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *framePtr = static_cast<Frame *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        if (eventPtr->xexpose.count == 0) EventuallyRedraw(framePtr);
        break;
    case ConfigureNotify:
        ComputeFrameGeometry(framePtr);
        EventuallyRedraw(framePtr);
        break;
    case FocusIn:
    case FocusOut:
        if (eventPtr->xfocus.detail == NotifyInferior) break;
        if (eventPtr->type == FocusIn) {
            framePtr->flags |= GOT_FOCUS;
        } else {
            framePtr->flags &= ~GOT_FOCUS;
        }
        if (framePtr->highlightWidth > 0) EventuallyRedraw(framePtr);
        break;
    case DestroyNotify: {
        DetachMenu(framePtr);
        if (framePtr->zuwin != nullptr) DestroyFramePartly(framePtr);
        unsigned long mask =
            frameEventMask | (framePtr->type == TYPE_TOPLEVEL ? ZU_ACTIVATE_MASK : 0);
        Tcl_CancelIdleCall(MapFrame, framePtr);
        ZuWidgetDestroyed(Core(framePtr), FrameEventProc, mask, &framePtr->flags, REDRAW_PENDING,
                          DisplayFrame, DestroyFrame);
        break;
    }
    }
}

void FrameCmdDeletedProc(ClientData clientData) {
    auto *framePtr = static_cast<Frame *>(clientData);
    DetachMenu(framePtr);
    if (framePtr->zuwin != nullptr) {
        Zu_Window zuwin = framePtr->zuwin;
        DestroyFramePartly(framePtr);
        framePtr->zuwin = nullptr;
        Zu_DestroyWindow(zuwin);
    }
}

void FrameStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *lf = static_cast<Labelframe *>(clientData);
    if (eventPtr->type == DestroyNotify && lf->frame.type == TYPE_LABELFRAME) {
        lf->labelWin = nullptr;
        FrameWorldChanged(lf);
    }
}

void FrameRequestProc(ClientData clientData, Zu_Window zuwin) { FrameWorldChanged(clientData); }

void FrameLostSlaveProc(ClientData clientData, Zu_Window zuwin) {
    auto *lf = static_cast<Labelframe *>(clientData);
    if (lf->frame.type == TYPE_LABELFRAME && lf->labelWin != nullptr) ReleaseLabelWindow(lf, false);
    FrameWorldChanged(lf);
}

int FrameWidgetObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const frameOptions[] = {"cget", "configure", nullptr};
    enum { FRAME_CGET, FRAME_CONFIGURE };
    auto *framePtr = static_cast<Frame *>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], frameOptions, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    ZuPreserved keep(framePtr);
    if (index == FRAME_CGET) return ZuWidgetCget(Core(framePtr), framePtr, objc, objv);
    if (objc <= 3)
        return ZuWidgetConfigureInfo(Core(framePtr), framePtr, objc == 3 ? objv[2] : nullptr);

    // Creation-only options are refused before anything changes. Only the
    // words in option-name positions count: a value such as the label
    // text "-visual" is just a value.
    for (int i = 2; i < objc; i += 2) {
        int length;
        const char *arg = Tcl_GetStringFromObj(objv[i], &length);
        size_t len = static_cast<size_t>(length);
        if (len < 2) continue;
        bool createOnly = false;
        if (arg[1] == 'c') {
            createOnly = PrefixOf(arg, len, "-class", 2) || PrefixOf(arg, len, "-colormap", 3) ||
                         PrefixOf(arg, len, "-container", 3);
        } else if (arg[1] == 'v') {
            createOnly = PrefixOf(arg, len, "-visual", 2);
        } else if (framePtr->type == TYPE_TOPLEVEL) {
            createOnly = PrefixOf(arg, len, "-screen", 2) || PrefixOf(arg, len, "-use", 2);
        }
        if (createOnly) {
            return ZuError(interp, {"ZU", "FRAME", "CREATE_ONLY"},
                           "can't modify %s option after widget is created", arg);
        }
    }
    return ConfigureFrame(interp, framePtr, objc - 2, objv + 2);
}

// CreateFrame --
//   The class commands and start-up: creates the window, its record and
//   its command, and configures it from the words after the path name.
int CreateFrame(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                int type, const char *appName) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?-option value ...?");
        return TCL_ERROR;
    }
    Zu_OptionTable optionTable = Zu_CreateOptionTable(interp, optionSpecs[type]);

    // Options needed before the window exists; values are not looked at.
    const char *className = nullptr, *colormapName = nullptr, *screenName = nullptr,
               *visualName = nullptr, *useOption = nullptr, *containerOption = nullptr;
    for (int i = 2; i + 1 < objc; i += 2) {
        int length;
        const char *arg = Tcl_GetStringFromObj(objv[i], &length);
        size_t len = static_cast<size_t>(length);
        if (len < 2) continue;
        const char *value = Tcl_GetString(objv[i + 1]);
        char c = arg[1];
        if (c == 'c' && len >= 3 && strncmp(arg, "-class", len) == 0 && len <= 6) {
            className = value;
        } else if (c == 'c' && len >= 3 && strncmp(arg, "-colormap", len) == 0 && len <= 9) {
            colormapName = value;
        } else if (c == 'c' && len >= 3 && strncmp(arg, "-container", len) == 0 && len <= 10) {
            containerOption = value;
        } else if (c == 's' && type == TYPE_TOPLEVEL && strncmp(arg, "-screen", len) == 0 &&
                   len <= 7) {
            screenName = value;
        } else if (c == 'u' && type == TYPE_TOPLEVEL && strncmp(arg, "-use", len) == 0 &&
                   len <= 4) {
            useOption = value;
        } else if (c == 'v' && strncmp(arg, "-visual", len) == 0 && len <= 7) {
            visualName = value;
        }
    }
    if (screenName == nullptr && type == TYPE_TOPLEVEL) screenName = "";

    Zu_Window zuwin = ZuWidgetCreateWindow(interp, Tcl_GetString(objv[1]), screenName, appName);
    if (zuwin == nullptr) return TCL_ERROR;
    ZuWin(zuwin)->flags |= ZU_WF_MANAGEABLE;

    auto dbOption = [zuwin](const char *name, const char *cls) -> const char * {
        return Zu_GetOption(zuwin, name, cls);
    };
    if (className == nullptr) className = dbOption("class", "Class");
    if (className == nullptr) className = classNames[type];
    Zu_SetClass(zuwin, className);

    if (useOption == nullptr) useOption = dbOption("use", "Use");
    if (useOption != nullptr && useOption[0] != '\0') {
        // Both halves at once is refused before embedding is tried.
        if (containerOption == nullptr) containerOption = dbOption("container", "Container");
        int isContainer = 0;
        if (containerOption != nullptr &&
            Tcl_GetBoolean(nullptr, containerOption, &isContainer) == TCL_OK && isContainer) {
            ZuError(interp, {"ZU", "FRAME", "CONTAINMENT"},
                    "windows cannot have both the -use and the -container option set");
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        Tcl_Obj *useObj = Tcl_NewStringObj(useOption, -1);
        Tcl_IncrRefCount(useObj);
        int code = ZupUseWindow(interp, zuwin, useObj);
        Tcl_DecrRefCount(useObj);
        if (code != TCL_OK) {
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
    }

    if (visualName == nullptr) visualName = dbOption("visual", "Visual");
    if (colormapName == nullptr) colormapName = dbOption("colormap", "Colormap");
    if (colormapName != nullptr && colormapName[0] == '\0') colormapName = nullptr;
    Colormap colormap = None;
    if (visualName != nullptr) {
        int depth;
        Visual *visual = Zu_GetVisual(interp, zuwin, visualName, &depth,
                                      colormapName == nullptr ? &colormap : nullptr);
        if (visual == nullptr) {
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        Zu_SetWindowVisual(zuwin, visual, depth, colormap);
    }
    if (colormapName != nullptr) {
        Colormap cmap = Zu_GetColormap(interp, zuwin, colormapName);
        if (cmap == None) {
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        Zu_SetWindowColormap(zuwin, cmap);
    }

    if (type == TYPE_TOPLEVEL) Zu_GeometryRequest(zuwin, 200, 200);

    size_t size = (type == TYPE_LABELFRAME) ? sizeof(Labelframe) : sizeof(Frame);
    auto *framePtr = reinterpret_cast<Frame *>(Tcl_Alloc(static_cast<unsigned>(size)));
    memset(framePtr, 0, size);
    framePtr->type = type;
    framePtr->relief = ZU_RELIEF_FLAT;
    framePtr->cursor = None;
    framePtr->colormap = colormap;
    if (type == TYPE_LABELFRAME)
        reinterpret_cast<Labelframe *>(framePtr)->labelAnchor = LABELANCHOR_NW;
    unsigned long mask = frameEventMask | (type == TYPE_TOPLEVEL ? ZU_ACTIVATE_MASK : 0);
    ZuWidgetInit(Core(framePtr), interp, zuwin, optionTable, FrameWidgetObjCmd, FrameCmdDeletedProc,
                 &frameClass, mask, FrameEventProc);

    if (Zu_InitOptions(interp, reinterpret_cast<char *>(framePtr), optionTable, zuwin) != TCL_OK ||
        ConfigureFrame(interp, framePtr, objc - 2, objv + 2) != TCL_OK) {
        Zu_DestroyWindow(zuwin);
        return TCL_ERROR;
    }
    if (framePtr->isContainer) {
        if (framePtr->useThis != nullptr) {
            ZuError(interp, {"ZU", "FRAME", "CONTAINMENT"},
                    "windows cannot have both the -use and the -container option set");
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        ZupMakeContainer(zuwin);
    }
    if (type == TYPE_TOPLEVEL) Tcl_DoWhenIdle(MapFrame, framePtr);
    Tcl_SetObjResult(interp, ZuNewWindowObj(zuwin));
    return TCL_OK;
}

}  // namespace

int Zu_FrameObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return CreateFrame(clientData, interp, objc, objv, TYPE_FRAME, nullptr);
}

int Zu_ToplevelObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return CreateFrame(clientData, interp, objc, objv, TYPE_TOPLEVEL, nullptr);
}

int Zu_LabelframeObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
    return CreateFrame(clientData, interp, objc, objv, TYPE_LABELFRAME, nullptr);
}

int ZuCreateFrame(ClientData clientData, Tcl_Interp *interp, int argc, const char *const *argv,
                  int toplevel, const char *appName) {
    std::vector<Tcl_Obj *> objv;
    objv.reserve(static_cast<size_t>(argc) + 1);
    for (int i = 0; i < argc; i++) {
        objv.push_back(Tcl_NewStringObj(argv[i], -1));
        Tcl_IncrRefCount(objv.back());
    }
    objv.push_back(nullptr);
    int code = CreateFrame(clientData, interp, argc, objv.data(),
                           toplevel ? TYPE_TOPLEVEL : TYPE_FRAME, appName);
    for (int i = 0; i < argc; i++) Tcl_DecrRefCount(objv[static_cast<size_t>(i)]);
    return code;
}

void ZuMapTopFrame(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->classProcsPtr != &frameClass) return;
    auto *framePtr = static_cast<Frame *>(winPtr->instanceData);
    if (framePtr == nullptr) return;
    if (Zu_IsTopLevel(zuwin) && framePtr->type == TYPE_FRAME) {
        framePtr->type = TYPE_TOPLEVEL;
        Tcl_DoWhenIdle(MapFrame, framePtr);
        if (framePtr->menuName != nullptr && ZuSetWindowMenuBar) {
            ZuSetWindowMenuBar(framePtr->interp, zuwin, nullptr, framePtr->menuName);
        }
    } else if (!Zu_IsTopLevel(zuwin) && framePtr->type == TYPE_TOPLEVEL) {
        framePtr->type = TYPE_FRAME;
    } else {
        return;
    }
    framePtr->optionTable = Zu_CreateOptionTable(framePtr->interp, optionSpecs[framePtr->type]);
}

Zu_Window ZuToplevelWindowForCommand(Tcl_Interp *interp, const char *cmdName) {
    Tcl_CmdInfo cmdInfo;
    if (Tcl_GetCommandInfo(interp, cmdName, &cmdInfo) == 0) return nullptr;
    if (cmdInfo.objProc != FrameWidgetObjCmd) return nullptr;
    auto *framePtr = static_cast<Frame *>(cmdInfo.objClientData);
    if (framePtr->type != TYPE_TOPLEVEL) return nullptr;
    return framePtr->zuwin;
}

void ZuInstallFrameMenu(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->mainPtr == nullptr) return;
    if (winPtr->instanceData == nullptr) Tcl_Panic("ZuInstallFrameMenu couldn't get frame pointer");
    // Menu bars need no notice from the platform on X11.
}
