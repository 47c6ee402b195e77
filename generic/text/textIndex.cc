// textIndex.cc -- positions in a text: building them from line and byte or
// character numbers, printing, comparing, and moving them by bytes,
// characters or indices, with or without elided text. The index grammar
// and the cached index values are in textIndexParse.cc.

#include "text/zuTextInt.h"

namespace {

// Builds, prints, compares and moves text positions, each a line pointer plus a byte offset into
// that line. The work is done by walking the line's segment list: character segments are stepped
// through as UTF-8, embedded items count by their size, and toggles and other zero-size segments
// take no room. Constructors clamp out-of-range numbers instead of failing, and moves stop at the
// ends of the text. Walks that skip elided text carry an ElideTracker, which must be told of each
// toggle they cross. The byte offset must stay below the line's length, or ZuTextIndexToSeg
// panics.
bool IsCharSeg(const ZuTextSegment *segPtr) { return segPtr->typePtr == &zuTextCharType; }
bool IsToggleSeg(const ZuTextSegment *segPtr) {
    return segPtr->typePtr == &zuTextToggleOnType || segPtr->typePtr == &zuTextToggleOffType;
}
// True for bytes of the form 10xxxxxx. In "é", stored as C3 A9, the second byte is a continuation
// and the first is not.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The sum includes the newline, so the last valid byte offset of a line is this value minus one.
int LineBytes(const ZuTextLine *linePtr) {
    int n = 0;
    for (const ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
        n += segPtr->size;
    }
    return n;
}

// Characters in n bytes of UTF-8: the bytes that start a character.
int CountChars(const char *p, int n) {
    int count = 0;
    for (int i = 0; i < n; i++) {
        if (!IsContinuation(p[i])) count++;
    }
    return count;
}

// The byte after the character starting at p (no further than end).
const char *NextChar(const char *p, const char *end) {
    // Always moves at least one byte, so loops built on it end even if p is at a stray
    // continuation byte.
    if (static_cast<unsigned char>(*p) < 0xC0) return p + 1;
    p++;
    while (p < end && IsContinuation(*p)) p++;
    return p;
}

// The start of the character that ends at p (no further back than start).
const char *PrevChar(const char *start, const char *p) {
    // p must be beyond start, since the first step back is taken without a check.
    p--;
    while (p > start && IsContinuation(*p)) p--;
    return p;
}

// The line a peer treats as its end: its -endline line, which like the
// tree's artificial last line is reachable but holds nothing it shows.
bool IsPeerEndLine(const ZuText *textPtr, const ZuTextLine *linePtr) {
    // textPtr may be null for a walk over the shared text, which has no peer end line.
    return textPtr && textPtr->end == linePtr;
}

// Elide tracking for a walk: filled from the start position when the walk
// skips elided text.
class ElideTracker {
 public:
    // info_ is filled only when active, so every other use of it has to test active_ first.
    ElideTracker(const ZuText *textPtr, const ZuTextIndex *indexPtr, bool active)
        : textPtr_(textPtr), active_(active) {
        if (active_) ZuTextIsElided(textPtr, indexPtr, &info_);
    }
    ~ElideTracker() {
        if (active_) ZuTextFreeElideInfo(&info_);
    }
    // A copy would share the elide information, and both destructors would free it.
    ElideTracker(const ElideTracker &) = delete;
    ElideTracker &operator=(const ElideTracker &) = delete;

    bool Elided() const { return active_ && info_.elide; }
    // Must be called for each toggle crossed, in order, with the direction of the walk; a missed
    // one leaves Elided() wrong for the rest of the walk.
    void Toggle(ZuTextSegment *segPtr, bool forward) {
        if (active_) ZuTextElideToggle(textPtr_, &info_, segPtr, forward);
    }

 private:
    const ZuText *textPtr_;
    bool active_;
    ZuTextElideInfo info_;
};

}  // namespace

// Line numbers count from 0 here. A negative line gives the start of the text, and a line past the
// end gives the start of the last line the tree has for this peer.
ZuTextIndex *ZuTextMakeByteIndex(ZuTextBTree tree, const ZuText *textPtr, int lineIndex,
                                 int byteIndex, ZuTextIndex *indexPtr) {
    indexPtr->tree = tree;
    indexPtr->textPtr = const_cast<ZuText *>(textPtr);
    if (lineIndex < 0) {
        lineIndex = 0;
        byteIndex = 0;
    }
    if (byteIndex < 0) byteIndex = 0;
    indexPtr->linePtr = ZuBTreeFindLine(tree, textPtr, lineIndex);
    if (indexPtr->linePtr == nullptr) {
        indexPtr->linePtr = ZuBTreeFindLine(tree, textPtr, ZuBTreeNumLines(tree, textPtr));
        byteIndex = 0;
    }
    if (byteIndex == 0) {
        indexPtr->byteIndex = 0;
        return indexPtr;
    }
    int index = 0;
    for (ZuTextSegment *segPtr = indexPtr->linePtr->segPtr;; segPtr = segPtr->nextPtr) {
        if (segPtr == nullptr) {
            // Beyond the line: its last byte (the newline).
            indexPtr->byteIndex = index - 1;
            return indexPtr;
        }
        // Zero-size segments never satisfy this, so the segment found really holds the byte.
        if (index + segPtr->size > byteIndex) {
            indexPtr->byteIndex = byteIndex;
            if (IsCharSeg(segPtr) && byteIndex > index) {
                // Inside a character: move to its end.
                const char *p = ZuSegChars(segPtr) + (byteIndex - index);
                const char *end = ZuSegChars(segPtr) + segPtr->size;
                // In a line that starts with the two bytes of "é", a request for byte 1 moves to
                // byte 2, so the index never splits a character.
                while (p < end && IsContinuation(*p)) {
                    p++;
                    indexPtr->byteIndex++;
                }
            }
            return indexPtr;
        }
        index += segPtr->size;
    }
}

// Clamps like ZuTextMakeByteIndex but counts characters, with an embedded item counting as its
// size. In a line of "é", an image and a newline, character 2 passes the two bytes of "é" and the
// one of the image, and gives byte 3.
ZuTextIndex *ZuTextMakeCharIndex(ZuTextBTree tree, ZuText *textPtr, int lineIndex, int charIndex,
                                 ZuTextIndex *indexPtr) {
    indexPtr->tree = tree;
    indexPtr->textPtr = textPtr;
    if (lineIndex < 0) {
        lineIndex = 0;
        charIndex = 0;
    }
    if (charIndex < 0) charIndex = 0;
    indexPtr->linePtr = ZuBTreeFindLine(tree, textPtr, lineIndex);
    if (indexPtr->linePtr == nullptr) {
        indexPtr->linePtr = ZuBTreeFindLine(tree, textPtr, ZuBTreeNumLines(tree, textPtr));
        charIndex = 0;
    }
    indexPtr->byteIndex = 0;
    for (ZuTextSegment *segPtr = indexPtr->linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
        if (IsCharSeg(segPtr)) {
            const char *start = ZuSegChars(segPtr);
            const char *end = start + segPtr->size;
            for (const char *p = start; p < end; p = NextChar(p, end)) {
                // Tested before each character is consumed, so character 0 stops at the first one.
                if (charIndex == 0) {
                    indexPtr->byteIndex += static_cast<int>(p - start);
                    return indexPtr;
                }
                charIndex--;
            }
        } else if (charIndex < segPtr->size) {
            return indexPtr;
        } else {
            charIndex -= segPtr->size;
        }
        indexPtr->byteIndex += segPtr->size;
    }
    // Beyond the line: its last byte.
    indexPtr->byteIndex--;
    return indexPtr;
}

// Lines are printed from 1 and characters from 0. string must have room for ZU_TEXT_INDEX_MAX
// bytes, and the printed length is returned.
int ZuTextPrintIndex(const ZuText *textPtr, const ZuTextIndex *indexPtr, char *string) {
    int numBytes = indexPtr->byteIndex;
    int charIndex = 0;
    for (ZuTextSegment *segPtr = indexPtr->linePtr->segPtr; segPtr && numBytes > 0;
         segPtr = segPtr->nextPtr) {
        // The segment holding the index is counted only up to the index.
        int n = std::min(numBytes, segPtr->size);
        charIndex += IsCharSeg(segPtr) ? CountChars(ZuSegChars(segPtr), n) : n;
        numBytes -= n;
    }
    return snprintf(string, ZU_TEXT_INDEX_MAX, "%d.%d",
                    ZuBTreeLinesTo(textPtr, indexPtr->linePtr) + 1, charIndex);
}

// Returns -1, 0 or 1. Line numbers are taken without a peer, so indices made for different peers
// of one text compare correctly.
int ZuTextIndexCmp(const ZuTextIndex *index1Ptr, const ZuTextIndex *index2Ptr) {
    if (index1Ptr->linePtr == index2Ptr->linePtr) {
        if (index1Ptr->byteIndex < index2Ptr->byteIndex) return -1;
        return index1Ptr->byteIndex > index2Ptr->byteIndex ? 1 : 0;
    }
    int line1 = ZuBTreeLinesTo(nullptr, index1Ptr->linePtr);
    int line2 = ZuBTreeLinesTo(nullptr, index2Ptr->linePtr);
    return line1 < line2 ? -1 : (line1 > line2 ? 1 : 0);
}

ZuTextSegment *ZuTextIndexToSeg(const ZuTextIndex *indexPtr, int *offsetPtr) {
    int offset = indexPtr->byteIndex;
    ZuTextSegment *segPtr = indexPtr->linePtr->segPtr;
    // Using >= also skips zero-size segments at the position, so the result is the segment that
    // holds the byte, not a toggle or mark in front of it.
    while (segPtr && offset >= segPtr->size) {
        offset -= segPtr->size;
        segPtr = segPtr->nextPtr;
    }
    if (segPtr == nullptr) Tcl_Panic("ZuTextIndexToSeg ran out of segments");
    if (offsetPtr) *offsetPtr = offset;
    return segPtr;
}

// Gives the whole line's length if segPtr is not in the line, so callers must pass the line that
// really holds it.
int ZuTextSegToOffset(const ZuTextSegment *segPtr, const ZuTextLine *linePtr) {
    int offset = 0;
    for (const ZuTextSegment *s = linePtr->segPtr; s && s != segPtr; s = s->nextPtr) {
        offset += s->size;
    }
    return offset;
}

// Returns 1 if the end of the text cut the move short, else 0. Bytes are counted as they are, so
// the result can fall inside a character. From byte 2 of a 4-byte line, 5 bytes forward makes 7,
// which becomes byte 3 of the next line.
int ZuTextIndexForwBytes(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                         ZuTextIndex *dstPtr) {
    if (count < 0) return ZuTextIndexBackBytes(textPtr, srcPtr, -count, dstPtr);
    *dstPtr = *srcPtr;
    dstPtr->byteIndex += count;
    for (;;) {
        int lineLength = LineBytes(dstPtr->linePtr);
        if (dstPtr->byteIndex < lineLength) return 0;
        ZuTextLine *linePtr = ZuBTreeNextLine(textPtr, dstPtr->linePtr);
        if (linePtr == nullptr) {
            dstPtr->byteIndex = lineLength - 1;
            return 1;
        }
        dstPtr->byteIndex -= lineLength;
        dstPtr->linePtr = linePtr;
        if (IsPeerEndLine(textPtr, linePtr)) {
            dstPtr->byteIndex = 0;
            return 1;
        }
    }
}

// The mirror of ZuTextIndexForwBytes, returning 1 when the start was reached early. From byte 1,
// going back 3 gives -2, and adding a previous line of 4 bytes makes that byte 2.
int ZuTextIndexBackBytes(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                         ZuTextIndex *dstPtr) {
    if (count < 0) return ZuTextIndexForwBytes(textPtr, srcPtr, -count, dstPtr);
    *dstPtr = *srcPtr;
    dstPtr->byteIndex -= count;
    while (dstPtr->byteIndex < 0) {
        ZuTextLine *linePtr = ZuBTreePreviousLine(textPtr, dstPtr->linePtr);
        if (linePtr == nullptr) {
            dstPtr->byteIndex = 0;
            return 1;
        }
        dstPtr->linePtr = linePtr;
        dstPtr->byteIndex += LineBytes(linePtr);
    }
    return 0;
}

// Stops in front of the first countable item once count is used up. A count of 0 with a display
// type therefore still moves past elided text to the next visible position, which the index parser
// relies on.
void ZuTextIndexForwChars(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                          ZuTextIndex *dstPtr, ZuTextCountType type) {
    if (count < 0) {
        ZuTextIndexBackChars(textPtr, srcPtr, -count, dstPtr, type);
        return;
    }
    *dstPtr = *srcPtr;
    if (IsPeerEndLine(textPtr, dstPtr->linePtr)) {
        dstPtr->byteIndex = 0;
        return;
    }
    ElideTracker elide(textPtr, dstPtr, (type & COUNT_DISPLAY) != 0);
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(dstPtr, &offset);
    dstPtr->byteIndex -= offset;  // the start of segPtr
    for (;;) {
        for (; segPtr; segPtr = segPtr->nextPtr, offset = 0) {
            if (IsToggleSeg(segPtr)) {
                elide.Toggle(segPtr, true);
                continue;
            }
            if (!elide.Elided()) {
                if (IsCharSeg(segPtr)) {
                    const char *start = ZuSegChars(segPtr);
                    const char *end = start + segPtr->size;
                    for (const char *p = start + offset; p < end; p = NextChar(p, end)) {
                        if (count == 0) {
                            dstPtr->byteIndex += static_cast<int>(p - start);
                            return;
                        }
                        count--;
                    }
                } else if ((type & COUNT_INDICES) && segPtr->size > 0) {
                    if (count == 0) return;
                    count -= segPtr->size;
                    if (count < 0) count = 0;
                }
            }
            // Done for elided and uncounted segments too, so byteIndex stays at the start of the
            // segment examined next.
            dstPtr->byteIndex += segPtr->size;
        }
        // The end of the line: on to the next, unless this is the last.
        ZuTextLine *linePtr = ZuBTreeNextLine(textPtr, dstPtr->linePtr);
        // What is left of the count is dropped, and the index rests on the last newline.
        if (linePtr == nullptr) {
            dstPtr->byteIndex = LineBytes(dstPtr->linePtr) - 1;
            return;
        }
        dstPtr->linePtr = linePtr;
        dstPtr->byteIndex = 0;
        if (IsPeerEndLine(textPtr, linePtr)) return;
        segPtr = linePtr->segPtr;
    }
}

void ZuTextIndexBackChars(const ZuText *textPtr, const ZuTextIndex *srcPtr, int count,
                          ZuTextIndex *dstPtr, ZuTextCountType type) {
    if (count < 0) {
        ZuTextIndexForwChars(textPtr, srcPtr, -count, dstPtr, type);
        return;
    }
    *dstPtr = *srcPtr;
    // Unlike the forward walk, a count of 0 leaves the index where it is, even in elided text.
    if (count == 0) return;
    ElideTracker elide(textPtr, dstPtr, (type & COUNT_DISPLAY) != 0);
    // Segments are linked forwards only, so those of the line are listed first and then visited
    // from the end.
    std::vector<std::pair<ZuTextSegment *, int>> segs;
    ZuTextLine *linePtr = dstPtr->linePtr;
    int cur = dstPtr->byteIndex;
    for (;;) {
        // The segments before the position, and zero-size ones at it.
        segs.clear();
        int start = 0;
        for (ZuTextSegment *segPtr = linePtr->segPtr; segPtr; segPtr = segPtr->nextPtr) {
            if (start > cur || (start == cur && segPtr->size > 0)) break;
            segs.emplace_back(segPtr, start);
            start += segPtr->size;
        }
        for (size_t i = segs.size(); i-- > 0;) {
            ZuTextSegment *segPtr = segs[i].first;
            int segStart = segs[i].second;
            if (IsToggleSeg(segPtr)) {
                elide.Toggle(segPtr, false);
                continue;
            }
            if (segPtr->size == 0 || elide.Elided()) continue;
            if (IsCharSeg(segPtr)) {
                const char *chars = ZuSegChars(segPtr);
                // The segment holding the position is limited to the part before it; earlier
                // segments are taken whole.
                const char *p = chars + std::min(cur - segStart, segPtr->size);
                while (p > chars) {
                    p = PrevChar(chars, p);
                    if (--count == 0) {
                        dstPtr->linePtr = linePtr;
                        dstPtr->byteIndex = segStart + static_cast<int>(p - chars);
                        return;
                    }
                }
            } else if (type & COUNT_INDICES) {
                count -= segPtr->size;
                if (count <= 0) {
                    dstPtr->linePtr = linePtr;
                    dstPtr->byteIndex = segStart;
                    return;
                }
            }
        }
        ZuTextLine *prevLinePtr = ZuBTreePreviousLine(textPtr, linePtr);
        if (prevLinePtr == nullptr) {
            dstPtr->linePtr = linePtr;
            dstPtr->byteIndex = 0;
            return;
        }
        linePtr = prevLinePtr;
        // Starting after the newline of the previous line makes that newline count as a character.
        cur = LineBytes(linePtr);
    }
}

// Counts from index1Ptr up to, but not including, index2Ptr. If index2Ptr lies on an earlier line,
// the walk never meets it and ends in the panic below.
int ZuTextIndexCount(const ZuText *textPtr, const ZuTextIndex *index1Ptr,
                     const ZuTextIndex *index2Ptr, ZuTextCountType type) {
    ElideTracker elide(textPtr, index1Ptr, (type & COUNT_DISPLAY) != 0);
    int offset;
    ZuTextSegment *segPtr = ZuTextIndexToSeg(index1Ptr, &offset);
    ZuTextLine *linePtr = index1Ptr->linePtr;
    int segStart = index1Ptr->byteIndex - offset;
    int count = 0;
    for (;;) {
        bool lastLine = linePtr == index2Ptr->linePtr;
        for (; segPtr; segPtr = segPtr->nextPtr, offset = 0) {
            if (lastLine && segStart >= index2Ptr->byteIndex) return count;
            if (IsToggleSeg(segPtr)) {
                elide.Toggle(segPtr, true);
                continue;
            }
            if (!elide.Elided() && segPtr->size > 0) {
                int endByte = segPtr->size;
                // With a segment starting at byte 4 and index2Ptr at byte 9, only its first 5
                // bytes are in range; an offset of 2 leaves 3 bytes to count.
                if (lastLine) endByte = std::min(endByte, index2Ptr->byteIndex - segStart);
                if (IsCharSeg(segPtr)) {
                    count += CountChars(ZuSegChars(segPtr) + offset, endByte - offset);
                } else if (type & COUNT_INDICES) {
                    count += endByte - offset;
                }
            }
            segStart += segPtr->size;
        }
        if (lastLine) return count;
        linePtr = ZuBTreeNextLine(textPtr, linePtr);
        if (linePtr == nullptr) Tcl_Panic("Reached end of text widget when counting characters");
        segPtr = linePtr->segPtr;
        segStart = 0;
    }
}
