// textbench.cc -- the text content's C entry points timed on their own:
// inserting lines, looking lines up, tagging, and memory per character.
// Prints "name size value" lines; bench/textmodel.sh sets them beside
// GtkTextBuffer doing the same work.

#include "text/zuTextInt.h"

#include <chrono>
#include <cstdio>
#include <random>

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

namespace {

// Seconds on the steady clock, from an arbitrary start, so only differences are of use.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resident memory in bytes: the second field of statm times a page size of 4096. Gives 0 if the
// file cannot be opened or parsed.
long RssBytes() {
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return resident * 4096;
}

// A content without a widget, as the unit tests make it.
struct Content {
    ZuSharedText shared;
    // The zeroing has to come first, as it would wipe out the tables; it also starts numTags at 0.
    // The tree is made last, when the shared structure it is given has its tables ready.
    Content() {
        memset(static_cast<void *>(&shared), 0, sizeof shared);
        Tcl_InitHashTable(&shared.tagTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared.markTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared.windowTable, TCL_STRING_KEYS);
        Tcl_InitHashTable(&shared.imageTable, TCL_STRING_KEYS);
        shared.tree = ZuBTreeCreate(&shared);
    }
    // The tree goes first, while the tags used on its text still exist. The tags are then deleted
    // through the table's entries, which have to be there until the walk is over.
    ~Content() {
        ZuBTreeDestroy(shared.tree);
        Tcl_HashSearch search;
        for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&shared.tagTable, &search); h;
             h = Tcl_NextHashEntry(&search)) {
            delete static_cast<ZuTextTag *>(Tcl_GetHashValue(h));
        }
        Tcl_DeleteHashTable(&shared.tagTable);
        Tcl_DeleteHashTable(&shared.markTable);
        Tcl_DeleteHashTable(&shared.windowTable);
        Tcl_DeleteHashTable(&shared.imageTable);
    }
    // Makes a tag and enters it in the table, which the destructor uses to free it. The name must
    // be new to this content, since the entry's value is set without looking at an earlier one.
    ZuTextTag *Tag(const char *name) {
        auto *t = new ZuTextTag();
        int isNew;
        Tcl_HashEntry *h = Tcl_CreateHashEntry(&shared.tagTable, name, &isNew);
        // The name points at the key stored in the table, so it lives as long as the entry and
        // does not depend on the caller's string.
        t->name = static_cast<const char *>(Tcl_GetHashKey(&shared.tagTable, h));
        // Priorities follow the order of creation: 0, 1, 2.
        t->priority = shared.numTags++;
        Tcl_SetHashValue(h, t);
        return t;
    }
    ZuTextIndex End() {
        ZuTextIndex index;
        ZuTextBTree tree = shared.tree;
        // Before the final newline, as the widget inserts at "end".
        return *ZuTextMakeByteIndex(tree, nullptr, ZuBTreeNumLines(tree, nullptr) - 1, INT_MAX,
                                    &index);
    }
    // Lines and characters count from 0, so At(0, 0) is the start of the text.
    ZuTextIndex At(int line, int ch) {
        ZuTextIndex index;
        return *ZuTextMakeCharIndex(shared.tree, nullptr, line, ch, &index);
    }
};

// The numbered lines used as input, the same text as in the GTK baseline, so that the figures can
// be compared.
std::string Lines(int n) {
    std::string s;
    char buf[64];
    for (int i = 0; i < n; i++) {
        snprintf(buf, sizeof buf, "line %d of the text, with a word\n", i);
        s += buf;
    }
    return s;
}

void Report(const char *name, int size, double value) { printf("%s %d %.1f\n", name, size, value); }

}  // namespace

int main(int argc, char **argv) {
    // This call and the next come before Tcl_InitStubs has filled the stub table, so they must
    // reach the library directly; that is why their macros are undefined above.
    Tcl_FindExecutable(argv[0]);
    Tcl_Interp *interp = Tcl_CreateInterp();
    if (Tcl_InitStubs(interp, "8.6", 0) == nullptr) return 1;
    // A fixed seed repeats the same lookups in every run.
    std::mt19937 rng(7);
    // Memory is measured in a process of its own, before any other work
    // leaves freed blocks for the content to reuse.
    bool memoryOnly = argc > 1 && strcmp(argv[1], "memory") == 0;
    // C++ does not let a goto skip an initialised variable that is still in scope at the label.
    // Everything declared between here and the label must therefore stay inside a block or loop of
    // its own.
    if (memoryOnly) goto memory;

    for (int n : {10000, 100000, 1000000}) {
        // Insert as one string.
        {
            Content c;
            std::string s = Lines(n);
            ZuTextIndex end = c.End();
            // Building the string and finding the end are kept out of the time.
            double t0 = Now();
            ZuBTreeInsertChars(c.shared.tree, &end, s.c_str());
            Report("insert-string-ns-per-line", n, (Now() - t0) * 1e9 / n);
        }
        // Insert line by line at the end.
        {
            Content c;
            char buf[64];
            double t0 = Now();
            for (int i = 0; i < n; i++) {
                snprintf(buf, sizeof buf, "line %d of the text, with a word\n", i);
                // The end moves with every insertion, so it is found again each time, and that
                // cost is counted.
                ZuTextIndex end = c.End();
                ZuBTreeInsertChars(c.shared.tree, &end, buf);
            }
            Report("insert-lines-ns-per-line", n, (Now() - t0) * 1e9 / n);
        }
        // Random lookups: an index at a line start, and the line's text.
        {
            Content c;
            std::string s = Lines(n);
            ZuTextIndex end = c.End();
            ZuBTreeInsertChars(c.shared.tree, &end, s.c_str());
            // Both bounds are included, so only the n inserted lines are drawn.
            std::uniform_int_distribution<int> line(0, n - 1);
            const int lookups = 100000;
            double t0 = Now();
            long sum = 0;
            for (int i = 0; i < lookups; i++) {
                ZuTextIndex index = c.At(line(rng), 0);
                sum += index.byteIndex;
            }
            Report("index-ns", n, (Now() - t0) * 1e9 / lookups);
            t0 = Now();
            for (int i = 0; i < lookups; i++) {
                // Drawn once and kept, as both ends of the range must lie on the same line.
                int l = line(rng);
                ZuTextIndex a = c.At(l, 0);
                ZuTextIndex b;
                // INT_MAX is past any line's length and so asks for the line's end.
                ZuTextMakeByteIndex(c.shared.tree, nullptr, l, INT_MAX, &b);
                std::string text;
                ZuTextGetText(nullptr, &a, &b, false, &text);
                // Using the size of each text keeps the loop's work from being dropped as unused.
                sum += static_cast<long>(text.size());
            }
            Report("get-line-ns", n, (Now() - t0) * 1e9 / lookups);
            if (sum == 42) printf("#\n");
        }
    }

    // Tags on every 10th line of a million, their ranges, and removal.
    {
        Content c;
        const int n = 1000000;
        std::string s = Lines(n);
        ZuTextIndex end = c.End();
        ZuBTreeInsertChars(c.shared.tree, &end, s.c_str());
        ZuTextTag *tag = c.Tag("t");
        double t0 = Now();
        int ranges = 0;
        for (int l = 0; l < n; l += 10, ranges++) {
            // The end is exclusive, so characters 0 to 3 are tagged, as in the baseline.
            ZuTextIndex a = c.At(l, 0), b = c.At(l, 4);
            ZuBTreeTag(&a, &b, tag, 1);
        }
        Report("tag-add-ns-per-range", n, (Now() - t0) * 1e9 / ranges);
        t0 = Now();
        // Line n is the empty one after the last newline, so the range spans all the inserted
        // text.
        ZuTextIndex first = c.At(0, 0), last = c.At(n, 0);
        ZuTextSearch search;
        ZuBTreeStartSearch(&first, &last, tag, &search);
        int toggles = ZuBTreeCharTagged(&first, tag);
        while (ZuBTreeNextTag(&search)) toggles++;
        Report("tag-ranges-ns-per-range", n, (Now() - t0) * 1e9 / ranges);
        t0 = Now();
        ZuBTreeTag(&first, &last, tag, 0);
        Report("tag-remove-ns-per-range", n, (Now() - t0) * 1e9 / ranges);
        if (toggles != 2 * ranges) printf("# toggles %d\n", toggles);
    }

    // One long line with every other character tagged, then all of it.
    for (int n : {10000, 20000, 40000}) {
        Content c;
        std::string s(static_cast<size_t>(n), 'x');
        ZuTextIndex end = c.End();
        ZuBTreeInsertChars(c.shared.tree, &end, s.c_str());
        ZuTextTag *tag = c.Tag("t");
        for (int i = 0; i < n; i += 2) {
            // One character per range, on the even positions: 0 to 1, 2 to 3 and so on. This
            // leaves n / 2 separate ranges.
            ZuTextIndex a = c.At(0, i), b = c.At(0, i + 1);
            ZuBTreeTag(&a, &b, tag, 1);
        }
        ZuTextIndex a = c.At(0, 0), b;
        ZuTextMakeByteIndex(c.shared.tree, nullptr, 0, INT_MAX, &b);
        double t0 = Now();
        // Tags the whole line, including the half that already has the tag, and merges the pieces
        // into one range.
        ZuBTreeTag(&a, &b, tag, 1);
        Report("tag-long-line-ns-per-char", n, (Now() - t0) * 1e9 / n);
    }

    // Each content above was destroyed at the end of its block, before the interpreter goes.
    Tcl_DeleteInterp(interp);
    return 0;

memory:
    // Memory per character with a million lines.
    {
        long before = RssBytes();
        auto *c = new Content;
        {
            std::string s = Lines(1000000);
            ZuTextIndex end = c->End();
            ZuBTreeInsertChars(c->shared.tree, &end, s.c_str());
            // Taken now because the swap below leaves the string empty. A million lines come to
            // 36,888,890 characters.
            long chars = static_cast<long>(s.size());
            // Swapping with an empty temporary gives up the string's storage, where clear() could
            // keep it. This has to happen before the second reading, or the source text would
            // count as the content's memory.
            std::string().swap(s);
            long after = RssBytes();
            Report("bytes-per-char", 1000000, static_cast<double>(after - before) / chars);
        }
        // The content is kept until after the report, so the reading is taken while it is still
        // whole.
        delete c;
    }
    Tcl_DeleteInterp(interp);
    return 0;
}
