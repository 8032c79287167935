#include "printcheck/BeadOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// The stretch from *from to *to (0 to 1) of the line from height ay to by whose band, half wide
// each side, lies over row; false when none does. Level lines keep the whole line.
bool rowStretch(const CellGrid& grid, int row, double half, double ay, double by, double* from,
                double* to) {
    if (!(std::fabs(by - ay) > 1e-9))
        return true;
    double f = (grid.y(row) - half - ay) / (by - ay);
    double t = (grid.y(row) + CellGrid::kCell + half - ay) / (by - ay);
    if (f > t)
        std::swap(f, t);
    *from = std::max(f, 0.0);
    *to = std::min(t, 1.0);
    return *from <= *to;
}

// Narrows the stretch *t0 to *t1 of bead b to the part that lies in the box from (minX, minY)
// to (maxX, maxY); it ends with *t0 > *t1 (or not a number) when no part does.
void clipToBox(const BeadSegment& b, double minX, double minY, double maxX, double maxY, double* t0,
               double* t1) {
    const double dx = b.x1 - b.x0;
    const double dy = b.y1 - b.y0;
    const double edges[4][2] = {
        {-dx, b.x0 - minX}, {dx, maxX - b.x0}, {-dy, b.y0 - minY}, {dy, maxY - b.y0}};
    for (const auto& [p, q] : edges) {
        if (p == 0.0) {
            if (q < 0.0)
                *t0 = 2.0;
        } else if (p < 0.0) {
            *t0 = std::max(*t0, q / p);
        } else {
            *t1 = std::min(*t1, q / p);
        }
    }
}

using Mask = std::uint64_t;
static_assert(BeadOverlap::kSub * BeadOverlap::kSub == 64, "a cell's sub-cells fill one word");

constexpr double kSubSize = CellGrid::kCell / BeadOverlap::kSub; // mm

// An interval of X, empty when from > to.
struct Span {
    double from = 1.0;
    double to = 0.0;
    bool empty() const { return from > to; }
};

// The x for which a * x + b lies from lo to hi.
Span solve(double a, double b, double lo, double hi) {
    if (std::fabs(a) < 1e-12)
        return b >= lo && b <= hi ? Span{-1e300, 1e300} : Span{};
    const double x0 = (lo - b) / a;
    const double x1 = (hi - b) / a;
    return {std::min(x0, x1), std::max(x0, x1)};
}

// A bead with what bandAt needs of it worked out once, by the same expressions, for the
// many heights it is cut at.
struct Band {
    Band(const BeadSegment& b, double half)
        : x0(b.x0), y0(b.y0), x1(b.x1), y1(b.y1), dx(b.x1 - b.x0), dy(b.y1 - b.y0),
          length(std::sqrt(dx * dx + dy * dy)), alongX(length > 0.0 ? dx / length : 0.0),
          acrossX(length > 0.0 ? dy / length : 0.0), lowY(std::min(y0, y1) - half - kMargin),
          highY(std::max(y0, y1) + half + kMargin) {}
    static constexpr double kMargin = 1e-3; // mm: far more than the rounding
    double x0, y0, x1, y1;
    double dx, dy, length;
    double alongX, acrossX; // of the unit vectors along and across the bead
    // Below lowY and above highY the band surely has no width: its lowest and highest points,
    // kMargin further.
    double lowY, highY;
};

// Where the line at height y crosses the band of half-width half round the bead: the band is
// convex, so the pieces its ends' discs and its straight part give make one interval.
Span bandAt(const Band& b, double half, double y) {
    Span span;
    const auto add = [&span](Span piece) {
        if (piece.empty())
            return;
        span = span.empty() ? piece
                            : Span{std::min(span.from, piece.from), std::max(span.to, piece.to)};
    };
    for (const auto& [px, py] : {std::pair<double, double>(b.x0, b.y0), {b.x1, b.y1}}) {
        const double rise = y - py;
        if (rise * rise <= half * half) {
            const double w = std::sqrt(half * half - rise * rise);
            add({px - w, px + w});
        }
    }
    if (b.length > 0.0) {
        // Along the bead from 0 to its length, across it within half.
        const Span along = solve(b.alongX, (y - b.y0) * b.dy / b.length, 0.0, b.length);
        const Span across = solve(b.acrossX, -(y - b.y0) * b.dx / b.length, -half, half);
        const double shift = b.x0; // both were solved for x - x0
        add({std::max(along.from, across.from) + shift, std::min(along.to, across.to) + shift});
    }
    return span;
}

// The sub-cells of the row of sub-cells of the cell from ox whose centres lie in span, as the
// low kSub bits.
Mask spanBits(const Span& span, double ox) {
    constexpr int kSub = BeadOverlap::kSub;
    const double lo = std::ceil((span.from - ox) / kSubSize - 0.5);
    const double hi = std::floor((span.to - ox) / kSubSize - 0.5);
    if (hi < 0 || lo > kSub - 1 || lo > hi)
        return 0;
    const int i0 = static_cast<int>(std::max(lo, 0.0));
    const int i1 = static_cast<int>(std::min(hi, kSub - 1.0));
    return ((~Mask(0) >> (63 - (i1 - i0))) << i0) & 0xffu;
}

// The beads drawn, by their ends bit for bit: a bead laid again on the same line fills nothing
// new, as the layers just below a thin layer lay it many times over. A table with open
// addressing, cleared for each set of beads.
class DrawnBeads {
public:
    void clear(std::size_t beads) {
        std::size_t size = 16;
        while (size < 2 * beads)
            size *= 2;
        slots_.assign(size, Slot{});
    }
    // Whether the bead is new; it is kept.
    bool add(const BeadSegment& b) {
        const float ends[4] = {b.x0, b.y0, b.x1, b.y1};
        Slot key;
        std::memcpy(key.ends, ends, sizeof key.ends);
        key.used = true;
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::size_t>(
            ((key.ends[0] * 0x9e3779b97f4a7c15u) ^ key.ends[1]) * 0xbf58476d1ce4e5b9u >> 20);
        for (;; at = (at + 1) & mask) {
            Slot& slot = slots_[at & mask];
            if (!slot.used) {
                slot = key;
                return true;
            }
            if (slot.ends[0] == key.ends[0] && slot.ends[1] == key.ends[1])
                return false;
        }
    }

private:
    struct Slot {
        std::uint64_t ends[2] = {0, 0};
        bool used = false;
    };
    std::vector<Slot> slots_;
};

// The set bits of w.
int bitCount(std::uint64_t w) {
    w -= (w >> 1) & 0x5555555555555555u;
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((w * 0x0101010101010101u) >> 56);
}

} // namespace

BeadOverlap::BeadOverlap(const CellGrid& grid, double beadWidth)
    : grid_(grid), width_(beadWidth > 0.0 && beadWidth < 10.0 ? beadWidth : kNozzle) {}

std::unordered_map<int, BeadOverlap::Mask>
BeadOverlap::both(Cells rightCells, const std::vector<BeadSegment>& right, Cells leftCells,
                  const std::vector<BeadSegment>& left) const {
    std::unordered_map<int, Mask> found;
    if (right.empty() || left.empty())
        return found;
    const double half = width_ / 2.0;
    // Only where both tools' bands may reach is worth the sub-cells: a seam at most, mostly
    // nothing.
    const int reach = static_cast<int>(std::ceil(half / CellGrid::kCell));
    // Only the rows where both may reach are grown, each time as far as the next growth needs.
    int rightTop = 0, rightEnd = 0, leftTop = 0, leftEnd = 0;
    if (!grid_.rowsOf(rightCells, &rightTop, &rightEnd) ||
        !grid_.rowsOf(leftCells, &leftTop, &leftEnd))
        return found;
    const int row0 = std::max({rightTop, leftTop, reach}) - reach;
    const int row1 = std::min({rightEnd, leftEnd, grid_.rows() - 1 - reach}) + reach;
    if (row0 > row1)
        return found;
    for (int i = 0; i < reach; ++i) {
        const int beyond = reach - 1 - i;
        rightCells = grid_.dilate(rightCells, row0 - beyond, row1 + beyond);
        leftCells = grid_.dilate(leftCells, row0 - beyond, row1 + beyond);
    }
    // Where both reach, kept in the right tool's cells, each such cell numbered in the order
    // of the grid: before[w] of them lie in the words before w.
    Cells& near = rightCells;
    CellBox region;
    const std::size_t rowWords = grid_.rowWords();
    std::vector<int> before(near.size());
    int count = 0;
    for (std::size_t row = static_cast<std::size_t>(row0); row <= static_cast<std::size_t>(row1);
         ++row) {
        int first = -1;
        int last = -1;
        for (std::size_t w = row * rowWords; w < (row + 1) * rowWords; ++w) {
            near[w] &= leftCells[w];
            before[w] = count;
            if (!near[w])
                continue;
            count += bitCount(near[w]);
            const int word = static_cast<int>(w - row * rowWords);
            if (first < 0)
                first = word * 64 + __builtin_ctzll(near[w]);
            last = word * 64 + 63 - __builtin_clzll(near[w]);
        }
        if (first >= 0) {
            region.add(first, static_cast<int>(row));
            region.add(last, static_cast<int>(row));
        }
    }
    if (region.empty())
        return found;
    const auto number = [&](int col, int row) {
        const std::size_t w = static_cast<std::size_t>(row) * rowWords + col / 64;
        return before[w] + bitCount(near[w] & ((std::uint64_t(1) << (col % 64)) - 1));
    };
    // The region in mm, grown by the band's half: the part of a bead that can reach into it.
    const double minX = grid_.x(region.minCol) - half;
    const double minY = grid_.y(region.minRow) - half;
    const double maxX = grid_.x(region.maxCol + 1) + half;
    const double maxY = grid_.y(region.maxRow + 1) + half;

    // The grid's column or row of a place, clamped to the region.
    const auto clamped = [](double cell, int first, int last) {
        return cell >= first ? (cell <= last ? static_cast<int>(cell) : last) : first;
    };
    const auto colOf = [&](double x) {
        return clamped(std::floor(x / CellGrid::kCell) - static_cast<double>(grid_.firstCol()),
                       region.minCol, region.maxCol);
    };
    const auto rowOf = [&](double y) {
        return clamped(std::floor(y / CellGrid::kCell) - static_cast<double>(grid_.firstRow()),
                       region.minRow, region.maxRow);
    };
    // Each near cell's sub-cells in each set's bands, by its number.
    std::vector<std::array<Mask, 2>> masks(static_cast<std::size_t>(count));
    // The set of fewer beads is drawn first; the other only where the first lies, since only
    // the sub-cells of both count.
    const bool rightFirst = right.size() <= left.size();
    struct Near {
        int col;
        int number;
    };
    std::vector<Near> nearInRow;
    DrawnBeads drawn;
    const auto draw = [&](int set, const std::vector<BeadSegment>& beads) {
        const bool second = set == 1;
        drawn.clear(beads.size());
        for (const BeadSegment& b : beads) {
            // The part of the bead over the region: long infill lines cross it in a few cells.
            const double dx = b.x1 - b.x0;
            const double dy = b.y1 - b.y0;
            double t0 = 0.0;
            double t1 = 1.0;
            clipToBox(b, minX, minY, maxX, maxY, &t0, &t1);
            if (!(t0 <= t1) || !drawn.add(b))
                continue;
            const double ax = b.x0 + t0 * dx, ay = b.y0 + t0 * dy;
            const double bx = b.x0 + t1 * dx, by = b.y0 + t1 * dy;
            const int row0 = rowOf(std::min(ay, by) - half);
            const int row1 = rowOf(std::max(ay, by) + half);
            const Band band(b, half);
            for (int row = row0; row <= row1; ++row) {
                // The part of the clipped line that the band over this row comes from.
                double from = 0.0;
                double to = 1.0;
                if (!rowStretch(grid_, row, half, ay, by, &from, &to))
                    continue;
                const double xa = ax + from * (bx - ax);
                const double xb = ax + to * (bx - ax);
                const int col0 = colOf(std::min(xa, xb) - half);
                const int col1 = colOf(std::max(xa, xb) + half);
                // The rows of sub-cells that some near cell here wants: all for the first set,
                // those the first set fills for the second, but those this set fills already.
                // Beads laid over each other, as in a crowded place or the layers just below,
                // are then soon passed over.
                Mask wanted = 0;
                nearInRow.clear();
                for (int col = col0; col <= col1; ++col) {
                    if (!grid_.test(near, col, row))
                        continue;
                    const int n = number(col, row);
                    const std::array<Mask, 2>& cell = masks[static_cast<std::size_t>(n)];
                    const Mask open = (second ? cell[0] : ~Mask(0)) & ~cell[set];
                    if (!open)
                        continue;
                    wanted |= open;
                    nearInRow.push_back({col, n});
                }
                const double oy = grid_.y(row);
                for (int j = 0; j < kSub && wanted; ++j) {
                    const double y = oy + (j + 0.5) * kSubSize;
                    if (!((wanted >> (j * kSub)) & 0xffu) || y < band.lowY || y > band.highY)
                        continue;
                    const Span span = bandAt(band, half, y);
                    if (span.empty())
                        continue;
                    for (const Near& cell : nearInRow)
                        masks[static_cast<std::size_t>(cell.number)][set] |=
                            spanBits(span, grid_.x(cell.col)) << (j * kSub);
                }
            }
        }
    };
    draw(0, rightFirst ? right : left);
    draw(1, rightFirst ? left : right);

    const int cols = grid_.cols();
    for (std::size_t w = static_cast<std::size_t>(row0) * rowWords, n = 0;
         w < static_cast<std::size_t>(row1 + 1) * rowWords; ++w) {
        for (std::uint64_t bits = near[w]; bits; bits &= bits - 1, ++n) {
            const Mask shared = masks[n][0] & masks[n][1];
            if (shared)
                found.emplace(static_cast<int>(w / rowWords) * cols +
                                  static_cast<int>(w % rowWords) * 64 + __builtin_ctzll(bits),
                              shared);
        }
    }
    return found;
}

void BeadOverlap::bandCells(const BeadSegment& b, std::vector<std::pair<int, Mask>>* out,
                            const CellBox* within) const {
    const double half = width_ / 2.0;
    double ax = b.x0, ay = b.y0, bx = b.x1, by = b.y1;
    if (within) {
        // Only the part of the bead whose band can reach the box is walked.
        const double dx = b.x1 - b.x0;
        const double dy = b.y1 - b.y0;
        const double minX = grid_.x(within->minCol) - half;
        const double minY = grid_.y(within->minRow) - half;
        const double maxX = grid_.x(within->maxCol + 1) + half;
        const double maxY = grid_.y(within->maxRow + 1) + half;
        double t0 = 0.0;
        double t1 = 1.0;
        clipToBox(b, minX, minY, maxX, maxY, &t0, &t1);
        if (!(t0 <= t1))
            return;
        ax = b.x0 + t0 * dx, ay = b.y0 + t0 * dy;
        bx = b.x0 + t1 * dx, by = b.y0 + t1 * dy;
    }
    const auto lattice = [](double v, long first) {
        return std::floor(v / CellGrid::kCell) - first;
    };
    const double top = lattice(std::min(ay, by) - half, grid_.firstRow());
    const double bottom = lattice(std::max(ay, by) + half, grid_.firstRow());
    const double rows = grid_.rows();
    const int row0 = static_cast<int>(std::min(std::max(top, 0.0), rows));
    const int row1 = static_cast<int>(std::max(std::min(bottom, rows - 1.0), -1.0));
    const Band band(b, half);
    Span spans[kSub];
    for (int row = row0; row <= row1; ++row) {
        double from = 0.0;
        double to = 1.0;
        if (!rowStretch(grid_, row, half, ay, by, &from, &to))
            continue;
        const double xa = ax + from * (bx - ax);
        const double xb = ax + to * (bx - ax);
        const double cols = grid_.cols();
        const int col0 = static_cast<int>(
            std::min(std::max(lattice(std::min(xa, xb) - half, grid_.firstCol()), 0.0), cols));
        const int col1 = static_cast<int>(std::max(
            std::min(lattice(std::max(xa, xb) + half, grid_.firstCol()), cols - 1.0), -1.0));
        if (col0 > col1)
            continue;
        const double oy = grid_.y(row);
        bool any = false;
        for (int j = 0; j < kSub; ++j) {
            const double y = oy + (j + 0.5) * kSubSize;
            spans[j] = y < band.lowY || y > band.highY ? Span{} : bandAt(band, half, y);
            any = any || !spans[j].empty();
        }
        if (!any)
            continue;
        for (int col = col0; col <= col1; ++col) {
            Mask mask = 0;
            for (int j = 0; j < kSub; ++j)
                if (!spans[j].empty())
                    mask |= spanBits(spans[j], grid_.x(col)) << (j * kSub);
            if (mask)
                out->emplace_back(row * grid_.cols() + col, mask);
        }
    }
}

BeadOverlap::CellAreas BeadOverlap::areas(Cells aCells, const std::vector<BeadSegment>& a,
                                          Cells bCells, const std::vector<BeadSegment>& b) const {
    CellAreas areas;
    for (const auto& [cell, mask] : both(std::move(aCells), a, std::move(bCells), b))
        areas.emplace_back(cell, __builtin_popcountll(mask) * kSubSize * kSubSize);
    return areas;
}

BeadOverlap::Shared BeadOverlap::find(Cells rightCells, const std::vector<BeadSegment>& right,
                                      Cells leftCells, const std::vector<BeadSegment>& left) const {
    Shared shared;
    const std::unordered_map<int, Mask> both =
        this->both(std::move(rightCells), right, std::move(leftCells), left);
    if (both.empty())
        return shared;
    const int cols = grid_.cols();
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
