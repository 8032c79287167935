/*
 * Shifts the selected models by offset_, which must stay unchanged from a redo to its undo.
 */
#include "scene/MoveCommand.h"

namespace graph {

MoveCommand::MoveCommand(ModelList selection, const Vec3& offset)
    : EditCommand(std::move(selection)), offset_(offset) {}

void MoveCommand::redo() {
    translateEach(offset_);
}

void MoveCommand::undo() {
    untranslateEach(offset_);
}

} // namespace graph
