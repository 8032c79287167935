/*
 * Redo and undo are mirror calls into EditCommand, which takes the models.
 */
#include "scene/AddCommand.h"

namespace graph {

AddCommand::AddCommand(ModelList models) : EditCommand(std::move(models)) {}

void AddCommand::redo() {
    addEach();
}

void AddCommand::undo() {
    unaddEach();
}

} // namespace graph
