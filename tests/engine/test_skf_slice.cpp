// End to end through the Skeinforge back-end with the real stand-in program: slice-run turns
// a cube and a two-extruder scene with supports into printer files whose moves lie where the
// models stand; the program's faults fail or abort the request cleanly.

#include "EngineTestUtil.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "geometry/BoundingBox.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintLayers.h"
#include "scene/interface/ManagerFactory.h"

#include <QDir>
#include <QProcess>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr float kLineWidth = 0.5f;

ToolRun sliceRun(const TestDir& dir, const QStringList& args) {
    return runSliceTool(dir, QStringList{"--engine", "0"} + args);
}

TEST(SkfSlice, CubeBecomesAPrinterFileWhereTheCubeStands) {
    TestDir dir;
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    const ToolRun run = sliceRun(dir, {"-o", "cube.Gx", "cube.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("progress: 100%"));
    const std::string bytes = readBytes(dir.path("cube.Gx"));
    GxHeader header;
    ASSERT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    bytes.size(), header));
    EXPECT_EQ(header.flags, 1);
    EXPECT_GT(header.printTime, 0u);
    EXPECT_GT(header.rightMaterial, 0u);
    const std::vector<GcodePoint> points = readPath(dir.path("cube.Gx"));
    const std::map<int, BoundingBox> boxes = extrusionBoxes(points);
    ASSERT_EQ(boxes.count(2), 1u);
    EXPECT_EQ(boxes.count(1), 0u);
    EXPECT_LT(boxes.at(2).min.z, 0.5f);
    EXPECT_NEAR(boxes.at(2).max.z, 10.0f, kLineWidth);
    // The skirt goes round the cube on the first layer; above it, the cube alone.
    EXPECT_LT(boxes.at(2).min.x, -5.0f - 1.0f);
    expectNearXY(extrusionBoxes(points, 0.5f).at(2), BoundingBox(Vec3(-5, -5, 0), Vec3(5, 5, 10)),
                 kLineWidth, "cube");
    EXPECT_TRUE(QDir(QString::fromStdString(dir.path("work")))
                    .entryList({"SkfTemp*"}, QDir::Files)
                    .isEmpty());
}

// Supports of the right model (choice 1) print with it; the left model prints its own; the
// layers alternate with tool changes: the left extruder's first declares it unprimed, the
// later ones prime back what they retracted.
TEST(SkfSlice, TwoExtrudersWithSupportsInterleaveTheirLayers) {
    TestDir dir;
    // A column with an arm sticking out 8 mm above the plate, on the right extruder.
    std::string ell = boxStl(15, -4, 0, 19, 4, 10);
    ell.resize(ell.rfind("endsolid"));
    const std::string arm = boxStl(19, -4, 8, 30, 4, 10);
    ell += arm.substr(arm.find('\n') + 1);
    dir.write("ell.stl", ell);
    dir.write("b.stl", boxStl(-25, -5, 0, -15, 5, 6));
    const ToolRun run =
        sliceRun(dir, {"-o", "two.gcode", "--supports", "ell.stl", "--left", "b.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    const std::string gcode = readBytes(dir.path("two.gcode"));
    EXPECT_NE(gcode.find("M108 T1\nG92 E0.00\nG1 "), std::string::npos);
    EXPECT_EQ(gcode.find("M108 T1\nG92 E-5.00\nG1 E0.00\n"), std::string::npos);
    // A later change to the left primes back the 5 mm it retracted.
    const std::size_t later = gcode.find("\nM108 T1\nG92 E", gcode.find("M108 T0\nG92 E"));
    ASSERT_NE(later, std::string::npos);
    EXPECT_EQ(gcode.compare(gcode.find('\n', later + 14), 5, "\nG1 E"), 0);
    EXPECT_NE(gcode.find("\nM108 T0\nG92 E"), std::string::npos);

    const std::vector<GcodePoint> points = readPath(dir.path("two.gcode"));
    const std::map<int, BoundingBox> boxes = extrusionBoxes(points, 0.5f);
    ASSERT_EQ(boxes.size(), 2u);
    expectNearXY(boxes.at(1), BoundingBox(Vec3(-25, -5, 0), Vec3(-15, 5, 6)), kLineWidth, "left");
    EXPECT_GT(boxes.at(2).max.x, 30.0f - kLineWidth);
    bool underArm = false;
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        if (p.extruderCode == 2 && points[i - 1].extruderCode == 2 &&
            p.extrusion > points[i - 1].extrusion && p.x > 21 && p.x < 28 && p.z > 2 && p.z < 6)
            underArm = true;
    }
    EXPECT_TRUE(underArm) << "the right model's supports were not printed";
}

// The program's own supports reach the print check marked as such, under the arm of a column
// and nowhere else; without them no bead is marked.
TEST(SkfSlice, TheProgramsSupportsAreMarkedForTheCheck) {
    TestDir dir;
    std::string ell = boxStl(15, -4, 0, 19, 4, 10);
    ell.resize(ell.rfind("endsolid"));
    const std::string arm = boxStl(19, -4, 8, 30, 4, 10);
    dir.write("ell.stl", ell + arm.substr(arm.find('\n') + 1));
    for (bool supports : {true, false}) {
        const ToolRun run =
            sliceRun(dir, supports ? QStringList{"-o", "out.gcode", "--slicer-supports", "ell.stl"}
                                   : QStringList{"-o", "out.gcode", "ell.stl"});
        ASSERT_EQ(run.code, 0) << supports << run.out.toStdString();
        PrintLayers print{CellGrid(230, 150, 10)};
        std::string error;
        ASSERT_TRUE(print.readFile(QString::fromStdString(dir.path("out.gcode")), &error)) << error;
        std::size_t support = 0;
        std::size_t model = 0;
        float minX = 1e9f;
        float maxX = -1e9f;
        long top = 0;
        for (const auto& [key, layer] : print.layers()) {
            layer.beads[0].forEach([&, key = key](const BeadSegment& b) {
                if (!b.support) {
                    ++model;
                    return;
                }
                ++support;
                minX = std::min({minX, b.x0, b.x1});
                maxX = std::max({maxX, b.x0, b.x1});
                top = std::max(top, key);
            });
        }
        EXPECT_GT(model, 0u) << supports;
        if (!supports) {
            EXPECT_EQ(support, 0u);
            continue;
        }
        // Under the arm, from x 19 to 30, reaching a bead or two beyond it, and under its 8 mm.
        EXPECT_GT(support, 0u);
        EXPECT_GT(minX, 17.0f);
        EXPECT_LT(maxX, 32.0f);
        EXPECT_LT(top, 800);
    }
}

// The real program's faults: a crash and a run without output fail; a stale output of an
// earlier run is not taken; a slow two-extruder run (three programs) is aborted.
TEST(SkfSlice, FaultsOfTheProgramFailOrAbortCleanly) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const std::string right = dir.write("r.stl", boxStl(-15, -5, 0, -5, 5, 4));
    const std::string left = dir.write("l.stl", boxStl(5, -5, 0, 15, 5, 4));
    graph::MeshId* r = models->loadModel(QString::fromStdString(right), nullptr, nullptr);
    graph::MeshId* l = models->loadModel(QString::fromStdString(left), nullptr, nullptr);
    ASSERT_TRUE(r && l);
    const int leftExtruder = 1;
    models->setExtruder(l, &leftExtruder);
    SliceParam param;
    param.engine = engine::engineFolderParam(0, QString(ULM_BINARY_DIR) + "/bin/engine",
                                             QString::fromStdString(dir.path("work")));
    const std::string stale = "work/SkfTemp0_" + std::to_string(::getpid()) + ".gcode";
    const struct {
        const char* fault;
        bool two;
        int code;
    } cases[] = {{"crash", false, 4},
                 {"nooutput", false, 2},
                 {"nooutput", true, 2},
                 {"crash", true, 4},
                 {"slow", true, 1}};
    for (const auto& c : cases) {
        qputenv("ULM_SKF_FAULT", c.fault);
        // Far longer than any test may wait: the slow run ends only by the abort.
        qputenv("ULM_SKF_SLOW_S", "600");
        QDir().mkpath(param.engine.workDir);
        dir.write(stale, "(<layer>)\nG1 X1 Y1 Z0.2 E1\n(</layer>)\n");
        std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
        const bool slow = c.code == 1;
        std::atomic<bool> done{false};
        std::atomic<bool> reported{false};
        // Only the slow run is aborted, once the slicer reports its programs' progress: the
        // others must end by themselves, however long the machine takes.
        std::thread aborter([&] {
            while (slow && !done && !reported)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (slow)
                slicer->abort();
        });
        const ProgressCallback onProgress = [](int, void* user) {
            static_cast<std::atomic<bool>*>(user)->store(true);
        };
        const QString out = QString::fromStdString(dir.path("fault.gx"));
        std::vector<graph::MeshId*> ids{r};
        if (c.two)
            ids.push_back(l);
        const int result = slicer->slice(out, ids, &param, nullptr, onProgress, &reported);
        done = true;
        aborter.join();
        EXPECT_EQ(result, c.code) << c.fault << " " << c.two;
        EXPECT_FALSE(QFile::exists(out)) << c.fault;
        EXPECT_TRUE(QDir(param.engine.workDir).entryList({"SkfTemp*"}, QDir::Files).isEmpty())
            << c.fault << " " << c.two;
    }
    qunsetenv("ULM_SKF_FAULT");
    qunsetenv("ULM_SKF_SLOW_S");
    factory.destroyModelManager(models);
}

} // namespace
