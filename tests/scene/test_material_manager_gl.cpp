#include "FaceModelTestUtil.h"
#include "GlTestContext.h"
#include "scene/FaceModel.h"
#include "scene/MaterialManagerImpl.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"
#include "scene/SceneManagerImpl.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 200;

int countDominant(const QImage& image, int channel) {
    return GlTestContext::countPixels(image, [channel](QRgb c) {
        const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
        return v[channel] > v[(channel + 1) % 3] + 60 && v[channel] > v[(channel + 2) % 3] + 60;
    });
}

// A picked model is drawn in the highlight colour; a new highlight colour asks the scene
// for a redraw and the next frame shows it.
TEST(MaterialManagerDrawing, NewHighlightColourShowsOnPickedModels) {
    GlTestContext gl(kSize, kSize);
    gl.begin();
    graph::SceneManagerImpl view;
    ASSERT_TRUE(view.initialize(200, 200, 200));
    view.setViewport(0, 0, kSize, kSize);
    Scene* scene = Scene::instance();
    {
        auto model = QSharedPointer<FaceModel>::create(
            modeltest::boxMesh(Vec3(-40, -40, 0), Vec3(40, 40, 80)));
        scene->addModel(model);
        PickSet::instance().pickModel(model);
    }
    graph::MaterialManagerImpl materials;
    const int right = 2;
    materials.setHighlightColor(&right, 0, 1, 0, 1);
    gl.begin();
    view.drawScene();
    const QImage green = gl.grab();
    EXPECT_FALSE(scene->needsRedraw());

    EXPECT_TRUE(materials.setHighlightColor(&right, 1, 0, 0, 1));
    EXPECT_TRUE(scene->needsRedraw());
    gl.begin();
    view.drawScene();
    const QImage red = gl.grab();

    // The model covers thousands of pixels; the red axes a few dozen.
    EXPECT_GT(countDominant(green, 1), 2000);
    EXPECT_LT(countDominant(green, 0), 200);
    EXPECT_GT(countDominant(red, 0), 2000);
    EXPECT_LT(countDominant(red, 1), 200);

    PickSet::instance().clear();
    scene->clearModels();
    view.uninitialize();
}

} // namespace
