#pragma once

#include "EmuSession.h"
#include "EmuTcpServer.h"
#include "FakeUsbApi.h"
#include "PrinterEmulator.h"
#include "TestFiles.h"
#include "WaitLimits.h"

#include "com/ComUsb.h"
#include "com/ComWifi.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Time limits: the stuck limit for exchanges that must succeed, short for those that must
// run out.
constexpr int kWaitMs = kStuckMs;
constexpr int kShortMs = 150;
// The bound of an answer that must come at once or after a short timeout rather than after
// kWaitMs or another long wait: many times the time it takes on a busy machine, far short of
// the wait it tells it from. How fast the answers come is the benchmarks' business.
constexpr double kAtOnceMs = kWaitMs / 4.0;

enum class Transport { Tcp, Usb };

inline std::string transportName(const testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Tcp ? "Tcp" : "Usb";
}

// The printer's USB record as the fake bus shows it.
inline emu::FakeUsbDevice printerDevice(emu::PrinterEmulator* printer,
                                        const std::string& serial = "EMU0000001",
                                        uint8_t address = 4) {
    emu::FakeUsbDevice device;
    device.address = address;
    device.vid = com::supported_devices[0].vid;
    device.pid = com::supported_devices[0].pid;
    device.manufacturer = com::supported_devices[0].vendor;
    device.product = com::supported_devices[0].product;
    device.serial = serial;
    device.printer = printer;
    return device;
}

inline double elapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

inline void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waits until done() holds, at most kStuckMs; whether it holds.
template <class Done> bool waitUntil(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        sleepMs(2);
    return done();
}

// Waits until the printer has said everything it queued.
inline void waitSettled(const emu::PrinterEmulator& printer) {
    EXPECT_TRUE(waitUntil([&] { return printer.settled(); }));
}

// How often a line was received.
inline long countLines(const emu::PrinterEmulator& printer, const std::string& raw) {
    const std::vector<std::string> lines = printer.lines();
    return long(std::count(lines.begin(), lines.end(), raw));
}

// Deterministic bytes of a file to upload.
inline std::string fileBytes(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    return bytes;
}

// Fails the test on every protocol violation the printer saw.
inline void expectNoViolations(const emu::PrinterEmulator& printer) {
    for (const std::string& violation : printer.violations())
        ADD_FAILURE() << "protocol violation: " << violation;
}

// An emulated printer reached over one transport, and a connection to it.
class EmulatedPrinter {
public:
    explicit EmulatedPrinter(Transport transport, bool logEnabled = true) : transport_(transport) {
        if (transport == Transport::Tcp) {
            EXPECT_TRUE(server.start());
            auto wifi = std::make_unique<com::ComWifi>("127.0.0.1", server.port(), logs.path(""),
                                                       logEnabled);
            wifi_ = wifi.get();
            com_ = std::move(wifi);
        } else {
            usb.addDevice(printerDevice(&printer));
            com_ = std::make_unique<com::ComUsb>("EMU0000001", logs.path(""), logEnabled, usb);
        }
    }
    // Fails the test on every protocol violation the printer saw, the closing included.
    ~EmulatedPrinter() {
        // The printer answers the release of control whatever the test left behind.
        printer.clearFaults();
        com_.reset();
        server.stop();
        expectNoViolations(printer);
    }

    com::ComError connect(bool takeControl = true) { return com_->connect(kWaitMs, takeControl); }
    // Destroys the connection, which closes it.
    void destroyConnection() {
        wifi_ = nullptr;
        com_.reset();
    }
    com::Com& com() { return *com_; }
    // The TCP connection (null over USB).
    com::ComWifi* wifi() { return wifi_; }
    Transport transport() const { return transport_; }
    std::string logText() const { return readBytes(com_->log_path()); }

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server{printer};
    emu::FakeUsbApi usb;
    TestDir logs;

private:
    Transport transport_;
    std::unique_ptr<com::Com> com_;
    com::ComWifi* wifi_ = nullptr;
};
