#include "scene/SupportSolid.h"

#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/SupportNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One ring of a column: its centre and radius, horizontal as every cut of a column is.
struct Ring {
    Vec3 centre;
    float radius;
};

// How far apart two ring centres may lie and still be one ring, mm.
constexpr float kSameRing = 1e-4f;

// The facets around a template (its vertices are the two centres and two rings), 0 for a
// mesh that is none.
uint32_t facetsOf(const Mesh& mesh) {
    const uint32_t count = mesh.vertexCount();
    return count >= 8 && count % 2 == 0 ? (count - 2) / 2 : 0;
}

// The two ends of a segment, upper first: a template's centres under the segment's matrix,
// its radii read off the template's first ring vertex at either end (which end lies up
// depends on the matrix: a flipped segment stands on its top).
bool segmentEnds(const MeshInstance& segment, Ring* upper, Ring* lower, uint32_t* facets) {
    if (!segment.mesh || !(*facets = facetsOf(*segment.mesh)))
        return false;
    const Mesh& mesh = *segment.mesh;
    Ring top{segment.matrix.transformPoint(Vec3(0.0f, 0.0f, 1.0f)), mesh.vertex(1).x};
    Ring bottom{segment.matrix.transformPoint(Vec3(0.0f, 0.0f, 0.0f)), mesh.vertex(*facets + 2).x};
    if (top.centre.z < bottom.centre.z)
        std::swap(top, bottom);
    *upper = top;
    *lower = bottom;
    return true;
}

// The rings of a column from its upper end down: where two segments meet with one radius
// they share a ring, where the radii differ a flat step joins them.
std::vector<Ring> columnRings(const SupportNode& node, uint32_t* facets) {
    std::vector<Ring> rings;
    for (const MeshInstance& segment : node.getSegments()) {
        Ring upper;
        Ring lower;
        if (!segmentEnds(segment, &upper, &lower, facets))
            return {};
        if (rings.empty() || Vec3::distance(rings.back().centre, upper.centre) > kSameRing ||
            std::fabs(rings.back().radius - upper.radius) > kSameRing)
            rings.push_back(upper);
        if (Vec3::distance(rings.back().centre, lower.centre) > kSameRing)
            rings.push_back(lower);
        else
            rings.back().radius = std::max(rings.back().radius, lower.radius);
    }
    return rings.size() >= 2 ? rings : std::vector<Ring>();
}

void addFace(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = mesh.vertex(a);
    Vec3 normal = Vec3::cross(mesh.vertex(b) - pa, mesh.vertex(c) - pa);
    normal.normalize();
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
    mesh.faceNormals.insert(mesh.faceNormals.end(), {normal.x, normal.y, normal.z});
}

// Appends the tube through rings to mesh: its vertices turned by phase (radians) from the x
// axis, its faces wound counter-clockwise seen from outside.
void addTube(Mesh& mesh, const std::vector<Ring>& rings, uint32_t facets, float phase) {
    const uint32_t first = mesh.vertexCount();
    const float step = math::kTwoPi / static_cast<float>(facets);
    const auto ringVertex = [&](size_t ring, uint32_t j) {
        return first + 2 + static_cast<uint32_t>(ring) * facets + j % facets;
    };
    const Vec3& top = rings.front().centre;
    const Vec3& bottom = rings.back().centre;
    mesh.vertices.insert(mesh.vertices.end(), {top.x, top.y, top.z, bottom.x, bottom.y, bottom.z});
    for (const Ring& ring : rings) {
        for (uint32_t j = 0; j < facets; ++j) {
            const float angle = phase + static_cast<float>(j) * step;
            mesh.vertices.insert(mesh.vertices.end(),
                                 {ring.centre.x + ring.radius * std::cos(angle),
                                  ring.centre.y + ring.radius * std::sin(angle), ring.centre.z});
        }
    }
    const size_t last = rings.size() - 1;
    for (uint32_t j = 0; j < facets; ++j) {
        addFace(mesh, first, ringVertex(0, j), ringVertex(0, j + 1));
        addFace(mesh, first + 1, ringVertex(last, j + 1), ringVertex(last, j));
        for (size_t r = 0; r < last; ++r) {
            addFace(mesh, ringVertex(r, j), ringVertex(r + 1, j), ringVertex(r + 1, j + 1));
            addFace(mesh, ringVertex(r, j), ringVertex(r + 1, j + 1), ringVertex(r, j + 1));
        }
    }
}

// The share of a facet by which a column's rings turn from those of the column it stands on,
// and by which each further sibling turns on: no two of them meet vertex on vertex.
constexpr float kChildTurn = 0.37f;
constexpr float kSiblingTurn = 0.17f;

} // namespace

void appendSupportSolids(const std::vector<QSharedPointer<SupportNode>>& roots,
                         std::vector<MeshInstance>* out) {
    for (const QSharedPointer<SupportNode>& root : roots) {
        if (!root)
            continue;
        QSharedPointer<Mesh> mesh = QSharedPointer<Mesh>::create("Support");
        // An explicit stack of (column, turn in facets): trees may be deep.
        std::vector<std::pair<const SupportNode*, float>> pending{{root.data(), 0.0f}};
        while (!pending.empty()) {
            const auto [node, turn] = pending.back();
            pending.pop_back();
            uint32_t facets = 0;
            const std::vector<Ring> rings = columnRings(*node, &facets);
            if (!rings.empty())
                addTube(*mesh, rings, facets, turn * math::kTwoPi / static_cast<float>(facets));
            float childTurn = turn + kChildTurn;
            for (const QSharedPointer<SupportNode>& child : node->getChildren()) {
                if (child)
                    pending.emplace_back(child.data(), childTurn - std::floor(childTurn));
                childTurn += kSiblingTurn;
            }
        }
        if (mesh->faceCount() == 0)
            continue;
        mesh->updateBoundingBox();
        out->emplace_back(mesh, Matrix4());
    }
}
