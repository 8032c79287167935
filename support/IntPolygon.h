#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <limits>
#include <vector>

// Integer polygons in microns: Clipper's point, path and path list, an axis-aligned box,
// outer contours with their holes, point arithmetic and measures.

// Millimetres to microns: the integer part, truncated toward zero, of mm x 1000 + 0.5.
inline int64_t micronsFromMm(double mm) {
    return static_cast<int64_t>(mm * 1000.0 + 0.5);
}

// v / d rounded down (d > 0): the index of the grid cell of width d that holds v.
inline int64_t floorDiv(int64_t v, int64_t d) {
    const int64_t q = v / d;
    return v % d != 0 && v < 0 ? q - 1 : q;
}

// An axis-aligned rectangle, bounds inclusive. The empty box has its minima at the largest
// and its maxima at the smallest int64, so that merging any point into it gives that point.
struct IntBox {
    int64_t minX = std::numeric_limits<int64_t>::max();
    int64_t minY = std::numeric_limits<int64_t>::max();
    int64_t maxX = std::numeric_limits<int64_t>::min();
    int64_t maxY = std::numeric_limits<int64_t>::min();

    void merge(const IntBox& other);
    void merge(const ClipperLib::IntPoint& pt);
    bool contains(const ClipperLib::IntPoint& pt) const;
    bool isEmpty() const { return minX > maxX || minY > maxY; }
};

// Whether two boxes share at least one point (closed intervals on both axes).
bool boxesOverlap(const IntBox& a, const IntBox& b);

// An outer contour followed by the holes directly inside it.
using HoledPolygon = ClipperLib::Paths;

IntBox pathBounds(const ClipperLib::Path& path);
IntBox pathsBounds(const ClipperLib::Paths& paths);

// Sum of the segment lengths; closed adds the segment from the last point to the first.
float pathLength(const ClipperLib::Path& path, bool closed);
// Length of the closed path walked forward from vertex from to vertex to; from == to is the
// whole perimeter. The path must not be empty.
float pathLengthBetween(const ClipperLib::Path& path, unsigned from, unsigned to);

double pointDistance(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b);
int64_t pointDistanceSquared(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b);
// Positive when p lies to the left of the direction a to b.
double crossProduct(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                    const ClipperLib::IntPoint& p);
// Dot product of two vectors in int64 and the length of one.
int64_t dotProduct(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b);
double vectorLength(const ClipperLib::IntPoint& v);

namespace ClipperLib {

// Component-wise arithmetic; products and quotients by a double truncate toward zero.
IntPoint operator-(const IntPoint& p);
IntPoint operator+(const IntPoint& p, const IntPoint& q);
IntPoint operator-(const IntPoint& p, const IntPoint& q);
IntPoint& operator+=(IntPoint& p, const IntPoint& q);
IntPoint& operator-=(IntPoint& p, const IntPoint& q);
IntPoint operator*(const IntPoint& p, double s);
IntPoint& operator*=(IntPoint& p, double s);
// Multiplies by the reciprocal of s.
IntPoint operator/(const IntPoint& p, double s);
IntPoint& operator/=(IntPoint& p, double s);
// X first, then Y: the order of sorted point sets and maps.
bool operator<(const IntPoint& p, const IntPoint& q);

} // namespace ClipperLib
