// textLayout.cc -- multi-line text layout: breaking a string into lines
// and chunks (wrapping at words, tab stops, newlines, justification), and
// drawing, underlining, hit-testing and PostScript output of the result.
//
// A layout refers to the caller's string without copying it, so the
// string must stay unchanged while the layout is used.

#include "zuInt.h"

#include <cmath>

namespace {

// One run of characters on a single line: text that is measured and drawn in one go, a single tab,
// a single newline, or an empty placeholder. Coordinates are relative to the layout's top left
// corner, and start points into the caller's string, so a chunk owns no text.
struct LayoutChunk {
    const char *start;
    int numBytes;
    // Counts white space absorbed at a line break as well, so it can exceed numDisplayChars.
    // Character indexes are stepped from chunk to chunk by this count.
    int numChars;
    int numDisplayChars;  // -1: a tab, a newline, or the empty chunk
    int x, y;             // left edge and baseline
    // Absorbed white space widens totalWidth but not displayWidth. A 30 pixel word that takes in a
    // 4 pixel space has totalWidth 34 and displayWidth 30; Zu_PointToChar goes by the first, the
    // distance and intersection tests by the second.
    int totalWidth;
    int displayWidth;
};

// The record behind the Zu_TextLayout handle. Chunks are kept in string order, so those of one
// line are adjacent and share a baseline. Zu_ComputeTextLayout leaves at least one chunk in the
// array, even for an empty string.
struct TextLayout {
    Zu_Font zufont;
    const char *string;
    int width;
    int numChunks;
    int maxChunks;
    LayoutChunk *chunks;
};

// A null handle becomes a null pointer, which the functions taking a handle test before they use
// it.
inline TextLayout *LayoutOf(Zu_TextLayout l) { return reinterpret_cast<TextLayout *>(l); }

// AsciiWord --
//   Whether the eight bytes at s are all ASCII: long texts (an entry's)
//   are walked a word at a time where they are.
inline bool AsciiWord(const char *s) {
    // Copying with memcpy allows any alignment of s. The caller must make sure that eight bytes
    // can be read.
    uint64_t w;
    memcpy(&w, s, sizeof w);
    // The mask picks the top bit of each byte, which UTF-8 sets in every byte of a non-ASCII
    // character and in no ASCII byte.
    return (w & 0x8080808080808080ULL) == 0;
}

// CharLength --
//   The bytes of the character at s: ASCII and two-byte sequences here,
//   the rest through ZuUtfToChar, which agrees on those two.
inline int CharLength(const char *s, const char *end) {
    auto u = reinterpret_cast<const unsigned char *>(s);
    if (u[0] < 0x80) return 1;
    // The length test comes before the read of u[1], so a lead byte at the very end of the text
    // does not cause a read past it.
    if ((u[0] & 0xe0) == 0xc0 && end - s >= 2 && (u[1] & 0xc0) == 0x80) return 2;
    int ch;
    return ZuUtfToChar(s, end, &ch);
}

// NumChars --
//   Characters in numBytes bytes of UTF-8.
int NumChars(const char *s, int numBytes) {
    const char *end = s + numBytes;
    int n = 0;
    // Each round takes the run that ZuCountSimpleUtf8 can count, then steps by hand over the one
    // character at which it stopped.
    while (s < end) {
        int done;
        n += ZuCountSimpleUtf8(s, static_cast<int>(end - s), &done);
        s += done;
        if (s < end) {
            s += CharLength(s, end);
            n++;
        }
    }
    return n;
}

// AtChar --
//   The byte after the first n characters from s, never past end.
const char *AtChar(const char *s, const char *end, int n) {
    while (n > 0 && s < end) {
        // Both limits are needed: eight ASCII bytes are eight characters, so fewer than eight
        // wanted would overshoot, and fewer than eight left would read past end. With n = 10 on
        // twelve ASCII letters, one jump leaves n = 2 and two single steps finish.
        if (n >= 8 && end - s >= 8 && AsciiWord(s)) {
            s += 8;
            n -= 8;
        } else {
            s += CharLength(s, end);
            n--;
        }
    }
    return s;
}

// ChunkEnd --
//   One past the last byte of the chunk.
inline const char *ChunkEnd(const LayoutChunk *c) { return c->start + c->numBytes; }

// IsLineEnd --
//   Whether the chunk stands for a newline or carriage return.
inline bool IsLineEnd(const LayoutChunk *c) {
    // The negative count tells a real line end from ordinary text that begins with a newline
    // because ZU_IGNORE_NEWLINES was given. The byte count rules out the empty chunk, whose start
    // may be the end of the string.
    return c->numDisplayChars < 0 && c->numBytes > 0 &&
           (c->start[0] == '\n' || c->start[0] == '\r');
}

// NewChunk --
//   Appends a chunk of the given bytes spanning curX..newX on a baseline,
//   doubling the array when full. Returns its index.
int NewChunk(TextLayout *layoutPtr, const char *start, int numBytes, int curX, int newX, int y) {
    // Doubling relies on maxChunks starting at 1, not 0. The array may move here, so a LayoutChunk
    // pointer taken before this call must not be used after it; that is why the index is returned.
    if (layoutPtr->numChunks == layoutPtr->maxChunks) {
        layoutPtr->maxChunks *= 2;
        layoutPtr->chunks = reinterpret_cast<LayoutChunk *>(
            Tcl_Realloc(reinterpret_cast<char *>(layoutPtr->chunks),
                        static_cast<unsigned>(sizeof(LayoutChunk) * layoutPtr->maxChunks)));
    }
    int numChars = NumChars(start, numBytes);
    LayoutChunk *c = &layoutPtr->chunks[layoutPtr->numChunks];
    c->start = start;
    c->numBytes = numBytes;
    c->numChars = numChars;
    // Callers that add a tab, a newline or the empty trailing chunk overwrite this with -1
    // afterwards.
    c->numDisplayChars = numChars;
    c->x = curX;
    c->y = y;
    c->totalWidth = newX - curX;
    c->displayWidth = newX - curX;
    return layoutPtr->numChunks++;
}

// MeasureSpan --
//   Width of the bytes from start to end in the layout's font.
int MeasureSpan(Zu_Font font, const char *start, const char *end) {
    int width = 0;
    if (end > start) Zu_MeasureChars(font, start, static_cast<int>(end - start), -1, 0, &width);
    return width;
}

// ForDrawnRange --
//   Calls draw(chunk, firstByte, lastByte, offsetX) for the displayed part
//   of each chunk between the characters firstChar and lastChar.
template <class F>
void ForDrawnRange(TextLayout *layoutPtr, int firstChar, int lastChar, F draw) {
    // lastChar is exclusive, and a negative value means up to the end. The large number stays
    // positive while chunk sizes are subtracted from it below.
    if (lastChar < 0) lastChar = 100000000;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        LayoutChunk *c = &layoutPtr->chunks[i];
        if (c->numDisplayChars > 0 && firstChar < c->numDisplayChars) {
            const char *end = ChunkEnd(c);
            const char *firstByte = c->start;
            int drawX = 0;
            if (firstChar > 0) {
                firstByte = AtChar(c->start, end, firstChar);
                drawX = MeasureSpan(layoutPtr->zufont, c->start, firstByte);
            }
            int numDisplay = lastChar < c->numDisplayChars ? lastChar : c->numDisplayChars;
            const char *lastByte = AtChar(c->start, end, numDisplay);
            if (lastByte > firstByte) draw(c, firstByte, lastByte, drawX);
        }
        // Both bounds are made relative to the next chunk, counting undrawn characters too. For
        // chunks "ab", newline, "cd" and the range 1 to 4, the first chunk draws "b", the bounds
        // become -1 and 2, then -2 and 1, and the last chunk draws "c".
        firstChar -= c->numChars;
        lastChar -= c->numChars;
        if (lastChar <= 0) break;
    }
}

// Convex-quadrilateral geometry for the rotated intersection test.
bool PointInQuadrilateral(const double qx[4], const double qy[4], double x, double y) {
    // The point is inside if it lies on the same side of all four edges, whichever way round the
    // corners are listed. A zero cross product means it is on the line of an edge and decides
    // nothing, so points on the border count as inside.
    int sign = 0;
    for (int i = 0; i < 4; i++) {
        double cross =
            (qx[(i + 1) % 4] - qx[i]) * (y - qy[i]) - (qy[(i + 1) % 4] - qy[i]) * (x - qx[i]);
        int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0) continue;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    return true;
}

// Two segments cross when the ends of each lie on different sides of the other. For (0,0)-(2,2)
// and (0,2)-(2,0) the four signs are 1, -1, -1 and 1, so both pairs differ. The sign has a third
// value, 0, so an end that just touches the other segment also counts.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                   double dy) {
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    int o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    int o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    return o1 != o2 && o3 != o4;
}

bool SidesIntersect(const double ax[4], const double ay[4], const double bx[4],
                    const double by[4]) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            if (SegmentsCross(ax[i], ay[i], ax[(i + 1) % 4], ay[(i + 1) % 4], bx[j], by[j],
                              bx[(j + 1) % 4], by[(j + 1) % 4])) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Each pass of the main loop places the text up to the next tab or newline, or as much as fits,
// and then that special character if it was reached. After a tab the line may go on; otherwise the
// pass closes the line. Justification comes last, because it needs the widest line. The result is
// released with Zu_FreeTextLayout; a null font or string gives null and zero sizes.
extern "C" Zu_TextLayout Zu_ComputeTextLayout(Zu_Font font, const char *string, int numChars,
                                              int wrapLength, Zu_Justify justify, int flags,
                                              int *widthPtr, int *heightPtr) {
    if (font == nullptr || string == nullptr) {
        if (widthPtr) *widthPtr = 0;
        if (heightPtr) *heightPtr = 0;
        return nullptr;
    }
    ZuFont *fontPtr = ZuFontOf(font);
    const int ascent = fontPtr->fm.ascent;
    const int height = ascent + fontPtr->fm.descent;
    const char *end = (numChars < 0) ? string + strlen(string)
                                     : AtChar(string, string + strlen(string), numChars);
    // Zero and negative both mean no wrapping. With -1, wrapLength - curX stays negative for every
    // curX, which is how the measuring call is told that there is no limit.
    if (wrapLength == 0) wrapLength = -1;

    TextLayout *layoutPtr = ZuAlloc<TextLayout>();
    layoutPtr->zufont = font;
    layoutPtr->string = string;
    layoutPtr->width = 0;
    layoutPtr->numChunks = 0;
    layoutPtr->maxChunks = 1;
    layoutPtr->chunks = ZuAlloc<LayoutChunk>(1);

    std::vector<int> lineLengths;
    int curX = 0, baseline = ascent, maxWidth = 0;
    // Only the two ignore flags are taken from the caller; wrapping at words is not optional here.
    flags &= ZU_IGNORE_TABS | ZU_IGNORE_NEWLINES;
    flags |= ZU_WHOLE_WORDS | ZU_AT_LEAST_ONE;
    auto isLineEnd = [&](char ch) {
        return !(flags & ZU_IGNORE_NEWLINES) && (ch == '\n' || ch == '\r');
    };
    auto isTab = [&](char ch) { return !(flags & ZU_IGNORE_TABS) && ch == '\t'; };

    // The position of the next tab or newline, or end. It is searched for again only once start
    // has reached it, so a long stretch that wraps into many lines is scanned once and not once
    // per line.
    const char *special = string;
    for (const char *start = string; start < end;) {
        if (start >= special) {
            // Newlines and tabs are ASCII, never part of a longer UTF-8
            // sequence: a byte scan finds them.
            if ((flags & ZU_IGNORE_NEWLINES) && !(flags & ZU_IGNORE_TABS)) {
                special = static_cast<const char *>(
                    memchr(start, '\t', static_cast<size_t>(end - start)));
                if (special == nullptr) special = end;
            } else {
                for (special = start; special < end; special++) {
                    if (isLineEnd(*special) || isTab(*special)) break;
                }
            }
        }

        int chunkIndex = -1;
        if (start < special) {
            int newX;
            int bytes = Zu_MeasureChars(font, start, static_cast<int>(special - start),
                                        wrapLength - curX, flags, &newX);
            // The measured width starts from zero at this chunk, so the chunk's left edge is added
            // to get a position on the line.
            newX += curX;
            // The flag holds only while the line is empty. There it forces at least one character
            // so that a narrow wrapLength still makes progress; later on the line a word that does
            // not fit must move to the next line instead.
            flags &= ~ZU_AT_LEAST_ONE;
            if (bytes > 0) {
                chunkIndex = NewChunk(layoutPtr, start, bytes, curX, newX, baseline);
                start += bytes;
                curX = newX;
            }
        }

        bool lineDone = false;
        if (start == special && special < end) {
            // The text chunk just added ends before the special character, so it must not be
            // stretched by the white space step below.
            chunkIndex = -1;
            if (*special == '\t') {
                // A font without a positive tab width uses 1, which keeps the remainder below from
                // dividing by zero.
                int tabWidth = fontPtr->tabWidth > 0 ? fontPtr->tabWidth : 1;
                int newX = curX + tabWidth;
                // Rounds down to a multiple of tabWidth after adding a full one, so a tab always
                // advances. With tabWidth 40, curX 50 gives 90 and then 80, while curX 80 gives
                // 120.
                newX -= newX % tabWidth;
                int i = NewChunk(layoutPtr, start, 1, curX, newX, baseline);
                layoutPtr->chunks[i].numDisplayChars = -1;
                start++;
                curX = newX;
                flags &= ~ZU_AT_LEAST_ONE;
                // Staying on the line only while newX is within wrapLength keeps the remaining
                // width from going negative, which the next measuring call would take as no limit.
                if (start < end && (wrapLength <= 0 || newX <= wrapLength)) continue;
            } else {
                // The newline takes no width but keeps its one character, so character indexes
                // still match the string.
                int i = NewChunk(layoutPtr, start, 1, curX, curX, baseline);
                layoutPtr->chunks[i].numDisplayChars = -1;
                start++;
                lineDone = true;
            }
        }

        if (!lineDone) {
            // Nothing more fits: the white space at the break belongs to
            // this line, absorbed into its last text chunk.
            while (start < end && isspace(static_cast<unsigned char>(*start))) {
                if (isLineEnd(*start) || isTab(*start)) break;
                start++;
            }
            if (chunkIndex >= 0) {
                LayoutChunk *c = &layoutPtr->chunks[chunkIndex];
                const char *chunkEnd = ChunkEnd(c);
                int extra = static_cast<int>(start - chunkEnd);
                if (extra > 0) {
                    int w = 0;
                    Zu_MeasureChars(font, chunkEnd, extra, -1, 0, &w);
                    c->numBytes += extra;
                    c->numChars += NumChars(chunkEnd, extra);
                    // curX and displayWidth stay as they are, so the absorbed white space neither
                    // widens the layout nor shifts a centred or right-justified line.
                    c->totalWidth = curX - c->x + w;
                }
            }
        }

        flags |= ZU_AT_LEAST_ONE;
        if (curX > maxWidth) maxWidth = curX;
        lineLengths.push_back(curX);
        curX = 0;
        baseline += height;
    }

    // A trailing newline makes one more (empty) line.
    if (layoutPtr->numChunks > 0 && !(flags & ZU_IGNORE_NEWLINES) &&
        IsLineEnd(&layoutPtr->chunks[layoutPtr->numChunks - 1])) {
        // An empty chunk at the new baseline gives the position after the final newline a place:
        // in "ab\n", Zu_CharBbox finds index 3 here, at the start of the second line.
        int i = NewChunk(layoutPtr, end, 0, curX, curX, baseline);
        layoutPtr->chunks[i].numDisplayChars = -1;
        lineLengths.push_back(curX);
        baseline += height;
    }

    layoutPtr->width = maxWidth;
    int layoutHeight = baseline - ascent;
    if (layoutPtr->numChunks == 0) {
        layoutHeight = height;
        // The array already has room for one entry. An empty text thus still has one line of
        // height, and code that reads chunks[0] needs no test for it.
        LayoutChunk *c = &layoutPtr->chunks[0];
        *c = LayoutChunk{string, 0, 0, -1, 0, ascent, 0, 0};
        layoutPtr->numChunks = 1;
    } else {
        size_t line = 0;
        int y = layoutPtr->chunks[0].y;
        for (int i = 0; i < layoutPtr->numChunks; i++) {
            LayoutChunk *c = &layoutPtr->chunks[i];
            if (c->y != y) {
                line++;
                y = c->y;
            }
            // The space left over on this line, found by counting baseline changes. With maxWidth
            // 100 and a line of 60 it is 40, so centring shifts the line's chunks by 20 and right
            // justification by 40.
            int extra = maxWidth - (line < lineLengths.size() ? lineLengths[line] : maxWidth);
            if (justify == ZU_JUSTIFY_CENTER) {
                c->x += extra / 2;
            } else if (justify == ZU_JUSTIFY_RIGHT) {
                c->x += extra;
            }
        }
    }
    if (widthPtr) *widthPtr = layoutPtr->width;
    if (heightPtr) *heightPtr = layoutHeight;
    return reinterpret_cast<Zu_TextLayout>(layoutPtr);
}

// Frees the chunk array before the record that points to it. The string and the font handle are
// left to the caller. Null is accepted.
extern "C" void Zu_FreeTextLayout(Zu_TextLayout layout) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return;
    ZuFree(layoutPtr->chunks);
    ZuFree(layoutPtr);
}

// x and y give the layout's top left corner, not a baseline, since each chunk's y already includes
// the ascent.
extern "C" void Zu_DrawTextLayout(Display *display, Drawable drawable, GC gc, Zu_TextLayout layout,
                                  int x, int y, int firstChar, int lastChar) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return;
    ForDrawnRange(layoutPtr, firstChar, lastChar,
                  [&](LayoutChunk *c, const char *first, const char *last, int drawX) {
                      Zu_DrawChars(display, drawable, gc, layoutPtr->zufont, first,
                                   static_cast<int>(last - first), x + c->x + drawX, y + c->y);
                  });
}

extern "C" void ZuDrawAngledTextLayout(Display *display, Drawable drawable, GC gc,
                                       Zu_TextLayout layout, int x, int y, double angle,
                                       int firstChar, int lastChar) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return;
    double sinA = sin(angle * M_PI / 180.0), cosA = cos(angle * M_PI / 180.0);
    ForDrawnRange(layoutPtr, firstChar, lastChar,
                  [&](LayoutChunk *c, const char *first, const char *last, int drawX) {
                      double dx = c->x + drawX, dy = c->y;
                      // Rotates the offset about (x, y), counterclockwise on a screen whose y
                      // grows downwards. At 90 degrees an offset of (10, 0) lands at (x, y - 10),
                      // so the text runs upwards.
                      double rx = x + dx * cosA + dy * sinA;
                      double ry = y - dx * sinA + dy * cosA;
                      int n = static_cast<int>(last - first);
                      if (angle == 0.0) {
                          Zu_DrawChars(display, drawable, gc, layoutPtr->zufont, first, n,
                                       static_cast<int>(rx), static_cast<int>(ry));
                      } else {
                          ZuDrawAngledChars(display, drawable, gc, layoutPtr->zufont, first, n, rx,
                                            ry, angle);
                      }
                  });
}

extern "C" void Zu_UnderlineTextLayout(Display *display, Drawable drawable, GC gc,
                                       Zu_TextLayout layout, int x, int y, int underline) {
    TextLayout *layoutPtr = LayoutOf(layout);
    int xx, yy, width;
    if (layoutPtr && Zu_CharBbox(layout, underline, &xx, &yy, &width, nullptr) && width != 0) {
        ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
        // Zu_CharBbox reports the top of the line, so the ascent is added to get back to the
        // baseline that underlinePos is measured from. A negative index, or one with no width such
        // as a newline, never gets this far.
        ZupFillRectangle(display, drawable, gc, x + xx,
                         y + yy + fontPtr->fm.ascent + fontPtr->underlinePos, width,
                         fontPtr->underlineHeight);
    }
}

extern "C" void ZuUnderlineAngledTextLayout(Display *display, Drawable drawable, GC gc,
                                            Zu_TextLayout layout, int x, int y, double angle,
                                            int underline) {
    if (angle == 0.0) {
        Zu_UnderlineTextLayout(display, drawable, gc, layout, x, y, underline);
        return;
    }
    TextLayout *layoutPtr = LayoutOf(layout);
    int xx, yy, width;
    if (layoutPtr == nullptr || !Zu_CharBbox(layout, underline, &xx, &yy, &width, nullptr) ||
        width == 0) {
        return;
    }
    ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
    double sinA = sin(angle * M_PI / 180.0), cosA = cos(angle * M_PI / 180.0);
    double dy = yy + fontPtr->fm.ascent + fontPtr->underlinePos;
    double h = fontPtr->underlineHeight;
    // The underline's corners, rotated about the layout origin.
    double cx[4] = {double(xx), double(xx + width), double(xx + width), double(xx)};
    double cy[4] = {dy, dy, dy + h, dy + h};
    int px[4], py[4];
    for (int i = 0; i < 4; i++) {
        // Corners are rounded after the rotation, one by one, because the fill call takes whole
        // pixels.
        px[i] = x + static_cast<int>(lround(cx[i] * cosA + cy[i] * sinA));
        py[i] = y + static_cast<int>(lround(cy[i] * cosA - cx[i] * sinA));
    }
    ZupFillQuadrilateral(display, drawable, gc, px, py);
}

// Walks the lines from the top and stops at the first whose bottom is below y, adding up the
// characters passed. A point above the layout gives 0 and one below it gives the total number of
// characters.
extern "C" int Zu_PointToChar(Zu_TextLayout layout, int x, int y) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr || y < 0) return 0;
    int descent = ZuFontOf(layoutPtr->zufont)->fm.descent;
    int numChars = 0;
    for (int i = 0; i < layoutPtr->numChunks;) {
        LayoutChunk *c = &layoutPtr->chunks[i];
        int baseline = c->y;
        if (y < baseline + descent) {
            if (x < c->x) return numChars;
            // Absorbed white space can reach beyond the layout's width. Moving x out of reach of
            // every chunk makes such a point count as right of the line instead of inside that
            // space.
            if (x >= layoutPtr->width) x = INT_MAX;
            while (i < layoutPtr->numChunks && layoutPtr->chunks[i].y == baseline) {
                c = &layoutPtr->chunks[i];
                if (x < c->x + c->totalWidth) {
                    if (c->numDisplayChars < 0) return numChars;
                    int dummy;
                    // The characters that fit in the distance from the chunk's left edge are those
                    // before the point, so their number is the offset of the one under it.
                    int n = Zu_MeasureChars(layoutPtr->zufont, c->start, c->numBytes, x - c->x, 0,
                                            &dummy);
                    return numChars + NumChars(c->start, n);
                }
                numChars += c->numChars;
                i++;
            }
            // Right of the line: just past its last character, or on the
            // character that ends it when more lines follow.
            if (i < layoutPtr->numChunks) numChars--;
            // In "ab\ncd" a point right of the first line has counted 3 characters and steps back
            // to 2, the newline; right of the second line the result is 5.
            return numChars;
        }
        numChars += c->numChars;
        i++;
    }
    return numChars;
}

// Walks the chunks, reducing index by each one's characters until it falls inside one. Returns 1
// and fills the non-null outputs, or 0 for a negative index or one more than a step past the last
// character.
extern "C" int Zu_CharBbox(Zu_TextLayout layout, int index, int *xPtr, int *yPtr, int *widthPtr,
                           int *heightPtr) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr || index < 0) return 0;
    ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
    LayoutChunk *c = nullptr;
    int x = 0, w = 0;
    bool found = false;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        c = &layoutPtr->chunks[i];
        // Such a chunk holds one character or none, so only index 0 can match it, and its box is
        // the whole chunk.
        if (c->numDisplayChars < 0) {
            if (index == 0) {
                x = c->x;
                w = c->totalWidth;
                found = true;
                break;
            }
        } else if (index < c->numChars) {
            const char *end = ChunkEnd(c);
            const char *at = AtChar(c->start, end, index);
            x = c->x + MeasureSpan(layoutPtr->zufont, c->start, at);
            w = MeasureSpan(layoutPtr->zufont, at, AtChar(at, end, 1));
            found = true;
            break;
        }
        index -= c->numChars;
    }
    if (!found) {
        // What is left of index after the loop is 0 only for the position directly after the last
        // character, where an insertion cursor can stand; it gets a box of no width.
        if (index != 0 || c == nullptr) return 0;
        x = c->x + c->totalWidth;  // just past the last character
        w = 0;
    }
    if (yPtr) *yPtr = c->y - fontPtr->fm.ascent;
    if (heightPtr) *heightPtr = fontPtr->fm.ascent + fontPtr->fm.descent;
    // Absorbed white space may lie beyond the layout's width, so the box is clipped. With a width
    // of 100, a box at 98 that is 8 wide shrinks to 2, and one at 104 becomes an empty box at 100.
    if (x > layoutPtr->width) x = layoutPtr->width;
    if (xPtr) *xPtr = x;
    if (widthPtr) {
        if (x + w > layoutPtr->width) w = layoutPtr->width - x;
        *widthPtr = w;
    }
    return 1;
}

extern "C" int Zu_DistanceToTextLayout(Zu_TextLayout layout, int x, int y) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return 0;
    ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
    int minDist = 0;
    bool first = true;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        LayoutChunk *c = &layoutPtr->chunks[i];
        if (IsLineEnd(c)) continue;
        int x1 = c->x, x2 = c->x + c->displayWidth;
        int y1 = c->y - fontPtr->fm.ascent, y2 = c->y + fontPtr->fm.descent;
        // The right edge is exclusive: for a chunk from 0 to 10, x = 9 is at distance 0 and x = 10
        // at distance 1. The vertical test works the same way.
        int xDiff = x < x1 ? x1 - x : x >= x2 ? x - x2 + 1 : 0;
        int yDiff = y < y1 ? y1 - y : y >= y2 ? y - y2 + 1 : 0;
        if (xDiff == 0 && yDiff == 0) return 0;
        int dist = static_cast<int>(hypot(xDiff, yDiff));
        if (first || dist < minDist) minDist = dist;
        first = false;
    }
    return minDist;
}

// Returns 1 when every visible chunk is inside the rectangle, -1 when they are all outside, and 0
// for an overlap. The rectangle is given in layout coordinates.
extern "C" int Zu_IntersectTextLayout(Zu_TextLayout layout, int x, int y, int width, int height) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return -1;
    ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
    int result = 0;
    int left = x, top = y, right = x + width, bottom = y + height;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        LayoutChunk *c = &layoutPtr->chunks[i];
        if (IsLineEnd(c) || c->numBytes == 0) continue;
        int x1 = c->x, x2 = c->x + c->displayWidth;
        int y1 = c->y - fontPtr->fm.ascent, y2 = c->y + fontPtr->fm.descent;
        // result remembers where the chunks so far were, with 0 for none yet. One chunk inside and
        // another outside means an overlap, even if no single chunk crosses the border.
        if (right < x1 || left >= x2 || bottom < y1 || top >= y2) {
            if (result == 1) return 0;
            result = -1;
        } else if (x1 < left || x2 >= right || y1 < top || y2 >= bottom) {
            return 0;
        } else {
            if (result == -1) return 0;
            result = 1;
        }
    }
    return result;
}

extern "C" int ZuIntersectAngledTextLayout(Zu_TextLayout layout, int x, int y, int width,
                                           int height, double angle) {
    if (angle == 0.0) return Zu_IntersectTextLayout(layout, x, y, width, height);
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return -1;
    ZuFont *fontPtr = ZuFontOf(layoutPtr->zufont);
    double sinA = sin(angle * M_PI / 180.0), cosA = cos(angle * M_PI / 180.0);
    double ux[4] = {double(x), double(x + width), double(x + width), double(x)};
    double uy[4] = {double(y), double(y), double(y + height), double(y + height)};
    double rx[4], ry[4];
    for (int i = 0; i < 4; i++) {
        // The rectangle is turned back into the layout's own coordinates, the inverse of the
        // drawing rotation, so that chunks can stay upright. At 90 degrees the corner (0, -10)
        // becomes (10, 0).
        rx[i] = ux[i] * cosA - uy[i] * sinA;
        ry[i] = uy[i] * cosA + ux[i] * sinA;
    }
    auto corners = [&](const LayoutChunk *c, double cx[4], double cy[4]) {
        cx[0] = cx[3] = c->x;
        cx[1] = cx[2] = c->x + c->displayWidth;
        cy[0] = cy[1] = c->y - fontPtr->fm.ascent;
        cy[2] = cy[3] = c->y + fontPtr->fm.descent;
    };
    bool allInside = true, any = false;
    for (int i = 0; i < layoutPtr->numChunks && allInside; i++) {
        const LayoutChunk *c = &layoutPtr->chunks[i];
        if (IsLineEnd(c) || c->numBytes == 0) continue;
        any = true;
        double cx[4], cy[4];
        corners(c, cx, cy);
        for (int k = 0; k < 4; k++) {
            // Both shapes are convex, so four corners inside mean that the whole chunk is inside.
            if (!PointInQuadrilateral(rx, ry, cx[k], cy[k])) allInside = false;
        }
    }
    if (!any) return 0;
    if (allInside) return 1;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        const LayoutChunk *c = &layoutPtr->chunks[i];
        if (IsLineEnd(c) || c->numBytes == 0) continue;
        double cx[4], cy[4];
        corners(c, cx, cy);
        for (int k = 0; k < 4; k++) {
            if (PointInQuadrilateral(cx, cy, rx[k], ry[k])) return 0;
            if (PointInQuadrilateral(rx, ry, cx[k], cy[k])) return 0;
        }
        // Catches shapes that overlap with no corner inside the other, like two long bars forming
        // a cross.
        if (SidesIntersect(rx, ry, cx, cy)) return 0;
    }
    return -1;
}

// Appends one bracketed array per line to the interpreter's result, so lines "ab" and "cd" give
// "[(ab)]" and "[(cd)]" on separate rows. Characters beyond ASCII become glyph names between the
// strings.
extern "C" void Zu_TextLayoutToPostscript(Tcl_Interp *interp, Zu_TextLayout layout) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (layoutPtr == nullptr) return;
    Tcl_Obj *psObj = Tcl_GetObjResult(interp);
    // A shared Tcl value must not be modified, so the append below needs a copy of its own.
    if (Tcl_IsShared(psObj)) {
        psObj = Tcl_DuplicateObj(psObj);
        Tcl_SetObjResult(interp, psObj);
    }
    std::string buf = "[(";
    int baseline = layoutPtr->chunks[0].y;
    for (int i = 0; i < layoutPtr->numChunks; i++) {
        const LayoutChunk *c = &layoutPtr->chunks[i];
        if (baseline != c->y) {
            buf += ")]\n[(";
            baseline = c->y;
        }
        // A newline writes nothing, since the change of baseline already starts a new row.
        if (c->numDisplayChars <= 0) {
            if (c->numBytes > 0 && c->start[0] == '\t') buf += "\\t";
            continue;
        }
        const char *p = c->start, *end = ChunkEnd(c);
        for (int j = 0; j < c->numDisplayChars && p < end; j++) {
            int ch;
            p += ZuUtfToChar(p, end, &ch);
            if (ch == '(' || ch == ')' || ch == '\\' || ch < 0x20) {
                char octal[8];
                // Parentheses and backslashes have a meaning inside a PostScript string, so they
                // are written as octal escapes: "(" becomes \050.
                snprintf(octal, sizeof octal, "\\%03o", ch);
                buf += octal;
            } else if (ch <= 0x7f) {
                buf += static_cast<char>(ch);
            } else {
                char key[16];
                snprintf(key, sizeof key, "%04X", ch);
                const char *glyph = Tcl_GetVar2(interp, "::zu::psglyphs", key, TCL_GLOBAL_ONLY);
                if (glyph) {
                    // Text parentheses are escaped, so a final "(" here can only be a string just
                    // opened. It is replaced to avoid an empty string: a leading glyph gives
                    // "[/name(", while one after "a" gives "[(a)/name(". A character with no entry
                    // in the array is left out.
                    if (buf.back() == '(') {
                        buf.back() = '/';
                    } else {
                        buf += ")/";
                    }
                    buf += glyph;
                    buf += '(';
                }
            }
        }
    }
    buf += ")]\n";
    Tcl_AppendToObj(psObj, buf.data(), static_cast<int>(buf.size()));
}

// ZuFontGetFirstTextLayout --
//   Copies the bytes of the layout's first chunk into dst (at most
//   dstSize - 1 of them, cut at a character boundary, always terminated),
//   stores the layout's font and returns the number of bytes copied.
extern "C" int ZuFontGetFirstTextLayout(Zu_TextLayout layout, Zu_Font *fontPtr, char *dst,
                                        int dstSize) {
    TextLayout *layoutPtr = LayoutOf(layout);
    if (dst && dstSize > 0) dst[0] = '\0';
    if (layoutPtr == nullptr || layoutPtr->numChunks == 0 ||
        layoutPtr->chunks[0].numDisplayChars == -1) {
        if (fontPtr) *fontPtr = nullptr;
        return 0;
    }
    if (fontPtr) *fontPtr = layoutPtr->zufont;
    if (dst == nullptr || dstSize <= 0) return 0;
    const LayoutChunk *c = &layoutPtr->chunks[0];
    const char *end = ChunkEnd(c);
    const char *p = c->start;
    int ch;
    while (p < end) {
        int n = ZuUtfToChar(p, end, &ch);
        // One byte is kept for the terminator. With dstSize 4, "a" followed by a three-byte
        // character copies only the "a", as 1 + 3 exceeds 3.
        if (p + n - c->start > dstSize - 1) break;
        p += n;
    }
    int n = static_cast<int>(p - c->start);
    memcpy(dst, c->start, static_cast<size_t>(n));
    dst[n] = '\0';
    return n;
}
