#include "geometry/VertexWelder.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

VertexKey keyOf(float x, float y, float z) {
    VertexKey key;
    EXPECT_TRUE(VertexKey::make(Vec3(x, y, z), key));
    return key;
}

// The weld rule written plainly: a map from key to the index of the vertex first seen in
// that cell, and every later corner in the cell moves it halfway towards itself.
struct ReferenceWeld {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::map<std::tuple<int32_t, int32_t, int32_t>, uint32_t> table;

    void add(const Vec3& v) {
        const VertexKey key = keyOf(v.x, v.y, v.z);
        const auto found = table.emplace(std::make_tuple(key.x, key.y, key.z),
                                         static_cast<uint32_t>(table.size()));
        const uint32_t index = found.first->second;
        if (found.second) {
            vertices.insert(vertices.end(), {v.x, v.y, v.z});
        } else {
            float* kept = &vertices[3 * index];
            kept[0] = (kept[0] + v.x) * 0.5f;
            kept[1] = (kept[1] + v.y) * 0.5f;
            kept[2] = (kept[2] + v.z) * 0.5f;
        }
        indices.push_back(index);
    }
};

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

// Corners drawn at random from a pool far larger than any cache of recent vertices, some
// repeated exactly, some jittered within or across a cell border, added one triangle at a
// time and in batches of varying size: the result must be exactly that of the plain rule.
TEST(VertexWelder, MatchesThePlainRuleOnScatteredRepeats) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
    std::uniform_real_distribution<float> jitter(-0.0006f, 0.0006f);
    std::vector<Vec3> pool(20000);
    for (Vec3& p : pool)
        p = Vec3(coordinate(random), coordinate(random), coordinate(random));
    // Runs of nearby pool entries alternate with jumps, as in files and against them.
    std::vector<float> xyz;
    size_t at = 0;
    for (int i = 0; i < 3 * 60000; ++i) {
        at = random() % 4 == 0 ? random() % pool.size() : (at + random() % 5) % pool.size();
        Vec3 v = pool[at];
        if (random() % 3 == 0)
            v = v + Vec3(jitter(random), jitter(random), jitter(random));
        xyz.insert(xyz.end(), {v.x, v.y, v.z});
    }

    ReferenceWeld reference;
    for (size_t c = 0; c < xyz.size(); c += 3)
        reference.add(Vec3(xyz[c], xyz[c + 1], xyz[c + 2]));

    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    VertexWelder welder(vertices, indices);
    const size_t triangles = xyz.size() / 9;
    for (size_t t = 0; t < triangles;) {
        const size_t batch = std::min<size_t>(triangles - t, random() % 700);
        if (batch == 0) {
            const Vec3 corners[3] = {Vec3(xyz[9 * t], xyz[9 * t + 1], xyz[9 * t + 2]),
                                     Vec3(xyz[9 * t + 3], xyz[9 * t + 4], xyz[9 * t + 5]),
                                     Vec3(xyz[9 * t + 6], xyz[9 * t + 7], xyz[9 * t + 8])};
            ASSERT_TRUE(welder.addTriangle(corners));
            ++t;
        } else {
            ASSERT_TRUE(welder.addTriangles(&xyz[9 * t], batch));
            t += batch;
        }
    }
    EXPECT_EQ(welder.vertexCount(), reference.table.size());
    EXPECT_EQ(indices, reference.indices);
    EXPECT_EQ(vertices, reference.vertices);
}
