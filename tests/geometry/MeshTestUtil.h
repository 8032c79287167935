#pragma once

#include "geometry/Mesh.h"
#include "geometry/Triangle.h"

// Small builders for meshes made in tests.
namespace meshtest {

inline uint32_t addVertex(Mesh& mesh, const Vec3& p) {
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z});
    return mesh.vertexCount() - 1;
}

// Adds the face on existing vertices with the given normal.
inline void addFace(Mesh& mesh, uint32_t i0, uint32_t i1, uint32_t i2, const Vec3& normal) {
    mesh.indices.insert(mesh.indices.end(), {i0, i1, i2});
    mesh.faceNormals.insert(mesh.faceNormals.end(), {normal.x, normal.y, normal.z});
}

// Adds the face on existing vertices with the normal of its winding.
inline void addFace(Mesh& mesh, uint32_t i0, uint32_t i1, uint32_t i2) {
    const Triangle tri(mesh.vertex(i0), mesh.vertex(i1), mesh.vertex(i2));
    addFace(mesh, i0, i1, i2, tri.normal());
}

// Adds a face on three new vertices with the normal of its winding.
inline void addFace(Mesh& mesh, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const uint32_t i0 = addVertex(mesh, p0);
    const uint32_t i1 = addVertex(mesh, p1);
    const uint32_t i2 = addVertex(mesh, p2);
    addFace(mesh, i0, i1, i2);
}

// Adds the rectangle [x0, x1] x [y0, y1] at height z as two faces on four new vertices,
// wound counter-clockwise seen from above, with the given normal.
inline void addRect(Mesh& mesh, float x0, float y0, float x1, float y1, float z,
                    const Vec3& normal) {
    const uint32_t a = addVertex(mesh, Vec3(x0, y0, z));
    const uint32_t b = addVertex(mesh, Vec3(x1, y0, z));
    const uint32_t c = addVertex(mesh, Vec3(x1, y1, z));
    const uint32_t d = addVertex(mesh, Vec3(x0, y1, z));
    addFace(mesh, a, b, c, normal);
    addFace(mesh, a, c, d, normal);
}

} // namespace meshtest
