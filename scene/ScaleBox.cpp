/*
 * Draws the twelve edges of the box as separate unlit lines, depth-tested so that nearer geometry
 * hides them.
 */
#include "scene/ScaleBox.h"

#include "scene/GizmoGl.h"

void ScaleBox::draw() const {
    if (!shown_)
        return;
    const GlDrawScope scope(GL_CURRENT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glColor3f(1.0f, 1.0f, 1.0f);
    const Vec3& lo = box_.min;
    const Vec3& hi = box_.max;
    // The corners of one level in order around it.
    const float corners[4][2] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    // Two levels of four edges and four uprights make 24 vertices; the % 4 joins corner 3 back to
    // corner 0 to close each level.
    glBegin(GL_LINES);
    for (const float z : {lo.z, hi.z}) {
        for (int i = 0; i < 4; ++i) {
            const float* a = corners[i];
            const float* b = corners[(i + 1) % 4];
            glVertex3f(a[0], a[1], z);
            glVertex3f(b[0], b[1], z);
        }
    }
    for (const auto& c : corners) {
        glVertex3f(c[0], c[1], lo.z);
        glVertex3f(c[0], c[1], hi.z);
    }
    glEnd();
}
