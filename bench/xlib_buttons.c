/* xlib_buttons.c -- the floor for the buttons benchmark: a raw Xlib client
 * that does a button grid's work by hand. It measures N strings ("b0",
 * "b1", ...) in a font, sizes each cell as a button would (text, pads, a
 * 1-pixel border and focus ring, the press offset), lays them out in a grid
 * of 100 columns, creates and maps one window per cell and draws each:
 * background, a raised border, the string. Then it loads a second font,
 * measures and lays everything out again, moves and resizes every window
 * and draws it anew. Each phase ends when the server has caught up
 * (XSync). Prints the seconds of each phase.
 *
 * Usage: xlib_buttons N font1 font2   (X font names or patterns) */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define COLUMNS 100

typedef struct {
    Window w;
    char text[16];
    int len;
    int width, height;
} Cell;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static unsigned long Pixel(Display *d, const char *name) {
    XColor c, exact;
    XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), name, &c, &exact);
    return c.pixel;
}

/* Sizes every cell for the font, then places the grid: each column as wide
 * as its widest cell, each row as high as its highest. */
static void Layout(Cell *cells, int n, XFontStruct *font, int *colX, int *rowY) {
    int rows = (n + COLUMNS - 1) / COLUMNS;
    int padX = 12, padY = 4, inset = 2;
    for (int i = 0; i < n; i++) {
        cells[i].width = XTextWidth(font, cells[i].text, cells[i].len) + 2 * padX + 2 + 2 * inset;
        cells[i].height = font->ascent + font->descent + 2 * padY + 2 + 2 * inset;
    }
    for (int c = 0; c <= COLUMNS; c++) colX[c] = 0;
    for (int r = 0; r <= rows; r++) rowY[r] = 0;
    for (int i = 0; i < n; i++) {
        int c = i % COLUMNS, r = i / COLUMNS;
        if (cells[i].width > colX[c + 1]) colX[c + 1] = cells[i].width;
        if (cells[i].height > rowY[r + 1]) rowY[r + 1] = cells[i].height;
    }
    for (int c = 1; c <= COLUMNS; c++) colX[c] += colX[c - 1];
    for (int r = 1; r <= rows; r++) rowY[r] += rowY[r - 1];
}

static void Draw(Display *d, Cell *cell, GC bg, GC light, GC dark, GC text, XFontStruct *font) {
    int w = cell->width, h = cell->height;
    XFillRectangle(d, cell->w, bg, 0, 0, (unsigned)w, (unsigned)h);
    XSegment lit[2] = {{1, 1, (short)(w - 2), 1}, {1, 1, 1, (short)(h - 2)}};
    XSegment shade[2] = {{1, (short)(h - 2), (short)(w - 2), (short)(h - 2)},
                         {(short)(w - 2), 1, (short)(w - 2), (short)(h - 2)}};
    XDrawSegments(d, cell->w, light, lit, 2);
    XDrawSegments(d, cell->w, dark, shade, 2);
    int tw = XTextWidth(font, cell->text, cell->len);
    XDrawString(d, cell->w, text, (w - tw) / 2, (h - font->ascent - font->descent) / 2 + font->ascent,
                cell->text, cell->len);
}

int main(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: xlib_buttons N font1 font2\n");
        return 2;
    }
    int n = atoi(argv[1]);
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    XFontStruct *font1 = XLoadQueryFont(d, argv[2]), *font2 = XLoadQueryFont(d, argv[3]);
    if (font1 == NULL || font2 == NULL) {
        fprintf(stderr, "cannot load the fonts\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Cell *cells = calloc((size_t)n, sizeof *cells);
    int rows = (n + COLUMNS - 1) / COLUMNS;
    int *colX = calloc(COLUMNS + 1, sizeof *colX), *rowY = calloc((size_t)rows + 1, sizeof *rowY);
    XSync(d, False);

    double t0 = Now();
    unsigned long bgPixel = Pixel(d, "#d9d9d9");
    XGCValues v;
    v.foreground = bgPixel;
    GC bg = XCreateGC(d, RootWindow(d, screen), GCForeground, &v);
    v.foreground = Pixel(d, "#ffffff");
    GC light = XCreateGC(d, RootWindow(d, screen), GCForeground, &v);
    v.foreground = Pixel(d, "#8c8c8c");
    GC dark = XCreateGC(d, RootWindow(d, screen), GCForeground, &v);
    v.foreground = BlackPixel(d, screen);
    v.font = font1->fid;
    GC text = XCreateGC(d, RootWindow(d, screen), GCForeground | GCFont, &v);
    for (int i = 0; i < n; i++) {
        snprintf(cells[i].text, sizeof cells[i].text, "b%d", i);
        cells[i].len = (int)strlen(cells[i].text);
    }
    Layout(cells, n, font1, colX, rowY);
    Window top = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, (unsigned)colX[COLUMNS],
                                     (unsigned)rowY[rows], 0, 0, bgPixel);
    XSetWindowAttributes a;
    a.background_pixel = bgPixel;
    for (int i = 0; i < n; i++) {
        Cell *c = &cells[i];
        c->w = XCreateWindow(d, top, colX[i % COLUMNS], rowY[i / COLUMNS], (unsigned)c->width,
                             (unsigned)c->height, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel, &a);
        XSelectInput(d, c->w, ExposureMask | StructureNotifyMask);
    }
    XMapSubwindows(d, top);
    XMapWindow(d, top);
    for (int i = 0; i < n; i++) Draw(d, &cells[i], bg, light, dark, text, font1);
    XSync(d, False);
    double t1 = Now();

    XSetFont(d, text, font2->fid);
    Layout(cells, n, font2, colX, rowY);
    XResizeWindow(d, top, (unsigned)colX[COLUMNS], (unsigned)rowY[rows]);
    for (int i = 0; i < n; i++) {
        Cell *c = &cells[i];
        XMoveResizeWindow(d, c->w, colX[i % COLUMNS], rowY[i / COLUMNS], (unsigned)c->width,
                          (unsigned)c->height);
        Draw(d, c, bg, light, dark, text, font2);
    }
    XSync(d, False);
    double t2 = Now();
    printf("%.6f %.6f\n", t1 - t0, t2 - t1);
    XCloseDisplay(d);
    return 0;
}
