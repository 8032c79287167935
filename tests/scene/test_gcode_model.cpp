/*
 * Builds previews from hand-made point paths and checks three levels: a GcodeSegment made from two
 * neighbouring points, a GcodeLayer filled from a run of points, and a GcodeModel that cuts a
 * whole path into layers. Filament positions in the path are cumulative, so a move extrudes by the
 * difference between its two points. Layer thickness comes from the heights at which material is
 * laid, and bead width from the filament volume spread over length and thickness. Print time and
 * material are either passed to build() or estimated from the path.
 */
#include "geometry/GcodePoint.h"
#include "geometry/GcodeStats.h"
#include "scene/GcodeModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Code 2 stands for the right extruder and code 1 for the left. The feed rate is the same for
// every point, so the paths here differ in position, filament and extruder.
GcodePoint pt(float x, float y, float z, double e = 0.0, int code = 2) {
    return GcodePoint(Vec3(x, y, z), e, 1800.0f, static_cast<uint8_t>(code));
}

// A square outline extruded at height z, starting with filament e0.
void addSquare(std::vector<GcodePoint>& path, float z, double e0, int code = 2) {
    // Four points make three sides; the outline is left open. Filament ends at e0 + 1.5, so a
    // caller stacking squares must start the next one no lower, or the step between them becomes a
    // retraction.
    path.push_back(pt(0, 0, z, e0, code));
    path.push_back(pt(10, 0, z, e0 + 0.5, code));
    path.push_back(pt(10, 10, z, e0 + 1.0, code));
    path.push_back(pt(0, 10, z, e0 + 1.5, code));
}

// The arguments after the path turn the estimate off and give zero for time and materials. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<GcodeModel> built(const std::vector<GcodePoint>& path) {
    auto model = std::make_unique<GcodeModel>("test.gcode");
    EXPECT_EQ(0, model->build(path, false, 0, 0, 0));
    return model;
}

// Cross section in square millimetres of filament 1.75 mm thick, about 2.405.
const double kFilamentArea = 3.14159265358979 * 0.875 * 0.875;

} // namespace

TEST(GcodeModel, LayerHeightsFollowTheZOfTheGroupBefore) {
    // z of each layer in file order, and the expected thickness.
    const struct {
        std::vector<float> zs;
        std::vector<float> heights;
    } cases[] = {
        {{0.3f}, {0.3f}}, // one z: thickness from the platform
        {{0.2f, 0.4f, 0.6f}, {0.2f, 0.2f, 0.2f}},
        {{0.4f, 0.2f}, {0.4f, 0.2f}},          // stepping down takes z itself
        {{0.2f, 0.2009f, 0.4f}, {0.2f, 0.2f}}, // 0.0009 apart: one layer
    };
    // In the last case the third layer height is 0.4 - 0.2 = 0.2, measured from the first z of the
    // merged group. Measured from 0.2009 it would be 0.1991, which the tolerance of 1e-5 rejects.
    for (const auto& c : cases) {
        std::vector<GcodePoint> path;
        double e = 0;
        for (float z : c.zs) {
            addSquare(path, z, e);
            e += 2;
        }
        GcodeModel model("t.g");
        ASSERT_EQ(0, model.build(path, false, 0, 0, 0));
        ASSERT_EQ(static_cast<int>(c.heights.size()), model.layerCount());
        for (size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_NEAR(c.heights[i], model.layers()[i].height(), 1e-5) << "layer " << i;
        // A freshly built model shows everything: the current layer is a count, not an index, and
        // starts at the top.
        EXPECT_EQ(model.layerCount(), model.currentLayer());
    }
}

TEST(GcodeModel, MovesBecomeExtrusionsOrTravels) {
    // a, b and the layer height; expected kind and width (0: not checked).
    const struct {
        // The first width is 0.5 * 2.405 / (10 * 0.2) = 0.601 mm. The last two cases do feed
        // filament, yet a thickness of 1.5 or -1 turns them into travels. A move of 0.0005 mm
        // makes no segment.
        const char* what;
        GcodePoint a, b;
        float h;
        bool made;
        bool extrusion;
        float width;
    } cases[] = {
        {"extrusion", pt(0, 0, 0.2f, 0), pt(10, 0, 0.2f, 0.5), 0.2f, true, true,
         float(0.5 * kFilamentArea / (10 * 0.2))},
        {"travel", pt(0, 0, 0.2f, 1), pt(10, 0, 0.2f, 1), 0.2f, true, false, 0},
        {"retraction", pt(0, 0, 0.2f, 1), pt(10, 0, 0.2f, 0.5), 0.2f, true, false, 0},
        {"too short", pt(0, 0, 0.2f, 0), pt(0.0005f, 0, 0.2f, 0.5), 0.2f, false, false, 0},
        {"layer above 1 mm", pt(0, 0, 2, 0), pt(10, 0, 2, 0.5), 1.5f, true, false, 0},
        {"negative layer", pt(0, 0, -1, 0), pt(10, 0, -1, 0.5), -1.0f, true, false, 0},
    };
    for (const auto& c : cases) {
        GcodeSegment s;
        ASSERT_EQ(c.made, GcodeSegment::build(c.a, c.b, c.h, &s)) << c.what;
        // When build() returns false there is no segment to look at, so its fields are not read.
        if (!c.made)
            continue;
        EXPECT_EQ(c.extrusion, s.isExtrusion()) << c.what;
        if (c.width > 0) {
            EXPECT_NEAR(c.width, s.width, 1e-4) << c.what;
        }
    }
    GcodeSegment s;
    // Checks the extrusion again with a written-out number, so that a mistake in kFilamentArea
    // cannot hide on both sides of the comparison.
    ASSERT_TRUE(GcodeSegment::build(pt(0, 0, 0.2f, 0), pt(10, 0, 0.2f, 0.5), 0.2f, &s));
    EXPECT_NEAR(0.601, s.width, 0.001);
}

TEST(GcodeModel, ZeroHeightLayerGetsAFiniteWidth) {
    // The first layer at z = 0 has no thickness: its bead is taken as round.
    std::vector<GcodePoint> path;
    addSquare(path, 0.0f, 0.0);
    const auto owner = built(path);
    const GcodeModel& model = *owner;
    ASSERT_EQ(1, model.layerCount());
    EXPECT_EQ(0.0f, model.layers()[0].height());
    // Each side lays 0.5 * 2.405 / 10 = 0.120 square millimetres. Dividing that by a thickness of
    // zero would give an infinite width; a circle of the same area is 0.391 mm across.
    const double section = 0.5 * kFilamentArea / 10.0;
    for (const GcodeSegment& s : model.layers()[0].segments()) {
        ASSERT_TRUE(s.isExtrusion());
        ASSERT_TRUE(std::isfinite(s.width));
        EXPECT_NEAR(2.0 * std::sqrt(section / 3.14159265), s.width, 1e-4);
    }
    // The same for a layer stepping down to a hair above the platform.
    GcodeSegment s;
    // Spread flat at 0.0005 mm, the same bead would be 240 mm wide, so the round form has to apply
    // to very thin layers too and not just at exactly zero.
    ASSERT_TRUE(GcodeSegment::build(pt(0, 0, 0.0005f, 0), pt(10, 0, 0.0005f, 0.5), 0.0005f, &s));
    EXPECT_TRUE(std::isfinite(s.width));
    EXPECT_LT(s.width, 1.0f);
}

// Numbers no printer makes, yet finite: a bead is drawn no wider than 10 mm, and a move that
// leaves the float range is not drawn at all.
TEST(GcodeModel, AbsurdNumbersGiveNoUnboundedSegment) {
    GcodeSegment s;
    // The plain formula would give a width in the order of 1e33, finite as a float but useless for
    // drawing; the limit brings it to exactly 10.
    ASSERT_TRUE(GcodeSegment::build(pt(0, 0, 0.2f, 0), pt(1, 0, 0.2f, 1e30), 0.0011f, &s));
    EXPECT_TRUE(s.isExtrusion());
    EXPECT_EQ(s.width, 10.0f);
    // The difference in x is 6e38, beyond the largest float of about 3.4e38, and becomes infinite.
    // The next line asks for the same refusal when the extruder changes within the move.
    EXPECT_FALSE(GcodeSegment::build(pt(-3e38f, 0, 0.2f), pt(3e38f, 0, 0.2f), 0.2f, &s));
    EXPECT_FALSE(GcodeSegment::build(pt(3.4e38f, 0, 0.2f, 0, 1), pt(0, 0, 0.2f, 0, 2), 0.2f, &s));
}

// The start moves by 34 mm in x, down when changing to code 1 (50 to 16) and up when changing to
// code 2 (50 to 84). The segment takes the extruder of its end point, and it counts as travel
// although the filament position rises from 1 to 3.
TEST(GcodeModel, ExtruderChangeShiftsTheStartAndIsNotDrawn) {
    GcodeSegment toLeft;
    ASSERT_TRUE(GcodeSegment::build(pt(50, 5, 0.2f, 1, 2), pt(60, 5, 0.2f, 3, 1), 0.2f, &toLeft));
    EXPECT_FLOAT_EQ(16.0f, toLeft.start.x);
    EXPECT_EQ(1, toLeft.extruderCode);
    EXPECT_FALSE(toLeft.isExtrusion());

    GcodeSegment toRight;
    ASSERT_TRUE(GcodeSegment::build(pt(50, 5, 0.2f, 1, 1), pt(60, 5, 0.2f, 3, 2), 0.2f, &toRight));
    EXPECT_FLOAT_EQ(84.0f, toRight.start.x);
    EXPECT_EQ(2, toRight.extruderCode);
    EXPECT_FALSE(toRight.isExtrusion());
}

TEST(GcodeModel, BoxHangsBelowThePathAndReachesPastItsEnds) {
    GcodeSegment s;
    ASSERT_TRUE(GcodeSegment::build(pt(0, 0, 1.0f, 0), pt(10, 0, 1.0f, 0.5), 0.2f, &s));
    Vec3 c[8];
    Vec3 n[4];
    s.buildBox(0.2f, c, n);
    const float half = s.width / 2;
    // The corners come in pairs, start then end, running round the section: lower -side, lower
    // side, upper side, upper -side. A long face therefore uses two neighbouring pairs, and the
    // -side face joins the last pair to the first. The path lies on the top at z = 1, the box
    // reaches down by the thickness to 0.8, and it extends 0.2 past both ends.
    const Vec3 expected[8] = {{-0.2f, -half, 0.8f}, {10.2f, -half, 0.8f}, {-0.2f, half, 0.8f},
                              {10.2f, half, 0.8f},  {-0.2f, half, 1.0f},  {10.2f, half, 1.0f},
                              {-0.2f, -half, 1.0f}, {10.2f, -half, 1.0f}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(expected[i].x, c[i].x, 1e-5) << i;
        EXPECT_NEAR(expected[i].y, c[i].y, 1e-5) << i;
        EXPECT_NEAR(expected[i].z, c[i].z, 1e-5) << i;
    }
    // Faces -side, bottom, side, top, each normal pointing away from the box.
    const Vec3 normals[4] = {{0, -1, 0}, {0, 0, -1}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(normals[i].x, n[i].x, 1e-6);
        EXPECT_NEAR(normals[i].y, n[i].y, 1e-6);
        EXPECT_NEAR(normals[i].z, n[i].z, 1e-6);
    }
}

TEST(GcodeModel, LayersAreTheHeightsWhereMaterialIsLaid) {
    // Each step is one move at its z, extruding or not; the nozzle changes height between
    // steps. Lifts without extrusion (Z hops, travels above the part) are no layers: their
    // moves join the layer they leave, or are dropped before the first and after the last.
    struct Step {
        float z;
        bool extrudes;
    };
    // In the hop at a layer change, the travel at 0.6 joins the first layer, and the second is 0.4
    // - 0.2 = 0.2 thick, measured from the last laid height and not from the lift. In the lifted
    // travel case nothing is laid at 0.4, so the layer at 0.6 is 0.4 thick. A first layer of
    // exactly 1 mm still counts as extruded.
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<float> heights;
        std::vector<int> segments;   // per layer
        std::vector<int> extrusions; // per layer
    } cases[] = {
        {"hop inside a layer", {{0.2f, true}, {0.6f, false}, {0.2f, true}}, {0.2f}, {3}, {2}},
        {"hop at a layer change",
         {{0.2f, true}, {0.6f, false}, {0.4f, true}},
         {0.2f, 0.2f},
         {2, 1},
         {1, 1}},
        {"hops above 1 mm",
         {{1.0f, true}, {1.4f, false}, {1.2f, true}, {1.6f, false}, {1.2f, true}},
         {1.0f, 0.2f},
         {2, 3},
         {1, 2}},
        {"repeated hops",
         {{0.2f, true},
          {0.6f, false},
          {0.2f, true},
          {0.6f, false},
          {0.4f, true},
          {0.8f, false},
          {0.4f, true}},
         {0.2f, 0.2f},
         {4, 3},
         {2, 2}},
        {"travels before the first and after the last layer",
         {{5.0f, false}, {0.2f, true}, {0.4f, true}, {10.0f, false}},
         {0.2f, 0.2f},
         {1, 1},
         {1, 1}},
        {"lifted travel between layers",
         {{0.2f, true}, {0.4f, false}, {0.6f, true}},
         {0.2f, 0.4f},
         {2, 1},
         {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GcodePoint> path;
        double e = 0;
        float x = 0;
        for (const Step& step : c.steps) {
            // Both points of a step share its z, while x swings between 0 and 10. The jump to the
            // next step keeps x and filament unchanged, so it is purely vertical and appears in
            // none of the expected segment counts.
            path.push_back(pt(x, 0, step.z, e));
            x = x == 0 ? 10.0f : 0.0f;
            e += step.extrudes ? 0.5 : 0.0;
            path.push_back(pt(x, 0, step.z, e));
        }
        const auto model = built(path);
        ASSERT_EQ(c.heights.size(), static_cast<size_t>(model->layerCount()));
        EXPECT_EQ(model->layerCount(), model->currentLayer());
        for (size_t i = 0; i < c.heights.size(); ++i) {
            const GcodeLayer& layer = model->layers()[i];
            EXPECT_NEAR(c.heights[i], layer.height(), 1e-5) << "layer " << i;
            EXPECT_EQ(c.segments[i], layer.segmentCount()) << "layer " << i;
            EXPECT_EQ(c.segments[i], layer.visibleCount()) << "layer " << i;
            // A travel may join a layer but must not make one, so each layer left here holds
            // extrusion.
            EXPECT_FALSE(layer.travelOnly()) << "layer " << i;
            int extrusions = 0;
            for (const GcodeSegment& s : layer.segments())
                extrusions += s.isExtrusion();
            EXPECT_EQ(c.extrusions[i], extrusions) << "layer " << i;
        }
    }
}

TEST(GcodeModel, DegeneratePathsGiveAnEmptyPreview) {
    const std::vector<std::vector<GcodePoint>> paths = {
        {},
        {pt(0, 0, 0.2f, 0)},
        {pt(0, 0, 0.2f, 0), pt(10, 0, 0.2f, 0)},        // travel only
        {pt(0, 0, 0.2f, 0), pt(0.0002f, 0, 0.2f, 0.5)}, // too short
    };
    // An empty preview is still a successful build: built() expects the return value 0 for these
    // paths too.
    for (const auto& path : paths) {
        const auto owner = built(path);
        const GcodeModel& model = *owner;
        EXPECT_EQ(0, model.layerCount());
        EXPECT_EQ(0, model.currentLayer());
        EXPECT_EQ(0, model.segmentCount(-1));
    }
    // A last group of one point makes no layer; the move into it belongs to no layer.
    std::vector<GcodePoint> path;
    addSquare(path, 0.2f, 0);
    // The lone point at 0.4 has no partner at its height, so the move up to it is dropped and the
    // three sides at 0.2 remain.
    path.push_back(pt(0, 0, 0.4f, 2));
    const auto owner = built(path);
    const GcodeModel& model = *owner;
    EXPECT_EQ(1, model.layerCount());
    EXPECT_EQ(3, model.segmentCount(-1));
}

TEST(GcodeModel, CurrentLayerAndSegmentCountsClamp) {
    std::vector<GcodePoint> path;
    for (int l = 0; l < 3; ++l)
        addSquare(path, 0.2f * (l + 1), 2.0 * l);
    const auto owner = built(path);
    GcodeModel& model = *owner;
    ASSERT_EQ(3, model.layerCount());
    // The current layer is held between 0 and the layer count, so 0 is a valid setting and 3 means
    // the whole model.
    const struct { int set, current; } layers[] = {{-5, 0}, {0, 0}, {2, 2}, {3, 3}, {99, 3}};
    for (const auto& c : layers) {
        model.setCurrentLayer(c.set);
        EXPECT_EQ(c.current, model.currentLayer()) << c.set;
    }
    // Three sides per layer; the moves between layers belong to none.
    const struct {
        // The argument is a number of layers counted from the bottom: 2 gives 3 + 3 = 6 segments.
        // The value -1 asks for the whole model, other negative values give 0, and numbers past
        // the top give the total.
        int n;
        long long count;
    } counts[] = {{-1, 9}, {-2, 0}, {0, 0}, {1, 3}, {2, 6}, {3, 9}, {4, 9}};
    for (const auto& c : counts)
        EXPECT_EQ(c.count, model.segmentCount(c.n)) << c.n;
}

TEST(GcodeModel, VisibleCountOfALayer) {
    std::vector<GcodePoint> path;
    addSquare(path, 0.2f, 0);
    GcodeLayer layer(0.2f);
    // Filling takes points, not segments: four points give three segments, visible from the start.
    layer.fill(path.data(), path.size());
    EXPECT_EQ(3, layer.visibleCount());
    // The argument is the index of the last visible segment, so n shows n + 1 of them: 0 shows
    // one, -1 hides the layer, and larger values stop at the three there are.
    const struct { int n, visible; } cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 3}, {10, 3}};
    for (const auto& c : cases) {
        layer.setVisibleCount(c.n);
        EXPECT_EQ(c.visible, layer.visibleCount()) << c.n;
    }
    GcodeLayer other(0.2f);
    other.fill(path.data(), path.size());
    layer.appendSegments(other);
    EXPECT_EQ(6, layer.segmentCount());
    // Index 3 is the first segment taken from the other layer, whose end lies at x = 10; the
    // appended segments follow the existing ones in order.
    EXPECT_FLOAT_EQ(10.0f, layer.segments()[3].end.x);
}

TEST(GcodeModel, StatisticsAreGivenOrEstimated) {
    std::vector<GcodePoint> path;
    addSquare(path, 0.2f, 0);
    // The second square uses the left extruder, so the estimate has something to count for both
    // codes.
    addSquare(path, 0.4f, 2, 1);

    GcodeModel given("g.gx");
    // After the flag come time, right material and left material, which is why 3 is read back
    // through code 2 and 4 through code 1. With the flag set, as below, the same three numbers are
    // ignored.
    ASSERT_EQ(0, given.build(path, false, 12.0f, 3.0f, 4.0f));
    EXPECT_FLOAT_EQ(12.0f, given.printTime());
    EXPECT_FLOAT_EQ(3.0f, given.material(2));
    EXPECT_FLOAT_EQ(4.0f, given.material(1));

    GcodeModel estimated("g.gcode");
    ASSERT_EQ(0, estimated.build(path, true, 12.0f, 3.0f, 4.0f));
    const GcodeStats expected(path);
    EXPECT_FLOAT_EQ(expected.printTime(), estimated.printTime());
    EXPECT_FLOAT_EQ(expected.material(2), estimated.material(2));
    EXPECT_FLOAT_EQ(expected.material(1), estimated.material(1));
    EXPECT_GT(estimated.printTime(), 0.0f);

    // Statistics may be asked for before build() has run and are then zero.
    const GcodeModel unbuilt("none.g");
    EXPECT_EQ(0.0f, unbuilt.printTime());
    EXPECT_EQ(0.0f, unbuilt.material(2));
}
