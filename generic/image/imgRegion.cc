// imgRegion.cc -- the valid region of a photo: row by row, sorted runs of
// pixels that are not fully transparent. Rows are independent, so adding
// the runs of a row, a rectangle or cutting a rectangle out costs only the
// rows it touches, and building a whole image's region is linear.

#include "zuInt.h"

namespace {

// The union of two sorted, disjoint run lists; touching runs merge.
void MergeRuns(const std::vector<ZuRun> &a, const ZuRun *b, size_t nb, std::vector<ZuRun> *out) {
    // Walks both lists with one cursor each, always taking the run that starts further left. For
    // example, [0,3) [8,10) merged with [3,5) gives [0,5) [8,10). The result is cleared first, so
    // it must not be one of the inputs.
    out->clear();
    out->reserve(a.size() + nb);
    size_t i = 0, j = 0;
    while (i < a.size() || j < nb) {
        ZuRun next;
        if (j >= nb || (i < a.size() && a[i].x0 <= b[j].x0)) {
            next = a[i++];
        } else {
            next = b[j++];
        }
        // The larger end has to win because a run can lie inside the previous one: [2,4) after
        // [0,9) must leave 9.
        if (!out->empty() && next.x0 <= out->back().x1) {
            out->back().x1 = std::max(out->back().x1, next.x1);
        } else {
            out->push_back(next);
        }
    }
}

}  // namespace

void ZuPhotoRegion::Clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    numRuns_ = 0;
}

void ZuPhotoRegion::Recount() {
    numRuns_ = 0;
    for (const auto &row : rows_) numRuns_ += row.size();
}

// The runs must already be sorted and disjoint, since an empty row takes them over as they are.
// With n == 0 the row list does not grow.
void ZuPhotoRegion::AddRuns(int y, const ZuRun *runs, size_t n) {
    if (n == 0 || y < 0) return;
    if (y >= static_cast<int>(rows_.size())) rows_.resize(static_cast<size_t>(y) + 1);
    std::vector<ZuRun> &row = rows_[static_cast<size_t>(y)];
    // The old count goes out before the change and the new one comes in after it, as a merge can
    // lower it: one run bridging two leaves a single run.
    numRuns_ -= row.size();
    if (row.empty()) {
        row.assign(runs, runs + n);
    } else {
        std::vector<ZuRun> merged;
        MergeRuns(row, runs, n, &merged);
        row.swap(merged);
    }
    numRuns_ += row.size();
}

void ZuPhotoRegion::AddRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    ZuRun run{x, x + width};
    for (int r = std::max(y, 0); r < y + height; r++) AddRuns(r, &run, 1);
}

// A run straddling the rectangle is split: cutting x = 3, width = 4 out of [0,10) leaves [0,3) and
// [7,10).
void ZuPhotoRegion::RemoveRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    int x1 = x + width;
    int end = std::min(y + height, static_cast<int>(rows_.size()));
    for (int r = std::max(y, 0); r < end; r++) {
        std::vector<ZuRun> &row = rows_[static_cast<size_t>(r)];
        if (row.empty()) continue;
        numRuns_ -= row.size();
        std::vector<ZuRun> kept;
        for (const ZuRun &run : row) {
            // Runs clear of the cut must skip the trimming below, which would stretch [0,2) to
            // [0,5) for a cut starting at 5.
            if (run.x1 <= x || run.x0 >= x1) {
                kept.push_back(run);
                continue;
            }
            if (run.x0 < x) kept.push_back({run.x0, x});
            if (run.x1 > x1) kept.push_back({x1, run.x1});
        }
        row.swap(kept);
        numRuns_ += row.size();
    }
}

void ZuPhotoRegion::Intersect(int width, int height) {
    if (static_cast<int>(rows_.size()) > height)
        rows_.resize(static_cast<size_t>(std::max(height, 0)));
    for (auto &row : rows_) {
        size_t k = 0;
        for (const ZuRun &run : row) {
            int x0 = std::max(run.x0, 0), x1 = std::min(run.x1, width);
            // Compacting in place works because k never passes the run being read, and both ends
            // are computed before the write.
            if (x0 < x1) row[k++] = {x0, x1};
        }
        row.resize(k);
    }
    Recount();
}

bool ZuPhotoRegion::Contains(int x, int y) const {
    const std::vector<ZuRun> *row = Row(y);
    if (row == nullptr) return false;
    // Finds the first run starting after x, so only the one before it can hold x. With [2,5)
    // [8,10) and x = 6, that is [2,5), and 6 < 5 fails.
    auto it = std::upper_bound(row->begin(), row->end(), x,
                               [](int v, const ZuRun &run) { return v < run.x0; });
    if (it == row->begin()) return false;
    --it;
    return x < it->x1;
}

void ZuPhotoRegion::Bounds(int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) const {
    int x0 = INT_MAX, x1 = INT_MIN, y0 = -1, y1 = -1;
    for (size_t r = 0; r < rows_.size(); r++) {
        const auto &row = rows_[r];
        if (row.empty()) continue;
        if (y0 < 0) y0 = static_cast<int>(r);
        y1 = static_cast<int>(r);
        // Runs are sorted and disjoint, so the first and last give the row's extent.
        x0 = std::min(x0, row.front().x0);
        x1 = std::max(x1, row.back().x1);
    }
    if (y0 < 0) {
        *xPtr = *yPtr = *widthPtr = *heightPtr = 0;
        return;
    }
    *xPtr = x0;
    *yPtr = y0;
    *widthPtr = x1 - x0;
    *heightPtr = y1 - y0 + 1;
}

void ZuPhotoRegion::Rectangles(int x, int y, int width, int height,
                               std::vector<XRectangle> *out) const {
    out->clear();
    int end = std::min(y + height, static_cast<int>(rows_.size()));
    std::vector<ZuRun> band, clipped;
    int bandStart = 0;
    // Emits the open band as one rectangle per run, ending before row bandEnd; an empty band emits
    // nothing, which covers gaps and the first call.
    auto flush = [&](int bandEnd) {
        for (const ZuRun &run : band) {
            XRectangle rect;
            rect.x = static_cast<short>(run.x0 - x);
            rect.y = static_cast<short>(bandStart - y);
            rect.width = static_cast<unsigned short>(run.x1 - run.x0);
            rect.height = static_cast<unsigned short>(bandEnd - bandStart);
            out->push_back(rect);
        }
    };
    for (int r = std::max(y, 0); r < end; r++) {
        clipped.clear();
        for (const ZuRun &run : rows_[static_cast<size_t>(r)]) {
            int x0 = std::max(run.x0, x), x1 = std::min(run.x1, x + width);
            if (x0 < x1) clipped.push_back({x0, x1});
        }
        // Compares the clipped runs, so rows differing only outside the area still share a band.
        bool same =
            clipped.size() == band.size() &&
            std::equal(clipped.begin(), clipped.end(), band.begin(),
                       [](const ZuRun &a, const ZuRun &b) { return a.x0 == b.x0 && a.x1 == b.x1; });
        if (!same) {
            flush(r);
            band.swap(clipped);
            bandStart = r;
        }
    }
    // The last band has no differing row after it to close it.
    flush(std::max(end, bandStart));
}
