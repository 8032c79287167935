/*
 * Prints messages headed by their place in the source. The repository root is worked out at
 * compile time from this file's own path, then cut from the front of callers' paths.
 */
#include "geometry/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace {

// The repository root as the compiler spelled it, found from this file's own path.
constexpr std::string_view kThisFile = __FILE__;
constexpr std::string_view kThisFileInRepo = "geometry/Log.cpp";
// The length is tested first, since the subtraction would wrap for a shorter path.
static_assert(kThisFile.size() >= kThisFileInRepo.size() &&
                  kThisFile.substr(kThisFile.size() - kThisFileInRepo.size()) == kThisFileInRepo,
              "Log.cpp must stay at geometry/ to find the repository root");
constexpr std::string_view kRepoRoot =
    kThisFile.substr(0, kThisFile.size() - kThisFileInRepo.size());

const char* repoRelative(const char* path) {
    // The result points into path, so it lives only as long as path does.
    return std::string_view(path).substr(0, kRepoRoot.size()) == kRepoRoot ? path + kRepoRoot.size()
                                                                           : path;
}

} // namespace

int printLog(const char* sourceFile, int line, const char* format, ...) {
    std::printf("[%s, %d]: ", sourceFile ? repoRelative(sourceFile) : "", line);
    va_list args;
    va_start(args, format);
    const int count = std::vprintf(format, args);
    va_end(args);
    return count;
}
