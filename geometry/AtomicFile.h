#pragma once

#include <cstddef>
#include <string>

// Writes a file through a temporary file in the target's folder, which replaces the target
// only when every byte is written and flushed to the disk. A write that fails or is never
// committed leaves the old file byte for byte and removes the temporary file. A symbolic
// link is followed, so that the file it names is replaced and the link stays; an existing
// target that is not a regular file (a device, a pipe) cannot be replaced and is written
// in place.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    // Discards an uncommitted write.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; on failure error() tells why.
    bool open();
    // Writes all n bytes; false once any write has failed (later writes do nothing).
    bool write(const void* data, size_t n);
    // Flushes the bytes to the disk and renames the temporary file over the target; false,
    // with the temporary file removed and the target untouched, when anything failed.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Empty until something fails.
    const std::string& error() const { return error_; }

private:
    // Keeps the first failure: the step that failed, when given, and the system's reason.
    void fail(const char* what, int error);

    std::string path_;
    // The file that is replaced: the target, or what its symbolic link names.
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool inPlace_ = false;
    bool failed_ = false;
    std::string error_;
};
