#include "scene/ViewerPosition.h"

#include "geometry/Matrix4.h"

#include <GL/gl.h>
#include <cmath>

ViewerPosition ViewerPosition::current() {
    GLfloat mv[16];
    GLfloat projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // OpenGL matrices are column-major.
    const Matrix4 modelview(mv[0], mv[4], mv[8], mv[12], mv[1], mv[5], mv[9], mv[13], mv[2], mv[6],
                            mv[10], mv[14], mv[3], mv[7], mv[11], mv[15]);
    // A mirroring matrix turns the winding over, and a singular one has no viewer.
    if (!(modelview.upperLeft().determinant() > 0.0f))
        return ViewerPosition();
    const Matrix4 inverse = modelview.inverse();
    const bool perspective = projection[11] != 0.0f;
    // The eye (the origin of eye space) or the direction it looks back along (+z).
    const int column = perspective ? 3 : 2;
    Vec3 v(inverse[column], inverse[4 + column], inverse[8 + column]);
    if (perspective) {
        if (inverse[15] == 0.0f)
            return ViewerPosition();
        v = v * (1.0f / inverse[15]);
    }
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return ViewerPosition();
    return ViewerPosition(v, perspective ? 1.0f : 0.0f);
}
