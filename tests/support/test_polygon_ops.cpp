/*
 * Checks integer polygon operations, path clean-up, an SVG dump and a test for simple outlines on
 * small shapes whose results can be worked out by hand. Each test builds its own input, mostly
 * from square and reversed, and shares no state with the others. Result areas are compared by
 * absolute value, so those checks do not depend on the winding of the paths that come back. Where
 * whole paths are compared, the start point and the order of the points count too.
 */
#include "SupportTestUtil.h"
#include "support/IntPolygon.h"
#include "support/PathSimplify.h"
#include "support/PolygonOps.h"
#include "support/SimpleOutline.h"
#include "support/SvgDebug.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// The corners run counter-clockwise with y pointing up, starting at (x0, y0). Comparisons with
// simplified paths rely on this start and order.
Path square(int64_t x0, int64_t y0, int64_t side) {
    return {IntPoint(x0, y0), IntPoint(x0 + side, y0), IntPoint(x0 + side, y0 + side),
            IntPoint(x0, y0 + side)};
}

// Works on a copy, so the argument keeps its winding. Turning a square round makes it usable as a
// hole.
Path reversed(Path p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(PolygonOps, OffsetShrinksGrowsAndRemovesNarrowStrips) {
    Paths shrunk;
    // Each side moves in by 160, so the width becomes 10000 - 2 * 160 = 9680.
    offsetPaths({square(0, 0, 10000)}, -160, shrunk);
    ASSERT_EQ(shrunk.size(), 1u);
    const IntBox box = pathBounds(shrunk[0]);
    EXPECT_EQ(box.maxX - box.minX, 9680);
    EXPECT_EQ(box.maxY - box.minY, 9680);

    Paths back;
    // Growing back must restore sharp corners: rounded or cut ones would leave the area below
    // 10000 * 10000 = 1e8.
    offsetPathsTwice({square(0, 0, 10000)}, -160, 160, back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(back)), 1e8);

    // The strip is 300 high, but moving both long sides in by 160 takes 320. Nothing survives the
    // first step, so the second has nothing to grow.
    const Path strip{IntPoint(0, 0), IntPoint(10000, 0), IntPoint(10000, 300), IntPoint(0, 300)};
    Paths gone{strip};
    offsetPathsTwice(gone, -160, 160, gone);
    EXPECT_TRUE(gone.empty());
}

TEST(PolygonOps, BooleansUseTheirFillRules) {
    const Path a = square(0, 0, 1000);
    const Path b = square(500, 0, 1000);
    Paths out;
    intersectPaths({a}, {b}, out);
    // The squares span x from 0 to 1000 and from 500 to 1500, so they share a strip 500 wide.
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(out)), 500.0 * 1000);
    unionPaths({a}, {b}, out);
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(out)), 1500.0 * 1000);
    differencePaths({a}, {b}, out);
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(out)), 500.0 * 1000);
    // Even-odd: the overlap of two subject squares counts twice and drops out.
    differencePaths({a, b}, {}, out);
    // What stays is x from 0 to 500 and from 1000 to 1500, two strips of 500 * 1000. A non-zero
    // fill would give 1500 * 1000 instead.
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(out)), 1000.0 * 1000);
    // Non-zero: a second copy of a square does not cancel the first.
    unionPaths({a, a}, {}, out);
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(out)), 1000.0 * 1000);
    // out may be an input.
    Paths inPlace{a};
    unionPaths(inPlace, {b}, inPlace);
    EXPECT_DOUBLE_EQ(std::fabs(supporttest::pathsArea(inPlace)), 1500.0 * 1000);
}

TEST(PolygonOps, IslandInAHoleComesBeforeItsSurroundingPolygon) {
    // The middle square is reversed so that its winding cancels the outer one: the count goes 1,
    // 0, 1 from the outside in, leaving a ring with an island.
    const Paths nested{square(0, 0, 10000), reversed(square(2000, 2000, 6000)),
                       square(4000, 4000, 2000)};
    std::vector<HoledPolygon> out;
    unionToHoledPolygons(nested, out);
    ASSERT_EQ(out.size(), 2u);
    // Within an entry the outline comes first and its holes follow. The island has one path, the
    // surrounding polygon has two.
    ASSERT_EQ(out[0].size(), 1u);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(out[0][0])), 2000.0 * 2000);
    ASSERT_EQ(out[1].size(), 2u);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(out[1][0])), 1e8);
    EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(out[1][1])), 6000.0 * 6000);
}

TEST(PolygonOps, PointTestsOnOutlinesAndHoles) {
    const HoledPolygon ring{square(0, 0, 10000), reversed(square(2000, 2000, 6000))};
    struct Case {
        IntPoint p;
        bool inside;
    };
    const Case cases[] = {
        {IntPoint(1000, 1000), true},   // in the ring
        {IntPoint(5000, 5000), false},  // in the hole
        {IntPoint(0, 5000), true},      // on the outer outline
        {IntPoint(2000, 5000), false},  // on the hole's outline
        {IntPoint(-1, 5000), false},    // outside
        {IntPoint(10000, 10000), true}, // outer corner
    };
    for (const Case& c : cases) {
        // Both functions must agree, also on the edges: a point on the outer outline counts as
        // inside, one on the hole's outline as outside.
        EXPECT_EQ(pointInHoledPolygon(ring, c.p), c.inside) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(pointInUnion(ring, c.p), c.inside) << c.p.X << "," << c.p.Y;
    }
    EXPECT_TRUE(pointInPath(square(0, 0, 10), IntPoint(10, 5)));
    EXPECT_FALSE(pointInPath(square(0, 0, 10), IntPoint(11, 5)));
    EXPECT_FALSE(pointInHoledPolygon({}, IntPoint(0, 0)));
}

TEST(PolygonOps, BoxesAndMeasures) {
    // With no points the box is inverted, its minimum above its maximum, which is how an empty box
    // differs from that of a single point.
    const IntBox empty = pathBounds({});
    EXPECT_EQ(empty.minX, INT64_MAX);
    EXPECT_EQ(empty.minY, INT64_MAX);
    EXPECT_EQ(empty.maxX, INT64_MIN);
    EXPECT_EQ(empty.maxY, INT64_MIN);
    EXPECT_TRUE(empty.isEmpty());

    // The second square covers x from -5 to -4 and y from 20 to 21, so it sets minX and maxY while
    // the first sets the other two.
    IntBox box = pathsBounds({square(0, 0, 10), square(-5, 20, 1)});
    EXPECT_EQ(box.minX, -5);
    EXPECT_EQ(box.minY, 0);
    EXPECT_EQ(box.maxX, 10);
    EXPECT_EQ(box.maxY, 21);
    EXPECT_TRUE(box.contains(IntPoint(10, 21)));
    EXPECT_FALSE(box.contains(IntPoint(11, 0)));
    box.merge(pathBounds(square(100, 100, 1)));
    EXPECT_EQ(box.maxX, 101);
    // Boxes include their borders: after the merge the box ends at (101, 101), and sharing just
    // that corner is an overlap. Starting at x = 102 is not.
    EXPECT_TRUE(boxesOverlap(box, pathBounds(square(101, 101, 5))));
    EXPECT_FALSE(boxesOverlap(box, pathBounds(square(102, 0, 5))));

    const Path unit = square(0, 0, 1000);
    EXPECT_FLOAT_EQ(pathLength(unit, false), 3000.0f);
    EXPECT_FLOAT_EQ(pathLength(unit, true), 4000.0f);
    EXPECT_FLOAT_EQ(pathLength({}, true), 0.0f);
    EXPECT_FLOAT_EQ(pathLengthBetween(unit, 0, 2), 2000.0f);
    // Equal indices mean once round the whole path, not a length of zero. From 3 to 1 the walk
    // wraps past the end, over corner 0, and covers two sides.
    EXPECT_FLOAT_EQ(pathLengthBetween(unit, 1, 1), 4000.0f);
    EXPECT_FLOAT_EQ(pathLengthBetween(unit, 3, 1), 2000.0f);
    EXPECT_DOUBLE_EQ(pointDistance(IntPoint(0, 0), IntPoint(3, 4)), 5.0);
    EXPECT_EQ(pointDistanceSquared(IntPoint(0, 0), IntPoint(3, 4)), 25);
    // The sign is positive when the third point lies left of the line from the first to the
    // second.
    EXPECT_GT(crossProduct(IntPoint(0, 0), IntPoint(10, 0), IntPoint(5, 5)), 0.0);
    EXPECT_LT(crossProduct(IntPoint(0, 0), IntPoint(10, 0), IntPoint(5, -5)), 0.0);
}

TEST(PolygonOps, PointArithmeticTruncatesTowardZero) {
    const IntPoint p(7, -7);
    // 3.5 becomes 3 and -3.5 becomes -3. Rounding down would give -4 for y.
    EXPECT_EQ(p / 2.0, IntPoint(3, -3));
    EXPECT_EQ(p * 0.5, IntPoint(3, -3));
    EXPECT_EQ(-p, IntPoint(-7, 7));
    EXPECT_EQ(p + IntPoint(1, 2), IntPoint(8, -5));
    EXPECT_EQ(p - IntPoint(1, 2), IntPoint(6, -9));
    IntPoint q = p;
    // q goes from (7, -7) to (8, -6), then (6, -8), then (12, -16).
    q += IntPoint(1, 1);
    q -= IntPoint(2, 2);
    q *= 2.0;
    EXPECT_EQ(q, IntPoint(12, -16));
    q /= 4.0;
    EXPECT_EQ(q, IntPoint(3, -4));
    // Points are ordered by X first and by Y where X is equal. Equal points are not less than each
    // other, as sorting requires.
    EXPECT_TRUE(IntPoint(1, 5) < IntPoint(2, 0));
    EXPECT_TRUE(IntPoint(1, 0) < IntPoint(1, 5));
    EXPECT_FALSE(IntPoint(1, 5) < IntPoint(1, 5));
}

TEST(PathSimplify, DropsFlatAndTinyDetail) {
    // A point in the middle of a side adds no area.
    Path withMid{IntPoint(0, 0), IntPoint(1000, 0), IntPoint(1000, 1000), IntPoint(0, 1000),
                 IntPoint(0, 500)};
    simplifyPath(withMid, 50, 10);
    EXPECT_EQ(withMid, square(0, 0, 1000));

    // A point closer than d to the one before it goes.
    Path close{IntPoint(0, 0), IntPoint(1000, 0), IntPoint(1005, 3), IntPoint(1000, 1000),
               IntPoint(0, 1000)};
    // (1005, 3) is about 5.8 from (1000, 0), yet its triangle with its neighbours has an area of
    // 2500, so it goes for being close, not for being flat.
    simplifyPath(close, 50, 10);
    EXPECT_EQ(close.size(), 4u);

    // No side is longer than 5, so too few points would remain for an outline and the path is
    // emptied. The single point further down, in contrast, is kept.
    Path tiny{IntPoint(0, 0), IntPoint(5, 0), IntPoint(2, 4)};
    simplifyPath(tiny, 50, 10);
    EXPECT_TRUE(tiny.empty());

    Path untouched = square(0, 0, 1000);
    simplifyPath(untouched, 50, 10);
    EXPECT_EQ(untouched, square(0, 0, 1000));

    Path single{IntPoint(3, 3)};
    simplifyPath(single, 50, 10);
    EXPECT_EQ(single.size(), 1u);
}

TEST(PathSimplify, FiltersKeepTheOrderOfWhatStays) {
    Paths paths{square(0, 0, 1000),
                {IntPoint(0, 0), IntPoint(1, 1)},
                square(5000, 0, 100),
                {IntPoint(0, 0), IntPoint(4, 0), IntPoint(0, 3)}};
    Paths shortRemoved = paths;
    // The limit itself is kept: the triangle with exactly three points stays, and the two-point
    // path goes.
    removeShortPaths(shortRemoved, 3);
    ASSERT_EQ(shortRemoved.size(), 3u);
    EXPECT_EQ(shortRemoved[1], square(5000, 0, 100));

    Paths smallRemoved = paths;
    // The second square has exactly the limit's area and stays. The triangle, with an area of 6,
    // goes.
    removeSmallPaths(smallRemoved, 100 * 100);
    ASSERT_EQ(smallRemoved.size(), 2u);
    EXPECT_EQ(smallRemoved[0], square(0, 0, 1000));
    EXPECT_EQ(smallRemoved[1], square(5000, 0, 100));

    // Paths that are too small leave the list altogether instead of staying behind as empty
    // entries.
    simplifyPaths(paths, 50, 10);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], square(0, 0, 1000));
}

TEST(SvgDebug, WritesOneLinePerSegmentAndThrowsWhenItCannotOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name is a printf-style pattern filled from the trailing argument, here 7. The byte array
    // is kept in a variable because constData points into it.
    const QByteArray pattern = QDir(dir.path()).filePath("paths-%d.svg").toLocal8Bit();
    writeSvgDebug({square(0, 0, 10)}, true, 0.01f, pattern.constData(), 7);
    QFile file(QDir(dir.path()).filePath("paths-7.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.startsWith("<?xml"));
    // Four points give four lines because the closing side is drawn too. The width below is 10
    // units / 0.01 = 1000 pixels.
    EXPECT_EQ(svg.count("<line "), 4);
    EXPECT_TRUE(svg.contains("width=\"1000px\""));
    EXPECT_TRUE(svg.trimmed().endsWith("</svg>"));
    EXPECT_THROW(writeSvgDebug({}, false, 1.0f, "/nonexistent-dir/x.svg"), std::runtime_error);
}

TEST(SimpleOutline, RecognisesWhatTheVoronoiBuilderCannotTake) {
    struct Case {
        const char* name;
        HoledPolygon polygon;
        bool simple;
    };
    // The bow tie's diagonals cross at (50, 50), the touching hole has a corner on the side x = 0,
    // and the spike runs back from x = 100 to 50 along its first side. Touching or overlapping is
    // thus enough to fail, without a real crossing.
    const Case cases[] = {
        {"square", {square(0, 0, 100)}, true},
        {"square with hole", {square(0, 0, 100), reversed(square(20, 20, 10))}, true},
        {"bow tie",
         {{IntPoint(0, 0), IntPoint(100, 100), IntPoint(100, 0), IntPoint(0, 100)}},
         false},
        {"repeated point",
         {{IntPoint(0, 0), IntPoint(100, 0), IntPoint(100, 0), IntPoint(0, 100)}},
         false},
        {"hole touching the outline",
         {square(0, 0, 100), {IntPoint(0, 50), IntPoint(50, 40), IntPoint(50, 60)}},
         false},
        {"spike folding back",
         {{IntPoint(0, 0), IntPoint(100, 0), IntPoint(50, 0), IntPoint(50, 100)}},
         false},
        {"two points", {{IntPoint(0, 0), IntPoint(1, 1)}}, false},
        {"beyond 32 bits", {square(int64_t(1) << 32, 0, 100)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isStrictlySimple(c.polygon), c.simple) << c.name;
}

TEST(SimpleOutline, SplitsCrossingAndTouchingOutlinesIntoSimpleParts) {
    // Two squares meeting in one corner, as one path.
    const HoledPolygon figureEight{{IntPoint(0, 0), IntPoint(100, 0), IntPoint(100, 100),
                                    IntPoint(200, 100), IntPoint(200, 200), IntPoint(100, 200),
                                    IntPoint(100, 100), IntPoint(0, 100)}};
    std::vector<HoledPolygon> parts;
    // The path passes (100, 100) twice and has to be split there into two squares of 100 * 100.
    // Both have the same area, so the loop does not depend on the order of the parts.
    strictlySimpleParts(figureEight, parts);
    ASSERT_EQ(parts.size(), 2u);
    for (const HoledPolygon& part : parts) {
        EXPECT_TRUE(isStrictlySimple(part));
        EXPECT_DOUBLE_EQ(std::fabs(ClipperLib::Area(part[0])), 10000.0);
    }
}

} // namespace
