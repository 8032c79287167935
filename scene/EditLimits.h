#pragma once

#include "geometry/Vec3.h"

#include <cmath>

// What the edit commands accept from their callers. Anything else (not a number, infinite, a
// scale factor of zero or below, which would flatten or mirror a model, or values so large
// that a float keeps no useful precision next to them) makes a command change nothing.
namespace edit {

// Millimetres; far beyond any build plate.
inline constexpr float kMaxOffset = 1.0e6f;
// Degrees; a float still resolves a hundredth of a degree here.
inline constexpr float kMaxAngle = 1.0e5f;
inline constexpr float kMinFactor = 1.0e-4f;
inline constexpr float kMaxFactor = 1.0e4f;

inline bool isUsableOffset(const Vec3& d) {
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(d[k]) <= kMaxOffset))
            return false;
    }
    return true;
}

inline bool isUsableAngle(float degrees) {
    return std::fabs(degrees) <= kMaxAngle;
}

// Finite and with a direction.
inline bool isUsableAxis(const Vec3& axis) {
    const float length = axis.length();
    return std::isfinite(length) && length > 0.0f;
}

inline bool isUsableFactors(const Vec3& f) {
    for (int k = 0; k < 3; ++k) {
        if (!(f[k] >= kMinFactor && f[k] <= kMaxFactor))
            return false;
    }
    return true;
}

} // namespace edit
