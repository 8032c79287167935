#pragma once

#include "geometry/GcodePoint.h"
#include "geometry/Progress.h"
#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LineReader;
class ModelInput;

// The parameter words of one G-code command: the first occurrence of every upper-case
// letter in the text before any ';' comment, leaving out what stands in parentheses, so that
// a comment such as "; Edge" never supplies a parameter. A number is blanks, a sign, digits
// and a decimal point, read without the C locale (a decimal-comma locale reads the same) and
// without an exponent, as G-code has none: in "Y2E5" the E is the next word.
class GcodeWords {
public:
    explicit GcodeWords(std::string_view text);

    bool has(char letter) const;
    // False when the letter is absent; else the number after it (0 when there is none, or
    // for the float variant when it does not fit a float) and true.
    bool readParam(char letter, double& value) const;
    bool readParam(char letter, float& value) const;
    // The text that follows the letter, empty when the letter is absent.
    std::string_view after(char letter) const;
    // False when a word's number is written as "nan" or "inf", overflows, or lies beyond a
    // float's range: such a command must not move anything.
    bool allFinite() const { return notFinite_ == 0; }

private:
    std::string_view text_;
    std::uint32_t present_ = 0;   // bit n for the letter 'A' + n
    std::uint32_t notFinite_ = 0; // the present letters whose numbers are not finite
    std::uint32_t offset_[26];    // where the text after the letter starts
    double value_[26];
};

// Reads a G-code file, or a ".gx" printer file (header, two thumbnails, G-code), into the
// path's points: one per G0/G1 move once X, Y, Z and F are all known. Understands G0/G1,
// G92 and the tool selection "M108 T0"/"M108 T1"; everything else is ignored.
class GcodeParser {
public:
    // Lines in the G-code part of a file.
    struct LineCount {
        std::size_t lines = 0; // every line read whole
        std::size_t moves = 0; // of those, the G0/G1 lines
    };

    explicit GcodeParser(const std::string& path);

    // Replaces points with the file's path. 0, or -1 after printing why: the file cannot be
    // opened, it has no G-code line, its ".gx" header is short or points outside the file,
    // or reading fails (the points read until then stay).
    int load(std::vector<GcodePoint>& points, ProgressCallback callback, void* user);
    // The same from an input opened by the caller (a file or a memory block); the path still
    // decides whether a ".gx" header comes first.
    int load(ModelInput& input, std::vector<GcodePoint>& points, ProgressCallback callback,
             void* user);

    // Moves and position changes skipped by the last load because a number in them was not
    // finite.
    std::uint64_t skippedLines() const { return skipped_; }

    // Print time of a ".gx" header in whole minutes, 0 without a header.
    float headerTime() const { return headerTime_; }
    // Material of a ".gx" header in metres: code 2 gives the right extruder's, any other
    // code the left one's; 0 without a header.
    double headerMaterial(const int& extruderCode) const;

    // Reads the header at the start of the file and moves to its G-code; false when the
    // file is shorter than the header or the G-code offset lies outside the file.
    bool readGxHeader(ModelInput& input);
    // Counts the lines the reader has left.
    static LineCount countLines(LineReader& reader);

    // Acts on one line as read (a trailing CR is harmless).
    void parseLine(std::string_view line, std::vector<GcodePoint>& points);
    // The text after "G0"/"G1".
    void parseMove(std::string_view text, std::vector<GcodePoint>& points);
    // The text after "G92".
    void parseSetPosition(std::string_view text);
    // The text after "M108": tool 1 when its T is followed by "1", else tool 0.
    void parseToolLetter(std::string_view text);

private:
    void resetState();

    std::string path_;
    Vec3 position_;
    Vec3 offset_;
    bool xSeen_ = false;
    bool ySeen_ = false;
    bool zSeen_ = false;
    bool feedSeen_ = false;
    double eValue_[2] = {0.0, 0.0};
    double eOffset_[2] = {0.0, 0.0};
    int tool_ = 0;
    float feed_ = 0.0f;
    std::uint64_t gcodeOffset_ = 0; // where the G-code starts in the file
    float headerTime_ = 0.0f;
    std::uint64_t skipped_ = 0;
    double headerMaterial_[2] = {0.0, 0.0}; // [0] extruder code 2, [1] extruder code 1
};
