/*
 * Builds a command's text piece by piece: each appender adds a blank and its argument and returns
 * the object for chaining, and valid() judges the result.
 */
#include "com/CommandLine.h"

#include "com/NumberText.h"

namespace com {

CommandLine::CommandLine(std::string_view code) : code_(code) {}

CommandLine& CommandLine::word(std::string_view text) {
    arguments_ += ' ';
    arguments_ += text;
    return *this;
}

CommandLine& CommandLine::fixed(char key, double value) {
    arguments_ += ' ';
    arguments_ += key;
    arguments_ += fixed3(value);
    return *this;
}

CommandLine& CommandLine::integer(char key, long long value) {
    arguments_ += ' ';
    arguments_ += key;
    arguments_ += std::to_string(value);
    return *this;
}

bool CommandLine::valid() const {
    // The 3 counts "~" and "\r\n", which leaves 124 bytes for code and arguments.
    if (code_.size() + arguments_.size() + 3 > kMaxLength)
        return false;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, pass.
    for (unsigned char c : code_ + arguments_) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

} // namespace com
