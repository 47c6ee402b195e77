// entryInt.h -- the entry and spinbox widgets: one record (the spinbox's
// extends the entry's) shared by entry.cc (options, configure, geometry,
// display, events), entryEdit.cc (editing, values, validation, stepping)
// and entryCmd.cc (the widget commands, indices, selection and scrolling).
//
// The text is UTF-8; every index is a character index.

#ifndef ZU_ENTRY_INT_H
#define ZU_ENTRY_INT_H

#include "widgets/entryModel.h"

enum EntryType { ZU_ENTRY = 0, ZU_SPINBOX = 1 };

// Entry.flags.
enum : int {
    ENTRY_BORDER_NEEDED = 0x2,   // Expose seen since the last display
    ENTRY_CURSOR_ON = 0x4,       // blink phase: the insertion cursor shows
    ENTRY_GOT_FOCUS = 0x8,       // the widget has the keyboard focus
    ENTRY_UPDATE_SCROLL = 0x10,  // the scroll command must be called
    ENTRY_GOT_SELECTION = 0x20,  // the widget owns PRIMARY
    ENTRY_VALIDATING = ZU_EDIT_VALIDATING,
    ENTRY_VALIDATE_VAR = ZU_EDIT_VALIDATE_VAR,
    ENTRY_VALIDATE_ABORT = ZU_EDIT_VALIDATE_ABORT,
    ENTRY_VAR_TRACED = 0x400,     // the text variable trace is installed
    ENTRY_RELAYOUT = 0x800,       // the text layout must be made again
    ENTRY_ROLLING_BACK = 0x1000,  // a configure failed: the next one restores
};

enum { STATE_DISABLED = 0, STATE_NORMAL = 1, STATE_READONLY = 2 };
// Spinbox elements.
enum { SEL_NONE = 0, SEL_BUTTONDOWN = 1, SEL_BUTTONUP = 2, SEL_NULL = 3, SEL_ENTRY = 4 };

struct Entry {
    ZuWidgetCore core;
    int type;  // EntryType
    char *string;
    int insertPos;
    int selectFirst, selectLast;
    int selectAnchor;
    int scanMarkX, scanMarkIndex;
    Zu_3DBorder normalBorder, disabledBorder, readonlyBorder;
    int borderWidth;
    Cursor cursor;
    int exportSelection;
    Zu_Font zufont;
    XColor *fgColorPtr, *dfgColorPtr;
    XColor *highlightBgColorPtr, *highlightColorPtr;
    int highlightWidth;
    Zu_3DBorder insertBorder;
    int insertBorderWidth;
    int insertOffTime, insertOnTime;
    int insertWidth;
    int justify;
    int relief;
    Zu_3DBorder selBorder;
    int selBorderWidth;
    XColor *selFgColorPtr;
    int state;
    char *textVarName;
    char *takeFocus;
    int prefWidth;
    char *scrollCmd;
    char *showChar;
    char *displayString;
    int numBytes, numChars;
    int numDisplayBytes;
    int inset;
    Zu_TextLayout textLayout;
    int layoutX, layoutY;
    int leftX;
    int leftIndex;
    Tcl_TimerToken insertBlinkHandler;
    GC textGC, selTextGC;
    GC highlightGC;  // never set
    int avgWidth;
    int xWidth;
    int flags;
    int validate;
    char *validateCmd, *invalidCmd;

    // Kept beside the options they came from (see doc/internals.md).
    char *tracedVarName;  // the variable the trace is on
    int appliedExport;    // -exportselection as the last configure left it
    int layoutWidth, layoutHeight;
    // The last overflow, the first character that may be leftmost then,
    // and that character's x in the layout.
    int cachedOverflow, cachedMaxOffScreen, cachedMaxX;
};
ZU_WIDGET_RECORD(Entry);

struct Spinbox {
    Entry entry;
    Zu_3DBorder activeBorder;
    Zu_3DBorder buttonBorder;
    Cursor bCursor;
    int bdRelief, buRelief;
    char *command;
    int wrap;
    int selElement;
    int curElement;
    int repeatDelay, repeatInterval;
    double fromValue, toValue, increment;
    char *formatBuf;
    char *reqFormat;
    const char *valueFormat;
    char digitFormat[10];
    char *valueStr;
    Tcl_Obj *listObj;
    int eIndex;
    int nElements;

    int formatBufSize;
    double appliedFrom, appliedTo;  // the range as the last configure left it
};
static_assert(offsetof(Spinbox, entry) == 0, "a Spinbox starts with its Entry");

inline Spinbox *SpinboxOf(Entry *entryPtr) { return reinterpret_cast<Spinbox *>(entryPtr); }
inline const char *EntryTypeName(const Entry *e) {
    return e->type == ZU_ENTRY ? "entry" : "spinbox";
}
inline const char *EntryErrorFamily(const Entry *e) {
    return e->type == ZU_ENTRY ? "ENTRY" : "SPINBOX";
}

// entry.cc
void EntryComputeGeometry(Entry *entryPtr);
void EventuallyRedraw(Entry *entryPtr);
void EntryWorldChanged(void *recordPtr);
void EntryWorldChangedEx(Entry *entryPtr, bool relayout);
void EntryVisibleRange(Entry *entryPtr, double *firstPtr, double *lastPtr);
void EntryFocusProc(Entry *entryPtr, int gotFocus, bool validate);
void EntryBlinkProc(ClientData clientData);
void EntryClaimSelection(Entry *entryPtr);
int GetSpinboxElement(Spinbox *sbPtr, int x, int y);
// The x of a character in window coordinates.
int EntryCharX(Entry *entryPtr, int index);

// The byte offset of a character of the text.
int EntryByteIndex(const Entry *entryPtr, int index);

// entryEdit.cc
void InsertChars(Entry *entryPtr, int index, const char *value);
void DeleteChars(Entry *entryPtr, int index, int count);
void EntryValueChanged(Entry *entryPtr, const char *newValue);
void EntrySetValue(Entry *entryPtr, const char *value);
int EntryValidateChange(Entry *entryPtr, const char *change, const char *newValue, int index,
                        int reason);
void EntryInstallTrace(Entry *entryPtr);
void EntryRemoveTrace(Entry *entryPtr);
int SpinboxInvoke(Spinbox *sbPtr, int element);
void ComputeFormat(Spinbox *sbPtr);
// The text set to a number of the range, printed with the display format.
void SpinboxSetNumber(Spinbox *sbPtr, double value);
// The text as a number; -from when it does not begin with one.
double SpinboxTextValue(Spinbox *sbPtr, bool *isNumberPtr = nullptr);

// Platform hooks (unix/entryDraw.cc): a platform that draws the border
// and focus ring, or the spin buttons, itself returns 1.
int ZupDrawEntryBorderAndFocus(Entry *entryPtr, Drawable pixmap, int isSpinbox);
int ZupDrawSpinboxButtons(Entry *entryPtr, Drawable pixmap);

// What the shared editing rules (entryModel.h) need of the classic entry.
template <>
struct ZuEntryHooks<Entry> {
    static bool Gone(Entry *e) { return ZuWidgetGone(&e->core); }
    static Tcl_Interp *Interp(Entry *e) { return e->core.interp; }
    static const char *Path(Entry *e) {
        return e->core.zuwin ? Zu_PathName(e->core.zuwin) : EntryTypeName(e);
    }
    static const char *ValidateCommand(Entry *e) { return e->validateCmd; }
    static const char *InvalidCommand(Entry *e) { return e->invalidCmd; }
    static const char *TextVariable(Entry *e) { return e->textVarName; }
    // The layout is made at once, since the old one refers to the old text.
    static void Replaced(Entry *e, char *old) {
        if (e->displayString == old) e->displayString = e->string;
        e->flags |= ENTRY_RELAYOUT;
        EntryComputeGeometry(e);
    }
    static void Changed(Entry *e) {
        e->flags |= ENTRY_UPDATE_SCROLL;
        EntryComputeGeometry(e);
        EventuallyRedraw(e);
    }
    static void Validated(Entry *, int) {}
    static bool Selectable(Entry *e) { return e->state != STATE_DISABLED; }
    static void ClaimSelection(Entry *e) { EntryClaimSelection(e); }
    static void Redraw(Entry *e) { EventuallyRedraw(e); }
};

// entryCmd.cc
extern const ZuWidgetCommand entryCommands[];
extern const ZuWidgetCommand spinboxCommands[];

#endif  // ZU_ENTRY_INT_H
