#pragma once

#include "geometry/Matrix4.h"
#include "geometry/Vec3.h"

// How one view maps scene points to window points and back: a modelview matrix, a
// projection and a viewport. The mapping is plain arithmetic, so it can be given any
// matrices; current() takes the projection and viewport of the current OpenGL context.
class ViewMapping {
public:
    ViewMapping(const Matrix4& modelview, const double projection[16], const int viewport[4]);
    static ViewMapping current(const Matrix4& modelview);

    const Matrix4& modelview() const { return modelview_; }
    // The same view seen through another modelview (a handle's own frame, say).
    ViewMapping withModelview(const Matrix4& modelview) const;

    // Window x, y and depth of a point.
    Vec3 project(const Vec3& p) const;
    // The point at a window point and depth.
    Vec3 unproject(float x, float y, float depth) const;

private:
    Matrix4 modelview_;
    double projection_[16];
    int viewport_[4];
};
