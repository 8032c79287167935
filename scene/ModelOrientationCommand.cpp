#include "scene/ModelOrientationCommand.h"

#include "geometry/MathConst.h"
#include "scene/EditLimits.h"

#include <algorithm>
#include <cmath>

namespace graph {

ModelOrientationCommand::ModelOrientationCommand(QSharedPointer<FaceModel> model, const Vec3& axis,
                                                 float degrees, const Vec3& point)
    : model_(std::move(model)), axis_(axis), angle_(degrees), point_(point) {
    if (model_)
        pivot_ = model_->getBoundingBox().center();
}

std::unique_ptr<ModelOrientationCommand>
ModelOrientationCommand::layFaceDown(const QSharedPointer<FaceModel>& model, const Vec3& normal,
                                     const Vec3& point) {
    Vec3 n = normal;
    const float length = n.normalize();
    if (!(length > 0.0f) || !std::isfinite(length))
        return nullptr;
    // Held in acos's domain: a face already lying flat can come out a rounding step past it.
    const float down = std::min(std::max(-n.z, -1.0f), 1.0f);
    const float degrees = std::acos(down) * math::kRadToDeg;
    // n x (0, 0, -1): the axis that turns n straight down.
    Vec3 axis(-n.y, n.x, 0.0f);
    if (axis.length() <= math::kEpsilon)
        axis = Vec3(1.0f, 0.0f, 0.0f);
    else
        axis.normalize();
    return std::make_unique<ModelOrientationCommand>(model, axis, degrees, point);
}

bool ModelOrientationCommand::apply() {
    if (!model_ || !edit::isUsableAxis(axis_) || !edit::isUsableAngle(angle_) ||
        !edit::isUsableOffset(point_))
        return false;
    const FaceModel::PlacementState before = model_->placementState();
    // The picked point before the placement acts on it, so it can be followed through the turn.
    const Vec3 local = before.placement.inverse().transformPoint(point_);
    if (!model_->rotate(axis_, angle_, FaceModel::GivenRotationPivot, pivot_))
        return false;
    const Vec3 world = model_->getPlacement().transformPoint(local);
    offset_ = Vec3(0.0f, 0.0f, -world.z);
    if (edit::isUsableOffset(offset_) && model_->translate(offset_))
        return true;
    model_->restorePlacement(before);
    return false;
}

void ModelOrientationCommand::redo() {
    changed_ = apply();
}

void ModelOrientationCommand::undo() {
    if (!changed_)
        return;
    model_->translate(-offset_);
    model_->rotate(axis_, -angle_, FaceModel::GivenRotationPivot, pivot_);
}

} // namespace graph
