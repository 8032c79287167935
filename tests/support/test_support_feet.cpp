// Columns that stand on curved and sloped models: no column enters a model, every foot stands
// on a surface, and no segment leans past the overhang angle. Judged from the outside: the
// columns' axes sampled against the meshes, the feet measured to the surface under them.

#include "SolidProbe.h"
#include "SupportTestUtil.h"
#include "scene/interface/SupportParam.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

using namespace supporttest;

namespace {

// A 16 x 16 x 1.5 mm plate whose underside lies at z, over what the scene puts under it.
void addPlate(Mesh& mesh, float z) {
    addBox(mesh, Vec3(-8, -8, z), Vec3(8, 8, z + 1.5f));
}

// A torus lying flat on the platform, its tube of radius r around a circle of radius R.
void addTorus(Mesh& mesh, float R, float r, int rings, int segments) {
    const auto at = [&](int i, int j) {
        const float a = math::kTwoPi * (i % rings) / rings;
        const float b = math::kTwoPi * (j % segments) / segments;
        return Vec3((R + r * std::cos(b)) * std::cos(a), (R + r * std::cos(b)) * std::sin(a),
                    r + r * std::sin(b));
    };
    const uint32_t base = mesh.vertexCount();
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j)
            meshtest::addVertex(mesh, at(i, j));
    }
    const auto index = [&](int i, int j) {
        return base + static_cast<uint32_t>((i % rings) * segments + j % segments);
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // Turned so that the normal points away from the tube's axis.
            meshtest::addFace(mesh, index(i, j), index(i + 1, j), index(i + 1, j + 1));
            meshtest::addFace(mesh, index(i, j), index(i + 1, j + 1), index(i, j + 1));
        }
    }
}

// A cylinder of radius r, its axis through (0, 0, 0) and tilted by tilt degrees about y,
// cut off by nothing: it reaches from -length / 2 to length / 2 along its axis.
void addTiltedCylinder(Mesh& mesh, float r, float length, float tilt, float lift) {
    const float c = std::cos(tilt * math::kDegToRad);
    const float s = std::sin(tilt * math::kDegToRad);
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    for (int k = 0; k < 32; ++k) {
        const float a = math::kTwoPi * k / 32;
        for (const float h : {-0.5f * length, 0.5f * length}) {
            const Vec3 p(r * std::cos(a), r * std::sin(a), h);
            (h < 0 ? bottom : top).emplace_back(p.x * c + p.z * s, p.y, -p.x * s + p.z * c + lift);
        }
    }
    addPrism(mesh, bottom, top);
}

struct Scene {
    const char* name;
    std::function<void(Mesh&)> build;
    // A point inside the lower model, so that a mesh turned inside out fails the test.
    Vec3 within;
};

// What the columns must hold to: samples of their axes inside the models, feet neither on
// the platform nor on a surface, and the segments that lean past the angle.
struct Faults {
    int inside = 0;
    int adrift = 0;
    int leaning = 0;
    std::string first;
};

void note(Faults& faults, const char* what, const Vec3& p) {
    if (faults.first.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "%s at (%.3f, %.3f, %.3f)", what, p.x, p.y, p.z);
        faults.first = text;
    }
}

Faults judge(const SolidProbe& solid, const std::vector<GeneratedColumn>& columns,
             const SupportParam& param) {
    // A foot within this of the surface under it stands on it; a tip enters the model it
    // holds up over its tip's height, a foot the one it stands on by less than this.
    constexpr float kOnSurface = 0.3f;
    const float tipLength = param.tipLayers * param.layerHeight;
    const float tanAngle = std::tan(param.overhangAngle * math::kDegToRad);
    Faults faults;
    for (const GeneratedColumn& c : columns) {
        const Vec3& foot = c.points.back();
        const bool onModel = c.parent < 0 && foot.z > 0.05f;
        if (onModel) {
            const float depth = solid.depthBelow(foot + Vec3(0, 0, kOnSurface));
            if (depth > 2 * kOnSurface) {
                ++faults.adrift;
                note(faults, "a foot in the air", foot);
            }
        }
        float fromTop = 0.0f;
        for (size_t k = 0; k + 1 < c.points.size(); ++k) {
            const Vec3& a = c.points[k];
            const Vec3& b = c.points[k + 1];
            const float length = Vec3::distance(a, b);
            const float aside = std::hypot(b.x - a.x, b.y - a.y);
            // Segments as short as a layer's rounding are left to the rounding.
            if (length > 0.5f && aside > (a.z - b.z) * tanAngle * 1.004f) {
                ++faults.leaning;
                note(faults, "a segment leaning past the angle", b);
            }
            const int n = std::max(1, static_cast<int>(length / 0.05f));
            for (int i = 0; i < n; ++i, fromTop += length / n) {
                const Vec3 p = a + (b - a) * (float(i) / n);
                if ((c.topOnModel && fromTop < tipLength) ||
                    (onModel && p.z - foot.z < kOnSurface) || !solid.contains(p))
                    continue;
                ++faults.inside;
                note(faults, "a column inside", p);
            }
        }
    }
    return faults;
}

TEST(SupportFeet, ColumnsOnCurvedAndSlopedModelsStandOnTheirSurface) {
    const Scene scenes[] = {
        {"dome under a plate",
         [](Mesh& m) {
             addSphere(m, Vec3(0, 0, 6), 6.0f, 24, 48);
             addPlate(m, 14.0f);
         },
         Vec3(0.3f, 0.2f, 11.0f)},
        {"low dome under a plate",
         [](Mesh& m) {
             addSphere(m, Vec3(0, 0, 0), 7.0f, 24, 48, 0.6f);
             addPlate(m, 7.5f);
         },
         Vec3(0.3f, 0.2f, 3.5f)},
        {"torus under a plate",
         [](Mesh& m) {
             addTorus(m, 5.0f, 2.0f, 48, 24);
             addPlate(m, 6.5f);
         },
         Vec3(5.0f, 0.2f, 3.5f)},
        {"tilted cylinder under a plate",
         [](Mesh& m) {
             addTiltedCylinder(m, 3.0f, 14.0f, 75.0f, 6.0f);
             addPlate(m, 16.0f);
         },
         Vec3(0.3f, 0.2f, 8.0f)},
        // Columns by the block's corners merge just over its top: from their last points a
        // foot on the top lies beyond the slope, from higher up it does not.
        {"block under a plate",
         [](Mesh& m) {
             addBox(m, Vec3(-3, -3, 0), Vec3(3, 3, 7));
             addPlate(m, 9.0f);
         },
         Vec3(0.3f, 0.2f, 3.5f)},
    };
    const SupportParam param;
    for (const Scene& scene : scenes) {
        auto mesh = QSharedPointer<Mesh>::create(scene.name);
        scene.build(*mesh);
        const QSharedPointer<FaceModel> model = makeModel(mesh);
        const SolidProbe solid(*model);
        ASSERT_TRUE(solid.contains(scene.within)) << scene.name;
        const std::vector<GeneratedColumn> columns = generateColumns(model);
        int onModel = 0;
        for (const GeneratedColumn& c : columns)
            onModel += c.parent < 0 && c.points.back().z > 0.05f;
        ASSERT_GT(onModel, 0) << scene.name << ": no column stands on the model";
        const Faults faults = judge(solid, columns, param);
        EXPECT_EQ(faults.inside, 0) << scene.name << ": axis samples inside, " << faults.first;
        EXPECT_EQ(faults.adrift, 0) << scene.name << ": feet in the air, " << faults.first;
        EXPECT_EQ(faults.leaning, 0) << scene.name << ": leaning segments, " << faults.first;
    }
}

} // namespace
