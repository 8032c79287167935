// The scene-shot program saves what it shows as a project file and shows project files: a
// saved and reopened project looks like the scene it came from.

#include "GlTestContext.h"
#include "SceneShotRun.h"
#include "TestFiles.h"

#include <QFile>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using sceneshot::isModelPixel;
using sceneshot::runSceneShot;
using sceneshot::ShotRun;

// The columns in support editing, lit green.
bool isSupportPixel(QRgb c) {
    return qGreen(c) > 60 && qRed(c) < 40 && qBlue(c) < 40;
}

// The twelve outward facing triangles of an axis-aligned box, as ASCII STL facets.
void writeBox(std::ostringstream& out, const float lo[3], const float hi[3]) {
    // Corner i has x from bit 0, y from bit 1 and z from bit 2 (0 = lo, 1 = hi).
    const auto corner = [&](int i) {
        std::ostringstream c;
        c << ((i & 1) ? hi[0] : lo[0]) << ' ' << ((i & 2) ? hi[1] : lo[1]) << ' '
          << ((i & 4) ? hi[2] : lo[2]);
        return c.str();
    };
    // Each face as four corners counter-clockwise seen from outside, with its normal.
    const struct {
        int c[4];
        const char* normal;
    } faces[] = {
        {{0, 2, 3, 1}, "0 0 -1"}, {{4, 5, 7, 6}, "0 0 1"},  {{0, 1, 5, 4}, "0 -1 0"},
        {{2, 6, 7, 3}, "0 1 0"},  {{0, 4, 6, 2}, "-1 0 0"}, {{1, 3, 7, 5}, "1 0 0"},
    };
    for (const auto& f : faces) {
        const int triangles[2][3] = {{f.c[0], f.c[1], f.c[2]}, {f.c[0], f.c[2], f.c[3]}};
        for (const auto& t : triangles) {
            out << "facet normal " << f.normal << "\nouter loop\n";
            for (int i : t)
                out << "vertex " << corner(i) << "\n";
            out << "endloop\nendfacet\n";
        }
    }
}

// An 80 x 80 x 6 mm plate 48 mm up on a 16 x 16 mm post: its overhang needs supports.
std::string tableStl() {
    std::ostringstream out;
    out << "solid table\n";
    const float postLo[3] = {-8, -8, 0}, postHi[3] = {8, 8, 48};
    const float plateLo[3] = {-40, -40, 48}, plateHi[3] = {40, 40, 54};
    writeBox(out, postLo, postHi);
    writeBox(out, plateLo, plateHi);
    out << "endsolid table\n";
    return out.str();
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

class SceneShotProjectTest : public ::testing::Test {
protected:
    ShotRun shoot(const QStringList& arguments, const QString& png) {
        return runSceneShot(QStringList{"--size", "400x300", "--view", "front", "--out", png} +
                            arguments);
    }
    QImage read(const QString& png) { return QImage(png).convertToFormat(QImage::Format_RGB32); }
    QString path(const char* name) const { return QString::fromStdString(dir.path(name)); }

    TestDir dir;
    const QString table = QString::fromStdString(dir.write("table.stl", tableStl()));
};

TEST_F(SceneShotProjectTest, ASavedProjectLooksLikeTheSceneItCameFrom) {
    const struct {
        const char* name;
        QStringList options;
        bool columns;
    } cases[] = {
        {"plain", {}, false},
        {"supported", {"--supports"}, true},
    };
    for (const auto& c : cases) {
        const QString project = path("table.dvx");
        const QString before = path("before.png");
        const QString after = path("after.png");
        ShotRun run = shoot(c.options + QStringList{"--save-project", project, table}, before);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.output.toStdString();
        ASSERT_TRUE(QFile::exists(project)) << c.name;
        run = shoot({project}, after);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.output.toStdString();

        const QImage original = read(before);
        const QImage reopened = read(after);
        ASSERT_EQ(original.size(), QSize(400, 300)) << c.name;
        ASSERT_EQ(reopened.size(), original.size()) << c.name;
        EXPECT_GT(GlTestContext::countPixels(original, isModelPixel), 500) << c.name;
        // The axes in the corner have a few green pixels too.
        const int columns = GlTestContext::countPixels(original, isSupportPixel);
        if (c.columns)
            EXPECT_GT(columns, 1000) << c.name;
        else
            EXPECT_LT(columns, 50) << c.name;
        EXPECT_EQ(differingPixels(original, reopened), 0) << c.name;
    }
}

TEST_F(SceneShotProjectTest, BadProjectsWriteNothing) {
    const QString project = path("table.dvx");
    ASSERT_EQ(shoot({"--supports", "--save-project", project, table}, path("first.png")).exitCode,
              0);
    const std::string bytes = readBytes(project.toStdString());
    ASSERT_GT(bytes.size(), 100u);
    const QString truncated =
        QString::fromStdString(dir.write("truncated.dvx", bytes.substr(0, bytes.size() / 2)));
    const QString garbage = QString::fromStdString(dir.write("garbage.dvx", "not a project\n"));
    const QString gcode = QString::fromStdString(testDataPath("scene_squares.gcode"));
    const QString out = path("shot.png");
    const QString saved = path("saved.dvx");
    const struct {
        QStringList arguments;
        QString says;
    } cases[] = {
        {{truncated}, "cannot open project " + truncated},
        {{garbage}, "cannot open project " + garbage},
        {{table, "/no/such/project.dvx"}, "cannot open project /no/such/project.dvx"},
        {{"--save-project", "/no/such/dir/saved.dvx", table},
         "cannot save project /no/such/dir/saved.dvx"},
        {{"--save-project", saved, gcode}, "cannot save project " + saved},
        {{"--save-project", path("saved.stl"), table}, "must end in .dvx"},
    };
    for (const auto& c : cases) {
        const ShotRun run = shoot(c.arguments, out);
        EXPECT_NE(run.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.output.contains(c.says)) << run.output.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(saved)) << c.arguments.join(' ').toStdString();
    }
    // The project the failed runs read is as it was.
    EXPECT_EQ(readBytes(project.toStdString()), bytes);
}

} // namespace
