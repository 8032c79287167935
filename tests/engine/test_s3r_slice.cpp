// End to end with the real Slic3r console program: slice-run loads models onto the plate and
// slices them through the Slic3r back-end; the printer files read back through the preview's
// reader with the moves where the models stand, each extruder prints its own models, and the
// program's own supports reach the print check marked.

#include "EngineTestUtil.h"
#include "engine/AmfWriter.h"
#include "engine/S3rCaller.h"
#include "engine/TempFileMgr.h"
#include "geometry/BoundingBox.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <vector>

namespace {

// The skirt lies a few millimetres around the models, on the first layer only.
constexpr float kAboveSkirt = 0.6f;
constexpr float kLineWidth = 0.5f;

ToolRun sliceRun(const TestDir& dir, const QStringList& args) {
    return runSliceTool(dir, QStringList{"--engine", "1"} + args, true);
}

// Each extruder keeps its own absolute E: it goes back only by a retraction, never to a
// reset that the conversion would have dropped.
void expectNoResetOfE(const std::vector<GcodePoint>& points, const char* what) {
    std::map<int, double> highest;
    for (const GcodePoint& p : points) {
        auto seen = highest.emplace(p.extruderCode, p.extrusion).first;
        EXPECT_GT(p.extrusion, seen->second - 3.0) << what << " extruder " << p.extruderCode;
        if (p.extrusion < seen->second - 3.0)
            return;
        seen->second = std::max<double>(seen->second, p.extrusion);
    }
}

void expectWithin(const BoundingBox& moves, const BoundingBox& model, const char* what) {
    expectNearXY(moves, model, kLineWidth, what);
    EXPECT_NEAR(moves.max.z, model.max.z, kLineWidth) << what;
}

// A column with an arm sticking out 8 mm above the plate, from x -30 to -15.
std::string ellStl() {
    std::string ell = boxStl(-30, -4, 0, -26, 4, 10);
    ell.resize(ell.rfind("endsolid"));
    const std::string arm = boxStl(-26, -4, 8, -15, 4, 10);
    return ell + arm.substr(arm.find('\n') + 1);
}

// The beads of a G-code file as the print check reads them: how many lay the program's own
// supports and how many the models, where the supports' lie, and whether a run of them was
// open at a tool change or at the end of the file.
struct BeadRoles {
    std::size_t support = 0;
    std::size_t model = 0;
    float minX = 1e9f;
    float maxX = -1e9f;
    float top = 0.0f; // of the highest layer with a support bead, mm
    bool leftOpen = false;
};

BeadRoles beadRoles(const std::string& path) {
    BeadRoles roles;
    PrintLayers print{CellGrid(230, 150, 10)};
    std::string error;
    EXPECT_TRUE(print.readFile(QString::fromStdString(path), &error)) << error;
    for (const auto& [key, layer] : print.layers()) {
        for (const LayerBeads& beads : layer.beads) {
            beads.forEach([&roles, key = key](const BeadSegment& b) {
                if (!b.support) {
                    ++roles.model;
                    return;
                }
                ++roles.support;
                roles.minX = std::min({roles.minX, b.x0, b.x1});
                roles.maxX = std::max({roles.maxX, b.x0, b.x1});
                roles.top = std::max(roles.top, key * 0.01f);
            });
        }
    }
    std::istringstream lines(readBytes(path));
    bool open = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == PrintLayers::kSupportRole || line == PrintLayers::kModelRole)
            open = line == PrintLayers::kSupportRole;
        else if (open && line.compare(0, 4, "M108") == 0)
            roles.leftOpen = true;
    }
    roles.leftOpen = roles.leftOpen || open;
    return roles;
}

TEST(S3rSlice, CubeBecomesAPrinterFileWhereTheCubeStands) {
    TestDir dir;
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    const ToolRun run = sliceRun(dir, {"-o", "cube.gx", "cube.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("progress: 95%"));
    EXPECT_TRUE(run.out.contains("progress: 100%"));

    const std::string gx = dir.path("cube.gx");
    const std::string bytes = readBytes(gx);
    const GxHeader header = readHeader(bytes);
    EXPECT_EQ(header.flags, 1);
    EXPECT_GT(header.gcodeOffset, 58u) << "the thumbnail";
    EXPECT_GT(header.printTime, 0u);
    EXPECT_GT(header.rightMaterial, 0u);
    EXPECT_EQ(header.leftMaterial, 0u);
    const std::string text = bytes.substr(header.gcodeOffset);
    EXPECT_EQ(text.find("G92"), std::string::npos);
    EXPECT_EQ(text.find("M140 S110\n"), 0u);

    const std::map<int, BoundingBox> boxes = extrusionBoxes(readPath(gx), kAboveSkirt);
    ASSERT_EQ(boxes.count(2), 1u);
    EXPECT_EQ(boxes.count(1), 0u);
    expectWithin(boxes.at(2), BoundingBox(Vec3(-5, -5, 0), Vec3(5, 5, 10)), "cube");
    expectNoResetOfE(readPath(gx), "cube");
    EXPECT_TRUE(
        QDir(QString::fromStdString(dir.path("work"))).entryList({"S3r*"}, QDir::Files).isEmpty());
}

// A model with scene supports on the right extruder, alone and beside a model on the left:
// the supports print with their model's extruder under its arm, the left model's moves
// follow "M108 T1", and the program's own tool changes stay in the file.
TEST(S3rSlice, SupportsPrintWithTheirModelsExtruder) {
    TestDir dir;
    dir.write("ell.stl", ellStl());
    dir.write("box.stl", boxStl(15, -5, 0, 25, 5, 6));
    const struct {
        const char* what;
        QStringList models;
        std::uint16_t flags;
    } scenes[] = {{"right only", {"ell.stl"}, 1 | 8},
                  {"both", {"ell.stl", "--left", "box.stl"}, 1 | 2 | 8}};
    for (const auto& scene : scenes) {
        const ToolRun run = sliceRun(dir, QStringList{"-o", "out.GX", "--supports"} + scene.models);
        ASSERT_EQ(run.code, 0) << scene.what << run.out.toStdString();
        const QRegularExpressionMatch columns =
            QRegularExpression("supports: (\\d+)").match(run.out);
        ASSERT_TRUE(columns.hasMatch()) << run.out.toStdString();
        ASSERT_GT(columns.captured(1).toInt(), 0) << scene.what;

        const std::string gx = dir.path("out.GX");
        const std::string bytes = readBytes(gx);
        const GxHeader header = readHeader(bytes);
        EXPECT_EQ(header.flags, scene.flags) << scene.what;
        EXPECT_GT(header.rightMaterial, 0u) << scene.what;
        const std::vector<GcodePoint> points = readPath(gx);
        expectNoResetOfE(points, scene.what);
        const std::map<int, BoundingBox> boxes = extrusionBoxes(points, kAboveSkirt);
        ASSERT_EQ(boxes.count(2), 1u) << scene.what;
        expectWithin(boxes.at(2), BoundingBox(Vec3(-30, -4, 0), Vec3(-15, 4, 10)), scene.what);
        bool underArm = false;
        for (size_t i = 1; i < points.size(); ++i) {
            const GcodePoint& p = points[i];
            if (p.extrusion > points[i - 1].extrusion && p.extruderCode == 2 &&
                points[i - 1].extruderCode == 2 && p.x > -24 && p.x < -17 && p.z > 2 && p.z < 6)
                underArm = true;
        }
        EXPECT_TRUE(underArm) << scene.what << ": no support printed under the arm";
        if (!(scene.flags & 2)) {
            EXPECT_EQ(boxes.count(1), 0u) << scene.what;
            continue;
        }
        EXPECT_GT(header.leftMaterial, 0u);
        const std::string text = bytes.substr(header.gcodeOffset);
        size_t changes = 0;
        for (size_t at = text.find("\nM108 T1\n"); at != std::string::npos;
             at = text.find("\nM108 T1\n", at + 1))
            ++changes;
        EXPECT_GE(changes, 5u) << "a tool change in every layer of both models";
        ASSERT_EQ(boxes.count(1), 1u);
        expectWithin(boxes.at(1), BoundingBox(Vec3(15, -5, 0), Vec3(25, 5, 6)), "left");
    }
}

// The program's own supports reach the print check marked as such, under the arm and nowhere
// else, alone and beside a model of the other extruder; without them no bead is marked.
TEST(S3rSlice, TheProgramsSupportsAreMarkedForTheCheck) {
    TestDir dir;
    dir.write("ell.stl", ellStl());
    dir.write("box.stl", boxStl(15, -5, 0, 25, 5, 6));
    const struct {
        const char* what;
        QStringList args;
        bool supports;
    } cases[] = {
        {"the program's supports", {"--slicer-supports", "ell.stl"}, true},
        {"beside a left model", {"--slicer-supports", "ell.stl", "--left", "box.stl"}, true},
        {"no supports", {"ell.stl"}, false},
    };
    for (const auto& c : cases) {
        const ToolRun run = sliceRun(dir, QStringList{"-o", "out.gcode"} + c.args);
        ASSERT_EQ(run.code, 0) << c.what << run.out.toStdString();
        const BeadRoles roles = beadRoles(dir.path("out.gcode"));
        EXPECT_GT(roles.model, 0u) << c.what;
        EXPECT_FALSE(roles.leftOpen) << c.what;
        if (!c.supports) {
            EXPECT_EQ(roles.support, 0u) << c.what;
            continue;
        }
        EXPECT_GT(roles.support, 0u) << c.what;
        // Under the arm, reaching a bead or two beyond it, and under its 8 mm.
        EXPECT_GT(roles.minX, -28.0f) << c.what;
        EXPECT_LT(roles.maxX, -13.0f) << c.what;
        EXPECT_LT(roles.top, 8.0f) << c.what;
    }
}

// The AMF document of two boxes is read by the program, which gives the second volume its
// second tool.
TEST(S3rSlice, ProgramReadsTheAmfDocument) {
    TestDir dir;
    const auto box = [](float x0, float x1) {
        auto mesh = QSharedPointer<Mesh>::create();
        const float p[8][3] = {{x0, -5, 0}, {x1, -5, 0}, {x1, 5, 0}, {x0, 5, 0},
                               {x0, -5, 5}, {x1, -5, 5}, {x1, 5, 5}, {x0, 5, 5}};
        for (const auto& v : p)
            mesh->vertices.insert(mesh->vertices.end(), v, v + 3);
        mesh->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                         1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
        return mesh;
    };
    const QString amf = QString::fromStdString(dir.path("two.amf"));
    ASSERT_EQ(saveMesh(amf, {MeshInstance(box(-20, -10), Matrix4())},
                       {MeshInstance(box(0, 10), Matrix4::translation(Vec3(5, 0, 0)))}),
              16);
    // The run's configuration as the back-end writes it from the shipped one.
    TempFileMgr::instance().setDir(QString::fromStdString(dir.path("")));
    SliceParam param;
    param.engine.config = QString(ULM_BINARY_DIR) + "/bin/engine/conf/slic3r.ini";
    engine::S3rCaller caller;
    QProcess slic3r;
    slic3r.start(QString(ULM_BINARY_DIR) + "/bin/engine/slic3r/bin/slic3r",
                 caller.writeIni(amf, &param, true, true));
    ASSERT_TRUE(slic3r.waitForFinished(120000));
    ASSERT_EQ(slic3r.exitCode(), 0) << slic3r.readAllStandardError().toStdString();
    const std::vector<GcodePoint> points = readPath(dir.path("two.gcode"));
    const std::map<int, BoundingBox> boxes = extrusionBoxes(points, kAboveSkirt);
    ASSERT_EQ(boxes.size(), 2u);
    expectWithin(boxes.at(2), BoundingBox(Vec3(-20, -5, 0), Vec3(-10, 5, 5)), "first volume");
    expectWithin(boxes.at(1), BoundingBox(Vec3(5, -5, 0), Vec3(15, 5, 5)), "second volume");
}

} // namespace
