/*
 * Runs the printer connection over one TCP socket, waiting for the socket to be ready before each
 * send or receive. Outgoing bytes go through send_all, where a negative sentBefore marks a command
 * and any other value marks upload data; incoming bytes come through take_input, apart from those
 * clear_buffer throws away. Taking and releasing control are exchanges with three replies in a
 * fixed order. An upload finishes in end_file, either with M29 on the same connection or by
 * closing the socket. peerClosed_ hands the end of the stream to the base class through
 * peer_closed().
 */
#include "com/ComWifi.h"

#include "com/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace com {

namespace {

constexpr int kControlWaitMs = 1000;
// How long a wait for the printer to take file data lasts before the cancel is looked at.
constexpr int kFileWaitSliceMs = 50;
const char* const kSelectFailure = "selecet socket failure";

} // namespace

ComWifi::ComWifi(const std::string& address, uint16_t port, const std::string& logFolder,
                 bool logEnabled)
    : Com(logFolder, logEnabled), address_(address), port_(port) {}

ComWifi::~ComWifi() {
    // A log line that cannot be written must not end the process here; the socket is closed
    // all the same.
    try {
        ComWifi::disconnect();
    } catch (const std::exception&) {
    }
}

ComError ComWifi::connect(int timeoutMs, bool takeControl) {
    // An earlier connection is released and closed first. Its result is dropped because it says
    // nothing about the new one.
    disconnect();
    const ComError result = socket_.connect(address_, port_, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // A true left over from the last connection would report the new one as ended by the printer.
    peerClosed_ = false;
    begin_connection();
    return takeControl ? take_control() : COM_SUCCESS;
}

// Either failure closes the socket, so a connect that did not get control leaves is_closed() true.
// COM_CONNECT_FAILURE means the command could not be sent, COM_EXECUTE_FAILURE that a reply was
// missing or different; the inner error is not passed on.
ComError ComWifi::take_control() {
    const CommandLine line = take_control_line(true);
    if (send_command(line, kControlWaitMs) != COM_SUCCESS) {
        socket_.close();
        return COM_CONNECT_FAILURE;
    }
    if (read_control_replies(line.ack(), "Control Success.") != COM_SUCCESS) {
        socket_.close();
        return COM_EXECUTE_FAILURE;
    }
    return COM_SUCCESS;
}

ComError ComWifi::disconnect() {
    if (!socket_.is_open())
        return COM_SUCCESS;
    // Closed on every way out, also when the exchange cannot be logged.
    struct Closer {
        TcpSocket& socket;
        ~Closer() { socket.close(); }
    } closer{socket_};
    const CommandLine line = release_control_line();
    const ComError result = send_command(line, kControlWaitMs);
    // The return value is worked out before closer is destroyed, so the replies are still read
    // from an open socket.
    return result != COM_SUCCESS ? result : read_control_replies(line.ack(), "Control Release.");
}

ComError ComWifi::read_control_replies(const std::string& ack, const char* second) {
    const std::string_view replies[] = {ack, second, "ok"};
    for (std::string_view expected : replies) {
        std::string answer;
        const ComError result = read_reply_line(answer, kControlWaitMs);
        if (result != COM_SUCCESS)
            return result;
        // The first wrong line ends the exchange and leaves the replies behind it unread. Both
        // callers then close the socket, so those lines cannot be taken for answers to a later
        // command.
        if (answer != expected)
            return COM_EXECUTE_FAILURE;
    }
    return COM_SUCCESS;
}

ComError ComWifi::send_all(const uint8_t* data, int length, int& sent, int waitMs,
                           const char* prefix, int64_t sentBefore) {
    sent = 0;
    while (sent < length) {
        // File data waits in short slices: a printer that takes nothing must not keep the
        // user's cancel waiting for the whole timeout.
        const bool fileData = sentBefore >= 0;
        TcpSocket::Wait ready = TcpSocket::Wait::Timeout;
        // The budget starts anew for each send. With waitMs 120, file data waits 50, 50 and 20 ms
        // and upload_wait_tick() is asked after the first two; a command waits the 120 ms in one
        // piece. A waitMs of zero or less still looks at the socket once.
        for (int left = std::max(waitMs, 0);;) {
            const int slice = fileData ? std::min(kFileWaitSliceMs, left) : left;
            ready = socket_.wait_writable(slice);
            left -= slice;
            if (ready != TcpSocket::Wait::Timeout || left <= 0)
                break;
            if (upload_wait_tick()) {
                log_error(prefix, "canceled while the printer took no data");
                return COM_CANCELED;
            }
        }
        if (ready == TcpSocket::Wait::Failure) {
            log_error(prefix, kSelectFailure);
            return COM_UNKNOWN_ERROR;
        }
        if (ready == TcpSocket::Wait::Timeout) {
            log_error(prefix, "timeout");
            return COM_TIMEOUT;
        }
        // The socket may take only a part: with length 1000 and n 600, the next pass waits again
        // and offers the 400 bytes from data + 600.
        const long n = socket_.send_some(data + sent, size_t(length - sent));
        if (n < 0) {
            if (sentBefore < 0) {
                log_error(prefix, "send failure");
            } else {
                const std::string text = std::string(std::strerror(errno)) +
                                         ", send size: " + std::to_string(sentBefore);
                log_error(prefix, text.c_str());
            }
            return COM_UNKNOWN_ERROR;
        }
        // Only bytes the socket has taken are logged, and only for commands, which keeps the
        // content of an upload out of the log.
        if (sentBefore < 0 && n > 0)
            log_bytes(prefix, data + sent, size_t(n));
        sent += int(n);
    }
    return COM_SUCCESS;
}

ComError ComWifi::write(const uint8_t* data, int length, int& written, int timeoutMs) {
    written = 0;
    if (length < 1)
        return COM_SUCCESS;
    // The -1 selects the command path: one undivided wait, no look at the cancel, and the sent
    // bytes logged.
    return send_all(data, length, written, timeoutMs, kWritePrefix, -1);
}

ComError ComWifi::wait_for_input(int timeoutMs, const char* prefix, const char* selectFailure) {
    const TcpSocket::Wait ready = socket_.wait_readable(timeoutMs);
    if (ready == TcpSocket::Wait::Failure) {
        if (prefix)
            log_error(prefix, selectFailure);
        return COM_UNKNOWN_ERROR;
    }
    if (ready == TcpSocket::Wait::Timeout) {
        if (prefix)
            log_error(prefix, "timeout");
        return COM_TIMEOUT;
    }
    return COM_SUCCESS;
}

// Takes the same path as read() but with a prefix, so a timeout here leaves a log line while
// read() fails silently.
ComError ComWifi::receive(uint8_t* data, int length, int& received, int timeoutMs) {
    return take_input(data, length, received, timeoutMs, kReadlinePrefix);
}

ComError ComWifi::read(uint8_t* data, int length, int& received, int timeoutMs) {
    return take_input(data, length, received, timeoutMs, nullptr);
}

ComError ComWifi::take_input(uint8_t* data, int length, int& received, int timeoutMs,
                             const char* prefix) {
    received = 0;
    const ComError ready = wait_for_input(timeoutMs, prefix, kSelectFailure);
    if (ready != COM_SUCCESS)
        return ready;
    const long n = socket_.receive_some(data, size_t(length));
    if (n < 0) {
        if (prefix)
            log_error(prefix, "recv failure");
        return COM_UNKNOWN_ERROR;
    }
    received = int(n);
    // A readable socket that yields 0 bytes has been closed by the printer, provided length was
    // above 0. The result is still COM_SUCCESS with received at 0, so peer_closed() is what tells
    // the end of the stream.
    peerClosed_ = n == 0;
    return COM_SUCCESS;
}

ComError ComWifi::clear_buffer(int timeoutMs) {
    // With nothing to clear, this wait ends in COM_TIMEOUT and forget_input() is not reached.
    const ComError ready = wait_for_input(timeoutMs, kClearPrefix, "select failure");
    if (ready != COM_SUCCESS)
        return ready;
    forget_input();
    uint8_t scratch[kReceiveCapacity];
    // One receive drops at most kReceiveCapacity bytes; what has come beyond that stays in the
    // socket.
    const long n = socket_.receive_some(scratch, sizeof scratch);
    if (n < 0) {
        log_error(kClearPrefix, "recv failure");
        return COM_UNKNOWN_ERROR;
    }
    peerClosed_ = n == 0;
    return COM_SUCCESS;
}

// The last parameter is unnamed because uploadSendWaitMs_ bounds the waits here.
ComError ComWifi::send_file_data(const uint8_t* data, int length, int64_t sentBefore, int) {
    int sent = 0;
    return send_all(data, length, sent, uploadSendWaitMs_, kSendFilePrefix, sentBefore);
}

ComError ComWifi::end_file(ComError dataResult, bool allSent, int timeoutMs) {
    // The printer takes every byte up to the announced size as file data, so a file that
    // stopped short cannot be ended in band: "~M29" would land in the file. Drop the
    // connection instead; the printer discards the partial file.
    const bool transportFailed =
        dataResult != COM_SUCCESS && dataResult != COM_CANCELED && dataResult != COM_FILE_FAILURE;
    // A cancel or a local file error leaves the connection usable, so when the last byte had
    // already gone out the file is still ended with M29.
    if (transportFailed || !allSent) {
        socket_.close();
        return dataResult;
    }
    const CommandLine line("M29");
    return exchange_lines(line, {{line.ack()}, {"Done saving file."}, {"ok"}}, timeoutMs);
}

std::unique_ptr<Com> create_wifi_com(const std::string& address, uint16_t port,
                                     const std::string& logFolder, bool logEnabled) {
    try {
        return std::make_unique<ComWifi>(address, port, logFolder, logEnabled);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace com
