#pragma once

#include "GlTestContext.h"
#include "geometry/Vec3.h"

#include <GL/glu.h>
#include <QPoint>
#include <algorithm>

// A square offscreen view for drawing the platform and reading it back. The framebuffer
// has no multisampling.
class PlatformView {
public:
    static constexpr int kSize = 400;

    PlatformView() : gl_(kSize, kSize) {}

    // A cleared frame. The read-back divides by the framebuffer's alpha; keeping it at 1
    // keeps blended colours as drawn.
    void begin() {
        gl_.begin();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    }

    // Straight down on the square -half..half.
    void topView(float half) {
        begin();
        loadOrthoView(-half, half, -half, half, -1000, 1000);
    }

    void perspectiveView(const Vec3& eye, const Vec3& target) {
        begin();
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 1.0, 3000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 0, 1);
    }

    QImage grab() { return gl_.grab(); }

private:
    GlTestContext gl_;
};

// Image pixel of a scene point under the current matrices.
inline QPoint toPixel(const Vec3& p) {
    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble x = 0;
    GLdouble y = 0;
    GLdouble z = 0;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &x, &y, &z);
    return QPoint(static_cast<int>(x), PlatformView::kSize - 1 - static_cast<int>(y));
}

// Whether a pixel within one of the point's image has the colour.
inline bool colourNear(const QImage& image, const QPoint& at, int r, int g, int b,
                       int tolerance = 8) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (GlTestContext::near(image.pixel(at.x() + dx, at.y() + dy), r, g, b, tolerance))
                return true;
        }
    }
    return false;
}

// In the top view: the brightest green value of the grid line y = 0 at x, looked for a
// few rows around the line.
inline int gridLineAt(const QImage& image, float x) {
    const QPoint at = toPixel(Vec3(x, 0, 0));
    int best = 0;
    for (int y = at.y() - 3; y <= at.y() + 3; ++y)
        best = std::max(best, qGreen(image.pixel(at.x(), y)));
    return best;
}
