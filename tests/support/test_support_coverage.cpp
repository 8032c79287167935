// Generated supports on lifted scanned-like models, judged from the outside: the share of
// the steep overhang area within one point spacing of a column tip, and samples along every
// column tested against the mesh.

#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "interface/SupportParam.h"
#include "scene/SupportNode.h"
#include "support/IntPolygon.h"
#include "support/SupportGenerator.h"
#include "support/SupportLayout.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

using namespace supporttest;

namespace {

// A deterministic offset in [-1, 1] for a grid vertex and an axis.
float hashUnit(uint32_t i, uint32_t j, uint32_t axis) {
    uint32_t h = i * 73856093u ^ j * 19349663u ^ (axis + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 20001u) / 10000.0f - 1.0f;
}

struct BlobShape {
    float radius = 12.0f;
    float zScale = 0.9f;
    // Height above the blob's lowest point below which it is cut flat; 0 keeps it round.
    float flatAt = 0.0f;
    // Every vertex moved up to this far along x and y, and zJitter along z.
    float jitter = 0.05f;
    float zJitter = 0.05f;
    // The flat bottom tilted about the x axis by this many degrees.
    float tiltDeg = 0.0f;
    // The flat bottom undulates by this much up and down, with this wavelength (mm).
    float waveHeight = 0.0f;
    float waveLength = 8.0f;
    // The share of facets turned inside out, as scans have here and there.
    float flipped = 0.0f;
    int rings = 56;
    int segments = 56;
};

// Adds a lumpy blob, finely triangulated on a UV grid, optionally cut flat at the bottom,
// with every vertex jittered as a scan's are. Its floor (the cut, or the lowest point of the
// round blob before the jitter) lies at the height of at, centred on its x and y.
void addBlob(Mesh& mesh, const BlobShape& s, const Vec3& at) {
    const auto radiusAt = [&s](float polar, float a) {
        return s.radius * (1.0f + 0.10f * std::sin(3.0f * a) * std::sin(2.0f * polar) +
                           0.06f * std::cos(5.0f * a + 1.0f) * std::sin(4.0f * polar));
    };
    const float cz = at.z + s.radius * s.zScale - s.flatAt;
    const float slope = std::tan(s.tiltDeg * math::kDegToRad);
    const auto point = [&](int i, int j) {
        const float polar = math::kPi * i / s.rings;
        const float a = 2.0f * math::kPi * j / s.segments;
        const float r = radiusAt(polar, a);
        Vec3 p(at.x + r * std::sin(polar) * std::cos(a), at.y + r * std::sin(polar) * std::sin(a),
               cz - r * s.zScale * std::cos(polar));
        if (s.flatAt > 0.0f)
            p.z = std::max(p.z, at.z + slope * (p.y - at.y) +
                                    s.waveHeight *
                                        std::sin(2.0f * math::kPi * (p.x - at.x) / s.waveLength) *
                                        std::sin(2.0f * math::kPi * (p.y - at.y) / s.waveLength));
        const uint32_t ui = static_cast<uint32_t>(i);
        const uint32_t uj = static_cast<uint32_t>(i == 0 || i == s.rings ? 0 : j);
        return p + Vec3(hashUnit(ui, uj, 0) * s.jitter, hashUnit(ui, uj, 1) * s.jitter,
                        hashUnit(ui, uj, 2) * s.zJitter);
    };
    const uint32_t base = mesh.vertexCount();
    meshtest::addVertex(mesh, point(0, 0));
    meshtest::addVertex(mesh, point(s.rings, 0));
    for (int i = 1; i < s.rings; ++i) {
        for (int j = 0; j < s.segments; ++j)
            meshtest::addVertex(mesh, point(i, j));
    }
    const int segments = s.segments;
    auto ring = [base, segments](int i, int j) {
        return base + static_cast<uint32_t>(2 + (i - 1) * segments + (j % segments));
    };
    std::vector<std::array<uint32_t, 3>> faces;
    for (int j = 0; j < segments; ++j) {
        faces.push_back({base, ring(1, j + 1), ring(1, j)});
        faces.push_back({base + 1, ring(s.rings - 1, j), ring(s.rings - 1, j + 1)});
        for (int i = 1; i + 1 < s.rings; ++i) {
            faces.push_back({ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
            faces.push_back({ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
        }
    }
    // The grid's own winding faces outwards, also where the jitter tilts a facet.
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::array<uint32_t, 3>& t = faces[f];
        if (0.5f * (hashUnit(static_cast<uint32_t>(f), 7u, 3u) + 1.0f) < s.flipped)
            meshtest::addFace(mesh, t[0], t[2], t[1]);
        else
            meshtest::addFace(mesh, t[0], t[1], t[2]);
    }
}

// A lifted model: a blob on the platform's axis whose floor lies lift above the platform,
// with studs of the given width and pitch hanging studDepth below the floor (none for 0).
QSharedPointer<FaceModel> blobModel(const BlobShape& s, float lift, float studDepth = 0.0f,
                                    float studWidth = 0.8f, float studPitch = 4.0f) {
    auto mesh = QSharedPointer<Mesh>::create("blob");
    addBlob(*mesh, s, Vec3(0.0f, 0.0f, lift + studDepth));
    if (studDepth > 0.0f) {
        const float h = 0.5f * studWidth;
        for (float x = -8.0f; x <= 8.0f; x += studPitch) {
            for (float y = -8.0f; y <= 8.0f; y += studPitch)
                addBox(*mesh, Vec3(x - h, y - h, lift),
                       Vec3(x + h, y + h, lift + studDepth + 0.3f));
        }
    }
    return makeModel(mesh);
}

struct Verdict {
    double steepArea = 0.0;
    double coveredArea = 0.0;
    int samplesInside = 0;
    int columnsInside = 0;
    std::string firstInside;
};

Verdict judge(const FaceModel& model, const std::vector<GeneratedColumn>& columns) {
    const SupportParam param;
    const SolidProbe solid(model);
    Verdict v;
    std::vector<Vec3> tips;
    for (const GeneratedColumn& c : columns) {
        if (c.topOnModel)
            tips.push_back(c.points.front());
    }
    const float layer = param.layerHeight;
    // Points resting on the platform or on the model just below need no column.
    solid.downFacingSamples(90.0f - param.overhangAngle, 0.5f,
                            [&](const Vec3& p, float, float area) {
                                if (p.z < layer || solid.depthBelow(p - Vec3(0, 0, 0.01f)) < 0.5f)
                                    return;
                                v.steepArea += area;
                                for (const Vec3& q : tips) {
                                    if (Vec3::distance(p, q) <= param.pointSpacing) {
                                        v.coveredArea += area;
                                        break;
                                    }
                                }
                            });
    const float endZone = (param.tipLayers + 0.5f) * layer;
    for (size_t i = 0; i < columns.size(); ++i) {
        const GeneratedColumn& c = columns[i];
        const float top = c.points.front().z;
        const float bottom = c.points.back().z;
        const bool standsOnModel = c.parent < 0 && bottom > 1e-4f;
        int inside = 0;
        for (size_t k = 0; k + 1 < c.points.size(); ++k) {
            const Vec3& a = c.points[k];
            const Vec3& b = c.points[k + 1];
            const int n = std::max(1, static_cast<int>(Vec3::distance(a, b) / 0.05f));
            for (int s = 0; s <= n; ++s) {
                const Vec3 p = a + (b - a) * (float(s) / n);
                if ((c.topOnModel && top - p.z < endZone) ||
                    (standsOnModel && p.z - bottom < endZone))
                    continue;
                if (solid.containsByParity(p)) {
                    ++inside;
                    if (v.firstInside.empty()) {
                        char text[160];
                        std::snprintf(text, sizeof text, "column %zu at (%.3f, %.3f, %.3f)", i, p.x,
                                      p.y, p.z);
                        v.firstInside = text;
                    }
                }
            }
        }
        v.samplesInside += inside;
        v.columnsInside += inside > 0;
    }
    return v;
}

struct Case {
    const char* name;
    std::function<QSharedPointer<FaceModel>()> make;
};

class SupportCoverage : public ::testing::TestWithParam<Case> {};

TEST_P(SupportCoverage, SteepOverhangsGetColumnsThatStayOutOfTheModel) {
    const QSharedPointer<FaceModel> model = GetParam().make();
    const std::vector<GeneratedColumn> columns = generateColumns(model);
    ASSERT_FALSE(columns.empty());
    const Verdict v = judge(*model, columns);
    ASSERT_GT(v.steepArea, 100.0);
    EXPECT_GE(v.coveredArea / v.steepArea, 0.99) << v.steepArea << " mm2 of steep overhang";
    EXPECT_EQ(v.columnsInside, 0) << v.samplesInside << " samples inside, first " << v.firstInside;
}

BlobShape flatBottom() {
    BlobShape s;
    s.radius = 10.0f;
    s.flatAt = 3.5f;
    s.jitter = 0.05f;
    s.zJitter = 0.05f;
    // Gently wavy, as a scanned floor is.
    s.waveHeight = 0.1f;
    s.waveLength = 12.0f;
    return s;
}

BlobShape scanned() {
    BlobShape s;
    s.radius = 10.0f;
    s.jitter = 0.08f;
    s.zJitter = 0.08f;
    s.flipped = 0.01f;
    return s;
}

// A scan whose open floor was capped with a plane, as scanning programs do.
BlobShape cappedFloor() {
    BlobShape s = flatBottom();
    s.zJitter = 0.0f;
    s.waveHeight = 0.0f;
    return s;
}

BlobShape tilted() {
    BlobShape s = flatBottom();
    s.tiltDeg = 25.0f;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Lifted, SupportCoverage,
    ::testing::Values(Case{"FlatBottomedBlob", [] { return blobModel(flatBottom(), 5.0f); }},
                      Case{"TiltedFlatBottom", [] { return blobModel(tilted(), 5.0f); }},
                      Case{"ScannedBlob", [] { return blobModel(scanned(), 5.0f); }},
                      // The studs carry the floor only where they stand: the floor between
                      // them needs columns of its own.
                      Case{"FlatBottomOnStuds",
                           [] { return blobModel(cappedFloor(), 5.0f, 3.0f); }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An overhang riddled with holes too close together for a ring, whose outer edge runs along
// the model's outline: the runs along the outline reach only its rim, and the rest of it
// gets points of its own.
TEST(ContactPlacement, HoledOverhangGetsPointsInsideAsWellAsAlongTheOutline) {
    const SupportParam param;
    SupportLayout layout;
    layout.computeParam(&param);
    const int64_t half = 9000;
    const ClipperLib::Paths contours{{{-half, -half}, {half, -half}, {half, half}, {-half, half}}};
    ClipperLib::Paths polygons = contours;
    for (int64_t x = -7000; x <= 7000; x += 3000) {
        for (int64_t y = -7000; y <= 7000; y += 3000)
            polygons.push_back(
                {{x - 400, y + 400}, {x + 400, y + 400}, {x + 400, y - 400}, {x - 400, y - 400}});
    }
    OverhangRegion region;
    region.contours = &contours;
    std::vector<SupportPath> out;
    const int count = layout.placeRegion(polygons, region, &out);
    EXPECT_EQ(count, static_cast<int>(out.size()));
    const LayoutParam& p = layout.param();
    int64_t farthest = 0;
    for (int64_t x = -half; x <= half; x += 250) {
        for (int64_t y = -half; y <= half; y += 250) {
            double nearest = 1e18;
            for (const SupportPath& r : out) {
                const ClipperLib::IntPoint q(r.points.front().x, r.points.front().y);
                nearest = std::min(nearest, pointDistance(ClipperLib::IntPoint(x, y), q));
            }
            farthest = std::max(farthest, static_cast<int64_t>(nearest));
        }
    }
    EXPECT_LE(farthest, p.spacing);
}

} // namespace
