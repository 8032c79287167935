// The zkslicer back-end through the slicer interface with stand-in programs: results and
// failure codes, progress, the printer file, abort from another thread, and the command line.

#include "EngineTestUtil.h"
#include "WaitLimits.h"
#include "engine/Slicer.h"
#include "engine/ZkEngine.h"
#include "geometry/GxHeader.h"
#include "scene/interface/ManagerFactory.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

const char* kStages = "for s in load slic outl inse infi wall raft preE path trav expo; do echo "
                      "$s; done\n";

// Writes the small path to the output.
std::string writesGcode() {
    return std::string("printf '") + smallGcode() + "' | sed 's/\\\\n/\\n/g' > \"$out\"\n";
}

// Writes the small path on a raft of three layers, lifted 1.2 mm as the program lifts it.
std::string writesRaftedGcode() {
    // Whole layers of lines 0.4 mm apart: the models rest on the raft's top a gap above it.
    std::string raft = "M104 S220 T0\\nG92 E0\\n";
    int e = 0;
    for (int layer = 1; layer <= 3; ++layer) {
        raft += "G1 Z" + std::to_string(0.3 * layer).substr(0, 3) + "\\n";
        for (int k = 0; k <= 45; ++k) {
            const std::string y = std::to_string(4 + 0.4 * k).substr(0, 5);
            raft += "G1 X0 Y" + y + "\\nG1 X30 Y" + y + " E" + std::to_string(++e) + "\\n";
        }
    }
    return "printf '" + raft + "G92 Z-0.3\\n" + smallGcode() +
           "' | sed 's/\\\\n/\\n/g' > \"$out\"\n";
}

class ZkRun : public ::testing::Test {
protected:
    void SetUp() override {
        models_ = factory_.createModelManager();
        ASSERT_NE(models_, nullptr);
        const std::string stl = dir_.write("box.stl", boxStl(0, 0, 0, 10, 10, 10));
        id_ = models_->loadModel(QString::fromStdString(stl), nullptr, nullptr);
        ASSERT_NE(id_, nullptr);
        slicer_.reset(engine::createSlicer());
        ASSERT_TRUE(slicer_);
    }
    void TearDown() override { factory_.destroyModelManager(models_); }

    int slice(const SliceParam& param, const QString& out, std::vector<int>* progress = nullptr) {
        return slicer_->slice(out, {id_}, &param, nullptr, progress ? &record : nullptr, progress);
    }
    static void record(int percent, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(percent);
    }
    QString out(const char* name) const { return QString::fromStdString(dir_.path(name)); }
    // Files the back-end left in the work folder.
    QStringList leftovers() const {
        return QDir(QString::fromStdString(dir_.path("work"))).entryList({"ZkTemp*"}, QDir::Files);
    }

    TestDir dir_;
    graph::ManagerFactory factory_;
    graph::ModelManager* models_ = nullptr;
    graph::MeshId* id_ = nullptr;
    std::unique_ptr<engine::Slicer> slicer_;
};

TEST_F(ZkRun, StagesGiveProgressAndAPrinterFile) {
    const std::string program = fakeProgram(dir_, "zk.sh", std::string(kStages) + writesGcode());
    // Leftovers of a process that has ended go at the start of the next run.
    QDir().mkpath(QString::fromStdString(dir_.path("work")));
    dir_.write("work/ZkTemp0_999999999.stl", "x");
    dir_.write("work/ZkTempConf_999999999.conf", "x");
    std::vector<int> progress;
    ASSERT_EQ(slice(fakeRequest(dir_, program), out("cube.gx"), &progress), 0);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[progress.size() - 3], 89);
    EXPECT_EQ(progress[progress.size() - 2], 99);
    EXPECT_EQ(progress.back(), 100);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    const std::string gx = readBytes(dir_.path("cube.gx"));
    GxHeader header;
    ASSERT_TRUE(
        GxHeader::fromBytes(reinterpret_cast<const std::uint8_t*>(gx.data()), gx.size(), header));
    EXPECT_EQ(header.flags, 1);
    EXPECT_EQ(gx.substr(header.gcodeOffset), smallGcode());
    EXPECT_GT(header.printTime, 0u);
    EXPECT_EQ(header.rightMaterial, 18u);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(ZkRun, CommandLineNamesEveryFileAndChoice) {
    const std::string program = fakeProgram(dir_, "zk.sh", writesRaftedGcode());
    SliceParam param = fakeRequest(dir_, program);
    param.materialRight = 1;
    param.materialLeft = 2;
    param.raft = 3;
    param.wall = 1;
    ASSERT_EQ(slice(param, out("cube.gcode")), 0);
    std::vector<std::string> args;
    std::ifstream in(dir_.path("args.txt"));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    ASSERT_EQ(args.size(), 18u);
    const std::string pid = std::to_string(::getpid());
    const std::string work = dir_.path("work");
    const std::vector<std::string> expected = {"-o",          work + "/ZkTemp_" + pid + ".gcode",
                                               "--config",    work + "/ZkTempConf_" + pid + ".conf",
                                               "--maxsize",   "230x150x140",
                                               "--material0", "pla",
                                               "--material1", "abs",
                                               "--raft",      "--preExtrude",
                                               "--model",     work + "/ZkTemp0_" + pid + ".stl",
                                               "--extruder",  "0",
                                               "--volume",    "model"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(args[i], expected[i]) << i;
    // The program's G-code, copied as it is: the raft, then the small path.
    const std::string copied = readBytes(dir_.path("cube.gcode"));
    const std::string path = smallGcode();
    ASSERT_GT(copied.size(), path.size());
    EXPECT_EQ(copied.substr(copied.size() - path.size()), path);
    EXPECT_EQ(copied.rfind("M104 S220 T0\nG92 E0\nG1 Z0.3\n", 0), 0u);
}

// Every way a run can fail gives its code, writes no output and leaves no temporary file.
TEST_F(ZkRun, FailuresGiveTheirCodes) {
    const struct {
        const char* what;
        std::string body; // empty: no program at all
        int code;
        const char* config; // null: the default empty file
    } cases[] = {
        {"program missing", "", 4, nullptr},
        {"program crashes", std::string("echo load\nkill -SEGV $$\n"), 4, nullptr},
        {"program fails after writing", writesGcode() + "exit 3\n", 4, nullptr},
        {"program writes nothing", std::string(kStages), 2, nullptr},
        {"program writes an empty file", ": > \"$out\"\n", 2, nullptr},
        {"program writes no move", "printf '; nothing\\nG21\\n' > \"$out\"\n", 2, nullptr},
        {"configuration unreadable", writesGcode(), 5, "Raft {\nEnable = maybe\n}\n"},
        {"configuration value unknown", writesGcode(), 5, "FanStat = loud\n"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"fail.gx", "fail.GX", "fail.gcode"}) {
            const std::string program =
                c.body.empty() ? dir_.path("no-such-program") : fakeProgram(dir_, "zk.sh", c.body);
            SliceParam param = fakeRequest(dir_, program);
            if (c.config)
                param.engine.config = QString::fromStdString(dir_.write("bad.conf", c.config));
            // The output of an earlier run stays as it was: the failed run writes nothing.
            dir_.write(name, "earlier");
            EXPECT_EQ(slice(param, out(name)), c.code) << c.what << " " << name;
            EXPECT_EQ(readBytes(out(name).toStdString()), "earlier") << c.what << " " << name;
            EXPECT_TRUE(leftovers().isEmpty()) << c.what << " " << name;
        }
    }
    EXPECT_EQ(slicer_->errorString(2), "Gcode Converter Fail");
    EXPECT_EQ(slicer_->errorString(4), "Process Operation Fail");
    EXPECT_EQ(slicer_->errorString(5), "Parse Config File Fail");
    EXPECT_EQ(slicer_->errorString(-1), "Unknown Fail");
    EXPECT_EQ(slicer_->errorString(1), "");
    EXPECT_EQ(slicer_->errorString(7), "");
}

// The program's G-code of an earlier run in the work folder is not taken for this run's.
TEST_F(ZkRun, StaleProgramOutputIsNotAResult) {
    const std::string program = fakeProgram(dir_, "zk.sh", kStages);
    SliceParam param = fakeRequest(dir_, program);
    QDir().mkpath(param.engine.workDir);
    const std::string pid = std::to_string(::getpid());
    dir_.write("work/ZkTemp_" + pid + ".gcode", smallGcode());
    EXPECT_EQ(slice(param, out("cube.gx")), 2);
    EXPECT_FALSE(QFile::exists(out("cube.gx")));
}

TEST_F(ZkRun, UnknownEnginesFailCleanly) {
    const std::string program = fakeProgram(dir_, "zk.sh", "touch \"$(dirname \"$0\")/ran\"\n");
    for (int type : {3, -1}) {
        SliceParam param = fakeRequest(dir_, program);
        param.engine.engine = type;
        std::vector<int> progress;
        EXPECT_EQ(slice(param, out("cube.gx"), &progress), -1) << type;
        EXPECT_TRUE(progress.empty()) << type;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.path("ran"))));
}

bool processGone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close == std::string::npos || text.substr(close + 2, 1) == "Z";
}

// A slow program that starts a helper of its own: an abort from another thread ends both,
// and the next request runs normally.
TEST_F(ZkRun, AbortFromAnotherThreadKillsTheProgramAndWhatItStarted) {
    const std::string pids = dir_.path("pids");
    const struct {
        const char* what;
        std::string loop;
    } programs[] = {{"printing stages", "while true; do echo slic; sleep 0.2; done\n"},
                    {"silent", "wait\n"},
                    {"output closed", "exec >&-\nwait\n"}};
    for (const auto& program : programs) {
        QFile::remove(QString::fromStdString(pids));
        // The helper outlives the test: the request ends only by the abort.
        const std::string slow =
            fakeProgram(dir_, "slow.sh",
                        "sleep 600 > /dev/null &\necho $$ $! > \"" + pids + "\"\n" + program.loop);
        std::vector<int> progress;
        std::atomic<bool> started{false};
        std::thread aborter([&] {
            while (!QFile::exists(QString::fromStdString(pids)))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Not a wait for a state: the back-end polls the program in its loop meanwhile,
            // so that a poll that spun would show in the count of reports below.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            started = true;
            slicer_->abort();
        });
        const int result = slice(fakeRequest(dir_, slow), out("slow.gx"), &progress);
        aborter.join();
        EXPECT_TRUE(started) << program.what;
        EXPECT_EQ(result, 1) << program.what;
        for (int p : progress)
            EXPECT_LT(p, 99) << program.what;
        // A poll waits for output or the end; it never spins.
        EXPECT_LT(progress.size(), 50u) << program.what;
        std::ifstream in(pids);
        pid_t shell = 0;
        pid_t helper = 0;
        in >> shell >> helper;
        ASSERT_GT(shell, 1) << program.what;
        ASSERT_GT(helper, 1) << program.what;
        // Reaped or about to be reaped by init; never still running.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
        while (!(processGone(shell) && processGone(helper)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(processGone(shell)) << program.what;
        EXPECT_TRUE(processGone(helper)) << program.what;
        EXPECT_FALSE(QFile::exists(out("slow.gx"))) << program.what;
    }

    const std::string quick = fakeProgram(dir_, "zk.sh", writesGcode());
    EXPECT_EQ(slice(fakeRequest(dir_, quick), out("next.gx")), 0);
}

// An abort that reaches the back-end before its program starts stops the request: the
// program never runs.
TEST_F(ZkRun, AbortBeforeTheProgramStartsIsKept) {
    const std::string program =
        fakeProgram(dir_, "zk.sh", "touch \"$(dirname \"$0\")/ran\"\n" + writesGcode());
    engine::ZkEngine backEnd;
    backEnd.abort();
    const SliceParam param = fakeRequest(dir_, program);
    EXPECT_EQ(backEnd.slice(out("cube.gx"), {id_}, &param, nullptr, nullptr), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.path("ran"))));
    EXPECT_FALSE(QFile::exists(out("cube.gx")));

    // Before any request an abort has no effect on the next one.
    EXPECT_EQ(slicer_->abort(), 0);
    EXPECT_EQ(slice(param, out("cube.gx")), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_.path("ran"))));
}

} // namespace
