/* xlib_sash.c -- the floor for the sash benchmark: a raw Xlib client with
 * N child windows side by side moves a sash between the first two S
 * times: the first window is resized and the second moved and resized
 * (the windows a sash drag changes), and the parent's sash strip is
 * redrawn; waiting for the server after each step (XSync, the round trip of the
 * toolkit's update). Prints the elapsed seconds.
 *
 * Usage: xlib_sash N S */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 100;
    int steps = argc > 2 ? atoi(argv[2]) : 100;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int pane = 20, sash = 3, height = 30;
    int width = n * (pane + sash) + 2;
    if (width > 32767) width = 32767;
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, (unsigned)width,
                                        (unsigned)height, 0, 0, 0xd9d9d9);
    Window *kids = malloc(sizeof(Window) * (size_t)n);
    for (int i = 0; i < n; i++) {
        kids[i] = XCreateSimpleWindow(d, parent, 1 + i * (pane + sash), 1, (unsigned)pane,
                                      (unsigned)(height - 2), 0, 0, 0xff0000);
        XMapWindow(d, kids[i]);
    }
    XMapWindow(d, parent);
    XSync(d, False);
    XGCValues v;
    v.foreground = 0xd9d9d9;
    GC bg = XCreateGC(d, parent, GCForeground, &v);
    double t0 = Now();
    for (int i = 0; i < steps; i++) {
        int delta = (i % 2) ? -1 : 1;
        int w0 = pane + ((i % 2) ? 0 : delta);
        XResizeWindow(d, kids[0], (unsigned)w0, (unsigned)(height - 2));
        if (n > 1) {
            XMoveResizeWindow(d, kids[1], 1 + w0 + sash, 1, (unsigned)(2 * pane - w0),
                              (unsigned)(height - 2));
        }
        XFillRectangle(d, parent, bg, 1 + w0, 1, (unsigned)sash, (unsigned)(height - 2));
        /* The round trip the toolkit's update makes after each step. */
        XSync(d, False);
    }
    XSync(d, False);
    printf("%.6f\n", Now() - t0);
    free(kids);
    XCloseDisplay(d);
    return 0;
}
