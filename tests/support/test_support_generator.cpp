// The support generator: its pipeline, the conversion of planned trees into columns, its
// failures, and the single column of the support editor.

#include "SupportTestUtil.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <QWeakPointer>
#include <atomic>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

using namespace supporttest;

namespace {

using NodeList = std::vector<QSharedPointer<SupportNode>>;

void recordProgress(int percent, void* user) {
    static_cast<std::vector<int>*>(user)->push_back(percent);
}

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }
    void TearDown() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }

    SupportParam param;
    SupportGenerator generator;
};

TEST_F(GeneratorTest, NoModelsNoWork) {
    NodeList out{QSharedPointer<SupportNode>::create()};
    std::vector<int> progress;
    testing::internal::CaptureStdout();
    EXPECT_EQ(generator.generateSupport({}, &param, &out, recordProgress, &progress), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(out.size(), 1u);
    EXPECT_TRUE(progress.empty());
}

TEST_F(GeneratorTest, PhasesReportTheirShareAndTheirTimes) {
    const auto model = sphereModel(6.0f, 4.0f);
    const auto earlier = QSharedPointer<SupportNode>::create();
    NodeList out{earlier};
    std::vector<int> progress;
    testing::internal::CaptureStdout();
    ASSERT_EQ(generator.generateSupport({model}, &param, &out, recordProgress, &progress), 0);
    const std::string printed = testing::internal::GetCapturedStdout();

    // Appended after what out held; each root belongs to the model and stands on its own.
    ASSERT_GT(out.size(), 1u);
    EXPECT_EQ(out[0], earlier);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i]->getOwner(), model);
        EXPECT_FALSE(out[i]->getParent());
    }
    for (const FlatColumn& column : flattenTrees(NodeList(out.begin() + 1, out.end())))
        EXPECT_EQ(column.node->getOwner(), model);

    // 0, 10, 20, 95 and 100 in that order, the phases' own reports between them.
    size_t next = 0;
    const int marks[] = {0, 10, 20, 95, 100};
    for (size_t i = 0; i < progress.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
        if (next < 5 && progress[i] == marks[next])
            ++next;
    }
    EXPECT_EQ(next, 5u);
    EXPECT_EQ(progress.back(), 100);

    const size_t slice = printed.find("Slice Time:  : ");
    const size_t layout = printed.find("Layout Time:  : ");
    const size_t plan = printed.find("Path Planning Time:  : ");
    ASSERT_NE(slice, std::string::npos);
    ASSERT_NE(layout, std::string::npos);
    ASSERT_NE(plan, std::string::npos);
    EXPECT_LT(slice, layout);
    EXPECT_LT(layout, plan);
    ASSERT_EQ(generator.phaseTimes().size(), 3u);
    EXPECT_EQ(generator.phaseTimes()[2].label, "Path Planning Time: ");
}

TEST_F(GeneratorTest, AFailedGenerationLeavesNothingBehind) {
    const auto model = sphereModel(6.0f, 4.0f);
    const auto earlier = QSharedPointer<SupportNode>::create();
    NodeList out{earlier};
    // The caller's callback throws once the trees are built (an abort, say).
    auto abortAtTheEnd = [](int percent, void*) {
        if (percent == 100)
            throw std::runtime_error("aborted");
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(generator.generateSupport({model}, &param, &out, abortAtTheEnd, nullptr), -1);
    EXPECT_NE(
        testing::internal::GetCapturedStdout().find("SupportGenerator::generateSupport Exception!"),
        std::string::npos);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], earlier);

    // Unusable parameters are refused before anything is sliced.
    SupportParam flat;
    flat.overhangAngle = 90.0f;
    SupportParam noFacets;
    noFacets.segments = 2;
    SupportParam noLayers;
    noLayers.layerHeight = 0.0f;
    for (const SupportParam& bad : {flat, noFacets, noLayers}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(generator.generateSupport({model}, &bad, &out, nullptr, nullptr), -1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.size(), 1u);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(generator.generateSupport({model, QSharedPointer<FaceModel>()}, &param, &out, nullptr,
                                        nullptr),
              -1);
    testing::internal::GetCapturedStdout();
}

PathNodePtr planned(std::vector<PathPoint> points, bool top, bool bottom,
                    const QSharedPointer<FaceModel>& model) {
    PathNodePtr n(new PathNode);
    n->points = std::move(points);
    n->topOnModel = top;
    n->bottomFlag = bottom;
    n->model = model;
    return n;
}

TEST_F(GeneratorTest, PlannedTreesBecomeColumnTrees) {
    const auto model = boxModel(Vec3(0, 0, 10), Vec3(10, 10, 12));
    const PathNodePtr root =
        planned({PathPoint(1000, 2000, 20), PathPoint(1000, 2000, 2), PathPoint(1000, 2000, 0)},
                false, true, model);
    const PathNodePtr first =
        planned({PathPoint(-500, 2000, 50), PathPoint(-500, 2000, 47), PathPoint(1000, 2000, 20)},
                true, false, model);
    // A column of one point is dropped with what stands on it.
    const PathNodePtr stub = planned({PathPoint(3000, 2000, 20)}, false, false, model);
    const PathNodePtr onStub =
        planned({PathPoint(3000, 2000, 40), PathPoint(3000, 2000, 20)}, true, false, model);
    root->setFirstChild(first);
    root->setSecondChild(stub);
    stub->setFirstChild(onStub);

    NodeList out;
    generator.buildSupportNodes({root}, &param, &out);
    ASSERT_EQ(out.size(), 1u);
    const QSharedPointer<SupportNode> column = out[0];
    ASSERT_EQ(column->getPoints().size(), 3u);
    EXPECT_FLOAT_EQ(column->getPoints()[0].x, 1.0f);
    EXPECT_FLOAT_EQ(column->getPoints()[0].y, 2.0f);
    EXPECT_FLOAT_EQ(column->getPoints()[0].z, 20 * 0.2f);
    EXPECT_FLOAT_EQ(column->getPoints()[2].z, 0.0f);
    EXPECT_TRUE(column->getBottomFlag());
    EXPECT_FALSE(column->isTopOnModel());
    EXPECT_EQ(column->getOwner(), model);
    ASSERT_EQ(column->getChildren().size(), 1u);
    const QSharedPointer<SupportNode> child = column->getChildren()[0];
    EXPECT_EQ(child->getParent(), column);
    EXPECT_TRUE(child->isTopOnModel());
    EXPECT_FLOAT_EQ(child->getPoints()[0].x, -0.5f);
    // Drawn from the templates built for these dimensions.
    EXPECT_TRUE(SupportData::instance()->isSameParam(1.0f, 0.3f, 1.8f, 16));
    EXPECT_EQ(column->getSegments().back().mesh, SupportData::instance()->getTemplate(6));

    // Nothing planned: no templates are built.
    SupportData::resetInstance();
    generator.buildSupportNodes({}, &param, &out);
    EXPECT_FALSE(SupportData::instance()->isInitialized());
}

TEST_F(GeneratorTest, GenerationLeaksNeitherTreesNorModels) {
    QWeakPointer<FaceModel> weakModel;
    std::vector<QWeakPointer<SupportNode>> weakColumns;
    {
        const auto model = plateOnPostModel();
        NodeList roots;
        testing::internal::CaptureStdout();
        ASSERT_EQ(generator.generateSupport({model}, &param, &roots, nullptr, nullptr), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(roots.empty());
        for (const auto& root : roots)
            model->addSupport(root);
        for (const FlatColumn& column : flattenTrees(roots))
            weakColumns.emplace_back(column.node);
        weakModel = model;
    }
    // The slice data keeps the models of its last slicing until it is cleared.
    SupportSliceData::instance().clear();
    EXPECT_FALSE(weakModel.toStrongRef());
    for (const auto& weak : weakColumns)
        EXPECT_FALSE(weak.toStrongRef());
}

// A wide flat overhang: a 60 x 60 mm plate 20 mm up on a post, some 300 contact points.
QSharedPointer<FaceModel> widePlateModel() {
    auto mesh = QSharedPointer<Mesh>::create("wide plate");
    addBox(*mesh, Vec3(-3.0f, -3.0f, 0.0f), Vec3(3.0f, 3.0f, 20.0f));
    addBox(*mesh, Vec3(-30.0f, -30.0f, 20.0f), Vec3(30.0f, 30.0f, 22.0f));
    return makeModel(mesh);
}

// What a progress callback saw; it sets the abort flag at the first report of the planning
// (above 20), as the user's abort from another thread would.
struct AbortWatch {
    std::atomic<bool> flag{false};
    bool abortInPlanning = false;
    std::vector<int> seen;
    size_t seenAtAbort = 0;

    static void onProgress(int percent, void* user) {
        AbortWatch* watch = static_cast<AbortWatch*>(user);
        watch->seen.push_back(percent);
        if (watch->abortInPlanning && percent > 20 && !watch->flag) {
            watch->flag = true;
            watch->seenAtAbort = watch->seen.size();
        }
    }
};

TEST_F(GeneratorTest, AbortDuringPlanningStopsAtOnceAndBuildsNothing) {
    QWeakPointer<FaceModel> weakModel;
    {
        const auto model = widePlateModel();
        weakModel = model;
        const auto earlier = QSharedPointer<SupportNode>::create();
        NodeList out{earlier};
        AbortWatch watch;
        watch.abortInPlanning = true;
        generator.setAbortFlag(&watch.flag);
        testing::internal::CaptureStdout();
        EXPECT_EQ(generator.generateSupport({model}, &param, &out, AbortWatch::onProgress, &watch),
                  SupportGenerator::kAborted);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("SupportGenerator::generateSupport Aborted!"), std::string::npos);
        EXPECT_EQ(printed.find("Path Planning Time"), std::string::npos);

        // Stopped before the next layer: nothing reported after the flag was set.
        ASSERT_GT(watch.seenAtAbort, 0u);
        EXPECT_EQ(watch.seen.size(), watch.seenAtAbort);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], earlier);
        EXPECT_FALSE(SupportData::instance()->isInitialized());

        // Nothing of the aborted run is in the way of the next one.
        watch.flag = false;
        watch.abortInPlanning = false;
        testing::internal::CaptureStdout();
        EXPECT_EQ(generator.generateSupport({model}, &param, &out, AbortWatch::onProgress, &watch),
                  0);
        testing::internal::GetCapturedStdout();
        EXPECT_GT(out.size(), 1u);
        EXPECT_EQ(watch.seen.back(), 100);
    }
    // The planned nodes of the aborted run held the model; they are gone.
    SupportSliceData::instance().clear();
    EXPECT_FALSE(weakModel.toStrongRef());
}

TEST_F(GeneratorTest, AbortBetweenPhasesSkipsTheRest) {
    // Set before the call: the slicing still runs (it has no look at the flag), then the
    // generator stops without laying out or planning anything.
    std::atomic<bool> flag{true};
    generator.setAbortFlag(&flag);
    NodeList out;
    std::vector<int> progress;
    testing::internal::CaptureStdout();
    EXPECT_EQ(
        generator.generateSupport({widePlateModel()}, &param, &out, recordProgress, &progress),
        SupportGenerator::kAborted);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Layout Time"), std::string::npos);
    EXPECT_TRUE(out.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_LE(progress.back(), 10);
}

TEST_F(GeneratorTest, PlanningReportsProgressThatOnlyRises) {
    AbortWatch watch;
    NodeList out;
    testing::internal::CaptureStdout();
    ASSERT_EQ(
        generator.generateSupport({widePlateModel()}, &param, &out, AbortWatch::onProgress, &watch),
        0);
    testing::internal::GetCapturedStdout();
    std::vector<int> planning;
    for (size_t i = 0; i < watch.seen.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(watch.seen[i], watch.seen[i - 1]) << i;
        }
        if (watch.seen[i] > 20 && watch.seen[i] < 95)
            planning.push_back(watch.seen[i]);
    }
    // About one report per layer's share of the range, each percent once.
    EXPECT_GE(planning.size(), 30u);
    for (size_t i = 1; i < planning.size(); ++i)
        EXPECT_GT(planning[i], planning[i - 1]);
}

// The widest reach of a vertical column's drawn segments from its axis at each height (mm).
std::map<float, float> drawnRadii(const SupportNode& column) {
    const Vec3 axis = column.getPoints().front();
    std::map<float, float> radii;
    for (const MeshInstance& segment : column.getSegments()) {
        for (uint32_t v = 0; v < segment.mesh->vertexCount(); ++v) {
            const Vec3 p = segment.matrix.transformPoint(segment.mesh->vertex(v));
            float& r = radii[std::round(p.z * 1000.0f) / 1000.0f];
            r = std::max(r, std::hypot(p.x - axis.x, p.y - axis.y));
        }
    }
    return radii;
}

// The programs lay nothing on a spot narrower than a few of their beads (0.4 to 0.5 mm), and
// a 0.2 mm layer overhangs the one below by at most about a bead.
constexpr float kPrintableFoot = 0.6f;
constexpr float kBeadPerLayer = 0.45f;

TEST_F(GeneratorTest, AColumnOnAModelIsPrintableFromTheSurfaceUp) {
    const auto model = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 6));
    const PathPoint at(5000, 5000, 0);
    const auto point = [&](int layer) { return PathPoint(at.x, at.y, layer); };
    const struct {
        const char* name;
        std::vector<PathPoint> points;
        bool topOnModel;
    } cases[] = {
        {"a tree's column down to the model", {point(50), point(33), point(30)}, false},
        {"contact tip, pillar and foot section",
         {point(45), point(42), point(33), point(30)},
         true},
        {"a short column sharing its height", {point(36), point(32), point(30)}, true},
        {"one segment from contact to surface", {point(32), point(30)}, true},
        {"a platform foot", {point(40), point(37), point(2), point(0)}, true},
    };
    for (const auto& c : cases) {
        NodeList out;
        generator.buildSupportNodes({planned(c.points, c.topOnModel, true, model)}, &param, &out);
        ASSERT_EQ(out.size(), 1u) << c.name;
        const std::map<float, float> radii = drawnRadii(*out[0]);
        ASSERT_GE(radii.size(), 2u) << c.name;
        EXPECT_GE(radii.begin()->second, kPrintableFoot) << c.name;
        for (auto lower = radii.begin(), upper = std::next(lower); upper != radii.end();
             ++lower, ++upper) {
            const float layers = (upper->first - lower->first) / param.layerHeight;
            EXPECT_LE(upper->second - lower->second, kBeadPerLayer * layers)
                << c.name << ", at Z " << upper->first;
        }
    }
    // The editor's single column onto the model's top.
    const auto single =
        generator.generateSingleSupport(model, Vec3(5, 5, 9), Vec3(5, 5, 6), true, true, &param);
    ASSERT_TRUE(single);
    EXPECT_GE(drawnRadii(*single).begin()->second, kPrintableFoot);
}

// The single column beside a 10 mm cube standing on the platform.
class SingleSupportTest : public GeneratorTest {
protected:
    QSharedPointer<SupportNode> place(const Vec3& top, const Vec3& bottom, bool topOnModel,
                                      bool bottomFlag) {
        return generator.generateSingleSupport(cube, top, bottom, topOnModel, bottomFlag, &param);
    }
    QSharedPointer<FaceModel> cube = boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10));
};

TEST_F(SingleSupportTest, AColumnFromTheModelToThePlatformHasTipPillarAndFoot) {
    const auto column = place(Vec3(20, 5, 5), Vec3(20, 5, 0), true, true);
    ASSERT_TRUE(column);
    const std::vector<Vec3>& points = column->getPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].z, 5.0f);
    EXPECT_NEAR(points[1].z, 22 * 0.2f, 1e-5f);
    EXPECT_NEAR(points[2].z, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(points[3].z, 0.0f);
    EXPECT_EQ(column->getOwner(), cube);
    EXPECT_EQ(column->getSegments().back().mesh, SupportData::instance()->getTemplate(6));
    // The ends may be given either way round.
    EXPECT_EQ(place(Vec3(20, 5, 0), Vec3(20, 5, 5), true, true)->getPoints().size(), 4u);
    // Ending on another column: its top, then the lower end itself.
    EXPECT_EQ(place(Vec3(20, 5, 5), Vec3(20, 5, 2), false, false)->getPoints().size(), 2u);
}

TEST_F(SingleSupportTest, RefusesShortLeaningAndBlockedColumns) {
    const float lean44 = 10.0f * std::tan(44.0f * math::kDegToRad);
    const struct {
        const char* name;
        Vec3 top;
        Vec3 bottom;
        bool topOnModel;
        bool bottomFlag;
        bool placed;
    } cases[] = {
        {"0.99 mm tall", Vec3(20, 5, 1.99f), Vec3(20, 5, 1), false, false, false},
        {"1.0 mm tall", Vec3(20, 5, 2), Vec3(20, 5, 1), false, false, true},
        {"leaning 45 degrees", Vec3(20, 5, 10), Vec3(30, 5, 0), false, false, false},
        {"leaning 44 degrees", Vec3(20, 5, 10), Vec3(20 + lean44, 5, 0), false, false, true},
        // Both ends flagged need two tips' worth of layers, also down to the platform.
        {"both ends, 5 layers", Vec3(20, 5, 1.1f), Vec3(20, 5, 0), true, true, false},
        {"both ends, 7 layers", Vec3(20, 5, 1.4f), Vec3(20, 5, 0), true, true, true},
        {"through the clearance", Vec3(11, 5, 8), Vec3(11, 5, 0), true, true, false},
        {"through the cube", Vec3(-2, 5, 20), Vec3(12, 5, 0), false, false, false},
        {"past the cube", Vec3(16, 5, 20), Vec3(30, 5, 0), false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bool(place(c.top, c.bottom, c.topOnModel, c.bottomFlag)), c.placed) << c.name;
    EXPECT_FALSE(generator.generateSingleSupport(QSharedPointer<FaceModel>(), Vec3(20, 5, 5),
                                                 Vec3(20, 5, 0), true, true, &param));
}

} // namespace
