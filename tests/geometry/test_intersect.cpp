/*
 * Pins down ray against box, ray against triangle and a few small helpers, mostly through tables
 * of cases whose label is printed on failure. The ray parameter counts in multiples of the
 * direction vector as given, so nothing here depends on a unit direction. The box test reports
 * only hits at or ahead of the origin, while the triangle test also reports hits behind it, with a
 * negative parameter.
 */
#include "geometry/Intersect.h"

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    bool hit;
    float t;
};

} // namespace

TEST(IntersectRayBox, Cases) {
    const BoundingBox box(Vec3(0, 0, 0), Vec3(2, 2, 2));
    // In "second face is the entry", x = 0 is crossed at t = 1 with y = -1, outside the box; y = 0
    // is crossed at t = 2 with x = 1, inside, so t is 2.
    const BoxCase cases[] = {
        {"origin strictly inside", {1, 1, 1}, {1, 0, 0}, true, 0},
        {"on a face, pointing in", {0, 1, 1}, {1, 0, 0}, true, 0},
        {"on a face, pointing out", {0, 1, 1}, {-1, 0, 0}, false, 0},
        {"on a face, running along it", {0, 1, 1}, {0, 1, 0}, false, 0},
        {"entering x = min", {-1, 1, 1}, {1, 0, 0}, true, 1},
        {"entering x = max", {5, 1, 1}, {-1, 0, 0}, true, 3},
        {"direction not of unit length", {-1, 1, 1}, {2, 0, 0}, true, 0.5f},
        {"box behind the origin", {3, 1, 1}, {1, 0, 0}, false, 0},
        {"zero components try no x or y face", {1, 1, -1}, {0, 0, 1}, true, 1},
        {"from above", {1, 1, 4}, {0, 0, -1}, true, 2},
        {"passing beside", {-1, 3, 1}, {1, 0, 0}, false, 0},
        {"grazing an edge counts", {-1, 2, 1}, {1, 0, 0}, true, 1},
        {"second face is the entry", {-1, -2, 1}, {1, 1, 0}, true, 2},
        {"crossing both planes outside", {-5, -1, 1}, {1, 1, 0}, false, 0},
        {"corner entry", {-1, -1, -1}, {1, 1, 1}, true, 1},
    };
    for (const BoxCase& c : cases) {
        const RayHit hit = intersectRayBox(Ray(c.origin, c.direction), box);
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        // Compared for misses as well, so a miss must leave t at 0.
        EXPECT_FLOAT_EQ(hit.t, c.t) << c.what;
    }
}

TEST(IntersectRayTriangle, EitherFacingGivesTheTrueParameter) {
    const Vec3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    const Ray down(Vec3(0.25f, 0.25f, 10), Vec3(0, 0, -1));
    // Swapping p1 and p2 reverses the winding; the third call starts at another corner and goes
    // through the Triangle overload.
    for (const RayHit& hit :
         {intersectRayTriangle(down, p0, p1, p2), intersectRayTriangle(down, p0, p2, p1),
          intersectRayTriangle(down, Triangle(p1, p2, p0))}) {
        EXPECT_TRUE(hit.hit);
        EXPECT_FLOAT_EQ(hit.t, 10.0f);
    }
    // Behind the origin the parameter is negative; the caller decides what it means.
    const RayHit behind =
        intersectRayTriangle(Ray(Vec3(0.25f, 0.25f, -10), Vec3(0, 0, -1)), p0, p1, p2);
    EXPECT_TRUE(behind.hit);
    EXPECT_FLOAT_EQ(behind.t, -10.0f);
    // One step of the direction leads from (-1, 0.25, 1) to (0.25, 0.25, 0), inside the triangle.
    const RayHit slanted =
        intersectRayTriangle(Ray(Vec3(-1, 0.25f, 1), Vec3(1.25f, 0, -1)), p0, p1, p2);
    EXPECT_TRUE(slanted.hit);
    EXPECT_FLOAT_EQ(slanted.t, 1.0f);
}

TEST(IntersectRayTriangle, EdgesCountAndOutsideOrParallelMisses) {
    const Vec3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        bool hit;
    };
    // "nearly parallel" would reach z = 0 at t = 1 on the edge x = 0, where a steeper ray counts
    // as a hit, so its slope alone must make it a miss.
    const Case cases[] = {
        {"edge p0-p1", {0.5f, 0, 1}, {0, 0, -1}, true},
        {"edge p0-p2", {0, 0.5f, 1}, {0, 0, -1}, true},
        {"hypotenuse", {0.5f, 0.5f, 1}, {0, 0, -1}, true},
        {"corner", {1, 0, 1}, {0, 0, -1}, true},
        {"beyond the hypotenuse", {0.6f, 0.6f, 1}, {0, 0, -1}, false},
        {"left of the triangle", {-0.1f, 0.5f, 1}, {0, 0, -1}, false},
        {"below the triangle", {0.5f, -0.1f, 1}, {0, 0, -1}, false},
        {"parallel in the plane", {-1, 0.25f, 0}, {1, 0, 0}, false},
        {"parallel above", {-1, 0.25f, 1}, {1, 0, 0}, false},
        {"nearly parallel", {-1, 0.25f, 0.0001f}, {1, 0, -0.0001f}, false},
    };
    for (const Case& c : cases) {
        const RayHit hit = intersectRayTriangle(Ray(c.origin, c.direction), p0, p1, p2);
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        if (!hit.hit) {
            EXPECT_EQ(hit.t, 0.0f) << c.what;
        }
    }
}

TEST(IntersectHelpers, NormalAndComparisons) {
    const Vec3 n = triangleNormal(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(0, 3, 0));
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 6.0f); // not normalized

    // With a tolerance of 0.001 the limit is 0.999: 0.9995 passes and 0.998 does not.
    EXPECT_TRUE(isGreaterOrEqual(1.0f, 1.0f, 0.001f));
    EXPECT_TRUE(isGreaterOrEqual(0.9995f, 1.0f, 0.001f));
    EXPECT_FALSE(isGreaterOrEqual(0.998f, 1.0f, 0.001f));
    EXPECT_TRUE(isGreaterOrEqual(2.0f, 1.0f, 0.0f));

    // The distance is exactly 5, so a point on the circle counts as within it.
    EXPECT_TRUE(isWithinRadius(Vec2(0, 0), 5, Vec2(3, 4)));
    EXPECT_FALSE(isWithinRadius(Vec2(0, 0), 4.99f, Vec2(3, 4)));
    EXPECT_TRUE(isWithinRadius(Vec2(1, 1), 0, Vec2(1, 1)));
}
