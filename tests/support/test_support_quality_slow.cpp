// The quality of generated supports on whole models, judged from the outside: the steep
// overhangs get contact points at the parameters' spacing, no column passes through the
// model, every column ends on the platform, on the model or on another column, no column
// leans more than the overhang angle, and the same scene always gives the same supports.

#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "geometry/Intersect.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

using namespace supporttest;

namespace {

struct Scene {
    const char* name;
    std::function<QSharedPointer<FaceModel>()> make;
};

class SupportQuality : public ::testing::TestWithParam<Scene> {
protected:
    void TearDown() override { SupportSliceData::instance().clear(); }
    const SupportParam param;
};

TEST_P(SupportQuality, SupportsHoldUpTheModelSoundly) {
    const QSharedPointer<FaceModel> model = GetParam().make();
    const SolidProbe solid(*model);
    const std::vector<GeneratedColumn> columns = generateColumns(model);
    ASSERT_FALSE(columns.empty());
    const float tanAngle = std::tan(param.overhangAngle * math::kDegToRad);
    const float layer = param.layerHeight;
    // The tip of a column reaches into the model's surface layer, and so may the foot of a
    // column that stands on the model.
    const float endZone = (param.tipLayers + 0.5f) * layer;

    int leaning = 0, inside = 0, adrift = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const GeneratedColumn& c = columns[i];
        ASSERT_GE(c.points.size(), 2u);
        const Vec3& bottom = c.points.back();
        bool bottomOnModel = false;
        if (c.parent >= 0) {
            // It ends on the top of the column below it.
            if (Vec3::distance(bottom, columns[c.parent].points.front()) > 1e-3f)
                ++adrift;
        } else if (bottom.z > 1e-4f) {
            // Not on the platform: the model lies right under its foot.
            const float depth = solid.depthBelow(bottom + Vec3(0, 0, 0.5f));
            bottomOnModel = depth < 0.5f + 2 * layer;
            if (!bottomOnModel)
                ++adrift;
        }
        for (size_t k = 0; k + 1 < c.points.size(); ++k) {
            const Vec3& a = c.points[k];
            const Vec3& b = c.points[k + 1];
            const float drop = a.z - b.z;
            const float aside = std::hypot(b.x - a.x, b.y - a.y);
            if (drop < 0.0f || aside > drop * tanAngle + 0.005f) {
                ++leaning;
                ADD_FAILURE() << "column " << i << " leans from (" << a.x << ", " << a.y << ", "
                              << a.z << ") to (" << b.x << ", " << b.y << ", " << b.z << ")";
            }
            // Its axis at the middle of every layer it crosses.
            for (int l = static_cast<int>(b.z / layer); (l + 0.5f) * layer < a.z; ++l) {
                const float z = (l + 0.5f) * layer;
                if (z <= b.z || (c.topOnModel && c.points.front().z - z < endZone) ||
                    (bottomOnModel && z - bottom.z < endZone))
                    continue;
                const float t = drop > 0.0f ? (a.z - z) / drop : 0.0f;
                if (solid.contains(a + (b - a) * t))
                    ++inside;
            }
        }
    }
    EXPECT_EQ(leaning, 0);
    EXPECT_EQ(inside, 0) << "axis samples inside the model";
    EXPECT_EQ(adrift, 0) << "columns that end on nothing";

    // Every overhang at least 5 degrees past the overhang angle has a contact point within
    // one spacing; points resting on the model (or inside another shell of it) and on the
    // platform need none. The layout measures the overhang layer by layer and drops ledges
    // no wider than the overhang angle allows per layer, so an overhang just past the angle
    // is carried by the points of the steeper part next to it, a little farther away.
    std::vector<Vec3> contacts;
    for (const GeneratedColumn& c : columns) {
        if (c.topOnModel)
            contacts.push_back(c.points.front());
    }
    // The farthest sample from its nearest contact point, among the faces tilted less than
    // 5 degrees short of the overhang angle and among all past it.
    const float toDown = 90.0f - param.overhangAngle;
    const float steepTilt = toDown - 5.0f;
    int steep = 0;
    float farthestSteep = 0.0f;
    float farthestPast = 0.0f;
    solid.downFacingSamples(
        toDown - 0.5f, 0.5f,
        [&](const Vec3& p, float tilt, float) {
            if (p.z < layer || solid.contains(p - Vec3(0, 0, 0.3f)) ||
                solid.depthBelow(p - Vec3(0, 0, 0.01f)) < 0.5f)
                return;
            float nearest = FLT_MAX;
            for (const Vec3& q : contacts)
                nearest = std::min(nearest, Vec3::distance(p, q));
            farthestPast = std::max(farthestPast, nearest);
            if (tilt < steepTilt) {
                ++steep;
                farthestSteep = std::max(farthestSteep, nearest);
            }
        },
        false);
    EXPECT_LE(farthestSteep, param.pointSpacing);
    EXPECT_LE(farthestPast, 1.25f * param.pointSpacing);
    EXPECT_GT(steep, 0);

    // The same scene gives the same supports again.
    const std::vector<GeneratedColumn> again = generateColumns(model);
    ASSERT_EQ(again.size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(again[i].parent, columns[i].parent);
        ASSERT_EQ(again[i].points.size(), columns[i].points.size()) << i;
        for (size_t k = 0; k < columns[i].points.size(); ++k)
            EXPECT_EQ(Vec3::distance(again[i].points[k], columns[i].points[k]), 0.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, SupportQuality,
    ::testing::Values(Scene{"LiftedSphere", [] { return sphereModel(10.0f, 10.0f); }},
                      Scene{"PlateOnPost", plateOnPostModel}, Scene{"Mushroom", mushroomModel},
                      Scene{"Arch", [] { return archModel(); }}, Scene{"Bridge", bridgeModel},
                      Scene{"Scanned", [] { return scannedModel(); }}),
    [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

// Under a model high above the plate the columns come straight down below it: nothing on
// the empty layers draws them aside.
TEST(SupportQualityLifted, ColumnsStayUnderALiftedModel) {
    const float radius = 8.0f;
    const std::vector<GeneratedColumn> columns = generateColumns(sphereModel(radius, 25.0f));
    ASSERT_FALSE(columns.empty());
    for (const GeneratedColumn& c : columns) {
        if (c.parent >= 0)
            continue;
        const Vec3& foot = c.points.back();
        EXPECT_FLOAT_EQ(foot.z, 0.0f);
        EXPECT_LT(std::hypot(foot.x, foot.y), radius) << foot.x << ", " << foot.y;
    }
    SupportSliceData::instance().clear();
}

} // namespace
