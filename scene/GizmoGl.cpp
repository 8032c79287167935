/*
 * Holds the OpenGL state and rotation helpers the handles share, so that drawing and matrix
 * arithmetic turn by the same three angles.
 */
#include "scene/GizmoGl.h"

#include "geometry/MathConst.h"

namespace {

const GizmoColor kAxisColors[3] = {
    {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};

} // namespace

const GizmoColor& axisColor(int axis) {
    return kAxisColors[axis];
}

GlDrawScope::GlDrawScope(GLbitfield attributes) {
    glPushAttrib(attributes);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

GlDrawScope::~GlDrawScope() {
    // Code inside the scope may have switched the matrix mode, and the pop must hit the stack that
    // the constructor pushed.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void rotateGl(const Vec3& degrees) {
    // Each call multiplies on the right, so a vertex turns about z first and x last.
    glRotatef(degrees.x, 1.0f, 0.0f, 0.0f);
    glRotatef(degrees.y, 0.0f, 1.0f, 0.0f);
    glRotatef(degrees.z, 0.0f, 0.0f, 1.0f);
}

Matrix3 eulerDegrees(const Vec3& degrees) {
    Matrix3 r;
    r.fromEulerXYZ(math::degToRad(degrees.x), math::degToRad(degrees.y), math::degToRad(degrees.z));
    return r;
}

void setGlColor(const GizmoColor& color) {
    glColor4f(color[0], color[1], color[2], color[3]);
}
