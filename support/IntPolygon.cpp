/*
 * Measures and combines integer points and paths: bounding boxes, lengths, products, and the
 * operators that let Clipper's points be used as vectors. Boxes are built by merging, first the
 * points of a path and then the boxes of a path list, while path lengths are sums of
 * pointDistance. Squared distances and dot products stay in int64 and are exact while they fit;
 * distances and cross products go through double.
 */
#include "support/IntPolygon.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Merging an empty box changes nothing, since its extreme bounds lose each comparison. pathsBounds
// relies on this when a path has no points.
void IntBox::merge(const IntBox& other) {
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

void IntBox::merge(const IntPoint& pt) {
    minX = std::min<int64_t>(minX, pt.X);
    minY = std::min<int64_t>(minY, pt.Y);
    maxX = std::max<int64_t>(maxX, pt.X);
    maxY = std::max<int64_t>(maxY, pt.Y);
}

bool IntBox::contains(const IntPoint& pt) const {
    return minX <= pt.X && pt.X <= maxX && minY <= pt.Y && pt.Y <= maxY;
}

bool boxesOverlap(const IntBox& a, const IntBox& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

IntBox pathBounds(const Path& path) {
    IntBox box;
    for (const IntPoint& pt : path)
        box.merge(pt);
    return box;
}

IntBox pathsBounds(const Paths& paths) {
    IntBox box;
    for (const Path& path : paths)
        box.merge(pathBounds(path));
    return box;
}

float pathLength(const Path& path, bool closed) {
    float total = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        total += static_cast<float>(pointDistance(path[i - 1], path[i]));
    if (closed && !path.empty())
        total += static_cast<float>(pointDistance(path.back(), path.front()));
    return total;
}

float pathLengthBetween(const Path& path, unsigned from, unsigned to) {
    const size_t n = path.size();
    const size_t end = to % n;
    size_t i = from % n;
    float total = 0.0f;
    // The end test follows the step, so from == to walks the whole way round instead of returning
    // 0. With four points, from 3 to 1 adds the segments 3-0 and 0-1.
    do {
        const size_t j = (i + 1) % n;
        total += static_cast<float>(pointDistance(path[i], path[j]));
        i = j;
    } while (i != end);
    return total;
}

double pointDistance(const IntPoint& a, const IntPoint& b) {
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    return std::sqrt(dx * dx + dy * dy);
}

// The sum fits int64 as long as both differences stay below 2^31 in magnitude.
int64_t pointDistanceSquared(const IntPoint& a, const IntPoint& b) {
    const int64_t dx = b.X - a.X;
    const int64_t dy = b.Y - a.Y;
    return dx * dx + dy * dy;
}

// For a = (0, 0), b = (10, 0) and p = (0, 5) this is 5 * 10 - 0 * 0 = 50, twice the area of the
// triangle.
double crossProduct(const IntPoint& a, const IntPoint& b, const IntPoint& p) {
    return static_cast<double>(p.Y - a.Y) * static_cast<double>(b.X - a.X) -
           static_cast<double>(b.Y - a.Y) * static_cast<double>(p.X - a.X);
}

int64_t dotProduct(const IntPoint& a, const IntPoint& b) {
    return a.X * b.X + a.Y * b.Y;
}

double vectorLength(const IntPoint& v) {
    return pointDistance(IntPoint(0, 0), v);
}

namespace ClipperLib {

IntPoint operator-(const IntPoint& p) {
    return IntPoint(-p.X, -p.Y);
}

IntPoint operator+(const IntPoint& p, const IntPoint& q) {
    return IntPoint(p.X + q.X, p.Y + q.Y);
}

IntPoint operator-(const IntPoint& p, const IntPoint& q) {
    return IntPoint(p.X - q.X, p.Y - q.Y);
}

IntPoint& operator+=(IntPoint& p, const IntPoint& q) {
    p.X += q.X;
    p.Y += q.Y;
    return p;
}

IntPoint& operator-=(IntPoint& p, const IntPoint& q) {
    p.X -= q.X;
    p.Y -= q.Y;
    return p;
}

IntPoint operator*(const IntPoint& p, double s) {
    return IntPoint(static_cast<cInt>(static_cast<double>(p.X) * s),
                    static_cast<cInt>(static_cast<double>(p.Y) * s));
}

IntPoint& operator*=(IntPoint& p, double s) {
    p = p * s;
    return p;
}

IntPoint operator/(const IntPoint& p, double s) {
    return p * (1.0 / s);
}

IntPoint& operator/=(IntPoint& p, double s) {
    p = p / s;
    return p;
}

// Two points rank as equal exactly when both coordinates match, so a std::map keyed by points
// agrees with a comparison of X and Y.
bool operator<(const IntPoint& p, const IntPoint& q) {
    return p.X < q.X || (p.X == q.X && p.Y < q.Y);
}

} // namespace ClipperLib
