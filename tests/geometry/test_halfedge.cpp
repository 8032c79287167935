/*
 * Tests whether HalfEdgeMesh tells closed surfaces from open ones. A surface counts as closed when
 * every directed edge a-b can be paired with its own b-a. The verdicts are checked against
 * hand-made meshes and against pairByOutgoingLists, a slower second implementation that random
 * meshes are also run through. Broken index lists go to HalfEdgeMesh alone, since the plain
 * version does not check its input.
 */
#include "HalfEdgeTestUtil.h"
#include "geometry/HalfEdgeMesh.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using halfedgetest::vertexArray;

namespace {

// The unit cube on vertices x + 2y + 4z, every face wound counter-clockwise from outside.
std::vector<uint32_t> cubeIndices() {
    return {0, 2, 3, 0, 3, 1,  // z = 0
            4, 5, 7, 4, 7, 6,  // z = 1
            0, 1, 5, 0, 5, 4,  // y = 0
            2, 6, 7, 2, 7, 3,  // y = 1
            0, 4, 6, 0, 6, 2,  // x = 0
            1, 3, 7, 1, 7, 5}; // x = 1
}

bool hasOpenEdges(const std::vector<uint32_t>& indices, size_t vertexCount) {
    return HalfEdgeMesh(vertexArray(vertexCount), indices).hasOpenEdges();
}

std::vector<uint32_t> joined(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The pairing done the plain way, for comparison on small meshes: every half-edge walks the
// edges leaving its end vertex for the first unpaired one that comes back to its start.
bool pairByOutgoingLists(const std::vector<uint32_t>& indices, size_t vertexCount) {
    struct Record {
        int origin = -1;
        int twin = -1;
        // Stays -1 until the half-edge has done its own search, which keeps it from being its own
        // partner.
        int next = -1;
    };
    std::vector<Record> halfEdges(indices.size());
    std::vector<std::vector<int>> outgoing(vertexCount);
    for (size_t h = 0; h < indices.size(); ++h) {
        const size_t first = h - h % 3;
        // Steps round within the triangle: for h = 4 it gives 3 + 2 = 5, and for h = 5 it wraps to
        // 3.
        const int next = static_cast<int>(first + (h + 1 - first) % 3);
        const int o = static_cast<int>(indices[h]);
        const int d = static_cast<int>(indices[next]);
        outgoing[o].push_back(static_cast<int>(h));
        halfEdges[h].origin = o;
        for (int e : outgoing[d]) {
            const Record& r = halfEdges[e];
            // `e` leaves the end of `h`, so it runs the opposite way if its own end is `o`.
            // Half-edges already paired are passed over, which lets four faces on one edge form
            // two pairs.
            if (r.twin < 0 && r.next >= 0 && halfEdges[r.next].origin == o) {
                halfEdges[h].twin = e;
                halfEdges[e].twin = static_cast<int>(h);
                break;
            }
        }
        // Must come after the search. In the collapsed triangle 1, 1, 1 each half-edge finds
        // itself in its own list; with `next` set it would pair with itself and the mesh would
        // wrongly count as closed.
        halfEdges[h].next = next;
    }
    for (const Record& r : halfEdges) {
        if (r.twin < 0)
            return true;
    }
    return false;
}

} // namespace

TEST(HalfEdgeMesh, ClosedSurfacesAndTheirFaults) {
    const std::vector<uint32_t> cube = cubeIndices();

    std::vector<uint32_t> missingFace = cube;
    missingFace.resize(cube.size() - 3);

    std::vector<uint32_t> flippedFace = cube;
    // Turns triangle 0, 1, 5 into 0, 5, 1, so its edges run the same way as those of its
    // neighbours and find no partner.
    std::swap(flippedFace[13], flippedFace[14]);

    // Vertex 8 sits where vertex 7 is, but the faces of x = 1 use it: an unmerged seam.
    std::vector<uint32_t> seam = cube;
    // Entries 32 and 34 are the two uses of vertex 7 in the faces of x = 1. Edges 3-8 and 8-5 then
    // have no counterpart.
    seam[32] = 8;
    seam[34] = 8;

    // A second cube on vertices 8 .. 15 whose edge 8-12 is the first cube's edge 1-5.
    std::vector<uint32_t> neighbour = cube;
    for (uint32_t& v : neighbour)
        v += 8;
    for (uint32_t& v : neighbour) {
        // The shift moved 0 and 4 to 8 and 12; mapping those to 1 and 5 makes the edge common.
        // Numbers 8 and 12 go unused, yet the count stays 16.
        if (v == 8)
            v = 1;
        else if (v == 12)
            v = 5;
    }

    struct Case {
        const char* what;
        std::vector<uint32_t> indices;
        size_t vertices;
        bool open;
    };
    // Closed depends on pairs, not on two faces per edge. A doubled face adds three half-edges
    // without partners, while a doubled cube has two each way. Collapsed triangles give three
    // equal loops, an odd number, and two of them give six, which pair up.
    const Case cases[] = {
        {"closed cube", cube, 8, false},
        {"one face missing", missingFace, 8, true},
        {"one face reversed", flippedFace, 8, true},
        {"unmerged seam", seam, 9, true},
        {"single triangle", {0, 1, 2}, 3, true},
        {"two triangles on one edge", {0, 1, 2, 2, 1, 3}, 4, true},
        {"no triangles", {}, 0, false},
        {"a face doubled: three faces on its edges", joined(cube, {0, 2, 3}), 8, true},
        {"two cubes along one edge: four faces on it", joined(cube, neighbour), 16, false},
        {"the cube twice over the same vertices", joined(cube, cube), 8, false},
        {"a collapsed triangle", joined(cube, {1, 1, 1}), 8, true},
        {"two collapsed triangles pair up", joined(cube, {1, 1, 1, 1, 1, 1}), 8, false},
        {"a flat triangle folding back on one edge", joined(cube, {0, 1, 0}), 8, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasOpenEdges(c.indices, c.vertices), c.open) << c.what;
        // Holds the reference to the same table, so the random test below rests on a checked
        // verdict.
        EXPECT_EQ(pairByOutgoingLists(c.indices, c.vertices), c.open) << c.what;
    }
}

TEST(HalfEdgeMesh, BrokenIndexListsAreErrors) {
    // An index past the vertices, and indices that make no whole triangle.
    EXPECT_TRUE(hasOpenEdges(cubeIndices(), 7));
    EXPECT_TRUE(hasOpenEdges(joined(cubeIndices(), {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}), 8));
    // 38 indices, so the last two form no triangle.
    EXPECT_TRUE(hasOpenEdges(joined(cubeIndices(), {0, 1}), 8));
    EXPECT_FALSE(HalfEdgeMesh({}, {}).hasOpenEdges());
}

TEST(HalfEdgeMesh, ClosedTorusAndBipyramid) {
    EXPECT_FALSE(hasOpenEdges(halfedgetest::torusIndices(7, 5), 35));
    EXPECT_FALSE(hasOpenEdges(halfedgetest::bipyramidIndices(9), 11));
    std::vector<uint32_t> torus = halfedgetest::torusIndices(7, 5);
    // Removes three entries starting at a multiple of three, which is exactly one triangle.
    torus.erase(torus.begin() + 30, torus.begin() + 33);
    EXPECT_TRUE(hasOpenEdges(torus, 35));
}

TEST(HalfEdgeMesh, PrintsTheTimeEvenWhenEmpty) {
    // The time is printed by the constructor, so the capture has to start before it.
    testing::internal::CaptureStdout();
    HalfEdgeMesh check({}, {});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(check.hasOpenEdges());
    EXPECT_EQ(out.rfind("Mesh Fix Time: ", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.size() - 3), "ms\n") << out;
}

// Random small meshes, many of them closed cubes and tori with a few faces reversed,
// dropped, doubled or collapsed, must get the verdict of the plain pairing.
TEST(HalfEdgeMesh, AgreesWithPairingByOutgoingLists) {
    // The fixed seed makes a failing round repeatable by its number.
    std::mt19937 random(20240611);
    int open = 0, closed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint32_t> indices;
        size_t vertexCount = 0;
        switch (round % 3) {
        case 0:
            indices = cubeIndices();
            vertexCount = 8;
            break;
        case 1:
            indices = halfedgetest::torusIndices(3 + random() % 3, 3 + random() % 3);
            vertexCount = *std::max_element(indices.begin(), indices.end()) + 1;
            break;
        default:
            vertexCount = 2 + random() % 5;
            for (uint32_t i = random() % 12; i > 0; --i)
                indices.push_back(random() % vertexCount);
            break;
        }
        // Up to two changes. The size check also keeps the modulo below from dividing by zero once
        // the triangles run out.
        for (uint32_t changes = random() % 3; changes > 0 && indices.size() >= 3; --changes) {
            const size_t face = 3 * (random() % (indices.size() / 3));
            switch (random() % 4) {
            case 0:
                std::swap(indices[face + 1], indices[face + 2]);
                break;
            case 1:
                indices.erase(indices.begin() + face, indices.begin() + face + 3);
                break;
            case 2:
                indices.insert(indices.end(), indices.begin() + face, indices.begin() + face + 3);
                break;
            default:
                // Copies one corner over another, which collapses the triangle unless the picks
                // coincide.
                indices[face + random() % 3] = indices[face + random() % 3];
                break;
            }
        }
        // The random lists can have any length up to 11, and 11 is cut to 9 because the plain
        // pairing reads whole triangles.
        indices.resize(indices.size() / 3 * 3);
        const bool expected = pairByOutgoingLists(indices, vertexCount);
        ASSERT_EQ(hasOpenEdges(indices, vertexCount), expected) << "round " << round;
        // Both operands are variables, so the increment goes to the counter chosen by the verdict.
        ++(expected ? open : closed);
    }
    // Both verdicts must have been exercised.
    EXPECT_GT(open, 300);
    EXPECT_GT(closed, 300);
}
