// Small parts over the scene's supports through slice-run on the three real programs: parts
// too small for the programs to bridge, high over the plate on columns or a short gap over the
// other extruder's block, are written, not refused.

#define ULM_SLICE_RUN sliceRunBesideTests()
#include "EngineTestUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An ASCII STL of a cylinder of radius r and the length, as a prism of n sides: upright from
// its bottom's centre (cx, cy, z0), then tilted by tilt degrees about the y axis through it.
std::string cylinderStl(float cx, float cy, float z0, float r, float length, int n,
                        float tilt = 0.0f) {
    const float c = std::cos(tilt * 3.14159265f / 180.0f);
    const float s = std::sin(tilt * 3.14159265f / 180.0f);
    std::string text = "solid cylinder\n";
    auto vertex = [&](float x, float y, float z) {
        return "   vertex " + std::to_string(cx + c * x + s * z) + " " + std::to_string(cy + y) +
               " " + std::to_string(z0 - s * x + c * z) + "\n";
    };
    auto facet = [&](const std::string& a, const std::string& b, const std::string& d) {
        text += " facet normal 0 0 0\n  outer loop\n" + a + b + d + "  endloop\n endfacet\n";
    };
    for (int i = 0; i < n; ++i) {
        const float a0 = 6.2831853f * i / n;
        const float a1 = 6.2831853f * (i + 1) / n;
        const float x0 = r * std::cos(a0), y0 = r * std::sin(a0);
        const float x1 = r * std::cos(a1), y1 = r * std::sin(a1);
        facet(vertex(0, 0, 0), vertex(x1, y1, 0), vertex(x0, y0, 0));
        facet(vertex(0, 0, length), vertex(x0, y0, length), vertex(x1, y1, length));
        facet(vertex(x0, y0, 0), vertex(x1, y1, 0), vertex(x1, y1, length));
        facet(vertex(x0, y0, 0), vertex(x1, y1, length), vertex(x0, y0, length));
    }
    return text + "endsolid cylinder\n";
}

TEST(SmallParts, SmallPartsOverTheScenesSupportsPrintOnEveryEngine) {
    TestDir dir;
    const struct {
        const char* what;
        std::string lower; // on the right extruder; empty for none
        std::string upper; // on the left extruder
        std::vector<int> engines;
    } cases[] = {
        // Its first laid layer lies half a millimetre over its lowest point.
        {"a 1 mm rod tilted 30 degrees 10 mm up",
         "",
         cylinderStl(0, 0, 10, 0.5f, 5, 24, 30),
         {1, 2}},
        // Too close over the block for a column, too far for ordinary threads.
        {"a knob 0.5 mm over a 3.33 mm block",
         boxStl(0, 0, 0, 10, 10, 3.33f),
         cylinderStl(5, 5, 3.83f, 1.5f, 2, 48),
         {0, 1, 2}},
        {"a knob 0.45 mm over a 3.33 mm block",
         boxStl(0, 0, 0, 10, 10, 3.33f),
         cylinderStl(5, 5, 3.78f, 1.5f, 2, 48),
         {0}},
    };
    const QString out = QString::fromStdString(dir.path("job.gx"));
    for (const auto& c : cases) {
        QStringList files;
        if (!c.lower.empty())
            files << "--right" << QString::fromStdString(dir.write("lower.stl", c.lower));
        files << "--left" << QString::fromStdString(dir.write("upper.stl", c.upper));
        for (int engine : c.engines) {
            const ToolRun run = runSliceTool(dir,
                                             QStringList{"--engine", QString::number(engine), "-o",
                                                         out, "--supports", "--as-placed"} +
                                                 files,
                                             true);
            EXPECT_EQ(run.code, 0) << c.what << ", engine " << engine << "\n"
                                   << run.out.toStdString();
        }
    }
}

} // namespace
