#include "geometry/Matrix3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int kMaxSweeps = 32;
constexpr int kMaxNewtonSteps = 16;
// Below this fraction of the input column's squared length, what is left of a column after
// removing the earlier directions is rounding noise: the columns are linearly dependent.
constexpr float kDependentColumn = 1e-10f;

// Unit vector along v, or zero when v is too short against referenceSq (the squared length of
// the column it came from). The test is relative so that a model scaled far down keeps its
// orthonormal frame.
Vec3 unitOrZero(const Vec3& v, float referenceSq) {
    const float lenSq = dot(v, v);
    if (lenSq > FLT_MIN && lenSq > referenceSq * kDependentColumn) {
        return v * (1.0f / std::sqrt(lenSq));
    }
    return Vec3();
}

float clampUnit(float x) {
    return std::max(-1.0f, std::min(1.0f, x));
}

// The elementary rotation about axis 0 (x), 1 (y) or 2 (z).
Matrix3 axisRotation(int axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    switch (axis) {
    case 0:
        return Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
    case 1:
        return Matrix3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
    default:
        return Matrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// this = R_i(a) * R_j(b) * R_k(c), the last two multiplied first.
Matrix3 eulerProduct(int i, int j, int k, float a, float b, float c) {
    return axisRotation(i, a) * (axisRotation(j, b) * axisRotation(k, c));
}

// Inverts eulerProduct for the axis order (i, j, k). The middle angle comes from element
// (i, k), which is +-sin b; at b = +-pi/2 only a +- c is defined, so c is set to 0.
bool eulerAngles(const Matrix3& m, int i, int j, int k, float& a, float& b, float& c) {
    const bool cyclic = (j == (i + 1) % 3);
    const float p = cyclic ? 1.0f : -1.0f;
    auto at = [&m](int r, int col) { return m[r * 3 + col]; };
    // Rounding can push a unit element past 1, where asin has no value.
    b = std::asin(clampUnit(p * at(i, k)));
    if (b >= math::kHalfPi) {
        c = 0.0f;
        a = std::atan2(at(j, i), at(j, j));
        return false;
    }
    if (b <= -math::kHalfPi) {
        c = 0.0f;
        a = -std::atan2(at(j, i), at(j, j));
        return false;
    }
    a = std::atan2(-p * at(j, k), at(k, k));
    c = std::atan2(-p * at(i, j), at(i, i));
    return true;
}

// Householder vector v and factor beta with (I - beta v v^T) x = alpha e0, for n = 2 or 3.
float householder(const float* x, int n, float* v) {
    float normSq = 0.0f;
    for (int i = 0; i < n; ++i) {
        v[i] = x[i];
        normSq += x[i] * x[i];
    }
    const float norm = std::sqrt(normSq);
    v[0] += (x[0] < 0.0f) ? -norm : norm;
    float vv = 0.0f;
    for (int i = 0; i < n; ++i) {
        vv += v[i] * v[i];
    }
    return vv > 0.0f ? 2.0f / vv : 0.0f;
}

// rows/columns first..2 of a: a = H a (left) or a = a H (right), H = I - beta v v^T.
void reflectRows(Matrix3& a, int first, const float* v, float beta) {
    for (int col = 0; col < 3; ++col) {
        float s = 0.0f;
        for (int r = first; r < 3; ++r) {
            s += v[r - first] * a[r * 3 + col];
        }
        s *= beta;
        for (int r = first; r < 3; ++r) {
            a[r * 3 + col] -= s * v[r - first];
        }
    }
}

void reflectColumns(Matrix3& a, int first, const float* v, float beta) {
    for (int r = 0; r < 3; ++r) {
        float s = 0.0f;
        for (int col = first; col < 3; ++col) {
            s += a[r * 3 + col] * v[col - first];
        }
        s *= beta;
        for (int col = first; col < 3; ++col) {
            a[r * 3 + col] -= s * v[col - first];
        }
    }
}

// Givens rotation on columns k and k + 1: (x, y) -> (c x + s y, -s x + c y) in every row.
void rotateColumns(Matrix3& a, int k, float c, float s) {
    for (int r = 0; r < 3; ++r) {
        const float x = a[r * 3 + k];
        const float y = a[r * 3 + k + 1];
        a[r * 3 + k] = c * x + s * y;
        a[r * 3 + k + 1] = -s * x + c * y;
    }
}

void rotateRows(Matrix3& a, int k, float c, float s) {
    for (int col = 0; col < 3; ++col) {
        const float x = a[k * 3 + col];
        const float y = a[(k + 1) * 3 + col];
        a[k * 3 + col] = c * x + s * y;
        a[(k + 1) * 3 + col] = -s * x + c * y;
    }
}

// (c, s) with c y + s z = hypot(y, z) and -s y + c z = 0.
void givens(float y, float z, float& c, float& s) {
    const float r = std::hypot(y, z);
    if (r > 0.0f) {
        c = y / r;
        s = z / r;
    } else {
        c = 1.0f;
        s = 0.0f;
    }
}

Matrix3 bidiagonalMatrix(const float d[3], const float e[2]) {
    return Matrix3(d[0], e[0], 0.0f, 0.0f, d[1], e[1], 0.0f, 0.0f, d[2]);
}

void readBidiagonal(const Matrix3& b, float d[3], float e[2]) {
    d[0] = b[0];
    d[1] = b[4];
    d[2] = b[8];
    e[0] = b[1];
    e[1] = b[5];
}

// Diagonalises the 2x2 block at rows/columns p, p + 1 of the bidiagonal directly.
void solveBlock2(float d[3], float e[2], int p, Matrix3& u, Matrix3& v) {
    const float f = d[p];
    const float g = e[p];
    const float h = d[p + 1];
    // Right rotation that makes the block's columns orthogonal (a Jacobi step on B^T B).
    const float theta = 0.5f * std::atan2(2.0f * f * g, f * f - g * g - h * h);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    Matrix3 b = bidiagonalMatrix(d, e);
    rotateColumns(b, p, c, s);
    rotateRows(v, p, c, s);
    // The left rotation takes the first column onto the axis.
    float cl = 0.0f;
    float sl = 0.0f;
    givens(b[p * 3 + p], b[(p + 1) * 3 + p], cl, sl);
    rotateRows(b, p, cl, sl);
    rotateColumns(u, p, cl, sl);
    readBidiagonal(b, d, e);
    e[p] = 0.0f;
}

// Axis and angle of the rotation r.
void rotationAxisAngle(const Matrix3& r, Vec3& axis, float& angle) {
    // 2 sin(angle) * axis and 2 cos(angle). atan2 of the two stays defined where the
    // arc cosine of a rounded trace does not, and is accurate near 0 and pi alike.
    const Vec3 sine2(r[7] - r[5], r[2] - r[6], r[3] - r[1]);
    const float cos2 = (r[0] + r[4] + r[8]) - 1.0f;
    const float sinLen = sine2.length();
    angle = std::atan2(sinLen, cos2);
    axis = Vec3(1.0f, 0.0f, 0.0f);
    if (!(angle > 0.0f)) {
        return;
    }
    if (cos2 > 0.0f) {
        // Below 90 degrees the skew part gives the axis well.
        if (sinLen > FLT_MIN) {
            axis = sine2 * (1.0f / sinLen);
        } else {
            angle = 0.0f;
        }
        return;
    }
    // Near 180 degrees the skew part vanishes; the symmetric part (1 - cos) * axis * axis^T
    // still holds the axis. Its row with the largest diagonal is the best conditioned.
    const float c = clampUnit(0.5f * cos2);
    int i = 0;
    if (r[4] > r[i * 4]) {
        i = 1;
    }
    if (r[8] > r[i * 4]) {
        i = 2;
    }
    Vec3 a;
    for (int k = 0; k < 3; ++k) {
        a[k] = 0.5f * (r[i * 3 + k] + r[k * 3 + i]);
    }
    a[i] -= c;
    if (a.normalize() <= 0.0f) {
        return;
    }
    // The symmetric part fixes the axis up to sign; the skew part, where there is one, says
    // which sign goes with a positive angle.
    if (dot(a, sine2) < 0.0f) {
        a = -a;
    }
    axis = a;
}

} // namespace

Matrix3::Matrix3() : m_{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

Matrix3::Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                 float m8)
    : m_{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

Matrix3::Matrix3(const Vec3& c0, const Vec3& c1, const Vec3& c2)
    : m_{c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z} {}

const Matrix3& Matrix3::identity() {
    static const Matrix3 kIdentity;
    return kIdentity;
}

const Matrix3& Matrix3::zero() {
    static const Matrix3 kZero(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    return kZero;
}

void Matrix3::setColumn(int i, const Vec3& v) {
    m_[i] = v.x;
    m_[i + 3] = v.y;
    m_[i + 6] = v.z;
}

Matrix3 Matrix3::operator+(const Matrix3& b) const {
    Matrix3 r;
    for (int i = 0; i < 9; ++i) {
        r.m_[i] = m_[i] + b.m_[i];
    }
    return r;
}

Matrix3 Matrix3::operator-(const Matrix3& b) const {
    return *this + (-b);
}

Matrix3 Matrix3::operator-() const {
    return *this * -1.0f;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 r;
    for (int i = 0; i < 9; ++i) {
        r.m_[i] = m_[i] * s;
    }
    return r;
}

Matrix3 Matrix3::operator*(const Matrix3& rhs) const {
    Matrix3 r;
    multiply(rhs, r);
    return r;
}

Vec3 Matrix3::operator*(const Vec3& v) const {
    Vec3 r;
    transform(v, r);
    return r;
}

bool Matrix3::operator==(const Matrix3& b) const {
    return std::equal(m_, m_ + 9, b.m_);
}

float Matrix3::determinant() const {
    return m_[0] * (m_[4] * m_[8] - m_[7] * m_[5]) + m_[1] * (m_[6] * m_[5] - m_[8] * m_[3]) +
           m_[2] * (m_[3] * m_[7] - m_[4] * m_[6]);
}

void Matrix3::multiply(const Matrix3& rhs, Matrix3& out) const {
    // A local product keeps out == this or out == rhs safe.
    float r[9];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r[row * 3 + col] = m_[row * 3] * rhs.m_[col] + m_[row * 3 + 1] * rhs.m_[3 + col] +
                               m_[row * 3 + 2] * rhs.m_[6 + col];
        }
    }
    std::copy(r, r + 9, out.m_);
}

void Matrix3::transform(const Vec3& v, Vec3& out) const {
    const Vec3 in = v;
    out.x = m_[0] * in.x + m_[1] * in.y + m_[2] * in.z;
    out.y = m_[3] * in.x + m_[4] * in.y + m_[5] * in.z;
    out.z = m_[6] * in.x + m_[7] * in.y + m_[8] * in.z;
}

void Matrix3::transpose(Matrix3& out) const {
    out = Matrix3(m_[0], m_[3], m_[6], m_[1], m_[4], m_[7], m_[2], m_[5], m_[8]);
}

Matrix3 Matrix3::transpose() const {
    Matrix3 r;
    transpose(r);
    return r;
}

Vec3 operator*(const Vec3& v, const Matrix3& m) {
    return {v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
            v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

bool Matrix3::invert(Matrix3& out, float tolerance) const {
    const float* m = m_;
    Matrix3 adj(m[8] * m[4] - m[7] * m[5], m[7] * m[2] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
                m[6] * m[5] - m[3] * m[8], m[0] * m[8] - m[6] * m[2], m[3] * m[2] - m[5] * m[0],
                m[3] * m[7] - m[6] * m[4], m[1] * m[6] - m[7] * m[0], m[0] * m[4] - m[3] * m[1]);
    const float det = adj.m_[0] * m[0] + m[1] * adj.m_[3] + adj.m_[6] * m[2];
    out = adj;
    if (std::fabs(det) <= tolerance) {
        return false;
    }
    out = adj * (1.0f / det);
    return true;
}

Matrix3 Matrix3::inverse(float tolerance) const {
    Matrix3 out = zero();
    invert(out, tolerance);
    return out;
}

void Matrix3::gramSchmidt(Matrix3& q, Vec3& scale, Vec3& shear) const {
    const Vec3 c0 = column(0);
    const Vec3 c1 = column(1);
    const Vec3 c2 = column(2);
    const Vec3 q0 = unitOrZero(c0, dot(c0, c0));
    const Vec3 q1 = unitOrZero(c1 - q0 * dot(q0, c1), dot(c1, c1));
    const Vec3 q2 = unitOrZero(c2 - q0 * dot(q0, c2) - q1 * dot(q1, c2), dot(c2, c2));
    q = Matrix3(q0, q1, q2);
    if (q.determinant() < 0.0f) {
        q = -q;
    }
    const Vec3 r0 = q.column(0);
    const Vec3 r1 = q.column(1);
    const Vec3 r2 = q.column(2);
    scale = Vec3(dot(r0, c0), dot(r1, c1), dot(r2, c2));
    // A collapsed axis has no shear to speak of.
    auto ratio = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    shear =
        Vec3(ratio(dot(r0, c1), scale.x), ratio(dot(r0, c2), scale.x), ratio(dot(r1, c2), scale.y));
}

void Matrix3::toAxisAngle(Vec3& axis, float& angle) const {
    // The trace and skew part describe a rotation only when the columns are unit length; a
    // scaled transform, such as a model drawn in microns, is read through its rotation part.
    if (!hasScale()) {
        rotationAxisAngle(*this, axis, angle);
        return;
    }
    Matrix3 q;
    Vec3 scale;
    Vec3 shear;
    gramSchmidt(q, scale, shear);
    rotationAxisAngle(q, axis, angle);
}

void Matrix3::fromAxisAngle(const Vec3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    *this = Matrix3(x * x * t + c, x * y * t - z * s, x * z * t + y * s, x * y * t + z * s,
                    y * y * t + c, y * z * t - x * s, x * z * t - y * s, y * z * t + x * s,
                    z * z * t + c);
}

void Matrix3::fromEulerXYZ(float a, float b, float c) {
    *this = eulerProduct(0, 1, 2, a, b, c);
}
void Matrix3::fromEulerXZY(float a, float b, float c) {
    *this = eulerProduct(0, 2, 1, a, b, c);
}
void Matrix3::fromEulerYXZ(float a, float b, float c) {
    *this = eulerProduct(1, 0, 2, a, b, c);
}
void Matrix3::fromEulerYZX(float a, float b, float c) {
    *this = eulerProduct(1, 2, 0, a, b, c);
}
void Matrix3::fromEulerZXY(float a, float b, float c) {
    *this = eulerProduct(2, 0, 1, a, b, c);
}
void Matrix3::fromEulerZYX(float a, float b, float c) {
    *this = eulerProduct(2, 1, 0, a, b, c);
}

bool Matrix3::toEulerXYZ(float& a, float& b, float& c) const {
    return eulerAngles(*this, 0, 1, 2, a, b, c);
}
bool Matrix3::toEulerXZY(float& a, float& b, float& c) const {
    return eulerAngles(*this, 0, 2, 1, a, b, c);
}
bool Matrix3::toEulerYXZ(float& a, float& b, float& c) const {
    return eulerAngles(*this, 1, 0, 2, a, b, c);
}
bool Matrix3::toEulerYZX(float& a, float& b, float& c) const {
    return eulerAngles(*this, 1, 2, 0, a, b, c);
}
bool Matrix3::toEulerZXY(float& a, float& b, float& c) const {
    return eulerAngles(*this, 2, 0, 1, a, b, c);
}
bool Matrix3::toEulerZYX(float& a, float& b, float& c) const {
    return eulerAngles(*this, 2, 1, 0, a, b, c);
}

void Matrix3::orthonormalize() {
    Vec3 q0 = column(0);
    q0.normalize();
    Vec3 q1 = column(1) - q0 * dot(q0, column(1));
    q1.normalize();
    Vec3 q2 = column(2) - q0 * dot(q0, column(2)) - q1 * dot(q1, column(2));
    q2.normalize();
    *this = Matrix3(q0, q1, q2);
}

void Matrix3::bidiagonalize(Matrix3& u, float d[3], float e[2], Matrix3& v) const {
    Matrix3 b = *this;
    u = identity();
    v = identity();
    float h[3];
    float x[3];
    // Column 0 below the diagonal.
    for (int r = 0; r < 3; ++r) {
        x[r] = b[r * 3];
    }
    float beta = householder(x, 3, h);
    reflectRows(b, 0, h, beta);
    reflectColumns(u, 0, h, beta);
    // Row 0 right of the superdiagonal.
    x[0] = b[1];
    x[1] = b[2];
    beta = householder(x, 2, h);
    reflectColumns(b, 1, h, beta);
    reflectRows(v, 1, h, beta);
    // Column 1 below the diagonal.
    x[0] = b[4];
    x[1] = b[7];
    beta = householder(x, 2, h);
    reflectRows(b, 1, h, beta);
    reflectColumns(u, 1, h, beta);
    readBidiagonal(b, d, e);
}

void Matrix3::qrSweep(float d[3], float e[2], int lo, int hi, Matrix3& u, Matrix3& v) {
    // Wilkinson shift from the trailing 2x2 of B^T B.
    const float eBefore = (hi - 1 > lo) ? e[hi - 2] : 0.0f;
    const float t11 = d[hi - 1] * d[hi - 1] + eBefore * eBefore;
    const float t12 = d[hi - 1] * e[hi - 1];
    const float t22 = d[hi] * d[hi] + e[hi - 1] * e[hi - 1];
    const float half = 0.5f * (t11 - t22);
    const float root = std::hypot(half, t12);
    const float mu = t22 - t12 * t12 / (half + (half >= 0.0f ? root : -root) + FLT_MIN);

    Matrix3 b = bidiagonalMatrix(d, e);
    float y = d[lo] * d[lo] - mu;
    float z = d[lo] * e[lo];
    for (int k = lo; k < hi; ++k) {
        float c = 0.0f;
        float s = 0.0f;
        givens(y, z, c, s);
        rotateColumns(b, k, c, s);
        rotateRows(v, k, c, s);
        givens(b[k * 3 + k], b[(k + 1) * 3 + k], c, s);
        rotateRows(b, k, c, s);
        rotateColumns(u, k, c, s);
        if (k + 1 < hi) {
            y = b[k * 3 + k + 1];
            z = b[k * 3 + k + 2];
        }
    }
    readBidiagonal(b, d, e);
}

void Matrix3::svd(Matrix3& u, Vec3& values, Matrix3& v) const {
    float d[3];
    float e[2];
    bidiagonalize(u, d, e, v);
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        for (int i = 0; i < 2; ++i) {
            if (std::fabs(e[i]) <= 0.0001f * (std::fabs(d[i]) + std::fabs(d[i + 1]))) {
                e[i] = 0.0f;
            }
        }
        if (e[0] == 0.0f && e[1] == 0.0f) {
            break;
        }
        if (e[0] == 0.0f) {
            solveBlock2(d, e, 1, u, v);
        } else if (e[1] == 0.0f) {
            solveBlock2(d, e, 0, u, v);
        } else {
            qrSweep(d, e, 0, 2, u, v);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (d[i] < 0.0f) {
            d[i] = -d[i];
            for (int col = 0; col < 3; ++col) {
                v[i * 3 + col] = -v[i * 3 + col];
            }
        }
    }
    values = Vec3(d[0], d[1], d[2]);
}

void Matrix3::fromSvd(const Matrix3& u, const Vec3& values, const Matrix3& v) {
    const Matrix3 diag(values.x, 0.0f, 0.0f, 0.0f, values.y, 0.0f, 0.0f, 0.0f, values.z);
    *this = u * diag * v;
}

void Matrix3::tridiagonalize(float d[3], float e[2], Matrix3& q) const {
    const float a00 = m_[0];
    const float a01 = m_[1];
    const float a02 = m_[2];
    const float a11 = m_[4];
    const float a12 = m_[5];
    const float a22 = m_[8];
    d[0] = a00;
    if (std::fabs(a02) < math::kEpsilon) {
        d[1] = a11;
        d[2] = a22;
        e[0] = a01;
        e[1] = a12;
        q = identity();
        return;
    }
    // The reflection H of rows/columns 1 and 2 with H A H tridiagonal; A = H T H.
    const float len = std::sqrt(a01 * a01 + a02 * a02);
    const float p = a01 / len;
    const float r = a02 / len;
    d[1] = p * p * a11 + 2.0f * p * r * a12 + r * r * a22;
    d[2] = r * r * a11 - 2.0f * p * r * a12 + p * p * a22;
    e[0] = len;
    e[1] = p * r * (a11 - a22) + (r * r - p * p) * a12;
    q = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, p, r, 0.0f, r, -p);
}

bool Matrix3::qlImplicit(float d[3], float e[2], Matrix3& q) {
    // Implicit QL with Wilkinson shifts; off[i] couples d[i] and d[i + 1].
    float off[3] = {e[0], e[1], 0.0f};
    bool converged = true;
    for (int l = 0; l < 3; ++l) {
        int iter = 0;
        int m = l;
        do {
            for (m = l; m < 2; ++m) {
                const float dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(off[m]) <= FLT_EPSILON * dd) {
                    break;
                }
            }
            if (m == l) {
                break;
            }
            if (iter++ == kMaxSweeps) {
                converged = false;
                break;
            }
            float g = (d[l + 1] - d[l]) / (2.0f * off[l]);
            float r = std::hypot(g, 1.0f);
            g = d[m] - d[l] + off[l] / (g + (g >= 0.0f ? r : -r));
            float s = 1.0f;
            float c = 1.0f;
            float p = 0.0f;
            int i = m - 1;
            for (; i >= l; --i) {
                const float f = s * off[i];
                const float b = c * off[i];
                r = std::hypot(f, g);
                off[i + 1] = r;
                if (r == 0.0f) {
                    d[i + 1] -= p;
                    off[m] = 0.0f;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0f * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                for (int k = 0; k < 3; ++k) {
                    const float t = q[k * 3 + i + 1];
                    q[k * 3 + i + 1] = s * q[k * 3 + i] + c * t;
                    q[k * 3 + i] = c * q[k * 3 + i] - s * t;
                }
            }
            if (r == 0.0f && i >= l) {
                continue;
            }
            d[l] -= p;
            off[l] = g;
            off[m] = 0.0f;
        } while (m != l);
    }
    e[0] = off[0];
    e[1] = off[1];
    return converged;
}

void Matrix3::symmetricEigen(Vec3& values, Matrix3& vectors) const {
    float d[3];
    float e[2];
    Matrix3 q;
    tridiagonalize(d, e, q);
    qlImplicit(d, e, q);
    values = Vec3(d[0], d[1], d[2]);
    vectors = q.transpose();
    if (vectors.determinant() < 0.0f) {
        for (int col = 0; col < 3; ++col) {
            vectors[6 + col] = -vectors[6 + col];
        }
    }
}

float Matrix3::cubicRoot(float c0, float c1, float c2) {
    auto poly = [&](float x) { return ((x + c2) * x + c1) * x + c0; };
    // A cubic without two distinct turning points is monotone; its inflection point is the
    // root only when it already solves it (a triple root), otherwise Newton has to find it.
    const float inflection = -c2 / 3.0f;
    if (c2 * c2 - 3.0f * c1 <= math::kEpsilon && std::fabs(poly(inflection)) < math::kEpsilon) {
        return inflection;
    }
    float x = 1.0f;
    if (poly(1.0f) < 0.0f) {
        x = std::max({std::fabs(c0), std::fabs(c1) + 1.0f, std::fabs(c2) + 1.0f});
    }
    for (int step = 0; step < kMaxNewtonSteps; ++step) {
        const float p = poly(x);
        if (std::fabs(p) < math::kEpsilon) {
            break;
        }
        const float slope = (3.0f * x + 2.0f * c2) * x + c1;
        if (slope == 0.0f) {
            break;
        }
        x -= p / slope;
    }
    return x;
}

float Matrix3::spectralNorm() const {
    Matrix3 g = transpose() * *this;
    const float largest = *std::max_element(g.m_, g.m_ + 9);
    if (!(largest > 0.0f)) {
        return 0.0f;
    }
    g = g * (1.0f / largest);
    const float minors =
        (g[0] * g[4] - g[1] * g[3]) + (g[0] * g[8] - g[2] * g[6]) + (g[4] * g[8] - g[5] * g[7]);
    const float trace = g[0] + g[4] + g[8];
    const float x = cubicRoot(-g.determinant(), minors, -trace);
    return std::sqrt(x * largest);
}

void Matrix3::tensorProduct(const Vec3& a, const Vec3& b, Matrix3& out) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r * 3 + c] = a[r] * b[c];
        }
    }
}

bool Matrix3::hasScale() const {
    for (int i = 0; i < 3; ++i) {
        const Vec3 c = column(i);
        if (std::fabs(dot(c, c) - 1.0f) > math::kEpsilon) {
            return true;
        }
    }
    return false;
}

float invSqrt(float x) {
    return 1.0f / std::sqrt(x);
}
