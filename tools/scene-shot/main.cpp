// scene-shot: loads model and G-code files through the scene engine's managers, puts them on
// the build plate (with --supports, under their generated supports), renders the scene
// offscreen under the current X display and writes a PNG.

#include "HandleShot.h"
#include "ShotOptions.h"
#include "geometry/OffscreenView.h"
#include "interface/ManagerFactory.h"
#include "interface/SupportParam.h"
#include "scene/DrawingMemory.h"
#include "scene/FaceModel.h"
#include "scene/ModelRegistry.h"
#include "scene/Scene.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "support/SupportGenerator.h"
#include "support/SupportSliceData.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// The build volume the plate is drawn with, in millimetres.
const float kVolume[3] = {200.0f, 200.0f, 200.0f};

// The managers of one run, destroyed while the view's context is still current.
class Managers {
public:
    Managers() : scene(factory.createSceneManager()), models(factory.createModelManager()) {}
    ~Managers() {
        if (scene) {
            scene->clearGcodeModel();
            scene->uninitialize();
        }
        factory.destroyModelManager(models);
        factory.destroySceneManager(scene);
    }
    Managers(const Managers&) = delete;
    Managers& operator=(const Managers&) = delete;

    graph::ManagerFactory factory;
    graph::SceneManager* scene;
    graph::ModelManager* models;
};

void fail(const QString& message) {
    std::fprintf(stderr, "scene-shot: %s\n", qPrintable(message));
}

// Loads one file onto the plate: a model file joins the scene, anything else is read as
// G-code and becomes the preview.
bool loadFile(Managers& managers, const QString& file, bool* preview) {
    const QString suffix = file.section('.', -1).toLower();
    if (managers.models->getModelSuffixes().contains(suffix)) {
        graph::MeshId* id = managers.models->loadModel(file, nullptr, nullptr);
        // No edit manager yet to add it with: the scene takes the registered model itself.
        return id && Scene::instance()->addModel(findModel(id));
    }
    graph::GcodeId* id = managers.models->loadGcode(file, nullptr, nullptr);
    if (!id)
        return false;
    managers.scene->clearGcodeModel();
    managers.scene->setGcodeModel(id);
    *preview = true;
    return true;
}

// Generates the supports of every model in the scene with the built-in parameters, hangs
// each tree on its model and shows the scene as support editing does.
bool addSupports(Managers& managers) {
    const SupportParam param;
    std::vector<QSharedPointer<SupportNode>> roots;
    if (SupportGenerator().generateSupport(Scene::instance()->models(), &param, &roots, nullptr,
                                           nullptr) != 0)
        return false;
    // The slices hold the models; the columns are drawn without them.
    SupportSliceData::instance().clear();
    for (const QSharedPointer<SupportNode>& root : roots) {
        if (const QSharedPointer<FaceModel> owner = root->getOwner())
            owner->addSupport(root);
    }
    std::fprintf(stderr, "scene-shot: %d support trees\n", static_cast<int>(roots.size()));
    const SceneMode mode = SceneMode::SupportEdit;
    managers.scene->setSceneMode(&mode, true);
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
    if (!managers.scene || !managers.models) {
        fail("the scene engine could not be started");
        return 1;
    }
    if (!managers.scene->initialize(kVolume[0], kVolume[1], kVolume[2])) {
        fail("the scene could not be set up for drawing");
        return 1;
    }

    bool preview = false;
    for (const QString& file : options.files) {
        if (!loadFile(managers, file, &preview)) {
            fail(QString("cannot load %1").arg(file));
            return 1;
        }
    }
    if (options.supports && !addSupports(managers)) {
        fail("support generation failed");
        return 1;
    }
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
