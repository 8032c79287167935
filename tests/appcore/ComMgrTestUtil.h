#pragma once

#include "TaskTestUtil.h"
#include "TestFiles.h"
#include "WaitLimits.h"

#include "EmuTcpServer.h"
#include "FakeUsbApi.h"
#include "PrinterEmulator.h"

#include "appcore/ComCmd.h"
#include "appcore/ComMgr.h"

#include "com/UsbDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The command loop's waits run this many times faster in the tests.
constexpr int kTimeDivisor = 10;

enum class Link { Tcp, Usb };

inline std::string linkName(const testing::TestParamInfo<Link>& info) {
    return info.param == Link::Tcp ? "Tcp" : "Usb";
}

inline void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits until done() holds, processing the test thread's events meanwhile.
inline bool waitUntil(const std::function<bool()>& done, int ms = kStuckMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sleepMs(2);
    }
    return true;
}

// The printer's record as the fake USB bus lists it.
inline com::UsbDevice usbRecord(const std::string& serial = "EMU0000001") {
    com::UsbDevice device;
    device.vid = com::supported_devices[0].vid;
    device.pid = com::supported_devices[0].pid;
    std::copy(serial.begin(), serial.end(), device.serial);
    return device;
}

inline emu::FakeUsbDevice fakePrinter(emu::PrinterEmulator* printer) {
    emu::FakeUsbDevice device;
    device.address = 4;
    device.vid = com::supported_devices[0].vid;
    device.pid = com::supported_devices[0].pid;
    device.manufacturer = com::supported_devices[0].vendor;
    device.product = com::supported_devices[0].product;
    device.serial = "EMU0000001";
    device.printer = printer;
    return device;
}

// Names of events recorded from any thread, in order, with a wait for a count of one name.
class EventRecorder {
public:
    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    int count(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return int(std::count(events_.begin(), events_.end(), name));
    }
    // Waits until name has been recorded n times in all.
    bool waitFor(const std::string& name, int n = 1, int ms = kStuckMs) const {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            return std::count(events_.begin(), events_.end(), name) >= n;
        });
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

protected:
    void record(const std::string& event) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back(event);
        }
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

// Every signal of a ComMgr, in the order the thread emitted them (recorded directly on the
// emitting thread).
class ComSignalLog : public EventRecorder {
public:
    explicit ComSignalLog(ComMgr* mgr) {
        auto add = [this](const std::string& name) { return [this, name] { record(name); }; };
        const auto direct = Qt::DirectConnection;
        QObject::connect(
            mgr, &ComMgr::comErrored, mgr,
            [this](const QString& m) { record("comErrored " + m.toStdString()); }, direct);
        QObject::connect(
            mgr, &ComMgr::connectChanged, mgr,
            [this](bool on) { record(on ? "connectChanged 1" : "connectChanged 0"); }, direct);
        QObject::connect(
            mgr, &ComMgr::connectDone, mgr,
            [this](bool ok) { record(ok ? "connectDone 1" : "connectDone 0"); }, direct);
        QObject::connect(
            mgr, &ComMgr::connectErrored, mgr,
            [this](const QString& m) { record("connectErrored " + m.toStdString()); }, direct);
        QObject::connect(mgr, &ComMgr::disconnectDone, mgr, add("disconnectDone"), direct);
        QObject::connect(mgr, &ComMgr::extruderDistUpdated, mgr, add("extruderDist"), direct);
        QObject::connect(mgr, &ComMgr::infoUpdated, mgr, add("info"), direct);
        QObject::connect(mgr, &ComMgr::posUpdated, mgr, add("pos"), direct);
        QObject::connect(mgr, &ComMgr::printInfoUpdated, mgr, add("printInfo"), direct);
        QObject::connect(
            mgr, &ComMgr::statusUpdated, mgr,
            [this](const ComStatus& s) {
                lastState_.store(s.state);
                record("status");
            },
            direct);
        QObject::connect(mgr, &ComMgr::tempUpdated, mgr, add("temp"), direct);
    }

    int lastState() const { return lastState_.load(); }

private:
    std::atomic<int> lastState_{-1};
};

// A command manager of its own (not the singleton), with shortened waits, and an emulated
// printer reached over TCP and through the fake USB bus.
class ComBench {
public:
    ComBench() {
        useTemporaryHome();
        ensureCoreApplication();
        EXPECT_TRUE(server.start());
        usb.addDevice(fakePrinter(&printer));
        mgr = std::make_unique<ComMgr>();
        mgr->setTimeDivisor(kTimeDivisor);
        mgr->setUsbApi(&usb);
        log = std::make_unique<ComSignalLog>(mgr.get());
    }
    ~ComBench() {
        printer.clearFaults();
        if (mgr->isConnected()) {
            mgr->disconnect();
            log->waitFor("disconnectDone");
        }
        mgr.reset();
        server.stop();
    }

    void connect(Link link) {
        if (link == Link::Tcp)
            mgr->connectWifi(QStringLiteral("127.0.0.1"), server.port());
        else
            mgr->connectUsb(usbRecord());
    }
    // Connects and waits for the outcome.
    bool connectAndWait(Link link) {
        const int before = log->count("connectDone 1") + log->count("connectDone 0");
        connect(link);
        const bool ended = waitUntil(
            [&] { return log->count("connectDone 1") + log->count("connectDone 0") > before; });
        return ended && mgr->isConnected();
    }
    bool disconnectAndWait() {
        const int before = log->count("disconnectDone");
        mgr->disconnect();
        return log->waitFor("disconnectDone", before + 1) && !mgr->isConnected();
    }
    // Lines the printer received that begin with prefix.
    long linesWith(const std::string& prefix) const {
        const std::vector<std::string> lines = printer.lines();
        return long(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    // Holds the command queue: the printer answers its next M114 after delayMs, and a position
    // query is queued; true once the printer has received that query.
    bool holdQueue(int delayMs) {
        emu::Fault slow;
        slow.code = "M114";
        slow.delayMs = delayMs;
        printer.addFault(slow);
        const long before = linesWith("~M114");
        return mgr->addCmd(new ComGetPos, ComMgr::kUserPriority, false) &&
               waitUntil([&] { return linesWith("~M114") == before + 1; });
    }

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server{printer};
    emu::FakeUsbApi usb;
    std::unique_ptr<ComMgr> mgr;
    std::unique_ptr<ComSignalLog> log;
    TestDir files;
};

// What a print command reported.
class PrintWatch : public QObject, public EventRecorder {
public:
    explicit PrintWatch(ComStartPrint* print) {
        const auto direct = Qt::DirectConnection;
        connect(
            print, &ComStartPrint::execAborted, this, [this] { record("aborted"); }, direct);
        connect(
            print, &ComStartPrint::execErrored, this,
            [this](const QString& m) { record("errored " + m.toStdString()); }, direct);
        connect(
            print, &ComStartPrint::execStoped, this, [this] { record("stoped"); }, direct);
    }
    bool waitStopped(int ms = kStuckMs) const { return waitFor("stoped", 1, ms); }
};
