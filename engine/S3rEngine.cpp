#include "engine/S3rEngine.h"

#include "engine/AmfWriter.h"
#include "engine/Exception.h"
#include "engine/S3rConverter.h"
#include "engine/Slic3rLayout.h"
#include "engine/TempFileMgr.h"
#include "scene/interface/ModelManager.h"

#include <QFile>

namespace engine {

S3rEngine::S3rEngine() : Engine(1) {}

S3rEngine::~S3rEngine() = default;

int S3rEngine::slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                     const SliceParam* param, const QImage* thumb0, const QImage* thumb1) {
    Request request;
    request.prepare = [&] { prepare(outPath, models, param, thumb0, thumb1); };
    request.started = 5;
    request.wait = [this] { return waitCaller(5, 90); };
    request.waited = 95;
    request.convert = [&] { convert(outPath, param); };
    request.kill = [this] { m_caller.kill(); };
    request.removeTempFiles = [this] { removeTempFiles(); };
    request.file = __FILE__;
    request.line = __LINE__;
    return runRequest(param, request);
}

bool S3rEngine::waitCaller(int from, int span) {
    return waitForCaller(m_caller, from, span);
}

void S3rEngine::prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                        const SliceParam* param, const QImage* thumb0, const QImage* thumb1) {
    useWorkDir(param);
    makeTempNames();
    // The program writes its G-code beside the model file.
    removeStale({m_gcodePath});
    // With stlSupport the scene's supports go to the program whatever the support choice, as
    // they do in saveStl's file of one extruder.
    const ToolMeshes meshes =
        sortMeshes(models, param, param->stlSupport, SupportLists::WithModels);
    const std::vector<MeshInstance>& right = meshes.models[0];
    const std::vector<MeshInstance>& left = meshes.models[1];
    // The program lowers everything it is handed onto the plate together.
    const float ground = lowestPoint({&right, &left});
    shape_ = printShape(models, param);
    moveParts(&shape_, -ground);
    checkFit(shape_, param);
    saveStl(models, right, left, ground, param);
    saveThumbnail(thumb0, &m_smallThumbPath);
    saveThumbnail(thumb1, &m_bigThumbPath);
    if (isAborted())
        return;
    if (m_caller.start(m_modelPath, param, rightUsed_, leftUsed_) != 0)
        throw Exception(4, "S3r Caller Start Fail! " + text(param->engine.program) + ": " +
                               text(m_caller.startError()));
}

void S3rEngine::makeTempNames() {
    TempFileMgr& temp = TempFileMgr::instance();
    temp.cleanup("S3rTemp");
    m_stlPath = temp.fileName("S3rTemp") + ".stl";
    m_amfPath = temp.fileName("S3rTemp") + ".amf";
    m_gcodePath = temp.fileName("S3rTemp") + ".gcode";
    m_smallThumbPath = temp.fileName("S3rSmallThumb") + ".bmp";
    m_bigThumbPath = temp.fileName("S3rBigThumb") + ".bmp";
    for (const QString& path : {m_stlPath, m_amfPath, m_smallThumbPath, m_bigThumbPath})
        QFile::remove(path);
}

void S3rEngine::saveStl(const std::vector<graph::MeshId*>& models,
                        const std::vector<MeshInstance>& right,
                        const std::vector<MeshInstance>& left, float ground,
                        const SliceParam* param) {
    if (rightUsed_ && leftUsed_) {
        const SlicePlanes planes = cuts(param);
        if (saveMesh(m_amfPath, offCuts(right, planes, ground), offCuts(left, planes, ground)) < 1)
            throw Exception(3, "Fail To Save Mesh In Temp Amf File " + text(m_amfPath) + "!");
        m_modelPath = m_amfPath;
        return;
    }
    const int saved = param->stlSupport
                          ? models_->saveModels(m_stlPath, models, true, nullptr, nullptr)
                          : models_->saveModelMeshes(m_stlPath, models, true, nullptr, nullptr);
    if (saved != 0)
        throw Exception(3, "Fail To Save Mesh In Temp Stl File " + text(m_stlPath) + "!");
    m_modelPath = m_stlPath;
}

void S3rEngine::convert(const QString& outPath, const SliceParam* param) {
    m_caller.waitForFinished();
    if (!m_caller.endedCleanly())
        throw Exception(4, "Slic3r Failed: " + text(m_caller.endReport()));
    S3rConverter converter;
    converter.setShape(shape_);
    const bool done = converter.convert(outPath, m_gcodePath, rightUsed_, leftUsed_, param,
                                        m_smallThumbPath, m_bigThumbPath);
    removeTempFiles();
    if (!done)
        throw Exception(2, "S3rConverter Fail! " + converter.error(), converter.cause());
}

void S3rEngine::removeTempFiles() {
    for (const QString& path : {m_stlPath, m_amfPath, m_gcodePath, m_smallThumbPath, m_bigThumbPath,
                                m_caller.configPath()}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// The shipped configuration's raft of one layer, skirt and wall, as slic3r lays them out
// (measured on its output for first layers of 0.05 to 1.0 mm and layers of 0.05 to 0.4 mm,
// within a thousandth of a millimetre):
// - The raft is the first layer; the models' layers start the contact distance above it, their
//   first one as thick as the nozzle is wide.
// - A loop of the skirt lies a bead's spacing (its width less its height times 1 - pi/4) out
//   from the one inside it, the first from the skirt distance; on the first layer a bead is
//   twice as wide as the layer is high.
// - The raft's beads reach 1.5 mm out less half a support bead's width (1.1 nozzles) and
//   half its spacing; a first layer under 0.07 mm holds no raft.
// The skirt goes round the raft.
namespace {

using slic3r::beadSpacing;
using slic3r::kNozzle;
using slic3r::raftReach;
using slic3r::written;

constexpr float kContact = 0.2f; // slic3r's support_material_contact_distance
constexpr float kSkirtDistance = 4.0f;
constexpr float kThinnestRaft = 0.07f;
constexpr float kOuterWidth = 1.1f * kNozzle; // of the outer loop and the supports' beads

} // namespace

float S3rEngine::raftLift(const SliceParam* param) const {
    return written(param->firstLayerHeight) + kContact - written(param->layerHeight) / 2.0f;
}

float S3rEngine::raftTop(const SliceParam* param, float modelTop) const {
    return slic3r::lastLayerTop(modelTop, written(param->firstLayerHeight) + kContact, kNozzle,
                                written(param->layerHeight));
}

SlicePlanes S3rEngine::cuts(const SliceParam* param) const {
    // Over the raft the models' first layer is as thick as the nozzle is wide.
    const float first = written(param->firstLayerHeight);
    const bool raft = param->raft != 0 && first >= kThinnestRaft - 0.001f;
    return SlicePlanes(raft ? kNozzle : first, written(param->layerHeight));
}

float S3rEngine::raftSurface(const SliceParam* param) const {
    return written(param->firstLayerHeight);
}

float S3rEngine::beadWidth(const SliceParam*) const {
    // The outer loop's, the bead that meets the other tool's models.
    return kOuterWidth;
}

float S3rEngine::plateMargin(const SliceParam* param, std::string* what) const {
    const float first = written(param->firstLayerHeight);
    const bool raft = param->raft != 0 && first >= kThinnestRaft - 0.001f;
    const int loops = param->wall != 0 ? 2 : param->skirt ? 1 : 0;
    const float spacing = beadSpacing(2.0f * first, first);
    const float around = loops > 0 ? kSkirtDistance + loops * spacing : 0.0f;
    const float supportWidth = kOuterWidth;
    *what = param->wall != 0 ? "wall" : param->skirt ? "skirt" : "raft";
    if (raft && around > 0)
        *what += " around the raft";
    return around + (raft ? raftReach(supportWidth, beadSpacing(supportWidth, first)) : 0.0f);
}

} // namespace engine
