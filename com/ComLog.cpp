/*
 * Writes a connection's log lines to a file named after its start time, and deletes old files by
 * the same name pattern. Each line is put together in one reused buffer and written in a single
 * call.
 */
#include "com/ComLog.h"

#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

namespace {

constexpr size_t kLineStep = 4096;

} // namespace

ComLog::ComLog(const std::string& folder, bool enabled) {
    // Without a file, path_ stays empty and write() does nothing.
    if (!enabled)
        return;
    line_.reserve(2 * kLineStep);
    path_ = join_path(folder, file_name(utc_now()));
    auto file = std::make_unique<File>(path_, false, true);
    if (!file->open() || !file->append())
        throw std::runtime_error("open log file failure");
    file_ = std::move(file);
}

std::string ComLog::file_name(const UtcTime& t) {
    char name[96];
    // Numbers are not padded: a start at 20:05:09 UTC gives a name ending in "_28-5-9.log".
    std::snprintf(name, sizeof name, "libcom-%d-%d-%d_%d-%d-%d.log", t.year, t.month, t.day,
                  t.hour + 8, t.minute, t.second);
    return name;
}

void ComLog::write(std::string_view text) {
    if (!file_)
        return;
    const UtcTime t = utc_now();
    char stamp[64];
    const int stampLength = std::snprintf(stamp, sizeof stamp, "%d-%d-%d %d:%d:%d", t.year, t.month,
                                          t.day, t.hour, t.minute, t.second);
    // The 8 spare bytes cover the ": " and the newline.
    const size_t needed = size_t(stampLength) + text.size() + 8;
    if (needed > line_.capacity())
        line_.reserve((needed / kLineStep + 1) * kLineStep);
    line_.assign(stamp, size_t(stampLength));
    line_ += ": ";
    line_ += text;
    line_ += '\n';
    size_t written = 0;
    if (!file_->write(line_.data(), line_.size(), written) || written != line_.size())
        throw std::runtime_error("It's not enough disk space");
}

int remove_old_logs(const std::string& folder, long seconds) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return -1;
    const int64_t cutoff = utc_seconds() - seconds;
    bool matched = false;
    while (const dirent* entry = readdir(dir)) {
        if (fnmatch("libcom-*.log", entry->d_name, 0) != 0)
            continue;
        // Set before the age is looked at, so a folder holding nothing but recent logs still gives
        // 0.
        matched = true;
        const std::string path = join_path(folder, entry->d_name);
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        // A file written exactly at the cutoff is kept. A failed deletion is not reported.
        if (int64_t(info.st_mtime) < cutoff)
            unlink(path.c_str());
    }
    closedir(dir);
    return matched ? 0 : -1;
}

} // namespace com
