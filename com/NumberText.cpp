/*
 * Converts numbers with to_chars, from_chars and a digit loop, none of which looks at the locale.
 * Both parsers first strip blanks and one sign, then apply the sign at the end.
 */
#include "com/NumberText.h"

#include <charconv>
#include <climits>

namespace com {

namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Takes a leading sign off text; true when it was a minus.
bool takeSign(std::string_view& text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-'))
        return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

} // namespace

std::string fixed3(double value) {
    // The longest finite double takes a sign, 309 digits, a point and 3 decimals, 314 characters
    // in all.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

int c_atoi(std::string_view text) {
    text = skipBlanks(text);
    const bool negative = takeSign(text);
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Growth stops above INT_MAX, so value cannot overflow: "99999999999" stays at 9999999999
        // and is clamped below.
        if (value <= INT_MAX)
            value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

double c_atof(std::string_view text) {
    text = skipBlanks(text);
    const bool negative = takeSign(text);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a minus of its own, so without the second test "--5" would be read as a
    // number instead of 0.
    if (result.ec == std::errc::invalid_argument || (!text.empty() && text[0] == '-'))
        return 0;
    return negative ? -value : value;
}

} // namespace com
