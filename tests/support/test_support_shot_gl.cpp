// Generated support columns on screen: the scene-shot program shows a model file with its
// supports, and the scene draws and picks the generated columns, read back as pixels.

#include "../scene/SceneGlTestUtil.h"
#include "SupportTestUtil.h"
#include "TestFiles.h"
#include "geometry/MeshInstance.h"
#include "geometry/ModelLoader.h"
#include "scene/PickSet.h"
#include "scene/SupportData.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include "SceneShotRun.h"

using namespace supporttest;
using sceneshot::isModelPixel;

namespace {

// The lit colours of the columns in support editing: green, and cyan once picked.
bool isSupportPixel(QRgb c) {
    return qGreen(c) > 60 && qRed(c) < 40 && qBlue(c) < 40;
}
bool isPickedSupportPixel(QRgb c) {
    return qGreen(c) > 60 && qBlue(c) > 60 && qRed(c) < 40 && std::abs(qGreen(c) - qBlue(c)) < 40;
}

// An 80 x 80 x 6 mm plate 48 mm up on a 16 x 16 mm post.
QSharedPointer<FaceModel> tablePlateModel() {
    auto mesh = QSharedPointer<Mesh>::create("table");
    addBox(*mesh, Vec3(-8, -8, 0), Vec3(8, 8, 48));
    addBox(*mesh, Vec3(-40, -40, 48), Vec3(40, 40, 54));
    return makeModel(mesh);
}

// The pixels that match, left and right of the picture's middle, in its middle half (where
// the model stands, away from the axes in the corner).
std::pair<int, int> countMiddle(const QImage& image, const std::function<bool(QRgb)>& match) {
    std::pair<int, int> counts(0, 0);
    const int middle = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x) {
            if (match(image.pixel(x, y)))
                ++(x < middle ? counts.first : counts.second);
        }
    }
    return counts;
}

struct Shot {
    QImage image;
    QString messages;
};

class SupportShotTest : public ::testing::Test {
protected:
    SupportShotTest() {
        const QSharedPointer<FaceModel> model = tablePlateModel();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ModelLoader::save(modelFile, {MeshInstance(model->getMesh(), model->getMatrix())},
                                    true, nullptr, nullptr),
                  0);
        testing::internal::GetCapturedStdout();
    }

    Shot shoot(const QStringList& options) {
        const sceneshot::ShotRun run = sceneshot::runSceneShot(
            QStringList{"--size", "400x300", "--view", "front", "--out", out} + options +
            QStringList{QString::fromStdString(modelFile)});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return {QImage(out).convertToFormat(QImage::Format_RGB32), run.output};
    }

    TestDir dir;
    const std::string modelFile = dir.path("table.stl");
    const QString out = QString::fromStdString(dir.path("shot.png"));
};

// The lowest row (from the top) in which a pixel of the middle half matches, -1 for none.
int lowestRow(const QImage& image, const std::function<bool(QRgb)>& match) {
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x) {
            if (match(image.pixel(x, y)))
                return y;
        }
    }
    return -1;
}

TEST_F(SupportShotTest, ShowsTheGeneratedColumnsUnderTheModel) {
    const Shot plain = shoot({});
    EXPECT_EQ(countMiddle(plain.image, isSupportPixel), std::make_pair(0, 0));

    // The columns stand under the plate on both sides of the post, down to the platform.
    const Shot supported = shoot({"--supports"});
    EXPECT_TRUE(supported.messages.contains("support trees")) << supported.messages.toStdString();
    const auto columns = countMiddle(supported.image, isSupportPixel);
    EXPECT_GT(columns.first, 500);
    EXPECT_GT(columns.second, 500);
    EXPECT_EQ(countMiddle(supported.image, isPickedSupportPixel), std::make_pair(0, 0));
    EXPECT_GE(lowestRow(supported.image, isSupportPixel), lowestRow(plain.image, isModelPixel) - 3);

    // Picking in support editing picks every column.
    const Shot picked = shoot({"--supports", "--pick"});
    const auto pickedColumns = countMiddle(picked.image, isPickedSupportPixel);
    EXPECT_GT(pickedColumns.first + pickedColumns.second, columns.first + columns.second - 100);
    EXPECT_EQ(countMiddle(picked.image, isSupportPixel), std::make_pair(0, 0));
}

// The generated columns of the plate on its post in the scene, in support editing, seen
// from the front.
class GeneratedColumnsTest : public scenetest::SceneGlTest {
protected:
    void SetUp() override {
        SceneGlTest::SetUp();
        SupportData::resetInstance();
        ColorTable& colors = ColorTable::instance();
        const float green[4] = {0, 1, 0, 1};
        const float cyan[4] = {0, 0.8f, 0.8f, 1};
        colors.setSupportColor(green);
        colors.setColor(ColorTable::PickedSupport, cyan);

        model = plateOnPostModel();
        const SupportParam param;
        testing::internal::CaptureStdout();
        ASSERT_EQ(SupportGenerator().generateSupport({model}, &param, &roots, nullptr, nullptr), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(roots.empty());
        for (const auto& root : roots)
            model->addSupport(root);
        scene->addModel(model);
        const SceneMode mode = SceneMode::SupportEdit;
        manager.setSceneMode(&mode, true);
        view(ViewType::Front);
    }
    void TearDown() override {
        const SceneMode mode = SceneMode::ModelEdit;
        manager.setSceneMode(&mode, true);
        SceneGlTest::TearDown();
        SupportData::resetInstance();
    }

    // A pixel deep inside a column's picture: it and its eight neighbours are the colour.
    static QPoint innerPixel(const QImage& image, const std::function<bool(QRgb)>& match) {
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                bool inner = true;
                for (int k = 0; k < 9 && inner; ++k)
                    inner = match(image.pixel(x + k % 3 - 1, y + k / 3 - 1));
                if (inner)
                    return QPoint(x, y);
            }
        }
        return QPoint(-1, -1);
    }
    bool pickAt(const QPoint& pixel) {
        float point[2];
        windowPoint(pixel, point);
        bool changed = false;
        return manager.pickAt(&changed, static_cast<int>(point[0]), static_cast<int>(point[1]),
                              false);
    }

    QSharedPointer<FaceModel> model;
    std::vector<QSharedPointer<SupportNode>> roots;
};

TEST_F(GeneratedColumnsTest, AColumnPickedUnderTheMouseIsDrawnApart) {
    QImage image = draw();
    const int green = count(image, isSupportPixel);
    EXPECT_GT(green, 200);
    EXPECT_EQ(count(image, isPickedSupportPixel), 0);
    const QPoint onColumn = innerPixel(image, isSupportPixel);
    ASSERT_GE(onColumn.x(), 0);

    ASSERT_TRUE(pickAt(onColumn));
    const std::vector<QSharedPointer<SupportNode>>& picked = PickSet::instance().pickedSupports();
    ASSERT_EQ(picked.size(), 1u);
    bool generated = false;
    for (const FlatColumn& column : flattenTrees(roots))
        generated = generated || column.node == picked[0];
    EXPECT_TRUE(generated);

    // The picked column (with what stands on it) changes colour; the other columns keep theirs.
    image = draw();
    EXPECT_TRUE(isPickedSupportPixel(image.pixel(onColumn))) << std::hex << image.pixel(onColumn);
    EXPECT_GT(count(image, isSupportPixel), 0);
    EXPECT_LT(count(image, isSupportPixel), green);

    // Beside the model there is nothing to pick.
    EXPECT_FALSE(pickAt(QPoint(5, kHeight / 2)));
}

} // namespace
