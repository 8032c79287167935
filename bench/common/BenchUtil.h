#pragma once

#include <chrono>
#include <string>

namespace bench {

// Wall-clock stopwatch started at construction.
class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const;

private:
    std::chrono::steady_clock::time_point start_;
};

// Peak resident set size of this process so far, in bytes.
long peakRssBytes();
// Current resident set size of this process, in bytes.
long currentRssBytes();

// Prints one "name: value unit" line and flushes it.
void printFigure(const std::string& name, double value, const std::string& unit);

// A path under the system's temporary folder for generated inputs.
std::string tempPath(const std::string& fileName);

} // namespace bench
