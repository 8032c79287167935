/*
 * Thins closed outlines by dropping points that barely change their shape, and filters out short
 * or small paths. A single walk around the outline only flags points, so indices stay fixed while
 * it runs; the flagged ones are compacted out in place afterwards. Thinning a whole set ends by
 * removing paths left with too few points, while the area filter has to be called separately.
 */
#include "support/PathSimplify.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Twice the area of the triangle P, C, N, in extended precision.
long double doubleArea(const IntPoint& p, const IntPoint& c, const IntPoint& n) {
    const long double v = static_cast<long double>(c.X - p.X) * (n.Y - p.Y) -
                          static_cast<long double>(c.Y - p.Y) * (n.X - p.X);
    return std::fabs(v);
}

long double squaredDistance(const IntPoint& a, const IntPoint& b) {
    const long double dx = static_cast<long double>(b.X - a.X);
    const long double dy = static_cast<long double>(b.Y - a.Y);
    return dx * dx + dy * dy;
}

// The walk of simplifyPath: an anchor P (the last point kept), the candidate C and the next
// unflagged point N after it.
class SimplifyWalk {
public:
    SimplifyWalk(const Path& path, int a, int d)
        : path_(path), n_(path.size()), flags_(path.size(), false), a2_(a * a), d2_(d * d) {}

    // Marks the points to drop; true when any was marked.
    bool run() {
        size_t p = n_ - 1;
        size_t c = 0;
        size_t next = 1;
        while (true) {
            long double acc = doubleArea(path_[p], path_[c], path_[next]);
            // Doubled areas add up from one anchor to the next, so many small cuts cannot creep
            // past the limit together. With a = 10 the limit is 100: a corner of 80 is dropped,
            // and a following one of 30 makes 110 and passes this test.
            while (acc < a2_) {
                if (!dropAndAdvance(p, c, next))
                    return true;
                acc += doubleArea(path_[p], path_[c], path_[next]);
            }
            // C also goes where N returns to within a of P. With a = 10, P (0,0), C (100,0) and N
            // (0,8) give a doubled area of 800 but a distance of 8, so the spike at C is dropped.
            while (squaredDistance(path_[p], path_[c]) < d2_ ||
                   squaredDistance(path_[p], path_[next]) < a2_) {
                if (!dropAndAdvance(p, c, next))
                    return true;
            }
            // N moves while P is still the old anchor, because meeting that anchor ends the walk.
            if (!advance(p, next))
                return changed_;
            p = c;
            ++c;
            if (c >= n_)
                return changed_;
        }
    }

    const std::vector<bool>& flags() const { return flags_; }

private:
    // Flags C and moves on; false when the walk ends.
    bool dropAndAdvance(size_t p, size_t& c, size_t& next) {
        flags_[c] = true;
        changed_ = true;
        ++c;
        if (c >= n_)
            return false;
        return advance(p, next);
    }

    // Moves N to the next unflagged point; false when that is the anchor.
    bool advance(size_t p, size_t& next) const {
        do {
            next = (next + 1) % n_;
        } while (flags_[next] && next != p);
        return next != p;
    }

    const Path& path_;
    size_t n_;
    std::vector<bool> flags_;
    long double a2_;
    long double d2_;
    bool changed_ = false;
};

} // namespace

void simplifyPath(Path& path, int a, int d) {
    // The walk starts with N at index 1, so it needs two points.
    if (path.size() < 2)
        return;
    SimplifyWalk walk(path, a, d);
    if (walk.run())
        removeFlaggedPoints(path, walk.flags(), a);
}

void removeFlaggedPoints(Path& path, const std::vector<bool>& flags, int a) {
    size_t kept = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // kept never passes i, so only points already read are overwritten.
        if (!flags[i])
            path[kept++] = path[i];
    }
    const long long a2 = static_cast<long long>(a) * a;
    if (kept < 3 && (kept < 2 || pointDistanceSquared(path[0], path[1]) < a2))
        kept = 0;
    path.resize(kept);
}

void simplifyPaths(Paths& paths, int a, int d) {
    for (Path& path : paths)
        simplifyPath(path, a, d);
    // Two remaining points at least a apart survive removeFlaggedPoints and are removed here.
    removeShortPaths(paths, 3);
}

void removeShortPaths(Paths& paths, unsigned minPoints) {
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [minPoints](const Path& p) { return p.size() < minPoints; }),
                paths.end());
}

// Holes have negative area by orientation, hence the absolute value; a path of exactly minArea
// stays.
void removeSmallPaths(Paths& paths, int minArea) {
    const double limit = static_cast<double>(minArea);
    paths.erase(
        std::remove_if(paths.begin(), paths.end(),
                       [limit](const Path& p) { return std::fabs(ClipperLib::Area(p)) < limit; }),
        paths.end());
}
