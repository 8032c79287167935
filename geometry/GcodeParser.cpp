/*
 * Turns G-code text into path points in two passes over the input. The first counts lines and
 * moves, so that the points are allocated once and progress has a total; the second returns to the
 * start of the G-code and acts on each line. commandOf sorts a line, GcodeWords splits its
 * parameters, and the parse methods change the position, offsets, tool and feed that later lines
 * build on. Lines must therefore be handled in file order, after load has reset that state.
 */
#include "geometry/GcodeParser.h"

#include "geometry/GxHeader.h"
#include "geometry/MeshArrays.h"
#include "geometry/ModelFileIo.h"
#include "geometry/PathUtil.h"
#include "geometry/ProgressMeter.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

enum class Command { Move, SetPosition, ToolSelect, Other };

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The command that starts a line, and the text after its number. The number must be whole:
// G1 and G01 move, while G10, G11 or G04 are other commands and must not add points.
Command commandOf(std::string_view line, std::string_view& rest) {
    if (line.size() < 2 || (line[0] != 'G' && line[0] != 'M')) {
        return Command::Other;
    }
    // Five digits at most keep the number far from overflow.
    constexpr std::size_t kMaxDigits = 5;
    unsigned number = 0;
    std::size_t i = 1;
    while (i < line.size() && i <= kMaxDigits && isDigit(line[i])) {
        number = number * 10 + static_cast<unsigned>(line[i] - '0');
        ++i;
    }
    // Refuses a letter without a number and a number with more digits than the cap: "G01" passes
    // as 1, "G000001" has six digits and is Other.
    if (i == 1 || (i < line.size() && isDigit(line[i]))) {
        return Command::Other;
    }
    rest = line.substr(i);
    if (line[0] == 'G') {
        if (number <= 1) {
            return Command::Move;
        }
        return number == 92 ? Command::SetPosition : Command::Other;
    }
    return number == 108 ? Command::ToolSelect : Command::Other;
}

// The letter's bit in a word mask, 0 for anything but 'A' to 'Z'.
std::uint32_t letterBit(char letter) {
    // A character below 'A' wraps to a huge unsigned value, so the one comparison refuses both
    // sides of the range.
    const unsigned slot = static_cast<unsigned>(letter - 'A');
    return slot < 26 ? 1u << slot : 0u;
}

// Reads a number from p: blanks, a sign, digits with an optional decimal point. 0 when there
// are no digits. *stop is where reading ended.
double parseNumber(const char* p, const char* end, const char** stop) {
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) {
        ++p;
    }
    // Written-out infinities and NaNs are read as such, so that the caller can refuse them.
    const auto word = [&p, end](const char* lower) {
        const std::size_t n = std::strlen(lower);
        if (static_cast<std::size_t>(end - p) < n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            // Setting bit 0x20 turns an ASCII capital into its lower-case letter, so "NaN" and
            // "INF" match as well.
            if ((p[i] | 0x20) != lower[i])
                return false;
        }
        // p moves only on a whole match; a failed try leaves the text as it was for the digit
        // loop.
        p += n;
        return true;
    };
    if (word("nan")) {
        *stop = p;
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (word("inf")) {
        // Takes the rest of "infinity" when it is there, so that reading stops after the whole
        // word.
        word("inity");
        *stop = p;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    const char* start = p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1; // digits after the point, -1 before a point
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            // With 20 digits or more this can wrap, which does no harm: the digit count then sends
            // the number to from_chars, which reads the text again.
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++digits;
            if (fraction >= 0) {
                ++fraction;
            }
        } else if (*p == '.' && fraction < 0) {
            // A second point ends the number, so "1.2.3" reads as 1.2.
            fraction = 0;
        } else {
            break;
        }
    }
    *stop = p;
    if (digits == 0) {
        return 0.0;
    }
    // Both operands exact in a double, so one division rounds correctly; longer numbers
    // take the library's exact conversion.
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int scale = fraction < 0 ? 0 : fraction;
    double value = 0.0;
    // Whole numbers up to 2^53 and powers of ten up to 1e22 are exact in a double. "12.50" gives
    // mantissa 1250 and scale 2, so 1250 / 100 = 12.5.
    if (digits <= 19 && mantissa <= (std::uint64_t(1) << 53) && scale <= 22) {
        value = static_cast<double>(mantissa) / kPowers[scale];
    } else if (std::from_chars(start, p, value).ec != std::errc() || !std::isfinite(value)) {
        value = HUGE_VAL; // out of range: not a number to move by
    }
    return negative ? -value : value;
}

} // namespace

// Scans the text once. parseNumber moves p past the number it reads, so the scan goes on with the
// next word: in "X10 Y-2.5" X gets 10, the blank is passed over and Y gets -2.5. The object keeps
// a view, so the caller's text must outlive any use of after().
GcodeWords::GcodeWords(std::string_view text) : text_(text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char c = *p;
        if (c == ';') {
            break;
        }
        if (c == '(') {
            const void* close = std::memchr(p + 1, ')', static_cast<std::size_t>(end - p - 1));
            // A parenthesis that is never closed hides the rest of the line.
            if (close == nullptr) {
                break;
            }
            p = static_cast<const char*>(close) + 1;
            continue;
        }
        ++p;
        const std::uint32_t bit = letterBit(c);
        // A repeated letter keeps its first value, so "X1 X2" leaves X at 1; the digits of the
        // second are passed over as characters without a letter bit.
        if (bit != 0 && (present_ & bit) == 0) {
            const int slot = c - 'A';
            // offset_ and value_ are filled only for letters marked here, so every reader has to
            // check has() first.
            present_ |= bit;
            offset_[slot] = static_cast<std::uint32_t>(p - begin);
            value_[slot] = parseNumber(p, end, &p);
            // Written as a negation because NaN fails every comparison and must be flagged too.
            if (!(std::fabs(value_[slot]) <= FLT_MAX))
                notFinite_ |= bit;
        }
    }
}

// Anything outside 'A' to 'Z' has no bit and counts as absent, which keeps the array index of the
// readers in range.
bool GcodeWords::has(char letter) const {
    return (present_ & letterBit(letter)) != 0;
}

std::string_view GcodeWords::after(char letter) const {
    return has(letter) ? text_.substr(offset_[letter - 'A']) : std::string_view();
}

// An absent letter leaves value untouched; parseMove relies on this to keep the last coordinate,
// feed and extrusion.
bool GcodeWords::readParam(char letter, double& value) const {
    if (!has(letter)) {
        return false;
    }
    value = value_[letter - 'A'];
    return true;
}

bool GcodeWords::readParam(char letter, float& value) const {
    double v = 0.0;
    if (!readParam(letter, v)) {
        return false;
    }
    // Converting a double beyond the float range is undefined in C++, so such a value, or a NaN,
    // becomes 0.
    value = std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f;
    return true;
}

GcodeParser::GcodeParser(const std::string& path) : path_(path) {}

// Puts every value that a load builds up back to its start, so that a parser used again carries
// nothing over from the file before.
void GcodeParser::resetState() {
    position_ = Vec3();
    offset_ = Vec3();
    xSeen_ = ySeen_ = zSeen_ = feedSeen_ = false;
    eValue_[0] = eValue_[1] = 0.0;
    eOffset_[0] = eOffset_[1] = 0.0;
    tool_ = 0;
    feed_ = 0.0f;
    gcodeOffset_ = 0;
    headerTime_ = 0.0f;
    skipped_ = 0;
    headerMaterial_[0] = headerMaterial_[1] = 0.0;
}

double GcodeParser::headerMaterial(const int& extruderCode) const {
    // Index 0 belongs to code 2 here, the reverse of the order in GcodeStats.
    return extruderCode == 2 ? headerMaterial_[0] : headerMaterial_[1];
}

int GcodeParser::load(std::vector<GcodePoint>& points, ProgressCallback callback, void* user) {
    // Cleared before opening, so that a file that cannot be opened leaves no old points behind.
    points.clear();
    ModelInput input;
    if (!input.openFile(path_)) {
        std::printf("Fail To Open Gcode File(%s)!\n", path_.c_str());
        return -1;
    }
    return load(input, points, callback, user);
}

int GcodeParser::load(ModelInput& input, std::vector<GcodePoint>& points, ProgressCallback callback,
                      void* user) {
    points.clear();
    // Has to come before the header is read, because it also zeroes the G-code offset and the
    // header's time and material.
    resetState();
    const auto fail = [this]() {
        std::printf("Fail To Load Gcode File(%s)!\n", path_.c_str());
        return -1;
    };
    // Without a header gcodeOffset_ stays 0 and the G-code starts at the first byte.
    if (fileExtension(path_) == "gx" && !readGxHeader(input)) {
        return fail();
    }
    LineCount count;
    {
        LineReader counter(input);
        count = countLines(counter);
    }
    // Counting has used up the input, so the second pass must first move back to the start of the
    // G-code.
    if (count.lines == 0 || !input.seek(gcodeOffset_)) {
        return fail();
    }
    // Every point comes from a move line, so this is the only allocation.
    points.reserve(count.moves);
    adviseHugePages(points.data(), points.capacity() * sizeof(GcodePoint));

    LineReader reader(input);
    ProgressMeter progress(callback, user, count.lines);
    std::string_view line;
    for (;;) {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::End) {
            break;
        }
        if (status == LineReader::Status::Error) {
            return fail();
        }
        if (status == LineReader::Status::Line) {
            parseLine(line, points);
        }
        progress.advance();
    }
    progress.finish();
    if (skipped_ > 0) {
        std::printf("Skipped %llu Gcode Line(s) With A Number Not Finite In (%s)!\n",
                    static_cast<unsigned long long>(skipped_), path_.c_str());
    }
    // A file without a single move is no G-code, whatever it is named.
    if (points.empty()) {
        std::printf("No Move In Gcode File (%s)!\n", path_.c_str());
        return fail();
    }
    return 0;
}

bool GcodeParser::readGxHeader(ModelInput& input) {
    GxHeader::Bytes bytes;
    GxHeader header;
    if (input.read(bytes.data(), bytes.size()) != bytes.size() ||
        !GxHeader::fromBytes(bytes.data(), bytes.size(), header)) {
        return false;
    }
    // G-code inside the header would be the header's own bytes read as text.
    if (header.gcodeOffset < GxHeader::kSize || !input.seek(header.gcodeOffset)) {
        return false;
    }
    // Kept for load, which comes back to this place after counting the lines.
    gcodeOffset_ = header.gcodeOffset;
    headerTime_ = static_cast<float>(header.printTime / 60);
    // From millimetres to the metres that headerMaterial returns: 2500 becomes 2.5.
    headerMaterial_[0] = header.rightMaterial * 0.001;
    headerMaterial_[1] = header.leftMaterial * 0.001;
    return true;
}

GcodeParser::LineCount GcodeParser::countLines(LineReader& reader) {
    LineCount count;
    std::string_view line;
    std::string_view rest;
    for (;;) {
        const LineReader::Status status = reader.next(line);
        // A read error merely ends the count; load fails on an error met in its own pass.
        if (status == LineReader::Status::End || status == LineReader::Status::Error) {
            return count;
        }
        if (status == LineReader::Status::Line) {
            ++count.lines;
            if (commandOf(line, rest) == Command::Move) {
                ++count.moves;
            }
        }
    }
}

void GcodeParser::parseLine(std::string_view line, std::vector<GcodePoint>& points) {
    std::string_view rest;
    // rest is used only in the cases for which commandOf has set it.
    switch (commandOf(line, rest)) {
    case Command::Move:
        parseMove(rest, points);
        break;
    case Command::SetPosition:
        parseSetPosition(rest);
        break;
    case Command::ToolSelect:
        parseToolLetter(rest);
        break;
    case Command::Other:
        break;
    }
}

void GcodeParser::parseMove(std::string_view text, std::vector<GcodePoint>& points) {
    const GcodeWords words(text);
    // Tested before any word is taken over, so a refused line changes neither position nor feed.
    if (!words.allFinite()) {
        ++skipped_;
        return;
    }
    if (words.readParam('X', position_.x)) {
        xSeen_ = true;
    }
    if (words.readParam('Y', position_.y)) {
        ySeen_ = true;
    }
    if (words.readParam('Z', position_.z)) {
        zSeen_ = true;
    }
    if (words.readParam('F', feed_)) {
        feedSeen_ = true;
    }
    // Until the position and speed are all known a point would be drawn from nowhere.
    if (!(xSeen_ && ySeen_ && zSeen_ && feedSeen_)) {
        return;
    }
    // A move without E keeps the tool's last value, so its point repeats the extrusion reached so
    // far.
    words.readParam('E', eValue_[tool_]);
    // Offsets from G92 may carry a finite position past the float range.
    const Vec3 at = position_ + offset_;
    const double extrusion = eOffset_[tool_] + eValue_[tool_];
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) ||
        !std::isfinite(extrusion)) {
        // Only the point is left out; the words already read stay in the state for the next move.
        ++skipped_;
        return;
    }
    points.emplace_back(at, extrusion, feed_, static_cast<std::uint8_t>(tool_ == 0 ? 2 : 1));
}

void GcodeParser::parseSetPosition(std::string_view text) {
    const GcodeWords words(text);
    if (!words.allFinite()) {
        ++skipped_;
        return;
    }
    const char axes[3] = {'X', 'Y', 'Z'};
    for (int i = 0; i < 3; ++i) {
        float v = 0.0f;
        if (words.readParam(axes[i], v)) {
            offset_[i] += position_[i] - v;
        }
    }
    double e = 0.0;
    if (words.readParam('E', e)) {
        // The new E value stands for the extrusion reached so far.
        eOffset_[tool_] += eValue_[tool_] - e;
        eValue_[tool_] = e;
    }
}

// Extrusion values and offsets are kept per tool, so switching back goes on from that extruder's
// own count, while position and feed are shared.
void GcodeParser::parseToolLetter(std::string_view text) {
    // The view points into text and not into the temporary GcodeWords, so it is still valid on the
    // next line.
    const std::string_view number = GcodeWords(text).after('T');
    tool_ = !number.empty() && number[0] == '1' ? 1 : 0;
}
