#pragma once

#include "geometry/Vec3.h"

// A half-line; the direction need not be of unit length.
class Ray {
public:
    Ray() : direction_(1.0f, 0.0f, 0.0f) {}
    Ray(const Vec3& origin, const Vec3& direction) : origin_(origin), direction_(direction) {}

    Vec3 origin() const { return origin_; }
    Vec3 direction() const { return direction_; }
    void setOrigin(const Vec3& o) { origin_ = o; }
    void setDirection(const Vec3& d) { direction_ = d; }
    Vec3 pointAt(float t) const { return origin_ + direction_ * t; }

private:
    Vec3 origin_;
    Vec3 direction_;
};

// Whether a ray hit, and the ray parameter of the hit point.
struct RayHit {
    bool hit = false;
    float t = 0.0f;
};
