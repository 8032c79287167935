/*
 * Checks one raw command line, splits it into code and words, and matches those words against what
 * a command accepts. framingViolation has to come first, because parse cuts off the leading "~"
 * and the line end by position, without looking at them. The three matchers then read the words in
 * order and return false at the first one that does not fit.
 */
#include "EmuCommand.h"

#include <charconv>
#include <cstdlib>
#include <regex>

namespace emu {

namespace {

bool isFixed3(const std::string& text) {
    static const std::regex kFixed3("-?[0-9]+\\.[0-9]{3}");
    return std::regex_match(text, kFixed3);
}

bool isInteger(const std::string& text) {
    static const std::regex kInteger("-?[0-9]+");
    return std::regex_match(text, kInteger);
}

// The value of a checked number, read the same way whatever the C locale says.
double toDouble(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::string framingViolation(const std::string& raw) {
    if (raw.size() > kMaxLineLength)
        return "over-long line (" + std::to_string(raw.size()) + " bytes)";
    if (raw.size() < 2 || raw.compare(raw.size() - 2, 2, "\r\n") != 0)
        return "line without \\r\\n";
    if (raw[0] != '~')
        return "line without ~";
    // The bound leaves out the final "\r\n", which would itself count as control bytes; bytes from
    // 0x80 up pass.
    for (size_t i = 0; i + 2 < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c < 0x20 || c == 0x7f)
            return "control byte " + std::to_string(int(c)) + " in line";
    }
    return {};
}

EmuCommand EmuCommand::parse(const std::string& raw) {
    EmuCommand command;
    command.raw = raw;
    // One byte goes at the front and two at the end: "~M105\r\n" has 7 bytes, so 4 are kept from
    // index 1.
    const std::string body = raw.substr(1, raw.size() - 3);
    const size_t blank = body.find(' ');
    command.code = body.substr(0, blank);
    if (blank == std::string::npos)
        return command;
    command.rest = body.substr(blank + 1);
    size_t start = 0;
    // Adjacent or trailing blanks give empty words instead of vanishing: "~M105 \r\n" yields one
    // empty word, so noArguments is false.
    while (start <= command.rest.size()) {
        const size_t end = command.rest.find(' ', start);
        command.words.push_back(command.rest.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return command;
}

bool EmuCommand::fixedValues(const std::string& allowed, std::map<char, double>& values) const {
    size_t next = 0;
    for (const std::string& word : words) {
        if (word.empty())
            return false;
        const size_t key = allowed.find(word[0], next);
        if (key == std::string::npos || !isFixed3(word.substr(1)))
            return false;
        values[word[0]] = toDouble(word.substr(1));
        // Searching on from behind the last key enforces both order and uniqueness: with "XYZ"
        // allowed, Y moves next to 2, so a later X or a second Y is not found.
        next = key + 1;
    }
    return true;
}

bool EmuCommand::flagWords(const std::string& allowed, std::string& flags) const {
    size_t next = 0;
    flags.clear();
    for (const std::string& word : words) {
        const size_t key = word.size() == 1 ? allowed.find(word[0], next) : std::string::npos;
        if (key == std::string::npos)
            return false;
        flags += word;
        next = key + 1;
    }
    return true;
}

bool EmuCommand::integerValues(const std::vector<std::string>& keys,
                               std::vector<long long>& values) const {
    if (words.size() != keys.size())
        return false;
    values.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& word = words[i];
        // The prefix test has to come first: a word shorter than its key fails it, so substr never
        // starts past the end.
        if (word.compare(0, keys[i].size(), keys[i]) != 0 ||
            !isInteger(word.substr(keys[i].size())))
            return false;
        values.push_back(std::strtoll(word.c_str() + keys[i].size(), nullptr, 10));
    }
    return true;
}

} // namespace emu
