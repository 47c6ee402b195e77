// textLayout.cc -- breaking a logical line of a text widget into display
// lines: chunks of characters in their style, wrapping by characters or
// words, tab stops, justification, margins, spacing, and elided text that
// vanishes (whole lines of it, or the newlines between lines, which join
// them into one display line).

#include "text/textDispInt.h"

using namespace zuTextDisp;

namespace {

// What a character chunk draws: its bytes (the drawn part leaves out a
// final newline).
struct CharInfo {
    int numBytes;
    char chars[1];
};

bool IsCharSeg(const ZuTextSegment *segPtr) { return segPtr->typePtr == &zuTextCharType; }
bool IsToggle(const ZuTextSegment *segPtr) {
    return segPtr->typePtr == &zuTextToggleOnType || segPtr->typePtr == &zuTextToggleOffType;
}

// MeasureChars --
//   Measures bytes [start, end) of a string drawn from startX, in pieces
//   between tabs and newlines: a tab takes one byte and no width, a
//   newline ends the measurement, as does reaching maxX (negative: no
//   limit) or a piece that did not fit whole. Returns the bytes that fit;
//   *nextXPtr gets the x reached.
int MeasureChars(Zu_Font font, const char *source, int start, int end, int startX, int maxX,
                 int *nextXPtr) {
    int curX = startX;
    const char *p = source + start;
    const char *last = source + end;
    while (p < last) {
        if (maxX >= 0 && curX >= maxX) break;
        const char *special = p;
        while (special < last && *special != '\t' && *special != '\n') special++;
        if (special > p) {
            int width = 0;
            int n = Zu_MeasureChars(font, p, static_cast<int>(special - p),
                                    maxX >= 0 ? maxX - curX : -1, 0, &width);
            curX += width;
            if (n < special - p) {
                p += n;
                break;
            }
            p = special;
        }
        if (p == last || *p == '\n') break;
        p++;  // a tab: one byte, no width
    }
    *nextXPtr = curX;
    return static_cast<int>(p - (source + start));
}

int DefaultTabWidth(ZuText *textPtr) {
    int width = 8 * Zu_TextWidth(textPtr->zufont, "0", 1);
    return width > 0 ? width : 1;
}

// ------------------------------------------------------------------
// Character chunks.
// ------------------------------------------------------------------

void CharDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                     int baseline, Display *display, Drawable dst, int screenY) {
    if (x + chunkPtr->width <= 0) return;
    auto *ciPtr = static_cast<CharInfo *>(chunkPtr->clientData);
    TextStyle *stylePtr = chunkPtr->stylePtr;
    const StyleValues *sv = stylePtr->sValuePtr;
    if (sv->elide || stylePtr->fgGC == None) return;
    Zu_Font font = sv->zufont;
    int first = 0, startX = x;
    if (x < 0) {
        // Characters wholly left of the window are not drawn.
        int width;
        first = Zu_MeasureChars(font, ciPtr->chars, ciPtr->numBytes, -x, 0, &width);
        startX = x + width;
    }
    int numBytes = ciPtr->numBytes;
    if (numBytes > 0 && ciPtr->chars[numBytes - 1] == '\t') numBytes--;
    if (numBytes <= first) return;
    const char *string = ciPtr->chars + first;
    int n = numBytes - first;
    int baseY = y + baseline - sv->offset;
    Zu_DrawChars(display, dst, stylePtr->fgGC, font, string, n, startX, baseY);
    if (sv->underline) {
        Zu_UnderlineChars(display, dst, stylePtr->fgGC, font, string, startX, baseY, 0, n);
    }
    if (sv->overstrike) {
        Zu_FontMetrics fm;
        Zu_GetFontMetrics(font, &fm);
        Zu_UnderlineChars(display, dst, stylePtr->fgGC, font, string, startX,
                          baseY - fm.descent - (fm.ascent * 3) / 10, 0, n);
    }
}

void CharUndisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr) {
    Tcl_Free(static_cast<char *>(chunkPtr->clientData));
    chunkPtr->clientData = nullptr;
}

int CharMeasureProc(ZuTextDispChunk *chunkPtr, int x) {
    auto *ciPtr = static_cast<CharInfo *>(chunkPtr->clientData);
    int endX;
    int n = MeasureChars(chunkPtr->stylePtr->sValuePtr->zufont, ciPtr->chars, 0, chunkPtr->numBytes,
                         chunkPtr->x, x, &endX);
    if (n >= chunkPtr->numBytes && chunkPtr->numBytes > 0) {
        // Never past the chunk's last character.
        const char *lastPtr = Tcl_UtfPrev(ciPtr->chars + chunkPtr->numBytes, ciPtr->chars);
        n = static_cast<int>(lastPtr - ciPtr->chars);
    }
    return n;
}

void CharBboxProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int byteIndex, int y, int lineHeight,
                  int baseline, int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) {
    auto *ciPtr = static_cast<CharInfo *>(chunkPtr->clientData);
    Zu_Font font = chunkPtr->stylePtr->sValuePtr->zufont;
    int maxX = chunkPtr->x + chunkPtr->width;
    MeasureChars(font, ciPtr->chars, 0, byteIndex, chunkPtr->x, -1, xPtr);
    if (byteIndex >= ciPtr->numBytes ||
        (ciPtr->chars[byteIndex] == '\t' && byteIndex == ciPtr->numBytes - 1)) {
        *widthPtr = maxX - *xPtr;
    } else {
        int next = static_cast<int>(Tcl_UtfNext(ciPtr->chars + byteIndex) - ciPtr->chars);
        int rightX;
        MeasureChars(font, ciPtr->chars, byteIndex, next, *xPtr, -1, &rightX);
        if (rightX > maxX) rightX = maxX;
        *widthPtr = rightX - *xPtr;
    }
    if (*widthPtr < 0) *widthPtr = 0;
    *yPtr = y + baseline - chunkPtr->minAscent;
    *heightPtr = chunkPtr->minAscent + chunkPtr->minDescent;
}

// ------------------------------------------------------------------
// Elided chunks: no width, nothing drawn.
// ------------------------------------------------------------------

int ElideMeasureProc(ZuTextDispChunk *, int) { return 0; }

void ElideBboxProc(ZuText *, ZuTextDispChunk *chunkPtr, int, int y, int, int, int *xPtr, int *yPtr,
                   int *widthPtr, int *heightPtr) {
    *xPtr = chunkPtr->x;
    *yPtr = y;
    *widthPtr = *heightPtr = 0;
}

// ------------------------------------------------------------------
// Tabs.
// ------------------------------------------------------------------

// The position and alignment of tab stop i (from 0).
// Stops lie no further right than kMaxTabX, so that the positions of the
// chunks after them stay within an int.
void TabStop(ZuText *textPtr, const ZuTextTabArray *tabArrayPtr, int i, int *xPtr, int *alignPtr) {
    constexpr double kMaxTabX = 1 << 30;
    if (tabArrayPtr == nullptr || tabArrayPtr->numTabs == 0) {
        *xPtr = static_cast<int>(
            std::min(static_cast<double>(DefaultTabWidth(textPtr)) * (i + 1.0), kMaxTabX));
        *alignPtr = LEFT;
        return;
    }
    if (i < tabArrayPtr->numTabs) {
        *xPtr = tabArrayPtr->tabs[i].location;
        *alignPtr = tabArrayPtr->tabs[i].alignment;
        return;
    }
    double x = tabArrayPtr->lastTab + (i + 1.0 - tabArrayPtr->numTabs) * tabArrayPtr->tabIncrement;
    *xPtr = static_cast<int>(std::clamp(x + 0.5, 0.0, kMaxTabX));
    *alignPtr = tabArrayPtr->tabs[tabArrayPtr->numTabs - 1].alignment;
}

// SizeOfTab --
//   Moves to the next tab stop (in the word-processor style, the next one
//   right of x) and returns the width to reserve for the tab until the
//   text after it is placed: at least a space.
int SizeOfTab(ZuText *textPtr, int tabStyle, const ZuTextTabArray *tabArrayPtr, int *indexPtr,
              int x, int maxX) {
    int stop, alignment;
    for (;;) {
        (*indexPtr)++;
        TabStop(textPtr, tabArrayPtr, *indexPtr, &stop, &alignment);
        if (tabStyle != ZU_TEXT_TABSTYLE_WORDPROCESSOR || stop > x) break;
        // Stops must grow: a list whose continuation does not grow would
        // never get past x.
        if (tabArrayPtr && *indexPtr >= tabArrayPtr->numTabs && tabArrayPtr->tabIncrement <= 0) {
            break;
        }
    }
    int result = 0;
    if (alignment == CENTER) {
        if (maxX - stop < stop - x) result = (maxX - x) - 2 * (maxX - stop);
    } else if (alignment != RIGHT) {
        result = stop - x;
    }
    return std::max(result, SpaceWidth(textPtr));
}

// AdjustForTab --
//   Places the chunks after a tab chunk at the tab's stop, as its
//   alignment says, widening the tab chunk by the shift.
void AdjustForTab(ZuText *textPtr, const ZuTextTabArray *tabArrayPtr, int index,
                  ZuTextDispChunk *chunkPtr) {
    ZuTextDispChunk *firstPtr = chunkPtr->nextPtr;
    if (firstPtr == nullptr) return;
    int x = firstPtr->x;
    int desired, alignment;
    TabStop(textPtr, tabArrayPtr, index, &desired, &alignment);
    int width = 0;
    for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) width += p->width;
    if (alignment == RIGHT) {
        desired -= width;
    } else if (alignment == CENTER) {
        desired -= width / 2;
    } else if (alignment == NUMERIC) {
        // The point: the last "." or "," before the first other character
        // after a digit, else that character; none at all: right aligned.
        bool gotDigit = false;
        int pointX = -1, otherX = -1;
        for (ZuTextDispChunk *p = firstPtr; p && otherX < 0; p = p->nextPtr) {
            if (p->displayProc != CharDisplayProc) continue;
            auto *ciPtr = static_cast<CharInfo *>(p->clientData);
            Zu_Font font = p->stylePtr->sValuePtr->zufont;
            for (int i = 0; i < ciPtr->numBytes; i++) {
                char c = ciPtr->chars[i];
                int cx = 0;
                if ((c >= '0' && c <= '9')) {
                    gotDigit = true;
                    continue;
                }
                MeasureChars(font, ciPtr->chars, 0, i, p->x, -1, &cx);
                if (c == '.' || c == ',') {
                    pointX = cx;
                } else if (gotDigit) {
                    otherX = cx;
                    break;
                }
            }
        }
        if (pointX < 0) pointX = otherX;
        if (pointX < 0) {
            desired -= width;
        } else {
            desired -= pointX - x;
        }
    }
    int delta = std::max(desired - x, SpaceWidth(textPtr));
    for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) p->x += delta;
    chunkPtr->width += delta;
}

// Where a chunk came from, to lay it out again at a break.
struct ChunkOrigin {
    ZuTextDispChunk *chunkPtr;
    ZuTextSegment *segPtr;
    int byteOffset;
    ZuTextIndex index;
    int maxX;
};

ZuTextDispChunk *NewChunk() {
    auto *chunkPtr = ZuAlloc<ZuTextDispChunk>();
    memset(static_cast<void *>(chunkPtr), 0, sizeof(*chunkPtr));
    return chunkPtr;
}

void FreeChunk(ZuText *textPtr, ZuTextDispChunk *chunkPtr) {
    if (chunkPtr->undisplayProc) chunkPtr->undisplayProc(textPtr, chunkPtr);
    if (chunkPtr->stylePtr) FreeStyle(textPtr, chunkPtr->stylePtr);
    ZuFree(chunkPtr);
}

// The line record of the peer's artificial last line.
bool IsLastLine(ZuText *textPtr, ZuTextLine *linePtr) {
    return ZuBTreeNextLine(textPtr, linePtr) == nullptr;
}

}  // namespace

int ZuTextCharLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr,
                         int byteOffset, int maxX, int maxBytes, int noCharsYet,
                         ZuWrapMode wrapMode, ZuTextDispChunk *chunkPtr) {
    Zu_Font font = chunkPtr->stylePtr->sValuePtr->zufont;
    const char *chars = ZuSegChars(segPtr) + byteOffset;
    int nextX;
    int fit = MeasureChars(font, chars, 0, maxBytes, chunkPtr->x, maxX, &nextX);
    if (fit < maxBytes) {
        if (fit == 0 && noCharsYet) {
            // Nothing on the line yet: one character goes in regardless.
            int n = static_cast<int>(Tcl_UtfNext(chars) - chars);
            fit = MeasureChars(font, chars, 0, std::min(n, maxBytes), chunkPtr->x, -1, &nextX);
            if (fit == 0 && chars[0] != '\n') fit = std::min(n, maxBytes);
        }
        if (fit < maxBytes && nextX < maxX && (chars[fit] == ' ' || chars[fit] == '\t')) {
            // A space at the right edge stays on the line.
            fit++;
            nextX = maxX;
        }
        if (fit < maxBytes && chars[fit] == '\n') fit++;
        if (fit == 0) return 0;
    }

    Zu_FontMetrics fm;
    Zu_GetFontMetrics(font, &fm);
    int offset = chunkPtr->stylePtr->sValuePtr->offset;
    chunkPtr->displayProc = CharDisplayProc;
    chunkPtr->undisplayProc = CharUndisplayProc;
    chunkPtr->measureProc = CharMeasureProc;
    chunkPtr->bboxProc = CharBboxProc;
    chunkPtr->numBytes = fit;
    chunkPtr->minAscent = fm.ascent + offset;
    chunkPtr->minDescent = fm.descent - offset;
    chunkPtr->minHeight = 0;
    chunkPtr->width = nextX - chunkPtr->x;
    auto *ciPtr = reinterpret_cast<CharInfo *>(Tcl_Alloc(sizeof(CharInfo) + fit));
    memcpy(ciPtr->chars, chars, static_cast<size_t>(fit));
    ciPtr->chars[fit] = '\0';
    ciPtr->numBytes = (fit > 0 && chars[fit - 1] == '\n') ? fit - 1 : fit;
    chunkPtr->clientData = ciPtr;

    if (wrapMode != TEXT_WRAPMODE_WORD) {
        chunkPtr->breakIndex = fit;
    } else {
        chunkPtr->breakIndex = -1;
        for (int i = fit - 1; i >= 0; i--) {
            if (strchr(" \t\n\v\f\r", chars[i]) && chars[i] != '\0') {
                chunkPtr->breakIndex = i + 1;
                break;
            }
        }
        if (byteOffset + fit == segPtr->size) {
            // An embedded item after a word may start the next line.
            ZuTextSegment *nextPtr = segPtr->nextPtr;
            while (nextPtr && nextPtr->size == 0) nextPtr = nextPtr->nextPtr;
            if (nextPtr && !IsCharSeg(nextPtr)) chunkPtr->breakIndex = fit;
        }
    }
    return 1;
}

namespace zuTextDisp {

int SpaceWidth(ZuText *textPtr) { return Zu_TextWidth(textPtr->zufont, " ", 1); }

// LayoutDLine --
//   Lays out the display line that starts at an index.
DLine *LayoutDLine(ZuText *textPtr, const ZuTextIndex *indexPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    auto *dlPtr = ZuAlloc<DLine>();
    memset(static_cast<void *>(dlPtr), 0, sizeof(*dlPtr));
    dlPtr->index = *indexPtr;
    dlPtr->flags = NEW_LAYOUT | OLD_Y_INVALID;
    bool paragraphStart = indexPtr->byteIndex == 0;

    // A logical line elided to its end is a line of no height.
    if (paragraphStart) {
        ZuTextElideInfo info;
        if (ZuTextIsElided(textPtr, indexPtr, &info)) {
            int byteCount = 0;
            bool visible = false;
            for (ZuTextSegment *segPtr = info.segPtr; segPtr; segPtr = segPtr->nextPtr) {
                if (segPtr->size > 0) {
                    if (!info.elide) {
                        visible = true;
                        break;
                    }
                    byteCount += segPtr->size;
                } else if (IsToggle(segPtr)) {
                    ZuTextElideToggle(textPtr, &info, segPtr, true);
                }
            }
            ZuTextFreeElideInfo(&info);
            if (!visible) {
                dlPtr->byteCount = byteCount;
                ZuTextLine *linePtr = indexPtr->linePtr;
                int ref = textPtr->pixelReference;
                if (linePtr->pixels[2 * ref] != 0) ZuBTreeAdjustPixelHeight(textPtr, linePtr, 0, 0);
                linePtr->pixels[2 * ref + 1] = dInfoPtr->lineMetricUpdateEpoch;
                return dlPtr;
            }
        } else {
            ZuTextFreeElideInfo(&info);
        }
    }

    int areaWidth = dInfoPtr->maxX - dInfoPtr->x;
    ZuTextIndex curIndex = *indexPtr;
    ZuTextSegment *segPtr = curIndex.linePtr->segPtr;
    int byteOffset = curIndex.byteIndex;
    // Zero-size segments at the index (the insertion cursor) belong here.
    while (byteOffset > 0 && byteOffset >= segPtr->size) {
        byteOffset -= segPtr->size;
        segPtr = segPtr->nextPtr;
    }

    ZuTextDispChunk *firstPtr = nullptr, *lastPtr = nullptr;
    std::vector<ChunkOrigin> origins;
    ZuTextDispChunk *breakChunkPtr = nullptr, *lastCharChunkPtr = nullptr;
    int breakByteOffset = 0;
    bool noCharsYet = true, settled = false, cutShort = false;
    int x = 0, maxX = -1, tabSize = 0, tabIndex = -1;
    ZuTextDispChunk *tabChunkPtr = nullptr;
    const ZuTextTabArray *tabArrayPtr = nullptr;
    int tabStyle = ZU_TEXT_TABSTYLE_TABULAR, justify = ZU_JUSTIFY_LEFT, rMargin = 0;
    ZuWrapMode wrapMode = TEXT_WRAPMODE_CHAR;

    auto append = [&](ZuTextDispChunk *chunkPtr) {
        if (lastPtr) {
            lastPtr->nextPtr = chunkPtr;
        } else {
            firstPtr = chunkPtr;
        }
        lastPtr = chunkPtr;
    };

    // The end of a logical line inside elided text: the next one joins
    // this display line, unless it is the artificial last line.
    auto mergeNextLine = [&]() {
        ZuTextLine *nextLinePtr = ZuBTreeNextLine(textPtr, curIndex.linePtr);
        if (nextLinePtr == nullptr || IsLastLine(textPtr, nextLinePtr)) return false;
        dlPtr->logicalLinesMerged++;
        curIndex.linePtr = nextLinePtr;
        curIndex.byteIndex = 0;
        segPtr = nextLinePtr->segPtr;
        byteOffset = 0;
        return true;
    };

    for (;;) {
        if (segPtr == nullptr) {
            if (!mergeNextLine()) break;
            continue;
        }
        if (segPtr->typePtr->layoutProc == nullptr) {
            segPtr = segPtr->nextPtr;
            byteOffset = 0;
            continue;
        }
        TextStyle *stylePtr = GetStyle(textPtr, &curIndex);
        const StyleValues *sv = stylePtr->sValuePtr;

        if (sv->elide) {
            // One elided chunk over the rest of the elided run.
            ZuTextElideInfo info;
            ZuTextIsElided(textPtr, &curIndex, &info);
            ZuTextDispChunk *chunkPtr = NewChunk();
            chunkPtr->x = x;
            chunkPtr->stylePtr = stylePtr;
            chunkPtr->measureProc = ElideMeasureProc;
            chunkPtr->bboxProc = ElideBboxProc;
            chunkPtr->breakIndex = -1;
            int bytes = segPtr->size - byteOffset;
            curIndex.byteIndex += bytes;
            segPtr = segPtr->nextPtr;
            byteOffset = 0;
            info.elide = 1;
            for (;;) {
                if (segPtr == nullptr) {
                    if (!mergeNextLine()) break;
                    continue;
                }
                if (IsToggle(segPtr)) {
                    ZuTextElideToggle(textPtr, &info, segPtr, true);
                } else if (segPtr->size > 0) {
                    if (!info.elide) break;
                    bytes += segPtr->size;
                    curIndex.byteIndex += segPtr->size;
                } else if (!info.elide) {
                    break;
                }
                segPtr = segPtr->nextPtr;
            }
            ZuTextFreeElideInfo(&info);
            chunkPtr->numBytes = bytes;
            append(chunkPtr);
            origins.push_back({chunkPtr, nullptr, 0, curIndex, maxX});
            if (segPtr == nullptr) break;  // the text ended in elided text
            continue;
        }

        if (!settled && segPtr->size > 0) {
            // The first visible content sets the line's settings.
            settled = true;
            tabArrayPtr = sv->tabArrayPtr;
            tabStyle = sv->tabStyle;
            justify = sv->justify;
            rMargin = sv->rMargin;
            wrapMode = sv->wrapMode;
            x = paragraphStart ? sv->lMargin1 : sv->lMargin2;
            maxX = wrapMode == TEXT_WRAPMODE_NONE ? -1 : std::max(areaWidth - rMargin, x);
            for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) p->x = x;
        }

        int maxBytes = segPtr->size - byteOffset;
        if (IsCharSeg(segPtr) && justify == ZU_JUSTIFY_LEFT) {
            // Each tab ends a chunk, so that the text after it can move.
            const char *chars = ZuSegChars(segPtr) + byteOffset;
            const char *tab = static_cast<const char *>(memchr(chars, '\t', maxBytes));
            if (tab) maxBytes = static_cast<int>(tab - chars) + 1;
        }
        ZuTextDispChunk *chunkPtr = NewChunk();
        chunkPtr->x = x;
        chunkPtr->stylePtr = stylePtr;
        int chunkMaxX = maxX < 0 ? -1 : std::max(0, maxX - tabSize);
        int code = segPtr->typePtr->layoutProc(textPtr, &curIndex, segPtr, byteOffset, chunkMaxX,
                                               maxBytes, noCharsYet, wrapMode, chunkPtr);
        if (code < 0) {
            FreeChunk(textPtr, chunkPtr);
            segPtr = segPtr->nextPtr;
            byteOffset = 0;
            continue;
        }
        if (code == 0) {
            FreeChunk(textPtr, chunkPtr);
            cutShort = true;
            break;
        }
        if (IsCharSeg(segPtr) && chunkPtr->numBytes > 0) {
            noCharsYet = false;
            lastCharChunkPtr = chunkPtr;
        }
        append(chunkPtr);
        origins.push_back({chunkPtr, segPtr, byteOffset, curIndex, chunkMaxX});
        x += chunkPtr->width;
        if (chunkPtr->breakIndex > 0) {
            breakChunkPtr = chunkPtr;
            breakByteOffset = chunkPtr->breakIndex;
        }
        bool endsInTab = IsCharSeg(segPtr) && chunkPtr->numBytes > 0 &&
                         ZuSegChars(segPtr)[byteOffset + chunkPtr->numBytes - 1] == '\t';
        curIndex.byteIndex += chunkPtr->numBytes;
        byteOffset += chunkPtr->numBytes;
        bool tookAll = chunkPtr->numBytes == maxBytes;
        if (byteOffset >= segPtr->size) {
            segPtr = segPtr->nextPtr;
            byteOffset = 0;
        }
        if (!tookAll) {
            cutShort = true;
            break;
        }
        if (endsInTab) {
            if (tabChunkPtr) {
                AdjustForTab(textPtr, tabArrayPtr, tabIndex, tabChunkPtr);
                x = chunkPtr->x + chunkPtr->width;
            }
            tabChunkPtr = chunkPtr;
            tabSize = SizeOfTab(textPtr, tabStyle, tabArrayPtr, &tabIndex, x, maxX);
            if (maxX >= 0 && tabSize >= maxX - x) {
                cutShort = segPtr != nullptr;
                break;
            }
        }
        if (segPtr == nullptr) break;  // the newline ended the line
    }

    // Cut short: the line breaks at the last break point, or after the
    // last characters; what follows goes to the next display line.
    if (cutShort && firstPtr) {
        if (breakChunkPtr == nullptr && lastCharChunkPtr) {
            breakChunkPtr = lastCharChunkPtr;
            breakByteOffset = lastCharChunkPtr->numBytes;
        }
        if (breakChunkPtr) {
            size_t keep = 0;
            while (origins[keep].chunkPtr != breakChunkPtr) keep++;
            for (size_t i = keep + 1; i < origins.size(); i++) {
                if (origins[i].chunkPtr == tabChunkPtr) tabChunkPtr = nullptr;
                FreeChunk(textPtr, origins[i].chunkPtr);
            }
            origins.resize(keep + 1);
            breakChunkPtr->nextPtr = nullptr;
            lastPtr = breakChunkPtr;
            if (breakByteOffset != breakChunkPtr->numBytes) {
                // The break chunk again, with exactly the bytes before the
                // break.
                ChunkOrigin &o = origins[keep];
                if (breakChunkPtr->undisplayProc) {
                    breakChunkPtr->undisplayProc(textPtr, breakChunkPtr);
                }
                TextStyle *stylePtr = breakChunkPtr->stylePtr;
                int chunkX = breakChunkPtr->x;
                memset(static_cast<void *>(breakChunkPtr), 0, sizeof(*breakChunkPtr));
                breakChunkPtr->x = chunkX;
                breakChunkPtr->stylePtr = stylePtr;
                o.segPtr->typePtr->layoutProc(textPtr, &o.index, o.segPtr, o.byteOffset, o.maxX,
                                              breakByteOffset, 0, wrapMode, breakChunkPtr);
                if (breakChunkPtr == tabChunkPtr &&
                    !(breakChunkPtr->numBytes > 0 &&
                      ZuSegChars(o.segPtr)[o.byteOffset + breakChunkPtr->numBytes - 1] == '\t')) {
                    tabChunkPtr = nullptr;
                }
            }
        }
    }
    if (tabChunkPtr) AdjustForTab(textPtr, tabArrayPtr, tabIndex, tabChunkPtr);

    dlPtr->chunkPtr = firstPtr;
    if (firstPtr == nullptr) return dlPtr;  // nothing could be placed

    // Justification and the line's extent.
    int length = 0;
    for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) {
        dlPtr->byteCount += p->numBytes;
        length = p->x + p->width;
    }
    int available = wrapMode == TEXT_WRAPMODE_NONE ? areaWidth - rMargin : maxX;
    if (justify != ZU_JUSTIFY_LEFT && available >= 0) {
        int shift = available - length;
        if (justify == ZU_JUSTIFY_CENTER) shift /= 2;
        if (shift > 0) {
            for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) p->x += shift;
        }
    }

    int ascent = 0, descent = 0, height = 0;
    for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr) {
        ascent = std::max(ascent, p->minAscent);
        descent = std::max(descent, p->minDescent);
        height = std::max(height, p->minHeight);
        const StyleValues *sv = p->stylePtr->sValuePtr;
        if (sv->borderWidth > 0 && sv->relief != ZU_RELIEF_FLAT) dlPtr->flags |= HAS_3D_BORDER;
    }
    if (height < ascent + descent) {
        height = ascent + descent;
        dlPtr->baseline = ascent;
    } else {
        dlPtr->baseline = ascent + (height - ascent - descent) / 2;
    }
    const StyleValues *sv = firstPtr->stylePtr->sValuePtr;
    dlPtr->spaceAbove = paragraphStart ? sv->spacing1 : sv->spacing2 - sv->spacing2 / 2;
    // Whether the display line runs to the end of its logical line.
    bool toEnd = !cutShort;
    dlPtr->spaceBelow = toEnd ? sv->spacing3 : sv->spacing2 / 2;
    if (height > 100000 || dlPtr->spaceAbove > 100000 || dlPtr->spaceBelow > 100000) {
        for (ZuTextDispChunk *p = firstPtr; p; p = p->nextPtr)
            fprintf(stderr, "DBG chunk x %d w %d asc %d desc %d h %d disp %p\n", p->x, p->width,
                    p->minAscent, p->minDescent, p->minHeight, (void *)p->displayProc);
        fprintf(stderr, "DBG h %d sa %d sb %d\n", height, dlPtr->spaceAbove, dlPtr->spaceBelow);
    }
    dlPtr->height = height + dlPtr->spaceAbove + dlPtr->spaceBelow;
    dlPtr->baseline += dlPtr->spaceAbove;
    dlPtr->length = lastPtr->x + lastPtr->width;
    return dlPtr;
}

// FreeDLines --
//   Frees the display lines from firstPtr up to (not including) lastPtr;
//   DLINE_UNLINK takes them out of the screen list first.
void FreeDLines(ZuText *textPtr, DLine *firstPtr, DLine *lastPtr, int action) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (action == DLINE_UNLINK) {
        if (dInfoPtr->dLinePtr == firstPtr) {
            dInfoPtr->dLinePtr = lastPtr;
        } else {
            DLine *prevPtr = dInfoPtr->dLinePtr;
            while (prevPtr && prevPtr->nextPtr != firstPtr) prevPtr = prevPtr->nextPtr;
            if (prevPtr) prevPtr->nextPtr = lastPtr;
        }
    }
    while (firstPtr != lastPtr) {
        DLine *nextDLinePtr = firstPtr->nextPtr;
        ZuTextDispChunk *chunkPtr = firstPtr->chunkPtr;
        while (chunkPtr) {
            ZuTextDispChunk *nextChunkPtr = chunkPtr->nextPtr;
            FreeChunk(textPtr, chunkPtr);
            chunkPtr = nextChunkPtr;
        }
        if (action == DLINE_FREE_TEMP) {
            dInfoPtr->lineHeightsRecalculated++;
            if (zuTextDebug) AppendDebugIndex(textPtr, "zu_textHeightCalc", &firstPtr->index);
        }
        ZuFree(firstPtr);
        firstPtr = nextDLinePtr;
    }
    if (action != DLINE_FREE_TEMP) dInfoPtr->dLinesInvalidated = 1;
}

}  // namespace zuTextDisp
