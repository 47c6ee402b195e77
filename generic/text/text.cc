// text.cc -- the text widget: the class command, peers and their shared
// content, options, events, the insertion cursor's blink, destruction, and
// the widget command's dispatch.
//
// Every peer (`text` or `peer create`) is a ZuText; the content they share
// is a ZuSharedText, freed with the last peer once nothing that runs holds
// it any more (a binding may destroy the last peer in the middle of an
// edit).

#include "text/zuTextInt.h"

// Defines the class record, options, callbacks and subcommands from which the base builds text
// widgets and peers that edit one content together. A creation runs through ZuWidgetCreate:
// TextPreCreate makes or joins the content, the options are read, and TextApply carries them into
// the content, the "sel" tag and the geometry. From then on subcommands arrive through Sub, which
// holds the content while they run, and events through TextEventProc and the blink timer. The
// peers share a linked list, a reference count and the undo settings, so a change made through one
// peer can concern the others. TextRelease and DestroyText undo the setup while the window is
// still there, and the last peer to go hands the content to FreeSharedText.
ZU_WIDGET_RECORD(ZuText);

namespace {

// ------------------------------------------------------------------
// -startline and -endline: a 1-based line number of the content, held as
// the line record.
// ------------------------------------------------------------------

int SetLineOption(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj **valuePtrPtr,
                  char *recordPtr, int internalOffset, char *saveInternalPtr, int flags) {
    auto *textPtr = reinterpret_cast<ZuText *>(recordPtr);
    auto **linePtrPtr = reinterpret_cast<ZuTextLine **>(recordPtr + internalOffset);
    ZuTextLine *linePtr = nullptr;
    Tcl_Obj *valuePtr = *valuePtrPtr;
    int length = 0;
    if (valuePtr) Tcl_GetStringFromObj(valuePtr, &length);
    if (length > 0) {
        int line;
        // A value that is not an integer fails here, before the field or the save area has been
        // touched.
        if (Tcl_GetIntFromObj(interp, valuePtr, &line) != TCL_OK) return TCL_ERROR;
        // Lines count from 1; none before the first.
        if (line > 0) linePtr = ZuBTreeFindLine(textPtr->sharedTextPtr->tree, nullptr, line - 1);
    } else {
        *valuePtrPtr = nullptr;
    }
    // The old line goes to the save area before the field is overwritten, so that
    // RestoreLineOption can put it back if a later option or TextApply fails.
    memcpy(saveInternalPtr, linePtrPtr, sizeof(ZuTextLine *));
    *linePtrPtr = linePtr;
    return TCL_OK;
}

// Computes the number afresh from the line record on each query, so the reported value follows the
// line when lines are inserted or deleted above it. A line with 4 lines before it reads back as 5,
// and no limit reads back as an empty string.
Tcl_Obj *GetLineOption(ClientData clientData, Zu_Window zuwin, char *recordPtr,
                       int internalOffset) {
    ZuTextLine *linePtr = *reinterpret_cast<ZuTextLine **>(recordPtr + internalOffset);
    if (linePtr == nullptr) return Tcl_NewObj();
    return Tcl_NewIntObj(1 + ZuBTreeLinesTo(nullptr, linePtr));
}

void RestoreLineOption(ClientData clientData, Zu_Window zuwin, char *internalPtr,
                       char *saveInternalPtr) {
    memcpy(internalPtr, saveInternalPtr, sizeof(ZuTextLine *));
}

// The null entries at the end mean that nothing is freed with the option: the field only points at
// a line that belongs to the tree.
const Zu_ObjCustomOption lineOption = {"line",  SetLineOption, GetLineOption, RestoreLineOption,
                                       nullptr, nullptr};

// A string table option stores the position of the word in its table, and the code compares the
// field with enumerators such as ZU_TEXT_INSERT_NOFOCUS_NONE and ZU_TEXT_STATE_NORMAL. The order
// of the words in these tables must therefore agree with those enumerators, and the closing null
// must stay.
const char *const insertUnfocussedStrings[] = {"hollow", "none", "solid", nullptr};
const char *const stateStrings[] = {"disabled", "normal", nullptr};
const char *const tabStyleStrings[] = {"tabular", "wordprocessor", nullptr};
const char *const wrapStrings[] = {"char", "none", "word", nullptr};

#define OFF(field) static_cast<int>(offsetof(ZuText, field))
#define GEOM ZU_TEXT_LINE_GEOMETRY

// The last column is the mask that reaches TextApply. GEOM marks options that can change the
// height or wrapping of lines; -height and -pady go without it because TextWorldChangedMask
// requests the window size whatever the mask is. ZU_TEXT_LINE_RANGE marks the two options that
// move the peer's limits. The selection options keep their value objects as well as the parsed
// values, since SyncSelTag passes the objects on to the "sel" tag.
const Zu_OptionSpec optionSpecs[] = {
    {ZU_OPTION_BOOLEAN, "-autoseparators", "autoSeparators", "AutoSeparators", "1", -1,
     OFF(autoSeparators), 0, nullptr, 0},
    {ZU_OPTION_BORDER, "-background", "background", "Background", "#ffffff", -1, OFF(border), 0,
     "#ffffff", 0},
    {ZU_OPTION_SYNONYM, "-bd", nullptr, nullptr, nullptr, 0, -1, 0, "-borderwidth", GEOM},
    {ZU_OPTION_SYNONYM, "-bg", nullptr, nullptr, nullptr, 0, -1, 0, "-background", 0},
    {ZU_OPTION_BOOLEAN, "-blockcursor", "blockCursor", "BlockCursor", "0", -1,
     OFF(insertCursorType), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "1", -1, OFF(borderWidth), 0,
     nullptr, GEOM},
    {ZU_OPTION_CURSOR, "-cursor", "cursor", "Cursor", "xterm", OFF(cursor), -1, ZU_OPT_NULL_OK,
     nullptr, 0},
    {ZU_OPTION_CUSTOM, "-endline", nullptr, nullptr, nullptr, -1, OFF(end), ZU_OPT_NULL_OK,
     &lineOption, ZU_TEXT_LINE_RANGE},
    {ZU_OPTION_BOOLEAN, "-exportselection", "exportSelection", "ExportSelection", "1", -1,
     OFF(exportSelection), 0, nullptr, 0},
    {ZU_OPTION_SYNONYM, "-fg", "foreground", nullptr, nullptr, 0, -1, 0, "-foreground", 0},
    {ZU_OPTION_FONT, "-font", "font", "Font", "ZuFixedFont", -1, OFF(zufont), 0, nullptr, GEOM},
    {ZU_OPTION_COLOR, "-foreground", "foreground", "Foreground", "#000000", -1, OFF(fgColor), 0,
     nullptr, 0},
    {ZU_OPTION_PIXELS, "-height", "height", "Height", "24", -1, OFF(height), 0, nullptr, 0},
    {ZU_OPTION_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
     "#d9d9d9", -1, OFF(highlightBgColorPtr), 0, nullptr, 0},
    {ZU_OPTION_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "#000000", -1,
     OFF(highlightColorPtr), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "1", -1,
     OFF(highlightWidth), 0, nullptr, GEOM},
    {ZU_OPTION_BORDER, "-inactiveselectbackground", "inactiveSelectBackground", "Foreground",
     "#c3c3c3", -1, OFF(inactiveSelBorder), ZU_OPT_NULL_OK, "#000000", 0},
    {ZU_OPTION_BORDER, "-insertbackground", "insertBackground", "Foreground", "#000000", -1,
     OFF(insertBorder), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0", -1,
     OFF(insertBorderWidth), 0, nullptr, 0},
    {ZU_OPTION_INT, "-insertofftime", "insertOffTime", "OffTime", "300", -1, OFF(insertOffTime), 0,
     nullptr, 0},
    {ZU_OPTION_INT, "-insertontime", "insertOnTime", "OnTime", "600", -1, OFF(insertOnTime), 0,
     nullptr, 0},
    {ZU_OPTION_STRING_TABLE, "-insertunfocussed", "insertUnfocussed", "InsertUnfocussed", "none",
     -1, OFF(insertUnfocussed), 0, insertUnfocussedStrings, 0},
    {ZU_OPTION_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2", -1, OFF(insertWidth), 0,
     nullptr, 0},
    {ZU_OPTION_INT, "-maxundo", "maxUndo", "MaxUndo", "0", -1, OFF(maxUndo), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-padx", "padX", "Pad", "1", -1, OFF(padX), 0, nullptr, GEOM},
    {ZU_OPTION_PIXELS, "-pady", "padY", "Pad", "1", -1, OFF(padY), 0, nullptr, 0},
    {ZU_OPTION_RELIEF, "-relief", "relief", "Relief", "sunken", -1, OFF(relief), 0, nullptr, 0},
    {ZU_OPTION_BORDER, "-selectbackground", "selectBackground", "Foreground", "#c3c3c3",
     OFF(selBorderObj), OFF(selBorder), 0, "#000000", 0},
    {ZU_OPTION_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",
     OFF(selBorderWidthPtr), OFF(selBorderWidth), ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_COLOR, "-selectforeground", "selectForeground", "Background", "#000000",
     OFF(selFgColorObj), OFF(selFgColorPtr), ZU_OPT_NULL_OK, "#ffffff", 0},
    {ZU_OPTION_BOOLEAN, "-setgrid", "setGrid", "SetGrid", "0", -1, OFF(setGrid), 0, nullptr, 0},
    {ZU_OPTION_PIXELS, "-spacing1", "spacing1", "Spacing", "0", -1, OFF(spacing1),
     ZU_OPT_NO_INIT_DEFAULT, nullptr, GEOM},
    {ZU_OPTION_PIXELS, "-spacing2", "spacing2", "Spacing", "0", -1, OFF(spacing2),
     ZU_OPT_NO_INIT_DEFAULT, nullptr, GEOM},
    {ZU_OPTION_PIXELS, "-spacing3", "spacing3", "Spacing", "0", -1, OFF(spacing3),
     ZU_OPT_NO_INIT_DEFAULT, nullptr, GEOM},
    {ZU_OPTION_CUSTOM, "-startline", nullptr, nullptr, nullptr, -1, OFF(start), ZU_OPT_NULL_OK,
     &lineOption, ZU_TEXT_LINE_RANGE},
    {ZU_OPTION_STRING_TABLE, "-state", "state", "State", "normal", -1, OFF(state), 0, stateStrings,
     0},
    {ZU_OPTION_STRING, "-tabs", "tabs", "Tabs", "", OFF(tabOptionPtr), -1, ZU_OPT_NULL_OK, nullptr,
     GEOM},
    {ZU_OPTION_STRING_TABLE, "-tabstyle", "tabStyle", "TabStyle", "tabular", -1, OFF(tabStyle), 0,
     tabStyleStrings, GEOM},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, OFF(takeFocus), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_BOOLEAN, "-undo", "undo", "Undo", "0", -1, OFF(undo), 0, nullptr, 0},
    {ZU_OPTION_INT, "-width", "width", "Width", "80", -1, OFF(width), 0, nullptr, GEOM},
    {ZU_OPTION_STRING_TABLE, "-wrap", "wrap", "Wrap", "char", -1, OFF(wrapMode), 0, wrapStrings,
     GEOM},
    {ZU_OPTION_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "", OFF(xScrollCmd),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "", OFF(yScrollCmd),
     -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

#undef GEOM
#undef OFF

// The handler is removed by the same mask, procedure and record it was created with, so TextApply
// and TextRelease must both use this constant.
const unsigned long tagBindMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                  ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                  PointerMotionMask | ZU_VIRTUAL_EVENT_MASK;

// Declared early because RestartBlink calls it and it also names itself as its own timer
// procedure.
void TextBlinkProc(ClientData clientData);

// TextPeerCmd needs the class to create a peer, while the class needs the command table that lists
// TextPeerCmd; this declaration breaks the circle.
extern const ZuWidgetClass textClass;

// The peer a `peer create` makes its new widget for.
thread_local ZuText *pendingParentPtr = nullptr;

// Returns a content with no peers and a reference count of 0; TextPreCreate adds the peer and the
// count. The zeroed record matters, since embWindowSegs and bindingTable are tested for null in
// FreeSharedText. The undo values set here last only until the first widget's TextApply replaces
// them with its own options.
ZuSharedText *NewSharedText(Tcl_Interp *interp) {
    auto *sharedTextPtr = ZuAlloc<ZuSharedText>();
    memset(static_cast<void *>(sharedTextPtr), 0, sizeof(*sharedTextPtr));
    Tcl_InitHashTable(&sharedTextPtr->tagTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sharedTextPtr->markTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sharedTextPtr->windowTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&sharedTextPtr->imageTable, TCL_STRING_KEYS);
    sharedTextPtr->undoStack = ZuUndoInitStack(interp, 0);
    sharedTextPtr->undo = 1;
    sharedTextPtr->autoSeparators = 1;
    sharedTextPtr->dirtyMode = ZU_TEXT_DIRTY_NORMAL;
    sharedTextPtr->lastEditMode = ZU_TEXT_EDIT_OTHER;
    sharedTextPtr->tree = ZuBTreeCreate(sharedTextPtr);
    return sharedTextPtr;
}

// FreeSharedText --
//   The last holder let go of a content whose last peer is gone: the tree,
//   the tag and mark records (their options were released with the last
//   window), the undo stack and the tables.
void FreeSharedText(char *memPtr) {
    // Runs from Tcl_EventuallyFree, at once or when the last Tcl_Preserve on the content is
    // released. No peer exists by then, so nothing here may reach for a window or a ZuText.
    auto *sharedTextPtr = reinterpret_cast<ZuSharedText *>(memPtr);
    // The last peer let go of the embedded windows already.
    ZuBTreeDestroy(sharedTextPtr->tree);
    // This table is allocated separately and may never have been made, so it needs both a null
    // test and a ZuFree after its entries are deleted; the tables below are part of the record
    // itself.
    if (sharedTextPtr->embWindowSegs) {
        Tcl_DeleteHashTable(sharedTextPtr->embWindowSegs);
        ZuFree(sharedTextPtr->embWindowSegs);
    }
    Tcl_HashSearch search;
    // Only the records the entries point to are freed during the walk. The entries stay until
    // Tcl_DeleteHashTable, so the search remains valid.
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        ZuFree(Tcl_GetHashValue(hPtr));
    }
    Tcl_DeleteHashTable(&sharedTextPtr->tagTable);
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->markTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        ZuTextFreeMark(static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr)));
    }
    Tcl_DeleteHashTable(&sharedTextPtr->markTable);
    ZuUndoFreeStack(sharedTextPtr->undoStack);
    Tcl_DeleteHashTable(&sharedTextPtr->windowTable);
    Tcl_DeleteHashTable(&sharedTextPtr->imageTable);
    if (sharedTextPtr->bindingTable) Zu_DeleteBindingTable(sharedTextPtr->bindingTable);
    ZuFree(sharedTextPtr);
}

// TextPreCreate --
//   Before the options: the window (for a peer, named relative to the
//   widget it is made from), the content, the peer's own marks and "sel".
int TextPreCreate(void *recordPtr, ZuWidgetCreation *creationPtr) {
    auto *textPtr = static_cast<ZuText *>(recordPtr);
    // Taken and cleared at once, so that a text widget created later cannot be mistaken for a peer
    // of this one.
    ZuText *parentPtr = pendingParentPtr;
    pendingParentPtr = nullptr;
    Tcl_Interp *interp = creationPtr->interp;
    if (parentPtr) {
        creationPtr->zuwin = Zu_CreateWindowFromPath(interp, parentPtr->core.zuwin,
                                                     Tcl_GetString(creationPtr->objv[1]), nullptr);
        if (creationPtr->zuwin == nullptr) return TCL_ERROR;
        // The order of these names fixes the bits in undoOptionsGiven: 1 for -undo, 2 for
        // -maxundo, 4 for -autoseparators. A peer created with -undo and -autoseparators gets 1 |
        // 4 = 5. TextApply tests the same bits, since after the defaults are filled in it can no
        // longer tell a given value from a default one.
        static const char *const undoOptions[] = {"-undo", "-maxundo", "-autoseparators", nullptr};
        const char *values[3];
        ZuWidgetScanCreation(creationPtr, undoOptions, values);
        for (int i = 0; i < 3; i++) {
            if (values[i]) textPtr->undoOptionsGiven |= 1 << i;
        }
    } else if (ZuWidgetMakeWindow(creationPtr, nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window zuwin = creationPtr->zuwin;

    // Both failures above return before this point, so a creation without a window leaves no
    // content behind and no count to take back.
    ZuSharedText *sharedTextPtr = parentPtr ? parentPtr->sharedTextPtr : NewSharedText(interp);
    textPtr->sharedTextPtr = sharedTextPtr;
    // New peers go to the head of the list. So while a widget is being created, its next is
    // non-null exactly when the content already had a peer, which TextApply relies on.
    textPtr->next = sharedTextPtr->peers;
    sharedTextPtr->peers = textPtr;
    sharedTextPtr->refCount++;
    if (parentPtr) {
        // A peer starts out with the same range as the widget it is made from.
        textPtr->start = parentPtr->start;
        textPtr->end = parentPtr->end;
    }
    ZuBTreeAddClient(sharedTextPtr->tree, textPtr, textPtr->charHeight);

    textPtr->state = ZU_TEXT_STATE_NORMAL;
    textPtr->relief = ZU_RELIEF_FLAT;
    // These sizes serve only until TextWorldChangedMask measures the real font.
    textPtr->charWidth = 1;
    textPtr->charHeight = 10;
    textPtr->wrapMode = TEXT_WRAPMODE_CHAR;
    // Recorded so that the first ConfigureNotify has something to compare with; only a size that
    // differs from this leads to a new layout.
    textPtr->prevWidth = Zu_Width(zuwin);
    textPtr->prevHeight = Zu_Height(zuwin);
    // The display information comes before the view is set, and DestroyText frees it again.
    ZuTextCreateDInfo(textPtr);
    ZuTextIndex index;
    ZuTextMakeByteIndex(sharedTextPtr->tree, textPtr, 0, 0, &index);
    ZuTextSetYView(textPtr, &index, 0);
    textPtr->exportSelection = 1;
    // Starts as if the pointer had left the widget, until a real pointer event replaces it.
    textPtr->pickEvent.type = LeaveNotify;
    textPtr->undo = sharedTextPtr->undo;
    textPtr->maxUndo = sharedTextPtr->maxUndo;
    textPtr->autoSeparators = sharedTextPtr->autoSeparators;

    ZuTextTag *selPtr = ZuTextCreateTag(textPtr, "sel", nullptr);
    // The 7 bytes are the six letters of "raised" and the closing null.
    selPtr->reliefString = static_cast<char *>(Tcl_Alloc(7));
    strcpy(selPtr->reliefString, "raised");
    selPtr->relief = ZU_RELIEF_RAISED;
    // Both marks start at the top of the peer's range. TextEventProc uses the insert mark without
    // testing it, so it has to exist before events can arrive.
    ZuTextSetMark(textPtr, "current", &index);
    ZuTextSetMark(textPtr, "insert", &index);
    Zu_SetClass(zuwin, "Text");
    return TCL_OK;
}

// The line numbers a peer's range covers: [s, e).
void PeerLineRange(ZuText *textPtr, int *sPtr, int *ePtr) {
    *sPtr = textPtr->start ? ZuBTreeLinesTo(nullptr, textPtr->start) : 0;
    *ePtr = textPtr->end ? ZuBTreeLinesTo(nullptr, textPtr->end)
                         : ZuBTreeNumLines(textPtr->sharedTextPtr->tree, nullptr);
}

// After the line range changed: the view, the selection and the marks
// are brought into it.
void LineRangeChanged(ZuText *textPtr) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextBTree tree = sharedTextPtr->tree;
    // The tree's counts for this peer are renewed first, because the indices made below with
    // textPtr are counted within its new range.
    ZuBTreeClientRangeChanged(textPtr, textPtr->charHeight);
    int s, e;
    PeerLineRange(textPtr, &s, &e);
    ZuTextIndex first, last;
    ZuTextMakeByteIndex(tree, textPtr, 0, 0, &first);
    ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, &last);

    int top = ZuBTreeLinesTo(nullptr, textPtr->topIndex.linePtr);
    // The top line is compared by its number in the whole content. In the example above a top line
    // of 1 or 7 sends the view back to first, while 2 to 6 leave it alone.
    if (top < s || top > e) ZuTextSetYView(textPtr, &first, 0);

    // A selection reaching outside the range is no longer all there.
    if (ZuTextTag *selPtr = textPtr->selTagPtr; selPtr && selPtr->toggleCount > 0) {
        // The search runs over the whole content, with no peer given, since the part of the
        // selection that matters here is the part outside the new range.
        ZuTextIndex treeFirst, treeLast;
        ZuTextMakeByteIndex(tree, nullptr, 0, 0, &treeFirst);
        ZuTextMakeByteIndex(tree, nullptr, ZuBTreeNumLines(tree, nullptr), 0, &treeLast);
        ZuTextSearch search;
        ZuBTreeStartSearch(&treeFirst, &treeLast, selPtr, &search);
        bool outside = ZuBTreeCharTagged(&treeFirst, selPtr) && s > 0;
        ZuTextIndex lastToggle = treeFirst;
        while (ZuBTreeNextTag(&search)) {
            // The toggles are the places where the selection starts or stops. One before first
            // means that part of it lies above the range, and the last one found is the end of the
            // selection, which may equal last but not pass it.
            if (ZuTextIndexCmp(&search.curIndex, &first) < 0) outside = true;
            lastToggle = search.curIndex;
        }
        if (ZuTextIndexCmp(&lastToggle, &last) > 0) outside = true;
        if (outside) {
            ZuTextSelectionEvent(textPtr);
            textPtr->abortSelections = 1;
            // Announcing the selection change can run a script that destroys this peer. Its marks
            // are gone by then, so nothing more may be done with it.
            if (textPtr->flags & DESTROYED) return;
        }
    }
    // Raising the epoch tells holders of remembered positions or states that these were worked out
    // under the old range.
    sharedTextPtr->stateEpoch++;

    // The peer's own marks move into the range.
    for (const char *name : {"insert", "current"}) {
        // Each peer has its own insert and current mark, reached through its record. The first
        // letter of the name is enough to tell the two apart.
        ZuTextSegment *markPtr = name[0] == 'i' ? textPtr->insertMarkPtr : textPtr->currentMarkPtr;
        ZuTextIndex index;
        ZuTextMarkSegToIndex(textPtr, markPtr, &index);
        int line = ZuBTreeLinesTo(nullptr, index.linePtr);
        if (line < s) {
            ZuTextSetMark(textPtr, name, &first);
        } else if (line > e || (line == e && index.byteIndex > 0)) {
            ZuTextSetMark(textPtr, name, &last);
        }
    }
}

// The "sel" tag takes the widget's selection options.
void SyncSelTag(ZuText *textPtr, Tcl_Obj *oldSelBorderWidthPtr) {
    ZuTextTag *selPtr = textPtr->selTagPtr;
    if (selPtr == nullptr) return;
    // An empty value unsets a tag option. The object can be used for several options, or for none,
    // so this function holds a reference of its own until the end.
    Tcl_Obj *empty = Tcl_NewObj();
    Tcl_IncrRefCount(empty);
    std::vector<Tcl_Obj *> words;
    auto add = [&words](const char *name, Tcl_Obj *value) {
        words.push_back(Tcl_NewStringObj(name, -1));
        words.push_back(value);
    };
    add("-background", textPtr->selBorderObj ? textPtr->selBorderObj : empty);
    add("-foreground", textPtr->selFgColorObj ? textPtr->selFgColorObj : empty);
    // The border width is passed on only when its value object has changed. Otherwise each
    // configure of an unrelated option would overwrite a -borderwidth that was set directly on the
    // "sel" tag.
    if (textPtr->selBorderWidthPtr != oldSelBorderWidthPtr) {
        add("-borderwidth", textPtr->selBorderWidthPtr ? textPtr->selBorderWidthPtr : empty);
    }
    // New objects start with a count of 0. The references taken here keep the words alive through
    // Zu_SetOptions, and releasing them afterwards frees the ones the tag did not keep.
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    Zu_SetOptions(nullptr, selPtr, selPtr->optionTable, static_cast<int>(words.size()),
                  words.data(), textPtr->core.zuwin, nullptr, nullptr);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    Tcl_DecrRefCount(empty);
    if (selPtr->borderWidth < 0) selPtr->borderWidth = 0;
    // The flags are derived from the tag's options, so they are set again after the options and
    // before the redraw.
    ZuTextTagSetDisplayFlags(selPtr);
    ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
}

// Drops the pending timer and runs the blink step at once, so that new on and off times count from
// now. The old timer must go first: TextBlinkProc overwrites the handle, and a timer without a
// handle could no longer be cancelled by DestroyText.
void RestartBlink(ZuText *textPtr) {
    if (textPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
        textPtr->insertBlinkHandler = nullptr;
    }
    TextBlinkProc(textPtr);
}

// Turns the font and the size options into a requested size in pixels and has the display laid out
// again. The mask is passed on to ZuTextRelayoutWindow, so the caller decides whether line
// geometry is affected.
void TextWorldChangedMask(ZuText *textPtr, int mask) {
    Zu_Window zuwin = textPtr->core.zuwin;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(textPtr->zufont, &fm);
    // Both character sizes are kept at 1 or more, so that a font measuring 0 cannot make the
    // requested text area or the grid step vanish.
    textPtr->charWidth = std::max(1, Zu_TextWidth(textPtr->zufont, "0", 1));
    textPtr->charHeight = std::max(1, fm.linespace);
    int b = textPtr->borderWidth + textPtr->highlightWidth;
    // Sizes beyond what X windows can have (huge -width values) are
    // requested as the largest it can.
    constexpr long long maxPixels = 32767;
    // With -width 80, characters 8 wide and border, highlight and padding of 1 each, b is 2 and
    // the width is 4 + 2 + 640 = 646. The sum is made in long long because a width of 2000000000
    // times 8 would overflow an int before the clamp could bring it down to 32767.
    long long width =
        2LL * b + 2LL * textPtr->padX + (long long)textPtr->width * textPtr->charWidth;
    long long height = 2LL * b + 2LL * textPtr->padY +
                       (long long)textPtr->height *
                           ((long long)textPtr->charHeight + textPtr->spacing1 + textPtr->spacing3);
    Zu_GeometryRequest(zuwin, static_cast<int>(std::clamp<long long>(width, 0, maxPixels)),
                       static_cast<int>(std::clamp<long long>(height, 0, maxPixels)));
    // The internal border is border, highlight and padding together, which keeps embedded content
    // clear of all three.
    Zu_SetInternalBorderEx(zuwin, b + textPtr->padX, b + textPtr->padX, b + textPtr->padY,
                           b + textPtr->padY);
    if (textPtr->setGrid) {
        Zu_SetGrid(zuwin, textPtr->width, textPtr->height, textPtr->charWidth, textPtr->charHeight);
    } else {
        Zu_UnsetGrid(zuwin);
    }
    ZuTextRelayoutWindow(textPtr, mask);
}

// TextBlinkProc --
//   Turns the insertion cursor on and off while the widget has the focus.
void TextBlinkProc(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    // The timer that led here has fired, so its handle is spent; it must not be deleted later.
    textPtr->insertBlinkHandler = nullptr;
    bool focus = (textPtr->flags & GOT_FOCUS) != 0;
    if (focus && textPtr->state == ZU_TEXT_STATE_NORMAL && textPtr->insertOffTime != 0) {
        // Each step flips the cursor and waits for the time of the state just entered. With the
        // defaults, turning it on waits 600 ms and turning it off waits 300 ms. A widget that is
        // disabled or has an off time of 0 sets no timer, so blinking stops by itself.
        textPtr->flags ^= INSERT_ON;
        int time = (textPtr->flags & INSERT_ON) ? textPtr->insertOnTime : textPtr->insertOffTime;
        textPtr->insertBlinkHandler = Tcl_CreateTimerHandler(time, TextBlinkProc, textPtr);
    } else if (!focus && textPtr->insertUnfocussed != ZU_TEXT_INSERT_NOFOCUS_NONE) {
        // With "hollow" or "solid" the cursor stays visible without the focus, so it is marked as
        // on and no timer is set.
        textPtr->flags |= INSERT_ON;
    } else if (!(textPtr->flags & INSERT_ON) && textPtr->insertOffTime == 0) {
        // An off time of 0 means a steady cursor: if it was in its off phase when the option
        // changed, it is turned on here and stays on.
        textPtr->flags |= INSERT_ON;
    } else {
        // The cursor's state has not changed, so nothing needs drawing.
        return;
    }
    // The cursor's area is drawn again, nothing laid out: a blink in a
    // long wrapped line costs one display line.
    if (textPtr->insertMarkPtr) {
        ZuTextIndex index;
        ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &index);
        int x, y, w, h, charWidth;
        // A nonzero result means that the character is not on the screen, and then there is
        // nothing to redraw.
        if (ZuTextIndexBbox(textPtr, &index, &x, &y, &w, &h, &charWidth) == 0) {
            // The cursor straddles the left edge of its character. With -insertwidth 2, half is 1
            // and the area is 2 wide from x - 1; a block cursor on a character 8 wide takes 9 from
            // x - 1, which ends with the character.
            int half = textPtr->insertWidth / 2;
            int width = textPtr->insertCursorType ? charWidth + half : textPtr->insertWidth;
            ZuTextRedrawRegion(textPtr, x - half, y, std::max(1, width), std::max(1, h));
        }
    }
}

// DestroyText --
//   The peer's window is going: its display, marks and "sel" go, and with
//   the last peer the content (once nothing that runs holds it).
void DestroyText(ZuText *textPtr) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    // Set before anything is freed, so that a caller further up, such as LineRangeChanged or
    // TextApply, can see after a script that the peer is gone.
    textPtr->flags |= DESTROYED;
    ZuTextFreeDInfo(textPtr);
    // A timer left running would call TextBlinkProc with a record that is being torn down.
    if (textPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
        textPtr->insertBlinkHandler = nullptr;
    }
    ZuTextSelectionRelease(textPtr);

    if (textPtr->selTagPtr) ZuTextDeleteTag(textPtr, textPtr->selTagPtr);
    for (ZuTextSegment **markPtrPtr : {&textPtr->insertMarkPtr, &textPtr->currentMarkPtr}) {
        if (*markPtrPtr == nullptr) continue;
        // Other peers may go on using the tree, so each mark is unlinked from its line before its
        // memory is freed.
        ZuBTreeUnlinkSegment(*markPtrPtr, (*markPtrPtr)->body.mark.linePtr);
        ZuTextFreeMark(*markPtrPtr);
        *markPtrPtr = nullptr;
    }
    // Walks the links rather than the peers, so that removing the head of the list needs no case
    // of its own.
    for (ZuText **pp = &sharedTextPtr->peers; *pp; pp = &(*pp)->next) {
        if (*pp == textPtr) {
            *pp = textPtr->next;
            break;
        }
    }
    // Shared marks this peer made now belong to another.
    Tcl_HashSearch search;
    // Done after the unlinking above, so the head of the list is a peer that remains, or null when
    // this was the last one.
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->markTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        auto *markPtr = static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr));
        if (markPtr->body.mark.textPtr == textPtr) {
            markPtr->body.mark.textPtr = sharedTextPtr->peers;
        }
    }

    // Called before the count drops, so a count of 1 here means that this is the last peer.
    ZuTextEmbWinPeerGone(textPtr, sharedTextPtr->refCount == 1);
    if (--sharedTextPtr->refCount == 0) {
        // The tags' options hold resources of this window's display:
        // release them while it is there.
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            auto *tagPtr = static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr));
            // FreeSharedText may run much later, when the window no longer exists. Only the
            // options and tab arrays go now; the tag records stay for whoever still holds the
            // content.
            Zu_FreeConfigOptions(tagPtr, tagPtr->optionTable, textPtr->core.zuwin);
            if (tagPtr->tabArrayPtr) ZuFree(tagPtr->tabArrayPtr);
            tagPtr->tabArrayPtr = nullptr;
        }
        // Frees the content at once, or, if a subcommand holds it through Sub, when that
        // subcommand releases it.
        Tcl_EventuallyFree(sharedTextPtr, FreeSharedText);
    } else {
        // Needed only while other peers keep the tree in use; with the last peer the whole tree
        // goes.
        ZuBTreeRemoveClient(sharedTextPtr->tree, textPtr);
    }
    if (textPtr->tabArrayPtr) ZuFree(textPtr->tabArrayPtr);
    textPtr->tabArrayPtr = nullptr;
    if (textPtr->curTagArrayPtr) ZuFree(textPtr->curTagArrayPtr);
    textPtr->curTagArrayPtr = nullptr;
    textPtr->numCurTags = 0;
}

// TextEventProc --
//   The widget's own handling of the standard events (DestroyNotify is the
//   base's, which calls TextRelease).
int TextEventProc(void *recordPtr, XEvent *eventPtr) {
    auto *textPtr = static_cast<ZuText *>(recordPtr);
    switch (eventPtr->type) {
    case Expose:
        ZuTextRedrawRegion(textPtr, eventPtr->xexpose.x, eventPtr->xexpose.y,
                           eventPtr->xexpose.width, eventPtr->xexpose.height);
        return 1;
    case ConfigureNotify: {
        Zu_Window zuwin = textPtr->core.zuwin;
        // ConfigureNotify also arrives when the window only moves. An unchanged size needs no new
        // layout.
        if (textPtr->prevWidth != Zu_Width(zuwin) || textPtr->prevHeight != Zu_Height(zuwin)) {
            // A new width can change where lines wrap, so their geometry counts as changed. A new
            // height only changes how many lines are shown, and the mask stays 0. It is worked out
            // before prevWidth is updated, or the comparison would always find the widths equal.
            int mask = textPtr->prevWidth != Zu_Width(zuwin) ? ZU_TEXT_LINE_GEOMETRY : 0;
            ZuTextRelayoutWindow(textPtr, mask);
            textPtr->prevWidth = Zu_Width(zuwin);
            textPtr->prevHeight = Zu_Height(zuwin);
        }
        return 1;
    }
    case FocusIn:
    case FocusOut: {
        int detail = eventPtr->xfocus.detail;
        // The other details report focus passing through this window or following the pointer, not
        // focus that this window itself gains or loses.
        if (detail != NotifyAncestor && detail != NotifyInferior && detail != NotifyNonlinear) {
            return 1;
        }
        // Both directions start without a timer. FocusIn sets a new one below, so two can never
        // run side by side.
        if (textPtr->insertBlinkHandler) {
            Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
            textPtr->insertBlinkHandler = nullptr;
        }
        // Without the focus and an inactive selection background, "sel"
        // no longer takes part: its -elide counts or stops counting.
        ZuTextTag *selPtr = textPtr->selTagPtr;
        // Asked once before the focus flag changes and once after; only the comparison shows
        // whether hidden text has to appear or go.
        bool selElidedBefore = selPtr && ZuTextTagElides(textPtr, selPtr);
        if (eventPtr->type == FocusIn) {
            // The cursor starts in its on phase, so the first wait is the on time. With an off
            // time of 0 no timer is set and the cursor just stays on.
            textPtr->flags |= GOT_FOCUS | INSERT_ON;
            if (textPtr->insertOffTime != 0) {
                textPtr->insertBlinkHandler =
                    Tcl_CreateTimerHandler(textPtr->insertOnTime, TextBlinkProc, textPtr);
            }
        } else {
            textPtr->flags &= ~(GOT_FOCUS | INSERT_ON);
        }
        if (selPtr && selElidedBefore != ZuTextTagElides(textPtr, selPtr)) {
            // Text hidden or shown by "sel" changes what was worked out before, hence the new
            // epoch as well as the redraw. If only the background differs with the focus, the
            // redraw in the next branch is enough.
            textPtr->sharedTextPtr->stateEpoch++;
            ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
        } else if (selPtr && textPtr->inactiveSelBorder != textPtr->selBorder) {
            ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
        }
        // The stretch from the insert mark to one index further is marked as changed, so that the
        // cursor is drawn there in its new state.
        ZuTextIndex index, index2;
        ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &index);
        ZuTextIndexForwChars(textPtr, &index, 1, &index2, COUNT_INDICES);
        ZuTextChanged(nullptr, textPtr, &index, &index2);
        if (textPtr->highlightWidth > 0) ZuTextRedrawRegion(textPtr, 0, 0, 0, 0);
        return 1;
    }
    }
    return 0;
}

// TextRelease --
//   DestroyNotify, while the window is there: the grid, the tag-binding
//   handler, and the peer's part of the content.
void TextRelease(void *recordPtr) {
    auto *textPtr = static_cast<ZuText *>(recordPtr);
    // The window must still exist for this and for removing the handler, which is why both come
    // before DestroyText and not at the freeing of the record.
    if (textPtr->setGrid) Zu_UnsetGrid(textPtr->core.zuwin);
    Zu_DeleteEventHandler(textPtr->core.zuwin, tagBindMask, ZuTextBindProc, textPtr);
    DestroyText(textPtr);
    // Releases the reference that TextApply took on the last border width passed to "sel".
    if (textPtr->appliedSelBorderWidthPtr) Tcl_DecrRefCount(textPtr->appliedSelBorderWidthPtr);
    textPtr->appliedSelBorderWidthPtr = nullptr;
}

void TextDisplay(void *recordPtr) {
    ZuTextRedrawRegion(static_cast<ZuText *>(recordPtr), 0, 0, 0, 0);
}

// A changed font can alter the height and wrapping of lines, so the full geometry mask is passed.
void TextWorldChangedProc(void *recordPtr) {
    TextWorldChangedMask(static_cast<ZuText *>(recordPtr), ZU_TEXT_LINE_GEOMETRY);
}

// ------------------------------------------------------------------
// The widget command.
// ------------------------------------------------------------------

int TextPeerCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const peerOptionStrings[] = {"create", "names", nullptr};
    enum { PEER_CREATE, PEER_NAMES };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[2], peerOptionStrings, "peer option", 0, &index) !=
        TCL_OK) {
        return TCL_ERROR;
    }
    if (index == PEER_CREATE) {
        if (objc < 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "pathName ?-option value ...?");
            return TCL_ERROR;
        }
        // ZuWidgetCreate has no argument for a parent, so the peer is left where TextPreCreate
        // picks it up.
        pendingParentPtr = textPtr;
        // Drops the widget name and "peer", so that the words look like an ordinary creation
        // command. From ".t peer create .t2 -undo 1" it passes "create .t2 -undo 1", with the new
        // path at objv[1], where TextPreCreate reads it.
        int code = ZuWidgetCreate(&textClass, interp, objc - 2, objv + 2);
        // TextPreCreate clears this as well, but a creation that fails before reaching it would
        // otherwise leave the parent set for the next text widget.
        pendingParentPtr = nullptr;
        return code;
    }
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_Obj *listPtr = Tcl_NewObj();
    for (ZuText *peer = textPtr->sharedTextPtr->peers; peer; peer = peer->next) {
        // The widget itself is left out, and so is a peer without a window, which has no path to
        // report. Since new peers join at the head, the names come newest first.
        if (peer == textPtr || peer->core.zuwin == nullptr) continue;
        Tcl_ListObjAppendElement(nullptr, listPtr,
                                 Tcl_NewStringObj(Zu_PathName(peer->core.zuwin), -1));
    }
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

// A subcommand run with the content held: a script it runs may destroy
// this peer or the last one, and the content must outlast the subcommand.
// (The base holds the peer record.)
template <int (*Proc)(ZuText *, Tcl_Interp *, int, Tcl_Obj *const[])>
int Sub(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *textPtr = static_cast<ZuText *>(recordPtr);
    // Kept in a local variable because the release after Proc must name the content that was held,
    // whatever Proc has done to the peer.
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    Tcl_Preserve(sharedTextPtr);
    int code = Proc(textPtr, interp, objc, objv);
    Tcl_Release(sharedTextPtr);
    return code;
}

// Every entry goes through Sub, which also turns the typed procedure into one that takes the plain
// record pointer. A new subcommand belongs here in the same form, before the null entry that ends
// the table, or it would run without the hold on the content.
const ZuWidgetCommand textCommands[] = {
    {"bbox", Sub<ZuTextBboxCmd>},
    {"compare", Sub<ZuTextCompareCmd>},
    {"count", Sub<ZuTextCountCmd>},
    {"debug", Sub<ZuTextDebugCmd>},
    {"delete", Sub<ZuTextDeleteCmd>},
    {"dlineinfo", Sub<ZuTextDLineInfoCmd>},
    {"dump", Sub<ZuTextDumpCmd>},
    {"edit", Sub<ZuTextEditCmd>},
    {"get", Sub<ZuTextGetCmd>},
    {"image", Sub<ZuTextImageCmd>},
    {"index", Sub<ZuTextIndexCmd>},
    {"insert", Sub<ZuTextInsertCmd>},
    {"mark", Sub<ZuTextMarkCmd>},
    {"peer", Sub<TextPeerCmd>},
    {"replace", Sub<ZuTextReplaceCmd>},
    {"scan", Sub<ZuTextScanCmd>},
    {"search", Sub<ZuTextSearchCmd>},
    {"see", Sub<ZuTextSeeCmd>},
    {"tag", Sub<ZuTextTagCmd>},
    {"window", Sub<ZuTextWindowCmd>},
    {"xview", Sub<ZuTextXviewCmd>},
    {"yview", Sub<ZuTextYviewCmd>},
    {nullptr, nullptr},
};

// TextApply --
//   After options were set: checks what can fail first, then brings the
//   content, the "sel" tag, the selection and the geometry in line. The
//   base restores the options and applies again when this fails.
int TextApply(void *recordPtr, int mask) {
    auto *textPtr = static_cast<ZuText *>(recordPtr);
    Tcl_Interp *interp = textPtr->core.interp;
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    // The first call after creation has no earlier state to compare with, so several steps below
    // depend on this.
    bool creating = (mask & ZU_WIDGET_CREATING) != 0;

    if (mask & ZU_TEXT_LINE_RANGE) {
        int s, e;
        PeerLineRange(textPtr, &s, &e);
        // With -startline 5 and -endline 3, s is 4 and e is 2, which is refused. Equal limits pass
        // and give an empty range.
        if (e < s) {
            return ZuError(interp, {"ZU", "TEXT", "INDEX_ORDER"},
                           "-startline must be less than or equal to -endline");
        }
    }
    // Parsed into a local first: if -tabs is malformed, the array in use stays as it is.
    ZuTextTabArray *tabArrayPtr = nullptr;
    if (textPtr->tabOptionPtr) {
        tabArrayPtr = ZuTextGetTabs(interp, textPtr, textPtr->tabOptionPtr);
        if (tabArrayPtr == nullptr) {
            Tcl_AddErrorInfo(interp, "\n    (while processing -tabs option)");
            return TCL_ERROR;
        }
    }

    if (creating) {
        // Created once, at creation only; a second call on each configure would serve no purpose,
        // as TextRelease removes it once.
        Zu_CreateEventHandler(textPtr->core.zuwin, tagBindMask, ZuTextBindProc, textPtr);
        ZuTextSelectionInit(textPtr);
        // A peer takes the content's undo settings unless it was given its
        // own: they belong to the content.
        if (!(textPtr->undoOptionsGiven & 1) && textPtr->next) textPtr->undo = sharedTextPtr->undo;
        if (!(textPtr->undoOptionsGiven & 2) && textPtr->next) {
            textPtr->maxUndo = sharedTextPtr->maxUndo;
        }
        if (!(textPtr->undoOptionsGiven & 4) && textPtr->next) {
            textPtr->autoSeparators = sharedTextPtr->autoSeparators;
        }
    }
    // The undo settings are the content's: every peer reports them.
    sharedTextPtr->undo = textPtr->undo;
    sharedTextPtr->maxUndo = textPtr->maxUndo;
    sharedTextPtr->autoSeparators = textPtr->autoSeparators;
    // Configuring -undo on one peer must also show in the others, whose own TextApply would
    // otherwise copy their old values back into the content later.
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        peer->undo = textPtr->undo;
        peer->maxUndo = textPtr->maxUndo;
        peer->autoSeparators = textPtr->autoSeparators;
    }
    // The depth belongs to the stack itself, so setting the option field alone would not limit it.
    ZuUndoSetDepth(sharedTextPtr->undoStack, textPtr->maxUndo);
    Zu_SetBackgroundFromBorder(textPtr->core.zuwin, textPtr->border);
    sharedTextPtr->stateEpoch++;
    if ((mask & ZU_TEXT_LINE_RANGE) && !creating) {
        LineRangeChanged(textPtr);
        // The selection event sent by LineRangeChanged may have destroyed the peer. The new tab
        // array is still owned by this function, so it is freed here, and the configure counts as
        // done.
        if (textPtr->flags & DESTROYED) {
            if (tabArrayPtr) ZuFree(tabArrayPtr);
            return TCL_OK;
        }
    } else if (mask & ZU_TEXT_LINE_RANGE) {
        // While creating, only the tree's counts for this peer are set; no selection event is sent
        // from a widget that is still being built.
        ZuBTreeClientRangeChanged(textPtr, textPtr->charHeight);
    }
    // Distances beyond what a window can show are held at that size, so
    // that sums of them stay exact.
    constexpr int maxPixels = 32767;
    // Spacings below 0 count as 0, so they cannot make a line shorter than its text. The border,
    // paddings and insert width below may go negative, but no further than -32767.
    textPtr->spacing1 = std::clamp(textPtr->spacing1, 0, maxPixels);
    textPtr->spacing2 = std::clamp(textPtr->spacing2, 0, maxPixels);
    textPtr->spacing3 = std::clamp(textPtr->spacing3, 0, maxPixels);
    textPtr->borderWidth = std::clamp(textPtr->borderWidth, -maxPixels, maxPixels);
    textPtr->highlightWidth = std::min(textPtr->highlightWidth, maxPixels);
    textPtr->padX = std::clamp(textPtr->padX, -maxPixels, maxPixels);
    textPtr->padY = std::clamp(textPtr->padY, -maxPixels, maxPixels);
    textPtr->insertWidth = std::clamp(textPtr->insertWidth, -maxPixels, maxPixels);
    textPtr->insertBorderWidth = std::clamp(textPtr->insertBorderWidth, -maxPixels, maxPixels);
    // The old array goes only now, after the last early return. From here on the record owns the
    // new one, and DestroyText frees it.
    if (textPtr->tabArrayPtr) ZuFree(textPtr->tabArrayPtr);
    textPtr->tabArrayPtr = tabArrayPtr;

    // Passing null while creating makes the default border width differ from the old one, so the
    // tag receives it once. Later calls compare with the object last applied.
    SyncSelTag(textPtr, creating ? nullptr : textPtr->appliedSelBorderWidthPtr);
    if (textPtr->appliedSelBorderWidthPtr) Tcl_DecrRefCount(textPtr->appliedSelBorderWidthPtr);
    textPtr->appliedSelBorderWidthPtr = textPtr->selBorderWidthPtr;
    // Holding a reference to the applied object keeps its address from being used again for a new
    // value, which the pointer comparison in SyncSelTag would take for no change.
    if (textPtr->appliedSelBorderWidthPtr) Tcl_IncrRefCount(textPtr->appliedSelBorderWidthPtr);
    // Claims the selection only when -exportselection goes from off to on. With the option
    // unchanged, a configure must not take the selection away from another owner.
    if (textPtr->exportSelection && !textPtr->appliedExportSelection && !creating) {
        ZuTextClaimSelection(textPtr);
    }
    textPtr->appliedExportSelection = textPtr->exportSelection;
    if (textPtr->flags & GOT_FOCUS) RestartBlink(textPtr);
    // A width or height of 0 or less becomes 1 before the size is computed, so at least one
    // character cell is requested.
    textPtr->width = std::max(1, textPtr->width);
    textPtr->height = std::max(1, textPtr->height);
    // The creating bit is meant for this function and is taken out, so the layout code sees only
    // text masks.
    TextWorldChangedMask(textPtr, mask & ~ZU_WIDGET_CREATING);
    return TCL_OK;
}

// Size changes and exposure are handled in TextEventProc, and what a peer holds is released in
// TextRelease while the window exists.
const ZuWidgetClass textClass = {
    .className = "Text",
    .recordSize = sizeof(ZuText),
    .optionSpecs = optionSpecs,
    .eventMask = 0,
    .commands = textCommands,
    .highlightOffset = 0,
    .preCreateProc = TextPreCreate,
    .applyProc = TextApply,
    .displayProc = TextDisplay,
    .worldChangedProc = TextWorldChangedProc,
    .resizedProc = nullptr,
    .eventProc = TextEventProc,
    .releaseProc = TextRelease,
    .freeProc = nullptr,
};

}  // namespace

// The class command. No parent is pending here, so TextPreCreate makes a fresh content for the
// widget.
int Zu_TextObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&textClass, interp, objc, objv);
}
