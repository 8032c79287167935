/*
 * Runs graph::ModelManagerImpl against the process-wide Scene, ModelRegistry and PickSet, covering
 * loading, handles, saving and G-code previews. Loading a model file registers a model and returns
 * a MeshId, which findModel turns back into the model; the model enters the scene only when a test
 * adds it. A GcodeId owns its preview until takeGcodeModel hands it to the scene, and the
 * manager's layer and material queries then answer for the scene's preview. Many checks compare
 * exact counts in the shared singletons, so the fixture empties them after each test.
 */
#include "TestFiles.h"
#include "geometry/GxHeader.h"
#include "geometry/Mesh.h"
#include "geometry/MeshInstance.h"
#include "scene/FaceModel.h"
#include "scene/GcodeModel.h"
#include "scene/ModelManagerImpl.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"

#include <QFile>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A closed tetrahedron, and a lone triangle with open edges.
const char* kTetrahedron = "solid t\n"
                           "facet normal 0 0 -1\nouter loop\n"
                           "vertex 0 0 0\nvertex 0 10 0\nvertex 10 0 0\nendloop\nendfacet\n"
                           "facet normal 0 -1 0\nouter loop\n"
                           "vertex 0 0 0\nvertex 10 0 0\nvertex 0 0 10\nendloop\nendfacet\n"
                           "facet normal -1 0 0\nouter loop\n"
                           "vertex 0 0 0\nvertex 0 0 10\nvertex 0 10 0\nendloop\nendfacet\n"
                           "facet normal 1 1 1\nouter loop\n"
                           "vertex 10 0 0\nvertex 0 10 0\nvertex 0 0 10\nendloop\nendfacet\n"
                           "endsolid t\n";
// Each of its three edges belongs to one facet only, whereas each of the tetrahedron's six edges
// is shared by two.
const char* kTriangle = "solid t\nfacet normal 0 0 1\nouter loop\n"
                        "vertex 0 0 0\nvertex 10 0 0\nvertex 0 10 0\nendloop\nendfacet\n"
                        "endsolid t\n";

QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

class ModelManagerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so a manager that the test has not reset
    // still holds handles while the scene and registry empty under it.
    void TearDown() override {
        Scene::instance()->clearModels();
        Scene::instance()->clearGcodeModel();
        PickSet::instance().reset();
        ModelRegistry::instance().clear();
        // Meshes are cleared by a call of their own. One left behind would upset the next test
        // that compares meshes().size() with an exact number.
        ModelRegistry::instance().clearMeshes();
    }

    // The returned path is also the name the mesh is expected to carry after a load, so tests
    // compare the two directly.
    QString write(const std::string& name, const std::string& text) {
        return qpath(dir.write(name, text));
    }

    // Loads a file and puts the model into the scene with an extruder.
    graph::MeshId* place(const QString& path, int extruder) {
        // The handle belongs to the fixture's manager: it stops resolving once it is released or
        // the manager is destroyed.
        graph::MeshId* id = manager->loadModel(path, nullptr, nullptr);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a handle.
        EXPECT_TRUE(id);
        manager->setExtruder(id, &extruder);
        Scene::instance()->addModel(findModel(id));
        return id;
    }

    // Declared before the manager, so it is destroyed after it.
    TestDir dir;
    // Held by pointer so that a test can destroy the manager half way with reset() and look at
    // what its handles and models do afterwards.
    std::unique_ptr<graph::ModelManagerImpl> manager = std::make_unique<graph::ModelManagerImpl>();
};

} // namespace

TEST_F(ModelManagerTest, LoadsAModelFileIntoARegisteredModelOutsideTheScene) {
    // The upper-case suffix has to be accepted just like "stl".
    const QString path = write("tetra.STL", kTetrahedron);
    graph::MeshId* id = manager->loadModel(path, nullptr, nullptr);
    ASSERT_TRUE(id);
    const QSharedPointer<FaceModel> model = findModel(id);
    ASSERT_TRUE(model);
    EXPECT_EQ(path.toStdString(), model->getMesh()->name);
    EXPECT_EQ(4u, model->getMesh()->faceCount());
    EXPECT_TRUE(ModelRegistry::instance().findMesh(model->getMesh()));
    EXPECT_EQ(0, Scene::instance()->modelCount());
    EXPECT_EQ(path, manager->getFileName());
    // No extruder was set here, so 2, the right one, is the default.
    EXPECT_EQ(2, manager->getExtruder(id));

    MeshInstance instance;
    ASSERT_EQ(0, manager->getModelMesh(&instance, id));
    EXPECT_EQ(model->getMesh(), instance.mesh);
    // Starts with three entries to prove that the call replaces the vector's contents. A model
    // without supports still counts as success: result 0 and an empty list.
    std::vector<MeshInstance> supports(3);
    EXPECT_EQ(0, manager->getSupportMeshes(&supports, id));
    EXPECT_TRUE(supports.empty());
    EXPECT_EQ(0, manager->getSupportCount(id));
}

// Two loads of one path give two handles and two models over a single mesh. Sharing goes by name,
// so a save to that path has to end it, or the third load would get the old geometry.
TEST_F(ModelManagerTest, ReloadSharesTheMeshUntilAFileOfThatNameIsWritten) {
    const QString path = write("tetra.stl", kTetrahedron);
    graph::MeshId* first = manager->loadModel(path, nullptr, nullptr);
    graph::MeshId* second = manager->loadModel(path, nullptr, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(findModel(first), findModel(second));
    EXPECT_EQ(findModel(first)->getMesh(), findModel(second)->getMesh());

    // Writing the path makes the next load read the new file.
    const std::vector<MeshInstance> one = {MeshInstance(findModel(first)->getMesh(), Matrix4())};
    ASSERT_EQ(0, manager->saveMeshes(path, one, false, nullptr, nullptr));
    // The models loaded earlier keep their mesh, now flagged stale; the flag does not change the
    // geometry they use.
    EXPECT_EQ(1u, findModel(first)->getMesh()->stale);
    graph::MeshId* third = manager->loadModel(path, nullptr, nullptr);
    ASSERT_TRUE(third);
    EXPECT_NE(findModel(first)->getMesh(), findModel(third)->getMesh());
    EXPECT_EQ(4u, findModel(third)->getMesh()->faceCount());
}

// Several files loading at once, each on a loading thread with a manager of its own, while
// this thread resolves the handles that have come back and reads the registry, as the view
// does between frames. Under the sanitizers an unguarded registry shows here.
TEST_F(ModelManagerTest, SeveralFilesLoadWhileHandlesAreResolved) {
    constexpr int kThreads = 4;
    constexpr int kFilesEach = 12;
    std::vector<std::unique_ptr<graph::ModelManagerImpl>> managers;
    // The outer vectors get their full size before any thread starts and are not resized later.
    // Each loader appends only to ids[t], and this thread reads ids only after the joins, so no
    // lock is needed.
    std::vector<std::vector<graph::MeshId*>> ids(kThreads);
    std::vector<std::vector<QString>> paths(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        managers.push_back(std::make_unique<graph::ModelManagerImpl>());
        for (int f = 0; f < kFilesEach; ++f) {
            const std::string name = "part" + std::to_string(t) + "_" + std::to_string(f);
            // All files are written before the first loader starts, so the test directory is used
            // by this thread alone.
            paths[t].push_back(write(name + ".stl", kTetrahedron));
        }
    }
    std::atomic<int> loaded{0};
    std::atomic<int> loadersLeft{kThreads};
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop variable changes while the thread runs. The rest is
        // captured by reference, which holds because the threads are joined before these locals go
        // out of scope.
        loaders.emplace_back([&, t] {
            for (const QString& path : paths[t]) {
                ids[t].push_back(managers[t]->loadModel(path, nullptr, nullptr));
                // Counts finished calls, whether or not they gave a handle; the handles themselves
                // are checked after the joins.
                ++loaded;
            }
            --loadersLeft;
        });
    }
    int rounds = 0;
    // The second condition forces at least one pass over the registry even if all loaders finish
    // before this line is reached.
    while (loadersLeft > 0 || rounds == 0) {
        // A model must not become visible in the registry before its mesh is complete: even one
        // registered a moment ago has to show all 4 faces.
        for (const QSharedPointer<FaceModel>& model : ModelRegistry::instance().models())
            EXPECT_EQ(4u, model->getMesh()->faceCount());
        // Every file has its own name, so a lookup by name must give this very mesh, even if other
        // loads have added meshes since the list was obtained.
        for (const QSharedPointer<Mesh>& mesh : ModelRegistry::instance().meshes())
            EXPECT_EQ(mesh, ModelRegistry::instance().findMeshByName(mesh->name));
        ++rounds;
    }
    for (std::thread& t : loaders)
        t.join();

    EXPECT_EQ(kThreads * kFilesEach, loaded.load());
    // 4 threads with 12 files each make 48 models and, as no two paths are equal, 48 meshes as
    // well.
    EXPECT_EQ(size_t(kThreads * kFilesEach), ModelRegistry::instance().models().size());
    EXPECT_EQ(size_t(kThreads * kFilesEach), ModelRegistry::instance().meshes().size());
    for (int t = 0; t < kThreads; ++t) {
        // Fatal on a mismatch, since the loop below indexes ids[t] up to kFilesEach.
        ASSERT_EQ(size_t(kFilesEach), ids[t].size());
        for (int f = 0; f < kFilesEach; ++f) {
            const QSharedPointer<FaceModel> model = findModel(ids[t][f]);
            ASSERT_TRUE(model);
            EXPECT_EQ(paths[t][f].toStdString(), model->getMesh()->name);
        }
        // Each manager keeps its own last file name. A shared one would give the same path for all
        // four threads.
        EXPECT_EQ(paths[t].back(), managers[t]->getFileName());
    }
}

// A file that cannot be loaded gives no handle, says why on standard output and leaves the
// registry, the last file name and the scene (its models and its preview) as they were.
TEST_F(ModelManagerTest, FailedLoadsChangeNothing) {
    // Only the last suffix decides the type, so this file loads as STL despite the ".obj" in its
    // name.
    const QString good = write("tetra.obj.stl", kTetrahedron);
    place(good, 2);
    Scene* scene = Scene::instance();
    scene->setGcodeModel(std::make_unique<GcodeModel>("shown.g"));
    // Taken after the good file is loaded and placed, so the comparisons below would notice a lost
    // entry as well as an added one.
    const size_t models = ModelRegistry::instance().models().size();
    const size_t meshes = ModelRegistry::instance().meshes().size();
    const QString missingGcode = qpath(dir.path("missing.g"));
    // Covers refusal by suffix, files that do not exist and files without usable content. "stlx"
    // must not pass for "stl", and part.txt is refused for its suffix although it holds a G-code
    // line. Each message is searched for as a fragment of the output.
    const struct {
        QString path;
        bool gcode;
        const char* message;
    } cases[] = {
        {write("tetra.stlx", kTetrahedron), false, "Unsupport File Type(stlx)!\n"},
        {write("noext", kTetrahedron), false, "Unsupport File Type()!\n"},
        {qpath(dir.path("missing.stl")), false, "Cannot Open STL File"},
        {write("empty.stl", ""), false, "Is Too Short"},
        {write("garbage.obj", "this is not a model\n"), false, "No Faces In OBJ File"},
        {write("part.txt", "G1 X1\n"), true, "Unknown File Type(txt)\n"},
        {missingGcode, true, "Fail To Open Gcode File"},
        {write("empty.g", ""), true, "Fail To Load Gcode File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        testing::internal::CaptureStdout();
        if (c.gcode)
            EXPECT_EQ(nullptr, manager->loadGcode(c.path, nullptr, nullptr));
        else
            EXPECT_EQ(nullptr, manager->loadModel(c.path, nullptr, nullptr));
        // Ends the capture in every round, because GoogleTest allows only one stdout capture at a
        // time.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        EXPECT_EQ(models, ModelRegistry::instance().models().size());
        EXPECT_EQ(meshes, ModelRegistry::instance().meshes().size());
        EXPECT_EQ(good, manager->getFileName());
        EXPECT_EQ(1, scene->modelCount());
        ASSERT_TRUE(scene->gcodeModel());
        EXPECT_EQ("shown.g", scene->gcodeModel()->path());
    }
}

TEST_F(ModelManagerTest, ReleasedForeignOrForgedHandlesAreRefused) {
    const QString path = write("tetra.stl", kTetrahedron);
    graph::MeshId* id = place(path, 2);
    const QSharedPointer<FaceModel> model = findModel(id);

    // A record that no manager made, holding a real model, is not trusted.
    graph::MeshId forged;
    // The pointer leads to a real, registered model, so the refusal has to rest on the handle and
    // not on the model it names.
    forged.model = model.data();
    EXPECT_EQ(0, manager->getExtruder(&forged));
    testing::internal::CaptureStdout();
    // The record lives on the stack, so a release that deleted it without checking would corrupt
    // memory.
    manager->releaseMeshId(&forged);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Refused"));

    // Another manager may use the handle but not release it.
    graph::ModelManagerImpl other;
    // Resolving a handle does not depend on which manager made it; only releasing does.
    EXPECT_EQ(2, other.getExtruder(id));
    testing::internal::CaptureStdout();
    other.releaseMeshId(id);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(2, manager->getExtruder(id));

    // After its release every use of the handle answers as for a missing model.
    manager->releaseMeshId(id);
    MeshInstance instance;
    std::vector<MeshInstance> supports;
    const int left = 1;
    EXPECT_EQ(0, manager->getExtruder(id));
    EXPECT_EQ(-1, manager->getModelMesh(&instance, id));
    EXPECT_EQ(-1, manager->getSupportMeshes(&supports, id));
    EXPECT_FALSE(manager->hasModelErrors(id));
    EXPECT_EQ(0, manager->getSupportCount(id));
    manager->setExtruder(id, &left);
    // The result 0 proves nothing by itself, as a successful removal also returns 0. The scene
    // count of 1 below shows that the model stayed.
    EXPECT_EQ(0, manager->removeModel(id));
    // Still 2 and not 1: setExtruder through the released handle did not reach the model, which
    // this test keeps alive through its own pointer.
    EXPECT_EQ(2, model->getExtruder());
    EXPECT_EQ(1, Scene::instance()->modelCount());
    testing::internal::CaptureStdout();
    manager->releaseMeshId(id); // twice
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Refused"));
    manager->releaseMeshId(nullptr);
}

TEST_F(ModelManagerTest, ModelIdsOfTheSceneByExtruder) {
    const QString path = write("tetra.stl", kTetrahedron);
    graph::MeshId* a = place(path, 2);
    graph::MeshId* b = place(path, 1);
    graph::MeshId* c = place(path, 2);
    // A model in the scene that this manager did not load.
    auto foreign = QSharedPointer<FaceModel>::create(findModel(a)->getMesh());
    ModelRegistry::instance().addModel(foreign);
    // No extruder is set on this model, yet it is listed with the right ones below, so a directly
    // created model also starts with 2.
    Scene::instance()->addModel(foreign);

    // The leading null has to vanish: the list is replaced, not extended.
    std::vector<graph::MeshId*> ids = {nullptr};
    const int right = 2;
    manager->getModelIds(&ids, &right);
    ASSERT_EQ(3u, ids.size());
    // Handles come in scene order, and a model this manager loaded gets its existing handle back.
    // Filtering a(2), b(1), c(2), foreign(2) by 2 leaves a, c and the foreign model.
    EXPECT_EQ(a, ids[0]);
    EXPECT_EQ(c, ids[1]);
    EXPECT_EQ(foreign.data(), graph::idObject(ids[2]));

    // Code 0 selects the models of every extruder, so b now appears at index 1 and the foreign
    // model moves to index 3.
    const int all = 0;
    std::vector<graph::MeshId*> again;
    manager->getModelIds(&again, &all);
    ASSERT_EQ(4u, again.size());
    EXPECT_EQ(b, again[1]);
    EXPECT_NE(ids[2], again[3]); // a fresh unrecorded handle each call
    EXPECT_EQ(foreign, findModel(again[3]));

    const int left = 1;
    const int none = 3;
    EXPECT_TRUE(manager->isExtruderUsed(&left));
    EXPECT_FALSE(manager->isExtruderUsed(&none));

    // Unrecorded handles outlive the manager and are freed by a release.
    manager.reset();
    // The manager's own handles die with it but the models do not: a resolves to nothing while the
    // scene still counts 4 models.
    EXPECT_EQ(nullptr, graph::idObject(a));
    EXPECT_EQ(foreign, findModel(ids[2]));
    EXPECT_EQ(4, Scene::instance()->modelCount());
    graph::ModelManagerImpl other;
    // Unlike a handle recorded by another manager, an unrecorded one can be released by any
    // manager. Both need it, since each getModelIds call made a separate handle.
    other.releaseMeshId(ids[2]);
    other.releaseMeshId(again[3]);
    EXPECT_EQ(nullptr, graph::idObject(ids[2]));
}

TEST_F(ModelManagerTest, ExtruderAndRemoval) {
    graph::MeshId* id = place(write("tetra.stl", kTetrahedron), 2);
    const int left = 1;
    EXPECT_TRUE(manager->setExtruder(id, &left));
    EXPECT_EQ(1, manager->getExtruder(id));
    // Takes the model out of the scene only; the handle and the registry entry stay, so the model
    // can still be found.
    EXPECT_EQ(0, manager->removeModel(id));
    EXPECT_EQ(0, Scene::instance()->modelCount());
    EXPECT_TRUE(findModel(id)); // still registered
}

TEST_F(ModelManagerTest, OpenEdgesAreFoundAndKept) {
    graph::MeshId* closed = manager->loadModel(write("tetra.stl", kTetrahedron), nullptr, nullptr);
    graph::MeshId* open = manager->loadModel(write("tri.stl", kTriangle), nullptr, nullptr);
    EXPECT_FALSE(manager->hasModelErrors(closed));
    EXPECT_TRUE(manager->hasModelErrors(open));
    // The result of the edge check must also be readable from the model itself, not just through
    // the manager.
    EXPECT_TRUE(findModel(open)->hasOpenEdges());
    EXPECT_FALSE(findModel(closed)->hasOpenEdges());
}

TEST_F(ModelManagerTest, SavesWriteTheChosenModels) {
    graph::MeshId* id = place(write("tetra.stl", kTetrahedron), 2);
    // The null entry must be skipped without failing the save, as the cases below that write from
    // this list expect.
    const std::vector<graph::MeshId*> ids = {id, nullptr};
    // In every case 0 goes with a written file and -1 with none. The lambdas capture the manager
    // and ids by reference and run within this test.
    const struct {
        const char* what;
        std::function<int(const QString&)> save;
        int result;
        bool written;
    } cases[] = {
        {"models", [&](const QString& p) { return manager->saveModels(p, ids, true, 0, 0); }, 0,
         true},
        {"model meshes as OBJ",
         [&](const QString& p) { return manager->saveModelMeshes(p + ".obj", ids, false, 0, 0); },
         0, true},
        {"supports only (none)",
         [&](const QString& p) { return manager->saveSupportMeshes(p, ids, false, 0, 0); }, -1,
         false},
        {"scene", [&](const QString& p) { return manager->saveSceneModels(p, false, 0, 0, 0); }, 0,
         true},
        {"nothing picked",
         [&](const QString& p) { return manager->saveSceneModelMeshes(p, true, 0, 0, 0); }, -1,
         false},
        {"released handles only",
         [&](const QString& p) { return manager->saveModels(p, {nullptr}, false, 0, 0); }, -1,
         false},
        {"empty list", [&](const QString& p) { return manager->saveMeshes(p, {}, false, 0, 0); },
         -1, false},
        {"pressed",
         [&](const QString& p) { return manager->saveModelsPressed(p, ids, 5, 0, 0, 0); }, 0, true},
        {"pressed, released handles only",
         [&](const QString& p) { return manager->saveModelsPressed(p, {nullptr}, 5, 0, 0, 0); }, -1,
         false},
        {"unknown type",
         [&](const QString& p) { return manager->saveModels(p + ".ply", ids, false, 0, 0); }, -1,
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name for each case, out0.stl, out1.stl and so on, keeps a file from an earlier
        // case from passing as this one's output.
        const QString path = qpath(dir.path("out" + std::to_string(n++) + ".stl"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.result, c.save(path));
        testing::internal::GetCapturedStdout();
        const bool written = QFile::exists(path) || QFile::exists(path + ".obj");
        EXPECT_EQ(c.written, written);
        if (c.written) {
            const QString back = QFile::exists(path) ? path : path + ".obj";
            // Reading the file back checks its content, not just that it exists. The reread model
            // is registered but not placed, so the scene case still writes one tetrahedron of 4
            // faces.
            graph::MeshId* reread = manager->loadModel(back, nullptr, nullptr);
            ASSERT_TRUE(reread);
            EXPECT_EQ(4u, findModel(reread)->getMesh()->faceCount());
        }
    }
}

TEST_F(ModelManagerTest, GcodePreviewIsOwnedByItsHandleUntilTheSceneTakesIt) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, manager->loadGcode(write("a.txt", "G1 X1\n"), nullptr, nullptr));
    EXPECT_NE(std::string::npos,
              testing::internal::GetCapturedStdout().find("Unknown File Type(txt)\n"));
    EXPECT_EQ(nullptr, manager->loadGcode(qpath(dir.path("missing.g")), nullptr, nullptr));

    const QString path = qpath(testDataPath("graph_layers.gcode"));
    graph::GcodeId* id = manager->loadGcode(path, nullptr, nullptr);
    ASSERT_TRUE(id);
    ASSERT_TRUE(graph::idObject(id));
    EXPECT_EQ(3, graph::idObject(id)->layerCount());
    // These queries look at the scene's preview, not at loaded handles, so without one they give 0
    // layers, current layer -1 and no print time.
    EXPECT_EQ(0, manager->getLayerCount());
    EXPECT_EQ(-1, manager->getCurrentLayer());
    EXPECT_EQ(0.0f, manager->getPrintTime());

    // Ownership moves into the scene here. The handle remains as an empty record that still has to
    // be released.
    Scene::instance()->setGcodeModel(graph::takeGcodeModel(id));
    EXPECT_EQ(nullptr, graph::idObject(id));
    EXPECT_EQ(nullptr, graph::takeGcodeModel(id)); // handing it over twice gives nothing
    EXPECT_EQ(3, manager->getLayerCount());
    // The current layer is an index from 0 and starts at the last one: 2 of 3 layers.
    EXPECT_EQ(2, manager->getCurrentLayer());
    // The setter counts from 1 and the getter from 0, so 1 reads back as 0. Values too low are
    // held at -1: -3 does not become -4.
    manager->setCurrentLayer(1);
    EXPECT_EQ(0, manager->getCurrentLayer());
    manager->setCurrentLayer(-3);
    EXPECT_EQ(-1, manager->getCurrentLayer());
    EXPECT_GT(manager->getPrintTime(), 0.0f);
    const int right = 2;
    const int left = 1;
    EXPECT_NEAR(3.326f * 0.001f, manager->getMaterial(&right), 1e-6);
    EXPECT_NEAR(1.663f * 0.001f, manager->getMaterial(&left), 1e-6);

    // Releasing the handle leaves the scene's preview alone; a second release is refused.
    manager->releaseGcodeId(id);
    EXPECT_EQ(3, manager->getLayerCount());
    testing::internal::CaptureStdout();
    manager->releaseGcodeId(id);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Refused"));

    // Previews never shown are freed with their handle or with the manager (leak-checked).
    manager->releaseGcodeId(manager->loadGcode(path, nullptr, nullptr));
    ASSERT_TRUE(manager->loadGcode(path, nullptr, nullptr));
    // The scene still holds the first preview at this point and gives it up only in TearDown,
    // after the manager is gone.
    manager.reset();
}

TEST_F(ModelManagerTest, GxStatisticsComeFromTheHeaderOnlyWhenPreviewing) {
    GxHeader header;
    // 7199 / 60 is 119.98, and the 119 expected below shows that only whole minutes are kept; 7200
    // would give 120.
    header.printTime = 7199; // 119 minutes
    header.rightMaterial = 500;
    header.leftMaterial = 250;
    const GxHeader::Bytes bytes = header.toBytes();
    // Built from a pair of iterators because the header is binary: a constructor taking a C string
    // would stop at the first zero byte.
    std::string text(bytes.begin(), bytes.end());
    QFile gcode(qpath(testDataPath("graph_layers.gcode")));
    ASSERT_TRUE(gcode.open(QIODevice::ReadOnly));
    text += gcode.readAll().toStdString();
    const QString path = write("print.gx", text);

    float minutes = -1;
    // No material amount is negative, so a value the call leaves untouched fails the checks below.
    float right = -1;
    float left = -1;
    ASSERT_EQ(0, manager->getGcodeInfo(path, &minutes, &right, &left));
    // getGcodeInfo works from the moves and ignores the header: under a minute instead of 119, and
    // 0.003326 instead of 0.5 for the right extruder.
    EXPECT_LT(minutes, 1.0f);
    EXPECT_NEAR(0.003326f, right, 1e-6);
    EXPECT_NEAR(0.001663f, left, 1e-6);

    graph::GcodeId* id = manager->loadGcode(path, nullptr, nullptr);
    ASSERT_TRUE(id);
    Scene::instance()->setGcodeModel(graph::takeGcodeModel(id));
    const int rightCode = 2;
    const int leftCode = 1;
    // For the preview the header wins over the same moves. Materials are scaled by 0.001, so 500
    // reads as 0.5 and 250 as 0.25.
    EXPECT_FLOAT_EQ(119.0f, manager->getPrintTime());
    EXPECT_FLOAT_EQ(0.5f, manager->getMaterial(&rightCode));
    EXPECT_FLOAT_EQ(0.25f, manager->getMaterial(&leftCode));

    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, manager->getGcodeInfo(write("x.stl", kTetrahedron), &minutes, &right, &left));
    // The suffix is accepted here, so this call fails later than the one above, at the file
    // itself, and prints a different message. One capture covers both.
    EXPECT_EQ(-1, manager->getGcodeInfo(qpath(dir.path("missing.gcode")), &minutes, &right, &left));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Unknown File Type(stl)\n"));
    EXPECT_NE(std::string::npos, out.find("Fail To Load Model("));
}

// Suffixes are listed in lower case without a dot. "gx" has a list of its own, although loadGcode
// takes such files too.
TEST_F(ModelManagerTest, SuffixLists) {
    EXPECT_EQ(QStringList({"stl", "obj"}), manager->getModelSuffixes());
    EXPECT_EQ(QStringList({"g", "gcode"}), manager->getGcodeSuffixes());
    EXPECT_EQ(QStringList({"gx"}), manager->getGxSuffixes());
}
