/*
 * Measures one offset per model, in selection order, that redo adds and undo takes back. A box
 * from (10, 0, 5) to (30, 10, 25) gives (-20, -5, -5).
 */
#include "scene/PositionCenterAndPlatformCommand.h"

namespace graph {

PositionCenterAndPlatformCommand::PositionCenterAndPlatformCommand(ModelList selection)
    : EditCommand(std::move(selection)) {
    for (const QSharedPointer<FaceModel>& model : this->selection()) {
        const BoundingBox& box = model->getBoundingBox();
        const Vec3 c = box.center();
        offsets_.push_back(Vec3(-c.x, -c.y, -box.min.z));
    }
}

void PositionCenterAndPlatformCommand::redo() {
    translateEach(offsets_);
}

void PositionCenterAndPlatformCommand::undo() {
    untranslateEach(offsets_);
}

} // namespace graph
