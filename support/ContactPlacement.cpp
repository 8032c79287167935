// Contact point placement of SupportLayout: rings, corners, outline runs, islands and
// skeleton points in one overhang region.
#include "support/PathSimplify.h"
#include "support/PolygonOps.h"
#include "support/SupportLayout.h"
#include "support/VoronoiSkeleton.h"

#include <algorithm>
#include <cmath>
#include <utility>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// A vertex is a corner when the angle between the two vectors is below this (degrees).
constexpr double kCornerAngle = 170.0;

// Two edges leaving a vertex of a straight path make 180 degrees, which is no corner, while a
// square turn makes 90 and is one. A vector of zero length leads to NaN, whose comparison is
// false, so such a vertex is no corner either.
bool isSharp(const IntPoint& u, const IntPoint& v) {
    const double cosine =
        static_cast<double>(dotProduct(u, v)) / (vectorLength(u) * vectorLength(v));
    const double angle = std::acos(cosine) / 3.1415927410125732 * 180.0;
    return angle < kCornerAngle;
}

// Each contact point becomes a path of its own with a single point; coverGaps() relies on that
// when it reads the front point.
void addRecord(const IntPoint& p, std::vector<SupportPath>* out) {
    SupportPath record;
    record.points.emplace_back(p.X, p.Y, 0);
    out->push_back(std::move(record));
}

// Adding n before subtracting keeps the unsigned value from wrapping: for i = 0 and n = 5 the
// result is 4. n must not be 0.
size_t previous(size_t i, size_t n) {
    return (i + n - 1) % n;
}

} // namespace

int SupportLayout::placeRegion(const Paths& polygons, OverhangRegion& region,
                               std::vector<SupportPath>* out) {
    // An overhang riddled with holes has no part wide enough for a ring, and when its edge
    // runs along the model's outline the detailed placement puts points along that run
    // only: its middle would stay bare however large it is. What lies beyond one spacing of
    // every point placed is covered on its own.
    const size_t first = out->size();
    // The list may already hold points of other regions, so first marks where this region's points
    // begin and coverGaps() looks only at those.
    const int count = placeOverhang(polygons, region, out);
    return count + coverGaps(polygons, first, out);
}

// Shrinks the overhang by a tip radius so that a tip placed on the new edge stays within it. If
// nothing is left, the overhang is too narrow for rings and goes straight to the detailed
// placement.
int SupportLayout::placeOverhang(const Paths& polygons, OverhangRegion& region,
                                 std::vector<SupportPath>* out) {
    Paths inner;
    offsetPaths(polygons, -param_.tipRadius, inner);
    return inner.empty() ? placeDetailed(polygons, region, out, false)
                         : placeRingsWithin(polygons, std::move(inner), &region, out);
}

// Places points on nested rings from the outside in, and on the skeleton of whatever no ring
// covers. A null region, as placeRings() passes, leaves out the corner and outline work, so only
// rings and skeletons are used.
int SupportLayout::placeRingsWithin(const Paths& polygons, Paths inner, OverhangRegion* region,
                                    std::vector<SupportPath>* out) {
    const LayoutParam& p = param_;
    int count = 0;
    Paths ring;
    // Shrinking and growing back by the same amount drops every part narrower than two half
    // pitches. An empty result means that no part is wide enough for a ring.
    offsetPathsTwice(inner, -p.halfRowPitch, p.halfRowPitch, ring);
    Paths covered;
    Paths rest;
    while (!ring.empty()) {
        offsetPaths(ring, p.halfRowPitch, covered);
        if (region && count == 0) {
            // The outer ring: its corners, and the outline left outside it in detail.
            differencePaths(polygons, covered, rest);
            count = placeCorners(ring, out);
            count += placeDetailed(rest, *region, out, false);
        } else {
            // Narrow necks and tips that the shrinking cut off lie outside the band covered by the
            // ring, so they get skeleton points here before inner is replaced.
            differencePaths(inner, covered, rest);
            count += placeAlongPaths(ring, out);
            count += placeSkeleton(rest, out);
        }
        // The next ring lies one row pitch further in. With a pitch of 4000 and a half pitch of
        // 2000, a square ring 7000 wide has nothing left at the full pitch, so its core 3000 wide
        // is kept for the skeleton. A ring 10000 wide leaves 2000, which is too narrow for another
        // ring; the loop then ends with that core still in inner.
        offsetPaths(ring, -p.rowPitch, inner);
        if (inner.empty()) {
            offsetPaths(ring, -p.halfRowPitch, inner);
            break;
        }
        offsetPathsTwice(inner, -p.halfRowPitch, p.halfRowPitch, ring);
    }
    if (!inner.empty()) {
        // A count of 0 here includes the case where not even the first ring fitted; the whole
        // overhang then gets the detailed placement rather than only its shrunken inside.
        if (region && count == 0)
            count = placeDetailed(polygons, *region, out, false);
        else
            count += placeSkeleton(inner, out);
    }
    return count;
}

// Finds what the points from first onwards leave uncovered and fills it with rings. It makes a
// single pass: placeRings() does not come back here, so the points it adds are not checked for
// gaps again.
int SupportLayout::coverGaps(const Paths& polygons, size_t first, std::vector<SupportPath>* out) {
    const LayoutParam& p = param_;
    // Each point covers the disc of one spacing around it.
    Paths covered;
    for (size_t k = first; k < out->size(); ++k) {
        const PathPoint& centre = (*out)[k].points.front();
        covered.push_back(inscribedDisc(centre.x, centre.y, p.spacing));
    }
    Paths gaps;
    // Without any point the whole overhang counts as a gap.
    if (covered.empty()) {
        gaps = polygons;
    } else {
        unionPaths(covered, {}, covered);
        differencePaths(polygons, covered, gaps);
    }
    // The discs leave slivers between them and along the edge; without this step each would
    // receive points of its own.
    removeThinParts(gaps, p.tipRadius, gaps);
    if (gaps.empty())
        return 0;
    return placeRings(gaps, out);
}

// Like placeOverhang(), but without a region: a piece too narrow for a ring gets skeleton points
// instead of a search along the model's outline.
int SupportLayout::placeRings(const Paths& polygons, std::vector<SupportPath>* out) {
    Paths inner;
    offsetPaths(polygons, -param_.tipRadius, inner);
    if (inner.empty())
        return placeSkeleton(polygons, out);
    return placeRingsWithin(polygons, inner, nullptr, out);
}

// Puts a point on each corner of a closed path, then fills the stretches between neighbouring
// corners. A path without corners is spaced evenly all round.
int SupportLayout::placeCorners(const Paths& paths, std::vector<SupportPath>* out) {
    int count = 0;
    for (const Path& path : paths) {
        const size_t m = path.size();
        if (m == 0)
            continue;
        std::vector<unsigned> corners;
        for (size_t cur = 0; cur < m; ++cur) {
            const IntPoint& prev = path[previous(cur, m)];
            const IntPoint& next = path[(cur + 1) % m];
            // The edge that arrives at the vertex must be at least a pillar diameter long, so the
            // short edges of a finely divided curve do not each yield a point.
            if (pointDistance(prev, path[cur]) >= param_.pillarDiameter &&
                isSharp(prev - path[cur], next - prev)) {
                addRecord(path[cur], out);
                corners.push_back(static_cast<unsigned>(cur));
            }
        }
        if (corners.empty()) {
            count += placeAlongPath(path, out);
            continue;
        }
        count += static_cast<int>(corners.size());
        // The modulo closes the ring: the last stretch runs from the last corner back to the
        // first. The margins of -1 say that both ends already have a point.
        for (size_t k = 0; k < corners.size(); ++k)
            count += placeBetween(path, corners[k], corners[(k + 1) % corners.size()], -1, -1, out);
    }
    return count;
}

int SupportLayout::placeAlongPath(const Path& path, std::vector<SupportPath>* out) {
    if (path.empty())
        return 0;
    const float length = pathLength(path, true);
    // Rounds to the nearest whole number of spacings. With a spacing of 3600, a length of 10000
    // gives 11800 / 3600, so 3 points with a step of about 3333. Below one and a half spacings a
    // single point has to do.
    const int n = static_cast<int>((param_.halfSpacing + length) / param_.spacing);
    if (n < 2) {
        addRecord(path.front(), out);
        return 1;
    }
    const float step = length / n;
    // Starting one step before the path puts the first point exactly on its first vertex.
    return walkPath(path, 0, -step, step, n, out);
}

int SupportLayout::placeAlongPaths(const Paths& paths, std::vector<SupportPath>* out) {
    int count = 0;
    for (const Path& path : paths)
        count += placeAlongPath(path, out);
    return count;
}

// Walks the path from vertex start and drops count points, each step apart. offset is the place of
// the last point measured from the beginning of the current segment, negative when that point lies
// before it. With a step of 3000 and segments of 4000, the first point falls at 3000; offset then
// becomes -1000, and the second falls 2000 into the next segment. The walk wraps from the last
// vertex to the first, so for an open path the caller must choose a count and step that fit its
// length.
int SupportLayout::walkPath(const Path& path, unsigned start, double offset, double step, int count,
                            std::vector<SupportPath>* out) {
    const size_t m = path.size();
    if (m == 0 || count <= 0)
        return 0;
    size_t i = start % m;
    size_t j = (i + 1) % m;
    int placed = 0;
    // Segments passed since the last one of non-zero length: a whole round of them means
    // every point of the path is the same, and the walk would never get anywhere.
    size_t idle = 0;
    while (count > 0) {
        const IntPoint d = path[j] - path[i];
        const double segment = vectorLength(d);
        if (segment > 0.0) {
            idle = 0;
            // The slack of 10 microns lets a point that rounding pushed slightly past the end of
            // the segment still be placed on it.
            while (count > 0 && segment - offset >= step - 10.0) {
                offset += step;
                addRecord(path[i] + d * (offset / segment), out);
                --count;
                ++placed;
            }
        } else if (++idle >= m) {
            // A path whose points all coincide still gets one point, however many were asked for.
            if (placed == 0) {
                addRecord(path[start % m], out);
                placed = 1;
            }
            break;
        }
        offset -= segment;
        i = j;
        j = (j + 1) % m;
    }
    return placed;
}

// Spaces points between two vertices. A margin of 0 or more asks for a point that far from its
// end; -1 means the end already has one, so the nearest new point stays a full step away. The
// number of points is rounded so that the step comes close to the spacing.
int SupportLayout::placeBetween(const Path& path, unsigned from, unsigned to, int a, int b,
                                std::vector<SupportPath>* out) {
    if (path.empty())
        return 0;
    const float length = pathLengthBetween(path, from, to);
    const float s = static_cast<float>(param_.spacing);
    const float h = static_cast<float>(param_.halfSpacing);
    if (a >= 0 && b >= 0) {
        // Both outermost points count. With a length of 10000, margins of 300 and a spacing of
        // 3600, this gives 4 points, at 300, 3433, 6567 and 9700.
        const int n = static_cast<int>((length + h - a - b) / s + 1);
        // Starting half a length early with a step of the whole length puts the single point in
        // the middle.
        if (n <= 1)
            return walkPath(path, from, -length / 2, length, 1, out);
        const float step = (length - a - b) / (n - 1);
        return walkPath(path, from, a - step, step, n, out);
    }
    if (a >= 0) {
        // The first point lies at a and the last one step before the far end. The count is tested
        // before it is used as a divisor.
        const int n = static_cast<int>((length + h - a) / s);
        return n <= 0 ? 0 : walkPath(path, from, a - (length - a) / n, (length - a) / n, n, out);
    }
    if (b >= 0) {
        // The mirror case: the first point lies one step after the start and the last at b from
        // the end.
        const int n = static_cast<int>((length + h - b) / s);
        return n <= 0 ? 0 : walkPath(path, from, 0.0, (length - b) / n, n, out);
    }
    // Only inner points are placed. With a length of 10000 and a spacing of 3600, n is 2 and the
    // points lie at thirds, 3333 and 6667.
    const int n = static_cast<int>((length + h) / s - 1);
    return n <= 0 ? 0 : walkPath(path, from, 0.0, length / (n + 1), n, out);
}

// Places points along the run from one vertex to another: first on the corners strictly between
// them, then on the stretches these corners leave. The margin applies only to the two outer ends,
// as the corners already carry points. Equal ends mean the whole ring except that vertex.
int SupportLayout::placeSpan(const Path& path, unsigned from, unsigned to, int margin,
                             std::vector<SupportPath>* out) {
    const size_t m = path.size();
    if (m == 0)
        return 0;
    // The cast comes before the multiplication so that the square is computed in 64 bits.
    const int64_t d2 = static_cast<int64_t>(param_.pillarDiameter) * param_.pillarDiameter;
    std::vector<unsigned> corners;
    for (size_t cur = (from + 1) % m; cur != to % m; cur = (cur + 1) % m) {
        const IntPoint& prev = path[previous(cur, m)];
        const IntPoint& next = path[(cur + 1) % m];
        // One long edge on either side is enough here, whereas placeCorners() asks for a long
        // arriving edge.
        const bool longEdge = pointDistanceSquared(prev, path[cur]) >= d2 ||
                              pointDistanceSquared(path[cur], next) >= d2;
        if (longEdge && isSharp(prev - path[cur], next - path[cur])) {
            addRecord(path[cur], out);
            corners.push_back(static_cast<unsigned>(cur));
        }
    }
    if (corners.empty())
        return placeBetween(path, from, to, margin, margin, out);
    int count = 0;
    // A corner within a pillar diameter of the run's end makes that stretch too short for points
    // of its own, so it is skipped; the same holds at the other end.
    if (pointDistanceSquared(path[from % m], path[corners.front()]) > d2)
        count += placeBetween(path, from, corners.front(), margin, -1, out);
    count += static_cast<int>(corners.size());
    for (size_t k = 1; k < corners.size(); ++k)
        count += placeBetween(path, corners[k - 1], corners[k], -1, -1, out);
    if (pointDistanceSquared(path[corners.back()], path[to % m]) > d2)
        count += placeBetween(path, corners.back(), to, -1, margin, out);
    return count;
}

// Looks for a stretch of the path that follows a model outline. The first path vertex that matches
// an outline vertex is extended both ways, and a and b receive the first vertices off the outline
// on either side, so the run lies strictly between them. If the whole path lies on the outline,
// both equal the matching vertex. Only the run around the first match is reported.
bool SupportLayout::findContourRun(const Path& path, OverhangRegion& region, unsigned& a,
                                   unsigned& b) {
    const Paths& contours = *region.contours;
    // Sorted once and kept in the region, so that later paths reuse it. The contours must not
    // change while the region is in use.
    if (region.contourIndex.empty()) {
        region.contourIndex.resize(contours.size());
        for (size_t c = 0; c < contours.size(); ++c) {
            std::vector<uint32_t>& index = region.contourIndex[c];
            index.resize(contours[c].size());
            for (uint32_t v = 0; v < index.size(); ++v)
                index[v] = v;
            const Path& contour = contours[c];
            std::sort(index.begin(), index.end(),
                      [&contour](uint32_t l, uint32_t r) { return contour[l] < contour[r]; });
        }
    }
    const size_t n = path.size();
    for (size_t k = 0; k < n; ++k) {
        for (size_t c = 0; c < contours.size(); ++c) {
            const Path& contour = contours[c];
            const std::vector<uint32_t>& index = region.contourIndex[c];
            // Bisection for a contour vertex closer than 5 microns.
            size_t lo = 0;
            size_t hi = index.size();
            size_t match = SIZE_MAX;
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                const IntPoint& probe = contour[index[mid]];
                if (pointDistanceSquared(path[k], probe) < 25) {
                    match = index[mid];
                    break;
                }
                if (path[k] < probe)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            if (match == SIZE_MAX)
                continue;
            const size_t nc = contour.size();
            // Steps along path and contour together, vertex by vertex, so both must run in the
            // same direction. The tolerance is 10 microns, wider than the 5 for the first match.
            auto onOutline = [&](size_t steps, bool forward) {
                const size_t q = forward ? (k + steps) % n : (k + n - steps % n) % n;
                const size_t v = forward ? (match + steps) % nc : (match + nc - steps % nc) % nc;
                return pointDistanceSquared(path[q], contour[v]) < 100;
            };
            size_t forward = 1;
            while ((k + forward) % n != k && onOutline(forward, true))
                ++forward;
            b = static_cast<unsigned>((k + forward) % n);
            size_t backward = 1;
            // backward is reduced modulo n before the subtraction to keep the unsigned value from
            // wrapping; stopping at b keeps the two ends from passing each other.
            while ((k + n - backward % n) % n != b && onOutline(backward, false))
                ++backward;
            a = static_cast<unsigned>((k + n - backward % n) % n);
            return true;
        }
    }
    return false;
}

// Treats each connected part by itself: an island goes to placeIsland(), a part that touches the
// model's outline gets points along those runs, and any other part gets skeleton points. One run
// on any of its paths is enough to leave the skeleton out.
int SupportLayout::placeDetailed(const Paths& polygons, OverhangRegion& region,
                                 std::vector<SupportPath>* out, bool skipIslandTest) {
    std::vector<HoledPolygon> parts;
    unionToHoledPolygons(polygons, parts);
    int count = 0;
    for (const HoledPolygon& part : parts) {
        // placeIsland() calls back with the test switched off; otherwise an island whose wide part
        // is again an island would recurse without end.
        if (!skipIslandTest && isContourIsland(part, *region.contours)) {
            count += placeIsland(part, region, out);
            continue;
        }
        bool ran = false;
        for (const Path& path : part) {
            unsigned a = 0;
            unsigned b = 0;
            if (findContourRun(path, region, a, b)) {
                count += placeSpan(path, a, b, param_.pillarDiameter, out);
                ran = true;
            }
        }
        if (!ran)
            count += placeSkeleton(part, out);
    }
    return count;
}

// Splits an island by width. The parts that survive thinning by a pillar radius get the detailed
// placement, the narrow remainder gets points along its skeleton.
int SupportLayout::placeIsland(const HoledPolygon& polygon, OverhangRegion& region,
                               std::vector<SupportPath>* out) {
    int count = 0;
    Paths wide;
    removeThinParts(polygon, param_.pillarRadius, wide);
    // Stays the whole island when no part of it is wide.
    Paths rest = polygon;
    if (!wide.empty()) {
        Paths grown;
        // Growing the wide parts by half a spacing before subtracting them keeps the skeleton
        // points from crowding those just placed.
        offsetPaths(wide, param_.halfSpacing, grown);
        differencePaths(polygon, grown, rest);
        count = placeDetailed(wide, region, out, true);
    }
    simplifyPaths(rest, 50, 10);
    if (rest.empty())
        return count;
    std::vector<HoledPolygon> parts;
    unionToHoledPolygons(rest, parts);
    VoronoiSkeleton skeleton;
    Paths paths;
    for (const HoledPolygon& part : parts) {
        skeleton.compute(part, param_.halfSpacing, &paths);
        count += placeSkeletonSpans(paths, out);
    }
    return count;
}

int SupportLayout::placeSkeleton(const Paths& polygons, std::vector<SupportPath>* out) {
    Paths cleaned;
    // Removes slivers narrower than about 100 microns, 50 from each side, before the skeleton is
    // computed. A polygon made only of such slivers ends up empty and gets no points.
    offsetPathsTwice(polygons, -50, 50, cleaned);
    simplifyPaths(cleaned, 50, 10);
    if (cleaned.empty())
        return 0;
    std::vector<HoledPolygon> parts;
    unionToHoledPolygons(cleaned, parts);
    VoronoiSkeleton skeleton;
    Paths paths;
    int count = 0;
    for (const HoledPolygon& part : parts) {
        skeleton.compute(part, param_.halfSpacing, &paths);
        count += placeAlongSkeleton(paths, out);
    }
    return count;
}

int SupportLayout::placeAlongSkeleton(const Paths& skeleton, std::vector<SupportPath>* out) {
    int count = 0;
    for (size_t k = 0; k < skeleton.size(); ++k) {
        const Path& path = skeleton[k];
        if (path.empty())
            continue;
        // The first path starts a tip radius from its end, the later ones half a spacing in. As
        // both margins are given, placeBetween() still puts one point on a path too short for two.
        const int start = k == 0 ? param_.tipRadius : param_.halfSpacing;
        count += placeBetween(path, 0, static_cast<unsigned>(path.size() - 1), start,
                              param_.tipRadius, out);
    }
    return count;
}

// Unlike placeAlongSkeleton() this goes through placeSpan(), so sharp bends of the skeleton get
// points of their own and every path keeps the same margin at both ends.
int SupportLayout::placeSkeletonSpans(const Paths& skeleton, std::vector<SupportPath>* out) {
    int count = 0;
    for (const Path& path : skeleton) {
        if (!path.empty())
            count +=
                placeSpan(path, 0, static_cast<unsigned>(path.size() - 1), param_.tipRadius, out);
    }
    return count;
}
