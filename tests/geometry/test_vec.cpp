/*
 * Pins down the arithmetic and the edge cases of the geometry value types: float constants,
 * vectors, rays, boxes and triangles. The tests share no state and can run in any order; each
 * builds its own values and compares them directly or through expectVec. Several fix results that
 * calling code may lean on, such as what a zero vector, a default box or a degenerate triangle
 * gives.
 */
#include "geometry/BoundingBox.h"
#include "geometry/MathConst.h"
#include "geometry/Matrix4.h"
#include "geometry/Ray.h"
#include "geometry/Triangle.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A tolerance of 0 demands equal components, because EXPECT_NEAR accepts a difference up to and
// including the tolerance.
void expectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-6f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(MathConst, ValuesAndConversions) {
    EXPECT_EQ(math::kPi, static_cast<float>(4.0 * std::atan(1.0)));
    EXPECT_EQ(math::kTwoPi, math::kPi + math::kPi);
    EXPECT_EQ(math::kHalfPi, math::kPi * 0.5f);
    // Repeats the conversion with the factor formed first, since exact equality of floats depends
    // on the order of the operations.
    EXPECT_EQ(math::degToRad(180.0f), 180.0f * (math::kPi / 180.0f));
    EXPECT_NEAR(math::radToDeg(math::kHalfPi), 90.0f, 1e-4f);
    EXPECT_EQ(math::kMaxFloat, FLT_MAX);
    EXPECT_EQ(math::kLowestFloat, -FLT_MAX);
    // This is 0.001 rounded to float and widened again; a constant held as a double 0.001 would
    // not match.
    EXPECT_EQ(static_cast<double>(math::kEpsilon), 0.0010000000474974513);
}

TEST(Vec3, NormalizeReturnsOldLengthAndLeavesZeroVector) {
    Vec3 zero;
    // The zero vector has no direction, so it stays zero and reports length 0 instead of dividing
    // into NaN.
    EXPECT_EQ(zero.normalize(), 0.0f);
    expectVec(zero, 0, 0, 0, 0);

    Vec3 v(3, 0, 4);
    // The return value is the length before scaling: sqrt(9 + 16) = 5, which leaves 3/5 and 4/5.
    EXPECT_EQ(v.normalize(), 5.0f);
    expectVec(v, 0.6f, 0, 0.8f);
    EXPECT_NEAR(v.length(), 1.0f, 1e-6f);
}

TEST(Vec3, Arithmetic) {
    const Vec3 a(1, 2, 3);
    const Vec3 b(4, -5, 6);
    expectVec(a + b, 5, -3, 9);
    expectVec(a - b, -3, 7, -3);
    expectVec(-a, -1, -2, -3);
    expectVec(2.0f * a, 2, 4, 6);
    expectVec(a * 2.0f, 2, 4, 6);
    EXPECT_EQ(dot(a, b), 4 - 10 + 18);
    // The products are spelled out so that a wrong term shows: the result is (27, 6, -13).
    expectVec(Vec3::cross(a, b), 2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4);
    // Fixes the handedness: x cross y is +z, and swapped operands would give -z.
    expectVec(Vec3::cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), 0, 0, 1);
    EXPECT_EQ(Vec3::distance(Vec3(1, 1, 1), Vec3(4, 5, 1)), 5.0f);
    expectVec(Vec3(7), 7, 7, 7);
    Vec3 c = a;
    expectVec(c += b, 5, -3, 9);
    expectVec(c, 5, -3, 9);
}

TEST(Vec3, StrictComparisonsNeedEveryComponent) {
    const Vec3 a(1, 1, 1);
    EXPECT_TRUE(a.allLess(Vec3(2, 2, 2)));
    // One equal component, 1 against 1 in y, is enough to fail the strict comparison.
    EXPECT_FALSE(a.allLess(Vec3(2, 1, 2)));
    EXPECT_FALSE(a.allLess(Vec3(2, 2, 0)));
    EXPECT_TRUE(a.allGreater(Vec3(0, 0, 0)));
    EXPECT_FALSE(a.allGreater(Vec3(0, 1, 0)));
}

TEST(Vec2, LengthsAndNormalize) {
    Vec2 v(3, 4);
    EXPECT_EQ(v.lengthSquared(), 25.0f);
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.distance(Vec2(0, 0)), 5.0f);
    const Vec2 n = v.normalized();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(v.x, 3.0f); // normalized() leaves the original alone
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);

    Vec2 zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero.normalized().x, 0.0f);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(dot(Vec2(1, 2), Vec2(3, 4)), 11.0f);
    // (2, 4) - (0.5, 0.5) + (0.5, 0.5) gives (2, 4), with each step exact in float.
    const Vec2 s = 2.0f * Vec2(1, 2) - Vec2(0.5f, 0.5f) + Vec2(1, 1) * 0.5f;
    EXPECT_EQ(s.x, 2.0f);
    EXPECT_EQ(s.y, 4.0f);
}

TEST(Ray, DefaultsAndPointAt) {
    Ray ray;
    expectVec(ray.origin(), 0, 0, 0, 0);
    expectVec(ray.direction(), 1, 0, 0, 0);
    ray.setOrigin(Vec3(1, 2, 3));
    ray.setDirection(Vec3(0, 0, -2));
    // The direction keeps its length of 2, so the parameter counts in direction lengths, not in
    // distance: 3 + 1.5 * -2 = 0.
    expectVec(ray.pointAt(1.5f), 1, 2, 0);
    // A negative parameter reaches behind the origin.
    expectVec(Ray(Vec3(1, 1, 1), Vec3(1, 0, 0)).pointAt(-1.0f), 0, 1, 1);
}

TEST(BoundingBox, CentreAndSize) {
    const BoundingBox box(Vec3(-1, 0, 2), Vec3(3, 4, 4));
    expectVec(box.center(), 1, 2, 3);
    expectVec(box.size(), 4, 4, 2);
    const BoundingBox reversed(Vec3(1, 1, 1), Vec3(0, 0, 0)); // corners kept as given
    expectVec(reversed.min, 1, 1, 1);
}

TEST(BoundingBox, MergeOfDefaultBoxKeepsOrigin) {
    // A default box already covers the origin, so merging a box from 1 to 2 leaves min at 0. A
    // union has to start from emptyAccumulation() instead.
    BoundingBox box;
    box.merge(BoundingBox(Vec3(1, 1, 1), Vec3(2, 2, 2)));
    expectVec(box.min, 0, 0, 0, 0);
    expectVec(box.max, 2, 2, 2, 0);

    BoundingBox grown = BoundingBox::emptyAccumulation();
    grown.merge(BoundingBox(Vec3(1, 1, 1), Vec3(2, 2, 2)));
    expectVec(grown.min, 1, 1, 1, 0);
    // Each axis is merged by itself: min x drops to 0 while min y stays 1, and max y rises to 3
    // while max x stays 2.
    grown.merge(BoundingBox(Vec3(0, 1.5f, 1), Vec3(1.5f, 3, 2)));
    expectVec(grown.min, 0, 1, 1, 0);
    expectVec(grown.max, 2, 3, 2, 0);
}

TEST(BoundingBox, AccumulatesPoints) {
    BoundingBox box = BoundingBox::emptyAccumulation();
    // The corners start inverted at the float extremes, so that the first point replaces both.
    expectVec(box.min, FLT_MAX, FLT_MAX, FLT_MAX, 0);
    expectVec(box.max, -FLT_MAX, -FLT_MAX, -FLT_MAX, 0);
    box.addPoint(Vec3(1, -2, 3));
    expectVec(box.min, 1, -2, 3, 0);
    expectVec(box.max, 1, -2, 3, 0);
    box.addPoint(Vec3(-1, 5, 3));
    expectVec(box.min, -1, -2, 3, 0);
    expectVec(box.max, 1, 5, 3, 0);
}

TEST(BoundingBox, IsInsideIsInclusive) {
    const BoundingBox outer(Vec3(0, 0, 0), Vec3(10, 10, 10));
    // Touching faces count as inside, so a box lies inside itself.
    EXPECT_TRUE(outer.isInside(outer));
    EXPECT_TRUE(BoundingBox(Vec3(1, 1, 1), Vec3(9, 9, 9)).isInside(outer));
    EXPECT_FALSE(BoundingBox(Vec3(1, 1, -0.1f), Vec3(9, 9, 9)).isInside(outer));
    EXPECT_FALSE(BoundingBox(Vec3(1, 1, 1), Vec3(9, 10.1f, 9)).isInside(outer));
    // The box that the method is called on is the inner one; swapping the two reverses the
    // question.
    EXPECT_FALSE(outer.isInside(BoundingBox(Vec3(1, 1, 1), Vec3(9, 9, 9))));
}

TEST(Triangle, NormalFollowsVertices) {
    Triangle tri(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 2, 0));
    // The edges from vertex 0 give (2, 0, 0) x (0, 2, 0) = (0, 0, 4), scaled to unit length.
    // Swapping two vertices flips the sign.
    expectVec(tri.normal(), 0, 0, 1);
    Triangle flipped(Vec3(0, 0, 0), Vec3(0, 2, 0), Vec3(2, 0, 0));
    expectVec(flipped.normal(), 0, 0, -1);

    tri.setVertex(2, Vec3(0, 0, 2));
    // setVertex() refreshes the normal: (2, 0, 0) x (0, 0, 2) = (0, -4, 0), which scales to -y.
    expectVec(tri.normal(), 0, -1, 0);
    expectVec(tri.getVertex(2), 0, 0, 2, 0);
    *tri.vertex(2) = Vec3(0, 0, 5); // in place: the normal is not recomputed
    expectVec(tri.getVertex(2), 0, 0, 5, 0);

    const Triangle given(Vec3(9, 9, 9), Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    // A normal passed in is kept as it is, neither scaled nor replaced by the one the vertices
    // give.
    expectVec(given.normal(), 9, 9, 9, 0);
    const Triangle degenerate(Vec3(1, 1, 1), Vec3(2, 2, 2), Vec3(3, 3, 3));
    // The vertices lie on one line, so the cross product is zero and the normal stays zero.
    expectVec(degenerate.normal(), 0, 0, 0, 0);
    expectVec(Triangle().normal(), 0, 0, 0, 0);
}

TEST(Triangle, TransformMovesVerticesAndRecomputesNormal) {
    // A quarter turn about x, then a shift by (1, 2, 3).
    const Matrix4 m(1, 0, 0, 1, 0, 0, -1, 2, 0, 1, 0, 3, 0, 0, 0, 1);
    Triangle tri(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    tri.transform(m);
    expectVec(tri.getVertex(0), 1, 2, 3);
    expectVec(tri.getVertex(1), 2, 2, 3);
    // The rows take (0, 1, 0) to (0 + 1, 0 + 2, 1 + 3).
    expectVec(tri.getVertex(2), 1, 2, 4);
    expectVec(tri.normal(), 0, -1, 0);
}

TEST(Triangle, IsHorizontalWithinTolerance) {
    struct Case {
        float z1, z2;
        bool horizontal;
    };
    // Heights are judged against the first vertex at 5: the second row passes at 0.0009 to either
    // side, though its two heights differ by 0.0018. The last row fails although its two heights
    // are equal.
    const Case cases[] = {{5, 5, true},
                          {5.0009f, 4.9991f, true},
                          {5.002f, 5, false},
                          {5, 4.998f, false},
                          {6, 6, false}};
    for (const Case& c : cases) {
        const Triangle tri(Vec3(0, 0, 5), Vec3(1, 0, c.z1), Vec3(0, 1, c.z2));
        EXPECT_EQ(tri.isHorizontal(), c.horizontal) << c.z1 << " " << c.z2;
    }
}
