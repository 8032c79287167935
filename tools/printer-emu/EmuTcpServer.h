#pragma once

#include "PrinterEmulator.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace emu {

// The printer's network front: a listener on the loopback address that serves each
// connection on a thread of its own through a session with the printer.
class EmuTcpServer {
public:
    explicit EmuTcpServer(PrinterEmulator& printer);
    ~EmuTcpServer();
    EmuTcpServer(const EmuTcpServer&) = delete;
    EmuTcpServer& operator=(const EmuTcpServer&) = delete;

    // Listens on 127.0.0.1 at port (0: one the system picks). With accepting false the
    // listener takes no connection at all and its backlog holds one, so that further
    // connection attempts hang. False when the port cannot be had.
    // After stop, start listens again (the same port may be given, to restart the printer).
    bool start(uint16_t port = 0, bool accepting = true);
    void stop();
    // Ends every open connection, as a printer that drops its links does; keeps listening.
    void dropConnections();
    // Connections accepted since construction.
    int accepted() const { return accepted_.load(); }
    uint16_t port() const { return port_; }

private:
    void acceptLoop();
    void serve(int fd);

    PrinterEmulator& printer_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> dropGeneration_{0};
    std::atomic<int> accepted_{0};
    std::thread acceptThread_;
    std::mutex threadsMutex_;
    std::vector<std::thread> connections_;
};

} // namespace emu
