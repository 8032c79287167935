/*
 * Checks how the registry keeps models and meshes: insertion order, duplicates, lookup by pointer
 * or name, and handles that lead back to a model. The registry is one instance shared by the
 * tests, so the fixture empties it after each of them. A handle resolves only when it is live and
 * its model is registered, and the tests take away each condition in turn.
 */
#include "FaceModelTestUtil.h"
#include "interface/Handles.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so what an aborted test registered does not reach the next
    // one.
    void TearDown() override {
        registry.clear();
        registry.clearMeshes();
    }

    // Only builds the model; a test that needs it in the registry adds it itself.
    static QSharedPointer<FaceModel> modelAt(const Vec3& lo, const Vec3& hi) {
        return QSharedPointer<FaceModel>::create(modeltest::boxMesh(lo, hi));
    }

    ModelRegistry& registry = ModelRegistry::instance();
};

} // namespace

TEST_F(RegistryTest, KeepsEachModelOnceInOrder) {
    // The three boxes are equal, so only the identity of the pointers can tell the models apart.
    const auto a = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const auto b = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const auto c = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    // Five additions leave three models: the second a and the null pointer are dropped.
    for (const auto& m : {a, b, a, c, QSharedPointer<FaceModel>()})
        registry.addModel(m);
    ASSERT_EQ(3u, registry.models().size());
    registry.removeModel(b);
    // Removing a model that is no longer there changes nothing.
    registry.removeModel(b);
    ASSERT_EQ(2u, registry.models().size());
    EXPECT_EQ(a, registry.models()[0]);
    EXPECT_EQ(c, registry.models()[1]);
    EXPECT_EQ(c, registry.find(c.data()));
    // The local pointer keeps b alive, so the lookup fails because b was removed, not because it
    // was destroyed.
    EXPECT_FALSE(registry.find(b.data()));
    EXPECT_FALSE(registry.find(nullptr));
    registry.clear();
    EXPECT_FALSE(registry.find(a.data()));
}

TEST_F(RegistryTest, FindsMeshesByPointerAndExactName) {
    auto stl = QSharedPointer<Mesh>::create("/models/part.stl");
    auto longer = QSharedPointer<Mesh>::create("/models/part.stlx");
    auto twin = QSharedPointer<Mesh>::create("/models/part.stl");
    // The longer name goes in first, so a search by prefix would wrongly return it. The repeated
    // stl is dropped, while twin stays as another mesh of the same name.
    for (const auto& m : {longer, stl, twin, stl})
        registry.addMesh(m);
    EXPECT_EQ(3u, registry.meshes().size());
    EXPECT_EQ(stl, registry.findMeshByName("/models/part.stl")); // the first of that name
    EXPECT_EQ(longer, registry.findMeshByName("/models/part.stlx"));
    EXPECT_FALSE(registry.findMeshByName("/models/part.st"));
    EXPECT_FALSE(registry.findMeshByName("/MODELS/part.stl"));
    EXPECT_EQ(twin, registry.findMesh(twin));
    registry.removeMesh(stl);
    // With the first of that name gone, the lookup falls to the next one.
    EXPECT_EQ(twin, registry.findMeshByName("/models/part.stl"));
    EXPECT_FALSE(registry.findMesh(stl));
    EXPECT_FALSE(registry.findMesh(QSharedPointer<Mesh>()));
    registry.clearMeshes();
    EXPECT_TRUE(registry.meshes().empty());
}

TEST_F(RegistryTest, HandlesResolveOnlyWhileLiveAndRegistered) {
    const auto model = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    graph::MeshId* id = graph::newMeshId(model.data(), nullptr);
    EXPECT_FALSE(findModel(id)); // not registered yet
    registry.addModel(model);
    EXPECT_EQ(model, findModel(id));
    EXPECT_FALSE(findModel(nullptr));
    ASSERT_TRUE(graph::freeHandle(id));
    // A second free reports false, and the handle no longer resolves although the model is still
    // registered.
    EXPECT_FALSE(graph::freeHandle(id));
    EXPECT_FALSE(findModel(id));
    EXPECT_EQ(nullptr, graph::idObject(id));
}

TEST_F(RegistryTest, BoundingBoxOfModels) {
    // With no models the box stays inverted, so callers must expect min above max.
    const BoundingBox none = modelsBoundingBox({});
    EXPECT_EQ(FLT_MAX, none.min.x);
    EXPECT_EQ(-FLT_MAX, none.max.z);

    const auto a = modelAt(Vec3(0, 0, 0), Vec3(1, 2, 3));
    const auto b = modelAt(Vec3(-1, 1, 1), Vec3(0.5f, 4, 2));
    b->translate(Vec3(0, 0, 10));
    // The shift puts b at Z 11 to 12, so the top of 12 shows that the box uses the moved position;
    // the mesh alone would give 3.
    const BoundingBox box = modelsBoundingBox({a, b});
    EXPECT_FLOAT_EQ(-1, box.min.x);
    EXPECT_FLOAT_EQ(0, box.min.y);
    EXPECT_FLOAT_EQ(0, box.min.z);
    EXPECT_FLOAT_EQ(1, box.max.x);
    EXPECT_FLOAT_EQ(4, box.max.y);
    EXPECT_FLOAT_EQ(12, box.max.z);
}
