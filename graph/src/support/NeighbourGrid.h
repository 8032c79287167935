#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

// Numbered points on the plane in square cells as wide as the search radius, so that the
// points within the radius of a place lie in the nine cells around it. The cells are not
// hashed: the points are kept sorted by row, then column, then number, and the three cells
// of a row around a place are one run of that order, found by a binary search. Building it
// costs one sort, and no allocation per cell; it stays as fast per point however many cells
// the points cover.
class NeighbourGrid {
public:
    explicit NeighbourGrid(int64_t radius);

    // Points are added with rising numbers.
    void add(int number, const ClipperLib::IntPoint& p);

    // The smallest number whose point lies within the radius of p (squared distance, in
    // double, at most radius squared) and that accept(number) takes; -1 when there is none.
    // The first search after adds sorts the points (and so is not safe to run concurrently).
    template <class Accept> int firstWithin(const ClipperLib::IntPoint& p, Accept accept) const {
        if (!sorted_)
            sort();
        int best = -1;
        const int64_t cx = cellOf(p.X);
        const int64_t cy = cellOf(p.Y);
        for (int64_t y = cy - 1; y <= cy + 1; ++y) {
            const uint64_t last = key(cx + 1, y);
            for (size_t i = lowerBound(key(cx - 1, y)); i < items_.size() && items_[i].key <= last;
                 ++i) {
                const int number = items_[i].number;
                if (best >= 0 && number >= best)
                    continue;
                if (isNear(p, points_[number]) && accept(number))
                    best = number;
            }
        }
        return best;
    }

private:
    struct Item {
        uint64_t key;
        int number;
    };

    int64_t cellOf(int64_t v) const;
    // Ordered as the rows, then the columns; cells beyond the range of 32 bits share the
    // outermost ones, which only adds points to check.
    static uint64_t key(int64_t x, int64_t y);
    bool isNear(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    void sort() const;
    // The first item whose key is not below k.
    size_t lowerBound(uint64_t k) const;

    int64_t radius_;
    double limit_;
    std::vector<ClipperLib::IntPoint> points_; // by number
    mutable std::vector<Item> items_;
    mutable bool sorted_ = true;
};
