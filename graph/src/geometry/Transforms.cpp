/*
 * Carries boxes and rays between coordinate spaces and turns a window position into a picking ray.
 * Both ray functions map two points and take the direction between them, so translation, scale and
 * projection need no separate handling. pickRay also depends on the state of the current OpenGL
 * context.
 */
#include "geometry/Transforms.h"

#include <GL/gl.h>
#include <GL/glu.h>

BoundingBox transformBox(const Matrix4& m, const BoundingBox& box) {
    BoundingBox out;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose max or min for x, y and z: i = 5 gives max.x, min.y, max.z.
        const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z);
        const Vec3 p = m.transformPoint(corner);
        // The first corner replaces the default box, which would otherwise keep the origin inside
        // the result.
        if (i == 0)
            out = BoundingBox(p, p);
        else
            out.addPoint(p);
    }
    return out;
}

float transformRay(Ray& out, const Ray& in, const Matrix4& m) {
    const Matrix4 inv = m.inverse();
    const Vec3 origin = inv.transformPoint(in.origin());
    // If m scales by 2, its inverse halves lengths, so these 100 units return as 50.
    const Vec3 farPoint = inv.transformPoint(in.origin() + in.direction() * 100.0f);
    Vec3 direction = farPoint - origin;
    const float length = direction.normalize();
    out = Ray(origin, direction);
    return length;
}

void pickRay(Ray& out, float x, float y, const Matrix4& model) {
    GLint viewport[4];
    GLdouble projection[16];
    GLdouble modelview[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    toGLMatrix(model, modelview);
    // gluUnProject takes the viewport's origin off itself; taking it off here as well would
    // shift every pick in a viewport that does not start at the window's corner.
    const double winX = static_cast<double>(static_cast<int>(x));
    const double winY = static_cast<double>(static_cast<int>(y));
    GLdouble nx = 0.0;
    GLdouble ny = 0.0;
    GLdouble nz = 0.0;
    GLdouble fx = 0.0;
    GLdouble fy = 0.0;
    GLdouble fz = 0.0;
    // Window depth 0 is the near plane and 1 the far plane.
    gluUnProject(winX, winY, 0.0, modelview, projection, viewport, &nx, &ny, &nz);
    gluUnProject(winX, winY, 1.0, modelview, projection, viewport, &fx, &fy, &fz);
    const Vec3 nearPoint(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    const Vec3 farPoint(static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz));
    Vec3 direction = farPoint - nearPoint;
    direction.normalize();
    out = Ray(nearPoint, direction);
}
