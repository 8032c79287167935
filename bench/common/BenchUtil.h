#pragma once

#include <chrono>
#include <functional>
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

// Pinned to fewer processors than the machine has, Mesa's software renderer gives up its
// rasterizer threads and rasterizes in the drawing thread, a path that the application never
// takes on a machine of this class. One rasterizer thread per processor this process may use
// keeps the threaded path, only narrower. Call before the first OpenGL context is made.
void matchRendererThreadsToAffinity();

// Prints one "name: value unit" line and flushes it.
void printFigure(const std::string& name, double value, const std::string& unit);

// A descriptor on /dev/null: what the code under measure prints on standard output (its
// counts and timings) goes there, so that the figures stand alone.
int discardedOutput();

// A path under the system's temporary folder for generated inputs.
std::string tempPath(const std::string& fileName);

// The file a benchmark reads: the one named on its command line, or one it generates.
struct InputFile {
    std::string path;
    bool generated = false;

    // Removes the file if the benchmark generated it.
    void removeGenerated() const;
};

// argv[1] when given; otherwise write makes fileName under the temporary folder. False, after
// a message on standard error, when that fails.
bool prepareInput(int argc, char** argv, const std::string& fileName,
                  const std::function<bool(const std::string& path)>& write, InputFile& input);

// A write for prepareInput by a generator class that opens the file on construction, tells
// ok() whether it could, and fills it in writeAll().
template <typename Writer> bool writeWith(const std::string& path) {
    Writer writer(path);
    if (!writer.ok())
        return false;
    writer.writeAll();
    return true;
}

} // namespace bench
