/*
 * Builds UV spheres as benchmark input, either as an indexed Mesh in memory or as a binary STL
 * written facet by facet. The mesh path adds all vertices first, then faces that refer to them by
 * index, and sets the bounding box last. The file path builds no Mesh and takes its corners from a
 * grid of points computed once.
 */
#include "BenchMesh.h"

#include "geometry/ModelFileIo.h"

#include <cmath>
#include <vector>

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

uint32_t addVertex(Mesh& mesh, double x, double y, double z) {
    mesh.vertices.insert(mesh.vertices.end(), {float(x), float(y), float(z)});
    return mesh.vertexCount() - 1;
}

// The three vertices must already be in the mesh, because the normal comes from their positions.
// Indices and normals grow together, one normal for three indices.
void addFace(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
    Vec3 n = Vec3::cross(mesh.vertex(b) - mesh.vertex(a), mesh.vertex(c) - mesh.vertex(a));
    n.normalize();
    mesh.faceNormals.insert(mesh.faceNormals.end(), {n.x, n.y, n.z});
}

QSharedPointer<Mesh> uvSphere(double radius, int segments, int rings) {
    auto mesh = QSharedPointer<Mesh>::create("bench sphere");
    Mesh& m = *mesh;
    const uint32_t south = addVertex(m, 0, 0, 0);
    const uint32_t north = addVertex(m, 0, 0, 2 * radius);
    for (int r = 0; r < rings; ++r) {
        // Dividing by rings + 1 keeps every ring off the poles: with 125 rings theta runs from
        // pi/126 to 125 pi/126.
        const double theta = kPi * (r + 1) / (rings + 1);
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * kPi * s / segments;
            addVertex(m, radius * std::sin(theta) * std::cos(phi),
                      radius * std::sin(theta) * std::sin(phi), radius - radius * std::cos(theta));
        }
    }
    // The 2 skips the poles, and the modulo closes the seam: with 200 segments, at(0, 200) is
    // vertex 2 again.
    const auto at = [segments](int r, int s) { return uint32_t(2 + r * segments + s % segments); };
    for (int s = 0; s < segments; ++s) {
        addFace(m, south, at(0, s + 1), at(0, s));
        addFace(m, north, at(rings - 1, s), at(rings - 1, s + 1));
        for (int r = 0; r + 1 < rings; ++r) {
            addFace(m, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            addFace(m, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    m.updateBoundingBox();
    return mesh;
}

bool writeSphereStl(const std::string& path, float radius, float lift) {
    const int segments = 1000;
    const int rings = 500;
    std::vector<Vec3> grid(static_cast<size_t>(segments) * rings);
    for (int r = 0; r < rings; ++r) {
        // Ring 0 lies next to the north pole here, the reverse of uvSphere, so the facets below
        // take their corners in the opposite sense.
        const double theta = kPi * (r + 1) / (rings + 1);
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * kPi * s / segments;
            grid[r * segments + s] = Vec3(float(radius * std::sin(theta) * std::cos(phi)),
                                          float(radius * std::sin(theta) * std::sin(phi)),
                                          float(radius * std::cos(theta)) + lift);
        }
    }
    const auto at = [&](int r, int s) { return grid[r * segments + (s % segments)]; };
    const Vec3 north(0, 0, radius + lift);
    const Vec3 south(0, 0, -radius + lift);

    ModelOutput out;
    if (!out.open(path))
        return false;
    char header[80] = "bench sphere";
    // Must equal the facets written below: each segment gives 2 at the poles and 2 x 499 between
    // rings, so 1000 segments give 1,000,000.
    const uint32_t count = 2u * segments * rings;
    out.write(header, sizeof header);
    out.write(&count, sizeof count);
    const auto facet = [&out](const Vec3& a, const Vec3& b, const Vec3& c) {
        Vec3 n = Vec3::cross(b - a, c - a);
        n.normalize();
        const float record[12] = {n.x, n.y, n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
        out.write(record, sizeof record);
        out.write("\0\0", 2);
    };
    for (int s = 0; s < segments; ++s) {
        facet(north, at(0, s), at(0, s + 1));
        for (int r = 0; r + 1 < rings; ++r) {
            facet(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            facet(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
        facet(south, at(rings - 1, s + 1), at(rings - 1, s));
    }
    return out.close();
}

} // namespace bench
