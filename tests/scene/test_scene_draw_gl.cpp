#include "SceneGlTestUtil.h"
#include "geometry/GcodePoint.h"
#include "scene/GcodeModel.h"

#include <QRect>
#include <memory>
#include <vector>

using namespace scenetest;

namespace {

using SceneDrawTest = SceneGlTest;

// The background is (212, 224, 235); the lines are lighter than that in red and green.
bool isGridPixel(QRgb c) {
    return qRed(c) > 218 && qGreen(c) > 226;
}

bool isVolumeEdgePixel(QRgb c) {
    return qRed(c) < 170 && qBlue(c) < 190 && std::abs(qRed(c) - qGreen(c)) < 20;
}

TEST_F(SceneDrawTest, ModelStandsOnTheFadingGrid) {
    scene->addModel(boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20)));
    view(ViewType::Home);
    const QImage image = draw();
    EXPECT_GT(count(image, isModelPixel), 400);

    // Grid lines are brighter than the background near the plate and gone towards the
    // horizon, where the grid has faded out.
    const QImage nearRows = image.copy(0, kHeight * 2 / 3, kWidth, kHeight / 3);
    const QImage farRows = image.copy(0, 0, kWidth, kHeight / 6);
    EXPECT_GT(count(nearRows, isGridPixel), 300);
    EXPECT_EQ(count(farRows, isGridPixel), 0);
}

TEST_F(SceneDrawTest, BuildVolumeIsOutlined) {
    view(ViewType::Home);
    draw();
    const QImage image = draw();
    // Half way up each vertical edge of the volume there is a dark line pixel.
    for (const Vec3& corner :
         {Vec3(-50, -50, 50), Vec3(50, -50, 50), Vec3(50, 50, 50), Vec3(-50, 50, 50)}) {
        const QPoint p = imagePoint(corner);
        ASSERT_TRUE(QRect(0, 0, kWidth, kHeight).contains(p));
        const QImage around = image.copy(p.x() - 2, p.y() - 2, 5, 5);
        EXPECT_GT(count(around, isVolumeEdgePixel), 0) << corner.x << " " << corner.y;
    }
}

TEST_F(SceneDrawTest, FacesOnThePlatformAreMarked) {
    const struct {
        float bottom;
        bool marked;
    } cases[] = {{0.0f, true}, {5.0f, false}};
    view(ViewType::Bottom);
    for (const auto& c : cases) {
        scene->clearModels();
        scene->addModel(boxModel(Vec3(-10, -10, c.bottom), Vec3(10, 10, c.bottom + 20)));
        draw();
        // Around the model only: the z axis is drawn in blue as well.
        const QPoint centre = imagePoint(Vec3());
        const int marked =
            count(draw().copy(centre.x() - 40, centre.y() - 40, 80, 80), isOnPlatformPixel);
        if (c.marked) {
            EXPECT_GT(marked, 300);
        } else
            EXPECT_EQ(marked, 0);
    }
}

TEST_F(SceneDrawTest, PickedModelIsHighlightedAndOutlined) {
    const auto model = boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));
    scene->addModel(model);
    QImage image = draw();
    EXPECT_GT(count(image, isModelPixel), 400);
    EXPECT_EQ(count(image, isHighlightPixel), 0);

    float point[2];
    windowPoint(imagePoint(Vec3(0, 0, 20)), point);
    bool changed = false;
    EXPECT_TRUE(manager.pickAt(&changed, point[0], point[1], false));
    EXPECT_TRUE(changed);
    image = draw();
    EXPECT_GT(count(image, isHighlightPixel), 400);
    EXPECT_EQ(count(image, isModelPixel), 0);

    // The outline is a ring around the silhouette, not over the model.
    EXPECT_EQ(count(image, isOutlinePixel), 0);
    manager.setShowOutline(true);
    image = draw();
    const int outline = count(image, isOutlinePixel);
    EXPECT_GT(outline, 100);
    const QPointF centre = centroid(image, isHighlightPixel);
    const QImage inner = image.copy(centre.x() - 10, centre.y() - 10, 20, 20);
    EXPECT_EQ(count(inner, isOutlinePixel), 0);
    EXPECT_GT(count(inner, isHighlightPixel), 300);
}

// A model at +x, +y shows on the side of the picture that each preset looks from.
struct PresetCase {
    ViewType view;
    int right; // +1 right of the plate's centre, -1 left, 0 either
    int up;    // +1 above it, -1 below, 0 either
};

class SceneDrawPresetTest : public SceneGlTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(SceneDrawPresetTest, OffCentreModelShowsOnTheExpectedSide) {
    scene->addModel(boxModel(Vec3(25, 15, 0), Vec3(45, 35, 20)));
    view(GetParam().view);
    draw();
    const QImage image = draw();
    ASSERT_GT(count(image, isModelPixel), 100);
    const QPointF model = centroid(image, isModelPixel);
    const QPoint origin = imagePoint(Vec3());
    if (GetParam().right != 0) {
        EXPECT_GT(GetParam().right * (model.x() - origin.x()), 10);
    }
    if (GetParam().up != 0) {
        EXPECT_GT(GetParam().up * (origin.y() - model.y()), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllPresets, SceneDrawPresetTest,
    ::testing::Values(PresetCase{ViewType::Home, 1, 1}, PresetCase{ViewType::Top, 1, 1},
                      PresetCase{ViewType::Bottom, 1, -1}, PresetCase{ViewType::Front, 1, 0},
                      PresetCase{ViewType::Back, -1, 0}, PresetCase{ViewType::Left, -1, 0},
                      PresetCase{ViewType::Right, 1, 0}));

// Two layers of a square path: the lower one left of the centre, the upper one right of it.
std::unique_ptr<GcodeModel> twoLayerPreview() {
    std::vector<GcodePoint> points;
    double e = 0;
    for (int layer = 0; layer < 2; ++layer) {
        const float z = 0.2f * (layer + 1);
        const float x0 = layer == 0 ? -40.0f : 10.0f;
        const Vec3 corners[] = {Vec3(x0, -15, z), Vec3(x0 + 30, -15, z), Vec3(x0 + 30, 15, z),
                                Vec3(x0, 15, z), Vec3(x0, -15, z)};
        points.emplace_back(corners[0], e, 1800.0f, 2);
        for (int i = 1; i < 5; ++i) {
            e += 5.0; // about 2 mm wide lines
            points.emplace_back(corners[i], e, 1800.0f, 2);
        }
    }
    auto model = std::make_unique<GcodeModel>("two-layers.g");
    EXPECT_EQ(model->build(points, true, 0, 0, 0), 0);
    EXPECT_EQ(model->layerCount(), 2);
    return model;
}

bool isGcodePixel(QRgb c) {
    return qGreen(c) > 60 && qRed(c) < 40 && qBlue(c) < 40;
}

TEST_F(SceneDrawTest, GcodePreviewShowsTheLayersOfItsRange) {
    const int right = 2;
    const float green[4] = {0, 1, 0, 1};
    ColorTable::instance().setGcodeColor(&right, green);
    scene->addModel(boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20)));
    scene->setGcodeModel(twoLayerPreview());
    const SceneMode preview = SceneMode::GcodePreview;
    manager.setSceneMode(&preview, true);
    draw();
    const int originX = imagePoint(Vec3()).x();

    const struct {
        int layers;
        bool left, right;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}, {5, true, true}};
    for (const auto& c : cases) {
        scene->gcodeModel()->setCurrentLayer(c.layers);
        const QImage image = draw();
        EXPECT_EQ(count(image, isModelPixel), 0) << "models are not drawn in the preview";
        const int left = count(image.copy(0, 0, originX - 5, kHeight), isGcodePixel);
        const int rightSide =
            count(image.copy(originX + 5, 0, kWidth - originX - 5, kHeight), isGcodePixel);
        EXPECT_EQ(left > 100, c.left) << c.layers << " layers, " << left << " pixels";
        EXPECT_EQ(rightSide > 100, c.right) << c.layers << " layers, " << rightSide << " pixels";
    }
}

} // namespace
