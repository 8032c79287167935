#include "geometry/Proximity.h"

#include "geometry/MathConst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Whether p lies within the circle (c, r).
bool inCircle(const Vec2& c, float r, const Vec2& p) {
    return (c - p).lengthSquared() - r * r <= 0.0f;
}

// Whether c lies on the left of, or on, the directed edge a to b.
bool leftOfOrOn(const Vec2& a, const Vec2& b, const Vec2& c) {
    const Vec2 e = b - a;
    const Vec2 w = c - a;
    return e.x * w.y - e.y * w.x >= 0.0f;
}

} // namespace

Hit2 circleTouchesSegment(const Vec2& c, float r, const Vec2& a, const Vec2& b) {
    if (inCircle(c, r, a))
        return {true, a};
    if (inCircle(c, r, b))
        return {true, b};
    const Vec2 ab = b - a;
    const Vec2 ac = c - a;
    const float s = dot(ac, ab);
    const float len2 = ab.lengthSquared();
    // The foot of the perpendicular must fall inside the segment and lie within r of c:
    // |ac|^2 - s^2 / len2 <= r^2, multiplied out to avoid the division.
    if (s > 0.0f && s < len2 && len2 * (ac.lengthSquared() - r * r) <= s * s) {
        const Vec2 u = ab.normalized();
        return {true, a + u * dot(ac, u)};
    }
    return {};
}

Hit2 circleTouchesTriangle(const Vec2& c, float r, const Vec2& a, const Vec2& b, const Vec2& p) {
    for (const Vec2* v : {&a, &b, &p}) {
        if (inCircle(c, r, *v))
            return {true, *v};
    }
    if (leftOfOrOn(a, b, c) && leftOfOrOn(b, p, c) && leftOfOrOn(p, a, c))
        return {true, c};
    const Vec2* edges[3][2] = {{&a, &b}, {&b, &p}, {&p, &a}};
    for (const auto& edge : edges) {
        const Hit2 hit = circleTouchesSegment(c, r, *edge[0], *edge[1]);
        if (hit.hit)
            return hit;
    }
    return {};
}

Hit3 circleTouchesTriangle3D(const Vec2& c, float r, const Vec3& t0, const Vec3& t1,
                             const Vec3& t2) {
    const Hit2 hit =
        circleTouchesTriangle(c, r, Vec2(t0.x, t0.y), Vec2(t1.x, t1.y), Vec2(t2.x, t2.y));
    if (!hit.hit)
        return {};
    const Vec2 at = hit.point;
    if (std::fabs(t1.z - t0.z) <= math::kEpsilon && std::fabs(t2.z - t0.z) <= math::kEpsilon)
        return {true, Vec3(at.x, at.y, t0.z)};

    const Vec3* high = t0.z > t1.z ? &t0 : &t1;
    const Vec3* low = t0.z < t1.z ? &t0 : &t1;
    if (t2.z > high->z)
        high = &t2;
    if (t2.z < low->z)
        low = &t2;
    const Vec2 lowXY(low->x, low->y);
    const float d2 = Vec2(high->x, high->y).distance(lowXY);
    // A vertical edge from the lowest to the highest vertex gives no slope to follow.
    if (d2 <= math::kEpsilon)
        return {true, Vec3(at.x, at.y, low->z)};
    const float z = low->z + at.distance(lowXY) * (high->z - low->z) / d2;
    // No point of the triangle lies outside its own height range.
    return {true, Vec3(at.x, at.y, std::min(std::max(z, low->z), high->z))};
}

void samplePointsOnSegment(std::vector<Vec2>& out, const Vec2& a, const Vec2& b, float step) {
    out.clear();
    // A step that does not advance would never reach b.
    if (!(step > 0.0f))
        return;
    const Vec2 ab = b - a;
    const float len = ab.length();
    const Vec2 u = ab.normalized();
    const float len2 = len * len;
    // Against a segment of no finite length the steps would never pass its end.
    if (!std::isfinite(len2))
        return;
    for (int64_t k = 1;; ++k) {
        const float s = step * static_cast<float>(k);
        if (s * s > len2)
            break;
        out.push_back(a + u * s);
    }
}
