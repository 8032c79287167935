/*
 * Turns mouse drags into moves, rotations and scalings of the picked models, with handles and
 * labels that follow along. beginDrag creates a pending command for the current tool; each drag
 * step undoes it, gives it the total change since the press and redoes it, so steps never add up
 * rounding errors. endDrag passes the command to the command stack, which makes the whole drag one
 * undo step. The picks come from the shared PickSet, and without a scene or picks a drag neither
 * starts nor continues.
 */
#include "scene/Manipulator.h"

#include "geometry/MathConst.h"
#include "scene/CommandStack.h"
#include "scene/MoveCommand.h"
#include "scene/PickSet.h"
#include "scene/RotateCommand.h"
#include "scene/ScaleCommand.h"
#include "scene/Scene.h"
#include "scene/ViewMapping.h"

#include <GL/gl.h>
#include <QChar>
#include <algorithm>
#include <cmath>

namespace {

// A scale drag doubles the size for every 100 pixels upwards and never shrinks below this.
const float kScalePerPixel = 0.01f;
const float kSmallestScale = 0.001f;

const char* const kAxisFormats[3] = {"X = %1mm", "Y = %1mm", "Z = %1mm"};

// A point near the eye plane or behind it projects far off the view, beyond what an int
// holds; its label is held there, off the view, instead.
const float kFarPixel = 1.0e9f;

// Always with a decimal point, whatever the locale.
QString number(double value) {
    return QString("%1").arg(value, 0, 'f', 2);
}

QString lengthText(int axis, float value) {
    return QString(kAxisFormats[axis]).arg(number(value));
}

// Casting NaN or a value beyond the range of int is undefined behaviour, so NaN is caught first
// and the rest is clamped to a billion either way, which a 32-bit int holds.
int toPixel(float window) {
    if (std::isnan(window))
        return static_cast<int>(-kFarPixel);
    return static_cast<int>(std::min(std::max(window, -kFarPixel), kFarPixel));
}

Vec3 unitAxis(int axis) {
    Vec3 v;
    v[axis] = 1.0f;
    return v;
}

// The axis each ring turns about, as the ring is drawn: its normal.
Vec3 ringAxis(int ring) {
    // The x ring faces -x, so a positive angle on it is a negative turn about +x.
    switch (ring) {
    case RotateGizmo::RingX:
        return Vec3(-1.0f, 0.0f, 0.0f);
    case RotateGizmo::RingY:
        return Vec3(0.0f, 1.0f, 0.0f);
    default:
        return Vec3(0.0f, 0.0f, 1.0f);
    }
}

// The pending command's change comes off before push applies it once more.
template <typename T> void commit(std::unique_ptr<T>& pending) {
    // Nothing pending is normal: endDrag tries the commands of the other tools as well.
    if (!pending)
        return;
    pending->undo();
    CommandStack::instance()->push(std::move(pending));
}

} // namespace

Manipulator::Manipulator() {
    moveGizmo_.setShown(false);
    scaleBox_.setShown(false);
    rotateGizmo_.setRadius(0.0f);
    rotateGizmo_.hide();
}

Manipulator::~Manipulator() {
    // Another manipulator may have taken this one's place in the scene by now; that one must stay
    // registered.
    if (scene_ && scene_->manipulator() == this)
        scene_->setManipulator(nullptr);
}

bool Manipulator::hasPicks() const {
    return !PickSet::instance().picked().empty();
}

void Manipulator::setEditTool(EditTool tool) {
    // Stored before the fit, which does nothing unless the tool is already Rotate.
    tool_ = tool;
    if (tool == EditTool::Rotate && hasPicks())
        fitRotateGizmo();
}

void Manipulator::fitRotateGizmo() {
    if (tool_ != EditTool::Rotate)
        return;
    const BoundingBox box = PickSet::instance().getBoundingBox();
    // Half the diagonal makes the rings enclose the box: a size of 30 x 40 x 0 has a diagonal of
    // 50 and gives a radius of 25.
    rotateGizmo_.setRadius(box.size().length() * 0.5f);
    rotateGizmo_.setCentre(box.center());
    rotateGizmo_.show();
}

int Manipulator::pickHandle(const float point[2]) {
    if (tool_ != EditTool::Rotate || !rotateGizmo_.isShown() || !scene_ || !hasPicks())
        return RotateGizmo::NoRing;
    // Needs a current OpenGL context. The pick runs under the scene's view matrix, and the push
    // and pop give the caller's matrix back, though the mode stays at model-view.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    loadGLMatrix(scene_->modelviewMatrix());
    const int ring = rotateGizmo_.pick(point);
    glPopMatrix();
    return ring;
}

void Manipulator::hideRotateGizmo() {
    if (tool_ == EditTool::Rotate)
        rotateGizmo_.hide();
}

bool Manipulator::rotateGizmoChanged() const {
    return tool_ == EditTool::Rotate && rotateGizmo_.isChanged();
}

void Manipulator::beginDrag(const float point[2]) {
    if (scene_)
        beginDrag(scene_->viewMapping(), point);
}

void Manipulator::drag(const float point[2], bool vertical) {
    if (scene_)
        drag(scene_->viewMapping(), point, vertical);
}

void Manipulator::beginDrag(const ViewMapping& view, const float point[2]) {
    if (!scene_ || !hasPicks())
        return;
    // A drag that was never ended has changed the models already: it keeps its undo step.
    if (pendingMove_ || pendingRotate_ || pendingScale_)
        endDrag();
    // A move drag advances this point at every step, to tell upward from downward motion.
    lastPoint_[0] = point[0];
    lastPoint_[1] = point[1];
    switch (tool_) {
    case EditTool::Move:
        beginMove(view, point);
        break;
    case EditTool::Rotate:
        beginRotate(view, point);
        break;
    case EditTool::Scale:
        beginScale();
        break;
    default:
        break;
    }
}

void Manipulator::beginMove(const ViewMapping& view, const float point[2]) {
    const PickSet& picks = PickSet::instance();
    // Starts with a zero offset, so the first drag step can undo it without shifting anything.
    pendingMove_ = std::make_unique<graph::MoveCommand>(picks.picked(), Vec3());
    const BoundingBox box = picks.getBoundingBox();
    float p[4];
    scene_->windowToPlane(view, p, point, box.min.z, true);
    // Height is tracked from zero until the first vertical step puts a real start height here.
    startPoint_ = Vec3(p[0], p[1], 0.0f);
    currentPoint_ = startPoint_;
    verticalStarted_ = false;
    const Vec3 c = box.center();
    moveGizmo_.setBase(Vec3(c.x, c.y, box.min.z));
    moveGizmo_.setOffset(Vec3());
    moveGizmo_.setShown(true);
}

void Manipulator::beginRotate(const ViewMapping& view, const float point[2]) {
    const int ring = rotateGizmo_.selectedRing();
    // A press beside the rings leaves no pending command, so the drag steps that follow turn
    // nothing.
    if (ring == RotateGizmo::NoRing)
        return;
    rotateGizmo_.beginAngleDrag();
    float start = 0.0f;
    // A ring seen edge-on has no angle under the mouse: nothing to turn by.
    if (!rotateGizmo_.startAngleAt(view, point, &start)) {
        rotateGizmo_.endAngleDrag();
        return;
    }
    startAngle_ = start;
    pendingRotate_ =
        std::make_unique<graph::RotateCommand>(PickSet::instance().picked(), ringAxis(ring), 0.0f);
}

void Manipulator::beginScale() {
    const PickSet& picks = PickSet::instance();
    scaleBox_.setBox(picks.getBoundingBox());
    // Factors of one leave the models as they are until the first drag step.
    pendingScale_ = std::make_unique<graph::ScaleCommand>(picks.picked(), Vec3(1.0f));
    scaleBox_.setShown(true);
}

void Manipulator::drag(const ViewMapping& view, const float point[2], bool vertical) {
    if (!scene_ || !hasPicks())
        return;
    switch (tool_) {
    case EditTool::Move:
        dragMove(view, point, vertical);
        break;
    case EditTool::Rotate:
        dragRotate(view, point);
        break;
    case EditTool::Scale:
        dragScale(view, point);
        break;
    default:
        break;
    }
}

void Manipulator::dragMove(const ViewMapping& view, const float point[2], bool vertical) {
    // Read while the offset of the previous step is still applied, so the plane and the depth
    // below follow the models where they are now.
    const BoundingBox box = PickSet::instance().getBoundingBox();
    Vec3 next;
    // The total offset so far, to which this step is added. With a start x of 10, a current x of
    // 14 and a next x of 15, it goes from 4 to 5.
    Vec3 d = currentPoint_ - startPoint_;
    if (!vertical) {
        float p[4];
        scene_->windowToPlane(view, p, point, box.min.z, true);
        // Keeping the height means that a horizontal step after a vertical one does not drop the
        // models back.
        next = Vec3(p[0], p[1], currentPoint_.z);
        d.x += next.x - currentPoint_.x;
        d.y += next.y - currentPoint_.y;
    } else {
        // Up and down by the height change of the point under the mouse at the depth of the
        // models' centre; the first vertical step only takes that height as its start.
        const float depth = view.project(box.center()).z;
        const Vec3 q = view.unproject(std::trunc(point[0]), std::trunc(point[1]), depth);
        next = Vec3(currentPoint_.x, currentPoint_.y, q.z);
        if (!verticalStarted_) {
            verticalStarted_ = true;
            startPoint_.z = q.z;
            currentPoint_.z = q.z;
            d.z = 0.0f;
        }
        const float rise = std::fabs(q.z - currentPoint_.z);
        // The unprojected height gives the size of the step, the mouse's motion since the last
        // step its direction.
        d.z += point[1] - lastPoint_[1] > math::kEpsilon ? rise : -rise;
    }
    if (pendingMove_) {
        // The offset changes only while the command is undone, so that what comes off is what was
        // applied. The new offset is the total, not the step.
        pendingMove_->undo();
        pendingMove_->setOffset(d);
        pendingMove_->redo();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(d[axis]) > math::kEpsilon) {
                setLabel(axis, view, moveGizmo_.base() + unitAxis(axis) * d[axis],
                         lengthText(axis, d[axis]), axisColor(axis));
            }
        }
    }
    currentPoint_ = next;
    lastPoint_[0] = point[0];
    lastPoint_[1] = point[1];
    moveGizmo_.setOffset(d);
}

void Manipulator::dragRotate(const ViewMapping& view, const float point[2]) {
    if (!pendingRotate_)
        return;
    float dragged = 0.0f;
    Vec3 hit;
    // While the ring offers no angle under the mouse, the models keep the last one.
    if (!rotateGizmo_.dragAngleAt(view, point, &dragged, &hit))
        return;
    // Ring angles run from -90 up to 360, so a difference can pass a full turn: 350 less -90 is
    // 440 and becomes 80. Smaller differences stay as they are; from 350 to 10 gives -340, which
    // leaves the models as a turn of 20 would.
    double a = dragged - startAngle_;
    if (a > 360.0)
        a -= 360.0;
    else if (a < -360.0)
        a += 360.0;
    pendingRotate_->undo();
    pendingRotate_->setAngle(static_cast<float>(a));
    pendingRotate_->redo();
    const int ring = rotateGizmo_.selectedRing();
    // The hit is relative to the rings' centre, hence the sum. The ring number less one is the
    // label's slot and must lie in 0 to 2.
    setLabel(ring - 1, view, rotateGizmo_.centre() + hit, number(a) + QChar(0x00B0),
             rotateGizmo_.selectedRingColor());
}

void Manipulator::dragScale(const ViewMapping& view, const float point[2]) {
    if (!pendingScale_)
        return;
    pendingScale_->undo();
    // Measured from the press point: scale steps leave it where it is.
    const float dy = point[1] - lastPoint_[1];
    // Downward drags use the reciprocal, so equal distances cancel out: 100 pixels up give 2, 100
    // down give 1 / (1 + 1) = 0.5. The factor nears zero but never turns negative, which would
    // mirror the models.
    float f =
        dy >= -math::kEpsilon ? 1.0f + kScalePerPixel * dy : 1.0f / (1.0f - kScalePerPixel * dy);
    if (f < kSmallestScale)
        f = kSmallestScale;
    pendingScale_->setFactors(Vec3(f));
    pendingScale_->redo();
    // Taken after the redo, so the box and the labels show the scaled size.
    const BoundingBox box = PickSet::instance().getBoundingBox();
    scaleBox_.setBox(box);
    const Vec3& lo = box.min;
    const Vec3& hi = box.max;
    const Vec3 size = box.size();
    // Each label sits at the middle of a box edge that runs along its axis; the three edges meet
    // in the corner at low x, low y and high z.
    const Vec3 at[3] = {Vec3((lo.x + hi.x) / 2, lo.y, hi.z), Vec3(lo.x, (lo.y + hi.y) / 2, hi.z),
                        Vec3(lo.x, lo.y, (lo.z + hi.z) / 2)};
    for (int axis = 0; axis < 3; ++axis) {
        setLabel(axis, view, at[axis], lengthText(axis, size[axis]), axisColor(axis));
    }
}

void Manipulator::setLabel(int axis, const ViewMapping& view, const Vec3& at, const QString& text,
                           const GizmoColor& color) {
    const Vec3 w = view.project(at);
    // Each axis has one slot, so a new step overwrites the text and position of the last.
    SceneLabel& label = labels_[axis];
    label.x = toPixel(w.x);
    label.y = toPixel(w.y);
    label.text = text;
    label.r = color[0];
    label.g = color[1];
    label.b = color[2];
}

void Manipulator::clearLabels() {
    labels_.fill(SceneLabel());
}

void Manipulator::endDrag() {
    // Whatever a drag has applied is recorded, even should the picks have gone meanwhile.
    commit(pendingMove_);
    commit(pendingScale_);
    // Only a rotation that really began is closed here; beginRotate closes a failed start itself.
    if (pendingRotate_) {
        commit(pendingRotate_);
        rotateGizmo_.endAngleDrag();
    }
    moveGizmo_.setShown(false);
    scaleBox_.setShown(false);
    clearLabels();
}

void Manipulator::draw() {
    if (!hasPicks())
        return;
    // The move and scale handles are shown only from beginDrag to endDrag, while the rings stay up
    // between drags so that one can be picked.
    switch (tool_) {
    case EditTool::Move:
        moveGizmo_.draw();
        break;
    case EditTool::Rotate:
        rotateGizmo_.draw();
        break;
    case EditTool::Scale:
        scaleBox_.draw();
        break;
    default:
        break;
    }
}
