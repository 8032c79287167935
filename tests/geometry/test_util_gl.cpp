#include "GlTestContext.h"

#include "geometry/MathConst.h"
#include "geometry/Transforms.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;
constexpr float kHalfSide = 0.25f;

struct Viewport {
    int x;
    int y;
    int w;
    int h;
};

// Draws a red square of side 2 * kHalfSide in the z = 0 plane of the model matrix and
// returns the OpenGL window point of the centre of its pixels.
bool drawSquareAndFindIt(GlTestContext& gl, const Viewport& vp, const Matrix4& modelView,
                         float& winX, float& winY) {
    gl.begin(Qt::black);
    glViewport(vp.x, vp.y, vp.w, vp.h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, double(vp.w) / vp.h, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    double m[16];
    toGLMatrix(modelView, m);
    glLoadMatrixd(m);
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3f(-kHalfSide, -kHalfSide, 0);
    glVertex3f(kHalfSide, -kHalfSide, 0);
    glVertex3f(kHalfSide, kHalfSide, 0);
    glVertex3f(-kHalfSide, kHalfSide, 0);
    glEnd();
    const QImage image = gl.grab();
    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            if (GlTestContext::near(image.pixel(col, row), 255, 0, 0)) {
                sumX += col + 0.5;
                sumY += (image.height() - 1 - row) + 0.5;
                ++count;
            }
        }
    }
    if (count < 20) {
        return false;
    }
    winX = static_cast<float>(sumX / count);
    winY = static_cast<float>(sumY / count);
    return true;
}

} // namespace

// The ray through the pixels of a drawn square, cast with the matrix it was drawn with, meets
// the square in its own frame: also when the viewport does not start at the window's corner.
TEST(PickRay, HitsWhatWasDrawnAtThatPoint) {
    GlTestContext gl(kWidth, kHeight);
    Matrix4 view;
    view.lookAt(Vec3(2, -6, 8), Vec3(0, 0, 0), Vec3(0, 0, 1));
    Matrix3 r;
    r.fromAxisAngle(Vec3(0, 0, 1), math::degToRad(30));
    Matrix4 world;
    world.compose(Vec3(0.8f, -0.4f, 0.5f), Vec3(1.5f, 1.5f, 1.5f), r);
    const Matrix4 modelView = view * world;

    const Viewport viewports[] = {{0, 0, kWidth, kHeight}, {60, 40, 120, 100}};
    for (const Viewport& vp : viewports) {
        SCOPED_TRACE(::testing::Message() << "viewport at " << vp.x << ", " << vp.y);
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_TRUE(drawSquareAndFindIt(gl, vp, modelView, x, y));
        Ray ray;
        pickRay(ray, x, y, modelView);
        EXPECT_NEAR(ray.direction().length(), 1.0f, 1e-5f);
        ASSERT_LT(ray.direction().z, 0.0f);
        const float t = -ray.origin().z / ray.direction().z;
        const Vec3 hit = ray.pointAt(t);
        // Within the square, up to the pixel the window point is truncated to.
        EXPECT_LT(std::fabs(hit.x), kHalfSide * 0.5f);
        EXPECT_LT(std::fabs(hit.y), kHalfSide * 0.5f);
    }
}

TEST(PickRay, CentreOfTheViewLooksDownMinusZ) {
    GlTestContext gl(kWidth, kHeight);
    gl.begin();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, double(kWidth) / kHeight, 1.0, 100.0);
    Ray ray;
    pickRay(ray, kWidth / 2.0f, kHeight / 2.0f, Matrix4::identity());
    EXPECT_NEAR(ray.direction().z, -1.0f, 1e-4f);
    EXPECT_NEAR(ray.origin().z, -1.0f, 1e-4f);
}
