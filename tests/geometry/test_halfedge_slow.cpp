#include "HalfEdgeTestUtil.h"
#include "geometry/HalfEdgeMesh.h"

#include <gtest/gtest.h>

using halfedgetest::vertexArray;

// A million triangles: a torus, whose vertices all have six neighbours, and a bipyramid,
// whose two apexes have half a million each.
TEST(HalfEdgeMeshLarge, MillionTriangleSurfaces) {
    std::vector<uint32_t> torus = halfedgetest::torusIndices(1000, 500);
    ASSERT_EQ(torus.size(), 3000000u);
    const std::vector<float> torusVertices = vertexArray(500000);
    EXPECT_FALSE(HalfEdgeMesh(torusVertices, torus).hasOpenEdges());
    torus.resize(torus.size() - 3);
    EXPECT_TRUE(HalfEdgeMesh(torusVertices, torus).hasOpenEdges());

    std::vector<uint32_t> bipyramid = halfedgetest::bipyramidIndices(500000);
    ASSERT_EQ(bipyramid.size(), 3000000u);
    const std::vector<float> bipyramidVertices = vertexArray(500002);
    EXPECT_FALSE(HalfEdgeMesh(bipyramidVertices, bipyramid).hasOpenEdges());
    std::swap(bipyramid[1], bipyramid[2]);
    EXPECT_TRUE(HalfEdgeMesh(bipyramidVertices, bipyramid).hasOpenEdges());
}
