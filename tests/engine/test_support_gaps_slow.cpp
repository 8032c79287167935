// Two extruders' models a small gap apart through slice-run as placed, on the three real
// programs: a table over a box on the scene's supports, with the box on either extruder, prints
// with nothing more laid inside the box than the box alone lays; and a slab thinner than a
// layer on the other extruder's block prints as one layer of its own extruder.

#define ULM_SLICE_RUN sliceRunBesideTests()
#include "EngineTestUtil.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kBoxTop = 6.0f;

// Over the 20 x 20 box: a 32 x 32 x 1.6 top on four 4 x 4 legs at its corners.
std::string tableStl(float underside) {
    std::vector<std::array<float, 6>> parts{{-6, -6, underside, 26, 26, underside + 1.6f}};
    for (float x : {-6.0f, 22.0f}) {
        for (float y : {-6.0f, 22.0f})
            parts.push_back({x, y, 0, x + 4, y + 4, underside});
    }
    return boxes(parts);
}

// Millimetres of bead laid per layer (by height in hundredths) inside the box (x0, y0)-(x1,
// y1) up to its top, by either extruder; each move counted by the share of it that lies there.
std::map<long, double> laidInside(const std::vector<GcodePoint>& points, float x0, float y0,
                                  float x1, float y1, float top) {
    std::map<long, double> layers;
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& a = points[i - 1];
        const GcodePoint& b = points[i];
        if (a.extruderCode != b.extruderCode || b.extrusion <= a.extrusion + 1e-6 ||
            b.z > top + 0.01f)
            continue;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = 1 + static_cast<int>(length / 0.05);
        int inside = 0;
        for (int k = 0; k < steps; ++k) {
            const double x = a.x + (b.x - a.x) * (k + 0.5) / steps;
            const double y = a.y + (b.y - a.y) * (k + 0.5) / steps;
            inside += x >= x0 && x <= x1 && y >= y0 && y <= y1;
        }
        if (inside > 0)
            layers[std::lround(b.z * 100)] += length * inside / steps;
    }
    return layers;
}

// A programs' paths differ by a hair between two jobs; supports that reach into the box lay
// whole beads there, 1.8 to 8.5 mm per layer.
constexpr double kSameLayer = 1.5;
constexpr double kSameBox = 3.0;

TEST(SupportGaps, ATableOverABoxPrintsWithNothingMoreInTheBox) {
    TestDir dir;
    const QString box =
        QString::fromStdString(dir.write("box.stl", boxStl(0, 0, 0, 20, 20, kBoxTop)));
    const struct {
        float gap;
        std::vector<int> engines;
    } gaps[] = {{0.3f, {0, 1, 2}},
                {0.65f, {0, 1, 2}},
                {0.8f, {0, 1, 2}},
                {1.2f, {0, 1, 2}},
                {1.5f, {0, 1}}};
    // What the box alone lays, per engine and extruder.
    std::map<std::pair<int, bool>, std::map<long, double>> alone;
    const QString out = QString::fromStdString(dir.path("job.gx"));
    for (int engine : {0, 1, 2}) {
        for (bool boxLeft : {false, true}) {
            const ToolRun run =
                runSliceTool(dir, {"--engine", QString::number(engine), "-o", out, "--as-placed",
                                   boxLeft ? "--left" : "--right", box});
            ASSERT_EQ(run.code, 0) << "the box alone, engine " << engine << "\n"
                                   << run.out.toStdString();
            alone[{engine, boxLeft}] =
                laidInside(readPath(out.toStdString()), 0, 0, 20, 20, kBoxTop);
        }
    }
    for (const auto& g : gaps) {
        const QString table =
            QString::fromStdString(dir.write("table.stl", tableStl(kBoxTop + g.gap)));
        for (int engine : g.engines) {
            for (bool boxLeft : {false, true}) {
                const std::string what = "a table " + std::to_string(g.gap) + " mm over the " +
                                         (boxLeft ? "left" : "right") + " box, engine " +
                                         std::to_string(engine);
                const ToolRun run = runSliceTool(
                    dir,
                    {"--engine", QString::number(engine), "-o", out, "--supports", "--as-placed",
                     boxLeft ? "--left" : "--right", box, boxLeft ? "--right" : "--left", table},
                    true);
                EXPECT_EQ(run.code, 0) << what << "\n" << run.out.toStdString();
                if (run.code != 0)
                    continue;
                const std::map<long, double> laid =
                    laidInside(readPath(out.toStdString()), 0, 0, 20, 20, kBoxTop);
                const std::map<long, double>& own = alone[{engine, boxLeft}];
                double more = 0.0;
                for (const auto& [height, length] : laid) {
                    const auto it = own.find(height);
                    const double extra = length - (it == own.end() ? 0.0 : it->second);
                    EXPECT_LE(extra, kSameLayer) << "at Z " << height / 100.0 << ", " << what;
                    more += extra;
                }
                EXPECT_LE(more, kSameBox) << what;
            }
        }
    }
}

// The heights, in hundredths, at which each extruder (code 2 right, 1 left) extrudes inside the
// box (x0, y0)-(x1, y1).
std::map<int, std::set<long>> toolLayers(const std::vector<GcodePoint>& points, float x0, float y0,
                                         float x1, float y1) {
    std::map<int, std::set<long>> layers;
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& a = points[i - 1];
        const GcodePoint& b = points[i];
        const float x = 0.5f * (a.x + b.x);
        const float y = 0.5f * (a.y + b.y);
        if (a.extruderCode == b.extruderCode && b.extrusion > a.extrusion + 1e-6 && x >= x0 &&
            x <= x1 && y >= y0 && y <= y1)
            layers[b.extruderCode].insert(std::lround(b.z * 100));
    }
    return layers;
}

TEST(SupportGaps, ASlabThinnerThanALayerOnTheOtherExtrudersBlockPrintsOneLayer) {
    TestDir dir;
    const struct {
        float block, slab;
        std::vector<int> engines;
    } cases[] = {
        {3.33f, 0.15f, {0, 1, 2}},
        // Rounded up onto the layer's top, the slab's copy is flat.
        {3.31f, 0.05f, {0}},
        {3.21f, 0.15f, {0}},
        {3.45f, 0.15f, {0, 1, 2}},
    };
    const QString out = QString::fromStdString(dir.path("job.gx"));
    for (const auto& c : cases) {
        const QString block =
            QString::fromStdString(dir.write("block.stl", boxStl(0, 0, 0, 20, 20, c.block)));
        const QString slab = QString::fromStdString(
            dir.write("slab.stl", boxStl(0, 0, c.block, 20, 20, c.block + c.slab)));
        for (int engine : c.engines) {
            const std::string what = std::to_string(c.slab) + " mm slab on a block " +
                                     std::to_string(c.block) + " mm high, engine " +
                                     std::to_string(engine);
            const ToolRun run = runSliceTool(dir,
                                             {"--engine", QString::number(engine), "-o", out,
                                              "--as-placed", "--right", block, "--left", slab},
                                             true);
            EXPECT_EQ(run.code, 0) << what << "\n" << run.out.toStdString();
            if (run.code != 0)
                continue;
            const std::map<int, std::set<long>> layers =
                toolLayers(readPath(out.toStdString()), 2, 2, 18, 18);
            ASSERT_EQ(layers.count(1), 1u) << "the left extruder lays nothing, " << what;
            ASSERT_EQ(layers.count(2), 1u) << what;
            EXPECT_EQ(layers.at(1).size(), 1u) << what;
            EXPECT_GT(*layers.at(1).begin(), *layers.at(2).rbegin())
                << "the slab lies above the block, " << what;
        }
    }
}

} // namespace
