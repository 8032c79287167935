/*
 * Carries a slicing request through the steps that the back-ends share. runRequest calls prepare,
 * wait and convert in turn and turns an escaping exception into a result code and a failure text.
 * sortMeshes splits the models between the two extruders and records their supports in
 * supportsOf_, which printShape reads, so it has to run first. checkFit then judges that shape
 * against the build volume, asking the virtual raftTop and plateMargin for what the program adds.
 * An abort merely sets a flag, which waitForCaller tests between polls.
 */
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
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace engine {

Engine::Engine() : Engine(0) {}

Engine::Engine(int type) : type_(type) {
    // Owned here: the destructor and createModelManager hand it back through the factory.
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

// True means that the program ended, not that it succeeded; Caller::endedCleanly tells that.
bool Engine::waitForCaller(Caller& caller, int from, int span) {
    for (;;) {
        if (isAborted()) {
            caller.kill();
            return false;
        }
        bool finished = false;
        const float p = caller.poll(&finished);
        // With from 10 and span 80, a progress of 0.5 reports 50; fractions of a percent are cut
        // off.
        report(from + static_cast<int>(span * p));
        if (finished)
            return true;
    }
}

int Engine::runRequest(const SliceParam* param, const Request& request) {
    const auto print = [this, &request](const std::string& message, const std::string& cause) {
        failure_ = cause;
        if (request.file)
            printLog(request.file, request.line, "%s\n", message.c_str());
        else
            std::printf("%s\n", message.c_str());
    };
    int result = 0;
    try {
        // Tested inside the guard, so a missing param is printed like any other failure. The
        // cleanup below then runs although prepare did not, so kill and removeTempFiles must cope
        // with nothing having been started.
        if (!param)
            throw Exception(-1, "No Slice Parameters!");
        request.prepare();
        if (request.started >= 0)
            report(request.started);
        // request.kill is not called on this path: wait has to end the programs itself before it
        // returns false, as waitForCaller does.
        if (!request.wait()) {
            request.removeTempFiles();
            return 1;
        }
        report(request.waited);
        // A successful request returns without calling removeTempFiles.
        request.convert();
        report(100);
        return 0;
    } catch (const Exception& e) {
        print(e.message(), e.cause());
        result = e.code();
    } catch (...) {
        print(request.unknown, request.unknown);
        result = -1;
    }
    // The programs go first, so that none still writes to the files being removed. Both calls
    // stand outside the guard: an exception from either leaves runRequest.
    request.kill();
    request.removeTempFiles();
    return result;
}

Engine::ToolMeshes Engine::sortMeshes(const std::vector<graph::MeshId*>& models,
                                      const SliceParam* param, bool withSupports,
                                      SupportLists lists) {
    if (!models_)
        throw Exception(3, "No Model Manager For The Mesh Export!");
    // The extruder that prints supports when the choice leaves them to what they hold up.
    const auto supportTool = [param](int holder) {
        // Choice 2 gives 0 and choice 3 gives 1 whatever the holder; with any other choice a model
        // on extruder 1 keeps its supports on 1.
        return param->support == 2 ? 0 : param->support == 3 ? 1 : holder;
    };
    ToolMeshes sorted;
    std::vector<MeshInstance> apart;
    // Cleared even when no supports are wanted, or printShape would add those of an earlier call.
    supportsOf_[0].clear();
    supportsOf_[1].clear();
    for (graph::MeshId* id : models) {
        MeshInstance instance;
        if (models_->getModelMesh(&instance, id) != 0)
            throw Exception(3, "Fail To Find A Model To Slice!");
        // Any extruder number but 1 counts as 0, which keeps the index within the two lists.
        const int tool = models_->getExtruder(id) == 1 ? 1 : 0;
        sorted.models[tool].push_back(instance);
        if (!withSupports)
            continue;
        std::vector<MeshInstance> supports;
        if (models_->getSupportMeshes(&supports, id) != 0)
            throw Exception(3, "Fail To Find A Model's Supports!");
        // Supports listed Apart wait in one common list, since their extruder depends on which
        // ones hold models, known only after the loop.
        std::vector<MeshInstance>& list =
            lists == SupportLists::Apart ? apart : sorted.models[supportTool(tool)];
        list.insert(list.end(), supports.begin(), supports.end());
        if (lists == SupportLists::WithModels)
            supportsOf_[supportTool(tool)].insert(supportsOf_[supportTool(tool)].end(),
                                                  supports.begin(), supports.end());
    }
    if (lists == SupportLists::Apart) {
        // With models on both extruders and no fixed choice this gives 0; with models on the left
        // alone it gives 1.
        const int tool = supportTool(sorted.models[0].empty() ? 1 : 0);
        // Copied before the move below empties the list.
        supportsOf_[tool] = apart;
        sorted.supports[tool] = std::move(apart);
    }
    // An extruder that prints nothing but supports counts as used too.
    rightUsed_ = sorted.prints(0);
    leftUsed_ = sorted.prints(1);
    if (!rightUsed_ && !leftUsed_)
        throw Exception(3, "No Model To Slice!");
    return sorted;
}

void Engine::useWorkDir(const SliceParam* param) {
    const QString workDir =
        param->engine.workDir.isEmpty() ? QDir::tempPath() : param->engine.workDir;
    // mkpath creates missing parent folders as well and accepts a folder that exists.
    QDir().mkpath(workDir);
    TempFileMgr::instance().setDir(workDir);
}

void Engine::removeStale(std::initializer_list<QString> paths) {
    for (const QString& stale : paths) {
        // A missing file is no error. The first file that cannot be removed ends the loop, leaving
        // the later ones in place.
        if (QFile::exists(stale) && !QFile::remove(stale))
            throw Exception(3, "Cannot Remove The Old File " + text(stale) + "!");
    }
}

void Engine::saveThumbnail(const QImage* image, QString* path) {
    if (!image || image->isNull()) {
        // The empty path tells the caller that there is no thumbnail file.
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
    // Supports are the program's own when they are asked for without stlSupport, and the scene's
    // when stlSupport is set and at least one model has some. In other cases the shape keeps its
    // default.
    if (param->support != 0 && !param->stlSupport && makesSupports())
        shape.supports = PrintShape::Supports::Program;
    else if (param->support != 0 && param->stlSupport && models_ &&
             std::any_of(models.begin(), models.end(),
                         [this](graph::MeshId* id) { return models_->getSupportCount(id) > 0; }))
        shape.supports = PrintShape::Supports::Scene;
    shape.raftLift = shape.raft ? raftLift(param) : 0.0f;
    shape.modelsOnRaft = shape.raft ? raftTop(param, 0.0f) : 0.0f;
    shape.raftSurface = shape.raft ? raftSurface(param) : 0.0f;
    shape.layerHeight = param->layerHeight;
    shape.firstLayerHeight = param->firstLayerHeight;
    shape.beadWidth = beadWidth(param);
    shape.sizeX = static_cast<float>(param->sizeX);
    shape.sizeY = static_cast<float>(param->sizeY);
    shape.sizeZ = static_cast<float>(param->sizeZ);
    // Both start at the plate, height 0: a model from 5 to 20 gives a span of 20, one from -3 to
    // 20 gives 23.
    float lowest = 0.0f;
    float highest = 0.0f;
    int placed = 0;
    for (graph::MeshId* id : models) {
        // Counted before anything is skipped, so the number stays the model's place in models.
        const int instanceOf = placed++;
        MeshInstance instance;
        if (!models_ || models_->getModelMesh(&instance, id) != 0 || !instance.mesh)
            continue;
        const Mesh& mesh = *instance.mesh;
        if (mesh.vertexCount() == 0)
            continue;
        const std::string name = text(QFileInfo(QString::fromStdString(mesh.name)).fileName());
        const int tool = models_->getExtruder(id) == 1 ? 1 : 0;
        for (PrintPart& part : findPrintParts(mesh, instance.matrix, name, kPrintableInset)) {
            part.tool = tool;
            part.instance = instanceOf;
            // A part's own height, wherever it stands, unlike the span.
            shape.tallest = std::max(shape.tallest, part.top - part.bottom);
            lowest = std::min(lowest, part.bottom);
            highest = std::max(highest, part.top);
            shape.parts.push_back(std::move(part));
        }
    }
    shape.span = highest - lowest;
    for (int tool = 0; tool < 2; ++tool) {
        // Added after the span and tallest are settled, so supports raise neither. They also
        // follow the models' parts, an order that checkFit uses.
        for (const MeshInstance& supports : supportsOf_[tool]) {
            if (!supports.mesh)
                continue;
            for (PrintPart& part : findSupportParts(*supports.mesh, supports.matrix)) {
                part.tool = tool;
                shape.parts.push_back(std::move(part));
            }
        }
    }
    return shape;
}

SlicePlanes Engine::cuts(const SliceParam* param) const {
    return SlicePlanes(param->firstLayerHeight, param->layerHeight);
}

void Engine::moveParts(PrintShape* shape, float dz, int tool) {
    // The span is measured anew over the model parts of both tools, moved or not. A part from -2
    // to 18 raised by 2 reaches from 0 to 20.
    float lowest = 0.0f;
    float highest = 0.0f;
    for (PrintPart& part : shape->parts) {
        if (tool < 0 || part.tool == tool) {
            // The three heights move together, so a part's own height, and with it the shape's
            // tallest, stays right.
            part.bottom += dz;
            part.top += dz;
            part.printableTop += dz;
        }
        if (part.support)
            continue;
        lowest = std::min(lowest, part.bottom);
        highest = std::max(highest, part.top);
    }
    if (!shape->parts.empty())
        shape->span = highest - lowest;
}

float Engine::raftLift(const SliceParam*) const {
    return 0.0f;
}

float Engine::raftTop(const SliceParam* param, float modelTop) const {
    // Goes through the virtual raftLift, so a back-end that overrides only that gets a matching
    // top.
    return modelTop + raftLift(param);
}

float Engine::raftSurface(const SliceParam*) const {
    return 0.0f;
}

float Engine::beadWidth(const SliceParam*) const {
    return 0.4f;
}

bool Engine::makesSupports() const {
    return true;
}

float Engine::plateMargin(const SliceParam*, std::string*) const {
    // A margin of 0 makes checkFit skip its plate test, so the text for what can stay unset.
    return 0.0f;
}

void Engine::checkFit(const PrintShape& shape, const SliceParam* param) const {
    if (shape.parts.empty())
        return;
    const auto mm = [](double v) { return QString::number(v, 'f', 1).toStdString(); };
    // Seeded from the first part, which is a model's whenever there is one, because printShape
    // lists supports last.
    float minX = shape.parts.front().minX;
    float maxX = shape.parts.front().maxX;
    float minY = shape.parts.front().minY;
    float maxY = shape.parts.front().maxY;
    float top = shape.parts.front().top;
    for (const PrintPart& part : shape.parts) {
        if (part.support)
            continue;
        minX = std::min(minX, part.minX);
        maxX = std::max(maxX, part.maxX);
        minY = std::min(minY, part.minY);
        maxY = std::max(maxY, part.maxY);
        top = std::max(top, part.top);
    }
    // The margins are known to a thousandth, and raftTop rounds the heights to the program's
    // layers already: a thousandth covers the arithmetic, and a job let through here stays
    // within the rounding that the audit of the output allows.
    const float slack = 0.001f;
    // A reach beyond the volume, with more decimals where a tenth would read as its edge.
    const auto beyond = [](double reach, double edge) {
        // A reach of 100.04 against an edge of 100 would read "100.0" for both, so it is given as
        // "100.04". Three decimals are the limit, even if the two still read alike.
        QString text;
        for (int decimals = 1; decimals <= 3; ++decimals) {
            text = QString::number(reach, 'f', decimals);
            if (text != QString::number(edge, 'f', decimals))
                break;
        }
        return text.toStdString();
    };
    const float height = shape.raft ? raftTop(param, top) : top;
    if (shape.raft && height > param->sizeZ + slack)
        throw Exception(2, "With the raft the print would reach " + beyond(height, param->sizeZ) +
                               " mm; the printer builds " + mm(param->sizeZ) + " mm");
    std::string what;
    const float margin = plateMargin(param, &what);
    // The plate is centred on the origin. With sizeX 200, a model reaching X 98 and a margin of 3
    // come to 101, beyond 100.001, and the job is refused.
    const float halfX = param->sizeX / 2.0f + slack;
    const float halfY = param->sizeY / 2.0f + slack;
    // The edges without the slack, for the message.
    const double edgeX = param->sizeX / 2.0;
    const double edgeY = param->sizeY / 2.0;
    if (margin > 0 && (minX - margin < -halfX || maxX + margin > halfX || minY - margin < -halfY ||
                       maxY + margin > halfY))
        throw Exception(
            2, "With the " + what + " the print would reach X " + beyond(minX - margin, -edgeX) +
                   " to " + beyond(maxX + margin, edgeX) + ", Y " + beyond(minY - margin, -edgeY) +
                   " to " + beyond(maxY + margin, edgeY) + "; the plate reaches X " + mm(-edgeX) +
                   " to " + mm(edgeX) + ", Y " + mm(-edgeY) + " to " + mm(edgeY));
}

std::string Engine::text(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

void Engine::createModelManager() {
    graph::ManagerFactory factory;
    // Made before the old one is destroyed, so models_ still points to a live manager if the
    // creation throws.
    graph::ModelManager* fresh = factory.createModelManager();
    factory.destroyModelManager(models_);
    models_ = fresh;
}

} // namespace engine
