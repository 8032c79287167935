// Supports under a model that lies a small gap over another: tables, lids and shelves over a
// box. The columns that stand on the box end on its top, never inside it, at every gap; where
// the gap is too short for a column, none stands there, but flat pads stand on the box up to
// a little less than a layer under the model. Judged from the outside: every vertex of the
// solids handed to the slicing programs, tested against the models' meshes.

#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/SupportSolid.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace supporttest;

namespace {

constexpr float kBoxTop = 6.0f;

QSharedPointer<FaceModel> boxesModel(const char* name,
                                     const std::vector<std::pair<Vec3, Vec3>>& boxes) {
    auto mesh = QSharedPointer<Mesh>::create(name);
    for (const auto& [lo, hi] : boxes)
        addBox(*mesh, lo, hi);
    return makeModel(mesh);
}

// Over the 20 x 20 box: a 32 x 32 x 1.6 top on four 4 x 4 legs at its corners.
QSharedPointer<FaceModel> table(float underside) {
    std::vector<std::pair<Vec3, Vec3>> boxes{
        {Vec3(-6, -6, underside), Vec3(26, 26, underside + 1.6f)}};
    for (float x : {-6.0f, 22.0f}) {
        for (float y : {-6.0f, 22.0f})
            boxes.push_back({Vec3(x, y, 0), Vec3(x + 4, y + 4, underside)});
    }
    return boxesModel("table", boxes);
}

// A slab wider than the box on every side, held by nothing.
QSharedPointer<FaceModel> lid(float underside) {
    return boxesModel("lid", {{Vec3(-3, -3, underside), Vec3(23, 23, underside + 2)}});
}

// A wall beside the box with a shelf reaching over it and past its far side.
QSharedPointer<FaceModel> shelf(float underside) {
    return boxesModel("shelf", {{Vec3(24, -2, 0), Vec3(28, 22, underside + 1.5f)},
                                {Vec3(-2, -2, underside), Vec3(24, 22, underside + 1.5f)}});
}

// A vertex lies inside when it does a hair away from it sideways and half a layer up and down:
// vertices on a surface are outside, and so are a column's ends within half a layer of the
// surface they touch (planned on the layer grid, an end lies on the grid height nearest it).
bool deepInside(const SolidProbe& solid, const Vec3& p) {
    const float e = 0.005f;
    const float halfLayer = 0.5f * SupportParam().layerHeight + e;
    for (const Vec3& d : {Vec3(e, 0, 0), Vec3(-e, 0, 0), Vec3(0, e, 0), Vec3(0, -e, 0),
                          Vec3(0, 0, halfLayer), Vec3(0, 0, -halfLayer)}) {
        if (!solid.contains(p + d))
            return false;
    }
    return true;
}

// How far a pad ends under the part it carries: a layer less a fiftieth.
constexpr float kUnderPart = 0.18f;

// A pad: one flat column from the model below up under the one above, carrying no other.
bool isPad(const SupportNode& node) {
    return node.getPoints().size() == 2 && !node.isTopOnModel() && node.getChildren().empty() &&
           !node.getParent();
}

class SupportGaps : public ::testing::Test {
protected:
    void SetUp() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }
    void TearDown() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }
};

TEST_F(SupportGaps, ColumnsOnAModelBelowEndOnItsSurfaceAtEveryGap) {
    using Upper = QSharedPointer<FaceModel> (*)(float);
    const struct {
        const char* what;
        Upper upper;
    } scenes[] = {{"table", table}, {"lid", lid}, {"shelf", shelf}};
    const struct {
        float gap;
        bool columnsOnBox;
    } gaps[] = {{0.3f, false}, {0.45f, false}, {0.62f, true}, {0.65f, true},
                {0.7f, true},  {0.8f, true},   {1.0f, true},  {1.2f, true},
                {1.3f, true},  {1.5f, true},   {2.15f, true}, {2.3f, true}};
    for (const auto& scene : scenes) {
        for (const auto& g : gaps) {
            const std::string what =
                std::string(scene.what) + " " + std::to_string(g.gap) + " mm up";
            SupportSliceData::instance().clear();
            const QSharedPointer<FaceModel> box = boxModel(Vec3(0, 0, 0), Vec3(20, 20, kBoxTop));
            const QSharedPointer<FaceModel> upper = scene.upper(kBoxTop + g.gap);
            std::vector<QSharedPointer<SupportNode>> roots;
            const SupportParam param;
            SupportGenerator generator;
            testing::internal::CaptureStdout();
            const int result =
                generator.generateSupport({box, upper}, &param, &roots, nullptr, nullptr);
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(result, 0) << what;
            ASSERT_FALSE(roots.empty()) << what;

            std::vector<MeshInstance> solids;
            appendSupportSolids(roots, &solids);
            for (const auto& model : {box, upper}) {
                const SolidProbe solid(*model);
                int inside = 0;
                std::string first;
                for (const MeshInstance& s : solids) {
                    for (uint32_t v = 0; v < s.mesh->vertexCount(); ++v) {
                        const Vec3 p = s.matrix.transformPoint(s.mesh->vertex(v));
                        if (!deepInside(solid, p))
                            continue;
                        if (inside++ == 0) {
                            char text[80];
                            std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", p.x, p.y, p.z);
                            first = text;
                        }
                    }
                }
                EXPECT_EQ(inside, 0) << "support vertices inside the " << model->getMesh()->name
                                     << ", the first at " << first << ", " << what;
            }

            int onBox = 0;
            int pads = 0;
            for (const FlatColumn& c : flattenTrees(roots)) {
                const std::vector<Vec3>& points = c.node->getPoints();
                if (c.parent >= 0 || std::fabs(points.back().z - kBoxTop) >= 1e-3f)
                    continue;
                if (!isPad(*c.node)) {
                    ++onBox;
                    continue;
                }
                ++pads;
                EXPECT_NEAR(points.front().z, kBoxTop + g.gap - kUnderPart, 2e-3f)
                    << "a pad's top, " << what;
            }
            if (g.columnsOnBox) {
                EXPECT_GT(onBox, 0) << what;
            } else {
                EXPECT_EQ(onBox, 0) << what;
                EXPECT_GT(pads, 0) << what;
            }
        }
    }
}

// A rod tilted 30 degrees begins with slivers too narrow for a bead: its first laid layer lies
// a few tenths over its lowest point. A tip reaches up under that layer too.
TEST_F(SupportGaps, ATiltedRodGetsATipUnderItsFirstLaidLayer) {
    const float lowest = 9.75f;
    const float c = std::cos(30.0f * math::kDegToRad);
    const float s = std::sin(30.0f * math::kDegToRad);
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    for (int i = 0; i < 24; ++i) {
        const float a = math::kTwoPi * i / 24;
        const float x = 0.5f * std::cos(a);
        const float y = 0.5f * std::sin(a);
        bottom.emplace_back(c * x, y, lowest + 0.25f - s * x);
        top.emplace_back(c * x + s * 5.0f, y, lowest + 0.25f - s * x + c * 5.0f);
    }
    auto mesh = QSharedPointer<Mesh>::create("rod");
    addPrism(*mesh, bottom, top);
    const QSharedPointer<FaceModel> rod = makeModel(mesh);
    std::vector<QSharedPointer<SupportNode>> roots;
    const SupportParam param;
    SupportGenerator generator;
    testing::internal::CaptureStdout();
    ASSERT_EQ(generator.generateSupport({rod}, &param, &roots, nullptr, nullptr), 0);
    testing::internal::GetCapturedStdout();
    float highest = -1.0f;
    for (const FlatColumn& column : flattenTrees(roots)) {
        if (column.node->isTopOnModel())
            highest = std::max(highest, column.node->getPoints().front().z);
    }
    // The first section a bead wide lies 0.35 mm over the lowest point, at Z 10.1.
    EXPECT_GE(highest, lowest + 0.2f);
    EXPECT_LE(highest, lowest + 0.5f);
}

} // namespace
