// options.cc -- test commands for option tables, bitmaps and cursors.
//
//   zutest::optrecord name ?-option value ...?
//       a sample widget record (window name) whose option table holds
//       every option type; the command name supports
//         configure ?-option? ?value -option value ...?
//         cget -option
//         set ?-option value ...?     (no saved block: partial on error)
//         mask ?-option value ...?    (returns the changed-option mask)
//         internal                    (the internal forms as a dict)
//         destroy
//       configure rejects -int 13 after setting (a widget consistency
//       check) and rolls everything back.
//   zutest::bitmap get|bits|define|fromdata|size ...
//   zutest::cursor get|fromdata ... ?-safe?

#include "zutest.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

// Filled in by the option code through byte offsets, and allocated as zeroed raw memory, so the
// members must stay plain data without constructors. Most options have a pair of fields, the
// internal form and the object slot; an option with only one of them gives -1 for the other in its
// spec.
struct OptRecord {
    // Null once the window has been destroyed. RecordCmd and RecordDeleted both test it.
    Zu_Window zuwin;
    Tcl_Interp *interp;
    // Cleared by whichever side of the teardown gets there first, so the command is deleted only
    // once.
    Tcl_Command cmd;
    // Needed to free the options, so it is deleted after them in RecordEventProc.
    Zu_OptionTable table;
    // Set when the options and the table have been released, so that they are not released twice.
    int freed;

    int boolean;
    Tcl_Obj *booleanObj;
    int integer;
    Tcl_Obj *intObj;
    double dbl;
    Tcl_Obj *doubleObj;
    char *string;
    Tcl_Obj *stringObj;
    int state;
    Tcl_Obj *stateObj;
    XColor *color;
    Tcl_Obj *colorObj;
    void *font;
    Tcl_Obj *fontObj;
    Pixmap bitmap;
    Tcl_Obj *bitmapObj;
    void *border;
    Tcl_Obj *borderObj;
    int relief;
    Tcl_Obj *reliefObj;
    Cursor cursor;
    Tcl_Obj *cursorObj;
    int justify;
    Tcl_Obj *justifyObj;
    int anchor;
    Tcl_Obj *anchorObj;
    int borderWidth;
    Tcl_Obj *borderWidthObj;
    Zu_Window window;
    Tcl_Obj *windowObj;
    // Holds twice the value the script gave: -even 6 is stored as 12.
    int custom;
    Tcl_Obj *customObj;
    void *style;
    Tcl_Obj *styleObj;
    Tcl_Obj *objOnlyColor;  // object slot only
    Tcl_Obj *objOnlyCursor;
    Tcl_Obj *objOnlyBitmap;
    int internalOnly;  // internal form only
    Pixmap internalBitmap;
    int nullRelief;
    Tcl_Obj *nullReliefObj;
    char *nullString;
    int common;
    Tcl_Obj *commonObj;
};

// A custom type: an even integer, stored doubled.
int CustomSet(ClientData, Tcl_Interp *interp, Zu_Window, Tcl_Obj **valuePtrPtr, char *recordPtr,
              int internalOffset, char *saveInternalPtr, int) {
    // Parsing and the parity test come before any write, so a rejected value leaves the record and
    // the save area untouched. Comparing the remainder with 0 also catches negative odd numbers,
    // as -3 % 2 is -1 in C++.
    int value;
    if (Tcl_GetIntFromObj(interp, *valuePtrPtr, &value) != TCL_OK) return TCL_ERROR;
    if (value % 2 != 0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("odd value \"%d\"", value));
        return TCL_ERROR;
    }
    // A negative offset means that the option has no internal slot, and the value is then only
    // checked.
    if (internalOffset >= 0) {
        int *p = reinterpret_cast<int *>(recordPtr + internalOffset);
        // The old int has to be saved before it is overwritten, as CustomRestore has no other
        // source for it. For -even 6 over an earlier 2, the save area gets 4 and the record gets
        // 12.
        memcpy(saveInternalPtr, p, sizeof(int));
        *p = value * 2;
    }
    return TCL_OK;
}
// Halves the stored number to undo the doubling in CustomSet, so a stored 12 reads as 6. It reads
// the slot without testing the offset, so a spec that uses it needs an internal slot, as -even
// has.
Tcl_Obj *CustomGet(ClientData, Zu_Window, char *recordPtr, int internalOffset) {
    return Tcl_NewIntObj(*reinterpret_cast<int *>(recordPtr + internalOffset) / 2);
}
// Copies back the same sizeof(int) bytes that CustomSet saved; the two sizes must change together.
// A byte copy is enough because an int owns nothing.
void CustomRestore(ClientData, Zu_Window, char *internalPtr, char *saveInternalPtr) {
    memcpy(internalPtr, saveInternalPtr, sizeof(int));
}
// The -even spec refers to this by address, so it has to live as long as any table made from that
// spec.
const Zu_ObjCustomOption evenOption = {"even",        CustomSet, CustomGet,
                                       CustomRestore, nullptr,   nullptr};

// The null entry ends the list. The default of -state, "normal", has to be one of the names.
const char *const stateNames[] = {"normal", "active", "disabled", nullptr};

// offsetof gives an unsigned size, while the specs mix offsets with -1 for a missing slot, hence
// the cast to int.
#define OFF(f) static_cast<int>(offsetof(OptRecord, f))

// Options every sample record shares, reached through the end entry of
// the main template.
const Zu_OptionSpec commonSpecs[] = {
    {ZU_OPTION_INT, "-common", "common", "Common", "7", OFF(commonObj), OFF(common), 0, nullptr,
     0x1000},
    {ZU_OPTION_ANCHOR, "-anchor", "anchor", "Anchor", "w", -1, -1, 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

// The last number of an entry is its bit in the change mask. Keep the bits distinct, also from
// 0x1000, which -common uses in commonSpecs; entries with 0 have no bit of their own. A synonym
// has no slots and names its target option instead. The -anchor entry here has slots and the one
// in commonSpecs has none, so the anchor field is tied to this entry alone.
const Zu_OptionSpec recordSpecs[] = {
    {ZU_OPTION_BOOLEAN, "-boolean", "boolean", "Boolean", "1", OFF(booleanObj), OFF(boolean), 0,
     nullptr, 0x1},
    {ZU_OPTION_INT, "-int", "int", "Int", "42", OFF(intObj), OFF(integer), 0, nullptr, 0x2},
    {ZU_OPTION_DOUBLE, "-double", "double", "Double", "1.5", OFF(doubleObj), OFF(dbl),
     ZU_OPT_NULL_OK, nullptr, 0x4},
    {ZU_OPTION_STRING, "-string", "string", "String", "hello", OFF(stringObj), OFF(string),
     ZU_OPT_NULL_OK, nullptr, 0x8},
    {ZU_OPTION_STRING_TABLE, "-state", "state", "State", "normal", OFF(stateObj), OFF(state), 0,
     stateNames, 0x10},
    {ZU_OPTION_COLOR, "-color", "color", "Color", "#d9d9d9", OFF(colorObj), OFF(color),
     ZU_OPT_NULL_OK, "white", 0x20},
    {ZU_OPTION_FONT, "-font", "font", "Font", nullptr, OFF(fontObj), OFF(font), ZU_OPT_NULL_OK,
     nullptr, 0x40},
    {ZU_OPTION_BITMAP, "-bitmap", "bitmap", "Bitmap", nullptr, OFF(bitmapObj), OFF(bitmap),
     ZU_OPT_NULL_OK, nullptr, 0x80},
    {ZU_OPTION_BORDER, "-background", "background", "Background", "#d9d9d9", OFF(borderObj),
     OFF(border), 0, "white", 0x100},
    {ZU_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, -1, -1, 0, "-background", 0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "flat", OFF(reliefObj), OFF(relief), 0,
     nullptr, 0x200},
    {ZU_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "", OFF(cursorObj), OFF(cursor),
     ZU_OPT_NULL_OK, nullptr, 0x400},
    {ZU_OPTION_JUSTIFY, "-justify", "justify", "Justify", "left", OFF(justifyObj), OFF(justify), 0,
     nullptr, 0x800},
    {ZU_OPTION_ANCHOR, "-anchor", "anchor", "Anchor", "center", OFF(anchorObj), OFF(anchor), 0,
     nullptr, 0x2000},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "2", OFF(borderWidthObj),
     OFF(borderWidth), 0, nullptr, 0x4000},
    {ZU_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, -1, -1, 0, "-borderwidth", 0},
    {ZU_OPTION_WINDOW, "-window", "window", "Window", nullptr, OFF(windowObj), OFF(window),
     ZU_OPT_NULL_OK, nullptr, 0x8000},
    {ZU_OPTION_CUSTOM, "-even", "even", "Even", "0", OFF(customObj), OFF(custom), 0, &evenOption,
     0x10000},
    {ZU_OPTION_STYLE, "-style", "style", "Style", nullptr, OFF(styleObj), OFF(style),
     ZU_OPT_NULL_OK, nullptr, 0x20000},
    {ZU_OPTION_COLOR, "-objcolor", nullptr, nullptr, nullptr, OFF(objOnlyColor), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_CURSOR, "-objcursor", nullptr, nullptr, nullptr, OFF(objOnlyCursor), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_BITMAP, "-objbitmap", nullptr, nullptr, nullptr, OFF(objOnlyBitmap), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_INT, "-internal", "internal", "Internal", "5", -1, OFF(internalOnly), 0, nullptr, 0},
    {ZU_OPTION_BITMAP, "-internalbitmap", nullptr, nullptr, nullptr, -1, OFF(internalBitmap),
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_RELIEF, "-nullrelief", nullptr, nullptr, nullptr, OFF(nullReliefObj),
     OFF(nullRelief), ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-nullstring", nullptr, nullptr, "skipped", -1, OFF(nullString),
     ZU_OPT_NULL_OK | ZU_OPT_NO_INIT_DEFAULT, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, commonSpecs, 0},
};

// A template whose default does not parse, for the error information of
// Zu_InitOptions; its first option initialises before the failure.
struct BadRecord {
    int width;
    int relief;
};
// The order matters: -width has to stand before the bad -relief default, so that its 10 is already
// in the record when the failure comes.
const Zu_OptionSpec badDefaultSpecs[] = {
    {ZU_OPTION_INT, "-width", "width", "Width", "10", -1,
     static_cast<int>(offsetof(BadRecord, width)), 0, nullptr, 0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "bogus", -1,
     static_cast<int>(offsetof(BadRecord, relief)), 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, -1, -1, 0, nullptr, 0},
};

// zutest::optbaddefault ?window?: initialises a BadRecord (for the window
// when given); returns the error information, or the width set before
// the failure when asked with "width".
int OptBadDefaultCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window zuwin = nullptr;
    if (objc > 1) {
        zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), Zu_MainWindow(interp));
        if (zuwin == nullptr) return TCL_ERROR;
    }
    // Starting from zero lets a test tell a width that was set (10) from one that was never
    // reached (0).
    BadRecord rec = {0, 0};
    Zu_OptionTable table = Zu_CreateOptionTable(interp, badDefaultSpecs);
    int code = Zu_InitOptions(interp, &rec, table, zuwin);
    // Runs whatever the outcome, since a failed initialisation can leave earlier options set. The
    // table must still exist here, so it is deleted afterwards.
    Zu_FreeConfigOptions(&rec, table, zuwin);
    Zu_DeleteOptionTable(table);
    if (code == TCL_OK) return TCL_OK;
    // Fetched before Tcl_ResetResult below, which would wipe the error information.
    Tcl_Obj *opts = Tcl_GetReturnOptions(interp, code);
    Tcl_Obj *key = Tcl_NewStringObj("-errorinfo", -1), *info = nullptr;
    Tcl_IncrRefCount(opts);
    Tcl_IncrRefCount(key);
    // The value found is borrowed from the dictionary. Adding it to the result list gives it a
    // reference of its own, so that must happen before opts is released.
    Tcl_DictObjGet(nullptr, opts, key, &info);
    // The result is a list of two elements: the width, then the error information, or an empty
    // string if there is none.
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, result, Tcl_NewIntObj(rec.width));
    Tcl_ListObjAppendElement(nullptr, result, info ? info : Tcl_NewObj());
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(opts);
    // Clears the error state of the failed initialisation, because the command itself ends with
    // TCL_OK.
    Tcl_ResetResult(interp);
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// Pairs with the ckalloc in OptRecordCmd. Tcl_EventuallyFree calls it once no Tcl_Preserve is left
// on the record.
void FreeRecord(char *p) { ckfree(p); }

// The one place where a record is torn down. Destroying the window leads here directly, and
// deleting the command leads here through RecordDeleted. The options go first, while zuwin and the
// table are still valid, then the command, then the memory.
void RecordEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *recPtr = static_cast<OptRecord *>(clientData);
    if (eventPtr->type != DestroyNotify) return;
    if (!recPtr->freed) {
        recPtr->freed = 1;
        Zu_FreeConfigOptions(recPtr, recPtr->table, recPtr->zuwin);
        Zu_DeleteOptionTable(recPtr->table);
    }
    // Must be cleared before the command is deleted: RecordDeleted runs inside that call and would
    // otherwise destroy the window a second time.
    recPtr->zuwin = nullptr;
    if (recPtr->cmd) {
        // The token is copied out and the field cleared first, so nothing that runs during the
        // deletion finds a command still to delete.
        Tcl_Command cmd = recPtr->cmd;
        recPtr->cmd = nullptr;
        Tcl_DeleteCommandFromToken(recPtr->interp, cmd);
    }
    // RecordCmd may still be running on this record, as with its destroy subcommand, so the memory
    // is released only after its Tcl_Release.
    Tcl_EventuallyFree(recPtr, FreeRecord);
}

// Runs whenever the command goes away, whether a script renamed it to nothing or RecordEventProc
// deleted it. Clearing cmd first keeps the event handler from deleting the command again. A null
// zuwin means the window is already on its way out.
void RecordDeleted(ClientData clientData) {
    auto *recPtr = static_cast<OptRecord *>(clientData);
    recPtr->cmd = nullptr;
    if (recPtr->zuwin) Zu_DestroyWindow(recPtr->zuwin);
}

// The channels are the 16-bit values of XColor, from 0 to 65535. A null colour gives an empty
// string.
Tcl_Obj *ColorText(XColor *c) {
    if (c == nullptr) return Tcl_NewObj();
    return Tcl_ObjPrintf("%d %d %d", c->red, c->green, c->blue);
}

// Reads the fields directly instead of asking the option code, so a test sees what was really
// stored. The window must still exist, because the display comes from it; RecordCmd checks that.
// Fonts, borders and styles appear only as 0 or 1, as their addresses would differ from run to
// run.
Tcl_Obj *InternalDict(OptRecord *r) {
    Tcl_Obj *d = Tcl_NewDictObj();
    // The capture copies only the pointer, so each call adds to the same dictionary. That
    // dictionary must stay unshared while it is being filled, as Tcl_DictObjPut requires.
    auto put = [d](const char *k, Tcl_Obj *v) {
        Tcl_DictObjPut(nullptr, d, Tcl_NewStringObj(k, -1), v);
    };
    Display *display = Zu_Display(r->zuwin);
    put("boolean", Tcl_NewIntObj(r->boolean));
    put("int", Tcl_NewIntObj(r->integer));
    put("double", Tcl_NewDoubleObj(r->dbl));
    // The marker keeps a null pointer apart from an empty string.
    put("string", r->string ? Tcl_NewStringObj(r->string, -1) : Tcl_NewStringObj("(null)", -1));
    put("state", Tcl_NewIntObj(r->state));
    put("color", ColorText(r->color));
    put("font", Tcl_NewIntObj(r->font != nullptr));
    // None is no pixmap and has no name to look up, so it is shown as an empty string.
    put("bitmap", r->bitmap == None ? Tcl_NewObj()
                                    : Tcl_NewStringObj(Zu_NameOfBitmap(display, r->bitmap), -1));
    put("border", Tcl_NewIntObj(r->border != nullptr));
    put("relief", Tcl_NewIntObj(r->relief));
    put("cursor", r->cursor == None ? Tcl_NewObj()
                                    : Tcl_NewStringObj(Zu_NameOfCursor(display, r->cursor), -1));
    put("justify", Tcl_NewIntObj(r->justify));
    put("anchor", Tcl_NewIntObj(r->anchor));
    put("borderwidth", Tcl_NewIntObj(r->borderWidth));
    put("window", r->window ? Tcl_NewStringObj(Zu_PathName(r->window), -1) : Tcl_NewObj());
    // Shows the doubled form: after -even 6 this is 12, while cget, going through CustomGet, gives
    // 6.
    put("even", Tcl_NewIntObj(r->custom));
    put("style", Tcl_NewIntObj(r->style != nullptr));
    put("internal", Tcl_NewIntObj(r->internalOnly));
    put("internalbitmap", r->internalBitmap == None
                              ? Tcl_NewObj()
                              : Tcl_NewStringObj(Zu_NameOfBitmap(display, r->internalBitmap), -1));
    put("nullrelief", Tcl_NewIntObj(r->nullRelief));
    put("nullstring",
        r->nullString ? Tcl_NewStringObj(r->nullString, -1) : Tcl_NewStringObj("(null)", -1));
    put("common", Tcl_NewIntObj(r->common));
    return d;
}

int RecordCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *r = static_cast<OptRecord *>(clientData);
    static const char *const subs[] = {"configure", "cget",    "set",  "mask",
                                       "internal",  "destroy", nullptr};
    // Must follow the order of subs, as Tcl_GetIndexFromObj returns the position in that array.
    enum { CONFIGURE, CGET, SET, MASK, INTERNAL, DESTROY };
    int index;
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], subs, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Every branch below needs a live window.
    if (r->zuwin == nullptr) return TCL_ERROR;
    // Destroying the window inside a branch runs RecordEventProc, which gives up the record. This
    // hold keeps the memory valid until the matching Tcl_Release, so a branch must leave by break
    // and not by return.
    Tcl_Preserve(r);
    int code = TCL_OK;
    switch (index) {
    case CONFIGURE:
        // With two words this describes all options, with three the one named; from four words on
        // it sets options.
        if (objc <= 3) {
            Tcl_Obj *info =
                Zu_GetOptionInfo(interp, r, r->table, objc == 3 ? objv[2] : nullptr, r->zuwin);
            if (info == nullptr) {
                code = TCL_ERROR;
            } else {
                Tcl_SetObjResult(interp, info);
            }
        } else {
            // Keeps the old values until the check on -int has been made. After a successful set,
            // the block must be either restored or freed. For example, "configure -int 13 -double
            // 2" first stores both values, then puts both old ones back.
            Zu_SavedOptions saved;
            int mask = 0;
            if (Zu_SetOptions(interp, r, r->table, objc - 2, objv + 2, r->zuwin, &saved, &mask) !=
                TCL_OK) {
                code = TCL_ERROR;
            } else if (r->integer == 13) {
                // The widget's own check fails after every option was set.
                Zu_RestoreSavedOptions(&saved);
                Tcl_SetObjResult(interp, Tcl_NewStringObj("unlucky number 13", -1));
                Tcl_SetErrorCode(interp, "ZUTEST", "UNLUCKY", nullptr);
                code = TCL_ERROR;
            } else {
                // The new values stand, so the saved old ones are no longer needed.
                Zu_FreeSavedOptions(&saved);
            }
        }
        break;
    case CGET: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "option");
            code = TCL_ERROR;
            break;
        }
        Tcl_Obj *value = Zu_GetOptionValue(interp, r, r->table, objv[2], r->zuwin);
        if (value == nullptr) {
            code = TCL_ERROR;
        } else {
            Tcl_SetObjResult(interp, value);
        }
        break;
    }
    case SET:
    case MASK: {
        int mask = 0;
        // The check for 13 is not made here, so "set -int 13" is accepted. Only mask reports the
        // bits, in hex: changing -int (0x2) and -double (0x4) together gives 0x6.
        code = Zu_SetOptions(interp, r, r->table, objc - 2, objv + 2, r->zuwin, nullptr, &mask);
        if (code == TCL_OK && index == MASK) Tcl_SetObjResult(interp, Tcl_ObjPrintf("0x%x", mask));
        break;
    }
    case INTERNAL: Tcl_SetObjResult(interp, InternalDict(r)); break;
    // This deletes the running command too, by way of RecordEventProc.
    case DESTROY: Zu_DestroyWindow(r->zuwin); break;
    }
    // May free the record at once, so r must not be used after this; the return code is in a local
    // for that reason.
    Tcl_Release(r);
    return code;
}

// Builds the record in an order that leaves a single way to clean up: once the event handler is in
// place, destroying the window undoes everything else.
int OptRecordCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?-option value ...?");
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    if (mainWin == nullptr) return TCL_ERROR;
    Zu_Window zuwin = Zu_CreateWindowFromPath(interp, mainWin, Tcl_GetString(objv[1]), nullptr);
    if (zuwin == nullptr) return TCL_ERROR;
    // Set before the options are initialised, so that the class is already in place when defaults
    // are looked up for this window.
    Zu_SetClass(zuwin, "OptRecord");
    auto *r = reinterpret_cast<OptRecord *>(ckalloc(sizeof(OptRecord)));
    // Null pointers and None, which is 0, mark empty slots. The teardown relies on this when
    // initialisation stops halfway.
    memset(r, 0, sizeof(OptRecord));
    r->zuwin = zuwin;
    r->interp = interp;
    r->table = Zu_CreateOptionTable(interp, recordSpecs);
    // Registered before any option is set, so that the failure branch below also frees the
    // options, the table and the command.
    Zu_CreateEventHandler(zuwin, StructureNotifyMask, RecordEventProc, r);
    r->cmd = Tcl_CreateObjCommand(interp, Tcl_GetString(objv[1]), RecordCmd, r, RecordDeleted);
    // Defaults come first, then the words given by the caller override them. With only a path, the
    // second call gets zero words. The check for 13 belongs to configure, so a record can be
    // created with -int 13.
    if (Zu_InitOptions(interp, r, r->table, zuwin) != TCL_OK ||
        Zu_SetOptions(interp, r, r->table, objc - 2, objv + 2, zuwin, nullptr, nullptr) != TCL_OK) {
        // The destroy event frees the record, so r must not be used after this.
        Zu_DestroyWindow(zuwin);
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, objv[1]);
    return TCL_OK;
}

// Bits given to Zu_DefineBitmap must outlive the thread's table.
std::list<std::vector<unsigned char>> &DefinedBits() {
    // Entries are only added, never removed, and a list leaves its earlier elements in place, so
    // pointers handed out before stay valid.
    static std::list<std::vector<unsigned char>> bits;
    return bits;
}

// Appends one byte to out for every two digits: "183c" adds 0x18 and 0x3c. An odd length is
// refused before anything is added, while a pair that does not scan stops the loop and leaves the
// earlier bytes in out. Empty text succeeds and adds nothing.
bool HexBytes(const char *hex, std::vector<unsigned char> *out) {
    size_t n = strlen(hex);
    if (n % 2) return false;
    for (size_t i = 0; i < n; i += 2) {
        unsigned v;
        // The closing 0 ends the two digits as a string for sscanf.
        char buf[3] = {hex[i], hex[i + 1], 0};
        if (sscanf(buf, "%2x", &v) != 1) return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// The rows of a bitmap as strings of "#" and ".".
Tcl_Obj *BitmapRows(Display *display, Pixmap bitmap, int width, int height) {
    // A bitmap has a single plane, so plane mask 1 fetches all of it. The width and height must
    // not exceed those of the pixmap, or the X request fails.
    XImage *image = XGetImage(display, bitmap, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 1, XYPixmap);
    Tcl_Obj *rows = Tcl_NewListObj(0, nullptr);
    for (int y = 0; y < height; y++) {
        std::string row;
        for (int x = 0; x < width; x++) row += XGetPixel(image, x, y) ? '#' : '.';
        Tcl_ListObjAppendElement(nullptr, rows, Tcl_NewStringObj(row.c_str(), -1));
    }
    XDestroyImage(image);
    return rows;
}

// The data pointers given to Zu_GetBitmapFromData, kept per hex text so
// that the same text gives the same pointer.
std::list<std::pair<std::string, std::vector<unsigned char>>> &DataBits() {
    // A list, so that adding an entry does not move the ones whose data pointers are already in
    // use.
    static std::list<std::pair<std::string, std::vector<unsigned char>>> bits;
    return bits;
}
// Searches the earlier texts first and decodes only a new one. The comparison is on the text
// itself, so "FF" and "ff" give different pointers.
const unsigned char *DataFor(const std::string &hex) {
    for (auto &p : DataBits()) {
        if (p.first == hex) return p.second.data();
    }
    DataBits().emplace_back(hex, std::vector<unsigned char>());
    HexBytes(hex.c_str(), &DataBits().back().second);
    // Adds 8192 zero bytes, so a bitmap may be larger than its hex text: "ff" as an 8x8 bitmap
    // takes one byte from the text and seven zeros. This must come before data() is called,
    // because growing the vector can move its buffer.
    DataBits().back().second.resize(DataBits().back().second.size() + 8192);
    return DataBits().back().second.data();
}

// Runs f with a safe interpreter when the last word is -safe, moving its
// result and error code into interp.
template <class F>
int WithInterp(Tcl_Interp *interp, bool safe, F f) {
    // Without the flag, f works on interp itself and there is nothing to move.
    if (!safe) return f(interp);
    // The last argument makes the child a safe interpreter. Its name is fixed, so the child must
    // be deleted before the next call can create another.
    Tcl_Interp *child = Tcl_CreateSlave(interp, "zutestSafe", 1);
    if (child == nullptr) return TCL_ERROR;
    int code = f(child);
    // The result object is shared with interp, which takes its own reference and so keeps it after
    // the child is gone.
    Tcl_SetObjResult(interp, Tcl_GetObjResult(child));
    if (code == TCL_ERROR) {
        Tcl_Obj *opts = Tcl_GetReturnOptions(child, code);
        Tcl_Obj *key = Tcl_NewStringObj("-errorcode", -1), *ec = nullptr;
        // The new dictionary and key start without references; holding them lets the releases
        // below free them. The error code found belongs to the dictionary, so it is passed on
        // before the dictionary is released.
        Tcl_IncrRefCount(opts);
        Tcl_IncrRefCount(key);
        Tcl_DictObjGet(nullptr, opts, key, &ec);
        if (ec) Tcl_SetObjErrorCode(interp, ec);
        Tcl_DecrRefCount(key);
        Tcl_DecrRefCount(opts);
    }
    // Comes last, since the result and the return options are read from the child.
    Tcl_DeleteInterp(child);
    return code;
}

int BitmapCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subs[] = {"get", "bits", "define", "fromdata", "screens", nullptr};
    enum { GET, BITS, DEFINE, FROMDATA, SCREENS };
    int index;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option arg ?arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], subs, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window mainWin = Zu_MainWindow(interp);
    Display *display = Zu_Display(mainWin);
    switch (index) {
    case GET:
    case BITS: {
        // get name ?-safe?: {name width height} of the bitmap, released again.
        bool safe = objc > 3 && strcmp(Tcl_GetString(objv[3]), "-safe") == 0;
        // Filled in by the lambda through its reference capture. Only the lookup runs in the
        // chosen interpreter; the size, name and rows below need just the display and the pixmap.
        Pixmap p = None;
        const char *name = Tcl_GetString(objv[2]);
        if (WithInterp(interp, safe, [&](Tcl_Interp *ip) {
                p = Zu_GetBitmap(ip, mainWin, name);
                return p == None ? TCL_ERROR : TCL_OK;
            }) != TCL_OK) {
            return TCL_ERROR;
        }
        int w, h;
        Zu_SizeOfBitmap(display, p, &w, &h);
        if (index == GET) {
            Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s %d %d", Zu_NameOfBitmap(display, p), w, h));
        } else {
            Tcl_SetObjResult(interp, BitmapRows(display, p, w, h));
        }
        // Released only after the name or the rows have been read from it.
        Zu_FreeBitmap(display, p);
        return TCL_OK;
    }
    case DEFINE: {
        // define name width height hexbits
        int w, h;
        // The word count is tested first, so objv[3] and objv[4] are read only when they exist. A
        // bad number leaves its own message from Tcl_GetIntFromObj, so the usage text is set only
        // for a wrong count.
        if (objc != 6 || Tcl_GetIntFromObj(interp, objv[3], &w) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[4], &h) != TCL_OK) {
            if (objc != 6) Tcl_WrongNumArgs(interp, 2, objv, "name width height hex");
            return TCL_ERROR;
        }
        // Each call gets a new buffer, even for a name used before, so bits passed on earlier are
        // not changed.
        DefinedBits().emplace_back();
        HexBytes(Tcl_GetString(objv[5]), &DefinedBits().back());
        // Pads with zeros as DataFor does, and likewise before the pointer is taken.
        DefinedBits().back().resize(DefinedBits().back().size() + 8192);
        return Zu_DefineBitmap(interp, Tcl_GetString(objv[2]), DefinedBits().back().data(), w, h);
    }
    case SCREENS: {
        // screens screenName: compares bitmaps and cursors of the main
        // window's screen and of a toplevel on another screen; returns
        // {same-bitmap-pixmap? names-after-freeing-one value-reresolved?
        //  same-cursor?}.
        Zu_Window other =
            Zu_CreateWindowFromPath(interp, mainWin, ".zutestScreen", Tcl_GetString(objv[2]));
        if (other == nullptr) return TCL_ERROR;
        Pixmap a = Zu_GetBitmap(interp, mainWin, "gray50");
        Pixmap b = Zu_GetBitmap(interp, other, "gray50");
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewBooleanObj(a == b));
        // Frees the first bitmap before the second is asked for its name, to show that the second
        // does not depend on it.
        Zu_FreeBitmap(display, a);
        Display *otherDisplay = Zu_Display(other);
        Tcl_ListObjAppendElement(nullptr, result,
                                 Tcl_NewStringObj(Zu_NameOfBitmap(otherDisplay, b), -1));
        Zu_FreeBitmap(otherDisplay, b);
        // One value, first used on one screen and then on the other.
        Tcl_Obj *value = Tcl_NewStringObj("gray25", -1);
        Tcl_IncrRefCount(value);
        Pixmap c = Zu_AllocBitmapFromObj(interp, mainWin, value);
        Pixmap d = Zu_AllocBitmapFromObj(interp, other, value);
        // Looks the same value up again for both windows after it was last used on the other
        // screen. Each window must still get its own pixmap, whichever screen the value was used
        // on last.
        int ok = c != None && d != None && Zu_GetBitmapFromObj(mainWin, value) == c &&
                 Zu_GetBitmapFromObj(other, value) == d &&
                 strcmp(Zu_NameOfBitmap(Zu_Display(other), d), "gray25") == 0;
        // One release for each of the two allocations, made while value still exists.
        Zu_FreeBitmapFromObj(mainWin, value);
        Zu_FreeBitmapFromObj(other, value);
        Tcl_DecrRefCount(value);
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewBooleanObj(ok));
        Cursor e = Zu_GetCursor(interp, mainWin, "watch");
        Cursor f = Zu_GetCursor(interp, other, "watch");
        // The test against None keeps two failed lookups from counting as the same cursor.
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewBooleanObj(e == f && e != None));
        Zu_FreeCursor(display, e);
        Zu_FreeCursor(otherDisplay, f);
        Zu_DestroyWindow(other);
        Tcl_SetObjResult(interp, result);
        return TCL_OK;
    }
    case FROMDATA: {
        // fromdata hexbits width height: {name pixmap-id} (kept allocated).
        int w, h;
        if (objc != 5 || Tcl_GetIntFromObj(interp, objv[3], &w) != TCL_OK ||
            Tcl_GetIntFromObj(interp, objv[4], &h) != TCL_OK) {
            if (objc != 5) Tcl_WrongNumArgs(interp, 2, objv, "hex width height");
            return TCL_ERROR;
        }
        // Equal hex text gives an equal data pointer, and the pixmap is not freed, so a test can
        // repeat the call and compare the ids.
        Pixmap p = Zu_GetBitmapFromData(interp, mainWin, DataFor(Tcl_GetString(objv[2])), w, h);
        if (p == None) return TCL_ERROR;
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s 0x%lx", Zu_NameOfBitmap(display, p),
                                               static_cast<unsigned long>(p)));
        return TCL_OK;
    }
    }
    return TCL_OK;
}

int CursorCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subs[] = {"get", "fromdata", nullptr};
    enum { GET, FROMDATA };
    int index;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option arg ?arg ...?");
        return TCL_ERROR;
    }
    if (Tcl_GetIndexFromObj(interp, objv[1], subs, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // The count is at least 3 here, so there is a last word to look at. Dropping the flag from
    // objc lets the later count checks see only the remaining words.
    bool safe = strcmp(Tcl_GetString(objv[objc - 1]), "-safe") == 0;
    if (safe) objc--;
    Zu_Window mainWin = Zu_MainWindow(interp);
    Display *display = Zu_Display(mainWin);
    if (index == GET) {
        // get spec: the cursor's name, released again.
        const char *spec = Tcl_GetString(objv[2]);
        // The name is read before the cursor is released, and the result goes into ip, from where
        // WithInterp moves it if needed.
        return WithInterp(interp, safe, [&](Tcl_Interp *ip) {
            Cursor c = Zu_GetCursor(ip, mainWin, spec);
            if (c == None) return TCL_ERROR;
            Tcl_SetObjResult(ip, Tcl_NewStringObj(Zu_NameOfCursor(display, c), -1));
            Zu_FreeCursor(display, c);
            return TCL_OK;
        });
    }
    // fromdata fg bg ?count?: an 8x8 cursor from fixed bits, asked for
    // count times; returns the names (all the same cursor).
    static const char source[8] = {0x18, 0x3c, 0x7e, 0x18, 0x18, 0x18, 0x18, 0x18};
    // Each row contains all the bits of the same source row, such as 0x18 within 0x3c. X draws
    // only the pixels set in the mask, so a source bit outside it would not show.
    static const char mask[8] = {0x3c, 0x7e, 0x7e, 0x3c, 0x3c, 0x3c, 0x3c, 0x3c};
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "fg bg ?count?");
        return TCL_ERROR;
    }
    int count = 1;
    // Without a count one cursor is made. A count of zero or less skips the loop and gives an
    // empty list.
    if (objc > 4 && Tcl_GetIntFromObj(interp, objv[4], &count) != TCL_OK) return TCL_ERROR;
    Tcl_Obj *names = Tcl_NewListObj(0, nullptr);
    Tcl_IncrRefCount(names);
    // Holds one entry for each successful request, so each gets its own release. Nothing is
    // released until the loop ends, so the earlier cursors are still in use when the next one is
    // asked for.
    std::vector<Cursor> made;
    for (int i = 0; i < count; i++) {
        Cursor c = Zu_GetCursorFromData(interp, mainWin, source, mask, 8, 8, 3, 0,
                                        Tcl_GetString(objv[2]), Tcl_GetString(objv[3]));
        if (c == None) {
            // On failure both the unfinished list and the cursors made so far have to be given
            // back.
            Tcl_DecrRefCount(names);
            for (Cursor m : made) Zu_FreeCursor(display, m);
            return TCL_ERROR;
        }
        made.push_back(c);
        Tcl_ListObjAppendElement(nullptr, names, Tcl_NewStringObj(Zu_NameOfCursor(display, c), -1));
    }
    for (Cursor m : made) Zu_FreeCursor(display, m);
    // The interpreter takes its own reference here, so the local one can be dropped afterwards but
    // not before.
    Tcl_SetObjResult(interp, names);
    Tcl_DecrRefCount(names);
    return TCL_OK;
}

// The commands carry no client data and no delete procedure; the commands for single records are
// added later by OptRecordCmd.
int OptionsInit(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::zutest::optrecord", OptRecordCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::bitmap", BitmapCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::optbaddefault", OptBadDefaultCmd, nullptr, nullptr);
    Tcl_CreateObjCommand(interp, "::zutest::cursor", CursorCmd, nullptr, nullptr);
    return TCL_OK;
}

// Constructed when the program's static objects are, which hands over OptionsInit without an
// explicit call. The unnamed namespace keeps its name from clashing with the same name in
// optiondb.cc.
const ZutestRegistration registration(OptionsInit);

}  // namespace
