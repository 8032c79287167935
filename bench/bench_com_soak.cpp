// Keeps a connection to the emulated printer over loopback TCP while it prints, as the
// application does: polling once a second, with a user command queued every 337 ms (out of
// step with the polls, so that it meets every phase of the poll cycle). Reports the poll
// period as the printer sees it, the failed commands, how long a queued command takes to reach
// the printer, and how fast the connection's log grows.
//
//   bench_com_soak [SECONDS]   (default 60)
#include "BenchUtil.h"

#include "EmuTcpServer.h"
#include "PrinterEmulator.h"

#include "appcore/AppPaths.h"
#include "appcore/ComCmd.h"
#include "appcore/ComMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCommandEveryMs = 337;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the printer received, with the time of arrival.
struct Arrivals {
    std::mutex mutex;
    std::vector<Clock::time_point> polls; // status queries
    std::deque<Clock::time_point> queued; // user commands queued, not arrived yet
    std::vector<double> queuedToWireMs;
};

qint64 logBytes(const QString& folder) {
    qint64 total = 0;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("libcom-*.log")}, QDir::Files))
        total += file.size();
    return total;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // Settings and the work folder in a folder of their own.
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toLocal8Bit());
    qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return 1;
    }
    Arrivals arrivals;
    printer.setObserver([&](const std::string& what) {
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(arrivals.mutex);
        if (what.compare(0, 7, "< ~M119") == 0) {
            arrivals.polls.push_back(now);
        } else if (what.compare(0, 7, "< ~M114") == 0 && !arrivals.queued.empty()) {
            arrivals.queuedToWireMs.push_back(msBetween(arrivals.queued.front(), now));
            arrivals.queued.pop_front();
        }
    });

    auto mgr = std::make_unique<ComMgr>();
    mgr->connectWifi(QStringLiteral("127.0.0.1"), server.port());
    for (int i = 0; i < 500 && !mgr->isConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!mgr->isConnected()) {
        std::fprintf(stderr, "cannot connect to the emulated printer\n");
        return 1;
    }

    // A print, uploaded through the command layer; the printer heats and then prints.
    const QString gcode = scratch.filePath(QStringLiteral("soak.g"));
    {
        QFile file(gcode);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 20000; ++i)
            file.write(QByteArray("G1 X10.000 Y10.000 E0.500 F1800\n"));
    }
    auto* print = new ComStartPrint(gcode, nullptr);
    std::atomic<bool> uploaded{false};
    QObject::connect(
        print, &ComStartPrint::execStoped, print, [&] { uploaded = true; }, Qt::DirectConnection);
    mgr->addCmd(print, ComMgr::kUserPriority, false);
    for (int i = 0; i < 3000 && !uploaded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!uploaded) {
        std::fprintf(stderr, "the print upload did not end\n");
        return 1;
    }

    const QString workFolder = AppPaths::path(WorkDir);
    const qint64 logBefore = logBytes(workFolder);
    {
        std::lock_guard<std::mutex> lock(arrivals.mutex);
        arrivals.polls.clear();
    }
    const int failedBefore = mgr->failedCommands();
    const Clock::time_point start = Clock::now();
    Clock::time_point nextCommand = start;
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        // Keeps the printer printing whatever the length of the run.
        printer.update([](emu::PrinterModel& m) {
            if (m.printTotal > 0 && m.printDone * 2 > m.printTotal)
                m.printDone = 0;
        });
        {
            std::lock_guard<std::mutex> lock(arrivals.mutex);
            arrivals.queued.push_back(Clock::now());
        }
        mgr->addCmd(new ComGetPos, ComMgr::kUserPriority, false);
        nextCommand += std::chrono::milliseconds(kCommandEveryMs);
        std::this_thread::sleep_until(nextCommand);
    }
    const double minutes = msBetween(start, Clock::now()) / 60000.0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const qint64 logAfter = logBytes(workFolder);
    const int failed = mgr->failedCommands() - failedBefore;
    const emu::PrinterState state = printer.model().state;
    mgr->disconnect();
    for (int i = 0; i < 500 && mgr->isConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mgr.reset();
    printer.setObserver(nullptr);
    server.stop();

    std::vector<double> periods;
    std::vector<double> delays;
    {
        std::lock_guard<std::mutex> lock(arrivals.mutex);
        for (size_t i = 1; i < arrivals.polls.size(); ++i)
            periods.push_back(msBetween(arrivals.polls[i - 1], arrivals.polls[i]));
        delays = arrivals.queuedToWireMs;
    }
    if (std::getenv("ULM_SOAK_DELAYS")) {
        std::vector<double> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        for (double d : sorted)
            std::fprintf(stderr, "%.2f ", d);
        std::fprintf(stderr, "\n");
    }
    if (periods.empty() || delays.empty()) {
        std::fprintf(stderr, "no polls or no commands reached the printer\n");
        return 1;
    }
    double mean = 0;
    for (double p : periods)
        mean += p;
    mean /= double(periods.size());
    double variance = 0;
    for (double p : periods)
        variance += (p - mean) * (p - mean);
    const double sd = std::sqrt(variance / double(periods.size()));
    std::sort(delays.begin(), delays.end());
    const double p99 = delays[std::min(delays.size() - 1, size_t(double(delays.size()) * 0.99))];

    if (state != emu::PrinterState::Printing)
        std::fprintf(stderr, "the printer was not printing at the end (%s)\n",
                     emu::stateName(state));
    bench::printFigure("poll_period_ms_mean", mean, "ms");
    bench::printFigure("poll_period_ms_sd", sd, "ms");
    bench::printFigure("failed_commands", failed, "commands");
    bench::printFigure("queued_to_wire_ms_p99", p99, "ms");
    bench::printFigure("log_kb_per_min", double(logAfter - logBefore) / 1024.0 / minutes, "KB/min");
    return 0;
}
