#pragma once

// The application's own printer manager (the singleton the windows use) connected to an
// emulated printer over loopback TCP, with the printer's wire log, timestamped, as the judge of
// what the windows sent.

#include "../appcore/ComMgrTestUtil.h"
#include "GlTestContext.h"

#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "ui/kit/Ip4Edit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

// One line the printer received, and when.
struct WireLine {
    std::string line;
    std::chrono::steady_clock::time_point at;
};

// An emulated printer on a free loopback port and on the fake USB bus the singleton ComMgr
// scans. Connects over TCP unless told not to; the destructor disconnects.
class EmulatedPrinter {
public:
    explicit EmulatedPrinter(bool connectNow = true) {
        EXPECT_TRUE(server.start());
        usb.addDevice(fakePrinter(&printer));
        ComMgr* mgr = ComMgr::instance();
        ComDatMgr::instance();
        mgr->setTimeDivisor(kTimeDivisor);
        mgr->setUsbApi(&usb);
        printer.setObserver([this](const std::string& what) {
            if (what.compare(0, 2, "< ") != 0)
                return;
            std::lock_guard<std::mutex> lock(wireMutex_);
            wire_.push_back({what.substr(2), std::chrono::steady_clock::now()});
        });
        if (connectNow) {
            QSignalSpy done(mgr, &ComMgr::connectDone);
            mgr->connectWifi(QStringLiteral("127.0.0.1"), server.port());
            EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }));
            EXPECT_TRUE(mgr->isConnected());
            // The handshake's records have reached the cache, and the status the cache may
            // still hold from an earlier printer has given way to this one's (ready).
            EXPECT_TRUE(waitUntil([] { return ComDatMgr::instance()->info.toolCount != 0; }));
            EXPECT_TRUE(
                waitUntil([] { return ComDatMgr::instance()->status.state == ComStatus::Ready; }));
        }
    }
    ~EmulatedPrinter() {
        ComMgr* mgr = ComMgr::instance();
        QSignalSpy done(mgr, &ComMgr::disconnectDone);
        mgr->disconnect();
        EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }));
        // Lets the queued connectChanged(false) reach the windows before the next test.
        waitUntil([] { return false; }, 50);
        printer.setObserver(nullptr);
        mgr->setUsbApi(nullptr);
        server.stop();
    }

    // Puts the printer into state and waits until the application's cache reports it.
    bool setState(emu::PrinterState state, int reported) {
        printer.update([&](emu::PrinterModel& m) {
            m.state = state;
            // A print with nothing left ends at the next progress query, which may come
            // before the status query that would have reported it: give it a length. And a
            // print that runs on ends after a few progress queries, which a busy machine may
            // answer before the test looks: hold it half way, until the test moves it on.
            if (state == emu::PrinterState::Printing) {
                if (m.printDone >= m.printTotal) {
                    m.printTotal = 1000;
                    m.printDone = 0;
                }
                m.holdPrintAt = 50;
            }
        });
        return waitUntil([&] { return ComDatMgr::instance()->status.state == reported; });
    }

    // The lines received so far, without the printer's own polling (status, temperature,
    // progress and position queries are kept when keepPolls).
    std::vector<WireLine> wire(bool keepPolls = false) const {
        std::lock_guard<std::mutex> lock(wireMutex_);
        std::vector<WireLine> out;
        for (const WireLine& w : wire_)
            if (keepPolls || !isPoll(w.line))
                out.push_back(w);
        return out;
    }
    // The same as text lines without their "\r\n".
    std::vector<std::string> sent(bool keepPolls = false) const {
        std::vector<std::string> out;
        for (const WireLine& w : wire(keepPolls)) {
            std::string line = w.line;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    void clearWire() {
        std::lock_guard<std::mutex> lock(wireMutex_);
        wire_.clear();
    }
    // Waits until count lines other than polls have arrived since the last clearWire.
    bool waitSent(size_t count, int ms = kStuckMs) const {
        return waitUntil([&] { return sent().size() >= count; }, ms);
    }

    // The periodic queries of the command thread: status, temperatures, progress.
    static bool isPoll(const std::string& line) {
        for (const char* code : {"~M119", "~M105", "~M27"})
            if (line.compare(0, std::char_traits<char>::length(code), code) == 0)
                return true;
        return false;
    }

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server{printer};
    emu::FakeUsbApi usb;

private:
    mutable std::mutex wireMutex_;
    std::vector<WireLine> wire_;
};

// Types keys into whatever has the keyboard focus, as the keyboard does.
inline void typeKeys(const QString& keys) {
    for (QChar key : keys) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key.toLatin1());
    }
}

// Clicks into the address editor and types address and port over its contents.
inline void typeAddress(Ip4Edit* edit, const QString& address, quint16 port) {
    // Keys go to the active window only. Without a window manager the display can refuse the
    // focus to a window it has not mapped yet, so Qt is told directly when that happens.
    QWidget* window = edit->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000))
        QApplication::setActiveWindow(window);
    QTest::mouseClick(edit, Qt::LeftButton, {}, {1, 1});
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // A dot after the last address field hands the input to the port, selected.
    typeKeys(address + "." + QString::number(port));
}

struct Shown {
    bool acted = false;    // the dialog was shown and act ran
    bool timedOut = false; // it was still open at the deadline and had to be closed
};

// Runs open, which shows dialog modally, and act once the dialog is shown. A dialog still open
// at the deadline is closed, so that the test fails instead of hanging.
inline Shown whileShown(QDialog& dialog, const std::function<void()>& open,
                        const std::function<void()>& act) {
    Shown shown;
    QTimer poll;
    QDeadlineTimer deadline(kStuckMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!shown.acted && dialog.isVisible()) {
            shown.acted = true;
            act();
        } else if (deadline.hasExpired() && dialog.isVisible()) {
            shown.timedOut = true;
            dialog.close();
        }
    });
    poll.start(5);
    open();
    return shown;
}

// Connects the application to the emulated printer and returns once the handshake's records
// have reached the cache (they are queued before the outcome).
inline bool connectTo(EmulatedPrinter& emulated) {
    QObject receiver;
    bool done = false;
    QObject::connect(ComMgr::instance(), &ComMgr::connectDone, &receiver,
                     [&](bool) { done = true; });
    ComMgr::instance()->connectWifi(QStringLiteral("127.0.0.1"), emulated.server.port());
    return waitUntil([&] { return done; }) && ComMgr::instance()->isConnected();
}
