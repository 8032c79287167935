// Feeds arbitrary printer reply lines to every parser of the protocol library: a line from the
// printer must never crash it, whatever its shape.
#include "com/ReplyParser.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void parseLine(std::string_view line) {
    com::TempReading reading;
    (void)com::parse_temp_line(line, reading);

    static const char* const kAxisKeys[] = {"X:", "Y:", "Z:", "A:", "B:"};
    float axes[5];
    (void)com::parse_axis_line(line, kAxisKeys, 5, axes);
    (void)com::parse_axis_line(line, kAxisKeys, 2, axes);

    int done = 0;
    int total = 0;
    (void)com::parse_progress_line(line, done, total);

    std::string_view key;
    std::string_view value;
    if (!com::split_key_line(line, key, value))
        return;
    std::string type, name, firmware, serial, status, mode;
    float x = 0, y = 0, z = 0;
    int tools = 0, xMax = 0, yMax = 0, zMin = 0;
    com::InfoFields info{type, name, firmware, serial, x, y, z, tools};
    info.reset();
    info.apply(key, value);
    com::StatusFields state{xMax, yMax, zMin, status, mode};
    state.reset();
    state.apply(key, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each "\r\n"-ended piece is one reply line, as the connection hands them over.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = text.find("\r\n", begin);
        parseLine(text.substr(begin, end == std::string_view::npos ? std::string_view::npos
                                                                   : end - begin));
        if (end == std::string_view::npos)
            break;
        begin = end + 2;
    }
    return 0;
}
