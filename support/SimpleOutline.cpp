#include "support/SimpleOutline.h"

#include "support/PolygonOps.h"

#include <algorithm>
#include <cstdint>

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

// Microns by which a part whose outlines still touch is shrunk to part them.
constexpr int kTouchingShrink = 5;

struct Segment {
    IntPoint a;
    IntPoint b;
    size_t path;
    size_t index;
    int64_t minX;
    int64_t maxX;
};

int orientation(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    const __int128 v = static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) -
                       static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// p lies within the box of a-b (used for collinear points only).
bool withinBox(const IntPoint& a, const IntPoint& b, const IntPoint& p) {
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

// Whether the closed segments share any point.
bool segmentsMeet(const Segment& s, const Segment& t) {
    const int o1 = orientation(s.a, s.b, t.a);
    const int o2 = orientation(s.a, s.b, t.b);
    const int o3 = orientation(t.a, t.b, s.a);
    const int o4 = orientation(t.a, t.b, s.b);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && withinBox(s.a, s.b, t.a)) || (o2 == 0 && withinBox(s.a, s.b, t.b)) ||
           (o3 == 0 && withinBox(t.a, t.b, s.a)) || (o4 == 0 && withinBox(t.a, t.b, s.b));
}

// Neighbours on one path: b of the first is a of the second.
bool areNeighbours(const Segment& s, const Segment& t, size_t pathSize) {
    return s.path == t.path &&
           (t.index == (s.index + 1) % pathSize || s.index == (t.index + 1) % pathSize);
}

// Neighbours may only share their common end: the far end of one must not lie on the other.
bool neighboursFold(const Segment& first, const Segment& second) {
    return orientation(first.a, first.b, second.b) == 0 &&
           (withinBox(first.a, first.b, second.b) || withinBox(second.a, second.b, first.a));
}

bool fitsInt32(const IntPoint& p) {
    return p.X >= INT32_MIN && p.X <= INT32_MAX && p.Y >= INT32_MIN && p.Y <= INT32_MAX;
}

} // namespace

bool isStrictlySimple(const HoledPolygon& polygon) {
    if (polygon.empty())
        return false;
    std::vector<IntPoint> points;
    std::vector<Segment> segments;
    for (size_t p = 0; p < polygon.size(); ++p) {
        const Path& path = polygon[p];
        if (path.size() < 3)
            return false;
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % path.size()];
            if (!fitsInt32(a))
                return false;
            points.push_back(a);
            segments.push_back({a, b, p, i, std::min(a.X, b.X), std::max(a.X, b.X)});
        }
    }
    std::sort(points.begin(), points.end());
    if (std::adjacent_find(points.begin(), points.end()) != points.end())
        return false;
    // Sweep along x: a segment is compared with the earlier ones whose x range reaches it.
    std::sort(segments.begin(), segments.end(),
              [](const Segment& s, const Segment& t) { return s.minX < t.minX; });
    std::vector<const Segment*> active;
    for (const Segment& s : segments) {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&s](const Segment* t) { return t->maxX < s.minX; }),
                     active.end());
        for (const Segment* t : active) {
            if (areNeighbours(s, *t, polygon[s.path].size())) {
                const bool sFirst = (s.index + 1) % polygon[s.path].size() == t->index;
                if (sFirst ? neighboursFold(s, *t) : neighboursFold(*t, s))
                    return false;
            } else if (segmentsMeet(s, *t)) {
                return false;
            }
        }
        active.push_back(&s);
    }
    return true;
}

void strictlySimpleParts(const HoledPolygon& polygon, std::vector<HoledPolygon>& out) {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(polygon, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<HoledPolygon> parts;
    polyTreeToHoledPolygons(tree, parts);
    for (HoledPolygon& part : parts) {
        if (isStrictlySimple(part)) {
            out.push_back(std::move(part));
            continue;
        }
        // Clipper may leave a hole touching its outline in one vertex: shrinking by a few
        // microns parts them.
        ClipperLib::Paths shrunk;
        offsetPaths(part, -kTouchingShrink, shrunk);
        std::vector<HoledPolygon> separated;
        unionToHoledPolygons(shrunk, separated);
        for (HoledPolygon& piece : separated) {
            if (isStrictlySimple(piece))
                out.push_back(std::move(piece));
        }
    }
}
