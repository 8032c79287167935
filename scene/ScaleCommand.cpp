/*
 * Multiplies the selected models' scale by the stored factors and undoes it with their
 * reciprocals: 2 is undone by 0.5, so the factors must not change between a redo and its undo.
 */
#include "scene/ScaleCommand.h"

namespace graph {

ScaleCommand::ScaleCommand(ModelList selection, const Vec3& factors)
    : ScaleCommandBase(std::move(selection)), factors_(factors) {}

void ScaleCommand::redo() {
    applyEach([this](FaceModel& model, size_t) { return scaleModel(model, factors_); });
}

void ScaleCommand::undo() {
    const Vec3 back = reciprocal(factors_);
    revertEach([&](FaceModel& model, size_t) { scaleModel(model, back); });
}

} // namespace graph
