#pragma once

#include "geometry/Matrix3.h"
#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"

#include <gtest/gtest.h>

// Element-wise comparisons of the geometry value types within a tolerance.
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

} // namespace matrixtest
