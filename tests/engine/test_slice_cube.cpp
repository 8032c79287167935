// End to end: slice-run loads models onto the plate and slices them through the zkslicer
// back-end with the real slicing program; the printer files read back through the preview's
// reader, and their moves lie where the models stand.

#include "EngineTestUtil.h"
#include "RealZkRequest.h"
#include "engine/Slicer.h"
#include "geometry/BoundingBox.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"
#include "scene/interface/ManagerFactory.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr float kLineWidth = 0.4f;

ToolRun sliceRun(const TestDir& dir, const QStringList& args) {
    return runSliceTool(dir, args);
}

void expectNear(const BoundingBox& moves, const BoundingBox& model, const char* what) {
    expectNearXY(moves, model, kLineWidth, what);
    EXPECT_LT(moves.min.z, 0.5f) << what;
    EXPECT_NEAR(moves.max.z, model.max.z, kLineWidth) << what;
}

// The header's statistics are the preview's estimate of the file itself.
void expectOwnEstimate(const std::string& gx, const GxHeader& header) {
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    float minutes = -1;
    float right = -1;
    float left = -1;
    ASSERT_EQ(models->getGcodeInfo(QString::fromStdString(gx), &minutes, &right, &left), 0);
    factory.destroyModelManager(models);
    EXPECT_GT(header.printTime, 0u);
    EXPECT_EQ(header.printTime, static_cast<std::uint32_t>(minutes * 60));
    EXPECT_EQ(header.rightMaterial, static_cast<std::uint32_t>(right * 1000));
    EXPECT_EQ(header.leftMaterial, static_cast<std::uint32_t>(left * 1000));
}

TEST(SliceCube, CubeBecomesAPrinterFileWhereTheCubeStands) {
    TestDir dir;
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    const ToolRun run = sliceRun(dir, {"-o", "cube.gx", "cube.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("progress: 100%"));

    const std::string gx = dir.path("cube.gx");
    const std::string bytes = readBytes(gx);
    const GxHeader header = readHeader(bytes);
    EXPECT_EQ(std::string(header.magic, 16), std::string("xgcode 1.0\n\0\0\0\0\0", 16));
    EXPECT_EQ(header.flags, 1);
    EXPECT_EQ(header.thumbnail1Offset, 58u);
    EXPECT_EQ(header.thumbnail2Offset, header.gcodeOffset);
    const QImage thumb = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()) + 58,
                                          static_cast<int>(header.gcodeOffset - 58), "BMP");
    EXPECT_EQ(thumb.size(), QSize(80, 60));
    EXPECT_EQ(header.leftMaterial, 0u);
    EXPECT_GT(header.rightMaterial, 0u);
    expectOwnEstimate(gx, header);

    const std::map<int, BoundingBox> boxes = extrusionBoxes(readPath(gx));
    ASSERT_EQ(boxes.count(2), 1u);
    EXPECT_EQ(boxes.count(1), 0u);
    expectNear(boxes.at(2), BoundingBox(Vec3(-5, -5, 0), Vec3(5, 5, 10)), "cube");
}

// Two models on two extruders: each extruder prints where its model stands.
TEST(SliceCube, TwoExtrudersPrintTheirOwnModels) {
    TestDir dir;
    dir.write("a.stl", boxStl(-25, -5, 0, -15, 5, 10));
    dir.write("b.stl", boxStl(15, -5, 0, 25, 5, 6));
    const ToolRun run = sliceRun(dir, {"-o", "two.gcode", "a.stl", "--left", "b.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    const std::map<int, BoundingBox> boxes = extrusionBoxes(readPath(dir.path("two.gcode")));
    ASSERT_EQ(boxes.size(), 2u);
    expectNear(boxes.at(2), BoundingBox(Vec3(-25, -5, 0), Vec3(-15, 5, 10)), "right");
    expectNear(boxes.at(1), BoundingBox(Vec3(15, -5, 0), Vec3(25, 5, 6)), "left");
}

// Supports made in the scene, a raft and a wall all reach the program.
TEST(SliceCube, SupportsRaftAndWallReachTheProgram) {
    TestDir dir;
    dir.write("a.stl", boxStl(-25, -5, 0, -15, 5, 10));
    // A column with an arm sticking out 8 mm above the plate.
    std::string ell = boxStl(15, -4, 0, 19, 4, 10);
    ell.resize(ell.rfind("endsolid"));
    std::string arm = boxStl(19, -4, 8, 30, 4, 10);
    ell += arm.substr(arm.find('\n') + 1);
    dir.write("ell.stl", ell);
    const ToolRun run = sliceRun(
        dir, {"-o", "two.GX", "--supports", "--raft", "--wall", "a.stl", "--left", "ell.stl"});
    ASSERT_EQ(run.code, 0) << run.out.toStdString();
    const QRegularExpressionMatch columns = QRegularExpression("supports: (\\d+)").match(run.out);
    ASSERT_TRUE(columns.hasMatch()) << run.out.toStdString();
    EXPECT_GT(columns.captured(1).toInt(), 0);

    const std::string gx = dir.path("two.GX");
    const GxHeader header = readHeader(readBytes(gx));
    EXPECT_EQ(header.flags, 1 | 2 | 8);
    EXPECT_GT(header.rightMaterial, 0u);
    EXPECT_GT(header.leftMaterial, 0u);
    const std::vector<GcodePoint> points = readPath(gx);
    bool underArm = false;
    float top = 0;
    BoundingBox all = BoundingBox::emptyAccumulation();
    for (const auto& entry : extrusionBoxes(points)) {
        all.merge(entry.second);
        top = std::max(top, entry.second.max.z);
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        if (p.extrusion > points[i - 1].extrusion && p.extruderCode == points[i - 1].extruderCode &&
            p.x > 21 && p.x < 28 && p.z > 2 && p.z < 6)
            underArm = true;
    }
    EXPECT_TRUE(underArm) << "no support printed under the arm";
    // The raft lifts the models; the wall stands apart from them.
    EXPECT_GT(top, 10.0f + kLineWidth);
    EXPECT_LT(all.min.x, -25.0f - 2.5f);
    EXPECT_GT(all.max.x, 30.0f + 2.5f);
}

} // namespace

namespace {

// The real program's fault switches through the back-end: a crash, a run without output and
// a slow run aborted from another thread.
TEST(SliceCube, FaultsOfTheRealProgramFailOrAbortCleanly) {
    TestDir dir;
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    const std::string stl = dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    graph::MeshId* id = models->loadModel(QString::fromStdString(stl), nullptr, nullptr);
    ASSERT_NE(id, nullptr);
    SliceParam param = realZkRequest(dir.path("work"));
    const struct {
        const char* fault;
        int code;
    } cases[] = {{"crash", 4}, {"nooutput", 2}, {"slow", 1}};
    for (const auto& c : cases) {
        qputenv("ULM_ZK_FAULT", c.fault);
        qputenv("ULM_ZK_SLOW_S", "600");
        std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
        const bool slow = std::string(c.fault) == "slow";
        std::atomic<bool> done{false};
        std::atomic<bool> reported{false};
        // Only the slow run is aborted, once the slicer has reported progress: the others
        // must end by themselves, however long the machine takes.
        std::thread aborter([&] {
            while (slow && !done && !reported)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (slow)
                slicer->abort();
        });
        const QString out = QString::fromStdString(dir.path("fault.gx"));
        const ProgressCallback onProgress = [](int, void* user) {
            static_cast<std::atomic<bool>*>(user)->store(true);
        };
        testing::internal::CaptureStdout();
        const int result = slicer->slice(out, {id}, &param, nullptr, onProgress, &reported);
        const std::string said = testing::internal::GetCapturedStdout();
        done = true;
        aborter.join();
        EXPECT_EQ(result, c.code) << c.fault;
        // The log names the source file inside the tree, and a crash its signal.
        EXPECT_EQ(said.find(std::string("[") + ULM_SOURCE_DIR), std::string::npos) << said;
        if (std::string(c.fault) == "crash")
            EXPECT_NE(said.find("crashed: killed by signal 9, killed"), std::string::npos) << said;
        EXPECT_FALSE(QFile::exists(out)) << c.fault;
    }
    qunsetenv("ULM_ZK_FAULT");
    qunsetenv("ULM_ZK_SLOW_S");
    factory.destroyModelManager(models);
}

} // namespace
