/*
 * Moves each placement to the zero vector; redo hands saved_ to replaceEach and undo hands it to
 * restoreEach.
 */
#include "scene/PositionResetCommand.h"

namespace graph {

PositionResetCommand::PositionResetCommand(ModelList selection)
    : EditCommand(std::move(selection)) {}

void PositionResetCommand::redo() {
    replaceEach(saved_, [](FaceModel& model) { return model.moveTo(Vec3()); });
}

void PositionResetCommand::undo() {
    restoreEach(saved_);
}

} // namespace graph
