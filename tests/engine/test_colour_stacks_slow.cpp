// Two-colour stacks through slice-run as placed, on the three real programs: a model on one
// extruder that rests on the other's model prints where it was placed. Where the two meet,
// each layer belongs to one extruder, the lower part keeps its height and the upper one starts
// on the next layer, directly on it; and no extruder is selected where it lays nothing.

#include "EngineLayoutUtil.h"
#include "EngineTestUtil.h"

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The heights, in hundredths of a millimetre, at which each tool (extruder code 2 right, 1
// left) extrudes across the box (x0, y0)-(x1, y1).
std::map<long, std::set<int>> toolsOver(const std::vector<GcodePoint>& points, float x0, float y0,
                                        float x1, float y1) {
    std::map<long, std::set<int>> layers;
    // A move crosses the box where a point of it, a tenth of a millimetre apart, lies inside.
    const auto crosses = [&](const GcodePoint& a, const GcodePoint& b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = 1 + static_cast<int>(length / 0.1);
        for (int k = 0; k <= steps; ++k) {
            const double x = a.x + (b.x - a.x) * k / steps;
            const double y = a.y + (b.y - a.y) * k / steps;
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                return true;
        }
        return false;
    };
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        const GcodePoint& before = points[i - 1];
        if (p.extruderCode == before.extruderCode && p.extrusion > before.extrusion + 1e-6 &&
            (p.x != before.x || p.y != before.y) && crosses(before, p))
            layers[std::lround(p.z * 100)].insert(p.extruderCode);
    }
    return layers;
}

// The tool changes of the G-code at path (a selection of the other tool) after which the
// arriving tool extrudes nothing before the next change or the end, as "line N". A selection
// before anything is laid is not one: a program whose left extruder lays the first layer may
// open with the right one and draw its filament back, which that tool's first use primes.
std::vector<std::string> idleChanges(const std::string& path) {
    static const std::regex select("^M1(08|35) T([01])");
    static const std::regex move("^G0*1 .*[XY]-?[0-9.]+.* E(-?[0-9.]+)");
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> idle;
    int tool = -1;
    int changedAt = 0;
    bool laid = true;
    bool begun = false; // a tool has laid something
    double e[2] = {0, 0};
    double front[2] = {0, 0};
    std::smatch m;
    for (int number = 1; std::getline(in, line); ++number) {
        if (std::regex_search(line, m, select)) {
            const int to = m[2] == "1" ? 1 : 0;
            if (to == tool)
                continue;
            if (tool >= 0 && !laid && begun)
                idle.push_back("line " + std::to_string(changedAt));
            tool = to;
            changedAt = number;
            laid = false;
        } else if (line.rfind("G92", 0) == 0 && tool >= 0) {
            const size_t at = line.find(" E");
            if (at != std::string::npos) {
                const double value = std::stod(line.substr(at + 2));
                front[tool] += value - e[tool];
                e[tool] = value;
            }
        } else if (tool >= 0 && std::regex_search(line, m, move)) {
            const double value = std::stod(m[1]);
            if (value > front[tool] + 1e-4) {
                laid = begun = true;
                front[tool] = value;
            }
            e[tool] = value;
        } else if (tool >= 0 && line.rfind("G1 E", 0) == 0) {
            e[tool] = std::stod(line.substr(4));
            front[tool] = std::max(front[tool], e[tool]);
        }
    }
    if (tool >= 0 && !laid)
        idle.push_back("line " + std::to_string(changedAt));
    return idle;
}

// A stack's place on the plate, inside the upper model's footprint, and the heights in the
// models where the extruder printing it changes, from the bottom, and the extruder code of the
// lowest model (2 right, 1 left).
struct Stack {
    const char* what;
    float x0, y0, x1, y1;
    std::vector<float> meetings;
    int lowest = 2;
};

// Two plates on which models meet at heights around the layers. Each extruder's program of
// engine 0 cuts its own models from their lowest point, which lies on the plate for the lower
// extruder only: every height the two meet must fall on the layers of both.
// - The right extruder below: a plate with a mark on it, a block on a block, slabs that
//   alternate, a stepped bottom, a sandwich, and slabs no whole number of layers thick.
// - The left extruder below: a stepped bottom and a sandwich.
struct Plate {
    const char* name;
    std::vector<std::array<float, 6>> right;
    std::vector<std::array<float, 6>> left;
    std::vector<Stack> stacks;
};

std::vector<Plate> platesMeetingAt(float m) {
    return {
        {"right below",
         {{-50, -15, 0, -20, 15, m},
          {-10, -10, 0, 10, 10, m},
          {25, -10, 0, 45, 10, m},
          {25, -10, m + 2, 45, 10, m + 4},
          {-50, 20, 0, -35, 40, m},
          {-35, 20, 0, -20, 40, m + 2.3f},
          {5, 20, 0, 20, 40, m + 0.35f},
          {5, 20, m + 2.66f, 20, 40, m + 4.66f},
          {-10, -45, 0, 10, -25, m - 0.7f},
          {-10, -45, m + 0.6f, 10, -25, m + 1.9f}},
         {{-40, -5, m, -30, 5, m + 1},
          {-6, -6, m, 6, 6, m + 3},
          {25, -10, m, 45, 10, m + 2},
          {-50, 20, m, -35, 40, m + 5},
          {-35, 20, m + 2.3f, -20, 40, m + 5},
          {5, 20, m + 0.35f, 20, 40, m + 2.66f},
          {-10, -45, m - 0.7f, 10, -25, m + 0.6f}},
         {{"the mark on the plate", -39, -4, -31, 4, {m}},
          {"the block on the block", -5, -5, 5, 5, {m}},
          {"the slabs", 26, -9, 44, 9, {m, m + 2}},
          {"the lower step", -49, 21, -36, 39, {m}},
          {"the higher step", -34, 21, -21, 39, {m + 2.3f}},
          {"the sandwich", 6, 21, 19, 39, {m + 0.35f, m + 2.66f}},
          {"the slabs of 1.3 mm", -9, -44, 9, -26, {m - 0.7f, m + 0.6f}}}},
        {"left below",
         {{-40, -10, m - 0.85f, -25, 10, m + 4},
          {-25, -10, m + 1.65f, -10, 10, m + 4},
          {10, -10, m + 0.45f, 30, 10, m + 1.75f}},
         {{-40, -10, 0, -25, 10, m - 0.85f},
          {-25, -10, 0, -10, 10, m + 1.65f},
          {10, -10, 0, 30, 10, m + 0.45f},
          {10, -10, m + 1.75f, 30, 10, m + 3.05f}},
         {{"the lower step", -39, -9, -26, 9, {m - 0.85f}, 1},
          {"the higher step", -24, -9, -11, 9, {m + 1.65f}, 1},
          {"the sandwich", 11, -9, 29, 9, {m + 0.45f, m + 1.75f}, 1}}},
    };
}

TEST(ColourStacks, EachLayerBelongsToOneExtruderWhereTwoMeet) {
    TestDir dir;
    // On a cut of engines 1 and 2 without a raft, of their raft and of engine 0, and between.
    const float heights[] = {2.0f, 2.1f, 2.15f};
    for (float m : heights) {
        const std::string tag = std::to_string(std::lround(m * 100));
        int number = 0;
        for (const Plate& plate : platesMeetingAt(m)) {
            const std::string name = tag + "-" + std::to_string(number++);
            dir.write("right" + name + ".stl", boxes(plate.right));
            dir.write("left" + name + ".stl", boxes(plate.left));
        }
    }
    for (int number : {0, 1, 2}) {
        for (bool raft : {false, true}) {
            SliceParam param;
            param.raft = raft ? 1 : 0;
            const SlicePlanes cuts = cutsOf(number, param);
            for (float m : heights) {
                const std::vector<Plate> plates = platesMeetingAt(m);
                for (size_t p = 0; p < plates.size(); ++p) {
                    const std::string name =
                        std::to_string(std::lround(m * 100)) + "-" + std::to_string(p);
                    std::ostringstream what;
                    what << "engine " << number << (raft ? ", raft" : "") << ", " << plates[p].name
                         << ", meeting at Z " << m;
                    SCOPED_TRACE(what.str());
                    const std::string out = dir.path("out.gcode");
                    QStringList args{"--engine", QString::number(number), "--as-placed", "-o",
                                     QString::fromStdString(out)};
                    if (raft)
                        args << "--raft";
                    args << "--right" << QString::fromStdString(dir.path("right" + name + ".stl"))
                         << "--left" << QString::fromStdString(dir.path("left" + name + ".stl"));
                    const ToolRun run = runSliceTool(dir, args, true);
                    ASSERT_EQ(run.code, 0) << run.out.toStdString();
                    EXPECT_FALSE(run.out.contains("moved:")) << run.out.toStdString();
                    EXPECT_EQ(idleChanges(out), std::vector<std::string>{});

                    const std::vector<GcodePoint> points = readPath(out);
                    const std::vector<Stack>& stacks = plates[p].stacks;
                    for (const Stack& s : stacks) {
                        const auto layers = toolsOver(points, s.x0, s.y0, s.x1, s.y1);
                        ASSERT_FALSE(layers.empty()) << s.what;
                        // The models' zero: their first layer's top, above the raft, less its
                        // thickness.
                        const long surface = std::lround(raftSurfaceOf(number, param) * 100);
                        const auto first = layers.upper_bound(raft ? surface : 0);
                        ASSERT_NE(first, layers.end()) << s.what;
                        const double zero = first->first / 100.0 - cuts.first();
                        std::vector<std::pair<long, int>> changes; // height, arriving tool
                        int tool = *first->second.begin();
                        EXPECT_EQ(tool, s.lowest) << s.what << ": the first layer's extruder";
                        long last = first->first;
                        for (auto layer = first; layer != layers.end(); ++layer) {
                            const auto& [at, tools] = *layer;
                            EXPECT_EQ(tools.size(), 1u)
                                << s.what << ": both extruders print the layer at Z " << at / 100.0;
                            const int now = *tools.rbegin();
                            if (now != tool) {
                                changes.emplace_back(at, now);
                                // Directly on the layer below.
                                EXPECT_NEAR((at - last) / 100.0, cuts.layer(), 0.011)
                                    << s.what << ": the layer at Z " << at / 100.0
                                    << " does not rest on the one at " << last / 100.0;
                            }
                            tool = now;
                            last = at;
                        }
                        ASSERT_EQ(changes.size(), s.meetings.size()) << s.what;
                        for (size_t k = 0; k < changes.size(); ++k) {
                            const double meeting = zero + s.meetings[k];
                            const double bottom = changes[k].first / 100.0 - cuts.layer();
                            EXPECT_EQ(changes[k].second, k % 2 == 0 ? 3 - s.lowest : s.lowest)
                                << s.what;
                            EXPECT_LE(std::abs(bottom - meeting), cuts.layer() + 0.011)
                                << s.what << ": the extruder changes on the layer from Z " << bottom
                                << ", the models meet at Z " << meeting;
                        }
                    }
                }
            }
        }
    }
}

} // namespace
