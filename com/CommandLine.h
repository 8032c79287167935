#pragma once

#include <string>
#include <string_view>

namespace com {

// One command line: "~", the G or M code, arguments each behind a blank, "\r\n". A line that
// holds a control byte in an argument, or that would not fit the printer's 128-byte line,
// is refused before it is sent.
class CommandLine {
public:
    static constexpr size_t kMaxLength = 127; // bytes with "\r\n"; the printer adds a zero

    explicit CommandLine(std::string_view code);

    // " " + text, as given (a name, a path, a flag such as "X" or "T0").
    CommandLine& word(std::string_view text);
    // " " + key + value with three decimals.
    CommandLine& fixed(char key, double value);
    // " " + key + integer.
    CommandLine& integer(char key, long long value);

    // The bytes to send.
    std::string bytes() const { return "~" + code_ + arguments_ + "\r\n"; }
    // The printer's acknowledgement of this command.
    std::string ack() const { return "CMD " + code_ + " Received."; }
    bool valid() const;

private:
    std::string code_;
    std::string arguments_;
};

} // namespace com
