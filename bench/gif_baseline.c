/* gif_baseline.c -- the giflib side of the GIF benchmark: times decoding
 * a GIF to RGBA (the first frame, through its colour table).
 *
 * Usage: gif_baseline FILE RUNS -- prints the median seconds of one read.
 * Built by bench/run only; never linked into the toolkit. */
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>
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

static void decode(const char *file) {
    int err;
    GifFileType *gif = DGifOpenFileName(file, &err);
    if (!gif || DGifSlurp(gif) != GIF_OK) { fprintf(stderr, "%s: giflib error\n", file); exit(1); }
    SavedImage *img = &gif->SavedImages[0];
    ColorMapObject *map = img->ImageDesc.ColorMap ? img->ImageDesc.ColorMap : gif->SColorMap;
    size_t n = (size_t)img->ImageDesc.Width * img->ImageDesc.Height;
    unsigned char *rgba = malloc(n * 4);
    for (size_t i = 0; i < n; i++) {
        GifColorType c = map->Colors[img->RasterBits[i]];
        rgba[4 * i] = c.Red;
        rgba[4 * i + 1] = c.Green;
        rgba[4 * i + 2] = c.Blue;
        rgba[4 * i + 3] = 255;
    }
    free(rgba);
    DGifCloseFile(gif, &err);
}

int main(int argc, char **argv) {
    if (argc != 3) { fprintf(stderr, "usage: %s FILE RUNS\n", argv[0]); return 2; }
    int n = atoi(argv[2]);
    double *t = malloc(sizeof(double) * (size_t)n);
    for (int i = 0; i < n; i++) {
        double t0 = now();
        decode(argv[1]);
        t[i] = now() - t0;
    }
    qsort(t, (size_t)n, sizeof(double), cmp);
    printf("%.6f\n", t[n / 2]);
    return 0;
}
