/*
 * Wraps Clipper's boolean operations and offsetting, and answers whether a point lies in a region.
 * Results are built in local paths and swapped into the output, which lets calls be chained on one
 * object. Unions can also be split into outlines with their holes, and the point test over loose
 * paths relies on that split.
 */
#include "support/PolygonOps.h"

#include <cmath>

using namespace ClipperLib;

namespace {

void clip(ClipType type, PolyFillType fill, const Paths& a, const Paths& b, Paths& out) {
    Clipper clipper;
    clipper.AddPaths(a, ptSubject, true);
    clipper.AddPaths(b, ptClip, true);
    Paths result;
    clipper.Execute(type, result, fill, fill);
    out.swap(result);
}

} // namespace

void intersectPaths(const Paths& a, const Paths& b, Paths& out) {
    clip(ctIntersection, pftEvenOdd, a, b, out);
}

// Non-zero fill keeps the overlap of two equally oriented contours within one input; even-odd
// would turn it into a hole.
void unionPaths(const Paths& a, const Paths& b, Paths& out) {
    clip(ctUnion, pftNonZero, a, b, out);
}

void differencePaths(const Paths& a, const Paths& b, Paths& out) {
    clip(ctDifference, pftEvenOdd, a, b, out);
}

Path inscribedDisc(cInt x, cInt y, double radius) {
    constexpr int kCorners = 16;
    Path disc;
    disc.reserve(kCorners);
    for (int i = 0; i < kCorners; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / kCorners;
        disc.emplace_back(x + std::llround(radius * std::cos(a)),
                          y + std::llround(radius * std::sin(a)));
    }
    return disc;
}

void offsetPaths(const Paths& in, int delta, Paths& out) {
    ClipperOffset offset(2.0, 0.25);
    offset.AddPaths(in, jtMiter, etClosedPolygon);
    Paths result;
    // A negative delta leaves nothing of parts narrower than twice its size, so callers use an
    // empty result as a width test: -2000 erases a strip 3900 wide.
    offset.Execute(result, static_cast<double>(delta));
    out.swap(result);
}

void offsetPathsTwice(const Paths& in, int delta1, int delta2, Paths& out) {
    offsetPaths(in, delta1, out);
    offsetPaths(out, delta2, out);
}

void unionToHoledPolygons(const Paths& in, std::vector<HoledPolygon>& out) {
    Clipper clipper;
    clipper.AddPaths(in, ptSubject, true);
    PolyTree tree;
    clipper.Execute(ctUnion, tree, pftNonZero, pftNonZero);
    polyTreeToHoledPolygons(tree, out);
}

// node must be the tree's root or a hole, since its children are taken as outer contours. For
// outline A with hole B and island C inside it, out receives {C}, then {A, B}.
void polyTreeToHoledPolygons(const PolyNode& node, std::vector<HoledPolygon>& out) {
    for (const PolyNode* outer : node.Childs) {
        HoledPolygon polygon;
        polygon.push_back(outer->Contour);
        for (const PolyNode* hole : outer->Childs) {
            polygon.push_back(hole->Contour);
            polyTreeToHoledPolygons(*hole, out);
        }
        out.push_back(std::move(polygon));
    }
}

bool pointInPath(const Path& path, const IntPoint& pt) {
    return PointInPolygon(pt, path) != 0;
}

bool pointInHoledPolygon(const HoledPolygon& region, const IntPoint& pt) {
    if (region.empty() || PointInPolygon(pt, region.front()) == 0)
        return false;
    for (size_t i = 1; i < region.size(); ++i) {
        // PointInPolygon gives -1 on the boundary, so a point on a hole's edge is rejected too.
        if (PointInPolygon(pt, region[i]) != 0)
            return false;
    }
    return true;
}

bool pointInUnion(const Paths& paths, const IntPoint& pt) {
    // The union is rebuilt on each call. An island within a hole is a region of its own, so its
    // points are still found.
    std::vector<HoledPolygon> regions;
    unionToHoledPolygons(paths, regions);
    for (const HoledPolygon& region : regions) {
        if (pointInHoledPolygon(region, pt))
            return true;
    }
    return false;
}
