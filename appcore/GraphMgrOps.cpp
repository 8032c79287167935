// The interactive operations of GraphMgr: view, picking, drag editing, edit commands, support
// editing and queries, all called on the user interface thread.

#include "appcore/GraphMgr.h"

#include "scene/interface/ManagerFactory.h"
#include "scene/interface/SceneLabel.h"
#include "scene/interface/SupportParam.h"

#include <QImage>
#include <cmath>

namespace {

// Each of these numbers stands for one signal in the switch of emitSignals. A new number needs its
// own case there, because the default branch passes over an unknown one without any sign.
const int kPickedModelChanged = 1;
const int kPickedModelMoved = 2;
const int kPickedModelRotated = 3;
const int kPickedModelScaled = 4;
const int kProjStateUpdated = 5;
const int kSceneUpdated = 6;

} // namespace

// Emits the signals in the order of the list, and a directly connected slot runs to its end before
// the next signal goes out. The lists built in this class's operations name the picked-model
// signals first and sceneUpdated last, so panels hear of a change before the redraw is asked for.
void GraphMgr::emitSignals(std::initializer_list<int> numbers) {
    for (int number : numbers) {
        switch (number) {
        case kPickedModelChanged:
            emit pickedModelChanged();
            break;
        case kPickedModelMoved:
            emit pickedModelMoved();
            break;
        case kPickedModelRotated:
            emit pickedModelRotated();
            break;
        case kPickedModelScaled:
            emit pickedModelScaled();
            break;
        case kProjStateUpdated:
            emit projStateUpdated();
            break;
        case kSceneUpdated:
            emit sceneUpdated();
            break;
        default:
            break;
        }
    }
}

void GraphMgr::resizeView(int width, int height) {
    scene_->setViewport(0, 0, width, height);
    emit sceneUpdated();
}

// Emits nothing, unlike the operations that change the view. If a repaint is tied to sceneUpdated,
// emitting it here would make each drawing ask for the next.
void GraphMgr::drawScene() {
    scene_->drawScene();
}

// The zoom, pan, rotate and set-view operations do not ask refuseWhileJobRuns, so the user can
// still look around while a job is running.
void GraphMgr::zoomView(float factor) {
    scene_->zoomView(factor);
    emit sceneUpdated();
}

void GraphMgr::zoomAt(int x, int y, float factor) {
    scene_->zoomViewAt(static_cast<float>(x), static_cast<float>(y), factor);
    emit sceneUpdated();
}

// Both the current and the previous position come from the caller; no pointer position is kept
// here between two calls.
void GraphMgr::panView(int x, int y, int previousX, int previousY) {
    scene_->panView(static_cast<float>(x), static_cast<float>(y), static_cast<float>(previousX),
                    static_cast<float>(previousY));
    emit sceneUpdated();
}

// The X in the name is not the axis of the turn: the scene is asked to turn around Z here, and
// around the screen's X axis in rotateViewY.
void GraphMgr::rotateViewX(float angle) {
    scene_->rotateViewAroundZ(angle);
    emit sceneUpdated();
}

void GraphMgr::rotateViewY(float angle) {
    scene_->rotateViewAroundScreenX(angle);
    emit sceneUpdated();
}

// Returns false only when a running job refuses the change. No signal is emitted here.
bool GraphMgr::setBuildVolume(float x, float y, float z) {
    if (refuseWhileJobRuns())
        return false;
    scene_->setBuildVolume(x, y, z);
    return true;
}

bool GraphMgr::capturePreview(QImage* image) {
    return scene_->captureImage(image, 80, 60);
}

// The number is cast without a check, so it must be a value of ViewType. The named views below
// pass 0 home, 1 top, 2 bottom, 3 front, 4 back, 5 left and 6 right.
void GraphMgr::setView(int view) {
    const ViewType type = static_cast<ViewType>(view);
    scene_->setView(&type);
    emit sceneUpdated();
}

void GraphMgr::setHomeView() {
    setView(0);
}

void GraphMgr::setTopView() {
    setView(1);
}

void GraphMgr::setBottomView() {
    setView(2);
}

void GraphMgr::setLeftView() {
    setView(5);
}

void GraphMgr::setRightView() {
    setView(6);
}

void GraphMgr::setFrontView() {
    setView(3);
}

void GraphMgr::setBackView() {
    setView(4);
}

// sceneUpdated goes out only when the scene's setter returns true, so a call that it answers with
// false costs no redraw.
void GraphMgr::setShowOutline(bool show) {
    if (scene_->setShowOutline(show))
        emit sceneUpdated();
}

void GraphMgr::setShowOverhang(bool show) {
    if (scene_->setShowOverhang(show))
        emit sceneUpdated();
}

void GraphMgr::setSceneMode(int mode) {
    if (refuseWhileJobRuns())
        return;
    // The old mode has to be read before the switch, because it decides below whether a G-code
    // model is left to clear.
    const SceneMode previous = scene_->getSceneMode();
    const SceneMode next = static_cast<SceneMode>(mode);
    if (next == previous)
        return;
    scene_->setSceneMode(&next, true);
    // The clearing comes after the switch, when the scene has already been told to leave the
    // preview that shows this model.
    if (previous == SceneMode::GcodePreview)
        scene_->clearGcodeModel();
    emit projStateUpdated();
}

void GraphMgr::setSnapMode(bool snap) {
    if (refuseWhileJobRuns())
        return;
    scene_->setSnapMode(snap);
}

void GraphMgr::setPickFlags(int flags) {
    scene_->setPickFlags(&flags);
}

// Reports two separate things: the return value says whether something was hit, while the signals
// depend on whether the pick changed. A hit without a change therefore returns true and emits
// nothing. A change by hovering only redraws; pickedModelChanged is kept for real picks.
bool GraphMgr::pickAt(int x, int y, bool hover) {
    bool changed = false;
    const bool hit = scene_->pickAt(&changed, x, y, hover);
    if (changed) {
        if (!hover)
            emit pickedModelChanged();
        emit sceneUpdated();
    }
    return hit;
}

void GraphMgr::unpickAll() {
    if (scene_->unpickAll())
        emitSignals({kPickedModelChanged, kSceneUpdated});
}

void GraphMgr::pickAll() {
    bool changed = false;
    scene_->pickAll(&changed);
    if (changed)
        emitSignals({kPickedModelChanged, kSceneUpdated});
}

// Has no job check, in contrast to snapSurface, which turns a model and so must not run during a
// job.
void GraphMgr::pickSurface(int x, int y) {
    scene_->pickSurface(static_cast<float>(x), static_cast<float>(y));
    emit sceneUpdated();
}

void GraphMgr::snapSurface(int x, int y) {
    if (refuseWhileJobRuns())
        return;
    // The surface's model is turned as a rotation turns it: the panels that show the picked
    // models' position, size and typed angles must hear of it.
    if (edit_->snapSurface(static_cast<float>(x), static_cast<float>(y)))
        emitSignals({kPickedModelRotated, kPickedModelScaled, kSceneUpdated});
}

void GraphMgr::unpickAllSupports() {
    scene_->unpickAllSupports();
    emit sceneUpdated();
}

// The number set here is read back by dragTo to choose its signals: 1 for moving, 2 for rotating,
// 3 for scaling.
void GraphMgr::setEditTool(int tool) {
    edit_->setEditTool(&tool);
}

// A drag is one beginDrag, then a dragTo for each pointer movement, then endDrag. Each of the
// three asks for itself whether a job is running.
void GraphMgr::beginDrag(int x, int y) {
    if (refuseWhileJobRuns())
        return;
    edit_->beginDrag(x, y);
}

void GraphMgr::dragTo(int x, int y, bool shiftOnly) {
    if (refuseWhileJobRuns())
        return;
    edit_->dragTo(x, y, shiftOnly ? 1 : 0);
    // The edit does not tell what it changed, so the active tool decides which panels are told.
    // Any other tool number emits just the two signals after the switch.
    switch (edit_->getEditTool()) {
    case 1:
        emit pickedModelMoved();
        break;
    case 2:
        emitSignals({kPickedModelRotated, kPickedModelScaled});
        break;
    case 3:
        emit pickedModelScaled();
        break;
    default:
        break;
    }
    emitSignals({kProjStateUpdated, kSceneUpdated});
}

// Emits nothing, since each dragTo has already announced its own step.
void GraphMgr::endDrag() {
    if (refuseWhileJobRuns())
        return;
    edit_->endDrag();
}

// Appends to the caller's vector without clearing it, at most three labels in the order x, y, z. A
// label whose text was left null is skipped; the test is isNull, so an empty text that is not null
// would still be added.
void GraphMgr::sceneLabels(std::vector<SceneLabel>* labels) {
    SceneLabel x;
    SceneLabel y;
    SceneLabel z;
    edit_->getSceneLabels(&x, &y, &z);
    for (const SceneLabel* label : {&x, &y, &z}) {
        if (!label->text.isNull())
            labels->push_back(*label);
    }
}

// The job check stands first in the condition, so the edit is not even tried while a job runs.
// False means either that refusal or an edit that was not made, and in both cases no signal goes
// out.
bool GraphMgr::movePickedModel(float x, float y, float z) {
    if (refuseWhileJobRuns() || !edit_->movePickedModel(x, y, z))
        return false;
    emitSignals({kPickedModelMoved, kProjStateUpdated, kSceneUpdated});
    return true;
}

bool GraphMgr::rotatePickedModel(float axisX, float axisY, float axisZ, float angle) {
    if (refuseWhileJobRuns() || !edit_->rotatePickedModel(axisX, axisY, axisZ, angle))
        return false;
    // A turn also changes the measured size: a box of 10 x 20 x 5 turned by 90 degrees around Z
    // measures 20 x 10 x 5. That is why the size signal follows the rotation signal.
    emitSignals({kPickedModelRotated, kPickedModelScaled, kProjStateUpdated, kSceneUpdated});
    return true;
}

bool GraphMgr::scalePickedModel(float x, float y, float z) {
    // A factor that is not a finite positive number (a size asked of an axis without extent,
    // say) can change no model; it makes no edit and no undo step.
    for (const float f : {x, y, z}) {
        // A wanted size of 20 divided by an extent of 0 gives infinity, and 0 divided by 0 gives
        // NaN. NaN is not <= 0, so the second test alone would let it through. This runs before
        // the job check, so a bad factor returns false without asking about a job.
        if (!std::isfinite(f) || f <= 0)
            return false;
    }
    if (refuseWhileJobRuns() || !edit_->scalePickedModel(x, y, z))
        return false;
    emitSignals({kPickedModelScaled, kProjStateUpdated, kSceneUpdated});
    return true;
}

bool GraphMgr::setPickedModelExtruder(int extruder) {
    if (refuseWhileJobRuns() || !edit_->setPickedModelExtruder(&extruder))
        return false;
    emitSignals({kProjStateUpdated, kSceneUpdated});
    return true;
}

bool GraphMgr::centerAndPlatformModel(graph::MeshId* id) {
    if (refuseWhileJobRuns() || !edit_->centerAndPlatformModel(id))
        return false;
    // The model may be one of the picked ones, whose position the move panel shows.
    emitSignals({kPickedModelMoved, kProjStateUpdated, kSceneUpdated});
    return true;
}

bool GraphMgr::deleteModel(graph::MeshId* id) {
    if (refuseWhileJobRuns() || !edit_->deleteModel(id))
        return false;
    emitSignals({kProjStateUpdated, kSceneUpdated});
    return true;
}

// The commands without a return value use the same gate as those above: first the job check, then
// the edit, and signals only if the edit reports success. The caller is not told when nothing
// happened.
void GraphMgr::centerPickedModel() {
    if (!refuseWhileJobRuns() && edit_->centerPickedModel())
        emitSignals({kPickedModelMoved, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::onPlatformPickedModel() {
    if (!refuseWhileJobRuns() && edit_->platformPickedModel())
        emitSignals({kPickedModelMoved, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::maximizePickedModel() {
    if (!refuseWhileJobRuns() && edit_->maximizePickedModel(true, 0.0f))
        emitSignals({kPickedModelScaled, kProjStateUpdated, kSceneUpdated});
}

// The pick itself changes here, because the models it consisted of are gone.
void GraphMgr::deletePickedModel() {
    if (!refuseWhileJobRuns() && edit_->deletePickedModel())
        emitSignals({kPickedModelChanged, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::duplicatePickedModel() {
    if (!refuseWhileJobRuns() && edit_->duplicatePickedModel())
        emitSignals({kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::resetPickedModelPos() {
    if (!refuseWhileJobRuns() && edit_->resetPickedModelPos())
        emitSignals({kPickedModelMoved, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::resetPickedModelRotation() {
    if (!refuseWhileJobRuns() && edit_->resetPickedModelRotation())
        emitSignals({kPickedModelRotated, kPickedModelScaled, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::resetPickedModelSize() {
    if (!refuseWhileJobRuns() && edit_->resetPickedModelSize())
        emitSignals({kPickedModelScaled, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::resetPickedModelExtruder() {
    if (!refuseWhileJobRuns() && edit_->resetPickedModelExtruder())
        emitSignals({kProjStateUpdated, kSceneUpdated});
}

// undo tells only whether a step was undone, not whether it was a move, a turn or something else.
// The general pickedModelChanged therefore goes out in place of the specific signals.
void GraphMgr::undoEdit() {
    if (!refuseWhileJobRuns() && edit_->undo())
        emitSignals({kPickedModelChanged, kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::redoEdit() {
    if (!refuseWhileJobRuns() && edit_->redo())
        emitSignals({kPickedModelChanged, kProjStateUpdated, kSceneUpdated});
}

// Answers from the edit history alone. It can be true while a running job still makes undoEdit do
// nothing.
bool GraphMgr::canUndo() {
    return edit_->canUndo();
}

bool GraphMgr::canRedo() {
    return edit_->canRedo();
}

void GraphMgr::setSupportAdding(bool adding) {
    if (adding)
        edit_->enableSupportAdding();
    else
        edit_->disableSupportAdding();
}

// A support is made by beginSupport, dragSupport and endSupport in turn. The first two only
// redraw; projStateUpdated waits until endSupport reports success.
bool GraphMgr::beginSupport(int x, int y) {
    if (refuseWhileJobRuns() || !edit_->beginSupport(x, y))
        return false;
    emit sceneUpdated();
    return true;
}

void GraphMgr::dragSupport(int x, int y) {
    if (refuseWhileJobRuns())
        return;
    // dragSupport and endSupport both pass a default-constructed parameter set, so the support
    // shown during the drag and the final one start from the same values.
    const SupportParam param;
    if (edit_->dragSupport(x, y, &param))
        emit sceneUpdated();
}

void GraphMgr::endSupport(int x, int y) {
    if (refuseWhileJobRuns())
        return;
    const SupportParam param;
    if (edit_->endSupport(x, y, &param))
        emitSignals({kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::removeSupport(int x, int y) {
    if (!refuseWhileJobRuns() && edit_->removeSupport(x, y))
        emitSignals({kProjStateUpdated, kSceneUpdated});
}

// Covers the models listed by meshIds, and the signals go out even if none of them had a support.
void GraphMgr::clearSupports(bool undoable) {
    if (refuseWhileJobRuns())
        return;
    edit_->clearSupports(meshIds(), undoable);
    emitSignals({kProjStateUpdated, kSceneUpdated});
}

void GraphMgr::clearPickedSupports() {
    if (refuseWhileJobRuns())
        return;
    edit_->clearPickedSupports(false);
    emitSignals({kProjStateUpdated, kSceneUpdated});
}

int GraphMgr::modelCount() {
    return scene_->getModelCount();
}

int GraphMgr::pickedModelCount() {
    return edit_->getPickedModelCount();
}

int GraphMgr::pickedModelPos(float* x, float* y, float* z) {
    return edit_->getPickedModelPos(x, y, z);
}

int GraphMgr::pickedModelSize(float* x, float* y, float* z) {
    return edit_->getPickedModelSize(x, y, z);
}

int GraphMgr::supportCount() {
    int count = 0;
    for (graph::MeshId* id : meshIds())
        count += model_->getSupportCount(id);
    return count;
}

int GraphMgr::pickedSupportCount() {
    return edit_->getPickedSupportCount();
}

void GraphMgr::usedExtruders(bool* right, bool* left) {
    // Right is 2 and left is 1, as in gcodeEstimates. Exchanging the numbers in one place would
    // swap the two extruders in what the user sees.
    const int rightExtruder = 2;
    const int leftExtruder = 1;
    *right = model_->isExtruderUsed(&rightExtruder);
    *left = model_->isExtruderUsed(&leftExtruder);
}

QColor GraphMgr::extruderColor(int extruder) {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    material_->getModelColor(&extruder, &r, &g, &b, &a);
    // The components are expected from 0 to 1 and are cut, not rounded: 0.5 * 255 = 127.5 becomes
    // 127, and 1.0 becomes 255.
    return QColor(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255),
                  static_cast<int>(a * 255));
}

int GraphMgr::gcodeLayerCount() {
    return model_->getLayerCount();
}

void GraphMgr::setGcodeLayer(int layer) {
    model_->setCurrentLayer(layer);
}

void GraphMgr::gcodeEstimates(float* minutes, float* right, float* left) {
    const int rightCode = 2;
    const int leftCode = 1;
    *minutes = model_->getPrintTime();
    *right = model_->getMaterial(&rightCode);
    *left = model_->getMaterial(&leftCode);
}

bool GraphMgr::hasModelErrors(graph::MeshId* id) {
    return model_->hasModelErrors(id);
}

bool GraphMgr::isModelOnPlatform(graph::MeshId* id) {
    // Both tests are needed: a model that floats above the platform can still lie inside the build
    // volume.
    return scene_->isModelInBuildVolume(id) && scene_->isModelOnPlatform(id);
}

bool GraphMgr::isNewProj() {
    return project_->isNewProject();
}

bool GraphMgr::isProjModified() {
    return project_->isModified();
}

QString GraphMgr::projFileName() {
    return project_->getProjectName();
}

// A new project has no saved name to offer yet, so the model's file name is proposed.
QString GraphMgr::defaultSaveName() {
    return project_->isNewProject() ? model_->getFileName() : project_->getProjectName();
}
