/*
 * Measures one pivot for the whole selection at construction and passes it to each rotation, so
 * that an undo turns about the same point as the redo even though the models' boxes have changed
 * in between.
 */
#include "scene/RotateCommandBase.h"

#include "scene/EditLimits.h"
#include "scene/ModelRegistry.h"

namespace graph {

RotateCommandBase::RotateCommandBase(ModelList selection) : EditCommand(std::move(selection)) {
    calcCenter();
}

void RotateCommandBase::calcCenter() {
    centre_ = modelsBoundingBox(selection()).center();
}

bool RotateCommandBase::rotateModel(FaceModel& model, const Vec3& axis, float degrees) const {
    // The checks come first, so rotate() is not reached with unusable values.
    return edit::isUsableAxis(axis) && edit::isUsableAngle(degrees) &&
           model.rotate(axis, degrees, FaceModel::GivenRotationPivot, centre_);
}

bool RotateCommandBase::setModelRotation(FaceModel& model, const Vec3& axis, float degrees) const {
    return edit::isUsableAngle(degrees) &&
           model.setRotation(axis, degrees, FaceModel::GivenRotationPivot, centre_);
}

} // namespace graph
