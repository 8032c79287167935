#pragma once

#include "scene/EditCommand.h"

#include <vector>

namespace graph {

// Takes the translation out of each model's placement, leaving the model where its own
// transform puts it (for a model read from a model file: its origin on the scene origin).
class PositionResetCommand : public EditCommand {
public:
    explicit PositionResetCommand(ModelList selection);
    void redo() override;
    void undo() override;

private:
    std::vector<FaceModel::PlacementState> saved_;
};

} // namespace graph
