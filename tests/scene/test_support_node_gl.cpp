// Support columns drawn by the scene and picked under the mouse, read back as pixels.

#include "SceneGlTestUtil.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"

#include <vector>

using namespace scenetest;

namespace {

// Lit pure colours, told apart by their dominant channels.
bool isGreen(QRgb c) {
    return qGreen(c) > 60 && qGreen(c) > 2 * qRed(c) && qGreen(c) > 2 * qBlue(c);
}
bool isBlue(QRgb c) {
    return qBlue(c) > 60 && qBlue(c) > 2 * qRed(c) && qBlue(c) > 2 * qGreen(c);
}
bool isRed(QRgb c) {
    return qRed(c) > 60 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c);
}

class SupportDrawTest : public SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        ColorTable& colors = ColorTable::instance();
        const float green[4] = {0, 1, 0, 1};
        const float blue[4] = {0, 0, 1, 1};
        const float red[4] = {1, 0, 0, 1};
        colors.setSupportColor(green);
        colors.setColor(ColorTable::PickedSupport, blue);
        colors.setColor(ColorTable::HighlightSupport, red);
        SupportData::resetInstance();
        ASSERT_EQ(SupportData::instance()->initialize(1.0f, 0.3f, 1.8f, 16), 0);

        // A slab held up by a root column with two leaning columns on it.
        model = boxModel(Vec3(-35, -5, 60), Vec3(35, 5, 64));
        root = column({Vec3(0, 0, 30), Vec3(0, 0, 0.4f), Vec3(0, 0, 0)},
                      QSharedPointer<SupportNode>());
        left = column({Vec3(-25, 0, 60), Vec3(-25, 0, 58), Vec3(0, 0, 30)}, root);
        right = column({Vec3(25, 0, 60), Vec3(25, 0, 58), Vec3(0, 0, 30)}, root);
        model->addSupport(root);
        scene->addModel(model);
        setMode(SceneMode::SupportEdit);
        view(ViewType::Front);
    }
    void TearDown() override {
        setMode(SceneMode::ModelEdit);
        SceneGlTest::TearDown();
        SupportData::resetInstance();
    }

    QSharedPointer<SupportNode> column(const std::vector<Vec3>& points,
                                       const QSharedPointer<SupportNode>& parent) {
        auto node = QSharedPointer<SupportNode>::create();
        node->setOwner(model);
        node->build(points, true, !parent);
        node->setParent(parent);
        if (parent)
            parent->addChild(node);
        return node;
    }
    void setMode(SceneMode mode) { manager.setSceneMode(&mode, true); }
    QRgb pixelAt(const QImage& image, const Vec3& p) { return image.pixel(imagePoint(p)); }
    bool pickColumnAt(const Vec3& p) {
        float point[2];
        windowPoint(imagePoint(p), point);
        bool changed = false;
        return manager.pickAt(&changed, static_cast<int>(point[0]), static_cast<int>(point[1]),
                              false);
    }

    QSharedPointer<FaceModel> model;
    QSharedPointer<SupportNode> root;
    QSharedPointer<SupportNode> left;
    QSharedPointer<SupportNode> right;
    // Pixels of the columns' part of the picture, away from the axes in the corner.
    int countNearColumns(const QImage& image, const std::function<bool(QRgb)>& match) {
        const QRect area(QPoint(imagePoint(Vec3(-30, 0, 70)).x(), 0),
                         QPoint(imagePoint(Vec3(30, 0, 70)).x(), kHeight - 1));
        return count(image.copy(area), match);
    }

    const Vec3 onRoot = Vec3(0, -1, 15);
    const Vec3 onLeft = Vec3(-12, -1, 44);
};

TEST_F(SupportDrawTest, ColumnsDrawInTheSupportColourAndPickedOnesApart) {
    QImage image = draw();
    EXPECT_TRUE(isGreen(pixelAt(image, onRoot)));
    EXPECT_TRUE(isGreen(pixelAt(image, onLeft)));
    EXPECT_GT(countNearColumns(image, isGreen), 300);
    EXPECT_EQ(countNearColumns(image, isBlue), 0);

    // The pick names the nearest column under the point, here a child of the root.
    float point[2];
    windowPoint(imagePoint(onLeft), point);
    PickResult result;
    ASSERT_TRUE(scene->pickSupport(result, point));
    EXPECT_EQ(result.support, left);
    windowPoint(imagePoint(onRoot), point);
    ASSERT_TRUE(scene->pickSupport(result, point));
    EXPECT_EQ(result.support, root);

    ASSERT_TRUE(pickColumnAt(onLeft));
    ASSERT_EQ(PickSet::instance().pickedSupports().size(), 1u);
    EXPECT_EQ(PickSet::instance().pickedSupports()[0], left);
    image = draw();
    EXPECT_TRUE(isBlue(pixelAt(image, onLeft)));
    EXPECT_TRUE(isGreen(pixelAt(image, onRoot)));
    EXPECT_TRUE(isGreen(pixelAt(image, Vec3(12, -1, 44))));
    EXPECT_FALSE(pickColumnAt(Vec3(30, 0, 15)));
}

// A chain of columns deeper than the call stack allows, under the left column, of which
// only the last has segments: drawing and picking reach it, and the chain frees itself.
TEST_F(SupportDrawTest, AChainDeeperThanTheStackDrawsPicksAndFrees) {
    const Vec3 onDeepest(-15, -1, 10);
    EXPECT_FALSE(isGreen(pixelAt(draw(), onDeepest)));
    QWeakPointer<SupportNode> weakDeepest;
    {
        QSharedPointer<SupportNode> parent = left;
        for (int i = 0; i < 100000; ++i) {
            auto node = QSharedPointer<SupportNode>::create();
            node->setOwner(model);
            node->setParent(parent);
            parent->addChild(node);
            parent = node;
        }
        const QSharedPointer<SupportNode> deepest =
            column({Vec3(-15, 0, 20), Vec3(-15, 0, 2), Vec3(-15, 0, 0)}, parent);
        weakDeepest = deepest;
        EXPECT_EQ(root->descendantCount(), 100000 + 3);

        EXPECT_TRUE(isGreen(pixelAt(draw(), onDeepest)));
        float point[2];
        windowPoint(imagePoint(onDeepest), point);
        PickResult result;
        ASSERT_TRUE(scene->pickSupport(result, point));
        EXPECT_EQ(result.support, deepest);
    }

    // Picking the left column marks its whole subtree down to the deepest column.
    ASSERT_TRUE(pickColumnAt(onLeft));
    EXPECT_TRUE(isBlue(pixelAt(draw(), onDeepest)));

    PickSet::instance().clearSupports();
    left->clearChildren();
    EXPECT_TRUE(weakDeepest.isNull());
    EXPECT_EQ(root->descendantCount(), 2);
}

TEST_F(SupportDrawTest, HighlightedHiddenAndOutsideSupportEditing) {
    root->setHighlighted(true);
    QImage image = draw();
    EXPECT_TRUE(isRed(pixelAt(image, onRoot)));
    EXPECT_TRUE(isGreen(pixelAt(image, onLeft)));

    // A hidden column draws nothing, not even the columns on it.
    root->hide();
    image = draw();
    EXPECT_EQ(countNearColumns(image, isGreen), 0);
    EXPECT_EQ(countNearColumns(image, isRed), 0);
    root->show();

    // Outside support editing the columns look like their model.
    setMode(SceneMode::ModelEdit);
    image = draw();
    EXPECT_TRUE(isModelPixel(pixelAt(image, onRoot)));
    EXPECT_TRUE(isModelPixel(pixelAt(image, onLeft)));
    EXPECT_EQ(countNearColumns(image, isGreen), 0);
}

} // namespace
