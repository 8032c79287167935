// The Skeinforge back-end's pieces without a program: the command line, the progress of the
// stage lines, and the conversion of marked G-code into one or two-extruder output.

#include "EngineTestUtil.h"
#include "engine/SkfCaller.h"
#include "engine/SkfConverter.h"
#include "geometry/GxHeader.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The tables list just the options a case is about, so a new option or a changed order shows up as
// a wrong count or position. Across the cases, pattern 0, 1 and 2 give Line, Grid Rectangular and
// Grid Hexagonal; support 0, 1 and 2 give None, Everywhere and Exterior Only, and 3 with scene
// supports gives None again. The extra shells are one less than the shells asked for: 3 becomes 2,
// and 1 becomes 0.
TEST(SkfCaller, ArgumentsCarryTheRequest) {
    const struct {
        const char* what;
        float layer;
        int raft, support, pattern, shells;
        bool stlSupport, exterior, skirt;
        std::vector<std::pair<int, const char*>> expected; // 2 k - 1 for the k-th option
    } cases[] = {
        {"raft on, 0.2 mm",
         0.2f,
         1,
         0,
         0,
         3,
         false,
         false,
         true,
         {{1, "raft.csv:Base Layers (integer):=1"},
          {3, "raft.csv:Interface Layers (integer):=2"},
          {5, "raft.csv:Support Minimum Angle (degrees):=45.0"},
          {7, "raft.csv:None=True"},
          {9, "raft.csv:Base Layer Thickness over Layer Thickness:=2.20"},
          {11, "raft.csv:Interface Layer Thickness over Layer Thickness:=1.80"},
          {13, "carve.csv:Layer Height (mm):=0.20"},
          {15, "fill.csv:Infill Solidity (ratio):=0.20"},
          {17, "fill.csv:Line=True"},
          {19, "fill.csv:Extra Shells on Alternating Solid Layer (layers):=2"},
          {31, "skirt.csv:Activate Skirt=True"}}},
        {"thin layers, generated supports",
         0.1f,
         0,
         1,
         2,
         1,
         false,
         false,
         false,
         {{1, "raft.csv:Base Layers (integer):=0"},
          {7, "raft.csv:Everywhere=True"},
          {9, "raft.csv:Base Layer Thickness over Layer Thickness:=4.00"},
          {11, "raft.csv:Interface Layer Thickness over Layer Thickness:=3.28"},
          {17, "fill.csv:Grid Hexagonal=True"},
          {21, "fill.csv:Extra Shells on Base (layers):=0"},
          {23, "fill.csv:Extra Shells on Sparse Layer (layers):=0"},
          {31, "skirt.csv:Activate Skirt=False"}}},
        {"exterior supports",
         0.2f,
         0,
         2,
         1,
         3,
         false,
         true,
         true,
         {{7, "raft.csv:Exterior Only=True"}, {17, "fill.csv:Grid Rectangular=True"}}},
        {"scene supports", 0.2f, 0, 3, 0, 3, true, false, true, {{7, "raft.csv:None=True"}}},
    };
    for (const auto& c : cases) {
        SliceParam param;
        param.layerHeight = c.layer;
        param.raft = c.raft;
        param.support = c.support;
        param.fillPattern = c.pattern;
        param.shells = c.shells;
        param.stlSupport = c.stlSupport;
        param.exteriorSupport = c.exterior;
        param.skirt = c.skirt;
        param.engine.program = "skf.py";
        param.engine.config = "prof";
        // An interpreter that does not exist makes the start fail at once, so no program runs
        // while the arguments are checked.
        param.engine.interpreter = "/no/such/interpreter";
        engine::SkfCaller caller;
        EXPECT_EQ(caller.start("m.stl", param), -1) << c.what;
        // Only the file name is passed here; the layer height, raft and the rest come from the
        // request handed to start, which must be kept even though the launch failed.
        const QStringList args = caller.arguments("m.stl");
        // The program, -p and the profile make 3, sixteen options with a word and a value each
        // make 32, and the model file is the last: 36 in all.
        ASSERT_EQ(args.size(), 36) << c.what;
        EXPECT_EQ(args.mid(0, 3), (QStringList{"skf.py", "-p", "prof"})) << c.what;
        EXPECT_EQ(args.last(), "m.stl") << c.what;
        for (const auto& e : c.expected) {
            // The three leading arguments shift each pair: the first option, numbered 1, has its
            // word at index 3 and its value at 4; the sixteenth, numbered 31, has them at 33 and
            // 34, just before the model file.
            EXPECT_EQ(args[e.first + 2], "--option") << c.what << " " << e.first;
            // Converted to std::string so that the comparison is by text; an EXPECT_EQ on two char
            // pointers would compare addresses.
            EXPECT_EQ(args[e.first + 3].toStdString(), e.second) << c.what;
        }
        // The fifteenth option, at 29 + 3. It does not depend on the fields the cases vary, so it
        // is checked once for each of them instead of standing in the tables.
        EXPECT_EQ(args[32].toStdString(), "speed.csv:Travel Feed Rate (mm/s):=80") << c.what;
    }
}

// Progress is the weight of the work reported so far over the weight of the stages that will run.
// A stage left out must leave the total as well, or the progress could not reach its end: without
// the skirt the total drops by 19.3, from 562.1 to 542.8.
TEST(SkfCaller, StageLinesGiveWeightedProgress) {
    for (bool skirt : {true, false}) {
        SliceParam param;
        param.skirt = skirt;
        // This program starts, prints nothing and exits, so the progress is moved by the lines fed
        // in below and by nothing else.
        param.engine.interpreter = "/bin/true";
        engine::SkfCaller caller;
        ASSERT_EQ(caller.start("m.stl", param), 0);
        const float total = skirt ? 562.1f : 542.8f;
        EXPECT_NEAR(caller.totalWeight(), total, 1e-3) << skirt;
        // The steps share one caller and build on each other, so their order matters. Fill weighs
        // 215.7: 5 of 10 gives half, 107.85. Malformed lines and unknown stages leave the value as
        // it was. Dimension adds its 90.5 to the finished fill; a count of 0 of 0 is a finished
        // stage and not a division by zero, and 7 of 2 is held at the stage's full weight.
        const struct {
            const char* line;
            float expected;
        } steps[] = {{"progress[fill:5:10]", 107.85f / total},
                     {"progress[fill:10]", 215.7f / total},
                     {"progress[oops]", 215.7f / total},
                     {"not progress", 215.7f / total},
                     {"progress[unknown:1:1]", 215.7f / total},
                     {"progress[dimension:0:0]", (215.7f + 90.5f) / total},
                     {"progress[dimension:7:2]", (215.7f + 90.5f) / total}};
        for (const auto& s : steps) {
            caller.parseLine(s.line);
            EXPECT_NEAR(caller.progress(), s.expected, 1e-5) << s.line << " skirt " << skirt;
        }
        // The process must have ended before the caller goes out of scope at the end of the loop's
        // pass.
        caller.waitForFinished();
    }
}

// Marked program output: layers at the given heights, each with one move whose E is given.
std::string layers(const std::vector<std::pair<float, float>>& zE, const char* extra = "") {
    // Numbers go through std::to_string, which writes six decimals (0.3 becomes 0.300000), so
    // expected texts must be built the same way. The E99 in each comment is a trap: a converter
    // that looks for E beyond the semicolon would take 99 for the filament position and get the
    // retractions wrong.
    std::string s = "(<creation>)\n";
    for (const auto& l : zE) {
        s += "(<layer> " + std::to_string(l.first) + " )\n";
        s += "G1 X1 Y1 Z" + std::to_string(l.first) + " F600\n";
        s += "G1 X2 Y1 Z" + std::to_string(l.first) + " E" + std::to_string(l.second) +
             " ; with a comment E99\n";
        s += "(</layer>)\n";
    }
    return s + extra;
}

// zOrigin: where the moves left the Z coordinate's zero, as the end code is told.
std::string bodyOf(const std::string& gcode, const SliceParam& param, bool right, bool left,
                   double zOrigin = 0.0) {
    // The start and end code are taken from the converter itself, so a test states only what lies
    // between them and does not change with their wording. The flags, the parameters and zOrigin
    // must match the conversion under test, since the end code depends on them.
    const std::string start = SkfConverter::startCode(&param, right, left).toStdString();
    const std::string end = SkfConverter::endCode(&param, right, left, zOrigin).toStdString();
    EXPECT_EQ(gcode.substr(0, start.size()), start);
    EXPECT_GE(gcode.size(), start.size() + end.size());
    EXPECT_EQ(gcode.substr(gcode.size() - end.size()), end);
    return gcode.substr(start.size(), gcode.size() - start.size() - end.size());
}

// One layer of layers() as it should come out of the converter: the same two moves, byte for byte,
// with the marks around them gone. Any change to the text in layers() has to be made here too.
std::string move(float z, float e) {
    return "G1 X1 Y1 Z" + std::to_string(z) + " F600\nG1 X2 Y1 Z" + std::to_string(z) + " E" +
           std::to_string(e) + " ; with a comment E99\n";
}

TEST(SkfConverter, TwoExtrudersInterleaveLayersWithToolChanges) {
    TestDir dir;
    // Filament positions differ between the programs and include fractions, so that mixing up the
    // two extruders' positions, or rounding them, changes the output.
    const std::string right =
        dir.write("r.gcode", layers({{0.3f, 10}, {0.6f, 30.25f}, {0.9f, 40}}));
    const std::string left = dir.write("l.gcode", layers({{0.3f, 5}, {0.6f, 12.5f}, {0.9f, 20}}));
    // Two end marks in one file: without a raft the copy stops at the skirt's end, with one it
    // goes on to the raft's end. The temperature command is dropped in both, and the move after
    // the raft's end must never appear.
    const std::string raft =
        dir.write("raft.gcode", "M104 S200\nG1 X0 Y0 Z0.2 E1\n(</skirt>)\nG1 X9 Y9 Z0.2 E9\n"
                                "(<raftLayerEnd> </raftLayerEnd>)\nG1 X8 Y8 Z0.5 E10\n");
    SliceParam param;
    param.layerHeight = 0.2f;
    for (int raftChoice : {0, 1}) {
        param.raft = raftChoice;
        SkfConverter converter;
        const std::string out = dir.path("two.gcode");
        ASSERT_TRUE(
            converter.convertStartEndDual(q(out), q(right), q(left), q(raft), &param, "", ""))
            << converter.error();
        // The raft ends at Z 0.2 and is then declared to be at -0.05, so the models' zero lies 0.2
        // + 0.05 = 0.25 above the plate. That is the zOrigin given to bodyOf below.
        const std::string raftPart = raftChoice ? "G1 X0 Y0 Z0.2 E1\nG1 X9 Y9 Z0.2 E9\n"
                                                  "G92 Z-0.05\nG92 E0\n"
                                                : "G1 X0 Y0 Z0.2 E1\nG92 E0\n";
        // The left extruder's first change declares it where the start left it: it was never
        // retracted, and a prime would push filament onto the right one's part.
        const std::string expected =
            raftPart + move(0.3f, 10) + "G1 E5.00\nM108 T1\n" + "G92 E0.00\n" + move(0.3f, 5) +
            move(0.6f, 12.5f) + "G1 E7.50\nM108 T0\nG92 E5.00\nG1 E10\n" + move(0.6f, 30.25f) +
            move(0.9f, 40) + "G1 E35.00\nM108 T1\nG92 E7.50\nG1 E12.50\n" + move(0.9f, 20);
        // The raft's top at 0.2 is declared 0.05 below zero: the end code's lift to the top of the
        // volume, 140 mm, is 139.75 in the coordinate the moves leave.
        const std::string gcode = readBytes(out);
        // Each layer begins with the extruder that ended the one before, so three layers cost
        // three changes: right, left; left, right; right, left. An extruder is drawn back 5 mm
        // before it is left (10 to 5.00, 12.5 to 7.50, 40 to 35.00), and on its return that
        // position is declared and primed back to where its last layer ended.
        EXPECT_EQ(bodyOf(gcode, param, true, true, raftChoice ? 0.25 : 0.0), expected)
            << raftChoice;
        EXPECT_NE(gcode.find(raftChoice ? "\nG1 Z139.75 F3300\n" : "\nG1 Z140 F3300\n"),
                  std::string::npos)
            << raftChoice;
        // The intermediate file next to the output must be gone after a successful conversion.
        EXPECT_FALSE(QFile::exists(q(out + ".body")));
    }
}

// A program's layer that lays nothing (a height change, a retraction over an empty layer)
// selects no extruder and leaves the filament position where the layer before left it; the
// merge lifts each program's layers by its lift. Before, such a layer cost two tool changes
// and its missing E word declared the filament at 0, drawing back all the filament laid.
TEST(SkfConverter, LayersThatLayNothingSelectNoExtruder) {
    TestDir dir;
    // The second layer only changes height and the third only retracts, so neither lays filament.
    // The fourth begins at E10, where the first ended.
    const std::string right =
        dir.write("r.gcode", "(<layer> 0.3 )\nG1 X1 Y1 Z0.3 F600\nG1 X2 Y1 Z0.3 E10\n(</layer>)\n"
                             "(<layer> 0.6 )\nG1 Z0.6 F600\n(</layer>)\n"
                             "(<layer> 0.9 )\nG1 Z0.9 F600\nG1 E9 F2400\n(</layer>)\n"
                             "(<layer> 1.2 )\nG1 E10\nG1 X2 Y1 Z1.2 E20\n(</layer>)\n");
    const std::string left = dir.write("l.gcode", layers({{0.3f, 5}, {0.6f, 8}}));
    const std::string raft = dir.write("raft.gcode", "G1 X0 Y0 Z0.2 E1\n(</skirt>)\n");
    SliceParam param;
    param.layerHeight = 0.3f;
    SkfConverter converter;
    // The left program is lifted by 0.3, so its layers at 0.3 and 0.6 are merged at 0.6 and 0.9,
    // between the right program's laying layers at 0.3 and 1.2.
    converter.setLifts(0.0f, 0.3f);
    const std::string out = dir.path("two.gcode");
    ASSERT_TRUE(converter.convertStartEndDual(q(out), q(right), q(left), q(raft), &param, "", ""))
        << converter.error();
    // The lifted moves get a new Z with three decimals, while the rest of their line, comment
    // included, stays as it was; the right program's zero lift leaves its text alone. The return
    // to the right extruder declares 5.00 and primes to 10, the end of its last laying layer, and
    // not to the 9 of the skipped retraction.
    const std::string expected =
        "G1 X0 Y0 Z0.2 E1\nG92 E0\nG1 X1 Y1 Z0.3 F600\nG1 X2 Y1 Z0.3 E10\n"
        "G1 E5.00\nM108 T1\nG92 E0.00\n"
        "G1 X1 Y1 Z0.600 F600\nG1 X2 Y1 Z0.600 E5.000000 ; with a comment E99\n"
        "G1 X1 Y1 Z0.900 F600\nG1 X2 Y1 Z0.900 E8.000000 ; with a comment E99\n"
        "G1 E3.00\nM108 T0\nG92 E5.00\nG1 E10\n"
        "G1 E10\nG1 X2 Y1 Z1.2 E20\n";
    EXPECT_EQ(bodyOf(readBytes(out), param, true, true), expected);
}

// The extruder programs start from E0 with the filament primed: what the raft program left
// retracted at the end of its skirt or raft is primed back, at the retraction's feed, before
// E0 is declared; a raft output whose E the copy cannot follow is refused.
TEST(SkfConverter, TwoExtrudersPrimeBackWhatTheSkirtOrRaftRetracted) {
    TestDir dir;
    // One layer for each extruder is enough here: the cases look only at what comes before the
    // right extruder's first move.
    const std::string right = dir.write("r.gcode", layers({{0.3f, 10}}));
    const std::string left = dir.write("l.gcode", layers({{0.3f, 5}}));
    const struct {
        const char* what;
        int raft;
        // The prime goes to the highest E reached, not to the last one: 4.42647 after a retraction
        // to 3.42647, and 2.5 after steps to 2 and 1.5. With nothing laid yet, a retraction to -1
        // is primed to the starting 0. The feed is the one in force at the last retraction, which
        // in the two-step case is the travel's 4800.
        std::string raftGcode;
        std::string copied; // the body before the right extruder's first layer
        // Zero where only a skirt is copied; for the raft, its last Z of 0.5 plus 0.05. The prime
        // is written before either coordinate is declared anew.
        double zOrigin;
    } cases[] = {
        {"a skirt ending retracted", 0,
         "G1 Z0.200 F4800.000\nG1 E-1 F2400.00000\nG1 X-6 Y-3 Z0.200 F4800.000\n"
         "G1 E0 F2400.00000\nG1 X-4.857 Y-1.440 Z0.200 E4.42647 F1800\nG1 E3.42647 F2400.00000\n"
         "(</skirt>)\nG1 X9 Y9 Z0.2 F4800\nG1 E4.42647 F2400.00000\n",
         "G1 Z0.200 F4800.000\nG1 E-1 F2400.00000\nG1 X-6 Y-3 Z0.200 F4800.000\n"
         "G1 E0 F2400.00000\nG1 X-4.857 Y-1.440 Z0.200 E4.42647 F1800\nG1 E3.42647 F2400.00000\n"
         "G1 E4.42647 F2400.00000\nG92 E0\n",
         0},
        {"a retraction in two steps, the last at the travel's feed", 0,
         "G1 X5 Y1 Z0.2 E2.5 F1800\nG1 E2 F2400\nG1 X6 Y1 Z0.2 F4800\nG1 E1.5\n(</skirt>)\n",
         "G1 X5 Y1 Z0.2 E2.5 F1800\nG1 E2 F2400\nG1 X6 Y1 Z0.2 F4800\nG1 E1.5\nG1 E2.5 F4800\n"
         "G92 E0\n",
         0},
        {"a skirt primed again before its end", 0,
         "G1 X5 Y1 Z0.2 E4 F1800\nG1 E3 F2400\nG1 X6 Y1 Z0.2 F4800\nG1 E4 F2400\n"
         "G1 X6 Y2 Z0.2 E4.5 F1800\n(</skirt>)\n",
         "G1 X5 Y1 Z0.2 E4 F1800\nG1 E3 F2400\nG1 X6 Y1 Z0.2 F4800\nG1 E4 F2400\n"
         "G1 X6 Y2 Z0.2 E4.5 F1800\nG92 E0\n",
         0},
        {"no skirt: only the retraction before the first travel", 0,
         "G1 Z0.200 F4800.000\nG1 E-1 F2400.00000\n(</skirt>)\nG1 X6 Y1 Z0.2 F4800\n",
         "G1 Z0.200 F4800.000\nG1 E-1 F2400.00000\nG1 E0 F2400.00000\nG92 E0\n", 0},
        {"a raft ending retracted", 1,
         "G1 X0 Y0 Z0.2 E1 F1800\n(</skirt>)\nG1 X9 Y9 Z0.5 E185.30147\nG1 E184.30147 F2400\n"
         "(<raftLayerEnd> </raftLayerEnd>)\nG1 X8 Y8 Z0.7 F4800\n",
         "G1 X0 Y0 Z0.2 E1 F1800\nG1 X9 Y9 Z0.5 E185.30147\nG1 E184.30147 F2400\n"
         "G1 E185.30147 F2400\nG92 Z-0.05\nG92 E0\n",
         0.55},
    };
    SliceParam param;
    param.layerHeight = 0.2f;
    for (const auto& c : cases) {
        param.raft = c.raft;
        const std::string raft = dir.write("raft.gcode", c.raftGcode);
        SkfConverter converter;
        const std::string out = dir.path("two.gcode");
        ASSERT_TRUE(
            converter.convertStartEndDual(q(out), q(right), q(left), q(raft), &param, "", ""))
            << c.what << ": " << converter.error();
        const std::string body = bodyOf(readBytes(out), param, true, true, c.zOrigin);
        // If the first model move is missing, find gives npos and the whole body is compared, so
        // the check fails instead of passing on a cut text.
        EXPECT_EQ(body.substr(0, body.find(move(0.3f, 10))), c.copied) << c.what;
    }

    const struct {
        const char* what;
        std::string raftGcode;
        std::string cause;
    } refused[] = {
        {"a filament reset", "G1 X1 Y1 Z0.2 E3\nG92 E0\nG1 X2 Y1 Z0.2 E1\n(</skirt>)\n",
         "line 2 has G92"},
        {"relative filament positions", "M83\nG1 X1 Y1 Z0.2 E3\n(</skirt>)\n", "line 1 has M83"},
    };
    // The last case above left the raft on, but these outputs hold only a skirt's end mark.
    param.raft = 0;
    for (const auto& r : refused) {
        const std::string raft = dir.write("raft.gcode", r.raftGcode);
        const std::string out = dir.write("refused.gcode", "stale");
        SkfConverter converter;
        EXPECT_FALSE(
            converter.convertStartEndDual(q(out), q(right), q(left), q(raft), &param, "", ""))
            << r.what;
        // The message must name the file and the line, counted from 1, so that the cause can be
        // found in the program's output.
        EXPECT_NE(converter.error().find(raft + " " + r.cause), std::string::npos)
            << r.what << ": " << converter.error();
        // A refused conversion must leave an earlier output file as it was.
        EXPECT_EQ(readBytes(out), "stale") << r.what;
    }
}

// The program's marks around its supports' moves become role lines, one where the role
// changes; a run is closed at the end of its layer, so that none is open at a tool change, at
// another program's layer or at the end code, and at the end of the raft that is copied.
TEST(SkfConverter, SupportMarksBecomeRoleLines) {
    TestDir dir;
    const char* support = "; role: support\n";
    const char* model = "; role: model\n";
    const struct {
        const char* what;
        // A role line is held back until a move needs it: marks with nothing between them write
        // none, and a doubled opening mark writes one. The second case has neither a closing mark
        // nor a layer end, so the end of the output has to close the run.
        std::string program;
        std::string body;
    } oneExtruder[] = {
        {"a run, the models, and a run on the next layer",
         "(<layer> 0.3 )\nG1 X1 Y1 Z0.3 F600\n(<supportMoves>)\nG1 X2 Y1 Z0.3 E1\n"
         "G1 X3 Y1 Z0.3 E2\n(</supportMoves>)\nG1 X4 Y1 Z0.3 E3\n(</layer>)\n(<layer> 0.5 )\n"
         "(<supportMoves>)\nG1 X4 Y2 Z0.5 E4\n(</supportMoves>)\n(</layer>)\n",
         std::string("G1 X1 Y1 Z0.3 F600\n") + support + "G1 X2 Y1 Z0.3 E1\nG1 X3 Y1 Z0.3 E2\n" +
             model + "G1 X4 Y1 Z0.3 E3\n" + support + "G1 X4 Y2 Z0.5 E4\n" + model},
        {"a run open at the end of the output",
         "(<layer> 0.3 )\n(<supportMoves>)\nG1 X2 Y1 Z0.3 E1\n",
         std::string(support) + "G1 X2 Y1 Z0.3 E1\n" + model},
        {"marks without a move between them",
         "(<supportMoves>)\n(</supportMoves>)\nG1 X2 Y1 Z0.3 E1\n(<supportMoves>)\n"
         "(<supportMoves>)\nG1 X3 Y1 Z0.3 E2\n",
         std::string("G1 X2 Y1 Z0.3 E1\n") + support + "G1 X3 Y1 Z0.3 E2\n" + model},
    };
    SliceParam param;
    param.layerHeight = 0.2f;
    for (const auto& c : oneExtruder) {
        const std::string gcode = dir.write("p.gcode", c.program);
        const std::string out = dir.path("one.gcode");
        SkfConverter converter;
        ASSERT_TRUE(converter.convertStartEnd(q(out), q(gcode), &param, true, "", ""))
            << c.what << ": " << converter.error();
        EXPECT_EQ(bodyOf(readBytes(out), param, true, false), c.body) << c.what;
    }

    // The raft program's raft is its supports' too; the right program's second layer leaves
    // its run open.
    param.raft = 1;
    // The support run opens before the skirt's end and has no closing mark, so it must carry on
    // across the skirt's end and be closed where the raft ends.
    const std::string raft =
        dir.write("raft.gcode", "(<supportMoves>)\nG1 X0 Y0 Z0.2 E1\n(</skirt>)\nG1 X9 Y9 Z0.2 E9\n"
                                "(<raftLayerEnd> </raftLayerEnd>)\nG1 X8 Y8 Z0.5 E10\n");
    const std::string right = dir.write(
        "r.gcode", "(<layer> 0.3 )\nG1 X1 Y1 Z0.3 F600\n(<supportMoves>)\nG1 X2 Y1 Z0.3 E1\n"
                   "(</supportMoves>)\nG1 X3 Y1 Z0.3 E2\n(</layer>)\n(<layer> 0.6 )\n"
                   "(<supportMoves>)\nG1 X3 Y2 Z0.6 E3\n(</layer>)\n");
    const std::string left = dir.write("l.gcode", layers({{0.3f, 5}, {0.6f, 8}}));
    const std::string out = dir.path("two.gcode");
    SkfConverter converter;
    ASSERT_TRUE(converter.convertStartEndDual(q(out), q(right), q(left), q(raft), &param, "", ""))
        << converter.error();
    // The right extruder's first layer ends at E2, so its 5 mm retraction goes below zero, to
    // -3.00, and the same value is declared on its return. That prime to E2 stands before the
    // support line, outside the run, and the run left open in the program is closed at the layer's
    // end.
    const std::string expected =
        std::string(support) + "G1 X0 Y0 Z0.2 E1\nG1 X9 Y9 Z0.2 E9\n" + model +
        "G92 Z-0.05\nG92 E0\nG1 X1 Y1 Z0.3 F600\n" + support + "G1 X2 Y1 Z0.3 E1\n" + model +
        "G1 X3 Y1 Z0.3 E2\nG1 E-3.00\nM108 T1\nG92 E0.00\n" + move(0.3f, 5) + move(0.6f, 8) +
        "G1 E3.00\nM108 T0\nG92 E-3.00\nG1 E2\n" + support + "G1 X3 Y2 Z0.6 E3\n" + model;
    EXPECT_EQ(bodyOf(readBytes(out), param, true, true, 0.25), expected);
}

TEST(SkfConverter, OneExtruderKeepsMovesAndWritesThePrinterFile) {
    TestDir dir;
    // Temperature, filament reset and tool selection lines are mixed with the moves; only the G1
    // lines may pass, among them the one that sets nothing but a feed.
    const std::string gcode =
        dir.write("p.gcode", "(<layer>)\nM104 S200\nG92 E0\nG1 X1 Y2 Z0.3 E1.5\nT0\nG1 F600\n");
    SliceParam param;
    param.support = 1;
    SkfConverter converter;
    // The extension chooses the format, whatever its case: .GX gets the printer's header in front,
    // .gcode does not.
    for (const char* name : {"left.gcode", "left.GX"}) {
        const std::string out = dir.path(name);
        ASSERT_TRUE(converter.convertStartEnd(q(out), q(gcode), &param, false, "", ""))
            << converter.error();
        std::string bytes = readBytes(out);
        if (std::string(name).find(".GX") != std::string::npos) {
            GxHeader header;
            ASSERT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size(), header));
            // Here 2 stands for the left extruder and 8 for supports, which the request asks for
            // with support 1.
            EXPECT_EQ(header.flags, 2 | 8);
            // With the header cut off, the G-code must be the same as in the plain file, so one
            // check serves both.
            bytes = bytes.substr(header.gcodeOffset);
        }
        EXPECT_EQ(bodyOf(bytes, param, false, true), "G1 X1 Y2 Z0.3 E1.5\nG1 F600\n") << name;
    }
}

// A program output that is missing, empty, without moves or without its raft end never
// becomes a print of start and end code only; a stale output is not overwritten by one.
TEST(SkfConverter, MissingOrEmptyProgramOutputFails) {
    TestDir dir;
    // The cases pair this output with a faulty one, so that a sound program on one extruder cannot
    // hide the failure of the other.
    const std::string good = dir.write("good.gcode", layers({{0.3f, 1}}));
    const std::string empty = dir.write("empty.gcode", "");
    const std::string noMove = dir.write("nomove.gcode", "(<layer>)\n(</layer>)\n");
    // It has a move but neither the skirt's nor the raft's end mark, so the copy cannot know where
    // to stop.
    const std::string noEnd = dir.write("noend.gcode", "G1 X1 Y1 Z0.2 E1\n");
    const std::string raft = dir.write("raft.gcode", "(</skirt>)\n");
    // Only the path is made; nothing is ever written there.
    const std::string missing = dir.path("missing.gcode");
    const struct {
        const char* what;
        std::string right, left, raft; // left empty: one extruder
    } cases[] = {
        {"missing", missing, "", ""},          {"empty", empty, "", ""},
        {"no move", noMove, "", ""},           {"right missing", missing, good, raft},
        {"left empty", good, empty, raft},     {"left without moves", good, noMove, raft},
        {"raft missing", good, good, missing}, {"raft without its end", good, good, noEnd},
    };
    SliceParam param;
    for (const auto& c : cases) {
        // Both formats are tried, since a header with no moves behind it would be as wrong as a
        // plain file without them.
        for (const char* name : {"out.gx", "out.gcode"}) {
            const std::string out = dir.write(name, "stale");
            SkfConverter converter;
            const bool done =
                c.left.empty() ? converter.convertStartEnd(q(out), q(c.right), &param, true, "", "")
                               : converter.convertStartEndDual(q(out), q(c.right), q(c.left),
                                                               q(c.raft), &param, "", "");
            EXPECT_FALSE(done) << c.what << " " << name;
            EXPECT_FALSE(converter.error().empty()) << c.what;
            EXPECT_EQ(readBytes(out), "stale") << c.what << " " << name;
            // A failure must clear away the intermediate file as well, whichever input caused it.
            EXPECT_FALSE(QFile::exists(q(out + ".body"))) << c.what;
        }
    }
}

} // namespace
