/*
 * Checks G-code parsing at two levels: single lines handed to parseLine, and whole files or memory
 * buffers handed to load. Both give lists of GcodePoint that expectPoints compares with
 * ExpectedPoint rows. Position, feed, extrusion, tool and G92 offsets carry over from line to
 * line, so the order of the lines in a case matters and each case gets its own parser. The ".gx"
 * inputs are assembled by gxFile and gxWithOffset, and TestDir supplies the paths for files
 * written during a test. Failure tests also capture stdout, where load reports its reason.
 */
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"
#include "geometry/ModelFileIo.h"

#include "DecimalCommaLocale.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The points made by feeding the lines to a fresh parser.
std::vector<GcodePoint> parseLines(const std::vector<std::string>& lines) {
    // No test writes a file of this name; the text goes straight to parseLine.
    GcodeParser parser("lines.gcode");
    std::vector<GcodePoint> points;
    for (const std::string& line : lines) {
        // One parser serves all the lines, so a later line may give only what changes, as "G1 X2"
        // does after a full move. A line that makes no point leaves the list as it was.
        parser.parseLine(line, points);
    }
    return points;
}

struct ExpectedPoint {
    float x, y, z, feed;
    // Runs on across G92 and is counted per tool. In the M108 case tool 0 stands at 10, tool 1
    // then reaches 3 and 4, and the next move with tool 0 shows 10 again.
    double extrusion;
    // 2 stands for tool 0 and 1 for tool 1, so the code is not the tool number.
    int extruderCode;
};

void expectPoints(const std::vector<GcodePoint>& points,
                  const std::vector<ExpectedPoint>& expected) {
    // A wrong count ends this helper before the loop could index past the shorter list. It returns
    // only from here; the calling test goes on.
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        // Compares within a few units in the last place, so a literal such as 0.3f need not match
        // bit for bit.
        EXPECT_FLOAT_EQ(points[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(points[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(points[i].z, expected[i].z);
        EXPECT_FLOAT_EQ(points[i].feed, expected[i].feed);
        EXPECT_DOUBLE_EQ(points[i].extrusion, expected[i].extrusion);
        EXPECT_EQ(points[i].extruderCode, expected[i].extruderCode);
    }
}

// One row of the table: the lines go through a single parser in order, and `expected` lists every
// point they make together.
struct ParseCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ExpectedPoint> expected;
};

// A ".gx" file: header, two thumbnails, then the G-code.
std::string gxFile(const std::string& thumb1, const std::string& thumb2, const std::string& gcode,
                   uint32_t seconds, uint32_t rightMm, uint32_t leftMm) {
    GxHeader header;
    // The parts lie back to back. With thumbnails of 319 and 219 bytes the first starts at 58, the
    // second at 58 + 319 = 377 and the G-code at 377 + 219 = 596.
    header.thumbnail1Offset = GxHeader::kSize;
    header.thumbnail2Offset = GxHeader::kSize + thumb1.size();
    header.gcodeOffset = header.thumbnail2Offset + thumb2.size();
    header.printTime = seconds;
    header.rightMaterial = rightMm;
    header.leftMaterial = leftMm;
    const GxHeader::Bytes bytes = header.toBytes();
    return std::string(bytes.begin(), bytes.end()) + thumb1 + thumb2 + gcode;
}

// `rest` always starts at byte 58, whatever offset the header claims, so the two can be made to
// disagree. The other fields keep their defaults.
std::string gxWithOffset(uint32_t gcodeOffset, const std::string& rest) {
    GxHeader header;
    header.gcodeOffset = gcodeOffset;
    const GxHeader::Bytes bytes = header.toBytes();
    return std::string(bytes.begin(), bytes.end()) + rest;
}

// The same random bytes at every run.
std::string randomBytes(size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Bytes that look like a BMP and hold line ends and letters of G-code.
std::string fakeThumbnail(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes = "BM";
    while (bytes.size() < size) {
        bytes += static_cast<char>(random());
    }
    // Comes on top of `size`, so asking for 300 bytes gives 319. A parser that began reading
    // inside a thumbnail would meet this complete move and make a stray point at 99, 99, 99.
    bytes += "\nG1 X99 Y99 Z99 F1\n";
    return bytes;
}

} // namespace

// In the first case "G1 E5" comes while Z is still unknown, so its E is dropped. "G1 Z0.3"
// completes the set and makes the first point with extrusion 0, the bare "G1" repeats that point,
// and "G0 X2" makes the third.
TEST(GcodeParser, ParsesLineSequences) {
    // G92 changes an offset, not the position. At X10, "G92 X0" sets the offset to 10, so "G1 X5"
    // lands on 15. For E, 120 followed by "G92 E0" and E3 gives 123; "G92 E5" there makes E6 come
    // out as 124. A rejected move keeps none of its words: after "G1 X5 Y NaN" the X5 is gone too.
    // In the float range case the offset is 3e38 + 3e38 = 6e38, above the float limit of about
    // 3.4e38, so neither X1 nor the Y2 after it makes a point.
    const std::vector<ParseCase> cases = {
        {"no point until X, Y, Z and F are known, then one per move",
         {"G1 X10 Y10 F3000", "G1 E5", "G1 Z0.3", "G1", "G0 X2"},
         {{10, 10, 0.3f, 3000, 0, 2}, {10, 10, 0.3f, 3000, 0, 2}, {2, 10, 0.3f, 3000, 0, 2}}},
        {"letters inside a ';' comment are no parameters",
         {"G1 X0 Y0 Z1 F100 E4", "G1 X10 Y10 ; Edge", "G1 X11 ; F9000 Z5 E7"},
         {{0, 0, 1, 100, 4, 2}, {10, 10, 1, 100, 4, 2}, {11, 10, 1, 100, 4, 2}}},
        {"parenthesised comments are skipped, the words after them are read",
         {"G1 X0 Y0 Z1 F100", "G1 (Fill Edge) X5 E2", "G1 X6 (unclosed E9"},
         {{0, 0, 1, 100, 0, 2}, {5, 0, 1, 100, 2, 2}, {6, 0, 1, 100, 2, 2}}},
        {"words without spaces, a trailing CR and a plus sign",
         {"G1X1Y2Z3F60E0.5\r", "G1 X+4 E+1.25\r"},
         {{1, 2, 3, 60, 0.5, 2}, {4, 2, 3, 60, 1.25, 2}}},
        {"G0, G00 and G01 move; G10, G11, G04 and G2 do not",
         {"G1 X0 Y0 Z0 F60", "G10", "G11", "G04 P5", "G2 X9", "G00 X1", "G01 X2", "G28 X0"},
         {{0, 0, 0, 60, 0, 2}, {1, 0, 0, 60, 0, 2}, {2, 0, 0, 60, 0, 2}}},
        {"commands must start the line and be upper case",
         {"G1 X0 Y0 Z0 F60", " G1 X5", "g1 X6", "N10 G1 X7", "G1 x8"},
         {{0, 0, 0, 60, 0, 2}, {0, 0, 0, 60, 0, 2}}},
        {"numbers have no exponent: in Y2E5 the E is the next word",
         {"G1X1Y2Z3F60", "G1X1Y2E5", "G1 X1e1 Y-.25E-0.5"},
         {{1, 2, 3, 60, 0, 2}, {1, 2, 3, 60, 5, 2}, {1, -0.25f, 3, 60, -0.5, 2}}},
        {"long and tiny numbers still read exactly",
         {"G1 X0 Y0 Z0 F60", "G1 X12345678901234567890.5 Y0.00000000000000000000000125"},
         {{0, 0, 0, 60, 0, 2}, {1.2345678901234567e19f, 1.25e-24f, 0, 60, 0, 2}}},
        {"a letter without a number reads 0",
         {"G1 X5 Y5 Z5 F60", "G1 X Y;1"},
         {{5, 5, 5, 60, 0, 2}, {0, 0, 5, 60, 0, 2}}},
        {"E before X, Y, Z and F are known is not read",
         {"G1 E5 F100", "G1 X0 Y0 Z0", "G1 X1"},
         {{0, 0, 0, 100, 0, 2}, {1, 0, 0, 100, 0, 2}}},
        {"M108 T1 selects tool 1 (code 1), M108 alone tool 0, a bare T1 nothing",
         {"G1 X0 Y0 Z0 F60 E10", "M108 T1", "G1 E3", "T0", "G1 E4", "M108", "G1 X1", "M108 ; T1",
          "G1 X2"},
         {{0, 0, 0, 60, 10, 2},
          {0, 0, 0, 60, 3, 1},
          {0, 0, 0, 60, 4, 1},
          {1, 0, 0, 60, 10, 2},
          {2, 0, 0, 60, 10, 2}}},
        {"G92 E keeps the cumulative extrusion continuous",
         {"G1 X0 Y0 Z0 F60 E120", "G92 E0", "G1 X1", "G1 X2 E3", "G92 E5", "G1 X3", "G1 X4 E6"},
         {{0, 0, 0, 60, 120, 2},
          {1, 0, 0, 60, 120, 2},
          {2, 0, 0, 60, 123, 2},
          {3, 0, 0, 60, 123, 2},
          {4, 0, 0, 60, 124, 2}}},
        {"a move or G92 with a number written as nan or inf, or out of range, is skipped whole",
         {"G1 X0 Y0 Z0 F60", "G1 X5 Y NaN", "G1 Xinf Y5", "G1 X-Infinity", "G92 Enan",
          "G1 X1" + std::string(400, '0'), "G1 Y1" + std::string(40, '0'), "G1 X3 E1"},
         {{0, 0, 0, 60, 0, 2}, {3, 0, 0, 60, 1, 2}}},
        {"a move that G92's offset carries past the float range is skipped",
         {"G1 X0 Y0 Z0 F60", "G1 X3" + std::string(38, '0'), "G92 X-3" + std::string(38, '0'),
          "G1 X1", "G1 Y2"},
         {{0, 0, 0, 60, 0, 2}, {3e38f, 0, 0, 60, 0, 2}}},
        {"G92 on an axis shifts later positions",
         {"G1 X10 Y0 Z0 F60", "G92 X0 Z-1", "G1 X5", "G92.1", "G921 X7", "G1 Y1"},
         {{10, 0, 0, 60, 0, 2}, {15, 0, 1, 60, 0, 2}, {15, 1, 1, 60, 0, 2}}},
    };
    for (const ParseCase& c : cases) {
        // Puts the name of the case in front of any failure reported from inside expectPoints.
        SCOPED_TRACE(c.name);
        expectPoints(parseLines(c.lines), c.expected);
    }
}

TEST(GcodeParser, ReadsFileWithCrLfAndComments) {
    GcodeParser parser(testDataPath("gcode_crlf_comments.gcode"));
    std::vector<GcodePoint> points;
    // The two null arguments are the progress callback and its user pointer; load must work
    // without them.
    ASSERT_EQ(parser.load(points, nullptr, nullptr), 0);
    expectPoints(points, {{10, 10, 0.2f, 3000, 0, 2},
                          {20, 10, 0.2f, 3000, 1.5, 2},
                          {20, 20, 0.2f, 3000, 3, 2},
                          {0, 0, 0.2f, 3000, 3, 2},
                          {10, 0, 0.2f, 1200, 5, 2},
                          {10, 5, 0.2f, 1200, 4, 1},
                          {10, 6, 0.2f, 1200, 5, 1},
                          {10, 6, 0.4f, 600, 5, 2}});
    // Plain G-code has no binary header, so time and material stay at zero.
    EXPECT_EQ(parser.headerTime(), 0.0f);
    EXPECT_EQ(parser.headerMaterial(2), 0.0);
}

TEST(GcodeParser, NumbersIgnoreTheLocale) {
    const std::vector<std::string> lines = {"G1 X1.5 Y-2.25 Z0.125 F1234.5 E10.75", "G1 X10. E.5"};
    const std::vector<GcodePoint> inC = parseLines(lines);
    // The first parse has to be done before this object exists, as it is the reference made under
    // the starting locale. A locale-aware reader such as strtod would stop at the point under a
    // decimal comma and read "1.5" as 1.
    const DecimalCommaLocale comma;
    // Without the locale the second parse would prove nothing, so its absence is a failure rather
    // than a silent pass.
    ASSERT_TRUE(comma.ok()) << "needs the " << DecimalCommaLocale::kName << " locale";
    const std::vector<GcodePoint> inGerman = parseLines(lines);
    expectPoints(
        inC, {{1.5f, -2.25f, 0.125f, 1234.5f, 10.75, 2}, {10, -2.25f, 0.125f, 1234.5f, 0.5, 2}});
    expectPoints(inGerman, {{1.5f, -2.25f, 0.125f, 1234.5f, 10.75, 2},
                            {10, -2.25f, 0.125f, 1234.5f, 0.5, 2}});
}

TEST(GcodeParser, ReadsGxFileAfterItsThumbnails) {
    TestDir dir;
    const std::string gcode = "G1 X1 Y2 Z0.3 F900 E0\r\nG1 X4 E1\r\n";
    // The upper-case extension is deliberate input: the file must still be read as ".gx".
    const std::string path = dir.write(
        "job.GX", gxFile(fakeThumbnail(300, 1), fakeThumbnail(200, 2), gcode, 7199, 500, 1234));
    GcodeParser parser(path);
    std::vector<GcodePoint> points;
    ASSERT_EQ(parser.load(points, nullptr, nullptr), 0);
    expectPoints(points, {{1, 2, 0.3f, 900, 0, 2}, {4, 2, 0.3f, 900, 1, 2}});
    // The header holds seconds and headerTime gives whole minutes: 7199 / 60 is 119 with 59
    // seconds dropped.
    EXPECT_EQ(parser.headerTime(), 119.0f);
    // Material is stored in millimetres and returned in metres, picked by extruder code: 2 reads
    // the right one, 500 to 0.5, and 1 the left one, 1234 to 1.234.
    EXPECT_DOUBLE_EQ(parser.headerMaterial(2), 0.5);
    EXPECT_DOUBLE_EQ(parser.headerMaterial(1), 1.234);
}

TEST(GcodeParser, ReadsFromMemory) {
    // With empty thumbnails all three offsets are 58. The last line has no line end and must still
    // make its point.
    const std::string bytes = gxFile("", "", "G1 X1 Y1 Z1 F60\nG1 X2", 120, 0, 0);
    ModelInput input;
    input.openMemory(bytes.data(), bytes.size());
    GcodeParser parser("memory.gx");
    std::vector<GcodePoint> points;
    ASSERT_EQ(parser.load(input, points, nullptr, nullptr), 0);
    expectPoints(points, {{1, 1, 1, 60, 0, 2}, {2, 1, 1, 60, 0, 2}});
    EXPECT_EQ(parser.headerTime(), 2.0f);
}

TEST(GcodeParser, FailsCleanlyOnBadFiles) {
    TestDir dir;
    struct FailCase {
        const char* name;
        std::string path;
        // Only has to occur somewhere in what load prints.
        const char* message;
    };
    // Exactly 58 bytes with the G-code offset also at 58, so whole it has a valid header and no
    // G-code, and cut to 57 it has no complete header.
    const std::string header58 = gxFile("", "", "", 0, 0, 0);
    // The cases separate input that gives no usable text from text that was read but made no
    // point; only the latter reports "No Move". The ".gx" files with odd offsets are 58 + 15 = 73
    // bytes long, so 4000 and 0xffffffff lie past the end and 8 lies within the header.
    const std::vector<FailCase> cases = {
        {"missing file", dir.path("missing.gcode"), "Fail To Open Gcode File"},
        {"directory", dir.path(""), "Fail To Open Gcode File"},
        {"empty file", dir.write("empty.gcode", ""), "Fail To Load Gcode File"},
        {"only a line that is too long", dir.write("long.gcode", std::string(5000, 'G')),
         "Fail To Load Gcode File"},
        {"gx shorter than its header", dir.write("short.gx", header58.substr(0, 57)),
         "Fail To Load Gcode File"},
        {"gx with nothing after the header", dir.write("bare.gx", header58),
         "Fail To Load Gcode File"},
        {"gx offset past the end", dir.write("past.gx", gxWithOffset(4000, "G1 X1 Y1 Z1 F1\n")),
         "Fail To Load Gcode File"},
        {"gx offset inside the header", dir.write("inside.gx", gxWithOffset(8, "G1 X1 Y1 Z1 F1\n")),
         "Fail To Load Gcode File"},
        {"no move at all", dir.write("nomove.gcode", "M104 S200\n; G1 X1 Y1 Z1 F1\nG28\n"),
         "No Move In Gcode File"},
        {"random bytes named as G-code", dir.write("random.g", randomBytes(1 << 20)),
         "No Move In Gcode File"},
        {"only moves with numbers that are not finite",
         dir.write("nan.gcode", "G1 X1 Y1 Z1 F1 Enan\nG1 Xinf\n"), "No Move In Gcode File"},
        {"gx offset at the largest u32",
         dir.write("huge.gx", gxWithOffset(0xffffffffu, "G1 X1 Y1 Z1 F1\n")),
         "Fail To Load Gcode File"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        GcodeParser parser(c.path);
        // Starts with three stale points so that the empty check below proves load clears the list
        // even when it fails.
        std::vector<GcodePoint> points(3);
        testing::internal::CaptureStdout();
        EXPECT_EQ(parser.load(points, nullptr, nullptr), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_TRUE(points.empty());
        EXPECT_EQ(parser.headerTime(), 0.0f);
    }
}

TEST(GcodeParser, UnreadableFileFailsToOpen) {
    // Permission bits do not stop root, so load would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    TestDir dir;
    const std::string path = dir.write("locked.gcode", "G1 X1 Y1 Z1 F1\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    GcodeParser parser(path);
    std::vector<GcodePoint> points;
    testing::internal::CaptureStdout();
    EXPECT_EQ(parser.load(points, nullptr, nullptr), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Fail To Open Gcode File"),
              std::string::npos);
}

TEST(GcodeParser, SkipsOverlongLinesAndSurvivesGarbage) {
    TestDir dir;
    // 1107 bytes with the line end. The line is valid G-code, so a point at X7 would show that it
    // was not skipped; the next line must be read normally.
    const std::string longMove = "G1 X7 " + std::string(1100, ' ') + "\n";
    const std::string path = dir.write("long.gcode", "G1 X1 Y1 Z1 F60\n" + longMove + "G1 X2\n");
    GcodeParser parser(path);
    std::vector<GcodePoint> points;
    ASSERT_EQ(parser.load(points, nullptr, nullptr), 0);
    expectPoints(points, {{1, 1, 1, 60, 0, 2}, {2, 1, 1, 60, 0, 2}});

    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::string garbage(4096, '\0');
        for (char& c : garbage) {
            c = static_cast<char>(random());
        }
        const std::string name = round % 2 ? "garbage.gx" : "garbage.gcode";
        GcodeParser garbageParser(dir.write(name, garbage));
        testing::internal::CaptureStdout();
        // Either result is fine for random bytes; what counts is that load returns. `points` is
        // reused, so it may hold an earlier round's result on entry.
        const int result = garbageParser.load(points, nullptr, nullptr);
        // Ends the capture, which has to happen before the next round starts a new one.
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(result == 0 || result == -1);
    }
}

TEST(GcodeParser, ReportsRisingProgressAndOneHundredOnce) {
    TestDir dir;
    std::string text;
    for (int i = 0; i < 250; ++i) {
        text += "G1 X" + std::to_string(i) + " Y0 Z0 F60\n";
    }
    GcodeParser parser(dir.write("progress.gcode", text));
    std::vector<int> reported;
    std::vector<GcodePoint> points;
    ASSERT_EQ(parser.load(
                  points,
                  [](int percent, void* user) {
                      static_cast<std::vector<int>*>(user)->push_back(percent);
                  },
                  &reported),
              0);
    EXPECT_EQ(points.size(), 250u);
    // With fewer than two reports the loop below would compare nothing.
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported.back(), 100);
    // A strict rise that ends at 100 also means 100 was reported just once.
    for (size_t i = 1; i < reported.size(); ++i) {
        EXPECT_LT(reported[i - 1], reported[i]);
    }
}
