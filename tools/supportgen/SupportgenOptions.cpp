/*
 * Reads the command line in one pass into the options, stopping at the first malformed argument
 * with a message the caller can print beside the usage text. Options and the model file may come
 * in any order. Fields set before a failure keep their new values, so the options count only after
 * a true return.
 */
#include "SupportgenOptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parseLift(const char* text, float* lift) {
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof stops at the first character it cannot use, so end must have moved and reached the
    // terminator: "2.5" passes, "2.5mm" and "" do not. "1e99" overflows to infinity and fails
    // isfinite, as "nan" does.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0.0f)
        return false;
    *lift = value;
    return true;
}

} // namespace

bool parseSupportgenOptions(int argc, const char* const* argv, SupportgenOptions* options,
                            std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool takesValue = !std::strcmp(arg, "--lift") || !std::strcmp(arg, "--placed");
        // Checked before either branch steps i, so argv[++i] stays below argc.
        if (takesValue && i + 1 >= argc) {
            *error = std::string(arg) + " needs a value";
            return false;
        }
        if (!std::strcmp(arg, "--lift")) {
            if (!parseLift(argv[++i], &options->lift)) {
                *error = std::string("bad lift ") + argv[i] + " (millimetres, 0 or more)";
                return false;
            }
        } else if (!std::strcmp(arg, "--placed")) {
            options->placedOut = argv[++i];
        } else if (arg[0] == '-' && arg[1] == '-') {
            *error = std::string("unknown option ") + arg;
            return false;
        } else if (options->model.empty()) {
            options->model = arg;
        } else {
            *error = std::string("more than one model file: ") + arg;
            return false;
        }
    }
    if (options->model.empty()) {
        *error = "no model file";
        return false;
    }
    return true;
}

const char* supportgenUsage() {
    return "usage: supportgen MODEL [--lift MM] [--placed OUT.stl]\n"
           "Places MODEL on the plate (its lowest point MM above it), generates its supports\n"
           "and prints one line per column: id parent x1 y1 z1 x2 y2 z2 ... (parent -1 for a\n"
           "root; world millimetres, upper end first). Timings and progress go to standard\n"
           "error; --placed writes the placed model as a binary STL.\n";
}
