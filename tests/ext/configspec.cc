// configspec.cc -- a sample record configured through a legacy spec table
// of every entry type, and a styled element, for script tests.
//
//   zutest::specrecord create ?-option value ...?   (re)creates the record on "."
//   zutest::specrecord configure ?-option? ?value ...?
//   zutest::specrecord cget -option
//   zutest::specrecord free
//   zutest::style element name   -> element id, registering "name" first
//   zutest::style get name       -> the style's name, or an error

#include "zutest.h"

#include <cstddef>
#include <cstring>

namespace {

// Drives the legacy configuration calls and the style calls from script commands, with one static
// record as the target. The specs table ties option names to byte offsets in that record, so the
// configure, query and free calls must be given the same table and record. Creating zeroes the
// record and fills it, configure and cget work on what is there, and free releases it. One entry
// type goes through ParseCustom and PrintCustom; the style command does not touch the record. The
// struct has to stay plain data, because it is cleared with memset and addressed through offsetof.
struct Record {
    int boolValue;
    int intValue;
    double doubleValue;
    char *stringValue;
    Zu_Uid uidValue;
    XColor *colorValue;
    Zu_Font fontValue;
    Pixmap bitmapValue;
    Zu_3DBorder borderValue;
    int reliefValue;
    Cursor cursorValue;
    int justifyValue;
    int anchorValue;
    int capValue;
    int joinValue;
    int pixelsValue;
    int pixelsCopy;
    double mmValue;
    Zu_Window windowValue;
    int customValue;
    char *monoString;
};

// rec is the start of the record and offset the field's place in it, as given by OFF in the table.
// The field is written last, so a value that is refused leaves the old number in place.
int ParseCustom(ClientData, Tcl_Interp *interp, Zu_Window, const char *value, char *rec,
                int offset) {
    // Accepts "even" integers only, to show custom errors pass through.
    int v;
    if (Tcl_GetInt(interp, value, &v) != TCL_OK) return TCL_ERROR;
    // The remainder is -1 for negative odd numbers, as with -3, so testing for non-zero catches
    // both signs.
    if (v % 2) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("odd value \"%s\"", value));
        return TCL_ERROR;
    }
    *reinterpret_cast<int *>(rec + offset) = v;
    return TCL_OK;
}

// Returns heap text and sets TCL_DYNAMIC, which hands the buffer to the caller to release. The
// longest result, "even:-2147483648", takes 17 bytes with its terminator, so 32 is enough.
const char *PrintCustom(ClientData, Zu_Window, char *rec, int offset, Tcl_FreeProc **freeProcPtr) {
    char *buf = Tcl_Alloc(32);
    snprintf(buf, 32, "even:%d", *reinterpret_cast<int *>(rec + offset));
    *freeProcPtr = TCL_DYNAMIC;
    return buf;
}

// The order is parser, printer, client data; both functions ignore the client data, hence the
// null.
const Zu_CustomOption customOption = {ParseCustom, PrintCustom, nullptr};

#define OFF(f) static_cast<int>(offsetof(Record, f))
// Two -color rows share one field, one flagged for colour and one for monochrome. The nameless
// pixels row after -pixels points at pixelsCopy, which the pixelscopy subcommand reads back. The
// -bd synonym refers to its target by the database name "pixels", not by "-pixels". The
// ZU_CONFIG_END row closes the table and must stay last.
const Zu_ConfigSpec specs[] = {
    {ZU_CONFIG_BOOLEAN, "-boolean", "boolean", "Boolean", "1", OFF(boolValue), 0, nullptr},
    {ZU_CONFIG_INT, "-int", "int", "Int", "7", OFF(intValue), 0, nullptr},
    {ZU_CONFIG_DOUBLE, "-double", "double", "Double", "2.5", OFF(doubleValue), 0, nullptr},
    {ZU_CONFIG_STRING, "-string", "string", "String", "hello", OFF(stringValue), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_UID, "-uid", "uid", "Uid", "unique", OFF(uidValue), 0, nullptr},
    {ZU_CONFIG_COLOR, "-color", "color", "Color", "red", OFF(colorValue), ZU_CONFIG_COLOR_ONLY,
     nullptr},
    {ZU_CONFIG_COLOR, "-color", "color", "Color", "white", OFF(colorValue), ZU_CONFIG_MONO_ONLY,
     nullptr},
    {ZU_CONFIG_FONT, "-font", "font", "Font", "fixed", OFF(fontValue), ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_BITMAP, "-bitmap", "bitmap", "Bitmap", "gray50", OFF(bitmapValue), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_BORDER, "-border", "border", "Border", "#d9d9d9", OFF(borderValue), 0, nullptr},
    {ZU_CONFIG_RELIEF, "-relief", "relief", "Relief", "raised", OFF(reliefValue), 0, nullptr},
    {ZU_CONFIG_CURSOR, "-cursor", "cursor", "Cursor", "", OFF(cursorValue), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_JUSTIFY, "-justify", "justify", "Justify", "left", OFF(justifyValue), 0, nullptr},
    {ZU_CONFIG_ANCHOR, "-anchor", "anchor", "Anchor", "center", OFF(anchorValue), 0, nullptr},
    {ZU_CONFIG_CAP_STYLE, "-capstyle", "capStyle", "CapStyle", "butt", OFF(capValue), 0, nullptr},
    {ZU_CONFIG_JOIN_STYLE, "-joinstyle", "joinStyle", "JoinStyle", "miter", OFF(joinValue), 0,
     nullptr},
    {ZU_CONFIG_PIXELS, "-pixels", "pixels", "Pixels", "3", OFF(pixelsValue), 0, nullptr},
    {ZU_CONFIG_PIXELS, nullptr, nullptr, nullptr, nullptr, OFF(pixelsCopy), 0, nullptr},
    {ZU_CONFIG_MM, "-mm", "mm", "Mm", "1.5m", OFF(mmValue), 0, nullptr},
    {ZU_CONFIG_WINDOW, "-window", "window", "Window", "", OFF(windowValue), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_CUSTOM, "-custom", "custom", "Custom", "4", OFF(customValue), 0, &customOption},
    {ZU_CONFIG_SYNONYM, "-bd", "pixels", nullptr, nullptr, 0, 0, nullptr},
    {ZU_CONFIG_STRING, "-nodefault", "noDefault", "NoDefault", "unused", OFF(monoString),
     ZU_CONFIG_DONT_SET_DEFAULT | ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

Record record;
// True from the first create until free. It keeps Zu_FreeOptions from running on a record that was
// never filled or has already been released.
bool recordLive = false;

int SpecRecordCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The position of each word is the case label in the switch below, so a new word goes before
    // the null and needs its own case. The table is static because Tcl may cache a pointer to it
    // in the argument value. Unique abbreviations are accepted too: "cr" means create, while "c"
    // is ambiguous.
    static const char *const subs[] = {"create", "configure",  "cget",
                                       "free",   "pixelscopy", nullptr};
    int index;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "subcommand ?arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], subs, "subcommand", 0, &index) != TCL_OK)
        return TCL_ERROR;
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Display *display = Zu_Display(mainWin);
    switch (index) {
    case 0:
        // The old resources go first, since the memset would wipe the handles needed to release
        // them.
        if (recordLive) Zu_FreeOptions(specs, reinterpret_cast<char *>(&record), display, 0);
        memset(&record, 0, sizeof record);
        // Set before configuring, so that a record left partly filled by an error is still
        // released by the next create or free.
        recordLive = true;
        return Zu_ConfigureWidget(interp, mainWin, specs, objc - 2, objv + 2,
                                  reinterpret_cast<char *>(&record), ZU_CONFIG_OBJS);
    case 1:
        // The argument count picks the action: 2 lists the options, 3 describes the one named, and
        // more sets values.
        if (objc == 2)
            return Zu_ConfigureInfo(interp, mainWin, specs, reinterpret_cast<char *>(&record),
                                    nullptr, 0);
        if (objc == 3) {
            return Zu_ConfigureInfo(interp, mainWin, specs, reinterpret_cast<char *>(&record),
                                    Tcl_GetString(objv[2]), 0);
        }
        // Same call as in create, but with ZU_CONFIG_ARGV_ONLY added and on the existing record
        // instead of a zeroed one.
        return Zu_ConfigureWidget(interp, mainWin, specs, objc - 2, objv + 2,
                                  reinterpret_cast<char *>(&record),
                                  ZU_CONFIG_OBJS | ZU_CONFIG_ARGV_ONLY);
    case 2:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "option");
            return TCL_ERROR;
        }
        return Zu_ConfigureValue(interp, mainWin, specs, reinterpret_cast<char *>(&record),
                                 Tcl_GetString(objv[2]), 0);
    case 3:
        if (recordLive) Zu_FreeOptions(specs, reinterpret_cast<char *>(&record), display, 0);
        recordLive = false;
        return TCL_OK;
    case 4: Tcl_SetObjResult(interp, Tcl_NewIntObj(record.pixelsCopy)); return TCL_OK;
    }
    return TCL_OK;
}

// Gives the element a drawing callback that can be called without effect; the other three
// callbacks in the spec are null.
void DrawNothing(ClientData, char *, const Zu_OptionSpec **, Zu_Window, Drawable, int, int, int,
                 int, int) {}

int StyleCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "element|get|lookup name");
        return TCL_ERROR;
    }
    std::string what = Tcl_GetString(objv[1]);
    const char *name = Tcl_GetString(objv[2]);
    if (what == "element") {
        static const Zu_ElementOptionSpec noOptions[] = {{nullptr, 0}};
        // The spec lives on the stack for this one call, while the empty option list it points to
        // is static.
        Zu_ElementSpec spec = {ZU_STYLE_VERSION_1, name, noOptions, nullptr, nullptr, nullptr,
                               DrawNothing};
        Tcl_SetObjResult(interp, Tcl_NewIntObj(Zu_RegisterStyledElement(nullptr, &spec)));
        return TCL_OK;
    }
    if (what == "lookup") {
        Tcl_SetObjResult(interp, Tcl_NewIntObj(Zu_GetElementId(name)));
        return TCL_OK;
    }
    // The "get" word is not compared: it is the path left over after the two branches above. A
    // failed look-up returns the error found by Zu_GetStyle.
    Zu_Style style = Zu_GetStyle(interp, name);
    if (style == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_NameOfStyle(style), -1));
    return TCL_OK;
}

int Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::specrecord", SpecRecordCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::style", StyleCmd, nullptr, nullptr);
    return TCL_OK;
}

// Hands Init over when this object is constructed during static initialisation, so nothing here
// calls Init directly.
const ZutestRegistration registration(Init);

}  // namespace
