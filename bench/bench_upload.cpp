// Uploads a file (the one named, or a generated 64 MiB one) to the emulated printer over a
// loopback TCP connection, checks that the card holds it byte for byte, and reports the
// transfer rate and how often progress was reported.
//
// Progress is reported at most once per 500 ms, and a full-speed upload over loopback ends
// well within that, so it reports nothing until the end. The report rate is therefore taken
// from a second upload of the same file to a printer whose card takes 32 MiB/s, the slowest
// rate the upload must reach.
//
//   bench_upload [FILE]
#include "BenchUtil.h"

#include "EmuTcpServer.h"
#include "PrinterEmulator.h"

#include "com/ComWifi.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr size_t kGeneratedBytes = size_t(64) << 20;
constexpr int kTimeoutMs = 3000;
const char* const kRemotePath = "0:/user/bench_upload.g";
// The paced printer's card: its rate, and how often it checks that it keeps to it.
constexpr double kPacedBytesPerSecond = 32 * kMiB;
constexpr int64_t kPaceStep = int64_t(1) << 20;

using Clock = std::chrono::steady_clock;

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

// Makes the printer take the upload no faster than kPacedBytesPerSecond from start on.
void pace(emu::PrinterEmulator& printer, int64_t size,
          const std::shared_ptr<Clock::time_point>& start) {
    for (int64_t at = kPaceStep; at < size; at += kPaceStep) {
        emu::UploadTrigger trigger;
        trigger.atBytes = at;
        trigger.event = emu::UploadEvent::Call;
        trigger.call = [start, at] {
            std::this_thread::sleep_until(
                *start + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(double(at) / kPacedBytesPerSecond)));
        };
        printer.setUploadTrigger(trigger);
    }
}

struct Upload {
    bool exact = false;
    double seconds = 0;
    int progressCalls = 0;
};

// One upload of path, whose content is bytes, to a fresh printer.
Upload upload(const std::string& path, const std::string& bytes, bool paced) {
    Upload result;
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server(printer);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return result;
    }
    const auto start = std::make_shared<Clock::time_point>();
    if (paced)
        pace(printer, int64_t(bytes.size()), start);
    // Logging on into the default work folder, as the application connects.
    com::ComWifi connection("127.0.0.1", server.port(), "", true);
    if (connection.connect(kTimeoutMs, true) != com::COM_SUCCESS) {
        std::fprintf(stderr, "cannot connect to the emulated printer\n");
        return result;
    }
    *start = Clock::now();
    const bench::Stopwatch watch;
    const com::ComError sent = connection.send_file(path, kRemotePath, countProgress,
                                                    &result.progressCalls, 99, kTimeoutMs);
    result.seconds = watch.seconds();
    std::string stored;
    result.exact =
        sent == com::COM_SUCCESS && printer.cardFile(kRemotePath, &stored) && stored == bytes;
    connection.disconnect();
    if (!result.exact)
        std::fprintf(stderr, "upload failed (%d) or the card holds other bytes\n", int(sent));
    return result;
}

} // namespace

int main(int argc, char** argv) {
    bench::InputFile input;
    if (!bench::prepareInput(argc, argv, "bench_upload.g", writeBytes, input))
        return 1;
    const std::string bytes = readAll(input.path);
    const Upload full = upload(input.path, bytes, false);
    const Upload paced = full.exact ? upload(input.path, bytes, true) : Upload();
    input.removeGenerated();
    if (!paced.exact)
        return 1;
    const double mib = double(bytes.size()) / kMiB;
    bench::printFigure("mb_per_s", mib / full.seconds, "MB/s");
    bench::printFigure("progress_calls", paced.progressCalls, "calls");
    bench::printFigure("progress_calls_per_s", paced.progressCalls / paced.seconds, "calls/s");
    bench::printFigure("paced_mb_per_s", mib / paced.seconds, "MB/s");
    return 0;
}
