// szuSeparator.cc -- the themed separator (a line along -orient) and the
// size grip (the corner a user drags to resize the toplevel; the dragging
// is the work of the class bindings, which call "wm geometry").

#include "szu/szuMiscInt.h"

namespace {

// Both widgets below share this table, as neither has a subcommand of its own; an entry added here
// appears in both.
const Szu_Ensemble simpleCommands[] = {
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"identify", SzuWidgetIdentifyCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

// ------------------------------------------------------------------
// Separator.
// ------------------------------------------------------------------

struct Separator {
    WidgetCore core;
    Tcl_Obj *orientObj;
};

// -orient sets both the style and geometry bits, since turning the line calls for another layout
// and another requested size. A -takefocus of 0 keeps the widget out of keyboard traversal.
const Zu_OptionSpec SeparatorOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-orient", "orient", "Orient", "horizontal",
     static_cast<int>(offsetof(Separator, orientObj)), -1, 0, szuOrientStrings,
     SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

// This is the one step where the separator departs from the shared widget functions: the layout is
// picked with the current -orient.
Szu_Layout SeparatorGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    return SzuWidgetGetOrientedLayout(interp, theme, recordPtr,
                                      static_cast<Separator *>(recordPtr)->orientObj);
}

WidgetSpec separatorWidgetSpec = {
    "SSeparator",       sizeof(Separator), SeparatorOptionSpecs, simpleCommands,
    SzuNullInitialize,  SzuNullCleanup,    SzuCoreConfigure,     SzuNullPostConfigure,
    SeparatorGetLayout, SzuWidgetSize,     SzuWidgetDoLayout,    SzuWidgetDisplay,
};

// ------------------------------------------------------------------
// Sizegrip.
// ------------------------------------------------------------------

struct Sizegrip {
    // The grip keeps no data beyond the core, but its own record type gives its spec a size and a
    // place for later fields.
    WidgetCore core;
};

const Zu_OptionSpec SizegripOptionSpecs[] = {
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "0", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

// With no -orient option, the plain SzuWidgetGetLayout serves here, and the other slots hold
// shared or null functions.
WidgetSpec sizegripWidgetSpec = {
    "SSizegrip",        sizeof(Sizegrip), SizegripOptionSpecs, simpleCommands,
    SzuNullInitialize,  SzuNullCleanup,   SzuCoreConfigure,    SzuNullPostConfigure,
    SzuWidgetGetLayout, SzuWidgetSize,    SzuWidgetDoLayout,   SzuWidgetDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

// The separator's node fills its whole parcel. The grip's is packed at the bottom and sticks south
// and east, so it keeps to the lower right corner when the widget is larger than the grip.
SZU_LAYOUT_TABLE(separatorLayouts)
SZU_LAYOUT_NAMED("SSeparator")
SZU_NODE("Separator.separator", ALL)
SZU_LAYOUT_NAMED("SSizegrip")
SZU_NODE("Sizegrip.sizegrip", SZU_PACK_BOTTOM | SZU_STICK_S | SZU_STICK_E)
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuSeparator_Init(Tcl_Interp *interp) {
    // One table holds the layouts of both widgets, so a single registration comes before the two
    // commands that create them.
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), separatorLayouts);
    Tcl_CreateObjCommand(interp, "::szu::separator", SzuWidgetConstructorObjCmd,
                         &separatorWidgetSpec, nullptr);
    Tcl_CreateObjCommand(interp, "::szu::sizegrip", SzuWidgetConstructorObjCmd, &sizegripWidgetSpec,
                         nullptr);
}
