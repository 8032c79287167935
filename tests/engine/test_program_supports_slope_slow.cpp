// A block held by the program's own supports over a ramp, through slice-run on the two programs
// that make supports: the supports keep a clearance from the ramp sideways as well as over it,
// so that they stand higher over a steeper ramp, and the print is written, not refused.

#define ULM_SLICE_RUN sliceRunBesideTests()
#include "EngineTestUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

// A 34 mm ramp at the angle, 16 mm wide across Y, rising along X from the origin; and over its
// low part, from X 3 to 12, a 9 x 8 x 2.6 block whose bottom lies 1 mm over the height that the
// ramp reaches at X 21.8.
std::string rampAndBlock(double degrees) {
    const float top = static_cast<float>(34.0 * std::tan(degrees * 3.14159265358979 / 180.0));
    const float p[6][3] = {{0, -8, 0}, {34, -8, 0}, {34, -8, top},
                           {0, 8, 0},  {34, 8, 0},  {34, 8, top}};
    const int faces[8][3] = {{0, 1, 2}, {3, 5, 4}, {0, 4, 1}, {0, 3, 4},
                             {1, 5, 2}, {1, 4, 5}, {0, 5, 3}, {0, 2, 5}};
    std::string stl = "solid ramp\n";
    for (const auto& f : faces) {
        stl += " facet normal 0 0 0\n  outer loop\n";
        for (int k : f)
            stl += "   vertex " + std::to_string(p[k][0]) + " " + std::to_string(p[k][1]) + " " +
                   std::to_string(p[k][2]) + "\n";
        stl += "  endloop\n endfacet\n";
    }
    const float z0 = top * 0.64f + 1.0f;
    const std::string block = boxStl(3, -4, z0, 12, 4, z0 + 2.6f);
    return stl + block.substr(block.find('\n') + 1);
}

TEST(ProgramSupportsSlope, ABlockOverARampOnTheProgramsSupportsIsWritten) {
    TestDir dir;
    const QString out = QString::fromStdString(dir.path("job.gx"));
    // Their lowest beads stand 1.2 mm over a 45 degree ramp and 1.6 mm over a 60 degree one.
    for (double degrees : {40.0, 45.0, 60.0}) {
        const QString model = QString::fromStdString(dir.write("ramp.stl", rampAndBlock(degrees)));
        for (int engine : {0, 1}) {
            const ToolRun run = runSliceTool(
                dir, {"--engine", QString::number(engine), "-o", out, "--slicer-supports", model},
                true);
            EXPECT_EQ(run.code, 0) << degrees << " degrees, engine " << engine << "\n"
                                   << run.out.toStdString();
        }
    }
}

} // namespace
