// The groups of beads that touch: the same as trying every pair, whatever the beads' number,
// length and crowding.

#include "printcheck/BeadCells.h"
#include "printcheck/BeadGroups.h"
#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"
#include "printcheck/SharedArea.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Every pair tried: the groups in the order of their first bead, each bead's index.
std::vector<std::vector<std::size_t>> pairwise(const std::vector<BeadSegment>& beads,
                                               double width) {
    std::vector<std::size_t> parent(beads.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    for (std::size_t i = 0; i < beads.size(); ++i)
        for (std::size_t j = i + 1; j < beads.size(); ++j)
            if (beadDistance(beads[i], beads[j]) < kTouching * width)
                parent[root(i)] = root(j);
    std::vector<std::vector<std::size_t>> groups;
    std::vector<long> groupOf(beads.size(), -1);
    for (std::size_t i = 0; i < beads.size(); ++i) {
        long& g = groupOf[root(i)];
        if (g < 0) {
            g = static_cast<long>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(g)].push_back(i);
    }
    return groups;
}

// bandGroups' groups as indices: each bead found by its place in the groups, in order.
std::vector<std::vector<std::size_t>> grouped(const std::vector<BeadSegment>& beads, double width) {
    std::vector<std::vector<std::size_t>> groups;
    std::size_t placed = 0;
    std::vector<std::size_t> next(beads.size(), 0);
    for (const std::vector<BeadSegment>& group : bandGroups(beads, width)) {
        groups.emplace_back();
        for (const BeadSegment& b : group) {
            // The first bead of these ends not yet placed: identical beads are interchangeable.
            std::size_t i = 0;
            const auto same = [](float u, float v) {
                return u == v || (std::isnan(u) && std::isnan(v));
            };
            while (i < beads.size() &&
                   (next[i] || !same(beads[i].x0, b.x0) || !same(beads[i].y0, b.y0) ||
                    !same(beads[i].x1, b.x1) || !same(beads[i].y1, b.y1)))
                ++i;
            if (i == beads.size())
                return {{std::numeric_limits<std::size_t>::max()}}; // a bead not given
            next[i] = 1;
            groups.back().push_back(i);
            ++placed;
        }
    }
    if (placed != beads.size())
        return {{std::numeric_limits<std::size_t>::max() - 1}}; // a bead lost
    return groups;
}

class Random {
public:
    explicit Random(std::uint64_t seed) : seed_(seed) {}
    double operator()(double low, double high) {
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * static_cast<double>(seed_ >> 11) / 9007199254740992.0;
    }
    // On the programs' hundredths of a millimetre, as the check keeps the beads.
    float hundredths(double low, double high) {
        return static_cast<float>(std::round((*this)(low, high) * 100) / 100);
    }

private:
    std::uint64_t seed_;
};

// A chain of beads: each from the end of the last to a place up to step away, within box.
std::vector<BeadSegment> chain(Random& random, int n, double box, double step) {
    std::vector<BeadSegment> beads;
    float x = random.hundredths(0, box), y = random.hundredths(0, box);
    for (int i = 0; i < n; ++i) {
        const float nx = static_cast<float>(
            std::clamp(std::round((x + random(-step, step)) * 100) / 100, 0.0, box));
        const float ny = static_cast<float>(
            std::clamp(std::round((y + random(-step, step)) * 100) / 100, 0.0, box));
        beads.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
    }
    return beads;
}

// Loose beads: each at a random place within box, up to length long.
std::vector<BeadSegment> scattered(Random& random, int n, double box, double length) {
    std::vector<BeadSegment> beads;
    for (int i = 0; i < n; ++i) {
        const float x = random.hundredths(0, box), y = random.hundredths(0, box);
        beads.push_back(
            {x, y, x + random.hundredths(-length, length), y + random.hundredths(-length, length)});
    }
    return beads;
}

// Straight beads side by side, apart mm apart across, at the given angle.
std::vector<BeadSegment> parallel(int n, double apart, double length, double degrees) {
    const double a = degrees * 3.14159265358979323846 / 180;
    const double ux = std::cos(a), uy = std::sin(a);
    std::vector<BeadSegment> beads;
    for (int i = 0; i < n; ++i) {
        const double x = 0.13 - i * apart * uy, y = 0.37 + i * apart * ux;
        beads.push_back({float(x), float(y), float(x + length * ux), float(y + length * uy)});
    }
    return beads;
}

// Long beads crowded in a band across, each at from + random(0, across) at both ends, the ends
// a random step along apart; on the programs' hundredths of a millimetre.
std::vector<BeadSegment> band(Random& random, int n, double from, double across, double length) {
    std::vector<BeadSegment> beads;
    for (int i = 0; i < n; ++i) {
        const float x = random.hundredths(0, 1);
        beads.push_back({x, random.hundredths(from, from + across),
                         x + random.hundredths(length / 2, length),
                         random.hundredths(from, from + across)});
    }
    return beads;
}

// Beads laid over each other along two lines dy apart, each starting up to shift further on.
std::vector<BeadSegment> overLines(Random& random, int n, double dy, double length) {
    std::vector<BeadSegment> beads;
    for (int i = 0; i < n; ++i) {
        const float shift = random.hundredths(0, length / 2), y = i % 2 ? float(dy) : 0.0f;
        beads.push_back(i % 3 ? BeadSegment{shift, y, float(length) - shift, y}
                              : BeadSegment{float(length) - shift, y, shift, y});
    }
    return beads;
}

// A crowd of lines side by side that holds together through the squares it shares, and short
// beads loose round it, many of them about a touch from its edge or its ends.
std::vector<BeadSegment> crowdAndStrays(Random& random, int strays) {
    std::vector<BeadSegment> beads;
    for (int k = 0; k <= 30; ++k)
        beads.push_back({0, k * 0.01f, 20, k * 0.01f});
    for (int i = 0; i < strays; ++i) {
        const float x = random.hundredths(-1, 21), y = random.hundredths(-0.7, 1.0);
        beads.push_back(
            {x, y, x + random.hundredths(-0.3, 0.3), y + random.hundredths(-0.05, 0.05)});
    }
    return beads;
}

TEST(BeadGroups, AreThoseThatEveryPairGives) {
    Random random(65);
    const struct {
        const char* what;
        std::vector<BeadSegment> beads;
        double width;
    } cases[] = {
        {"a short path wandering over 20 mm", chain(random, 400, 20, 1.0), 0.4},
        {"a path crowded into half a millimetre", chain(random, 400, 0.5, 0.5), 0.4},
        {"loose short beads, sparse", scattered(random, 300, 30, 0.8), 0.4},
        {"loose short beads, dense", scattered(random, 600, 8, 0.8), 0.4},
        {"loose dots", scattered(random, 600, 10, 0.0), 0.4},
        {"loose beads on a wide bead", scattered(random, 400, 12, 1.0), 1.2},
        {"loose beads on a narrow bead", scattered(random, 400, 5, 0.3), 0.1},
        {"loose long beads: wide squares", scattered(random, 200, 100, 60), 0.4},
        {"long and short beads",
         [&random] {
             std::vector<BeadSegment> beads = scattered(random, 30, 100, 80);
             const std::vector<BeadSegment> shorts = scattered(random, 300, 100, 0.5);
             beads.insert(beads.end(), shorts.begin(), shorts.end());
             return beads;
         }(),
         0.4},
        // Beads just closer and just further than those that touch lie apart, at angles to
        // the squares.
        {"beads 0.49 mm apart", parallel(12, 0.49, 5, 0), 0.4},
        {"beads 0.5 mm apart", parallel(12, 0.5, 5, 0), 0.4},
        {"beads 0.51 mm apart", parallel(12, 0.51, 5, 0), 0.4},
        {"slanted beads 0.499 mm apart", parallel(12, 0.499, 5, 33), 0.4},
        {"slanted beads 0.501 mm apart", parallel(12, 0.501, 5, 33), 0.4},
        {"steep beads 0.499 mm apart", parallel(12, 0.499, 5, 89.9), 0.4},
        {"steep beads 0.501 mm apart", parallel(12, 0.501, 5, 89.9), 0.4},
        // Long beads crowded in bands, which share squares with many others.
        {"long beads over each other on lines 0.49 mm apart", overLines(random, 300, 0.49, 60),
         0.4},
        {"long beads over each other on lines 0.51 mm apart", overLines(random, 300, 0.51, 60),
         0.4},
        {"a crowd of long slanted beads", band(random, 300, 0, 0.3, 40), 0.4},
        {"two crowds of long slanted beads about a touch apart",
         [&random] {
             std::vector<BeadSegment> beads = band(random, 200, 0, 0.2, 30);
             const std::vector<BeadSegment> far = band(random, 200, 0.68, 0.2, 30);
             beads.insert(beads.end(), far.begin(), far.end());
             return beads;
         }(),
         0.4},
        // Only the squares near beads not yet joined through a square are looked at closely.
        {"a crowd and loose beads about a touch from it", crowdAndStrays(random, 400), 0.4},
        {"a crowd and a bead 0.499 mm above it, two squares up",
         {{0, 0, 20, 0}, {0, 0.1f, 20, 0.1f}, {7.3f, 0.599f, 7.9f, 0.599f}},
         0.4},
        {"a crowd and a bead 0.501 mm above it",
         {{0, 0, 20, 0}, {0, 0.1f, 20, 0.1f}, {7.3f, 0.601f, 7.9f, 0.601f}},
         0.4},
        {"a bead 0.49 mm beyond a slanted crowd's end",
         {{0, 0, 20, 1}, {0, 0.1f, 20, 1.1f}, {20.49f, 1.12f, 21, 3}},
         0.4},
        {"a bead 0.51 mm beyond a slanted crowd's end",
         {{0, 0, 20, 1}, {0, 0.1f, 20, 1.1f}, {20.51f, 1.13f, 21, 3}},
         0.4},
        {"a path of beads narrower than the least square", chain(random, 300, 1, 0.05), 1e-4},
        {"loose beads narrower than the least square", scattered(random, 300, 0.01, 0.001), 1e-4},
        {"of two beads a hair apart, the second 0.4995 mm from a third",
         {{0, 0.0004f, 5, 0.0004f}, {0, 0.0044f, 5, 0.0044f}, {0, 0.5039f, 5, 0.5039f}},
         0.4},
        // The closest places of two beads lie between their ends.
        {"two beads crossing", {{0, 0, 4, 4}, {0, 4, 4, 0}}, 0.4},
        {"two beads passing 0.45 mm apart", {{0, 0, 4, 4}, {2.3f, 1.4f, 5, -1.3f}}, 0.4},
        {"the same bead twice and a dot",
         {{1, 1, 2, 2}, {5, 5, 5, 5}, {2, 2, 1, 1}, {1, 1, 2, 2}},
         0.4},
        {"no beads", {}, 0.4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grouped(c.beads, c.width), pairwise(c.beads, c.width)) << c.what;
}

// Beads joined where they overlap on one line fill the sub-cells that the beads fill, and no
// others: beads that meet end to end join, beads a gap apart or off the line do not.
TEST(BeadGroups, BeadsJoinedInLineFillWhatTheyFill) {
    const CellGrid grid(230, 150, 10);
    const BeadOverlap overlap(grid, 0.4);
    const auto filled = [&](const std::vector<BeadSegment>& beads) {
        std::vector<std::pair<int, BeadOverlap::Mask>> cells;
        for (const BeadSegment& b : beads)
            overlap.bandCells(b, &cells);
        std::map<int, BeadOverlap::Mask> merged;
        for (const auto& [cell, mask] : cells)
            merged[cell] |= mask;
        return merged;
    };
    Random random(72);
    const struct {
        const char* what;
        std::vector<BeadSegment> beads;
        std::size_t joined; // beads left
    } cases[] = {
        {"long beads over each other on two lines", overLines(random, 300, 0.49, 60), 2},
        {"slanted beads end to end, both ways",
         {{1, 1, 2, 1.5f}, {3, 2, 2, 1.5f}, {3, 2, 5, 3}},
         1},
        {"beads on a line a gap apart", {{1, 1, 2, 1}, {2.01f, 1, 3, 1}}, 2},
        {"beads on a line and a dot on it", {{1, 1, 2, 1}, {1.5f, 1, 1.5f, 1}}, 2},
        {"beads over each other a hair off the hundredths",
         {{1, 1.004f, 3, 1.004f}, {2, 1.004f, 4, 1.004f}},
         2},
        {"a crowd of long slanted beads, two on one line", band(random, 200, 0, 0.3, 40), 199},
    };
    for (const auto& c : cases) {
        const std::vector<BeadSegment> joined = joinedInLine(c.beads);
        EXPECT_EQ(joined.size(), c.joined) << c.what;
        EXPECT_EQ(filled(joined), filled(c.beads)) << c.what;
    }
}

// A piece's band area is what its bands fill in its cells and the cells beside them, each
// place once, as a grid of the piece's own draws it, whatever its beads' number and length.
TEST(BeadGroups, APiecesBandAreaIsWhatItsBandsFill) {
    const CellGrid grid(230, 150, 10);
    Random random(17);
    const struct {
        const char* what;
        std::vector<BeadSegment> beads;
        double width;
        double cellsOf; // the share of the beads, from the first, whose cells are the piece's
    } cases[] = {
        {"a wandering path", chain(random, 300, 20, 1.0), 0.4, 1},
        {"long beads over each other", overLines(random, 200, 0.49, 60), 0.45, 1},
        {"a crowd of long slanted beads", band(random, 100, 0, 0.3, 40), 0.4, 1},
        {"beads that leave the piece's cells", scattered(random, 200, 10, 3), 0.4, 0.5},
        {"wide beads that reach two cells", scattered(random, 100, 10, 3), 1.2, 1},
    };
    for (const auto& c : cases) {
        const BeadOverlap overlap(grid, c.width);
        walk::Piece piece;
        piece.beads = c.beads;
        const std::vector<BeadSegment> own(
            c.beads.begin(), c.beads.begin() + static_cast<long>(c.cellsOf * c.beads.size()));
        piece.island = walk::beadCells(grid, own, walk::Trace::Touched);
        Cells mine = grid.blank();
        for (int cell : piece.island.cells)
            grid.setAt(mine, cell);
        double expected = 0.0;
        for (const auto& [cell, area] : overlap.areas(mine, c.beads, mine, c.beads))
            expected += area;
        EXPECT_NEAR(walk::SharedArea(grid, overlap).bandArea(piece), expected, 1e-9) << c.what;
    }
}

// A bead with an end that is not a number, or off any plate, touches no other; a width of
// nothing leaves every bead alone.
TEST(BeadGroups, BeadsThatCannotBePlacedStandAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<BeadSegment> beads{
        {0, 0, 1, 0}, {0, 0.1f, nan, 0}, {0.5f, 0, 0.5f, inf}, {1e30f, 0, 0, 0}, {1, 0, 2, 0}};
    const std::vector<std::vector<std::size_t>> apart{{0, 4}, {1}, {2}, {3}};
    EXPECT_EQ(grouped(beads, 0.4), apart);
    const std::vector<std::vector<std::size_t>> alone{{0}, {1}, {2}, {3}, {4}};
    EXPECT_EQ(grouped(beads, 0.0), alone);
    EXPECT_EQ(grouped(beads, std::numeric_limits<double>::quiet_NaN()), alone);
}

} // namespace
