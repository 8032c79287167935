#include "MeshTestUtil.h"
#include "geometry/Mesh.h"

#include <cfloat>
#include <gtest/gtest.h>

using meshtest::addFace;
using meshtest::addRect;
using meshtest::addVertex;

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

} // namespace

TEST(Mesh, StartsEmptyAndClears) {
    Mesh mesh("C:/models/part.stl");
    EXPECT_EQ(mesh.name, "C:/models/part.stl");
    EXPECT_EQ(mesh.stale, 0u);
    expectVec(mesh.boundingBox().min, 0, 0, 0);
    expectVec(mesh.boundingBox().max, 0, 0, 0);
    EXPECT_EQ(mesh.faceCount(), 0u);
    EXPECT_TRUE(mesh.displayLists.empty());

    addFace(mesh, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    EXPECT_EQ(mesh.faceCount(), 1u);
    EXPECT_EQ(mesh.vertexCount(), 3u);
    mesh.clear();
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_TRUE(mesh.faceNormals.empty());
    EXPECT_EQ(mesh.name, "C:/models/part.stl");
}

TEST(Mesh, BoundingBoxOfTheVertices) {
    Mesh mesh;
    mesh.updateBoundingBox();
    expectVec(mesh.boundingBox().min, FLT_MAX, FLT_MAX, FLT_MAX);
    expectVec(mesh.boundingBox().max, -FLT_MAX, -FLT_MAX, -FLT_MAX);

    addVertex(mesh, Vec3(1, -2, 3));
    mesh.updateBoundingBox();
    expectVec(mesh.boundingBox().min, 1, -2, 3);
    expectVec(mesh.boundingBox().max, 1, -2, 3);

    addFace(mesh, Vec3(4, 0, -1), Vec3(0, 5, 0), Vec3(-3, 0, 2));
    mesh.updateBoundingBox();
    expectVec(mesh.boundingBox().min, -3, -2, -1);
    expectVec(mesh.boundingBox().max, 4, 5, 3);
}

TEST(Mesh, FacesReadBackWithTheirStoredNormal) {
    Mesh mesh;
    const uint32_t a = addVertex(mesh, Vec3(0, 0, 0));
    const uint32_t b = addVertex(mesh, Vec3(1, 0, 0));
    const uint32_t c = addVertex(mesh, Vec3(0, 1, 0));
    const uint32_t d = addVertex(mesh, Vec3(0, 0, 1));
    addFace(mesh, a, b, c);
    addFace(mesh, d, b, a, Vec3(0.5f, 0.25f, 0)); // a normal that is not the winding's

    const Triangle first = mesh.getTriangle(0);
    expectVec(first.normal(), 0, 0, 1);
    const Triangle second = mesh.getTriangle(1);
    expectVec(second.normal(), 0.5f, 0.25f, 0);
    expectVec(second.getVertex(0), 0, 0, 1);
    expectVec(second.getVertex(1), 1, 0, 0);
    expectVec(second.getVertex(2), 0, 0, 0);

    Vec3 p0, p1, p2;
    mesh.getFaceVertices(1, p0, p1, p2);
    expectVec(p0, 0, 0, 1);
    expectVec(p1, 1, 0, 0);
    expectVec(p2, 0, 0, 0);
}

TEST(Mesh, CenterAtOriginMovesVerticesAndBox) {
    Mesh mesh;
    addFace(mesh, Vec3(2, 4, 6), Vec3(4, 4, 6), Vec3(2, 8, 10));
    mesh.updateBoundingBox();
    mesh.centerAtOrigin();
    expectVec(mesh.boundingBox().min, -1, -2, -2);
    expectVec(mesh.boundingBox().max, 1, 2, 2);
    expectVec(mesh.vertex(0), -1, -2, -2);
    expectVec(mesh.vertex(2), -1, 2, 2);
    mesh.updateBoundingBox();
    expectVec(mesh.boundingBox().center(), 0, 0, 0);
}

// Two 10 x 10 squares over the origin: the floor at z = 0 faces down, the lid at z = 5
// faces up, as the bottom and top of a box would.
class MeshRay : public ::testing::Test {
protected:
    void SetUp() override {
        addRect(mesh, -5, -5, 5, 5, 0, Vec3(0, 0, -1)); // faces 0, 1
        addRect(mesh, -5, -5, 5, 5, 5, Vec3(0, 0, 1));  // faces 2, 3
        mesh.updateBoundingBox();
    }

    bool cast(const Vec3& origin, const Vec3& direction) {
        return mesh.intersectRay(Ray(origin, direction), &t, &point, &normal, &face);
    }

    Mesh mesh;
    float t = -1;
    Vec3 point{-1, -1, -1};
    Vec3 normal{-1, -1, -1};
    uint32_t face = 99;
};

TEST_F(MeshRay, NearestFaceTurnedTowardsTheRay) {
    ASSERT_TRUE(cast(Vec3(1, 2, 10), Vec3(0, 0, -1)));
    EXPECT_FLOAT_EQ(t, 5);
    expectVec(point, 1, 2, 5);
    expectVec(normal, 0, 0, 1);
    EXPECT_EQ(face, 3u);

    ASSERT_TRUE(cast(Vec3(-2, -3, -4), Vec3(0, 0, 2)));
    EXPECT_FLOAT_EQ(t, 2);
    expectVec(point, -2, -3, 0);
    expectVec(normal, 0, 0, -1);
    EXPECT_EQ(face, 0u);
}

TEST_F(MeshRay, MissingTheBoxWritesOnlyT) {
    EXPECT_FALSE(cast(Vec3(20, 0, 10), Vec3(0, 0, -1)));
    EXPECT_EQ(t, FLT_MAX);
    expectVec(point, -1, -1, -1);
    expectVec(normal, -1, -1, -1);
    EXPECT_EQ(face, 99u);
}

TEST_F(MeshRay, FacesTurnedAwayOrEdgeOnAreNotHit) {
    // Along the squares' planes: every face is seen edge-on.
    EXPECT_FALSE(cast(Vec3(-10, 0, 2.5f), Vec3(1, 0, 0)));
    // The lid alone, seen from below: the box is met but the lid faces away.
    Mesh lid;
    addRect(lid, -5, -5, 5, 5, 5, Vec3(0, 0, 1));
    lid.updateBoundingBox();
    EXPECT_FALSE(
        lid.intersectRay(Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), &t, nullptr, nullptr, nullptr));
    EXPECT_EQ(t, FLT_MAX);
    // A ray falling onto the lid at a slope of exactly 0.001 counts as edge-on ...
    EXPECT_FALSE(cast(Vec3(-4.5f, 0, 5.001f), Vec3(1, 0, -0.001f)));
    EXPECT_EQ(face, 99u);
    // ... a little steeper, it is hit.
    EXPECT_TRUE(cast(Vec3(-4.5f, 0, 5.0011f), Vec3(1, 0, -0.0011f)));
    EXPECT_EQ(face, 3u);
    EXPECT_NEAR(t, 1.0f, 1e-3f);
}

TEST_F(MeshRay, FacesBehindTheOriginAreIgnored) {
    // Inside the box looking down: the lid is behind (t = -3) and turned towards the ray;
    // the floor ahead faces away.
    EXPECT_FALSE(cast(Vec3(0, 0, 2), Vec3(0, 0, -1)));
    EXPECT_EQ(face, 99u);
    EXPECT_EQ(t, FLT_MAX);

    // With an upward-facing face added below, that one is found, not the lid behind.
    addRect(mesh, -5, -5, 5, 5, 1, Vec3(0, 0, 1)); // faces 4, 5
    ASSERT_TRUE(cast(Vec3(1, 2, 2), Vec3(0, 0, -1)));
    EXPECT_FLOAT_EQ(t, 1);
    EXPECT_EQ(face, 5u);
    expectVec(point, 1, 2, 1);
}

TEST_F(MeshRay, EqualDistancesKeepTheLowerIndex) {
    // Faces 4 and 5 lie exactly on face 3; face 6 lies nearer, after them.
    const uint32_t a = addVertex(mesh, Vec3(-5, -5, 5));
    const uint32_t b = addVertex(mesh, Vec3(5, 5, 5));
    const uint32_t c = addVertex(mesh, Vec3(-5, 5, 5));
    addFace(mesh, a, b, c, Vec3(0, 0, 1));
    addFace(mesh, a, b, c, Vec3(0, 0, 1));
    ASSERT_TRUE(cast(Vec3(-4, 4, 8), Vec3(0, 0, -1)));
    EXPECT_EQ(face, 3u);

    addFace(mesh, Vec3(-5, -5, 5.5f), Vec3(5, 5, 5.5f), Vec3(-5, 5, 5.5f));
    mesh.updateBoundingBox();
    ASSERT_TRUE(cast(Vec3(-4, 4, 8), Vec3(0, 0, -1)));
    EXPECT_EQ(face, 6u);
    EXPECT_FLOAT_EQ(t, 2.5f);
}
