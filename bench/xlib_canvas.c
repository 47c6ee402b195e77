/* xlib_canvas.c -- the floor for the canvas benchmark: raw Xlib drawing the
 * same shapes as bench/canvas.tcl (the same generator), into a pixmap that
 * is then copied to the window, with one round trip per frame.
 *
 * Usage: xlib_canvas redraw N side spots...   (spots are x,y origins)
 *        xlib_canvas move N side id count
 * Prints the median milliseconds per frame. */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define W 800
#define H 600

typedef struct {
    int kind, x, y, w, h, color;
} Shape;

/* The fixed start value gives every run the same sequence, so the shapes depend only on N, side
   and the order of the rnd calls. */
static unsigned long seed = 12345;
static int rnd(void) {
    /* The mask keeps the state in 31 bits, whatever the width of unsigned long. The shift drops
       the low four bits, which repeat after at most 16 calls, and leaves a result from 0 to 2^27 -
       1, so the callers' remainders are never negative. */
    seed = (seed * 1103515245UL + 12345UL) & 0x7fffffffUL;
    return (int)(seed >> 4);
}

static const char *colors[8] = {"red",  "green",   "blue",   "yellow",
                                "cyan", "magenta", "orange", "gray"};

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Comparing rather than subtracting matters here: a difference of 0.3 ms cut to int would count as
   equal. */
static int cmp(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static Display *d;
static Window win;
static GC fill[8], outline, line2, bg;

/* (ox, oy) is the canvas point that lands on the drawable's 0,0, so one routine serves both the
   whole view and a small damage pixmap. */
static void drawShape(Drawable p, const Shape *s, int ox, int oy) {
    int x = s->x - ox, y = s->y - oy;
    switch (s->kind) {
    case 0:
        XFillRectangle(d, p, fill[s->color], x, y, s->w, s->h);
        XDrawRectangle(d, p, outline, x, y, s->w, s->h);
        break;
    case 1:
        XFillArc(d, p, fill[s->color], x, y, s->w, s->h, 0, 360 * 64);
        XDrawArc(d, p, outline, x, y, s->w, s->h, 0, 360 * 64);
        break;
    case 2: XDrawLine(d, p, line2, x, y, x + s->w, y + s->h); break;
    default: {
        /* A triangle pointing down, its first point repeated to close it; with x 10, y 10, w 20, h
           30 the corners are (10,10), (30,10) and (20,40). */
        XPoint pts[4] = {{x, y}, {x + s->w, y}, {x + s->w / 2, y + s->h}, {x, y}};
        XFillPolygon(d, p, fill[s->color], pts, 4, Complex, CoordModeOrigin);
    }
    }
}

/* The same round trips as the canvas side's read-back of one pixel. */
static void sync1(void) {
    XSync(d, False);
    /* XGetImage on a window that is not viewable is an X error, so main must have seen the first
       Expose before this runs. */
    XImage *img = XGetImage(d, win, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (img) {
        XColor c;
        c.pixel = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        XQueryColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
    }
}

int main(int argc, char **argv) {
    if (argc < 5) return 2;
    int n = atoi(argv[2]), side = atoi(argv[3]);
    Shape *shapes = malloc(sizeof(Shape) * (size_t)n);
    for (int i = 0; i < n; i++) {
        Shape *s = &shapes[i];
        s->kind = i % 4;
        s->x = rnd() % side;
        s->y = rnd() % side;
        s->w = 10 + rnd() % 50;
        s->h = 10 + rnd() % 50;
        s->color = i % 8;
    }
    d = XOpenDisplay(NULL);
    if (!d) return 1;
    int scr = DefaultScreen(d);
    win = XCreateSimpleWindow(d, RootWindow(d, scr), 0, 0, W, H, 0, 0, WhitePixel(d, scr));
    XSelectInput(d, win, ExposureMask);
    XMapWindow(d, win);
    /* Anything drawn before the window is viewable would be lost, so no frame starts until the
       server reports an Expose. */
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == Expose) break;
    }
    Colormap cm = DefaultColormap(d, scr);
    for (int i = 0; i < 8; i++) {
        XColor c, exact;
        XAllocNamedColor(d, cm, colors[i], &c, &exact);
        XGCValues v;
        v.foreground = c.pixel;
        fill[i] = XCreateGC(d, win, GCForeground, &v);
    }
    XGCValues v;
    v.foreground = BlackPixel(d, scr);
    outline = XCreateGC(d, win, GCForeground, &v);
    v.line_width = 2;
    line2 = XCreateGC(d, win, GCForeground | GCLineWidth, &v);
    v.foreground = WhitePixel(d, scr);
    /* This GC is also the one given to XCopyArea; with graphics exposures on, each copy would
       queue an event that nothing here reads. */
    v.graphics_exposures = False;
    bg = XCreateGC(d, win, GCForeground | GCGraphicsExposures, &v);
    int depth = DefaultDepth(d, scr);

    double times[1000];
    int nt = 0;
    if (strcmp(argv[1], "redraw") == 0) {
        for (int k = 4; k < argc && nt < 1000; k++) {
            int ox, oy;
            if (sscanf(argv[k], "%d,%d", &ox, &oy) != 2) continue;
            /* The visible shapes, found before timing. */
            int *vis = malloc(sizeof(int) * (size_t)n), nv = 0;
            for (int i = 0; i < n; i++) {
                Shape *s = &shapes[i];
                /* Bounds that only touch the view count as visible, since an outline covers one
                   pixel more than w and h: with ox 0, a shape at x 800 is kept and one at 801 is
                   not. */
                if (s->x <= ox + W && s->x + s->w >= ox && s->y <= oy + H && s->y + s->h >= oy) {
                    vis[nv++] = i;
                }
            }
            double t0 = now();
            Pixmap p = XCreatePixmap(d, win, W, H, (unsigned)depth);
            XFillRectangle(d, p, bg, 0, 0, W, H);
            for (int i = 0; i < nv; i++) drawShape(p, &shapes[vis[i]], ox, oy);
            XCopyArea(d, p, win, bg, 0, 0, W, H, 0, 0);
            XFreePixmap(d, p);
            sync1();
            times[nt++] = now() - t0;
            free(vis);
        }
    } else {
        int id = atoi(argv[4]), count = argc > 5 ? atoi(argv[5]) : 100;
        Shape *s = &shapes[id];
        /* The view origin is taken once, before the shape moves, so the shape starts at 100,100 in
           the window and the view stays still. */
        int ox = s->x - 100, oy = s->y - 100;
        for (int k = 0; k < count && nt < 1000; k++) {
            int dx = (k % 2) ? -3 : 3;
            double t0 = now();
            /* The damage box must cover the shape's old and new places. With x 100 and w 20, the
               step right gives x1 98, x2 126 and width 31; the step back from 103 gives x1 98, x2
               123 and width 28, where the extra 3 reaches the old right edge. */
            int x1 = s->x - 2, y1 = s->y - 2;
            s->x += dx;
            int x2 = s->x + s->w + 3, y2 = s->y + s->h + 3;
            if (s->x - 2 < x1) x1 = s->x - 2;
            int w = x2 - x1 + 3, h = y2 - y1;
            Pixmap p = XCreatePixmap(d, win, (unsigned)w, (unsigned)h, (unsigned)depth);
            XFillRectangle(d, p, bg, 0, 0, (unsigned)w, (unsigned)h);
            drawShape(p, s, x1, y1);
            XCopyArea(d, p, win, bg, 0, 0, (unsigned)w, (unsigned)h, x1 - ox, y1 - oy);
            XFreePixmap(d, p);
            sync1();
            times[nt++] = now() - t0;
        }
    }
    qsort(times, (size_t)nt, sizeof(double), cmp);
    /* For an even count this is the upper of the two middle values: four frames print the third
       smallest. */
    printf("%.4f\n", nt ? times[nt / 2] : 0.0);
    XCloseDisplay(d);
    return 0;
}
