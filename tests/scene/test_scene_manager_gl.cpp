#include "SceneGlTestUtil.h"
#include "TestFiles.h"
#include "geometry/Mesh.h"
#include "scene/ModelManagerImpl.h"
#include "scene/ModelRegistry.h"

#include <QRect>
#include <algorithm>
#include <limits>

using namespace scenetest;

namespace {

using SceneManagerGlTest = SceneGlTest;

// The blue border band along the front of the platform.
bool isFrontBand(QRgb c) {
    return GlTestContext::near(c, 102, 149, 194, 12);
}

// The box around the matching pixels.
QRect extent(const QImage& image, bool (*match)(QRgb)) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A build volume without a size in some direction cannot be set up: initialize says so.
TEST_F(SceneManagerGlTest, FailedInitialisationSaysSoAndLeavesEveryCallSafe) {
    manager.uninitialize();
    scene->addModel(boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float volumes[][3] = {{100, 0, 100}, {100, -100, 100}, {100, nan, 100},     {0, 100, 100},
                                {100, 100, 0}, {nan, nan, nan},  {infinity, 100, 100}};
    for (const auto& bad : volumes) {
        SCOPED_TRACE(testing::Message() << bad[0] << " x " << bad[1] << " x " << bad[2]);
        EXPECT_FALSE(manager.initialize(bad[0], bad[1], bad[2]));
        EXPECT_FALSE(manager.isInitialized());
        EXPECT_EQ(scene->camera(), nullptr);
        EXPECT_EQ(scene->baseFrame(), nullptr);

        context.begin(Qt::black);
        manager.setViewport(0, 0, kWidth, kHeight);
        manager.drawScene();
        const QImage image = grabViewport().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(count(image, [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 0; }), 0);

        bool changed = true;
        EXPECT_FALSE(manager.pickAt(&changed, kWidth / 2, kHeight / 2, false));
        EXPECT_FALSE(changed);
        EXPECT_FALSE(manager.pickSurface(kWidth / 2, kHeight / 2));
        EXPECT_FALSE(manager.zoomViewAt(kWidth / 2, kHeight / 2, 2.0f));
        manager.panView(0, 0, 10, 10);
        EXPECT_FALSE(manager.isModelInBuildVolume(nullptr));
        QImage capture;
        EXPECT_FALSE(manager.captureImage(&capture, 16, 16));
    }

    // A later initialisation with a sound volume brings the view back.
    context.begin();
    EXPECT_TRUE(manager.initialize(100, 100, 100));
    EXPECT_TRUE(manager.isInitialized());
    manager.setViewport(0, 0, kWidth, kHeight);
    const int drawn = count(draw(), isModelPixel);
    EXPECT_GT(drawn, 100);

    // A bad volume then is refused and loses nothing: the view draws on as before.
    for (const auto& bad : volumes) {
        SCOPED_TRACE(testing::Message() << bad[0] << " x " << bad[1] << " x " << bad[2]);
        EXPECT_FALSE(manager.initialize(bad[0], bad[1], bad[2]));
        EXPECT_TRUE(manager.isInitialized());
        EXPECT_EQ(count(draw(), isModelPixel), drawn);
    }
}

TEST_F(SceneManagerGlTest, ViewportKeepsAUsableSize) {
    manager.setViewport(0, 0, 0, 0);
    EXPECT_EQ(scene->viewportWidth(), 1);
    EXPECT_EQ(scene->viewportHeight(), 1);
    manager.setViewport(0, 0, kWidth, kHeight);
    EXPECT_EQ(scene->viewportHeight(), kHeight);
}

TEST_F(SceneManagerGlTest, ModeChangeToTheCurrentModeAsksForNoRedraw) {
    draw();
    EXPECT_FALSE(scene->needsRedraw());
    const SceneMode edit = SceneMode::ModelEdit;
    EXPECT_FALSE(manager.setSceneMode(&edit, true));
    EXPECT_FALSE(scene->needsRedraw());
    const SceneMode preview = SceneMode::GcodePreview;
    EXPECT_TRUE(manager.setSceneMode(&preview, true));

    // In the preview the platform is still drawn, the models are not.
    scene->addModel(boxModel(Vec3(-10, -10, 0), Vec3(10, 10, 20)));
    const QImage image = draw();
    EXPECT_EQ(count(image, isModelPixel), 0);
    EXPECT_GT(count(image, isFrontBand), 100);
}

TEST_F(SceneManagerGlTest, CaptureShowsEveryModelAtTheRequestedSize) {
    QImage image;
    EXPECT_FALSE(manager.captureImage(&image, 120, 90));
    EXPECT_TRUE(image.isNull());

    scene->addModel(boxModel(Vec3(-40, -40, 0), Vec3(-20, -20, 20)));
    scene->addModel(boxModel(Vec3(20, 20, 0), Vec3(40, 40, 30)));
    draw();
    ASSERT_TRUE(manager.captureImage(&image, 200, 100));
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_TRUE(scene->needsRedraw()) << "the buffer holds the capture, not the view";

    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect models = extent(rgb, isModelPixel);
    ASSERT_FALSE(models.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 200, 100).contains(models)) << "nothing is cut off";
    // The plate fills about four fifths of the picture in its tighter direction.
    const double fill = std::max(models.width() / 200.0, models.height() / 100.0);
    EXPECT_GT(fill, 0.6);
    EXPECT_LT(fill, 0.95);
    EXPECT_FALSE(models.contains(QPoint(0, 0)));
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(0, 0, 0));
}

// Loading with a context current readies the model for drawing there, as the loading thread
// does with its context shared with the view: the model draws through lists of its own, and the
// mesh's own lists, which nothing draws any more, are freed.
TEST_F(SceneManagerGlTest, ALoadedModelDrawsWithoutTheMeshsOwnLists) {
    graph::ModelManagerImpl models;
    context.begin();
    graph::MeshId* first = models.loadModel(
        QString::fromStdString(testDataPath("stl_cube_upper_crlf.stl")), nullptr, nullptr);
    graph::MeshId* second = models.loadModel(
        QString::fromStdString(testDataPath("stl_cube_upper_crlf.stl")), nullptr, nullptr);
    const QSharedPointer<FaceModel> a = findModel(first);
    const QSharedPointer<FaceModel> b = findModel(second);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->getMesh(), b->getMesh());
    EXPECT_TRUE(a->getMesh()->displayLists.empty());

    a->translate(Vec3(-30, -30, 0));
    b->translate(Vec3(10, 10, 0));
    scene->addModel(a);
    scene->addModel(b);
    const QImage image = draw();
    EXPECT_GT(count(image, isModelPixel), 300);
    for (const QSharedPointer<FaceModel>& model : {a, b}) {
        const Vec3 c = model->getBoundingBox().center();
        const Vec3 top(c.x, c.y, model->getBoundingBox().max.z);
        EXPECT_TRUE(isModelPixel(image.pixel(imagePoint(top))));
    }
    EXPECT_TRUE(a->getMesh()->displayLists.empty());
}

} // namespace
