// textDisp.cc -- the text widget's redisplay: the list of display lines on
// the screen, what must be laid out again after a change, moving lines that
// only moved with a window copy, drawing changed lines off-screen and
// copying them in, the 3-D borders of tags joined across lines, and the
// insertion cursor.

#include "text/textDispInt.h"

using namespace zuTextDisp;

namespace {

void DisplayText(ClientData clientData);

// True for the line that has no successor in this peer's view of the tree. UpdateDisplayInfo stops
// in front of it and lays nothing out for it, so the closing line of the text takes no room on the
// screen.
bool IsLastLine(ZuText *textPtr, ZuTextLine *linePtr) {
    return ZuBTreeNextLine(textPtr, linePtr) == nullptr;
}

// The index after a display line.
bool DLineEnd(ZuText *textPtr, const DLine *dlPtr, ZuTextIndex *endPtr) {
    // The step is at least one byte, so a display line with a byteCount of 0 still moves the index
    // on and the layout loops that use the result cannot stand still. A true result is taken by
    // the callers as having run out of text.
    return ZuTextIndexForwBytes(textPtr, &dlPtr->index, std::max(1, dlPtr->byteCount), endPtr) != 0;
}

// ------------------------------------------------------------------
// Backgrounds and 3-D borders.
// ------------------------------------------------------------------

bool SameBackground(const TextStyle *a, const TextStyle *b) {
    // Only the four values that shape a background count here; a change of font or text colour
    // alone does not end a run, and so puts no bevel in the middle of a joined area. Two null
    // styles compare equal, while a null against a real one differs. EdgeBevels depends on that
    // where a line has no neighbour.
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    const StyleValues *s1 = a->sValuePtr, *s2 = b->sValuePtr;
    return s1->border == s2->border && s1->borderWidth == s2->borderWidth &&
           s1->relief == s2->relief && s1->bgStipple == s2->bgStipple;
}

// A run of chunks with one background, in window coordinates.
struct Run {
    // The span is half open: left belongs to the run, right is the first pixel after it. Both can
    // lie outside the text area when the view is scrolled sideways or a line is longer than the
    // window.
    int left, right;
    TextStyle *stylePtr;
};

// Runs --
//   The background runs of a display line across the visible width: the
//   first starts at the text area's left edge, the last reaches the right
//   edge of the area.
std::vector<Run> Runs(ZuText *textPtr, const DLine *dlPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    std::vector<Run> runs;
    // The horizontal scroll offset is taken off here, so the first run can start left of the text
    // area. With x at 5 and an offset of 20, origin is -15, and a chunk at text position 40 starts
    // at 25.
    int origin = dInfoPtr->x - dInfoPtr->curXPixelOffset;
    for (ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr; chunkPtr; chunkPtr = chunkPtr->nextPtr) {
        if (chunkPtr->stylePtr == nullptr) continue;
        int left = runs.empty() ? origin : origin + chunkPtr->x;
        // A chunk with the same background as the open run just extends it, because right is
        // filled in only when the next differing chunk, or the end of the loop, closes the run.
        if (!runs.empty() && SameBackground(runs.back().stylePtr, chunkPtr->stylePtr)) continue;
        if (!runs.empty()) runs.back().right = left;
        runs.push_back({left, 0, chunkPtr->stylePtr});
    }
    // The last run is stretched to maxX so that its colour fills the line beyond its characters.
    // The max with its own left keeps the width from going negative when the run starts to the
    // right of the text area.
    if (!runs.empty()) runs.back().right = std::max(dInfoPtr->maxX, runs.back().left);
    return runs;
}

// Gives null outside the runs, and so for an empty list. EdgeBevels passes an empty list when no
// line touches this one, and then no background matches and the whole edge is drawn.
TextStyle *StyleAt(const std::vector<Run> &runs, int x) {
    for (const Run &r : runs) {
        if (x >= r.left && x < r.right) return r.stylePtr;
    }
    return nullptr;
}

// Decides whether a style gets bevels at all. A flat relief or a zero width leaves just the plain
// fill made in DisplayLineBackground.
bool HasBorder(const TextStyle *stylePtr) {
    const StyleValues *sv = stylePtr->sValuePtr;
    return sv->border && sv->borderWidth > 0 && sv->relief != ZU_RELIEF_FLAT;
}

// EdgeBevels --
//   The top (or bottom) edge of every bordered run of a line, drawn where
//   the neighbouring line does not continue the same background, with a
//   short vertical piece where the outline turns into the neighbour.
void EdgeBevels(ZuText *textPtr, const std::vector<Run> &runs, const std::vector<Run> &other,
                Drawable pixmap, int y, bool top) {
    Zu_Window zuwin = textPtr->core.zuwin;
    for (const Run &r : runs) {
        if (!HasBorder(r.stylePtr)) continue;
        const StyleValues *sv = r.stylePtr->sValuePtr;
        int bw = sv->borderWidth;
        // For a top edge y is the first pixel row of the line; for a bottom edge it is the row
        // just after the line, so the strip is moved up by the border width to stay inside the
        // line.
        int bevelY = top ? y : y - bw;
        // Split the run where the neighbour's background changes.
        std::vector<int> cuts = {r.left};
        // Cutting at the left ends of the neighbour's runs is enough, since those runs adjoin one
        // another. For a run from 0 to 100 and neighbours starting at 0, 30 and 120, the cuts
        // become 0, 30, 100, and the pieces 0 to 30 and 30 to 100 are judged separately.
        for (const Run &o : other) {
            if (o.left > r.left && o.left < r.right) cuts.push_back(o.left);
        }
        cuts.push_back(r.right);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); i++) {
            int a = cuts[i], b = cuts[i + 1];
            // The background at the first pixel of a piece stands for the whole piece, because the
            // cuts leave no change of the neighbour inside it. A joined piece gets no edge, which
            // lets the two lines look like one raised or sunken area.
            bool joined = SameBackground(StyleAt(other, a), r.stylePtr);
            if (joined) continue;
            bool leftOuter = a == r.left, rightOuter = b == r.right;
            // X coordinates are signed 16-bit values, so long runs are clipped before they reach
            // the server. Up to one border width is kept to the left of 0, out of sight.
            int x1 = std::max(a, -bw), x2 = std::min(b, 32767);
            if (x2 <= x1) continue;
            Zu_3DHorizontalBevel(zuwin, pixmap, sv->border, x1, bevelY, x2 - x1, bw, leftOuter,
                                 rightOuter, top, sv->relief);
            // Where the neighbour's run of this background ends at the cut,
            // its vertical bevel continues into this line's edge strip.
            if (!leftOuter && SameBackground(StyleAt(other, a - 1), r.stylePtr)) {
                Zu_3DVerticalBevel(zuwin, pixmap, sv->border, a - bw, bevelY, bw, bw, 0,
                                   sv->relief);
            }
            // The mirrored case: the neighbour's matching run begins at b, and its left-hand
            // bevel, b to b + bw, is carried on into the strip of this line.
            if (!rightOuter && SameBackground(StyleAt(other, b), r.stylePtr)) {
                Zu_3DVerticalBevel(zuwin, pixmap, sv->border, b, bevelY, bw, bw, 1, sv->relief);
            }
        }
    }
}

// DisplayLineBackground --
//   The backgrounds of a line's runs with their left and right bevels,
//   then the top and bottom edges against the lines above and below.
void DisplayLineBackground(ZuText *textPtr, DLine *dlPtr, DLine *prevPtr, Drawable pixmap,
                           int top) {
    Zu_Window zuwin = textPtr->core.zuwin;
    Display *display = Zu_Display(zuwin);
    // The runs are worked out once and used for the fills, the side bevels and the edges, so all
    // three agree on where a background starts and ends.
    std::vector<Run> runs = Runs(textPtr, dlPtr);
    for (const Run &r : runs) {
        const StyleValues *sv = r.stylePtr->sValuePtr;
        if (r.stylePtr->bgGC == None) continue;
        int bw = sv->borderWidth;
        // The fill is clipped on the left to one border width outside the pixmap. A run from -500
        // to 200 with a border of 2 is filled from -2 with a width of 202 instead of 700.
        int left = std::max(r.left, -bw);
        int width = std::min(r.right - left, 32767);
        if (width <= 0) continue;
        XFillRectangle(display, pixmap, r.stylePtr->bgGC, left, top, static_cast<unsigned>(width),
                       static_cast<unsigned>(dlPtr->height));
        if (HasBorder(r.stylePtr)) {
            // A side bevel is drawn at the true end of the run, not at the clipped one. If the run
            // begins further left than -bw its left bevel is out of view, and drawing one at the
            // clipped place would show a false end.
            if (r.left >= -bw) {
                Zu_3DVerticalBevel(zuwin, pixmap, sv->border, r.left, top, bw, dlPtr->height, 1,
                                   sv->relief);
            }
            if (r.right <= 32767) {
                Zu_3DVerticalBevel(zuwin, pixmap, sv->border, r.right - bw, top, bw, dlPtr->height,
                                   0, sv->relief);
            }
        }
    }
    // The flag is a shortcut. Without it the runs themselves are searched for a border, and a line
    // with none returns before the neighbours' runs are computed.
    if (!(dlPtr->flags & HAS_3D_BORDER)) {
        bool any = false;
        for (const Run &r : runs) any = any || HasBorder(r.stylePtr);
        if (!any) return;
    }
    std::vector<Run> above, below;
    // A neighbour counts only when the two lines touch in y. Otherwise its list stays empty and
    // the full edge is drawn. The previous line has to be passed in because display lines are
    // linked forwards only.
    if (prevPtr && prevPtr->y + prevPtr->height == dlPtr->y) above = Runs(textPtr, prevPtr);
    if (dlPtr->nextPtr && dlPtr->y + dlPtr->height == dlPtr->nextPtr->y) {
        below = Runs(textPtr, dlPtr->nextPtr);
    }
    EdgeBevels(textPtr, runs, above, pixmap, top, true);
    EdgeBevels(textPtr, runs, below, pixmap, top + dlPtr->height, false);
}

// DisplayDLine --
//   Draws one display line into the pixmap, its top at pixmap y `top`;
//   the caller has filled the pixmap with the background and copies it.
void DisplayDLine(ZuText *textPtr, DLine *dlPtr, DLine *prevPtr, Pixmap pixmap, int top) {
    // A line without chunks has nothing to paint; the background the caller filled in is all that
    // shows, and linesRedrawn is not raised for it.
    if (dlPtr->chunkPtr == nullptr) return;
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    Display *display = Zu_Display(textPtr->core.zuwin);
    DisplayLineBackground(textPtr, dlPtr, prevPtr, pixmap, top);

    // The chunk procedures get a height and baseline measured inside the extra space above and
    // below. With a line height of 30, 4 above, 6 below and a baseline of 22, they receive a
    // height of 20 and a baseline of 18, starting at top + 4.
    int sa = dlPtr->spaceAbove;
    int height = dlPtr->height - sa - dlPtr->spaceBelow;
    int baseline = dlPtr->baseline - sa;
    auto chunkX = [dInfoPtr](ZuTextDispChunk *chunkPtr) {
        int x = dInfoPtr->x + chunkPtr->x - dInfoPtr->curXPixelOffset;
        // A chunk wholly outside the visible width is still passed to its procedure, but at minus
        // its own width, which puts its right end at 0. An embedded window thus gets a position
        // off the screen instead of staying where it was last shown.
        if (x + chunkPtr->width <= dInfoPtr->x || x >= dInfoPtr->maxX) x = -chunkPtr->width;
        return x;
    };
    if (textPtr->state == ZU_TEXT_STATE_NORMAL) {
        // The cursor first, so that a wide one does not hide the character
        // to its left.
        for (ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr; chunkPtr; chunkPtr = chunkPtr->nextPtr) {
            if (chunkPtr->displayProc != ZuTextInsertDisplayProc) continue;
            int x = dInfoPtr->x + chunkPtr->x - dInfoPtr->curXPixelOffset;
            chunkPtr->displayProc(textPtr, chunkPtr, x, top + sa, height, baseline, display, pixmap,
                                  dlPtr->y + sa);
        }
    }
    // The second pass skips the cursor in any state. In a widget that is not in the normal state
    // the first pass does not run either, so no insertion cursor appears there.
    for (ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr; chunkPtr; chunkPtr = chunkPtr->nextPtr) {
        if (chunkPtr->displayProc == nullptr || chunkPtr->displayProc == ZuTextInsertDisplayProc) {
            continue;
        }
        chunkPtr->displayProc(textPtr, chunkPtr, chunkX(chunkPtr), top + sa, height, baseline,
                              display, pixmap, dlPtr->y + sa);
        // A display procedure can cause display lines to be freed, and then dlPtr and its chunks
        // may be gone. The flag has to be tested after each call and before the next chunk is
        // touched; DisplayText tests it again once this returns.
        if (dInfoPtr->dLinesInvalidated) return;
    }
    dInfoPtr->linesRedrawn++;
}

// DisplayBorders --
//   The widget's 3-D border, focus ring and the padding strips.
void DisplayBorders(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    Zu_Window zuwin = textPtr->core.zuwin;
    Display *display = Zu_Display(zuwin);
    Window w = Zu_WindowId(zuwin);
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    int hw = textPtr->highlightWidth;
    int bw = textPtr->borderWidth;
    // The border lies inside the focus ring, so the rectangle is inset by the ring's width on all
    // sides.
    Zu_Draw3DRectangle(zuwin, w, textPtr->border, hw, hw, width - 2 * hw, height - 2 * hw, bw,
                       textPtr->relief);
    if (hw > 0) {
        XColor *color = (textPtr->flags & GOT_FOCUS) ? textPtr->highlightColorPtr
                                                     : textPtr->highlightBgColorPtr;
        if (color) Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, w), hw, w);
    }
    GC bgGC = Zu_3DBorderGC(zuwin, textPtr->border, ZU_3D_FLAT_GC);
    int inset = hw + bw;
    // In a very small window the strips can come out with zero or negative sizes. Those are
    // dropped here, since the cast to unsigned would turn a negative size into a huge one.
    auto fill = [&](int x, int y, int w2, int h2) {
        if (w2 > 0 && h2 > 0) {
            XFillRectangle(display, w, bgGC, x, y, static_cast<unsigned>(w2),
                           static_cast<unsigned>(h2));
        }
    };
    fill(inset, inset, width - 2 * inset, textPtr->padY);
    fill(inset, height - inset - textPtr->padY, width - 2 * inset, textPtr->padY);
    // The side strips leave out the height already covered by the top and bottom strips, so that
    // the four meet at the corners without overlapping.
    fill(inset, inset + textPtr->padY, textPtr->padX, height - 2 * inset - 2 * textPtr->padY);
    fill(width - inset - textPtr->padX, inset + textPtr->padY, textPtr->padX,
         height - 2 * inset - 2 * textPtr->padY);
    (void)dInfoPtr;
}

// The most pixels a redisplay's pixmap holds (32 MB at 32 bits a pixel):
// a whole large window at once, and never more than the server can give.
constexpr int kMaxPixmapPixels = 1 << 23;

// CopyScroll --
//   Moves the lines that only moved with window copies, a run of lines
//   moved by the same amount at a time.
void CopyScroll(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    Zu_Window zuwin = textPtr->core.zuwin;
    for (DLine *dlPtr = dInfoPtr->dLinePtr; dlPtr; dlPtr = dlPtr->nextPtr) {
        // Lines whose old pixels are unusable, or that have not moved, have nothing to copy. The
        // first kind is left for the drawing loop in DisplayText.
        if ((dlPtr->flags & OLD_Y_INVALID) || dlPtr->y == dlPtr->oldY) continue;
        // The bottom of this line was cut off at the edge of the text area and it now moves up, so
        // the part coming into view has no pixels to copy. The test below is the same for a line
        // cut off at the top that moves down. Both are left to be drawn.
        if (dlPtr->oldY + dlPtr->height > dInfoPtr->maxY && dlPtr->y < dlPtr->oldY) continue;
        if (dlPtr->oldY < dInfoPtr->y && dlPtr->y > dlPtr->oldY) continue;
        int offset = dlPtr->y - dlPtr->oldY;
        int srcTop = dlPtr->oldY;
        int height = dlPtr->height;
        DLine *lastPtr = dlPtr;
        for (DLine *p = dlPtr->nextPtr; p; p = p->nextPtr) {
            // The run grows while the next line moved by the same amount and was wholly visible
            // before. One copy then serves for all of it, and the list stays in step because the
            // outer loop resumes from lastPtr.
            if ((p->flags & OLD_Y_INVALID) || p->oldY + offset != p->y) break;
            if (p->oldY < dInfoPtr->y || p->oldY + p->height > dInfoPtr->maxY) break;
            height += p->height;
            lastPtr = p;
        }
        // A copy waits for the server's answer about obscured parts; a
        // short run, such as the lines kept by a page scroll, is cheaper
        // to draw again with the lines around it.
        if (4 * height < dInfoPtr->maxY - dInfoPtr->y) {
            for (DLine *p = dlPtr;; p = p->nextPtr) {
                p->flags |= OLD_Y_INVALID;
                if (p == lastPtr) break;
            }
            dlPtr = lastPtr;
            continue;
        }
        // The new positions are recorded before the copy is made. TextInvalidateRegion compares
        // the damage with y, the place after the move, and may set OLD_Y_INVALID on these same
        // lines, which then get drawn after all.
        for (DLine *p = dlPtr;; p = p->nextPtr) {
            p->oldY = p->y;
            p->flags |= MOVED_BY_COPY;
            if (p == lastPtr) break;
        }
        int destTop = srcTop + offset, destBottom = destTop + height;
        // The copy overwrites the old pixels of lines further down that have not been handled yet,
        // so they can no longer serve as a source. A run at 100 to 160 moved by 40 lands on 140 to
        // 200 and spoils a line whose old place was 160 to 180.
        for (DLine *p = lastPtr->nextPtr; p; p = p->nextPtr) {
            if (!(p->flags & OLD_Y_INVALID) && p->oldY < destBottom &&
                p->oldY + p->height > destTop) {
                p->flags |= OLD_Y_INVALID;
            }
        }
        // Source and destination both inside the text area.
        int top = std::max({srcTop, dInfoPtr->y, dInfoPtr->y - offset});
        int bottom = std::min({srcTop + height, dInfoPtr->maxY, dInfoPtr->maxY - offset});
        if (bottom > top) {
            Region damageRgn = XCreateRegion();
            // The scrolling GC has graphics exposures on, unlike copyGC. Parts of the source that
            // were covered have no pixels to give; they come back as damage, and the lines there
            // are marked to be drawn.
            if (ZuScrollWindow(zuwin, dInfoPtr->scrollGC, dInfoPtr->x, top,
                               dInfoPtr->maxX - dInfoPtr->x, bottom - top, 0, offset, damageRgn)) {
                TextInvalidateRegion(textPtr, damageRgn);
            }
            XDestroyRegion(damageRgn);
            dInfoPtr->numCopies++;
        }
        dlPtr = lastPtr;
    }
}

// DisplayText --
//   The idle redisplay.
void DisplayText(ClientData clientData) {
    auto *textPtr = static_cast<ZuText *>(clientData);
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    Zu_Window zuwin = textPtr->core.zuwin;
    if (dInfoPtr == nullptr) return;
    // The pending bit is cleared although nothing is done, since this idle call has been used up
    // and a set bit would stop Schedule from queuing another one.
    if (zuwin == nullptr || (textPtr->flags & DESTROYED)) {
        dInfoPtr->flags &= ~REDRAW_PENDING;
        return;
    }
    Tcl_Interp *interp = textPtr->core.interp;
    // Tag bindings run by the pick, and the scroll commands at the end, can destroy the widget.
    // Both records are held until this function returns, so that the DESTROYED flag can still be
    // read afterwards.
    ZuPreserved holdInterp(interp);
    ZuPreserved holdText(textPtr);
    if (zuTextDebug) Tcl_SetVar2(interp, "zu_textRelayout", nullptr, "", TCL_GLOBAL_ONLY);

    // An unmapped window still gets its layout brought up to date, so that queries and scrollbars
    // have correct lines, but nothing is drawn.
    if (!Zu_IsMapped(zuwin) || dInfoPtr->maxX <= dInfoPtr->x || dInfoPtr->maxY <= dInfoPtr->y) {
        UpdateDisplayInfo(textPtr);
        dInfoPtr->flags &= ~REDRAW_PENDING;
    } else {
        if (zuTextDebug) Tcl_SetVar2(interp, "zu_textRedraw", nullptr, "", TCL_GLOBAL_ONLY);
        dInfoPtr->numRedisplays++;
        // Picking the current character can run scripts that change the text and ask for another
        // pick, hence a loop. It comes before UpdateDisplayInfo so that the layout takes in
        // whatever those scripts changed.
        while (dInfoPtr->flags & REPICK_NEEDED) {
            dInfoPtr->flags &= ~REPICK_NEEDED;
            ZuTextPickCurrent(textPtr, &textPtr->pickEvent);
            if (textPtr->flags & DESTROYED) return;
        }
        UpdateDisplayInfo(textPtr);
        // Cleared only after the layout, which frees display lines itself. From here on a set flag
        // means that the lines were pulled away during the copying or drawing below.
        dInfoPtr->dLinesInvalidated = 0;
        CopyScroll(textPtr);
        // Cleared before anything is drawn, so that a change made by a display procedure can queue
        // a new redisplay through Schedule. Cleared after the drawing, the bit would hide that
        // request.
        dInfoPtr->flags &= ~REDRAW_PENDING;

        if (dInfoPtr->flags & REDRAW_BORDERS) {
            if (zuTextDebug) AppendDebug(textPtr, "zu_textRedraw", "borders");
            DisplayBorders(textPtr);
            dInfoPtr->flags &= ~REDRAW_BORDERS;
        }

        // Lines to draw come in runs of neighbours, each drawn into one
        // pixmap and copied into the window with one request. The pixmap
        // holds the visible part of the tallest run, but never more than
        // kMaxPixmapPixels: a run taller than that (a huge window) is
        // drawn and copied in bands.
        auto needsDraw = [dInfoPtr](DLine *dlPtr) {
            return dlPtr->y < dInfoPtr->maxY &&
                   ((dlPtr->flags & OLD_Y_INVALID) || dlPtr->y != dlPtr->oldY);
        };
        int maxHeight = 0;
        for (DLine *dlPtr = dInfoPtr->dLinePtr; dlPtr;) {
            if (!needsDraw(dlPtr)) {
                dlPtr = dlPtr->nextPtr;
                continue;
            }
            // Only the visible part of a run counts for the pixmap. A run from -8 to 420 in an
            // area from 4 to 300 needs 296 rows, not 428.
            int runTop = std::max(dlPtr->y, dInfoPtr->y);
            DLine *lastPtr = dlPtr;
            while (lastPtr->nextPtr && needsDraw(lastPtr->nextPtr)) lastPtr = lastPtr->nextPtr;
            int runBottom = std::min(lastPtr->y + lastPtr->height, dInfoPtr->maxY);
            maxHeight = std::max(maxHeight, runBottom - runTop);
            dlPtr = lastPtr->nextPtr;
        }
        int width = Zu_Width(zuwin);
        // The limit on pixels is turned into rows. For a window 4000 wide it is 8388608 / 4000, or
        // 2097 rows, so a run 3000 high is drawn in two bands of 2097 and 903. The inner max keeps
        // at least one row and avoids a division by zero.
        maxHeight = std::min(maxHeight, std::max(1, kMaxPixmapPixels / std::max(1, width)));
        Display *display = Zu_Display(zuwin);
        Pixmap pixmap = None;
        if (maxHeight > 0 && width > 0) {
            pixmap = Zu_GetPixmap(display, Zu_WindowId(zuwin), width, maxHeight, Zu_Depth(zuwin));
        }
        GC bgGC = Zu_3DBorderGC(zuwin, textPtr->border, ZU_3D_FLAT_GC);
        DLine *prevPtr = nullptr;
        for (DLine *dlPtr = dInfoPtr->dLinePtr; dlPtr && dlPtr->y < dInfoPtr->maxY;) {
            if (needsDraw(dlPtr) && pixmap != None) {
                // The run, with the line before each (for joined borders).
                std::vector<std::pair<DLine *, DLine *>> run;
                DLine *endPtr = dlPtr;
                // prevPtr moves along with the run, so each entry carries the line directly before
                // it, including for the first entry a line that is not being drawn. After the loop
                // it is the last line of the run, ready for the lines that follow.
                for (; endPtr && needsDraw(endPtr); prevPtr = endPtr, endPtr = endPtr->nextPtr) {
                    run.emplace_back(endPtr, prevPtr);
                    if (zuTextDebug && endPtr->chunkPtr) {
                        AppendDebugIndex(textPtr, "zu_textRedraw", &endPtr->index);
                    }
                }
                int top = std::max(dlPtr->y, dInfoPtr->y);
                int bottom =
                    std::min(run.back().first->y + run.back().first->height, dInfoPtr->maxY);
                for (int band = top; band < bottom; band += maxHeight) {
                    int bandBottom = std::min(bottom, band + maxHeight);
                    XFillRectangle(display, pixmap, bgGC, 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(bandBottom - band));
                    for (auto [p, before] : run) {
                        // A line that crosses the boundary between two bands is drawn in both. In
                        // the second its top is negative, and the pixmap clips away what the first
                        // band has already shown.
                        if (p->y >= bandBottom || p->y + p->height <= band) continue;
                        DisplayDLine(textPtr, p, before, pixmap, p->y - band);
                        // The pointers in run may refer to freed lines now, so the whole redisplay
                        // is given up. The pixmap must be freed on this path too. The invalid
                        // marks are cleared only after all bands are done, so surviving lines of
                        // the run still count as undrawn.
                        if (dInfoPtr->dLinesInvalidated) {
                            Zu_FreePixmap(display, pixmap);
                            return;
                        }
                    }
                    // The copy leaves out the padding on both sides, so anything a run painted
                    // beyond the text area in the pixmap does not reach the window.
                    XCopyArea(display, pixmap, Zu_WindowId(zuwin), dInfoPtr->copyGC, dInfoPtr->x, 0,
                              static_cast<unsigned>(dInfoPtr->maxX - dInfoPtr->x),
                              static_cast<unsigned>(bandBottom - band), dInfoPtr->x, band);
                }
                // The lines are marked as shown only after their last band has been copied. From
                // then on oldY tells the next redisplay where their pixels are.
                for (auto [p, before] : run) {
                    p->oldY = p->y;
                    p->flags &= ~(NEW_LAYOUT | OLD_Y_INVALID | MOVED_BY_COPY);
                }
                dlPtr = endPtr;
                continue;
            }
            // The mark is needed because CopyScroll has already made oldY equal to y, so the
            // positions no longer tell that the line moved.
            bool moved = (dlPtr->flags & MOVED_BY_COPY) != 0;
            dlPtr->flags &= ~MOVED_BY_COPY;
            if (dlPtr->chunkPtr &&
                (moved || dlPtr->y < dInfoPtr->y || dlPtr->y + dlPtr->height > dInfoPtr->maxY)) {
                // Embedded windows of a line that was copied or lies at an
                // edge follow it (a copy moves no windows).
                int sa = dlPtr->spaceAbove;
                for (ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr; chunkPtr;
                     chunkPtr = chunkPtr->nextPtr) {
                    if (chunkPtr->displayProc != ZuTextEmbWinDisplayProc) continue;
                    int x = dInfoPtr->x + chunkPtr->x - dInfoPtr->curXPixelOffset;
                    if (x + chunkPtr->width <= dInfoPtr->x || x >= dInfoPtr->maxX) {
                        x = -chunkPtr->width;
                    }
                    // The null display and None drawable show that there is nothing to paint; the
                    // call is made for its last argument, the screen position at which the
                    // embedded window belongs.
                    chunkPtr->displayProc(textPtr, chunkPtr, x, sa,
                                          dlPtr->height - sa - dlPtr->spaceBelow,
                                          dlPtr->baseline - sa, nullptr, None, dlPtr->y + sa);
                    if (dInfoPtr->dLinesInvalidated) {
                        if (pixmap != None) Zu_FreePixmap(display, pixmap);
                        return;
                    }
                }
            }
            prevPtr = dlPtr;
            dlPtr = dlPtr->nextPtr;
        }
        if (pixmap != None) Zu_FreePixmap(display, pixmap);

        // What is below the last line.
        if (dInfoPtr->topOfEof > dInfoPtr->maxY) dInfoPtr->topOfEof = dInfoPtr->maxY;
        int bottomY = dInfoPtr->y;
        for (DLine *dlPtr = dInfoPtr->dLinePtr; dlPtr; dlPtr = dlPtr->nextPtr) {
            bottomY = dlPtr->y + dlPtr->height;
        }
        if (bottomY < dInfoPtr->topOfEof) {
            if (zuTextDebug) AppendDebug(textPtr, "zu_textRedraw", "eof");
            int left = dInfoPtr->x - textPtr->padX;
            XFillRectangle(display, Zu_WindowId(zuwin),
                           Zu_3DBorderGC(zuwin, textPtr->border, ZU_3D_FLAT_GC), left, bottomY,
                           static_cast<unsigned>(dInfoPtr->maxX - left),
                           static_cast<unsigned>(dInfoPtr->topOfEof - bottomY));
        }
        dInfoPtr->topOfEof = bottomY;
    }

    // The scroll commands are scripts, so the bit is cleared first, letting a change they make set
    // it again. The first of them may destroy the widget, which is why DESTROYED is tested before
    // the second.
    if (textPtr->flags & UPDATE_SCROLLBARS) {
        textPtr->flags &= ~UPDATE_SCROLLBARS;
        if (textPtr->yScrollCmd) GetYView(interp, textPtr, 1);
        if (!(textPtr->flags & DESTROYED) && textPtr->xScrollCmd) GetXView(interp, textPtr, 1);
    }
}

}  // namespace

// ------------------------------------------------------------------
// The display record.
// ------------------------------------------------------------------

void ZuTextCreateDInfo(ZuText *textPtr) {
    auto *dInfoPtr = ZuAlloc<TextDInfo>();
    memset(static_cast<void *>(dInfoPtr), 0, sizeof(*dInfoPtr));
    // The whole StyleValues record is the key, its size given to Tcl as a number of ints. Records
    // are compared word by word, so two styles share an entry only if all of those words agree.
    Tcl_InitHashTable(&dInfoPtr->styleTable, sizeof(StyleValues) / sizeof(int));
    // The GCs come with the first relayout, once the window is there.
    dInfoPtr->scrollGC = None;
    dInfoPtr->copyGC = None;
    // Values of -1 stand for nothing reported yet. ZuTextRelayoutWindow puts them back to the same
    // value.
    dInfoPtr->xScrollFirst = dInfoPtr->xScrollLast = -1;
    dInfoPtr->yScrollFirst = dInfoPtr->yScrollLast = -1;
    dInfoPtr->flags = DINFO_OUT_OF_DATE;
    dInfoPtr->lineMetricUpdateEpoch = 1;
    dInfoPtr->currentMetricUpdateLine = -1;
    dInfoPtr->lastMetricUpdateLine = -1;
    dInfoPtr->metricEpoch = -1;
    textPtr->dInfoPtr = dInfoPtr;
    StartMetricTimers(textPtr);
}

void ZuTextFreeDInfo(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    // The display lines go first, while the style table is still there for the styles their chunks
    // refer to; the table is deleted once the plain style has been given up as well.
    FreeDLines(textPtr, dInfoPtr->dLinePtr, nullptr, DLINE_UNLINK);
    ForgetPlainStyle(textPtr);
    Tcl_DeleteHashTable(&dInfoPtr->styleTable);
    Display *display = Zu_Display(textPtr->core.zuwin);
    if (dInfoPtr->copyGC != None) Zu_FreeGC(display, dInfoPtr->copyGC);
    if (dInfoPtr->scrollGC != None) Zu_FreeGC(display, dInfoPtr->scrollGC);
    // A redisplay still waiting in the idle queue holds the widget pointer and would run after
    // this record is gone, so it is taken out before the memory is freed.
    if (dInfoPtr->flags & REDRAW_PENDING) Tcl_CancelIdleCall(DisplayText, textPtr);
    CancelMetricTimers(textPtr);
    ZuFree(dInfoPtr);
    textPtr->dInfoPtr = nullptr;
}

namespace zuTextDisp {

// The bits are added even when a redisplay is already pending, so that many changes end in one
// call of DisplayText. Passing 0 just makes sure one is queued, as ZuTextRedrawRegion does.
// Without a display record, or in a widget being destroyed, nothing happens.
void Schedule(ZuText *textPtr, int bits) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr || (textPtr->flags & DESTROYED)) return;
    dInfoPtr->flags |= bits;
    if (!(dInfoPtr->flags & REDRAW_PENDING)) {
        dInfoPtr->flags |= REDRAW_PENDING;
        Tcl_DoWhenIdle(DisplayText, textPtr);
    }
}

void AppendDebug(ZuText *textPtr, const char *varName, const char *value) {
    Tcl_SetVar2(textPtr->core.interp, varName, nullptr, value,
                TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
}

void AppendDebugIndex(ZuText *textPtr, const char *varName, const ZuTextIndex *indexPtr) {
    char buffer[ZU_TEXT_INDEX_MAX];
    ZuTextPrintIndex(textPtr, indexPtr, buffer);
    Tcl_SetVar2(textPtr->core.interp, varName, nullptr, buffer,
                TCL_GLOBAL_ONLY | TCL_APPEND_VALUE | TCL_LIST_ELEMENT);
}

// FindDLine --
//   The first display line of the list that ends after the index: the line
//   holding it, or the first one after it; NULL past the last.
DLine *FindDLine(ZuText *textPtr, DLine *dlPtr, const ZuTextIndex *indexPtr) {
    for (; dlPtr; dlPtr = dlPtr->nextPtr) {
        ZuTextIndex end;
        // A display line that reaches the end of the text has no following index to compare with,
        // so it is taken as holding whatever the caller asked for.
        if (DLineEnd(textPtr, dlPtr, &end)) return dlPtr;
        if (ZuTextIndexCmp(&end, indexPtr) > 0) return dlPtr;
    }
    return nullptr;
}

// UpdateDisplayInfo --
//   Brings the display lines in line with the view: lines still valid are
//   kept, others laid out, the window filled from above when the text ends
//   before its bottom.
void UpdateDisplayInfo(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    // Without this bit the list is taken to be current, and the call costs next to nothing.
    // Changes that affect the layout must therefore set it through Schedule.
    if (!(dInfoPtr->flags & DINFO_OUT_OF_DATE)) return;
    dInfoPtr->flags &= ~DINFO_OUT_OF_DATE;
    int ref = textPtr->pixelReference;

    // Lines above the top are gone.
    DLine *dlPtr = FindDLine(textPtr, dInfoPtr->dLinePtr, &textPtr->topIndex);
    if (dlPtr != dInfoPtr->dLinePtr) FreeDLines(textPtr, dInfoPtr->dLinePtr, dlPtr, DLINE_UNLINK);

    ZuTextIndex index = textPtr->topIndex;
    DLine *prevPtr = nullptr;
    bool prevNew = false;
    // The first line may start above the text area, by the number of its pixels that are scrolled
    // out of view. With the area at 4 and an offset of 6 its y is -2.
    int y = dInfoPtr->y - dInfoPtr->newTopPixelOffset;
    int maxY = dInfoPtr->maxY;
    // The heights of a logical line begun at byte 0, to correct the stored one.
    ZuTextLine *countLinePtr = index.byteIndex == 0 ? index.linePtr : nullptr;
    int lineHeight = 0;
    bool merged = false;
    while (y < maxY && !IsLastLine(textPtr, index.linePtr)) {
        // Old lines that begin before the wanted index can no longer match anything, since index
        // only moves forward. They are freed one at a time, until dlPtr is an exact match or a
        // line further on.
        while (dlPtr && ZuTextIndexCmp(&dlPtr->index, &index) < 0) {
            DLine *nextPtr = dlPtr->nextPtr;
            FreeDLines(textPtr, dlPtr, nextPtr, DLINE_UNLINK);
            dlPtr = nextPtr;
        }
        DLine *curPtr;
        bool isNew;
        if (dlPtr && ZuTextIndexCmp(&dlPtr->index, &index) == 0) {
            curPtr = dlPtr;
            isNew = false;
            // The line above was laid out afresh, so its backgrounds may differ and the top edge
            // of this kept line may have to join differently. The opposite case, a new line below
            // a kept one, is handled where the new line is linked in.
            if ((curPtr->flags & HAS_3D_BORDER) && prevNew) curPtr->flags |= OLD_Y_INVALID;
        } else {
            curPtr = LayoutDLine(textPtr, &index);
            isNew = true;
            if (zuTextDebug) AppendDebugIndex(textPtr, "zu_textRelayout", &index);
            curPtr->nextPtr = dlPtr;
            if (prevPtr) {
                prevPtr->nextPtr = curPtr;
                if (prevPtr->flags & HAS_3D_BORDER) prevPtr->flags |= OLD_Y_INVALID;
            } else {
                dInfoPtr->dLinePtr = curPtr;
            }
        }
        curPtr->y = y;
        y += curPtr->height;
        lineHeight += curPtr->height;
        merged = merged || curPtr->logicalLinesMerged > 0;
        prevPtr = curPtr;
        prevNew = isNew;
        dlPtr = curPtr->nextPtr;

        ZuTextIndex next;
        bool atEnd = DLineEnd(textPtr, curPtr, &next);
        if (next.linePtr != index.linePtr || atEnd) {
            // A logical line seen whole: its stored height must agree.
            if (countLinePtr && !merged && !atEnd && countLinePtr->pixels[2 * ref] != lineHeight) {
                ZuBTreeAdjustPixelHeight(textPtr, countLinePtr, lineHeight, 0);
                countLinePtr->pixels[2 * ref + 1] = dInfoPtr->lineMetricUpdateEpoch;
                ScheduleScrollbarUpdate(textPtr);
            }
            countLinePtr = next.byteIndex == 0 ? next.linePtr : nullptr;
            lineHeight = 0;
            merged = false;
        }
        if (atEnd) break;
        index = next;
    }
    if (prevPtr) {
        FreeDLines(textPtr, prevPtr->nextPtr, nullptr, DLINE_FREE);
        prevPtr->nextPtr = nullptr;
    } else {
        FreeDLines(textPtr, dInfoPtr->dLinePtr, nullptr, DLINE_UNLINK);
    }

    // The text ended above the bottom: fill the window from above.
    int spaceLeft = maxY - y;
    if (spaceLeft > 0) {
        // The hidden part of the top line is enough to close the gap. With 10 pixels hidden and 4
        // free at the bottom, the offset becomes 6 and all lines move down by 4.
        if (spaceLeft <= dInfoPtr->newTopPixelOffset) {
            dInfoPtr->newTopPixelOffset -= spaceLeft;
        } else {
            spaceLeft -= dInfoPtr->newTopPixelOffset;
            dInfoPtr->newTopPixelOffset = 0;
            ZuTextIndex top = textPtr->topIndex;
            ZuTextLine *linePtr = top.linePtr;
            // The first round takes just the rows of the top's logical line that lie before the
            // top index. If the top is already at byte 0, the loop goes straight to the previous
            // logical line and wants all of it, which INT_MAX stands for.
            int bytesToCount = top.byteIndex;
            while (spaceLeft > 0) {
                if (bytesToCount == 0) {
                    linePtr = ZuBTreePreviousLine(textPtr, linePtr);
                    if (linePtr == nullptr) break;
                    bytesToCount = INT_MAX;
                }
                std::vector<DLine *> lines;
                ZuTextIndex idx;
                idx.tree = top.tree;
                idx.linePtr = linePtr;
                idx.byteIndex = 0;
                idx.textPtr = textPtr;
                int total = 0;
                bool whole = false;
                // Rows can be found only by laying out a logical line from its start, since each
                // break depends on the one before. The loop ends with the logical line, or as soon
                // as the rows reach the old top.
                for (;;) {
                    DLine *newPtr = LayoutDLine(textPtr, &idx);
                    if (zuTextDebug) AppendDebugIndex(textPtr, "zu_textRelayout", &idx);
                    lines.push_back(newPtr);
                    total += newPtr->height;
                    ZuTextIndex next;
                    if (DLineEnd(textPtr, newPtr, &next) || next.linePtr != linePtr) {
                        whole = true;
                        break;
                    }
                    if (next.byteIndex >= bytesToCount) break;
                    idx = next;
                }
                if (whole && bytesToCount == INT_MAX && total > linePtr->pixels[2 * ref]) {
                    ZuBTreeAdjustPixelHeight(textPtr, linePtr, total, 0);
                    linePtr->pixels[2 * ref + 1] = dInfoPtr->lineMetricUpdateEpoch;
                    ScheduleScrollbarUpdate(textPtr);
                }
                size_t i = lines.size();
                // Rows are put in front of the list from the last to the first, until the gap is
                // filled. Entries that were used are set to null, so that the loop after this
                // frees only the rows that were not needed.
                while (i > 0 && spaceLeft > 0) {
                    DLine *newPtr = lines[--i];
                    newPtr->nextPtr = dInfoPtr->dLinePtr;
                    dInfoPtr->dLinePtr = newPtr;
                    spaceLeft -= newPtr->height;
                    lines[i] = nullptr;
                }
                for (DLine *p : lines) {
                    if (p) FreeDLines(textPtr, p, nullptr, DLINE_FREE);
                }
                bytesToCount = 0;
            }
            if (spaceLeft < 0) {
                // The last row added was taller than the gap, and the excess is hidden above the
                // window. With a gap of 20 and rows of 15, two rows are added, spaceLeft is -10
                // and the offset becomes 10. It has to be less than the height of the top row.
                dInfoPtr->newTopPixelOffset = -spaceLeft;
                if (dInfoPtr->newTopPixelOffset >= dInfoPtr->dLinePtr->height) {
                    Tcl_Panic("Error in pixel height consistency while filling in spacesLeft");
                }
            }
        }
        // Rows were added in front, so the view now begins at a different index, and all y values
        // are worked out again from the new top and offset.
        if (dInfoPtr->dLinePtr) textPtr->topIndex = dInfoPtr->dLinePtr->index;
        y = dInfoPtr->y - dInfoPtr->newTopPixelOffset;
        for (DLine *p = dInfoPtr->dLinePtr; p; p = p->nextPtr) {
            if (y > maxY) Tcl_Panic("Added too many new lines in UpdateDisplayInfo");
            p->y = y;
            y += p->height;
        }
    }

    // Lines that became or stopped being the top or bottom line draw their
    // borders again.
    for (DLine *p = dInfoPtr->dLinePtr; p; p = p->nextPtr) {
        bool isTop = p == dInfoPtr->dLinePtr, isBottom = p->nextPtr == nullptr;
        bool wasTop = (p->flags & TOP_LINE) != 0, wasBottom = (p->flags & BOTTOM_LINE) != 0;
        if ((p->flags & HAS_3D_BORDER) && (isTop != wasTop || isBottom != wasBottom)) {
            p->flags |= OLD_Y_INVALID;
        }
        // topPixelOffset still has the value of the last redisplay here, being updated only after
        // this loop. If it was not zero the old top line was partly hidden, and its pixels on the
        // screen are not a complete line that could be copied.
        if (wasTop && !isTop && dInfoPtr->topPixelOffset != 0) p->flags |= OLD_Y_INVALID;
        p->flags &= ~(TOP_LINE | BOTTOM_LINE);
        if (isTop) p->flags |= TOP_LINE;
        if (isBottom) p->flags |= BOTTOM_LINE;
    }
    dInfoPtr->topPixelOffset = dInfoPtr->newTopPixelOffset;
    textPtr->flags |= UPDATE_SCROLLBARS;

    // Horizontal scrolling.
    dInfoPtr->maxLength = 0;
    for (DLine *p = dInfoPtr->dLinePtr; p; p = p->nextPtr) {
        dInfoPtr->maxLength = std::max(dInfoPtr->maxLength, p->length);
    }
    int maxOffset = dInfoPtr->maxLength - (dInfoPtr->maxX - dInfoPtr->x);
    // The wanted offset is held between 0 and what the longest visible line allows. With a length
    // of 500 in an area 300 wide, a request for 250 becomes 200; with a length of 200 the limit is
    // negative and the result is 0.
    int xOffset = std::max(0, std::min(dInfoPtr->newXPixelOffset, maxOffset));
    // Until its first configure a widget has laid out a single line and
    // keeps the offset asked for.
    if (Zu_Width(textPtr->core.zuwin) > 1) dInfoPtr->newXPixelOffset = xOffset;
    // A sideways move changes the pixels of all lines, and CopyScroll moves lines only up or down,
    // so the whole list is marked to be drawn.
    if (xOffset != dInfoPtr->curXPixelOffset) {
        dInfoPtr->curXPixelOffset = xOffset;
        for (DLine *p = dInfoPtr->dLinePtr; p; p = p->nextPtr) p->flags |= OLD_Y_INVALID;
    }
}

// DlineXOfIndex --
//   The x (in the text's coordinates) of a byte offset of a display line.
int DlineXOfIndex(ZuText *textPtr, DLine *dlPtr, int byteIndex) {
    ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr;
    if (byteIndex == 0 || chunkPtr == nullptr) return 0;
    for (; chunkPtr; chunkPtr = chunkPtr->nextPtr) {
        // byteIndex is reduced chunk by chunk until it falls inside one. For chunks of 5 and 3
        // bytes, offset 7 becomes 2 in the second. Chunks without bytes, such as the cursor, are
        // passed over.
        if (byteIndex < chunkPtr->numBytes) {
            int x, y, w, h;
            chunkPtr->bboxProc(textPtr, chunkPtr, byteIndex, dlPtr->y + dlPtr->spaceAbove,
                               dlPtr->height - dlPtr->spaceAbove - dlPtr->spaceBelow,
                               dlPtr->baseline - dlPtr->spaceAbove, &x, &y, &w, &h);
            return x;
        }
        byteIndex -= chunkPtr->numBytes;
        // An offset exactly at the end of a chunk gives its right edge, without asking the next
        // chunk. An offset beyond the line is treated the same way at the last chunk.
        if (byteIndex == 0 || chunkPtr->nextPtr == nullptr) return chunkPtr->x + chunkPtr->width;
    }
    return 0;
}

// DlineIndexOfX --
//   The index of the character at window x in a display line.
void DlineIndexOfX(ZuText *textPtr, DLine *dlPtr, int x, ZuTextIndex *indexPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    *indexPtr = dlPtr->index;
    // Window x becomes a position in the text, the same coordinates the chunks use. indexPtr
    // starts at the line's first byte and moves along with the chunks that are passed.
    x = x - dInfoPtr->x + dInfoPtr->curXPixelOffset;
    ZuTextDispChunk *chunkPtr = dlPtr->chunkPtr;
    if (chunkPtr == nullptr || x == 0) return;
    while (x >= chunkPtr->x + chunkPtr->width) {
        if (chunkPtr->nextPtr == nullptr) {
            // Past the last chunk: the line's last position.
            ZuTextIndex end;
            ZuTextIndexForwBytes(textPtr, &dlPtr->index, dlPtr->byteCount, &end);
            // Stepping back one character from the end of the row keeps the answer on this display
            // line; the end itself already belongs to the next one.
            ZuTextIndexBackChars(textPtr, &end, 1, indexPtr, COUNT_INDICES);
            return;
        }
        ZuTextIndex next;
        ZuTextIndexForwBytes(textPtr, indexPtr, chunkPtr->numBytes, &next);
        *indexPtr = next;
        chunkPtr = chunkPtr->nextPtr;
    }
    // A chunk of one byte needs no measuring, as its start is the only possible answer. For longer
    // ones the measure procedure gives the byte offset under x.
    if (chunkPtr->numBytes > 1 && chunkPtr->measureProc) {
        ZuTextIndex next;
        ZuTextIndexForwBytes(textPtr, indexPtr, chunkPtr->measureProc(chunkPtr, x), &next);
        *indexPtr = next;
    }
}

}  // namespace zuTextDisp

// ------------------------------------------------------------------
// What the content modules call when something changed.
// ------------------------------------------------------------------

namespace {

// Runs f for one peer, or for every peer of a shared text.
template <class F>
void ForPeers(ZuSharedText *sharedTextPtr, ZuText *textPtr, F f) {
    // With no shared text given, the change concerns one widget only. Widgets whose display record
    // is not there, before its creation or after it was freed, are left out in both cases.
    if (sharedTextPtr == nullptr) {
        if (textPtr && textPtr->dInfoPtr) f(textPtr);
        return;
    }
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        if (peer->dInfoPtr) f(peer);
    }
}

}  // namespace

void ZuTextChanged(ZuSharedText *sharedTextPtr, ZuText *textPtr, const ZuTextIndex *index1Ptr,
                   const ZuTextIndex *index2Ptr) {
    ForPeers(sharedTextPtr, textPtr, [index1Ptr, index2Ptr](ZuText *peer) {
        TextDInfo *dInfoPtr = peer->dInfoPtr;
        Schedule(peer, DINFO_OUT_OF_DATE | REPICK_NEEDED);
        // The change is widened to whole logical lines, because an edit in the middle can move the
        // wrapping of the rows around it. index1Ptr is not touched, since the other peers still
        // need it.
        ZuTextIndex rounded = *index1Ptr;
        rounded.byteIndex = 0;
        DLine *firstPtr = FindDLine(peer, dInfoPtr->dLinePtr, &rounded);
        if (firstPtr == nullptr) return;
        DLine *lastPtr = nullptr;
        // Display lines are freed up to the first one that begins on a later logical line than the
        // change. If there is no later line, lastPtr stays null and everything to the end of the
        // list goes.
        if (ZuTextLine *nextLinePtr = ZuBTreeNextLine(nullptr, index2Ptr->linePtr)) {
            // The first line starting on a later logical line.
            rounded.linePtr = nextLinePtr;
            rounded.byteIndex = 0;
            lastPtr = firstPtr;
            while (lastPtr && ZuTextIndexCmp(&lastPtr->index, &rounded) < 0) {
                lastPtr = lastPtr->nextPtr;
            }
        }
        FreeDLines(peer, firstPtr, lastPtr, DLINE_UNLINK);
    });
}

void ZuTextRedrawTag(ZuSharedText *sharedTextPtr, ZuText *textPtr, ZuTextIndex *index1Ptr,
                     ZuTextIndex *index2Ptr, ZuTextTag *tagPtr, int withTag) {
    ForPeers(sharedTextPtr, textPtr, [=](ZuText *peer) {
        TextDInfo *dInfoPtr = peer->dInfoPtr;
        ZuTextBTree tree = peer->sharedTextPtr->tree;
        // A tag that alters line heights makes the stored metrics out of date, also for lines that
        // are not on the screen. This is done before the tests below, which end the work for this
        // peer early when nothing visible is concerned.
        if (tagPtr->affectsDisplayGeometry) {
            if (index1Ptr == nullptr) {
                ZuTextInvalidateLineMetrics(nullptr, peer, nullptr, 0, TEXT_INVALIDATE_ONLY);
            } else {
                int first = ZuBTreeLinesTo(peer, index1Ptr->linePtr);
                int last = index2Ptr ? ZuBTreeLinesTo(peer, index2Ptr->linePtr)
                                     : ZuBTreeNumLines(tree, peer);
                ZuTextInvalidateLineMetrics(nullptr, peer, index1Ptr->linePtr,
                                            std::max(0, last - first), TEXT_INVALIDATE_ONLY);
            }
        }
        Schedule(peer, DINFO_OUT_OF_DATE | REPICK_NEEDED);
        if (dInfoPtr->dLinePtr == nullptr) return;
        // The search begins no earlier than the first display line, as tag changes above the
        // window need no redraw. A null index1Ptr means from the start of the text, a null
        // index2Ptr up to its end.
        ZuTextIndex start = dInfoPtr->dLinePtr->index;
        if (index1Ptr && ZuTextIndexCmp(index1Ptr, &start) > 0) start = *index1Ptr;
        start.textPtr = peer;
        ZuTextIndex end;
        if (index2Ptr) {
            end = *index2Ptr;
        } else {
            ZuTextMakeByteIndex(tree, peer, ZuBTreeNumLines(tree, peer), 0, &end);
        }
        if (ZuTextIndexCmp(&start, &end) >= 0) return;
        ZuTextSearch search;
        ZuBTreeStartSearch(&start, &end, tagPtr, &search);
        // inRange tells whether the present stretch has the state asked for by withTag. It flips
        // at each toggle of the tag, so stretches in the other state keep their display lines.
        bool inRange = (ZuBTreeCharTagged(&start, tagPtr) != 0) == (withTag != 0);
        ZuTextIndex rangeStart = start;
        for (;;) {
            bool more = ZuBTreeNextTag(&search) != 0;
            ZuTextIndex toggle = more ? search.curIndex : end;
            if (inRange) {
                ZuTextIndex from = rangeStart;
                // Looking one byte back matters when the stretch starts just where a wrapped row
                // starts: the row before it is then freed as well, since its break may change. At
                // byte 0 the previous logical line is not concerned.
                if (from.byteIndex > 0) {
                    ZuTextIndex back;
                    ZuTextIndexBackBytes(peer, &from, 1, &back);
                    from = back;
                }
                DLine *firstPtr = FindDLine(peer, dInfoPtr->dLinePtr, &from);
                if (firstPtr == nullptr) return;
                DLine *lastPtr = FindDLine(peer, firstPtr, &toggle);
                // The row that holds the end of the stretch, or starts exactly there, is included
                // by moving on to the one after it. A row that starts later is kept, and null
                // frees the rest of the list.
                if (lastPtr && ZuTextIndexCmp(&lastPtr->index, &toggle) <= 0) {
                    lastPtr = lastPtr->nextPtr;
                }
                FreeDLines(peer, firstPtr, lastPtr, DLINE_UNLINK);
            }
            if (!more) break;
            inRange = !inRange;
            rangeStart = toggle;
        }
    });
}

void ZuTextRelayoutWindow(ZuText *textPtr, int mask) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr == nullptr) return;
    Zu_Window zuwin = textPtr->core.zuwin;
    // REDRAW_BORDERS is included because a new size or border width also moves the ring, the
    // border and the padding, which the drawing of lines leaves alone.
    Schedule(textPtr, DINFO_OUT_OF_DATE | REDRAW_BORDERS | REPICK_NEEDED);
    XGCValues gcValues;
    gcValues.graphics_exposures = False;
    // The new GC is obtained before the old one is released, so a GC shared through the toolkit's
    // cache is not destroyed and created again when the values are the same.
    GC newGC = Zu_GetGC(zuwin, GCGraphicsExposures, &gcValues);
    if (dInfoPtr->copyGC != None) Zu_FreeGC(Zu_Display(zuwin), dInfoPtr->copyGC);
    dInfoPtr->copyGC = newGC;
    ForgetPlainStyle(textPtr);
    if (dInfoPtr->scrollGC == None) {
        gcValues.graphics_exposures = True;
        dInfoPtr->scrollGC = Zu_GetGC(zuwin, GCGraphicsExposures, &gcValues);
    }
    FreeDLines(textPtr, dInfoPtr->dLinePtr, nullptr, DLINE_UNLINK);

    if (textPtr->highlightWidth < 0) textPtr->highlightWidth = 0;
    int inset = textPtr->highlightWidth + textPtr->borderWidth;
    dInfoPtr->x = inset + textPtr->padX;
    dInfoPtr->y = inset + textPtr->padY;
    // The text area is kept at least one pixel wide and high, even when the borders and padding
    // take up more than the window.
    dInfoPtr->maxX = std::max(Zu_Width(zuwin) - inset - textPtr->padX, dInfoPtr->x + 1);
    dInfoPtr->maxY = std::max(Zu_Height(zuwin) - inset - textPtr->padY, dInfoPtr->y + 1);
    dInfoPtr->topOfEof = dInfoPtr->maxY;
    // The new width can wrap lines elsewhere, so a top index inside a logical line may no longer
    // be the start of a row. It is moved to one here, after the edges of the area are known, since
    // the wrapping depends on them.
    if (textPtr->topIndex.byteIndex != 0) {
        ZuTextFindDisplayLineEnd(textPtr, &textPtr->topIndex, 0, nullptr);
    }
    dInfoPtr->xScrollFirst = dInfoPtr->xScrollLast = -1;
    dInfoPtr->yScrollFirst = dInfoPtr->yScrollLast = -1;
    if (mask & ZU_TEXT_LINE_GEOMETRY) StartMetricUpdates(textPtr);
}

void ZuTextEventuallyRepick(ZuText *textPtr) { Schedule(textPtr, REPICK_NEEDED); }

namespace zuTextDisp {

// TextInvalidateRegion --
//   Every display line inside a region of the window is drawn again, and
//   the borders when the region reaches them.
void TextInvalidateRegion(ZuText *textPtr, Region region) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    XRectangle rect;
    XClipBox(region, &rect);
    int bottom = rect.y + rect.height;
    // The test uses y, the current position of a line, so it fits damage that is reported after a
    // move. A line of height 0 is tested as one pixel high, because an empty rectangle would not
    // meet any region.
    for (DLine *dlPtr = dInfoPtr->dLinePtr; dlPtr; dlPtr = dlPtr->nextPtr) {
        if (!(dlPtr->flags & OLD_Y_INVALID) &&
            XRectInRegion(region, rect.x, dlPtr->y, rect.width,
                          static_cast<unsigned>(std::max(1, dlPtr->height))) != RectangleOut) {
            dlPtr->flags |= OLD_Y_INVALID;
        }
    }
    // Raising topOfEof makes DisplayText clear the damaged space below the last line again. A
    // value beyond the text area does no harm, as it is cut down to maxY there.
    if (dInfoPtr->topOfEof < bottom) dInfoPtr->topOfEof = bottom;
    Zu_Window zuwin = textPtr->core.zuwin;
    int inset = textPtr->borderWidth + textPtr->highlightWidth;
    if (rect.x < inset + textPtr->padX || rect.y < inset + textPtr->padY ||
        rect.x + rect.width > Zu_Width(zuwin) - inset - textPtr->padX ||
        bottom > Zu_Height(zuwin) - inset - textPtr->padY) {
        dInfoPtr->flags |= REDRAW_BORDERS;
    }
}

}  // namespace zuTextDisp

void ZuTextRedrawRegion(ZuText *textPtr, int x, int y, int width, int height) {
    if (textPtr->dInfoPtr == nullptr) return;
    Region region = XCreateRegion();
    // An X rectangle has 16-bit fields with unsigned sizes, so a negative width or height is made
    // 0 before the cast.
    XRectangle rect = {static_cast<short>(x), static_cast<short>(y),
                       static_cast<unsigned short>(std::max(0, width)),
                       static_cast<unsigned short>(std::max(0, height))};
    XUnionRectWithRegion(&rect, region, region);
    TextInvalidateRegion(textPtr, region);
    XDestroyRegion(region);
    // No layout bit is passed: the display lines are still right and just need drawing, which
    // TextInvalidateRegion has already marked on them.
    Schedule(textPtr, 0);
}

// ------------------------------------------------------------------
// The insertion cursor.
// ------------------------------------------------------------------

void ZuTextInsertDisplayProc(ZuText *textPtr, ZuTextDispChunk *chunkPtr, int x, int y, int height,
                             int baseline, Display *display, Drawable dst, int screenY) {
    Zu_Window zuwin = textPtr->core.zuwin;
    int halfWidth = textPtr->insertWidth / 2;
    int charWidth = 0;
    if (textPtr->insertCursorType) {
        ZuTextIndex index;
        ZuTextMarkSegToIndex(textPtr, textPtr->insertMarkPtr, &index);
        int bx, by, bw, bh;
        // With this cursor type the cursor is widened by the width of the character it stands on.
        // If the character's box cannot be had, the cursor falls back to its plain width.
        if (ZuTextIndexBbox(textPtr, &index, &bx, &by, &bw, &bh, &charWidth) != 0) charWidth = 0;
    }
    int width = textPtr->insertWidth + charWidth;
    // The cursor lies wholly to the left of the window. The caret position, which input methods
    // use, is still set, but to the corner, and nothing is drawn.
    if (x + width - halfWidth < 0) {
        Zu_SetCaretPos(zuwin, 0, 0, height);
        return;
    }
    Zu_SetCaretPos(zuwin, x - halfWidth, screenY, height);
    // The cursor is centred on the boundary between two characters. With a width of 2 and x at 50
    // it covers 49 and 50.
    int left = x - halfWidth;
    if (textPtr->flags & GOT_FOCUS) {
        if (textPtr->flags & INSERT_ON) {
            Zu_Fill3DRectangle(zuwin, dst, textPtr->insertBorder, left, y, width, height,
                               textPtr->insertBorderWidth, ZU_RELIEF_RAISED);
        } else if (textPtr->selBorder == textPtr->insertBorder) {
            Zu_Fill3DRectangle(zuwin, dst, textPtr->border, left, y, width, height, 0,
                               ZU_RELIEF_FLAT);
        }
        return;
    }
    if (textPtr->insertUnfocussed == ZU_TEXT_INSERT_NOFOCUS_HOLLOW) {
        if (textPtr->insertBorderWidth < 1) {
            XDrawRectangle(display, dst, Zu_3DBorderGC(zuwin, textPtr->insertBorder, ZU_3D_FLAT_GC),
                           left, y, static_cast<unsigned>(std::max(0, width - 1)),
                           static_cast<unsigned>(std::max(0, height - 1)));
        } else {
            Zu_Draw3DRectangle(zuwin, dst, textPtr->insertBorder, left, y, width, height,
                               textPtr->insertBorderWidth, ZU_RELIEF_RAISED);
        }
    } else if (textPtr->insertUnfocussed == ZU_TEXT_INSERT_NOFOCUS_SOLID) {
        Zu_Fill3DRectangle(zuwin, dst, textPtr->insertBorder, left, y, width, height,
                           textPtr->insertBorderWidth, ZU_RELIEF_RAISED);
    }
}

namespace {

void InsertUndisplayProc(ZuText *, ZuTextDispChunk *) {}
// The cursor holds no bytes, so any x inside its chunk maps to offset 0, and the box reported by
// InsertBboxProc is empty.
int InsertMeasureProc(ZuTextDispChunk *, int) { return 0; }
void InsertBboxProc(ZuText *, ZuTextDispChunk *chunkPtr, int, int y, int, int, int *xPtr, int *yPtr,
                    int *widthPtr, int *heightPtr) {
    *xPtr = chunkPtr->x;
    *yPtr = y;
    *widthPtr = *heightPtr = 0;
}

}  // namespace

// ZuTextMarkLayoutProc --
//   Marks make no chunk but the peer's own insertion cursor, which takes
//   no room.
int ZuTextMarkLayoutProc(ZuText *textPtr, ZuTextIndex *indexPtr, ZuTextSegment *segPtr, int offset,
                         int maxX, int maxChars, int noCharsYet, ZuWrapMode wrapMode,
                         ZuTextDispChunk *chunkPtr) {
    // The result -1 tells the layout that this segment makes no chunk. Marks of other peers, and
    // their insertion cursors, thus leave no trace in this widget's lines.
    if (segPtr != textPtr->insertMarkPtr) return -1;
    chunkPtr->displayProc = ZuTextInsertDisplayProc;
    chunkPtr->undisplayProc = InsertUndisplayProc;
    chunkPtr->measureProc = InsertMeasureProc;
    chunkPtr->bboxProc = InsertBboxProc;
    chunkPtr->numBytes = 0;
    // With zero ascent, descent and width the cursor cannot make a line taller or shift the text
    // when it moves. The height it is drawn with comes from the finished line, through
    // DisplayDLine.
    chunkPtr->minAscent = chunkPtr->minDescent = chunkPtr->minHeight = 0;
    chunkPtr->width = 0;
    chunkPtr->breakIndex = -1;
    chunkPtr->clientData = nullptr;
    return 1;
}
