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

// How make_private_dir left a folder.
enum class DirState {
    Private, // exists, belongs to the effective user, no rights for group or others
    Missing, // could not be made
    Unsafe,  // exists but is not the user's own folder (or could not be checked)
};

// Creates dir (one level) with mode 0700, or checks an existing one: it must be a folder owned
// by the effective user (a symbolic link is refused unless followLinks), and the group's and
// others' rights are taken from it (the owner's are left as the user set them). The checks and the
// chmod go through one descriptor, so the entry cannot be swapped between them. cause (when given)
// gets the reason of a state other than Private.
DirState make_private_dir(const std::string& dir, bool followLinks, std::string* cause);

// The private work folder in tempFolder: ".Ulmasquire-<uid>", or, when that name is taken by
// something the user does not own, the first of ".Ulmasquire-<uid>-1" to "-8" that is the
// user's own (reused at every start), else a fresh folder with an unpredictable name.
// warning (when given) gets a text when the usual name could not be used.
std::string private_work_folder(const std::string& tempFolder, std::string* warning);

// The work folder used when a caller names none: private_work_folder of $TMPDIR, else /tmp.
// A warning of private_work_folder is written to standard error.
std::string default_work_folder();

} // namespace com
