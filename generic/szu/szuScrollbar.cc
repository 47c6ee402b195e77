// szuScrollbar.cc -- the themed scrollbar: a trough with an arrow at each
// end and a thumb whose place and length show the fractions of the view
// that the scrolled widget reports through "set". The class bindings
// turn presses and drags into the scrolled widget's "moveto" and
// "scroll" commands through -command, using "delta", "fraction" and
// "identify" to read the pointer's position.

#include "szu/szuMiscInt.h"

namespace {

struct Scrollbar {
    WidgetCore core;
    Tcl_Obj *commandObj;
    Tcl_Obj *orientObj;
    double first, last;  // the visible part of the view, 0 <= first <= last <= 1
};

#define SB_OFF(field) static_cast<int>(offsetof(Scrollbar, field))

const Zu_OptionSpec ScrollbarOptionSpecs[] = {
    {ZU_OPTION_STRING, "-command", "command", "Command", "", SB_OFF(commandObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING_TABLE, "-orient", "orient", "Orient", "vertical", SB_OFF(orientObj), -1, 0,
     szuOrientStrings, SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Scrollbar *AsBar(void *recordPtr) { return static_cast<Scrollbar *>(recordPtr); }

int Orient(Scrollbar *sb) { return SzuOrientOf(sb->orientObj); }

void ScrollbarInitialize(Tcl_Interp *, void *recordPtr) {
    Scrollbar *sb = AsBar(recordPtr);
    sb->first = 0.0;
    sb->last = 1.0;
    SzuTrackElementState(&sb->core);
}

Szu_Layout ScrollbarGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    return SzuWidgetGetOrientedLayout(interp, theme, recordPtr, AsBar(recordPtr)->orientObj);
}

// Where the thumb may go: the trough between the arrows, and the thumb's
// node with its smallest length.
struct Track {
    Szu_Element thumb;
    int start;     // first pixel along the orientation
    int length;    // pixels the thumb may cover
    int minThumb;  // the thumb's requested length
};

bool FindTrack(Scrollbar *sb, Track *t) {
    Szu_Layout layout = sb->core.layout;
    if (layout == nullptr) return false;
    t->thumb = Szu_FindElement(layout, "thumb");
    if (t->thumb == nullptr) return false;
    // After placing, the thumb's parcel is the room left by the arrows.
    Szu_Box room = Szu_ElementParcel(t->thumb);
    int orient = Orient(sb);
    bool vertical = orient == ZU_ORIENT_VERTICAL;
    t->start = vertical ? room.y : room.x;
    t->length = std::max(0, SzuAlong(room, orient));
    int w, h;
    Szu_LayoutNodeReqSize(layout, t->thumb, &w, &h);
    t->minThumb = std::max(0, vertical ? h : w);
    return true;
}

// ThumbExtent --
//   The thumb's first pixel and length in a track for first..last. The
//   thumb is never shorter than the theme asks, and its free travel maps
//   onto the part of the view that is not shown.
void ThumbExtent(const Track &t, double first, double last, int *posPtr, int *lenPtr) {
    int len = static_cast<int>(t.length * (last - first) + 0.5);
    len = std::clamp(std::max(len, t.minThumb), 0, t.length);
    double hidden = 1.0 - (last - first);
    double f = hidden > 0 ? std::clamp(first / hidden, 0.0, 1.0) : 0.0;
    *posPtr = t.start + static_cast<int>((t.length - len) * f + 0.5);
    *lenPtr = len;
}

void ScrollbarDoLayout(void *recordPtr) {
    Scrollbar *sb = AsBar(recordPtr);
    SzuWidgetDoLayout(recordPtr);
    Track t;
    if (!FindTrack(sb, &t)) return;
    Szu_Box room = Szu_ElementParcel(t.thumb);
    int pos, len;
    ThumbExtent(t, sb->first, sb->last, &pos, &len);
    Szu_Box box = Orient(sb) == ZU_ORIENT_VERTICAL ? Szu_MakeBox(room.x, pos, room.width, len)
                                                   : Szu_MakeBox(pos, room.y, len, room.height);
    Szu_PlaceElement(sb->core.layout, t.thumb, box);
}

// PlacedTrack --
//   The track as the window's present size puts it (the commands may run
//   before the widget was ever drawn).
bool PlacedTrack(Scrollbar *sb, Track *t) {
    if (sb->core.layout == nullptr) return false;
    SzuWidgetDoLayout(sb);
    return FindTrack(sb, t);
}

int SetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scrollbar *sb = AsBar(recordPtr);
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "first last");
        return TCL_ERROR;
    }
    double first, last;
    if (Tcl_GetDoubleFromObj(interp, objv[2], &first) != TCL_OK ||
        Tcl_GetDoubleFromObj(interp, objv[3], &last) != TCL_OK) {
        return TCL_ERROR;
    }
    sb->first = std::clamp(first, 0.0, 1.0);
    sb->last = std::clamp(last, sb->first, 1.0);
    SzuRedisplayWidget(&sb->core);
    return TCL_OK;
}

int GetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scrollbar *sb = AsBar(recordPtr);
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_Obj *result[2] = {Tcl_NewDoubleObj(sb->first), Tcl_NewDoubleObj(sb->last)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, result));
    return TCL_OK;
}

int TwoInts(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], const char *usage, int *a,
            int *b) {
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    if (Tcl_GetIntFromObj(interp, objv[2], a) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[3], b) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

// "delta dx dy": how far the view moves when the thumb moves by that many
// pixels (the component along the orientation counts).
int DeltaCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scrollbar *sb = AsBar(recordPtr);
    int dx, dy;
    if (TwoInts(interp, objc, objv, "dx dy", &dx, &dy) != TCL_OK) return TCL_ERROR;
    double delta = 0.0;
    Track t;
    if (PlacedTrack(sb, &t)) {
        int pos, len;
        ThumbExtent(t, sb->first, sb->last, &pos, &len);
        int travel = t.length - len;
        int d = Orient(sb) == ZU_ORIENT_VERTICAL ? dy : dx;
        if (travel > 0) delta = d * (1.0 - (sb->last - sb->first)) / travel;
    }
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(delta));
    return TCL_OK;
}

// "fraction x y": where the point lies along the track, 0 at its start
// and 1 at its end.
int FractionCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Scrollbar *sb = AsBar(recordPtr);
    int x, y;
    if (TwoInts(interp, objc, objv, "x y", &x, &y) != TCL_OK) return TCL_ERROR;
    double fraction = 0.0;
    Track t;
    if (PlacedTrack(sb, &t) && t.length > 0) {
        int p = Orient(sb) == ZU_ORIENT_VERTICAL ? y : x;
        fraction = std::clamp(static_cast<double>(p - t.start) / t.length, 0.0, 1.0);
    }
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(fraction));
    return TCL_OK;
}

const Szu_Ensemble scrollbarCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"delta", DeltaCommand, nullptr},
    {"fraction", FractionCommand, nullptr},
    {"get", GetCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"set", SetCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

WidgetSpec scrollbarWidgetSpec = {
    "SScrollbar",        sizeof(Scrollbar), ScrollbarOptionSpecs, scrollbarCommands,
    ScrollbarInitialize, SzuNullCleanup,    SzuCoreConfigure,     SzuNullPostConfigure,
    ScrollbarGetLayout,  SzuWidgetSize,     ScrollbarDoLayout,    SzuWidgetDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

SZU_LAYOUT_TABLE(scrollbarLayouts)
SZU_LAYOUT_NAMED("Vertical.SScrollbar")
SZU_GROUP("Vertical.Scrollbar.trough", SZU_FILL_Y,
          SZU_NODE("Vertical.Scrollbar.uparrow", SZU_PACK_TOP)
              SZU_NODE("Vertical.Scrollbar.downarrow", SZU_PACK_BOTTOM)
                  SZU_NODE("Vertical.Scrollbar.thumb", ALL | SZU_EXPAND))
SZU_LAYOUT_NAMED("Horizontal.SScrollbar")
SZU_GROUP("Horizontal.Scrollbar.trough", SZU_FILL_X,
          SZU_NODE("Horizontal.Scrollbar.leftarrow", SZU_PACK_LEFT)
              SZU_NODE("Horizontal.Scrollbar.rightarrow", SZU_PACK_RIGHT)
                  SZU_NODE("Horizontal.Scrollbar.thumb", ALL | SZU_EXPAND))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuScrollbar_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), scrollbarLayouts);
    Tcl_CreateObjCommand(interp, "::szu::scrollbar", SzuWidgetConstructorObjCmd,
                         &scrollbarWidgetSpec, nullptr);
}
