/*
 * Redo gives each placement a rotation of zero degrees; undo puts back the states kept in saved_,
 * with no inverse turn.
 */
#include "scene/RotationResetCommand.h"

namespace graph {

RotationResetCommand::RotationResetCommand(ModelList selection)
    : RotateCommandBase(std::move(selection)) {}

void RotationResetCommand::redo() {
    replaceEach(saved_, [this](FaceModel& model) { return setModelRotation(model, Vec3(), 0.0f); });
}

void RotationResetCommand::undo() {
    restoreEach(saved_);
}

} // namespace graph
