#pragma once

#include <cstdint>
#include <vector>

// Topology check of an indexed triangle list: pairs every half-edge with the opposite
// half-edge of a neighbouring triangle and remembers whether any stayed unpaired (an open
// boundary, a flipped neighbour, an edge of three or more triangles, an unmerged seam).
// Vertices are matched by index only. The half-edge records live only inside the
// constructor; the flag is all that remains.
class HalfEdgeMesh {
public:
    // vertices: x, y, z per vertex; indices: three per triangle.
    HalfEdgeMesh(const std::vector<float>& vertices, const std::vector<uint32_t>& indices);

    bool hasOpenEdges() const { return hasOpenEdges_; }

private:
    bool hasOpenEdges_ = false;
};
