#include "geometry/VertexWelder.h"

#include "geometry/MeshArrays.h"

#include <cmath>

namespace {

constexpr double kKeyLimit = 2147483648.0;

// The key component of c before truncation.
inline double scaledCoordinate(float c) {
    const float shifted = static_cast<float>(static_cast<double>(c) + 0.00055);
    return static_cast<double>(shifted) * 1000.0;
}

// The key components of n coordinates; false when one has none. Branch-free, so that the
// compiler can work on several coordinates at once.
bool keyComponents(const float* c, size_t n, int32_t* out) {
    int bad = 0;
    for (size_t i = 0; i < n; ++i) {
        const double scaled = scaledCoordinate(c[i]);
        // Also out of range for NaN and infinities.
        const bool inRange = std::fabs(scaled) < kKeyLimit;
        bad |= !inRange;
        const double safe = inRange ? scaled : 0.0;
        out[i] = static_cast<int32_t>(safe);
    }
    return bad == 0;
}

constexpr size_t kMinCapacity = 64;
constexpr int kRecentBits = 12;

// murmur3's 64-bit finaliser over the three components.
inline uint64_t tableHash(const VertexKey& key) {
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

// Cheap, as every corner asks the cache; the top bits mix all three components.
inline uint32_t recentHash(const VertexKey& key) {
    const uint32_t h = static_cast<uint32_t>(key.x) * 0x9E3779B1u +
                       static_cast<uint32_t>(key.y) * 0x85EBCA77u +
                       static_cast<uint32_t>(key.z) * 0xC2B2AE3Du;
    return h >> (32 - kRecentBits);
}

} // namespace

bool VertexKey::make(const Vec3& v, VertexKey& key) {
    const float c[3] = {v.x, v.y, v.z};
    int32_t k[3];
    if (!keyComponents(c, 3, k))
        return false;
    key = {k[0], k[1], k[2]};
    return true;
}

VertexWelder::VertexWelder(std::vector<float>& vertices, std::vector<uint32_t>& indices)
    : vertices_(vertices), indices_(indices), recent_(size_t(1) << kRecentBits, Slot{{}, kEmpty}) {
    grow(kMinCapacity);
}

void VertexWelder::reserve(size_t vertexCount) {
    vertices_.reserve(vertices_.size() + 3 * vertexCount);
    adviseHugePages(vertices_.data(), vertices_.capacity() * sizeof(float));
    size_t capacity = kMinCapacity;
    while (capacity < 2 * vertexCount)
        capacity *= 2;
    if (capacity > slots_.size())
        grow(capacity);
}

bool VertexWelder::addTriangle(const Vec3 corners[3]) {
    const float xyz[9] = {corners[0].x, corners[0].y, corners[0].z, corners[1].x, corners[1].y,
                          corners[1].z, corners[2].x, corners[2].y, corners[2].z};
    return addTriangles(xyz, 1);
}

bool VertexWelder::addTriangles(const float* xyz, size_t count) {
    const size_t corners = 3 * count;
    batchKeys_.resize(3 * corners);
    if (!keyComponents(xyz, 3 * corners, batchKeys_.data()))
        return false;
    const auto keyAt = [this](size_t i) {
        const int32_t* k = &batchKeys_[3 * i];
        return VertexKey{k[0], k[1], k[2]};
    };
    // Table slots are visited in random order; asking early for those of corners that the
    // cache will likely not answer hides most of the memory latency.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < corners; ++i) {
        if (i + kAhead < corners) {
            const VertexKey ahead = keyAt(i + kAhead);
            if (!recent_[recentHash(ahead)].holds(ahead))
                __builtin_prefetch(&slots_[tableHash(ahead) & mask_]);
        }
        indices_.push_back(weld(keyAt(i), xyz + 3 * i));
    }
    return true;
}

uint32_t VertexWelder::weld(const VertexKey& key, const float* v) {
    Slot& cached = recent_[recentHash(key)];
    if (!cached.holds(key)) {
        Slot& slot = tableSlot(key);
        if (slot.index == kEmpty) {
            slot = Slot{key, static_cast<uint32_t>(vertices_.size() / 3)};
            cached = slot;
            vertices_.insert(vertices_.end(), v, v + 3);
            if (++count_ * 2 > slots_.size())
                grow(slots_.size() * 2);
            return cached.index;
        }
        cached = slot;
    }
    // A later match moves the kept vertex halfway towards it.
    float* kept = &vertices_[3 * static_cast<size_t>(cached.index)];
    kept[0] = (kept[0] + v[0]) * 0.5f;
    kept[1] = (kept[1] + v[1]) * 0.5f;
    kept[2] = (kept[2] + v[2]) * 0.5f;
    return cached.index;
}

VertexWelder::Slot& VertexWelder::tableSlot(const VertexKey& key) {
    size_t at = tableHash(key) & mask_;
    while (slots_[at].index != kEmpty && !slots_[at].holds(key))
        at = (at + 1) & mask_;
    return slots_[at];
}

void VertexWelder::grow(size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.reserve(capacity);
    adviseHugePages(slots_.data(), capacity * sizeof(Slot));
    slots_.assign(capacity, Slot{VertexKey{}, kEmpty});
    mask_ = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.index != kEmpty)
            tableSlot(slot.key) = slot;
    }
}
