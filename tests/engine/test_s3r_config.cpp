// The Slic3r back-end's pieces without the program: the per-run configuration, the progress
// of the stage lines, the printer's code around the program's moves, and the AMF document.

#include "EngineTestUtil.h"
#include "engine/AmfWriter.h"
#include "engine/Exception.h"
#include "engine/S3rCaller.h"
#include "engine/S3rConverter.h"
#include "engine/TempFileMgr.h"
#include "geometry/GxHeader.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {

// The case tables fill this as an aggregate, by position: {3, 0.2f, 20, 60, 0, true, 3} sets
// shells, layerHeight, fill, speed, wall, skirt and support, and leaves stlSupport false. A member
// put in the middle would silently shift the meaning of the rows after it, so new ones belong at
// the end.
struct Request {
    int shells = 3;
    float layerHeight = 0.2f;
    int fill = 20;
    int speed = 60;
    int wall = 0;
    bool skirt = true;
    int support = 0;
    bool stlSupport = false;
};

// Copies the eight request values into an otherwise default SliceParam, so whatever a case does
// not name keeps the defaults of SliceParam.
SliceParam param(const Request& r) {
    SliceParam p;
    p.shells = r.shells;
    p.layerHeight = r.layerHeight;
    p.fillDensity = r.fill;
    p.printSpeed = r.speed;
    p.wall = r.wall;
    p.skirt = r.skirt;
    p.support = r.support;
    p.stlSupport = r.stlSupport;
    return p;
}

// Checks fillConfig one key at a time, each with the text it must give. Support extruder numbers
// are the program's own: with both extruders printing, right is 1 and left is 2, but with one
// printing, that one is 1 whichever side it is on, and the other is 2. So left supports (choice 3)
// expect 1 in a left-only run, but 2 when both or only the right one prints.
TEST(S3rConfig, KeysTakeTheRequestsValues) {
    const struct {
        const char* what;
        Request request;
        // The extruders that print the models, handed to fillConfig in this order.
        bool right;
        bool left;
        std::map<QString, QString> values; // "" : the key keeps its shipped value
    } cases[] = {
        {"two shells",
         {2},
         true,
         false,
         {{"perimeters", "2"}, {"bottom_solid_layers", "3"}, {"top_solid_layers", "3"}}},
        {"five shells",
         {5},
         true,
         false,
         {{"perimeters", "5"}, {"bottom_solid_layers", "5"}, {"top_solid_layers", "5"}}},
        {"thick layers",
         {3, 0.25f, 20},
         true,
         false,
         {{"fill_density", "0.2"}, {"layer_height", "0.25"}}},
        {"thin layers, dense fill",
         {3, 0.1f, 80},
         true,
         false,
         {{"fill_density", "0.99"}, {"layer_height", "0.10"}}},
        {"speeds",
         {3, 0.2f, 20, 60},
         true,
         false,
         {{"perimeter_speed", "36"},
          {"infill_speed", "60"},
          {"bridge_speed", "60"},
          {"gap_fill_speed", "60"},
          {"travel_speed", "80"},
          {"support_material_speed", "60"}}},
        {"wall",
         {3, 0.2f, 20, 60, 2, false},
         true,
         false,
         {{"skirts", "2"}, {"skirt_height", "9999"}}},
        {"skirt",
         {3, 0.2f, 20, 60, 0, true},
         true,
         false,
         {{"skirts", "1"}, {"skirt_height", "1"}}},
        {"no skirt",
         {3, 0.2f, 20, 60, 0, false},
         true,
         false,
         {{"skirts", "1"}, {"skirt_height", "0"}}},
        {"left supports, left only",
         {3, 0.2f, 20, 60, 0, true, 3},
         false,
         true,
         {{"support_material_extruder", "1"},
          {"support_material_interface_extruder", "1"},
          {"support_material", "1"}}},
        {"left supports, both",
         {3, 0.2f, 20, 60, 0, true, 3},
         true,
         true,
         {{"support_material_extruder", "2"}}},
        {"right supports",
         {3, 0.2f, 20, 60, 0, true, 2},
         true,
         true,
         {{"support_material_extruder", "1"}}},
        // Choice 1 prints with the extruder of the models: the program's first when one
        // extruder prints (for a left-only run the program's first is the left one).
        {"supports on, right only",
         {3, 0.2f, 20, 60, 0, true, 1},
         true,
         false,
         {{"support_material_extruder", "1"}, {"support_material_interface_extruder", "1"}}},
        {"supports on, left only",
         {3, 0.2f, 20, 60, 0, true, 1},
         false,
         true,
         {{"support_material_extruder", "1"}, {"support_material_interface_extruder", "1"}}},
        {"supports on, both",
         {3, 0.2f, 20, 60, 0, true, 1},
         true,
         true,
         {{"support_material_extruder", "2"}}},
        {"right supports, left only",
         {3, 0.2f, 20, 60, 0, true, 2},
         false,
         true,
         {{"support_material_extruder", "2"}}},
        {"left supports, right only",
         {3, 0.2f, 20, 60, 0, true, 3},
         true,
         false,
         {{"support_material_extruder", "2"}}},
        {"scene supports",
         {3, 0.2f, 20, 60, 0, true, 2, true},
         true,
         false,
         {{"support_material", "0"}}},
        {"no supports",
         {},
         true,
         false,
         {{"support_material_extruder", ""}, {"support_material", "0"}, {"raft_layers", "0"}}},
        {"unknown key", {}, true, false, {{"gcode_flavor", ""}, {"temperature", ""}}},
        // The conversion reads from the comments which moves lay the program's supports.
        {"comments on the moves", {}, true, false, {{"gcode_comments", "1"}}},
    };
    for (const auto& c : cases) {
        const SliceParam p = param(c.request);
        // A case names just the keys it is about; other keys are not looked at, so a row says
        // nothing about them.
        for (const auto& kv : c.values) {
            QString value;
            const bool handled =
                engine::S3rCaller::fillConfig(kv.first, &p, c.right, c.left, &value);
            // An empty expected text stands for a false return, so a key that is handled but given
            // an empty value cannot be expressed in this table.
            EXPECT_EQ(handled, !kv.second.isEmpty()) << c.what << " " << kv.first.toStdString();
            if (handled) {
                EXPECT_EQ(value, kv.second) << c.what << " " << kv.first.toStdString();
            }
        }
    }
}

// Gives each test its own folder and caller. The caller is constructed with the fixture, before
// SetUp runs, so the temporary folder is set only after its constructor has finished; a folder
// read in that constructor would be the earlier one.
class S3rIni : public ::testing::Test {
protected:
    // The manager is a single instance for the process, so the folder has to be set anew for each
    // test, as each has its own TestDir.
    void SetUp() override { TempFileMgr::instance().setDir(QString::fromStdString(dir_.path(""))); }
    QString write(const std::string& name, const std::string& text) {
        return QString::fromStdString(dir_.write(name, text));
    }
    // Declared before caller_, so it is destroyed after it and the folder object outlives the
    // caller.
    TestDir dir_;
    engine::S3rCaller caller_;
};

// The comments on the moves are on for every run, whether the shipped file turns them off or
// does not name them.
TEST_F(S3rIni, SectionsAreFlattenedAndDefaultKeysFilled) {
    // The written text is compared whole, so order counts. Section headers become comment lines;
    // in the default section the untouched keys come first, then the filled ones, with
    // gcode_comments added last when the shipped file lacks it. Other sections keep their values:
    // perimeters = 9 becomes 4 under default, while the 7 under other stays.
    const struct {
        const char* what;
        std::string shipped;
        std::string written;
    } cases[] = {
        {"comments not named",
         "[default]\nperimeters = 9\nbed_shape = 0x0,10x0,10x10\ngcode_flavor = makerware\n"
         "[other]\nperimeters = 7\n",
         "#[default]\nbed_shape = 0x0,10x0,10x10\ngcode_flavor = makerware\nperimeters = 4\n"
         "gcode_comments = 1\n#[other]\nperimeters = 7\n"},
        {"comments off",
         "[default]\ngcode_comments = 0\nperimeters = 9\n[other]\ngcode_comments = 0\n",
         "#[default]\ngcode_comments = 1\nperimeters = 4\n#[other]\ngcode_comments = 0\n"},
    };
    for (const auto& c : cases) {
        SliceParam p;
        // Differs from both the 9 and the 7 in the shipped text, so a 4 in the result can only
        // come from the request.
        p.shells = 4;
        p.engine.config = write("in.ini", c.shipped);
        const QStringList args = caller_.writeIni("/m/model.stl", &p, true, false);
        // The model path need not exist here; it only has to come back as the last argument, after
        // the option that loads the written configuration.
        EXPECT_EQ(args, QStringList({"-load", caller_.configPath(), "/m/model.stl"})) << c.what;
        // The process id in the name keeps slicers running at the same time from writing over each
        // other's configuration.
        EXPECT_TRUE(caller_.configPath().endsWith(QString("/S3rConfig_%1.ini").arg(getpid())));
        // Both cases use one caller and the same file name, so comparing every byte also shows
        // that nothing of the first run is left in the second.
        EXPECT_EQ(readBytes(caller_.configPath().toStdString()), c.written) << c.what;
    }
}

// The program must not slice with its own defaults when the shipped file is not there.
TEST_F(S3rIni, MissingOrUselessConfigurationFails) {
    // Three ways to have no usable configuration: no file, a path that exists but is not a file,
    // and a readable file without the section that the keys are filled into.
    const struct {
        const char* what;
        QString path;
    } cases[] = {{"missing", QString::fromStdString(dir_.path("none.ini"))},
                 {"a folder", QString::fromStdString(dir_.path(""))},
                 {"no default section", write("other.ini", "[other]\nperimeters = 7\n")}};
    for (const auto& c : cases) {
        SliceParam p;
        p.engine.config = c.path;
        // A plain try is used rather than EXPECT_THROW because the code and the message of the
        // exception are examined too.
        try {
            caller_.writeIni("/m/model.stl", &p, true, false);
            // Reached only when writeIni returned normally; the failure is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << c.what;
        } catch (const engine::Exception& e) {
            EXPECT_EQ(e.code(), 5) << c.what;
            // The message has to name the path, so that the user can tell which configuration was
            // not usable.
            EXPECT_NE(e.message().find(c.path.toStdString()), std::string::npos) << c.what;
        }
    }
}

// A stage line is only remembered when it arrives, and its weight is added once a following line
// shows that the stage is over. Progress is the finished weight over the total of 229, so the
// first stage reads 0 until the second is announced, then 16/229.
TEST(S3rProgress, StagesCountWhenTheNextLineArrives) {
    engine::S3rCaller caller;
    EXPECT_FLOAT_EQ(caller.totalWeight(), 229.0f);
    caller.reset();
    caller.parseLine("=> Generating perimeters");
    EXPECT_FLOAT_EQ(caller.progress(), 0.0f);
    caller.parseLine("=> Detecting solid surfaces");
    EXPECT_FLOAT_EQ(caller.progress(), 16.0f / 229.0f);
    // This line has no weight of its own but ends the stage before it: 16 + 16 = 32.
    caller.parseLine("Done. Process took 0 minutes");
    EXPECT_FLOAT_EQ(caller.progress(), 32.0f / 229.0f);
    // An unknown stage and an empty line add nothing, now or when the next line comes, so the
    // progress stays at 32/229.
    caller.parseLine("=> Some stage of another version");
    caller.parseLine("");
    EXPECT_FLOAT_EQ(caller.progress(), 32.0f / 229.0f);
    // Spaces around the line and the path after the stage name must not hinder the match. The
    // stage weighs 58, which the next line adds: 32 + 58 = 90.
    caller.parseLine("  => Exporting G-code to /w/S3rTemp_1.gcode  ");
    caller.parseLine("Filament required: 1mm");
    EXPECT_FLOAT_EQ(caller.progress(), 90.0f / 229.0f);
    caller.reset();
    EXPECT_FLOAT_EQ(caller.progress(), 0.0f);
}

// Right is T0 and left is T1 in the printer's code. Heating is started first, then the shared
// homing and travel run, and the M6 line for the tool comes only after them; the last line chooses
// the extruder that starts.
TEST(S3rCode, StartAndEndCodeFollowTheExtruders) {
    SliceParam p;
    p.platformTemp = 100;
    p.rightTemp = 230;
    p.leftTemp = 210;
    p.materialRight = 1;
    const QString common = "G90\nG28\nM132 X Y Z A B\nG1 Z100 F3300\nG1 X-110.5 Y-74 F6000\nM7\n";
    const QString end = "M140 S0\nG1 Z140 F3300\nG28 X0 Y0\nM132 X Y Z A B\nG91\nM18\n";
    // In the M907 line the extruder that does not run gets 20: B here, and A in the left-only run
    // below.
    EXPECT_EQ(S3rConverter::startCode(true, false, &p),
              "M140 S100\nM104 S230 T0\n" + common +
                  "M6 T0\nM907 X100 Y100 Z40 A80 B20\nG1 Z0.6 F3300\nG4 P2000\nM108 T0\n");
    EXPECT_EQ(S3rConverter::endCode(true, false, &p), "M104 S0 T0\n" + end);
    p.fan = true;
    // The fan adds M106 after the M6 line here, and M107 as the very first line of the end code.
    EXPECT_EQ(S3rConverter::startCode(false, true, &p),
              "M140 S100\nM104 S210 T1\n" + common +
                  "M6 T1\nM106\nM907 X100 Y100 Z40 A20 B100\nG1 Z0.6 F3300\nG4 P2000\nM108 T1\n");
    EXPECT_EQ(S3rConverter::endCode(false, true, &p), "M107\nM104 S0 T1\n" + end);
    // Supports on the left heat the left extruder too; the right one still starts.
    p.fan = false;
    // The flags below still say right only, so the second extruder comes from this choice alone.
    // The fan is off again because its M107 would stand before the M104 lines that the end code is
    // expected to start with.
    p.support = 3;
    const QString both = S3rConverter::startCode(true, false, &p);
    EXPECT_TRUE(both.contains("M104 S210 T1\n") && both.contains("M6 T1\n")) << both.toStdString();
    EXPECT_TRUE(both.endsWith("M108 T0\n"));
    EXPECT_TRUE(S3rConverter::endCode(true, false, &p).startsWith("M104 S0 T1\nM104 S0 T0\n"));
}

// The copy keeps moves, G10 and tool choices, and drops comments, G92, heating and M101. M135 T0
// followed by M108 T0 yields one choice, and the bare T1 after M108 T1 adds none. The last input
// line has no line break, yet its output line has one.
TEST(S3rCode, OnlyMovesAndToolChoicesAreCopied) {
    const QByteArray program = "; generated\nG92 E0\nM104 S200 T0 ; heat\nM135 T0\nM108 T0\n"
                               "G1 Z0.3 F7800\nG1 X1 Y2 E0.5\nG10\nM108 T1\nM101 ; on\n"
                               "G1 X3 Y4 E0.7 ; a move\nT1\nM108 T0\nG1 E-2";
    // With swap, T0 and T1 trade places in every tool choice, while the moves stay the same.
    const struct {
        bool swap;
        const char* expected;
    } cases[] = {{false, "M108 T0\nG1 Z0.3 F7800\nG1 X1 Y2 E0.5\nG10\nM108 T1\n"
                         "G1 X3 Y4 E0.7\nM108 T0\nG1 E-2\n"},
                 {true, "M108 T1\nG1 Z0.3 F7800\nG1 X1 Y2 E0.5\nG10\nM108 T0\n"
                        "G1 X3 Y4 E0.7\nM108 T1\nG1 E-2\n"}};
    for (const auto& c : cases) {
        // QBuffer works on the array it is pointed at and needs a non-const one, so each case
        // reads its own copy, which must outlive the buffer.
        QByteArray in = program;
        QBuffer input(&in);
        input.open(QIODevice::ReadOnly);
        QByteArray out;
        QBuffer output(&out);
        output.open(QIODevice::WriteOnly);
        // The count of 2 matches the two moves that have X, Y and E; the Z move, G10 and the pure
        // retraction G1 E-2 are not in it.
        EXPECT_EQ(S3rConverter::copyMoves(&output, &input, c.swap), 2) << c.swap;
        EXPECT_EQ(out, c.expected) << c.swap;
    }
}

// The program's comments go, and where its extruding moves turn to its supports or back, a
// role line goes before the move; a run is closed before a tool change and at the end.
TEST(S3rCode, SupportCommentsBecomeRoleLines) {
    // Travel and retraction leave the role alone, whatever their comments say: in the first case
    // the move to the first support point opens nothing, and the run lasts over the retraction and
    // the layer change until the perimeter move extrudes. Interface counts as support, so no line
    // parts the two. In the second case the run is closed before M108 T1, and the skirt then needs
    // no role line.
    const struct {
        const char* what;
        QByteArray program;
        const char* expected;
    } cases[] = {
        {"supports, their interface, then the models",
         "G1 X0 Y0 F7800.000 ; move to first support material point\n"
         "G1 E2.00000 F2400.00000 ; unretract extruder 0\nG1 F1800\n"
         "G1 X1 Y0 E2.1 ; support material\nG1 X2 Y0 E2.2 ; support material interface\n"
         "G1 E1.2 F2400.00000 ; retract extruder 0\nG1 Z0.5 F7800.000 ; move to next layer (1)\n"
         "G1 X3 Y0 E2.3 ; support material\n"
         "G1 X4 Y0 F7800.000 ; move to first perimeter point\nG1 X5 Y0 E2.4 ; perimeter\n"
         "G1 X6 Y0 E2.5 ; infill\n",
         "G1 X0 Y0 F7800.000\nG1 E2.00000 F2400.00000\nG1 F1800\n; role: support\n"
         "G1 X1 Y0 E2.1\nG1 X2 Y0 E2.2\nG1 E1.2 F2400.00000\nG1 Z0.5 F7800.000\nG1 X3 Y0 E2.3\n"
         "G1 X4 Y0 F7800.000\n; role: model\nG1 X5 Y0 E2.4\nG1 X6 Y0 E2.5\n"},
        {"a run open at a tool change and at the end",
         "G1 X1 Y0 E1 ; support material\nM108 T1\nG1 X2 Y0 E1 ; skirt\nM108 T0\n"
         "G1 X3 Y0 E2 ; support material interface\n",
         "; role: support\nG1 X1 Y0 E1\n; role: model\nM108 T1\nG1 X2 Y0 E1\nM108 T0\n"
         "; role: support\nG1 X3 Y0 E2\n; role: model\n"},
        {"no comments", "G1 X1 Y0 E1\nG1 X2 Y0 E2\n", "G1 X1 Y0 E1\nG1 X2 Y0 E2\n"},
    };
    for (const auto& c : cases) {
        QByteArray in = c.program;
        QBuffer input(&in);
        input.open(QIODevice::ReadOnly);
        QByteArray out;
        QBuffer output(&out);
        output.open(QIODevice::WriteOnly);
        // The swap argument is left out, and the expected text shows the default: tool numbers
        // pass through unchanged.
        EXPECT_GT(S3rConverter::copyMoves(&output, &input), 0) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// The output is a printer file for any case of ".gx"; a program output without moves, or
// none at all, leaves no output rather than one with only the printer's own code.
TEST(S3rCode, ConversionWritesWholeFilesOrNone) {
    TestDir dir;
    const QString gcode = QString::fromStdString(dir.write("S3rTemp_1.gcode", smallGcode()));
    // The Z move alone is not enough: nothing here extrudes, so the conversion has to refuse it
    // just like the empty file.
    const QString noMoves =
        QString::fromStdString(dir.write("S3rTemp_2.gcode", "; nothing\nG92 E0\nG1 Z0.3\n"));
    const QString empty = QString::fromStdString(dir.write("S3rTemp_3.gcode", ""));
    const QString missing = QString::fromStdString(dir.path("S3rTemp_4.gcode"));
    SliceParam p;
    p.support = 1;
    // Failing cases use names that no succeeding case writes, so the check that the file does not
    // exist cannot be upset by an earlier output.
    const struct {
        const char* name;
        QString input;
        bool done;
        bool gx;
    } cases[] = {{"out.gx", gcode, true, true},      {"out.GX", gcode, true, true},
                 {"out.Gx", gcode, true, true},      {"out.gcode", gcode, true, false},
                 {"none.gx", noMoves, false, false}, {"none.gcode", empty, false, false},
                 {"none.GX", missing, false, false}};
    for (const auto& c : cases) {
        const QString out = QString::fromStdString(dir.path(c.name));
        S3rConverter converter;
        EXPECT_EQ(converter.convert(out, c.input, true, false, &p, "", ""), c.done) << c.name;
        EXPECT_EQ(QFile::exists(out), c.done) << c.name;
        // The intermediate file beside the input must be gone after a failure as well as after a
        // success.
        EXPECT_FALSE(QFile::exists(c.input + ".body")) << c.name;
        if (!c.done) {
            EXPECT_NE(converter.error().find(c.input.toStdString()), std::string::npos)
                << c.name << ": " << converter.error();
            continue;
        }
        const std::string bytes = readBytes(out.toStdString());
        // Built from the same flags and parameters as the conversion, so the output must begin
        // with exactly this text.
        const std::string start = S3rConverter::startCode(true, false, &p).toStdString();
        GxHeader header;
        const bool isGx = bytes.compare(0, 11, "xgcode 1.0\n") == 0;
        EXPECT_EQ(isGx, c.gx) << c.name;
        if (c.gx) {
            // Fatal, unlike the other checks, because the header's offset is used next to cut the
            // text out of the file.
            ASSERT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size(), header));
        }
        // In a printer file the code begins only at the header's offset; a plain output is code
        // from its first byte.
        const std::string text = c.gx ? bytes.substr(header.gcodeOffset) : bytes;
        EXPECT_EQ(text.substr(0, start.size()), start) << c.name;
        EXPECT_NE(text.find("G1 X20 Y20 E3.0\n"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("G92"), std::string::npos) << c.name;
        if (c.gx) {
            EXPECT_EQ(header.flags, 1 | 8) << c.name;
            EXPECT_GT(header.printTime, 0u) << c.name;
        }
    }
}

// One right-angled facet with legs of 1 mm, flat at z0. It is no closed solid, which is enough
// where only the writing of the document is tested.
QSharedPointer<Mesh> triangle(float x0, float y0, float z0) {
    auto mesh = QSharedPointer<Mesh>::create();
    mesh->vertices = {x0, y0, z0, x0 + 1, y0, z0, x0, y0 + 1, z0};
    mesh->indices = {0, 1, 2};
    return mesh;
}

// Vertices of all instances go into one list, right ones first, and the triangles index into that
// list, so each instance's indices are shifted by the vertices before it.
TEST(S3rAmf, DocumentHasGlobalVerticesAndAVolumePerExtruder) {
    TestDir dir;
    const QString path = QString::fromStdString(dir.path("two.amf"));
    // The placement is applied to the written coordinates: (1, 2, 3) moved by (10, 20, 0) gives
    // the vertex 11, 22, 3.
    const std::vector<MeshInstance> right = {
        MeshInstance(triangle(1, 2, 3), Matrix4::translation(Vec3(10, 20, 0)))};
    const std::vector<MeshInstance> left = {MeshInstance(triangle(0.1f, 123.456789f, 0), Matrix4()),
                                            MeshInstance(triangle(-5, 0, 2e-7f), Matrix4())};
    // Nine is the number of vertices written: three instances with three each.
    EXPECT_EQ(saveMesh(path, right, left), 9);
    // Takes coordinates as text because the number format is under test: six significant digits
    // turn 123.456789 into 123.457, and 2e-7f is written as 2e-07.
    const auto v = [](const char* x, const char* y, const char* z) {
        return std::string("<vertex><coordinates><x>") + x + "</x><y>" + y + "</y><z>" + z +
               "</z></coordinates></vertex>\n";
    };
    const auto t = [](int a, int b, int c) {
        return "<triangle><v1>" + std::to_string(a) + "</v1><v2>" + std::to_string(b) +
               "</v2><v3>" + std::to_string(c) + "</v3></triangle>\n";
    };
    // The right mesh uses vertices 0 to 2, so the left ones start at 3 and 6; both left instances
    // share the one volume for extruder 2.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<amf unit=\"millimeter\">\n"
        "<object id=\"0\">\n<mesh>\n<vertices>\n" +
        v("11", "22", "3") + v("12", "22", "3") + v("11", "23", "3") + v("0.1", "123.457", "0") +
        v("1.1", "123.457", "0") + v("0.1", "124.457", "0") + v("-5", "0", "2e-07") +
        v("-4", "0", "2e-07") + v("-5", "1", "2e-07") +
        "</vertices>\n<volume materialid=\"0\">\n"
        "<metadata type=\"slic3r.extruder\">1</metadata>\n" +
        t(0, 1, 2) +
        "</volume>\n<volume materialid=\"1\">\n<metadata type=\"slic3r.extruder\">2</metadata>\n" +
        t(3, 4, 5) + t(6, 7, 8) + "</volume>\n</mesh>\n</object>\n</amf>\n";
    EXPECT_EQ(readBytes(path.toStdString()), expected);

    // A file that cannot be written is reported.
    EXPECT_EQ(saveMesh(QString::fromStdString(dir.path("no/such/folder/x.amf")), right, left), -1);
}

} // namespace
