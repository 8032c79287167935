#include "com/ReplyParser.h"

#include "com/NumberText.h"

namespace com {

namespace {

constexpr size_t npos = std::string_view::npos;

// The text from begin up to end (exclusive); empty when end comes first.
std::string_view span(std::string_view line, size_t begin, size_t end) {
    if (begin >= end || begin >= line.size())
        return {};
    return line.substr(begin, end - begin);
}

float toFloat(std::string_view text) {
    return float(c_atof(text));
}

// Reads the values of "v0 K1:v1 K2:v2 ..." from p, where v0 starts: each value ends where the
// next key begins, the last runs to the end of the text. Stops at a key that is missing or
// that follows the previous one directly (an empty value), or when the text has ended.
// Returns how many values were read.
template <typename T>
int readValues(std::string_view text, size_t p, const char* const* nextKeys, int count,
               T (*convert)(std::string_view), T* values) {
    for (int i = 0; i < count; ++i) {
        if (p >= text.size())
            return i;
        const size_t next = text.find(nextKeys[i], p);
        if (next == npos || next == p)
            return i;
        values[i] = convert(span(text, p, next));
        p = next + std::string_view(nextKeys[i]).size();
    }
    if (p >= text.size())
        return count;
    values[count] = convert(text.substr(p));
    return count + 1;
}

// "a/b" from begin, b running to end: the first "/" after begin splits them. False, nothing
// read, without one.
bool readPair(std::string_view line, size_t begin, size_t end, int& a, int& b) {
    const size_t slash = line.find('/', begin);
    if (slash == npos)
        return false;
    a = c_atoi(span(line, begin, slash));
    b = c_atoi(span(line, slash + 1, end));
    return true;
}

} // namespace

bool parse_temp_line(std::string_view line, TempReading& out) {
    out = TempReading();
    const size_t p0 = line.find("T0:");
    if (p0 == npos)
        return false;
    const size_t p = p0 + 3;
    const size_t pT1 = line.find("T1:", p);
    const size_t pB = line.find("B:", p);
    if (pB == npos)
        return false;
    if (!readPair(line, p, pT1 == npos ? pB : pT1, out.t0, out.t0Target))
        return false;
    if (pT1 != npos && !readPair(line, pT1 + 3, pB, out.t1, out.t1Target))
        return false;
    return readPair(line, pB + 2, npos, out.platform, out.platformTarget);
}

bool parse_axis_line(std::string_view line, const char* const* keys, int count, float* values) {
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    const size_t first = line.find(keys[0]);
    if (first == npos)
        return false;
    const size_t p = first + std::string_view(keys[0]).size();
    return readValues(line, p, keys + 1, count - 1, toFloat, values) == count;
}

bool parse_progress_line(std::string_view line, int& done, int& total) {
    const size_t p = line.find("SD printing byte");
    if (p == npos)
        return false;
    const size_t s = line.find('/');
    if (s == npos)
        return false;
    done = c_atoi(span(line, std::min(p + 16, s), s));
    total = c_atoi(line.substr(s + 1));
    return true;
}

bool split_key_line(std::string_view line, std::string_view& key, std::string_view& value) {
    const size_t colon = line.find(':');
    if (colon == npos)
        return false;
    key = line.substr(0, colon);
    size_t begin = colon + 1;
    while (begin < line.size() && line[begin] == ' ')
        ++begin;
    size_t end = line.size();
    while (end > begin && line[end - 1] == ' ')
        --end;
    value = span(line, begin, end);
    return true;
}

void InfoFields::reset() {
    type.clear();
    name.clear();
    firmware.clear();
    serial.clear();
    sizeX = sizeY = sizeZ = 0;
    toolCount = 0;
}

void InfoFields::apply(std::string_view key, std::string_view value) {
    if (key == "Machine Type") {
        type = value;
    } else if (key == "Machine Name") {
        name = value;
    } else if (key == "Firmware") {
        firmware = value;
    } else if (key == "SN") {
        serial = value;
    } else if (key == "Tool Count") {
        toolCount = c_atoi(value);
    } else if (key == "X") {
        // "x Y: y Z: z"
        static const char* const kKeys[] = {"Y:", "Z:"};
        float sizes[3] = {sizeX, sizeY, sizeZ};
        readValues(value, 0, kKeys, 2, toFloat, sizes);
        sizeX = sizes[0];
        sizeY = sizes[1];
        sizeZ = sizes[2];
    }
}

void StatusFields::reset() {
    xMax = yMax = zMin = -1;
    machineStatus.clear();
    moveMode.clear();
}

void StatusFields::apply(std::string_view key, std::string_view value) {
    if (key == "MachineStatus") {
        machineStatus = value;
    } else if (key == "MoveMode") {
        moveMode = value;
    } else if (key == "Endstop") {
        // "X-max:a Y-max:b Z-min:c"
        static const char* const kKeys[] = {"Y-max:", "Z-min:"};
        const size_t x = value.find("X-max:");
        if (x == npos)
            return;
        int flags[3] = {xMax, yMax, zMin};
        readValues(value, x + 6, kKeys, 2, c_atoi, flags);
        xMax = flags[0];
        yMax = flags[1];
        zMin = flags[2];
    }
}

} // namespace com
