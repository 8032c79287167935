// Runs the scene-shot program on real files and reads the pictures it writes.

#include "GlTestContext.h"
#include "SceneShotRun.h"
#include "TestFiles.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using sceneshot::isModelPixel;
using sceneshot::runSceneShot;
using sceneshot::ShotRun;

// The G-code paths in their default blue-grey.
bool isGcodePixel(QRgb c) {
    // Red and green nearly equal with blue at least 20 higher: (120, 122, 150) passes. The
    // background (212, 224, 235) fails twice, as its red and green differ by 12 and its red is not
    // below 170.
    return std::abs(qRed(c) - qGreen(c)) <= 3 && qBlue(c) >= qRed(c) + 20 && qRed(c) < 170;
}

// Grid lines, lighter than the background (212, 224, 235) in red and green.
bool isGridPixel(QRgb c) {
    // The limits sit a little above the background's 212 and 224, so a plain background pixel is
    // never counted. Blue is not looked at.
    return qRed(c) > 218 && qGreen(c) > 226;
}

// The handles and labels in their pure colours.
bool isPureRed(QRgb c) {
    return qRed(c) > 220 && qGreen(c) < 40 && qBlue(c) < 40;
}
bool isPureBlue(QRgb c) {
    return qBlue(c) > 220 && qRed(c) < 40 && qGreen(c) < 40;
}
// Either of the two rings is enough, light red or light green, so a count adds up both.
bool isPaleRing(QRgb c) {
    return GlTestContext::near(c, 255, 153, 153, 20) || GlTestContext::near(c, 153, 255, 153, 20);
}
bool isWhite(QRgb c) {
    return qRed(c) > 248 && qGreen(c) > 248 && qBlue(c) > 248;
}

class SceneShotTest : public ::testing::Test {
protected:
    // Every call writes to the same file, but the picture is read into memory before returning, so
    // an earlier result stays valid after the next call. A failed run is only recorded here. RGB32
    // has no alpha, so the colour tests see plain opaque values.
    QImage shoot(const QStringList& files, const QString& view,
                 const QStringList& options = QStringList()) {
        const ShotRun run = runSceneShot(
            QStringList{"--size", "400x300", "--view", view, "--out", out} + options + files);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

    TestDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString out = QString::fromStdString(dir.path("shot.png"));
};

TEST_F(SceneShotTest, ModelFileIsShownOnTheGrid) {
    const QImage image = shoot({ULM_SOURCE_DIR "/data/examples/cube.stl"}, "top");
    // A picture that could not be read is null and has size 0 x 0, so the test stops here instead
    // of counting nothing.
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_GT(GlTestContext::countPixels(image, isModelPixel), 200);
    EXPECT_GT(GlTestContext::countPixels(image, isGridPixel), 1000);
}

TEST_F(SceneShotTest, GcodeFileIsShownAsItsPreview) {
    const QImage image =
        shoot({QString::fromStdString(testDataPath("scene_squares.gcode"))}, "home");
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_GT(GlTestContext::countPixels(image, isGcodePixel), 100);
    EXPECT_GT(GlTestContext::countPixels(image, isGridPixel), 1000);
}

TEST_F(SceneShotTest, PickedModelsShowTheToolsHandlesAndLabels) {
    const QStringList cube{ULM_SOURCE_DIR "/data/examples/cube.stl"};
    // Same file, view and picking as the tool pictures below, so the tool is the only difference
    // between them.
    const QImage plain = shoot(cube, "home", {"--pick"});
    struct Colour {
        std::function<bool(QRgb)> match;
        int more; // pixels more than the plain picture has
    };
    const struct {
        const char* tool;
        std::vector<Colour> colours;
    } cases[] = {
        // The +x arrow and its label; the z ring, the swept angle and its label, and the two
        // pale rings; the white box and the blue label of its height.
        {"move", {{isPureRed, 60}}},
        {"rotate", {{isPureBlue, 100}, {isPaleRing, 40}}},
        {"scale", {{isWhite, 40}, {isPureBlue, 30}}},
    };
    for (const auto& c : cases) {
        const QImage image = shoot(cube, "home", {"--pick", "--tool", c.tool});
        for (const Colour& colour : c.colours) {
            // Pixels that have the colour without any tool are discounted: if the plain picture
            // had 25 pure red ones, the move picture would need more than 85.
            EXPECT_GT(GlTestContext::countPixels(image, colour.match),
                      GlTestContext::countPixels(plain, colour.match) + colour.more)
                << c.tool;
        }
    }
    // Without picked models there is nothing to show handles on.
    const QImage unpicked = shoot(cube, "home", {"--tool", "rotate"});
    EXPECT_EQ(GlTestContext::countPixels(unpicked, isPaleRing), 0);
}

TEST_F(SceneShotTest, DefaultsToAnEightHundredBySixHundredHomeView) {
    // Run directly, because shoot always passes a size and a view and would hide the defaults.
    const ShotRun run = runSceneShot({"--out", out, ULM_SOURCE_DIR "/data/examples/cube.stl"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(800, 600));
}

TEST_F(SceneShotTest, BadInputWritesNothing) {
    // This file exists and can be read but holds no model, unlike the missing path in the first
    // case.
    const std::string text = dir.write("notes.txt", "not a model\n");
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--out", out, "/no/such/model.stl"}, "cannot load /no/such/model.stl"},
        {{"--out", out, QString::fromStdString(text)}, "cannot load"},
        {{"--out", out, ULM_SOURCE_DIR "/data/examples/cube.stl", "/no/such/path.gcode"},
         "cannot load"},
        {{"--size", "0x600", "--out", out, "a.stl"}, "bad size"},
        {{"--size", "wide", "--out", out, "a.stl"}, "bad size"},
        {{"--view", "sideways", "--out", out, "a.stl"}, "unknown view"},
        {{"--tool", "spin", "--out", out, "a.stl"}, "unknown tool"},
        {{"--out", out, "--pick", "--tool"}, "needs a value"},
        {{"--out", out}, "no file"},
        {{"--out"}, "needs a value"},
    };
    // All cases share one output path and none may create it. The option cases name a.stl yet
    // expect the message about the option, so options must be judged before any file is loaded.
    for (const auto& c : cases) {
        const ShotRun run = runSceneShot(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.arguments.join(' ').toStdString();
    }
}

} // namespace
