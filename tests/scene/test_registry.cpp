/*
 * Checks the registry that keeps models and meshes in order and finds them by pointer, by name or
 * through a handle, and the function that joins models' bounding boxes. The registry is one
 * instance for the whole process, so the fixture empties it after each test. The last test has
 * several threads add and remove entries while the main thread looks them up, and relies on which
 * entries were kept to know what must be found.
 */
#include "FaceModelTestUtil.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/interface/Handles.h"

#include <atomic>
#include <cfloat>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Models and meshes are separate lists, so both need clearing before the next test.
    void TearDown() override {
        registry.clear();
        registry.clearMeshes();
    }

    static QSharedPointer<FaceModel> modelAt(const Vec3& lo, const Vec3& hi) {
        return QSharedPointer<FaceModel>::create(modeltest::boxMesh(lo, hi));
    }

    ModelRegistry& registry = ModelRegistry::instance();
};

} // namespace

TEST_F(RegistryTest, KeepsEachModelOnceInOrder) {
    const auto a = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const auto b = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const auto c = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    // Five adds, of which the repeated a and the null pointer have no effect. The three boxes have
    // equal shapes, so it is identity and not content that counts.
    for (const auto& m : {a, b, a, c, QSharedPointer<FaceModel>()})
        registry.addModel(m);
    ASSERT_EQ(3u, registry.models().size());
    registry.removeModel(b);
    // Removing an absent model changes nothing.
    registry.removeModel(b);
    ASSERT_EQ(2u, registry.models().size());
    EXPECT_EQ(a, registry.models()[0]);
    EXPECT_EQ(c, registry.models()[1]);
    EXPECT_EQ(c, registry.find(c.data()));
    EXPECT_FALSE(registry.find(b.data()));
    EXPECT_FALSE(registry.find(nullptr));
    registry.clear();
    EXPECT_FALSE(registry.find(a.data()));
}

TEST_F(RegistryTest, FindsMeshesByPointerAndExactName) {
    auto stl = QSharedPointer<Mesh>::create("/models/part.stl");
    auto longer = QSharedPointer<Mesh>::create("/models/part.stlx");
    auto twin = QSharedPointer<Mesh>::create("/models/part.stl");
    // The longer name goes in first, so a lookup by prefix would return it for "/models/part.stl".
    // The twin has an equal name but is another object and is kept; the second stl is not.
    for (const auto& m : {longer, stl, twin, stl})
        registry.addMesh(m);
    EXPECT_EQ(3u, registry.meshes().size());
    EXPECT_EQ(stl, registry.findMeshByName("/models/part.stl")); // the first of that name
    EXPECT_EQ(longer, registry.findMeshByName("/models/part.stlx"));
    EXPECT_FALSE(registry.findMeshByName("/models/part.st"));
    EXPECT_FALSE(registry.findMeshByName("/MODELS/part.stl"));
    EXPECT_EQ(twin, registry.findMesh(twin));
    registry.removeMesh(stl);
    // With the first holder of the name gone, the next one answers to it.
    EXPECT_EQ(twin, registry.findMeshByName("/models/part.stl"));
    EXPECT_FALSE(registry.findMesh(stl));
    EXPECT_FALSE(registry.findMesh(QSharedPointer<Mesh>()));
    registry.clearMeshes();
    EXPECT_TRUE(registry.meshes().empty());
}

TEST_F(RegistryTest, HandlesResolveOnlyWhileLiveAndRegistered) {
    const auto model = modelAt(Vec3(0, 0, 0), Vec3(1, 1, 1));
    // The handle is made from the raw pointer before registration, so it exists without yet
    // resolving to a model.
    graph::MeshId* id = graph::newMeshId(model.data(), nullptr);
    EXPECT_FALSE(findModel(id)); // not registered yet
    registry.addModel(model);
    EXPECT_EQ(model, findModel(id));
    EXPECT_FALSE(findModel(nullptr));
    ASSERT_TRUE(graph::freeHandle(id));
    EXPECT_FALSE(graph::freeHandle(id));
    // The model is still alive and registered, so it is the freed handle alone that stops the
    // lookup.
    EXPECT_FALSE(findModel(id));
    EXPECT_EQ(nullptr, graph::idObject(id));
}

TEST_F(RegistryTest, BoundingBoxOfModels) {
    // No models gives an inverted box, min above max, which the first real point replaces on all
    // sides.
    const BoundingBox none = modelsBoundingBox({});
    EXPECT_EQ(FLT_MAX, none.min.x);
    EXPECT_EQ(-FLT_MAX, none.max.z);

    const auto a = modelAt(Vec3(0, 0, 0), Vec3(1, 2, 3));
    const auto b = modelAt(Vec3(-1, 1, 1), Vec3(0.5f, 4, 2));
    // Lifts b from z 1..2 to 11..12, so the upper z of 12 shows that transforms count, while the
    // lower z of 0 still comes from a.
    b->translate(Vec3(0, 0, 10));
    const BoundingBox box = modelsBoundingBox({a, b});
    EXPECT_FLOAT_EQ(-1, box.min.x);
    EXPECT_FLOAT_EQ(0, box.min.y);
    EXPECT_FLOAT_EQ(0, box.min.z);
    EXPECT_FLOAT_EQ(1, box.max.x);
    EXPECT_FLOAT_EQ(4, box.max.y);
    EXPECT_FLOAT_EQ(12, box.max.z);
}

// Loading threads register and drop models and meshes while another thread looks them up and
// copies the lists, as the user-interface thread does while files load. What stays registered
// is always found, what was dropped meanwhile is not found or found whole; the sanitizers see
// any unguarded access.
TEST_F(RegistryTest, LookupsWhileOtherThreadsRegisterAndDrop) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 300;
    // Models that stay draw this mesh, models that are dropped again the other one; meshes
    // that stay have odd numbers in their names.
    const QSharedPointer<Mesh> keptShape = modeltest::boxMesh(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const QSharedPointer<Mesh> droppedShape = modeltest::boxMesh(Vec3(0, 0, 0), Vec3(2, 2, 2));
    const auto meshName = [](int writer, int round) {
        return "/models/" + std::to_string(writer) + "-" + std::to_string(round) + ".stl";
    };
    std::atomic<int> writersLeft{kWriters};
    // Sized before the threads start, and each writer appends to its own inner list, so no lock is
    // needed here.
    std::vector<std::vector<QSharedPointer<FaceModel>>> kept(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop goes on changing it; the rest is by reference
        // and has to outlive the threads, which the joins below ensure.
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i) {
                const bool keep = i % 2 == 1;
                auto mesh = QSharedPointer<Mesh>::create(meshName(w, i));
                auto model = QSharedPointer<FaceModel>::create(keep ? keptShape : droppedShape);
                registry.addMesh(mesh);
                registry.addModel(model);
                // A failed load takes back what it registered; the last reference goes here,
                // on this thread.
                if (keep) {
                    kept[w].push_back(model);
                } else {
                    registry.removeModel(model);
                    registry.removeMesh(mesh);
                }
            }
            --writersLeft;
        });
    }
    long lookups = 0;
    // The second condition forces one pass even if the writers finish before the loop begins.
    while (writersLeft > 0 || lookups == 0) {
        for (const QSharedPointer<FaceModel>& model : registry.models()) {
            const QSharedPointer<FaceModel> found = registry.find(model.data());
            // A dropped model may leave the registry between the listing and the lookup, so not
            // finding it is allowed; finding a different one is not.
            if (model->getMesh() == keptShape)
                EXPECT_EQ(model, found);
            else
                EXPECT_TRUE(!found || found == model);
        }
        for (const QSharedPointer<Mesh>& mesh : registry.meshes()) {
            const QSharedPointer<Mesh> found = registry.findMeshByName(mesh->name);
            // Skips the 4 characters of ".stl" to reach the round's last digit: "/models/2-17.stl"
            // gives 7, which is odd, so that mesh was kept.
            const char last = mesh->name[mesh->name.size() - 5];
            if ((last - '0') % 2 == 1)
                EXPECT_EQ(mesh, found) << mesh->name;
            else
                EXPECT_TRUE(!found || found == mesh) << mesh->name;
        }
        ++lookups;
    }
    // kept is read below without a lock, so the writers must have ended first.
    for (std::thread& t : writers)
        t.join();

    // Half of 4 * 300 rounds are odd, which leaves 600 of each.
    EXPECT_EQ(size_t(kWriters * kRounds / 2), registry.models().size());
    EXPECT_EQ(size_t(kWriters * kRounds / 2), registry.meshes().size());
    for (const auto& list : kept) {
        for (const QSharedPointer<FaceModel>& model : list)
            EXPECT_EQ(model, registry.find(model.data()));
    }
    // Round 299 is odd and stays, round 0 is even and was dropped.
    EXPECT_TRUE(registry.findMeshByName(meshName(3, kRounds - 1)));
    EXPECT_FALSE(registry.findMeshByName(meshName(3, 0)));
}
