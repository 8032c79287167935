#pragma once

// Shared by the fuzz targets: a reader must fail cleanly or give a mesh whose indices,
// normals and coordinates are sound.
#include "geometry/Mesh.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

// A promise of the code under test: a broken one names itself on standard error, which
// libFuzzer keeps, and ends the run as a crash.
inline void fuzzCheck(bool sound, const char* promise = "") {
    if (sound)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    __builtin_trap();
}

inline bool finiteVec(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The readers' messages go to standard output; keeping them off keeps the run fast.
inline void quietStandardOutput() {
    if (!std::freopen("/dev/null", "w", stdout))
        return;
}

inline void checkReadResult(int result, Mesh& mesh) {
    if (result != 0) {
        if (mesh.faceCount() != 0 || !mesh.vertices.empty())
            __builtin_trap();
        return;
    }
    if (mesh.faceCount() == 0 || mesh.indices.size() % 3 != 0 ||
        mesh.faceNormals.size() != mesh.indices.size() || mesh.vertices.size() % 3 != 0)
        __builtin_trap();
    for (uint32_t index : mesh.indices) {
        if (index >= mesh.vertexCount())
            __builtin_trap();
    }
    for (float c : mesh.vertices) {
        if (!std::isfinite(c))
            __builtin_trap();
    }
    mesh.updateBoundingBox();
}

// Reads the bytes with a fresh Parser through its memory entry point and checks the outcome.
template <typename Parser> void readAndCheck(const uint8_t* data, size_t size) {
    Mesh mesh;
    checkReadResult(
        Parser(nullptr).loadFromMemory(mesh, reinterpret_cast<const char*>(data), size, nullptr),
        mesh);
}
