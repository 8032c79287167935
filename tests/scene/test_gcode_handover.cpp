#include "SceneTestUtil.h"
#include "scene/GcodeModel.h"
#include "scene/SceneManagerImpl.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class GcodeHandover : public ::testing::Test {
protected:
    void SetUp() override { scenetest::resetScene(); }
    void TearDown() override { scenetest::resetScene(); }

    static graph::GcodeId* loaded(const char* path) {
        return graph::newGcodeId(std::make_unique<GcodeModel>(path), nullptr);
    }

    graph::SceneManagerImpl manager;
    Scene* scene = Scene::instance();
};

} // namespace

TEST_F(GcodeHandover, HandingOverAgainKeepsThePreviewOnScreen) {
    graph::GcodeId* first = loaded("first.g");
    const GcodeModel* shown = graph::idObject(first);
    manager.setGcodeModel(first);
    ASSERT_EQ(shown, scene->gcodeModel());

    // The same handle again: nothing changes (the preview used to be deleted).
    manager.setGcodeModel(first);
    ASSERT_EQ(shown, scene->gcodeModel());
    EXPECT_EQ("first.g", scene->gcodeModel()->path());

    // A new handle replaces it; the old handle, handed over again, leaves the new preview.
    graph::GcodeId* second = loaded("second.g");
    manager.setGcodeModel(second);
    EXPECT_EQ("second.g", scene->gcodeModel()->path());
    manager.setGcodeModel(first);
    manager.setGcodeModel(second);
    EXPECT_EQ("second.g", scene->gcodeModel()->path());

    // A released handle is refused, with a message, and the preview stays.
    EXPECT_TRUE(graph::freeHandle(first));
    testing::internal::CaptureStdout();
    manager.setGcodeModel(first);
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("Refused To Show Unknown Gcode Handle!"));
    EXPECT_EQ("second.g", scene->gcodeModel()->path());

    // A null handle still takes the preview away.
    manager.setGcodeModel(nullptr);
    EXPECT_EQ(nullptr, scene->gcodeModel());
    graph::freeHandle(second);
}
