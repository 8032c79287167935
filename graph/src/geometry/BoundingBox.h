#pragma once

#include "geometry/Vec3.h"

// Axis-aligned box of two corners. The default box is the single point at the origin;
// code that grows a box point by point starts from emptyAccumulation().
struct BoundingBox {
    Vec3 min;
    Vec3 max;

    BoundingBox() = default;
    BoundingBox(const Vec3& lo, const Vec3& hi) : min(lo), max(hi) {}

    static BoundingBox emptyAccumulation();

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void merge(const BoundingBox& other);
    // Grows the box to hold p.
    void addPoint(const Vec3& p);
    bool isInside(const BoundingBox& outer) const;
};
