// Where columns end: a target merged below the layer its columns stand on ends them on the
// surface, not beside it; a foot over a part of a model too thin to route columns by stands
// on its top.

#include "PlannerTestUtil.h"
#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"
#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

using namespace supporttest;

namespace {

PathNodePtr node(std::vector<PathPoint> points) {
    PathNodePtr n(new PathNode);
    n->points = std::move(points);
    n->topOnModel = false;
    return n;
}

Vec3 toMm(const PathPoint& p) {
    return Vec3(p.x / 1000.0f, p.y / 1000.0f, p.layer * SupportParam().layerHeight);
}

// A 10 x 10 mm box 6.2 mm tall: its top slice is layer 30, its surface layer 31.
QSharedPointer<FaceModel> blockModel() {
    return boxModel(Vec3(0, 0, 0), Vec3(10, 10, 6.2f));
}

TEST(ColumnEnds, ATargetMergedBelowTheLayerEndsItsColumnsOnTheSurface) {
    // Two columns met on layer 30 beside the block's wall, within its clearance: on layer 31
    // the target stands lower than the foot the surface offers there, and only on its own
    // layer may its columns end.
    const struct {
        const char* name;
        int64_t besideWall;
    } cases[] = {
        {"half a millimetre off the wall", 500},
        {"a millimetre off the wall", 1000},
    };
    const QSharedPointer<FaceModel> model = blockModel();
    const SolidProbe solid(*model);
    for (const auto& c : cases) {
        sliceScene({model});
        PathPlanner planner;
        planner.setParam(SupportParam());
        const PathPoint at(-c.besideWall, 5000, 30);
        const PathNodePtr target = node({at});
        const PathNodePtr a = node({PathPoint(at.x - 1500, 5000, 40), at});
        const PathNodePtr b = node({PathPoint(at.x + 1500, 5000, 40), at});
        const PathNodePtr below = node({PathPoint(-4000, 5000, 20)});
        target->setFirstChild(a);
        target->setSecondChild(b);
        a->setParent(target);
        b->setParent(target);
        below->setFirstChild(target);
        target->setParent(below);
        std::vector<PathNodePtr> active{target};
        for (int layer = 31; layer >= 1 && !active.empty(); --layer)
            planner.planLayer(active, layer);
        for (const PathNodePtr& root : planner.roots()) {
            const Vec3 foot = toMm(root->lastPoint());
            if (root->lastPoint().layer == 0)
                continue;
            EXPECT_LE(solid.depthBelow(foot + Vec3(0, 0, 0.3f)), 0.6f)
                << c.name << ": a foot in the air at (" << foot.x << ", " << foot.y << ", "
                << foot.z << ")";
        }
        SupportSliceData::instance().clear();
    }
}

TEST(ColumnEnds, AFootOverAThinPartStandsOnItsTop) {
    // A box, a fin 0.25 mm thin, and a wedge whose vertical wall rises to a knife edge at 8 mm
    // over a slope that falls to the platform 3 mm away: parts too thin for the outlines that
    // columns are routed by, whose tops a foot must still stand on rather than sink into.
    auto mesh = QSharedPointer<Mesh>::create("thin parts");
    addBox(*mesh, Vec3(0, 0, 0), Vec3(10, 10, 6.2f));
    addBox(*mesh, Vec3(19.875f, 0, 0), Vec3(20.125f, 10, 9.45f));
    addPrism(*mesh, {{30, 0, 0}, {33, 0, 0}, {30, 0, 8}}, {{30, 10, 0}, {33, 10, 0}, {30, 10, 8}});
    sliceScene({makeModel(mesh)});
    const SupportSliceData& slices = SupportSliceData::instance();
    const struct {
        const char* name;
        ClipperLib::IntPoint at;
        int near;
        int surface;
    } cases[] = {
        {"the box's top", {5000, 5000}, 31, 31},
        {"the fin's top", {20000, 5000}, 45, 47},
        // The surface lies at 7.87 mm there; the wedge is 0.32 mm wide from 7.15 mm up.
        {"the wedge's edge", {30050, 5000}, 36, 39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slices.surfaceLayer(c.at, c.near, 3), c.surface) << c.name;
    SupportSliceData::instance().clear();
}

} // namespace
