/*
 * Drives SceneManagerImpl as a client would: switching modes, picking, handing over previews,
 * moving the view and, through the model manager, saving models. The manager acts on the shared
 * Scene and PickSet, which the tests also reach directly to prepare a state and to check the
 * outcome. No test initialises the manager, so calls that need that set-up are expected to report
 * failure or do nothing; where a camera and platform are enough, the test installs them by hand.
 */
#include "SceneTestUtil.h"
#include "TestFiles.h"
#include "scene/BaseFrame.h"
#include "scene/Camera.h"
#include "scene/CommandStack.h"
#include "scene/GcodeModel.h"
#include "scene/ModelRegistry.h"
#include "scene/SceneManagerImpl.h"
#include "scene/SupportEditExit.h"
#include "scene/interface/ManagerFactory.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

using scenetest::boxModel;

namespace {

// The manager is a member, so it is built before SetUp resets the scene and destroyed after
// TearDown has reset it again.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override { scenetest::resetScene(); }
    void TearDown() override { scenetest::resetScene(); }

    // The mode is passed by pointer to a parameter, so that pointer is valid only during the call.
    bool enter(SceneMode mode) { return manager.setSceneMode(&mode, true); }

    graph::SceneManagerImpl manager;
    Scene* scene = Scene::instance();
    PickSet& picks = PickSet::instance();
};

TEST_F(SceneManagerTest, ModeChangesReportTheRedrawAndIgnoreTheCurrentMode) {
    EXPECT_FALSE(enter(SceneMode::ModelEdit));
    // A null mode is refused in the same way as the current one: the result is false and no redraw
    // is asked for.
    EXPECT_FALSE(manager.setSceneMode(nullptr, true));
    EXPECT_TRUE(enter(SceneMode::GcodePreview));
    EXPECT_EQ(manager.getSceneMode(), SceneMode::GcodePreview);
    EXPECT_FALSE(enter(SceneMode::GcodePreview));
}

// A command that counts how often it is taken back.
class CountingCommand : public graph::Command {
public:
    explicit CountingCommand(int* undone) : undone_(undone) {}
    void redo() override {}
    void undo() override { ++*undone_; }

private:
    // Borrowed from the test; the counter has to outlive the command, which belongs to the history
    // once pushed.
    int* undone_;
};

// Leaving support editing forgets its edit history and the support generator's cached
// slices (through the handler that the support layer registers); staying in the mode, or
// leaving another mode, touches neither.
TEST_F(SceneManagerTest, LeavingSupportEditingForgetsItsHistoryAndSlices) {
    int exits = 0;
    SupportEditExit::setHandler([&exits] { ++exits; });
    int undone = 0;
    CommandStack* history = CommandStack::instance();

    enter(SceneMode::SupportEdit);
    ASSERT_TRUE(history->push(std::make_unique<CountingCommand>(&undone)));
    EXPECT_FALSE(enter(SceneMode::SupportEdit));
    EXPECT_TRUE(history->canUndo());
    EXPECT_EQ(exits, 0);

    enter(SceneMode::GcodePreview);
    EXPECT_EQ(exits, 1);
    enter(SceneMode::ModelEdit);
    // This step leaves the preview, not support editing, so the handler is not called a second
    // time.
    EXPECT_EQ(exits, 1);
    enter(SceneMode::SupportEdit);
    // Asked in the mode in which the command was pushed, so an empty history means that it was
    // dropped, not that it belongs to another mode.
    EXPECT_FALSE(history->canUndo());
    EXPECT_FALSE(history->undo());
    // The command was discarded without being undone, so the edits it stands for remain in place.
    EXPECT_EQ(undone, 0);

    enter(SceneMode::ModelEdit);
    // The handler refers to the local counter and has to go before the test returns, or a later
    // exit from support editing would write to a dead variable.
    SupportEditExit::setHandler(nullptr);
}

TEST_F(SceneManagerTest, SupportEditingHidesTheSelectionAndGivesItBack) {
    const auto picked = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    const auto hovered = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10));
    scene->addModel(picked);
    scene->addModel(hovered);
    picks.pickModel(picked);
    picks.setHoveredModel(hovered);

    enter(SceneMode::SupportEdit);
    EXPECT_EQ(picked->getState(), 0u);
    EXPECT_EQ(hovered->getState(), 0u);
    // Only the state bits are cleared; the model stays in the pick list, which therefore cannot be
    // used to tell what is shown as picked.
    ASSERT_EQ(picks.picked().size(), 1u);

    // Through the preview the states stay saved until model editing.
    enter(SceneMode::GcodePreview);
    EXPECT_EQ(picked->getState(), 0u);
    enter(SceneMode::ModelEdit);
    EXPECT_EQ(picked->getState(), uint32_t(FaceModel::Picked));
    EXPECT_EQ(hovered->getState(), uint32_t(FaceModel::Hovered));
    EXPECT_EQ(picks.picked()[0], picked);
}

TEST_F(SceneManagerTest, PicksOutsideTheirModeReportNothing) {
    scene->addModel(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    // Starting from true shows that a failed pick still writes false to the output.
    bool changed = true;
    EXPECT_FALSE(manager.pickAt(&changed, 10, 10, false)) << "not initialised";
    EXPECT_FALSE(changed);

    enter(SceneMode::GcodePreview);
    changed = true;
    EXPECT_FALSE(manager.pickAll(&changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(picks.picked().empty());
    EXPECT_FALSE(manager.pickSurface(10, 10));
}

TEST_F(SceneManagerTest, PickAllAppendsAndRestoresTheFlags) {
    const auto a = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    const auto b = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 10));
    scene->addModel(a);
    scene->addModel(b);
    const int flags = 0;
    manager.setPickFlags(&flags);
    picks.pickModel(b);

    bool changed = false;
    EXPECT_TRUE(manager.pickAll(&changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(picks.picked().size(), 2u);
    // The earlier pick keeps its place and is not listed twice, although a comes first in the
    // scene.
    EXPECT_EQ(picks.picked()[0], b);
    EXPECT_EQ(picks.picked()[1], a);
    // pickAll appends whatever the flags say, and the caller's value of 0 has to be back
    // afterwards.
    EXPECT_EQ(picks.getFlags(), 0);

    EXPECT_TRUE(manager.unpickAll());
    // Nothing is left to unpick, so the second call reports no change.
    EXPECT_FALSE(manager.unpickAll());
    EXPECT_EQ(a->getState(), 0u);
}

TEST_F(SceneManagerTest, TheSceneOwnsAPreviewOnceHandedOver) {
    graph::GcodeId* id = graph::newGcodeId(std::make_unique<GcodeModel>("part.g"), nullptr);
    // Taken before the handover, because the handle gives the pointer up; it serves only to
    // compare addresses.
    const GcodeModel* preview = graph::idObject(id);
    manager.setGcodeModel(id);
    EXPECT_EQ(scene->gcodeModel(), preview);
    // The handle no longer reaches the preview, so freeing it leaves the scene's alone.
    EXPECT_EQ(graph::idObject(id), nullptr);
    EXPECT_TRUE(graph::freeHandle(id));
    EXPECT_EQ(scene->gcodeModel()->path(), "part.g");

    // A second load replaces the first, which is freed; a stale handle reaches nothing.
    graph::GcodeId* next = graph::newGcodeId(std::make_unique<GcodeModel>("next.g"), nullptr);
    manager.setGcodeModel(next);
    EXPECT_EQ(scene->gcodeModel()->path(), "next.g");
    // This frees the preview that the handle once held, so a handle still pointing at it would
    // dangle in the next call.
    manager.clearGcodeModel();
    manager.setGcodeModel(next);
    EXPECT_EQ(scene->gcodeModel(), nullptr);
    graph::freeHandle(next);
}

TEST_F(SceneManagerTest, UnregisteredHandlesAskAboutAllModels) {
    scene->addModel(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    const auto floating = boxModel(Vec3(0, 0, 5), Vec3(10, 10, 10));
    graph::MeshId* id = graph::newMeshId(floating.data(), nullptr);
    // The handle's model floats at z = 5 and is not in the scene. The true therefore comes from
    // the listed box at z = 0, as if a null handle had been passed.
    EXPECT_TRUE(manager.isModelOnPlatform(id));
    EXPECT_TRUE(manager.isModelOnPlatform(nullptr));
    scene->addModel(floating);
    EXPECT_FALSE(manager.isModelOnPlatform(nullptr));
    graph::freeHandle(id);
}

// Calls without a result must return quietly, and those with one must report false. The captured
// image stays null, and a null output pointer is refused too.
TEST_F(SceneManagerTest, CallsBeforeInitialisationAreSafe) {
    scene->addModel(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    manager.drawScene();
    manager.setViewport(0, 0, 100, 100);
    const ViewType home = ViewType::Home;
    manager.setView(&home);
    manager.panView(0, 0, 10, 10);
    manager.rotateViewAroundScreenX(10);
    EXPECT_FALSE(manager.zoomView(2.0f));
    EXPECT_FALSE(manager.zoomViewAt(1, 1, 2.0f));
    EXPECT_FALSE(manager.setBuildVolume(100, 100, 100));
    QImage image;
    EXPECT_FALSE(manager.captureImage(&image, 32, 32));
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(manager.captureImage(nullptr, 32, 32));
    EXPECT_FALSE(manager.isModelInBuildVolume(nullptr));
    EXPECT_FALSE(manager.isInitialized());
}

TEST_F(SceneManagerTest, SetViewUndoesZoomAndPan) {
    const Vec3 volume(100, 100, 100);
    // setView and setBuildVolume work on these two objects, so placing them by hand replaces
    // initialisation here.
    scene->setCamera(std::make_unique<Camera>(Vec3(0, -200, 0), Vec3(), Vec3(0, 0, 1)));
    scene->setBaseFrame(std::make_unique<BaseFrame>(volume, nullptr));
    scene->setZoom(3.0f, Vec3(5, 5, 5));
    scene->setPan(Vec3(10, 0, 10));
    scene->camera()->setFar(5000.0);

    const ViewType front = ViewType::Front;
    manager.setView(&front);
    const Matrix4& view = scene->viewMatrix();
    // Front adds no rotation of its own, so with zoom and pan undone the whole view matrix is the
    // identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view[i], Matrix4::identity()[i]) << i;
    EXPECT_DOUBLE_EQ(scene->camera()->near(), 1.0);
    // The far plane was moved to 5000 above, so setView has to restore the clipping range as well
    // as the matrices.
    EXPECT_DOUBLE_EQ(scene->camera()->far(), 1000.0);

    EXPECT_TRUE(manager.setBuildVolume(80, 60, 40));
    EXPECT_FLOAT_EQ(scene->baseFrame()->size().x, 80);
    // A new volume also moves the target, which was at 0 until now; a volume with a zero edge is
    // refused.
    EXPECT_FLOAT_EQ(scene->target().z, -8.0f);
    EXPECT_FALSE(manager.setBuildVolume(0, 60, 40));
}

// The centre of the picked box, (30, 30, 5), has to stay put through all three turns. About the
// origin, the 40 degree turn alone would move it by about 29.
TEST_F(SceneManagerTest, ViewTurnsAboutThePickedModels) {
    const auto model = boxModel(Vec3(20, 20, 0), Vec3(40, 40, 10));
    scene->addModel(model);
    picks.pickModel(model);
    const Vec3 centre = model->getBoundingBox().center();
    const Vec3 before = scene->viewMatrix().transformPoint(centre);
    manager.rotateViewAroundZ(40);
    manager.rotateViewAroundY(15);
    manager.rotateViewAroundScreenX(25);
    const Vec3 after = scene->viewMatrix().transformPoint(centre);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.z, before.z, 1e-3);
}

// Saving goes through the model manager, which reads the scene and the pick set.
class SceneSavingTest : public SceneManagerTest {
protected:
    // The model manager goes first, while the scene it reads is still as the test left it, and it
    // goes back to the factory that made it.
    void TearDown() override {
        factory.destroyModelManager(models);
        SceneManagerTest::TearDown();
    }

    // Counts the triangles of a text STL file, each of which opens with "facet normal". A file
    // that cannot be opened gives -1, which no real count can equal.
    static int facetCount(const std::string& path) {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QString::fromLatin1(file.readAll()).count("facet normal");
    }

    // Declared before the model manager, whose initialiser calls it; members are initialised in
    // order of declaration.
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    TestDir dir;
};

TEST_F(SceneSavingTest, AModelAddedTwiceIsSavedOnce) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    scene->addModel(model);
    scene->addModel(model);
    const std::string path = dir.path("scene.stl");
    ASSERT_EQ(models->saveSceneModels(QString::fromStdString(path), false, false, nullptr, nullptr),
              0);
    // A box has 6 sides of 2 triangles each; saving the model twice would give 24.
    EXPECT_EQ(facetCount(path), 12);
}

TEST_F(SceneSavingTest, SavingPickedModelsWithNothingPickedFails) {
    scene->addModel(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)));
    const std::string path = dir.path("picked.stl");
    EXPECT_NE(models->saveSceneModels(QString::fromStdString(path), true, false, nullptr, nullptr),
              0);
    EXPECT_NE(
        models->saveSceneModelMeshes(QString::fromStdString(path), true, true, nullptr, nullptr),
        0);
    // The failure has to come before the file is created, so that no empty file is left behind.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

} // namespace
