/*
 * Runs picking, hovering, zooming and panning against a drawn scene, going from scene points to
 * window points and back. A typical test places box models, finds where a known scene point lands
 * in the window, and asks the manager or the scene what lies there. The projection comes from the
 * last frame, so a change of view needs a draw before the next pick or projection. What pickAt
 * selects is read back from the shared PickSet instance.
 */
#include "SceneGlTestUtil.h"
#include "scene/SupportNode.h"

#include <cmath>
#include <vector>

using namespace scenetest;

namespace {

class PickingTest : public SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        draw(); // picking reads the projection of the last frame
    }
    // Picks (or hovers) at the window point over a scene point.
    bool pickOver(const Vec3& p, bool hoverOnly = false) {
        float point[2];
        // imagePoint gives a pixel of the drawn image, which windowPoint turns into the window
        // coordinates that picking takes.
        windowPoint(imagePoint(p), point);
        bool changed = false;
        return manager.pickAt(&changed, point[0], point[1], hoverOnly);
    }
    PickSet& picks = PickSet::instance();
};

TEST_F(PickingTest, NearestModelUnderThePointIsPicked) {
    // Seen from the front, the second model added stands in front of the first.
    view(ViewType::Front);
    draw();
    // From the front, smaller y is nearer: the faces towards the viewer lie at y = 20 and y = -40.
    // The farther box is added first, so a pick that stopped at the first model hit would give the
    // wrong one.
    const auto back = boxModel(Vec3(-10, 20, 0), Vec3(10, 40, 20));
    const auto front = boxModel(Vec3(-10, -40, 0), Vec3(10, -20, 20));
    scene->addModel(back);
    scene->addModel(front);

    float point[2];
    windowPoint(imagePoint(Vec3(0, -40, 10)), point);
    PickResult result;
    ASSERT_TRUE(scene->pickModel(result, point));
    EXPECT_EQ(result.model, front);
    EXPECT_NEAR(result.point.y, -40.0f, 0.01f);
    EXPECT_NEAR(result.normal.y, -1.0f, 1e-3);
    EXPECT_NEAR(result.triangle.normal().y, -1.0f, 1e-3);
    // t is the distance from the ray's near point.
    const Vec3 nearPoint =
        scene->unproject(static_cast<int>(point[0]), static_cast<int>(point[1]), 0.0f);
    EXPECT_NEAR(result.t, Vec3::distance(nearPoint, result.point), 0.05f);

    EXPECT_TRUE(pickOver(Vec3(0, -40, 10)));
    ASSERT_EQ(picks.picked().size(), 1u);
    EXPECT_EQ(picks.picked()[0], front);
}

TEST_F(PickingTest, OfTwoModelsAtTheSameDistanceTheFirstAddedWins) {
    const auto first = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    // The clone has the same shape in the same place, so both hits are equally far and only the
    // order of adding can decide.
    const auto second = first->clone();
    scene->addModel(first);
    scene->addModel(second);
    EXPECT_TRUE(pickOver(Vec3(0, 0, 20)));
    ASSERT_EQ(picks.picked().size(), 1u);
    EXPECT_EQ(picks.picked()[0], first);
}

TEST_F(PickingTest, EmptyPlatePicksNothing) {
    // A plate without models: nothing under any point, nothing selected.
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(-30, 30, 0)}) {
        EXPECT_FALSE(pickOver(p));
        EXPECT_FALSE(pickOver(p, true));
        float point[2];
        windowPoint(imagePoint(p), point);
        EXPECT_FALSE(manager.pickSurface(point[0], point[1]));
    }
    EXPECT_TRUE(picks.picked().empty());
    EXPECT_TRUE(picks.hovered().isNull());

    const auto model = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    scene->addModel(model);
    EXPECT_TRUE(pickOver(Vec3(0, 0, 20)));
    EXPECT_TRUE(pickOver(Vec3(0, 0, 20), true));
    EXPECT_EQ(picks.hovered(), model);

    // A click beside the model keeps the selection; a hover there clears the hover.
    EXPECT_FALSE(pickOver(Vec3(-30, -30, 0)));
    EXPECT_EQ(picks.picked().size(), 1u);
    // The result tells whether a model was hit, not whether anything changed: it is false here
    // although the hover is cleared.
    EXPECT_FALSE(pickOver(Vec3(-30, -30, 0), true));
    EXPECT_TRUE(picks.hovered().isNull());
    EXPECT_TRUE(picks.picked()[0] == model);
}

TEST_F(PickingTest, AClickOnASupportColumnPicksItsModel) {
    // The box starts at z = 20 and the column fills 0 to 20 below it, so a click at height 10
    // meets the column and not the box. The pick must still name the model that holds the support.
    const auto model = boxModel(Vec3(-10, -10, 20), Vec3(10, 10, 30));
    auto column = QSharedPointer<SupportNode>::create();
    MeshInstance segment;
    segment.mesh = modeltest::boxMesh(Vec3(-2, -2, 0), Vec3(2, 2, 20));
    column->setSegments({segment});
    model->addSupport(column);
    scene->addModel(model);

    view(ViewType::Front);
    draw();
    EXPECT_TRUE(pickOver(Vec3(0, -2, 10)));
    ASSERT_EQ(picks.picked().size(), 1u);
    EXPECT_EQ(picks.picked()[0], model);
}

TEST_F(PickingTest, WindowAndScenePointsRoundTrip) {
    view(ViewType::Home);
    draw();
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(30, -20, 5), Vec3(-40, 35, 60)}) {
        const Vec3 w = scene->projectPoint(p);
        // Back from a whole pixel and its depth to the scene, and on to the same pixel.
        const int x = static_cast<int>(w.x);
        const int y = static_cast<int>(w.y);
        const Vec3 s = scene->unproject(x, y, w.z);
        const Vec3 back = scene->projectPoint(s);
        EXPECT_NEAR(back.x, x, 0.01f);
        EXPECT_NEAR(back.y, y, 0.01f);
        // s belongs to the whole pixel and p to the fractional position it was cut from, so the
        // two differ by up to a pixel's worth of scene; hence the wide tolerance.
        EXPECT_NEAR(Vec3::distance(s, p), 0.0f, 1.0f);

        // The ray through the pixel meets any plane under that pixel.
        for (float h : {0.0f, 10.0f}) {
            float plane[4];
            const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
            scene->windowToPlane(plane, point, h, false);
            // The height must be exactly the one asked for, while x and y are checked by
            // projecting the point back onto the pixel its ray came from.
            EXPECT_FLOAT_EQ(plane[2], h);
            const Vec3 onPlane = scene->projectPoint(Vec3(plane[0], plane[1], plane[2]));
            EXPECT_NEAR(onPlane.x, x, 0.05f);
            EXPECT_NEAR(onPlane.y, y, 0.05f);
        }
    }
}

TEST_F(PickingTest, RayThatMissesThePlaneGivesItsFarPoint) {
    const struct {
        ViewType view;
        int x, y;
        float h;
    } cases[] = {
        // From the front, the top row looks over a plane below the platform.
        {ViewType::Front, kWidth / 2, kHeight - 1, -50.0f},
        // From above, no ray reaches a plane higher than the eye.
        {ViewType::Home, kWidth / 2, kHeight / 2, 1000.0f},
    };
    for (const auto& c : cases) {
        view(c.view);
        draw();
        const float point[2] = {static_cast<float>(c.x), static_cast<float>(c.y)};
        float out[4];
        scene->windowToPlane(out, point, c.h, false);
        // Window depth 1 is the far end of the pixel's ray. A missed plane therefore still gives a
        // point on the ray, but one whose z is not h, which callers cannot take for granted.
        const Vec3 far = scene->unproject(c.x, c.y, 1.0f);
        EXPECT_NEAR(out[0], far.x, 1e-2) << c.h;
        EXPECT_NEAR(out[1], far.y, 1e-2) << c.h;
        EXPECT_NEAR(out[2], far.z, 1e-2) << c.h;
    }
}

TEST_F(PickingTest, ZoomAtAPointKeepsItUnderTheMouse) {
    view(ViewType::Home);
    draw();
    const int x = 200;
    const int y = 90;
    // A pixel alone stands for a whole ray, so the depth of the scene's origin is used to choose
    // the one point on it that is followed through the zoom.
    const float depth = scene->projectPoint(Vec3()).z;
    const Vec3 under = scene->unproject(x, y, depth);
    ASSERT_TRUE(manager.zoomViewAt(x, y, 1.6f));
    draw();
    // The point found before the zoom is projected with the new view and must land on (200, 90)
    // again, within half a pixel.
    const Vec3 after = scene->projectPoint(under);
    EXPECT_NEAR(after.x, x, 0.5f);
    EXPECT_NEAR(after.y, y, 0.5f);
}

TEST_F(PickingTest, PanMovesTheViewByTheDifferenceOfTwoPoints) {
    view(ViewType::Home);
    draw();
    const Vec3 before = scene->projectPoint(Vec3());
    // The view moves by the first point minus the second: 130 - 100 = 30 across and 80 - 100 = -20
    // in y, on the same axes as projectPoint.
    manager.panView(130, 80, 100, 100);
    draw();
    const Vec3 after = scene->projectPoint(Vec3());
    EXPECT_NEAR(after.x - before.x, 30.0f, 1.0f);
    EXPECT_NEAR(after.y - before.y, -20.0f, 1.0f);
}

TEST_F(PickingTest, SurfacePickShowsTheFacetUnderTheMouse) {
    const auto model = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    scene->addModel(model);
    manager.setSnapMode(true);
    float point[2];
    windowPoint(imagePoint(Vec3(0, 0, 20)), point);
    ASSERT_TRUE(manager.pickSurface(point[0], point[1]));
    EXPECT_TRUE(scene->pickedFacet().isVisible());
    EXPECT_EQ(scene->pickedFacet().getModel(), model);
    EXPECT_NEAR(scene->pickedFacet().getTriangle().normal().z, 1.0f, 1e-3);
    const QPoint centre = imagePoint(Vec3(0, 0, 20));
    const auto isFacetPixel = [](QRgb c) {
        return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
    };
    // The cut of 60 by 60 pixels is centred on the picked point. The same cut must count 0 once
    // the facet is hidden, which shows that the red comes from the facet and not from the model or
    // the plate.
    EXPECT_GT(count(draw().copy(centre.x() - 30, centre.y() - 30, 60, 60), isFacetPixel), 20);

    windowPoint(imagePoint(Vec3(-30, -30, 0)), point);
    // A miss does more than return false: it also hides the facet left by the earlier pick.
    EXPECT_FALSE(manager.pickSurface(point[0], point[1]));
    EXPECT_FALSE(scene->pickedFacet().isVisible());
    EXPECT_EQ(count(draw().copy(centre.x() - 30, centre.y() - 30, 60, 60), isFacetPixel), 0);
}

} // namespace
