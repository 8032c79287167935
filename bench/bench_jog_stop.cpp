// How long the printer waits for the stop of a continuous jog: the real control panel, the
// application's printer manager at its normal poll period and the emulated printer over
// loopback TCP. A jog button is pressed in continuous mode, held, and released; the time runs
// from the release to the arrival of the stop line at the printer. The holds are out of step
// with the once-a-second polls, so that the releases meet every phase of the poll cycle.
// Runs under the caller's X display.
//
//   bench_jog_stop [RUNS]   (default 20)
#include "BenchUtil.h"

#include "EmuTcpServer.h"
#include "PrinterEmulator.h"

#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "ui/kit/UiImages.h"
#include "ui/printer/CtrlPanelDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHoldStepMs = 337;
constexpr int kWaitMs = 10000;

// Processes events until done() holds; false after the time limit.
template <typename Done> bool processUntil(Done done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void sendMouse(QAbstractButton* button, QEvent::Type type) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, button->mapToGlobal(at.toPoint()), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
}

// The times at which the printer received its stop lines.
struct Stops {
    std::mutex mutex;
    std::vector<Clock::time_point> at;

    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return at.size();
    }
};

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    initUiImages();

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return 1;
    }
    Stops stops;
    printer.setObserver([&](const std::string& what) {
        if (what.compare(0, 7, "< ~M112") != 0)
            return;
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(stops.mutex);
        stops.at.push_back(now);
    });

    ComMgr* mgr = ComMgr::instance();
    ComDatMgr* cache = ComDatMgr::instance();
    mgr->connectWifi(QStringLiteral("127.0.0.1"), server.port());
    if (!processUntil(
            [&] {
                return mgr->isConnected() && cache->info.toolCount != 0 &&
                       cache->status.state == ComStatus::Ready;
            },
            kWaitMs)) {
        std::fprintf(stderr, "cannot connect to the emulated printer\n");
        return 1;
    }

    int result = 0;
    {
        CtrlPanelDlg panel;
        panel.show();
        QAbstractButton* buttons[2] = {
            panel.findChild<QAbstractButton*>(QStringLiteral("jogXInc")),
            panel.findChild<QAbstractButton*>(QStringLiteral("jogXDec"))};
        if (!panel.isVisible() || !buttons[0] || !buttons[1]) {
            std::fprintf(stderr, "the control panel did not open\n");
            return 1;
        }
        std::vector<double> latencies;
        for (int i = 0; i < runs && result == 0; ++i) {
            QAbstractButton* button = buttons[i % 2];
            sendMouse(button, QEvent::MouseButtonPress);
            const int holdMs = 50 + (i * kHoldStepMs) % 1000;
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(holdMs);
            processUntil([&] { return Clock::now() >= until; }, holdMs + 1000);
            const size_t before = stops.count();
            const Clock::time_point released = Clock::now();
            sendMouse(button, QEvent::MouseButtonRelease);
            if (!processUntil([&] { return stops.count() > before; }, kWaitMs)) {
                std::fprintf(stderr, "no stop reached the printer after release %d\n", i + 1);
                result = 1;
                break;
            }
            std::lock_guard<std::mutex> lock(stops.mutex);
            latencies.push_back(
                std::chrono::duration<double, std::milli>(stops.at[before] - released).count());
        }
        panel.close();
        if (result == 0) {
            if (stops.count() != size_t(runs)) {
                std::fprintf(stderr, "%zu stops for %d releases\n", stops.count(), runs);
                result = 1;
            }
            std::sort(latencies.begin(), latencies.end());
            const size_t n = latencies.size();
            const double median =
                n % 2 ? latencies[n / 2] : (latencies[n / 2 - 1] + latencies[n / 2]) / 2.0;
            bench::printFigure("jog_stop_latency_median", median, "ms");
            bench::printFigure("jog_stop_latency_max", latencies.back(), "ms");
        }
    }
    mgr->disconnect();
    processUntil([&] { return !mgr->isConnected(); }, kWaitMs);
    printer.setObserver(nullptr);
    server.stop();
    return result;
}
