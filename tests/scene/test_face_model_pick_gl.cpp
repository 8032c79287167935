/*
 * Renders nothing: it fires rays from window points at small FaceModel slabs and compares the
 * returned PickResult with values worked out by hand. The fixture loads an orthographic
 * projection, and view_ supplies the matching camera, so window() can turn world x and y into
 * pixels by simple arithmetic. Body picks go through pick(), which must report point, normal,
 * distance and triangle in world units whatever matrices the model carries. Support picks go
 * through pickSupport(), which searches the columns attached to the model and names the owning
 * node.
 */
#include "FaceModelTestUtil.h"
#include "GlSuiteTest.h"
#include "scene/FaceModel.h"
#include "scene/PickResult.h"
#include "scene/SupportNode.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

using modeltest::boxMesh;
using modeltest::rotation;
using modeltest::scaling;

namespace {

// 200 x 200 pixels over -10..10 in x and y, looking down -z from z = 100: the window point
// (100 + 10 x, 100 + 10 y) lies over (x, y) and a ray starts at z = 100.
constexpr int kSize = 200;

class FaceModelPickTest : public GlSuiteTest<kSize> {
protected:
    // The near and far planes 0 and 200, seen from the eye that view_ puts at z = 100, cover world
    // z from 100 down to -100. Models have to stay inside that range.
    void SetUp() override {
        gl_->begin();
        loadOrthoView(-10, 10, -10, 10, 0, 200);
    }

    // Hands out one static buffer, so a result holds until the next call; two window points cannot
    // be kept side by side. Example: (1.5, 0) gives (115, 100).
    static const float* window(float x, float y) {
        static float point[2];
        point[0] = 100 + 10 * x;
        point[1] = 100 + 10 * y;
        return point;
    }

    const Matrix4 view_ = Matrix4::translation(Vec3(0, 0, -100));
};

// The tolerance applies to each component separately, not to the distance between the two vectors.
void expectVec(const Vec3& actual, const Vec3& expected, float tol = 2e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The box -1..1 x -2..2 x -0.5..0.5, so that turns show.
QSharedPointer<FaceModel> slab() {
    // The half sizes 1, 2 and 0.5 all differ, so the height of a hit tells which axis has ended up
    // pointing at the viewer: 0.5 as built, 2 after a quarter turn about x.
    return QSharedPointer<FaceModel>::create(boxMesh(Vec3(-1, -2, -0.5f), Vec3(1, 2, 0.5f)));
}

TEST_F(FaceModelPickTest, HitsInWorldCoordinatesUnderAnyPlacement) {
    const float r = 0.70710678f;
    struct Case {
        const char* name;
        Matrix4 transform;
        Matrix4 placement;
        Vec3 at; // x, y of the window point in world units
        bool hit;
        Vec3 point;
        Vec3 normal;
    };
    const Matrix4 id;
    // The transform acts first and the placement second: the top at 0.5 is lifted by 5 to 5.5,
    // then doubled to 11, where the reverse order would give 6. For the turned and stretched slab,
    // (2, 2) lies 2.83 along the long axis, inside its half length 3, while (-1.7, 1.7) lies 2.40
    // across it, outside the half width 2. Tilting by 45 degrees raises the hit to 0.5 / r =
    // 0.707. Mirroring in z brings the former underside to the top, and its normal must still face
    // the viewer.
    const Case cases[] = {
        {"plain", id, id, {0, 0, 0}, true, {0, 0, 0.5f}, {0, 0, 1}},
        {"plain, beside", id, id, {1.5f, 0, 0}, false, {}, {}},
        {"moved",
         id,
         Matrix4::translation(Vec3(3, 0, 0)),
         {3.5f, 1, 0},
         true,
         {3.5f, 1, 0.5f},
         {0, 0, 1}},
        {"stretched", id, scaling(Vec3(2, 1, 3)), {1.5f, 0, 0}, true, {1.5f, 0, 1.5f}, {0, 0, 1}},
        {"stretched, beside", id, scaling(Vec3(2, 1, 3)), {0, 2.5f, 0}, false, {}, {}},
        {"stood up", id, rotation(Vec3(1, 0, 0), 90), {0, 0, 0}, true, {0, 0, 2}, {0, 0, 1}},
        {"stood up, beside", id, rotation(Vec3(1, 0, 0), 90), {0, 1, 0}, false, {}, {}},
        {"turned and stretched",
         id,
         rotation(Vec3(0, 0, 1), 45) * scaling(Vec3(3, 1, 1)),
         {2, 2, 0},
         true,
         {2, 2, 0.5f},
         {0, 0, 1}},
        {"turned and stretched, beside",
         id,
         rotation(Vec3(0, 0, 1), 45) * scaling(Vec3(3, 1, 1)),
         {-1.7f, 1.7f, 0},
         false,
         {},
         {}},
        {"tilted",
         id,
         rotation(Vec3(0, 1, 0), 45),
         {0, 0, 0},
         true,
         {0, 0, 2 * r * 0.5f},
         {r, 0, r}},
        // Squashing after tilting turns the normal, not only the point.
        {"tilted then stretched",
         id,
         scaling(Vec3(1, 1, 2)) * rotation(Vec3(0, 1, 0), 45),
         {0, 0, 0},
         true,
         {0, 0, 1.41421f},
         {0.894427f, 0, 0.447214f}},
        {"transform and placement",
         Matrix4::translation(Vec3(0, 0, 5)),
         scaling(Vec3(1, 1, 2)),
         {0, 0, 0},
         true,
         {0, 0, 11},
         {0, 0, 1}},
        {"mirrored",
         id,
         scaling(Vec3(1, 1, -1)),
         {0.5f, 0.5f, 0},
         true,
         {0.5f, 0.5f, 0.5f},
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = slab();
        ASSERT_TRUE(model->setTransform(c.transform));
        ASSERT_TRUE(model->setPlacement(c.placement));
        PickResult out;
        // A placeholder support makes both outcomes visible: a hit on the body must clear it, a
        // miss must leave it in place.
        out.support = QSharedPointer<SupportNode>::create();
        const bool hit = model->pick(&out, window(c.at.x, c.at.y), view_);
        ASSERT_EQ(hit, c.hit);
        if (!hit) {
            EXPECT_TRUE(out.support) << "a miss leaves the record alone";
            continue;
        }
        EXPECT_FALSE(out.support);
        expectVec(out.point, c.point);
        expectVec(out.normal, c.normal);
        // The distance from the near plane, in world units.
        EXPECT_NEAR(out.t, 100 - c.point.z, 2e-3f);
        // The face is given in world coordinates, facing as the normal does.
        expectVec(out.triangle.normal(), c.normal);
        const Vec3 v0 = out.triangle.getVertex(0);
        // The vector from a corner of the triangle to the hit is perpendicular to the normal only
        // if the point lies in the plane of the reported face.
        EXPECT_NEAR(dot(out.point - v0, out.normal), 0, 2e-3f);
    }
}

TEST_F(FaceModelPickTest, FacesTurnedAwayAreNotHit) {
    auto mesh = QSharedPointer<Mesh>::create("underside");
    meshtest::addRect(*mesh, -1, -1, 1, 1, 0, Vec3(0, 0, -1));
    mesh->updateBoundingBox();
    FaceModel model(mesh);
    PickResult out;
    EXPECT_FALSE(model.pick(&out, window(0, 0), view_));
    // Half a turn about x brings the normal from -z to +z while the rectangle stays in the plane z
    // = 0, so facing is what changes between the two picks.
    ASSERT_TRUE(model.rotateX(180));
    EXPECT_TRUE(model.pick(&out, window(0, 0), view_));
}

// Of two models on one ray the nearer has the smaller distance, whatever their scales.
TEST_F(FaceModelPickTest, DistancesCompareAcrossScales) {
    // The tops end up at 0.5 * 0.1 = 0.05 and 0.5 * 10 - 50 = -45, hence the distances 99.95 and
    // 145. Measured in each model's own units they would be 999.5 and 14.5, and the farther model
    // would win.
    auto nearSmall = slab();
    ASSERT_TRUE(nearSmall->scaleUniform(0.1f, 2, Vec3()));
    auto farLarge = slab();
    ASSERT_TRUE(farLarge->scaleUniform(10, 2, Vec3()));
    ASSERT_TRUE(farLarge->translate(Vec3(0, 0, -50)));
    PickResult a;
    PickResult b;
    ASSERT_TRUE(nearSmall->pick(&a, window(0, 0), view_));
    ASSERT_TRUE(farLarge->pick(&b, window(0, 0), view_));
    EXPECT_NEAR(a.t, 99.95f, 1e-2f);
    EXPECT_NEAR(b.t, 145, 1e-2f);
}

// Support columns live in scene coordinates; the nearest segment wins and names its column.
TEST_F(FaceModelPickTest, SupportPickNamesTheNearestColumn) {
    auto model = slab();
    auto unit = boxMesh(Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 1));
    // Stretching comes before moving, so a segment reaches from foot.z to foot.z + height; the
    // other order would scale the foot's height as well.
    auto segment = [&](const Vec3& foot, float height) {
        return MeshInstance(unit, Matrix4::translation(foot) * scaling(Vec3(1, 1, height)));
    };
    auto root = QSharedPointer<SupportNode>::create();
    root->setSegments({segment(Vec3(0, 0, 0), 2), segment(Vec3(4, 0, 0), 2)});
    auto child = QSharedPointer<SupportNode>::create();
    child->setSegments({segment(Vec3(0, 0, 2), 3)});
    root->addChild(child);
    child->setParent(root);
    auto other = QSharedPointer<SupportNode>::create();
    other->setSegments({segment(Vec3(4, 0, 0), 6)});
    // The child is not added to the model itself; the pick has to find it through the root. Its
    // segment stands on the root's first one and spans z 2 to 5.
    model->addSupport(root);
    model->addSupport(other);

    PickResult out;
    ASSERT_TRUE(model->pickSupport(&out, window(0, 0), view_));
    EXPECT_EQ(out.support, child);
    expectVec(out.point, Vec3(0, 0, 5));
    EXPECT_NEAR(out.t, 95, 2e-3f);

    // Over x = 4 two columns overlap, topping out at 2 and 6. The taller one is nearer to the
    // viewer, and the record of the previous pick is overwritten.
    ASSERT_TRUE(model->pickSupport(&out, window(4, 0), view_));
    EXPECT_EQ(out.support, other);
    expectVec(out.point, Vec3(4, 0, 6));

    // The root's own second segment, once the taller column is gone.
    model->removeSupport(other);
    ASSERT_TRUE(model->pickSupport(&out, window(4, 0), view_));
    EXPECT_EQ(out.support, root);
    expectVec(out.normal, Vec3(0, 0, 1));

    EXPECT_FALSE(model->pickSupport(&out, window(8, 8), view_));
}

} // namespace
