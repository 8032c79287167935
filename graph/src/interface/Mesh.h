#pragma once

#include "geometry/BoundingBox.h"
#include "geometry/Ray.h"
#include "geometry/Triangle.h"

#include <cstdint>
#include <string>
#include <vector>

// A named indexed triangle list with one normal per face, its box and the display lists
// that draw it. Meshes are shared through QSharedPointer; the last holder must let go on a
// thread with a current OpenGL context, since destruction deletes the lists.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(const std::string& meshName);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void clear();
    void deleteDisplayLists();
    bool buildDisplayLists();
    const std::vector<uint32_t>& getDisplayLists();
    void updateBoundingBox();
    const BoundingBox& boundingBox() const { return box; }
    uint32_t faceCount() const { return static_cast<uint32_t>(indices.size() / 3); }
    uint32_t vertexCount() const { return static_cast<uint32_t>(vertices.size() / 3); }
    Triangle getTriangle(uint32_t i) const;
    void getFaceVertices(uint32_t i, Vec3& p0, Vec3& p1, Vec3& p2) const;
    Vec3 vertex(uint32_t v) const { return {vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]}; }
    Vec3 faceNormal(uint32_t i) const {
        return {faceNormals[3 * i], faceNormals[3 * i + 1], faceNormals[3 * i + 2]};
    }
    void centerAtOrigin();
    // Nearest front-facing face hit in front of the origin.
    bool intersectRay(const Ray& ray, float* t, Vec3* point, Vec3* normal, uint32_t* faceIndex) const;

    std::string name;
    uint32_t stale = 0;
    BoundingBox box;
    std::vector<float> vertices;
    std::vector<float> faceNormals;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> displayLists;
};
