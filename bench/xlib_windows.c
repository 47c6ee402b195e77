/* xlib_windows.c -- the floor for the geometry benchmarks: a raw Xlib
 * client creates N 1x1 child windows stacked in a column of one parent,
 * maps them and waits for the server (XSync). Prints the elapsed seconds,
 * the client's CPU seconds and its resident memory growth in kB.
 *
 * Usage: xlib_windows N [children-first]
 * With "children-first" the parent is mapped after its children, as a
 * toolkit does for a new toplevel, so the server need not expose each
 * child of an already visible parent. */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static long RssKb(void) {
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    if (f == NULL) return 0;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "VmRSS:", 6) == 0) kb = atol(line + 6);
    }
    fclose(f);
    return kb;
}

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 10000;
    int childrenFirst = argc > 2 && strcmp(argv[2], "children-first") == 0;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window parent = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, n > 0 ? n : 1, 0, 0, 0);
    if (!childrenFirst) XMapWindow(d, parent);
    XSync(d, False);
    long rss0 = RssKb();
    struct timespec t0, t1;
    clock_t c0 = clock();
    clock_gettime(CLOCK_MONOTONIC, &t0);
    for (int i = 0; i < n; i++) {
        Window w = XCreateSimpleWindow(d, parent, 49, i, 1, 1, 0, 0, 0);
        XMapWindow(d, w);
    }
    if (childrenFirst) XMapWindow(d, parent);
    XSync(d, False);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double secs = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    double cpu = (double)(clock() - c0) / CLOCKS_PER_SEC;
    printf("%.6f %.6f %ld\n", secs, cpu, RssKb() - rss0);
    XCloseDisplay(d);
    return 0;
}
