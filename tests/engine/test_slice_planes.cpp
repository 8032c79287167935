// Where both extruders print, the heights that lie on a program's layer cuts are moved just above
// them (SlicePlanes, offCuts), counted from the lowest point of what the program is handed
// (lowestPoint); where each extruder has a program of its own, each is handed copies that put
// its cuts on the layers of both (layerCopies); the parts the print check judges are lifted as
// the programs lift them (Engine::moveParts).

#include "EngineLayoutUtil.h"
#include "engine/Engine.h"
#include "engine/SlicePlanes.h"
#include "geometry/MeshInstance.h"

#include <QSharedPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Far below the 0.001 mm by which the rows' outcomes differ, far above the single-precision
// rounding of heights around 10 mm.
constexpr double kTolerance = 1e-5;
constexpr double kNear = SlicePlanes::kNear;

// Cuts at 0.25, then 0.625, 0.875, ...: every height of the rows is exact in binary, so a
// height kNear from a cut meets the window's edge exactly.
const SlicePlanes kExact(0.5f, 0.25f);
// The usual heights, in single precision as the request holds them: a cut at 10 mm.
const SlicePlanes kUsual(0.3f, 0.2f);
// Over a raft the models' first layer is a nozzle thick.
const SlicePlanes kOverRaft(0.4f, 0.2f);

TEST(SlicePlanes, OffCutMovesHeightsNearACutJustAboveIt) {
    const struct {
        const char* what;
        const SlicePlanes& planes;
        double height;
        double moved;
    } cases[] = {
        {"the ground", kExact, 0.0, 0.0},
        {"on the first layer's cut", kExact, 0.25, 0.26},
        {"on a cut", kExact, 0.625, 0.635},
        {"0.01 below a cut", kExact, 0.625 - 0.01, 0.635},
        {"0.011 below a cut", kExact, 0.625 - 0.011, 0.614},
        {"0.009 above a cut", kExact, 0.625 + 0.009, 0.635},
        {"0.01 above a cut", kExact, 0.625 + 0.01, 0.635},
        {"0.011 above a cut", kExact, 0.625 + 0.011, 0.636},
        {"halfway between cuts", kExact, 0.75, 0.75},
        {"on a layer's top", kExact, 1.0, 1.0},
        {"where a cut would lie under the first layer's top", kExact, 0.375, 0.375},
        {"single-precision 9.99999 under the cut at 10", kUsual, 9.99999, 10.01},
        {"single-precision 10.00001 over the cut at 10", kUsual, 10.00001, 10.01},
        {"0.015 under the cut at 10", kUsual, 9.985, 9.985},
        {"on the plate's first-layer cut", kUsual, 0.15, 0.16},
        {"the raft's first-layer cut", kOverRaft, 0.2, 0.21},
        {"half a plate's first layer, over a raft", kOverRaft, 0.15, 0.15},
        {"the next cut over a raft", kOverRaft, 0.5, 0.51},
        // Above a first layer thinner than the window its cut may still be the nearest.
        {"a first layer thinner than the window", SlicePlanes(0.01f, 0.2f), 0.012, 0.015},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.planes.offCut(c.height), c.moved, kTolerance) << c.what;
}

// Every height is moved up, never by more than two windows, out of every cut's window; and a
// higher height never ends below a lower one, so no face turns over.
TEST(SlicePlanes, OffCutKeepsTheOrderOfHeights) {
    const struct {
        float first;
        float layer;
    } planes[] = {{0.5f, 0.25f}, {0.3f, 0.2f}, {0.4f, 0.2f}, {0.1f, 0.1f}, {0.05f, 0.05f}};
    for (const auto& p : planes) {
        const SlicePlanes cuts(p.first, p.layer);
        const std::string what = std::to_string(p.first) + " / " + std::to_string(p.layer);
        const auto outsideEveryWindow = [&](double h) {
            const auto outside = [h](double cut) { return h < cut - kNear || h >= cut + kNear; };
            if (!outside(cuts.first() / 2.0))
                return false;
            const double k = std::floor((h - cuts.first()) / cuts.layer());
            for (double i = k - 1; i <= k + 2; ++i) {
                if (i >= 1 && !outside(cuts.first() + (i - 0.5) * cuts.layer()))
                    return false;
            }
            return true;
        };
        double previous = -1.0;
        int failures = 0;
        for (int step = 0; step <= 20000 && failures < 5; ++step) {
            const double h = step * 0.00061;
            const double moved = cuts.offCut(h);
            const bool ok = moved >= previous && moved >= h && moved - h <= 2 * kNear + 1e-9 &&
                            outsideEveryWindow(moved);
            EXPECT_TRUE(ok) << what << ": " << h << " to " << moved << " after " << previous;
            failures += ok ? 0 : 1;
            previous = moved;
        }
    }
}

TEST(SlicePlanes, LayerBelowRoundsABottomToTheLayerItsCutFinds) {
    const struct {
        const char* what;
        const SlicePlanes& planes;
        double height;
        double layer;
    } cases[] = {
        {"the ground", kExact, 0.0, 0.0},
        {"below the ground", kExact, -0.3, 0.0},
        {"0.011 under the first layer's cut", kExact, 0.25 - 0.011, 0.0},
        {"0.01 under the first layer's cut", kExact, 0.25 - 0.01, 0.5},
        {"on the first layer's top", kExact, 0.5, 0.5},
        {"0.011 under the second cut", kExact, 0.625 - 0.011, 0.5},
        {"0.01 under the second cut", kExact, 0.625 - 0.01, 0.75},
        {"on the second cut", kExact, 0.625, 0.75},
        {"just under a layer's top", kExact, 0.99, 1.0},
        {"single-precision 9.99999 under the cut at 10", kUsual, 9.99999, 10.1},
        {"single-precision 10.00001 over the cut at 10", kUsual, 10.00001, 10.1},
        {"0.02 under the cut at 10", kUsual, 9.98, 9.9},
        {"the raft's first-layer cut", kOverRaft, 0.2, 0.4},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.planes.layerBelow(c.height), c.layer, kTolerance) << c.what;
}

// Each back-end's cuts: over a raft its models' first layer is a nozzle thick, and a face on
// that layer's cut is found and moved.
TEST(SlicePlanes, EnginesCutTheirOwnFirstLayer) {
    const struct {
        const char* what;
        int engine;
        int raft;
        float first;
        float layer;
        double firstCut;
        double layerCut;
    } cases[] = {
        {"engine 0: each program's first layer as its others", 0, 1, 0.3f, 0.25f, 0.25, 0.25},
        {"engine 1 on the plate", 1, 0, 0.3f, 0.2f, 0.3, 0.2},
        {"engine 1 over its raft", 1, 1, 0.3f, 0.2f, 0.4, 0.2},
        {"engine 1 with a first layer too thin for a raft", 1, 1, 0.05f, 0.2f, 0.05, 0.2},
        {"engine 2 on the plate", 2, 0, 0.3f, 0.15f, 0.3, 0.15},
        {"engine 2 over its raft", 2, 1, 0.3f, 0.2f, 0.4, 0.2},
        {"engine 2 holds at most 0.4 mm", 2, 0, 0.5f, 0.45f, 0.4, 0.4},
    };
    for (const auto& c : cases) {
        SliceParam param;
        param.raft = c.raft;
        param.firstLayerHeight = c.first;
        param.layerHeight = c.layer;
        const SlicePlanes planes = cutsOf(c.engine, param);
        EXPECT_NEAR(planes.first(), c.firstCut, kTolerance) << c.what;
        EXPECT_NEAR(planes.layer(), c.layerCut, kTolerance) << c.what;
        EXPECT_NEAR(planes.offCut(c.firstCut / 2), c.firstCut / 2 + kNear, kTolerance) << c.what;
    }
}

// A mesh of one face per three corners, each face with the normal given.
QSharedPointer<Mesh> faces(const std::vector<Vec3>& corners, const Vec3& normal = Vec3(0, 0, 1)) {
    auto mesh = QSharedPointer<Mesh>::create("faces");
    for (const Vec3& p : corners) {
        mesh->indices.push_back(mesh->vertexCount());
        mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
    }
    for (uint32_t f = 0; f < mesh->faceCount(); ++f)
        mesh->faceNormals.insert(mesh->faceNormals.end(), {normal.x, normal.y, normal.z});
    mesh->updateBoundingBox();
    return mesh;
}

// A face that spans the heights bottom to top.
MeshInstance spanning(float bottom, float top, const Matrix4& placed = Matrix4()) {
    return MeshInstance(faces({Vec3(0, 0, bottom), Vec3(1, 0, top), Vec3(0, 1, top)}), placed);
}

Matrix4 moved(float x, float y, float z) {
    return Matrix4::translation(Vec3(x, y, z));
}

void expectNear(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kTolerance) << what;
    EXPECT_NEAR(got.y, want.y, kTolerance) << what;
    EXPECT_NEAR(got.z, want.z, kTolerance) << what;
}

TEST(OffCuts, MovesWorldHeightsCountedFromGround) {
    const struct {
        const char* what;
        Matrix4 placed;
        float ground;
        std::vector<Vec3> corners;
        std::vector<Vec3> world; // of the copy
    } cases[] = {
        {"on a cut, and between cuts",
         Matrix4(),
         0.0f,
         {{0, 0, 0.625f}, {1, 0, 0.625f}, {0, 1, 0.75f}},
         {{0, 0, 0.635f}, {1, 0, 0.635f}, {0, 1, 0.75f}}},
        {"on a cut only as placed",
         moved(5, -3, 0.625f),
         0.0f,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.125f}},
         {{5, -3, 0.635f}, {6, -3, 0.635f}, {5, -2, 0.75f}}},
        {"counted from a raised ground",
         moved(0, 0, 2),
         2.0f,
         {{0, 0, 0.25f}, {1, 0, 0.25f}, {0, 1, 0.625f}},
         {{0, 0, 2.26f}, {1, 0, 2.26f}, {0, 1, 2.635f}}},
        {"counted from a ground below the plate",
         moved(0, 0, -1.5f),
         -1.5f,
         {{0, 0, 0.25f}, {1, 0, 0.5f}, {0, 1, 0.625f}},
         {{0, 0, -1.24f}, {1, 0, -1.0f}, {0, 1, -0.865f}}},
        {"on a cut of the plate but not of the ground",
         Matrix4(),
         -0.125f,
         {{0, 0, 0.625f}, {1, 0, 0.625f}, {0, 1, 0.75f}},
         {{0, 0, 0.625f}, {1, 0, 0.625f}, {0, 1, 0.76f}}},
    };
    for (const auto& c : cases) {
        const MeshInstance source(faces(c.corners), c.placed);
        const std::vector<MeshInstance> copies = offCuts({source}, kExact, c.ground);
        ASSERT_EQ(copies.size(), 1u) << c.what;
        const MeshInstance& copy = copies[0];
        ASSERT_TRUE(copy.mesh) << c.what;
        ASSERT_NE(copy.mesh, source.mesh) << c.what;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(copy.matrix[i], Matrix4()[i]) << c.what << ": the world as its matrix";
        ASSERT_EQ(copy.mesh->vertexCount(), 3u) << c.what;
        for (uint32_t v = 0; v < 3; ++v) {
            expectNear(copy.mesh->vertex(v), c.world[v], c.what);
            // The scene's mesh is shared: it stays as it was.
            expectNear(source.mesh->vertex(v), c.corners[v], c.what);
        }
        EXPECT_NEAR(copy.mesh->boundingBox().max.z, c.world[2].z, kTolerance) << c.what;
    }
}

TEST(OffCuts, RemakesTheNormalsOfTheMovedFaces) {
    // A quarter turn about the vertical, then a step aside: normals turn, but do not move.
    const Matrix4 turned(0, -1, 0, 3, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const float side = 1.0f / std::sqrt(1.0f + 0.635f * 0.635f);
    const struct {
        const char* what;
        MeshInstance source;
        Vec3 normal;
    } cases[] = {
        {"a slope that a moved corner steepens",
         MeshInstance(faces({{0, 0, 0}, {1, 0, 0}, {0, 1, 0.625f}}, Vec3(0, 0, 1)), Matrix4()),
         Vec3(0, -0.635f * side, side)},
        {"a wall that the move lays flat keeps its normal, turned",
         MeshInstance(faces({{0, 0, 0.62f}, {1, 0, 0.62f}, {0, 0, 0.63f}}, Vec3(0, -1, 0)), turned),
         Vec3(1, 0, 0)},
        {"a face that stays is drawn anew from its corners",
         MeshInstance(faces({{0, 0, 0.75f}, {0, 1, 0.75f}, {1, 0, 0.75f}}, Vec3(0, 0, 1)),
                      Matrix4()),
         Vec3(0, 0, -1)},
    };
    for (const auto& c : cases) {
        const std::vector<MeshInstance> copies = offCuts({c.source}, kExact, 0.0f);
        ASSERT_EQ(copies.size(), 1u) << c.what;
        const Mesh& copy = *copies[0].mesh;
        EXPECT_EQ(copy.indices, c.source.mesh->indices) << c.what << ": the winding";
        EXPECT_EQ(copy.name, c.source.mesh->name) << c.what;
        ASSERT_EQ(copy.faceCount(), 1u) << c.what;
        expectNear(copy.faceNormal(0), c.normal, c.what);
    }
}

TEST(OffCuts, SkipsInstancesWithoutAMesh) {
    const std::vector<MeshInstance> copies =
        offCuts({MeshInstance(), spanning(0.0f, 0.625f), MeshInstance()}, kExact, 0.0f);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NEAR(copies[0].mesh->vertex(1).z, 0.635, kTolerance);
}

// A mesh whose vertices lie at the heights given, in faces of three (the last repeated).
QSharedPointer<Mesh> atHeights(std::vector<float> heights) {
    while (heights.size() % 3 != 0)
        heights.push_back(heights.back());
    std::vector<Vec3> corners;
    for (size_t i = 0; i < heights.size(); ++i)
        corners.emplace_back(float(i % 3), float(i / 3), heights[i]);
    return faces(corners);
}

// Where each extruder's program slices its own models and the merge lifts its layers back, the
// two programs are handed copies on one layer grid, counted from the lowest point of both:
// every height is judged against the same cuts whichever program holds it. The rows are two
// programs, one holding the ground, whose models meet at the heights around the cuts.
TEST(LayerCopies, PutEachProgramsCutsOnTheLayersOfBoth) {
    // Cuts at 0.125, 0.375, ...; layer tops at 0.25, 0.5, ..., as the extruder programs cut.
    const SlicePlanes planes(0.25f, 0.25f);
    const struct {
        const char* what;
        float ground;
        std::vector<float> lower;  // the program that holds the ground
        std::vector<float> upper;  // the other, its lowest height first
        std::vector<double> moved; // the upper copy's heights over the ground
        double lift;               // the upper program's
    } cases[] = {
        {"resting on a layer's top", 0, {0, 1}, {1, 1.25f, 2}, {1, 1.25, 2}, 1},
        {"a bottom above a top is lowered to it", 0, {0, 1.05f}, {1.05f, 1.2f, 2}, {1, 1.2, 2}, 1},
        {"and so is what lies within the window over it",
         0,
         {0, 1.05f},
         {1.05f, 1.059f, 1.061f},
         {1, 1, 1.061},
         1},
        {"a bottom under a top is raised to it",
         0,
         {0, 0.95f},
         {0.95f, 0.99f, 1.01f},
         {1, 1, 1.01},
         1},
        {"a bottom 0.01 under a cut lies on the layer the cut finds",
         0,
         {0, 1.115f},
         {1.115f, 1.2f, 1.5f},
         {1.25, 1.25, 1.5},
         1.25},
        {"a bottom 0.011 under a cut lies on the layer below",
         0,
         {0, 1.114f},
         {1.114f, 1.2f},
         {1, 1.2},
         1},
        // Each program cut from its own lowest point: 2.125 lay 1.075 over its 1.05, between
        // its cuts, and one layer too early against the lower program's.
        {"a second step on a cut of both, not of the program's own",
         0,
         {0, 1.05f, 2.125f},
         {1.05f, 2.125f, 3},
         {1, 2.135, 3},
         1},
        {"a face on a cut lies above it in both", 0, {0, 1.375f}, {1, 1.375f}, {1, 1.385}, 1},
        {"under the first layer's cut: on the plate", 0, {0, 1}, {0.1f, 1}, {0, 1}, 0},
        {"counted from a raised ground", 2, {2, 3.05f}, {3.05f, 4.125f}, {1, 2.135}, 1},
        {"counted from a ground below the plate",
         -0.5f,
         {-0.5f, 0.55f},
         {0.55f, 1.625f},
         {1, 2.135},
         1},
    };
    for (const auto& c : cases) {
        const LayerCopies lower =
            layerCopies({MeshInstance(atHeights(c.lower), Matrix4())}, planes, c.ground);
        // The program that holds the ground is moved as offCuts moves it, and not lifted.
        EXPECT_EQ(lower.lift, 0.0f) << c.what;
        ASSERT_EQ(lower.instances.size(), 1u) << c.what;
        const std::vector<MeshInstance> alone =
            offCuts({MeshInstance(atHeights(c.lower), Matrix4())}, planes, c.ground);
        EXPECT_EQ(lower.instances[0].mesh->vertices, alone[0].mesh->vertices) << c.what;

        const LayerCopies upper = layerCopies(
            {MeshInstance(atHeights(c.upper), Matrix4()), MeshInstance()}, planes, c.ground);
        EXPECT_NEAR(upper.lift, c.lift, kTolerance) << c.what;
        ASSERT_EQ(upper.instances.size(), 1u) << c.what;
        const Mesh& copy = *upper.instances[0].mesh;
        for (size_t i = 0; i < c.moved.size(); ++i)
            EXPECT_NEAR(copy.vertex(uint32_t(i)).z, c.ground + c.moved[i], kTolerance)
                << c.what << ": height " << c.upper[i];
        // What the program lowers onto its plate lies on the top of the layer it starts on.
        EXPECT_NEAR(copy.boundingBox().min.z, c.ground + c.lift, kTolerance) << c.what;
    }
}

// What a program lowers onto the plate: the lowest point of every list it is handed, the
// models' and the scene's supports alike.
TEST(LowestPoint, OfModelsAndSupportsAlike) {
    const struct {
        const char* what;
        std::vector<MeshInstance> models;
        std::vector<MeshInstance> supports;
        float lowest;
    } cases[] = {
        {"nothing handed over", {}, {}, 0.0f},
        {"only instances without a mesh", {MeshInstance()}, {MeshInstance()}, 0.0f},
        {"a model above the plate", {spanning(3, 5)}, {}, 3.0f},
        {"a model placed below the plate", {spanning(0, 5, moved(0, 0, -2))}, {}, -2.0f},
        {"the lowest of several models",
         {spanning(4, 5), spanning(2, 3), spanning(6, 7)},
         {},
         2.0f},
        {"supports under a model", {spanning(1, 5)}, {spanning(0.2f, 1)}, 0.2f},
        {"supports placed under a model",
         {spanning(1, 5)},
         {spanning(1, 2, moved(0, 0, -0.5f))},
         0.5f},
        {"a model under its supports",
         {spanning(0, 5, moved(0, 0, -1))},
         {spanning(0.5f, 1)},
         -1.0f},
        {"a top that a placement turns into the bottom",
         {spanning(0, 4, Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 1, 0, 0, 0, 1))},
         {},
         -3.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(lowestPoint({&c.models, &c.supports}), c.lowest) << c.what;
        EXPECT_FLOAT_EQ(lowestPoint({&c.supports, &c.models}), c.lowest) << c.what;
    }
}

// Exposes the lift of the parts that the print check judges.
struct Lift : engine::Engine {
    using engine::Engine::moveParts;
};

// The parts the check judges follow each program's lift: the tool's or all, bottom, top and the
// height up to which a bead fits, and the span from the plate, or from a bottom below it.
TEST(MoveParts, LiftsThePartsTheCheckJudges) {
    struct Part {
        int tool;
        float bottom;
        float top;
        float printableTop;
    };
    struct Move {
        float dz;
        int tool;
    };
    const struct {
        const char* what;
        std::vector<Part> parts;
        std::vector<Move> moves;
        std::vector<Part> lifted;
        float span;
    } cases[] = {
        {"both tools together",
         {{0, 0, 10, 9.5f}, {1, 10, 20, 19.6f}},
         {{2.5f, -1}},
         {{0, 2.5f, 12.5f, 12}, {1, 12.5f, 22.5f, 22.1f}},
         22.5f},
        {"the right tool alone",
         {{0, 0, 10, 9.5f}, {1, 10, 20, 19.6f}},
         {{1, 0}},
         {{0, 1, 11, 10.5f}, {1, 10, 20, 19.6f}},
         20},
        {"the left tool alone",
         {{0, 0, 10, 9.5f}, {1, 10, 20, 19.6f}},
         {{0.3f, 1}},
         {{0, 0, 10, 9.5f}, {1, 10.3f, 20.3f, 19.9f}},
         20.3f},
        {"each tool its own program's lift",
         {{1, 0.4f, 5, 4.8f}, {0, 1, 3, 2.9f}},
         {{-1, 0}, {-0.4f, 1}},
         {{1, 0, 4.6f, 4.4f}, {0, 0, 2, 1.9f}},
         4.6f},
        {"lifted off the plate, spanning from it",
         {{0, 0, 5, 4.5f}},
         {{3, -1}},
         {{0, 3, 8, 7.5f}},
         8},
        {"lowered below the plate", {{0, 1, 5, 4.5f}}, {{-2, -1}}, {{0, -1, 3, 2.5f}}, 4},
        {"a part that holds no bead stays so", {{0, 1, 4, 0.5f}}, {{2, -1}}, {{0, 3, 6, 2.5f}}, 6},
        {"no parts: the span is kept", {}, {{2, -1}}, {}, 7},
    };
    for (const auto& c : cases) {
        PrintShape shape;
        shape.span = 7;
        for (const Part& p : c.parts) {
            PrintPart part;
            part.tool = p.tool;
            part.bottom = p.bottom;
            part.top = p.top;
            part.printableTop = p.printableTop;
            part.minX = -4.0f;
            part.maxX = 4.0f;
            shape.parts.push_back(part);
        }
        for (const Move& m : c.moves)
            Lift::moveParts(&shape, m.dz, m.tool);
        ASSERT_EQ(shape.parts.size(), c.lifted.size()) << c.what;
        for (size_t i = 0; i < c.lifted.size(); ++i) {
            const PrintPart& part = shape.parts[i];
            EXPECT_EQ(part.tool, c.lifted[i].tool) << c.what << " " << i;
            EXPECT_FLOAT_EQ(part.bottom, c.lifted[i].bottom) << c.what << " " << i;
            EXPECT_FLOAT_EQ(part.top, c.lifted[i].top) << c.what << " " << i;
            EXPECT_FLOAT_EQ(part.printableTop, c.lifted[i].printableTop) << c.what << " " << i;
            EXPECT_EQ(part.printable(), c.lifted[i].printableTop >= c.lifted[i].bottom)
                << c.what << " " << i;
            EXPECT_EQ(part.minX, -4.0f) << c.what << ": lifted, not moved aside";
            EXPECT_EQ(part.maxX, 4.0f) << c.what << ": lifted, not moved aside";
        }
        EXPECT_FLOAT_EQ(shape.span, c.span) << c.what;
    }
}

} // namespace
