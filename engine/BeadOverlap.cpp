#include "engine/BeadOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// A cell's kSub x kSub sub-cells, a bit each, row by row.
using Mask = std::uint64_t;
static_assert(BeadOverlap::kSub * BeadOverlap::kSub == 64, "a cell's sub-cells fill one word");

constexpr double kSubSize = CellGrid::kCell / BeadOverlap::kSub; // mm

// The cells that the beads' centre lines touch, grown by reach cells.
Cells touched(const CellGrid& grid, const std::vector<BeadSegment>& beads, int reach) {
    Cells cells = grid.blank();
    for (const BeadSegment& b : beads)
        grid.markSegment(cells, b.x0, b.y0, b.x1, b.y1);
    for (int i = 0; i < reach; ++i)
        cells = grid.dilate(cells);
    return cells;
}

double distance2(double px, double py, const BeadSegment& b) {
    const double dx = b.x1 - b.x0;
    const double dy = b.y1 - b.y0;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    if (length2 > 0.0)
        t = std::clamp(((px - b.x0) * dx + (py - b.y0) * dy) / length2, 0.0, 1.0);
    const double ex = b.x0 + t * dx - px;
    const double ey = b.y0 + t * dy - py;
    return ex * ex + ey * ey;
}

} // namespace

BeadOverlap::Shared BeadOverlap::find(const std::vector<BeadSegment>& right,
                                      const std::vector<BeadSegment>& left) const {
    Shared shared;
    if (right.empty() || left.empty() || !(width_ > 0.0 && width_ < 10.0))
        return shared;
    const double half = width_ / 2.0;
    // Most layers of two tools print them apart: their boxes tell at once.
    const auto boxOf = [](const std::vector<BeadSegment>& beads) {
        std::array<float, 4> box{beads[0].x0, beads[0].y0, beads[0].x0, beads[0].y0};
        for (const BeadSegment& b : beads) {
            box[0] = std::min({box[0], b.x0, b.x1});
            box[1] = std::min({box[1], b.y0, b.y1});
            box[2] = std::max({box[2], b.x0, b.x1});
            box[3] = std::max({box[3], b.y0, b.y1});
        }
        return box;
    };
    const std::array<float, 4> a = boxOf(right);
    const std::array<float, 4> b = boxOf(left);
    if (a[0] > b[2] + width_ || b[0] > a[2] + width_ || a[1] > b[3] + width_ ||
        b[1] > a[3] + width_)
        return shared;
    const int reach = static_cast<int>(std::ceil(half / CellGrid::kCell));
    // Only where both tools' bands may reach is worth the sub-cells: a seam at most, mostly
    // nothing.
    Cells near = touched(grid_, right, reach);
    const Cells other = touched(grid_, left, reach);
    bool any = false;
    for (std::size_t w = 0; w < near.size(); ++w) {
        near[w] &= other[w];
        any = any || near[w] != 0;
    }
    if (!any)
        return shared;

    const int cols = grid_.cols();
    // The grid's column or row of a place, clamped to the grid (a place far off, or not a
    // number, lands on an edge).
    const auto clamped = [](double cell, int count) {
        return cell >= 0.0 ? (cell < count ? static_cast<int>(cell) : count - 1) : 0;
    };
    const auto colOf = [&](double x) {
        return clamped(std::floor(x / CellGrid::kCell) - static_cast<double>(grid_.firstCol()),
                       cols);
    };
    const auto rowOf = [&](double y) {
        return clamped(std::floor(y / CellGrid::kCell) - static_cast<double>(grid_.firstRow()),
                       grid_.rows());
    };
    std::unordered_map<int, std::array<Mask, 2>> masks;
    const auto draw = [&](int tool, const std::vector<BeadSegment>& beads) {
        // A cell is missed when its centre lies further from the line than this.
        const double missed = half + CellGrid::kCell * 0.7072;
        for (const BeadSegment& b : beads) {
            const int row0 = rowOf(std::min(b.y0, b.y1) - half);
            const int row1 = rowOf(std::max(b.y0, b.y1) + half);
            const double dx = b.x1 - b.x0;
            const double dy = b.y1 - b.y0;
            for (int row = row0; row <= row1; ++row) {
                // The part of the line that the band over this row comes from.
                double from = 0.0;
                double to = 1.0;
                if (std::fabs(dy) > 1e-9) {
                    from = (grid_.y(row) - half - b.y0) / dy;
                    to = (grid_.y(row) + CellGrid::kCell + half - b.y0) / dy;
                    if (from > to)
                        std::swap(from, to);
                    from = std::max(from, 0.0);
                    to = std::min(to, 1.0);
                    if (from > to)
                        continue;
                }
                const double xa = b.x0 + from * dx;
                const double xb = b.x0 + to * dx;
                const int col0 = colOf(std::min(xa, xb) - half);
                const int col1 = colOf(std::max(xa, xb) + half);
                for (int col = col0; col <= col1; ++col) {
                    if (!grid_.test(near, col, row))
                        continue;
                    const double ox = grid_.x(col);
                    const double oy = grid_.y(row);
                    const double cx = ox + CellGrid::kCell / 2;
                    const double cy = oy + CellGrid::kCell / 2;
                    if (distance2(cx, cy, b) > missed * missed)
                        continue;
                    Mask& mask = masks[row * cols + col][tool];
                    for (int j = 0; j < kSub; ++j)
                        for (int i = 0; i < kSub; ++i)
                            if (distance2(ox + (i + 0.5) * kSubSize, oy + (j + 0.5) * kSubSize,
                                          b) <= half * half)
                                mask |= Mask(1) << (j * kSub + i);
                }
            }
        }
    };
    draw(0, right);
    draw(1, left);

    std::unordered_map<int, Mask> both;
    for (const auto& [cell, pair] : masks)
        if (pair[0] & pair[1])
            both.emplace(cell, pair[0] & pair[1]);
    if (both.empty())
        return shared;
    // A sub-cell lies deep in the shared area when every sub-cell within the seam's half of it
    // is shared too: a strip survives only where it is wider than the seam.
    const double radius = kSeam * width_ / 2.0 / kSubSize;
    const int r = static_cast<int>(radius);
    std::vector<std::array<int, 2>> around;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if ((dx || dy) && dx * dx + dy * dy <= radius * radius)
                around.push_back({dx, dy});
    const auto isShared = [&](long i, long j) {
        if (i < 0 || j < 0)
            return false;
        const long col = i / kSub;
        const long row = j / kSub;
        if (col >= cols || row >= grid_.rows())
            return false;
        const auto at = both.find(static_cast<int>(row * cols + col));
        return at != both.end() && ((at->second >> ((j % kSub) * kSub + i % kSub)) & 1u);
    };
    long deep = 0;
    for (const auto& [cell, mask] : both) {
        const int col = cell % cols;
        const int row = cell / cols;
        for (int bit = 0; bit < kSub * kSub; ++bit) {
            if (!((mask >> bit) & 1u))
                continue;
            const long i = static_cast<long>(col) * kSub + bit % kSub;
            const long j = static_cast<long>(row) * kSub + bit / kSub;
            if (std::all_of(around.begin(), around.end(), [&](const std::array<int, 2>& d) {
                    return isShared(i + d[0], j + d[1]);
                })) {
                ++deep;
                shared.box.add(col, row);
            }
        }
    }
    shared.area = deep * kSubSize * kSubSize;
    return shared;
}
