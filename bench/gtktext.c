/* gtktext.c -- the baseline of textmodel.sh: GtkTextBuffer doing the work
 * textbench.cc and textmodel.tcl do, printing "name size value" lines. */

#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Seconds on the monotonic clock, which setting the system time does not move. Only differences
   between two readings mean anything; callers scale them by 1e9 to get nanoseconds. */
static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

/* Resident memory in bytes, from the second field of statm, which counts pages; the first field is
   read only to get past it. Gives 0 if the file cannot be opened or parsed. */
static long rss(void) {
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    /* Takes a page to be 4096 bytes. */
    return resident * 4096;
}

static char *lines(int n, size_t *len) {
    GString *s = g_string_new(NULL);
    for (int i = 0; i < n; i++) g_string_append_printf(s, "line %d of the text, with a word\n", i);
    *len = s->len;
    /* FALSE frees the GString but hands its characters to the caller, so the length has to be read
       before this. */
    return g_string_free(s, FALSE);
}

static void report(const char *name, int size, double value) {
    printf("%s %d %.1f\n", name, size, value);
}

/* Makes a buffer of n lines for the tests that do not time the insertion. The last newline leaves
   an empty line n after them. The caller owns the buffer and unrefs it. */
static GtkTextBuffer *loaded(int n) {
    GtkTextBuffer *b = gtk_text_buffer_new(NULL);
    size_t len;
    char *s = lines(n, &len);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(b, &end);
    gtk_text_buffer_insert(b, &end, s, (int)len);
    g_free(s);
    return b;
}

int main(int argc, char **argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    /* A fixed seed makes the random line numbers the same from run to run. */
    srand(7);
    /* Memory is measured in a process of its own. */
    if (argc > 1 && strcmp(argv[1], "memory") == 0) goto memory;
    int sizes[] = {10000, 100000, 1000000};
    for (int k = 0; k < 3; k++) {
        int n = sizes[k];
        {
            GtkTextBuffer *b = gtk_text_buffer_new(NULL);
            size_t len;
            char *s = lines(n, &len);
            GtkTextIter end;
            gtk_text_buffer_get_end_iter(b, &end);
            /* The clock starts once the text and the iterator exist, so only the insertion is
               measured. */
            double t0 = now();
            gtk_text_buffer_insert(b, &end, s, (int)len);
            report("insert-string-ns-per-line", n, (now() - t0) * 1e9 / n);
            g_free(s);
            g_object_unref(b);
        }
        {
            GtkTextBuffer *b = gtk_text_buffer_new(NULL);
            char buf[64];
            double t0 = now();
            for (int i = 0; i < n; i++) {
                snprintf(buf, sizeof buf, "line %d of the text, with a word\n", i);
                GtkTextIter end;
                /* Each insertion changes the buffer, so the end is looked up again; that lookup
                   and the formatting are part of the reported time. */
                gtk_text_buffer_get_end_iter(b, &end);
                gtk_text_buffer_insert(b, &end, buf, -1);
            }
            report("insert-lines-ns-per-line", n, (now() - t0) * 1e9 / n);
            g_object_unref(b);
        }
        {
            GtkTextBuffer *b = loaded(n);
            const int lookups = 100000;
            /* Collects something from each lookup and is tested after the loops, so the work
               cannot be dropped as unused. */
            long sum = 0;
            double t0 = now();
            for (int i = 0; i < lookups; i++) {
                GtkTextIter it;
                /* rand() % n stays within 0 to n - 1, so the empty last line is not picked. */
                gtk_text_buffer_get_iter_at_line_offset(b, &it, rand() % n, 0);
                sum += gtk_text_iter_get_line_offset(&it);
            }
            report("index-ns", n, (now() - t0) * 1e9 / lookups);
            t0 = now();
            for (int i = 0; i < lookups; i++) {
                GtkTextIter a, e;
                gtk_text_buffer_get_iter_at_line(b, &a, rand() % n);
                e = a;
                /* Stops before the newline. Every line picked has text, so this cannot run on into
                   the next line. */
                gtk_text_iter_forward_to_line_end(&e);
                char *t = gtk_text_buffer_get_text(b, &a, &e, TRUE);
                sum += (long)strlen(t);
                g_free(t);
            }
            report("get-line-ns", n, (now() - t0) * 1e9 / lookups);
            if (sum == 42) printf("#\n");
            g_object_unref(b);
        }
    }
    {
        const int n = 1000000;
        GtkTextBuffer *b = loaded(n);
        GtkTextTag *tag = gtk_text_buffer_create_tag(b, "t", NULL);
        int ranges = 0;
        double t0 = now();
        for (int l = 0; l < n; l += 10, ranges++) {
            GtkTextIter a, e;
            gtk_text_buffer_get_iter_at_line_offset(b, &a, l, 0);
            /* Offset 4 is exclusive: the tag covers characters 0 to 3, the word "line". */
            gtk_text_buffer_get_iter_at_line_offset(b, &e, l, 4);
            gtk_text_buffer_apply_tag(b, tag, &a, &e);
        }
        report("tag-add-ns-per-range", n, (now() - t0) * 1e9 / ranges);
        t0 = now();
        GtkTextIter it, start, end;
        gtk_text_buffer_get_start_iter(b, &it);
        int toggles = 0;
        while (gtk_text_iter_forward_to_tag_toggle(&it, tag)) {
            if (gtk_text_iter_is_end(&it)) break;
            toggles++;
        }
        report("tag-ranges-ns-per-range", n, (now() - t0) * 1e9 / ranges);
        gtk_text_buffer_get_bounds(b, &start, &end);
        t0 = now();
        gtk_text_buffer_remove_tag(b, tag, &start, &end);
        report("tag-remove-ns-per-range", n, (now() - t0) * 1e9 / ranges);
        if (toggles != 2 * ranges) printf("# toggles %d\n", toggles);
        g_object_unref(b);
    }
    int longs[] = {10000, 20000, 40000};
    for (int k = 0; k < 3; k++) {
        int n = longs[k];
        GtkTextBuffer *b = gtk_text_buffer_new(NULL);
        char *s = malloc((size_t)n + 1);
        memset(s, 'x', (size_t)n);
        /* The insertion is given the length n, so this zero is not part of the text. */
        s[n] = 0;
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(b, &end);
        gtk_text_buffer_insert(b, &end, s, n);
        free(s);
        GtkTextTag *tag = gtk_text_buffer_create_tag(b, "t", NULL);
        /* Tagging every other character of one line costs each tool time
         * in proportion to the line's segments, so the lines stay short
         * enough for the set-up; only the final tagging is timed. */
        for (int i = 0; i < n; i += 2) {
            GtkTextIter a, e;
            gtk_text_buffer_get_iter_at_offset(b, &a, i);
            /* Starting from a copy of a, one step forward gives a range of a single character. */
            e = a;
            gtk_text_iter_forward_char(&e);
            gtk_text_buffer_apply_tag(b, tag, &a, &e);
        }
        GtkTextIter a, e;
        gtk_text_buffer_get_bounds(b, &a, &e);
        double t0 = now();
        /* Half the characters already carry the tag: for n = 10000, 5,000 separate ranges become
           one. */
        gtk_text_buffer_apply_tag(b, tag, &a, &e);
        report("tag-long-line-ns-per-char", n, (now() - t0) * 1e9 / n);
        g_object_unref(b);
    }
    for (int k = 0; k < 3; k++) {
        int n = sizes[k];
        GtkTextBuffer *b = loaded(n);
        GtkTextIter it, ms, me, start;
        int hits = 0;
        double t0 = now();
        gtk_text_buffer_get_start_iter(b, &it);
        while (gtk_text_iter_forward_search(&it, "word", 0, &ms, &me, NULL)) {
            hits++;
            /* Going on from the end of the match keeps the search from finding the same one again. */
            it = me;
        }
        report("search-all-ns-per-line", n, (now() - t0) * 1e9 / n);
        gtk_text_buffer_get_end_iter(b, &it);
        gtk_text_buffer_get_start_iter(b, &start);
        t0 = now();
        gtk_text_iter_backward_search(&it, "line 0 ", 0, &ms, &me, &start);
        report("search-back-ns-per-line", n, (now() - t0) * 1e9 / n);
        if (hits != n) printf("# hits %d\n", hits);
        g_object_unref(b);
    }
    return 0;
memory: {
        /* Read before the text and the buffer exist, so that the difference covers the buffer's
           growth. */
        long before = rss();
        size_t len;
        GtkTextBuffer *b = gtk_text_buffer_new(NULL);
        char *s = lines(1000000, &len);
        GtkTextIter end;
        gtk_text_buffer_get_end_iter(b, &end);
        gtk_text_buffer_insert(b, &end, s, (int)len);
        /* The source string is released before the second reading, as it is not part of the
           buffer's cost. */
        g_free(s);
        /* The text is ASCII, so bytes equal characters: 36,888,890 for a million lines. */
        report("bytes-per-char", 1000000, (double)(rss() - before) / (double)len);
        g_object_unref(b);
    }
    return 0;
}
