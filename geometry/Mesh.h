#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Ray.h"
#include "geometry/Triangle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MeshPickIndex;

// A named indexed triangle list with one normal per face, its box, the display lists that
// draw it and the index that picks it. Meshes are shared through QSharedPointer; the last
// holder must let go on a thread with a current OpenGL context, since destruction deletes
// the lists.
class Mesh {
public:
    Mesh();
    explicit Mesh(const std::string& meshName);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Empties the arrays, drops the pick index and deletes the display lists.
    void clear();
    void deleteDisplayLists();
    // Compiles the lists that draw the mesh, at most 10001 triangles each; false (and no
    // lists) when OpenGL fails. Needs a current context.
    bool buildDisplayLists();
    // The lists, built first when there are none.
    const std::vector<uint32_t>& getDisplayLists();
    // Box of the vertices; an empty mesh gets the empty accumulation box. Drops the pick
    // index, as the readers call it once they have filled the arrays.
    void updateBoundingBox();
    const BoundingBox& boundingBox() const { return box; }
    uint32_t faceCount() const { return static_cast<uint32_t>(indices.size() / 3); }
    uint32_t vertexCount() const { return static_cast<uint32_t>(vertices.size() / 3); }
    Triangle getTriangle(uint32_t i) const;
    void getFaceVertices(uint32_t i, Vec3& p0, Vec3& p1, Vec3& p2) const;
    Vec3 vertex(uint32_t v) const {
        return {vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]};
    }
    Vec3 faceNormal(uint32_t i) const {
        return {faceNormals[3 * i], faceNormals[3 * i + 1], faceNormals[3 * i + 2]};
    }
    // Moves the vertices and the box so that the box centre is the origin; drops the pick
    // index.
    void centerAtOrigin();
    // Nearest face turned towards the ray that it hits at t >= 0, tested only when the ray
    // meets the box. t is set to FLT_MAX first; point is written whenever the box is hit;
    // normal and faceIndex only for a hit. Null outputs are skipped.
    bool intersectRay(const Ray& ray, float* t, Vec3* point, Vec3* normal,
                      uint32_t* faceIndex) const;
    // The hit of face i when the face is turned towards the ray and lies ahead of its origin;
    // the one face test of intersectRay and of the pick index.
    RayHit intersectFace(const Ray& ray, uint32_t i) const;
    // The index that intersectMeshIndexed searches, made on first use from the current
    // contents. Not locked: the loader makes it before the mesh is shared, and picks run on
    // the user-interface thread only.
    const MeshPickIndex& pickIndex() const;

    std::string name;
    uint32_t stale = 0;
    BoundingBox box;
    std::vector<float> vertices;
    std::vector<float> faceNormals;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> displayLists;

private:
    void dropPickIndex();

    mutable std::unique_ptr<MeshPickIndex> pickIndex_;
};
