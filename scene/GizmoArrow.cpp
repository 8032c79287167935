/*
 * Draws one handle arrow in fixed-function OpenGL, a line for the shaft and a GLU cone for the
 * tip, within a pushed matrix so that the caller's transform survives.
 */
#include "scene/GizmoArrow.h"

namespace {

// The cone at the tip: its height and base radius in millimetres.
const float kConeHeight = 2.0f;
const double kConeRadius = 1.0;
const int kConeSlices = 16;

} // namespace

GizmoArrow::~GizmoArrow() {
    if (quadric_)
        gluDeleteQuadric(quadric_);
}

void GizmoArrow::draw() {
    if (!shown_)
        return;
    glPushMatrix();
    rotateGl(rotation_);
    setGlColor(color_);
    glLineWidth(3.0f);
    // With a length of 10 the shaft ends at z = 8 and the cone fills 8 to 10.
    const float coneBase = length_ - kConeHeight;
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, coneBase);
    glEnd();
    if (!quadric_)
        quadric_ = gluNewQuadric();
    if (quadric_) {
        glTranslatef(0.0f, 0.0f, coneBase);
        gluCylinder(quadric_, kConeRadius, 0.0, kConeHeight, kConeSlices, 1);
    }
    glPopMatrix();
}
