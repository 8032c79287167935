/*
 * Converts points between scene and window coordinates through GLU, using the matrices and
 * viewport kept in the object, so a mapping stays as it was when OpenGL's own state changes later.
 */
#include "scene/ViewMapping.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>

ViewMapping::ViewMapping(const Matrix4& modelview, const double projection[16],
                         const int viewport[4])
    : modelview_(modelview) {
    std::copy(projection, projection + 16, projection_);
    std::copy(viewport, viewport + 4, viewport_);
}

ViewMapping ViewMapping::current(const Matrix4& modelview) {
    GLint viewport[4];
    GLdouble projection[16];
    // Needs a current OpenGL context: the two arrays start without values and are filled by these
    // queries alone.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    return ViewMapping(modelview, projection, viewport);
}

ViewMapping ViewMapping::withModelview(const Matrix4& modelview) const {
    return ViewMapping(modelview, projection_, viewport_);
}

Vec3 ViewMapping::project(const Vec3& p) const {
    double gl[16];
    toGLMatrix(modelview_, gl);
    GLdouble x = 0.0;
    GLdouble y = 0.0;
    GLdouble z = 0.0;
    gluProject(p.x, p.y, p.z, gl, projection_, viewport_, &x, &y, &z);
    return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

// Depth 0 gives the point on the near plane and 1 the one on the far plane, so two calls span the
// line of sight through a window point.
Vec3 ViewMapping::unproject(float x, float y, float depth) const {
    double gl[16];
    toGLMatrix(modelview_, gl);
    GLdouble px = 0.0;
    GLdouble py = 0.0;
    GLdouble pz = 0.0;
    // Window points already count from the window's corner, as GLU expects them.
    gluUnProject(x, y, depth, gl, projection_, viewport_, &px, &py, &pz);
    return Vec3(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
}
