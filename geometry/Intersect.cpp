/*
 * Tests rays against boxes and triangles, and adds a few small comparisons. A box is tried face by
 * face and the nearest hit kept, while a triangle is solved with determinants. Distances t count
 * in multiples of the ray's direction vector.
 */
#include "geometry/Intersect.h"

#include "geometry/MathConst.h"

namespace {

// Whether the ray meets the face of the box at coordinate `plane` of `axis`, and where.
bool hitBoxFace(const Vec3& o, const Vec3& d, const BoundingBox& box, int axis, float plane,
                float& t) {
    // The caller passes only axes with a nonzero direction. From -2 towards plane 1 with direction
    // 2, t is 1.5.
    t = (plane - o[axis]) / d[axis];
    if (t < 0.0f)
        return false;
    for (int other = 0; other < 3; ++other) {
        // The face's own axis is skipped because rounding could put the point just off its plane.
        if (other == axis)
            continue;
        const float c = o[other] + d[other] * t;
        if (c < box.min[other] || c > box.max[other])
            return false;
    }
    return true;
}

} // namespace

RayHit intersectRayBox(const Ray& ray, const BoundingBox& box) {
    const Vec3 o = ray.origin();
    const Vec3 d = ray.direction();
    if (box.min.allLess(o) && o.allLess(box.max))
        return {true, 0.0f};

    RayHit result;
    const auto consider = [&](int axis, float plane) {
        float t = 0.0f;
        if (hitBoxFace(o, d, box, axis, plane, t) && (!result.hit || t < result.t))
            result = {true, t};
    };
    for (int axis = 0; axis < 3; ++axis) {
        // Only a face that the origin lies on or beyond, and that the ray runs towards, can be the
        // entry.
        if (o[axis] <= box.min[axis] && d[axis] > 0.0f)
            consider(axis, box.min[axis]);
        if (o[axis] >= box.max[axis] && d[axis] < 0.0f)
            consider(axis, box.max[axis]);
    }
    return result;
}

RayHit intersectRayTriangle(const Ray& ray, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const Vec3 o = ray.origin();
    const Vec3 d = ray.direction();
    const Vec3 e1 = p1 - p0;
    const Vec3 e2 = p2 - p0;
    const Vec3 pvec = Vec3::cross(d, e2);
    float det = dot(e1, pvec);
    Vec3 tvec;
    // Flipping both tvec and det keeps t the true ray parameter for either facing.
    if (det > 0.0f) {
        tvec = o - p0;
    } else {
        tvec = p0 - o;
        det = -det;
    }
    // A ray nearly parallel to the triangle's plane ends here, before any division.
    if (det < math::kEpsilon)
        return {};
    // u and v are still scaled by det, so their limits are 0 and det instead of 0 and 1.
    const float u = dot(tvec, pvec);
    if (u < 0.0f || u > det)
        return {};
    const Vec3 qvec = Vec3::cross(tvec, e1);
    const float v = dot(d, qvec);
    if (v < 0.0f || u + v > det)
        return {};
    return {true, dot(e2, qvec) / det};
}

RayHit intersectRayTriangle(const Ray& ray, const Triangle& tri) {
    return intersectRayTriangle(ray, tri.getVertex(0), tri.getVertex(1), tri.getVertex(2));
}

Vec3 triangleNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    // The length is twice the triangle's area, and zero for collinear points.
    return Vec3::cross(p1 - p0, p2 - p1);
}

bool isGreaterOrEqual(float a, float b, float tolerance) {
    return a - b >= -tolerance;
}

bool isWithinRadius(const Vec2& p, float r, const Vec2& q) {
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    // Comparing squares saves the root; points on the circle count as within.
    return dx * dx + dy * dy <= r * r;
}
