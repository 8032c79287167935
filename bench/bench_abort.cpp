// How fast a slice and an upload end when they must: the time from abort() to the return of
// slice() for each slicing engine while its slic3r runs (Skeinforge with two extruders, so
// three programs), and the time a stalled TCP upload takes to fail with a 200 ms send wait.
// Each figure is the median of kRuns runs; the slowest run is printed beside it.
//
//   bench_abort [APP_DIR]   APP_DIR holds engine/ (default: bin/ beside the build's bench/)
#include "BenchUtil.h"

#include "EmuTcpServer.h"
#include "PrinterEmulator.h"

#include "com/ComWifi.h"
#include "engine/EngineFolder.h"
#include "engine/Slicer.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Odd, so the median is one measured value, values[2] of the five sorted ones.
constexpr int kRuns = 5;
constexpr int kSendWaitMs = 200;

int failed(const char* what) {
    std::fprintf(stderr, "bench_abort: %s\n", what);
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure. The file is closed on return, so another process can open
    // it at once.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An ASCII STL of the box from (x0, y0, 0) to (x1, y1, 5).
QByteArray boxStl(float x0, float y0, float x1, float y1) {
    const float z1 = 5;
    // Corners 0 to 3 go round the base, and corner k + 4 lies above corner k.
    const float p[8][3] = {{x0, y0, 0},  {x1, y0, 0},  {x1, y1, 0},  {x0, y1, 0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    // Two triangles for each side, with the corners counterclockwise as seen from outside. The
    // normals are written as zero, so this order alone tells which way a facet faces.
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QByteArray text = "solid box\n";
    for (const auto& f : faces) {
        text += " facet normal 0 0 0\n  outer loop\n";
        for (int k : f)
            text += QByteArray("   vertex ") + QByteArray::number(p[k][0]) + " " +
                    QByteArray::number(p[k][1]) + " " + QByteArray::number(p[k][2]) + "\n";
        text += "  endloop\n endfacet\n";
    }
    return text + "endsolid box\n";
}

int lineCount(const QString& path) {
    std::ifstream in(path.toStdString());
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

// Sends this process's standard output to /dev/null while it lives: the back-ends' log lines
// would read like figures.
class QuietOutput {
public:
    QuietOutput() : saved_(dup(STDOUT_FILENO)) {
        // Text already buffered belongs to the real output and must leave before the descriptor is
        // switched. Switching the descriptor, not just the stream, also silences child processes
        // that inherit it.
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietOutput() {
        // Flushed while the descriptor still leads to /dev/null; otherwise the buffered log lines
        // would come out among the figures.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

struct Figure {
    double median = 0;
    double slowest = 0;
};

// Needs at least one value. For 12, 9, 30, 10, 11 the sorted list is 9, 10, 11, 12, 30, which
// gives median 11 and slowest 30.
Figure summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

void printFigure(const std::string& name, const Figure& figure) {
    bench::printFigure(name, figure.median, "ms");
    bench::printFigure(name + "_slowest", figure.slowest, "ms");
}

// One engine: its slic3r is a stand-in that notes its start and then waits, so the request
// runs until it is aborted; the abort comes once every program of the request runs slic3r.
int sliceAbortFigure(const char* name, int engineNumber, const char* slic3rVariable,
                     const QString& appDir, const QString& work, bool twoExtruders) {
    const QString started = work + "/slic3r-started";
    const QString standIn = work + "/slic3r-wait.sh";
    if (!writeFile(standIn,
                   QString("#!/bin/sh\necho $$ >> '%1'\nexec sleep 600\n").arg(started).toUtf8()))
        return failed("cannot write the slic3r stand-in");
    QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The boxes lie 10 apart in x, from -15 to -5 and from 5 to 15, so they do not overlap.
    if (!writeFile(work + "/right.stl", boxStl(-15, -5, -5, 5)) ||
        !writeFile(work + "/left.stl", boxStl(5, -5, 15, 5)))
        return failed("cannot write the models");
    // Set before any slice, so that the programs started from here inherit it.
    qputenv(slic3rVariable, standIn.toUtf8());
    auto quiet = std::make_unique<QuietOutput>();
    graph::ManagerFactory factory;
    graph::ModelManager* models = factory.createModelManager();
    graph::MeshId* right = models->loadModel(work + "/right.stl", nullptr, nullptr);
    graph::MeshId* left = models->loadModel(work + "/left.stl", nullptr, nullptr);
    if (!right || !left) {
        factory.destroyModelManager(models);
        return failed("cannot load the models");
    }
    const int leftExtruder = 1;
    models->setExtruder(left, &leftExtruder);
    std::vector<graph::MeshId*> ids{right};
    if (twoExtruders)
        ids.push_back(left);
    // The number of start lines the aborter waits for; with too high a number it would wait until
    // slice returns by itself.
    const int programs = twoExtruders ? 3 : 1;
    SliceParam param;
    param.sizeZ = 140;
    param.materialRight = 1;
    param.materialLeft = 1;
    param.engine = engine::engineFolderParam(engineNumber, appDir + "/engine", work + "/work");
    if (!QFileInfo(param.engine.program).isFile()) {
        factory.destroyModelManager(models);
        return failed(qPrintable("no program " + param.engine.program + " (build the tools)"));
    }

    std::vector<double> values;
    for (int run = 0; run < kRuns; ++run) {
        // Lines left from the run before would satisfy the count at once, and the abort would come
        // before slic3r runs.
        QFile::remove(started);
        std::unique_ptr<engine::Slicer> slicer(engine::createSlicer());
        std::atomic<bool> done{false};
        std::atomic<long long> abortedAt{0};
        std::thread aborter([&] {
            // done lets the thread leave when slice ends early without enough starts; without it
            // the join below would never return.
            while (!done && lineCount(started) < programs)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Taken before the call, so the time spent inside abort() is part of the figure.
            abortedAt = std::chrono::steady_clock::now().time_since_epoch().count();
            slicer->abort();
        });
        const int result = slicer->slice(work + "/out.gx", ids, &param, nullptr, nullptr, nullptr);
        const long long returnedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        done = true;
        // The thread uses slicer and writes abortedAt, so it has to end before either is read or
        // destroyed.
        aborter.join();
        if (result != engine::kSliceAborted) {
            quiet.reset();
            factory.destroyModelManager(models);
            return failed(
                qPrintable(QString("%1 ended with %2, not aborted").arg(name).arg(result)));
        }
        // Both times are raw steady_clock ticks; with nanosecond ticks a difference of 12,500,000
        // becomes 12.5 ms.
        values.push_back(std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::duration(returnedAt - abortedAt))
                             .count());
    }
    // Standard output must be back before printFigure, or the figures would go to /dev/null as
    // well.
    quiet.reset();
    factory.destroyModelManager(models);
    qunsetenv(slic3rVariable);
    printFigure(name, summary(values));
    return 0;
}

// A 16 MiB upload whose printer stops taking data after 64 KiB, with a 200 ms send wait: the
// time send_file takes to fail.
int tcpStallFigure(const QString& work) {
    const std::string path = (work + "/upload.g").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = "G1 X10 Y10 E1\n";
        // Each line has 14 bytes, so the loop stops after 1,198,373 lines, 6 bytes past 16 MiB.
        // That is far more than the 64 KiB taken before the stall, so that socket buffers cannot
        // swallow the rest and hide it.
        for (size_t written = 0; written < (size_t(16) << 20); written += line.size())
            out << line;
        if (!out)
            return failed("cannot write the upload");
    }
    std::vector<double> values;
    for (int run = 0; run < kRuns; ++run) {
        // A new printer, server and connection for each run, so no stall carries over; the
        // connection, declared last, is destroyed first.
        emu::PrinterEmulator printer;
        emu::EmuTcpServer server(printer);
        if (!server.start())
            return failed("cannot listen on the loopback address");
        com::ComWifi connection("127.0.0.1", server.port(), work.toStdString(), true);
        if (connection.connect(3000, true) != com::COM_SUCCESS)
            return failed("cannot connect to the emulated printer");
        connection.set_upload_send_wait(kSendWaitMs);
        emu::UploadTrigger stall;
        stall.atBytes = 65536;
        stall.event = emu::UploadEvent::Stall;
        printer.setUploadTrigger(stall);
        // Starts after the connection is made, so the figure holds the data sent before the stall
        // plus the send wait, not the connecting.
        const bench::Stopwatch watch;
        const com::ComError sent =
            connection.send_file(path, "0:/user/stall.g", nullptr, nullptr, 99, 3000);
        values.push_back(watch.seconds() * 1000);
        printer.clearFaults();
        // With any other outcome, success included, the measured time would not be that of a
        // timeout.
        if (sent != com::COM_TIMEOUT)
            return failed("the stalled upload did not time out");
    }
    bench::printFigure("tcp_stall_send_wait_ms", kSendWaitMs, "ms");
    printFigure("tcp_stall_timeout_ms", summary(values));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // applicationDirPath needs the application object made above.
    const QString appDir =
        argc > 1 ? QString(argv[1]) : QCoreApplication::applicationDirPath() + "/../bin";
    // Removes the folder with all scripts, models and uploads when main returns.
    QTemporaryDir dir;
    if (!dir.isValid())
        return failed("no temporary folder");
    const QString work = dir.path();
    // two selects both the models and the expected starts: three for the last row, one for the
    // others.
    const struct {
        const char* name;
        int engine;
        const char* slic3rVariable;
        bool two;
    } engines[] = {
        {"slice_abort_ms_zkslicer", 2, "ULM_ZK_SLIC3R", false},
        {"slice_abort_ms_slic3r", 1, "ULM_SLIC3R", false},
        {"slice_abort_ms_skeinforge_two_extruders", 0, "ULM_SKF_SLIC3R", true},
    };
    // The first failure ends the program with 1; figures printed before it stay valid.
    for (const auto& e : engines) {
        if (sliceAbortFigure(e.name, e.engine, e.slic3rVariable, appDir, work, e.two) != 0)
            return 1;
    }
    return tcpStallFigure(work);
}
