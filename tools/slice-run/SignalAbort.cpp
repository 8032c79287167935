/*
 * Turns a signal into an abort call on an ordinary thread, since a handler may do very little
 * itself. The handler and the watcher share one global pipe, so only one SignalAbort may live at a
 * time, and the slicer must outlive it.
 */
#include "SignalAbort.h"

#include "engine/Slicer.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe from the handler to the watcher; a byte 0 ends the watcher.
int g_pipe[2] = {-1, -1};

} // namespace

void SignalAbort::onSignal(int number) {
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

SignalAbort::SignalAbort(engine::Slicer* slicer) : slicer_(slicer) {
    if (pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    watcher_ = std::thread([this] {
        unsigned char byte = 0;
        for (;;) {
            const ssize_t got = read(g_pipe[0], &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || byte == 0)
                return;
            // Stored before the abort, so that whoever sees the slice end can already read the
            // cause.
            signal_.store(byte);
            slicer_->abort();
        }
    });
    struct sigaction action {};
    action.sa_handler = &SignalAbort::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

SignalAbort::~SignalAbort() {
    if (!watcher_.joinable())
        return;
    // The old handlers return first, so that no new signal writes to a pipe being closed.
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    const unsigned char stop = 0;
    (void)!write(g_pipe[1], &stop, 1);
    watcher_.join();
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}
