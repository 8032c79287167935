#pragma once

#include "com/File.h"
#include "com/Platform.h"

#include <memory>
#include <string>
#include <string_view>

namespace com {

// One connection's log file: "libcom-<date>_<time>.log" in the log folder, one line per
// operation, each stamped with the UTC time.
class ComLog {
public:
    // With enabled, creates or opens the file (appending to one of the same second, which
    // another connection may be writing too); throws std::runtime_error ("open log file
    // failure") when it cannot.
    ComLog(const std::string& folder, bool enabled);

    bool enabled() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    // Appends "<time>: <text>\n"; throws std::runtime_error ("It's not enough disk space")
    // when the line cannot be written whole.
    void write(std::string_view text);

    // The file name for a connection made at t: the hour field is the UTC hour plus 8 with no
    // carry into the day, as the files have always been named.
    static std::string file_name(const UtcTime& t);

private:
    std::string path_;
    std::unique_ptr<File> file_;
    std::string line_;
};

// Deletes the "libcom-*.log" files in folder last written more than seconds ago (folders
// are kept); 0, or -1 when the folder cannot be read or holds no log file.
int remove_old_logs(const std::string& folder, long seconds);

} // namespace com
