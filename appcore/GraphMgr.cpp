/*
 * Passes loading, saving, support generation and project changes on to the scene managers and
 * reports the results as signals. A load has two halves: loadModel, loadGcode or loadProject reads
 * the file and emits a private signal with the handle, and the matching slot puts it into the
 * scene on the thread this object belongs to. The operations ask refuseWhileJobRuns first; the
 * load slots do not, since they finish a load already admitted. Replacing the project goes through
 * clearScene, which also gives back the old model handles.
 */
#include "appcore/GraphMgr.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskGenSupport.h"
#include "appcore/TaskLoadFile.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskSaveFile.h"
#include "appcore/UiStateMgr.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportEditBackendImpl.h"

#include <QThread>
#include <stdexcept>

GraphMgr::GraphMgr() : QObject(nullptr) {
    // A signal that crosses threads stores its arguments by registered type; without these lines
    // the handles could not be queued from the job thread.
    qRegisterMetaType<graph::MeshId*>("graph::MeshId*");
    qRegisterMetaType<graph::GcodeId*>("graph::GcodeId*");
    qRegisterMetaType<graph::ProjectId*>("graph::ProjectId*");

    factory_ = new graph::ManagerFactory;
    scene_ = factory_->createSceneManager();
    material_ = factory_->createMaterialManager();
    model_ = factory_->createModelManager();
    project_ = factory_->createProjectManager();
    edit_ = factory_->createEditManager();
    // The application cannot work without its scene; a manager that cannot be made ends the
    // start-up with the critical box of main.
    if (!scene_ || !material_ || !model_ || !project_ || !edit_)
        throw std::runtime_error("Fail To Create The Scene Managers!");
    SupportEditBackendImpl::install();

    AppSettings::instance();
    const std::vector<MachineType>& types = BuiltinTables::machineTypes();
    // The row is used as an index without a check, so storedMachineType must return a row that
    // exists.
    const MachineType& type = types[static_cast<size_t>(UiStateMgr::storedMachineType())];
    scene_->initialize(type.sizeX, type.sizeY, type.sizeZ);
    material_->setOutlineColor(1.0f, 1.0f, 0.0f, 1.0f);

    // The connection type is chosen at each emit: from the job thread the slot is queued, so a
    // load may return true before its result is in the scene.
    connect(this, &GraphMgr::_gcodeLoaded, this, &GraphMgr::onLoadGcode);
    connect(this, &GraphMgr::_modelLoaded, this, &GraphMgr::onLoadModel);
    connect(this, &GraphMgr::_projectLoaded, this, &GraphMgr::onLoadProject);

    // The loading job switches the interface mode from the job thread; the state object must
    // exist before it may be reached from there.
    UiStateMgr::instance();
}

GraphMgr::~GraphMgr() = default;

bool GraphMgr::refuseWhileJobRuns() {
    TaskMgr* tasks = TaskMgr::instance();
    // The job thread is let through first, since its own job makes the scene busy and would
    // otherwise refuse itself.
    if (QThread::currentThread() == tasks || !tasks->isSceneBusy())
        return false;
    emit editRefused(MessageCatalog::text(257));
    return true;
}

bool GraphMgr::loadModel(const QString& path, void* user) {
    if (refuseWhileJobRuns())
        return false;
    // user goes through the model manager back to the static progress function, which has no
    // object of its own.
    graph::MeshId* id = model_->loadModel(path, &TaskLoadFile::reportProgress, user);
    if (!id)
        return false;
    emit _modelLoaded(id);
    return true;
}

bool GraphMgr::loadGcode(const QString& path, void* user) {
    if (refuseWhileJobRuns())
        return false;
    graph::GcodeId* id = model_->loadGcode(path, &TaskLoadFile::reportProgress, user);
    if (!id)
        return false;
    emit _gcodeLoaded(id);
    return true;
}

bool GraphMgr::loadProject(const QString& path, void* user) {
    if (refuseWhileJobRuns())
        return false;
    // Opening leaves the current scene alone; onLoadProject replaces it, so a project that cannot
    // be opened costs the user nothing.
    graph::ProjectId* id = project_->openProject(path, &TaskLoadFile::reportProgress, user);
    if (!id)
        return false;
    emit _projectLoaded(id);
    return true;
}

bool GraphMgr::saveModel(const QString& path, void* user) {
    if (refuseWhileJobRuns())
        return false;
    const std::vector<graph::MeshId*> ids = meshIds();
    // The manager returns 0 for success, the reverse of the bool returned here.
    return model_->saveModels(path, ids, true, &TaskSaveFile::reportProgress, user) == 0;
}

bool GraphMgr::saveProjAs(const QString& path, void* user) {
    if (refuseWhileJobRuns())
        return false;
    if (project_->saveProjectAs(path, &TaskSaveFile::reportProgress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

bool GraphMgr::saveProj(void* user) {
    if (refuseWhileJobRuns())
        return false;
    if (project_->saveProject(&TaskSaveFile::reportProgress, user) != 0)
        return false;
    emit projStateUpdated();
    return true;
}

bool GraphMgr::generateSupports(void* user, const std::atomic<bool>* abortFlag) {
    if (refuseWhileJobRuns())
        return false;
    // Supports are generated with the default parameters.
    const SupportParam param;
    if (!edit_->generateSupports(meshIds(), &param, &TaskGenSupport::reportProgress, user,
                                 abortFlag))
        return false;
    emit projStateUpdated();
    emit sceneUpdated();
    return true;
}

std::vector<graph::MeshId*> GraphMgr::meshIds() {
    std::vector<graph::MeshId*> ids;
    // The selector is passed by address, so the 0 needs a variable.
    const int all = 0;
    model_->getModelIds(&ids, &all);
    return ids;
}

QStringList GraphMgr::modelSuffixes() {
    return model_->getModelSuffixes();
}

QStringList GraphMgr::gcodeSuffixes() {
    return model_->getGcodeSuffixes();
}

QStringList GraphMgr::gxSuffixes() {
    return model_->getGxSuffixes();
}

QStringList GraphMgr::projSuffixes() {
    return project_->getProjectSuffixes();
}

void GraphMgr::onLoadGcode(graph::GcodeId* id) {
    // The previous preview goes before the new one is set.
    scene_->clearGcodeModel();
    scene_->setGcodeModel(id);
    // The scene has taken the preview over; the emptied record would otherwise stay with the
    // model manager until the process ends.
    model_->releaseGcodeId(id);
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::onLoadModel(graph::MeshId* id) {
    // The handle is not released here, unlike that of a preview: it goes on naming the model in
    // the scene, and modelLoaded passes it to the listeners once the model is there.
    edit_->addModel(id);
    emit projStateUpdated();
    emit sceneUpdated();
    emit modelLoaded(id);
}

void GraphMgr::clearScene() {
    // The handles are collected before the project is cleared, because afterwards the scene no
    // longer holds the models to ask for. They are released last, when the scene has let go of
    // them.
    const std::vector<graph::MeshId*> ids = meshIds();
    project_->clearProject();
    for (graph::MeshId* id : ids)
        model_->releaseMeshId(id);
}

void GraphMgr::onLoadProject(graph::ProjectId* id) {
    // Clearing comes before adding, so that only the old models are removed and released. The
    // project handle is given up once its content is in the scene and must not be used after that.
    clearScene();
    project_->addProjectToScene(id);
    project_->releaseProjectId(id);
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}

void GraphMgr::newProj() {
    // The check has to stand here, as clearScene makes none of its own.
    if (refuseWhileJobRuns())
        return;
    clearScene();
    project_->newProject();
    emit pickedModelChanged();
    emit projStateUpdated();
    emit sceneUpdated();
}
