/*
 * Opens, saves, names and clears the project around the one Scene. Opening has two stages:
 * openProject() reads and builds models without adding them to the scene and returns them in a
 * handle, then addProjectToScene() shows them, and releaseProjectId() frees the handle. Saving
 * writes the scene's models directly. Failures of reading and writing are logged and returned as
 * null or a non-zero code, and the name and the new flag change only after the step has succeeded.
 */
#include "scene/ProjectManagerImpl.h"

#include "geometry/Log.h"
#include "geometry/ModelFileIo.h"
#include "geometry/PathUtil.h"
#include "scene/CommandStack.h"
#include "scene/FaceModel.h"
#include "scene/GcodeModel.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/ProjectFileReader.h"
#include "scene/ProjectFileWriter.h"
#include "scene/ProjectModelBuilder.h"
#include "scene/Scene.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"

#include <QFile>
#include <memory>

namespace graph {

namespace {

// Puts opened models into the scene and the registry, recording no command.
void handOverToScene(const ProjectModels& models) {
    Scene* scene = Scene::instance();
    ModelRegistry& registry = ModelRegistry::instance();
    for (const QSharedPointer<FaceModel>& model : models) {
        scene->addModel(model);
        registry.addMesh(model->getMesh());
        registry.addModel(model);
    }
}

// The file has one set of dimensions for all its models, so a save records the values in force at
// that moment.
projectfile::Dimensions currentDimensions() {
    const SupportData* data = SupportData::instance();
    projectfile::Dimensions d;
    d.segments = static_cast<uint32_t>(data->segments());
    d.pillarRadius = data->pillarRadius();
    d.tipRadius = data->tipRadius();
    d.baseRadius = data->baseRadius();
    return d;
}

} // namespace

// Resets the name and the flags only; the models are removed by clearProject().
int ProjectManagerImpl::newProject() {
    fileName_ = QStringLiteral("untitle.dvx");
    newProject_ = true;
    Scene::instance()->setModified(false);
    return 0;
}

ProjectId* ProjectManagerImpl::openProject(const QString& path, ProgressCallback callback,
                                           void* user) {
    const std::string native = toNativePath(path);
    const std::string extension = fileExtension(native);
    if (extension != "dvx") {
        printLog(__FILE__, __LINE__, "Unknown File Type(%s)!\n", extension.c_str());
        return nullptr;
    }
    ModelInput input;
    if (!input.openFile(native)) {
        printLog(__FILE__, __LINE__, "Fail To Open File (%s)!\n", native.c_str());
        return nullptr;
    }
    try {
        ProjectFileReader reader(input, callback, user);
        projectfile::ProjectData data;
        const ProjectFileReader::Result result = reader.read(&data);
        version_ = data.version;
        if (result == ProjectFileReader::Result::UnknownVersion) {
            printLog(__FILE__, __LINE__, "Fail To Open File (%s)!\nUnknown File Version!\n",
                     native.c_str());
            return nullptr;
        }
        // The text of error() has to read on from "It" in this message.
        if (result != ProjectFileReader::Result::Done) {
            printLog(__FILE__, __LINE__, "Fail To Open File(%s)! It %s!\n", native.c_str(),
                     reader.error().c_str());
            return nullptr;
        }
        // Owned here until newProjectId() takes them, so an early return or an exception before
        // that frees the models.
        auto models = std::make_unique<ProjectModels>();
        if (!ProjectModelBuilder::build(data, models.get())) {
            printLog(__FILE__, __LINE__, "Fail To Open File(%s)! Its Models Cannot Be Made!\n",
                     native.c_str());
            return nullptr;
        }
        // Reported only now, because building can still fail after a complete read.
        reader.finish();
        return newProjectId(std::move(models), path, this);
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Open File(%s)!\n", native.c_str());
        return nullptr;
    }
}

// Takes only ids recorded for this manager. The handle is not freed here, so releaseProjectId() is
// still due afterwards.
int ProjectManagerImpl::addProjectToScene(ProjectId* id) {
    if (!isRecordedBy(id, this) || !id->models)
        return -1;
    handOverToScene(*id->models);
    // The scene now shows the file's models: it takes their name and reads as saved.
    fileName_ = id->path;
    newProject_ = false;
    // Set after the handover, so that a change noted while the models were added does not count.
    Scene::instance()->setModified(false);
    return 0;
}

void ProjectManagerImpl::releaseProjectId(ProjectId* id) {
    if (isRecordedBy(id, this))
        freeHandle(id);
}

// Returns 0 when saved, 107 in G-code preview, 101 for an empty path, 102 when the target cannot
// be opened and -1 when writing fails. A failure leaves the name and both flags as they were, so a
// modified scene still counts as modified.
int ProjectManagerImpl::saveProjectAs(const QString& path, ProgressCallback callback, void* user) {
    Scene* scene = Scene::instance();
    if (scene->mode() == SceneMode::GcodePreview) {
        printLog(__FILE__, __LINE__, "Not Support To Save Gcode Model!\n");
        return 107;
    }
    if (path.isEmpty()) {
        printLog(__FILE__, __LINE__, "None FileName\n");
        return 101;
    }
    const std::string native = toNativePath(path);
    ModelOutput output;
    if (!output.open(native)) {
        printLog(__FILE__, __LINE__, "Fail To Open File (%s)! %s\n", native.c_str(),
                 output.error().c_str());
        return 102;
    }
    try {
        ProjectFileWriter writer(callback, user);
        writer.write(output, scene->models(), currentDimensions());
        // The writer's write() returns nothing, so a failed write shows up here, through the error
        // that output remembers.
        if (!output.close()) {
            printLog(__FILE__, __LINE__, "Fail To Save File(%s)! %s\n", native.c_str(),
                     output.error().c_str());
            return -1;
        }
        writer.finish();
    } catch (...) {
        printLog(__FILE__, __LINE__, "Fail To Save File(%s)!\n", native.c_str());
        return -1;
    }
    fileName_ = path;
    scene->setModified(false);
    newProject_ = false;
    return 0;
}

int ProjectManagerImpl::saveProject(ProgressCallback callback, void* user) {
    // Checked before isModified(), which is false in preview and would make this return 0 as if
    // there were nothing to save.
    if (Scene::instance()->mode() == SceneMode::GcodePreview) {
        printLog(__FILE__, __LINE__, "Not Support To Save Gcode Model!\n");
        return 107;
    }
    if (!isModified())
        return 0;
    // For a project neither opened nor saved before, this is still the default name.
    return saveProjectAs(fileName_, callback, user);
}

void ProjectManagerImpl::clearProject() {
    // Goes first, because commands hold the models they act on, and an undo must not reach models
    // that have left the scene.
    CommandStack::instance()->clear();
    Scene* scene = Scene::instance();
    scene->setMode(SceneMode::ModelEdit, true);
    scene->clearModels();
    scene->setPreviewSupport(QSharedPointer<SupportNode>());
    PickSet::instance().reset();
    ModelRegistry& registry = ModelRegistry::instance();
    registry.clear();
    registry.clearMeshes();
}

bool ProjectManagerImpl::isModified() {
    const Scene* scene = Scene::instance();
    return scene->mode() != SceneMode::GcodePreview && scene->isModified();
}

QString ProjectManagerImpl::getProjectName() {
    const Scene* scene = Scene::instance();
    if (scene->mode() != SceneMode::GcodePreview)
        return fileName_;
    // The path is decoded with the file system's encoding; without a G-code model the default name
    // is returned.
    if (const GcodeModel* gcode = scene->gcodeModel())
        return QFile::decodeName(QByteArray::fromStdString(gcode->path()));
    return QStringLiteral("untitle.g");
}

QStringList ProjectManagerImpl::getProjectSuffixes() {
    return {QStringLiteral("dvx")};
}

} // namespace graph
