#pragma once

#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"

// The eye of the 3D view: a look-at matrix (the first factor of every modelview), the
// orthographic bounds and the clipping distances of the perspective projection.
class Camera {
public:
    // Looks from the origin along -z with y up, so the matrix is the identity until the
    // scene gives the camera a real position.
    Camera();
    Camera(const Vec3& eye, const Vec3& target, const Vec3& up);

    void set(const Vec3& eye, const Vec3& target, const Vec3& up);
    // Aims from eye at the stored target with the stored up; the eye field is kept.
    void lookFrom(const Vec3& eye);
    void setOrtho(double left, double right, double bottom, double top);
    void setNear(double d) { near_ = d; }
    void setFar(double d) { far_ = d; }

    const Matrix4& matrix() const { return matrix_; }
    const Vec3& eye() const { return eye_; }
    double left() const { return left_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }
    double top() const { return top_; }
    double near() const { return near_; }
    double far() const { return far_; }

private:
    double left_ = -1.0;
    double right_ = 1.0;
    double bottom_ = -1.0;
    double top_ = 1.0;
    double near_ = 1.0;
    double far_ = -1.0;
    Vec3 eye_;
    Vec3 target_;
    Vec3 up_;
    Matrix4 matrix_;
};
