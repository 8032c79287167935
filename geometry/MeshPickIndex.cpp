#include "geometry/MeshPickIndex.h"

#include "geometry/Intersect.h"
#include "geometry/Mesh.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr uint32_t kLeafFaces = 4;
// Below this many faces a plain loop is as fast as the index and needs no memory.
constexpr uint32_t kMinIndexedFaces = 512;

// Where the ray enters the box, when it meets it no farther than limit and not only
// behind its origin.
bool enterBox(const BoundingBox& box, const Vec3& o, const Vec3& d, float limit, float* enter) {
    float near = 0.0f;
    float far = limit;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.0f) {
            if (o[a] < box.min[a] || o[a] > box.max[a])
                return false;
            continue;
        }
        float t0 = (box.min[a] - o[a]) / d[a];
        float t1 = (box.max[a] - o[a]) / d[a];
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far)
            return false;
    }
    *enter = near;
    return true;
}

} // namespace

MeshPickIndex::MeshPickIndex(const Mesh& mesh) {
    const uint32_t count = mesh.faceCount();
    // Boxes are widened a little, so that rounding never drops a face the loop would hit.
    const Vec3 extent = mesh.box.max - mesh.box.min;
    margin_ = 1e-4f * extent.length() + 1e-3f;
    if (count == 0)
        return;
    std::vector<Item> items(count);
    for (uint32_t f = 0; f < count; ++f) {
        Vec3 p0, p1, p2;
        mesh.getFaceVertices(f, p0, p1, p2);
        items[f] = {(p0 + p1 + p2) * (1.0f / 3.0f), f};
    }
    nodes_.reserve(2 * (count / kLeafFaces + 1));
    nodes_.emplace_back();
    build(mesh, 0, items.data(), 0, count);
    faces_.resize(count);
    for (uint32_t k = 0; k < count; ++k)
        faces_[k] = items[k].face;
}

void MeshPickIndex::build(const Mesh& mesh, uint32_t node, Item* items, uint32_t begin,
                          uint32_t end) {
    if (end - begin <= kLeafFaces) {
        BoundingBox box = BoundingBox::emptyAccumulation();
        for (uint32_t k = begin; k < end; ++k) {
            Vec3 p[3];
            mesh.getFaceVertices(items[k].face, p[0], p[1], p[2]);
            for (const Vec3& v : p)
                box.addPoint(v);
        }
        nodes_[node].box = BoundingBox(box.min - Vec3(margin_), box.max + Vec3(margin_));
        nodes_[node].first = begin;
        nodes_[node].count = end - begin;
        return;
    }
    // Halves by the face centres along their longest spread.
    BoundingBox spread = BoundingBox::emptyAccumulation();
    for (uint32_t k = begin; k < end; ++k)
        spread.addPoint(items[k].centre);
    const Vec3 size = spread.max - spread.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2);
    const uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(
        items + begin, items + middle, items + end,
        [axis](const Item& a, const Item& b) { return a.centre[axis] < b.centre[axis]; });
    const uint32_t children = static_cast<uint32_t>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    build(mesh, children, items, begin, middle);
    build(mesh, children + 1, items, middle, end);
    BoundingBox box = nodes_[children].box;
    box.merge(nodes_[children + 1].box);
    nodes_[node].box = box;
    nodes_[node].first = children;
    nodes_[node].count = 0;
}

bool MeshPickIndex::intersect(const Mesh& mesh, const Ray& ray, float* t, Vec3* point, Vec3* normal,
                              uint32_t* faceIndex) const {
    float nearest = FLT_MAX;
    if (t)
        *t = nearest;
    if (!intersectRayBox(ray, mesh.box).hit || nodes_.empty())
        return false;

    const Vec3 o = ray.origin();
    const Vec3 d = ray.direction();
    bool found = false;
    uint32_t bestFace = 0;
    // Nodes still to search with the distance at which the ray enters them; a balanced tree
    // of 32-bit face numbers is never deeper than this.
    struct Pending {
        uint32_t node;
        float enter;
    } stack[64];
    int top = 0;
    float enterRoot = 0.0f;
    if (enterBox(nodes_[0].box, o, d, nearest, &enterRoot))
        stack[top++] = {0, enterRoot};
    while (top > 0) {
        const Pending pending = stack[--top];
        // A box entered exactly at the nearest distance may still hold a face listed earlier.
        if (pending.enter > nearest)
            continue;
        const Node& node = nodes_[pending.node];
        if (node.count == 0) {
            Pending children[2];
            int entered = 0;
            for (uint32_t child = node.first; child < node.first + 2; ++child) {
                float enter = 0.0f;
                if (enterBox(nodes_[child].box, o, d, nearest, &enter))
                    children[entered++] = {child, enter};
            }
            // The nearer child goes on top, so that the farther one is mostly cut off.
            if (entered == 2 && children[0].enter < children[1].enter)
                std::swap(children[0], children[1]);
            for (int i = 0; i < entered; ++i)
                stack[top++] = children[i];
            continue;
        }
        for (uint32_t k = node.first; k < node.first + node.count; ++k) {
            const uint32_t face = faces_[k];
            const RayHit hit = mesh.intersectFace(ray, face);
            if (!hit.hit)
                continue;
            if (hit.t < nearest || (hit.t == nearest && face < bestFace)) {
                nearest = hit.t;
                bestFace = face;
                found = true;
            }
        }
    }
    if (found && normal)
        *normal = mesh.faceNormal(bestFace);
    if (found && faceIndex)
        *faceIndex = bestFace;
    if (t)
        *t = nearest;
    if (point)
        *point = ray.pointAt(nearest);
    return found;
}

bool intersectMeshIndexed(const Mesh& mesh, const Ray& ray, float* t, Vec3* point, Vec3* normal,
                          uint32_t* faceIndex) {
    if (mesh.faceCount() < kMinIndexedFaces)
        return mesh.intersectRay(ray, t, point, normal, faceIndex);
    return mesh.pickIndex().intersect(mesh, ray, t, point, normal, faceIndex);
}

void prepareMeshIndex(const Mesh& mesh) {
    if (mesh.faceCount() >= kMinIndexedFaces)
        mesh.pickIndex();
}
