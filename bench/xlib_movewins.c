/* xlib_movewins.c -- the floor for scrolling a canvas of window items: a
 * raw Xlib client makes N 8x8 child windows on a grid of 10-pixel cells
 * (80 to a row) in one parent, maps them, then moves every one of them
 * one pixel left or right per step and waits for the server (XSync).
 * Prints the median milliseconds of one step.
 *
 * With "events" the client also asks for what a toolkit must hear about
 * (structure changes of the children, exposures of the parent) and reads
 * the events each step brings.
 *
 * Usage: xlib_movewins N steps ?events? */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int Cmp(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 1000;
    int steps = argc > 2 ? atoi(argv[2]) : 20;
    int events = argc > 3 && strcmp(argv[3], "events") == 0;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL || n < 1 || steps < 1) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int rows = (n + 79) / 80;
    Window parent =
        XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 820, rows * 10 + 20, 0, 0, 0xffffff);
    Window *w = malloc(sizeof(Window) * (size_t)n);
    for (int i = 0; i < n; i++) {
        w[i] = XCreateSimpleWindow(d, parent, 10 + (i % 80) * 10, 10 + (i / 80) * 10, 8, 8, 0, 0,
                                   0x6495ed);
        if (events) XSelectInput(d, w[i], StructureNotifyMask | ExposureMask);
        XMapWindow(d, w[i]);
    }
    if (events) XSelectInput(d, parent, StructureNotifyMask | ExposureMask);
    XMapWindow(d, parent);
    XSync(d, False);
    double *ms = malloc(sizeof(double) * (size_t)steps);
    for (int s = 0; s < steps; s++) {
        int dx = (s & 1) ? 0 : -1;
        struct timespec t0, t1;
        clock_gettime(CLOCK_MONOTONIC, &t0);
        for (int i = 0; i < n; i++) {
            XMoveWindow(d, w[i], 10 + (i % 80) * 10 + dx, 10 + (i / 80) * 10);
        }
        XSync(d, False);
        while (events && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
        clock_gettime(CLOCK_MONOTONIC, &t1);
        ms[s] = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    }
    qsort(ms, (size_t)steps, sizeof(double), Cmp);
    printf("%.4f\n", ms[steps / 2]);
    XCloseDisplay(d);
    return 0;
}
