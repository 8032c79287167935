// scene-shot: loads model, project and G-code files through the scene engine's managers, puts
// them on the build plate (with --supports, under their generated supports), can save the
// scene as a project, renders the scene offscreen under the current X display and writes a
// PNG.

#include "HandleShot.h"
#include "ShotOptions.h"
#include "ToolManagers.h"
#include "geometry/OffscreenView.h"
#include "scene/DrawingMemory.h"
#include "scene/FaceModel.h"
#include "scene/Scene.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportEditBackendImpl.h"
#include "support/SupportSliceData.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// The build volume the plate is drawn with, in millimetres.
const float kVolume[3] = {200.0f, 200.0f, 200.0f};

// The managers of one run; the scene's G-code model and drawing resources go first, while the
// view's context is still current.
class Managers : public ToolManagers {
public:
    Managers() : ToolManagers(Scene | Models | Edit | Project) {}
    ~Managers() {
        if (scene) {
            scene->clearGcodeModel();
            scene->uninitialize();
        }
    }

    std::vector<graph::MeshId*> loaded;
};

void fail(const QString& message) {
    std::fprintf(stderr, "scene-shot: %s\n", qPrintable(message));
}

// Opens a project file and hands its models, with their supports, to the scene; columns is
// set when any of them stands on supports.
bool openProject(Managers& managers, const QString& file, bool* columns) {
    graph::ProjectId* id = managers.project->openProject(file, nullptr, nullptr);
    if (!id)
        return false;
    bool supported = false;
    if (id->models) {
        for (const QSharedPointer<FaceModel>& model : *id->models)
            supported = supported || !model->getSupports().empty();
    }
    const bool added = managers.project->addProjectToScene(id) == 0;
    managers.project->releaseProjectId(id);
    *columns = *columns || (added && supported);
    return added;
}

// Loads one file onto the plate: a model file joins the scene, a project file brings its
// models and their supports, anything else is read as G-code and becomes the preview.
// False with the message when the file cannot be loaded.
bool loadFile(Managers& managers, const QString& file, bool* preview, bool* columns,
              QString* error) {
    *error = QString("cannot load %1").arg(file);
    const QString suffix = file.section('.', -1).toLower();
    if (managers.project->getProjectSuffixes().contains(suffix)) {
        if (openProject(managers, file, columns))
            return true;
        *error = QString("cannot open project %1: it is missing, unreadable or damaged").arg(file);
        return false;
    }
    if (managers.models->getModelSuffixes().contains(suffix)) {
        graph::MeshId* id = managers.models->loadModel(file, nullptr, nullptr);
        if (!id || !managers.edit->addModel(id))
            return false;
        managers.loaded.push_back(id);
        return true;
    }
    graph::GcodeId* id = managers.models->loadGcode(file, nullptr, nullptr);
    if (!id)
        return false;
    managers.scene->clearGcodeModel();
    managers.scene->setGcodeModel(id);
    *preview = true;
    return true;
}

// Generates the supports of every loaded model with the built-in parameters through the
// edit manager, in support editing.
bool addSupports(Managers& managers) {
    const SceneMode mode = SceneMode::SupportEdit;
    managers.scene->setSceneMode(&mode, true);
    SupportEditBackendImpl::install();
    const SupportParam param;
    if (!managers.edit->generateSupports(managers.loaded, &param, nullptr, nullptr))
        return false;
    // The slices hold the models; the columns are drawn without them.
    SupportSliceData::instance().clear();
    size_t trees = 0;
    for (const QSharedPointer<FaceModel>& model : Scene::instance()->models())
        trees += model->getSupports().size();
    std::fprintf(stderr, "scene-shot: %d support trees\n", static_cast<int>(trees));
    return true;
}

// Saves the scene's models, with their supports, as the project file path.
bool saveProject(Managers& managers, const QString& path, bool preview) {
    if (preview) {
        fail(QString("cannot save project %1: a G-code preview is not a project").arg(path));
        return false;
    }
    const int code = managers.project->saveProjectAs(path, nullptr, nullptr);
    if (code != 0) {
        fail(QString("cannot save project %1 (error %2)").arg(path).arg(code));
        return false;
    }
    return true;
}

// The column templates' display lists belong to the view's context: they go while it is
// current.
class SupportTemplates {
public:
    ~SupportTemplates() { SupportData::instance()->clearTemplates(); }
};

int run(const ShotOptions& options) {
    OffscreenView view(options.size);
    if (!view.isValid()) {
        fail("no OpenGL context with a framebuffer of that size");
        return 1;
    }
    view.makeCurrent();
    const SupportTemplates templates;
    Managers managers;
    if (!managers.started()) {
        fail("the scene engine could not be started");
        return 1;
    }
    if (!managers.scene->initialize(kVolume[0], kVolume[1], kVolume[2])) {
        fail("the scene could not be set up for drawing");
        return 1;
    }

    bool preview = false;
    bool columns = false;
    for (const QString& file : options.files) {
        QString error;
        if (!loadFile(managers, file, &preview, &columns, &error)) {
            fail(error);
            return 1;
        }
    }
    if (options.supports && !addSupports(managers)) {
        fail("support generation failed");
        return 1;
    }
    if (columns && !options.supports) {
        // Opened supports show as support editing shows them.
        const SceneMode mode = SceneMode::SupportEdit;
        managers.scene->setSceneMode(&mode, true);
    }
    if (!options.project.isEmpty() && !saveProject(managers, options.project, preview))
        return 1;
    if (preview) {
        const SceneMode mode = SceneMode::GcodePreview;
        managers.scene->setSceneMode(&mode, true);
    }
    if (options.pick)
        managers.scene->pickAll(nullptr);
    std::unique_ptr<HandleShot> handles;
    if (options.tool != EditTool::None)
        handles = std::make_unique<HandleShot>(options.tool);

    view.makeCurrent();
    managers.scene->setViewport(0, 0, options.size.width(), options.size.height());
    managers.scene->setView(&options.view);
    managers.scene->drawScene();
    QImage image = view.grab();
    if (handles) {
        // The drag needs the frame's projection and leaves the buffers to be drawn anew.
        handles->startDrag();
        managers.scene->drawScene();
        image = view.grab();
        handles->drawLabels(&image);
    }
    if (!image.save(options.out, "PNG")) {
        fail(QString("cannot write %1").arg(options.out));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    tuneMemoryForDrawing();
    // Kept until the process ends: closing the display after the driver has compiled shader
    // programs leaves driver memory behind that leak checkers report.
    const QApplication* app = new QApplication(argc, argv);
    ShotOptions options;
    QString error;
    if (!parseShotOptions(app->arguments(), &options, &error)) {
        fail(error);
        std::fprintf(stderr, "%s", qPrintable(shotUsage()));
        return 2;
    }
    return run(options);
}
