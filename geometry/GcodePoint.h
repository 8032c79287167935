#pragma once

#include "geometry/Vec3.h"

#include <cstdint>

// One point of a G-code path: where a linear move ends. Kept plain and small (32 bytes, no
// heap) because a large print holds millions of them.
struct GcodePoint {
    float x = 0.0f; // millimetres, G92 offsets applied
    float y = 0.0f;
    float z = 0.0f;
    float feed = 0.0f;             // last F value, millimetres per minute
    double extrusion = 0.0;        // cumulative filament of this point's extruder, millimetres
    std::uint8_t extruderCode = 2; // 2 for tool 0 (right), 1 for tool 1 (left)

    GcodePoint() = default;
    GcodePoint(const Vec3& position, double extrusionMm, float feedRate, std::uint8_t code)
        : x(position.x), y(position.y), z(position.z), feed(feedRate), extrusion(extrusionMm),
          extruderCode(code) {}

    Vec3 position() const { return Vec3(x, y, z); }
};
