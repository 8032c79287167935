#pragma once

#include <atomic>
#include <csignal>
#include <thread>

namespace engine {
class Slicer;
}

// While it lives, SIGINT and SIGTERM abort the slice instead of ending the process at once,
// so that the engine kills its program with everything it started and removes its files. The
// handler only writes the signal into a pipe; a thread of its own reads it and aborts.
class SignalAbort {
public:
    explicit SignalAbort(engine::Slicer* slicer);
    ~SignalAbort();
    SignalAbort(const SignalAbort&) = delete;
    SignalAbort& operator=(const SignalAbort&) = delete;

    // The signal that aborted the slice, 0 while none came.
    int signal() const { return signal_.load(); }

private:
    static void onSignal(int number);

    engine::Slicer* slicer_;
    std::atomic<int> signal_{0};
    std::thread watcher_;
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};
