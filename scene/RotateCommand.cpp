/*
 * Applies and reverts one shared turn for each selected model, reading the angle afresh at every
 * call.
 */
#include "scene/RotateCommand.h"

namespace graph {

RotateCommand::RotateCommand(ModelList selection, const Vec3& axis, float degrees)
    : RotateCommandBase(std::move(selection)), axis_(axis), angle_(degrees) {}

void RotateCommand::redo() {
    applyEach([this](FaceModel& model, size_t) { return rotateModel(model, axis_, angle_); });
}

void RotateCommand::undo() {
    // Negating the axis, with the angle unchanged, gives the opposite turn.
    revertEach([this](FaceModel& model, size_t) { rotateModel(model, -axis_, angle_); });
}

} // namespace graph
