#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace com {

// The library's small file: the log file and the file being uploaded.
class File {
public:
    // Throws std::invalid_argument ("Invalid file mode") when neither flag is set.
    File(std::string path, bool read, bool write);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Read only opens an existing file (a folder is none); with write the file is created when
    // missing and never truncated, the position at its start. Succeeds at once on an open file.
    bool open();
    bool is_open() const { return fd_ >= 0; }
    // Loop until length bytes are done or a transfer moves none; false on a failed call.
    bool read(void* data, size_t length, size_t& done);
    bool write(const void* data, size_t length, size_t& done);
    // Every later write goes to the end of the file, also when another writer has added to it.
    bool append();
    // Size in bytes, negative on failure.
    int64_t size() const;
    void close();

private:
    std::string path_;
    bool read_;
    bool write_;
    int fd_ = -1;
};

} // namespace com
