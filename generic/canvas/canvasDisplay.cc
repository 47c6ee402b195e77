// canvasDisplay.cc -- canvas damage and redisplay, and scrolling.
//
// Changes only add to one damage box per cycle; at idle time the damaged
// interior is drawn off screen, into a pixmap with a 30-pixel margin, by
// the items whose boxes meet it (found through the spatial index), and
// copied to the window in one request.

#include "zuInt.h"

namespace {

// The pending flag keeps at most one idle callback queued however many changes arrive.
// ZuCanvDisplay clears it only near its end, so redraw requests made while it is drawing join the
// cycle already running instead of queueing another.
void ScheduleRedisplay(ZuCanvas *c) {
    if (!(c->flags & ZU_CANVAS_REDRAW_PENDING)) {
        Tcl_DoWhenIdle(ZuCanvDisplay, c);
        c->flags |= ZU_CANVAS_REDRAW_PENDING;
    }
}

// Grows the single damage box to the union of itself and the new box. Boxes (0,0,10,10) and
// (50,50,60,60) give (0,0,60,60), so untouched space between two changes is redrawn too. The four
// redraw fields mean something only while ZU_CANVAS_BBOX_NOT_EMPTY is set; without it the new box
// replaces them.
void AddDamage(ZuCanvas *c, int x1, int y1, int x2, int y2) {
    if (c->flags & ZU_CANVAS_BBOX_NOT_EMPTY) {
        c->redrawX1 = std::min(c->redrawX1, x1);
        c->redrawY1 = std::min(c->redrawY1, y1);
        c->redrawX2 = std::max(c->redrawX2, x2);
        c->redrawY2 = std::max(c->redrawY2, y2);
    } else {
        c->redrawX1 = x1;
        c->redrawY1 = y1;
        c->redrawX2 = x2;
        c->redrawY2 = y2;
        c->flags |= ZU_CANVAS_BBOX_NOT_EMPTY;
    }
}

// An item's own state wins; only an item with ZU_STATE_NULL takes the state of the canvas.
bool Hidden(ZuCanvas *c, Zu_Item *item) {
    return item->state == ZU_STATE_HIDDEN ||
           (item->state == ZU_STATE_NULL && c->canvas_state == ZU_STATE_HIDDEN);
}

// Draws the damaged interior [x1,x2) x [y1,y2) through a pixmap.
void DrawDamage(ZuCanvas *c, int screenX1, int screenY1, int screenX2, int screenY2) {
    Zu_Window zuwin = c->core.zuwin;
    int width = screenX2 - screenX1, height = screenY2 - screenY1;
    // The pixmap's origin lies 30 pixels up and left of the damage, so with screenX1 = 100 the
    // origin is 70 and canvas x 100 lands at pixmap x 30. That is why the fill and the copy both
    // start at (30, 30), and why the pixmap is 60 larger each way.
    c->drawableXOrigin = screenX1 - 30;
    c->drawableYOrigin = screenY1 - 30;
    Pixmap pixmap =
        Zu_GetPixmap(c->core.display, Zu_WindowId(zuwin), width + 60, height + 60, Zu_Depth(zuwin));
    XFillRectangle(c->core.display, pixmap, c->pixmapGC, 30, 30, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    auto draw = [&](Zu_Item *item) {
        if (item->x1 >= screenX2 || item->y1 >= screenY2 || item->x2 < screenX1 ||
            item->y2 < screenY1) {
            // An item outside this tile is still called if its type asks for it and its box meets
            // the whole damage box, which is not trimmed to the window. Such an item can be called
            // once for each tile.
            if (!(item->typePtr->alwaysRedraw & ZU_ITEM_ALWAYS_REDRAW) || item->x1 >= c->redrawX2 ||
                item->y1 >= c->redrawY2 || item->x2 < c->redrawX1 || item->y2 < c->redrawY1) {
                return;
            }
        }
        if (Hidden(c, item)) return;
        item->typePtr->displayProc(ZuCanvasHandle(c), item, c->core.display, pixmap, screenX1,
                                   screenY1, width, height);
    };
    std::vector<Zu_Item *> items;
    // Items that must always be drawn are in every answer of the index.
    if (ZuCanvIndexQuery(c, screenX1, screenY1, screenX2, screenY2, items)) {
        for (Zu_Item *item : items) draw(item);
    } else {
        // When the index gives no answer, the whole list is walked in order, so later items paint
        // over earlier ones; the test in draw then does all the filtering.
        for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) draw(item);
    }
    // Records the serial number that the XCopyArea below will get, along with its target rectangle
    // in window coordinates. No other X request may be issued between this line and the copy, or
    // the serial would belong to that request.
    c->copySerial = NextRequest(c->core.display);
    c->copyX1 = screenX1 - c->xOrigin;
    c->copyY1 = screenY1 - c->yOrigin;
    c->copyX2 = c->copyX1 + width;
    c->copyY2 = c->copyY1 + height;
    XCopyArea(c->core.display, pixmap, Zu_WindowId(zuwin), c->pixmapGC, 30, 30,
              static_cast<unsigned>(width), static_cast<unsigned>(height), c->copyX1, c->copyY1);
    Zu_FreePixmap(c->core.display, pixmap);
}

void DrawBorders(ZuCanvas *c) {
    Zu_Window zuwin = c->core.zuwin;
    int w = Zu_Width(zuwin), h = Zu_Height(zuwin);
    int hw = std::min(c->highlightWidth, std::max(w, h));
    if (c->borderWidth > 0) {
        // The relief is drawn inside the focus ring: in a 200x100 window with a highlight of 2 it
        // starts at (2,2) and measures 196x96.
        Zu_Draw3DRectangle(zuwin, Zu_WindowId(zuwin), c->bgBorder, hw, hw, w - 2 * hw, h - 2 * hw,
                           c->borderWidth, c->relief);
    }
    if (hw > 0) {
        XColor *color = c->textInfo.gotFocus ? c->highlightColorPtr : c->highlightBgColorPtr;
        GC gc = Zu_GCForColor(color, Zu_WindowId(zuwin));
        Zu_DrawFocusHighlight(zuwin, gc, hw, Zu_WindowId(zuwin));
    }
}

}  // namespace

extern "C" void Zu_CanvasEventuallyRedraw(Zu_Canvas canvas, int x1, int y1, int x2, int y2) {
    ZuCanvas *c = ZuCanvasOf(canvas);
    if (c->core.zuwin == nullptr) return;
    // Damage is in canvas coordinates, as the comparison with the origin shows. Empty boxes and
    // boxes off the visible area schedule nothing, so the origin at the moment of the call decides
    // what is kept.
    if (x1 >= x2 || y1 >= y2 || x2 < c->xOrigin || y2 < c->yOrigin ||
        x1 >= ZuCanvAdd(c->xOrigin, Zu_Width(c->core.zuwin)) ||
        y1 >= ZuCanvAdd(c->yOrigin, Zu_Height(c->core.zuwin))) {
        return;
    }
    AddDamage(c, x1, y1, x2, y2);
    ScheduleRedisplay(c);
}

void ZuCanvEventuallyRedrawItem(ZuCanvas *c, Zu_Item *item) {
    if (item == nullptr || c->core.zuwin == nullptr) return;
    bool nonEmpty = item->x1 < item->x2 && item->y1 < item->y2;
    bool meets = nonEmpty && item->x2 >= c->xOrigin && item->y2 >= c->yOrigin &&
                 item->x1 < ZuCanvAdd(c->xOrigin, Zu_Width(c->core.zuwin)) &&
                 item->y1 < ZuCanvAdd(c->yOrigin, Zu_Height(c->core.zuwin));
    if (!meets && !(item->typePtr->alwaysRedraw & ZU_ITEM_ALWAYS_REDRAW)) return;
    // Only the first call in a cycle adds the item's box. Called before an item moves, it records
    // the old place; ZuCanvDisplay later adds the box the item has by then, so both places are
    // repainted and the changes in between cost nothing.
    if (!(item->redraw_flags & ZU_ITEM_FORCED_REDRAW)) {
        if (nonEmpty) AddDamage(c, item->x1, item->y1, item->x2, item->y2);
        item->redraw_flags |= ZU_ITEM_FORCED_REDRAW;
        ZuCanvFlagItem(c, item);
    }
    ScheduleRedisplay(c);
}

// Runs one redisplay cycle: settle the current item, gather the boxes of changed items, trim the
// damage to the interior, draw it in tiles, then the borders, and last report to the scrollbars.
void ZuCanvDisplay(ClientData clientData) {
    auto *c = static_cast<ZuCanvas *>(clientData);
    if (c->core.zuwin == nullptr) return;
    if (Zu_IsMapped(c->core.zuwin)) {
        while (c->flags & ZU_CANVAS_REPICK_NEEDED) {
            Tcl_Preserve(c);
            // Cleared before the pick, so that a new request raised during it makes the loop run
            // again. The canvas is preserved because it may be destroyed meanwhile; zuwin is
            // copied out before the release, after which the canvas may no longer be read.
            c->flags &= ~ZU_CANVAS_REPICK_NEEDED;
            ZuCanvPickCurrentItem(c, &c->pickEvent);
            Zu_Window zuwin = c->core.zuwin;
            Tcl_Release(c);
            if (zuwin == nullptr) return;
        }
        // Items changed since the last cycle add their present boxes.
        for (Zu_Item *item : ZuCanvTakeFlagged(c)) {
            // The flag must be off for the next call to add the box. That call sets it and flags
            // the item again, so both are undone afterwards, leaving the item ready for the next
            // cycle.
            item->redraw_flags &= ~ZU_ITEM_FORCED_REDRAW;
            ZuCanvEventuallyRedrawItem(c, item);
            item->redraw_flags &= ~ZU_ITEM_FORCED_REDRAW;
            ZuCanvUnflagItem(c, item);
        }
        if (c->flags & ZU_CANVAS_BBOX_NOT_EMPTY) {
            int w = Zu_Width(c->core.zuwin), h = Zu_Height(c->core.zuwin);
            // Trims the damage to the area inside the inset: with origin 0, width 300 and inset 2,
            // damage from -10 to 500 becomes 2 to 298. If nothing is left, the loops below do not
            // run.
            int screenX1 = std::max(c->redrawX1, ZuCanvAdd(c->xOrigin, c->inset));
            int screenY1 = std::max(c->redrawY1, ZuCanvAdd(c->yOrigin, c->inset));
            int screenX2 = std::min(c->redrawX2, ZuCanvAdd(c->xOrigin, w - c->inset));
            int screenY2 = std::min(c->redrawY2, ZuCanvAdd(c->yOrigin, h - c->inset));
            // A huge window is drawn in tiles: a pixmap must stay within
            // what the server can allocate and X's 16-bit sizes.
            constexpr int tile = 2048;
            ZuErrorTrap trap(c->core.display);
            for (int ty = screenY1; ty < screenY2; ty += tile) {
                for (int tx = screenX1; tx < screenX2; tx += tile) {
                    DrawDamage(c, tx, ty, std::min(tx + tile, screenX2),
                               std::min(ty + tile, screenY2));
                }
            }
        }
        if (c->flags & ZU_CANVAS_REDRAW_BORDERS) {
            c->flags &= ~ZU_CANVAS_REDRAW_BORDERS;
            DrawBorders(c);
        }
    }
    // This also runs for an unmapped window, whose collected damage is dropped undrawn.
    c->redrawX1 = c->redrawY1 = c->redrawX2 = c->redrawY2 = 0;
    c->flags &= ~(ZU_CANVAS_REDRAW_PENDING | ZU_CANVAS_BBOX_NOT_EMPTY);
    // Kept last because it runs scripts, which may destroy the canvas; nothing reads c after it.
    if (c->flags & ZU_CANVAS_UPDATE_SCROLLBARS) ZuCanvUpdateScrollbars(c);
}

// Scrolling ---------------------------------------------------------------------

void ZuCanvSetOrigin(ZuCanvas *c, int xOrigin, int yOrigin) {
    // The sums are done in long long so that origins near the int limits do not overflow.
    long long x = xOrigin, y = yOrigin;
    long long inset = c->inset;
    // With an increment, the first visible interior pixel goes to the
    // nearest multiple of it (C remainders on negative origins).
    auto snap = [inset](long long o, long long incr) {
        if (incr <= 0) return o;
        if (o >= 0) {
            // With inset 2 and increment 10, origin 11 becomes 16, then 16 - 18 % 10 = 8, which
            // puts the first interior pixel at 10.
            o += incr / 2;
            o -= (o + inset) % incr;
        } else {
            // Works on the negated origin: -13 gives t = 18, then 18 - 16 % 10 = 12, so the origin
            // is -12 and the first interior pixel -10.
            long long t = -o + incr / 2;
            o = -(t - (t - inset) % incr);
        }
        return o;
    };
    x = snap(x, c->xScrollIncrement);
    y = snap(y, c->yScrollIncrement);

    if (c->confine && c->regionString != nullptr) {
        auto confine = [inset](long long o, long long winSize, long long lo, long long hi,
                               long long incr) {
            // A negative left or right is the amount by which the view sticks out of the region at
            // that end. The view shifts only if the other end has room, and by no more than that
            // room. With no inset, a 100-wide window at -30 over region 0 to 500 has left -30 and
            // right 430, so it moves to 0.
            long long left = o + inset - lo;
            long long right = hi - (o + winSize - inset);
            long long delta;
            if (left < 0 && right > 0) {
                delta = std::min(-left, right);
                // Rounding the shift down to whole increments keeps the alignment made by snap, so
                // a part smaller than one increment may stay outside the region.
                if (incr > 0) delta -= delta % incr;
                o += delta;
            } else if (right < 0 && left > 0) {
                delta = std::min(left, -right);
                if (incr > 0) delta -= delta % incr;
                o -= delta;
            }
            return o;
        };
        x = confine(x, Zu_Width(c->core.zuwin), c->scrollX1, c->scrollX2, c->xScrollIncrement);
        y = confine(y, Zu_Height(c->core.zuwin), c->scrollY1, c->scrollY2, c->yScrollIncrement);
    }
    int nx = ZuCanvAdd(x, 0), ny = ZuCanvAdd(y, 0);
    if (nx == c->xOrigin && ny == c->yOrigin) return;
    int w = Zu_Width(c->core.zuwin), h = Zu_Height(c->core.zuwin);
    // Both the old and the new visible areas are damaged, so that items
    // which must notice moving off screen are called.
    Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), c->xOrigin, c->yOrigin, ZuCanvAdd(c->xOrigin, w),
                              ZuCanvAdd(c->yOrigin, h));
    // The origin must change between the two damage calls, since each is tested against the
    // current origin; the old area could otherwise be rejected as off screen.
    c->xOrigin = nx;
    c->yOrigin = ny;
    c->flags |= ZU_CANVAS_UPDATE_SCROLLBARS;
    Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), nx, ny, ZuCanvAdd(nx, w), ZuCanvAdd(ny, h));
}

Tcl_Obj *ZuCanvScrollFractions(int screen1, int screen2, int object1, int object2) {
    double f1, f2;
    // A view of 100 to 300 over 0 to 1000 gives 0.1 and 0.3. An empty or reversed range counts as
    // wholly visible, which also avoids dividing by zero.
    double range = static_cast<double>(object2) - object1;
    if (range <= 0) {
        f1 = 0;
        f2 = 1;
    } else {
        f1 = (static_cast<double>(screen1) - object1) / range;
        if (f1 < 0) f1 = 0;
        f2 = (static_cast<double>(screen2) - object1) / range;
        if (f2 > 1) f2 = 1;
        // Keeps the pair in order when the view lies before the range: -300 to -100 over 0 to 1000
        // gives 0 and -0.1, and the second is raised to 0.
        if (f2 < f1) f2 = f1;
    }
    Tcl_Obj *objs[2] = {Tcl_NewDoubleObj(f1), Tcl_NewDoubleObj(f2)};
    return Tcl_NewListObj(2, objs);
}

void ZuCanvUpdateScrollbars(ZuCanvas *c) {
    // Cleared before the scripts run, so an update they ask for is not lost.
    c->flags &= ~ZU_CANVAS_UPDATE_SCROLLBARS;
    if (c->core.zuwin == nullptr) return;
    Tcl_Interp *interp = c->core.interp;
    int w = Zu_Width(c->core.zuwin);
    int h = Zu_Height(c->core.zuwin);
    // Both commands are built before either runs, because the first may destroy the canvas; from
    // then on only the local strings and the preserved interpreter are used.
    std::string scripts[2];
    if (c->xScrollCmd != nullptr && c->xScrollCmd[0] != '\0') {
        Tcl_Obj *f =
            ZuCanvScrollFractions(ZuCanvAdd(c->xOrigin, c->inset),
                                  ZuCanvAdd(c->xOrigin, w - c->inset), c->scrollX1, c->scrollX2);
        // The list arrives with no references, so one is taken while its string is copied and then
        // dropped to free it.
        Tcl_IncrRefCount(f);
        scripts[0] = std::string(c->xScrollCmd) + " " + Tcl_GetString(f);
        Tcl_DecrRefCount(f);
    }
    if (c->yScrollCmd != nullptr && c->yScrollCmd[0] != '\0') {
        Tcl_Obj *f =
            ZuCanvScrollFractions(ZuCanvAdd(c->yOrigin, c->inset),
                                  ZuCanvAdd(c->yOrigin, h - c->inset), c->scrollY1, c->scrollY2);
        Tcl_IncrRefCount(f);
        scripts[1] = std::string(c->yScrollCmd) + " " + Tcl_GetString(f);
        Tcl_DecrRefCount(f);
    }
    Tcl_Preserve(interp);
    for (const std::string &script : scripts) {
        if (script.empty()) continue;
        int code =
            Tcl_EvalEx(interp, script.c_str(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
        if (code != TCL_OK) {
            Tcl_AddErrorInfo(interp,
                             "\n    (horizontal or vertical scrolling command executed by canvas)");
            // A failing script is reported in the background and does not stop the other from
            // running.
            Tcl_BackgroundException(interp, code);
        }
        Tcl_ResetResult(interp);
    }
    Tcl_Release(interp);
}
