/*
 * Derives the angle constants from one float value of pi and takes the limits from FLT_MAX.
 */
#include "geometry/MathConst.h"

#include <cfloat>
#include <cmath>

namespace math {

// Stays first: the constants below read it, and initialisation follows definition order.
const float kPi = static_cast<float>(4.0 * std::atan(1.0));
const float kTwoPi = kPi + kPi;
const float kHalfPi = kPi * 0.5f;
const float kDegToRad = kPi / 180.0f;
const float kRadToDeg = 180.0f / kPi;
const float kMaxFloat = FLT_MAX;
const float kLowestFloat = -FLT_MAX;

} // namespace math
