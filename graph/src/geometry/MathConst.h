#pragma once

// Single-precision constants shared by the geometry, scene and support code.
namespace math {

extern const float kPi;
extern const float kTwoPi;
extern const float kHalfPi;
extern const float kDegToRad;
extern const float kRadToDeg;
extern const float kMaxFloat;
extern const float kLowestFloat;
// Absolute tolerance for equal floats, zero determinants and unit lengths.
constexpr float kEpsilon = 0.001f;

inline float degToRad(float x) { return x * kDegToRad; }
inline float radToDeg(float x) { return x * kRadToDeg; }

} // namespace math
