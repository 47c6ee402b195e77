/* xlib_busy.c -- the floor for the busy benchmark: a raw Xlib client puts
 * an input-only window over one of N mapped sibling windows and takes it
 * away again, C times: create it with the busy event masks, map and raise
 * it, destroy it; then waits for the server (XSync). Prints the elapsed
 * seconds.
 *
 * Usage: xlib_busy N C */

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
    int n = argc > 1 ? atoi(argv[1]) : 1000;
    int cycles = argc > 2 ? atoi(argv[2]) : 1000;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 200, 0, 0, 0);
    for (int i = 0; i < n; i++) {
        Window w = XCreateSimpleWindow(d, parent, 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, w);
    }
    XMapWindow(d, parent);
    XSync(d, False);

    XSetWindowAttributes atts;
    atts.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                      EnterWindowMask | LeaveWindowMask | PointerMotionMask;
    atts.do_not_propagate_mask =
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    double t0 = Now();
    for (int i = 0; i < cycles; i++) {
        Window w = XCreateWindow(d, parent, 0, 0, 10, 10, 0, 0, InputOnly, CopyFromParent,
                                 CWEventMask | CWDontPropagate, &atts);
        XMapRaised(d, w);
        XDestroyWindow(d, w);
    }
    XSync(d, False);
    printf("%.6f\n", Now() - t0);
    XCloseDisplay(d);
    return 0;
}
