// textMetrics.cc -- the pixel height of every logical line of a text
// widget, per peer, kept in the B-tree and brought up to date in the
// background in bounded steps, so that a text of any size shows at once
// and scrolls by exact pixels; and the vertical questions answered from
// those heights (the index at a pixel of the whole text, display-line
// ends, y positions).

#include "text/textDispInt.h"

using namespace zuTextDisp;

namespace {

// Work units of one background step: a line visited costs 1, a display
// line laid out 8.
constexpr int kStepUnits = 256;
// A long logical line is measured at most this many display lines a step.
constexpr int kLongLineStep = 50;

void AsyncUpdateLineMetrics(ClientData clientData);

bool IsLastLine(ZuText *textPtr, ZuTextLine *linePtr) {
    return ZuBTreeNextLine(textPtr, linePtr) == nullptr;
}

int &LineHeight(ZuText *textPtr, ZuTextLine *linePtr) {
    return linePtr->pixels[2 * textPtr->pixelReference];
}
int &LineEpoch(ZuText *textPtr, ZuTextLine *linePtr) {
    return linePtr->pixels[2 * textPtr->pixelReference + 1];
}

void NewMetricEpoch(TextDInfo *dInfoPtr) {
    if (++dInfoPtr->lineMetricUpdateEpoch == 0) dInfoPtr->lineMetricUpdateEpoch = 1;
}

// Invalidate --
//   One peer's part of ZuTextInvalidateLineMetrics.
void Invalidate(ZuText *textPtr, ZuTextLine *linePtr, int lineCount, int action) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr || (textPtr->flags & DESTROYED)) return;
    bool running = dInfoPtr->lineUpdateTimer != nullptr;
    int &current = dInfoPtr->currentMetricUpdateLine;
    int &last = dInfoPtr->lastMetricUpdateLine;
    if (linePtr) {
        int fromLine = ZuBTreeLinesTo(textPtr, linePtr);
        int toLine = fromLine + lineCount + 1;
        if (!running) {
            current = fromLine;
            last = action == TEXT_INVALIDATE_DELETE ? fromLine + 1 : toLine;
        } else if (action == TEXT_INVALIDATE_DELETE) {
            if (toLine <= current) {
                current = fromLine;
                if (last != -1) last -= lineCount;
            } else if (fromLine <= current) {
                current = fromLine;
                if (last != -1 && toLine <= last) last -= lineCount;
            } else if (last != -1) {
                last = toLine;
            }
        } else if (action == TEXT_INVALIDATE_INSERT) {
            if (toLine <= current) {
                current = fromLine;
                if (last != -1) last += lineCount;
            } else if (fromLine <= current) {
                current = fromLine;
                if (last != -1) last = std::max(last + lineCount, toLine);
            } else if (last != -1) {
                last = toLine;
            }
        } else {
            if (fromLine < current) current = fromLine;
            if (last != -1 && toLine > last) last = toLine;
        }
        // The heights of the line and the lines after it are stale.
        if (action != TEXT_INVALIDATE_DELETE) {
            for (int i = 0; linePtr && i <= lineCount; i++) {
                LineEpoch(textPtr, linePtr) = 0;
                linePtr = ZuBTreeNextLine(textPtr, linePtr);
            }
        } else {
            LineEpoch(textPtr, linePtr) = 0;
        }
    } else {
        NewMetricEpoch(dInfoPtr);
        if (!running) current = -1;
        last = current;
    }
    if (!running) {
        ZuTextPreserve(textPtr);
        dInfoPtr->lineUpdateTimer = Tcl_CreateTimerHandler(1, AsyncUpdateLineMetrics, textPtr);
    }
}

// AsyncUpdateLineMetrics --
//   One bounded step of the background height calculation; re-arms itself
//   until the range to visit is covered.
void AsyncUpdateLineMetrics(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) {
        ZuTextDecrRefCount(textPtr);
        return;
    }
    dInfoPtr->lineUpdateTimer = nullptr;
    if (textPtr->core.zuwin == nullptr || (textPtr->flags & DESTROYED)) {
        ZuTextDecrRefCount(textPtr);
        return;
    }
    if (dInfoPtr->flags & REDRAW_PENDING) {
        // The screen first.
        dInfoPtr->lineUpdateTimer = Tcl_CreateTimerHandler(1, AsyncUpdateLineMetrics, textPtr);
        return;
    }
    int numLines = ZuBTreeNumLines(textPtr->sharedTextPtr->tree, textPtr);
    int &last = dInfoPtr->lastMetricUpdateLine;
    if (last == -1 || last > numLines) last = numLines;
    int lineNum =
        ZuTextUpdateLineMetrics(textPtr, dInfoPtr->currentMetricUpdateLine, last, kStepUnits);
    if (zuTextDebug) {
        char buffer[2 * TCL_INTEGER_SPACE + 2];
        snprintf(buffer, sizeof(buffer), "%d %d", dInfoPtr->currentMetricUpdateLine, lineNum);
        AppendDebug(textPtr, "zu_textInvalidateLine", buffer);
    }
    if (dInfoPtr->metricEpoch == -1 &&
        (lineNum == last || (lineNum >= numLines && last >= numLines))) {
        ZuTextDecrRefCount(textPtr);
        return;
    }
    dInfoPtr->currentMetricUpdateLine = lineNum;
    dInfoPtr->lineUpdateTimer = Tcl_CreateTimerHandler(1, AsyncUpdateLineMetrics, textPtr);
}

// StoreHeight --
//   A measured height goes into the B-tree (merged lines get 0), and the
//   scrollbar learns of it a little later.
void StoreHeight(ZuText *textPtr, ZuTextLine *linePtr, int height, int merged) {
    if (zuTextDebug) {
        if (IsLastLine(textPtr, linePtr)) {
            Tcl_Panic("Mustn't ever update line height of last artificial line");
        }
        char buffer[2 * TCL_INTEGER_SPACE + 2];
        int total = ZuBTreeAdjustPixelHeight(textPtr, linePtr, height, merged);
        snprintf(buffer, sizeof(buffer), "%d %d", ZuBTreeLinesTo(textPtr, linePtr), total);
        AppendDebug(textPtr, "zu_textNumPixels", buffer);
    } else {
        ZuBTreeAdjustPixelHeight(textPtr, linePtr, height, merged);
    }
    ScheduleScrollbarUpdate(textPtr);
}

}  // namespace

void ZuTextInvalidateLineMetrics(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextLine *linePtr,
                                 int lineCount, int action) {
    if (sharedTextPtr == nullptr) {
        if (textPtr) Invalidate(textPtr, linePtr, lineCount, action);
        return;
    }
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        Invalidate(peer, linePtr, lineCount, action);
    }
}

// ZuTextUpdateLineMetrics --
//   Measures stale lines from lineNum towards endLine (wrapping at the end
//   of the text) until about doThisMuch units of work are done, or all of
//   them with -1. Returns the next line to look at.
int ZuTextUpdateLineMetrics(ZuText *textPtr, int lineNum, int endLine, int doThisMuch) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return endLine;
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    ZuTextBTree tree = sharedTextPtr->tree;
    int totalLines = ZuBTreeNumLines(tree, textPtr);
    if (totalLines == 0) return endLine;
    if (lineNum < 0 || lineNum > totalLines) lineNum = 0;
    ZuTextLine *linePtr = nullptr;
    int count = 0;
    for (bool first = true;; first = false) {
        if (!first && lineNum == endLine && dInfoPtr->metricEpoch == -1) break;
        if (lineNum >= totalLines) {
            if (endLine >= totalLines) break;
            lineNum = 0;
            linePtr = nullptr;
            if (lineNum == endLine && dInfoPtr->metricEpoch == -1) break;
        }
        if (linePtr == nullptr) linePtr = ZuBTreeFindLine(tree, textPtr, lineNum);
        if (LineEpoch(textPtr, linePtr) != dInfoPtr->lineMetricUpdateEpoch) {
            if (doThisMuch == -1) {
                count += 8 * ZuTextUpdateOneLine(textPtr, linePtr, 0, nullptr, 0);
            } else {
                bool resume = dInfoPtr->metricEpoch == sharedTextPtr->stateEpoch &&
                              dInfoPtr->metricIndex.linePtr == linePtr;
                ZuTextIndex index;
                int height = 0;
                if (resume) {
                    index = dInfoPtr->metricIndex;
                    height = dInfoPtr->metricPixelHeight;
                } else {
                    dInfoPtr->metricEpoch = -1;
                    dInfoPtr->metricIndex.linePtr = nullptr;
                    ZuTextMakeByteIndex(tree, textPtr, lineNum, 0, &index);
                }
                count += 8 * ZuTextUpdateOneLine(textPtr, linePtr, height, &index, 1);
                if (index.linePtr == linePtr) {
                    // Half done: go on from here next time.
                    dInfoPtr->metricIndex = index;
                    if (!resume) dInfoPtr->metricEpoch = sharedTextPtr->stateEpoch;
                    return lineNum;
                }
                dInfoPtr->metricEpoch = -1;
                dInfoPtr->metricIndex.linePtr = nullptr;
            }
        }
        count++;
        lineNum++;
        linePtr = ZuBTreeNextLine(textPtr, linePtr);
        if (linePtr == nullptr) lineNum = totalLines;
        if (doThisMuch != -1 && count >= doThisMuch) break;
    }
    if (doThisMuch == -1) GetYView(textPtr->core.interp, textPtr, 1);
    return lineNum;
}

// ZuTextUpdateOneLine --
//   Measures the display lines of a logical line, from *indexPtr (the
//   line's start when NULL) with the height so far; partially, at most
//   kLongLineStep display lines, when partial is set. Returns the number
//   of display lines measured.
int ZuTextUpdateOneLine(ZuText *textPtr, ZuTextLine *linePtr, int pixelHeight,
                        ZuTextIndex *indexPtr, int partial) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    ZuTextIndex index;
    if (indexPtr == nullptr) {
        index.tree = textPtr->sharedTextPtr->tree;
        index.linePtr = linePtr;
        index.byteIndex = 0;
        index.textPtr = textPtr;
        indexPtr = &index;
        pixelHeight = 0;
    }
    int displayLines = 0, mergedLines = 0;
    bool complete = false;
    for (;;) {
        if (IsLastLine(textPtr, indexPtr->linePtr)) break;
        int bytes, merged;
        int height = CalculateDisplayLineHeight(textPtr, indexPtr, &bytes, &merged);
        if (height > 0) {
            pixelHeight += height;
            displayLines++;
        }
        mergedLines += merged;
        ZuTextIndex next;
        bool atEnd = bytes <= 0 || ZuTextIndexForwBytes(textPtr, indexPtr, bytes, &next);
        if (atEnd) break;
        *indexPtr = next;
        if (merged == 0 && mergedLines == 0) {
            if (indexPtr->linePtr != linePtr) {
                complete = true;
                break;
            }
        } else if (indexPtr->byteIndex == 0 && indexPtr->linePtr != linePtr) {
            ZuTextIndex before;
            ZuTextIndexBackBytes(textPtr, indexPtr, 1, &before);
            if (!ZuTextIsElided(textPtr, &before, nullptr)) {
                complete = true;
                break;
            }
        }
        if (partial && displayLines > kLongLineStep && mergedLines == 0) break;
    }
    if (complete || !partial) {
        dInfoPtr->metricEpoch = -1;
        dInfoPtr->metricIndex.linePtr = nullptr;
        bool changed = LineHeight(textPtr, linePtr) != pixelHeight;
        ZuTextLine *p = linePtr;
        LineEpoch(textPtr, p) = dInfoPtr->lineMetricUpdateEpoch;
        for (int i = 0; i < mergedLines; i++) {
            p = ZuBTreeNextLine(textPtr, p);
            if (p == nullptr) break;
            if (LineHeight(textPtr, p) != 0) changed = true;
            LineEpoch(textPtr, p) = dInfoPtr->lineMetricUpdateEpoch;
        }
        if (changed) StoreHeight(textPtr, linePtr, pixelHeight, mergedLines);
    } else {
        // Half done: the height so far, if it grew.
        dInfoPtr->metricPixelHeight = pixelHeight;
        if (pixelHeight > LineHeight(textPtr, linePtr))
            StoreHeight(textPtr, linePtr, pixelHeight, 0);
    }
    return displayLines;
}

namespace zuTextDisp {

// CalculateDisplayLineHeight --
//   The height of the display line at an index, laid out and thrown away;
//   the bytes it covers and the logical lines it merges.
int CalculateDisplayLineHeight(ZuText *textPtr, const ZuTextIndex *indexPtr, int *byteCountPtr,
                               int *mergedLinePtr) {
    if (IsLastLine(textPtr, indexPtr->linePtr) && indexPtr->byteIndex == 0) {
        if (byteCountPtr) *byteCountPtr = 0;
        if (mergedLinePtr) *mergedLinePtr = 0;
        return 0;
    }
    DLine *dlPtr = LayoutDLine(textPtr, indexPtr);
    int height = dlPtr->height;
    if (byteCountPtr) *byteCountPtr = dlPtr->byteCount;
    if (mergedLinePtr) *mergedLinePtr = dlPtr->logicalLinesMerged;
    FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
    return height;
}

void CancelMetricTimers(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr->lineUpdateTimer) {
        Tcl_DeleteTimerHandler(dInfoPtr->lineUpdateTimer);
        dInfoPtr->lineUpdateTimer = nullptr;
        ZuTextDecrRefCount(textPtr);
    }
    if (dInfoPtr->scrollbarTimer) {
        Tcl_DeleteTimerHandler(dInfoPtr->scrollbarTimer);
        dInfoPtr->scrollbarTimer = nullptr;
        ZuTextDecrRefCount(textPtr);
    }
}

// StartMetricUpdates --
//   Every height is stale: the calculation starts over from the top.
void StartMetricUpdates(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    NewMetricEpoch(dInfoPtr);
    dInfoPtr->metricEpoch = -1;
    dInfoPtr->metricIndex.linePtr = nullptr;
    dInfoPtr->currentMetricUpdateLine = -1;
    dInfoPtr->lastMetricUpdateLine = -1;
    if (dInfoPtr->lineUpdateTimer == nullptr) {
        ZuTextPreserve(textPtr);
        dInfoPtr->lineUpdateTimer = Tcl_CreateTimerHandler(1, AsyncUpdateLineMetrics, textPtr);
    }
}

void StartMetricTimers(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    ZuTextPreserve(textPtr);
    dInfoPtr->lineUpdateTimer = Tcl_CreateTimerHandler(0, AsyncUpdateLineMetrics, textPtr);
    ScheduleScrollbarUpdate(textPtr);
}

// ByteDistance --
//   Bytes from one index to a later one (across lines).
int ByteDistance(const ZuTextIndex *fromPtr, const ZuTextIndex *toPtr) {
    if (fromPtr->linePtr == toPtr->linePtr) return toPtr->byteIndex - fromPtr->byteIndex;
    int count = 0;
    ZuTextLine *linePtr = fromPtr->linePtr;
    int byteIndex = fromPtr->byteIndex;
    while (linePtr && linePtr != toPtr->linePtr) {
        int size = 0;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
            size += segPtr->size;
        }
        count += size - byteIndex;
        byteIndex = 0;
        linePtr = ZuBTreeNextLine(nullptr, linePtr);
    }
    return count + toPtr->byteIndex;
}

}  // namespace zuTextDisp

void ZuTextFindDisplayLineEnd(ZuText *textPtr, ZuTextIndex *indexPtr, int end, int *xOffset) {
    if (textPtr->dInfoPtr == nullptr || (!end && indexPtr->byteIndex == 0)) {
        if (xOffset) *xOffset = 0;
        return;
    }
    ZuTextIndex index = *indexPtr;
    index.byteIndex = 0;
    // Lines whose preceding newline is elided belong to the display lines
    // of the line before.
    for (;;) {
        ZuTextLine *prevLinePtr = ZuBTreePreviousLine(textPtr, index.linePtr);
        if (prevLinePtr == nullptr) break;
        ZuTextIndex before;
        ZuTextIndexBackBytes(textPtr, &index, 1, &before);
        if (!ZuTextIsElided(textPtr, &before, nullptr)) break;
        index.linePtr = prevLinePtr;
    }
    for (;;) {
        DLine *dlPtr = LayoutDLine(textPtr, &index);
        ZuTextIndex next;
        bool atEnd =
            dlPtr->byteCount <= 0 || ZuTextIndexForwBytes(textPtr, &index, dlPtr->byteCount, &next);
        if (atEnd || ZuTextIndexCmp(&next, indexPtr) > 0) {
            if (xOffset) *xOffset = DlineXOfIndex(textPtr, dlPtr, ByteDistance(&index, indexPtr));
            if (!end) {
                *indexPtr = index;
            } else if (atEnd) {
                ZuTextIndexForwBytes(textPtr, &index, std::max(0, dlPtr->byteCount - 1), indexPtr);
            } else {
                ZuTextIndexBackBytes(textPtr, &next, 1, indexPtr);
            }
            FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
            return;
        }
        FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
        index = next;
    }
}

// ZuTextIndexYPixels --
//   The y of the top of the index's display line in the whole text.
int ZuTextIndexYPixels(ZuText *textPtr, const ZuTextIndex *indexPtr) {
    int pixels = ZuBTreePixelsTo(textPtr, indexPtr->linePtr);
    if (indexPtr->byteIndex == 0 || textPtr->dInfoPtr == nullptr) return pixels;
    ZuTextIndex index = *indexPtr;
    index.byteIndex = 0;
    for (;;) {
        int bytes;
        int height = CalculateDisplayLineHeight(textPtr, &index, &bytes, nullptr);
        ZuTextIndex next;
        if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, &index, bytes, &next)) break;
        if (ZuTextIndexCmp(&next, indexPtr) > 0) break;
        pixels += height;
        index = next;
    }
    return pixels;
}

int ZuTextMakePixelIndex(ZuText *textPtr, int pixelIndex, ZuTextIndex *indexPtr) {
    ZuTextBTree tree = textPtr->sharedTextPtr->tree;
    if (pixelIndex < 0) pixelIndex = 0;
    int total = ZuBTreeNumPixels(tree, textPtr);
    if (total == 0 || textPtr->dInfoPtr == nullptr) {
        ZuTextMakeByteIndex(tree, textPtr, 0, 0, indexPtr);
        return 0;
    }
    if (pixelIndex >= total) pixelIndex = total - 1;
    int pixelOffset = 0;
    ZuTextLine *linePtr = ZuBTreeFindPixelLine(tree, textPtr, pixelIndex, &pixelOffset);
    indexPtr->tree = tree;
    indexPtr->linePtr = linePtr;
    indexPtr->byteIndex = 0;
    indexPtr->textPtr = textPtr;
    if (pixelOffset <= 0) return 0;
    return ZuTextMeasureDown(textPtr, indexPtr, pixelOffset);
}

int ZuTextMeasureDown(ZuText *textPtr, ZuTextIndex *indexPtr, int distance) {
    for (;;) {
        int bytes;
        int height = CalculateDisplayLineHeight(textPtr, indexPtr, &bytes, nullptr);
        if (distance < height) break;
        ZuTextIndex next;
        if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, indexPtr, bytes, &next) ||
            IsLastLine(textPtr, next.linePtr)) {
            // Never onto the artificial last line: the rest falls inside
            // this line.
            distance = height > 0 ? std::min(distance, height - 1) : 0;
            break;
        }
        distance -= height;
        *indexPtr = next;
    }
    return distance;
}
