// entry.cc -- the entry and spinbox widgets on the widget base: option
// tables, configure, the text's layout and the geometry request, the
// display, events, focus and blinking, and PRIMARY export.
//
// Editing, values and validation are in entryEdit.cc, the widget commands
// in entryCmd.cc. The layout is made again only when the shown text, the
// font, -show or -justify change: scrolling and cursor moves reuse it.

#include "widgets/entryInt.h"

#include <cmath>

namespace {

// What an option change makes Apply redo (the options' type masks).
enum : int {
    // ConfigureEntry turns OPT_LAYOUT into ENTRY_RELAYOUT. The other two bits steer
    // SpinboxCheckOptions, and ConfigureEntry strips them from the mask while a failed configure
    // is rolled back.
    OPT_LAYOUT = 0x1,  // the text must be laid out again
    OPT_FORMAT = 0x2,  // -format was given
    OPT_VALUES = 0x4,  // -values was given
};

// The state field set from this table is compared with STATE_DISABLED, STATE_NORMAL and
// STATE_READONLY, so the names and their order have to agree with those constants.
const char *const stateStrings[] = {"disabled", "normal", "readonly", nullptr};

// E offsets are used in the spinbox table too. That works because a Spinbox record begins with its
// Entry, which is also why the procs below can cast recordPtr to Entry for both classes.
#define E(field) ZU_OFFSET(Entry, field)
#define S(field) ZU_OFFSET(Spinbox, field)

// The options both widgets have, in groups that keep each table in name
// order.
#define ENTRY_OPTIONS_BACKGROUND                                                       \
    ZuOptBorder("-background", "background", "Background", "#ffffff", E(normalBorder)) \
        .Mono("#ffffff"),                                                              \
        ZuOptSynonym("-bd", "-borderwidth"), ZuOptSynonym("-bg", "-background"),       \
        ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", E(borderWidth))

// The disabled colours may be null: StateBorder then falls back to the normal border and
// EntryWorldChangedEx to the normal foreground. Of these options only -font carries OPT_LAYOUT,
// since colours and cursors leave the text's measurements alone.
#define ENTRY_OPTIONS_CURSOR_TO_FOREGROUND                                                        \
    ZuOptCursor("-cursor", "cursor", "Cursor", "xterm", E(cursor)).NullOk(),                      \
        ZuOptBorder("-disabledbackground", "disabledBackground", "DisabledBackground", "#d9d9d9", \
                    E(disabledBorder))                                                            \
            .Mono("#ffffff")                                                                      \
            .NullOk(),                                                                            \
        ZuOptColor("-disabledforeground", "disabledForeground", "DisabledForeground", "#a3a3a3",  \
                   E(dfgColorPtr))                                                                \
            .NullOk(),                                                                            \
        ZuOptBoolean("-exportselection", "exportSelection", "ExportSelection", "1",               \
                     E(exportSelection)),                                                         \
        ZuOptSynonym("-fg", "-foreground"),                                                       \
        ZuOptFont("-font", "font", "Font", "ZuTextFont", E(zufont)).Mask(OPT_LAYOUT),             \
        ZuOptColor("-foreground", "foreground", "Foreground", "#000000", E(fgColorPtr))

// The thickness is also handed to the widget base, through highlightOffset in EntryFamilyClass.
#define ENTRY_OPTIONS_HIGHLIGHT                                                                 \
    ZuOptColor("-highlightbackground", "highlightBackground", "HighlightBackground", "#d9d9d9", \
               E(highlightBgColorPtr)),                                                         \
        ZuOptColor("-highlightcolor", "highlightColor", "HighlightColor", "#000000",            \
                   E(highlightColorPtr)),                                                       \
        ZuOptPixels("-highlightthickness", "highlightThickness", "HighlightThickness", "1",     \
                    E(highlightWidth))

// An -insertofftime of 0 gives a steady cursor, because EntryFocusProc then starts no timer. An
// -insertwidth of zero or less is replaced by 2 in ConfigureEntry.
#define ENTRY_OPTIONS_INSERT_TO_JUSTIFY                                                       \
    ZuOptBorder("-insertbackground", "insertBackground", "Foreground", "#000000",             \
                E(insertBorder)),                                                             \
        ZuOptPixels("-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",            \
                    E(insertBorderWidth)),                                                    \
        ZuOptInt("-insertofftime", "insertOffTime", "OffTime", "300", E(insertOffTime)),      \
        ZuOptInt("-insertontime", "insertOnTime", "OnTime", "600", E(insertOnTime)),          \
        ZuOptPixels("-insertwidth", "insertWidth", "InsertWidth", "2", E(insertWidth)),       \
        ZuOptString("-invalidcommand", "invalidCommand", "InvalidCommand", "", E(invalidCmd)) \
            .NullOk(),                                                                        \
        ZuOptSynonym("-invcmd", "-invalidcommand"),                                           \
        ZuOptJustify("-justify", "justify", "Justify", "left", E(justify)).Mask(OPT_LAYOUT)

// With a null border a readonly widget is drawn with the normal background, see StateBorder.
#define ENTRY_OPTION_READONLY                                                                 \
    ZuOptBorder("-readonlybackground", "readonlyBackground", "ReadonlyBackground", "#d9d9d9", \
                E(readonlyBorder))                                                            \
        .Mono("#ffffff")                                                                      \
        .NullOk()

#define ENTRY_OPTION_RELIEF ZuOptRelief("-relief", "relief", "Relief", "sunken", E(relief))

// A null -selectforeground leaves selected text in the colour of the other text. The options
// without a mask, such as -state and -textvariable, need none because ConfigureEntry applies them
// afresh in each pass.
#define ENTRY_OPTIONS_SELECT_TO_TEXTVARIABLE                                                    \
    ZuOptBorder("-selectbackground", "selectBackground", "Foreground", "#c3c3c3", E(selBorder)) \
        .Mono("#000000"),                                                                       \
        ZuOptPixels("-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",              \
                    E(selBorderWidth)),                                                         \
        ZuOptColor("-selectforeground", "selectForeground", "Background", "#000000",            \
                   E(selFgColorPtr))                                                            \
            .Mono("#ffffff")                                                                    \
            .NullOk(),                                                                          \
        ZuOptString("-show", "show", "Show", nullptr, E(showChar)).NullOk().Mask(OPT_LAYOUT),   \
        ZuOptStringTable("-state", "state", "State", "normal", E(state), stateStrings),         \
        ZuOptString("-takefocus", "takeFocus", "TakeFocus", nullptr, E(takeFocus)).NullOk(),    \
        ZuOptString("-textvariable", "textVariable", "Variable", "", E(textVarName)).NullOk()

#define ENTRY_OPTIONS_VALIDATE                                                         \
    ZuOptStringTable("-validate", "validate", "Validate", "none", E(validate),         \
                     zuValidateModeNames),                                             \
        ZuOptString("-validatecommand", "validateCommand", "ValidateCommand", nullptr, \
                    E(validateCmd))                                                    \
            .NullOk()

#define ENTRY_OPTION_VCMD ZuOptSynonym("-vcmd", "-validatecommand")
// Counted in average characters. At zero or below, EntryComputeGeometry asks for the width of the
// text itself.
#define ENTRY_OPTION_WIDTH ZuOptInt("-width", "width", "Width", "20", E(prefWidth))
#define ENTRY_OPTION_XSCROLL \
    ZuOptString("-xscrollcommand", "xScrollCommand", "ScrollCommand", "", E(scrollCmd)).NullOk()

const Zu_OptionSpec entryOptSpec[] = {
    ENTRY_OPTIONS_BACKGROUND,
    ENTRY_OPTIONS_CURSOR_TO_FOREGROUND,
    ENTRY_OPTIONS_HIGHLIGHT,
    ENTRY_OPTIONS_INSERT_TO_JUSTIFY,
    ENTRY_OPTION_READONLY,
    ENTRY_OPTION_RELIEF,
    ENTRY_OPTIONS_SELECT_TO_TEXTVARIABLE,
    ENTRY_OPTIONS_VALIDATE,
    ENTRY_OPTION_VCMD,
    ENTRY_OPTION_WIDTH,
    ENTRY_OPTION_XSCROLL,
    ZuOptEnd(),
};

// -from and -to both default to 0, and SpinboxFollowOptions takes such an equal pair to mean that
// there is no range to hold the text to.
const Zu_OptionSpec spinboxOptSpec[] = {
    ZuOptBorder("-activebackground", "activeBackground", "Background", "#ececec", S(activeBorder))
        .Mono("#000000"),
    ENTRY_OPTIONS_BACKGROUND,
    ZuOptBorder("-buttonbackground", "Button.background", "Background", "#d9d9d9", S(buttonBorder))
        .Mono("#ffffff"),
    ZuOptCursor("-buttoncursor", "Button.cursor", "Cursor", "", S(bCursor)).NullOk(),
    ZuOptRelief("-buttondownrelief", "Button.relief", "Relief", "raised", S(bdRelief)),
    ZuOptRelief("-buttonuprelief", "Button.relief", "Relief", "raised", S(buRelief)),
    ZuOptString("-command", "command", "Command", "", S(command)).NullOk(),
    ENTRY_OPTIONS_CURSOR_TO_FOREGROUND,
    ZuOptString("-format", "format", "Format", "", S(reqFormat)).NullOk().Mask(OPT_FORMAT),
    ZuOptDouble("-from", "from", "From", "0", S(fromValue)),
    ENTRY_OPTIONS_HIGHLIGHT,
    ZuOptDouble("-increment", "increment", "Increment", "1", S(increment)),
    ENTRY_OPTIONS_INSERT_TO_JUSTIFY,
    ENTRY_OPTION_RELIEF,
    ENTRY_OPTION_READONLY,
    ZuOptInt("-repeatdelay", "repeatDelay", "RepeatDelay", "400", S(repeatDelay)),
    ZuOptInt("-repeatinterval", "repeatInterval", "RepeatInterval", "100", S(repeatInterval)),
    ENTRY_OPTIONS_SELECT_TO_TEXTVARIABLE,
    ZuOptDouble("-to", "to", "To", "0", S(toValue)),
    ENTRY_OPTIONS_VALIDATE,
    ZuOptString("-values", "values", "Values", "", S(valueStr)).NullOk().Mask(OPT_VALUES),
    ENTRY_OPTION_VCMD,
    ENTRY_OPTION_WIDTH,
    ZuOptBoolean("-wrap", "wrap", "Wrap", "0", S(wrap)),
    ENTRY_OPTION_XSCROLL,
    ZuOptEnd(),
};

int EntryPreCreate(void *recordPtr, ZuWidgetCreation *creationPtr);
int ConfigureEntry(void *recordPtr, int mask);
void DisplayEntry(void *recordPtr);
void EntryResized(void *recordPtr);
int EntryEventProc(void *recordPtr, XEvent *eventPtr);
void EntryRelease(void *recordPtr);
void DestroyEntry(void *recordPtr);

// The two classes differ in their record, options, subcommands and the
// spinbox's interest in pointer motion (its cursor follows the element).
constexpr ZuWidgetClass EntryFamilyClass(const char *name, size_t size, const Zu_OptionSpec *specs,
                                         unsigned long mask, const ZuWidgetCommand *commands) {
    // The procs are the same for both classes, so each of them has to look at entryPtr->type
    // before it touches a field that only a Spinbox has.
    return {
        .className = name,
        .recordSize = size,
        .optionSpecs = specs,
        .eventMask = mask,
        .commands = commands,
        .highlightOffset = E(highlightWidth),
        .preCreateProc = EntryPreCreate,
        .applyProc = ConfigureEntry,
        .displayProc = DisplayEntry,
        .worldChangedProc = EntryWorldChanged,
        .resizedProc = EntryResized,
        .eventProc = EntryEventProc,
        .releaseProc = EntryRelease,
        .freeProc = DestroyEntry,
    };
}

const ZuWidgetClass entryClass =
    EntryFamilyClass("Entry", sizeof(Entry), entryOptSpec, 0, entryCommands);
// EntryPreCreate compares the record's class pointer with the address of this object to tell a
// spinbox from an entry.
const ZuWidgetClass spinboxClass = EntryFamilyClass("Spinbox", sizeof(Spinbox), spinboxOptSpec,
                                                    PointerMotionMask, spinboxCommands);

// Widths beyond what an X window can be are cut to that, so the sums of
// borders and insets stay in range.
constexpr int maxPixels = 32767;

int EntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
void EntryLostSelection(ClientData clientData);

// Before options: the empty text, no selection, the state and counters
// the first configure expects.
int EntryPreCreate(void *recordPtr, ZuWidgetCreation *) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    // Set before anything else, since the spinbox part below and the later procs go by it;
    // SpinboxOf is valid only for a record of the larger size.
    entryPtr->type = entryPtr->core.classPtr == &spinboxClass ? ZU_SPINBOX : ZU_ENTRY;
    // The empty text is a heap block of one byte, not a literal, because DestroyEntry hands string
    // to ZuFree.
    entryPtr->string = ZuAlloc<char>(1);
    entryPtr->string[0] = '\0';
    // displayString is the same block as string as long as nothing masks the text. Whoever frees
    // it must compare the two first, as DestroyEntry does.
    entryPtr->displayString = entryPtr->string;
    // -1 in both ends means no selection; the display, PRIMARY export and ConfigureEntry test for
    // a negative selectFirst.
    entryPtr->selectFirst = entryPtr->selectLast = -1;
    entryPtr->cursor = None;
    entryPtr->exportSelection = 1;
    entryPtr->justify = ZU_JUSTIFY_LEFT;
    entryPtr->relief = ZU_RELIEF_FLAT;
    entryPtr->state = STATE_NORMAL;
    entryPtr->inset = 1;
    entryPtr->avgWidth = 1;
    entryPtr->validate = VALIDATE_NONE;
    // Makes the first EntryComputeGeometry lay the text out even if the first configure brings no
    // layout option.
    entryPtr->flags = ENTRY_RELAYOUT;
    entryPtr->cachedOverflow = INT_MIN;
    if (entryPtr->type == ZU_SPINBOX) {
        Spinbox *sbPtr = SpinboxOf(entryPtr);
        // The same 27 is the lower limit in SpinboxCheckOptions, so the buffer is never made
        // smaller than it starts out; the two numbers must be changed together.
        sbPtr->formatBufSize = 27;
        sbPtr->formatBuf = ZuAlloc<char>(static_cast<size_t>(sbPtr->formatBufSize));
        sbPtr->formatBuf[0] = '\0';
        sbPtr->bCursor = None;
        sbPtr->valueFormat = sbPtr->digitFormat;
        sbPtr->digitFormat[0] = '\0';
    }
    return TCL_OK;
}

// Chooses the background for the current state. The window background and the drawing both use it,
// so an area cleared by the server matches what DisplayEntry paints.
Zu_3DBorder StateBorder(Entry *entryPtr) {
    if (entryPtr->state == STATE_DISABLED && entryPtr->disabledBorder) {
        return entryPtr->disabledBorder;
    }
    if (entryPtr->state == STATE_READONLY && entryPtr->readonlyBorder) {
        return entryPtr->readonlyBorder;
    }
    return entryPtr->normalBorder;
}

// SpinboxCheckOptions --
//   The spinbox's range, format and value list. Only a new -format and a
//   new -values are looked at; a bad one fails the configure. Sets
//   *reformatPtr when the text must be printed in a new format and
//   *newValuesPtr when the value list was replaced.
int SpinboxCheckOptions(Spinbox *sbPtr, int mask, bool *reformatPtr, bool *newValuesPtr) {
    Tcl_Interp *interp = sbPtr->entry.core.interp;
    // Checked in each pass, whatever the mask, because -from and -to carry no mask bit. Equal
    // limits pass, which the defaults of 0 and 0 rely on.
    if (sbPtr->fromValue > sbPtr->toValue) {
        return ZuError(interp, {"ZU", "SPINBOX", "RANGE_SANITY"},
                       "-to value must be greater than -from value");
    }
    // A null -format is no error: the block is skipped and SpinboxFollowOptions still recomputes
    // the format.
    if ((mask & OPT_FORMAT) && sbPtr->reqFormat != nullptr) {
        int space;
        if (!ZuParseNumberFormat(sbPtr->reqFormat, &space)) {
            return ZuError(interp, {"ZU", "SPINBOX", "FORMAT_SANITY"},
                           "bad spinbox format specifier \"%s\"", sbPtr->reqFormat);
        }
        // The buffer only grows. A format that needs 12 bytes is raised to 27 and keeps the first
        // buffer; one that needs 40 gets a new buffer of 40, and a later one of 30 goes on using
        // that.
        space = std::max(space, 27);
        if (space > sbPtr->formatBufSize) {
            ZuFree(sbPtr->formatBuf);
            sbPtr->formatBuf = ZuAlloc<char>(static_cast<size_t>(space));
            sbPtr->formatBuf[0] = '\0';
            sbPtr->formatBufSize = space;
        }
        *reformatPtr = true;
    }
    if (mask & OPT_VALUES) {
        // Stays null for a null or empty -values, so that the code below drops the old list and
        // leaves nElements at 0.
        Tcl_Obj *newList = nullptr;
        int n = 0;
        if (sbPtr->valueStr != nullptr && sbPtr->valueStr[0] != '\0') {
            newList = Tcl_NewStringObj(sbPtr->valueStr, -1);
            // This reference is the record's own: it is given back if the string does not parse as
            // a list, and otherwise passes to listObj.
            Tcl_IncrRefCount(newList);
            if (Tcl_ListObjLength(interp, newList, &n) != TCL_OK) {
                Tcl_DecrRefCount(newList);
                return TCL_ERROR;
            }
        }
        // The old list is released only after the new one has parsed, so a malformed -values
        // leaves listObj, nElements and eIndex untouched for the rollback.
        if (sbPtr->listObj) Tcl_DecrRefCount(sbPtr->listObj);
        sbPtr->listObj = newList;
        sbPtr->nElements = n;
        // The first element is the one SpinboxFollowOptions is about to show, so the index and the
        // text agree.
        sbPtr->eIndex = 0;
        *newValuesPtr = newList != nullptr;
    }
    return TCL_OK;
}

// SpinboxFollowOptions --
//   After a configure: the display format, and the text when the value
//   list or the range changed (a number outside the new range is pulled
//   into it; text that is no number becomes -from).
void SpinboxFollowOptions(Spinbox *sbPtr, bool reformat, bool newValues) {
    Entry *entryPtr = &sbPtr->entry;
    // Comes first because SpinboxSetNumber below prints with the format in force.
    ComputeFormat(sbPtr);
    if (newValues) {
        // A -values of blanks alone parses as a list with no elements; the text then stays as it
        // is.
        if (sbPtr->nElements > 0) {
            Tcl_Obj *first;
            Tcl_ListObjIndex(nullptr, sbPtr->listObj, 0, &first);
            EntryValueChanged(entryPtr, Tcl_GetString(first));
        }
        // A new list settles the text, and the range is not applied on top of it.
        return;
    }
    // While a value list is set the numeric range does not govern the text. Without a new format
    // or range there is nothing to print again.
    if (sbPtr->listObj != nullptr || !reformat) return;
    // Limits that are equal, such as the default 0 and 0, must not pull every number to that one
    // value.
    if (std::fabs(sbPtr->fromValue - sbPtr->toValue) <= 1e-9) return;
    double value = SpinboxTextValue(sbPtr);
    // With -from 0 and -to 10, a text of 25 becomes 10 and one of 7 stays 7 but is still printed
    // again in the new format. std::clamp needs its limits in order, which SpinboxCheckOptions has
    // made sure of.
    value = std::clamp(value, sbPtr->fromValue, sbPtr->toValue);
    SpinboxSetNumber(sbPtr, value);
}

// ConfigureEntry --
//   Brings the widget in line with its options. Only the spinbox's checks
//   can fail, before anything outside the record changes; the base then
//   restores the options and calls this again with them.
int ConfigureEntry(void *recordPtr, int mask) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    Zu_Window zuwin = entryPtr->core.zuwin;
    bool creating = (mask & ZU_WIDGET_CREATING) != 0;

    // The handler is registered once for the widget's life. Whether it gives anything away is
    // decided at each request, in EntryFetchSelection.
    if (creating) {
        Zu_CreateSelHandler(zuwin, XA_PRIMARY, XA_STRING, EntryFetchSelection, entryPtr, XA_STRING);
    }
    // The trace is off during the pass, so that reading or writing the variable below does not
    // call back into a half-configured widget. The failure return and the normal end both install
    // it again.
    EntryRemoveTrace(entryPtr);

    Zu_SetBackgroundFromBorder(zuwin, StateBorder(entryPtr));
    // The limits keep later int sums small: the largest border plus the largest highlight plus 1
    // is 65535. A negative border is let through, a negative highlight becomes 0.
    entryPtr->borderWidth = std::clamp(entryPtr->borderWidth, -maxPixels, maxPixels);
    entryPtr->highlightWidth = std::clamp(entryPtr->highlightWidth, 0, maxPixels);
    entryPtr->selBorderWidth = std::clamp(entryPtr->selBorderWidth, -maxPixels, maxPixels);
    // The width must be settled before the border, which may take at most half of it on each side:
    // a width of 2 allows a border of 1, and so does a width of 3.
    if (entryPtr->insertWidth <= 0) entryPtr->insertWidth = 2;
    entryPtr->insertWidth = std::min(entryPtr->insertWidth, maxPixels);
    entryPtr->insertBorderWidth = std::min(entryPtr->insertBorderWidth, entryPtr->insertWidth / 2);

    bool reformat = false, newValues = false;
    if (entryPtr->type == ZU_SPINBOX) {
        Spinbox *sbPtr = SpinboxOf(entryPtr);
        if (entryPtr->flags & ENTRY_ROLLING_BACK) {
            // The old options are back; the value list and the text stay
            // as the failed pass left them, which is as they were.
            entryPtr->flags &= ~ENTRY_ROLLING_BACK;
            // Without this the restored -values would be parsed again, eIndex would go back to 0,
            // and the first element would replace the text the user had.
            mask &= ~(OPT_VALUES | OPT_FORMAT);
        }
        if (SpinboxCheckOptions(sbPtr, mask, &reformat, &newValues) != TCL_OK) {
            // Tells the next call, which the base makes with the old options, that it is the
            // rollback. The trace goes back on first, as the widget lives on.
            entryPtr->flags |= ENTRY_ROLLING_BACK;
            EntryInstallTrace(entryPtr);
            return TCL_ERROR;
        }
        // -from and -to have no mask bit, so a change is found by comparing them with the limits
        // last applied. A small tolerance is used as the values are doubles.
        if (std::fabs(sbPtr->fromValue - sbPtr->appliedFrom) > 1e-9 ||
            std::fabs(sbPtr->toValue - sbPtr->appliedTo) > 1e-9) {
            reformat = true;
        }
        // Reached only when the checks passed. After a failure the fields still hold the old
        // limits, so the rollback sees no change of range and leaves the text alone.
        sbPtr->appliedFrom = sbPtr->fromValue;
        sbPtr->appliedTo = sbPtr->toValue;
    }

    // Starts the blink timer anew, so that changed blink times or a return to the normal state
    // take effect at once. The false keeps a configure from counting as a focus event for
    // validation.
    if (entryPtr->flags & ENTRY_GOT_FOCUS) EntryFocusProc(entryPtr, 1, false);
    // When -exportselection goes from off to on while characters are selected, PRIMARY is claimed
    // now; otherwise it would wait for the next selection made.
    if (entryPtr->exportSelection && !entryPtr->appliedExport && entryPtr->selectFirst >= 0) {
        EntryClaimSelection(entryPtr);
    }
    entryPtr->appliedExport = entryPtr->exportSelection;

    Zu_SetInternalBorder(zuwin, entryPtr->borderWidth + entryPtr->highlightWidth);
    // One pixel more than the internal border, which keeps the text off the frame. With the
    // default border and highlight of 1 each, inset is 3. DrawSpinButtons takes the extra pixel
    // off again.
    entryPtr->inset = entryPtr->highlightWidth + entryPtr->borderWidth + 1;
    if (mask & OPT_LAYOUT) entryPtr->flags |= ENTRY_RELAYOUT;

    ZuWidgetCore *core = &entryPtr->core;
    // An existing variable gives the widget its text. When the variable has no value,
    // EntryValueChanged is called without a new text instead. The name is looked up among the
    // globals, not in the procedure that ran the configure.
    if (entryPtr->textVarName != nullptr) {
        const char *value =
            Tcl_GetVar2(core->interp, entryPtr->textVarName, nullptr, TCL_GLOBAL_ONLY);
        if (value == nullptr) {
            EntryValueChanged(entryPtr, nullptr);
        } else {
            EntrySetValue(entryPtr, value);
        }
        // Setting the text can run scripts, and these may destroy the widget. Nothing after this
        // point may touch the window then, and the configure itself has not failed.
        if (ZuWidgetGone(core)) return TCL_OK;
    }
    // Follows the text variable, so that the range and the format are applied to the text that
    // came from it.
    if (entryPtr->type == ZU_SPINBOX) {
        SpinboxFollowOptions(SpinboxOf(entryPtr), reformat, newValues);
        if (ZuWidgetGone(core)) return TCL_OK;
    }
    EntryInstallTrace(entryPtr);
    // The flag is read here, after the text steps, because a new text can ask for a layout as well
    // as an option can. The GCs are made again in either case, since colours have no mask bit.
    EntryWorldChangedEx(entryPtr, (entryPtr->flags & ENTRY_RELAYOUT) != 0);
    return TCL_OK;
}

// The text itself has not changed, so its layout is only placed anew; the scroll command must run
// as the visible share differs with the width.
void EntryResized(void *recordPtr) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EntryComputeGeometry(entryPtr);
}

// DrawSpinButtons --
//   The two arrow buttons at the right end, the pressed one sunken.
void DrawSpinButtons(Spinbox *sbPtr, Drawable pixmap) {
    Entry *entryPtr = &sbPtr->entry;
    Zu_Window zuwin = entryPtr->core.zuwin;
    Display *display = entryPtr->core.display;
    int W = Zu_Width(zuwin), H = Zu_Height(zuwin);
    // The highlight and border without the extra text pixel. For a window of 100 by 25 with inset
    // 3 and xWidth 11, insetB is 2, startx is 87 and each button is 10 high; the odd pixel stays
    // below the lower button.
    int insetB = entryPtr->inset - 1;
    int startx = W - entryPtr->xWidth - insetB;
    int height = (H - 2 * insetB) / 2;
    if (height <= 0) return;
    bool upPressed = sbPtr->selElement == SEL_BUTTONUP;
    bool downPressed = sbPtr->selElement == SEL_BUTTONDOWN;
    Zu_Fill3DRectangle(zuwin, pixmap, sbPtr->buttonBorder, startx, insetB, entryPtr->xWidth, height,
                       1, upPressed ? ZU_RELIEF_SUNKEN : ZU_RELIEF_RAISED);
    Zu_Fill3DRectangle(zuwin, pixmap, sbPtr->buttonBorder, startx, insetB + height,
                       entryPtr->xWidth, height, 1,
                       downPressed ? ZU_RELIEF_SUNKEN : ZU_RELIEF_RAISED);

    // An odd width gives the arrow a middle column for its tip. An xWidth of 11 leaves 7; an
    // xWidth of 12 leaves 8, which becomes 9.
    int w = entryPtr->xWidth - 4;
    if (w <= 1) return;
    if (w % 2 == 0) w++;
    // Two pixels are kept free above and below the arrow. For a button 10 high and w of 7, space
    // is 6, tHeight is 4 and gap is 1.
    int space = height - 4;
    int tHeight = std::min((w + 1) / 2, space);
    int gap = (space - tHeight) / 2;
    int x0 = startx + 2;
    // A pressed button's arrow moves one pixel right and down with the sunken relief.
    int o = upPressed ? 1 : 0;
    // The lower edge of the upper arrow. With the numbers above b is 9, which puts the base at y 8
    // and the tip at y 4.
    int b = insetB + height - 2 - gap;
    XPoint up[3] = {{short(x0 + o), short(b - 1 + o)},
                    {short(x0 + w / 2 + o), short(b - tHeight - 1 + o)},
                    {short(x0 + w + o), short(b - 1 + o)}};
    XFillPolygon(display, pixmap, entryPtr->textGC, up, 3, Convex, CoordModeOrigin);
    o = downPressed ? 1 : 0;
    int t = insetB + height + 2 + gap;
    // The corners are not a plain mirror image of the upper arrow's. X fills the pixels on a
    // polygon's top edge but not those on its bottom edge, so a base at the top needs other
    // coordinates than one at the bottom.
    XPoint down[3] = {{short(x0 + 1 + o), short(t + o)},
                      {short(x0 + w / 2 + o), short(t + tHeight - 1 + o)},
                      {short(x0 + w - 1 + o), short(t + o)}};
    XFillPolygon(display, pixmap, entryPtr->textGC, down, 3, Convex, CoordModeOrigin);
}

void DisplayEntry(void *recordPtr) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    ZuWidgetCore *core = &entryPtr->core;
    // The scroll command runs before anything is drawn, because its script may change the text,
    // the options or the size. The flag is cleared first, so a change made by the script can set
    // it again for another round.
    if (entryPtr->flags & ENTRY_UPDATE_SCROLL) {
        entryPtr->flags &= ~ENTRY_UPDATE_SCROLL;
        if (entryPtr->scrollCmd != nullptr) {
            // Holds the record while the script runs, so that the ZuWidgetGone test below can
            // still read it if the widget was destroyed.
            ZuPreserved keep(entryPtr);
            double first, last;
            EntryVisibleRange(entryPtr, &first, &last);
            std::string context = ZuFormat("\n    (horizontal scrolling command executed by %s)",
                                           Zu_PathName(core->zuwin));
            ZuWidgetScrollCommand(core->interp, entryPtr->scrollCmd, first, last, context.c_str());
            if (ZuWidgetGone(core) || !Zu_IsMapped(core->zuwin)) return;
        }
    }

    // Window, size and font are read only now, after the script, which may have changed them.
    Zu_Window zuwin = core->zuwin;
    Display *display = core->display;
    int W = Zu_Width(zuwin), H = Zu_Height(zuwin);
    if (W <= 0 || H <= 0) return;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(entryPtr->zufont, &fm);
    // The right limit of the text: 86 for a width of 100, an inset of 3 and an xWidth of 11.
    int xBound = W - entryPtr->inset - entryPtr->xWidth;
    // Centres the line in the window. For H 25, ascent 12 and descent 4 the baseline is at 16, and
    // the text covers 4 to 20.
    int baseY = (H + fm.ascent - fm.descent) / 2;
    bool focused = (entryPtr->flags & ENTRY_GOT_FOCUS) != 0;
    bool showSelection = ZupAlwaysShowSelection(zuwin) || focused;
    Zu_3DBorder border = StateBorder(entryPtr);

    // The buffer's destructor copies the pixmap to the window at the end of this function, with
    // textGC, so that GC must not be replaced before then.
    ZuWindowBuffer buffer(zuwin, entryPtr->textGC);
    Drawable pixmap = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, pixmap, border, 0, 0, W, H, 0, ZU_RELIEF_FLAT);

    // The order of painting matters: selection background, cursor, text, then the buttons and the
    // border, which cover whatever ran past the text area.
    int sbw = entryPtr->selBorderWidth;
    if (showSelection && entryPtr->state != STATE_DISABLED &&
        entryPtr->selectLast > entryPtr->leftIndex) {
        // A selection that begins left of the view is drawn from the first visible character. With
        // selectFirst 2 and leftIndex 5 it starts at leftX. One that ends at or before leftIndex
        // was ruled out above, and so was the -1 of no selection.
        int selStartX = entryPtr->selectFirst <= entryPtr->leftIndex
                            ? entryPtr->leftX
                            : EntryCharX(entryPtr, entryPtr->selectFirst);
        if (selStartX - sbw < xBound) {
            int selEndX = EntryCharX(entryPtr, entryPtr->selectLast);
            Zu_Fill3DRectangle(zuwin, pixmap, entryPtr->selBorder, selStartX - sbw,
                               baseY - fm.ascent - sbw, selEndX - selStartX + 2 * sbw,
                               fm.ascent + fm.descent + 2 * sbw, sbw, ZU_RELIEF_RAISED);
        }
    }

    if (entryPtr->state == STATE_NORMAL && focused) {
        // The cursor straddles the boundary between two characters: at x 50 and width 2 it begins
        // at 49. The caret position is reported in the off phase of the blinking too.
        int cursorX = EntryCharX(entryPtr, entryPtr->insertPos) - entryPtr->insertWidth / 2;
        Zu_SetCaretPos(zuwin, cursorX, baseY - fm.ascent, fm.ascent + fm.descent);
        if (entryPtr->insertPos >= entryPtr->leftIndex && cursorX < xBound) {
            if (entryPtr->flags & ENTRY_CURSOR_ON) {
                Zu_Fill3DRectangle(zuwin, pixmap, entryPtr->insertBorder, cursorX,
                                   baseY - fm.ascent, entryPtr->insertWidth, fm.ascent + fm.descent,
                                   entryPtr->insertBorderWidth, ZU_RELIEF_RAISED);
            } else if (entryPtr->insertBorder == entryPtr->selBorder) {
                // When cursor and selection share one border, a cursor within the selection would
                // not seem to blink. The off phase is therefore painted in the background colour.
                Zu_Fill3DRectangle(zuwin, pixmap, border, cursorX, baseY - fm.ascent,
                                   entryPtr->insertWidth, fm.ascent + fm.descent, 0,
                                   ZU_RELIEF_FLAT);
            }
        }
    }

    int lastVisible = ZuEntryLastVisibleChar(entryPtr, xBound);
    Zu_DrawTextLayout(display, pixmap, entryPtr->textGC, entryPtr->textLayout, entryPtr->layoutX,
                      entryPtr->layoutY, entryPtr->leftIndex, lastVisible);
    // All visible text has been drawn in the normal colour; the selected part is now drawn over it
    // from the same layout, so the characters fall on the same pixels.
    if (showSelection && entryPtr->state != STATE_DISABLED &&
        entryPtr->selTextGC != entryPtr->textGC && entryPtr->selectFirst >= 0) {
        // Cut to what is visible: a selection from 2 to 9 with leftIndex 4 and lastVisible 7 is
        // drawn from 4 to 7.
        int first = std::max(entryPtr->selectFirst, entryPtr->leftIndex);
        int last = std::min(entryPtr->selectLast, lastVisible);
        if (last > first) {
            Zu_DrawTextLayout(display, pixmap, entryPtr->selTextGC, entryPtr->textLayout,
                              entryPtr->layoutX, entryPtr->layoutY, first, last);
        }
    }

    // The platform's own drawing is tried first. A result of 0 means that it drew nothing and the
    // generic buttons are needed; the border and focus ring below work the same way.
    if (entryPtr->type == ZU_SPINBOX && ZupDrawSpinboxButtons(entryPtr, pixmap) == 0) {
        DrawSpinButtons(SpinboxOf(entryPtr), pixmap);
    }

    if (ZupDrawEntryBorderAndFocus(entryPtr, pixmap, entryPtr->type == ZU_SPINBOX) == 0) {
        int hw = entryPtr->highlightWidth;
        if (entryPtr->relief != ZU_RELIEF_FLAT) {
            Zu_Draw3DRectangle(zuwin, pixmap, border, hw, hw, W - 2 * hw, H - 2 * hw,
                               entryPtr->borderWidth, entryPtr->relief);
        }
        if (hw > 0) {
            XColor *color = focused ? entryPtr->highlightColorPtr : entryPtr->highlightBgColorPtr;
            GC fgGC = Zu_GCForColor(color, pixmap);
            GC bgGC = Zu_3DBorderGC(zuwin, border, ZU_3D_FLAT_GC);
            ZupDrawHighlightBorder(zuwin, fgGC, bgGC, hw, pixmap);
        }
    }
    entryPtr->flags &= ~ENTRY_BORDER_NEEDED;
}

// SpinboxMotion --
//   The pointer moved: the element under it, and the cursor that goes
//   with it.
void SpinboxMotion(Spinbox *sbPtr, int x, int y) {
    Zu_Window zuwin = sbPtr->entry.core.zuwin;
    int element = GetSpinboxElement(sbPtr, x, y);
    // Motion events come in numbers, and the cursor needs setting only when the pointer crosses
    // into another element.
    if (element == sbPtr->curElement) return;
    sbPtr->curElement = element;
    Cursor cursor = None;
    if (element == SEL_ENTRY) {
        cursor = sbPtr->entry.cursor;
    } else if (element == SEL_BUTTONDOWN || element == SEL_BUTTONUP) {
        cursor = sbPtr->bCursor;
    }
    // With no cursor of its own the window goes back to showing its parent's, which is also what
    // happens over SEL_NONE.
    if (cursor != None) {
        Zu_DefineCursor(zuwin, cursor);
    } else {
        Zu_UndefineCursor(zuwin);
    }
}

int EntryEventProc(void *recordPtr, XEvent *eventPtr) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    switch (eventPtr->type) {
    case MotionNotify:
        if (entryPtr->type == ZU_SPINBOX) {
            SpinboxMotion(SpinboxOf(entryPtr), eventPtr->xmotion.x, eventPtr->xmotion.y);
        }
        return 1;
    // Only notes that the border must be drawn and returns 0, as for events not handled here,
    // while motion and focus events return 1.
    case Expose: entryPtr->flags |= ENTRY_BORDER_NEEDED; return 0;
    case FocusIn:
    case FocusOut:
        // NotifyInferior means that the focus moved between this window and a child of it, so the
        // widget as a whole neither gained nor lost it.
        if (eventPtr->xfocus.detail != NotifyInferior) {
            EntryFocusProc(entryPtr, eventPtr->type == FocusIn, true);
        }
        return 1;
    default: return 0;
    }
}

// EntryRelease --
//   Destruction, while the window exists: a validation under way is
//   abandoned, the trace and the blink timer go.
void EntryRelease(void *recordPtr) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    // Set first, so that a validation script still running further up the stack finds the flag
    // when it returns.
    entryPtr->flags |= ENTRY_VALIDATE_ABORT;
    EntryRemoveTrace(entryPtr);
    // The timer holds a bare pointer to the record and must not fire once that is freed.
    if (entryPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(entryPtr->insertBlinkHandler);
        entryPtr->insertBlinkHandler = nullptr;
    }
}

// DestroyEntry --
//   The last holder let go of the record.
void DestroyEntry(void *recordPtr) {
    auto *entryPtr = static_cast<Entry *>(recordPtr);
    Display *display = entryPtr->core.display;
    // Freed only when it is a block of its own; for unmasked text it is string, which the next
    // line frees.
    if (entryPtr->displayString != entryPtr->string) ZuFree(entryPtr->displayString);
    ZuFree(entryPtr->string);
    // The GCs are still null if creation failed in its first configure, before EntryWorldChangedEx
    // made them.
    if (entryPtr->textGC) Zu_FreeGC(display, entryPtr->textGC);
    if (entryPtr->selTextGC) Zu_FreeGC(display, entryPtr->selTextGC);
    Zu_FreeTextLayout(entryPtr->textLayout);
    if (entryPtr->type == ZU_SPINBOX) {
        Spinbox *sbPtr = SpinboxOf(entryPtr);
        // Gives back the reference taken in SpinboxCheckOptions.
        if (sbPtr->listObj) Tcl_DecrRefCount(sbPtr->listObj);
        ZuFree(sbPtr->formatBuf);
    }
}

// EntryFetchSelection --
//   PRIMARY: the selected characters of the shown text (a -show entry
//   gives its mask characters), from byte offset on.
int EntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *entryPtr = static_cast<Entry *>(clientData);
    // The handler stays registered all along, so a request can come when there is no selection,
    // when export is off or during destruction; -1 answers all three.
    if (entryPtr->selectFirst < 0 || !entryPtr->exportSelection || ZuWidgetGone(&entryPtr->core)) {
        return -1;
    }
    return ZuEntryFetchSelection(entryPtr, offset, buffer, maxBytes);
}

// EntryLostSelection --
//   Another window took PRIMARY. The selection stays visible unless the
//   application shows selections without the focus, where a lost one
//   would mislead.
void EntryLostSelection(ClientData clientData) {
    auto *entryPtr = static_cast<Entry *>(clientData);
    // Cleared before the other tests, because ownership is lost in any case. EntryClaimSelection
    // would otherwise refuse to claim PRIMARY again.
    entryPtr->flags &= ~ENTRY_GOT_SELECTION;
    if (ZuWidgetGone(&entryPtr->core)) return;
    if (ZupAlwaysShowSelection(entryPtr->core.zuwin) && entryPtr->selectFirst >= 0 &&
        entryPtr->exportSelection) {
        entryPtr->selectFirst = entryPtr->selectLast = -1;
        EventuallyRedraw(entryPtr);
    }
}

}  // namespace

// ------------------------------------------------------------------
// Shared with the other entry files.
// ------------------------------------------------------------------

// EntryVisibleRange --
//   The fractions of the text the window shows.
void EntryVisibleRange(Entry *entryPtr, double *firstPtr, double *lastPtr) {
    // Must be the same limit as xBound in DisplayEntry, or the scrollbar would show another range
    // than the window.
    int xBound = Zu_Width(entryPtr->core.zuwin) - entryPtr->inset - entryPtr->xWidth;
    ZuEntryVisibleRange(entryPtr, xBound, firstPtr, lastPtr);
}

void EventuallyRedraw(Entry *entryPtr) { ZuWidgetEventuallyRedraw(entryPtr); }

int EntryCharX(Entry *entryPtr, int index) { return ZuEntryCharX(entryPtr, index); }

void EntryClaimSelection(Entry *entryPtr) {
    // While the flag is set the widget already owns PRIMARY, so growing a selection does not claim
    // it anew for each change.
    if (!entryPtr->exportSelection || (entryPtr->flags & ENTRY_GOT_SELECTION)) return;
    Zu_OwnSelection(entryPtr->core.zuwin, XA_PRIMARY, EntryLostSelection, entryPtr);
    entryPtr->flags |= ENTRY_GOT_SELECTION;
}

int GetSpinboxElement(Spinbox *sbPtr, int x, int y) {
    Entry *entryPtr = &sbPtr->entry;
    Zu_Window zuwin = entryPtr->core.zuwin;
    int W = Zu_Width(zuwin), H = Zu_Height(zuwin);
    if (x < 0 || y < 0 || y > H || x > W) return SEL_NONE;
    // The limit matches startx in DrawSpinButtons: with width 100, inset 3 and xWidth 11, x 86 is
    // still text and 87 is a button. The frame at the right counts as button too. For a height of
    // 25, y 12 is the upper button and 13 the lower.
    if (x > W - entryPtr->inset - entryPtr->xWidth) {
        return y > H / 2 ? SEL_BUTTONDOWN : SEL_BUTTONUP;
    }
    return SEL_ENTRY;
}

// EntryComputeGeometry --
//   Lays the shown text out when it changed, places the layout for the
//   window's size and the first visible character, and requests a size.
void EntryComputeGeometry(Entry *entryPtr) {
    Zu_Window zuwin = entryPtr->core.zuwin;
    if (zuwin == nullptr) return;
    // Scrolling and resizing come through here without the flag and reuse the layout; the null
    // test covers the very first call.
    if ((entryPtr->flags & ENTRY_RELAYOUT) || entryPtr->textLayout == nullptr) {
        entryPtr->flags &= ~ENTRY_RELAYOUT;
        ZuEntryLayoutText(entryPtr, entryPtr->zufont, entryPtr->showChar,
                          static_cast<Zu_Justify>(entryPtr->justify));
    }

    int W = Zu_Width(zuwin), H = Zu_Height(zuwin);
    int inset = entryPtr->inset, xWidth = entryPtr->xWidth;
    int totalLength = entryPtr->layoutWidth;
    // Negative when the window is lower than the text, which is then cut equally at top and
    // bottom.
    entryPtr->layoutY = (H - entryPtr->layoutHeight) / 2;
    ZuEntryPlaceText(entryPtr, entryPtr->zufont, entryPtr->justify, inset, W - 2 * inset - xWidth);

    // Wide arithmetic: -width and the borders come from scripts.
    long long width;
    // With -width 20, an average width of 8 and an inset of 3 this is 166; a spinbox adds its
    // xWidth of 12 and asks for 178.
    if (entryPtr->prefWidth > 0) {
        width = (long long)entryPtr->prefWidth * entryPtr->avgWidth + 2LL * inset;
    } else {
        // An empty widget sized to its text still gets room for one average character.
        width = (entryPtr->numChars == 0 ? entryPtr->avgWidth : totalLength) + 2LL * inset;
    }
    width += xWidth;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(entryPtr->zufont, &fm);
    long long height = fm.linespace + 2LL * inset;
    // Cut in the wide type before the cast, so an enormous -width ends as 32767 and not as an
    // overflowed int.
    Zu_GeometryRequest(zuwin, static_cast<int>(std::clamp<long long>(width, 1, maxPixels)),
                       static_cast<int>(std::clamp<long long>(height, 1, maxPixels)));
}

// EntryWorldChangedEx --
//   Fonts or colours changed (relayout: the font may have): the average
//   width, the spin buttons' width, the background, the GCs, then the
//   geometry and a redraw with the scroll command.
void EntryWorldChangedEx(Entry *entryPtr, bool relayout) {
    Zu_Window zuwin = entryPtr->core.zuwin;
    if (zuwin == nullptr) return;
    Display *display = entryPtr->core.display;
    // The digit 0 stands for an average character. The lower limit of 1 keeps a font that reports
    // no width from giving a request of no width.
    entryPtr->avgWidth = std::max(1, Zu_TextWidth(entryPtr->zufont, "0", 1));
    // Follows avgWidth and precedes EntryComputeGeometry, which reserves this space. An average
    // width of 8 gives 12, one of 6 gives the minimum of 11.
    if (entryPtr->type == ZU_SPINBOX) entryPtr->xWidth = std::max(entryPtr->avgWidth + 4, 11);
    Zu_SetBackgroundFromBorder(zuwin, StateBorder(entryPtr));

    XColor *color = entryPtr->fgColorPtr;
    if (entryPtr->state == STATE_DISABLED && entryPtr->dfgColorPtr) color = entryPtr->dfgColorPtr;
    XGCValues values;
    values.foreground = color->pixel;
    values.font = Zu_FontId(entryPtr->zufont);
    // ZuWindowBuffer copies with textGC, and with exposures off XCopyArea sends no event back for
    // each redraw. The selection GC below only draws text and leaves this value out of its mask.
    values.graphics_exposures = False;
    GC gc = Zu_GetGC(zuwin, GCForeground | GCFont | GCGraphicsExposures, &values);
    // The old GC is released only once the new one is in hand, so the field is not left naming a
    // released GC.
    if (entryPtr->textGC) Zu_FreeGC(display, entryPtr->textGC);
    entryPtr->textGC = gc;
    // If there is no selection colour, values still holds the foreground chosen above, disabled
    // colour included.
    if (entryPtr->selFgColorPtr) values.foreground = entryPtr->selFgColorPtr->pixel;
    gc = Zu_GetGC(zuwin, GCForeground | GCFont, &values);
    if (entryPtr->selTextGC) Zu_FreeGC(display, entryPtr->selTextGC);
    entryPtr->selTextGC = gc;

    if (relayout) entryPtr->flags |= ENTRY_RELAYOUT;
    EntryComputeGeometry(entryPtr);
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EventuallyRedraw(entryPtr);
}

// The base's call does not say what changed, so a new font is assumed and the text is measured
// again.
void EntryWorldChanged(void *recordPtr) {
    EntryWorldChangedEx(static_cast<Entry *>(recordPtr), true);
}

// ------------------------------------------------------------------
// Focus and blinking.
// ------------------------------------------------------------------

void EntryFocusProc(Entry *entryPtr, int gotFocus, bool validate) {
    // Any running timer goes first, so there is at most one, whichever way the focus went and
    // however often this is called.
    if (entryPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(entryPtr->insertBlinkHandler);
        entryPtr->insertBlinkHandler = nullptr;
    }
    if (gotFocus) {
        // The cursor is shown at once, and the first timer is the one that hides it.
        entryPtr->flags |= ENTRY_GOT_FOCUS | ENTRY_CURSOR_ON;
        if (entryPtr->insertOffTime != 0) {
            entryPtr->insertBlinkHandler =
                Tcl_CreateTimerHandler(entryPtr->insertOnTime, EntryBlinkProc, entryPtr);
        }
        // Validation can run a script that destroys the widget, which is why the redraw below is
        // guarded.
        if (validate) ZuEntryValidateOn(entryPtr, VALIDATE_FOCUSIN_REASON);
    } else {
        entryPtr->flags &= ~(ENTRY_GOT_FOCUS | ENTRY_CURSOR_ON);
        if (validate) ZuEntryValidateOn(entryPtr, VALIDATE_FOCUSOUT_REASON);
    }
    if (!ZuWidgetGone(&entryPtr->core)) EventuallyRedraw(entryPtr);
}

void EntryBlinkProc(ClientData clientData) {
    auto *entryPtr = static_cast<Entry *>(clientData);
    // The timer has fired and its token is spent; clearing it keeps EntryFocusProc and
    // EntryRelease from deleting it again.
    entryPtr->insertBlinkHandler = nullptr;
    // Returning without a new timer ends the blinking. EntryFocusProc starts it again, on the next
    // focus or from a configure while the widget has the focus.
    if (entryPtr->state != STATE_NORMAL || !(entryPtr->flags & ENTRY_GOT_FOCUS) ||
        entryPtr->insertOffTime == 0 || ZuWidgetGone(&entryPtr->core)) {
        return;
    }
    // Each call flips the cursor and waits for the length of the phase just begun: with the
    // defaults, 300 ms hidden and then 600 ms shown.
    if (entryPtr->flags & ENTRY_CURSOR_ON) {
        entryPtr->flags &= ~ENTRY_CURSOR_ON;
        entryPtr->insertBlinkHandler =
            Tcl_CreateTimerHandler(entryPtr->insertOffTime, EntryBlinkProc, entryPtr);
    } else {
        entryPtr->flags |= ENTRY_CURSOR_ON;
        entryPtr->insertBlinkHandler =
            Tcl_CreateTimerHandler(entryPtr->insertOnTime, EntryBlinkProc, entryPtr);
    }
    EventuallyRedraw(entryPtr);
}

int Zu_EntryObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&entryClass, interp, objc, objv);
}

int Zu_SpinboxObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&spinboxClass, interp, objc, objv);
}
