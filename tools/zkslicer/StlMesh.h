#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The triangles of one STL file (binary or ASCII) without its degenerate facets.
class StlMesh {
public:
    using Triangle = std::array<float, 9>; // three corners x, y, z

    // Reads the file; false with a message naming the file and the cause when it cannot be
    // read or is no STL file. Facets with repeated corners, zero area or a corner that is
    // not a finite number are dropped and counted.
    bool load(const std::string& path, std::string& error) { return read(path, true, error); }
    // The same, without keeping the triangles of a binary file (only the counts, the format
    // and the box): for a file that slic3r may read as it is, so that a large mesh costs no
    // copy in memory. Text, and what is read from a pipe, keeps them all the same.
    bool scan(const std::string& path, std::string& error) { return read(path, false, error); }
    // Writes the triangles as a binary STL file; false with a message when writing fails.
    bool writeBinary(const std::string& path, std::string& error) const;

    // Empty when scan did not keep them.
    const std::vector<Triangle>& triangles() const { return triangles_; }
    bool trianglesKept() const { return keep_; }
    // The facets kept (not dropped), whether read by load or by scan.
    std::size_t facetCount() const { return kept_; }
    std::size_t dropped() const { return dropped_; }
    // Whether the file read was binary STL.
    bool wasBinary() const { return binary_; }
    // The corners' extent, min x y z then max x y z; meaningless for an empty mesh.
    const std::array<float, 6>& box() const { return box_; }

private:
    bool read(const std::string& path, bool keep, std::string& error);
    // The records of a binary file of count facets, read in blocks after its header.
    bool readBinary(int fd, std::uint32_t count, const std::string& path, std::string& error);
    void add(const float* corners);
    bool parseAscii(const std::string& text, const std::string& path, std::string& error);

    std::vector<Triangle> triangles_;
    std::size_t kept_ = 0;
    std::size_t dropped_ = 0;
    bool keep_ = true;
    bool binary_ = false;
    std::array<float, 6> box_{};
};
