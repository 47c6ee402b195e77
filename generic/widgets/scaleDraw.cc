// scaleDraw.cc -- the scale's idle redisplay: -command first when a set
// asked for it, then ticks, value, trough and slider, label, relief and
// focus ring, drawn off-screen. When only the slider moved, only the band
// of the trough and the value beside it is drawn and copied.

#include "widgets/zuScaleInt.h"

#include <cmath>
#include <string>

namespace {

constexpr int SPACING = 2;

bool Vertical(const ZuScale *s) { return s->orient == 1; }

// RunCommand --
//   -command with the formatted value appended, at global level; an error
//   is reported in the background. The interpreter's result is kept.
void RunCommand(ZuScale *s) {
    Tcl_Interp *interp = s->core.interp;
    std::string script = s->command;
    script += ' ';
    script += ZuScaleFormat(s, s->value);
    ZuPreserved keepInterp(interp);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL);
    if (code != TCL_OK) {
        Tcl_AddErrorInfo(interp, "\n    (command executed by scale)");
        Tcl_BackgroundException(interp, code);
    }
    Tcl_RestoreInterpState(interp, state);
}

void DrawText(ZuScale *s, Drawable d, const char *text, int x, int y) {
    Zu_DrawChars(s->core.display, d, s->textGC, s->zufont, text, static_cast<int>(strlen(text)), x,
                 y);
}

// A value right-aligned at rightEdge, centred on its pixel and kept
// inside the window.
void DisplayVerticalValue(ZuScale *s, Drawable d, double value, int rightEdge,
                          const Zu_FontMetrics &fm) {
    int height = Zu_Height(s->core.zuwin);
    int y = ZuScaleValueToPixel(s, value) + fm.ascent / 2;
    const char *text = ZuScaleFormat(s, value);
    int width = Zu_TextWidth(s->zufont, text, static_cast<int>(strlen(text)));
    if (y - fm.ascent < s->inset + SPACING) y = s->inset + SPACING + fm.ascent;
    if (y + fm.descent > height - s->inset - SPACING) y = height - s->inset - SPACING - fm.descent;
    DrawText(s, d, text, rightEdge - width, y);
}

// A value centred above or below its pixel at row top, kept inside.
void DisplayHorizontalValue(ZuScale *s, Drawable d, double value, int top,
                            const Zu_FontMetrics &fm) {
    int winWidth = Zu_Width(s->core.zuwin);
    int x = ZuScaleValueToPixel(s, value);
    const char *text = ZuScaleFormat(s, value);
    int width = Zu_TextWidth(s->zufont, text, static_cast<int>(strlen(text)));
    x -= width / 2;
    if (x + width >= winWidth - s->inset) x = winWidth - s->inset - width;
    if (x < s->inset + SPACING) x = s->inset + SPACING;
    DrawText(s, d, text, x, top + fm.ascent);
}

// DisplayTicks --
//   Tick values from -from towards -to, spaced so that they do not
//   overlap: each value is computed from its index (never accumulated), and
//   their number is bounded by the window's size, so a step too small to
//   change the value cannot keep the loop going.
void DisplayTicks(ZuScale *s, Drawable d, const Zu_FontMetrics &fm) {
    double interval = s->tickInterval, from = s->fromValue, to = s->toValue;
    if (interval == 0 || !std::isfinite(interval)) return;
    Zu_Window zuwin = s->core.zuwin;
    double maxTicks;
    if (Vertical(s)) {
        maxTicks = static_cast<double>(Zu_Height(zuwin)) / std::max(s->fontHeight, 1);
    } else {
        const char *text = ZuScaleFormat(s, from);
        int width = Zu_TextWidth(s->zufont, text, static_cast<int>(strlen(text)));
        maxTicks = static_cast<double>(Zu_Width(zuwin)) / std::max(width, 1);
    }
    maxTicks = std::max(maxTicks, 1.0);
    double ticks = std::fabs((to - from) / interval);
    if (std::isnan(ticks)) return;
    if (ticks > maxTicks) interval *= ticks / maxTicks;
    long count = static_cast<long>(std::min(ticks, maxTicks)) + 1;
    for (long k = 0; k <= count; k++) {
        double value = ZuScaleRoundToResolution(s, from + static_cast<double>(k) * interval);
        if (!std::isfinite(value) && k > 0) break;
        if (to >= from ? value > to : value < to) break;
        if (Vertical(s)) {
            DisplayVerticalValue(s, d, value, s->vertTickRightX, fm);
        } else {
            DisplayHorizontalValue(s, d, value, s->horizTickY, fm);
        }
    }
}

// DisplaySlider --
//   The trough, sunken and filled with the trough colour, and the slider
//   on it: an outline and two halves meeting in a line across the middle.
void DisplayTroughAndSlider(ZuScale *s, Drawable d) {
    Zu_Window zuwin = s->core.zuwin;
    int bw = s->borderWidth, inset = s->inset;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    Display *display = s->core.display;
    Zu_3DBorder sliderBorder = s->state == ZU_SCALE_ACTIVE ? s->activeBorder : s->bgBorder;
    int shadowWidth = std::max(1, bw / 2);
    int center = ZuScaleValueToPixel(s, s->value);
    if (Vertical(s)) {
        int x = s->vertTroughX;
        Zu_Draw3DRectangle(zuwin, d, s->bgBorder, x, inset, s->width + 2 * bw, winH - 2 * inset, bw,
                           ZU_RELIEF_SUNKEN);
        int fillH = winH - 2 * inset - 2 * bw;
        if (s->width > 0 && fillH > 0) {
            XFillRectangle(display, d, s->troughGC, x + bw, inset + bw,
                           static_cast<unsigned>(s->width), static_cast<unsigned>(fillH));
        }
        int width = s->width, height = s->sliderLength / 2;
        x += bw;
        int y = center - height;
        Zu_Draw3DRectangle(zuwin, d, sliderBorder, x, y, width, 2 * height, shadowWidth,
                           s->sliderRelief);
        x += shadowWidth;
        y += shadowWidth;
        width -= 2 * shadowWidth;
        height -= shadowWidth;
        Zu_Fill3DRectangle(zuwin, d, sliderBorder, x, y, width, height, shadowWidth,
                           s->sliderRelief);
        Zu_Fill3DRectangle(zuwin, d, sliderBorder, x, y + height, width, height, shadowWidth,
                           s->sliderRelief);
    } else {
        int y = s->horizTroughY;
        Zu_Draw3DRectangle(zuwin, d, s->bgBorder, inset, y, winW - 2 * inset, s->width + 2 * bw, bw,
                           ZU_RELIEF_SUNKEN);
        int fillW = winW - 2 * inset - 2 * bw;
        if (s->width > 0 && fillW > 0) {
            XFillRectangle(display, d, s->troughGC, inset + bw, y + bw,
                           static_cast<unsigned>(fillW), static_cast<unsigned>(s->width));
        }
        int width = s->sliderLength / 2, height = s->width;
        int x = center - width;
        y += bw;
        Zu_Draw3DRectangle(zuwin, d, sliderBorder, x, y, 2 * width, height, shadowWidth,
                           s->sliderRelief);
        x += shadowWidth;
        y += shadowWidth;
        width -= shadowWidth;
        height -= 2 * shadowWidth;
        Zu_Fill3DRectangle(zuwin, d, sliderBorder, x, y, width, height, shadowWidth,
                           s->sliderRelief);
        Zu_Fill3DRectangle(zuwin, d, sliderBorder, x + width, y, width, height, shadowWidth,
                           s->sliderRelief);
    }
}

}  // namespace

void ZuDisplayScale(void *recordPtr) {
    auto *s = static_cast<ZuScale *>(recordPtr);
    ZuPreserved keep(s);
    if (s->flags & ZU_SCALE_INVOKE_COMMAND) {
        s->flags &= ~ZU_SCALE_INVOKE_COMMAND;
        if (s->command != nullptr) {
            RunCommand(s);
            if (ZuWidgetGone(&s->core) || !Zu_IsMapped(s->core.zuwin)) return;
        }
    }
    Zu_Window zuwin = s->core.zuwin;
    int what = s->flags & ZU_SCALE_REDRAW_ALL;
    if (what == 0) what = ZU_SCALE_REDRAW_ALL;
    s->flags &= ~ZU_SCALE_REDRAW_ALL;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    if (winW <= 0 || winH <= 0) return;
    bool all = (what & ZU_SCALE_REDRAW_OTHER) != 0;

    // The band that changes with the slider, or the whole window.
    int bx = 0, by = 0, bwid = winW, bhgt = winH;
    if (!all) {
        if (Vertical(s)) {
            bx = s->vertTickRightX;
            by = s->inset;
            bwid = s->vertTroughX + s->width + 2 * s->borderWidth - s->vertTickRightX;
            bhgt = winH - 2 * s->inset;
        } else {
            bx = s->inset;
            by = s->horizValueY;
            bwid = winW - 2 * s->inset;
            bhgt = s->horizTroughY + s->width + 2 * s->borderWidth - s->horizValueY;
        }
        // Kept inside the window.
        int x2 = std::min(bx + bwid, winW), y2 = std::min(by + bhgt, winH);
        bx = std::max(bx, 0);
        by = std::max(by, 0);
        bwid = x2 - bx;
        bhgt = y2 - by;
        if (bwid <= 0 || bhgt <= 0) return;
    }

    ZuWindowBuffer buffer(zuwin, s->copyGC);
    buffer.CopyOnly(bx, by, bwid, bhgt);
    Drawable pixmap = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, pixmap, s->bgBorder, bx, by, bwid, bhgt, 0, ZU_RELIEF_FLAT);
    Zu_FontMetrics fm;
    Zu_GetFontMetrics(s->zufont, &fm);
    if (all) DisplayTicks(s, pixmap, fm);
    if (s->showValue) {
        if (Vertical(s)) {
            DisplayVerticalValue(s, pixmap, s->value, s->vertValueRightX, fm);
        } else {
            DisplayHorizontalValue(s, pixmap, s->value, s->horizValueY, fm);
        }
    }
    DisplayTroughAndSlider(s, pixmap);
    if (all) {
        if (s->labelLength != 0) {
            if (Vertical(s)) {
                DrawText(s, pixmap, s->label, s->labelVertX, s->inset + 3 * fm.ascent / 2);
            } else {
                DrawText(s, pixmap, s->label, s->inset + fm.ascent / 2, s->horizLabelY + fm.ascent);
            }
        }
        int hw = s->highlightWidth;
        if (s->relief != ZU_RELIEF_FLAT) {
            Zu_Draw3DRectangle(zuwin, pixmap, s->bgBorder, hw, hw, winW - 2 * hw, winH - 2 * hw,
                               s->borderWidth, s->relief);
        }
        if (hw != 0) {
            XColor *color = (s->core.flags & ZU_WIDGET_GOT_FOCUS)
                                ? s->highlightColorPtr
                                : Zu_3DBorderColor(s->highlightBorder);
            Zu_DrawFocusHighlight(zuwin, Zu_GCForColor(color, pixmap), hw, pixmap);
        }
    }
}
