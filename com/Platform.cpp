#include "com/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Fixed fallback names tried before a random one.
constexpr int kFallbackFolders = 8;

} // namespace

DirState make_private_dir(const std::string& dir, bool followLinks, std::string* cause) {
    std::string ignored;
    std::string& why = cause ? *cause : ignored;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return DirState::Missing;
    }
    const int fd =
        ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        struct stat link;
        // A link refused by O_NOFOLLOW reads "Not a directory", which would mislead.
        why = !followLinks && ::lstat(dir.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                  ? "a symbolic link"
                  : std::strerror(errno);
        return DirState::Unsafe;
    }
    struct stat st;
    DirState state = DirState::Private;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        state = DirState::Unsafe;
    } else if (st.st_uid != ::geteuid()) {
        why = "owned by user " + std::to_string(st.st_uid);
        state = DirState::Unsafe;
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
        // Only the group's and others' rights are taken: a folder the user made read-only
        // stays so.
        why = std::strerror(errno);
        state = DirState::Unsafe;
    }
    ::close(fd);
    return state;
}

std::string private_work_folder(const std::string& tempFolder, std::string* warning) {
    const std::string dir = join_path(tempFolder, ".Ulmasquire-" + std::to_string(::geteuid()));
    std::string cause;
    if (make_private_dir(dir, false, &cause) != DirState::Unsafe)
        return dir;
    // The same fallback at every start, so that none is left behind per start; a random one
    // only when someone else holds all of them.
    for (int i = 1; i <= kFallbackFolders; ++i) {
        const std::string fallback = dir + "-" + std::to_string(i);
        if (make_private_dir(fallback, false, nullptr) != DirState::Unsafe) {
            if (warning)
                *warning =
                    "Work folder " + dir + " is not private (" + cause + "); using " + fallback;
            return fallback;
        }
    }
    std::string pattern = dir + "-XXXXXX";
    if (::mkdtemp(&pattern[0])) {
        if (warning)
            *warning = "Work folder " + dir + " is not private (" + cause + "); using " + pattern;
        return pattern;
    }
    if (warning)
        *warning = "Work folder " + dir + " is not private (" + cause +
                   ") and no private one could be made: " + std::strerror(errno);
    return dir;
}

std::string default_work_folder() {
    const char* temp = std::getenv("TMPDIR");
    std::string warning;
    const std::string dir = private_work_folder(temp && *temp ? temp : "/tmp", &warning);
    // Said once per call on standard error: the caller has no other channel for it.
    if (!warning.empty())
        std::fprintf(stderr, "%s\n", warning.c_str());
    return dir;
}

} // namespace com
