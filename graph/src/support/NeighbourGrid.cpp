/*
 * Files each numbered point under a key with its row in the upper 32 bits and its column in the
 * lower, so that sorting by key lays the cells out row by row. add() only appends and marks the
 * order as stale; the next search sorts before it uses lowerBound().
 */
#include "support/NeighbourGrid.h"

#include "support/IntPolygon.h"

#include <algorithm>
#include <limits>

namespace {

// Shifts signed cells to unsigned in the same order: -2147483648 becomes 0 and 0 becomes
// 2147483648. Without the shift, negative cells would sort after positive ones.
uint32_t biased(int64_t v) {
    const int64_t lo = std::numeric_limits<int32_t>::min();
    const int64_t hi = std::numeric_limits<int32_t>::max();
    return static_cast<uint32_t>(std::clamp(v, lo, hi) - lo);
}

} // namespace

// The cell width is at least 1 because cells are found by dividing by it. limit_ keeps the radius
// as given, so radius 0 matches only points at the same place.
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
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.key != b.key ? a.key < b.key : a.number < b.number;
    });
    sorted_ = true;
}

size_t NeighbourGrid::lowerBound(uint64_t k) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), k,
                                     [](const Item& item, uint64_t v) { return item.key < v; });
    return static_cast<size_t>(it - items_.begin());
}
