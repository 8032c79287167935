/*
 * Prints a formatted message to standard output behind a file and line prefix; the returned count
 * leaves out that prefix.
 */
#include "geometry/Log.h"

#include <cstdarg>
#include <cstdio>

int printLog(const char* sourceFile, int line, const char* format, ...) {
    std::printf("[%s, %d]: ", sourceFile ? sourceFile : "", line);
    va_list args;
    va_start(args, format);
    const int count = std::vprintf(format, args);
    va_end(args);
    return count;
}
