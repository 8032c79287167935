#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The triangles of one STL file (binary or ASCII) without its degenerate facets.
class StlMesh {
public:
    using Triangle = std::array<float, 9>; // three corners x, y, z

    // Reads the file; false with a message naming the file and the cause when it cannot be
    // read or is no STL file. Facets with repeated corners, zero area or a corner that is
    // not a finite number are dropped and counted.
    bool load(const std::string& path, std::string& error);
    // Writes the triangles as a binary STL file; false with a message when writing fails.
    bool writeBinary(const std::string& path, std::string& error) const;

    const std::vector<Triangle>& triangles() const { return triangles_; }
    std::size_t dropped() const { return dropped_; }
    // Whether the file read was binary STL.
    bool wasBinary() const { return binary_; }
    // The corners' extent, min x y z then max x y z; meaningless for an empty mesh.
    const std::array<float, 6>& box() const { return box_; }

private:
    void add(const float* corners);
    bool parseAscii(const std::string& text, const std::string& path, std::string& error);

    std::vector<Triangle> triangles_;
    std::size_t dropped_ = 0;
    bool binary_ = false;
    std::array<float, 6> box_{};
};
