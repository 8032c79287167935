#include "com/Platform.h"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

namespace com {

uint64_t tick_count() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

UtcTime utc_now() {
    const time_t now = time(nullptr);
    tm parts{};
    gmtime_r(&now, &parts);
    UtcTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    return t;
}

int64_t utc_seconds() {
    return int64_t(time(nullptr));
}

std::string join_path(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string default_work_folder() {
    const char* temp = std::getenv("TMPDIR");
    const std::string folder = join_path(temp && *temp ? temp : "/tmp", ".Ulmasquire");
    mkdir(folder.c_str(), 0700);
    return folder;
}

} // namespace com
