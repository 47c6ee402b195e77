/* xlib_gridframes.c -- the floor for the gridframes benchmark: a raw Xlib
 * client does by hand what gridding N small frames in one toplevel asks
 * of the server. It creates N 4x4 child windows of one parent in a table
 * of 100 columns, maps them and the parent and waits for the server
 * (XSync); then unmaps the parent (untimed: destroying the children of a
 * viewable window one by one makes the server recompute the clipping of
 * all their siblings every time) and destroys the children one at a time,
 * waiting again. Prints the seconds of each phase.
 *
 * Usage: xlib_gridframes N */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define COLUMNS 100
#define CELL 4

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 10000;
    if (n < 1) n = 1;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window *w = malloc(sizeof(Window) * (size_t)n);
    if (w == NULL) return 1;
    int rows = (n + COLUMNS - 1) / COLUMNS;
    unsigned width = COLUMNS * CELL, height = (unsigned)rows * CELL;
    XSync(d, False);

    double t0 = Now();
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0, 0);
    for (int i = 0; i < n; i++) {
        w[i] = XCreateSimpleWindow(d, parent, (i % COLUMNS) * CELL, (i / COLUMNS) * CELL, CELL,
                                   CELL, 0, 0, 0);
        XMapWindow(d, w[i]);
    }
    XMapWindow(d, parent);
    XSync(d, False);
    double t1 = Now();
    XUnmapWindow(d, parent);
    XSync(d, False);
    double t1u = Now();
    for (int i = 0; i < n; i++) XDestroyWindow(d, w[i]);
    XSync(d, False);
    double t2 = Now();

    printf("%.6f %.6f\n", t1 - t0, t2 - t1u);
    free(w);
    XCloseDisplay(d);
    return 0;
}
