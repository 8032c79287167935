#pragma once

#include "geometry/Matrix4.h"
#include "geometry/Mesh.h"

#include <QSharedPointer>
#include <vector>

// A shared mesh placed in the world by its matrix. Exports and support drawing take lists of
// them; an instance without a mesh is skipped.
struct MeshInstance {
    QSharedPointer<Mesh> mesh;
    Matrix4 matrix;

    MeshInstance() = default;
    MeshInstance(const QSharedPointer<Mesh>& m, const Matrix4& world) : mesh(m), matrix(world) {}
};

typedef std::vector<MeshInstance> MeshInstanceList;
