/* cairo_ps.c -- the baseline of the canvas PostScript benchmark: cairo's
 * PostScript surface draws the same mixed shapes as canvasps.tcl creates
 * (the same generator, the same sizes and colours) into an EPS file.
 * Prints the milliseconds from the surface's creation to its finish.
 *
 * Usage: cairo_ps N side file.eps
 * Built by bench/run against the GTK stack's cairo; never linked into the
 * toolkit. */

#include <cairo-ps.h>
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static unsigned long seed;
static long Rnd(void) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return (long)(seed >> 4);
}

static const double colors[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0},
                                    {0, 1, 1}, {1, 0, 1}, {1, 0.65, 0}, {0.75, 0.75, 0.75}};

int main(int argc, char **argv) {
    int n = argc > 1 ? atoi(argv[1]) : 10000;
    int side = argc > 2 ? atoi(argv[2]) : 1000;
    const char *file = argc > 3 ? argv[3] : "/dev/null";
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    cairo_surface_t *s = cairo_ps_surface_create(file, side, side);
    cairo_ps_surface_set_eps(s, 1);
    cairo_t *cr = cairo_create(s);
    cairo_set_line_width(cr, 1);
    seed = 12345;
    for (int i = 0; i < n; i++) {
        double x = Rnd() % side, y = Rnd() % side;
        double w = 10 + Rnd() % 50, h = 10 + Rnd() % 50;
        const double *c = colors[i % 8];
        switch (i % 4) {
        case 0:
            cairo_rectangle(cr, x, y, w, h);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            break;
        case 1:
            cairo_save(cr);
            cairo_translate(cr, x + w / 2, y + h / 2);
            cairo_scale(cr, w / 2, h / 2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            break;
        case 2:
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w, y + h);
            cairo_line_to(cr, x + w, y);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_stroke(cr);
            break;
        default:
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w, y);
            cairo_line_to(cr, x + w / 2, y + h);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_stroke(cr);
            break;
        }
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    printf("%.3f\n", (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6);
    return 0;
}
