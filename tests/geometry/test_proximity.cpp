#include "geometry/Proximity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

void expectPoint(const Vec2& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

// A circle (centre c, radius r), whether it touches the shape and, if so, where first.
struct TouchCase {
    const char* what;
    Vec2 c;
    float r;
    bool hit;
    Vec2 point;
};

// touch(c, r) is the shape's answer for a circle.
template <size_t N, typename Touch> void expectTouches(const TouchCase (&cases)[N], Touch touch) {
    for (const TouchCase& c : cases) {
        const Hit2 hit = touch(c.c, c.r);
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        if (c.hit)
            expectPoint(hit.point, c.point.x, c.point.y);
    }
}

} // namespace

TEST(CircleTouchesSegment, EndsFirstThenThePerpendicularFoot) {
    const Vec2 a(0, 0), b(10, 0);
    const TouchCase cases[] = {
        {"near a", {-0.5f, 0.5f}, 1, true, a},
        {"both ends within: a first", {5, 0}, 6, true, a},
        {"near b only", {10.5f, -0.5f}, 1, true, b},
        {"over the middle", {5, 1}, 2, true, {5, 0}},
        {"exactly at the radius", {5, 2}, 2, true, {5, 0}},
        {"too far above", {5, 3}, 2, false, {}},
        {"beyond an end, the foot outside", {-3, 0.5f}, 1, false, {}},
    };
    expectTouches(cases, [&](const Vec2& c, float r) { return circleTouchesSegment(c, r, a, b); });
}

TEST(CircleTouchesTriangle, VerticesThenInsideThenEdges) {
    const Vec2 a(0, 0), b(10, 0), p(0, 10); // counter-clockwise
    const TouchCase cases[] = {
        {"vertex b", {10.5f, 0}, 1, true, b},
        {"vertices in order a, b, p", {4, 4}, 20, true, a},
        {"centre inside", {2, 2}, 0.5f, true, {2, 2}},
        {"centre on an edge", {5, 0}, 0.1f, true, {5, 0}},
        {"below edge a-b", {5, -1}, 1.5f, true, {5, 0}},
        {"beside edge b-p", {6, 6}, 1.5f, true, {5, 5}},
        {"left of edge p-a", {-1, 3}, 1.5f, true, {0, 3}},
        {"far away", {20, 20}, 1, false, {}},
    };
    expectTouches(cases,
                  [&](const Vec2& c, float r) { return circleTouchesTriangle(c, r, a, b, p); });
    // Only a counter-clockwise triangle contains its centre; a clockwise one is touched
    // through its edges alone.
    EXPECT_FALSE(circleTouchesTriangle(Vec2(2, 2), 0.5f, a, p, b).hit);
    const Hit2 edge = circleTouchesTriangle(Vec2(2, 2), 2.5f, a, p, b);
    EXPECT_TRUE(edge.hit);
    expectPoint(edge.point, 0, 2);
}

TEST(CircleTouchesTriangle3D, HeightOfTheTouchingPoint) {
    const Vec2 c(2, 2);
    // A flat triangle gives its own height.
    Hit3 hit =
        circleTouchesTriangle3D(c, 0.5f, Vec3(0, 0, 5), Vec3(10, 0, 5.0005f), Vec3(0, 10, 4.9995f));
    ASSERT_TRUE(hit.hit);
    EXPECT_FLOAT_EQ(hit.point.x, 2);
    EXPECT_FLOAT_EQ(hit.point.y, 2);
    EXPECT_FLOAT_EQ(hit.point.z, 5);

    // Slope from the lowest vertex to the highest: t0 and t1 tie for lowest and t1 is taken,
    // so the height follows the distance from (10, 0) along the 14.14 to (0, 10).
    hit = circleTouchesTriangle3D(c, 0.1f, Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 10, 10));
    ASSERT_TRUE(hit.hit);
    EXPECT_NEAR(hit.point.z, std::sqrt(68.0f) * 10 / std::sqrt(200.0f), 1e-4f);

    hit = circleTouchesTriangle3D(Vec2(20, 20), 1, Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(0, 10, 10));
    EXPECT_FALSE(hit.hit);
    EXPECT_EQ(hit.point.x, 0.0f);
    EXPECT_EQ(hit.point.z, 0.0f);
}

TEST(CircleTouchesTriangle3D, HighestAboveLowestGivesAFiniteHeight) {
    // A vertical triangle whose highest vertex stands over its lowest: no slope to follow.
    const Vec3 low(0, 0, 0), high(0, 0, 10), side(10, 0, 5);
    for (const Vec3& top : {high, Vec3(0.0005f, 0, 10)}) {
        const Hit3 hit = circleTouchesTriangle3D(Vec2(5, 0.5f), 1, low, top, side);
        ASSERT_TRUE(hit.hit);
        EXPECT_TRUE(std::isfinite(hit.point.z));
        EXPECT_EQ(hit.point.z, 0.0f);
    }
}

TEST(CircleTouchesTriangle3D, HeightStaysWithinTheTriangle) {
    // Far from the lowest vertex but near above it the distance ratio runs past 1.
    const Hit3 hit = circleTouchesTriangle3D(Vec2(0.05f, 9), 0.01f, Vec3(0, 0, 0), Vec3(1, 0, 1),
                                             Vec3(0, 10, 0.5f));
    ASSERT_TRUE(hit.hit);
    EXPECT_GE(hit.point.z, 0.0f);
    EXPECT_LE(hit.point.z, 1.0f);
}

TEST(SamplePointsOnSegment, StepsFromAToB) {
    std::vector<Vec2> out;
    samplePointsOnSegment(out, Vec2(0, 0), Vec2(10, 0), 3);
    ASSERT_EQ(out.size(), 3u);
    expectPoint(out[0], 3, 0);
    expectPoint(out[1], 6, 0);
    expectPoint(out[2], 9, 0);

    samplePointsOnSegment(out, Vec2(1, 1), Vec2(4, 5), 2.5f);
    ASSERT_EQ(out.size(), 2u); // b itself is reached
    expectPoint(out[0], 2.5f, 3);
    expectPoint(out[1], 4, 5);

    samplePointsOnSegment(out, Vec2(0, 0), Vec2(10, 0), 0.1f);
    EXPECT_EQ(out.size(), 100u);
}

TEST(SamplePointsOnSegment, NothingForStepsThatDoNotAdvance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float step : {0.0f, -1.0f, -0.0f, nan, 20.0f}) {
        std::vector<Vec2> out(4, Vec2(7, 7));
        samplePointsOnSegment(out, Vec2(0, 0), Vec2(10, 0), step);
        EXPECT_TRUE(out.empty()) << step;
    }
    std::vector<Vec2> out(1);
    samplePointsOnSegment(out, Vec2(3, 3), Vec2(3, 3), 1);
    EXPECT_TRUE(out.empty());
    // Ends that are not finite, or so far apart that the squared length overflows, give no
    // end for the steps to pass.
    const float inf = std::numeric_limits<float>::infinity();
    const Vec2 ends[][2] = {
        {Vec2(0, 0), Vec2(nan, 0)}, {Vec2(0, 0), Vec2(inf, 0)}, {Vec2(-3e19f, 0), Vec2(3e19f, 0)}};
    for (const auto& end : ends) {
        samplePointsOnSegment(out, end[0], end[1], 1e18f);
        EXPECT_TRUE(out.empty()) << end[1].x;
    }
}
