// G-code made to slip past the print check: numbers beyond every double, filament pushed in one
// place in small pieces, lines of megabytes, layers out of order. Each is read into what it does
// on the printer, or refused naming its line, and no later rule is blinded.

#include "printcheck/CellGrid.h"
#include "printcheck/PrintAudit.h"
#include "printcheck/PrintLayers.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Hands each line of gcode, without its line end, to read.
template <class Reader> void feed(Reader& read, const std::string& gcode) {
    for (std::size_t start = 0; start < gcode.size();) {
        std::size_t end = gcode.find('\n', start);
        if (end == std::string::npos)
            end = gcode.size();
        read.addLine(gcode.data() + start, end - start);
        start = end + 1;
    }
}

PrintLayers readLayers(const std::string& gcode) {
    PrintLayers print{CellGrid(230, 150, 10)};
    feed(print, gcode);
    return print;
}

// The check's verdict on gcode for a thin disc on the plate: "" when it passes.
std::string verdict(const std::string& gcode) {
    PrintShape shape;
    shape.tallest = shape.span = 0.3f;
    PrintAudit audit(shape);
    feed(audit, gcode);
    std::string error;
    return audit.checkShape(&error) ? "" : error;
}

const std::string kHuge(400, '9'); // digits beyond every double

TEST(HostileGcode, NumbersBeyondReachAreRefusedAndBlindNoLaterRule) {
    const std::string heated = "M104 S220 T0\n";
    const struct {
        const char* what;
        std::string gcode;
        const char* cause; // "" when every line can be read
        double highest;    // the highest the nozzle goes, as the later rules see it
        double cold;       // filament pushed cold, as the heat check sees it
    } cases[] = {
        {"a height of minus infinity after a new origin",
         heated + "G1 X0 Y0 Z0.3\nG1 X10 Y0 E0.3\nG92 Z" + kHuge + "\nG1 Z0.5\nG1 X20 Y0 E0.6\n",
         "line 4 holds a number that is not finite or too large: Z99999999999999999999999...", 0.5,
         0.0},
        {"a first height that is not a number, then a lift to Z 500",
         heated + "G92 Z" + kHuge + "\nG1 Z" + kHuge + "\nG1 X0 Y0\nG1 X10 Y0 E0.3\nG1 Z500\n",
         "line 2 holds a number that is not finite or too large: Z9", 500.0, 0.0},
        {"filament that is not a number hiding cold extrusion",
         "G1 X0 Y0 Z0.3\nM83\nG1 X1 Y0 E" + kHuge + "\nG1 X2 Y0 E-" + kHuge + "\nG1 X42 Y0 E40\n",
         "line 3 holds a number that is not finite or too large: E9", 0.3, 40.0},
        {"a negative number beyond every double",
         heated + "G1 X0 Y0 Z0.3\nG1 X-" + kHuge + " Y0 E1\n",
         "line 3 holds a number that is not finite or too large: X-9", 0.3, 0.0},
        {"a position just beyond reach", heated + "G1 Z0.3\nG1 X1000001 Y0\n",
         "line 3 holds a number that is not finite or too large: X1000001", 0.3, 0.0},
        {"steps that take the head beyond reach", "G91\nG1 Z600000\nG1 Z600000\nG1 Z-1\n",
         "line 3 takes the head too far: Z600000", 600000.0, 0.0},
        {"an origin that takes the next move beyond reach",
         "G1 Z0.3\nG92 Z-600000\nG1 Z600000\nG1 Z1\n", "line 3 takes the head too far: Z600000",
         600001.3, 0.0},
        {"a filament position beyond reach", "G1 X0 Y0 Z0.3\nG1 X10 Y0 E200000000\n",
         "line 2 holds a number that is not finite or too large: E200000000", 0.3, 0.0},
        {"relative filament that runs beyond reach",
         "G1 X0 Y0 Z0.3\nM83\nG1 X1 E60000000\nG1 X2 E60000000\n",
         "line 4 takes the filament too far: E60000000", 0.3, 60000000.0},
        {"minus zero", heated + "G1 X0 Y0 Z-0\nG1 Z0.3\nG1 X10 Y0 E0.3\n", "", 0.3, 0.0},
        {"leading zeros beyond a double's digits",
         heated + "G1 X0 Y0 Z0000000000000000000000000000000.3\nG1 X10 Y0 E0.3\n", "", 0.3, 0.0},
        {"a whole spool's absolute filament", "G1 X0 Y0 Z0.3\nG1 X10 Y0 E990000\n", "", 0.3,
         990000.0},
        {"a word after the comment", heated + "G1 Z0.3 ; X" + kHuge + "\n", "", 0.3, 0.0},
    };
    for (const auto& c : cases) {
        const PrintLayers print = readLayers(c.gcode);
        const std::string cause = print.unreadable().cause;
        if (*c.cause == '\0') {
            EXPECT_EQ(cause, "") << c.what;
        } else {
            EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << c.what << ": " << cause;
            EXPECT_EQ(verdict(c.gcode), cause) << c.what;
        }
        EXPECT_NEAR(print.highestMove().z, c.highest, 1e-6) << c.what;
        EXPECT_NEAR(print.extrudedCold(0), c.cold, 1e-6) << c.what;
        for (long key : print.heights())
            EXPECT_LE(std::abs(key), PrintLayers::key(PrintLayers::kFarthest)) << c.what;
    }
}

// Filament pushed in one place beyond what the moves' beads hold is a blob, whether it stands
// still, creeps a micrometre a push, goes back and forth or travels away and comes back; what
// the programs lay (a first layer, a bridge, a prime after a retraction) is no blob.
TEST(HostileGcode, FilamentPushedInOnePlaceIsSummed) {
    const std::string start = "M104 S220 T0\nG1 Z0.3\nG1 X5 Y5\n";
    const auto repeat = [](int times, const auto& line) {
        std::string text;
        for (int k = 1; k <= times; ++k)
            text += line(k);
        return text;
    };
    const auto e = [](double v) { return std::to_string(v); };
    // Lines 0.45 mm apart over 20 mm, and a small ring of 0.07 mm segments, at a first layer's
    // flow of 0.07 a mm.
    std::string firstLayer = start;
    double filament = 0;
    for (int k = 0; k < 10; ++k) {
        firstLayer += "G1 X" + e(k % 2 ? 5 : 25) + " Y" + e(5 + 0.45 * k) + "\n";
        firstLayer += "G1 X" + e(k % 2 ? 25 : 5) + " Y" + e(5 + 0.45 * k) + " E" +
                      e(filament += 20 * 0.07) + "\n";
    }
    for (int k = 0; k <= 48; ++k)
        firstLayer += "G1 X" + e(40 + 0.5 * std::cos(k * 0.1309)) + " Y" +
                      e(5 + 0.5 * std::sin(k * 0.1309)) + " E" + e(filament += 0.065 * 0.07) + "\n";
    const struct {
        const char* what;
        std::string gcode;
        double pushed; // the most pushed in one place
    } cases[] = {
        {"ten pushes between moves of a micrometre",
         start + repeat(10,
                        [&](int k) {
                            return "G1 X" + std::string(k % 2 ? "5.001" : "5") + " Y5 E" +
                                   e(0.4 * k) + "\n";
                        }),
         4.0 - 10 * 0.001 * PrintLayers::kHeld},
        {"ten pushes with travels 10 mm away and back",
         start +
             repeat(10, [&](int k) { return "G1 E" + e(0.4 * k) + "\nG1 X15 Y5\nG1 X5 Y5\n"; }) +
             "G1 X25 Y5 E4.6\n",
         4.0},
        {"pushes back and forth over half a millimetre",
         start + repeat(10,
                        [&](int k) {
                            return "G1 X" + std::string(k % 2 ? "5.5" : "5") + " Y5 E" +
                                   e(0.4 * k) + "\n";
                        }),
         10 * 0.4 - PrintLayers::kSquareHolds}, // all in one square, however cut
        {"pushes a bead's width apart", start + "G1 E0.3\nG1 X5.5 Y5\nG1 E0.6\nG1 X25.5 Y5 E1.2\n",
         0.6},
        {"a bead far fuller than a bead holds", start + "G1 X7 Y5 E1.6\n",
         1.6 - 2 * PrintLayers::kHeld},
        {"pushes a layer apart, each after a move away",
         "M104 S220 T0\n" + repeat(10,
                                   [&](int k) {
                                       return "G1 Z" + e(0.1 + 0.2 * k) + "\nG1 X5 Y5\nG1 E" +
                                              e(0.4 * k) + "\nG1 X15 Y5\n";
                                   }),
         0.4},
        {"primes after retractions, at one seam",
         start + repeat(10,
                        [&](int k) {
                            return "G1 X15 Y5 E" + e(0.6 * k - 0.3) + "\nG1 E" + e(0.6 * k - 1.3) +
                                   "\nG1 X5 Y5\nG1 E" + e(0.6 * k - 0.3) + "\nG1 X5 Y15 E" +
                                   e(0.6 * k) + "\n";
                        }),
         0.0},
        {"a first layer as the programs lay it", firstLayer, 0.0},
        {"a bridge's threads",
         start + repeat(10,
                        [&](int k) {
                            return "G1 X" + e(k % 2 ? 5 : 15) + " Y" + e(5 + 0.4 * k) + "\nG1 X" +
                                   e(k % 2 ? 15 : 5) + " Y" + e(5 + 0.4 * k) + " E" +
                                   e(10 * 0.0535 * k) + "\n";
                        }),
         0.0},
    };
    for (const auto& c : cases) {
        const PrintLayers print = readLayers(c.gcode);
        EXPECT_NEAR(print.standing(0).pushed, c.pushed, 1e-5) << c.what;
        const std::string fault = verdict(c.gcode);
        EXPECT_EQ(fault.find("pushes") != std::string::npos, c.pushed > 0.5)
            << c.what << ": " << fault;
    }
}

// A tool's beads hold room for about what it lays: a return to a large layer between new ones
// gives the new ones no room for it.
TEST(HostileGcode, RoomIsHeldForWhatIsLaid) {
    std::string gcode = "M104 S220 T0\nG1 Z0.3\nG1 X0 Y0\n";
    double e = 0;
    for (int k = 1; k <= 2000; ++k)
        gcode += "G1 X" + std::to_string(k % 2 ? 10 : 0) + " Y" + std::to_string(k * 0.01) + " E" +
                 std::to_string(e += 0.3) + "\n";
    for (int k = 0; k < 50; ++k) {
        for (double z : {0.5 + 0.2 * k, 0.3})
            gcode += "G1 Z" + std::to_string(z) + "\nG1 X20 Y20\nG1 X30 Y20 E" +
                     std::to_string(e += 0.3) + "\n";
    }
    const PrintLayers print = readLayers(gcode);
    std::size_t laid = 0;
    for (const auto& layer : print.layers())
        laid += layer.second.beads[0].points();
    ASSERT_EQ(print.layers().size(), 51u);
    EXPECT_GE(print.reservedPoints(), laid);
    EXPECT_LT(print.reservedPoints(), 4 * laid);
}

// Lines as long as a file: a comment costs nothing and is no fault, a command part longer than
// any program writes is refused naming its line, and the lines after either are read, from a
// file and line by line alike.
TEST(HostileGcode, LongLinesAreReadInBoundedPieces) {
    const std::string megabyte(1 << 20, 'x');
    const std::string head = "M104 S220 T0\nG1 X0 Y0 Z0.3\n";
    const std::string tail = "G1 X10 Y0 E0.3\nG1 Z" + kHuge + "\n";
    const struct {
        const char* what;
        std::string gcode;
        const char* cause;
        std::vector<long> heights;
    } cases[] = {
        {"a comment line of a megabyte",
         head + "; " + megabyte + "\n" + tail,
         "line 5 holds a number that is not finite or too large: Z9",
         {30}},
        {"a command with a megabyte of comment",
         head + "G1 X5 Y0 E0.1 ;" + megabyte + "\n" + tail,
         "line 5 holds a number that is not finite or too large: Z9",
         {30}},
        {"a command part of a megabyte",
         head + "G1 X5 Y0 E0.1 " + megabyte + "\n" + tail,
         "line 3 is longer than 4096 bytes before its comment",
         {30}},
        {"a command part just long enough",
         head + "G1 X5 Y0 E0.1" + std::string(PrintLayers::kLongestCommand - 13, ' ') + "\n" + tail,
         "line 5 holds a number that is not finite or too large: Z9",
         {30}},
        {"a command part a byte too long",
         head + "G1 X5 Y0 E0.1" + std::string(PrintLayers::kLongestCommand - 12, ' ') + "\n" + tail,
         "line 3 is longer than 4096 bytes before its comment",
         {30}},
        {"a megabyte without a line end",
         head + "G1 X5 Y0 E0.1 " + megabyte,
         "line 3 is longer than 4096 bytes before its comment",
         {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("long.gcode");
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.gcode.data(), static_cast<qint64>(c.gcode.size())),
                  static_cast<qint64>(c.gcode.size()));
        file.close();
        PrintLayers read{CellGrid(230, 150, 10)};
        std::string error;
        ASSERT_TRUE(read.readFile(path, &error)) << error;
        const PrintLayers& fromFile = read;
        const PrintLayers byLine = readLayers(c.gcode);
        for (const PrintLayers* print : {&fromFile, &byLine}) {
            EXPECT_EQ(print->unreadable().cause.rfind(c.cause, 0), 0u)
                << c.what << ": " << print->unreadable().cause;
            EXPECT_EQ(print->heights(), c.heights) << c.what;
        }
    }
}

// Heights come out sorted and once each, however the layers follow each other.
TEST(HostileGcode, HeightsInAnyOrderAreSorted) {
    const auto layers = [](const std::vector<double>& heights) {
        std::string gcode = "M104 S220 T0\nM83\n";
        for (double z : heights)
            gcode += "G1 Z" + std::to_string(z) + "\nG1 X0 Y0\nG1 X1 Y0 E0.03\n";
        return gcode;
    };
    const struct {
        const char* what;
        std::vector<double> heights;
        std::vector<long> keys;
    } cases[] = {
        {"rising", {0.3, 0.5, 0.7}, {30, 50, 70}},
        {"falling below the plate", {0.5, 0.3, 0.1, -0.1, -0.3}, {-30, -10, 10, 30, 50}},
        {"back and forth", {0.3, 0.5, 0.3, 0.7, 0.5, 0.3, 0.9, 0.1}, {10, 30, 50, 70, 90}},
        {"one height again and again", {0.3, 0.3, 0.3}, {30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLayers(layers(c.heights)).heights(), c.keys) << c.what;
}

// Once an extrusion outside the volume or an unreadable line makes the refusal certain, the
// layers are dropped and no more are drawn, while a fault told before it is still found.
TEST(HostileGcode, ACertainRefusalDropsTheLayersButKeepsTheFirstFault) {
    PrintShape shape; // a thin disc in a volume 10 mm tall
    shape.tallest = shape.span = 0.3f;
    shape.sizeX = 230.0f;
    shape.sizeY = 150.0f;
    shape.sizeZ = 10.0f;
    const std::string first = "M104 S220 T0\nM83\nG1 X0 Y0 Z0.3\nG1 X10 Y0 E0.3\n";
    std::string layers; // 200 one-bead layers from Z 11 up
    for (int i = 0; i < 200; ++i)
        layers += "G1 Z" + std::to_string(11.0 + 0.1 * i) + "\nG1 X" + (i % 2 ? "10" : "0") +
                  " Y0 E0.3\n";
    const std::string blob = "G1 Z0.3\nG1 E5\n"; // standing still
    const struct {
        const char* what;
        std::string gcode;
        const char* fault; // the start of the message, "" when the print is sound
        bool dropped;
    } cases[] = {
        {"a sound disc", first, "", false},
        {"layers above the volume", first + layers,
         "it extrudes at Z 11.00, above the build volume's height of 10.0 mm", true},
        {"layers above the volume, then a blob", first + layers + blob,
         "tool T0 (the right extruder) pushes 5.00 mm of filament at Z 0.30 without moving", true},
        {"a bead off the plate, then a blob", first + "G1 X200 Y0 E0.3\n" + blob,
         "tool T0 (the right extruder) pushes 5.00", true},
        {"an unreadable line, then layers", first + "G1 X" + kHuge + "\n" + layers,
         "line 5 holds a number that is not finite or too large", true},
    };
    for (const auto& c : cases) {
        PrintAudit audit(shape);
        feed(audit, c.gcode);
        std::string error;
        EXPECT_EQ(audit.checkShape(&error), *c.fault == '\0') << c.what;
        EXPECT_EQ(error.rfind(c.fault, 0), 0u) << c.what << ": " << error;
        PrintLayers print{CellGrid(230, 150, 10)};
        print.watchVolume(115.0, 75.0, 10.0);
        print.dropLayersOnceRefused();
        feed(print, c.gcode);
        EXPECT_EQ(print.layers().empty(), c.dropped) << c.what;
        EXPECT_EQ(print.heights().size(), c.gcode.find("Z11") != std::string::npos ? 201u : 1u)
            << c.what;
    }
}

// Layers laid as a slicing program lays them: filled rectangles and small rings, heated,
// relative filament, 0.2 mm a layer.
class Layers {
public:
    Layers() : text_("M104 S220 T0\nM83\n") {}
    // A filled rectangle at height z: its outline and lines 0.4 mm apart, 0.03 mm of filament
    // a mm; of the program's supports when support.
    Layers& box(double z, double x0, double y0, double x1, double y1, bool support = false) {
        text_ += support ? "; role: support\n" : "; role: model\n";
        at(z, x0, y0);
        for (const auto& [x, y] : {std::pair{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
            to(x, y, 0.03);
        bool forward = true;
        for (double y = y0 + 0.4; y < y1; y += 0.4, forward = !forward) {
            at(z, forward ? x0 : x1, y);
            to(forward ? x1 : x0, y, 0.03);
        }
        return *this;
    }
    // The same rectangle on each layer from z0 up to z1.
    Layers& tower(double z0, double z1, double x0, double y0, double x1, double y1,
                  bool support = false) {
        for (double z = z0; z < z1 + 1e-6; z += 0.2)
            box(z, x0, y0, x1, y1, support);
        return *this;
    }
    // A ring of radius r round (cx, cy) in twelve moves of 0.005 mm of filament: a speck.
    Layers& speckRing(double z, double cx, double cy, double r) {
        text_ += "; role: model\n";
        at(z, cx + r, cy);
        for (int k = 1; k <= 12; ++k)
            to(cx + r * std::cos(k * kTwoPi / 12), cy + r * std::sin(k * kTwoPi / 12), 0.005);
        return *this;
    }
    // A path of the models through the points at height z, 0.033 mm of filament a mm.
    Layers& path(double z, const std::vector<std::pair<double, double>>& points) {
        text_ += "; role: model\n";
        at(z, points.front().first, points.front().second);
        for (std::size_t i = 1; i < points.size(); ++i)
            to(points[i].first, points[i].second, 0.033);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    static constexpr double kTwoPi = 6.283185307179586;
    void at(double z, double x, double y) {
        text_ += "G1 Z" + num(z) + "\nG1 X" + num(x) + " Y" + num(y) + "\n";
        x_ = x;
        y_ = y;
    }
    void to(double x, double y, double perMm) {
        text_ += "G1 X" + num(x) + " Y" + num(y) + " E" +
                 num(std::max(0.001, perMm * std::hypot(x - x_, y - y_))) + "\n";
        x_ = x;
        y_ = y;
    }
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        return buf;
    }
    std::string text_;
    double x_ = 0.0;
    double y_ = 0.0;
};

// A 10 x 10 block 0.3 mm beside a tower cannot hang on specks that the tower's layer below it
// leaves on its edge, however far they reach out; it stands on the program's supports, or on
// a ledge of the tower's layer below.
TEST(HostileGcode, ABlockDoesNotHangOnSpecksOnAnEdge) {
    const auto partOf = [](const char* model, double x0, double x1, double bottom, double top) {
        PrintPart p;
        p.model = model;
        p.minX = float(x0);
        p.maxX = float(x1);
        p.maxY = 10.0f;
        p.bottom = float(bottom);
        p.top = p.printableTop = float(top);
        p.volume = float((x1 - x0) * 10.0 * (top - bottom));
        return p;
    };
    PrintShape shape;
    shape.sizeX = 230.0f;
    shape.sizeY = 150.0f;
    shape.sizeZ = 140.0f;
    shape.tallest = shape.span = 8.0f;
    shape.parts = {partOf("tower.stl", 0, 10, 0, 8), partOf("block.stl", 10.3, 20.3, 5.2, 6.2)};
    PrintShape programSupports = shape;
    programSupports.supports = PrintShape::Supports::Program;
    // The tower up to Z 7.9; on its layer at Z 5.1, rings of radius r on its edge at X 10; the
    // block from Z 5.3 up.
    const auto onRings = [](double r) {
        Layers print;
        for (double z = 0.3; z < 7.95; z += 0.2) {
            print.box(z, 0.2, 0.2, 9.8, 9.8);
            if (r > 0 && std::fabs(z - 5.1) < 1e-6)
                for (double y = 1; y < 10; y += 2)
                    print.speckRing(z, 10, y, r);
            if (z > 5.2 && z < 6.2)
                print.box(z, 10.5, 0.2, 20.1, 9.8);
        }
        return print.text();
    };
    // A part's tip, laid at Z 5.1 as a 1.5 x 0.4 mm loop over the ring that ends a column of
    // the scene's supports (an empty layer below, or none), and widening over it: the next layer
    // rests on the loop for more than half its area. The loop's corner reaches into a cell its bead
    // barely touches, so that it lies on the edge of its own layer's extrusion.
    const auto overColumnTip = [](bool emptyLayer) {
        const double top = emptyLayer ? 4.7 : 4.9; // the column's tip
        Layers print;
        print.tower(0.3, 7.9, 0.2, 0.2, 9.8, 9.8);
        for (double z = 0.3; z < top + 0.1; z += 0.2) {
            if (z < top - 0.3)
                print.speckRing(z, 21.265, 5.047, 0.31).speckRing(z, 21.265, 5.047, 0.78);
            else
                print.speckRing(z, 21.265, 5.047, z < top - 0.1 ? 0.54 : 0.31);
        }
        print.path(5.1, {{21.9, 4.778},
                         {22.028, 4.778},
                         {22.028, 5.183},
                         {20.498, 5.183},
                         {20.498, 4.777},
                         {21.84, 4.777}});
        print.path(5.3, {{21.86, 4.482},
                         {21.86, 4.775},
                         {22.028, 4.775},
                         {22.028, 5.183},
                         {20.498, 5.183},
                         {20.498, 4.482},
                         {21.8, 4.482}});
        print.path(5.3, {{21.632, 4.833}, {20.727, 4.833}});
        for (double z = 5.5; z < 6.15; z += 0.2)
            print.path(z, {{21.86, 4.136},
                           {21.86, 4.775},
                           {22.028, 4.775},
                           {22.028, 5.183},
                           {20.498, 5.183},
                           {20.498, 4.136},
                           {21.8, 4.136}});
        return print.text();
    };
    PrintShape scenes = shape;
    scenes.supports = PrintShape::Supports::Scene;
    scenes.parts = {partOf("tower.stl", 0, 10, 0, 8), partOf("tip.stl", 20.3, 22.2, 5.0, 6.2),
                    partOf("support", 20.4, 22.1, 0, 4.8)};
    scenes.parts.back().support = true;
    const char* const block = "starts at Z 5.30";
    const struct {
        const char* what;
        std::string gcode;
        const PrintShape* shape;
        const char* fault; // the start of the message, "" when the print is sound
    } cases[] = {
        {"on nothing", onRings(0), &shape, block},
        {"on rings of 0.15 mm", onRings(0.15), &shape, block},
        {"on rings of 0.25 mm", onRings(0.25), &shape, block},
        {"on rings of 0.3 mm", onRings(0.3), &shape, block},
        {"on rings of 0.35 mm", onRings(0.35), &shape, block},
        {"on a ledge of the tower's layer below",
         Layers()
             .tower(0.3, 4.9, 0.2, 0.2, 9.8, 9.8)
             .box(5.1, 0.2, 0.2, 10.8, 9.8)
             .tower(5.3, 7.9, 0.2, 0.2, 9.8, 9.8)
             .tower(5.3, 6.1, 10.5, 0.2, 20.1, 9.8)
             .text(),
         &shape, ""},
        {"on the program's supports from the plate",
         Layers()
             .tower(0.3, 5.1, 10.5, 0.2, 20.1, 9.8, true)
             .tower(0.3, 7.9, 0.2, 0.2, 9.8, 9.8)
             .tower(5.3, 6.1, 10.5, 0.2, 20.1, 9.8)
             .text(),
         &programSupports, ""},
        {"a part's tip on a loop an empty layer over a column's tip", overColumnTip(true), &scenes,
         ""},
        {"a part's tip on a loop on a column's tip", overColumnTip(false), &scenes, ""},
    };
    for (const auto& c : cases) {
        PrintAudit audit(*c.shape);
        feed(audit, c.gcode);
        std::string error;
        EXPECT_EQ(audit.checkShape(&error), *c.fault == '\0') << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
