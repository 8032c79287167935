#pragma once

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

// Numbered points on the plane in square cells as wide as the search radius, so that the
// points within the radius of a place lie in the nine cells around it. The cells are not
// hashed: the points are kept sorted by row, then column, then number, and the three cells
// of a row around a place are one run of that order, found by a binary search within the
// row. Building it costs a counting sort by row and a sort within each, and no allocation per
// cell; it stays about as fast per point however many cells the points cover.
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
            size_t begin = 0;
            size_t end = items_.size();
            if (!rowStart_.empty()) {
                const int64_t row = static_cast<int64_t>(biased(y)) - firstRow_;
                if (row < 0 || row + 1 >= static_cast<int64_t>(rowStart_.size()))
                    continue;
                begin = rowStart_[static_cast<size_t>(row)];
                end = rowStart_[static_cast<size_t>(row) + 1];
            }
            const uint64_t last = key(cx + 1, y);
            for (size_t i = lowerBound(begin, end, key(cx - 1, y));
                 i < end && items_[i].key <= last; ++i) {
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
    // A row or column as kept in the keys: clamped to 32 bits, offset to be unsigned.
    static uint32_t biased(int64_t v) {
        const int64_t lo = std::numeric_limits<int32_t>::min();
        const int64_t hi = std::numeric_limits<int32_t>::max();
        return static_cast<uint32_t>(std::clamp(v, lo, hi) - lo);
    }
    // Ordered as the rows, then the columns; cells beyond the range of 32 bits share the
    // outermost ones, which only adds points to check.
    static uint64_t key(int64_t x, int64_t y);
    bool isNear(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const;
    void sort() const;
    // The first item from begin to end whose key is not below k.
    size_t lowerBound(size_t begin, size_t end, uint64_t k) const;

    int64_t radius_;
    double limit_;
    std::vector<ClipperLib::IntPoint> points_; // by number
    mutable std::vector<Item> items_;
    // Where the items of each row (biased) from firstRow_ on start, and one past the last row;
    // empty when the rows are too many for a table (the items are then sorted as one run).
    mutable std::vector<size_t> rowStart_;
    mutable int64_t firstRow_ = 0;
    mutable bool sorted_ = true;
};
