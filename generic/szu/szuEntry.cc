// szuEntry.cc -- the themed entry: its options and widget hooks, where the
// text sits in the theme's text area and how far it is scrolled, the text
// variable, focus validation, the scroll command and PRIMARY export. The
// combobox and the spinbox are entries with more options and subcommands
// (szuCombobox.cc, szuSpinbox.cc).
//
// Editing follows the rules every entry shares (widgets/entryModel.h);
// the text itself is drawn by the layout's "textarea" element.

#include "szu/szuEntryInt.h"

namespace {

#define ENTRY_OFF(field) static_cast<int>(offsetof(SzuEntry, field))

constexpr unsigned long kEntryEventMask = FocusChangeMask | StructureNotifyMask;

void EntryEventProc(ClientData clientData, XEvent *eventPtr);
int EntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes);
void EntryLostSelection(ClientData clientData);

// The entry being drawn (a redisplay draws one widget at a time).
thread_local SzuEntry *drawing = nullptr;

// TextVariableChanged --
//   -textvariable was written: the text follows. When it was unset, it is
//   set again to the text, so that it always exists while traced.
void TextVariableChanged(void *clientData, const char *value) {
    auto *e = static_cast<SzuEntry *>(clientData);
    if (SzuEntryGone(e)) return;
    ZuPreserved keep(e);
    if (value == nullptr) {
        Tcl_ObjSetVar2(e->core.interp, e->textVariableObj, nullptr,
                       Tcl_NewStringObj(e->string, e->numBytes), TCL_GLOBAL_ONLY);
        return;
    }
    ZuEntrySetValue(e, value);
}

// UpdateScroll --
//   Idle time after the view changed: -xscrollcommand hears the fractions
//   of the text that show.
void UpdateScroll(ClientData clientData) {
    auto *e = static_cast<SzuEntry *>(clientData);
    e->flags &= ~SZU_ENTRY_SCROLL_PENDING;
    if (!SzuEntryGone(e) && (e->flags & SZU_ENTRY_VIEW_CHANGED)) {
        e->flags &= ~SZU_ENTRY_VIEW_CHANGED;
        const char *command = ZuEntryHooks<SzuEntry>::Script(e->xscrollCmdObj);
        if (command) {
            SzuEntryPlace(e);
            double first, last;
            ZuEntryVisibleRange(e, e->textarea.x + e->textarea.width, &first, &last);
            std::string script = command;
            std::string context = ZuFormat("\n    (horizontal scrolling command executed by %s)",
                                           Zu_PathName(e->core.zuwin));
            ZuWidgetScrollCommand(e->core.interp, script.c_str(), first, last, context.c_str());
        }
    }
    Tcl_Release(e);
}

void EntryEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *e = static_cast<SzuEntry *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify: SzuEntryViewChanged(e); break;
    case FocusIn:
    case FocusOut: {
        int detail = eventPtr->xfocus.detail;
        if (detail != NotifyAncestor && detail != NotifyInferior && detail != NotifyNonlinear) {
            break;
        }
        ZuPreserved keep(e);
        ZuEntryValidateOn(
            e, eventPtr->type == FocusIn ? VALIDATE_FOCUSIN_REASON : VALIDATE_FOCUSOUT_REASON);
        if (!SzuEntryGone(e)) SzuRedisplayWidget(&e->core);
        break;
    }
    case DestroyNotify:
        // A validation under way is abandoned.
        e->flags |= ZU_EDIT_VALIDATE_ABORT;
        Zu_DeleteEventHandler(e->core.zuwin, kEntryEventMask, EntryEventProc, e);
        break;
    default: break;
    }
}

int EntryFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *e = static_cast<SzuEntry *>(clientData);
    if (e->selectFirst < 0 || !e->exportSelection || SzuEntryGone(e)) return -1;
    return ZuEntryFetchSelection(e, offset, buffer, maxBytes);
}

// EntryLostSelection --
//   Another window took PRIMARY. The selection stays visible unless the
//   application shows selections without the focus, where a lost one
//   would mislead.
void EntryLostSelection(ClientData clientData) {
    auto *e = static_cast<SzuEntry *>(clientData);
    e->flags &= ~SZU_ENTRY_GOT_SELECTION;
    if (SzuEntryGone(e)) return;
    if (ZupAlwaysShowSelection(e->core.zuwin) && e->selectFirst >= 0 && e->exportSelection) {
        e->selectFirst = e->selectLast = -1;
        SzuRedisplayWidget(&e->core);
    }
}

}  // namespace

// The options of the entry; the combobox's and the spinbox's chain to them.
const Zu_OptionSpec szuEntryOptionSpecs[] = {
    {ZU_OPTION_BOOLEAN, "-exportselection", "exportSelection", "ExportSelection", "1",
     ENTRY_OFF(exportSelectionObj), ENTRY_OFF(exportSelection), 0, nullptr,
     SZU_ENTRY_EXPORT_CHANGED},
    {ZU_OPTION_FONT, "-font", "font", "Font", "ZuTextFont", ENTRY_OFF(fontObj), ENTRY_OFF(zufont),
     0, nullptr, SZU_ENTRY_TEXT_CHANGED | SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_COLOR, "-foreground", "textColor", "TextColor", nullptr, ENTRY_OFF(foregroundObj),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-invalidcommand", "invalidCommand", "InvalidCommand", "",
     ENTRY_OFF(invalidCmdObj), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_SYNONYM, "-invcmd", nullptr, nullptr, nullptr, 0, -1, 0, "-invalidcommand", 0},
    {ZU_OPTION_JUSTIFY, "-justify", "justify", "Justify", "left", ENTRY_OFF(justifyObj), -1, 0,
     nullptr, SZU_ENTRY_TEXT_CHANGED},
    {ZU_OPTION_STRING, "-placeholder", "placeHolder", "PlaceHolder", "", ENTRY_OFF(placeholderObj),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-placeholderforeground", "placeHolderForeground", "PlaceHolderForeground",
     nullptr, ENTRY_OFF(placeholderForegroundObj), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-show", "show", "Show", nullptr, ENTRY_OFF(showObj), -1, ZU_OPT_NULL_OK,
     nullptr, SZU_ENTRY_TEXT_CHANGED},
    {ZU_OPTION_STRING, "-state", "state", "State", "normal", ENTRY_OFF(stateObj), -1, 0, nullptr,
     SZU_ENTRY_STATE_CHANGED},
    {ZU_OPTION_STRING, "-textvariable", "textVariable", "Variable", "", ENTRY_OFF(textVariableObj),
     -1, ZU_OPT_NULL_OK, nullptr, SZU_ENTRY_TEXTVAR_CHANGED},
    // Kept only as the mode: validation may turn itself off.
    {ZU_OPTION_STRING_TABLE, "-validate", "validate", "Validate", "none", -1, ENTRY_OFF(validate),
     0, zuValidateModeNames, 0},
    {ZU_OPTION_STRING, "-validatecommand", "validateCommand", "ValidateCommand", "",
     ENTRY_OFF(validateCmdObj), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_SYNONYM, "-vcmd", nullptr, nullptr, nullptr, 0, -1, 0, "-validatecommand", 0},
    {ZU_OPTION_INT, "-width", "width", "Width", "20", ENTRY_OFF(widthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "",
     ENTRY_OFF(xscrollCmdObj), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

void SzuEntryInitialize(Tcl_Interp *, void *recordPtr) {
    SzuEntry *e = SzuEntryOf(recordPtr);
    const char *className = e->core.widgetSpec->className;
    e->kind = strcmp(className, "SCombobox") == 0  ? SZU_KIND_COMBOBOX
              : strcmp(className, "SSpinbox") == 0 ? SZU_KIND_SPINBOX
                                                   : SZU_KIND_ENTRY;
    e->string = ZuAlloc<char>(1);
    e->string[0] = '\0';
    e->displayString = e->string;
    e->selectFirst = e->selectLast = -1;
    e->validate = VALIDATE_NONE;
    e->exportSelection = 1;
    e->avgWidth = 1;
    e->flags = SZU_ENTRY_RELAYOUT;
    e->cachedOverflow = INT_MIN;
    Zu_Window zuwin = e->core.zuwin;
    Zu_CreateEventHandler(zuwin, kEntryEventMask, EntryEventProc, e);
    Zu_CreateSelHandler(zuwin, XA_PRIMARY, XA_STRING, EntryFetchSelection, e, XA_STRING);
    SzuBlinkCursor(&e->core);
    // The arrows of a combobox or spinbox show the pointer and presses.
    if (e->kind != SZU_KIND_ENTRY) SzuTrackElementState(&e->core);
}

void SzuEntryCleanup(void *recordPtr) {
    SzuEntry *e = SzuEntryOf(recordPtr);
    Szu_UntraceVariable(e->textVariableTrace);
    e->textVariableTrace = nullptr;
    if (e->displayString != e->string) ZuFree(e->displayString);
    e->displayString = nullptr;
    ZuFree(e->string);
    e->string = nullptr;
    Zu_FreeTextLayout(e->textLayout);
    e->textLayout = nullptr;
}

// SzuEntryConfigure --
//   A new text variable is traced before anything else changes; the core
//   then rebuilds the layout if the style changed. Only when both worked
//   does the new trace replace the old one.
int SzuEntryConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    SzuEntry *e = SzuEntryOf(recordPtr);
    Szu_TraceHandle *trace = nullptr;
    bool newTrace = (mask & SZU_ENTRY_TEXTVAR_CHANGED) != 0;
    if (newTrace && ZuEntryHooks<SzuEntry>::TextVariable(e)) {
        trace = Szu_TraceVariable(interp, e->textVariableObj, TextVariableChanged, e);
        if (trace == nullptr) return TCL_ERROR;
    }
    if (SzuCoreConfigure(interp, recordPtr, mask) != TCL_OK) {
        Szu_UntraceVariable(trace);
        return TCL_ERROR;
    }
    if (newTrace) {
        Szu_UntraceVariable(e->textVariableTrace);
        e->textVariableTrace = trace;
    }
    if (mask & SZU_ENTRY_STATE_CHANGED) SzuCheckStateOption(&e->core, e->stateObj);
    if (mask & SZU_ENTRY_TEXT_CHANGED) e->flags |= SZU_ENTRY_RELAYOUT;
    if ((mask & SZU_ENTRY_EXPORT_CHANGED) && !e->exportSelection &&
        (e->flags & SZU_ENTRY_GOT_SELECTION)) {
        Zu_ClearSelection(e->core.zuwin, XA_PRIMARY);
        e->flags &= ~SZU_ENTRY_GOT_SELECTION;
    }
    if ((mask & SZU_ENTRY_EXPORT_CHANGED) && e->exportSelection && e->selectFirst >= 0) {
        SzuEntryClaimSelection(e);
    }
    SzuEntryViewChanged(e);
    return TCL_OK;
}

// SzuEntryPostConfigure --
//   A newly traced variable gives the text its value (or gets the text
//   when it does not exist).
int SzuEntryPostConfigure(Tcl_Interp *, void *recordPtr, int mask) {
    SzuEntry *e = SzuEntryOf(recordPtr);
    if (!(mask & SZU_ENTRY_TEXTVAR_CHANGED)) return TCL_OK;
    return Szu_FireTrace(e->textVariableTrace);
}

int SzuEntrySize(void *recordPtr, int *widthPtr, int *heightPtr) {
    return SzuWidgetSize(recordPtr, widthPtr, heightPtr);
}

void SzuEntryDoLayout(void *recordPtr) { SzuEntryPlace(SzuEntryOf(recordPtr)); }

void SzuEntryDisplay(void *recordPtr, Drawable d) {
    SzuEntry *e = SzuEntryOf(recordPtr);
    SzuEntry *outer = drawing;
    drawing = e;
    SzuWidgetDisplay(recordPtr, d);
    drawing = outer;
}

SzuEntry *SzuEntryDrawing(Zu_Window zuwin) {
    return drawing && drawing->core.zuwin == zuwin ? drawing : nullptr;
}

Zu_Font SzuEntryFont(SzuEntry *e) { return e->zufont; }

void SzuEntryPlace(SzuEntry *e) {
    Zu_Window zuwin = e->core.zuwin;
    Szu_Layout layout = e->core.layout;
    if (zuwin == nullptr || layout == nullptr || e->zufont == nullptr) return;
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    if (layout != e->placedLayout || width != e->placedWidth || height != e->placedHeight ||
        e->core.state != e->placedState) {
        Szu_PlaceLayout(layout, e->core.state, Szu_MakeBox(0, 0, width, height));
        Szu_Element node = Szu_FindElement(layout, "textarea");
        e->textarea = node ? Szu_ElementParcel(node) : Szu_MakeBox(0, 0, width, height);
        e->placedLayout = layout;
        e->placedWidth = width;
        e->placedHeight = height;
        e->placedState = e->core.state;
    }
    if ((e->flags & SZU_ENTRY_RELAYOUT) || e->textLayout == nullptr) {
        e->flags &= ~SZU_ENTRY_RELAYOUT;
        const char *show = e->showObj ? Tcl_GetString(e->showObj) : nullptr;
        ZuEntryLayoutText(e, e->zufont, show, SzuJustifyValue(e->justifyObj, ZU_JUSTIFY_LEFT));
        e->avgWidth = std::max(1, Zu_TextWidth(e->zufont, "0", 1));
    }
    ZuEntryPlaceText(e, e->zufont, SzuJustifyValue(e->justifyObj, ZU_JUSTIFY_LEFT), e->textarea.x,
                     e->textarea.width);
    e->layoutY = e->textarea.y + (e->textarea.height - e->layoutHeight) / 2;
}

void SzuEntryViewChanged(SzuEntry *e) {
    if (SzuEntryGone(e)) return;
    e->flags |= SZU_ENTRY_VIEW_CHANGED;
    if (!(e->flags & SZU_ENTRY_SCROLL_PENDING) &&
        ZuEntryHooks<SzuEntry>::Script(e->xscrollCmdObj)) {
        e->flags |= SZU_ENTRY_SCROLL_PENDING;
        Tcl_Preserve(e);
        Tcl_DoWhenIdle(UpdateScroll, e);
    }
    SzuRedisplayWidget(&e->core);
}

void SzuEntryClaimSelection(SzuEntry *e) {
    if (!e->exportSelection || (e->flags & SZU_ENTRY_GOT_SELECTION) || SzuEntryGone(e)) return;
    Zu_OwnSelection(e->core.zuwin, XA_PRIMARY, EntryLostSelection, e);
    e->flags |= SZU_ENTRY_GOT_SELECTION;
}

namespace {

WidgetSpec entryWidgetSpec = {
    "SEntry",           sizeof(SzuEntry), szuEntryOptionSpecs, szuEntryCommands,
    SzuEntryInitialize, SzuEntryCleanup,  SzuEntryConfigure,   SzuEntryPostConfigure,
    SzuWidgetGetLayout, SzuEntrySize,     SzuEntryDoLayout,    SzuEntryDisplay,
};

}  // namespace

// SzuEntryFamily_Init --
//   The themed entry, combobox and spinbox: their commands, and their
//   elements and layouts in every built-in theme.
void SzuEntryFamily_Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::szu::entry", SzuWidgetConstructorObjCmd, &entryWidgetSpec,
                         nullptr);
    SzuCombobox_Init(interp);
    SzuSpinbox_Init(interp);
    SzuEntryElements_Init(interp);
}
