/*
 * Runs a loopback TCP listener and gives each accepted connection a thread and an EmuSession of
 * its own. The accept thread sleeps in poll on the listener and a wake pipe, while each serving
 * thread loops in short ticks, feeding received bytes to its session and sending the replies that
 * are due. Stop flag and drop counter are atomics that the threads look at between rounds; the
 * thread list has its own mutex.
 */
#include "EmuTcpServer.h"

#include "EmuSession.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace emu {

namespace {

// How often a connection looks at the stop flag and the stall while nothing happens.
constexpr int kTickMs = 10;

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a peer that has gone away
// into an error return; without it SIGPIPE would end the process.
bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

} // namespace

EmuTcpServer::EmuTcpServer(PrinterEmulator& printer) : printer_(printer) {}

EmuTcpServer::~EmuTcpServer() {
    stop();
}

bool EmuTcpServer::start(uint16_t port, bool accepting) {
    stopping_.store(false);
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    const int reuse = 1;
    // Lets a restart bind the same port while connections of the previous run linger in TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The chain stops at the first failure, so wake_ may still hold -1 when stop cleans up.
    // getsockname reads back the port, which matters when the system picked it.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, accepting ? 16 : 0) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(wake_, O_CLOEXEC) != 0) {
        stop();
        return false;
    }
    port_ = ntohs(address.sin_port);
    if (accepting)
        acceptThread_ = std::thread(&EmuTcpServer::acceptLoop, this);
    return true;
}

// The order counts: the accept thread is joined first, so that no connection can be added while
// the list is joined. Descriptors go back to -1, which makes a second call, such as the
// destructor's, do nothing.
void EmuTcpServer::stop() {
    stopping_.store(true);
    if (wake_[1] >= 0) {
        const char byte = 0;
        (void)!::write(wake_[1], &byte, 1);
    }
    if (acceptThread_.joinable())
        acceptThread_.join();
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        for (std::thread& thread : connections_)
            thread.join();
        connections_.clear();
    }
    for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// A counter instead of a flag: each connection compares it with the value it started with, so
// later connections are not affected and nothing needs resetting.
void EmuTcpServer::dropConnections() {
    dropGeneration_.fetch_add(1);
}

void EmuTcpServer::acceptLoop() {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (!stopping_.load()) {
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (entries[1].revents)
            return;
        if (!(entries[0].revents & POLLIN))
            continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int noDelay = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        accepted_.fetch_add(1);
        std::lock_guard<std::mutex> lock(threadsMutex_);
        connections_.emplace_back(&EmuTcpServer::serve, this, fd);
    }
}

void EmuTcpServer::serve(int fd) {
    EmuSession session(printer_, true);
    std::vector<char> buffer(64 * 1024);
    std::string out;
    const int generation = dropGeneration_.load();
    while (!stopping_.load() && !session.dropped() && dropGeneration_.load() == generation) {
        const auto now = EmuSession::Clock::now();
        const auto next = session.nextOutputAt();
        // Rounded up: with 2.3 ms to go it waits 3 ms, where 2 would wake too early and spin. Only
        // waits below a tick are converted, so the max() of an empty queue never reaches the int.
        int waitMs = kTickMs;
        if (next <= now)
            waitMs = 0;
        else if (next - now < std::chrono::milliseconds(kTickMs))
            waitMs = int(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        // A stalled printer takes nothing in, so the sender's buffers fill up.
        const bool reading = !printer_.uploadStalled();
        pollfd entry{fd, short(reading ? POLLIN : 0), 0};
        if (poll(&entry, 1, waitMs) < 0 && errno != EINTR)
            break;
        if (entry.revents & (POLLERR | POLLNVAL))
            break;
        if (reading && (entry.revents & (POLLIN | POLLHUP))) {
            const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            session.receive(buffer.data(), size_t(n));
        }
        bool dropAfter = false;
        bool failed = false;
        // Marked before the first take, so that no moment shows the queue empty and the
        // bytes not yet sent as settled.
        session.setDelivering(true);
        while (!failed && !dropAfter &&
               session.takeOutput(out, out.max_size(), EmuSession::Clock::now(), dropAfter))
            failed = !sendAll(fd, out);
        session.setDelivering(false);
        if (failed)
            break;
    }
    ::close(fd);
    session.close();
}

} // namespace emu
