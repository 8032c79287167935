#pragma once

#include "support/IntPolygon.h"

#include <boost/polygon/voronoi.hpp>

#include <memory>
#include <vector>

// A simplified medial axis of a polygon with holes: the part of the Voronoi diagram of its
// edges that lies inside, made a tree, with the forks at its ends straightened and side
// branches shorter than a threshold cut off. Used on the caller's stack for one or more
// polygons.
class VoronoiSkeleton {
public:
    // Replaces out with the skeleton's open polylines in microns. The polygon's first path
    // is its outer contour, the others its holes. An outline that crosses or touches itself
    // is first split into strictly simple parts; what stays unusable gives no skeleton.
    void compute(const HoledPolygon& polygon, int threshold, ClipperLib::Paths* out);

private:
    using Diagram = boost::polygon::voronoi_diagram<double>;
    using Edge = Diagram::edge_type;
    using Vertex = Diagram::vertex_type;

    struct Point {
        double x;
        double y;
    };

    // A tree node on a diagram vertex; a vertex on a cycle carries more than one node.
    struct SkeletonNode {
        const Vertex* vertex;
        int parent;
        std::vector<int> children;
    };

    void computeSimple(const HoledPolygon& polygon, int threshold, ClipperLib::Paths& out);
    void buildDiagram(const HoledPolygon& polygon);
    void markExterior();
    bool markInterior(size_t outerCount);
    bool buildTree();
    void simplifyEnds();
    void prune(int threshold);
    void output(ClipperLib::Paths& out) const;

    // The vertex's degree, kept in its colour.
    size_t degree(int node) const;
    void setDegree(int node, size_t value) const;
    Point& position(int node);
    const Point& position(int node) const;
    size_t vertexIndex(const Vertex* vertex) const;

    void foldNode(int node);
    void foldRootLeaves(int branch);
    void straightenRoot();

    std::unique_ptr<Diagram> diagram_;
    size_t interiorEdgeCount_ = 0;
    std::vector<SkeletonNode> nodes_;
    // The diagram's vertices are read-only; the end simplification moves these copies.
    std::vector<Point> positions_;
};
