#pragma once

#include "PrinterEmulator.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace emu {

// One link to the printer (a TCP connection, an open USB device): takes the command
// stream apart into lines, keeps the upload in progress, and queues the reply transfers
// with the time each may leave.
class EmuSession {
public:
    using Clock = std::chrono::steady_clock;

    // fileInBand: the upload's bytes follow its command on the command stream (TCP).
    EmuSession(PrinterEmulator& printer, bool fileInBand);
    ~EmuSession();
    EmuSession(const EmuSession&) = delete;
    EmuSession& operator=(const EmuSession&) = delete;

    // Bytes of the command stream.
    void receive(const char* data, size_t length);
    // Bytes of the file endpoint (USB).
    void receiveFile(const char* data, size_t length);
    // The link has ended: a line left unfinished is a violation, a partial upload is dropped.
    void close();

    // Waits until deadline for a transfer that may leave, and takes up to max bytes of it;
    // dropAfter tells that the printer ends the link once they are out.
    bool takeOutput(std::string& out, size_t max, Clock::time_point deadline, bool& dropAfter);
    // When the next transfer may leave; max() when none waits.
    Clock::time_point nextOutputAt() const;
    // The printer has ended the link.
    bool dropped() const { return dropped_.load(); }
    // Everything queued has gone out: over TCP the front sends what is due on its own (and
    // brackets each round of taking and sending with setDelivering), over USB the host takes
    // it, so there it is enough that everything is due.
    bool settled() const;
    // Whether a front holds bytes it has taken but not yet handed to the link.
    void setDelivering(bool delivering) { delivering_.store(delivering); }

private:
    friend class PrinterEmulator;

    struct Transfer {
        std::string bytes;
        Clock::time_point at;
        bool dropAfter = false;
    };

    void takeFileBytes(const char* data, size_t length);
    // Queues the reply lines with the fault and delivery given (called under the printer's
    // lock).
    void queueReply(const std::string& code, std::vector<std::string> lines, const Fault& fault,
                    Delivery delivery);
    void push(std::string bytes, Clock::time_point at, bool dropAfter = false);

    PrinterEmulator& printer_;
    const bool fileInBand_;
    bool closed_ = false;
    std::string pending_;
    bool skippingLine_ = false;

    bool uploading_ = false;
    std::string uploadPath_;
    int64_t uploadSize_ = 0;
    std::string uploadData_;

    mutable std::mutex outputMutex_;
    std::condition_variable outputChanged_;
    std::deque<Transfer> output_;
    Clock::time_point lastAt_;
    std::atomic<bool> dropped_{false};
    std::atomic<bool> delivering_{false};
};

} // namespace emu
