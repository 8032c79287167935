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
class VertexWelder {
public:
    // Appends to the given arrays: three floats per new vertex, one index per corner.
    VertexWelder(std::vector<float>& vertices, std::vector<uint32_t>& indices);

    void reserve(size_t vertexCount);
    // Adds the three corners of a triangle. False, with nothing added, when a corner has
    // no key (a coordinate that is not finite or out of range).
    bool addTriangle(const Vec3 corners[3]) { return addTriangles(corners, 1); }
    // The same for 3 * count corners, in order; a batch lets the table lookups overlap.
    bool addTriangles(const Vec3* corners, size_t count);
    // Distinct vertices added so far.
    size_t vertexCount() const { return count_; }

private:
    struct Slot {
        VertexKey key;
        uint32_t index;
    };
    static constexpr uint32_t kEmpty = UINT32_MAX;

    void add(const VertexKey& key, uint64_t hash, const Vec3& v);
    void grow(size_t capacity);
    static uint64_t hash(const VertexKey& key);

    std::vector<float>& vertices_;
    std::vector<uint32_t>& indices_;
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
    // Keys and hashes of the batch being added.
    std::vector<VertexKey> batchKeys_;
    std::vector<uint64_t> batchHashes_;
};
