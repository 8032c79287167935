#pragma once

#include "geometry/MathConst.h"
#include "geometry/Vec3.h"

// Nine floats, row-major: element r * 3 + c is row r, column c. Vectors are columns
// multiplied from the right, so the columns of a rotation are the images of the axes.
// Angles are radians.
class Matrix3 {
public:
    // The identity.
    Matrix3();
    Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
            float m8);
    // From three columns.
    Matrix3(const Vec3& c0, const Vec3& c1, const Vec3& c2);

    static const Matrix3& identity();
    static const Matrix3& zero();

    float operator[](int i) const { return m_[i]; }
    float& operator[](int i) { return m_[i]; }
    const float* row(int r) const { return m_ + r * 3; }
    float* row(int r) { return m_ + r * 3; }
    Vec3 column(int i) const { return {m_[i], m_[i + 3], m_[i + 6]}; }
    void setColumn(int i, const Vec3& v);

    Matrix3 operator+(const Matrix3& b) const;
    Matrix3 operator-(const Matrix3& b) const;
    Matrix3 operator-() const;
    Matrix3 operator*(float s) const;
    Matrix3 operator*(const Matrix3& rhs) const;
    Vec3 operator*(const Vec3& v) const;
    // Exact comparison of all nine elements.
    bool operator==(const Matrix3& b) const;
    bool operator!=(const Matrix3& b) const { return !(*this == b); }

    float determinant() const;
    void multiply(const Matrix3& rhs, Matrix3& out) const;
    void transform(const Vec3& v, Vec3& out) const;
    void transpose(Matrix3& out) const;
    Matrix3 transpose() const;

    // out becomes the adjugate; when |det| > tolerance it is divided by det and true returned.
    bool invert(Matrix3& out, float tolerance) const;
    // A matrix within tolerance of singular comes back as its undivided adjugate.
    Matrix3 inverse(float tolerance = math::kEpsilon) const;

    // Splits this linear map into a proper rotation q, a scale per column and the shear terms.
    void gramSchmidt(Matrix3& q, Vec3& scale, Vec3& shear) const;
    void toAxisAngle(Vec3& axis, float& angle) const;
    void fromAxisAngle(const Vec3& axis, float angle);

    void fromEulerXYZ(float a, float b, float c);
    void fromEulerXZY(float a, float b, float c);
    void fromEulerYXZ(float a, float b, float c);
    void fromEulerYZX(float a, float b, float c);
    void fromEulerZXY(float a, float b, float c);
    void fromEulerZYX(float a, float b, float c);
    // False at gimbal lock, where the last angle is set to 0.
    bool toEulerXYZ(float& a, float& b, float& c) const;
    bool toEulerXZY(float& a, float& b, float& c) const;
    bool toEulerYXZ(float& a, float& b, float& c) const;
    bool toEulerYZX(float& a, float& b, float& c) const;
    bool toEulerZXY(float& a, float& b, float& c) const;
    bool toEulerZYX(float& a, float& b, float& c) const;

    void orthonormalize();

    // Householder reduction: this = u * bidiagonal * v, with diagonal d and superdiagonal e.
    void bidiagonalize(Matrix3& u, float d[3], float e[2], Matrix3& v) const;
    // One implicit-shift QR step with Givens rotations on the bidiagonal rows lo..hi.
    static void qrSweep(float d[3], float e[2], int lo, int hi, Matrix3& u, Matrix3& v);
    // this = u * diag(values) * v.
    void svd(Matrix3& u, Vec3& values, Matrix3& v) const;
    void fromSvd(const Matrix3& u, const Vec3& values, const Matrix3& v);

    // One Householder step: this symmetric matrix = q * tridiagonal * transpose(q).
    void tridiagonalize(float d[3], float e[2], Matrix3& q) const;
    // Eigenvalues into d, eigenvectors into the columns of q; false if it did not converge.
    static bool qlImplicit(float d[3], float e[2], Matrix3& q);
    // Eigenvectors of a symmetric matrix are the rows of vectors.
    void symmetricEigen(Vec3& values, Matrix3& vectors) const;

    // A real root of x^3 + c2 x^2 + c1 x + c0.
    static float cubicRoot(float c0, float c1, float c2);
    float spectralNorm() const;
    static void tensorProduct(const Vec3& a, const Vec3& b, Matrix3& out);
    bool hasScale() const;

private:
    float m_[9];
};

inline Matrix3 operator*(float s, const Matrix3& m) {
    return m * s;
}
// A row vector times the matrix.
Vec3 operator*(const Vec3& v, const Matrix3& m);

float invSqrt(float x);
