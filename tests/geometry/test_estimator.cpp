#include "geometry/GcodeStats.h"
#include "geometry/TimeEstimator.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

GcodePoint point(float x, float y, float z, double e, float feed, int code = 2) {
    return GcodePoint(Vec3(x, y, z), e, feed, static_cast<uint8_t>(code));
}

double secondsOf(const std::vector<GcodePoint>& path) {
    return GcodeStats(path).printTime() * 60.0;
}

// Time of one move from rest-like junction speeds: accelerate from entry to cruise, cruise,
// then slow to 0.05 mm/s, in closed form.
double trapezoidSeconds(double length, double entry, double cruise, double a) {
    const double up = (cruise * cruise - entry * entry) / (2 * a);
    const double down = (cruise * cruise - 0.05 * 0.05) / (2 * a);
    return (cruise - entry) / a + (length - up - down) / cruise + (cruise - 0.05) / a;
}

// The look-ahead as a batch over every block: the backward pass from the second-to-last
// block down to the second, then one profile per block.
double batchSeconds(std::vector<PlannerBlock> blocks) {
    const size_t n = blocks.size();
    for (size_t k = n - 1; k-- > 1;) {
        PlannerBlock& cur = blocks[k];
        const PlannerBlock& next = blocks[k + 1];
        if (cur.entrySpeed != cur.maxEntrySpeed) {
            if (!cur.nominalLength && cur.maxEntrySpeed > next.entrySpeed) {
                cur.entrySpeed =
                    std::min(cur.maxEntrySpeed, std::sqrt(next.entrySpeed * next.entrySpeed +
                                                          2.0f * cur.acceleration * cur.distance));
            } else {
                cur.entrySpeed = cur.maxEntrySpeed;
            }
        }
    }
    double total = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const PlannerBlock& b = blocks[k];
        const float exit = k + 1 < n ? blocks[k + 1].entrySpeed : 0.05f;
        total +=
            SpeedProfile(b, b.entrySpeed / b.nominalFeedrate, exit / b.nominalFeedrate).time(b);
    }
    return total;
}

} // namespace

TEST(GcodeStats, SinglePointsGiveMaterialButNoTime) {
    const GcodeStats stats({point(1, 2, 3, 1500, 600, 2), point(4, 5, 6, 250, 600, 1)});
    EXPECT_EQ(stats.printTime(), 0.0f);
    EXPECT_FLOAT_EQ(stats.material(2), 1.5f);
    EXPECT_FLOAT_EQ(stats.material(1), 0.25f);
    EXPECT_FLOAT_EQ(stats.material(0), 1.5f);

    const GcodeStats empty(std::vector<GcodePoint>{});
    EXPECT_EQ(empty.printTime(), 0.0f);
    EXPECT_EQ(empty.material(1), 0.0f);
    EXPECT_EQ(empty.material(2), 0.0f);

    const GcodeStats given(75.5f, 1.25f, 3.5f);
    EXPECT_EQ(given.printTime(), 75.5f);
    EXPECT_EQ(given.material(1), 1.25f);
    EXPECT_EQ(given.material(2), 3.5f);
}

// Extrusions far beyond any printer, over short moves or between them, leave the estimate
// a number: the moves the planner cannot plan are left out, the others still count.
TEST(GcodeStats, AbsurdExtrusionsLeaveTheTimeANumber) {
    const float huge = 3e38f;
    const struct {
        const char* what;
        std::vector<GcodePoint> path;
    } cases[] = {
        {"an extrusion that overflows a float between two moves",
         {point(0, 0, 0, 0, 600), point(10, 0, 0, huge, 600), point(20, 0, 0, -double(huge), 600),
          point(30, 0, 0, 0, 600)}},
        {"a huge extrusion over a tiny move",
         {point(0, 0, 0, 0, 600), point(0.001f, 0, 0, 1e30, 600), point(10, 0, 0, 1e30, 600)}},
        {"a huge extrusion at the lowest speed",
         {point(0, 0, 0, 0, 0.001f), point(0.001f, 0, 0, 1e35, 0.001f), point(5, 5, 0, 1e35, 600)}},
    };
    for (const auto& c : cases) {
        const double seconds = secondsOf(c.path);
        EXPECT_FALSE(std::isnan(seconds)) << c.what;
        EXPECT_GE(seconds, 0.0) << c.what;
    }
}

TEST(GcodeStats, SingleMovesFollowTheirSpeedLimits) {
    struct MoveCase {
        const char* name;
        GcodePoint to;
        double expectedSeconds;
    };
    const std::vector<MoveCase> cases = {
        // 50 mm/s, entry at the 10 mm/s safe junction speed, 5000 mm/s².
        {"100 mm along X at F3000", point(100, 0, 0, 0, 3000), trapezoidSeconds(100, 10, 50, 5000)},
        // The filament axis limits the speed to 25 mm/s, its jerk the entry to 2.5 mm/s.
        {"extrusion only at F6000", point(0, 0, 0, 10, 6000), trapezoidSeconds(10, 2.5, 25, 5000)},
        // Z caps speed at 40 mm/s and acceleration at 100 mm/s²; 10 mm is too short to
        // reach 40, so the move accelerates to where it must start slowing down.
        {"Z only at F6000", point(0, 0, 10, 0, 6000),
         [] {
             const double a = 100, d = 10, u = 0.2, v = 0.05;
             const double up = (2 * a * d - u * u + v * v) / (4 * a);
             return (std::sqrt(u * u + 2 * a * up) - u) / a +
                    (std::sqrt(v * v + 2 * a * (d - up)) - v) / a;
         }()},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(secondsOf({point(0, 0, 0, 0, 3000), c.to}), c.expectedSeconds, 1e-4);
    }
    EXPECT_NEAR(GcodeStats({point(0, 0, 0, 0, 3000), point(100, 0, 0, 0, 3000)}).printTime(),
                0.03347, 1e-5);
}

TEST(GcodeStats, SkipsNegativeExtrusionAndPlansExtrudersApart) {
    const std::vector<GcodePoint> right = {point(0, 0, 0, 0, 3000), point(30, 0, 0, 2, 3000),
                                           point(30, 40, 0, 5, 1200)};
    const std::vector<GcodePoint> left = {point(5, 5, 0, 0, 1800), point(5, 25, 0, 1, 1800),
                                          point(-10, 25, 0.2f, 7, 600, 1)};
    std::vector<GcodePoint> leftCoded = left;
    for (GcodePoint& p : leftCoded) {
        p.extruderCode = 1;
    }

    std::vector<GcodePoint> withSkipped = right;
    withSkipped.insert(withSkipped.begin() + 1, point(500, 500, 5, -1, 9000));
    EXPECT_DOUBLE_EQ(secondsOf(withSkipped), secondsOf(right));
    EXPECT_FLOAT_EQ(GcodeStats(withSkipped).material(2), 0.005f);

    std::vector<GcodePoint> interleaved;
    for (size_t i = 0; i < right.size(); ++i) {
        interleaved.push_back(leftCoded[i]);
        interleaved.push_back(right[i]);
    }
    const GcodeStats both(interleaved);
    EXPECT_NEAR(both.printTime() * 60.0, secondsOf(right) + secondsOf(leftCoded), 1e-4);
    EXPECT_FLOAT_EQ(both.material(2), 0.005f);
    EXPECT_FLOAT_EQ(both.material(1), 0.007f);
    EXPECT_GT(secondsOf(right), 0.0);
}

// The queue settles blocks as soon as a later one fixes their speeds; the result must be the
// one of the look-ahead run over the whole path at once, for runs of short blocks of any
// length and at either end.
TEST(PlannerQueue, MatchesTheWholePathLookAhead) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float accelerations[] = {100.0f, 5000.0f, 9000.0f};
    for (int round = 0; round < 200; ++round) {
        std::vector<PlannerBlock> blocks(1 + random() % 60);
        for (PlannerBlock& b : blocks) {
            const bool shortMove = unit(random) < 0.7f;
            b.distance = shortMove ? 0.005f + 0.1f * unit(random) : 1.0f + 50.0f * unit(random);
            b.nominalFeedrate = 1.0f + 200.0f * unit(random);
            b.acceleration = accelerations[random() % 3];
            b.maxEntrySpeed = std::min(b.nominalFeedrate, 0.05f + 80.0f * unit(random));
            const float allowable = std::sqrt(0.0025f + 2.0f * b.acceleration * b.distance);
            b.entrySpeed = std::min(b.maxEntrySpeed, allowable);
            b.nominalLength = b.nominalFeedrate <= allowable;
        }
        PlannerQueue queue;
        for (const PlannerBlock& b : blocks) {
            queue.push(b);
        }
        const double expected = batchSeconds(blocks);
        EXPECT_NEAR(queue.finish(), expected, 1e-9 * expected) << "round " << round;
        EXPECT_EQ(queue.finish(), 0.0);
    }
}
