/*
 * Sets each placement scale to 1 and undoes that from the saved placements, so no reciprocal is
 * needed.
 */
#include "scene/ScaleResetCommand.h"

namespace graph {

ScaleResetCommand::ScaleResetCommand(ModelList selection)
    : ScaleCommandBase(std::move(selection)) {}

void ScaleResetCommand::redo() {
    replaceEach(saved_, [this](FaceModel& model) { return setModelScale(model, Vec3(1.0f)); });
}

void ScaleResetCommand::undo() {
    restoreEach(saved_);
}

} // namespace graph
