// The room that the back-ends keep for the programs' skirt, wall and raft before slicing is the
// room that the programs take: a job whose print would leave the build volume is refused before
// slicing, with its cause, and the job just inside prints, reaching as far as the programs'
// output was measured to reach.

#include "EngineTestUtil.h"
#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/ZkEngine.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What an engine computes for a request: how far its extrusion reaches beyond the models on
// the plate, where its last layer over the raft ends on a model of the given top, and how far
// the raft lifts the models at the least.
struct Computed {
    float reach = 0;
    float top = 0;
    float lift = 0;
};

template <class E> Computed computedBy(const SliceParam& param, float modelTop) {
    E e;
    std::string what;
    return {e.plateMargin(&param, &what), e.raftTop(&param, modelTop), e.raftLift(&param)};
}

Computed computed(int number, const SliceParam& param, float modelTop) {
    if (number == 0)
        return computedBy<engine::SkfEngine>(param, modelTop);
    if (number == 1)
        return computedBy<engine::S3rEngine>(param, modelTop);
    return computedBy<engine::ZkEngine>(param, modelTop);
}

// Against the programs' output for the heights that the slicing dialog allows (layers of 0.05
// to 0.4 mm, first layers of 0.05 to 1 mm; Skeinforge's first layer is as high as the others),
// measured on a 40 by 20 mm box 3.111 mm high in the middle of the plate: how far the
// extrusion reached beyond the box (0: not at all) and, with the raft, the top of the last
// layer. slic3r writes positions to a thousandth of a millimetre.
TEST(FitMargins, ComputedMarginsAreThoseOfThePrograms) {
    const float modelTop = 3.111f;
    const struct {
        int engine;
        float layer, first;
        bool raft, wall, skirt;
        float reach, top;
    } measured[] = {
        {1, 0.10f, 0.20f, false, false, true, 4.357f, 0},
        {1, 0.10f, 0.20f, true, true, true, 5.796f, 3.500f},
        {1, 0.20f, 0.30f, false, true, true, 5.071f, 0},
        {1, 0.20f, 0.30f, true, false, false, 1.092f, 3.700f},
        {1, 0.20f, 0.30f, true, false, true, 5.628f, 3.700f},
        {1, 0.30f, 0.40f, true, false, true, 5.817f, 3.700f},
        {1, 0.15f, 0.25f, true, true, true, 5.980f, 3.550f},
        {1, 0.40f, 1.00f, true, true, true, 8.738f, 4.400f},
        // A first layer this thin holds no raft; the models are lifted all the same.
        {1, 0.05f, 0.05f, true, false, false, 0, 3.350f},
        {1, 0.05f, 0.05f, true, true, true, 4.179f, 3.350f},
        {0, 0.05f, 0.05f, true, false, true, 4.522f, 3.950f},
        {0, 0.10f, 0.10f, false, false, true, 3.379f, 0},
        {0, 0.20f, 0.20f, true, false, true, 4.489f, 4.200f},
        {0, 0.30f, 0.30f, true, false, false, 1.132f, 4.200f},
        {0, 0.40f, 0.40f, true, false, true, 4.457f, 4.400f},
        {2, 0.10f, 0.20f, true, true, false, 6.846f, 4.110f},
        {2, 0.20f, 0.30f, false, true, false, 5.671f, 0},
        {2, 0.20f, 0.30f, true, false, false, 1.132f, 4.310f},
        {2, 0.15f, 0.25f, true, true, false, 6.825f, 4.160f},
        {2, 0.05f, 0.05f, true, true, false, 6.911f, 3.960f},
        {2, 0.30f, 0.40f, true, true, false, 6.771f, 4.310f},
        // The configuration holds no first layer above 0.4 mm.
        {2, 0.40f, 1.00f, true, true, false, 6.771f, 4.410f},
    };
    for (const auto& m : measured) {
        std::ostringstream what;
        what << "engine " << m.engine << ", layers " << m.layer << "/" << m.first
             << (m.raft ? ", raft" : "") << (m.wall ? ", wall" : "") << (m.skirt ? ", skirt" : "");
        SliceParam param;
        param.layerHeight = m.layer;
        param.firstLayerHeight = m.first;
        param.raft = m.raft ? 1 : 0;
        param.wall = m.wall ? 1 : 0;
        param.skirt = m.skirt;
        const Computed c = computed(m.engine, param, modelTop);
        EXPECT_NEAR(c.reach, m.reach, 0.002f) << what.str();
        if (!m.raft)
            continue;
        EXPECT_NEAR(c.top, m.top, 0.002f) << what.str();
        // The least lift, which the audit expects, lies within a layer below this one.
        EXPECT_LE(c.lift, m.top - modelTop + 0.001f) << what.str();
        EXPECT_GT(c.lift + m.layer, m.top - modelTop) << what.str();
    }
}

// A box of width by depth by height mm in the middle of the plate, or with both: one such
// tower on each extruder, 30 mm apart.
struct Box {
    float width, depth, height;
};

// Each job that the programs' skirt, wall or raft would carry out of the default build volume
// (230 by 150 by 140 mm) at the default layers (0.2 mm, the first 0.3 mm) is refused before
// slicing; the job just inside prints, and its extrusion reaches as far beyond the boxes and,
// with the raft, as high as measured.
TEST(FitMargins, JobsBeyondTheVolumeAreRefusedBeforeSlicing) {
    TestDir dir;
    const struct {
        const char* what;
        int engine;
        QString option;
        bool both;
        Box inside;
        float reach, top; // of the job inside: beyond the boxes, and with the raft, the top
        Box beyond;
        const char* refusal;
    } jobs[] = {
        {"Slic3r's wall",
         1,
         "--wall",
         false,
         {219.85f, 139.85f, 1},
         5.071f,
         0,
         {219.9f, 139.9f, 1},
         "With the wall the print would reach X -115.02 to 115.02, Y -75.02 to 75.02"},
        {"Slic3r's skirt around the raft",
         1,
         "--raft",
         false,
         {218.74f, 100, 1},
         5.628f,
         1.5f,
         {218.8f, 100, 1},
         "With the skirt around the raft the print would reach X -115.03 to 115.03"},
        {"Slic3r's raft under a tower",
         1,
         "--raft",
         false,
         {6, 6, 139.45f},
         5.628f,
         139.9f,
         {6, 6, 139.6f},
         "With the raft the print would reach 140.1 mm; the printer builds 140.0 mm"},
        {"rududoze's raft under a tower",
         2,
         "--raft",
         false,
         {6, 6, 138.85f},
         1.132f,
         139.91f,
         {6, 6, 139.0f},
         "With the raft the print would reach 140.1 mm; the printer builds 140.0 mm"},
        {"rududoze's wall",
         2,
         "--wall",
         false,
         {218.65f, 100, 1},
         5.671f,
         0,
         {219.0f, 100, 1},
         "With the pre-extrusion wall the print would reach X -115.2 to 115.2"},
        {"Skeinforge's skirt around the raft",
         0,
         "--raft",
         false,
         {221.0f, 100, 1},
         4.489f,
         2.0f,
         {221.4f, 100, 1},
         "With the skirt around the raft the print would reach X -115.2 to 115.2"},
        {"the raft program's raft under a tower on each extruder",
         0,
         "--raft",
         true,
         {6, 6, 139.05f},
         4.489f,
         139.85f,
         {6, 6, 139.1f},
         "With the raft the print would reach 140.1 mm; the printer builds 140.0 mm"},
    };
    for (const auto& job : jobs) {
        for (bool inside : {true, false}) {
            const std::string what =
                std::string(job.what) + (inside ? ", just inside" : ", beyond the volume");
            const Box& b = inside ? job.inside : job.beyond;
            const float x = job.both ? 15.0f : 0.0f;
            QStringList args{"--engine", QString::number(job.engine), job.option, "-o",
                             QString::fromStdString(dir.path("job.gcode"))};
            const auto tower = [&](const char* name, float centre) {
                return QString::fromStdString(
                    dir.write(name, boxStl(centre - b.width / 2, -b.depth / 2, 0,
                                           centre + b.width / 2, b.depth / 2, b.height)));
            };
            args << "--right" << tower("right.stl", -x);
            if (job.both)
                args << "--left" << tower("left.stl", x);
            QFile::remove(QString::fromStdString(dir.path("job.gcode")));
            const ToolRun run = runSliceTool(dir, args, true);
            if (!inside) {
                EXPECT_EQ(run.code, 2) << what << "\n" << run.out.toStdString();
                EXPECT_TRUE(run.out.contains(job.refusal)) << what << "\n" << run.out.toStdString();
                EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("job.gcode")))) << what;
                continue;
            }
            ASSERT_EQ(run.code, 0) << what << "\n" << run.out.toStdString();
            // Both extruders' moves: the raft and its skirt may be either's.
            const float halfX = x + b.width / 2;
            float reach = -1000;
            float top = 0;
            for (const auto& [code, moves] : extrusionBoxes(readPath(dir.path("job.gcode")))) {
                reach = std::max({reach, moves.max.x - halfX, -halfX - moves.min.x,
                                  moves.max.y - b.depth / 2, -b.depth / 2 - moves.min.y});
                top = std::max(top, moves.max.z);
            }
            EXPECT_NEAR(reach, job.reach, 0.002f) << what;
            if (job.top > 0) {
                EXPECT_NEAR(top, job.top, 0.002f) << what;
            }
        }
    }
}

} // namespace
