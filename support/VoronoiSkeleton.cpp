/*
 * Reduces a polygon with holes to centre lines, taken from the Voronoi diagram of its edges. The
 * steps of computeSimple() build on each other: exterior edges are marked first so that the
 * interior can be told from what is left, the interior edges become a tree, and the tree is tidied
 * at its ends, pruned and written out as paths. The steps share the diagram's colours, which hold
 * a mark on an edge but the number of interior edges on a vertex. Node positions are kept per
 * vertex, apart from the diagram, so they can be moved.
 */
#include "support/VoronoiSkeleton.h"

#include "support/SimpleOutline.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// Edge marks kept in the diagram's colours; an edge and its twin always carry the same one.
enum EdgeMark : std::size_t { Unvisited = 0, Interior = 1, Exterior = 2, InTree = 3 };

// The diagram stores an edge as two directed halves; marking both keeps a walk from the other end
// from taking it again.
template <typename EdgeT> void markBoth(const EdgeT* edge, std::size_t mark) {
    edge->color(mark);
    edge->twin()->color(mark);
}

// Calls f for every edge that starts at the vertex.
template <typename VertexT, typename F> void forEachEdgeAround(const VertexT* vertex, F f) {
    const auto* first = vertex->incident_edge();
    const auto* edge = first;
    do {
        f(edge);
        edge = edge->rot_next();
    } while (edge != first);
}

} // namespace

void VoronoiSkeleton::compute(const HoledPolygon& polygon, int threshold, Paths* out) {
    out->clear();
    if (isStrictlySimple(polygon)) {
        computeSimple(polygon, threshold, *out);
        return;
    }
    // The Voronoi builder needs segments that meet at most in their end points, so other polygons
    // are split first.
    std::vector<HoledPolygon> parts;
    strictlySimpleParts(polygon, parts);
    for (const HoledPolygon& part : parts) {
        // Each part gets its own list, because output() may join a path onto the first one in the
        // list it is given.
        Paths skeleton;
        computeSimple(part, threshold, skeleton);
        out->insert(out->end(), skeleton.begin(), skeleton.end());
    }
}

void VoronoiSkeleton::computeSimple(const HoledPolygon& polygon, int threshold, Paths& out) {
    buildDiagram(polygon);
    markExterior();
    if (markInterior(polygon.front().size()) && buildTree()) {
        simplifyEnds();
        prune(threshold);
        output(out);
    }
    // The nodes point into the diagram, so they are dropped along with it.
    diagram_.reset();
    nodes_.clear();
    positions_.clear();
}

void VoronoiSkeleton::buildDiagram(const HoledPolygon& polygon) {
    boost::polygon::voronoi_builder<int32_t> builder;
    for (const Path& path : polygon) {
        // The closing edge first, then the path's own edges in order.
        for (size_t i = 0; i < path.size(); ++i) {
            // The builder numbers segments in the order of insertion, so the outer contour's edges
            // come before those of the holes; markInterior() relies on this.
            const IntPoint& a = path[(i + path.size() - 1) % path.size()];
            const IntPoint& b = path[i];
            builder.insert_segment(static_cast<int32_t>(a.X), static_cast<int32_t>(a.Y),
                                   static_cast<int32_t>(b.X), static_cast<int32_t>(b.Y));
        }
    }
    diagram_ = std::make_unique<Diagram>();
    builder.construct(diagram_.get());
    positions_.clear();
    positions_.reserve(diagram_->vertices().size());
    for (const Vertex& vertex : diagram_->vertices())
        positions_.push_back({vertex.x(), vertex.y()});
}

// Starts at the primary edges that run to infinity and spreads along primary edges. Secondary
// edges pass through the contour's corners and are not followed, since they could lead the fill to
// the inside. The space within a hole is not reached from here and stays unvisited.
void VoronoiSkeleton::markExterior() {
    std::vector<const Vertex*> stack;
    for (const Edge& edge : diagram_->edges()) {
        if (!edge.is_primary() || edge.color() != Unvisited || edge.is_finite())
            continue;
        markBoth(&edge, Exterior);
        if (edge.vertex0())
            stack.push_back(edge.vertex0());
        if (edge.vertex1())
            stack.push_back(edge.vertex1());
        while (!stack.empty()) {
            const Vertex* vertex = stack.back();
            stack.pop_back();
            forEachEdgeAround(vertex, [&stack](const Edge* e) {
                if (!e->is_primary() || e->color() != Unvisited)
                    return;
                markBoth(e, Exterior);
                if (e->vertex1())
                    stack.push_back(e->vertex1());
            });
        }
    }
}

bool VoronoiSkeleton::markInterior(size_t outerCount) {
    interiorEdgeCount_ = 0;
    const Edge* start = nullptr;
    for (const Edge& edge : diagram_->edges()) {
        // Edges within a hole are unvisited too, but border on hole segments only. Asking for a
        // cell of the outer contour avoids them: with four outer edges, the source index must be 0
        // to 3.
        if (edge.is_primary() && edge.color() == Unvisited && edge.vertex0() &&
            edge.cell()->source_index() < outerCount) {
            start = &edge;
            break;
        }
    }
    if (!start)
        return false;
    std::vector<const Vertex*> stack{start->vertex0()};
    while (!stack.empty()) {
        const Vertex* vertex = stack.back();
        stack.pop_back();
        forEachEdgeAround(vertex, [this, &stack](const Edge* e) {
            if (!e->is_primary() || e->color() != Unvisited || !e->vertex1())
                return;
            markBoth(e, Interior);
            // Each edge counts once at both its ends, which makes the vertex colour its degree for
            // the later steps.
            e->vertex0()->color(e->vertex0()->color() + 1);
            e->vertex1()->color(e->vertex1()->color() + 1);
            ++interiorEdgeCount_;
            stack.push_back(e->vertex1());
        });
    }
    return interiorEdgeCount_ > 0;
}

bool VoronoiSkeleton::buildTree() {
    nodes_.clear();
    nodes_.reserve(interiorEdgeCount_ + 1);
    const Edge* first = nullptr;
    for (const Edge& edge : diagram_->edges()) {
        if (edge.color() == Interior) {
            first = &edge;
            break;
        }
    }
    if (!first)
        return false;
    // A root with two or more edges is preferred, as prune() lets two branches run on from it;
    // both ends have degree 1 when the skeleton is a single edge.
    const Vertex* rootVertex = first->vertex0()->color() >= 2 ? first->vertex0() : first->vertex1();
    nodes_.push_back({rootVertex, -1, {}});
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        forEachEdgeAround(nodes_[node].vertex, [this, node, &stack](const Edge* e) {
            if (e->color() != Interior)
                return;
            // Edges are used up, not vertices. Around a hole the walk comes back to a vertex it
            // has already met and gives it a second node, which cuts the loop open there; both
            // nodes share one position and degree. That makes one node per edge plus the root.
            markBoth(e, InTree);
            const int child = static_cast<int>(nodes_.size());
            nodes_.push_back({e->vertex1(), node, {}});
            nodes_[node].children.push_back(child);
            stack.push_back(child);
        });
    }
    return true;
}

size_t VoronoiSkeleton::degree(int node) const {
    return nodes_[node].vertex->color();
}

void VoronoiSkeleton::setDegree(int node, size_t value) const {
    nodes_[node].vertex->color(value);
}

size_t VoronoiSkeleton::vertexIndex(const Vertex* vertex) const {
    return static_cast<size_t>(vertex - diagram_->vertices().data());
}

VoronoiSkeleton::Point& VoronoiSkeleton::position(int node) {
    return positions_[vertexIndex(nodes_[node].vertex)];
}

const VoronoiSkeleton::Point& VoronoiSkeleton::position(int node) const {
    return positions_[vertexIndex(nodes_[node].vertex)];
}

namespace {

struct Vec {
    double x;
    double y;
};

template <typename P> Vec minus(const P& a, const P& b) {
    return {a.x - b.x, a.y - b.y};
}

double dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y;
}

// The unit vector of v; false for a zero vector.
bool unit(Vec v, Vec& out) {
    const double length = std::sqrt(dot(v, v));
    if (!(length > 0.0))
        return false;
    out = {v.x / length, v.y / length};
    return true;
}

} // namespace

// Replaces the small forks that run into the corners of a blunt end by one line straight to that
// end. The root has no parent to give a direction, so it is treated separately and first.
void VoronoiSkeleton::simplifyEnds() {
    const std::vector<int> rootChildren = nodes_[0].children;
    int leaves = 0;
    int branches = 0;
    int branch = -1;
    for (int child : rootChildren) {
        if (degree(child) == 1) {
            ++leaves;
        } else if (degree(child) >= 2) {
            ++branches;
            branch = child;
        }
    }
    if (branches == 0)
        straightenRoot();
    else if (branches == 1 && leaves >= 2)
        foldRootLeaves(branch);

    std::vector<int> stack(rootChildren.rbegin(), rootChildren.rend());
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        const std::vector<int>& children = nodes_[node].children;
        const bool hasBranch =
            std::any_of(children.begin(), children.end(), [this](int c) { return degree(c) >= 2; });
        // A degree above the children plus the parent means that the vertex has another node where
        // a loop was cut. Such a node is no end, and moving it would move the loop.
        if (hasBranch || degree(node) > children.size() + 1) {
            stack.insert(stack.end(), children.rbegin(), children.rend());
        } else if (children.size() >= 2) {
            foldNode(node);
        }
    }
}

// Moves the node on, in the direction from its parent, as far as its foremost leaf reaches, and
// drops the leaves. With the parent at (90, 10), the node at (10, 10) and leaves at (0, 0) and (0,
// 20), the node moves to (0, 10).
void VoronoiSkeleton::foldNode(int node) {
    Vec u;
    if (!unit(minus(position(node), position(nodes_[node].parent)), u))
        return;
    double ahead = 0.0;
    for (int child : nodes_[node].children)
        ahead = std::max(ahead, dot(minus(position(child), position(node)), u));
    if (!(ahead > 0.0))
        return;
    Point& p = position(node);
    p = {p.x + u.x * ahead, p.y + u.y * ahead};
    nodes_[node].children.clear();
    setDegree(node, 1);
}

// Does the same as foldNode() for a root that is itself an end, with its one branch in the place
// of the parent.
void VoronoiSkeleton::foldRootLeaves(int branch) {
    Vec u;
    if (!unit(minus(position(0), position(branch)), u))
        return;
    double ahead = 0.0;
    for (int child : nodes_[0].children) {
        if (degree(child) == 1)
            ahead = std::max(ahead, dot(minus(position(child), position(0)), u));
    }
    if (!(ahead > 0.0))
        return;
    Point& p = position(0);
    p = {p.x + u.x * ahead, p.y + u.y * ahead};
    nodes_[0].children = {branch};
    setDegree(0, 1);
}

// Turns a star of leaves into a line through the root. With the root at (0, 0) and leaves in the
// order (10, 10), (-10, 10), (-10, -10), (10, -10), a is the first and b the last; their midpoint
// is (10, 0), c is the second leaf, and the line runs from (10, 0) to (-10, 0).
void VoronoiSkeleton::straightenRoot() {
    const std::vector<int> children = nodes_[0].children;
    if (children.size() < 3)
        return;
    const Point root = position(0);
    int a = children.front();
    double farthest = -1.0;
    for (int child : children) {
        const Vec d = minus(position(child), root);
        if (dot(d, d) > farthest) {
            farthest = dot(d, d);
            a = child;
        }
    }
    Vec u;
    if (!unit(minus(position(a), root), u))
        return;
    int b = -1;
    double bestB = 0.0;
    for (int child : children) {
        const double along = dot(minus(position(child), root), u);
        // The first candidate is taken whatever its value, since all the others may point away
        // from a.
        if (child != a && (b < 0 || along >= bestB)) {
            b = child;
            bestB = along;
        }
    }
    const Point mid{(position(a).x + position(b).x) / 2, (position(a).y + position(b).y) / 2};
    Vec w;
    if (!unit(minus(root, mid), w))
        return;
    int c = -1;
    double bestC = 0.0;
    for (int child : children) {
        const double along = dot(minus(position(child), root), w);
        if (child != a && child != b && along > bestC) {
            c = child;
            bestC = along;
        }
    }
    if (c < 0)
        return;
    position(a) = mid;
    position(c) = {root.x + w.x * bestC, root.y + w.y * bestC};
    nodes_[0].children = {a, c};
    setDegree(0, 2);
}

// Works out for each node the longest way down to an end and drops branches shorter than the
// threshold, sparing the longest one, or the two longest at the root. At threshold 50, an ordinary
// node with branches of 80, 60 and 30 loses the last; with 40 and 30 it keeps the 40.
void VoronoiSkeleton::prune(int threshold) {
    // Children before their parents: the reverse of a depth-first preorder.
    std::vector<int> order;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        order.push_back(node);
        stack.insert(stack.end(), nodes_[node].children.begin(), nodes_[node].children.end());
    }
    std::vector<double> result(nodes_.size(), 0.0);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int node = *it;
        std::vector<int>& children = nodes_[node].children;
        if (children.empty()) {
            // A leaf of higher degree is the cut end of a loop; counting it as threshold long
            // keeps the loop from being pruned.
            result[node] = degree(node) <= 1 ? 0.0 : threshold;
            continue;
        }
        std::vector<std::pair<double, int>> lengths;
        for (int child : children) {
            const Vec d = minus(position(child), position(node));
            lengths.push_back({std::sqrt(dot(d, d)) + result[child], child});
        }
        std::stable_sort(lengths.begin(), lengths.end(),
                         [](const auto& l, const auto& r) { return l.first > r.first; });
        // A node on a cut loop is held by the loop itself, so none of its branches is spared for
        // being longest, and its own result is at least the threshold.
        const size_t keep = node == 0 ? 2 : (degree(node) > children.size() + 1 ? 0 : 1);
        children.clear();
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (i >= keep && lengths[i].first < threshold)
                break;
            children.push_back(lengths[i].second);
        }
        result[node] =
            keep == 0 ? std::max<double>(threshold, lengths.front().first) : lengths.front().first;
    }
}

// Walks the tree depth first and ends a path at each leaf. The next path begins at the parent of
// the next waiting node, so that it connects to what is already drawn.
void VoronoiSkeleton::output(Paths& out) const {
    auto point = [this](int node) {
        const Point& p = position(node);
        return IntPoint(static_cast<int64_t>(p.x + 0.5), static_cast<int64_t>(p.y + 0.5));
    };
    std::vector<int> stack{0};
    Path current;
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        current.push_back(point(node));
        const std::vector<int>& children = nodes_[node].children;
        if (!children.empty()) {
            stack.insert(stack.end(), children.begin(), children.end());
            continue;
        }
        // Two paths from the same start become one, so the line does not break at the root: after
        // R, A, B, the path R, C gives C, R, A, B. The rend() - 1 leaves out the second R.
        if (!out.empty() && out.front().front() == current.front()) {
            Path joined(current.rbegin(), current.rend() - 1);
            joined.insert(joined.end(), out.front().begin(), out.front().end());
            out.front().swap(joined);
        } else {
            out.push_back(current);
        }
        current.clear();
        if (!stack.empty())
            current.push_back(point(nodes_[stack.back()].parent));
    }
}
