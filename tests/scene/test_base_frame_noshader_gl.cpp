#include "scene/BaseFrame.h"
#include "test_base_frame_view.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

// When the grid program is not there (its initialisation failed, or never ran), the platform
// is still drawn, the grid without its fade, and the failed bind is reported once rather
// than on every frame.
TEST(BaseFrameWithoutShaders, DrawsTheGridUnfadedAndSaysSoOnce) {
    PlatformView view;
    BaseFrame frame(Vec3(100, 100, 100), nullptr);
    frame.update(BoundingBox(Vec3(-10, -10, 0), Vec3(10, 10, 20)));

    testing::internal::CaptureStdout();
    QImage image;
    for (int frameCount = 0; frameCount < 3; ++frameCount) {
        view.topView(320);
        frame.draw();
        image = view.grab();
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fail To bind GridFloor Shader Program!\n");

    const int nearCentre = gridLineAt(image, 65);
    const int farOut = gridLineAt(image, 245);
    EXPECT_GT(nearCentre, 150);
    EXPECT_NEAR(farOut, nearCentre, 4);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

} // namespace
