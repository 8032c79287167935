#pragma once

#include <clocale>
#include <string>

// The C library's de_DE.UTF-8 locale, whose decimal separator is a comma, in force for the
// life of the object; the locale before comes back after.
class DecimalCommaLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";

    DecimalCommaLocale()
        : saved_(std::setlocale(LC_ALL, nullptr)), ok_(std::setlocale(LC_ALL, kName) != nullptr) {}
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Whether the locale is installed and now in force.
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_;
};
