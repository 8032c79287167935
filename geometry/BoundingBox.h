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
    // Grows the box to hold p. Inline: the loaders and the pick index call it for every
    // point of a model, many millions of times.
    void addPoint(const Vec3& p) {
        if (p.x > max.x)
            max.x = p.x;
        if (p.x < min.x)
            min.x = p.x;
        if (p.y > max.y)
            max.y = p.y;
        if (p.y < min.y)
            min.y = p.y;
        if (p.z > max.z)
            max.z = p.z;
        if (p.z < min.z)
            min.z = p.z;
    }
    bool isInside(const BoundingBox& outer) const;
};
