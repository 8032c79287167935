// The print check's rules on the plate's height, on models left out whole and on what the
// overlap of the two extruders names: each row is a few lines of G-code that the rule refuses,
// or one beside it that it lets through.

#include "geometry/Matrix4.h"
#include "geometry/Mesh.h"
#include "printcheck/PrintAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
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

// G-code as the programs write it: both tools heated, filled rectangles layer by layer.
class Gcode {
public:
    Gcode() { text_ = "M104 S220 T0\nM104 S220 T1\nM108 T0\nG21\nG90\nG92 E0\n"; }
    // Selects the tool that lays what follows, its filament counted from zero.
    Gcode& tool(int t) {
        e_ = 0.0;
        return line(t ? "M108 T1\nG92 E0" : "M108 T0\nG92 E0");
    }
    Gcode& line(const std::string& text) {
        text_ += text + "\n";
        return *this;
    }
    // One bead at height z.
    Gcode& bead(double z, double x0, double y0, double x1, double y1) {
        at(z, x0, y0);
        to(x1, y1);
        return *this;
    }
    // The outline of a rectangle: a skirt, or a wall.
    Gcode& outline(double z, double x0, double y0, double x1, double y1) {
        at(z, x0, y0);
        to(x1, y0);
        to(x1, y1);
        to(x0, y1);
        to(x0, y0);
        return *this;
    }
    // A filled rectangle: its outline and lines 0.4 mm apart.
    Gcode& box(double z, double x0, double y0, double x1, double y1) {
        outline(z, x0, y0, x1, y1);
        for (double y = y0 + 0.4; y < y1; y += 0.4)
            bead(z, x0, y, x1, y);
        return *this;
    }
    // The same rectangle on every layer from z0 up to z1, 0.2 mm apart.
    Gcode& tower(double z0, double z1, double x0, double y0, double x1, double y1) {
        for (double z = z0; z < z1 + 1e-6; z += 0.2)
            box(z, x0, y0, x1, y1);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    void at(double z, double x, double y) {
        text_ += "G1 Z" + num(z) + "\nG1 X" + num(x) + " Y" + num(y) + "\n";
    }
    void to(double x, double y) {
        text_ += "G1 X" + num(x) + " Y" + num(y) + " E" + num(e_ += 0.5) + "\n";
    }
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return buf;
    }
    std::string text_;
    double e_ = 0.0;
};

// A model's shell standing on the plate, with the box for its footprint.
PrintPart part(const char* model, int tool, double x0, double y0, double x1, double y1, double top,
               double volume);

// The part moved dx mm along X.
PrintPart shifted(PrintPart p, double dx) {
    p.minX += dx;
    p.maxX += dx;
    return p;
}

PrintPart part(const char* model, int tool, double x0, double y0, double x1, double y1, double top,
               double volume) {
    PrintPart p;
    p.model = model;
    p.tool = tool;
    p.minX = x0;
    p.minY = y0;
    p.maxX = x1;
    p.maxY = y1;
    p.top = top;
    p.volume = volume;
    p.printableTop = volume >= PrintPart::kMinVolume ? top : -1;
    return p;
}

PrintPart copyOf(PrintPart p, int instance) {
    p.instance = instance;
    return p;
}

// A piece of the scene's supports on tool from bottom to top over the box.
PrintPart supportPiece(int tool, double x0, double y0, double x1, double y1, double bottom,
                       double top) {
    PrintPart p = part("the scene's supports", tool, x0, y0, x1, y1, top, 50);
    p.bottom = bottom;
    p.support = true;
    p.printableTop = bottom - 1;
    return p;
}

PrintShape plate(std::vector<PrintPart> parts,
                 PrintShape::Supports supports = PrintShape::Supports::None) {
    PrintShape shape;
    shape.supports = supports;
    shape.sizeX = 230;
    shape.sizeY = 150;
    shape.sizeZ = 140;
    shape.parts = std::move(parts);
    for (const PrintPart& p : shape.parts) {
        if (!p.support)
            shape.span = shape.tallest = std::max(shape.tallest, p.top);
    }
    return shape;
}

struct Case {
    const char* what;
    std::string gcode;
    PrintShape shape;
    std::vector<const char*> fault; // the parts of the message; none when the print is sound
};

void expectVerdicts(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(audit(c.gcode, &c.shape).checkShape(&error), c.fault.empty())
            << c.what << ": " << error;
        for (const char* part : c.fault)
            EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
    }
}

// No layer is laid so low that the nozzle drives into the plate, wherever in the print it comes;
// the heights are the real ones after every G92.
TEST(AuditRules, RefusesLayersAtOrBelowThePlate) {
    PrintShape cube; // a 3 mm cube, its parts not known
    cube.tallest = cube.span = 3.0f;
    PrintShape rafted = cube;
    rafted.raft = true;
    PrintShape raftedDisk = rafted; // a 0.2 mm disk on a raft
    raftedDisk.tallest = raftedDisk.span = 0.2f;
    const auto cubeFrom = [](double first) {
        return Gcode().box(first, 0, 0, 5, 5).tower(0.5, 2.9, 0, 0, 5, 5).text();
    };
    // A travel after the cube: the line of the move down is the one after the cube's.
    const std::string cube3 = cubeFrom(0.3);
    const std::string downLine =
        "on line " + std::to_string(std::count(cube3.begin(), cube3.end(), '\n') + 1) + ",";
    const std::vector<Case> cases = {
        {"first layer on the plate", cubeFrom(0.3), cube, {}},
        {"a travel into the plate",
         cube3 + "G1 Z-1\nG1 X3 Y3\nG1 Z5\n",
         cube,
         {"lowers the nozzle to Z -1.00", downLine.c_str(), "below the plate"}},
        {"a travel to the plate's top, within rounding",
         cube3 + "G1 Z-0.004\nG1 X3 Y3\nG1 Z5\n",
         cube,
         {}},
        {"a travel declared at zero but below the plate",
         cube3 + "G1 Z2\nG92 Z2.5\nG1 Z0\nG1 Z5\n",
         cube,
         {"lowers the nozzle to Z -0.50"}},
        {"the thinnest first layer the programs lay", cubeFrom(0.05), cube, {}},
        {"first layer below the plate", cubeFrom(-0.5), cube, {"Z -0.50, at or below the plate"}},
        {"first layer at the plate", cubeFrom(0.0), cube, {"Z 0.00, at or below the plate"}},
        {"first layer a hair over the plate",
         cubeFrom(0.04),
         cube,
         {"Z 0.04, less than 0.05 mm over the plate"}},
        {"a layer driven into the plate after the print",
         Gcode().tower(0.3, 2.9, 0, 0, 5, 5).box(-0.2, 0, 0, 5, 5).text(),
         cube,
         {"Z -0.20, at or below the plate"}},
        {"a raft's first layer at the plate",
         Gcode().tower(0.0, 0.6, 0, 0, 5, 5).tower(1.2, 3.6, 1, 1, 4, 4).text(),
         rafted,
         {"Z 0.00, at or below the plate"}},
        // A raft's layers and a G92 that declares the nozzle 0.05 mm lower than it is: the
        // models then lie at their real height, over the raft.
        {"skf raft declared below zero",
         "M104 S220 T0\nG1 Z0.2\nG1 X1 Y1\nG1 X3 Y1 E1\nG1 Z0.8\nG1 X1 Y1\nG1 X3 Y1 E2\n"
         "G92 Z-0.05\nG1 Z0.2\nG1 X1 Y1\nG1 X3 Y1 E3\n",
         raftedDisk,
         {}},
        {"G92 declares the nozzle higher than it is: the next layer is in the plate",
         Gcode().box(0.3, 0, 0, 5, 5).line("G92 Z0.6").box(0.2, 0, 0, 5, 5).text(),
         cube,
         {"Z -0.10, at or below the plate"}},
    };
    expectVerdicts(cases);
}

// A model whose every shell is too small to be required is still printed somewhere, by its own
// tool, within its footprint and its heights; its tiny parts may be left out while its main
// parts print.
TEST(AuditRules, NamesAModelThatIsNotPrintedAtAll) {
    const PrintPart cube = part("cube.stl", 0, 0, 0, 10, 10, 3, 300);
    const PrintPart rod = part("rod.stl", 0, 20, 0, 20.3, 0.3, 10, 0.7f);
    PrintPart leftRod = rod;
    leftRod.tool = 1;
    // A 0.2 mm³ speck of the cube's own file, beside it.
    const PrintPart chip = part("cube.stl", 0, 30, 0, 30.3, 0.3, 0.3, 0.2f);
    // A model of two dots, one of them printed.
    const PrintPart dot = part("dots.stl", 0, 20, 0, 20.3, 0.3, 0.3, 0.5f);
    const PrintPart otherDot = part("dots.stl", 0, 40, 0, 40.3, 0.3, 0.3, 0.5f);
    PrintShape onRaft = plate({cube, rod});
    onRaft.raft = true;
    onRaft.raftLift = 1.0f;
    const Gcode cube3 = Gcode().tower(0.3, 2.9, 0, 0, 10, 10);
    const std::string cubeAlone = cube3.text();
    const std::vector<Case> cases = {
        {"left rod beside a right cube, the left tool lays nothing",
         cubeAlone,
         plate({cube, leftRod}),
         {"the model rod.stl at X 20.0 to 20.3, Y 0.0 to 0.3 is not printed at all",
          "too thin for the program's beads (0.70 cubic mm",
          "T1 (the left extruder) lays no bead"}},
        {"left rod beside a right cube, a bead of the left tool at the rod",
         Gcode(cube3).tool(1).bead(0.3, 20, 0.1, 20.3, 0.1).text(),
         plate({cube, leftRod}),
         {}},
        {"left rod, a bead of the right tool at the rod",
         Gcode(cube3).bead(0.3, 20, 0.1, 20.3, 0.1).text(),
         plate({cube, leftRod}),
         {"the model rod.stl", "not printed at all"}},
        {"rod beside a cube on one tool, the rod left out",
         cubeAlone,
         plate({cube, rod}),
         {"the model rod.stl", "not printed at all"}},
        {"rod beside a cube on one tool, a bead at the rod",
         Gcode(cube3).bead(0.3, 20, 0.1, 20.3, 0.1).text(),
         plate({cube, rod}),
         {}},
        {"rod on a raft, only the raft under it",
         Gcode().tower(0.3, 0.7, -3, -3, 23, 13).tower(1.2, 4.0, 0, 0, 10, 10).text(),
         onRaft,
         {"the model rod.stl", "not printed at all"}},
        {"rod alone, only a skirt round it",
         Gcode().outline(0.3, 16, -4, 24, 4).text(),
         plate({rod}),
         {"the model rod.stl", "not printed at all"}},
        {"rod alone, nothing extruded",
         Gcode().line("G1 X20 Y0 Z0.3").text(),
         plate({rod}),
         {"no layer is extruded: the model rod.stl", "not printed at all"}},
        {"a cube whose tiny chip is left out", cubeAlone, plate({cube, chip}), {}},
        {"two copies of the rod, one printed",
         Gcode(cube3).bead(0.3, 20, 0.1, 20.3, 0.1).text(),
         plate({cube, copyOf(rod, 1), copyOf(shifted(rod, 10), 2)}),
         {"the model rod.stl at X 30.0 to 30.3, Y 0.0 to 0.3 is not printed at all"}},
        {"two copies of the rod, both printed",
         Gcode(cube3).bead(0.3, 20, 0.1, 20.3, 0.1).bead(0.3, 30, 0.1, 30.3, 0.1).text(),
         plate({cube, copyOf(rod, 1), copyOf(shifted(rod, 10), 2)}),
         {}},
        // Nothing is required of the supports, however much of them the program leaves out.
        {"the scene's supports beside a cube, none printed",
         cubeAlone,
         plate({cube, supportPiece(0, 20, 0, 22, 2, 0, 1)}, PrintShape::Supports::Scene),
         {}},
        {"dots, one printed",
         Gcode().bead(0.3, 20, 0.1, 20.3, 0.1).text(),
         plate({dot, otherDot}),
         {}},
    };
    expectVerdicts(cases);
}

// A lid on the left over a box on the right, and the right extruder's print reaching into the
// lid's first layers at Z 10.7 and 10.9: where supports of the right extruder lie in that place,
// they are named, even where a right model lies there too.
TEST(AuditRules, NamesTheSupportsWhereBothExtrudersPrintIntoOnePlace) {
    const auto intoTheLid = [](bool marked) {
        const char* support = marked ? "; role: support" : "";
        const char* model = marked ? "; role: model" : "";
        Gcode g;
        g.tower(0.3, 10.1, 0, 0, 20, 20).line(support).tower(10.3, 10.5, 2, 2, 18, 18).line(model);
        for (double z : {10.7, 10.9})
            g.line(support).box(z, 2, 2, 18, 18).line(model).tool(1).box(z, 0, 0, 20, 20).tool(0);
        return g.tool(1).tower(11.1, 12.5, 0, 0, 20, 20).text();
    };
    const std::string sceneColumns = intoTheLid(false);
    const std::string programColumns = intoTheLid(true);
    const PrintPart box = part("box.stl", 0, 0, 0, 20, 20, 10.03, 4000);
    PrintPart lid = part("lid.stl", 1, 0, 0, 20, 20, 12.53, 800);
    lid.bottom = 10.53;
    // A right model that also reaches into the lid's heights over the place.
    const PrintPart tall = part("tall.stl", 0, 0, 0, 20, 20, 12.53, 5000);
    const PrintPart column = supportPiece(0, 2, 2, 18, 18, 10.03, 10.93);
    const auto scene = PrintShape::Supports::Scene;
    const std::vector<Case> cases = {
        {"the scene's supports under the lid, the box ends below it",
         sceneColumns,
         plate({box, lid, column}, scene),
         {"from Z 10.70", "where the scene's supports (right extruder) and lid.stl (left "
                          "extruder) overlap"}},
        {"the scene's supports under the lid, a right model there too",
         sceneColumns,
         plate({tall, lid, column}, scene),
         {"where the scene's supports (right extruder) and lid.stl (left extruder) overlap"}},
        {"the scene's supports lie elsewhere, a right model there",
         sceneColumns,
         plate({tall, lid, shifted(column, 40)}, scene),
         {"where tall.stl (right extruder) and lid.stl (left extruder) overlap"}},
        {"the scene's supports end lower, a right model there",
         sceneColumns,
         plate({tall, lid, supportPiece(0, 2, 2, 18, 18, 3, 4)}, scene),
         {"where tall.stl (right extruder) and lid.stl (left extruder) overlap"}},
        {"the program's supports under the lid, a right model there too",
         programColumns,
         plate({tall, lid}, PrintShape::Supports::Program),
         {"where the program's supports (right extruder) and lid.stl (left extruder) overlap"}},
        {"the right extruder lays no support there, a right model there",
         sceneColumns,
         plate({tall, lid}, PrintShape::Supports::Program),
         {"where tall.stl (right extruder) and lid.stl (left extruder) overlap"}},
    };
    expectVerdicts(cases);
}

// The program's supports keep a clearance from a slope sideways as well as over it, and so stand
// higher over a steeper one: a support over a slope's beads a little deeper than the gap, and
// beside them, stands, and so does the block it carries. Supports far over a slope, over a flat
// top with nothing beside them or over bare plate hang, and a model's part laid where the
// supports stand needs real support.
TEST(AuditRules, HoldsTheProgramsSupportsOverASlope) {
    // A 45 degree ramp 8 mm wide up to Z 8, its layer at Z z laid from X z to 10; over its low
    // part, from X 2 to 6, a block from Z 8.1, and under the block supports up to a gap under it
    // that keep `over` mm from the ramp (as much sideways as up, at 45 degrees), from where they
    // first find room. Laid by the models' role where support is false.
    const auto ramp = [](double over, bool support) {
        Gcode g;
        for (double z = 0.3; z < 9.95; z += 0.2) {
            if (z < 8.0)
                g.box(z, z, 0, 10, 8);
            const double reach = std::min(6.0, z - over);
            if (z < 7.6 && reach >= 2.4) {
                g.line(support ? "; role: support" : "; role: model");
                for (double x = 2; x < reach + 1e-6; x += 0.4)
                    g.bead(z, x, 0, x, 8);
                g.line("; role: model");
            }
            if (z > 8.0)
                g.box(z, 2, 0, 6, 8);
        }
        return g.text();
    };
    // The same supports and block from Z 4.1: over a slab whose top lies at Z 2.9, or over bare
    // plate beside a tower from X 7.5 to 10.
    const auto over = [](bool slab) {
        Gcode g;
        for (double z = 0.3; z < 9.95; z += 0.2) {
            if (slab && z < 3.0)
                g.box(z, 0, 0, 10, 8);
            if (!slab)
                g.box(z, 7.5, 0, 10, 8);
            if (z > 4.0 && z < 7.6)
                g.line("; role: support").box(z, 2, 0, 6, 8).line("; role: model");
            if (z > 8.0)
                g.box(z, 2, 0, 6, 8);
        }
        return g.text();
    };
    const PrintShape shape =
        plate({part("ramp.stl", 0, 0, 0, 10, 8, 10, 500)}, PrintShape::Supports::Program);
    const std::vector<Case> cases = {
        {"supports a gap over the slope", ramp(0.6, true), shape, {}},
        {"supports 1.2 mm over the slope", ramp(1.2, true), shape, {}},
        {"supports 1.6 mm over the slope", ramp(1.6, true), shape, {}},
        {"supports 2 mm over the slope", ramp(2.0, true), shape, {}},
        {"supports 3 mm over the slope",
         ramp(3.0, true),
         shape,
         {"starts at Z 8.10", "the program's supports do not hold it"}},
        {"the model's own block 1.2 mm over the slope",
         ramp(1.2, false),
         shape,
         {"starts at Z 3.70"}},
        {"supports 1.2 mm over a flat top, nothing beside them",
         over(true),
         shape,
         {"starts at Z 8.10", "the program's supports do not hold it"}},
        {"supports from Z 4.1 over bare plate beside a tower",
         over(false),
         shape,
         {"starts at Z 8.10", "the program's supports do not hold it"}},
    };
    expectVerdicts(cases);
}

// Supports over a slope stand only beside the models' beads within 2.5 mm on their layer or one
// next to it: over a slab's top 1.2 mm below, their first layer at Z 4.1 stands by a tower's
// wall beside it, or hangs with the block they carry.
TEST(AuditRules, HoldsTheProgramsSupportsBesideTheModelWithin2p5mm) {
    // The tower from X wall to 14 and Y from to from + 8 up to Z top, its wall at X near on the
    // layer at Z nearAt.
    const auto beside = [](double wall, double from, double top, double near, double nearAt) {
        Gcode g;
        for (double z = 0.3; z < 9.95; z += 0.2) {
            if (z < 3.0)
                g.box(z, 0, 0, 10, 8);
            if (z < top + 1e-6)
                g.box(z, std::fabs(z - nearAt) < 1e-6 ? near : wall, from, 14, from + 8);
            if (z > 4.0 && z < 7.6)
                g.line("; role: support").box(z, 2, 0, 6, 8).line("; role: model");
            if (z > 8.0)
                g.box(z, 2, 0, 6, 8);
        }
        return g.text();
    };
    const PrintShape shape =
        plate({part("slab.stl", 0, 0, 0, 14, 18, 10, 500)}, PrintShape::Supports::Program);
    const std::vector<const char*> hang = {"starts at Z 8.10",
                                           "the program's supports do not hold it"};
    const struct {
        const char* what;
        double wall, from, top, near, nearAt;
        bool stands;
    } rows[] = {
        {"the wall 2.5 mm beside them", 8.5, 0, 9.9, 8.5, 0, true},
        {"the wall 2.6 mm beside them", 8.6, 0, 9.9, 8.6, 0, false},
        {"the wall 2.5 mm beside them up to a layer under them", 8.5, 0, 3.9, 8.5, 0, true},
        {"the wall 2.5 mm beside them up to two layers under them", 8.5, 0, 3.7, 8.5, 0, false},
        {"the wall 2.5 mm beside them a layer over them only", 8.6, 0, 9.9, 8.5, 4.3, true},
        {"the wall 2.5 mm beside them two layers over them only", 8.6, 0, 9.9, 8.5, 4.5, false},
        {"the tower's corner 2.5 mm from theirs", 7.5, 10, 9.9, 7.5, 0, true},
        {"the tower's corner 2.56 mm from theirs", 7.6, 10, 9.9, 7.6, 0, false},
    };
    std::vector<Case> cases;
    for (const auto& r : rows)
        cases.push_back({r.what, beside(r.wall, r.from, r.top, r.near, r.nearAt), shape,
                         r.stands ? std::vector<const char*>{} : hang});
    expectVerdicts(cases);
}

// The scene's supports are found at each height only where they reach then: a column leaning
// 10 mm over its 10 mm height is cut into slabs a millimetre high, each over its own stretch.
TEST(AuditRules, FindsTheScenesSupportsWhereTheyReachAtEachHeight) {
    Mesh column;
    // A 2 x 2 square at the foot, at X 0 to 2, and at the top, 10 mm further along X.
    column.vertices = {0,  0, 0,  2,  0, 0,  2,  2, 0,  0,  2, 0,
                       10, 0, 10, 12, 0, 10, 12, 2, 10, 10, 2, 10};
    column.indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                      1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    const std::vector<PrintPart> slabs = findSupportParts(column, Matrix4());
    ASSERT_EQ(slabs.size(), 10u);
    for (size_t k = 0; k < slabs.size(); ++k) {
        const PrintPart& slab = slabs[k];
        EXPECT_TRUE(slab.support && !slab.required()) << k;
        EXPECT_NEAR(slab.bottom, k, 1e-4) << k;
        EXPECT_NEAR(slab.top, k + 1, 1e-4) << k;
        // Over the slab the column moves a millimetre along X.
        EXPECT_NEAR(slab.minX, k, 1e-4) << k;
        EXPECT_NEAR(slab.maxX, k + 3, 1e-4) << k;
        // Its middle, under the column's axis, is in its footprint.
        const Footprint& foot = slab.footprint;
        const int col = foot.grid.col(CellGrid::latticeIndex(k + 1.5));
        const int row = foot.grid.row(CellGrid::latticeIndex(1.0));
        EXPECT_TRUE(foot.grid.inside(col, row) && foot.grid.test(foot.cells, col, row)) << k;
    }
}

} // namespace
