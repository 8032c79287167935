#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Ray.h"
#include "geometry/Vec3.h"

#include <cstdint>
#include <vector>

class Mesh;

// A bounding-volume hierarchy over the faces of one mesh, so that a pick under the mouse
// tests a few dozen faces instead of all of them. It answers exactly what
// Mesh::intersectRay answers: the nearest face facing the ray, in front of its origin, and
// of faces hit at the same distance the one listed first.
class MeshPickIndex {
public:
    explicit MeshPickIndex(const Mesh& mesh);

    // The mesh must be the one the index was made from, unchanged; Mesh keeps it so.
    bool intersect(const Mesh& mesh, const Ray& ray, float* t, Vec3* point, Vec3* normal,
                   uint32_t* faceIndex) const;

private:
    struct Node {
        BoundingBox box;
        uint32_t first = 0; // first face of a leaf, or the first of two children
        uint32_t count = 0; // faces of a leaf; 0 for an inner node
    };

    // A face with its centre, sorted while the tree is built.
    struct Item {
        Vec3 centre;
        uint32_t face;
    };

    // Builds the subtree of node over items begin..end; its box covers its children's.
    void build(const Mesh& mesh, uint32_t node, Item* items, uint32_t begin, uint32_t end);

    float margin_ = 0.0f;
    std::vector<uint32_t> faces_;
    std::vector<Node> nodes_;
};

// Mesh::intersectRay through the mesh's own index, made on its first pick; small meshes are
// tested face by face.
bool intersectMeshIndexed(const Mesh& mesh, const Ray& ray, float* t, Vec3* point, Vec3* normal,
                          uint32_t* faceIndex);
// Makes the index that intersectMeshIndexed will use for this mesh now, if it uses one.
void prepareMeshIndex(const Mesh& mesh);
