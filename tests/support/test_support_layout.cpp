/*
 * Slices small solids made in code, runs the support layout on them and checks where the contact
 * points land; other tests feed hand-made outlines straight to the placing functions. In the
 * fixture, slicing goes through the shared SupportSliceData, which is cleared before and after
 * use, then findOverhangs fills the regions and placePoints turns them into records of one point.
 * Tests that skip slicing rely on SetUp having derived the distances, and they clear the output
 * between calls because the placing functions append. Plane coordinates are integer microns, while
 * heights are layer numbers. The last tests exercise the tip discs and the Voronoi skeleton on
 * their own, without the fixture.
 */
#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"
#include "support/PolygonOps.h"
#include "support/SupportLayout.h"
#include "support/SupportSliceData.h"
#include "support/TipReach.h"
#include "support/VoronoiSkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using namespace supporttest;

namespace {

// Counter-clockwise as long as x0 < x1 and y0 < y1. Vertex 0 is (x0, y0), and the tests of closed
// paths expect their first point there.
Path rectangle(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {IntPoint(x0, y0), IntPoint(x1, y0), IntPoint(x1, y1), IntPoint(x0, y1)};
}

// A regular polygon of n vertices, counter-clockwise.
Path circle(int64_t cx, int64_t cy, double r, int n) {
    Path p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        // Rounded to the nearest micron rather than cut off, so the vertices stay evenly around
        // the centre. Vertex 0 is exactly (cx + r, cy) for a whole r.
        p.emplace_back(cx + static_cast<int64_t>(std::lround(r * std::cos(a))),
                       cy + static_cast<int64_t>(std::lround(r * std::sin(a))));
    }
    return p;
}

// The record must hold at least one point. The layer is dropped, so two records on different
// layers can compare equal here.
IntPoint at(const SupportPath& record) {
    return IntPoint(record.points.front().x, record.points.front().y);
}

// Distances along the straight path from its first point.
std::vector<int64_t> offsets(const std::vector<SupportPath>& records, const IntPoint& from) {
    // Measured in a direct line, so the values equal the way along the path only where the path
    // has no bend.
    std::vector<int64_t> out;
    for (const SupportPath& r : records)
        out.push_back(static_cast<int64_t>(std::lround(pointDistance(from, at(r)))));
    return out;
}

// GoogleTest builds a new fixture for each test, so its members start fresh; the slice data is a
// singleton and outlives it, which is why run() clears it at both ends.
class LayoutTest : public ::testing::Test {
protected:
    // findOverhangs, placePoints and the single placing functions are called without parameters,
    // so the distances have to be in the layout before a test starts.
    void SetUp() override { layout.computeParam(&param); }

    // Slices the models and runs the layout; the regions stay for inspection.
    std::vector<SupportPath> run(const std::vector<QSharedPointer<FaceModel>>& models) {
        SupportSliceData& data = SupportSliceData::instance();
        data.clear();
        data.update(models, &param, nullptr, nullptr, 0, 10);
        // Kept in the fixture because tests compare regions with layers after the singleton is
        // cleared. A region refers to its contours by pointer, so the layers it was found in must
        // outlive it.
        layers = data.layers();
        // This local hides the fixture's member of the same name; run() leaves the member as it
        // was.
        std::vector<SupportPath> out;
        layout.findOverhangs(layers, regions);
        layout.placePoints(regions, &out);
        data.clear();
        return out;
    }

    SupportParam param;
    SupportLayout layout;
    SliceLayers layers;
    // Indexed by layer first, then by region within the layer; a layer without overhang may still
    // hold a region whose polygons are empty.
    OverhangLayers regions;
    std::vector<SupportPath> out;
};

TEST_F(LayoutTest, DerivesItsDistancesFromTheParameters) {
    // Both arrays list the fields in the same order, and a failure names only the index, so a new
    // field has to go into both at the same place.
    const LayoutParam& p = layout.param();
    const int32_t got[] = {p.layerHeight, p.maxStep,      p.maxStepSquared, p.spacing,
                           p.halfSpacing, p.tipRadius,    p.pillarDiameter, p.pillarRadius,
                           p.rowPitch,    p.halfRowPitch, p.reach};
    // Lengths are in microns: the 0.2 mm layer is 200. The squared step is 200 * 200 = 40000, and
    // the halves follow from their wholes: 3600 to 1800, 2000 to 1000, 3132 to 1566.
    const int32_t want[] = {200, 200, 40000, 3600, 1800, 300, 2000, 1000, 3132, 1566, 2000};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(got[i], want[i]) << "field " << i;
}

TEST_F(LayoutTest, FewerThanTwoLayersGiveNothing) {
    std::vector<int> reported;
    // The callback has no captures; the vector travels through the user pointer. The last two
    // arguments are the range that the reports are to fill, here 10 to 20.
    layout.setProgress([](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); },
                       &reported, 10, 20);
    // Neither an empty stack nor a single layer gives a report, not even the closing 20 that a
    // full run ends with.
    for (size_t count : {0u, 1u}) {
        SliceLayers few(count);
        layout.run(few, &param, &out);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(LayoutTest, RecordsCarryTheirLayerModelAndDirection) {
    auto model = boxModel(Vec3(0, 0, 4), Vec3(10, 10, 6));
    const std::vector<SupportPath> records = run({model});
    ASSERT_FALSE(records.empty());
    for (const SupportPath& r : records) {
        ASSERT_EQ(r.points.size(), 1u);
        // The underside at 4 mm divided by the 0.2 mm layer height gives layer 20. Only the upper
        // end is settled at this stage, hence one point, the top flag set and the bottom flag not.
        EXPECT_EQ(r.points[0].layer, 20);
        EXPECT_EQ(r.model, model);
        EXPECT_EQ(r.direction.z, -1.0f);
        EXPECT_TRUE(r.topOnModel);
        EXPECT_FALSE(r.bottomFlag);
    }
    // The box starts in mid-air: its first layer is overhang whole.
    ASSERT_EQ(regions[20].size(), 1u);
    EXPECT_TRUE(isContourIsland(regions[20][0].polygons, layers[20][0].contours));
}

TEST_F(LayoutTest, LedgesWiderThanOneLayerStepAreOverhang) {
    struct Case {
        float ledge;
        bool overhang;
    };
    // A ledge up to the step the overhang angle allows per layer (0.2 mm) is carried.
    for (const Case c :
         {Case{0.1f, false}, Case{0.15f, false}, Case{0.3f, true}, Case{1.0f, true}}) {
        // The upper box is longer than the lower one by the ledge, on the +X side only, so the
        // overhang in question is a strip of exactly that width.
        auto mesh = QSharedPointer<Mesh>::create("ledge");
        addBox(*mesh, Vec3(0, 0, 0), Vec3(10, 10, 2));
        addBox(*mesh, Vec3(0, 0, 2), Vec3(10 + c.ledge, 10, 4));
        run({makeModel(mesh)});
        ASSERT_EQ(regions.size(), 20u);
        // The upper box starts at 2 mm, which is layer 10 at 0.2 mm per layer, and the 4 mm of
        // height make the 20 layers. Layer 10 is thus the only one that steps out over the one
        // below.
        EXPECT_EQ(!regions[10][0].polygons.empty(), c.overhang) << c.ledge;
    }
}

TEST_F(LayoutTest, NoNewOverhangRightAboveNewPoints) {
    // An upside-down cone, 60 degrees from the vertical: every layer stands out.
    auto mesh = QSharedPointer<Mesh>::create("cone");
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    for (int i = 0; i < 48; ++i) {
        const float a = 2.0f * math::kPi * i / 48;
        bottom.emplace_back(2.0f * std::cos(a), 2.0f * std::sin(a), 0.0f);
        // The radius grows by 10 mm over 5.77 mm of height, a slope of 1.73 or tan 60 degrees.
        // That is about 0.35 mm per layer, well over the 0.2 mm a layer may step out unsupported.
        top.emplace_back(12.0f * std::cos(a), 12.0f * std::sin(a), 5.77f);
    }
    addPrism(*mesh, bottom, top);
    const std::vector<SupportPath> records = run({makeModel(mesh)});
    // Without this the loop below could pass on an empty or nearly empty result.
    ASSERT_GT(records.size(), 10u);
    for (const SupportPath& r : records) {
        // Layer 0 rests on the platform and must not receive contact points.
        ASSERT_GE(r.points[0].layer, 1);
        Paths square;
        layout.squareAround(at(r), square);
        // For nine layers above a point, its square must stay free of overhang; otherwise a slope
        // like this one would get fresh points on layer after layer over the same spot. The second
        // condition ends the search at the top of the model.
        for (int j = 1; j <= 9 && r.points[0].layer + j < static_cast<int>(regions.size()); ++j) {
            for (const OverhangRegion& region : regions[r.points[0].layer + j]) {
                Paths near;
                intersectPaths(region.polygons, square, near);
                EXPECT_TRUE(near.empty()) << "layer " << r.points[0].layer + j;
            }
        }
    }
}

TEST_F(LayoutTest, ReportsProgressUpToItsEnd) {
    std::vector<int> reported;
    layout.setProgress([](int p, void* u) { static_cast<std::vector<int>*>(u)->push_back(p); },
                       &reported, 10, 20);
    SupportSliceData& data = SupportSliceData::instance();
    data.clear();
    // The layers are handed to the layout directly from the singleton, so it may be cleared only
    // after the run.
    data.update({plateOnPostModel()}, &param, nullptr, nullptr, 0, 10);
    layout.run(data.layers(), &param, &out);
    data.clear();
    // Has to stop the test, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GE(reported.front(), 10);
    EXPECT_NE(std::find(reported.begin(), reported.end(), 17), reported.end());
    EXPECT_EQ(reported.back(), 20);
}

// Every point of the models' surface that faces down more steeply than the overhang angle,
// and that the model does not carry, has a contact point within one spacing.
TEST_F(LayoutTest, SteepOverhangsGetPointsAtTheSpacing) {
    struct Case {
        const char* name;
        QSharedPointer<FaceModel> model;
    };
    const Case cases[] = {{"lifted sphere", sphereModel(10, 5)},
                          {"plate on a post", plateOnPostModel()},
                          {"mushroom", mushroomModel()},
                          {"arch", archModel()},
                          {"bridge", bridgeModel()}};
    // A face tilted 45 degrees from the vertical has a normal with Z = -0.7071, the limit for the
    // default overhang angle.
    const double cos45 = std::cos(math::kPi / 4);
    for (const Case& c : cases) {
        SupportSliceData& data = SupportSliceData::instance();
        data.clear();
        data.update({c.model}, &param, nullptr, nullptr, 0, 10);
        std::vector<SupportPath> records;
        layout.run(data.layers(), &param, &records);
        // Tells whether material lies just below a surface point. For Z = 5 mm the layer is 4.7 /
        // 0.2 = 23.5, cut to 23, a little under the surface. Nine spots within 0.25 mm are tried,
        // so a point right at the edge of the material below counts as carried too.
        auto carried = [&data](const Vec3& p) {
            const int layer = static_cast<int>((p.z - 0.3f) / 0.2f);
            for (float dx : {-0.25f, 0.0f, 0.25f}) {
                for (float dy : {-0.25f, 0.0f, 0.25f}) {
                    if (data.isInside(IntPoint(micronsFromMm(p.x + dx), micronsFromMm(p.y + dy)),
                                      layer, false))
                        return true;
                }
            }
            return false;
        };
        const Mesh& mesh = *c.model->getMesh();
        double worst = 0.0;
        int samples = 0;
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            // The small tolerance also leaves out faces at exactly 45 degrees: -0.7071 is greater
            // than -0.7072.
            if (mesh.faceNormal(f).z > -cos45 - 1e-4)
                continue;
            Vec3 a, b, d;
            mesh.getFaceVertices(f, a, b, d);
            // Steps per edge, about 0.5 mm each on the longest one: 10.3 mm gives 20 steps. At
            // least 1, because k is a divisor below and tiny faces would give 0.
            const int k =
                std::max(1, static_cast<int>(std::max({Vec3::distance(a, b), Vec3::distance(b, d),
                                                       Vec3::distance(d, a)}) /
                                             0.5f));
            for (int i = 0; i <= k; ++i) {
                for (int j = 0; i + j <= k; ++j) {
                    // The three weights add up to k / k = 1 and none is negative while i + j <= k,
                    // so each sample lies on the triangle, its corners and edges included.
                    const Vec3 p =
                        a * (float(i) / k) + b * (float(j) / k) + d * (float(k - i - j) / k);
                    // The height is tested first, so carried() does not derive a layer from a
                    // negative value; below 0.3 mm the surface is as good as on the platform.
                    if (p.z < 0.3f || carried(p))
                        continue;
                    ++samples;
                    // If no record exists at all, this value survives into the worst distance and
                    // the check fails instead of passing unnoticed.
                    double nearest = 1e9;
                    for (const SupportPath& r : records) {
                        // Back to millimetres: microns divided by 1000 across, layer times 0.2 in
                        // height. The distance is taken in space, not only in plan.
                        const Vec3 q(r.points[0].x / 1000.0f, r.points[0].y / 1000.0f,
                                     r.points[0].layer * 0.2f);
                        nearest = std::min<double>(nearest, Vec3::distance(p, q));
                    }
                    worst = std::max(worst, nearest);
                }
            }
        }
        data.clear();
        // Guards against a model whose samples were nearly all skipped, which would leave the
        // worst distance at 0.
        EXPECT_GT(samples, 100) << c.name;
        EXPECT_LE(worst, param.pointSpacing) << c.name;
    }
}

TEST_F(LayoutTest, SameSceneSamePoints) {
    // Each run slices again from nothing, so this covers the slicing as well as the layout. The
    // points must match in order, not merely as a set.
    auto first = run({mushroomModel(), archModel()});
    auto second = run({mushroomModel(), archModel()});
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].points[0], second[i].points[0]);
}

TEST_F(LayoutTest, ClosedPathsGetEvenPointsOrOneWhenShort) {
    // Perimeter 4.8 mm: shorter than 1.5 spacings.
    EXPECT_EQ(layout.placeAlongPath(rectangle(0, 0, 1200, 1200), &out), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(at(out[0]), IntPoint(0, 0));

    // Perimeter 40 mm: 11 points 3636 apart, the first on vertex 0.
    out.clear();
    // 40000 / 3600 is 11.1, so 11 gaps of 40000 / 11 = 3636. A closed path has as many points as
    // gaps, since the last gap leads back to the first point.
    EXPECT_EQ(layout.placeAlongPath(rectangle(0, 0, 10000, 10000), &out), 11);
    ASSERT_EQ(out.size(), 11u);
    EXPECT_EQ(at(out[0]), IntPoint(0, 0));
    EXPECT_EQ(at(out[1]), IntPoint(3636, 0));
}

TEST_F(LayoutTest, CornersAndTheStretchesBetweenThem) {
    // A round path with one sharp spike: one corner, then one stretch all around.
    Path drop = circle(0, 0, 5000, 32);
    // Pulls vertex 0 out from 5 mm to 12 mm; the other 31 vertices turn too gently to count as
    // corners.
    drop[0] = IntPoint(12000, 0);
    const int count = layout.placeCorners({drop}, &out);
    EXPECT_EQ(count, static_cast<int>(out.size()));
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(at(out[0]), IntPoint(12000, 0));
    // The stretch starts and ends at the same corner, so points must keep their distance from it
    // at both ends.
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_GT(pointDistance(at(out[i]), IntPoint(12000, 0)), 2000.0);

    // Two corners 5 mm apart along the path have nothing between them.
    out.clear();
    // 5000 / 3600 is nearer to one gap than to two, and a single gap has no point inside it.
    const Path line{IntPoint(0, 0), IntPoint(5000, 0)};
    EXPECT_EQ(layout.placeBetween(line, 0, 1, -1, -1, &out), 0);
}

TEST_F(LayoutTest, PointsBetweenTwoVerticesFollowTheMargins) {
    const Path line{IntPoint(0, 0), IntPoint(10000, 0)};
    struct Case {
        int a;
        int b;
        std::vector<int64_t> at;
    };
    // A margin of 0 or more puts a point that far in from its vertex; -1 puts none and treats the
    // vertex itself as taken. For 300 and 300, the remaining 9400 make three gaps of 3133: 300,
    // 3433, 6567, 9700. For 300 and -1, 9700 make three gaps of 3233, and the point that would
    // fall on 10000 is left out.
    const Case cases[] = {
        {300, 300, {300, 3433, 6567, 9700}},
        {300, -1, {300, 3533, 6767}},
        {-1, 300, {3233, 6467, 9700}},
        {-1, -1, {3333, 6667}},
        {6000, 6000, {5000}}, // margins longer than the stretch: one point in the middle
    };
    for (const Case& c : cases) {
        out.clear();
        const int count = layout.placeBetween(line, 0, 1, c.a, c.b, &out);
        EXPECT_EQ(count, static_cast<int>(out.size()));
        std::vector<int64_t> got = offsets(out, line[0]);
        ASSERT_EQ(got.size(), c.at.size()) << c.a << " " << c.b;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.at[i], 1) << c.a << " " << c.b;
    }
    // A skeleton path shorter than its two margins gets one point in its middle.
    out.clear();
    EXPECT_EQ(layout.placeAlongSkeleton({{IntPoint(0, 0), IntPoint(400, 0)}}, &out), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(at(out[0]), IntPoint(200, 0));
}

TEST_F(LayoutTest, WalkPassesOverRepeatedPoints) {
    // A square of 40 mm perimeter with two zero-length edges, which have no direction to step
    // along.
    const Path doubled{IntPoint(0, 0),     IntPoint(0, 0),         IntPoint(10000, 0),
                       IntPoint(10000, 0), IntPoint(10000, 10000), IntPoint(0, 10000)};
    // The walk starts 2000 before vertex 0 and steps before it places, so the first point falls on
    // the vertex. Twenty steps of 2000 cover the 40000 around once, with the last point at 38000.
    EXPECT_EQ(layout.walkPath(doubled, 0, -2000, 2000, 20, &out), 20);
    ASSERT_EQ(out.size(), 20u);
    for (const SupportPath& r : out) {
        EXPECT_GE(r.points[0].x, 0);
        EXPECT_LE(r.points[0].x, 10000);
        EXPECT_GE(r.points[0].y, 0);
        EXPECT_LE(r.points[0].y, 10000);
    }
    EXPECT_EQ(at(out[1]), IntPoint(2000, 0));
    // Five steps from the start land exactly on the doubled corner.
    EXPECT_EQ(at(out[5]), IntPoint(10000, 0));

    // Every point the same: one point, and the walk ends.
    out.clear();
    const Path point{IntPoint(5, 5), IntPoint(5, 5), IntPoint(5, 5)};
    EXPECT_EQ(layout.placeBetween(point, 0, 2, 300, 300, &out), 1);
    EXPECT_EQ(layout.placeAlongSkeleton({{IntPoint(7, 7)}}, &out), 1);
    // One point from each of the two calls: the second appended to the first.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(at(out[0]), IntPoint(5, 5));
    EXPECT_EQ(at(out[1]), IntPoint(7, 7));
}

TEST_F(LayoutTest, FindsWhereAPathRunsAlongTheOutline) {
    const Paths contours{rectangle(0, 0, 10000, 10000)};
    OverhangRegion region;
    region.contours = &contours;
    // The overhang along the bottom edge: two vertices on the outline, two inside.
    const Path strip{IntPoint(0, 0), IntPoint(10000, 2), IntPoint(10000, 1000), IntPoint(0, 1000)};
    // Values that are no vertex of the strip, so results that were not written would show.
    unsigned a = 99;
    unsigned b = 99;
    ASSERT_TRUE(layout.findContourRun(strip, region, a, b));
    // The run goes forward from a to b and may pass the end of the vertex list: from 3 over 0 and
    // 1 to 2. Hence a can be greater than b.
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, 2u);
    const Path inside = rectangle(2000, 2000, 3000, 3000);
    EXPECT_FALSE(layout.findContourRun(inside, region, a, b));
    // A path wholly on the outline runs all around.
    ASSERT_TRUE(layout.findContourRun(contours[0], region, a, b));
    // Equal indices mean the full loop here, not a run of no length.
    EXPECT_EQ(a, b);
}

// A tip holds the points of a layer within the reach in space: less far across the higher
// the layer lies above it, nothing once the rise exceeds the reach, nothing below itself.
TEST(TipReach, DiscShrinksWithTheRiseAboveTheTip) {
    // The reach is 2600 and a layer 200, with the tip on layer 10. Layer 15 is 1000 higher, which
    // leaves a radius of 2400; layer 22 is 2400 higher and leaves 1000. Layer 23 is 2600 higher,
    // the whole reach, so the disc has shrunk to nothing.
    struct Case {
        int32_t layer;
        double radius; // 0: no disc
    } cases[] = {{10, 2600.0},
                 {15, std::sqrt(2600.0 * 2600.0 - 1000.0 * 1000.0)},
                 {22, std::sqrt(2600.0 * 2600.0 - 2400.0 * 2400.0)},
                 {23, 0.0},
                 {40, 0.0},
                 {9, 0.0}};
    for (const Case& c : cases) {
        TipReach tips(2600, 200);
        tips.add(PathPoint(5000, -3000, 10));
        const IntBox everywhere{-100000, -100000, 100000, 100000};
        Paths discs;
        tips.discsOn(c.layer, everywhere, discs);
        ASSERT_EQ(discs.size(), c.radius > 0.0 ? 1u : 0u) << "layer " << c.layer;
        if (discs.empty())
            continue;
        double farthest = 0.0;
        for (const IntPoint& p : discs[0])
            farthest = std::max(farthest, pointDistance(p, IntPoint(5000, -3000)));
        // Inscribed: every corner on the circle, within rounding.
        EXPECT_NEAR(farthest, c.radius, 1.5) << "layer " << c.layer;
        // A box beyond the disc gets none.
        Paths far;
        // The box begins 2700 to the right of the tip, 100 past the largest possible disc.
        tips.discsOn(c.layer, IntBox{5000 + 2700, -3000, 20000, 0}, far);
        EXPECT_TRUE(far.empty()) << "layer " << c.layer;
    }
}

TEST(VoronoiSkeleton, ThinRectangleGivesOneStraightMiddleLine) {
    struct Case {
        int64_t y0;
        int64_t y1;
        int64_t middle; // the centre plus one half, truncated toward zero
    };
    // The centre 1000.5 plus one half is 1001; the centre -1000.5 plus one half is -1000. The two
    // cases would differ if the rounding went away from zero or downward from the centre.
    for (const Case c : {Case{0, 2001, 1001}, Case{-2001, 0, -1000}}) {
        VoronoiSkeleton skeleton;
        // Starts with a path in it: compute must replace the contents, not add to them, or the
        // size below would be 2.
        Paths out{{IntPoint(1, 1)}};
        skeleton.compute({rectangle(0, c.y0, 20000, c.y1)}, 1800, &out);
        ASSERT_EQ(out.size(), 1u);
        const IntBox box = pathBounds(out[0]);
        // Equal lowest and highest Y mean the line is perfectly level, with no forks left into the
        // corners.
        EXPECT_EQ(box.minY, c.middle);
        EXPECT_EQ(box.maxY, c.middle);
        EXPECT_LT(box.minX, 1500);
        EXPECT_GT(box.maxX, 18500);
    }
}

TEST(VoronoiSkeleton, ShortSideBranchesArePruned) {
    auto withStub = [](int64_t stub) {
        // A bar 20 mm long and 2 mm wide with a stub, also 2 mm wide, rising from the middle of
        // its upper edge.
        return HoledPolygon{{IntPoint(0, 0), IntPoint(20000, 0), IntPoint(20000, 2000),
                             IntPoint(11000, 2000), IntPoint(11000, 2000 + stub),
                             IntPoint(9000, 2000 + stub), IntPoint(9000, 2000), IntPoint(0, 2000)}};
    };
    VoronoiSkeleton skeleton;
    Paths out;
    skeleton.compute(withStub(500), 1800, &out);
    // A branch into the 0.5 mm stub would be shorter than the limit, so the skeleton stays within
    // the bar.
    EXPECT_LT(pathsBounds(out).maxY, 2000);
    skeleton.compute(withStub(4000), 1800, &out);
    // The long stub ends at Y = 6000, so a skeleton above 4000 must have kept the branch.
    EXPECT_GT(pathsBounds(out).maxY, 4000);
}

TEST(VoronoiSkeleton, RingGoesAroundItsHole) {
    const HoledPolygon ring{rectangle(0, 0, 10000, 10000), rectangle(2000, 2000, 8000, 8000)};
    VoronoiSkeleton skeleton;
    Paths out;
    // The hole is passed in reverse, clockwise against the outline's counter-clockwise order.
    skeleton.compute({ring[0], Path(ring[1].rbegin(), ring[1].rend())}, 1800, &out);
    ASSERT_FALSE(out.empty());
    bool side[4] = {false, false, false, false};
    for (const Path& path : out) {
        for (const IntPoint& p : path) {
            EXPECT_TRUE(pointInHoledPolygon(ring, p));
            // Each flag stands for one side of the hole. A skeleton broken off on one side would
            // leave its flag false.
            side[0] |= p.Y < 2000;
            side[1] |= p.Y > 8000;
            side[2] |= p.X < 2000;
            side[3] |= p.X > 8000;
        }
    }
    EXPECT_TRUE(side[0] && side[1] && side[2] && side[3]);
}

TEST(VoronoiSkeleton, CrossingOrRepeatingOutlinesAreMadeSimpleFirst) {
    const HoledPolygon cases[] = {
        // A bow tie.
        {{IntPoint(0, 0), IntPoint(20000, 4000), IntPoint(20000, 0), IntPoint(0, 4000)}},
        // A repeated point.
        {{IntPoint(0, 0), IntPoint(20000, 0), IntPoint(20000, 0), IntPoint(20000, 2000),
          IntPoint(0, 2000)}},
        // A hole touching the outline.
        {rectangle(0, 0, 10000, 10000),
         {IntPoint(0, 5000), IntPoint(4000, 7000), IntPoint(4000, 3000)}},
    };
    for (const HoledPolygon& polygon : cases) {
        VoronoiSkeleton skeleton;
        Paths out;
        skeleton.compute(polygon, 1800, &out);
        EXPECT_FALSE(out.empty());
        // Straightened ends may reach a little past a sharp corner.
        Paths near;
        // Subtracting nothing resolves crossings and repeats, so the region grown by 1800 on the
        // next line is well defined.
        differencePaths(polygon, {}, near);
        offsetPaths(near, 1800, near);
        for (const Path& path : out) {
            for (const IntPoint& p : path)
                EXPECT_TRUE(pointInUnion(near, p)) << p.X << "," << p.Y;
        }
    }
}

} // namespace
