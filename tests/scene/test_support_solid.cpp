// The closed solids the slicing programs get for support trees: watertight, wound outward,
// no edge shared between columns, and as large as the columns drawn.

#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/SupportSolid.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Corner = std::tuple<float, float, float>;
using Edge = std::pair<Corner, Corner>;

QSharedPointer<SupportNode> column(const std::vector<Vec3>& points, bool topOnModel,
                                   bool bottomFlag) {
    auto node = QSharedPointer<SupportNode>::create();
    node->build(points, topOnModel, bottomFlag);
    return node;
}

void link(const QSharedPointer<SupportNode>& parent, const QSharedPointer<SupportNode>& child) {
    child->setParent(parent);
    parent->addChild(child);
}

Corner corner(const Mesh& mesh, uint32_t v) {
    const Vec3 p = mesh.vertex(v);
    return {p.x, p.y, p.z};
}

// The volume the solids enclose, positive when they are wound outward.
double volumeOf(const std::vector<MeshInstance>& solids) {
    double volume = 0;
    for (const MeshInstance& solid : solids) {
        const Mesh& m = *solid.mesh;
        for (uint32_t f = 0; f < m.faceCount(); ++f) {
            const Vec3 a = solid.matrix.transformPoint(m.vertex(m.indices[3 * f]));
            const Vec3 b = solid.matrix.transformPoint(m.vertex(m.indices[3 * f + 1]));
            const Vec3 c = solid.matrix.transformPoint(m.vertex(m.indices[3 * f + 2]));
            const Vec3 n = Vec3::cross(b, c);
            volume += (double(a.x) * n.x + double(a.y) * n.y + double(a.z) * n.z) / 6;
        }
    }
    return volume;
}

// The volume of the columns as drawn: each segment a frustum between its template's radii.
double drawnVolume(const std::vector<QSharedPointer<SupportNode>>& roots, int facets) {
    std::vector<MeshInstance> segments;
    for (const auto& root : roots)
        root->collectSegments(&segments);
    const double area = facets / 2.0 * std::sin(2 * math::kPi / facets);
    double volume = 0;
    for (const MeshInstance& s : segments) {
        const double r0 = s.mesh->vertex(1).x;
        const double r1 = s.mesh->vertex(facets + 2).x;
        const double h = std::fabs(s.matrix.transformPoint(Vec3(0, 0, 1)).z -
                                   s.matrix.transformPoint(Vec3(0, 0, 0)).z);
        volume += h / 3 * area * (r0 * r0 + r1 * r1 + r0 * r1);
    }
    return volume;
}

class SupportSolids : public ::testing::Test {
protected:
    void SetUp() override {
        SupportData::resetInstance();
        ASSERT_EQ(SupportData::instance()->initialize(1.0f, 0.3f, 1.8f, 16), 0);
    }
    void TearDown() override { SupportData::resetInstance(); }
};

// A tree as the generator makes them: a trunk on the platform carrying a leaning column and a
// two-point one that meet it at its top, a third joining it on the way down, and a column
// from the model onto the model with a tip at either end.
TEST_F(SupportSolids, AreClosedWoundOutwardAndShareNoEdge) {
    const Vec3 joint(0, 0, 10);
    const auto trunk = column({joint, Vec3(0, 0, 5), Vec3(0, 0, 0)}, false, true);
    const auto leaning = column({Vec3(8.25f, -0.65f, 18.4f), Vec3(7, 0, 17), joint}, true, false);
    const auto shortOne = column({Vec3(-2, 1, 12), joint}, true, false);
    const auto lower = column({Vec3(2, 2, 9), Vec3(0, 0, 5)}, true, false);
    link(trunk, leaning);
    link(trunk, shortOne);
    link(trunk, lower);
    const auto onModel = column({Vec3(20, 0, 12), Vec3(20, 0, 11), Vec3(20, 0, 8)}, true, true);
    const std::vector<QSharedPointer<SupportNode>> roots{trunk, onModel};

    std::vector<MeshInstance> solids;
    appendSupportSolids(roots, &solids);
    ASSERT_EQ(solids.size(), 2u) << "one solid per tree";

    // By position, as the programs' repair joins them: every edge has two faces, which run
    // along it in opposite directions, so no edge is shared by two columns.
    std::map<Edge, int> uses;
    for (const MeshInstance& solid : solids) {
        const Mesh& m = *solid.mesh;
        for (uint32_t f = 0; f < m.faceCount(); ++f) {
            for (int k = 0; k < 3; ++k) {
                const Corner a = corner(m, m.indices[3 * f + k]);
                const Corner b = corner(m, m.indices[3 * f + (k + 1) % 3]);
                ++uses[{a, b}];
            }
        }
    }
    for (const auto& [edge, count] : uses) {
        EXPECT_EQ(count, 1) << "an edge runs twice the same way";
        const auto back = uses.find({edge.second, edge.first});
        EXPECT_TRUE(back != uses.end() && back->second == 1) << "an edge without its twin";
    }
    EXPECT_NEAR(volumeOf(solids), drawnVolume(roots, 16), 1e-3 * drawnVolume(roots, 16));

    // The trunk's foot keeps the base's width, the tip on the model its own.
    const BoundingBox& tree = solids[0].mesh->boundingBox();
    EXPECT_NEAR(tree.min.z, 0.0f, 1e-5f);
    EXPECT_NEAR(tree.max.z, 18.4f, 1e-5f);
    EXPECT_NEAR(tree.min.y, -1.8f, 0.05f);
    const BoundingBox& tip = solids[1].mesh->boundingBox();
    EXPECT_NEAR(tip.max.x - tip.min.x, 2.0f, 0.05f);
    EXPECT_NEAR(tip.min.z, 8.0f, 1e-5f);
}

TEST_F(SupportSolids, LeaveOutWhatHasNoColumn) {
    std::vector<MeshInstance> solids;
    appendSupportSolids({QSharedPointer<SupportNode>(), QSharedPointer<SupportNode>::create()},
                        &solids);
    EXPECT_TRUE(solids.empty());
}

} // namespace
