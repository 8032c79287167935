#include "engine/SkfEngine.h"

#include "engine/Exception.h"
#include "engine/Slic3rLayout.h"
#include "engine/Slicer.h"
#include "engine/TempFileMgr.h"
#include "geometry/Mesh.h"
#include "geometry/MeshInstance.h"
#include "printcheck/AuditText.h"
#include "scene/interface/ModelManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

// Layers of the models that the raft program slices under its raft.
constexpr float kRaftModelLayers = 3.0f;

// The lowest and highest height of the instance's vertices in the world, counted from ground.
void heightRange(const MeshInstance& instance, float ground, double* low, double* high) {
    *low = std::numeric_limits<double>::max();
    *high = std::numeric_limits<double>::lowest();
    for (uint32_t v = 0; v < instance.mesh->vertexCount(); ++v) {
        const double h =
            double(instance.matrix.transformPoint(instance.mesh->vertex(v)).z) - ground;
        *low = std::min(*low, h);
        *high = std::max(*high, h);
    }
}

// Stretches up every copy that no cut crosses until its top lies just over the first cut above
// its bottom, each vertex as high over the bottom as its share of the model's own height. A
// model thinner than a layer that falls between two cuts (a slab resting on the other
// extruder's model, its bottom rounded up to the layer's top and perhaps flattened there)
// would be left out by its program, which then finds no layer at all, where a single program
// prints it as one layer. The cuts lie at the middle of the layers counted from ground; the
// copies are those layerCopies made of the models, in their order.
void reachACut(const std::vector<MeshInstance>& models, std::vector<MeshInstance>* copies,
               double layer, float ground) {
    size_t next = 0;
    for (const MeshInstance& model : models) {
        if (!model.mesh)
            continue;
        MeshInstance& copy = (*copies)[next++];
        Mesh& mesh = *copy.mesh;
        if (mesh.vertexCount() == 0 || mesh.vertexCount() != model.mesh->vertexCount())
            continue;
        double low, high, ownLow, ownHigh;
        heightRange(copy, ground, &low, &high);
        heightRange(model, ground, &ownLow, &ownHigh);
        const double cut = (std::floor(low / layer + 0.5) + 0.5) * layer;
        if (high >= cut + SlicePlanes::kNear || ownHigh <= ownLow)
            continue;
        const double scale = (cut + 2.0 * SlicePlanes::kNear - low) / (ownHigh - ownLow);
        for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
            const double own = double(model.matrix.transformPoint(model.mesh->vertex(v)).z);
            mesh.vertices[3 * v + 2] =
                static_cast<float>(ground + low + (own - ground - ownLow) * scale);
        }
        for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
            Vec3 a, b, c;
            mesh.getFaceVertices(f, a, b, c);
            Vec3 n = Vec3::cross(b - a, c - a);
            if (n.length() <= 0)
                continue;
            n.normalize();
            mesh.faceNormals[3 * f] = n.x;
            mesh.faceNormals[3 * f + 1] = n.y;
            mesh.faceNormals[3 * f + 2] = n.z;
        }
        mesh.updateBoundingBox();
    }
}

// Why tool's program laid no layer when the models it was handed are all too thin for its
// beads, each named; "" when one of them holds a printable part, and the program failed for
// another cause.
std::string thinModels(const PrintShape& shape, int tool) {
    std::string named;
    for (const PlacedModel& model : placedModels(shape.parts)) {
        if (model.whole.tool != tool)
            continue;
        if (model.printable)
            return "";
        named += (named.empty() ? "" : "; ") + audit::leftOut(model);
    }
    return named.empty() ? "" : named + "; " + audit::toolName(tool) + " lays no bead at all";
}

} // namespace

SkfEngine::SkfEngine() : Engine(0) {}

SkfEngine::~SkfEngine() = default;

int SkfEngine::slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                     const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1) {
    Request request;
    request.prepare = [&] { prepare(outPath, models, param, thumbnail0, thumbnail1); };
    request.wait = [this] { return waitCallers(1, 98); };
    request.waited = 99;
    request.convert = [&] { convert(outPath, param); };
    request.kill = [this] { killAll(); };
    request.removeTempFiles = [this] { removeTempFiles(); };
    request.unknown = "Unknown Exception While Slice!";
    return runRequest(param, request);
}

void SkfEngine::prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                        const SliceParam* param, const QImage* thumbnail0,
                        const QImage* thumbnail1) {
    useWorkDir(param);
    makeTempNames();
    removeStale({rightGcode_, leftGcode_, raftGcode_});
    // Which programs run decides the raft's height, which the check needs. Each extruder's
    // program slices the supports it prints with its models.
    ToolMeshes meshes = sortMeshes(models, param, param->stlSupport && param->support != 0,
                                   SupportLists::WithModels);
    raftUsed_ = rightUsed_ && leftUsed_;
    // Each extruder's program sees only that extruder's models and so can support only them:
    // a plate's own supports on both extruders print with each model's extruder (choice 1).
    if (!param->stlSupport && (param->support == 2 || param->support == 3) && raftUsed_)
        throw Exception(kSliceSettingFail,
                        "Skeinforge Cannot Print The Supports Of Both Extruders' Models With One "
                        "Extruder: Choose Supports On, Or The Scene's Supports!");
    std::vector<MeshInstance> right = std::move(meshes.models[0]);
    std::vector<MeshInstance> left = std::move(meshes.models[1]);
    PrintShape shape = printShape(models, param);
    const float ground = lowestPoint({&right, &left});
    moveParts(&shape, -ground);
    if (raftUsed_) {
        // Each extruder's program lays its models onto the plate and cuts its layers from
        // there; the merge lifts its layers back. Each is handed copies whose lowest point lies
        // on a layer's top over the lowest of both, so that both programs cut on one layer grid
        // and a face where one extruder's model rests on the other's is found on one layer,
        // at every height the two meet.
        const SlicePlanes planes = cuts(param);
        LayerCopies rightCopies = layerCopies(right, planes, ground);
        LayerCopies leftCopies = layerCopies(left, planes, ground);
        reachACut(right, &rightCopies.instances, planes.layer(), ground);
        reachACut(left, &leftCopies.instances, planes.layer(), ground);
        converter_.setLifts(rightCopies.lift, leftCopies.lift);
        right = std::move(rightCopies.instances);
        left = std::move(leftCopies.instances);
    } else
        converter_.setLifts(0.0f, 0.0f);
    checkFit(shape, param);
    saveMeshes(models, right, left, param);
    converter_.setShape(shape);
    shape_ = std::move(shape);
    saveThumbnail(thumbnail0, &thumb0Path_);
    saveThumbnail(thumbnail1, &thumb1Path_);
    if (isAborted())
        return;

    // With several programs the wait loop polls each in turn; their waits together stay
    // well under a second, so that an abort is seen in time.
    const int running = int(rightUsed_) + int(leftUsed_) + int(raftUsed_);
    for (SkfCaller* caller : {&rightCaller_, &leftCaller_, &raftCaller_})
        caller->setPollWait(Caller::kPollWaitMs / std::max(running, 1));
    SliceParam own = *param;
    if (raftUsed_) {
        if (raftCaller_.start(raftStl_, own) != 0)
            throw Exception(4, "Raft Progress Start Fail! " + text(param->engine.interpreter) +
                                   ": " + text(raftCaller_.startError()));
        // The raft program's output ends with its raft: the plate's own supports come from
        // the two extruders' programs, which keep the support choice.
        own.raft = 0;
        if (param->stlSupport)
            own.support = 0;
        own.skirt = false;
    }
    if (rightUsed_ && rightCaller_.start(rightStl_, own) != 0)
        throw Exception(4, "Right Progress Start Fail! " + text(param->engine.interpreter) + ": " +
                               text(rightCaller_.startError()));
    if (leftUsed_ && leftCaller_.start(leftStl_, own) != 0)
        throw Exception(4, "Left Progress Start Fail! " + text(param->engine.interpreter) + ": " +
                               text(leftCaller_.startError()));
}

void SkfEngine::makeTempNames() {
    TempFileMgr& temp = TempFileMgr::instance();
    temp.cleanup("SkfTemp");
    const QString right = temp.fileName("SkfTemp0");
    const QString left = temp.fileName("SkfTemp1");
    const QString raft = temp.fileName("SkfTempRaft");
    rightStl_ = right + ".stl";
    rightGcode_ = right + ".gcode";
    leftStl_ = left + ".stl";
    leftGcode_ = left + ".gcode";
    raftStl_ = raft + ".stl";
    raftGcode_ = raft + ".gcode";
    thumb0Path_ = temp.fileName("SkfTempThumb0") + ".bmp";
    thumb1Path_ = temp.fileName("SkfTempThumb1") + ".bmp";
    bodyPath_ = temp.fileName("SkfTempOut") + ".gcode";
    converter_.setBodyPath(bodyPath_);
    removeTempFiles();
}

void SkfEngine::saveMeshes(const std::vector<graph::MeshId*>& models,
                           const std::vector<MeshInstance>& right,
                           const std::vector<MeshInstance>& left, const SliceParam* param) {
    if (rightUsed_ && models_->saveMeshes(rightStl_, right, false, nullptr, nullptr) != 0)
        throw Exception(3, "Fail To Save Right Extruder Mesh " + text(rightStl_) + "!");
    if (leftUsed_ && models_->saveMeshes(leftStl_, left, false, nullptr, nullptr) != 0)
        throw Exception(3, "Fail To Save Left Extruder Mesh " + text(leftStl_) + "!");
    // The raft program's output ends with the raft, so its models need only be as high as
    // the program needs to put a raft under them: more than two layers.
    if (raftUsed_ &&
        models_->saveModelsPressed(raftStl_, models, kRaftModelLayers * param->layerHeight, false,
                                   nullptr, nullptr) != 0)
        throw Exception(3, "Fail To Save Raft Mesh " + text(raftStl_) + "!");
}

bool SkfEngine::waitCallers(int from, int span) {
    bool rightDone = !rightUsed_;
    bool leftDone = !leftUsed_;
    bool raftDone = !raftUsed_;
    float rightFraction = 1.0f;
    float leftFraction = 1.0f;
    float raftFraction = 1.0f;
    for (;;) {
        if (rightDone && leftDone && raftDone)
            return true;
        if (isAborted()) {
            killAll();
            return false;
        }
        if (rightUsed_ && !rightDone)
            rightFraction = rightCaller_.poll(&rightDone);
        if (leftUsed_ && !leftDone)
            leftFraction = leftCaller_.poll(&leftDone);
        if (raftUsed_ && !raftDone)
            raftFraction = raftCaller_.poll(&raftDone);
        const float least = std::min({rightFraction, leftFraction, raftFraction, 1.0f});
        report(from + static_cast<int>(span * least));
    }
}

void SkfEngine::convert(const QString& outPath, const SliceParam* param) {
    const struct {
        bool used;
        SkfCaller* caller;
        const char* name;
        int tool; // whose models it slices, -1 for both
    } programs[] = {{rightUsed_, &rightCaller_, "Right", 0},
                    {leftUsed_, &leftCaller_, "Left", 1},
                    {raftUsed_, &raftCaller_, "Raft", -1}};
    for (const auto& program : programs) {
        if (!program.used)
            continue;
        program.caller->waitForFinished();
        if (program.caller->endedCleanly())
            continue;
        const QString report = program.caller->endReport();
        const std::string thin = program.tool >= 0 && program.caller->laidNoLayer(report)
                                     ? thinModels(shape_, program.tool)
                                     : "";
        if (!thin.empty())
            throw Exception(2, std::string(program.name) + " Skeinforge laid no layer: " + thin,
                            "The print would fail on the printer: " + thin + ".");
        throw Exception(4, std::string(program.name) + " Skeinforge Failed: " + text(report));
    }
    const bool done =
        rightUsed_ && leftUsed_
            ? converter_.convertStartEndDual(outPath, rightGcode_, leftGcode_, raftGcode_, param,
                                             thumb0Path_, thumb1Path_)
            : converter_.convertStartEnd(outPath, rightUsed_ ? rightGcode_ : leftGcode_, param,
                                         rightUsed_, thumb0Path_, thumb1Path_);
    removeTempFiles();
    if (!done) {
        std::printf("Error In m_converter.convert*()!\n");
        throw Exception(2, "Gcode File Convert Fail! " + converter_.error(), converter_.cause());
    }
}

void SkfEngine::killAll() {
    for (SkfCaller* caller : {&rightCaller_, &leftCaller_, &raftCaller_})
        caller->kill();
}

void SkfEngine::removeTempFiles() {
    // The programs' own side files share their model's name: "SkfTemp0_<pid>.*".
    const QDir dir(TempFileMgr::instance().dir());
    for (const QString& stl : {rightStl_, leftStl_, raftStl_}) {
        if (stl.isEmpty())
            continue;
        const QString stem = QFileInfo(stl).completeBaseName();
        for (const QString& name : dir.entryList({stem + ".*"}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }
    for (const QString& path : {thumb0Path_, thumb1Path_, bodyPath_}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// The shipped profile's raft and skirt as slic3r lays them out (measured on its output for
// layers of 0.05 to 0.4 mm, within a thousandth of a millimetre). The first layer is as high
// as the others and every bead 0.4 mm wide.
// - The raft's three layers are the first and two of three quarters of the nozzle's width;
//   the models' layers start the contact distance above them, their first one as thick as the
//   nozzle is wide. On a plate on both extruders the raft is the raft program's, and the
//   converter puts the models' own zero a quarter layer (to a hundredth) above its top; their
//   first layer is then as high as the others.
// - The skirt's loop lies a bead's spacing (its width less its height times 1 - pi/4) beyond
//   the gap.
// - The raft's beads reach 1.5 mm out less half a bead's width and half the spacing of its
//   thickest layer. The skirt goes round the raft.
namespace {

using slic3r::beadSpacing;
using slic3r::kNozzle;
using slic3r::raftReach;

constexpr float kWidth = 0.4f;
constexpr float kContact = 0.2f; // slic3r's support_material_contact_distance
constexpr float kRaftLayer = 0.75f * kNozzle;
constexpr float kSkirtGap = 3.0f;

// The layer height as the profile is given it.
float layerOf(const SliceParam* param) {
    return slic3r::written(param->layerHeight);
}

float raftOf(const SliceParam* param) {
    return layerOf(param) + 2.0f * kRaftLayer;
}

float gapOf(const SliceParam* param) {
    return slic3r::written(0.25f * param->layerHeight);
}

} // namespace

float SkfEngine::raftLift(const SliceParam* param) const {
    const float lift = raftOf(param) + (raftUsed_ ? gapOf(param) : kContact);
    return lift - layerOf(param) / 2.0f;
}

float SkfEngine::raftTop(const SliceParam* param, float modelTop) const {
    const float layer = layerOf(param);
    if (raftUsed_)
        return slic3r::lastLayerTop(modelTop, raftOf(param) + gapOf(param), layer, layer);
    return slic3r::lastLayerTop(modelTop, raftOf(param) + kContact, kNozzle, layer);
}

float SkfEngine::raftSurface(const SliceParam* param) const {
    return raftOf(param);
}

SlicePlanes SkfEngine::cuts(const SliceParam* param) const {
    // Each extruder's program slices its own models, its first layer as high as the others.
    return SlicePlanes(layerOf(param), layerOf(param));
}

float SkfEngine::plateMargin(const SliceParam* param, std::string* what) const {
    const bool raft = param->raft != 0;
    const float layer = layerOf(param);
    *what = param->skirt ? (raft ? "skirt around the raft" : "skirt") : "raft";
    const float skirt = param->skirt ? kSkirtGap + beadSpacing(kWidth, layer) : 0.0f;
    const float raftSpacing = beadSpacing(kWidth, std::max(layer, kRaftLayer));
    return skirt + (raft ? raftReach(kWidth, raftSpacing) : 0.0f);
}

} // namespace engine
