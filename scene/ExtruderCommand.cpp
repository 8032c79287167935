/*
 * Puts one extruder on the selection; redo hands saved_ to the shared helper and undo restores
 * from it.
 */
#include "scene/ExtruderCommand.h"

namespace graph {

ExtruderCommand::ExtruderCommand(ModelList selection, int extruder)
    : EditCommand(std::move(selection)), extruder_(extruder) {}

void ExtruderCommand::redo() {
    assignExtruders(saved_, [this](const FaceModel&) { return extruder_; });
}

void ExtruderCommand::undo() {
    restoreExtruders(saved_);
}

} // namespace graph
