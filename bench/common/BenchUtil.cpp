/*
 * Helpers the benchmarks share: timing, memory figures read from Linux, one-line results, and
 * input files that are either named by the user or generated in the temporary folder.
 */
#include "BenchUtil.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

double Stopwatch::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void matchRendererThreadsToAffinity() {
    cpu_set_t set;
    // A thread count already set in the environment wins, and a failed affinity query leaves the
    // default.
    if (std::getenv("LP_NUM_THREADS") || sched_getaffinity(0, sizeof(set), &set) != 0)
        return;
    setenv("LP_NUM_THREADS", std::to_string(CPU_COUNT(&set)).c_str(), 1);
}

long peakRssBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes.
    return usage.ru_maxrss * 1024L;
}

long currentRssBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The second field of statm is the resident size in pages; it stays 0 if the file cannot be
    // read.
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

int discardedOutput() {
    // Opened once and shared by later calls, so callers must not close it.
    static const int null = open("/dev/null", O_WRONLY);
    return null;
}

void printFigure(const std::string& name, double value, const std::string& unit) {
    std::printf("%s: %.3f %s\n", name.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

std::string tempPath(const std::string& fileName) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + fileName;
}

void InputFile::removeGenerated() const {
    if (generated)
        std::remove(path.c_str());
}

bool prepareInput(int argc, char** argv, const std::string& fileName,
                  const std::function<bool(const std::string& path)>& write, InputFile& input) {
    if (argc > 1) {
        input = {argv[1], false};
        return true;
    }
    input = {tempPath(fileName), true};
    if (write(input.path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", input.path.c_str());
    return false;
}

} // namespace bench
