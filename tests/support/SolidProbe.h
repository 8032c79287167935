#pragma once

#include "geometry/Intersect.h"
#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/FaceModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace supporttest {

// A model's triangles in world coordinates, filed in square cells of the plane by their
// extent, so that a vertical ray meets only the triangles of its cell. Answers, independently
// of the support code, whether a point lies inside the model and where its downward faces are.
// Shells are told apart by shared vertex indices, so a model whose faces share no vertices
// counts every face as a shell of its own and suits only the winding-number test.
class SolidProbe {
public:
    explicit SolidProbe(const FaceModel& model) : box_(model.getBoundingBox()) {
        const Mesh& mesh = *model.getMesh();
        // Shells: the faces connected through shared vertices.
        std::vector<uint32_t> root(mesh.vertexCount());
        for (uint32_t v = 0; v < root.size(); ++v)
            root[v] = v;
        const auto find = [&root](uint32_t v) {
            while (root[v] != v)
                v = root[v] = root[root[v]];
            return v;
        };
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            const uint32_t a = find(mesh.indices[3 * f]);
            for (int k = 1; k < 3; ++k)
                root[find(mesh.indices[3 * f + k])] = a;
        }
        std::vector<int> shellOf(root.size(), -1);
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            Face face;
            int& shell = shellOf[find(mesh.indices[3 * f])];
            if (shell < 0)
                shell = shellCount_++;
            face.shell = shell;
            mesh.getFaceVertices(f, face.p[0], face.p[1], face.p[2]);
            for (Vec3& v : face.p)
                v = model.getMatrix().transformPoint(v);
            face.normal = Vec3::cross(face.p[1] - face.p[0], face.p[2] - face.p[0]);
            face.area = 0.5f * face.normal.length();
            face.normal.normalize();
            faces_.push_back(face);
        }
        columns_ = std::max(1, static_cast<int>(std::ceil((box_.max.x - box_.min.x) / kCell)));
        rows_ = std::max(1, static_cast<int>(std::ceil((box_.max.y - box_.min.y) / kCell)));
        cells_.resize(static_cast<size_t>(columns_) * rows_);
        for (size_t f = 0; f < faces_.size(); ++f) {
            const Vec3* p = faces_[f].p;
            const int x0 = column(std::min({p[0].x, p[1].x, p[2].x}));
            const int x1 = column(std::max({p[0].x, p[1].x, p[2].x}));
            const int y0 = row(std::min({p[0].y, p[1].y, p[2].y}));
            const int y1 = row(std::max({p[0].y, p[1].y, p[2].y}));
            for (int x = x0; x <= x1; ++x) {
                for (int y = y0; y <= y1; ++y)
                    cells_[static_cast<size_t>(y) * columns_ + x].push_back(f);
            }
        }
    }

    // The winding number by the faces an upward ray leaves through (+1) and enters through
    // (-1): 1 inside a closed shell, 0 outside; overlapping shells add up.
    bool contains(const Vec3& p) const {
        int winding = 0;
        forFacesAbove(p, [&winding](const Face& face) {
            if (face.normal.z != 0.0f)
                winding += face.normal.z > 0.0f ? 1 : -1;
        });
        return winding >= 1;
    }

    // By the parity of the faces of each shell (faces connected through shared vertices) that
    // an upward ray crosses: inside when it is odd for any shell. Unlike the winding number it
    // does not depend on how the faces are turned, so facets that a scan turned inside out do
    // not mislead it, and shells that overlap still add up.
    bool containsByParity(const Vec3& p) const {
        // One parity bit per shell; shells beyond 64 share bits, which only a test with
        // more overlapping shells than that would notice.
        uint64_t odd = 0;
        forFacesAbove(p, [&odd](const Face& face) { odd ^= uint64_t(1) << (face.shell % 64); });
        return odd != 0;
    }

    // The distance down to the nearest surface under p; FLT_MAX when there is none.
    float depthBelow(const Vec3& p) const {
        if (p.x < box_.min.x || p.y < box_.min.y || p.x > box_.max.x || p.y > box_.max.y)
            return FLT_MAX;
        const Ray down(p, Vec3(0, 0, -1));
        float nearest = FLT_MAX;
        for (size_t f : cell(p)) {
            const Face& face = faces_[f];
            const RayHit hit = intersectRayTriangle(down, face.p[0], face.p[1], face.p[2]);
            if (hit.hit && hit.t >= 0.0f)
                nearest = std::min(nearest, hit.t);
        }
        return nearest;
    }

    // Sample points about step apart on every face of the model's underside that faces down
    // more steeply than tilt degrees away from straight down, with the face's tilt from
    // straight down and the area each sample stands for. A point is on the underside when the
    // model lies just above it and not just below, by ray parity: how the faces are wound
    // does not matter, and the parts of a face inside another shell are left out. Without
    // byParity the faces' own normals say which way they face, for models whose faces share
    // no vertices and so cannot be told apart into shells.
    void downFacingSamples(float tilt, float step,
                           const std::function<void(const Vec3&, float, float)>& visit,
                           bool byParity = true) const {
        const float probe = 0.005f;
        for (const Face& face : faces_) {
            const float down = byParity ? std::fabs(face.normal.z) : -face.normal.z;
            const float faceTilt = std::acos(std::clamp(down, -1.0f, 1.0f)) / math::kDegToRad;
            if (faceTilt >= tilt)
                continue;
            const Vec3* t = face.p;
            const Vec3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
            const float size =
                std::max(Vec3::distance(t[0], t[1]),
                         std::max(Vec3::distance(t[1], t[2]), Vec3::distance(t[2], t[0])));
            const int k = std::max(1, static_cast<int>(std::ceil(size / step)));
            const float share = face.area / ((k + 1) * (k + 2) / 2);
            // Nudged off the edges, where shells that touch would make inside and outside
            // a matter of rounding.
            for (int i = 0; i <= k; ++i) {
                for (int j = 0; i + j <= k; ++j) {
                    const float u = float(i) / k, v = float(j) / k;
                    const Vec3 p = t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v;
                    const Vec3 q = p + (centre - p) * 0.02f;
                    if (!byParity || (containsByParity(q + Vec3(0, 0, probe)) &&
                                      !containsByParity(q - Vec3(0, 0, probe))))
                        visit(q, faceTilt, share);
                }
            }
        }
    }

private:
    static constexpr float kCell = 1.0f;
    struct Face {
        Vec3 p[3];
        Vec3 normal;
        float area = 0.0f;
        int shell = 0;
    };

    int column(float x) const {
        return std::clamp(static_cast<int>((x - box_.min.x) / kCell), 0, columns_ - 1);
    }
    int row(float y) const {
        return std::clamp(static_cast<int>((y - box_.min.y) / kCell), 0, rows_ - 1);
    }
    const std::vector<size_t>& cell(const Vec3& p) const {
        return cells_[static_cast<size_t>(row(p.y)) * columns_ + column(p.x)];
    }
    // Calls visit with each face that an upward ray from p crosses; with none when p lies
    // outside the model's box. The ray starts a tenth of a micron aside, off the edges that
    // columns on a line of symmetry would meet.
    template <class Visit> void forFacesAbove(const Vec3& p, Visit visit) const {
        if (p.x < box_.min.x || p.y < box_.min.y || p.z < box_.min.z || p.x > box_.max.x ||
            p.y > box_.max.y || p.z > box_.max.z)
            return;
        const Ray up(p + Vec3(1.23e-4f, 0.57e-4f, 0.0f), Vec3(0, 0, 1));
        for (size_t f : cell(p)) {
            const Face& face = faces_[f];
            const RayHit hit = intersectRayTriangle(up, face.p[0], face.p[1], face.p[2]);
            if (hit.hit && hit.t >= 0.0f)
                visit(face);
        }
    }

    BoundingBox box_;
    std::vector<Face> faces_;
    int columns_ = 1;
    int rows_ = 1;
    int shellCount_ = 0;
    std::vector<std::vector<size_t>> cells_;
};

} // namespace supporttest
