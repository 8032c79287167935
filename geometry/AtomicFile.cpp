#include "geometry/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Room left in a file name for the temporary file's dot, tag and suffix.
constexpr size_t kMaxBaseInTempName = 200;
constexpr int kNameAttempts = 100;

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that no other writer of this process or another is likely to pick at once;
// creation with O_EXCL settles any clash.
std::string tempName(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned long tag = (static_cast<unsigned long>(now) * 2654435761u) ^
                              (static_cast<unsigned long>(getpid()) << 20) ^ counter++;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08lx.tmp", tag & 0xffffffffUL);
    const std::string folder = folderOf(target);
    return (folder == "/" ? "" : folder) + "/." + baseOf(target).substr(0, kMaxBaseInTempName) +
           suffix;
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::fail(const char* what, int error) {
    if (failed_)
        return;
    failed_ = true;
    error_ = what ? std::string(what) + ": " + std::strerror(error) : std::strerror(error);
}

bool AtomicFile::open() {
    discard();
    failed_ = false;
    inPlace_ = false;
    error_.clear();
    if (path_.empty()) {
        fail(nullptr, ENOENT);
        return false;
    }
    target_ = path_;
    struct stat info {};
    if (lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // A dangling link is replaced by the file itself.
        if (char* resolved = realpath(path_.c_str(), nullptr)) {
            target_ = resolved;
            std::free(resolved);
        }
    }
    const bool exists = stat(target_.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        fail(nullptr, errno);
        return false;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        fail(nullptr, EISDIR);
        return false;
    }
    // Renaming over a file the user made read-only would replace it all the same.
    if (exists && access(target_.c_str(), W_OK) != 0) {
        fail(nullptr, errno);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        inPlace_ = true;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            fail(nullptr, errno);
        return fd_ >= 0;
    }
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        temp_ = tempName(target_);
        // A new file gets the mode that the umask leaves of 0666, as the target would.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        fail(nullptr, errno);
        temp_.clear();
        return false;
    }
    if (exists) {
        // The replacement keeps the old file's permissions and, where allowed, its owner.
        if (fchmod(fd_, info.st_mode & 07777) != 0) {
        }
        if ((info.st_uid != geteuid() || info.st_gid != getegid()) &&
            fchown(fd_, info.st_uid, info.st_gid) != 0) {
        }
    }
    return true;
}

bool AtomicFile::write(const void* data, size_t n) {
    if (fd_ < 0 || failed_)
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::write(fd_, bytes, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(nullptr, errno);
            return false;
        }
        bytes += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        if (!failed_)
            fail("Not Open", EBADF);
        return false;
    }
    // A device or pipe written in place may not support flushing to a disk.
    if (!failed_ && fsync(fd_) != 0 && !(inPlace_ && (errno == EINVAL || errno == EROFS)))
        fail("Flush To Disk Failed", errno);
    if (::close(fd_) != 0)
        fail("Close Failed", errno);
    fd_ = -1;
    if (failed_) {
        discard();
        return false;
    }
    if (inPlace_)
        return true;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail("Cannot Replace The File", errno);
        discard();
        return false;
    }
    temp_.clear();
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        if (fsync(folder) != 0) {
        }
        ::close(folder);
    }
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
}
