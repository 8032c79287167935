#pragma once

#include "com/ComError.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace com {

// A TCP client socket over POSIX, blocking, with waits for readiness before each transfer.
class TcpSocket {
public:
    enum class Wait { Ready, Timeout, Failure };

    TcpSocket() = default;
    ~TcpSocket() { close(); }
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to an IPv4 address within timeoutMs, then sets no delay and an 8192-byte send
    // buffer: COM_CONNECT_FAILURE when the socket cannot be made or set up (or the address is
    // not an IPv4 address), COM_TIMEOUT when nothing accepts within the time or the peer
    // refuses.
    ComError connect(const std::string& address, uint16_t port, int timeoutMs);
    bool is_open() const { return fd_ >= 0; }
    // Waits up to timeoutMs (without limit below 1).
    Wait wait_readable(int timeoutMs) const;
    Wait wait_writable(int timeoutMs) const;
    // Sends what fits now, without raising SIGPIPE on a closed peer; the count sent, 0 when
    // nothing fits, -1 on failure (errno tells).
    long send_some(const void* data, size_t length);
    // Receives what is there (call once readable); the count, 0 when the peer has closed,
    // -1 on failure.
    long receive_some(void* data, size_t length);
    void close();

private:
    Wait wait(short events, int timeoutMs) const;

    int fd_ = -1;
};

} // namespace com
