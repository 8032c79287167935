#pragma once

#include "../geometry/MeshTestUtil.h"
#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/FaceModel.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <QSharedPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>
#include <utility>
#include <vector>

// Test models for support generation, built in code as closed meshes with outward faces:
// convex shells (boxes, cylinders, spheres, arch blocks) and scenes made of several shells.
namespace supporttest {

// The signed area of a list of closed paths (holes count negative), square microns.
inline double pathsArea(const ClipperLib::Paths& paths) {
    double total = 0.0;
    for (const ClipperLib::Path& p : paths)
        total += ClipperLib::Area(p);
    return total;
}

// Adds the convex shell on points whose faces are the given polygons; each polygon is turned
// to face away from the shell's centroid and split into a fan of triangles.
inline void addConvexShell(Mesh& mesh, const std::vector<Vec3>& points,
                           const std::vector<std::vector<uint32_t>>& polygons) {
    Vec3 centre;
    for (const Vec3& p : points)
        centre += p * (1.0f / points.size());
    const uint32_t base = mesh.vertexCount();
    for (const Vec3& p : points)
        meshtest::addVertex(mesh, p);
    for (std::vector<uint32_t> polygon : polygons) {
        Vec3 mid;
        for (uint32_t v : polygon)
            mid += points[v] * (1.0f / polygon.size());
        const Vec3 normal = Vec3::cross(points[polygon[1]] - points[polygon[0]],
                                        points[polygon[2]] - points[polygon[0]]);
        if (dot(normal, mid - centre) < 0.0f)
            std::reverse(polygon.begin(), polygon.end());
        for (size_t k = 1; k + 1 < polygon.size(); ++k)
            meshtest::addFace(mesh, base + polygon[0], base + polygon[k], base + polygon[k + 1]);
    }
}

// A convex prism between two corresponding convex polygons.
inline void addPrism(Mesh& mesh, const std::vector<Vec3>& bottom, const std::vector<Vec3>& top) {
    const uint32_t n = static_cast<uint32_t>(bottom.size());
    std::vector<Vec3> points(bottom);
    points.insert(points.end(), top.begin(), top.end());
    std::vector<std::vector<uint32_t>> polygons(2);
    for (uint32_t i = 0; i < n; ++i) {
        polygons[0].push_back(i);
        polygons[1].push_back(n + i);
        polygons.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    addConvexShell(mesh, points, polygons);
}

inline void addBox(Mesh& mesh, const Vec3& lo, const Vec3& hi) {
    addPrism(mesh, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}},
             {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}});
}

inline void addCylinder(Mesh& mesh, float cx, float cy, float r, float z0, float z1, int segments) {
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * math::kPi * i / segments;
        bottom.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), z0);
        top.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a), z1);
    }
    addPrism(mesh, bottom, top);
}

// The radius of a star-shaped shell at a polar angle (0 straight down) and an azimuth.
using RadiusAt = std::function<float(float polar, float azimuth)>;

// A UV sphere (an ellipsoid when zScale is not 1) with shared vertices; radiusAt, when given,
// sets the radius per vertex instead of r.
inline void addSphere(Mesh& mesh, const Vec3& c, float r, int rings, int segments,
                      float zScale = 1.0f, const RadiusAt& radiusAt = nullptr) {
    const auto point = [&](float polar, float a) {
        const float radius = radiusAt ? radiusAt(polar, a) : r;
        return Vec3(c.x + radius * std::sin(polar) * std::cos(a),
                    c.y + radius * std::sin(polar) * std::sin(a),
                    c.z - radius * zScale * std::cos(polar));
    };
    std::vector<Vec3> points{point(0.0f, 0.0f), point(math::kPi, 0.0f)};
    for (int i = 1; i < rings; ++i) {
        const float polar = math::kPi * i / rings;
        for (int j = 0; j < segments; ++j)
            points.push_back(point(polar, 2.0f * math::kPi * j / segments));
    }
    auto ring = [segments](int i, int j) {
        return static_cast<uint32_t>(2 + (i - 1) * segments + (j % segments));
    };
    std::vector<std::vector<uint32_t>> polygons;
    for (int j = 0; j < segments; ++j) {
        polygons.push_back({0, ring(1, j + 1), ring(1, j)});
        polygons.push_back({1, ring(rings - 1, j), ring(rings - 1, j + 1)});
        for (int i = 1; i + 1 < rings; ++i) {
            polygons.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
            polygons.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    }
    addConvexShell(mesh, points, polygons);
}

// Removes face f of the mesh (its three indices and its normal).
inline void removeFace(Mesh& mesh, uint32_t f) {
    mesh.indices.erase(mesh.indices.begin() + 3 * f, mesh.indices.begin() + 3 * f + 3);
    mesh.faceNormals.erase(mesh.faceNormals.begin() + 3 * f, mesh.faceNormals.begin() + 3 * f + 3);
}

inline QSharedPointer<FaceModel> makeModel(const QSharedPointer<Mesh>& mesh) {
    mesh->updateBoundingBox();
    return QSharedPointer<FaceModel>::create(mesh);
}

inline QSharedPointer<FaceModel> boxModel(const Vec3& lo, const Vec3& hi) {
    auto mesh = QSharedPointer<Mesh>::create("box");
    addBox(*mesh, lo, hi);
    return makeModel(mesh);
}

// A sphere of radius r whose lowest point lies lift above the platform.
inline QSharedPointer<FaceModel> sphereModel(float r, float lift, int rings = 24,
                                             int segments = 48) {
    auto mesh = QSharedPointer<Mesh>::create("sphere");
    addSphere(*mesh, Vec3(0.0f, 0.0f, lift + r), r, rings, segments);
    return makeModel(mesh);
}

// Looks like a scanned object: a lumpy blob about 24 mm across whose lowest point lies about
// lift above the platform, bumped by a few waves of several sizes and a fine fixed jitter of
// its 12,800 small facets, with one facet missing as scans often have.
inline QSharedPointer<FaceModel> scannedModel(float lift = 4.0f) {
    const float r = 12.0f;
    const auto radiusAt = [r](float polar, float a) {
        // The jitter: a hash of the angles, up to 0.05 mm either way.
        const uint32_t h = static_cast<uint32_t>(polar * 7919.0f) * 2654435761u ^
                           static_cast<uint32_t>(a * 104729.0f) * 40503u;
        const float jitter = 0.05f * (static_cast<float>(h % 2001u) / 1000.0f - 1.0f);
        return r * (1.0f + 0.12f * std::sin(3.0f * a) * std::sin(2.0f * polar) +
                    0.08f * std::cos(5.0f * a + 1.0f) * std::sin(4.0f * polar) +
                    0.05f * std::sin(9.0f * a) * std::sin(7.0f * polar)) +
               jitter;
    };
    auto mesh = QSharedPointer<Mesh>::create("scanned");
    addSphere(*mesh, Vec3(0.0f, 0.0f, lift + r), r, 80, 80, 0.9f, radiusAt);
    removeFace(*mesh, 2100);
    return makeModel(mesh);
}

// A 20 x 20 x 2 mm plate on a 4 x 4 mm post 10 mm tall.
inline QSharedPointer<FaceModel> plateOnPostModel() {
    auto mesh = QSharedPointer<Mesh>::create("plate on post");
    addBox(*mesh, Vec3(-2.0f, -2.0f, 0.0f), Vec3(2.0f, 2.0f, 10.0f));
    addBox(*mesh, Vec3(-10.0f, -10.0f, 10.0f), Vec3(10.0f, 10.0f, 12.0f));
    return makeModel(mesh);
}

// A stem of radius 2 mm, 8 mm tall, under a flattened dome cap 16 mm wide.
inline QSharedPointer<FaceModel> mushroomModel() {
    auto mesh = QSharedPointer<Mesh>::create("mushroom");
    addCylinder(*mesh, 0.0f, 0.0f, 2.0f, 0.0f, 9.0f, 24);
    addSphere(*mesh, Vec3(0.0f, 0.0f, 10.0f), 8.0f, 16, 32, 0.5f);
    return makeModel(mesh);
}

// Adds the quad a, b, c, d as two faces turned towards outward.
inline void addQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                    const Vec3& outward) {
    if (dot(Vec3::cross(b - a, c - a), outward) >= 0.0f) {
        meshtest::addFace(mesh, a, b, c);
        meshtest::addFace(mesh, a, c, d);
    } else {
        meshtest::addFace(mesh, a, c, b);
        meshtest::addFace(mesh, a, d, c);
    }
}

// A half ring in the x-z plane (inner radius 8, outer 12 mm) standing on the platform,
// 6 mm deep in y: its underside is a curved overhang. One shell; its faces do not share
// vertices, so the slicer has to join its chains by their end points.
inline QSharedPointer<FaceModel> archModel(int steps = 24) {
    auto mesh = QSharedPointer<Mesh>::create("arch");
    auto at = [](float r, float a, float y) { return Vec3(r * std::cos(a), y, r * std::sin(a)); };
    for (int k = 0; k < steps; ++k) {
        const float a0 = math::kPi * k / steps;
        const float a1 = math::kPi * (k + 1) / steps;
        const float mid = 0.5f * (a0 + a1);
        const Vec3 radial(std::cos(mid), 0.0f, std::sin(mid));
        addQuad(*mesh, at(8, a0, -3), at(8, a1, -3), at(12, a1, -3), at(12, a0, -3),
                Vec3(0, -1, 0));
        addQuad(*mesh, at(8, a0, 3), at(8, a1, 3), at(12, a1, 3), at(12, a0, 3), Vec3(0, 1, 0));
        addQuad(*mesh, at(12, a0, -3), at(12, a1, -3), at(12, a1, 3), at(12, a0, 3), radial);
        addQuad(*mesh, at(8, a0, -3), at(8, a1, -3), at(8, a1, 3), at(8, a0, 3), -radial);
    }
    addQuad(*mesh, at(8, 0, -3), at(12, 0, -3), at(12, 0, 3), at(8, 0, 3), Vec3(0, 0, -1));
    addQuad(*mesh, at(8, math::kPi, -3), at(12, math::kPi, -3), at(12, math::kPi, 3),
            at(8, math::kPi, 3), Vec3(0, 0, -1));
    return makeModel(mesh);
}

// Two 4 x 6 mm pillars 8 mm tall, 16 mm apart, under a 2 mm deck that spans them.
inline QSharedPointer<FaceModel> bridgeModel() {
    auto mesh = QSharedPointer<Mesh>::create("bridge");
    addBox(*mesh, Vec3(-12.0f, -3.0f, 0.0f), Vec3(-8.0f, 3.0f, 8.0f));
    addBox(*mesh, Vec3(8.0f, -3.0f, 0.0f), Vec3(12.0f, 3.0f, 8.0f));
    addBox(*mesh, Vec3(-12.0f, -3.0f, 8.0f), Vec3(12.0f, 3.0f, 10.0f));
    return makeModel(mesh);
}

// One column of generated support trees and the index of the column it stands on (-1 for a
// root).
struct FlatColumn {
    QSharedPointer<SupportNode> node;
    int parent;
};

// Every column of the trees depth first, each after the one it stands on, children in order.
inline std::vector<FlatColumn> flattenTrees(const std::vector<QSharedPointer<SupportNode>>& roots) {
    std::vector<FlatColumn> columns;
    std::vector<FlatColumn> pending;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.push_back({*it, -1});
    while (!pending.empty()) {
        const FlatColumn next = pending.back();
        pending.pop_back();
        columns.push_back(next);
        const int index = static_cast<int>(columns.size()) - 1;
        const auto& children = next.node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, index});
    }
    return columns;
}

// One generated column: its points, whether its top stands on the model, and the index of
// the column it stands on (-1 for a root).
struct GeneratedColumn {
    std::vector<Vec3> points;
    bool topOnModel;
    int parent;
};

// Generates the model's supports from fresh slices, quietly; columns depth first, parents first.
inline std::vector<GeneratedColumn> generateColumns(const QSharedPointer<FaceModel>& model) {
    SupportSliceData::instance().clear();
    const SupportParam param;
    std::vector<QSharedPointer<SupportNode>> roots;
    testing::internal::CaptureStdout();
    const int result =
        SupportGenerator().generateSupport({model}, &param, &roots, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    std::vector<GeneratedColumn> columns;
    for (const FlatColumn& c : flattenTrees(roots))
        columns.push_back({c.node->getPoints(), c.node->isTopOnModel(), c.parent});
    SupportSliceData::instance().clear();
    return columns;
}

} // namespace supporttest
