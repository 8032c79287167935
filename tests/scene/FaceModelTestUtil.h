#pragma once

#include "../geometry/MeshTestUtil.h"
#include "geometry/Matrix3.h"
#include "geometry/Matrix4.h"
#include "geometry/Mesh.h"

#include <QSharedPointer>

// Meshes and matrices for the placed-model tests.
namespace modeltest {

// The closed box lo..hi with outward normals, twelve faces.
inline QSharedPointer<Mesh> boxMesh(const Vec3& lo, const Vec3& hi) {
    auto mesh = QSharedPointer<Mesh>::create("box");
    Mesh& m = *mesh;
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = meshtest::addVertex(
            m, Vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    // Each side as two faces wound counter-clockwise seen from outside.
    const uint32_t sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides) {
        meshtest::addFace(m, v[s[0]], v[s[1]], v[s[2]]);
        meshtest::addFace(m, v[s[0]], v[s[2]], v[s[3]]);
    }
    m.updateBoundingBox();
    return mesh;
}

inline Matrix4 scaling(const Vec3& s) {
    return Matrix4(s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1);
}

inline Matrix4 rotation(const Vec3& axis, float degrees) {
    Matrix3 r;
    r.fromAxisAngle(axis, degrees * math::kDegToRad);
    Matrix4 m;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[row * 4 + col] = r[row * 3 + col];
    }
    return m;
}

} // namespace modeltest
