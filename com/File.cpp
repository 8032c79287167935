/*
 * Wraps a POSIX descriptor, kept in fd_ with -1 for closed, behind calls that carry partial
 * transfers on. open() must succeed before reading, writing or append(), and the destructor closes
 * what is still open. A true from read() or write() only means that no call failed, so the caller
 * compares done with length.
 */
#include "com/File.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

namespace {

// Repeats a read or write call until length bytes are done or one moves none.
template <typename Call> bool transferAll(size_t length, size_t& done, Call call) {
    done = 0;
    while (done < length) {
        const ssize_t n = call(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // At the end of the file, for instance: 10 bytes left and a length of 16 give done 10 and
        // true.
        if (n == 0)
            break;
        done += size_t(n);
    }
    return true;
}

} // namespace

File::File(std::string path, bool read, bool write)
    : path_(std::move(path)), read_(read), write_(write) {
    if (!read && !write)
        throw std::invalid_argument("Invalid file mode");
}

File::~File() {
    close();
}

bool File::open() {
    if (is_open())
        return true;
    int flags = O_CLOEXEC;
    if (write_)
        flags |= (read_ ? O_RDWR : O_WRONLY) | O_CREAT;
    else
        flags |= O_RDONLY | O_NONBLOCK; // a FIFO must not block the open until a writer comes
    fd_ = ::open(path_.c_str(), flags, 0644);
    struct stat info {};
    if (fd_ >= 0 &&
        (fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode) || (!write_ && !S_ISREG(info.st_mode)))) {
        close();
        // Set after close(), which may change errno itself. info starts zeroed, so a failed fstat
        // gives EINVAL.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    // Only the open needed the flag; later reads are to block normally.
    if (fd_ >= 0 && !write_ && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
        close();
    return fd_ >= 0;
}

bool File::read(void* data, size_t length, size_t& done) {
    return transferAll(length, done, [&](size_t at) {
        return ::read(fd_, static_cast<char*>(data) + at, length - at);
    });
}

bool File::write(const void* data, size_t length, size_t& done) {
    return transferAll(length, done, [&](size_t at) {
        return ::write(fd_, static_cast<const char*>(data) + at, length - at);
    });
}

bool File::append() {
    // F_SETFL replaces the status flags, so the present ones are read first and kept.
    const int flags = fcntl(fd_, F_GETFL);
    return flags >= 0 && fcntl(fd_, F_SETFL, flags | O_APPEND) == 0;
}

int64_t File::size() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0)
        return -1;
    return int64_t(info.st_size);
}

void File::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace com
