#include "support/SliceMesh.h"

#include "geometry/Mesh.h"
#include "scene/FaceModel.h"
#include "support/IntPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// Microns of a world coordinate, held inside the int32 range (a model a thousand
// kilometres wide has no supports worth computing; a NaN is 0).
int32_t toMicrons(float mm) {
    constexpr double kLimit = std::numeric_limits<int32_t>::max() / 1000.0 - 1.0;
    if (!(std::fabs(mm) <= kLimit))
        return std::isnan(mm) ? 0 : (mm > 0 ? INT32_MAX : INT32_MIN + 1);
    return static_cast<int32_t>(micronsFromMm(mm));
}

void link(SliceFace& face, uint32_t other) {
    for (uint32_t& slot : face.neighbours) {
        if (slot == SliceFace::kNoFace) {
            slot = other;
            return;
        }
    }
    face.neighbours[2] = other;
}

} // namespace

SliceMesh::SliceMesh(const QSharedPointer<FaceModel>& model)
    : model_(model), topZ_(std::numeric_limits<int32_t>::min()) {
    const QSharedPointer<Mesh> mesh = model->getMesh();
    if (!mesh)
        return;
    const Matrix4& matrix = model->getMatrix();
    const uint32_t vertexCount = mesh->vertexCount();
    vertices_.reserve(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3 w = matrix.transformPoint(mesh->vertex(v));
        vertices_.push_back({toMicrons(w.x), toMicrons(w.y), toMicrons(w.z)});
        topZ_ = std::max(topZ_, vertices_.back()[2]);
    }
    // Without vertices no face can name one.
    const uint32_t faceCount = vertexCount == 0 ? 0 : mesh->faceCount();
    faces_.resize(faceCount);
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (int k = 0; k < 3; ++k)
            faces_[f].vertices[k] = mesh->indices[3 * f + k];
        // A face naming a vertex that does not exist is made degenerate: it cuts nothing.
        const auto& v = faces_[f].vertices;
        if (std::max({v[0], v[1], v[2]}) >= vertexCount)
            faces_[f].vertices = {0, 0, 0};
    }
    buildAdjacency();
}

void SliceMesh::buildAdjacency() {
    // Keyed by the directed edge a later face must have to pair with the face stored.
    std::unordered_map<uint64_t, uint32_t> open;
    open.reserve(faces_.size() * 2);
    auto key = [](uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; };
    for (uint32_t f = 0; f < faces_.size(); ++f) {
        const auto& v = faces_[f].vertices;
        const uint32_t edges[3][2] = {{v[0], v[2]}, {v[1], v[0]}, {v[2], v[1]}};
        for (const auto& edge : edges) {
            auto found = open.find(key(edge[0], edge[1]));
            if (found != open.end()) {
                const uint32_t g = found->second;
                open.erase(found);
                link(faces_[f], g);
                link(faces_[g], f);
            } else {
                open.emplace(key(edge[1], edge[0]), f);
            }
        }
    }
}
