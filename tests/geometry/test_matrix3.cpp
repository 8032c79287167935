/*
 * Checks 3x3 matrix arithmetic and the ways of taking a matrix apart: inverse, Gram-Schmidt split,
 * axis and angle, Euler angles, singular values and eigenvectors. Many results are not unique, so
 * most of these tests multiply the parts together again and compare with the input, and fix single
 * values only where the outcome is determined. Elements are stored row by row and vectors are
 * columns, which the index arithmetic below relies on. Random matrices come from generators with
 * fixed seeds, so a failing case comes back on the next run.
 */
#include "MatrixTestUtil.h"
#include "geometry/MathConst.h"
#include "geometry/Matrix3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using matrixtest::expectNear;
using matrixtest::rotation;

namespace {

// The entries of transpose(m) * m are the dot products of m's columns: 1 on the diagonal and 0
// elsewhere when they are orthonormal. A mirror passes too, so tests that need a proper rotation
// also check the determinant.
void expectOrthonormal(const Matrix3& m, float tol) {
    expectNear(m.transpose() * m, Matrix3::identity(), tol);
}

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Matrix3 diag(float a, float b, float c) {
    return Matrix3(a, 0, 0, 0, b, 0, 0, 0, c);
}

// The generator is taken by reference so that successive calls go on through its sequence; a copy
// would yield the same matrix each time.
Matrix3 randomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    Matrix3 m;
    for (int i = 0; i < 9; ++i) {
        m[i] = u(rng);
    }
    return m;
}

} // namespace

TEST(Matrix3, LayoutColumnsAndProducts) {
    const Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    expectNear(m.column(1), Vec3(2, 5, 8), 0.0f);
    // Three vectors are taken as columns, whereas nine floats are taken as rows.
    EXPECT_EQ(Matrix3(m.column(0), m.column(1), m.column(2)), m);
    Matrix3 c = m;
    c.setColumn(2, Vec3(0, 0, 1));
    EXPECT_EQ(c, Matrix3(1, 2, 0, 4, 5, 0, 7, 8, 1));
    EXPECT_FLOAT_EQ(m.determinant(), -3.0f);
    expectNear(m * Vec3(1, 0, -1), Vec3(-2, -2, -3), 0.0f);
    // A vector on the left is a row and meets the columns: 1 * 1 - 1 * 7 = -6 for the first entry,
    // against 1 * 1 - 1 * 3 = -2 with the vector on the right.
    expectNear(Vec3(1, 0, -1) * m, Vec3(-6, -6, -7), 0.0f);
    EXPECT_EQ(m * Matrix3::identity(), m);
    EXPECT_EQ(2.0f * m - m, m);
    EXPECT_EQ(m + (-m), Matrix3::zero());
    Matrix3 inPlace = m;
    // The target is also both factors, so multiply must not overwrite entries it has still to
    // read. The first entry is 1 * 1 + 2 * 4 + 3 * 7 = 30.
    inPlace.multiply(inPlace, inPlace);
    EXPECT_EQ(inPlace, Matrix3(30, 36, 45, 66, 81, 102, 109, 134, 169));
    EXPECT_EQ(m.transpose(), Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 10));
}

TEST(Matrix3, InverseWithinToleranceReturnsTheAdjugate) {
    // The tolerance is held against the determinant. For diag(2, 2, 2) it is 8, giving the true
    // inverse; for 0.05 on the diagonal it is 0.000125, below 0.001, so the adjugate comes back
    // undivided, with 0.05 * 0.05 = 0.0025 on its diagonal.
    EXPECT_EQ(diag(2, 2, 2).inverse(0.001f), diag(0.5f, 0.5f, 0.5f));
    expectNear(diag(0.05f, 0.05f, 0.05f).inverse(0.001f), diag(0.0025f, 0.0025f, 0.0025f), 1e-8f);
    Matrix3 out = Matrix3::identity();
    EXPECT_FALSE(Matrix3::zero().invert(out, 0.001f));
    EXPECT_EQ(out, Matrix3::zero());

    // The determinant is -24 + 40 - 15 = 1, well above the tolerance.
    const Matrix3 m(1, 2, 3, 0, 1, 4, 5, 6, 0);
    Matrix3 inv;
    ASSERT_TRUE(m.invert(inv, 0.001f));
    expectNear(inv * m, Matrix3::identity(), 1e-5f);
}

// The split a = q * [scale, shear] must rebuild a, with q a proper rotation.
TEST(Matrix3, GramSchmidtRebuildsTheMatrix) {
    const Matrix3 rot = rotation({1, 2, 3}, 0.7f);
    const Matrix3 cases[] = {
        diag(2, 3, 4),
        rot * Matrix3(2, 0.5f, -1, 0, 3, 0.25f, 0, 0, 4),
        rot * diag(0.01f, 0.01f, 0.01f),
        rot * diag(1e-4f, 1e-4f, 1e-4f),
        rot * diag(0.01f, 5, 300),
        rot * Matrix3(0.01f, 0.002f, 0, 0, 0.01f, 0.003f, 0, 0, 0.01f),
    };
    for (const Matrix3& a : cases) {
        Matrix3 q;
        Vec3 s;
        Vec3 h;
        a.gramSchmidt(q, s, h);
        expectOrthonormal(q, 1e-5f);
        EXPECT_NEAR(q.determinant(), 1.0f, 1e-5f);
        // Shears are stored relative to the scale of their row, so each is multiplied by it here.
        // With 2, 0.5, -1 as the first row of the upper factor, s.x is 2, h.x is 0.25 and h.y is
        // -0.5.
        const Matrix3 upper(s.x, h.x * s.x, h.y * s.x, 0, s.y, h.z * s.y, 0, 0, s.z);
        const Matrix3 rebuilt = q * upper;
        for (int i = 0; i < 9; ++i) {
            // The allowance follows the scales, since a fixed one would let the 1e-4 case pass
            // with large relative errors: there it is only 2e-9.
            EXPECT_NEAR(rebuilt[i], a[i], 1e-5f * (std::fabs(s.x) + std::fabs(s.z)));
        }
    }
    Matrix3 q;
    Vec3 s;
    Vec3 h;
    diag(2, 3, 4).gramSchmidt(q, s, h);
    EXPECT_EQ(q, Matrix3::identity());
    expectNear(s, Vec3(2, 3, 4), 0.0f);
    expectNear(h, Vec3(0, 0, 0), 0.0f);
}

// A model drawn in microns and scaled to millimetres has columns of length 0.01; they are
// small, not zero, and their scale must survive.
TEST(Matrix3, GramSchmidtKeepsSmallScales) {
    // A column of length 1e-5 has a squared length of 1e-10 and the matrix a determinant of 1e-15,
    // so any cutoff for zero applied to those must lie lower still.
    for (float scale : {0.01f, 0.02f, 0.001f, 1e-5f}) {
        SCOPED_TRACE(scale);
        const Matrix3 r = rotation({0, 1, 1}, 1.1f);
        Matrix3 q;
        Vec3 s;
        Vec3 h;
        (r * diag(scale, scale, scale)).gramSchmidt(q, s, h);
        expectNear(q, r, 1e-5f);
        // Dividing by the scale makes the check relative, equally strict for all four sizes.
        expectNear(s * (1.0f / scale), Vec3(1, 1, 1), 1e-5f);
    }
}

TEST(Matrix3, GramSchmidtOfAMirrorGivesThreeNegativeScales) {
    Matrix3 q;
    Vec3 s;
    Vec3 h;
    // A proper rotation cannot hold a reflection, so the sign goes to all three scales together:
    // diag(1, -1, -1) times -1 gives diag(-1, 1, 1) again. Which axis was mirrored cannot be read
    // from the scales alone.
    diag(-1, 1, 1).gramSchmidt(q, s, h);
    EXPECT_EQ(q, diag(1, -1, -1));
    expectNear(s, Vec3(-1, -1, -1), 0.0f);
}

// Flattened or dependent columns give no NaN or infinity.
TEST(Matrix3, GramSchmidtOfDegenerateMatricesStaysFinite) {
    // In the last matrix the second column is twice the first, so nothing is left of it once its
    // part along the first is removed, and there is no length to divide by.
    const Matrix3 cases[] = {Matrix3::zero(), diag(1, 1, 0), diag(0, 1, 1),
                             Matrix3(1, 2, 0, 1, 2, 0, 1, 2, 1)};
    for (const Matrix3& a : cases) {
        Matrix3 q;
        Vec3 s;
        Vec3 h;
        a.gramSchmidt(q, s, h);
        EXPECT_TRUE(isFinite(s) && isFinite(h));
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(std::isfinite(q[i]));
        }
    }
}

// toAxisAngle inverts fromAxisAngle across the whole range of angles, including the ends
// where the trace rounds past 3 or the skew part vanishes.
TEST(Matrix3, AxisAngleRoundTrip) {
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-3, 0.5f, 1}, {1, 1, -1}};
    const float degrees[] = {1e-3f, 0.01f, 0.1f, 1, 30, 89.9f, 90, 120, 170, 179, 179.9f, 179.99f};
    for (const Vec3& a : axes) {
        Vec3 axis = a;
        axis.normalize();
        for (float deg : degrees) {
            SCOPED_TRACE(::testing::Message()
                         << "axis " << a.x << "," << a.y << "," << a.z << " degrees " << deg);
            const float angle = math::degToRad(deg);
            const Matrix3 m = rotation(axis, angle);
            Vec3 outAxis;
            // An angle outside the expected range, so that a call which wrote nothing would fail.
            float outAngle = -1.0f;
            m.toAxisAngle(outAxis, outAngle);
            ASSERT_TRUE(std::isfinite(outAngle));
            EXPECT_NEAR(outAxis.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(outAngle, angle, 2e-4f);
            // The off-diagonal part that carries the axis shrinks with the angle (the sine of 0.1
            // degrees is about 0.0017), so the same rounding error turns the axis further. Smaller
            // angles are judged by the axis length and the rebuilt matrix only.
            if (deg >= 0.1f) {
                expectNear(outAxis, axis, deg >= 1.0f ? 1e-3f : 5e-2f);
            }
            expectNear(rotation(outAxis, outAngle), m, 1e-5f);
        }
    }
}

TEST(Matrix3, AxisAngleAtHalfTurnRecoversTheAxisUpToSign) {
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-3, 0.5f, 1}, {0, 1, -1}};
    for (const Vec3& a : axes) {
        Vec3 axis = a;
        axis.normalize();
        Vec3 outAxis;
        float outAngle = 0.0f;
        rotation(axis, math::kPi).toAxisAngle(outAxis, outAngle);
        EXPECT_NEAR(outAngle, math::kPi, 1e-3f);
        // Half turns about an axis and about its opposite are the same matrix, so either sign is
        // right.
        EXPECT_NEAR(std::fabs(dot(outAxis, axis)), 1.0f, 1e-5f);
    }
    Vec3 outAxis;
    float outAngle = 0.0f;
    diag(-1, 1, -1).toAxisAngle(outAxis, outAngle);
    expectNear(outAxis, Vec3(0, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(outAngle, math::kPi);
}

// Rounding can leave a rotation's trace just above 3 or its skew part zero with the trace
// just below 3: both mean no rotation, with a unit axis.
TEST(Matrix3, AxisAngleNearIdentityIsZeroWithAUnitAxis) {
    // Taking the arc cosine of (trace - 1) / 2 would give NaN once the trace passes 3. The last
    // matrix is symmetric, so its skew part is zero although it is not exactly the identity.
    const Matrix3 cases[] = {Matrix3::identity(), diag(1.0000001f, 1, 1),
                             diag(1.0000001f, 1.0000001f, 1.0000001f), diag(0.9999999f, 1, 1),
                             Matrix3(1, 1e-8f, 0, 1e-8f, 1, 0, 0, 0, 1)};
    for (const Matrix3& m : cases) {
        Vec3 axis;
        float angle = -1.0f;
        m.toAxisAngle(axis, angle);
        EXPECT_NEAR(angle, 0.0f, 1e-3f);
        EXPECT_NEAR(axis.length(), 1.0f, 1e-6f);
    }
    Vec3 axis;
    float angle = -1.0f;
    // The exact identity has a fixed answer: angle 0 about the x axis.
    Matrix3::identity().toAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0f);
    expectNear(axis, Vec3(1, 0, 0), 0.0f);
}

// A placed model's transform carries its scale; its rotation is what is read, also for a
// model scaled to 1 % with no rotation at all.
TEST(Matrix3, AxisAngleOfAScaledMatrixIsThatOfItsRotation) {
    struct Case {
        Vec3 scale;
        Vec3 axis;
        float degrees;
    };
    const Case cases[] = {{{0.01f, 0.01f, 0.01f}, {1, 0, 0}, 0},
                          {{0.01f, 0.01f, 0.01f}, {1, 2, 3}, 40},
                          {{0.01f, 2, 5}, {0, 0, 1}, 90},
                          {{1000, 1000, 1000}, {1, -1, 0}, 150},
                          {{0.01f, 0.01f, 0.01f}, {0, 1, 0}, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale.x << " degrees " << c.degrees);
        Vec3 axis = c.axis;
        axis.normalize();
        // The scale is multiplied on the right, so it stretches the rotation's columns without
        // turning them, even when the three factors differ as in 0.01, 2, 5.
        const Matrix3 r = rotation(axis, math::degToRad(c.degrees));
        Vec3 outAxis;
        float outAngle = -1.0f;
        (r * diag(c.scale.x, c.scale.y, c.scale.z)).toAxisAngle(outAxis, outAngle);
        EXPECT_NEAR(math::radToDeg(outAngle), c.degrees, 1e-2f);
        EXPECT_NEAR(outAxis.length(), 1.0f, 1e-5f);
        // Without a turn no axis is preferred, so only its unit length is required; the absolute
        // value allows for the half turn in the table.
        if (c.degrees > 0.0f) {
            EXPECT_NEAR(std::fabs(dot(outAxis, axis)), 1.0f, 1e-5f);
        }
    }
}

TEST(Matrix3, EulerRoundTripInAllSixOrders) {
    using From = void (Matrix3::*)(float, float, float);
    using To = bool (Matrix3::*)(float&, float&, float&) const;
    struct Order {
        const char* name;
        From from;
        To to;
    };
    // Each entry pairs a setter with its own reader. The x, y and z of the vectors used below
    // stand just for the first, second and third argument.
    const Order orders[] = {{"XYZ", &Matrix3::fromEulerXYZ, &Matrix3::toEulerXYZ},
                            {"XZY", &Matrix3::fromEulerXZY, &Matrix3::toEulerXZY},
                            {"YXZ", &Matrix3::fromEulerYXZ, &Matrix3::toEulerYXZ},
                            {"YZX", &Matrix3::fromEulerYZX, &Matrix3::toEulerYZX},
                            {"ZXY", &Matrix3::fromEulerZXY, &Matrix3::toEulerZXY},
                            {"ZYX", &Matrix3::fromEulerZYX, &Matrix3::toEulerZYX}};
    // The middle angles lie within a quarter turn of 0 and the others within a half turn; beyond
    // that, a different triple describes the same rotation and the comparison would fail.
    const Vec3 angles[] = {{0.3f, -0.4f, 1.2f}, {-2.5f, 1.0f, 0.1f}, {3.0f, -1.5f, -2.9f}};
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        for (const Vec3& in : angles) {
            Matrix3 m;
            (m.*o.from)(in.x, in.y, in.z);
            Vec3 out;
            EXPECT_TRUE((m.*o.to)(out.x, out.y, out.z));
            expectNear(out, in, 1e-4f);
        }
        // Gimbal lock: the last angle is 0 and the first absorbs it.
        for (float b : {math::kHalfPi, -math::kHalfPi}) {
            // With the middle angle at a quarter turn the outer two act about the same line, so
            // only their sum or difference (0.7 or 0.1 here) is fixed. The angles cannot be
            // compared, only the matrix they rebuild.
            Matrix3 m;
            (m.*o.from)(0.4f, b, 0.3f);
            Vec3 out;
            EXPECT_FALSE((m.*o.to)(out.x, out.y, out.z));
            EXPECT_EQ(out.z, 0.0f);
            Matrix3 rebuilt;
            (rebuilt.*o.from)(out.x, out.y, out.z);
            expectNear(rebuilt, m, 1e-5f);
        }
    }
    Matrix3 euler;
    // Fixes the sense of rotation, which the round trips cannot: a sign reversed in both
    // directions would cancel out.
    euler.fromEulerXYZ(0, 0, math::kHalfPi);
    expectNear(euler, rotation({0, 0, 1}, math::kHalfPi), 1e-7f);
}

TEST(Matrix3, SvdRebuildsWithOrthogonalFactorsAndNonNegativeValues) {
    std::mt19937 rng(11);
    // The two matrices with proportional rows have rank 2 and rank 1. A singular value of 0 cannot
    // be divided by to find its vector, yet both factors must still be orthonormal. In diag(3, -2,
    // 1) the minus sign has to move into a factor, as the values may not be negative.
    std::vector<Matrix3> cases = {Matrix3::identity(),
                                  diag(3, -2, 1),
                                  Matrix3::zero(),
                                  Matrix3(1, 2, 3, 2, 4, 6, 1, 1, 1),
                                  Matrix3(1, 2, 3, 2, 4, 6, 3, 6, 9),
                                  rotation({1, 1, 0}, 0.5f) * diag(0.01f, 0.01f, 0.01f),
                                  Matrix3(1, 1e-5f, 0, 0, 1, 1e-5f, 0, 0, 1)};
    for (int i = 0; i < 30; ++i) {
        cases.push_back(randomMatrix(rng));
    }
    for (const Matrix3& a : cases) {
        Matrix3 u;
        Matrix3 v;
        Vec3 values;
        a.svd(u, values, v);
        expectOrthonormal(u, 1e-5f);
        expectOrthonormal(v, 1e-5f);
        EXPECT_GE(values.x, 0.0f);
        EXPECT_GE(values.y, 0.0f);
        EXPECT_GE(values.z, 0.0f);
        Matrix3 rebuilt;
        rebuilt.fromSvd(u, values, v);
        // The largest value sets the tolerance; the floor of 1e-3 keeps it above zero for the zero
        // matrix.
        const float size = std::max({values.x, values.y, values.z, 1e-3f});
        expectNear(rebuilt, a, 5e-4f * size);
    }
}

TEST(Matrix3, SymmetricEigenFindsValuesAndVectors) {
    std::mt19937 rng(3);
    std::vector<Matrix3> cases = {diag(1, 2, 3), Matrix3(2, 1, 0, 1, 2, 0, 0, 0, 5),
                                  Matrix3(4, 1, 2, 1, 3, 0.5f, 2, 0.5f, 1)};
    for (int i = 0; i < 20; ++i) {
        const Matrix3 r = randomMatrix(rng);
        // Adding the transpose makes the matrix symmetric, as symmetricEigen requires.
        cases.push_back(r + r.transpose());
    }
    for (const Matrix3& a : cases) {
        Vec3 values;
        Matrix3 vectors;
        a.symmetricEigen(values, vectors);
        expectOrthonormal(vectors, 1e-5f);
        EXPECT_GT(vectors.determinant(), 0.0f);
        for (int k = 0; k < 3; ++k) {
            // Eigenvector k is row k of the result, not column k, and belongs to values[k].
            const Vec3 v(vectors[k * 3], vectors[k * 3 + 1], vectors[k * 3 + 2]);
            expectNear(a * v, v * values[k], 1e-4f * (1.0f + std::fabs(values[k])));
        }
    }
}

TEST(Matrix3, CubicRootAndSpectralNorm) {
    // (x - 1)(x - 2)(x - 3) and x^3 - 8, whose inflection point at 0 is no root.
    const float r = Matrix3::cubicRoot(-6, 11, -6);
    // Any of the three roots will do, so the polynomial is evaluated at r instead of comparing r
    // with one of them. The arguments run from the constant term up to the x^2 coefficient.
    EXPECT_NEAR(((r - 6) * r + 11) * r - 6, 0.0f, 1e-3f);
    EXPECT_NEAR(Matrix3::cubicRoot(-8, 0, 0), 2.0f, 1e-3f);
    // A triple root comes back at once.
    EXPECT_FLOAT_EQ(Matrix3::cubicRoot(-1, 3, -3), 1.0f);

    EXPECT_NEAR(diag(3, 1, 2).spectralNorm(), 3.0f, 1e-3f);
    // The norm is the largest stretch of any direction; a rotation applied afterwards leaves it at
    // 5.
    EXPECT_NEAR((rotation({1, 2, 0}, 0.8f) * diag(5, 1, 2)).spectralNorm(), 5.0f, 5e-3f);
    EXPECT_NEAR(diag(2, 2, 2).spectralNorm(), 2.0f, 1e-5f);
    EXPECT_EQ(Matrix3::zero().spectralNorm(), 0.0f);
}

TEST(Matrix3, SmallHelpers) {
    Matrix3 t;
    Matrix3::tensorProduct(Vec3(1, 2, 3), Vec3(4, 5, 6), t);
    // Row i, column j holds a[i] * b[j], so the second row is 2 * (4, 5, 6).
    EXPECT_EQ(t, Matrix3(4, 5, 6, 8, 10, 12, 12, 15, 18));

    // The rounding errors of a plain rotation must not count as scale, while a 1 % stretch of one
    // axis must.
    EXPECT_FALSE(rotation({1, 2, 3}, 1.0f).hasScale());
    EXPECT_TRUE(diag(1, 1, 1.01f).hasScale());

    Matrix3 m(2, 1, 0, 0, 3, 0, 0, 1, 4);
    m.orthonormalize();
    expectOrthonormal(m, 1e-6f);
    // The first column is only shortened to unit length; the others are adjusted to it.
    expectNear(m.column(0), Vec3(1, 0, 0), 0.0f);

    EXPECT_FLOAT_EQ(invSqrt(4.0f), 0.5f);
}
