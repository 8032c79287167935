#pragma once

#include <string>

namespace engine {

// The failure a back-end throws inside a request and turns into its result code before
// returning: 2 output conversion, 3 mesh export, 4 program, 5 configuration file, 6 a setting
// the program cannot follow. The message is for the log; the cause, when given, tells the user
// the same in the words of the job, without the back-end's own prefixes and temporary files.
class Exception {
public:
    Exception(int code, std::string message, std::string cause = {})
        : code_(code), message_(std::move(message)), cause_(std::move(cause)) {}

    int code() const { return code_; }
    std::string message() const { return message_; }
    std::string cause() const { return cause_.empty() ? message_ : cause_; }

private:
    int code_;
    std::string message_;
    std::string cause_;
};

} // namespace engine
