#include "../geometry/MeshTestUtil.h"
#include "geometry/Mesh.h"
#include "geometry/MeshPickIndex.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace {

// Adds random triangles in a 100 mm cube, wound either way; with `twice`, every one comes
// again later in the list, so that hits at equal distances must go to the earlier face.
void addSoup(Mesh& mesh, int faces, bool twice, std::mt19937& random) {
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::uniform_real_distribution<float> offset(-8.0f, 8.0f);
    const uint32_t first = mesh.faceCount();
    for (int f = 0; f < faces; ++f) {
        const Vec3 a(coordinate(random), coordinate(random), coordinate(random));
        meshtest::addFace(mesh, a, a + Vec3(offset(random), offset(random), offset(random)),
                          a + Vec3(offset(random), offset(random), offset(random)));
    }
    if (twice) {
        for (uint32_t f = first; f < first + faces; ++f) {
            const uint32_t* v = &mesh.indices[3 * f];
            meshtest::addFace(mesh, v[0], v[1], v[2], mesh.faceNormal(f));
        }
    }
}

std::unique_ptr<Mesh> soup(int faces, bool twice, std::mt19937& random) {
    auto mesh = std::make_unique<Mesh>("soup");
    addSoup(*mesh, faces, twice, random);
    mesh->updateBoundingBox();
    return mesh;
}

// A wavy surface of squares split in two, whose faces meet along shared edges.
std::unique_ptr<Mesh> terrain(int cells) {
    auto owned = std::make_unique<Mesh>("terrain");
    Mesh& mesh = *owned;
    const auto height = [](int i, int j) { return 5.0f * std::sin(0.3f * i) * std::cos(0.2f * j); };
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j)
            meshtest::addVertex(mesh, Vec3(i - cells / 2.0f, j - cells / 2.0f, height(i, j)));
    }
    const auto at = [cells](int i, int j) { return static_cast<uint32_t>(i * (cells + 1) + j); };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            meshtest::addFace(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            meshtest::addFace(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    mesh.updateBoundingBox();
    return owned;
}

struct Answer {
    bool found = false;
    float t = 0.0f;
    Vec3 point;
    Vec3 normal;
    uint32_t face = 0;
};

void expectSameAnswers(const Mesh& mesh, std::mt19937& random, const std::string& what) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Vec3 centre = mesh.box.center();
    int hits = 0;
    for (int r = 0; r < 1000; ++r) {
        // From outside towards a point of the mesh's box, from inside, or anywhere.
        Vec3 origin = centre + Vec3(unit(random), unit(random), unit(random)) * 150.0f;
        Vec3 aim = centre + Vec3(unit(random), unit(random), unit(random)) * 40.0f;
        if (r % 3 == 1)
            origin = centre + Vec3(unit(random), unit(random), unit(random)) * 20.0f;
        if (r % 3 == 2)
            aim = origin + Vec3(unit(random), unit(random), unit(random));
        Vec3 direction = aim - origin;
        direction.normalize();
        const Ray ray(origin, direction);

        Answer loop;
        Answer indexed;
        loop.found = mesh.intersectRay(ray, &loop.t, &loop.point, &loop.normal, &loop.face);
        indexed.found = intersectMeshIndexed(mesh, ray, &indexed.t, &indexed.point, &indexed.normal,
                                             &indexed.face);
        ASSERT_EQ(indexed.found, loop.found) << what << " ray " << r;
        ASSERT_EQ(indexed.t, loop.t) << what << " ray " << r;
        if (!loop.found)
            continue;
        ++hits;
        ASSERT_EQ(indexed.face, loop.face) << what << " ray " << r;
        EXPECT_EQ(indexed.point.x, loop.point.x);
        EXPECT_EQ(indexed.normal.z, loop.normal.z);
    }
    EXPECT_GT(hits, 100) << what;
}

TEST(MeshPickIndexTest, AnswersAsTheFaceLoopDoes) {
    std::mt19937 random(7);
    expectSameAnswers(*soup(1500, false, random), random, "soup");
    expectSameAnswers(*soup(800, true, random), random, "doubled soup");
    expectSameAnswers(*terrain(40), random, "terrain");
}

// The index a mesh keeps is made anew after each change, from what the mesh holds then. The
// changes follow each other on one mesh, each picked before the next.
TEST(MeshPickIndexTest, AChangedMeshIsIndexedAgain) {
    std::mt19937 random(11);
    const auto owned = soup(1500, false, random);
    Mesh& mesh = *owned;
    expectSameAnswers(mesh, random, "before");
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"moved, box updated",
         [&mesh] {
             for (size_t i = 0; i < mesh.vertices.size(); i += 3)
                 mesh.vertices[i] += 30.0f;
             mesh.updateBoundingBox();
         }},
        {"centred", [&mesh] { mesh.centerAtOrigin(); }},
        // The box is left as it was, so that only clear can have dropped the old index.
        {"cleared and refilled",
         [&mesh, &random] {
             mesh.clear();
             addSoup(mesh, 1200, true, random);
         }},
    };
    for (const auto& c : changes) {
        c.change();
        expectSameAnswers(mesh, random, c.what);
    }
}

} // namespace
