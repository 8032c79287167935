/*
 * Joins and compares axis-aligned boxes one axis at a time; boxes whose faces touch still count as
 * inside.
 */
#include "geometry/BoundingBox.h"

#include <cfloat>

BoundingBox BoundingBox::emptyAccumulation() {
    // Inverted corners, so the first finite point or box merged replaces both.
    return BoundingBox(Vec3(FLT_MAX), Vec3(-FLT_MAX));
}

void BoundingBox::merge(const BoundingBox& other) {
    for (int i = 0; i < 3; ++i) {
        if (other.max[i] > max[i])
            max[i] = other.max[i];
        if (other.min[i] < min[i])
            min[i] = other.min[i];
    }
}

bool BoundingBox::isInside(const BoundingBox& outer) const {
    for (int i = 0; i < 3; ++i) {
        if (min[i] < outer.min[i] || max[i] > outer.max[i])
            return false;
    }
    return true;
}
