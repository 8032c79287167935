// The audit of a written print: what would fail on the printer is found from the G-code
// alone, and the output writer refuses it with the fault named.

#include "EngineTestUtil.h"
#include "engine/GxWriter.h"
#include "engine/PrintAudit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Feeds a text to the audit line by line and returns the audit with what it gathered, ready for
// its checks. Lines must go in before a check is asked, since the heat and shape verdicts depend
// on the whole sequence of commands. The table tests pair short programs with a part of the
// expected message, or null for a print that must pass. The last test goes through the output
// writer instead, to show that a failed audit stops the file from being written.
PrintAudit audit(const std::string& text) {
    PrintAudit a;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Each piece includes its newline, and a last line without one runs to the end of the
        // text. "T1\nG1" gives the ranges 0 to 3 and 3 to 5.
        end = end == std::string::npos ? text.size() : end + 1;
        a.addLine(text.data() + start, end - start);
        start = end;
    }
    return a;
}

TEST(PrintAudit, FindsToolsThatExtrudeWithoutHeat) {
    // Only filament pushed along a path needs heat: going from E-1 back to E0 without X or Y
    // passes on a cold tool. After G92 E0 a move to E0 pushes nothing, so it passes too, while
    // under M83 each E0.5 is a new push.
    const struct {
        const char* what;
        const char* gcode;
        const char* fault; // part of the message, or null when the heat is right
    } cases[] = {
        {"heated tool", "M104 S220 T0\nM108 T0\nG1 X1 Y1 E5\n", nullptr},
        {"other tool selected", "M104 S220 T0\nM108 T1\nG1 X1 Y1 E5\n", "T1 (the left"},
        {"bare tool word", "M104 S220 T0\nT1\nG1 X1 E5\n", "T1"},
        {"heated at zero", "M104 S0 T1\nM108 T1\nG1 X1 E5\n", "T1"},
        {"turned off before", "M104 S220 T0\nM104 S0 T0\nG1 X1 E5\n", "T0 (the right"},
        {"B axis is the left tool", "M104 S220 T0\nG1 X1 A3 B4\n", "T1"},
        {"retraction and prime only", "M104 S220 T0\nM108 T1\nG1 E-1\nG1 E0\n", nullptr},
        {"reset, then the same position",
         "M104 S220 T0\nG1 X1 E5\nM104 S0 T0\nG92 E0\n"
         "G1 X2 E0\n",
         nullptr},
        {"relative steps", "M104 S220 T1\nM108 T0\nM83\nG1 X1 E0.5\nG1 X2 E0.5\n", "T0"},
        {"comment does not heat", "; M104 S220 T1\nM108 T1\nG1 X1 E5\n", "T1"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The check returns true for a good print, so the expected result is simply whether the
        // row has no fault.
        EXPECT_EQ(audit(c.gcode).checkHeat(&error), c.fault == nullptr) << c.what << ": " << error;
        if (c.fault)
            EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

// Layers at the given heights, each one extruding move.
std::string layers(std::initializer_list<float> heights) {
    std::string text = "M104 S220 T0\n";
    float e = 0;
    // E grows by 1 per layer because positions are absolute; a repeated value would extrude
    // nothing and the layer would not count.
    for (float z : heights)
        text += "G1 Z" + std::to_string(z) + "\nG1 X5 Y5 E" + std::to_string(e += 1) + "\n";
    return text;
}

TEST(PrintAudit, FindsLayersThatDoNotFitTheModels) {
    PrintShape thin; // a 0.2 mm disk on the plate
    thin.tallest = thin.span = 0.2f;
    PrintShape rafted = thin;
    rafted.raft = true;
    PrintShape cube;
    cube.tallest = cube.span = 3.0f;
    // The fit has some tolerance: a single layer at 0.3 passes for the 0.2 disk, and 2.9 is high
    // enough for the 3.0 cube. In the row with G92 Z-0.05, the nozzle stands at 0.8 when the
    // height is renamed, so the following Z0.2 is a rise of 0.25 and not a drop.
    const struct {
        const char* what;
        std::string gcode;
        PrintShape shape;
        const char* fault;
    } cases[] = {
        {"disk on the plate", layers({0.3f}), thin, nullptr},
        {"disk on a raft", layers({0.3f, 0.5f, 0.7f, 1.3f}), rafted, nullptr},
        {"disk in the air", layers({0.9f}), rafted, "not on the plate"},
        {"disk stretched on a raft", layers({0.2f, 0.5f, 0.8f, 1.4f, 1.6f, 2.0f, 2.4f, 2.8f, 3.0f}),
         rafted, "rises to Z 3.00"},
        {"layer in the air", layers({0.3f, 0.5f, 2.5f, 2.7f, 2.9f}), cube, "in the air"},
        {"print too low", layers({0.3f, 0.5f, 0.7f}), cube, "ends at Z 0.70"},
        {"cube", layers({0.3f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 2.9f}), cube, nullptr},
        {"skf raft declared below zero",
         "M104 S220 T0\nG1 Z0.2\nG1 X1 E1\nG1 Z0.8\nG1 X2 E2\nG92 Z-0.05\nG1 Z0.2\nG1 X3 E3\n",
         rafted, nullptr},
        {"nothing extruded", "M104 S220 T0\nG1 X1 Y1\n", cube, "no layer"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(audit(c.gcode).checkShape(c.shape, &error), c.fault == nullptr)
            << c.what << ": " << error;
        if (c.fault)
            EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

// The writer refuses a print with a cold tool in both forms of output and leaves no file.
TEST(PrintAudit, OutputWriterRefusesAColdPrint) {
    TestDir dir;
    // T1 is selected but never heated, and the second move pushes 1.5 mm along X, which makes the
    // print cold.
    const QString gcode = QString::fromStdString(
        dir.write("in.gcode", "M108 T1\nG1 X10 Y10 Z0.3\nG1 X20 Y10 E1.5\n"));
    SliceParam param;
    for (const char* name : {"out.gx", "out.gcode"}) {
        const QString out = QString::fromStdString(dir.path(name));
        std::string error;
        EXPECT_FALSE(writeOutputFile(out, gcode, &param, "", "", 1, &error)) << name;
        EXPECT_NE(error.find("not heated"), std::string::npos) << error;
        EXPECT_NE(error.find("in.gcode"), std::string::npos) << error;
        // Nothing was at this path before the call, so a file here could only come from the
        // refused write.
        EXPECT_FALSE(QFile::exists(out)) << name;
    }
}

} // namespace
