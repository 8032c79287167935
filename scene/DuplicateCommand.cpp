/*
 * Redo adds the copies to the scene; undo removes those it added.
 */
#include "scene/DuplicateCommand.h"

namespace graph {

DuplicateCommand::DuplicateCommand(ModelList copies) : EditCommand(std::move(copies)) {}

void DuplicateCommand::redo() {
    addEach();
}

void DuplicateCommand::undo() {
    unaddEach();
}

} // namespace graph
