/*
 * Lifts or lowers each model by minus its box's lowest z: a box starting at z = -3 gives an offset
 * of 3.
 */
#include "scene/PositionPlatformCommand.h"

namespace graph {

PositionPlatformCommand::PositionPlatformCommand(ModelList selection)
    : EditCommand(std::move(selection)) {
    for (const QSharedPointer<FaceModel>& model : this->selection())
        offsets_.push_back(Vec3(0.0f, 0.0f, -model->getBoundingBox().min.z));
}

void PositionPlatformCommand::redo() {
    translateEach(offsets_);
}

void PositionPlatformCommand::undo() {
    untranslateEach(offsets_);
}

} // namespace graph
