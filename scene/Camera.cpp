#include "scene/Camera.h"

#include "geometry/MathConst.h"

#include <cmath>

namespace {

// A look-at needs a direction and an up that is not along it. Without a direction the
// camera keeps its matrix; an up along the direction is replaced by the axis most across
// it, so the matrix never loses a row (which would make the modelview singular).
bool lookAtMatrix(Matrix4& matrix, const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 z = eye - target;
    if (z.normalize() < math::kEpsilon)
        return false;
    Vec3 across = Vec3::cross(up, z);
    Vec3 safeUp = up;
    if (across.length() < math::kEpsilon) {
        const bool zMostlyVertical = std::fabs(z.z) > std::fabs(z.y);
        safeUp = zMostlyVertical ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    }
    matrix.lookAt(eye, target, safeUp);
    return true;
}

} // namespace

Camera::Camera() : target_(0.0f, 0.0f, -1.0f), up_(0.0f, 1.0f, 0.0f) {
    lookAtMatrix(matrix_, eye_, target_, up_);
}

Camera::Camera(const Vec3& eye, const Vec3& target, const Vec3& up) : Camera() {
    set(eye, target, up);
}

void Camera::set(const Vec3& eye, const Vec3& target, const Vec3& up) {
    if (!lookAtMatrix(matrix_, eye, target, up))
        return;
    eye_ = eye;
    target_ = target;
    up_ = up;
}

void Camera::lookFrom(const Vec3& eye) {
    lookAtMatrix(matrix_, eye, target_, up_);
}

void Camera::setOrtho(double left, double right, double bottom, double top) {
    left_ = left;
    right_ = right;
    bottom_ = bottom;
    top_ = top;
}
