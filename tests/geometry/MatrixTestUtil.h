#pragma once

#include "geometry/Matrix3.h"
#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"

#include <gtest/gtest.h>

// Element-wise comparisons of the geometry value types within a tolerance, and rotations.
namespace matrixtest {

template <int Elements, typename Matrix>
void expectElementsNear(const Matrix& a, const Matrix& b, float tol) {
    for (int i = 0; i < Elements; ++i) {
        EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
    }
}

inline void expectNear(const Matrix3& a, const Matrix3& b, float tol) {
    expectElementsNear<9>(a, b, tol);
}

inline void expectNear(const Matrix4& a, const Matrix4& b, float tol) {
    expectElementsNear<16>(a, b, tol);
}

inline void expectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The rotation by radians about axis, which need not be of unit length.
inline Matrix3 rotation(const Vec3& axis, float radians) {
    Vec3 unit = axis;
    unit.normalize();
    Matrix3 r;
    r.fromAxisAngle(unit, radians);
    return r;
}

} // namespace matrixtest
