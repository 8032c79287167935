#include "support/NeighbourGrid.h"

#include "support/IntPolygon.h"

#include <algorithm>

NeighbourGrid::NeighbourGrid(int64_t radius)
    : radius_(std::max<int64_t>(1, radius)),
      limit_(static_cast<double>(radius) * static_cast<double>(radius)) {}

int64_t NeighbourGrid::cellOf(int64_t v) const {
    return floorDiv(v, radius_);
}

uint64_t NeighbourGrid::key(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y);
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
    cells_[key(cellOf(p.X), cellOf(p.Y))].push_back(number);
}
