// textView.cc -- which part of a text widget shows: scrolling to an index,
// by pixels, display lines and pages, horizontally, the scan drag, the
// scrollbar fractions and their reports; and the geometric questions about
// what shows (the character at a point, a character's box, a line's extent)
// with the subcommands that ask them.

#include "text/textDispInt.h"

#include <cmath>

using namespace zuTextDisp;

namespace {

// Scroll distances are kept within a billion pixels: more scrolls to an
// end of any text just the same, and sums of them stay in an int.
constexpr long long kMaxScroll = 1 << 30;

// Takes a long long so that callers can multiply a count by a step without overflow before the
// result is narrowed.
int ClampScroll(long long pixels) {
    return static_cast<int>(std::clamp(pixels, -kMaxScroll, kMaxScroll));
}

// The final line of the B-tree closes the text and is not shown as a line of its own, so scrolling
// must stop before it.
bool IsLastLine(ZuText *textPtr, ZuTextLine *linePtr) {
    return ZuBTreeNextLine(textPtr, linePtr) == nullptr;
}

// Geometry is read from the DLine list, which goes stale on edits and scrolls. Functions that read
// it call this first.
void UpdateIfNeeded(ZuText *textPtr) {
    if (textPtr->dInfoPtr->flags & DINFO_OUT_OF_DATE) UpdateDisplayInfo(textPtr);
}

// Asks for a repick as well, since scrolling puts other characters under a pointer that has not
// moved.
void ScheduleView(ZuText *textPtr) { Schedule(textPtr, DINFO_OUT_OF_DATE | REPICK_NEEDED); }

// The display lines of one logical line, from byte 0, up to the one that
// holds byte `upTo` (all of them for INT_MAX).
std::vector<DLine *> LayoutLogicalLine(ZuText *textPtr, ZuTextLine *linePtr, int upTo) {
    // Layout starts at byte 0 because where a display line breaks depends on the ones before it.
    // The caller owns the lines returned and hands them to FreeTemps.
    std::vector<DLine *> lines;
    ZuTextIndex index;
    index.tree = textPtr->sharedTextPtr->tree;
    index.linePtr = linePtr;
    index.byteIndex = 0;
    index.textPtr = textPtr;
    for (;;) {
        DLine *dlPtr = LayoutDLine(textPtr, &index);
        lines.push_back(dlPtr);
        ZuTextIndex next;
        // Three things end the walk besides upTo: a line without bytes, which would loop for ever,
        // the end of the text, and a step into another logical line, which also happens when an
        // elided newline joins two of them.
        if (dlPtr->byteCount <= 0 ||
            ZuTextIndexForwBytes(textPtr, &index, dlPtr->byteCount, &next) ||
            next.linePtr != linePtr || next.byteIndex > upTo) {
            break;
        }
        index = next;
    }
    return lines;
}

void FreeTemps(ZuText *textPtr, std::vector<DLine *> &lines) {
    for (DLine *dlPtr : lines) {
        if (dlPtr) FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
    }
    lines.clear();
}

// StoredHeight --
//   The stored height of a logical line when it is known exactly and no
//   elided newline joins it to the next one (whose height then is not 0);
//   -1 otherwise.
int StoredHeight(ZuText *textPtr, ZuTextLine *linePtr) {
    // pixels holds two ints for each peer: the height at 2 * ref and, after it, the epoch in which
    // it was measured. An epoch other than the current one means the height may be out of date and
    // must not be used for exact scrolling.
    int ref = textPtr->pixelReference;
    if (linePtr->pixels[2 * ref + 1] != textPtr->dInfoPtr->lineMetricUpdateEpoch) return -1;
    ZuTextLine *nextPtr = ZuBTreeNextLine(textPtr, linePtr);
    if (nextPtr == nullptr || nextPtr->pixels[2 * ref] <= 0) return -1;
    return linePtr->pixels[2 * ref];
}

// The height and bytes of the display line at an index: from the lines on
// the screen when one starts there (cursorPtr walks them), else laid out.
int DisplayLineHeight(ZuText *textPtr, const ZuTextIndex *indexPtr, DLine **cursorPtr,
                      int *bytesPtr) {
    // The cursor moves forward and is kept between calls, so a scroll walks the list of screen
    // lines once. Indexes must therefore be passed in text order.
    DLine *&p = *cursorPtr;
    while (p && ZuTextIndexCmp(&p->index, indexPtr) < 0) p = p->nextPtr;
    if (p && ZuTextIndexCmp(&p->index, indexPtr) == 0) {
        *bytesPtr = p->byteCount;
        int height = p->height;
        p = p->nextPtr;
        return height;
    }
    return CalculateDisplayLineHeight(textPtr, indexPtr, bytesPtr, nullptr);
}

// YScrollByPixels --
//   Scrolls the view up (negative) or down by a number of pixels. Lines
//   already on the screen and whole logical lines of known height are not
//   laid out again.
void YScrollByPixels(ZuText *textPtr, int offset) {
    // Sets topIndex and newTopPixelOffset, the part of the top line hidden above the window, and
    // leaves the layout to the scheduled update. The forward branch reads the lines on the screen,
    // so the display info should be current on entry.
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    offset = ClampScroll(offset);
    if (offset < 0) {
        // MeasureUp counts from the bottom of the top line, so the visible rest of that line is
        // added to the distance. With a top line of 20 pixels, 5 of them hidden, scrolling up 10
        // gives 20 + 10 - 5 = 25: the top line uses 20, and of a 20 pixel line above it 5 show and
        // 15 are hidden.
        int height = CalculateDisplayLineHeight(textPtr, &textPtr->topIndex, nullptr, nullptr);
        MeasureUp(textPtr, &textPtr->topIndex, height - offset - dInfoPtr->topPixelOffset,
                  &textPtr->topIndex, &dInfoPtr->newTopPixelOffset);
    } else if (offset > 0) {
        // Counting from the top edge of the top line turns its hidden part into distance already
        // travelled. With 5 pixels hidden and lines of 20, scrolling 30 gives 35; one line is
        // passed and the next becomes the top with 15 hidden.
        offset += dInfoPtr->topPixelOffset;
        dInfoPtr->newTopPixelOffset = 0;
        DLine *cursorPtr = dInfoPtr->dLinePtr;
        while (!IsLastLine(textPtr, textPtr->topIndex.linePtr)) {
            // The shortcut holds at the start of a logical line, where the stored height covers
            // exactly what lies ahead. It is not taken into the last line, so the display line
            // steps below settle the stop at the end.
            if (textPtr->topIndex.byteIndex == 0) {
                int lineHeight = StoredHeight(textPtr, textPtr->topIndex.linePtr);
                ZuTextLine *nextPtr = ZuBTreeNextLine(textPtr, textPtr->topIndex.linePtr);
                if (lineHeight >= 0 && lineHeight <= offset && nextPtr &&
                    !IsLastLine(textPtr, nextPtr)) {
                    offset -= lineHeight;
                    textPtr->topIndex.linePtr = nextPtr;
                    continue;
                }
            }
            int bytes;
            int height = DisplayLineHeight(textPtr, &textPtr->topIndex, &cursorPtr, &bytes);
            // The target falls inside this display line, so the line becomes the top and the
            // remaining distance is its hidden part.
            if (height > offset) {
                dInfoPtr->newTopPixelOffset = offset;
                break;
            }
            ZuTextIndex next;
            // At the end of the text the view stops at the last display line, and the rest of the
            // distance is dropped with newTopPixelOffset still 0.
            if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, &textPtr->topIndex, bytes, &next) ||
                IsLastLine(textPtr, next.linePtr)) {
                break;
            }
            offset -= height;
            textPtr->topIndex = next;
        }
    } else {
        return;
    }
    ScheduleView(textPtr);
}

// YScrollByLines --
//   Scrolls the view by display lines; wholly elided lines do not count.
void YScrollByLines(ZuText *textPtr, int offset) {
    // Counts display lines, so a wrapped logical line counts several times. It ends with the top
    // line shown in full, since newTopPixelOffset is set to 0 in both directions.
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (offset < 0) {
        ZuTextLine *linePtr = textPtr->topIndex.linePtr;
        // Limits the first pass to display lines before the current top. When the top is at byte 0
        // this is -1, nothing is laid out, and the walk goes straight to the previous logical
        // line.
        int upTo = textPtr->topIndex.byteIndex - 1;
        bool done = false;
        while (!done) {
            std::vector<DLine *> lines;
            if (upTo >= 0) lines = LayoutLogicalLine(textPtr, linePtr, upTo);
            for (size_t i = lines.size(); i > 0; i--) {
                DLine *dlPtr = lines[i - 1];
                if (dlPtr->index.byteIndex > upTo) continue;
                if (dlPtr->height == 0 && dlPtr->length == 0) continue;
                // offset climbs from its negative value to 0. At -2, with a line above that wraps
                // into three, the last part brings it to -1 and the middle part to 0, so the
                // middle part becomes the top.
                if (++offset == 0) {
                    textPtr->topIndex = dlPtr->index;
                    done = true;
                    break;
                }
            }
            FreeTemps(textPtr, lines);
            if (done) break;
            linePtr = ZuBTreePreviousLine(textPtr, linePtr);
            if (linePtr == nullptr) {
                // Fewer lines lie above than were asked for, so the view goes to the start of the
                // text.
                ZuTextMakeByteIndex(textPtr->sharedTextPtr->tree, textPtr, 0, 0,
                                    &textPtr->topIndex);
                break;
            }
            upTo = INT_MAX;
        }
    } else {
        for (int i = 0; i < offset;) {
            if (IsLastLine(textPtr, textPtr->topIndex.linePtr)) break;
            DLine *dlPtr = LayoutDLine(textPtr, &textPtr->topIndex);
            int bytes = dlPtr->byteCount;
            // Read before the line is freed. An elided line is still stepped over but does not use
            // up a count.
            bool counts = !(dlPtr->height == 0 && dlPtr->length == 0);
            FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
            ZuTextIndex next;
            if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, &textPtr->topIndex, bytes, &next) ||
                IsLastLine(textPtr, next.linePtr)) {
                break;
            }
            textPtr->topIndex = next;
            if (counts) i++;
        }
    }
    dInfoPtr->newTopPixelOffset = 0;
    ScheduleView(textPtr);
}

// TextGetScrollInfoObj --
//   The "moveto fraction" and "scroll number units|pages|pixels" forms.
enum : int {
    // Numbered from 1, apart from the indexes that Tcl_GetIndexFromObj returns for the words
    // themselves.
    SCROLL_MOVETO = 1,
    SCROLL_PAGES = 2,
    SCROLL_UNITS = 3,
    SCROLL_ERROR = 4,
    SCROLL_PIXELS = 5
};
// Shared by xview and yview. It reads objv[2], so callers must have handled the form without
// arguments. A fraction is returned through dblPtr and a number through intPtr; which one was
// written follows from the return value, and on SCROLL_ERROR the message is in the interpreter.
int TextGetScrollInfoObj(Tcl_Interp *interp, ZuText *textPtr, int objc, Tcl_Obj *const objv[],
                         double *dblPtr, int *intPtr) {
    static const char *const subcommands[] = {"moveto", "scroll", nullptr};
    static const char *const units[] = {"units", "pages", "pixels", nullptr};
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[2], subcommands, "option", 0, &index) != TCL_OK) {
        return SCROLL_ERROR;
    }
    if (index == 0) {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "fraction");
            return SCROLL_ERROR;
        }
        if (Tcl_GetDoubleFromObj(interp, objv[3], dblPtr) != TCL_OK) return SCROLL_ERROR;
        return SCROLL_MOVETO;
    }
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "number units|pages|pixels");
        return SCROLL_ERROR;
    }
    int unit;
    if (Tcl_GetIndexFromObj(interp, objv[4], units, "argument", 0, &unit) != TCL_OK) {
        return SCROLL_ERROR;
    }
    if (unit == 2) {
        // Pixel counts are read as screen distances, so units such as `2c` work here, while units
        // and pages take a plain integer.
        if (Zu_GetPixelsFromObj(interp, textPtr->core.zuwin, objv[3], intPtr) != TCL_OK) {
            return SCROLL_ERROR;
        }
        return SCROLL_PIXELS;
    }
    if (Tcl_GetIntFromObj(interp, objv[3], intPtr) != TCL_OK) return SCROLL_ERROR;
    return unit == 0 ? SCROLL_UNITS : SCROLL_PAGES;
}

// GetYPixelCount --
//   The pixel position of a display line's top in the whole text.
int GetYPixelCount(ZuText *textPtr, DLine *dlPtr) {
    // For a display line in the middle of a wrapped line it works backwards from the logical
    // line's end. If the line starts at 100, is 60 high and wraps into three parts of 20, the
    // second part gives 100 + 60 - 20 - 20 = 120. The parts above the window then need no layout.
    ZuTextLine *linePtr = dlPtr->index.linePtr;
    int count = ZuBTreePixelsTo(textPtr, linePtr);
    if (dlPtr->index.byteIndex == 0) return count;
    // The end of the logical line less this and the later display lines.
    count += linePtr->pixels[2 * textPtr->pixelReference];
    DLine *lastPtr = dlPtr;
    for (DLine *p = dlPtr; p && p->index.linePtr == linePtr; p = p->nextPtr) {
        count -= p->height;
        lastPtr = p;
    }
    ZuTextIndex index;
    // The rest of the logical line may lie below the window, where no DLines exist, so those parts
    // are measured one at a time.
    if (ZuTextIndexForwBytes(textPtr, &lastPtr->index, lastPtr->byteCount, &index)) return count;
    while (index.linePtr == linePtr) {
        int bytes;
        count -= CalculateDisplayLineHeight(textPtr, &index, &bytes, nullptr);
        ZuTextIndex next;
        if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, &index, bytes, &next)) break;
        index = next;
    }
    // The stored height can be older than the heights subtracted from it, so the difference is
    // kept from going negative.
    return std::max(count, 0);
}

// Report --
//   Evaluates a scroll command with the two fractions appended.
void Report(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *cmdObj, double first, double last,
            const char *what) {
    char buf1[TCL_DOUBLE_SPACE + 1], buf2[TCL_DOUBLE_SPACE + 1];
    // Each buffer starts with a blank, which separates the number from the command when it is
    // appended.
    buf1[0] = buf2[0] = ' ';
    Tcl_PrintDouble(nullptr, first, buf1 + 1);
    Tcl_PrintDouble(nullptr, last, buf2 + 1);
    // Appending changes the object, so the numbers go onto a duplicate and the configured command
    // stays as it is. The reference held on the copy keeps it alive through the evaluation.
    Tcl_Obj *scriptObj = Tcl_DuplicateObj(cmdObj);
    Tcl_IncrRefCount(scriptObj);
    Tcl_AppendToObj(scriptObj, buf1, -1);
    Tcl_AppendToObj(scriptObj, buf2, -1);
    // The script can destroy the widget, so it is held until the function returns.
    ZuPreserved hold(textPtr);
    int code = Tcl_EvalObjEx(interp, scriptObj, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(scriptObj);
    if (code != TCL_OK) {
        Tcl_AddErrorInfo(interp, what);
        // There is no caller to return an error to when the report comes from a timer, so it goes
        // to the background error handler.
        Tcl_BackgroundException(interp, code);
    }
}

void SetFractionsResult(Tcl_Interp *interp, double first, double last) {
    Tcl_Obj *list[2] = {Tcl_NewDoubleObj(first), Tcl_NewDoubleObj(last)};
    Tcl_SetObjResult(interp, Tcl_NewListObj(2, list));
}

void AsyncUpdateYScrollbar(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    // Cleared first, because the timer has fired and its token is spent; a script run by GetYView
    // can then lead to a new timer being set.
    if (TextDInfo *dInfoPtr = textPtr->dInfoPtr) dInfoPtr->scrollbarTimer = nullptr;
    if (!(textPtr->flags & DESTROYED) && textPtr->dInfoPtr) {
        GetYView(textPtr->core.interp, textPtr, 1);
    }
    // Drops the reference that ScheduleScrollbarUpdate took for the timer.
    ZuTextDecrRefCount(textPtr);
}

// CharInLine --
//   The unclipped x (text coordinates) and width of the character at a
//   byte offset of a display line.
bool CharInLine(ZuText *textPtr, DLine *dlPtr, int byteCount, int *xPtr, int *widthPtr) {
    // Walks the chunks, taking off their byte counts, until the offset falls inside one. The x it
    // gives does not move with horizontal scrolling, so ZuTextSeeCmd subtracts curXPixelOffset
    // itself. An offset past the last chunk returns false and leaves the outputs unset.
    for (ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr; chunkPtr; chunkPtr = chunkPtr->nextPtr) {
        if (byteCount < chunkPtr->numBytes) {
            int y, h;
            chunkPtr->bboxProc(textPtr, chunkPtr, byteCount, dlPtr->y + dlPtr->spaceAbove,
                               dlPtr->height - dlPtr->spaceAbove - dlPtr->spaceBelow,
                               dlPtr->baseline - dlPtr->spaceAbove, xPtr, &y, widthPtr, &h);
            return true;
        }
        byteCount -= chunkPtr->numBytes;
    }
    return false;
}

}  // namespace

namespace zuTextDisp {

// MeasureUp --
//   The display line that starts `distance` pixels above the bottom of the
//   source index's display line, and how far it overlaps that point.
void MeasureUp(ZuText *textPtr, const ZuTextIndex *srcPtr, int distance, ZuTextIndex *dstPtr,
               int *overlap) {
    // Both values are taken from srcPtr before dstPtr is written, so the two may be the same
    // index; YScrollByPixels passes topIndex for both. Starting at the source's byte keeps later
    // display lines of the same logical line out of the sum.
    ZuTextLine *linePtr = srcPtr->linePtr;
    int upTo = srcPtr->byteIndex;
    while (linePtr) {
        if (upTo == INT_MAX) {
            // A whole earlier line of known height needs no layout.
            int height = StoredHeight(textPtr, linePtr);
            // The height must be strictly less than the distance. Otherwise the wanted display
            // line lies within this logical line, and it takes a layout to tell which one it is.
            if (height >= 0 && height < distance) {
                distance -= height;
                linePtr = ZuBTreePreviousLine(textPtr, linePtr);
                continue;
            }
        }
        std::vector<DLine *> lines = LayoutLogicalLine(textPtr, linePtr, upTo);
        for (size_t i = lines.size(); i > 0; i--) {
            DLine *dlPtr = lines[i - 1];
            if (dlPtr->height >= distance) {
                *dstPtr = dlPtr->index;
                // For a distance of 25 over lines of 20, the first leaves 5 and the second reaches
                // it, giving an overlap of 20 - 5 = 15 pixels above the point.
                if (overlap) *overlap = dlPtr->height - distance;
                FreeTemps(textPtr, lines);
                return;
            }
            distance -= dlPtr->height;
        }
        FreeTemps(textPtr, lines);
        linePtr = ZuBTreePreviousLine(textPtr, linePtr);
        // From here on whole logical lines are wanted, and INT_MAX also lets the stored height
        // shortcut apply.
        upTo = INT_MAX;
    }
    // The text ran out before the distance did, so the result is its start with nothing hidden.
    ZuTextMakeByteIndex(textPtr->sharedTextPtr->tree, textPtr, 0, 0, dstPtr);
    if (overlap) *overlap = 0;
}

// Works out which fractions of the text's pixel height the window's top and bottom stand at. With
// report 0 they become the command result; otherwise they go to the yscroll command, and just when
// they have changed.
void GetYView(Tcl_Interp *interp, ZuText *textPtr, int report) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    DLine *dlPtr = dInfoPtr->dLinePtr;
    if (dlPtr == nullptr) {
        if (!report) SetFractionsResult(interp, 0, 1);
        return;
    }
    int total = ZuBTreeNumPixels(textPtr->sharedTextPtr->tree, textPtr);
    double first = 0, last = 1;
    if (total > 0) {
        int count = GetYPixelCount(textPtr, dlPtr);
        // Take a total of 1000 pixels, a top line starting at 200 with 10 hidden, and a y of -8.
        // The first fraction is 210 / 1000 = 0.21. If the lines reach a maxY of 302, the last one
        // is (200 + 302 + 8) / 1000 = 0.51.
        first = (count + dInfoPtr->topPixelOffset) / static_cast<double>(total);
        int bottom = dlPtr->y;
        for (DLine *p = dlPtr; p; p = p->nextPtr) {
            bottom = p->y + p->height;
            if (bottom >= dInfoPtr->maxY) {
                bottom = dInfoPtr->maxY;
                break;
            }
        }
        last = (count + bottom - dlPtr->y) / static_cast<double>(total);
        if (last > 1) last = 1;
        if (first > 1) first = 1;
    }
    if (!report) {
        SetFractionsResult(interp, first, last);
        return;
    }
    // One pixel changes a fraction by 1 / total, more than three times this limit, so real moves
    // are reported and rounding noise is not.
    double delta = 0.3 / (total + 1);
    if (std::fabs(first - dInfoPtr->yScrollFirst) < delta &&
        std::fabs(last - dInfoPtr->yScrollLast) < delta) {
        return;
    }
    // Stored before the script runs, so that a report nested inside it compares with the new
    // values, and kept even when no command is set.
    dInfoPtr->yScrollFirst = first;
    dInfoPtr->yScrollLast = last;
    if (textPtr->yScrollCmd) {
        Report(interp, textPtr, textPtr->yScrollCmd, first, last,
               "\n    (vertical scrolling command executed by text)");
    }
}

// The horizontal counterpart, measured against maxLength instead of the text's height. An offset
// of 50 in a window 100 wide with a maxLength of 400 gives 0.125 and 0.375.
void GetXView(Tcl_Interp *interp, ZuText *textPtr, int report) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    double first = 0, last = 1;
    if (dInfoPtr->maxLength > 0) {
        first = dInfoPtr->curXPixelOffset / static_cast<double>(dInfoPtr->maxLength);
        last = (dInfoPtr->curXPixelOffset + dInfoPtr->maxX - dInfoPtr->x) /
               static_cast<double>(dInfoPtr->maxLength);
        if (last > 1) last = 1;
    }
    if (!report) {
        SetFractionsResult(interp, first, last);
        return;
    }
    double delta = 0.3 / (dInfoPtr->maxLength + 1);
    if (std::fabs(first - dInfoPtr->xScrollFirst) < delta &&
        std::fabs(last - dInfoPtr->xScrollLast) < delta) {
        return;
    }
    dInfoPtr->xScrollFirst = first;
    dInfoPtr->xScrollLast = last;
    if (textPtr->xScrollCmd) {
        Report(interp, textPtr, textPtr->xScrollCmd, first, last,
               "\n    (horizontal scrolling command executed by text)");
    }
}

// Gathers the reports of many changes into one, 200 milliseconds after the first: while a timer is
// pending further calls do nothing. The timer holds a reference to the widget, which its handler
// releases.
void ScheduleScrollbarUpdate(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr || dInfoPtr->scrollbarTimer || (textPtr->flags & DESTROYED)) return;
    ZuTextPreserve(textPtr);
    dInfoPtr->scrollbarTimer = Tcl_CreateTimerHandler(200, AsyncUpdateYScrollbar, textPtr);
}

}  // namespace zuTextDisp

// Brings an index into view. A pickPlace of 0 or more puts its display line at the top with that
// many pixels hidden; -2 does the same but keeps the present overlap if the index is already the
// top; -1 moves the view just as far as needed. The change shows at the next display update.
void ZuTextSetYView(ZuText *textPtr, ZuTextIndex *indexPtr, int pickPlace) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    ZuTextIndex index = *indexPtr;
    if (IsLastLine(textPtr, index.linePtr)) {
        // The closing line has nothing to show, so the character before it is used instead.
        ZuTextIndexBackChars(textPtr, indexPtr, 1, &index, COUNT_INDICES);
    }
    if (pickPlace == -2) {
        pickPlace = ZuTextIndexCmp(&textPtr->topIndex, &index) == 0 ? dInfoPtr->topPixelOffset : 0;
    }
    if (pickPlace >= 0) {
        textPtr->topIndex = index;
        // topIndex must be the start of a display line, so an index further along is moved back to
        // it. Byte 0 already is one.
        if (index.byteIndex != 0) ZuTextFindDisplayLineEnd(textPtr, &textPtr->topIndex, 0, nullptr);
        dInfoPtr->newTopPixelOffset = pickPlace;
        ScheduleView(textPtr);
        return;
    }

    UpdateIfNeeded(textPtr);
    DLine *dlPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, &index);
    int areaHeight = dInfoPtr->maxY - dInfoPtr->y;
    // Within this distance the view shifts so the line sits at the window's edge; farther away the
    // line goes to the middle. A 300 pixel window with a character height of 15 gives max(100, 45)
    // = 100.
    int close = std::max(areaHeight / 3, 3 * textPtr->charHeight);
    bool below = true;
    if (dlPtr) {
        bool startsBefore = ZuTextIndexCmp(&dlPtr->index, &index) <= 0;
        // A line hanging over the bottom edge does not count as visible and is treated as lying
        // below.
        if (dlPtr->y + dlPtr->height <= dInfoPtr->maxY && startsBefore) {
            // Already on the screen.
            if (dlPtr == dInfoPtr->dLinePtr && dInfoPtr->topPixelOffset != 0) {
                // The index is on the top line but part of that line is hidden, so it is pulled
                // fully into view.
                dInfoPtr->newTopPixelOffset = 0;
                ScheduleView(textPtr);
            }
            return;
        }
        // The index lies above the window when the line found is the first one on the screen and
        // yet starts after it. With no line found, below keeps its initial true.
        below = startsBefore || dlPtr != dInfoPtr->dLinePtr;
    }

    ZuTextIndex lineStart = index;
    if (lineStart.byteIndex != 0) ZuTextFindDisplayLineEnd(textPtr, &lineStart, 0, nullptr);
    int lineHeight = CalculateDisplayLineHeight(textPtr, &lineStart, nullptr, nullptr);
    if (lineHeight >= areaHeight) {
        // A line that cannot fit (every line, before the window has its
        // size) shows its top: aligning its bottom with the window's would
        // hide the start of the line, and the index with it.
        textPtr->topIndex = lineStart;
        dInfoPtr->newTopPixelOffset = 0;
        ScheduleView(textPtr);
        return;
    }
    bool centre = true, atBottom = false;
    if (!below) {
        ZuTextIndex reach;
        int overlap;
        // Measured upward from the top line. If the point reached is at or before the index, the
        // index is near enough to become the new top line.
        MeasureUp(textPtr, &textPtr->topIndex, close + textPtr->charHeight / 2, &reach, &overlap);
        if (ZuTextIndexCmp(&reach, &index) <= 0) {
            textPtr->topIndex = lineStart;
            dInfoPtr->newTopPixelOffset = 0;
            ScheduleView(textPtr);
            return;
        }
    } else {
        ZuTextIndex reach;
        // Looks upward from the wanted line by the close distance. If that point is on the screen,
        // the line is just below the window and goes to its bottom edge.
        MeasureUp(textPtr, &lineStart, close + lineHeight - textPtr->charHeight / 2, &reach,
                  nullptr);
        DLine *reachPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, &reach);
        if (reachPtr && ZuTextIndexCmp(&reachPtr->index, &reach) <= 0) {
            centre = false;
            atBottom = true;
        }
    }
    // The distance from the window's top to the wanted line's bottom. With y 0, maxY 300 and a
    // line of 20 it is 160, so the line spans 140 to 160 around the middle at 150.
    int distance = atBottom ? areaHeight : (dInfoPtr->y + dInfoPtr->maxY + lineHeight) / 2;
    (void)centre;
    MeasureUp(textPtr, &lineStart, distance, &textPtr->topIndex, &dInfoPtr->newTopPixelOffset);
    ScheduleView(textPtr);
}

// ------------------------------------------------------------------
// Points, boxes and extents.
// ------------------------------------------------------------------

int ZuTextPixelIndex(ZuText *textPtr, int x, int y, ZuTextIndex *indexPtr, int *nearest) {
    // Maps a window point to the nearest character and sets *nearest to 1 when the point had to be
    // moved to reach the text. ZuTextPickCurrent uses that to tell resting on a character from
    // merely being close to one. The return value is 0 on all paths.
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) {
        *indexPtr = textPtr->topIndex;
        if (nearest) *nearest = 1;
        return 0;
    }
    UpdateIfNeeded(textPtr);
    int nearby = 0;
    if (y < dInfoPtr->y) {
        // A point above the text maps to the start of the top line, whatever its x.
        y = dInfoPtr->y;
        x = dInfoPtr->x;
        nearby = 1;
    }
    // The right edge is tested before the left: with no width, maxX - 1 falls left of x, and the
    // next test brings it back.
    if (x >= dInfoPtr->maxX) {
        x = dInfoPtr->maxX - 1;
        nearby = 1;
    }
    if (x < dInfoPtr->x) {
        x = dInfoPtr->x;
        nearby = 1;
    }
    DLine *dlPtr = dInfoPtr->dLinePtr;
    if (dlPtr == nullptr) {
        *indexPtr = textPtr->topIndex;
        if (nearest) *nearest = 1;
        return 0;
    }
    DLine *validPtr = dlPtr->chunkPtr ? dlPtr : nullptr;
    // Goes down to the line that holds y. Lines without chunks are wholly elided and have no
    // character to return, so the last line that had some is remembered as a fallback.
    while (y >= dlPtr->y + dlPtr->height) {
        if (dlPtr->chunkPtr) validPtr = dlPtr;
        if (dlPtr->nextPtr == nullptr) {
            nearby = 1;
            break;
        }
        dlPtr = dlPtr->nextPtr;
    }
    if (dlPtr->chunkPtr == nullptr && validPtr) dlPtr = validPtr;
    DlineIndexOfX(textPtr, dlPtr, x, indexPtr);
    if (nearest) *nearest = nearby;
    return 0;
}

// Replaces the index with the character at x on the display line starting there. The x is measured
// from the text's left edge, apart from scrolling, while DlineIndexOfX takes a window position as
// in ZuTextPixelIndex, hence the conversion. The line is laid out afresh, so it need not be on the
// screen.
void ZuTextIndexOfX(ZuText *textPtr, int x, ZuTextIndex *indexPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    DLine *dlPtr = LayoutDLine(textPtr, indexPtr);
    DlineIndexOfX(textPtr, dlPtr, x + dInfoPtr->x - dInfoPtr->curXPixelOffset, indexPtr);
    FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
}

// Gives the visible box of a character in window coordinates, or -1 if it does not show. The
// outputs may already have been written when -1 is returned, so they count just on 0.
int ZuTextIndexBbox(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *charWidthPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return -1;
    UpdateIfNeeded(textPtr);
    DLine *dlPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, indexPtr);
    // The search can return the first line after the index, so a line that starts later means the
    // index itself is not on the screen.
    if (dlPtr == nullptr || ZuTextIndexCmp(&dlPtr->index, indexPtr) > 0) return -1;
    int byteCount = ByteDistance(&dlPtr->index, indexPtr);
    ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr;
    if (chunkPtr == nullptr) return -1;
    // Turns the offset within the line into one within a chunk, which is the form bboxProc takes.
    while (byteCount >= chunkPtr->numBytes) {
        byteCount -= chunkPtr->numBytes;
        chunkPtr = chunkPtr->nextPtr;
        if (chunkPtr == nullptr) return -1;
    }
    chunkPtr->bboxProc(textPtr, chunkPtr, byteCount, dlPtr->y + dlPtr->spaceAbove,
                       dlPtr->height - dlPtr->spaceAbove - dlPtr->spaceBelow,
                       dlPtr->baseline - dlPtr->spaceAbove, xPtr, yPtr, widthPtr, heightPtr);
    *xPtr += dInfoPtr->x - dInfoPtr->curXPixelOffset;
    // This matches the final byte of the final chunk, usually the newline, whose box takes the
    // rest of the window. charWidthPtr gets at most an average character width, so a caller can
    // still draw something of ordinary size there.
    if (byteCount == chunkPtr->numBytes - 1 && chunkPtr->nextPtr == nullptr) {
        // The line's last character reaches the right edge.
        *widthPtr = std::max(0, dInfoPtr->maxX - *xPtr);
        if (charWidthPtr) *charWidthPtr = std::min(*widthPtr, textPtr->charWidth);
    } else if (charWidthPtr) {
        *charWidthPtr = *widthPtr;
    }
    // Entirely off the left side. The cuts below handle the right and bottom edges, where a box
    // with nothing left also counts as hidden.
    if (*xPtr + *widthPtr <= dInfoPtr->x || (*widthPtr == 0 && *xPtr < dInfoPtr->x)) return -1;
    if (*xPtr + *widthPtr > dInfoPtr->maxX) {
        *widthPtr = dInfoPtr->maxX - *xPtr;
        if (*widthPtr <= 0) return -1;
    }
    if (*yPtr + *heightPtr > dInfoPtr->maxY) {
        *heightPtr = dInfoPtr->maxY - *yPtr;
        if (*heightPtr <= 0) return -1;
    }
    return 0;
}

// Gives the box and baseline of the display line holding the index, or -1 when it is not on the
// screen. The height is cut at the bottom of the window; the width is that of the text and is not
// cut.
int ZuTextDLineInfo(ZuText *textPtr, const ZuTextIndex *indexPtr, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr, int *basePtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return -1;
    UpdateIfNeeded(textPtr);
    DLine *dlPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, indexPtr);
    if (dlPtr == nullptr || ZuTextIndexCmp(&dlPtr->index, indexPtr) > 0) return -1;
    if (dlPtr->chunkPtr == nullptr) return -1;  // wholly elided: nothing shows
    // The first chunk's x is the line's indent, which belongs to the position and not to the
    // width. A length of 120 with an indent of 20 gives a width of 100.
    int dlx = dlPtr->chunkPtr ? dlPtr->chunkPtr->x : 0;
    *xPtr = dInfoPtr->x - dInfoPtr->curXPixelOffset + dlx;
    *widthPtr = dlPtr->length - dlx;
    *yPtr = dlPtr->y;
    *heightPtr = dlPtr->height;
    if (dlPtr->y + dlPtr->height > dInfoPtr->maxY) *heightPtr = dInfoPtr->maxY - dlPtr->y;
    *basePtr = dlPtr->baseline;
    return 0;
}

// Counts by laying lines out, so it also works away from the screen and its cost grows with the
// distance.
int ZuTextCountDisplayLines(ZuText *textPtr, const ZuTextIndex *fromPtr, const ZuTextIndex *toPtr) {
    if (textPtr->dInfoPtr == nullptr) return 0;
    ZuTextIndex index = *fromPtr;
    ZuTextFindDisplayLineEnd(textPtr, &index, 0, nullptr);
    // The display lines that start after from's and not after to; a
    // wholly elided line is no line of its own.
    int count = 0;
    for (bool first = true;; first = false) {
        if (IsLastLine(textPtr, index.linePtr)) break;
        DLine *dlPtr = LayoutDLine(textPtr, &index);
        int bytes = dlPtr->byteCount, height = dlPtr->height;
        FreeDLines(textPtr, dlPtr, nullptr, DLINE_FREE_TEMP);
        if (!first && height > 0) count++;
        ZuTextIndex next;
        if (bytes <= 0 || ZuTextIndexForwBytes(textPtr, &index, bytes, &next)) break;
        if (ZuTextIndexCmp(&next, toPtr) > 0) break;
        index = next;
    }
    return count;
}

// ------------------------------------------------------------------
// Subcommands.
// ------------------------------------------------------------------

int ZuTextBboxCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // A character that does not show is no error: the result stays empty and the command succeeds.
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index");
        return TCL_ERROR;
    }
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    int x, y, w, h;
    if (ZuTextIndexBbox(textPtr, &index, &x, &y, &w, &h, nullptr) == 0) {
        Tcl_Obj *list[4] = {Tcl_NewIntObj(x), Tcl_NewIntObj(y), Tcl_NewIntObj(w), Tcl_NewIntObj(h)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(4, list));
    }
    return TCL_OK;
}

int ZuTextDLineInfoCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index");
        return TCL_ERROR;
    }
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    int x, y, w, h, b;
    // As in ZuTextBboxCmd, an index whose line is not shown leaves the result empty. The fifth
    // number is the baseline.
    if (ZuTextDLineInfo(textPtr, &index, &x, &y, &w, &h, &b) == 0) {
        Tcl_Obj *list[5] = {Tcl_NewIntObj(x), Tcl_NewIntObj(y), Tcl_NewIntObj(w), Tcl_NewIntObj(h),
                            Tcl_NewIntObj(b)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(5, list));
    }
    return TCL_OK;
}

// Without arguments it returns the fractions. A single remaining word is an index or line number
// to bring to the top, and anything longer goes to the moveto and scroll forms.
int ZuTextYviewCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return TCL_OK;  // the widget is going
    ZuTextBTree tree = textPtr->sharedTextPtr->tree;
    // The scroll functions start from the lines and offset now on the screen, so an earlier
    // pending change is applied first.
    UpdateIfNeeded(textPtr);
    if (objc == 2) {
        GetYView(interp, textPtr, 0);
        return TCL_OK;
    }
    int pickPlace = 0, first = 2;
    int length;
    const char *word = Tcl_GetStringFromObj(objv[2], &length);
    if (length >= 2 && word[0] == '-' && strncmp(word, "-pickplace", length) == 0) {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "lineNum|index");
            return TCL_ERROR;
        }
        pickPlace = -1;
        first = 3;
    }
    if (objc == first + 1) {
        int lineNum;
        // A plain integer is a line number counted from 0, so `yview 5` shows the sixth line,
        // while `5.0` fails this test and is read as an index. No interpreter is passed because
        // the failure is expected.
        if (Tcl_GetIntFromObj(nullptr, objv[first], &lineNum) == TCL_OK) {
            ZuTextIndex index;
            ZuTextMakeByteIndex(tree, textPtr, lineNum, 0, &index);
            ZuTextSetYView(textPtr, &index, 0);
            return TCL_OK;
        }
        ZuTextIndex index;
        if (ZuTextGetObjIndex(interp, textPtr, objv[first], &index) != TCL_OK) return TCL_ERROR;
        ZuTextSetYView(textPtr, &index, pickPlace);
        return TCL_OK;
    }
    double fraction;
    int count;
    switch (TextGetScrollInfoObj(interp, textPtr, objc, objv, &fraction, &count)) {
    case SCROLL_ERROR: return TCL_ERROR;
    case SCROLL_MOVETO: {
        int total = ZuBTreeNumPixels(tree, textPtr);
        if (total > 0) {
            fraction = std::max(0.0, std::min(1.0, fraction));
            int pixel = static_cast<int>(fraction * total + 0.5);
            // Keeps the pixel inside the text: a fraction of 1 over 1000 pixels rounds to 1000 and
            // becomes 999.
            if (pixel > total - 1) pixel = total - 1;
            ZuTextIndex index;
            int overlap = ZuTextMakePixelIndex(textPtr, pixel, &index);
            // The overlap is how far the pixel lies into its display line, so the view can stop
            // partway through a tall line.
            ZuTextSetYView(textPtr, &index, overlap);
        }
        break;
    }
    case SCROLL_PAGES: {
        int h = dInfoPtr->maxY - dInfoPtr->y, c = textPtr->charHeight;
        int page;
        // A page keeps some text in view. With a height of 300 and a character height of 15 it is
        // 270, two lines less than the window. At 40 it is three quarters, 30. At 15 that would be
        // less than one line, so it is the smaller of the two, 15.
        if (4 * c < h) {
            page = h - 2 * c;
        } else if (3 * h / 4 >= c) {
            page = 3 * h / 4;
        } else {
            page = std::min(h, c);
        }
        YScrollByPixels(textPtr, ClampScroll(static_cast<long long>(count) * page));
        break;
    }
    case SCROLL_PIXELS: YScrollByPixels(textPtr, count); break;
    case SCROLL_UNITS: YScrollByLines(textPtr, count); break;
    }
    return TCL_OK;
}

// Changes newXPixelOffset, the offset wanted at the next update, while curXPixelOffset stays what
// is on the screen.
int ZuTextXviewCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return TCL_OK;  // the widget is going
    UpdateIfNeeded(textPtr);
    if (objc == 2) {
        GetXView(interp, textPtr, 0);
        return TCL_OK;
    }
    double fraction;
    int count;
    switch (TextGetScrollInfoObj(interp, textPtr, objc, objv, &fraction, &count)) {
    case SCROLL_ERROR: return TCL_ERROR;
    case SCROLL_MOVETO:
        fraction = std::max(0.0, std::min(1.0, fraction));
        dInfoPtr->newXPixelOffset = static_cast<int>(fraction * dInfoPtr->maxLength + 0.5);
        break;
    case SCROLL_PAGES:
        // Builds on the pending offset, so several scrolls before a redraw add up. A page is the
        // window less two characters, and at least one pixel, so that a narrow window still moves.
        dInfoPtr->newXPixelOffset =
            ClampScroll(dInfoPtr->newXPixelOffset +
                        static_cast<long long>(count) *
                            std::max(1, dInfoPtr->maxX - dInfoPtr->x - 2 * textPtr->charWidth));
        break;
    case SCROLL_UNITS:
        dInfoPtr->newXPixelOffset = ClampScroll(dInfoPtr->newXPixelOffset +
                                                static_cast<long long>(count) * textPtr->charWidth);
        break;
    case SCROLL_PIXELS:
        dInfoPtr->newXPixelOffset =
            ClampScroll(static_cast<long long>(dInfoPtr->newXPixelOffset) + count);
        break;
    }
    Schedule(textPtr, DINFO_OUT_OF_DATE);
    return TCL_OK;
}

// Scrolls as little as is needed to show the index, vertically through ZuTextSetYView and then
// horizontally.
int ZuTextSeeCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return TCL_OK;  // the widget is going
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index");
        return TCL_ERROR;
    }
    ZuTextIndex index;
    if (ZuTextGetObjIndex(interp, textPtr, objv[2], &index) != TCL_OK) return TCL_ERROR;
    if (IsLastLine(textPtr, index.linePtr)) {
        ZuTextIndex back;
        ZuTextIndexBackChars(textPtr, &index, 1, &back, COUNT_INDICES);
        index = back;
    }
    ZuTextSetYView(textPtr, &index, -1);
    // The horizontal part needs the lines, maxLength and offset of the new view, so the vertical
    // move is laid out first.
    UpdateIfNeeded(textPtr);
    int width = dInfoPtr->maxX - dInfoPtr->x;
    // The widest line fits in the window, so there is nothing to scroll sideways.
    if (dInfoPtr->maxLength <= width) return TCL_OK;
    DLine *dlPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, &index);
    if (dlPtr == nullptr || ZuTextIndexCmp(&dlPtr->index, &index) > 0) return TCL_OK;
    int x, charWidth;
    if (!CharInLine(textPtr, dlPtr, ByteDistance(&dlPtr->index, &index), &x, &charWidth)) {
        return TCL_OK;
    }
    int lineX = x - dInfoPtr->curXPixelOffset;
    int newOffset;
    if (lineX < 0) {
        // Off to the left by up to a third of the width, the character is brought to the left
        // edge; farther off, it is aimed at the middle. With width 300 and offset 100, an x of 80
        // gives lineX -20 and a new offset of 80.
        newOffset = -lineX <= width / 3 ? dInfoPtr->curXPixelOffset + lineX : x - width / 2;
    } else if (lineX + charWidth > width) {
        // How far the character sticks out on the right. At offset 0 and width 300, an x of 310
        // and a character 8 wide give 18, and scrolling by 18 puts it against the right edge.
        int delta = lineX + charWidth - width;
        newOffset = delta <= width / 3 ? dInfoPtr->curXPixelOffset + delta : x - width / 2;
    } else {
        return TCL_OK;
    }
    dInfoPtr->newXPixelOffset = newOffset;
    Schedule(textPtr, DINFO_OUT_OF_DATE);
    return TCL_OK;
}

// `scan mark` records a pointer position with the offset at that time, and `scan dragto` places
// the view by the distance from it times the gain. The mark must come before a drag for the
// distances to mean anything.
int ZuTextScanCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return TCL_OK;  // the widget is going
    static const char *const options[] = {"mark", "dragto", nullptr};
    auto usage = [&]() {
        Tcl_WrongNumArgs(interp, 2, objv, "mark x y");
        Tcl_AppendResult(interp, " or \"", Tcl_GetString(objv[0]), " scan dragto x y ?gain?\"",
                         nullptr);
        return TCL_ERROR;
    };
    if (objc != 5 && objc != 6) return usage();
    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "scan option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    // A gain belongs to dragto, so mark with a sixth word is a usage error.
    if (option == 0 && objc != 5) return usage();
    int x, y, gain = 10;
    if (Tcl_GetIntFromObj(interp, objv[3], &x) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[4], &y) != TCL_OK ||
        (objc == 6 && Tcl_GetIntFromObj(interp, objv[5], &gain) != TCL_OK)) {
        return TCL_ERROR;
    }
    if (option == 0) {
        dInfoPtr->scanMarkXPixel = dInfoPtr->newXPixelOffset;
        dInfoPtr->scanMarkX = x;
        dInfoPtr->scanTotalYScroll = 0;
        dInfoPtr->scanMarkY = y;
        return TCL_OK;
    }
    // Dragging right shows text farther left. With offset 200 marked at x 50 and the default gain
    // of 10, a pointer at 55 gives 200 - 10 * 5 = 150.
    int newX = ClampScroll(dInfoPtr->scanMarkXPixel -
                           static_cast<long long>(gain) *
                               (static_cast<long long>(x) - dInfoPtr->scanMarkX));
    int maxX = dInfoPtr->maxLength - (dInfoPtr->maxX - dInfoPtr->x) + 1;
    if (newX > maxX) {
        newX = maxX;
        // At the limit the mark moves to the pointer, so that dragging back takes effect at once
        // instead of first undoing the overshoot.
        dInfoPtr->scanMarkXPixel = newX;
        dInfoPtr->scanMarkX = x;
    }
    // Must follow the right limit: when the text is narrower than the window, maxX can be
    // negative, and this brings the result back to 0.
    if (newX < 0) {
        newX = 0;
        dInfoPtr->scanMarkXPixel = 0;
        dInfoPtr->scanMarkX = x;
    }
    dInfoPtr->newXPixelOffset = newX;
    int totalScroll = ClampScroll(static_cast<long long>(gain) *
                                  (static_cast<long long>(dInfoPtr->scanMarkY) - y));
    if (totalScroll != dInfoPtr->scanTotalYScroll) {
        UpdateIfNeeded(textPtr);
        // Kept so that a scroll without effect can be recognised, which happens at the start of
        // the text as well as at its end.
        ZuTextIndex before = textPtr->topIndex;
        int beforeOffset = dInfoPtr->topPixelOffset;
        // The total is counted from the mark, so just the difference from what was scrolled before
        // is applied: after 50, a total of 70 scrolls 20 more.
        YScrollByPixels(textPtr, totalScroll - dInfoPtr->scanTotalYScroll);
        // Laid out now: at the end the window fills from above again.
        UpdateIfNeeded(textPtr);
        if (ZuTextIndexCmp(&before, &textPtr->topIndex) == 0 &&
            beforeOffset == dInfoPtr->topPixelOffset) {
            // The end of the text: dragging back moves the view at once.
            dInfoPtr->scanMarkY = y;
            dInfoPtr->scanTotalYScroll = 0;
        } else {
            dInfoPtr->scanTotalYScroll = totalScroll;
        }
    }
    Schedule(textPtr, DINFO_OUT_OF_DATE);
    return TCL_OK;
}
