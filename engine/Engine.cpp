#include "engine/Engine.h"

#include "engine/Caller.h"
#include "engine/Exception.h"
#include "engine/TempFileMgr.h"
#include "geometry/Log.h"
#include "geometry/MeshInstance.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/ModelManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace engine {

Engine::Engine() : Engine(0) {}

Engine::Engine(int type) : type_(type) {
    models_ = graph::ManagerFactory().createModelManager();
}

Engine::~Engine() {
    graph::ManagerFactory().destroyModelManager(models_);
}

int Engine::abort() {
    aborted_.store(true);
    return 0;
}

int Engine::pause() {
    paused_.store(true);
    return 0;
}

int Engine::resume() {
    paused_.store(false);
    return 0;
}

bool Engine::waitForCaller(Caller& caller, int from, int span) {
    for (;;) {
        if (isAborted()) {
            caller.kill();
            return false;
        }
        bool finished = false;
        const float p = caller.poll(&finished);
        report(from + static_cast<int>(span * p));
        if (finished)
            return true;
    }
}

int Engine::runRequest(const SliceParam* param, const Request& request) {
    const auto print = [&request](const std::string& message) {
        if (request.file)
            printLog(request.file, request.line, "%s\n", message.c_str());
        else
            std::printf("%s\n", message.c_str());
    };
    int result = 0;
    try {
        if (!param)
            throw Exception(-1, "No Slice Parameters!");
        request.prepare();
        if (request.started >= 0)
            report(request.started);
        if (!request.wait()) {
            request.removeTempFiles();
            return 1;
        }
        report(request.waited);
        request.convert();
        report(100);
        return 0;
    } catch (const Exception& e) {
        print(e.message());
        result = e.code();
    } catch (...) {
        print(request.unknown);
        result = -1;
    }
    request.kill();
    request.removeTempFiles();
    return result;
}

void Engine::useWorkDir(const SliceParam* param) {
    const QString workDir =
        param->engine.workDir.isEmpty() ? QDir::tempPath() : param->engine.workDir;
    QDir().mkpath(workDir);
    TempFileMgr::instance().setDir(workDir);
}

void Engine::removeStale(std::initializer_list<QString> paths) {
    for (const QString& stale : paths) {
        if (QFile::exists(stale) && !QFile::remove(stale))
            throw Exception(3, "Cannot Remove The Old File " + text(stale) + "!");
    }
}

void Engine::saveThumbnail(const QImage* image, QString* path) {
    if (!image || image->isNull()) {
        path->clear();
        return;
    }
    if (!image->save(*path, "BMP"))
        throw Exception(3, "Fail To Save Thumbnail " + text(*path) + "!");
}

PrintShape Engine::printShape(const std::vector<graph::MeshId*>& models,
                              const SliceParam* param) const {
    PrintShape shape;
    shape.raft = param->raft != 0;
    shape.layerHeight = param->layerHeight;
    shape.firstLayerHeight = param->firstLayerHeight;
    float lowest = 0.0f;
    float highest = 0.0f;
    for (graph::MeshId* id : models) {
        MeshInstance instance;
        if (!models_ || models_->getModelMesh(&instance, id) != 0 || !instance.mesh)
            continue;
        const Mesh& mesh = *instance.mesh;
        if (mesh.vertexCount() == 0)
            continue;
        float bottom = std::numeric_limits<float>::max();
        float top = std::numeric_limits<float>::lowest();
        for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
            const float z = instance.matrix.transformPoint(mesh.vertex(v)).z;
            bottom = std::min(bottom, z);
            top = std::max(top, z);
        }
        shape.tallest = std::max(shape.tallest, top - bottom);
        lowest = std::min(lowest, bottom);
        highest = std::max(highest, top);
    }
    shape.span = highest - lowest;
    return shape;
}

std::string Engine::text(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

void Engine::createModelManager() {
    graph::ManagerFactory factory;
    graph::ModelManager* fresh = factory.createModelManager();
    factory.destroyModelManager(models_);
    models_ = fresh;
}

} // namespace engine
