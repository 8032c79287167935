/*
 * Case conversion, trimming and time stamps for short texts: the case functions work on their own
 * copy, while the trims edit the caller's buffer and hand a null pointer back unchanged.
 */
#include "geometry/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::string toUpperCase(std::string text) {
    // toupper needs a value in the range of unsigned char, and a plain char may be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string toLowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

char* trimLeft(char* text) {
    if (!text) {
        return text;
    }
    const char* start = text;
    while (isBlank(*start)) {
        ++start;
    }
    if (start != text) {
        // Source and target overlap, so memcpy would not do; the extra byte carries the terminator
        // along.
        std::memmove(text, start, std::strlen(start) + 1);
    }
    return text;
}

char* trimRight(char* text) {
    if (!text) {
        return text;
    }
    size_t end = std::strlen(text);
    // The test of end comes first, so text of blanks alone stops at 0 and becomes empty.
    while (end > 0 && isBlank(text[end - 1])) {
        --end;
    }
    text[end] = '\0';
    return text;
}

char* trim(char* text) {
    return trimRight(trimLeft(text));
}

std::string timestampString() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return timestampString(local);
}

std::string timestampString(const std::tm& localTime) {
    char buffer[80];
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d %I:%M:%S", &localTime);
    return std::string(buffer, n);
}
