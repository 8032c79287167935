// Feeds arbitrary bytes to the G-code reader, as a ".gx" printer file and as plain G-code,
// from memory or through a real file, then estimates what was read.
#include "geometry/GcodeParser.h"
#include "geometry/GcodeStats.h"
#include "geometry/ModelFileIo.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void readAndEstimate(GcodeParser& parser, ModelInput* input) {
    std::vector<GcodePoint> points;
    const int result = input != nullptr ? parser.load(*input, points, nullptr, nullptr)
                                        : parser.load(points, nullptr, nullptr);
    if (result == 0) {
        const GcodeStats stats(points);
        (void)stats.printTime();
    }
}

std::string tempPath(const char* suffix) {
    return "/tmp/fuzz_gcode_" + std::to_string(getpid()) + suffix;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader prints a line per bad file; libFuzzer reports on standard error.
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The last byte picks the way in, so every input is tried once and cheaply.
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    const char* suffix = (pick & 2) != 0 ? ".gx" : ".gcode";
    if ((pick & 1) != 0) {
        const std::string path = tempPath(suffix);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            return 0;
        }
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        GcodeParser parser(path);
        readAndEstimate(parser, nullptr);
        std::remove(path.c_str());
    } else {
        ModelInput input;
        input.openMemory(reinterpret_cast<const char*>(data), size);
        GcodeParser parser(std::string("memory") + suffix);
        readAndEstimate(parser, &input);
    }
    return 0;
}
