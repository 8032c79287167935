/*
 * Collects numbered points unsorted and puts them in cell order only when a search needs it.
 * Adding a point marks the order stale, and the next search calls the sort, which rebuilds the row
 * table from nothing, so adds and searches may alternate.
 */
#include "support/NeighbourGrid.h"

#include "support/IntPolygon.h"

#include <algorithm>

// A radius of 0 still gets cells one unit wide, as a divisor must not be 0, while its limit of 0
// matches coincident points only.
NeighbourGrid::NeighbourGrid(int64_t radius)
    : radius_(std::max<int64_t>(1, radius)),
      limit_(static_cast<double>(radius) * static_cast<double>(radius)) {}

int64_t NeighbourGrid::cellOf(int64_t v) const {
    return floorDiv(v, radius_);
}

uint64_t NeighbourGrid::key(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(biased(y)) << 32) | biased(x);
}

bool NeighbourGrid::isNear(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) const {
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    return dx * dx + dy * dy <= limit_;
}

void NeighbourGrid::add(int number, const ClipperLib::IntPoint& p) {
    if (points_.size() <= static_cast<size_t>(number))
        points_.resize(static_cast<size_t>(number) + 1);
    points_[number] = p;
    items_.push_back({key(cellOf(p.X), cellOf(p.Y)), number});
    sorted_ = false;
}

void NeighbourGrid::sort() const {
    sorted_ = true;
    rowStart_.clear();
    // The number breaks ties, so a search meets the lowest number of a cell first and skips the
    // rest once that one is accepted.
    const auto byKey = [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.number < b.number;
    };
    if (items_.empty())
        return;
    const auto rowOf = [](const Item& item) { return static_cast<int64_t>(item.key >> 32); };
    int64_t first = rowOf(items_[0]);
    int64_t last = first;
    for (const Item& item : items_) {
        first = std::min(first, rowOf(item));
        last = std::max(last, rowOf(item));
    }
    const int64_t rows = last - first + 1;
    // Bounds the table by the item count: 10 items allow 36 rows, and 37 leave rowStart_ empty.
    if (rows > 2 * static_cast<int64_t>(items_.size()) + 16) {
        std::sort(items_.begin(), items_.end(), byKey);
        return;
    }
    // Counted by row, then each row sorted by column and number.
    rowStart_.assign(static_cast<size_t>(rows) + 1, 0);
    // Counted one slot up, so that the sums become starts: rows of 2, 0 and 3 items give 0, 2, 2,
    // 5.
    for (const Item& item : items_)
        ++rowStart_[static_cast<size_t>(rowOf(item) - first) + 1];
    for (size_t r = 1; r < rowStart_.size(); ++r)
        rowStart_[r] += rowStart_[r - 1];
    std::vector<Item> sorted(items_.size());
    // A copy advances as items are placed, since rowStart_ must keep the starts.
    std::vector<size_t> next(rowStart_.begin(), rowStart_.end() - 1);
    for (const Item& item : items_)
        sorted[next[static_cast<size_t>(rowOf(item) - first)]++] = item;
    items_.swap(sorted);
    for (size_t r = 0; r + 1 < rowStart_.size(); ++r)
        std::sort(items_.begin() + rowStart_[r], items_.begin() + rowStart_[r + 1], byKey);
    firstRow_ = first;
}

// The range must already be sorted by key; the result indexes items_, not the range.
size_t NeighbourGrid::lowerBound(size_t begin, size_t end, uint64_t k) const {
    const auto it = std::lower_bound(items_.begin() + begin, items_.begin() + end, k,
                                     [](const Item& item, uint64_t v) { return item.key < v; });
    return static_cast<size_t>(it - items_.begin());
}
