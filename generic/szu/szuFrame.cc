// szuFrame.cc -- the themed frame and labelframe. A frame only sets its
// internal borders to its border and padding; a labelframe also places a
// label (its own text, drawn by a sublayout, or a child window it
// manages) on one side, with the border running through the label's
// middle unless the style puts the label outside.

#include "szu/szuInt.h"

namespace {

// Implements two container widgets on the common widget core. A frame turns its options into
// margins and sets them as the window's internal borders. A labelframe adds room for its label on
// the anchor's side, reading its style afresh for each size and layout pass so that both passes
// agree. A label window is held by a manager with one slot, whose callbacks lead back into the
// same size and layout procedures. The labelframe reuses the frame's option table and configure
// procedure, which works because both records begin alike.
constexpr int LABELWIDGET_CHANGED = 0x100;

// The border width, padding and relief may be null, meaning not set on the widget. The width and
// height have the default "0" and do not accept null, so FrameConfigure reads them without a test.
struct FramePart {
    Tcl_Obj *borderWidthObj;
    Tcl_Obj *paddingObj;
    Tcl_Obj *reliefObj;
    Tcl_Obj *widthObj;
    Tcl_Obj *heightObj;
};

struct Frame {
    WidgetCore core;
    FramePart frame;
};

// The offset is taken in Frame but is also used for Labelframe records, whose table chains to this
// one.
#define FRAME_OFF(field) static_cast<int>(offsetof(Frame, frame.field))

// The final entry chains to the core's options. Options that affect the margins or the requested
// size carry SZU_GEOMETRY_CHANGED, while -relief changes only the drawing and carries no mask.
const Zu_OptionSpec FrameOptionSpecs[] = {
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", nullptr,
     FRAME_OFF(borderWidthObj), -1, ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-padding", "padding", "Pad", nullptr, FRAME_OFF(paddingObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", nullptr, FRAME_OFF(reliefObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_PIXELS, "-width", "width", "Width", "0", FRAME_OFF(widthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-height", "height", "Height", "0", FRAME_OFF(heightObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

// FrameMargins --
//   The frame's padding plus, when -borderwidth is set, its border width
//   on every side.
Szu_Padding FrameMargins(Frame *framePtr) {
    Zu_Window zuwin = framePtr->core.zuwin;
    Szu_Padding margins = SzuPaddingValue(zuwin, framePtr->frame.paddingObj);
    if (framePtr->frame.borderWidthObj) {
        // Padding is held in shorts, so the width is limited before the cast. With a padding of 5
        // and a -borderwidth of 2, each side gets 7.
        int bw = SzuPixelsValue(zuwin, framePtr->frame.borderWidthObj, 0);
        margins = Szu_AddPadding(margins,
                                 Szu_UniformPadding(static_cast<short>(std::clamp(bw, 0, 32767))));
    }
    return margins;
}

void SetInternalBorders(Zu_Window zuwin, Szu_Padding m) {
    // Padding may be negative, but an internal border may not, so each side is raised to at least
    // 0.
    Zu_SetInternalBorderEx(zuwin, std::max<int>(0, m.left), std::max<int>(0, m.right),
                           std::max<int>(0, m.top), std::max<int>(0, m.bottom));
}

int FrameSize(void *recordPtr, int *, int *) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    // The internal borders are the whole effect of this procedure. The size pointers stay
    // untouched and 0 is returned; an explicit size is requested in FrameConfigure instead.
    SetInternalBorders(framePtr->core.zuwin, FrameMargins(framePtr));
    return 0;
}

int FrameConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *framePtr = static_cast<Frame *>(recordPtr);
    Zu_Window zuwin = framePtr->core.zuwin;
    // The padding is parsed here only so that a bad value fails the configure call with a message.
    // The parsed result is dropped, and FrameMargins reads the object again when it needs it.
    Szu_Padding unused;
    if (framePtr->frame.paddingObj &&
        Szu_GetPaddingFromObj(interp, zuwin, framePtr->frame.paddingObj, &unused) != TCL_OK) {
        return TCL_ERROR;
    }
    int width = 0, height = 0;
    if (Zu_GetPixelsFromObj(interp, zuwin, framePtr->frame.widthObj, &width) != TCL_OK ||
        Zu_GetPixelsFromObj(interp, zuwin, framePtr->frame.heightObj, &height) != TCL_OK) {
        return TCL_ERROR;
    }
    // With both at 0 no request is made, which leaves the window's requested size to whoever set
    // it, such as the geometry manager of the children. One positive value is enough: -width 200
    // with -height 0 requests 200 by 0.
    if ((width > 0 || height > 0) && (mask & SZU_GEOMETRY_CHANGED)) {
        // No larger than a window can be.
        Zu_GeometryRequest(zuwin, std::clamp(width, 0, 32767), std::clamp(height, 0, 32767));
    }
    return SzuCoreConfigure(interp, recordPtr, mask);
}

const Szu_Ensemble frameCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr}, {"cget", SzuWidgetCgetCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},     {"state", SzuWidgetStateCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},   {nullptr, nullptr, nullptr},
};

WidgetSpec frameWidgetSpec = {
    "SFrame",           sizeof(Frame),  FrameOptionSpecs,  frameCommands,
    SzuNullInitialize,  SzuNullCleanup, FrameConfigure,    SzuNullPostConfigure,
    SzuWidgetGetLayout, FrameSize,      SzuWidgetDoLayout, SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Labelframe.
// ------------------------------------------------------------------

struct LabelframePart {
    Tcl_Obj *labelAnchorObj;
    Tcl_Obj *textObj;
    Tcl_Obj *underlineObj;
    // Option parsing stores the new window here before LabelframeConfigure runs, and
    // LabelSlaveRemoved sets it back to null when the manager loses the window.
    Zu_Window labelWidget;
    // This manager holds at most one window, the label, at index 0.
    Szu_Manager *mgr;
    // The record owns this layout: LabelframeGetLayout replaces it and LabelframeCleanup frees it.
    // It is null when the style offers no label layout.
    Szu_Layout labelLayout;
    // The label's box in window coordinates, without its margins, as the last LabelframeDoLayout
    // left it.
    Szu_Box labelParcel;
};

// The core and the frame part must stay first and in this order, as in Frame. FrameConfigure casts
// this record to Frame, and the chained option table uses offsets computed from Frame.
struct Labelframe {
    WidgetCore core;
    FramePart frame;
    LabelframePart label;
};

#define LF_OFF(field) static_cast<int>(offsetof(Labelframe, label.field))

// The -labelwidget entry stores only the window, with no object beside it, so clearing labelWidget
// also clears the option. The table ends by chaining to the frame's options.
const Zu_OptionSpec LabelframeOptionSpecs[] = {
    {ZU_OPTION_STRING, "-labelanchor", "labelAnchor", "LabelAnchor", "nw", LF_OFF(labelAnchorObj),
     -1, 0, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-text", "text", "Text", "", LF_OFF(textObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_INT, "-underline", "underline", "Underline", "-1", LF_OFF(underlineObj), -1, 0,
     nullptr, 0},
    {ZU_OPTION_WINDOW, "-labelwidget", "labelWidget", "LabelWidget", nullptr, -1,
     LF_OFF(labelWidget), ZU_OPT_NULL_OK, nullptr, LABELWIDGET_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, FrameOptionSpecs, 0},
};

// How the label sits, read from the widget and its style at each use.
struct LabelframeStyle {
    int borderWidth;
    Szu_Padding padding;
    Szu_PositionSpec labelAnchor;
    Szu_Padding labelMargins;
    int labelOutside;
};

// ParseLabelAnchor --
//   The first letter is the side the label sits on, each further letter a
//   sticky bit within that side.
int ParseLabelAnchor(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_PositionSpec *anchorPtr) {
    // "nw" gives SZU_PACK_TOP with SZU_STICK_W, and "es" gives SZU_PACK_RIGHT with SZU_STICK_S. An
    // empty string fails at its first letter.
    const char *s = Tcl_GetString(objPtr);
    Szu_PositionSpec flags = 0;
    switch (s[0]) {
    case 'e': flags = SZU_PACK_RIGHT; break;
    case 'n': flags = SZU_PACK_TOP; break;
    case 's': flags = SZU_PACK_BOTTOM; break;
    case 'w': flags = SZU_PACK_LEFT; break;
    default: goto error;
    }
    for (const char *p = s + 1; *p; p++) {
        switch (*p) {
        case 'e': flags |= SZU_STICK_E; break;
        case 'n': flags |= SZU_STICK_N; break;
        case 's': flags |= SZU_STICK_S; break;
        case 'w': flags |= SZU_STICK_W; break;
        default: goto error;
        }
    }
    *anchorPtr = flags;
    return TCL_OK;
error:
    return ZuError(interp, {"SZU", "LABEL", "ANCHOR"}, "Bad label anchor specification %s", s);
}

// The side is read from the pack bits alone; flags without a left, right or bottom bit count as
// top.
Szu_Side LabelAnchorSide(Szu_PositionSpec flags) {
    if (flags & SZU_PACK_LEFT) return SZU_SIDE_LEFT;
    if (flags & SZU_PACK_RIGHT) return SZU_SIDE_RIGHT;
    if (flags & SZU_PACK_BOTTOM) return SZU_SIDE_BOTTOM;
    return SZU_SIDE_TOP;
}

bool TopOrBottom(Szu_Side side) { return side == SZU_SIDE_TOP || side == SZU_SIDE_BOTTOM; }

// LabelframeStyleOptions --
//   The widget's own -labelanchor counts first, then the style's; the
//   default label margins follow the side the label actually sits on.
void LabelframeStyleOptions(Labelframe *lf, LabelframeStyle *style) {
    Szu_Layout layout = lf->core.layout;
    Zu_Window zuwin = lf->core.zuwin;
    Tcl_Obj *objPtr;

    // Each value starts from a default that stays when neither the widget nor the style supplies
    // one. The layout is queried without a test, so callers must have checked that it is not null.
    style->borderWidth = 2;
    if ((objPtr = Szu_QueryOption(layout, "-borderwidth", 0))) {
        style->borderWidth = SzuPixelsValue(zuwin, objPtr, 2);
    }
    style->borderWidth = std::clamp(style->borderWidth, 0, 32767);
    style->padding = Szu_UniformPadding(0);
    if ((objPtr = Szu_QueryOption(layout, "-padding", 0))) {
        style->padding = SzuPaddingValue(zuwin, objPtr);
    }
    style->labelAnchor = SZU_PACK_TOP | SZU_STICK_W;
    if ((objPtr = Szu_QueryOption(layout, "-labelanchor", 0))) {
        // ParseLabelAnchor writes its result only on success, so a malformed anchor in a style
        // leaves the default of top left in place.
        ParseLabelAnchor(nullptr, objPtr, &style->labelAnchor);
    }
    // This has to follow the anchor, since the default margins keep the label away from the
    // corners along its side: 8 pixels left and right on the top or bottom, 8 above and below on
    // the left or right.
    if (TopOrBottom(LabelAnchorSide(style->labelAnchor))) {
        style->labelMargins = Szu_MakePadding(8, 0, 8, 0);
    } else {
        style->labelMargins = Szu_MakePadding(0, 8, 0, 8);
    }
    if ((objPtr = Szu_QueryOption(layout, "-labelmargins", 0))) {
        style->labelMargins = SzuPaddingValue(zuwin, objPtr);
    }
    style->labelOutside = 0;
    if ((objPtr = Szu_QueryOption(layout, "-labeloutside", 0))) {
        style->labelOutside = SzuBooleanValue(objPtr, false);
    }
}

// LabelframeLabelSize --
//   The label's size with its margins: the label window's request, else
//   the label sublayout's size, else nothing.
void LabelframeLabelSize(Labelframe *lf, const LabelframeStyle &style, int *widthPtr,
                         int *heightPtr) {
    *widthPtr = *heightPtr = 0;
    // A label window takes precedence over the text. Margins are added in every case, so a label
    // of 60 by 14 at the top with default margins counts as 76 by 14, and with no label at all the
    // result is the margins alone.
    if (lf->label.labelWidget) {
        *widthPtr = Zu_ReqWidth(lf->label.labelWidget);
        *heightPtr = Zu_ReqHeight(lf->label.labelWidget);
    } else if (lf->label.labelLayout) {
        Szu_LayoutSize(lf->label.labelLayout, 0, widthPtr, heightPtr);
    }
    const Szu_Padding &m = style.labelMargins;
    *widthPtr += m.left + m.right;
    *heightPtr += m.top + m.bottom;
}

int LabelframeSize(void *recordPtr, int *, int *) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    if (lf->core.layout == nullptr) return 0;
    LabelframeStyle style;
    LabelframeStyleOptions(lf, &style);
    int labelWidth, labelHeight;
    LabelframeLabelSize(lf, style, &labelWidth, &labelHeight);
    short bw = static_cast<short>(style.borderWidth);
    Szu_Padding margins = Szu_AddPadding(style.padding, Szu_UniformPadding(bw));
    // The sum is made in int and limited before it goes back into a short. With no padding, a
    // border of 2 and a label of 76 by 14 at the top, the top margin becomes 16 and the other
    // sides stay 2.
    auto grow = [](short &m, int by) { m = static_cast<short>(std::clamp(m + by, 0, 32767)); };
    switch (LabelAnchorSide(style.labelAnchor)) {
    case SZU_SIDE_LEFT: grow(margins.left, labelWidth); break;
    case SZU_SIDE_RIGHT: grow(margins.right, labelWidth); break;
    case SZU_SIDE_BOTTOM: grow(margins.bottom, labelHeight); break;
    default: grow(margins.top, labelHeight); break;
    }
    SetInternalBorders(lf->core.zuwin, margins);
    // The minimum keeps the label and both border lines visible even when the children ask for
    // less: the same label of 76 by 14 with a border of 2 needs at least 80 by 18.
    Zu_SetMinimumRequestSize(lf->core.zuwin, std::min(32767, 2 * bw + labelWidth),
                             std::min(32767, 2 * bw + labelHeight));
    return 0;
}

void LabelframeDoLayout(void *recordPtr) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    if (lf->core.layout == nullptr) return;
    LabelframeStyle style;
    LabelframeStyleOptions(lf, &style);
    int labelWidth, labelHeight;
    LabelframeLabelSize(lf, style, &labelWidth, &labelHeight);
    Zu_Window zuwin = lf->core.zuwin;
    Szu_Box borderParcel = Szu_MakeBox(0, 0, Zu_Width(zuwin), Zu_Height(zuwin));
    // The label's strip is cut from borderParcel, which is why the box is passed by address, and
    // its margins are then taken off to leave the label itself. Without the expansion below, the
    // border would start where the strip ends.
    Szu_Box labelParcel =
        Szu_PadBox(Szu_PositionBox(&borderParcel, labelWidth, labelHeight, style.labelAnchor),
                   style.labelMargins);
    if (!style.labelOutside) {
        // The border line runs through the middle of the label.
        switch (LabelAnchorSide(style.labelAnchor)) {
        case SZU_SIDE_TOP:
            // Half of the strip goes back to the border. In a window 100 high with a label 14
            // high, the border's box first starts at y 14 and then at y 7, with a height of 93.
            // The other sides work the same way.
            borderParcel = Szu_ExpandBox(borderParcel, Szu_MakePadding(0, labelHeight / 2, 0, 0));
            break;
        case SZU_SIDE_BOTTOM:
            borderParcel = Szu_ExpandBox(borderParcel, Szu_MakePadding(0, 0, 0, labelHeight / 2));
            break;
        case SZU_SIDE_LEFT:
            borderParcel = Szu_ExpandBox(borderParcel, Szu_MakePadding(labelWidth / 2, 0, 0, 0));
            break;
        case SZU_SIDE_RIGHT:
            borderParcel = Szu_ExpandBox(borderParcel, Szu_MakePadding(0, 0, labelWidth / 2, 0));
            break;
        }
    }
    Szu_PlaceLayout(lf->core.layout, lf->core.state, borderParcel);
    if (lf->label.labelLayout) Szu_PlaceLayout(lf->label.labelLayout, lf->core.state, labelParcel);
    // LabelPlaceSlaves reads this box right after calling this procedure, to position a label
    // window.
    lf->label.labelParcel = labelParcel;
}

void LabelframeDisplay(void *recordPtr, Drawable d) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    if (lf->core.layout == nullptr) return;
    // The border comes first, so that the label is painted over the line that runs behind it.
    Szu_DrawLayout(lf->core.layout, lf->core.state, d);
    // Without text there is no label to draw, and a window label is its
    // own window.
    if (lf->label.labelLayout && lf->label.labelWidget == nullptr) {
        Szu_DrawLayout(lf->label.labelLayout, lf->core.state, d);
    }
}

// The label window's manager.
int LabelRequestedSize(void *managerData, int *widthPtr, int *heightPtr) {
    auto *lf = static_cast<Labelframe *>(managerData);
    // This reaches LabelframeSize through the widget's spec, so a size query from the manager also
    // refreshes the internal borders.
    return lf->core.widgetSpec->sizeProc(lf, widthPtr, heightPtr);
}

void LabelPlaceSlaves(void *managerData) {
    auto *lf = static_cast<Labelframe *>(managerData);
    if (Szu_NumberSlaves(lf->label.mgr) != 1) return;
    // The layout is worked out again first, so that labelParcel fits the window's present size
    // before the label window is moved to it.
    LabelframeDoLayout(lf);
    const Szu_Box &p = lf->label.labelParcel;
    Szu_PlaceSlave(lf->label.mgr, 0, p.x, p.y, p.width, p.height);
}

// The answer is 1 whatever size the label window asks for; LabelframeLabelSize reads the new
// request when the size is next computed.
int LabelSlaveRequest(void *, int, int, int) { return 1; }

void LabelSlaveRemoved(void *managerData, int) {
    auto *lf = static_cast<Labelframe *>(managerData);
    // This runs whenever the manager gives up the label, including the exchange in
    // LabelframeConfigure, which therefore saves the new window beforehand. Clearing the field
    // keeps later size and layout passes from using a window that is no longer managed.
    lf->label.labelWidget = nullptr;
    SzuResizeWidget(&lf->core);
}

const Szu_ManagerSpec labelframeManagerSpec = {
    {"labelframe", Szu_GeometryRequestProc, Szu_LostSlaveProc},
    LabelRequestedSize,
    LabelPlaceSlaves,
    LabelSlaveRequest,
    LabelSlaveRemoved,
};

void LabelframeInitialize(Tcl_Interp *, void *recordPtr) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    // The manager is created with the record, not with the first label window, so the configure
    // and placement code can use it without a null test.
    lf->label.mgr = Szu_CreateManager(&labelframeManagerSpec, lf, lf->core.zuwin);
    lf->label.labelWidget = nullptr;
    lf->label.labelLayout = nullptr;
    lf->label.labelParcel = Szu_MakeBox(-1, -1, -1, -1);
}

void LabelframeCleanup(void *recordPtr) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Szu_DeleteManager(lf->label.mgr);
    lf->label.mgr = nullptr;
    Szu_FreeLayout(lf->label.labelLayout);
    lf->label.labelLayout = nullptr;
}

Szu_Layout LabelframeGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Szu_Layout layout = SzuWidgetGetLayout(interp, theme, recordPtr);
    // The old label layout is freed only after the new main layout exists. If the style cannot
    // supply one, the record still holds a usable label layout.
    if (layout == nullptr) return nullptr;
    Szu_FreeLayout(lf->label.labelLayout);
    lf->label.labelLayout =
        Szu_CreateSublayout(interp, theme, layout, ".Label", lf->core.optionTable);
    if (lf->label.labelLayout) {
        // The sublayout takes its option values from this widget's record, which is how the
        // label's text reaches it.
        Szu_RebindSublayout(lf->label.labelLayout, recordPtr);
    } else {
        Tcl_ResetResult(interp);  // a labelframe without a label sublayout still works
    }
    return layout;
}

// RaiseLabelWidget --
//   A label window that is not our child goes just above the ancestor of
//   ours that is its sibling, so that the labelframe does not hide it.
void RaiseLabelWidget(Zu_Window labelWidget, Zu_Window zuwin) {
    Zu_Window parent = Zu_Parent(labelWidget);
    // The walk climbs from the labelframe until it finds a window with the same parent as the
    // label. For a label .l and a labelframe .f.lf, that is .f, and .l goes just above it. A label
    // that is the labelframe's own child finds no match, and the walk ends at the toplevel without
    // restacking.
    for (Zu_Window sibling = zuwin; sibling; sibling = Zu_Parent(sibling)) {
        if (Zu_Parent(sibling) == parent) {
            Zu_RestackWindow(labelWidget, Above, sibling);
            return;
        }
        if (Zu_IsTopLevel(sibling)) return;
    }
}

int LabelframeConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    auto *lf = static_cast<Labelframe *>(recordPtr);
    Zu_Window zuwin = lf->core.zuwin;
    // Kept in a local because forgetting the old label below resets the field through
    // LabelSlaveRemoved.
    Zu_Window labelWidget = lf->label.labelWidget;
    // The label window, the anchor and the frame options are all checked before the manager is
    // touched, so a rejected configure does not disturb the label window now managed.
    if ((mask & LABELWIDGET_CHANGED) && labelWidget &&
        !Szu_Maintainable(interp, labelWidget, zuwin)) {
        return TCL_ERROR;
    }
    Szu_PositionSpec unused;
    if (ParseLabelAnchor(interp, lf->label.labelAnchorObj, &unused) != TCL_OK) return TCL_ERROR;
    if (FrameConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;

    if (mask & LABELWIDGET_CHANGED) {
        // Forgetting the old label clears the option: keep the new one.
        if (Szu_NumberSlaves(lf->label.mgr) == 1) Szu_ForgetSlave(lf->label.mgr, 0);
        lf->label.labelWidget = labelWidget;
        // A null window means that the option was cleared; the old label has been forgotten by
        // then and nothing takes its place.
        if (labelWidget) {
            Szu_InsertSlave(lf->label.mgr, 0, labelWidget, nullptr);
            RaiseLabelWidget(labelWidget, zuwin);
        }
    }
    // A change of the label window carries this mask too, so the size and position are worked out
    // again after the new window is in the manager.
    if (mask & SZU_GEOMETRY_CHANGED) {
        Szu_ManagerSizeChanged(lf->label.mgr);
        Szu_ManagerLayoutChanged(lf->label.mgr);
    }
    return TCL_OK;
}

WidgetSpec labelframeWidgetSpec = {
    "SLabelframe",        sizeof(Labelframe), LabelframeOptionSpecs, frameCommands,
    LabelframeInitialize, LabelframeCleanup,  LabelframeConfigure,   SzuNullPostConfigure,
    LabelframeGetLayout,  LabelframeSize,     LabelframeDoLayout,    LabelframeDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

// Besides the two widgets, the table defines "Label", a fill with the text inside it, for the
// label part that LabelframeGetLayout requests as ".Label".
SZU_LAYOUT_TABLE(frameLayouts)
SZU_LAYOUT_NAMED("SFrame")
SZU_NODE("Frame.border", ALL)
SZU_LAYOUT_NAMED("SLabelframe")
SZU_NODE("Labelframe.border", ALL)
SZU_LAYOUT_NAMED("Label")
SZU_GROUP("Label.fill", ALL, SZU_NODE("Label.text", ALL))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuFrame_Init(Tcl_Interp *interp) {
    // The layouts are registered before the commands exist, so the first widget created can
    // already find its own.
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), frameLayouts);
    // Both commands share one constructor, and the spec passed as client data tells it which
    // widget to build. The specs must outlive the commands, which they do as objects with static
    // storage.
    Tcl_CreateObjCommand(interp, "::szu::frame", SzuWidgetConstructorObjCmd, &frameWidgetSpec,
                         nullptr);
    Tcl_CreateObjCommand(interp, "::szu::labelframe", SzuWidgetConstructorObjCmd,
                         &labelframeWidgetSpec, nullptr);
}
