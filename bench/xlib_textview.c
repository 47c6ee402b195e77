/* xlib_textview.c -- the floor for the text display benchmark: raw Xlib
 * drawing the visible lines of a text into a window of the same size in
 * the same core font: clear the window, XDrawString each line, XSync.
 *
 * Usage: xlib_textview width height font lines frames
 * Prints the median milliseconds per frame. */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int cmp(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: xlib_textview width height font lines frames\n");
        return 2;
    }
    int width = atoi(argv[1]), height = atoi(argv[2]);
    int lines = atoi(argv[4]), frames = atoi(argv[5]);
    Display *d = XOpenDisplay(NULL);
    if (!d) return 1;
    int s = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, s), 0, 0, width, height, 0,
                                   BlackPixel(d, s), WhitePixel(d, s));
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    XEvent e;
    do XNextEvent(d, &e); while (e.type != Expose);
    XFontStruct *fs = XLoadQueryFont(d, argv[3]);
    if (!fs) return 1;
    GC gc = XCreateGC(d, w, 0, NULL);
    XSetFont(d, gc, fs->fid);
    XSetForeground(d, gc, BlackPixel(d, s));
    int lh = fs->ascent + fs->descent;
    double *t = malloc(sizeof(double) * frames);
    char buf[128];
    for (int f = 0; f < frames; f++) {
        double t0 = now();
        XClearWindow(d, w);
        for (int i = 0; i < lines; i++) {
            int n = snprintf(buf, sizeof buf, "line %d of the text, frame %d, the quick brown fox",
                             i + f * lines, f);
            XDrawString(d, w, gc, 2, 2 + i * lh + fs->ascent, buf, n);
        }
        XSync(d, False);
        t[f] = now() - t0;
    }
    qsort(t, frames, sizeof(double), cmp);
    printf("%.4f\n", t[frames / 2]);
    XCloseDisplay(d);
    return 0;
}
