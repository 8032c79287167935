#pragma once

// The scene front for the application-core tests: one GraphMgr over a headless scene, the job
// thread started without OpenGL, small model files, and a log of GraphMgr's signals as the
// user interface receives them.

#include "TaskTestUtil.h"
#include "TestFiles.h"
#include "WaitLimits.h"
#include "appcore/GraphMgr.h"
#include "appcore/UiStateMgr.h"

#include <QObject>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scenetest {

// Empties the scene after the last test, so that no model handle outlives the program's end.
class EmptySceneAtEnd : public ::testing::Environment {
public:
    void TearDown() override {
        if (used) {
            UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
            GraphMgr::instance()->newProj();
        }
    }
    static inline bool used = false;
};
inline ::testing::Environment* const emptySceneAtEnd =
    ::testing::AddGlobalTestEnvironment(new EmptySceneAtEnd);

// A temporary home, the application object, the job thread (no OpenGL) and GraphMgr, once per
// process; every call then empties the scene into a new project in model editing.
inline GraphMgr* freshScene() {
    useTemporaryHome();
    ensureCoreApplication();
    static bool started = false;
    if (!started) {
        TaskMgr::instance()->start(nullptr);
        started = true;
    }
    GraphMgr* graph = GraphMgr::instance();
    EmptySceneAtEnd::used = true;
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    graph->newProj();
    return graph;
}

// Lets queued signals reach the test thread until done() holds; false after the time limit.
template <typename Done> bool processUntil(Done done, int timeoutMs = kStuckMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Triangles of boxes as ASCII STL; each box is x0 y0 z0 x1 y1 z1.
inline std::string boxesStl(const std::vector<std::vector<float>>& boxes) {
    std::string text = "solid boxes\n";
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const std::vector<float>& b : boxes) {
        const float p[8][3] = {{b[0], b[1], b[2]}, {b[3], b[1], b[2]}, {b[3], b[4], b[2]},
                               {b[0], b[4], b[2]}, {b[0], b[1], b[5]}, {b[3], b[1], b[5]},
                               {b[3], b[4], b[5]}, {b[0], b[4], b[5]}};
        for (const auto& f : faces) {
            text += " facet normal 0 0 0\n  outer loop\n";
            for (int k : f)
                text += "   vertex " + std::to_string(p[k][0]) + " " + std::to_string(p[k][1]) +
                        " " + std::to_string(p[k][2]) + "\n";
            text += "  endloop\n endfacet\n";
        }
    }
    return text + "endsolid boxes\n";
}

inline std::string cubeStl() {
    return boxesStl({{-5, -5, 0, 5, 5, 10}});
}

// A plate on a post: the plate's underside needs supports.
inline std::string tableStl() {
    return boxesStl({{-2, -2, 0, 2, 2, 10}, {-10, -10, 10, 10, 10, 12}});
}

// Loads a model file as the loading job does, on the calling thread, and waits until the user
// interface side has put it into the scene; the model's handle, null on failure.
inline graph::MeshId* loadNow(GraphMgr* graph, const std::string& path) {
    graph::MeshId* loaded = nullptr;
    QMetaObject::Connection c =
        QObject::connect(graph, &GraphMgr::modelLoaded, [&](graph::MeshId* id) { loaded = id; });
    if (graph->loadModel(QString::fromStdString(path), nullptr))
        processUntil([&] { return loaded != nullptr; });
    QObject::disconnect(c);
    return loaded;
}

// GraphMgr's signals by name, in the order the test thread received them.
class GraphSignalLog : public QObject {
public:
    explicit GraphSignalLog(GraphMgr* graph) {
        connect(graph, &GraphMgr::modelLoaded, this, [this] { names.push_back("modelLoaded"); });
        connect(graph, &GraphMgr::pickedModelChanged, this,
                [this] { names.push_back("pickedModelChanged"); });
        connect(graph, &GraphMgr::pickedModelMoved, this,
                [this] { names.push_back("pickedModelMoved"); });
        connect(graph, &GraphMgr::pickedModelRotated, this,
                [this] { names.push_back("pickedModelRotated"); });
        connect(graph, &GraphMgr::pickedModelScaled, this,
                [this] { names.push_back("pickedModelScaled"); });
        connect(graph, &GraphMgr::projStateUpdated, this,
                [this] { names.push_back("projStateUpdated"); });
        connect(graph, &GraphMgr::sceneUpdated, this, [this] { names.push_back("sceneUpdated"); });
        connect(graph, &GraphMgr::editRefused, this, [this](const QString& message) {
            names.push_back("editRefused");
            refusals.push_back(message);
        });
        connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this,
                [this](int mode) { names.push_back("uiModeChanged " + std::to_string(mode)); });
    }
    void clear() {
        names.clear();
        refusals.clear();
    }

    std::vector<std::string> names;
    std::vector<QString> refusals;
};

} // namespace scenetest
