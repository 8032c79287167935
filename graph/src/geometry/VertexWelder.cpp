/*
 * Welds triangle corners into an indexed vertex list through an open-addressed hash table. A batch
 * first gets all its keys and hashes, then add looks up each corner in order and either reuses a
 * vertex or appends one. The slots hold only keys and vertex indices; the coordinates live in the
 * caller's array. grow keeps the table at a power of two and add keeps it at most half full, and
 * the probing relies on both.
 */
#include "geometry/VertexWelder.h"

#include "geometry/MeshArrays.h"

#include <cmath>

namespace {

// For example, 1.2345 shifts to about 1.23505, scales to 1235.05 and gives 1235. The range check
// comes before the cast, because converting an out-of-range double to int32_t is undefined.
bool keyComponent(float c, int32_t& out) {
    const float shifted = static_cast<float>(static_cast<double>(c) + 0.00055);
    const double scaled = static_cast<double>(shifted) * 1000.0;
    // Also false for NaN and infinities.
    if (!(std::fabs(scaled) < 2147483648.0))
        return false;
    out = static_cast<int32_t>(scaled);
    return true;
}

constexpr size_t kMinCapacity = 64;

} // namespace

bool VertexKey::make(const Vec3& v, VertexKey& key) {
    return keyComponent(v.x, key.x) && keyComponent(v.y, key.y) && keyComponent(v.z, key.z);
}

VertexWelder::VertexWelder(std::vector<float>& vertices, std::vector<uint32_t>& indices)
    : vertices_(vertices), indices_(indices) {
    grow(kMinCapacity);
}

void VertexWelder::reserve(size_t vertexCount) {
    vertices_.reserve(vertices_.size() + 3 * vertexCount);
    adviseHugePages(vertices_.data(), vertices_.capacity() * sizeof(float));
    // Sized for at most half full: 100 vertices need 200 slots, so 64 doubles to 256.
    size_t capacity = kMinCapacity;
    while (capacity < 2 * vertexCount)
        capacity *= 2;
    if (capacity > slots_.size())
        grow(capacity);
}

bool VertexWelder::addTriangles(const Vec3* corners, size_t count) {
    const size_t n = 3 * count;
    batchKeys_.resize(n);
    batchHashes_.resize(n);
    // All keys are made before anything is added, so a bad corner leaves both output arrays
    // unchanged.
    for (size_t i = 0; i < n; ++i) {
        if (!VertexKey::make(corners[i], batchKeys_[i]))
            return false;
        batchHashes_[i] = hash(batchKeys_[i]);
    }
    // Slots are visited in random order; asking for them early hides most of the misses.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            __builtin_prefetch(&slots_[batchHashes_[i + kAhead] & mask_]);
        add(batchKeys_[i], batchHashes_[i], corners[i]);
    }
    return true;
}

// murmur3's 64-bit finaliser over the three components.
uint64_t VertexWelder::hash(const VertexKey& key) {
    uint64_t h = static_cast<uint32_t>(key.x);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.y);
    h = h * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(key.z);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

void VertexWelder::add(const VertexKey& key, uint64_t hash, const Vec3& v) {
    // Linear probing: the mask wraps the position to the start, and the empty slots guarantee that
    // the loop ends.
    size_t at = hash & mask_;
    while (slots_[at].index != kEmpty) {
        Slot& slot = slots_[at];
        if (slot.key == key) {
            // A later match moves the kept vertex halfway towards it.
            float* kept = &vertices_[3 * static_cast<size_t>(slot.index)];
            // Later corners weigh more than in a plain mean: 1.0, 1.0002 and 1.0004 give about
            // 1.00025. The slot's key stays that of the first corner.
            kept[0] = (kept[0] + v.x) * 0.5f;
            kept[1] = (kept[1] + v.y) * 0.5f;
            kept[2] = (kept[2] + v.z) * 0.5f;
            indices_.push_back(slot.index);
            return;
        }
        at = (at + 1) & mask_;
    }
    // Taken before the insert, and counted from the whole array, so vertices already there keep
    // their numbers.
    const uint32_t index = static_cast<uint32_t>(vertices_.size() / 3);
    slots_[at] = Slot{key, index};
    vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    indices_.push_back(index);
    // With 64 slots, the 33rd vertex doubles the table to 128.
    if (++count_ * 2 > slots_.size())
        grow(slots_.size() * 2);
}

void VertexWelder::grow(size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.reserve(capacity);
    adviseHugePages(slots_.data(), capacity * sizeof(Slot));
    slots_.assign(capacity, Slot{VertexKey{}, kEmpty});
    mask_ = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.index == kEmpty)
            continue;
        // Positions depend on the mask, so every slot is placed anew. The old keys are distinct,
        // so finding an empty slot is enough.
        size_t at = hash(slot.key) & mask_;
        while (slots_[at].index != kEmpty)
            at = (at + 1) & mask_;
        slots_[at] = slot;
    }
}
