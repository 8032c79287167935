/*
 * Checks the 4x4 transforms used to place models and cameras: products, inverses, composing and
 * decomposing, the view matrix, normal transformation and the hand-over to OpenGL. Points are
 * columns, so translation sits in elements 3, 7 and 11, and compose applies scale first, then
 * rotation, then translation. The decomposition tests start from known parts, split the composed
 * matrix and compose it again. Angles are in degrees here, both in the rotation helper and in the
 * vector that decomposeTransform returns.
 */
#include "MatrixTestUtil.h"
#include "geometry/MathConst.h"
#include "geometry/Matrix4.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using matrixtest::expectNear;

namespace {

Matrix3 rotation(const Vec3& axis, float degrees) {
    return matrixtest::rotation(axis, math::degToRad(degrees));
}

Matrix4 composed(const Vec3& t, const Vec3& s, const Matrix3& r) {
    Matrix4 m;
    m.compose(t, s, r);
    return m;
}

} // namespace

TEST(Matrix4, MultiplyIsRowTimesColumnAndSafeInPlace) {
    const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4 b(2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1);
    const Matrix4 expected(2, 6, 12, 18, 10, 18, 28, 46, 18, 30, 44, 74, 26, 42, 60, 102);
    expectNear(a * b, expected, 0.0f);
    Matrix4 inPlace = a;
    // The result goes into the left factor itself, so each row must be read before it is
    // overwritten.
    inPlace.multiply(b, inPlace);
    expectNear(inPlace, expected, 0.0f);
}

TEST(Matrix4, TransformPointDividesByW) {
    // The bottom row makes w = 1 + 1 = 2 for this point, so (3, 4, 5) becomes (1.5, 2, 2.5).
    const Matrix4 m(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 1, 1);
    const Vec3 p = Matrix4::transformPoint(m, Vec3(1, 1, 1));
    expectNear(p, Vec3(1.5f, 2.0f, 2.5f), 1e-6f);
    expectNear(m.transformPoint(Vec3(1, 1, 1)), p, 0.0f);
}

// inverse * m and m * inverse give the identity for affine, projective and tiny-scaled
// matrices; for affine ones the general and the affine inverse agree.
TEST(Matrix4, InverseTimesMatrixIsIdentity) {
    struct Case {
        const char* name;
        Matrix4 m;
        bool affine;
    };
    // The 1 % case has a determinant of only 1e-6 yet must be inverted properly, so a cutoff such
    // as the 0.001 passed to the 3x3 inverse would be too coarse. The projective case is left out
    // of the comparison with affineInverse, as its bottom row is not 0, 0, 0, 1.
    const Case cases[] = {
        {"identity", Matrix4::identity(), true},
        {"placed", composed({10, -20, 5}, {2, 3, 0.5f}, rotation({1, 2, 3}, 37)), true},
        {"scaled to 1 %", composed({0.3f, 0.1f, 0}, {0.01f, 0.01f, 0.01f}, rotation({0, 0, 1}, 90)),
         true},
        {"mirror", composed({1, 2, 3}, {-1, 1, 1}, rotation({1, 0, 0}, 180)), true},
        {"projective", Matrix4(1, 2, 0, 1, 0, 1, 3, 0, 4, 0, 1, 2, 0.5f, 0, 1, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 inv = c.m.inverse();
        // Relative to the size of the product's terms.
        expectNear(inv * c.m, Matrix4::identity(), 1e-5f);
        expectNear(c.m * inv, Matrix4::identity(), 1e-4f);
        if (c.affine) {
            const Matrix4 affine = c.m.affineInverse();
            for (int i = 0; i < 16; ++i) {
                // The inverse of a 1 % scale has entries near 100, hence a tolerance that grows
                // with the entry.
                EXPECT_NEAR(affine[i], inv[i], 1e-4f * (1.0f + std::fabs(inv[i])));
            }
        }
    }
}

TEST(Matrix4, AdjugateAndDeterminantAgreeWithInverse) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    for (int n = 0; n < 20; ++n) {
        Matrix4 m;
        for (int i = 0; i < 16; ++i) {
            m[i] = u(rng);
        }
        const float det = m.determinant();
        // Dividing by a determinant near zero would magnify rounding beyond the tolerance, so such
        // matrices are skipped.
        if (std::fabs(det) < 0.5f) {
            continue;
        }
        Matrix4 adj;
        m.adjugate(adj);
        const Matrix4 inv = m.inverse();
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(adj[i] / det, inv[i], 1e-3f * (1.0f + std::fabs(inv[i])));
        }
    }
    // Rows and columns are taken in the order given: swapping two flips the sign.
    const Matrix4 m(1, 2, 3, 4, 0, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0, 10);
    // The matrix is triangular, so its determinant is the product of the diagonal, 1 * 5 * 8 * 10;
    // the minor leaves out the 10.
    EXPECT_FLOAT_EQ(m.determinant(), 400.0f);
    EXPECT_FLOAT_EQ(m.minor3(0, 1, 2, 0, 1, 2), 40.0f);
    EXPECT_FLOAT_EQ(m.minor3(1, 0, 2, 0, 1, 2), -40.0f);
    EXPECT_FLOAT_EQ(m.minor3(0, 1, 2, 0, 2, 1), -40.0f);
}

TEST(Matrix4, ComposeLaysOutRotationTimesScaleWithTranslation) {
    const Matrix4 m = composed({1, 2, 3}, {2, 2, 2}, Matrix3::identity());
    expectNear(m, Matrix4(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1), 0.0f);
    const Matrix3 r = rotation({0, 0, 1}, 90);
    // The quarter turn takes y to -x. Scaling first gives (-2, 0, 0) for the y axis; scaling after
    // the turn would give (-1, 0, 0), so unequal scales reveal the order.
    const Matrix4 s = composed({0, 0, 0}, {1, 2, 3}, r);
    // Columns are the scaled images of the axes.
    expectNear(Matrix4::transformPoint(s, Vec3(1, 0, 0)), Vec3(0, 1, 0), 1e-6f);
    expectNear(Matrix4::transformPoint(s, Vec3(0, 1, 0)), Vec3(-2, 0, 0), 1e-6f);
    expectNear(Matrix4::transformPoint(s, Vec3(0, 0, 1)), Vec3(0, 0, 3), 1e-6f);
}

// compose, then decomposeTransform, gives back translation, scale and rotation vector, and
// composing what decompose found rebuilds the matrix. The small scales are models drawn in
// microns and scaled to millimetres; the angles near 0 and 180 degrees are where the axis is
// hardest to find.
TEST(Matrix4, DecomposeRoundTrip) {
    struct Case {
        Vec3 t;
        Vec3 s;
        Vec3 axis;
        float degrees;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 2, 2}, {1, 0, 0}, 0},
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 90},
        {{-5, 7, 0.5f}, {1, 2, 3}, {1, 1, 0}, 45},
        {{0.2f, 0.1f, 0}, {0.01f, 0.01f, 0.01f}, {0, 0, 1}, 0},
        {{0.2f, 0.1f, 0}, {0.01f, 0.01f, 0.01f}, {1, -2, 0.5f}, 30},
        {{0, 0, 0}, {0.001f, 0.001f, 0.001f}, {0, 1, 0}, 120},
        {{0, 0, 0}, {0.01f, 1, 25}, {0, 1, 1}, 75},
        {{100, 100, 0}, {1000, 1000, 1000}, {3, 1, 2}, 10},
        {{0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 180},
        {{0, 0, 0}, {0.01f, 0.01f, 0.01f}, {1, 1, 1}, 180},
        {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, 179.9f},
        {{0, 0, 0}, {2, 2, 2}, {-1, 0, 2}, 179.5f},
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 0.05f},
        {{0, 0, 0}, {1, 1, 1}, {2, -1, 1}, 0.005f},
        {{0, 0, 0}, {1, 1, 1}, {2, -1, 1}, 179.99f},
        {{0, 0, 0}, {0.01f, 0.01f, 0.01f}, {1, 0, 1}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.s.x << " angle " << c.degrees);
        Vec3 axis = c.axis;
        axis.normalize();
        const Matrix4 m = composed(c.t, c.s, rotation(axis, c.degrees));

        Vec3 t;
        Vec3 s;
        Vec3 rot;
        decomposeTransform(m, t, s, rot);
        expectNear(t, c.t, 1e-5f * (1.0f + c.t.length()));
        for (int k = 0; k < 3; ++k) {
            // Relative to the scale itself: 0.001 has to come back to within 1e-8.
            EXPECT_NEAR(s[k], c.s[k], 1e-5f * c.s[k]);
        }
        ASSERT_FALSE(std::isnan(rot.x) || std::isnan(rot.y) || std::isnan(rot.z));
        // The rotation vector points along the axis and its length is the angle in degrees.
        const float angle = rot.length();
        EXPECT_NEAR(angle, c.degrees, 0.02f);
        // Under 1 degree the axis is too uncertain to compare, and at 0 the division by the angle
        // would fail. At exactly 180 the opposite axis is equally right, so the next branch
        // ignores the sign.
        if (c.degrees >= 1.0f && c.degrees < 180.0f) {
            expectNear(rot * (1.0f / angle), axis, 1e-3f);
        } else if (c.degrees == 180.0f) {
            EXPECT_NEAR(std::fabs(dot(rot * (1.0f / angle), axis)), 1.0f, 1e-4f);
        }

        // What the user edits must rebuild the transform: translation, scale and rotation
        // vector, as well as decompose's own rotation matrix.
        const Matrix3 fromVector = angle > 0.0f ? rotation(rot, angle) : Matrix3::identity();
        Vec3 t2;
        Vec3 s2;
        Matrix3 r2;
        m.decompose(t2, s2, r2);
        // Both routes must lead back to m: the rotation vector turned into a matrix again, and the
        // rotation matrix straight from decompose.
        for (const Matrix4& rebuilt : {composed(t, s, fromVector), composed(t2, s2, r2)}) {
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR(rebuilt[i], m[i], 2e-5f * (c.s.x + std::fabs(m[i])));
            }
        }
    }
}

TEST(Matrix4, DecomposeOfAMirrorGivesNegativeScalesAndAProperRotation) {
    // The matrix handed to compose as a rotation is itself a reflection, with determinant -1. As
    // in the 3x3 split, the sign ends up in all three scales, and the parts still multiply back to
    // m.
    const Matrix4 m = composed({1, 2, 3}, {1, 1, 1}, Matrix3(-1, 0, 0, 0, 1, 0, 0, 0, 1));
    Vec3 t;
    Vec3 s;
    Matrix3 r;
    m.decompose(t, s, r);
    expectNear(s, Vec3(-1, -1, -1), 1e-6f);
    EXPECT_NEAR(r.determinant(), 1.0f, 1e-6f);
    expectNear(composed(t, s, r), m, 1e-6f);
}

TEST(Matrix4, LookAt) {
    Matrix4 m;
    m.lookAt({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // Looking along +y with z up, the rows are right (+x), up (+z) and backwards (-y). The -10 is
    // the eye's position along the backward axis, negated.
    expectNear(m, Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -10, 0, 0, 0, 1), 1e-6f);
    // The target lies straight ahead, on the -z axis of the view.
    const Vec3 target = Matrix4::transformPoint(m, Vec3(0, 0, 0));
    expectNear(target, Vec3(0, 0, -10), 1e-5f);

    // A camera made before it has a place: the axes are zero, nothing becomes NaN.
    Matrix4 unplaced;
    unplaced.lookAt({0, 0, 0}, {0, 0, 0}, {0, 0, 1});
    expectNear(unplaced, Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0.0f);
}

TEST(Matrix4, NormalMatrix) {
    const Matrix3 n = normalMatrix(composed({5, 5, 5}, {2, 2, 2}, Matrix3::identity()));
    // The inverse transpose of a scale by 2 is a scale by 0.5; the translation has no effect.
    EXPECT_EQ(n, Matrix3(0.5f, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f));

    // Sheared: normals stay perpendicular to the transformed surface.
    const Matrix4 shear(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const Vec3 tangent = Matrix4::transformPoint(shear, Vec3(1, -1, 0));
    const Vec3 normal = normalMatrix(shear) * Vec3(1, 1, 0);
    // The tangent becomes (-1, -1, 0) and the normal (1, -1, 0), whose dot product is 0. Shearing
    // the normal like a point would give (3, 1, 0) and a dot product of -4.
    EXPECT_NEAR(dot(tangent, normal), 0.0f, 1e-6f);

    // Nearly singular: the transposed adjugate, undivided, still pointing the right way.
    const Matrix3 small = normalMatrix(composed({}, {0.05f, 0.05f, 0.05f}, Matrix3::identity()));
    // The determinant is 0.000125, so the entries stay at 0.05 * 0.05 instead of the 20 of a true
    // inverse. Only the direction of the resulting normals is meaningful.
    EXPECT_NEAR(small[0], 0.0025f, 1e-7f);
    EXPECT_NEAR(small[4], 0.0025f, 1e-7f);
    EXPECT_NEAR(small[8], 0.0025f, 1e-7f);
    // The determinant is negative, so the bare adjugate would have the signs +, -, - and turn
    // every normal round. Its sign must still be applied, giving -, +, + as the true inverse has.
    const Matrix4 tinyMirror = composed({}, {-0.01f, 0.01f, 0.01f}, Matrix3::identity());
    const Vec3 up = normalMatrix(tinyMirror) * Vec3(0, 0, 1);
    EXPECT_GT(up.z, 0.0f);
    const Vec3 side = normalMatrix(tinyMirror) * Vec3(1, 0, 0);
    EXPECT_LT(side.x, 0.0f);
}

TEST(Matrix4, ToGLMatrixIsColumnMajor) {
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    double gl[16];
    toGLMatrix(m, gl);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Element (r, c) moves from r * 4 + c to c * 4 + r, so the translation ends up in
            // elements 12 to 14.
            EXPECT_EQ(gl[c * 4 + r], m[r * 4 + c]);
        }
    }
    toGLMatrix(composed({1, 2, 3}, {1, 1, 1}, Matrix3::identity()), gl);
    EXPECT_EQ(gl[12], 1.0);
    EXPECT_EQ(gl[13], 2.0);
    EXPECT_EQ(gl[14], 3.0);
}
