#include "BenchUtil.h"
#include "geometry/HalfEdgeMesh.h"
#include "tests/geometry/HalfEdgeTestUtil.h"

#include <cstdio>
#include <string>

namespace {

// Runs the check three times and prints the best time.
void measure(const std::string& name, const std::vector<float>& vertices,
             const std::vector<uint32_t>& indices) {
    double best = 1e30;
    bool open = false;
    for (int run = 0; run < 3; ++run) {
        bench::Stopwatch watch;
        open = HalfEdgeMesh(vertices, indices).hasOpenEdges();
        const double seconds = watch.seconds();
        if (seconds < best)
            best = seconds;
    }
    if (open)
        std::fprintf(stderr, "%s: unexpected open edges\n", name.c_str());
    bench::printFigure(name, best * 1000.0, "ms");
}

} // namespace

int main() {
    // One million triangles each: a torus of valence six, and two fans of half a million
    // triangles around one apex each.
    measure("halfedge_torus_1m_triangles", halfedgetest::vertexArray(500000),
            halfedgetest::torusIndices(1000, 500));
    measure("halfedge_bipyramid_1m_triangles", halfedgetest::vertexArray(500002),
            halfedgetest::bipyramidIndices(500000));
    bench::printFigure("halfedge_peak_rss", bench::peakRssBytes() / 1048576.0, "MiB");
    return 0;
}
