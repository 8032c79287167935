#include "scene/Camera.h"
#include "scene/Scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

const Vec3 kVolume(200, 180, 150);

struct Preset {
    ViewType type;
    const char* name;
    // The side the eye is on, from the middle of the volume: -1, 0 (either) or 1 per axis.
    int side[3];
    // The axis the eye lies along, or -1 for a view from a slant.
    int axis;
};

const Preset kPresets[] = {
    {ViewType::Home, "home", {0, -1, 1}, -1},    {ViewType::Top, "top", {0, 0, 1}, 2},
    {ViewType::Bottom, "bottom", {0, 0, -1}, 2}, {ViewType::Front, "front", {0, -1, 0}, 1},
    {ViewType::Back, "back", {0, 1, 0}, 1},      {ViewType::Left, "left", {-1, 0, 0}, 0},
    {ViewType::Right, "right", {1, 0, 0}, 0},
};

// The scene set up for a build volume the way the view does it: the eye 1.15 x the volume's
// diagonal in front of the target, z up, the target lowered by a fifth of the height.
class CameraPresets : public ::testing::TestWithParam<Preset> {
protected:
    void SetUp() override {
        Scene* scene = Scene::instance();
        const float d = kVolume.length();
        scene->setCamera(
            std::make_unique<Camera>(Vec3(0, -1.15f * d, 0), Vec3(0, 0, 0), Vec3(0, 0, 1)));
        scene->setTarget(Vec3(0, 0, -0.2f * kVolume.z));
        scene->setPan(Vec3(0, 0, 0));
        scene->setZoom(1.0f, Vec3(0, 0, 0));
    }
    void TearDown() override { Scene::instance()->setCamera(nullptr); }
};

// Every preset gives a usable modelview whose eye looks at the build volume from the
// preset's side.
TEST_P(CameraPresets, LooksAtTheVolumeFromItsSide) {
    const Preset& preset = GetParam();
    Scene* scene = Scene::instance();
    scene->setView(preset.type);
    const Matrix4 modelview = scene->modelviewMatrix();
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(std::isfinite(modelview[i])) << "element " << i;
    ASSERT_GT(std::fabs(modelview.determinant()), 0.5f);

    // The eye and the point in the middle of the view, in scene coordinates.
    const Matrix4 toScene = modelview.inverse();
    const Vec3 eye = toScene.transformPoint(Vec3(0, 0, 0));
    const float distance = Vec3::distance(Scene::instance()->camera()->eye(), Vec3());
    const Vec3 aim = toScene.transformPoint(Vec3(0, 0, -distance));
    const BoundingBox volume(Vec3(-kVolume.x / 2, -kVolume.y / 2, 0),
                             Vec3(kVolume.x / 2, kVolume.y / 2, kVolume.z));
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(aim[k], volume.min[k] - 1) << "axis " << k;
        EXPECT_LE(aim[k], volume.max[k] + 1) << "axis " << k;
    }

    Vec3 direction = eye - volume.center();
    direction.normalize();
    for (int k = 0; k < 3; ++k) {
        if (preset.side[k] != 0) {
            EXPECT_GT(direction[k] * preset.side[k], 0.3f) << "axis " << k;
        }
        if (preset.axis >= 0 && preset.axis != k) {
            EXPECT_LT(std::fabs(direction[k]), 0.3f) << "axis " << k;
        }
    }
    // Home is a slant view from one front corner.
    if (preset.axis < 0) {
        EXPECT_GT(std::fabs(direction.x), 0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPresets, CameraPresets, ::testing::ValuesIn(kPresets),
                         [](const ::testing::TestParamInfo<Preset>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
