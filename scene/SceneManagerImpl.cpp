/*
 * Turns the application's calls on the 3D view into short sequences of operations on the Scene and
 * PickSet singletons. Set-up fills the Scene with camera, light and platform and then derives the
 * initialized flag from what the Scene holds; calls that draw, pan, zoom, capture or pick at a
 * point test that flag first. Picking branches on the scene mode, and changing the mode saves or
 * restores the models' state words. Callers learn that a repaint is due from the Scene's redraw
 * flag.
 */
#include "scene/SceneManagerImpl.h"

#include "scene/BaseFrame.h"
#include "scene/Camera.h"
#include "scene/CommandStack.h"
#include "scene/FaceModel.h"
#include "scene/FloorShaders.h"
#include "scene/GcodeModel.h"
#include "scene/Light.h"
#include "scene/Manipulator.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"
#include "scene/SupportEditExit.h"
#include "scene/SupportNode.h"

#include <QImage>
#include <cmath>
#include <cstdio>
#include <exception>

namespace graph {

namespace {

// A build volume must have a size in every direction, or the camera and the platform made
// from it are degenerate.
bool isValidVolume(float x, float y, float z) {
    // The finite test is there for infinity, which would pass the comparisons with zero; a NaN
    // fails those by itself.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && x > 0.0f && y > 0.0f &&
           z > 0.0f;
}

// Runs one set-up step; a step that throws or fails prints its message.
template <typename Step> bool runStep(const char* failure, Step step) {
    bool done = false;
    try {
        // An exception counts as a failed step and goes no further, so the set-up steps after it
        // still run.
        done = step();
    } catch (...) {
        done = false;
    }
    if (!done)
        std::printf("%s", failure);
    return done;
}

// Drops the fraction towards zero, so 10.9 becomes 10 and -0.5 becomes zero; windowToView takes
// whole pixels.
float toWindow(float v) {
    return std::trunc(v);
}

} // namespace

bool SceneManagerImpl::initialize(float x, float y, float z) {
    std::printf("Begin Initialize Scene!\n");
    // Each result is stored before they are combined, so all three steps run even after a failure
    // and one call can print several messages.
    const bool camera = runStep("Fail To Setup Camera!\n", [&] { return setupCamera(x, y, z); });
    const bool light = runStep("Fail to Setup Light!\n", [&] { return setupLight(); });
    const bool frame =
        runStep("Fail To Setup BaseFrame!\n", [&] { return setupBaseFrame(x, y, z); });
    const bool shaders = FloorShaders::instance().initialize();
    Scene* scene = Scene::instance();
    const bool complete = camera && light && frame;
    if (complete) {
        // The view matrix translates by the target, so a height of 200 gives z = -40 and draws the
        // scene 40 mm lower, with the camera still aimed at the origin.
        scene->setTarget(Vec3(0.0f, 0.0f, -0.2f * z));
        scene->setView(ViewType::Home);
    }
    // Without the shader programs the view still draws, only without the grid's fade and the
    // platform marking; without camera, light or platform it cannot draw at all. A refused
    // volume replaces nothing, so an earlier set-up goes on drawing.
    initialized = scene->camera() && scene->light() && scene->baseFrame();
    if (!complete || !shaders) {
        std::printf("Fail To Initialize Scene!\n");
        return false;
    }
    std::printf("Success Initialize Scene!\n");
    return true;
}

bool SceneManagerImpl::setupCamera(float x, float y, float z) {
    if (!isValidVolume(x, y, z))
        return false;
    // Built aside and handed over complete, so a failure on the way leaves the scene's earlier
    // camera in place.
    auto camera = std::make_unique<Camera>();
    // The eye stands back 1.15 times the volume's diagonal. A volume of 200 x 200 x 100 has a
    // diagonal of 300, which puts the eye at y = -345, looking along y with z up.
    const float d = Vec3(x, y, z).length();
    camera->set(Vec3(0.0f, -1.15f * d, 0.0f), Vec3(), Vec3(0.0f, 0.0f, 1.0f));
    camera->setOrtho(-x, x, -y, y);
    camera->setNear(1.0);
    // The far plane starts at 1000 or more: with the diagonal of 300 above, 345 gives way to 1000,
    // and only diagonals beyond about 870 push it further out.
    camera->setFar(std::max(1.15 * d, 1000.0));
    Scene::instance()->setCamera(std::move(camera));
    return true;
}

// Depends on no build volume, so a refused volume does not stop the light from being set up.
bool SceneManagerImpl::setupLight() {
    auto light = std::make_unique<Light>();
    const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    light->setAmbient(ambient);
    light->setDiffuse(diffuse);
    light->setPosition(Vec3(10.0f, -10.0f, 10.0f));
    Scene::instance()->setLight(std::move(light));
    return true;
}

bool SceneManagerImpl::setupBaseFrame(float x, float y, float z) {
    // The same test as in setupCamera, so a volume refused for the camera is refused for the
    // platform too.
    if (!isValidVolume(x, y, z))
        return false;
    Scene::instance()->setBaseFrame(std::make_unique<BaseFrame>(Vec3(x, y, z), nullptr));
    return true;
}

void SceneManagerImpl::uninitialize() {
    Scene::instance()->release();
    initialized = false;
}

bool SceneManagerImpl::setBuildVolume(float x, float y, float z) {
    // Resizes the platform that is already there, so it answers false until one has been set up.
    BaseFrame* frame = Scene::instance()->baseFrame();
    if (!frame || !isValidVolume(x, y, z))
        return false;
    frame->setSize(Vec3(x, y, z));
    Scene::instance()->setTarget(Vec3(0.0f, 0.0f, -0.2f * z));
    return true;
}

bool SceneManagerImpl::setSceneMode(const SceneMode* mode, bool perModeUndo) {
    Scene* scene = Scene::instance();
    if (!mode || *mode == scene->mode())
        return false;
    // Must come before setMode, while the scene still tells the mode being left; code that runs on
    // the notice also finds SupportEdit as the current mode.
    if (scene->mode() == SceneMode::SupportEdit) {
        CommandStack::instance()->clear();
        SupportEditExit::notify();
    }
    scene->setMode(*mode, perModeUndo);
    const std::vector<QSharedPointer<FaceModel>>& models = scene->models();
    if (*mode == SceneMode::ModelEdit) {
        // Words and models are matched by position, up to the shorter list: with three words and
        // four models the fourth keeps its state. The words outlast a detour through the G-code
        // preview, which neither saves nor restores.
        for (size_t i = 0; i < savedStates.size() && i < models.size(); ++i) {
            if (models[i]->getScene())
                models[i]->assignState(savedStates[i]);
        }
        // Each saved set is used once; a later switch from the preview to model editing finds none
        // and leaves the models' states alone.
        savedStates.clear();
    } else if (*mode == SceneMode::SupportEdit) {
        // No model shows as hovered or picked while supports are edited; the pick set keeps
        // the selection for the way back.
        savedStates.clear();
        for (const QSharedPointer<FaceModel>& model : models) {
            // Read before it is zeroed, one word for each model in list order, because the restore
            // finds its model by index.
            savedStates.push_back(model->getState());
            model->assignState(0);
        }
    }
    return scene->needsRedraw();
}

SceneMode SceneManagerImpl::getSceneMode() {
    return Scene::instance()->mode();
}

void SceneManagerImpl::drawScene() {
    if (initialized)
        Scene::instance()->render();
}

void SceneManagerImpl::setViewport(int x, int y, int width, int height) {
    Scene::instance()->setViewport(x, y, width, height);
}

void SceneManagerImpl::setView(const ViewType* view) {
    Scene* scene = Scene::instance();
    // Tests the camera itself, as the near and far planes are set on it below.
    if (!view || !scene->camera())
        return;
    // This zoom is absolute, so a factor of 1 about the origin removes earlier zooming. With the
    // pan zeroed too, the named view is placed by the target alone.
    scene->setZoom(1.0f, Vec3());
    scene->setPan(Vec3());
    scene->camera()->setNear(1.0);
    scene->camera()->setFar(1000.0);
    scene->setView(*view);
}

Vec3 SceneManagerImpl::rotationCentre() {
    PickSet& picks = PickSet::instance();
    return picks.picked().empty() ? Vec3() : picks.getBoundingBox().center();
}

// The centre goes in unconverted because it and the axis are both in scene coordinates;
// rotateViewAroundScreenX has to convert it first.
void SceneManagerImpl::rotateViewAroundZ(float angle) {
    Scene::instance()->rotate(Vec3(0.0f, 0.0f, angle), rotationCentre(), RotateSpace::Scene);
}

void SceneManagerImpl::rotateViewAroundScreenX(float angle) {
    Scene* scene = Scene::instance();
    // The picked models' centre, carried into the frame that the rotation acts in.
    const Vec3 p = scene->viewMatrix().transformPoint(rotationCentre());
    // The view matrix is T(target + pan) x zoom x rotation, so taking off the translation and then
    // the zoom leaves the centre with only the rotation applied. With target (0, 0, -40), no pan
    // and a zoom of 2 about the origin, p = (20, 0, -20) gives q = (20, 0, 20) and the centre (10,
    // 0, 10).
    const Vec3 q = p - (scene->target() + scene->pan());
    const Vec3 centre = scene->zoomMatrix().inverse().transformPoint(q);
    scene->rotate(Vec3(angle, 0.0f, 0.0f), centre, RotateSpace::View);
}

// The axis is the scene's y, not the screen's, so its effect on screen depends on how the view is
// already turned.
void SceneManagerImpl::rotateViewAroundY(float angle) {
    Scene::instance()->rotate(Vec3(0.0f, angle, 0.0f), rotationCentre(), RotateSpace::Scene);
}

void SceneManagerImpl::panView(float x0, float y0, float x1, float y1) {
    if (!initialized)
        return;
    Scene* scene = Scene::instance();
    // Both points are taken at the depth of the view's origin, and the pan is the first minus the
    // second. With p0.x = 30 and p1.x = 10 the scene moves 20 to the right, so what lay under the
    // second point comes to lie under the first.
    const Vec3 p0 = scene->windowToView(toWindow(x0), toWindow(y0));
    const Vec3 p1 = scene->windowToView(toWindow(x1), toWindow(y1));
    // Only across the screen: the view's x is screen right and its z screen up.
    scene->addPan(Vec3(p0.x - p1.x, 0.0f, p0.z - p1.z));
}

bool SceneManagerImpl::zoomView(float factor) {
    return initialized && Scene::instance()->zoom(factor, Vec3());
}

bool SceneManagerImpl::zoomViewAt(float x, float y, float factor) {
    if (!initialized)
        return false;
    Scene* scene = Scene::instance();
    const Vec3 p = scene->windowToView(toWindow(x), toWindow(y));
    // Taking off only the translation gives the point in the frame the zoom matrix maps into. With
    // target (0, 0, -40) and pan (5, 0, 0), p = (25, 0, 10) becomes the centre (20, 0, 50).
    return scene->zoom(factor, p - (scene->target() + scene->pan()));
}

bool SceneManagerImpl::setShowOutline(bool show) {
    Scene::instance()->setShowOutline(show);
    // The flag is shared by the whole scene, so this is also true when an earlier change still
    // waits to be drawn and this call altered nothing.
    return Scene::instance()->needsRedraw();
}

bool SceneManagerImpl::setShowOverhang(bool show) {
    Scene::instance()->setShowOverhang(show);
    return Scene::instance()->needsRedraw();
}

void SceneManagerImpl::setPickFlags(const int* flags) {
    if (flags)
        PickSet::instance().setFlags(*flags);
}

bool SceneManagerImpl::pickAt(bool* changed, int x, int y, bool hoverOnly) {
    bool unused = false;
    // A local takes the place of a null pointer, so the functions called below can write through
    // it untested.
    if (!changed)
        changed = &unused;
    *changed = false;
    if (!initialized)
        return false;
    switch (getSceneMode()) {
    case SceneMode::ModelEdit:
        return pickModelsAt(changed, x, y, hoverOnly);
    case SceneMode::SupportEdit:
        return pickSupportsAt(changed, x, y, hoverOnly);
    // The G-code preview offers nothing to pick, and changed stays false.
    default:
        return false;
    }
}

bool SceneManagerImpl::pickModelsAt(bool* changed, int x, int y, bool hoverOnly) {
    Scene* scene = Scene::instance();
    PickSet& picks = PickSet::instance();
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    Manipulator* manipulator = scene->manipulator();
    if (manipulator) {
        // The handles are asked first, for hovering too. Their change is noted at once because the
        // early return below skips the later check.
        const int handle = manipulator->pickHandle(point);
        *changed = manipulator->rotateGizmoChanged();
        // A click on a handle starts a drag, not a new selection.
        if (handle != RotateGizmo::NoRing && !hoverOnly)
            return true;
    }
    PickResult result;
    bool hit = scene->pickModel(result, point);
    // Columns are tried only when the ray met no model, so a surface behind a column takes the
    // pick before the column does.
    if (!hit) {
        // A click on a support column picks the model it holds up.
        PickResult support;
        if (scene->pickSupport(support, point) && support.t < result.t) {
            hit = true;
            result = support;
        }
    }
    // Hovering over nothing clears the hover with a null model, while a click on nothing leaves
    // the selection as it was. A click on a model already picked is not passed on.
    if (hoverOnly)
        picks.setHoveredModel(hit ? result.model : QSharedPointer<FaceModel>());
    else if (hit && !(result.model->getState() & FaceModel::Picked))
        picks.pickModel(result.model);
    // The pick may have changed the selection, so the rotate gizmo is hidden or fitted anew before
    // its change is read.
    if (manipulator) {
        if (picks.picked().empty())
            manipulator->hideRotateGizmo();
        else
            manipulator->fitRotateGizmo();
        *changed = *changed || manipulator->rotateGizmoChanged();
    }
    *changed = *changed || scene->needsRedraw();
    return hit;
}

bool SceneManagerImpl::pickSupportsAt(bool* changed, int x, int y, bool hoverOnly) {
    Scene* scene = Scene::instance();
    PickSet& picks = PickSet::instance();
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult result;
    // Model surfaces are not asked here, so a column can be picked through the model in front of
    // it.
    const bool hit = scene->pickSupport(result, point);
    // Misses are treated as for models, but a click on a column already picked still goes to the
    // pick set.
    if (hoverOnly)
        picks.setHoveredSupport(hit ? result.support : QSharedPointer<SupportNode>());
    else if (hit)
        picks.pickSupport(result.support);
    *changed = *changed || scene->needsRedraw();
    return hit;
}

bool SceneManagerImpl::pickAll(bool* changed) {
    bool unused = false;
    if (!changed)
        changed = &unused;
    *changed = false;
    // Works from the model list instead of a ray, so it needs no camera and does not test
    // initialized.
    switch (getSceneMode()) {
    case SceneMode::ModelEdit:
        return pickAllModels(changed);
    case SceneMode::SupportEdit:
        return pickAllSupports(changed);
    default:
        return false;
    }
}

namespace {

// Picks with the append flag, so that no entry clears the ones before it.
template <typename PickEach> bool pickEverything(bool* changed, PickEach pickEach) {
    Scene* scene = Scene::instance();
    PickSet& picks = PickSet::instance();
    // The caller's flags are put back after the loop, so later clicks follow them again.
    const int flags = picks.getFlags();
    picks.setFlags(1);
    for (const QSharedPointer<FaceModel>& model : scene->models())
        pickEach(picks, model);
    picks.setFlags(flags);
    *changed = scene->needsRedraw();
    // True whenever the scene holds a model, even if all were picked before or have no supports.
    return scene->modelCount() > 0;
}

} // namespace

bool SceneManagerImpl::pickAllModels(bool* changed) {
    return pickEverything(changed, [](PickSet& picks, const QSharedPointer<FaceModel>& model) {
        if (!(model->getState() & FaceModel::Picked))
            picks.pickModel(model);
    });
}

bool SceneManagerImpl::pickAllSupports(bool* changed) {
    // Picking a root marks its whole tree.
    return pickEverything(changed, [](PickSet& picks, const QSharedPointer<FaceModel>& model) {
        for (const QSharedPointer<SupportNode>& root : model->getSupports())
            picks.pickSupport(root);
    });
}

bool SceneManagerImpl::unpickAll() {
    return PickSet::instance().clear();
}

bool SceneManagerImpl::unpickAllSupports() {
    return PickSet::instance().clearSupports();
}

int SceneManagerImpl::reservedScene22() {
    return 0;
}

void SceneManagerImpl::setGcodeModel(GcodeId* id) {
    // A handle gives its preview once; handing it over again, or a released handle, must
    // not take the preview on screen away.
    if (id && !isLiveHandle(id)) {
        std::printf("Refused To Show Unknown Gcode Handle!\n");
        return;
    }
    // Asked only of a handle known to be live; one without a preview is passed over silently.
    if (id && !idObject(id))
        return;
    // A null id or a live handle that still holds its preview gets this far; the scene then owns
    // the result and deletes the preview it showed before.
    Scene::instance()->setGcodeModel(takeGcodeModel(id));
}

void SceneManagerImpl::clearGcodeModel() {
    Scene::instance()->clearGcodeModel();
}

int SceneManagerImpl::hideAllModels() {
    return Scene::instance()->hideAllModels();
}

int SceneManagerImpl::showAllModels() {
    return Scene::instance()->showAllModels();
}

int SceneManagerImpl::getModelCount() {
    return Scene::instance()->modelCount();
}

bool SceneManagerImpl::captureImage(QImage* out, int width, int height) {
    if (!out)
        return false;
    *out = initialized ? Scene::instance()->captureImage(width, height) : QImage();
    // False before initialization and for a scene without models; in both cases the output has
    // been overwritten with a null image.
    return !out->isNull();
}

bool SceneManagerImpl::isModelInBuildVolume(MeshId* id) {
    // When findModel yields null, the scene answers for all its models together.
    return Scene::instance()->isModelInBuildVolume(findModel(id));
}

bool SceneManagerImpl::isModelOnPlatform(MeshId* id) {
    return Scene::instance()->isModelOnPlatform(findModel(id));
}

void SceneManagerImpl::setSnapMode(bool snap) {
    Scene::instance()->setSnapMode(snap);
}

// Marks a facet without touching the selection: nothing goes to the pick set, and the point keeps
// its fractions.
bool SceneManagerImpl::pickSurface(float x, float y) {
    Scene* scene = Scene::instance();
    if (!initialized || scene->mode() != SceneMode::ModelEdit)
        return false;
    const float point[2] = {x, y};
    PickResult result;
    const bool hit = scene->pickModel(result, point);
    // Runs on a miss as well, so a click beside the models turns the facet off; the stored facet
    // is replaced only on a hit.
    scene->setFacetVisible(hit);
    if (hit)
        scene->setPickedFacet(result.triangle, result.model);
    return hit;
}

} // namespace graph
