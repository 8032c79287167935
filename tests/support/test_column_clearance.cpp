// Planned columns stay out of the model where the planner moves them without routing them
// layer by layer: collision merges, tips that reach aside, trimmed root sections. Judged
// from the outside: samples along every column tested against the mesh.

#include "PlannerTestUtil.h"
#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"
#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace supporttest;

namespace {

struct Planned {
    std::vector<PathPoint> points;
    bool topOnModel;
    // A root whose bottom stands on the model rather than on the platform.
    bool standsOnModel;
};

// Plans the contacts on the model's slices; every column of the trees.
std::vector<Planned> plan(const QSharedPointer<FaceModel>& model,
                          const std::vector<SupportPath>& contacts) {
    sliceScene({model});
    PathPlanner planner;
    planner.setParam(SupportParam());
    std::vector<PathNodePtr> roots;
    planner.run(contacts, roots, nullptr, nullptr, 20, 95);
    std::vector<Planned> columns;
    std::vector<std::pair<PathNodePtr, bool>> pending;
    for (const PathNodePtr& root : roots)
        pending.push_back({root, true});
    while (!pending.empty()) {
        const auto [node, isRoot] = pending.back();
        pending.pop_back();
        columns.push_back({node->points, node->topOnModel, isRoot && node->lastPoint().layer > 0});
        for (const PathNodePtr& child : {node->firstChild(), node->secondChild()}) {
            if (child)
                pending.push_back({child, false});
        }
    }
    SupportSliceData::instance().clear();
    return columns;
}

// The samples, 50 microns apart, of the columns that lie inside the model, and the first of
// them. The layer at a column's top on the model and at its bottom on the model touches it.
struct Inside {
    int samples = 0;
    std::string first;
};

Inside samplesInside(const FaceModel& model, const std::vector<Planned>& columns) {
    const float layer = SupportParam().layerHeight;
    const SolidProbe solid(model);
    Inside inside;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Planned& c = columns[i];
        std::vector<Vec3> points;
        for (const PathPoint& p : c.points)
            points.emplace_back(p.x / 1000.0f, p.y / 1000.0f, p.layer * layer);
        const float top = points.front().z;
        const float bottom = points.back().z;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const Vec3& a = points[k];
            const Vec3& b = points[k + 1];
            const int n = std::max(1, static_cast<int>(Vec3::distance(a, b) / 0.05f));
            for (int s = 0; s <= n; ++s) {
                const Vec3 p = a + (b - a) * (float(s) / n);
                if ((c.topOnModel && top - p.z < layer) ||
                    (c.standsOnModel && p.z - bottom < layer) || !solid.containsByParity(p))
                    continue;
                if (inside.samples++ == 0) {
                    char text[120];
                    std::snprintf(text, sizeof text, "column %zu at (%.3f, %.3f, %.3f)", i, p.x,
                                  p.y, p.z);
                    inside.first = text;
                }
            }
        }
    }
    return inside;
}

QSharedPointer<FaceModel> boxesModel(const std::vector<std::pair<Vec3, Vec3>>& boxes) {
    auto mesh = QSharedPointer<Mesh>::create("boxes");
    for (const auto& [lo, hi] : boxes)
        addBox(*mesh, lo, hi);
    return makeModel(mesh);
}

class ColumnClearance : public ::testing::Test {
protected:
    void TearDown() override { SupportSliceData::instance().clear(); }
};

TEST_F(ColumnClearance, CollisionMergesDoNotSinkIntoAThinPlateBelow) {
    // Two tips 800 microns apart end on layer 27, just above a plate 0.5 mm thick (layers 25
    // and 26). They collide at once, and their merge point two layers down lies in the plate.
    const QSharedPointer<FaceModel> model =
        boxesModel({{Vec3(-10.0f, -10.0f, 4.95f), Vec3(10.0f, 10.0f, 5.45f)}});
    const std::vector<Planned> columns = plan(model, {contact(0, 0, 30), contact(800, 0, 30)});
    ASSERT_FALSE(columns.empty());
    const Inside inside = samplesInside(*model, columns);
    EXPECT_EQ(inside.samples, 0) << "first " << inside.first;
    // They stand on the plate instead.
    for (const Planned& c : columns)
        EXPECT_EQ(c.points.back().layer, 27);
}

TEST_F(ColumnClearance, TipsDoNotCrossTheModelBetweenContactAndEnd) {
    const struct {
        const char* what;
        std::vector<std::pair<Vec3, Vec3>> boxes;
        PathPoint tip;
    } cases[] = {
        // A contact on a ceiling (layer 40) with a lip hanging from it just aside (layers 38
        // and 39, x from 200 to 600 microns) and a block whose top (layer 37) lies 800
        // microns to the other side: the straight tip is too close to the block, and the
        // first clear end aside, 600 microns in +x, is reached only through the lip. A tip
        // one layer longer, on the diagonal, passes beside the lip.
        {"lip beside a longer tip",
         {{Vec3(-6.0f, -6.0f, 8.0f), Vec3(6.0f, 6.0f, 9.0f)},
          {Vec3(0.2f, -0.2f, 7.6f), Vec3(0.6f, 0.2f, 8.05f)},
          {Vec3(-6.0f, -6.0f, 0.0f), Vec3(-0.8f, 6.0f, 7.6f)}},
         PathPoint(565, 565, 36)},
        // A strip of sheet 0.4 mm wide, sliced on layer 38 only, right under the contact:
        // the straight tip's end below it is clear, but the tip would pierce it. Two posts
        // in opposite corners give the layers below a bounding box to search in.
        {"sheet under a straight tip",
         {{Vec3(-6.0f, -6.0f, 8.0f), Vec3(6.0f, 6.0f, 9.0f)},
          {Vec3(-0.2f, -6.0f, 7.62f), Vec3(0.2f, 6.0f, 7.78f)},
          {Vec3(-6.0f, -6.0f, 0.0f), Vec3(-5.0f, -5.0f, 8.0f)},
          {Vec3(5.0f, 5.0f, 0.0f), Vec3(6.0f, 6.0f, 8.0f)}},
         PathPoint(600, 0, 37)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QSharedPointer<FaceModel> model = boxesModel(c.boxes);
        const std::vector<Planned> columns = plan(model, {contact(0, 0, 40)});
        ASSERT_FALSE(columns.empty());
        const Inside inside = samplesInside(*model, columns);
        EXPECT_EQ(inside.samples, 0) << "first " << inside.first;
        int tips = 0;
        for (const Planned& column : columns) {
            if (column.topOnModel && column.points.size() >= 2) {
                EXPECT_EQ(column.points[1], c.tip);
                ++tips;
            }
        }
        EXPECT_EQ(tips, 1);
    }
}

} // namespace
