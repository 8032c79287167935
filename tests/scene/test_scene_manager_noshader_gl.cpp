#include "GlTestContext.h"
#include "SceneGlTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace scenetest;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Mesa made to offer OpenGL 1.5 without the shader extensions, read when the first context
// is made.
const bool kOldDriver =
    setenv("MESA_GL_VERSION_OVERRIDE", "1.5", 1) == 0 &&
    setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_vertex_shader -GL_ARB_fragment_shader", 1) == 0;

// A driver without shader programs (Mesa made to offer OpenGL 1.5 only) cannot build the
// grid program. The scene's set-up must say that it failed, yet the view must still draw
// what it can: the platform without its fade and the models without the platform marking.
TEST(SceneManagerWithoutShaders, SetUpFailsButTheViewStillDraws) {
    GlTestContext gl(kWidth, kHeight);
    gl.begin();
    const int right = 2;
    const float magenta[4] = {1, 0, 1, 1};
    ColorTable::instance().setModelColor(&right, magenta);

    graph::SceneManagerImpl manager;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.initialize(100, 100, 100));
    std::fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Fail To Initialize GridFloorShader!\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Fail To Initialize Scene!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Success"), std::string::npos) << log;
    EXPECT_TRUE(manager.isInitialized());

    Scene* scene = Scene::instance();
    scene->addModel(boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20)));
    manager.setViewport(0, 0, kWidth, kHeight);
    const ViewType bottom = ViewType::Bottom;
    manager.setView(&bottom);
    testing::internal::CaptureStdout();
    QImage image;
    for (int frame = 0; frame < 2; ++frame) {
        gl.begin();
        manager.drawScene();
        image = gl.grab();
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fail To bind ColorOnFloor Shader Program!\n"
                                                      "Fail To bind GridFloor Shader Program!\n");
    // Seen from below, the bottom face lies on the platform: unmarked, in the model colour.
    // Around the model only: the z axis is drawn in blue as well.
    const Vec3 centre = scene->projectPoint(Vec3());
    const QImage around = image.copy(int(centre.x) - 40, kHeight - 1 - int(centre.y) - 40, 80, 80);
    EXPECT_GT(GlTestContext::countPixels(around, isModelPixel), 300);
    EXPECT_EQ(GlTestContext::countPixels(around, isOnPlatformPixel), 0);

    scene->clearModels();
    manager.uninitialize();
}

} // namespace
