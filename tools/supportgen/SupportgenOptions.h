#pragma once

#include <string>

// What supportgen does: the model file, how high above the plate its lowest point sits, and
// where to write the placed model (empty: nowhere).
struct SupportgenOptions {
    std::string model;
    float lift = 0.0f;
    std::string placedOut;
};

// Reads the command line (the program name first); false with a message when it is malformed.
bool parseSupportgenOptions(int argc, const char* const* argv, SupportgenOptions* options,
                            std::string* error);

const char* supportgenUsage();
