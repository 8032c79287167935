#include "engine/SlicePlanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

SlicePlanes::SlicePlanes(float first, float layer)
    : first_(first > 0 ? first : layer), layer_(layer > 0 ? layer : 0.2) {}

double SlicePlanes::offCut(double height) const {
    // The first layer's cut, then the nearest of the others.
    const double firstCut = first_ / 2.0;
    double cut = firstCut;
    const double k = std::round((height - first_) / layer_ + 0.5);
    if (k >= 1) {
        const double other = first_ + (k - 0.5) * layer_;
        if (std::fabs(height - other) < std::fabs(height - cut))
            cut = other;
    }
    if (height >= cut - kNear && height < cut + kNear)
        return cut + kNear;
    return height;
}

double SlicePlanes::layerBelow(double height) const {
    if (height <= 0)
        return 0.0;
    // The last layer whose cut lies at or below the face, counting a face kNear under a cut
    // as on it, as offCut does.
    const double above = height + kNear - first_ + layer_ / 2.0;
    if (above < 0)
        return height + kNear >= first_ / 2.0 ? first_ : 0.0;
    return first_ + std::floor(above / layer_) * layer_;
}

float lowestPoint(std::initializer_list<const std::vector<MeshInstance>*> lists) {
    float lowest = std::numeric_limits<float>::max();
    for (const std::vector<MeshInstance>* instances : lists) {
        for (const MeshInstance& instance : *instances) {
            if (!instance.mesh)
                continue;
            const Mesh& mesh = *instance.mesh;
            for (uint32_t v = 0; v < mesh.vertexCount(); ++v)
                lowest = std::min(lowest, instance.matrix.transformPoint(mesh.vertex(v)).z);
        }
    }
    return lowest == std::numeric_limits<float>::max() ? 0.0f : lowest;
}

std::vector<MeshInstance> offCuts(const std::vector<MeshInstance>& instances,
                                  const SlicePlanes& planes, float ground) {
    std::vector<MeshInstance> moved;
    moved.reserve(instances.size());
    for (const MeshInstance& instance : instances) {
        if (!instance.mesh)
            continue;
        const Mesh& mesh = *instance.mesh;
        auto copy = QSharedPointer<Mesh>::create(mesh.name);
        copy->vertices.resize(mesh.vertices.size());
        for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
            Vec3 p = instance.matrix.transformPoint(mesh.vertex(v));
            p.z = static_cast<float>(ground + planes.offCut(double(p.z) - ground));
            copy->vertices[3 * v] = p.x;
            copy->vertices[3 * v + 1] = p.y;
            copy->vertices[3 * v + 2] = p.z;
        }
        copy->indices = mesh.indices;
        copy->faceNormals.resize(3 * std::size_t(mesh.faceCount()));
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            Vec3 a, b, c;
            copy->getFaceVertices(f, a, b, c);
            Vec3 n = Vec3::cross(b - a, c - a);
            const float length = n.length();
            if (length > 0)
                n = n * (1.0f / length);
            else
                n = (instance.matrix.transformPoint(mesh.faceNormal(f)) -
                     instance.matrix.transformPoint(Vec3(0, 0, 0)));
            copy->faceNormals[3 * f] = n.x;
            copy->faceNormals[3 * f + 1] = n.y;
            copy->faceNormals[3 * f + 2] = n.z;
        }
        copy->updateBoundingBox();
        moved.emplace_back(copy, Matrix4());
    }
    return moved;
}
