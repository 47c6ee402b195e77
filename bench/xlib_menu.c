/* xlib_menu.c -- the floor for the menu benchmark: a raw Xlib client posts
 * an override-redirect window R times and draws into it what a menu of N
 * command entries shows (the background, a raised border, one string per
 * entry, a column every 50 entries), waiting for the server after each
 * post, then takes it down again. Prints the elapsed seconds.
 *
 * Usage: xlib_menu N R */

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
    int reps = argc > 2 ? atoi(argv[2]) : 20;
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int scr = DefaultScreen(d);
    XFontStruct *font =
        XLoadQueryFont(d, "-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1");
    if (font == NULL) font = XLoadQueryFont(d, "fixed");
    int rowHeight = font->ascent + font->descent + 5;
    int columns = (n + 49) / 50;
    int colWidth = 90;
    int width = columns * colWidth + 4, height = (n < 50 ? n : 50) * rowHeight + 4;
    XSetWindowAttributes atts;
    atts.override_redirect = True;
    atts.save_under = True;
    atts.background_pixel = 0xd9d9d9;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, (unsigned)width, (unsigned)height, 0,
                             CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWSaveUnder | CWBackPixel, &atts);
    XGCValues v;
    v.foreground = 0xd9d9d9;
    GC bg = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0xffffff;
    GC light = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0x828282;
    GC dark = XCreateGC(d, w, GCForeground, &v);
    v.foreground = 0;
    v.font = font->fid;
    GC text = XCreateGC(d, w, GCForeground | GCFont, &v);
    char label[32];
    double t0 = Now();
    for (int r = 0; r < reps; r++) {
        XMapRaised(d, w);
        XFillRectangle(d, w, bg, 0, 0, (unsigned)width, (unsigned)height);
        XDrawLine(d, w, light, 0, 0, width - 1, 0);
        XDrawLine(d, w, light, 0, 0, 0, height - 1);
        XDrawLine(d, w, dark, 0, height - 1, width - 1, height - 1);
        XDrawLine(d, w, dark, width - 1, 0, width - 1, height - 1);
        for (int i = 0; i < n; i++) {
            int len = snprintf(label, sizeof label, "Entry %d", i);
            int x = 2 + (i / 50) * colWidth + 6, y = 2 + (i % 50) * rowHeight + font->ascent + 2;
            XDrawString(d, w, text, x, y, label, len);
        }
        XSync(d, False);
        XUnmapWindow(d, w);
        XSync(d, False);
    }
    printf("%.6f\n", Now() - t0);
    XCloseDisplay(d);
    return 0;
}
