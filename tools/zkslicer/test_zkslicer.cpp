/*
 * Checks the slicer at two levels: option parsing, settings, STL reading and G-code translation
 * are called directly, and the Rududoze tests run the built program as a child process. For those,
 * boxFacets and binaryStl make a model, sliceArgs builds the command line, runProgram captures
 * both output streams and the wait status, and readGcode with extrusionBoxes turns the written
 * G-code into the extent printed by each extruder. RUDUDOZE_PATH and RUDUDOZE_CONF have to be
 * defined by the build, and the runs that go through to the end need a working slic3r.
 */
#include "GcodeTranslator.h"
#include "StlMesh.h"
#include "TestFiles.h"
#include "ZkOptions.h"
#include "ZkSettings.h"
#include "engine/ZkConfig.h"
#include "geometry/GcodeParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Corners = std::array<float, 9>;

// The twelve facets of an axis-aligned box.
std::vector<Corners> boxFacets(float x0, float y0, float z0, float x1, float y1, float z1) {
    // The bits of a corner's number choose its coordinates: 4 for x, 2 for y, 1 for z. Corner 6 is
    // therefore (x1, y1, z0).
    const auto v = [&](int i) {
        return std::array<float, 3>{i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? z1 : z0};
    };
    // Each row walks around one face, so cutting it from its first to its third corner gives two
    // triangles that cover the face. The walk runs counterclockwise seen from outside, which makes
    // the normals point outwards as STL expects; keep that direction when changing a row.
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    std::vector<Corners> facets;
    for (const auto& q : quads) {
        for (const auto& tri :
             {std::array<int, 3>{q[0], q[1], q[2]}, std::array<int, 3>{q[0], q[2], q[3]}}) {
            Corners c;
            for (int k = 0; k < 3; ++k) {
                const auto p = v(tri[k]);
                std::copy(p.begin(), p.end(), c.begin() + 3 * k);
            }
            facets.push_back(c);
        }
    }
    return facets;
}

// Builds a binary STL image: an 80-byte header, a 4-byte facet count, then 50 bytes a facet.
// Header, normals and attribute bytes stay zero, and the corners start at byte 12 of a record,
// behind the normal. A box of twelve facets takes 84 + 600 = 684 bytes. The count and floats are
// copied in the host's byte order, so this needs a little-endian machine.
std::string binaryStl(const std::vector<Corners>& facets) {
    std::string bytes(84, '\0');
    const std::uint32_t n = static_cast<std::uint32_t>(facets.size());
    std::memcpy(&bytes[80], &n, 4);
    for (const Corners& c : facets) {
        char record[50] = {};
        std::memcpy(record + 12, c.data(), sizeof(float) * 9);
        bytes.append(record, sizeof record);
    }
    return bytes;
}

// What one run of the program left behind: its wait status, both output streams and the time it
// took.
struct RunResult {
    int status = 0; // as from waitpid
    std::string out;
    std::string err;
    double seconds = 0.0;

    // False for a program that died of a signal, whatever the code, since WIFEXITED comes first.
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    // Splits the captured standard output without the line feeds; a last line that lacks its line
    // feed still counts.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            result.push_back(line);
        }
        return result;
    }
};

// Runs the program with the arguments and the extra environment entries; when killAfterLine
// is set, sends SIGKILL once the first standard-output line has arrived.
RunResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                     bool killAfterLine = false) {
    int outPipe[2], errPipe[2];
    EXPECT_EQ(pipe(outPipe), 0);
    EXPECT_EQ(pipe(errPipe), 0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // The child puts the pipes' write ends on descriptors 1 and 2 before the exec, so that the
    // program's output, and that of processes inheriting them, arrives here.
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        // putenv keeps the pointer instead of copying the text. The strings stay alive in the
        // child's copy of memory until execv, and the test process's own environment is untouched.
        for (const std::string& e : env) {
            putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> argv{const_cast<char*>(RUDUDOZE_PATH)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the test process's exit
        // handlers or flushing its buffers a second time, and 127 then shows up as the exit code.
        _exit(127);
    }
    // The parent has to give up its write ends, or the reads below would wait for an end of file
    // that cannot come while it holds them.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult r;
    // Standard error is small; read it after standard output has closed.
    char buf[4096];
    ssize_t n;
    bool killed = false;
    while ((n = read(outPipe[0], buf, sizeof buf)) > 0) {
        r.out.append(buf, static_cast<std::size_t>(n));
        // The search covers all the text so far, as a line may arrive in several reads. Reading
        // goes on after the kill until the pipe closes, so output already written is kept.
        if (killAfterLine && !killed && r.out.find('\n') != std::string::npos) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    while ((n = read(errPipe[0], buf, sizeof buf)) > 0) {
        r.err.append(buf, static_cast<std::size_t>(n));
    }
    close(outPipe[0]);
    close(errPipe[0]);
    // Waiting comes after the reading: a program blocked on a full pipe could not exit, and
    // waiting first would then hang both sides. This call also reaps the child.
    waitpid(pid, &r.status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

// An axis-aligned extent that starts inside out, so the first point added sets both limits on each
// axis. With no point added, lo stays above hi.
struct Box {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    int points = 0;
    void add(const GcodePoint& p) {
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
        ++points;
    }
};

// The extent of the points that extrude (their filament grew since the previous point of
// the same extruder), per extruder code (1 left, 2 right).
std::map<int, Box> extrusionBoxes(const std::vector<GcodePoint>& points) {
    // An entry appears only once an extruder has laid down filament, so the map's size tells how
    // many extruders printed. The array below is indexed by extruder code and its slot 0 is spare.
    std::map<int, Box> boxes;
    double last[3] = {0.0, 0.0, 0.0};
    for (const GcodePoint& p : points) {
        // The comparison is with the highest value reached so far, not just the previous one.
        // Going from 5 back to 4 and up to 5 again counts as no extrusion; a move on to 6 does.
        // The small margin absorbs rounding.
        if (p.extrusion > last[p.extruderCode] + 1e-6) {
            boxes[p.extruderCode].add(p);
        }
        last[p.extruderCode] = std::max(last[p.extruderCode], p.extrusion);
    }
    return boxes;
}

// A failed load is recorded as a test failure but does not stop the caller, which goes on with
// whatever points were stored.
std::vector<GcodePoint> readGcode(const std::string& path) {
    std::vector<GcodePoint> points;
    GcodeParser parser(path);
    EXPECT_EQ(parser.load(points, nullptr, nullptr), 0) << path;
    return points;
}

// The command line of a slice of the given meshes (path, extruder, volume).
std::vector<std::string> sliceArgs(const std::string& out,
                                   const std::vector<std::array<std::string, 3>>& meshes,
                                   const std::vector<std::string>& flags = {}) {
    // Tests replace values by position in this list: index 3 is the configuration path. Keep the
    // order when adding options, or append after these.
    std::vector<std::string> args{"-o",          out,           "--config",    RUDUDOZE_CONF,
                                  "--maxsize",   "230x150x140", "--material0", "pla",
                                  "--material1", "abs"};
    args.insert(args.end(), flags.begin(), flags.end());
    for (const auto& m : meshes) {
        args.insert(args.end(), {"--model", m[0], "--extruder", m[1], "--volume", m[2]});
    }
    return args;
}

// The four-letter stage prefixes in the order a complete run has to show them; stageOrder's result
// is compared with the whole list.
const std::vector<std::string> kStages = {"load", "slic", "outl", "inse", "infi", "wall",
                                          "raft", "preE", "path", "trav", "expo"};

// The stage prefixes of the lines in order, each once; fails on a line without a prefix.
std::vector<std::string> stageOrder(const RunResult& r) {
    std::vector<std::string> order;
    for (const std::string& line : r.lines()) {
        const std::string prefix = line.substr(0, 4);
        EXPECT_NE(std::find(kStages.begin(), kStages.end(), prefix), kStages.end())
            << "not a stage line: " << line;
        // Only neighbours are merged. A stage that comes back after another one is listed twice,
        // so the comparison with kStages also catches steps backwards.
        if (order.empty() || order.back() != prefix) {
            order.push_back(prefix);
        }
    }
    return order;
}

// True for folders as well as files, which the clean-up checks rely on.
bool hasFile(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

// Parses one full command line with three meshes, then a table of bad ones, each of which must
// fail with a message containing the given text.
TEST(ZkOptions, ReadsGoodAndRejectsBadCommandLines) {
    const std::vector<std::string> head{"-o",          "out.gcode",   "--config",    "a.conf",
                                        "--maxsize",   "230x150x140", "--material0", "pla",
                                        "--material1", "abs"};
    // Appends to a copy of the complete global options, so a case built on it fails for its tail
    // alone and not for a missing "-o" or material.
    const auto with = [&head](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    {
        ZkOptions o;
        std::string error;
        // The first mesh takes the right extruder and the other two the left, and just the last is
        // support, so a value attached to the wrong mesh shows in the checks below.
        ASSERT_TRUE(
            o.parse(with({"--raft", "--model", "r.stl", "--extruder", "0", "--volume", "model",
                          "--model", "l.stl", "--extruder", "1", "--volume", "model", "--model",
                          "s.stl", "--extruder", "1", "--volume", "support"}),
                    error))
            << error;
        EXPECT_EQ(o.output, "out.gcode");
        EXPECT_EQ(o.config, "a.conf");
        EXPECT_EQ(o.sizeX, 230);
        EXPECT_EQ(o.sizeY, 150);
        EXPECT_EQ(o.sizeZ, 140);
        EXPECT_TRUE(o.pla[0]);
        EXPECT_FALSE(o.pla[1]);
        EXPECT_TRUE(o.raft);
        EXPECT_FALSE(o.preExtrude);
        // Stops the test here if the count is off, because the next lines index the vector.
        ASSERT_EQ(o.meshes.size(), 3u);
        EXPECT_EQ(o.meshes[1].path, "l.stl");
        EXPECT_EQ(o.meshes[1].extruder, 1);
        EXPECT_FALSE(o.meshes[1].support);
        EXPECT_TRUE(o.meshes[2].support);
        EXPECT_TRUE(o.uses(0));
        EXPECT_TRUE(o.uses(1));
    }
    const std::vector<std::string> model{"--model", "m.stl",    "--extruder",
                                         "0",       "--volume", "model"};
    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* message; // part of the error text
    } bad[] = {
        {"nothing", {}, "missing '-o'"},
        {"no model", head, "missing '--model'"},
        {"unknown option", with({"--fast"}), "unknown argument '--fast'"},
        {"missing value", with({"--model"}), "'--model' needs a value"},
        {"bad size",
         [&] {
             // Index 5 is the value of "--maxsize". Each of these cases changes its own copy, so
             // the shared head and model lists stay good.
             auto a = with(model);
             a[5] = "230x150";
             return a;
         }(),
         "--maxsize"},
        {"zero size",
         [&] {
             // Zero passes the digit test and is refused by the check that a size is positive.
             auto a = with(model);
             a[5] = "0x150x140";
             return a;
         }(),
         "--maxsize"},
        {"size with sign",
         [&] {
             auto a = with(model);
             a[5] = "230x-1x140";
             return a;
         }(),
         "--maxsize"},
        {"bad material",
         [&] {
             // Index 7 is the value of "--material0"; material names are matched with regard to
             // case.
             auto a = with(model);
             a[7] = "PLA";
             return a;
         }(),
         "'pla' or"},
        {"bad extruder", with({"--model", "m.stl", "--extruder", "2", "--volume", "model"}),
         "--extruder 2"},
        {"bad volume", with({"--model", "m.stl", "--extruder", "0", "--volume", "raft"}),
         "--volume raft"},
        {"extruder before model", with({"--extruder", "0", "--model", "m.stl"}),
         "before any '--model'"},
        {"model without volume", with({"--model", "m.stl", "--extruder", "0"}), "lacks its"},
        {"extruder twice",
         with({"--model", "m.stl", "--extruder", "0", "--extruder", "1", "--volume", "model"}),
         "given twice"},
        {"output twice",
         [&] {
             // A second "-o" is refused even though its value differs from the first.
             auto a = with(model);
             a.insert(a.end(), {"-o", "x"});
             return a;
         }(),
         "'-o' given twice"},
        {"raft twice",
         with({"--raft", "--raft", "--model", "m.stl", "--extruder", "0", "--volume", "model"}),
         "'--raft' given twice"},
        {"missing material",
         {"-o", "o", "--config", "c", "--maxsize", "1x1x1", "--material0", "pla", "--model", "m",
          "--extruder", "0", "--volume", "model"},
         "missing '--material1'"},
    };
    // The text is searched for, not compared whole, so the wording around it may change without
    // breaking a case.
    for (const auto& c : bad) {
        ZkOptions o;
        std::string error;
        EXPECT_FALSE(o.parse(c.args, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

// Reads settings from an empty file, a file with mixed case and out-of-range values, the
// configured sample and files with faults, then checks that a written configuration reads back.
TEST(ZkSettings, ReadsClampsAndRejects) {
    TestDir dir;
    {
        ZkConfigValues s;
        std::string error;
        ASSERT_TRUE(readZkSettings(dir.write("empty.conf", ""), s, error)) << error;
        EXPECT_FLOAT_EQ(s.precision, 0.05f);
        EXPECT_FLOAT_EQ(s.raftTopHeight, 0.2f); // the default 0.15 lies below the range
        EXPECT_EQ(s.fanStat, 2);                // "auto"
        EXPECT_EQ(s.insetCount, 2);
        EXPECT_TRUE(s.wallEnable);
    }
    {
        ZkConfigValues s;
        std::string error;
        // Nearly every number here lies outside its range and must come back at the nearest limit:
        // 0.5 becomes 0.2, 0.01 becomes 0.05, 12 insets become 8 and 400 degrees become 360. The
        // infill section appears twice on purpose, and values from both must arrive.
        ASSERT_TRUE(
            readZkSettings(dir.write("mixed.conf", "precision = 0.5\nFANSTAT = \"enable\"\n"
                                                   "layerheight = 0.01\nInset { count = 12 }\n"
                                                   "infill { shape = \"hexagon\" "
                                                   "sparseinfillanglecoefficient { k = 400 } }\n"
                                                   "raft { bottomlayerspeed = 5 enable = true }\n"
                                                   "Infill { InfillOverlapRatio = -0.9 }\n"),
                           s, error))
            << error;
        // The upper limit of precision, reached from 0.5.
        EXPECT_FLOAT_EQ(s.precision, 0.2f);
        EXPECT_EQ(s.fanStat, 0); // "enable"
        EXPECT_FLOAT_EQ(s.layerHeight, 0.05f);
        EXPECT_EQ(s.insetCount, 8);
        EXPECT_EQ(s.infillShape, 1); // "hexagon"
        EXPECT_EQ(s.sparseAngleK, 360);
        EXPECT_EQ(s.raftBottomSpeed, 10);
        EXPECT_TRUE(s.raftEnable);
        // A negative range is clamped at its lower end too: -0.9 rises to -0.7.
        EXPECT_FLOAT_EQ(s.infillOverlapRatio, -0.7f);
    }
    {
        ZkConfigValues s;
        std::string error;
        ASSERT_TRUE(readZkSettings(RUDUDOZE_CONF, s, error)) << error;
        EXPECT_FLOAT_EQ(s.nozzleDiameter, 0.4f);
        EXPECT_FLOAT_EQ(s.layerHeight, 0.2f);
    }
    // Option names ignore case but the words used as values do not, which is why "Enable" is
    // refused here while "enable" was accepted above.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } bad[] = {
        {"fan state in capitals", "FanStat = \"Enable\"\n", "Unknown fan stat: Enable"},
        {"unknown shape", "Infill { Shape = \"grid\" }\n", "Unknown infill shape: grid"},
        {"text for a number", "LayerHeight = \"thin\"\n", "parse config file error"},
        {"unknown option", "Speedy = 3\n", "parse config file error"},
        {"value missing", "Raft { Enable = }\n", "parse config file error"},
    };
    for (const auto& c : bad) {
        ZkConfigValues s;
        std::string error;
        const std::string path = dir.write("bad.conf", c.text);
        EXPECT_FALSE(readZkSettings(path, s, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The message has to name the file as well as the cause.
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    }
    {
        // The back-end rewrites the file through the engine's writer; that form reads back.
        ZkConfig config;
        ZkConfigValues v;
        ASSERT_EQ(config.read(RUDUDOZE_CONF, &v), 0) << config.error();
        // Changes four values of different types away from what was read, so that a writer that
        // dropped one of them would be noticed on reading back.
        v.layerHeight = 0.1f;
        v.fanStat = 1; // "disable"
        v.insetCount = 4;
        v.raftEnable = true;
        const std::string printed = dir.path("printed.conf");
        ASSERT_EQ(config.write(printed, &v), 0) << config.error();
        ZkConfigValues s;
        std::string error;
        ASSERT_TRUE(readZkSettings(printed, s, error)) << error;
        EXPECT_FLOAT_EQ(s.layerHeight, 0.1f);
        EXPECT_EQ(s.fanStat, 1);
        EXPECT_EQ(s.insetCount, 4);
        EXPECT_TRUE(s.raftEnable);
        // Not changed above, so this shows that an untouched value also survives the round trip.
        EXPECT_EQ(s.retractSpeed, 40);
    }
    ZkConfigValues s;
    std::string error;
    // A file that does not exist must give the system's own reason in the message.
    EXPECT_FALSE(readZkSettings(dir.path("missing.conf"), s, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// Loads a box with three bad facets added, then a text file, then two inputs that must fail, all
// through the same StlMesh object.
TEST(StlMesh, DropsDegenerateFacetsAndReadsText) {
    TestDir dir;
    std::vector<Corners> facets = boxFacets(0, 0, 0, 1, 1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    facets.push_back({0, 0, 0, 0, 0, 0, 1, 1, 1});   // repeated corner
    facets.push_back({0, 0, 0, 1, 1, 1, 2, 2, 2});   // on one line
    facets.push_back({0, 0, 0, 1, 0, 0, nan, 1, 0}); // not a number
    StlMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.load(dir.write("d.stl", binaryStl(facets)), error)) << error;
    EXPECT_TRUE(mesh.wasBinary());
    // The twelve facets of the box remain and the three added ones are gone.
    EXPECT_EQ(mesh.triangles().size(), 12u);
    EXPECT_EQ(mesh.dropped(), 3u);
    // Index 3 of the box is the highest x. Had the dropped facet on one line been counted, its
    // corner at 2 would show here.
    EXPECT_FLOAT_EQ(mesh.box()[3], 1.0f);

    // The words "vertex 9 9 9" belong to the solid's name and must not be taken for a corner. The
    // second facet repeats a corner, so one facet is kept and one dropped.
    const std::string text = "solid vertex 9 9 9\nfacet normal 0 0 1\nouter loop\n"
                             "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
                             "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 0 0 0\n"
                             "vertex 0 1 0\nendloop\nendfacet\nendsolid\n";
    // The object still holds the binary file's result, so a count of 1 and not 4 below also shows
    // that load starts afresh.
    ASSERT_TRUE(mesh.load(dir.write("t.stl", text), error)) << error;
    EXPECT_FALSE(mesh.wasBinary());
    EXPECT_EQ(mesh.triangles().size(), 1u);
    EXPECT_EQ(mesh.dropped(), 1u);

    // Text that is neither form of STL has to fail, with the file named.
    EXPECT_FALSE(mesh.load(dir.write("x.stl", "not a mesh"), error));
    EXPECT_NE(error.find("x.stl"), std::string::npos) << error;
    EXPECT_FALSE(mesh.load(dir.path("none.stl"), error));
    EXPECT_NE(error.find("none.stl"), std::string::npos) << error;
}

// Large files are read and written in blocks of records: the facets on both sides of a
// block's end must come through, and scan must see what load sees, keeping the triangles of
// a text file only (which is never handed on as it is).
TEST(StlMesh, ScanAndWriteAgreeWithLoadAcrossBlocks) {
    TestDir dir;
    std::vector<Corners> facets;
    // Lays the facets out in rows of 97, one unit of z apart. The last index, 8999, falls in row
    // 92, so facets reach up to z = 92.5.
    for (int i = 0; i < 9000; ++i) {
        const float x = static_cast<float>(i % 97);
        const float z = static_cast<float>(i / 97);
        facets.push_back({x, 0, z, x + 1, 0, z, x, 1, z + 0.5f});
    }
    // Counted from 0, facets 4095 and 8191 close the first two groups of 4096. The 808 facets
    // after them leave a last group that is only partly full.
    facets[4095] = {1, 1, 1, 1, 1, 1, 2, 2, 2}; // degenerate, at a block's end
    facets[8191] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    // The very last record holds the lowest corner and the highest x, so a reader that lost the
    // tail of the file would report a wrong box.
    facets.back() = {-3, -4, -5, 300, 0, 0, 0, 1, 70};
    const std::string path = dir.write("big.stl", binaryStl(facets));
    const std::string text = "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                             "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n";
    // The expected result for each file; keptByScan says whether scan holds on to the triangles.
    const struct {
        const char* what;
        std::string path;
        bool binary;
        std::size_t kept;
        std::size_t dropped;
        bool keptByScan;
    } cases[] = {
        {"binary across blocks", path, true, 8998, 2, false},
        {"text", dir.write("t.stl", text), false, 1, 0, true},
        {"empty binary", dir.write("e.stl", binaryStl({})), true, 0, 0, false},
    };
    for (const auto& c : cases) {
        StlMesh loaded;
        StlMesh scanned;
        std::string error;
        ASSERT_TRUE(loaded.load(c.path, error)) << c.what << ": " << error;
        ASSERT_TRUE(scanned.scan(c.path, error)) << c.what << ": " << error;
        // Both ways of reading must agree on everything but the triangles themselves.
        for (const StlMesh* mesh : {&loaded, &scanned}) {
            EXPECT_EQ(mesh->wasBinary(), c.binary) << c.what;
            EXPECT_EQ(mesh->facetCount(), c.kept) << c.what;
            EXPECT_EQ(mesh->dropped(), c.dropped) << c.what;
        }
        EXPECT_EQ(loaded.triangles().size(), c.kept) << c.what;
        EXPECT_TRUE(loaded.trianglesKept()) << c.what;
        EXPECT_EQ(scanned.trianglesKept(), c.keptByScan) << c.what;
        // facetCount still gives the full number when scan keeps no triangles, so callers must not
        // take the vector's size for it.
        EXPECT_EQ(scanned.triangles().size(), c.keptByScan ? c.kept : 0u) << c.what;
        EXPECT_EQ(scanned.box(), loaded.box()) << c.what;
    }
    StlMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.load(path, error)) << error;
    EXPECT_EQ(mesh.box()[0], -3.0f);
    EXPECT_EQ(mesh.box()[3], 300.0f);
    // This height comes from an ordinary facet of row 92 and not from the last record, whose top
    // is 70.
    EXPECT_EQ(mesh.box()[5], 92.5f);
    // Written again, the file is the input less the dropped facets, byte for byte.
    std::vector<Corners> kept = facets;
    // The higher index goes first; removing 4095 before it would move the other facet down to
    // 8190.
    kept.erase(kept.begin() + 8191);
    kept.erase(kept.begin() + 4095);
    const std::string copy = dir.path("copy.stl");
    ASSERT_TRUE(mesh.writeBinary(copy, error)) << error;
    // binaryStl leaves the header, normals and attribute bytes at zero, so the byte comparison
    // holds writeBinary to the same.
    EXPECT_EQ(readBytes(copy), binaryStl(kept));
}

// Feeds single lines to the translator and compares the whole output, first with two tools in use
// and then with both tool numbers mapped to the left extruder.
TEST(GcodeTranslator, FoldsResetsAndMapsTools) {
    GcodeDialect d;
    d.printer.heated[0] = d.printer.heated[1] = true;
    GcodeTranslator t(d);
    std::string out;
    for (const char* line :
         {"; comment", "M109 S200 T0 ; wait", "G21 ; units", "T0", "G1 Z0.3 F7800",
          "G1 X1 Y1 E5.00000 ; perimeter", "G92 E0", "G1 X2 Y2 E1.50000", "T1", "G1 X3 Y3 E2.00000",
          "G92 E0", "G1 E-1.00000 F2400", "M104 S190 T1", "T0", "G1 X4 Y4 E7.00000", "M106 S255",
          "G10", "M84"}) {
        t.translateLine(line, out);
    }
    // Resets vanish and are added to later values. After E5 and a reset, tool 0's E1.5 becomes
    // 6.5, and its later E7 becomes 12. Tool 1 has an offset of its own: 2 after its reset, so E-1
    // becomes 1. Comments, the waiting temperature command, G21, G10 and M84 leave nothing behind.
    EXPECT_EQ(out, "M108 T0\nG1 Z0.3 F7800\nG1 X1 Y1 E5.00000\nG1 X2 Y2 E6.50000\n"
                   "M108 T1\nG1 X3 Y3 E2.00000\nG1 E1.00000 F2400\nM104 S190 T1\n"
                   "M108 T0\nG1 X4 Y4 E12.00000\nM106 S255\n");

    // A one-extruder run on the left: slic3r's tool 0 is the printer's T1.
    d.printer.heated[0] = false;
    // Both entries point to 1, so whichever tool number arrives, the output names T1.
    d.toolMap[0] = d.toolMap[1] = 1;
    GcodeTranslator left(d);
    out.clear();
    left.translateLine("T0", out);
    left.translateLine("M104 S200", out);
    // The temperature command came without a tool and must go out naming the current one.
    EXPECT_EQ(out, "M108 T1\nM104 S200 T1\n");
    EXPECT_NE(left.startCode().find("M104 S220 T1\n"), std::string::npos);
    // An extruder that is not heated must not be mentioned in the start code.
    EXPECT_EQ(left.startCode().find("T0"), std::string::npos);
    EXPECT_NE(left.startCode().find("M140 S110\n"), std::string::npos);
}

// translate cuts slic3r's file into lines in blocks: lines that straddle a block's end, CR
// LF endings and a last line without its line feed read as translateLine reads them.
TEST(GcodeTranslator, TranslatesAFileLineByLineAcrossBlocks) {
    TestDir dir;
    std::string input = "G21\r\nT0\n";
    // The fraction grows from 0 to 36 digits and starts again, so line lengths vary and block ends
    // fall at different places within a line. One line in three also carries a comment and a
    // carriage return.
    for (int i = 0; input.size() < 900000; ++i) {
        input += "G1 X" + std::to_string(i % 200) + "." + std::string(i % 37, '5') + " E" +
                 std::to_string(i) + ".12345" + (i % 3 ? "\n" : " ; note\r\n");
        if (i % 1000 == 999) {
            // A reset after each thousand moves makes the offset build up, so a translator that
            // lost its state between blocks would print different E values.
            input += "G92 E0\n";
        }
    }
    // The last line has no line feed and must still be translated.
    input += "M106 S255\nG1 X1 Y1 E0.5";
    GcodeDialect d;
    d.printer.heated[0] = true;
    d.printer.heated[1] = false;
    // Each side gets its own translator, because the E offsets and current tool live in the object
    // and change with each line.
    GcodeTranslator byLine(d);
    std::string expected = byLine.startCode();
    std::istringstream lines(input);
    std::string line;
    // getline strips the line feed but leaves a carriage return in place, so translateLine sees
    // the raw CR here as part of the line.
    while (std::getline(lines, line)) {
        byLine.translateLine(line, expected);
    }
    // translate is expected to write the start code, the translated lines and the end code, in
    // that order.
    expected += byLine.endCode();

    const std::string in = dir.write("in.gcode", input);
    const std::string out = dir.path("out.gcode");
    FILE* inFile = std::fopen(in.c_str(), "rb");
    FILE* outFile = std::fopen(out.c_str(), "wb");
    ASSERT_TRUE(inFile && outFile);
    GcodeTranslator whole(d);
    std::string error;
    EXPECT_TRUE(whole.translate(inFile, outFile, error)) << error;
    // Both files are closed before the comparison; without closing the output, its last bytes
    // could still sit in the stdio buffer.
    std::fclose(inFile);
    std::fclose(outFile);
    EXPECT_EQ(readBytes(out), expected);
}

// After a G92 the E value is shifted and printed again: as strtod reads the value (of the
// first 39 characters) and as "%.5f" prints the sum, whatever the value's form.
TEST(GcodeTranslator, ShiftsEAsStrtodAndPrintfWould) {
    // Works out the wanted line with the C library alone. Whatever strtod does not consume is
    // copied behind the printed sum: with an offset of 0.1, "1.2.3" gives 1.30000 followed by
    // ".3". Where no number is found the value is 0 and the entire text follows.
    const auto expected = [](const std::string& text, double offset) {
        char buf[40];
        const std::size_t n = std::min(sizeof buf - 1, text.size());
        std::memcpy(buf, text.data(), n);
        buf[n] = '\0';
        char* stop = nullptr;
        const double v = std::strtod(buf, &stop);
        // Wide enough for the largest case: 1e300 printed with five decimals takes over 300
        // characters.
        char printed[400];
        std::snprintf(printed, sizeof printed, "%.5f", v + offset);
        return "G1 X1 E" + std::string(printed) + text.substr(stop - buf) + "\n";
    };
    // The first move and the reset set the offset to firstE; their output is then cleared, so just
    // the line under test is returned.
    const auto translated = [](const std::string& text, const char* firstE) {
        GcodeDialect d;
        GcodeTranslator t(d);
        std::string out;
        t.translateLine(std::string("G1 E") + firstE, out);
        t.translateLine("G92 E0", out);
        out.clear();
        t.translateLine("G1 X1 E" + text, out);
        return out;
    };
    // Plain decimals, missing digits on either side of the point, exponents, hexadecimal, words
    // that strtod accepts, trailing text, and two numbers longer than the 39 characters that are
    // read.
    const char* const texts[] = {
        "1.5",
        "-0.00001",
        "0.000005",
        "2.000015",
        "123456.78901",
        "007.25",
        "5.",
        ".5",
        "-.5",
        "1e2",
        "1E-3",
        "+3.25",
        "0x1p3",
        "1.2.3",
        "-",
        "",
        "inf",
        "nan",
        "1e300",
        "-1e300",
        "2X5",
        "0.1234567890123456789012345678901234567890",
        "12345678901234567890123456789012345678901",
    };
    for (const char* text : texts) {
        // The offset 1e-9 is too small to appear in five decimals by itself, but it can tip the
        // rounding of values such as 0.000005.
        for (const char* firstE : {"0.1", "-7.3", "1e-9"}) {
            EXPECT_EQ(translated(text, firstE), expected(text, std::strtod(firstE, nullptr)))
                << "E" << text << " after E" << firstE;
        }
    }
    // Many values as slic3r writes them, with shifts that round either way.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-2000.0, 20000.0);
    for (int i = 0; i < 20000; ++i) {
        char text[40];
        // Values get 0 to 6 decimals and shifts 0 to 8. As 7 and 9 share no factor, all 63
        // combinations come up.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(i % 7), value(random));
        char firstE[40];
        std::snprintf(firstE, sizeof firstE, "%.*f", static_cast<int>(i % 9), value(random));
        const std::string got = translated(text, firstE);
        const std::string want = expected(text, std::strtod(firstE, nullptr));
        if (got != want) {
            ADD_FAILURE() << "E" << text << " after E" << firstE << ": " << got << " not " << want;
            // One mismatch is enough to see the fault; going on could print thousands of them.
            break;
        }
    }
}

// A 10 mm cube off the plate's centre, with two degenerate facets that must not reach
// slic3r, lands where it is.
TEST(Rududoze, SlicesCubeWhereItIs) {
    TestDir dir;
    std::vector<Corners> facets = boxFacets(20, -30, 0, 30, -20, 10);
    // The first added facet repeats a corner and the second has its three corners on one line.
    // With facets dropped, the program has to write a fresh model file for slic3r instead of
    // handing over the original.
    facets.push_back({20, -30, 0, 20, -30, 0, 30, -20, 10});
    facets.push_back({20, -30, 0, 25, -25, 5, 30, -20, 10});
    const std::string out = dir.path("cube.gcode");
    const RunResult r =
        runProgram(sliceArgs(out, {{dir.write("cube.stl", binaryStl(facets)), "0", "model"}}));
    ASSERT_TRUE(r.exitedWith(0)) << r.err;
    EXPECT_EQ(stageOrder(r), kStages);
    EXPECT_NE(r.err.find("dropped 2 degenerate facets"), std::string::npos) << r.err;

    const std::string text = readBytes(out);
    EXPECT_NE(text.find("M104 S220 T0\n"), std::string::npos);
    EXPECT_NE(text.find("M140 S"), std::string::npos);
    EXPECT_NE(text.find("M108 T0\n"), std::string::npos);
    // With one extruder in use the other must not be heated or selected anywhere in the file.
    EXPECT_EQ(text.find("T1"), std::string::npos);
    // slic3r's extrusion resets must all have been folded into the E values.
    EXPECT_EQ(text.find("G92"), std::string::npos);

    const auto boxes = extrusionBoxes(readGcode(out));
    ASSERT_EQ(boxes.size(), 1u);
    // The parser's code 2 stands for the right extruder, which the command line calls 0.
    const Box& b = boxes.at(2);
    // The nozzle's path runs along the middle of the plastic line, inside the model's outline, so
    // the measured extent may differ from the cube's edges by part of a line's width.
    const float width = 0.45f;
    EXPECT_NEAR(b.lo[0], 20.0f, width);
    EXPECT_NEAR(b.hi[0], 30.0f, width);
    EXPECT_NEAR(b.lo[1], -30.0f, width);
    EXPECT_NEAR(b.hi[1], -20.0f, width);
    EXPECT_NEAR(b.lo[2], 0.3f, 0.01f);
    EXPECT_NEAR(b.hi[2], 10.0f, 0.2f);
    EXPECT_FALSE(hasFile(dir.path(".cube.gcode.part")));
}

// Slices two models on separate extruders, then the left one alone, then the left one on a raft.
TEST(Rududoze, PrintsLeftModelAfterToolChange) {
    TestDir dir;
    // The two boxes lie on opposite sides of x = 0, so an extruder that printed the wrong model
    // would show in the sign of its extent.
    const std::string right = dir.write("r.stl", binaryStl(boxFacets(-30, -5, 0, -20, 5, 6)));
    const std::string left = dir.write("l.stl", binaryStl(boxFacets(20, -5, 0, 30, 5, 6)));
    const std::string out = dir.path("two.gcode");
    const RunResult r = runProgram(sliceArgs(out, {{right, "0", "model"}, {left, "1", "model"}}));
    ASSERT_TRUE(r.exitedWith(0)) << r.err;
    const std::string text = readBytes(out);
    EXPECT_NE(text.find("M104 S220 T0\n"), std::string::npos);
    EXPECT_NE(text.find("M104 S220 T1\n"), std::string::npos);
    EXPECT_NE(text.find("M108 T1\n"), std::string::npos);

    const auto boxes = extrusionBoxes(readGcode(out));
    // Guards the at() calls below, which throw if an extruder printed nothing.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes.at(2).lo[0], -30.0f, 0.45f);
    EXPECT_NEAR(boxes.at(2).hi[0], -20.0f, 0.45f);
    EXPECT_NEAR(boxes.at(1).lo[0], 20.0f, 0.45f);
    EXPECT_NEAR(boxes.at(1).hi[0], 30.0f, 0.45f);
    EXPECT_NEAR(boxes.at(1).hi[2], 6.0f, 0.2f);

    // The left model alone: slic3r prints it as its only tool, the printer with T1.
    const std::string leftOut = dir.path("left.gcode");
    const RunResult l = runProgram(sliceArgs(leftOut, {{left, "1", "model"}}));
    ASSERT_TRUE(l.exitedWith(0)) << l.err;
    const std::string leftText = readBytes(leftOut);
    EXPECT_NE(leftText.find("M104 S220 T1\n"), std::string::npos);
    // slic3r calls its single tool T0; that name must not leak into a file for the left extruder.
    EXPECT_EQ(leftText.find("T0"), std::string::npos);
    const auto leftBoxes = extrusionBoxes(readGcode(leftOut));
    ASSERT_EQ(leftBoxes.size(), 1u);
    EXPECT_NEAR(leftBoxes.at(1).lo[0], 20.0f, 0.45f);

    // On a raft too: the raft goes with the model's tool, so nothing retracts T1 for a change
    // to itself, and the first extruding move starts with the filament where it started.
    const std::string raftOut = dir.path("left-raft.gcode");
    const RunResult lr = runProgram(sliceArgs(raftOut, {{left, "1", "model"}}, {"--raft"}));
    ASSERT_TRUE(lr.exitedWith(0)) << lr.err;
    std::istringstream lines(readBytes(raftOut));
    std::string line;
    // Follows the last E value seen, from 0, up to the first move that both travels in x and
    // raises E.
    double e = 0.0;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find(" E");
        if (line.rfind("G1 ", 0) != 0 || at == std::string::npos)
            continue;
        const double next = std::strtod(line.c_str() + at + 2, nullptr);
        // A retraction without a matching prime would leave e below zero at this point. Moves of E
        // alone, such as the prime itself, carry no X and just update e.
        if (line.find(" X") != std::string::npos && next > e) {
            EXPECT_GE(e, -1e-6) << "the first extruding move, " << line << ", starts retracted";
            break;
        }
        e = next;
    }
}

// Slices the same cube plain, with a raft and with the wall, and compares extents and layer counts
// between the runs instead of against fixed numbers.
TEST(Rududoze, RaftAndWallChangeTheOutput) {
    TestDir dir;
    const std::string cube = dir.write("c.stl", binaryStl(boxFacets(-5, -5, 0, 5, 5, 4)));
    // Runs one slice and returns the right extruder's extent with the number of distinct heights
    // at which filament was laid.
    const auto run = [&](const char* name, std::vector<std::string> flags) {
        const std::string out = dir.path(name);
        const RunResult r = runProgram(sliceArgs(out, {{cube, "0", "model"}}, flags));
        EXPECT_TRUE(r.exitedWith(0)) << name << ": " << r.err;
        EXPECT_EQ(stageOrder(r), kStages) << name;
        std::vector<GcodePoint> points = readGcode(out);
        // The heights of the extruding moves: the start and end code move the head too.
        std::set<float> layers;
        // Starts at the second point because each is compared with the one before it. That is
        // enough here, as a single extruder prints.
        for (size_t i = 1; i < points.size(); ++i) {
            if (points[i].extrusion > points[i - 1].extrusion) {
                layers.insert(points[i].z);
            }
        }
        return std::make_pair(extrusionBoxes(points).at(2), layers.size());
    };
    const auto [plain, plainLayers] = run("plain.gcode", {});
    const auto [raft, raftLayers] = run("raft.gcode", {"--raft"});
    const auto [wall, wallLayers] = run("wall.gcode", {"--preExtrude"});
    // The raft adds layers beneath the cube and lifts it.
    EXPECT_GE(raftLayers, plainLayers + 2);
    // The raft lies below the cube, so the cube's top must rise by more than 0.3 mm.
    EXPECT_GT(raft.hi[2], plain.hi[2] + 0.3f);
    // The wall stands about its distance (5 mm) around the cube, up to the cube's top.
    EXPECT_LT(wall.lo[0], plain.lo[0] - 4.0f);
    // Asks for 4 mm of the 5 mm distance, which leaves room for line width.
    EXPECT_GT(wall.hi[1], plain.hi[1] + 4.0f);
    EXPECT_FLOAT_EQ(wall.hi[2], plain.hi[2]);
    // The wall shares the cube's layers and adds no heights of its own.
    EXPECT_EQ(wallLayers, plainLayers);
}

// Runs the program with each test switch and checks its exit, its stage lines and the files it
// leaves behind.
TEST(Rududoze, FaultSwitches) {
    TestDir dir;
    // A name without ".stl", which slic3r would not read as STL.
    const std::string cube = dir.write("c.mesh", binaryStl(boxFacets(-5, -5, 0, 5, 5, 2)));
    const auto args = [&](const std::string& out) {
        return sliceArgs(out, {{cube, "0", "model"}});
    };
    {
        const std::string out = dir.path("crash.gcode");
        const RunResult r = runProgram(args(out), {"ULM_ZK_FAULT=crash"});
        // The crash switch ends in SIGKILL, so there is no exit code to compare.
        EXPECT_TRUE(WIFSIGNALED(r.status));
        EXPECT_GE(r.lines().size(), 2u);
        EXPECT_FALSE(hasFile(out));
    }
    {
        const std::string out = dir.path("none.gcode");
        const RunResult r = runProgram(args(out), {"ULM_ZK_FAULT=nooutput"});
        EXPECT_TRUE(r.exitedWith(0));
        // The program names just the export stage in this mode, yet the lines of all the earlier
        // stages must appear, in order.
        EXPECT_EQ(stageOrder(r), kStages);
        EXPECT_FALSE(hasFile(out));
    }
    {
        // Leftovers of a killed run go with the next run; those of a live process stay.
        const pid_t dead = fork();
        if (dead == 0) {
            _exit(0);
        }
        // Reaping matters: until then the ended child still holds its process number, and the
        // program would take it for a running process and keep its leftovers.
        waitpid(dead, nullptr, 0);
        const std::string deadDir = dir.path(".rududoze-" + std::to_string(dead) + "-abcdef");
        // The test's own process number is alive for the whole run, so this folder must be spared.
        // Both names end in a dash and six characters, the form from which the program cuts out
        // the number.
        const std::string liveDir = dir.path(".rududoze-" + std::to_string(getpid()) + "-abcdef");
        for (const std::string& d : {deadDir, liveDir}) {
            ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
            // write takes a name relative to the test folder, so the folder's path is cut off the
            // front first.
            dir.write(d.substr(dir.path("").size()) + "/slic3r.ini", "x");
        }
        // What slic3r was writing when its run was killed.
        dir.write(deadDir.substr(dir.path("").size()) + "/slic3r.gcode.tmp", "G1");
        const std::string deadPart = dir.write(".silent.gcode.part-" + std::to_string(dead), "");

        const std::string out = dir.path("silent.gcode");
        const RunResult r = runProgram(args(out), {"ULM_ZK_FAULT=silent"});
        EXPECT_TRUE(r.exitedWith(0)) << r.err;
        // Silent suppresses the progress lines but not the work: the G-code checked next must
        // still be there.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(readBytes(out).find("M108 T0"), std::string::npos);
        EXPECT_FALSE(hasFile(deadDir));
        EXPECT_FALSE(hasFile(deadPart));
        EXPECT_TRUE(hasFile(liveDir + "/slic3r.ini"));
    }
    {
        const std::string out = dir.path("slow.gcode");
        const RunResult r = runProgram(args(out), {"ULM_ZK_FAULT=slow", "ULM_ZK_SLOW_S=2"});
        EXPECT_TRUE(r.exitedWith(0)) << r.err;
        EXPECT_GE(r.seconds, 2.0);
        EXPECT_EQ(stageOrder(r), kStages);
        // Each of the two seconds of waiting adds a load line to the one line or more that each
        // stage gives.
        EXPECT_GE(r.lines().size(), kStages.size() + 2);
        EXPECT_TRUE(hasFile(out));
    }
    {
        // Killed while slow: nothing at the output path and nothing left beside it.
        const std::string out = dir.path("killed.gcode");
        // The kill arrives at the first waiting line, before the program has made its work folder
        // or opened an output file.
        const RunResult r = runProgram(args(out), {"ULM_ZK_FAULT=slow", "ULM_ZK_SLOW_S=30"}, true);
        EXPECT_TRUE(WIFSIGNALED(r.status));
        // Far below the 30 seconds asked for, so the run was cut short and did not end by itself.
        EXPECT_LT(r.seconds, 10.0);
        EXPECT_FALSE(hasFile(out));
    }
}

// Gives the program faulty input of several kinds and checks the exit code, the message and that
// an existing output file keeps its content.
TEST(Rududoze, FailsCleanlyOnBadInput) {
    TestDir dir;
    const std::string cube = dir.write("c.stl", binaryStl(boxFacets(-5, -5, 0, 5, 5, 2)));
    // The output path is already taken, so a run that truncated or replaced it before failing
    // would be noticed.
    const std::string out = dir.write("old.gcode", "old\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {"bad command line", {"-o", out, "--model"}, 2, "'--model' needs a value"},
        {"missing model", sliceArgs(out, {{dir.path("gone.stl"), "0", "model"}}), 4, "gone.stl"},
        {"missing config",
         [&] {
             auto a = sliceArgs(out, {{cube, "0", "model"}});
             // Index 3 is the configuration path in the list from sliceArgs.
             a[3] = dir.path("no.conf");
             return a;
         }(),
         3, "no.conf"},
        // libConfuse's message names the option and reaches standard error, not the stage
        // lines on standard output.
        {"config does not parse",
         [&] {
             auto a = sliceArgs(out, {{cube, "0", "model"}});
             a[3] = dir.write("bad.conf", "Speedy = 3\n");
             return a;
         }(),
         3, "Speedy"},
    };
    for (const auto& c : cases) {
        const RunResult r = runProgram(c.args);
        EXPECT_TRUE(r.exitedWith(c.code)) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        stageOrder(r); // every line on standard output is a stage line
        EXPECT_EQ(readBytes(out), "old\n") << c.what;
    }
    // slic3r that fails leaves the old output alone as well.
    const RunResult r =
        runProgram(sliceArgs(out, {{cube, "0", "model"}}), {"ULM_ZK_SLIC3R=/bin/false"});
    EXPECT_TRUE(r.exitedWith(5)) << r.err;
    EXPECT_EQ(readBytes(out), "old\n");
}
