/*
 * Measures placed meshes as separate parts: box, volume, footprint on a lattice of cells, and the
 * height up to which a shell's horizontal section is still wide enough to print. For models, faces
 * are grouped into connected shells, each shell's faces are marked on its footprint, and planes
 * are then cut from the top down, outlined by SectionCutter and tested by holdsInset. Supports are
 * instead sliced into slabs, whose footprints combine the clipped faces with filled sections. The
 * parts can afterwards be grouped by model or copied onto another grid of the same lattice.
 */
#include "printcheck/PrintPart.h"

#include "geometry/Matrix4.h"
#include "geometry/Mesh.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

// Clipper works in integers: microns.
constexpr double kScale = 1000.0;

// Positions on the plate in millimetres, kept in double so that cuts and volume sums are rounded
// to float only when stored in a PrintPart.
struct Point3 {
    double x, y, z;
};

// Finds the representative of v's set and shortens the way to it by pointing each vertex it stops
// at to its grandparent. Walked from 3, a chain 3, 2, 1, 0 leaves 3 pointing at 1 and 1 at 0. A
// root is its own parent, so parent must start out with each entry holding its own index.
int findRoot(std::vector<uint32_t>& parent, uint32_t v) {
    while (parent[v] != v) {
        parent[v] = parent[parent[v]];
        v = parent[v];
    }
    return static_cast<int>(v);
}

// Cuts the faces of one part with the plane z and chains the cuts into closed outlines. A
// vertex counts as above the plane only when it lies strictly above, so every edge that
// crosses is cut by both of its faces at one point, which the edge's vertex pair names.
class SectionCutter {
public:
    // Both vectors are held by reference and must outlive the cutter.
    SectionCutter(const std::vector<Point3>& points, const std::vector<uint32_t>& indices)
        : points_(points), indices_(indices) {}

    // Rebuilds the nodes on each call, so one cutter serves many heights. Faces that miss the
    // plane add nothing, but an outline closes only if both faces of each crossed edge are in the
    // list. The paths come back in microns.
    ClipperLib::Paths cut(const std::vector<uint32_t>& faces, double z) {
        nodes_.clear();
        index_.clear();
        for (uint32_t f : faces) {
            const uint32_t* v = &indices_[3 * f];
            int ends[2];
            int found = 0;
            // Three corners sorted into above and not above give either no crossing edge or
            // exactly two. With heights 1, 1 and 3 and z = 1, the two edges up to the corner at 3
            // cross, and the cuts fall on the lower corners.
            for (int e = 0; e < 3 && found < 2; ++e) {
                const uint32_t a = v[e];
                const uint32_t b = v[(e + 1) % 3];
                if ((points_[a].z > z) != (points_[b].z > z))
                    ends[found++] = node(a, b, z);
            }
            // A face that names one vertex twice meets the plane twice on the same edge, hence at
            // one node; a link there would make the node its own neighbour.
            if (found == 2 && ends[0] != ends[1])
                link(ends[0], ends[1]);
        }
        return chain();
    }

private:
    // Neighbours are indices into nodes_, because the vector moves its nodes as it grows; -1 marks
    // a free slot. Slots are filled in order, so a negative next[1] means at most one neighbour.
    struct Node {
        ClipperLib::IntPoint p;
        int next[2] = {-1, -1};
        bool visited = false;
    };

    int node(uint32_t a, uint32_t b, double z) {
        // The two faces of an edge usually run along it in opposite directions. Ordering the pair
        // gives both the same key, and so the same node.
        if (a > b)
            std::swap(a, b);
        const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
        const auto it = index_.find(key);
        if (it != index_.end())
            return it->second;
        const Point3& p = points_[a];
        const Point3& q = points_[b];
        // Never divides by zero: one end is strictly above z and the other is not. For heights 0
        // and 2 and z = 0.5, t is 0.25, so x running from 10 to 14 is cut at 11 and stored as
        // 11000.
        const double t = (z - p.z) / (q.z - p.z);
        Node n;
        n.p = ClipperLib::IntPoint(std::llround((p.x + t * (q.x - p.x)) * kScale),
                                   std::llround((p.y + t * (q.y - p.y)) * kScale));
        nodes_.push_back(n);
        index_.emplace(key, static_cast<int>(nodes_.size() - 1));
        return static_cast<int>(nodes_.size() - 1);
    }

    // A node of a sound shell has two neighbours; a third (a non-manifold edge) is dropped and
    // the outline is closed where it breaks.
    void link(int a, int b) {
        for (int* slot : {&nodes_[a].next[0], &nodes_[a].next[1]}) {
            if (*slot < 0) {
                *slot = b;
                break;
            }
        }
        for (int* slot : {&nodes_[b].next[0], &nodes_[b].next[1]}) {
            if (*slot < 0) {
                *slot = a;
                break;
            }
        }
    }

    ClipperLib::Paths chain() {
        ClipperLib::Paths paths;
        // Open chains from their ends first, then the closed loops.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t start = 0; start < nodes_.size(); ++start) {
                Node& s = nodes_[start];
                // The walk goes one way only, so an open chain entered in its middle would come
                // out in two pieces. The first pass therefore starts only at nodes with a free
                // second slot; what is left for the second has both slots taken.
                if (s.visited || (pass == 0 && s.next[1] >= 0))
                    continue;
                ClipperLib::Path path;
                int previous = -1;
                int at = static_cast<int>(start);
                // The visited test ends a loop when it is back at its start, and also stops a walk
                // that runs into an outline already taken, as a one-sided link can cause.
                while (at >= 0 && !nodes_[at].visited) {
                    Node& n = nodes_[at];
                    n.visited = true;
                    path.push_back(n.p);
                    // Leaves by the slot that does not lead back. At the far end of an open chain,
                    // the first slot is the way it came and the second is -1, which ends the walk.
                    const int next = n.next[0] != previous ? n.next[0] : n.next[1];
                    previous = at;
                    at = next;
                }
                // One or two points enclose no area.
                if (path.size() >= 3)
                    paths.push_back(std::move(path));
            }
        }
        return paths;
    }

    const std::vector<Point3>& points_;
    const std::vector<uint32_t>& indices_;
    std::vector<Node> nodes_;
    std::unordered_map<uint64_t, int> index_;
};

// Whether the outlines, filled even-odd, still cover some area when shrunk by inset microns.
bool holdsInset(const ClipperLib::Paths& outlines, double inset) {
    if (outlines.empty())
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(outlines, ClipperLib::ptSubject, true);
    ClipperLib::Paths filled;
    // The union resolves overlaps and orients the result, outer outlines one way and holes the
    // other. The offset below relies on that: a negative distance then shrinks the solid from both
    // sides, moving outer edges in and widening holes.
    clipper.Execute(ClipperLib::ctUnion, filled, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ClipperLib::ClipperOffset offset;
    offset.AddPaths(filled, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths shrunk;
    // A wall must be wider than twice the inset to survive: with 200 microns, a strip 400 wide
    // vanishes and one 500 wide keeps 100.
    offset.Execute(shrunk, -inset);
    // Areas are signed, so holes subtract from the outlines around them.
    double area = 0.0;
    for (const ClipperLib::Path& path : shrunk)
        area += ClipperLib::Area(path);
    // More than a square of ten microns: rounding leaves slivers of less.
    return area > 100.0;
}

// Heights below the top at which the section is tried, top down: fine steps near the top,
// where pointed tops end, coarser ones further down, where only very thin parts are searched.
double nextDepth(double depth) {
    // From 0 the depths run 0.01, 0.06, 0.11 and so on to 1.01, then 1.11 to 3.01, then 3.26 and
    // onward.
    if (depth < 0.01)
        return 0.01;
    if (depth < 1.0)
        return depth + 0.05;
    if (depth < 3.0)
        return depth + 0.1;
    return depth + 0.25;
}

// Searches downward and returns the first height found whose section survives the inset, or a
// value below bottom when none does. Widths further down are not looked at, so a narrow waist
// under a wide head does not lower the result.
float printableTop(const std::vector<Point3>& points, const std::vector<uint32_t>& indices,
                   const std::vector<uint32_t>& faces, float bottom, float top, float inset) {
    // Each face's span, worked out once; the faces are then taken highest top first.
    struct Span {
        double high, low;
        uint32_t face;
    };
    std::vector<Span> spans;
    spans.reserve(faces.size());
    for (uint32_t f : faces) {
        const uint32_t* v = &indices[3 * f];
        spans.push_back({std::max({points[v[0]].z, points[v[1]].z, points[v[2]].z}),
                         std::min({points[v[0]].z, points[v[1]].z, points[v[2]].z}), f});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.high > b.high; });
    SectionCutter cutter(points, indices);
    std::vector<std::size_t> active;
    std::vector<uint32_t> crossing;
    std::size_t added = 0;
    // Must be called with falling z only: added never goes back, and faces dropped from active are
    // not taken up again. Together the two steps leave the faces with low <= z < high, the same
    // strict rule for "above" that the cutter uses.
    const auto holds = [&](double z) {
        while (added < spans.size() && spans[added].high > z)
            active.push_back(added++);
        // Faces wholly above the plane stay above every lower one.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](std::size_t i) { return spans[i].low > z; }),
                     active.end());
        crossing.clear();
        for (std::size_t i : active)
            crossing.push_back(spans[i].face);
        return holdsInset(cutter.cut(crossing, z), inset * kScale);
    };
    double above = 0.0; // the depth last tried in vain
    for (double depth = nextDepth(0.0); top - depth > bottom; depth = nextDepth(depth)) {
        if (!holds(top - depth)) {
            above = depth;
            continue;
        }
        // Between the last coarse step and this one, finer ones find the height to 0.02 mm.
        // They lie above the plane just cut, so their faces are picked from all added.
        for (double fine = above + 0.02; fine < depth; fine += 0.02) {
            const double z = top - fine;
            crossing.clear();
            // Faces not yet added reach no higher than the coarse plane, so they cannot cross a
            // finer one above it.
            for (std::size_t i = 0; i < added; ++i) {
                if (spans[i].low <= z && spans[i].high > z)
                    crossing.push_back(spans[i].face);
            }
            if (holdsInset(cutter.cut(crossing, z), inset * kScale))
                return static_cast<float>(z);
        }
        return static_cast<float>(top - depth);
    }
    // Lies below bottom, so printable() is false. A part no more than 0.01 mm high also ends here,
    // with no section tried.
    return bottom - 1.0f;
}

// Marks the footprint's cells that the face, seen from above, touches: the cells its edges
// cross and those whose centres it covers.
void markFace(Footprint& foot, const Point3& a, const Point3& b, const Point3& c) {
    const CellGrid& grid = foot.grid;
    grid.markSegment(foot.cells, a.x, a.y, b.x, b.y);
    grid.markSegment(foot.cells, b.x, b.y, c.x, c.y);
    grid.markSegment(foot.cells, c.x, c.y, a.x, a.y);
    // Twice the signed area seen from above. Upright faces have almost none and cover no centres;
    // their edges, marked above, are all they leave.
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-9)
        return;
    const auto side = [area](const Point3& p, const Point3& q, double x, double y) {
        // Multiplying by the area makes the test independent of winding: for a clockwise face both
        // factors are negative inside. Centres exactly on an edge count as covered.
        return ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)) * area >= 0;
    };
    const int col0 = grid.col(CellGrid::latticeIndex(std::min({a.x, b.x, c.x})));
    const int col1 = grid.col(CellGrid::latticeIndex(std::max({a.x, b.x, c.x})));
    const int row0 = grid.row(CellGrid::latticeIndex(std::min({a.y, b.y, c.y})));
    const int row1 = grid.row(CellGrid::latticeIndex(std::max({a.y, b.y, c.y})));
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            const double x = grid.x(col) + CellGrid::kCell / 2;
            const double y = grid.y(row) + CellGrid::kCell / 2;
            if (grid.inside(col, row) && side(a, b, x, y) && side(b, c, x, y) && side(c, a, x, y))
                grid.set(foot.cells, col, row);
        }
    }
}

// Sets the footprint's cells whose centres the outlines, filled even-odd, cover. Even-odd is
// the sum modulo two of each outline's inside, so each outline is tried only over its own box.
void fillSection(Footprint& foot, const ClipperLib::Paths& outlines) {
    const CellGrid& grid = foot.grid;
    // A layer of its own, because the toggling below would otherwise clear cells that markFace has
    // already set.
    Cells inside = grid.blank();
    for (const ClipperLib::Path& path : outlines) {
        if (path.empty())
            continue;
        ClipperLib::cInt left = path[0].X, right = left, low = path[0].Y, high = low;
        for (const ClipperLib::IntPoint& p : path) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            low = std::min(low, p.Y);
            high = std::max(high, p.Y);
        }
        // Outlines are in microns and the lattice in millimetres, hence the division. Clamping
        // keeps the loops within the grid; a box wholly outside it gives an empty range.
        const int col0 = std::max(0, grid.col(CellGrid::latticeIndex(left / kScale)));
        const int col1 =
            std::min(grid.cols() - 1, grid.col(CellGrid::latticeIndex(right / kScale)));
        const int row0 = std::max(0, grid.row(CellGrid::latticeIndex(low / kScale)));
        const int row1 = std::min(grid.rows() - 1, grid.row(CellGrid::latticeIndex(high / kScale)));
        for (int row = row0; row <= row1; ++row) {
            for (int col = col0; col <= col1; ++col) {
                const ClipperLib::IntPoint centre(
                    std::llround((grid.x(col) + CellGrid::kCell / 2) * kScale),
                    std::llround((grid.y(row) + CellGrid::kCell / 2) * kScale));
                // Clipper returns 0 for outside, 1 for inside and -1 for on the edge, so a centre
                // on the edge counts as inside.
                if (ClipperLib::PointInPolygon(centre, path) == 0)
                    continue;
                // Each outline around the centre flips the cell: a centre in an outer outline and
                // in its hole is flipped twice and stays clear.
                if (grid.test(inside, col, row))
                    grid.clear(inside, col, row);
                else
                    grid.set(inside, col, row);
            }
        }
    }
    // Both layers are of the same grid, so their words match one to one.
    for (std::size_t w = 0; w < inside.size(); ++w)
        foot.cells[w] |= inside[w];
}

// The points of the triangle abc that lie between the heights low and high: a polygon of up to
// five corners, or fewer than three when the triangle misses the slab.
std::vector<Point3> clipToSlab(const Point3& a, const Point3& b, const Point3& c, double low,
                               double high) {
    // Each of the two planes can add one corner at most, which takes three to five. The polygon
    // stays convex, and findSupportParts relies on that when it splits it into a fan.
    std::vector<Point3> polygon{a, b, c};
    // Keeps the side of one plane where side(p) >= 0, cutting the edges that cross it.
    const auto keep = [&polygon](auto side) {
        std::vector<Point3> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point3& p = polygon[i];
            const Point3& q = polygon[(i + 1) % polygon.size()];
            const double sp = side(p);
            const double sq = side(q);
            // A corner exactly on the plane is kept. A cut beside it falls on the same point, so
            // the polygon may repeat a corner.
            if (sp >= 0)
                kept.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // The signs differ, so the divisor is not zero. With sp = 3 and sq = -1, t is
                // 0.75: the cut lies three quarters of the way to q.
                const double t = sp / (sp - sq);
                kept.push_back(
                    {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)});
            }
        }
        polygon = std::move(kept);
    };
    keep([low](const Point3& p) { return p.z - low; });
    keep([high](const Point3& p) { return high - p.z; });
    return polygon;
}

} // namespace

// The results hold pointers to the elements of parts, so that vector must outlive them and must
// not grow or be reordered meanwhile.
std::vector<PlacedModel> placedModels(const std::vector<PrintPart>& parts) {
    std::vector<PlacedModel> models;
    for (const PrintPart& part : parts) {
        if (part.support)
            continue;
        const auto same = [&part](const PlacedModel& m) {
            return m.whole.instance == part.instance && m.whole.tool == part.tool &&
                   m.whole.model == part.model;
        };
        auto it = std::find_if(models.begin(), models.end(), same);
        if (it == models.end()) {
            PlacedModel added;
            added.whole = part;
            // The first part supplies the starting box, heights and names. Its volume is reset
            // because the common code below adds it again.
            added.whole.footprint = {};
            added.whole.volume = 0.0f;
            models.push_back(std::move(added));
            // push_back may move the models, so the iterator is taken anew.
            it = models.end() - 1;
        }
        PrintPart& w = it->whole;
        w.minX = std::min(w.minX, part.minX);
        w.maxX = std::max(w.maxX, part.maxX);
        w.minY = std::min(w.minY, part.minY);
        w.maxY = std::max(w.maxY, part.maxY);
        w.bottom = std::min(w.bottom, part.bottom);
        w.top = std::max(w.top, part.top);
        w.volume += part.volume;
        it->required = it->required || part.required();
        // A speck cannot make a model printable; the same part must be both required and
        // printable.
        it->printable = it->printable || (part.required() && part.printable());
        it->parts.push_back(&part);
    }
    return models;
}

std::vector<PrintPart> findSupportParts(const Mesh& mesh, const Matrix4& matrix) {
    const uint32_t faceCount = mesh.faceCount();
    std::vector<Point3> points(mesh.vertexCount());
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = matrix.transformPoint(mesh.vertex(v));
        points[v] = {p.x, p.y, p.z};
        low = std::min(low, points[v].z);
        high = std::max(high, points[v].z);
    }
    std::vector<PrintPart> slabs;
    // Without vertices, low and high keep their starting values, high stays below low, and no slab
    // is made.
    if (faceCount == 0 || !(high >= low))
        return slabs;
    // A mesh 2.3 mm high gets three slabs, the last only 0.3 high; a flat one still gets one.
    const int count = std::max(1, static_cast<int>(std::ceil((high - low) / kSupportSlab)));
    // Each slab's faces and their pieces in it, then each slab's footprint over their box: the
    // pieces, which are the surface's, and the sections at its bottom and top, which close it.
    std::vector<std::vector<uint32_t>> faces(count);
    std::vector<std::vector<std::vector<Point3>>> pieces(count);
    for (uint32_t f = 0; f < faceCount; ++f) {
        const Point3& a = points[mesh.indices[3 * f]];
        const Point3& b = points[mesh.indices[3 * f + 1]];
        const Point3& c = points[mesh.indices[3 * f + 2]];
        const double bottom = std::min({a.z, b.z, c.z});
        const double top = std::max({a.z, b.z, c.z});
        // A face spanning 0.4 to 2.2 mm above low goes to slabs 0, 1 and 2. The clamp matters for
        // a face reaching the very top: at a height of exactly 3 mm the division gives 3, but the
        // last slab is 2.
        const int first = std::clamp(static_cast<int>((bottom - low) / kSupportSlab), 0, count - 1);
        const int last = std::clamp(static_cast<int>((top - low) / kSupportSlab), 0, count - 1);
        for (int slab = first; slab <= last; ++slab) {
            std::vector<Point3> piece = clipToSlab(a, b, c, low + slab * kSupportSlab,
                                                   std::min(high, low + (slab + 1) * kSupportSlab));
            if (piece.size() < 3)
                continue;
            faces[slab].push_back(f);
            pieces[slab].push_back(std::move(piece));
        }
    }
    for (int slab = 0; slab < count; ++slab) {
        // Heights where the mesh has no surface yield no part, so an index in slabs need not equal
        // the slab's number.
        if (pieces[slab].empty())
            continue;
        PrintPart part;
        part.model = "the scene's supports";
        part.support = true;
        // Inverted limits, so that the first point sets all four sides.
        part.minX = part.minY = std::numeric_limits<float>::max();
        part.maxX = part.maxY = std::numeric_limits<float>::lowest();
        part.bottom = static_cast<float>(low + slab * kSupportSlab);
        part.top = static_cast<float>(std::min(high, low + (slab + 1) * kSupportSlab));
        // Supports are not searched for a printable top; this value makes printable() false.
        part.printableTop = part.bottom - 1.0f;
        for (const std::vector<Point3>& piece : pieces[slab]) {
            for (const Point3& p : piece) {
                part.minX = std::min(part.minX, static_cast<float>(p.x));
                part.maxX = std::max(part.maxX, static_cast<float>(p.x));
                part.minY = std::min(part.minY, static_cast<float>(p.y));
                part.maxY = std::max(part.maxY, static_cast<float>(p.y));
            }
        }
        Footprint& foot = part.footprint;
        foot.grid = CellGrid::over(part.minX, part.minY, part.maxX, part.maxY);
        foot.cells = foot.grid.blank();
        for (const std::vector<Point3>& piece : pieces[slab]) {
            // Splits the convex piece into triangles that share its first corner: five corners
            // give three.
            for (std::size_t i = 1; i + 1 < piece.size(); ++i)
                markFace(foot, piece[0], piece[i], piece[i + 1]);
        }
        // A hair inside the slab, where the sections are those of its pieces.
        constexpr double kInside = 1e-4;
        SectionCutter cutter(points, mesh.indices);
        // Walls alone would mark only the rim of a thick column; the sections fill its middle. At
        // the mesh's very top a cut exactly on the plane would find no vertex strictly above it
        // and come out empty.
        fillSection(foot, cutter.cut(faces[slab], part.bottom + kInside));
        fillSection(foot, cutter.cut(faces[slab], part.top - kInside));
        slabs.push_back(std::move(part));
    }
    return slabs;
}

// Shells are joined through vertex indices, not positions: faces that meet only at duplicated
// vertices form separate parts. The parts come in the order of their first faces. Their tool and
// instance keep the defaults, and placedModels groups by both, so copies are told apart only once
// these are set.
std::vector<PrintPart> findPrintParts(const Mesh& mesh, const Matrix4& matrix,
                                      const std::string& model, float inset) {
    const uint32_t vertexCount = mesh.vertexCount();
    const uint32_t faceCount = mesh.faceCount();
    std::vector<Point3> points(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const Vec3 p = matrix.transformPoint(mesh.vertex(v));
        points[v] = {p.x, p.y, p.z};
    }
    std::vector<uint32_t> parent(vertexCount);
    std::iota(parent.begin(), parent.end(), 0u);
    const std::vector<uint32_t>& indices = mesh.indices;
    for (uint32_t f = 0; f < faceCount; ++f) {
        const int a = findRoot(parent, indices[3 * f]);
        for (int k = 1; k < 3; ++k) {
            const int b = findRoot(parent, indices[3 * f + k]);
            // b's root goes under a, so a is still a root for the next corner and need not be
            // looked up again.
            if (a != b)
                parent[b] = static_cast<uint32_t>(a);
        }
    }
    std::unordered_map<int, std::size_t> partOfRoot;
    std::vector<PrintPart> parts;
    std::vector<std::vector<uint32_t>> faces;
    std::vector<double> volumes;
    for (uint32_t f = 0; f < faceCount; ++f) {
        // Needs all unions done: only then do all faces of a shell give the same root.
        const int root = findRoot(parent, indices[3 * f]);
        auto it = partOfRoot.find(root);
        if (it == partOfRoot.end()) {
            it = partOfRoot.emplace(root, parts.size()).first;
            PrintPart part;
            part.model = model;
            const Point3& p = points[indices[3 * f]];
            // Starts the box at a real corner, since the zeros of a new part would stretch it to
            // the origin.
            part.minX = part.maxX = static_cast<float>(p.x);
            part.minY = part.maxY = static_cast<float>(p.y);
            part.bottom = part.top = static_cast<float>(p.z);
            parts.push_back(part);
            faces.emplace_back();
            volumes.push_back(0.0);
        }
        PrintPart& part = parts[it->second];
        faces[it->second].push_back(f);
        const Point3* c[3];
        for (int k = 0; k < 3; ++k) {
            c[k] = &points[indices[3 * f + k]];
            part.minX = std::min(part.minX, static_cast<float>(c[k]->x));
            part.maxX = std::max(part.maxX, static_cast<float>(c[k]->x));
            part.minY = std::min(part.minY, static_cast<float>(c[k]->y));
            part.maxY = std::max(part.maxY, static_cast<float>(c[k]->y));
            part.bottom = std::min(part.bottom, static_cast<float>(c[k]->z));
            part.top = std::max(part.top, static_cast<float>(c[k]->z));
        }
        // The signed volume of the tetrahedron from the origin: their sum is the shell's.
        volumes[it->second] += (c[0]->x * (c[1]->y * c[2]->z - c[1]->z * c[2]->y) -
                                c[0]->y * (c[1]->x * c[2]->z - c[1]->z * c[2]->x) +
                                c[0]->z * (c[1]->x * c[2]->y - c[1]->y * c[2]->x)) /
                               6.0;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PrintPart& part = parts[i];
        // The sign depends only on the winding, so a closed shell wound inside out gets the same
        // volume. It must be set before required() is asked below.
        part.volume = static_cast<float>(std::fabs(volumes[i]));
        Footprint& foot = part.footprint;
        foot.grid = CellGrid::over(part.minX, part.minY, part.maxX, part.maxY);
        foot.cells = foot.grid.blank();
        for (uint32_t f : faces[i])
            markFace(foot, points[indices[3 * f]], points[indices[3 * f + 1]],
                     points[indices[3 * f + 2]]);
        // Cutting sections is the costly step, so it is skipped for shells under kMinVolume: one
        // of 0.5 mm³ simply gets a top below its bottom.
        part.printableTop = !part.required() ? part.bottom - 1.0f
                                             : printableTop(points, indices, faces[i], part.bottom,
                                                            part.top, inset);
    }
    return parts;
}

// Only sets cells and clears none, so several parts can be gathered in one layer. Whatever lies
// outside grid is left out.
void addFootprint(const CellGrid& grid, const PrintPart& part, Cells& cells) {
    const Footprint& foot = part.footprint;
    if (foot.empty()) {
        const int col0 = std::max(0, grid.col(CellGrid::latticeIndex(part.minX)));
        const int col1 = std::min(grid.cols() - 1, grid.col(CellGrid::latticeIndex(part.maxX)));
        const int row0 = std::max(0, grid.row(CellGrid::latticeIndex(part.minY)));
        const int row1 = std::min(grid.rows() - 1, grid.row(CellGrid::latticeIndex(part.maxY)));
        for (int row = row0; row <= row1; ++row)
            for (int col = col0; col <= col1; ++col)
                grid.set(cells, col, row);
        return;
    }
    for (int r = 0; r < foot.grid.rows(); ++r) {
        for (int c = 0; c < foot.grid.cols(); ++c) {
            // Both grids count cells on the same lattice, so a cell moves between them by its
            // lattice index, with no rounding of coordinates.
            const int col = grid.col(foot.grid.firstCol() + c);
            const int row = grid.row(foot.grid.firstRow() + r);
            if (foot.grid.test(foot.cells, c, r) && grid.inside(col, row))
                grid.set(cells, col, row);
        }
    }
}

Cells footprintCells(const CellGrid& grid, const PrintPart& part) {
    Cells cells = grid.blank();
    addFootprint(grid, part, cells);
    return cells;
}
