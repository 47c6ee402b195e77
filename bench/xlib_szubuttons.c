/* xlib_szubuttons.c -- the floor for the themed button benchmarks: a raw Xlib
 * client draws what a button shows (a background, a 3-D border of light
 * and dark lines and a centred string) into a pixmap and copies it to a
 * window, as a toolkit redraw does.
 *
 * Usage: xlib_szubuttons create N    -- N 80x24 windows in rows of 20 of a
 *                                    parent mapped after them (as a toolkit
 *                                    shows a new toplevel), each drawn once
 *        xlib_szubuttons redraw N    -- one window redrawn N times, each
 *                                    redraw followed by XSync
 *        xlib_szubuttons resize N    -- N 30x20 windows in row windows of 40,
 *                                    shown, then each moved and resized
 *                                    once: what the server does when a
 *                                    theme changes every size
 * Prints the elapsed seconds. GCs and the font are made once, before the
 * clock starts, as a toolkit caches them. */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define BUTTON_W 80
#define BUTTON_H 24
#define COLUMNS 20

typedef struct {
    Display *d;
    GC bg, light, dark, text;
    XFontStruct *font;
} Look;

static unsigned long Pixel(Display *d, const char *name) {
    XColor c, exact;
    XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), name, &c, &exact);
    return c.pixel;
}

static GC MakeGC(Display *d, unsigned long pixel) {
    XGCValues v;
    v.foreground = pixel;
    v.graphics_exposures = False;
    return XCreateGC(d, DefaultRootWindow(d), GCForeground | GCGraphicsExposures, &v);
}

/* Draw -- one redraw of a window through a fresh pixmap. */
static void Draw(Look *k, Window w, const char *label) {
    Display *d = k->d;
    Pixmap p = XCreatePixmap(d, w, BUTTON_W, BUTTON_H, DefaultDepth(d, DefaultScreen(d)));
    XFillRectangle(d, p, k->bg, 0, 0, BUTTON_W, BUTTON_H);
    for (int i = 0; i < 2; i++) {
        XDrawLine(d, p, k->light, i, i, BUTTON_W - 1 - i, i);
        XDrawLine(d, p, k->light, i, i, i, BUTTON_H - 1 - i);
        XDrawLine(d, p, k->dark, i, BUTTON_H - 1 - i, BUTTON_W - 1 - i, BUTTON_H - 1 - i);
        XDrawLine(d, p, k->dark, BUTTON_W - 1 - i, i, BUTTON_W - 1 - i, BUTTON_H - 1 - i);
    }
    int len = (int)strlen(label);
    int tw = XTextWidth(k->font, label, len);
    XDrawString(d, p, k->text, (BUTTON_W - tw) / 2, (BUTTON_H + k->font->ascent) / 2, label, len);
    XCopyArea(d, p, w, k->bg, 0, 0, BUTTON_W, BUTTON_H, 0, 0);
    XFreePixmap(d, p);
}

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "create";
    int n = argc > 2 ? atoi(argv[2]) : 1000;
    Look k;
    k.d = XOpenDisplay(NULL);
    if (k.d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Display *d = k.d;
    k.font = XLoadQueryFont(d, "-*-helvetica-medium-r-normal--*-120-*-*-*-*-*-*");
    if (k.font == NULL) k.font = XLoadQueryFont(d, "fixed");
    k.bg = MakeGC(d, Pixel(d, "#d9d9d9"));
    k.light = MakeGC(d, Pixel(d, "#ffffff"));
    k.dark = MakeGC(d, Pixel(d, "#828282"));
    k.text = MakeGC(d, Pixel(d, "black"));
    XSetFont(d, k.text, k.font->fid);
    int rows = (n + COLUMNS - 1) / COLUMNS;
    if (strcmp(mode, "redraw") == 0) rows = 1;
    if (strcmp(mode, "resize") == 0) rows = (n + 39) / 40;
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, COLUMNS * BUTTON_W,
                                        rows * BUTTON_H, 0, 0, 0);
    double t0 = Now();
    if (strcmp(mode, "redraw") == 0) {
        XMapWindow(d, parent);
        Window w = XCreateSimpleWindow(d, parent, 0, 0, BUTTON_W, BUTTON_H, 0, 0, 0);
        XMapWindow(d, w);
        XSync(d, False);
        t0 = Now();
        for (int i = 0; i < n; i++) {
            Draw(&k, w, (i & 1) ? "Pressed" : "Button");
            XSync(d, False);
        }
    } else if (strcmp(mode, "resize") == 0) {
        Window *w = malloc(sizeof(Window) * (size_t)(n > 0 ? n : 1));
        Window row = None;
        for (int i = 0; i < n; i++) {
            if (i % 40 == 0) {
                row = XCreateSimpleWindow(d, parent, 0, (i / 40) * 22, 40 * 32, 22, 0, 0, 0);
                XMapWindow(d, row);
            }
            w[i] = XCreateSimpleWindow(d, row, (i % 40) * 30, 0, 30, 20, 0, 0, 0);
            XMapWindow(d, w[i]);
        }
        XMapWindow(d, parent);
        XSync(d, False);
        t0 = Now();
        for (int i = 0; i < n; i++) XMoveResizeWindow(d, w[i], (i % 40) * 32, 0, 32, 22);
        XSync(d, False);
        free(w);
    } else {
        XSync(d, False);
        t0 = Now();
        char label[32];
        Window *w = malloc(sizeof(Window) * (size_t)(n > 0 ? n : 1));
        for (int i = 0; i < n; i++) {
            w[i] = XCreateSimpleWindow(d, parent, (i % COLUMNS) * BUTTON_W,
                                       (i / COLUMNS) * BUTTON_H, BUTTON_W, BUTTON_H, 0, 0, 0);
            XMapWindow(d, w[i]);
        }
        XMapWindow(d, parent);
        for (int i = 0; i < n; i++) {
            snprintf(label, sizeof label, "Button %d", i);
            Draw(&k, w[i], label);
        }
        XSync(d, False);
        free(w);
    }
    printf("%.6f\n", Now() - t0);
    XCloseDisplay(d);
    return 0;
}
