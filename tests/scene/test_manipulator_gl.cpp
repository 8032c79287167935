// The move, rotate and scale handles in a real view: drags through the scene's own view,
// rings picked by their colour, and the handles as the pixels show them.

#include "CommandTestUtil.h"
#include "SceneGlTestUtil.h"
#include "scene/Manipulator.h"

#include <QRegularExpression>
#include <cmath>

using namespace scenetest;
using commandtest::clearHistories;

namespace {

// The margin of 30 on a channel allows for small differences in how a colour is rendered.
bool isPure(QRgb c, int r, int g, int b) {
    return GlTestContext::near(c, r, g, b, 30);
}
bool isRed(QRgb c) {
    return isPure(c, 255, 0, 0);
}
bool isBlue(QRgb c) {
    return isPure(c, 0, 0, 255);
}
// Its red and green lie 153 above those of pure blue, far beyond the margin of 30, so no pixel
// counts as both.
bool isPaleBlue(QRgb c) {
    return isPure(c, 153, 153, 255);
}
bool isWhite(QRgb c) {
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// A picked 20 mm cube on the platform's centre, seen from above, with the manipulator.
class ManipulatorGlTest : public SceneGlTest {
protected:
    // The base class has to go first, as the view and the scene come from it. The cube is picked
    // by a real click on its top face at z 20, and a failed assertion here keeps the test body
    // from running.
    void SetUp() override {
        SceneGlTest::SetUp();
        clearHistories();
        scene->addModel(model);
        scene->setManipulator(&manipulator);
        draw();
        float point[2];
        windowPoint(imagePoint(Vec3(0, 0, 20)), point);
        bool changed = false;
        ASSERT_TRUE(manager.pickAt(&changed, point[0], point[1], false));
        ASSERT_EQ(PickSet::instance().picked().size(), 1u);
    }
    // The scene still points at the manipulator member, so it is detached before anything else is
    // taken down.
    void TearDown() override {
        scene->setManipulator(nullptr);
        clearHistories();
        SceneGlTest::TearDown();
    }

    // The window point over a scene point, as the view's mouse gives it.
    Vec3 over(const Vec3& p) { return scene->projectPoint(p); }
    // No view is passed, unlike in the tests with given matrices: the manipulator uses the scene's
    // own.
    void begin(const Vec3& w) {
        const float point[2] = {w.x, w.y};
        manipulator.beginDrag(point);
    }
    void dragTo(const Vec3& w, bool vertical = false) {
        const float point[2] = {w.x, w.y};
        manipulator.drag(point, vertical);
    }
    // Clicks at a window point as the view does; whether something was hit.
    bool click(const Vec3& w, bool* changed) {
        // The fraction is cut off, as mouse clicks come in whole pixels.
        return manager.pickAt(changed, static_cast<int>(w.x), static_cast<int>(w.y), false);
    }
    // A ring's point at an angle in its own plane, as the ring is drawn.
    Vec3 ringPoint(RotateGizmo::Ring ring, float degrees) const {
        const RotateGizmo& rings = manipulator.rotateGizmo();
        const float t = degrees * math::kDegToRad;
        // The ring's frame only turns the point from the ring's plane into scene directions, so
        // the common centre is added separately.
        const Vec3 own = Vec3(std::cos(t), std::sin(t), 0) * rings.radius();
        return rings.centre() + rings.ring(ring).frame().transformPoint(own);
    }
    // The part of the image between two scene points, grown by a margin.
    QImage around(const QImage& image, const Vec3& a, const Vec3& b, int margin = 4) {
        // Image y runs downwards and the points may come in either order, so the corners are
        // sorted first. Equal points still give one pixel: a margin of 2 makes it 5 by 5.
        const QRect r = QRect(imagePoint(a), imagePoint(b)).normalized();
        return image.copy(r.adjusted(-margin, -margin, margin, margin));
    }

    QSharedPointer<FaceModel> model = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    Manipulator manipulator;
};

TEST_F(ManipulatorGlTest, MoveDragShowsArrowsAndMovesByThePlatformDistance) {
    manipulator.setEditTool(EditTool::Move);
    const Vec3 press = over(Vec3(0, 0, 0));
    const Vec3 step = press + Vec3(40, 0, 0);
    float plane0[4];
    float plane1[4];
    const float p0[2] = {press.x, press.y};
    const float p1[2] = {step.x, step.y};
    // The distance in millimetres depends on the view, so the expected move is worked out by
    // laying both mouse points on the plane z = 0.
    scene->windowToPlane(plane0, p0, 0.0f, true);
    scene->windowToPlane(plane1, p1, 0.0f, true);
    const float expected = plane1[0] - plane0[0];
    // Guards the pixel counts below, which would mean little for a very short arrow.
    ASSERT_GT(expected, 5.0f);

    begin(press);
    dragTo(step);
    EXPECT_NEAR(model->getBoundingBox().center().x, expected, 1e-2f);
    EXPECT_NEAR(model->getBoundingBox().center().y, 0.0f, 1e-2f);
    const QImage image = draw();
    // The +x arrow runs from the base to the offset, over the model, and no further.
    const Vec3 tip(expected, 0, 0);
    EXPECT_GT(count(around(image, Vec3(0, 0, 0), tip), isRed), 0.5 * expected);
    // Looks from 3 to 15 mm beyond the tip, leaving a small gap so that the arrow's own end does
    // not count.
    EXPECT_EQ(count(around(image, tip + Vec3(3, 0, 0), tip + Vec3(15, 0, 0), 2), isRed), 0);

    manipulator.endDrag();
    EXPECT_EQ(count(around(draw(), Vec3(0, 0, 0), tip), isRed), 0);
    ASSERT_TRUE(CommandStack::instance()->undo());
    EXPECT_NEAR(model->getBoundingBox().center().x, 0.0f, 1e-3f);
    // The first undo took back the whole drag, so nothing is left.
    EXPECT_FALSE(CommandStack::instance()->undo());
}

TEST_F(ManipulatorGlTest, MoveArrowsShowOnlyTheAxesMovedAlong) {
    const struct {
        ViewType view;
        Vec3 offset;
        Vec3 tip;
        std::function<bool(QRgb)> colour;
        // The count of coloured pixels to exceed along the arrow; 0 means there must be none at
        // all.
        int least;
    } cases[] = {
        {ViewType::Top, Vec3(12, 0, -3), Vec3(12, 0, 0), isRed, 6},
        {ViewType::Front, Vec3(12, 0, -3), Vec3(0, 0, -3), isBlue, 2},
        {ViewType::Top, Vec3(0.0005f, 0, 0), Vec3(12, 0, 0), isRed, 0},
    };
    // The offset of 12, 0, -3 is looked at twice: from above for its x arrow, from the front for
    // its z arrow. The last case moves by 0.0005 mm, which is too little for an arrow, and checks
    // the place where one would be.
    for (const auto& c : cases) {
        view(c.view);
        draw();
        // A gizmo of its own, with no drag behind it. Its base at z 30 is clear of the cube, whose
        // top is at 20.
        MoveGizmo arrows(Vec3(0, 0, 30), c.offset);
        arrows.setShown(true);
        context.begin();
        manager.drawScene();
        // The arrows are given in scene coordinates, so the scene's matrix has to be current
        // whatever the scene drawing left loaded.
        loadGLMatrix(scene->modelviewMatrix());
        arrows.draw();
        const QImage image = grabViewport().convertToFormat(QImage::Format_RGB32);
        const Vec3 base(0, 0, 30);
        const int along = count(around(image, base, base + c.tip, 1), c.colour);
        if (c.least > 0)
            EXPECT_GT(along, c.least);
        else
            EXPECT_EQ(along, 0);
        // No arrow along y, and none on the side the offset did not go. (The platform's own
        // axes stand at its corner, outside these parts.)
        const QImage near = around(image, base - Vec3(15, 15, 15), base + Vec3(15, 15, 15));
        EXPECT_EQ(count(near, [](QRgb p) { return isPure(p, 0, 255, 0); }), 0);
        // Starts half an arrow's length away from the base, so pixels of the real arrow's
        // thickness around the base are not counted as an arrow on the wrong side.
        EXPECT_EQ(count(around(image, base - c.tip * 0.5f, base - c.tip, 0), c.colour), 0);
    }
}

TEST_F(ManipulatorGlTest, RingsArePickedByColourAndTurnThePickedModel) {
    manipulator.setEditTool(EditTool::Rotate);
    const Vec3 c = manipulator.rotateGizmo().centre();
    // Two millimetres more than the radius, so the full width of the ring's line is inside the
    // part looked at.
    const Vec3 reach(manipulator.rotateGizmo().radius() + 2.0f);
    const auto rings = [&](const QImage& image) { return around(image, c - reach, c + reach); };
    QImage image = rings(draw());
    // Unselected rings show pale; the z ring is a circle from above.
    EXPECT_GT(count(image, isPaleBlue), 100);
    EXPECT_EQ(count(image, isBlue), 0);

    const Vec3 press = over(ringPoint(RotateGizmo::RingZ, 45));
    bool changed = false;
    EXPECT_TRUE(click(press, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(manipulator.rotateGizmo().selectedRing(), int(RotateGizmo::RingZ));
    // Clicking a ring selects it but leaves the model picked; otherwise there would be nothing for
    // the drag to turn.
    ASSERT_EQ(PickSet::instance().picked().size(), 1u);
    image = rings(draw());
    EXPECT_GT(count(image, isBlue), 100);
    // Only model editing shows the handles.
    scene->setMode(SceneMode::SupportEdit, true);
    EXPECT_EQ(count(rings(draw()), isBlue), 0);
    // Back to model editing, with the ring still selected, so the drag below can start.
    scene->setMode(SceneMode::ModelEdit, true);

    begin(press);
    dragTo(over(ringPoint(RotateGizmo::RingZ, 60)));
    dragTo(over(ringPoint(RotateGizmo::RingZ, 75)));
    // From the press at 45 to the last point at 75 makes 30 degrees about z. The length, checked
    // next, shows that no other axis took part.
    EXPECT_NEAR(model->getRotation().z, 30.0f, 1.0f);
    EXPECT_NEAR(model->getRotation().length(), 30.0f, 1.0f);
    const SceneLabel& label = manipulator.label(2);
    EXPECT_TRUE(label.text.endsWith(QChar(0x00B0)));
    // The degree sign is cut off before the number is read.
    EXPECT_NEAR(label.text.chopped(1).toDouble(), 30.0, 1.0);
    EXPECT_EQ(label.b, 1.0f);
    // The swept angle shows inside the ring, over the model.
    EXPECT_GT(count(around(draw(), c - Vec3(6, 6, 0), c + Vec3(6, 6, 0), 0), isBlue), 5);

    manipulator.endDrag();
    EXPECT_TRUE(manipulator.label(2).text.isEmpty());
    EXPECT_FALSE(manipulator.rotateGizmo().isAngleDragOn());
    ASSERT_TRUE(CommandStack::instance()->undo());
    EXPECT_NEAR(model->getRotation().length(), 0.0f, 1e-2f);
    EXPECT_FALSE(CommandStack::instance()->undo());
}

TEST_F(ManipulatorGlTest, EachRingTurnsThePickedModelAboutItsAxis) {
    // Each ring seen face on, picked by its colour, and dragged by 30 degrees.
    const struct {
        ViewType view;
        RotateGizmo::Ring ring;
        // The sign of the turn to expect. A drag towards larger angles on the x ring lowers the x
        // rotation, while on the other two it raises theirs.
        Vec3 axis;
        Vec3 rgb;
    } cases[] = {
        {ViewType::Right, RotateGizmo::RingX, Vec3(-1, 0, 0), Vec3(1, 0, 0)},
        {ViewType::Front, RotateGizmo::RingY, Vec3(0, 1, 0), Vec3(0, 1, 0)},
        {ViewType::Top, RotateGizmo::RingZ, Vec3(0, 0, 1), Vec3(0, 0, 1)},
    };
    manipulator.setEditTool(EditTool::Rotate);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ring));
        view(c.view);
        draw();
        const Vec3 press = over(ringPoint(c.ring, 45));
        bool changed = false;
        ASSERT_TRUE(click(press, &changed));
        ASSERT_EQ(manipulator.rotateGizmo().selectedRing(), int(c.ring));
        // Drawn once more so that the view is up to date with the new selection before the drag
        // begins.
        draw();
        begin(press);
        {
            commandtest::GermanNumbers german;
            ASSERT_TRUE(german.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
            dragTo(over(ringPoint(c.ring, 60)));
            dragTo(over(ringPoint(c.ring, 75)));
        }
        const Vec3 turned = model->getRotation();
        // All three angles are compared, so a turn about the wrong axis fails as well as one by
        // the wrong amount.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(turned[k], c.axis[k] * 30.0f, 1.0f);

        const SceneLabel& label = manipulator.label(c.ring - 1);
        const QString text = label.text;
        // The text has no minus sign for any ring, so the x ring shows 30 too although the model
        // turned by -30. The point must stay a point under the comma locale.
        EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d\\d\\x{00B0}$").match(text).hasMatch())
            << text.toStdString();
        EXPECT_NEAR(text.chopped(1).toDouble(), 30.0, 1.0);
        // The label follows the mouse along the ring and ends at the last dragged angle.
        const Vec3 end = over(ringPoint(c.ring, 75));
        EXPECT_NEAR(label.x, end.x, 2.0f);
        EXPECT_NEAR(label.y, end.y, 2.0f);
        EXPECT_EQ(label.r, c.rgb.x);
        EXPECT_EQ(label.g, c.rgb.y);
        EXPECT_EQ(label.b, c.rgb.z);

        manipulator.endDrag();
        ASSERT_TRUE(CommandStack::instance()->undo());
        EXPECT_NEAR(model->getRotation().length(), 0.0f, 1e-2f);
        EXPECT_FALSE(CommandStack::instance()->undo());
        // The undo above already turned the model back; clearing also drops the undone step, so
        // the next ring starts with an empty history.
        CommandStack::instance()->clear();
    }
}

TEST_F(ManipulatorGlTest, VerticalMoveRaisesTheModelByTheHeightUnderTheMouse) {
    view(ViewType::Front);
    draw();
    manipulator.setEditTool(EditTool::Move);
    const Vec3 c = model->getBoundingBox().center();
    // Measured over 10 mm of height at the cube's centre, because the scale of this view is not
    // given.
    const float pixelsPerMm = (over(c + Vec3(0, 0, 10)).y - over(c).y) / 10.0f;
    ASSERT_GT(pixelsPerMm, 0.5f);
    const Vec3 press = over(c);
    begin(press);
    // The first vertical step only takes the height under the mouse as its start.
    dragTo(press + Vec3(0, 10, 0), true);
    EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
    dragTo(press + Vec3(0, 50, 0), true);
    // Of the 50 pixels above the press the first 10 went into finding the start, which leaves 40.
    const float rise = 40.0f / pixelsPerMm;
    // The scale was measured at one spot of the view, so the rise may differ by 5 percent.
    EXPECT_NEAR(model->getBoundingBox().min.z, rise, 0.05f * rise);
    EXPECT_NEAR(model->getBoundingBox().center().x, c.x, 1e-3f);
    EXPECT_NEAR(model->getBoundingBox().center().y, c.y, 1e-3f);
    // The cube stood on z 0, so the height of its bottom is also the distance it was raised.
    EXPECT_EQ(manipulator.label(2).text,
              QString("Z = %1mm").arg(model->getBoundingBox().min.z, 0, 'f', 2));
    EXPECT_TRUE(manipulator.label(0).text.isEmpty());

    manipulator.endDrag();
    ASSERT_TRUE(CommandStack::instance()->undo());
    EXPECT_NEAR(model->getBoundingBox().min.z, 0.0f, 1e-3f);
    EXPECT_FALSE(CommandStack::instance()->undo());
}

TEST_F(ManipulatorGlTest, ARingSeenEdgeOnTurnsNothing) {
    // From straight above, the x ring lies in a plane through the eye: a line on the screen.
    manipulator.setEditTool(EditTool::Rotate);
    draw();
    const float r = manipulator.rotateGizmo().radius();
    // The x ring stands in the y-z plane, so from above it covers a line along y through the
    // centre. Half a radius out is on that line and away from the middle, where the rings' lines
    // meet.
    const Vec3 press = over(manipulator.rotateGizmo().centre() + Vec3(0, 0.5f * r, 0));
    bool changed = false;
    // The ring can still be picked by its colour; it is only the angle that cannot be found.
    EXPECT_TRUE(click(press, &changed));
    ASSERT_EQ(manipulator.rotateGizmo().selectedRing(), int(RotateGizmo::RingX));

    const Matrix4 before = model->getMatrix();
    draw();
    begin(press);
    dragTo(press + Vec3(0, 20, 0));
    // The second move also goes sideways off the line, which must not turn the model either.
    dragTo(press + Vec3(10, 30, 0));
    manipulator.endDrag();
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(before[k], model->getMatrix()[k]);
    EXPECT_FALSE(CommandStack::instance()->canUndo());
}

TEST_F(ManipulatorGlTest, ScaleDragDrawsTheBoxAndLabelsTheSize) {
    manipulator.setEditTool(EditTool::Scale);
    const Vec3 press = over(Vec3(0, 0, 10));
    begin(press);
    {
        commandtest::GermanNumbers german;
        ASSERT_TRUE(german.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
        // Fifty pixels up make a factor of 1.5, whatever the view's scale, so the cube goes from
        // 20 to 30 mm.
        dragTo(press + Vec3(0, 50, 0));
    }
    const BoundingBox box = model->getBoundingBox();
    EXPECT_NEAR(box.size().x, 30.0f, 1e-3f);
    EXPECT_NEAR(box.min.z, 0.0f, 1e-4f);
    EXPECT_EQ(manipulator.label(0).text.toStdString(), "X = 30.00mm");
    EXPECT_EQ(manipulator.label(2).text.toStdString(), "Z = 30.00mm");
    // The middle of the top edge on the side of negative y: the grown cube spans -15 to 15 and
    // reaches up to 30.
    const Vec3 labelAt = over(Vec3(0, -15, 30));
    EXPECT_NEAR(manipulator.label(0).x, labelAt.x, 1.0f);
    EXPECT_NEAR(manipulator.label(0).y, labelAt.y, 1.0f);

    // The white box follows the top edges of the grown model.
    const QImage image = draw();
    const Vec3 corner(15, 15, 30);
    // Around a single point a margin of 2 gives 25 pixels, of which a thin line covers only some.
    EXPECT_GT(count(around(image, corner, corner, 2), isWhite), 3);
    EXPECT_GT(count(around(image, Vec3(0, 15, 30), Vec3(0, 15, 30), 2), isWhite), 3);
    manipulator.endDrag();
    // The release takes the box away, while the cube keeps its new size until the undo.
    EXPECT_EQ(count(around(draw(), corner, corner, 2), isWhite), 0);
    ASSERT_TRUE(CommandStack::instance()->undo());
    EXPECT_NEAR(model->getBoundingBox().size().x, 20.0f, 1e-3f);
}

} // namespace
