// textSelection.cc -- the "sel" tag as the PRIMARY selection: claiming it,
// answering requests with the selected characters, losing it, and keeping
// the widget's selection options and the "sel" tag's in step.

#include "text/zuTextInt.h"

namespace {

bool HasSelection(ZuText *textPtr) {
    ZuTextTag *selPtr = textPtr->selTagPtr;
    return selPtr && selPtr->toggleCount > 0;
}

// TextFetchSelection --
//   Hands out the selected characters from byte offset on: the "sel"
//   ranges in order, embedded items and elided text left out.
int TextFetchSelection(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    if (!textPtr->exportSelection || (textPtr->flags & DESTROYED) ||
        textPtr->selTagPtr == nullptr) {
        return -1;
    }
    ZuTextBTree tree = textPtr->sharedTextPtr->tree;
    ZuTextIndex eof;
    ZuTextMakeByteIndex(tree, textPtr, ZuBTreeNumLines(tree, textPtr), 0, &eof);
    if (offset == 0) {
        ZuTextMakeByteIndex(tree, textPtr, 0, 0, &textPtr->selIndex);
        textPtr->abortSelections = 0;
    } else if (textPtr->abortSelections) {
        return 0;
    }
    ZuTextTag *selPtr = textPtr->selTagPtr;
    int count = 0;
    bool anyRange = false;
    while (count < maxBytes) {
        ZuTextSearch search;
        if (!ZuBTreeCharTagged(&textPtr->selIndex, selPtr)) {
            ZuBTreeStartSearch(&textPtr->selIndex, &eof, selPtr, &search);
            if (!ZuBTreeNextTag(&search)) break;
            textPtr->selIndex = search.curIndex;
            if (ZuTextIndexCmp(&textPtr->selIndex, &eof) >= 0) break;
        }
        anyRange = true;
        // The end of this range; one that runs past what the peer shows
        // ends there.
        ZuBTreeStartSearch(&textPtr->selIndex, &eof, selPtr, &search);
        ZuTextIndex end = ZuBTreeNextTag(&search) ? search.curIndex : eof;

        std::string chars;
        ZuTextGetText(textPtr, &textPtr->selIndex, &end, true, &chars);
        // Whole characters only: a transfer may stop between two pieces.
        size_t room = static_cast<size_t>(maxBytes - count);
        if (chars.size() <= room) {
            memcpy(buffer + count, chars.data(), chars.size());
            count += static_cast<int>(chars.size());
            textPtr->selIndex = end;
            if (ZuTextIndexCmp(&end, &eof) >= 0) break;
            continue;
        }
        // Fill up to the last whole character that fits, remembering where
        // the next piece starts.
        size_t n = room;
        while (n > 0 && (static_cast<unsigned char>(chars[n]) & 0xC0) == 0x80) n--;
        memcpy(buffer + count, chars.data(), n);
        count += static_cast<int>(n);
        int numChars = Tcl_NumUtfChars(chars.data(), static_cast<int>(n));
        ZuTextIndex next;
        ZuTextIndexForwChars(textPtr, &textPtr->selIndex, numChars, &next, COUNT_DISPLAY_CHARS);
        textPtr->selIndex = next;
        break;
    }
    if (count < maxBytes) buffer[count] = 0;
    if (offset == 0 && !anyRange) return -1;
    return count;
}

}  // namespace

void ZuTextSelectionInit(ZuText *textPtr) {
    Zu_CreateSelHandler(textPtr->core.zuwin, XA_PRIMARY, XA_STRING, TextFetchSelection, textPtr,
                        XA_STRING);
}

void ZuTextSelectionRelease(ZuText *textPtr) { textPtr->flags &= ~GOT_SELECTION; }

void ZuTextClaimSelection(ZuText *textPtr) {
    if (!textPtr->exportSelection || (textPtr->flags & GOT_SELECTION) || !HasSelection(textPtr)) {
        return;
    }
    Zu_OwnSelection(textPtr->core.zuwin, XA_PRIMARY, ZuTextLostSelection, textPtr);
    textPtr->flags |= GOT_SELECTION;
}

void ZuTextSelectionChanged(ZuText *textPtr, int add) {
    ZuTextSelectionEvent(textPtr);
    if (textPtr->flags & DESTROYED) return;
    if (add) ZuTextClaimSelection(textPtr);
}

void ZuTextLostSelection(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    if (textPtr->flags & DESTROYED) return;
    ZuTextPreserve(textPtr);
    if (ZupAlwaysShowSelection(textPtr->core.zuwin) && textPtr->exportSelection &&
        textPtr->selTagPtr) {
        ZuTextBTree tree = textPtr->sharedTextPtr->tree;
        ZuTextIndex first, last;
        ZuTextMakeByteIndex(tree, nullptr, 0, 0, &first);
        ZuTextMakeByteIndex(tree, nullptr, ZuBTreeNumLines(tree, nullptr), 0, &last);
        ZuTextRedrawTag(nullptr, textPtr, &first, &last, textPtr->selTagPtr, 1);
        ZuBTreeTag(&first, &last, textPtr->selTagPtr, 0);
    }
    textPtr->flags &= ~GOT_SELECTION;
    ZuTextSelectionEvent(textPtr);
    ZuTextDecrRefCount(textPtr);
}

void ZuTextSelTagConfigured(ZuText *textPtr) {
    // The widget's selection options follow the tag where they can take its
    // values (an empty -background leaves -selectbackground as it is).
    ZuTextTag *selPtr = textPtr->selTagPtr;
    struct {
        const char *tagOption, *widgetOption;
    } pairs[] = {{"-background", "-selectbackground"},
                 {"-borderwidth", "-selectborderwidth"},
                 {"-foreground", "-selectforeground"}};
    for (auto &p : pairs) {
        Tcl_Obj *nameObj = Tcl_NewStringObj(p.tagOption, -1);
        Tcl_IncrRefCount(nameObj);
        Tcl_Obj *valueObj =
            Zu_GetOptionValue(nullptr, selPtr, selPtr->optionTable, nameObj, textPtr->core.zuwin);
        Tcl_DecrRefCount(nameObj);
        if (valueObj == nullptr) continue;
        Tcl_Obj *words[2] = {Tcl_NewStringObj(p.widgetOption, -1), valueObj};
        Tcl_IncrRefCount(words[0]);
        Tcl_IncrRefCount(words[1]);
        Zu_SetOptions(nullptr, textPtr, textPtr->core.optionTable, 2, words, textPtr->core.zuwin,
                      nullptr, nullptr);
        Tcl_DecrRefCount(words[0]);
        Tcl_DecrRefCount(words[1]);
    }
}
