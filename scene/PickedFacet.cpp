/*
 * Holds one triangle and draws its outline in immediate mode. draw() wraps the line loop in
 * beginDraw() and endDraw(), which must be paired because each begin pushes the matrix and
 * attribute stacks.
 */
#include "scene/PickedFacet.h"

#include "scene/FaceModel.h"

#include <GL/gl.h>

PickedFacet::PickedFacet(const Vec3& a, const Vec3& b, const Vec3& c) : triangle_(a, b, c) {}

PickedFacet::PickedFacet(const Vec3& normal, const Vec3& a, const Vec3& b, const Vec3& c)
    : triangle_(normal, a, b, c) {}

PickedFacet::PickedFacet(const Triangle& triangle) : triangle_(triangle) {}

void PickedFacet::setVertices(const Vec3& a, const Vec3& b, const Vec3& c) {
    triangle_ = Triangle(a, b, c);
}

void PickedFacet::beginDraw() const {
    glPushMatrix();
    // All attributes are saved, so the line width, colour and lighting switch set below end with
    // endDraw().
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glLineWidth(1.5f);
    glColor3f(1.0f, 0.0f, 0.0f);
}

void PickedFacet::endDraw() const {
    glPopMatrix();
    glPopAttrib();
}

void PickedFacet::draw() const {
    if (!visible_)
        return;
    beginDraw();
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 3; ++i) {
        const Vec3 v = triangle_.getVertex(i);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    endDraw();
}
