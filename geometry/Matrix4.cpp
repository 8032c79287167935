/*
 * Builds, multiplies, inverts and splits 4x4 transforms and hands them to OpenGL. Storage is
 * row-major throughout; toGLMatrix alone reorders the elements, and both OpenGL loaders go through
 * it. The affine inverse, the decomposition and the normal matrix take the upper-left 3x3 and
 * leave the work to Matrix3. Inverses, products and adjugates are finished in locals before out is
 * written, so out may be the matrix itself.
 */
#include "geometry/Matrix4.h"

#include "geometry/MathConst.h"

#include <GL/gl.h>

namespace {

// The three indices from 0 to 3 other than skip, ascending.
void otherThan(int skip, int out[3]) {
    // skip must lie in 0 to 3, since any other value would write a fourth index past the end of
    // out. For example, skip 1 gives 0, 2, 3.
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i != skip) {
            out[n++] = i;
        }
    }
}

} // namespace

Matrix4::Matrix4()
    : m_{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
         0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

Matrix4::Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                 float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                 float m15)
    : m_{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

const Matrix4& Matrix4::identity() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const Matrix4 kIdentity;
    return kIdentity;
}

Matrix4 Matrix4::translation(const Vec3& d) {
    Matrix4 m;
    m.m_[3] = d.x;
    m.m_[7] = d.y;
    m.m_[11] = d.z;
    return m;
}

Matrix4 Matrix4::operator*(const Matrix4& rhs) const {
    Matrix4 out;
    multiply(rhs, out);
    return out;
}

// Applied to a point, the product acts as rhs first and this second.
void Matrix4::multiply(const Matrix4& rhs, Matrix4& out) const {
    // A local product keeps out == this or out == rhs safe.
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m_[row * 4 + k] * rhs.m_[k * 4 + col];
            }
            r[row * 4 + col] = sum;
        }
    }
    for (int i = 0; i < 16; ++i) {
        out.m_[i] = r[i];
    }
}

Vec3 Matrix4::transformPoint(const Vec3& p) const {
    return transformPoint(*this, p);
}

Vec3 Matrix4::transformPoint(const Matrix4& m, const Vec3& p) {
    const float* e = m.m_;
    // With the affine bottom row 0, 0, 0, 1, w is exactly 1 and the division changes nothing. A
    // point with w = 0 gets non-finite coordinates.
    const float w = e[12] * p.x + e[13] * p.y + e[14] * p.z + e[15];
    const float r = 1.0f / w;
    return {(e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3]) * r,
            (e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7]) * r,
            (e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]) * r};
}

void Matrix4::inverse(Matrix4& out) const {
    const float* m = m_;
    // 2x2 determinants of rows 0-1 (s) and rows 2-3 (c).
    const float s0 = m[0] * m[5] - m[4] * m[1];
    const float s1 = m[0] * m[6] - m[4] * m[2];
    const float s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2];
    const float s4 = m[1] * m[7] - m[5] * m[3];
    const float s5 = m[2] * m[7] - m[6] * m[3];
    const float c0 = m[8] * m[13] - m[12] * m[9];
    const float c1 = m[8] * m[14] - m[12] * m[10];
    const float c2 = m[8] * m[15] - m[12] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10];
    const float c4 = m[9] * m[15] - m[13] * m[11];
    const float c5 = m[10] * m[15] - m[14] * m[11];

    // The undivided adjugate: a[0], a[4], a[8] and a[12] are the cofactors of the first row of m,
    // so they land in the first column.
    float a[16];
    a[0] = m[5] * c5 - m[6] * c4 + m[7] * c3;
    a[1] = -m[1] * c5 + m[2] * c4 - m[3] * c3;
    a[2] = m[13] * s5 - m[14] * s4 + m[15] * s3;
    a[3] = -m[9] * s5 + m[10] * s4 - m[11] * s3;
    a[4] = -m[4] * c5 + m[6] * c2 - m[7] * c1;
    a[5] = m[0] * c5 - m[2] * c2 + m[3] * c1;
    a[6] = -m[12] * s5 + m[14] * s2 - m[15] * s1;
    a[7] = m[8] * s5 - m[10] * s2 + m[11] * s1;
    a[8] = m[4] * c4 - m[5] * c2 + m[7] * c0;
    a[9] = -m[0] * c4 + m[1] * c2 - m[3] * c0;
    a[10] = m[12] * s4 - m[13] * s2 + m[15] * s0;
    a[11] = -m[8] * s4 + m[9] * s2 - m[11] * s0;
    a[12] = -m[4] * c3 + m[5] * c1 - m[6] * c0;
    a[13] = m[0] * c3 - m[1] * c1 + m[2] * c0;
    a[14] = -m[12] * s3 + m[13] * s1 - m[14] * s0;
    a[15] = m[8] * s3 - m[9] * s1 + m[10] * s0;

    // Expansion along the first row reuses those four cofactors, so the determinant costs only
    // four more products.
    const float det = m[0] * a[0] + m[1] * a[4] + m[2] * a[8] + m[3] * a[12];
    const float r = 1.0f / det;
    for (int i = 0; i < 16; ++i) {
        out.m_[i] = a[i] * r;
    }
}

Matrix4 Matrix4::inverse() const {
    Matrix4 out;
    inverse(out);
    return out;
}

// Solves q = A p + t as p = inv(A) q - inv(A) t. The bottom row is taken to be 0, 0, 0, 1 and is
// not read. A scale of 2 with an x translation of 4 gives a scale of 0.5 and a translation of -2.
void Matrix4::affineInverse(Matrix4& out) const {
    Matrix3 inv;
    // A negative tolerance: always divide, as for the general inverse.
    upperLeft().invert(inv, -1.0f);
    const Vec3 t(m_[3], m_[7], m_[11]);
    const Vec3 nt = -(inv * t);
    out = Matrix4(inv[0], inv[1], inv[2], nt.x, inv[3], inv[4], inv[5], nt.y, inv[6], inv[7],
                  inv[8], nt.z, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4 Matrix4::affineInverse() const {
    Matrix4 out;
    affineInverse(out);
    return out;
}

// Expands along row r0. Index order matters: swapping two rows or two columns flips the sign, so
// the callers here pass ascending indices.
float Matrix4::minor3(int r0, int r1, int r2, int a, int b, int c) const {
    const float* x = m_ + r0 * 4;
    const float* y = m_ + r1 * 4;
    const float* z = m_ + r2 * 4;
    return x[a] * (y[b] * z[c] - z[b] * y[c]) - x[b] * (y[a] * z[c] - z[a] * y[c]) +
           x[c] * (y[a] * z[b] - z[a] * y[b]);
}

void Matrix4::adjugate(Matrix4& out) const {
    float r[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            int rows[3];
            int cols[3];
            // The adjugate is the transposed cofactor matrix, hence the crossed arguments: col
            // picks the row to drop and row the column. Element (0, 1) drops row 1 and column 0,
            // and its odd index sum negates the minor. Nothing is divided, so a singular matrix
            // works too.
            otherThan(col, rows);
            otherThan(row, cols);
            const float minor = minor3(rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
            r[row * 4 + col] = ((row + col) % 2 == 0) ? minor : -minor;
        }
    }
    for (int i = 0; i < 16; ++i) {
        out.m_[i] = r[i];
    }
}

float Matrix4::determinant() const {
    return m_[0] * minor3(1, 2, 3, 1, 2, 3) - m_[1] * minor3(1, 2, 3, 0, 2, 3) +
           m_[2] * minor3(1, 2, 3, 0, 1, 3) - m_[3] * minor3(1, 2, 3, 0, 1, 2);
}

void Matrix4::compose(const Vec3& translation, const Vec3& scale, const Matrix3& rotation) {
    for (int i = 0; i < 3; ++i) {
        const float* r = rotation.row(i);
        // Each scale factor multiplies a whole column, so a point is scaled along its own axes
        // before it is rotated.
        m_[i * 4 + 0] = r[0] * scale.x;
        m_[i * 4 + 1] = r[1] * scale.y;
        m_[i * 4 + 2] = r[2] * scale.z;
        m_[i * 4 + 3] = translation[i];
    }
    m_[12] = 0.0f;
    m_[13] = 0.0f;
    m_[14] = 0.0f;
    m_[15] = 1.0f;
}

void Matrix4::decompose(Vec3& translation, Vec3& scale, Matrix3& rotation) const {
    translation = Vec3(m_[3], m_[7], m_[11]);
    // Filled only because gramSchmidt separates the shear from the scale; it is then discarded.
    Vec3 shear;
    upperLeft().gramSchmidt(rotation, scale, shear);
}

// The axes become rows, which turns world coordinates into camera coordinates. up must not be
// parallel to eye - target, or the cross product that gives x is zero. With eye (0, 0, 5), target
// at the origin and up (0, 1, 0), the axes are the world axes and the origin maps to (0, 0, -5).
void Matrix4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 z = eye - target;
    z.normalize();
    Vec3 x = Vec3::cross(up, z);
    x.normalize();
    // z and x are perpendicular unit vectors, so y needs no normalising.
    const Vec3 y = Vec3::cross(z, x);
    const Vec3 axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        m_[i * 4 + 0] = axes[i].x;
        m_[i * 4 + 1] = axes[i].y;
        m_[i * 4 + 2] = axes[i].z;
        // The translation is the eye projected on each axis and negated, which brings the eye to
        // the origin.
        m_[i * 4 + 3] = -dot(axes[i], eye);
    }
    m_[12] = 0.0f;
    m_[13] = 0.0f;
    m_[14] = 0.0f;
    m_[15] = 1.0f;
}

Matrix3 Matrix4::upperLeft() const {
    return Matrix3(m_[0], m_[1], m_[2], m_[4], m_[5], m_[6], m_[8], m_[9], m_[10]);
}

void decomposeTransform(const Matrix4& m, Vec3& translation, Vec3& scale, Vec3& rotation) {
    Matrix3 r = Matrix3::identity();
    m.decompose(translation, scale, r);
    Vec3 axis;
    float angle = 0.0f;
    r.toAxisAngle(axis, angle);
    // The vector's direction is the axis and its length the angle: axis z with pi / 2 radians
    // gives (0, 0, 90).
    rotation = axis * (angle * math::kRadToDeg);
}

// The inverse transpose keeps normals perpendicular to their surfaces under uneven scale: a scale
// of (2, 1, 1) halves a normal's x instead of doubling it.
Matrix3 normalMatrix(const Matrix4& m) {
    const Matrix3 a = m.upperLeft();
    Matrix3 inv = Matrix3::zero();
    // A nearly singular matrix comes back undivided; callers normalise the result, but a
    // mirroring one would turn the normals inside out without the determinant's sign.
    if (!a.invert(inv, math::kEpsilon) && a.determinant() < 0.0f) {
        // The adjugate is the inverse times the determinant. Negating it leaves a positive factor,
        // which normalising removes.
        inv = -inv;
    }
    return inv.transpose();
}

void toGLMatrix(const Matrix4& m, double out[16]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The x translation, element 3 here, goes to out[12], where OpenGL expects it.
            out[c * 4 + r] = m[r * 4 + c];
        }
    }
}

void loadGLMatrix(const Matrix4& m) {
    double gl[16];
    toGLMatrix(m, gl);
    glLoadMatrixd(gl);
}

// The current matrix mode decides which stack is changed. Vertices meet m before the matrix that
// was already there.
void multGLMatrix(const Matrix4& m) {
    double gl[16];
    toGLMatrix(m, gl);
    glMultMatrixd(gl);
}
