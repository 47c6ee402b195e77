// text.cc -- the text widget: the class command, peers and their shared
// content, options, events, the insertion cursor's blink, destruction, and
// the widget command's dispatch.
//
// Every peer (`text` or `peer create`) is a ZuText; the content they share
// is a ZuSharedText, freed with the last peer once nothing that runs holds
// it any more (a binding may destroy the last peer in the middle of an
// edit).

#include "text/zuTextInt.h"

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
        if (Tcl_GetIntFromObj(interp, valuePtr, &line) != TCL_OK) return TCL_ERROR;
        linePtr = ZuBTreeFindLine(textPtr->sharedTextPtr->tree, nullptr, line - 1);
    } else {
        *valuePtrPtr = nullptr;
    }
    memcpy(saveInternalPtr, linePtrPtr, sizeof(ZuTextLine *));
    *linePtrPtr = linePtr;
    return TCL_OK;
}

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

const Zu_ObjCustomOption lineOption = {"line",  SetLineOption, GetLineOption, RestoreLineOption,
                                       nullptr, nullptr};

const char *const insertUnfocussedStrings[] = {"hollow", "none", "solid", nullptr};
const char *const stateStrings[] = {"disabled", "normal", nullptr};
const char *const tabStyleStrings[] = {"tabular", "wordprocessor", nullptr};
const char *const wrapStrings[] = {"char", "none", "word", nullptr};

#define OFF(field) static_cast<int>(offsetof(ZuText, field))
#define GEOM ZU_TEXT_LINE_GEOMETRY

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

const unsigned long textEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask;
const unsigned long tagBindMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                  ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                  PointerMotionMask | ZU_VIRTUAL_EVENT_MASK;

void TextWorldChanged(ClientData instanceData);
void TextEventProc(ClientData clientData, XEvent *eventPtr);
void TextCmdDeletedProc(ClientData clientData);
int TextWidgetObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
void TextBlinkProc(ClientData clientData);

const Zu_ClassProcs textClass = {sizeof(Zu_ClassProcs), TextWorldChanged, nullptr, nullptr};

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
    auto *sharedTextPtr = reinterpret_cast<ZuSharedText *>(memPtr);
    ZuBTreeDestroy(sharedTextPtr->tree);
    Tcl_HashSearch search;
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

// CreateWidget --
//   Makes a peer: with sharedTextPtr NULL for a new content (the `text`
//   command), else a peer of parentPtr sharing its content and line range.
int CreateWidget(ZuSharedText *sharedTextPtr, ZuText *parentPtr, Tcl_Interp *interp, int objc,
                 Tcl_Obj *const objv[]) {
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "pathName ?-option value ...?");
        return TCL_ERROR;
    }
    const char *pathName = Tcl_GetString(objv[1]);
    Zu_Window zuwin =
        parentPtr ? Zu_CreateWindowFromPath(interp, parentPtr->core.zuwin, pathName, nullptr)
                  : ZuWidgetCreateWindow(interp, pathName, nullptr, nullptr);
    if (zuwin == nullptr) return TCL_ERROR;

    auto *textPtr = ZuAlloc<ZuText>();
    memset(static_cast<void *>(textPtr), 0, sizeof(*textPtr));
    if (sharedTextPtr == nullptr) sharedTextPtr = NewSharedText(interp);
    textPtr->sharedTextPtr = sharedTextPtr;
    textPtr->next = sharedTextPtr->peers;
    sharedTextPtr->peers = textPtr;
    sharedTextPtr->refCount++;
    textPtr->refCount = 1;
    if (parentPtr) {
        textPtr->start = parentPtr->start;
        textPtr->end = parentPtr->end;
    }
    ZuWidgetInit(&textPtr->core, interp, zuwin, Zu_CreateOptionTable(interp, optionSpecs),
                 TextWidgetObjCmd, TextCmdDeletedProc, &textClass, textEventMask, TextEventProc);
    Zu_CreateEventHandler(zuwin, tagBindMask, ZuTextBindProc, textPtr);
    ZuBTreeAddClient(sharedTextPtr->tree, textPtr, textPtr->charHeight);

    textPtr->state = ZU_TEXT_STATE_NORMAL;
    textPtr->relief = ZU_RELIEF_FLAT;
    textPtr->charWidth = 1;
    textPtr->charHeight = 10;
    textPtr->wrapMode = TEXT_WRAPMODE_CHAR;
    textPtr->prevWidth = Zu_Width(zuwin);
    textPtr->prevHeight = Zu_Height(zuwin);
    ZuTextCreateDInfo(textPtr);
    ZuTextIndex index;
    ZuTextMakeByteIndex(sharedTextPtr->tree, textPtr, 0, 0, &index);
    ZuTextSetYView(textPtr, &index, 0);
    textPtr->exportSelection = 1;
    textPtr->pickEvent.type = LeaveNotify;
    textPtr->undo = sharedTextPtr->undo;
    textPtr->maxUndo = sharedTextPtr->maxUndo;
    textPtr->autoSeparators = sharedTextPtr->autoSeparators;

    ZuTextTag *selPtr = ZuTextCreateTag(textPtr, "sel", nullptr);
    selPtr->reliefString = static_cast<char *>(Tcl_Alloc(7));
    strcpy(selPtr->reliefString, "raised");
    selPtr->relief = ZU_RELIEF_RAISED;
    ZuTextSetMark(textPtr, "current", &index);
    ZuTextSetMark(textPtr, "insert", &index);

    Zu_SetClass(zuwin, "Text");
    ZuTextSelectionInit(textPtr);

    int code = Zu_InitOptions(interp, textPtr, textPtr->core.optionTable, zuwin);
    if (code == TCL_OK && parentPtr) {
        // Undo settings belong to the content: a new peer starts with them
        // rather than with the option defaults.
        textPtr->undo = sharedTextPtr->undo;
        textPtr->maxUndo = sharedTextPtr->maxUndo;
        textPtr->autoSeparators = sharedTextPtr->autoSeparators;
    }
    if (code != TCL_OK || ZuTextConfigure(interp, textPtr, objc - 2, objv + 2) != TCL_OK) {
        Zu_DestroyWindow(zuwin);
        return TCL_ERROR;
    }
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Zu_PathName(zuwin), -1));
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
    ZuBTreeClientRangeChanged(textPtr, textPtr->charHeight);
    int s, e;
    PeerLineRange(textPtr, &s, &e);
    ZuTextIndex first, last;
    ZuTextMakeByteIndex(tree, textPtr, 0, 0, &first);
    ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, &last);

    int top = ZuBTreeLinesTo(nullptr, textPtr->topIndex.linePtr);
    if (top < s || top > e) ZuTextSetYView(textPtr, &first, 0);

    // A selection reaching outside the range is no longer all there.
    if (ZuTextTag *selPtr = textPtr->selTagPtr; selPtr && selPtr->toggleCount > 0) {
        ZuTextIndex treeFirst, treeLast;
        ZuTextMakeByteIndex(tree, nullptr, 0, 0, &treeFirst);
        ZuTextMakeByteIndex(tree, nullptr, ZuBTreeNumLines(tree, nullptr), 0, &treeLast);
        ZuTextSearch search;
        ZuBTreeStartSearch(&treeFirst, &treeLast, selPtr, &search);
        bool outside = ZuBTreeCharTagged(&treeFirst, selPtr) && s > 0;
        ZuTextIndex lastToggle = treeFirst;
        while (ZuBTreeNextTag(&search)) {
            if (ZuTextIndexCmp(&search.curIndex, &first) < 0) outside = true;
            lastToggle = search.curIndex;
        }
        if (ZuTextIndexCmp(&lastToggle, &last) > 0) outside = true;
        if (outside) {
            ZuTextSelectionEvent(textPtr);
            textPtr->abortSelections = 1;
            if (textPtr->flags & DESTROYED) return;
        }
    }
    sharedTextPtr->stateEpoch++;

    // The peer's own marks move into the range.
    for (const char *name : {"insert", "current"}) {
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
    Tcl_Obj *empty = Tcl_NewObj();
    Tcl_IncrRefCount(empty);
    std::vector<Tcl_Obj *> words;
    auto add = [&words](const char *name, Tcl_Obj *value) {
        words.push_back(Tcl_NewStringObj(name, -1));
        words.push_back(value);
    };
    add("-background", textPtr->selBorderObj ? textPtr->selBorderObj : empty);
    add("-foreground", textPtr->selFgColorObj ? textPtr->selFgColorObj : empty);
    if (textPtr->selBorderWidthPtr != oldSelBorderWidthPtr) {
        add("-borderwidth", textPtr->selBorderWidthPtr ? textPtr->selBorderWidthPtr : empty);
    }
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    Zu_SetOptions(nullptr, selPtr, selPtr->optionTable, static_cast<int>(words.size()),
                  words.data(), textPtr->core.zuwin, nullptr, nullptr);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    Tcl_DecrRefCount(empty);
    if (selPtr->borderWidth < 0) selPtr->borderWidth = 0;
    ZuTextTagSetDisplayFlags(selPtr);
    ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
}

void RestartBlink(ZuText *textPtr) {
    if (textPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
        textPtr->insertBlinkHandler = nullptr;
    }
    TextBlinkProc(textPtr);
}

void TextWorldChangedMask(ZuText *textPtr, int mask) {
    Zu_Window zuwin = textPtr->core.zuwin;
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(textPtr->zufont, &fm);
    textPtr->charWidth = std::max(1, Zu_TextWidth(textPtr->zufont, "0", 1));
    textPtr->charHeight = std::max(1, fm.linespace);
    int b = textPtr->borderWidth + textPtr->highlightWidth;
    Zu_GeometryRequest(
        zuwin, 2 * b + 2 * textPtr->padX + textPtr->width * textPtr->charWidth,
        2 * b + 2 * textPtr->padY +
            textPtr->height * (textPtr->charHeight + textPtr->spacing1 + textPtr->spacing3));
    Zu_SetInternalBorderEx(zuwin, b + textPtr->padX, b + textPtr->padX, b + textPtr->padY,
                           b + textPtr->padY);
    if (textPtr->setGrid) {
        Zu_SetGrid(zuwin, textPtr->width, textPtr->height, textPtr->charWidth, textPtr->charHeight);
    } else {
        Zu_UnsetGrid(zuwin);
    }
    ZuTextRelayoutWindow(textPtr, mask);
}

void TextWorldChanged(ClientData instanceData) {
    TextWorldChangedMask(static_cast<ZuText *>(instanceData), ZU_TEXT_LINE_GEOMETRY);
}

// TextBlinkProc --
//   Turns the insertion cursor on and off while the widget has the focus.
void TextBlinkProc(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    textPtr->insertBlinkHandler = nullptr;
    bool focus = (textPtr->flags & GOT_FOCUS) != 0;
    if (focus && textPtr->state == ZU_TEXT_STATE_NORMAL && textPtr->insertOffTime != 0) {
        textPtr->flags ^= INSERT_ON;
        int time = (textPtr->flags & INSERT_ON) ? textPtr->insertOnTime : textPtr->insertOffTime;
        textPtr->insertBlinkHandler = Tcl_CreateTimerHandler(time, TextBlinkProc, textPtr);
    } else if (!focus && textPtr->insertUnfocussed != ZU_TEXT_INSERT_NOFOCUS_NONE) {
        textPtr->flags |= INSERT_ON;
    } else if (!(textPtr->flags & INSERT_ON) && textPtr->insertOffTime == 0) {
        textPtr->flags |= INSERT_ON;
    } else {
        return;
    }
    // The character at the insertion cursor is drawn again.
    if (textPtr->insertMarkPtr) {
        ZuTextIndex index, index2;
        ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &index);
        ZuTextIndexForwChars(textPtr, &index, 1, &index2, COUNT_INDICES);
        ZuTextChanged(nullptr, textPtr, &index, &index2);
    }
}

// DestroyText --
//   The peer's window is going: its display, marks and "sel" go, and with
//   the last peer the content (once nothing that runs holds it).
void DestroyText(ZuText *textPtr) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    textPtr->flags |= DESTROYED;
    ZuTextFreeDInfo(textPtr);
    if (textPtr->insertBlinkHandler) {
        Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
        textPtr->insertBlinkHandler = nullptr;
    }
    ZuTextSelectionRelease(textPtr);

    if (textPtr->selTagPtr) ZuTextDeleteTag(textPtr, textPtr->selTagPtr);
    for (ZuTextSegment **markPtrPtr : {&textPtr->insertMarkPtr, &textPtr->currentMarkPtr}) {
        if (*markPtrPtr == nullptr) continue;
        ZuBTreeUnlinkSegment(*markPtrPtr, (*markPtrPtr)->body.mark.linePtr);
        ZuTextFreeMark(*markPtrPtr);
        *markPtrPtr = nullptr;
    }
    for (ZuText **pp = &sharedTextPtr->peers; *pp; pp = &(*pp)->next) {
        if (*pp == textPtr) {
            *pp = textPtr->next;
            break;
        }
    }
    // Shared marks this peer made now belong to another.
    Tcl_HashSearch search;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->markTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        auto *markPtr = static_cast<ZuTextSegment *>(Tcl_GetHashValue(hPtr));
        if (markPtr->body.mark.textPtr == textPtr) {
            markPtr->body.mark.textPtr = sharedTextPtr->peers;
        }
    }

    if (--sharedTextPtr->refCount == 0) {
        // The tags' options hold resources of this window's display:
        // release them while it is there.
        for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
             hPtr = Tcl_NextHashEntry(&search)) {
            auto *tagPtr = static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr));
            Zu_FreeConfigOptions(tagPtr, tagPtr->optionTable, textPtr->core.zuwin);
            if (tagPtr->tabArrayPtr) ZuFree(tagPtr->tabArrayPtr);
            tagPtr->tabArrayPtr = nullptr;
        }
        Tcl_EventuallyFree(sharedTextPtr, FreeSharedText);
    } else {
        ZuBTreeRemoveClient(sharedTextPtr->tree, textPtr);
    }
    if (textPtr->tabArrayPtr) ZuFree(textPtr->tabArrayPtr);
    textPtr->tabArrayPtr = nullptr;
    if (textPtr->curTagArrayPtr) ZuFree(textPtr->curTagArrayPtr);
    textPtr->curTagArrayPtr = nullptr;
    textPtr->numCurTags = 0;
}

void TextEventProc(ClientData clientData, XEvent *eventPtr) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    switch (eventPtr->type) {
    case Expose:
        ZuTextRedrawRegion(textPtr, eventPtr->xexpose.x, eventPtr->xexpose.y,
                           eventPtr->xexpose.width, eventPtr->xexpose.height);
        break;
    case ConfigureNotify: {
        Zu_Window zuwin = textPtr->core.zuwin;
        if (textPtr->prevWidth != Zu_Width(zuwin) || textPtr->prevHeight != Zu_Height(zuwin)) {
            int mask = textPtr->prevWidth != Zu_Width(zuwin) ? ZU_TEXT_LINE_GEOMETRY : 0;
            ZuTextRelayoutWindow(textPtr, mask);
            textPtr->prevWidth = Zu_Width(zuwin);
            textPtr->prevHeight = Zu_Height(zuwin);
        }
        break;
    }
    case FocusIn:
    case FocusOut: {
        int detail = eventPtr->xfocus.detail;
        if (detail != NotifyAncestor && detail != NotifyInferior && detail != NotifyNonlinear) {
            break;
        }
        if (textPtr->insertBlinkHandler) {
            Tcl_DeleteTimerHandler(textPtr->insertBlinkHandler);
            textPtr->insertBlinkHandler = nullptr;
        }
        // Without the focus and an inactive selection background, "sel"
        // no longer takes part: its -elide counts or stops counting.
        ZuTextTag *selPtr = textPtr->selTagPtr;
        bool selElidedBefore = selPtr && ZuTextTagElides(textPtr, selPtr);
        if (eventPtr->type == FocusIn) {
            textPtr->flags |= GOT_FOCUS | INSERT_ON;
            if (textPtr->insertOffTime != 0) {
                textPtr->insertBlinkHandler =
                    Tcl_CreateTimerHandler(textPtr->insertOnTime, TextBlinkProc, textPtr);
            }
        } else {
            textPtr->flags &= ~(GOT_FOCUS | INSERT_ON);
        }
        if (selPtr && selElidedBefore != ZuTextTagElides(textPtr, selPtr)) {
            textPtr->sharedTextPtr->stateEpoch++;
            ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
        } else if (selPtr && textPtr->inactiveSelBorder != textPtr->selBorder) {
            ZuTextRedrawTag(nullptr, textPtr, nullptr, nullptr, selPtr, 1);
        }
        ZuTextIndex index, index2;
        ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &index);
        ZuTextIndexForwChars(textPtr, &index, 1, &index2, COUNT_INDICES);
        ZuTextChanged(nullptr, textPtr, &index, &index2);
        if (textPtr->highlightWidth > 0) ZuTextRedrawRegion(textPtr, 0, 0, 0, 0);
        break;
    }
    case DestroyNotify: {
        if (textPtr->core.zuwin == nullptr) break;
        if (textPtr->setGrid) Zu_UnsetGrid(textPtr->core.zuwin);
        // "sel" owns its colours: the widget's copies go with the options.
        if (!(textPtr->flags & OPTIONS_FREED)) {
            Zu_FreeConfigOptions(textPtr, textPtr->core.optionTable, textPtr->core.zuwin);
            textPtr->flags |= OPTIONS_FREED;
        }
        DestroyText(textPtr);
        Zu_DeleteEventHandler(textPtr->core.zuwin, tagBindMask, ZuTextBindProc, textPtr);
        Zu_DeleteEventHandler(textPtr->core.zuwin, textEventMask, TextEventProc, textPtr);
        textPtr->core.zuwin = nullptr;
        if (textPtr->core.widgetCmd) {
            Tcl_Command cmd = textPtr->core.widgetCmd;
            textPtr->core.widgetCmd = nullptr;
            Tcl_DeleteCommandFromToken(textPtr->core.interp, cmd);
        }
        ZuTextDecrRefCount(textPtr);
        break;
    }
    }
}

void TextCmdDeletedProc(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    textPtr->core.widgetCmd = nullptr;
    if (!(textPtr->flags & DESTROYED) && textPtr->core.zuwin) {
        if (textPtr->setGrid) Zu_UnsetGrid(textPtr->core.zuwin);
        Zu_DestroyWindow(textPtr->core.zuwin);
    }
}

// ------------------------------------------------------------------
// The widget command.
// ------------------------------------------------------------------

int NoDisplay(Tcl_Interp *interp, Tcl_Obj *const objv[]) {
    return ZuError(interp, {"ZU", "TEXT", "NO_DISPLAY"},
                   "\"%s\" needs the text display, which is not available", Tcl_GetString(objv[1]));
}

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
        return CreateWidget(textPtr->sharedTextPtr, textPtr, interp, objc - 2, objv + 2);
    }
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_Obj *listPtr = Tcl_NewObj();
    for (ZuText *peer = textPtr->sharedTextPtr->peers; peer; peer = peer->next) {
        if (peer == textPtr || peer->core.zuwin == nullptr) continue;
        Tcl_ListObjAppendElement(nullptr, listPtr,
                                 Tcl_NewStringObj(Zu_PathName(peer->core.zuwin), -1));
    }
    Tcl_SetObjResult(interp, listPtr);
    return TCL_OK;
}

int TextWidgetObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {
        "bbox",   "cget", "compare", "configure", "count",  "debug", "delete", "dlineinfo", "dump",
        "edit",   "get",  "image",   "index",     "insert", "mark",  "peer",   "replace",   "scan",
        "search", "see",  "tag",     "window",    "xview",  "yview", nullptr};
    enum {
        TEXT_BBOX,
        TEXT_CGET,
        TEXT_COMPARE,
        TEXT_CONFIGURE,
        TEXT_COUNT,
        TEXT_DEBUG,
        TEXT_DELETE,
        TEXT_DLINEINFO,
        TEXT_DUMP,
        TEXT_EDIT,
        TEXT_GET,
        TEXT_IMAGE,
        TEXT_INDEX,
        TEXT_INSERT,
        TEXT_MARK,
        TEXT_PEER,
        TEXT_REPLACE,
        TEXT_SCAN,
        TEXT_SEARCH,
        TEXT_SEE,
        TEXT_TAG,
        TEXT_WINDOW,
        TEXT_XVIEW,
        TEXT_YVIEW
    };
    auto *textPtr = static_cast<ZuText *>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], optionStrings, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // A script the subcommand runs may destroy this peer or the last one:
    // the peer record and the content stay until the subcommand is done.
    textPtr->refCount++;
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    Tcl_Preserve(sharedTextPtr);
    int result = TCL_OK;
    switch (index) {
    case TEXT_BBOX:
    case TEXT_DLINEINFO:
    case TEXT_IMAGE:
    case TEXT_SCAN:
    case TEXT_SEE:
    case TEXT_WINDOW:
    case TEXT_XVIEW:
    case TEXT_YVIEW: result = NoDisplay(interp, objv); break;
    case TEXT_CGET: result = ZuWidgetCget(&textPtr->core, textPtr, objc, objv); break;
    case TEXT_CONFIGURE:
        if (objc <= 3) {
            result = ZuWidgetConfigureInfo(&textPtr->core, textPtr, objc == 3 ? objv[2] : nullptr);
        } else {
            result = ZuTextConfigure(interp, textPtr, objc - 2, objv + 2);
        }
        break;
    case TEXT_COMPARE: result = ZuTextCompareCmd(textPtr, interp, objc, objv); break;
    case TEXT_COUNT: result = ZuTextCountCmd(textPtr, interp, objc, objv); break;
    case TEXT_DEBUG: result = ZuTextDebugCmd(textPtr, interp, objc, objv); break;
    case TEXT_DELETE: result = ZuTextDeleteCmd(textPtr, interp, objc, objv); break;
    case TEXT_DUMP: result = ZuTextDumpCmd(textPtr, interp, objc, objv); break;
    case TEXT_EDIT: result = ZuTextEditCmd(textPtr, interp, objc, objv); break;
    case TEXT_GET: result = ZuTextGetCmd(textPtr, interp, objc, objv); break;
    case TEXT_INDEX: result = ZuTextIndexCmd(textPtr, interp, objc, objv); break;
    case TEXT_INSERT: result = ZuTextInsertCmd(textPtr, interp, objc, objv); break;
    case TEXT_MARK: result = ZuTextMarkCmd(textPtr, interp, objc, objv); break;
    case TEXT_PEER: result = TextPeerCmd(textPtr, interp, objc, objv); break;
    case TEXT_REPLACE: result = ZuTextReplaceCmd(textPtr, interp, objc, objv); break;
    case TEXT_SEARCH: result = ZuTextSearchCmd(textPtr, interp, objc, objv); break;
    case TEXT_TAG: result = ZuTextTagCmd(textPtr, interp, objc, objv); break;
    }
    Tcl_Release(sharedTextPtr);
    ZuTextDecrRefCount(textPtr);
    return result;
}

}  // namespace

int ZuTextConfigure(Tcl_Interp *interp, ZuText *textPtr, int objc, Tcl_Obj *const objv[]) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    int oldExport = textPtr->exportSelection;
    Tcl_Obj *oldSelBorderWidthPtr = textPtr->selBorderWidthPtr;
    if (oldSelBorderWidthPtr) Tcl_IncrRefCount(oldSelBorderWidthPtr);
    struct Release {
        Tcl_Obj *p;
        ~Release() {
            if (p) Tcl_DecrRefCount(p);
        }
    } release{oldSelBorderWidthPtr};

    ZuSavedOptionsGuard saved;
    int mask = 0;
    if (Zu_SetOptions(interp, textPtr, textPtr->core.optionTable, objc, objv, textPtr->core.zuwin,
                      saved.get(), &mask) != TCL_OK) {
        return TCL_ERROR;
    }
    // Everything that can fail is checked before anything is applied.
    if (mask & ZU_TEXT_LINE_RANGE) {
        int s, e;
        PeerLineRange(textPtr, &s, &e);
        if (e < s) {
            return ZuError(interp, {"ZU", "TEXT", "INDEX_ORDER"},
                           "-startline must be less than or equal to -endline");
        }
    }
    ZuTextTabArray *tabArrayPtr = nullptr;
    if (textPtr->tabOptionPtr) {
        tabArrayPtr = ZuTextGetTabs(interp, textPtr, textPtr->tabOptionPtr);
        if (tabArrayPtr == nullptr) {
            Tcl_AddErrorInfo(interp, "\n    (while processing -tabs option)");
            return TCL_ERROR;
        }
    }
    saved.Commit();

    // The undo settings are the content's: every peer reports them.
    sharedTextPtr->undo = textPtr->undo;
    sharedTextPtr->maxUndo = textPtr->maxUndo;
    sharedTextPtr->autoSeparators = textPtr->autoSeparators;
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        peer->undo = textPtr->undo;
        peer->maxUndo = textPtr->maxUndo;
        peer->autoSeparators = textPtr->autoSeparators;
    }
    ZuUndoSetDepth(sharedTextPtr->undoStack, textPtr->maxUndo);
    Zu_SetBackgroundFromBorder(textPtr->core.zuwin, textPtr->border);
    sharedTextPtr->stateEpoch++;
    if (mask & ZU_TEXT_LINE_RANGE) {
        LineRangeChanged(textPtr);
        if (textPtr->flags & DESTROYED) {
            if (tabArrayPtr) ZuFree(tabArrayPtr);
            return TCL_OK;
        }
    }
    textPtr->spacing1 = std::max(0, textPtr->spacing1);
    textPtr->spacing2 = std::max(0, textPtr->spacing2);
    textPtr->spacing3 = std::max(0, textPtr->spacing3);
    if (textPtr->tabArrayPtr) ZuFree(textPtr->tabArrayPtr);
    textPtr->tabArrayPtr = tabArrayPtr;

    SyncSelTag(textPtr, oldSelBorderWidthPtr);
    if (textPtr->exportSelection && !oldExport) ZuTextClaimSelection(textPtr);
    if (textPtr->flags & GOT_FOCUS) RestartBlink(textPtr);
    textPtr->width = std::max(1, textPtr->width);
    textPtr->height = std::max(1, textPtr->height);
    TextWorldChangedMask(textPtr, mask);
    return TCL_OK;
}

void ZuTextDecrRefCount(ZuText *textPtr) {
    if (--textPtr->refCount == 0) ZuFree(textPtr);
}

int Zu_TextObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return CreateWidget(nullptr, nullptr, interp, objc, objv);
}
