// Uploads a file (the one named, or a generated 64 MiB one) to the emulated printer over a
// loopback TCP connection, checks that the card holds it byte for byte, and reports the
// transfer rate and how often progress was reported.
//
//   bench_upload [FILE]
#include "BenchUtil.h"

#include "EmuTcpServer.h"
#include "PrinterEmulator.h"

#include "com/ComWifi.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr size_t kGeneratedBytes = size_t(64) << 20;
constexpr int kTimeoutMs = 3000;

// Pseudo-random bytes, so that nothing on the way gains from repetition.
bool writeBytes(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    std::vector<uint32_t> block(1 << 16);
    uint32_t state = 2463534242u;
    for (size_t written = 0; out && written < kGeneratedBytes; written += block.size() * 4) {
        for (uint32_t& word : block) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            word = state;
        }
        out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 4));
    }
    return bool(out);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void countProgress(int, float, void* calls) {
    ++*static_cast<int*>(calls);
}

} // namespace

int main(int argc, char** argv) {
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_upload.g", writeBytes, input))
        return 1;
    const std::string bytes = readAll(input.path);

    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return 1;
    }
    // Logging on into the default work folder, as the application connects.
    com::ComWifi connection("127.0.0.1", server.port(), "", true);
    if (connection.connect(kTimeoutMs, true) != com::COM_SUCCESS) {
        std::fprintf(stderr, "cannot connect to the emulated printer\n");
        return 1;
    }
    int calls = 0;
    const bench::Stopwatch watch;
    const com::ComError result = connection.send_file(input.path, "0:/user/bench_upload.g",
                                                      countProgress, &calls, 99, kTimeoutMs);
    const double seconds = watch.seconds();
    std::string stored;
    const bool exact = result == com::COM_SUCCESS &&
                       printer.cardFile("0:/user/bench_upload.g", &stored) && stored == bytes;
    connection.disconnect();
    input.removeGenerated();
    if (!exact) {
        std::fprintf(stderr, "upload failed (%d) or the card holds other bytes\n", int(result));
        return 1;
    }
    bench::printFigure("mb_per_s", double(bytes.size()) / kMiB / seconds, "MB/s");
    bench::printFigure("progress_calls", calls, "calls");
    bench::printFigure("progress_calls_per_s", calls / seconds, "calls/s");
    return 0;
}
