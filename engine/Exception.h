#pragma once

#include <string>

namespace engine {

// The failure a back-end throws inside a request and turns into its result code before
// returning: 2 output conversion, 3 mesh export, 4 program, 5 configuration file.
class Exception {
public:
    Exception(int code, std::string message) : code_(code), message_(std::move(message)) {}

    int code() const { return code_; }
    std::string message() const { return message_; }

private:
    int code_;
    std::string message_;
};

} // namespace engine
