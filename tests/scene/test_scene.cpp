/*
 * Checks Scene without drawing anything: the model list, the display flags, the scene box, the
 * view matrix and the platform and volume tests. All tests work on the one object behind
 * Scene::instance(), and some also on the shared PickSet, so the fixture resets the scene around
 * each test. Tests that need a camera and a platform call setUpView first; a few ask the same
 * question before that call to pin down the answer without them. The matrix tests push known
 * points through viewMatrix and compare where they land.
 */
#include "SceneTestUtil.h"
#include "scene/BaseFrame.h"
#include "scene/Camera.h"
#include "scene/GcodeModel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using scenetest::boxModel;

namespace {

// Edge lengths of the build volume. The cases further down show where it lies: x and y run from
// -50 to 50, z from 0 to 100.
const Vec3 kVolume(100, 100, 100);

// The reset runs on both sides of a test because the scene outlives it; models, flags or matrices
// left behind would otherwise change the result of the next test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { scenetest::resetScene(); }
    void TearDown() override { scenetest::resetScene(); }

    // Camera and platform as the scene manager sets them up, without a light (no drawing).
    static void setUpView() {
        // Diagonal of the volume, about 173.2 for a cube of 100, which puts the camera near y =
        // -199, looking at the origin with z up.
        const float d = kVolume.length();
        // A static function cannot read the fixture's member, so it fetches the same instance
        // itself.
        Scene* scene = Scene::instance();
        scene->setCamera(std::make_unique<Camera>(Vec3(0, -1.15f * d, 0), Vec3(), Vec3(0, 0, 1)));
        scene->setBaseFrame(std::make_unique<BaseFrame>(kVolume, nullptr));
    }

    Scene* scene = Scene::instance();
};

TEST_F(SceneTest, AModelIsListedOnceAndPointsBackAtTheScene) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    // A null pointer is refused, and a refused add must not mark the scene as modified.
    EXPECT_FALSE(scene->addModel(QSharedPointer<FaceModel>()));
    EXPECT_FALSE(scene->isModified());

    EXPECT_TRUE(scene->addModel(model));
    // A second add would draw, save and pick the model twice.
    EXPECT_FALSE(scene->addModel(model));
    ASSERT_EQ(scene->modelCount(), 1);
    EXPECT_EQ(model->getScene(), scene);
    EXPECT_TRUE(scene->isModified());

    // Models that share a mesh are still distinct models.
    EXPECT_TRUE(scene->addModel(model->clone()));
    EXPECT_EQ(scene->modelCount(), 2);
}

// The flags are set before the model joins, so addModel has to pass them on; a later
// setShowOutline has to reach the models already listed.
TEST_F(SceneTest, AddedModelsTakeTheSceneDisplayFlags) {
    scene->setShowOutline(true);
    scene->setShowOverhang(true);
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    scene->addModel(model);
    EXPECT_EQ(model->getDrawMode(), FaceModel::DrawOutline);
    EXPECT_TRUE(model->getShowOverhang());

    scene->setShowOutline(false);
    EXPECT_EQ(model->getDrawMode(), FaceModel::DrawNormal);

    // Showing all models resets their own display, not the scene's flags.
    scene->setShowOutline(true);
    EXPECT_EQ(scene->hideAllModels(), 1);
    EXPECT_FALSE(model->isVisible());
    EXPECT_EQ(scene->showAllModels(), 1);
    EXPECT_TRUE(model->isVisible());
    EXPECT_EQ(model->getDrawMode(), FaceModel::DrawNormal);
    EXPECT_FALSE(model->getShowOverhang());
    // From here the scene's flag and the model's draw mode differ, so neither can be derived from
    // the other.
    EXPECT_TRUE(scene->showOutline());
}

// removeModel has to undo every link set up here: the back pointer, the state bits, the hover, the
// entry in the pick list and the visible facet. The other model's pick must survive.
TEST_F(SceneTest, RemovingAModelDropsItsSelectionAndFacet) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    const auto other = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10));
    scene->addModel(model);
    scene->addModel(other);
    PickSet& picks = PickSet::instance();
    picks.setFlags(1);
    picks.pickModel(model);
    picks.pickModel(other);
    picks.setHoveredModel(model);
    scene->setPickedFacet(Triangle(), model);
    scene->setFacetVisible(true);
    // Adding the models has already set the flag; clearing it makes the later check depend on
    // removeModel alone.
    scene->setModified(false);

    scene->removeModel(model);
    EXPECT_EQ(scene->modelCount(), 1);
    EXPECT_EQ(model->getScene(), nullptr);
    EXPECT_EQ(model->getState(), 0u);
    EXPECT_TRUE(picks.hovered().isNull());
    ASSERT_EQ(picks.picked().size(), 1u);
    EXPECT_EQ(picks.picked()[0], other);
    EXPECT_FALSE(scene->pickedFacet().isVisible());
    EXPECT_TRUE(scene->isModified());

    // A model that is not in the scene changes nothing.
    scene->setModified(false);
    scene->removeModel(model);
    EXPECT_FALSE(scene->isModified());
}

// Unlike removeModel, clearModels leaves a cleared model in the pick list, so a caller that wants
// no selection has to empty the pick set as well.
TEST_F(SceneTest, ClearingModelsLeavesThePickSetAlone) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    scene->addModel(model);
    PickSet::instance().pickModel(model);
    scene->setModified(false);

    scene->clearModels();
    EXPECT_EQ(scene->modelCount(), 0);
    EXPECT_EQ(model->getScene(), nullptr);
    EXPECT_TRUE(scene->isModified());
    EXPECT_EQ(PickSet::instance().picked().size(), 1u);
}

TEST_F(SceneTest, ModifiedFollowsTheModelsUntilCleared) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    scene->addModel(model);
    scene->setModified(false);
    EXPECT_FALSE(scene->isModified());

    model->translate(Vec3(1, 0, 0));
    EXPECT_TRUE(scene->isModified());
    scene->setModified(false);
    // Clearing the scene's flag also clears that of its models; the caller need not visit them one
    // by one.
    EXPECT_FALSE(model->isModified());
    EXPECT_FALSE(scene->isModified());
}

TEST_F(SceneTest, SceneBoxFollowsTheModels) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    scene->addModel(model);
    scene->addModel(boxModel(Vec3(-5, -5, 0), Vec3(0, 0, 2)));
    BoundingBox box = scene->sceneBox();
    EXPECT_FLOAT_EQ(box.min.x, -5);
    EXPECT_FLOAT_EQ(box.max.z, 10);

    // The first box now spans x from 5 to 15, so a box remembered from the previous call would
    // still answer 10.
    model->translate(Vec3(5, 0, 0));
    box = scene->sceneBox();
    EXPECT_FLOAT_EQ(box.max.x, 15);
}

TEST_F(SceneTest, ReplacingThePreviewFreesTheOldOne) {
    scene->setGcodeModel(std::make_unique<GcodeModel>("first.g"));
    scene->setGcodeModel(std::make_unique<GcodeModel>("second.g"));
    ASSERT_NE(scene->gcodeModel(), nullptr);
    EXPECT_EQ(scene->gcodeModel()->path(), "second.g");
    EXPECT_TRUE(scene->clearGcodeModel());
    EXPECT_EQ(scene->gcodeModel(), nullptr);
    // Clearing with no preview present also returns true, so the result does not tell whether
    // there was one.
    EXPECT_TRUE(scene->clearGcodeModel());
}

TEST_F(SceneTest, ChangingModeRequestsARedrawAndSetsTheVolumeCheck) {
    setUpView();
    // The current mode again stores nothing, not even the undo flag.
    scene->setMode(SceneMode::ModelEdit, false);
    // ModelEdit is the mode after a reset, so the call above changes nothing and its false is
    // dropped.
    EXPECT_TRUE(scene->perModeUndo());

    scene->setMode(SceneMode::GcodePreview, true);
    EXPECT_TRUE(scene->needsRedraw());
    EXPECT_FALSE(scene->baseFrame()->outsideCheck());

    // A platform made later takes the check from the mode in force.
    scene->setBaseFrame(std::make_unique<BaseFrame>(kVolume, nullptr));
    EXPECT_FALSE(scene->baseFrame()->outsideCheck());
    scene->setMode(SceneMode::SupportEdit, true);
    EXPECT_TRUE(scene->baseFrame()->outsideCheck());
}

// Factors below 0.2 are raised to 0.2. NaN needs care, because every comparison with it is false:
// std::max(factor, 0.2f) would hand the NaN back.
TEST_F(SceneTest, SetZoomHoldsTheFactorAtAFifth) {
    const struct {
        float factor;
        float expected;
    } cases[] = {{2.0f, 2.0f},
                 {0.2f, 0.2f},
                 {0.1f, 0.2f},
                 {-3.0f, 0.2f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.2f}};
    for (const auto& c : cases) {
        scene->setZoom(c.factor, Vec3());
        // Entries 0 and 10 are the x and z scales on the diagonal.
        EXPECT_FLOAT_EQ(scene->zoomMatrix()[0], c.expected) << c.factor;
        EXPECT_FLOAT_EQ(scene->zoomMatrix()[10], c.expected) << c.factor;
    }
}

// Where setZoom corrects a factor, zoom refuses it, returns false and leaves the matrix as it was.
TEST_F(SceneTest, ZoomIsRefusedWhenThePlatformWouldLeaveTheView) {
    EXPECT_FALSE(scene->zoom(2.0f, Vec3())) << "no camera and platform to test against";
    setUpView();
    EXPECT_TRUE(scene->zoom(2.0f, Vec3()));
    EXPECT_FLOAT_EQ(scene->zoomMatrix()[0], 2.0f);

    // This has to be a copy, since a reference to the live matrix would only be compared with
    // itself.
    const Matrix4 before = scene->zoomMatrix();
    for (float factor : {1000.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(scene->zoom(factor, Vec3())) << factor;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(scene->zoomMatrix()[i], before[i]) << factor;
    }
}

TEST_F(SceneTest, ViewMatrixIsTargetPanZoomAndRotation) {
    scene->setTarget(Vec3(0, 0, -20));
    scene->setPan(Vec3(5, 0, 0));
    scene->addPan(Vec3(0, 0, 1));
    scene->setZoom(2.0f, Vec3());
    scene->setView(ViewType::Back);
    // (1, 0, 0) turns to (-1, 0, 0), doubles and moves by target + pan.
    const Vec3 p = scene->viewMatrix().transformPoint(Vec3(1, 0, 0));
    // Target (0, 0, -20) and the summed pan (5, 0, 1) give (5, 0, -19); adding the turned and
    // doubled point (-2, 0, 0) gives (3, 0, -19).
    EXPECT_NEAR(p.x, 3.0f, 1e-4);
    EXPECT_NEAR(p.y, 0.0f, 1e-4);
    EXPECT_NEAR(p.z, -19.0f, 1e-4);

    // An unknown preset leaves the rotation alone.
    scene->setView(static_cast<ViewType>(7));
    const Vec3 q = scene->viewMatrix().transformPoint(Vec3(1, 0, 0));
    // Had the rotation been reset, the point would land at x = 2 + 5 = 7.
    EXPECT_NEAR(q.x, 3.0f, 1e-4);
}

TEST_F(SceneTest, RotationSpacesDifferInOrder) {
    // Scene space: about an axis fixed in the scene, so its centre stays where it is.
    const Vec3 centre(10, 5, 0);
    scene->rotate(Vec3(0, 0, 90), centre, RotateSpace::Scene);
    const Vec3 c = scene->viewMatrix().transformPoint(centre);
    EXPECT_NEAR(c.x, 10.0f, 1e-4);
    EXPECT_NEAR(c.y, 5.0f, 1e-4);

    // From the top view, a scene-space turn about z acts before the tilt, a view-space one
    // after it.
    scene->setView(ViewType::Top);
    scene->rotate(Vec3(0, 0, 90), Vec3(), RotateSpace::Scene);
    const Vec3 sceneTurn = scene->viewMatrix().transformPoint(Vec3(1, 0, 0));
    // The turn takes (1, 0, 0) to (0, 1, 0), and the tilt of the top view then takes y to z.
    EXPECT_NEAR(sceneTurn.z, 1.0f, 1e-4);
    // Setting the preset again drops the first turn, so both cases start from the same rotation.
    scene->setView(ViewType::Top);
    scene->rotate(Vec3(0, 0, 90), Vec3(), RotateSpace::View);
    const Vec3 viewTurn = scene->viewMatrix().transformPoint(Vec3(1, 0, 0));
    // Here the tilt comes first and leaves (1, 0, 0) on its axis; the turn then takes it to (0, 1,
    // 0).
    EXPECT_NEAR(viewTurn.y, 1.0f, 1e-4);
}

// The tolerance lies between 0.0005 and 0.002 and holds above and below the platform. A null
// pointer asks about all models, and an empty scene answers true.
TEST_F(SceneTest, OnPlatformWithinATolerance) {
    const struct {
        float bottom;
        bool onPlatform;
    } cases[] = {
        {0.0f, true}, {0.0005f, true}, {-0.0005f, true}, {0.002f, false}, {-0.002f, false}};
    EXPECT_TRUE(scene->isModelOnPlatform(QSharedPointer<FaceModel>())) << "empty scene";
    for (const auto& c : cases) {
        const auto model = boxModel(Vec3(0, 0, c.bottom), Vec3(10, 10, 10));
        EXPECT_EQ(scene->isModelOnPlatform(model), c.onPlatform) << c.bottom;
        scene->clearModels();
        // This box always stands at z = 0, so the model under test decides the answer. It also
        // keeps the lowest point of the scene at 0, so checking the scene box alone would miss the
        // model floating at 0.002.
        scene->addModel(boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10)));
        scene->addModel(model);
        EXPECT_EQ(scene->isModelOnPlatform(QSharedPointer<FaceModel>()), c.onPlatform);
    }
}

// Each side of the volume has a tolerance between 0.005 and 0.02: x = 50.005 still counts as
// inside, 50.02 does not.
TEST_F(SceneTest, ModelInsideTheDrawnBuildVolume) {
    const auto inside = boxModel(Vec3(-50, -50, 0), Vec3(50, 50, 100));
    EXPECT_FALSE(scene->isModelInBuildVolume(inside)) << "no build volume to test against";
    setUpView();

    const struct {
        Vec3 lo, hi;
        bool inside;
    } cases[] = {
        {Vec3(-50, -50, 0), Vec3(50, 50, 100), true},
        {Vec3(40, 0, 0), Vec3(50.005f, 10, 10), true},
        {Vec3(40, 0, 0), Vec3(50.02f, 10, 10), false},
        {Vec3(-50.02f, 0, 0), Vec3(0, 10, 10), false},
        {Vec3(0, 40, 0), Vec3(10, 50.02f, 10), false},
        {Vec3(0, 0, -0.02f), Vec3(10, 10, 10), false},
        {Vec3(0, 0, 0), Vec3(10, 10, 100.02f), false},
    };
    for (const auto& c : cases) {
        // Only the current case may be in the scene, or the question about all models would
        // include earlier ones.
        scene->clearModels();
        const auto model = boxModel(c.lo, c.hi);
        scene->addModel(model);
        EXPECT_EQ(scene->isModelInBuildVolume(model), c.inside) << c.hi.x << " " << c.hi.z;
        // The all-models answer does not wait for the next frame.
        EXPECT_EQ(scene->isModelInBuildVolume(QSharedPointer<FaceModel>()), c.inside);
    }

    scene->setMode(SceneMode::GcodePreview, true);
    // The last case left a model reaching z = 100.02 in the scene, so the true comes from the
    // preview mode, which turns the outside check off.
    EXPECT_TRUE(scene->isModelInBuildVolume(QSharedPointer<FaceModel>()));
}

TEST_F(SceneTest, WithoutCameraNothingIsDrawnOrPicked) {
    scene->addModel(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    scene->setViewport(0, 0, 300, 200);
    // Without a camera the new viewport is ignored and the width stays at its earlier 800.
    EXPECT_EQ(scene->viewportWidth(), 800);
    scene->render();
    PickResult result;
    const float point[2] = {400, 300};
    EXPECT_FALSE(scene->pickModel(result, point));
    EXPECT_FALSE(scene->pickSupport(result, point));
    EXPECT_TRUE(scene->captureImage(64, 64).isNull());
    EXPECT_FALSE(scene->camera() && scene->light() && scene->baseFrame());
}

} // namespace
