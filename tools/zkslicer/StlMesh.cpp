/*
 * Reads an STL file into a list of corner triples, or just into counts and a bounding box, and
 * writes such a list back as binary STL. read resets the object, tells binary from text by
 * comparing sizes, and passes the data to readBinary, to a loop over bytes already in memory, or
 * to parseAscii. All three hand their facets to add, the one place that drops, counts, measures
 * and stores them. A read that fails midway leaves behind the facets added before the error.
 */
#include "StlMesh.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

constexpr std::size_t kHeader = 84; // the 80-byte title and the facet count
constexpr std::size_t kRecord = 50; // normal, three corners and the attribute word
// Binary records read at a time into one reused block: a large file costs neither a copy
// of itself in memory nor the page faults of growing one.
constexpr std::size_t kBlockRecords = 4096;

// Owns the descriptor, so every early return in read closes it. A failed open may be passed in,
// since a negative value is not closed; copying is barred because two owners would close the same
// number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to n bytes, fewer only at the end of the file; -1 on an error.
ssize_t readFull(int fd, char* dst, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd, dst + done, n - done);
        // A signal that arrives before any data is no failure, so the same read is tried again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool degenerate(const float* c) {
    for (int i = 0; i < 9; ++i) {
        // This test has to come first: a NaN corner gives a NaN normal, which compares unequal to
        // zero and would pass as a facet with area.
        if (!std::isfinite(c[i])) {
            return true;
        }
    }
    // Two edges from the first corner, widened to double before subtracting so that thin facets
    // lose less to rounding. Corners (0,0,0), (1,0,0), (2,0,0) give edges (1,0,0) and (2,0,0),
    // whose cross product is zero, so the facet is dropped.
    const double ux = double(c[3]) - c[0], uy = double(c[4]) - c[1], uz = double(c[5]) - c[2];
    const double vx = double(c[6]) - c[0], vy = double(c[7]) - c[1], vz = double(c[8]) - c[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // A repeated corner or three corners on one line both leave no area.
    return nx == 0.0 && ny == 0.0 && nz == 0.0;
}

} // namespace

void StlMesh::add(const float* corners) {
    if (degenerate(corners)) {
        ++dropped_;
        return;
    }
    // Reached only by facets that are kept, so a stray NaN or a collapsed facet cannot distort the
    // box.
    for (int k = 0; k < 3; ++k) {
        for (int a = 0; a < 3; ++a) {
            box_[a] = std::min(box_[a], corners[k * 3 + a]);
            box_[a + 3] = std::max(box_[a + 3], corners[k * 3 + a]);
        }
    }
    ++kept_;
    if (keep_) {
        Triangle t;
        std::memcpy(t.data(), corners, sizeof(float) * 9);
        triangles_.push_back(t);
    }
}

bool StlMesh::read(const std::string& path, bool keep, std::string& error) {
    triangles_.clear();
    kept_ = 0;
    dropped_ = 0;
    keep_ = keep;
    binary_ = false;
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted infinities let the first corner set both ends of each axis without a special case;
    // a mesh with no kept facet still has them afterwards.
    box_ = {inf, inf, inf, -inf, -inf, -inf};
    const FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        error = "cannot open model file '" + path + "': " + std::strerror(errno);
        return false;
    }
    const auto readFailed = [&path, &error] {
        error = "cannot read model file '" + path + "': " + std::strerror(errno);
        return false;
    };
    // A regular file whose size fits the count in its header is binary STL.
    struct stat info {};
    const bool regular = fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && std::uint64_t(info.st_size) >= kHeader) {
        char header[kHeader];
        const ssize_t got = readFull(file.get(), header, sizeof header);
        if (got < 0) {
            return readFailed();
        }
        std::uint32_t count = 0;
        std::memcpy(&count, header + 80, 4);
        // Two facets need exactly 84 + 50 * 2 = 184 bytes. The product is taken in 64 bits, so a
        // text file whose bytes 80 to 83 happen to form a huge count cannot wrap round to a
        // matching size. The title is not consulted, so a binary file may begin with "solid".
        if (std::size_t(got) == kHeader &&
            std::uint64_t(info.st_size) == kHeader + kRecord * std::uint64_t(count)) {
            binary_ = true;
            return readBinary(file.get(), count, path, error);
        }
        // The header test has consumed the first 84 bytes, which the text reader needs as well.
        if (lseek(file.get(), 0, SEEK_SET) != 0) {
            return readFailed();
        }
    }
    // Text STL, or a file whose size is not known before it is read (a pipe). Its triangles
    // are kept even by scan: such a file is never handed on as it is, and may not be read
    // twice.
    keep_ = true;
    std::string bytes;
    if (regular) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char chunk[1 << 16];
    ssize_t n;
    // readFull returns a short block only at the end of the file, and then 0, so a pipe that
    // delivers small pieces is still read whole.
    while ((n = readFull(file.get(), chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    if (n < 0) {
        return readFailed();
    }
    std::uint32_t count = 0;
    if (bytes.size() >= kHeader) {
        std::memcpy(&count, bytes.data() + 80, 4);
    }
    // The same size test as above, now on the bytes received, because a pipe has no size to
    // compare beforehand.
    binary_ = bytes.size() >= kHeader && bytes.size() == kHeader + kRecord * std::uint64_t(count);
    if (binary_) {
        triangles_.reserve(count);
        float corners[9];
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(corners, bytes.data() + kHeader + kRecord * std::size_t(i) + 12,
                        sizeof corners);
            add(corners);
        }
        return true;
    }
    return parseAscii(bytes, path, error);
}

// Expects fd to stand just past the header. 10000 facets are read as blocks of 4096, 4096 and 1808
// records.
bool StlMesh::readBinary(int fd, std::uint32_t count, const std::string& path, std::string& error) {
    if (keep_) {
        triangles_.reserve(count);
    }
    std::vector<char> block(kBlockRecords * kRecord);
    float corners[9];
    for (std::uint32_t left = count; left > 0;) {
        const std::uint32_t records =
            static_cast<std::uint32_t>(std::min<std::size_t>(left, kBlockRecords));
        const std::size_t want = records * kRecord;
        const ssize_t got = readFull(fd, block.data(), want);
        if (got < 0) {
            error = "cannot read model file '" + path + "': " + std::strerror(errno);
            return false;
        }
        // The size matched the count when read checked it, so a short block means that the file
        // has changed since.
        if (std::size_t(got) != want) {
            error = "model file '" + path + "' became shorter while it was read";
            return false;
        }
        for (std::uint32_t i = 0; i < records; ++i) {
            // The 12 bytes skipped are the stored normal; the file's normals are not used here.
            std::memcpy(corners, block.data() + kRecord * i + 12, sizeof corners);
            add(corners);
        }
        left -= records;
    }
    return true;
}

// Looks only for the word "vertex" and takes the corners three at a time, so the facet, loop and
// end keywords are not checked. A file that begins with "solid" but has no vertex gives an empty
// mesh and still succeeds.
bool StlMesh::parseAscii(const std::string& text, const std::string& path, std::string& error) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text.compare(start, 5, "solid") != 0) {
        error = "model file '" + path + "' is no STL file (neither binary nor text)";
        return false;
    }
    float corners[9];
    int corner = 0;
    // The name on the "solid" line may hold any word.
    std::size_t pos = text.find('\n', start);
    while (pos != std::string::npos && (pos = text.find("vertex", pos)) != std::string::npos) {
        pos += 6;
        const char* p = text.c_str() + pos;
        for (int a = 0; a < 3; ++a) {
            char* end = nullptr;
            // strtof skips white space, line breaks included, and stops at the terminating null of
            // c_str. It also accepts "nan" and "inf"; add drops such facets.
            corners[corner * 3 + a] = std::strtof(p, &end);
            if (end == p) {
                error = "model file '" + path + "': a vertex line lacks its numbers";
                return false;
            }
            p = end;
        }
        pos = static_cast<std::size_t>(p - text.c_str());
        if (++corner == 3) {
            add(corners);
            corner = 0;
        }
    }
    if (corner != 0) {
        error = "model file '" + path + "' ends inside a facet";
        return false;
    }
    return true;
}

bool StlMesh::writeBinary(const std::string& path, std::string& error) const {
    FilePtr file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    char header[kHeader] = {};
    // Only stored triangles are written, so after scan of a binary file the count is 0 whatever
    // facetCount says.
    const std::uint32_t count = static_cast<std::uint32_t>(triangles_.size());
    std::memcpy(header + 80, &count, 4);
    bool ok = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header;
    // Zero normals and attribute words around the corners, written a block at a time.
    std::vector<char> block(kBlockRecords * kRecord, '\0');
    for (std::size_t first = 0; ok && first < triangles_.size(); first += kBlockRecords) {
        const std::size_t records = std::min(triangles_.size() - first, kBlockRecords);
        // Each round overwrites the same 36 bytes of a record, so the gaps between them stay zero
        // in the reused block.
        for (std::size_t i = 0; i < records; ++i) {
            std::memcpy(block.data() + kRecord * i + 12, triangles_[first + i].data(),
                        sizeof(float) * 9);
        }
        ok = std::fwrite(block.data(), 1, records * kRecord, file.get()) == records * kRecord;
    }
    // Flushing brings errors in buffered data to light while they can still be reported; FilePtr
    // discards the result of closing.
    if (!ok || std::fflush(file.get()) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}
