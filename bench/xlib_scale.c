/* xlib_scale.c -- the floor for the scale benchmark: a raw Xlib client
 * redraws what a horizontal scale redraws when its value moves, S times:
 * into a pixmap the band behind the slider, the sunken trough, the raised
 * slider (an outline and two halves) and the value string, copied to the
 * window; waiting for the server after each step (XSync, the round trip of the
 * toolkit's update). Prints the elapsed seconds.
 *
 * Usage: xlib_scale S */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* A 3-D rectangle as two L-shaped bevels of one pixel and a fill. */
static void Rect3D(Display *d, Drawable p, GC fill, GC light, GC dark, int x, int y, int w, int h,
                   int sunken) {
    XFillRectangle(d, p, fill, x, y, (unsigned)w, (unsigned)h);
    GC tl = sunken ? dark : light, br = sunken ? light : dark;
    XDrawLine(d, p, tl, x, y, x + w - 1, y);
    XDrawLine(d, p, tl, x, y, x, y + h - 1);
    XDrawLine(d, p, br, x, y + h - 1, x + w - 1, y + h - 1);
    XDrawLine(d, p, br, x + w - 1, y, x + w - 1, y + h - 1);
}

int main(int argc, char **argv) {
    int steps = argc > 1 ? atoi(argv[1]) : 1000;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int scr = DefaultScreen(d);
    int width = 304, height = 44;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0,
                                   WhitePixel(d, scr));
    XMapWindow(d, w);
    XSync(d, False);
    XFontStruct *font = XLoadQueryFont(d, "fixed");
    XGCValues v;
    v.graphics_exposures = False;
    GC copy = XCreateGC(d, w, GCGraphicsExposures, &v);
    v.foreground = 0xd9d9d9;
    GC bg = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0xb3b3b3;
    GC trough = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0xffffff;
    GC light = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0x828282;
    GC dark = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0;
    v.font = font ? font->fid : None;
    GC text = XCreateGC(d, w, GCForeground | (font ? GCFont : 0), &v);
    Pixmap p = XCreatePixmap(d, w, (unsigned)width, (unsigned)height,
                             (unsigned)DefaultDepth(d, scr));
    double t0 = Now();
    for (int i = 0; i < steps; i++) {
        int value = i % 101;
        int x = 17 + value * (width - 34) / 100;
        char buf[16];
        int n = snprintf(buf, sizeof buf, "%d", value);
        XFillRectangle(d, p, bg, 2, 2, (unsigned)(width - 4), 36);
        XDrawString(d, p, text, x - 6, 14, buf, n);
        Rect3D(d, p, trough, light, dark, 2, 19, width - 4, 17, 1);
        Rect3D(d, p, bg, light, dark, x - 15, 20, 30, 15, 0);
        Rect3D(d, p, bg, light, dark, x - 14, 21, 14, 13, 0);
        Rect3D(d, p, bg, light, dark, x, 21, 14, 13, 0);
        XCopyArea(d, p, w, copy, 2, 2, (unsigned)(width - 4), 36, 2, 2);
        /* The round trip the toolkit's update makes after each step. */
        XSync(d, False);
    }
    XSync(d, False);
    printf("%.6f\n", Now() - t0);
    XCloseDisplay(d);
    return 0;
}
