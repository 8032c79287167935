#include "printcheck/BeadGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace {

// Ends further than this from the plate's centre, mm, or not finite, keep a bead apart from
// every other: no plate reaches there, and the squares below could not number them.
constexpr double kFar = 1e5;
// The least side of a square, mm: the squares' numbers stay within 32 bits.
constexpr double kLeastSide = 4 * kFar / 2147483648.0;
// Squares a bead passes through, on average, at most: long beads get wider squares.
constexpr double kSquaresPerBead = 64;

// The distance from (px, py) to the bead's centre line.
double distance(const BeadSegment& b, double px, double py) {
    const double dx = double(b.x1) - b.x0;
    const double dy = double(b.y1) - b.y0;
    const double span = dx * dx + dy * dy;
    const double t =
        span > 0.0 ? std::clamp(((px - b.x0) * dx + (py - b.y0) * dy) / span, 0.0, 1.0) : 0.0;
    return std::hypot(b.x0 + t * dx - px, b.y0 + t * dy - py);
}

bool onThePlate(const BeadSegment& b) {
    return std::fabs(b.x0) < kFar && std::fabs(b.y0) < kFar && std::fabs(b.x1) < kFar &&
           std::fabs(b.y1) < kFar;
}

// Groups of beads that touch, joined as they are found.
class Groups {
public:
    explicit Groups(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t root(std::size_t i) {
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(std::size_t i, std::size_t j) { parent_[root(i)] = root(j); }

private:
    std::vector<std::size_t> parent_;
};

// A box, mm.
struct Box {
    double minX, minY, maxX, maxY;
    void add(const Box& o) {
        minX = std::min(minX, o.minX);
        minY = std::min(minY, o.minY);
        maxX = std::max(maxX, o.maxX);
        maxY = std::max(maxY, o.maxY);
    }
    // The distance between the two boxes, squared.
    double apart2(const Box& o) const {
        const double dx = std::max({0.0, o.minX - maxX, minX - o.maxX});
        const double dy = std::max({0.0, o.minY - maxY, minY - o.maxY});
        return dx * dx + dy * dy;
    }
};

// A bead in a square it passes through, with the box of its part there.
struct Entry {
    std::uint64_t square; // row, then column, each offset to lie above 0
    std::uint32_t bead;
    Box part;
};

// The beads in squares of the given side: every square that a bead's centre line passes
// through, or passes within margin of, holds it.
class Squares {
public:
    Squares(double side, double margin) : side_(side), margin_(margin) {}

    static std::uint64_t key(std::int64_t row, std::int64_t col) {
        return (static_cast<std::uint64_t>(row + kOffset) << 32) |
               static_cast<std::uint64_t>(col + kOffset);
    }
    static std::int64_t rowOf(std::uint64_t key) {
        return static_cast<std::int64_t>(key >> 32) - kOffset;
    }
    static std::int64_t colOf(std::uint64_t key) {
        return static_cast<std::int64_t>(key & 0xffffffffu) - kOffset;
    }

    // Adds an entry for each square the bead passes through.
    void add(const BeadSegment& b, std::uint32_t bead, std::vector<Entry>* entries) const {
        const double x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1;
        const double lowX = std::min(x0, x1) - margin_, highX = std::max(x0, x1) + margin_;
        const double lowY = std::min(y0, y1) - margin_, highY = std::max(y0, y1) + margin_;
        const std::int64_t row0 = index(lowY), row1 = index(highY);
        for (std::int64_t row = row0; row <= row1; ++row) {
            // The part of the bead within this row, its X taken along the line and kept on the
            // bead: a steep or flat line's rounding stays within the margin.
            const double ya = std::max(lowY, row * side_);
            const double yb = std::min(highY, (row + 1) * side_);
            double xa = lowX, xb = highX;
            if (row0 != row1 && y1 != y0) {
                const double ta = std::clamp((ya - y0) / (y1 - y0), 0.0, 1.0);
                const double tb = std::clamp((yb - y0) / (y1 - y0), 0.0, 1.0);
                const double pa = x0 + ta * (x1 - x0), pb = x0 + tb * (x1 - x0);
                xa = std::clamp(std::min(pa, pb) - margin_, lowX, highX);
                xb = std::clamp(std::max(pa, pb) + margin_, lowX, highX);
            }
            const std::int64_t col0 = index(xa), col1 = index(xb);
            for (std::int64_t col = col0; col <= col1; ++col) {
                const Box part{std::max(xa, col * side_), ya, std::min(xb, (col + 1) * side_), yb};
                entries->push_back({key(row, col), bead, part});
            }
        }
    }

private:
    static constexpr std::int64_t kOffset = std::int64_t(1) << 30;
    std::int64_t index(double v) const { return static_cast<std::int64_t>(std::floor(v / side_)); }

    double side_;
    double margin_;
};

} // namespace

double beadLength(const BeadSegment& b) {
    return std::hypot(double(b.x1) - b.x0, double(b.y1) - b.y0);
}

double beadDistance(const BeadSegment& a, const BeadSegment& b) {
    const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double d1 = side(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
    const double d2 = side(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    const double d3 = side(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
    const double d4 = side(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    return std::min({distance(a, b.x0, b.y0), distance(a, b.x1, b.y1), distance(b, a.x0, a.y0),
                     distance(b, a.x1, a.y1)});
}

std::vector<std::vector<BeadSegment>> bandGroups(const std::vector<BeadSegment>& beads,
                                                 double width) {
    const double touching = kTouching * width;
    Groups groups(beads.size());
    // The same bead laid again touches itself; only one of each is looked at below.
    std::vector<std::uint32_t> distinct;
    for (std::uint32_t i = 0; i < beads.size(); ++i)
        if (onThePlate(beads[i]))
            distinct.push_back(i);
    const auto ends = [&beads](std::uint32_t i) {
        const BeadSegment& b = beads[i];
        const auto a = std::make_pair(b.x0, b.y0), z = std::make_pair(b.x1, b.y1);
        return std::make_pair(std::min(a, z), std::max(a, z));
    };
    std::sort(distinct.begin(), distinct.end(),
              [&](std::uint32_t i, std::uint32_t j) { return ends(i) < ends(j); });
    if (touching > 0.0) {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < distinct.size(); ++k) {
            if (kept > 0 && ends(distinct[k]) == ends(distinct[kept - 1]))
                groups.join(distinct[k], distinct[kept - 1]);
            else
                distinct[kept++] = distinct[k];
        }
        distinct.resize(kept);
    } else {
        distinct.clear(); // nothing lies closer than nothing
    }

    // Squares half as wide as beads that touch lie apart: two beads through one square come
    // closer than its diagonal, 0.71 of that, so they touch; two beads that touch come closest
    // at places at most two squares apart each way. Long beads get wider squares, in which
    // beads are tried pair by pair.
    double length = 0.0;
    for (std::uint32_t i : distinct)
        length += std::fabs(double(beads[i].x1) - beads[i].x0) +
                  std::fabs(double(beads[i].y1) - beads[i].y0);
    const double side =
        std::max({touching / 2, kLeastSide,
                  length / (kSquaresPerBead * std::max<double>(1, distinct.size()))});
    // Far more than the rounding of a place on the plate.
    const double margin = 1e-9 + 1e-6 * side;
    const bool throughOneTouch = side * std::sqrt(2.0) + 2 * margin < touching * (1 - 1e-9);
    const std::int64_t reach = static_cast<std::int64_t>(std::ceil(touching / side));
    std::vector<Entry> entries;
    const Squares squares(side, margin);
    for (std::uint32_t i : distinct)
        squares.add(beads[i], i, &entries);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.square != b.square ? a.square < b.square : a.bead < b.bead;
    });

    // Each square: its entries, from begin to end, and the box of their parts.
    struct Square {
        std::uint64_t key;
        std::size_t begin, end;
        Box box;
    };
    std::vector<Square> filled;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (filled.empty() || filled.back().key != entries[k].square)
            filled.push_back({entries[k].square, k, k, entries[k].part});
        Square& s = filled.back();
        s.end = k + 1;
        s.box.add(entries[k].part);
        if (throughOneTouch)
            groups.join(entries[k].bead, entries[s.begin].bead);
    }
    const auto touch = [&](std::size_t i, std::size_t j) {
        return groups.root(i) != groups.root(j) && beadDistance(beads[i], beads[j]) < touching;
    };
    // Rounding far below the margin, for the boxes' lower bound of the distance.
    const double near2 = (touching + margin) * (touching + margin);
    std::vector<std::size_t> fromA, fromB;
    const auto near = [&](const Square& s, const Box& other, std::vector<std::size_t>* found) {
        found->clear();
        for (std::size_t k = s.begin; k < s.end; ++k)
            if (entries[k].part.apart2(other) < near2)
                found->push_back(entries[k].bead);
    };
    // Joins the beads of two squares that touch; through one touch, the first pair joins them
    // all.
    const auto joinAcross = [&](const Square& a, const Square& b) {
        near(a, b.box, &fromA);
        near(b, a.box, &fromB);
        for (std::size_t i : fromA) {
            for (std::size_t j : fromB) {
                if (!touch(i, j))
                    continue;
                groups.join(i, j);
                if (throughOneTouch)
                    return;
            }
        }
    };
    for (const Square& a : filled) {
        if (!throughOneTouch) {
            for (std::size_t k = a.begin; k < a.end; ++k)
                for (std::size_t m = k + 1; m < a.end; ++m)
                    if (touch(entries[k].bead, entries[m].bead))
                        groups.join(entries[k].bead, entries[m].bead);
        }
        const std::int64_t row = Squares::rowOf(a.key), col = Squares::colOf(a.key);
        // Each pair of squares once: those after this one in the order of the keys.
        for (std::int64_t dr = 0; dr <= reach; ++dr) {
            const std::uint64_t from = Squares::key(row + dr, dr == 0 ? col + 1 : col - reach);
            const std::uint64_t to = Squares::key(row + dr, col + reach);
            auto b = std::lower_bound(filled.begin(), filled.end(), from,
                                      [](const Square& s, std::uint64_t k) { return s.key < k; });
            for (; b != filled.end() && b->key <= to; ++b) {
                const bool joined = throughOneTouch && groups.root(entries[a.begin].bead) ==
                                                           groups.root(entries[b->begin].bead);
                if (!joined && a.box.apart2(b->box) < near2)
                    joinAcross(a, *b);
            }
        }
    }

    std::unordered_map<std::size_t, std::size_t> group;
    std::vector<std::vector<BeadSegment>> found;
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const auto [at, added] = group.emplace(groups.root(i), found.size());
        if (added)
            found.emplace_back();
        found[at->second].push_back(beads[i]);
    }
    return found;
}
