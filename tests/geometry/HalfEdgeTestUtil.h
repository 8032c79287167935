#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Index lists of closed, consistently oriented surfaces for the topology check.
namespace halfedgetest {

// A torus of cols x rows cells, two triangles each, on cols * rows vertices.
inline std::vector<uint32_t> torusIndices(uint32_t cols, uint32_t rows) {
    std::vector<uint32_t> indices;
    indices.reserve(6 * static_cast<size_t>(cols) * rows);
    const auto at = [cols, rows](uint32_t c, uint32_t r) { return (r % rows) * cols + c % cols; };
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < cols; ++c) {
            indices.insert(indices.end(), {at(c, r), at(c + 1, r), at(c + 1, r + 1)});
            indices.insert(indices.end(), {at(c, r), at(c + 1, r + 1), at(c, r + 1)});
        }
    }
    return indices;
}

// Two fans joined along a ring of n vertices (0 .. n - 1): apexes n and n + 1 each carry
// n triangles, the worst case for anything that searches a vertex's edges.
inline std::vector<uint32_t> bipyramidIndices(uint32_t n) {
    std::vector<uint32_t> indices;
    indices.reserve(6 * static_cast<size_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t next = (i + 1) % n;
        indices.insert(indices.end(), {n, i, next});
        indices.insert(indices.end(), {n + 1, next, i});
    }
    return indices;
}

// Vertex coordinates for a vertex count; the check reads only how many there are.
inline std::vector<float> vertexArray(size_t count) {
    return std::vector<float>(3 * count, 0.0f);
}

} // namespace halfedgetest
