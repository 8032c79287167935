// Runs an emulated printer on a loopback TCP port until it is interrupted, printing every
// line it receives and every protocol violation.
#include "EmuTcpServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s --port N   (N = 0 picks a free port)\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long port = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return usage(argv[0]);
        } else {
            return usage(argv[0]);
        }
    }
    if (port < 0)
        return usage(argv[0]);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    emu::PrinterEmulator printer;
    std::mutex printing;
    printer.setObserver([&printing](const std::string& what) {
        std::lock_guard<std::mutex> lock(printing);
        std::printf("%s\n", what.c_str());
        std::fflush(stdout);
    });
    emu::EmuTcpServer server(printer);
    if (!server.start(uint16_t(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1 port %ld: %s\n", port,
                     std::strerror(errno));
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(printing);
        std::printf("port: %u\n", unsigned(server.port()));
        std::fflush(stdout);
    }
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    const size_t violations = printer.violations().size();
    std::printf("lines: %zu\nviolations: %zu\n", printer.lines().size(), violations);
    return violations == 0 ? 0 : 1;
}
