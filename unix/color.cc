// color.cc -- colour allocation on the X server: named and "#" colours,
// colours by value, and the closest-colour search for full colormaps.

#include "zuUnixInt.h"

namespace {

// Being on this list is what marks a colormap as full; ZupCmapStressed reports nothing more than
// whether an entry is found.
ZuStressedCmap *FindStressed(ZuDisplay *dispPtr, Colormap colormap) {
    for (ZuStressedCmap *s = dispPtr->stressPtr; s; s = s->nextPtr) {
        if (s->colormap == colormap) return s;
    }
    return nullptr;
}

// DeleteStressedCmap --
//   An allocation in the colormap succeeded or a cell was freed: there is
//   room again, so forget the cells read from the server.
void DeleteStressedCmap(ZuDisplay *dispPtr, Colormap colormap) {
    // Walks the links rather than the records, so removing the first entry needs no special case.
    // FindClosestColor adds an entry only when none exists, so one removal is enough.
    for (ZuStressedCmap **pp = &dispPtr->stressPtr; *pp; pp = &(*pp)->nextPtr) {
        if ((*pp)->colormap == colormap) {
            ZuStressedCmap *s = *pp;
            *pp = s->nextPtr;
            ZuFree(s->colorPtr);
            ZuFree(s);
            return;
        }
    }
}

// FindClosestColor --
//   The colormap is full: allocates the existing cell nearest to the
//   desired colour, trying cells in order of distance until one can be
//   allocated.
void FindClosestColor(Zu_Window zuwin, const XColor *desired, XColor *actual) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    Display *display = Zu_Display(zuwin);
    Colormap colormap = Zu_Colormap(zuwin);
    ZuStressedCmap *s = FindStressed(dispPtr, colormap);
    if (s == nullptr) {
        XVisualInfo templ;
        templ.visualid = XVisualIDFromVisual(Zu_Visual(zuwin));
        int count = 0;
        XVisualInfo *info = XGetVisualInfo(display, VisualIDMask, &templ, &count);
        if (info == nullptr || count < 1) Tcl_Panic("FindClosestColor couldn't lookup visual");
        int numColors = info->colormap_size;
        XFree(info);
        // The snapshot stays on the display's list, so later searches in this colormap need no new
        // round trip until DeleteStressedCmap drops it.
        s = ZuAlloc<ZuStressedCmap>();
        s->colormap = colormap;
        s->numColors = numColors;
        s->colorPtr = ZuAlloc<XColor>(static_cast<size_t>(numColors > 0 ? numColors : 1));
        for (int i = 0; i < numColors; i++) {
            // XQueryColors looks up the cell named by each pixel value, so these must be set
            // before the call.
            s->colorPtr[i].pixel = static_cast<unsigned long>(i);
            s->colorPtr[i].flags = DoRed | DoGreen | DoBlue;
        }
        if (numColors > 0) XQueryColors(display, colormap, s->colorPtr, numColors);
        s->nextPtr = dispPtr->stressPtr;
        dispPtr->stressPtr = s;
    }
    for (;;) {
        // Every failed round removes one cell, so the loop ends either with an allocation or here.
        if (s->numColors <= 0) Tcl_Panic("FindClosestColor ran out of colors");
        double closest = 1e30;
        int best = 0;
        for (int i = 0; i < s->numColors; i++) {
            // The weights make a green difference count most and a blue one least: 1000 off in red
            // adds 300 squared, in green 610 squared, in blue 110 squared.
            double dr =
                0.3 * (static_cast<int>(desired->red) - static_cast<int>(s->colorPtr[i].red));
            double dg =
                0.61 * (static_cast<int>(desired->green) - static_cast<int>(s->colorPtr[i].green));
            double db =
                0.11 * (static_cast<int>(desired->blue) - static_cast<int>(s->colorPtr[i].blue));
            double d = dr * dr + dg * dg + db * db;
            if (d < closest) {
                closest = d;
                best = i;
            }
        }
        // A copy, because XAllocColor writes the colour and pixel it granted back into its
        // argument.
        XColor candidate = s->colorPtr[best];
        if (XAllocColor(display, colormap, &candidate) != 0) {
            *actual = candidate;
            return;
        }
        // Taken by now (read-write cell of another client): drop it.
        s->colorPtr[best] = s->colorPtr[s->numColors - 1];
        // The last cell has filled the gap, since order does not matter to the search. The dropped
        // cell stays out for later calls as long as this snapshot lives.
        s->numColors--;
    }
}

// AllocParsed --
//   Allocates a parsed colour, falling back to the closest existing one.
void AllocParsed(Zu_Window zuwin, const XColor &wanted, XColor *result) {
    // XAllocColor overwrites its argument, and the requested values are still needed afterwards in
    // both branches.
    XColor c = wanted;
    if (XAllocColor(Zu_Display(zuwin), Zu_Colormap(zuwin), &c) != 0) {
        // Keep the colour as asked for (the server may report it rounded to
        // its hardware's precision) with the pixel it gave.
        DeleteStressedCmap(ZuWin(zuwin)->dispPtr, Zu_Colormap(zuwin));
        *result = wanted;
        result->pixel = c.pixel;
    } else {
        // Unlike the branch above, the result carries the colour of the cell actually found, not
        // the one asked for.
        FindClosestColor(zuwin, &wanted, result);
    }
}

ZuColor *NewColor(const XColor &c) {
    auto *colorPtr = ZuAlloc<ZuColor>();
    // Zeroing leaves gc at None, which Zu_GCForColor takes as not yet created. Screen, colormap,
    // visual and magic are also zero here and must be filled in before ZupFreeColor or
    // Zu_GCForColor sees the record.
    memset(colorPtr, 0, sizeof *colorPtr);
    colorPtr->color = c;
    return colorPtr;
}

}  // namespace

Status ZuParseColor(Display *display, Colormap map, const char *name, XColor *colorPtr) {
    int fixed = ZuParseColorSpec(name, colorPtr);
    // A negative result means the name is not a form the parser decides by itself, so the server
    // is asked; 0 is a definite failure and goes straight back.
    if (fixed >= 0) return fixed;
    return XParseColor(display, map, name, colorPtr);
}

ZuColor *ZupGetColor(Zu_Window zuwin, const char *name) {
    Display *display = Zu_Display(zuwin);
    Colormap colormap = Zu_Colormap(zuwin);
    XColor color;
    int fixed = ZuParseColorSpec(name, &color);
    if (fixed == 0) return nullptr;
    if (fixed > 0) {
        XColor result;
        AllocParsed(zuwin, color, &result);
        return NewColor(result);
    }
    XColor screen, exact;
    if (XAllocNamedColor(display, colormap, name, &screen, &exact) != 0) {
        DeleteStressedCmap(ZuWin(zuwin)->dispPtr, colormap);
        // Keeps the colour database's exact values and takes only the pixel from the version the
        // screen can show.
        exact.pixel = screen.pixel;
        exact.flags = DoRed | DoGreen | DoBlue;
        return NewColor(exact);
    }
    // The allocation fails for an unknown name as well as for a full colormap; this lookup tells
    // them apart, and only a known name goes on to the closest cell.
    if (XLookupColor(display, colormap, name, &exact, &screen) == 0) return nullptr;
    XColor result;
    FindClosestColor(zuwin, &screen, &result);
    return NewColor(result);
}

ZuColor *ZupGetColorByValue(Zu_Window zuwin, XColor *colorPtr) {
    // Works on a copy with all three flags set, so the caller's flags do not matter and its
    // structure is not changed.
    XColor wanted = *colorPtr;
    wanted.flags = DoRed | DoGreen | DoBlue;
    XColor result;
    AllocParsed(zuwin, wanted, &result);
    return NewColor(result);
}

void ZupFreeColor(ZuColor *colorPtr) {
    Screen *screen = colorPtr->screen;
    Display *display = DisplayOfScreen(screen);
    if (colorPtr->gc != None) {
        XFreeGC(display, colorPtr->gc);
        colorPtr->gc = None;
    }
    int visClass = colorPtr->visual ? colorPtr->visual->c_class : TrueColor;
    // Cells of static visuals and the screen's black and white pixels are not handed back. A
    // record without a visual is treated as TrueColor and does get freed.
    if (visClass != StaticGray && visClass != StaticColor &&
        colorPtr->color.pixel != BlackPixelOfScreen(screen) &&
        colorPtr->color.pixel != WhitePixelOfScreen(screen)) {
        ZuErrorTrap trap(display);
        XFreeColors(display, colorPtr->colormap, &colorPtr->color.pixel, 1, 0);
    }
    // Runs even if no cell was freed above; the display record is looked up anew and may be
    // missing.
    if (ZuDisplay *dispPtr = ZuGetDisplay(display)) DeleteStressedCmap(dispPtr, colorPtr->colormap);
}

int ZupCmapStressed(Zu_Window zuwin, Colormap colormap) {
    return FindStressed(ZuWin(zuwin)->dispPtr, colormap) != nullptr;
}

extern "C" GC Zu_GCForColor(XColor *colorPtr, Drawable drawable) {
    ZuColor *c = ZuColorOf(colorPtr);
    // The magic number catches an XColor that is not part of a ZuColor record, before its other
    // fields are used.
    if (c == nullptr || c->magic != ZU_COLOR_MAGIC)
        Tcl_Panic("Zu_GCForColor called with bogus color");
    // Created on first use and cached in the colour, so callers must not free it; ZupFreeColor
    // does. X ties a GC to the screen and depth of the drawable it was made with, so later
    // drawables must match the first.
    if (c->gc == None) {
        XGCValues gcValues;
        gcValues.foreground = c->color.pixel;
        c->gc = XCreateGC(DisplayOfScreen(c->screen), drawable, GCForeground, &gcValues);
    }
    return c->gc;
}
