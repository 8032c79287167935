/*
 * Checks the way from meshes to the outlines that columns are tested against. Models become meshes
 * in whole microns, are cut at the middle of each layer, and the cuts are chained into closed
 * contours, found by layer and then by model. Chaining of open pieces is also compared with a slow
 * reference scan on random segments. The later tests cover the shared store that keeps the slices
 * and grows clearances around them, where a count of progress calls tells a fresh slicing from a
 * reuse.
 */
#include "SupportTestUtil.h"
#include "scene/SupportEditExit.h"
#include "scene/interface/SupportParam.h"
#include "support/MeshSlicer.h"
#include "support/OutlineGaps.h"
#include "support/PolygonOps.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <QWeakPointer>
#include <cmath>
#include <deque>
#include <random>
#include <stdexcept>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using namespace supporttest;

namespace {

// Slices without the shared store, so nothing is kept between calls. The meshes keep the order of
// the models, so layers[i][s] is layer i of model s.
SliceLayers sliceModels(const std::vector<QSharedPointer<FaceModel>>& models,
                        float layerHeight = 0.2f) {
    std::vector<SliceMesh> meshes;
    for (const auto& model : models)
        meshes.emplace_back(model);
    SliceLayers layers;
    MeshSlicer().slice(meshes, layerHeight, layers);
    return layers;
}

// Swapping two corners reverses the winding, so the segment cut from this face runs against those
// of its neighbours. The stored normals stay as they were.
void flipFace(Mesh& mesh, uint32_t f) {
    std::swap(mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]);
}

TEST(SliceMesh, WorldMicronsTopAndAdjacency) {
    auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
    model->translate(Vec3(1.0f, 2.0f, 0.5f));
    const SliceMesh mesh(model);
    // The translation is included: 10 mm of box plus 0.5 mm of lift gives 10500 microns.
    EXPECT_EQ(mesh.topZ(), 10500);
    ASSERT_EQ(mesh.vertices().size(), 8u);
    EXPECT_EQ(mesh.vertices()[0], (std::array<int32_t, 3>{1000, 2000, 500}));
    // In a closed box with shared vertices each edge belongs to two faces, so no neighbour may be
    // missing.
    for (const SliceFace& face : mesh.faces()) {
        for (uint32_t n : face.neighbours)
            EXPECT_NE(n, SliceFace::kNoFace);
    }
    const SliceMesh empty(makeModel(QSharedPointer<Mesh>::create("empty")));
    // With no vertices the top stays at the lowest possible value, which puts it below any layer.
    EXPECT_EQ(empty.topZ(), INT32_MIN);
    EXPECT_TRUE(empty.faces().empty());

    // A face naming a vertex that is not there cuts nothing; the rest still slices.
    auto broken = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 1));
    // The box has 8 vertices, so 999 is out of range. The face is kept as 0, 0, 0, which leaves
    // the numbers of the other faces unchanged.
    broken->getMesh()->indices[0] = 999;
    const SliceMesh guarded(broken);
    EXPECT_EQ(guarded.faces()[0].vertices, (std::array<uint32_t, 3>{0, 0, 0}));
    SliceLayers layers;
    MeshSlicer().slice({guarded}, 0.2f, layers);
    ASSERT_EQ(layers.size(), 5u);
    // Face 0 is part of the bottom, and layer 2 is cut at 0.5 mm, where only the walls are
    // crossed; the outline is therefore still whole.
    EXPECT_EQ(layers[2][0].contours.size(), 1u);
}

TEST(MeshSlicer, CutsAtMidLayerAndCountsLayersDown) {
    const SliceLayers cube = sliceModels({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10))});
    // Layer i is cut at (i + 0.5) * 0.2 mm, so 10 mm give 50 layers, cut from 0.1 to 9.9 mm.
    ASSERT_EQ(cube.size(), 50u);
    for (const SliceLayer& layer : cube) {
        ASSERT_EQ(layer.size(), 1u);
        ASSERT_EQ(layer[0].contours.size(), 1u);
        // The bounds are compared exactly: cleaning the outline must not leave it shrunk or grown
        // by even a micron.
        const IntBox box = pathBounds(layer[0].contours[0]);
        EXPECT_EQ(box.minX, 0);
        EXPECT_EQ(box.maxX, 10000);
        EXPECT_EQ(box.maxY, 10000);
        // Outer contours run counter-clockwise seen from above.
        EXPECT_GT(ClipperLib::Area(layer[0].contours[0]), 0.0);
    }
    // Only whole layers count: 10.15 / 0.2 is 50.75, which gives 50, although the middle of a
    // further layer, 10.1 mm, would still cut the box.
    EXPECT_EQ(sliceModels({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10.15f))}).size(), 50u);
    // A model wholly below the platform, an empty list and a layer height of zero each give no
    // layers rather than an error.
    EXPECT_TRUE(sliceModels({boxModel(Vec3(0, 0, -5), Vec3(10, 10, -1))}).empty());
    EXPECT_TRUE(sliceModels({}).empty());
    EXPECT_TRUE(sliceModels({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10))}, 0.0f).empty());
}

TEST(MeshSlicer, VertexOnThePlaneCountsAsAbove) {
    // The bottom face lies in the plane of layer 0 and its vertices count as above it.
    const SliceLayers layers = sliceModels({boxModel(Vec3(0, 0, 0.1f), Vec3(10, 10, 1.1f))});
    // The top at 1.1 mm gives 5.5 layers, counted down to 5. Layer 0 is cut at 0.1 mm, and with no
    // vertex below that plane no face crosses it.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_TRUE(layers[0][0].contours.empty());
    EXPECT_EQ(layers[1][0].contours.size(), 1u);
    CutSegment segment{0, {}, {}};
    // The first vertex lies alone above the plane. At height 250 each edge from it has covered 750
    // of its 1000 microns of drop, hence 750 along x for p0 and 750 along y for p1.
    cutTriangle({0, 0, 1000}, {1000, 0, 0}, {0, 1000, 0}, 250, segment);
    EXPECT_EQ(segment.p0, IntPoint(750, 0));
    EXPECT_EQ(segment.p1, IntPoint(0, 750));
}

TEST(MeshSlicer, OutlinesNarrowerThanTwiceTheCleaningOffsetDisappear) {
    // The two widths enclose the limit: a wall of 300 microns vanishes in the cleaning, one of 400
    // survives it.
    EXPECT_TRUE(sliceModels({boxModel(Vec3(0, 0, 0), Vec3(0.3f, 10, 1))})[0][0].contours.empty());
    EXPECT_EQ(sliceModels({boxModel(Vec3(0, 0, 0), Vec3(0.4f, 10, 1))})[0][0].contours.size(), 1u);
}

TEST(MeshSlicer, ReportsProgressPerLayer) {
    std::vector<int> reported;
    MeshSlicer slicer;
    slicer.setProgress(
        [](int p, void* user) { static_cast<std::vector<int>*>(user)->push_back(p); }, &reported, 0,
        10);
    SliceLayers layers;
    slicer.slice({SliceMesh(boxModel(Vec3(0, 0, 0), Vec3(10, 10, 0.6f)))}, 0.2f, layers);
    // Three layers share the range from 0 to 10, rounded down: 10/3 gives 3, 20/3 gives 6, and the
    // last layer reaches the end exactly.
    EXPECT_EQ(reported, (std::vector<int>{3, 6, 10}));
}

// Meshes that do not chain face to face: outlines must still close, on every layer.
TEST(MeshSlicer, JoinsOpenChainsAndClosesGapsOfMissingFaces) {
    // The reference is the undamaged sphere on layer 50, cut at 10.1 mm, just above its centre at
    // 10 mm, where the outline is close to its widest.
    const double sphereArea = pathsArea(sliceModels({sphereModel(10, 0)})[50][0].contours);
    // Each case builds its own sphere, so damage done for one does not carry over to the next.
    struct Case {
        const char* name;
        std::function<QSharedPointer<FaceModel>()> make;
    };
    const Case cases[] = {{"flipped faces",
                           [] {
                               auto model = sphereModel(10, 0);
                               for (uint32_t f = 0; f < model->getMesh()->faceCount(); f += 7)
                                   flipFace(*model->getMesh(), f);
                               return model;
                           }},
                          {"one face missing",
                           [] {
                               auto model = sphereModel(10, 0);
                               removeFace(*model->getMesh(), 600);
                               return model;
                           }},
                          {"three faces missing around the equator",
                           [] {
                               auto model = sphereModel(10, 0);
                               // The highest index goes first: removing a face moves down those
                               // after it, so in rising order the later numbers would name other
                               // faces.
                               for (uint32_t f : {1100u, 1000u, 560u})
                                   removeFace(*model->getMesh(), f);
                               return model;
                           }},
                          {"faces without shared vertices", [] {
                               auto model = sphereModel(10, 0);
                               Mesh& mesh = *model->getMesh();
                               std::vector<float> vertices;
                               // Each corner gets a vertex of its own, so no two faces have an
                               // index in common and neighbours can't be found by index. The
                               // positions stay the same, so cut ends still meet.
                               for (uint32_t& index : mesh.indices) {
                                   const Vec3 v = mesh.vertex(index);
                                   vertices.insert(vertices.end(), {v.x, v.y, v.z});
                                   index = static_cast<uint32_t>(vertices.size() / 3 - 1);
                               }
                               // The new array replaces the old one only now, because the loop
                               // reads its positions from the old one.
                               mesh.vertices = vertices;
                               return model;
                           }}};
    for (const Case& c : cases) {
        const SliceLayers layers = sliceModels({c.make()});
        ASSERT_EQ(layers.size(), 100u) << c.name;
        for (size_t i = 0; i < layers.size(); ++i) {
            ASSERT_EQ(layers[i][0].contours.size(), 1u) << c.name << " layer " << i;
        }
        // A gap closed by a straight line may cut off a sliver of the circle, so the area has one
        // percent of play.
        EXPECT_NEAR(pathsArea(layers[50][0].contours), sphereArea, sphereArea * 0.01) << c.name;
    }
}

// The joining of open chains as a plain scan: for each chain not yet taken, the chains after
// it are tried in order, each at the group's head then its tail, and the scan starts over
// after every join. Here every chain is one segment.
Paths joinByScan(const std::vector<CutSegment>& segments) {
    const size_t n = segments.size();
    std::vector<bool> taken(n, false);
    Paths out;
    Paths unclosed;
    for (size_t i = 0; i < n; ++i) {
        if (taken[i])
            continue;
        taken[i] = true;
        // Pieces are added at both ends, and the flag tells which way each segment is walked.
        std::deque<std::pair<size_t, bool>> pieces{{i, false}}; // segment, reversed
        IntPoint head = segments[i].p0;
        IntPoint tail = segments[i].p1;
        // The scan ends as soon as the chain closes. A segment of zero length is closed from the
        // start and takes no partner.
        for (size_t j = i + 1; !(head == tail) && j < n; ++j) {
            if (taken[j])
                continue;
            const CutSegment& s = segments[j];
            // The order of these four tests is part of the result: a segment that fits both ends
            // goes to the head, and one that fits an end either way round is taken by the first
            // test that matches.
            if (head == s.p1) {
                pieces.push_front({j, false});
                head = s.p0;
            } else if (head == s.p0) {
                pieces.push_front({j, true});
                head = s.p1;
            } else if (tail == s.p0) {
                pieces.push_back({j, false});
                tail = s.p1;
            } else if (tail == s.p1) {
                pieces.push_back({j, true});
                tail = s.p0;
            } else {
                continue;
            }
            taken[j] = true;
            // The loop's increment makes this i + 1. Segments passed over earlier have to be tried
            // again, since the chain now has a new end.
            j = i;
        }
        const auto& start = pieces.front();
        Path path{start.second ? segments[start.first].p1 : segments[start.first].p0};
        for (const auto& [s, reversed] : pieces) {
            const IntPoint& p = reversed ? segments[s].p0 : segments[s].p1;
            // Only a repeat of the previous point is dropped, so a closed triangle gives A, B, C,
            // A with its first point again at the end. A zero-length segment leaves a single point
            // and fails the size test below.
            if (!(p == path.back()))
                path.push_back(p);
        }
        if (!(head == tail))
            unclosed.push_back(path);
        else if (path.size() >= 2)
            out.push_back(path);
    }
    // Chains left open wait until the exact joins are done, so a gap is bridged only between ends
    // that found no equal partner.
    closeOutlineGaps(unclosed, 2000, out);
    return out;
}

TEST(MeshSlicer, JoinsOpenChainsAsThePlainScanDoes) {
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // End points on a coarse grid, so that many chains share ends and the order of the
        // tries decides; a few closed squares, cut up and shuffled, among them.
        std::uniform_int_distribution<int> grid(0, 3 + round % 5);
        std::vector<CutSegment> segments;
        // The loose segments grow from 10 to 127 over the rounds, on a grid of 16 to 64 points, so
        // shared ends are common. Both ends may also fall on one point.
        const int loose = 10 + round * 3;
        for (int k = 0; k < loose; ++k) {
            const IntPoint a(grid(random) * 1000, grid(random) * 1000);
            const IntPoint b(grid(random) * 1000, grid(random) * 1000);
            segments.push_back({0, a, b});
        }
        for (int square = 0; square < round % 4; ++square) {
            // The squares start at 20000 microns, while the loose grid ends at 7000, so the two
            // never share an end point.
            const int64_t x = 20000 * (square + 1);
            const Path corners{IntPoint(x, 0), IntPoint(x + 5000, 0), IntPoint(x + 5000, 5000),
                               IntPoint(x, 5000)};
            for (size_t c = 0; c < corners.size(); ++c) {
                const IntPoint& a = corners[c];
                const IntPoint& b = corners[(c + 1) % corners.size()];
                // Half of the sides, by chance, run backwards, so the squares close only if
                // segments can be joined reversed.
                if (random() % 2)
                    segments.push_back({0, a, b});
                else
                    segments.push_back({0, b, a});
            }
        }
        std::shuffle(segments.begin(), segments.end(), random);
        // Faces without neighbours: every segment starts an open chain of its own.
        std::vector<SliceFace> faces(segments.size());
        std::vector<int32_t> table(segments.size());
        for (size_t s = 0; s < segments.size(); ++s) {
            // Faces are numbered after the shuffle, so that segment s belongs to face s and the
            // table from face to segment is the identity.
            segments[s].face = static_cast<int32_t>(s);
            table[s] = static_cast<int32_t>(s);
        }
        Paths joined;
        MeshSlicer::chainSegments(faces, segments, table, joined);
        // This compares the order of the paths, their start points and their directions, not just
        // the shapes.
        EXPECT_EQ(joined, joinByScan(segments)) << "round " << round;
    }
}

TEST(MeshSlicer, LeavesOutAnOutlineThatStaysWideOpen) {
    // A box without its two side walls at x = 0 and x = 10: two parallel walls only.
    auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 2));
    Mesh& mesh = *model->getMesh();
    // Counting down keeps the faces still to be visited at their indices when one is removed.
    for (uint32_t f = mesh.faceCount(); f-- > 0;) {
        Vec3 p0, p1, p2;
        mesh.getFaceVertices(f, p0, p1, p2);
        // A face with all its corners at one x belongs to a side wall. Exact comparison works
        // because the corners are copies of the same box coordinates.
        if (p0.x == p1.x && p1.x == p2.x)
            removeFace(mesh, f);
    }
    // The ends of the two walls left are 10 mm apart, too far to bridge, so the outline is dropped
    // rather than closed across the opening.
    for (const SliceLayer& layer : sliceModels({model}))
        EXPECT_TRUE(layer[0].contours.empty());
}

// The models are built anew for the second run, so the outlines must not depend on addresses or on
// anything kept from the first. The arch, whose faces share no vertices, brings the joining of
// open chains into it.
TEST(MeshSlicer, SameSceneSameOutlines) {
    const auto first = sliceModels({archModel(), plateOnPostModel()});
    const auto second = sliceModels({archModel(), plateOnPostModel()});
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        for (size_t s = 0; s < first[i].size(); ++s)
            EXPECT_EQ(first[i][s].contours, second[i][s].contours);
    }
}

// The store is a singleton, so slices left by another test would make an update look like a reuse;
// it is emptied on both sides of each test.
class SupportSliceDataTest : public ::testing::Test {
protected:
    void SetUp() override { data.clear(); }
    void TearDown() override { data.clear(); }

    // Counts the progress calls of this update alone: zero afterwards means that the kept slices
    // were used.
    void update(const std::vector<QSharedPointer<FaceModel>>& models) {
        progress = 0;
        data.update(
            models, &param, [](int, void* user) { ++*static_cast<int*>(user); }, &progress, 0, 10);
    }

    SupportSliceData& data = SupportSliceData::instance();
    SupportParam param;
    int progress = 0;
};

TEST_F(SupportSliceDataTest, SlicesOnlyWhenTheModelSetChanges) {
    auto a = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 4));
    auto b = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 2));
    update({a, b});
    EXPECT_GT(progress, 0);
    ASSERT_EQ(data.layerCount(), 20);
    // Layer 0 has an entry for each model. At layer 15, cut at 3.1 mm, the 2 mm box has ended, so
    // the same point is inside on layer 5 and outside there.
    EXPECT_EQ(data.layers()[0].size(), 2u);
    EXPECT_TRUE(data.isInside(IntPoint(25000, 5000), 5, false));
    EXPECT_FALSE(data.isInside(IntPoint(25000, 5000), 15, false));

    // The same models in another order are the same set, so nothing is sliced until clear forgets
    // them.
    update({b, a});
    EXPECT_EQ(progress, 0);
    data.clear();
    EXPECT_EQ(data.layerCount(), 0);
    update({b, a});
    EXPECT_GT(progress, 0);
    EXPECT_TRUE(data.isInside(IntPoint(5000, 5000), 15, false));

    // An empty list after a slicing leaves nothing to test against.
    update({});
    EXPECT_EQ(data.layerCount(), 0);
    EXPECT_FALSE(data.isInside(IntPoint(5000, 5000), 1, false));
}

TEST_F(SupportSliceDataTest, ClearancesFollowTheParametersAndTheBaseLayers) {
    SupportParam wide;
    wide.pillarDiameter = 3.0f;
    data.setParam(&wide);
    EXPECT_EQ(data.pillarGrow(), 1950);
    // The result tells whether the clearances changed: true on the way back from the wide pillar,
    // false when the same parameters are set again.
    EXPECT_TRUE(data.setParam(&param));
    EXPECT_EQ(data.pillarGrow(), 1300);
    EXPECT_EQ(data.baseGrow(), 1800);
    EXPECT_EQ(data.baseLayers(), 2);
    EXPECT_FALSE(data.setParam(&param));

    update({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 2))});
    struct Case {
        IntPoint p;
        int layer;
        bool grown;
        bool inside;
    };
    // With two base layers, a point 1500 microns off the wall is inside the base clearance of 1800
    // on layers 0 and 1, but outside the pillar clearance of 1300 on layer 5. Layers past either
    // end contain nothing.
    const Case cases[] = {
        {IntPoint(-1500, 5000), 0, true, true}, // base clearance 1800
        {IntPoint(-1500, 5000), 1, true, true},
        {IntPoint(-1500, 5000), 5, true, false}, // pillar clearance 1300
        {IntPoint(-1200, 5000), 5, true, true},
        {IntPoint(-1200, 5000), 5, false, false},
        {IntPoint(0, 5000), 5, false, true},      // on the outline
        {IntPoint(5000, 5000), 10, false, false}, // past the last layer
        {IntPoint(5000, 5000), -1, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.isInside(c.p, c.layer, c.grown), c.inside)
            << c.p.X << " layer " << c.layer << " grown " << c.grown;

    // New clearances rebuild the regions from the kept slices.
    param.pillarDiameter = 4.0f;
    // The model is taken from the kept slices, so the set is unchanged. The wider pillar now
    // reaches the point 1500 microns off, which was outside before.
    update({data.layers()[0][0].model});
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(data.isInside(IntPoint(-1500, 5000), 5, true));
}

TEST_F(SupportSliceDataTest, RegionsHaveHolesAndMergeAcrossModels) {
    // A tube: an outer box with a square hole made of four walls.
    auto mesh = QSharedPointer<Mesh>::create("tube");
    addBox(*mesh, Vec3(0, 0, 0), Vec3(10, 3, 2));
    addBox(*mesh, Vec3(0, 7, 0), Vec3(10, 10, 2));
    // The side walls run 0.1 mm into the front and back ones, so that their union is one ring
    // around a hole from 3 to 7 mm in x and y.
    addBox(*mesh, Vec3(0, 2.9f, 0), Vec3(3, 7.1f, 2));
    addBox(*mesh, Vec3(7, 2.9f, 0), Vec3(10, 7.1f, 2));
    auto tube = makeModel(mesh);
    auto overlapping = boxModel(Vec3(9, 0, 0), Vec3(15, 10, 2));
    update({tube, overlapping});
    EXPECT_FALSE(data.isInside(IntPoint(5000, 5000), 3, false));
    EXPECT_TRUE(data.isInside(IntPoint(1000, 5000), 3, false));
    EXPECT_TRUE(data.isInside(IntPoint(12000, 5000), 3, false));
    IntBox box;
    // The margin of 100 microns widens the bounds of both models together, which reach from 0 to
    // 15 mm in x.
    data.layerBounds(box, 3, 100);
    EXPECT_EQ(box.minX, -100);
    EXPECT_EQ(box.maxX, 15100);
    EXPECT_EQ(box.maxY, 10100);

    IntBox outside;
    data.layerBounds(outside, 10, 100);
    // The models have layers 0 to 9. Layer 10 leaves the box inside out, with its minimum far
    // above its maximum, and the margin moves both limits inwards, so they do not overflow.
    EXPECT_EQ(outside.minX, INT64_MAX - 100);
    EXPECT_EQ(outside.minY, INT64_MAX - 100);
    EXPECT_EQ(outside.maxX, INT64_MIN + 100);
    EXPECT_EQ(outside.maxY, INT64_MIN + 100);
}

TEST_F(SupportSliceDataTest, AnUpdateThatFailsHalfWayLeavesNoStaleSlices) {
    auto a = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 4));
    auto b = boxModel(Vec3(20, 0, 0), Vec3(30, 10, 6));
    update({a});
    // The slicing of both is given up half-way (an abort through the callback, say).
    auto abortHalfWay = [](int percent, void*) {
        // Progress runs from 0 to 10, so 5 is reached when part of the layers is done.
        if (percent >= 5)
            throw std::runtime_error("aborted");
    };
    // The second box is 6 mm tall, so anything kept from this attempt would show later as more
    // than 20 layers or as a second entry in a layer.
    EXPECT_THROW(data.update({a, b}, &param, abortHalfWay, nullptr, 0, 10), std::runtime_error);

    // Back to the first model alone: sliced afresh, not taken from the half-made slices.
    update({a});
    // The list equals that of the first update, yet it has to be sliced again: the failed attempt
    // must have dropped the record of what was sliced.
    EXPECT_GT(progress, 0);
    ASSERT_EQ(data.layerCount(), 20);
    for (const SliceLayer& layer : data.layers())
        EXPECT_EQ(layer.size(), 1u);
    EXPECT_FALSE(data.isInside(IntPoint(25000, 5000), 10, true));
    EXPECT_TRUE(data.isInside(IntPoint(5000, 5000), 10, false));
}

TEST_F(SupportSliceDataTest, EmptyListBeforeAnySlicingHasNoLayers) {
    // With nothing to slice, the callback is not called even once.
    update({});
    EXPECT_EQ(data.layerCount(), 0);
    EXPECT_EQ(progress, 0);
}

TEST_F(SupportSliceDataTest, LeavingSupportEditingForgetsTheModels) {
    QWeakPointer<FaceModel> weak;
    {
        auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 2));
        // The weak pointer watches the model without keeping it alive. After this block only the
        // store's slices still hold it, so it must live until the notification and be gone right
        // after.
        weak = model;
        update({model});
    }
    EXPECT_FALSE(weak.isNull());
    SupportEditExit::notify();
    EXPECT_TRUE(weak.isNull());
    EXPECT_EQ(data.layerCount(), 0);
}

} // namespace
