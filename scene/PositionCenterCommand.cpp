/*
 * Redo measures the offset afresh and keeps it for undo, so undo needs a redo before it; the
 * height stays as it is.
 */
#include "scene/PositionCenterCommand.h"

#include "scene/ModelRegistry.h"

namespace graph {

PositionCenterCommand::PositionCenterCommand(ModelList selection)
    : EditCommand(std::move(selection)) {}

void PositionCenterCommand::redo() {
    const Vec3 c = modelsBoundingBox(selection()).center();
    offset_ = Vec3(-c.x, -c.y, 0.0f);
    translateEach(offset_);
}

void PositionCenterCommand::undo() {
    untranslateEach(offset_);
}

} // namespace graph
