#include "geometry/HalfEdgeMesh.h"

#include <QElapsedTimer>
#include <cstdio>

// Each half-edge pairs with the first still unpaired half-edge that runs the other way along
// the same edge, or waits for one. So the half-edges waiting on an edge always run the same
// way, and they number the difference between the half-edges running each way; a collapsed
// edge from a vertex to itself is its own opposite, and pairs off two by two. The check
// therefore only has to find an edge whose two directions are used unequally often (or a
// collapsed one used an odd number of times). It groups the half-edges by the lower of their
// two vertices and balances each group over a per-vertex counter: linear in the mesh size,
// whatever the valence of its vertices.
namespace {

// A half-edge seen from the lower of its two vertices.
struct EdgeEnd {
    uint32_t other;    // the higher vertex (the same vertex for a collapsed edge)
    int32_t direction; // +1 leaving the lower vertex, -1 arriving at it
};

// Calls f(lower, other, direction) for every half-edge, triangle by triangle.
template <typename F> void forEachHalfEdge(const std::vector<uint32_t>& indices, F f) {
    for (size_t first = 0; first < indices.size(); first += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t o = indices[first + k];
            const uint32_t d = indices[first + (k + 1) % 3];
            if (o <= d)
                f(o, d, 1);
            else
                f(d, o, -1);
        }
    }
}

// Whether any half-edge of the triangles is left without an opposite one.
bool findOpenEdges(size_t vertexCount, const std::vector<uint32_t>& indices) {
    // Trailing indices that make no whole triangle belong to no closed surface.
    if (indices.size() % 3 != 0)
        return true;
    // An index past the vertices joins nothing.
    for (uint32_t v : indices) {
        if (v >= vertexCount)
            return true;
    }

    // Counting sort of the half-edges by their lower vertex: after the fill, group v ends
    // at groupEnd[v] and starts where group v - 1 ends.
    std::vector<size_t> groupEnd(vertexCount + 1, 0);
    forEachHalfEdge(indices, [&](uint32_t lower, uint32_t, int32_t) {
        ++groupEnd[static_cast<size_t>(lower) + 1];
    });
    for (size_t v = 1; v <= vertexCount; ++v)
        groupEnd[v] += groupEnd[v - 1];
    std::vector<EdgeEnd> ends(indices.size());
    forEachHalfEdge(indices, [&](uint32_t lower, uint32_t other, int32_t direction) {
        ends[groupEnd[lower]++] = {other, direction};
    });

    std::vector<int32_t> balance(vertexCount, 0);
    size_t begin = 0;
    for (size_t lower = 0; lower < vertexCount; ++lower) {
        const size_t end = groupEnd[lower];
        for (size_t i = begin; i < end; ++i)
            balance[ends[i].other] += ends[i].direction;
        bool open = false;
        for (size_t i = begin; i < end; ++i) {
            const int32_t b = balance[ends[i].other];
            open = open || (ends[i].other == lower ? (b & 1) != 0 : b != 0);
        }
        if (open)
            return true;
        for (size_t i = begin; i < end; ++i)
            balance[ends[i].other] = 0;
        begin = end;
    }
    return false;
}

} // namespace

HalfEdgeMesh::HalfEdgeMesh(const std::vector<float>& vertices,
                           const std::vector<uint32_t>& indices) {
    QElapsedTimer timer;
    timer.start();
    hasOpenEdges_ = findOpenEdges(vertices.size() / 3, indices);
    std::printf("Mesh Fix Time: %dms\n", static_cast<int>(timer.elapsed()));
    std::fflush(stdout);
}
