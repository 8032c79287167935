/*
 * Keeps a triangle's normal in step with its corners by recomputing it whenever setVertex or
 * transform moves them.
 */
#include "geometry/Triangle.h"

#include "geometry/MathConst.h"
#include "geometry/Matrix4.h"

#include <cmath>

Triangle::Triangle(const Vec3& p0, const Vec3& p1, const Vec3& p2) : vertex_{p0, p1, p2} {
    updateNormal();
}

Triangle::Triangle(const Vec3& normal, const Vec3& p0, const Vec3& p1, const Vec3& p2)
    : normal_(normal), vertex_{p0, p1, p2} {}

void Triangle::setVertex(int i, const Vec3& p) {
    vertex_[i] = p;
    updateNormal();
}

void Triangle::updateNormal() {
    // Corners that run counterclockwise as seen by the viewer give a normal pointing at the
    // viewer.
    normal_ = Vec3::cross(vertex_[1] - vertex_[0], vertex_[2] - vertex_[1]);
    normal_.normalize();
}

void Triangle::transform(const Matrix4& m) {
    for (Vec3& p : vertex_)
        p = Matrix4::transformPoint(m, p);
    // Taken from the moved corners, so it stays perpendicular under uneven scaling; a normal
    // supplied by the caller is replaced.
    updateNormal();
}

bool Triangle::isHorizontal() const {
    return std::fabs(vertex_[1].z - vertex_[0].z) <= math::kEpsilon &&
           std::fabs(vertex_[2].z - vertex_[0].z) <= math::kEpsilon;
}
