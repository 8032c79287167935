// The audit of a written print: what would fail on the printer is found from the G-code
// alone, with the fault named.

#include "printcheck/BeadOverlap.h"
#include "printcheck/CellGrid.h"
#include "printcheck/PrintAudit.h"
#include "printcheck/PrintLayers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

PrintAudit audit(const std::string& text, const PrintShape* shape = nullptr) {
    PrintAudit a = shape ? PrintAudit(*shape) : PrintAudit();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        a.addLine(text.data() + start, end - start);
        start = end;
    }
    return a;
}

TEST(PrintAudit, FindsToolsThatExtrudeWithoutHeat) {
    const struct {
        const char* what;
        const char* gcode;
        const char* fault; // part of the message, or null when the heat is right
    } cases[] = {
        {"heated tool", "M104 S220 T0\nM108 T0\nG1 X1 Y1 E5\n", nullptr},
        {"other tool selected", "M104 S220 T0\nM108 T1\nG1 X1 Y1 E5\n", "T1 (the left"},
        {"bare tool word", "M104 S220 T0\nT1\nG1 X1 E5\n", "T1"},
        {"heated at zero", "M104 S0 T1\nM108 T1\nG1 X1 E5\n", "T1"},
        {"set to 1 °C", "M104 S1 T0\nG1 X1 Y1 E5\n",
         "T0 (the right extruder) extrudes 5.00 mm of filament while it is set to 1 °C, below the "
         "170 °C any material prints at"},
        {"waited for just below a material's lowest", "M109 S169.5 T1\nM108 T1\nG1 X1 E5\n",
         "set to 169.5 °C, below the 170 °C"},
        {"set to a material's lowest", "M109 S170 T1\nM108 T1\nG1 X1 E5\n", nullptr},
        {"warmed, then turned off", "M104 S150 T0\nG1 X1 E0.04\nM104 S0 T0\nG1 X2 E5\n",
         "5.00 mm of filament while it is not heated"},
        {"turned off before", "M104 S220 T0\nM104 S0 T0\nG1 X1 E5\n", "T0 (the right"},
        {"B axis is the left tool", "M104 S220 T0\nG1 X1 A3 B4\n", "T1"},
        {"retraction and prime only", "M104 S220 T0\nM108 T1\nG1 E-1\nG1 E0\n", nullptr},
        {"reset, then the same position",
         "M104 S220 T0\nG1 X1 E5\nM104 S0 T0\nG92 E0\n"
         "G1 X2 E0\n",
         nullptr},
        {"relative steps", "M104 S220 T1\nM108 T0\nM83\nG1 X1 E0.5\nG1 X2 E0.5\n", "T0"},
        {"comment does not heat", "; M104 S220 T1\nM108 T1\nG1 X1 E5\n", "T1"},
        {"words in parentheses do not heat", "M104 (S220) T1\nM108 T1\nG1 X1 E5\n", "T1"},
        {"words without blanks", "M104S220T1\nM108T1\nG1X1Y1E5\n", nullptr},
        {"a number with many digits",
         "M104 S220 T0\nG1 X1 E0.0000000000000000001\nG1 X2 E-5\n"
         "M104 S0 T0\nG1 X3 E-4.99999999999999999999\n",
         nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(audit(c.gcode).checkHeat(&error), c.fault == nullptr) << c.what << ": " << error;
        if (c.fault)
            EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

// Layers at the given heights, each one extruding move of 10 mm.
std::string layers(std::initializer_list<float> heights) {
    std::string text = "M104 S220 T0\n";
    float e = 0;
    for (float z : heights)
        text +=
            "G1 Z" + std::to_string(z) + "\nG1 X5 Y5\nG1 X15 Y5 E" + std::to_string(e += 1) + "\n";
    return text;
}

TEST(PrintAudit, FindsLayersThatDoNotFitTheModels) {
    PrintShape thin; // a 0.2 mm disk on the plate
    thin.tallest = thin.span = 0.2f;
    PrintShape rafted = thin;
    rafted.raft = true;
    PrintShape cube;
    cube.tallest = cube.span = 3.0f;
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
         "M104 S220 T0\nG1 Z0.2\nG1 X1 Y1\nG1 X3 Y1 E1\nG1 Z0.8\nG1 X1 Y1\nG1 X3 Y1 E2\n"
         "G92 Z-0.05\nG1 Z0.2\nG1 X1 Y1\nG1 X3 Y1 E3\n",
         rafted, nullptr},
        {"nothing extruded", "M104 S220 T0\nG1 X1 Y1\n", cube, "no layer"},
        // A prime gives back what a retraction or a tool change drew back, to the rounding of
        // its two decimals; more pushed standing still is a blob, and drawing back more than
        // the extruder holds leaves it without filament.
        {"primed back after a tool change",
         layers({0.3f, 0.5f, 0.7f, 1.0f}) + "G1 E-1\nM108 T1\nM108 T0\nG92 E-1.004\nG1 E4\n" +
             "G92 E0\n" + layers({1.5f, 2.0f, 2.5f, 2.9f}).substr(13),
         cube, nullptr},
        {"a blob after a tool change",
         layers({0.3f, 0.5f, 0.7f, 1.0f}) + "G1 E-1\nM108 T1\nM108 T0\nG92 E-5\nG1 E4\n" +
             "G92 E0\n" + layers({1.5f, 2.0f, 2.5f, 2.9f}).substr(13),
         cube, "T0 (the right extruder) pushes 4.00 mm of filament at Z 1.00 without moving"},
        {"all the filament drawn back",
         layers({0.3f, 0.5f, 0.7f, 1.0f, 1.5f}) + "G1 E-30\nG1 E5\nG92 E0\n" +
             layers({2.0f, 2.5f, 2.9f}).substr(13),
         cube, "T0 (the right extruder) draws 35.00 mm of filament back at Z 1.50"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(audit(c.gcode, &c.shape).checkShape(&error), c.fault == nullptr)
            << c.what << ": " << error;
        if (c.fault)
            EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

// Layers drawn as the programs draw them: filled rectangles and rings, heated, layer by layer.
class Print {
public:
    Print() { text_ = "M104 S220 T0\nM104 S220 T1\nM108 T0\nG21\nG90\nG92 E0\n"; }
    // Selects the tool that draws what follows: 0 right, 1 left.
    Print& tool(int t) {
        text_ += t ? "M108 T1\n" : "M108 T0\n";
        tool_ = t ? 1 : 0;
        return *this;
    }
    // A scrap of path the programs leave beside a wall: a 0.15 mm move of 0.01 mm of filament.
    Print& speck(double z, double x, double y) {
        at(z, x, y);
        to(x + 0.15, y, 0.01);
        return *this;
    }
    // What follows lays the program's supports, or the models again.
    Print& role(bool support) {
        text_ += support ? "; role: support\n" : "; role: model\n";
        return *this;
    }
    // One bead at height z.
    Print& bead(double z, double x0, double y0, double x1, double y1) {
        at(z, x0, y0);
        to(x1, y1);
        return *this;
    }
    // The filament what follows pushes per mm of move: a bridge's 0.053, an ordinary bead's
    // 0.0297; 0 for the default, half a millimetre a move and at most kMostFlow a mm.
    Print& flow(double f) {
        flow_ = f;
        return *this;
    }
    // Any line of G-code.
    Print& line(const std::string& text) {
        text_ += text + "\n";
        return *this;
    }
    // A filled rectangle at height z: its outline and lines 0.4 mm apart.
    Print& box(double z, double x0, double y0, double x1, double y1) {
        at(z, x0, y0);
        to(x1, y0);
        to(x1, y1);
        to(x0, y1);
        to(x0, y0);
        bool forward = true;
        for (double y = y0 + 0.4; y < y1; y += 0.4, forward = !forward) {
            at(z, forward ? x0 : x1, y);
            to(forward ? x1 : x0, y);
        }
        return *this;
    }
    // A ring of radius r round (cx, cy): a skirt, or the wall of a round part; filament per
    // move.
    Print& ring(double z, double cx, double cy, double r, double filament = -1) {
        at(z, cx + r, cy);
        for (int k = 1; k <= 48; ++k)
            to(cx + r * std::cos(k * kTwoPi / 48), cy + r * std::sin(k * kTwoPi / 48), filament);
        return *this;
    }
    // The same rectangle on every layer from z0 up to z1, a layer height apart.
    Print& tower(double z0, double z1, double x0, double y0, double x1, double y1,
                 double layer = 0.2) {
        for (double z = z0; z < z1 + 1e-6; z += layer)
            box(z, x0, y0, x1, y1);
        return *this;
    }
    // Two rectangles on every layer from z0 up to z1, as the programs print two tools' models:
    // the right tool's, then the left tool's, layer by layer.
    Print& towers(double z0, double z1, const std::array<double, 4>& right,
                  const std::array<double, 4>& left) {
        for (double z = z0; z < z1 + 1e-6; z += 0.2) {
            tool(0).box(z, right[0], right[1], right[2], right[3]);
            tool(1).box(z, left[0], left[1], left[2], left[3]);
        }
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    static constexpr double kTwoPi = 6.283185307179586;
    // What a bead holds at most by default, mm a mm: a short move pushes no blob.
    static constexpr double kMostFlow = 0.2;
    void at(double z, double x, double y) {
        text_ += "G1 Z" + num(z) + "\nG1 X" + num(x) + " Y" + num(y) + "\n";
        x_ = x;
        y_ = y;
    }
    // Pushes filament, mm, or by the flow when it is negative.
    void to(double x, double y, double filament = -1) {
        const double length = std::hypot(x - x_, y - y_);
        if (filament < 0)
            filament = flow_ > 0 ? flow_ * length : std::min(0.5, kMostFlow * length);
        text_ += "G1 X" + num(x) + " Y" + num(y) + " E" + num(e_[tool_] += filament) + "\n";
        x_ = x;
        y_ = y;
    }
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return buf;
    }
    std::string text_;
    double e_[2] = {0.0, 0.0}; // each tool's filament
    int tool_ = 0;
    double flow_ = 0.0;
    double x_ = 0.0; // where the head is
    double y_ = 0.0;
};

// A part of the plate: a model's shell as the engines find it.
PrintPart part(const char* model, double x0, double y0, double x1, double y1, double top,
               double printableTop) {
    PrintPart p;
    p.model = model;
    p.minX = x0;
    p.minY = y0;
    p.maxX = x1;
    p.maxY = y1;
    p.bottom = 0;
    p.top = top;
    p.volume = (x1 - x0) * (y1 - y0) * top;
    p.printableTop = printableTop;
    return p;
}

PrintShape plate(std::vector<PrintPart> parts,
                 PrintShape::Supports supports = PrintShape::Supports::None) {
    PrintShape shape;
    shape.sizeX = 230;
    shape.sizeY = 150;
    shape.sizeZ = 140;
    shape.supports = supports;
    shape.parts = std::move(parts);
    for (const PrintPart& p : shape.parts)
        shape.span = shape.tallest = std::max(shape.tallest, p.top);
    return shape;
}

// A cube on the right and a block on the left beside it, on a raft that lifts them 1 mm.
PrintShape cubeAndLeftBlockOnARaft() {
    PrintPart left = part("left.stl", 24, 0, 40, 20, 5, 5);
    left.tool = 1;
    PrintShape shape = plate({part("cube.stl", 0, 0, 20, 20, 5, 5), left});
    shape.raft = true;
    shape.raftLift = 1.0f;
    return shape;
}

// A print and the shape it was sliced for, with the parts of the message it is refused with;
// none when it is sound.
struct VerdictCase {
    const char* what;
    std::string gcode;
    PrintShape shape;
    std::vector<const char*> fault;
};

// Checks the audit's verdict on gcode for shape: sound when fault is empty, otherwise refused
// with a message holding each part of fault.
void expectVerdict(const char* what, const std::string& gcode, const PrintShape& shape,
                   const std::vector<const char*>& fault) {
    std::string error;
    EXPECT_EQ(audit(gcode, &shape).checkShape(&error), fault.empty()) << what << ": " << error;
    for (const char* part : fault)
        EXPECT_NE(error.find(part), std::string::npos) << what << ": " << error;
}

// Each part of each layer is judged on its own: what stands beside a part does not carry it.
TEST(PrintAudit, JudgesEachPartOfALayer) {
    const PrintPart tower = part("tower.stl", 0, 0, 10, 10, 10, 10);
    const PrintPart block = part("block.stl", 30, 0, 50, 20, 10, 10);
    const PrintPart cone = part("cone.stl", -12.5, -12.5, 12.5, 12.5, 25, 24.2);
    const PrintPart cube = part("pincube.stl", 0, 0, 20, 20, 20, 20);
    PrintPart pin = part("pincube.stl", 29.7, -0.3, 30.3, 0.3, 30, -1);
    pin.volume = 8.5f;
    // A cone's layers as the programs print them: rings that shrink to a point and stop where
    // no two beads fit side by side any more.
    Print coneRings;
    for (double z = 0.3; z < 24.55; z += 0.2)
        coneRings.ring(z, 0, 0, std::max(0.2, 0.5 * (25 - z) - 0.2));
    // A bridge from pillar to pillar, and a 45 degree overhang that grows a layer height a
    // layer.
    Print bridge = Print().tower(0.3, 5.1, 0, 0, 3, 3).tower(0.3, 5.1, 17, 0, 20, 3);
    bridge.tower(5.3, 6.1, 0, 0, 20, 3);
    Print overhang;
    for (double z = 0.3, x = 5; z < 10; z += 0.2, x += 0.2)
        overhang.box(z, 0, 0, x, 5);
    // A block over a 2 x 2 column that ends a contact gap under it: the scene's supports when
    // the column is theirs, a model of its own with the supports elsewhere.
    const std::string onColumn =
        Print().tower(0.3, 4.5, 34, 9, 36, 11).tower(5.1, 9.9, 30, 5, 40, 15).text();
    const PrintPart lifted = [] {
        PrintPart p = part("block.stl", 30, 5, 40, 15, 10, 10);
        p.bottom = 5;
        return p;
    }();
    const auto supportsAt = [](double x0) {
        PrintPart p = part("the scene's supports", x0, 9, x0 + 2, 11, 4.6, -1);
        p.support = true;
        return p;
    };
    const VerdictCase cases[] = {
        {"tower and block, both printed",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).tower(0.3, 9.9, 30, 0, 50, 20).text(),
         plate({tower, block}),
         {}},
        {"a block in the air beside a tower",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).tower(5.1, 9.9, 30, 0, 50, 20).text(),
         plate({tower, block}),
         {"the part at X 30.0 to 50.", "starts at Z 5.10", "nothing under it", "(add supports)"}},
        // With supports on, the hint says what else to do.
        {"a block in the air beside a tower, on the scene's supports",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).tower(5.1, 9.9, 30, 0, 50, 20).text(),
         plate({tower, block}, PrintShape::Supports::Scene),
         {"starts at Z 5.10", "(the scene's supports do not reach it: add supports under it)"}},
        {"a block on the scene's supports that end a contact gap under it",
         onColumn,
         plate({lifted, supportsAt(34)}, PrintShape::Supports::Scene),
         {"starts at Z 5.10", "0.60 mm lower, at Z 4.50",
          "(the scene's supports under it end too far below to carry it: generate the supports "
          "again)"}},
        {"a block on a pillar a contact gap under it, the scene's supports elsewhere",
         onColumn,
         plate({lifted, part("pillar.stl", 34, 9, 36, 11, 4.6, 4.6), supportsAt(60)},
               PrintShape::Supports::Scene),
         {"starts at Z 5.10", "(the scene's supports do not reach it: add supports under it)"}},
        {"a block in the air beside a tower, on the program's supports",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).tower(5.1, 9.9, 30, 0, 50, 20).text(),
         plate({tower, block}, PrintShape::Supports::Program),
         {"starts at Z 5.10", "(the program's supports do not hold it: use the scene's supports "
                              "instead, which can be edited)"}},
        {"a skirt alone on the first layer",
         Print().ring(0.3, 0, 0, 12).tower(0.6, 10, -5, -5, 5, 5).text(),
         plate({part("cube.stl", -5, -5, 5, 5, 10, 10)}),
         {"starts at Z 0.60", "in the air"}},
        {"a gap of 0.8 mm",
         Print().tower(0.3, 4.9, 0, 0, 10, 10).tower(5.7, 9.9, 0, 0, 10, 10).text(),
         plate({tower}),
         {"starts at Z 5.70", "0.80 mm lower, at Z 4.90"}},
        {"a bridge on two pillars",
         bridge.text(),
         plate({part("bridge.stl", 0, 0, 20, 3, 6, 6)}),
         {}},
        {"a 45 degree overhang",
         overhang.text(),
         plate({part("ramp.stl", 0, 0, 15, 5, 10, 10)}),
         {}},
        {"a skirt outside the plate",
         Print().ring(0.3, 0, 0, 118).tower(0.3, 2.9, -114, -74, 114, 74).text(),
         plate({part("plate.stl", -114.5, -74.5, 114.5, 74.5, 3, 3)}),
         {"X 118.00", "outside the plate, which reaches X -115.0 to 115.0"}},
        // The programs write positions to a thousandth: nothing beyond that passes.
        {"a wall 0.05 mm past the plate's edge",
         Print().tower(0.3, 2.9, 100, 0, 115.05, 10).text(),
         plate({part("edge.stl", 100, 0, 115, 10, 3, 3)}),
         {"it extrudes at X 115.05", "outside the plate"}},
        {"a wall 0.05 mm past the plate's front",
         Print().tower(0.3, 2.9, 0, -75.05, 10, -65).text(),
         plate({part("edge.stl", 0, -75, 10, -65, 3, 3)}),
         {"Y -75.05", "outside the plate"}},
        {"a wall up to the plate's corner",
         Print().tower(0.3, 2.9, 100, -75, 115, -65).text(),
         plate({part("edge.stl", 100, -75, 115, -65, 3, 3)}),
         {}},
        {"a top above the volume",
         Print().tower(0.3, 140.3, 0, 0, 3, 3).text(),
         plate({part("tall.stl", 0, 0, 3, 3, 140, 140)}),
         {"Z 140.10", "above the build volume's height of 140.0 mm"}},
        {"a box that stops half way",
         Print().tower(0.3, 10.1, 0, 0, 20, 20).text(),
         plate({part("box.stl", 0, 0, 20, 20, 20, 20)}),
         {"the print ends at Z 10.10", "box.stl", "can be printed up to Z 20.00"}},
        {"a pin left out beside a cube",
         Print().tower(0.3, 19.9, 0, 0, 20, 20).text(),
         plate({cube, pin}),
         {"the part at X 29.7 to 30.3", "pincube.stl", "too thin to print"}},
        {"a pin printed in pieces in the air",
         Print().tower(0.3, 19.9, 0, 0, 20, 20).tower(3.9, 4.3, 29.8, -0.2, 30.2, 0.2).text(),
         plate({cube, pin}),
         {"the part at X 29.7 to 30.3", "too thin to print", "in the air from Z 3.90"}},
        {"a cone to its last ring", coneRings.text(), plate({cone}), {}},
        {"a speck in the air beside a wall",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).speck(5.1, 11.2, 5).text(),
         plate({tower}),
         {}},
        {"a speck carries nothing",
         Print()
             .tower(0.3, 9.9, 0, 0, 10, 10)
             .speck(5.1, 11.2, 5)
             .tower(5.3, 6.1, 11.2, 4.8, 13.2, 6.8)
             .text(),
         plate({tower}),
         {"the part at X 11.0 to 13.5", "starts at Z 5.30", "0.20 mm lower, at Z 5.10"}},
        {"a speck far from its layer's other extrusion",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).speck(5.1, 15, 5).text(),
         plate({tower}),
         {"starts at Z 5.10", "in the air"}},
        // Six cells from the tower: beyond a speck's reach of four.
        {"a speck 3 mm from its layer's other extrusion",
         Print().tower(0.3, 9.9, 0, 0, 10, 10).speck(5.1, 13, 5).text(),
         plate({tower}),
         {"starts at Z 5.10", "in the air"}},
        // Its layer holds only a block far off: the tower's top just below is what it lies
        // beside.
        {"a speck beside the top of a finished tower",
         Print()
             .tower(0.3, 5.1, 0, 0, 10, 10)
             .tower(0.3, 9.9, 30, 0, 50, 20)
             .speck(5.3, 11.2, 5)
             .text(),
         plate({part("tower.stl", 0, 0, 10, 10, 5.2, 5.2), block}),
         {}},
        {"a blob of a speck's size with much filament",
         Print()
             .tower(0.3, 9.9, 0, 0, 10, 10)
             .line("G1 Z5.1\nG1 X11.01 Y4.01\nG92 E0\nG1 X12.99 Y5.99 E0.3")
             .text(),
         plate({tower}),
         {"the part at X 11.0 to 13.0", "starts at Z 5.10", "in the air"}},
        {"one tower after the other, the second with a gap",
         Print()
             .tower(0.3, 9.9, 0, 0, 10, 10)
             .tower(0.3, 4.9, 30, 0, 50, 20)
             .tower(5.7, 9.9, 30, 0, 50, 20)
             .text(),
         plate({tower, block}),
         {"the part at X 30.0 to 50.", "starts at Z 5.70", "0.80 mm lower, at Z 4.90"}},
        {"a part that starts on the second layer over bare plate",
         Print().tower(0.3, 4.9, 0, 0, 10, 10).tower(0.5, 4.9, 20, 0, 30, 10).text(),
         plate({tower, part("lifted.stl", 20, 0, 30, 10, 5, 5)}),
         {"the part at X 20.0 to 30.", "starts at Z 0.50", "nothing under it"}},
        {"a cone cut short",
         Print().tower(0.3, 20.1, -3, -3, 3, 3).text(),
         plate({cone}),
         {"ends at Z 20.10", "can be printed up to Z 24.20"}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// A round part's layer as the programs lay it: its outer bead half a bead inside the model's
// radius, then rings a bead apart inward to inner (0 for a full disc).
Print& disc(Print& print, double z, double cx, double cy, double outer, double inner = 0) {
    for (double r = outer - 0.2; r > std::max(inner + 0.19, 0.15); r -= 0.4)
        print.ring(z, cx, cy, r);
    return print;
}

// What lies under the first layer of a part decides whether it stands: only beads that lie on
// beads below hold it, wherever the grid's cells fall. The models' beads lie half a bead
// inside their sides, as the programs lay them, so that parts a gap apart lay beads the gap
// and a bead apart.
TEST(PrintAudit, APartStandsOnlyWhereItsBeadsLieOnBeadsBelow) {
    const auto tall = [](double shift) {
        return part("boxes.stl", shift, 0, 40 + shift, 20, 15, 15);
    };
    struct Case {
        std::string what;
        std::string gcode;
        PrintShape shape;
        std::vector<const char*> fault;
    };
    std::vector<Case> cases;
    // A box beside a taller box, the gap between their sides, and the whole moved across the
    // grid's cells.
    for (double shift : {0.0, 0.1, 0.25, 0.37}) {
        const std::string at = " shifted " + std::to_string(shift);
        for (double gap : {0.3, 0.4, 0.55, 1.0}) {
            const double x = 20 + gap + shift;
            cases.push_back({"a box " + std::to_string(gap) + " mm beside a taller one" + at,
                             Print()
                                 .tower(0.3, 9.9, shift + 0.2, 0.2, shift + 19.8, 19.8)
                                 .tower(10.1, 14.9, x + 0.2, 0.2, x + 19.8, 19.8)
                                 .text(),
                             plate({tall(shift)}),
                             {"starts at Z 10.10 with nothing under it", "in the air"}});
        }
        cases.push_back({"a box resting 5 mm on a taller one" + at,
                         Print()
                             .tower(0.3, 9.9, shift + 0.2, 0.2, shift + 19.8, 19.8)
                             .tower(10.1, 14.9, shift + 15.2, 0.2, shift + 34.8, 19.8)
                             .text(),
                         plate({tall(shift)}),
                         {}});
        // Touching at one corner: a point holds nothing.
        cases.push_back(
            {"a cube on a cube's corner" + at,
             Print()
                 .tower(0.3, 19.9, shift + 0.2, shift + 0.2, shift + 19.8, shift + 19.8)
                 .tower(20.1, 29.9, shift + 20.2, shift + 20.2, shift + 39.8, shift + 39.8)
                 .text(),
             plate({part("corner.stl", shift, shift, shift + 40, shift + 40, 30, 30)}),
             {"starts at Z 20.10 with nothing under it"}});
    }
    // A flat ring round a cylinder's top, air between them, and resting on it.
    const PrintPart rings = part("ring.stl", -14.8, -14.8, 14.8, 14.8, 12, 12);
    for (double inner : {10.3, 10.6, 10.8, 9.0}) {
        Print print;
        for (double z = 0.3; z < 10; z += 0.2)
            disc(print, z, 0, 0, 10);
        for (double z = 10.1; z < 12; z += 0.2)
            disc(print, z, 0, 0, 14.8, inner);
        cases.push_back({"a ring of inner radius " + std::to_string(inner) + " round a cylinder",
                         print.text(), plate({rings}),
                         inner < 10 ? std::vector<const char*>{}
                                    : std::vector<const char*>{"starts at Z 10.10", "in the air"}});
    }
    // A rod of one loop, too thin for more, beside a wall: each layer of it a speck, which
    // carries nothing, but together a part, standing on nothing from Z 5.1 or on the plate.
    for (double bottom : {5.1, 0.3}) {
        Print rod = Print().tower(0.3, 29.9, 0.2, 0.2, 19.8, 2.8);
        for (double z = bottom; z < 25; z += 0.2)
            rod.ring(z, 10, 5, 0.4, 0.003);
        cases.push_back({"a rod from Z " + std::to_string(bottom), rod.text(),
                         plate({part("rod.stl", 0, 0, 20, 5.6, 30, 30)}),
                         bottom > 1 ? std::vector<const char*>{"starts at Z 5.10 with nothing "
                                                               "under it"}
                                    : std::vector<const char*>{}});
    }
    // A strand that starts beside a column's top, its beads 0.6 mm beside the column's: in the
    // next cell, but nothing lies under it.
    cases.push_back(
        {"a strand beside a column",
         Print().tower(0.3, 14.5, 0.2, 0.2, 3.8, 9.8).tower(14.7, 15.5, 4.4, 2, 6.4, 8).text(),
         plate({part("column.stl", 0, 0, 7, 10, 15.5, 15.5)}),
         {"the part at X 4.0 to 6.5", "starts at Z 14.70 with nothing under it"}});
    // The same strand while the column goes on up: one island with the column's top, whose
    // beads it does not touch, so it holds on nothing.
    cases.push_back(
        {"a strand beside a column that goes on up",
         Print().tower(0.3, 15.5, 0.2, 0.2, 3.8, 9.8).tower(14.7, 15.5, 4.4, 2, 6.4, 8).text(),
         plate({part("column.stl", 0, 0, 7, 10, 15.5, 15.5)}),
         {"the part at X 4.0 to 6.5", "starts at Z 14.70 with nothing under it"}});
    for (const Case& c : cases)
        expectVerdict(c.what.c_str(), c.gcode, c.shape, c.fault);
}

// What holds an island: the beads it touches, by a little; the beads further down, nearly
// whole; the plate, for the program's supports on the layer above the first. Each row fails
// when the condition it is named by is broken.
TEST(PrintAudit, WhatHoldsAnIsland) {
    const PrintPart tower = part("tower.stl", 0, 0, 10, 10, 10, 10);
    const PrintShape none = plate({tower});
    const PrintShape program = plate({tower}, PrintShape::Supports::Program);
    const PrintShape lowProgram =
        plate({part("tower.stl", 0, 0, 10, 10, 5, 5)}, PrintShape::Supports::Program);
    // A support patch 3 mm beside a tower, over bare plate from a layer above the first, and a
    // model's block on it.
    const auto patch = [](double first, double at, bool support) {
        return Print()
            .tower(first, 4.9, 0, 0, 10, 10)
            .role(support)
            .tower(at, 2.9, 13, 2, 14.4, 4)
            .role(false)
            .tower(3.1, 4.9, 13, 2, 14.4, 4)
            .text();
    };
    // Posts 40 mm apart and a beam from post to post, a gap over their tops.
    const auto beam = [](double gap) {
        return Print()
            .tower(0.3, 12.1, -20, -3, -14, 3)
            .tower(0.3, 12.1, 14, -3, 20, 3)
            .tower(12.1 + gap, 15.1, -22, -4, 22, 4)
            .text();
    };
    const PrintShape posts = plate({part("beam.stl", -22, -4, 22, 4, 15.2, 15.2)});
    // A box, its walls 1.2 mm thick, its top whole over this share of it from the left, and a
    // lid a gap over it, its first layer laid at a flow: a bridge's, unless said.
    const auto lid = [](double gap, double whole, double flow = 0.053) {
        Print print;
        for (double z = 0.3; z < 10.0; z += 0.2) {
            if (whole > 0 && z > 9.0)
                print.box(z, 0, 0, 30 * whole, 30);
            if (whole < 1 || z <= 9.0)
                print.box(z, 0, 0, 30, 1.2)
                    .box(z, 0, 28.8, 30, 30)
                    .box(z, 0, 0, 1.2, 30)
                    .box(z, 28.8, 0, 30, 30);
        }
        return print.flow(flow)
            .box(9.9 + gap, 0, 0, 30, 30)
            .flow(0.0297)
            .tower(10.1 + gap, 11.9, 0, 0, 30, 30)
            .text();
    };
    const PrintShape box = plate({part("box.stl", 0, 0, 30, 30, 12, 12)});
    // Four specks in the air beside a tower at Z 5.1, and a block on them of some layers.
    const auto onSpecks = [](int layers, bool support) {
        Print print = Print().tower(0.3, 9.9, 0, 0, 10, 10).role(support);
        for (double x : {11.2, 12.4})
            print.speck(5.1, x, 5).speck(5.1, x, 7.4);
        return print.tower(5.3, 5.15 + 0.2 * layers, 11.2, 5, 14, 7.4).role(false).text();
    };
    // Specks beside a tower that hop round four places in the air, each a bead's width from
    // the last and none on another.
    Print hopping = Print().tower(0.3, 9.9, 0, 0, 10, 10);
    const double hops[4][2] = {{11.2, 5.1}, {11.8, 5.1}, {11.8, 5.6}, {11.2, 5.6}};
    for (int k = 0; k < 15; ++k)
        hopping.speck(5.1 + 0.2 * k, hops[k % 4][0], hops[k % 4][1]);
    // One-bead walls along Y 0 and Y 10, and a bead at Z 5.3 over them.
    const auto onWalls = [](double x0, double y0, double x1, double y1) {
        Print print;
        for (double z = 0.3; z < 5.15; z += 0.2)
            print.bead(z, 0, 0, 10, 0).bead(z, 0, 10, 10, 10);
        return print.bead(5.3, x0, y0, x1, y1).text();
    };
    const PrintShape walls = plate({part("walls.stl", 0, -1, 11, 11, 5.4, 5.4)});
    // Support specks beside a tower that grow, in the air, over many layers.
    const auto growing = [](bool support) {
        Print print = Print().tower(0.3, 9.9, 0, 0, 10, 10).role(support);
        for (double z = 5.1; z < 8; z += 0.2)
            print.speck(z, 11.2, 5);
        return print.role(false).text();
    };
    const VerdictCase cases[] = {
        {"the program's support patch on the layer above the first",
         patch(0.3, 0.5, true),
         lowProgram,
         {}},
        {"the program's support patch over a thin first layer",
         patch(0.2, 0.5, true),
         lowProgram,
         {}},
        {"a model's part on the layer above the first",
         patch(0.3, 0.5, false),
         lowProgram,
         {"the part at X 13.0 to 14.5", "starts at Z 0.50 with nothing under it"}},
        {"the program's supports that start in the air and carry nothing",
         Print()
             .tower(0.3, 4.9, 0, 0, 10, 10)
             .role(true)
             .tower(1.1, 2.9, 13, 2, 14.4, 4)
             .role(false)
             .text(),
         lowProgram,
         {}},
        {"the program's support patch two layers up",
         patch(0.3, 1.1, true),
         lowProgram,
         {"starts at Z 3.10", "lies 0.20 mm lower, at Z 2.90"}},
        {"a beam 0.6 mm over its posts",
         beam(0.6),
         posts,
         {"the part at X -22.", "starts at Z 12.70", "0.60 mm lower, at Z 12.10"}},
        {"a beam 0.4 mm over its posts", beam(0.4), posts, {}},
        {"a lid 0.5 mm over thin walls", lid(0.5, 0), box, {"starts at Z 10.40"}},
        {"a lid 0.3 mm over thin walls", lid(0.3, 0), box, {}},
        {"a lid 0.5 mm over a whole top", lid(0.5, 1), box, {}},
        {"a lid 0.6 mm over a whole top", lid(0.6, 1), box, {}},
        // Seven tenths of the lid's bands lie on the top's and the walls'.
        {"a lid 0.5 mm over a top whole under six tenths of it", lid(0.5, 0.6), box, {}},
        // A long thread crosses each wall's bead: a quarter of a square millimetre in all, a
        // small share of its own.
        {"a thread across two one-bead walls", onWalls(5.25, 0, 5.25, 10), walls, {}},
        // A stub of 0.3 mm², too much filament for a speck, whose end lies on the wall's near
        // half: over a fifth of it, under 0.1 mm².
        {"a thick stub that ends on a one-bead wall", onWalls(5.25, -0.15, 5.25, -0.9), walls, {}},
        {"a block of two layers on specks in the air",
         onSpecks(2, false),
         none,
         {"starts at Z 5.30", "lies 0.20 mm lower, at Z 5.10"}},
        {"a block of ten layers on specks in the air, on the program's supports",
         onSpecks(10, false),
         program,
         {"starts at Z 5.30"}},
        {"the program's supports on their own specks", onSpecks(10, true), program, {}},
        {"the program's supports grow from specks", growing(true), program, {}},
        // Only a job that has the program's supports trusts their marks.
        {"the program's supports grow from specks, on a job without them",
         growing(true),
         none,
         {"starts at Z 5.10"}},
        {"specks that hop round in the air beside a tower", hopping.text(), none, {}},
        {"a model's specks in the air, on the program's supports",
         growing(false),
         program,
         {"starts at Z 5.10"}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// What starts a part: nothing of the models stands on a speck in the air, over a raft, as a
// first layer lifted off the plate, or where two tools' parts meet at a point; the program's
// supports stand on what they lie on within their gap and keep hanging where they hang; a thread
// across a gap is judged by its flow; and a speck or a sparse layer carries only what lies over
// beads. Each row fails when its rule is broken, and the rows at each bound fail when it moves.
TEST(PrintAudit, WhatStartsAPart) {
    const PrintPart tower = part("tower.stl", 0, 0, 10, 10, 10, 10);
    const PrintShape program = plate({tower}, PrintShape::Supports::Program);
    // A raft whose top layer lies at 0.7, and a plate on it whose first layer is planned at
    // 1.2 (0.5 over the raft's top), laid from the given height on; first, a speck of ordinary
    // flow at from, or a thick one (0.45 mm), when the plate starts higher.
    PrintShape rafted = plate({part("plate.stl", 0, 0, 10, 10, 3, 3)});
    rafted.raft = true;
    rafted.raftLift = 1.0f;
    rafted.modelsOnRaft = 1.2f;
    rafted.raftSurface = 0.7f;
    const auto onRaft = [](double from, bool thick = false) {
        Print print = Print().flow(0.042).tower(0.3, 0.7, -3, -3, 13, 13);
        if (from > 1.3 && thick)
            print.speck(from, 5, 5);
        else if (from > 1.3)
            print.flow(0.0297).bead(from, 5, 5, 5.3, 5);
        const double first = from > 1.3 ? from + 0.2 : from;
        return print.flow(first > 1.3 ? 0.0297 : 0.053)
            .box(first, 0, 0, 10, 10)
            .flow(0.0297)
            .tower(first + 0.2, 4.0, 0, 0, 10, 10)
            .text();
    };
    // A print whose first bead is a speck at Z 0.5, over a first layer of 0.3, and a plate that
    // grows from it.
    const std::string lifted = Print()
                                   .flow(0.0297)
                                   .speck(0.5, 5, 5)
                                   .box(0.7, 4, 4, 6, 6)
                                   .tower(0.9, 3, 0, 0, 10, 10)
                                   .text();
    // Two pyramids apex to apex, one on each tool: the lower's last speck at 7.6, the upper's
    // first ones from a height on, all of ordinary flow.
    const auto hourglass = [](double upper) {
        Print print = Print().flow(0.0297);
        for (double z = 0.3, half = 4; z < 7.45; z += 0.2, half = std::max(0.5, half - 0.1))
            print.box(z, -half, -half, half, half);
        print.bead(7.6, 0, 0, 0.3, 0)
            .tool(1)
            .bead(upper, 0, 0, 0.3, 0)
            .bead(upper + 0.2, 0, 0, 0.3, 0);
        for (double z = upper + 0.4, half = 0.5; z < 11; z += 0.2, half += 0.1)
            print.box(z, -half, -half, half, half);
        return print.text();
    };
    PrintPart high = part("high.stl", -8, -8, 8, 8, 11, 11);
    high.bottom = 7.8f;
    high.tool = 1;
    const PrintShape glass = plate({part("low.stl", -8, -8, 8, 8, 7.8, 7.8), high});
    // A tower to 4.9 and the program's supports from a height beside it, 2 mm of their 6 over
    // its top, to 7.9; a block on them from 8.5.
    const auto footOnTheEdge = [](double foot) {
        return Print()
            .flow(0.0297)
            .tower(0.3, 4.9, 0, 0, 10, 10)
            .role(true)
            .flow(0.042)
            .tower(foot, 7.9, 8, 2, 14, 8)
            .role(false)
            .flow(0.053)
            .box(8.5, 8, 2, 14, 8)
            .flow(0.0297)
            .tower(8.7, 9.9, 8, 2, 14, 8)
            .text();
    };
    // The program's supports that start in the air at 5.1 beside a tower that ends at 5.9; at
    // 6.1 one line of them reaches over the tower's top, or they grow over it by a millimetre a
    // layer; a block on them from 8.1.
    const auto joining = [](bool grow) {
        Print print = Print().flow(0.0297).tower(0.3, 5.9, 0, 0, 10, 10).role(true).flow(0.042);
        for (double z = 5.1; z < 7.95; z += 0.2) {
            print.box(z, 13, 2, 17, 8);
            if (z > 6 && grow)
                print.box(z, std::max(5.0, 13 - 5 * (z - 5.9)), 2, 17, 8);
            else if (z > 6)
                print.bead(z, 13, 5, 5, 5);
        }
        return print.role(false)
            .flow(0.053)
            .box(8.1, 13, 2, 17, 8)
            .flow(0.0297)
            .tower(8.3, 9.9, 13, 2, 17, 8)
            .text();
    };
    // A tower and, 1 mm beside it, the program's supports from the air at 5.1 to 7.9, twice as
    // wide; a block over both from 8.1, one island with the tower.
    const std::string overBoth = Print()
                                     .flow(0.0297)
                                     .tower(0.3, 9.9, 0, 2, 4, 8)
                                     .role(true)
                                     .flow(0.042)
                                     .tower(5.1, 7.9, 5, 2, 14, 8)
                                     .role(false)
                                     .flow(0.053)
                                     .box(8.1, 0, 2, 14, 8)
                                     .flow(0.0297)
                                     .tower(8.3, 9.9, 0, 2, 14, 8)
                                     .text();
    const PrintShape joined =
        plate({part("tower.stl", 0, 0, 10, 10, 6, 6), part("block.stl", 13, 2, 17, 8, 10, 10)},
              PrintShape::Supports::Program);
    // A support patch over bare plate from a height, and a block on it from 3.1.
    const auto patch = [](double at) {
        return Print()
            .tower(0.3, 4.9, 0, 0, 10, 10)
            .role(true)
            .tower(at, 2.9, 13, 2, 14.4, 4)
            .role(false)
            .tower(3.1, 4.9, 13, 2, 14.4, 4)
            .text();
    };
    const PrintShape lowProgram =
        plate({part("tower.stl", 0, 0, 10, 10, 5, 5)}, PrintShape::Supports::Program);
    // A box to 9.9, its top whole over a share of it from the left, walls 1.2 mm thick
    // elsewhere, and a lid 0.5 mm over it laid as a bridge.
    const auto lidOver = [](double whole) {
        Print print = Print().flow(0.0297);
        for (double z = 0.3; z < 10.0; z += 0.2) {
            if (z > 9.0)
                print.box(z, 0, 0, 30 * whole, 30);
            print.box(z, 0, 0, 30, 1.2)
                .box(z, 0, 28.8, 30, 30)
                .box(z, 0, 0, 1.2, 30)
                .box(z, 28.8, 0, 30, 30);
        }
        return print.flow(0.053)
            .box(10.4, 0, 0, 30, 30)
            .flow(0.0297)
            .tower(10.6, 11.9, 0, 0, 30, 30)
            .text();
    };
    const PrintShape box = plate({part("box.stl", 0, 0, 30, 30, 12, 12)});
    // A tower whose beads lie 0.2 to 9.8, three specks at 5.1 to X 10.4 on its edge, from X
    // 10.1, sharing a sliver with its outer bead, or from X 9.8, two fifths on it, and a block
    // 0.3 mm beside the tower from 5.3, whose beads lie from X 10.5, over the specks.
    const auto onEdgeSpecks = [](double x0, double x1) {
        Print print = Print().flow(0.0297).tower(0.3, 9.9, 0.2, 0.2, 9.8, 9.8);
        for (double y : {2.0, 5.0, 8.0})
            print.bead(5.1, x0, y, x1, y);
        return print.tower(5.3, 6.5, 10.5, 0.2, 20.1, 9.8).text();
    };
    const PrintShape edge = plate({part("edge.stl", 0, 0, 20.3, 10, 10, 10)});
    // A block that steps out 0.2 mm a layer from Z 5.1, with a speck 0.3 mm off its edge on
    // every layer, each over the last, as the programs leave them where an overhang grows:
    // what lies over the specks rests on the block.
    const auto steppingOut = [] {
        Print print = Print().flow(0.0297).tower(0.3, 4.9, 0.2, 0.2, 9.8, 9.8);
        for (int k = 0; k < 8; ++k) {
            const double z = 5.1 + 0.2 * k;
            const double side = 10.0 + 0.2 * k;
            print.box(z, 0.2, 0.2, side, 9.8).bead(z, side + 0.3, 5, side + 0.6, 5);
        }
        return print.text();
    };
    const PrintShape steps = plate({part("steps.stl", 0, 0, 12.0, 10, 6.6, 6.6)});
    // The program's supports up to Z 5.6, on layers between the tower's, and a rod on them:
    // its first layer a bridge's speck on the tower's edge, a small ring 0.5 mm over the
    // supports, beyond the layers just below, then rings of ordinary flow a little off the edge.
    const auto rodOnSupports = [] {
        Print print = Print().flow(0.0297).tower(0.3, 9.9, 0.2, 0.2, 9.8, 9.8);
        print.role(true).tower(0.4, 5.6, 10.2, 3, 14, 7).role(false);
        print.flow(0.053).ring(6.1, 10.5, 5, 0.3).flow(0.0297);
        for (double z = 6.3; z < 7.9; z += 0.2)
            print.ring(z, 11.0, 5, 0.3);
        return print.text();
    };
    const PrintShape rod = plate({tower, part("rod.stl", 10.2, 4.7, 11.3, 5.3, 8.0, 8.0)},
                                 PrintShape::Supports::Program);
    // A rod that starts as a speck on the edge of the program's supports' top layer, beside
    // them and over little of them: the supports hold it, as the programs lay a thin plate's
    // first strips.
    const auto besideSupports = [] {
        Print print = Print().flow(0.0297).tower(0.3, 9.9, 0, 0, 10, 10);
        print.role(true).tower(0.3, 5.9, 20, 0, 24, 4).role(false);
        for (double z = 5.9; z < 7.9; z += 0.2)
            print.ring(z, z < 6 ? 24.7 : 25.0, 2, 0.3);
        return print.text();
    };
    const PrintShape rodBeside = plate({tower, part("rod.stl", 24.4, 1.7, 25.3, 2.3, 8.0, 8.0)},
                                       PrintShape::Supports::Program);
    // Posts 28 mm apart and a beam 0.6 mm over their tops: its first layer laid whole, or dense
    // over the posts with two threads across.
    const auto sparseBeam = [](bool whole) {
        Print print = Print()
                          .flow(0.0297)
                          .tower(0.3, 12.1, -20, -3, -14, 3)
                          .tower(0.3, 12.1, 14, -3, 20, 3)
                          .flow(0.053);
        if (whole)
            print.box(12.7, -22, -4, 22, 4);
        else
            print.box(12.7, -20, -3, -14, 3)
                .box(12.7, 14, -3, 20, 3)
                .bead(12.7, -20, -2, 20, -2)
                .bead(12.7, -20, 2, 20, 2);
        return print.flow(0.0297).tower(12.9, 15.1, -22, -4, 22, 4).text();
    };
    const PrintShape posts = plate({part("beam.stl", -22, -4, 22, 4, 15.2, 15.2)});
    // Specks of the models stacked in the air beside a tower over some layers.
    const auto stacked = [](int layers) {
        Print print = Print().tower(0.3, 9.9, 0, 0, 10, 10);
        for (int k = 0; k < layers; ++k)
            print.speck(5.1 + 0.2 * k, 11.2, 5);
        return print.text();
    };
    // A ring planned 0.6 mm over a raft's top, its first layer one loop of ordinary flow, as the
    // programs lay a thin wall's first layer there.
    PrintShape ringOnRaft = plate({part("ring.stl", 0, 0, 10, 10, 2, 2)});
    ringOnRaft.raft = true;
    ringOnRaft.raftLift = 1.0f;
    ringOnRaft.modelsOnRaft = 1.3f;
    ringOnRaft.raftSurface = 0.7f;
    Print thinRing = Print().flow(0.042).tower(0.3, 0.7, -3, -3, 13, 13).flow(0.0314);
    for (double z = 1.3; z < 3.05; z += 0.2)
        thinRing.ring(z, 5, 5, 4.8);
    const PrintShape none = plate({tower});
    const PrintShape flat = plate({part("plate.stl", 0, 0, 10, 10, 3, 3)});
    const VerdictCase cases[] = {
        {"a plate on a raft", onRaft(1.2), rafted, {}},
        {"a ring whose first layer is an ordinary loop 0.6 mm over a raft",
         thinRing.text(),
         ringOnRaft,
         {}},
        {"a plate on its first layer",
         Print().flow(0.0297).tower(0.3, 3, 0, 0, 10, 10).text(),
         flat,
         {}},
        {"a plate on a speck a layer over where it is planned on a raft",
         onRaft(1.4),
         rafted,
         {"in the air"}},
        {"a plate on a thick speck a layer over where it is planned on a raft",
         onRaft(1.4, true),
         rafted,
         {"in the air"}},
        {"a plate from a speck on a lifted first layer", lifted, flat, {"in the air"}},
        {"an hourglass whose upper tool starts two empty layers over the lower's last speck",
         hourglass(8.2),
         glass,
         {"in the air"}},
        {"an hourglass whose upper tool starts a layer over the lower's last speck",
         hourglass(7.8),
         glass,
         {}},
        {"the program's supports with their foot 0.6 mm over a tower's edge",
         footOnTheEdge(5.5),
         program,
         {}},
        {"the program's supports with their foot 0.8 mm over a tower's edge",
         footOnTheEdge(5.7),
         program,
         {"starts at Z 8.50"}},
        {"the program's supports from the air that reach a tower's top by a line",
         joining(false),
         joined,
         {"starts at Z 8.10"}},
        {"the program's supports from the air that grow over a tower's top",
         joining(true),
         joined,
         {"starts at Z 8.10"}},
        {"a block over a tower and, mostly, over the program's supports from the air",
         overBoth,
         plate({part("tee.stl", 0, 2, 14, 8, 10, 10)}, PrintShape::Supports::Program),
         {"starts at Z 8.10"}},
        // A thin wall's line 0.6 mm over the supports' top, of less than ordinary flow.
        {"a thin wall's first line 0.6 mm over the program's supports",
         Print()
             .flow(0.0297)
             .tower(0.3, 9.9, 0, 0, 10, 10)
             .role(true)
             .flow(0.042)
             .tower(0.3, 8.5, 13, 2, 17, 8)
             .role(false)
             .flow(0.0213)
             .bead(9.1, 15, 3, 15, 7)
             .flow(0.0297)
             .tower(9.3, 9.9, 14.6, 3, 15.4, 7)
             .text(),
         plate({tower, part("wall.stl", 14.6, 3, 15.4, 7, 10, 10)}, PrintShape::Supports::Program),
         {}},
        {"the program's support patch two layers over bare plate",
         patch(0.7),
         lowProgram,
         {"starts at Z 3.10"}},
        {"a lid 0.6 mm over a whole top laid with ordinary flow",
         Print().flow(0.0297).tower(0.3, 9.9, 0, 0, 30, 30).tower(10.5, 11.9, 0, 0, 30, 30).text(),
         box,
         {"starts at Z 10.50"}},
        {"a lid 0.6 mm over a whole top laid as a bridge",
         Print()
             .flow(0.0297)
             .tower(0.3, 9.9, 0, 0, 30, 30)
             .flow(0.053)
             .box(10.5, 0, 0, 30, 30)
             .flow(0.0297)
             .tower(10.7, 11.9, 0, 0, 30, 30)
             .text(),
         box,
         {}},
        {"a lid over a top whole under half of it", lidOver(0.5), box, {}},
        // Its outline runs along the rim over nothing, held by the fill that reaches out to it.
        {"a lid 0.6 mm over a whole top with a rim 1.5 mm past its edge",
         Print()
             .flow(0.0297)
             .tower(0.3, 9.9, 0, 0, 30, 30)
             .flow(0.053)
             .box(10.5, 0, 0, 31.5, 30)
             .flow(0.0297)
             .tower(10.7, 11.9, 0, 0, 31.5, 30)
             .text(),
         box,
         {}},
        {"a lid over a top whole under a quarter of it", lidOver(0.25), box, {"starts at Z 10.40"}},
        {"a block on specks on a tower's edge",
         onEdgeSpecks(10.1, 10.4),
         edge,
         {"starts at Z 5.30"}},
        // A quarter of their bands on the tower's.
        {"a block on specks a little more on a tower's edge",
         onEdgeSpecks(10.0, 10.4),
         edge,
         {"starts at Z 5.30"}},
        // A block cannot hang on specks, however much of them lies on the tower.
        {"a block on specks two fifths on a tower's edge",
         onEdgeSpecks(9.8, 10.4),
         edge,
         {"starts at Z 5.30"}},
        {"a block that steps out over specks on its edge", steppingOut(), steps, {}},
        {"a rod from a bridge's speck on the program's supports", rodOnSupports(), rod, {}},
        {"a rod from a speck beside the program's supports", besideSupports(), rodBeside, {}},
        {"a beam 0.6 mm over posts, two threads across its first layer",
         sparseBeam(false),
         posts,
         {"starts at Z 12.70"}},
        {"a beam 0.6 mm over posts, laid whole", sparseBeam(true), posts, {"starts at Z 12.70"}},
        {"specks of the models stacked in the air over three layers", stacked(3), none, {}},
        {"specks of the models stacked in the air over five layers",
         stacked(5),
         none,
         {"starts at Z 5.10"}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// Pieces of one layer judged together each get the area their own beads share with the beads
// below: two one-bead walls 0.6 mm apart, and at Z 5.3 a line A across them and a line B
// 0.55 mm beside the lower wall, with nothing under it.
TEST(PrintAudit, EachPieceIsHeldByItsOwnBeads) {
    const auto print = [](bool twoWalls, bool a, bool b) {
        Print p;
        for (double z = 0.3; z < 5.15; z += 0.2) {
            p.bead(z, 0, 0, 10, 0);
            if (twoWalls)
                p.bead(z, 0, 0.6, 10, 0.6);
        }
        if (a)
            p.bead(5.3, 5, 0, 5, 0.6);
        if (b)
            p.bead(5.3, 5.6, -0.55, 9, -0.55);
        return p.text();
    };
    const PrintShape walls = plate({part("walls.stl", -1, -1, 11, 1, 5.4, 5.4)});
    const std::vector<const char*> bFloats = {"the part at X 5.5 to 9.5, Y -1.0 to -0.5",
                                              "starts at Z 5.30 with nothing under it"};
    // A one-bead wall along X 5.4 and, at Z 5.3, a thread on it at X 5.5 and one beside it at
    // X 4.9: two cells apart, so that the cell between them, where the first thread's band lies
    // on the wall's, lies beside both; what lies there holds the first alone.
    Print threads;
    for (double z = 0.3; z < 5.15; z += 0.2)
        threads.bead(z, 5.4, 0, 5.4, 10);
    threads.bead(5.3, 5.5, 2, 5.5, 8).bead(5.3, 4.9, 2, 4.9, 8);
    const PrintShape wall = plate({part("wall.stl", 4, 0, 7, 10, 5.4, 5.4)});
    const VerdictCase cases[] = {
        {"A alone", print(true, true, false), walls, {}},
        {"B alone", print(true, false, true), walls, bFloats},
        {"A and B", print(true, true, true), walls, bFloats},
        {"A and B over one wall", print(false, true, true), walls, bFloats},
        {"a thread on a wall and one beside it",
         threads.text(),
         wall,
         {"the part at X 4.5 to 5.0, Y 2.0 to 8.5", "starts at Z 5.30 with nothing under it"}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// The rule that two extruders never fill one place holds whatever the shape says of the beads,
// however the tools visit a layer, and from a quarter of a square millimetre on; and only a
// part's own extruder above the raft prints it.
TEST(PrintAudit, TwoToolsInOnePlaceAreFoundWhateverTheWidthAndTheVisits) {
    PrintPart cube = part("cube.stl", 0, 0, 20, 20, 10, 10);
    PrintPart other = part("other.stl", 0, 0, 20, 20, 10, 10);
    other.tool = 1;
    const std::string sameTowers =
        Print().tower(0.3, 9.9, 0, 0, 20, 20).tool(1).tower(0.3, 9.9, 0, 0, 20, 20).text();
    PrintShape noWidth = plate({cube, other});
    noWidth.beadWidth = 0;
    PrintShape hugeWidth = plate({cube, other});
    hugeWidth.beadWidth = 12;
    // The left tool arrives on the layer above, primes there, and goes back down to print.
    const auto visits = [](double leftX) {
        return Print()
            .box(0.3, 0, 0, 20, 20)
            .tool(1)
            .line("G1 Z0.5\nG1 X10 Y10\nG1 X10.2 Y10 E0.02\nG1 Z0.3")
            .box(0.3, leftX, 0, leftX + 20, 20)
            .text();
    };
    PrintPart beside = part("beside.stl", 20, 0, 40, 20, 0.3, 0.3);
    beside.tool = 1;
    PrintShape flat = plate({part("cube.stl", 0, 0, 20, 20, 0.3, 0.3), beside});
    // Two beads, one of each tool, on each other for a length: a strip 0.12 mm wide beyond the
    // seam, of 0.19 mm² over 1.5 mm and 0.37 mm² over 3 mm.
    const auto onEachOther = [](double length) {
        return "M104 S220 T0\nM104 S220 T1\nG1 Z0.3\nG1 X0 Y0\nG1 X10 Y0 E0.3\nM108 T1\nG1 X0 "
               "Y0\nG1 X" +
               std::to_string(length) + " Y0 E0.1\n";
    };
    PrintShape lines = plate({});
    lines.tallest = lines.span = 0.3f;
    // A cube and, behind it, a left block that overlaps it by a bead: the two tools' rows meet
    // in only a few, on every layer from the first.
    PrintPart behind = part("behind.stl", 0, 20, 20, 40, 10, 10);
    behind.tool = 1;
    // A raft laid by the right extruder under a cube on the right and a block on the left, of
    // which only the block is printed.
    const PrintShape raftPlate = cubeAndLeftBlockOnARaft();
    const std::string raftOnly =
        Print().tower(0.3, 0.7, -3, -3, 43, 23).tool(1).tower(1.2, 6.0, 24, 0, 40, 20).text();
    const VerdictCase cases[] = {
        {"one tower on both tools, no bead width given",
         sameTowers,
         noWidth,
         {"both extruders print into the same place"}},
        {"one tower on both tools, a bead width no nozzle lays",
         sameTowers,
         hugeWidth,
         {"both extruders print into the same place"}},
        {"both tools in one place, in separate visits",
         visits(2),
         flat,
         {"both extruders print into the same place", "from Z 0.30"}},
        {"both tools side by side, in separate visits", visits(20.4), flat, {}},
        {"beads on each other for 1.5 mm", onEachOther(1.5), lines, {}},
        {"beads on each other for 3 mm", onEachOther(3), lines, {"the same place"}},
        {"two tools' beads overlap by a bead, one behind the other",
         Print().towers(0.3, 9.9, {0, 0, 20, 20}, {0, 20, 20, 40}).text(),
         plate({cube, behind}),
         {"both extruders print into the same place at X ", "from Z 0.30"}},
        {"a cube with only its own extruder's raft under it",
         raftOnly,
         raftPlate,
         {"of cube.stl is not printed at all"}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// A footprint of the cells whose centres lie between radius r0 and r1 round the origin.
Footprint ring(double r0, double r1) {
    Footprint foot;
    foot.grid = CellGrid::over(-r1, -r1, r1, r1);
    foot.cells = foot.grid.blank();
    for (int row = 0; row < foot.grid.rows(); ++row) {
        for (int col = 0; col < foot.grid.cols(); ++col) {
            const double d = std::hypot(foot.grid.x(col) + CellGrid::kCell / 2,
                                        foot.grid.y(row) + CellGrid::kCell / 2);
            if (d >= r0 - 0.25 && d <= r1 + 0.25)
                foot.grid.set(foot.cells, col, row);
        }
    }
    return foot;
}

// The two extruders, the parts' own footprints and the nozzle's reach: each case is a print
// that fails on the printer and one beside it that does not.
TEST(PrintAudit, JudgesToolsFootprintsAndTheNozzlesReach) {
    PrintPart cube = part("cube.stl", 0, 0, 20, 20, 10, 10);
    PrintPart other = part("other.stl", 0, 0, 20, 20, 10, 10);
    other.tool = 1;
    PrintPart beside = part("beside.stl", 20, 0, 40, 20, 10, 10);
    beside.tool = 1;
    PrintPart bolt = part("bolt.stl", -3, -3, 3, 3, 30, 30);
    bolt.footprint = ring(0, 3);
    PrintPart washer = part("bolt.stl", -8, -8, 8, 8, 2, 2);
    washer.footprint = ring(3.4, 8);
    Print boltOnly;
    for (double z = 0.3; z < 30; z += 0.2)
        boltOnly.ring(z, 0, 0, 2.8).ring(z, 0, 0, 2.4);
    Print withWasher = boltOnly;
    for (double z = 0.3; z < 2; z += 0.2)
        withWasher.ring(z, 0, 0, 7.8).ring(z, 0, 0, 5.6).ring(z, 0, 0, 3.6);
    // A raft under a cube on the right and a block on the left, laid by the right extruder.
    const PrintShape raftPlate = cubeAndLeftBlockOnARaft();
    const PrintPart& left = raftPlate.parts[1];
    const Print raft =
        Print().box(0.3, -3, -3, 43, 23).box(0.5, -3, -3, 43, 23).box(0.7, -3, -3, 43, 23);
    // A raft's top at 0.8, where the coordinate is declared 0.05 mm below zero.
    const std::string lifted = Print().tower(0.2, 0.8, 0, 0, 10, 10).line("G92 Z-0.05").text();
    // A lid on the left 0.5 mm over a box on the right, and the right extruder's supports
    // reaching from the box into the lid: the box ends far below where the two tools meet.
    PrintPart box = part("box.stl", 0, 0, 20, 20, 10.03, 10.03);
    PrintPart lid = part("lid.stl", 0, 0, 20, 20, 12.53, 12.53);
    lid.bottom = 10.53;
    lid.tool = 1;
    const std::string intoTheLid = Print()
                                       .tower(0.3, 10.1, 0, 0, 20, 20)
                                       .tower(10.3, 10.5, 2, 2, 18, 18)
                                       .towers(10.7, 10.9, {2, 2, 18, 18}, {0, 0, 20, 20})
                                       .tool(1)
                                       .tower(11.1, 12.5, 0, 0, 20, 20)
                                       .text();
    const VerdictCase cases[] = {
        {"the right extruder's supports reach into the left one's lid",
         intoTheLid,
         plate({box, lid}, PrintShape::Supports::Scene),
         {"both extruders print into the same place at X 1.5 to 18.5, Y 1.5 to 18.5 from Z 10.70, "
          "where the scene's supports (right extruder) and lid.stl (left extruder) overlap"}},
        {"two tools fill the same cube",
         Print().tower(0.3, 9.9, 0, 0, 20, 20).tool(1).tower(0.3, 9.9, 2, 2, 18, 18).text(),
         plate({cube, other}),
         {"both extruders print into the same place at X 1.5 to 18.5, Y 1.5 to 18.5 from Z 0.30",
          "cube.stl (right extruder) and other.stl (left extruder)"}},
        {"two tools meet along a seam",
         Print().tower(0.3, 9.9, 0, 0, 20, 20).tool(1).tower(0.3, 9.9, 20.4, 0, 40, 20).text(),
         plate({cube, beside}),
         {}},
        // The beads are 0.4 mm wide: these lie on each other's centre lines.
        {"two tools' beads overlap by a bead",
         Print().towers(0.3, 9.9, {0, 0, 20, 20}, {20, 0, 40, 20}).text(),
         plate({cube, beside}),
         {"both extruders print into the same place at X 19.5 to 20.5, Y ", "from Z 0.30",
          "cube.stl (right extruder) and beside.stl (left extruder)"}},
        {"two tools' beads lie side by side",
         Print().towers(0.3, 9.9, {0, 0, 20, 20}, {20.4, 0, 40, 20}).text(),
         plate({cube, beside}),
         {}},
        {"two tools' beads overlap by a fifth of a bead",
         Print().towers(0.3, 9.9, {0, 0, 20, 20}, {20.32, 0, 40, 20}).text(),
         plate({cube, beside}),
         {}},
        {"a washer missing round its bolt",
         boltOnly.text(),
         plate({bolt, washer}),
         {"the part at X -8.0 to 8.0, Y -8.0 to 8.0 of bolt.stl is not printed at all"}},
        {"a bolt in its washer", withWasher.text(), plate({bolt, washer}), {}},
        // Only a part's own extruder prints it, and only above the raft.
        {"a left model with only the raft under it",
         Print(raft).tool(0).tower(1.2, 6.0, 0, 0, 20, 20).text(),
         raftPlate,
         {"the part at X 24.0 to 40.0, Y 0.0 to 20.0 of left.stl is not printed at all"}},
        {"a left model printed by the right extruder",
         Print().tower(0.3, 4.9, 0, 0, 20, 20).tower(0.3, 4.9, 24, 0, 40, 20).text(),
         plate({part("cube.stl", 0, 0, 20, 20, 5, 5), left}),
         {"of left.stl is not printed at all"}},
        {"both models on the raft",
         Print(raft)
             .tool(0)
             .tower(1.2, 6.0, 0, 0, 20, 20)
             .tool(1)
             .tower(1.2, 6.0, 24, 0, 40, 20)
             .text(),
         raftPlate,
         {}},
        {"the end code lifts to the top in declared heights",
         lifted + "G1 Z140 F3300\n",
         plate({part("raft.stl", 0, 0, 10, 10, 0.9, 0.9)}),
         {"lifts the nozzle to Z 140.85", "above the build volume's height of 140.0 mm"}},
        {"the end code lifts to the top in real heights",
         lifted + "G1 Z139.15 F3300\n",
         plate({part("raft.stl", 0, 0, 10, 10, 0.9, 0.9)}),
         {}},
    };
    for (const auto& c : cases)
        expectVerdict(c.what, c.gcode, c.shape, c.fault);
}

// A raft carries the models' first layer across the gap it keeps below them.
TEST(PrintAudit, ARaftCarriesTheModels) {
    PrintShape shape = plate({part("cube.stl", 0, 0, 10, 10, 5, 5)});
    shape.raft = true;
    shape.raftLift = 1.0f;
    Print raft = Print().box(0.3, -3, -3, 13, 13).box(0.5, -3, -3, 13, 13).box(0.7, -3, -3, 13, 13);
    const std::string rafted = raft.tower(1.2, 6.0, 0, 0, 10, 10).text();
    std::string error;
    EXPECT_TRUE(audit(rafted, &shape).checkShape(&error)) << error;
    // Without the raft's layers the first layer of the cube floats.
    EXPECT_FALSE(audit(Print().tower(1.2, 6.0, 0, 0, 10, 10).text(), &shape).checkShape(&error));
    EXPECT_NE(error.find("not on the plate"), std::string::npos) << error;
}

// Whether the segment from (x0, y0) to (x1, y1) meets the closed square of a cell.
bool meets(const CellGrid& grid, int col, int row, double x0, double y0, double x1, double y1) {
    const double slack = 1e-9;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[] = {-(x1 - x0), x1 - x0, -(y1 - y0), y1 - y0};
    const double q[] = {x0 - (grid.x(col) - slack), grid.x(col + 1) + slack - x0,
                        y0 - (grid.y(row) - slack), grid.y(row + 1) + slack - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0)
                return false;
        } else if (p[i] < 0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    return t0 <= t1;
}

// A move sets every cell it passes through and no other, on the grid and across its edges.
TEST(PrintAudit, TheGridMarksEveryCellAMoveTouches) {
    const CellGrid grid(20, 10, 0);
    std::uint64_t seed = 12345;
    const auto next = [&seed](double low, double high) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return low + (high - low) * static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    for (int k = 0; k < 3000; ++k) {
        // Short moves inside, long ones, and ones that leave the grid; every tenth on a row or
        // a column, every tenth on the cells' corners.
        const double reach = k % 3 == 0 ? 1.5 : k % 3 == 1 ? 8.0 : 20.0;
        double x0 = next(-11, 11), y0 = next(-6, 6);
        double x1 = x0 + next(-reach, reach), y1 = y0 + next(-reach, reach);
        if (k % 10 == 1)
            y1 = y0;
        if (k % 10 == 2)
            x1 = x0;
        if (k % 10 == 3) {
            x0 = std::round(x0 * 2) / 2, y0 = std::round(y0 * 2) / 2;
            x1 = std::round(x1 * 2) / 2, y1 = std::round(y1 * 2) / 2;
        }
        Cells cells = grid.blank();
        grid.markSegment(cells, x0, y0, x1, y1);
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0;
            const double x = x0 + (x1 - x0) * t;
            const double y = y0 + (y1 - y0) * t;
            const int col = grid.col(CellGrid::latticeIndex(x));
            const int row = grid.row(CellGrid::latticeIndex(y));
            if (grid.inside(col, row))
                ASSERT_TRUE(grid.test(cells, col, row))
                    << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") misses " << x
                    << ", " << y;
        }
        for (int row = 0; row < grid.rows(); ++row)
            for (int col = 0; col < grid.cols(); ++col)
                if (grid.test(cells, col, row))
                    ASSERT_TRUE(meets(grid, col, row, x0, y0, x1, y1))
                        << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ") sets cell "
                        << col << ", " << row;
    }
}

// The layers of gcode on the plate of 230 by 150 mm, read line by line.
PrintLayers readLayers(const std::string& gcode) {
    PrintLayers print{CellGrid(230, 150, 10)};
    for (std::size_t start = 0, end; start < gcode.size(); start = end + 1) {
        end = gcode.find('\n', start);
        print.addLine(gcode.data() + start, end - start);
    }
    return print;
}

// A finished layer keeps only its rows; drawing into it again, after other layers, keeps
// what it held, from the grid's first row to its last.
TEST(PrintAudit, TheReaderKeepsALayerAcrossVisits) {
    const PrintLayers print = readLayers("M104 S220 T0\nG1 Z0.3 X-124.9 Y-84.9\nG1 X-124.1 E1\n"
                                         "G1 Z0.5 X0 Y0\nG1 X1 E2\n"
                                         "G1 Z0.3 X125.2 Y85.2\nG1 Y84.6 E3\n"
                                         "G1 Z0.5 X0 Y50\nG1 X1 E4\n");
    const CellGrid& grid = print.grid();
    const Cells first = print.layers().at(30).tool[0].cells(grid);
    const Cells second = print.layers().at(50).tool[0].cells(grid);
    EXPECT_TRUE(print.layers().at(30).tool[1].empty());
    // Two cells along the first row, two up the last column; three along each row of the other.
    EXPECT_EQ(CellGrid::count(first), 4u);
    EXPECT_TRUE(grid.test(first, 0, 0));
    EXPECT_TRUE(grid.test(first, 1, 0));
    EXPECT_TRUE(grid.test(first, grid.cols() - 1, grid.rows() - 1));
    EXPECT_TRUE(grid.test(first, grid.cols() - 1, grid.rows() - 2));
    EXPECT_EQ(CellGrid::count(second), 6u);
}

// Each extruding move is kept as a bead, to a hundredth of a millimetre, across travels and
// visits: a path of two moves, a travel, a path of one, a move that starts where the last
// path ended, and, in a later visit, one more.
TEST(PrintAudit, TheReaderKeepsEveryBeadOfALayer) {
    const PrintLayers print =
        readLayers("M104 S220 T0\nG1 Z0.3 X1 Y1\nG1 X2.004 Y1 E1\nG1 X2.004 Y3 E2\n"
                   "G1 X5 Y5\nG1 X6 Y5 E3\nG1 X2.004 Y3 E4\n"
                   "G1 Z0.5 X0 Y0\nG1 X1 E5\n"
                   "G1 Z0.3 X-7.5 Y-7.5\nG1 X-8 E6\n");
    const std::vector<BeadSegment> beads = print.layers().at(30).beads[0].segments();
    const std::array<std::array<float, 4>, 5> expected{
        {{1, 1, 2, 1}, {2, 1, 2, 3}, {5, 5, 6, 5}, {6, 5, 2, 3}, {-7.5f, -7.5f, -8, -7.5f}}};
    ASSERT_EQ(beads.size(), expected.size());
    for (std::size_t i = 0; i < beads.size(); ++i) {
        const float got[4] = {beads[i].x0, beads[i].y0, beads[i].x1, beads[i].y1};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], expected[i][k], 0.006) << "bead " << i << ", end " << k;
    }
}

// Two beads side by side, one of each tool, 10 mm long and 0.4 mm wide, their centre lines
// a distance apart, at any angle: they fill one place beyond the seam only when they lie
// closer than 0.3 of a bead, and then along their length, whichever way they run.
TEST(PrintAudit, BeadsOverlapTheSameWayAtEveryAngle) {
    const CellGrid grid(230, 150, 10);
    const BeadOverlap overlap(grid, 0.4);
    const struct {
        double apart; // mm between the centre lines
        double least; // of the area, mm²
        double most;
    } cases[] = {
        // A strip 0.4 - apart wide shared, kept where it is wider than 0.28 mm: 1.2 mm² for
        // beads on each other, within the eighth of a cell that the area is judged on.
        {0.0, 0.8, 2.0}, {0.05, 0.3, 1.6}, {0.16, 0, 0}, {0.2, 0, 0}, {0.4, 0, 0}, {1.0, 0, 0},
    };
    const double kPi = 3.14159265358979323846;
    for (const auto& c : cases) {
        for (double degrees : {0.0, 90.0, 45.0, 30.0, 161.0}) {
            const double ux = std::cos(degrees * kPi / 180), uy = std::sin(degrees * kPi / 180);
            // Round a point off the lattice's lines, as a print's moves lie.
            const double x0 = 3.17, y0 = -2.61;
            const BeadSegment right{float(x0), float(y0), float(x0 + 10 * ux), float(y0 + 10 * uy)};
            const BeadSegment left{float(x0 - c.apart * uy), float(y0 + c.apart * ux),
                                   float(x0 + 10 * ux - c.apart * uy),
                                   float(y0 + 10 * uy + c.apart * ux)};
            Cells rightCells = grid.blank(), leftCells = grid.blank();
            grid.markSegment(rightCells, right.x0, right.y0, right.x1, right.y1);
            grid.markSegment(leftCells, left.x0, left.y0, left.x1, left.y1);
            const BeadOverlap::Shared shared = overlap.find(rightCells, {right}, leftCells, {left});
            EXPECT_GE(shared.area, c.least) << c.apart << " mm apart at " << degrees << "°";
            EXPECT_LE(shared.area, c.most) << c.apart << " mm apart at " << degrees << "°";
        }
    }
}

} // namespace
