#pragma once

#include "geometry/Matrix3.h"
#include "geometry/Vec3.h"

// Sixteen floats, row-major: element r * 4 + c is row r, column c. Points are columns
// multiplied from the right; an affine transform keeps its translation in elements 3, 7
// and 11 and has the bottom row 0, 0, 0, 1. Angles are radians.
class Matrix4 {
public:
    // The identity.
    Matrix4();
    Matrix4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
            float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);

    static const Matrix4& identity();
    // The identity moved by d.
    static Matrix4 translation(const Vec3& d);

    float operator[](int i) const { return m_[i]; }
    float& operator[](int i) { return m_[i]; }
    const float* data() const { return m_; }
    float* data() { return m_; }

    Matrix4 operator*(const Matrix4& rhs) const;

    // out = this * rhs.
    void multiply(const Matrix4& rhs, Matrix4& out) const;
    // Projective transform of a point, divided by w.
    Vec3 transformPoint(const Vec3& p) const;
    static Vec3 transformPoint(const Matrix4& m, const Vec3& p);

    // General inverse; a singular matrix yields non-finite elements.
    void inverse(Matrix4& out) const;
    Matrix4 inverse() const;
    void affineInverse(Matrix4& out) const;
    Matrix4 affineInverse() const;
    void adjugate(Matrix4& out) const;
    float determinant() const;
    // Determinant of the 3x3 made of rows r0, r1, r2 and columns a, b, c, in that order.
    float minor3(int r0, int r1, int r2, int a, int b, int c) const;

    // this = rotation * diag(scale) with the translation.
    void compose(const Vec3& translation, const Vec3& scale, const Matrix3& rotation);
    // The inverse of compose; a shear in the upper 3x3 is dropped.
    void decompose(Vec3& translation, Vec3& scale, Matrix3& rotation) const;
    // The view matrix of a camera at eye looking at target; the camera looks along -z.
    void lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    Matrix3 upperLeft() const;

private:
    float m_[16];
};

// Translation, scale and rotation as axis * angle in degrees.
void decomposeTransform(const Matrix4& m, Vec3& translation, Vec3& scale, Vec3& rotation);
// The transposed inverse of the upper-left 3x3, for normals.
Matrix3 normalMatrix(const Matrix4& m);
// Column-major doubles for glMultMatrixd, gluProject and gluUnProject.
void toGLMatrix(const Matrix4& m, double out[16]);
// m replaces, or multiplies from the right, the current OpenGL matrix.
void loadGLMatrix(const Matrix4& m);
void multGLMatrix(const Matrix4& m);
