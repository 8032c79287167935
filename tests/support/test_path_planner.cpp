// The path planner: its measures and path test, the routing of columns layer by layer, the
// nearest-first pairing and the finishing of the trees.

#include "PlannerTestUtil.h"
#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"
#include "support/ClosestPairQueue.h"
#include "support/NeighbourGrid.h"
#include "support/PathPlanner.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <QWeakPointer>
#include <atomic>
#include <cmath>
#include <list>
#include <random>

using namespace supporttest;

namespace {

PathNodePtr node(std::vector<PathPoint> points) {
    PathNodePtr n(new PathNode);
    n->points = std::move(points);
    return n;
}

void link(const PathNodePtr& parent, const PathNodePtr& first, const PathNodePtr& second) {
    parent->setFirstChild(first);
    parent->setSecondChild(second);
    for (const PathNodePtr& child : {first, second}) {
        if (child)
            child->setParent(parent);
    }
}

class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sliceScene({});
        planner.setParam(SupportParam());
    }
    void TearDown() override { SupportSliceData::instance().clear(); }

    PathPlanner planner;
};

TEST(PlannerMeasures, PointAtLayerSlopeDistanceAndTangent) {
    const PathPoint a(1000, -2000, 10);
    EXPECT_EQ(PathPlanner::pointAtLayer(a, PathPoint(99, 99, 0), 10),
              ClipperLib::IntPoint(1000, -2000));
    EXPECT_EQ(PathPlanner::pointAtLayer(a, PathPoint(3000, 0, 0), 5),
              ClipperLib::IntPoint(2000, -1000));
    // The line goes on beyond b.
    EXPECT_EQ(PathPlanner::pointAtLayer(a, PathPoint(3000, 0, 5), 0),
              ClipperLib::IntPoint(5000, 2000));
    // Both ends on one layer: no height to interpolate over, the first end stands.
    EXPECT_EQ(PathPlanner::pointAtLayer(a, PathPoint(5000, 0, 10), 3),
              ClipperLib::IntPoint(1000, -2000));

    PathPlanner planner;
    EXPECT_FLOAT_EQ(planner.tanAngle(), 1.0f);
    EXPECT_EQ(planner.slopeDistance(PathPoint(0, 0, 10), PathPoint(5000, 0, 0), true), 7000);
    EXPECT_EQ(planner.slopeDistance(PathPoint(0, 0, 10), PathPoint(5000, 0, 0), false), 3000);
    EXPECT_EQ(planner.slopeDistance(PathPoint(0, 0, 4), PathPoint(3000, 4000, 4), false), 5000);
    SupportParam steep;
    steep.overhangAngle = 30.0f;
    planner.setParam(steep);
    EXPECT_NEAR(planner.tanAngle(), 0.57735f, 1e-5f);
    planner.setParam(SupportParam());
    EXPECT_EQ(planner.tanAngle(), 1.0f);
}

TEST(PlannerMeasures, PointAtLayerRoundsTowardZeroExactly) {
    // A third of the way down, the float third (11184811 / 2^25) times this distance lies
    // 2^-25 below a whole number: rounded to a double first, it would be that number.
    const int64_t far = int64_t(1) << 30;
    const int64_t dx = 33554429;
    EXPECT_EQ(PathPlanner::pointAtLayer(PathPoint(far, 0, 0), PathPoint(far + dx, 0, 3), 1).X,
              1084926633);
    EXPECT_EQ(PathPlanner::pointAtLayer(PathPoint(-far, 0, 0), PathPoint(-far - dx, 0, 3), 1).X,
              -1084926633);
    EXPECT_EQ(PathPlanner::pointAtLayer(PathPoint(0, far, 0), PathPoint(0, far + dx, 3), 1).Y,
              1084926633);
}

TEST_F(PlannerTest, PathTestLooksAtTheLayersBetweenTheEnds) {
    // A 10 mm cube: its grown region reaches 1.3 mm (1.8 on the two base layers) around it.
    sliceScene({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10))});
    EXPECT_TRUE(planner.isPathClear({}));
    // Ends inside the model, but only one layer apart: nothing between them to test.
    EXPECT_TRUE(planner.isPathClear({PathPoint(5000, 5000, 20), PathPoint(5000, 5000, 19)}));
    // Straight down beside the cube, just outside its clearance.
    EXPECT_TRUE(planner.isPathClear(
        {PathPoint(12000, 5000, 40), PathPoint(12000, 5000, 2), PathPoint(12000, 5000, 0)}));
    EXPECT_FALSE(planner.isPathClear({PathPoint(11000, 5000, 40), PathPoint(11000, 5000, 0)}));
    // The base layers keep the wider clearance; a path ending above them does not see it.
    EXPECT_FALSE(planner.isPathClear({PathPoint(11500, 5000, 40), PathPoint(11500, 5000, 0)}));
    EXPECT_TRUE(planner.isPathClear({PathPoint(11500, 5000, 40), PathPoint(11500, 5000, 2)}));
    // Leaning through the cube from one side to the other.
    EXPECT_FALSE(planner.isPathClear({PathPoint(-5000, 5000, 40), PathPoint(15000, 5000, 0)}));
    // Layers past the slice data hold nothing.
    EXPECT_TRUE(planner.isPathClear({PathPoint(5000, 5000, 400), PathPoint(5000, 5000, 60)}));
}

TEST_F(PlannerTest, RunWithoutContactsLeavesEverythingAlone) {
    std::vector<PathNodePtr> out{node({PathPoint(1, 2, 3)})};
    int calls = 0;
    auto count = [](int, void* user) { ++*static_cast<int*>(user); };
    EXPECT_EQ(planner.run({}, out, count, &calls, 20, 95), 0);
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(calls, 0);
}

TEST_F(PlannerTest, ProgressRisesFromATenthOfTheRangeInSmallSteps) {
    std::vector<int> seen;
    auto record = [](int percent, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(percent);
    };
    std::vector<PathNodePtr> out;
    // Tips three layers down: 50 layers to route.
    planner.run({contact(0, 0, 53), contact(40000, 0, 40)}, out, record, &seen, 20, 95);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 27);
    EXPECT_LE(seen.back(), 95);
    EXPECT_GE(seen.back(), 94);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], seen[i - 1]);
        EXPECT_LE(seen[i] - seen[i - 1], 2);
    }
}

TEST_F(PlannerTest, AbortStopsTheRunAndLeavesOutAlone) {
    struct Watch {
        std::atomic<bool> flag{false};
        std::vector<int> seen;
    };
    auto abortAtFirstReport = [](int percent, void* user) {
        Watch* watch = static_cast<Watch*>(user);
        watch->seen.push_back(percent);
        watch->flag = true;
    };
    std::vector<SupportPath> contacts;
    for (int i = 0; i < 40; ++i)
        contacts.push_back(contact(3000 * (i % 8), 3000 * (i / 8), 60));
    // Set at the first report (27), or before the run.
    for (const bool setBefore : {false, true}) {
        SCOPED_TRACE(setBefore);
        Watch watch;
        watch.flag = setBefore;
        planner.setAbortFlag(&watch.flag);
        const PathNodePtr earlier = node({PathPoint(1, 2, 3)});
        std::vector<PathNodePtr> out{earlier};
        EXPECT_EQ(planner.run(contacts, out, abortAtFirstReport, &watch, 20, 95),
                  PathPlanner::kAborted);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], earlier);
        EXPECT_TRUE(planner.roots().empty());
        EXPECT_EQ(watch.seen, setBefore ? std::vector<int>{} : std::vector<int>{27});
    }
    // Cleared, the same planner plans.
    std::atomic<bool> clear{false};
    planner.setAbortFlag(&clear);
    std::vector<PathNodePtr> out;
    EXPECT_EQ(planner.run(contacts, out, nullptr, nullptr, 20, 95), 0);
    EXPECT_FALSE(out.empty());
}

TEST_F(PlannerTest, TheFirstPairingReportsProgressWhileItRuns) {
    // 1,600 contacts on one layer, only 17 layers up: each layer takes 4 percent of the range,
    // the pairing of all contacts on the first layer reports its own share percent by percent.
    std::vector<SupportPath> contacts;
    for (int i = 0; i < 1600; ++i)
        contacts.push_back(contact(2500 * (i % 40), 2500 * (i / 40), 20));
    struct Watch {
        std::atomic<bool> flag{false};
        int abortAt = 0; // the report that sets the flag; 0 for none
        std::vector<int> seen;
    };
    auto record = [](int percent, void* user) {
        Watch* watch = static_cast<Watch*>(user);
        watch->seen.push_back(percent);
        if (percent == watch->abortAt)
            watch->flag = true;
    };

    Watch all;
    planner.setAbortFlag(&all.flag);
    std::vector<PathNodePtr> out;
    ASSERT_EQ(planner.run(contacts, out, record, &all, 20, 95), 0);
    ASSERT_GE(all.seen.size(), 20u);
    EXPECT_EQ(all.seen.back(), 95);
    // Each percent once and never back; from the start of the planning every percent of the
    // pairing's share.
    for (size_t i = 1; i < all.seen.size(); ++i)
        EXPECT_GT(all.seen[i], all.seen[i - 1]);
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(all.seen[i], 27 + i);
    // Where the run of single percents, the pairing's share, ends.
    size_t pairingEnd = 0;
    while (pairingEnd + 1 < all.seen.size() && all.seen[pairingEnd + 1] == all.seen[pairingEnd] + 1)
        ++pairingEnd;

    // The reports come while the pairing runs: an abort set at one of them stops the pairing
    // before it has reported all of its share.
    Watch stop;
    stop.abortAt = 30;
    planner.setAbortFlag(&stop.flag);
    out.clear();
    EXPECT_EQ(planner.run(contacts, out, record, &stop, 20, 95), PathPlanner::kAborted);
    ASSERT_FALSE(stop.seen.empty());
    EXPECT_LT(stop.seen.back(), all.seen[pairingEnd]);
}

TEST_F(PlannerTest, TipsGoStraightDownOrAsideOrNowhere) {
    sliceScene({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10))});
    std::vector<SupportPath> records{
        contact(30000, 0, 40),    // far from the cube: straight below
        contact(11000, 5000, 30), // the straight tip is too close: aside
        contact(30000, 0, 2),     // below tipLayers: no column
        contact(5000, 5000, 20),  // inside the cube: every way is blocked
    };
    records.push_back(contact(40000, 0, 40));
    records.back().direction = Vec3(0, 0, -0.0009f);
    planner.initNodes(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].points.back(), PathPoint(30000, 0, 37));
    // The first candidate of the search that is clear: the full reach of 600 microns in +x.
    EXPECT_EQ(records[1].points.back(), PathPoint(11600, 5000, 27));
}

TEST_F(PlannerTest, TipsUnderAWallAtTheOverhangAngleGrowLonger) {
    // Walls that lean out by 45 degrees: at 10 mm the top reaches 10 mm past the foot.
    auto mesh = QSharedPointer<Mesh>::create("flared");
    addPrism(*mesh, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
             {{-10, -10, 10}, {20, -10, 10}, {20, 20, 10}, {-10, 20, 10}});
    sliceScene({makeModel(mesh)});
    // On the outline of layer 40 (z = 8.1): three layers down the wall has receded only as
    // far as a tip may lean, so no tip of three layers keeps the clearance; one of four does.
    std::vector<SupportPath> records{contact(-8100, 5000, 40)};
    planner.initNodes(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].points.back(), PathPoint(-8900, 5000, 36));
}

TEST_F(PlannerTest, TargetsAreDrawnTowardsTheModelByTheReach) {
    sliceScene({boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10))});
    PathPoint out;
    // Off the cube's box (widened by 2 mm) in x only: the full reach of 10 layers.
    ASSERT_TRUE(planner.findTargetBelow(PathPoint(30000, 5000, 40), 10, &out));
    EXPECT_EQ(out, PathPoint(28000, 5000, 30));
    // Off it on both axes: the reach is shared, so the column leans no more than allowed.
    ASSERT_TRUE(planner.findTargetBelow(PathPoint(-20000, 30000, 40), 10, &out));
    EXPECT_EQ(out, PathPoint(-18586, 28586, 30));
    // Near the cube: the first clear candidate within the lower layer's box, or none.
    ASSERT_TRUE(planner.findTargetBelow(PathPoint(11500, 5000, 45), 10, &out));
    EXPECT_EQ(out, PathPoint(11500, 5000, 35));
    ASSERT_TRUE(planner.findTargetBelow(PathPoint(9500, 5000, 30), 10, &out));
    EXPECT_EQ(out, PathPoint(11500, 5000, 20));
    EXPECT_FALSE(planner.findTargetBelow(PathPoint(11000, 5000, 30), 10, &out));
    // The target layer is raised to the platform.
    ASSERT_TRUE(planner.findTargetBelow(PathPoint(30000, 5000, 4), 10, &out));
    EXPECT_EQ(out, PathPoint(29200, 5000, 0));

    // Above the models, where no layer has any region, nothing draws a column aside: the
    // search fails and the target goes straight down.
    EXPECT_FALSE(planner.findTargetBelow(PathPoint(30000, 30000, 80), 10, &out));
    const PathNodePtr column = node({PathPoint(30000, 30000, 80)});
    planner.placeTarget(column);
    ASSERT_TRUE(column->parent());
    EXPECT_EQ(column->parent()->firstPoint(), PathPoint(30000, 30000, 70));
    EXPECT_EQ(column->parent()->firstChild(), column);
    EXPECT_FALSE(column->parent()->topOnModel);
}

TEST_F(PlannerTest, ColumnsWithinThePillarRadiusMergeAtOnce) {
    const struct {
        int64_t apart;
        bool merged;
    } cases[] = {{800, true}, {1000, true}, {1001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart);
        const PathNodePtr a = node({PathPoint(0, 0, 33), PathPoint(0, 0, 30)});
        const PathNodePtr b = node({PathPoint(c.apart, 0, 33), PathPoint(c.apart, 0, 30)});
        std::vector<PathNodePtr> active{a, b};
        planner.avoidCollisions(active, 30, 1000);
        if (!c.merged) {
            EXPECT_EQ(active.size(), 2u);
            continue;
        }
        ASSERT_EQ(active.size(), 1u);
        const PathNodePtr m = active[0];
        EXPECT_EQ(m->firstChild(), a);
        EXPECT_EQ(m->secondChild(), b);
        EXPECT_EQ(a->parent(), m);
        EXPECT_EQ(a->lastPoint(), m->firstPoint());
        EXPECT_EQ(b->lastPoint(), m->firstPoint());
        if (c.apart == 800) {
            EXPECT_EQ(m->firstPoint(), PathPoint(400, 0, 28));
        }
    }

    // Two columns heading for one target are left to meet there.
    const PathNodePtr target = node({PathPoint(0, 0, 20)});
    const PathNodePtr a = node({PathPoint(-300, 0, 33), PathPoint(-300, 0, 30)});
    const PathNodePtr b = node({PathPoint(300, 0, 33), PathPoint(300, 0, 30)});
    link(target, a, b);
    std::vector<PathNodePtr> active{a, b};
    planner.avoidCollisions(active, 30, 1000);
    EXPECT_EQ(active.size(), 2u);
    EXPECT_EQ(a->parent(), target);
}

TEST_F(PlannerTest, FreeColumnsArePairedNearestFirst) {
    const struct {
        PathPoint a;
        PathPoint b;
        PathPoint target;
    } cases[] = {
        // Half the distance each way, ten layers down at the slope.
        {PathPoint(0, 0, 30), PathPoint(4000, 0, 30), PathPoint(2000, 0, 20)},
        // The lower one within the upper's reach: halfway, low enough for 500 microns at 45
        // degrees (three layers).
        {PathPoint(0, 0, 30), PathPoint(1000, 0, 20), PathPoint(500, 0, 17)},
    };
    for (const auto& c : cases) {
        const PathNodePtr a = node({PathPoint(c.a.x, c.a.y, c.a.layer + 3), c.a});
        const PathNodePtr b = node({PathPoint(c.b.x, c.b.y, c.b.layer + 3), c.b});
        std::vector<PathNodePtr> active{a, b};
        planner.mergeNodes(active);
        ASSERT_TRUE(a->parent());
        EXPECT_EQ(a->parent(), b->parent());
        EXPECT_EQ(a->parent()->firstPoint(), c.target);
        EXPECT_EQ(a->parent()->firstChild(), a);
        EXPECT_EQ(active.size(), 2u) << "the target is not active yet";
    }

    // Three columns: the nearest two pair first, then their target pairs with the third.
    const PathNodePtr a = node({PathPoint(0, 0, 60)});
    const PathNodePtr b = node({PathPoint(3000, 0, 60)});
    const PathNodePtr c = node({PathPoint(1000, 0, 60)});
    std::vector<PathNodePtr> active{a, b, c};
    planner.mergeNodes(active);
    ASSERT_TRUE(a->parent() && b->parent());
    EXPECT_EQ(a->parent(), c->parent());
    EXPECT_EQ(b->parent(), a->parent()->parent());

    // A pair whose target would lie in the base layers is not merged, and neither of the two
    // pairs with anyone else on this layer.
    const PathNodePtr low1 = node({PathPoint(0, 0, 5)});
    const PathNodePtr low2 = node({PathPoint(3000, 0, 5)});
    const PathNodePtr far = node({PathPoint(9000, 0, 50)});
    active = {low1, low2, far};
    planner.mergeNodes(active);
    EXPECT_FALSE(low1->hasParent());
    EXPECT_FALSE(low2->hasParent());
    EXPECT_FALSE(far->hasParent());
}

TEST_F(PlannerTest, DetachingHandsTheOtherColumnItsPositionAndClimbsDown) {
    const PathNodePtr lower = node({PathPoint(0, 0, 10)});
    const PathNodePtr target = node({PathPoint(0, 0, 20)});
    // Waiting: its tip lies below the layer being routed.
    const PathNodePtr sibling = node({PathPoint(-3000, 0, 28), PathPoint(-3000, 0, 25)});
    const PathNodePtr a = node({PathPoint(2000, 0, 40), PathPoint(2000, 0, 32)});
    const PathNodePtr b = node({PathPoint(-2000, 0, 34), PathPoint(-2000, 0, 32)});
    link(target, a, b);
    link(lower, target, sibling);
    planner.detach(a, 30);
    EXPECT_FALSE(a->hasParent());
    EXPECT_FALSE(target->firstChild());
    // b keeps heading for the target from its place on this layer.
    EXPECT_EQ(b->parent(), target);
    EXPECT_EQ(b->lastPoint(), PathPoint(-1666, 0, 30));
    // Its place is not stored twice.
    planner.detach(PathNodePtr(), 30);
    const PathNodePtr c = node({PathPoint(500, 0, 31), PathPoint(500, 0, 30)});
    target->setFirstChild(c);
    c->setParent(target);
    planner.detach(c, 30);
    EXPECT_EQ(b->points.size(), 3u);
    // The target left its own target, whose other column had not come down yet.
    EXPECT_FALSE(target->hasParent());
    EXPECT_FALSE(sibling->hasParent());
    EXPECT_FALSE(lower->firstChild() || lower->secondChild());
}

TEST_F(PlannerTest, JoiningSingleChildrenDropsCornersOnStraightRuns) {
    const PathNodePtr child = node({PathPoint(0, 0, 20), PathPoint(0, 0, 10)});
    const PathNodePtr root = node({PathPoint(0, 0, 10), PathPoint(0, 0, 5), PathPoint(0, 0, 0)});
    child->topOnModel = true;
    root->topOnModel = false;
    root->bottomFlag = true;
    link(root, child, PathNodePtr());
    planner.simplifyTree(root);
    EXPECT_EQ(root->points, (std::vector<PathPoint>{PathPoint(0, 0, 20), PathPoint(0, 0, 0)}));
    EXPECT_TRUE(root->topOnModel);
    EXPECT_TRUE(root->bottomFlag);
    EXPECT_FALSE(root->firstChild());

    // A chain of single children collapses; a junction of two stays.
    const PathNodePtr top1 = node({PathPoint(0, 0, 50), PathPoint(1000, 0, 40)});
    const PathNodePtr top2 = node({PathPoint(2000, 0, 50), PathPoint(1000, 0, 40)});
    const PathNodePtr fork = node({PathPoint(1000, 0, 40), PathPoint(1000, 0, 30)});
    const PathNodePtr bottom =
        node({PathPoint(1000, 0, 30), PathPoint(500, 0, 20), PathPoint(0, 0, 10)});
    link(fork, top1, top2);
    link(bottom, fork, PathNodePtr());
    planner.simplifyTree(bottom);
    EXPECT_EQ(bottom->points,
              (std::vector<PathPoint>{PathPoint(1000, 0, 40), PathPoint(1000, 0, 30),
                                      PathPoint(0, 0, 10)}));
    EXPECT_EQ(bottom->firstChild(), top1);
    EXPECT_EQ(bottom->secondChild(), top2);
    EXPECT_EQ(top1->parent(), bottom);
}

TEST_F(PlannerTest, AFootOnAModelMovesInUntilItsPillarWidthStandsOnTheSurface) {
    // The box's top is layer 30; the ramp falls from 3.6 mm at x = 30 mm to 2 mm at x = 20 mm. A
    // pillar is 1 mm in radius and leans at most 45 degrees.
    auto mesh = QSharedPointer<Mesh>::create("box and ramp");
    addBox(*mesh, Vec3(0, 0, 0), Vec3(10, 10, 6));
    addPrism(*mesh, {{20, 0, 0}, {30, 0, 0}, {30, 0, 3.6f}, {20, 0, 2}},
             {{20, 10, 0}, {30, 10, 0}, {30, 10, 3.6f}, {20, 10, 2}});
    sliceScene({makeModel(mesh)});
    const SupportSliceData& slices = SupportSliceData::instance();
    const auto wholeOnSurface = [&](const PathPoint& p) {
        for (int k = 0; k < 16; ++k) {
            const double angle = k * math::kTwoPi / 16;
            const ClipperLib::IntPoint corner(p.x + std::llround(990 * std::cos(angle)),
                                              p.y + std::llround(990 * std::sin(angle)));
            if (!slices.isInside(corner, p.layer - 1, false) &&
                !slices.isInside(corner, p.layer - 2, false))
                return false;
        }
        return true;
    };
    const auto onSurface = [&](const PathPoint& p) {
        const ClipperLib::IntPoint at(p.x, p.y);
        return slices.isInside(at, p.layer - 1, false) && !slices.isInside(at, p.layer, false);
    };
    const struct {
        const char* name;
        PathPoint above;
        PathPoint foot;
        bool settles;
        bool moves;
        // How many layers the foot goes down (up where negative).
        int drop;
    } cases[] = {
        {"in the middle", PathPoint(5000, 5000, 60), PathPoint(5000, 5000, 30), true, false, 0},
        {"on the edge", PathPoint(5000, 0, 60), PathPoint(5000, 0, 30), true, true, 0},
        {"half a pillar in", PathPoint(500, 5000, 60), PathPoint(500, 5000, 30), true, true, 0},
        {"on the corner", PathPoint(0, 0, 60), PathPoint(0, 0, 30), false, true, 0},
        // Three layers over the foot, its last corner lets it lean 0.6 mm only.
        {"a fifth in, under its last corner", PathPoint(200, 5000, 33), PathPoint(200, 5000, 30),
         false, true, 0},
        // Moved in from the ramp's top edge, the foot goes down the slope with the surface; on
        // a slope this gentle it stands whole.
        {"on the ramp's top edge", PathPoint(29900, 5000, 48), PathPoint(29900, 5000, 18), true,
         true, 1},
        {"on the ramp", PathPoint(25000, 5000, 44), PathPoint(25000, 5000, 14), true, false, 0},
    };
    for (const auto& c : cases) {
        const PathNodePtr root = node({c.above, c.foot});
        root->topOnModel = false;
        ASSERT_TRUE(onSurface(c.foot)) << c.name;
        const PathPoint foot = planner.settledFoot(*root, 3);
        EXPECT_TRUE(onSurface(foot)) << c.name;
        // By at most a pillar's radius, in steps of a tenth that turn as the foot moves.
        const double moved = std::hypot(double(foot.x - c.foot.x), double(foot.y - c.foot.y));
        EXPECT_LE(moved, 1010.0) << c.name;
        EXPECT_LE(std::hypot(double(foot.x - c.above.x), double(foot.y - c.above.y)),
                  200.0 * (c.above.layer - foot.layer))
            << c.name << " leans past the slope";
        EXPECT_EQ(wholeOnSurface(foot), c.settles) << c.name;
        EXPECT_EQ(foot != c.foot, c.moves) << c.name;
        EXPECT_EQ(c.foot.layer - foot.layer, c.drop) << c.name;
    }
}

TEST_F(PlannerTest, AColumnThatWouldLeanOntoItsFootGoesOnDownFromHigherUp) {
    // Two 10 mm boxes with a 2 mm slot between them (x from -2 to 0 mm), which the grown
    // regions (1.3 mm) close: layer 50 lies just over their tops, layer 49 in them.
    sliceScene(
        {boxModel(Vec3(0, 0, 0), Vec3(10, 10, 10)), boxModel(Vec3(-12, 0, 0), Vec3(-2, 10, 10))});
    const SupportSliceData& slices = SupportSliceData::instance();
    const struct {
        const char* name;
        std::vector<PathPoint> points;
        bool relays;
        size_t from;
    } cases[] = {
        // Two layers up it reaches 0.4 mm, past the box's grown edge at -13.3 mm.
        {"its lowest point reaches clear ground",
         {PathPoint(-16000, 5000, 70), PathPoint(-13200, 5000, 52)},
         true,
         1},
        // One layer up its last point reaches 0.2 mm only; from its top, 10 layers up, the
        // place straight under it is clear.
        {"only its top reaches clear ground",
         {PathPoint(-15000, 5000, 60), PathPoint(-13000, 5000, 51)},
         true,
         0},
        {"over the slot, which no pillar passes",
         {PathPoint(-1000, 5000, 60), PathPoint(-1000, 5000, 51)},
         false,
         0},
        {"nothing above the layer", {PathPoint(-16000, 5000, 50)}, false, 0},
    };
    for (const auto& c : cases) {
        const PathNodePtr column = node(c.points);
        size_t from = 99;
        PathPoint at;
        ASSERT_EQ(planner.relaysClear(*column, 50, &from, &at), c.relays) << c.name;
        if (!c.relays)
            continue;
        EXPECT_EQ(from, c.from) << c.name;
        EXPECT_EQ(at.layer, 50) << c.name;
        const ClipperLib::IntPoint p(at.x, at.y);
        EXPECT_FALSE(slices.isInside(p, 50, true)) << c.name;
        EXPECT_FALSE(slices.isInside(p, 49, true)) << c.name;
        const PathPoint& upper = c.points[from];
        EXPECT_LE(std::hypot(double(at.x - upper.x), double(at.y - upper.y)),
                  200.0 * (upper.layer - at.layer))
            << c.name << " leans past the slope";
    }
}

TEST_F(PlannerTest, TrimmingGivesEveryRootItsTipOrFootSection) {
    // On the platform: a foot two layers tall.
    const PathNodePtr standing =
        node({PathPoint(0, 0, 30), PathPoint(3000, 0, 10), PathPoint(3000, 0, 0)});
    EXPECT_TRUE(planner.trimRoot(standing, standing->lastPoint(), 2));
    EXPECT_EQ(standing->points,
              (std::vector<PathPoint>{PathPoint(0, 0, 30), PathPoint(3000, 0, 10),
                                      PathPoint(3000, 0, 2), PathPoint(3000, 0, 0)}));
    // On the model: a tip three layers tall, straight from the last corner above it.
    const PathNodePtr onModel = node(
        {PathPoint(0, 0, 30), PathPoint(0, 0, 14), PathPoint(600, 0, 12), PathPoint(600, 0, 10)});
    EXPECT_TRUE(planner.trimRoot(onModel, onModel->lastPoint(), 3));
    EXPECT_EQ(onModel->points,
              (std::vector<PathPoint>{PathPoint(0, 0, 30), PathPoint(0, 0, 14),
                                      PathPoint(150, 0, 13), PathPoint(600, 0, 10)}));

    // From the model onto the model within a tip's height: both ends keep a tip, the upper one
    // the longer; a joint carries no tip and keeps the one segment of its foot. Less than two
    // layers leave no room for a column.
    const PathNodePtr gap = node({PathPoint(0, 0, 13), PathPoint(300, 0, 10)});
    EXPECT_TRUE(planner.trimRoot(gap, gap->lastPoint(), 3));
    EXPECT_EQ(gap->points, (std::vector<PathPoint>{PathPoint(0, 0, 13), PathPoint(200, 0, 11),
                                                   PathPoint(300, 0, 10)}));
    const PathNodePtr joint = node({PathPoint(0, 0, 13), PathPoint(300, 0, 10)});
    joint->topOnModel = false;
    EXPECT_TRUE(planner.trimRoot(joint, joint->lastPoint(), 3));
    EXPECT_EQ(joint->points.size(), 2u);
    const PathNodePtr sliver = node({PathPoint(0, 0, 11), PathPoint(0, 0, 10)});
    EXPECT_FALSE(planner.trimRoot(sliver, sliver->lastPoint(), 3));

    // Too short: its columns are led down to its bottom and become roots in its place.
    const PathNodePtr stub = node({PathPoint(0, 0, 1), PathPoint(0, 0, 0)});
    const PathNodePtr tall = node({PathPoint(1000, 0, 20), PathPoint(0, 0, 1)});
    const PathNodePtr low = node({PathPoint(-200, 0, 1), PathPoint(0, 0, 1)});
    stub->bottomFlag = true;
    link(stub, tall, low);
    EXPECT_TRUE(planner.trimRoot(stub, stub->lastPoint(), 2));
    EXPECT_EQ(tall->points, (std::vector<PathPoint>{PathPoint(1000, 0, 20), PathPoint(100, 0, 2),
                                                    PathPoint(0, 0, 0)}));
    EXPECT_TRUE(tall->bottomFlag);
    EXPECT_FALSE(stub->secondChild()) << "a child too short as well is dropped";
    EXPECT_FALSE(low->hasParent());
    ASSERT_EQ(planner.roots().size(), 5u);
    EXPECT_EQ(planner.roots()[4], tall);
}

// Plans the contacts and returns every column of the trees, depth first.
std::vector<std::vector<PathPoint>> plannedColumns(const std::vector<SupportPath>& contacts) {
    PathPlanner planner;
    planner.setParam(SupportParam());
    std::vector<PathNodePtr> roots;
    planner.run(contacts, roots, nullptr, nullptr, 20, 95);
    std::vector<std::vector<PathPoint>> columns;
    std::vector<PathNodePtr> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        const PathNodePtr n = pending.back();
        pending.pop_back();
        columns.push_back(n->points);
        for (const PathNodePtr& child : {n->secondChild(), n->firstChild()}) {
            if (child)
                pending.push_back(child);
        }
    }
    return columns;
}

std::vector<SupportPath> randomContacts(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> xy(-30000, 30000);
    std::uniform_int_distribution<int> layer(20, 120);
    std::vector<SupportPath> contacts;
    for (int i = 0; i < count; ++i)
        contacts.push_back(contact(xy(random), xy(random), layer(random)));
    return contacts;
}

TEST_F(PlannerTest, PlansAreTheSameWhereverTheNodesLieInMemory) {
    sliceScene({boxModel(Vec3(-5, -5, 0), Vec3(5, 5, 8))});
    const std::vector<SupportPath> contacts = randomContacts(7, 300);
    const auto first = plannedColumns(contacts);
    // Memory handed out in between moves the next run's nodes elsewhere.
    std::vector<std::unique_ptr<char[]>> clutter;
    for (int i = 0; i < 500; ++i)
        clutter.emplace_back(new char[16 + (i * 37) % 300]);
    EXPECT_EQ(plannedColumns(contacts), first);
}

TEST_F(PlannerTest, TreesOutliveThePlannerAndFreeThemselves) {
    std::vector<PathNodePtr> roots;
    std::vector<QWeakPointer<PathNode>> watched;
    {
        PathPlanner planner;
        planner.run(randomContacts(3, 60), roots, nullptr, nullptr, 20, 95);
        ASSERT_FALSE(roots.empty());
        std::vector<PathNodePtr> pending = roots;
        while (!pending.empty()) {
            const PathNodePtr n = pending.back();
            pending.pop_back();
            watched.push_back(n);
            EXPECT_GE(n->points.size(), 2u);
            for (const PathNodePtr& child : {n->firstChild(), n->secondChild()}) {
                if (child) {
                    EXPECT_EQ(child->parent(), n);
                    EXPECT_EQ(child->lastPoint(), n->firstPoint());
                    pending.push_back(child);
                }
            }
        }
    }
    for (const auto& weak : watched)
        EXPECT_TRUE(weak.toStrongRef());
    roots.clear();
    for (const auto& weak : watched)
        EXPECT_FALSE(weak.toStrongRef());
}

// The search that the pairing queue replaces: every pair after every change, in list order.
class FullSearch {
public:
    explicit FullSearch(const SlopeMetric& metric) : metric_(metric) {}
    void insert(const PathNodePtr& n) { list_.push_back(n); }
    bool closest(PathNodePtr* first, PathNodePtr* second) const {
        int64_t best = INT64_MAX;
        for (const PathNodePtr& a : list_) {
            for (const PathNodePtr& b : list_) {
                if (a == b)
                    continue;
                const int64_t d = metric_.slopeDistance(a->lastPoint(), b->lastPoint(), true);
                if (d > 0 && d < best) {
                    best = d;
                    *first = a;
                    *second = b;
                }
            }
        }
        return best != INT64_MAX;
    }
    void removePair(const PathNodePtr& a, const PathNodePtr& b) {
        list_.remove(a);
        list_.remove(b);
    }

private:
    SlopeMetric metric_;
    std::list<PathNodePtr> list_;
};

// A node midway between a and b, drop layers below the lower of them, as a merge makes one;
// appended to nodes with its index.
PathNodePtr addMidpoint(std::vector<PathNodePtr>& nodes, const PathNodePtr& a, const PathNodePtr& b,
                        int drop) {
    const PathPoint& p = a->lastPoint();
    const PathPoint& q = b->lastPoint();
    PathNodePtr m =
        node({PathPoint((p.x + q.x) / 2, (p.y + q.y) / 2, std::min(p.layer, q.layer) - drop)});
    m->setIndex(static_cast<int>(nodes.size()));
    nodes.push_back(m);
    return m;
}

// Pairs the points greedily; every third pair gets a node between them that joins in.
template <class Search>
std::vector<std::pair<int, int>> pairUp(Search& search, std::vector<PathNodePtr> nodes) {
    for (const PathNodePtr& n : nodes)
        search.insert(n);
    std::vector<std::pair<int, int>> pairs;
    PathNodePtr a;
    PathNodePtr b;
    while (search.closest(&a, &b)) {
        pairs.emplace_back(a->index(), b->index());
        search.removePair(a, b);
        if (pairs.size() % 3 == 0)
            search.insert(addMidpoint(nodes, a, b, 1));
    }
    return pairs;
}

TEST(ClosestPairQueue, PairsLikeTheFullSearch) {
    const SlopeMetric metric(0.2f, 1.0f);
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Clustered, spread and coarse coordinates, so that ties and equal points occur.
        const int64_t spread = seed % 3 == 0 ? 200000 : 20000;
        const int64_t grain = seed % 2 == 0 ? 1000 : 1;
        std::uniform_int_distribution<int64_t> xy(-spread / grain, spread / grain);
        std::uniform_int_distribution<int> layer(seed % 4 == 0 ? 40 : 5, 60);
        std::vector<PathNodePtr> nodes;
        for (int i = 0; i < 150; ++i) {
            nodes.push_back(
                node({PathPoint(xy(random) * grain, xy(random) * grain, layer(random))}));
            nodes.back()->setIndex(i);
        }
        FullSearch full(metric);
        ClosestPairQueue queue(metric, 4000);
        const auto expected = pairUp(full, nodes);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(pairUp(queue, nodes), expected);
    }
}

// Pairs as pairUp does, but a pair farther apart than reach is only dropped, as the planner
// drops the pairs whose merge would lie too low.
template <class Search>
std::vector<std::pair<int, int>> pairUpWithin(Search& search, std::vector<PathNodePtr> nodes,
                                              const SlopeMetric& metric, int64_t reach) {
    for (const PathNodePtr& n : nodes)
        search.insert(n);
    std::vector<std::pair<int, int>> pairs;
    PathNodePtr a;
    PathNodePtr b;
    while (search.closest(&a, &b)) {
        search.removePair(a, b);
        if (metric.slopeDistance(a->lastPoint(), b->lastPoint(), true) > reach)
            continue;
        pairs.emplace_back(a->index(), b->index());
        search.insert(addMidpoint(nodes, a, b, 2));
    }
    return pairs;
}

TEST(ClosestPairQueue, RemovesWhicheverPairItIsGiven) {
    const SlopeMetric metric(0.2f, 1.0f);
    const PathNodePtr a = node({PathPoint(0, 0, 10)});
    const PathNodePtr b = node({PathPoint(1000, 0, 10)});
    const PathNodePtr c = node({PathPoint(5000, 0, 10)});
    const PathNodePtr d = node({PathPoint(9000, 0, 10)});
    PathNodePtr first;
    PathNodePtr second;
    // The pair reported, one never asked for, and one other than the pair reported.
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        ClosestPairQueue queue(metric, 4000);
        for (const PathNodePtr& n : {a, b, c, d})
            queue.insert(n);
        if (order != 1) {
            ASSERT_TRUE(queue.closest(&first, &second));
            EXPECT_EQ(first, a);
            EXPECT_EQ(second, b);
        }
        const bool takeClosest = order == 0;
        queue.removePair(takeClosest ? a : c, takeClosest ? b : d);
        ASSERT_TRUE(queue.closest(&first, &second));
        EXPECT_EQ(first, takeClosest ? c : a);
        EXPECT_EQ(second, takeClosest ? d : b);
        queue.removePair(first, second);
        EXPECT_FALSE(queue.closest(&first, &second));
    }
}

TEST(ClosestPairQueue, AReachLeavesTheUsefulPairsAsTheyWere) {
    // Sparse and dense groups, so that the grid is fitted anew as the nodes thin out.
    const SlopeMetric metric(0.2f, 1.0f);
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int64_t> near(-10000, 10000);
        std::uniform_int_distribution<int64_t> far(-400000, 400000);
        std::uniform_int_distribution<int> layer(20, 80);
        std::vector<PathNodePtr> nodes;
        for (int i = 0; i < 120; ++i) {
            const bool dense = i % 3 != 0;
            nodes.push_back(node({PathPoint(dense ? near(random) : far(random),
                                            dense ? near(random) : far(random), layer(random))}));
            nodes.back()->setIndex(i);
        }
        for (const int64_t reach : {int64_t(6000), int64_t(30000)}) {
            SCOPED_TRACE(reach);
            FullSearch full(metric);
            ClosestPairQueue queue(metric, 4000, reach);
            const auto expected = pairUpWithin(full, nodes, metric, reach);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(pairUpWithin(queue, nodes, metric, reach), expected);
        }
    }
}

TEST(NeighbourGrid, FindsTheFirstPointWithinTheRadius) {
    // Rows few enough for a table of rows, and (spread out along y, or beyond the cells that
    // the grid tells apart) too many.
    struct Spread {
        int64_t x;
        int64_t y;
    };
    for (const Spread spread : {Spread{20000, 20000}, Spread{3000, 2000000},
                                Spread{int64_t(1) << 45, int64_t(1) << 45}}) {
        SCOPED_TRACE(spread.y);
        std::mt19937 random(5);
        std::uniform_int_distribution<int64_t> xs(-spread.x, spread.x);
        std::uniform_int_distribution<int64_t> ys(-spread.y, spread.y);
        std::vector<ClipperLib::IntPoint> points;
        NeighbourGrid grid(1000);
        for (int i = 0; i < 400; ++i) {
            // Every eighth point close beside the one before.
            if (i % 8 == 7)
                points.emplace_back(points.back().X + 700, points.back().Y - 300);
            else
                points.emplace_back(xs(random), ys(random));
            grid.add(i, points.back());
        }
        for (int i = 0; i < 400; ++i) {
            int expected = -1;
            for (int j = 0; j < 400 && expected < 0; ++j) {
                const double dx = double(points[j].X - points[i].X);
                const double dy = double(points[j].Y - points[i].Y);
                if (j != i && j % 5 != 0 && dx * dx + dy * dy <= 1e6)
                    expected = j;
            }
            EXPECT_EQ(grid.firstWithin(points[i], [&](int j) { return j != i && j % 5 != 0; }),
                      expected)
                << i;
        }
    }
}

} // namespace
