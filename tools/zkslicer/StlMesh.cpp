#include "StlMesh.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

bool degenerate(const float* c) {
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(c[i])) {
            return true;
        }
    }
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
    Triangle t;
    std::memcpy(t.data(), corners, sizeof(float) * 9);
    for (int k = 0; k < 3; ++k) {
        for (int a = 0; a < 3; ++a) {
            box_[a] = std::min(box_[a], t[k * 3 + a]);
            box_[a + 3] = std::max(box_[a + 3], t[k * 3 + a]);
        }
    }
    triangles_.push_back(t);
}

bool StlMesh::load(const std::string& path, std::string& error) {
    triangles_.clear();
    dropped_ = 0;
    const float inf = std::numeric_limits<float>::infinity();
    box_ = {inf, inf, inf, -inf, -inf, -inf};
    FilePtr file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "cannot open model file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string bytes;
    char chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, n);
    }
    if (std::ferror(file.get())) {
        error = "cannot read model file '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::uint32_t count = 0;
    if (bytes.size() >= 84) {
        std::memcpy(&count, bytes.data() + 80, 4);
    }
    binary_ = bytes.size() >= 84 && bytes.size() == 84 + 50 * std::uint64_t(count);
    if (binary_) {
        triangles_.reserve(count);
        float corners[9];
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(corners, bytes.data() + 84 + 50 * std::size_t(i) + 12, sizeof corners);
            add(corners);
        }
        return true;
    }
    return parseAscii(bytes, path, error);
}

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
    std::string bytes(84, '\0');
    const std::uint32_t count = static_cast<std::uint32_t>(triangles_.size());
    std::memcpy(&bytes[80], &count, 4);
    bytes.reserve(84 + 50 * triangles_.size());
    char record[50] = {};
    for (const Triangle& t : triangles_) {
        std::memcpy(record + 12, t.data(), sizeof(float) * 9);
        bytes.append(record, sizeof record);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}
