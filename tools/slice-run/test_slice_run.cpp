// slice-run refuses what the slicing dialog would ask about, names each model it moves where
// the application would ask first, and runs the dialog's Supports row without editable
// supports: the slicing program makes the supports.

#include "EngineTestUtil.h"
#include "WaitLimits.h"
#include "geometry/GcodeParser.h"
#include "geometry/GxHeader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int code = -99; // -99: not ended within the stuck limit; -98: crashed
    QString out;
    QString err;
};

Outcome sliceRun(const TestDir& dir, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(dir.path("")));
    process.start(ULM_SLICE_RUN,
                  QStringList{"--work", QString::fromStdString(dir.path("work"))} + args);
    Outcome run;
    if (!process.waitForFinished(kStuckMs))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -98;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A column with an arm sticking out 8 mm above the plate, which needs a support under it.
// Its file puts it past the plate's right edge, so it is put in the centre, from x -7.5 to
// 7.5, the arm from x -3.5.
std::string ell() {
    std::string stl = boxStl(215, -4, 0, 219, 4, 10);
    stl.resize(stl.rfind("endsolid"));
    const std::string arm = boxStl(219, -4, 8, 230, 4, 10);
    return stl + arm.substr(arm.find('\n') + 1);
}

// Runs that must be refused before anything is sliced: the exit code, a message that names
// the model or the option and the cause, and no output file.
TEST(SliceRun, RefusesWhatCannotBePrintedAndWritesNothing) {
    TestDir dir;
    dir.write("wide.stl", boxStl(-125, -10, 0, 125, 10, 10));
    dir.write("tall.stl", boxStl(-5, -5, 0, 5, 5, 150));
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    dir.write("far.stl", boxStl(500, -5, 0, 510, 5, 10));
    const struct {
        const char* what;
        QStringList args;
        QStringList message; // each part must appear on standard error
    } cases[] = {
        {"wider than the plate",
         {"cube.stl", "wide.stl"},
         {"wide.stl", "250.0 x 20.0 x 10.0 mm", "larger than the build volume of 230 x 150 x 140"}},
        {"taller than the volume, on the left extruder",
         {"--engine", "1", "--left", "tall.stl"},
         {"tall.stl", "larger than the build volume"}},
        {"larger than a volume given", {"--size", "100x100x8", "cube.stl"}, {"cube.stl", "larger"}},
        {"outside the volume, kept as placed",
         {"--as-placed", "far.stl"},
         {"far.stl", "outside the build volume of 230 x 150 x 140 mm"}},
        {"slicer supports on rududoze",
         {"--slicer-supports", "cube.stl"},
         {"--slicer-supports needs engine 0 or 1"}},
        {"a wall on Skeinforge, which lays none",
         {"--engine", "0", "--wall", "cube.stl"},
         {"--wall needs engine 1 or 2"}},
        {"both kinds of supports",
         {"--engine", "1", "--supports", "--slicer-supports", "cube.stl"},
         {"exclude each other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = sliceRun(dir, QStringList{"-o", "out.gx"} + c.args);
        EXPECT_EQ(run.code, 2) << run.out.toStdString() << run.err.toStdString();
        for (const QString& part : c.message)
            EXPECT_TRUE(run.err.contains(part))
                << part.toStdString() << " in " << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("done")) << run.out.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("out.gx"))));
    }
}

// The lines of standard output that name a moved model.
QStringList movedLines(const QString& out) {
    QStringList moved;
    for (const QString& line : out.split('\n'))
        if (line.startsWith("moved:"))
            moved << line;
    return moved;
}

// A model off the platform or outside the volume is put in the centre onto the platform, the
// application's Yes to its question; nobody was asked, so each move is named with the reason,
// where the model was and where it was put, and a model standing on the plate is not named.
TEST(SliceRun, NamesEachModelItMovesOntoThePlatform) {
    TestDir dir;
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    dir.write("side.stl", boxStl(20, -5, 0, 30, 5, 10));
    dir.write("float.stl", boxStl(-5, -5, 2, 5, 5, 12));
    // As high as the bottom of a sphere with no vertex at its pole.
    dir.write("hover.stl", boxStl(-30, -5, 0.026f, -20, 5, 10.026f));
    dir.write("far.stl", boxStl(500, -5, 0, 510, 5, 10));
    dir.write("far-up.stl", boxStl(500, -5, 2, 510, 5, 12));
    dir.write("on-cube.stl", boxStl(-3, -3, 10, 3, 3, 13));
    const QString centred = "put at x -5.000..5.000 y -5.000..5.000 z 0.000..10.000 mm";
    const QString floatMoved = "moved: float.stl: off the platform (bottom at z 2.000 mm); was at "
                               "x -5.000..5.000 y -5.000..5.000 z 2.000..12.000 mm, " +
                               centred;
    const struct {
        const char* what;
        QStringList args;
        QStringList moved; // every "moved:" line, in order
        bool sliced;       // else refused by the print check after the move
    } cases[] = {
        {"on the plate", {"cube.stl", "side.stl"}, {}, true},
        {"floating 2 mm above the plate", {"float.stl"}, {floatMoved}, true},
        {"0.026 mm above the plate, beside one on it",
         {"side.stl", "hover.stl"},
         {"moved: hover.stl: off the platform (bottom at z 0.026 mm); was at x -30.000..-20.000 "
          "y -5.000..5.000 z 0.026..10.026 mm, " +
          centred},
         true},
        {"far outside the volume, on the left extruder",
         {"side.stl", "--left", "far.stl"},
         {"moved: far.stl: outside the build volume of 230 x 150 x 140 mm; was at x "
          "500.000..510.000 y -5.000..5.000 z 0.000..10.000 mm, " +
          centred},
         true},
        {"outside and above",
         {"far-up.stl"},
         {"moved: far-up.stl: off the platform (bottom at z 2.000 mm) and outside the build "
          "volume of 230 x 150 x 140 mm; was at x 500.000..510.000 y -5.000..5.000 z "
          "2.000..12.000 mm, " +
          centred},
         true},
        // The move makes the overlap of the two extruders that the print check refuses; the
        // cause is named before the refusal.
        {"moved into the other extruder's model",
         {"cube.stl", "--left", "float.stl"},
         {floatMoved},
         false},
        // As placed, nothing is moved: a model rests on the other extruder's, and one alone
        // above the plate is printed lowered onto it, as the programs lower what they slice.
        {"as placed, resting on the other extruder's model",
         {"--as-placed", "cube.stl", "--left", "on-cube.stl"},
         {},
         true},
        {"as placed, alone above the plate", {"--as-placed", "float.stl"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(dir.path("out.gx")));
        const Outcome run = sliceRun(dir, QStringList{"--engine", "2", "-o", "out.gx"} + c.args);
        const std::string output = run.out.toStdString() + run.err.toStdString();
        EXPECT_EQ(movedLines(run.out).join('\n').toStdString(), c.moved.join('\n').toStdString())
            << output;
        if (c.sliced) {
            EXPECT_EQ(run.code, 0) << output;
            EXPECT_TRUE(run.out.contains("done: out.gx")) << output;
        } else {
            EXPECT_NE(run.code, 0) << output;
            EXPECT_LT(run.out.indexOf("moved:"), run.out.indexOf("failed:")) << output;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("out.gx"))));
        }
    }
}

// What one Slic3r slice of the ell printed.
struct Printed {
    GxHeader header;
    int extrudingMoves = 0;
    bool underArm = false; // material laid below the arm, off the column
};

Printed sliceEll(const TestDir& dir, const QStringList& extra) {
    const Outcome run =
        sliceRun(dir, QStringList{"--engine", "1", "-o", "ell.gx", "ell.stl"} + extra);
    EXPECT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("box: -7.5 -4 0 7.5 4 10")) << run.out.toStdString();
    Printed printed;
    const std::string gx = dir.path("ell.gx");
    printed.header = readHeader(readBytes(gx));
    const std::vector<GcodePoint> points = readPath(gx);
    for (size_t i = 1; i < points.size(); ++i) {
        const GcodePoint& p = points[i];
        if (!(p.extrusion > points[i - 1].extrusion &&
              p.extruderCode == points[i - 1].extruderCode))
            continue;
        ++printed.extrudingMoves;
        if (p.x > -1.5f && p.x < 5.5f && p.z > 2 && p.z < 6)
            printed.underArm = true;
    }
    QFile::remove(QString::fromStdString(gx));
    return printed;
}

TEST(SliceRun, SlicerSupportsAreMadeByTheProgram) {
    TestDir dir;
    dir.write("ell.stl", ell());
    const Printed bare = sliceEll(dir, {});
    const Printed supported = sliceEll(dir, {"--slicer-supports"});
    // The header's flags: the right extruder's models, and supports.
    EXPECT_EQ(bare.header.flags, 1);
    EXPECT_EQ(supported.header.flags, 1 | 8);
    EXPECT_FALSE(bare.underArm);
    EXPECT_TRUE(supported.underArm) << "no support printed under the arm";
    EXPECT_GT(supported.extrudingMoves, bare.extrudingMoves);
    // Which extruder prints the program's supports is the engine's business; the material
    // is there either way.
    EXPECT_GT(supported.header.rightMaterial + supported.header.leftMaterial,
              bare.header.rightMaterial + bare.header.leftMaterial);
    // On a plate of the right extruder alone the supports are its own, never the cold left's.
    EXPECT_EQ(supported.header.leftMaterial, 0u);
}

// The processes whose command line holds text.
std::vector<pid_t> processesWith(const std::string& text) {
    std::vector<pid_t> found;
    QDir proc("/proc");
    for (const QString& entry : proc.entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(proc.filePath(entry + "/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) &&
            cmdline.readAll().replace('\0', ' ').contains(text.c_str()))
            found.push_back(pid);
    }
    return found;
}

template <class Done> bool waitFor(Done done) {
    QDeadlineTimer deadline(kStuckMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

// Killing a slice while the slicing program runs (a stand-in for slic3r that never ends,
// started by rududoze or by the Skeinforge script) leaves no program behind: a SIGTERM or
// SIGINT aborts the slice, which removes its files; a SIGKILL takes the programs with it.
TEST(SliceRun, NoProgramOutlivesAKilledSlice) {
    TestDir dir;
    dir.write("cube.stl", boxStl(-5, -5, 0, 5, 5, 10));
    const std::string fake =
        dir.write("never-ending-slic3r", "#!/bin/sh\nwhile :; do sleep 1; done\n");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(fake),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const struct {
        const char* what;
        const char* engine;
        int signal;
    } cases[] = {{"rududoze, SIGTERM", "2", SIGTERM},
                 {"rududoze, SIGINT", "2", SIGINT},
                 {"rududoze, SIGKILL", "2", SIGKILL},
                 {"Skeinforge, SIGTERM", "0", SIGTERM},
                 {"Skeinforge, SIGKILL", "0", SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString work = QString::fromStdString(
            dir.path(std::string("work-") + c.engine + "-" + std::to_string(c.signal)));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ULM_ZK_SLIC3R", QString::fromStdString(fake));
        env.insert("ULM_SKF_SLIC3R", QString::fromStdString(fake));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(dir.path("")));
        process.start(ULM_SLICE_RUN,
                      {"--work", work, "--engine", c.engine, "-o", "out.gx", "cube.stl"});
        ASSERT_TRUE(process.waitForStarted(kStuckMs));
        ASSERT_TRUE(waitFor([&] { return !processesWith(fake).empty(); }));
        ::kill(static_cast<pid_t>(process.processId()), c.signal);
        ASSERT_TRUE(process.waitForFinished(kStuckMs));
        EXPECT_TRUE(waitFor([&] { return processesWith(fake).empty(); }));
        if (c.signal != SIGKILL) {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 128 + c.signal);
            EXPECT_TRUE(process.readAllStandardOutput().contains(QByteArray("aborted by signal ") +
                                                                 QByteArray::number(c.signal)));
            // The meshes exported for the program went with the abort.
            EXPECT_TRUE(QDir(work).entryList({"*.stl"}, QDir::Files | QDir::Hidden).isEmpty())
                << QDir(work).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString();
        }
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.path("out.gx"))));
    }
}

} // namespace
