#pragma once

#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The weld cell of a vertex: per coordinate c, (c + 0.00055) rounded to float, times 1000
// in double, truncated toward zero. Vertices with equal keys are one vertex.
struct VertexKey {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    bool operator==(const VertexKey& o) const { return x == o.x && y == o.y && z == o.z; }
    // False when a coordinate is not finite or too large for a key.
    static bool make(const Vec3& v, VertexKey& key);
};

// Builds an indexed vertex list from a stream of triangle corners, welding corners that
// share a weld cell. The table is open-addressed over a mixing hash of the key, so lattices
// whose coordinates collide in a plain sum or xor of the bits still take one probe or two.
// A small table of recently seen keys in front of it answers most corners from the cache,
// since neighbouring triangles of a file share most of their corners.
class VertexWelder {
public:
    // Appends to the given arrays: three floats per new vertex, one index per corner.
    VertexWelder(std::vector<float>& vertices, std::vector<uint32_t>& indices);

    void reserve(size_t vertexCount);
    // Adds the three corners of a triangle. False, with nothing added, when a corner has
    // no key (a coordinate that is not finite or out of range).
    bool addTriangle(const Vec3 corners[3]);
    // The same for count triangles given as nine floats each (x, y, z of three corners).
    bool addTriangles(const float* xyz, size_t count);
    // Distinct vertices added so far.
    size_t vertexCount() const { return count_; }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    struct Slot {
        VertexKey key;
        uint32_t index;

        bool holds(const VertexKey& k) const { return index != kEmpty && key == k; }
    };

    // The index of the corner's vertex, found or added.
    uint32_t weld(const VertexKey& key, const float* v);
    // The slot that holds the key, or the empty slot where it belongs.
    Slot& tableSlot(const VertexKey& key);
    void grow(size_t capacity);

    std::vector<float>& vertices_;
    std::vector<uint32_t>& indices_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
    // Direct-mapped cache of the weld table.
    std::vector<Slot> recent_;
    // Key components of the batch being added, three per corner.
    std::vector<int32_t> batchKeys_;
};
