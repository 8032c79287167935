/*
 * Opens one IPv4 TCP descriptor, waits on it and moves bytes through it. connect leaves a blocking
 * descriptor in fd_, or -1 after a failure. The transfers may handle fewer bytes than asked, so a
 * caller loops, pairing wait_writable with send_some and wait_readable with receive_some, which
 * blocks when nothing has arrived.
 */
#include "com/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace com {

namespace {

constexpr int kSendBufferBytes = 8192;

bool setBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

} // namespace

ComError TcpSocket::connect(const std::string& address, uint16_t port, int timeoutMs) {
    close();
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1)
        return COM_CONNECT_FAILURE;
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return COM_CONNECT_FAILURE;
    // Non-blocking while connecting, since a blocking connect would follow the system's own time
    // limit instead of timeoutMs.
    if (!setBlocking(fd_, false)) {
        close();
        return COM_CONNECT_FAILURE;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        int error = errno;
        if (error == EINPROGRESS) {
            socklen_t length = sizeof error;
            // Writability marks the end of the attempt, not its success: SO_ERROR then gives 0 for
            // a connection or the code of the failure.
            if (wait_writable(timeoutMs) != Wait::Ready ||
                getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = ETIMEDOUT;
            }
        }
        if (error != 0) {
            close();
            return COM_TIMEOUT;
        }
    }
    const int noDelay = 1;
    const int sendBuffer = kSendBufferBytes;
    if (!setBlocking(fd_, true) ||
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) != 0 ||
        setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer) != 0) {
        close();
        return COM_CONNECT_FAILURE;
    }
    return COM_SUCCESS;
}

TcpSocket::Wait TcpSocket::wait(short events, int timeoutMs) const {
    if (fd_ < 0)
        return Wait::Failure;
    pollfd entry{fd_, events, 0};
    for (;;) {
        // poll returns at once for 0 and waits without limit for a negative time, so values below
        // 1 become -1.
        const int ready = poll(&entry, 1, timeoutMs < 1 ? -1 : timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failure;
        // Ready also covers an error or hang-up, which poll reports unasked; the next transfer
        // brings it out.
        return ready == 0 ? Wait::Timeout : Wait::Ready;
    }
}

TcpSocket::Wait TcpSocket::wait_readable(int timeoutMs) const {
    return wait(POLLIN, timeoutMs);
}

TcpSocket::Wait TcpSocket::wait_writable(int timeoutMs) const {
    return wait(POLLOUT, timeoutMs);
}

long TcpSocket::send_some(const void* data, size_t length) {
    for (;;) {
        // MSG_DONTWAIT applies to this call alone, so a full send buffer gives 0 although the
        // descriptor is blocking.
        const ssize_t sent = ::send(fd_, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            return long(sent);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

long TcpSocket::receive_some(void* data, size_t length) {
    for (;;) {
        const ssize_t received = ::recv(fd_, data, length, 0);
        if (received >= 0)
            return long(received);
        if (errno != EINTR)
            return -1;
    }
}

void TcpSocket::close() {
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a repeated close do nothing, which connect and the destructor rely on.
    fd_ = -1;
}

} // namespace com
