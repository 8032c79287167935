#pragma once

#include <cstdint>
#include <string>

// The few system services of the printer library (clock, calendar time, folders), over POSIX.
namespace com {

// Milliseconds of a monotonic clock; every elapsed-time test of the library uses it.
uint64_t tick_count();

// A calendar time in UTC.
struct UtcTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

UtcTime utc_now();

// Seconds since the epoch, UTC.
int64_t utc_seconds();

// folder + "/" + name, without doubling a separator the folder already ends in.
std::string join_path(const std::string& folder, const std::string& name);

// The work folder used when a caller names none: ".Ulmasquire" in the system's temporary
// folder, created (one level) when missing.
std::string default_work_folder();

} // namespace com
