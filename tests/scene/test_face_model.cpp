/*
 * Checks how a model is placed, copied, flagged and linked to its supports, and which faces count
 * as steep overhang. Edits go into the placement, which multiplies the transform from the left to
 * give the world matrix, so the placement tests read results back as position, angles, scale and
 * world box. State bits and the modified flag travel from a model down its support trees. Two
 * tests add a model to the shared Scene and must take it out again at the end, so that the next
 * one starts without it.
 */
#include "FaceModelTestUtil.h"
#include "scene/FaceModel.h"
#include "scene/Scene.h"
#include "scene/SupportNode.h"

#include <QWeakPointer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using modeltest::boxMesh;

namespace {

// Angles read back in degrees get a looser bound at their call sites, because a radian error grows
// about 57 times on conversion. A tolerance of 0 demands equal values.
constexpr float kTol = 1e-4f;
const Vec3 kOrigin(0, 0, 0);

void expectVec(const Vec3& actual, const Vec3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectMatrix(const Matrix4& actual, const Matrix4& expected, float tol = kTol) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tol) << "element " << i;
}

// The unit cube 0..1, the shape of a model as read from a file.
QSharedPointer<FaceModel> cubeModel() {
    return QSharedPointer<FaceModel>::create(boxMesh(Vec3(0, 0, 0), Vec3(1, 1, 1)));
}

// Each segment gets a mesh of its own, so a test can tell segments apart by mesh pointer, and
// segment i sits at z = i.
QSharedPointer<SupportNode> nodeWithSegments(int count) {
    auto node = QSharedPointer<SupportNode>::create();
    std::vector<MeshInstance> segments;
    for (int i = 0; i < count; ++i)
        segments.emplace_back(boxMesh(Vec3(0, 0, 0), Vec3(1, 1, 1)),
                              Matrix4::translation(Vec3(0, 0, float(i))));
    node->setSegments(segments);
    return node;
}

// Hangs child under root, linked both ways.
void hang(const QSharedPointer<SupportNode>& root, const QSharedPointer<SupportNode>& child) {
    root->addChild(child);
    child->setParent(root);
}

// Root and child, both owned by model, hung together and added to the model's supports.
void attachTree(const QSharedPointer<FaceModel>& model, const QSharedPointer<SupportNode>& root,
                const QSharedPointer<SupportNode>& child) {
    root->setOwner(model);
    child->setOwner(model);
    hang(root, child);
    // Only the root goes into the model's list; the child is reached through it.
    model->addSupport(root);
}

TEST(FaceModelPlacement, TranslateAddsUpAndMoveToKeepsRotationAndScale) {
    auto model = cubeModel();
    ASSERT_TRUE(model->translate(Vec3(1, 0, 0)));
    ASSERT_TRUE(model->translate(Vec3(1, 0, 0)));
    expectVec(model->getPosition(), Vec3(2, 0, 0));
    expectVec(model->getBoundingBox().min, Vec3(2, 0, 0));
    expectVec(model->getBoundingBox().max, Vec3(3, 1, 1));

    // The pivot mode numbers differ between the calls: for a rotation 1 turns about the point
    // passed in, while for a scale 1 means the centre of the world box. The later pivot tests show
    // both.
    ASSERT_TRUE(model->rotate(Vec3(0, 0, 1), 30, 1, kOrigin));
    ASSERT_TRUE(model->scaleAbout(Vec3(2, 2, 2), 2, kOrigin));
    const Vec3 rotation = model->getRotation();
    ASSERT_TRUE(model->moveTo(Vec3(5, 5, 0)));
    expectVec(model->getPosition(), Vec3(5, 5, 0));
    // Elements 3, 7 and 11 hold the translation, so the matrix is stored row by row with the
    // offset in the last column.
    const Matrix4& p = model->getPlacement();
    expectVec(Vec3(p[3], p[7], p[11]), Vec3(5, 5, 0));
    expectVec(model->getRotation(), rotation, 1e-3f);
    expectVec(model->getScale(), Vec3(2, 2, 2));
}

TEST(FaceModelPlacement, SetRotationIsAbsoluteAndRotateAccumulates) {
    auto absolute = cubeModel();
    ASSERT_TRUE(absolute->setRotation(Vec3(0, 0, 1), 40, 1, kOrigin));
    const Matrix4 once = absolute->getPlacement();
    // A repeated absolute turn must change nothing: 40 degrees stays 40, whereas the relative
    // rotate below adds up to 80.
    ASSERT_TRUE(absolute->setRotation(Vec3(0, 0, 1), 40, 1, kOrigin));
    expectMatrix(absolute->getPlacement(), once);
    expectVec(absolute->getRotation(), Vec3(0, 0, 40), 1e-3f);

    auto relative = cubeModel();
    ASSERT_TRUE(relative->rotate(Vec3(0, 0, 1), 40, 1, kOrigin));
    ASSERT_TRUE(relative->rotate(Vec3(0, 0, 1), 40, 1, kOrigin));
    expectVec(relative->getRotation(), Vec3(0, 0, 80), 1e-3f);
}

TEST(FaceModelPlacement, RotationPivotModeZeroTurnsAboutTheBoxCentre) {
    auto model = cubeModel();
    ASSERT_TRUE(model->translate(Vec3(10, 0, 0)));
    ASSERT_TRUE(model->rotateZ(90));
    // Turning about its own centre leaves the cube where it was.
    expectVec(model->getBoundingBox().min, Vec3(10, 0, 0));
    expectVec(model->getBoundingBox().max, Vec3(11, 1, 1));

    auto aboutOrigin = cubeModel();
    ASSERT_TRUE(aboutOrigin->translate(Vec3(10, 0, 0)));
    ASSERT_TRUE(aboutOrigin->rotate(Vec3(0, 0, 1), 90, 1, kOrigin));
    // A quarter turn about the origin sends (x, y) to (-y, x), so x 10..11 becomes y 10..11 and y
    // 0..1 becomes x -1..0.
    expectVec(aboutOrigin->getBoundingBox().min, Vec3(-1, 10, 0));
    expectVec(aboutOrigin->getBoundingBox().max, Vec3(0, 11, 1));
}

TEST(FaceModelPlacement, SetScaleIsAbsoluteAboutThePivot) {
    auto scaled = cubeModel();
    // The first 2 is the factor and the second the pivot mode. Setting the same scale again must
    // change nothing; multiplying would give 4.
    ASSERT_TRUE(scaled->scaleUniform(2, 2, kOrigin));
    const Matrix4 before = scaled->getPlacement();
    ASSERT_TRUE(scaled->setScale(Vec3(2, 2, 2), 2, kOrigin));
    expectMatrix(scaled->getPlacement(), before);

    auto plain = cubeModel();
    // Pivot mode 1 scales about the centre of the world box (0.5, 0.5, 0.5).
    ASSERT_TRUE(plain->setScale(Vec3(2, 2, 2), 1, kOrigin));
    expectVec(plain->getBoundingBox().min, Vec3(-0.5f, -0.5f, -0.5f));
    expectVec(plain->getBoundingBox().max, Vec3(1.5f, 1.5f, 1.5f));
    expectVec(plain->getScale(), Vec3(2, 2, 2));
}

TEST(FaceModelPlacement, RotationOfAScaledModelIsItsTurnOnly) {
    auto model = cubeModel();
    ASSERT_TRUE(model->scaleAbout(Vec3(3, 3, 3), 2, kOrigin));
    expectVec(model->getRotation(), Vec3(0, 0, 0), 1e-3f);
    ASSERT_TRUE(model->rotate(Vec3(1, 0, 0), 30, 1, kOrigin));
    expectVec(model->getRotation(), Vec3(30, 0, 0), 1e-2f);
}

TEST(FaceModelPlacement, ZeroRotationResetsWhateverTheAxis) {
    // Resetting to an unrotated transform hands over the axis 0 / |0|.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto model = cubeModel();
    ASSERT_TRUE(model->rotate(Vec3(0, 1, 0), 25, 1, kOrigin));
    // An angle of 0 needs no axis, so the NaN must neither cause a refusal nor reach the matrix.
    // With 30 degrees, an axis of zero length is refused in the next test.
    ASSERT_TRUE(model->setRotation(Vec3(nan, nan, nan), 0, 1, kOrigin));
    expectMatrix(model->getPlacement(), Matrix4::identity(), 1e-5f);
}

// Every edit that would leave the model unusable is refused and changes nothing.
TEST(FaceModelPlacement, UnusableEditsAreRefusedAndLoseNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Matrix4 singular = modeltest::scaling(Vec3(1, 0, 1));
    Matrix4 notFinite;
    notFinite[3] = nan;
    struct Case {
        const char* name;
        std::function<bool(FaceModel&)> edit;
    };
    // Lambdas with [&] refer to the locals nan, inf, singular and notFinite above, so the table
    // may be used only while those live.
    const Case cases[] = {
        {"scale x by 0", [](FaceModel& m) { return m.scaleAbout(Vec3(0, 1, 1), 2, kOrigin); }},
        {"scale by NaN", [&](FaceModel& m) { return m.scaleAbout(Vec3(1, nan, 1), 2, kOrigin); }},
        {"scale by inf", [&](FaceModel& m) { return m.scaleAbout(Vec3(1, 1, inf), 1, kOrigin); }},
        {"uniform 0", [](FaceModel& m) { return m.scaleUniform(0, 1, kOrigin); }},
        {"set scale 0", [](FaceModel& m) { return m.setScale(Vec3(1, 1, 0), 2, kOrigin); }},
        {"set scale NaN", [&](FaceModel& m) { return m.setScale(Vec3(nan, 1, 1), 2, kOrigin); }},
        {"rotate NaN", [&](FaceModel& m) { return m.rotate(Vec3(0, 0, 1), nan, 1, kOrigin); }},
        {"rotate no axis", [](FaceModel& m) { return m.rotate(Vec3(0, 0, 0), 30, 1, kOrigin); }},
        {"translate inf", [&](FaceModel& m) { return m.translate(Vec3(inf, 0, 0)); }},
        {"move to NaN", [&](FaceModel& m) { return m.moveTo(Vec3(0, nan, 0)); }},
        {"singular placement", [&](FaceModel& m) { return m.setPlacement(singular); }},
        {"NaN transform", [&](FaceModel& m) { return m.setTransform(notFinite); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = cubeModel();
        // Unequal factors and offsets make a reset to identity or a mixed-up axis show in the
        // comparisons.
        ASSERT_TRUE(model->scaleAbout(Vec3(2, 3, 4), 2, kOrigin));
        ASSERT_TRUE(model->translate(Vec3(1, 2, 3)));
        // Cleared after the two good edits, so that a flag set later can come only from the
        // refused one.
        model->setModified(false);
        const Matrix4 placement = model->getPlacement();
        const BoundingBox box = model->getBoundingBox();

        EXPECT_FALSE(c.edit(*model));
        expectMatrix(model->getPlacement(), placement, 0);
        expectMatrix(model->getTransform(), Matrix4::identity(), 0);
        expectVec(model->getPosition(), Vec3(1, 2, 3), 0);
        expectVec(model->getBoundingBox().min, box.min, 0);
        expectVec(model->getBoundingBox().max, box.max, 0);
        expectVec(model->getScale(), Vec3(2, 3, 4));
        EXPECT_FALSE(model->isModified());
    }
}

TEST(FaceModelPlacement, WorldIsPlacementTimesTransform) {
    auto model = cubeModel();
    // Applied from right to left: scaling gives 0..2, the quarter turn moves x to -2..0, and the
    // shift ends at x -1..1, y 2..4, z 3..5. The placement then adds 10 to x.
    const Matrix4 transform = Matrix4::translation(Vec3(1, 2, 3)) *
                              modeltest::rotation(Vec3(0, 0, 1), 90) *
                              modeltest::scaling(Vec3(2, 2, 2));
    ASSERT_TRUE(model->setTransform(transform));
    expectVec(model->getTransformPosition(), Vec3(1, 2, 3));
    expectVec(model->getTransformScale(), Vec3(2, 2, 2));
    expectVec(model->getTransformRotation(), Vec3(0, 0, 90), 1e-3f);

    ASSERT_TRUE(model->translate(Vec3(10, 0, 0)));
    expectMatrix(model->getMatrix(), Matrix4::translation(Vec3(10, 0, 0)) * transform);
    // The cube 0..1 turned by 90 degrees, doubled and moved by (11, 2, 3).
    expectVec(model->getBoundingBox().min, Vec3(9, 2, 3));
    expectVec(model->getBoundingBox().max, Vec3(11, 4, 5));
    // The placement holds the edits only.
    expectVec(model->getScale(), Vec3(1, 1, 1));

    // Folding everything into the transform keeps the world matrix.
    const Matrix4 world = model->getMatrix();
    ASSERT_TRUE(model->setTransform(world));
    // Between the two calls the placement counts twice and the model is 10 too far in x; clearing
    // the placement completes the fold.
    ASSERT_TRUE(model->setPlacement(Matrix4::identity()));
    expectMatrix(model->getMatrix(), world);
}

TEST(FaceModelPlacement, BoxInFrameMapsTheWorldBox) {
    auto model = cubeModel();
    ASSERT_TRUE(model->translate(Vec3(0, 0, 5)));
    // The matrix maps world coordinates into the frame: doubling x turns 0..1 into 0..2, and z
    // keeps the 5..6 from the translation.
    const BoundingBox box = model->boxInFrame(modeltest::scaling(Vec3(2, 1, 1)));
    expectVec(box.min, Vec3(0, 0, 5));
    expectVec(box.max, Vec3(2, 1, 6));
}

TEST(FaceModelPlacement, EditsTellTheScene) {
    Scene* scene = Scene::instance();
    auto model = cubeModel();
    ASSERT_TRUE(scene->addModel(model));
    EXPECT_EQ(model->getScene(), scene);
    expectVec(scene->sceneBox().max, Vec3(1, 1, 1));
    ASSERT_TRUE(model->translate(Vec3(0, 0, 4)));
    EXPECT_TRUE(scene->needsRedraw());
    expectVec(scene->sceneBox().max, Vec3(1, 1, 5));
    scene->removeModel(model);
    EXPECT_EQ(model->getScene(), nullptr);
}

TEST(FaceModelCopy, CloneIsAnUnselectedLooseCopy) {
    auto source = cubeModel();
    // The transform moves along x and the placement along y, so the copy would show it if the two
    // were merged or swapped.
    ASSERT_TRUE(source->setTransform(Matrix4::translation(Vec3(1, 0, 0))));
    ASSERT_TRUE(source->translate(Vec3(0, 3, 0)));
    source->setExtruder(FaceModel::LeftExtruder);
    source->setHasOpenEdges(true);
    source->setState(FaceModel::Picked | FaceModel::Hovered);
    source->addSupport(nodeWithSegments(1));
    ASSERT_TRUE(Scene::instance()->addModel(source));
    source->setDrawMode(FaceModel::DrawOutline);

    // The copy shares the mesh and keeps extruder, draw mode and open-edge flag, but starts
    // without state bits, supports, scene or modified flag.
    const QSharedPointer<FaceModel> copy = source->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getMesh(), source->getMesh());
    EXPECT_EQ(copy->getState(), 0u);
    EXPECT_FALSE(copy->isModified());
    EXPECT_EQ(copy->getScene(), nullptr);
    EXPECT_TRUE(copy->getSupports().empty());
    EXPECT_EQ(copy->getExtruder(), FaceModel::LeftExtruder);
    EXPECT_EQ(copy->getDrawMode(), int(FaceModel::DrawOutline));
    EXPECT_TRUE(copy->hasOpenEdges());
    expectMatrix(copy->getMatrix(), source->getMatrix(), 0);
    expectVec(copy->getPosition(), Vec3(0, 3, 0));
    // The reset commands of the copy find the same transform parts.
    expectVec(copy->getTransformPosition(), Vec3(1, 0, 0));
    Scene::instance()->removeModel(source);
}

TEST(FaceModelState, BitsChangeOnlyWhenTheTestAllowsAndReachTheSupports) {
    auto model = cubeModel();
    auto root = nodeWithSegments(1);
    auto child = nodeWithSegments(1);
    root->addChild(child);
    model->addSupport(root);

    // Hovered is 1 and Picked is 2. Bits are added only if none of them is set yet: asking for 3
    // when the state is 1 changes nothing, while asking for 2 gives 3.
    model->setState(FaceModel::Hovered);
    EXPECT_EQ(model->getState(), 1u);
    EXPECT_EQ(child->getState(), 1u);
    // Partly present bits: nothing happens.
    model->setState(FaceModel::Hovered | FaceModel::Picked);
    EXPECT_EQ(model->getState(), 1u);
    EXPECT_EQ(root->getState(), 1u);

    model->setState(FaceModel::Picked);
    EXPECT_EQ(model->getState(), 3u);
    model->clearState(FaceModel::Hovered);
    EXPECT_EQ(model->getState(), 2u);
    EXPECT_EQ(child->getState(), 2u);

    // Overwrites the whole state without that test.
    model->assignState(0);
    EXPECT_EQ(model->getState(), 0u);
    EXPECT_EQ(root->getState(), 0u);
    EXPECT_EQ(child->getState(), 0u);
}

TEST(FaceModelState, ExtruderAndModifiedReachTheSupports) {
    auto model = cubeModel();
    auto root = nodeWithSegments(1);
    model->addSupport(root);
    model->setModified(false);
    EXPECT_FALSE(model->isModified());

    // The flag works both ways: a changed support makes its model count as modified, and clearing
    // the model clears its supports.
    root->setModified(true);
    EXPECT_TRUE(model->isModified());
    model->setModified(false);
    EXPECT_FALSE(root->isModified());

    model->setExtruder(FaceModel::LeftExtruder);
    EXPECT_TRUE(model->isModified());
    EXPECT_TRUE(root->isModified());
    EXPECT_EQ(model->getDefaultExtruder(), FaceModel::RightExtruder);

    model->setModified(false);
    ASSERT_TRUE(model->translate(Vec3(1, 0, 0)));
    EXPECT_TRUE(root->isModified());
}

TEST(FaceModelSupports, SegmentsAreListedOnceRootFirst) {
    auto model = cubeModel();
    auto root = nodeWithSegments(2);
    auto child = nodeWithSegments(3);
    hang(root, child);
    model->addSupport(root);
    // Adding the same root twice must not list it twice, or 10 segments would come back.
    model->addSupport(root);

    // The vector starts with 7 entries to show that the result replaces them; appending would give
    // 12.
    std::vector<MeshInstance> out(7);
    EXPECT_EQ(model->collectSupportSegments(&out), 5);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].mesh, root->getSegments()[0].mesh);
    EXPECT_EQ(out[1].mesh, root->getSegments()[1].mesh);
    EXPECT_EQ(out[2].mesh, child->getSegments()[0].mesh);
    // supportCount counts the nodes of the whole tree, while getSupports holds the roots only.
    EXPECT_EQ(model->supportCount(), 2);
    EXPECT_EQ(model->getSupports().size(), 1u);
}

TEST(FaceModelSupports, RemovingDetachesFromOwnerAndParent) {
    auto model = cubeModel();
    auto root = nodeWithSegments(1);
    auto child = nodeWithSegments(1);
    attachTree(model, root, child);
    model->setModified(false);

    // A child is taken out of its parent, so the model's own list stays as it was and the model is
    // not marked modified; removing a root does mark it.
    model->removeSupport(child);
    EXPECT_EQ(model->getSupports().size(), 1u);
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_FALSE(child->getParent());
    EXPECT_FALSE(child->getOwner());
    EXPECT_FALSE(model->isModified());

    model->removeSupport(root);
    EXPECT_TRUE(model->getSupports().empty());
    EXPECT_FALSE(root->getOwner());
    EXPECT_TRUE(model->isModified());

    model->addSupport(root);
    model->clearSupports();
    EXPECT_EQ(model->supportCount(), 0);
}

TEST(FaceModelSupports, AModelAndItsTreesFreeEachOther) {
    QWeakPointer<FaceModel> weakModel;
    QWeakPointer<SupportNode> weakChild;
    {
        auto model = cubeModel();
        auto root = nodeWithSegments(1);
        auto child = nodeWithSegments(1);
        attachTree(model, root, child);
        // Weak pointers do not keep their targets alive. Model and root refer to each other, as do
        // root and child, so if both directions were strong, neither count would reach zero when
        // the block ends.
        weakModel = model;
        weakChild = child;
    }
    EXPECT_FALSE(weakModel.toStrongRef());
    EXPECT_FALSE(weakChild.toStrongRef());
}

// Steep overhang selection: a face counts when its turned normal is less than 45 degrees
// from straight down, unless it lies on the mesh's own z = 0 plane.
TEST(SteepOverhang, FaceSelectionByTurnedNormal) {
    struct Case {
        const char* name;
        float tiltDegrees; // of the normal away from straight down
        float z;           // height of the face in model coordinates
        Matrix3 turn;
        bool steep;
    };
    // Halving z scales the normal's z by 1 / 0.5 = 2. At 50 degrees the normal (0.77, 0, -0.64)
    // becomes (0.77, 0, -1.29), only about 31 degrees from straight down, so the face counts as
    // steep.
    Matrix3 flatten = Matrix3::identity();
    flatten[8] = 2.0f; // the normal matrix of squashing z by one half
    Matrix3 upsideDown;
    upsideDown.fromAxisAngle(Vec3(1, 0, 0), math::kPi);
    // The cases at 44 and 46 degrees sit on either side of the limit. The two floor cases put the
    // height tolerance between 0.005 and 0.02.
    const Case cases[] = {
        {"44 degrees", 44, 5, Matrix3::identity(), true},
        {"46 degrees", 46, 5, Matrix3::identity(), false},
        {"straight down", 0, 5, Matrix3::identity(), true},
        {"straight down on own floor", 0, 0.005f, Matrix3::identity(), false},
        {"straight down just above own floor", 0, 0.02f, Matrix3::identity(), true},
        {"upwards", 180, 5, Matrix3::identity(), false},
        {"upwards turned over", 180, 5, upsideDown, true},
        {"50 degrees squashed", 50, 5, flatten, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float a = c.tiltDegrees * math::kDegToRad;
        // Tilt 0 gives (0, 0, -1), 90 is level and 180 points up. The corners lie flat at every
        // tilt, so the outcome rests on this normal, not on the winding.
        const Vec3 normal(std::sin(a), 0, -std::cos(a));
        Mesh mesh;
        // A small face; only its normal and heights matter.
        meshtest::addFace(mesh, meshtest::addVertex(mesh, Vec3(0, 0, c.z)),
                          meshtest::addVertex(mesh, Vec3(0, 1, c.z)),
                          meshtest::addVertex(mesh, Vec3(1, 0, c.z)), normal);
        const std::vector<uint32_t> faces = steepOverhangFaces(mesh, c.turn);
        EXPECT_EQ(faces.size(), c.steep ? 1u : 0u);
    }
}

} // namespace
