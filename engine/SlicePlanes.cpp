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

namespace {

// A copy of the instance in world coordinates, each vertex's height as height() gives it from
// the world's.
template <class Height> MeshInstance movedCopy(const MeshInstance& instance, Height height) {
    const Mesh& mesh = *instance.mesh;
    auto copy = QSharedPointer<Mesh>::create(mesh.name);
    copy->vertices.resize(mesh.vertices.size());
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        Vec3 p = instance.matrix.transformPoint(mesh.vertex(v));
        p.z = static_cast<float>(height(double(p.z)));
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
    return MeshInstance(copy, Matrix4());
}

} // namespace

std::vector<MeshInstance> offCuts(const std::vector<MeshInstance>& instances,
                                  const SlicePlanes& planes, float ground) {
    std::vector<MeshInstance> moved;
    moved.reserve(instances.size());
    for (const MeshInstance& instance : instances) {
        if (instance.mesh)
            moved.push_back(
                movedCopy(instance, [&](double z) { return ground + planes.offCut(z - ground); }));
    }
    return moved;
}

LayerCopies layerCopies(const std::vector<MeshInstance>& instances, const SlicePlanes& planes,
                        float ground) {
    LayerCopies copies;
    const double low = double(lowestPoint({&instances})) - ground;
    const double floor = planes.layerBelow(low);
    copies.lift = static_cast<float>(floor);
    copies.instances.reserve(instances.size());
    // The program lowers the copies' lowest point onto its plate: on the layer's top, the
    // program's cuts lie where the merged layers' do. Heights under that top (the lowest
    // point's rounding down) are raised to it, and a lowest point above it is lowered to it:
    // both lie below the layer's cut, which finds the model as before.
    const auto height = [&](double z) {
        double h = z - ground;
        if (h < floor || h < low + SlicePlanes::kNear)
            h = floor;
        return ground + planes.offCut(h);
    };
    for (const MeshInstance& instance : instances) {
        if (instance.mesh)
            copies.instances.push_back(movedCopy(instance, height));
    }
    return copies;
}
