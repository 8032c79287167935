#pragma once

#include <map>
#include <string>
#include <vector>

namespace emu {

// One command line as the printer takes it apart: "~CODE word word...\r\n".
struct EmuCommand {
    std::string raw;  // as received, with its line end
    std::string code; // "M105"
    std::string rest; // everything after the code and one blank
    std::vector<std::string> words;

    // Splits a raw line; the framing must have been checked first.
    static EmuCommand parse(const std::string& raw);

    bool noArguments() const { return words.empty(); }
    // Words "K<value>" with keys from the allowed ones, in their order, each at most once,
    // values written with exactly three decimals and a point.
    bool fixedValues(const std::string& allowed, std::map<char, double>& values) const;
    // Words of one letter from the allowed ones, in their order, each at most once.
    bool flagWords(const std::string& allowed, std::string& flags) const;
    // Exactly the words key1<int> key2<int> ... in that order.
    bool integerValues(const std::vector<std::string>& keys, std::vector<long long>& values) const;
};

// What is wrong with the framing of a raw command line ("~", "\r\n", length, control bytes),
// or an empty text.
std::string framingViolation(const std::string& raw);

// The longest line the printer takes, with its "\r\n".
constexpr size_t kMaxLineLength = 127;

} // namespace emu
