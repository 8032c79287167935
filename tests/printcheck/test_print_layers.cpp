// The print check's reader of G-code: which beads lay the slicing program's own supports, what a
// tool pushes standing still, and the lines whose positions are not numbers.

#include "printcheck/CellGrid.h"
#include "printcheck/PrintAudit.h"
#include "printcheck/PrintLayers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The layers of gcode on the plate of 230 by 150 mm, read line by line as the writer's check
// reads them (without the line ends) or as a caller hands them over (with them).
PrintLayers readLayers(const std::string& gcode, bool lineEnds = false) {
    PrintLayers print{CellGrid(230, 150, 10)};
    for (std::size_t start = 0; start < gcode.size();) {
        std::size_t end = gcode.find('\n', start);
        if (end == std::string::npos)
            end = gcode.size();
        print.addLine(gcode.data() + start, end - start + (lineEnds && end < gcode.size()));
        start = end + 1;
    }
    return print;
}

// Every layer's beads, tool by tool: "<height in hundredths> T<tool> <paths>: " and an S for each
// bead of the program's supports, an M for each of the models.
std::string roles(const PrintLayers& print) {
    std::string text;
    for (const auto& [key, layer] : print.layers()) {
        for (int tool = 0; tool < 2; ++tool) {
            const LayerBeads& beads = layer.beads[tool];
            if (beads.empty())
                continue;
            const std::vector<BeadSegment> segments = beads.segments();
            // Each path holds one point more than it has beads.
            const std::size_t paths = beads.points() - segments.size();
            text += (text.empty() ? "" : " ") + std::to_string(key) + " T" + std::to_string(tool) +
                    " " + std::to_string(paths) + ": ";
            for (const BeadSegment& bead : segments)
                text += bead.support ? 'S' : 'M';
        }
    }
    return text;
}

TEST(PrintLayers, RoleLinesMarkTheProgramsSupports) {
    const std::string start = "M104 S220 T0\nM104 S220 T1\nG1 Z0.3\nG1 X0 Y0\n";
    const struct {
        const char* what;
        std::string gcode;
        const char* roles;
    } cases[] = {
        {"no role lines", start + "G1 X1 Y0 E1\nG1 X2 Y0 E2\n", "30 T0 1: MM"},
        {"a support run and the models after it, in one unbroken path",
         start + "; role: support\nG1 X1 Y0 E1\nG1 X2 Y0 E2\n; role: model\nG1 X3 Y0 E3\n",
         "30 T0 2: SSM"},
        {"the models, then supports from where they end",
         start + "G1 X1 Y0 E1\n; role: support\nG1 X2 Y0 E2\nG1 X3 Y0 E3\n", "30 T0 2: MSS"},
        {"a role line repeated changes nothing",
         start + "; role: support\nG1 X1 Y0 E1\n; role: support\nG1 X2 Y0 E2\n", "30 T0 1: SS"},
        {"a run across a travel and a layer",
         start + "; role: support\nG1 X1 Y0 E1\nG1 X5 Y5\nG1 X6 Y5 E2\nG1 Z0.5\n"
                 "G1 X7 Y5 E3\n; role: model\nG1 X8 Y5 E4\n",
         "30 T0 2: SS 50 T0 2: SM"},
        {"a run on both tools",
         start + "; role: support\nG1 X1 Y0 E1\nM108 T1\nG1 X2 Y0 E1\n; role: model\n"
                 "G1 X3 Y0 E2\nM108 T0\nG1 X4 Y0 E2\n",
         "30 T0 2: SM 30 T1 2: SM"},
        {"a later visit to a layer",
         start + "G1 X1 Y0 E1\nG1 Z0.5\nG1 X2 Y0 E2\nG1 Z0.3\n; role: support\n"
                 "G1 X3 Y0 E3\n; role: model\n",
         "30 T0 2: MS 50 T0 1: M"},
        {"a dot from an unknown place", "M104 S220 T0\nG1 Z0.3\n; role: support\nG1 X1 Y1 E1\n",
         "30 T0 1: S"},
        {"a line end of a program written on another system",
         start + "; role: support\r\nG1 X1 Y0 E1\n; role: model\r\nG1 X2 Y0 E2\n", "30 T0 2: SM"},
        {"lines that are not role lines",
         start + "; role: supports\nG1 X1 Y0 E1\n ; role: support\nG1 X2 Y0 E2\n"
                 "; Role: support\nG1 X3 Y0 E3\n(; role: support)\nG1 X4 Y0 E4\n"
                 "G1 X5 Y0 E5 ; role: support\nG1 X6 Y0 E6\n",
         "30 T0 1: MMMMMM"},
    };
    for (const auto& c : cases) {
        for (bool lineEnds : {false, true})
            EXPECT_EQ(roles(readLayers(c.gcode, lineEnds)), c.roles) << c.what << " " << lineEnds;
    }
}

// Each bead keeps the filament its path pushes per millimetre: a bridge's thread is thicker than
// a bead pressed onto the one below, and a path of one flow ends where another starts.
TEST(PrintLayers, BeadsKeepTheirFlow) {
    const std::string start = "M104 S220 T0\nG1 Z0.3\nG1 X0 Y0\n";
    const struct {
        const char* what;
        std::string gcode;
        std::vector<float> flows; // by bead
        std::size_t paths;
    } cases[] = {
        {"one flow", start + "G1 X10 Y0 E0.3\nG1 X20 Y0 E0.6\n", {0.03f, 0.03f}, 1},
        {"rounding of the E words keeps the path",
         start + "G1 X0.3 Y0 E0.00899\nG1 X0.6 Y0 E0.01801\n",
         {0.02997f, 0.02997f},
         1},
        {"a bridge after ordinary beads",
         start + "G1 X10 Y0 E0.3\nG1 X20 Y0 E0.83\n",
         {0.03f, 0.053f},
         2},
        {"relative filament",
         "M83\n" + start + "G1 X10 Y0 E0.53\nG1 X10 Y5 E0.15\n",
         {0.053f, 0.03f},
         2},
        {"a dot from an unknown place", "M104 S220 T0\nG1 Z0.3\nG1 X1 Y1 E1\n", {0.0f}, 1},
    };
    for (const auto& c : cases) {
        const PrintLayers print = readLayers(c.gcode);
        ASSERT_EQ(print.layers().size(), 1u) << c.what;
        const LayerBeads& beads = print.layers().begin()->second.beads[0];
        const std::vector<BeadSegment> segments = beads.segments();
        ASSERT_EQ(segments.size(), c.flows.size()) << c.what;
        for (std::size_t i = 0; i < segments.size(); ++i)
            EXPECT_NEAR(segments[i].flow, c.flows[i], 1e-4) << c.what << " bead " << i;
        EXPECT_EQ(beads.points() - segments.size(), c.paths) << c.what;
    }
}

// What a tool pushes while the head keeps its X and Y is one blob, however many lines push it;
// a prime that pushes back what a retraction drew back adds nothing.
TEST(PrintLayers, FilamentPushedStandingStillIsSummed) {
    const std::string start = "M104 S220 T0\nM104 S220 T1\nG1 Z0.3\nG1 X5 Y5\n";
    std::string tenPushes;
    std::string tenRelative = "M83\n";
    std::string tenInPlace;
    for (int k = 1; k <= 10; ++k) {
        tenPushes += "G1 E" + std::to_string(0.4 * k) + "\n";
        tenRelative += "G1 E0.4\n";
        tenInPlace += "G1 X5 Y5 E" + std::to_string(0.4 * k) + "\n";
    }
    const struct {
        const char* what;
        std::string gcode;
        double pushed[2];
        long pushedAt;
    } cases[] = {
        {"ten pushes of 0.4 mm", start + tenPushes, {4.0, 0}, 30},
        {"ten relative pushes", start + tenRelative, {4.0, 0}, 30},
        {"ten moves to where the head stands", start + tenInPlace, {4.0, 0}, 30},
        {"relative moves that go nowhere",
         start + "G91\nG1 X0 Y0 E0.3\nG1 X0 E0.3\n",
         {0.6, 0},
         30},
        {"a move across ends the sum",
         start + "G1 E0.3\nG1 E0.6\nG1 X6 Y5 E1\nG1 E1.2\nG1 E1.4\n",
         {0.6, 0},
         30},
        {"a move without filament ends the sum too",
         start + "G1 E0.3\nG1 X9 Y9\nG1 E0.6\n",
         {0.3, 0},
         30},
        {"a change of height does not end it", start + "G1 E0.3\nG1 Z0.5\nG1 E0.6\n", {0.6, 0}, 50},
        {"a retraction and its prime",
         start + "G1 E1\nG1 E-1\nG1 E1\nG1 E-1\nG1 E1\n",
         {1.0, 0},
         30},
        {"a prime that pushes more than was drawn back",
         start + "G1 X15 Y5 E1\nG1 E0\nG1 X9 Y9\nG1 E1.7\n",
         {0.7, 0},
         30},
        {"dots on the layers above where the one below ended, one blob",
         start + "G1 X15 Y5 E1\nG1 Z0.5\nG1 X15 Y5 E2\nG1 Z0.7\nG1 X15 Y5 E3\n",
         {2.0, 0},
         70},
        {"a travel, then a move to where it ended",
         start + "G1 X9 Y9\nG1 X9 Y9 E4\n",
         {4.0, 0},
         30},
        {"each tool its own sum, across a tool change",
         start + "G1 E0.3\nM108 T1\nG1 E0.2\nM108 T0\nG1 E0.6\n",
         {0.6, 0.2},
         30},
    };
    for (const auto& c : cases) {
        const PrintLayers print = readLayers(c.gcode);
        for (int tool = 0; tool < 2; ++tool)
            EXPECT_NEAR(print.standing(tool).pushed, c.pushed[tool], 1e-9) << c.what << " " << tool;
        EXPECT_EQ(print.standing(0).pushedAt, c.pushedAt) << c.what;
    }

    // The check refuses the blob that ten small pushes lay.
    PrintShape shape;
    shape.tallest = shape.span = 0.3f;
    PrintAudit audit(shape);
    const std::string gcode = start + tenPushes + "G1 X9 Y5 E5\n";
    for (std::size_t s = 0, e; s < gcode.size(); s = e + 1) {
        e = gcode.find('\n', s);
        audit.addLine(gcode.data() + s, e - s);
    }
    std::string error;
    EXPECT_FALSE(audit.checkShape(&error));
    EXPECT_NE(error.find("pushes 4.00 mm"), std::string::npos) << error;
}

// A position beyond every number (a G92 of hundreds of digits) is no place: the line that holds
// it is left out, and the first such line kept as unreadable.
TEST(PrintLayers, LinesWithNumbersBeyondEveryNumberAreLeftOut) {
    const std::string huge(400, '9');
    const struct {
        const char* what;
        std::string gcode;
        const char* roles;
        long line;
    } cases[] = {
        {"an origin beyond every number",
         "G1 X0 Y0 Z0.3\nG1 X1 Y0 E1\nG92 X" + huge + "\nG1 X" + huge + " Y1 E2\nG1 X5 Y5 E3\n",
         "30 T0 2: MM", 3},
        {"a move beyond every number", "G1 X0 Y0 Z0.3\nG1 X" + huge + " Y1 E1\nG1 X5 Y5 E2\n",
         "30 T0 1: M", 2},
        {"from an unknown place", "G1 Z0.3\nG92 Y" + huge + "\nG1 X1 Y" + huge + " E1\n", "", 2},
    };
    for (const auto& c : cases) {
        const PrintLayers print = readLayers(c.gcode);
        EXPECT_EQ(roles(print), c.roles) << c.what;
        EXPECT_EQ(print.unreadable().line, c.line) << c.what;
    }
}

} // namespace
