// The Slic3r back-end through the slicer interface with stand-in programs: the command line
// and the model file for one and two extruders, progress, the failure codes, and abort.

#include "EngineTestUtil.h"
#include "WaitLimits.h"
#include "engine/S3rEngine.h"
#include "engine/Slicer.h"
#include "geometry/GxHeader.h"
#include "scene/interface/ManagerFactory.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A body made of this alone exits 0 without writing G-code, which is how the failure cases get a
// program that succeeds but leaves nothing.
const char* kStages =
    "for s in 'Processing triangulated mesh' 'Generating perimeters' 'Infilling layers'; do "
    "echo \"=> $s\"; done\n";

// The model file is the last argument; the program's G-code goes beside it.
std::string s3rProgram(const TestDir& dir, const std::string& body) {
    // The loop leaves the last argument in model, and stripping its suffix turns S3rTemp_7.stl
    // into S3rTemp_7.gcode. The arguments and a copy of the model land beside the script, outside
    // the work directory, so tests can still read them after the back-end has deleted its
    // temporary files.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do model=\"$a\"; done\n"
                               "out=\"${model%.*}.gcode\"\n"
                               "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                               "cp \"$model\" \"$(dirname \"$0\")/model.copy\"\n" +
                               body + "\n";
    const std::string path = dir.write("s3r.sh", script);
    // The script is started as a program, so its owner needs the execute bit.
    QFile::setPermissions(QString::fromStdString(path),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The program's tool change is only a travel: in a one-extruder run the other tool is cold.
std::string writesGcode() {
    // The text becomes a single-quoted printf format, so smallGcode() must hold no single quote
    // and no percent directive. The sed turns any backslash-n pair still left into a real line
    // break.
    return std::string("printf '") + smallGcode() +
           "M108 T1\\nG1 X30 Y30\\n' | sed 's/\\\\n/\\n/g' > \"$out\"\n";
}

// Each box of the fixture printed by its own extruder, layer by layer: the right one's at X 0
// to 10, the left one's at X 20 to 30.
std::string writesTwoToolGcode(const TestDir& dir) {
    // Both tools are heated here, unlike in writesGcode(), because both extrude.
    std::string text = "M104 S220 T0\nM104 S220 T1\nG21\nG90\n";
    // Layers run from Z 0.3 to 0.3 + 0.2 * 48 = 9.9, just inside the 10 mm boxes. Both tools get
    // the same E in a layer, 0.25 up to 12.25, since each extruder counts its own absolute E.
    for (int layer = 0; layer < 49; ++layer) {
        // The longest block is about 80 characters, so snprintf never cuts one short.
        char lines[160];
        std::snprintf(lines, sizeof lines,
                      "M108 T0\nG1 X2 Y5 Z%.1f F1800\nG1 X8 Y5 E%.2f\nM108 T1\nG1 X22 Y5\n"
                      "G1 X28 Y5 E%.2f\n",
                      0.3 + 0.2 * layer, 0.25 * (layer + 1), 0.25 * (layer + 1));
        text += lines;
    }
    // The G-code goes through a file and the body only copies it, which avoids shell quoting.
    return "cp '" + dir.write("two-tools.gcode", text) + "' \"$out\"\n";
}

class S3rRun : public ::testing::Test {
protected:
    void SetUp() override {
        models_ = factory_.createModelManager();
        ASSERT_NE(models_, nullptr);
        for (int i = 0; i < 2; ++i) {
            // Box 0 spans X 0 to 10 and box 1 X 20 to 30; the moves of writesTwoToolGcode() must
            // stay within these ranges.
            const std::string stl = dir_.write("box" + std::to_string(i) + ".stl",
                                               boxStl(i * 20, 0, 0, i * 20 + 10, 10, 10));
            ids_.push_back(models_->loadModel(QString::fromStdString(stl), nullptr, nullptr));
            ASSERT_NE(ids_.back(), nullptr);
        }
        slicer_.reset(engine::createSlicer());
    }
    void TearDown() override { factory_.destroyModelManager(models_); }

    SliceParam request(const std::string& program) {
        SliceParam param;
        param.sizeZ = 140;
        // Engine 1 selects the Slic3r back-end.
        param.engine.engine = 1;
        param.engine.program = QString::fromStdString(program);
        param.engine.config = QString::fromStdString(
            dir_.write("slic3r.ini", "[default]\nperimeters = 2\ngcode_flavor = makerware\n"));
        // Temporary files get a directory of their own, so leftovers() sees neither the outputs
        // nor the script's records.
        param.engine.workDir = QString::fromStdString(dir_.path("work"));
        return param;
    }
    // Extruder 2 is the right one, printed as T0, and extruder 1 the left one, printed as T1.
    void setExtruders(int a, int b) {
        models_->setExtruder(ids_[0], &a);
        models_->setExtruder(ids_[1], &b);
    }
    // By default only box 0 is sliced, though both are loaded. The progress callback is passed
    // only when there is a vector to collect into.
    int slice(const SliceParam& param, const QString& out, std::vector<int>* progress = nullptr,
              int modelCount = 1) {
        const std::vector<graph::MeshId*> ids(ids_.begin(), ids_.begin() + modelCount);
        return slicer_->slice(out, ids, &param, nullptr, progress ? &record : nullptr, progress);
    }
    // The slicer takes a plain function, so this is static and gets its vector through the user
    // pointer.
    static void record(int percent, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(percent);
    }
    QString out(const std::string& name) const { return QString::fromStdString(dir_.path(name)); }
    QStringList leftovers() const {
        return QDir(QString::fromStdString(dir_.path("work")))
            .entryList({"S3r*", "*.body"}, QDir::Files);
    }
    // The script writes one argument per line; if it never ran, the result is empty.
    std::vector<std::string> args() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_.path("args.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    TestDir dir_;
    graph::ManagerFactory factory_;
    graph::ModelManager* models_ = nullptr;
    std::vector<graph::MeshId*> ids_;
    std::unique_ptr<engine::Slicer> slicer_;
};

TEST_F(S3rRun, OneExtruderRunsOnAnStlAndGivesAPrinterFile) {
    const std::string program = s3rProgram(dir_, std::string(kStages) + writesGcode());
    SliceParam param = request(program);
    // The configuration says two perimeters, yet the expected command line below has no option for
    // shells: the arguments are just the configuration and the model.
    param.shells = 4;
    std::vector<int> progress;
    ASSERT_EQ(slice(param, out("cube.GX"), &progress), 0);
    // The back-end runs inside the test process, so its file names carry this process id.
    const std::string pid = std::to_string(::getpid());
    const std::string work = dir_.path("work");
    const std::vector<std::string> expected = {"-load", work + "/S3rConfig_" + pid + ".ini",
                                               work + "/S3rTemp_" + pid + ".stl"};
    EXPECT_EQ(args(), expected);
    const std::string model = readBytes(dir_.path("model.copy"));
    ASSERT_GE(model.size(), 84u);
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle: 84 + 50 * 12 =
    // 684.
    EXPECT_EQ(model.size(), 84u + 50u * 12u) << "one binary box";
    // Four reports are the least that fit 5, a stage of the program, 95 and 100; the check also
    // guards the index below.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front(), 5);
    EXPECT_EQ(progress[progress.size() - 2], 95);
    EXPECT_EQ(progress.back(), 100);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    const std::string gx = readBytes(dir_.path("cube.GX"));
    GxHeader header;
    ASSERT_TRUE(
        GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(gx.data()), gx.size(), header));
    // Bit 1 stands for the right extruder and bit 2 for the left, so both together give 3.
    EXPECT_EQ(header.flags, 1);
    const std::string text = gx.substr(header.gcodeOffset);
    EXPECT_EQ(text.find("M140 S110\nM104 S220 T0\nG90\n"), 0u);
    EXPECT_NE(text.find("M108 T0\nG1 X10 Y10 Z0.3 F1800\n"), std::string::npos);
    EXPECT_EQ(text.find("G92"), std::string::npos);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// Which extruders print decides the model file and the tool numbers of the output.
TEST_F(S3rRun, ExtrudersChooseTheModelFileAndTheTools) {
    const struct {
        const char* what;
        int first;
        int second;
        int models;
        const char* suffix;
        int flags;
        const char* firstTool; // the tool the program's first "M108 T0" becomes
    } cases[] = {
        {"right only", 2, 2, 2, ".stl", 1, "M108 T0\nG1 X10"},
        {"left only", 1, 1, 2, ".stl", 2, "M108 T1\nG1 X10"},
        {"both", 2, 1, 2, ".amf", 3, "M108 T0\nG1 X2"},
    };
    for (const auto& c : cases) {
        setExtruders(c.first, c.second);
        // With both extruders, each prints its own box: the check refuses a box that the
        // other extruder prints.
        const std::string program =
            s3rProgram(dir_, c.first != c.second ? writesTwoToolGcode(dir_) : writesGcode());
        ASSERT_EQ(slice(request(program), out("two.gx"), nullptr, c.models), 0) << c.what;
        // The model path is the third argument, after -load and the configuration, so the count is
        // checked before indexing.
        ASSERT_EQ(args().size(), 3u) << c.what;
        EXPECT_TRUE(QString::fromStdString(args()[2]).endsWith(c.suffix)) << c.what;
        const std::string gx = readBytes(dir_.path("two.gx"));
        GxHeader header;
        ASSERT_TRUE(GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(gx.data()), gx.size(),
                                        header));
        EXPECT_EQ(header.flags, c.flags) << c.what;
        EXPECT_NE(gx.find(c.firstTool), std::string::npos) << c.what;
        if (std::string(c.suffix) == ".amf") {
            const std::string amf = readBytes(dir_.path("model.copy"));
            EXPECT_NE(amf.find("<volume materialid=\"1\">"), std::string::npos);
            // With each box's corners stored once as 0 to 7, the second box starts at 8.
            EXPECT_NE(amf.find("<v1>8</v1>"), std::string::npos) << "global vertex numbers";
        }
    }
}

// Every way a run can fail gives its code and leaves no output and no temporary file.
TEST_F(S3rRun, FailuresGiveTheirCodes) {
    const std::string pid = std::to_string(::getpid());
    const struct {
        const char* what;
        // The crash and exit 3 bodies write complete G-code first, so the exit status alone must
        // fail the run.
        std::string body; // empty: no program at all
        int code;
        bool noConfig;
        bool staleGcode; // the program's output of an earlier, aborted run lies in place
    } cases[] = {
        {"program missing", "", 4, false, false},
        {"configuration missing", writesGcode(), 5, true, false},
        {"program crashes", writesGcode() + "kill -SEGV $$\n", 4, false, false},
        {"program fails after writing", writesGcode() + "exit 3\n", 4, false, false},
        {"program writes nothing", std::string(kStages), 2, false, false},
        {"program writes an empty file", ": > \"$out\"\n", 2, false, false},
        {"program writes no move", "printf '; nothing\\nG92 E0\\nM104 S0\\n' > \"$out\"\n", 2,
         false, false},
        {"stale output of an earlier run", std::string(kStages), 2, false, true},
    };
    for (const auto& c : cases) {
        // The codes must not depend on the output format or on the case of its suffix.
        for (const char* name : {"fail.gx", "fail.GX", "fail.gcode"}) {
            const std::string program =
                c.body.empty() ? dir_.path("no-such-program") : s3rProgram(dir_, c.body);
            SliceParam param = request(program);
            if (c.noConfig)
                param.engine.config = QString::fromStdString(dir_.path("no-such.ini"));
            QDir().mkpath(param.engine.workDir);
            // This is the very path the script calls out. The program writes nothing here, so
            // slicing could succeed only by picking up this old file, and code 2 shows that it
            // does not.
            if (c.staleGcode)
                dir_.write("work/S3rTemp_" + pid + ".gcode", smallGcode());
            // The output of an earlier run stays as it was: the failed run writes nothing.
            dir_.write(name, "earlier");
            EXPECT_EQ(slice(param, out(name)), c.code) << c.what << " " << name;
            EXPECT_EQ(readBytes(out(name).toStdString()), "earlier") << c.what << " " << name;
            EXPECT_TRUE(leftovers().isEmpty())
                << c.what << " " << name << ": " << leftovers().join(' ').toStdString();
        }
    }
}

// A slow program is killed by an abort from another thread, within about a poll.
TEST_F(S3rRun, AbortKillsTheProgram) {
    // The file gives the shell's process id and also signals that the program has started.
    const std::string pids = dir_.path("pids");
    const std::string slow = s3rProgram(dir_, "echo $$ > \"" + pids +
                                                  "\"\nwhile true; do echo '=> Infilling layers'; "
                                                  "sleep 0.2; done\n");
    std::thread aborter([&] {
        while (!QFile::exists(QString::fromStdString(pids)))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        slicer_->abort();
    });
    std::vector<int> progress;
    const auto started = std::chrono::steady_clock::now();
    const int result = slice(request(slow), out("slow.gx"), &progress);
    // Joined before any ASSERT can leave the test, because destroying a joinable std::thread
    // terminates the process.
    aborter.join();
    EXPECT_EQ(result, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(kStuckMs));
    // 95 belongs to a run whose program has finished, so an aborted one must stay below it.
    for (int p : progress)
        EXPECT_LT(p, 95);
    std::ifstream in(pids);
    pid_t shell = 0;
    in >> shell;
    // A failed read leaves 0, which has no /proc entry and would pass as a dead process below.
    ASSERT_GT(shell, 1);
    // Waits for the state, however slowly a busy machine reaps the program.
    bool gone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(shell) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The state letter follows the last parenthesis, as in "123 (s3r.sh) S". An empty text
        // means the process is gone, and Z means it is dead but not yet reaped.
        gone = text.empty() || text.substr(text.rfind(')') + 2, 1) == "Z";
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(QFile::exists(out("slow.gx")));

    // The back-end of an abort before its start never runs the program.
    engine::S3rEngine backEnd;
    backEnd.abort();
    // The first run left this file, so it must go before its absence can prove that nothing ran.
    QFile::remove(QString::fromStdString(pids));
    const SliceParam param = request(slow);
    EXPECT_EQ(backEnd.slice(out("slow.gx"), {ids_[0]}, &param, nullptr, nullptr), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pids)));
}

} // namespace
