#pragma once

#include <cfloat>

// Single-precision constants shared by the geometry, scene and support code. They are
// compile-time constants so that code running in other files' static initialisers never
// sees them still zero.
namespace math {

// 4 * atan(1) in double, stored as float.
inline constexpr float kPi = static_cast<float>(3.14159265358979323846);
inline constexpr float kTwoPi = kPi + kPi;
inline constexpr float kHalfPi = kPi * 0.5f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kMaxFloat = FLT_MAX;
inline constexpr float kLowestFloat = -FLT_MAX;
// Absolute tolerance for equal floats, zero determinants and unit lengths.
inline constexpr float kEpsilon = 0.001f;

inline float degToRad(float x) {
    return x * kDegToRad;
}
inline float radToDeg(float x) {
    return x * kRadToDeg;
}

} // namespace math
