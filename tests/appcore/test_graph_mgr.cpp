// The scene front: a scene change asked by the user interface while a job is posted or running
// is refused with the "task in progress" text and changes nothing, while camera moves, picking
// and the job's own calls go on.

#include "SceneTestUtil.h"
#include "appcore/MessageCatalog.h"

#include <QFile>
#include <QSemaphore>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using scenetest::GraphSignalLog;

namespace {

// What a scene change would alter.
struct SceneState {
    int models;
    int picked;
    float x, y, z;
    float sx, sy, sz;
    bool canUndo;
    bool canRedo;
    bool modified;
    int supports;
    int uiMode;
    bool operator==(const SceneState& o) const {
        return models == o.models && picked == o.picked && x == o.x && y == o.y && z == o.z &&
               sx == o.sx && sy == o.sy && sz == o.sz && canUndo == o.canUndo &&
               canRedo == o.canRedo && modified == o.modified && supports == o.supports &&
               uiMode == o.uiMode;
    }
};

SceneState capture(GraphMgr* g) {
    SceneState s{};
    s.models = g->modelCount();
    s.picked = g->pickedModelCount();
    g->pickedModelPos(&s.x, &s.y, &s.z);
    g->pickedModelSize(&s.sx, &s.sy, &s.sz);
    s.canUndo = g->canUndo();
    s.canRedo = g->canRedo();
    s.modified = g->isProjModified();
    s.supports = g->supportCount();
    s.uiMode = UiStateMgr::instance()->uiMode();
    return s;
}

// A job that holds the job thread until released, after running an optional body there. It
// uses the scene unless told otherwise, as a load or a slice does.
class HoldJob {
public:
    explicit HoldJob(std::function<void()> body = {}, bool usesScene = true)
        : job_([this, body](ScriptJob&) {
              if (body)
                  body();
              entered_.release();
              release_.acquire();
          }) {
        job_.setUsesScene(usesScene);
    }
    void post() {
        ASSERT_TRUE(TaskMgr::instance()->addTask(&job_));
        ASSERT_TRUE(entered_.tryAcquire(1, kStuckMs));
    }
    void release() {
        release_.release();
        scenetest::processUntil([] { return !TaskMgr::instance()->isBusy(); });
    }

private:
    QSemaphore entered_;
    QSemaphore release_;
    ScriptJob job_;
};

TEST(GraphMgrRefusal, EverySceneChangeWaitsForTheRunningJob) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    const std::string cube = dir.write("cube.stl", scenetest::cubeStl());
    graph::MeshId* id = scenetest::loadNow(g, cube);
    ASSERT_NE(id, nullptr);
    g->pickAll();
    ASSERT_EQ(g->pickedModelCount(), 1);
    const QString saved = QString::fromStdString(dir.path("refused.stl"));
    const QString project = QString::fromStdString(dir.path("refused.dvx"));

    const struct {
        const char* what;
        std::function<int()> call; // the call's result, -1 for one without
    } changes[] = {
        {"newProj", [&] { return g->newProj(), -1; }},
        {"setSceneMode", [&] { return g->setSceneMode(2), -1; }},
        {"setSnapMode", [&] { return g->setSnapMode(true), -1; }},
        {"setBuildVolume", [&] { return g->setBuildVolume(50, 50, 50); }},
        {"snapSurface", [&] { return g->snapSurface(100, 100), -1; }},
        {"beginDrag", [&] { return g->beginDrag(10, 10), -1; }},
        {"dragTo", [&] { return g->dragTo(40, 40, false), -1; }},
        {"endDrag", [&] { return g->endDrag(), -1; }},
        {"movePickedModel", [&] { return g->movePickedModel(5, 0, 0); }},
        {"rotatePickedModel", [&] { return g->rotatePickedModel(0, 0, 1, 30); }},
        {"scalePickedModel", [&] { return g->scalePickedModel(2, 2, 2); }},
        {"setPickedModelExtruder", [&] { return g->setPickedModelExtruder(1); }},
        {"centerAndPlatformModel", [&] { return g->centerAndPlatformModel(id); }},
        {"deleteModel", [&] { return g->deleteModel(id); }},
        {"centerPickedModel", [&] { return g->centerPickedModel(), -1; }},
        {"onPlatformPickedModel", [&] { return g->onPlatformPickedModel(), -1; }},
        {"maximizePickedModel", [&] { return g->maximizePickedModel(), -1; }},
        {"deletePickedModel", [&] { return g->deletePickedModel(), -1; }},
        {"duplicatePickedModel", [&] { return g->duplicatePickedModel(), -1; }},
        {"resetPickedModelPos", [&] { return g->resetPickedModelPos(), -1; }},
        {"resetPickedModelRotation", [&] { return g->resetPickedModelRotation(), -1; }},
        {"resetPickedModelSize", [&] { return g->resetPickedModelSize(), -1; }},
        {"resetPickedModelExtruder", [&] { return g->resetPickedModelExtruder(), -1; }},
        {"undoEdit", [&] { return g->undoEdit(), -1; }},
        {"redoEdit", [&] { return g->redoEdit(), -1; }},
        {"beginSupport", [&] { return g->beginSupport(100, 100); }},
        {"dragSupport", [&] { return g->dragSupport(100, 100), -1; }},
        {"endSupport", [&] { return g->endSupport(100, 100), -1; }},
        {"removeSupport", [&] { return g->removeSupport(100, 100), -1; }},
        {"clearSupports", [&] { return g->clearSupports(true), -1; }},
        {"clearPickedSupports", [&] { return g->clearPickedSupports(), -1; }},
        {"loadModel", [&] { return g->loadModel(QString::fromStdString(cube), nullptr); }},
        {"saveModel", [&] { return g->saveModel(saved, nullptr); }},
        {"saveProjAs", [&] { return g->saveProjAs(project, nullptr); }},
        {"saveProj", [&] { return g->saveProj(nullptr); }},
        {"generateSupports", [&] { return g->generateSupports(nullptr); }},
        {"setUiMode", [&] { return UiStateMgr::instance()->setUiMode(2, nullptr), -1; }},
        {"setMachineType", [&] { return UiStateMgr::instance()->setMachineType(0, nullptr), -1; }},
    };

    GraphSignalLog log(g);
    HoldJob hold;
    hold.post();
    const SceneState before = capture(g);
    for (const auto& c : changes) {
        log.clear();
        const int result = c.call();
        QCoreApplication::processEvents();
        EXPECT_EQ(log.names, std::vector<std::string>{"editRefused"}) << c.what;
        if (!log.refusals.empty()) {
            EXPECT_EQ(log.refusals.front(), MessageCatalog::text(257)) << c.what;
        }
        EXPECT_TRUE(capture(g) == before) << c.what;
        EXPECT_NE(result, 1) << c.what;
    }
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(project));

    // Camera, view and picking stay free.
    const struct {
        const char* what;
        std::function<void()> call;
    } free[] = {
        {"zoomAt", [&] { g->zoomAt(10, 10, 1.1f); }},
        {"panView", [&] { g->panView(10, 10, 12, 12); }},
        {"rotateViewX", [&] { g->rotateViewX(5); }},
        {"rotateViewY", [&] { g->rotateViewY(5); }},
        {"setTopView", [&] { g->setTopView(); }},
        {"unpickAll", [&] { g->unpickAll(); }},
        {"pickAll", [&] { g->pickAll(); }},
    };
    for (const auto& c : free) {
        log.clear();
        c.call();
        EXPECT_TRUE(log.refusals.empty()) << c.what;
        EXPECT_FALSE(log.names.empty()) << c.what;
    }
    EXPECT_EQ(g->pickedModelCount(), 1);

    hold.release();
    log.clear();
    EXPECT_TRUE(g->movePickedModel(5, 0, 0));
    EXPECT_TRUE(log.refusals.empty());
}

// A print or firmware upload does not hold the plate: the user may edit the next job.
TEST(GraphMgrRefusal, JobsThatLeaveTheSceneAloneRefuseNothing) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    g->pickAll();
    GraphSignalLog log(g);
    HoldJob upload({}, false);
    upload.post();
    EXPECT_TRUE(g->movePickedModel(5, 0, 0));
    g->undoEdit();
    EXPECT_TRUE(log.refusals.empty());
    upload.release();
}

// The job's own calls on the job thread, and the slot that completes its load on the user
// interface thread, work while the job still runs.
TEST(GraphMgrRefusal, TheJobsOwnLoadCompletesWhileItRuns) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    const QString cube = QString::fromStdString(dir.write("cube.stl", scenetest::cubeStl()));
    std::atomic<bool> loaded{false};
    HoldJob hold([&] { loaded = g->loadModel(cube, nullptr); });
    GraphSignalLog log(g);
    hold.post();
    EXPECT_TRUE(loaded);
    ASSERT_TRUE(scenetest::processUntil([&] { return g->modelCount() == 1; }));
    EXPECT_TRUE(TaskMgr::instance()->isBusy());
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"projStateUpdated", "sceneUpdated", "modelLoaded"}));
    hold.release();
}

// A scale factor that is not a finite positive number (the size asked of an axis without
// extent gives an infinite one) can change no model: the call is refused without an edit, an
// undo step or a signal.
TEST(GraphMgrEdits, ScaleFactorsThatCanChangeNoModelMakeNoEdit) {
    GraphMgr* g = scenetest::freshScene();
    TestDir dir;
    ASSERT_NE(scenetest::loadNow(g, dir.write("cube.stl", scenetest::cubeStl())), nullptr);
    g->pickAll();
    // An undone move leaves a redo step, which any new edit drops.
    ASSERT_TRUE(g->movePickedModel(5, 0, 0));
    g->undoEdit();
    g->pickAll();
    ASSERT_TRUE(g->canRedo());

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float x, y, z;
    } cases[] = {
        {"infinite z", 1, 1, inf},
        {"all infinite", inf, inf, inf},
        {"minus infinity", -inf, 1, 1},
        {"not a number", nan, 1, 1},
        {"zero", 1, 0, 1},
        {"minus zero", -0.0f, 1, 1},
        {"negative", -2, -2, -2},
    };
    GraphSignalLog log(g);
    const SceneState before = capture(g);
    for (const auto& c : cases) {
        log.clear();
        EXPECT_FALSE(g->scalePickedModel(c.x, c.y, c.z)) << c.what;
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.names.empty()) << c.what;
        EXPECT_TRUE(capture(g) == before) << c.what;
    }
    EXPECT_TRUE(g->scalePickedModel(2, 2, 2));
    EXPECT_FALSE(g->canRedo());
}

} // namespace
