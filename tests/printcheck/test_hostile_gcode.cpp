// G-code made to slip past the print check: numbers beyond every double, filament pushed in one
// place in small pieces, lines of megabytes, layers out of order. Each is read into what it does
// on the printer, or refused naming its line, and no later rule is blinded.

#include "printcheck/CellGrid.h"
#include "printcheck/PrintAudit.h"
#include "printcheck/PrintLayers.h"

#include <QFile>
#include <QTemporaryDir>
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

} // namespace
