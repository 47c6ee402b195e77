// szuEntryInt.h -- the themed entry, combobox and spinbox: one record (the
// combobox's and the spinbox's extend the entry's), shared by szuEntry.cc
// (options, hooks, the text's placement, events, PRIMARY), szuEntryCmd.cc
// (the subcommands), szuCombobox.cc, szuSpinbox.cc and the elements that
// draw the text (szuEntryElements.cc).
//
// The editing rules are the ones every entry shares (widgets/entryModel.h);
// the text is drawn by the theme's "textarea" element, which finds the
// widget it draws for through SzuEntryDrawing.

#ifndef SZU_ENTRY_INT_H
#define SZU_ENTRY_INT_H

#include "szu/szuInt.h"
#include "widgets/entryModel.h"

enum SzuEntryKind { SZU_KIND_ENTRY, SZU_KIND_COMBOBOX, SZU_KIND_SPINBOX };

// Type masks beyond the core's.
constexpr int SZU_ENTRY_STATE_CHANGED = 0x100;    // -state
constexpr int SZU_ENTRY_TEXT_CHANGED = 0x200;     // -font, -show, -justify: lay the text out again
constexpr int SZU_ENTRY_TEXTVAR_CHANGED = 0x400;  // -textvariable
constexpr int SZU_ENTRY_VALUES_CHANGED = 0x800;   // -values
constexpr int SZU_ENTRY_RANGE_CHANGED = 0x1000;   // -from, -to, -increment, -format
constexpr int SZU_ENTRY_EXPORT_CHANGED = 0x2000;  // -exportselection

// SzuEntry.flags bits of the widget's own (the shared rules use 0x80 to
// 0x200, ZU_EDIT_*).
enum : int {
    SZU_ENTRY_RELAYOUT = 0x1,        // the shown text must be laid out again
    SZU_ENTRY_SCROLL_PENDING = 0x2,  // the scroll command is scheduled
    SZU_ENTRY_GOT_SELECTION = 0x4,   // the widget owns PRIMARY
    SZU_ENTRY_VIEW_CHANGED = 0x8,    // the scroll command must hear of the view
};

struct SzuEntry {
    WidgetCore core;
    int kind;  // SzuEntryKind

    // What the shared rules work on (entryModel.h).
    char *string;
    int numBytes, numChars;
    int insertPos;
    int selectFirst, selectLast;
    int selectAnchor;
    int leftIndex;
    int scanMarkX, scanMarkIndex;
    int validate;
    int flags;
    char *displayString;
    int numDisplayBytes;
    Zu_TextLayout textLayout;
    int layoutWidth, layoutHeight;
    int layoutX, layoutY, leftX;
    int cachedOverflow, cachedMaxOffScreen, cachedMaxX;

    // Options.
    int exportSelection;
    Tcl_Obj *exportSelectionObj;
    Tcl_Obj *fontObj;
    Tcl_Obj *foregroundObj;
    Tcl_Obj *invalidCmdObj;
    Tcl_Obj *justifyObj;
    Tcl_Obj *placeholderObj;
    Tcl_Obj *placeholderForegroundObj;
    Tcl_Obj *showObj;
    Tcl_Obj *stateObj;
    Tcl_Obj *textVariableObj;
    Tcl_Obj *validateCmdObj;
    Tcl_Obj *widthObj;
    Tcl_Obj *xscrollCmdObj;

    // Derived.
    Szu_TraceHandle *textVariableTrace;
    Zu_Font zufont;  // the font the text was laid out with
    int avgWidth;    // width of "0", at least 1
    // Where the text area is, and what it was worked out for.
    Szu_Box textarea;
    Szu_Layout placedLayout;
    int placedWidth, placedHeight;
    Szu_State placedState;
};

struct SzuCombobox {
    SzuEntry entry;
    Tcl_Obj *heightObj;
    Tcl_Obj *postCommandObj;
    Tcl_Obj *valuesObj;
    int currentIndex;  // the value shown, -1 when the text is none of them
};

struct SzuSpinbox {
    SzuEntry entry;
    Tcl_Obj *commandObj;
    Tcl_Obj *formatObj;
    Tcl_Obj *valuesObj;
    double fromValue, toValue, increment;
    int wrap;
    Tcl_Obj *fromObj, *toObj, *incrementObj, *wrapObj;
    char digitFormat[16];
    char *reqFormat;  // a checked -format, or NULL
    char *formatBuf;
    int formatBufSize;
    int eIndex;  // the element of -values shown
};

inline SzuEntry *SzuEntryOf(void *recordPtr) { return static_cast<SzuEntry *>(recordPtr); }
inline bool SzuEntryGone(const SzuEntry *e) { return (e->core.flags & SZU_WIDGET_DESTROYED) != 0; }
inline const char *SzuEntryTypeName(const SzuEntry *e) {
    return e->kind == SZU_KIND_COMBOBOX  ? "combobox"
           : e->kind == SZU_KIND_SPINBOX ? "spinbox"
                                         : "entry";
}
// The text can be changed by typing.
inline bool SzuEntryEditable(const SzuEntry *e) {
    return (e->core.state & (SZU_STATE_DISABLED | SZU_STATE_READONLY)) == 0;
}

// szuEntry.cc
extern const Zu_OptionSpec szuEntryOptionSpecs[];
extern const Szu_Ensemble szuEntryCommands[];
void SzuEntryInitialize(Tcl_Interp *interp, void *recordPtr);
void SzuEntryCleanup(void *recordPtr);
int SzuEntryConfigure(Tcl_Interp *interp, void *recordPtr, int mask);
int SzuEntryPostConfigure(Tcl_Interp *interp, void *recordPtr, int mask);
int SzuEntrySize(void *recordPtr, int *widthPtr, int *heightPtr);
void SzuEntryDoLayout(void *recordPtr);
void SzuEntryDisplay(void *recordPtr, Drawable d);
// Brings the text's placement up to date for the window as it is now.
void SzuEntryPlace(SzuEntry *e);
// After a change of the text or the view: scroll command, redraw.
void SzuEntryViewChanged(SzuEntry *e);
void SzuEntryClaimSelection(SzuEntry *e);
// The font the text is drawn in (the style's when the widget sets none).
Zu_Font SzuEntryFont(SzuEntry *e);

// The widget whose text area is being drawn, for the "textarea" element;
// NULL outside a redisplay.
SzuEntry *SzuEntryDrawing(Zu_Window zuwin);

// szuEntryCmd.cc
int SzuEntryGetIndex(SzuEntry *e, Tcl_Obj *obj, int *indexPtr);
Szu_EnsembleCommand SzuEntryBboxCommand, SzuEntryDeleteCommand, SzuEntryGetCommand,
    SzuEntryIcursorCommand, SzuEntryIndexCommand, SzuEntryInsertCommand, SzuEntryScanCommand,
    SzuEntrySelectionCommand, SzuEntrySetCommand, SzuEntryValidateCommand, SzuEntryXviewCommand;

// The subcommands of an entry, with those a combobox or spinbox adds in
// their places (SZU_SUBCOMMAND(name, proc), or nothing).
#define SZU_SUBCOMMAND(name, proc) {name, proc, nullptr},
#define SZU_ENTRY_ENSEMBLE(current, invoke, set)                                                  \
    {                                                                                             \
        {"bbox", SzuEntryBboxCommand, nullptr}, {"cget", SzuWidgetCgetCommand, nullptr},          \
            {"configure", SzuWidgetConfigureCommand, nullptr},                                    \
            current{"delete", SzuEntryDeleteCommand, nullptr},                                    \
            {"get", SzuEntryGetCommand, nullptr}, {"icursor", SzuEntryIcursorCommand, nullptr},   \
            {"identify", SzuWidgetIdentifyCommand, nullptr},                                      \
            {"index", SzuEntryIndexCommand, nullptr}, {"insert", SzuEntryInsertCommand, nullptr}, \
            {"instate", SzuWidgetInstateCommand, nullptr},                                        \
            invoke{"scan", SzuEntryScanCommand, nullptr},                                         \
            {"selection", SzuEntrySelectionCommand, nullptr},                                     \
            set{"state", SzuWidgetStateCommand, nullptr},                                         \
            {"validate", SzuEntryValidateCommand, nullptr},                                       \
            {"xview", SzuEntryXviewCommand, nullptr}, {nullptr, nullptr, nullptr},                \
    }

// The widgets and their elements.
void SzuEntryElements_Init(Tcl_Interp *interp);
void SzuCombobox_Init(Tcl_Interp *interp);
void SzuSpinbox_Init(Tcl_Interp *interp);

// The hooks of the shared editing rules for the themed widgets.
template <>
struct ZuEntryHooks<SzuEntry> {
    static bool Gone(SzuEntry *e) { return SzuEntryGone(e); }
    static Tcl_Interp *Interp(SzuEntry *e) { return e->core.interp; }
    static const char *Path(SzuEntry *e) {
        return e->core.zuwin ? Zu_PathName(e->core.zuwin) : SzuEntryTypeName(e);
    }
    static const char *Script(Tcl_Obj *obj) {
        const char *s = obj ? Tcl_GetString(obj) : "";
        return s[0] ? s : nullptr;
    }
    static const char *ValidateCommand(SzuEntry *e) { return Script(e->validateCmdObj); }
    static const char *InvalidCommand(SzuEntry *e) { return Script(e->invalidCmdObj); }
    static const char *TextVariable(SzuEntry *e) { return Script(e->textVariableObj); }
    static void Replaced(SzuEntry *e, char *old) {
        if (e->displayString == old) e->displayString = e->string;
        e->flags |= SZU_ENTRY_RELAYOUT;
    }
    static void Changed(SzuEntry *e) { SzuEntryViewChanged(e); }
    // A rejected change shows as "invalid" until one is accepted.
    static void Validated(SzuEntry *e, int code) {
        if (code == TCL_OK) SzuWidgetChangeState(&e->core, 0, SZU_STATE_INVALID);
        if (code == TCL_BREAK) SzuWidgetChangeState(&e->core, SZU_STATE_INVALID, 0);
    }
    static bool Selectable(SzuEntry *e) { return !(e->core.state & SZU_STATE_DISABLED); }
    static void ClaimSelection(SzuEntry *e) { SzuEntryClaimSelection(e); }
    static void Redraw(SzuEntry *e) { SzuRedisplayWidget(&e->core); }
};

#endif  // SZU_ENTRY_INT_H
