/*
 * Returns the selected models to their own default extruder, asked for on redo; undo restores from
 * saved_.
 */
#include "scene/ExtruderResetCommand.h"

namespace graph {

ExtruderResetCommand::ExtruderResetCommand(ModelList selection)
    : EditCommand(std::move(selection)) {}

void ExtruderResetCommand::redo() {
    assignExtruders(saved_, [](const FaceModel& model) { return model.getDefaultExtruder(); });
}

void ExtruderResetCommand::undo() {
    restoreExtruders(saved_);
}

} // namespace graph
