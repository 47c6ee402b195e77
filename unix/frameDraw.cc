// frameDraw.cc -- how frames draw their interior, border and focus ring
// on X: directly into the window.

#include "zuUnixInt.h"

void ZupDrawFrame(Zu_Window zuwin, Zu_3DBorder border, int highlightWidth, int borderWidth,
                  int relief) {
    int w = Zu_Width(zuwin) - 2 * highlightWidth, h = Zu_Height(zuwin) - 2 * highlightWidth;
    if (w <= 0 || h <= 0) return;
    Zu_Fill3DRectangle(zuwin, Zu_WindowId(zuwin), border, highlightWidth, highlightWidth, w, h,
                       borderWidth, relief);
}

void ZupDrawHighlightBorder(Zu_Window zuwin, GC fgGC, GC bgGC, int highlightWidth,
                            Drawable drawable) {
    Zu_DrawFocusHighlight(zuwin, fgGC, highlightWidth, drawable);
}
