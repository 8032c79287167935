#include "geometry/Matrix4.h"
#include "scene/Camera.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void expectUsable(const Matrix4& m) {
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(std::isfinite(m[i])) << "element " << i;
    EXPECT_GT(std::fabs(m.determinant()), 0.5f);
}

// The default camera is drawn with before the scene sets it up: its matrix must be usable.
TEST(Camera, DefaultIsUsable) {
    const Camera camera;
    expectUsable(camera.matrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.matrix()[i], Matrix4::identity()[i]) << "element " << i;
    EXPECT_DOUBLE_EQ(camera.left(), -1.0);
    EXPECT_DOUBLE_EQ(camera.right(), 1.0);
    EXPECT_DOUBLE_EQ(camera.bottom(), -1.0);
    EXPECT_DOUBLE_EQ(camera.top(), 1.0);
    EXPECT_DOUBLE_EQ(camera.near(), 1.0);
    EXPECT_DOUBLE_EQ(camera.far(), -1.0);
}

// The scene's set-up: from the front, 10 mm away, z up.
TEST(Camera, SetBuildsTheLookAt) {
    Camera camera;
    camera.set(Vec3(0, -10, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    const Matrix4 expected(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -10, 0, 0, 0, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(camera.matrix()[i], expected[i], 1e-6) << "element " << i;
    EXPECT_FLOAT_EQ(camera.eye().y, -10.0f);

    const Camera made(Vec3(0, -10, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(made.matrix()[i], camera.matrix()[i]);
}

// lookFrom aims from another point at the stored target but keeps the stored eye.
TEST(Camera, LookFromKeepsTheEye) {
    Camera camera(Vec3(0, -10, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    camera.lookFrom(Vec3(10, 0, 0));
    const Vec3 eyeInView = camera.matrix().transformPoint(Vec3(10, 0, 0));
    EXPECT_NEAR(eyeInView.length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.eye().y, -10.0f);
    EXPECT_FLOAT_EQ(camera.eye().x, 0.0f);
}

// An eye on the target has no direction to look in: the camera stays as it was. An up along
// the view direction is replaced, so looking straight down still works.
TEST(Camera, DegenerateAimsStayUsable) {
    Camera camera(Vec3(0, -10, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    const Matrix4 before = camera.matrix();
    camera.set(Vec3(1, 2, 3), Vec3(1, 2, 3), Vec3(0, 0, 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(camera.matrix()[i], before[i]);
    EXPECT_FLOAT_EQ(camera.eye().y, -10.0f);

    camera.set(Vec3(0, 0, 50), Vec3(0, 0, 0), Vec3(0, 0, 1));
    expectUsable(camera.matrix());
    // The target lies straight ahead, along -z of the view.
    const Vec3 target = camera.matrix().transformPoint(Vec3(0, 0, 0));
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -50.0f, 1e-4f);
}

TEST(Camera, StoresBoundsAndPlanes) {
    Camera camera;
    camera.setOrtho(-200, 200, -150, 150);
    camera.setNear(2.0);
    camera.setFar(1000.0);
    EXPECT_DOUBLE_EQ(camera.left(), -200.0);
    EXPECT_DOUBLE_EQ(camera.right(), 200.0);
    EXPECT_DOUBLE_EQ(camera.bottom(), -150.0);
    EXPECT_DOUBLE_EQ(camera.top(), 150.0);
    EXPECT_DOUBLE_EQ(camera.near(), 2.0);
    EXPECT_DOUBLE_EQ(camera.far(), 1000.0);
}

} // namespace
