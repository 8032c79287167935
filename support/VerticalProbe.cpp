/*
 * Finds the free space around a height by counting how often a vertical line goes into and out of
 * the models. The constructor copies the usable faces in world coordinates, notes which way each
 * one is crossed, and files it under the grid cells its bounding box touches. freeSpan() can
 * therefore read a single cell; it gathers the heights at which the line cuts the faces there and
 * walks them upwards with a running depth.
 */
#include "support/VerticalProbe.h"

#include "geometry/Mesh.h"
#include "scene/FaceModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The grid's cell width, mm.
constexpr double kCell = 2.0;
// A probe is moved by this much off the place asked for, mm, so that it meets no vertex or
// edge of a model drawn on round numbers: a line through an edge would cross both faces or
// neither.
constexpr double kNudgeX = 1.31e-5;
constexpr double kNudgeY = 0.97e-5;
constexpr double kNothingAbove = 1e9;

int64_t cellOf(double v) {
    return static_cast<int64_t>(std::floor(v / kCell));
}

// Twice the signed area of the triangle a, b, p in the xy plane: positive when it runs
// counterclockwise seen from above, zero when p is on the line through a and b.
double orient(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

VerticalProbe::VerticalProbe(const std::vector<QSharedPointer<FaceModel>>& models) {
    for (const QSharedPointer<FaceModel>& model : models) {
        const QSharedPointer<Mesh> mesh = model ? model->getMesh() : QSharedPointer<Mesh>();
        if (!mesh)
            continue;
        const Matrix4& matrix = model->getMatrix();
        // A mirroring placement turns the faces inside out.
        const int handed = matrix.determinant() < 0.0f ? -1 : 1;
        const uint32_t vertices = mesh->vertexCount();
        for (uint32_t f = 0; f < mesh->faceCount(); ++f) {
            Face face{};
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const uint32_t index = mesh->indices[3 * f + k];
                if (index >= vertices) {
                    valid = false;
                    break;
                }
                const Vec3 w = matrix.transformPoint(mesh->vertex(index));
                face.x[k] = w.x;
                face.y[k] = w.y;
                face.z[k] = w.z;
            }
            const double turn =
                orient(face.x[0], face.y[0], face.x[1], face.y[1], face.x[2], face.y[2]);
            // A vertical face has no area in the xy plane and no single height to cross, so it is
            // left out.
            if (!valid || !std::isfinite(turn) || turn == 0.0)
                continue;
            face.enters = (turn < 0.0 ? 1 : -1) * handed;
            const uint32_t id = static_cast<uint32_t>(faces_.size());
            faces_.push_back(face);
            const auto [x0, x1] = std::minmax({face.x[0], face.x[1], face.x[2]});
            const auto [y0, y1] = std::minmax({face.y[0], face.y[1], face.y[2]});
            for (int64_t col = cellOf(x0); col <= cellOf(x1); ++col)
                for (int64_t row = cellOf(y0); row <= cellOf(y1); ++row)
                    cells_[cellKey(col, row)].push_back(id);
        }
    }
}

// Two cells share a key only when their rows differ by a multiple of 4000037; faces from the other
// cell then fail the position test in freeSpan().
int64_t VerticalProbe::cellKey(int64_t col, int64_t row) const {
    return col * 4000037 + row;
}

bool VerticalProbe::freeSpan(double x, double y, double z, double* below, double* above) const {
    x += kNudgeX;
    y += kNudgeY;
    std::vector<std::pair<double, int>> crossings;
    const auto cell = cells_.find(cellKey(cellOf(x), cellOf(y)));
    if (cell != cells_.end()) {
        for (uint32_t id : cell->second) {
            const Face& f = faces_[id];
            const double w0 = orient(f.x[1], f.y[1], f.x[2], f.y[2], x, y);
            const double w1 = orient(f.x[2], f.y[2], f.x[0], f.y[0], x, y);
            const double w2 = orient(f.x[0], f.y[0], f.x[1], f.y[1], x, y);
            if (!((w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0)))
                continue;
            const double sum = w0 + w1 + w2;
            if (sum == 0.0)
                continue;
            // Each weight is the area opposite its corner, so this is the height of the face's
            // plane at (x, y).
            crossings.emplace_back((w0 * f.z[0] + w1 * f.z[1] + w2 * f.z[2]) / sum, f.enters);
        }
    }
    // At equal heights -1 sorts before +1, so a model is left before the one standing on it is
    // entered.
    std::sort(crossings.begin(), crossings.end());
    // Inside wherever more faces were entered than left below the height.
    int depth = 0;
    double top = 0.0;
    for (const auto& [height, enters] : crossings) {
        // With faces entered at 2 and 9 and left at 5 and 12, z = 7 gives 5 and 9, while z = 3
        // meets the face at 5 with depth 1 and is inside.
        if (height > z) {
            if (depth > 0)
                return false;
            if (enters > 0) {
                *below = top;
                *above = height;
                return true;
            }
        }
        const int was = depth;
        depth += enters;
        // Where models overlap, a drop from 2 to 1 is still inside and sets no top.
        if (was > 0 && depth <= 0)
            top = height;
    }
    if (depth > 0)
        return false;
    *below = top;
    *above = kNothingAbove;
    return true;
}
