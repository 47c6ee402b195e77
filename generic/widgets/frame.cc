// frame.cc -- the frame, toplevel and labelframe widgets, which share one
// implementation on the widget base; also the creation of the application's
// main window ".".
//
// A labelframe is a frame whose border is interrupted by a text label or a
// child window; its record starts with the frame's, so every procedure
// here takes either.

#include "zuInt.h"

namespace {

// The values are used as indexes: into classNames for the fallback class and into optionSpecs when
// ZuMapTopFrame retypes a window, so the order of all three must agree.
enum FrameType { TYPE_FRAME = 0, TYPE_TOPLEVEL = 1, TYPE_LABELFRAME = 2 };

// What an option change makes Apply redo (the options' type masks).
enum : int {
    FRAME_BACKGROUND = 0x1,   // the window's background
    FRAME_MENU = 0x2,         // the toplevel's menu bar
    FRAME_LABELWIDGET = 0x4,  // the label window
    FRAME_GEOMETRY = 0x8,     // sizes, borders, the label's text and font
    FRAME_DRAW = 0x10,        // only how it looks
};

// Space between label text and border, and label margin from a corner.
constexpr int LABELSPACING = 1;
constexpr int LABELMARGIN = 4;

// core has to stay the first member, because FrameOfWindow turns a ZuWidgetCore pointer into a
// Frame pointer by a plain cast. The option tables write into the other fields through the offsets
// that F() gives.
struct Frame {
    ZuWidgetCore core;
    char *className;
    // Starts as the kind of the widget class, but ZuMapTopFrame may later switch it between
    // TYPE_FRAME and TYPE_TOPLEVEL while core.classPtr stays the same. Code that asks what the
    // window is now must read this field, not the class.
    int type;
    char *screenName;
    char *visualName;
    char *colormapName;
    char *menuName;
    // The colormap Zu_GetVisual hands back when a visual is named without a colormap. The record
    // owns it, and DestroyFrame frees it.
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
    Tcl_Obj *padXPtr;
    int padX;
    Tcl_Obj *padYPtr;
    int padY;
    bool retyped;         // wm manage or wm forget changed the type
    char *menuInstalled;  // the menu bar installed for menuName, or NULL
};
ZU_WIDGET_RECORD(Frame);

// Label anchors: the first letter is the side, the second the position.
enum LabelAnchor {
    // The order carries meaning twice: it must match labelAnchorStrings entry by entry, and the
    // six top and bottom anchors must stay together from N to SW for the range test in TopSide.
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
// -labelanchor stores the index of the matching string, so "nw" at index 5 becomes LABELANCHOR_NW,
// which is also 5. The null pointer ends the list.
const char *const labelAnchorStrings[] = {"e",  "en", "es", "n",  "ne", "nw",   "s",
                                          "se", "sw", "w",  "wn", "ws", nullptr};

// The fields after frame exist in a labelframe's record alone. Frames and toplevels are allocated
// with sizeof(Frame), so check type before reading them through a Labelframe pointer.
struct Labelframe {
    Frame frame;
    Tcl_Obj *textPtr;
    Zu_Font zufont;
    XColor *textColorPtr;
    int labelAnchor;
    // The window that -labelwidget names. It differs from labelAttached between the option change
    // and FrameApply, which compares the two to see whether anything must be attached or detached.
    Zu_Window labelWin;
    GC textGC;
    Zu_TextLayout textLayout;
    // The area the label really gets, in the frame's coordinates and cut to the window.
    // labelReqWidth and labelReqHeight keep the uncut size, and comparing the two tells
    // DrawLabelText whether to clip.
    XRectangle labelBox;
    int labelReqWidth;
    int labelReqHeight;
    int labelTextX;
    int labelTextY;
    Zu_Window labelAttached;  // the label window the frame manages (labelWin once accepted)
};
static_assert(offsetof(Labelframe, frame) == 0, "a Labelframe starts with its Frame");

constexpr const char *classNames[] = {"Frame", "Toplevel", "Labelframe"};

// True for the bottom anchors as well as the top ones: in both cases the label runs horizontally,
// so its width competes with the corners and its height replaces border thickness.
bool TopSide(int a) { return a >= LABELANCHOR_N && a <= LABELANCHOR_SW; }

// Option tables: each type's own options chain to the common ones.
#define F(field) ZU_OFFSET(Frame, field)
#define L(field) ZU_OFFSET(Labelframe, field)

// The masks decide how much work a change costs in FrameApply. Options without a mask, such as
// -cursor and -takefocus, ask for none of its steps; the CreateOnly ones matter before or while
// the window is made.
const Zu_OptionSpec commonOptSpec[] = {
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", F(border))
        .Mono("#ffffff")
        .NullOk()
        .Mask(FRAME_BACKGROUND),
    ZuOptSynonym("-bg", "-background"),
    ZuOptString("-colormap", "colormap", "Colormap", "", F(colormapName)).NullOk().CreateOnly(),
    ZuOptBoolean("-container", "container", "Container", "0", F(isContainer)).CreateOnly(),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", F(cursor)).NullOk(),
    ZuOptPixels("-height", "height", "Height", "0", F(height)).Mask(FRAME_GEOMETRY),
    ZuOptColor("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9",
               F(highlightBgColorPtr))
        .Mask(FRAME_DRAW),
    ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",
               F(highlightColorPtr))
        .Mask(FRAME_DRAW),
    ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "0",
                F(highlightWidth))
        .Mask(FRAME_GEOMETRY),
    ZuOptPixels("-padx", "padX", "Pad", "0", F(padX)).Obj(F(padXPtr)).Mask(FRAME_GEOMETRY),
    ZuOptPixels("-pady", "padY", "Pad", "0", F(padY)).Obj(F(padYPtr)).Mask(FRAME_GEOMETRY),
    ZuOptString("-takefocus", "takeFocus", "TakeFocus", "0", F(takeFocus)).NullOk(),
    ZuOptString("-visual", "visual", "Visual", "", F(visualName)).NullOk().CreateOnly(),
    ZuOptPixels("-width", "width", "Width", "0", F(width)).Mask(FRAME_GEOMETRY),
    ZuOptEnd(),
};

// The default width is a parameter because a labelframe starts with a border of 2 and the other
// two types with 0.
#define FRAME_BORDER_OPTIONS(bw)                                                      \
    ZuOptSynonym("-bd", "-borderwidth"),                                              \
        ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", bw, F(borderWidth)) \
            .Mask(FRAME_GEOMETRY)

const Zu_OptionSpec frameOptSpec[] = {
    FRAME_BORDER_OPTIONS("0"),
    ZuOptString("-class", "class", "Class", "Frame", F(className)).CreateOnly(),
    ZuOptRelief("-relief", "relief", "Relief", "flat", F(relief)).Mask(FRAME_DRAW),
    ZuOptEnd(commonOptSpec),
};

// Offsets here refer to the same Frame fields as in frameOptSpec, so this table can also describe
// the record of a plain frame. FrameRelease relies on that for retyped windows.
const Zu_OptionSpec toplevelOptSpec[] = {
    FRAME_BORDER_OPTIONS("0"),
    ZuOptString("-class", "class", "Class", "Toplevel", F(className)).CreateOnly(),
    ZuOptString("-menu", "menu", "Menu", nullptr, F(menuName)).NullOk().Mask(FRAME_MENU),
    ZuOptRelief("-relief", "relief", "Relief", "flat", F(relief)).Mask(FRAME_DRAW),
    ZuOptString("-screen", "screen", "Screen", nullptr, F(screenName)).NullOk().CreateOnly(),
    ZuOptString("-use", "use", "Use", nullptr, F(useThis)).NullOk().CreateOnly(),
    ZuOptEnd(commonOptSpec),
};

const Zu_OptionSpec labelframeOptSpec[] = {
    FRAME_BORDER_OPTIONS("2"),
    ZuOptString("-class", "class", "Class", "Labelframe", F(className)).CreateOnly(),
    ZuOptSynonym("-fg", "-foreground", "foreground"),
    ZuOptFont("-font", "font", "Font", "ZuDefaultFont", L(zufont)).Mask(FRAME_GEOMETRY),
    ZuOptColor("-foreground", "foreground", "Foreground", "#000000", L(textColorPtr))
        .Mask(FRAME_DRAW),
    ZuOptStringTable("-labelanchor", "labelAnchor", "LabelAnchor", "nw", L(labelAnchor),
                     labelAnchorStrings)
        .Mask(FRAME_GEOMETRY),
    ZuOptWindow("-labelwidget", "labelWidget", "LabelWidget", nullptr, L(labelWin))
        .NullOk()
        .Mask(FRAME_LABELWIDGET),
    ZuOptRelief("-relief", "relief", "Relief", "groove", F(relief)).Mask(FRAME_DRAW),
    ZuOptString("-text", "text", "Text", nullptr, -1).Obj(L(textPtr)).NullOk().Mask(FRAME_GEOMETRY),
    ZuOptEnd(commonOptSpec),
};

int FramePreCreate(void *recordPtr, ZuWidgetCreation *creationPtr);
int FrameApply(void *recordPtr, int mask);
void DisplayFrame(void *recordPtr);
void FrameWorldChanged(void *recordPtr);
void ComputeFrameGeometry(void *recordPtr);
void FrameRelease(void *recordPtr);
void DestroyFrame(void *recordPtr);

// The three classes differ only in name, record, options and events.
constexpr ZuWidgetClass FrameFamilyClass(int type, size_t recordSize,
                                         const Zu_OptionSpec *optionSpecs,
                                         unsigned long eventMask) {
    // kind carries the type into FramePreCreate, which copies it to the record. resizedProc is the
    // bare geometry step: a new window size moves the label box but leaves the requested sizes as
    // they are.
    return {
        .className = classNames[type],
        .recordSize = recordSize,
        .optionSpecs = optionSpecs,
        .eventMask = eventMask,
        .highlightOffset = F(highlightWidth),
        .kind = type,
        .preCreateProc = FramePreCreate,
        .applyProc = FrameApply,
        .displayProc = DisplayFrame,
        .worldChangedProc = FrameWorldChanged,
        .resizedProc = ComputeFrameGeometry,
        .releaseProc = FrameRelease,
        .freeProc = DestroyFrame,
    };
}

const ZuWidgetClass frameClass = FrameFamilyClass(TYPE_FRAME, sizeof(Frame), frameOptSpec, 0);
// A toplevel's menu bar would follow activation; nothing to do on X11.
const ZuWidgetClass toplevelClass =
    FrameFamilyClass(TYPE_TOPLEVEL, sizeof(Frame), toplevelOptSpec, ZU_ACTIVATE_MASK);
// The larger record size is what makes the casts to Labelframe valid for this class.
const ZuWidgetClass labelframeClass =
    FrameFamilyClass(TYPE_LABELFRAME, sizeof(Labelframe), labelframeOptSpec, 0);

const ZuWidgetClass *const frameClasses[] = {&frameClass, &toplevelClass, &labelframeClass};
// Indexed by FrameType, so the order must follow that enum.
const Zu_OptionSpec *const optionSpecs[] = {frameOptSpec, toplevelOptSpec, labelframeOptSpec};

void FrameStructureProc(ClientData clientData, XEvent *eventPtr);
void FrameRequestProc(ClientData clientData, Zu_Window zuwin);
void FrameLostSlaveProc(ClientData clientData, Zu_Window zuwin);
const Zu_GeomMgr frameGeomType = {"labelframe", FrameRequestProc, FrameLostSlaveProc};

// The frame record of a window made by this module, or NULL.
Frame *FrameOfWindow(Zu_Window zuwin) {
    ZuWidgetCore *core = ZuWidgetOfWindow(zuwin);
    if (core == nullptr) return nullptr;
    // Compares class pointers rather than the record's type, so a window is still recognised after
    // ZuMapTopFrame has changed its type. A widget of another class yields NULL, since its record
    // is not a Frame.
    for (const ZuWidgetClass *c : frameClasses) {
        if (core->classPtr == c) return reinterpret_cast<Frame *>(core);
    }
    return nullptr;
}

// MapFrame --
//   Idle time: runs the idle work queued before it, so that a new toplevel
//   is shown at its final size, then maps it unless it went away.
void MapFrame(ClientData clientData) {
    auto *framePtr = static_cast<Frame *>(clientData);
    ZuPreserved keep(framePtr);
    // Tcl_DoOneEvent returns 0 once no idle work is left. Each handler it runs may destroy this
    // window, hence the test after every round; the ZuPreserved guard keeps the record itself
    // readable until the function returns.
    while (true) {
        if (Tcl_DoOneEvent(TCL_IDLE_EVENTS) == 0) break;
        if (framePtr->core.zuwin == nullptr) return;
    }
    if (framePtr->core.zuwin == nullptr) return;
    Zu_MapWindow(framePtr->core.zuwin);
}

// ComputeFrameGeometry --
//   Places a labelframe's label box and text origin for the current size.
void ComputeFrameGeometry(void *recordPtr) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    if (framePtr->type != TYPE_LABELFRAME) return;
    auto *lf = reinterpret_cast<Labelframe *>(framePtr);
    // Without text or a label window there is nothing to place, and the old box stays in the
    // record unused: DisplayFrame makes the same test before it reads the box.
    if (lf->textPtr == nullptr && lf->labelWin == nullptr) return;
    Zu_Window zuwin = framePtr->core.zuwin;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    int bw = framePtr->borderWidth, h = framePtr->highlightWidth;
    // The length along a side that the label may not use, counting both ends. With a border of 2
    // and a focus ring of 1 it is 2 * (1 + 2 + 4) = 14; with no border the margin goes too and
    // only the ring counts, giving 2.
    int allowance = 2 * (h + (bw > 0 ? bw + LABELMARGIN : 0));

    int boxW = lf->labelReqWidth, boxH = lf->labelReqHeight;
    int maxW, maxH;
    // Only the direction along the label's side loses the allowance. The lower limit of 1 keeps a
    // very small window from giving a zero or negative size: a width of 10 less 14 would be -4.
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

    // The space left beside the cut box, and beside the full label. The second pair can be
    // negative, which lets cut text keep its alignment. With a window 100 wide, a label of 120 and
    // an allowance of 14, the box is 86 wide, otherW is 14 and otherWT is -20. Centred, the box
    // starts at 7 and the text at -10, so both have their middle at 50.
    int otherW = winW - boxW, otherH = winH - boxH;
    int otherWT = winW - lf->labelReqWidth, otherHT = winH - lf->labelReqHeight;
    int x = 0, y = 0, textX = 0, textY = 0;
    // First the coordinate across the side: the label sits just inside the focus ring on the side
    // its anchor names. The default covers the three west anchors.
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
    // Distance from a corner to the label, half of the allowance above: 7 for a border of 2 and a
    // ring of 1.
    int m = h + (bw > 0 ? bw + LABELMARGIN : 0);
    // Then the coordinate along the side. For cut text the anchor decides which part stays
    // visible: nw lines up the left ends and ne the right ends. The default covers es and ws, at
    // the lower end of their sides.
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

// DetachLabelWindow --
//   The labelframe stops managing its label window: no structure handler,
//   no geometry management (unless another manager took it already), no
//   maintenance, unmapped.
void DetachLabelWindow(Labelframe *lf, bool releaseGeometry) {
    // labelAttached must not be null here; the callers test it, or have found that it differs from
    // a null labelWin. The field is cleared at once and the remaining steps use the local copy.
    Zu_Window labelWin = lf->labelAttached;
    Zu_Window zuwin = lf->frame.core.zuwin;
    lf->labelAttached = nullptr;
    Zu_DeleteEventHandler(labelWin, StructureNotifyMask, FrameStructureProc, lf);
    if (releaseGeometry) Zu_ManageGeometry(labelWin, nullptr, nullptr);
    // Undoes the Zu_MaintainGeometry that DisplayFrame uses for a label whose parent is not the
    // frame. During destruction zuwin may already be null, and then the step is skipped.
    if (zuwin && Zu_Parent(labelWin) != zuwin) Zu_UnmaintainGeometry(labelWin, zuwin);
    Zu_UnmapWindow(labelWin);
}

// AttachLabelWindow --
//   Makes labelWin the label after checking that it can be one: its parent
//   is the frame or one of the frame's ancestors below the toplevel, and it
//   is neither a toplevel nor the frame itself. A refused window changes
//   nothing.
int AttachLabelWindow(Labelframe *lf) {
    Zu_Window zuwin = lf->frame.core.zuwin, labelWin = lf->labelWin;
    Zu_Window ancestor = zuwin, sibling = nullptr;
    Zu_Window parent = Zu_Parent(labelWin);
    bool ok = true;
    // Climbs from the frame until it meets the label's parent, keeping the child it came through
    // in sibling. For frame .a.f and label .a.l it stops at .a with sibling .a.f; for label .a.f.l
    // it stops at once and sibling stays null. For label .b.l it reaches the toplevel without a
    // match and refuses. The parent is compared before the toplevel test, so a label directly
    // inside the toplevel is accepted.
    while (ancestor != parent) {
        if (ancestor == nullptr || Zu_IsTopLevel(ancestor)) {
            ok = false;
            break;
        }
        sibling = ancestor;
        ancestor = Zu_Parent(ancestor);
    }
    // The frame itself needs its own test, because its parent is found by the climb like that of
    // any sibling.
    if (!ok || Zu_IsTopLevel(labelWin) || labelWin == zuwin) {
        return ZuError(lf->frame.core.interp, {"ZU", "GEOMETRY", "HIERARCHY"},
                       "can't use %s as label in this frame", Zu_PathName(labelWin));
    }
    // The old label goes only after the new one has passed the checks, so an error leaves the
    // present label managed.
    if (lf->labelAttached != nullptr) DetachLabelWindow(lf, true);
    lf->labelAttached = labelWin;
    Zu_CreateEventHandler(labelWin, StructureNotifyMask, FrameStructureProc, lf);
    // From here a size request of the label arrives in FrameRequestProc, and another manager
    // taking the window in FrameLostSlaveProc. The event handler above covers its destruction.
    Zu_ManageGeometry(labelWin, &frameGeomType, lf);
    // A label that is a sibling of the frame, or of one of its ancestors, could be hidden beneath
    // that window, so it is raised just above it. A child of the frame needs no such step.
    if (sibling != nullptr) Zu_RestackWindow(labelWin, Above, sibling);
    return TCL_OK;
}

// FrameWorldChanged --
//   Derives what the options, the font and the colours decide: the text GC
//   and layout of a label, the internal borders, the minimum and requested
//   sizes; then redraws.
void FrameWorldChanged(void *recordPtr) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    // This cast is made for every type, but the fields behind the Frame part may be read only for
    // a labelframe. For the other types both label flags below stay false, which keeps the later
    // switch away from labelAnchor.
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Zu_Window zuwin = framePtr->core.zuwin;
    // The label callbacks can arrive after the frame's window has gone; nothing is left to compute
    // then.
    if (zuwin == nullptr) return;
    bool anyTextLabel = false, anyWindowLabel = false;
    int bw = framePtr->borderWidth, h = framePtr->highlightWidth;

    if (framePtr->type == TYPE_LABELFRAME) {
        // A label window takes precedence over text. The text is kept and becomes the label again
        // once the window is gone.
        anyTextLabel = lf->textPtr != nullptr && lf->labelWin == nullptr;
        anyWindowLabel = lf->labelWin != nullptr;
        XGCValues gcValues;
        gcValues.foreground = lf->textColorPtr->pixel;
        gcValues.font = Zu_FontId(lf->zufont);
        gcValues.graphics_exposures = False;
        // The new GC is fetched before the old one is released, so a shared GC with unchanged
        // values keeps a user throughout and need not be rebuilt.
        GC gc = Zu_GetGC(zuwin, GCForeground | GCFont | GCGraphicsExposures, &gcValues);
        if (lf->textGC != nullptr) Zu_FreeGC(framePtr->core.display, lf->textGC);
        lf->textGC = gc;

        if (anyTextLabel) {
            int length;
            const char *text = Tcl_GetStringFromObj(lf->textPtr, &length);
            Zu_FreeTextLayout(lf->textLayout);
            lf->textLayout = Zu_ComputeTextLayout(lf->zufont, text, -1, 0, ZU_JUSTIFY_CENTER, 0,
                                                  &lf->labelReqWidth, &lf->labelReqHeight);
            // Room for the spacing on both sides; DrawLabelText shifts the text by one
            // LABELSPACING to match. A layout of 48 by 15 asks for 50 by 17.
            lf->labelReqWidth += 2 * LABELSPACING;
            lf->labelReqHeight += 2 * LABELSPACING;
        } else if (anyWindowLabel) {
            lf->labelReqWidth = Zu_ReqWidth(lf->labelWin);
            lf->labelReqHeight = Zu_ReqHeight(lf->labelWin);
        } else {
            lf->labelReqWidth = lf->labelReqHeight = 0;
        }
        // The label is made at least as thick as the border it interrupts, so the differences of
        // label size and bw below cannot be negative.
        if (TopSide(lf->labelAnchor)) {
            lf->labelReqHeight = std::max(lf->labelReqHeight, bw);
        } else {
            lf->labelReqWidth = std::max(lf->labelReqWidth, bw);
        }
    }

    int left = bw + h + framePtr->padX, right = left;
    int top = bw + h + framePtr->padY, bottom = top;
    // On the label's side the label takes the place of the border. With a border of 2, a ring of
    // 1, a pad of 3 and a label 17 high, top starts at 6 and grows by 15 to 21, which is 17 + 1 +
    // 3.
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

    // Has to follow the label measurements, since it reads labelReqWidth and labelReqHeight. It is
    // repeated here because an option can move the label without any change of window size.
    ComputeFrameGeometry(framePtr);

    // The smallest request that still shows the whole label with its corners. For a label of 50 by
    // 17 at nw, with border 2 and ring 1, that is 50 + 14 = 64 wide and 17 + 3 = 20 high.
    if (framePtr->type == TYPE_LABELFRAME) {
        int allowance = 2 * (h + (bw > 0 ? bw + LABELMARGIN : 0));
        int b = bw + h;
        if (TopSide(lf->labelAnchor)) {
            Zu_SetMinimumRequestSize(zuwin, lf->labelReqWidth + allowance, lf->labelReqHeight + b);
        } else {
            Zu_SetMinimumRequestSize(zuwin, lf->labelReqWidth + b, lf->labelReqHeight + allowance);
        }
    }
    // With -width and -height both 0 no request is made, so the size requested earlier, for
    // instance by a geometry manager for the children, stays in force.
    if (framePtr->width > 0 || framePtr->height > 0) {
        Zu_GeometryRequest(zuwin, framePtr->width, framePtr->height);
    }

    // A frame without a focus ring, a visible border or a label shows only
    // its window's background, which the server paints on every exposure.
    bool blank = h == 0 && !anyTextLabel && !anyWindowLabel &&
                 (framePtr->border == nullptr || bw == 0 || framePtr->relief == ZU_RELIEF_FLAT);
    // Set or cleared on every pass, because a later option change can bring in a ring, border or
    // label, or take the last one away.
    if (blank) {
        framePtr->core.flags |= ZU_WIDGET_BLANK;
    } else {
        framePtr->core.flags &= ~ZU_WIDGET_BLANK;
    }
    ZuWidgetEventuallyRedraw(framePtr);
}

// SyncMenuBar --
//   A toplevel's menu bar follows -menu: the one installed goes when the
//   name is cleared or changes, and the named one comes.
void SyncMenuBar(Frame *framePtr) {
    const char *installed = framePtr->menuInstalled, *wanted = framePtr->menuName;
    if (installed == nullptr && wanted == nullptr) return;
    // Compares names, not pointers, since menuInstalled is a copy. An unchanged -menu therefore
    // leaves the menu bar alone.
    if (installed != nullptr && wanted != nullptr && strcmp(installed, wanted) == 0) return;
    // installed points into menuInstalled, so that string may be freed only after this call. A
    // null wanted name means only removal.
    ZuSetWindowMenuBar(framePtr->core.interp, framePtr->core.zuwin, installed, wanted);
    if (framePtr->menuInstalled) ZuFree(framePtr->menuInstalled);
    framePtr->menuInstalled = nullptr;
    // The record keeps its own copy, because menuName belongs to the option and is replaced when
    // -menu changes, while the old name is still needed to take the old menu bar down.
    if (wanted != nullptr) {
        size_t n = strlen(wanted) + 1;
        framePtr->menuInstalled = Tcl_Alloc(static_cast<unsigned>(n));
        memcpy(framePtr->menuInstalled, wanted, n);
    }
}

// FrameApply --
//   Brings the window in line with the options after a change (every part
//   at creation).
int FrameApply(void *recordPtr, int mask) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Zu_Window zuwin = framePtr->core.zuwin;

    // Steps done once in a window's life. FramePreCreate tests the same conflict, but only from
    // the creation words and the option database; here the option values themselves are in the
    // record.
    if (mask & ZU_WIDGET_CREATING) {
        if (framePtr->isContainer) {
            if (framePtr->useThis != nullptr) {
                return ZuError(framePtr->core.interp, {"ZU", "FRAME", "CONTAINMENT"},
                               "windows cannot have both the -use and the -container option set");
            }
            ZupMakeContainer(zuwin);
        }
        // Mapping waits for idle time so that the script can first fill the toplevel. FrameRelease
        // cancels the call if the window is destroyed before it runs.
        if (framePtr->type == TYPE_TOPLEVEL) Tcl_DoWhenIdle(MapFrame, framePtr);
    }
    // Comparing with the attached window makes setting the same label again a no-op. When labelWin
    // is null, the inequality also proves that there is a window to detach.
    if (framePtr->type == TYPE_LABELFRAME && (mask & FRAME_LABELWIDGET) &&
        lf->labelWin != lf->labelAttached) {
        if (lf->labelWin != nullptr) {
            if (AttachLabelWindow(lf) != TCL_OK) return TCL_ERROR;
        } else {
            DetachLabelWindow(lf, true);
        }
    }
    if (framePtr->type == TYPE_TOPLEVEL && (mask & FRAME_MENU)) SyncMenuBar(framePtr);
    if (mask & FRAME_BACKGROUND) {
        // An empty -background leaves border null. The window then has no background at all, and
        // the X server leaves its old contents in place on exposure.
        if (framePtr->border != nullptr) {
            Zu_SetBackgroundFromBorder(zuwin, framePtr->border);
        } else {
            Zu_SetWindowBackgroundPixmap(zuwin, None);
        }
    }
    // Widths beyond what an X window can be are cut to that, so the sums
    // of borders, pads and label sizes stay in range.
    constexpr int maxWidth = 32767;
    // A negative border width is kept, and the bw > 0 tests in the geometry code give it no label
    // margin. The focus ring and the pads stop at 0.
    framePtr->borderWidth = std::clamp(framePtr->borderWidth, -maxWidth, maxWidth);
    framePtr->highlightWidth = std::clamp(framePtr->highlightWidth, 0, maxWidth);
    framePtr->padX = std::clamp(framePtr->padX, 0, maxWidth);
    framePtr->padY = std::clamp(framePtr->padY, 0, maxWidth);

    // Must come after the limits above, because the derived sizes are computed from these fields.
    // A change of the menu alone needs neither new geometry nor a redraw.
    if (mask & (FRAME_BACKGROUND | FRAME_LABELWIDGET | FRAME_GEOMETRY | FRAME_DRAW)) {
        FrameWorldChanged(framePtr);
    }
    return TCL_OK;
}

// DrawLabelText --
//   A labelframe's text into the buffer; a box smaller than the text clips
//   it, on a GC of our own (the text GC is shared).
void DrawLabelText(Labelframe *lf, Drawable drawable) {
    Display *display = lf->frame.core.display;
    const XRectangle &box = lf->labelBox;
    int x = lf->labelTextX + LABELSPACING, y = lf->labelTextY + LABELSPACING;
    // The box is smaller than the requested size only when ComputeFrameGeometry had to cut it, so
    // the usual case draws with the shared GC and needs no clipping.
    if (box.width >= lf->labelReqWidth && box.height >= lf->labelReqHeight) {
        Zu_DrawTextLayout(display, drawable, lf->textGC, lf->textLayout, x, y, 0, -1);
        return;
    }
    XGCValues values;
    values.foreground = lf->textColorPtr->pixel;
    values.font = Zu_FontId(lf->zufont);
    values.graphics_exposures = False;
    ZuOwnGC clipGC(display, drawable, GCForeground | GCFont | GCGraphicsExposures, &values);
    // Declared after clipGC, so it is destroyed first, while the GC it works on still exists.
    ZuClipGuard clip(display, clipGC.gc(), box);
    Zu_DrawTextLayout(display, drawable, clipGC.gc(), lf->textLayout, x, y, 0, -1);
}

void DisplayFrame(void *recordPtr) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Zu_Window zuwin = framePtr->core.zuwin;
    int h = framePtr->highlightWidth, bw = framePtr->borderWidth;

    // The ring goes straight to the window, as the buffer used below leaves that strip out. Focus
    // selects the colour, so gaining or losing it needs a redraw but no new geometry.
    if (h != 0) {
        XColor *color = (framePtr->core.flags & ZU_WIDGET_GOT_FOCUS)
                            ? framePtr->highlightColorPtr
                            : framePtr->highlightBgColorPtr;
        GC fgGC = Zu_GCForColor(color, Zu_WindowId(zuwin));
        GC bgGC = framePtr->border
                      ? Zu_3DBorderGC(zuwin, framePtr->border, ZU_3D_FLAT_GC)
                      : Zu_GCForColor(framePtr->highlightBgColorPtr, Zu_WindowId(zuwin));
        ZupDrawHighlightBorder(zuwin, fgGC, bgGC, h, Zu_WindowId(zuwin));
    }
    // Without a border there are no colours for drawing relief, so only the ring has been drawn.
    if (framePtr->border == nullptr) return;

    // The type test has to come first: the label fields exist only in a labelframe's record.
    if (framePtr->type != TYPE_LABELFRAME || (lf->textPtr == nullptr && lf->labelWin == nullptr)) {
        ZupDrawFrame(zuwin, framePtr->border, h, bw, framePtr->relief);
        return;
    }

    // A labelframe with a label draws off-screen and copies all but the
    // focus ring.
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    ZuWindowBuffer buffer(zuwin, lf->textGC, h);
    Drawable pixmap = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, pixmap, framePtr->border, 0, 0, winW, winH, 0, ZU_RELIEF_FLAT);

    // The border runs through the middle of the label.
    int bx = h, by = h, bwid = winW - 2 * h, bhgt = winH - 2 * h;
    const XRectangle &box = lf->labelBox;
    // Moves the border edge on the label's side inward by half of what the label is thicker than
    // the border. At the top, with a label 17 high and a border of 2, the shift is (17 - 2 + 1) /
    // 2 = 8. The opposite edge stays put because the size shrinks by the same amount; for east and
    // south anchors only the size shrinks.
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
        // Clears the piece of border under the box first, which makes the gap that the text is
        // drawn into.
        Zu_Fill3DRectangle(zuwin, pixmap, framePtr->border, box.x, box.y, box.width, box.height, 0,
                           ZU_RELIEF_FLAT);
        DrawLabelText(lf, pixmap);
    } else if (Zu_Parent(lf->labelWin) == zuwin) {
        // Moves the label only when its place or size differs, so an ordinary redraw does not send
        // it a needless configure.
        if (box.x != Zu_X(lf->labelWin) || box.y != Zu_Y(lf->labelWin) ||
            box.width != Zu_Width(lf->labelWin) || box.height != Zu_Height(lf->labelWin)) {
            Zu_MoveResizeWindow(lf->labelWin, box.x, box.y, box.width, box.height);
        }
        Zu_MapWindow(lf->labelWin);
    } else {
        // A label that is not a child of the frame does not move along with it. Maintained
        // geometry translates the box to the label's own parent and follows later moves of the
        // windows between; DetachLabelWindow ends it.
        Zu_MaintainGeometry(lf->labelWin, zuwin, box.x, box.y, box.width, box.height);
    }
}

// FrameRelease --
//   Destruction, while the window exists: the idle map, the menu bar and
//   the label window go.
void FrameRelease(void *recordPtr) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    auto *lf = static_cast<Labelframe *>(recordPtr);
    // A toplevel destroyed before its first idle time still has MapFrame queued with a pointer to
    // this record. Cancelling does nothing when no such call is queued.
    Tcl_CancelIdleCall(MapFrame, framePtr);
    if (framePtr->menuInstalled != nullptr) {
        ZuSetWindowMenuBar(framePtr->core.interp, framePtr->core.zuwin, framePtr->menuInstalled,
                           nullptr);
        ZuFree(framePtr->menuInstalled);
        framePtr->menuInstalled = nullptr;
    }
    if (framePtr->type == TYPE_LABELFRAME) {
        if (lf->labelAttached != nullptr) DetachLabelWindow(lf, true);
        lf->labelWin = nullptr;
    } else if (framePtr->retyped) {
        // A frame that was a toplevel (or the reverse, through wm manage
        // and wm forget) may hold options of either table; the toplevel's
        // has them all, at the same places.
        framePtr->core.optionTable = Zu_CreateOptionTable(framePtr->core.interp, toplevelOptSpec);
    }
}

// DestroyFrame --
//   The last holder let go of the record.
void DestroyFrame(void *recordPtr) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    auto *lf = static_cast<Labelframe *>(recordPtr);
    // The type is reliable here: ZuMapTopFrame switches only between frame and toplevel, so a
    // labelframe stays one and the others never become one.
    if (framePtr->type == TYPE_LABELFRAME) {
        Zu_FreeTextLayout(lf->textLayout);
        if (lf->textGC != nullptr) Zu_FreeGC(framePtr->core.display, lf->textGC);
    }
    if (framePtr->colormap != None) Zu_FreeColormap(framePtr->core.display, framePtr->colormap);
}

void FrameStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *lf = static_cast<Labelframe *>(clientData);
    // The label window is being destroyed, so both pointers are dropped without the steps of
    // DetachLabelWindow. The recomputation then falls back to -text, or to no label.
    if (eventPtr->type == DestroyNotify) {
        lf->labelWin = lf->labelAttached = nullptr;
        FrameWorldChanged(lf);
    }
}

// The label asked for another size. Its request feeds the frame's borders and minimum size, so
// everything is derived again.
void FrameRequestProc(ClientData clientData, Zu_Window zuwin) { FrameWorldChanged(clientData); }

void FrameLostSlaveProc(ClientData clientData, Zu_Window zuwin) {
    auto *lf = static_cast<Labelframe *>(clientData);
    // Passes false because the new manager already holds the window, and releasing its geometry
    // here would take it away from that manager.
    if (lf->labelAttached != nullptr) DetachLabelWindow(lf, false);
    lf->labelWin = nullptr;
    FrameWorldChanged(lf);
}

// FramePreCreate --
//   What must be known before the window exists (the screen of a
//   toplevel, the class, the visual and colormap, embedding), found in the
//   creation words or the option database.
int FramePreCreate(void *recordPtr, ZuWidgetCreation *c) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    // Taken from the class because the record's own type is not filled in yet; the rest of the
    // creation and all later procedures read framePtr->type.
    int type = framePtr->core.classPtr->kind;
    framePtr->type = type;
    framePtr->relief = ZU_RELIEF_FLAT;
    framePtr->cursor = None;
    // Matches the default of -labelanchor. A zero in this field would mean e.
    if (type == TYPE_LABELFRAME) static_cast<Labelframe *>(recordPtr)->labelAnchor = LABELANCHOR_NW;

    // The enumerators index values and follow the order of both name lists. The shorter list must
    // remain the first part of the longer one, so that CLASS, COLORMAP and VISUAL mean the same
    // slots for each type.
    enum { CLASS, COLORMAP, VISUAL, SCREEN, USE, CONTAINER };
    static const char *const frameNames[] = {"-class", "-colormap", "-visual", nullptr};
    static const char *const toplevelNames[] = {"-class", "-colormap",  "-visual", "-screen",
                                                "-use",   "-container", nullptr};
    const char *values[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ZuWidgetScanCreation(c, type == TYPE_TOPLEVEL ? toplevelNames : frameNames, values);
    // A toplevel passes a non-null name even without -screen, while the other types pass NULL;
    // that difference is what tells ZuWidgetMakeWindow which kind of window is wanted.
    const char *screenName =
        type == TYPE_TOPLEVEL ? (values[SCREEN] ? values[SCREEN] : "") : nullptr;
    if (ZuWidgetMakeWindow(c, screenName) != TCL_OK) return TCL_ERROR;
    Zu_Window zuwin = c->zuwin;
    ZuWin(zuwin)->flags |= ZU_WF_MANAGEABLE;

    // The class before anything else reads the option database.
    const char *className = values[CLASS];
    // A creation word wins over the option database, and the type's own name is the last resort.
    // The class is set first because the lookups that follow match database entries by class.
    if (className == nullptr) className = Zu_GetOption(zuwin, "class", "Class");
    if (className == nullptr) className = classNames[type];
    Zu_SetClass(zuwin, className);

    const char *useOption = values[USE];
    if (useOption == nullptr) useOption = Zu_GetOption(zuwin, "use", "Use");
    if (useOption != nullptr && useOption[0] != '\0') {
        // Both halves at once is refused before embedding is tried.
        const char *containerOption = values[CONTAINER];
        if (containerOption == nullptr)
            containerOption = Zu_GetOption(zuwin, "container", "Container");
        int isContainer = 0;
        // With no interpreter given, a value that is not a boolean leaves no error message and
        // simply counts as not being a container here.
        if (containerOption != nullptr &&
            Tcl_GetBoolean(nullptr, containerOption, &isContainer) == TCL_OK && isContainer) {
            return ZuError(c->interp, {"ZU", "FRAME", "CONTAINMENT"},
                           "windows cannot have both the -use and the -container option set");
        }
        Tcl_Obj *useObj = Tcl_NewStringObj(useOption, -1);
        // The reference keeps the object alive during the call, and dropping it afterwards frees
        // it on success and failure alike.
        Tcl_IncrRefCount(useObj);
        int code = ZupUseWindow(c->interp, zuwin, useObj);
        Tcl_DecrRefCount(useObj);
        if (code != TCL_OK) return TCL_ERROR;
    }

    const char *visualName = values[VISUAL], *colormapName = values[COLORMAP];
    if (visualName == nullptr) visualName = Zu_GetOption(zuwin, "visual", "Visual");
    if (colormapName == nullptr) colormapName = Zu_GetOption(zuwin, "colormap", "Colormap");
    // An empty name, which is also the default, counts as no colormap. This must be settled before
    // the visual is looked up, because it decides whether Zu_GetVisual is asked for a colormap
    // too.
    if (colormapName != nullptr && colormapName[0] == '\0') colormapName = nullptr;
    if (visualName != nullptr) {
        int depth;
        Colormap colormap = None;
        Visual *visual = Zu_GetVisual(c->interp, zuwin, visualName, &depth,
                                      colormapName == nullptr ? &colormap : nullptr);
        if (visual == nullptr) return TCL_ERROR;
        Zu_SetWindowVisual(zuwin, visual, depth, colormap);
        framePtr->colormap = colormap;
    }
    // Comes after the visual, since Zu_SetWindowVisual also sets the window's colormap, to None in
    // this case, and would undo the named one.
    if (colormapName != nullptr) {
        Colormap cmap = Zu_GetColormap(c->interp, zuwin, colormapName);
        if (cmap == None) return TCL_ERROR;
        Zu_SetWindowColormap(zuwin, cmap);
    }

    // A starting size for a toplevel that gets no other. A positive -width or -height, or a
    // geometry manager for its children, replaces the request later.
    if (type == TYPE_TOPLEVEL) Zu_GeometryRequest(zuwin, 200, 200);
    return TCL_OK;
}

}  // namespace

// The three creation commands differ only in the class they pass; ZuWidgetCreate reaches the
// procedures above through that class.
int Zu_FrameObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&frameClass, interp, objc, objv);
}

int Zu_ToplevelObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&toplevelClass, interp, objc, objv);
}

int Zu_LabelframeObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                        Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&labelframeClass, interp, objc, objv);
}

// Turns the string arguments into Tcl objects so that the main window takes the same route as
// other widgets. The vector holds one extra null pointer at the end, which argc does not count.
int ZuCreateFrame(ClientData clientData, Tcl_Interp *interp, int argc, const char *const *argv,
                  int toplevel, const char *appName) {
    std::vector<Tcl_Obj *> objv;
    objv.reserve(static_cast<size_t>(argc) + 1);
    for (int i = 0; i < argc; i++) {
        objv.push_back(Tcl_NewStringObj(argv[i], -1));
        // Each object is held until the creation is over and released below, whatever the result
        // code is.
        Tcl_IncrRefCount(objv.back());
    }
    objv.push_back(nullptr);
    int code = ZuWidgetCreateMain(toplevel ? &toplevelClass : &frameClass, interp, argc,
                                  objv.data(), appName);
    for (int i = 0; i < argc; i++) Tcl_DecrRefCount(objv[static_cast<size_t>(i)]);
    return code;
}

// Expects the window's toplevel state to have been changed already, and brings the record into
// line with it. When the two agree, or the widget is a labelframe, nothing happens.
void ZuMapTopFrame(Zu_Window zuwin) {
    Frame *framePtr = FrameOfWindow(zuwin);
    if (framePtr == nullptr || ZuWidgetGone(&framePtr->core)) return;
    if (Zu_IsTopLevel(zuwin) && framePtr->type == TYPE_FRAME) {
        framePtr->type = TYPE_TOPLEVEL;
        Tcl_DoWhenIdle(MapFrame, framePtr);
        // A plain frame can carry a menu name from an earlier time as a toplevel, since the field
        // stays in the record when the type changes.
        if (framePtr->menuName != nullptr) {
            // The menu bar is installed again on the new toplevel.
            if (framePtr->menuInstalled) ZuFree(framePtr->menuInstalled);
            // Forgetting the installed name is needed because SyncMenuBar would otherwise find it
            // equal to menuName and return without installing anything.
            framePtr->menuInstalled = nullptr;
            SyncMenuBar(framePtr);
        }
    } else if (!Zu_IsTopLevel(zuwin) && framePtr->type == TYPE_TOPLEVEL) {
        framePtr->type = TYPE_FRAME;
    } else {
        return;
    }
    // Tells FrameRelease that options of either table may have been set on this record.
    framePtr->retyped = true;
    // From now on the widget accepts the options of its new type, for example -menu after a frame
    // has become a toplevel.
    framePtr->core.optionTable =
        Zu_CreateOptionTable(framePtr->core.interp, optionSpecs[framePtr->type]);
}

Zu_Window ZuToplevelWindowForCommand(Tcl_Interp *interp, const char *cmdName) {
    Tcl_CmdInfo cmdInfo;
    if (Tcl_GetCommandInfo(interp, cmdName, &cmdInfo) == 0) return nullptr;
    // This test must come before the cast below: only commands run by ZuWidgetCommandProc have a
    // widget record as their client data.
    if (cmdInfo.objProc != ZuWidgetCommandProc) return nullptr;
    auto *core = static_cast<ZuWidgetCore *>(cmdInfo.objClientData);
    if (core->zuwin == nullptr) return nullptr;
    Frame *framePtr = FrameOfWindow(core->zuwin);
    // Looks at the present type, so a frame turned into a toplevel is found, and a toplevel turned
    // into a frame is not.
    if (framePtr == nullptr || framePtr->type != TYPE_TOPLEVEL) return nullptr;
    return framePtr->core.zuwin;
}

void ZuInstallFrameMenu(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // A window without mainPtr is passed over quietly, while one that has it but no widget record
    // stops the program with a panic.
    if (winPtr->mainPtr == nullptr) return;
    if (winPtr->instanceData == nullptr) Tcl_Panic("ZuInstallFrameMenu couldn't get frame pointer");
    // Menu bars need no notice from the platform on X11.
}
