/*
 * Loads, saves and queries models and G-code previews for callers that hold opaque handles. A load
 * turns a path into a registered model or a preview and wraps it in a handle recorded under this
 * manager; later calls turn the handle back into a shared model through findModel or findModels
 * and treat a failed lookup as absent. The saves gather mesh and matrix pairs and pass them to
 * ModelLoader, after prepareSaveTarget has marked a registered mesh of the target name stale.
 * Loads and saves catch exceptions, log them and return null or -1. The layer, time and material
 * queries read the scene's current preview and fall back to fixed values without one.
 */
#include "scene/ModelManagerImpl.h"

#include "geometry/HalfEdgeMesh.h"
#include "geometry/Log.h"
#include "geometry/Mesh.h"
#include "geometry/MeshInstance.h"
#include "geometry/MeshPickIndex.h"
#include "geometry/ModelLoader.h"
#include "geometry/PathUtil.h"
#include "scene/FaceModel.h"
#include "scene/GcodeModel.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"
#include "scene/SupportSolid.h"

#include <algorithm>
#include <memory>

namespace graph {

namespace {

// The comparison is exact, so the extension has to arrive in lower case and without its dot.
bool isModelFile(const std::string& extension) {
    return extension == "stl" || extension == "obj";
}

bool isGcodeFile(const std::string& extension) {
    return extension == "gcode" || extension == "g" || extension == "gx";
}

// Statistics modes of ModelLoader::loadGcode: from the header of a ".gx" file, or always
// estimated from the path.
constexpr int kStatsFromGxHeader = 2;
constexpr int kStatsEstimated = 1;

// Frees a handle for the manager recorder: a live handle that it or nobody recorded.
// Anything else is refused, not dereferenced.
template <class Id> void releaseHandle(Id* id, const void* recorder, const char* what) {
    // Releasing null does nothing and logs nothing.
    if (!id)
        return;
    // The second test admits the handles that getModelIds makes with a null recorder. A handle
    // recorded by another manager fails both tests and is left alone.
    if (!isRecordedBy(id, recorder) && !isRecordedBy(id, nullptr)) {
        printLog(__FILE__, __LINE__, "Refused To Release Unknown %s Handle!\n", what);
        return;
    }
    freeHandle(id);
}

// Null while the scene has no preview, so each caller needs a fallback value.
GcodeModel* sceneGcodeModel() {
    return Scene::instance()->gcodeModel();
}

// The matrix travels beside the mesh instead of being applied to its vertices, so several models
// can share one mesh and still be written at their own placements.
void appendModelInstance(std::vector<MeshInstance>& out, const FaceModel& model) {
    out.emplace_back(model.getMesh(), model.getMatrix());
}

} // namespace

// Handles that getModelIds made with a null recorder are not this manager's to free; their holders
// must release them.
ModelManagerImpl::~ModelManagerImpl() {
    freeHandlesOf(this);
}

// Gives each call its own FaceModel but reuses a registered mesh of the same name: loading one
// unchanged file twice yields two models over one mesh. Null is returned for a wrong extension, a
// failed read or an exception.
MeshId* ModelManagerImpl::loadModel(const QString& path, ProgressCallback callback, void* user) {
    const std::string native = toNativePath(path);
    const std::string extension = fileExtension(native);
    if (!isModelFile(extension)) {
        printLog(__FILE__, __LINE__, "Unsupport File Type(%s)!\n", extension.c_str());
        return nullptr;
    }
    try {
        ModelRegistry& registry = ModelRegistry::instance();
        QSharedPointer<Mesh> mesh = registry.findMeshByName(native);
        // A stale mesh counts as unknown, because a save has since targeted its file and the faces
        // in memory may differ from those on disk.
        const bool meshKnown = mesh && mesh->stale == 0;
        if (!meshKnown) {
            mesh = ModelLoader::load(native, callback, user);
            if (!mesh)
                return nullptr;
            // Index the faces here on the loading thread, so that the first hover over a big
            // model does not stall the view.
            prepareMeshIndex(*mesh);
        }
        QSharedPointer<FaceModel> model(new FaceModel(mesh));
        // Readied here on the loading thread, whose context shares lists with the view, so that
        // the first frame does not stall. These are the only lists compiled for the model: the
        // loader compiles none for the mesh, which the model does not draw through.
        model->prepareDrawing();
        // Declared outside the inner try so that it survives to the return. The inner handler only
        // rolls back; the outer one logs and turns the exception into null.
        MeshId* id = nullptr;
        // A load either completes or leaves registry and records as they were.
        try {
            registry.addModel(model);
            registry.addMesh(mesh);
            id = newMeshId(model.data(), this);
        } catch (...) {
            // The model is new in this call, so it can go unconditionally. A mesh that was already
            // known must stay, since other models may be using it; addMesh did not add it a second
            // time.
            registry.removeModel(model);
            if (!meshKnown)
                registry.removeMesh(mesh);
            throw;
        }
        // Set only after everything has succeeded, so a failed load keeps the previous name.
        fileName = path;
        return id;
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Load Model(%s)!\n", native.c_str());
        return nullptr;
    }
}

// Unlike loadModel, this touches neither the registry nor fileName: the preview belongs to the
// returned handle. In this mode the loader takes the figures of a "gx" file from its header and
// estimates them for "g" and "gcode".
GcodeId* ModelManagerImpl::loadGcode(const QString& path, ProgressCallback callback, void* user) {
    const std::string native = toNativePath(path);
    const std::string extension = fileExtension(native);
    if (!isGcodeFile(extension)) {
        printLog(__FILE__, __LINE__, "Unknown File Type(%s)\n", extension.c_str());
        return nullptr;
    }
    try {
        int mode = kStatsFromGxHeader;
        std::unique_ptr<GcodeModel> preview(ModelLoader::loadGcode(native, callback, user, &mode));
        if (!preview)
            return nullptr;
        // Ownership moves into the handle here; until then the unique_ptr frees the preview if
        // anything throws.
        return newGcodeId(std::move(preview), this);
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Load Model(%s)!\n", native.c_str());
        return nullptr;
    }
}

// Builds a whole preview just to read its figures, then drops it on return, leaving the scene as
// it was. Null outputs are skipped, and on failure none of the outputs is written. The mode asks
// for an estimate even for "gx", so the time can differ from what loadGcode shows for the same
// file.
int ModelManagerImpl::getGcodeInfo(const QString& path, float* minutes, float* material2,
                                   float* material1) {
    const std::string native = toNativePath(path);
    const std::string extension = fileExtension(native);
    if (!isGcodeFile(extension)) {
        printLog(__FILE__, __LINE__, "Unknown File Type(%s)\n", extension.c_str());
        return -1;
    }
    try {
        int mode = kStatsEstimated;
        std::unique_ptr<GcodeModel> preview(
            ModelLoader::loadGcode(native, nullptr, nullptr, &mode));
        if (preview) {
            const int right = 2;
            const int left = 1;
            if (minutes)
                *minutes = preview->printTime();
            if (material2)
                *material2 = preview->material(right);
            if (material1)
                *material1 = preview->material(left);
            return 0;
        }
    } catch (...) {
    }
    // Both a null preview and a swallowed exception arrive here, so they share one message and one
    // result.
    printLog(__FILE__, __LINE__, "Fail To Load Model(%s)!\n", native.c_str());
    return -1;
}

// The flag goes up before a byte is written, so even a save that breaks off halfway makes the next
// load read the disk. The mesh stays registered, and models that share it keep using it.
bool ModelManagerImpl::prepareSaveTarget(const std::string& nativePath) {
    if (QSharedPointer<Mesh> mesh = ModelRegistry::instance().findMeshByName(nativePath))
        mesh->stale = 1;
    const std::string extension = fileExtension(nativePath);
    if (isModelFile(extension))
        return true;
    printLog(__FILE__, __LINE__, "Unsupport File Type(%s)!\n", extension.c_str());
    return false;
}

// Expects a native path, already converted by the caller. The loader's own result is passed
// through; a refused type or an exception gives -1.
int ModelManagerImpl::saveInstances(const std::string& path,
                                    const std::vector<MeshInstance>& instances, bool binary,
                                    ProgressCallback callback, void* user) {
    try {
        if (!prepareSaveTarget(path))
            return -1;
        return ModelLoader::save(path, instances, binary, callback, user);
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Save Model In File(%s)!\n", path.c_str());
        return -1;
    }
}

// Collects every instance before the target is touched, so an exception while building support
// solids, or an empty result, neither marks a mesh stale nor starts a file.
int ModelManagerImpl::saveModelList(const QString& path,
                                    const std::vector<QSharedPointer<FaceModel>>& models,
                                    bool binary, Content content, ProgressCallback callback,
                                    void* user) {
    const std::string native = toNativePath(path);
    std::vector<MeshInstance> instances;
    try {
        // The two tests together cover the three modes: ModelsOnly passes just this one,
        // SupportsOnly just the next, and ModelsAndSupports both. With both, all models come first
        // and all supports after them.
        if (content != SupportsOnly) {
            for (const auto& model : models)
                appendModelInstance(instances, *model);
        }
        if (content != ModelsOnly) {
            for (const auto& model : models)
                appendSupportSolids(model->getSupports(), &instances);
        }
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Save Model In File(%s)!\n", native.c_str());
        return -1;
    }
    // Nothing to write (no model resolved, nothing picked, no supports) is a failed save, as
    // for an empty list of instances, not a success without a file.
    if (instances.empty())
        return -1;
    return saveInstances(native, instances, binary, callback, user);
}

// Handles that do not resolve are dropped, not reported: of three ids with one already released,
// the other two models are saved and the call can still succeed.
int ModelManagerImpl::saveIds(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                              Content content, ProgressCallback callback, void* user) {
    return saveModelList(path, findModels(ids), binary, content, callback, user);
}

// With pickedOnly and nothing picked the list is empty, which saveModelList reports as -1.
int ModelManagerImpl::saveScene(const QString& path, bool pickedOnly, bool binary, Content content,
                                ProgressCallback callback, void* user) {
    const auto& models = pickedOnly ? PickSet::instance().picked() : Scene::instance()->models();
    return saveModelList(path, models, binary, content, callback, user);
}

// Writes the caller's own instances, with no handle or scene lookup. The empty test comes before
// saveInstances so that a refused call does not mark a mesh stale.
int ModelManagerImpl::saveMeshes(const QString& path, const std::vector<MeshInstance>& instances,
                                 bool binary, ProgressCallback callback, void* user) {
    if (instances.empty())
        return -1;
    return saveInstances(toNativePath(path), instances, binary, callback, user);
}

int ModelManagerImpl::saveModels(const QString& path, const std::vector<MeshId*>& ids, bool binary,
                                 ProgressCallback callback, void* user) {
    return saveIds(path, ids, binary, ModelsAndSupports, callback, user);
}

int ModelManagerImpl::saveSceneModels(const QString& path, bool pickedOnly, bool binary,
                                      ProgressCallback callback, void* user) {
    return saveScene(path, pickedOnly, binary, ModelsAndSupports, callback, user);
}

int ModelManagerImpl::saveModelMeshes(const QString& path, const std::vector<MeshId*>& ids,
                                      bool binary, ProgressCallback callback, void* user) {
    return saveIds(path, ids, binary, ModelsOnly, callback, user);
}

int ModelManagerImpl::saveSceneModelMeshes(const QString& path, bool pickedOnly, bool binary,
                                           ProgressCallback callback, void* user) {
    return saveScene(path, pickedOnly, binary, ModelsOnly, callback, user);
}

int ModelManagerImpl::saveSupportMeshes(const QString& path, const std::vector<MeshId*>& ids,
                                        bool binary, ProgressCallback callback, void* user) {
    return saveIds(path, ids, binary, SupportsOnly, callback, user);
}

int ModelManagerImpl::saveSceneSupportMeshes(const QString& path, bool pickedOnly, bool binary,
                                             ProgressCallback callback, void* user) {
    return saveScene(path, pickedOnly, binary, SupportsOnly, callback, user);
}

// Does not go through saveModelList, because savePressed also needs the height and a box around
// the models. Here each model is followed directly by its own supports.
int ModelManagerImpl::saveModelsPressed(const QString& path, const std::vector<MeshId*>& ids,
                                        float height, bool binary, ProgressCallback callback,
                                        void* user) {
    const std::string native = toNativePath(path);
    try {
        if (!prepareSaveTarget(native))
            return -1;
        const std::vector<QSharedPointer<FaceModel>> models = findModels(ids);
        std::vector<MeshInstance> instances;
        for (const auto& model : models) {
            appendModelInstance(instances, *model);
            appendSupportSolids(model->getSupports(), &instances);
        }
        // As for the other saves: no model to write is a failure, not a success without a file.
        if (instances.empty())
            return -1;
        // The box is merged from what the models report as their boxes, not measured from the
        // collected instances.
        return ModelLoader::savePressed(native, instances, height, modelsBoundingBox(models),
                                        binary, callback, user);
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Press And Save Model In Fail(%s)!\n", native.c_str());
        return -1;
    }
}

// On failure out is left untouched, so the caller must check the result before reading it.
int ModelManagerImpl::getModelMesh(MeshInstance* out, MeshId* id) {
    const QSharedPointer<FaceModel> model = findModel(id);
    if (!model || !out)
        return -1;
    out->mesh = model->getMesh();
    out->matrix = model->getMatrix();
    return 0;
}

// The list is emptied before the lookup, so an unknown handle never leaves old entries behind. The
// result tells the cases apart: -1 for an unknown handle, 0 for a known model even if it has no
// supports.
int ModelManagerImpl::getSupportMeshes(std::vector<MeshInstance>* out, MeshId* id) {
    if (!out)
        return -1;
    out->clear();
    const QSharedPointer<FaceModel> model = findModel(id);
    if (!model)
        return -1;
    appendSupportSolids(model->getSupports(), out);
    return 0;
}

void ModelManagerImpl::releaseMeshId(MeshId* id) {
    releaseHandle(id, this, "Model");
}

void ModelManagerImpl::releaseGcodeId(GcodeId* id) {
    releaseHandle(id, this, "Gcode");
}

// Returns 0 for an unknown handle too, so removing twice is harmless. The handle itself is not
// released here; that remains a separate releaseMeshId call.
int ModelManagerImpl::removeModel(MeshId* id) {
    if (const QSharedPointer<FaceModel> model = findModel(id))
        Scene::instance()->removeModel(model);
    return 0;
}

int ModelManagerImpl::getExtruder(MeshId* id) {
    const QSharedPointer<FaceModel> model = findModel(id);
    return model ? model->getExtruder() : 0;
}

// The result is the scene's redraw flag, not success: an unknown handle or a null extruder changes
// nothing and still returns that flag.
bool ModelManagerImpl::setExtruder(MeshId* id, const int* extruder) {
    const QSharedPointer<FaceModel> model = findModel(id);
    if (model && extruder)
        model->setExtruder(*extruder);
    return Scene::instance()->needsRedraw();
}

// A null extruder or the value 0 selects every model; with 2, for example, models on extruder 1
// are skipped.
void ModelManagerImpl::getModelIds(std::vector<MeshId*>* out, const int* extruder) {
    if (!out)
        return;
    out->clear();
    const int wanted = extruder ? *extruder : 0;
    for (const auto& model : Scene::instance()->models()) {
        if (wanted != 0 && wanted != model->getExtruder())
            continue;
        // A model loaded through this manager gives back its recorded handle, so repeated calls
        // return the same pointer for it. For other models each call makes a new handle, and the
        // list can therefore mix both kinds.
        MeshId* recorded = recordedMeshId(model.data(), this);
        // A handle made here is not recorded: its holder releases it.
        out->push_back(recorded ? recorded : newMeshId(model.data(), nullptr));
    }
}

// Here 0 is no wildcard as it is in getModelIds: it matches only models whose extruder is 0.
bool ModelManagerImpl::isExtruderUsed(const int* extruder) {
    if (!extruder)
        return false;
    const auto& models = Scene::instance()->models();
    return std::any_of(models.begin(), models.end(),
                       [&](const auto& model) { return model->getExtruder() == *extruder; });
}

int ModelManagerImpl::getLayerCount() {
    const GcodeModel* preview = sceneGcodeModel();
    return preview ? preview->layerCount() : 0;
}

// One less than the preview's own number, so its layer 5 is reported as 4; -1 stands for no
// preview.
int ModelManagerImpl::getCurrentLayer() {
    const GcodeModel* preview = sceneGcodeModel();
    return preview ? preview->currentLayer() - 1 : -1;
}

void ModelManagerImpl::setCurrentLayer(int layer) {
    if (GcodeModel* preview = sceneGcodeModel())
        preview->setCurrentLayer(layer);
}

float ModelManagerImpl::getPrintTime() {
    const GcodeModel* preview = sceneGcodeModel();
    return preview ? preview->printTime() : 0.0f;
}

// A null code gives 0, the same as having no preview, so 0 alone does not prove that no material
// is used.
float ModelManagerImpl::getMaterial(const int* extruderCode) {
    const GcodeModel* preview = sceneGcodeModel();
    return preview && extruderCode ? preview->material(*extruderCode) : 0.0f;
}

// Keep this in step with isModelFile: a suffix offered here but not accepted there would be
// refused by loadModel.
QStringList ModelManagerImpl::getModelSuffixes() {
    return {"stl", "obj"};
}

// Leaves out "gx", which getGxSuffixes lists apart, although isGcodeFile accepts all three.
QStringList ModelManagerImpl::getGcodeSuffixes() {
    return {"g", "gcode"};
}

QStringList ModelManagerImpl::getGxSuffixes() {
    return {"gx"};
}

// The path of the last successful loadModel; G-code loads and saves do not change it.
QString ModelManagerImpl::getFileName() {
    return fileName;
}

// Builds the half-edge structure anew on each call, so the cost grows with the mesh. The answer is
// also stored on the model. The null test on the mesh covers an unknown handle too, which makes
// the later use of model valid.
bool ModelManagerImpl::hasModelErrors(MeshId* id) {
    const QSharedPointer<FaceModel> model = findModel(id);
    const QSharedPointer<Mesh> mesh = model ? model->getMesh() : QSharedPointer<Mesh>();
    if (!mesh)
        return false;
    const bool open = HalfEdgeMesh(mesh->vertices, mesh->indices).hasOpenEdges();
    model->setHasOpenEdges(open);
    return open;
}

// 0 means either no supports or an unknown handle.
int ModelManagerImpl::getSupportCount(MeshId* id) {
    const QSharedPointer<FaceModel> model = findModel(id);
    return model ? model->supportCount() : 0;
}

} // namespace graph
