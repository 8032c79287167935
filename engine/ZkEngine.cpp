#include "engine/ZkEngine.h"

#include "engine/Exception.h"
#include "engine/Slic3rLayout.h"
#include "engine/TempFileMgr.h"
#include "engine/ZkConverter.h"
#include "scene/interface/ModelManager.h"

#include <QFile>
#include <algorithm>

namespace engine {

ZkEngine::ZkEngine() : Engine(2) {}

ZkEngine::~ZkEngine() = default;

int ZkEngine::slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                    const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1) {
    Request request;
    request.prepare = [&] { prepare(outPath, models, param, thumbnail0, thumbnail1); };
    request.wait = [this] { return waitCaller(1, 98); };
    request.waited = 99;
    request.convert = [&] { convert(outPath, param); };
    request.kill = [this] { caller_.kill(); };
    request.removeTempFiles = [this] { removeTempFiles(); };
    request.unknown = "Unknown Exception While Slicing!";
    return runRequest(param, request);
}

void ZkEngine::prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                       const SliceParam* param, const QImage* thumbnail0,
                       const QImage* thumbnail1) {
    useWorkDir(param);
    makeTempNames();
    removeStale({gcodePath_, confPath_});
    // The program takes the supports in files of their own.
    const ToolMeshes meshes =
        sortMeshes(models, param, param->stlSupport && param->support != 0, SupportLists::Apart);
    // The program lowers everything it is handed onto the plate together.
    const float ground = lowestPoint(
        {&meshes.models[0], &meshes.models[1], &meshes.supports[0], &meshes.supports[1]});
    shape_ = printShape(models, param);
    moveParts(&shape_, -ground);
    checkFit(shape_, param);
    saveMeshes(meshes, ground, param);
    QFile source(param->engine.config);
    if (!source.copy(confPath_))
        throw Exception(5, "Fail To Copy Config File " + text(param->engine.config) + " To " +
                               text(confPath_) + ": " + text(source.errorString()));
    QFile::setPermissions(confPath_, QFile::ReadOwner | QFile::WriteOwner);
    saveThumbnail(thumbnail0, &thumb0Path_);
    saveThumbnail(thumbnail1, &thumb1Path_);
    SliceParam own = *param;
    own.engine.config = confPath_;
    if (isAborted())
        return;
    if (caller_.start(gcodePath_, meshFiles_, own) != 0)
        throw Exception(4, "rududoze Caller Start Fail! " + text(param->engine.program) + ": " +
                               text(caller_.startError()));
}

void ZkEngine::makeTempNames() {
    TempFileMgr& temp = TempFileMgr::instance();
    temp.cleanup("ZkTemp");
    meshFiles_.assign(4, ZkMeshFile());
    const char* names[4] = {"ZkTemp0", "ZkTemp1", "ZkTempSup0", "ZkTempSup1"};
    for (int i = 0; i < 4; ++i) {
        meshFiles_[i].path = temp.fileName(names[i]) + ".stl";
        meshFiles_[i].kind = i < 2 ? 0 : 1;
        meshFiles_[i].extruder = i % 2;
    }
    gcodePath_ = temp.fileName("ZkTemp") + ".gcode";
    thumb0Path_ = temp.fileName("ZkTempThumb0") + ".bmp";
    thumb1Path_ = temp.fileName("ZkTempThumb1") + ".bmp";
    confPath_ = temp.fileName("ZkTempConf") + ".conf";
    for (const ZkMeshFile& file : meshFiles_)
        QFile::remove(file.path);
    QFile::remove(thumb0Path_);
    QFile::remove(thumb1Path_);
}

void ZkEngine::saveMeshes(const ToolMeshes& meshes, float ground, const SliceParam* param) {
    const bool both = meshes.prints(0) && meshes.prints(1);
    // In the order of meshFiles_.
    const std::vector<MeshInstance>* files[4] = {&meshes.models[0], &meshes.models[1],
                                                 &meshes.supports[0], &meshes.supports[1]};
    const char* what[4] = {"Right Extruder Mesh", "Left Extruder Mesh", "Support Mesh",
                           "Support Mesh"};
    const SlicePlanes planes = cuts(param);
    for (int i = 0; i < 4; ++i) {
        if (files[i]->empty()) {
            meshFiles_[i].path.clear();
            continue;
        }
        const int saved = models_->saveMeshes(meshFiles_[i].path,
                                              both ? offCuts(*files[i], planes, ground) : *files[i],
                                              true, nullptr, nullptr);
        if (saved != 0)
            throw Exception(3, std::string("Fail To Save ") + what[i] + " " +
                                   text(meshFiles_[i].path) + "!");
    }
}

bool ZkEngine::waitCaller(int from, int span) {
    return waitForCaller(caller_, from, span);
}

void ZkEngine::convert(const QString& outPath, const SliceParam* param) {
    caller_.waitForFinished();
    if (!caller_.endedCleanly())
        throw Exception(4, "rududoze Failed: " + text(caller_.endReport()));
    const bool right = !meshFiles_[0].path.isEmpty() || !meshFiles_[2].path.isEmpty();
    const bool left = !meshFiles_[1].path.isEmpty() || !meshFiles_[3].path.isEmpty();
    const bool supports = !meshFiles_[2].path.isEmpty() || !meshFiles_[3].path.isEmpty();
    ZkConverter converter;
    converter.setShape(shape_);
    const bool done = converter.convert(outPath, gcodePath_, right, left, supports, param,
                                        thumb0Path_, thumb1Path_);
    removeTempFiles();
    if (!done)
        throw Exception(2, "ZkConverter Fail! " + converter.error(), converter.cause());
}

void ZkEngine::removeTempFiles() {
    for (const ZkMeshFile& file : meshFiles_) {
        if (!file.path.isEmpty())
            QFile::remove(file.path);
    }
    for (const QString& path : {gcodePath_, thumb0Path_, thumb1Path_, confPath_}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// The shipped configuration's raft and pre-extrusion wall as slic3r lays them out (measured
// on its output for first layers and layers of 0.05 to 0.4 mm, within a thousandth of a
// millimetre); there is no skirt. The configuration holds both heights between 0.05 and 0.4
// mm, and every bead 0.4 mm wide.
// - The raft's three layers are the first and two of three quarters of the nozzle's width;
//   the models' layers start the raft's lift (0.21 mm) above them, their first one as thick
//   as the nozzle is wide.
// - The wall's two loops lie a bead's spacing (its width less its height times 1 - pi/4)
//   apart, the first one spacing beyond the wall's distance.
// - The raft's beads reach 1.5 mm out less half a bead's width and half the spacing of its
//   thickest layer. The wall goes round the raft.
namespace {

using slic3r::beadSpacing;
using slic3r::kNozzle;
using slic3r::raftReach;

constexpr float kWidth = 0.4f;
constexpr float kLift = 0.21f;
constexpr float kRaftLayer = 0.75f * kNozzle;
constexpr float kWallDistance = 5.0f;
constexpr int kWallLoops = 2;

// A height as the configuration holds it.
float held(float mm) {
    return std::min(std::max(mm, 0.05f), 0.4f);
}

float liftOf(const SliceParam* param) {
    return held(param->firstLayerHeight) + 2.0f * kRaftLayer + kLift;
}

} // namespace

float ZkEngine::raftLift(const SliceParam* param) const {
    return liftOf(param) - held(param->layerHeight) / 2.0f;
}

float ZkEngine::raftTop(const SliceParam* param, float modelTop) const {
    return slic3r::lastLayerTop(modelTop, liftOf(param), kNozzle, held(param->layerHeight));
}

SlicePlanes ZkEngine::cuts(const SliceParam* param) const {
    // Over the raft the models' first layer is as thick as the nozzle is wide.
    return SlicePlanes(param->raft != 0 ? kNozzle : held(param->firstLayerHeight),
                       held(param->layerHeight));
}

float ZkEngine::raftSurface(const SliceParam* param) const {
    return held(param->firstLayerHeight) + 2.0f * kRaftLayer;
}

float ZkEngine::plateMargin(const SliceParam* param, std::string* what) const {
    const bool raft = param->raft != 0;
    const float first = held(param->firstLayerHeight);
    *what = param->wall != 0 ? (raft ? "pre-extrusion wall around the raft" : "pre-extrusion wall")
                             : "raft";
    const float wall =
        param->wall != 0 ? kWallDistance + kWallLoops * beadSpacing(kWidth, first) : 0.0f;
    const float raftSpacing = beadSpacing(kWidth, std::max(first, kRaftLayer));
    return wall + (raft ? raftReach(kWidth, raftSpacing) : 0.0f);
}

} // namespace engine
