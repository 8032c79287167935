/*
 * Turns user interface requests into commands on the process-wide CommandStack, after checking
 * that the scene's mode and the pick set allow them. Edits of one handle go through pushForModel,
 * changes to the selection mainly through pushForPicked, and support generation through generate,
 * which may run on a job's thread and hands its command to the application's thread. Mouse work
 * comes as begin, drag and end: the press is kept in pressX_ and pressY_ or in supportStart_, and
 * the later calls rely on it. placer_ keeps what it remembers of the selection from one duplicate
 * to the next, until pushForPicked, dragTo, undo or redo makes it forget.
 */
#include "scene/EditManagerImpl.h"

#include "geometry/Log.h"
#include "geometry/MathConst.h"
#include "interface/SceneLabel.h"
#include "interface/SupportParam.h"
#include "scene/AddCommand.h"
#include "scene/BaseFrame.h"
#include "scene/CommandStack.h"
#include "scene/DeleteCommand.h"
#include "scene/DuplicateCommand.h"
#include "scene/ExtruderCommand.h"
#include "scene/ExtruderResetCommand.h"
#include "scene/FaceModel.h"
#include "scene/ModelOrientationCommand.h"
#include "scene/ModelRegistry.h"
#include "scene/ModelSupportClearCommand.h"
#include "scene/MoveCommand.h"
#include "scene/PickSet.h"
#include "scene/PositionCenterAndPlatformCommand.h"
#include "scene/PositionCenterCommand.h"
#include "scene/PositionPlatformCommand.h"
#include "scene/PositionResetCommand.h"
#include "scene/RotateCommand.h"
#include "scene/RotationResetCommand.h"
#include "scene/ScaleCommand.h"
#include "scene/ScaleMaximizeCommand.h"
#include "scene/ScaleResetCommand.h"
#include "scene/Scene.h"
#include "scene/SupportAddCommand.h"
#include "scene/SupportData.h"
#include "scene/SupportEditBackend.h"
#include "scene/SupportNode.h"
#include "scene/SupportRemoveCommand.h"
#include "scene/SupportRoots.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <utility>

namespace graph {

namespace {

// One margin serves several quantities: heights and pick distances, cosines of angles, and the
// length of the axis in snapSurface. Changing it shifts all of these tests together.
constexpr float kTolerance = 0.001f;

// True when a is below b by more than the tolerance, so near-equal values do not count as less:
// 0.4995 against 0.5 with 0.001 gives -0.0005, which is not below -0.001, hence false.
bool isLess(float a, float b, float tolerance) {
    return a - b < -tolerance;
}

// The gate for edits of the selection. Picks alone are not enough, because models can stay picked
// while the scene is in another mode.
bool isPickedModelEditable() {
    return !PickSet::instance().picked().empty() &&
           Scene::instance()->mode() == SceneMode::ModelEdit;
}

// The gate for the mouse work on single columns; it asks for models in the scene, not for picked
// ones.
bool isSupportEditingWithModels() {
    const Scene* scene = Scene::instance();
    return scene->mode() == SceneMode::SupportEdit && scene->modelCount() > 0;
}

// Without a base frame the answer is a default Vec3, so callers get a value in either case and
// need no null test.
Vec3 buildVolume() {
    const BaseFrame* frame = Scene::instance()->baseFrame();
    return frame ? frame->size() : Vec3();
}

// Where an end joins: on a column, the point of the column's polyline at the end's height
// when a segment spans it strictly; else the end's own point.
Vec3 columnEnd(const PickResult& end) {
    const Vec3& p = end.point;
    if (!end.support)
        return p;
    // The polyline is read as running from top to bottom; a pair whose second point is not lower
    // is passed over.
    const std::vector<Vec3>& points = end.support->getPoints();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec3& upper = points[i];
        const Vec3& lower = points[i + 1];
        if (lower.z < p.z && p.z < upper.z) {
            // t is the share of the way down the segment. For upper (0, 0, 10), lower (4, 0, 0)
            // and p.z = 5, t is (5 - 10) / (0 - 10) = 0.5 and the joint is (2, 0, 5). The strict
            // test above rules out a horizontal segment, so the divisor is not zero.
            const float t = (p.z - upper.z) / (lower.z - upper.z);
            return Vec3(upper.x + t * (lower.x - upper.x), upper.y + t * (lower.y - upper.y), p.z);
        }
    }
    return p;
}

// top becomes the higher of the two ends; equal heights keep the start on top.
void orderEnds(PickResult& top, PickResult& bottom) {
    // The ends are swapped whole, so the model, column and normal of each pick travel with its
    // point.
    if (bottom.point.z > top.point.z)
        std::swap(top, bottom);
}

// The column leans further from the vertical than the overhang angle allows.
bool leansTooFar(const PickResult& top, const PickResult& bottom, float cosMax) {
    // The ends must have gone through orderEnds first: d then points down and -d.z is the cosine
    // of the lean. With an overhang angle of 60 degrees cosMax is 0.5; a lean of 45 degrees gives
    // 0.707 - 0.5 = 0.207 and passes, one of 70 degrees gives 0.342 - 0.5 and is refused. A lean
    // exactly at the limit is refused too.
    Vec3 d = bottom.point - top.point;
    d.normalize();
    return -d.z - cosMax <= kTolerance;
}

// The model surface where a column starts does not face downward within the overhang angle.
bool startFacesAway(const PickResult& top, float cosMax) {
    // -normal.z is 1 for a face looking straight down and 0 for a vertical wall, so with cosMax
    // 0.5 a wall is refused. A start on another column is exempt, since its normal says nothing
    // about an overhang.
    return !top.support && isLess(-top.normal.z, cosMax, kTolerance);
}

// Records the generation in the support-editing history, unless the scene has left support
// editing since the generation began: that history is gone, and the model-editing one must
// not take columns.
void pushGenerated(std::unique_ptr<Command> command) {
    // The mode is read at the moment of the push, not when the command was built, because a queued
    // command can arrive after the user has moved on.
    if (Scene::instance()->mode() != SceneMode::SupportEdit) {
        printLog(__FILE__, __LINE__, "%s",
                 "Generated Supports Dropped: The Scene Left Support Editing!\n");
        return;
    }
    CommandStack::instance()->push(std::move(command));
}

// Pushes on the thread that owns the application, which owns the scene; a job's thread hands
// the command over through the event loop and never touches the models itself.
void pushGeneratedOnSceneThread(std::unique_ptr<Command> command) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, so the push happens right
    // here, as it does when the caller is already on the owning thread.
    if (!app || QThread::currentThread() == app->thread()) {
        pushGenerated(std::move(command));
        return;
    }
    // A lambda that captured the unique_ptr directly could not be copied. The shared holder keeps
    // it copyable, and the command can still be moved out of it from a lambda that is not mutable.
    auto held = std::make_shared<std::unique_ptr<Command>>(std::move(command));
    QMetaObject::invokeMethod(
        app, [held] { pushGenerated(std::move(*held)); }, Qt::QueuedConnection);
}

// Adapts a command type whose constructor needs just the model list to the make argument of
// pushForModel and pushForPicked. Commands with further values use a lambda instead.
template <class C> std::unique_ptr<Command> makeFor(ModelList models) {
    return std::make_unique<C>(std::move(models));
}

} // namespace

EditManagerImpl::EditManagerImpl() = default;

EditManagerImpl::~EditManagerImpl() = default;

// False means the handle has no model; in that case make is not called and the history stays as it
// was.
bool EditManagerImpl::pushForModel(MeshId* id,
                                   const std::function<std::unique_ptr<Command>(ModelList)>& make) {
    const QSharedPointer<FaceModel> model = findModel(id);
    if (!model)
        return false;
    // Loading and placing a model are model edits in any mode: they never enter the support
    // or the preview history.
    CommandStack::instance()->pushTo(SceneMode::ModelEdit, make({model}));
    return true;
}

// The result says whether a command was pushed, not whether the models changed. make takes its
// list by value, so the command owns a copy of the selection and later picking does not alter what
// undo works on.
bool EditManagerImpl::pushForPicked(
    const std::function<std::unique_ptr<Command>(ModelList)>& make) {
    if (!isPickedModelEditable())
        return false;
    CommandStack::instance()->push(make(PickSet::instance().picked()));
    placer_.forget();
    return true;
}

bool EditManagerImpl::addModel(MeshId* id) {
    return pushForModel(id, makeFor<AddCommand>);
}

bool EditManagerImpl::deleteModel(MeshId* id) {
    return pushForModel(id, makeFor<DeleteCommand>);
}

bool EditManagerImpl::centerModel(MeshId* id) {
    return pushForModel(id, makeFor<PositionCenterCommand>);
}

bool EditManagerImpl::centerAndPlatformModel(MeshId* id) {
    return pushForModel(id, makeFor<PositionCenterAndPlatformCommand>);
}

// Clones the picked models and moves the clones as one group to the next position the placer
// offers, so their layout relative to each other is kept.
bool EditManagerImpl::duplicatePickedModel() {
    if (!isPickedModelEditable())
        return false;
    const ModelList& picked = PickSet::instance().picked();
    ModelList clones;
    for (const QSharedPointer<FaceModel>& model : picked) {
        // clone answers null when the copy fails; such a model is left out and the others are
        // still duplicated.
        if (QSharedPointer<FaceModel> clone = model->clone())
            clones.push_back(std::move(clone));
    }
    if (clones.empty())
        return false;
    // Plate size and gap are handed over before prepare, and prepare comes before nextPosition,
    // which works from what was set up.
    const Vec3 volume = buildVolume();
    placer_.setPlateSize(Vec2(volume.x, volume.y));
    placer_.setGap(2.0f);
    const Vec3 centre = PickSet::instance().getBoundingBox().center();
    placer_.prepare(picked);
    // The position starts at the group's own centre, so if nextPosition leaves it alone the offset
    // is zero.
    Vec3 position = centre;
    placer_.nextPosition(&position);
    // Height is kept; the group slides over the plate. A centre of (50, 50) and a new position of
    // (80, 50) give an offset of (30, 0, 0).
    const Vec3 offset(position.x - centre.x, position.y - centre.y, 0.0f);
    for (const QSharedPointer<FaceModel>& clone : clones) {
        // The offset first goes into the placement, then the whole world matrix becomes the
        // clone's transform and the placement starts afresh as the identity. The clone stays where
        // it is, since identity x (placement x transform) is the same matrix. Without the last
        // step the placement would be applied twice.
        clone->translate(offset);
        clone->setTransform(clone->getMatrix());
        clone->setPlacement(Matrix4::identity());
        ModelRegistry::instance().addModel(clone);
    }
    CommandStack::instance()->push(std::make_unique<DuplicateCommand>(std::move(clones)));
    return true;
}

bool EditManagerImpl::deletePickedModel() {
    if (!isPickedModelEditable())
        return false;
    CommandStack::instance()->push(std::make_unique<DeleteCommand>(PickSet::instance().picked()));
    return true;
}

bool EditManagerImpl::movePickedModel(float x, float y, float z) {
    return pushForPicked([x, y, z](ModelList selection) -> std::unique_ptr<Command> {
        return std::make_unique<MoveCommand>(std::move(selection), Vec3(x, y, z));
    });
}

bool EditManagerImpl::rotatePickedModel(float axisX, float axisY, float axisZ, float angle) {
    return pushForPicked([=](ModelList selection) -> std::unique_ptr<Command> {
        return std::make_unique<RotateCommand>(std::move(selection), Vec3(axisX, axisY, axisZ),
                                               angle);
    });
}

bool EditManagerImpl::platformPickedModel() {
    return pushForPicked(makeFor<PositionPlatformCommand>);
}

bool EditManagerImpl::centerPickedModel() {
    return pushForPicked(makeFor<PositionCenterCommand>);
}

// The volume is read before the selection is tested, and the lambda captures it by value together
// with the ratio flag and the margin.
bool EditManagerImpl::maximizePickedModel(bool keepRatio, float margin) {
    const Vec3 volume = buildVolume();
    return pushForPicked([=](ModelList selection) -> std::unique_ptr<Command> {
        return std::make_unique<ScaleMaximizeCommand>(std::move(selection), volume, keepRatio,
                                                      margin);
    });
}

bool EditManagerImpl::scalePickedModel(float x, float y, float z) {
    return pushForPicked([x, y, z](ModelList selection) -> std::unique_ptr<Command> {
        return std::make_unique<ScaleCommand>(std::move(selection), Vec3(x, y, z));
    });
}

bool EditManagerImpl::resetPickedModelPos() {
    return pushForPicked(makeFor<PositionResetCommand>);
}

bool EditManagerImpl::resetPickedModelRotation() {
    return pushForPicked(makeFor<RotationResetCommand>);
}

bool EditManagerImpl::resetPickedModelSize() {
    return pushForPicked(makeFor<ScaleResetCommand>);
}

// True needs both a push and a scene that wants a redraw afterwards. FaceModel::setExtruder asks
// for no redraw when the value stays the same, so false does not prove that nothing entered the
// history.
bool EditManagerImpl::setPickedModelExtruder(const int* extruder) {
    if (!extruder)
        return false;
    const int value = *extruder;
    return pushForPicked([value](ModelList selection) -> std::unique_ptr<Command> {
               return std::make_unique<ExtruderCommand>(std::move(selection), value);
           }) &&
           Scene::instance()->needsRedraw();
}

bool EditManagerImpl::resetPickedModelExtruder() {
    return pushForPicked(makeFor<ExtruderResetCommand>) && Scene::instance()->needsRedraw();
}

void EditManagerImpl::setEditTool(const int* tool) {
    if (!tool)
        return;
    const auto editTool = static_cast<EditTool>(*tool);
    manipulator_.setEditTool(editTool);
    // The scene gets the address of a member of this object, and choosing None takes it away
    // again.
    Scene::instance()->setManipulator(editTool == EditTool::None ? nullptr : &manipulator_);
}

int EditManagerImpl::getEditTool() {
    return static_cast<int>(manipulator_.editTool());
}

// Only notes the press. The manipulator is told in dragTo once the mouse has really moved, so a
// plain click does not start a drag.
void EditManagerImpl::beginDrag(int x, int y) {
    if (manipulator_.editTool() == EditTool::None)
        return;
    pressX_ = x;
    pressY_ = y;
    dragging_ = false;
}

void EditManagerImpl::dragTo(int x, int y, int flags) {
    if (!isPickedModelEditable())
        return;
    // The manipulator starts from the press point, not from the current one, so the first few
    // pixels of motion are not lost: after a press at (10, 10) and a first move to (14, 10) it
    // begins at (10, 10). dragging_ then stays set, so passing over the press point again does not
    // restart the drag.
    if (!dragging_ && (x != pressX_ || y != pressY_)) {
        const float press[2] = {static_cast<float>(pressX_), static_cast<float>(pressY_)};
        manipulator_.beginDrag(press);
        dragging_ = true;
    }
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    manipulator_.drag(point, flags != 0);
    // The models have moved under the mouse, so what the placer remembered of the selection no
    // longer holds.
    placer_.forget();
}

// With no tool active the labels are left untouched. Each pointer may be null on its own when the
// caller does not want that axis.
void EditManagerImpl::getSceneLabels(SceneLabel* x, SceneLabel* y, SceneLabel* z) {
    if (manipulator_.editTool() == EditTool::None)
        return;
    SceneLabel* out[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        if (out[axis])
            *out[axis] = manipulator_.label(axis);
    }
}

void EditManagerImpl::endDrag() {
    if (manipulator_.editTool() == EditTool::None)
        return;
    // The manipulator's endDrag is paired with its beginDrag; a press and release without movement
    // reaches neither.
    if (dragging_)
        manipulator_.endDrag();
    dragging_ = false;
}

bool EditManagerImpl::canUndo() {
    return CommandStack::instance()->canUndo();
}

bool EditManagerImpl::canRedo() {
    return CommandStack::instance()->canRedo();
}

// Refused in the preview, and then the placer keeps its memory. Otherwise it forgets before the
// stack runs, since undoing may move or remove the models it knew.
bool EditManagerImpl::undo() {
    if (Scene::instance()->mode() == SceneMode::GcodePreview)
        return false;
    placer_.forget();
    return CommandStack::instance()->undo();
}

bool EditManagerImpl::redo() {
    if (Scene::instance()->mode() == SceneMode::GcodePreview)
        return false;
    placer_.forget();
    return CommandStack::instance()->redo();
}

// Counts the picks in any mode, unlike the size and position queries below, which answer 0 outside
// model editing.
int EditManagerImpl::getPickedModelCount() {
    return static_cast<int>(PickSet::instance().picked().size());
}

// Gives the size of the box around the whole selection. On a 0 answer the outputs have not been
// written, so the caller must check the result before reading them.
int EditManagerImpl::getPickedModelSize(float* x, float* y, float* z) {
    if (!isPickedModelEditable() || !x || !y || !z)
        return 0;
    const Vec3 size = PickSet::instance().getBoundingBox().size();
    *x = size.x;
    *y = size.y;
    *z = size.z;
    return getPickedModelCount();
}

// x and y are the centre of the selection's box but z is its bottom, the height above the
// platform: a box from (0, 0, 0) to (10, 20, 5) gives (5, 10, 0).
int EditManagerImpl::getPickedModelPos(float* x, float* y, float* z) {
    if (!isPickedModelEditable() || !x || !y || !z)
        return 0;
    const BoundingBox box = PickSet::instance().getBoundingBox();
    const Vec3 centre = box.center();
    *x = centre.x;
    *y = centre.y;
    *z = box.min.z;
    return getPickedModelCount();
}

int EditManagerImpl::getPickedSupportCount() {
    int count = 0;
    for (const QSharedPointer<FaceModel>& model : PickSet::instance().picked())
        count += model->supportCount();
    return count;
}

// Shared by the three generation slots, which check the mode before calling it. The command is
// built on the calling thread and then handed on. True means it was handed on: from a job's thread
// the push happens later and pushGenerated may still drop the command.
bool EditManagerImpl::generate(const ModelList& models, const SupportParam* param,
                               ProgressCallback callback, void* user,
                               const std::atomic<bool>* abortFlag) {
    const std::shared_ptr<SupportEditBackend> backend = SupportEditBackend::installed();
    if (models.empty() || !param || !backend)
        return false;
    std::unique_ptr<Command> command =
        backend->buildAbortableGenerateCommand(models, *param, callback, user, abortFlag);
    // No command from the backend means there is nothing to record, which counts as failure.
    if (!command)
        return false;
    pushGeneratedOnSceneThread(std::move(command));
    return true;
}

bool EditManagerImpl::generateSupports(const std::vector<MeshId*>& ids, const SupportParam* param,
                                       ProgressCallback callback, void* user,
                                       const std::atomic<bool>* abortFlag) {
    if (Scene::instance()->mode() != SceneMode::SupportEdit)
        return false;
    return generate(findModels(ids), param, callback, user, abortFlag);
}

// A handle without a model answers true with nothing generated, whereas a wrong mode answers
// false.
bool EditManagerImpl::generateModelSupports(MeshId* id, const SupportParam* param,
                                            ProgressCallback callback, void* user) {
    if (Scene::instance()->mode() != SceneMode::SupportEdit)
        return false;
    const QSharedPointer<FaceModel> model = findModel(id);
    if (!model)
        return true;
    return generate({model}, param, callback, user);
}

bool EditManagerImpl::generatePickedSupports(const SupportParam* param, ProgressCallback callback,
                                             void* user) {
    if (Scene::instance()->mode() != SceneMode::SupportEdit)
        return false;
    return generate(PickSet::instance().picked(), param, callback, user);
}

// supportAdding_ starts as true, so this has an effect only after disableSupportAdding. It shows
// or hides an existing preview and does not create one.
void EditManagerImpl::enableSupportAdding() {
    if (supportAdding_)
        return;
    supportAdding_ = true;
    if (const QSharedPointer<SupportNode>& preview = Scene::instance()->previewSupport())
        preview->show();
}

void EditManagerImpl::disableSupportAdding() {
    if (!supportAdding_)
        return;
    supportAdding_ = false;
    if (const QSharedPointer<SupportNode>& preview = Scene::instance()->previewSupport())
        preview->hide();
}

// Model and column compete by their distance t, the smaller one winning, and the winner is then
// compared with the platform plane under the same window point.
void EditManagerImpl::pickSupportSurface(PickResult& result, int x, int y) {
    Scene* scene = Scene::instance();
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    bool hit = scene->pickModel(result, point);
    PickResult scratch;
    if (scene->pickSupport(scratch, point) && scratch.t < result.t) {
        result = scratch;
        hit = true;
    }
    float plane[4];
    scene->windowToPlane(plane, point, 0.0f, true);
    // A hit must be nearer than the plane by more than the tolerance. With the plane at 5.0005 and
    // a hit at 5.0 the platform wins, so a face resting on the plate is taken as the plate.
    if (hit && plane[3] - result.t > kTolerance)
        return;
    // The result is reset before it is filled, so a platform pick carries neither a model nor a
    // column left over from the hit it replaces.
    result = PickResult();
    result.point = Vec3(plane[0], plane[1], plane[2]);
    result.normal = Vec3(0.0f, 0.0f, 1.0f);
    result.t = plane[3];
}

bool EditManagerImpl::beginSupport(int x, int y) {
    if (!isSupportEditingWithModels())
        return false;
    supportStart_ = PickResult();
    pickSupportSurface(supportStart_, x, y);
    supportStarted_ = true;
    return true;
}

// Redraws the preview column between the press and the current point. Nothing enters the history;
// a column that endSupport would refuse is still shown, but highlighted.
bool EditManagerImpl::dragSupport(int x, int y, const SupportParam* param) {
    if (!isSupportEditingWithModels() || !param || !supportStarted_)
        return false;
    Scene* scene = Scene::instance();
    PickResult current;
    pickSupportSurface(current, x, y);
    // Works on copies, because orderEnds may swap the ends and supportStart_ must stay the press
    // point for the next move.
    PickResult top = supportStart_;
    PickResult bottom = current;
    orderEnds(top, bottom);
    QSharedPointer<SupportNode> preview = scene->previewSupport();
    if (!preview) {
        preview = QSharedPointer<SupportNode>::create();
        scene->setPreviewSupport(preview);
    }
    // The angle arrives in degrees. Its cosine shrinks as the angle grows, so a larger overhang
    // angle accepts more columns.
    const float cosMax = std::cos(math::degToRad(param->overhangAngle));
    const bool refused = std::fabs(bottom.point.z - top.point.z) <= kTolerance ||
                         (!top.model && !bottom.model) || leansTooFar(top, bottom, cosMax) ||
                         startFacesAway(top, cosMax);
    preview->setHighlighted(refused);
    // The shared templates are set from this call's parameters, with diameters halved to radii,
    // before the preview is built.
    SupportData::instance()->initialize(param->pillarDiameter * 0.5f, param->tipDiameter * 0.5f,
                                        param->baseDiameter * 0.5f, param->segments);
    preview->build({columnEnd(top), columnEnd(bottom)}, false, false);
    preview->show();
    return true;
}

bool EditManagerImpl::endSupport(int x, int y, const SupportParam* param) {
    // The preview goes first, so it disappears on each of the return paths below.
    Scene::instance()->setPreviewSupport(QSharedPointer<SupportNode>());
    // True here does not mean that a column was made: the refusals below give the same answer.
    if (!isSupportEditingWithModels() || !param || !supportStarted_)
        return true;
    PickResult top = supportStart_;
    supportStart_ = PickResult();
    supportStarted_ = false;
    PickResult bottom;
    pickSupportSurface(bottom, x, y);
    // At least one end must lie on a model. The test treats both ends alike, so it can run before
    // they are ordered.
    if (!top.model && !bottom.model)
        return true;
    orderEnds(top, bottom);
    const float cosMax = std::cos(math::degToRad(param->overhangAngle));
    if (leansTooFar(top, bottom, cosMax) || startFacesAway(top, cosMax))
        return true;
    const std::shared_ptr<SupportEditBackend> backend = SupportEditBackend::installed();
    if (!backend)
        return true;
    // The two flags tell the backend which ends are free, that is, not joined to an existing
    // column.
    const QSharedPointer<SupportNode> node = backend->placeSupport(
        top.model, columnEnd(top), columnEnd(bottom), !top.support, !bottom.support, *param);
    if (!node)
        return true;
    // The parent is set before the push, so the command receives a node already linked to the
    // column it stands on; it is null when the foot is on the model or the platform.
    node->setParent(bottom.support);
    CommandStack::instance()->push(std::make_unique<SupportAddCommand>(top.model, node));
    return true;
}

bool EditManagerImpl::removeSupport(int x, int y) {
    if (!isSupportEditingWithModels())
        return false;
    const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
    PickResult hit;
    // A click that misses the columns answers true and leaves the history alone.
    if (!Scene::instance()->pickSupport(hit, point) || !hit.support)
        return true;
    // The command unpicks the column and everything hanging from it.
    CommandStack::instance()->push(std::make_unique<SupportRemoveCommand>(hit.model, hit.support));
    return true;
}

// This slot and the two after it change nothing and answer true whatever they are passed.
bool EditManagerImpl::reservedEdit41(int32_t, int32_t, int32_t) {
    return true;
}

bool EditManagerImpl::reservedEdit42(int32_t, int32_t) {
    return true;
}

bool EditManagerImpl::reservedEdit43() {
    return true;
}

// The argument is ignored; the answer covers the whole pick set.
bool EditManagerImpl::hasPickedSupport(int) {
    return !PickSet::instance().pickedSupports().empty();
}

// The undoable way pushes a command into the current history. The other one drops the columns at
// once and then empties the support-editing history. An empty list is refused before either.
bool EditManagerImpl::clearModels(const ModelList& models, bool undoable) {
    if (models.empty())
        return false;
    if (undoable) {
        CommandStack::instance()->push(std::make_unique<ModelSupportClearCommand>(models));
        return true;
    }
    for (const QSharedPointer<FaceModel>& model : models)
        replaceSupportRoots(model, {});
    // Commands of support editing still hold the columns just dropped; undoing one would bring
    // a column back that the user cleared for good.
    CommandStack::instance()->clear(SceneMode::SupportEdit);
    return true;
}

bool EditManagerImpl::clearPickedSupports(bool undoable) {
    return clearModels(PickSet::instance().picked(), undoable);
}

// An empty list of handles stands for all models of the scene.
bool EditManagerImpl::clearSupports(const std::vector<MeshId*>& ids, bool undoable) {
    if (ids.empty())
        return clearModels(Scene::instance()->models(), undoable);
    return clearModels(findModels(ids), undoable);
}

// Null stands for all models of the scene, but a handle without a model gives an empty list and so
// false. The two cases must stay apart, or a stale handle would clear everything.
bool EditManagerImpl::clearModelSupports(MeshId* id, bool undoable) {
    if (!id)
        return clearModels(Scene::instance()->models(), undoable);
    const QSharedPointer<FaceModel> model = findModel(id);
    return clearModels(model ? ModelList{model} : ModelList{}, undoable);
}

// Turns the model so that the facet under the point faces straight down. The command goes into the
// model-editing history whatever the current mode.
bool EditManagerImpl::snapSurface(float x, float y) {
    Scene* scene = Scene::instance();
    scene->setFacetVisible(false);
    const float point[2] = {x, y};
    PickResult hit;
    if (!scene->pickModel(hit, point))
        return false;
    if (hit.model) {
        const Vec3 n = hit.triangle.normal();
        // Rounding may carry a unit normal's z just past 1; acos would answer NaN.
        const float angle = std::acos(std::max(-1.0f, std::min(1.0f, -n.z)));
        // This is the cross product of the normal and (0, 0, -1), so the turn takes the shortest
        // way. A wall with normal (1, 0, 0) gives the axis (0, 1, 0) and 90 degrees. A facet
        // already facing straight up or down has no such axis, so x is used, with 180 or 0
        // degrees.
        Vec3 axis(-n.y, n.x, 0.0f);
        if (axis.length() <= kTolerance)
            axis = Vec3(1.0f, 0.0f, 0.0f);
        else
            axis.normalize();
        CommandStack::instance()->pushTo(SceneMode::ModelEdit,
                                         std::make_unique<ModelOrientationCommand>(
                                             hit.model, axis, math::radToDeg(angle), hit.point));
    }
    return true;
}

} // namespace graph
