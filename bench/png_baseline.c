/* png_baseline.c -- the libpng side of the PNG benchmark: makes the test
 * file, and times reading it to RGBA and writing the same pixels (filter
 * None, zlib's default level, as the toolkit writes).
 *
 * Usage: png_baseline make FILE SIZE | make256 FILE SIZE | read FILE RUNS
 *        | write FILE RUNS (make256: an opaque image of 256 colours, for
 *        the GIF benchmark's file)
 * Prints the median seconds of one read or write. Built by bench/run only;
 * never linked into the toolkit. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static int cmp(const void *a, const void *b) {
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

static unsigned char *readPng(const char *file, unsigned *w, unsigned *h) {
    FILE *f = fopen(file, "rb");
    if (!f) { perror(file); exit(1); }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    unsigned char *pixels = malloc((size_t)*w * *h * 4);
    png_bytep *rows = malloc(sizeof(png_bytep) * *h);
    for (unsigned y = 0; y < *h; y++) rows[y] = pixels + (size_t)y * *w * 4;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    fclose(f);
    return pixels;
}

static void writePng(const char *file, const unsigned char *pixels, unsigned w, unsigned h) {
    FILE *f = fopen(file, "wb");
    if (!f) { perror(file); exit(1); }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < h; y++) png_write_row(png, pixels + (size_t)y * w * 4);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

int main(int argc, char **argv) {
    if (argc != 4) { fprintf(stderr, "usage: %s make|read|write FILE N\n", argv[0]); return 2; }
    const char *file = argv[2];
    int n = atoi(argv[3]);
    if (strcmp(argv[1], "make") == 0 || strcmp(argv[1], "make256") == 0) {
        int few = strcmp(argv[1], "make256") == 0;
        /* A photograph-like test image: smooth gradients with noise and a
         * varying alpha, so that neither codec gets a degenerate input. */
        unsigned w = (unsigned)n, h = (unsigned)n;
        unsigned char *p = malloc((size_t)w * h * 4);
        unsigned seed = 12345;
        for (unsigned y = 0; y < h; y++) {
            for (unsigned x = 0; x < w; x++) {
                seed = seed * 1103515245u + 12345u;
                unsigned noise = (seed >> 16) & 15;
                unsigned char *q = p + ((size_t)y * w + x) * 4;
                q[0] = (unsigned char)((x * 255 / w + noise) & 255);
                q[1] = (unsigned char)((y * 255 / h + noise) & 255);
                q[2] = (unsigned char)(((x + y) * 127 / w) & 255);
                q[3] = (unsigned char)(255 - ((x ^ y) & 63));
                if (few) {
                    unsigned idx = ((x >> 4) + (y >> 4) * 5 + noise) & 255;
                    q[0] = (unsigned char)(idx * 37);
                    q[1] = (unsigned char)(idx * 11 + 64);
                    q[2] = (unsigned char)idx;
                    q[3] = 255;
                }
            }
        }
        writePng(file, p, w, h);
        free(p);
        return 0;
    }
    double *t = malloc(sizeof(double) * (size_t)n);
    unsigned w, h;
    unsigned char *pixels = readPng(file, &w, &h);
    for (int i = 0; i < n; i++) {
        double t0 = now();
        if (strcmp(argv[1], "read") == 0) {
            unsigned char *q = readPng(file, &w, &h);
            free(q);
        } else {
            writePng("/dev/null", pixels, w, h);
        }
        t[i] = now() - t0;
    }
    qsort(t, (size_t)n, sizeof(double), cmp);
    printf("%.6f\n", t[n / 2]);
    free(pixels);
    return 0;
}
