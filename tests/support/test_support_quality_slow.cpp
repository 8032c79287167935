// The quality of generated supports on whole models, judged from the outside: the steep
// overhangs get contact points at the parameters' spacing, no column passes through the
// model, every column ends on the platform, on the model or on another column, no column
// leans more than the overhang angle, and the same scene always gives the same supports.

#include "SupportTestUtil.h"
#include "geometry/Intersect.h"
#include "interface/SupportParam.h"
#include "scene/SupportNode.h"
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

struct Column {
    std::vector<Vec3> points;
    bool topOnModel;
    int parent; // index in the list, -1 for a root
};

// Generates the model's supports from fresh slices; columns depth first, parents first.
std::vector<Column> generate(const QSharedPointer<FaceModel>& model) {
    SupportSliceData::instance().clear();
    const SupportParam param;
    std::vector<QSharedPointer<SupportNode>> roots;
    testing::internal::CaptureStdout();
    const int result =
        SupportGenerator().generateSupport({model}, &param, &roots, nullptr, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    std::vector<Column> columns;
    for (const FlatColumn& c : flattenTrees(roots))
        columns.push_back({c.node->getPoints(), c.node->isTopOnModel(), c.parent});
    return columns;
}

// The model's triangles in world coordinates, filed in square cells of the plane by their
// extent, so that a vertical ray meets only the triangles of its cell.
class Solid {
public:
    explicit Solid(const FaceModel& model) : box_(model.getBoundingBox()) {
        const Mesh& mesh = *model.getMesh();
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            Face face;
            mesh.getFaceVertices(f, face.p[0], face.p[1], face.p[2]);
            for (Vec3& v : face.p)
                v = model.getMatrix().transformPoint(v);
            face.normal = Vec3::cross(face.p[1] - face.p[0], face.p[2] - face.p[0]);
            face.normal.normalize();
            faces_.push_back(face);
        }
        columns_ = std::max(1, static_cast<int>(std::ceil((box_.max.x - box_.min.x) / kCell)));
        rows_ = std::max(1, static_cast<int>(std::ceil((box_.max.y - box_.min.y) / kCell)));
        cells_.resize(static_cast<size_t>(columns_) * rows_);
        for (size_t f = 0; f < faces_.size(); ++f) {
            const Vec3* p = faces_[f].p;
            const int x0 = column(std::min({p[0].x, p[1].x, p[2].x}));
            const int x1 = column(std::max({p[0].x, p[1].x, p[2].x}));
            const int y0 = row(std::min({p[0].y, p[1].y, p[2].y}));
            const int y1 = row(std::max({p[0].y, p[1].y, p[2].y}));
            for (int x = x0; x <= x1; ++x) {
                for (int y = y0; y <= y1; ++y)
                    cells_[static_cast<size_t>(y) * columns_ + x].push_back(f);
            }
        }
    }

    // The winding number by the faces an upward ray leaves through (+1) and enters through
    // (-1): 1 inside a closed shell, 0 outside; overlapping shells add up. The ray starts a
    // tenth of a micron aside, off the edges that columns on a line of symmetry would meet.
    bool contains(const Vec3& p) const {
        if (p.x < box_.min.x || p.y < box_.min.y || p.z < box_.min.z || p.x > box_.max.x ||
            p.y > box_.max.y || p.z > box_.max.z)
            return false;
        const Ray up(p + Vec3(1.23e-4f, 0.57e-4f, 0.0f), Vec3(0, 0, 1));
        int winding = 0;
        for (size_t f : cell(p)) {
            const Face& face = faces_[f];
            const RayHit hit = intersectRayTriangle(up, face.p[0], face.p[1], face.p[2]);
            if (hit.hit && hit.t >= 0.0f && face.normal.z != 0.0f)
                winding += face.normal.z > 0.0f ? 1 : -1;
        }
        return winding >= 1;
    }

    // The distance down to the nearest surface under p; FLT_MAX when there is none.
    float depthBelow(const Vec3& p) const {
        if (p.x < box_.min.x || p.y < box_.min.y || p.x > box_.max.x || p.y > box_.max.y)
            return FLT_MAX;
        const Ray down(p, Vec3(0, 0, -1));
        float nearest = FLT_MAX;
        for (size_t f : cell(p)) {
            const Face& face = faces_[f];
            const RayHit hit = intersectRayTriangle(down, face.p[0], face.p[1], face.p[2]);
            if (hit.hit && hit.t >= 0.0f)
                nearest = std::min(nearest, hit.t);
        }
        return nearest;
    }

    // Sample points about step apart on every face that faces down more steeply than tilt
    // degrees away from straight down, with the face's tilt from straight down.
    void downFacingSamples(float tilt, float step,
                           const std::function<void(const Vec3&, float)>& visit) const {
        for (const Face& face : faces_) {
            const float faceTilt =
                std::acos(std::clamp(-face.normal.z, -1.0f, 1.0f)) / math::kDegToRad;
            if (faceTilt >= tilt)
                continue;
            const Vec3* t = face.p;
            const float size =
                std::max(Vec3::distance(t[0], t[1]),
                         std::max(Vec3::distance(t[1], t[2]), Vec3::distance(t[2], t[0])));
            const int k = std::max(1, static_cast<int>(std::ceil(size / step)));
            // Nudged off the edges, where shells that touch would make inside and outside
            // a matter of rounding.
            const Vec3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
            for (int i = 0; i <= k; ++i) {
                for (int j = 0; i + j <= k; ++j) {
                    const float u = float(i) / k, v = float(j) / k;
                    const Vec3 p = t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v;
                    visit(p + (centre - p) * 0.02f, faceTilt);
                }
            }
        }
    }

private:
    static constexpr float kCell = 1.0f;
    struct Face {
        Vec3 p[3];
        Vec3 normal;
    };

    int column(float x) const {
        return std::clamp(static_cast<int>((x - box_.min.x) / kCell), 0, columns_ - 1);
    }
    int row(float y) const {
        return std::clamp(static_cast<int>((y - box_.min.y) / kCell), 0, rows_ - 1);
    }
    const std::vector<size_t>& cell(const Vec3& p) const {
        return cells_[static_cast<size_t>(row(p.y)) * columns_ + column(p.x)];
    }

    BoundingBox box_;
    std::vector<Face> faces_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<std::vector<size_t>> cells_;
};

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
    const Solid solid(*model);
    const std::vector<Column> columns = generate(model);
    ASSERT_FALSE(columns.empty());
    const float tanAngle = std::tan(param.overhangAngle * math::kDegToRad);
    const float layer = param.layerHeight;
    // The tip of a column reaches into the model's surface layer, and so may the foot of a
    // column that stands on the model.
    const float endZone = (param.tipLayers + 0.5f) * layer;

    int leaning = 0, inside = 0, adrift = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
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
    for (const Column& c : columns) {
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
    solid.downFacingSamples(toDown - 0.5f, 0.5f, [&](const Vec3& p, float tilt) {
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
    });
    EXPECT_LE(farthestSteep, param.pointSpacing);
    EXPECT_LE(farthestPast, 1.25f * param.pointSpacing);
    EXPECT_GT(steep, 0);

    // The same scene gives the same supports again.
    const std::vector<Column> again = generate(model);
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
    const std::vector<Column> columns = generate(sphereModel(radius, 25.0f));
    ASSERT_FALSE(columns.empty());
    for (const Column& c : columns) {
        if (c.parent >= 0)
            continue;
        const Vec3& foot = c.points.back();
        EXPECT_FLOAT_EQ(foot.z, 0.0f);
        EXPECT_LT(std::hypot(foot.x, foot.y), radius) << foot.x << ", " << foot.y;
    }
    SupportSliceData::instance().clear();
}

} // namespace
