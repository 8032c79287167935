// Generated supports on lifted scanned-like models, judged from the outside: the share of
// the steep overhang area within one point spacing of a column tip, and samples along every
// column tested against the mesh.

#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "scene/SupportNode.h"
#include "scene/interface/SupportParam.h"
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

// A side x side x thickness mm plate, tilted by tiltDeg about the horizontal axis at
// axisDeg from x, its lowest point lift above the platform. Without bumps it is a plain box
// of twelve faces; with them both faces are grids of cells 1 mm wide and every vertex of the
// underside is moved up or down by up to bump, as a scanned nearly flat floor is.
QSharedPointer<FaceModel> tiltedPlateModel(float tiltDeg, float lift, float bump = 0.0f,
                                           float axisDeg = 0.0f, float side = 40.0f,
                                           float thickness = 3.0f) {
    const int n = bump > 0.0f ? static_cast<int>(side) : 1;
    const float half = 0.5f * side;
    const float ca = std::cos(axisDeg * math::kDegToRad);
    const float sa = std::sin(axisDeg * math::kDegToRad);
    const float ct = std::cos(tiltDeg * math::kDegToRad);
    const float st = std::sin(tiltDeg * math::kDegToRad);
    // Rotates p about the axis (ca, sa, 0) through the origin.
    const auto tilt = [&](const Vec3& p) {
        const float along = p.x * ca + p.y * sa;
        const float across = -p.x * sa + p.y * ca;
        const float a2 = across * ct - p.z * st;
        const float z = across * st + p.z * ct;
        return Vec3(along * ca - a2 * sa, along * sa + a2 * ca, z);
    };
    std::vector<Vec3> points;
    const auto grid = [&](int i, int j, bool top) {
        const uint32_t k = static_cast<uint32_t>((j * (n + 1) + i) * 2 + (top ? 1 : 0));
        return k;
    };
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = -half + side * i / n;
            const float y = -half + side * j / n;
            const float z = bump * hashUnit(static_cast<uint32_t>(i), static_cast<uint32_t>(j), 5u);
            points.push_back(tilt(Vec3(x, y, z)));
            points.push_back(tilt(Vec3(x, y, thickness)));
        }
    }
    float lowest = FLT_MAX;
    for (const Vec3& p : points)
        lowest = std::min(lowest, p.z);
    auto mesh = QSharedPointer<Mesh>::create("tilted plate");
    for (const Vec3& p : points)
        meshtest::addVertex(*mesh, p + Vec3(0.0f, 0.0f, lift - lowest));
    // Counter-clockwise seen from outside: the underside from below, the top from above.
    const auto quad = [&mesh](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        meshtest::addFace(*mesh, a, b, c);
        meshtest::addFace(*mesh, a, c, d);
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            quad(grid(i, j, false), grid(i, j + 1, false), grid(i + 1, j + 1, false),
                 grid(i + 1, j, false));
            quad(grid(i, j, true), grid(i + 1, j, true), grid(i + 1, j + 1, true),
                 grid(i, j + 1, true));
        }
    }
    for (int k = 0; k < n; ++k) {
        quad(grid(k, 0, false), grid(k + 1, 0, false), grid(k + 1, 0, true), grid(k, 0, true));
        quad(grid(k + 1, n, false), grid(k, n, false), grid(k, n, true), grid(k + 1, n, true));
        quad(grid(0, k + 1, false), grid(0, k, false), grid(0, k, true), grid(0, k + 1, true));
        quad(grid(n, k, false), grid(n, k + 1, false), grid(n, k + 1, true), grid(n, k, true));
    }
    return makeModel(mesh);
}

// The share of the point spacing within which a tip must lie for a sample to count as
// closely covered.
constexpr float kCloseReach = 0.75f;

struct Verdict {
    double steepArea = 0.0;
    // Within one point spacing of a tip, and within the closer reach that a wide underside
    // needs (0.75 spacing).
    double coveredArea = 0.0;
    double closelyCoveredArea = 0.0;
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
                                float nearest = FLT_MAX;
                                for (const Vec3& q : tips)
                                    nearest = std::min(nearest, Vec3::distance(p, q));
                                if (nearest <= param.pointSpacing)
                                    v.coveredArea += area;
                                if (nearest <= kCloseReach * param.pointSpacing)
                                    v.closelyCoveredArea += area;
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
    EXPECT_GE(v.closelyCoveredArea / v.steepArea, 0.95) << v.steepArea << " mm2 of steep overhang";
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

// Wide undersides tilted by a little, so that the underside spans a few layers and each of
// them finds only a thin strip of new overhang.
INSTANTIATE_TEST_SUITE_P(
    TiltedPlate, SupportCoverage,
    ::testing::Values(
        Case{"Level", [] { return tiltedPlateModel(0.0f, 5.0f); }},
        Case{"Tilt0_2", [] { return tiltedPlateModel(0.2f, 5.0f); }},
        Case{"Tilt0_3", [] { return tiltedPlateModel(0.3f, 5.0f); }},
        Case{"Tilt0_5", [] { return tiltedPlateModel(0.5f, 5.0f); }},
        Case{"Tilt1", [] { return tiltedPlateModel(1.0f, 5.0f); }},
        Case{"Tilt2", [] { return tiltedPlateModel(2.0f, 5.0f); }},
        Case{"Tilt3", [] { return tiltedPlateModel(3.0f, 5.0f); }},
        Case{"Tilt5", [] { return tiltedPlateModel(5.0f, 5.0f); }},
        Case{"Tilt1AboutDiagonal", [] { return tiltedPlateModel(1.0f, 5.0f, 0.0f, 35.0f); }},
        // A scanned, nearly flat floor: a slight tilt and small random bumps.
        Case{"BumpyScannedFloor", [] { return tiltedPlateModel(0.6f, 5.0f, 0.06f, 20.0f); }},
        Case{"BlobFloorTilt1",
             [] {
                 BlobShape s = flatBottom();
                 s.tiltDeg = 1.0f;
                 return blobModel(s, 5.0f);
             }}),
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
