// The drag arithmetic of the manipulator, in a view given as matrices: no window needed.

#include "CommandTestUtil.h"
#include "scene/BaseFrame.h"
#include "scene/Manipulator.h"
#include "scene/ViewMapping.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace commandtest;

namespace {

// Half of this, 100, is where the scene origin lands in window coordinates, so the expected pixels
// in the tests below depend on it.
const int kSide = 200;

// An orthographic view of kSide x kSide pixels, a millimetre per pixel, its centre on the
// scene origin, through the given look-at matrix.
ViewMapping orthoView(const Vec3& eye, const Vec3& up) {
    // The eye is put 500 mm from the origin by both callers, which keeps the small test scene
    // between the near plane at 1 and the far plane at 1000.
    Matrix4 modelview;
    modelview.lookAt(eye, Vec3(), up);
    const double nearZ = 1.0;
    const double farZ = 1000.0;
    double projection[16] = {};
    // The matrix is stored column by column, so 10 and 14 hold the depth scale and shift. With 2 /
    // 200 a scene x of 30 becomes 0.3, and the viewport turns that into pixel 130.
    projection[0] = 2.0 / kSide;
    projection[5] = 2.0 / kSide;
    projection[10] = -2.0 / (farZ - nearZ);
    projection[14] = -(farZ + nearZ) / (farZ - nearZ);
    projection[15] = 1.0;
    const int viewport[4] = {0, 0, kSide, kSide};
    return ViewMapping(modelview, projection, viewport);
}

// Looking down: window x is scene x + 100, window y is scene y + 100.
ViewMapping topView() {
    return orthoView(Vec3(0, 0, 500), Vec3(0, 1, 0));
}

// Looking along +y: window y is scene z + 100.
ViewMapping frontView() {
    return orthoView(Vec3(0, -500, 0), Vec3(0, 0, 1));
}

// The position may be a pixel off because of rounding; the colour has to match exactly.
void expectLabel(const SceneLabel& label, const char* text, int x, int y, const Vec3& rgb) {
    EXPECT_EQ(label.text.toStdString(), text);
    EXPECT_NEAR(label.x, x, 1);
    EXPECT_NEAR(label.y, y, 1);
    expectVec(rgb, Vec3(label.r, label.g, label.b), 0.0f);
}

// A picked 20 mm cube standing on the platform's centre, with the manipulator attached; the
// platform reaches about 60 mm from the centre.
class ManipulatorTest : public ::testing::Test {
protected:
    // The scene, the pick set and the undo history outlive a single test, so they are emptied
    // before the platform and the cube go in. The manipulator is attached last, when the model is
    // already picked.
    void SetUp() override {
        scenetest::resetScene();
        clearHistories();
        scene->setBaseFrame(std::make_unique<BaseFrame>(Vec3(20, 20, 20), nullptr));
        scene->addModel(model);
        PickSet::instance().pickModel(model);
        scene->setManipulator(&manipulator);
    }
    // The scene holds a plain pointer to a member of this fixture, so it is detached before the
    // fixture goes away.
    void TearDown() override {
        scene->setManipulator(nullptr);
        clearHistories();
        scenetest::resetScene();
    }

    void begin(const ViewMapping& view, float x, float y) {
        const float point[2] = {x, y};
        manipulator.beginDrag(view, point);
    }
    void drag(const ViewMapping& view, float x, float y, bool vertical = false) {
        const float point[2] = {x, y};
        manipulator.drag(view, point, vertical);
    }
    // Position and size are read from the model's own box, so the tests check what happened to the
    // model and not what the manipulator believes.
    Vec3 centre() const { return model->getBoundingBox().center(); }
    Vec3 size() const { return model->getBoundingBox().size(); }
    // Undoes everything; how many steps there were.
    static int undoAll() {
        // Runs until the stack refuses, so a result of 1 proves both that the drag was recorded
        // and that its many mouse moves did not become separate steps.
        int steps = 0;
        while (CommandStack::instance()->undo())
            ++steps;
        return steps;
    }

    Scene* scene = Scene::instance();
    QSharedPointer<FaceModel> model = scenetest::boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    Manipulator manipulator;
};

TEST_F(ManipulatorTest, MoveDragFollowsThePlatformAndIsOneUndoStep) {
    manipulator.setEditTool(EditTool::Move);
    const ViewMapping view = topView();
    begin(view, 100, 100);
    {
        // The comma locale covers just the drag, during which the label texts are made; the
        // expected texts below still have a decimal point.
        GermanNumbers german;
        ASSERT_TRUE(german.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
        drag(view, 130, 110);
    }
    // The press was over the origin, so pixel 130, 110 means an offset of 30 and 10. The z stays
    // at 10, the middle of a 20 mm cube standing on the platform.
    expectVec(Vec3(30, 10, 10), centre());
    const Vec3 red(1, 0, 0);
    expectLabel(manipulator.label(0), "X = 30.00mm", 130, 100, red);
    expectLabel(manipulator.label(1), "Y = 10.00mm", 100, 110, Vec3(0, 1, 0));
    EXPECT_TRUE(manipulator.label(2).text.isEmpty());
    EXPECT_TRUE(manipulator.moveGizmo().isShown());
    // The arrows keep the offset since the press, not the model's position, hence z 0 here against
    // 10 for the centre.
    expectVec(Vec3(30, 10, 0), manipulator.moveGizmo().offset());

    // A value back within the tolerance keeps the label's last text.
    drag(view, 90, 100);
    // The offset counts from the press and not from the previous mouse point: 90 - 100 gives -10,
    // although the model stood at 30 just before.
    expectVec(Vec3(-10, 0, 10), centre());
    expectLabel(manipulator.label(0), "X = -10.00mm", 90, 100, red);
    EXPECT_EQ(manipulator.label(1).text.toStdString(), "Y = 10.00mm");

    manipulator.endDrag();
    EXPECT_FALSE(manipulator.moveGizmo().isShown());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(manipulator.label(axis).text.isEmpty());
    expectVec(Vec3(-10, 0, 10), centre());
    // Two mouse moves between press and release make a single step, and undoing it returns to the
    // state before the press.
    EXPECT_EQ(undoAll(), 1);
    expectVec(Vec3(0, 0, 10), centre());
}

TEST_F(ManipulatorTest, MoveDragIsHeldOnThePlatform) {
    manipulator.setEditTool(EditTool::Move);
    const ViewMapping view = topView();
    begin(view, 100, 100);
    // This asks for an offset of 99 mm, well past the platform's edge at about 60.
    drag(view, 199, 100);
    const float edge = scene->baseFrame()->box().max.x;
    // It is the model's centre that stops at the edge, so half of the cube may stand over it.
    EXPECT_NEAR(centre().x, edge, 1e-3f);
    manipulator.endDrag();
}

TEST_F(ManipulatorTest, MoveDragBackToItsStartIsStillRecorded) {
    manipulator.setEditTool(EditTool::Move);
    const ViewMapping view = topView();
    begin(view, 100, 100);
    drag(view, 150, 120);
    // The net offset is zero, yet the model was moved in between; the drag counts as one step even
    // though undoing it changes nothing to be seen.
    drag(view, 100, 100);
    manipulator.endDrag();
    expectVec(Vec3(0, 0, 10), centre());
    EXPECT_EQ(undoAll(), 1);
    expectVec(Vec3(0, 0, 10), centre());
}

TEST_F(ManipulatorTest, ADragNeverEndedKeepsItsUndoStep) {
    manipulator.setEditTool(EditTool::Move);
    const ViewMapping view = topView();
    begin(view, 100, 100);
    drag(view, 120, 100);
    // A second press without a release in between closes the first drag with its own step. The new
    // drag starts from where the model is now, so 20 in x from the first and 30 in y from the
    // second add up.
    begin(view, 120, 100);
    drag(view, 120, 130);
    manipulator.endDrag();
    expectVec(Vec3(20, 30, 10), centre());
    EXPECT_EQ(undoAll(), 2);
    expectVec(Vec3(0, 0, 10), centre());
}

TEST_F(ManipulatorTest, VerticalMoveFollowsTheMouseAfterItsFirstStep) {
    manipulator.setEditTool(EditTool::Move);
    const ViewMapping view = frontView();
    begin(view, 100, 105);
    // The first vertical move only sets the reference height, so the model stays down although the
    // mouse is 5 pixels above the press.
    drag(view, 100, 110, true);
    EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
    drag(view, 100, 120, true);
    // Counted from the reference at 110: 120 - 110 = 10. Counting from the press at 105 would give
    // 15.
    EXPECT_NEAR(model->getBoundingBox().min.z, 10.0f, 1e-3f);
    drag(view, 100, 115, true);
    EXPECT_NEAR(model->getBoundingBox().min.z, 5.0f, 1e-3f);
    // The label stands at the tip of the z arrow: the base is at window y 100, and 5 mm of height
    // add 5 pixels.
    expectLabel(manipulator.label(2), "Z = 5.00mm", 100, 105, Vec3(0, 0, 1));
    manipulator.endDrag();
    EXPECT_EQ(undoAll(), 1);
    EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
}

TEST_F(ManipulatorTest, ScaleDragDoublesPerHundredPixelsUpAndNeverFlattens) {
    manipulator.setEditTool(EditTool::Scale);
    const ViewMapping view = topView();
    begin(view, 100, 100);
    EXPECT_TRUE(manipulator.scaleBox().isShown());
    drag(view, 100, 150);
    // Fifty pixels up scale by 1 + 50 / 100 = 1.5, so 20 mm become 30.
    expectVec(Vec3(30, 30, 30), size());
    // The cube grows from its bottom face and keeps standing on the platform.
    EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-4f);
    expectVec(model->getBoundingBox().min, manipulator.scaleBox().box().min);
    {
        // The labels keep their decimal point under a locale whose separator is a comma.
        GermanNumbers german;
        ASSERT_TRUE(german.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
        drag(view, 100, 160);
    }
    // At 60 pixels the factor is 1.6 and the cube spans -16 to 16, so its near edges lie at pixel
    // 84. X stands at the middle of the lower edge, Y at the middle of the left one, Z at their
    // corner.
    expectLabel(manipulator.label(0), "X = 32.00mm", 100, 84, Vec3(1, 0, 0));
    expectLabel(manipulator.label(1), "Y = 32.00mm", 84, 100, Vec3(0, 1, 0));
    expectLabel(manipulator.label(2), "Z = 32.00mm", 84, 84, Vec3(0, 0, 1));

    // Downwards it shrinks towards nothing without reaching it.
    drag(view, 100, 0);
    // A hundred pixels down halve the size. Carrying the upward rule on below the press would give
    // a factor of 0 here.
    expectVec(Vec3(10, 10, 10), size());
    drag(view, 100, -1e7f);
    EXPECT_GT(size().x, 0.0f);
    EXPECT_TRUE(isFinite(model->getMatrix()));

    // The factor is taken from the size at the press, so coming back to 150 gives 30 mm again even
    // after the cube was almost nothing.
    drag(view, 100, 150);
    manipulator.endDrag();
    EXPECT_FALSE(manipulator.scaleBox().isShown());
    expectVec(Vec3(30, 30, 30), size());
    EXPECT_EQ(undoAll(), 1);
    expectVec(Vec3(20, 20, 20), size());
}

TEST_F(ManipulatorTest, NothingIsDraggedWithoutARingOrAPick) {
    const ViewMapping view = topView();
    const Matrix4 before = model->getMatrix();
    // No ring was picked.
    manipulator.setEditTool(EditTool::Rotate);
    // The rings appear with the tool, but without a selected one a drag has no axis to turn about.
    EXPECT_TRUE(manipulator.rotateGizmo().isShown());
    begin(view, 150, 100);
    drag(view, 100, 150);
    manipulator.endDrag();
    // No model is picked.
    PickSet::instance().clear();
    manipulator.setEditTool(EditTool::Move);
    begin(view, 100, 100);
    drag(view, 150, 150);
    manipulator.endDrag();
    // Compared for exact equality: a drag that does nothing must not even rewrite the matrix with
    // rounded values.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(before[k], model->getMatrix()[k]);
    // An idle drag must not leave an empty step behind either.
    EXPECT_FALSE(CommandStack::instance()->canUndo());
}

TEST_F(ManipulatorTest, HostileDragPointsLeaveTheModelAndTheHistoryWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        EditTool tool;
        bool front;
        bool vertical;
        // The last mouse point of the drag; the press and the first move are ordinary in each
        // case.
        float x, y;
    } cases[] = {
        {"move to NaN", EditTool::Move, false, false, nan, 120},
        {"vertical move to NaN", EditTool::Move, true, true, 100, nan},
        {"vertical move far above", EditTool::Move, true, true, 100, 1e12f},
        {"scale by NaN", EditTool::Scale, false, false, 100, nan},
        {"scale far up", EditTool::Scale, false, false, 100, 1e12f},
        {"scale far down", EditTool::Scale, false, false, 100, -1e12f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 before = model->getMatrix();
        const ViewMapping view = c.front ? frontView() : topView();
        manipulator.setEditTool(c.tool);
        begin(view, 100, 105);
        // An ordinary move goes first, so the odd point arrives in a drag that is already under
        // way.
        drag(view, 100, 110, c.vertical);
        drag(view, c.x, c.y, c.vertical);
        EXPECT_TRUE(isFinite(model->getMatrix()));
        EXPECT_GT(size().x, 0.0f);
        // Picks out the one vertical case with a huge height. A NaN compares false and does not
        // come in here.
        if (c.y > 1e6f && c.vertical) {
            // The offset was refused; its label is held far above the view.
            EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
            EXPECT_GT(manipulator.label(2).y, kSide);
        }
        manipulator.endDrag();
        // One step is there to undo even when the last point was refused. Undoing it also gives
        // the next case the same starting state.
        EXPECT_EQ(undoAll(), 1);
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(before[k], model->getMatrix()[k], 1e-4f);
    }
}

TEST_F(ManipulatorTest, RotateGizmoIsFittedAroundThePickedModels) {
    manipulator.setEditTool(EditTool::Rotate);
    const RotateGizmo& rings = manipulator.rotateGizmo();
    expectVec(Vec3(0, 0, 10), rings.centre());
    // The rings enclose the cube's box: half the space diagonal of a 20 mm cube, about 17.32 mm.
    EXPECT_NEAR(rings.radius(), 0.5f * std::sqrt(3.0f) * 20.0f, 1e-3f);
    EXPECT_NEAR(rings.ring(RotateGizmo::RingZ).radius(), rings.radius(), 1e-3);
    EXPECT_TRUE(manipulator.rotateGizmoChanged());
    manipulator.setEditTool(EditTool::Scale);
    EXPECT_FALSE(manipulator.rotateGizmoChanged());
}

// The rings' angle arithmetic, in the top view, about the scene origin.
class RotateGizmoTest : public ::testing::Test {
protected:
    void SetUp() override { gizmo.selectRing(RotateGizmo::RingZ); }

    // The window point over the z ring at an angle.
    static void ringPoint(float degrees, float out[2]) {
        // One pixel is one millimetre in the top view, so 50 pixels around the window centre match
        // the gizmo's radius of 50.
        const float t = degrees * math::kDegToRad;
        out[0] = 100.0f + 50.0f * std::cos(t);
        out[1] = 100.0f + 50.0f * std::sin(t);
    }
    float start(float degrees) {
        float point[2];
        ringPoint(degrees, point);
        float a = 0.0f;
        EXPECT_TRUE(gizmo.startAngleAt(topView(), point, &a));
        return a;
    }
    float dragTo(float degrees, Vec3* hit = nullptr) {
        float point[2];
        ringPoint(degrees, point);
        float a = 0.0f;
        Vec3 scratch;
        // The gizmo gets a real place for the hit point even when the caller does not want it.
        EXPECT_TRUE(gizmo.dragAngleAt(topView(), point, &a, hit ? hit : &scratch));
        return a;
    }

    RotateGizmo gizmo{50.0f};
};

TEST_F(RotateGizmoTest, AnglesOfRingPoints) {
    const struct {
        float x, y, degrees;
    } cases[] = {
        {1, 0, 0},    {1, 1, 45},   {0, 1, 90},         {-1, 0, 180}, {-1, -1, 225},
        {0, -1, -90}, {1, -1, 315}, {0.0005f, -1, -90}, {0, 0, -90},
    };
    // Angles run from -90 up to 270, so 225 is not given as -135 and 315 is not given as -45,
    // while straight down is -90. An x of 0.0005 counts as zero: the true angle is about 0.03
    // degrees off, far more than the tolerance allows. The centre itself also gives -90.
    for (const auto& c : cases)
        EXPECT_NEAR(GizmoRing::angleOf(c.x, c.y), c.degrees, 1e-3f) << c.x << ", " << c.y;
}

TEST_F(RotateGizmoTest, DragAngleCarriesOnAcrossTheSeamInTheDragsDirection) {
    EXPECT_NEAR(start(340), 340.0f, 0.5f);
    EXPECT_NEAR(dragTo(350), 350.0f, 0.5f);
    Vec3 hit;
    // The point at 10 degrees is reported as 370, since the drag came up through 350. A jump back
    // to 10 would turn the model the long way round.
    EXPECT_NEAR(dragTo(10, &hit), 370.0f, 0.5f);
    // The hit point lies on the ring, relative to its centre.
    expectVec(Vec3(50 * std::cos(10 * math::kDegToRad), 50 * std::sin(10 * math::kDegToRad), 0),
              hit, 0.5f);
    EXPECT_NEAR(dragTo(30), 390.0f, 0.5f);
    // The sweep is the current angle less the start: 390 - 340.
    EXPECT_NEAR(gizmo.arc().sweep(), 50.0, 0.5);
    // And the other way round.
    start(20);
    dragTo(10);
    // Coming down from 10 the angle passes below zero, so 340 reads as -20 and the sweep from 20
    // is -40.
    EXPECT_NEAR(dragTo(340), -20.0f, 0.5f);
    EXPECT_NEAR(gizmo.arc().sweep(), -40.0, 0.5);
}

TEST_F(RotateGizmoTest, AFullTurnFallsBackToNoSweep) {
    start(0);
    // Steps of 30 degrees keep the direction clear at each move; a single jump to the end could be
    // read either way.
    for (float a = 30; a < 360; a += 30)
        dragTo(a);
    EXPECT_NEAR(gizmo.arc().sweep(), 330.0, 0.5);
    // The window point is the one the drag began at, and the sweep is 0 there, not 360.
    dragTo(360);
    EXPECT_NEAR(gizmo.arc().sweep(), 0.0, 0.5);
}

TEST_F(RotateGizmoTest, ARingSeenEdgeOnHasNoAngle) {
    // From the front the z ring is a line: the mouse ray runs along its plane.
    const float point[2] = {130.0f, 100.0f};
    // A value no call would produce here, to show that the output is left alone when there is no
    // angle.
    float a = 123.0f;
    EXPECT_FALSE(gizmo.startAngleAt(frontView(), point, &a));
    Vec3 hit;
    EXPECT_FALSE(gizmo.dragAngleAt(frontView(), point, &a, &hit));
    EXPECT_EQ(a, 123.0f);
    EXPECT_EQ(gizmo.currentAngle(), 0.0f);
}

TEST_F(RotateGizmoTest, OnlyNearlyPureColoursPickARing) {
    const struct {
        int r, g, b, ring;
    } cases[] = {
        {255, 0, 0, 1}, {230, 0, 0, 1}, {224, 0, 0, 0}, {230, 10, 0, 0},
        {0, 255, 0, 2}, {0, 225, 0, 2}, {0, 230, 9, 0}, {0, 0, 255, 3},
        {0, 0, 224, 0}, {1, 0, 255, 0}, {0, 0, 0, 0},   {255, 255, 255, 0},
    };
    // The one lit channel has to be at least 225 and the other two exactly 0, so even 1, 0, 255 is
    // refused. The result is 0 for no ring, or 1, 2 and 3 for red, green and blue.
    for (const auto& c : cases) {
        EXPECT_EQ(RotateGizmo::ringOfPixel(c.r, c.g, c.b), c.ring)
            << c.r << " " << c.g << " " << c.b;
    }
}

} // namespace
