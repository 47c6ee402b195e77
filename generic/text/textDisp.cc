// textDisp.cc -- the text widget's display, in its minimal form: the
// window shows its background, 3-D border and focus highlight, and the
// entry points the content modules call exist with their final signatures.
// Layout, line metrics, drawing the text and scrolling replace this file's
// bodies; the callers do not change.

#include "text/zuTextInt.h"

// Per-peer display information.
struct TextDInfo {
    int flags;
};

namespace {

enum : int { DINFO_OUT_OF_DATE = 1, REDRAW_PENDING = 2, REDRAW_BORDERS = 4, REPICK_NEEDED = 8 };

// DisplayText --
//   The idle redisplay: fills the window with the background and draws
//   the border and the focus highlight.
void DisplayText(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    dInfoPtr->flags &= ~(REDRAW_PENDING | DINFO_OUT_OF_DATE | REDRAW_BORDERS);
    Zu_Window zuwin = textPtr->core.zuwin;
    if (zuwin == nullptr || (textPtr->flags & DESTROYED) || !Zu_IsMapped(zuwin)) return;
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    if (width <= 0 || height <= 0 || textPtr->border == nullptr) return;
    Window d = Zu_WindowId(zuwin);
    int hw = std::max(0, textPtr->highlightWidth);
    Zu_Fill3DRectangle(zuwin, d, textPtr->border, hw, hw, width - 2 * hw, height - 2 * hw,
                       textPtr->borderWidth, textPtr->relief);
    if (hw > 0) {
        XColor *color = (textPtr->flags & GOT_FOCUS) ? textPtr->highlightColorPtr
                                                     : textPtr->highlightBgColorPtr;
        if (color) Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, d), hw, d);
    }
}

void Schedule(ZuText *textPtr, int bits) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr || (textPtr->flags & DESTROYED)) return;
    dInfoPtr->flags |= bits;
    if (!(dInfoPtr->flags & REDRAW_PENDING)) {
        dInfoPtr->flags |= REDRAW_PENDING;
        Tcl_DoWhenIdle(DisplayText, textPtr);
    }
}

// Runs f for one peer, or for every peer of a shared text.
template <class F>
void ForPeers(ZuSharedText *sharedTextPtr, ZuText *textPtr, F f) {
    if (sharedTextPtr == nullptr) {
        if (textPtr) f(textPtr);
        return;
    }
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) f(peer);
}

}  // namespace

void ZuTextCreateDInfo(ZuText *textPtr) {
    auto *dInfoPtr = ZuAlloc<TextDInfo>();
    dInfoPtr->flags = DINFO_OUT_OF_DATE;
    textPtr->dInfoPtr = dInfoPtr;
}

void ZuTextFreeDInfo(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    if (dInfoPtr->flags & REDRAW_PENDING) Tcl_CancelIdleCall(DisplayText, textPtr);
    ZuFree(dInfoPtr);
    textPtr->dInfoPtr = nullptr;
}

void ZuTextChanged(ZuSharedText *sharedTextPtr, ZuText *textPtr, const ZuTextIndex *index1Ptr,
                   const ZuTextIndex *index2Ptr) {
    ForPeers(sharedTextPtr, textPtr,
             [](ZuText *peer) { Schedule(peer, DINFO_OUT_OF_DATE | REPICK_NEEDED); });
}

void ZuTextRedrawTag(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextIndex *index1Ptr,
                     ZuTextIndex *index2Ptr, ZuTextTag *tagPtr, int withTag) {
    ForPeers(sharedTextPtr, textPtr,
             [](ZuText *peer) { Schedule(peer, DINFO_OUT_OF_DATE | REPICK_NEEDED); });
}

void ZuTextRelayoutWindow(ZuText *textPtr, int mask) {
    Schedule(textPtr, DINFO_OUT_OF_DATE | REDRAW_BORDERS | REPICK_NEEDED);
}

void ZuTextSetYView(ZuText *textPtr, ZuTextIndex *indexPtr, int pickPlace) {
    // The top of the view is a position of the peer's own text, never its
    // artificial last line.
    ZuTextIndex index = *indexPtr;
    int numLines = ZuBTreeNumLines(textPtr->sharedTextPtr->tree, textPtr);
    if (numLines > 0 && ZuBTreeLinesTo(textPtr, index.linePtr) == numLines) {
        ZuTextIndexBackChars(textPtr, indexPtr, 1, &index, COUNT_INDICES);
    }
    index.byteIndex = 0;
    textPtr->topIndex = index;
    Schedule(textPtr, DINFO_OUT_OF_DATE | REPICK_NEEDED);
}

void ZuTextInvalidateLineMetrics(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextLine *linePtr,
                                 int lineCount, int action) {
    // Without layout no heights are measured: nothing goes stale.
}

void ZuTextEventuallyRepick(ZuText *textPtr) { Schedule(textPtr, REPICK_NEEDED); }

void ZuTextRedrawRegion(ZuText *textPtr, int x, int y, int width, int height) {
    Schedule(textPtr, REDRAW_BORDERS);
}

bool ZuTextDisplayLinesAvailable() { return false; }

int ZuTextPixelIndex(ZuText *textPtr, int x, int y, ZuTextIndex *indexPtr, int *nearest) {
    *indexPtr = textPtr->topIndex;
    if (nearest) *nearest = 1;
    return TCL_OK;
}

int ZuTextIndexBbox(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *charWidthPtr) {
    return -1;
}

int ZuTextDLineInfo(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *basePtr) {
    return -1;
}

void ZuTextFindDisplayLineEnd(ZuText *textPtr, ZuTextIndex *indexPtr, int end, int *xOffset) {
    // One display line per logical line.
    if (end) {
        int offset;
        ZuTextSegment *segPtr = ZuTextIndexToSeg(indexPtr, &offset);
        int byteIndex = indexPtr->byteIndex - offset;
        for (; segPtr->nextPtr; segPtr = segPtr->nextPtr) byteIndex += segPtr->size;
        indexPtr->byteIndex = byteIndex + segPtr->size - 1;
    } else {
        indexPtr->byteIndex = 0;
    }
    if (xOffset) *xOffset = 0;
}

void ZuTextIndexOfX(ZuText *textPtr, int x, ZuTextIndex *indexPtr) {}

int ZuTextMakePixelIndex(ZuText *textPtr, int pixelIndex, ZuTextIndex *indexPtr) {
    *indexPtr = textPtr->topIndex;
    return 0;
}
