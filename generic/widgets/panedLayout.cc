// panedLayout.cc -- the panedwindow's layout: the size it requests from
// the panes' stored sizes, the arrangement of the panes in the size it
// got (stretching and shrinking the panes that may), and sash moves, which
// are the only way panes change their stored sizes once shown.

#include "widgets/zuPanedInt.h"

#include "geometry/zuGeomSlave.h"

#include <climits>
#include <cmath>

namespace {

// Turns the panes' stored sizes into a requested size, arranges the panes in the size actually
// granted, and rewrites the stored sizes when a sash moves. ZuPanedComputeGeometry only requests
// and marks the layout as stale; ZuPanedArrangePanes later places the windows and clears the mark.
// Both write the sash and handle positions, and ZuPanedMoveSash reads those back to learn how
// large the panes really are. Sums are kept in long long and cut back to int when stored. After a
// sash move the caller has to request the geometry again.
bool Horizontal(const ZuPanedWindow *pw) { return pw->orient == 0; }

int Border(const ZuPanedWindow *pw) { return Zu_InternalBorderLeft(pw->core.zuwin); }

// A size computed in wider arithmetic, back in an int.
int ToInt(long long v) {
    // Half the int range leaves room for a following addition of an offset or pad without
    // overflow.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

// The pane's window's own size: -width (-height) when set, else what it
// requests, with its X border.
int SlaveWidth(const ZuPane *p) {
    // The X border is added only to the requested size; an explicit -width is taken as the full
    // outer width.
    return p->width > 0 ? p->width : Zu_ReqWidth(p->zuwin) + 2 * Zu_BorderWidth(p->zuwin);
}
int SlaveHeight(const ZuPane *p) {
    return p->height > 0 ? p->height : Zu_ReqHeight(p->zuwin) + 2 * Zu_BorderWidth(p->zuwin);
}

// AdjustForSticky --
//   Fits a window of *width x *height into a cavity: stretched along the
//   axes it sticks to both sides of, else placed by the sides it sticks to
//   (centred when none).
void AdjustForSticky(int sticky, int cavityWidth, int cavityHeight, int *xPtr, int *yPtr,
                     int *widthPtr, int *heightPtr) {
    // A window larger than the cavity gives a difference of 0, so this function does not shrink
    // it; the caller cuts it down beforehand.
    int diffx = std::max(0, cavityWidth - *widthPtr);
    int diffy = std::max(0, cavityHeight - *heightPtr);
    if ((sticky & ZU_STICK_E) && (sticky & ZU_STICK_W)) *widthPtr += diffx;
    if ((sticky & ZU_STICK_N) && (sticky & ZU_STICK_S)) *heightPtr += diffy;
    // For a cavity of 100 and a window of 60: sticking east moves it by 40, to neither side by 20,
    // and to both sides stretches it to 100 with no move.
    if (!(sticky & ZU_STICK_W)) *xPtr += (sticky & ZU_STICK_E) ? diffx : diffx / 2;
    if (!(sticky & ZU_STICK_N)) *yPtr += (sticky & ZU_STICK_S) ? diffy : diffy / 2;
}

// First and last are meant among the visible panes. A lone visible pane is both, so "middle" does
// not stretch it.
bool Stretchable(int stretch, bool isFirst, bool isLast) {
    switch (stretch) {
    case ZU_STRETCH_ALWAYS: return true;
    case ZU_STRETCH_FIRST: return isFirst;
    case ZU_STRETCH_LAST: return isLast;
    case ZU_STRETCH_MIDDLE: return !isFirst && !isLast;
    default: return false;
    }
}

}  // namespace

// The space between two panes is as wide as the thicker of sash and handle plus a pad on each
// side, with the thinner one centred. Handle 8, sash 3, pad 0 gives total 8, sash offset 2, handle
// offset 0.
ZuSashGeometry ZuPanedSashGeometry(const ZuPanedWindow *pw) {
    ZuSashGeometry g;
    if (pw->showHandle && pw->handleSize > pw->sashWidth) {
        g.total = 2 * pw->sashPad + pw->handleSize;
        g.sashOffset = (pw->handleSize - pw->sashWidth) / 2 + pw->sashPad;
        g.handleOffset = pw->sashPad;
    } else {
        g.total = 2 * pw->sashPad + pw->sashWidth;
        g.sashOffset = pw->sashPad;
        g.handleOffset = (pw->sashWidth - pw->handleSize) / 2 + pw->sashPad;
    }
    return g;
}

// Walks the visible panes along the axis as if each had exactly its stored size. No pane window
// moves here; that waits for the arrangement that the flag and the redraw bring about.
void ZuPanedComputeGeometry(ZuPanedWindow *pw) {
    Zu_Window zuwin = pw->core.zuwin;
    if (zuwin == nullptr) return;
    ZuSashGeometry g = ZuPanedSashGeometry(pw);
    int border = Border(pw);
    pw->flags |= ZU_PW_RELAYOUT;
    long long x = border, y = border, cross = 0;
    bool horizontal = Horizontal(pw);
    for (int i = 0; i < pw->numSlaves; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        p->x = ToInt(x);
        p->y = ToInt(y);
        long long size;
        if (horizontal) {
            // The minimum is written back into the stored size, so raising -minsize enlarges the
            // pane for good, not just for this request.
            p->paneWidth = std::max(p->paneWidth, p->minSize);
            x += p->paneWidth + 2LL * p->padx;
            p->sashx = ToInt(x + g.sashOffset);
            p->sashy = ToInt(y);
            p->handlex = ToInt(x + g.handleOffset);
            p->handley = ToInt(y + pw->handlePad);
            x += g.total;
            size = (p->height > 0 ? p->height
                                  : Zu_ReqHeight(p->zuwin) + 2LL * Zu_BorderWidth(p->zuwin)) +
                   2LL * p->pady;
        } else {
            p->paneHeight = std::max(p->paneHeight, p->minSize);
            y += p->paneHeight + 2LL * p->pady;
            p->sashx = ToInt(x);
            p->sashy = ToInt(y + g.sashOffset);
            p->handlex = ToInt(x + pw->handlePad);
            p->handley = ToInt(y + g.handleOffset);
            y += g.total;
            size =
                (p->width > 0 ? p->width : Zu_ReqWidth(p->zuwin) + 2LL * Zu_BorderWidth(p->zuwin)) +
                2LL * p->padx;
        }
        // Across the axis the largest pane decides.
        cross = std::max(cross, size);
    }
    long long reqWidth, reqHeight;
    if (horizontal) {
        // Each visible pane added a sash space, but the last one has no sash after it. Panes of 50
        // and 70 with total 3 and border 1 run to 127, and 127 - 3 + 1 gives 125.
        reqWidth = x - g.total + border;
        reqHeight = cross + 2LL * border;
    } else {
        reqHeight = y - g.total + border;
        reqWidth = cross + 2LL * border;
    }
    // An explicit size overrides each axis on its own; the other still follows the panes.
    if (pw->width > 0) reqWidth = pw->width;
    if (pw->height > 0) reqHeight = pw->height;
    Zu_GeometryRequest(zuwin, ZuClampSize(reqWidth), ZuClampSize(reqHeight));
    ZuPanedEventuallyRedraw(pw);
}

void ZuPanedArrangePanes(ZuPanedWindow *pw) {
    // Cleared before the work starts, so a request made by a script during the arrangement sets
    // them again and gets its own pass.
    pw->flags &= ~(ZU_PW_RELAYOUT | ZU_PW_ARRANGE_PENDING);
    Zu_Window zuwin = pw->core.zuwin;
    if (pw->numSlaves == 0 || zuwin == nullptr) return;
    // Placing windows can run scripts that destroy the widget; the record must stay readable for
    // the test at the end of the loop.
    ZuPreserved keep(pw);
    bool horizontal = Horizontal(pw);
    bool mapped = Zu_IsMapped(zuwin) != 0;
    ZuSashGeometry g = ZuPanedSashGeometry(pw);
    int border = Border(pw);

    int first = -1, last = -1;
    for (int i = 0; i < pw->numSlaves; i++) {
        if (pw->slaves[i]->hide) continue;
        if (first < 0) first = i;
        last = i;
    }
    long long pwWidth = Zu_Width(zuwin) - 2LL * border;
    long long pwHeight = Zu_Height(zuwin) - 2LL * border;
    // What remains once panes, pads and sashes are paid for: positive is surplus to hand out,
    // negative is a shortage to take back.
    long long stretchReserve = horizontal ? pwWidth : pwHeight;
    long long paneDynSize = 0, paneDynMinSize = 0;
    int sashCount = 0;
    for (int i = 0; i < pw->numSlaves; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        long long size = horizontal ? p->paneWidth : p->paneHeight;
        stretchReserve -= size + 2LL * (horizontal ? p->padx : p->pady);
        if (Stretchable(p->stretch, i == first, i == last) && mapped) {
            paneDynSize += size;
            paneDynMinSize += p->minSize;
        }
        if (i != last) {
            stretchReserve -= g.total;
            sashCount++;
        }
    }
    long long sashReserve = static_cast<long long>(g.total) * sashCount;
    long long x = border, y = border;

    // Remembered to notice a change of the pane array while the loop is running through it.
    unsigned generation = pw->generation;
    for (int i = 0; i < pw->numSlaves; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) {
            ZuGeomHideSlave(p->zuwin, zuwin);
            continue;
        }
        long long slaveWidth = SlaveWidth(p), slaveHeight = SlaveHeight(p);
        long long paneSize = horizontal ? p->paneWidth : p->paneHeight;
        long long pwSize = horizontal ? pwWidth : pwHeight;
        if (Stretchable(p->stretch, i == first, i == last)) {
            // With no stretchable size to share by (every such pane dragged
            // to nothing, or the window unmapped), the share goes by the
            // window's size, and a window no larger than its borders gives
            // none.
            double frac = 0;
            if (paneDynSize > 0) {
                frac = static_cast<double>(paneSize) / paneDynSize;
            } else if (pwSize > 0) {
                frac = static_cast<double>(paneSize) / pwSize;
            }
            // Each pane leaves the sums once served, so the next share is of what remains. Sizes
            // 100 and 300 with 40 spare: the first gets 10, the second 300/300 of the remaining
            // 30.
            paneDynSize -= paneSize;
            paneDynMinSize -= p->minSize;
            double amount = std::trunc(frac * static_cast<double>(stretchReserve));
            if (std::isnan(amount)) amount = 0;
            long long stretchAmount =
                static_cast<long long>(std::clamp(amount, double(INT_MIN), double(INT_MAX)));
            if (paneSize + stretchAmount >= p->minSize) {
                stretchReserve -= stretchAmount;
                paneSize += stretchAmount;
            } else {
                // The pane stops at its minimum and the rest of the shortage passes on. Size 50,
                // minimum 40, reserve -20: it gives 10 and leaves -10.
                stretchReserve += paneSize - p->minSize;
                paneSize = p->minSize;
            }
            // Truncated shares leave a few pixels over; a stretchable last pane takes them so no
            // gap stays at the end.
            if (i == last && stretchReserve > 0) {
                paneSize += stretchReserve;
                stretchReserve = 0;
            }
        } else if (paneDynSize + stretchReserve - paneDynMinSize < 0) {
            // The stretchable panes cannot take the whole shortage.
            long long avail = paneSize + stretchReserve + paneDynSize - paneDynMinSize;
            // The fixed pane gives only what the stretchable ones cannot. Size 100, reserve -80,
            // stretchable 60 with minimum 20: it drops to 60 and leaves -40, exactly their spare.
            if (p->minSize < avail) {
                paneSize = avail;
                stretchReserve = paneDynMinSize - paneDynSize;
            } else {
                stretchReserve += paneSize - p->minSize;
                paneSize = p->minSize;
            }
        }
        long long paneWidth, paneHeight;
        if (horizontal) {
            paneWidth = paneSize;
            paneHeight = pwHeight - 2LL * p->pady;
        } else {
            paneHeight = paneSize;
            paneWidth = pwWidth - 2LL * p->padx;
        }
        // While sashes are still to come, the pane is cut so that they stay inside the window and
        // can be grabbed. Across the axis nothing is reserved.
        if (sashCount > 0) {
            long long sxReserve = horizontal ? sashReserve : 0;
            long long syReserve = horizontal ? 0 : sashReserve;
            if (x + paneWidth - border > pwWidth - sxReserve) {
                paneWidth = pwWidth - sxReserve - x + border;
            }
            if (y + paneHeight - border > pwHeight - syReserve) {
                paneHeight = pwHeight - syReserve - y + border;
            }
        }
        // The window may not exceed its pane; AdjustForSticky can then stretch it up to the pane's
        // size.
        slaveWidth = std::min(slaveWidth, paneWidth);
        slaveHeight = std::min(slaveHeight, paneHeight);
        p->x = ToInt(x);
        p->y = ToInt(y);
        if (horizontal) {
            // Negative pads or a cut pane must not pull the next position back before the border.
            x = std::max<long long>(x + paneWidth + 2LL * p->padx, border);
            p->sashx = ToInt(x + g.sashOffset);
            p->sashy = ToInt(y);
            p->handlex = ToInt(x + g.handleOffset);
            p->handley = ToInt(y + pw->handlePad);
            x += g.total;
        } else {
            y = std::max<long long>(y + paneHeight + 2LL * p->pady, border);
            p->sashx = ToInt(x);
            p->sashy = ToInt(y + g.sashOffset);
            p->handlex = ToInt(x + pw->handlePad);
            p->handley = ToInt(y + g.handleOffset);
            y += g.total;
        }
        int slaveX = p->x, slaveY = p->y;
        int sw = ToInt(slaveWidth), sh = ToInt(slaveHeight);
        AdjustForSticky(p->sticky, ToInt(paneWidth), ToInt(paneHeight), &slaveX, &slaveY, &sw, &sh);
        slaveX += p->padx;
        slaveY += p->pady;
        // A pane squeezed to nothing or pushed past the end is hidden, since a window cannot have
        // an empty size.
        bool outside = sw <= 0 || sh <= 0 || (horizontal && slaveX - border > pwWidth) ||
                       (!horizontal && slaveY - border > pwHeight);
        if (outside) {
            ZuGeomHideSlave(p->zuwin, zuwin);
        } else {
            ZuGeomPlaceSlave(p->zuwin, zuwin, slaveX, slaveY, sw, sh, nullptr);
        }
        // A script run by the map or configure events may have changed the
        // panes or destroyed the widget: the rest waits for the next pass.
        if (pw->generation != generation || pw->core.zuwin == nullptr) return;
        sashCount--;
        sashReserve -= g.total;
    }
}

// Moves the boundary after pane `sash` by diff pixels, positive towards the end. The pane on the
// near side grows and those on the other side pay, nearest first.
void ZuPanedMoveSash(ZuPanedWindow *pw, int sash, int diff) {
    if (diff == 0 || sash < 0 || sash >= pw->numSlaves) return;
    bool horizontal = Horizontal(pw);
    ZuSashGeometry g = ZuPanedSashGeometry(pw);
    // Both fields are written together: a pane with an explicit size no longer follows its
    // window's requests, so a dragged size sticks.
    auto sizeOf = [&](ZuPane *p) -> int & { return horizontal ? p->paneWidth : p->paneHeight; };
    auto storedOf = [&](ZuPane *p) -> int & { return horizontal ? p->width : p->height; };

    // The panes' real sizes, from where their sashes are now.
    for (int i = 0; i < pw->numSlaves; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        // Undoes the layout's sum: the sash lies at the pane's position plus its size, both pads
        // and the sash offset.
        long long size = horizontal ? 0LL + p->sashx - g.sashOffset - p->x - 2LL * p->padx
                                    : 0LL + p->sashy - g.sashOffset - p->y - 2LL * p->pady;
        storedOf(p) = sizeOf(p) = ToInt(size);
    }
    int nextSash = sash + 1;
    while (nextSash < pw->numSlaves - 1 && pw->slaves[nextSash]->hide) nextSash++;
    if (nextSash >= pw->numSlaves) return;

    int grow, start, end, step;
    long long amount = diff;
    if (diff > 0) {
        grow = sash;
        start = nextSash;
        end = pw->numSlaves;
        step = 1;
    } else {
        // Moving backwards swaps the roles: the pane after the sash grows and those before it are
        // walked towards the start.
        amount = -amount;
        grow = nextSash;
        start = sash;
        end = -1;
        step = -1;
    }
    // All that the paying panes hold above their minimums. A pane below its minimum counts
    // negative, as it has to be raised first.
    long long room = 0;
    for (int i = start; i != end; i += step) {
        ZuPane *p = pw->slaves[i];
        if (!p->hide) room += sizeOf(p) - static_cast<long long>(p->minSize);
    }
    if (room <= 0) return;
    amount = std::min(amount, room);
    ZuPane *g2 = pw->slaves[grow];
    storedOf(g2) = sizeOf(g2) = ToInt(sizeOf(g2) + amount);
    // Takes back exactly what was given, so the sum is unchanged. For an amount of 50 and panes of
    // 60 (minimum 40) and 100 (minimum 0), the first falls to 40 and the second to 70.
    for (int i = start; i != end; i += step) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        long long spare = sizeOf(p) - static_cast<long long>(p->minSize);
        if (amount > spare) {
            amount -= spare;
            storedOf(p) = sizeOf(p) = p->minSize;
        } else {
            storedOf(p) = sizeOf(p) = ToInt(sizeOf(p) - amount);
            break;
        }
    }
}
