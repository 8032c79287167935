/*
 * Derives face normals and transformed points from flat arrays of three floats per vertex. Indices
 * are not range-checked, so each must name an existing vertex.
 */
#include "geometry/MeshArrays.h"

#include "geometry/Matrix4.h"

#include <sys/mman.h>

void adviseHugePages(const void* data, size_t bytes) {
    constexpr uintptr_t kHuge = 2 * 1024 * 1024;
    // The start rounds up and the end down, leaving only whole blocks: 6 MB starting at 3 MB gives
    // the range 4 to 8 MB. A buffer containing no whole block is skipped.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

uint32_t computeFaceNormals(std::vector<float>& normals, const std::vector<float>& vertices,
                            const std::vector<uint32_t>& indices) {
    const size_t faces = indices.size() / 3;
    normals.clear();
    normals.reserve(3 * faces);
    // Must sit between reserve, which allocates, and resize, whose zero fill first touches the
    // pages.
    adviseHugePages(normals.data(), 3 * faces * sizeof(float));
    normals.resize(3 * faces, 0.0f);
    const auto at = [&vertices](uint32_t i) {
        const size_t k = 3 * static_cast<size_t>(i);
        return Vec3(vertices[k], vertices[k + 1], vertices[k + 2]);
    };
    for (size_t f = 0; f < faces; ++f) {
        const Vec3 p0 = at(indices[3 * f]);
        const Vec3 n = Vec3::cross(at(indices[3 * f + 1]) - p0, at(indices[3 * f + 2]) - p0);
        const float length = n.length();
        // Skipping zero length avoids dividing by zero and leaves the zeros from resize.
        if (length > 0.0f) {
            normals[3 * f] = n.x / length;
            normals[3 * f + 1] = n.y / length;
            normals[3 * f + 2] = n.z / length;
        }
    }
    return static_cast<uint32_t>(faces);
}

void transformVertices(std::vector<Vec3>& out, const std::vector<float>& vertices,
                       const Matrix4& m) {
    const size_t count = vertices.size() / 3;
    out.resize(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = m.transformPoint(Vec3(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]));
}
