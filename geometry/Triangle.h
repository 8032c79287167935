#pragma once

#include "geometry/Vec3.h"

class Matrix4;

// A triangle with its normal; the normal comes first, as in STL records.
class Triangle {
public:
    Triangle() = default;
    Triangle(const Vec3& p0, const Vec3& p1, const Vec3& p2);
    // Keeps the given normal as it is.
    Triangle(const Vec3& normal, const Vec3& p0, const Vec3& p1, const Vec3& p2);

    Vec3 normal() const { return normal_; }
    void setNormal(const Vec3& n) { normal_ = n; }
    Vec3 getVertex(int i) const { return vertex_[i]; }
    Vec3* vertex(int i) { return &vertex_[i]; }
    void setVertex(int i, const Vec3& p);

    // normal = normalized((p1 - p0) x (p2 - p1)); a degenerate triangle gets the zero vector.
    void updateNormal();
    void transform(const Matrix4& m);
    bool isHorizontal() const;

private:
    Vec3 normal_;
    Vec3 vertex_[3];
};
