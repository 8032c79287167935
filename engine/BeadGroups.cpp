/*
 * Splits beads into groups connected by touch, directly or through other beads. bandGroups enters
 * each bead in a grid of squares, measures pairs from the same or adjacent squares with
 * beadDistance, and joins those under the limit in a union-find forest; a last pass collects the
 * beads by root. Distances run between centre lines, so the width enters only through the limit.
 */
#include "engine/BeadGroups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

// The distance from (px, py) to the bead's centre line.
double distance(const BeadSegment& b, double px, double py) {
    const double dx = double(b.x1) - b.x0;
    const double dy = double(b.y1) - b.y0;
    const double span = dx * dx + dy * dy;
    // t is the projection's place along the bead, clamped to its ends: from (0,0) to (10,0), the
    // point (13,4) gives 1.3, clamped to 1, and distance 5. A bead without length uses its start,
    // which avoids a division by zero.
    const double t =
        span > 0.0 ? std::clamp(((px - b.x0) * dx + (py - b.y0) * dy) / span, 0.0, 1.0) : 0.0;
    return std::hypot(b.x0 + t * dx - px, b.y0 + t * dy - py);
}

} // namespace

double beadLength(const BeadSegment& b) {
    return std::hypot(double(b.x1) - b.x0, double(b.y1) - b.y0);
}

double beadDistance(const BeadSegment& a, const BeadSegment& b) {
    // The sign tells on which side of the line from a to b the point c lies; 0 means on it.
    const auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    const double d1 = side(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
    const double d2 = side(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
    const double d3 = side(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
    const double d4 = side(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
    // Each bead's ends lie strictly on opposite sides of the other, so the lines cross. Otherwise
    // the shortest distance starts at one of the four ends, which also covers beads that meet at
    // an end or overlap in line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    return std::min({distance(a, b.x0, b.y0), distance(a, b.x1, b.y1), distance(b, a.x0, a.y0),
                     distance(b, a.x1, a.y1)});
}

std::vector<std::vector<BeadSegment>> bandGroups(const std::vector<BeadSegment>& beads,
                                                 double width) {
    // Must be above 0, as coordinates and lengths are divided by it below.
    const double touching = kTouching * width;
    std::vector<std::size_t> parent(beads.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    // Each bead under the squares along it, as wide as beads that touch lie apart: those lie in
    // one square or in neighbouring ones.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> squares;
    const auto key = [](std::int32_t x, std::int32_t y) {
        // The casts through uint32_t keep a negative y from spreading its sign bits over x.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
               static_cast<std::uint32_t>(y);
    };
    const auto square = [&key, touching](double x, double y) {
        // floor rather than a plain cast, which would put -0.5 and 0.5 in the same square.
        return key(static_cast<std::int32_t>(std::floor(x / touching)),
                   static_cast<std::int32_t>(std::floor(y / touching)));
    };
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const BeadSegment& b = beads[i];
        // Samples lie less than half a square apart: length 3 with touching 1 gives 7 steps of
        // about 0.43. The added 1 also keeps steps above 0 for a bead without length.
        const int steps = static_cast<int>(std::ceil(beadLength(b) / (touching / 2))) + 1;
        for (int k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            std::vector<std::size_t>& in =
                squares[square(b.x0 + t * (b.x1 - b.x0), b.y0 + t * (b.y1 - b.y0))];
            // Beads arrive in index order, so checking the last entry is enough to avoid
            // duplicates.
            if (in.empty() || in.back() != i)
                in.push_back(i);
        }
    }
    for (const auto& [at, in] : squares) {
        const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(at >> 32));
        const auto y = static_cast<std::int32_t>(static_cast<std::uint32_t>(at));
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                // find adds nothing; operator[] could rehash the map while the outer loop walks
                // it.
                const auto other = squares.find(key(x + dx, y + dy));
                if (other == squares.end())
                    continue;
                for (std::size_t i : in)
                    for (std::size_t j : other->second)
                        if (root(i) != root(j) && beadDistance(beads[i], beads[j]) < touching)
                            parent[root(i)] = root(j);
            }
        }
    }
    std::unordered_map<std::size_t, std::size_t> group;
    std::vector<std::vector<BeadSegment>> groups;
    for (std::size_t i = 0; i < beads.size(); ++i) {
        // emplace keeps an existing entry, so groups are numbered by their first bead: if beads 0
        // and 2 touch and 1 lies apart, the result is {0, 2}, {1}.
        const auto [at, added] = group.emplace(root(i), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(beads[i]);
    }
    return groups;
}
