// The edit manager's slots that work under the mouse in a real view: tool drags, support
// columns drawn, removed and previewed, and faces laid on the platform.

#include "../geometry/MeshTestUtil.h"
#include "CommandTestUtil.h"
#include "SceneGlTestUtil.h"
#include "scene/EditManagerImpl.h"
#include "scene/SupportData.h"
#include "scene/SupportEditBackend.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"

#include <cmath>

using namespace scenetest;
using commandtest::clearHistories;
using commandtest::expectVec;
using commandtest::isFinite;

namespace {

// Places a straight column between the two ends it is given and remembers them.
class ColumnBackend : public SupportEditBackend {
public:
    std::unique_ptr<graph::Command>
    buildGenerateCommand(const std::vector<QSharedPointer<FaceModel>>&, const SupportParam&,
                         ProgressCallback, void*) override {
        return nullptr;
    }
    // Records the arguments, then builds a two-point node with the top first. The tests below
    // count on that order when they read getPoints().front() as the upper end and back() as the
    // lower one.
    QSharedPointer<SupportNode> placeSupport(const QSharedPointer<FaceModel>& model,
                                             const Vec3& top, const Vec3& bottom, bool topOnModel,
                                             bool bottomFlag, const SupportParam&) override {
        ++calls;
        upper = top;
        lower = bottom;
        onModel = topOnModel;
        standing = bottomFlag;
        auto node = QSharedPointer<SupportNode>::create();
        node->setOwner(model);
        node->build({top, bottom}, topOnModel, bottomFlag);
        return node;
    }

    int calls = 0;
    Vec3 upper, lower;
    bool onModel = false, standing = false;
};

// A tilted roof 30 to 40 mm up, right of the cube, whose underside faces the viewer of the
// front view and the platform at 60 degrees from the vertical.
QSharedPointer<FaceModel> roofModel() {
    auto mesh = QSharedPointer<Mesh>::create("roof");
    // The roof runs 17.32 mm towards -y while it rises 10 mm, which is 30 degrees above the
    // horizontal. Going round as a, b, c gives the normal (0, -200, -346.4), down and towards the
    // front; the reverse order would turn the underside into a top.
    const Vec3 a(20, 0, 30), b(40, 0, 30), c(40, -17.32f, 40), d(20, -17.32f, 40);
    meshtest::addFace(*mesh, a, b, c);
    meshtest::addFace(*mesh, a, c, d);
    mesh->updateBoundingBox();
    return QSharedPointer<FaceModel>::create(mesh);
}

// Gives each test the cube in the scene, empty histories and its own backend, since the histories,
// SupportData and the installed backend outlive a single test.
class EditManagerGlTest : public SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        clearHistories();
        SupportData::resetInstance();
        // A failure here leaves SetUp at once, so the backend is not installed and the test body
        // is skipped, while TearDown still runs.
        ASSERT_EQ(SupportData::instance()->initialize(1.0f, 0.3f, 1.8f, 16), 0);
        SupportEditBackend::install(backend);
        scene->addModel(cube);
    }
    void TearDown() override {
        int none = 0;
        // Tool 0 takes the manipulator out of the scene. The manipulator comes from the member
        // edit, so the scene has to let go of it before the fixture is destroyed.
        edit.setEditTool(&none);
        SupportEditBackend::install(nullptr);
        clearHistories();
        SceneGlTest::TearDown();
        SupportData::resetInstance();
    }
    // The window point over a scene point, after a frame.
    Vec3 over(const Vec3& p) {
        draw();
        return scene->projectPoint(p);
    }
    // Rounds to the nearest pixel; a bare cast would cut 10.7 down to 10 and miss the point by
    // almost one pixel.
    static int ix(const Vec3& w) { return static_cast<int>(std::lround(w.x)); }
    static int iy(const Vec3& w) { return static_cast<int>(std::lround(w.y)); }

    QSharedPointer<FaceModel> cube = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    std::shared_ptr<ColumnBackend> backend = std::make_shared<ColumnBackend>();
    graph::EditManagerImpl edit;
    SupportParam param;
};

TEST_F(EditManagerGlTest, ADragStartsOnlyAfterTheMouseLeavesThePressPoint) {
    PickSet::instance().pickModel(cube);
    const int move = static_cast<int>(EditTool::Move);
    edit.setEditTool(&move);
    EXPECT_EQ(scene->manipulator(), &edit.manipulator());
    EXPECT_EQ(edit.getEditTool(), move);
    const Vec3 press = over(Vec3(0, 0, 0));

    edit.beginDrag(ix(press), iy(press));
    // The pointer is still on the press pixel, so no drag begins and the release must leave no
    // undo step.
    edit.dragTo(ix(press), iy(press), 0);
    edit.endDrag();
    EXPECT_FALSE(edit.canUndo());
    expectVec(Vec3(0, 0, 10), cube->getBoundingBox().center());

    edit.beginDrag(ix(press), iy(press));
    edit.dragTo(ix(press) + 40, iy(press), 0);
    // Coming back to the press point must not end a drag that has begun. All three moves form one
    // command, which is why the second undo below finds nothing.
    edit.dragTo(ix(press), iy(press), 0);
    edit.dragTo(ix(press) + 40, iy(press), 0);
    edit.endDrag();
    const float moved = cube->getBoundingBox().center().x;
    EXPECT_GT(moved, 5.0f);
    ASSERT_TRUE(edit.undo());
    EXPECT_NEAR(cube->getBoundingBox().center().x, 0.0f, 1e-3f);
    EXPECT_FALSE(edit.undo());
    ASSERT_TRUE(edit.redo());
    EXPECT_NEAR(cube->getBoundingBox().center().x, moved, 1e-3f);

    // A release without a drag and a drag outside model editing do nothing.
    edit.endDrag();
    scene->setMode(SceneMode::SupportEdit, true);
    edit.beginDrag(ix(press), iy(press));
    edit.dragTo(ix(press) + 40, iy(press), 0);
    edit.endDrag();
    // The redone move is still in the model history, so false here also shows that canUndo asks
    // the history of the current mode.
    EXPECT_FALSE(edit.canUndo());
    scene->setMode(SceneMode::ModelEdit, true);
    EXPECT_NEAR(cube->getBoundingBox().center().x, moved, 1e-3f);

    const int none = 0;
    edit.setEditTool(&none);
    EXPECT_EQ(scene->manipulator(), nullptr);
}

TEST_F(EditManagerGlTest, SnappingTheTopFaceTurnsTheModelOverIntoTheModelHistory) {
    view(ViewType::Top);
    const Vec3 w = over(Vec3(3, 2, 20));
    scene->setMode(SceneMode::SupportEdit, true);
    // The top normal (0, 0, 1) is exactly opposite to straight down, so their cross product is
    // zero and names no turning axis. The finite check guards against dividing by that length.
    ASSERT_TRUE(edit.snapSurface(w.x, w.y));
    EXPECT_TRUE(isFinite(cube->getMatrix()));
    // Upside down about x, still on the platform.
    EXPECT_NEAR(cube->getBoundingBox().min.z, 0.0f, 1e-3f);
    EXPECT_NEAR(cube->getMatrix()[10], -1.0f, 1e-4f);
    // The turn is not in the support history although support mode was on; switching to model
    // editing makes it undoable.
    EXPECT_FALSE(edit.canUndo());
    scene->setMode(SceneMode::ModelEdit, true);
    ASSERT_TRUE(edit.undo());
    EXPECT_NEAR(cube->getMatrix()[10], 1.0f, 1e-4f);

    const Vec3 outside = over(Vec3(40, 40, 0));
    EXPECT_FALSE(edit.snapSurface(outside.x, outside.y));
}

TEST_F(EditManagerGlTest, AColumnBetweenPlatformPointsIsHighlightedAndNotAdded) {
    scene->setMode(SceneMode::SupportEdit, true);
    view(ViewType::Top);
    const Vec3 from = over(Vec3(30, 30, 0));
    const Vec3 to = over(Vec3(35, 30, 0));
    ASSERT_TRUE(edit.beginSupport(ix(from), iy(from)));
    ASSERT_TRUE(edit.dragSupport(ix(to), iy(to), &param));
    ASSERT_TRUE(scene->previewSupport());
    EXPECT_TRUE(scene->previewSupport()->isHighlighted());
    EXPECT_TRUE(scene->previewSupport()->isVisible());
    // True although no column is placed: the result says nothing about that, so the call count is
    // checked.
    EXPECT_TRUE(edit.endSupport(ix(to), iy(to), &param));
    EXPECT_FALSE(scene->previewSupport());
    EXPECT_EQ(backend->calls, 0);
    EXPECT_FALSE(edit.canUndo());
}

TEST_F(EditManagerGlTest, AColumnUnderADownwardFaceIsAddedAndRemovedUndoably) {
    const QSharedPointer<FaceModel> roof = roofModel();
    scene->addModel(roof);
    scene->setMode(SceneMode::SupportEdit, true);
    view(ViewType::Front);
    const Vec3 start = over(Vec3(30, -8.66f, 35));
    const Vec3 end = over(Vec3(30, -8.66f, 0));
    ASSERT_TRUE(edit.beginSupport(ix(start), iy(start)));
    ASSERT_TRUE(edit.dragSupport(ix(end), iy(end), &param));
    ASSERT_TRUE(scene->previewSupport());
    EXPECT_FALSE(scene->previewSupport()->isHighlighted());
    ASSERT_TRUE(edit.endSupport(ix(end), iy(end), &param));
    EXPECT_FALSE(scene->previewSupport());
    ASSERT_EQ(backend->calls, 1);
    EXPECT_TRUE(backend->onModel);
    EXPECT_TRUE(backend->standing);
    // The upper end may be off by the rounding to whole pixels on a slope, hence 1 mm; the lower
    // end lies on the platform plane.
    EXPECT_NEAR(backend->upper.z, 35.0f, 1.0f);
    EXPECT_NEAR(backend->lower.z, 0.0f, 1e-3f);
    ASSERT_EQ(roof->supportCount(), 1);
    const QSharedPointer<SupportNode> column = roof->getSupports().front();
    const Vec3 middle = over(Vec3(30, -8.66f, 15));
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(roof->supportCount(), 0);
    ASSERT_TRUE(edit.redo());
    EXPECT_EQ(roof->supportCount(), 1);

    // A second column ending on the first joins its polyline at the lower end's height.
    const Vec3 second = over(Vec3(36, -8.66f, 35));
    ASSERT_TRUE(edit.beginSupport(ix(second), iy(second)));
    ASSERT_TRUE(edit.endSupport(ix(middle), iy(middle), &param));
    ASSERT_EQ(backend->calls, 2);
    EXPECT_TRUE(backend->onModel);
    EXPECT_FALSE(backend->standing);
    EXPECT_NEAR(backend->lower.z, 15.0f, 1.5f);
    const Vec3 up = column->getPoints().front();
    const Vec3 down = column->getPoints().back();
    // The fraction of the way down the first column, about (15 - 35) / (0 - 35) = 0.57. The point
    // at that fraction must match the new lower end in x and y too, so the join lies on the axis.
    const float t = (backend->lower.z - up.z) / (down.z - up.z);
    expectVec(up + (down - up) * t, backend->lower);
    ASSERT_EQ(column->getChildren().size(), 1u);
    EXPECT_EQ(column->getChildren().front()->getParent(), column);
    ASSERT_TRUE(edit.undo());
    EXPECT_TRUE(column->getChildren().empty());

    // Removing it unpicks it.
    PickSet::instance().pickSupport(column);
    // Picked and hovered by hand, so that removal has both references to drop.
    PickSet::instance().setHoveredSupport(column);
    ASSERT_TRUE(edit.removeSupport(ix(middle), iy(middle)));
    EXPECT_EQ(roof->supportCount(), 0);
    EXPECT_TRUE(PickSet::instance().pickedSupports().empty());
    EXPECT_FALSE(PickSet::instance().hoveredSupport());
    ASSERT_TRUE(edit.undo());
    EXPECT_EQ(roof->supportCount(), 1);
    const Vec3 empty = over(Vec3(-30, 0, 5));
    // Also true when nothing lies under the pointer; the unchanged count shows that nothing was
    // removed.
    EXPECT_TRUE(edit.removeSupport(ix(empty), iy(empty)));
    EXPECT_EQ(roof->supportCount(), 1);
}

} // namespace
