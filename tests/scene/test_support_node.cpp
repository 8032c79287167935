// Support columns built from their points and the column templates they are drawn from.

#include "FaceModelTestUtil.h"
#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/FaceModel.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Checks how a column turns its points, listed from the top down, into one template mesh and one
// matrix per segment, and how those templates are made and replaced. The templates live in a
// single shared instance, so this fixture resets it before and after each of its tests and builds
// sixteen-sided templates in between. Tests recognise a template by comparing mesh pointers, since
// segments refer to the shared meshes. The tree tests at the end do without the fixture and cover
// child lists, state passed down the tree, assignment and ownership.
class SupportTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        SupportData::resetInstance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on templates
        // that were not built.
        ASSERT_EQ(data()->initialize(1.0f, 0.3f, 1.8f, 16), 0);
    }
    void TearDown() override { SupportData::resetInstance(); }
    static SupportData* data() { return SupportData::instance(); }
    static QSharedPointer<Mesh> templateMesh(int index) { return data()->getTemplate(index); }
};

// Every template a column of n points uses, upper segment first, and whether the last one is
// turned upside down.
struct Choice {
    const char* name;
    std::vector<Vec3> points;
    // When true the column starts with a 0.3 tip (template 0 or 1), otherwise with the full 1.0
    // radius. A two-point column that ends on the model is the exception: its single template is
    // flipped, which puts the wide end on top.
    bool topOnModel;
    // When true the height of the last point decides between a platform end and a flipped tip.
    // When false the column ends at pillar width (template 3 or 5), whatever that height is.
    bool bottomFlag;
    std::vector<int> templates;
    bool lastFlipped;
};

TEST_F(SupportTemplates, ColumnsPickTheirTemplatesByEndsAndLength) {
    const Vec3 high(0, 0, 10);
    const Vec3 mid(0, 0, 5);
    const Choice choices[] = {
        {"two points on the model", {high, Vec3(0, 0, 2)}, true, true, {1}, true},
        {"two points, top on model, foot on platform", {high, Vec3()}, true, true, {1}, false},
        {"two points standing on the platform", {high, Vec3()}, false, true, {6}, false},
        {"two points standing on the model", {high, Vec3(0, 0, 2)}, false, true, {1}, true},
        {"two points on another column", {high, mid}, false, false, {5}, false},
        {"tip, pillar and foot", {high, mid, Vec3(0, 0, 1), Vec3()}, true, true, {0, 2, 6}, false},
        {"ends on the model below", {high, mid, Vec3(0, 0, 2)}, true, true, {0, 0}, true},
        {"ends on a column", {high, mid, Vec3(0, 0, 2)}, false, false, {4, 3}, false},
        // The platform test allows 0.001 mm and not more.
        {"last point at 0.001", {high, mid, Vec3(0, 0, 0.001f)}, true, true, {0, 6}, false},
        {"last point at 0.0011", {high, mid, Vec3(0, 0, 0.0011f)}, true, true, {0, 0}, true},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        auto node = QSharedPointer<SupportNode>::create();
        node->build(c.points, c.topOnModel, c.bottomFlag);
        const auto& segments = node->getSegments();
        // Must be fatal: the loop indexes the expected templates by segment, and back() below
        // needs at least one segment.
        ASSERT_EQ(segments.size(), c.points.size() - 1);
        for (size_t i = 0; i < segments.size(); ++i)
            EXPECT_EQ(segments[i].mesh, templateMesh(c.templates[i])) << "segment " << i;
        // Upside down, the template's foot (z = 0) lies on the upper point.
        const Vec3 foot = segments.back().matrix.transformPoint(Vec3());
        const Vec3& expected = c.lastFlipped ? c.points[c.points.size() - 2] : c.points.back();
        EXPECT_NEAR(Vec3::distance(foot, expected), 0.0f, 1e-5f);
        EXPECT_EQ(node->getPoints().size(), c.points.size());
        EXPECT_EQ(node->isTopOnModel(), c.topOnModel);
        EXPECT_EQ(node->getBottomFlag(), c.bottomFlag);
        EXPECT_TRUE(node->isModified());
    }
}

TEST_F(SupportTemplates, SegmentMatrixPutsTheTemplateOnTheSegment) {
    const Vec3 upper(3, -2, 10);
    const Vec3 lower(1, 4, 6);
    // The template's z from 0 to 1 is stretched along lower to upper, here (2, -6, 4). Its axis
    // point at z = 0.5 therefore lands halfway, at (2, 1, 8).
    const Matrix4 m = SupportNode::segmentMatrix(upper, lower, false);
    EXPECT_NEAR(Vec3::distance(m.transformPoint(Vec3(0, 0, 0)), lower), 0, 1e-5f);
    EXPECT_NEAR(Vec3::distance(m.transformPoint(Vec3(0, 0, 1)), upper), 0, 1e-5f);
    // Cross-sections stay horizontal and keep their size.
    const Vec3 side = m.transformPoint(Vec3(1, 0, 0.5f)) - m.transformPoint(Vec3(0, 0, 0.5f));
    EXPECT_NEAR(side.x, 1, 1e-5f);
    EXPECT_NEAR(side.z, 0, 1e-5f);

    // Flipping sends the template's z axis to (-2, 6, -4). Reversing that axis alone would turn
    // the mesh inside out; with y mirrored as well, the determinant is (-1) * (-4) = 4.
    const Matrix4 f = SupportNode::segmentMatrix(upper, lower, true);
    EXPECT_NEAR(Vec3::distance(f.transformPoint(Vec3(0, 0, 0)), upper), 0, 1e-5f);
    EXPECT_NEAR(Vec3::distance(f.transformPoint(Vec3(0, 0, 1)), lower), 0, 1e-5f);
    // Mirrored in y and z: still a rotation, so the faces keep facing out.
    EXPECT_GT(f.upperLeft().determinant(), 0.0f);

    // Two points at one height give a segment of height 0.000001, never a division by zero.
    const Matrix4 flat = SupportNode::segmentMatrix(Vec3(2, 0, 5), Vec3(0, 0, 5), false);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(flat[i])) << i;
    // Element 10 is the z scale on the diagonal, so it is the same in row and column order.
    EXPECT_FLOAT_EQ(flat[10], 0.000001f);
}

TEST_F(SupportTemplates, BuildWithFewerThanTwoPointsChangesNothing) {
    auto node = QSharedPointer<SupportNode>::create();
    node->build({Vec3(0, 0, 5), Vec3()}, true, true);
    // Clears the mark left by the first build, so that the last check can tell whether the
    // rejected build set it again.
    node->setModified(false);
    node->build({Vec3(1, 1, 1)}, false, false);
    EXPECT_EQ(node->getPoints().size(), 2u);
    EXPECT_EQ(node->getSegments().size(), 1u);
    EXPECT_TRUE(node->isTopOnModel());
    EXPECT_FALSE(node->isModified());
}

TEST_F(SupportTemplates, TemplatesAreUnitColumnsWithOutwardFaces) {
    // With 16 sides the wall takes 32 triangles and each cap 16 more: 32 is an open tube, 48 has
    // one cap and 64 has both.
    const struct {
        int index;
        uint32_t faces;
        float topRadius;
        float bottomRadius;
    } shapes[] = {{0, 48, 0.3f, 1.0f}, {1, 64, 0.3f, 1.0f}, {2, 32, 1.0f, 1.0f},
                  {3, 48, 1.0f, 1.0f}, {4, 48, 1.0f, 1.0f}, {5, 64, 1.0f, 1.0f},
                  {6, 48, 1.0f, 1.8f}, {7, 64, 1.0f, 1.8f}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.index);
        const QSharedPointer<Mesh> mesh = templateMesh(s.index);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->name, "Cylinder");
        EXPECT_EQ(mesh->vertexCount(), 34u);
        EXPECT_EQ(mesh->faceCount(), s.faces);
        EXPECT_EQ(mesh->vertex(1).x, s.topRadius);
        EXPECT_EQ(mesh->vertex(1).y, 0.0f);
        // The second ring starts at index sides + 2, here 18, because each ring of 16 comes with
        // one extra vertex: 2 * (16 + 1) = 34.
        EXPECT_EQ(mesh->vertex(18).x, s.bottomRadius);
        // The ring turns counter-clockwise seen from above.
        EXPECT_GT(mesh->vertex(2).y, 0.0f);
        EXPECT_FLOAT_EQ(mesh->boundingBox().min.z, 0.0f);
        EXPECT_FLOAT_EQ(mesh->boundingBox().max.z, 1.0f);
        // Each face's winding and stored normal point away from the axis or the caps.
        for (uint32_t f = 0; f < mesh->faceCount(); ++f) {
            Vec3 p0, p1, p2;
            mesh->getFaceVertices(f, p0, p1, p2);
            const Vec3 centre = (p0 + p1 + p2) * (1.0f / 3.0f);
            // A cap is recognised by its nearly vertical normal, and centre.z - 0.5 then gives
            // +0.5 at the top and -0.5 at the bottom. The sloping walls stay well below the limit:
            // from radius 1.0 to 0.3 the normal's z is about 0.57.
            const Vec3 outward = std::fabs(mesh->faceNormal(f).z) > 0.99f
                                     ? Vec3(0, 0, centre.z - 0.5f)
                                     : Vec3(centre.x, centre.y, 0);
            const Vec3 winding = Vec3::cross(p1 - p0, p2 - p1);
            EXPECT_GT(dot(winding, outward), 0.0f) << "face " << f;
            EXPECT_GT(dot(mesh->faceNormal(f), outward), 0.0f) << "face " << f;
        }
    }
}

TEST_F(SupportTemplates, InitializeRebuildsOnlyForOtherDimensions) {
    // Holding the old mesh also keeps its address from being reused, so the later pointer
    // comparison does prove a rebuild.
    const QSharedPointer<Mesh> before = templateMesh(2);
    // A radius that differs by 0.0005 counts as unchanged, and the same mesh stays in use.
    EXPECT_EQ(data()->initialize(1.0005f, 0.3f, 1.8f, 16), 0);
    EXPECT_EQ(templateMesh(2), before);

    EXPECT_EQ(data()->initialize(1.0f, 0.3f, 1.8f, 8), 0);
    EXPECT_NE(templateMesh(2), before);
    EXPECT_EQ(templateMesh(2)->vertexCount(), 18u);
    EXPECT_EQ(data()->segments(), 8);
}

TEST_F(SupportTemplates, AFailedBuildKeepsTheWorkingTemplatesAndKeepsFailing) {
    std::vector<QSharedPointer<Mesh>> before;
    for (int i = 0; i < SupportData::TemplateCount; ++i)
        before.push_back(templateMesh(i));
    // Only the foot templates, built last, use the base radius: the build fails half-way.
    const float bad = std::numeric_limits<float>::quiet_NaN();
    // The second attempt shows that the failed dimensions were not remembered as current, which
    // would let the same call pass as having nothing to rebuild.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(data()->initialize(1.0f, 0.3f, bad, 16), -1) << attempt;
        EXPECT_TRUE(data()->isInitialized());
        EXPECT_FLOAT_EQ(data()->baseRadius(), 1.8f);
        for (int i = 0; i < SupportData::TemplateCount; ++i)
            EXPECT_EQ(templateMesh(i), before[i]) << i;
    }
    // Two sides enclose no volume, so this count is refused.
    EXPECT_EQ(data()->initialize(1.0f, 0.3f, 1.8f, 2), -1);

    // On a fresh instance a failure leaves it uninitialised, without templates.
    SupportData::resetInstance();
    EXPECT_EQ(data()->initialize(1.0f, 0.3f, -1.0f, 16), -1);
    EXPECT_FALSE(data()->isInitialized());
    EXPECT_FALSE(templateMesh(0));
}

TEST(SupportNodeTree, ChildrenStateAndAssign) {
    auto model = QSharedPointer<FaceModel>::create(modeltest::boxMesh(Vec3(), Vec3(1, 1, 1)));
    auto root = QSharedPointer<SupportNode>::create();
    auto child = QSharedPointer<SupportNode>::create();
    auto grandchild = QSharedPointer<SupportNode>::create();
    root->setOwner(model);
    root->addChild(child);
    // Adding the same child again has no effect; the list keeps one entry.
    root->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(root->getChildren().size(), 1u);
    // Counts the child and the grandchild but not the root itself.
    EXPECT_EQ(root->descendantCount(), 2);

    // A node that has the bits already stops the change, even where children lack them.
    root->addState(SupportNode::Picked);
    // Leaves the root with the bit and the grandchild without it, so the next addState stops at
    // the root.
    grandchild->removeState(SupportNode::Picked);
    root->addState(SupportNode::Picked);
    EXPECT_EQ(grandchild->getState(), 0u);
    root->setState(SupportNode::Hovered);
    EXPECT_EQ(grandchild->getState(), uint32_t(SupportNode::Hovered));

    auto copy = QSharedPointer<SupportNode>::create();
    // No templates are initialised in this test, so it checks the number of segments and not their
    // meshes.
    root->build({Vec3(0, 0, 4), Vec3()}, false, true);
    root->setHighlighted(true);
    copy->assign(*root);
    // The copy refers to the same child nodes; they are not cloned.
    EXPECT_EQ(copy->getChildren(), root->getChildren());
    EXPECT_EQ(copy->getOwner(), model);
    EXPECT_EQ(copy->getPoints().size(), 2u);
    EXPECT_EQ(copy->getSegments().size(), 1u);
    EXPECT_TRUE(copy->isHighlighted());
    EXPECT_EQ(copy->getState(), uint32_t(SupportNode::Hovered));
    // Assigning a node to itself must not empty the points it is about to copy.
    copy->assign(*copy);
    EXPECT_EQ(copy->getPoints().size(), 2u);

    root->clearChildren();
    EXPECT_TRUE(root->getChildren().empty());
    // Each node has a list of its own, so clearing the root's leaves the copy's child in place.
    EXPECT_EQ(copy->getChildren().size(), 1u);
}

TEST(SupportNodeTree, ATreeFreesItselfThroughItsParentLinks) {
    QWeakPointer<SupportNode> weakChild;
    {
        auto root = QSharedPointer<SupportNode>::create();
        auto child = QSharedPointer<SupportNode>::create();
        // Parent and child now refer to each other. If both links owned their target, the pair
        // would keep itself alive after the block and the weak pointer would still resolve.
        child->setParent(root);
        root->addChild(child);
        weakChild = child;
        EXPECT_EQ(child->getParent(), root);
    }
    EXPECT_FALSE(weakChild.toStrongRef());
}

} // namespace
