// Runs an emulated printer on a loopback TCP port until it is interrupted, printing every
// line it receives or answers and every protocol violation; see --help.
#include "EmuOptions.h"
#include "EmuTcpServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {

// "2015-03-04 20:30:15.123": the UTC time with milliseconds.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part below one second: 1425501015123 ms since the epoch gives
    // 123, and 7 is later padded to "007".
    const long millis =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
             1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    // strftime returns the length without the terminator, 19 here, so this writes over the
    // terminator and has 21 bytes left for the fraction.
    std::snprintf(text + length, sizeof text - length, ".%03ld", millis);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    emu::EmuOptions options;
    std::string error;
    if (!emu::parseOptions(argc - 1, argv + 1, options, error)) {
        std::fprintf(stderr, "%s: %s; see --help\n", argv[0], error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", emu::usageText(argv[0]).c_str());
        return 0;
    }
    FILE* log = nullptr;
    if (!options.logPath.empty()) {
        log = std::fopen(options.logPath.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "%s: cannot open the wire log %s: %s\n", argv[0],
                         options.logPath.c_str(), std::strerror(errno));
            return 1;
        }
    }

    // Blocked before the server starts, because new threads inherit the mask. Unblocked, either
    // signal would by default end the process before the summary below, and sigwait needs them
    // blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    emu::PrinterEmulator printer;
    emu::applyOptions(options, printer);
    std::mutex printing;
    printer.setObserver([&printing, log](const std::string& what) {
        std::lock_guard<std::mutex> lock(printing);
        std::printf("%s\n", what.c_str());
        // Through a pipe stdout is fully buffered, so without the flush a reading program would
        // see lines late.
        std::fflush(stdout);
        if (log) {
            std::fprintf(log, "%s %s\n", timestamp().c_str(), what.c_str());
            std::fflush(log);
        }
    });
    emu::EmuTcpServer server(printer);
    if (!server.start(uint16_t(options.port))) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1 port %ld: %s\n", argv[0], options.port,
                     std::strerror(errno));
        return 1;
    }
    {
        // The server is already listening, so the observer may be printing from another thread;
        // the lock keeps the lines whole.
        std::lock_guard<std::mutex> lock(printing);
        std::printf("port: %u\n", unsigned(server.port()));
        std::fflush(stdout);
    }
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    // The observer holds the raw log pointer and a reference to a mutex that is destroyed before
    // the printer, so it goes before the log is closed.
    printer.setObserver(nullptr);
    if (log)
        std::fclose(log);
    const size_t violations = printer.violations().size();
    std::printf("lines: %zu\nviolations: %zu\n", printer.lines().size(), violations);
    // A violation gives 1, as does a log or port that cannot be opened; bad options give 2.
    return violations == 0 ? 0 : 1;
}
