#include "geometry/VertexWelder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

VertexKey keyOf(float x, float y, float z) {
    VertexKey key;
    EXPECT_TRUE(VertexKey::make(Vec3(x, y, z), key));
    return key;
}

} // namespace

TEST(VertexKey, CellsAreThousandthsShiftedAndTruncatedTowardZero) {
    EXPECT_EQ(keyOf(1.0f, -1.0f, 0.0f), (VertexKey{1000, -999, 0}));
    // Everything in (-0.00155, 0.00045) lands in cell 0.
    for (float c : {-0.00154f, -0.001f, 0.0f, 0.00044f})
        EXPECT_EQ(keyOf(c, 0, 0).x, 0) << c;
    EXPECT_EQ(keyOf(0.00046f, 0, 0).x, 1);
    EXPECT_EQ(keyOf(-0.00156f, 0, 0).x, -1);
    VertexKey key;
    EXPECT_FALSE(VertexKey::make(Vec3(3e6f, 0, 0), key));
}

TEST(VertexWelder, CloseCornersWeldAtTheirMidpointAndCellNeighboursStayApart) {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    VertexWelder welder(vertices, indices);
    // 1.0 and 1.0004 share a cell; 1.00044 and 1.00046 lie on either side of a border.
    const Vec3 a[3] = {Vec3(1.0f, 0, 0), Vec3(0, 5, 0), Vec3(1.00044f, 0, 2)};
    const Vec3 b[3] = {Vec3(1.0004f, 0, 0), Vec3(0, 6, 0), Vec3(1.00046f, 0, 2)};
    ASSERT_TRUE(welder.addTriangle(a));
    ASSERT_TRUE(welder.addTriangle(b));
    EXPECT_EQ(welder.vertexCount(), 5u);
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2, 0, 3, 4}));
    EXPECT_EQ(vertices[0], (1.0f + 1.0004f) * 0.5f);
}

TEST(VertexWelder, CornerWithoutKeyAddsNothing) {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    VertexWelder welder(vertices, indices);
    const Vec3 bad[3] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, std::nanf(""), 0)};
    EXPECT_FALSE(welder.addTriangle(bad));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
}

// A cubic lattice far from the origin, where whole keys are consecutive float bit patterns:
// a weld hash that adds or xors the components puts thousands of corners on each value and
// turns quadratic. Each lattice point starts two triangles of its layer.
TEST(VertexWelder, LatticeWeldsEveryPointOnce) {
    const int n = 80;
    const float origin = 8400.0f;
    const float step = 0.125f;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    VertexWelder welder(vertices, indices);
    const auto at = [&](int i, int j, int k) {
        return Vec3(origin + step * i, origin + step * j, origin + step * k);
    };
    size_t triangles = 0;
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j + 1 < n; ++j) {
            for (int i = 0; i + 1 < n; ++i) {
                const Vec3 lower[3] = {at(i, j, k), at(i + 1, j, k), at(i, j + 1, k)};
                const Vec3 upper[3] = {at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k)};
                ASSERT_TRUE(welder.addTriangle(lower));
                ASSERT_TRUE(welder.addTriangle(upper));
                triangles += 2;
            }
        }
    }
    EXPECT_EQ(welder.vertexCount(), size_t(n) * n * n);
    EXPECT_EQ(vertices.size(), 3 * size_t(n) * n * n);
    ASSERT_EQ(indices.size(), 3 * triangles);
    // Exact duplicates keep their position.
    const uint32_t last = indices[indices.size() - 2];
    EXPECT_EQ(vertices[3 * last], origin + step * (n - 1));
}
