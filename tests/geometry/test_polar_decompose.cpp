/*
 * Maps with a known turn and stretch are built here, split by polarDecompose into r and s, and
 * compared with what went in. The split must satisfy a = r * s with r a proper turn and s
 * symmetric. Maps that cannot be split must be refused with both results set to identity.
 */
#include "MatrixTestUtil.h"
#include "geometry/Transforms.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using matrixtest::expectNear;
using matrixtest::rotation;

namespace {

Matrix3 diag(float x, float y, float z) {
    return Matrix3(x, 0, 0, 0, y, 0, 0, 0, z);
}

} // namespace

// Turns and scales composed in a known order come apart into the turn that was applied
// overall and the stretch along the axes the scale had before the last turn.
TEST(PolarDecompose, SplitsTurnScaleTurnIntoItsTurnAndStretch) {
    const struct {
        const char* what;
        Matrix3 after;
        Matrix3 scale;
        Matrix3 before;
    } cases[] = {
        {"a turn alone", rotation(Vec3(1, 2, 3), 1.1f), diag(1, 1, 1), Matrix3::identity()},
        {"a scale alone", Matrix3::identity(), diag(2, 0.5f, 3), Matrix3::identity()},
        {"turn then stretch x", Matrix3::identity(), diag(2, 1, 1), rotation(Vec3(0, 0, 1), 0.5f)},
        {"turn, squash, turn", rotation(Vec3(1, 0, 0), 0.4f), diag(1, 1, 0.25f),
         rotation(Vec3(0, 1, 1), 0.9f)},
        {"extreme stretch", rotation(Vec3(0, 1, 0), 2.0f), diag(1.0e4f, 1, 1.0e-3f),
         rotation(Vec3(1, 1, 0), 0.7f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix3 a = c.after * c.scale * c.before;
        Matrix3 r;
        Matrix3 s;
        ASSERT_TRUE(polarDecompose(a, r, s));
        const float size = std::fmax(1.0f, std::fabs(c.scale[0]));
        // Since before * before.transpose() is the identity, after * scale * before equals (after
        // * before) * (before.transpose() * scale * before): a turn times a symmetric stretch.
        expectNear(c.after * c.before, r, 1e-4f);
        expectNear(c.before.transpose() * c.scale * c.before, s, 2e-4f * size);
        expectNear(a, r * s, 2e-4f * size);
    }
}

// A mirroring map still gives a proper turn; the mirror stays in the stretch.
TEST(PolarDecompose, MirrorStaysInTheStretch) {
    const Matrix3 turn = rotation(Vec3(0, 0, 1), 0.6f);
    const Matrix3 a = turn * diag(-2, 1, 1);
    Matrix3 r;
    Matrix3 s;
    ASSERT_TRUE(polarDecompose(a, r, s));
    // More than one split fits, such as turn with diag(-2, 1, 1) or turn * diag(1, -1, -1) with
    // diag(-2, -1, -1), so only the properties are checked.
    EXPECT_NEAR(1.0f, r.determinant(), 1e-5f);
    expectNear(s, s.transpose(), 1e-6f);
    expectNear(a, r * s, 1e-5f);
}

TEST(PolarDecompose, RefusesSingularAndNonFiniteMaps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Matrix3& a : {diag(1, 1, 0), Matrix3::zero(), diag(nan, 1, 1), diag(inf, 1, 1),
                             Matrix3(1, 2, 3, 2, 4, 6, 0, 0, 1)}) {
        // Preset to something other than identity, so the checks below show that the failed call
        // wrote both results.
        Matrix3 r = diag(5, 5, 5);
        Matrix3 s = diag(5, 5, 5);
        EXPECT_FALSE(polarDecompose(a, r, s));
        EXPECT_EQ(Matrix3::identity(), r);
        EXPECT_EQ(Matrix3::identity(), s);
    }
}
